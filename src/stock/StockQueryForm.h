#pragma once

#include "core/stock/StockQueryStore.h"
#include "documents/FieldList.h"
#include "documents/MasterRegister.h"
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
    // The criteria: each box and the member of the query it gives.
    RecordColumns<StockQueryStore::Criteria> declaredCriteria();
    QComboBox* box(const QString& column) const;
    void pickMaterial(); // a material from the catalogue into 材料名称 and 规格型号
    void clearCriteria();
    void resetGrid();

    FlexGrid* m_grid;
    FieldSet m_criteria;
};
