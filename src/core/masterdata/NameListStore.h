#pragma once

#include "core/db/StoreOutcome.h"

#include <QList>
#include <QString>

// The short number-and-name registers: the departments (工种) and, in 综合项目表, the income
// categories (类别 "入帐") and the other-expense headings (类别 "其它支出"). A name stands
// once in its list; numbers run over the whole table.
//
//   const NameListStore::List l = NameListStore::categories(QStringLiteral("入帐"));
//   if (const StoreOutcome r = NameListStore::add(l, NameListStore::nextNo(l), name); !r) ...
namespace NameListStore {

struct List {
    QString table;     // "工种" or "综合项目表"
    QString kind;      // the 类别 of 综合项目表; empty for 工种
    QString duplicate; // the message for a name the list has
};

List departments();
List categories(const QString& kind);

// A name of a list with its number.
struct Entry {
    int no = 0;
    QString name{};
};
// The list's entries in table order.
QList<Entry> entries(const List& l, bool* ok = nullptr, QString* error = nullptr);
// The largest 编号 of the table plus one.
int nextNo(const List& l);

// Names are stored and compared trimmed; `label` names the field in the refusals of an empty
// or too long name ("部门不能为空！").
StoreOutcome add(const List& l, int no, const QString& name, const QString& label);
StoreOutcome rename(const List& l, int no, const QString& name, const QString& label);
StoreOutcome remove(const List& l, int no);
// The list holds a row of this name (compared trimmed).
bool hasName(const List& l, const QString& name);

// Row 1 of 综合项目表 ("工程付款") is found by its name by the cost statistics.
inline constexpr int kProtectedCategory = 1;
inline const QString kCannotDelete = QStringLiteral("该类别不能删除，在工程成本实时统计功能中将使用到！");
inline const QString kCannotRename = QStringLiteral("该类别不能修改，在工程成本实时统计功能中将使用到！");
inline const QString kMissing = QStringLiteral("没有找到要修改或删除的记录");

} // namespace NameListStore
