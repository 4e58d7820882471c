/*
 * Describes the trip register to ListEntryForm and adds what is special to trips.
 * tripRegisterSetup() supplies the list and the texts, the constructor declares the inputs, and
 * the base class runs the entry. Two boxes act when left: the carrier brings its own prices into
 * the price box, and the price proposes the amount from the quantity. A found set of trips comes
 * back through search() and is shown in the same list.
 */
#include "transport/TripRegisterForm.h"

#include "common/ComboBoxes.h"
#include "common/InputFilters.h"
#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/dialogs/SearchStore.h"
#include "core/transport/TripStore.h"
#include "dialogs/RegisterSearch.h"
#include "documents/FieldList.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Only data, with no access to the form, so it can be built before the base class is constructed.
ListEntryForm::Setup tripRegisterSetup() {
    ListEntryForm::Setup s;
    s.name = QStringLiteral("运输登记");
    s.caption = QStringLiteral("运输登记");
    s.heading = QStringLiteral("运力登记");
    s.docSpec = &TripStore::registerSpec();
    namespace C = Col::Trip;
    // Heading, width and the trip column shown. The running number has no column, as it belongs to
    // the list and not to the trip.
    s.list = {{QStringLiteral("^序号"), 800},
              {QStringLiteral("^编号"), 800, C::no},
              {QStringLiteral("^发生日期"), 1600, C::date},
              {QStringLiteral("^运输人"), 1000, C::carrier},
              {QStringLiteral("^始发地"), 2000, C::origin},
              {QStringLiteral("^目的地"), 2000, C::destination},
              {QStringLiteral("^数量"), 1400, C::quantity},
              {QStringLiteral("^运力工具"), 2000, C::vehicle},
              {QStringLiteral("^备注"), 2000, C::remark},
              {QStringLiteral("^工地名称"), 1000, C::site},
              {QStringLiteral("^单价"), 1500, C::price},
              {QStringLiteral("^金额"), 2000, C::amount},
              {QStringLiteral("^付款标志"), 1000, C::paidFlag}};
    s.printTemplate = QStringLiteral("YShDj");
    s.printQuestion = QStringLiteral("是否打印运输单");
    s.personFormula = QStringLiteral("JbPerson");
    s.emptyListMessage = QStringLiteral(
        "列表中没有您要保存的记录,请先点击列表右上方的确认按钮后，再点击这里的保存按钮进行保存！");
    s.continueQuestion = QStringLiteral("是否继续增加?");
    s.confirmCaption = QStringLiteral("确定");
    s.keepsSavedList = true;
    s.printAlways = true;
    s.unsavedQuestion = QStringLiteral("您添加或修改的数据未保存，确认放弃保存吗?");
    return s;
}

} // namespace

