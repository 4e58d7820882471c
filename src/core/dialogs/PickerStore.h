#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// The lists of the pickers and the chooser, read from fixed statements with bound values
// (no statement text ever comes from a caller), and the supplier's price of a material.
namespace PickerStore {

enum class Order { ClassThenName, Name, None };

// Which rows a list holds. A blank category or class tests nothing.
struct ListSpec {
    QString category;    // 材料规格表.类别
    QString subCategory; // 类别2
    bool nonZeroStock = false;
    Order order = Order::ClassThenName;
    bool productNames = false; // the rows of 材料品名表 (编号, 类别, 类别2, 品名) by 类别, 类别2, 品名
};

// One list row per material, as the list shows it: " " + 编号, 类别2, 品名, 规格, 单位,
// 单位平均价格, 数量 (NULL: "", "", 0); product names: " " + 编号, 类别, 类别2, 品名.
bool load(const ListSpec& list, std::vector<QStringList>* rows, QString* error = nullptr);

// The price of a material from the named supplier (trimmed): 材料价格表.单位平均价格 for its
// 品名 and 规格 under the one 原材料供应商 of that name, as plain decimal text, when it is
// greater than 0; otherwise `fallback` (no price row, a price of 0 or NULL, no or several
// suppliers of that name, a failing read).
QString supplierPrice(const QString& name, const QString& grade, const QString& supplier,
                      const QString& fallback);

// Every member of staff as the person picker lists him: " " + 编号, 工种, 姓名 (NULL: "").
bool persons(std::vector<QStringList>* rows, QString* error = nullptr);

// A record of the general chooser's lists: its number and its name, as the database returns
// them; a bank account's number too.
struct Choice {
    QString no{};      // 编号
    QString account{}; // 帐户: a bank account's number (mode 0 only)
    QString name{};    // the name (mode 0: 开户行)
};
// The general chooser's lists (the modes of ChooserMode, by number). With a filter only the
// records whose name (mode 0: 开户行) contains it literally; NULL names never match.
bool choices(int mode, const QString* filter, QList<Choice>* out, QString* error = nullptr);

} // namespace PickerStore
