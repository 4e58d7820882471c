/*
 * Ties the transport trips to the shared register code and answers the questions asked about them.
 * makeSpec gathers the columns, the row check and the two ledger functions into one RegisterSpec,
 * so RegisterStore can save a trip from that description alone, and fillReport hands the same
 * column list to the print copy. The remaining functions query trips and suppliers, with the
 * caller's text bound as parameters.
 */
#include "core/transport/TripStore.h"

#include "core/common/DateUtil.h"
#include "core/db/Columns.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/dialogs/SearchCondition.h"
#include "core/dialogs/SearchStore.h"
#include "core/documents/RegisterStore.h"
#include "core/documents/StoreRows.h"

namespace TripStore {

namespace C = Col::Trip;

namespace {

const QString kTable = C::table;

// A column missing from the row reads as empty text, so checkRow refuses it just like a blank
// field.
QString text(const QVariantMap& row, const QString& column) {
    return row.value(column).toString().trimmed();
}

// What 确定 asks of a trip, asked again by the store: every field but the remark and the
// amount, and a date that is one.
QString checkRow(const QVariantMap& row) {
    for (const char* c : {"日期", "姓名", "始发地", "目的地", "运力工具", "工地名称"})
        if (text(row, QString::fromUtf8(c)).isEmpty()) return QStringLiteral("填写项不能为空，请检查！");
    // Tested after the empty fields, so a blank date gets the fill-in message and not the format
    // one.
    if (!DateUtil::isDate(text(row, C::date)))
        return QStringLiteral("日期格式输入不正确，正确格式\n应为( ####-##-##)。");
    return {};
}

RegisterSpec makeSpec() {
    RegisterSpec s;
    s.table = kTable;
    s.wholeNumbers = true;
    const auto field = [](const QString& column, FieldType type = FieldType::Text, const char* label = "") {
        return DocField{column, type, QString::fromUtf8(label)};
    };
    s.columns = {field(C::no),
                 field(C::date, FieldType::Date, "发生日期"),
                 field(C::carrier, FieldType::Text, "运输人"),
                 field(C::origin),
                 field(C::destination),
                 field(C::quantity, FieldType::Number),
                 field(C::vehicle),
                 field(C::remark),
                 field(C::site),
                 field(C::price, FieldType::Number),
                 DocField::money(C::amount),
                 field(C::paidFlag)};
    s.yesNo = {C::paidFlag, kPaid, kUnpaid, QStringLiteral("付款标志只能是已付或未付！")};
    // Only a paid trip has a ledger row: ledgerNo names it and ledgerEntry fills it from the
    // trip's values.
    s.ledgerWhenYes = true;
    s.ledgerNo = ledgerNo;
    s.ledgerRow = ledgerEntry;
    s.check = checkRow;
    return s;
}

} // namespace

// Built on the first call and not at program start, so it does not depend on the order in which
// files initialise their constants; callers may keep the reference.
const RegisterSpec& registerSpec() {
    static const RegisterSpec s = makeSpec();
    return s;
}

// Trimmed so that " 12 " and "12" both give "YSh:12" and lead to the same ledger row.
QString ledgerNo(const QString& no) {
    return QStringLiteral("YSh:") + no.trimmed();
}

MoneyLedger::Entry ledgerEntry(const QVariantMap& row) {
    MoneyLedger::Entry e;
    e.date = text(row, C::date);
    e.summary = QStringLiteral("运输商：") + text(row, C::carrier) + QStringLiteral("运输付款(现金)");
    e.credit = Num::Decimal::of(row.value(C::amount));
    e.method = QStringLiteral("现金");
    e.no = ledgerNo(text(row, C::no));
    e.account = QStringLiteral("无");
    e.site = text(row, C::site);
    return e;
}

// The fifth category flag of a supplier is 运输.
QStringList carriers() {
    return SearchStore::suppliersFlagged(5);
}

// Same join and order as vehiclePrices, so the two lists pair up by position; a DISTINCT in either
// would break that.
QStringList vehicleKinds(const QString& carrier) {
    return SearchStore::list(QStringLiteral("SELECT v.运输工具 FROM 运输工具表 v JOIN 原材料供应商 s ON "
                                            "v.供应商编号 = s.编号 WHERE s.供应商名称 = ? ORDER BY v.编号"),
                             {carrier});
}

QStringList vehiclePrices(const QString& carrier) {
    QStringList prices;
    for (const QString& p :
         SearchStore::list(QStringLiteral("SELECT v.运力平均单价 FROM 运输工具表 v JOIN 原材料供应商 s ON "
                                          "v.供应商编号 = s.编号 WHERE s.供应商名称 = ? ORDER BY v.编号"),
                           {carrier.trimmed()}))
        prices << Num::text15(Num::val(p));
    return prices;
}

std::optional<Num::Decimal> siteCost(const QString& site, const QString& from, const QString& to,
                                     QString* error) {
    SearchCondition c;
    c.equal(QStringLiteral("工地名称"), site.trimmed());
    if (!from.isEmpty()) c.dateFrom(QStringLiteral("日期"), from);
    if (!to.isEmpty()) c.dateTo(QStringLiteral("日期"), to);
    bool ok = false;
    QSqlQuery q =
        Sql::query(QStringLiteral("SELECT 金额 FROM 运力明细表") + c.where(), c.params(), &ok, error);
    // A failed query gives nullopt, while a site without trips gives the untouched sum, so callers
    // can tell the two apart.
    if (!ok) return std::nullopt;
    // summed as decimals, so that many trips leave no binary residue, each to the cent as it shows
    Num::Decimal sum;
    // Two trips of 10.004 count as 10.00 each and give 20.00, where rounding only the total would
    // give 20.01.
    while (q.next())
        sum += Num::Decimal::of(q.value(Col::Trip::amount)).rounded(Num::Decimal::kMoney);
    return sum;
}

std::optional<PrintTable> fillReport(const QString& site, const QString& carrier, const QString& from,
                                     const QString& to, QString* error) {
    SearchCondition c;
    if (!site.trimmed().isEmpty()) c.equal(QStringLiteral("工地名称"), site.trimmed());
    if (!carrier.trimmed().isEmpty()) c.equal(QStringLiteral("姓名"), carrier.trimmed());
    if (!from.isEmpty()) c.dateFrom(QStringLiteral("日期"), from);
    if (!to.isEmpty()) c.dateTo(QStringLiteral("日期"), to);
    // Date and number follow the carrier in the order, so one carrier's trips run by day and keep
    // a fixed sequence within it.
    return StoreRows::selectPrintCopy(QStringLiteral("SELECT * FROM 运力明细表") + c.where() +
                                          QStringLiteral(" ORDER BY 工地名称, 姓名, 日期, 编号"),
                                      c.params(), registerSpec().columns, error);
}

} // namespace TripStore
