/*
 * Describes a purchase plan as a document, protects materials already delivered against it, and
 * reads plan lines from a workbook. docSpec carries the two guards as callbacks: `check` compares
 * the document's lines with deliveredMaterials, and `removable` asks delivered whether a row names
 * the plan. readPlanSheet is separate from these guards but recognises materials by the same
 * materialKey. It hands its lines over only after the whole sheet has passed.
 */
#include "core/purchase/PlanStore.h"

#include "core/common/Numbers.h"
#include "core/db/QueryHelpers.h"
#include "core/db/SchemaDef.h"
#include "core/db/Sql.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace PlanStore {

namespace {

// The tables whose rows name a plan: bulk and sundry receipts and direct deliveries.
const QStringList& deliveryTables() {
    static const QStringList t = {QStringLiteral("材料入库表"), QStringLiteral("大材直进直出表"),
                                  QStringLiteral("零星材料入库表"), QStringLiteral("零星材料直进直出表")};
    return t;
}

// Outer blanks and case do not count, so "Pipe " with "dn50" equals "pipe" with "DN50". The
// separator keeps text from sliding between name and grade.
QString materialKey(const QString& name, const QString& grade) {
    return (name.trimmed() + QChar(0x1f) + grade.trimmed()).toCaseFolded();
}

// Every material that a delivery received against the plan, as "品名 规格" by its key.
std::optional<QHash<QString, QString>> deliveredMaterials(const QString& planNo, QString* error) {
    QHash<QString, QString> out;
    for (const QString& table : deliveryTables()) {
        bool ok = false;
        QSqlQuery q =
            Sql::query(QStringLiteral("SELECT DISTINCT 品名, 规格 FROM \"%1\" WHERE 计划编号 = ?").arg(table),
                       {planNo}, &ok, error);
        if (!ok) return std::nullopt;
        const RowReader r(q);
        while (q.next()) {
            const QString name = r.text(QStringLiteral("品名")), grade = r.text(QStringLiteral("规格"));
            // A material found in several tables keeps one entry; the spelling read last is the
            // one shown to the user.
            out.insert(materialKey(name, grade), name + QLatin1Char(' ') + grade);
        }
    }
    return out;
}

// An empty text allows the save, any other refuses it. A failed read refuses too, since it cannot
// be known then what was delivered.
QString keepsDelivered(const DocRecord& doc) {
    QString err;
    const auto received = deliveredMaterials(doc.no.trimmed(), &err);
    if (!received) return QStringLiteral("无法读取该计划的入库记录：") + err;
    QSet<QString> kept;
    for (const QVariantMap& line : doc.lines)
        kept.insert(materialKey(line.value(QStringLiteral("品名")).toString(),
                                line.value(QStringLiteral("规格")).toString()));
    // Runs from the delivered materials to the document's lines, so new materials pass and a plan
    // without deliveries always does. Only presence is compared, not quantity. Renaming a
    // delivered material counts as dropping it. If several are gone, the one named depends on the
    // hash's order.
    for (auto it = received->cbegin(); it != received->cend(); ++it)
        if (!kept.contains(it.key())) return it.value() + QStringLiteral("：") + kLineDelivered;
    return {};
}

} // namespace

const DocSpec& docSpec() {
    // Built once, on the first call, and shared by reference afterwards.
    static const DocSpec s = [] {
        DocSpec d;
        d.table = QStringLiteral("采购计划表");
        d.kind = DocKind::PurchasePlan;
        d.maker = QStringLiteral("计划人");
        d.order = QStringLiteral("序号");
        d.header = {{QStringLiteral("编号"), FieldType::Text, QStringLiteral("计划单号")},
                    {QStringLiteral("日期"), FieldType::Date, QStringLiteral("计划日期")},
                    {QStringLiteral("工地名称"), FieldType::Text, QStringLiteral("工地(项目)名称")},
                    {QStringLiteral("计划名称"), FieldType::Text, QString()},
                    {QStringLiteral("物资类别"), FieldType::Text, QStringLiteral("采购材料类别")},
                    {QStringLiteral("备注"), FieldType::Text, QString()},
                    {QStringLiteral("计划人"), FieldType::Text, QString()}};
        d.lines = {{QStringLiteral("序号"), FieldType::Number, QString()},
                   {QStringLiteral("品名"), FieldType::Text, QString()},
                   {QStringLiteral("规格"), FieldType::Text, QString()},
                   {QStringLiteral("单位"), FieldType::Text, QString()},
                   {QStringLiteral("数量"), FieldType::Number, QStringLiteral("计划数量")},
                   {QStringLiteral("计划单价"), FieldType::Number, QStringLiteral("单价")},
                   DocField::money(QStringLiteral("计划金额"), QStringLiteral("金额")),
                   {QStringLiteral("类别2"), FieldType::Text, QStringLiteral("二级类别")}};
        d.notPrinted = {QStringLiteral("类别2")};
        d.check = keepsDelivered;
        d.removable = [](const QString& no, QString* error) {
            // When the read fails the text returned is empty and the reason is in *error, so an
            // empty text alone does not mean that the plan may be deleted.
            const auto named = delivered(no, {}, {}, error);
            return named && *named ? kPlanDelivered : QString();
        };
        return d;
    }();
    return s;
}

