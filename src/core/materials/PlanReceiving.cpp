/*
 * Works out how much of each plan material is still to come and tests a document's lines against
 * it. lines does the main work: it folds the plan's rows by material, then adds the received sums
 * from the tables a PlanCounting names. openLines filters that result and fit compares a document
 * with it. Nothing is kept between calls, so the figures are read from the database again each
 * time.
 */
#include "core/materials/PlanReceiving.h"

#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace {

// The separator keeps the two parts apart: without it "AB" + "C" and "A" + "BC" would give the
// same key.
QString keyOf(const QString& name, const QString& grade) {
    // The columns compare without case, and so do the sums matched here.
    return (name + QChar(0x1f) + grade).toCaseFolded();
}

} // namespace

// PlanQueryStore compares a plan's class with this category text to pick its tables, so the text
// and the table list belong together.
PlanCounting PlanCounting::bulk() {
    return {QStringLiteral("大材"),
            {{Col::BulkReceipt::table, Col::BulkReceipt::total},
             {Col::DirectDelivery::table, Col::DirectDelivery::total}}};
}

PlanCounting PlanCounting::sundry() {
    return {QStringLiteral("零星材料"),
            {{Col::SundryReceipt::table, Col::SundryReceipt::quantity},
             {Col::SundryDirect::table, Col::SundryDirect::quantity}}};
}

