#pragma once

#include "documents/ListEntryForm.h"

class QComboBox;
class QLineEdit;

// 工资结算 (title "员工工资结算登记"): a person's wages at a site and department settled for the
// period since the last settlement; the store computes the figures again when it saves.
class SettlementForm : public ListEntryForm {
    Q_OBJECT
public:
    explicit SettlementForm(QWidget* parent = nullptr);

    // The figures of the settlement being entered, read from the database into its fields.
    bool refigure();

protected:
    void completeEntry() override;
    void startingEntry() override;
    void search() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void personChosen();
    QLineEdit* txt(int i) const;
    QComboBox* cmb(int i) const;
    QString m_wageType;
};
