#include "masterdata/MaterialCatalogueForm.h"

#include "common/FileFinderDialog.h"
#include "common/FlexGrid.h"
#include "common/FormQueries.h"
#include "common/FormSize.h"
#include "common/ImportProgressDialog.h"
#include "common/InputFilters.h"
#include "common/Numbers.h"
#include "common/Prompt.h"
#include "common/SymbolPicker.h"
#include "db/QueryHelpers.h"
#include "dialogs/CallerControls.h"
#include "dialogs/MaterialPicker.h"
#include "dialogs/RegisterSearch.h"
#include "documents/MasterRegister.h"
#include "documents/MaterialTargets.h"
#include "documents/UnsavedWork.h"
#include "masterdata/CatalogueImport.h"
#include "masterdata/MasterData.h"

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

using namespace MasterData;
using namespace MasterRegister;
using ListMode = MasterRegisterList::Mode;

namespace {

const QStringList kKinds = {QStringLiteral("大材"), QStringLiteral("零星材料"), QStringLiteral("租赁材料")};
const QString kUnits =
    QStringLiteral("吨|斤|公斤|块|千块|平方米|立方米|米|㎡|m3 |Kg|桶|只|个|把|樘|扇|台|本|瓶|捆|顶|"
                   "箱|卷|套|张|盒|根|支|付|件|条|颗");
const QString kNeedKind = QStringLiteral("请选择材料类别！");

// The steps' switches of the four editing actions (the others are always on).
const Switch kListed{{AddRole}, {ModifyRole, ImportRole, DeleteRole, SaveRole}};
const Switch kChosen{{AddRole, ModifyRole, ImportRole, DeleteRole, SaveRole}, {}};
const Switch kEntering{{SaveRole}, {AddRole, ModifyRole, ImportRole, DeleteRole}};

int number(const QString& t) {
    return int(std::lround(Num::val(t.trimmed())));
}

QComboBox* editableCombo(const QString& name, QWidget* parent, const QStringList& items = {}) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->addItems(items);
    c->setCurrentIndex(-1);
    c->setEditText(QString());
    return c;
}

} // namespace

