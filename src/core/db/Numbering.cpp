/*
 * Makes document and register numbers by finding the highest 编号 already saved in a table and
 * adding to the three digits of its serial. NewDocNo takes table, prefix and style from a fixed
 * map; dated numbers then go through datedNo and plain ones through GetNewBh, and both check the
 * table against the schema before highestNo puts its name into a statement. serialDigits decides
 * whether the new serial still fits. A failed step comes back as nullopt, its message left in
 * *why. NextNo instead counts on from a number it is given and reads no table.
 */
#include "core/db/Numbering.h"

#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"
#include "core/db/QueryHelpers.h"
#include "core/db/SchemaDef.h"
#include "core/db/Sql.h"

#include <QSqlQuery>
#include <map>

namespace {

const QString kNo = QStringLiteral("编号");

// A null why means the caller wants no message. Handing back nullopt from here lets a failed check
// set the message and leave in a single return.
std::optional<QString> noNumber(QString* why, const QString& message) {
    if (why) *why = message;
    return std::nullopt;
}

std::optional<QString> dailyLimit(QString* why) {
    return noNumber(why, QStringLiteral("今天的单据编号已经用完（每天最多999个），不能再新建单据！"));
}

std::optional<QString> badArguments(QString* why, const QString& table, const QString& prefix) {
    return noNumber(why, QStringLiteral("无法生成单据编号：未知的表或编号前缀（%1，%2）").arg(table, prefix));
}

// The table is named in the statement, so it must be one of the schema's tables with a 编号.
bool numberedTable(const QString& table) {
    const TableDef* t = Schema::table(table);
    return t && t->column(kNo);
}

QString quotedTable(const QString& table) {
    // The name goes between the quotes as it stands, so highestNo may only be given a table that
    // numberedTable has accepted.
    return QLatin1Char('"') + table + QLatin1Char('"');
}

// The highest 编号 of the table that starts with `start` (all of them when empty);
// an empty text when there is none; nullopt on a database error.
std::optional<QString> highestNo(const QString& table, const QString& start, QString* why) {
    QString sql = QStringLiteral("SELECT 编号 FROM %1").arg(quotedTable(table));
    QVariantList params;
    if (!start.isEmpty()) {
        // ESCAPE makes the backslash the escape character of the pattern, so a wildcard escaped
        // with it in the bound value matches only itself.
        sql += QStringLiteral(" WHERE 编号 LIKE ? ESCAPE '\\'");
        params << Sql::likeStartsWith(start);
    }
    // Sorting as text finds the highest serial because serials are padded to three digits:
    // LR250307012 comes before LR250307009. SQLite puts NULLs last in a descending sort.
    sql += QStringLiteral(" ORDER BY 编号 DESC LIMIT 1");
    bool ok = false;
    QString err;
    QSqlQuery q = Sql::query(sql, params, &ok, &err);
    if (!ok) return noNumber(why, QStringLiteral("无法生成单据编号：") + err);
    // No row is not an error: the empty text lets datedNo begin at 1, whereas nullopt makes it
    // give up.
    return q.next() ? RowReader(q).text(kNo) : QString();
}

// A serial of three digits, or empty when it does not fit (past 999, negative).
QString serialDigits(double serial) {
    // Padding turns 7 into "007", while 1000 takes four characters, so the length alone tells
    // whether the serial fits.
    const QString s = Num::format(serial, QStringLiteral("000"));
    return s.size() == 3 ? s : QString();
}

// Shared by the dated kinds; length is where the date begins in the number. With prefix LR on 7
// March 2025 and LR250307012 as the highest, characters 2 to 7 are the date, "012" from position 8
// gives 13, and the result is LR250307013. With no number of that day yet the serial is 1.
std::optional<QString> datedNo(const QString& table, const QString& prefix, int length, QString* why) {
    if (prefix.size() != length || !numberedTable(table)) return badArguments(why, table, prefix);
    const QString day = DateUtil::yymmdd(Clock::today());
    const auto highest = highestNo(table, prefix + day, why);
    if (!highest) return std::nullopt;
    double serial = 1;
    if (!highest->isEmpty() && highest->mid(length, 6) == day)
        serial = Num::val(highest->mid(length + 6, 3)) + 1;
    const QString s = serialDigits(serial);
    if (s.isEmpty()) return dailyLimit(why);
    return prefix + day + s;
}

// Built on the first call and kept until the program ends, so references into it stay valid. LT
// stands twice, but for two different tables, so the two serials do not meet.
const std::map<DocKind, DocKindInfo>& kinds() {
    static const std::map<DocKind, DocKindInfo> k = {
        {DocKind::BulkReceipt, {QStringLiteral("DR"), QStringLiteral("材料入库表"), true}},
        {DocKind::BulkIssue, {QStringLiteral("DC"), QStringLiteral("材料出库表"), true}},
        {DocKind::BulkReturn, {QStringLiteral("DT"), QStringLiteral("材料退库表"), true}},
        {DocKind::SundryReceipt, {QStringLiteral("LR"), QStringLiteral("零星材料入库表"), true}},
        {DocKind::SundryIssue, {QStringLiteral("LC"), QStringLiteral("零星材料出库表"), true}},
        {DocKind::SundryReturn, {QStringLiteral("LT"), QStringLiteral("零星材料退库表"), true}},
        {DocKind::ToolReturn, {QStringLiteral("LT"), QStringLiteral("借用表"), true}},
        {DocKind::ToolLending, {QStringLiteral("JY"), QStringLiteral("借用表"), true}},
        {DocKind::MaterialRental, {QStringLiteral("ZL"), QStringLiteral("租赁明细表"), true}},
        {DocKind::PurchasePlan, {QStringLiteral("JH"), QStringLiteral("采购计划表"), true}},
        {DocKind::LossWriteOff, {QStringLiteral("BS"), QStringLiteral("材料报损表"), true}},
        {DocKind::Stocktake, {QStringLiteral("PD"), QStringLiteral("盘点表"), true}},
        {DocKind::Depreciation, {QStringLiteral("ZJ"), QStringLiteral("固定资产折旧表"), true}},
        {DocKind::Loan, {QStringLiteral("JK"), QStringLiteral("借款表"), true}},
        {DocKind::Repayment, {QStringLiteral("HK"), QStringLiteral("还款表"), true}},
        {DocKind::BankMovement, {QStringLiteral("CK"), QStringLiteral("银行存款表"), true}},
        {DocKind::BulkDirectDelivery, {QStringLiteral("DZJ"), QStringLiteral("大材直进直出表"), true}},
        {DocKind::SundryDirectDelivery, {QStringLiteral("LZJ"), QStringLiteral("零星材料直进直出表"), true}},
        {DocKind::SupplierSettlement, {QStringLiteral("GJS"), QStringLiteral("供应商结算表"), true}},
        {DocKind::WageSettlement, {QStringLiteral("GzJ"), QStringLiteral("员工工资结算表"), true}},
        {DocKind::Fine, {QStringLiteral("FAK"), QStringLiteral("罚款表"), true}},
        {DocKind::MachineRental, {QStringLiteral("SBZL"), QStringLiteral("设备租赁表"), true}},
        {DocKind::ContractParty, {QStringLiteral("FBS"), QStringLiteral("分包商"), false}},
        {DocKind::Contract, {QStringLiteral("HT"), QStringLiteral("合同表"), false}},
        {DocKind::ClaimItem, {QStringLiteral("XM"), QStringLiteral("项目表"), false}},
        {DocKind::FixedAsset, {QStringLiteral("ZC"), QStringLiteral("固定资产管理表"), false}},
        {DocKind::Staff, {QStringLiteral("YG"), QStringLiteral("员工表"), false}},
        {DocKind::BankAccount, {QStringLiteral("ZH"), QStringLiteral("银行帐户"), false}},
    };
    return k;
}

} // namespace

