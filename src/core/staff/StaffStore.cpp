/*
 * Maintains the staff register 员工表 and reads it for the other staff code, the report and the
 * workbook import. The order of fields() is the backbone: the column list, the labels, the INSERT,
 * the parameter lists and the import's column positions follow it. A record from the form becomes
 * a Staff, is checked by refusal, is turned into parameters by values and is written inside a
 * transaction. The import sends its rows through the same refusal, values and INSERT, but checks
 * the whole sheet before it stores the first row.
 */
#include "core/staff/StaffStore.h"

#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"
#include "core/common/SpreadsheetReader.h"
#include "core/db/Columns.h"
#include "core/db/Numbering.h"
#include "core/db/QueryHelpers.h"
#include "core/db/SchemaDef.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/documents/DocSpec.h"
#include "core/documents/StoreRows.h"
#include "core/masterdata/MasterDataStore.h"

#include <QSet>
#include <QSqlQuery>

namespace StaffStore {

namespace {

namespace C = Col::Staff;
const QString kTable = C::table;
const QString kBadDate = QStringLiteral("输入的日期格式不合法，请重新输入！正确的格式应为：YYYY-MM-DD");

// Derived from fields() once and kept, so the INSERT and the length check name the columns in the
// same order as values lists them.
const QStringList& columns() {
    static const QStringList c = columnsOf(fields());
    return c;
}

const QStringList& labels() {
    static const QStringList l = StoreRows::labels(fields());
    return l;
}

// The row in the fields' order, every number rounded as its field declares.
QVariantList values(const Staff& s) {
    // The list is positional and must stay in the order of fields(). An empty start date is passed
    // on as a null QVariant, so toDbDate is asked only about a date that was given.
    return StoreRows::normalised(
        kTable, fields(), columns(),
        {s.no.trimmed(), s.name.trimmed(), s.idCard.trimmed(), s.trade.trimmed(), s.phone.trimmed(),
         s.address.trimmed(), s.startDate.isEmpty() ? QVariant() : QVariant(DateUtil::toDbDate(s.startDate)),
         s.wageType.trimmed(), s.baseWage.toVariant(), s.debt.toVariant(), s.note.trimmed()});
}

// Why the row cannot be stored, or empty.
QString refusal(const Staff& s) {
    if (s.no.trimmed().isEmpty()) return QStringLiteral("员工编号不能为空！");
    if (s.name.trimmed().isEmpty()) return QStringLiteral("员工姓名不能为空！");
    // The start date is optional, so it is judged only when present. This has to come before
    // values, which converts the date.
    if (!s.startDate.isEmpty() && !DateUtil::isDate(s.startDate)) return kBadDate;
    // The lengths are measured on the values as they would be stored, trimmed and rounded. Index 6
    // below is 到岗日期, the seventh entry of fields().
    QVariantList v = values(s);
    v[6] = QString(); // the date has no length of its own
    return Schema::checkLengths(kTable, columns(), v, labels());
}

// Fills Staff by position, in the order the struct declares its members. The date is trimmed here
// already, because refusal and values test it with a plain isEmpty: a date of blanks thus counts
// as none.
Staff staffOfRecord(const QVariantMap& record) {
    const auto text = [&record](const QString& column) { return record.value(column).toString(); };
    return {text(C::no),
            text(C::name),
            text(C::idCard),
            text(C::trade),
            text(C::phone),
            text(C::address),
            text(C::startDate).trimmed(),
            text(C::wageType),
            Num::Decimal::parse(text(C::baseWage)),
            Num::Decimal::parse(text(C::debt)),
            text(C::note)};
}

// Positional like staffOfRecord, but the two sums are read as numbers from the query instead of
// being parsed from text.
Staff staffOfRow(const RowReader& r) {
    return {r.text(C::no),         r.text(C::name),    r.text(C::idCard),    r.text(C::trade),
            r.text(C::phone),      r.text(C::address), r.text(C::startDate), r.text(C::wageType),
            r.number(C::baseWage), r.number(C::debt),  r.text(C::note)};
}

// Shared by add and the import, so a taken number is reported in the same words by both.
const QString kDuplicate = QStringLiteral("员工编号%1已经存在，请重新输入！");

// The eleven placeholders stand for the eleven entries of fields(); a column added there needs one
// more here and one more value in values.
QString insertSql() {
    return QStringLiteral("INSERT INTO 员工表 (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .arg(columns().join(u", "));
}

} // namespace

// Positions matter as much as names: refusal blanks index 6, the import takes its two sums from 8
// and 9, and update expects 编号 in front. Insert a field in the middle only together with those
// places. The label may differ from the column, as with 工种, which users see as 部门.
const QList<DocField>& fields() {
    using T = FieldType;
    static const QList<DocField> f{{C::no, T::Text, QStringLiteral("员工编号")},
                                   {C::name, T::Text, QStringLiteral("姓名")},
                                   {C::idCard, T::Text, QStringLiteral("身份证号码")},
                                   {C::trade, T::Text, QStringLiteral("部门")},
                                   {C::phone, T::Text, QStringLiteral("电话")},
                                   {C::address, T::Text, QStringLiteral("住址")},
                                   {C::startDate, T::Date, QStringLiteral("到岗日期")},
                                   {C::wageType, T::Text, QStringLiteral("工资类型")},
                                   DocField::money(C::baseWage, QStringLiteral("基本工资")),
                                   DocField::money(C::debt, QStringLiteral("欠款金额")),
                                   {C::note, T::Text, QStringLiteral("备注")}};
    return f;
}

QList<Staff> staff(bool* ok, QString* error) {
    return Records(QStringLiteral("SELECT * FROM 员工表 ORDER BY 编号"), {}, staffOfRow, ok, error);
}

// The counterpart of staffOfRecord: the sums go out as text, which add and update parse back into
// decimals.
QVariantMap recordOf(const Staff& s) {
    return {{C::no, s.no},
            {C::name, s.name},
            {C::idCard, s.idCard},
            {C::trade, s.trade},
            {C::phone, s.phone},
            {C::address, s.address},
            {C::startDate, s.startDate},
            {C::wageType, s.wageType},
            {C::baseWage, s.baseWage.text()},
            {C::debt, s.debt.text()},
            {C::note, s.note}};
}

std::optional<QString> nextNo(QString* why) {
    return NewDocNo(DocKind::Staff, why);
}

StoreOutcome add(const QVariantMap& record) {
    const Staff s = staffOfRecord(record);
    if (const QString bad = refusal(s); !bad.isEmpty()) return StoreOutcome::refuse(bad);
    // The guard looks the trimmed number up before the INSERT, the same form in which values
    // stores it.
    return StoreSteps::insertGuarded({{QStringLiteral("SELECT 1 FROM 员工表 WHERE 编号 = ?"),
                                       {s.no.trimmed()},
                                       kDuplicate.arg(s.no.trimmed())}},
                                     insertSql(), values(s));
}

StoreOutcome update(const QVariantMap& record) {
    const Staff s = staffOfRecord(record);
    if (const QString bad = refusal(s); !bad.isEmpty()) return StoreOutcome::refuse(bad);
    return StoreSteps::inTransaction([&](Transaction& tx) {
        QVariantList v = values(s);
        // values puts 编号 first, but the UPDATE needs it last for its WHERE. Moving it to the end
        // leaves the other ten in the order of the SET list.
        v.append(v.takeFirst());
        if (StoreOutcome r = StoreSteps::exec(
                QStringLiteral(
                    "UPDATE 员工表 SET 姓名 = ?, 身份证 = ?, 工种 = ?, 电话 = ?, 住址 = ?, 到岗日期 = ?, "
                    "工资类型 = ?, 基本工资 = ?, 欠款金额 = ?, 备注 = ? WHERE 编号 = ?"),
                v);
            !r)
            return r;
        // The number selects the row and is not itself rewritten, so changing someone's number in
        // the record leads to this message, or to the row that already has the new number.
        return commitIfChanged(tx, QStringLiteral("员工编号%1不存在").arg(s.no.trimmed()));
    });
}

StoreOutcome remove(const QString& no) {
    // A blank number is turned away before a transaction is opened.
    if (no.trimmed().isEmpty()) return StoreOutcome::refuse(QStringLiteral("员工编号不能为空！"));
    return StoreSteps::inTransaction([&](Transaction& tx) {
        if (StoreOutcome r =
                StoreSteps::exec(QStringLiteral("DELETE FROM 员工表 WHERE 编号 = ?"), {no.trimmed()});
            !r)
            return r;
        return commitIfChanged(tx, QStringLiteral("员工编号%1不存在").arg(no.trimmed()));
    });
}

// Names may repeat in the register; ordering by 编号 with LIMIT 1 makes the answer the same row each
// time. An empty result gives nullopt, which callers must expect, as a settlement does when it
// looks for the wage type.
std::optional<Staff> byName(const QString& name, QString* error) {
    const QList<Staff> found =
        Records(QStringLiteral("SELECT * FROM 员工表 WHERE 姓名 = ? ORDER BY 编号 LIMIT 1"), {name.trimmed()},
                staffOfRow, nullptr, error);
    if (found.isEmpty()) return std::nullopt;
    return found.first();
}

std::optional<PrintTable> makeReportTable(const QString& trade, const QString& wageType, const QString& from,
                                          const QString& to, QString* error) {
    QStringList where;
    QVariantList params;
    // Condition and value are added together, which keeps the placeholders and the parameters in
    // step. With a trade and a first day given, the text becomes " WHERE 工种 = ? AND 到岗日期 >= ?"
    // with two parameters; with nothing given there is no WHERE at all.
    const auto add = [&](const QString& cond, const QString& value) {
        if (value.trimmed().isEmpty()) return;
        where << cond;
        params << value.trimmed();
    };
    add(QStringLiteral("工种 = ?"), trade);
    add(QStringLiteral("工资类型 = ?"), wageType);
    // SQL comparisons with NULL are not true, so giving either day leaves out staff whose 到岗日期 is
    // null.
    add(QStringLiteral("到岗日期 >= ?"), from);
    add(QStringLiteral("到岗日期 <= ?"), to);
    const QString sql =
        QStringLiteral("SELECT * FROM 员工表%1 ORDER BY 到岗日期, 编号")
            .arg(where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(u" AND "));
    return StoreRows::selectPrintCopy(sql, params, fields(), error);
}

StoreOutcome importWorkbook(const QString& path, int* imported, const SpreadsheetReader::Progress& progress) {
    // Zeroed at once, so that each failure below leaves the caller with 0.
    if (imported) *imported = 0;
    Sheet sheet;
    QString why;
    using K = SpreadsheetReader::ImportColumn;
    // 编号 and 姓名 are needed, 到岗日期 a date, 基本工资 and 欠款 numbers.
    const SpreadsheetReader::ImportColumns columns = {K::Required, K::Required, K::Text, K::Text,
                                                      K::Text,     K::Text,     K::Date, K::Text,
                                                      K::Number,   K::Number,   K::Text};
    if (!SpreadsheetReader::readImportRows(path, kSheet, columns, &sheet, &why, progress))
        return StoreOutcome::fail(why);

    // The sheet row travels with the person because blank rows are skipped: the position in the
    // list no longer tells where the row stood, and the second pass still has to name it.
    struct Row {
        int sheetRow;
        Staff s;
    };
    QList<Row> rows;
    QSet<QString> numbers;
    // Each row is a step while it is checked and again while it is stored.
    const qint64 steps = 2 * qint64(sheet.rows.size());
    // Without a progress callback the import cannot be cancelled. A sheet of 50 rows has 100
    // steps: 1 to 50 for checking, from 51 on for storing.
    const auto cancelled = [&](qint64 done) { return progress && !progress(done, steps); };
    for (int i = 0; i < sheet.rows.size(); ++i) {
        if (cancelled(i + 1)) return StoreOutcome::fail(SpreadsheetReader::cancelledMessage());
        const SheetRow& t = sheet.rows.at(i);
        if (t.isBlank()) continue;
        // The index starts at 0 and the titles take sheet row 1, so the first data row is reported
        // as row 2.
        const QString where = SpreadsheetReader::rowPlace(kSheet, i + 2);
        Staff s{t.at(0).trimmed(),
                t.at(1).trimmed(),
                t.at(2).trimmed(),
                t.at(3).trimmed(),
                t.at(4).trimmed(),
                t.at(5).trimmed(),
                t.at(6).trimmed(),
                t.at(7).trimmed(),
                {},
                {},
                t.at(10).trimmed()};
        // 8 and 9 are 基本工资 and 欠款金额, both as sheet columns and as positions in labels(). They are
        // checked before they are parsed, which is why the Staff above starts with empty sums.
        for (const int c : {8, 9})
            if (const QString bad = SpreadsheetReader::numberRefusal(labels()[c], t.at(c)); !bad.isEmpty())
                return StoreOutcome::fail(where + bad);
        s.baseWage = Num::Decimal::parse(t.at(8));
        s.debt = Num::Decimal::parse(t.at(9));
        // A cell may carry a time after the day: "2014-07-01 00:00:00" is cut to its first ten
        // characters once these prove to be a date.
        if (s.startDate.size() > 10 && DateUtil::isDate(s.startDate.left(10)))
            s.startDate.truncate(10);
        else if (const auto day = DateUtil::readDate(s.startDate); day && !DateUtil::isDate(s.startDate))
            s.startDate = DateUtil::shortDate(*day); // the long form "2014年7月1日"
        // Eight bare digits in a sheet are a number, not the day they would be when typed.
        if (!s.startDate.isEmpty() && !DateUtil::readDate(s.startDate))
            return StoreOutcome::fail(where + kBadDate);
        if (const QString bad = refusal(s); !bad.isEmpty()) return StoreOutcome::fail(where + bad);
        // Case is ignored here, so yg001 and YG001 in one sheet count as the same number. Numbers
        // already in the register are looked up in the second pass.
        if (numbers.contains(s.no.toCaseFolded()))
            return StoreOutcome::fail(where + QStringLiteral("员工编号%1在表中重复").arg(s.no));
        numbers.insert(s.no.toCaseFolded());
        rows << Row{i + 2, s};
    }
    if (rows.isEmpty())
        return StoreOutcome::fail(SpreadsheetReader::nothingToImport(kSheet, QStringLiteral("员工信息")));
    // Storing goes on counting where checking stopped. With 10 sheet rows of which 2 are blank, it
    // reports 11 to 18 of 20.
    qint64 done = sheet.rows.size();
    return StoreSteps::inTransaction([&](Transaction& tx) {
        for (const Row& r : rows) {
            // Leaving before the commit, here or at a failure below, stores none of the rows,
            // including those already inserted in this loop.
            if (cancelled(++done)) return StoreOutcome::fail(SpreadsheetReader::cancelledMessage());
            const QString where = SpreadsheetReader::rowPlace(kSheet, r.sheetRow);
            bool ok = false;
            QString err;
            if (StoreSteps::found(QStringLiteral("SELECT 1 FROM 员工表 WHERE 编号 = ?"), {r.s.no}, &ok, &err))
                return StoreOutcome::fail(where + kDuplicate.arg(r.s.no));
            // A lookup that failed also finds nothing, so ok must be tested before the number is
            // taken as free.
            if (!ok) return StoreOutcome::fail(where + err);
            if (!Sql::exec(insertSql(), values(r.s), &err)) return StoreOutcome::fail(where + err);
        }
        if (StoreOutcome c = StoreSteps::commit(tx); !c) return c;
        // Reported only after the commit has succeeded, when the rows really are stored.
        if (imported) *imported = int(rows.size());
        return StoreOutcome::success();
    });
}

} // namespace StaffStore