// Stops at the first table with a match; false is returned only after all the tables were read
// without error.
std::optional<bool> delivered(const QString& planNo, const QString& name, const QString& grade,
                              QString* error) {
    // The name alone decides: a grade without a name is ignored and the question covers the whole
    // plan. A name with an empty grade still compares 规格, with the empty text.
    const bool byMaterial = !name.trimmed().isEmpty();
    for (const QString& table : deliveryTables()) {
        QString sql = QStringLiteral("SELECT 1 FROM \"%1\" WHERE 计划编号 = ?").arg(table);
        QVariantList params{planNo.trimmed()};
        if (byMaterial) {
            sql += QStringLiteral(" AND 品名 = ? AND 规格 = ?");
            params << name.trimmed() << grade.trimmed();
        }
        bool ok = false;
        QSqlQuery q = Sql::query(sql + QStringLiteral(" LIMIT 1"), params, &ok, error);
        if (!ok) return std::nullopt;
        if (q.next()) return true;
    }
    return false;
}

StoreOutcome readPlanSheet(const QString& path, const QList<PlanMaterial>& present,
                           QList<PlanSheetLine>* lines, const SpreadsheetReader::Progress& progress) {
    // Cleared first, so after any refusal the caller holds an empty list and not lines from an
    // earlier read.
    lines->clear();
    Sheet sheet;
    QString why;
    using K = SpreadsheetReader::ImportColumn;
    // 品名 is needed; 计划数量, 单价 and 金额 are numbers.
    const SpreadsheetReader::ImportColumns columns = {K::Text, K::Text,   K::Required, K::Text,
                                                      K::Text, K::Number, K::Number,   K::Number};
    if (!SpreadsheetReader::readImportRows(path, kSheet, columns, &sheet, &why, progress))
        return StoreOutcome::fail(why);
    // Starting with the plan's present lines lets one test below catch both kinds of repeat,
    // within the sheet and against the plan.
    QSet<QString> seen;
    for (const PlanMaterial& p : present)
        seen.insert(materialKey(p.name, p.grade));
    QList<PlanSheetLine> out;
    for (int i = 0; i < sheet.rows.size(); ++i) {
        // A callback that returns false cancels the import; the lines read so far are dropped with
        // `out`.
        if (progress && !progress(i + 1, sheet.rows.size()))
            return StoreOutcome::fail(SpreadsheetReader::cancelledMessage());
        const SheetRow& t = sheet.rows.at(i);
        if (t.isBlank(1)) continue; // its 序号 alone makes no line
        // i counts from 0 and the titles take the sheet's first row, so i = 0 is row 2. Rows
        // passed over as blank still advance i, which keeps the place right.
        const QString where = SpreadsheetReader::rowPlace(kSheet, i + 2);
        PlanSheetLine l{
            t.at(1).trimmed(), t.at(2).trimmed(), t.at(3).trimmed(), t.at(4).trimmed(), {}, {}, {}};
        if (l.name.isEmpty()) return StoreOutcome::fail(where + QStringLiteral("品名不能为空"));
        // Columns, values and titles are matched by position, so the three lists must keep the
        // same order.
        const QString tooLong = Schema::checkLengths(
            QStringLiteral("采购计划表"),
            {QStringLiteral("类别2"), QStringLiteral("品名"), QStringLiteral("规格"), QStringLiteral("单位")},
            {l.subCategory, l.name, l.grade, l.unit},
            {QStringLiteral("二级类别"), QStringLiteral("品名"), QStringLiteral("规格"),
             QStringLiteral("单位")});
        if (!tooLong.isEmpty()) return StoreOutcome::fail(where + tooLong);
        // Pairs cells 5, 6 and 7 with quantity, price and amount; this order, that of the titles
        // and that of the sheet's columns must agree. The pointers lead into `l`, so it is filled
        // before being copied to `out`.
        Num::Decimal* numbers[] = {&l.quantity, &l.price, &l.amount};
        const QString titles[] = {QStringLiteral("计划数量"), QStringLiteral("单价"), QStringLiteral("金额")};
        for (int n = 0; n < 3; ++n) {
            const QString cell = t.at(5 + n);
            if (const QString bad = SpreadsheetReader::numberRefusal(titles[n], cell); !bad.isEmpty())
                return StoreOutcome::fail(where + bad);
            // The field keeps the zero it was initialised with.
            if (cell.trimmed().isEmpty()) continue;
            *numbers[n] = Num::Decimal::of(Num::val(cell));
        }
        const QString key = materialKey(l.name, l.grade);
        if (seen.contains(key))
            return StoreOutcome::fail(where +
                                      QStringLiteral("品名和规格“%1 %2”在计划中重复").arg(l.name, l.grade));
        seen.insert(key);
        out << l;
    }
    // Reached with no lines when the rows were all blank, for example a sheet with only 序号 filled
    // in.
    if (out.isEmpty())
        return StoreOutcome::fail(SpreadsheetReader::nothingToImport(kSheet, QStringLiteral("计划明细")));
    *lines = out;
    return StoreOutcome::success();
}

} // namespace PlanStore