MaterialCatalogueForm::MaterialCatalogueForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("原材料参数设置"));
    setWindowTitle(QStringLiteral("原材料参数设置"));

    auto* top = new QToolBar(this);
    top->setObjectName(QStringLiteral("Toolbar1"));
    for (const QString& caption : {QStringLiteral("查询"), QStringLiteral("退出")}) {
        QAction* a = top->addAction(caption);
        a->setObjectName(caption);
        connect(a, &QAction::triggered, this, &QDialog::reject);
    }

    auto* treeBox = new QGroupBox(QStringLiteral("功能选择区"), this);
    m_tree = new QTreeWidget(treeBox);
    m_tree->setObjectName(QStringLiteral("Tree"));
    m_tree->setHeaderHidden(true);
    (new QVBoxLayout(treeBox))->addWidget(m_tree);
    connect(m_tree, &QTreeWidget::itemClicked, this, &MaterialCatalogueForm::nodeChosen);
    // The arrow keys walk the tree as clicks do.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) nodeChosen(item);
    });

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    const QString gridNames[3] = {QStringLiteral("MSFKF"), QStringLiteral("MSFPM"), QStringLiteral("MSFSL")};
    const QString barNames[3] = {QStringLiteral("TobarKF"), QStringLiteral("TobarPM"),
                                 QStringLiteral("TobarSL")};
    QWidget* pages[3];
    for (int t = 0; t < 3; ++t) {
        pages[t] = new QWidget(m_tabs);
        m_grid[t] = new FlexGrid(pages[t]);
        m_grid[t]->setObjectName(gridNames[t]);
        m_grid[t]->setSortOnHeaderClick(t != KF);
        m_bar[t] = new QToolBar(pages[t]);
        m_bar[t]->setObjectName(barNames[t]);
    }

    // 库房设置
    for (int i = 0; i < 2; ++i) {
        m_kf[i] = new QLineEdit(pages[KF]);
        m_kf[i]->setObjectName(QStringLiteral("TxtKF(%1)").arg(i));
        m_pmTxt[i] = new QLineEdit(pages[PM]);
        m_pmTxt[i]->setObjectName(QStringLiteral("TxtPM(%1)").arg(i));
    }
    m_kf[0]->setEnabled(false);
    limitTo(m_kf[1], QStringLiteral("库房信息表"), QStringLiteral("名称"));
    {
        auto* l = new QVBoxLayout(pages[KF]);
        l->addWidget(titleLabel(QStringLiteral("库房设置"), pages[KF]));
        auto* f = new QGridLayout;
        f->addWidget(new QLabel(QStringLiteral("编号："), pages[KF]), 0, 0);
        f->addWidget(m_kf[0], 0, 1);
        f->addWidget(new QLabel(QStringLiteral("库房名称："), pages[KF]), 1, 0);
        f->addWidget(m_kf[1], 1, 1);
        l->addLayout(f);
        l->addWidget(m_grid[KF], 1);
        l->addWidget(m_bar[KF]);
    }

    // 材料品名设置
    m_pmCmb[0] = editableCombo(QStringLiteral("CmbPM(0)"), pages[PM], kKinds);
    m_pmCmb[1] = editableCombo(QStringLiteral("CmbPM(1)"), pages[PM]);
    m_pmTxt[0]->setEnabled(false);
    limitTo(m_pmTxt[1], QStringLiteral("材料品名表"), QStringLiteral("品名"));
    limitTo(m_pmCmb[0]->lineEdit(), QStringLiteral("材料品名表"), QStringLiteral("类别"));
    limitTo(m_pmCmb[1]->lineEdit(), QStringLiteral("材料品名表"), QStringLiteral("类别2"));
    {
        auto* l = new QVBoxLayout(pages[PM]);
        l->addWidget(titleLabel(QStringLiteral("原材料品名登记"), pages[PM]));
        auto* f = new QGridLayout;
        f->addWidget(new QLabel(QStringLiteral("编号："), pages[PM]), 0, 0);
        f->addWidget(m_pmTxt[0], 0, 1);
        f->addWidget(new QLabel(QStringLiteral("类别："), pages[PM]), 1, 0);
        f->addWidget(m_pmCmb[0], 1, 1);
        f->addWidget(new QLabel(QStringLiteral("二级类别："), pages[PM]), 2, 0);
        f->addWidget(m_pmCmb[1], 2, 1);
        f->addWidget(new QLabel(QStringLiteral("可自定义手工输入"), pages[PM]), 2, 2);
        f->addWidget(new QLabel(QStringLiteral("品名："), pages[PM]), 3, 0);
        f->addWidget(m_pmTxt[1], 3, 1);
        l->addLayout(f);
        l->addWidget(
            new QLabel(QStringLiteral("二级类别说明：如果该材料没有二级类别，可以不用输入"), pages[PM]));
        l->addWidget(m_grid[PM], 1);
        l->addWidget(m_bar[PM]);
    }

    // 材料信息维护
    QWidget* sl = pages[SL];
    for (int i : {0, 1, 2, 4}) {
        m_sl[i] = new QLineEdit(sl);
        m_sl[i]->setObjectName(QStringLiteral("TxtSL(%1)").arg(i));
        m_sl[i]->installEventFilter(this);
    }
    m_slCmb[0] = editableCombo(QStringLiteral("CmbSL(0)"), sl, kKinds);
    m_slCmb[1] = editableCombo(QStringLiteral("CmbSL(1)"), sl);
    m_slCmb[2] = editableCombo(QStringLiteral("CmbSL(2)"), sl);
    m_slCmb[3] = editableCombo(QStringLiteral("CmbSL(3)"), sl);
    m_slCmb[4] = editableCombo(QStringLiteral("CmbSL(4)"), sl, kUnits.split(QLatin1Char('|')));
    m_sl[0]->setEnabled(false);
    const QString items = QStringLiteral("材料规格表");
    limitTo(m_sl[1], items, QStringLiteral("规格"));
    limitTo(m_slCmb[0]->lineEdit(), items, QStringLiteral("类别"));
    limitTo(m_slCmb[1]->lineEdit(), items, QStringLiteral("品名"));
    limitTo(m_slCmb[2]->lineEdit(), QStringLiteral("库房信息表"), QStringLiteral("名称"));
    limitTo(m_slCmb[3]->lineEdit(), items, QStringLiteral("类别2"));
    limitTo(m_slCmb[4]->lineEdit(), items, QStringLiteral("单位"));
    for (QComboBox* c : {m_pmCmb[1], m_slCmb[1], m_slCmb[2], m_slCmb[3]})
        c->installEventFilter(this);
    m_cmdLoad = new QToolButton(sl);
    m_cmdLoad->setObjectName(QStringLiteral("CmdLoad"));
    m_cmdLoad->setText(QStringLiteral("…"));
    connect(m_cmdLoad, &QToolButton::clicked, this, [this] {
        using V = MaterialValue;
        MaterialPicker::pick(
            PickFor::CatalogueProductName, {}, this,
            MaterialTargets::intoFields(
                {{m_slCmb[0], V::Category}, {m_slCmb[3], V::SubCategory}, {m_slCmb[1], V::Name}}));
    });
    m_symbol = new QToolButton(sl);
    m_symbol->setObjectName(QStringLiteral("Command1"));
    m_symbol->setText(QStringLiteral("※"));
    connect(m_symbol, &QToolButton::clicked, this, [this] { SymbolPickerDialog::pickInto(m_sl[1], this); });
    {
        auto* l = new QVBoxLayout(sl);
        l->addWidget(titleLabel(QStringLiteral("材料信息维护"), sl));
        auto* f = new QGridLayout;
        auto at = [&](int row, int col, const char* caption, QWidget* w, QWidget* extra = nullptr) {
            f->addWidget(new QLabel(QString::fromUtf8(caption), sl), row, col);
            if (!extra) {
                f->addWidget(w, row, col + 1);
                return;
            }
            auto* pair = new QHBoxLayout;
            pair->setSpacing(0);
            pair->addWidget(w, 1);
            pair->addWidget(extra);
            f->addLayout(pair, row, col + 1);
        };
        at(0, 0, "编号：", m_sl[0]);
        at(1, 0, "类别：", m_slCmb[0], m_cmdLoad);
        at(1, 2, "二级类", m_slCmb[3]);
        at(1, 4, "品名：", m_slCmb[1]);
        at(2, 0, "规格：", m_sl[1], m_symbol);
        at(2, 2, "库存数量：", m_sl[2]);
        at(2, 4, "单位：", m_slCmb[4]);
        at(3, 0, "平均单价：", m_sl[4]);
        at(3, 2, "所属库房：", m_slCmb[2]);
        for (int c : {1, 3, 5})
            f->setColumnStretch(c, 1);
        l->addLayout(f);
        l->addWidget(new QLabel(QStringLiteral("库房物资信息列表："), sl));
        l->addWidget(m_grid[SL], 1);
        l->addWidget(
            new QLabel(QStringLiteral("注：您还可以在材料入库时直接在入库单中填写，系统会自动保存到物资库中,"
                                      "但最好在此功能中设置"),
                       sl));
        l->addWidget(m_bar[SL]);
    }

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

    declareLists();
    // Each tab's toolbar, in the order of its actions: caption, role in the list's rules, step.
    const struct {
        Tab tab;
        const char* caption;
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
    for (const auto& act : actions) {
        QAction* a = m_bar[act.tab]->addAction(QString::fromUtf8(act.caption));
        a->setObjectName(a->text());
        connect(a, &QAction::triggered, this, act.run);
        if (act.role != RoleCount) m_lists[act.tab]->setButton(act.role, a);
    }

    // Tab (and Enter) runs through each tab's inputs as they stand, row by row, then its list.
    const std::vector<QWidget*> orders[3] = {{m_kf[1], m_grid[KF]},
                                             {m_pmCmb[0], m_pmCmb[1], m_pmTxt[1], m_grid[PM]},
                                             {m_sl[0], m_slCmb[0], m_cmdLoad, m_slCmb[3], m_slCmb[1], m_sl[1],
                                              m_symbol, m_sl[2], m_slCmb[4], m_sl[4], m_slCmb[2],
                                              m_grid[SL]}};
    for (const std::vector<QWidget*>& order : orders)
        for (size_t i = 1; i < order.size(); ++i)
            setTabOrder(order[i - 1], order[i]);

    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    InputFilters::focusColourAll(this);
    FormSize::fitOnScreen(this, QSize(1060, 640));

    InitCatalogue();
    m_tabCode.clear();
    tabShown(m_tabs->currentIndex());
}

