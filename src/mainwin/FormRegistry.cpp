/*
 * Keeps a table from form names to factories, so a dialog can be opened by callers that know only
 * its name. The single registry is built at the first call of instance(), and its constructor
 * fills the table through registerForms. A factory may take the parent alone or the parent and a
 * FormVariant; the table stores the second kind, and the first is wrapped on its way in. create()
 * looks a name up and returns a fresh dialog or null, while has() tells whether a name is known
 * without building anything. Scoped swaps one factory for the length of its own life and then puts
 * the earlier state back.
 */
#include "documents/FormRegistry.h"

#include "analysis/BudgetCompareForm.h"
#include "analysis/CostStatForm.h"
#include "analysis/DealingsForm.h"
#include "assets/AssetForm.h"
#include "assets/AssetReportForm.h"
#include "auth/ChangePasswordForm.h"
#include "auth/OperationPasswordRegisterForm.h"
#include "auth/UserRegisterForm.h"
#include "contracts/ContractForm.h"
#include "contracts/ContractReportForm.h"
#include "documents/MaterialReportForm.h"
#include "finance/BankBookForm.h"
#include "finance/CashBookForm.h"
#include "finance/DayBookReportForm.h"
#include "finance/FinanceReports.h"
#include "finance/LoanForm.h"
#include "finance/MoneyRegisterForm.h"
#include "lending/LendingForm.h"
#include "lending/LendingQueryForm.h"
#include "lending/ReturnForm.h"
#include "machines/MachineRentalForm.h"
#include "machines/MachineReport.h"
#include "masterdata/FlowSettingForm.h"
#include "masterdata/MaterialCatalogueForm.h"
#include "masterdata/NameRegisterForm.h"
#include "masterdata/SiteRegisterForm.h"
#include "materials/BulkIssueForm.h"
#include "materials/BulkReceiptForm.h"
#include "materials/BulkReturnForm.h"
#include "materials/DirectDeliveryForm.h"
#include "purchase/PlanCombinedForm.h"
#include "purchase/PlanExecutionForm.h"
#include "purchase/PurchasePlanForm.h"
#include "rental/RentalDocForm.h"
#include "rental/RentalRegisterForm.h"
#include "rental/RentalReportForm.h"
#include "sitelog/DiaryForm.h"
#include "staff/AttendanceForm.h"
#include "staff/FineForm.h"
#include "staff/HeadCountForm.h"
#include "staff/SettlementForm.h"
#include "staff/StaffForm.h"
#include "staff/StaffReports.h"
#include "staff/WageForm.h"
#include "stock/LossForm.h"
#include "stock/SiteSummaryForm.h"
#include "stock/StockLedgerForm.h"
#include "stock/StockQueryForm.h"
#include "stock/StocktakeForm.h"
#include "stock/UsageChartForm.h"
#include "sundry/SundryDirectForm.h"
#include "sundry/SundryIssueForm.h"
#include "sundry/SundryIssueRegisterForm.h"
#include "sundry/SundryReceiptForm.h"
#include "sundry/SundryReturnForm.h"
#include "suppliers/SettlementQueryForm.h"
#include "suppliers/SupplierForm.h"
#include "suppliers/SupplierReportForms.h"
#include "transport/TripRegisterForm.h"
#include "transport/TripReportForm.h"

#include <QDialog>

