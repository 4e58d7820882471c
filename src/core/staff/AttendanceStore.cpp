/*
 * Stores and reads attendance rows of 员工考勤表, one for each person, department, site and day. A
 * form's day enters through saveDay and a workbook through importWorkbook; both check their whole
 * list first, then write through insert in one transaction. Texts are trimmed before they are
 * stored or compared, so lookups and deletes meet the same key. Reading and deleting by filter
 * share Where, which builds the SQL conditions and their parameters together. monthSheet goes
 * through a scratch table, so that the sheet on screen and its print come from the same rows.
 */
#include "core/staff/AttendanceStore.h"

#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"
#include "core/common/SpreadsheetReader.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/db/SchemaDef.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/documents/DocSpec.h"
#include "core/masterdata/MasterDataStore.h"

#include <QDate>
#include <QSet>
#include <QSqlQuery>
#include <cmath>

namespace AttendanceStore {

namespace {

namespace C = Col::Attendance;
const QString kTable = C::table;

// Identifies a person within one site and day, without regard to case or outer blanks. The
// separator keeps the parts apart: "ab" + "c" and "a" + "bc" would otherwise both give "abc".
QString personKey(const QString& trade, const QString& name) {
    return (trade.trimmed() + QChar(0x1f) + name.trimmed()).toCaseFolded();
}

// The braces follow the member order of Line: 出勤, 事假, 病假, 加班. A NULL number reads as 0.
Line lineOf(const RowReader& r) {
    const auto number = [&r](const QString& column) { return Num::Decimal::of(r.value(column).toDouble()); };
    return {r.text(C::trade), r.text(C::name), number(C::present),
            number(C::leave), number(C::sick), number(C::overtime)};
}

// Why the line cannot be stored, or empty.
QString tooLong(const QString& site, const Line& l) {
    // The values below must stay in the order of these columns. The texts are trimmed as insert
    // trims them, so what is measured is what is stored.
    const QStringList columns{C::site, C::trade, C::name, C::present, C::leave, C::sick, C::overtime};
    return Schema::checkLengths(kTable, columns,
                                {site.trimmed(), l.trade.trimmed(), l.name.trimmed(), l.present.toDouble(),
                                 l.leave.toDouble(), l.sick.toDouble(), l.overtime.toDouble()},
                                columns);
}

// 年, 月 and 日 are given apart from the date: saveDay takes them from the parsed date,
// importWorkbook from the sheet's own columns. They matter beyond display, since monthSheet and
// removeWhere select by them and not by 日期.
bool insert(const QString& date, int y, int m, int d, const QString& site, const Line& l, QString* error) {
    return Sql::exec(
        QStringLiteral(
            "INSERT INTO 员工考勤表 (日期, 工地名称, 部门, 姓名, 出勤, 事假, 病假, 加班, 年, 月, 日) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {date, site.trimmed(), l.trade.trimmed(), l.name.trimmed(), l.present.toDouble(), l.leave.toDouble(),
         l.sick.toDouble(), l.overtime.toDouble(), y, m, d},
        error);
}

// False means "not recorded" only when *ok is true; the callers that write test *ok before they go
// on.
bool recorded(const QString& date, const QString& site, const Line& l, bool* ok, QString* error) {
    return StoreSteps::found(
        QStringLiteral("SELECT 1 FROM 员工考勤表 WHERE 日期 = ? AND 工地名称 = ? AND 部门 = ? AND 姓名 = ?"),
        {date, site.trimmed(), l.trade.trimmed(), l.name.trimmed()}, ok, error);
}

// Conditions joined by AND, each only when its value is given.
struct Where {
    QStringList conds;
    QVariantList params;
    // Condition and value are added as a pair, because the question marks are filled by position.
    void add(const QString& cond, const QVariant& v) {
        conds << cond;
        params << v;
    }
    // A blank value adds no condition, so it widens the result instead of matching empty texts.
    // Use add where the condition must apply even to an empty value.
    void addText(const QString& cond, const QString& v) {
        if (!v.trimmed().isEmpty()) add(cond, v.trimmed());
    }
    // Without conditions the result is empty and the statement covers the whole table.
    QString sql() const {
        return conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(u" AND ");
    }
};

} // namespace

const QList<DocField>& fields() {
    using F = DocField;
    static const QList<DocField> declared{
        F::number(QStringLiteral("出勤")), F::number(QStringLiteral("事假")),
        F::number(QStringLiteral("病假")), F::number(QStringLiteral("加班"))};
    return declared;
}

QList<Line> staffOf(const QString& trade, QString* error) {
    QList<Line> out;
    Where w;
    w.addText(QStringLiteral("工种 = ?"), trade);
    bool ok = false;
    QSqlQuery q = Sql::query(QStringLiteral("SELECT 工种, 姓名 FROM 员工表%1 ORDER BY 编号").arg(w.sql()),
                             w.params, &ok, error);
    const RowReader r(q);
    // A failed query leaves the list empty, with the reason in *error.
    while (ok && q.next()) {
        // Only trade and name are given; the default values of Line supply 出勤 1 and zeros for the
        // rest.
        out << Line{r.text(Col::Staff::trade), r.text(Col::Staff::name)};
    }
    return out;
}

std::optional<QList<Line>> stored(const QString& date, const QString& site, const QString& trade,
                                  const QString& name, QString* error) {
    Where w;
    // Date and site go through add, so they always narrow the result; a blank site does not open
    // up all sites. The date is compared as given and must be in the form saveDay stores.
    w.add(QStringLiteral("日期 = ?"), date);
    w.add(QStringLiteral("工地名称 = ?"), site.trimmed());
    w.addText(QStringLiteral("部门 = ?"), trade);
    w.addText(QStringLiteral("姓名 = ?"), name);
    bool ok = false;
    const QList<Line> out = Records(QStringLiteral("SELECT * FROM 员工考勤表%1 ORDER BY rowid").arg(w.sql()),
                                    w.params, lineOf, &ok, error);
    // nullopt tells a failed read from a day without rows, which is an empty list.
    if (!ok) return std::nullopt;
    return out;
}

QString recordedMessage(const QString& date, const QString& site, const QString& name) {
    return QStringLiteral("%1号,%2工地,%3的考勤已经存在，请核实！").arg(date, site.trimmed(), name.trimmed());
}

// Follows the order of the list, so the name reported is the first conflict the user sees in it.
QString firstRecorded(const QString& date, const QString& site, const QList<Line>& lines, QString* error) {
    for (const Line& l : lines) {
        bool ok = false;
        if (recorded(date, site, l, &ok, error)) return l.name.trimmed();
    }
    return {};
}

StoreOutcome saveDay(const QString& date, const QString& site, const QList<Line>& lines, bool replacing) {
    const auto day = DateUtil::parseDate(date);
    if (!day)
        return StoreOutcome::refuse(
            QStringLiteral("输入的日期格式不合法，请重新输入！正确的格式应为：YYYY-MM-DD"));
    if (lines.isEmpty()) return StoreOutcome::refuse(QStringLiteral("列表中没有考勤记录,请检查！"));
    // The date is written in one form however it was typed, since lookups compare it as text.
    const QString d = DateUtil::shortDate(*day);
    // The key needs no date or site here, as all lines share them. A person listed twice would,
    // when replacing, have the second line delete the first.
    QSet<QString> seen;
    for (const Line& l : lines) {
        if (const QString bad = tooLong(site, l); !bad.isEmpty()) return StoreOutcome::refuse(bad);
        const QString key = personKey(l.trade, l.name);
        if (seen.contains(key))
            return StoreOutcome::refuse(QStringLiteral("%1在列表中重复，请核实！").arg(l.name.trimmed()));
        seen.insert(key);
    }
    // A return before the commit abandons the whole day, so no part of the list is left stored.
    return StoreSteps::inTransaction([&](Transaction& tx) {
        for (const Line& l : lines) {
            QString err;
            // Correcting a day deletes and inserts. A person without a stored row is simply added,
            // since a DELETE that matches nothing is no error.
            if (replacing) {
                if (!Sql::exec(QStringLiteral("DELETE FROM 员工考勤表 WHERE 日期 = ? AND 工地名称 = ? AND "
                                              "部门 = ? AND 姓名 = ?"),
                               {d, site.trimmed(), l.trade.trimmed(), l.name.trimmed()}, &err))
                    return StoreOutcome::fail(err);
            } else {
                bool ok = false;
                if (recorded(d, site, l, &ok, &err))
                    return StoreOutcome::refuse(recordedMessage(d, site, l.name));
                // Reached when no row was found; a lookup that failed must not pass for a free
                // place.
                if (!ok) return StoreOutcome::fail(err);
            }
            if (!insert(d, day->year(), day->month(), day->day(), site, l, &err))
                return StoreOutcome::fail(err);
        }
        return StoreSteps::commit(tx);
    });
}

// The texts are trimmed as insert stored them; the date is used as given.
StoreOutcome removeLine(const QString& date, const QString& site, const QString& trade, const QString& name) {
    return StoreSteps::exec(
        QStringLiteral("DELETE FROM 员工考勤表 WHERE 日期 = ? AND 工地名称 = ? AND 部门 = ? AND 姓名 = ?"),
        {date, site.trimmed(), trade.trimmed(), name.trimmed()});
}

// Each blank argument drops its condition, so all blank sums the whole table.
std::optional<Totals> totals(const QString& site, const QString& trade, const QString& name,
                             const QString& from, const QString& to, QString* error) {
    Where w;
    w.addText(QStringLiteral("工地名称 = ?"), site);
    w.addText(QStringLiteral("部门 = ?"), trade);
    w.addText(QStringLiteral("姓名 = ?"), name);
    w.addText(QStringLiteral("日期 >= ?"), from);
    w.addText(QStringLiteral("日期 <= ?"), to);
    bool ok = false;
    QSqlQuery q = Sql::query(
        QStringLiteral("SELECT sum(出勤), sum(加班), sum(事假), sum(病假) FROM 员工考勤表%1").arg(w.sql()),
        w.params, &ok, error);
    // An aggregate without GROUP BY gives one row even when nothing matches; its sums are then
    // NULL and read as 0. nullopt therefore means a failed query, not an empty period.
    if (!ok || !q.next()) return std::nullopt;
    const auto sum = [&q](int i) { return Num::Decimal::of(q.value(i).toDouble()); };
    // Follows the SELECT and the members of Totals, where 加班 comes second; in Line it comes last.
    return Totals{sum(0), sum(1), sum(2), sum(3)};
}

// Blank arguments drop their conditions, so a call with all four blank deletes every row of the
// table.
StoreOutcome removeWhere(const QString& site, const QString& trade, const QString& year, const QString& month,
                         int* removed) {
    Where w;
    w.addText(QStringLiteral("工地名称 = ?"), site);
    w.addText(QStringLiteral("部门 = ?"), trade);
    // Bound as a whole number to compare with the number insert stores in 年; the month is treated
    // alike.
    if (!year.trimmed().isEmpty()) w.add(QStringLiteral("年 = ?"), qlonglong(std::lround(Num::val(year))));
    if (!month.trimmed().isEmpty()) w.add(QStringLiteral("月 = ?"), qlonglong(std::lround(Num::val(month))));
    StoreOutcome r = StoreSteps::exec(QStringLiteral("DELETE FROM 员工考勤表%1").arg(w.sql()), w.params);
    // SQLite's change count belongs to the latest change, so it is read before any other statement
    // runs.
    if (removed) *removed = r ? Sql::changes() : 0;
    return r;
}

namespace {
// The month sheet's last column.
const QString kTotal = QStringLiteral("合计");
} // namespace

std::optional<MonthSheet> monthSheet(const QString& site, const QString& trade, int year, int month,
                                     QString* error) {
    // Zero days marks a year and month that name no month.
    const int n = DateUtil::monthDays(year, month);
    if (n == 0) {
        if (error) *error = QStringLiteral("%1年%2月不是有效的月份").arg(year).arg(month);
        return std::nullopt;
    }
    Where w;
    w.add(QStringLiteral("工地名称 = ?"), site.trimmed());
    w.addText(QStringLiteral("部门 = ?"), trade);
    w.add(QStringLiteral("年 = ?"), year);
    w.add(QStringLiteral("月 = ?"), month);
    QStringList days;
    // All 31 columns are made whatever the month, so the scratch table has the same shape for each
    // print. total() gives 0 where sum() would give NULL, and coalesce keeps a NULL 加班 from
    // turning the whole addition into NULL. 出勤 1 with 加班 0.5 gives 1.5.
    for (int d = 1; d <= 31; ++d)
        days << QStringLiteral(
                    "total(CASE WHEN 日 = %1 THEN coalesce(出勤, 0) + coalesce(加班, 0) END) AS \"%1\"")
                    .arg(d);
    QStringList inMonth;
    // The sum takes only the days the month has: with n = 28, a row whose 日 is 30 shows in column
    // "30" but not in 合计.
    for (int d = 1; d <= n; ++d)
        inMonth << QStringLiteral("total(CASE WHEN 日 = %1 THEN coalesce(出勤, 0) + coalesce(加班, 0) END)")
                       .arg(d);
    // min(rowid) lists the persons in the order in which their first row of the month was stored.
    // Only the WHERE part holds question marks, so its params serve the whole statement.
    const QString select =
        QStringLiteral(
            "SELECT 部门, 姓名, %1, %2 AS 合计 FROM 员工考勤表%3 GROUP BY 部门, 姓名 ORDER BY min(rowid)")
            .arg(days.join(u", "), inMonth.join(u" + "), w.sql());
    if (!CreateFindTableAs(select, w.params, FindTable(), error)) return std::nullopt;
    bool ok = false;
    // Read back from the scratch table, so the returned lines are the rows that will be printed.
    QSqlQuery q = Sql::query(
        QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QuotedTableName(FindTable())), {}, &ok, error);
    if (!ok) return std::nullopt;
    MonthSheet sheet;
    sheet.days = n;
    // The days and their sum print as held.
    QHash<QString, DeclaredKind> kinds{{kTotal, {ValueKind::Number}}};
    for (int d = 1; d <= 31; ++d)
        kinds.insert(QString::number(d), {ValueKind::Number});
    // The row count is not known yet; it is set once the lines are read.
    sheet.print = {FindTable(), kinds, 0};
    const RowReader r(q);
    while (q.next()) {
        MonthSheet::Person p{
            r.text(C::trade), r.text(C::name), {}, Num::Decimal::of(r.value(kTotal).toDouble())};
        // The day columns are found by their names "1", "2" and so on, and those past the month's
        // end are left out of the lines.
        for (int d = 1; d <= n; ++d)
            p.days << Num::Decimal::of(r.value(QString::number(d)).toDouble());
        sheet.lines << p;
    }
    sheet.print.rows = int(sheet.lines.size());
    return sheet;
}

