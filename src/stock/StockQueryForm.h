#pragma once

#include "documents/QueryDialog.h"

class FlexGrid;

// 原材料库存查询 (caption "原材料查询"): the stock of the materials that match the criteria, with
// quantity, average price and value; exports its grid and opens the ledger of a row (明细).
class StockQueryForm : public QueryDialog {
    Q_OBJECT
public:
    explicit StockQueryForm(QWidget* parent = nullptr);

    FlexGrid* grid() const { return m_grid; }
    void query();
    void clearAll();
    void showLedger();

protected:
    void entered(QComboBox* box) override;

private:
    void resetGrid();
    QComboBox* box(int index) const;

    FlexGrid* m_grid;
};
