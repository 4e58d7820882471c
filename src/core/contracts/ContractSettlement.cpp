/*
 * Computes the closing balance of a contract, saves or removes that settlement, and lays out its
 * statement. figures() adds up the contract and its lists from the database; saveSettlement()
 * stores those figures, marks the contract settled and books the ledger row in one transaction.
 * settlement() reads a saved row back and takes its bank details from the ledger, where the
 * contract number is the key. The recordOf() overloads and the map form of saveSettlement()
 * translate between the structs and maps keyed by column. statement() gets its headline amounts
 * from the caller but reads its sections from the tables.
 */
#include "core/contracts/ContractStore.h"

#include "core/common/ChineseAmount.h"
#include "core/common/Numbers.h"
#include "core/contracts/ContractRows.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/documents/MoneyLedgerStore.h"
#include "core/documents/StoreRows.h"
#include "core/masterdata/MasterDataStore.h"

#include <QSqlQuery>

namespace ContractStore {

using namespace StoreSteps;
using namespace Rows;
using Num::Decimal;

// The balance is the contract amount less retention, plus increases, less decreases and claims,
// plus rewards, less payments. For example 100000 - 5000 + 2000 - 1000 - 500 + 300 - 60000 settles
// at 35800. It turns negative when more was paid than is due. An unknown contract gives default
// values for amount and retention instead of an error, so a caller that needs the contract checks
// for it, as saveSettlement() does.
Figures figures(const QString& contractNo) {
    const QString no = t(contractNo);
    Figures f;
    const std::optional<Contract> c = contract(no);
    // Each figure as the statement shows it, to the cent, and the settlement the sum of those.
    const Decimal amount = c ? c->amount.rounded(Num::Decimal::kMoney) : Decimal();
    const Decimal retention = c ? c->retention.rounded(Num::Decimal::kMoney) : Decimal();
    const QString kinds = QStringLiteral("SELECT 金额 FROM 合同变更表 WHERE 合同编号 = ? AND 变更性质 = ?");
    // The same statement runs twice with a different second parameter, so a variation whose 变更性质
    // is neither 增加 nor 减少 counts in neither sum.
    const Decimal inc = centSumOf(kinds, {no, QStringLiteral("增加")});
    const Decimal dec = centSumOf(kinds, {no, QStringLiteral("减少")});
    const Decimal claims = centSumOf(QStringLiteral("SELECT 金额 FROM 合同索赔表 WHERE 合同编号 = ?"), {no});
    const Decimal rewards = centSumOf(QStringLiteral("SELECT 金额 FROM 合同奖励表 WHERE 合同编号 = ?"), {no});
    const Decimal paid = centSumOf(QStringLiteral("SELECT 金额 FROM 合同付款表 WHERE 合同编号 = ?"), {no});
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

// The bank and account columns a settlement's record carries (its ledger row's, not its table's).
namespace {
const QString kSettleBank = Col::ContractPayment::bank;
const QString kSettleAccount = Col::ContractPayment::account;
} // namespace

QVariantMap recordOf(const Figures& f) {
    namespace C = Col::ContractSettlement;
    // As the settlement's boxes show them: to the cent with both places.
    return {{C::amount, Num::moneyText(f.amount)},       {C::retention, Num::moneyText(f.retention)},
            {C::increases, Num::moneyText(f.increases)}, {C::decreases, Num::moneyText(f.decreases)},
            {C::claims, Num::moneyText(f.claims)},       {C::rewards, Num::moneyText(f.rewards)},
            {C::payments, Num::moneyText(f.payments)},   {C::settled, Num::moneyText(f.settled)}};
}

QVariantMap recordOf(const Settlement& s) {
    namespace C = Col::ContractSettlement;
    // The figures' map comes first and the settlement's own columns are merged into it. The amount
    // in words is left out; a save works it out again from the balance.
    QVariantMap r = recordOf(s.figures);
    r.insert({{C::contract, s.contract},
              {C::name, s.name},
              {C::note, s.note},
              {C::date, s.date},
              {C::state, s.state},
              {C::site, s.site},
              {kSettleBank, s.bank},
              {kSettleAccount, s.account}});
    return r;
}

StoreOutcome saveSettlement(const QVariantMap& record, Op op) {
    namespace C = Col::ContractSettlement;
    auto v = [&record](const QString& column) { return recordText(record, column); };
    // The money columns of the record are not read: the struct form recomputes the figures from
    // the contract's tables, so amounts edited in the map have no effect on what is stored.
    Settlement s;
    s.contract = v(C::contract);
    s.name = v(C::name);
    s.note = v(C::note);
    s.date = v(C::date);
    s.state = v(C::state);
    s.site = v(C::site);
    s.bank = v(kSettleBank);
    s.account = v(kSettleAccount);
    return saveSettlement(s, op);
}

std::optional<Settlement> settlement(const QString& contractNo) {
    namespace C = Col::ContractSettlement;
    const QList<Settlement> found =
        Records(QStringLiteral("SELECT * FROM 合同结算表 WHERE 合同编号 = ?"), {t(contractNo)},
                [](const RowReader& r) {
                    const Figures f{r.number(C::amount),    r.number(C::retention), r.number(C::increases),
                                    r.number(C::decreases), r.number(C::claims),    r.number(C::rewards),
                                    r.number(C::payments),  r.number(C::settled)};
                    return Settlement{r.text(C::contract),
                                      r.text(C::name),
                                      f,
                                      r.text(C::note),
                                      r.day(C::date),
                                      r.text(C::state),
                                      r.text(C::site),
                                      r.text(C::words),
                                      {},
                                      {}};
                });
    if (found.isEmpty()) return std::nullopt;
    Settlement out = found.first();
    // The account a settlement not paid in cash went through is in its ledger row.
    if (out.state.trimmed() != kIou && out.state.trimmed() != kCash) {
        // The ledger row is found by 单据编号 equal to the contract number, the value saveSettlement()
        // puts in its entry. The left join keeps the account number even when 银行帐户 has no such
        // account. With no ledger row, bank and account both stay empty.
        QSqlQuery a =
            Sql::query(QStringLiteral("SELECT l.银行帐号, b.开户行 FROM 资金流水表 l LEFT JOIN 银行帐户 b "
                                      "ON b.帐户 = l.银行帐号 WHERE l.单据编号 = ? LIMIT 1"),
                       {out.contract});
        if (a.next()) {
            const RowReader r(a);
            out.account = r.text(Col::Ledger::account);
            out.bank = r.text(Col::BankAccount::bank);
        }
    }
    return out;
}

StoreOutcome saveSettlement(const Settlement& s, Op op) {
    const QString no = t(s.contract);
    if (no.isEmpty()) return StoreOutcome::refuse(QStringLiteral("请选择合同号"));
    // Each state but 欠条 goes through the bank check here and gets a ledger row further down; a
    // deletion needs neither.
    const bool paid = op != Delete && t(s.state) != kIou;
    if (paid)
        if (const QString m = MoneyLedger::missingBank(t(s.state), t(s.bank), t(s.account)); !m.isEmpty())
            return StoreOutcome::refuse(m);
    // This site, read from the contract, goes into the ledger entry; the settlement row keeps the
    // site handed in with s.
    const QString site = siteOf(no);
    // A saved settlement is copied for its print; a deleted one has none.
    std::optional<PrintTable> print;
    // The print copy is set up before the transaction opens, and a failure here ends the save
    // before the settlement, ledger or contract tables are touched.
    if (op != Delete) {
        QString err;
        print = StoreRows::startPrintCopy(kSettlements, settlementColumns(), &err);
        if (!print) return StoreOutcome::fail(err);
    }
    return inTransaction([&](Transaction& tx) {
        const std::optional<Contract> c = contract(no);
        if (!c) return StoreOutcome::refuse(kNoContract);
        // Looked up inside the transaction that writes, so the answer and the write belong
        // together. An insert needs the contract to have no settlement yet; an update or a
        // deletion needs one to be there.
        const bool exists = RecordExists(QStringLiteral("SELECT 1 FROM 合同结算表 WHERE 合同编号 = ?"), {no});
        if (op == Insert && exists)
            return StoreOutcome::refuse(QStringLiteral("该合同已经结算，不能重复结算！"));
        if (op != Insert && !exists) return StoreOutcome::fail(kMissingRow);
        QString err;
        // An update is a removal followed by a fresh insert: the old row and its ledger entry go,
        // and 结算标志 returns to 1. A deletion stops after that and leaves the contract open. Without
        // the removal, a change of state could leave two ledger entries, or one beside a 欠条.
        if (op != Insert) {
            if (StoreOutcome r = exec(QStringLiteral("DELETE FROM 合同结算表 WHERE 合同编号 = ?"), {no}); !r)
                return r;
            if (!MoneyLedger::removeFor(no, &err)) return StoreOutcome::fail(err);
            if (StoreOutcome r = exec(QStringLiteral("UPDATE 合同表 SET 结算标志 = 1 WHERE 编号 = ?"), {no});
                !r)
                return r;
            if (op == Delete) return commit(tx);
        }
        // The figures stored are read from the tables at this moment, whatever s.figures holds, so
        // a payment or claim changed since the form was filled is counted.
        const Figures f = figures(no);
        const QString words = AmountInWords(f.settled.rounded(Decimal::kMoney));
        namespace C = Col::ContractSettlement;
        const ColumnValues row{{C::contract, no},
                               {C::name, t(s.name)},
                               {C::amount, money(f.amount)},
                               {C::retention, money(f.retention)},
                               {C::increases, money(f.increases)},
                               {C::decreases, money(f.decreases)},
                               {C::claims, money(f.claims)},
                               {C::rewards, money(f.rewards)},
                               {C::payments, money(f.payments)},
                               {C::settled, money(f.settled)},
                               {C::note, t(s.note)},
                               {C::date, s.date},
                               {C::state, t(s.state)},
                               {C::site, t(s.site)},
                               {C::words, words}};
        if (StoreOutcome r = check(kSettlements, row.columns, row.values); !r) return r;
        if (!StoreRows::insert(kSettlements, row.columns, row.values, &err)) return StoreOutcome::fail(err);
        if (StoreOutcome r = copyToScratch(kSettlements, QStringLiteral("合同编号 = ?"), {no}); !r) return r;
        // 0 marks the contract as settled, the counterpart of the 1 that a removal writes back
        // above.
        if (StoreOutcome r = exec(QStringLiteral("UPDATE 合同表 SET 结算标志 = 0 WHERE 编号 = ?"), {no}); !r)
            return r;
        if (paid) {
            MoneyLedger::Entry e;
            e.date = s.date;
            e.summary = QStringLiteral("分包商%1结算(%2)").arg(t(s.name), t(s.state));
            e.credit = f.settled.rounded(Decimal::kMoney);
            e.method = t(s.state);
            e.no = no;
            // Cash has no account, so the ledger gets 无 in its place; the other states carry the
            // account given.
            e.account = t(s.state) == kCash ? QStringLiteral("无") : t(s.account);
            e.site = site;
            // An entry the ledger turns down ends the save before the commit, so the settlement is
            // not committed without its money movement.
            if (!MoneyLedger::append(e, &err)) return StoreOutcome::refuse(err);
        }
        // The dereference relies on earlier steps: a deletion has already returned, and for the
        // other operations an empty print ended the save before the transaction.
        return commit(tx).withPrint(*print);
    });
}

// Each row has eight cells. Text that spans several is repeated in each of them, and the kinds run
// parallel to the cells. Name, amount, retention and balance come from the arguments, while site,
// lists and totals are read by contract number, so the caller must pass the figures of that same
// contract.
QList<StatementRow> statement(const QString& contractNo, const QString& name, const QString& amount,
                              const QString& retention, const QString& settled) {
    using K = ValueKind;
    const QString no = t(contractNo);
    auto pair = [](const QString& a, const QString& b) { return QStringList{a, a, b, b}; };
    const QList<K> text8(8, K::Text);
    // A label over two cells and its amount over the next two.
    const QList<K> labelled{K::Text, K::Text, K::Money, K::Money};
    QList<StatementRow> out;
    out << StatementRow{QStringList(8, QStringLiteral("合同结算单")), true, text8};
    out << StatementRow{pair(QStringLiteral("合同编号"), contractNo) + pair(QStringLiteral("分包商"), name),
                        true, text8};
    out << StatementRow{pair(QStringLiteral("工程名称"), siteOf(no)) +
                            pair(QStringLiteral("合同金额"), Num::moneyShown(amount)),
                        true, QList<K>(4, K::Text) + labelled};
    out << StatementRow{pair(QStringLiteral("质保金"), Num::moneyShown(retention)) +
                            QStringList(4, QString()),
                        true, labelled + QList<K>(4, K::Text)};

    // A section's rows show its columns under its eight heads, the cells past them empty; its
    // total adds its amounts as they show, each to the cent.
    struct Section {
        QString title;
        QStringList heads;
        QString rows;
        QList<DocField> columns;
        QString sum;
        QString label;
    };
    const QStringList changeHeads{QStringLiteral("序号"),     QStringLiteral("变更项目名称"),
                                  QStringLiteral("变更数量"), QStringLiteral("单位"),
                                  QStringLiteral("成本单价"), QStringLiteral("金额"),
                                  QStringLiteral("项目经理"), QStringLiteral("登记日期")};
    // The kind is put into the text rather than bound, because the loop below runs each section's
    // queries with the contract number as their one parameter.
    const QString changes =
        QStringLiteral("SELECT 机器编号, 变更内容, 数量, 单位, 单价, 金额, 项目经理, 登记日期 FROM "
                       "合同变更表 WHERE 合同编号 = ? AND 变更性质 = '%1' ORDER BY 机器编号");
    const QString changeSum =
        QStringLiteral("SELECT 金额 FROM 合同变更表 WHERE 合同编号 = ? AND 变更性质 = '%1'");
    const Section sections[] = {
        {QStringLiteral("合同变更增项明细"), changeHeads, changes.arg(QStringLiteral("增加")),
         changeColumns(), changeSum.arg(QStringLiteral("增加")), QStringLiteral("变更金额合计:")},
        {QStringLiteral("合同变更减项明细"), changeHeads, changes.arg(QStringLiteral("减少")),
         changeColumns(), changeSum.arg(QStringLiteral("减少")), QStringLiteral("变更金额合计:")},
        {QStringLiteral("合同索赔明细"),
         {QStringLiteral("序号"), QStringLiteral("索赔项目名称"), QStringLiteral("计量单位"),
          QStringLiteral("成本单价"), QStringLiteral("数量"), QStringLiteral("金额"),
          QStringLiteral("项目经理"), QStringLiteral("登记日期")},
         QStringLiteral(
             "SELECT s.机器编号, x.项目名称, x.计量单位, x.成本单价, s.数量, s.金额, s.项目经理, s.登记日期 "
             "FROM 合同索赔表 s JOIN 项目表 x ON x.编号 = s.项目编号 WHERE s.合同编号 = ? ORDER BY "
             "s.机器编号"),
         claimColumns(),
         QStringLiteral("SELECT 金额 FROM 合同索赔表 WHERE 合同编号 = ?"),
         QStringLiteral("索赔金额合计:")},
        {QStringLiteral("合同奖励明细"),
         {QStringLiteral("序号"), QStringLiteral("奖励原因"), QStringLiteral("金额"),
          QStringLiteral("项目经理"), QStringLiteral("登记日期"), QStringLiteral("备注"), QString(),
          QString()},
         QStringLiteral("SELECT 机器编号, 奖励原因, 金额, 项目经理, 登记日期, 备注 FROM 合同奖励表 "
                        "WHERE 合同编号 = ? ORDER BY 机器编号"),
         rewardColumns(),
         QStringLiteral("SELECT 金额 FROM 合同奖励表 WHERE 合同编号 = ?"),
         QStringLiteral("奖励金额合计:")},
        {QStringLiteral("合同付款明细"),
         {QStringLiteral("序号"), QStringLiteral("分包商"), QStringLiteral("付款方式"),
          QStringLiteral("金额"), QStringLiteral("票据号码"), QStringLiteral("发生日期 "),
          QStringLiteral("备注"), QString()},
         QStringLiteral("SELECT 机器编号, 姓名, 付款方式, 金额, 票据编号, 发生日期, 备注 FROM 合同付款表 "
                        "WHERE 合同编号 = ? ORDER BY 机器编号"),
         paymentColumns(),
         QStringLiteral("SELECT 金额 FROM 合同付款表 WHERE 合同编号 = ?"),
         QStringLiteral("付款金额合计:")},
    };
    for (const Section& s : sections) {
        QList<K> kinds;
        for (const DocField& c : s.columns)
            kinds << c.kind();
        // A section with fewer columns than heads is filled up with text kinds, so kinds and cells
        // both end up as long as the heads.
        kinds.resize(s.heads.size(), K::Text);
        const QList<StatementRow> rows = Records(s.rows, {no}, [&](const RowReader& r) {
            StatementRow row;
            for (const DocField& c : s.columns)
                row.cells << (c.isMoney() ? Num::moneyShown(r.shown(c.column)) : r.shown(c.column));
            row.cells.resize(s.heads.size());
            row.kinds = kinds;
            return row;
        });
        // A list without rows leaves no trace: neither title nor heads nor total is printed.
        if (rows.isEmpty()) continue;
        out << StatementRow{QStringList(8, s.title), true, text8} << StatementRow{s.heads, false, text8}
            << rows;
        out << StatementRow{QStringList{s.label} + QStringList(7, Num::moneyText(centSumOf(s.sum, {no}))),
                            true, QList<K>{K::Text} + QList<K>(7, K::Money)};
    }
    out << StatementRow{QStringList{QStringLiteral("结算金额：")} + QStringList(7, Num::moneyShown(settled)),
                        true, QList<K>{K::Text} + QList<K>(7, K::Money)};
    return out;
}

} // namespace ContractStore
