/*
 * Runs the fixed asset window: a register of purchases, a depreciation tab, a statistics tab and a
 * list on the left that picks the asset for the last two. Purchases are read from AssetStore once
 * per refresh and fill both lists; a chosen row goes into the entry fields, and saving gathers the
 * fields into a record for the store before everything is read again. The register's behaviour is
 * handed to MasterRegisterList as callbacks, so most of the logic runs from there. Several places
 * address list cells by column number, which ties them to the column order set at the top.
 */
#include "assets/AssetForm.h"

#include "assets/AssetParts.h"

#include "assets/AssetStatsTab.h"
#include "assets/AssetUseTab.h"
#include "common/ComboBoxes.h"
#include "common/FlexGrid.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/assets/AssetStore.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/documents/SiteLists.h"
#include "dialogs/GeneralChooser.h"
#include "documents/ContractFormParts.h"
#include "documents/DayBookFrame.h"
#include "documents/FormParts.h"
#include "documents/MasterDataUi.h"
#include "documents/MasterRegister.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ContractParts;
using namespace MasterRegister;
namespace S = AssetStore;

namespace {

namespace A = Col::Asset;
using Purchases = RecordColumns<S::Purchase>;

// A purchase's column as the lists show it, `width` twips wide.
Purchases::Column purchaseColumn(const QString& column, int width) {
    using P = S::Purchase;
    // Built once; the two lists below take their columns from it and differ only in order and
    // width.
    static const Purchases all = Purchases{
        {.column = A::no, .caption = QStringLiteral("^编号"), .member = member(&P::no)},
        {.column = A::date, .caption = QStringLiteral("^购置日期"), .member = member(&P::date)},
        {.column = A::invoice, .caption = QStringLiteral("^票据号码"), .member = member(&P::invoice)},
        {.column = A::name, .caption = QStringLiteral("^资产名称"), .member = member(&P::name)},
        {.column = A::grade, .caption = QStringLiteral("^规格型号"), .member = member(&P::grade)},
        {.column = A::supplier, .caption = QStringLiteral("^供应商名称"), .member = member(&P::supplier)},
        {.column = A::unit, .caption = QStringLiteral("^单位"), .member = member(&P::unit)},
        {.column = A::quantity, .caption = QStringLiteral("^数量"), .member = member(&P::quantity)},
        {.column = A::price, .caption = QStringLiteral("^单价"), .member = member(&P::price)},
        {.column = A::amount, .caption = QStringLiteral("^金额"), .member = member(&P::amount)},
        {.column = A::paid, .caption = QStringLiteral("^付款标志"), .member = member(&P::paid)},
        {.column = A::method, .caption = QStringLiteral("^付款方式"), .member = member(&P::method)},
        {.column = A::depreciated, .caption = QStringLiteral("^已提折旧"), .member = member(&P::depreciated)},
        {.column = A::remark, .caption = QStringLiteral("^备注"), .member = member(&P::remark)},
        {.column = A::state, .caption = QStringLiteral("^状态"), .member = member(&P::state)},
        {.column = A::bank, .caption = QStringLiteral("^银行"), .member = member(&P::bank)},
        {.column = A::account, .caption = QStringLiteral("^银行帐号"), .member = member(&P::account)},
        {.column = A::site,
         .caption = QStringLiteral("^工地名称"),
         .member = member(&P::site)}}.declaredBy(fieldsOf(S::fields()));
    // The loop works on a copy of each column, so setting the width leaves the shared table as it
    // is and the same column can have another width in the other list. A name that is not in the
    // table gives an empty column.
    for (Purchases::Column c : all.columns())
        if (c.column == column) {
            c.width = width;
            return c;
        }
    return {};
}

// Columns of the register's list. The order is relied on elsewhere: purchaseChosen() reads the
// date from column 1, 状态 is read from column 14, and the last number given to registerField() is a
// position here. Moving a column means changing those as well.
const Purchases& purchaseList() {
    static const Purchases c{purchaseColumn(A::no, 1200),          purchaseColumn(A::date, 1500),
                             purchaseColumn(A::invoice, 1600),     purchaseColumn(A::name, 1500),
                             purchaseColumn(A::grade, 1500),       purchaseColumn(A::supplier, 2000),
                             purchaseColumn(A::unit, 2000),        purchaseColumn(A::quantity, 800),
                             purchaseColumn(A::price, 2000),       purchaseColumn(A::amount, 1000),
                             purchaseColumn(A::paid, 2000),        purchaseColumn(A::method, 1000),
                             purchaseColumn(A::depreciated, 1000), purchaseColumn(A::remark, 2000),
                             purchaseColumn(A::state, 1000),       purchaseColumn(A::bank, 2000),
                             purchaseColumn(A::account, 2000),     purchaseColumn(A::site, 2000)};
    return c;
}
// The left list shows the purchases with their names first.
const Purchases& leftList() {
    // The order differs from purchaseList() only in columns 1 to 4. leftListClicked() takes
    // number, name and grade from columns 0, 1 and 2, while 状态 has to stay at 14 because
    // markInUse() serves both lists.
    static const Purchases c{purchaseColumn(A::no, 1200),          purchaseColumn(A::name, 2000),
                             purchaseColumn(A::grade, 2000),       purchaseColumn(A::date, 2000),
                             purchaseColumn(A::invoice, 2000),     purchaseColumn(A::supplier, 2000),
                             purchaseColumn(A::unit, 2000),        purchaseColumn(A::quantity, 800),
                             purchaseColumn(A::price, 2000),       purchaseColumn(A::amount, 1000),
                             purchaseColumn(A::paid, 2000),        purchaseColumn(A::method, 1000),
                             purchaseColumn(A::depreciated, 1000), purchaseColumn(A::remark, 2000),
                             purchaseColumn(A::state, 1000),       purchaseColumn(A::bank, 2000),
                             purchaseColumn(A::account, 2000),     purchaseColumn(A::site, 2000)};
    return c;
}
const QStringList kAssetNames = {"塔吊",   "搅拌机", "水泵",   "振动泵", "卷扬机", "井子架",
                                 "沙浆机", "压土机", "挖掘机", "小方车", "粉墙机", "对讲机",
                                 "电焊机", "电钻",   "切割机", "大夯机", "水平仪", "经纬仪",
                                 "电脑",   "打印机", "复印机", "空调",   "铁床"};

// The names under which the purchase's fields are registered and later looked up. One name kept in
// one place means that the field and the code reading it cannot drift apart.
const QString kBuyNo = QStringLiteral("编号"), kBuyDate = QStringLiteral("日期"),
              kBuyQty = QStringLiteral("数量"), kBuyPrice = QStringLiteral("单价"),
              kBuyAmount = QStringLiteral("金额"), kBuyMethod = QStringLiteral("付款方式");

// Rows of 状态 1 red: the asset is in use and cannot be deleted.
void markInUse(FlexGrid* g) {
    // Row 0 is the heading. Only rows in use are coloured and no colour is taken back, so this is
    // called right after a list has been filled.
    for (int r = 1; r < g->rows(); ++r)
        if (g->textMatrix(r, 14).trimmed() == QLatin1String("1")) {
            g->setRowBackColor(r, QColor(255, 0, 0));
            // White on the red, so that the row reads as well as the others.
            g->setRowForeColor(r, QColor(255, 255, 255));
        }
}

} // namespace

