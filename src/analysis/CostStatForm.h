#pragma once

#include "analysis/CostBoxes.h"
#include "documents/QueryDialog.h"

class QBarSeries;
class QBarCategoryAxis;
class QChartView;
class QDateEdit;
class QLineEdit;

// 收支平衡查询 (工程成本统计): one site's costs by kind against its budget, computed when a
// statistics method is picked; printed with "szph" and drawn as the shares of the eight kinds.
class CostStatForm : public QueryDialog {
    Q_OBJECT
public:
    explicit CostStatForm(QWidget* parent = nullptr);

    QBarSeries* chartSeries() const { return m_series; }
    QWidget* chartPanel() const { return m_panel; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void siteChosen();
    void compute();
    void updateProfit();
    void drawChart();
    bool printStatement();
    void print();
    void compareBudget();

    CostBoxes::Choice m_choice;
    CostBoxes::Boxes m_boxes;
    QDateEdit* m_date;
    QWidget* m_panel;
    QChartView* m_chart;
    QBarSeries* m_series;
    QBarCategoryAxis* m_rowAxis;
};