namespace {

// The forms of the program by their Chinese names, sorted by folder; one line each.
void registerForms(FormRegistry& r) {
    r.add<CostStatForm>(QStringLiteral("收支平衡查询"));
    // Opened from the cost statistics, in no menu.
    r.add<BudgetCompareForm>(QStringLiteral("FrmCbDb"));
    r.add<DealingsForm>(QStringLiteral("frmDwWl"));
    r.add<ChangePasswordForm>(QStringLiteral("密码修改"));
    r.add<OperationPasswordRegisterForm>(QStringLiteral("重要功能操作密码设置"));
    r.add<UserRegisterForm>(QStringLiteral("用户管理"));
    r.add<SiteRegisterForm>(QStringLiteral("建筑工地参数设置"));
    r.add<MaterialCatalogueForm>(QStringLiteral("原材料参数设置"));
    r.add<DepartmentForm>(QStringLiteral("职务设置"));
    // The kind is read from the variant given to create(), so this one name serves different item
    // kinds and the choice falls when the form is opened, not here.
    r.add(QStringLiteral("支出项目登记"),
          [](QWidget* p, const FormVariant& v) -> QDialog* { return new CategoryForm(v.itemKind, p); });
    r.add<FlowSettingForm>(QStringLiteral("材料入库流程设置"));
    r.add<MachineRentalForm>(QStringLiteral("租赁机械设备管理"));
    // The class enters its form itself. A name registered this way must differ from those in this
    // list, because a later insert under the same name replaces the earlier factory without a
    // message.
    MachineReport::registerForm(r);
    r.add<BulkIssueForm>(QStringLiteral("大材出库登记"));
    r.add<BulkReceiptForm>(QStringLiteral("建材入库登记"));
    r.add<BulkReturnForm>(QStringLiteral("建材退库登记"));
    r.add<DirectDeliveryForm>(QStringLiteral("大材直进直出管理"));
    r.add<SundryIssueForm>(QStringLiteral("零星材料出库管理"));
    r.add<SundryDirectForm>(QStringLiteral("零星材料直进直出管理"));
    r.add<PurchasePlanForm>(QStringLiteral("采购计划管理"));
    r.add<PlanExecutionForm>(QStringLiteral("采购计划执行情况查询"));
    r.add<PlanCombinedForm>(QStringLiteral("采购计划综合查询"));
    MaterialReportForm::registerAll(r);
    r.add<StockQueryForm>(QStringLiteral("原材料库存查询"));
    r.add<StockLedgerForm>(QStringLiteral("原材料库存明细"));
    r.add<SiteSummaryForm>(QStringLiteral("工地材料综合查询"));
    r.add<UsageChartForm>(QStringLiteral("原材料使用直观图"));
    r.add<StocktakeForm>(QStringLiteral("库存盘点管理"));
    r.add<LossForm>(QStringLiteral("材料报损管理"));
    r.add<SundryReceiptForm>(QStringLiteral("零星材料入库管理"));
    r.add<SundryReturnForm>(QStringLiteral("零星材料退库登记"));
    r.add<LendingForm>(QStringLiteral("借用登记"));
    r.add<ReturnForm>(QStringLiteral("归还登记"));
    r.add<LendingQueryForm>(QStringLiteral("借用查询"));
    // The older issue register: registered, in no menu.
    r.add<SundryIssueRegisterForm>(QStringLiteral("零星材料出库登记"));
    r.add<SupplierForm>(QStringLiteral("供应商管理"));
    r.add<SettlementQueryForm>(QStringLiteral("结算查询"));
    r.add<SettlementReportForm>(QStringLiteral("供应商结算明细报表"));
    r.add<PaymentRecordsForm>(QStringLiteral("付款记录报表"));
    r.add<ContractForm>(QStringLiteral("分包合同管理"));
    // As with the category form, one name covers several reports: contractReportKind in the
    // variant selects which one the dialog shows.
    r.add(QStringLiteral("合同报表"), [](QWidget* p, const FormVariant& v) -> QDialog* {
        return new ContractReportForm(v.contractReportKind, p);
    });
    r.add<CashBookForm>(QStringLiteral("现金管理"));
    r.add<BankBookForm>(QStringLiteral("银行帐管理"));
    // One class stands behind three names. The factory captures k by value because it runs long
    // after the loop has ended, when a reference to k would dangle. Taking the name from nameOf(k)
    // keeps name and kind in step.
    for (auto k : {DayBookReportForm::Kind::Movements, DayBookReportForm::Kind::CashDetail,
                   DayBookReportForm::Kind::BankDetail})
        r.add(DayBookReportForm::nameOf(k),
              [k](QWidget* parent) -> QDialog* { return new DayBookReportForm(k, parent); });
    // Here the kind is fixed at registration, so the lambda takes only the parent and any variant
    // passed to create() is ignored. The income entry below uses the same class with the other
    // kind.
    r.add(QStringLiteral("其它支出登记"),
          [](QWidget* p) -> QDialog* { return new MoneyRegisterForm(MoneyRecords::Kind::Expense, p); });
    r.add(QStringLiteral("入帐登记"),
          [](QWidget* p) -> QDialog* { return new MoneyRegisterForm(MoneyRecords::Kind::Income, p); });
    r.add<LoanForm>(QStringLiteral("借款还款管理"));
    FinanceReports::registerAll(r);
    r.add<DiaryForm>(QStringLiteral("施工日志管理"));
    r.add<AssetForm>(QStringLiteral("固定资产管理"));
    r.add<AssetReportForm>(QStringLiteral("固定资产报表"));
    r.add<StaffForm>(QStringLiteral("员工登记"));
    r.add<AttendanceForm>(QStringLiteral("员工考勤管理"));
    r.add<HeadCountForm>(QStringLiteral("员工考勤登记"));
    r.add<WageForm>(QStringLiteral("工资表登记"));
    r.add<SettlementForm>(QStringLiteral("工资结算"));
    r.add<FineForm>(QStringLiteral("罚款单"));
    StaffReports::registerAll(r);
    r.add<RentalDocForm>(QStringLiteral("租赁材料管理"));
    // The register: registered, in no menu.
    r.add<RentalRegisterForm>(QStringLiteral("租赁材料登记"));
    RentalReportForm::registerAll(r);
    r.add<TripRegisterForm>(QStringLiteral("运输登记"));
    r.add<TripReportForm>(QStringLiteral("运力明细报表"));
}

} // namespace

