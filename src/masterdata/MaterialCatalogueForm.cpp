/*
 * Maintains warehouses, product names and catalogue items on three tabs, each run by a
 * MasterRegisterList whose Setup holds its columns, inputs and store callbacks. A toolbar step
 * first calls setTab and then acts on that tab's list, which calls back into the store, remove and
 * refresh lambdas from declareLists. The three lists share one edit mode. The tree and the tabs
 * follow each other through nodeChosen and tabShown, and tabShown also loads a grid that has no
 * records yet. Construction runs in a fixed order: grids, lists, toolbars and layouts, then the
 * first load.
 */
#include "masterdata/MaterialCatalogueForm.h"

#include "common/FileFinderDialog.h"
#include "common/FlexGrid.h"
#include "common/FormQueries.h"
#include "common/FormSize.h"
#include "common/ImportProgressDialog.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/SymbolPicker.h"
#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/masterdata/CatalogueImport.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/MaterialPicker.h"
#include "dialogs/RegisterSearch.h"
#include "documents/FormParts.h"
#include "documents/MasterDataUi.h"
#include "documents/MasterRegister.h"
#include "documents/MaterialTargets.h"
#include "documents/UnsavedWork.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

using namespace MasterDataUi;
using namespace MasterRegister;
using ListMode = MasterRegisterList::Mode;

namespace {

// The fixed categories offered on both the product-name tab and the item tab.
const QStringList kKinds = {QStringLiteral("大材"), QStringLiteral("零星材料"), QStringLiteral("租赁材料")};
// Split at each bar into the choices of the unit list. The two literals join into one string, so
// the bar after 顶 is needed to keep it apart from 箱.
const QString kUnits =
    QStringLiteral("吨|斤|公斤|块|千块|平方米|立方米|米|㎡|m3 |Kg|桶|只|个|把|樘|扇|台|本|瓶|捆|顶|"
                   "箱|卷|套|张|盒|根|支|付|件|条|颗");
const QString kNeedKind = QStringLiteral("请选择材料类别！");

// The steps' switches of the four editing actions (the others are always on).
const Switch kListed{{AddRole}, {ModifyRole, ImportRole, DeleteRole, SaveRole}};
// Choosing a row turns all five editing actions on, whereas kListed, used after a load, leaves
// only AddRole on.
const Switch kChosen{{AddRole, ModifyRole, ImportRole, DeleteRole, SaveRole}, {}};
// While a new record is being entered only SaveRole is on, so the entry cannot be mixed with a
// deletion or an import.
const Switch kEntering{{SaveRole}, {AddRole, ModifyRole, ImportRole, DeleteRole}};

// The number column of each tab's list.
const ColumnName kNumber[3] = {Col::Warehouse::no, Col::ProductName::no, Col::CatalogueItem::no};

// Rounds to the nearest whole number instead of cutting the fraction off, so a value of 2.6 gives
// 3. It serves the number inputs and the warehouse number that warehouseOfInputs looks up.
int catalogueNumber(const QString& t) {
    return int(std::lround(Num::val(t.trimmed())));
}

} // namespace

