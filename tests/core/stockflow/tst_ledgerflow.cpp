/*
 * Drives random saves, re-saves, edits and deletions of paying records through their stores and
 * compares the ledger table 资金流水表 with a list kept in memory. A Record holds what was typed; a
 * builder such as receiptOf or loanOf turns it into the form its store takes, and the free
 * functions save and remove pick the store by kind. Sequence draws the steps, changes its list
 * along with the database and works out from Record::ledgerNos which rows must exist. The test
 * slot first sets up accounts, materials and contracts, then empties the record tables before each
 * seed, because the checks count the whole ledger.
 */
#include "ContractFixture.h"
#include "CoreEnv.h"
#include "FlowRows.h"
#include "TestRegistry.h"

#include "core/assets/AssetStore.h"
#include "core/common/Numbers.h"
#include "core/db/Sql.h"
#include "core/documents/DocStore.h"
#include "core/documents/RegisterStore.h"
#include "core/finance/BankStore.h"
#include "core/finance/DayBookStore.h"
#include "core/finance/LoanStore.h"
#include "core/finance/MoneyRecordStore.h"
#include "core/machines/MachineRentalStore.h"
#include "core/materials/BulkReceiptStore.h"
#include "core/staff/FineStore.h"
#include "core/sundry/SundryReceiptStore.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

// The money ledger through the stores of the paying records, driven as their forms drive them:
// receipts (bulk and sundry), machine rentals, asset purchases, cash fines, expenses, income,
// loans, bank movements, subcontract payments and settlements, saved, saved again, edited,
// deleted, and now and then paid other than in cash without an account. Every row paid other
// than in cash names an account of 银行帐户, every row's date is a date only, each record has
// exactly its rows, each booking its amount typed to the cent, every money column holds the cent
// at most, and an unchanged re-save changes no row.
namespace {

using Num::Decimal;

const QString kSite = QStringLiteral("一号工地");
const QString kCash = QStringLiteral("现金");
// Cash has to stay first: refusedWithoutAccount draws from index 1 upwards to get a method that
// needs an account.
const QStringList kMethods{QStringLiteral("现金"), QStringLiteral("支票"), QStringLiteral("汇票"),
                           QStringLiteral("网银")};
// Runs parallel to kBanks: the account at index i belongs to the bank at index i. The set-up, pay
// and newRecord rely on this, so add to both lists together.
const QStringList kAccounts{QStringLiteral("6222001"), QStringLiteral("6222002")};
const QStringList kBanks{QStringLiteral("工商银行"), QStringLiteral("建设银行")};

using FlowRows::exec;
using FlowRows::ledgerRows;

// newRecord casts a random number to this type, so the values must run from 0 without gaps. Their
// numbers also appear in the failure texts of new records.
enum class Kind {
    BulkReceipt,
    SundryReceipt,
    Fine,
    Expense,
    Income,
    Loan,
    BankMove,
    MachineRental,
    Asset,
    ContractPayment,
    Settlement
};
// The number of values in Kind, used as the exclusive upper bound of the draw. A kind appended
// without raising it would never be drawn.
constexpr quint32 kKinds = 11;

// One paying record as the model remembers it, common to all kinds. Fields that a kind doesn't use
// keep their defaults: a loan stays paid, and a fine keeps cash as its method with an empty bank
// and account.
struct Record {
    Kind kind = Kind::Expense;
    QString no;     // the record's number (a whole number for expenses and income)
    Decimal amount; // as typed, with up to four places
    QString method = kCash;
    QString bank, account;
    bool paid = true; // receipts: 已付 or 未付
    bool deposit = true;

