/*
 * Builds the entry form for machines rented by a site on top of DocEntryForm. A setup record
 * supplies the line columns, the document list and the messages; buildHeader then adds the header
 * fields and wireLines attaches rules to the line columns. Quantity, price and priced quantity
 * lead to a line's amount, and the amounts lead to the total box, which is derived and never an
 * input. The total is summed again when a cell is written, a line is removed or the lines are
 * replaced, so code that changes amounts some other way must call recomputeTotal itself.
 */
#include "machines/MachineRentalForm.h"

#include "common/FlexGridEditors.h"
#include "common/FormQueries.h"
#include "common/InputFilters.h"
#include "core/db/Columns.h"
#include "core/documents/ListStore.h"
#include "core/machines/MachineRentalStore.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/GeneralChooser.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>

namespace MR = Col::MachineRental;

namespace {

// Used both as a choice of the paid-flag list and in the test that makes the payment method
// required, so the two texts cannot drift apart.
const QString kRentPaid = QStringLiteral("已付");

DocEntryForm::Setup rentalSetup() {
    using E = DocEntryForm::LineColumn::Editor;
    DocEntryForm::Setup s;
    s.name = QStringLiteral("租赁机械设备管理");
    s.caption = QStringLiteral("租赁机械设备管理");
    s.heading = QStringLiteral("机械设备租赁管理");
    // Only the address is stored, so the spec has to outlive the form.
    s.docSpec = &MachineRentalStore::docSpec();
    // The four columns ending in true are the ones wireLines restricts to number keys; a new
    // number column needs both.
    s.lineColumns = {{MR::machine, 1500, E::Combo, QStringLiteral("CmbIn(0)")},
                     {MR::grade, 1700, E::Combo, QStringLiteral("CmbIn(1)")},
                     {MR::unit, 1000, E::Combo, QStringLiteral("CmbIn(2)")},
                     {MR::quantity, 900, E::Text, QStringLiteral("TxtIn(0)"), true},
                     {MR::pricing, 1400, E::Combo, QStringLiteral("CmbIn(3)")},
                     {MR::price, 1200, E::Text, QStringLiteral("TxtIn(1)"), true},
                     {MR::pricedQuantity, 1200, E::Text, QStringLiteral("TxtIn(2)"), true},
                     {MR::rentFrom, 1500, E::Date, QStringLiteral("DTPIn(0)")},
                     {MR::rentTo, 1500, E::Date, QStringLiteral("DTPIn(1)")},
                     {MR::amount, 1500, E::Text, QStringLiteral("TxtIn(3)"), true}};
    s.list = {{QStringLiteral("^序号"), 1200},     {QStringLiteral("^单据编号"), 2500},
              {QStringLiteral("^工地名称"), 2500}, {QStringLiteral("^登记日期"), 3500},
              {QStringLiteral("^租赁商"), 1500},   {QStringLiteral("^付款标志"), 2500},
              {QStringLiteral("^支付方式"), 1600}, {QStringLiteral("^银行"), 1600},
              {QStringLiteral("^银行账号"), 1600}, {QStringLiteral("^经办人"), 1600},
              {QStringLiteral("^制单人"), 1600},   {QStringLiteral("^备注"), 2000}};
    s.listNote = QStringLiteral("注意：用鼠标双击想要查看的入库单，系统将自动显示该设备租赁明细明细");
    s.lineGapMessage = QStringLiteral("明细必须顺序填写不能空行或隔行填写！");
    s.uniqueColumns = {MR::machine, MR::grade};
    return s;
}

} // namespace

// The order matters: buildHeader sets m_total and m_handler, which the line hooks and the event
// filter rely on, and resetForm comes last so that whatever it triggers finds fields and rules in
// place.
MachineRentalForm::MachineRentalForm(QWidget* parent) : DocEntryForm(rentalSetup(), parent) {
    buildHeader();
    wireLines();
    InputFilters::focusColourAll(this);
    resetForm();
}

