#pragma once

#include "documents/QueryDialog.h"

class FlexGrid;
class QLineEdit;

// 借用查询 (caption "借(领)用查询"): the loans that match the conditions given (site, department,
// loan number, material, borrower, returner, return state, the day lent and the day returned),
// exported to a workbook; 明细 opens the movement history of the current loan's material.
class LendingQueryForm : public QueryDialog {
    Q_OBJECT
public:
    explicit LendingQueryForm(QWidget* parent = nullptr);

    FlexGrid* grid() const { return m_grid; }
    bool query();
    void clearAll();
    void showHistory();

protected:
    void entered(QComboBox* box) override;

private:
    void clearConditions();
    void resetGrid(bool opening); // the list emptied to its header, as opened or reset
    QComboBox* box(int i) const { return criteria.at(i); }

    FlexGrid* m_grid;
    QLineEdit* m_date[2];
};
