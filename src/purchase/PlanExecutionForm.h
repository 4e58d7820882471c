#pragma once

#include "purchase/PlanViewForm.h"

// 采购计划执行情况查询: how far a saved plan has been delivered, line by line: planned, arrived
// (ArrivedQty) and outstanding quantities; printed on "jhFind".
class PlanExecutionForm : public PlanViewForm {
    Q_OBJECT
public:
    explicit PlanExecutionForm(QWidget* parent = nullptr);

    bool print();

protected:
    void showLine(int row, const PlanArrival& line) override;
    void pressed(const QString& caption) override;
};
