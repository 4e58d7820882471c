#pragma once

#include "core/common/Numbers.h"
#include "core/common/SpreadsheetReader.h"
#include "core/db/ScratchTable.h"
#include "core/db/StoreOutcome.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

struct DocField;

// The staff register 员工表: one row per member of staff, found by every other staff table
// through the name alone. The register writes every column of one row at a time; the running
// debt 欠款金额 it writes is the figure typed (loans, fines and settlements add to it elsewhere).
namespace StaffStore {

struct Staff {
    QString no, name, idCard, trade, phone, address;
    QString startDate; // "yyyy-MM-dd", empty: none
    QString wageType;
    Num::Decimal baseWage;
    Num::Decimal debt;
    QString note;
};

inline const QString kSheet = QStringLiteral("员工表");
inline const QString kImportFailed = QStringLiteral("数据导入失败，没有导入任何数据！");

// The register's columns in order, each with its label in messages and what it holds: 基本工资
// and 欠款金额 are money, 到岗日期 a date, the rest text (the report of the register prints them so).
const QList<DocField>& fields();

// Everyone in the register by 编号; a person by the register's columns (Col::Staff).
QList<Staff> staff(bool* ok = nullptr, QString* error = nullptr);
QVariantMap recordOf(const Staff& s);
// The number proposed for a new person ("YG001" first); nullopt when none can be made.
std::optional<QString> nextNo(QString* why = nullptr);

// A new row (its number must be free) or the stored row of its number rewritten, from the
// register's record: each column's text as typed (到岗日期 a day or empty, the sums numbers).
StoreOutcome add(const QVariantMap& record);
StoreOutcome update(const QVariantMap& record);
StoreOutcome remove(const QString& no);

// What one staff member reads from the register (the first row of the name).
std::optional<Staff> byName(const QString& name, QString* error = nullptr);

// The staff report's rows copied into the user's scratch table, ordered by 到岗日期: those of the
// department, the wage type and the starting days from / to (each only when given, dates
// "yyyy-MM-dd"), each column printing as the register declares it, with how many rows it holds;
// nullopt on a failure (the reason in *error).
std::optional<PrintTable> makeReportTable(const QString& trade, const QString& wageType, const QString& from,
                                          const QString& to, QString* error = nullptr);

// The sheet 员工表 of a workbook: titles, then 编号, 姓名, 身份证, 工种, 电话, 住址, 到岗日期,
// 工资类型, 基本工资, 欠款金额, 备注 by position. Every row is checked first, then all go in in
// one transaction, or none does; a failure names the first bad row. Blank rows are passed over; a
// sheet with nothing else is refused. `progress` is told of the reading and of each row stored;
// when it answers false nothing is stored.
StoreOutcome importWorkbook(const QString& path, int* imported = nullptr,
                            const SpreadsheetReader::Progress& progress = {});

} // namespace StaffStore