MaterialCatalogueForm::MaterialCatalogueForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("原材料参数设置"));
    setWindowTitle(QStringLiteral("原材料参数设置"));

    // Goes through the overridden reject, so leaving by the top toolbar meets the same
    // unsaved-work test as the 退出 button of the warehouse tab.
    const auto close = [this] { reject(); };
    QToolBar* top =
        FormParts::toolbar(this, QStringLiteral("Toolbar1"), {QStringLiteral("查询"), QStringLiteral("退出")},
                           nullptr, {close, close}, false);

    auto* treeBox = new QGroupBox(QStringLiteral("功能选择区"), this);
    m_tree = new QTreeWidget(treeBox);
    m_tree->setObjectName(QStringLiteral("Tree"));
    m_tree->setHeaderHidden(true);
    (new QVBoxLayout(treeBox))->addWidget(m_tree);
    // Needed beside currentItemChanged, because a click on the node that is already current
    // changes nothing there. When both signals arrive, the second nodeChosen sets the index
    // already set, which has no effect.
    connect(m_tree, &QTreeWidget::itemClicked, this, &MaterialCatalogueForm::nodeChosen);
    // The arrow keys walk the tree as clicks do.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) nodeChosen(item);
    });

    m_tabs = new QTabWidget(this);
    FormParts::treeListsVisibleTabs(m_tree, m_tabs);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    const QString gridNames[3] = {QStringLiteral("MSFKF"), QStringLiteral("MSFPM"), QStringLiteral("MSFSL")};
    const QString barNames[3] = {QStringLiteral("TobarKF"), QStringLiteral("TobarPM"),
                                 QStringLiteral("TobarSL")};
    QWidget* pages[3];
    for (int t = 0; t < 3; ++t) {
        pages[t] = new QWidget(m_tabs);
        m_grid[t] = new FlexGrid(pages[t]);
        m_grid[t]->setObjectName(gridNames[t]);
        // A click on a header sorts the product names and the items, but leaves the warehouses in
        // the order they were loaded.
        m_grid[t]->setSortOnHeaderClick(t != KF);
    }

    // Has to stand between the grids and the toolbars: the lists are created on m_grid, and the
    // code below registers its actions and places its inputs through m_lists.
    declareLists();

    // Each tab's toolbar, in the order of its actions: caption, role in the list's rules, step.
    const struct {
        Tab tab;
        const char* caption;
        // RoleCount means no role. Such an action is not registered with the list, so the list's
        // switches leave 刷新, 查询, 清空 and 退出 alone.
        Role role;
        std::function<void()> run;
    } actions[] = {
        {KF, "添加", AddRole, [this] { add(KF); }},
        {KF, "修改", ModifyRole, [this] { setTab(KF); }},
        {KF, "删除", DeleteRole, [this] { remove(KF); }},
        {KF, "保存", SaveRole, [this] { save(KF); }},
        {KF, "刷新", RoleCount, [this] { refresh(KF); }},
        {KF, "退出", RoleCount, [this] { reject(); }},
        {PM, "添加", AddRole, [this] { add(PM); }},
        {PM, "修改", ModifyRole, [this] { setTab(PM); }},
        {PM, "删除", DeleteRole, [this] { remove(PM); }},
        {PM, "保存", SaveRole, [this] { save(PM); }},
        {PM, "查询", RoleCount, [this] { setTab(PM); }},
        {PM, "刷新", RoleCount, [this] { refresh(PM); }},
        {SL, "添加", AddRole, [this] { add(SL); }},
        {SL, "导入", ImportRole,
         [this] {
             setTab(SL);
             importItems();
         }},
        {SL, "删除", DeleteRole, [this] { remove(SL); }},
        {SL, "保存", SaveRole, [this] { save(SL); }},
        {SL, "查询", RoleCount,
         [this] {
             setTab(SL);
             searchItems();
         }},
        {SL, "刷新", RoleCount, [this] { refresh(SL); }},
        {SL, "清空", RoleCount,
         [this] {
             setTab(SL);
             clearItems();
         }},
    };
    for (int t = 0; t < 3; ++t) {
        QStringList captions;
        QList<std::function<void()>> steps;
        QList<Role> roles;
        for (const auto& act : actions)
            if (act.tab == t) {
                captions << QString::fromUtf8(act.caption);
                steps << act.run;
                roles << act.role;
            }
        // toolbar fills this with one action per caption, in the same order as roles, so one index
        // serves both. On the warehouse tab, indexes 0 to 3 are registered as add, modify, delete
        // and save, while 4 and 5, 刷新 and 退出, are skipped.
        QList<QAction*> made;
        m_bar[t] = FormParts::toolbar(pages[t], barNames[t], captions, &made, steps, false);
        for (int i = 0; i < made.size(); ++i)
            if (roles.at(i) != RoleCount) m_lists[t]->setButton(roles.at(i), made.at(i));
    }
    // The list puts its inputs into this grid at the row and column declared for each, so moving
    // an input is a matter of declareLists and not of the layouts below.
    auto fieldGrid = [this](Tab t) {
        auto* f = new QGridLayout;
        m_lists[t]->fields().place(f);
        return f;
    };
    {
        auto* l = new QVBoxLayout(pages[KF]);
        l->addWidget(titleLabel(QStringLiteral("库房设置"), pages[KF]));
        l->addLayout(fieldGrid(KF));
        l->addWidget(m_grid[KF], 1);
        l->addWidget(m_bar[KF]);
    }
    {
        auto* l = new QVBoxLayout(pages[PM]);
        l->addWidget(titleLabel(QStringLiteral("原材料品名登记"), pages[PM]));
        QGridLayout* f = fieldGrid(PM);
        // Fields are declared at columns 0, 2 and 4, a label and an input each, so column 2 of row
        // 2 is the free cell right of CmbPM(1).
        f->addWidget(new QLabel(QStringLiteral("可自定义手工输入"), pages[PM]), 2, 2);
        l->addLayout(f);
        l->addWidget(
            new QLabel(QStringLiteral("二级类别说明：如果该材料没有二级类别，可以不用输入"), pages[PM]));
        l->addWidget(m_grid[PM], 1);
        l->addWidget(m_bar[PM]);
    }
    {
        QWidget* sl = pages[SL];
        auto* l = new QVBoxLayout(sl);
        l->addWidget(titleLabel(QStringLiteral("材料信息维护"), sl));
        l->addLayout(fieldGrid(SL));
        l->addWidget(new QLabel(QStringLiteral("库房物资信息列表："), sl));
        l->addWidget(m_grid[SL], 1);
        l->addWidget(
            new QLabel(QStringLiteral("注：您还可以在材料入库时直接在入库单中填写，系统会自动保存到物资库中,"
                                      "但最好在此功能中设置"),
                       sl));
        l->addWidget(m_bar[SL]);
    }
    // The four boxes whose text eventFilter selects on focus. The names must match those given in
    // declareLists, since the result of findChild is used directly.
    for (const char* name : {"TxtSL(0)", "TxtSL(1)", "TxtSL(2)", "TxtSL(4)"})
        findChild<QLineEdit*>(QString::fromUtf8(name))->installEventFilter(this);
    // CmbSL(2) is declared without a table and so has no column to take its length from; the limit
    // comes from the warehouse name column here.
    limitTo(m_lists[SL]->combo(Col::Warehouse::name)->lineEdit(), Col::Warehouse::table.name(),
            Col::Warehouse::name);

    m_tabs->addTab(pages[KF], QStringLiteral("库房设置"));
    m_tabs->addTab(pages[PM], QStringLiteral("材料品名设置"));
    m_tabs->addTab(pages[SL], QStringLiteral("材料信息维护"));
    connect(m_tabs, &QTabWidget::currentChanged, this, &MaterialCatalogueForm::tabShown);

    // The tree needs the width of its longest node, the tabs take the rest.
    treeBox->setMaximumWidth(
        std::max(180, m_tree->fontMetrics().horizontalAdvance(QStringLiteral("材料信息维护")) * 2));
    auto* body = new QHBoxLayout;
    body->addWidget(treeBox);
    body->addWidget(m_tabs, 1);
    auto* main = new QVBoxLayout(this);
    main->addWidget(top);
    main->addLayout(body, 1);

    // Tab (and Enter) runs through each tab's inputs as they stand, row by row, then its list.
    const std::vector<const char*> orders[3] = {{"TxtKF(1)", "MSFKF"},
                                                {"CmbPM(0)", "CmbPM(1)", "TxtPM(1)", "MSFPM"},
                                                {"TxtSL(0)", "CmbSL(0)", "CmdLoad", "CmbSL(3)", "CmbSL(1)",
                                                 "TxtSL(1)", "Command1", "TxtSL(2)", "CmbSL(4)", "TxtSL(4)",
                                                 "CmbSL(2)", "MSFSL"}};
    // setTabOrder links one pair at a time, so the pairs have to run from front to back: CmbPM(0)
    // to CmbPM(1), then CmbPM(1) to TxtPM(1), then TxtPM(1) to the grid. CmdLoad and Command1 are
    // the buttons that declareLists attaches to the category and grade inputs.
    for (const std::vector<const char*>& order : orders)
        for (size_t i = 1; i < order.size(); ++i)
            setTabOrder(findChild<QWidget*>(QString::fromUtf8(order[i - 1])),
                        findChild<QWidget*>(QString::fromUtf8(order[i])));

    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    InputFilters::focusColourAll(this);
    FormSize::fitOnScreen(this, QSize(1060, 640));

    InitCatalogue();
    // While the code is empty, ReloadTab does nothing, SaveCatalogRecord writes nothing and
    // CheckCatalogInput answers true.
    m_tabCode.clear();
    // currentChanged was connected after the tabs were added, so the first tab gets its mark in
    // the tree, and its load if the grid is still empty, from this direct call.
    tabShown(m_tabs->currentIndex());
}

