#pragma once

#include "core/common/Numbers.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// The money ledger 资金流水表: one row per paying or receiving record, keyed by the record's
// number. Every form that pays or receives money writes and removes its rows through here. A row
// books its amounts to the cent, as the record prints them (an amount typed past the cent, such
// as a loan of 48800.004, is booked 48800.00, so the books add up to the figures they show).
namespace MoneyLedger {

struct Entry {
    QString date;        // "yyyy-MM-dd" (a date only, never a time)
    QString summary;     // 摘要
    Num::Decimal debit;  // 借方金额: money coming in
    Num::Decimal credit; // 贷方金额: money going out
    QString method;      // 交易方式: "现金", "支票" …
    QString no;          // 单据编号
    QString account;     // 银行帐号
    QString site;        // 工地名称
};

// The columns of a row as Entry fills them, in that order.
QStringList columns();
QVariantList values(const Entry& e);

// The message naming the first field that is too long for the ledger, or empty.
QString tooLong(const Entry& e);

// Writes the row inside the caller's transaction; an entry without a number, or one too long,
// is refused (the reason in *error).
bool append(const Entry& e, QString* error);

// Removes every row of the record `no`; an empty number is refused, never a delete of all
// number-less rows. *removed (when given) gets how many rows went.
bool removeFor(const QString& no, QString* error, int* removed = nullptr);

// How many rows the record has; -1 on a failure.
int countFor(const QString& no, QString* error);

// A payment that is not in cash names the bank and the account it went through: the message
// when one of them is missing (an empty `bank` column means the record keeps none), else empty.
QString missingBank(const QString& method, const QString& bank, const QString& account, bool keepsBank = true,
                    const QString& cash = QStringLiteral("现金"));

} // namespace MoneyLedger
