/*
 * Builds a tab whose inputs are described by one column table and whose sums come from the store.
 * The table from settleColumns() builds the boxes and later reads them back into a Settlement, so
 * box and record cannot drift apart. Picking a site runs compute(), which writes the four sums;
 * editing the supplier or the site empties them again. settle() checks the inputs, asks, hands the
 * record to the store and, on success, empties most of the form and opens the report.
 * printDetail() prints the rows behind the sums for the supplier and site shown, without changing
 * the form.
 */
#include "suppliers/SupplierSettleTab.h"

#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/db/Columns.h"
#include "core/documents/ListStore.h"
#include "core/suppliers/SupplierDueStore.h"
#include "dialogs/GeneralChooser.h"
#include "dialogs/RegisteredForms.h"
#include "documents/ContractFormParts.h"
#include "documents/FormParts.h"
#include "documents/MasterDataUi.h"
#include "documents/MasterRegister.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

using namespace ContractParts;
using Kind = HeaderField::Kind;
using MasterRegister::member;

namespace {

using Settlement = SupplierDue::Settlement;
namespace C = Col::SupplierSettlement;
// The unpaid rest, shown only.
const QString kSetRest = QStringLiteral("未付款金额");
// The order matters three times: the index is the number in the box name TxtJS(i), it sets the row
// in amountField(), and compute() fills its shown[] in the same order.
const QString kSetAmounts[] = {C::unpaid, C::paid, kSetRest, C::amount};

// Each amount as the store declares it; the unpaid rest, worked out here, is money as well.
HeaderField amountField(int i, const char* label) {
    // kSetRest is no column of the stored settlement, so the lookup may find nothing; money() then
    // stands in for the declaration. Index 2, for example, becomes TxtJS(2) in row 7, declared as
    // money.
    const DocField* stored = fieldIn(SupplierDue::settlementFields(), kSetAmounts[i]);
    return {.name = QStringLiteral("TxtJS(%1)").arg(i),
            .label = QString::fromUtf8(label),
            .row = 5 + i,
            .declared = stored ? *stored : DocField::money(kSetAmounts[i])};
}

// The inputs and the settlement they give; the number and the amounts are the store's, shown only.
const RecordColumns<Settlement>& settleColumns() {
    // Built on the first call and then shared by the constructor and settle(). A column without
    // .member has no place in the Settlement, so what stands in its box is not carried to the
    // store; a new input that must be saved needs both .field and .member.
    static const RecordColumns<Settlement> columns = [] {
        // The refusal for an empty supplier or method. The site is not marked here, because
        // settle() checks it itself and answers with the store's own message.
        const QString empty = QStringLiteral("填写项目不能为空!");
        return RecordColumns<Settlement>{
            {.column = C::kind,
             .member = member(&Settlement::kind),
             .field = HeaderField{.name = QStringLiteral("CmbJS(0)"),
                                  .kind = Kind::Combo,
                                  .label = QStringLiteral("供应商类别："),
                                  .items = {QStringLiteral("大材"), QStringLiteral("零星材料"),
                                            QStringLiteral("租赁材料"), QStringLiteral("运输")}}},
            {.column = C::supplier,
             .member = member(&Settlement::supplier),
             .field = HeaderField{.name = QStringLiteral("CmbJS(1)"),
                                  .kind = Kind::Combo,
                                  .label = QStringLiteral("供应商名称："),
                                  .col = 2,
                                  .required = empty}},
            {.column = C::site,
             .member = member(&Settlement::site),
             .field = HeaderField{.name = QStringLiteral("CmbJS(3)"),
                                  .kind = Kind::Combo,
                                  .label = QStringLiteral("工地名称："),
                                  .row = 1,
                                  .fill = [] { return ListStore::sites(); }}},
            {.column = C::method,
             .member = member(&Settlement::method),
             .field = HeaderField{.name = QStringLiteral("CmbJS(2)"),
                                  .kind = Kind::Combo,
                                  .label = QStringLiteral("付款方式"),
                                  .row = 1,
                                  .col = 2,
                                  .required = empty,
                                  .items = {QStringLiteral("现金"), QStringLiteral("支票"),
                                            QStringLiteral("汇票"), QStringLiteral("网银")}}},
            {.column = C::bank,
             .member = member(&Settlement::bank),
             .field =
                 HeaderField{.name = QStringLiteral("TxtBank"), .label = QStringLiteral("银行"), .row = 2}},
            {.column = C::account,
             .member = member(&Settlement::account),
             .field = HeaderField{.name = QStringLiteral("TxtBankNo"),
                                  .label = QStringLiteral("银行帐号："),
                                  .row = 2,
                                  .col = 2}},
            {.column = C::no,
             .field = HeaderField{.name = QStringLiteral("TxtBh"),
                                  .label = QStringLiteral("结算编号:"),
                                  .row = 3}},
            {.column = C::date,
             .member = member(&Settlement::date),
             .field = HeaderField{.name = QStringLiteral("DTPJS"),
                                  .label = QStringLiteral("结算日期："),
                                  .row = 3,
                                  .col = 2,
                                  .make = [](QWidget* panel) { return new ContractDateBox(panel); }}},
            {.column = C::unpaid, .field = amountField(0, "入库未付货款总金额")},
            {.column = C::paid, .field = amountField(1, "已付款金额(包括预付)")},
            {.column = kSetRest, .field = amountField(2, "未付款金额")},
            {.column = C::amount, .field = amountField(3, "结算金额(应付款)")},
            {.column = C::note,
             .member = member(&Settlement::note),
             .field = HeaderField{.name = QStringLiteral("TxtJS(4)"),
                                  .label = QStringLiteral("备注："),
                                  .row = 9,
                                  .span = 3,
                                  .length = 30}}};
    }();
    return columns;
}

} // namespace