    // The ledger numbers of its rows and what each moves.
    QList<QString> ledgerNos() const {
        // The result follows the record's present state, so an edit can change how many rows are
        // expected: a receipt turned from 已付 to 未付 goes from one row to none. Numbers of expenses,
        // income and contract payments pass through toInt and must therefore be plain digits.
        switch (kind) {
        case Kind::Expense:
            return {MoneyRecords::ledgerNo(MoneyRecords::Kind::Expense, no.toInt())};
        case Kind::Income:
            return {MoneyRecords::ledgerNo(MoneyRecords::Kind::Income, no.toInt())};
        case Kind::BankMove:
            // A bank movement is booked as two rows, the second under the same number with a colon
            // added. CK000000007 gives CK000000007 and CK000000007: and check expects the full
            // amount in both.
            return {no, no + QLatin1Char(':')};
        case Kind::ContractPayment:
            return {ContractStore::paymentLedgerNo(QStringLiteral("HT001"), no.toInt())};
        case Kind::Settlement:
            // A settlement by 欠条 moves no money yet, so it has no ledger row; by cash or cheque it
            // has one, under the contract's number.
            return method == QStringLiteral("欠条") ? QList<QString>{} : QList<QString>{no};
        case Kind::BulkReceipt:
        case Kind::SundryReceipt:
        case Kind::MachineRental:
        case Kind::Asset:
            return paid ? QList<QString>{no} : QList<QString>{};
        default:
            return {no};
        }
    }
    // Fines and bank movements offer no choice of method: fineOf writes cash itself and movementOf
    // passes none. pay and refusedWithoutAccount leave these two kinds alone.
    bool takesMethod() const { return kind != Kind::Fine && kind != Kind::BankMove; }
    // Has to name the same kinds that ledgerNos decides by paid and that newRecord handles in its
    // default branch. Were a kind missing here, edits would never switch it between paid and
    // unpaid.
    bool hasPaidFlag() const {
        return kind == Kind::BulkReceipt || kind == Kind::SundryReceipt || kind == Kind::MachineRental ||
               kind == Kind::Asset;
    }
};

const DocSpec& receiptSpec(Kind k) {
    return k == Kind::SundryReceipt ? SundryReceiptStore::docSpec() : BulkReceiptStore::docSpec();
}

// Quantity, tonnage and total are all 1, so price and amount are the same figure and the line's
// product agrees with its amount. Name and grade must match a material that the test slot puts
// into 材料规格表.
DocRecord receiptOf(const Record& r) {
    DocRecord d;
    d.no = r.no;
    d.header = {{QStringLiteral("日期"), QStringLiteral("2014-07-01")},
                {QStringLiteral("工地名称"), kSite},
                {QStringLiteral("姓名"), QStringLiteral("甲供应商")},
                {QStringLiteral("付款标志"), r.paid ? QStringLiteral("已付") : QStringLiteral("未付")},
                {QStringLiteral("付款方式"), r.method},
                {QStringLiteral("银行"), r.bank},
                {QStringLiteral("银行帐号"), r.account}};
    const bool sundry = r.kind == Kind::SundryReceipt;
    d.lines << QVariantMap{{QStringLiteral("品名"), sundry ? QStringLiteral("铁钉") : QStringLiteral("黄砂")},
                           {QStringLiteral("规格"), QStringLiteral("标准")},
                           {QStringLiteral("数量"), 1.0},
                           {QStringLiteral("吨位"), 1.0},
                           {QStringLiteral("总量"), 1.0},
                           {QStringLiteral("单位"), QStringLiteral("吨")},
                           {QStringLiteral("单价"), r.amount.toDouble()},
                           {QStringLiteral("金额"), r.amount.toDouble()}};
    return d;
}

DocRecord fineOf(const Record& r) {
    DocRecord d;
    d.no = r.no;
    d.header = {{QStringLiteral("工地名称"), kSite},
                {QStringLiteral("部门"), QStringLiteral("木工")},
                {QStringLiteral("姓名"), QStringLiteral("李四")},
                {QStringLiteral("备注"), QStringLiteral("迟到")},
                {QStringLiteral("金额"), r.amount.toDouble()},
                {QStringLiteral("付款方式"), FineStore::kCash},
                {QStringLiteral("日期"), QStringLiteral("2014-07-01")}};
    d.lines << QVariantMap(); // a fine is its header: one row
    return d;
}

DocRecord rentalOf(const Record& r) {
    DocRecord d;
    d.no = r.no;
    d.header = {{QStringLiteral("日期"), QStringLiteral("2014-07-01")},
                {QStringLiteral("工地名称"), kSite},
                {QStringLiteral("供应商名称"), QStringLiteral("甲租赁")},
                {QStringLiteral("付款标志"), r.paid ? QStringLiteral("已付") : QStringLiteral("未付")},
                {QStringLiteral("付款方式"), r.method},
                {QStringLiteral("银行"), r.bank},
                {QStringLiteral("银行账号"), r.account},
                {QStringLiteral("经办人"), QStringLiteral("李四")}};
    d.lines << QVariantMap{{QStringLiteral("设备名称"), QStringLiteral("塔吊")},
                           {QStringLiteral("数量"), 1.0},
                           {QStringLiteral("单价"), r.amount.toDouble()},
                           {QStringLiteral("计价数量"), 1.0},
                           {QStringLiteral("起租日期"), QStringLiteral("2014-07-01")},
                           {QStringLiteral("金额"), r.amount.toDouble()}};
    return d;
}

AssetStore::Purchase assetOf(const Record& r) {
    AssetStore::Purchase p;
    p.no = r.no;
    p.date = QStringLiteral("2014-07-01");
    p.supplier = QStringLiteral("甲供应商");
    p.name = QStringLiteral("发电机");
    p.quantity = QStringLiteral("1");
    // Price and amount are the same because the quantity is 1. Both go over as text, where the
    // document builders pass doubles.
    p.price = p.amount = r.amount.text();
    p.paid = r.paid ? AssetStore::kPaid : QStringLiteral("未付");
    p.method = r.method;
    p.bank = r.bank;
    p.account = r.account;
    p.site = kSite;
    return p;
}

ContractStore::Payment contractPaymentOf(const Record& r) {
    ContractStore::Payment p = ContractFixture::payment(r.no.toInt(), r.amount.toDouble(), r.method);
    p.bank = r.bank;
    p.account = r.account;
    return p;
}

// The Record's amount isn't passed on: what is settled comes from the fixture's settlement, and
// amountOf has to name the same figure for check to agree.
ContractStore::Settlement settlementOf(const Record& r) {
    ContractStore::Settlement s = ContractFixture::settlementOf(r.no, QStringLiteral("2014-08-01"), r.method);
    s.bank = r.bank;
    s.account = r.account;
    return s;
}

MoneyRecords::Record moneyOf(const Record& r) {
    MoneyRecords::Record m;
    m.no = r.no.toInt();
    m.date = QStringLiteral("2014-07-01");
    m.amount = r.amount;
    m.site = kSite;
    m.item = QStringLiteral("办公费");
    m.method = r.method;
    m.bank = r.bank;
    m.account = r.account;
    m.handler = QStringLiteral("李四");
    return m;
}

Loans::Record loanOf(const Record& r) {
    Loans::Record l;
    l.no = r.no;
    l.date = QStringLiteral("2014-07-01");
    l.kind = QStringLiteral("借入");
    l.person = QStringLiteral("甲公司");
    l.amount = r.amount;
    l.method = r.method;
    l.handler = QStringLiteral("李四");
    l.site = kSite;
    l.bank = r.bank;
    l.account = r.account;
    return l;
}

BankStore::Movement movementOf(const Record& r) {
    BankStore::Movement m;
    m.no = r.no;
    m.kind = r.deposit ? BankStore::kDeposit : BankStore::kWithdrawal;
    m.amount = r.amount;
    m.date = QStringLiteral("2014-07-01");
    m.account = r.account;
    m.bank = r.bank;
    m.site = kSite;
    return m;
}

// Saves the record as its store takes it; the reason when refused or failed.
std::optional<QString> save(const Record& r, bool isNew) {
    QString err;
    // The store call is this lambda's argument, so it has finished and filled err before the body
    // reads it. A failure with an empty text still gives an optional that holds a value; callers
    // must test for the value, not for the text.
    auto outcome = [&err](bool ok) { return ok ? std::nullopt : std::optional<QString>(err); };
    auto doc = [](const DocOutcome& o) { return o ? std::nullopt : std::optional<QString>(o.message); };
    auto store = [](const StoreOutcome& o) { return o ? std::nullopt : std::optional<QString>(o.message); };
    switch (r.kind) {
    case Kind::BulkReceipt:
    case Kind::SundryReceipt:
        return doc(DocStore::save(receiptSpec(r.kind), receiptOf(r), isNew));
    case Kind::Fine:
        return doc(DocStore::save(FineStore::docSpec(), fineOf(r), isNew));
    case Kind::Expense:
        return outcome(MoneyRecords::save(MoneyRecords::Kind::Expense, {moneyOf(r)}, isNew, &err));
    case Kind::Income:
        return outcome(MoneyRecords::save(MoneyRecords::Kind::Income, {moneyOf(r)}, isNew, &err));
    case Kind::Loan:
        return outcome(Loans::save(Loans::DocKind::Loan, loanOf(r), isNew, &err));
    case Kind::BankMove:
        // Movements have separate calls for adding and changing, where the other stores take a
        // flag or a mode.
        return store(isNew ? BankStore::addMovement(movementOf(r))
                           : BankStore::updateMovement(movementOf(r)));
    case Kind::MachineRental:
        return doc(DocStore::save(MachineRentalStore::docSpec(), rentalOf(r), isNew));
    case Kind::Asset:
        return store(AssetStore::savePurchase(assetOf(r), isNew));
    case Kind::ContractPayment:
        return store(ContractStore::savePayment(contractPaymentOf(r),
                                                isNew ? ContractStore::Insert : ContractStore::Update));
    case Kind::Settlement:
        // Each settlement settles a contract of its own, made with it.
        if (isNew &&
            Sql::scalar(QStringLiteral("SELECT count(*) FROM 合同表 WHERE 编号 = ?"), {r.no}).toInt() == 0) {
            // newRecord may be followed by a refused try and then a good save under the same
            // number, both with isNew set. The contract is therefore made only if 合同表 has none of
            // that number; a second insert would get in the way of the settlement being tested.
            const StoreOutcome c =
                ContractStore::saveContract(ContractFixture::newContract(r.no), ContractStore::Insert);
            if (!c) return c.message;
        }
        return store(ContractStore::saveSettlement(settlementOf(r),
                                                   isNew ? ContractStore::Insert : ContractStore::Update));
    }
    return QStringLiteral("unknown kind");
}

// Follows the convention of save: no value means deleted, a value is the reason it wasn't.
// Contract payments and settlements have no remove call here; they go through their save functions
// with Delete and need the whole record, not just its number. Deleting a settlement makes no call
// to delete its contract.
std::optional<QString> remove(const Record& r) {
    QString err;
    auto outcome = [&err](bool ok) { return ok ? std::nullopt : std::optional<QString>(err); };
    switch (r.kind) {
    case Kind::BulkReceipt:
    case Kind::SundryReceipt: {
        const DocOutcome o = DocStore::remove(receiptSpec(r.kind), r.no);
        return o ? std::nullopt : std::optional<QString>(o.message);
    }
    case Kind::Fine: {
        const DocOutcome o = DocStore::remove(FineStore::docSpec(), r.no);
        return o ? std::nullopt : std::optional<QString>(o.message);
    }
    case Kind::Expense:
        return outcome(MoneyRecords::remove(MoneyRecords::Kind::Expense, r.no.toInt(), &err));
    case Kind::Income:
        return outcome(MoneyRecords::remove(MoneyRecords::Kind::Income, r.no.toInt(), &err));
    case Kind::Loan:
        return outcome(Loans::remove(Loans::DocKind::Loan, r.no, &err));
    case Kind::BankMove: {
        const StoreOutcome o = BankStore::removeMovement(r.no);
        return o ? std::nullopt : std::optional<QString>(o.message);
    }
    case Kind::MachineRental: {
        const DocOutcome o = DocStore::remove(MachineRentalStore::docSpec(), r.no);
        return o ? std::nullopt : std::optional<QString>(o.message);
    }
    case Kind::Asset: {
        const StoreOutcome o = AssetStore::removePurchase(r.no);
        return o ? std::nullopt : std::optional<QString>(o.message);
    }
    case Kind::ContractPayment: {
        const StoreOutcome o = ContractStore::savePayment(contractPaymentOf(r), ContractStore::Delete);
        return o ? std::nullopt : std::optional<QString>(o.message);
    }
    case Kind::Settlement: {
        const StoreOutcome o = ContractStore::saveSettlement(settlementOf(r), ContractStore::Delete);
        return o ? std::nullopt : std::optional<QString>(o.message);
    }
    }
    return QStringLiteral("unknown kind");
}

// Plays one seed's steps against m_records. Every draw from m_rng shifts the ones after it, so
// adding, dropping or reordering a draw changes what the existing seeds test from that point on.
class Sequence : public FlowRows::SeededSteps {
public:
    using SeededSteps::SeededSteps;
    void run(int steps) { runSteps(steps); }

private:
    // The model: the records that should be in the database now. A record enters after its first
    // save and leaves after its deletion, and check derives every expected row from this list.
    QList<Record> m_records;

