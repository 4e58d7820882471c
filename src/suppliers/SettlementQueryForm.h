#pragma once

#include "documents/FormParts.h"

#include <QHash>
#include <array>

class FlexGrid;
class QComboBox;
class QLineEdit;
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

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showRow(int row);
    void print();

    std::array<QComboBox*, 2> m_cmb{};
    std::array<QLineEdit*, 2> m_dates{};
    FlexGrid* m_grid = nullptr;
    QWidget* m_panel = nullptr;
    QHash<QString, QWidget*> m_fields;
};