// Works in two passes: the first turns the sheet into checked rows without writing to the
// database, the second stores them. A failure or a cancel in either pass leaves the table as it
// was.
StoreOutcome importWorkbook(const QString& path, int* imported, const SpreadsheetReader::Progress& progress) {
    if (imported) *imported = 0;
    Sheet sheet;
    QString why;
    using K = SpreadsheetReader::ImportColumn;
    // 日期, 年月日, 工地 and 姓名 are needed; the days are numbers.
    const SpreadsheetReader::ImportColumns columns = {K::Date,     K::Number, K::Number,   K::Number,
                                                      K::Required, K::Text,   K::Required, K::Number,
                                                      K::Number,   K::Number, K::Number};
    if (!SpreadsheetReader::readImportRows(path, kSheet, columns, &sheet, &why, progress))
        return StoreOutcome::fail(why);

    // A checked row with its place in the sheet, kept so that a failure while storing can still
    // name the row.
    struct Row {
        QString where, date, site;
        int y = 0, m = 0, d = 0;
        Line line;
    };
    QList<Row> rows;
    QSet<QString> seen;
    // Each row is a step while it is checked and again while it is stored.
    const qint64 steps = 2 * qint64(sheet.rows.size());
    // Without a progress function nothing can cancel; otherwise an answer of false does.
    const auto cancelled = [&](qint64 done) { return progress && !progress(done, steps); };
    for (int i = 0; i < sheet.rows.size(); ++i) {
        if (cancelled(i + 1)) return StoreOutcome::fail(SpreadsheetReader::cancelledMessage());
        const SheetRow& t = sheet.rows.at(i);
        if (t.at(0).trimmed().isEmpty()) break; // the first row without a date ends the sheet
        Row r;
        // Row 1 holds the titles, so index 0 is row 2 of the sheet.
        r.where = SpreadsheetReader::rowPlace(kSheet, i + 2);
        const auto fail = [&](const QString& why) { return StoreOutcome::fail(r.where + why); };
        auto date = DateUtil::readDate(t.at(0));
        // Tried only when the whole text is no date: "2014-07-01 08:30" is cut to "2014-07-01".
        if (!date) date = DateUtil::readDate(t.at(0).left(10)); // a date with its time
        if (!date) return fail(QStringLiteral("日期“%1”不是日期").arg(t.at(0)));
        r.date = DateUtil::shortDate(*date);
        // Pointers let one loop check cells 1 to 3 and fill 年, 月 and 日 in turn.
        int* parts[] = {&r.y, &r.m, &r.d};
        const QString partNames[] = {QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日")};
        for (int k = 0; k < 3; ++k) {
            const QString v = t.at(1 + k);
            const std::optional<QString> number = Num::numberBeforeUnit(v);
            // A value with a fraction is refused: 7.5 differs from its floor, 7.
            if (!number || Num::val(*number) != std::floor(Num::val(*number)))
                return fail(QStringLiteral("%1“%2”不是整数").arg(partNames[k], v));
            *parts[k] = int(Num::val(*number));
        }
        r.site = t.at(4);
        const QString dayTitles[] = {QStringLiteral("出勤"), QStringLiteral("事假"), QStringLiteral("病假"),
                                     QStringLiteral("加班")};
        // Checked before the parsing below, so a text that is no number is reported with its
        // column title.
        for (int k = 0; k < 4; ++k)
            if (const QString bad = SpreadsheetReader::numberRefusal(dayTitles[k], t.at(7 + k));
                !bad.isEmpty())
                return fail(bad);
        r.line = {t.at(5),
                  t.at(6),
                  Num::Decimal::parse(t.at(7)),
                  Num::Decimal::parse(t.at(8)),
                  Num::Decimal::parse(t.at(9)),
                  Num::Decimal::parse(t.at(10))};
        if (const QString bad = tooLong(r.site, r.line); !bad.isEmpty()) return fail(bad);
        // Unlike in saveDay, date and site belong to the key, as one sheet may hold many days and
        // sites.
        const QString key = r.date + QChar(0x1f) + r.site.trimmed().toCaseFolded() + QChar(0x1f) +
                            personKey(r.line.trade, r.line.name);
        if (seen.contains(key))
            return fail(QStringLiteral("%1号,%2工地,%3的考勤在表中重复")
                            .arg(r.date, r.site.trimmed(), r.line.name.trimmed()));
        seen.insert(key);
        rows << r;
    }
    // Also reached when the very first row has no date.
    if (rows.isEmpty())
        return StoreOutcome::fail(SpreadsheetReader::nothingToImport(kSheet, QStringLiteral("考勤信息")));
    // Storing starts at the halfway mark: a sheet of 10 rows has 20 steps, 1 to 10 for checking
    // and 11 to 20 for storing. When a row without a date ended the first pass early, the count
    // jumps ahead to that mark.
    qint64 done = sheet.rows.size();
    return StoreSteps::inTransaction([&](Transaction& tx) {
        for (const Row& r : rows) {
            if (cancelled(++done)) return StoreOutcome::fail(SpreadsheetReader::cancelledMessage());
            bool ok = false;
            QString err;
            // Persons stored before the import are found here; repeats within the sheet were
            // refused in the first pass.
            if (recorded(r.date, r.site, r.line, &ok, &err))
                return StoreOutcome::fail(r.where + recordedMessage(r.date, r.site, r.line.name));
            if (!ok) return StoreOutcome::fail(r.where + err);
            if (!insert(r.date, r.y, r.m, r.d, r.site, r.line, &err))
                return StoreOutcome::fail(r.where + err);
        }
        if (StoreOutcome c = StoreSteps::commit(tx); !c) return c;
        // Set only after the commit, so *imported stays 0 whenever nothing was stored.
        if (imported) *imported = int(rows.size());
        return StoreOutcome::success();
    });
}

} // namespace AttendanceStore
