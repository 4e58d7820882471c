/*
 * Builds one list-entry form that serves two registers, expenses and money received, with the Kind
 * given at construction choosing captions, columns and fields. registerSetup describes the list
 * and the printing to ListEntryForm; the constructor then declares the entry fields under the same
 * record columns. The other methods reach a field by its column name, so amountColumn, noteColumn
 * and methodColumn have to be asked wherever the two registers differ. Choices come from three
 * places: the constructor fills the payment methods, openingSteps the items, staff and expense
 * sites, and a SiteFields helper looks after the income sites.
 */
#include "finance/MoneyRegisterForm.h"

#include "common/FormQueries.h"
#include "common/InputFilters.h"
#include "core/documents/ListStore.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/GeneralChooser.h"
#include "dialogs/RegisterSearch.h"
#include "documents/FieldList.h"
#include "documents/SiteFields.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace {

using Kind = MoneyRecords::Kind;

// The one method that needs no bank. The constructor puts this constant in the payment list and
// paidInCash compares with it, so the text offered and the text tested cannot drift apart.
const QString kMoneyCash = QStringLiteral("现金");
const QString kMoneyItem = QStringLiteral("项目");
const QString kMoneySite = QStringLiteral("工地名称");
const QString kMoneyBank = QStringLiteral("银行");
const QString kMoneyAccount = QStringLiteral("银行帐号");
const QString kMoneyPerson = QStringLiteral("经办人");

// The columns the two registers name apart: the amount, the remark, how it was paid.
QString amountColumn(Kind k) {
    return k == Kind::Expense ? QStringLiteral("费用") : QStringLiteral("金额");
}
QString noteColumn(Kind k) {
    return k == Kind::Expense ? QStringLiteral("事由") : QStringLiteral("备注");
}
QString methodColumn(Kind k) {
    return k == Kind::Expense ? QStringLiteral("付款方式") : QStringLiteral("收款方式");
}

// Called while the base class is being constructed, so it may depend on the kind alone and not on
// a member of the form.
ListEntryForm::Setup registerSetup(Kind k) {
    const bool expense = k == Kind::Expense;
    ListEntryForm::Setup s;
    s.name = expense ? QStringLiteral("其它支出登记") : QStringLiteral("入帐登记");
    s.caption = expense ? QStringLiteral("其它支出登记") : QStringLiteral("收款登记");
    // Income sets no heading and keeps the default. The expense heading is spelled 其他 where its
    // caption has 其它.
    if (expense) s.heading = QStringLiteral("其他支出登记");
    s.docSpec = &MoneyRecords::registerSpec(k);
    // The same two names as amountColumn gives. The list below and namedByDelete both use them, so
    // a renamed column has to be changed here and there alike.
    const QString amount = expense ? QStringLiteral("费用") : QStringLiteral("金额");
    // Each entry gives a header, a width and the record column shown. Header and column need not
    // agree: ^支出金额 shows 费用, and ^收款科目 shows 项目. 序号 has no record column.
    s.list = {{QStringLiteral("^序号"), 1000},
              {QStringLiteral("^编号"), 1800, QStringLiteral("编号")},
              {QStringLiteral("^发生日期"), 2000, QStringLiteral("日期")},
              {expense ? QStringLiteral("^支出金额") : QStringLiteral("^收款金额"), 2000, amount},
              {expense ? QStringLiteral("^事由") : QStringLiteral("^备注"), 4000,
               expense ? QStringLiteral("事由") : QStringLiteral("备注")},
              {QStringLiteral("^工地名称"), 1700, QStringLiteral("工地名称")},
              {expense ? QStringLiteral("^项目名称") : QStringLiteral("^收款科目"), expense ? 1500 : 1700,
               QStringLiteral("项目")},
              {expense ? QStringLiteral("^付款方式") : QStringLiteral("^收款方式"), expense ? 1200 : 1500,
               expense ? QStringLiteral("付款方式") : QStringLiteral("收款方式")},
              {QStringLiteral("^银行"), 2000, QStringLiteral("银行")},
              {QStringLiteral("^银行帐号"), 2000, QStringLiteral("银行帐号")},
              {QStringLiteral("^经办人"), 1500, QStringLiteral("经办人")}};
    s.printTemplate = expense ? QStringLiteral("qtzcd(zs)") : QStringLiteral("skd(zs)");
    s.printAsksPaper = false;
    s.printQuestion = expense ? QStringLiteral("是否打印其它支出单") : QStringLiteral("是否打印收款单");
    s.emptyListMessage = QStringLiteral(
        "列表中没有您要保存的记录,请先点击列表右上方的确认按钮后，再点击这里的保存按钮进行保存！");
    s.continueQuestion = expense ? QStringLiteral("是否继续添加?") : QStringLiteral("是否继续增加?");
    s.keepsSavedList = expense;
    s.printAlways = true;
    s.clearShown = true;
    // The search leaves its last record in the editor; 删除 names it by its day, amount and item.
    s.fillChoosesLast = true;
    s.namedByDelete = {QStringLiteral("日期"), amount, QStringLiteral("项目")};
    s.unsavedQuestion = QStringLiteral("您添加或修改的数据未保存，确认放弃保存吗?");
    if (!expense) {
        s.keptByAdd = {QStringLiteral("项目")};
        s.addAfterFind = true;
    }
    return s;
}

} // namespace

