/*
 * Builds the fixed definitions of the material reports: their filter boxes, SQL pieces, print
 * views and the settings of their forms. build() composes each one from the inside out, boxes into
 * a mode, modes into def(), and then titled() or buttons() over the result. mode() takes the kinds
 * of its columns from fieldKinds(), which reads them from the specs of the stores, so a report
 * prints a column as its document declares it. all() builds the list once and find() looks a form
 * up in it. The SQL is only held as text here.
 */
#include "core/reports/MaterialReportDefs.h"

#include "core/documents/RegisterStore.h"
#include "core/materials/BulkIssueStore.h"
#include "core/materials/BulkReceiptStore.h"
#include "core/materials/BulkReturnStore.h"
#include "core/materials/DirectDeliveryStore.h"
#include "core/sundry/SundryDirectStore.h"
#include "core/sundry/SundryIssueStore.h"
#include "core/sundry/SundryReceiptStore.h"
#include "core/sundry/SundryRegisterStore.h"

#include <QCoreApplication>

namespace MaterialReports {

namespace {

using L = ListSource;

// The literals hold Chinese text, so they are converted explicitly as UTF-8.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

Box box(const char* name, const char* label, const char* column, L list, Role role = Role::Other) {
    return makeBox(s(name), s(label), s(column), list, role);
}
// This helper and the four below take a box by value, change one field and return it, so they can
// be nested in any order, as in pickOnly(persons(box(...), ...)).
Box chooser(Box b, Chooser c) {
    b.chooser = c;
    return b;
}
Box pickOnly(Box b) {
    b.editable = false;
    return b;
}
Box typeAhead(Box b) {
    b.typeAhead = true;
    return b;
}
Box plain(Box b) {
    b.focusColour = false;
    return b;
}
// The messages passed in name the boxes to be filled first, the site and the department.
Box persons(Box b, const char* missing) {
    b.missingMessage = s(missing);
    return b;
}

// Leaves the view's own columns, grouping and order empty; the mode's are then the only ones
// given.
View view(const char* caption, const char* tpl) {
    return {s(caption), s(tpl)};
}
// For views that group differently over one source: each brings its own columns, grouping and
// order. A column selected without an aggregate has to stand in groupBy too.
View totals(const char* caption, const char* tpl, const char* cols, const char* groupBy,
            const char* orderBy) {
    return {s(caption), s(tpl), s(cols), s(groupBy), s(orderBy)};
}

// The fields are set by position, so the order has to follow the declaration of Mode. A source
// that fieldKinds() does not list gets empty kinds without any error, so a new table needs its
// entry there.
Mode mode(const char* source, QList<Box> boxes, const char* columns, const char* groupBy, const char* orderBy,
          QList<View> views, const char* caption = "") {
    Mode m{s(caption), s(source), std::move(boxes), s(columns), s(groupBy), s(orderBy), std::move(views)};
    m.kinds = fieldKinds(m.source);
    return m;
}

// Sums of a group, rounded so that no binary residue reaches the totals.
#define SUM(col) "round(sum(" col "), 6)"
// Amounts add up their lines to the cent, as each line shows on its document.
#define SUM_CENTS(col) "round(sum(round(" col ", 2)), 2)"
// The average price weighted by quantity: 10 for 50.00 and 30 for 180.00 give 230 / 40 = 5.75, not
// the mean of 5 and 6. The factor 1.0 prevents whole-number division, and nullif turns a quantity
// of 0 into NULL, so the price stays empty. These macros join adjacent literals, so their
// arguments must be string literals.
#define AVG(amount, qty) "round(sum(" amount ") * 1.0 / nullif(sum(" qty "), 0), 4)"

// 材料入库表 and 大材直进直出表: paid options, site and supplier choosers, the picker into Combo1.
QList<Box> bulkInBoxes(bool direct, const char* supplierLabel) {
    QList<Box> b{chooser(box("CmbGd", "工地名称", "工地名称", L::Sites, Role::Site), Chooser::Site),
                 chooser(box("Combo2", supplierLabel, "姓名", L::BulkSuppliers), Chooser::BulkSupplier)};
    // A direct delivery is received and issued at once, so its table is also filtered by the
    // receiving department and person. The purchaser then sits in Cmb(2) instead of Cmb, on the
    // same column.
    if (direct)
        b << box("Cmb(0)", "领料部门", "施工单位", L::AllDepartments, Role::Department)
          << box("Cmb(1)", "领料人", "领料人", L::AllPersons)
          << box("Cmb(2)", "采购经办人", "采购人", L::Staff);
    else
        b << box("Cmb", "采购经办人", "采购人", L::Staff);
    b << box("CmbLb", "二级类别", "类别2", L::SubCategories)
      << box("Combo1", "品名", "品名", L::ProductNames, Role::ProductName);
    return b;
}

// 材料出库表, 材料退库表 and 零星材料退库表: site, its departments and their persons.
QList<Box> issueBoxes(const char* missing, const char* personLabel, const char* personColumn, bool typed,
                      bool sundryReturn) {
    // The person's label and column come from the caller, since the bulk tables hold 提货人姓名 and the
    // sundry returns 经手人.
    Box site = box("Combo1(2)", "工地名称", "工地名称", L::Sites, Role::Site);
    Box dept = box("Combo1(3)", "领料部门", "承包商名称", L::SiteDepartments, Role::Department);
    Box person = persons(box("Combo1(4)", personLabel, personColumn, L::SitePersons), missing);
    Box name = box("Combo1(0)", "品名", "品名", L::ProductNames, Role::ProductName);
    if (typed) name = typeAhead(name);
    // Works on top of `typed`: pickOnly() clears only the editable flag, so the name box of a
    // sundry return has type-ahead and is still limited to its list. The 二级类别 and 规格 boxes are
    // left as they are.
    if (sundryReturn) {
        site = pickOnly(site);
        dept = pickOnly(dept);
        person = pickOnly(person);
        name = pickOnly(name);
    }
    return {site,   dept,
            person, box("CmbLb", "二级类别", "类别2", L::SubCategories),
            name,   box("Combo1(1)", "规格", "规格", L::Grades, Role::Grade)};
}

// The sundry receipt-and-issue forms in one of their two modes.
QList<Box> sundryInOutBoxes(bool issue) {
    // Combo1(3) and Combo1(4) serve both modes with different contents. Combo1(3) filters the
    // supplier (姓名) of a receipt but the contractor (承包商名称) of an issue; Combo1(4) stays on 经手人
    // and changes only its label and list.
    Box site = chooser(box("Combo1(2)", "工地名称", "工地名称", L::Sites, Role::Site), Chooser::Site);
    QList<Box> b{site};
    if (issue)
        b << chooser(box("Combo1(3)", "领料部门", "承包商名称", L::SiteDepartments, Role::Department),
                     Chooser::Contractor)
          << pickOnly(
                 persons(box("Combo1(4)", "领料人", "经手人", L::SitePersons), "请选择工地名称和领料部门"));
    else
        b << chooser(box("Combo1(3)", "供应商名称", "姓名", L::SundrySuppliers), Chooser::SundrySupplier)
          << pickOnly(box("Combo1(4)", "经办人", "经手人", L::Handlers));
    // Issues carry no paid flag: the box stands disabled in that mode.
    if (!issue) b << box("Combo1(5)", "付款标志", "付款标志", L::PaidFlags);
    // The one box marked to be kept when the mode changes. It means the same in both modes, unlike
    // Combo1(3), whose column changes with the mode.
    Box subCategory = box("CmbLb", "二级类别", "类别2", L::SubCategories);
    subCategory.keptOnSwitch = true;
    b << subCategory << typeAhead(box("Combo1(0)", "品名", "品名", L::ProductNames, Role::ProductName))
      << box("Combo1(1)", "规格", "规格", L::Grades, Role::Grade);
    return b;
}

// Supplier and receiver stand side by side, as for the bulk direct deliveries. The department and
// person lists are the full ones (AllDepartments, AllPersons), not those of the chosen site.
QList<Box> sundryDirectBoxes() {
    return {chooser(box("Combo1(2)", "工地名称", "工地名称", L::Sites, Role::Site), Chooser::Site),
            chooser(box("Combo1(3)", "供应商名称", "姓名", L::SundrySuppliers), Chooser::SundrySupplier),
            box("Combo1(4)", "经办人", "经手人", L::Handlers),
            box("Combo1(5)", "付款标志", "付款标志", L::PaidFlags),
            plain(box("Cmb(0)", "领料部门", "施工单位", L::AllDepartments, Role::Department)),
            plain(box("Cmb(1)", "领料人", "领料人", L::AllPersons)),
            box("CmbLb", "二级类别", "类别2", L::SubCategories),
            typeAhead(box("Combo1(0)", "品名", "品名", L::ProductNames, Role::ProductName)),
            box("Combo1(1)", "规格", "规格", L::Grades, Role::Grade)};
}

// Sets the values a report shares with its group of forms; titled(), buttons() and the assignments
// in build() then replace or add to them, so they have to come after this call.
Definition def(const char* form, const char* caption, int fid, const char* kind, int picker, bool bulkIn,
               QList<Mode> modes) {
    Definition d;
    d.formName = s(form);
    d.caption = s(caption);
    d.functionId = fid;
    d.kind = s(kind);
    d.pickerCode = picker;
    // The return reports and the sundry receipt-and-issue reports take the picked 二级类别 too.
    d.pickedSubCategory = picker == 18 || picker == 19 || picker == 21 || picker == 22;
    d.modes = std::move(modes);
    // bulkIn is not the same as the kind 大材. Only the reports on 材料入库表 and 大材直进直出表 pass true; bulk
    // issues and returns are 大材 as well but use the date boxes, buttons and message of the other
    // branch.
    if (bulkIn) {
        d.paidOptions = true;
        d.startDateBox = s("Txt(2)");
        d.endDateBox = s("Txt(3)");
        d.runButton = s("Command2");
        d.closeButton = s("Command3");
        d.noRowMessage = kNoResult;
        d.noRowWarningIcon = false;
    } else {
        d.startDateBox = s("Txt(0)");
        d.endDateBox = s("Txt(1)");
        d.runButton = s("cmd");
        d.closeButton = s("cmd1");
        d.noRowMessage = kNoRecord;
    }
    d.failureTitle = s("砚澄提示");
    return d;
}

// The names differ between forms even in case, "Cmd1(0)" for report 76 and "cmd1(0)" for 82, so
// they are to be kept exactly as written.
Definition buttons(Definition d, const char* run, const char* close) {
    d.runButton = s(run);
    d.closeButton = s(close);
    return d;
}
Definition titled(Definition d, const char* failureTitle) {
    d.failureTitle = s(failureTitle);
    return d;
}

const char* const kAppTitle = "Corvane";

// Definitions that need a field def() does not set, such as priceFill or periodFormula, are built
// in a block of their own; the others are appended directly. The form name and the caption may
// differ (建材 against 大材), and find() goes by the form name.
QList<Definition> build() {
    QList<Definition> out;

    // Bulk receipts (材料入库表).
    {
        // Both views print the same rows in the same order of 日期; only the template differs.
        Definition d = def("建材入库明细报表", "大材入库明细报表", 69, "大材", 15, true,
                           {mode("材料入库表", bulkInBoxes(false, "供应商名称"),
                                 "姓名, 日期, 品名, 规格, 数量, 总量, 单价, 金额, 单位", "", "日期",
                                 {view("按时间排序", "jcmxbz"), view("按供应商和品名分组", "jcmx")})});
        d.priceFill = PriceFill::Detail;
        out << d;
    }
    {
        // The two views group differently, so the mode itself has no grouping or order. A material
        // bought from two suppliers gives two lines in the first view and one in the second, with
        // its price averaged over both.
        Definition d = def(
            "建材入库统计报表", "大材入库统计报表", 70, "大材", 16, true,
            {mode("材料入库表", bulkInBoxes(false, "供应商名称"),
                  "姓名, 品名, 规格, 数量, 总量, 单价, 金额, 单位", "", "",
                  {totals("按供应商分组统计", "Jctj",
                          "姓名, 品名, 规格, 单位, " SUM("数量") " AS 数量, " SUM("总量") " AS 总量, " AVG(
                              "金额", "总量") " AS 单价, " SUM_CENTS("金额") " AS 金额",
                          "姓名, 品名, 规格, 单位", "姓名, 品名, 规格"),
                   totals("合计所有供应商", "Jctjbz",
                          "品名, 规格, 单位, " SUM("数量") " AS 数量, " SUM("总量") " AS 总量, " AVG(
                              "金额", "总量") " AS 单价, " SUM_CENTS("金额") " AS 金额",
                          "品名, 规格, 单位", "品名, 规格")})});
        d.priceFill = PriceFill::Statistics;
        // Totals that take a price of 0 are said to, as the direct-delivery totals say it.
        d.warnUnpriced = true;
        out << d;
    }

    // Bulk issues (材料出库表) and returns (材料退库表).
    {
        // 编号 as the second sort key keeps the lines of one document together within a day.
        Definition d =
            titled(def("建材出库明细报表", "大材出库明细报表", 71, "大材", 13, false,
                       {mode("材料出库表",
                             issueBoxes("请选择工地名称和领料部门", "经办人", "提货人姓名", true, false),
                             "编号, 日期, 工地名称, 承包商名称, 品名, 规格, 总量, 提货人姓名, 备注, 单位", "",
                             "日期, 编号", {view("", "dcckmx")})}),
                   kAppTitle);
        // Of all the definitions only this one and the bulk return detail name a period formula.
        d.periodFormula = s("TjRq");
        out << d;
    }
    // The 数量 printed here is the sum of 总量, which is also what the average price divides by. 类别2
    // is part of the group, so the same material under two sub-categories gives two lines. This is
    // the one call of issueBoxes() without type-ahead on the name.
    out << titled(
        def("建材出库统计报表", "大材出库统计报表", 72, "大材", 14, false,
            {mode("材料出库表", issueBoxes("请选择工地名称和领料部门", "经办人", "提货人姓名", false, false),
                  "工地名称, 承包商名称, 品名, 规格, 类别2, " AVG("金额", "总量") " AS 单价, " SUM_CENTS(
                      "金额") " AS 金额, " SUM("总量") " AS 数量, 单位",
                  "工地名称, 承包商名称, 品名, 规格, 单位, 类别2", "工地名称, 承包商名称, 品名, 规格",
                  {view("", "dccktj")})}),
        kAppTitle);
    {
        Definition d =
            titled(def("建材退库明细报表", "大材退库报表明细", 73, "大材", 18, false,
                       {mode("材料退库表",
                             issueBoxes("请选择工地名称和退库部门", "经办人", "提货人姓名", true, false),
                             "编号, 日期, 工地名称, 承包商名称, 品名, 规格, 总量, 提货人姓名, 备注, 单位", "",
                             "日期, 编号", {view("", "dctkmx")})}),
                   kAppTitle);
        d.periodFormula = s("TjRq");
        out << d;
    }
    // Returns are reported by quantity alone: neither this report nor the other three on returns
    // selects a price or an amount.
    out << def(
        "建材退库统计报表", "大材退库统计报表", 74, "大材", 19, false,
        {mode("材料退库表", issueBoxes("请选择工地名称和退库部门", "经办人", "提货人姓名", true, false),
              "工地名称, 承包商名称, 品名, 规格, " SUM("总量") " AS 数量, 单位",
              "工地名称, 承包商名称, 品名, 规格, 单位", "工地名称, 承包商名称, 品名, 规格",
              {view("", "dctktj")})});

    // Sundry receipts (零星材料入库表) and issues (零星材料出库表), one form each for both.
    out << buttons(
        def("零星材料出入库明细报表", "零星材料出入库明细报表", 75, "零星材料", 21, false,
            {mode("零星材料入库表", sundryInOutBoxes(false),
                  "姓名, 日期, 品名, 规格, 数量, 单价, 金额, 单位, 付款标志, 工地名称", "", "日期",
                  {view("按时间排序", "lxmxbz"), view("按品名和规格分组", "lxmx")}, "零星材料入库"),
             mode("零星材料出库表", sundryInOutBoxes(true),
                  "编号, 日期, 品名, 规格, 数量, 经手人, 工地名称, 承包商名称, 单位, 单价, 金额", "", "日期",
                  {view("按时间排序", "lxckmxbz"), view("按品名和规格分组", "lxckmx")}, "零星材料出库")}),
        "cmd2", "cmd1");
    // Sundry prices are averaged over 数量, where the bulk reports divide by 总量. Only the issue mode
    // groups by 类别2 as well, so its lines can be finer than those of the receipts.
    out << titled(
        buttons(def("零星材料出入库统计报表", "零星材料出入库统计报表", 76, "零星材料", 22, false,
                    {mode("零星材料入库表", sundryInOutBoxes(false),
                          "品名, 规格, " SUM("数量") " AS 数量, " AVG("金额", "数量") " AS 单价, " SUM_CENTS(
                              "金额") " AS 金额, 单位, 工地名称",
                          "品名, 规格, 单位, 工地名称", "工地名称, 品名, 规格", {view("", "lxtj")},
                          "零星材料入库"),
                     mode("零星材料出库表", sundryInOutBoxes(true),
                          "工地名称, 品名, 规格, " AVG("金额", "数量") " AS 单价, " SUM_CENTS(
                              "金额") " AS 金额, " SUM("数量") " AS 数量, 单位, 类别2",
                          "工地名称, 品名, 规格, 单位, 类别2", "工地名称, 品名, 规格", {view("", "lxcktj")},
                          "零星材料出库")}),
                "Cmd1(0)", "Cmd1(1)"),
        kAppTitle);

    // Sundry returns (零星材料退库表).
    out << def("零星材料退库明细报表", "零星材料退库明细报表", 77, "零星材料", 24, false,
               {mode("零星材料退库表", issueBoxes("请选择工地名称和退库部门", "领料人", "经手人", true, true),
                     "编号, 日期, 品名, 规格, 数量, 经手人, 工地名称, 承包商名称, 单位", "", "日期, 编号",
                     {view("", "lxtkmx")})});
    {
        // The department can be filtered but is not part of the group, so what several departments
        // of one site returned is added into one line.
        Definition d = def(
            "零星材料退库统计报表", "零星材料退库统计报表", 78, "零星材料", 25, false,
            {mode("零星材料退库表", issueBoxes("请选择工地名称和退库部门", "领料人", "经手人", true, true),
                  "工地名称, 品名, 规格, " SUM("数量") " AS 数量, 单位", "工地名称, 品名, 规格, 单位",
                  "工地名称, 品名, 规格", {view("", "lxtktj")})});
        // No other definition sets closeBox.
        d.closeBox = true;
        out << d;
    }

    // Bulk direct deliveries (大材直进直出表).
    {
        // bulkIn is true here too, which brings the paid options and the Txt(2) and Txt(3) date
        // boxes of the bulk receipts.
        Definition d =
            def("大材直进直出明细报表", "大材直进直出明细报表", 79, "大材", 28, true,
                {mode("大材直进直出表", bulkInBoxes(true, "供应商名称"),
                      "编号, 姓名, 日期, 品名, 规格, 数量, 总量, 单价, 金额, 单位, 工地名称", "", "日期",
                      {view("按时间排序", "Dczjzcmxbz"), view("按供应商和品名分组", "Dczjzcmx")})});
        d.priceFill = PriceFill::Detail;
        out << d;
    }
    {
        // 工地名称 is in both groupings, so even the total over all suppliers keeps the sites apart,
        // whereas the receipt statistics add them together.
        Definition d = def(
            "大材直进直出统计报表", "大材直进直出统计报表", 80, "大材", 29, true,
            {mode(
                "大材直进直出表", bulkInBoxes(true, "供应商姓名"),
                "姓名, 品名, 规格, 数量, 总量, 单价, 金额, 单位, 工地名称", "", "",
                {totals(
                     "按供应商分组统计", "DczjzcTj",
                     "姓名, 品名, 规格, 单位, 工地名称, " SUM("数量") " AS 数量, " SUM(
                         "总量") " AS 总量, " AVG("金额", "总量") " AS 单价, " SUM_CENTS("金额") " AS 金额",
                     "姓名, 品名, 规格, 单位, 工地名称", "姓名, 工地名称, 品名, 规格"),
                 totals("合计所有供应商", "DczjzcTjbz",
                        "品名, 规格, 单位, 工地名称, " SUM("数量") " AS 数量, " SUM("总量") " AS 总量, " AVG(
                            "金额", "总量") " AS 单价, " SUM_CENTS("金额") " AS 金额",
                        "品名, 规格, 单位, 工地名称", "工地名称, 品名, 规格")})});
        d.priceFill = PriceFill::Statistics;
        d.warnUnpriced = true;
        out << d;
    }

    // Sundry direct deliveries (零星材料直进直出表).
    out << titled(
        buttons(def("零星材料直进直出明细报表", "零星材料直进直出明细报表", 81, "零星材料", 26, false,
                    {mode("零星材料直进直出表", sundryDirectBoxes(),
                          "姓名, 日期, 品名, 规格, 数量, 单价, 金额, 单位, 付款标志, 工地名称", "", "日期",
                          {view("按时间排序", "lxclzjzcmxbz"), view("按供应商和品名分组", "lxclzjzcmx")})}),
                "cmd2", "cmd1"),
        kAppTitle);
    // Suppliers are not part of the group: what two of them delivered to one site becomes one line
    // with a weighted price. Choosing a supplier in its box is the way to see one alone.
    out << buttons(
        def("零星材料直进直出统计报表", "零星材料直进直出统计报表", 82, "零星材料", 27, false,
            {mode("零星材料直进直出表", sundryDirectBoxes(),
                  "品名, 规格, " SUM("数量") " AS 数量, " AVG("金额", "数量") " AS 单价, " SUM_CENTS(
                      "金额") " AS 金额, 单位, 工地名称",
                  "品名, 规格, 单位, 工地名称", "工地名称, 品名, 规格", {view("", "lxclzjzctj")})}),
        "cmd1(0)", "cmd1(1)");
    return out;
}

#undef SUM
#undef AVG

} // namespace

// Runs for the first time while all() is still building its list. The specs read here must
// therefore not call all() themselves, because entering a static's initialisation again from
// within it is undefined in C++. An unknown table gives an empty hash.
QHash<QString, DeclaredKind> fieldKinds(const QString& table) {
    static const QHash<QString, QHash<QString, DeclaredKind>> byTable = [] {
        // For the stores that describe their table with a register spec. BulkReturnStore is among
        // them although its function is called docSpec().
        const auto reg = [](const RegisterSpec& r) { return printedKinds(r.columns); };
        // Only the declaration is read: nothing is saved through these.
        const DirectDeliveryStore::AskCreate never = [](const QString&) { return false; };
        return QHash<QString, QHash<QString, DeclaredKind>>{
            {BulkReceiptStore::kTable, BulkReceiptStore::docSpec().printedKinds()},
            {DirectDeliveryStore::kTable, DirectDeliveryStore::docSpec(never).printedKinds()},
            {BulkIssueStore::kTable, BulkIssueStore::docSpec().printedKinds()},
            {BulkReturnStore::kTable, reg(BulkReturnStore::docSpec())},
            {SundryReceiptStore::kTable, SundryReceiptStore::docSpec().printedKinds()},
            {SundryIssueStore::kTable, SundryIssueStore::docSpec().printedKinds()},
            {SundryDirectStore::kTable, SundryDirectStore::docSpec(never).printedKinds()},
            {SundryRegisterStore::returnSpec().table, reg(SundryRegisterStore::returnSpec())}};
    }();
    return byTable.value(table);
}

// Sets only these five fields; the rest keep the defaults of Box until one of the helpers above
// changes them.
Box makeBox(const QString& name, const QString& label, const QString& column, ListSource list, Role role) {
    Box b;
    b.name = name;
    b.label = label;
    b.column = column;
    b.list = list;
    b.role = role;
    return b;
}

// Built on the first call and constant from then on, so references and pointers into the list stay
// valid while the program runs.
const QList<Definition>& all() {
    static const QList<Definition> defs = build();
    return defs;
}

// Gives a bare definition with no modes and no button names, which the caller has to add where it
// needs them. It is not entered in all(), so find() does not know it. The title is read at the
// time of the call, so the application name must be set before.
Definition periodReport(const QString& name, const QString& caption, int functionId) {
    Definition d;
    d.formName = name;
    d.caption = caption;
    d.functionId = functionId;
    d.startDateBox = QStringLiteral("Txt(0)");
    d.endDateBox = QStringLiteral("Txt(1)");
    d.noRowMessage = kNoRecord;
    d.failureTitle = QCoreApplication::applicationName();
    return d;
}

// The match is exact, case included, and the first one wins. The pointer leads into the list held
// by all(), so the caller must not delete it; nullptr means that no definition has this form name.
const Definition* find(const QString& formName) {
    for (const Definition& d : all())
        if (d.formName == formName) return &d;
    return nullptr;
}

} // namespace MaterialReports
