/*
 * Describes the money and loan reports as data and registers them, leaving the dialog itself to
 * MaterialReportForm. moneyReport and loanReport each start from periodReport and complete a
 * Definition with button names and one mode per table, holding its condition boxes, columns and
 * template. registerAll builds the three definitions once and gives the registry the factories
 * that open forms on them.
 */
#include "finance/FinanceReports.h"

#include "core/documents/RegisterStore.h"
#include "core/finance/LoanStore.h"
#include "core/finance/MoneyRecordStore.h"
#include "documents/FormRegistry.h"
#include "documents/MaterialReportForm.h"

using namespace MaterialReports;

namespace {

// Other expenses, or money received: the item box is labelled "支出项目" in both.
Definition moneyReport(bool income) {
    // Both reports pass the same first name and differ in the second, since registerAll makes one
    // entry for the pair and picks between them by item kind.
    Definition d = periodReport(QStringLiteral("其它支出明细报表"),
                                income ? QStringLiteral("收款明细报表") : QStringLiteral("其它支出明细报表"),
                                income ? 86 : 85);
    d.kind = income ? QStringLiteral("入帐") : QStringLiteral("其它支出");
    d.runButton = QStringLiteral("cmd");
    d.closeButton = QStringLiteral("cmd1");
    d.badDateFails = true;
    const QString columns = income ? QStringLiteral("工地名称, 项目, 金额, 日期, 经办人, 备注")
                                   : QStringLiteral("工地名称, 项目, 费用, 日期, 经办人, 事由");
    d.modes = {{QString(),
                income ? QStringLiteral("入帐表") : QStringLiteral("其它支出表"),
                {makeBox(QStringLiteral("cmb(0)"), QStringLiteral("工地名称"), QStringLiteral("工地名称"),
                         ListSource::Sites, Role::Site),
                 makeBox(QStringLiteral("cmb(1)"), QStringLiteral("支出项目"), QStringLiteral("项目"),
                         ListSource::Categories),
                 makeBox(QStringLiteral("cmb(2)"), QStringLiteral("经办人"), QStringLiteral("经办人"),
                         ListSource::Staff)},
                columns,
                QString(),
                QStringLiteral("日期"),
                {{QString(), income ? QStringLiteral("rzMx") : QStringLiteral("qtzcMx")}}}};
    // Has to follow the assignment of d.modes, as modes[0] does not exist before it. The same flag
    // chooses table and register, which keeps the column kinds matched to the columns.
    d.modes[0].kinds = printedKinds(
        MoneyRecords::registerSpec(income ? MoneyRecords::Kind::Income : MoneyRecords::Kind::Expense)
            .columns);
    return d;
}

Definition loanReport() {
    Definition d = periodReport(QStringLiteral("借款还款明细报表"), QStringLiteral("借款还款明细报表"), 107);
    d.runButton = QStringLiteral("cmd1(1)");
    d.closeButton = QStringLiteral("cmd1(0)");
    // Loans come first, so they are mode 0 and repayments mode 1. Both modes use the same box
    // names; the person box filters 借款人 in one table and 还款人 in the other.
    for (const bool loan : {true, false}) {
        Box site = makeBox(QStringLiteral("cmb(0)"), QStringLiteral("工地名称"), QStringLiteral("工地名称"),
                           ListSource::Sites, Role::Site);
        site.chooser = Chooser::Site;
        d.modes.append(
            {loan ? QStringLiteral("借款") : QStringLiteral("还款"),
             loan ? QStringLiteral("借款表") : QStringLiteral("还款表"),
             {site, makeBox(QStringLiteral("cmb(1)"), QStringLiteral("借还款人"),
                            loan ? QStringLiteral("借款人") : QStringLiteral("还款人"), ListSource::None)},
             QStringLiteral("*"),
             QString(),
             QStringLiteral("日期, 编号"),
             {{QString(), loan ? QStringLiteral("jkmx") : QStringLiteral("hkmx")}}});
        d.modes.last().kinds =
            printedKinds(Loans::fields(loan ? Loans::DocKind::Loan : Loans::DocKind::Repayment));
    }
    return d;
}

} // namespace

namespace FinanceReports {

void registerAll(FormRegistry& registry) {
    // Static because the factories run after this function has returned, and so that lambdas
    // without captures can reach them.
    static const Definition expenses = moneyReport(false), income = moneyReport(true), loans = loanReport();
    registry.add(expenses.formName, [](QWidget* parent, const FormVariant& variant) -> QDialog* {
        // The text must equal the kind moneyReport sets for income. Any other item kind, an empty
        // one included, opens the expenses report.
        return new MaterialReportForm(variant.itemKind == QStringLiteral("入帐") ? income : expenses, parent);
    });
    registry.add(loans.formName,
                 [](QWidget* parent) -> QDialog* { return new MaterialReportForm(loans, parent); });
}

} // namespace FinanceReports
