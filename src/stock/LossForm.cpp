/*
 * Runs the loss register on two tabs: one enters, changes and deletes losses, the other finds and
 * prints them. Two MasterRegisterList objects drive the grids; m_entry gets the setup with fields,
 * buttons and callbacks, and m_found is made from a copy of it and shares the mode, so that a
 * found loss appears in the entry's fields. Saving reads those fields through shownLoss() into
 * LossStore, after which resetEntry() empties them and loads the list again. The entry tab must
 * therefore be built before the query tab.
 */
#include "stock/LossForm.h"

#include "common/DatePicker.h"
#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/db/Numbering.h"
#include "core/documents/ListStore.h"
#include "core/documents/MaterialLookupStore.h"
#include "core/stock/LossStore.h"
#include "dialogs/MaterialPicker.h"
#include "documents/FormParts.h"
#include "documents/MasterRegister.h"
#include "documents/MaterialTargets.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace MasterRegister;

namespace {

// The list shows every column of a loss in the store's order; what each holds is the store's.
const QList<ListColumn> kLossColumns = {{QStringLiteral("^报损编号"), 1500, Col::Loss::no},
                                        {QStringLiteral("^报损日期"), 1500, Col::Loss::date},
                                        {QStringLiteral("^工地名称"), 1600, Col::Loss::site},
                                        {QStringLiteral("^材料类别"), 1500, Col::Loss::category},
                                        {QStringLiteral("^品名"), 1500, Col::Loss::name},
                                        {QStringLiteral("^规格"), 2000, Col::Loss::grade},
                                        {QStringLiteral("^单位"), 2000, Col::Loss::unit},
                                        {QStringLiteral("^报损数量"), 800, Col::Loss::quantity},
                                        {QStringLiteral("^报损单价"), 2000, Col::Loss::price},
                                        {QStringLiteral("^报损金额"), 1000, Col::Loss::amount},
                                        {QStringLiteral("^报损人"), 2000, Col::Loss::reportedBy},
                                        {QStringLiteral("^备注"), 1000, Col::Loss::remark}};
// One list for the entry's and the query's combo, so that a loss can be found under each category
// it can be entered with.
const QStringList kCategories = {QStringLiteral("大材"), QStringLiteral("零星材料"),
                                 QStringLiteral("租赁材料")};
const QString kNeedCategory = QStringLiteral("请选择材料类别！");
const QString kNeedName = QStringLiteral("请选择材料名称！");
// These names tie the parts together: they are the columns of fields and criteria and also the
// keys for combo(), line(), text() and criterion(), so a field and its lookups change together.
const QString kLossSite = QStringLiteral("工地名称"), kLossCategory = QStringLiteral("类别"),
              kLossName = QStringLiteral("品名"), kLossGrade = QStringLiteral("规格"),
              kLossQty = QStringLiteral("数量"), kLossPrice = QStringLiteral("单价"),
              kLossAmount = QStringLiteral("金额"), kLossNo = QStringLiteral("编号"),
              kLossPerson = QStringLiteral("报损人");
// Positions in m_bar, so the order must match steps and captions in buildEntryTab().
enum Bar { AddBtn, ModifyBtn, DeleteBtn, SaveBtn, QueryBtn, RefreshBtn };

QDateEdit* lossDatePicker(const QString& name, QWidget* parent) {
    return makeDatePicker(name, parent, Clock::today());
}

// The products of the category shown, once one is; else it is asked for and the list stays.
std::optional<QStringList> lossProductsOf(QComboBox* category) {
    if (category->currentText().trimmed().isEmpty()) {
        Prompt::message(kNeedCategory);
        category->setFocus();
        return std::nullopt;
    }
    return ListStore::productNamesByName(category->currentText().trimmed());
}

// Asks for the name before looking for grades. The category is not tested here but passed as it
// stands, even empty.
std::optional<QStringList> lossGradesOf(QComboBox* category, QComboBox* name) {
    if (name->currentText().trimmed().isEmpty()) {
        Prompt::message(kNeedName);
        name->setFocus();
        return std::nullopt;
    }
    return ListStore::grades(category->currentText().trimmed(), name->currentText().trimmed());
}

// The rows' colours; the repaint moving the current cell chooses no row.
void paint(MasterRegisterList* list) {
    {
        // The blocker lives just for this inner block; takeCurrentRow() below runs with the grid's
        // signals on again.
        const QSignalBlocker quiet(list->grid());
        SetGridColor(list->grid());
    }
    list->takeCurrentRow();
}

// The store gives a std::vector and the list takes a QList; the rows keep their order.
QList<QStringList> listOf(const std::vector<QStringList>& rows) {
    return QList<QStringList>(rows.begin(), rows.end());
}

} // namespace

