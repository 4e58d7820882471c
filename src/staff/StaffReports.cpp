/*
 * Describes two staff reports as data and registers them, so that MaterialReportForm does the work
 * of showing the panel and printing. Each definition starts from periodReport() and gets its
 * button names and a single mode, which holds the boxes, the table, the sort order and the
 * template. registerAll() keeps the finished definitions for the life of the program and hands the
 * registry a factory for each.
 */
#include "staff/StaffReports.h"

#include "core/documents/RegisterStore.h"
#include "core/staff/FineStore.h"
#include "core/staff/WageStore.h"
#include "documents/FormRegistry.h"
#include "documents/MaterialReportForm.h"

using namespace MaterialReports;

namespace {

// The index becomes part of the widget name: box(3, ...) is named cmb(3), so one report must not
// use an index twice.
Box box(int index, const char* label, const char* column, ListSource list, Role role = Role::Other) {
    return makeBox(QStringLiteral("cmb(%1)").arg(index), QString::fromUtf8(label), QString::fromUtf8(column),
                   list, role);
}

// Site, trade and the staff of that trade: the boxes both reports start with.
QList<Box> personBoxes(const char* personLabel) {
    return {box(0, "工地名称", "工地名称", ListSource::Sites, Role::Site),
            box(1, "部门", "部门", ListSource::Trades, Role::Department),
            box(2, personLabel, "姓名", ListSource::TradeStaff)};
}

Definition fineReport() {
    Definition d = periodReport(QStringLiteral("罚款明细报表"), QStringLiteral("罚款明细报表"), 109);
    d.runButton = QStringLiteral("cmd");
    d.closeButton = QStringLiteral("cmd1");
    QList<Box> boxes = personBoxes("被罚款人");
    Box payWay = box(3, "罚款支付方式", "付款方式", ListSource::Items);
    // ListSource::Items goes with a fixed list, which is given here.
    payWay.items = FineStore::payWays();
    boxes << payWay;
    d.modes = {{QString(),
                QStringLiteral("罚款表"),
                boxes,
                QStringLiteral("*"),
                QString(),
                QStringLiteral("工地名称, 姓名, 日期, 编号"),
                {{QString(), QStringLiteral("FakMx")}}}};
    d.modes[0].kinds = FineStore::docSpec().printedKinds();
    return d;
}

Definition settlementReport() {
    Definition d = periodReport(QStringLiteral("员工工资结算报表"), QStringLiteral("员工工资结算报表"), 105);
    d.runButton = QStringLiteral("cmd1(1)");
    d.closeButton = QStringLiteral("cmd1(0)");
    QList<Box> boxes = personBoxes("姓名");
    // boxes[0] is the site, the first box personBoxes() returns; another order there would put the
    // chooser on the wrong box.
    boxes[0].chooser = Chooser::Site;
    Mode m{QString(),
           QStringLiteral("员工工资结算表"),
           boxes,
           QStringLiteral("*"),
           QString(),
           QStringLiteral("工地名称, 部门, 姓名, 结算日期, 编号"),
           {{QString(), QStringLiteral("yggzjsmx")}}};
    m.dateColumn = QStringLiteral("结算日期");
    m.kinds = printedKinds(WageStore::settlementSpec().columns);
    d.modes = {m};
    return d;
}

} // namespace

namespace StaffReports {

void registerAll(FormRegistry& registry) {
    // Static because the factories keep a pointer to these objects and run after registerAll() has
    // returned. The lambda copies d, so each factory holds its own definition.
    static const Definition fines = fineReport(), settlements = settlementReport();
    for (const Definition* d : {&fines, &settlements})
        registry.add(d->formName,
                     [d](QWidget* parent) -> QDialog* { return new MaterialReportForm(*d, parent); });
}

} // namespace StaffReports