void MaterialCatalogueForm::buildTree() {
    // InitCatalogue runs again after clearItems; the tree is built only once.
    if (m_tree->topLevelItemCount() > 0) return;
    auto* root = new QTreeWidgetItem(m_tree, {QStringLiteral("原材料管理")});
    // Nothing follows the two-letter prefix here, so nodeChosen finds an empty key and choosing
    // the root leaves the tab as it is.
    root->setData(0, Qt::UserRole, QStringLiteral("bh"));
    const char* children[3] = {"库房设置", "材料品名设置", "材料信息维护"};
    for (int i = 0; i < 3; ++i) {
        auto* item = new QTreeWidgetItem(root, {QString::fromUtf8(children[i])});
        item->setData(0, Qt::UserRole, QStringLiteral("bh0%1").arg(i + 1));
    }
    root->setExpanded(true);
}

void MaterialCatalogueForm::declareLists() {
    using Setup = MasterRegisterList::Setup;
    using Kind = HeaderField::Kind;
    // The part of a Setup that the three lists have in common; each list then adds its own
    // callbacks. The column set must already be assigned, because the calls below dereference it.
    auto base = [](const auto& columns) {
        Setup s;
        columns.declare(s);
        s.trimCells = true;
        s.refuseAsInformation = true;
        s.continueTitle = kAppTitle;
        s.onChoose = kChosen;
        s.onAdd = kEntering;
        return s;
    };
    // An input of a list: its objectName, label and place; the table whose column sets its length.
    auto field = [](const QString& table, const QString& name, const char* label, int row, int col,
                    const char* required = nullptr) {
        // The required text is also the message for an empty input. Without one, as for 二级类 and
        // 平均单价, the input may stay empty.
        return HeaderField{.name = name,
                           .label = QString::fromUtf8(label),
                           .row = row,
                           .col = col,
                           .required = required ? QString::fromUtf8(required) : QString(),
                           .table = table};
    };
    // The number inputs pass no table, so no column sets their length. They are locked, as the
    // number normally comes from the list's next callback and not from typing.
    auto number = [&](const QString& name) {
        HeaderField f = field({}, name, "编号：", 0, 0);
        f.role = HeaderField::Role::Number;
        f.locked = true;
        return f;
    };
    auto combo = [](HeaderField f, const QStringList& items = {}) {
        f.kind = Kind::Combo;
        f.items = items;
        return f;
    };
    // Marks an input to be emptied for the next record. Category and sub-category are left
    // unmarked, so they can be kept while several similar records are entered in a row.
    auto cleared = [](HeaderField f) {
        f.clearedForNext = true;
        return f;
    };

    const QString warehouses = Col::Warehouse::table.name();
    // Each entry ties a store member to its grid column and its input. rows() and read() both go
    // by these entries, so a new member needs only one more entry to be shown, edited and saved.
    m_kfColumns = RecordColumns<CatalogueStore::Warehouse>{
        {.column = Col::Warehouse::no,
         .caption = QStringLiteral("^库房编号"),
         .width = 1500,
         .member = member(&CatalogueStore::Warehouse::no),
         .field = number(QStringLiteral("TxtKF(0)"))},
        {.column = Col::Warehouse::name,
         .caption = QStringLiteral("^库房名称"),
         .width = 2000,
         .member = member(&CatalogueStore::Warehouse::name),
         .field = cleared(
             field(warehouses, QStringLiteral("TxtKF(1)"), "库房名称：", 1, 0, "库房名称不能为空！"))}};
    Setup kf = base(*m_kfColumns);
    kf.focusOnAddColumn = Col::Warehouse::name;
    kf.next = [] { return CatalogueStore::nextWarehouseNo(); };
    // The list passes its mode: Add creates a warehouse under the number in the box, and another
    // mode renames the one that has that number.
    kf.store = [this](ListMode m) {
        const int no = numberOf(KF);
        const QString name = m_lists[KF]->text(Col::Warehouse::name);
        return m == MasterRegisterList::Add ? CatalogueStore::addWarehouse(no, name)
                                            : CatalogueStore::renameWarehouse(no, name);
    };
    kf.remove = [this] { return CatalogueStore::deleteWarehouse(numberOf(KF)); };
    kf.refresh = [this] { ReloadTab(); };

    const QString names = Col::ProductName::table.name();
    HeaderField pmSubKind = combo(field(names, QStringLiteral("CmbPM(1)"), "二级类别：", 2, 0));
    // Evaluated when the choices are asked for, so they follow the category then in CmbPM(0). Like
    // the other callbacks it reads m_lists, which is filled at the end of this method, so none of
    // them may run before that.
    pmSubKind.fill = [this] { return CatalogueStore::subKinds(m_lists[PM]->text(Col::ProductName::kind)); };
    using Product = CatalogueStore::ProductName;
    m_pmColumns = RecordColumns<Product>{
        {.column = Col::ProductName::no,
         .caption = QStringLiteral("^编号"),
         .width = 900,
         .member = member(&Product::no),
         .field = number(QStringLiteral("TxtPM(0)"))},
        {.column = Col::ProductName::kind,
         .caption = QStringLiteral("^类别"),
         .width = 1400,
         .member = member(&Product::kind),
         .field =
             combo(field(names, QStringLiteral("CmbPM(0)"), "类别：", 1, 0, "类别名称不能为空！"), kKinds)},
        {.column = Col::ProductName::subKind,
         .caption = QStringLiteral("^二级类"),
         .width = 1400,
         .member = member(&Product::subKind),
         .field = pmSubKind},
        {.column = Col::ProductName::name,
         .caption = QStringLiteral("^品名"),
         .width = 1000,
         .member = member(&Product::name),
         .field = cleared(field(names, QStringLiteral("TxtPM(1)"), "品名：", 3, 0, "品名不能为空！"))}};
    Setup pm = base(*m_pmColumns);
    pm.focusOnAddColumn = Col::ProductName::name;
    pm.next = [] { return CatalogueStore::nextProductNo(); };
    pm.store = [this](ListMode m) {
        // Reads the whole record from the inputs, its number included, so adding and changing
        // differ only in the store call.
        const CatalogueStore::ProductName p = m_pmColumns->read(*m_lists[PM]);
        return m == MasterRegisterList::Add ? CatalogueStore::addProductName(p)
                                            : CatalogueStore::updateProductName(p);
    };
    pm.remove = [this] { return CatalogueStore::deleteProductName(numberOf(PM)); };
    pm.refresh = [this] { ReloadTab(); };

    // The item's lists need its category first.
    auto ofKind = [this](auto source) {
        // nullopt instead of an empty list tells the caller that nothing was looked up. The source
        // is handed the trimmed category, so stray spaces do not affect the look-up.
        return [this, source]() -> std::optional<QStringList> {
            const QString kind = m_lists[SL]->text(Col::CatalogueItem::kind);
            if (kind.isEmpty()) {
                Prompt::information(kNeedKind);
                return std::nullopt;
            }
            return source(kind.trimmed());
        };
    };
    const QString items = Col::CatalogueItem::table.name();
    const char* const filled = "请把信息填写完整！";
    // Unlike the other two numbers this one can be typed, because sl.adding enables the box, so it
    // has to be checked for emptiness as well.
    HeaderField slNo = number(QStringLiteral("TxtSL(0)"));
    slNo.required = QString::fromUtf8(filled);
    HeaderField grade = cleared(field(items, QStringLiteral("TxtSL(1)"), "规格：", 2, 0, filled));
    grade.button = QStringLiteral("Command1");
    grade.buttonText = QStringLiteral("※");
    grade.buttonTakesFocus = true;
    grade.choose = [this](QWidget* box) {
        SymbolPickerDialog::pickInto(qobject_cast<QLineEdit*>(box), this);
    };
    HeaderField kind = combo(field(items, QStringLiteral("CmbSL(0)"), "类别：", 1, 0, filled), kKinds);
    kind.button = QStringLiteral("CmdLoad");
    kind.buttonTakesFocus = true;
    // One pick fills category, sub-category and product name together, so that the three belong to
    // each other. The fields are fetched when the button is pressed; at declaration time the list
    // does not exist yet.
    kind.choose = [this](QWidget*) {
        using V = MaterialValue;
        const MasterRegisterList* l = m_lists[SL];
        MaterialPicker::pick(
            PickFor::CatalogueProductName, {}, this,
            MaterialTargets::intoFields({{l->field(Col::CatalogueItem::kind), V::Category},
                                         {l->field(Col::CatalogueItem::subKind), V::SubCategory},
                                         {l->field(Col::CatalogueItem::name), V::Name}}));
    };
    // Emptied for the next item, so that a name typed for it is not added to the last one's.
    HeaderField name = cleared(combo(field(items, QStringLiteral("CmbSL(1)"), "品名：", 1, 4, filled)));
    // Narrowed by sub-category as well as category, both read from the inputs at the time of the
    // call.
    name.fill = ofKind([this](const QString& k) {
        return CatalogueStore::productNamesOf(k, m_lists[SL]->text(Col::CatalogueItem::subKind));
    });
    HeaderField warehouse = cleared(combo(field({}, QStringLiteral("CmbSL(2)"), "所属库房：", 3, 2)));
    warehouse.fill = [] { return CatalogueStore::warehouseNames(); };
    HeaderField subKind = combo(field(items, QStringLiteral("CmbSL(3)"), "二级类", 1, 2));
    subKind.fill = ofKind([](const QString& k) { return CatalogueStore::subKinds(k); });
    using Item = CatalogueStore::Item;
    namespace C = Col::CatalogueItem;
    // A price left empty is none; a stored NULL shows empty.
    const Member<Item> price{[](const Item& it) { return it.price ? it.price->text() : QString(); },
                             [](Item& it, const QString& t) {
                                 // Spaces alone count as empty, while "0" is parsed as a real
                                 // price; the two must stay apart, since one stores no price and
                                 // the other a price of zero.
                                 it.price = t.trimmed().isEmpty()
                                                ? std::nullopt
                                                : std::optional(Num::Decimal::parse(t.trimmed()));
                             }};
    // The inputs in the order their emptiness is told: the boxes, then the lists.
    m_slColumns = RecordColumns<Item>{
        {.column = C::no,
         .caption = QStringLiteral("^编号"),
         .width = 1000,
         .member = member(&Item::no),
         .field = slNo,
         .entry = 0},
        {.column = C::kind,
         .caption = QStringLiteral("^类别"),
         .width = 1200,
         .member = member(&Item::kind),
         .field = kind,
         .entry = 4},
        {.column = C::subKind,
         .caption = QStringLiteral("^二级类"),
         .width = 1600,
         .member = member(&Item::subKind),
         .field = subKind,
         .entry = 7},
        {.column = C::name,
         .caption = QStringLiteral("^品名"),
         .width = 1600,
         .member = member(&Item::name),
         .field = name,
         .entry = 5},
        {.column = C::grade,
         .caption = QStringLiteral("^规格"),
         .width = 1500,
         .member = member(&Item::grade),
         .field = grade,
         .entry = 1},
        {.column = C::quantity,
         .caption = QStringLiteral("^数量"),
         .width = 1000,
         .member = member(&Item::quantity),
         .field = cleared(field({}, QStringLiteral("TxtSL(2)"), "库存数量：", 2, 2, filled)),
         .entry = 2},
        {.column = C::unit,
         .caption = QStringLiteral("^单位"),
         .width = 1600,
         .member = member(&Item::unit),
         .field = cleared(combo(field(items, QStringLiteral("CmbSL(4)"), "单位：", 2, 4, filled),
                                kUnits.split(QLatin1Char('|')))),
         .entry = 8},
        {.column = Col::Warehouse::name,
         .caption = QStringLiteral("^所属库房"),
         .width = 1600,
         .member = member(&Item::warehouse),
         .field = warehouse,
         .entry = 6},
        {.column = C::price,
         .caption = QStringLiteral("^单位平均价格"),
         .width = 1600,
         .member = price,
         .field = cleared(field({}, QStringLiteral("TxtSL(4)"), "平均单价：", 3, 0)),
         .entry = 3}};
    // The entry numbers above set the order of the checks apart from the order of the grid
    // columns: with both 规格 (entry 1) and 类别 (entry 4) empty, 规格 comes up first although 类别 is the
    // earlier column.
    Setup sl = base(*m_slColumns);
    sl.focusOnAddColumn = Col::CatalogueItem::no;
    sl.next = [] { return CatalogueStore::nextItemNo(); };
    sl.store = [this](ListMode m) {
        int warehouseNo = 0;
        // Resolved before anything is stored, so an unknown warehouse name ends the save with a
        // refusal and no change. An empty name is accepted and leaves the number at 0.
        if (StoreOutcome r = warehouseOfInputs(&warehouseNo); !r) return r;
        const QString quantity = m_lists[SL]->text(Col::CatalogueItem::quantity);
        if (m == MasterRegisterList::Change && !Num::isNumber(quantity))
            // A change stores the quantity as it stands: it has to be a number.
            return StoreOutcome::fail(QStringLiteral("库存数量“%1”不是数字").arg(quantity));
        const CatalogueStore::Item it = itemFromInputs(warehouseNo);
        return m == MasterRegisterList::Add ? CatalogueStore::addItem(it) : CatalogueStore::updateItem(it);
    };
    sl.remove = [this] {
        // The deletion itself goes by the item number alone; the look-up only lets an unknown
        // warehouse name or a failed query stop it, as it stops a save.
        int warehouseNo = 0;
        if (StoreOutcome r = warehouseOfInputs(&warehouseNo); !r) return r;
        return CatalogueStore::deleteItem(numberOf(SL));
    };
    // Set apart from refresh because the two reload differently: after a deletion ReloadTab lists
    // the items of the category in the input, after a save the whole catalogue is shown.
    sl.removed = [this] { ReloadTab(); };
    // A saved item shows in the list it was saved from, as 刷新 would show it.
    sl.refresh = [this] { LoadSlGrid(CatalogueStore::items(CatalogueStore::ItemOrder::KindName)); };
    // The number tells updateItem and deleteItem which record is meant, so it must not be edited
    // once a row is chosen; adding opens the box again.
    sl.chosen = [this](int) { m_lists[SL]->field(Col::CatalogueItem::no)->setEnabled(false); };
    sl.adding = [this] { m_lists[SL]->field(Col::CatalogueItem::no)->setEnabled(true); };
    sl.finished = [this] {
        m_lists[SL]->clearEntry();
        m_lists[SL]->setText(Col::CatalogueItem::no, QString());
    };
    // Saving leaves adding and saving on, for a run of new items. ModifyRole is in neither list,
    // as this tab has no 修改 button.
    sl.afterSave = {{AddRole, SaveRole}, {ImportRole, DeleteRole}};

    // Must stay in the order of the Tab values, because the same index picks the list, the grid
    // and the page of a tab, and the number column in kNumber.
    Setup specs[3] = {std::move(kf), std::move(pm), std::move(sl)};
    for (int t = 0; t < 3; ++t) {
        m_lists[t] = new MasterRegisterList(m_grid[t], std::move(specs[t]), this);
        m_lists[t]->chooseOnClick();
        m_lists[t]->chooseOnMove();
        // The three tabs are one register: one entry at a time.
        if (t > 0) m_lists[t]->shareModeWith(m_lists[0]);
    }
}

