/*
 * Registers the use of assets on sites, with the depreciation charged for each use. The
 * constructor describes the inputs and the steps of a record in a Setup, then hands it to a
 * MasterRegisterList, which calls back here when a record is added, chosen, checked, saved or
 * removed. Choosing an asset fills its description and proposes the free quantity, while a leave
 * date lets the depreciation be proposed. Saving and deleting go through AssetStore, and changed()
 * is emitted afterwards. The callbacks use m_list, so none of them may run before the constructor
 * has set it.
 */
#include "assets/AssetUseTab.h"

#include "assets/AssetParts.h"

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
#include "documents/ContractFormParts.h"
#include "documents/FormParts.h"
#include "documents/MasterDataUi.h"
#include "documents/MasterRegister.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

using namespace ContractParts;
using namespace MasterRegister;
namespace S = AssetStore;

namespace {

namespace U = Col::AssetUse;

// The order matters beyond the display: counted from 0, the arrival date is column 8 and the leave
// date column 9, which the chosen callback reads by number. The indexes given to registerField
// follow the same order, for example 3 for the name and 10 for the depreciation. Moving a column
// means changing those too.
const RecordColumns<S::Use>& useList() {
    static const RecordColumns<S::Use> c = RecordColumns<S::Use>{
        {.column = U::no, .caption = QStringLiteral("^编号"), .width = 1500, .member = member(&S::Use::no)},
        {.column = U::site,
         .caption = QStringLiteral("^工地名称"),
         .width = 2000,
         .member = member(&S::Use::site)},
        {.column = U::asset,
         .caption = QStringLiteral("^固定资产编号"),
         .width = 1000,
         .member = member(&S::Use::asset)},
        {.column = U::name,
         .caption = QStringLiteral("^资产名称"),
         .width = 1600,
         .member = member(&S::Use::name)},
        {.column = U::grade,
         .caption = QStringLiteral("^规格型号"),
         .width = 1800,
         .member = member(&S::Use::grade)},
        {.column = U::unit,
         .caption = QStringLiteral("^单位"),
         .width = 800,
         .member = member(&S::Use::unit)},
        {.column = U::quantity,
         .caption = QStringLiteral("^数量"),
         .width = 1000,
         .member = member(&S::Use::quantity)},
        {.column = U::daily,
         .caption = QStringLiteral("^日折旧额"),
         .width = 1200,
         .member = member(&S::Use::daily)},
        {.column = U::arrived,
         .caption = QStringLiteral("^进场日期"),
         .width = 2000,
         .member = member(&S::Use::arrived)},
        {.column = U::left,
         .caption = QStringLiteral("^出场日期"),
         .width = 2000,
         .member = member(&S::Use::left)},
        {.column = U::depreciation,
         .caption = QStringLiteral("^折旧额"),
         .width = 2000,
         .member = member(&S::Use::depreciation)},
        {.column = U::remark,
         .caption = QStringLiteral("^备注"),
         .width = 2000,
         .member = member(&S::Use::remark)}}.declaredBy(fieldsOf(S::fields()));
    return c;
}
const QString kEmpty = QStringLiteral(" 所填项目不能为空！");

// Turns text into a date, ignoring blanks around it. Text that cannot be parsed, an empty one
// included, gives an invalid QDate, so callers test isValid().
QDate dayOf(const QString& t) {
    return DateUtil::parseDate(t.trimmed()).value_or(QDate());
}

} // namespace

