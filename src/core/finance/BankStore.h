#pragma once

#include "core/db/ScratchTable.h"

#include "core/common/Numbers.h"
#include "core/db/StoreOutcome.h"
#include "core/documents/MoneyLedgerStore.h"

#include <QList>
#include <QString>
#include <QStringList>

struct DocField;

// The bank accounts (银行帐户) and the cash paid into or taken out of them (银行存款表), each
// movement with its two rows of the money ledger: one in the site's cash book, one in the
// account's bank book.
namespace BankStore {

inline const QString kDeposit = QStringLiteral("存款");
inline const QString kWithdrawal = QStringLiteral("取款");

struct Account {
    QString no;           // 编号 ("ZH001")
    QString account;      // 帐户: the account number
    QString bank;         // 开户行
    Num::Decimal balance; // 帐户余额: the opening balance
};

// What the accounts' columns hold: the opening balance is money, the rest text.
const QList<DocField>& accountFields();

QList<Account> accounts(bool* ok = nullptr, QString* error = nullptr);
// The account numbers (帐户) in the order the accounts were entered; none when they cannot be read.
QStringList accountNumbers();
// The bank (开户行) of the first account with this number; empty when none has it.
QString bankOf(const QString& account);
// A second account with the same number is refused.
StoreOutcome addAccount(const Account& a);
// The bank and the balance of account `a.no`; its number changes only while nothing names it.
StoreOutcome updateAccount(const Account& a);
// Refused while deposits, withdrawals or ledger rows name the account.
StoreOutcome removeAccount(const QString& no);

struct Movement {
    QString no;   // 编号 ("CK140302001")
    QString kind; // 类别: 存款 or 取款
    Num::Decimal amount;
    QString date; // yyyy-MM-dd
    QString account;
    QString bank;
    QString use;  // 备注1: where the cash goes or comes from
    QString note; // 备注
    QString site;
};

// The columns of 银行存款表 a movement is kept in, in order, with their names in messages and what
// each holds (金额 is money: the report prints it to the cent, its totals the sums of the lines).
const QList<DocField>& movementFields();

QList<Movement> movements(bool* ok = nullptr, QString* error = nullptr);
// The movement's two ledger rows: the cash row (单据编号 = 编号), then the bank row (编号 + ":").
QList<MoneyLedger::Entry> ledgerRows(const Movement& m);
StoreOutcome addMovement(const Movement& m);
// Rewrites the record and both its ledger rows.
StoreOutcome updateMovement(const Movement& m);
StoreOutcome removeMovement(const QString& no);

// 银行存取款报表: the movements that meet the conditions copied into the user's scratch table.
// kind 0 all, 1 取款, 2 存款; a condition whose text is empty (untrimmed) sets no bound.
// Answers them with what each column holds and how many were copied; nullopt on a failure.
std::optional<PrintTable> fillReport(const QString& site, int kind, const QString& account,
                                     const QString& from, const QString& to, QString* error);

} // namespace BankStore