// Builds the tree, the tabs and their lists, then fills them. resetEntry() and clearCriteria()
// come last because they use m_entry and m_found, which the two tab builders create.
LossForm::LossForm(QWidget* parent) : EntryDialog(parent) {
    setObjectName(QStringLiteral("材料报损管理"));
    setWindowTitle(QStringLiteral("材料报损管理"));

    QToolBar* top = FormParts::toolbar(this, QStringLiteral("Toolbar1"), {QStringLiteral("退出")}, nullptr,
                                       {[this] { reject(); }});

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("Tree"));
    m_tree->setHeaderLabel(QStringLiteral("功能选择区"));
    auto* root = new QTreeWidgetItem(m_tree, {QStringLiteral("材料报损管理")});
    // The key bh marks the heading; its children carry bh and a two-digit tab number counted from
    // 1.
    root->setData(0, Qt::UserRole, QStringLiteral("bh"));
    for (const auto& [key, text] : {std::pair{"bh01", "材料报损登记"}, std::pair{"bh02", "材料报损查询"}}) {
        auto* node = new QTreeWidgetItem(root, {QString::fromUtf8(text)});
        node->setData(0, Qt::UserRole, QString::fromUtf8(key));
    }
    m_tree->expandAll();
    m_tree->setMaximumWidth(180);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const QString key = item->data(0, Qt::UserRole).toString();
        // For bh02, mid(2) is 02, and 2 - 1 opens tab 1. The heading itself opens nothing.
        if (key != QStringLiteral("bh")) selectTab(key.mid(2).toInt() - 1);
    });

    m_tabs = new QTabWidget(this);
    FormParts::treeListsVisibleTabs(m_tree, m_tabs);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    // Must come before the query tab: wireFoundList() copies the setup of m_entry, which this call
    // creates.
    m_tabs->addTab(buildEntryTab(), QStringLiteral("材料报损登记"));
    m_tabs->addTab(buildQueryTab(), QStringLiteral("材料报损查询"));

    auto* body = new QHBoxLayout;
    body->addWidget(m_tree);
    body->addWidget(m_tabs, 1);
    auto* main = new QVBoxLayout(this);
    main->addWidget(top);
    main->addLayout(body, 1);
    FormSize::fitOnScreen(this, QSize(1100, 700));
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);

    resetEntry();
    clearCriteria();
}

