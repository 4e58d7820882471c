/*
 * Describes the rented-equipment detail report as data and registers it under its form name. The
 * Definition holds two conditions, site and rental firm, and a single mode reading 设备租赁表; the
 * shared MaterialReportForm is built from it, so changes to the report's conditions or order
 * belong here.
 */
#include "machines/MachineReport.h"

#include "core/machines/MachineRentalStore.h"
#include "documents/FormRegistry.h"
#include "documents/MaterialReportForm.h"

using namespace MaterialReports;

namespace MachineReport {

const Definition& definition() {
    // Built once, on the first call; the reference handed out stays valid for later calls and open
    // forms.
    static const Definition d = [] {
        Definition d;
        d.formName = QStringLiteral("租赁设备明细报表");
        d.caption = QStringLiteral("租赁设备明细报表");
        d.functionId = 103;
        d.paidOptions = true;
        d.startDateBox = QStringLiteral("Txt(0)");
        d.endDateBox = QStringLiteral("Txt(1)");
        d.startEmpty = true;
        d.runButton = QStringLiteral("cmd");
        d.closeButton = QStringLiteral("cmd1");
        d.noRowMessage = kNoRecord;
        d.failureTitle = QStringLiteral("砚澄提示");
        const auto box = [](const QString& name, const QString& label, const QString& column, ListSource list,
                            Role role, Chooser chooser, const QString& button) {
            Box b = makeBox(name, label, column, list, role);
            b.chooser = chooser;
            b.button = button;
            return b;
        };
        const Box site = box(QStringLiteral("CmbGd"), QStringLiteral("工地名称"), QStringLiteral("工地名称"),
                             ListSource::Sites, Role::Site, Chooser::Site, QStringLiteral("cmdgd"));
        // The label and the column differ: the user sees 租赁商, while the condition names 供应商名称.
        const Box firm =
            box(QStringLiteral("Combo1"), QStringLiteral("租赁商"), QStringLiteral("供应商名称"),
                ListSource::RentalFirms, Role::Other, Chooser::RentalFirm, QStringLiteral("Cmdgys"));
        d.modes = {{QString(),
                    QStringLiteral("设备租赁表"),
                    {site, firm},
                    QStringLiteral("*"),
                    QString(),
                    QStringLiteral("日期, 编号, ID"),
                    {{QString(), QStringLiteral("zlsbmx")}}}};
        // Set after modes is assigned, because element 0 must exist; the kinds come from the same
        // spec the entry form uses.
        d.modes[0].kinds = MachineRentalStore::docSpec().printedKinds();
        return d;
    }();
    return d;
}

void registerForm(FormRegistry& registry) {
    registry.add(definition().formName,
                 [](QWidget* parent) -> QDialog* { return new MaterialReportForm(definition(), parent); });
}

} // namespace MachineReport
