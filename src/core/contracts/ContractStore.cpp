#include "core/contracts/ContractStore.h"

#include "core/app/AppPaths.h"
#include "core/common/ChineseAmount.h"
#include "core/common/Numbers.h"
#include "core/common/WordDocument.h"
#include "core/db/Numbering.h"
#include "core/db/QueryHelpers.h"
#include "core/db/SchemaDef.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/documents/MoneyLedgerStore.h"
#include "core/documents/StoreRows.h"
#include "core/masterdata/MasterDataStore.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace ContractStore {

using namespace StoreSteps;
using Num::Decimal;

namespace {

const QString kVariations = QStringLiteral("合同变更表");
const QString kClaims = QStringLiteral("合同索赔表");
const QString kRewards = QStringLiteral("合同奖励表");
const QString kPayments = QStringLiteral("合同付款表");
const QString kSettlements = QStringLiteral("合同结算表");
const QString kCash = QStringLiteral("现金");
const QString kIou = QStringLiteral("欠条");

const QString kMissingRow = QStringLiteral("没有找到要修改或删除的记录");
const QString kNoContract = QStringLiteral("合同编号不存在，请核实！");
const QString kSettled = QStringLiteral("该合同已结算，不能再登记或修改！");
const QString kNotInDb = QStringLiteral("数据库中不存在信息，请核实！");

QString t(const QString& s) {
    return s.trimmed();
}

// Amounts as a currency column keeps them.
double money(Decimal v) {
    return v.rounded(Decimal::kMoney).toDouble();
}

// The sum of the first column's amounts, added as decimals.
Decimal sumOf(const QString& sql, const QVariantList& params) {
    bool ok = false;
    QSqlQuery q = Sql::query(sql, params, &ok);
    Decimal sum;
    while (ok && q.next())
        sum += Decimal::of(q.value(0));
    return sum;
}

StoreOutcome check(const QString& table, const QStringList& cols, const QVariantList& vals) {
    return lengths(table, cols, vals, cols);
}

// The contract that a transaction names must exist and be open.
StoreOutcome openContract(const QString& no) {
    const std::optional<Contract> c = contract(no);
    if (!c) return StoreOutcome::refuse(kNoContract);
    if (!c->open) return StoreOutcome::refuse(kSettled);
    return StoreOutcome::success();
}

// The saved row copied into the user's scratch table, for its voucher.
StoreOutcome copyToScratch(const QString& table, const QString& where, const QVariantList& key) {
    return exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %2 WHERE %3")
                    .arg(QuotedTableName(FindTable()), table, where),
                key);
}

QString rowKey() {
    return QStringLiteral("合同编号 = ? AND 机器编号 = ?");
}

// One row of a transaction table: inserted, updated (every column but the key and those
// `fixed`) or deleted, with `extra` run inside the same transaction.
struct RowWrite {
    QString table;
    QStringList cols; // 合同编号 and 机器编号 first
    QVariantList vals;
    QStringList fixed; // not rewritten by an update
    std::function<StoreOutcome(Op)> extra = {};
};

StoreOutcome writeRow(const RowWrite& w, Op op) {
    const QString contractNo = w.vals.value(0).toString();
    const int serial = w.vals.value(1).toInt();
    if (contractNo.isEmpty()) return StoreOutcome::refuse(QStringLiteral("合同编号不能为空！"));
    if (op != Delete)
        if (StoreOutcome r = check(w.table, w.cols, w.vals); !r) return r;
    CreateFindTable(w.table);
    return inTransaction([&](Transaction& tx) {
        if (StoreOutcome r = openContract(contractNo); !r) return r;
        if (op == Insert) {
            QString err;
            if (RecordExists(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(w.table, rowKey()),
                             {contractNo, serial}))
                return StoreOutcome::refuse(QStringLiteral("该流水号已经存在，请检查！"));
            if (!StoreRows::insert(w.table, w.cols, w.vals, &err)) return StoreOutcome::fail(err);
        } else if (op == Update) {
            QStringList sets;
            QVariantList vals;
            for (int i = 2; i < w.cols.size(); ++i) {
                if (w.fixed.contains(w.cols[i])) continue;
                sets << w.cols[i] + QStringLiteral(" = ?");
                vals << w.vals[i];
            }
            vals << contractNo << serial;
            if (StoreOutcome r =
                    exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(w.table, sets.join(", "), rowKey()),
                         vals);
                !r)
                return r;
            if (Sql::changes() == 0) return StoreOutcome::fail(kMissingRow);
        } else {
            if (StoreOutcome r = exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(w.table, rowKey()),
                                      {contractNo, serial});
                !r)
                return r;
            if (Sql::changes() == 0) return StoreOutcome::fail(kMissingRow);
        }
        if (w.extra)
            if (StoreOutcome r = w.extra(op); !r) return r;
        if (op != Delete)
            if (StoreOutcome r = copyToScratch(w.table, rowKey(), {contractNo, serial}); !r) return r;
        return commit(tx);
    });
}

// A register row by its 编号: insert (refused when the number is taken), update or delete.
StoreOutcome writeRegister(const QString& table, const QStringList& cols, const QVariantList& vals,
                           const QStringList& labels, Op op, const QString& taken) {
    const QString no = vals.value(0).toString();
    if (no.isEmpty()) return StoreOutcome::refuse(QStringLiteral("编号不能为空！"));
    if (op != Delete)
        if (StoreOutcome r = lengths(table, cols, vals, labels); !r) return r;
    return inTransaction([&](Transaction& tx) {
        if (op == Insert) {
            if (RecordExists(QStringLiteral("SELECT 1 FROM %1 WHERE 编号 = ?").arg(table), {no}))
                return StoreOutcome::refuse(taken);
            QString err;
            if (!StoreRows::insert(table, cols, vals, &err)) return StoreOutcome::fail(err);
            return commit(tx);
        }
        if (op == Update) {
            QStringList sets;
            QVariantList v;
            for (int i = 1; i < cols.size(); ++i) {
                sets << cols[i] + QStringLiteral(" = ?");
                v << vals[i];
            }
            v << no;
            if (StoreOutcome r =
                    exec(QStringLiteral("UPDATE %1 SET %2 WHERE 编号 = ?").arg(table, sets.join(", ")), v);
                !r)
                return r;
        } else if (StoreOutcome r = exec(QStringLiteral("DELETE FROM %1 WHERE 编号 = ?").arg(table), {no});
                   !r) {
            return r;
        }
        return commitIfChanged(tx, kMissingRow);
    });
}