namespace PlanReceiving {

QStringList planNumbers(const PlanCounting& counting) {
    QStringList out;
    QSqlQuery q =
        Sql::query(QStringLiteral("SELECT DISTINCT 编号 FROM 采购计划表 WHERE 物资类别 = ? ORDER BY 编号"),
                   {counting.category});
    while (q.next())
        out << Sql::text(q.value(Col::PlanLines::no));
    return out;
}

bool exists(const QString& planNo, const PlanCounting& counting) {
    return RecordExists(QStringLiteral("SELECT 1 FROM 采购计划表 WHERE 编号 = ? AND 物资类别 = ?"),
                        {planNo.trimmed(), counting.category});
}

QString site(const QString& planNo) {
    return Sql::text(
        GetFieldValue(QStringLiteral("SELECT 工地名称 FROM 采购计划表 WHERE 编号 = ? ORDER BY 序号 LIMIT 1"),
                      {planNo.trimmed()}));
}

std::optional<QStringList> productNames(const QString& planNo) {
    return ColumnTexts(QStringLiteral("SELECT DISTINCT 品名 FROM 采购计划表 WHERE 编号 = ? ORDER BY 品名"),
                       {planNo});
}

std::optional<QStringList> grades(const QString& planNo, const QString& name) {
    return ColumnTexts(
        QStringLiteral("SELECT 规格 FROM 采购计划表 WHERE 编号 = ? AND 品名 = ? ORDER BY 序号"),
        {planNo, name});
}

// Rows of 10 and 5 for one material give planned 15; receipts of 6 and direct deliveries of 4 then
// give received 10 and remaining 5. The category is not checked against the plan here, it only
// decides which tables are summed; fit calls exists first for that reason.
std::optional<QList<PlanLine>> lines(const QString& given, const PlanCounting& counting,
                                     const QString& excludeTable, const QString& excludeNo) {
    const QString planNo = given.trimmed();
    bool ok = false;
    QSqlQuery q = Sql::query(QStringLiteral("SELECT 品名, 规格, 单位, 类别2, 数量, 计划单价 FROM 采购计划表 "
                                            "WHERE 编号 = ? ORDER BY 序号"),
                             {planNo}, &ok);
    if (!ok) return std::nullopt;
    QList<PlanLine> out;
    // Material key to position in `out`. Positions stay valid while the list grows, which
    // references would not.
    QHash<QString, int> at;
    namespace P = Col::PlanLines;
    while (q.next()) {
        const QString name = Sql::text(q.value(P::name)), grade = Sql::text(q.value(P::grade));
        const QString key = keyOf(name, grade);
        // Only the first row of a material sets its spelling, unit, class and price; later rows
        // just add their quantity.
        if (!at.contains(key)) {
            PlanLine l;
            l.name = name;
            l.grade = grade;
            l.unit = Sql::text(q.value(P::unit));
            l.subCategory = Sql::text(q.value(P::subCategory));
            l.price = Num::Decimal::of(q.value(P::plannedPrice));
            at.insert(key, int(out.size()));
            out << l;
        }
        // Taken after the append above, since growing the list may move its elements.
        PlanLine& l = out[at.value(key)];
        l.planned += Num::Decimal::of(q.value(P::quantity));
    }
    for (const auto& [table, column] : counting.receivedFrom) {
        // Table and column names cannot be bound as parameters, so they are quoted into the text;
        // the values are bound.
        QString sql = QStringLiteral("SELECT 品名, 规格, sum(%1) AS received FROM %2 WHERE 计划编号 = ?")
                          .arg(QuotedTableName(column), QuotedTableName(table));
        QVariantList params{planNo};
        // A document being saved again would otherwise count twice, as received and as taken. With
        // 100 planned and 40 saved earlier, changing the 40 to 70 would be measured against 60
        // open instead of 100. The condition has to be added before GROUP BY, and its value after
        // the plan number.
        if (table == excludeTable && !excludeNo.isEmpty()) {
            sql += QStringLiteral(" AND 编号 <> ?");
            params << excludeNo;
        }
        QSqlQuery r = Sql::query(sql + QStringLiteral(" GROUP BY 品名, 规格"), params, &ok);
        if (!ok) return std::nullopt;
        while (r.next()) {
            // A received material that the plan does not list is passed over. The sums are added,
            // not assigned, because both tables can hold the same material.
            const auto it = at.constFind(keyOf(Sql::text(r.value(P::name)), Sql::text(r.value(P::grade))));
            if (it != at.constEnd())
                out[*it].received += Num::Decimal::of(r.value(QStringLiteral("received")));
        }
    }
    return out;
}

std::optional<QList<PlanLine>> openLines(const QString& planNo, const PlanCounting& counting) {
    auto all = lines(planNo, counting);
    if (!all) return std::nullopt;
    QList<PlanLine> open;
    // A material received beyond its plan has a negative remainder and is left out just like one
    // at exactly 0.
    for (const PlanLine& l : *all)
        if (l.remaining().sign() > 0) open << l;
    return open;
}

// The first problem found ends the check with `overruns` empty. Overruns leave `problem` at Fits,
// so a caller has to look at both.
PlanFit fit(const QString& given, const PlanCounting& counting, const QList<QVariantMap>& docLines,
            const QString& qtyColumn, const QString& excludeTable, const QString& excludeNo) {
    PlanFit out;
    const QString planNo = given.trimmed();
    if (planNo.isEmpty()) {
        out.problem = PlanFit::NoPlan;
        return out;
    }
    if (!exists(planNo, counting)) {
        out.problem = PlanFit::UnknownPlan;
        return out;
    }
    const auto plan = lines(planNo, counting, excludeTable, excludeNo);
    if (!plan) {
        out.problem = PlanFit::ReadFailed;
        return out;
    }
    // What the document takes of each plan material, in the order it first names them.
    QList<QPair<int, Num::Decimal>> taken;
    for (int i = 0; i < docLines.size(); ++i) {
        const QVariantMap& line = docLines.at(i);
        const QString key = keyOf(line.value(QStringLiteral("品名")).toString(),
                                  line.value(QStringLiteral("规格")).toString());
        int match = -1;
        for (int p = 0; p < plan->size() && match < 0; ++p)
            if (keyOf(plan->at(p).name, plan->at(p).grade) == key) match = p;
        if (match < 0) {
            out.problem = PlanFit::OutsidePlan;
            out.line = i;
            return out;
        }
        // Lines of one material are added up before comparing: with 50 open, two lines of 30 would
        // each pass alone but together take 60. `taken` is a list searched in order, not a hash,
        // so that the order of first mention is kept.
        auto it = std::find_if(taken.begin(), taken.end(), [&](const auto& t) { return t.first == match; });
        const Num::Decimal qty = Num::Decimal::of(line.value(qtyColumn));
        if (it == taken.end())
            taken.append({match, qty});
        else
            it->second += qty;
    }
    for (const auto& [p, qty] : taken) {
        const PlanLine& l = plan->at(p);
        // Taking exactly what is open is no overrun. With 50 planned and 55 received the remainder
        // is -5; the comparison uses that figure, while the report shows 0.
        if (qty > l.remaining())
            out.overruns.append({l.name, l.grade, qty, std::max(Num::Decimal(), l.remaining())});
    }
    return out;
}

} // namespace PlanReceiving
