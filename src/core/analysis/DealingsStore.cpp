/*
 * Turns a counterparty's database records into the columns and rows of a grid listing. The
 * supplier listing gathers several tables into one sum per supplier and site, while the contract
 * and staff listings append one section after another through section. The helpers share the
 * Listing being built: each adds its rows to it, and fail records the error there and stops the
 * rest. Rows added before a failure stay in the listing, so ok must be checked before the rows are
 * used.
 */
#include "core/analysis/DealingsStore.h"

#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/db/Sql.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <functional>

using Num::Decimal;

namespace DealingsStore {

namespace {

// One "AND column = ?" per condition that is given.
QString conditions(const QString& person, const QString& personColumn, const QString& site,
                   QVariantList* params) {
    // The text starts with AND, so the statement it is appended to must already have a WHERE. Each
    // value is pushed together with its question mark, which keeps the two in step: a person
    // without a site gives one condition and one parameter. personColumn goes into the SQL as it
    // is and must be a fixed column name.
    QString where;
    if (!person.isEmpty()) {
        where += QStringLiteral(" AND %1 = ?").arg(personColumn);
        *params << person;
    }
    if (!site.isEmpty()) {
        where += QStringLiteral(" AND 工地名称 = ?");
        *params << site;
    }
    return where;
}

// Returns false so that a caller can record the error and leave in one statement, and so that a
// chain of sections joined with && stops.
bool fail(Listing& l, const QString& why) {
    l.ok = false;
    l.error = why;
    return false;
}

// The name a selected column comes back under: "c.金额" as 金额.
QString bare(const QString& column) {
    // Without a dot lastIndexOf gives -1, so the cut starts at 0 and the name comes back whole.
    return column.mid(column.lastIndexOf(QLatin1Char('.')) + 1);
}

// A column of a section: the column selected (or its expression), its heading and what it holds.
struct Shown {
    // The heading is empty where the grid's own header row already names the column, and the
    // column is empty where the cell is computed instead of selected.
    const char* column;
    const char* heading;
    ValueKind kind = ValueKind::Text;
};
constexpr ValueKind kMoney = ValueKind::Money, kNumber = ValueKind::Number;

// A value as its column shows it: an amount to the cent.
QString shownCell(const RowReader& r, const QString& column, ValueKind kind) {
    // The record is read by the bare name, because the result column of "c.金额" is looked up as 金额.
    const QString text = r.shown(bare(column));
    return kind == ValueKind::Money ? Num::moneyShown(text) : text;
}

// What a section's record cells hold: its number, then its columns.
QList<ValueKind> recordKinds(const QList<Shown>& columns) {
    // The leading number kind stands for the running number that is put before each record. Kinds
    // and cells are matched by position, so leaving it out would shift every kind by one column.
    QList<ValueKind> kinds{kNumber};
    for (const Shown& c : columns)
        kinds << c.kind;
    return kinds;
}

// A section: its title row, its heading row and one numbered row per record of
// "SELECT columns <from>"; nothing when the query finds no record. A record shows its columns as
// their kinds show them (amounts to the cent), followed by the cells `cells` makes of it under
// the `extra` headings.
bool section(Listing& l, const QString& title, bool headed, const QList<Shown>& columns, const QString& from,
             const QVariantList& params, const std::function<QStringList(const RowReader&)>& cells = {},
             const QList<Shown>& extra = {}) {
    // Finding no record is a success that adds nothing, not even the title, so a caller who needs
    // to know must compare the row count before and after.
    bool ok = false;
    QString why;
    QStringList selected, headings{QStringLiteral("序号")};
    for (const Shown& c : columns) {
        selected << QString::fromUtf8(c.column);
        headings << QString::fromUtf8(c.heading);
    }
    // Extra columns get a heading and a kind but are not selected, so cells must return exactly
    // one text for each of them, in the same order.
    for (const Shown& c : extra)
        headings << QString::fromUtf8(c.heading);
    const QList<QStringList> records = Records(
        QStringLiteral("SELECT ") + selected.join(QStringLiteral(", ")) + QLatin1Char(' ') + from, params,
        [&](const RowReader& r) {
            // The texts are made while the query stands on the record, because the reader shows
            // only the current row.
            QStringList shown;
            for (const Shown& c : columns)
                shown << shownCell(r, QString::fromUtf8(c.column), c.kind);
            return cells ? shown + cells(r) : shown;
        },
        &ok, &why);
    // Tested before any row is appended, so a failed section leaves no title without records.
    if (!ok) return fail(l, why);
    if (records.isEmpty()) return true;
    l.rows << Row{Row::Title, {title}};
    // A section that is not headed still gets its title; its caller places the headings elsewhere.
    if (headed) l.rows << Row{Row::Headings, headings};
    const QList<ValueKind> kinds = recordKinds(columns + extra);
    // Numbering starts again at 1 in each section.
    int no = 0;
    for (const QStringList& shown : records)
        l.rows << Row{Row::Record, QStringList{QString::number(++no)} + shown, kinds};
    return true;
}

} // namespace

// Adds six queries into one entry per supplier and site. For unpaid deliveries of 1000, a
// settlement payment of 300 and an open payment of 200, the row shows 700 payable, 200 paid and
// 500 open. A pair that has only payments still gets a row, with a negative open amount.
Listing supplierDealings(const QString& supplier, const QString& site) {
    Listing l;
    l.columns = {{QStringLiteral("^序号"), 800, ValueKind::Number},
                 {QStringLiteral("^单位名称"), 3000},
                 {QStringLiteral("^工地名称"), 2700},
                 {QStringLiteral("^应付款(实际应付款,含结算未付款)"), 3000, ValueKind::Money},
                 {QStringLiteral("^已付(不含结算已付款,含预付)"), 3000, ValueKind::Money},
                 {QStringLiteral("^未付"), 1800, ValueKind::Money}};
    struct Due {
        QString name, site;
        Decimal payable, paid;
    };
    QList<Due> dues; // in the order the pairs are first met
    // Holds positions in dues instead of pointers, because appending to the list may move its
    // entries.
    QHash<QString, int> index;
    // Runs one statement, which must already contain a WHERE, and lets apply decide which amount
    // of the entry changes and in which direction. The statement must return 工地名称, 姓名 and 金额,
    // hence the renaming of 支取金额 below.
    const auto add = [&](const QString& sql, const std::function<void(Due&, Decimal)>& apply) {
        QVariantList params;
        const QString where = conditions(supplier.trimmed(), QStringLiteral("姓名"), site.trimmed(), &params);
        bool ok = false;
        QString why;
        QSqlQuery q = Sql::query(sql + where, params, &ok, &why);
        if (!ok) return fail(l, why);
        const RowReader r(q);
        while (q.next()) {
            const QString name = r.value(QStringLiteral("姓名")).toString().trimmed();
            const QString at = r.value(QStringLiteral("工地名称")).toString().trimmed();
            // The null character keeps the two parts apart: without it, "AB" with "C" and "A" with
            // "BC" would share one entry.
            const QString key = name + QChar(0) + at;
            if (!index.contains(key)) {
                index.insert(key, int(dues.size()));
                dues << Due{name, at, {}, {}};
            }
            apply(dues[index.value(key)], r.number(QStringLiteral("金额")));
        }
        return true;
    };
    for (const char* table : {"材料入库表", "大材直进直出表", "零星材料入库表", "零星材料直进直出表"})
        if (!add(QStringLiteral("SELECT 工地名称, 姓名, 金额 FROM %1 WHERE 付款标志 = '未付'")
                     .arg(QString::fromUtf8(table)),
                 [](Due& d, Decimal v) { d.payable += v; }))
            return l;
    // The || stops at the first failing query, whose error add has already stored in the listing.
    if (!add(QStringLiteral(
                 "SELECT 工地名称, 姓名, 支取金额 AS 金额 FROM 供应商帐目明细 WHERE 付款类别 = '结算付款'"),
             [](Due& d, Decimal v) { d.payable -= v; }) ||
        !add(QStringLiteral("SELECT 工地名称, 姓名, 支取金额 AS 金额 FROM 供应商帐目明细 WHERE 结算标志 = 0"),
             [](Due& d, Decimal v) { d.paid += v; }))
        return l;
    // The totals add the rows' amounts at two decimals.
    Decimal payable, paid, open;
    // Each column adds its own rounded amounts, so the open total can differ from payable less
    // paid. A row with 1.004 payable and 0.006 paid adds 1.00, 0.01 and 1.00, although 1.00 less
    // 0.01 is 0.99.
    for (int i = 0; i < dues.size(); ++i) {
        const Due& d = dues.at(i);
        l.rows << Row{Row::Record,
                      {QString::number(i + 1), d.name, d.site, d.payable.text(), d.paid.text(),
                       (d.payable - d.paid).text()}};
        payable += d.payable.rounded(2);
        paid += d.paid.rounded(2);
        open += (d.payable - d.paid).rounded(2);
    }
    // Appended even when no pair was found, so an empty result still has its totals row.
    l.rows << Row{Row::Total,
                  {QStringLiteral("合计："), QString(), QString(), payable.text(), paid.text(), open.text()}};
    return l;
}

// Reads the contract first, then its sections in a fixed order. The sections are joined with &&,
// so the first failure skips the remaining ones and the settlement. The settlement's own result
// needs no test, since a failure is already recorded in the listing.
Listing contractDossier(const QString& contractNo) {
    Listing l;
    l.columns = {{QStringLiteral("^序号"), 1000},     {QStringLiteral("^合同编号"), 1800},
                 {QStringLiteral("^工地名称"), 2500}, {QStringLiteral("^合同名称"), 2000},
                 {QStringLiteral("^分包项目"), 1000}, {QStringLiteral("^总量"), 1800},
                 {QStringLiteral("^单价"), 1400},     {QStringLiteral(">合同金额"), 1300},
                 {QStringLiteral("^质保金"), 1800},   {QStringLiteral("^开始时间"), 2100},
                 {QStringLiteral("^结束时间"), 1200}, {QStringLiteral("^签订日期"), 2100},
                 {QStringLiteral("^付款限额"), 2100}, {QStringLiteral("^结算标志"), 800}};
    const QString no = contractNo.trimmed();
    bool ok = false;
    QString why;
    // 付款限额 is the per cent of the contract amount that may be paid: a number, never money.
    const QList<Shown> shown = {
        {"编号", ""},          {"工程名称", ""},      {"合同名称", ""},         {"分包项目", ""},
        {"总量", "", kNumber}, {"单价", "", kNumber}, {"合同金额", "", kMoney}, {"质保金", "", kMoney},
        {"开始时间", ""},      {"结束时间", ""},      {"签订日期", ""},         {"付款限额", "", kNumber}};
    QStringList selected;
    for (const Shown& c : shown)
        selected << QString::fromUtf8(c.column);
    // Selected apart from the shown columns because it is read as a flag and written as True or
    // False, not as its stored value.
    const QString settled = QStringLiteral("结算标志");
    const QList<QStringList> contracts = Records(
        QStringLiteral("SELECT %1, %2 FROM 合同表 WHERE 编号 = ?")
            .arg(selected.join(QStringLiteral(", ")), settled),
        {no},
        [&](const RowReader& r) {
            // The number is fixed at 1 because only the first contract found is listed.
            QStringList cells{QStringLiteral("1")};
            for (const Shown& c : shown)
                cells << shownCell(r, QString::fromUtf8(c.column), c.kind);
            return cells << (r.flag(settled) ? QStringLiteral("True") : QStringLiteral("False"));
        },
        &ok, &why);
    if (!ok) {
        fail(l, why);
        return l;
    }
    // An unknown number is not an error: ok stays true and only found tells the caller.
    if (contracts.isEmpty()) {
        l.found = false;
        return l;
    }
    // The number, the twelve shown columns and the flag make 14 cells, one for each grid column.
    // The kinds are given with the record because these grid columns carry none, and the final
    // text kind belongs to the flag.
    l.rows << Row{Row::Title, {QStringLiteral("合同")}}
           << Row{Row::Record, contracts.first(), recordKinds(shown) << ValueKind::Text};

    // A claim whose item is gone stays listed, with its item fields empty.
    // clang-format off
    const bool listed =
        section(l, QStringLiteral("合同变更"), true,
                {{"合同编号", "合同编号"}, {"机器编号", "单据编号"}, {"变更内容", "变更内容"},
                 {"变更性质", "变更性质"}, {"数量", "数量", kNumber}, {"单位", "单位"},
                 {"单价", "单价", kNumber}, {"金额", "金额", kMoney}, {"登记日期", "变更日期"},
                 {"项目经理", "项目经理"}, {"工地名称", "工地名称"}},
                QStringLiteral("FROM 合同变更表 WHERE 合同编号 = ?"), {no}) &&
        section(l, QStringLiteral("合同索赔"), true,
                {{"c.合同编号", "合同编号"}, {"c.机器编号", "单据编号"}, {"p.项目名称", "索赔项目名称"},
                 {"p.计量单位", "单位"}, {"p.成本单价", "成本单价", kNumber}, {"c.数量", "数量", kNumber},
                 {"c.金额", "金额", kMoney}, {"c.登记日期", "索赔日期"}, {"c.项目经理", "项目经理"},
                 {"c.工地名称", "工地名称"}},
                QStringLiteral("FROM 合同索赔表 c LEFT JOIN 项目表 p ON c.项目编号 = p.编号 WHERE c.合同编号 = ?"),
                {no}) &&
        section(l, QStringLiteral("合同奖励"), true,
                {{"合同编号", "合同编号"}, {"机器编号", "单据编号"}, {"奖励原因", "奖励原因"},
                 {"金额", "金额", kMoney}, {"登记日期", "登记日期"}, {"项目经理", "项目经理"},
                 {"工地名称", "工地名称"}},
                QStringLiteral("FROM 合同奖励表 WHERE 合同编号 = ?"), {no}) &&
        section(l, QStringLiteral("合同付款"), true,
                {{"合同编号", "合同编号"}, {"机器编号", "单据编号"}, {"姓名", "分包商"},
                 {"付款方式", "付款方式"}, {"金额", "金额", kMoney}, {"发生日期", "付款日期"},
                 {"工地名称", "工地名称"}},
                QStringLiteral("FROM 合同付款表 WHERE 合同编号 = ?"), {no});
    // clang-format on
    if (!listed) return l;
    // Payments carry no category, so none is counted as paid after the settlement.
    const Decimal paidAfter;
    // clang-format off
    section(l, QStringLiteral("合同结算"), true,
            {{"合同编号", "合同编号"}, {"姓名", "分包商"}, {"合同金额", "合同金额", kMoney},
             {"质保金", "质保金", kMoney}, {"合同变更增项金额", "变更增项金额", kMoney},
             {"合同变更减项金额", "变更减项金额", kMoney}, {"合同索赔金额", "索赔金额", kMoney},
             {"合同奖励金额", "奖励金额", kMoney}, {"合同付款金额", "合同已付款金额", kMoney},
             {"合同结算金额", "合同结算金额", kMoney}, {"结算日期", "结算日期"}},
            QStringLiteral("FROM 合同结算表 WHERE 合同编号 = ?"), {no},
            [&](const RowReader& r) {
                // A NULL settled amount leaves the open amount empty, so that it is not mistaken
                // for a settled amount of zero. Otherwise, with paidAfter at zero, 8000 settled
                // gives 8000 open.
                const QVariant settledAmount = r.value(QStringLiteral("合同结算金额"));
                return QStringList{Num::moneyShown(paidAfter.text()),
                                   settledAmount.isNull()
                                       ? QString()
                                       : Num::moneyShown((Decimal::of(settledAmount) - paidAfter).text())};
            },
            {{"", "结算后付款", kMoney}, {"", "未付金额", kMoney}});
    // clang-format on
    return l;
}

// Lists five kinds of money records, each as its own section. The name is always a condition, so
// an empty one matches only records with an empty name, while an empty site means all sites.
Listing staffDealings(const QString& name, const QString& site) {
    Listing l;
    // No captions: each kind brings its headings as a row, the loans theirs into the header row.
    l.columns = {{QStringLiteral("^"), 1000},
                 {QStringLiteral("^ "), 1800},
                 {QStringLiteral("^ "), 1900},
                 {QStringLiteral("^ "), 1500},
                 {QStringLiteral("^ "), 1000},
                 {QStringLiteral("^ "), 1800},
                 {QStringLiteral("^ "), 1400},
                 {QStringLiteral("> "), 1300},
                 {QString(), 1800},
                 {QString(), 2100},
                 {QString(), 1200},
                 {QString(), 2100},
                 {QString(), 2100},
                 {QString(), 800}};
    const QString person = name.trimmed(), at = site.trimmed();
    // One kind of record: its table, the column that holds the person and the columns shown. The
    // person column differs between tables, for instance 借款人 for loans and 还款人 for repayments.
    struct Kind {
        const char* title;
        const char* table;
        const char* person;
        QList<Shown> columns;
        bool headed; // the loans' headings stand in the grid's header row instead
    };
    // clang-format off
    const Kind kinds[] = {
        {"借款", "借款表", "借款人",
         {{"编号", "编号"}, {"日期", "日期"}, {"借款人", "借款人"}, {"借款金额", "借款金额", kMoney},
          {"借款方式", "借款方式"}, {"经办人", "经办人"}, {"工地名称", "工地名称"}}, false},
        {"借款还款", "还款表", "还款人",
         {{"编号", "单据编号"}, {"日期", "日期"}, {"还款人", "还款人"}, {"还款类别", "还款类别"},
          {"还款金额", "还款金额", kMoney}, {"还款方式", "还款方式"}, {"经办人", "经办人"},
          {"工地名称", "工地名称"}}, true},
        {"罚款", "罚款表", "姓名",
         {{"编号", "单据编号"}, {"部门", "部门"}, {"姓名", "姓名"}, {"备注", "罚款事由"},
          {"金额", "金额", kMoney}, {"日期", "罚款日期"}, {"经办人", "经办人"}, {"工地名称", "工地名称"}}, true},
        {"工资记录", "工资表", "姓名",
         {{"工资编号", "单据编号"}, {"姓名", "姓名"}, {"日期", "支取日期"}, {"基本工资", "基本工资", kMoney},
          {"借款归还", "借款还款", kMoney}, {"奖金", "奖金", kMoney}, {"扣款", "扣款", kMoney},
          {"支取金额", "支取金额", kMoney}, {"应付年份", "应付年份"}, {"应付月份", "应付月份"},
          {"工地名称", "工地名称"}}, true},
        {"工资结算", "员工工资结算表", "姓名",
         {{"编号", "单据编号"}, {"姓名", "姓名"}, {"结算日期", "结算日期"}, {"基本工资", "基本工资", kMoney},
          {"欠款金额", "欠款还款", kMoney}, {"应付金额", "应付金额", kMoney}, {"已付金额", "已付金额", kMoney},
          {"结算扣款", "结算扣款", kMoney}, {"结算奖励", "结算奖励", kMoney}, {"结算金额", "结算金额", kMoney},
          {"工地名称", "工地名称"}}, true},
    };
    // clang-format on
    for (const Kind& k : kinds) {
        // The person is bound first because its condition stands first in the text; the site
        // follows only when it is given.
        QVariantList params{person};
        QString from = QStringLiteral("FROM %1 WHERE %2 = ?")
                           .arg(QString::fromUtf8(k.table), QString::fromUtf8(k.person));
        if (!at.isEmpty()) {
            from += QStringLiteral(" AND 工地名称 = ?");
            params << at;
        }
        // section also returns true when it finds nothing, so the row count is what shows whether
        // loans were added.
        const int before = int(l.rows.size());
        if (!section(l, QString::fromUtf8(k.title), k.headed, k.columns, from, params)) return l;
        // Without loans the header stays empty and the grid keeps its blank captions, so no loan
        // headings stand above the other kinds.
        if (!k.headed && l.rows.size() > before) {
            l.header = QStringList{QStringLiteral("序号")};
            for (const Shown& c : k.columns)
                l.header << QString::fromUtf8(c.heading);
        }
    }
    return l;
}

// Gives an empty list for an unknown type and also when the query fails.
QStringList unitNames(const QString& type) {
    QString sql;
    if (type == QStringLiteral("分包商"))
        sql = QStringLiteral("SELECT DISTINCT 分包商名称 FROM 分包商");
    else if (type == QStringLiteral("供应商"))
        sql = QStringLiteral("SELECT DISTINCT 供应商名称 FROM 原材料供应商");
    else if (type == QStringLiteral("员工"))
        sql = QStringLiteral("SELECT DISTINCT 姓名 FROM 员工表");
    else
        return {};
    QStringList out = ColumnTexts(sql).value_or(QStringList());
    // A null string equals an empty one in Qt, so this drops both NULL and empty names from the
    // choices.
    out.removeAll(QString());
    return out;
}

// Goes from the name to the subcontractor numbers and from those to the contracts, so
// subcontractors sharing a name contribute all their contracts. The statement sets no order.
QStringList contractNumbers(const QString& party) {
    return Records(QStringLiteral("SELECT 编号 FROM 合同表 WHERE 乙方编号 IN (SELECT 编号 FROM 分包商 WHERE "
                                  "分包商名称 = ?)"),
                   {party.trimmed()}, [](const RowReader& r) { return r.shown(Col::Contract::no); });
}

} // namespace DealingsStore