// A kind without an entry in the map makes at() throw std::out_of_range, so a new DocKind needs
// its row in kinds().
const DocKindInfo& docKindInfo(DocKind kind) {
    return kinds().at(kind);
}

std::optional<QString> NewDocNo(DocKind kind, QString* why) {
    const DocKindInfo& k = docKindInfo(kind);
    if (!k.dated) return GetNewBh(k.table, k.prefix, why);
    // The length comes from the prefix itself, so datedNo's length check cannot fail here; it
    // guards the calls that fix the length, such as GetNewNo.
    return datedNo(k.table, k.prefix, int(k.prefix.size()), why);
}

std::optional<QString> GetNewNo(const QString& table, const QString& prefix, QString* why) {
    return datedNo(table, prefix, 2, why);
}

std::optional<QString> GetNewNo3(const QString& table, const QString& prefix, QString* why) {
    return datedNo(table, prefix, 3, why);
}

std::optional<QString> GetNewNo4(const QString& table, const QString& prefix, QString* why) {
    return datedNo(table, prefix, 4, why);
}

std::optional<QString> GetNewNoPlus(const QString& table, const QString& prefix, int offset, QString* why) {
    if (prefix.size() != 3 || !numberedTable(table)) return badArguments(why, table, prefix);
    const QString day = DateUtil::yymmdd(Clock::today());
    const auto highest = highestNo(table, prefix + day, why);
    if (!highest) return std::nullopt;
    // Unlike datedNo, this needs a number of today to count from and does not start at 001.
    if (highest->isEmpty()) return noNumber(why, QStringLiteral("今天还没有单据编号。"));
    // Three letters and six digits of date put the serial at position 9. If today's highest ends
    // in 004, offset 0 gives that number again and offset 2 gives 006.
    const QString s = serialDigits(Num::val(highest->mid(9, 3)) + offset);
    if (s.isEmpty()) return dailyLimit(why);
    return prefix + day + s;
}