std::optional<QString> partyNo(const QString& name) {
    const QVariant v =
        Sql::scalar(QStringLiteral("SELECT 编号 FROM 分包商 WHERE 分包商名称 = ? ORDER BY 编号"), {t(name)});
    if (!v.isValid() || Sql::text(v).isEmpty()) return std::nullopt;
    return Sql::text(v);
}

QString siteOf(const QString& contractNo) {
    return Sql::text(
        Sql::scalar(QStringLiteral("SELECT 工程名称 FROM 合同表 WHERE 编号 = ?"), {t(contractNo)}));
}

MoneyLedger::Entry paymentEntry(const Payment& p, double amount, const QString& site) {
    MoneyLedger::Entry e;
    e.date = p.date;
    e.summary = QStringLiteral("分包商%1付款(%2)").arg(t(p.name), t(p.method));
    e.credit = Decimal::of(amount);
    e.method = t(p.method);
    e.no = paymentLedgerNo(t(p.contract), p.serial);
    e.account = t(p.account);
    e.site = site;
    return e;
}

StoreOutcome ledger(bool ok, const QString& err) {
    return ok ? StoreOutcome::success() : StoreOutcome::fail(err);
}

} // namespace

// ---- parties ----------------------------------------------------------------------------------

QList<QStringList> partyRows() {
    return RowsAsText(
        QStringLiteral("SELECT 编号, 分包商名称, 电话, 地址, 银行, 帐号, 备注, 法人代表, 法人职务, "
                       "邮政编号 FROM 分包商 ORDER BY 编号"));
}

std::optional<Party> party(const QString& no) {
    const QList<QStringList> r =
        RowsAsText(QStringLiteral("SELECT 编号, 分包商名称, 电话, 地址, 付款限额, 银行, 帐号, 备注, "
                                  "法人代表, 法人职务, 邮政编号 FROM 分包商 WHERE 编号 = ?"),
                   {t(no)});
    if (r.isEmpty()) return std::nullopt;
    const QStringList& c = r.first();
    return Party{c[0], c[1], c[2], c[3], int(Num::val(c[4])), c[5], c[6], c[7], c[8], c[9], c[10]};
}

StoreOutcome saveParty(const Party& p, Op op) {
    QStringList cols{QStringLiteral("编号"),    QStringLiteral("分包商名称"), QStringLiteral("电话"),
                     QStringLiteral("地址"),    QStringLiteral("银行"),       QStringLiteral("帐号"),
                     QStringLiteral("备注"),    QStringLiteral("法人代表"),   QStringLiteral("法人职务"),
                     QStringLiteral("邮政编号")};
    QVariantList vals{t(p.no),      t(p.name), t(p.phone), t(p.address), t(p.bank),
                      t(p.account), t(p.note), t(p.legal), t(p.title),   t(p.post)};
    // A limit that was never loaded is not written over the stored one.
    if (p.limit || op == Insert) {
        cols << QStringLiteral("付款限额");
        vals << p.limit.value_or(0);
    }
    QStringList labels = cols;
    labels[1] = QStringLiteral("合同主体名称");
    return writeRegister(QStringLiteral("分包商"), cols, vals, labels, op,
                         QStringLiteral("该编号已经存在，请检查！"));
}

namespace {
QString contractRecordText(const QVariantMap& r, const char* column) {
    return r.value(QString::fromUtf8(column)).toString();
}
Decimal contractRecordNumber(const QVariantMap& r, const char* column) {
    return Decimal::parse(contractRecordText(r, column));
}
} // namespace

StoreOutcome saveParty(const QVariantMap& record, Op op) {
    auto v = [&record](const char* column) { return contractRecordText(record, column); };
    Party p{v("编号"), v("分包商名称"), v("电话"),     v("地址"),     std::nullopt, v("银行"),
            v("帐号"), v("备注"),       v("法人代表"), v("法人职务"), v("邮政编号")};
    if (!v("付款限额").trimmed().isEmpty() || op == Insert) p.limit = int(Num::val(v("付款限额")));
    return saveParty(p, op);
}

std::optional<QStringList> contractorNames() {
    return ColumnTexts(QStringLiteral("SELECT DISTINCT 承包商名称 FROM 承包商"));
}

std::optional<QStringList> partyNames() {
    return ColumnTexts(QStringLiteral("SELECT 分包商名称 FROM 分包商 ORDER BY 编号"));
}

StoreOutcome removeParty(const QString& no) {
    if (RecordExists(QStringLiteral("SELECT 1 FROM 合同表 WHERE 甲方编号 = ? OR 乙方编号 = ?"),
                     {t(no), t(no)}))
        return StoreOutcome::refuse(QStringLiteral("该合同主体在合同表中还有合同，不能删除！"));
    return writeRegister(QStringLiteral("分包商"), {QStringLiteral("编号")}, {t(no)}, {}, Delete, {});
}

// ---- claim items ------------------------------------------------------------------------------

QList<QStringList> itemRows() {
    return RowsAsText(QStringLiteral("SELECT 编号, 项目名称, 计量单位, 成本单价 FROM 项目表 ORDER BY 编号"));
}

QStringList itemNames() {
    QStringList out;
    for (const QStringList& r : RowsAsText(QStringLiteral("SELECT 项目名称 FROM 项目表 ORDER BY 编号")))
        out << r[0];
    return out;
}

std::optional<ClaimItem> itemByName(const QString& name) {
    const QList<QStringList> r = RowsAsText(
        QStringLiteral(
            "SELECT 编号, 项目名称, 计量单位, 成本单价 FROM 项目表 WHERE 项目名称 = ? ORDER BY 编号 LIMIT 1"),
        {t(name)});
    if (r.isEmpty()) return std::nullopt;
    return ClaimItem{r[0][0], r[0][1], r[0][2], Decimal::parse(r[0][3])};
}

StoreOutcome saveItem(const ClaimItem& item, Op op) {
    const QStringList cols{QStringLiteral("编号"), QStringLiteral("项目名称"), QStringLiteral("计量单位"),
                           QStringLiteral("成本单价")};
    return writeRegister(QStringLiteral("项目表"), cols,
                         {t(item.no), t(item.name), t(item.unit), item.cost.toDouble()},
                         {QStringLiteral("项目编号"), QStringLiteral("索赔项目"), QStringLiteral("计量单位"),
                          QStringLiteral("成本单价")},
                         op, QStringLiteral("该编号已经存在，请检查！"));
}

