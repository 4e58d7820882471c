#pragma once

#include "core/reports/MaterialReportDefs.h"

class FormRegistry;

// 租赁设备明细报表 on the material reports' condition panel: the machine-rental lines of a payment
// state, a rental firm, a site and a period, every column of 设备租赁表 copied into the user's
// scratch table and printed through the template "zlsbmx".
namespace MachineReport {

const MaterialReports::Definition& definition();
void registerForm(FormRegistry& registry);

} // namespace MachineReport
