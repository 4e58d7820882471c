#include "suppliers/SupplierForm.h"

#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Numbers.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "contracts/ContractFormParts.h"
#include "dialogs/MaterialPicker.h"
#include "documents/MasterRegister.h"
#include "documents/MaterialTargets.h"
#include "masterdata/MasterDataUi.h"
#include "suppliers/SupplierPaymentTab.h"
#include "suppliers/SupplierSettleTab.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

using namespace ContractParts;
using namespace MasterRegister;
namespace S = SupplierStore;

namespace {

const QString kListFormat = QStringLiteral("^编号|^供应商类别|<供应商名称");
const std::vector<int> kListWidths{800, 1200, 2500};
const QStringList kKindItems = {QStringLiteral("大材"), QStringLiteral("零星材料"),
                                QStringLiteral("机械设备(固定资产)"), QStringLiteral("租赁材料"),
                                QStringLiteral("运输")};
const QStringList kCaptions = {QStringLiteral("添加"), QStringLiteral("修改"), QStringLiteral("删除"),
                               QStringLiteral("保存"), QStringLiteral("查询"), QStringLiteral("刷新")};

int number(const QString& t) {
    return int(std::lround(Num::val(t.trimmed())));
}

// The buttons of a register tab by role, switched as its three moments say.
void registerButtons(MasterRegisterList::Setup& s, QToolBar* bar) {
    s.buttons[AddRole] = button(bar, 1);
    s.buttons[ModifyRole] = button(bar, 2);
    s.buttons[DeleteRole] = button(bar, 3);
    s.buttons[SaveRole] = button(bar, 4);
    s.onChoose = {{AddRole, ModifyRole, DeleteRole, SaveRole}, {}};
    s.onAdd = {{SaveRole}, {AddRole, ModifyRole, DeleteRole}};
    s.trimCells = true;
}

// Nothing chosen: only 添加 of the register's own buttons.
void idleButtons(MasterRegisterList* list) {
    list->apply({{AddRole}, {ModifyRole, DeleteRole, SaveRole}});
}

const QString kLimit = QStringLiteral("付款限额");
const QString kName = QStringLiteral("供应商名称");
const QString kKind = QStringLiteral("材料大类");

HeaderField combo(HeaderField f, const QStringList& items = {},
                  HeaderField::Kind kind = HeaderField::Kind::Combo) {
    f.kind = kind;
    f.items = items;
    return f;
}

// The declared fields into the page's grid, coloured on focus, before the widgets made with
// them in Tab's order (they are made with their list, after it).
void placeFields(const MasterRegisterList* list, QGridLayout* g, const QList<QWidget*>& order) {
    list->fields().place(g);
    for (const HeaderField& f : list->fields().fields())
        InputFilters::focusColour(list->fields().widgetOf(f));
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

QGridLayout* fieldsOf(QWidget* page, QVBoxLayout* v, const QString& title) {
    v->addWidget(MasterDataUi::titleLabel(title, page));
    auto* box = new QWidget(page);
    auto* g = new QGridLayout(box);
    v->addWidget(box);
    return g;
}

} // namespace

SupplierForm::SupplierForm(QWidget* parent) : EntryDialog(parent) {
    setObjectName(QStringLiteral("供应商管理"));
    setWindowTitle(QStringLiteral("供应商管理"));

    auto* formBar = toolbar(this, QStringLiteral("Toolbar1"),
                            {QStringLiteral("查询"), QStringLiteral("退出")}, [this](int) { reject(); });
    auto* pane = new QWidget(this);
    auto* v = new QVBoxLayout(pane);
    v->addWidget(new QLabel(QStringLiteral("功能选择区"), pane));
    auto* tree = new QTreeWidget(pane);
    tree->setObjectName(QStringLiteral("Tree"));
    tree->setHeaderHidden(true);
    auto* root = new QTreeWidgetItem(tree, {QStringLiteral("供应商管理")});
    root->setData(0, Qt::UserRole, QStringLiteral("bh01"));
    const char* nodes[] = {"供应商信息登记", "供应商运输工具登记", "供应商原材料价格设置", "供应商付款登记",
                           "供应商货款结算"};
    for (int i = 0; i < 5; ++i)
        (new QTreeWidgetItem(root, {QString::fromUtf8(nodes[i])}))
            ->setData(0, Qt::UserRole, QStringLiteral("bh00%1").arg(i + 1));
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { nodeClicked(i); });
    v->addWidget(tree);
    v->addWidget(new QLabel(QStringLiteral("供应商列表："), pane));
    m_list = grid(pane, QStringLiteral("MSF"), kListFormat, kListWidths, false);
    v->addWidget(m_list, 1);
    connect(m_list, &FlexGrid::cellClicked, this, [this](int r, int) { supplierChosen(r); });
    connect(m_list, &FlexGrid::currentCellChanged, this, [this](int r, int) { supplierChosen(r); });

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab"));
    m_tabs->addTab(buildRegister(), QStringLiteral("供应商登记"));
    m_tabs->addTab(buildVehicles(), QStringLiteral("供应商运输工具设置"));
    m_tabs->addTab(buildPrices(), QStringLiteral("供应商原材料价格设置"));
    m_payments = new SupplierPaymentTab(m_tabs);
    m_tabs->addTab(m_payments, QStringLiteral("供应商付款登记"));
    m_settle = new SupplierSettleTab(m_tabs);
    m_tabs->addTab(m_settle, QStringLiteral("供应商结算"));

