#pragma once

#include "documents/FieldList.h"
#include "documents/FormParts.h"

class FlexGrid;
class QWidget;

// 结算查询 (captioned 供应商结算查询): the stored supplier settlements by site, supplier and a
// range of settlement dates; a chosen one shown in the panel 供应商结算明细 and printed on the
// settlement sheet as it was stored.
class SettlementQueryForm : public EntryDialog {
    Q_OBJECT
public:
    explicit SettlementQueryForm(QWidget* parent = nullptr);

    // QueryJs, the condition boxes emptied after a query that ran.
    bool query();

private:
    void showRow(int row);
    void print();

    FieldSet m_conditions;
    FieldSet m_shown; // the panel's fields, each by the grid column that fills it
    FlexGrid* m_grid = nullptr;
    QWidget* m_panel = nullptr;
};
