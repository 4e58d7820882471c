#include "core/lending/LendingStore.h"

#include "core/common/DateUtil.h"
#include "core/db/QueryHelpers.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/dialogs/SearchStore.h"
#include "core/documents/StoreRows.h"

#include <QSqlQuery>

namespace {

using Num::Decimal;

const QString kTable = QStringLiteral("借用表");

QString goneLending(const QString& no) {
    return QStringLiteral("数据库中已经没有编号为%1的记录").arg(no);
}

QString rowSaid(int i, const QString& m) {
    return QStringLiteral("第%1行：").arg(i + 1) + m;
}

// The stored loan: its material, quantity, what was returned and its unit.
struct Loan {
    QString name, grade, unit, borrower, site, department;
    Decimal lent, returned;
    Decimal out() const { return lent - returned; }
};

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
    return Loan{Sql::text(q.value(0)),   Sql::text(q.value(1)),  Sql::text(q.value(2)),
                Sql::text(q.value(5)),   Sql::text(q.value(6)),  Sql::text(q.value(7)),
                Decimal::of(q.value(3)), Decimal::of(q.value(4))};
}

bool sameText(const QVariant& a, const QString& b) {
    return a.toString().trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

StockLine stockOut(const QVariantMap& row) {
    return StoreRows::stockLine(LendingStore::lendingSpec().stock, row);
}

} // namespace

