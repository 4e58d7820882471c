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

bool fail(Listing& l, const QString& why) {
    l.ok = false;
    l.error = why;
    return false;
}

// The name a selected column comes back under: "c.金额" as 金额.
QString bare(const QString& column) {
    return column.mid(column.lastIndexOf(QLatin1Char('.')) + 1);
}

// A column's value as the dossier shows it: an amount to the cent, as a money column shows it.
QString shownCell(const RowReader& r, const QString& column) {
    static const QSet<QString> amounts = {QStringLiteral("金额"),
                                          QStringLiteral("合同金额"),
                                          QStringLiteral("质保金"),
                                          QStringLiteral("借款金额"),
                                          QStringLiteral("还款金额"),
                                          QStringLiteral("基本工资"),
                                          QStringLiteral("借款归还"),
                                          QStringLiteral("奖金"),
                                          QStringLiteral("扣款"),
                                          QStringLiteral("支取金额"),
                                          QStringLiteral("欠款金额"),
                                          QStringLiteral("应付金额"),
                                          QStringLiteral("已付金额"),
                                          QStringLiteral("结算扣款"),
                                          QStringLiteral("结算奖励"),
                                          QStringLiteral("结算金额"),
                                          QStringLiteral("合同变更增项金额"),
                                          QStringLiteral("合同变更减项金额"),
                                          QStringLiteral("合同索赔金额"),
                                          QStringLiteral("合同奖励金额"),
                                          QStringLiteral("合同付款金额"),
                                          QStringLiteral("合同结算金额")};
    const QString name = bare(column);
    const QString text = r.shown(name);
    return amounts.contains(name) ? Num::moneyShown(text) : text;
}

// A section: its title row, its heading row and one numbered row per record of
// "SELECT columns <from>"; nothing when the query finds no record. A record shows its columns as
// they are kept (amounts to the cent), or the cells `cells` makes of it.
bool section(Listing& l, const QString& title, const QStringList& headings, const QStringList& columns,
             const QString& from, const QVariantList& params,
             const std::function<QStringList(const RowReader&)>& cells = {}) {
    bool ok = false;
    QString why;
    const QList<QStringList> records = Records(
        QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QLatin1Char(' ') + from, params,
        [&](const RowReader& r) {
            if (cells) return cells(r);
            QStringList shown;
            for (const QString& c : columns)
                shown << shownCell(r, c);
            return shown;
        },
        &ok, &why);
    if (!ok) return fail(l, why);
    if (records.isEmpty()) return true;
    l.rows << Row{Row::Title, {title}};
    if (!headings.isEmpty()) l.rows << Row{Row::Headings, headings};
    int no = 0;
    for (const QStringList& shown : records)
        l.rows << Row{Row::Record, QStringList{QString::number(++no)} + shown};
    return true;
}

QStringList columnList(const char* columns) {
    return QString::fromUtf8(columns).split(QStringLiteral(", "));
}

QStringList split(const char* headings) {
    return QString::fromUtf8(headings).split(QLatin1Char('|'));
}

} // namespace