// The fields are added in the body because their callbacks capture this. They have to exist before
// the payment list, the number filter and the site helper look them up, and resetForm runs last,
// when all of that is in place.
MoneyRegisterForm::MoneyRegisterForm(Kind kind, QWidget* parent)
    : ListEntryForm(registerSetup(kind), parent), m_kind(kind) {
    using K = HeaderField::Kind;
    const bool expense = kind == Kind::Expense;
    const QString filled = QStringLiteral("填写项不能为空，请检查！");
    const QString noBank = QStringLiteral("银行或帐号不能为空!");
    // Reads the payment box when the check is made, not when the field is declared. With 支票 chosen
    // the bank and account are required, with 现金 they are not. An income record may leave the
    // method empty, and that counts as not cash, so the bank is still asked for.
    const auto notCash = [this] { return !paidInCash(); };
    // Declared in the order 确认 checks them, laid out in three rows of three and the remark.
    addEntryFields({
        registerNumberField(0, 0, filled),
        registerDateField(0, 4, filled),
        {.column = amountColumn(kind),
         .name = QStringLiteral("Txt(2)"),
         .label = expense ? QStringLiteral("支出金额：") : QStringLiteral("收款金额："),
         .row = 1,
         .col = 2,
         .required = filled,
         .clearedForNext = true,
         .clearedOnCancel = true},
        {.column = kMoneySite,
         .name = QStringLiteral("Cmb"),
         .kind = expense ? K::List : K::Combo,
         .label = QStringLiteral("工地名称："),
         .row = 2,
         .col = 2,
         .required = filled,
         .clearedOnCancel = !expense},
        {.column = kMoneyItem,
         .name = QStringLiteral("CmbXm"),
         .kind = K::Combo,
         .label = expense ? QStringLiteral("支出科目：") : QStringLiteral("收款类别："),
         .row = 0,
         .col = 2,
         .required = filled,
         .clearedOnCancel = !expense},
        {.column = methodColumn(kind),
         .name = expense ? QStringLiteral("CmbFkFs") : QStringLiteral("CmbSkFs"),
         .kind = K::Combo,
         .label = expense ? QStringLiteral("付款方式：") : QStringLiteral("收款方式："),
         .row = 1,
         .col = 0,
         .required = expense ? filled : QString(),
         .clearedForNext = true,
         .clearedOnCancel = true},
        {.column = kMoneyBank,
         .name = QStringLiteral("CmbBank"),
         .kind = K::Combo,
         .label = QStringLiteral("银行："),
         .row = 1,
         .col = 4,
         .required = noBank,
         .requiredIf = notCash,
         .button = QStringLiteral("CmdFind"),
         .choose =
             [this](QWidget*) { GeneralChooser::pickBankInto(field(kMoneyBank), field(kMoneyAccount)); },
         .clearedForNext = true,
         .clearedOnCancel = true},
        {.column = kMoneyAccount,
         .name = QStringLiteral("TxtBankNo"),
         .label = QStringLiteral("银行帐号："),
         .row = 2,
         .col = 0,
         .required = noBank,
         .requiredIf = notCash,
         .clearedForNext = true,
         .clearedOnCancel = true},
        {.column = kMoneyPerson,
         .name = QStringLiteral("CmbPerson"),
         .kind = K::Combo,
         .label = QStringLiteral("经办人："),
         .row = 2,
         .col = 4,
         .clearedForNext = true,
         .clearedOnCancel = true},
        {.column = noteColumn(kind),
         .name = QStringLiteral("Txt(3)"),
         .label = QStringLiteral("备注："),
         .row = 3,
         .col = 0,
         .span = 5,
         .clearedForNext = true,
         .clearedOnCancel = true},
    });
    auto* method = combo(methodColumn(kind));
    FieldAccess::refill(method,
                        {kMoneyCash, QStringLiteral("支票"), QStringLiteral("汇票"), QStringLiteral("网银")});
    // The box starts blank although 现金 heads the list, so a method is there because it was chosen.
    method->setEditText(QString());
    // activated comes from a choice made by the user and not from text set by code, so emptying
    // the box here does not run methodChosen.
    connect(method, &QComboBox::activated, this, &MoneyRegisterForm::methodChosen);
    InputFilters::NumKeyOnly(field(amountColumn(kind)), InputFilters::Sign::Allowed,
                             InputFilters::Message::Plain);
    InputFilters::focusColourAll(this);
    // the income site list is read again on entering the box, the site shown kept
    if (!expense)
        new SiteFields({.site = combo(kMoneySite)}, {.noSite = {}, .siteGetsFocus = false, .listSites = true},
                       this);
    resetForm();
}

