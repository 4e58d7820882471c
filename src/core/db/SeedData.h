#pragma once

#include <QString>
#include <vector>

// The reference rows a new database is seeded with, and the function table that the
// database initialisation writes again.
namespace SeedData {

// A rights string has one position per FunctionID 1..117 (9 is not assigned).
inline constexpr int kRightsLength = 117;
inline QString allRights() {
    return QString(kRightsLength, QLatin1Char('1'));
}

struct Function {
    int id;
    QString name;
};
struct MaterialName {
    int no;
    QString kind; // 类别
    QString name; // 品名
};
struct MaterialItem {
    int no;
    QString kind;
    QString name;
    QString grade; // 规格
    QString unit;  // 单位
};
struct Category {
    int no;
    QString kind; // "入帐" or "其它支出"
    QString name;
};

// The 116 functions as a new database gets them.
const std::vector<Function>& functions();
// The same list as the initialisation writes it: one function (40) is named differently.
const std::vector<Function>& rebuiltFunctions();
const std::vector<MaterialName>& materialNames();
const std::vector<MaterialItem>& materialItems();
const std::vector<Category>& categories();

} // namespace SeedData
