#pragma once

#include "core/common/Numbers.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

struct DocField;

// Loans given and taken (借款表) and repayments (还款表). A loan lent out (借出) raises the
// borrower's running debt 员工表.欠款金额, a repayment received (收入) lowers it; every record
// has its one row in the money ledger, keyed by its number.
namespace Loans {

enum class DocKind { Loan, Repayment };

struct Record {
    QString no;     // "JK…" / "HK…"
    QString date;   // "yyyy-MM-dd"
    QString kind;   // 借出 / 借入, or 收入 / 付款
    QString person; // 借款人 / 还款人
    Num::Decimal amount;
    QString words;   // 大写
    QString method;  // 借款方式 / 还款方式
    QString handler; // 经办人
    QString site;    // 工地名称
    QString note;    // 备注
    QString bank;    // 银行
    QString account; // 银行帐号
};

QString table(DocKind d);
QString prefix(DocKind d);
// The record's columns of the kind's table, in Record's order, with what each holds: the amount
// is money, the date a date, the rest text. A print of records and the checks of a record's
// lengths read them from here.
const QList<DocField>& fields(DocKind d);

// The next number of the day ("JK"+YYMMDD+"001" first); nullopt on a failure.
std::optional<QString> newNo(DocKind d, QString* error = nullptr);

// The message for a record the save would refuse, else empty.
QString check(DocKind d, const Record& r);

// How the record moves the person's debt: +amount for a loan lent out, −amount for a repayment
// received, 0 otherwise.
Num::Decimal debtChange(DocKind d, const QString& kind, Num::Decimal amount);

// Saves a new record (`isNew`, its number must be free) or rewrites the stored one. A rewrite
// first undoes what the stored row did to the debt and the ledger, then applies the new record.
bool save(DocKind d, const Record& r, bool isNew, QString* error);

// Deletes the record, undoing its effect on the debt and removing its ledger row.
bool remove(DocKind d, const QString& no, QString* error);

std::optional<Record> load(DocKind d, const QString& no, QString* error = nullptr);
// The record its columns hold (Col::Loan or Col::Repayment by the kind), as a tab's inputs give
// them (the amount as typed).
Record recordOf(DocKind d, const QVariantMap& byColumn);

// The numbers of the kind's records in order, and the borrowers of the loans without repeats
// sorted, for the query boxes; nullopt when they cannot be read.
std::optional<QStringList> numbers(DocKind d);
std::optional<QStringList> borrowers();

// The entry tab's list of every record of the kind by date and number, as it shows: 编号,
// 日期, 类别, 人, 金额, 大写, 方式, 经办人, 工地名称, 备注, 银行, 银行帐号; `marked` for a loan
// whose 标志 is set. No rows when the table cannot be read.
struct ListRow {
    QStringList cells;
    bool marked = false;
};
std::vector<ListRow> listRows(DocKind d);

// The query tab's conditions, each trimmed; an empty one sets none. The dates "yyyy-MM-dd".
struct QueryFilter {
    QString kind, no, person, site, from, to;
};

// A row of the query tab's grids: 序号 (or the label of a total or of the wages' part), 编号,
// 日期, 类别, 人, 金额, 方式, 经办人, 工地名称, 备注; a label row may carry an amount only.
struct QueryRow {
    QString place;
    QString no, date, kind, person;
    std::optional<Num::Decimal> amount;
    QString method, handler, site, note;
};

// The query tab's two grids, each closed by its "合计:" row when it found any; with a person,
// the repayments are followed by the loan repayments taken from that person's wages with their
// own total and the "总合计:".
struct QueryGrids {
    std::vector<QueryRow> loans, repayments;
};
std::optional<QueryGrids> query(const QueryFilter& f, QString* error = nullptr);

} // namespace Loans