StoreOutcome saveItem(const QVariantMap& record, Op op) {
    return saveItem({contractRecordText(record, "编号"), contractRecordText(record, "项目名称"),
                     contractRecordText(record, "计量单位"), contractRecordNumber(record, "成本单价")},
                    op);
}

StoreOutcome removeItem(const QString& no) {
    if (RecordExists(QStringLiteral("SELECT 1 FROM 合同索赔表 WHERE 项目编号 = ?"), {t(no)}))
        return StoreOutcome::refuse(QStringLiteral("该索赔项目在合同索赔表中还有索赔，不能删除！"));
    return writeRegister(QStringLiteral("项目表"), {QStringLiteral("编号")}, {t(no)}, {}, Delete, {});
}

// ---- contracts --------------------------------------------------------------------------------

bool isUsableNo(const QString& no) {
    return WordDocument::isSafeName(no) && no == no.trimmed();
}

std::optional<Contract> contract(const QString& no) {
    bool ok = false;
    QSqlQuery q = Sql::query(
        QStringLiteral("SELECT c.编号, c.合同名称, c.工程名称, a.分包商名称, b.分包商名称, c.分包项目, "
                       "c.工程概述, c.施工地址, c.总量, c.单价, c.合同金额, c.开始时间, c.结束时间, "
                       "c.签订日期, c.备注, c.质保金, c.付款限额, c.结算标志 FROM 合同表 c "
                       "LEFT JOIN 分包商 a ON a.编号 = c.甲方编号 "
                       "LEFT JOIN 分包商 b ON b.编号 = c.乙方编号 WHERE c.编号 = ?"),
        {t(no)}, &ok);
    if (!ok || !q.next()) return std::nullopt;
    auto s = [&](int i) { return Sql::text(q.value(i)); };
    auto d = [&](int i) { return Decimal::of(q.value(i)); };
    Contract c{s(0),
               s(1),
               s(2),
               s(3),
               s(4),
               s(5),
               s(6),
               s(7),
               d(8),
               d(9),
               d(10),
               s(11).left(10),
               s(12).left(10),
               s(13).left(10),
               s(14),
               d(15),
               q.value(16).toInt(),
               q.value(17).toInt() != 0};
    return c;
}

QList<QStringList> contractRows(const QString& noPart, const QString& site, const QString& partyB) {
    QStringList where;
    QVariantList params;
    if (!t(noPart).isEmpty()) {
        where << QStringLiteral("编号 LIKE ? ESCAPE '\\'");
        params << Sql::likeContains(t(noPart));
    }
    if (!t(site).isEmpty()) {
        where << QStringLiteral("工程名称 = ?");
        params << t(site);
    }
    if (!t(partyB).isEmpty()) {
        where << QStringLiteral("乙方编号 IN (SELECT 编号 FROM 分包商 WHERE 分包商名称 = ?)");
        params << t(partyB);
    }
    return RowsAsText(QStringLiteral("SELECT 编号, 工程名称 FROM 合同表%1 ORDER BY 编号, 工程名称")
                          .arg(where.isEmpty()
                                   ? QString()
                                   : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))),
                      params);
}

QStringList contractsOfSite(const QString& site) {
    QStringList out;
    for (const QStringList& r :
         RowsAsText(QStringLiteral("SELECT 编号 FROM 合同表 WHERE 工程名称 = ? ORDER BY 编号"), {t(site)}))
        out << r[0];
    return out;
}

std::optional<QStringList> contractNumbers() {
    return ColumnTexts(QStringLiteral("SELECT 编号 FROM 合同表 ORDER BY 编号"));
}

QString partyBName(const QString& contractNo) {
    return Sql::text(
        Sql::scalar(QStringLiteral("SELECT b.分包商名称 FROM 合同表 c JOIN 分包商 b ON b.编号 = c.乙方编号 "
                                   "WHERE c.编号 = ?"),
                    {t(contractNo)}));
}

StoreOutcome saveContract(const Contract& c, Op op) {
    const QString no = c.no;
    if (op == Delete) return removeContract(no);
    if (t(no).isEmpty()) return StoreOutcome::refuse(QStringLiteral("合同编号不能为空！"));
    if (!isUsableNo(no))
        return StoreOutcome::refuse(QStringLiteral("合同编号不能含有空格、路径符号或“..”，请重新填写！"));
    const std::optional<QString> b = partyNo(c.partyB);
    const std::optional<QString> a = b ? partyNo(c.partyA) : std::nullopt;
    if (!a || !b) return StoreOutcome::refuse(kNotInDb);
    QStringList cols{QStringLiteral("编号"),     QStringLiteral("合同名称"), QStringLiteral("工程名称"),
                     QStringLiteral("甲方编号"), QStringLiteral("乙方编号"), QStringLiteral("分包项目"),
                     QStringLiteral("工程概述"), QStringLiteral("施工地址"), QStringLiteral("总量"),
                     QStringLiteral("单价"),     QStringLiteral("合同金额"), QStringLiteral("开始时间"),
                     QStringLiteral("结束时间"), QStringLiteral("签订日期"), QStringLiteral("备注"),
                     QStringLiteral("质保金"),   QStringLiteral("付款限额")};
    QVariantList vals{no,
                      t(c.name),
                      t(c.site),
                      *a,
                      *b,
                      t(c.trade),
                      t(c.scope),
                      t(c.address),
                      c.quantity.toDouble(),
                      c.price.toDouble(),
                      money(c.amount),
                      c.start,
                      c.end,
                      c.signedOn,
                      t(c.note),
                      money(c.retention),
                      c.limit};
    if (op == Insert) {
        cols << QStringLiteral("结算标志");
        vals << 1;
    }
    return writeRegister(QStringLiteral("合同表"), cols, vals, cols, op,
                         QStringLiteral("该合同编号已经存在，请检查！"));
}

StoreOutcome saveContract(const QVariantMap& record, Op op) {
    auto v = [&record](const char* column) { return contractRecordText(record, column); };
    auto n = [&record](const char* column) { return contractRecordNumber(record, column); };
    Contract c;
    c.no = v("编号").trimmed();
    c.name = v("合同名称");
    c.site = v("工程名称");
    c.partyA = v("甲方编号");
    c.partyB = v("乙方编号");
    c.trade = v("分包项目");
    c.scope = v("工程概述");
    c.address = v("施工地址");
    c.quantity = n("总量");
    c.price = n("单价");
    c.amount = n("合同金额");
    c.start = v("开始时间");
    c.end = v("结束时间");
    c.signedOn = v("签订日期");
    c.note = v("备注");
    c.retention = n("质保金");
    c.limit = int(Num::val(v("付款限额")));
    return saveContract(c, op);
}