    auto* splitter = new QSplitter(this);
    splitter->addWidget(pane);
    splitter->addWidget(m_tabs);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(formBar);
    layout->addWidget(splitter, 1);

    // The tabs keep one mode between them.
    m_vehicles->shareModeWith(m_suppliers);
    m_prices->shareModeWith(m_suppliers);
    loadSupplierList();
    refreshRegister();
    refreshVehicles();
    refreshPrices();
    m_tabs->setCurrentIndex(0);
    tree->expandAll();
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    FormSize::fitOnScreen(this, QSize(1200, 690));
}

int SupplierForm::editMode() const {
    return int(m_suppliers->mode());
}

bool SupplierForm::eventFilter(QObject* watched, QEvent* e) {
    // A message box or a list coming and going is no leaving of the box.
    QLineEdit* limit = m_suppliers->line(kLimit);
    if (watched == limit && InputFilters::leftByUser(e) && !m_inFocusStep && limit->text().size() > 4) {
        m_inFocusStep = true;
        Prompt::message(QStringLiteral("数字位数不能大于4位！"));
        limit->setFocus();
        m_inFocusStep = false;
    }
    return EntryDialog::eventFilter(watched, e);
}

void SupplierForm::loadSupplierList() {
    fill(m_list, kListFormat, kListWidths, S::listRows());
}

void SupplierForm::supplierChosen(int row) {
    if (row < 1 || row >= m_list->rows()) return;
    const int no = number(m_list->textMatrix(row, 0));
    const QString name = m_list->textMatrix(row, 2).trimmed();
    m_suppliers->load(S::supplierRows(no));
    m_vehicles->load(S::vehicleRows(no));
    m_prices->load(S::priceRows(no));
    m_payments->showSupplier(name);
}

void SupplierForm::nodeClicked(QTreeWidgetItem* item) {
    const QString key = item->data(0, Qt::UserRole).toString().mid(2);
    const int tab = key.size() == 3 ? key.toInt() - 1 : -1;
    if (tab >= 0 && tab < 5 && m_tabs->isTabVisible(tab)) m_tabs->setCurrentIndex(tab);
}

// ---- the register ------------------------------------------------------------------------------

