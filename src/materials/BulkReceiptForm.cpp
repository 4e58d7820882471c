/*
 * Runs the entry of bulk material receipts on top of DocEntryForm, with texts, columns and
 * choosers taken from a Variant so that a related form can reuse the flow. The constructor builds
 * the header boxes, hangs rules on the line columns and then resets the form. In a line the name
 * leads to the grade, the grade brings unit, class and price, and price and quantity give the
 * amount that feeds the total box. m_material remembers per row which material the line's price
 * belongs to, which decides whether a price is kept or replaced. In plan mode the lines come from
 * a purchase plan, and confirmSave compares them with it.
 */
#include "materials/BulkReceiptForm.h"

#include "common/DatePicker.h"
#include "common/FlexGrid.h"
#include "common/FlexGridEditors.h"
#include "common/FormQueries.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/app/AppContext.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/documents/ListStore.h"
#include "core/documents/SiteLists.h"
#include "core/materials/BulkReceiptStore.h"
#include "dialogs/DocSearch.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/GeneralChooser.h"
#include "dialogs/MaterialPicker.h"
#include "documents/FormParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace RC = Col::BulkReceipt;

namespace {

// These texts are both offered in the boxes and compared with what the boxes hold, in requiredIf,
// paidFlagChosen and payMethodChosen. A text changed in one place alone would leave the bank boxes
// open or closed wrongly.
const QString kUnpaid = QStringLiteral("未付");
const QString kPaid = QStringLiteral("已付");
const QString kCash = QStringLiteral("现金");

DocEntryForm::Setup receiptSetup() {
    using E = DocEntryForm::LineColumn::Editor;
    DocEntryForm::Setup s;
    s.name = QStringLiteral("建材入库登记");
    s.caption = QStringLiteral("大材入库登记");
    s.docSpec = &BulkReceiptStore::docSpec();
    // The class column at the end has no editor: its value comes from the catalogue in
    // completeLine, from a picked material or from a plan line.
    s.lineColumns = {
        {RC::name, 1600, E::ComboStaying, QStringLiteral("CmbIn(0)")},
        {RC::grade, 1400, E::ComboStaying, QStringLiteral("CmbIn(1)")},
        {RC::quantity, 800, E::Text, QStringLiteral("TxtIn(0)"), true},
        {RC::plate, 1400, E::Combo, QStringLiteral("CmbIn(2)")},
        {RC::load, 800, E::Text, QStringLiteral("TxtIn(1)")},
        {RC::total, 1400, E::Text, QStringLiteral("TxtIn(2)"), true},
        {RC::unit, 800, E::Combo, QStringLiteral("CmbIn(3)")},
        {RC::price, 1400, E::Text, QStringLiteral("TxtIn(3)"), true, QStringLiteral("单价(元)")},
        {RC::amount, 1600, E::Text, QStringLiteral("TxtIn(4)"), true, QStringLiteral("金额(元)")},
        {RC::subCategory, 1000, E::None, QString()}};
    s.list = {{QStringLiteral("^序号"), 1000},       {QStringLiteral("^入库单号"), 1800},
              {QStringLiteral("^供应商名称"), 2500}, {QStringLiteral("^入库日期"), 2000},
              {QStringLiteral("^付款标志"), 1000},   {QStringLiteral("^工地名称"), 1800},
              {QStringLiteral("^采购人"), 1800},     {QStringLiteral("^制单人"), 1500},
              {QStringLiteral("备注"), 2000},        {QStringLiteral("^计划编号"), 2000},
              {QStringLiteral("^付款方式"), 1200},   {QStringLiteral("^银行"), 2000},
              {QStringLiteral("^银行帐号"), 2000},   {QStringLiteral("^原始单号"), 1800}};
    s.listNote = QStringLiteral("注意：用鼠标双击想要查看的入库单，系统将自动显示该入库单的明细");
    s.printTemplate = QStringLiteral("rkdBig");
    s.printQuestion = QStringLiteral("是否打印入库单");
    s.stockFailedTitle = QStringLiteral("Corvane"); // the application's title, unlike the other forms
    s.lineGapMessage = QStringLiteral("入库明细必须顺序填写不能空行或隔行填写！");
    s.lineGapFocus = QStringLiteral("Txt(4)");
    using V = MaterialValue;
    // What a picked material writes into a line. Quantity is not among them, so it is still to be
    // entered after a pick.
    s.pickedColumns = {{RC::name, V::Name},
                       {RC::grade, V::Grade},
                       {RC::unit, V::Unit},
                       {RC::subCategory, V::SubCategory},
                       {RC::price, V::Price}};
    return s;
}

} // namespace