QVariantMap recordOf(const Contract& c) {
    return {{QStringLiteral("编号"), c.no},
            {QStringLiteral("合同名称"), c.name},
            {QStringLiteral("工程名称"), c.site},
            {QStringLiteral("甲方编号"), c.partyA},
            {QStringLiteral("乙方编号"), c.partyB},
            {QStringLiteral("分包项目"), c.trade},
            {QStringLiteral("工程概述"), c.scope},
            {QStringLiteral("施工地址"), c.address},
            {QStringLiteral("总量"), c.quantity.text()},
            {QStringLiteral("单价"), c.price.text()},
            {QStringLiteral("合同金额"), c.amount.text()},
            {QStringLiteral("开始时间"), c.start},
            {QStringLiteral("结束时间"), c.end},
            {QStringLiteral("签订日期"), c.signedOn},
            {QStringLiteral("备注"), c.note},
            {QStringLiteral("质保金"), c.retention.text()},
            {QStringLiteral("付款限额"), QString::number(c.limit)}};
}

std::optional<SiteFacts> siteFacts(const QString& site) {
    const QList<QStringList> r = RowsAsText(
        QStringLiteral(
            "SELECT 结构, 项目地址, 建筑面积, 开始日期, 竣工日期 FROM 工地名称 WHERE 工地名称 = ?"),
        {t(site)});
    if (r.isEmpty()) return std::nullopt;
    const QStringList& c = r.first();
    return SiteFacts{c[0], c[1], c[2], c[3].left(10), c[4].left(10)};
}

StoreOutcome removeContract(const QString& no) {
    for (const QString& table : {kVariations, kClaims, kRewards, kPayments, kSettlements})
        if (RecordExists(QStringLiteral("SELECT 1 FROM %1 WHERE 合同编号 = ?").arg(table), {t(no)}))
            return StoreOutcome::refuse(QStringLiteral("该合同在%1中还有记录，不能删除！").arg(table));
    return writeRegister(QStringLiteral("合同表"), {QStringLiteral("编号")}, {t(no)}, {}, Delete, {});
}

// ---- variations, claims, rewards, payments ---------------------------------------------------

int nextSerial(const QString& table, const QString& contractNo) {
    if (!QStringList{kVariations, kClaims, kRewards, kPayments}.contains(table)) return 1;
    return GetMaxNo(QStringLiteral("SELECT max(机器编号) FROM %1 WHERE 合同编号 = ?").arg(table),
                    {t(contractNo)}) +
           1;
}

StoreOutcome saveVariation(const Variation& v, Op op) {
    return writeRow({kVariations,
                     {QStringLiteral("合同编号"), QStringLiteral("机器编号"), QStringLiteral("变更内容"),
                      QStringLiteral("变更性质"), QStringLiteral("数量"), QStringLiteral("单位"),
                      QStringLiteral("单价"), QStringLiteral("金额"), QStringLiteral("登记日期"),
                      QStringLiteral("项目经理"), QStringLiteral("备注"), QStringLiteral("工地名称")},
                     {t(v.contract), v.serial, t(v.content), t(v.kind), v.quantity.toDouble(), t(v.unit),
                      v.price.toDouble(), money(v.amount), v.date, t(v.manager), t(v.note), t(v.site)},
                     {QStringLiteral("工地名称")}},
                    op);
}

StoreOutcome saveClaim(const Claim& c, Op op) {
    QString itemNo;
    if (op != Delete) {
        const std::optional<ClaimItem> item = itemByName(c.item);
        if (!item) return StoreOutcome::refuse(kNotInDb);
        itemNo = item->no;
    }
    return writeRow({kClaims,
                     {QStringLiteral("合同编号"), QStringLiteral("机器编号"), QStringLiteral("项目编号"),
                      QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("登记日期"),
                      QStringLiteral("项目经理"), QStringLiteral("备注"), QStringLiteral("工地名称")},
                     {t(c.contract), c.serial, itemNo, c.quantity.toDouble(), money(c.amount), c.date,
                      t(c.manager), t(c.note), t(c.site)},
                     {QStringLiteral("工地名称")}},
                    op);
}

StoreOutcome saveReward(const Reward& r, Op op) {
    return writeRow(
        {kRewards,
         {QStringLiteral("合同编号"), QStringLiteral("机器编号"), QStringLiteral("奖励原因"),
          QStringLiteral("金额"), QStringLiteral("登记日期"), QStringLiteral("项目经理"),
          QStringLiteral("备注"), QStringLiteral("工地名称")},
         {t(r.contract), r.serial, t(r.reason), money(r.amount), r.date, t(r.manager), t(r.note), t(r.site)},
         {QStringLiteral("工地名称")}},
        op);
}

QString paymentLedgerNo(const QString& contractNo, int serial) {
    return QStringLiteral("GbsFk:%1:%2").arg(contractNo).arg(serial);
}

QString excessMessage(Decimal bound) {
    return QStringLiteral("您填写的金额已经大于可付款金额，可付款金额为：%1元").arg(bound.text());
}

StoreOutcome savePayment(const Payment& p, Op op) {
    if (op == Delete) return removeRow(kPayments, p.contract, p.serial);
    if (const QString m = MoneyLedger::missingBank(p.method, p.bank, p.account); !m.isEmpty())
        return StoreOutcome::refuse(m);
    const double amount = money(p.amount);
    const QString site = siteOf(p.contract);
    const QString words = AmountInWords(p.amount.rounded(Decimal::kMoney));
    const MoneyLedger::Entry entry = paymentEntry(p, amount, site);
    if (const QString m = MoneyLedger::tooLong(entry); !m.isEmpty()) return StoreOutcome::refuse(m);
    return writeRow({kPayments,
                     {QStringLiteral("合同编号"), QStringLiteral("机器编号"), QStringLiteral("姓名"),
                      QStringLiteral("付款方式"), QStringLiteral("金额"), QStringLiteral("大写"),
                      QStringLiteral("银行"), QStringLiteral("银行帐号"), QStringLiteral("票据编号"),
                      QStringLiteral("发生日期"), QStringLiteral("备注"), QStringLiteral("工地名称")},
                     {t(p.contract), p.serial, t(p.name), t(p.method), amount, words, t(p.bank), t(p.account),
                      t(p.bill), p.date, t(p.note), site},
                     {QStringLiteral("姓名"), QStringLiteral("工地名称")},
                     [&](Op o) {
                         // The bound is read after the row is written: it holds every other payment.
                         const Decimal bound = payable(t(p.contract), p.serial);
                         if (Decimal::of(amount) > bound) return StoreOutcome::refuse(excessMessage(bound));
                         QString err;
                         if (o == Update) {
                             const int had = MoneyLedger::countFor(entry.no, &err);
                             if (had < 0) return StoreOutcome::fail(err);
                             if (had == 0) return StoreOutcome::success();
                             if (!MoneyLedger::removeFor(entry.no, &err)) return StoreOutcome::fail(err);
                         }
                         return ledger(MoneyLedger::append(entry, &err), err);
                     }},
                    op);
}