QWidget* LossForm::buildEntryTab() {
    auto* page = new QWidget(this);
    // One step for each caption below, in the same order. The empty one holds the place of 修改, so
    // that the buttons after it keep their actions.
    const QList<std::function<void()>> steps = {[this] { addLoss(); },    [] {},
                                                [this] { deleteLoss(); }, [this] { saveLoss(); },
                                                [this] { selectTab(1); }, [this] { refresh(); }};
    const QStringList captions = {QStringLiteral("添加"), QStringLiteral("修改"), QStringLiteral("删除"),
                                  QStringLiteral("保存"), QStringLiteral("查询"), QStringLiteral("刷新")};
    // Fills m_bar, which the next line and wireEntryList() index, so neither may run earlier.
    QToolBar* bar = FormParts::toolbar(page, QStringLiteral("TobarBS"), captions, &m_bar, steps);
    m_bar.at(ModifyBtn)->setVisible(false); // a loss is changed by picking it in the list

    m_msfbs = new FlexGrid(page);
    m_msfbs->setObjectName(QStringLiteral("MSFBS"));
    m_msfbs->setSelection(FlexGrid::Selection::Row);
    m_msfbs->setSortOnHeaderClick(true);

    auto* fields = new QWidget(page);
    // Needs m_msfbs and m_bar, and creates m_entry, which the lines after it use.
    wireEntryList(fields);
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    m_entry->fields().place(grid);
    // The fields are made after the list; Tab still goes from the last of them to it.
    QWidget::setTabOrder(m_entry->field(Col::Loss::date), m_msfbs);
    // A grade chosen by the user brings unit, quantity and price. Text set in code does not emit
    // activated, so showing a stored loss does not replace its figures this way.
    connect(m_entry->combo(kLossGrade), &QComboBox::activated, this, &LossForm::specChosen);
    // textChanged also fires for text set in code, so the amount follows the figures filled in by
    // specChosen() as well as typed ones.
    for (const QString& column : {kLossQty, kLossPrice})
        connect(m_entry->line(column), &QLineEdit::textChanged, this, &LossForm::recomputeAmount);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(bar);
    layout->addWidget(FormParts::title(QStringLiteral("材料报损登记"), page));
    layout->addWidget(fields);
    layout->addWidget(
        new QLabel(QStringLiteral("说明:如果报损材料不分摊到工地,则工地名称可以不用填写."), page));
    layout->addWidget(new QLabel(QStringLiteral("材料报损列表:"), page));
    layout->addWidget(m_msfbs, 1);
    InputFilters::focusColourAll(page);
    return page;
}

// Describes the query once for both its uses: buildQueryTab() takes the fields from it, and
// search() reads the boxes back into LossStore::Criteria. The fill functions look up the other
// combos when they run, so the numbers follow the site shown, the names the category, and the
// grades both category and name.
RecordColumns<LossStore::Criteria> LossForm::criteria() {
    using K = HeaderField::Kind;
    using C = LossStore::Criteria;
    // A date typed, or given by the picker DTPTJ(i) beside it.
    const auto day = [](int i, const QString& label, int col) {
        // The index makes the name, KSRQ(0) for the start and KSRQ(1) for the end; search() looks
        // the boxes up by these names.
        return HeaderField{.name = QStringLiteral("KSRQ(%1)").arg(i),
                           .label = label,
                           .row = 2,
                           .col = col,
                           .beside = [i](QWidget* field, QWidget* panel) -> QWidget* {
                               QDateEdit* d = lossDatePicker(QStringLiteral("DTPTJ(%1)").arg(i), panel);
                               // Relies on the field being a QLineEdit; a date field declared with
                               // another kind of widget would break this cast.
                               auto* box = static_cast<QLineEdit*>(field);
                               // Works one way: the picker writes to the box, and typing does not
                               // move the picker. Until the picker's date changes nothing is
                               // written here, so the day it shows at first sets no condition.
                               connect(d, &QDateEdit::dateChanged, box,
                                       [box](const QDate& v) { box->setText(DateUtil::shortDate(v)); });
                               return d;
                           }};
    };
    return {
        {.column = kLossSite,
         .member = member(&C::site),
         .field = HeaderField{.name = QStringLiteral("CmbTj(0)"),
                              .kind = K::Combo,
                              .label = QStringLiteral("  工地名称 (或项目名称)："),
                              .fill = [] { return ListStore::sitesByNumber(); }}},
        {.column = kLossNo,
         .member = member(&C::no),
         .field =
             HeaderField{.name = QStringLiteral("CmbTj(1)"),
                         .kind = K::Combo,
                         .label = QStringLiteral("报损编号："),
                         .col = 2,
                         .fill = [this] { return LossStore::numbers(criterion(kLossSite)->currentText()); }}},
        {.column = kLossCategory,
         .member = member(&C::category),
         .field = HeaderField{.name = QStringLiteral("CmbTj(2)"),
                              .kind = K::Combo,
                              .label = QStringLiteral("材料大类："),
                              .col = 4,
                              .items = kCategories}},
        {.column = kLossName,
         .member = member(&C::name),
         .field = HeaderField{.name = QStringLiteral("CmbTj(3)"),
                              .kind = K::Combo,
                              .label = QStringLiteral("品名："),
                              .row = 1,
                              .button = QStringLiteral("CmdLoad(1)"),
                              .choose = [this](QWidget*) { pickForQuery(); },
                              .picked = MaterialValue::Name,
                              .fill = [this] { return lossProductsOf(criterion(kLossCategory)); }}},
        {.column = kLossGrade,
         .member = member(&C::grade),
         .field =
             HeaderField{
                 .name = QStringLiteral("CmbTj(4)"),
                 .kind = K::Combo,
                 .label = QStringLiteral("规格："),
                 .row = 1,
                 .col = 2,
                 .picked = MaterialValue::Grade,
                 .fill = [this] { return lossGradesOf(criterion(kLossCategory), criterion(kLossName)); }}},
        {.column = kLossPerson,
         .member = member(&C::person),
         .field = HeaderField{.name = QStringLiteral("CmbTj(5)"),
                              .kind = K::Combo,
                              .label = QStringLiteral("报损人："),
                              .row = 1,
                              .col = 4,
                              .fill = [] { return ListStore::staff(); }}},
        {.column = QStringLiteral("开始日期"),
         .member = storedDay(&C::from),
         .field = day(0, QStringLiteral("开始日期："), 0)},
        {.column = QStringLiteral("结束日期"),
         .member = storedDay(&C::to),
         .field = day(1, QStringLiteral("结束日期："), 2)}};
}

