#pragma once

#include "core/common/ValueKind.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The fourteen material reports (报表 > 材料报表) as data: one condition panel and one run
// serve them all, each configured by its row of the table in MaterialReportDefs.cpp.
namespace MaterialReports {

// Where a condition box's list comes from. Lists are read again each time the box is entered,
// from what the panel shows at that moment.
enum class ListSource {
    None,
    Sites,           // every 工地名称 of the site table
    BulkSuppliers,   // 供应商名称 of the bulk-material suppliers (类别 like "1____")
    SundrySuppliers, // 供应商名称 of the sundry-material suppliers (类别 like "_1___")
    RentalFirms,     // 供应商名称 of the rental firms (类别 like "___1_")
    Staff,           // every 姓名 of 员工表
    SubCategories,   // the distinct 类别2 of the report's kind of material
    ProductNames,    // the distinct 品名 of the report's kind of material
    Grades,          // 规格 of the 品名 in the panel's 品名 box (needs it)
    SiteDepartments, // contractors of the site in the site box (needs it), then every trade
    SitePersons,     // pick-up persons of that site's contractor, then the staff of the trade
    AllDepartments,  // the contractors of every site, then every trade
    AllPersons,      // every pick-up person, then the staff of the trade in the department box
    Handlers,        // the distinct 经手人 of the report's source table
    PaidFlags,       // "已付", "未付"
    Categories, // the 名称 of the 综合项目表 rows whose 类别 is the report's kind ("入帐" …)
    Trades,     // every 名称 of 工种
    TradeStaff, // the distinct 姓名 of 员工表, of the trade in the department box when it holds one
    Items,      // the box's own fixed items
};

enum class Chooser { None, Site, BulkSupplier, SundrySupplier, Contractor, RentalFirm };

// The role a box plays for the other boxes' lists.
enum class Role { Other, Site, Department, ProductName, Grade };

struct Box {
    QString name;   // objectName: "CmbGd", "Combo1(2)", "Cmb(0)"
    QString label;  // "工地名称"
    QString column; // the column of the source table it selects on
    ListSource list = ListSource::None;
    Role role = Role::Other;
    bool editable = true;
    Chooser chooser = Chooser::None;
    QString button{};       // objectName of its chooser button; empty: "cmd(0)" for the site, else "cmd(1)"
    bool typeAhead = false; // 品名 boxes that search product names as the user types
    bool focusColour = true;
    bool keptOnSwitch = false; // a switch of mode leaves its text (the 二级类别 of both modes)
    QString missingMessage{};  // a SitePersons box: the message when site or department is missing
    QStringList items{};       // an Items box's list
};

// One display mode ("报表显示方式"): its template, and for the two-table reports the grouped
// totals built over the scratch table (select list, grouping and order; empty: none).
struct View {
    QString caption;
    QString templateName;
    QString totalsColumns{};
    QString totalsGroupBy{};
    QString totalsOrderBy{};
};

enum class PriceFill { None, Detail, Statistics };

// What a report reads and writes in one mode (the sundry receipt-and-issue forms have two).
struct Mode {
    QString caption; // "零星材料入库"; empty for a form of one mode
    QString source;  // the movement table
    QList<Box> boxes;
    QString columns; // the scratch table's select list
    QString groupBy{};
    QString orderBy{};
    QList<View> views;
    QString dateColumn = QStringLiteral("日期"); // the column the date range selects on
    // What the columns hold, as the source's own fields declare it (fieldKinds); the scratch
    // table and its totals keep the source's column names, so the report prints money to the
    // cent and a figure as its column holds it without a format. Empty: nothing declared.
    QHash<QString, DeclaredKind> kinds{};
};

struct Definition {
    QString formName; // the Chinese form name (objectName, registry name)
    QString caption;
    int functionId = 0;
    QString kind; // "大材" or "零星材料": the catalogue kind of its lists and picker
    int pickerCode = 0;
    bool pickedSubCategory = false;   // the picker fills the 二级类别 box too
    bool paidOptions = false;         // "全部" / "已付款" / "未付款"
    QString startDateBox, endDateBox; // "Txt(2)" / "Txt(3)" or "Txt(0)" / "Txt(1)"
    bool startEmpty = false;          // the start date box opens empty, the end date box on today
    QString runButton, closeButton;
    QList<Mode> modes;
    PriceFill priceFill = PriceFill::None;
    bool warnUnpriced = false; // one warning listing the lines left without a price
    QString periodFormula = QStringLiteral("Tjrq");
    QString noRowMessage;
    bool noRowWarningIcon = true;
    QString failureTitle;      // title of "建立查询表失败，请稍后再试！"
    bool badDateFails = false; // a date box naming no day fails the query table, not the date check
    bool closeBox = false;     // title-bar close button
};

// A box of a definition made outside the table of the material reports (money, machine rental).
Box makeBox(const QString& name, const QString& label, const QString& column, ListSource list,
            Role role = Role::Other);

const QList<Definition>& all();

// The frame of a report over one table outside the material reports (money, staff): its names,
// the date boxes Txt(0) and Txt(1), the no-record message, failures under the program's title.
Definition periodReport(const QString& name, const QString& caption, int functionId);
// What the fields of the document or register keeping `table` declare of its columns, by column
// (the material movements' tables); empty for a table this knows no declaration of.
QHash<QString, DeclaredKind> fieldKinds(const QString& table);
// The definition of a form name; nullptr for none.
const Definition* find(const QString& formName);

inline const QString kNoRecord = QStringLiteral("对不起，没有您要查找的记录！");
inline const QString kNoResult = QStringLiteral("对不起，没有您要查询的结果！");
inline const QString kFillFailed = QStringLiteral("建立查询表失败，请稍后再试！");

} // namespace MaterialReports