std::optional<QString> GetNewBh(const QString& table, const QString& prefix, QString* why) {
    if (!numberedTable(table)) return badArguments(why, table, prefix);
    // The empty start leaves out the WHERE clause, so the highest 编号 is taken over the whole
    // table, whatever its prefix.
    const auto highest = highestNo(table, QString(), why);
    if (!highest) return std::nullopt;
    if (highest->isEmpty()) return prefix + QStringLiteral("001");
    // from is where the serial begins, just after the prefix; -1 marks a prefix that is not in the
    // lists below. FBS012 is read from 3 and leads to FBS013, HT007 from 2 and leads to HT008.
    int from = -1;
    if (prefix == QStringLiteral("FBS"))
        from = 3;
    else if (QStringList{QStringLiteral("HT"), QStringLiteral("XM"), QStringLiteral("ZC"),
                         QStringLiteral("YG"), QStringLiteral("JK"), QStringLiteral("HK"),
                         QStringLiteral("ZH")}
                 .contains(prefix))
        from = 2;
    if (from < 0) return badArguments(why, table, prefix);
    const QString s = serialDigits(Num::val(highest->mid(from, 3)) + 1);
    if (s.isEmpty()) return noNumber(why, QStringLiteral("编号已经用完（最多999个），不能再新建记录！"));
    return prefix + s;
}

std::optional<QString> NextNo(const QString& lastNo, QString* why) {
    // Two letters and six digits of date make 8 characters, so at least a ninth is needed for a
    // serial to be there.
    if (lastNo.size() < 9)
        return noNumber(why, QStringLiteral("无法生成单据编号：%1 不是单据编号").arg(lastNo));
    // LR250307012 splits into LR250307 and 012 and gives LR250307013. The date is copied, not
    // taken from the clock, so a list entered past midnight keeps one date.
    const QString s = serialDigits(Num::val(lastNo.mid(8)) + 1);
    if (s.isEmpty()) return dailyLimit(why);
    return lastNo.left(8) + s;
}