void MaterialCatalogueForm::buildTree() {
    if (m_tree->topLevelItemCount() > 0) return;
    auto* root = new QTreeWidgetItem(m_tree, {QStringLiteral("原材料管理")});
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
    auto base = [](const QString& format, std::vector<int> widths) {
        Setup s;
        s.format = format;
        s.widths = std::move(widths);
        s.trimCells = true;
        s.refuseAsInformation = true;
        s.continueTitle = kAppTitle;
        s.onChoose = kChosen;
        s.onAdd = kEntering;
        return s;
    };

    Setup kf = base(QStringLiteral("^库房编号|^库房名称"), {1500, 2000});
    kf.cells = {{0, m_kf[0]}, {1, m_kf[1]}};
    kf.numberBox = m_kf[0];
    kf.clearOnAdd = {m_kf[1]};
    kf.focusOnAdd = m_kf[1];
    kf.required = {{m_kf[1], QStringLiteral("库房名称不能为空！")}};
    kf.next = [] { return CatalogueStore::nextWarehouseNo(); };
    kf.store = [this](ListMode m) {
        const int no = number(m_kf[0]->text());
        return m == MasterRegisterList::Add ? CatalogueStore::addWarehouse(no, m_kf[1]->text())
                                            : CatalogueStore::renameWarehouse(no, m_kf[1]->text());
    };
    kf.remove = [this] { return CatalogueStore::deleteWarehouse(number(m_kf[0]->text())); };
    kf.refresh = [this] { ReloadTab(); };

    Setup pm = base(QStringLiteral("^编号|^类别|^二级类|^品名"), {900, 1400, 1400, 1000});
    pm.cells = {{0, m_pmTxt[0]}, {1, m_pmCmb[0]}, {2, m_pmCmb[1]}, {3, m_pmTxt[1]}};
    pm.numberBox = m_pmTxt[0];
    pm.clearOnAdd = {m_pmTxt[1]};
    pm.focusOnAdd = m_pmTxt[1];
    pm.required = {{m_pmCmb[0], QStringLiteral("类别名称不能为空！")},
                   {m_pmTxt[1], QStringLiteral("品名不能为空！")}};
    pm.next = [] { return CatalogueStore::nextProductNo(); };
    pm.store = [this](ListMode m) {
        CatalogueStore::ProductName p;
        p.no = number(m_pmTxt[0]->text());
        p.kind = m_pmCmb[0]->currentText();
        p.subKind = m_pmCmb[1]->currentText();
        p.name = m_pmTxt[1]->text();
        return m == MasterRegisterList::Add ? CatalogueStore::addProductName(p)
                                            : CatalogueStore::updateProductName(p);
    };
    pm.remove = [this] { return CatalogueStore::deleteProductName(number(m_pmTxt[0]->text())); };
    pm.refresh = [this] { ReloadTab(); };

    Setup sl = base(QStringLiteral("^编号|^类别|^二级类|^品名|^规格|^数量|^单位|^所属库房|^单位平均价格"),
                    {1000, 1200, 1600, 1600, 1500, 1000, 1600, 1600, 1600});
    sl.cells = {{0, m_sl[0]}, {1, m_slCmb[0]}, {2, m_slCmb[3]}, {3, m_slCmb[1]}, {4, m_sl[1]},
                {5, m_sl[2]}, {6, m_slCmb[4]}, {7, m_slCmb[2]}, {8, m_sl[4]}};
    sl.numberBox = m_sl[0];
    sl.clearOnAdd = {m_sl[1], m_sl[2], m_sl[4], m_slCmb[4], m_slCmb[2]};
    sl.focusOnAdd = m_sl[0];
    for (QWidget* box :
         std::initializer_list<QWidget*>{m_sl[0], m_sl[1], m_sl[2], m_slCmb[0], m_slCmb[1], m_slCmb[4]})
        sl.required.push_back({box, QStringLiteral("请把信息填写完整！")});
    sl.next = [] { return CatalogueStore::nextItemNo(); };
    sl.store = [this](ListMode m) {
        int warehouseNo = 0;
        if (StoreOutcome r = warehouseOfInputs(&warehouseNo); !r) return r;
        if (m == MasterRegisterList::Change && !Num::isNumber(m_sl[2]->text()))
            // A change stores the quantity as it stands: it has to be a number.
            return StoreOutcome::fail(QStringLiteral("库存数量“%1”不是数字").arg(m_sl[2]->text()));
        const CatalogueStore::Item it = itemFromInputs(warehouseNo);
        return m == MasterRegisterList::Add ? CatalogueStore::addItem(it) : CatalogueStore::updateItem(it);
    };
    sl.remove = [this] {
        int warehouseNo = 0;
        if (StoreOutcome r = warehouseOfInputs(&warehouseNo); !r) return r;
        return CatalogueStore::deleteItem(number(m_sl[0]->text()));
    };
    sl.removed = [this] { ReloadTab(); };
    // A saved item shows in the list it was saved from, as 刷新 would show it.
    sl.refresh = [this] { LoadSlGrid(CatalogueStore::items(CatalogueStore::ItemOrder::KindName)); };
    sl.chosen = [this](int) { m_sl[0]->setEnabled(false); };
    sl.adding = [this] { m_sl[0]->setEnabled(true); };
    sl.finished = [this] {
        for (QWidget* e :
             std::initializer_list<QWidget*>{m_sl[1], m_sl[2], m_sl[4], m_sl[0], m_slCmb[4], m_slCmb[2]})
            MasterRegister::setText(e, QString());
    };
    sl.afterSave = {{AddRole, SaveRole}, {ImportRole, DeleteRole}};

    Setup specs[3] = {std::move(kf), std::move(pm), std::move(sl)};
    for (int t = 0; t < 3; ++t) {
        m_lists[t] = new MasterRegisterList(m_grid[t], std::move(specs[t]), this);
        m_lists[t]->chooseOnClick();
        m_lists[t]->chooseOnMove();
        // The three tabs are one register: one entry at a time.
        if (t > 0) m_lists[t]->shareModeWith(m_lists[0]);
    }
}