// Reads the number input and not the grid's current row, so the number on view in the form decides
// which record is changed or deleted.
int MaterialCatalogueForm::numberOf(Tab tab) const {
    return catalogueNumber(m_lists[tab]->text(kNumber[tab]));
}

int MaterialCatalogueForm::editMode() const {
    // The lists share their mode with list 0, so asking that one answers for the three tabs.
    return m_lists[0]->mode();
}

// Brings the form to its starting state, on construction and again after clearItems. Only the
// warehouses are loaded here; the other two grids are left to tabShown, which reads them when
// their tab is opened without records.
void MaterialCatalogueForm::InitCatalogue() {
    buildTree();
    for (MasterRegisterList* l : m_lists)
        l->apply(kListed);
    // Must follow the loop, whose kListed switches ImportRole off; importing items needs no chosen
    // row.
    m_lists[SL]->apply({{ImportRole}, {}});
    m_lists[PM]->reset();
    m_lists[SL]->reset();
    LoadKfGrid();
    FieldAccess::refill(m_lists[SL]->combo(Col::Warehouse::name), CatalogueStore::warehouseNames());
    for (MasterRegisterList* l : m_lists)
        for (const HeaderField& f : l->fields().fields())
            MasterRegister::setText(l->fields().widgetOf(f), QString());
}

