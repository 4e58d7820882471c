#pragma once

#include "core/common/Numbers.h"
#include "core/documents/DocSpec.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

// The site material summary 工地材料综合查询: per material of one site and period, what was
// received (receipts and direct deliveries), issued (issues and direct deliveries) and returned,
// with quantities, prices and amounts. Built in memory from the material views.
namespace SiteSummaryStore {

struct Criteria {
    QString site;        // required
    QString category;    // "大材", "零星材料", or anything else for both
    QString subCategory; // 类别2, blank: any
    QString name;        // 品名, blank: any
    QDate from, to;      // both inclusive
};

// Every figure is an exact decimal at six places; a price worked out of an amount and its
// quantity is rounded there.
struct Row {
    int id = 0;
    QString site, category, name, grade, unit, subCategory;
    Num::Decimal inPrice, inQty, inAmount;
    Num::Decimal outQty, outPrice, outAmount;
    Num::Decimal retQty, retPrice, retAmount;
};

// The rows in the order they were added (bulk before sundry; receipts, then direct deliveries,
// issues and returns). A material's row is told by its 类别, 品名, 规格, 单位 and 类别2. nullopt
// with the reason on a database failure.
std::optional<std::vector<Row>> build(const Criteria& c, QString* error = nullptr);

// The 14 cells a row shows: ID, 类别, 品名, 规格, 单位, then received, issued and returned as
// quantity "###.000", price (Num::priceText: the one price of its lines as they hold it, else the
// average "###.00") and amount "###.00".
QStringList cells(const Row& r);
// The totals row: "合计：" and the sums of the amounts as shown, in columns 7, 10 and 13.
QStringList totals(const std::vector<Row>& rows);

// The rows as the template "GdClZh" reads them, its columns and what each holds: the amounts
// are money, the quantities and prices numbers as held.
const QList<DocField>& reportFields();
QStringList reportColumns();
QList<QVariantMap> reportRows(const std::vector<Row>& rows);

} // namespace SiteSummaryStore