int MaterialCatalogueForm::editMode() const {
    return m_lists[0]->mode();
}

void MaterialCatalogueForm::InitCatalogue() {
    buildTree();
    for (MasterRegisterList* l : m_lists)
        l->apply(kListed);
    m_lists[SL]->apply({{ImportRole}, {}});
    m_lists[PM]->reset();
    m_lists[SL]->reset();
    LoadKfGrid();
    CallerControls::refill(m_slCmb[2], CatalogueStore::warehouseNames());
    for (QLineEdit* e : {m_kf[0], m_kf[1], m_pmTxt[0], m_pmTxt[1], m_sl[0], m_sl[1], m_sl[2], m_sl[4]})
        e->clear();
    for (QComboBox* c : {m_pmCmb[0], m_pmCmb[1], m_slCmb[0], m_slCmb[1], m_slCmb[2], m_slCmb[3], m_slCmb[4]})
        MasterRegister::setText(c, QString());
}

void MaterialCatalogueForm::LoadKfGrid() {
    m_lists[KF]->load(CatalogueStore::warehouses(), true);
}
void MaterialCatalogueForm::LoadPmGrid() {
    m_lists[PM]->load(CatalogueStore::productNames(), true);
}
void MaterialCatalogueForm::LoadSlGrid(const QList<QStringList>& rows) {
    m_lists[SL]->load(rows, true);
}