BulkReceiptForm::Variant BulkReceiptForm::receiptVariant() {
    // The values go in by position, so they must follow the order in which Variant declares its
    // members.
    return {receiptSetup(), QStringLiteral("入库单号："), PickFor::BulkReceipt, {}, {}, {}, {}, {}};
}

BulkReceiptForm::BulkReceiptForm(QWidget* parent) : BulkReceiptForm(receiptVariant(), parent) {}

// m_variant is set before the body runs because buildHeader and wireLines both read it. The
// colouring comes after the boxes have been made, and resetForm last, once boxes and rules stand.
BulkReceiptForm::BulkReceiptForm(const Variant& variant, QWidget* parent)
    : DocEntryForm(variant.setup, parent), m_variant(variant) {
    buildHeader();
    wireLines();
    InputFilters::focusColourAll(this);
    resetForm();
}

// The lambdas that use m_paidFlag, m_bank and m_bankNo capture this and read the members when they
// run. That matters because buildHeader fills these members only after this list has been handed
// over; a pointer copied here would not be set yet.
QList<HeaderField> BulkReceiptForm::headerFields() {
    using K = HeaderField::Kind;
    using R = HeaderField::Role;
    // A variant replaces a label by giving its standard text as the key; a text without an entry
    // stays as it is.
    auto label = [this](const QString& t) { return m_variant.labels.value(t, t); };
    // Declared in the order a save checks them; each names its own place. In the order a
    // receipt is filled: the plan first in plan mode (it brings the site and the lines), then
    // where from and who, then the payment; the remark and the maker last.
    QList<HeaderField> f = {
        {.column = RC::supplier,
         .name = QStringLiteral("Cmb(1)"),
         .kind = K::Combo,
         .label = label(declaredLabel(RC::supplier)),
         .row = 1,
         .col = 2,
         .required = QStringLiteral("供应商名称不能为空！"),
         .button = QStringLiteral("CmdGys"),
         .choose = [mode = m_variant.supplierChooser](QWidget* w) { GeneralChooser::pickInto(mode, w); },
         .locked = true}, // only the supplier chooser and a load write it
        {.column = RC::paidFlag,
         .name = QStringLiteral("Cmb(2)"),
         .kind = K::List,
         .label = label(declaredLabel(RC::paidFlag)),
         .row = 2,
         .col = 0,
         .required = QStringLiteral("付款标志不能为空！"),
         .items = {kUnpaid, kPaid}},
        {.column = RC::payment,
         .name = QStringLiteral("CmbFkFs"),
         .kind = K::List,
         .label = label(declaredLabel(RC::payment)),
         .row = 2,
         .col = 2,
         .required = QStringLiteral("付款方式不能为空！"),
         .requiredIf = [this] { return m_paidFlag->currentText().trimmed() == kPaid; },
         .items = {kCash, QStringLiteral("支票"), QStringLiteral("汇票"), QStringLiteral("网银")}},
        {.column = RC::buyer,
         .name = QStringLiteral("Cmb(3)"),
         .kind = K::Combo,
         .label = label(QStringLiteral("采购经办人")),
         .row = 1,
         .col = 4,
         .required = QStringLiteral("采购经办人不能为空！"),
         .fill = [] { return ListStore::staff(); }},
        {.column = RC::date,
         .name = QStringLiteral("Txt(1)"),
         .kind = K::Date,
         .label = label(declaredLabel(RC::date, true)),
         .row = 0,
         .col = 2,
         .required = QStringLiteral("入库日期不能为空！"),
         .button = QStringLiteral("Command1(0)"),
         .role = R::Date},
        {.column = RC::no,
         .name = QStringLiteral("Txt(0)"),
         .label = label(m_variant.numberLabel),
         .row = 0,
         .col = 0,
         .role = R::Number},
        {.column = RC::planNo,
         .name = QStringLiteral("CmbJH"),
         .kind = K::Combo,
         .label = QStringLiteral("采购计划编号："),
         .row = 0,
         .col = 4,
         .labelName = QStringLiteral("LabJh")},
        {.column = RC::site,
         .name = QStringLiteral("Cmb(0)"),
         .kind = K::Combo,
         .label = label(declaredLabel(RC::site)),
         .row = 1,
         .col = 0,
         .button = QStringLiteral("cmdgd"),
         .choose = [caption = m_variant.siteCaption](
                       QWidget* w) { GeneralChooser::pickInto(ChooserMode::Site, w, {.caption = caption}); },
         .fill = [] { return std::optional(SiteLists::sites()); }},
        {.column = RC::bank,
         .name = QStringLiteral("TxtBank"),
         .label = label(declaredLabel(RC::bank, true)),
         .row = 2,
         .col = 4,
         .button = QStringLiteral("CmdFind"),
         .choose = [this](QWidget*) { GeneralChooser::pickBankInto(m_bank, m_bankNo); }},
        {.column = RC::account,
         .name = QStringLiteral("TxtBankNo"),
         .label = label(declaredLabel(RC::account)),
         .row = 3,
         .col = 0},
        {.column = RC::originalNo,
         .name = QStringLiteral("Txt(5)"),
         .label = label(QStringLiteral("原始单号：")),
         .row = 3,
         .col = 2},
        {.name = QStringLiteral("Txt(2)"),
         .label = label(QStringLiteral("金额合计：")),
         .row = 3,
         .col = 4,
         .entered = [this] { recomputeTotal(); }},
        // Row kExtraRow is left to a form of this pattern that has more to say (the direct delivery).
        {.column = RC::remark,
         .name = QStringLiteral("Txt(3)"),
         .label = label(declaredLabel(RC::remark, true)),
         .row = kExtraRow + 1,
         .col = 0,
         .span = 3},
        {.column = RC::maker,
         .name = QStringLiteral("Txt(4)"),
         .label = label(declaredLabel(RC::maker)),
         .row = kExtraRow + 1,
         .col = 4,
         .role = R::Maker},
    };
    // Runs last, so a variant can change or extend the finished list, including the order in which
    // a save checks the fields.
    if (m_variant.adjustFields) m_variant.adjustFields(f);
    return f;
}