AssetUseTab::AssetUseTab(QWidget* parent) : QWidget(parent) {
    auto* v = new QVBoxLayout(this);
    // m_list is still null here. The bar keeps the address of the member and reads it on a click,
    // after the end of this constructor.
    m_bar = AssetParts::registerBar(this, QStringLiteral("TobarZJ"), &m_list, [this] { reload(); });
    QGridLayout* g = AssetParts::head(this, v, m_bar, QStringLiteral("固定资产(机械设备)折旧登记"));
    v->addWidget(new QLabel(QStringLiteral("固定资产折旧列表："), this));
    auto* list = grid(this, QStringLiteral("MSFZJ"), useList().format(), useList().widths(), false);
    v->addWidget(list, 1);

    using K = HeaderField::Kind;
    const auto dateBox = [](QWidget* panel) -> QWidget* { return new ContractDateBox(panel); };
    HeaderField no =
        registerField(U::no, QStringLiteral("TxtZJ(0)"), QStringLiteral("编号："), 0, 0, 0, K::Text);
    // The number is not typed: the adding callback sets it for a new record and the chosen row
    // supplies it for an existing one.
    no.locked = true;
    HeaderField site =
        registerField(U::site, QStringLiteral("CmbZJ(0)"), QStringLiteral("工地名称："), 0, 2, 1, K::Combo);
    site.fill = [] { return SiteLists::sites(); };
    HeaderField asset =
        registerField(U::asset, QStringLiteral("CmbZJ(1)"), QStringLiteral("资产编号："), 0, 4, 2, K::Combo);
    asset.fill = [] { return S::assetNumbers(); };
    HeaderField grade = registerField(QStringLiteral("规格"), QStringLiteral("TxtZJ(1)"),
                                      QStringLiteral("规格："), 1, 2, 4, K::Text);
    HeaderField unit = registerField(QStringLiteral("单位"), QStringLiteral("TxtZJ(2)"),
                                     QStringLiteral("单位："), 1, 4, 5, K::Text);
    HeaderField qty =
        registerField(U::quantity, QStringLiteral("TxtZJ(3)"), QStringLiteral("数量："), 2, 0, 6, K::Text);
    HeaderField daily =
        registerField(U::daily, QStringLiteral("TxtZJ(4)"), QStringLiteral("日折旧额："), 2, 2, 7, K::Text);
    HeaderField depreciation = registerField(U::depreciation, QStringLiteral("TxtZJ(5)"),
                                             QStringLiteral("折旧额："), 3, 3, 10, K::Text);
    HeaderField remark = registerField(QStringLiteral("备注"), QStringLiteral("TxtZJ(6)"),
                                       QStringLiteral("备注："), 4, 0, 11, K::Text);
    remark.span = 5;
    // These are keyed by plain text instead of a column constant, so the table they belong to is
    // named explicitly.
    for (HeaderField* f : {&grade, &unit, &remark})
        f->table = S::kUses;
    // The three figures that go into the sums accept numbers only.
    for (HeaderField* f : {&qty, &daily, &depreciation}) {
        f->numeric = true;
        f->numericSays = InputFilters::Message::Exclaim;
    }
    HeaderField name = registerField(QStringLiteral("资产名称"), QStringLiteral("CmbZJ(2)"),
                                     QStringLiteral("资产名称："), 1, 0, 3, K::Combo);
    // Pointers to the local fields, so the loop marks the originals. This has to happen before
    // s.fields is filled, because that list takes copies and would miss later changes.
    const QList<HeaderField*> required = {&grade, &unit, &qty, &daily, &site, &asset, &name};
    for (HeaderField* f : required)
        f->required = kEmpty;

    MasterRegisterList::Setup s;
    // In the order 保存 checks them; Tab runs through them as they are laid out.
    s.fields = {
        grade,
        unit,
        qty,
        daily,
        site,
        asset,
        name,
        no,
        {.column = U::arrived,
         .name = QStringLiteral("DTP(1)"),
         .label = QStringLiteral("进场日期："),
         .row = 2,
         .col = 4,
         .make = dateBox},
        registerField(U::left, QStringLiteral("dtptxt"), QStringLiteral("出场日期："), 3, 0, 9, K::Text),
        // The leave date's picker, beside its box.
        {.name = QStringLiteral("DTP(2)"), .row = 3, .col = 1, .make = dateBox},
        depreciation,
        remark};
    // The widget that AssetParts::head() made for the inputs; the grid is its layout.
    s.panel = g->parentWidget();
    s.columns(useList().listColumns());
    s.trimCells = true;
    s.focusOnAddColumn = U::site;
    // Prepares a new record: arrival today, no leave date in the picker, and the next free number.
    // If no number can be had, the reason is shown and the number box is left empty.
    s.adding = [this] {
        m_list->setText(U::arrived, DateUtil::shortDate(Clock::today()));
        MasterRegister::setText(picker(), QString());
        QString why;
        const auto no = S::nextUseNo(&why);
        if (!no) Prompt::message(why);
        m_list->setText(U::no, no.value_or(QString()));
    };
    // The arrival picker has no list column of its own among the fields, so its date is copied
    // from the row here, and the leave date's picker is set alongside its box.
    s.chosen = [this, list](int row) {
        m_list->setText(U::arrived, DateUtil::shortDate(dayOf(list->textMatrix(row, 8))));
        if (const QDate d = dayOf(list->textMatrix(row, 9)); d.isValid())
            MasterRegister::setText(picker(), DateUtil::shortDate(d));
    };
    s.trimRequired = true;
    // Returning false stops the save, so a leave date that cannot be read does not reach the
    // store.
    s.check = [this] { return checkLeaveDate(); };
    // The record is read from the inputs at the moment of saving. The second argument tells the
    // store whether it is new or replaces an existing one.
    s.store = [this](MasterRegisterList::Mode m) {
        return S::saveUse(S::useOf(m_list->record()), m == MasterRegisterList::Add);
    };
    s.remove = [this] { return S::removeUse(m_list->text(U::no)); };
    s.askContinue = false;
    // Printing is offered after a save and needs both a yes and a print the list has kept.
    // changed() is emitted whichever way that goes.
    s.finished = [this] {
        if (Prompt::question(QStringLiteral("是否打印折旧单据?")))
            if (const auto& print = m_list->savedPrint())
                OpenReport(QStringLiteral("Zjdj(zs)"), *print, {}, ReportOptions().parent(this));
        emit changed();
    };
    s.removed = [this] { emit changed(); };
    // With true, choosing a row also turns 删除 on. It must come before the Setup is moved into the
    // list, as s is spent after that.
    AssetParts::bindButtons(s, m_bar, true);
    // From here on the toolbar actions and the callbacks have a list to work on.
    m_list = new MasterRegisterList(list, std::move(s), this);
    m_list->chooseOnClick();
    m_list->chooseOnMove();
    // Places the inputs in the grid; the tab order set next is read from that layout.
    m_list->placeFields(g);
    InputFilters::tabInReadingOrder(g, {list});

    // Runs on the clerk's choice only, so the setText calls in assetChosen() do not start it
    // again.
    connect(m_list->combo(U::asset), &QComboBox::activated, this,
            [this] { assetChosen(m_list->text(U::asset)); });
    // A leave date picked goes into the box, and the depreciation follows.
    connect(picker()->calendarWidget(), &QCalendarWidget::clicked, this, [this](const QDate& d) {
        // The box is written first, because computeDepreciation() reads the leave date from there
        // and not from the picker.
        m_list->setText(U::left, DateUtil::shortDate(d));
        computeDepreciation();
    });
    // Worked out as the box is entered, a proposal the clerk may type over.
    InputFilters::onEnter(m_list->field(U::depreciation), [this] { computeDepreciation(); });
}

