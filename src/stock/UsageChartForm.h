#pragma once

#include "core/stock/UsageChartStore.h"
#include "documents/QueryDialog.h"

class FlexGrid;
class QChart;
class QChartView;
class QListWidget;
class QRadioButton;

// 原材料使用直观图: how much of the chosen materials each chosen progress stage of a site used
// (direct deliveries + issues − returns), as a table and a bar chart.
class UsageChartForm : public QueryDialog {
    Q_OBJECT
public:
    explicit UsageChartForm(QWidget* parent = nullptr);

    FlexGrid* grid() const { return m_grid; }
    QChart* chart() const;
    void run();
    const UsageChartStore::Usage& usage() const { return m_usage; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void chooseCategory(int option);
    void siteChosen();
    void showUsage(const UsageChartStore::Usage& u);

    QComboBox* m_site;
    QRadioButton* m_options[3];
    QListWidget* m_materials;
    QListWidget* m_stages;
    FlexGrid* m_grid;
    QChartView* m_chart;
    QString m_category;
    UsageChartStore::Usage m_usage;
};