AssetForm::AssetForm(QWidget* parent) : EntryDialog(parent) {
    setObjectName(QStringLiteral("固定资产管理"));
    setWindowTitle(QStringLiteral("固定资产管理"));
    // Comes first because it makes m_purchases, which the shared mode, the tab order and
    // initForm() below all use.
    QWidget* purchases = buildPurchases();
    m_uses = new AssetUseTab(this);
    m_stats = new AssetStatsTab(this);
    const auto frame = DayBookFrame::build(
        this, QStringLiteral("固定资产管理"),
        {QStringLiteral("固定资产登记"), QStringLiteral("固定资产折旧"), QStringLiteral("固定资产统计")},
        {purchases, m_uses, m_stats},
        {QStringLiteral("固定资产登记管理"), QStringLiteral("固定资产折旧管理"),
         QStringLiteral("固定资产统计")},
        {QStringLiteral("查询"), QStringLiteral("退出")});
    // Kept so that leftListClicked() can tell which tab is in front.
    m_tabs = frame.tabs;
    frame.panel->addWidget(new QLabel(QStringLiteral("固定资产列表："), this));
    m_left = grid(this, QStringLiteral("MSF"), leftList().listColumns(), false);
    frame.panel->addWidget(m_left, 1);
    connect(m_left, &FlexGrid::cellClicked, this, [this](int r, int) { leftListClicked(r); });

    // One EditMode for both tabs.
    m_uses->list()->shareModeWith(m_purchases);
    // A change on the depreciation tab reads everything again, so that the red rows in both lists
    // follow what is now stored.
    connect(m_uses, &AssetUseTab::changed, this, &AssetForm::initForm);
    InputFilters::focusColourAll(this);
    // Tab runs through the purchase's fields as they are laid out, then its list; set once the
    // form is whole, as the list was made before the fields.
    InputFilters::tabInReadingOrder(m_purchases->setup().panel->layout(), {m_purchases->grid()});
    initForm();
}

