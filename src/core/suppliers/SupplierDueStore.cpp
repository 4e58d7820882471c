/*
 * Works out what is owed to a supplier at a site, settles it, and lists the rows behind it. The
 * unpaid total is summed from groups of rows switched on by the supplier's flags; the payable
 * amount applies the payment limit to it and takes off payments not yet settled. A settlement
 * computes the total again inside a transaction, marks the rows paid, and writes the settlement
 * and its ledger entry. Totals, marks and the detail list each name their source tables
 * themselves, so a new kind of debt has to be added in all three. The detail and sheet functions
 * share FindTable() for their output.
 */
#include "core/suppliers/SupplierDueStore.h"

#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/db/Columns.h"
#include "core/db/Numbering.h"
#include "core/db/QueryHelpers.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/documents/MoneyLedgerStore.h"
#include "core/documents/StoreRows.h"
#include "core/masterdata/MasterDataStore.h"
#include "core/rental/RentStore.h"
#include "core/suppliers/SupplierStore.h"

#include <QSqlQuery>

namespace SupplierDue {

using namespace StoreSteps;
using Num::Decimal;

namespace {

QString t(const QString& s) {
    return s.trimmed();
}

const QString kAmount = QStringLiteral("金额");

// The amounts (the statement's 金额) as their documents show them, each to the cent, added up:
// what a settlement owes is then the sum of the figures the clerk sees, as the ledger's rows
// hold them.
Decimal sumOf(const QString& sql, const QVariantList& params, bool* ok) {
    // Rounding comes before adding: 1.004 twice gives 2.00, where rounding the sum would give
    // 2.01.
    bool ran = false;
    const QList<Decimal> amounts = Records(
        sql, params, [](const RowReader& r) { return r.number(kAmount).rounded(Num::Decimal::kMoney); },
        &ran);
    // *ok is lowered on failure but not raised on success, so a caller can run several sums on one
    // flag that starts as true and test it once at the end.
    if (!ran) *ok = false;
    Decimal sum;
    for (const Decimal& a : amounts)
        sum += a;
    return sum;
}

// The deliveries of two tables saved with an amount, plus those saved without one priced from
// the supplier's list by 品名 and 规格; a delivery that cannot be priced refuses the total.
bool deliveries(const QStringList& tables, const QString& quantity, const QString& supplier,
                const QString& site, int supplierNo, Decimal* out, QString* message) {
    bool ok = true;
    Decimal sum;
    for (const QString& table : tables) {
        // The conditions 金额 <> 0 here and 金额 = 0 in the query below split the rows, so no delivery
        // is counted twice.
        sum +=
            sumOf(QStringLiteral("SELECT 金额 FROM %1 WHERE 姓名 = ? AND 付款标志 = '未付' AND 金额 <> 0 AND "
                                 "工地名称 = ?")
                      .arg(table),
                  {supplier, site}, &ok);
        bool ran = false;
        QSqlQuery q = Sql::query(
            QStringLiteral("SELECT 品名, 规格, %2 AS 数量 FROM %1 WHERE 姓名 = ? AND 付款标志 = '未付' "
                           "AND 金额 = 0 AND 工地名称 = ?")
                .arg(table, quantity),
            {supplier, site}, &ran);
        if (!ran) return false;
        const RowReader r(q);
        while (q.next()) {
            const QString name = r.text(QStringLiteral("品名")), grade = r.text(QStringLiteral("规格"));
            // The price list is keyed by the supplier's number, not the name used in the delivery
            // tables. Both sides are trimmed, so padding in either table does not hide a price.
            const QVariant price = Sql::scalar(
                QStringLiteral("SELECT 单位平均价格 FROM 材料价格表 WHERE 供应商编号 = ? AND trim(品名) = ? "
                               "AND trim(规格) = ?"),
                {supplierNo, name.trimmed(), grade.trimmed()});
            // A missing row and a NULL price both stop the whole total, and the message names the
            // material. A stored price of 0 is accepted and adds nothing.
            if (!price.isValid() || price.isNull()) {
                *message = QStringLiteral("该供应商") + name + QLatin1Char(',') + grade +
                           QStringLiteral("单位价格未设置!请在供应商管理中设置！");
                return false;
            }
            // Rounded line by line, as in sumOf, so that priced and stored deliveries add up on
            // the same footing.
            sum += Decimal::of(price)
                       .times(r.number(QStringLiteral("数量")), Decimal::kMoney)
                       .rounded(Num::Decimal::kMoney);
        }
    }
    *out = sum;
    // *out is filled even when one of the sums failed; the return value tells whether it may be
    // used.
    return ok;
}

// The rent of the rented materials still unpaid, up to today: from the last settlement on.
RentStore::Result rentDue(const QString& supplier, const QString& site) {
    // Owed by a firm at a site: without either there is nothing of theirs to count.
    if (supplier.trimmed().isEmpty() || site.trimmed().isEmpty()) {
        // Marked ok, so that blank names count as no rent rather than as a failed read.
        RentStore::Result none;
        none.ok = true;
        return none;
    }
    RentStore::Request r;
    r.firm = supplier;
    r.site = site;
    r.end = Clock::today();
    return RentStore::compute(r);
}

bool rent(const QString& supplier, const QString& site, Decimal* out) {
    const RentStore::Result due = rentDue(supplier, site);
    *out = due.balance;
    return due.ok;
}

// For a tail shorter than 50 characters, the method stays whole and the supplier's part is cut to
// make the text fit into 50. With the method 转账 the tail takes 6 characters, which leaves 44: 4
// for the prefix and 40 for the name.
QString summary(const QString& supplier, const QString& method) {
    const QString tail = QStringLiteral("结算(") + method + QLatin1Char(')');
    return (QStringLiteral("供应商:") + supplier).left(50 - int(tail.size())) + tail;
}

} // namespace

Due unpaidTotal(const QString& supplierText, const QString& siteText) {
    Due d;
    const QString supplier = t(supplierText), site = t(siteText);
    QSqlQuery q =
        Sql::query(QStringLiteral("SELECT 编号, 类别 FROM 原材料供应商 WHERE 供应商名称 = ?"), {supplier});
    // A supplier without a row and one with empty flags get the same answer below.
    const QString flags = q.next() ? RowReader(q).text(Col::Supplier::flags) : QString();
    if (flags.isEmpty()) {
        d.message = QStringLiteral("不存在此供应商信息，请核实原材料供应商登记！");
        return d;
    }
    // q still stands on the supplier's row, moved there by the next() above.
    const int no = RowReader(q).integer(Col::Supplier::no);
    // Each position switches one group on: 0 bulk, 1 sundry, 2 assets, 3 rental, 4 transport.
    // Reading past the end gives an empty string, so flags of "11" leave groups 2 to 4 off.
    auto on = [&](int i) { return flags.mid(i, 1) == QLatin1String("1"); };
    bool ok = true;
    // An unpriced delivery has already put its reason into d.message, so the function returns at
    // once instead of letting the general read error below replace it.
    if (on(0) && !deliveries({QStringLiteral("材料入库表"), QStringLiteral("大材直进直出表")},
                             QStringLiteral("总量"), supplier, site, no, &d.bulk, &d.message))
        return d;
    if (on(1) && !deliveries({QStringLiteral("零星材料入库表"), QStringLiteral("零星材料直进直出表")},
                             QStringLiteral("数量"), supplier, site, no, &d.sundry, &d.message))
        return d;
    if (on(2))
        d.assets =
            sumOf(QStringLiteral("SELECT 金额 FROM 固定资产管理表 WHERE 供应商名称 = ? AND 付款标志 = '未付' "
                                 "AND 工地名称 = ?"),
                  {supplier, site}, &ok);
    // Two sources make up this figure: the rent computed from the rented materials and the unpaid
    // rows of 设备租赁表.
    if (on(3)) {
        Decimal rented;
        if (!rent(supplier, site, &rented)) ok = false;
        d.rental = rented + sumOf(QStringLiteral("SELECT 金额 FROM 设备租赁表 WHERE 供应商名称 = ? AND "
                                                 "付款标志 = '未付' AND 工地名称 = ?"),
                                  {supplier, site}, &ok);
    }
    // The paid flag of this table is a number, 0 while unpaid, where the other tables hold the
    // text 未付.
    if (on(4))
        d.transport = sumOf(QStringLiteral("SELECT 金额 FROM 运力明细表 WHERE 姓名 = ? AND 付款标志 = 0 AND "
                                           "工地名称 = ?"),
                            {supplier, site}, &ok);
    // Read failures of the groups above were gathered in ok, so one failed group withholds the
    // total instead of understating it.
    if (!ok) {
        d.message = QStringLiteral("读取数据出现错误！");
        return d;
    }
    d.total = (d.bulk + d.sundry + d.assets + d.rental + d.transport).rounded(Decimal::kPrice);
    d.ok = true;
    return d;
}

// Leaving out the payment numbered exceptPayment gives the sum as if that payment did not exist.
Decimal unsettledPaid(const QString& supplier, const QString& site, int exceptPayment) {
    bool ok = true;
    // The alias is needed because sumOf reads its figures from a column named 金额.
    return sumOf(
        QStringLiteral(
            "SELECT 支取金额 AS 金额 FROM 供应商帐目明细 WHERE 姓名 = ? AND 结算标志 = 0 AND 工地名称 = ? "
            "AND 工资编号 <> ?"),
        {t(supplier), t(site), exceptPayment}, &ok);
}

// The limit is a percentage of the unpaid total, and the payments not yet settled come off after
// it is applied. With 1000 owed, a limit of 80 and 300 already paid, 800 - 300 leaves 500 payable.
Payable payable(const QString& supplier, const QString& site, int exceptPayment) {
    Payable p;
    const Due d = unpaidTotal(supplier, site);
    if (!d.ok) {
        p.message = d.message;
        return p;
    }
    p.ok = true;
    // Without a valid limit the whole total counts, as 100 percent.
    const QVariant limit =
        Sql::scalar(QStringLiteral("SELECT 付款限额 FROM 原材料供应商 WHERE 供应商名称 = ?"), {t(supplier)});
    // The share computed at once (total × limit / 100), so that a large total does not overflow the
    // product on its way; cut to three decimals downwards, never above the bound.
    const auto share = Decimal::weighted({{d.total, Decimal::of(limit.isValid() ? limit.toDouble() : 100.0)}},
                                         Decimal::of(100.0), Decimal::kScale);
    // A share that could not be computed is replaced by the overflow value, so that the range
    // message has a figure to work with.
    if (!share || !share->inRange()) {
        p.ok = false;
        p.message = Num::rangeMessage(QStringLiteral("可付款金额"), share.value_or(Decimal::overflow()));
        return p;
    }
    // The integer division drops the last three digits of the units: 123456789 becomes 123456000.
    const Decimal shareDown = Decimal::fromUnits(share->units() / 1000 * 1000);
    p.amount = shareDown - unsettledPaid(supplier, site, exceptPayment);
    // Nothing left to pay is not an error: ok stays true, the amount is returned as it is, and the
    // message says why.
    if (p.amount.sign() <= 0) p.message = kPaidUp;
    return p;
}

// Input is checked first, then everything that must hold together runs in one transaction. Inside
// it the order matters: the sums are read before the updates change the rows they come from, and
// the commit is the last step, so each earlier return leaves the work uncommitted.
Settled settle(const Settlement& s) {
    Settled out;
    const QString supplier = t(s.supplier), site = t(s.site), method = t(s.method);
    const QString bank = t(s.bank), account = t(s.account);
    if (supplier.isEmpty() || method.isEmpty()) {
        out.outcome = StoreOutcome::refuse(QStringLiteral("填写项目不能为空!"));
        return out;
    }
    if (site.isEmpty()) {
        out.outcome = StoreOutcome::refuse(kNoSite);
        return out;
    }
    if (const QString m = MoneyLedger::missingBank(method, bank, account); !m.isEmpty()) {
        out.outcome = StoreOutcome::refuse(m);
        return out;
    }
    QString err;
    // The print copy is set up before the transaction, so a failure here ends the settlement
    // before any row is marked.
    const std::optional<PrintTable> copy =
        StoreRows::startPrintCopy(QStringLiteral("供应商结算表"), settlementFields(), &err);
    if (!copy) {
        out.outcome = StoreOutcome::fail(err);
        return out;
    }
    out.outcome = inTransaction([&](Transaction& tx) {
        // Computed here from the stored rows rather than handed in by the caller. It has to
        // precede the updates: after them the delivery queries would find nothing unpaid.
        const Due d = unpaidTotal(supplier, site);
        if (!d.ok) return StoreOutcome::refuse(d.message);
        out.unpaid = d.total;
        out.paid = unsettledPaid(supplier, site);
        // Earlier payments come off the total: 1000 unpaid less 300 paid settles 700.
        out.amount = out.unpaid - out.paid;
        QString why;
        const std::optional<QString> no = NewDocNo(DocKind::SupplierSettlement, &why);
        if (!no) return StoreOutcome::refuse(why);
        out.no = *no;

        // The order follows the placeholders: three values to set, then supplier and site for the
        // condition. The updates of 固定资产管理表 and 设备租赁表 below reuse the list, so their placeholders
        // must keep this order too.
        const QVariantList paid = {method, bank, account, supplier, site};
        // These four tables share their column names, so one statement serves them all.
        for (const char* table : {"材料入库表", "大材直进直出表", "零星材料入库表", "零星材料直进直出表"})
            if (StoreOutcome r = exec(
                    QStringLiteral("UPDATE %1 SET 付款标志 = '已付', 付款方式 = ?, 银行 = ?, 银行帐号 = ? "
                                   "WHERE 姓名 = ? AND 付款标志 = '未付' AND 工地名称 = ?")
                        .arg(QString::fromUtf8(table)),
                    paid);
                !r)
                return r;
        const QString today = DateUtil::shortDate(Clock::today());
        // These tables differ in their flags or column names, so each has its own statement and
        // parameters. 设备租赁表, for one, spells the account column 银行账号 where the others have 银行帐号.
        const struct {
            const char* sql;
            QVariantList params;
        } marks[] = {
            {"UPDATE 运力明细表 SET 付款标志 = 1 WHERE 姓名 = ? AND 付款标志 = 0 AND 工地名称 = ?",
             {supplier, site}},
            {"UPDATE 固定资产管理表 SET 付款标志 = '已付', 付款方式 = ?, 银行 = ?, 银行帐号 = ? WHERE "
             "供应商名称 = ? AND "
             "付款标志 = '未付' AND 工地名称 = ?",
             paid},
            {"UPDATE 设备租赁表 SET 付款标志 = '已付', 付款方式 = ?, 银行 = ?, 银行账号 = ? WHERE 供应商名称 "
             "= ? AND "
             "付款标志 = '未付' AND 工地名称 = ?",
             paid},
            {"UPDATE 供应商帐目明细 SET 结算标志 = 1 WHERE 姓名 = ? AND 结算标志 = 0 AND 工地名称 = ?",
             {supplier, site}},
            // The rent is paid up to today: the next settlement counts it from here on.
            {"UPDATE 租赁明细表 SET 结算标志 = 1, 结算日期 = ? WHERE 姓名 = ? AND 工地名称 = ?",
             {today, supplier, site}},
        };
        // The first update that fails ends the settlement with its own outcome; the remaining ones
        // and the commit are skipped.
        for (const auto& m : marks)
            if (StoreOutcome r = exec(QString::fromUtf8(m.sql), m.params); !r) return r;

        const QStringList cols = columnsOf(settlementFields());
        // The values are matched to the columns by position, so a field added to
        // settlementFields() needs its value at the same place here.
        const QVariantList vals = {out.no,
                                   site,
                                   t(s.kind),
                                   supplier,
                                   out.unpaid.rounded(Decimal::kMoney).toDouble(),
                                   out.paid.rounded(Decimal::kMoney).toDouble(),
                                   out.amount.rounded(Decimal::kMoney).toDouble(),
                                   method,
                                   bank,
                                   account,
                                   t(s.note),
                                   s.date};
        // One check covers both inserts below, since the stored table and the print copy take the
        // same columns and values.
        if (StoreOutcome r = lengths(QStringLiteral("供应商结算表"), cols, vals, cols); !r) return r;
        QString e;
        if (!StoreRows::insert(QStringLiteral("供应商结算表"), cols, vals, &e)) return StoreOutcome::fail(e);
        if (!StoreRows::insert(copy->table, cols, vals, &e)) return StoreOutcome::fail(e);

        MoneyLedger::Entry entry;
        entry.date = s.date;
        entry.summary = summary(supplier, method);
        // Rounded the same way as the settlement's own amount, so both records show the same
        // figure.
        entry.credit = out.amount.rounded(Decimal::kMoney);
        entry.method = method;
        entry.no = out.no;
        entry.account = account;
        entry.site = site;
        // A refusal is still possible this late, because the marks and inserts above have not been
        // committed yet.
        if (const QString m = MoneyLedger::tooLong(entry); !m.isEmpty()) return StoreOutcome::refuse(m);
        if (!MoneyLedger::append(entry, &e)) return StoreOutcome::fail(e);
        return commit(tx).withPrint(*copy);
    });
    return out;
}

// These nine fields also set the shape of the unpaid detail table. Each SELECT that fills it, and
// the rent rows inserted afterwards, must give their values in this order.
const QList<DocField>& unpaidFields() {
    const auto text = [](const char* column) { return DocField::text(QString::fromUtf8(column)); };
    const auto number = [](const char* column) { return DocField::number(QString::fromUtf8(column)); };
    static const QList<DocField> fields{
        text("供应商名称"), text("编号"),   {QStringLiteral("日期"), FieldType::Date, {}},
        text("品名"),       text("规格"),   text("单位"),
        number("单价"),     number("数量"), DocField::money(QStringLiteral("金额"))};
    return fields;
}

// Works in two steps: one SQL statement gathers the delivery, asset, hire and transport rows into
// the find table, then the rent, which is computed in code, is inserted row by row.
std::optional<PrintTable> fillUnpaidDetail(const QString& supplierText, const QString& siteText,
                                           QString* error) {
    const QString supplier = t(supplierText), site = t(siteText);
    // Finds the same list price as deliveries(), starting from the supplier's name; d is the alias
    // that the delivery SELECT below gives its table. LIMIT 1 keeps it to a single value. Without
    // a listed price it yields NULL, so the row still appears where deliveries() would refuse the
    // total.
    const QString price = QStringLiteral(
        "(SELECT p.单位平均价格 FROM 材料价格表 p JOIN 原材料供应商 s ON s.编号 = p.供应商编号 WHERE "
        "s.供应商名称 = d.姓名 AND trim(p.品名) = trim(d.品名) AND trim(p.规格) = trim(d.规格) LIMIT 1)");
    // A row saved with amount 0 shows the list price and that price times the quantity: 3 units
    // listed at 5 show 5 and 15. Other rows show what was stored.
    auto delivery = [&](const char* table, const char* quantity) {
        return QStringLiteral(
                   "SELECT 姓名, 编号, 日期, 品名, 规格, 单位, CASE WHEN 金额 = 0 THEN %3 ELSE 单价 END, %2, "
                   "CASE WHEN 金额 = 0 THEN %3 * %2 ELSE 金额 END FROM %1 d WHERE 姓名 = ? AND "
                   "付款标志 = '未付' AND 工地名称 = ?")
            .arg(QString::fromUtf8(table), QString::fromUtf8(quantity), price);
    };
    // UNION ALL matches columns by position and keeps equal rows, so two identical deliveries both
    // appear. Transport has no grade or unit and fills those places with empty strings.
    const QStringList parts = {
        delivery("大材直进直出表", "总量"),
        delivery("材料入库表", "总量"),
        delivery("零星材料直进直出表", "数量"),
        delivery("零星材料入库表", "数量"),
        QStringLiteral(
            "SELECT 供应商名称, 编号, 日期, 资产名称, 规格, 单位, 单价, 数量, 金额 FROM 固定资产管理表 WHERE "
            "供应商名称 = ? AND 付款标志 = '未付' AND 工地名称 = ?"),
        QStringLiteral(
            "SELECT 供应商名称, 编号, 日期, 设备名称, 规格, 单位, 单价, 数量, 金额 FROM 设备租赁表 WHERE "
            "供应商名称 = ? AND 付款标志 = '未付' AND 工地名称 = ?"),
        QStringLiteral(
            "SELECT 姓名, 编号, 日期, 运力工具, '', '', 单价, 数量, 金额 FROM 运力明细表 WHERE 姓名 = ? AND "
            "付款标志 = 0 AND 工地名称 = ?")};
    QVariantList params;
    // Each part has two placeholders, supplier and then site, so the pair is repeated once per
    // part, 14 values for the seven parts.
    for (int i = 0; i < parts.size(); ++i)
        params << supplier << site;
    // An empty row first names the columns and gives them their types.
    QStringList head;
    for (const DocField& f : unpaidFields())
        head << (f.type == FieldType::Number ? QStringLiteral("0.0 AS ") : QStringLiteral("'' AS ")) +
                    f.column;
    // WHERE 0 yields no row, yet its names hold, because a compound SELECT takes its column names
    // from the first part.
    if (!CreateFindTableAs(QStringLiteral("SELECT * FROM (SELECT %1 WHERE 0 UNION ALL ")
                                   .arg(head.join(QStringLiteral(", "))) +
                               parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(")"),
                           params, FindTable(), error))
        return std::nullopt;
    // The rented materials with the rent the total counts, a return's taken off.
    const RentStore::Result due = rentDue(supplier, site);
    if (!due.ok) {
        if (error) *error = due.error;
        return std::nullopt;
    }
    // Covers the rent rows only, since the table was created before it. An insert that fails
    // returns before the commit.
    Transaction tx;
    StoreRows::Inserter rows(FindTable(), columnsOf(unpaidFields()));
    for (const RentStore::Movement& m : due.rows)
        if (!rows.insert({m.firm, m.no, DateUtil::shortDate(m.storedDate), m.name, m.grade, m.unit,
                          m.dailyRent.toDouble(), m.quantity.toDouble(),
                          (m.type == QStringLiteral("还") ? -m.amount : m.amount).toDouble()},
                         error))
            return std::nullopt;
    if (!tx.commit(error)) return std::nullopt;
    return StoreRows::printTable(unpaidFields());
}

// Lists the payments that unsettledPaid adds up, by the same supplier, site and flag conditions
// but with none left out by number.
std::optional<PrintTable> fillPaymentDetail(const QString& supplier, const QString& site, QString* error) {
    if (!CreateFindTableAs(
            QStringLiteral("SELECT * FROM 供应商帐目明细 WHERE 姓名 = ? AND 结算标志 = 0 AND 工地名称 = ? "
                           "ORDER BY 工资编号"),
            {t(supplier), t(site)}, FindTable(), error))
        return std::nullopt;
    return StoreRows::printTable(SupplierStore::paymentFields());
}

QList<StoredSettlement> settlements(const QString& site, const QString& supplier, const QString& from,
                                    const QString& to, bool* ok) {
    // Conditions and values grow in step, so the placeholders match the parameters whichever
    // filters are blank.
    QStringList where;
    QVariantList params;
    *ok = true;
    if (!t(site).isEmpty()) {
        where << QStringLiteral("工地名称 = ?");
        params << t(site);
    }
    if (!t(supplier).isEmpty()) {
        where << QStringLiteral("姓名 = ?");
        params << t(supplier);
    }
    // Both bounds are inclusive and either may be blank. Only the operator goes into the SQL text;
    // the date is bound as a value.
    for (const auto& [bound, op] : {std::pair{from, ">="}, std::pair{to, "<="}}) {
        if (t(bound).isEmpty()) continue;
        // An invalid date ends the search before any query runs, with *ok false and an empty list.
        if (!DateUtil::isDate(t(bound))) {
            *ok = false;
            return {};
        }
        where << QStringLiteral("结算日期 %1 ?").arg(QLatin1String(op));
        params << DateUtil::toDbDate(t(bound));
    }
    QSqlQuery q = Sql::query(
        QStringLiteral(
            "SELECT 编号, 工地名称, 姓名, 入库未付款金额, 已付款金额, 结算金额, 付款方式, 银行, 银行帐号, "
            "备注, 结算日期 FROM 供应商结算表%1 ORDER BY 结算日期, 编号")
            .arg(where.isEmpty() ? QString()
                                 : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))),
        params, ok);
    QList<StoredSettlement> out;
    namespace C = Col::SupplierSettlement;
    // After a failed query *ok is false, so the loop does not start and the list stays empty.
    while (*ok && q.next())
        out << StoredSettlement{.no = Sql::text(q.value(C::no)),
                                .site = Sql::text(q.value(C::site)),
                                .supplier = Sql::text(q.value(C::supplier)),
                                .unpaid = Decimal::of(q.value(C::unpaid)),
                                .paid = Decimal::of(q.value(C::paid)),
                                .amount = Decimal::of(q.value(C::amount)),
                                .method = Sql::text(q.value(C::method)),
                                .bank = Sql::text(q.value(C::bank)),
                                .account = Sql::text(q.value(C::account)),
                                .note = Sql::text(q.value(C::note)),
                                .date = Sql::text(q.value(C::date))};
    return out;
}

// Reads the sheet from the stored settlement, not from the print copy that settle() made.
std::optional<PrintTable> writeSheet(const QString& no, QString* error) {
    if (!CreateFindTableAs(QStringLiteral("SELECT * FROM 供应商结算表 WHERE 编号 = ?"), {t(no)}, FindTable(),
                           error))
        return std::nullopt;
    return StoreRows::printTable(settlementFields());
}

// The order is relied on by settle(), which lines up its values with these columns by position.
const QList<DocField>& settlementFields() {
    namespace C = Col::SupplierSettlement;
    using F = DocField;
    static const QList<DocField> fields{
        F::text(C::no),      F::text(C::site),    F::text(C::kind),    F::text(C::supplier),
        F::money(C::unpaid), F::money(C::paid),   F::money(C::amount), F::text(C::method),
        F::text(C::bank),    F::text(C::account), F::text(C::note),    {C::date, FieldType::Date, {}}};
    return fields;
}

} // namespace SupplierDue
