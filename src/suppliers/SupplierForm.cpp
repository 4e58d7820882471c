/*
 * Keeps the supplier records and lets one chosen supplier steer the neighbouring tabs. Column
 * tables tie a stored value, its grid column and its input together; the list widget built from
 * them calls back here to number, check, store and remove a supplier. The kinds and the costing
 * mark have no input in those tables, so they are carried by hand between the record and their
 * check boxes. The register has to be built before other tabs join its edit mode, and the lists
 * are filled after that. A row chosen on the left reloads the register and the vehicle, price and
 * payment tabs.
 */
#include "suppliers/SupplierForm.h"

#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "documents/ContractFormParts.h"
#include "documents/FormParts.h"
#include "documents/MasterDataUi.h"
#include "documents/MasterRegister.h"
#include "suppliers/SupplierPaymentTab.h"
#include "suppliers/SupplierPriceTab.h"
#include "suppliers/SupplierSettleTab.h"
#include "suppliers/SupplierVehicleTab.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using ContractParts::fill;
using FormParts::toolbar;
using namespace MasterRegister;
namespace S = SupplierStore;

namespace {

using Supplier = S::Supplier;

// 类别 as the lists show it: the names of the kinds its flags hold ("大材、运输"), read back into
// the flags when a row is chosen.
Member<Supplier> kindsShown() {
    // The position in this list is the position in the flags: "10001" shows as "大材、运输". A new
    // order here would give stored flags another meaning, so it has to match kKindItems.
    static const QStringList names = {QStringLiteral("大材"), QStringLiteral("零星材料"),
                                      QStringLiteral("机械设备"), QStringLiteral("租赁材料"),
                                      QStringLiteral("运输")};
    // Joins and splits alike, so this mark must not occur inside a kind's name.
    static const QString separator = QStringLiteral("、");
    return {[](const Supplier& s) {
                QStringList out;
                // mid() past the end gives an empty string, so flags shorter than five characters
                // leave the missing kinds out instead of failing.
                for (int k = 0; k < names.size(); ++k)
                    if (s.flags.mid(k, 1) == QLatin1String("1")) out << names[k];
                return out.join(separator);
            },
            [](Supplier& s, const QString& t) {
                // An empty cell yields no names here, and the loop below then writes "00000".
                const QStringList shown = t.split(separator, Qt::SkipEmptyParts);
                // Rebuilt from nothing, one character per known kind, so the result is five
                // characters long whatever the record held; a text that is no known name is
                // dropped.
                s.flags.clear();
                for (const QString& n : names)
                    s.flags += shown.contains(n) ? QLatin1Char('1') : QLatin1Char('0');
            }};
}

// The form's own list of suppliers.
const RecordColumns<Supplier> kSideList{{.column = Col::Supplier::no,
                                         .caption = QStringLiteral("^编号"),
                                         .width = 800,
                                         .member = member(&Supplier::no)},
                                        {.column = Col::Supplier::flags,
                                         .caption = QStringLiteral("^供应商类别"),
                                         .width = 1800,
                                         .member = kindsShown()},
                                        {.column = Col::Supplier::name,
                                         .caption = QStringLiteral("<供应商名称"),
                                         .width = 2500,
                                         .member = member(&Supplier::name)}};

// An input of the register at its row and column; emptied for the next supplier.
HeaderField entry(int i, const char* label, int row, int col, bool limited = true) {
    // The number becomes the object name: entry(7, ...) makes "Txt(7)". The table name goes along
    // unless the caller passes false.
    return registerField({}, QStringLiteral("Txt(%1)").arg(i), QString::fromUtf8(label), row, col, -1,
                         HeaderField::Kind::Text, limited ? Col::Supplier::table.name() : QString());
}

// Removal finds the supplier by this number, so it is locked against typing. It keeps its text
// when the other inputs are emptied for the next supplier.
HeaderField numberEntry() {
    HeaderField f = entry(0, "编号：", 0, 0);
    f.role = HeaderField::Role::Number;
    f.locked = true;
    f.clearedForNext = false;
    return f;
}

// Passes no table name: the length of this input is held to four characters by eventFilter() and
// again by checkSupplier().
HeaderField limitEntry() {
    HeaderField f = entry(7, "付款限额：", 4, 2, false);
    f.numeric = true;
    return f;
}

// The register: its list, its inputs and the supplier they show. 类别 shows in the kinds'
// check list and 核算标志 in its check box.
const RecordColumns<Supplier> kRegister{{.column = Col::Supplier::no,
                                         .caption = QStringLiteral("^编号"),
                                         .width = 900,
                                         .member = member(&Supplier::no),
                                         .field = numberEntry()},
                                        {.column = Col::Supplier::flags,
                                         .caption = QStringLiteral("类别"),
                                         .width = 1800,
                                         .member = kindsShown()},
                                        {.column = Col::Supplier::name,
                                         .caption = QStringLiteral("供应商名称"),
                                         .width = 2500,
                                         .member = member(&Supplier::name),
                                         .field = entry(1, "供应商名称：", 0, 2)},
                                        {.column = Col::Supplier::contact,
                                         .caption = QStringLiteral("法人代表"),
                                         .width = 1500,
                                         .member = member(&Supplier::contact),
                                         .field = entry(2, "法人(联系人)：", 2, 0)},
                                        {.column = Col::Supplier::title,
                                         .caption = QStringLiteral("法人职务"),
                                         .width = 1500,
                                         .member = member(&Supplier::title),
                                         .field = entry(3, "法人(联系人)职务：", 2, 2)},
                                        {.column = Col::Supplier::post,
                                         .caption = QStringLiteral("邮政编号"),
                                         .width = 1500,
                                         .member = member(&Supplier::post),
                                         .field = entry(4, "邮政编号：", 3, 0)},
                                        {.column = Col::Supplier::phone,
                                         .caption = QStringLiteral("联系电话"),
                                         .width = 2000,
                                         .member = member(&Supplier::phone),
                                         .field = entry(5, "联系电话：", 3, 2)},
                                        {.column = Col::Supplier::address,
                                         .caption = QStringLiteral("地址"),
                                         .width = 2000,
                                         .member = member(&Supplier::address),
                                         .field = entry(6, "地    址：", 4, 0)},
                                        {.column = Col::Supplier::limit,
                                         .caption = QStringLiteral("付款限额"),
                                         .width = 1000,
                                         .member = member(&Supplier::limit),
                                         .field = limitEntry()},
                                        {.column = Col::Supplier::bank,
                                         .caption = QStringLiteral("银行名称"),
                                         .width = 2000,
                                         .member = member(&Supplier::bank),
                                         .field = entry(8, "银行名称：", 5, 0)},
                                        {.column = Col::Supplier::account,
                                         .caption = QStringLiteral("帐号"),
                                         .width = 2000,
                                         .member = member(&Supplier::account),
                                         .field = entry(9, "帐   号：", 5, 2)},
                                        {.column = Col::Supplier::costed,
                                         .caption = QStringLiteral("^核算标志"),
                                         .width = 900,
                                         .member = member(&Supplier::costed)}};

// The texts of the check list, in the order of the flags. The third is worded differently from the
// name in the lists, which works because showCategories() and categories() go by position and not
// by text. A further kind needs both lists and the loops that run to 5.
const QStringList kKindItems = {QStringLiteral("大材"), QStringLiteral("零星材料"),
                                QStringLiteral("机械设备(固定资产)"), QStringLiteral("租赁材料"),
                                QStringLiteral("运输")};

} // namespace

