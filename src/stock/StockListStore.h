#pragma once

#include <QString>
#include <QStringList>

// The lists the criteria boxes of the stock query forms offer (the sites: SiteLists, the
// warehouses: CatalogueStore). Blank arguments (after
// trimming) are no condition unless said otherwise.
namespace StockListStore {

// The 品名 of 材料品名表 (distinct, sorted) of the category and second-level class.
QStringList productNames(const QString& category, const QString& subCategory);
// The distinct 类别2 of 材料品名表 of the category.
QStringList productSubCategories(const QString& category);
// The 规格 of the stock rows (材料规格表) of the category and name, and of the class when given.
QStringList stockGrades(const QString& category, const QString& subCategory, const QString& name);
// The distinct 类别2 of the stock rows of the category.
QStringList stockSubCategories(const QString& category);
// The progress stages (工程进度表) of the site named.
QStringList stagesOf(const QString& site);

} // namespace StockListStore
