#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The lists the forms' boxes offer from the master tables, each read as the boxes have always
// shown it (order and repeats as written beside it). nullopt when the list cannot be read: the
// box then keeps what it has.
//
//   FillCombo(m_person, ListStore::staff());
namespace ListStore {

using List = std::optional<QStringList>;

// 工地名称: in the table's own order; by 工地编号; by 工地编号 without repeats.
List sites();
List sitesByNumber();
List distinctSitesByNumber();

// 员工表 姓名: by 编号; in the table's own order; without repeats; without repeats sorted
// by name; of one trade (工种) by 编号.
List staff();
List staffAsStored();
List distinctStaff();
List staffByName();
List staffOfTrade(const QString& trade);
// As staffOfTrade, all staff for an empty trade.
List staffOfTradeOrAll(const QString& trade);
// The same without repeats; a trade of blanks is none.
List distinctStaffOfTradeOrAll(const QString& trade);

// 工种 名称: without repeats by 编号; in the table's own order; by 编号.
List trades();
List tradesAsStored();
List tradesByNumber();

// 原材料供应商 供应商名称, and 承包商 承包商名称 without repeats, in the tables' own order.
List suppliers();
List contractors();

// 材料品名表 品名 of the category: by 编号; by name.
List productNames(const QString& category);
List productNamesByName(const QString& category);
// 材料规格表 品名 of the category that are in stock (数量 not 0, a NULL counted as 0), without
// repeats in catalogue order.
List stockedProductNames(const QString& category);
// 材料规格表 品名 of the category (and class 类别2 unless blank) whose 数量 is not 0, without
// repeats sorted by name.
List issuableNames(const QString& category, const QString& subCategory);
// 材料规格表 类别2 of the category without repeats, sorted.
List subCategories(const QString& category);
// 材料规格表 规格 of the name, and of the category and name, by 规格.
List grades(const QString& name);
List grades(const QString& category, const QString& name);
// 材料规格表 单位 of the material, by 编号.
List units(const QString& name, const QString& grade);

} // namespace ListStore