// The look-ups below find boxes by column or by name, so they have to follow addHeaderFields.
// Boxes that other methods need often are kept as members.
void BulkReceiptForm::buildHeader() {
    addHeaderFields(headerFields());
    m_number = fields().lineOf(RC::no);
    m_date = fields().lineOf(RC::date);
    m_total = headerLine(QStringLiteral("Txt(2)")); // shown only
    m_maker = fields().lineOf(RC::maker);
    m_site = fields().comboOf(RC::site);
    m_supplier = fields().comboOf(RC::supplier);
    m_paidFlag = fields().comboOf(RC::paidFlag);
    m_payMethod = headerCombo(QStringLiteral("CmbFkFs"));
    m_bank = headerLine(QStringLiteral("TxtBank"));
    m_bankNo = headerLine(QStringLiteral("TxtBankNo"));
    m_plan = headerCombo(QStringLiteral("CmbJH"));
    m_planLabel = fields().label(QStringLiteral("LabJh"));
    m_siteButton = fields().button(QStringLiteral("cmdgd"));
    m_bankButton = fields().button(QStringLiteral("CmdFind"));
    m_pickButton = FormParts::fieldButton(QStringLiteral("CmdPl"), QStringLiteral("批量选取"), headerPanel());
    // Tab reaches the button but a click does not move the focus to it, so the box or editor in
    // use keeps the focus when the button is clicked.
    m_pickButton->setFocusPolicy(Qt::TabFocus);
    addLineButton(m_pickButton);
    InputFilters::NumKeyOnly(m_total, InputFilters::Sign::Refused, InputFilters::Message::Exclaim);

    // Entering a header box closes any open line editor; leaving the plan box empty is told.
    for (const char* name :
         {"Cmb(0)", "Cmb(2)", "Cmb(3)", "CmbJH", "Txt(0)", "Txt(1)", "Txt(2)", "Txt(3)", "Txt(4)", "Txt(5)"})
        fields().widget(QString::fromLatin1(name))->installEventFilter(this);

    // Qt sends activated only when the user chooses an entry, not when code sets the text. Writing
    // the plan number back in clearForPlan therefore does not start startFromPlan again.
    connect(m_paidFlag, &QComboBox::activated, this, &BulkReceiptForm::paidFlagChosen);
    connect(m_payMethod, &QComboBox::activated, this, &BulkReceiptForm::payMethodChosen);
    connect(m_plan, &QComboBox::activated, this, &BulkReceiptForm::startFromPlan);
    connect(m_pickButton, &QPushButton::clicked, this, &BulkReceiptForm::pickMaterials);

    auto note = [this](const QString& t) {
        auto* l = new QLabel(t, this);
        l->setWordWrap(true);
        notesLayout()->addWidget(l);
    };
    // A variant with notes of its own shows those in place of the standard three.
    if (!m_variant.notes.isEmpty()) {
        for (const QString& n : m_variant.notes)
            note(n);
        return;
    }
    note(QStringLiteral("注：1、如果该供应商不计算车数则车数、车牌号和车载量可以不用输入。如果不按照材料入库"
                        "统计工地材料用量则工地名称也可不用输入"));
    note(QStringLiteral("2、如果材料入库不走采购计划，可以在参数设置-》材料入库流程设置功能中重新设置"));
    note(QStringLiteral("3、用户只能修改或删除自己所填写的单据，其它用户只有查看和打印的权限"));
}

