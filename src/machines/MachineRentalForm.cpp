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

namespace {

const QString kRentPaid = QStringLiteral("已付");

DocEntryForm::Setup rentalSetup() {
    using E = DocEntryForm::LineColumn::Editor;
    DocEntryForm::Setup s;
    s.name = QStringLiteral("租赁机械设备管理");
    s.caption = QStringLiteral("租赁机械设备管理");
    s.heading = QStringLiteral("机械设备租赁管理");
    s.docSpec = &MachineRentalStore::docSpec();
    namespace C = Col::MachineRental;
    s.lineColumns = {
        {QStringLiteral("设备名称"), 1500, C::machine, E::Combo, QStringLiteral("CmbIn(0)")},
        {QStringLiteral("规格"), 1700, C::grade, E::Combo, QStringLiteral("CmbIn(1)")},
        {QStringLiteral("单位"), 1000, C::unit, E::Combo, QStringLiteral("CmbIn(2)")},
        {QStringLiteral("租赁数量"), 900, C::quantity, E::Text, QStringLiteral("TxtIn(0)"), true},
        {QStringLiteral("计价方式"), 1400, C::pricing, E::Combo, QStringLiteral("CmbIn(3)")},
        {QStringLiteral("单价"), 1200, C::price, E::Text, QStringLiteral("TxtIn(1)"), true},
        {QStringLiteral("计价数量"), 1200, C::pricedQuantity, E::Text, QStringLiteral("TxtIn(2)"), true},
        {QStringLiteral("起租日期"), 1500, C::rentFrom, E::Date, QStringLiteral("DTPIn(0)")},
        {QStringLiteral("结束日期"), 1500, C::rentTo, E::Date, QStringLiteral("DTPIn(1)")},
        {QStringLiteral("租赁金额"), 1500, C::amount, E::Text, QStringLiteral("TxtIn(3)"), true}};
    s.list = {{QStringLiteral("^序号"), 1200},     {QStringLiteral("^单据编号"), 2500},
              {QStringLiteral("^工地名称"), 2500}, {QStringLiteral("^登记日期"), 3500},
              {QStringLiteral("^租赁商"), 1500},   {QStringLiteral("^付款标志"), 2500},
              {QStringLiteral("^支付方式"), 1600}, {QStringLiteral("^银行"), 1600},
              {QStringLiteral("^银行账号"), 1600}, {QStringLiteral("^经办人"), 1600},
              {QStringLiteral("^制单人"), 1600},   {QStringLiteral("^备注"), 2000}};
    s.listNote = QStringLiteral("注意：用鼠标双击想要查看的入库单，系统将自动显示该设备租赁明细明细");
    s.lineGapMessage = QStringLiteral("明细必须顺序填写不能空行或隔行填写！");
    s.uniqueColumns = {MachineRentalForm::Name, MachineRentalForm::Grade};
    return s;
}

} // namespace

MachineRentalForm::MachineRentalForm(QWidget* parent) : DocEntryForm(rentalSetup(), parent) {
    buildHeader();
    wireLines();
    InputFilters::focusColourAll(this);
    resetForm();
}

void MachineRentalForm::buildHeader() {
    using K = HeaderField::Kind;
    using R = HeaderField::Role;
    // Declared in the order a save checks them.
    addHeaderFields({
        {.column = ::Col::MachineRental::site,
         .name = QStringLiteral("Cmb(0)"),
         .kind = K::Combo,
         .label = QStringLiteral("工地名称："),
         .row = 1,
         .col = 0,
         .required = QStringLiteral("工地名称不能为空！"),
         .button = QStringLiteral("cmdgd(0)"),
         .choose = GeneralChooser::pickerFor(ChooserMode::Site, {.caption = QStringLiteral("工地名称选取")})},
        {.column = ::Col::MachineRental::supplier,
         .name = QStringLiteral("Cmb(1)"),
         .kind = K::Combo,
         .label = QStringLiteral("租赁商"),
         .row = 1,
         .col = 2,
         .required = QStringLiteral("租赁商不能为空！"),
         .button = QStringLiteral("cmdgd(1)"),
         .choose =
             GeneralChooser::pickerFor(ChooserMode::RentalFirm, {.caption = QStringLiteral("供应商选取")})},
        {.column = ::Col::MachineRental::paidFlag,
         .name = QStringLiteral("Cmb(2)"),
         .kind = K::List,
         .label = QStringLiteral("付款标志"),
         .row = 2,
         .col = 0,
         .required = QStringLiteral("付款标志不能为空！"),
         .items = {QStringLiteral("未付"), kRentPaid}},
        {.column = ::Col::MachineRental::payment,
         .name = QStringLiteral("Cmb(4)"),
         .kind = K::List,
         .label = QStringLiteral("付款方式"),
         .row = 2,
         .col = 2,
         .required = QStringLiteral("付款方式不能为空！"),
         .requiredIf = [this] { return headerText(::Col::MachineRental::paidFlag) == kRentPaid; },
         .items = {QStringLiteral("现金"), QStringLiteral("支票"), QStringLiteral("汇票")}},
        {.column = ::Col::MachineRental::date,
         .name = QStringLiteral("Txt(1)"),
         .kind = K::Date,
         .label = QStringLiteral("办理日期"),
         .row = 0,
         .col = 2,
         .required = QStringLiteral("日期不能为空！"),
         .button = QStringLiteral("DTP"),
         .role = R::Date},
        {.column = ::Col::MachineRental::agent,
         .name = QStringLiteral("Cmb(3)"),
         .kind = K::Combo,
         .label = QStringLiteral("经办人"),
         .row = 1,
         .col = 4,
         .required = QStringLiteral("经办或制单人不能为空！")},
        {.column = ::Col::MachineRental::no,
         .name = QStringLiteral("Txt(0)"),
         .label = QStringLiteral("编号："),
         .row = 0,
         .col = 0,
         .role = R::Number},
        {.name = QStringLiteral("Txt(2)"), .label = QStringLiteral("租金合计："), .row = 0, .col = 4},
        {.column = ::Col::MachineRental::bank,
         .name = QStringLiteral("TxtBank"),
         .label = QStringLiteral("银行："),
         .row = 3,
         .col = 0,
         .button = QStringLiteral("CmdFind"),
         .choose =
             [this](QWidget* bank) {
                 GeneralChooser::pickBankInto(bank, headerField(::Col::MachineRental::account));
             }},
        {.column = ::Col::MachineRental::account,
         .name = QStringLiteral("TxtBankNo"),
         .label = QStringLiteral("银行帐号"),
         .row = 3,
         .col = 2},
        {.column = ::Col::MachineRental::maker,
         .name = QStringLiteral("Txt(4)"),
         .label = QStringLiteral("制单人"),
         .row = 2,
         .col = 4,
         .role = R::Maker},
        {.column = ::Col::MachineRental::remark,
         .name = QStringLiteral("Txt(3)"),
         .label = QStringLiteral("备注："),
         .row = 4,
         .col = 0,
         .span = 5},
    });
    m_total = headerLine(QStringLiteral("Txt(2)"));
    // The total is the sum of the lines that are saved: shown, never typed.
    FormParts::readOnlyBox(m_total);
    m_handler = headerCombo(QStringLiteral("Cmb(3)"));
    m_handler->installEventFilter(this);
}

