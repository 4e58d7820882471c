#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

class SearchCondition;

// What the search dialogs read: the lists of their boxes and the rows a search finds. The
// statements are the dialogs' own fixed texts; every value is a bound parameter.
namespace SearchStore {

// The first column of every row, NULLs skipped, in the order returned; empty on failure.
QStringList list(const QString& sql, const QVariantList& params = {});

QStringList sites();      // 工地名称 of every site
QStringList staffNames(); // 姓名 of every member of staff
QStringList distinctStaffNames();
QStringList trades(); // 名称 of every trade (工种)
QStringList makers(); // the distinct PersonName of the users
// 供应商名称 of the suppliers whose category flag at the place (1..5) is "1".
QStringList suppliersFlagged(int place);
QStringList allSuppliers();

// The site's contractors (承包商 of the site of that name), then every trade.
QStringList contractorsAndTrades(const QString& site);
// The site's progress stages, ordered by 进度标志.
QStringList progressStages(const QString& site);
// The pick-up persons of the contractor of that name at the site, then the staff of the
// trade of that name.
QStringList pickupPersonsAndStaff(const QString& site, const QString& party);

QStringList planNames(); // 计划名称 of the purchase plans, once each
// At most `limit` distinct 编号 of the table that begin with `typed` (case aside, "%" and "_" as
// typed), the latest first: read from the column's index, so as quick at a million rows as at ten.
QStringList numbersStarting(const QString& table, const QString& typed, int limit);
QStringList itemNames(const QString& category); // 名称 of the 综合项目表 items of a category
QStringList vehicles();                         // 运输工具 of the vehicles, once each
QStringList subcontractorNames();               // 分包商名称 of every subcontractor
QStringList subcontractorRepresentatives();     // 法人代表 of every subcontractor
QStringList projectNames();                     // 项目名称 of every claim item
QStringList grades(const QString& category, const QString& product); // 规格 of its specifications

// The statement a search runs: the description's columns of its table (each row once when
// `distinct`) under the condition, in the order named (none when empty; with no test only when
// `alwaysOrdered`). Table and column names come from the descriptions, never from what is typed;
// the values are the condition's parameters.
QString statement(const QString& table, const QStringList& columns, bool distinct, const SearchCondition& c,
                  const QString& order, bool alwaysOrdered = false);

// Runs a search and gives each row as its cells; `cell` turns a column's value into its text
// (by default the plain text of the value, NULL empty). False with the reason on failure.
using CellText = std::function<QString(int column, const QVariant& value)>;
bool rows(const QString& sql, const QVariantList& params, std::vector<QStringList>* out, QString* error,
          const CellText& cell = {});

// A date column's text as the lists show it: "yyyy-MM-dd" (a stored time of day dropped).
QString dateText(const QVariant& v);

} // namespace SearchStore