QWidget* SupplierForm::buildRegister() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    m_gyshBar = toolbar(
        page, QStringLiteral("TobarGYSH"), kCaptions + QStringList{QStringLiteral("打印")}, [this](int b) {
            if (b == 1) m_suppliers->startAdd();
            if (b == 3 && Prompt::question(QStringLiteral("您确信要删除该供应商？"))) m_suppliers->remove();
            if (b == 4) m_suppliers->save();
            if (b == 6) refreshRegister();
            if (b == 7)
                OpenReport(QStringLiteral("GYSmx"), {},
                           ReportOptions().table(QStringLiteral("原材料供应商")).parent(this));
        });
    v->addWidget(m_gyshBar);
    QGridLayout* g = fieldsOf(page, v, QStringLiteral("供应商信息登记"));
    g->addWidget(new QLabel(QStringLiteral("%（占材料价款的百分比）"), page), 6, 4);
    m_check = new QCheckBox(QStringLiteral("参与成本核算"), page);
    m_check->setObjectName(QStringLiteral("Check"));
    g->addWidget(m_check, 1, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("供应商提供："), page), 1, 2);
    m_kinds = new QListWidget(page);
    m_kinds->setObjectName(QStringLiteral("List1"));
    for (const QString& k : kKindItems) {
        auto* item = new QListWidgetItem(k, m_kinds);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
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

    MasterRegisterList::Setup s;
    s.format = QStringLiteral(
        "^ 编号|类别|供应商名称|法人代表|法人职务|邮政编号|联系电话|地址|付款限额|银行名称|帐号|^核算标志");
    s.widths = {900, 1200, 2500, 1500, 1500, 1500, 2000, 2000, 1000, 2000, 2000, 900};
    const char* labels[] = {"编号：",     "供应商名称：", "法人(联系人)：", "法人(联系人)职务：",
                            "邮政编号：", "联系电话：",   "地    址：",     "付款限额：",
                            "银行名称：", "帐   号："};
    const char* columns[] = {"编号", "供应商名称", "姓名",     "法人职务", "邮政编号",
                             "电话", "地址",       "付款限额", "银行",     "银行帐号"};
    for (int i = 0; i < 10; ++i) {
        HeaderField f = registerField(columns[i], QStringLiteral("Txt(%1)").arg(i), labels[i],
                                      i < 2 ? 0 : 2 + (i - 2) / 2, i < 2 ? i * 2 : ((i - 2) % 2) * 2,
                                      i < 2 ? i * 2 : i + 1, HeaderField::Kind::Text,
                                      i == 7 ? QString() : QStringLiteral("原材料供应商"));
        f.numeric = i == 7;
        if (i == 0) {
            f.role = HeaderField::Role::Number;
            f.locked = true;
            f.clearedForNext = false;
        }
        s.fields.append(f);
    }
    s.focusOnAddColumn = kName;
    s.next = [] { return S::nextSupplierNo(); };
    s.adding = [this] {
        m_suppliers->field(kName)->setEnabled(true);
        m_check->setChecked(true);
    };
    s.chosen = [this, grid](int row) {
        showCategories(grid->textMatrix(row, 1).trimmed());
        m_suppliers->field(kName)->setEnabled(false);
        m_check->setChecked(number(grid->textMatrix(row, 11)) == 1);
    };
    s.check = [this] { return checkSupplier(); };
    s.store = [this](MasterRegisterList::Mode m) {
        return m == MasterRegisterList::Add ? S::addSupplier(supplierShown())
                                            : S::updateSupplier(supplierShown());
    };
    s.remove = [this] { return S::removeSupplier(number(m_suppliers->text(QStringLiteral("编号")))); };
    s.refresh = [this] {
        loadSupplierList();
        refreshRegister();
    };
    registerButtons(s, m_gyshBar);
    m_suppliers = new MasterRegisterList(grid, std::move(s), this);
    placeFields(m_suppliers, g, {m_suppliers->line(QStringLiteral("银行帐号")), m_check, m_kinds, grid});
    m_suppliers->line(kLimit)->installEventFilter(this);
    m_suppliers->chooseOnClick();
    m_suppliers->chooseOnMove();
    return page;
}