QWidget* LossForm::buildQueryTab() {
    auto* page = new QWidget(this);
    auto* frame = new QGroupBox(QStringLiteral("查询条件"), page);
    frame->setObjectName(QStringLiteral("Frm"));
    auto* grid = new QGridLayout;
    m_query.build(frame, grid, criteria().fields());
    auto* buttons = new QHBoxLayout;
    const QList<std::pair<const char*, const char*>> named = {
        {"CmdTj", "查询"}, {"CmdClear", "重置"}, {"CmdPrint", "打印"}};
    QList<QPushButton*> made;
    for (const auto& [name, text] : named) {
        auto* b = new QPushButton(QString::fromUtf8(text), frame);
        b->setObjectName(QString::fromUtf8(name));
        // Keeps Enter from pressing the button, as enterAsTab uses that key to move between
        // fields.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        made << b;
    }
    // made follows the order of named: 0 is 查询, 1 is 重置, 2 is 打印.
    connect(made[0], &QPushButton::clicked, this, &LossForm::search);
    connect(made[1], &QPushButton::clicked, this, &LossForm::clearCriteria);
    connect(made[2], &QPushButton::clicked, this, &LossForm::printFound);
    buttons->addWidget(new QLabel(QStringLiteral("注：任意选择条件或组合条件查询"), frame));
    buttons->addStretch(1);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addLayout(grid);
    frameLayout->addLayout(buttons);

    m_msfmx = new FlexGrid(page);
    m_msfmx->setObjectName(QStringLiteral("MSFMX"));
    m_msfmx->setSelection(FlexGrid::Selection::Row);
    m_msfmx->setSortOnHeaderClick(true);
    // Comes after m_msfmx is made, since the second list is built on that grid.
    wireFoundList();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    layout->addWidget(FormParts::title(QStringLiteral("材料报损查询明细"), page));
    layout->addWidget(new QLabel(QStringLiteral("注：鼠标双击要操作的记录，则进入操作界面"), page));
    layout->addWidget(m_msfmx, 1);
    InputFilters::focusColourAll(page);
    return page;
}

