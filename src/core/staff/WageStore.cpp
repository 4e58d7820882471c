/*
 * Stores and deletes wage payments (工资表) and wage settlements (员工工资结算表), and keeps the staff debt
 * and the money ledger in step with them. Saving a row reads the stored one, gives its debt effect
 * back, writes the row, applies the new debt effect and replaces the ledger entry. One transaction
 * spans the whole list, so a failure in one row undoes the others too. Settlements also recompute
 * their figures from attendance, payments and debt inside that transaction, instead of relying on
 * those in the form. The copy for printing is made after the commit.
 */
#include "core/staff/WageStore.h"

#include "core/common/ChineseAmount.h"
#include "core/common/DateUtil.h"
#include "core/db/Columns.h"
#include "core/db/Numbering.h"
#include "core/db/QueryHelpers.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/db/StaffBalance.h"
#include "core/documents/MoneyLedgerStore.h"
#include "core/documents/StoreRows.h"
#include "core/masterdata/MasterDataStore.h"
#include "core/staff/StaffStore.h"

#include <QSqlQuery>
#include <cmath>

namespace WageStore {

namespace {

using Num::Decimal;
using T = FieldType;

// A column absent from the row reads as empty text, so callers need no separate test for it.
QString text(const QVariantMap& row, const QString& column) {
    return row.value(column).toString().trimmed();
}
double number(const QVariantMap& row, const QString& column) {
    return Decimal::of(row.value(column)).toDouble();
}

// A bank text the form filled with "无" names no bank.
QString given(const QString& t) {
    return t == QStringLiteral("无") ? QString() : t;
}

// One value per column in the order of desc.columns, the same order columnsOf gives to the names
// in writeRow.
QVariantList valuesOf(const RegisterSpec& desc, const QVariantMap& row) {
    QVariantList v;
    for (const DocField& f : desc.columns)
        v << StoreRows::stored(f, row.value(f.column));
    return v;
}

// The row's own refusal: a text too long for its column, a payment not in cash without its bank.
QString refusal(const RegisterSpec& desc, const QVariantMap& row) {
    // The lengths are judged first; the message carries the label the user knows, not the column
    // name.
    const QString longText = StoreRows::tooLong(desc.table, desc.columns, row,
                                                [&desc](const QString& c) { return desc.label(c); });
    if (!longText.isEmpty()) return longText;
    // Both bank texts go through given, so a form filled with "无" is judged like one left blank.
    return MoneyLedger::missingBank(text(row, QStringLiteral("付款方式")),
                                    given(text(row, QStringLiteral("银行"))),
                                    given(text(row, QStringLiteral("银行帐号"))));
}

// Inserts the row, or rewrites the stored row of its number.
StoreOutcome writeRow(const RegisterSpec& desc, const QVariantMap& row, const QVariant& key, bool isNew) {
    // Names and values both come from desc.columns, so they stay paired in the INSERT as well as
    // in the UPDATE.
    const QStringList cols = columnsOf(desc.columns);
    QVariantList values = valuesOf(desc, StoreRows::normalised(desc.table, desc.columns, row));
    QString err;
    if (isNew) {
        if (!StoreRows::insert(desc.table, cols, values, &err)) return StoreOutcome::fail(err);
        return StoreOutcome::success();
    }
    QStringList sets;
    for (const QString& c : cols)
        sets << c + QStringLiteral(" = ?");
    // The key goes in once more at the end, for the WHERE that follows the SET list. The key
    // column is part of the SET list too and receives its value from the row.
    values << key;
    if (!Sql::exec(
            QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(desc.table, sets.join(u", "), desc.key),
            values, &err))
        return StoreOutcome::fail(err);
    return StoreOutcome::success();
}

// A rewrite removes the entry of this number and appends a new one, so e.no has to be built the
// same way at each save. The length check comes after the removal; its refusal therefore relies on
// the caller returning without a commit. Call this only inside a transaction.
StoreOutcome ledger(const MoneyLedger::Entry& e, bool rewrite) {
    QString err;
    if (rewrite && !MoneyLedger::removeFor(e.no, &err)) return StoreOutcome::fail(err);
    if (const QString bad = MoneyLedger::tooLong(e); !bad.isEmpty()) return StoreOutcome::refuse(bad);
    if (!MoneyLedger::append(e, &err)) return StoreOutcome::fail(err);
    return StoreOutcome::success();
}

// The sign carries the meaning: a positive change raises what the person owes, a negative one
// lowers it.
StoreOutcome debt(const QString& name, Decimal change) {
    QString err;
    if (!AddStaffDebt(name, change, &err)) return StoreOutcome::fail(err);
    return StoreOutcome::success();
}

// The stored row's effect on the person's debt taken back: its person and amount by their columns.
StoreOutcome debtOf(const RowReader& old, const QString& person, const QString& amount) {
    // The amount is added, since storing the row had subtracted it. A repayment of 200 took a debt
    // of 1000 down to 800; giving it back makes 1000 again.
    return debt(old.text(person), Decimal::of(old.value(amount).toDouble()));
}

// The days a person's attendance counts: how many rows, and the days they add up to.
const QString kRows = QStringLiteral("天数");
// Both names have to match the AS aliases in the attendance queries of monthDays and
// settlementFigures, which are read back through them.
const QString kDays = QStringLiteral("出勤天数");

// The saved rows of the list in the user's scratch table, for the print offered after the save;
// nullopt when they could not be copied (the save stands, there is then nothing to print).
std::optional<PrintTable> printCopy(const RegisterSpec& desc, const QVariantList& keys) {
    // One placeholder per key, so three saved rows give IN (?, ?, ?).
    QStringList marks;
    for (qsizetype i = 0; i < keys.size(); ++i)
        marks << QStringLiteral("?");
    if (!CreateFindTableAs(QStringLiteral("SELECT * FROM %1 WHERE %2 IN (%3) ORDER BY %2")
                               .arg(desc.table, desc.key, marks.join(u", ")),
                           keys))
        return std::nullopt;
    return StoreRows::printTable(desc.columns);
}

const QString kNoNumber = QStringLiteral("单据编号不能为空！");

} // namespace

// ---- payments --------------------------------------------------------------------------------

const RegisterSpec& paymentSpec() {
    // Built on first use and kept. The order of the columns is the order of the INSERT, and their
    // types tell StoreRows how to round and store each value.
    static const RegisterSpec s = [] {
        RegisterSpec r;
        r.table = QStringLiteral("工资表");
        r.key = QStringLiteral("工资编号");
        // The number is the key itself and a whole number, unlike the text numbers of the
        // settlements.
        r.number = r.key;
        r.wholeNumbers = true;
        r.columns = {{QStringLiteral("工资编号"), T::Number, QStringLiteral("编号")},
                     {QStringLiteral("日期"), T::Date, QStringLiteral("付款日期")},
                     {QStringLiteral("姓名"), T::Text, {}},
                     {QStringLiteral("类别"), T::Text, QStringLiteral("部门")},
                     {QStringLiteral("付款方式"), T::Text, {}},
                     DocField::money(QStringLiteral("支取金额"), QStringLiteral("付款金额")),
                     {QStringLiteral("备注"), T::Text, {}},
                     {QStringLiteral("大写"), T::Text, {}},
                     {QStringLiteral("银行"), T::Text, {}},
                     {QStringLiteral("银行帐号"), T::Text, {}},
                     {QStringLiteral("票据号码"), T::Text, {}},
                     {QStringLiteral("工地名称"), T::Text, {}},
                     {QStringLiteral("应付年份"), T::Text, {}},
                     {QStringLiteral("应付月份"), T::Text, {}},
                     DocField::money(QStringLiteral("借款归还")),
                     DocField::money(QStringLiteral("基本工资")),
                     DocField::money(QStringLiteral("奖金")),
                     DocField::money(QStringLiteral("扣款")),
                     {QStringLiteral("天数"), T::Number, {}}};
        return r;
    }();
    return s;
}

// Adds attendance and overtime for one month: 20 days and 2.5 of overtime give 22.5. The typed
// year and month are rounded to integers before they are bound.
std::optional<Decimal> monthDays(const QString& site, const QString& trade, const QString& name,
                                 const QString& year, const QString& month, QString* error) {
    bool ok = false;
    QSqlQuery q =
        Sql::query(QStringLiteral("SELECT count(*) AS 天数, total(出勤) + total(加班) AS 出勤天数 FROM "
                                  "员工考勤表 WHERE 工地名称 = ? AND 部门 = ? AND "
                                  "姓名 = ? AND 年 = ? AND 月 = ?"),
                   {site.trimmed(), trade.trimmed(), name.trimmed(), qlonglong(std::lround(Num::val(year))),
                    qlonglong(std::lround(Num::val(month)))},
                   &ok, error);
    // total gives 0 when there are no rows, so only the count tells "no attendance kept" from
    // "zero days worked". The first yields nullopt, as a failed query does; a caller who must tell
    // these two apart has to look at error.
    if (!ok || !q.next() || q.value(kRows).toInt() == 0) return std::nullopt;
    return Decimal::of(q.value(kDays).toDouble());
}

// With days given, the base is a daily rate: 200 × 22 + 300 bonus − 500 repaid − 100 deduction =
// 4100. With zero days the base stands as the full wage: 5000 + 300 − 500 − 100 = 4700.
Decimal paymentAmount(const QString& base, const QString& days, const QString& bonus, const QString& repaid,
                      const QString& deduction) {
    const Decimal d = Decimal::parse(days);
    const Decimal wage = d.isZero() ? Decimal::parse(base) : Decimal::parse(base).times(d, Decimal::kMoney);
    return wage + Decimal::parse(bonus) - Decimal::parse(repaid) - Decimal::parse(deduction);
}

DocOutcome savePayments(bool isNew, const QList<QVariantMap>& input) {
    const RegisterSpec& desc = paymentSpec();
    QList<QVariantMap> rows;
    QVariantList keys;
    // The loop variable is a copy, so the caller's rows keep what was typed. Checking the whole
    // list here means that a bad row is refused before a transaction is opened.
    for (QVariantMap row : input) {
        // Rounded once as the save starts: the row, its words, the debt and the ledger agree.
        row = StoreRows::normalised(desc.table, desc.columns, row);
        const qint64 no = std::llround(number(row, desc.key));
        if (no <= 0) return StoreOutcome::refuse(kNoNumber);
        // The rounded number goes back into the row, so that the stored key, the lookup and the
        // ledger number use the same value.
        row.insert(desc.key, double(no));
        // The words always say the amount stored.
        row.insert(QStringLiteral("大写"), AmountInWords(Decimal::of(row.value(QStringLiteral("支取金额")))));
        if (const QString bad = refusal(desc, row); !bad.isEmpty()) return StoreOutcome::refuse(bad);
        rows << row;
        keys << no;
    }
    StoreOutcome r = StoreSteps::inTransaction([&](Transaction& tx) {
        for (const QVariantMap& row : rows) {
            const qint64 no = std::llround(number(row, desc.key));
            bool ok = false;
            QString err;
            QSqlQuery old = Sql::query(QStringLiteral("SELECT 姓名, 借款归还 FROM 工资表 WHERE 工资编号 = ?"),
                                       {no}, &ok, &err);
            if (!ok) return StoreOutcome::fail(err);
            // The flag steers the rest of the loop: whether a debt must be given back and whether
            // a ledger entry must be replaced.
            const bool stored = old.next();
            if (isNew && stored)
                return StoreOutcome::refuse(QStringLiteral("编号%1已经存在，请重新添加！").arg(no));
            if (!isNew && !stored)
                return StoreOutcome::fail(QStringLiteral("编号%1的工资记录不存在").arg(no));
            // The person comes from the stored row, not from the form. If a payment moves from one
            // person to another, the first gets the repaid sum back as debt and the second has it
            // taken off.
            if (stored)
                if (StoreOutcome d = debtOf(RowReader(old), Col::Wage::name, Col::Wage::repaid); !d) return d;
            if (StoreOutcome w = writeRow(desc, row, no, isNew); !w) return w;
            const QString name = text(row, QStringLiteral("姓名"));
            const QString method = text(row, QStringLiteral("付款方式"));
            // A loan repayment kept back from the wage lowers the debt, hence the minus.
            if (StoreOutcome d = debt(name, -Decimal::of(row.value(QStringLiteral("借款归还")))); !d)
                return d;
            // The ledger shows 支取金额, the money paid out; the repayment is not part of it. Payment
            // 12 is entered as GZ12, and removePayment builds the same text to find it.
            const MoneyLedger::Entry e{text(row, QStringLiteral("日期")),
                                       QStringLiteral("员工%1付工资(%2)").arg(name, method),
                                       {},
                                       Decimal::of(row.value(QStringLiteral("支取金额"))),
                                       method,
                                       QStringLiteral("GZ%1").arg(no),
                                       text(row, QStringLiteral("银行帐号")),
                                       text(row, QStringLiteral("工地名称"))};
            if (StoreOutcome l = ledger(e, stored); !l) return l;
        }
        return StoreSteps::commit(tx);
    });
    // Made only for a successful save. If the copy fails, print stays empty and the outcome
    // remains a success.
    if (r) r.print = printCopy(desc, keys);
    return r;
}

DocOutcome removePayment(const QString& key) {
    const qint64 no = std::llround(Num::val(key));
    // Text that is no number, zero and negative numbers are turned away together, as savePayments
    // accepts only numbers above 0.
    if (key.trimmed().isEmpty() || no <= 0) return StoreOutcome::refuse(kNoNumber);
    return StoreSteps::inTransaction([&](Transaction& tx) {
        bool ok = false;
        QString err;
        QSqlQuery old = Sql::query(QStringLiteral("SELECT 姓名, 借款归还 FROM 工资表 WHERE 工资编号 = ?"),
                                   {no}, &ok, &err);
        if (!ok) return StoreOutcome::fail(err);
        if (!old.next()) return StoreOutcome::fail(QStringLiteral("编号%1的工资记录不存在").arg(no));
        // The debt is given back before the DELETE, because the person and the amount are known
        // only from the stored row.
        if (StoreOutcome d = debtOf(RowReader(old), Col::Wage::name, Col::Wage::repaid); !d) return d;
        // The second call runs only if the first succeeded; whichever fails leaves its reason in
        // err, and the transaction ends without a commit.
        if (!Sql::exec(QStringLiteral("DELETE FROM 工资表 WHERE 工资编号 = ?"), {no}, &err) ||
            !MoneyLedger::removeFor(QStringLiteral("GZ%1").arg(no), &err))
            return StoreOutcome::fail(err);
        return StoreSteps::commit(tx);
    });
}

// ---- settlements -----------------------------------------------------------------------------

const RegisterSpec& settlementSpec() {
    // Settlements take their numbers from a document kind instead of counting up, and the key is
    // left as RegisterSpec sets it. Of the columns, the days, debt, due, paid, settled amount and
    // its words are filled in by saveSettlements over whatever the form sent.
    static const RegisterSpec s = [] {
        RegisterSpec r;
        r.table = QStringLiteral("员工工资结算表");
        r.kind = DocKind::WageSettlement;
        r.columns = {{QStringLiteral("编号"), T::Text, {}},       {QStringLiteral("工地名称"), T::Text, {}},
                     {QStringLiteral("部门"), T::Text, {}},       {QStringLiteral("姓名"), T::Text, {}},
                     DocField::money(QStringLiteral("基本工资")), DocField::money(QStringLiteral("欠款金额")),
                     {QStringLiteral("出勤天数"), T::Number, {}}, DocField::money(QStringLiteral("应付金额")),
                     DocField::money(QStringLiteral("已付金额")), DocField::money(QStringLiteral("结算扣款")),
                     DocField::money(QStringLiteral("结算奖励")), DocField::money(QStringLiteral("结算金额")),
                     {QStringLiteral("大写"), T::Text, {}},       {QStringLiteral("付款方式"), T::Text, {}},
                     {QStringLiteral("银行"), T::Text, {}},       {QStringLiteral("银行帐号"), T::Text, {}},
                     {QStringLiteral("票据号码"), T::Text, {}},   {QStringLiteral("备注"), T::Text, {}},
                     {QStringLiteral("结算日期"), T::Date, {}},   {QStringLiteral("经办人"), T::Text, {}}};
        return r;
    }();
    return s;
}

// Finds a number that is free in the database and also among those already listed in the form but
// not yet saved. A number is a nine-character prefix and a three-digit serial. If the database
// proposes serial 004 and the form lists 004 and 005 under the same prefix, the result ends in
// 006.
std::optional<QString> nextSettlementNo(const QStringList& listed, QString* why) {
    auto no = NewDocNo(DocKind::WageSettlement, why);
    if (!no) return no;
    int serial = no->right(3).toInt();
    // Numbers with another length or prefix belong to a different series and do not push the
    // serial up.
    for (const QString& l : listed)
        if (l.size() == no->size() && l.left(9) == no->left(9))
            serial = std::max(serial, l.right(3).toInt() + 1);
    // A fourth digit would break the split into nine and three characters, so the series ends at
    // 999.
    if (serial > 999) {
        if (why) *why = QStringLiteral("今天的编号已用完，无法生成新的编号！");
        return std::nullopt;
    }
    return no->left(9) + QStringLiteral("%1").arg(serial, 3, 10, QLatin1Char('0'));
}

// A daily wage of 200 for 22 days with a debt of 500 gives 4400 − 500 = 3900. A monthly wage
// counts each month as 30 days: 3000 × 22 / 30 = 2200, less 500 is 1700, and is then rounded half
// to even. For another wage type there is no formula; nullopt tells the caller to use the amount
// entered.
std::optional<Decimal> amountDue(const QString& wageType, Decimal base, Decimal days, Decimal debt) {
    if (wageType.trimmed() == QStringLiteral("日工资")) return base.times(days, Decimal::kMoney) - debt;
    if (wageType.trimmed() == QStringLiteral("月工资")) {
        const auto perDays = Decimal::weighted({{base, days}}, Decimal::of(30), Decimal::kScale);
        if (!perDays) return std::nullopt;
        return Decimal::of(Num::roundHalfEven((*perDays - debt).toDouble()));
    }
    return std::nullopt;
}

// The debt is already taken off in due and must not be subtracted again. Due 3900, paid 1000,
// deduction 100 and reward 200 give 3000.
Decimal settlementAmount(Decimal due, Decimal paid, Decimal deduction, Decimal reward) {
    return due - paid - deduction + reward;
}

// Works out what a settlement on the given date covers: the days since the previous one, what was
// paid in that time, the open debt and the amount due. It only reads, and it expects the debt as
// it stands before the stored settlement is given back.
std::optional<Settlement> settlementFigures(const QString& no, const QString& site, const QString& trade,
                                            const QString& name, const QString& date, const QString& wageType,
                                            Decimal base, std::optional<Decimal> typedDays, QString* error) {
    const QString day = DateUtil::toDbDate(date);
    if (day.isEmpty()) {
        if (error) *error = QStringLiteral("输入的日期格式不合法，请重新输入！正确的格式应为：YYYY-MM-DD");
        return std::nullopt;
    }
    const QVariantList who = {site, trade.trimmed(), name.trimmed()};
    Settlement s;
    bool ok = false;
    // Finds the latest earlier settlement of the same person, trade and site. The settlement's own
    // number is excluded, or a re-save would start from its own date and find no days. A null
    // QString would bind as NULL, and 编号 <> NULL is true for no row, so a null number is replaced
    // by a non-null text.
    const QVariant last = Sql::scalar(
        QStringLiteral(
            "SELECT max(结算日期) FROM 员工工资结算表 WHERE 工地名称 = ? AND 部门 = ? AND 姓名 = ? AND "
            "编号 <> ? AND 结算日期 <= ?"),
        who + QVariantList{no.trimmed().isNull() ? QStringLiteral("") : no.trimmed(), day}, &ok, error);
    if (!ok) return std::nullopt;
    // With no earlier settlement the count starts from a fixed early day; otherwise only the day
    // part of the stored date is kept.
    s.since = last.isNull() ? QStringLiteral("2000-01-01") : last.toString().left(10);
    // The start is excluded and the end included, so adjoining settlements share no day: after one
    // dated 06-30 the next begins with 07-01. The payments below use the same bounds.
    QSqlQuery q = Sql::query(QStringLiteral("SELECT count(*) AS 天数, total(出勤) + total(加班) AS 出勤天数 "
                                            "FROM 员工考勤表 WHERE 工地名称 = ? AND 部门 = ? AND "
                                            "姓名 = ? AND 日期 > ? AND 日期 <= ?"),
                             who + QVariantList{s.since, day}, &ok, error);
    if (!ok || !q.next()) return std::nullopt;
    s.hasAttendance = q.value(kRows).toInt() > 0;
    // Recorded attendance wins over typed days, even when it adds up to 0. Typed days count only
    // if there are no attendance rows, and without either the figure is 0.
    s.days = s.hasAttendance ? Decimal::of(q.value(kDays).toDouble()) : typedDays.value_or(Decimal());
    // Paid is what the payments gave out in all, the loan repayments taken from them included.
    const QVariant paid = Sql::scalar(
        QStringLiteral(
            "SELECT total(coalesce(支取金额, 0) + coalesce(借款归还, 0)) FROM 工资表 WHERE 工地名称 = ? AND "
            "类别 = ? AND 姓名 = ? AND 日期 > ? AND 日期 <= ?"),
        who + QVariantList{s.since, day}, &ok, error);
    if (!ok) return std::nullopt;
    // A payment of 800 from which 200 was kept back for a loan counts as 1000 paid.
    s.paid = Decimal::of(paid.toDouble()).rounded(Decimal::kMoney);
    const auto owed = GetQkJe(site, name, error);
    if (!owed) return std::nullopt;
    // When a stored settlement is saved again, the running debt already lacks the sum it cleared,
    // so that sum is added back. With 500 cleared and 0 running, the debt is again 500. The person
    // must match too: a settlement moved to someone else brings along no debt of the former
    // person. For a new settlement nothing is found and 0 is added.
    const QVariant own = Sql::scalar(
        QStringLiteral("SELECT 欠款金额 FROM 员工工资结算表 WHERE 编号 = ? AND 工地名称 = ? AND 姓名 = ?"),
        {no.trimmed(), site, name.trimmed()}, &ok, error);
    if (!ok) return std::nullopt;
    s.debt = *owed + Decimal::of(own.toDouble()).rounded(Decimal::kMoney);
    s.due = amountDue(wageType, base, s.days, s.debt);
    return s;
}

DocOutcome saveSettlements(bool isNew, const QList<QVariantMap>& input) {
    const RegisterSpec& desc = settlementSpec();
    // The texts and the bank details are checked for the whole list before a transaction is
    // opened.
    for (const QVariantMap& row : input) {
        if (text(row, desc.key).isEmpty()) return StoreOutcome::refuse(kNoNumber);
        if (const QString bad = refusal(desc, row); !bad.isEmpty()) return StoreOutcome::refuse(bad);
    }
    QVariantList keys;
    StoreOutcome r = StoreSteps::inTransaction([&](Transaction& tx) {
        // Rows are finished one after another, so a later row for the same person is worked out
        // after the earlier one has been stored and its debt cleared.
        for (QVariantMap row : input) {
            row = StoreRows::normalised(desc.table, desc.columns, row);
            const QString no = text(row, desc.key);
            const QString site = row.value(QStringLiteral("工地名称")).toString();
            const QString name = text(row, QStringLiteral("姓名"));
            bool ok = false;
            QString err;
            QSqlQuery old = Sql::query(
                QStringLiteral("SELECT 姓名, 欠款金额 FROM 员工工资结算表 WHERE 编号 = ?"), {no}, &ok, &err);
            if (!ok) return StoreOutcome::fail(err);
            const bool stored = old.next();
            if (isNew && stored)
                return StoreOutcome::refuse(QStringLiteral("编号%1已经存在，请重新添加！").arg(no));
            if (!isNew && !stored)
                return StoreOutcome::fail(QStringLiteral("编号%1的结算记录不存在").arg(no));
            // Looked up for the wage type alone. If the name is not in the register the type stays
            // empty, amountDue gives nothing, and the 应付金额 of the row is used below.
            const auto person = StaffStore::byName(name, &err);
            const Decimal typed = Decimal::of(row.value(QStringLiteral("出勤天数")));
            // Zero days in the form count as not typed.
            const std::optional<Decimal> typedDays = typed.isZero() ? std::nullopt : std::optional(typed);
            // Must run before the stored debt is given back below: the figures add that debt
            // themselves, and in the other order it would be counted twice.
            const auto f = settlementFigures(
                stored ? no : QString(), site, text(row, QStringLiteral("部门")), name,
                text(row, QStringLiteral("结算日期")), person ? person->wageType : QString(),
                Decimal::of(row.value(QStringLiteral("基本工资"))), typedDays, &err);
            if (!f) return StoreOutcome::fail(err);
            // Each figure to the cent once, as stored: the words, the debt and the ledger say it.
            const Decimal due =
                f->due.value_or(Decimal::of(row.value(QStringLiteral("应付金额")))).rounded(Decimal::kMoney);
            const Decimal amount =
                settlementAmount(due, f->paid, Decimal::of(row.value(QStringLiteral("结算扣款"))),
                                 Decimal::of(row.value(QStringLiteral("结算奖励"))))
                    .rounded(Decimal::kMoney);
            // From here on the row carries the computed figures in place of those in the form, and
            // the words are made from the same rounded amount that goes into the ledger.
            row.insert(QStringLiteral("出勤天数"), f->days.toDouble());
            row.insert(QStringLiteral("欠款金额"), f->debt.toDouble());
            row.insert(QStringLiteral("应付金额"), due.toDouble());
            row.insert(QStringLiteral("已付金额"), f->paid.toDouble());
            row.insert(QStringLiteral("结算金额"), amount.toDouble());
            row.insert(QStringLiteral("大写"), AmountInWords(amount));
            // The stored name and debt are used, so the debt returns to the person who was settled
            // before, even if the form now names another.
            if (stored)
                if (StoreOutcome d =
                        debtOf(RowReader(old), Col::WageSettlement::name, Col::WageSettlement::debt);
                    !d)
                    return d;
            if (StoreOutcome w = writeRow(desc, row, no, !stored); !w) return w;
            // Settling clears the debt that was taken off the amount due. In a re-save with 500
            // stored and 0 running, the step above makes it 500 and this one brings it back to 0.
            if (StoreOutcome d = debt(name, -f->debt); !d) return d;
            const QString method = text(row, QStringLiteral("付款方式"));
            // The settlement number serves as the ledger number without a prefix, and
            // removeSettlement relies on that to find the entry.
            const MoneyLedger::Entry e{text(row, QStringLiteral("结算日期")),
                                       QStringLiteral("员工%1工资结算(%2)").arg(name, amount.text()),
                                       {},
                                       amount,
                                       method,
                                       no,
                                       text(row, QStringLiteral("银行帐号")),
                                       site.trimmed()};
            if (StoreOutcome l = ledger(e, stored); !l) return l;
            keys << no;
        }
        return StoreSteps::commit(tx);
    });
    if (r) r.print = printCopy(desc, keys);
    return r;
}

DocOutcome removeSettlement(const QString& key) {
    const QString no = key.trimmed();
    if (no.isEmpty()) return StoreOutcome::refuse(kNoNumber);
    return StoreSteps::inTransaction([&](Transaction& tx) {
        bool ok = false;
        QString err;
        QSqlQuery old = Sql::query(QStringLiteral("SELECT 姓名, 欠款金额 FROM 员工工资结算表 WHERE 编号 = ?"),
                                   {no}, &ok, &err);
        if (!ok) return StoreOutcome::fail(err);
        bool any = false;
        const RowReader r(old);
        // Each row found under the number gives its own debt back, since the DELETE below removes
        // them all at once. The rows must be read to the end before that.
        while (old.next()) {
            any = true;
            if (StoreOutcome d = debtOf(r, Col::WageSettlement::name, Col::WageSettlement::debt); !d)
                return d;
        }
        // Without a row there is nothing to give back, so the call fails before it touches the
        // ledger.
        if (!any) return StoreOutcome::fail(QStringLiteral("编号%1的结算记录不存在").arg(no));
        if (!Sql::exec(QStringLiteral("DELETE FROM 员工工资结算表 WHERE 编号 = ?"), {no}, &err) ||
            !MoneyLedger::removeFor(no, &err))
            return StoreOutcome::fail(err);
        return StoreSteps::commit(tx);
    });
}

} // namespace WageStore