void SupplierForm::refreshRegister() {
    for (const HeaderField& f : m_suppliers->fields().fields())
        m_suppliers->setText(f.column, QString());
    showCategories({});
    m_check->setChecked(false);
    m_suppliers->load(S::supplierRows());
    m_suppliers->setMode(MasterRegisterList::None);
    idleButtons(m_suppliers);
}

void SupplierForm::showCategories(const QString& flags) {
    for (int k = 0; k < 5; ++k)
        m_kinds->item(k)->setCheckState(flags.mid(k, 1) == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
}

QString SupplierForm::categories() const {
    QString flags;
    for (int k = 0; k < 5; ++k)
        flags += m_kinds->item(k)->checkState() == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0');
    return flags;
}

bool SupplierForm::checkSupplier() {
    if (const QString m = S::flagsProblem(categories()); !m.isEmpty()) return FormParts::refuse(m);
    QLineEdit* name = m_suppliers->line(kName);
    QLineEdit* contact = m_suppliers->line(QStringLiteral("姓名"));
    QLineEdit* limit = m_suppliers->line(kLimit);
    if (name->text().trimmed().isEmpty())
        return FormParts::refuse(QStringLiteral("供应商名称不能为空！"), name);
    if (contact->text().trimmed().isEmpty()) contact->setText(name->text().trimmed());
    if (limit->text().trimmed().isEmpty()) limit->setText(QStringLiteral("100"));
    if (limit->text().size() > 4) return FormParts::refuse(QStringLiteral("数字位数不能大于4位！"), limit);
    if (m_suppliers->mode() == MasterRegisterList::Add && S::nameTaken(name->text()))
        return FormParts::refuse(S::kSupplierExists, name);
    return true;
}

S::Supplier SupplierForm::supplierShown() const {
    auto text = [this](const char* column) { return m_suppliers->text(QString::fromUtf8(column)); };
    S::Supplier s;
    s.no = number(text("编号"));
    s.name = text("供应商名称");
    s.contact = text("姓名");
    s.title = text("法人职务");
    s.post = text("邮政编号");
    s.phone = text("电话");
    s.address = text("地址");
    s.limit = Num::Decimal::parse(text("付款限额"));
    s.bank = text("银行");
    s.account = text("银行帐号");
    s.flags = categories();
    s.costed = m_check->isChecked();
    return s;
}

// ---- vehicles ----------------------------------------------------------------------------------

QWidget* SupplierForm::buildVehicles() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    m_gjBar = toolbar(page, QStringLiteral("TobarGJ"), kCaptions, [this](int b) {
        if (b == 1) m_vehicles->startAdd();
        if (b == 3 && Prompt::question(QStringLiteral("您确信要删除该运输工具？"))) m_vehicles->remove();
        if (b == 4) m_vehicles->save();
        if (b == 6) refreshVehicles();
    });
    v->addWidget(m_gjBar);
    QGridLayout* g = fieldsOf(page, v, QStringLiteral("供应商运输工具设置"));
    g->addWidget(new QLabel(QStringLiteral("如：吨/立方米："), page), 2, 4);
    m_gjLabels[1] = new QLabel(QStringLiteral("次/车"), page);
    m_gjLabels[1]->setObjectName(QStringLiteral("Lab(1)"));
    g->addWidget(m_gjLabels[1], 3, 2);
    v->addWidget(new QLabel(QStringLiteral("供应商运输工具列表"), page));
    auto* grid = ContractParts::grid(page, QStringLiteral("MSFGJ"), {}, {}, false);
    v->addWidget(grid, 1);

    MasterRegisterList::Setup s;
    s.format = QStringLiteral("^编号|供应商名称|^运输工具名称|^车牌号|^标准货载量|^运力平均单价");
    s.widths = {1500, 2500, 2000, 2000, 2000, 2000};
    HeaderField supplier =
        combo(registerField("供应商名称", QStringLiteral("CmbGJ(0)"), "供应商名称：", 0, 0, 1));
    supplier.fill = [] { return S::supplierNames(); };
    s.fields = {supplier};
    const char* labels[] = {"编号：", "运输工具名称：", "车牌号：", "标准货载量：", "平均运力单价："};
    const char* columns[] = {"编号", "运输工具", "车牌号", "标准货载", "运力平均单价"};
    const int listColumns[] = {0, 2, 3, 4, 5};
    for (int i = 1; i <= 5; ++i) {
        HeaderField f = registerField(columns[i - 1], QStringLiteral("TxtGJ(%1)").arg(i), labels[i - 1],
                                      1 + (i - 1) / 2, ((i - 1) % 2) * 2, listColumns[i - 1],
                                      HeaderField::Kind::Text, QStringLiteral("运输工具表"));
        f.locked = i == 1;
        f.numeric = i == 4;
        // A carrier's rate, shown only for a carrier.
        if (i == 5) {
            f.labelName = QStringLiteral("Lab(0)");
            f.hidden = true;
        }
        s.fields.append(f);
    }
    s.focusOnAddColumn = kName;
    s.adding = [this] { m_loadedVehicle.reset(); };
    s.chosen = [this, grid](int row) {
        m_loadedVehicle = S::RowKey{number(grid->textMatrix(row, 0)), grid->textMatrix(row, 1).trimmed()};
        showCarrierRate(S::isCarrier(m_vehicles->text(kName)));
    };
    s.check = [this] { return checkVehicle(); };
    s.store = [this](MasterRegisterList::Mode m) {
        auto text = [this](const char* column) { return m_vehicles->text(QString::fromUtf8(column)); };
        const S::Vehicle veh{number(text("编号")),
                             text("供应商名称"),
                             text("运输工具"),
                             text("车牌号"),
                             Num::Decimal::parse(text("标准货载")),
                             Num::Decimal::parse(text("运力平均单价"))};
        return S::saveVehicle(veh, m == MasterRegisterList::Add ? std::nullopt : m_loadedVehicle);
    };
    s.remove = [this] {
        return m_loadedVehicle ? S::removeVehicle(*m_loadedVehicle) : StoreOutcome::fail(S::kMissingRow);
    };
    s.refresh = [this] { refreshVehicles(); };
    registerButtons(s, m_gjBar);
    m_vehicles = new MasterRegisterList(grid, std::move(s), this);
    m_gjLabels[0] = m_vehicles->fields().label(QStringLiteral("Lab(0)"));
    placeFields(m_vehicles, g, {m_vehicles->field(QStringLiteral("运力平均单价")), grid});
    showCarrierRate(false);
    connect(m_vehicles->combo(kName), &QComboBox::activated, this, [this] { vehicleSupplierChosen(); });
    m_vehicles->chooseOnClick();
    m_vehicles->chooseOnMove();
    return page;
}