// Declares the entry's fields and the rules of its list, then creates m_entry from them. Several
// lambdas use m_entry, which is still null while they are written down, so they must not run
// before the assignment near the end.
void LossForm::wireEntryList(QWidget* panel) {
    using K = HeaderField::Kind;
    using V = MaterialValue;
    const QString fill = QStringLiteral("填写项目不能为空！");
    // The three numbers after the label are the panel's row, the panel's column and the list's
    // column: here row 3, column 2 and list column 0, 报损编号. The last one must match the position
    // in kLossColumns.
    HeaderField no = registerField(kLossNo, QStringLiteral("TxtBs(0)"), QStringLiteral("报损编号编号："), 3,
                                   2, 0, K::Text);
    no.required = QStringLiteral("报损编号不能为空！");
    // The number comes from addLoss() or from a chosen row, and deletion goes by it, so it is not
    // open to typing.
    no.locked = no.shownOnly = true;
    HeaderField unit = registerField(QStringLiteral("单位"), QStringLiteral("TxtBs(1)"),
                                     QStringLiteral("单位："), 1, 2, 6, K::Text);
    unit.picked = V::Unit;
    HeaderField qty =
        registerField(kLossQty, QStringLiteral("TxtBs(2)"), QStringLiteral("数量："), 1, 4, 7, K::Text);
    // picked names the value of a chosen material that goes into the box, so the stock quantity is
    // what the picker puts here first.
    qty.picked = V::Stock;
    HeaderField price =
        registerField(kLossPrice, QStringLiteral("TxtBs(3)"), QStringLiteral("单价："), 2, 0, 8, K::Text);
    price.picked = V::AvgPrice;
    for (HeaderField* f : {&qty, &price}) {
        f->numeric = true;
        f->numericSays = InputFilters::Message::Exclaim;
    }
    HeaderField amount = registerField(kLossAmount, QStringLiteral("TxtBs(4)"), QStringLiteral("报损金额："),
                                       2, 2, 9, K::Text);
    amount.shownOnly = true; // 数量 × 单价, never typed
    amount = declaredBy(amount, LossStore::docSpec().columns);
    // These four carry a message for being empty. The site has none, because a loss that is not
    // charged to a site may be entered without one.
    for (HeaderField* f : {&unit, &qty, &price, &amount})
        f->required = fill;
    HeaderField site =
        registerField(kLossSite, QStringLiteral("CmbBS(0)"), QStringLiteral("工地名称"), 0, 0, 2, K::Combo);
    site.fill = [] { return ListStore::sitesByNumber(); };
    HeaderField category = registerField(kLossCategory, QStringLiteral("CmbBS(1)"),
                                         QStringLiteral("材料类别："), 0, 2, 3, K::Combo);
    category.items = kCategories;
    HeaderField name =
        registerField(kLossName, QStringLiteral("CmbBS(2)"), QStringLiteral("品名："), 0, 4, 4, K::Combo);
    name.button = QStringLiteral("CmdLoad(0)");
    name.choose = [this](QWidget*) { pickForEntry(); };
    name.picked = V::Name;
    name.fill = [this] { return lossProductsOf(m_entry->combo(kLossCategory)); };
    HeaderField grade =
        registerField(kLossGrade, QStringLiteral("CmbBS(3)"), QStringLiteral("规格："), 1, 0, 5, K::Combo);
    grade.picked = V::Grade;
    grade.fill = [this] { return lossGradesOf(m_entry->combo(kLossCategory), m_entry->combo(kLossName)); };
    HeaderField person = registerField(kLossPerson, QStringLiteral("CmbBS(4)"), QStringLiteral("报损人："), 2,
                                       4, 10, K::Combo);
    person.fill = [] { return ListStore::staff(); };
    // A date picker needs its own make function. Unlike the other fields it does not go through
    // registerField() and names no list column, so showDateOf() sets it when a row is chosen.
    const HeaderField day{
        .column = Col::Loss::date,
        .name = QStringLiteral("DTPBS"),
        .label = QStringLiteral("报损日期："),
        .row = 3,
        .role = HeaderField::Role::Date,
        .make = [](QWidget* p) -> QWidget* { return lossDatePicker(QStringLiteral("DTPBS"), p); }};
    MasterRegisterList::Setup s;
    s.panel = panel;
    // In the order of their names: the order of Tab and of the checks on saving.
    s.fields = {no,
                unit,
                qty,
                price,
                amount,
                registerField(QStringLiteral("备注"), QStringLiteral("TxtBs(5)"), QStringLiteral("备注："), 3,
                              4, 11, K::Text),
                site,
                category,
                name,
                grade,
                person,
                day};
    // Each text takes what its column holds.
    for (HeaderField& f : s.fields)
        f.table = LossStore::kTable;
    s.columns(kLossColumns, fieldsOf(LossStore::docSpec().columns));
    s.trimCells = true;
    s.focusOnAddColumn = kLossSite;
    // Whether the shown loss is stored decides between a new one and an edit, not the mode.
    s.saveWithoutMode = true;
    // Reads the fields at the moment of saving and ignores the mode passed in. FormParts::ask is
    // handed over for questions the store has to put to the user.
    s.store = [this](MasterRegisterList::Mode) { return LossStore::save(shownLoss(), FormParts::ask); };
    s.remove = [this] { return LossStore::remove(m_entry->text(kLossNo)); };
    // The slip is offered before resetEntry() starts the entry afresh; when the saving left no
    // slip, no question is asked.
    s.refresh = [this] {
        const std::optional<PrintTable>& slip = m_entry->savedPrint();
        if (slip && Prompt::question(QStringLiteral("您已成功保存该数据！是否打印付款单")))
            OpenReport(QStringLiteral("BSD"), *slip, {}, ReportOptions().askPaper().parent(this));
        resetEntry();
    };
    s.removed = [this] { resetEntry(); };
    s.askContinue = false;
    s.chosen = [this](int row) { showDateOf(m_msfbs, row); };
    s.buttons[AddRole] = m_bar.at(AddBtn);
    s.buttons[ModifyRole] = m_bar.at(ModifyBtn);
    s.buttons[DeleteRole] = m_bar.at(DeleteBtn);
    s.buttons[SaveRole] = m_bar.at(SaveBtn);
    // In each pair the first set is switched on and the second off. A chosen row has 保存 on at
    // once, which is how a loss is changed while 修改 stays hidden.
    s.onChoose = {{AddRole, ModifyRole, DeleteRole, SaveRole}, {}};
    // While a new loss is open, 保存 is the one role left on, so a second one cannot be started, nor
    // a deletion, from these buttons.
    s.onAdd = {{SaveRole}, {AddRole, ModifyRole, DeleteRole}};
    s.afterSave = s.afterDelete = {{AddRole}, {ModifyRole, DeleteRole, SaveRole}};
    // s is moved from here and must not be read afterwards.
    m_entry = new MasterRegisterList(m_msfbs, std::move(s), this);
    m_entry->chooseOnClick();
    // A row is also chosen when the current cell moves, for example by the arrow keys. This is why
    // paint() has to hold back the grid's signals.
    m_entry->chooseOnMove();
}