void MaterialCatalogueForm::LoadKfGrid() {
    m_lists[KF]->load(m_kfColumns->rows(CatalogueStore::warehouses()), true);
}
void MaterialCatalogueForm::LoadPmGrid() {
    m_lists[PM]->load(m_pmColumns->rows(CatalogueStore::productNames()), true);
}
// Takes the rows from the caller because the callers want different ones: the first showing sorts
// by sub-category too, 刷新 and a save sort by category and name, and ReloadTab asks for a single
// category.
void MaterialCatalogueForm::LoadSlGrid(const QList<CatalogueStore::Item>& items) {
    m_lists[SL]->load(m_slColumns->rows(items), true);
}

void MaterialCatalogueForm::nodeChosen(QTreeWidgetItem* item) {
    // Drops the prefix and turns the rest into a tab index: "bh02" leaves "02", which is 2 and so
    // tab 1.
    const QString key = item->data(0, Qt::UserRole).toString().mid(2);
    if (!key.isEmpty()) m_tabs->setCurrentIndex(key.toInt() - 1);
}

void MaterialCatalogueForm::tabShown(int index) {
    // The tree marks the node of the tab shown, however the tab was chosen.
    if (QTreeWidgetItem* root = m_tree->topLevelItem(0); root && index >= 0 && index < root->childCount()) {
        // Otherwise setCurrentItem would emit currentItemChanged and call nodeChosen back in the
        // middle of a tab change.
        const QSignalBlocker quiet(m_tree);
        m_tree->setCurrentItem(root->child(index));
    }
    // More than one row means that records are already on view, so going back to a tab does not
    // read the database again. A list without records is read anew each time its tab is shown.
    if (index < 0 || index > 2 || m_grid[index]->rows() > 1) return;
    bool ok = true;
    QString error;
    if (index == KF)
        m_lists[KF]->load(m_kfColumns->rows(CatalogueStore::warehouses(&ok, &error)), true);
    else if (index == PM)
        m_lists[PM]->load(m_pmColumns->rows(CatalogueStore::productNames(&ok, &error)), true);
    else
        LoadSlGrid(CatalogueStore::items(CatalogueStore::ItemOrder::KindSubKindName));
    // A warehouse or product-name list that cannot be read on showing its tab says why.
    if (!ok) Prompt::information(error, kAppTitle);
}