// Builds the left pane, then the tabs, then fills them. The order matters: buildRegister() creates
// m_suppliers, which the mode sharing and refreshRegister() use, and loadSupplierList() needs
// m_list.
SupplierForm::SupplierForm(QWidget* parent) : EntryDialog(parent) {
    setObjectName(QStringLiteral("供应商管理"));
    setWindowTitle(QStringLiteral("供应商管理"));

    auto* formBar =
        toolbar(this, QStringLiteral("Toolbar1"), {QStringLiteral("查询"), QStringLiteral("退出")},
                {[this] { reject(); }, [this] { reject(); }});
    auto* pane = new QWidget(this);
    auto* v = new QVBoxLayout(pane);
    v->addWidget(new QLabel(QStringLiteral("功能选择区"), pane));
    auto* tree = new QTreeWidget(pane);
    tree->setObjectName(QStringLiteral("Tree"));
    tree->setHeaderHidden(true);
    auto* root = new QTreeWidgetItem(tree, {QStringLiteral("供应商管理")});
    // nodeClicked() tells the root from its children by the length of this key.
    root->setData(0, Qt::UserRole, QStringLiteral("bh01"));
    // The nodes stand in the order in which the tabs are added below, so a tab moved or inserted
    // has to take its node along.
    const char* nodes[] = {"供应商信息登记", "供应商运输工具登记", "供应商原材料价格设置", "供应商付款登记",
                           "供应商货款结算"};
    for (int i = 0; i < 5; ++i)
        (new QTreeWidgetItem(root, {QString::fromUtf8(nodes[i])}))
            ->setData(0, Qt::UserRole, QStringLiteral("bh00%1").arg(i + 1));
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { nodeClicked(i); });
    v->addWidget(tree);
    v->addWidget(new QLabel(QStringLiteral("供应商列表："), pane));
    m_list = ContractParts::grid(pane, QStringLiteral("MSF"), kSideList.listColumns(), false);
    m_list->setKeyColumns({kSideList.listColumn(Col::Supplier::name)});
    v->addWidget(m_list, 1);
    // A click and a move of the current cell both load the supplier, so the list can be walked
    // with the keyboard too.
    connect(m_list, &FlexGrid::cellClicked, this, [this](int r, int) { supplierChosen(r); });
    connect(m_list, &FlexGrid::currentCellChanged, this, [this](int r, int) { supplierChosen(r); });

    m_tabs = new QTabWidget(this);
    FormParts::treeListsVisibleTabs(tree, m_tabs);
    m_tabs->setObjectName(QStringLiteral("SSTab"));
    m_tabs->addTab(buildRegister(), QStringLiteral("供应商登记"));
    m_vehicles = new SupplierVehicleTab(this);
    m_tabs->addTab(m_vehicles, QStringLiteral("供应商运输工具设置"));
    m_prices = new SupplierPriceTab(this);
    m_tabs->addTab(m_prices, QStringLiteral("供应商原材料价格设置"));
    m_payments = new SupplierPaymentTab(m_tabs);
    m_tabs->addTab(m_payments, QStringLiteral("供应商付款登记"));
    m_settle = new SupplierSettleTab(m_tabs);
    m_tabs->addTab(m_settle, QStringLiteral("供应商结算"));

    auto* splitter = new QSplitter(this);
    splitter->addWidget(pane);
    splitter->addWidget(m_tabs);
    // Extra width goes to the tabs rather than to the pane with the tree.
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(formBar);
    layout->addWidget(splitter, 1);

    // The tabs keep one mode between them.
    m_vehicles->list()->shareModeWith(m_suppliers);
    m_prices->list()->shareModeWith(m_suppliers);
    loadSupplierList();
    refreshRegister();
    // These two tabs are filled from here; the payment tab fills itself at the end of its own
    // constructor.
    m_vehicles->refresh();
    m_prices->refresh();
    m_tabs->setCurrentIndex(0);
    tree->expandAll();
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    FormSize::fitOnScreen(this, QSize(1200, 690));
}