namespace LendingStore {

const RegisterSpec& lendingSpec() {
    static const RegisterSpec s = [] {
        RegisterSpec r;
        r.table = kTable;
        r.kind = DocKind::ToolLending;
        const auto text = [](const char* c, const char* label) {
            return DocField{QString::fromUtf8(c), FieldType::Text, QString::fromUtf8(label)};
        };
        r.columns = {text("编号", "编号"),
                     {QStringLiteral("日期"), FieldType::Date, QStringLiteral("发生日期")},
                     text("品名", "品名"),
                     text("规格", "规格"),
                     {QStringLiteral("数量"), FieldType::Number, QStringLiteral("数量")},
                     text("经手人", "借用人"),
                     text("制单人", "制单人"),
                     text("归还标志", "归还标志"),
                     text("备注", "备注"),
                     text("工地名称", "工地名称"),
                     text("承包商名称", "借用部门"),
                     text("单位", "单位")};
        r.printedAs.insert(QStringLiteral("归还标志"), kOpen); // a slip lends, whatever the list shows
        r.stock.effect = StockPolicy::Effect::TakeOut;
        r.stock.category = kCategory;
        r.stock.quantity = QStringLiteral("数量");
        return r;
    }();
    return s;
}

std::optional<Decimal> available(const QString& name, const QString& grade, const QList<QVariantMap>& list,
                                 int exceptRow, bool listStored) {
    return RegisterStore::available(lendingSpec(), name, grade, list, exceptRow, listStored);
}

QStringList namesContaining(const QString& typed) {
    return SearchStore::list(
        QStringLiteral("SELECT 品名 FROM 材料品名表 WHERE 类别 = ? AND 品名 LIKE ? ESCAPE '\\' "
                       "ORDER BY 编号"),
        {kCategory, Sql::likeContains(typed)});
}

DocOutcome save(bool isNew, const QList<QVariantMap>& given, const StockQuestion& ask) {
    const RegisterSpec& lending = lendingSpec();
    QList<QVariantMap> rows;
    const auto label = [&lending](const QString& c) { return lending.label(c); };
    for (int i = 0; i < given.size(); ++i) {
        QVariantMap row = StoreRows::normalised(kTable, lending.columns, given.at(i));
        // A new loan is open; a stored one keeps its own flag (not written below).
        row.insert(QStringLiteral("归还标志"), kOpen);
        if (const QString m = StoreRows::tooLong(kTable, lending.columns, row, label); !m.isEmpty())
            return DocOutcome::refuse(rowSaid(i, m));
        if (row.value(QStringLiteral("编号")).toString().trimmed().isEmpty())
            return DocOutcome::refuse(DocStore::kNoNumber);
        rows << row;
    }
    StockNotes notes;
    if (isNew) {
        QList<StockLine> stock;
        for (const QVariantMap& row : rows)
            stock << stockOut(row);
        if (!AskMissingMaterials(stock, false, ask, &notes)) return DocOutcome::stockRefused(notes);
    }
    Transaction tx;
    if (!tx.ok()) return DocOutcome::fail(QStringLiteral("无法开始事务"));
    QString err;
    if (!CreateFindTable(kTable, FindTable(), &err)) return DocOutcome::fail(err);
    QStringList slipColumns;
    for (const DocField& f : lending.columns)
        slipColumns << f.column;
    StoreRows::Inserter inserts(kTable, slipColumns + QStringList{QStringLiteral("已还数量")});
    StoreRows::Inserter copies(FindTable(), slipColumns);
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap& row = rows.at(i);
        const QString no = row.value(QStringLiteral("编号")).toString().trimmed();
        QVariantList values;
        for (const DocField& f : lending.columns)
            values << StoreRows::stored(f, row.value(f.column));
        const Decimal qty = Decimal::of(row.value(QStringLiteral("数量")));
        const StockLine line = stockOut(row);
        if (isNew) {
            if (Sql::scalar(QStringLiteral("SELECT 1 FROM 借用表 WHERE 编号 = ?"), {no}).isValid())
                return DocOutcome::refuse(QStringLiteral("编号%1已经存在，不能重复保存！").arg(no));
            if (!inserts.insert(QVariantList(values) << 0.0, &err)) return DocOutcome::fail(err);
            if (!UpdateKc(StockOp::TakeOut, kCategory, line.name, line.grade, line.quantity, {}, {},
                          PriceFlag::Keep, row.value(QStringLiteral("单位")).toString().trimmed(), &notes))
                return DocOutcome::stockRefused(notes);
        } else {
            const auto loan = storedLoan(no, &err);
            if (!loan) return DocOutcome::fail(err);
            // The stock a loan took is its material's: a saved loan's material stays.
            if (!sameText(row.value(QStringLiteral("品名")), loan->name) ||
                !sameText(row.value(QStringLiteral("规格")), loan->grade))
                return DocOutcome::refuse(rowSaid(i, QStringLiteral("已保存的借用记录不能更改品名和规格！")));
            if (qty < loan->returned)
                return DocOutcome::refuse(rowSaid(
                    i, QStringLiteral("借用数量不能小于已归还的数量%1！").arg(loan->returned.text())));
            if (!Sql::exec(
                    QStringLiteral("UPDATE 借用表 SET 日期 = ?, 数量 = ?, 经手人 = ?, 制单人 = ?, 备注 = ?, "
                                   "工地名称 = ?, 承包商名称 = ?, 单位 = ? WHERE 编号 = ?"),
                    {values.at(1), values.at(4), values.at(5), values.at(6), values.at(8), values.at(9),
                     values.at(10), values.at(11), no},
                    &err))
                return DocOutcome::fail(err);
            if (Sql::changes() != 1) return DocOutcome::fail(goneLending(no));
            if (qty != loan->lent && !UpdateKc(StockOp::ReplaceIssued, kCategory, loan->name, loan->grade,
                                               qty, loan->lent, {}, PriceFlag::Keep, loan->unit, &notes))
                return DocOutcome::stockRefused(notes);
        }
        if (!copies.insert(values, &err)) return DocOutcome::fail(err);
    }
    return tx.commit(&err) ? DocOutcome::done(notes) : DocOutcome::fail(err);
}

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
    static const QStringList dates{QStringLiteral("日期"), QStringLiteral("归还日期")};
    static const QStringList columns{"编号",       "日期",   "品名",     "规格", "数量 - 已还数量",
                                     "经手人",     "制单人", "归还标志", "备注", "工地名称",
                                     "承包商名称", "归还人", "归还日期", "单位"};
    return SearchStore::rows(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                                 QStringLiteral(" FROM 借用表 WHERE 归还标志 = ?"),
                             {kOpen}, rows, error, [](int c, const QVariant& v) {
                                 if (c == 4) return v.isNull() ? QString() : Decimal::of(v).text();
                                 return dates.contains(columns.at(c)) ? SearchStore::dateText(v)
                                                                      : ValueText(v);
                             });
}

