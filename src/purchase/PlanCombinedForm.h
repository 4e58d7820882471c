#pragma once

#include "purchase/PlanViewForm.h"

// 采购计划综合查询: a saved plan line by line with the arrived quantity, its amount, the average
// price paid and the outstanding quantity (printed on "jhZh"), or, after 计划合并, every plan of
// a site and class merged by material with the site's arrivals (printed on "jhhb").
class PlanCombinedForm : public PlanViewForm {
    Q_OBJECT
public:
    explicit PlanCombinedForm(QWidget* parent = nullptr);

    bool mergedView() const { return m_merged; }
    void mergePlans();
    bool print();

protected:
    void showLine(int row, const PlanArrival& line) override;
    void pressed(const QString& caption) override;
    void afterLoad() override;

private:
    void showMergeLayout(bool merged);

    bool m_merged = false; // MergedView
};
