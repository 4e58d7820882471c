/*
 * Keeps the register of material losses by describing its table once and leaving the saving,
 * removing and print copy to RegisterStore. The spec from docSpec goes along with each of those
 * calls and carries the stock policy, so no stock is changed here directly. Only the number list
 * and the search run their own queries; the search returns its cells in the spec's column order,
 * which writePrintCopy relies on to turn them back into typed values.
 */
#include "core/stock/LossStore.h"

#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/db/Sql.h"

#include <QSqlQuery>

namespace LossStore {

namespace C = Col::Loss;

const RegisterSpec& docSpec() {
    static const RegisterSpec s = [] {
        RegisterSpec r;
        r.table = kTable;
        r.kind = DocKind::LossWriteOff;
        // The order matters beyond display: find selects by it and writePrintCopy reads cells by
        // position, so a caller that addresses cells by index must follow any change.
        r.columns = {{C::no, FieldType::Text, QStringLiteral("报损编号")},
                     {C::date, FieldType::Date, QStringLiteral("报损日期")},
                     {C::site, FieldType::Text, QStringLiteral("工地名称")},
                     {C::category, FieldType::Text, QStringLiteral("材料类别")},
                     {C::name, FieldType::Text, QStringLiteral("品名")},
                     {C::grade, FieldType::Text, QStringLiteral("规格")},
                     {C::unit, FieldType::Text, QStringLiteral("单位")},
                     {C::quantity, FieldType::Number, QStringLiteral("报损数量")},
                     {C::price, FieldType::Number, QStringLiteral("报损单价")},
                     DocField::money(C::amount, QStringLiteral("报损金额")),
                     {C::reportedBy, FieldType::Text, QStringLiteral("报损人")},
                     {C::remark, FieldType::Text, QStringLiteral("备注")}};
        // A loss lowers the stock by its quantity. The category is taken from the row itself,
        // because this one table holds losses of every category.
        r.stock.effect = StockPolicy::Effect::TakeOut;
        r.stock.categoryColumn = C::category;
        r.stock.setColumns(C::name, C::grade, C::unit, C::quantity);
        return r;
    }();
    return s;
}

// A blank site lists the numbers of all sites; otherwise the trimmed site must match exactly.
std::optional<QStringList> numbers(const QString& site) {
    if (site.trimmed().isEmpty())
        return ColumnTexts(QStringLiteral("SELECT DISTINCT 编号 FROM 材料报损表 ORDER BY 编号"));
    return ColumnTexts(
        QStringLiteral("SELECT DISTINCT 编号 FROM 材料报损表 WHERE 工地名称 = ? ORDER BY 编号"),
        {site.trimmed()});
}

QStringList columns() {
    return columnsOf(docSpec().columns);
}

// Decides between a new and a stored loss by looking the number up, so the caller need not say
// which it is. A missing number is refused before the database is touched.
DocOutcome save(const QVariantMap& row, const StockQuestion& ask) {
    const QString no = row.value(C::no).toString().trimmed();
    if (no.isEmpty()) return DocOutcome::refuse(DocStore::kNoNumber);
    bool ok = false;
    QString err;
    const int stored =
        Sql::scalar(QStringLiteral("SELECT count(*) FROM 材料报损表 WHERE 编号 = ?"), {no}, &ok, &err)
            .toInt();
    // Without this check a failed count would read as 0 and a stored loss would be saved as a new
    // one.
    if (!ok) return DocOutcome::fail(err);
    return stored > 0 ? RegisterStore::saveShown(docSpec(), {row}, ask)
                      : RegisterStore::saveNew(docSpec(), {row}, ask);
}

DocOutcome remove(const QString& no) {
    return RegisterStore::remove(docSpec(), no);
}

std::optional<std::vector<QStringList>> find(const Criteria& c, QString* error) {
    SqlConditions where;
    where.equal(QStringLiteral("工地名称"), c.site);
    where.equal(QStringLiteral("编号"), c.no);
    where.equal(QStringLiteral("类别"), c.category);
    where.equal(QStringLiteral("品名"), c.name);
    where.equal(QStringLiteral("规格"), c.grade);
    where.equal(QStringLiteral("报损人"), c.person);
    where.atLeast(QStringLiteral("日期"), c.from);
    where.atMost(QStringLiteral("日期"), c.to);
    const QString sql =
        QStringLiteral("SELECT %1 FROM 材料报损表").arg(columns().join(QLatin1Char(','))) + where.where();
    bool ok = false;
    QSqlQuery q = Sql::query(sql + QStringLiteral(" ORDER BY 日期, rowid"), where.params, &ok, error);
    if (!ok) return std::nullopt;
    std::vector<QStringList> rows;
    const QList<DocField>& fields = docSpec().columns;
    while (q.next()) {
        QStringList cells;
        // The order of the tests matters. Null comes first, so a missing value stays blank
        // whatever its type. An amount is rounded only if it has digits past the cent: 12.345
        // takes the money branch, while 12.3 equals its rounded value and falls through to the
        // tests by type.
        for (int i = 0; i < fields.size(); ++i) {
            const QVariant v = q.value(i);
            if (v.isNull())
                cells << QString();
            else if (const Num::Decimal d = Num::Decimal::of(v);
                     fields.at(i).isMoney() && d.rounded(Num::Decimal::kMoney) != d)
                cells << Num::moneyText(d); // never past the cent
            else if (fields.at(i).type == FieldType::Number)
                cells << Num::Decimal::of(v).text();
            else if (fields.at(i).type == FieldType::Date)
                cells << DateUtil::toDbDate(v.toString());
            else
                cells << Sql::text(v);
        }
        rows.push_back(cells);
    }
    return rows;
}

// Expects the cells in the order find returns them. A row that is too short is accepted: value(i)
// gives an empty string for the cells it lacks.
std::optional<PrintTable> writePrintCopy(const std::vector<QStringList>& rows, QString* error) {
    QList<QVariantMap> maps;
    const QList<DocField>& fields = docSpec().columns;
    for (const QStringList& cells : rows) {
        QVariantMap m;
        for (int i = 0; i < fields.size(); ++i)
            m.insert(fields.at(i).column, fieldValue(fields.at(i).type, cells.value(i).trimmed()));
        maps << m;
    }
    return RegisterStore::writePrintCopy(docSpec(), maps, error);
}

} // namespace LossStore