namespace {

// The slip row of a return: the loan's own material, site, department and borrower, the
// fields' dates, people and remark, and the quantity brought back now.
bool insertSlip(const Return& r, const Loan& loan, Decimal qty, QString* error) {
    return StoreRows::insert(FindTable(),
                             {"编号", "日期", "品名", "规格", "数量", "经手人", "制单人", "归还标志", "备注",
                              "工地名称", "承包商名称", "归还人", "归还日期", "单位"},
                             {r.no.trimmed(), DateUtil::toDbDate(r.lentOn), loan.name, loan.grade,
                              qty.toDouble(), loan.borrower, r.maker.trimmed(), r.flag, r.remark, loan.site,
                              loan.department, r.returner, DateUtil::toDbDate(r.returnedOn), loan.unit},
                             error);
}

} // namespace

DocOutcome saveReturn(const Return& r) {
    const QString no = r.no.trimmed();
    if (no.isEmpty()) return DocOutcome::refuse(DocStore::kNoNumber);
    for (const QString& d : {r.lentOn, r.returnedOn})
        if (!DateUtil::isDate(d))
            return DocOutcome::refuse(QStringLiteral("日期格式输入不正确，正确格式\n应为( ####-##-##)。"));
    const QList<DocField> written{{QStringLiteral("制单人"), FieldType::Text, {}},
                                  {QStringLiteral("归还标志"), FieldType::Text, {}},
                                  {QStringLiteral("备注"), FieldType::Text, {}},
                                  {QStringLiteral("归还人"), FieldType::Text, {}}};
    const QVariantMap values{{QStringLiteral("制单人"), r.maker.trimmed()},
                             {QStringLiteral("归还标志"), r.flag},
                             {QStringLiteral("备注"), r.remark},
                             {QStringLiteral("归还人"), r.returner}};
    if (const QString m = StoreRows::tooLong(kTable, written, values, [](const QString& c) { return c; });
        !m.isEmpty())
        return DocOutcome::refuse(m);
    const Decimal qty = Decimal::of(Num::val(r.quantity.trimmed())).rounded(Decimal::kScale);
    if (!qty.inRange()) return DocOutcome::refuse(Num::rangeMessage(QStringLiteral("归还数量"), qty));
    if (qty.sign() <= 0) return DocOutcome::refuse(QStringLiteral("归还数量必须大于0！"));
    Transaction tx;
    if (!tx.ok()) return DocOutcome::fail(QStringLiteral("无法开始事务"));
    QString err;
    const auto loan = storedLoan(no, &err);
    if (!loan) return DocOutcome::fail(err);
    if (qty > loan->out())
        return DocOutcome::refuse(QStringLiteral("归还数量不能大于未还数量%1！").arg(loan->out().text()));
    if (!Sql::exec(
            QStringLiteral("UPDATE 借用表 SET 日期 = ?, 已还数量 = ?, 制单人 = ?, 归还标志 = ?, 备注 = ?, "
                           "归还人 = ?, 归还日期 = ? WHERE 编号 = ?"),
            {DateUtil::toDbDate(r.lentOn), (loan->returned + qty).toDouble(), r.maker.trimmed(), r.flag,
             r.remark, r.returner, DateUtil::toDbDate(r.returnedOn), no},
            &err))
        return DocOutcome::fail(err);
    if (Sql::changes() != 1) return DocOutcome::fail(goneLending(no));
    if (!CreateFindTable(kTable, FindTable(), &err) || !insertSlip(r, *loan, qty, &err))
        return DocOutcome::fail(err);
    StockNotes notes;
    if (!UpdateKc(StockOp::AddBack, kCategory, loan->name, loan->grade, qty, {}, {}, PriceFlag::Keep,
                  loan->unit, &notes))
        return DocOutcome::stockRefused(notes);
    return tx.commit(&err) ? DocOutcome::done(notes) : DocOutcome::fail(err);
}

bool writeReturnSlip(const Return& r, QString* error) {
    QString err;
    auto loan = storedLoan(r.no.trimmed(), &err);
    if (!loan) {
        if (error) *error = err;
        return false;
    }
    if (!CreateFindTable(kTable, FindTable(), error)) return false;
    return insertSlip(r, *loan, Decimal::of(Num::val(r.quantity.trimmed())), error);
}

} // namespace LendingStore