// The row and col values place a field, independently of the checking order. The payment method's
// condition reads the paid flag when it is asked: with 已付 a method must be chosen, with 未付 it may
// stay empty. The bank picker likewise looks up the account field only when it runs, which is why
// the account can be declared after it.
void MachineRentalForm::buildHeader() {
    using K = HeaderField::Kind;
    using R = HeaderField::Role;
    // Declared in the order a save checks them.
    addHeaderFields({
        {.column = MR::site,
         .name = QStringLiteral("Cmb(0)"),
         .kind = K::Combo,
         .label = declaredLabel(MR::site, true),
         .row = 1,
         .col = 0,
         .required = QStringLiteral("工地名称不能为空！"),
         .button = QStringLiteral("cmdgd(0)"),
         .choose = GeneralChooser::pickerFor(ChooserMode::Site, {.caption = QStringLiteral("工地名称选取")})},
        {.column = MR::supplier,
         .name = QStringLiteral("Cmb(1)"),
         .kind = K::Combo,
         .label = declaredLabel(MR::supplier),
         .row = 1,
         .col = 2,
         .required = QStringLiteral("租赁商不能为空！"),
         .button = QStringLiteral("cmdgd(1)"),
         .choose =
             GeneralChooser::pickerFor(ChooserMode::RentalFirm, {.caption = QStringLiteral("供应商选取")})},
        {.column = MR::paidFlag,
         .name = QStringLiteral("Cmb(2)"),
         .kind = K::List,
         .label = declaredLabel(MR::paidFlag),
         .row = 2,
         .col = 0,
         .required = QStringLiteral("付款标志不能为空！"),
         .items = {QStringLiteral("未付"), kRentPaid}},
        {.column = MR::payment,
         .name = QStringLiteral("Cmb(4)"),
         .kind = K::List,
         .label = declaredLabel(MR::payment),
         .row = 2,
         .col = 2,
         .required = QStringLiteral("付款方式不能为空！"),
         .requiredIf = [this] { return headerText(MR::paidFlag) == kRentPaid; },
         .items = {QStringLiteral("现金"), QStringLiteral("支票"), QStringLiteral("汇票")}},
        {.column = MR::date,
         .name = QStringLiteral("Txt(1)"),
         .kind = K::Date,
         .label = declaredLabel(MR::date),
         .row = 0,
         .col = 2,
         .required = QStringLiteral("日期不能为空！"),
         .button = QStringLiteral("DTP"),
         .role = R::Date},
        {.column = MR::agent,
         .name = QStringLiteral("Cmb(3)"),
         .kind = K::Combo,
         .label = declaredLabel(MR::agent),
         .row = 1,
         .col = 4,
         .required = QStringLiteral("经办或制单人不能为空！")},
        {.column = MR::no,
         .name = QStringLiteral("Txt(0)"),
         .label = declaredLabel(MR::no, true),
         .row = 0,
         .col = 0,
         .role = R::Number},
        {.name = QStringLiteral("Txt(2)"), .label = QStringLiteral("租金合计："), .row = 0, .col = 4},
        {.column = MR::bank,
         .name = QStringLiteral("TxtBank"),
         .label = declaredLabel(MR::bank, true),
         .row = 3,
         .col = 0,
         .button = QStringLiteral("CmdFind"),
         .choose = [this](QWidget* bank) { GeneralChooser::pickBankInto(bank, headerField(MR::account)); }},
        {.column = MR::account,
         .name = QStringLiteral("TxtBankNo"),
         .label = declaredLabel(MR::account),
         .row = 3,
         .col = 2},
        {.column = MR::maker,
         .name = QStringLiteral("Txt(4)"),
         .label = declaredLabel(MR::maker),
         .row = 2,
         .col = 4,
         .role = R::Maker},
        {.column = MR::remark,
         .name = QStringLiteral("Txt(3)"),
         .label = declaredLabel(MR::remark, true),
         .row = 4,
         .col = 0,
         .span = 5},
    });
    // The total has no column of 设备租赁, so it is looked up by its declared name, and only after
    // addHeaderFields has created it.
    m_total = headerLine(QStringLiteral("Txt(2)"));
    // The total is the sum of the lines that are saved: shown, never typed.
    FormParts::readOnlyBox(m_total);
    // This is the agent field; watching it lets eventFilter load the staff names on entry instead
    // of once at construction.
    m_handler = headerCombo(QStringLiteral("Cmb(3)"));
    m_handler->installEventFilter(this);
}