// The fields must be built before anything else here, since the read-only marking, the buttons'
// handlers and the combo connections all look their widgets up in m_fields by column.
SupplierSettleTab::SupplierSettleTab(QWidget* parent) : QWidget(parent) {
    auto* v = new QVBoxLayout(this);
    m_bar =
        toolbar(this, QStringLiteral("TobarJS"),
                {QStringLiteral("结算"), QStringLiteral("重新结算"), QStringLiteral("删除"),
                 QStringLiteral("查询"), QStringLiteral("刷新"), QStringLiteral("预览")},
                {[this] { settle(); }, {}, {}, [] { RegisteredForms::open(QStringLiteral("结算查询")); }});
    v->addWidget(m_bar);
    v->addWidget(MasterDataUi::titleLabel(QStringLiteral("供应商结算"), this));
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    m_fields.build(box, g, settleColumns().fields());
    m_fields.clear();
    for (const HeaderField& f : m_fields.fields())
        InputFilters::focusColour(m_fields.widgetOf(f));
    // A field takes a column for its label and the next for its box, so column 4 is the free place
    // right of the supplier in row 0 and, for the bank button, right of the account in row 2.
    auto* pickSupplier = FormParts::fieldButton(QStringLiteral("CmdJsGys"), QStringLiteral("…"), box);
    g->addWidget(pickSupplier, 0, 4);
    auto* pickBank = FormParts::fieldButton(QStringLiteral("Command1"), QStringLiteral("…"), box);
    g->addWidget(pickBank, 2, 4);
    // Read-only stops typing only; setText() still writes these boxes from code.
    FormParts::readOnlyBox(m_fields.lineOf(C::no));
    for (const QString& column : kSetAmounts)
        FormParts::readOnlyBox(qobject_cast<QLineEdit*>(m_fields.ofColumn(column)));
    g->addWidget(new QLabel(QStringLiteral("项目名称"), box), 4, 0);
    g->addWidget(new QLabel(QStringLiteral("金额（合计）"), box), 4, 1);
    g->addWidget(new QLabel(QStringLiteral("其它操作"), box), 4, 2);
    // Button 1 goes to row 5 beside the unpaid deliveries, button 0 to row 6 beside the sum
    // already paid. The button numbers therefore run against the numbers of the amount boxes, and
    // i == 1 is what selects the deliveries.
    for (int i : {1, 0}) {
        auto* b = FormParts::fieldButton(QStringLiteral("CmdJS(%1)").arg(i), QStringLiteral("打印明细"), box);
        g->addWidget(b, i == 1 ? 5 : 6, 2);
        connect(b, &QPushButton::clicked, this, [this, i] { printDetail(i == 1); });
    }
    v->addWidget(box);
    v->addWidget(new QLabel(
        QStringLiteral("注：1、请确认该供应商的每笔付款是否全部录入本系统。结算不考虑付款限额。"), this));
    v->addWidget(new QLabel(
        QStringLiteral("2、结算前请打印入库未付款明细（入库单明细）和已付款明细（付款单明细）作为查询依据。"),
        this));
    v->addStretch(1);

    auto* site = qobject_cast<QComboBox*>(m_fields.ofColumn(C::site));
    auto* supplier = qobject_cast<QComboBox*>(m_fields.ofColumn(C::supplier));
    auto* method = qobject_cast<QComboBox*>(m_fields.ofColumn(C::method));
    // Qt sends activated for a choice by the user, also when the same entry is chosen again, so
    // picking the site once more brings the sums back after a change of supplier. For a new entry
    // the text changes first, so the clearing below runs before compute() fills the boxes.
    connect(site, &QComboBox::activated, this, [this] { compute(); });
    // Amounts of another supplier or site are never shown, nor settled.
    connect(supplier, &QComboBox::editTextChanged, this, [this] { clearAmounts(); });
    // Typing a site clears the sums at each change of the text but does not work them out; that
    // waits for activated.
    connect(site, &QComboBox::editTextChanged, this, [this] { clearAmounts(); });
    // Cash needs no bank, so 现金 disables the bank, the account and their button, and any other
    // method enables them. The text must match the item in settleColumns(). Only a choice by the
    // user comes through here, not a method set or emptied by setText().
    connect(method, &QComboBox::activated, this, [this, pickBank] {
        const bool bank = text(C::method) != QStringLiteral("现金");
        for (QWidget* w :
             {m_fields.ofColumn(C::bank), m_fields.ofColumn(C::account), static_cast<QWidget*>(pickBank)})
            w->setEnabled(bank);
    });
    // The picked name arrives as a change of the combo's text, so the old supplier's sums go at
    // once; the new ones come with the next choice of a site.
    connect(pickSupplier, &QPushButton::clicked, this, [this] {
        GeneralChooser::withPick(ChooserMode::AnySupplier,
                                 [this](const ChooserPick& p) { setText(C::supplier, p.name); },
                                 {QStringLiteral("供应商选取")});
    });
    connect(pickBank, &QPushButton::clicked, this, [this] {
        // One pick fills both boxes, so that bank and account number belong together.
        GeneralChooser::withPick(ChooserMode::BankAccount, [this](const ChooserPick& p) {
            setText(C::bank, p.name);
            setText(C::account, p.no);
        });
    });
}

