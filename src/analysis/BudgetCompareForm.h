#pragma once

#include "analysis/CostBoxes.h"
#include "stock/QueryDialog.h"

#include <QHash>

class QLineEdit;

// FrmCbDb (预算与实际成本对比分析): one site's costs grouped into material, labour, machine and
// other costs against its four budgets, with the amount and the rate over budget; "ysfx" prints it.
class BudgetCompareForm : public QueryDialog {
    Q_OBJECT
public:
    explicit BudgetCompareForm(QWidget* parent = nullptr);

    QLineEdit* txt(int i) const { return m_txt.value(i); }
    QLineEdit* cell(int i) const { return m_ys.value(i); }

private:
    void clearAll();
    void compute();
    bool print();

    CostBoxes::Choice m_choice;
    QHash<int, QLineEdit*> m_txt;
    QHash<int, QLineEdit*> m_ys;
};