    // Units are millionths, so steps of 100 units are steps of 0.0001. The draw gives 0.0001 to
    // 5000.0000, mostly with more places than the cent, which makes the rounding in the stores
    // matter: 12.3456 must be booked as 12.35.
    Decimal amount() { return Decimal::fromUnits((1 + qint64(m_rng.bounded(50000000u))) * 100); }
    // Needs a list that isn't empty. It returns a reference into the list, so the list must
    // outlive the use of the result.
    template <typename T> const T& any(const QList<T>& list) {
        return list.at(int(m_rng.bounded(list.size())));
    }

    // A method, and for one not in cash one of the accounts.
    // What the record moves: a contract payment stays well below what may be paid; a settlement
    // is what its contract leaves, all of it.
    Decimal amountOf(Kind k) {
        // 95000 in millionths. The figure is fixed because the fixture's contract sets it; change
        // it together with ContractFixture. Redrawing the amount of a settlement in an edit
        // therefore changes nothing.
        if (k == Kind::Settlement) return Decimal::fromUnits(95000LL * 1000000);
        // Gives 0.0001 to 500.0000. All contract payments of a sequence go to the one contract
        // HT001, so their sum has to fit into it.
        if (k == Kind::ContractPayment)
            return Decimal::fromUnits((1 + qint64(m_rng.bounded(5000000u))) * 100);
        return amount();
    }
    void pay(Record& r) {
        if (!r.takesMethod()) return;
        static const QStringList states{QStringLiteral("现金"), QStringLiteral("支票"),
                                        QStringLiteral("欠条")};
        // Settlements draw from a list of their own that includes 欠条; other kinds draw from
        // kMethods.
        r.method = any(r.kind == Kind::Settlement ? states : kMethods);
        // One index picks both bank and account, which keeps the pair matched. It is drawn for
        // cash too, and then left unused, with both fields empty.
        const int a = int(m_rng.bounded(kAccounts.size()));
        r.bank = r.method == kCash ? QString() : kBanks.at(a);
        r.account = r.method == kCash ? QString() : kAccounts.at(a);
    }
    Record newRecord() {
        Record r;
        r.kind = Kind(m_rng.bounded(kKinds));
        // One counter serves all kinds, so no two records of a sequence share a number even where
        // the prefix is the same, as with the L of receipts, rentals and assets. check looks rows
        // up by number alone and depends on this.
        const int n = m_next++;
        switch (r.kind) {
        case Kind::Expense:
        case Kind::Income:
            r.no = QString::number(n);
            break;
        case Kind::Loan:
            r.no = QStringLiteral("JK%1").arg(n, 9, 10, QLatin1Char('0'));
            break;
        case Kind::BankMove:
            r.no = QStringLiteral("CK%1").arg(n, 9, 10, QLatin1Char('0'));
            r.deposit = m_rng.bounded(2) == 0;
            // Set here because pay skips bank movements, yet each needs an account. The bank is
            // looked up by the account's position.
            r.account = any(kAccounts);
            r.bank = kBanks.at(kAccounts.indexOf(r.account));
            break;
        case Kind::Fine:
            r.no = QStringLiteral("FAK%1").arg(n, 9, 10, QLatin1Char('0'));
            break;
        case Kind::ContractPayment:
            r.no = QString::number(n);
            break;
        case Kind::Settlement:
            // The number is that of the contract settled. Padded to six digits, 7 gives HT000007,
            // which can't collide with the shared contract HT001.
            r.no = QStringLiteral("HT%1").arg(n, 6, 10, QLatin1Char('0'));
            break;
        default:
            r.no = QStringLiteral("L%1").arg(n, 6, 10, QLatin1Char('0'));
            r.paid = m_rng.bounded(3) != 0;
            break;
        }
        r.amount = amountOf(r.kind);
        pay(r);
        return r;
    }