QString SupplierSettleTab::text(const QString& column) const {
    return MasterRegister::text(m_fields.ofColumn(column));
}

// Const because only the widget changes, not m_fields. Writing the supplier or the site through
// here also sets off clearAmounts(), so code that fills the sums must write those two first.
void SupplierSettleTab::setText(const QString& column, const QString& t) const {
    MasterRegister::setText(m_fields.ofColumn(column), t);
}

void SupplierSettleTab::clearAmounts() {
    for (const QString& column : kSetAmounts)
        setText(column, QString());
}

// Fills the sums from the store for the supplier and site as they now stand in the boxes. Nothing
// is saved.
void SupplierSettleTab::compute() {
    // Each choice of a site puts today's date over one typed before, even if the supplier is then
    // found missing; settle() fills the date only when it is empty.
    setText(C::date, DateUtil::shortDate(Clock::today()));
    if (text(C::supplier).isEmpty()) {
        FormParts::refuse(QStringLiteral("请选择供应商名称！"), m_fields.ofColumn(C::supplier));
        return;
    }
    const SupplierDue::Due d = SupplierDue::unpaidTotal(text(C::supplier), text(C::site));
    // The old sums go before the message is shown, so no figure of an earlier calculation stands
    // beside it.
    if (!d.ok) {
        clearAmounts();
        Prompt::message(d.message);
        return;
    }
    const Num::Decimal paid = SupplierDue::unsettledPaid(text(C::supplier), text(C::site));
    // With 1000 unpaid and 300 already paid the rest is 700, and the boxes get 1000, 300, 700 and
    // 700: the amount to settle is the rest. Nothing here stops it at zero, so 1000 against 1200
    // paid shows -200.
    const QString rest = (d.total - paid).text();
    const QString shown[] = {d.total.text(), paid.text(), rest, rest};
    for (int i = 0; i < 4; ++i)
        setText(kSetAmounts[i], shown[i]);
}