// Hangs the rules on the line columns: what must be filled first (needs), what a list offers
// (list), what an editor starts with (proposes), what it takes (accepts) and what follows from a
// value (computes). The lambdas read the header boxes and the mode at the time of use, so a later
// change of supplier or plan takes effect at once.
void BulkReceiptForm::wireLines() {
    for (const QString& c :
         {m_variant.trucks, QString(RC::load), m_variant.quantity, QString(RC::price), QString(RC::amount)})
        if (QWidget* e = c.isEmpty() ? nullptr : lineEditor(c))
            InputFilters::NumKeyOnly(e, InputFilters::Sign::Allowed, InputFilters::Message::Plain);

    using Need = LineRules::Need;
    const Need paidFlag{.field = QStringLiteral("Cmb(2)"),
                        .message = QStringLiteral("请选择付款标志！"),
                        .beforeOpening = true};
    // The payment flag goes in as a need of every line column, and the name as a second one of
    // every column but the name itself. A grade, unit or price thus has a material to refer to
    // before its editor opens.
    for (const LineColumn& lc : m_variant.setup.lineColumns) {
        lineRules(lc.column).needs << paidFlag;
        if (lc.column != RC::name)
            lineRules(lc.column).needs << Need{
                .columns = {RC::name}, .message = QStringLiteral("请选择品名！"), .beforeOpening = true};
    }
    // Makes an accepts rule that refuses a blank text, spaces included, with the given message.
    // The row is not looked at, so the same maker serves several columns.
    auto required = [](const QString& message) {
        return [message](int, QString& text) {
            if (!text.trimmed().isEmpty()) return true;
            Prompt::message(message);
            return false;
        };
    };

    LineRules& name = lineRules(RC::name);
    // In plan mode only the names of the chosen plan are offered, otherwise those of the variant's
    // category.
    name.list = [this](int, QComboBox* box) {
        if (m_planMode)
            FillCombo(box, PlanReceiving::productNames(m_plan->currentText().trimmed()));
        else
            FillCombo(box, ListStore::productNames(m_variant.category));
    };
    // Acts only when the name has been emptied. Dropping the remembered material as well keeps the
    // next material of this row from being compared with the one that was removed.
    name.computes = [this](int row) {
        if (!lineEmpty(row, RC::name)) return;
        // Everything of the line but its class goes with its name.
        for (const LineColumn& lc : m_variant.setup.lineColumns)
            if (lc.column != RC::name && lc.column != RC::subCategory) setCell(row, lc.column, QString());
        m_material.remove(row);
    };

    LineRules& grade = lineRules(RC::grade);
    grade.needs << Need{.columns = {RC::name}, .message = QStringLiteral("请选择品名")};
    grade.list = [this](int row, QComboBox* box) {
        if (lineEmpty(row, RC::name))
            box->clear();
        else if (m_planMode)
            FillCombo(box,
                      PlanReceiving::grades(m_plan->currentText().trimmed(), cell(row, RC::name).trimmed()));
        else
            FillCombo(box, ListStore::grades(cell(row, RC::name).trimmed()));
    };
    grade.chosen = [this](int row, const QString&) { completeLine(row); };
    // Handles a grade that was typed rather than chosen from the list. It has three outcomes:
    // nothing to do, completed from the catalogue, or only a last price filled in.
    grade.computes = [this](int row) {
        // A typed 规格 that the catalogue knows completes the line as a chosen one does.
        const QString name = cell(row, RC::name).trimmed(), grade = cell(row, RC::grade).trimmed();
        // The material is the same as before and the unit is there, so the line is already
        // complete. Without this return, passing through the grade editor would run the completion
        // again each time.
        if (m_material.value(row) == materialKey(row) && !lineEmpty(row, RC::unit)) return;
        if (!BulkReceiptStore::units(name, grade).isEmpty()) {
            completeLine(row);
        } else if (m_variant.lastPrice && lineEmpty(row, RC::price)) {
            // Nothing the catalogue or the supplier knows: the price it was last received at.
            if (const auto p = BulkReceiptStore::lastPrice(m_variant.setup.docSpec->table, name, grade,
                                                           headerText(RC::date))) {
                setLineNumber(row, RC::price, *p);
                recomputeAmount(row);
            }
        }
    };

    // The unit list is the one the last 规格 chosen left.
    if (!m_variant.trucks.isEmpty()) wireTrucks();

    LineRules& qty = lineRules(m_variant.quantity);
    // The check for zero applies only to a variant that supplies a message for it, and comes
    // before the check for a blank text.
    qty.accepts = [this, empty = required(m_variant.emptyQuantity)](int row, QString& text) {
        if (!m_variant.zeroQuantity.isEmpty() && Num::Decimal::parse(text).isZero()) {
            Prompt::message(m_variant.zeroQuantity);
            return false;
        }
        return empty(row, text);
    };
    qty.computes = [this](int row) { recomputeAmount(row); };

    LineRules& price = lineRules(RC::price);
    // With refuses set to false this need differs from the others: the missing supplier is told,
    // and price.accepts below lets the empty editor be left.
    price.needs << Need{
        .field = QStringLiteral("Cmb(1)"), .message = QStringLiteral("请选择供应商！"), .refuses = false};
    // Fills the price when its editor opens. For a row without a remembered material, value()
    // falls back to the present key, so a price already there counts as belonging to the line and
    // stays. If the row remembers grade A and now holds grade B, the old price is replaced by that
    // of B.
    price.proposes = [this](int row, QWidget* editor) {
        auto* box = qobject_cast<QLineEdit*>(editor);
        // The price a line holds stays; one of the material the line had before is replaced.
        if (!box ||
            (!lineEmpty(row, RC::price) && m_material.value(row, materialKey(row)) == materialKey(row)))
            return;
        setLineNumber(row, RC::price,
                      BulkReceiptStore::linePrice(m_supplier->currentText(), cell(row, RC::name).trimmed(),
                                                  cell(row, RC::grade).trimmed()));
        // The text is read back from the cell rather than taken from the price, so the editor
        // shows the number just as setLineNumber wrote it.
        box->setText(cell(row, RC::price));
        m_material.insert(row, materialKey(row));
        recomputeAmount(row);
    };
    // Without a supplier no price is proposed: the editor may be left empty, to choose one first.
    price.accepts = [this, empty = required(QStringLiteral("单价不能为空！"))](int row, QString& text) {
        return m_supplier->currentText().trimmed().isEmpty() || empty(row, text);
    };
    price.computes = [this](int row) { recomputeAmount(row); };

    lineRules(RC::amount).accepts = required(QStringLiteral("金额不能为空！"));

    // Notes the material of a row before its name or grade is edited, so that the rules can tell
    // afterwards whether it changed. A loaded line has no entry yet: if its grade is entered and
    // left as it was, the keys agree and the loaded price stays. Without this note completeLine
    // would see a changed material and overwrite the price. An entry already there is not touched.
    lineEntering = [this](int row, const QString& column) {
        if ((column == RC::name || column == RC::grade) && !m_material.contains(row))
            m_material.insert(row, materialKey(row));
    };
    lineWritten = [this](int, const QString&) { recomputeTotal(); };
}

