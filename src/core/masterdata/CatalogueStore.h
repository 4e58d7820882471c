#pragma once

#include "core/common/Numbers.h"
#include "core/db/StoreOutcome.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The material catalogue: warehouses (库房信息表), product names in their categories and
// second-level classes (材料品名表) and the material items (材料规格表), whose rows are the
// stock rows of the whole system, found by 类别 + 品名 + 规格. Every write is one transaction;
// lengths are checked against the columns before anything is written, and a record that
// documents still name is neither deleted nor re-keyed.
//
//   CatalogueStore::Item it;  ... it.no = CatalogueStore::nextItemNo();
//   if (const StoreOutcome r = CatalogueStore::addItem(it); !r) ...
namespace CatalogueStore {

struct ProductName {
    int no = 0;
    QString kind;    // 类别
    QString subKind; // 类别2, may be empty
    QString name;    // 品名
};

struct Item {
    int no = 0;
    QString kind, subKind, name, grade, unit;
    Num::Decimal quantity;             // 数量, the running stock (a stored NULL reads 0)
    int warehouseNo = 0;               // 0: no warehouse
    std::optional<Num::Decimal> price; // 单位平均价格; none for a stored NULL, saved as 0
    QString warehouse{};               // the warehouse's name as listed, empty when it has none
};

struct Warehouse {
    int no = 0;
    QString name{};
};

// The lists: warehouses and product names by 编号, items in the order asked or of a category.
QList<Warehouse> warehouses(bool* ok = nullptr, QString* error = nullptr);
QList<ProductName> productNames(bool* ok = nullptr, QString* error = nullptr);
enum class ItemOrder { KindSubKindName, KindName };
QList<Item> items(ItemOrder order, bool* ok = nullptr, QString* error = nullptr);
QList<Item> itemsOfKind(const QString& kind, bool* ok = nullptr, QString* error = nullptr);

// The lists of the combo boxes.
QStringList warehouseNames();
QStringList subKinds(const QString& kind);                               // distinct 类别2 of a category
QStringList productNamesOf(const QString& kind, const QString& subKind); // subKind empty: all

int nextWarehouseNo();
int nextProductNo();
int nextItemNo();

// A warehouse name is refused when any warehouse bears it (the changed one too).
StoreOutcome addWarehouse(int no, const QString& name);
StoreOutcome renameWarehouse(int no, const QString& name);
StoreOutcome deleteWarehouse(int no);

// A new product name is refused when it stands under any category already.
StoreOutcome addProductName(const ProductName& p);
StoreOutcome updateProductName(const ProductName& p);
StoreOutcome deleteProductName(int no);

// A new item is refused when its 品名 and 规格 stand under any category already, and when its
// warehouse is not registered; it brings its product name along when 材料品名表 lacks it.
StoreOutcome addItem(const Item& it);
// Changes the item shown; its 类别, 品名 and 规格 stay while documents name them.
StoreOutcome updateItem(const Item& it);
StoreOutcome deleteItem(int no);
// Deletes every item, while no document names a material.
StoreOutcome clearItems();

// Adds the product name when 材料品名表 has no row of these three texts (an empty 类别2
// matching a stored NULL), under the largest 编号 plus 1; runs inside the caller's
// transaction. False with the reason when a statement fails.
bool EnsureProductName(const QString& kind, const QString& subKind, const QString& name,
                       QString* error = nullptr);

inline const QString kWarehouseTaken = QStringLiteral("您添加或修改的库房已经存在，请核实");
inline const QString kProductTaken = QStringLiteral("您添加或修改的品名已经存在，请核实");
inline const QString kSpecTaken = QStringLiteral("您添加或修改的规格已经存在，请核实");
inline const QString kNoWarehouse = QStringLiteral("此库房没有在库房设置中登记！");
inline const QString kNumberTaken = QStringLiteral("该编号已经存在，请核实！");
inline const QString kMissing = QStringLiteral("没有找到要修改或删除的记录");

} // namespace CatalogueStore