void MaterialCatalogueForm::nodeChosen(QTreeWidgetItem* item) {
    const QString key = item->data(0, Qt::UserRole).toString().mid(2);
    if (!key.isEmpty()) m_tabs->setCurrentIndex(key.toInt() - 1);
}

void MaterialCatalogueForm::tabShown(int index) {
    // The tree marks the node of the tab shown, however the tab was chosen.
    if (QTreeWidgetItem* root = m_tree->topLevelItem(0); root && index >= 0 && index < root->childCount()) {
        const QSignalBlocker quiet(m_tree);
        m_tree->setCurrentItem(root->child(index));
    }
    if (index < 0 || index > 2 || m_grid[index]->rows() > 1) return;
    bool ok = true;
    QString error;
    if (index == KF)
        m_lists[KF]->load(CatalogueStore::warehouses(&ok, &error), true);
    else if (index == PM)
        m_lists[PM]->load(CatalogueStore::productNames(&ok, &error), true);
    else
        LoadSlGrid(CatalogueStore::items(CatalogueStore::ItemOrder::KindSubKindName));
    // A warehouse or product-name list that cannot be read on showing its tab says why.
    if (!ok) Prompt::information(error, kAppTitle);
}

bool MaterialCatalogueForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Coming back from a message box or a list is no new entry into the box.
        const bool entered = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        if (auto* box = qobject_cast<QComboBox*>(watched); box && entered) fillOnFocus(box);
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    }
    return QDialog::eventFilter(watched, e);
}

