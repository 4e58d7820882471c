#pragma once

#include "core/finance/MoneyRecordStore.h"
#include "documents/ListEntryForm.h"

class QComboBox;

// 其它支出登记 (other expenses, 其它支出表) and 入帐登记 (caption "收款登记", money received,
// 入帐表): the twin registers of money by category. A list of records is entered one at a time
// and saved at once, each record with its row in the money ledger.
class MoneyRegisterForm : public ListEntryForm {
    Q_OBJECT
public:
    explicit MoneyRegisterForm(MoneyRecords::Kind kind, QWidget* parent = nullptr);

protected:
    void completeEntry() override;
    void startingEntry() override;
    void search() override;
    void openingSteps() override;
    void arrangeTabOrder() override;

private:
    QComboBox* combo(const QString& column) const;
    bool paidInCash() const;
    void methodChosen();

    MoneyRecords::Kind m_kind;
};