void LossForm::wireFoundList() {
    // A found loss is shown in the entry's fields to be viewed or deleted; the mode stays.
    MasterRegisterList::Setup found = m_entry->setup();
    // The entry's fields already exist in the shared panel, so they are not declared a second
    // time.
    found.fields.clear();
    found.chooseChanges = false;
    // 保存 is off for a found loss, while a row chosen in the entry list has it on.
    found.onChoose = {{AddRole, ModifyRole, DeleteRole}, {SaveRole}};
    // Choosing a found row sets the date and then brings the entry tab to the front, provided that
    // tab is visible.
    found.chosen = [this](int row) {
        showDateOf(m_msfmx, row);
        if (m_tabs->isTabVisible(0)) m_tabs->setCurrentIndex(0);
    };
    m_found = new MasterRegisterList(m_msfmx, std::move(found), this);
    // Both lists work on one set of fields, so they must agree on one mode.
    m_found->shareModeWith(m_entry);
    m_found->chooseOnMove();
    // m_found is the context object, so the connection ends with it. The double click also reaches
    // a row that is already current, where no move would choose it.
    connect(m_msfmx, &FlexGrid::cellDoubleClicked, m_found, [this](int r, int) { m_found->choose(r); });
}

// Column 1 is 报损日期 in kLossColumns, so the two must change together. Text that does not parse
// leaves the date shown as it was.
void LossForm::showDateOf(const FlexGrid* list, int row) {
    if (const auto d = DateUtil::parseDate(list->textMatrix(row, 1)))
        m_entry->setText(QStringLiteral("日期"), DateUtil::shortDate(*d));
}