StoreOutcome removeRow(const QString& table, const QString& contractNo, int serial) {
    if (!QStringList{kVariations, kClaims, kRewards, kPayments}.contains(table))
        return StoreOutcome::fail(QStringLiteral("未知的表：") + table);
    RowWrite w{table, {QStringLiteral("合同编号"), QStringLiteral("机器编号")}, {t(contractNo), serial}, {}};
    if (table == kPayments)
        w.extra = [&](Op) {
            QString err;
            return ledger(MoneyLedger::removeFor(paymentLedgerNo(t(contractNo), serial), &err), err);
        };
    return writeRow(w, Delete);
}

Decimal payable(const QString& contractNo, int exceptSerial) {
    const QString no = t(contractNo);
    const std::optional<Contract> c = contract(no);
    if (!c || !c->open || RecordExists(QStringLiteral("SELECT 1 FROM 合同结算表 WHERE 合同编号 = ?"), {no}))
        return {};
    const Figures f = figures(no);
    const Decimal paid =
        sumOf(QStringLiteral("SELECT 金额 FROM 合同付款表 WHERE 合同编号 = ? AND 机器编号 <> ?"),
              {no, exceptSerial});
    const Decimal share = c->amount.times(Decimal::fromUnits(qint64(c->limit) * 10000));
    const Decimal left = share - c->retention - paid - f.decreases - f.claims + f.increases + f.rewards;
    return left.rounded(Decimal::kPrice);
}

QList<QStringList> variationRows(const QString& contractNo) {
    return RowsAsText(
        QStringLiteral(
            "SELECT 合同编号, 机器编号, 变更性质, 变更内容, 数量, 单位, 单价, 金额, 项目经理, 登记日期, "
            "备注, 工地名称 FROM 合同变更表 WHERE 合同编号 = ? ORDER BY 机器编号"),
        {t(contractNo)});
}

QList<QStringList> claimRows(const QString& contractNo) {
    return RowsAsText(
        QStringLiteral("SELECT s.合同编号, s.机器编号, x.项目名称, x.计量单位, x.成本单价, s.数量, s.金额, "
                       "s.项目经理, s.登记日期, s.备注, s.工地名称 FROM 合同索赔表 s JOIN 项目表 x "
                       "ON x.编号 = s.项目编号 WHERE s.合同编号 = ? ORDER BY s.机器编号"),
        {t(contractNo)});
}

QList<QStringList> rewardRows(const QString& contractNo) {
    return RowsAsText(
        QStringLiteral("SELECT 合同编号, 机器编号, 金额, 奖励原因, 项目经理, 登记日期, 备注, 工地名称 "
                       "FROM 合同奖励表 WHERE 合同编号 = ? ORDER BY 机器编号"),
        {t(contractNo)});
}

QList<QStringList> paymentRows(const QString& contractNo) {
    return RowsAsText(
        QStringLiteral("SELECT 合同编号, 机器编号, 姓名, 付款方式, 金额, 大写, 银行, 银行帐号, 票据编号, "
                       "发生日期, 备注, 工地名称 FROM 合同付款表 WHERE 合同编号 = ? ORDER BY 机器编号"),
        {t(contractNo)});
}

// ---- settlement -------------------------------------------------------------------------------

Figures figures(const QString& contractNo) {
    const QString no = t(contractNo);
    Figures f;
    const QList<QStringList> c =
        RowsAsText(QStringLiteral("SELECT 合同金额, 质保金 FROM 合同表 WHERE 编号 = ?"), {no});
    const Decimal amount = c.isEmpty() ? Decimal() : Decimal::parse(c[0][0]);
    const Decimal retention = c.isEmpty() ? Decimal() : Decimal::parse(c[0][1]);
    const QString kinds = QStringLiteral("SELECT 金额 FROM 合同变更表 WHERE 合同编号 = ? AND 变更性质 = ?");
    const Decimal inc = sumOf(kinds, {no, QStringLiteral("增加")});
    const Decimal dec = sumOf(kinds, {no, QStringLiteral("减少")});
    const Decimal claims = sumOf(QStringLiteral("SELECT 金额 FROM 合同索赔表 WHERE 合同编号 = ?"), {no});
    const Decimal rewards = sumOf(QStringLiteral("SELECT 金额 FROM 合同奖励表 WHERE 合同编号 = ?"), {no});
    const Decimal paid = sumOf(QStringLiteral("SELECT 金额 FROM 合同付款表 WHERE 合同编号 = ?"), {no});
    f.amount = amount;
    f.retention = retention;
    f.increases = inc;
    f.decreases = dec;
    f.claims = claims;
    f.rewards = rewards;
    f.payments = paid;
    f.settled = amount - retention + inc - dec - claims + rewards - paid;
    return f;
}

QVariantMap recordOf(const Figures& f) {
    return {{QStringLiteral("合同金额"), f.amount.text()},
            {QStringLiteral("质保金"), f.retention.text()},
            {QStringLiteral("合同变更增项金额"), f.increases.text()},
            {QStringLiteral("合同变更减项金额"), f.decreases.text()},
            {QStringLiteral("合同索赔金额"), f.claims.text()},
            {QStringLiteral("合同奖励金额"), f.rewards.text()},
            {QStringLiteral("合同付款金额"), f.payments.text()},
            {QStringLiteral("合同结算金额"), f.settled.text()}};
}

QVariantMap recordOf(const Settlement& s) {
    QVariantMap r = recordOf(s.figures);
    r.insert({{QStringLiteral("合同编号"), s.contract},
              {QStringLiteral("姓名"), s.name},
              {QStringLiteral("备注"), s.note},
              {QStringLiteral("结算日期"), s.date},
              {QStringLiteral("结算状态"), s.state},
              {QStringLiteral("工地名称"), s.site},
              {QStringLiteral("银行"), s.bank},
              {QStringLiteral("银行帐号"), s.account}});
    return r;
}