// Works on *this and not on instance(): the static object in instance() is still under
// construction here, and asking for it again from registerForms would re-enter its own
// initialisation.
FormRegistry::FormRegistry() {
    registerForms(*this);
}

FormRegistry& FormRegistry::instance() {
    // A function-local static is built at the first call, whichever code makes it, so the table is
    // already filled when the first lookup or Scoped object reaches it.
    static FormRegistry registry;
    return registry;
}

// Adapts a parent-only factory to the stored signature by dropping the variant. The lambda takes
// two arguments, so the inner call goes to the VariantFactory overload and not back into this one.
void FormRegistry::add(const QString& name, Factory factory) {
    add(name,
        [factory = std::move(factory)](QWidget* parent, const FormVariant&) { return factory(parent); });
}

// Inserting under a name that is already present replaces its factory; Scoped depends on this both
// to override a form and to restore it.
void FormRegistry::add(const QString& name, VariantFactory factory) {
    m_forms.insert(name, std::move(factory));
}

void FormRegistry::remove(const QString& name) {
    m_forms.remove(name);
}

bool FormRegistry::has(const QString& name) const {
    return m_forms.contains(name);
}

// Runs the factory anew at each call and keeps no pointer to the result, so two calls with one
// name give two separate lookups and no dialog is reused by the registry.
QDialog* FormRegistry::create(const QString& name, QWidget* parent, const FormVariant& variant) const {
    const auto it = m_forms.constFind(name);
    // An unknown name and a name stored with an empty factory are treated alike. Callers must be
    // ready for null, which can also come from the factory itself.
    if (it == m_forms.constEnd() || !*it) return nullptr;
    QDialog* form = (*it)(parent, variant);
    // A name the form gave itself in its constructor wins. Otherwise the registered name is used:
    // a form added as 结算查询 that set no object name leaves here with the object name 结算查询.
    if (form && form->objectName().isEmpty()) form->setObjectName(name);
    return form;
}

QStringList FormRegistry::names() const {
    return m_forms.keys();
}

// Wraps the parent-only factory in the same way as add() and delegates, so the saving of the
// earlier factory is written in one place.
FormRegistry::Scoped::Scoped(const QString& name, Factory factory)
    : Scoped(name, [factory = std::move(factory)](QWidget* parent, const FormVariant&) {
          return factory(parent);
      }) {}

// The earlier factory has to be read before add() overwrites it. For an unknown name value() gives
// an empty function, which the destructor takes to mean that the name was free.
FormRegistry::Scoped::Scoped(const QString& name, VariantFactory factory) : m_name(name) {
    auto& r = instance();
    m_previous = r.m_forms.value(name);
    r.add(name, std::move(factory));
}

// Scoped objects on the same name must end in the reverse order of their creation, since each
// restores what it found. With A set over the original and B over A, ending B brings back A and
// ending A brings back the original.
FormRegistry::Scoped::~Scoped() {
    auto& r = instance();
    // With nothing to put back the name is removed altogether, so has() answers false again
    // instead of finding an entry with an empty factory.
    if (m_previous)
        r.add(m_name, std::move(m_previous));
    else
        r.remove(m_name);
}