Listing supplierDealings(const QString& supplier, const QString& site) {
    Listing l;
    l.columns = {{QStringLiteral("^序号"), 800, ColumnKind::Number},
                 {QStringLiteral("^单位名称"), 3000},
                 {QStringLiteral("^工地名称"), 2700},
                 {QStringLiteral("^应付款(实际应付款,含结算未付款)"), 3000, ColumnKind::Money},
                 {QStringLiteral("^已付(不含结算已付款,含预付)"), 3000, ColumnKind::Money},
                 {QStringLiteral("^未付"), 1800, ColumnKind::Money}};
    struct Due {
        QString name, site;
        Decimal payable, paid;
    };
    QList<Due> dues; // in the order the pairs are first met
    QHash<QString, int> index;
    const auto add = [&](const QString& sql, const std::function<void(Due&, Decimal)>& apply) {
        QVariantList params;
        const QString where = conditions(supplier.trimmed(), QStringLiteral("姓名"), site.trimmed(), &params);
        bool ok = false;
        QString why;
        QSqlQuery q = Sql::query(sql + where, params, &ok, &why);
        if (!ok) return fail(l, why);
        while (q.next()) {
            const RowReader r(q);
            const QString name = r.value(QStringLiteral("姓名")).toString().trimmed();
            const QString at = r.value(QStringLiteral("工地名称")).toString().trimmed();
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
    if (!add(QStringLiteral(
                 "SELECT 工地名称, 姓名, 支取金额 AS 金额 FROM 供应商帐目明细 WHERE 付款类别 = '结算付款'"),
             [](Due& d, Decimal v) { d.payable -= v; }) ||
        !add(QStringLiteral("SELECT 工地名称, 姓名, 支取金额 AS 金额 FROM 供应商帐目明细 WHERE 结算标志 = 0"),
             [](Due& d, Decimal v) { d.paid += v; }))
        return l;
    // The totals add the rows' amounts at two decimals.
    Decimal payable, paid, open;
    for (int i = 0; i < dues.size(); ++i) {
        const Due& d = dues.at(i);
        l.rows << Row{Row::Record,
                      {QString::number(i + 1), d.name, d.site, d.payable.text(), d.paid.text(),
                       (d.payable - d.paid).text()}};
        payable += d.payable.rounded(2);
        paid += d.paid.rounded(2);
        open += (d.payable - d.paid).rounded(2);
    }
    l.rows << Row{Row::Total,
                  {QStringLiteral("合计："), QString(), QString(), payable.text(), paid.text(), open.text()}};
    return l;
}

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
    const QStringList shown =
        columnList("编号, 工程名称, 合同名称, 分包项目, 总量, 单价, 合同金额, 质保金, 开始时间, "
                   "结束时间, 签订日期, 付款限额");
    const QString settled = QStringLiteral("结算标志");
    const QList<QStringList> contracts = Records(
        QStringLiteral("SELECT %1, %2 FROM 合同表 WHERE 编号 = ?")
            .arg(shown.join(QStringLiteral(", ")), settled),
        {no},
        [&](const RowReader& r) {
            QStringList cells{QStringLiteral("1")};
            for (const QString& c : shown)
                cells << shownCell(r, c);
            return cells << (r.flag(settled) ? QStringLiteral("True") : QStringLiteral("False"));
        },
        &ok, &why);
    if (!ok) {
        fail(l, why);
        return l;
    }
    if (contracts.isEmpty()) {
        l.found = false;
        return l;
    }
    l.rows << Row{Row::Title, {QStringLiteral("合同")}} << Row{Row::Record, contracts.first()};

    // A claim whose item is gone stays listed, with its item fields empty.
    const bool listed =
        section(
            l, QStringLiteral("合同变更"),
            split("序号|合同编号|单据编号|变更内容|变更性质|数量|单位|单价|金额|变更日期|项目经理|工地名称"),
            columnList("合同编号, 机器编号, 变更内容, 变更性质, 数量, 单位, 单价, 金额, 登记日期, 项目经理, "
                       "工地名称"),
            QStringLiteral("FROM 合同变更表 WHERE 合同编号 = ?"), {no}) &&
        section(
            l, QStringLiteral("合同索赔"),
            split("序号|合同编号|单据编号|索赔项目名称|单位|成本单价|数量|金额|索赔日期|项目经理|工地名称"),
            columnList(
                "c.合同编号, c.机器编号, p.项目名称, p.计量单位, p.成本单价, c.数量, c.金额, c.登记日期, "
                "c.项目经理, c.工地名称"),
            QStringLiteral(
                "FROM 合同索赔表 c LEFT JOIN 项目表 p ON c.项目编号 = p.编号 WHERE c.合同编号 = ?"),
            {no}) &&
        section(l, QStringLiteral("合同奖励"),
                split("序号|合同编号|单据编号|奖励原因|金额|登记日期|项目经理|工地名称"),
                columnList("合同编号, 机器编号, 奖励原因, 金额, 登记日期, 项目经理, 工地名称"),
                QStringLiteral("FROM 合同奖励表 WHERE 合同编号 = ?"), {no}) &&
        section(l, QStringLiteral("合同付款"),
                split("序号|合同编号|单据编号|分包商|付款方式|金额|付款日期|工地名称"),
                columnList("合同编号, 机器编号, 姓名, 付款方式, 金额, 发生日期, 工地名称"),
                QStringLiteral("FROM 合同付款表 WHERE 合同编号 = ?"), {no});
    if (!listed) return l;
    // Payments carry no category, so none is counted as paid after the settlement.
    const Decimal paidAfter;
    const QStringList settlementColumns = columnList(
        "合同编号, 姓名, 合同金额, 质保金, 合同变更增项金额, 合同变更减项金额, 合同索赔金额, 合同奖励金额, "
        "合同付款金额, 合同结算金额, 结算日期");
    section(l, QStringLiteral("合同结算"),
            split("序号|合同编号|分包商|合同金额|质保金|变更增项金额|变更减项金额|索赔金额|奖励金额|"
                  "合同已付款金额|合同结算金额|"
                  "结算日期|结算后付款|未付金额"),
            settlementColumns, QStringLiteral("FROM 合同结算表 WHERE 合同编号 = ?"), {no},
            [&](const RowReader& r) {
                QStringList cells;
                for (const QString& c : settlementColumns)
                    cells << shownCell(r, c);
                const QVariant settledAmount = r.value(QStringLiteral("合同结算金额"));
                cells << Num::moneyShown(paidAfter.text())
                      << (settledAmount.isNull()
                              ? QString()
                              : Num::moneyShown((Decimal::of(settledAmount) - paidAfter).text()));
                return cells;
            });
    return l;
}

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
    struct Kind {
        const char* title;
        const char* table;
        const char* person;
        const char* columns;
        const char* headings;
    };
    // clang-format off
    const Kind kinds[] = {
        {"借款", "借款表", "借款人", "编号, 日期, 借款人, 借款金额, 借款方式, 经办人, 工地名称", ""},
        {"借款还款", "还款表", "还款人", "编号, 日期, 还款人, 还款类别, 还款金额, 还款方式, 经办人, 工地名称",
         "序号|单据编号|日期|还款人|还款类别|还款金额|还款方式|经办人|工地名称"},
        {"罚款", "罚款表", "姓名", "编号, 部门, 姓名, 备注, 金额, 日期, 经办人, 工地名称",
         "序号|单据编号|部门|姓名|罚款事由|金额|罚款日期|经办人|工地名称"},
        {"工资记录", "工资表", "姓名", "工资编号, 姓名, 日期, 基本工资, 借款归还, 奖金, 扣款, 支取金额, 应付年份, 应付月份, 工地名称",
         "序号|单据编号|姓名|支取日期|基本工资|借款还款|奖金|扣款|支取金额|应付年份|应付月份|工地名称"},
        {"工资结算", "员工工资结算表", "姓名",
         "编号, 姓名, 结算日期, 基本工资, 欠款金额, 应付金额, 已付金额, 结算扣款, 结算奖励, 结算金额, 工地名称",
         "序号|单据编号|姓名|结算日期|基本工资|欠款还款|应付金额|已付金额|结算扣款|结算奖励|结算金额|工地名称"},
    };
    // clang-format on
    for (const Kind& k : kinds) {
        QVariantList params{person};
        QString from = QStringLiteral("FROM %1 WHERE %2 = ?")
                           .arg(QString::fromUtf8(k.table), QString::fromUtf8(k.person));
        if (!at.isEmpty()) {
            from += QStringLiteral(" AND 工地名称 = ?");
            params << at;
        }
        const int before = int(l.rows.size());
        const QStringList headings = *k.headings ? split(k.headings) : QStringList();
        if (!section(l, QString::fromUtf8(k.title), headings, columnList(k.columns), from, params)) return l;
        // The loans' headings stand in the grid's header row.
        if (!*k.headings && l.rows.size() > before)
            l.header = split("序号|编号|日期|借款人|借款金额|借款方式|经办人|工地名称");
    }
    return l;
}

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
    out.removeAll(QString());
    return out;
}

QStringList contractNumbers(const QString& party) {
    return Records(QStringLiteral("SELECT 编号 FROM 合同表 WHERE 乙方编号 IN (SELECT 编号 FROM 分包商 WHERE "
                                  "分包商名称 = ?)"),
                   {party.trimmed()}, [](const RowReader& r) { return r.shown(Col::Contract::no); });
}

} // namespace DealingsStore