bool MaterialCatalogueForm::eventFilter(QObject* watched, QEvent* e) {
    // Delayed until the event loop runs again, since the mouse press that gave the focus would
    // otherwise place the cursor and drop the selection. The box is the timer's context, so
    // nothing runs if it is deleted meanwhile.
    if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, e);
}

void MaterialCatalogueForm::add(Tab tab) {
    // Comes first in each of these steps, because ReloadTab and the other methods that ask for
    // currentTab() have to act on the tab whose button was pressed.
    setTab(tab);
    m_lists[tab]->startAdd();
}

bool MaterialCatalogueForm::CheckCatalogInput() {
    return m_tabCode.isEmpty() || m_lists[currentTab()]->checkRequired();
}

// The columns carry only the warehouse's name, so its number, found beforehand by
// warehouseOfInputs, is added here.
CatalogueStore::Item MaterialCatalogueForm::itemFromInputs(int warehouseNo) const {
    CatalogueStore::Item it = m_slColumns->read(*m_lists[SL]);
    it.warehouseNo = warehouseNo;
    return it;
}

// Tells four cases apart: an empty name succeeds and leaves *warehouseNo untouched, so callers
// preset it to 0; a failed query returns its error; a name without a match is refused; a match
// sets the number.
StoreOutcome MaterialCatalogueForm::warehouseOfInputs(int* warehouseNo) const {
    const QString warehouse = m_lists[SL]->text(Col::Warehouse::name).trimmed();
    if (warehouse.isEmpty()) return StoreOutcome::success();
    QString err;
    const std::optional<QString> bh = GetBhByName(QStringLiteral("库房信息表"), warehouse, &err);
    if (!bh) return StoreOutcome::fail(err);
    if (bh->isEmpty()) return StoreOutcome::refuse(CatalogueStore::kNoWarehouse);
    *warehouseNo = catalogueNumber(*bh);
    return StoreOutcome::success();
}