TripRegisterForm::TripRegisterForm(QWidget* parent) : ListEntryForm(tripRegisterSetup(), parent) {
    using K = HeaderField::Kind;
    // Shared by every required input. Amount and remark are not required: the amount is proposed
    // by priceLeft(), an empty remark is filled by completeEntry().
    const QString filled = QStringLiteral("填写项不能为空，请检查！");
    // Declared in the order 确定 looks for an empty one: the texts, then the boxes.
    addEntryFields({
        registerNumberField(0, 0, filled),
        registerDateField(0, 2, filled),
        {.column = Col::Trip::origin,
         .name = QStringLiteral("Txt(2)"),
         .label = QStringLiteral("始发地"),
         .row = 1,
         .col = 2,
         .required = filled,
         .clearedForNext = true,
         .clearedOnCancel = true},
        {.column = Col::Trip::destination,
         .name = QStringLiteral("Txt(3)"),
         .label = QStringLiteral("目的地"),
         .row = 2,
         .col = 2,
         .required = filled,
         .clearedForNext = true,
         .clearedOnCancel = true},
        {.column = Col::Trip::quantity,
         .name = QStringLiteral("Txt(4)"),
         .label = QStringLiteral("数量"),
         .row = 2,
         .col = 4,
         .required = filled,
         .clearedForNext = true,
         .clearedOnCancel = true},
        {.column = Col::Trip::carrier,
         .name = QStringLiteral("Cmb(0)"),
         .kind = K::Combo,
         .label = QStringLiteral("运输单位或运输人"),
         .row = 1,
         .col = 0,
         .required = filled,
         .clearedForNext = true,
         .clearedOnCancel = true,
         // each list read afresh on entering its box, the text shown kept
         .fill =
             [this] {
                 // Remembers the carrier before the user changes it, for the comparison in
                 // carrierLeft(). m_carrier is set only after addEntryFields(), which is early
                 // enough because the list is read on entering the box.
                 m_carrierEntered = m_carrier->currentText().trimmed();
                 return std::optional(TripStore::carriers());
             },
         .left = [this] { carrierLeft(); }},
        {.column = Col::Trip::vehicle,
         .name = QStringLiteral("Cmb(1)"),
         .kind = K::Combo,
         .label = QStringLiteral("运输工具"),
         .row = 1,
         .col = 4,
         .required = filled,
         .clearedForNext = true,
         .clearedOnCancel = true,
         .fill = [this] { return std::optional(TripStore::vehicleKinds(m_carrier->currentText())); }},
        {.column = Col::Trip::site,
         .name = QStringLiteral("Cmb(2)"),
         .kind = K::Combo,
         .label = QStringLiteral("工地名称"),
         .row = 3,
         .col = 6,
         .required = filled,
         .clearedForNext = true,
         .clearedOnCancel = true,
         .fill = [] { return std::optional(SearchStore::sites()); }},
        {.column = Col::Trip::price,
         .name = QStringLiteral("Cmb(3)"),
         .kind = K::Combo,
         .label = QStringLiteral("单价"),
         .row = 3,
         .col = 0,
         .required = filled,
         .clearedForNext = true,
         .clearedOnCancel = true,
         .left = [this] { priceLeft(); }},
        {.column = Col::Trip::paidFlag,
         .name = QStringLiteral("Cmb(4)"),
         .kind = K::List,
         .label = QStringLiteral("付款标志"),
         .row = 3,
         .col = 4,
         .required = filled,
         .items = {TripStore::kPaid, TripStore::kUnpaid},
         .clearedForNext = true,
         .clearedOnCancel = true},
        {.column = Col::Trip::amount,
         .name = QStringLiteral("Txt(6)"),
         .label = QStringLiteral("金额"),
         .row = 3,
         .col = 2,
         .clearedForNext = true,
         .clearedOnCancel = true,
         .declared = *fieldIn(TripStore::registerSpec().columns, Col::Trip::amount)},
        {.column = Col::Trip::remark,
         .name = QStringLiteral("Txt(5)"),
         .label = QStringLiteral("备注："),
         .row = 4,
         .col = 0,
         .span = 7,
         .clearedForNext = true,
         .clearedOnCancel = true},
    });
    // The boxes exist only once addEntryFields() has made them. The callbacks declared above use
    // these pointers, so they must be set before a box can be entered or left.
    m_carrier = fields().comboOf(Col::Trip::carrier);
    m_price = fields().comboOf(Col::Trip::price);
    m_qty = fields().lineOf(Col::Trip::quantity);
    m_amount = fields().lineOf(Col::Trip::amount);
    m_remark = fields().lineOf(Col::Trip::remark);
    // The note takes the two free columns in row 2, under the carrier, since the fields of that
    // row begin at column 2. With another kind of layout it is left out.
    if (auto* grid = qobject_cast<QGridLayout*>(fieldPanel()->layout())) {
        auto* note =
            new QLabel(QStringLiteral("注：长期合作的运输单位或运输人，在原材料供应商管理中登记"), this);
        note->setWordWrap(true);
        grid->addWidget(note, 2, 0, 1, 2);
    }
    // A quantity may carry a sign, a price may not.
    InputFilters::NumKeyOnly(m_qty, InputFilters::Sign::Allowed, InputFilters::Message::Plain);
    InputFilters::NumKeyOnly(m_price, InputFilters::Sign::Refused, InputFilters::Message::Plain);
    // Comes after all inputs are made, since it works on the boxes the form holds at this moment.
    InputFilters::focusColourAll(this);
    resetForm();
}

// Entered and left with carrier A, a price of 120 stays, though A's price list is read again.
// Entered with A and left with B, the list holds B's prices and the box is empty, so a price must
// be chosen before the required check passes.
void TripRegisterForm::carrierLeft() {
    const QString carrier = m_carrier->currentText().trimmed();
    // a price typed or loaded for the carrier shown stays; another carrier's prices replace it
    const QString kept = carrier == m_carrierEntered ? m_price->currentText() : QString();
    // New items can change the text shown, so the price to keep is read before this call and
    // written back after it.
    ComboBoxes::replaceItems(m_price, TripStore::vehiclePrices(carrier));
    m_price->setEditText(kept);
    // If the box is left again without its list being read, the comparison is then made with the
    // carrier whose prices are loaded.
    m_carrierEntered = carrier;
}

// Runs on leaving the price only. A quantity changed later does not move the amount until the
// price box is left again.
void TripRegisterForm::priceLeft() {
    const QString qty = m_qty->text().trimmed(), price = m_price->currentText().trimmed();
    // With either factor missing, the amount stays as it is, also one typed by hand. With quantity
    // 3 and price 120 the proposal is 360.
    if (qty.isEmpty() || price.isEmpty()) return;
    // A proposal the clerk may type over: selected whole when the box is entered.
    InputFilters::propose(m_amount, Num::productText(qty, price, Num::Decimal::kMoney));
}

// The text is not trimmed, so a remark of spaces counts as filled and is kept.
void TripRegisterForm::completeEntry() {
    if (m_remark->text().isEmpty()) m_remark->setText(QStringLiteral("无"));
}

// The entry starts at the carrier, because the vehicles and prices offered depend on it.
void TripRegisterForm::startingEntry() {
    m_carrier->setFocus();
}

// The rows arrive through the callback. listFilled() follows once the search returns, whether or
// not the callback was called.
void TripRegisterForm::search() {
    RegisterSearch::search(RegisterSearchKind::Transport, this,
                           [this](const std::vector<QStringList>& rows) { showFound(rows); });
    listFilled();
}