void SupplierForm::showCarrierRate(bool carrier) {
    m_vehicles->field(QStringLiteral("运力平均单价"))->setVisible(carrier);
    for (QLabel* l : m_gjLabels)
        l->setVisible(carrier);
}

void SupplierForm::refreshVehicles() {
    for (const char* column : {"编号", "运输工具", "车牌号", "标准货载", "供应商名称"})
        m_vehicles->setText(QString::fromUtf8(column), QString());
    m_loadedVehicle.reset();
    m_vehicles->load(S::vehicleRows());
    m_vehicles->setMode(MasterRegisterList::None);
    idleButtons(m_vehicles);
}

void SupplierForm::vehicleSupplierChosen() {
    const QString name = m_vehicles->text(kName).trimmed();
    if (name.isEmpty()) {
        FormParts::refuse(QStringLiteral("供应商名称不能为空！"), m_vehicles->field(kName));
        return;
    }
    showCarrierRate(S::isCarrier(name));
    // A loaded vehicle chosen again under its own supplier keeps its number.
    const bool own = m_loadedVehicle && m_loadedVehicle->supplier == name;
    m_vehicles->setText(QStringLiteral("编号"),
                        QString::number(own ? m_loadedVehicle->no : S::nextVehicleNo(name)));
}

bool SupplierForm::checkVehicle() {
    const MasterRegisterList* l = m_vehicles;
    for (const char* column : {"运输工具", "车牌号", "标准货载"})
        if (l->text(QString::fromUtf8(column)).trimmed().isEmpty())
            return FormParts::refuse(QStringLiteral("请把信息填写完整！"),
                                     l->field(QString::fromUtf8(column)));
    const QString name = l->text(kName).trimmed();
    if (name.isEmpty()) return FormParts::refuse(QStringLiteral("供应商名称不能为空！"), l->field(kName));
    if (l->text(QStringLiteral("运力平均单价")).trimmed().isEmpty())
        m_vehicles->setText(QStringLiteral("运力平均单价"), QStringLiteral("0"));
    // A typed supplier is numbered as a chosen one is.
    const QString no = l->text(QStringLiteral("编号"));
    if (no.trimmed().isEmpty() ||
        (m_loadedVehicle && m_loadedVehicle->supplier != name && number(no) == m_loadedVehicle->no))
        m_vehicles->setText(QStringLiteral("编号"), QString::number(S::nextVehicleNo(name)));
    if (l->mode() == MasterRegisterList::Add && S::plateTaken(l->text(QStringLiteral("车牌号"))))
        return FormParts::refuse(S::kPlateExists, l->field(QStringLiteral("车牌号")));
    return true;
}