// The mode of the register's list, which the vehicle and price lists share, so it also tells of an
// edit under way on those tabs.
int SupplierForm::editMode() const {
    return int(m_suppliers->mode());
}

// Holds the user at the payment limit while it is too long. The characters are counted, point
// included: "1000" passes, "12.50" has five and brings the message and the focus back.
bool SupplierForm::eventFilter(QObject* watched, QEvent* e) {
    // A message box or a list coming and going is no leaving of the box.
    QLineEdit* limit = m_suppliers->line(Col::Supplier::limit);
    if (watched == limit && InputFilters::leftByUser(e) && !m_inFocusStep && limit->text().size() > 4) {
        // The message and setFocus() can raise focus events on the same box; the flag keeps the
        // check from starting again inside itself.
        m_inFocusStep = true;
        Prompt::message(QStringLiteral("数字位数不能大于4位！"));
        limit->setFocus();
        m_inFocusStep = false;
    }
    // Passed on in either case: the filter adds a check and does not swallow the event itself.
    return EntryDialog::eventFilter(watched, e);
}

void SupplierForm::loadSupplierList() {
    fill(m_list, kSideList.listColumns(), kSideList.rows(S::suppliers()));
}

// Narrows the tabs to the supplier of a row in the left list. The register, vehicle and price tabs
// go by its number, the payment tab by its name; the settlement tab is not told.
void SupplierForm::supplierChosen(int row) {
    // Row 0 is the header; it and a row outside the list name no supplier and change nothing.
    if (row < 1 || row >= m_list->rows()) return;
    const int no = wholeNumber(m_list->textMatrix(row, kSideList.listColumn(Col::Supplier::no)));
    const QString name = m_list->textMatrix(row, kSideList.listColumn(Col::Supplier::name)).trimmed();
    // The register's grid now holds this supplier alone, until refreshRegister() loads the full
    // list again.
    m_suppliers->load(kRegister.rows(S::suppliers(no)));
    m_vehicles->showSupplier(no);
    m_prices->showSupplier(no);
    m_payments->showSupplier(name);
}