bool MaterialCatalogueForm::SaveCatalogRecord() {
    return !m_tabCode.isEmpty() && m_lists[currentTab()]->write();
}

void MaterialCatalogueForm::save(Tab tab) {
    setTab(tab);
    // Done before the list's save, because the quantity is a required input and an empty box would
    // be refused; an item can thus be saved without typing a stock quantity.
    if (tab == SL && m_lists[SL]->text(Col::CatalogueItem::quantity).isEmpty())
        m_lists[SL]->setText(Col::CatalogueItem::quantity, QStringLiteral("0"));
    m_lists[tab]->save();
}

void MaterialCatalogueForm::remove(Tab tab) {
    setTab(tab);
    m_lists[tab]->remove();
}

void MaterialCatalogueForm::ReloadTab() {
    if (m_tabCode.isEmpty()) return;
    const Tab tab = currentTab();
    if (tab == KF) {
        LoadKfGrid();
        m_lists[KF]->setText(Col::Warehouse::no, QString());
        m_lists[KF]->setText(Col::Warehouse::name, QString());
    } else if (tab == PM) {
        LoadPmGrid();
    } else {
        // The category is read from the input, which is not cleared here, so the user stays with
        // the items just worked on; only the number is emptied.
        LoadSlGrid(CatalogueStore::itemsOfKind(m_lists[SL]->text(Col::CatalogueItem::kind)));
        m_lists[SL]->setText(Col::CatalogueItem::no, QString());
    }
    m_lists[tab]->apply(kListed);
    // The mode is shared, so this ends an entry for the other two tabs as well.
    m_lists[tab]->setMode(MasterRegisterList::None);
}

