#pragma once

#include "documents/ListEntryForm.h"

class QComboBox;
class QLineEdit;

// 工资表登记 (title "员工工资支取登记"): wage payments, one 工资表 row each, entered into the list
// and saved together, each with its row in the money ledger.
class WageForm : public ListEntryForm {
    Q_OBJECT
public:
    explicit WageForm(QWidget* parent = nullptr);

    // What entering the fields derives: the person's figures, the days, the amount and its words.
    void personChosen();
    bool takeDays();
    void computeAmount();

protected:
    void completeEntry() override;
    void startingEntry() override;
    void search() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setDaysEnabled(bool on);
    QLineEdit* txt(int i) const;
    QComboBox* cmb(int i) const;
    QLineEdit* m_days = nullptr;
};