// ---- prices ------------------------------------------------------------------------------------

QWidget* SupplierForm::buildPrices() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    m_jgBar = toolbar(page, QStringLiteral("TobarJG"), kCaptions + QStringList{QStringLiteral("退出")},
                      [this](int b) {
                          if (b == 1) m_prices->startAdd();
                          if (b == 3 && Prompt::question(QStringLiteral("您确信要删除该信息？")))
                              m_prices->remove();
                          if (b == 4) m_prices->save();
                          if (b == 6) refreshPrices();
                      });
    v->addWidget(m_jgBar);
    QGridLayout* g = fieldsOf(page, v, QStringLiteral("原材料价格设置"));
    auto* load = FormParts::fieldButton(QStringLiteral("CmdLoad"), QStringLiteral("…"), page);
    g->addWidget(load, 1, 4);
    connect(load, &QPushButton::clicked, this, [this] {
        MaterialPickRequest r;
        r.category = m_prices->text(kKind);
        r.categoryField = m_prices->field(kKind);
        MaterialPicker::pick(
            PickFor::SupplierPriceList, r, this,
            MaterialTargets::intoFields({{m_prices->field(QStringLiteral("品名")), MaterialValue::Name},
                                         {m_prices->field(QStringLiteral("规格")), MaterialValue::Grade},
                                         {m_prices->field(QStringLiteral("单位")), MaterialValue::Unit}}));
    });
    v->addWidget(new QLabel(QStringLiteral("供应商原材料价格列表"), page));
    auto* grid = ContractParts::grid(page, QStringLiteral("MSFJG"), {}, {}, false);
    v->addWidget(grid, 1);
    v->addWidget(
        new QLabel(QStringLiteral("注：1、对于固定的长期合作的供应商，可以在设置他们各种所供材料的价格,"
                                  "在材料入库时将自动调用它们到入库单"),
                   page));
    v->addWidget(new QLabel(
        QStringLiteral("2、由于租赁材料比较特殊，同种材料不同规格的日租金基本是一样的,如果是一样的，"
                       "只要设置一种规格的单价就可以了，系统默认所有规格都以当前设置的价格"),
        page));
    v->addWidget(new QLabel(QStringLiteral("3、此功能选用，不用不影响系统操作。"), page));

    MasterRegisterList::Setup s;
    s.format = QStringLiteral("^编号|供应商名称|^材料大类|^品名|^规格|^单位平均价格|备注|单位");
    s.widths = {1000, 1200, 1600, 1600, 1500, 2000, 2000, 1000};
    // A list that needs another field filled first: refused into that field.
    auto after = [this](const char* column, const char* message, auto names) {
        return [this, column, message, names]() -> std::optional<QStringList> {
            QWidget* need = m_prices->field(QString::fromUtf8(column));
            if (MasterRegister::text(need).trimmed().isEmpty()) {
                FormParts::refuse(QString::fromUtf8(message), need);
                return std::nullopt;
            }
            return names();
        };
    };
    HeaderField supplier =
        combo(registerField("供应商名称", QStringLiteral("CmbJG(1)"), "供应商名称：", 0, 2, 1));
    supplier.length = 60;
    supplier.fill =
        after("材料大类", "请选择类别！", [this] { return S::suppliersOfKind(m_prices->text(kKind)); });
    HeaderField name = combo(registerField("品名", QStringLiteral("CmbJG(2)"), "品名：", 1, 2, 3));
    name.length = 30;
    name.fill = [this] { return S::productNames(m_prices->text(kKind)); };
    HeaderField grade = combo(registerField("规格", QStringLiteral("CmbJG(3)"), "规格：", 2, 0, 4));
    grade.length = 20;
    grade.fill = after("品名", "请选择品名！", [this] {
        return S::grades(m_prices->text(kKind), m_prices->text(QStringLiteral("品名")));
    });
    HeaderField no = registerField("编号", QStringLiteral("TxtJG(0)"), "编号：", 1, 0, 0);
    no.locked = true;
    HeaderField price = registerField("单位平均价格", QStringLiteral("TxtJG(1)"), "单价：", 3, 0, 5);
    price.labelName = QStringLiteral("LabJG(1)");
    price.numeric = true;
    HeaderField note = registerField("备注", QStringLiteral("TxtJG(2)"), "备注：", 4, 0, 6,
                                     HeaderField::Kind::Text, QStringLiteral("材料价格表"));
    note.span = 3;
    s.fields = {
        combo(registerField("材料大类", QStringLiteral("CmbJG(0)"), "材料大类：", 0, 0, 2),
              {QStringLiteral("大材"), QStringLiteral("零星材料"), QStringLiteral("租赁材料"),
               QStringLiteral("机械设备")},
              HeaderField::Kind::List),
        supplier,
        no,
        name,
        grade,
        combo(registerField("单位", QStringLiteral("CmbDw"), "单位：", 2, 2, 7),
              {QStringLiteral("吨"), QStringLiteral("箱"), QStringLiteral("块"), QStringLiteral("车"),
               QStringLiteral("公斤"), QStringLiteral("只"), QStringLiteral("米"), QStringLiteral("根"),
               QStringLiteral("包"), QStringLiteral("立方米"), QStringLiteral("平方米")}),
        price,
        note};
    s.focusOnAddColumn = kKind;
    s.adding = [this] { m_loadedPrice.reset(); };
    s.chosen = [this, grid](int row) {
        m_loadedPrice = S::RowKey{number(grid->textMatrix(row, 0)), grid->textMatrix(row, 1).trimmed()};
        QComboBox* kind = m_prices->combo(kKind);
        kind->setCurrentIndex(kind->findText(grid->textMatrix(row, 2).trimmed()));
    };
    s.check = [this] { return checkPrice(); };
    s.store = [this](MasterRegisterList::Mode m) {
        auto text = [this](const char* column) { return m_prices->text(QString::fromUtf8(column)); };
        const S::Price p{number(text("编号")),
                         text("供应商名称"),
                         text("品名"),
                         text("规格"),
                         Num::Decimal::parse(text("单位平均价格")),
                         text("备注"),
                         text("单位")};
        // A firm's daily rent reaches its open rentals of the material only when the user says so.
        const bool rent =
            m_prices->text(kKind) == QStringLiteral("租赁材料") &&
            Prompt::question(QStringLiteral("您想同步修改所有以前租赁明细表中该供应商该品名的租赁租金吗？"
                                            "修改后将无法恢复"));
        return S::savePrice(p, m == MasterRegisterList::Add ? std::nullopt : m_loadedPrice, rent);
    };
    s.remove = [this] {
        return m_loadedPrice ? S::removePrice(*m_loadedPrice) : StoreOutcome::fail(S::kMissingRow);
    };
    s.refresh = [this] { refreshPrices(); };
    registerButtons(s, m_jgBar);
    m_prices = new MasterRegisterList(grid, std::move(s), this);
    placeFields(m_prices, g,
                {m_prices->field(kKind), m_prices->field(kName), m_prices->field(QStringLiteral("编号")),
                 m_prices->field(QStringLiteral("品名")), load, m_prices->field(QStringLiteral("规格")),
                 m_prices->field(QStringLiteral("单位")), m_prices->field(QStringLiteral("单位平均价格")),
                 m_prices->field(QStringLiteral("备注")), grid});
    QComboBox* kind = m_prices->combo(kKind);
    connect(kind, &QComboBox::activated, this, [this, kind] {
        m_prices->fields()
            .label(QStringLiteral("LabJG(1)"))
            ->setText(kind->currentText() == QStringLiteral("租赁材料") ? QStringLiteral("单位日租金")
                                                                        : QStringLiteral("单位平均价格"));
    });
    connect(m_prices->combo(kName), &QComboBox::activated, this, [this] { priceSupplierChosen(); });
    m_prices->chooseOnClick();
    m_prices->chooseOnMove();
    return page;
}