// On the item tab 刷新 lists the whole catalogue, without ReloadTab's category filter and without
// its reset of number, switches and mode.
void MaterialCatalogueForm::refresh(Tab tab) {
    setTab(tab);
    if (tab == SL)
        LoadSlGrid(CatalogueStore::items(CatalogueStore::ItemOrder::KindName));
    else
        ReloadTab();
}

void MaterialCatalogueForm::importItems() {
    const QString path = FileFinderDialog::choose(this, FileFinderDialog::excelImportSetup());
    StoreOutcome r = StoreOutcome::success();
    if (!path.isEmpty()) {
        // The block ends the progress dialog's life before the list is reloaded and the outcome is
        // told, so it does not stand in front of the message.
        ImportProgressDialog progress(this);
        r = CatalogueImport::importWorkbook(path, nullptr, progress.step());
    }
    // Reloads whatever the outcome, a cancelled choice or a failed import included, so the grid
    // shows what the table now holds before a message appears.
    refresh(SL);
    if (path.isEmpty()) return;
    if (FormParts::showOutcome(r, CatalogueImport::kFailed, {.refusal = FormParts::Refusal::Failure}))
        Prompt::information(QStringLiteral("数据导入成功！"), kAppTitle);
}

void MaterialCatalogueForm::clearItems() {
    if (!Prompt::question(QStringLiteral("此功能将彻底删除材料库中所有材料信息，您确定要删除吗？"), {},
                          QMessageBox::Critical))
        return;
    // Reached only after a yes to the question. If the store refuses or fails, the form keeps its
    // rows and inputs; after a success InitCatalogue resets them.
    if (!FormParts::showOutcome(CatalogueStore::clearItems(), kDeleteFailed,
                                {.refusal = FormParts::Refusal::Information}))
        return;
    InitCatalogue();
}

void MaterialCatalogueForm::searchItems() {
    {
        // What the search writes into the list is no choice of a row.
        const QSignalBlocker quiet(m_grid[SL]);
        RegisterSearch::search(RegisterSearchKind::Stock, this, [this](const std::vector<QStringList>& rows) {
            FieldAccess::fillGrid(m_grid[SL], rows, false);
        });
    }
    // Signals were blocked while the grid was filled, so the current row is taken over explicitly
    // once the blocker is gone.
    m_lists[SL]->takeCurrentRow();
    // Comes last so that its switches are the ones that stand: after a search saving is on, while
    // adding, importing and deleting are off.
    m_lists[SL]->apply(kEntering);
}

void MaterialCatalogueForm::reject() {
    // QDialog also sends a close of the window through reject, so the title bar's button is
    // covered too. When mayClose answers no, the dialog simply stays open.
    if (UnsavedWork::mayClose(this)) QDialog::reject();
}
