#pragma once

#include "analysis/CostBoxes.h"
#include "documents/QueryDialog.h"

#include <QList>

class QLineEdit;

// FrmCbDb (预算与实际成本对比分析): one site's costs grouped into material, labour, machine and
// other costs against its four budgets, with the amount and the rate over budget; "ysfx" prints it.
class BudgetCompareForm : public QueryDialog {
    Q_OBJECT
public:
    explicit BudgetCompareForm(QWidget* parent = nullptr);

    // A row of the comparison: the actual costs, their budget, the amount over it and the rate.
    struct Comparison {
        QLineEdit* actual = nullptr;
        QLineEdit* budget = nullptr;
        QLineEdit* over = nullptr;
        QLineEdit* rate = nullptr;
    };

private:
    // Every box and comparison cell, in the order they were made.
    QList<QLineEdit*> cells() const;
    void clearAll();
    void compute();
    bool print();

    CostBoxes::Choice m_choice;
    CostBoxes::Boxes m_boxes;
    QList<Comparison> m_groupRows; // material, labour, machine and other costs
    Comparison m_totalRow;
};
