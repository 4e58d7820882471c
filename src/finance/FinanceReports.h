#pragma once

class FormRegistry;

// The money reports on the material reports' condition panel: 其它支出明细报表 in the kind the
// main window's ItemKind names (other expenses, or money received as "收款明细报表"), and
// 借款还款明细报表 of loans or repayments.
namespace FinanceReports {

void registerAll(FormRegistry& registry);

} // namespace FinanceReports