int AssetForm::editMode() const {
    return int(m_purchases->mode());
}

// Puts the whole window back to its resting state. The mode goes to None before anything is
// reloaded; the statistics are only cleared, and fill again when an asset is clicked on the left.
void AssetForm::initForm() {
    m_purchases->setMode(MasterRegisterList::None);
    reloadPurchases();
    m_uses->reload();
    m_stats->clear();
}

// Builds the register page from top to bottom: toolbar, heading with the field grid, then the
// list. The fields are first described as HeaderField values, then collected in a Setup together
// with the callbacks, and become a working register once MasterRegisterList is constructed from
// it. Code that looks up a field has to come after that point.
QWidget* AssetForm::buildPurchases() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    // The address of m_purchases is passed, not its value, as the register is made only further
    // down in this method.
    m_bar =
        AssetParts::registerBar(page, QStringLiteral("TobarZC"), &m_purchases, [this] { reloadPurchases(); });
    QGridLayout* g = AssetParts::head(page, v, m_bar, QStringLiteral("固定资产(机械设备)登记"));
    v->addWidget(
        new QLabel(QStringLiteral("固定资产列表：(列表中红色表示该固定资产已经使用不能进行删除操作)"), page));
    auto* list = grid(page, QStringLiteral("MSFZC"), purchaseList().format(), purchaseList().widths(), false);
    v->addWidget(list, 1);

    using K = HeaderField::Kind;
    const QString empty = QStringLiteral("填写项目不能为空！");
    // The three numbers are the row and column in the field grid and the column of purchaseList()
    // that belongs to the field. The invoice's 0, 4, 2, for example, is row 0, column 4, and 票据号码
    // at list column 2.
    HeaderField no =
        registerField(kBuyNo, QStringLiteral("TxtZC(0)"), QStringLiteral("固定资产编号："), 0, 0, 0, K::Text);
    // Locked because the number is not typed: the `adding` callback below takes it from the store.
    no.locked = true;
    no.required = QStringLiteral("资产编号不能为空！");
    HeaderField invoice = registerField(QStringLiteral("票据号码"), QStringLiteral("TxtZC(1)"),
                                        QStringLiteral("发票号码："), 0, 4, 2, K::Text);
    HeaderField supplier = registerField(QStringLiteral("供应商名称"), QStringLiteral("CmbZC(0)"),
                                         QStringLiteral("供应商："), 1, 0, 5, K::Combo);
    // The suppliers come from a function that asks the store, whereas the asset names and units
    // are fixed lists.
    supplier.fill = [] { return S::assetSuppliers(); };
    HeaderField name = registerField(QStringLiteral("资产名称"), QStringLiteral("CmbZC(1)"),
                                     QStringLiteral("资产名称："), 1, 2, 3, K::Combo);
    name.items = kAssetNames;
    HeaderField grade = registerField(QStringLiteral("规格"), QStringLiteral("TxtZC(2)"),
                                      QStringLiteral("规格："), 1, 4, 4, K::Text);
    HeaderField unit = registerField(QStringLiteral("单位"), QStringLiteral("CmbZC(2)"),
                                     QStringLiteral("单位："), 2, 0, 6, K::Combo);
    unit.items = {QStringLiteral("台"), QStringLiteral("辆"), QStringLiteral("根"),
                  QStringLiteral("把"), QStringLiteral("张"), QStringLiteral("组")};
    HeaderField qty =
        registerField(kBuyQty, QStringLiteral("TxtZC(3)"), QStringLiteral("数量："), 2, 2, 7, K::Text);
    HeaderField price =
        registerField(kBuyPrice, QStringLiteral("TxtZC(4)"), QStringLiteral("单价："), 2, 4, 8, K::Text);
    HeaderField amount =
        registerField(kBuyAmount, QStringLiteral("TxtZC(5)"), QStringLiteral("金额："), 3, 0, 9, K::Text);
    amount = declaredBy(amount, AssetStore::fields());
    // Changed through pointers, as a list of the fields themselves would hold copies. These
    // settings must be made before s.fields is filled below, since that copies each field and
    // later changes to the locals would be lost.
    for (HeaderField* f : {&qty, &price, &amount}) {
        f->numeric = true;
        f->numericSays = InputFilters::Message::Exclaim;
    }
    // Invoice, bank, account, site and remark may stay empty. The payment method is not listed
    // here either, because it is needed only for a paid purchase; checkPurchase() sees to that.
    for (HeaderField* f : {&grade, &qty, &price, &amount, &supplier, &name, &unit})
        f->required = empty;
    HeaderField paid = registerField(QStringLiteral("付款标志"), QStringLiteral("CmbZC(3)"),
                                     QStringLiteral("付款标志："), 3, 2, 10, K::Combo);
    // The same constant that checkPurchase() compares with, so the choice and the check agree.
    paid.items = {S::kPaid, S::kUnpaid};
    HeaderField method = registerField(kBuyMethod, QStringLiteral("CmbZC(4)"), QStringLiteral("付款方式："),
                                       3, 4, 11, K::Combo);
    method.items = {QStringLiteral("现金"), QStringLiteral("支票"), QStringLiteral("汇票"),
                    QStringLiteral("网银")};
    HeaderField bank = registerField(QStringLiteral("银行"), QStringLiteral("TxtBank"),
                                     QStringLiteral("银行："), 4, 0, 15, K::Text);
    HeaderField account = registerField(QStringLiteral("银行帐号"), QStringLiteral("TxtBankNo"),
                                        QStringLiteral("银行帐号："), 4, 3, 16, K::Text);
    account.span = 2; // an account number of 19 digits shows whole
    HeaderField site = registerField(QStringLiteral("工地名称"), QStringLiteral("CmbZC(5)"),
                                     QStringLiteral("工地名称"), 5, 0, 17, K::Combo);
    site.fill = [] { return SiteLists::sites(); };
    HeaderField remark = registerField(QStringLiteral("备注"), QStringLiteral("TxtZC(6)"),
                                       QStringLiteral("备注："), 6, 0, 13, K::Text);
    // Takes the rest of the row, the grid being six columns wide.
    remark.span = 5;
    // Each text box takes no more than its column holds.
    for (HeaderField* f : {&invoice, &grade, &remark, &bank, &account})
        f->table = S::kAssets;

    // The callbacks below capture `this` and reach the register through m_purchases when they run,
    // so they can be written before it exists.
    MasterRegisterList::Setup s;
    s.panel = g->parentWidget();
    // In the order 保存 checks them; Tab runs through them as they are laid out.
    s.fields = {no,
                grade,
                qty,
                price,
                amount,
                supplier,
                name,
                unit,
                {.column = kBuyDate,
                 .name = QStringLiteral("DTPZC"),
                 .label = QStringLiteral("购置日期："),
                 .col = 2,
                 .make = [](QWidget* panel) -> QWidget* { return new ContractDateBox(panel); }},
                invoice,
                paid,
                method,
                bank,
                account,
                site,
                remark};
    s.columns(purchaseList().listColumns());
    s.trimCells = true;
    // Number and date are already filled in for a new purchase, so typing begins at the invoice
    // number.
    s.focusOnAddColumn = QStringLiteral("票据号码");
    // Prepares a new purchase with today's date and the next free number. If no number can be had,
    // the reason is shown and the box is left empty; being required and locked, it then keeps the
    // purchase from being saved.
    s.adding = [this] {
        m_purchases->setText(kBuyDate, DateUtil::shortDate(Clock::today()));
        QString why;
        const auto no = S::nextAssetNo(&why);
        if (!no) Prompt::message(why);
        m_purchases->setText(kBuyNo, no.value_or(QString()));
    };
    s.chosen = [this](int row) { purchaseChosen(row); };
    s.trimRequired = true;
    s.check = [this] { return checkPurchase(); };
    // One function saves both new and changed purchases; the flag is true only in Add mode.
    s.store = [this](MasterRegisterList::Mode m) {
        return S::savePurchase(S::purchaseOf(m_purchases->record()), m == MasterRegisterList::Add);
    };
    s.remove = [this] { return S::removePurchase(m_purchases->text(kBuyNo)); };
    // Renews the register and the left list but leaves the other two tabs as they are, unlike
    // initForm().
    s.refresh = [this] {
        m_purchases->setMode(MasterRegisterList::None);
        reloadPurchases();
    };
    // Offers the printed slip after a save. Even after a yes, no report opens when savedPrint()
    // holds nothing.
    s.finished = [this] {
        if (Prompt::question(QStringLiteral("是否打印固定资产登记单?")))
            if (const auto& print = m_purchases->savedPrint())
                OpenReport(QStringLiteral("gdzcdj(zs)"), *print, {}, ReportOptions().parent(this));
    };
    // Has to come before the next step, which moves `s` away and leaves it unusable.
    AssetParts::bindButtons(s, m_bar, false);
    m_purchases = new MasterRegisterList(list, std::move(s), this);
    m_purchases->chooseOnClick();
    m_purchases->chooseOnMove();
    m_purchases->placeFields(g);
    m_find = FormParts::pickButton(QStringLiteral("CmdFind"), page);
    // Column 2 of row 4 lies between the bank, which starts at 0, and the account number, which
    // starts at 3.
    g->addWidget(m_find, 4, 2);
    g->addWidget(new QLabel(QStringLiteral("如果不是新购置的工地可以不用填写"), page), 5, 2, 1, 2);
    // The signal comes for every change of the text, whether chosen by the user or set by the
    // program.
    connect(m_purchases->combo(kBuyMethod), &QComboBox::currentTextChanged, this, &AssetForm::paymentChosen);
    connect(m_find, &QToolButton::clicked, this, [this] {
        GeneralChooser::pickBankInto(m_purchases->line(QStringLiteral("银行")),
                                     m_purchases->line(QStringLiteral("银行帐号")));
    });
    // The amount is proposed as 数量 × 单价 when the box is entered.
    InputFilters::onEnter(m_purchases->field(kBuyAmount), [this] {
        // Quantity 3 and price 1200.5, for example, propose 3601.5. While either box is blank
        // nothing is proposed and the amount stays as it is.
        const QString q = m_purchases->text(kBuyQty), p = m_purchases->text(kBuyPrice);
        if (!q.trimmed().isEmpty() && !p.trimmed().isEmpty())
            InputFilters::propose(m_purchases->line(kBuyAmount),
                                  Num::productText(q, p, Num::Decimal::kMoney));
    });
    return page;
}