void MaterialCatalogueForm::fillOnFocus(QComboBox* box) {
    const QString kind = m_slCmb[0]->currentText().trimmed();
    if (box == m_pmCmb[1]) {
        CallerControls::refill(box, CatalogueStore::subKinds(m_pmCmb[0]->currentText()));
    } else if (box == m_slCmb[2]) {
        CallerControls::refill(box, CatalogueStore::warehouseNames());
    } else if (m_slCmb[0]->currentText().isEmpty()) {
        Prompt::information(kNeedKind);
    } else if (box == m_slCmb[3]) {
        CallerControls::refill(box, CatalogueStore::subKinds(kind));
    } else if (box == m_slCmb[1]) {
        CallerControls::refill(box, CatalogueStore::productNamesOf(kind, m_slCmb[3]->currentText()));
    }
}

void MaterialCatalogueForm::add(Tab tab) {
    setTab(tab);
    m_lists[tab]->startAdd();
}

bool MaterialCatalogueForm::CheckCatalogInput() {
    return m_tabCode.isEmpty() || m_lists[currentTab()]->checkRequired();
}

CatalogueStore::Item MaterialCatalogueForm::itemFromInputs(int warehouseNo) const {
    CatalogueStore::Item it;
    it.no = number(m_sl[0]->text());
    it.kind = m_slCmb[0]->currentText();
    it.subKind = m_slCmb[3]->currentText();
    it.name = m_slCmb[1]->currentText();
    it.grade = m_sl[1]->text();
    it.unit = m_slCmb[4]->currentText();
    it.quantity = Num::val(m_sl[2]->text().trimmed());
    it.warehouseNo = warehouseNo;
    it.price = Num::val(m_sl[4]->text());
    return it;
}

StoreOutcome MaterialCatalogueForm::warehouseOfInputs(int* warehouseNo) const {
    const QString warehouse = m_slCmb[2]->currentText().trimmed();
    if (warehouse.isEmpty()) return StoreOutcome::success();
    QString err;
    const std::optional<QString> bh = GetBhByName(QStringLiteral("库房信息表"), warehouse, &err);
    if (!bh) return StoreOutcome::fail(err);
    if (bh->isEmpty()) return StoreOutcome::refuse(CatalogueStore::kNoWarehouse);
    *warehouseNo = number(*bh);
    return StoreOutcome::success();
}

bool MaterialCatalogueForm::SaveCatalogRecord() {
    return !m_tabCode.isEmpty() && m_lists[currentTab()]->write();
}

void MaterialCatalogueForm::save(Tab tab) {
    setTab(tab);
    if (tab == SL && m_sl[2]->text().isEmpty()) m_sl[2]->setText(QStringLiteral("0"));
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
        m_kf[0]->clear();
        m_kf[1]->clear();
    } else if (tab == PM) {
        LoadPmGrid();
    } else {
        LoadSlGrid(CatalogueStore::itemsOfKind(m_slCmb[0]->currentText()));
        m_sl[0]->clear();
    }
    m_lists[tab]->apply(kListed);
    m_lists[tab]->setMode(MasterRegisterList::None);
}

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
        ImportProgressDialog progress(this);
        r = CatalogueImport::importWorkbook(path, nullptr, progress.step());
    }
    refresh(SL);
    if (path.isEmpty()) return;
    if (r.ok)
        Prompt::information(QStringLiteral("数据导入成功！"), kAppTitle);
    else
        Prompt::failure(CatalogueImport::kFailed, r.message);
}

void MaterialCatalogueForm::clearItems() {
    if (!Prompt::question(QStringLiteral("此功能将彻底删除材料库中所有材料信息，您确定要删除吗？"), {},
                          QMessageBox::Critical))
        return;
    if (!tell(CatalogueStore::clearItems(), kDeleteFailed)) return;
    InitCatalogue();
}

void MaterialCatalogueForm::searchItems() {
    {
        // What the search writes into the list is no choice of a row.
        const QSignalBlocker quiet(m_grid[SL]);
        RegisterSearch::search(RegisterSearchKind::Stock, this, [this](const std::vector<QStringList>& rows) {
            CallerControls::fillGrid(m_grid[SL], rows, false);
        });
    }
    m_lists[SL]->takeCurrentRow();
    m_lists[SL]->apply(kEntering);
}

void MaterialCatalogueForm::reject() {
    if (UnsavedWork::mayClose(this)) QDialog::reject();
}
