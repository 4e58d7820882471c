#pragma once

#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/documents/DocSpec.h"
#include "core/documents/RegisterStore.h"

#include <QString>
#include <QStringList>
#include <optional>

// The rental movements of 租赁明细表: materials of the category "租赁材料" taken in from a rental
// firm to a site ("租") or given back to it ("还"). The rental document 租赁材料管理 keeps one
// movement with its lines under one 编号; the register 租赁材料登记 one movement per 编号, each
// row addressed by its ID. A "租" row adds its 总量 to the rental stock (材料规格表, 类别 "租赁材料"),
// any other takes it out; the average price never changes. The supplier settlement's marks
// (结算标志, 结算日期) survive a document saved again, and the register writes only its own columns.
namespace RentalStore {

inline const QString kTable = Col::RentalLine::table;
inline const QString kCategory = QStringLiteral("租赁材料");
inline const QString kRent = QStringLiteral("租"), kReturn = QStringLiteral("还");

const DocSpec& docSpec();
const RegisterSpec& registerSpec();

// The lists of the line entry and the register's boxes.
QStringList subCategories();                        // 类别2 of the rental stock
QStringList names(const QString& subCategory = {}); // 品名 of the rental stock (of a 类别2 when given)
QStringList catalogueNames();                       // 品名 of 材料品名表 under "租赁材料"
QStringList grades(const QString& name);            // 规格 of the 品名, of any 类别, by 规格
QStringList units(const QString& name, const QString& grade);
QStringList firms(); // the rental firms (fourth category flag)
QStringList sites();
QStringList staff();
// The 类别2 of a rental stock row ("" when there is none).
QString subCategoryOf(const QString& name, const QString& grade);

// The firm's daily rent of the material from its price list: its price for the 品名 and 规格
// where it has one, else for the 品名 of any 规格; nullopt when it has none (or 0).
std::optional<Num::Decimal> dailyRent(const QString& firm, const QString& name, const QString& grade);

// 总量 of a line counted in "根": the pieces times the length its 规格 begins with ("6m" → 6),
// as plain decimal text; nullopt for any other unit or while 规格 or 数量 is blank.
std::optional<QString> lengthTotal(const QString& unit, const QString& grade, const QString& quantity);
// The same of a line's typed quantity (nullopt: blank).
std::optional<Num::Decimal> lengthTotal(const QString& unit, const QString& grade,
                                        std::optional<Num::Decimal> quantity);

// Whether 材料品名表 holds the 品名 under "租赁材料"; and the name added there (the register's
// catalogue check), false with the reason.
bool catalogueHasName(const QString& name);
bool addCatalogueName(const QString& name, QString* error = nullptr);

} // namespace RentalStore