// Called only for a variant with a truck count column. It lets count and load work out the
// quantity.
void BulkReceiptForm::wireTrucks() {
    lineRules(RC::plate).list = [this](int, QComboBox* box) {
        box->clear();
        box->addItems(BulkReceiptStore::supplierPlates(m_supplier->currentText()));
    };
    // Quantity is count times load: 3 trucks of 12.5 give 37.5, and the amount follows from that.
    // If either is missing or zero the quantity is left alone, so one typed by hand is not lost
    // for suppliers who are not counted by truck.
    auto truckload = [this](int row) {
        const auto trucks = lineNumber(row, m_variant.trucks), load = lineNumber(row, RC::load);
        if (!trucks || !load || trucks->isZero() || load->isZero()) return;
        setLineNumber(row, m_variant.quantity, trucks->times(*load));
        recomputeAmount(row);
    };
    lineRules(m_variant.trucks).computes = truckload;
    LineRules& load = lineRules(RC::load);
    load.computes = truckload;
    // Offers the recorded load of the plate, but only into an empty load cell, so a load typed
    // earlier stays. A truck that is known but has no load on record passes without a message; the
    // message is for unknown plates, where the variant has one.
    load.proposes = [this](int row, QWidget* editor) {
        auto* box = qobject_cast<QLineEdit*>(editor);
        if (!box || !lineEmpty(row, RC::load) || lineEmpty(row, RC::plate)) return;
        if (const auto l = BulkReceiptStore::truckLoad(cell(row, RC::plate)))
            box->setText(l->text());
        else if (!m_variant.unknownTruck.isEmpty() && !BulkReceiptStore::truckKnown(cell(row, RC::plate)))
            Prompt::message(m_variant.unknownTruck);
    };
}