    void saved(const Record& r, bool isNew) {
        const auto why = save(r, isNew);
        QVERIFY2(!why, qPrintable(where() + QStringLiteral(": ") + why.value_or(QString())));
    }

    // Paid other than in cash without its bank or account: refused, nothing written.
    void refusedWithoutAccount(Record r, bool isNew) {
        if (!r.takesMethod()) return;
        r.method = kMethods.at(1 + int(m_rng.bounded(kMethods.size() - 1)));
        r.paid = true;
        // Clears one of the two at random. A record that was in cash has neither to begin with, so
        // both are missing then.
        if (m_rng.bounded(2) == 0)
            r.account.clear();
        else
            r.bank.clear();
        const QStringList before = ledgerRows();
        // Here a value from save is the success: it is the reason for the refusal.
        QVERIFY2(save(r, isNew), qPrintable(where() + QStringLiteral(": saved without an account")));
        QVERIFY2(ledgerRows() == before,
                 qPrintable(where() + QStringLiteral(": a refused save wrote the ledger")));
    }

    void step() override {
        const int pick = int(m_rng.bounded(100));
        // Of 100 draws 35 make a new record, 25 re-save, 25 edit and 15 delete. With an empty list
        // the step always makes a new one, since the rest need a record to pick.
        if (m_records.isEmpty() || pick < 35) {
            Record r = newRecord();
            m_what = QStringLiteral("new %1 %2").arg(int(r.kind)).arg(r.method);
            // The refused try uses the same number as the good save after it, which also shows
            // that the refusal left the number free.
            if (m_rng.bounded(5) == 0) refusedWithoutAccount(r, true);
            saved(r, true);
            m_records << r;
            return;
        }
        const int at = int(m_rng.bounded(m_records.size()));
        // A reference into the list, so edits below change the model itself. It is no longer valid
        // after removeAt, which is why that comes last in the deletion.
        Record& r = m_records[at];
        if (pick < 60) {
            m_what = QStringLiteral("re-save %1").arg(r.no);
            const QStringList before = ledgerRows();
            saved(r, false);
            QVERIFY2(ledgerRows() == before,
                     qPrintable(where() + QStringLiteral(": ") + before.join(QLatin1Char(' ')) +
                                QStringLiteral(" -> ") + ledgerRows().join(QLatin1Char(' '))));
        } else if (pick < 85) {
            m_what = QStringLiteral("edit %1").arg(r.no);
            // Tried before the edit, while the model still matches the database.
            if (m_rng.bounded(4) == 0) refusedWithoutAccount(r, false);
            if (m_rng.bounded(2) == 0)
                r.amount = amountOf(r.kind);
            else
                pay(r);
            if (r.hasPaidFlag()) r.paid = m_rng.bounded(3) != 0;
            saved(r, false);
        } else {
            m_what = QStringLiteral("delete %1").arg(r.no);
            const auto why = remove(r);
            QVERIFY2(!why, qPrintable(where() + QStringLiteral(": ") + why.value_or(QString())));
            m_records.removeAt(at);
        }
    }