// Empties the entry fields, fills both lists and puts the buttons back to the state without a
// chosen purchase. The edit mode is not touched here: initForm() and the refresh callback set it
// to None before they call this.
void AssetForm::reloadPurchases() {
    m_purchases->clearEntry();
    fillAssetLists();
    FormParts::switchButtons(m_bar->actions(), {u"添加", u"查询", u"刷新"}, {u"修改", u"删除", u"保存"});
}

void AssetForm::fillAssetLists() {
    // One reading serves both lists, so they cannot show different states of the table. The
    // marking follows each filling because it looks at the rows just loaded.
    const QList<S::Purchase> records = S::purchases();
    m_purchases->load(purchaseList().rows(records));
    markInUse(m_purchases->grid());
    fill(m_left, leftList().listColumns(), leftList().rows(records));
    markInUse(m_left);
}

// Completes what the register does when a row is chosen: the date, the delete button and the bank
// fields need more than a plain copy of a cell.
void AssetForm::purchaseChosen(int row) {
    FlexGrid* g = m_purchases->grid();
    // The date field is registered without a list column, so it is filled by hand. The cell holds
    // the date as yyyy-MM-dd, such as 2024-03-05, and shortDate() turns it into the form the
    // `adding` callback uses too.
    m_purchases->setText(kBuyDate, DateUtil::shortDate(QDate::fromString(g->textMatrix(row, 1).trimmed(),
                                                                         QStringLiteral("yyyy-MM-dd"))));
    // An asset in use cannot be deleted.
    FormParts::button(m_bar, u"删除")->setEnabled(g->textMatrix(row, 14).trimmed() != QLatin1String("1"));
    // Called directly because the combo box signals only a changed text: going from one cash
    // purchase to another would give no signal.
    paymentChosen();
}