QString BulkReceiptForm::materialKey(int row) const {
    // The separator keeps name and grade apart: "AB" with "C" and "A" with "BC" would otherwise
    // give the same key. It also means that even a blank line has a key that is not empty, so it
    // never equals the empty text value(row) returns for a row without an entry.
    return cell(row, RC::name).trimmed() + QChar(0x1f) + cell(row, RC::grade).trimmed();
}

// Fills a line from the catalogue once name and grade are both there; with one missing nothing
// happens. It serves both a chosen grade and a typed one.
void BulkReceiptForm::completeLine(int row) {
    const QString name = cell(row, RC::name).trimmed(), grade = cell(row, RC::grade).trimmed();
    if (name.isEmpty() || grade.isEmpty()) return;
    // Must be worked out before the new key is stored further down, since afterwards the two would
    // always agree.
    const bool changed = m_material.value(row) != materialKey(row);
    // For a changed material the proposal replaces what the cell holds; for the same material it
    // only fills a blank. A unit corrected by hand therefore survives until another material is
    // put in the line.
    auto propose = [&](const QString& column, const QString& value) {
        if (changed || cell(row, column).trimmed().isEmpty()) setCell(row, column, value);
    };
    const QStringList units = BulkReceiptStore::units(name, grade);
    // The list is refilled even when the unit cell keeps its value, so the editor offers the units
    // of this material.
    if (auto* unitBox = qobject_cast<QComboBox*>(lineEditor(RC::unit))) {
        unitBox->clear();
        unitBox->addItems(units);
    }
    // value(0) gives an empty text when the catalogue has no units, so a changed material then
    // loses the old unit instead of keeping one that belongs to another.
    propose(RC::unit, units.value(0));
    propose(RC::subCategory, BulkReceiptStore::subCategory(name, grade));
    // The price follows the same rule as propose, written out because it is a number and because
    // the look-up is then made only when its result is used.
    if (changed || lineEmpty(row, RC::price))
        setLineNumber(row, RC::price, BulkReceiptStore::linePrice(m_supplier->currentText(), name, grade));
    m_material.insert(row, materialKey(row));
    recomputeAmount(row);
    recomputeTotal();
}

// The amount is quantity times price, taken to kMoney: 2.5 at 40 gives 100. With either one
// missing the amount stays as it is, so an amount entered by hand is not wiped.
void BulkReceiptForm::recomputeAmount(int row) {
    const auto qty = lineNumber(row, m_variant.quantity), price = lineNumber(row, RC::price);
    if (qty && price) setLineNumber(row, RC::amount, qty->times(*price, Num::Decimal::kMoney));
}

void BulkReceiptForm::recomputeTotal() {
    // The total is the lines' amounts to the cent, shown with both places.
    const Num::Decimal total = lineTotal(RC::amount);
    m_total->setText(Num::moneyText(total));
}

// Row numbers now stand for other lines, so the remembered materials no longer fit. With none
// remembered, price.proposes leaves the prices the new lines brought.
void BulkReceiptForm::linesReplaced() {
    m_material.clear();
    recomputeTotal();
}

void BulkReceiptForm::lineRemoved(int row) {
    // The material a line's price belongs to moves up with the line.
    FormParts::shiftRowsUp(m_material, row);
    recomputeTotal();
}

// An unpaid receipt has no way of payment and no bank, so these boxes close. Their texts are not
// cleared. The payment method is demanded at save only for 已付, which fits the box being closed
// here.
void BulkReceiptForm::paidFlagChosen() {
    const bool unpaid = m_paidFlag->currentText().trimmed() == kUnpaid;
    for (QWidget* w : {static_cast<QWidget*>(m_bank), static_cast<QWidget*>(m_bankNo),
                       static_cast<QWidget*>(m_bankButton), static_cast<QWidget*>(m_payMethod)})
        w->setEnabled(!unpaid);
}

// Cash needs no bank. The method box itself stays open, so another method can be chosen
// afterwards, which opens the bank boxes again.
void BulkReceiptForm::payMethodChosen() {
    const bool cash = m_payMethod->currentText().trimmed() == kCash;
    for (QWidget* w : {static_cast<QWidget*>(m_bank), static_cast<QWidget*>(m_bankNo),
                       static_cast<QWidget*>(m_bankButton)})
        w->setEnabled(!cash);
}

