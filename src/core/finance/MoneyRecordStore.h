#pragma once

#include "core/common/Numbers.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct RegisterSpec;

// Money received (入帐表) and other expenses (其它支出表), saved in batches by category, each
// record with its one row in the money ledger.
namespace MoneyRecords {

enum class Kind { Expense, Income };

struct Record {
    int no = 0;          // 编号: a whole number, unique in the table
    QString date;        // "yyyy-MM-dd"
    Num::Decimal amount; // 费用 / 金额
    QString note;        // 事由 / 备注 ("无" when left empty)
    QString site;        // 工地名称
    QString item;        // 项目
    QString method;      // 付款方式 / 收款方式
    QString bank;        // 银行
    QString account;     // 银行帐号
    QString handler;     // 经办人
};

QString table(Kind k);
// The items (综合项目表 名称) of the kind's category by 编号; nullopt when they cannot be read.
std::optional<QStringList> items(Kind k);
// The register of the kind, as its form and RegisterStore take it.
const RegisterSpec& registerSpec(Kind k);
// The ledger's 单据编号 of record `no`: "QtZc:5" / "SK5".
QString ledgerNo(Kind k, int no);

// The next free number: the highest stored + 1 (1 for an empty table); nullopt on a failure.
std::optional<int> nextNo(Kind k, QString* error);

// Writes the list in one transaction: a new list inserts, a loaded one rewrites its records;
// each record's ledger row is written afresh. All or nothing.
bool save(Kind k, const QList<Record>& rows, bool newList, QString* error);

// Deletes the record and its ledger row together.
bool remove(Kind k, int no, QString* error);

// The stored record, nullopt when there is none.
std::optional<Record> load(Kind k, int no, QString* error = nullptr);

} // namespace MoneyRecords