void MachineRentalForm::wireLines() {
    for (int c : {Quantity, Price, PricedQuantity, Amount})
        InputFilters::NumKeyOnly(editors()->editorFor(c), InputFilters::Sign::Allowed,
                                 InputFilters::Message::Plain);
    const auto fixedList = [this](int col, const QStringList& items) {
        lineRules(col).list = [items](int, QComboBox* box) { FieldAccess::refill(box, items); };
    };
    fixedList(Name, {QStringLiteral("塔吊"), QStringLiteral("搅拌机"), QStringLiteral("挖掘机"),
                     QStringLiteral("压土机"), QStringLiteral("吊车"), QStringLiteral("起重机"),
                     QStringLiteral("翻斗车"), QStringLiteral("卷扬机"), QStringLiteral("井子架"),
                     QStringLiteral("沙浆机"), QStringLiteral("粉墙机"), QStringLiteral("电焊机"),
                     QStringLiteral("切割机"), QStringLiteral("打夯机")});
    fixedList(Unit, {QStringLiteral("台"), QStringLiteral("辆")});
    fixedList(Pricing,
              {QStringLiteral("小时"), QStringLiteral("台班"), QStringLiteral("天"), QStringLiteral("月")});

    for (int c : {Quantity, Price, PricedQuantity})
        lineRules(c).computes = [this](int row) { recomputeRent(row); };
    // An amount left empty is offered the rent of the line's numbers.
    lineRules(Amount).proposes = [this](int row, QWidget* editor) {
        auto* box = qobject_cast<QLineEdit*>(editor);
        if (!box || !lineEmpty(row, Amount) || lineEmpty(row, Name)) return;
        if (const auto r = rentOf(row)) box->setText(r->text());
    };
    lineWritten = [this](int, int) { recomputeTotal(); };
}

std::optional<Num::Decimal> MachineRentalForm::rentOf(int row) const {
    const auto q = lineNumber(row, Quantity), p = lineNumber(row, Price),
               priced = lineNumber(row, PricedQuantity);
    if (!q || !p || !priced) return std::nullopt;
    return MachineRentalStore::rent(*q, *p, *priced);
}

void MachineRentalForm::recomputeRent(int row) {
    if (lineEmpty(row, Name)) return;
    if (const auto r = rentOf(row)) setLineNumber(row, Amount, r);
}

void MachineRentalForm::recomputeTotal() {
    m_total->setText(Num::moneyText(lineTotal(Amount)));
}

bool MachineRentalForm::checkDocument() {
    for (int r = 1; r <= usedLines(); ++r)
        if (lineEmpty(r, Amount)) return FormParts::refuse(QStringLiteral("租赁金额不能为空！"));
    return true;
}

void MachineRentalForm::search() {
    searchDocuments(DocSearchKind::MachineRental, [this] { m_total->setText(QStringLiteral("0")); });
}

void MachineRentalForm::linesReplaced() {
    recomputeTotal();
}

void MachineRentalForm::lineRemoved(int) {
    recomputeTotal();
}

bool MachineRentalForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_handler && e->type() == QEvent::FocusIn) {
        // The focus coming back from a message box or the box's own list is no entering of it.
        if (InputFilters::enteredByUser(e)) FillCombo(m_handler, ListStore::staff());
    }
    return DocEntryForm::eventFilter(watched, e);
}