void BulkReceiptForm::pickMaterials() {
    // The supplier goes along both as the text now in the box and as the box itself.
    pickLines(m_variant.pick, {.supplier = m_supplier->currentText(), .supplierField = m_supplier});
}

void BulkReceiptForm::openingSteps() {
    // The mode is read from the application's setting here and kept in m_planMode, which the line
    // lists, the save check and the focus rules go by. A change of the setting shows in this form
    // only after this step has run again.
    m_planMode = app().forcePlanFlag == 1;
    m_planLabel->setVisible(m_planMode);
    m_plan->setVisible(m_planMode);
    // Picking materials freely and receiving by plan exclude each other, so either the pick button
    // or the plan box is shown.
    m_pickButton->setVisible(!m_planMode);
    m_plan->clear();
    if (m_planMode) m_plan->addItems(PlanReceiving::planNumbers(m_variant.plans));
    // Qt makes the first item added to an empty combo box the current one. Without this line the
    // box would show a plan that nobody chose, and the check for an empty plan would not notice.
    m_plan->setEditText(QString());
    m_site->setEnabled(true);
    m_plan->setEnabled(true);
}

// The remembered materials belong to the lines of the old document and would otherwise be compared
// with those of the next one.
void BulkReceiptForm::clearExtra() {
    m_material.clear();
}

bool BulkReceiptForm::mayAdd() {
    // Without a plan of its class a receipt in plan mode could never be saved: the clerk is told
    // where plans are made and where the flow is set, instead of being held in the plan box.
    if (!m_planMode || m_plan->count() > 0) return true;
    Prompt::message(QStringLiteral("没有%1的采购计划，无法按采购计划入库！请先在计划管理-》计划登记修改删除中"
                                   "编制采购计划，或在参数设置-》材料入库流程设置中改为不根据采购计划入库。")
                        .arg(m_variant.plans.category));
    return false;
}

void BulkReceiptForm::startedNew() {
    // A new document names its own site and plan, whatever a load had fixed: in plan mode it is
    // not saved without one, and a site left fixed from a load could not be corrected.
    m_site->setEnabled(true);
    m_plan->setEnabled(true);
    // The focus goes to the box that starts the entry: the plan in plan mode, since it brings site
    // and lines, else the site.
    QWidget* first = m_planMode ? static_cast<QWidget*>(m_plan) : static_cast<QWidget*>(m_site);
    if (first->isEnabled()) first->setFocus();
}

// A saved receipt keeps its number, site and plan, so the three boxes are closed. startedNew opens
// site and plan again.
void BulkReceiptForm::loaded(const DocRecord&) {
    m_number->setEnabled(false);
    m_site->setEnabled(false);
    m_plan->setEnabled(false);
}

void BulkReceiptForm::search() {
    searchWithTotal(DocSearchKind::BulkReceipt);
}

void BulkReceiptForm::searchWithTotal(DocSearchKind kind) {
    // The total box belongs to no column, so it is set to 0 by the step passed along here rather
    // than through a field of the document.
    searchDocuments(kind, [this] { m_total->setText(QStringLiteral("0")); });
}

// Outside plan mode a save passes straight through. In plan mode the lines are compared with the
// plan: a missing or unknown plan, a failed read or a material outside the plan stops the save,
// while a quantity above the remainder is left to the clerk.
bool BulkReceiptForm::confirmSave(const DocRecord& doc) {
    if (!m_planMode) return true;
    const QString planNo = m_plan->currentText().trimmed();
    // A saved receipt keeps the plan it was saved with; one saved outside plan mode has none, and
    // its plan box is closed, so it is saved again as it stands.
    if (planNo.isEmpty() && !isNewDocument()) return true;
    const QString& qtyColumn = m_variant.quantity;
    // A receipt being saved again passes its own number, a new one an empty text, so that the
    // comparison can tell the receipt from others already booked on the plan.
    const PlanFit fit =
        PlanReceiving::fit(planNo, m_variant.plans, doc.lines, qtyColumn, m_variant.setup.docSpec->table,
                           isNewDocument() ? QString() : doc.no);
    switch (fit.problem) {
    case PlanFit::NoPlan:
    case PlanFit::UnknownPlan:
        Prompt::information(fit.problem == PlanFit::NoPlan
                                ? QStringLiteral("请选择采购计划！")
                                : QStringLiteral("该采购计划不存在，请重新选择采购计划！"));
        m_plan->setFocus();
        return false;
    case PlanFit::ReadFailed:
        Prompt::failure(QStringLiteral("保存信息出现错误！"), QStringLiteral("无法读取采购计划") + planNo);
        return false;
    case PlanFit::OutsidePlan:
        Prompt::information(QStringLiteral("入库明细第%1行的材料不在该采购计划中！").arg(fit.line + 1));
        return false;
    case PlanFit::Fits:
        break;
    }
    // Each overrun is asked about on its own, and the first "no" stops the save. With nothing over
    // the remainder no question appears.
    for (const PlanOverrun& o : fit.overruns)
        if (!Prompt::question(QStringLiteral("%1 %2的入库%3%4超过了采购计划的剩余数量%5，是否继续保存？")
                                  .arg(o.name, o.grade, qtyColumn, o.taken.text(), o.remaining.text())))
            return false;
    return true;
}