// Without "bh" the key has to be three digits long: "bh004" gives "004" and opens tab 3, while the
// root's "bh01" gives "01" and so -1, which opens nothing.
void SupplierForm::nodeClicked(QTreeWidgetItem* item) {
    const QString key = item->data(0, Qt::UserRole).toString().mid(2);
    const int tab = key.size() == 3 ? key.toInt() - 1 : -1;
    // A hidden tab is left alone, so the tree cannot bring forward a page the tab widget does not
    // show.
    if (tab >= 0 && tab < 5 && m_tabs->isTabVisible(tab)) m_tabs->setCurrentIndex(tab);
}

// ---- the register ------------------------------------------------------------------------------

QWidget* SupplierForm::buildRegister() {
    // Returns the page and sets m_check, m_kinds and m_suppliers on the way. The toolbar's
    // callbacks look up m_suppliers when a button is pressed, so they can be written before the
    // list exists.
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    // toolbar() fills this with its actions; bindBar() below hands them to the list, whose role
    // switching needs buttons to act on.
    QList<QAction*> bar;
    v->addWidget(toolbar(
        page, QStringLiteral("TobarGYSH"),
        {QStringLiteral("添加"), QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("保存"),
         QStringLiteral("查询"), QStringLiteral("刷新"), QStringLiteral("打印")},
        &bar,
        {[this] { m_suppliers->startAdd(); },
         {},
         [this] {
             if (Prompt::question(QStringLiteral("您确信要删除该供应商？"))) m_suppliers->remove();
         },
         [this] { m_suppliers->save(); },
         {},
         [this] { refreshRegister(); },
         [this] {
             OpenReport(QStringLiteral("GYSmx"), PrintTable{QStringLiteral("原材料供应商"), {}}, {},
                        ReportOptions().parent(this));
         }}));
    v->addWidget(MasterDataUi::titleLabel(QStringLiteral("供应商信息登记"), page));
    auto* box = new QWidget(page);
    auto* g = new QGridLayout(box);
    v->addWidget(box);
    g->addWidget(new QLabel(QStringLiteral("%（占材料价款的百分比）"), page), 6, 4);
    m_check = new QCheckBox(QStringLiteral("参与成本核算"), page);
    m_check->setObjectName(QStringLiteral("Check"));
    g->addWidget(m_check, 1, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("供应商提供："), page), 1, 2);
    m_kinds = new QListWidget(page);
    m_kinds->setObjectName(QStringLiteral("List1"));
    // The items go in by the order of kKindItems, as item(k) is later read as flag k.
    for (const QString& k : kKindItems) {
        auto* item = new QListWidgetItem(k, m_kinds);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A box is drawn once the item has a check state; the checkable flag alone would not show
        // one.
        item->setCheckState(Qt::Unchecked);
    }
    m_kinds->setMaximumHeight(110);
    g->addWidget(m_kinds, 1, 3, 1, 2);
    v->addWidget(new QLabel(QStringLiteral("供应商信息列表（在列表中选择供应商）"), page));
    auto* grid = ContractParts::grid(page, QStringLiteral("MSFGYSH"), {}, {}, false);
    v->addWidget(grid, 1);
    v->addWidget(new QLabel(
        QStringLiteral("注：1.材料模块中所涉及到的供应商请一定在此设置,方便软件同一管理进而使得软件"
                       "在项目成本核算更加精确。"),
        page));
    v->addWidget(new QLabel(QStringLiteral("2.法人代表一定要填写，可以与供应商名称相同。"), page));

    // Gathers what the list cannot know by itself: the next number, the widgets outside its
    // columns, the check and the store.
    MasterRegisterList::Setup s;
    kRegister.declare(s);
    s.focusOnAddColumn = Col::Supplier::name;
    s.next = [] { return S::nextSupplierNo(); };
    // Undoes the lock that choosing a row puts on the name, and starts a new supplier as taking
    // part in the costing.
    s.adding = [this] {
        m_suppliers->field(Col::Supplier::name)->setEnabled(true);
        m_check->setChecked(true);
    };
    // The kinds and the costing mark have no input in kRegister, so they are read back from the
    // row's cells, the kinds by way of their names. The name is closed for a stored supplier; the
    // payment tab looks payments up by it.
    s.chosen = [this](int row) {
        const Supplier listed = kRegister.fromRow(*m_suppliers, row);
        showCategories(listed.flags.trimmed());
        m_suppliers->field(Col::Supplier::name)->setEnabled(false);
        m_check->setChecked(listed.costed);
    };
    s.check = [this] { return checkSupplier(); };
    // A mode other than Add is stored as a change of the supplier whose number the register shows.
    s.store = [this](MasterRegisterList::Mode m) {
        return m == MasterRegisterList::Add ? S::addSupplier(supplierShown())
                                            : S::updateSupplier(supplierShown());
    };
    // The number is enough here, so the record is read without the check boxes that
    // supplierShown() adds.
    s.remove = [this] { return S::removeSupplier(kRegister.read(*m_suppliers).no); };
    // Both lists are read anew together, since number, name and kinds stand in each of them.
    s.refresh = [this] {
        loadSupplierList();
        refreshRegister();
    };
    s.bindBar(bar);
    // A chosen supplier can be changed, removed or saved. While one is being added, saving is what
    // remains of the four, so that no second add or removal starts over half-filled inputs.
    s.onChoose = {{AddRole, ModifyRole, DeleteRole, SaveRole}, {}};
    s.onAdd = {{SaveRole}, {AddRole, ModifyRole, DeleteRole}};
    s.trimCells = true;
    // The setup is moved into the list, so it has to be complete by here, and direct uses of
    // m_suppliers have to stay below.
    m_suppliers = new MasterRegisterList(grid, std::move(s), this);
    m_suppliers->placeFields(g, {m_check, m_kinds, grid});
    // eventFilter() reads m_suppliers, so it cannot be installed before the list exists.
    m_suppliers->line(Col::Supplier::limit)->installEventFilter(this);
    m_suppliers->chooseOnClick();
    m_suppliers->chooseOnMove();
    return page;
}