void SupplierForm::refreshPrices() {
    for (const HeaderField& f : m_prices->fields().fields())
        m_prices->setText(f.column, QString());
    m_loadedPrice.reset();
    m_prices->load(S::priceRows());
    m_prices->setMode(MasterRegisterList::None);
    idleButtons(m_prices);
}

void SupplierForm::priceSupplierChosen() {
    const QString name = m_prices->text(kName).trimmed();
    if (name.isEmpty()) {
        FormParts::refuse(QStringLiteral("供应商名称不能为空！"), m_prices->field(kName));
        return;
    }
    const bool own = m_loadedPrice && m_loadedPrice->supplier == name;
    m_prices->setText(QStringLiteral("编号"),
                      QString::number(own ? m_loadedPrice->no : S::nextPriceNo(name)));
}

bool SupplierForm::checkPrice() {
    MasterRegisterList* l = m_prices;
    for (const char* column : {"材料大类", "供应商名称", "品名", "规格"})
        if (l->text(QString::fromUtf8(column)).trimmed().isEmpty())
            return FormParts::refuse(QStringLiteral("请把信息填写完整！"),
                                     l->field(QString::fromUtf8(column)));
    if (l->text(QStringLiteral("单位平均价格")).trimmed().isEmpty())
        return FormParts::refuse(QStringLiteral("单位平均价格必须填写！"),
                                 l->field(QStringLiteral("单位平均价格")));
    if (l->text(QStringLiteral("备注")).trimmed().isEmpty())
        l->setText(QStringLiteral("备注"), QStringLiteral("无"));
    const QString name = l->text(kName).trimmed();
    const QString no = l->text(QStringLiteral("编号"));
    if (no.trimmed().isEmpty() ||
        (m_loadedPrice && m_loadedPrice->supplier != name && number(no) == m_loadedPrice->no))
        l->setText(QStringLiteral("编号"), QString::number(S::nextPriceNo(name)));
    if (l->mode() == MasterRegisterList::Add &&
        S::priceExists(name, l->text(QStringLiteral("品名")), l->text(QStringLiteral("规格"))))
        return FormParts::refuse(S::kPriceExists);
    return true;
}