// Cash needs no bank, so the bank, the account number and the button that picks them are disabled.
// Any other method, and an empty one too, leaves them open. Only the enabled state changes; text
// already in the boxes stays.
void AssetForm::paymentChosen() {
    const bool cash = m_purchases->text(kBuyMethod).trimmed() == QStringLiteral("现金");
    // The cast gives all three entries the type QWidget*, which the braced list needs.
    for (QWidget* w : {m_purchases->field(QStringLiteral("银行")),
                       m_purchases->field(QStringLiteral("银行帐号")), static_cast<QWidget*>(m_find)})
        w->setEnabled(!cash);
}

// The rule that ties two fields together: a purchase marked kPaid must name its payment method,
// while an unpaid one passes with the method blank. Spaces alone count as blank. On refusal the
// cursor goes to the method, so that it can be filled in at once.
bool AssetForm::checkPurchase() {
    if (m_purchases->text(QStringLiteral("付款标志")).trimmed() != S::kPaid ||
        !m_purchases->text(kBuyMethod).trimmed().isEmpty())
        return true;
    Prompt::message(QStringLiteral("付款方式不能为空！"));
    m_purchases->field(kBuyMethod)->setFocus();
    return false;
}

void AssetForm::leftListClicked(int row) {
    // The heading row and rows past the end name no asset.
    if (row < 1 || row >= m_left->rows()) return;
    const QString no = m_left->textMatrix(row, 0).trimmed();
    // Compares the pages themselves, not their positions, so the tabs can be reordered freely.
    // With the register in front a click here does nothing.
    if (m_tabs->currentWidget() == m_uses) m_uses->assetChosen(no);
    // The statistics also receive the name and grade, columns 1 and 2 of leftList(); the
    // depreciation tab is given the number alone.
    if (m_tabs->currentWidget() == m_stats)
        m_stats->assetChosen(no, m_left->textMatrix(row, 1).trimmed(), m_left->textMatrix(row, 2).trimmed());
}
