/*
 * Books loans in 借用表 and moves the sundry stock along with them. save inserts new loans and takes
 * their quantities out, or rewrites stored ones and moves stock by the difference; saveReturn and
 * remove put stock back. These three work inside one transaction and commit last, so the loan, its
 * stock and its slip stand or fall together. storedLoan rereads the loan in that transaction, so
 * limits are judged on what the database holds and not on the caller's fields. The print copies go
 * to a scratch table handed back with the outcome.
 */
#include "core/lending/LendingStore.h"

#include "core/common/DateUtil.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/dialogs/SearchStore.h"
#include "core/documents/StoreRows.h"

#include <QSqlQuery>

namespace LendingStore {

namespace {

using Num::Decimal;

namespace L = Col::ToolLoan;
const QString kTable = L::table;

// Used when a read finds no row and again when an UPDATE or DELETE does not touch exactly one.
QString goneLending(const QString& no) {
    return QStringLiteral("数据库中已经没有编号为%1的记录").arg(no);
}

// i counts from 0 and the message from 1, so i = 0 reads 第1行.
QString rowSaid(int i, const QString& m) {
    return QStringLiteral("第%1行：").arg(i + 1) + m;
}

// The stored loan: its material, quantity, what was returned and its unit.
struct Loan {
    // borrower is read from 经手人 and department from 承包商名称.
    QString name, grade, unit, borrower, site, department;
    Decimal lent, returned;
    // What is still with the borrower: 10 lent and 4 returned leave 6.
    Decimal out() const { return lent - returned; }
};

// Gives nullopt both for a failed read and for a number that has no row; only the text in *error
// tells them apart.
std::optional<Loan> storedLoan(const QString& no, QString* error) {
    bool ok = false;
    QSqlQuery q =
        Sql::query(QStringLiteral("SELECT 品名, 规格, 单位, 数量, 已还数量, 经手人, 工地名称, 承包商名称 "
                                  "FROM 借用表 WHERE 编号 = ?"),
                   {no}, &ok, error);
    if (!ok) return std::nullopt;
    if (!q.next()) {
        if (error) *error = goneLending(no);
        return std::nullopt;
    }
    // The values fill Loan in the order its members are declared, six texts and then two decimals.
    // Two texts swapped here would still compile, so reorder both places together.
    return Loan{Sql::text(q.value(L::name)),       Sql::text(q.value(L::grade)),
                Sql::text(q.value(L::unit)),       Sql::text(q.value(L::handler)),
                Sql::text(q.value(L::site)),       Sql::text(q.value(L::contractor)),
                Decimal::of(q.value(L::quantity)), Decimal::of(q.value(L::returnedQuantity))};
}

// Case and outer blanks do not count as a change of material: "Drill " equals "drill". A null
// value reads as empty text and so equals a blank grade.
bool sameText(const QVariant& a, const QString& b) {
    return a.toString().trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The row is a map, so the stock columns named in lendingSpec() pick the cells, whatever order the
// row was filled in.
StockLine stockOut(const QVariantMap& row) {
    return StoreRows::stockLine(LendingStore::lendingSpec().stock, row);
}

} // namespace

// Built on the first call and shared by reference afterwards. save walks its columns for the
// inserts, the print copy and the length check alike.
const RegisterSpec& lendingSpec() {
    static const RegisterSpec s = [] {
        RegisterSpec r;
        r.table = kTable;
        r.kind = DocKind::ToolLending;
        const auto text = [](const QString& c, const char* label) {
            return DocField{c, FieldType::Text, QString::fromUtf8(label)};
        };
        // save takes both its insert column names and its values from this list, so the order may
        // change freely. A column added here reaches new loans by itself, but the UPDATE for
        // stored loans in save names its columns by hand and needs it added there.
        r.columns = {text(L::no, "编号"),
                     {L::date, FieldType::Date, QStringLiteral("发生日期")},
                     text(L::name, "品名"),
                     text(L::grade, "规格"),
                     {L::quantity, FieldType::Number, QStringLiteral("数量")},
                     text(L::handler, "借用人"),
                     text(L::maker, "制单人"),
                     text(L::returnedFlag, "归还标志"),
                     text(L::remark, "备注"),
                     text(L::site, "工地名称"),
                     text(L::contractor, "借用部门"),
                     text(L::unit, "单位")};
        r.printedAs.insert(L::returnedFlag, kOpen); // a slip lends, whatever the list shows
        r.stock.effect = StockPolicy::Effect::TakeOut;
        r.stock.category = kCategory;
        r.stock.setColumns(L::name, L::grade, L::unit, L::quantity);
        return r;
    }();
    return s;
}

const QList<DocField>& loanFields() {
    // insertSlip writes 归还人 and 归还日期, which the lending's own columns lack, so return slips are
    // made from this longer list.
    static const QList<DocField> fields =
        lendingSpec().columns +
        QList<DocField>{{L::returnedQuantity, FieldType::Number, QStringLiteral("已还数量")},
                        {L::returnedBy, FieldType::Text, QStringLiteral("归还人")},
                        {L::returnedOn, FieldType::Date, QStringLiteral("归还日期")}};
    return fields;
}

std::optional<Decimal> available(const QString& name, const QString& grade, const QList<QVariantMap>& list,
                                 int exceptRow, bool listStored) {
    return RegisterStore::available(lendingSpec(), name, grade, list, exceptRow, listStored);
}

QStringList namesContaining(const QString& typed) {
    // The literal '\\' reaches SQL as one backslash, the escape character with which a % or _ in
    // the pattern can stand for itself. Only names of the sundry category are searched, in 编号
    // order.
    return SearchStore::list(
        QStringLiteral("SELECT 品名 FROM 材料品名表 WHERE 类别 = ? AND 品名 LIKE ? ESCAPE '\\' "
                       "ORDER BY 编号"),
        {kCategory, Sql::likeContains(typed)});
}

// Works in three stages: every row is normalised and checked, missing materials are asked about,
// and only then does the transaction open. A refusal in the first two stages therefore comes
// before anything is written, and no answer is awaited with the transaction open.
DocOutcome save(bool isNew, const QList<QVariantMap>& given, const StockQuestion& ask) {
    const RegisterSpec& lending = lendingSpec();
    QList<QVariantMap> rows;
    const auto label = [&lending](const QString& c) { return lending.label(c); };
    for (int i = 0; i < given.size(); ++i) {
        QVariantMap row = StoreRows::normalised(kTable, lending.columns, given.at(i));
        // A new loan is open; a stored one keeps its own flag (not written below).
        row.insert(L::returnedFlag, kOpen);
        // The length check runs on the normalised row, the same one that is written later.
        if (const QString m = StoreRows::tooLong(kTable, lending.columns, row, label); !m.isEmpty())
            return DocOutcome::refuse(rowSaid(i, m));
        if (row.value(L::no).toString().trimmed().isEmpty()) return DocOutcome::refuse(DocStore::kNoNumber);
        rows << row;
    }
    StockNotes notes;
    // Stored loans skip the question, since their material may not change and was settled when
    // they were first saved.
    if (isNew) {
        QList<StockLine> stock;
        for (const QVariantMap& row : rows)
            stock << stockOut(row);
        if (!AskMissingMaterials(stock, false, ask, &notes)) return DocOutcome::stockRefused(notes);
    }
    Transaction tx;
    if (!tx.ok()) return DocOutcome::fail(QStringLiteral("无法开始事务"));
    QString err;
    const std::optional<PrintTable> copy = StoreRows::startPrintCopy(kTable, lending.columns, &err);
    if (!copy) return DocOutcome::fail(err);
    const QStringList slipColumns = columnsOf(lending.columns);
    // This inserter has one column more than the print copy's, 已还数量, and each insert must add a
    // value for it at the end.
    StoreRows::Inserter inserts(kTable, slipColumns + QStringList{L::returnedQuantity});
    StoreRows::Inserter copies(copy->table, slipColumns);
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap& row = rows.at(i);
        const QString no = row.value(L::no).toString().trimmed();
        // The same converted cells are kept twice: as a list in column order for the two
        // inserters, and by column name for the UPDATE.
        QVariantList values;
        QVariantMap stored;
        for (const DocField& f : lending.columns) {
            values << StoreRows::stored(f, row.value(f.column));
            stored.insert(f.column, values.last());
        }
        const Decimal qty = Decimal::of(row.value(L::quantity));
        const StockLine line = stockOut(row);
        if (isNew) {
            // Asked inside the transaction, after the list's earlier rows went in, so a number
            // used twice in the new list is refused here as well as one saved before.
            if (Sql::scalar(QStringLiteral("SELECT 1 FROM 借用表 WHERE 编号 = ?"), {no}).isValid())
                return DocOutcome::refuse(QStringLiteral("编号%1已经存在，不能重复保存！").arg(no));
            // The 0.0 starts 已还数量 at nothing returned. It is added to a copy of values, because
            // the print copy below takes the list without it.
            if (!inserts.insert(QVariantList(values) << 0.0, &err)) return DocOutcome::fail(err);
            if (!UpdateKc(StockOp::TakeOut, kCategory, line.name, line.grade, line.quantity, {}, {},
                          PriceFlag::Keep, row.value(L::unit).toString().trimmed(), &notes))
                return DocOutcome::stockRefused(notes);
        } else {
            // Read afresh for each row: the material, the returned quantity and the old quantity
            // below all come from the stored loan.
            const auto loan = storedLoan(no, &err);
            if (!loan) return DocOutcome::fail(err);
            // The stock a loan took is its material's: a saved loan's material stays.
            if (!sameText(row.value(L::name), loan->name) || !sameText(row.value(L::grade), loan->grade))
                return DocOutcome::refuse(rowSaid(i, QStringLiteral("已保存的借用记录不能更改品名和规格！")));
            // With 10 lent and 4 returned, a new quantity of 3 is refused, while 4 passes and
            // leaves nothing out.
            if (qty < loan->returned)
                return DocOutcome::refuse(rowSaid(
                    i, QStringLiteral("借用数量不能小于已归还的数量%1！").arg(loan->returned.text())));
            // 品名, 规格, 归还标志 and 已还数量 are left out on purpose of the rule that a stored loan keeps
            // its material and its returns.
            if (!Sql::exec(
                    QStringLiteral("UPDATE 借用表 SET 日期 = ?, 数量 = ?, 经手人 = ?, 制单人 = ?, 备注 = ?, "
                                   "工地名称 = ?, 承包商名称 = ?, 单位 = ? WHERE 编号 = ?"),
                    {stored.value(L::date), stored.value(L::quantity), stored.value(L::handler),
                     stored.value(L::maker), stored.value(L::remark), stored.value(L::site),
                     stored.value(L::contractor), stored.value(L::unit), no},
                    &err))
                return DocOutcome::fail(err);
            // Must follow the UPDATE directly, before another statement changes the count.
            // Anything but one row stops the save.
            if (Sql::changes() != 1) return DocOutcome::fail(goneLending(no));
            // An unchanged quantity leaves the stock alone. Otherwise the new and the old quantity
            // both go in: a loan raised from 10 to 12 passes 12 and 10, and the stock gives up 2
            // more. Material and unit are the stored ones, not those typed.
            if (qty != loan->lent && !UpdateKc(StockOp::ReplaceIssued, kCategory, loan->name, loan->grade,
                                               qty, loan->lent, {}, PriceFlag::Keep, loan->unit, &notes))
                return DocOutcome::stockRefused(notes);
        }
        // New and stored loans alike get a row in the print copy, so the slip shows the whole
        // list.
        if (!copies.insert(values, &err)) return DocOutcome::fail(err);
    }
    // The print copy is attached only when the commit succeeded.
    return tx.commit(&err) ? DocOutcome::done(notes).withPrint(copy) : DocOutcome::fail(err);
}

// A loan of 10 with 4 returned puts 6 back in stock. One returned in full moves no stock, and its
// row is still deleted.
DocOutcome remove(const QString& given) {
    const QString no = given.trimmed();
    if (no.isEmpty()) return DocOutcome::refuse(DocStore::kNoNumber);
    Transaction tx;
    if (!tx.ok()) return DocOutcome::fail(QStringLiteral("无法开始事务"));
    QString err;
    const auto loan = storedLoan(no, &err);
    if (!loan) return DocOutcome::fail(err);
    StockNotes notes;
    // What came back already is in stock: only what is still out goes back.
    if (loan->out().sign() > 0 && !UpdateKc(StockOp::AddBack, kCategory, loan->name, loan->grade, loan->out(),
                                            {}, {}, PriceFlag::Keep, loan->unit, &notes))
        return DocOutcome::stockRefused(notes);
    if (!Sql::exec(QStringLiteral("DELETE FROM 借用表 WHERE 编号 = ?"), {no}, &err))
        return DocOutcome::fail(err);
    if (Sql::changes() != 1) return DocOutcome::fail(goneLending(no));
    return tx.commit(&err) ? DocOutcome::done(notes) : DocOutcome::fail(err);
}

bool openLoans(std::vector<QStringList>* rows, QString* error) {
    static const QStringList dates{L::date, L::returnedOn};
    // Serves as the SELECT list and, by index, as the key to each cell's format. The difference
    // must stay at index 4, which the formatter tests for, and the date columns must be spelled as
    // in dates.
    static const QStringList columns{"编号",       "日期",   "品名",     "规格", "数量 - 已还数量",
                                     "经手人",     "制单人", "归还标志", "备注", "工地名称",
                                     "承包商名称", "归还人", "归还日期", "单位"};
    return SearchStore::rows(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                                 QStringLiteral(" FROM 借用表 WHERE 归还标志 = ?"),
                             {kOpen}, rows, error, [](int c, const QVariant& v) {
                                 // SQL gives NULL when either quantity is NULL; such a loan shows
                                 // a blank rather than 0.
                                 if (c == 4) return v.isNull() ? QString() : Decimal::of(v).text();
                                 return dates.contains(columns.at(c)) ? SearchStore::dateText(v)
                                                                      : ValueText(v);
                             });
}

namespace {

// The slip row of a return: the loan's own material, site, department and borrower, the
// fields' dates, people and remark, and the quantity brought back now.
bool insertSlip(const Return& r, const Loan& loan, Decimal qty, QString* error) {
    // Columns and values pair by position, so a column added to one list needs its value at the
    // same place in the other.
    return StoreRows::insert(FindTable(),
                             {L::no, L::date, L::name, L::grade, L::quantity, L::handler, L::maker,
                              L::returnedFlag, L::remark, L::site, L::contractor, L::returnedBy,
                              L::returnedOn, L::unit},
                             {r.no.trimmed(), DateUtil::toDbDate(r.lentOn), loan.name, loan.grade,
                              qty.toDouble(), loan.borrower, r.maker.trimmed(), r.flag, r.remark, loan.site,
                              loan.department, r.returner, DateUtil::toDbDate(r.returnedOn), loan.unit},
                             error);
}

} // namespace

// Checks the fields first, then within one transaction raises the loan's returned total, writes
// the slip and puts the quantity back in stock. The loan must be read before the limit can be
// tested, so that refusal comes with the transaction already open.
DocOutcome saveReturn(const Return& r) {
    const QString no = r.no.trimmed();
    if (no.isEmpty()) return DocOutcome::refuse(DocStore::kNoNumber);
    for (const QString& d : {r.lentOn, r.returnedOn})
        if (!DateUtil::isDate(d))
            return DocOutcome::refuse(QStringLiteral("日期格式输入不正确，正确格式\n应为( ####-##-##)。"));
    // Only the texts a return writes are measured. They carry no labels, so a message names the
    // column itself.
    const QList<DocField> written{{L::maker, FieldType::Text, {}},
                                  {L::returnedFlag, FieldType::Text, {}},
                                  {L::remark, FieldType::Text, {}},
                                  {L::returnedBy, FieldType::Text, {}}};
    const QVariantMap values{{L::maker, r.maker.trimmed()},
                             {L::returnedFlag, r.flag},
                             {L::remark, r.remark},
                             {L::returnedBy, r.returner}};
    if (const QString m = StoreRows::tooLong(kTable, written, values, [](const QString& c) { return c; });
        !m.isEmpty())
        return DocOutcome::refuse(m);
    // Rounded before any test, so the quantity compared, booked and put in stock is one and the
    // same. An entry so small that it rounds to 0 is refused below.
    const Decimal qty = Decimal::of(Num::val(r.quantity.trimmed())).rounded(Decimal::kScale);
    if (!qty.inRange()) return DocOutcome::refuse(Num::rangeMessage(QStringLiteral("归还数量"), qty));
    if (qty.sign() <= 0) return DocOutcome::refuse(QStringLiteral("归还数量必须大于0！"));
    Transaction tx;
    if (!tx.ok()) return DocOutcome::fail(QStringLiteral("无法开始事务"));
    QString err;
    const auto loan = storedLoan(no, &err);
    if (!loan) return DocOutcome::fail(err);
    // With 10 lent and 4 returned, 6 may come back and 7 is refused.
    if (qty > loan->out())
        return DocOutcome::refuse(QStringLiteral("归还数量不能大于未还数量%1！").arg(loan->out().text()));
    // 已还数量 gets the running total: 4 returned before and 3 now write 7, while the slip and the
    // stock take the 3. 归还标志 is written as the caller gives it and is not worked out from the
    // quantities.
    if (!Sql::exec(
            QStringLiteral("UPDATE 借用表 SET 日期 = ?, 已还数量 = ?, 制单人 = ?, 归还标志 = ?, 备注 = ?, "
                           "归还人 = ?, 归还日期 = ? WHERE 编号 = ?"),
            {DateUtil::toDbDate(r.lentOn), (loan->returned + qty).toDouble(), r.maker.trimmed(), r.flag,
             r.remark, r.returner, DateUtil::toDbDate(r.returnedOn), no},
            &err))
        return DocOutcome::fail(err);
    if (Sql::changes() != 1) return DocOutcome::fail(goneLending(no));
    const std::optional<PrintTable> slip = StoreRows::startPrintCopy(kTable, loanFields(), &err);
    if (!slip || !insertSlip(r, *loan, qty, &err)) return DocOutcome::fail(err);
    StockNotes notes;
    if (!UpdateKc(StockOp::AddBack, kCategory, loan->name, loan->grade, qty, {}, {}, PriceFlag::Keep,
                  loan->unit, &notes))
        return DocOutcome::stockRefused(notes);
    return tx.commit(&err) ? DocOutcome::done(notes).withPrint(slip) : DocOutcome::fail(err);
}

// Changes neither the loan nor the stock; the loan must exist, since the slip takes its material,
// site, department and borrower from there. The quantity is printed as entered, without the
// rounding and limits of saveReturn.
std::optional<PrintTable> writeReturnSlip(const Return& r, QString* error) {
    QString err;
    auto loan = storedLoan(r.no.trimmed(), &err);
    if (!loan) {
        if (error) *error = err;
        return std::nullopt;
    }
    std::optional<PrintTable> slip = StoreRows::startPrintCopy(kTable, loanFields(), error);
    if (!slip || !insertSlip(r, *loan, Decimal::of(Num::val(r.quantity.trimmed())), error))
        return std::nullopt;
    return slip;
}

} // namespace LendingStore