int LossForm::entryMode() const {
    return m_entry->mode();
}

// Gives null for a column that is not a combo, such as the two dates. The callers use the result
// without a test, so they must name a combo's column.
QComboBox* LossForm::criterion(const QString& column) const {
    return qobject_cast<QComboBox*>(m_query.ofColumn(column));
}

// Builds the row to be stored from the boxes: each column of the spec is read by name, trimmed and
// turned into its type by fieldValue().
QVariantMap LossForm::shownLoss() const {
    QVariantMap row;
    for (const DocField& f : LossStore::docSpec().columns)
        row.insert(f.column, fieldValue(f.type, m_entry->text(f.column).trimmed()));
    // The box shows the amount to the cent; the loss keeps 数量 × 单价 as money is stored.
    if (const auto amount = shownAmount()) row.insert(kLossAmount, amount->toDouble());
    return row;
}

// Loads the register without conditions, as the criteria are empty. On failure the list is reset,
// so that rows from an earlier load are not taken for the current state.
void LossForm::reloadList() {
    QString err;
    const auto rows = LossStore::find({}, &err);
    if (!rows) {
        m_entry->reset();
        Prompt::failure(QStringLiteral("查询信息出错！"), err);
        return;
    }
    m_entry->load(listOf(*rows));
    paint(m_entry);
}

// Returns the entry to its starting state. Fields and mode are cleared before the reload. The
// buttons are set last, so that nothing done while loading decides them, and they are set even
// when the reload has failed.
void LossForm::resetEntry() {
    m_entry->clearEntry();
    m_entry->setMode(MasterRegisterList::None);
    reloadList();
    m_entry->apply({{AddRole}, {ModifyRole, DeleteRole, SaveRole}});
}

// resetEntry() leaves 保存 off; here it is switched on in addition, while the other buttons keep the
// state just given to them.
void LossForm::refresh() {
    resetEntry();
    m_entry->apply({{SaveRole}, {}});
}

// Takes the number first, so a failure leaves the fields and the mode untouched. The number is
// written after startAdd(), because preparing the fields for a new loss could otherwise wipe it.
bool LossForm::addLoss() {
    QString why;
    const auto no = NewDocNo(DocKind::LossWriteOff, &why);
    if (!no) {
        Prompt::warning(why);
        return false;
    }
    m_entry->startAdd();
    m_entry->setText(kLossNo, *no);
    return true;
}

// The list does the work, using the store and refresh callbacks set in wireEntryList().
bool LossForm::saveLoss() {
    return m_entry->save();
}

// False means that the user declined or that the removal did not succeed. The loss is identified
// by the number in the box, so one chosen in the query list is deleted in the same way.
bool LossForm::deleteLoss() {
    if (!Prompt::question(QStringLiteral("您确认要删除该条记录吗！"))) return false;
    return m_entry->remove();
}

void LossForm::specChosen() {
    // Without a stock row the three boxes below are emptied, so the figures of the material chosen
    // before do not stay under the new grade. A row that lacks a quantity or a price empties just
    // that box.
    const auto row = MaterialLookup::stockRow(m_entry->text(kLossCategory), m_entry->text(kLossName),
                                              m_entry->text(kLossGrade));
    const auto figure = [](const std::optional<Num::Decimal>& v) { return v ? v->text() : QString(); };
    m_entry->setText(QStringLiteral("单位"), row ? row->unit : QString());
    m_entry->setText(kLossQty, row ? figure(row->quantity) : QString());
    // Setting 数量 and 单价 runs recomputeAmount() through textChanged. After the first the amount may
    // still combine the new quantity with the old price; setting the price puts that right.
    m_entry->setText(kLossPrice, row ? figure(row->price) : QString());
}