// Puts the register back to browsing: inputs and check boxes emptied, the full list loaded, adding
// left open. Entries not yet saved are dropped.
void SupplierForm::refreshRegister() {
    for (const HeaderField& f : m_suppliers->fields().fields())
        m_suppliers->setText(f.column, QString());
    // Empty flags untick the five kinds, as no part of an empty string equals "1".
    showCategories({});
    m_check->setChecked(false);
    m_suppliers->load(kRegister.rows(S::suppliers()));
    // The mode is shared, so this ends an edit in the vehicle and price lists too.
    m_suppliers->setMode(MasterRegisterList::None);
    m_suppliers->apply({{AddRole}, {ModifyRole, DeleteRole, SaveRole}});
}

// Shows character k as the tick of item k: "01000" ticks 零星材料 alone. Missing characters leave
// their item unticked.
void SupplierForm::showCategories(const QString& flags) {
    for (int k = 0; k < 5; ++k)
        m_kinds->item(k)->setCheckState(flags.mid(k, 1) == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
}

// The inverse of showCategories(): five characters whatever is ticked, "00000" for none. Whether
// that will do is left to flagsProblem().
QString SupplierForm::categories() const {
    QString flags;
    for (int k = 0; k < 5; ++k)
        flags += m_kinds->item(k)->checkState() == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0');
    return flags;
}

// The list's check for saving. Besides refusing, it completes the entry: texts set here stand in
// the inputs when supplierShown() reads them.
bool SupplierForm::checkSupplier() {
    if (const QString m = S::flagsProblem(categories()); !m.isEmpty()) return FormParts::refuse(m);
    QLineEdit* name = m_suppliers->line(Col::Supplier::name);
    QLineEdit* contact = m_suppliers->line(Col::Supplier::contact);
    QLineEdit* limit = m_suppliers->line(Col::Supplier::limit);
    if (name->text().trimmed().isEmpty())
        return FormParts::refuse(QStringLiteral("供应商名称不能为空！"), name);
    // The name is known to be filled by now, so an empty contact can take it over, as the note
    // under the list allows.
    if (contact->text().trimmed().isEmpty()) contact->setText(name->text().trimmed());
    // 100 is the whole price of the material, the box being read as a percentage. Set before the
    // length test, so an empty limit passes it.
    if (limit->text().trimmed().isEmpty()) limit->setText(QStringLiteral("100"));
    // Asked again here, since a save can come without the user having left the box.
    if (limit->text().size() > 4) return FormParts::refuse(QStringLiteral("数字位数不能大于4位！"), limit);
    // Asked for a new supplier only; a changed one would find its own name taken.
    if (m_suppliers->mode() == MasterRegisterList::Add && S::nameTaken(name->text()))
        return FormParts::refuse(S::kSupplierExists, name);
    return true;
}

// The record to be stored. read() takes what has an input; the kinds and the costing mark then
// come from their check boxes and replace whatever read() left there.
S::Supplier SupplierForm::supplierShown() const {
    Supplier s = kRegister.read(*m_suppliers);
    s.flags = categories();
    s.costed = m_check->isChecked();
    return s;
}
