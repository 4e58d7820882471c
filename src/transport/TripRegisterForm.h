#pragma once

#include "documents/ListEntryForm.h"

class QComboBox;
class QLineEdit;

// 运输登记 (title "运力登记"): the carriers' trips for the sites, entered one at a time into the
// list and saved at once, each paid trip with its cash row in the money ledger. A carrier is a
// supplier flagged for transport; its vehicles and their trip prices come from the supplier
// register.
class TripRegisterForm : public ListEntryForm {
    Q_OBJECT
public:
    explicit TripRegisterForm(QWidget* parent = nullptr);

protected:
    void completeEntry() override;
    void startingEntry() override;
    void search() override;

private:
    void carrierLeft();
    void priceLeft();

    QComboBox* m_carrier = nullptr; // 姓名
    QComboBox* m_price = nullptr;   // 单价
    QLineEdit* m_qty = nullptr;     // 数量
    QLineEdit* m_amount = nullptr;  // 金额
    QLineEdit* m_remark = nullptr;  // 备注
    QString m_carrierEntered;       // the carrier shown when its box was entered
};