StoreOutcome saveSettlement(const QVariantMap& record, Op op) {
    auto v = [&record](const char* column) { return contractRecordText(record, column); };
    Settlement s;
    s.contract = v("合同编号");
    s.name = v("姓名");
    s.note = v("备注");
    s.date = v("结算日期");
    s.state = v("结算状态");
    s.site = v("工地名称");
    s.bank = v("银行");
    s.account = v("银行帐号");
    return saveSettlement(s, op);
}

std::optional<Settlement> settlement(const QString& contractNo) {
    bool ok = false;
    QSqlQuery q = Sql::query(
        QStringLiteral("SELECT 合同编号, 姓名, 合同金额, 质保金, 合同变更增项金额, 合同变更减项金额, "
                       "合同索赔金额, 合同奖励金额, 合同付款金额, 合同结算金额, 备注, 结算日期, "
                       "结算状态, 工地名称, 大写 FROM 合同结算表 WHERE 合同编号 = ?"),
        {t(contractNo)}, &ok);
    if (!ok || !q.next()) return std::nullopt;
    auto d = [&](int i) { return Decimal::of(q.value(i)); };
    auto s = [&](int i) { return Sql::text(q.value(i)); };
    Settlement out{s(0),  s(1),           {d(2), d(3), d(4), d(5), d(6), d(7), d(8), d(9)},
                   s(10), s(11).left(10), s(12),
                   s(13), s(14),          {},
                   {}};
    // The account a settlement not paid in cash went through is in its ledger row.
    if (out.state.trimmed() != kIou && out.state.trimmed() != kCash) {
        QSqlQuery a =
            Sql::query(QStringLiteral("SELECT l.银行帐号, b.开户行 FROM 资金流水表 l LEFT JOIN 银行帐户 b "
                                      "ON b.帐户 = l.银行帐号 WHERE l.单据编号 = ? LIMIT 1"),
                       {out.contract});
        if (a.next()) {
            out.account = Sql::text(a.value(0));
            out.bank = Sql::text(a.value(1));
        }
    }
    return out;
}

StoreOutcome saveSettlement(const Settlement& s, Op op) {
    const QString no = t(s.contract);
    if (no.isEmpty()) return StoreOutcome::refuse(QStringLiteral("请选择合同号"));
    const bool paid = op != Delete && t(s.state) != kIou;
    if (paid)
        if (const QString m = MoneyLedger::missingBank(t(s.state), t(s.bank), t(s.account)); !m.isEmpty())
            return StoreOutcome::refuse(m);
    const QString site = siteOf(no);
    CreateFindTable(kSettlements);
    return inTransaction([&](Transaction& tx) {
        const std::optional<Contract> c = contract(no);
        if (!c) return StoreOutcome::refuse(kNoContract);
        const bool exists = RecordExists(QStringLiteral("SELECT 1 FROM 合同结算表 WHERE 合同编号 = ?"), {no});
        if (op == Insert && exists)
            return StoreOutcome::refuse(QStringLiteral("该合同已经结算，不能重复结算！"));
        if (op != Insert && !exists) return StoreOutcome::fail(kMissingRow);
        QString err;
        if (op != Insert) {
            if (StoreOutcome r = exec(QStringLiteral("DELETE FROM 合同结算表 WHERE 合同编号 = ?"), {no}); !r)
                return r;
            if (!MoneyLedger::removeFor(no, &err)) return StoreOutcome::fail(err);
            if (StoreOutcome r = exec(QStringLiteral("UPDATE 合同表 SET 结算标志 = 1 WHERE 编号 = ?"), {no});
                !r)
                return r;
            if (op == Delete) return commit(tx);
        }
        const Figures f = figures(no);
        const QString words = AmountInWords(f.settled.rounded(Decimal::kMoney));
        const QStringList cols{QStringLiteral("合同编号"),
                               QStringLiteral("姓名"),
                               QStringLiteral("合同金额"),
                               QStringLiteral("质保金"),
                               QStringLiteral("合同变更增项金额"),
                               QStringLiteral("合同变更减项金额"),
                               QStringLiteral("合同索赔金额"),
                               QStringLiteral("合同奖励金额"),
                               QStringLiteral("合同付款金额"),
                               QStringLiteral("合同结算金额"),
                               QStringLiteral("备注"),
                               QStringLiteral("结算日期"),
                               QStringLiteral("结算状态"),
                               QStringLiteral("工地名称"),
                               QStringLiteral("大写")};
        const QVariantList vals{no,
                                t(s.name),
                                money(f.amount),
                                money(f.retention),
                                money(f.increases),
                                money(f.decreases),
                                money(f.claims),
                                money(f.rewards),
                                money(f.payments),
                                money(f.settled),
                                t(s.note),
                                s.date,
                                t(s.state),
                                t(s.site),
                                words};
        if (StoreOutcome r = check(kSettlements, cols, vals); !r) return r;
        if (!StoreRows::insert(kSettlements, cols, vals, &err)) return StoreOutcome::fail(err);
        if (StoreOutcome r = copyToScratch(kSettlements, QStringLiteral("合同编号 = ?"), {no}); !r) return r;
        if (StoreOutcome r = exec(QStringLiteral("UPDATE 合同表 SET 结算标志 = 0 WHERE 编号 = ?"), {no}); !r)
            return r;
        if (paid) {
            MoneyLedger::Entry e;
            e.date = s.date;
            e.summary = QStringLiteral("分包商%1结算(%2)").arg(t(s.name), t(s.state));
            e.credit = f.settled.rounded(Decimal::kMoney);
            e.method = t(s.state);
            e.no = no;
            e.account = t(s.state) == kCash ? QStringLiteral("无") : t(s.account);
            e.site = site;
            if (!MoneyLedger::append(e, &err)) return StoreOutcome::refuse(err);
        }
        return commit(tx);
    });
}