    void check() override {
        // Accepts 2014-07-01 and rejects 2014-07-01T00:00:00.
        static const QRegularExpression dateOnly(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
        QSqlQuery q = Sql::query(
            QStringLiteral("SELECT 日期, 交易方式, 银行帐号, 单据编号, "
                           "(SELECT count(*) FROM 银行帐户 b WHERE b.帐户 = l.银行帐号) FROM 资金流水表 l"));
        while (q.next()) {
            const QString row = q.value(3).toString();
            QVERIFY2(dateOnly.match(q.value(0).toString()).hasMatch(),
                     qPrintable(where() + QStringLiteral(": the date of ") + row));
            // The count must be exactly 1: 0 means the row names no known account, 2 that the
            // account is listed twice.
            if (q.value(1).toString().trimmed() != kCash)
                QVERIFY2(q.value(4).toInt() == 1,
                         qPrintable(where() + QStringLiteral(": %1 paid by %2 names account '%3'")
                                                  .arg(row, q.value(1).toString(), q.value(2).toString())));
        }
        int rows = 0;
        for (const Record& r : m_records)
            for (const QString& no : r.ledgerNos()) {
                ++rows;
                // Adding debit and credit gives the amount whichever side it was booked on, so the
                // two rows of a bank movement can be checked alike.
                QSqlQuery own = Sql::query(
                    QStringLiteral("SELECT 借方金额 + 贷方金额 FROM 资金流水表 WHERE 单据编号 = ?"), {no});
                QVERIFY2(own.next(), qPrintable(where() + QStringLiteral(": no ledger row ") + no));
                QVERIFY2(Decimal::of(own.value(0)) == r.amount.rounded(Decimal::kMoney),
                         qPrintable(where() + QStringLiteral(": %1 holds %2, the record %3")
                                                  .arg(no, own.value(0).toString(), r.amount.text())));
                // A second row under the same number would be a double booking, for instance from
                // an edit that added a row instead of replacing it.
                QVERIFY2(!own.next(), qPrintable(where() + QStringLiteral(": two ledger rows ") + no));
            }
        // The loop above finds rows that are absent or doubled; the total finds those that belong
        // to no record, such as one left by a deletion or by a switch to 未付.
        QVERIFY2(Sql::scalar(QStringLiteral("SELECT count(*) FROM 资金流水表")).toInt() == rows,
                 qPrintable(where() + QStringLiteral(": ledger rows")));
        QStringList past = FlowRows::pastTheCent(QStringLiteral("资金流水表"), DayBook::fields());
        for (const DocSpec* doc : {&BulkReceiptStore::docSpec(), &SundryReceiptStore::docSpec(),
                                   &MachineRentalStore::docSpec(), &FineStore::docSpec()})
            past << FlowRows::pastTheCent(doc->table, doc->header + doc->lines);
        for (const MoneyRecords::Kind k : {MoneyRecords::Kind::Expense, MoneyRecords::Kind::Income})
            past << FlowRows::pastTheCent(MoneyRecords::table(k), MoneyRecords::registerSpec(k).columns);
        past << FlowRows::pastTheCent(Loans::table(Loans::DocKind::Loan), Loans::fields(Loans::DocKind::Loan))
             << FlowRows::pastTheCent(AssetStore::kAssets, AssetStore::fields())
             << FlowRows::pastTheCent(QStringLiteral("银行存款表"), BankStore::movementFields())
             << FlowRows::pastTheCent(QStringLiteral("银行帐户"), BankStore::accountFields())
             << FlowRows::pastTheCent(QStringLiteral("合同付款表"), ContractStore::dealFields());
        QVERIFY2(past.isEmpty(), qPrintable(where() + QStringLiteral(": ") + past.join(QLatin1Char(' '))));
    }
};

} // namespace

class TstLedgerFlow : public QObject {
    Q_OBJECT

private slots:
    // Seeded sequences of paying records against the model. STOCKFLOW_SEEDS=n runs n further seeds.
    void randomSequencesKeepEveryRowInItsBook() {
        CoreEnv env;
        // The accounts are added once and kept across seeds, as the per-seed clean-up leaves 银行帐户
        // alone.
        for (int i = 0; i < kAccounts.size(); ++i)
            QVERIFY(BankStore::addAccount(
                {QStringLiteral("ZH00%1").arg(i + 1), kAccounts.at(i), kBanks.at(i), {}}));
        // Puts in the two materials receiptOf names, each under the class its receipts use, with
        // no stock and no price. Numbers continue from the highest present, starting at 1 in an
        // empty table.
        for (const char* m : {"黄砂", "铁钉"})
            exec(QStringLiteral(
                     "INSERT INTO 材料规格表 (编号, 类别, 品名, 规格, 单位, 数量, 单位平均价格) VALUES "
                     "((SELECT coalesce(max(编号), 0) + 1 FROM 材料规格表), ?, ?, '标准', '吨', 0, NULL)"),
                 {QString::fromUtf8(m) == QStringLiteral("黄砂") ? QStringLiteral("大材")
                                                                 : QStringLiteral("零星材料"),
                  QString::fromUtf8(m)});
        ContractFixture::world();
        QList<quint32> seeds{1, 2, 3, 5};
        // Unset gives 0 and adds nothing; 3 adds the seeds 1000, 1001 and 1002.
        const int more = qEnvironmentVariableIntValue("STOCKFLOW_SEEDS");
        for (int i = 0; i < more; ++i)
            seeds << quint32(1000 + i);
        for (const quint32 seed : seeds) {
            for (const char* table :
                 {"材料入库表", "零星材料入库表", "设备租赁表", "固定资产管理表", "罚款表", "其它支出表",
                  "入帐表", "借款表", "银行存款表", "合同付款表", "合同结算表", "资金流水表"})
                exec(QStringLiteral("DELETE FROM ") + QString::fromUtf8(table));
            // Removes the contracts that save made for settlements, and keeps HT001 for the
            // contract payments of the next seed.
            exec(QStringLiteral("DELETE FROM 合同表 WHERE 编号 <> 'HT001'"));
            Sequence s(seed);
            // The length depends on the seed alone, from 30 to 45 steps: seed 5 runs 35, seed 1000
            // runs 38.
            s.run(30 + int(seed % 16));
            // A failed QVERIFY2 returns only from the method it stands in, so this loop has to
            // ask. Without it later seeds would run on and bury the first failure.
            if (QTest::currentTestFailed()) return;
        }
    }
};

CORVANE_TEST(TstLedgerFlow)
#include "tst_ledgerflow.moc"
