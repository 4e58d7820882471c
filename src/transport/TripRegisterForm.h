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
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void carrierLeft();
    void priceLeft();

    QLineEdit* m_txt[7] = {};
    QComboBox* m_cmb[5] = {};
    QString m_carrierEntered; // the carrier shown when its box was entered
};