QList<StatementRow> statement(const QString& contractNo, const QString& name, const QString& amount,
                              const QString& retention, const QString& settled) {
    const QString no = t(contractNo);
    auto pair = [](const QString& a, const QString& b) { return QStringList{a, a, b, b}; };
    QList<StatementRow> out;
    out << StatementRow{QStringList(8, QStringLiteral("合同结算单")), true};
    out << StatementRow{pair(QStringLiteral("合同编号"), contractNo) + pair(QStringLiteral("分包商"), name),
                        true};
    out << StatementRow{
        pair(QStringLiteral("工程名称"), siteOf(no)) + pair(QStringLiteral("合同金额"), amount), true};
    out << StatementRow{pair(QStringLiteral("质保金"), retention) + QStringList(4, QString()), true};

    struct Section {
        QString title;
        QStringList heads;
        QString rows;
        QString sum;
        QString label;
    };
    const QStringList changeHeads{QStringLiteral("序号"),     QStringLiteral("变更项目名称"),
                                  QStringLiteral("变更数量"), QStringLiteral("单位"),
                                  QStringLiteral("成本单价"), QStringLiteral("金额"),
                                  QStringLiteral("项目经理"), QStringLiteral("登记日期")};
    const QString changes =
        QStringLiteral("SELECT 机器编号, 变更内容, 数量, 单位, 单价, 金额, 项目经理, 登记日期 FROM "
                       "合同变更表 WHERE 合同编号 = ? AND 变更性质 = '%1' ORDER BY 机器编号");
    const QString changeSum =
        QStringLiteral("SELECT 金额 FROM 合同变更表 WHERE 合同编号 = ? AND 变更性质 = '%1'");
    const Section sections[] = {
        {QStringLiteral("合同变更增项明细"), changeHeads, changes.arg(QStringLiteral("增加")),
         changeSum.arg(QStringLiteral("增加")), QStringLiteral("变更金额合计:")},
        {QStringLiteral("合同变更减项明细"), changeHeads, changes.arg(QStringLiteral("减少")),
         changeSum.arg(QStringLiteral("减少")), QStringLiteral("变更金额合计:")},
        {QStringLiteral("合同索赔明细"),
         {QStringLiteral("序号"), QStringLiteral("索赔项目名称"), QStringLiteral("计量单位"),
          QStringLiteral("成本单价"), QStringLiteral("数量"), QStringLiteral("金额"),
          QStringLiteral("项目经理"), QStringLiteral("登记日期")},
         QStringLiteral(
             "SELECT s.机器编号, x.项目名称, x.计量单位, x.成本单价, s.数量, s.金额, s.项目经理, s.登记日期 "
             "FROM 合同索赔表 s JOIN 项目表 x ON x.编号 = s.项目编号 WHERE s.合同编号 = ? ORDER BY "
             "s.机器编号"),
         QStringLiteral("SELECT 金额 FROM 合同索赔表 WHERE 合同编号 = ?"),
         QStringLiteral("索赔金额合计:")},
        {QStringLiteral("合同奖励明细"),
         {QStringLiteral("序号"), QStringLiteral("奖励原因"), QStringLiteral("金额"),
          QStringLiteral("项目经理"), QStringLiteral("登记日期"), QStringLiteral("备注"), QString(),
          QString()},
         QStringLiteral("SELECT 机器编号, 奖励原因, 金额, 项目经理, 登记日期, 备注, '', '' FROM 合同奖励表 "
                        "WHERE 合同编号 = ? ORDER BY 机器编号"),
         QStringLiteral("SELECT 金额 FROM 合同奖励表 WHERE 合同编号 = ?"),
         QStringLiteral("奖励金额合计:")},
        {QStringLiteral("合同付款明细"),
         {QStringLiteral("序号"), QStringLiteral("分包商"), QStringLiteral("付款方式"),
          QStringLiteral("金额"), QStringLiteral("票据号码"), QStringLiteral("发生日期 "),
          QStringLiteral("备注"), QStringLiteral("备注")},
         QStringLiteral(
             "SELECT 机器编号, 姓名, 付款方式, 金额, 票据编号, 发生日期, 备注, 备注 FROM 合同付款表 "
             "WHERE 合同编号 = ? ORDER BY 机器编号"),
         QStringLiteral("SELECT 金额 FROM 合同付款表 WHERE 合同编号 = ?"),
         QStringLiteral("付款金额合计:")},
    };
    for (const Section& s : sections) {
        const QList<QStringList> rows = RowsAsText(s.rows, {no});
        if (rows.isEmpty()) continue;
        out << StatementRow{QStringList(8, s.title), true} << StatementRow{s.heads, false};
        for (const QStringList& r : rows)
            out << StatementRow{r, false};
        out << StatementRow{QStringList{s.label} + QStringList(7, sumOf(s.sum, {no}).text()), true};
    }
    out << StatementRow{QStringList{QStringLiteral("结算金额：")} + QStringList(7, settled), true};
    return out;
}

QString fillDetail(int which, const QString& contractNo, QString* error) {
    const QString no = t(contractNo);
    const QString changes =
        QStringLiteral("SELECT * FROM 合同变更表 WHERE 合同编号 = ? AND 变更性质 = ? ORDER BY 机器编号");
    struct Detail {
        QString sql;
        QVariantList params;
        QString report;
    };
    const Detail details[] = {
        {changes, {no, QStringLiteral("增加")}, QStringLiteral("htbgzxmx")},
        {changes, {no, QStringLiteral("减少")}, QStringLiteral("htbgjxmx")},
        {QStringLiteral(
             "SELECT s.合同编号, s.机器编号, x.项目名称, x.计量单位, x.成本单价, s.数量, s.金额, s.登记日期, "
             "s.项目经理, s.备注 FROM 合同索赔表 s JOIN 项目表 x ON x.编号 = s.项目编号 "
             "WHERE s.合同编号 = ? ORDER BY s.机器编号"),
         {no},
         QStringLiteral("htspmx")},
        {QStringLiteral("SELECT * FROM 合同奖励表 WHERE 合同编号 = ? ORDER BY 机器编号"),
         {no},
         QStringLiteral("htjlmx")},
        {QStringLiteral("SELECT * FROM 合同付款表 WHERE 合同编号 = ? ORDER BY 机器编号"),
         {no},
         QStringLiteral("htfkmx")},
    };
    if (which < 0 || which > 4) return {};
    const Detail& d = details[which];
    return CreateFindTableAs(d.sql, d.params, FindTable(), error) ? d.report : QString();
}

bool addClaimItemColumns(QString* error) {
    const QString table = QuotedTableName(FindTable());
    for (const QString& col :
         {QStringLiteral("项目名称 TEXT"), QStringLiteral("计量单位 TEXT"), QStringLiteral("成本单价 REAL")})
        if (!Sql::exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, col), {}, error))
            return false;
    return Sql::exec(
        QStringLiteral("UPDATE %1 SET 项目名称 = x.项目名称, 计量单位 = x.计量单位, 成本单价 = x.成本单价 "
                       "FROM 项目表 x WHERE x.编号 = %1.项目编号")
            .arg(table),
        {}, error);
}

