#pragma once

#include "common/Excel.h"
#include "documents/QueryDialog.h"

#include <QHash>

class FlexGrid;
class QPushButton;

// 原材料库存明细: the movement ledger of one material, filled by viewJg and shown modally by the
// form that asked for it; its grid exports to a workbook.
class StockLedgerForm : public QueryDialog {
    Q_OBJECT
public:
    explicit StockLedgerForm(QWidget* parent = nullptr);

    // Fills the ledger of the material; false after "显示明细出错！", the grid left empty.
    bool viewJg(const QString& category, const QString& name, const QString& grade);
    // viewJg on a new form, which is then shown modally.
    static void open(QWidget* parent, const QString& category, const QString& name, const QString& grade);

    FlexGrid* grid() const { return m_grid; }
    void dialogSave();

private:
    void resetGrid();

    FlexGrid* m_grid;
    QPushButton* m_status;
    QHash<int, QList<ValueKind>> m_rowKinds; // what each row's cells hold
};