// Found by its widget name, since this picker has no column and cannot be asked for by one. Needs
// m_list to be set.
ContractDateBox* AssetUseTab::picker() const {
    return qobject_cast<ContractDateBox*>(m_list->fields().widget(QStringLiteral("DTP(2)")));
}

void AssetUseTab::clearInputs() {
    m_list->fields().clear();
}

// Empties the inputs, reads all uses afresh and switches 保存 off until a record is started or
// chosen. When 刷新 is the caller, the toolbar turns 保存 on again afterwards.
void AssetUseTab::reload() {
    clearInputs();
    m_list->load(useList().rows(S::uses()));
    FormParts::switchButtons(m_bar->actions(), {u"添加", u"查询", u"刷新"}, {u"修改", u"删除", u"保存"});
}

// Fills the inputs from an asset number. Each check comes before the first write, so an empty or
// unknown number, or an asset with nothing free, leaves the name, grade, unit and quantity as they
// were.
void AssetUseTab::assetChosen(const QString& given) {
    const QString no = given.trimmed();
    if (no.isEmpty()) {
        Prompt::message(QStringLiteral("请选择资产编号！"));
        m_list->field(U::asset)->setFocus();
        return;
    }
    const auto a = S::asset(no);
    if (!a) return;
    // What is free becomes a whole number to propose. With 3 free the quantity box is offered 3;
    // with 0 the clerk is told that all are in use.
    const int free = S::proposedQuantity(S::freeQuantity(no));
    if (free <= 0) {
        Prompt::message(S::kAllInUse);
        return;
    }
    // The number is written back as the store holds it.
    m_list->setText(U::asset, a->no);
    m_list->setText(U::name, a->name);
    m_list->setText(U::grade, a->grade);
    m_list->setText(U::unit, a->unit);
    InputFilters::propose(m_list->line(U::quantity), QString::number(free));
}

// Works out the charge from the quantity, the daily rate and the two dates. It is run when a leave
// date is picked and when the depreciation box is entered, so a quantity changed later counts once
// that box is entered again.
void AssetUseTab::computeDepreciation() {
    const QString left = m_list->text(U::left), arrived = m_list->text(U::arrived),
                  qty = m_list->text(U::quantity), daily = m_list->text(U::daily);
    // While anything is missing the box keeps its content. A use without a leave date therefore
    // gets no proposal, but the clerk can still type an amount.
    if (!dayOf(left).isValid() || arrived.isEmpty() || qty.trimmed().isEmpty() || daily.trimmed().isEmpty())
        return;
    InputFilters::propose(m_list->line(U::depreciation),
                          Num::moneyText(S::depreciationFor(qty, daily, arrived, left)));
}

// A blank leave date passes, as the asset is then still on the site. Anything else must parse as a
// date, otherwise the clerk gets a message and the focus returns to the box.
bool AssetUseTab::checkLeaveDate() {
    const QString left = m_list->text(U::left);
    if (left.trimmed().isEmpty() || dayOf(left).isValid()) return true;
    Prompt::message(QStringLiteral("输入的日期格式不合法，请重新输入！正确的格式应为：YYYY-MM-DD"));
    m_list->field(U::left)->setFocus();
    return false;
}