// Runs the base order first and then relinks the named widgets over it. setTabOrder places the
// second widget right after the first, so linking each widget to the one before it yields the
// whole chain.
void MoneyRegisterForm::arrangeTabOrder() {
    ListEntryForm::arrangeTabOrder();
    // Enter walks the record as the clerk fills it, from the item to 确认, the rest after.
    const QStringList order = m_kind == Kind::Expense
                                  ? QStringList{"CmbXm",       "CmbFkFs",   "Txt(2)", "CmbBank", "TxtBankNo",
                                                "Cmb",         "CmbPerson", "Cmd(3)", "Cmd(4)",  "Cmd(2)",
                                                "Command1(0)", "Txt(1)",    "Txt(0)", "CmdFind", "Txt(3)"}
                                  : QStringList{"CmbXm",       "CmbSkFs", "Txt(2)", "CmbBank", "TxtBankNo",
                                                "Cmb",         "Txt(3)",  "Cmd(3)", "Txt(0)",  "Txt(1)",
                                                "Command1(0)", "Cmd(2)",  "Cmd(4)", "CmdFind", "CmbPerson"};
    QWidget* previous = nullptr;
    for (const QString& name : order) {
        QWidget* w = findChild<QWidget*>(name);
        // A name without a widget is passed over and previous stays as it was, so its neighbours
        // are joined: were CmbBank absent, Txt(2) would lead straight to TxtBankNo.
        if (!w) continue;
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
}

// Gives null if the column's widget is not a combo box. The callers use the result unchecked, so
// pass a column whose field is declared with a list of choices.
QComboBox* MoneyRegisterForm::combo(const QString& column) const {
    return qobject_cast<QComboBox*>(field(column));
}

// Spaces around the text are ignored, and an empty box is not cash. The required check on the bank
// fields and methodChosen both ask here, so what is demanded and what is enabled follow one rule.
bool MoneyRegisterForm::paidInCash() const {
    return fieldText(methodColumn(m_kind)).trimmed() == kMoneyCash;
}

void MoneyRegisterForm::methodChosen() {
    // a cash payment goes through no bank; what the bank fields hold is kept
    const bool bank = !paidInCash();
    field(kMoneyBank)->setEnabled(bank);
    field(kMoneyAccount)->setEnabled(bank);
    // The picker writes into both bank fields, so it is switched together with them.
    if (QToolButton* find = fields().button(QStringLiteral("CmdFind"))) find->setEnabled(bank);
}

// Loads the choices that come from the stores. The income site box is left out because the
// SiteFields helper made in the constructor reads its list.
void MoneyRegisterForm::openingSteps() {
    const bool expense = m_kind == Kind::Expense;
    FillCombo(combo(kMoneyItem), MoneyRecords::items(m_kind));
    FillCombo(combo(kMoneyPerson), ListStore::staffByName());
    if (expense) FillCombo(combo(kMoneySite), ListStore::sitesByNumber());
    // The payment list was filled in the constructor, so here just its text is emptied.
    combo(methodColumn(m_kind))->setEditText(QString());
}

// The remark has no required message, so an empty one gets past the check and is turned into 无
// here. The test does not trim, unlike the one in paidInCash.
void MoneyRegisterForm::completeEntry() {
    if (fieldText(noteColumn(m_kind)).isEmpty()) setFieldText(noteColumn(m_kind), QStringLiteral("无"));
}

// The cursor goes to the amount, although the tab order begins at the item box.
void MoneyRegisterForm::startingEntry() {
    field(amountColumn(m_kind))->setFocus();
}

// The kind picks which register is searched, and the rows found come back through the callback
// into showFound. listFilled is called once search returns, with no test of whether rows arrived.
void MoneyRegisterForm::search() {
    RegisterSearch::search(m_kind == Kind::Expense ? RegisterSearchKind::Expenses
                                                   : RegisterSearchKind::Income,
                           this, [this](const std::vector<QStringList>& rows) { showFound(rows); });
    listFilled();
}
