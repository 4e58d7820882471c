/*
 * Adapts two kinds of money record, other expenses and income, to the shared RegisterStore, which
 * does the writing and reading. The kinds differ in table, column names and ledger side, and
 * makeSpec() gathers these, with the check and the ledger row, into one RegisterSpec for each.
 * Records are turned into maps keyed by column name on the way in and back into Record on the way
 * out. The register calls back into ledgerNo(), ledgerEntry() and checkRow() through the spec.
 */
#include "core/finance/MoneyRecordStore.h"

#include "core/db/QueryHelpers.h"
#include "core/db/Sql.h"
#include "core/documents/RegisterStore.h"

namespace MoneyRecords {
namespace {

// What differs between the kinds: three column names, and the words put after the item in the
// ledger summary.
struct Columns {
    QString note;
    QString amount;
    QString method;
    QString verb;
};

// The verbs begin with a space, which parts them from the item: an expense paid in cash reads as
// its item followed by " 支出(现金)".
Columns columnsOf(Kind k) {
    return k == Kind::Expense ? Columns{QStringLiteral("事由"), QStringLiteral("费用"),
                                        QStringLiteral("付款方式"), QStringLiteral(" 支出")}
                              : Columns{QStringLiteral("备注"), QStringLiteral("金额"),
                                        QStringLiteral("收款方式"), QStringLiteral(" 收款")};
}

// Expenses go to credit, as money out, and income to debit. The row is read by column name, so the
// names must agree with those in rowOf() and makeSpec().
MoneyLedger::Entry ledgerEntry(Kind k, const QVariantMap& row) {
    const Columns c = columnsOf(k);
    const auto text = [&row](const QString& col) { return row.value(col).toString().trimmed(); };
    MoneyLedger::Entry e;
    e.date = text(QStringLiteral("日期"));
    e.summary = text(QStringLiteral("项目")) + c.verb + QLatin1Char('(') + text(c.method) + QLatin1Char(')');
    // the other money column stays 0, never empty
    (k == Kind::Expense ? e.credit : e.debit) = Num::Decimal::of(row.value(c.amount));
    e.method = text(c.method);
    e.no = ledgerNo(k, int(row.value(QStringLiteral("编号")).toLongLong()));
    e.account = text(QStringLiteral("银行帐号"));
    e.site = text(QStringLiteral("工地名称"));
    return e;
}

// What 确认 asks of a record, asked again by the store: the date, site and item (an expense
// its method too), and a payment not in cash its bank and account.
QString checkRow(Kind k, const QVariantMap& row) {
    // An income record may pass the first test without a method, but an empty method is not 现金, so
    // the second test then asks for its bank and account.
    const Columns c = columnsOf(k);
    const auto text = [&row](const QString& col) { return row.value(col).toString().trimmed(); };
    if (text(QStringLiteral("日期")).isEmpty() || text(QStringLiteral("工地名称")).isEmpty() ||
        text(QStringLiteral("项目")).isEmpty() || (k == Kind::Expense && text(c.method).isEmpty()))
        return QStringLiteral("填写项不能为空，请检查！");
    if (text(c.method) != QStringLiteral("现金") &&
        (text(QStringLiteral("银行")).isEmpty() || text(QStringLiteral("银行帐号")).isEmpty()))
        return QStringLiteral("银行或帐号不能为空!");
    return {};
}

// Describes a kind's table to the register. The functions stored in it outlive this call, so they
// capture the kind by value and not the local column names.
RegisterSpec makeSpec(Kind k) {
    const Columns c = columnsOf(k);
    RegisterSpec s;
    s.table = table(k);
    s.wholeNumbers = true;
    const auto text = [](const QString& column, const QString& label = {}) {
        return DocField::text(column, label);
    };
    s.columns = {text(QStringLiteral("编号")),
                 {QStringLiteral("日期"), FieldType::Date, QStringLiteral("发生日期")},
                 DocField::money(c.amount, k == Kind::Expense ? QStringLiteral("支出金额")
                                                              : QStringLiteral("收款金额")),
                 text(c.note, QStringLiteral("备注")),
                 text(QStringLiteral("工地名称")),
                 text(QStringLiteral("项目"),
                      k == Kind::Expense ? QStringLiteral("支出科目") : QStringLiteral("收款类别")),
                 text(c.method),
                 text(QStringLiteral("银行")),
                 text(QStringLiteral("银行帐号")),
                 text(QStringLiteral("经办人"))};
    // The register hands over the key as text; "5" becomes "QtZc:5" for an expense and "SK5" for
    // income.
    s.ledgerNo = [k](const QString& key) { return ledgerNo(k, key.toInt()); };
    s.ledgerRow = [k](const QVariantMap& row) { return ledgerEntry(k, row); };
    s.check = [k](const QVariantMap& row) { return checkRow(k, row); };
    return s;
}

// The keys must be the column names listed in makeSpec(). A blank note is stored as 无; the other
// texts are passed on as they stand.
QVariantMap rowOf(Kind k, const Record& r) {
    const Columns c = columnsOf(k);
    return {{QStringLiteral("编号"), QString::number(r.no)},
            {QStringLiteral("日期"), r.date},
            {c.amount, r.amount.toDouble()},
            {c.note, r.note.trimmed().isEmpty() ? QStringLiteral("无") : r.note},
            {QStringLiteral("工地名称"), r.site},
            {QStringLiteral("项目"), r.item},
            {c.method, r.method},
            {QStringLiteral("银行"), r.bank},
            {QStringLiteral("银行帐号"), r.account},
            {QStringLiteral("经办人"), r.handler}};
}

// Turns the register's result into this store's form of bool and error text. The caller's string
// is written only on a failure.
bool outcome(const DocOutcome& o, QString* error) {
    if (!o.ok && error) *error = o.message;
    return o.ok;
}

} // namespace

std::optional<QStringList> items(Kind k) {
    return ColumnTexts(QStringLiteral("SELECT 名称 FROM 综合项目表 WHERE 类别 = ? ORDER BY 编号"),
                       {k == Kind::Expense ? QStringLiteral("其它支出") : QStringLiteral("入帐")});
}

QString table(Kind k) {
    return k == Kind::Expense ? QStringLiteral("其它支出表") : QStringLiteral("入帐表");
}

// Both specs are made on the first call and kept, so the reference stays valid.
const RegisterSpec& registerSpec(Kind k) {
    static const RegisterSpec expense = makeSpec(Kind::Expense), income = makeSpec(Kind::Income);
    return k == Kind::Expense ? expense : income;
}

// The prefix keeps the kinds apart in the one ledger they share, as both tables can hold a record
// 5. Stored ledger rows are found by this text, so changing it would cut them off from their
// records.
QString ledgerNo(Kind k, int no) {
    return (k == Kind::Expense ? QStringLiteral("QtZc:") : QStringLiteral("SK")) + QString::number(no);
}

std::optional<int> nextNo(Kind k, QString* error) {
    const auto n = RegisterStore::nextWholeNo(registerSpec(k), error);
    return n ? std::optional<int>(int(*n)) : std::nullopt;
}

// An empty list is refused with a message rather than counted as saved. `newList` must tell
// whether the records are stored already, as it decides between saveNew() and saveShown().
bool save(Kind k, const QList<Record>& rows, bool newList, QString* error) {
    if (rows.isEmpty()) {
        if (error)
            *error = QStringLiteral(
                "列表中没有您要保存的记录,请先点击列表右上方的确认按钮后，再点击这里的保存按钮进行保存！");
        return false;
    }
    QList<QVariantMap> maps;
    for (const Record& r : rows)
        maps << rowOf(k, r);
    return outcome(newList ? RegisterStore::saveNew(registerSpec(k), maps)
                           : RegisterStore::saveShown(registerSpec(k), maps),
                   error);
}

bool remove(Kind k, int no, QString* error) {
    return outcome(RegisterStore::remove(registerSpec(k), QString::number(no)), error);
}

// Reads the record back under the names rowOf() writes. The number is taken from the argument, the
// rest from the stored row.
std::optional<Record> load(Kind k, int no, QString* error) {
    const auto row = RegisterStore::load(registerSpec(k), QString::number(no), error);
    if (!row) return std::nullopt;
    const Columns c = columnsOf(k);
    const auto text = [&row](const QString& col) { return Sql::text(row->value(col)); };
    Record r;
    r.no = no;
    // Keeps the yyyy-MM-dd part if the stored text goes on with a time.
    r.date = text(QStringLiteral("日期")).left(10);
    r.amount = Num::Decimal::of(row->value(c.amount).toDouble());
    r.note = text(c.note);
    r.site = text(QStringLiteral("工地名称"));
    r.item = text(QStringLiteral("项目"));
    r.method = text(c.method);
    r.bank = text(QStringLiteral("银行"));
    r.account = text(QStringLiteral("银行帐号"));
    r.handler = text(QStringLiteral("经办人"));
    return r;
}

} // namespace MoneyRecords
