#pragma once

class FormRegistry;

// The staff reports on the material reports' condition panel: 罚款明细报表 (fines, template
// FakMx) and 员工工资结算报表 (wage settlements, template yggzjsmx).
namespace StaffReports {

void registerAll(FormRegistry& registry);

} // namespace StaffReports
