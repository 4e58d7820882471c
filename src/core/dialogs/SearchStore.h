#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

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

// Runs a search and gives each row as its cells; `cell` turns a column's value into its text
// (by default the plain text of the value, NULL empty). False with the reason on failure.
using CellText = std::function<QString(int column, const QVariant& value)>;
bool rows(const QString& sql, const QVariantList& params, std::vector<QStringList>* out, QString* error,
          const CellText& cell = {});

// A date column's text as the lists show it: "yyyy-MM-dd" (a stored time of day dropped).
QString dateText(const QVariant& v);

} // namespace SearchStore