// Gives no amount unless both figures are present, which keeps an unfinished entry apart from an
// amount of zero. With 数量 3 and 单价 2.5 the result is 7.5.
std::optional<Num::Decimal> LossForm::shownAmount() const {
    const QString qty = m_entry->text(kLossQty).trimmed(), price = m_entry->text(kLossPrice).trimmed();
    if (qty.isEmpty() || price.isEmpty()) return std::nullopt;
    return Num::Decimal::parse(qty).times(Num::Decimal::parse(price), Num::Decimal::kMoney);
}

// Runs when the text of 数量 or 单价 changes. If either is blank the amount is emptied as well, so no
// old product stays in the box.
void LossForm::recomputeAmount() {
    const auto amount = shownAmount();
    // Never past the cent; a value that needs no more places as it is.
    m_entry->setText(kLossAmount, !amount ? QString()
                                  : amount->rounded(Num::Decimal::kMoney) == *amount
                                      ? amount->text()
                                      : Num::moneyText(*amount));
}

// Ignores a number outside the tabs and a hidden tab. A tree key without digits also does nothing:
// toInt() gives 0, which makes tab -1.
void LossForm::selectTab(int tab) {
    if (tab >= 0 && tab < m_tabs->count() && m_tabs->isTabVisible(tab)) m_tabs->setCurrentIndex(tab);
}

// The picker starts from the category shown and gets the combo itself as well. The chosen values
// go to the fields that have picked set: unit, quantity, price, name and grade.
void LossForm::pickForEntry() {
    QComboBox* category = m_entry->combo(kLossCategory);
    MaterialPicker::pick(PickFor::LossEntry, {.category = category->currentText(), .categoryField = category},
                         this, MaterialTargets::intoFields(m_entry->fields().pickTargets()));
}

// Works like pickForEntry(), but in the query only name and grade are marked as targets, so no
// figures are filled in.
void LossForm::pickForQuery() {
    QComboBox* category = criterion(kLossCategory);
    MaterialPicker::pick(PickFor::LossQuery, {.category = category->currentText(), .categoryField = category},
                         this, MaterialTargets::intoFields(m_query.pickTargets()));
}

// A refused date or a failed query gives false. A query that finds nothing gives true and an empty
// list.
bool LossForm::search() {
    QLineEdit* from = m_query.line(QStringLiteral("KSRQ(0)"));
    QLineEdit* to = m_query.line(QStringLiteral("KSRQ(1)"));
    // A date that is not one is told, not searched as "nothing found".
    for (QLineEdit* box : {from, to})
        if (!box->text().trimmed().isEmpty() && !InputFilters::DateTextCheck(box)) return false;
    QString err;
    const auto rows = LossStore::find(criteria().read(m_query), &err);
    if (!rows) {
        // Empties the list, so that the rows of the previous search are not read or printed as the
        // answer to this one.
        m_found->reset();
        Prompt::failure(QStringLiteral("查询信息出错！"), err);
        return false;
    }
    m_found->load(listOf(*rows));
    // Painting also takes up the current row, and an empty result has none to take.
    if (!rows->empty()) paint(m_found);
    return true;
}

// The found rows go together with the conditions, so the list does not keep an answer whose
// question is no longer shown.
void LossForm::clearCriteria() {
    m_query.clear();
    m_found->reset();
}

bool LossForm::printFound() {
    // Row 0 is the heading, so one found loss makes rows() 2; fewer means there is nothing to
    // print.
    if (m_msfmx->rows() < 2) return false;
    // Copies the cells as the grid shows them, so an order made by clicking a heading is kept in
    // the rows handed over.
    std::vector<QStringList> rows;
    for (int r = 1; r < m_msfmx->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < m_msfmx->cols(); ++c)
            cells << m_msfmx->textMatrix(r, c);
        rows.push_back(cells);
    }
    QString err;
    // The report runs on the copy the store makes, not on the grid. No value means the copy
    // failed, with the reason in err.
    const std::optional<PrintTable> copy = LossStore::writePrintCopy(rows, &err);
    if (!copy) {
        Prompt::failure(QStringLiteral("打印数据出错！"), err);
        return false;
    }
    return OpenReport(QStringLiteral("BSMX"), *copy, {}, ReportOptions().parent(this));
}
