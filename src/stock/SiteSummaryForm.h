#pragma once

#include "core/stock/SiteSummaryStore.h"
#include "documents/QueryDialog.h"

class FlexGrid;
class QDateEdit;
class QPushButton;

// 工地材料综合查询: per material of one site and period, what was received, issued and returned
// with prices and amounts and their totals; prints the last result ("GdClZh") and opens the
// ledger of a row.
class SiteSummaryForm : public QueryDialog {
    Q_OBJECT
public:
    explicit SiteSummaryForm(QWidget* parent = nullptr);

    FlexGrid* grid() const { return m_grid; }
    void query();
    void reset();
    void print();
    void showLedger();
    const std::vector<SiteSummaryStore::Row>& result() const { return m_result; }

protected:
    void entered(QComboBox* box) override;

private:
    void resetGrid(int rows);
    QComboBox* box(int index) const;

    FlexGrid* m_grid;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QPushButton* m_notice;
    QList<QAction*> m_actions;
    std::vector<SiteSummaryStore::Row> m_result; // what 打印 prints, also after 清空
};
