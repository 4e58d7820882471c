#pragma once

#include "core/common/GridColumn.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// The movement ledger 原材料库存明细 of one material: its receipts, direct deliveries, issues,
// returns, lendings, rentals, losses and stocktakes by category, in numbered sections, each with
// its subtotal. Only reads.
namespace LedgerStore {

inline const QString kBulk = QStringLiteral("大材");
inline const QString kSundry = QStringLiteral("零星材料");
inline const QString kRental = QStringLiteral("租赁材料");

struct Row {
    enum class Kind { Title, Caption, Data, Subtotal };
    Kind kind;
    QStringList cells;
    // What each cell holds: a record's 序号 and quantities (as its document declares them) and
    // a subtotal are numbers, the rest text.
    QList<ValueKind> kinds = {};
};

struct Ledger {
    QList<GridColumn> columns; // the grid's; those past the captions hold the wider sections
    std::vector<Row> rows;     // below the header row
};

// Whether the category names a ledger ("大材", "零星材料", "租赁材料", exactly).
bool knows(const QString& category);

// The ledger of the material of that 类别, 品名 and 规格 (matched as given). False for a category
// without a ledger (*error empty) or on a database failure (*error the reason); *ledger then
// holds what was read before.
bool build(const QString& category, const QString& name, const QString& grade, Ledger* ledger,
           QString* error = nullptr);

} // namespace LedgerStore