void MachineRentalForm::wireLines() {
    // A minus sign passes the filter, so the calculations behind these columns must cope with
    // negative numbers.
    for (const ColumnName& c : {MR::quantity, MR::price, MR::pricedQuantity, MR::amount})
        InputFilters::NumKeyOnly(lineEditor(c), InputFilters::Sign::Allowed, InputFilters::Message::Plain);
    // The items are captured by value because the stored rule outlives this call and the list
    // passed in. The row is ignored: every line gets the same choices.
    const auto fixedList = [this](const QString& column, const QStringList& items) {
        lineRules(column).list = [items](int, QComboBox* box) { FieldAccess::refill(box, items); };
    };
    fixedList(MR::machine, {QStringLiteral("塔吊"), QStringLiteral("搅拌机"), QStringLiteral("挖掘机"),
                            QStringLiteral("压土机"), QStringLiteral("吊车"), QStringLiteral("起重机"),
                            QStringLiteral("翻斗车"), QStringLiteral("卷扬机"), QStringLiteral("井子架"),
                            QStringLiteral("沙浆机"), QStringLiteral("粉墙机"), QStringLiteral("电焊机"),
                            QStringLiteral("切割机"), QStringLiteral("打夯机")});
    fixedList(MR::unit, {QStringLiteral("台"), QStringLiteral("辆")});
    fixedList(MR::pricing,
              {QStringLiteral("小时"), QStringLiteral("台班"), QStringLiteral("天"), QStringLiteral("月")});

    // The amount is not among these columns, so an amount typed by hand stands until one of the
    // three numbers is changed, and is then overwritten.
    for (const ColumnName& c : {MR::quantity, MR::price, MR::pricedQuantity})
        lineRules(c).computes = [this](int row) { recomputeRent(row); };
    // An amount left empty is offered the rent of the line's numbers.
    lineRules(MR::amount).proposes = [this](int row, QWidget* editor) {
        // The proposal goes into the open editor only, not into the line itself. It is skipped
        // when the line names no machine or already has an amount.
        auto* box = qobject_cast<QLineEdit*>(editor);
        if (!box || !lineEmpty(row, MR::amount) || lineEmpty(row, MR::machine)) return;
        if (const auto r = rentOf(row)) box->setText(r->text());
    };
    // The row and column are ignored, since the total is summed afresh whichever cell was written.
    lineWritten = [this](int, const QString&) { recomputeTotal(); };
}

// The tests are for a missing number, not for zero, so an entered 0 still reaches the store's
// calculation. Both the proposed and the recomputed amount come through here and therefore agree.
std::optional<Num::Decimal> MachineRentalForm::rentOf(int row) const {
    const auto q = lineNumber(row, MR::quantity), p = lineNumber(row, MR::price),
               priced = lineNumber(row, MR::pricedQuantity);
    if (!q || !p || !priced) return std::nullopt;
    return MachineRentalStore::rent(*q, *p, *priced);
}

// When a number is missing the old amount is left alone, not cleared: emptying the price of a line
// that shows 300 keeps the 300.
void MachineRentalForm::recomputeRent(int row) {
    if (lineEmpty(row, MR::machine)) return;
    if (const auto r = rentOf(row)) setLineNumber(row, MR::amount, r);
}

void MachineRentalForm::recomputeTotal() {
    m_total->setText(Num::moneyText(lineTotal(MR::amount)));
}

// Lines count from 1 and the last used one is included. The first line without an amount stops the
// check; with no used lines it passes.
bool MachineRentalForm::checkDocument() {
    for (int r = 1; r <= usedLines(); ++r)
        if (lineEmpty(r, MR::amount)) return FormParts::refuse(QStringLiteral("租赁金额不能为空！"));
    return true;
}

// The callback writes 0 without reading the lines, so it does not depend on their having been
// cleared first.
void MachineRentalForm::search() {
    searchDocuments(DocSearchKind::MachineRental, [this] { m_total->setText(QStringLiteral("0")); });
}

void MachineRentalForm::linesReplaced() {
    recomputeTotal();
}

// The index is not needed, but the line must already be gone from the grid, or its amount would
// still be counted.
void MachineRentalForm::lineRemoved(int) {
    recomputeTotal();
}

// The event is passed on to the base class even after the refill, so the box still receives its
// focus and the base class's own filtering goes on.
bool MachineRentalForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_handler && e->type() == QEvent::FocusIn) {
        // The focus coming back from a message box or the box's own list is no entering of it.
        if (InputFilters::enteredByUser(e)) FillCombo(m_handler, ListStore::staff());
    }
    return DocEntryForm::eventFilter(watched, e);
}