bool fillPaymentVoucher(const Payment& p, const QString& site, QString* error) {
    if (!CreateFindTable(kPayments, FindTable(), error)) return false;
    return StoreRows::insert(FindTable(),
                             {QStringLiteral("合同编号"), QStringLiteral("机器编号"), QStringLiteral("姓名"),
                              QStringLiteral("付款方式"), QStringLiteral("金额"), QStringLiteral("大写"),
                              QStringLiteral("银行"), QStringLiteral("银行帐号"), QStringLiteral("票据编号"),
                              QStringLiteral("发生日期"), QStringLiteral("备注"), QStringLiteral("工地名称")},
                             {t(p.contract), p.serial, t(p.name), t(p.method), p.amount.toDouble(),
                              AmountInWords(p.amount.rounded(Decimal::kMoney)), t(p.bank), t(p.account),
                              t(p.bill), p.date, t(p.note), t(site)},
                             error);
}

// ---- the contract reports ---------------------------------------------------------------------

std::optional<ReportKind> reportKind(int kind) {
    static const ReportKind kinds[] = {
        {QStringLiteral("合同变更明细报表"), kVariations, QStringLiteral("登记日期"),
         QStringLiteral("rptHtBg")},
        {QStringLiteral("合同付款明细报表"), kPayments, QStringLiteral("发生日期"),
         QStringLiteral("rptHtFk")},
        {QStringLiteral("合同索赔明细报表"), kClaims, QStringLiteral("登记日期"), QStringLiteral("rptHtSp")},
        {QStringLiteral("合同奖励明细报表"), kRewards, QStringLiteral("登记日期"), QStringLiteral("rptHtJl")},
        {QStringLiteral("合同结算明细报表"), kSettlements, QStringLiteral("结算日期"),
         QStringLiteral("rptHtJs")},
    };
    if (kind < 1 || kind > 5) return std::nullopt;
    return kinds[kind - 1];
}

int fillReport(int kind, const QString& site, const QString& contractNo, const QString& from,
               const QString& to, QString* error) {
    const std::optional<ReportKind> k = reportKind(kind);
    if (!k) {
        if (error) *error = QStringLiteral("未知的报表");
        return -1;
    }
    QStringList where;
    QVariantList params;
    if (!t(site).isEmpty()) {
        where << QStringLiteral("工地名称 = ?");
        params << t(site);
    }
    if (!t(contractNo).isEmpty()) {
        where << QStringLiteral("合同编号 = ?");
        params << t(contractNo);
    }
    if (!t(from).isEmpty()) {
        where << k->dateColumn + QStringLiteral(" >= ?");
        params << t(from);
    }
    if (!t(to).isEmpty()) {
        where << k->dateColumn + QStringLiteral(" <= ?");
        params << t(to);
    }
    const QString sql =
        QStringLiteral("SELECT * FROM %1%2%3")
            .arg(k->table,
                 where.isEmpty() ? QString()
                                 : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
                 kind == 1 ? QStringLiteral(" ORDER BY 变更性质, 合同编号, 机器编号") : QString());
    if (!CreateFindTableAs(sql, params, FindTable(), error)) return -1;
    if (kind == 3 && !addClaimItemColumns(error)) return -1;
    bool ok = false;
    const int n = Sql::scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QuotedTableName(FindTable())), {},
                              &ok, error)
                      .toInt();
    return ok ? n : -1;
}

// ---- the contract's document ------------------------------------------------------------------

QString documentPath(const QString& no) {
    return QDir(AppPaths::contractDir()).filePath(no + QStringLiteral(".docx"));
}

bool makeDocument(const DocumentValues& v, QString* error) {
    if (!isUsableNo(v.no)) {
        if (error) *error = QStringLiteral("合同编号不能用作文件名：") + v.no;
        return false;
    }
    removeDocument(v.no);
    AppPaths::makeOwnerOnlyFolder(AppPaths::contractDir());
    const WordDocument::Fields fields{
        {QStringLiteral("Htbh"), t(v.no)},      {QStringLiteral("Jf"), t(v.partyA)},
        {QStringLiteral("Dz1"), t(v.addressA)}, {QStringLiteral("Yzbh1"), t(v.postA)},
        {QStringLiteral("Dh1"), t(v.phoneA)},   {QStringLiteral("Fddbr1"), t(v.legalA)},
        {QStringLiteral("Zw1"), t(v.titleA)},   {QStringLiteral("Yf"), t(v.partyB)},
        {QStringLiteral("Dz2"), t(v.addressB)}, {QStringLiteral("Yzbh2"), t(v.postB)},
        {QStringLiteral("Dh2"), t(v.phoneB)},   {QStringLiteral("Fddbr2"), t(v.legalB)},
        {QStringLiteral("Zw2"), t(v.titleB)},   {QStringLiteral("Gcmc"), t(v.site)},
        {QStringLiteral("Sgdz"), t(v.address)}, {QStringLiteral("Fbxm"), t(v.trade)},
        {QStringLiteral("Ksrq"), t(v.start)},   {QStringLiteral("Jsrq"), t(v.end)},
        {QStringLiteral("Htje"), t(v.amount)},  {QStringLiteral("Zbj"), t(v.retention)},
        {QStringLiteral("Bz"), t(v.note)},      {QStringLiteral("Qdrq"), t(v.signedOn)}};
    const WordDocument::Result r =
        WordDocument::fill(QStringLiteral("合同.docx"), AppPaths::contractDir(), v.no, fields);
    if (!r.ok && error) *error = r.error;
    return r.ok;
}

bool makeDocument(const QVariantMap& record, QString* error) {
    auto v = [&record](const char* column) { return contractRecordText(record, column); };
    const DocumentValues d{
        v("编号").trimmed(), v("甲方编号"), v("甲方地址"), v("甲方邮编"), v("甲方电话"), v("甲方法人"),
        v("甲方法人职务"),   v("乙方编号"), v("乙方地址"), v("乙方邮编"), v("乙方电话"), v("乙方法人"),
        v("乙方法人职务"),   v("工程名称"), v("施工地址"), v("分包项目"), v("开始时间"), v("结束时间"),
        v("合同金额"),       v("质保金"),   v("备注"),     v("签订日期")};
    return makeDocument(d, error);
}

void removeDocument(const QString& no) {
    if (isUsableNo(no)) QFile::remove(documentPath(no));
}

} // namespace ContractStore