// Empties the form for the lines of a plan but keeps the chosen plan, and gives the document a
// number, maker and date again. It returns false when no number is to be had.
bool BulkReceiptForm::clearForPlan() {
    QString why;
    // The number is fetched before anything is cleared, so a failure leaves the entry as it was.
    const auto no = NewDocNo(m_variant.setup.docSpec->kind, &why);
    if (!no) {
        Prompt::warning(why);
        return false;
    }
    // Copied first because clearDocument comes in between; the text is written back right after
    // it.
    const QString plan = m_plan->currentText();
    clearDocument();
    m_plan->setEditText(plan);
    m_number->setText(*no);
    m_maker->setText(app().currentUser.personName);
    m_date->setText(DateUtil::shortDate(Clock::today()));
    return true;
}

// Turns the chosen plan into receipt lines with what is still to be received. Lines already
// entered are given up, as clearForPlan runs before the plan is read.
void BulkReceiptForm::startFromPlan() {
    if (!m_planMode || !clearForPlan()) return;
    const QString planNo = m_plan->currentText().trimmed();
    const auto open = PlanReceiving::openLines(planNo, m_variant.plans);
    if (!open) {
        Prompt::failure(QStringLiteral("读取采购计划出现错误！"), planNo);
        return;
    }
    m_site->setEditText(PlanReceiving::site(planNo));
    const int rows = lineGrid()->rows() - 1;
    for (int i = 0; i < open->size() && i < rows; ++i) {
        const PlanLine& l = open->at(i);
        const int r = i + 1;
        setCell(r, RC::name, l.name);
        setCell(r, RC::grade, l.grade);
        setLineNumber(r, m_variant.quantity, l.remaining(), m_variant.planQuantityFormat);
        setCell(r, RC::unit, l.unit.trimmed().isEmpty() ? m_variant.planNoUnit : l.unit);
        setLineNumber(r, RC::price, l.price);
        // Has to come after quantity and price of the row are written, since it multiplies what
        // the cells hold.
        recomputeAmount(r);
        setCell(r, RC::subCategory, l.subCategory);
    }
    // Called after all rows are filled: it adds up the finished amounts and drops any remembered
    // material, so the plan's prices count as those of their lines.
    linesReplaced();
    // A plan that exists but has nothing left is not a failure: the clerk is told and the form is
    // cleared once more, with the plan number still in the box.
    if (open->isEmpty()) {
        Prompt::message(QStringLiteral("该采购计划已经入库完毕，请重新选择采购计划！"));
        clearForPlan();
    }
}

// Watches the header boxes that buildHeader registered. Entering one other than the plan box
// closes the line editors, and leaving an empty plan box in plan mode brings the focus back to it.
bool BulkReceiptForm::eventFilter(QObject* watched, QEvent* e) {
    // The focus coming back from a message box or a list is no entering of the box.
    if (watched != m_plan && InputFilters::enteredByUser(e)) {
        editors()->hideAll();
    } else if (e->type() == QEvent::FocusOut && watched == m_plan && m_planMode) {
        // Only a move by Tab or mouse counts as leaving, so losing the focus in another way raises
        // no message. The box must also be visible and open: a loaded receipt without a plan has
        // it closed and could not fill it.
        if (InputFilters::movedByTabOrMouse(e) && m_plan->isVisible() && m_plan->isEnabled() &&
            m_plan->currentText().trimmed().isEmpty()) {
            Prompt::message(QStringLiteral("请选择采购计划！"));
            m_plan->setFocus();
        }
    }
    // The event goes on to the base form in each case, so the box still handles its focus change
    // in the normal way.
    return DocEntryForm::eventFilter(watched, e);
}