// Every check and the question come before the store is called, and each of them returns with the
// inputs untouched, so the user can correct and press again.
void SupplierSettleTab::settle() {
    if (!m_fields.checkRequired()) return;
    if (text(C::site).trimmed().isEmpty()) {
        FormParts::refuse(SupplierDue::kNoSite, m_fields.ofColumn(C::site));
        return;
    }
    // A site that was typed, not picked, never ran compute() and may have left the date empty. It
    // is filled before the record is read, so that it goes into the settlement.
    if (text(C::date).isEmpty()) setText(C::date, DateUtil::shortDate(Clock::today()));
    if (!Prompt::question(QStringLiteral("您确认结算吗，结算数据不可逆转？"))) return;
    const Settlement s = settleColumns().read(m_fields);
    const SupplierDue::Settled r = SupplierDue::settle(s);
    // A refused or failed settlement ends here with the inputs still in place.
    if (!FormParts::showOutcome(
            r.outcome, MasterDataUi::kSaveFailed,
            {.refusal = FormParts::Refusal::Message, .afterwards = QStringLiteral("结算失败！")}))
        return;
    // Cleared before the sheet is shown: the same settlement cannot be pressed again.
    for (const ColumnName& column : {C::supplier, C::method, C::note, C::no, C::bank, C::account})
        setText(column, QString());
    // Emptying the supplier has already cleared the sums through its signal; the direct call keeps
    // that independent of the connection. The site and the date stay as they were.
    clearAmounts();
    // The printed sheet is optional in the outcome; without one the settlement ends quietly.
    if (r.outcome.print)
        OpenReport(QStringLiteral("Gysjs"), *r.outcome.print, {}, ReportOptions().parent(this));
}

// True prints the unpaid deliveries, false the payments. The supplier and site go to the store as
// they stand, with no check for empty ones here.
void SupplierSettleTab::printDetail(bool deliveries) {
    QString err;
    const QString supplier = text(C::supplier), site = text(C::site);
    const std::optional<PrintTable> detail = deliveries
                                                 ? SupplierDue::fillUnpaidDetail(supplier, site, &err)
                                                 : SupplierDue::fillPaymentDetail(supplier, site, &err);
    // An empty result means the table could not be filled, and err then carries the reason; the
    // report below may only be opened with a table.
    if (!detail) {
        Prompt::failure(QStringLiteral("打印数据出错！"), err);
        return;
    }
    // Each report layout belongs to one of the two tables, so this choice must follow the same
    // flag as the fill above.
    OpenReport(deliveries ? QStringLiteral("dcgysrkmx") : QStringLiteral("gysfkmx"), *detail, {},
               ReportOptions().parent(this));
}
