#include "suppliers/SupplierForm.h"

#include "common/ComboBoxes.h"
#include "common/FlexGrid.h"
#include "common/FormQueries.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Numbers.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "contracts/ContractFormParts.h"
#include "dialogs/MaterialPicker.h"
#include "documents/MasterRegister.h"
#include "documents/MaterialTargets.h"
#include "masterdata/MasterData.h"
#include "suppliers/SupplierPaymentTab.h"
#include "suppliers/SupplierSettleTab.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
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

void idleButtons(QToolBar* bar) {
    setButtons(bar, {1, 0, 0, 0, 1, 1});
}

QGridLayout* fieldsOf(QWidget* page, QVBoxLayout* v, const QString& title) {
    v->addWidget(MasterData::titleLabel(title, page));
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

void SupplierForm::onFocus(QWidget* w, std::function<void()> f) {
    m_focusSteps.insert(w, std::move(f));
    w->installEventFilter(this);
}

bool SupplierForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut)
        return EntryDialog::eventFilter(watched, e);
    // A message box or a list coming and going is no entering or leaving of a box.
    const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
    if (m_inFocusStep || why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason)
        return EntryDialog::eventFilter(watched, e);
    m_inFocusStep = true;
    if (e->type() == QEvent::FocusIn) {
        if (auto it = m_focusSteps.constFind(watched); it != m_focusSteps.constEnd()) (*it)();
    } else if (watched == m_txt[7] && m_txt[7]->text().size() > 4) {
        Prompt::message(QStringLiteral("数字位数不能大于4位！"));
        m_txt[7]->setFocus();
    }
    m_inFocusStep = false;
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
    const char* labels[] = {"编号：",     "供应商名称：", "法人(联系人)：", "法人(联系人)职务：",
                            "邮政编号：", "联系电话：",   "地    址：",     "付款限额：",
                            "银行名称：", "帐   号："};
    const char* columns[] = {"编号", "供应商名称", "姓名",     "法人职务", "邮政编号",
                             "电话", "地址",       "付款限额", "银行",     "银行帐号"};
    for (int i = 0; i < 10; ++i) {
        m_txt[i] = text(g, QStringLiteral("Txt(%1)").arg(i), QString::fromUtf8(labels[i]),
                        i < 2 ? 0 : 2 + (i - 2) / 2, i < 2 ? i * 2 : ((i - 2) % 2) * 2);
        if (i != 7)
            MasterData::limitTo(m_txt[i], QStringLiteral("原材料供应商"), QString::fromUtf8(columns[i]));
    }
    m_txt[0]->setEnabled(false);
    g->addWidget(new QLabel(QStringLiteral("%（占材料价款的百分比）"), page), 6, 4);
    InputFilters::NumKeyOnly(m_txt[7], InputFilters::Sign::Refused, InputFilters::Message::Plain);
    m_txt[7]->installEventFilter(this);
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
    s.cells = {{0, m_txt[0]}, {2, m_txt[1]}};
    for (int i = 2; i < 10; ++i)
        s.cells.push_back({i + 1, m_txt[i]});
    s.numberBox = m_txt[0];
    s.clearOnAdd = {m_txt.begin() + 1, m_txt.end()};
    s.focusOnAdd = m_txt[1];
    s.next = [] { return S::nextSupplierNo(); };
    s.adding = [this] {
        m_txt[1]->setEnabled(true);
        m_check->setChecked(true);
    };
    s.chosen = [this, grid](int row) {
        showCategories(grid->textMatrix(row, 1).trimmed());
        m_txt[1]->setEnabled(false);
        m_check->setChecked(number(grid->textMatrix(row, 11)) == 1);
    };
    s.check = [this] { return checkSupplier(); };
    s.store = [this](MasterRegisterList::Mode m) {
        return m == MasterRegisterList::Add ? S::addSupplier(supplierShown())
                                            : S::updateSupplier(supplierShown());
    };
    s.remove = [this] { return S::removeSupplier(number(m_txt[0]->text())); };
    s.refresh = [this] {
        loadSupplierList();
        refreshRegister();
    };
    registerButtons(s, m_gyshBar);
    m_suppliers = new MasterRegisterList(grid, std::move(s), this);
    m_suppliers->chooseOnClick();
    m_suppliers->chooseOnMove();
    return page;
}

void SupplierForm::refreshRegister() {
    for (int i = 0; i < 10; ++i)
        m_txt[i]->clear();
    showCategories({});
    m_check->setChecked(false);
    m_suppliers->load(S::supplierRows());
    m_suppliers->setMode(MasterRegisterList::None);
    setButtons(m_gyshBar, {1, 0, 0, 0, 1, 1, 1});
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
    if (m_txt[1]->text().trimmed().isEmpty())
        return FormParts::refuse(QStringLiteral("供应商名称不能为空！"), m_txt[1]);
    if (m_txt[2]->text().trimmed().isEmpty()) m_txt[2]->setText(m_txt[1]->text().trimmed());
    if (m_txt[7]->text().trimmed().isEmpty()) m_txt[7]->setText(QStringLiteral("100"));
    if (m_txt[7]->text().size() > 4)
        return FormParts::refuse(QStringLiteral("数字位数不能大于4位！"), m_txt[7]);
    if (m_suppliers->mode() == MasterRegisterList::Add && S::nameTaken(m_txt[1]->text()))
        return FormParts::refuse(S::kSupplierExists, m_txt[1]);
    return true;
}

S::Supplier SupplierForm::supplierShown() const {
    S::Supplier s;
    s.no = number(m_txt[0]->text());
    s.name = m_txt[1]->text();
    s.contact = m_txt[2]->text();
    s.title = m_txt[3]->text();
    s.post = m_txt[4]->text();
    s.phone = m_txt[5]->text();
    s.address = m_txt[6]->text();
    s.limit = Num::val(m_txt[7]->text());
    s.bank = m_txt[8]->text();
    s.account = m_txt[9]->text();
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
    m_gjSupplier = combo(g, QStringLiteral("CmbGJ(0)"), QStringLiteral("供应商名称："), 0, 0);
    const char* labels[] = {"编号：", "运输工具名称：", "车牌号：", "标准货载量：", "平均运力单价："};
    const char* columns[] = {"编号", "运输工具", "车牌号", "标准货载", "运力平均单价"};
    for (int i = 1; i <= 5; ++i) {
        m_gj[i] =
            text(g, QStringLiteral("TxtGJ(%1)").arg(i), i == 5 ? QString() : QString::fromUtf8(labels[i - 1]),
                 1 + (i - 1) / 2, ((i - 1) % 2) * 2);
        MasterData::limitTo(m_gj[i], QStringLiteral("运输工具表"), QString::fromUtf8(columns[i - 1]));
    }
    m_gj[1]->setEnabled(false);
    g->addWidget(new QLabel(QStringLiteral("如：吨/立方米："), page), 2, 4);
    m_gjLabels[0] = new QLabel(QString::fromUtf8(labels[4]), page);
    m_gjLabels[0]->setObjectName(QStringLiteral("Lab(0)"));
    m_gjLabels[1] = new QLabel(QStringLiteral("次/车"), page);
    m_gjLabels[1]->setObjectName(QStringLiteral("Lab(1)"));
    g->addWidget(m_gjLabels[0], 3, 0);
    g->addWidget(m_gjLabels[1], 3, 2);
    for (QWidget* w : {static_cast<QWidget*>(m_gj[5]), static_cast<QWidget*>(m_gjLabels[0]),
                       static_cast<QWidget*>(m_gjLabels[1])})
        w->setVisible(false);
    InputFilters::NumKeyOnly(m_gj[4], InputFilters::Sign::Refused, InputFilters::Message::Plain);
    onFocus(m_gjSupplier, [this] {
        const QString shown = m_gjSupplier->currentText();
        FillCombo(m_gjSupplier, QStringLiteral("SELECT DISTINCT 供应商名称 FROM 原材料供应商"));
        m_gjSupplier->setEditText(shown);
    });
    connect(m_gjSupplier, &QComboBox::activated, this, [this] { vehicleSupplierChosen(); });
    v->addWidget(new QLabel(QStringLiteral("供应商运输工具列表"), page));
    auto* grid = ContractParts::grid(page, QStringLiteral("MSFGJ"), {}, {}, false);
    v->addWidget(grid, 1);

    MasterRegisterList::Setup s;
    s.format = QStringLiteral("^编号|供应商名称|^运输工具名称|^车牌号|^标准货载量|^运力平均单价");
    s.widths = {1500, 2500, 2000, 2000, 2000, 2000};
    s.cells = {{1, m_gjSupplier}, {0, m_gj[1]}, {2, m_gj[2]}, {3, m_gj[3]}, {4, m_gj[4]}, {5, m_gj[5]}};
    s.clearOnAdd = {m_gjSupplier, m_gj[1], m_gj[2], m_gj[3], m_gj[4], m_gj[5]};
    s.focusOnAdd = m_gjSupplier;
    s.adding = [this] { m_loadedVehicle.reset(); };
    s.chosen = [this, grid](int row) {
        m_loadedVehicle = S::RowKey{number(grid->textMatrix(row, 0)), grid->textMatrix(row, 1).trimmed()};
        const bool carrier = S::isCarrier(m_gjSupplier->currentText());
        for (QWidget* w : {static_cast<QWidget*>(m_gj[5]), static_cast<QWidget*>(m_gjLabels[0]),
                           static_cast<QWidget*>(m_gjLabels[1])})
            w->setVisible(carrier);
    };
    s.check = [this] { return checkVehicle(); };
    s.store = [this](MasterRegisterList::Mode m) {
        const S::Vehicle veh{number(m_gj[1]->text()), m_gjSupplier->currentText(), m_gj[2]->text(),
                             m_gj[3]->text(),         Num::val(m_gj[4]->text()),   Num::val(m_gj[5]->text())};
        return S::saveVehicle(veh, m == MasterRegisterList::Add ? std::nullopt : m_loadedVehicle);
    };
    s.remove = [this] {
        return m_loadedVehicle ? S::removeVehicle(*m_loadedVehicle) : StoreOutcome::fail(S::kMissingRow);
    };
    s.refresh = [this] { refreshVehicles(); };
    registerButtons(s, m_gjBar);
    m_vehicles = new MasterRegisterList(grid, std::move(s), this);
    m_vehicles->chooseOnClick();
    m_vehicles->chooseOnMove();
    return page;
}

void SupplierForm::refreshVehicles() {
    for (int i = 1; i <= 4; ++i)
        m_gj[i]->clear();
    m_gjSupplier->setEditText(QString());
    m_loadedVehicle.reset();
    m_vehicles->load(S::vehicleRows());
    m_vehicles->setMode(MasterRegisterList::None);
    idleButtons(m_gjBar);
}

void SupplierForm::vehicleSupplierChosen() {
    const QString name = m_gjSupplier->currentText().trimmed();
    if (name.isEmpty()) {
        FormParts::refuse(QStringLiteral("供应商名称不能为空！"), m_gjSupplier);
        return;
    }
    const bool carrier = S::isCarrier(name);
    for (QWidget* w : {static_cast<QWidget*>(m_gj[5]), static_cast<QWidget*>(m_gjLabels[0]),
                       static_cast<QWidget*>(m_gjLabels[1])})
        w->setVisible(carrier);
    // A loaded vehicle chosen again under its own supplier keeps its number.
    if (!m_loadedVehicle || m_loadedVehicle->supplier != name)
        m_gj[1]->setText(QString::number(S::nextVehicleNo(name)));
    else
        m_gj[1]->setText(QString::number(m_loadedVehicle->no));
}

bool SupplierForm::checkVehicle() {
    for (int i : {2, 3, 4})
        if (m_gj[i]->text().trimmed().isEmpty())
            return FormParts::refuse(QStringLiteral("请把信息填写完整！"), m_gj[i]);
    if (m_gjSupplier->currentText().trimmed().isEmpty())
        return FormParts::refuse(QStringLiteral("供应商名称不能为空！"), m_gjSupplier);
    if (m_gj[5]->text().trimmed().isEmpty()) m_gj[5]->setText(QStringLiteral("0"));
    // A typed supplier is numbered as a chosen one is.
    const QString name = m_gjSupplier->currentText().trimmed();
    if (m_gj[1]->text().trimmed().isEmpty() || (m_loadedVehicle && m_loadedVehicle->supplier != name &&
                                                number(m_gj[1]->text()) == m_loadedVehicle->no))
        m_gj[1]->setText(QString::number(S::nextVehicleNo(name)));
    if (m_vehicles->mode() == MasterRegisterList::Add && S::plateTaken(m_gj[3]->text()))
        return FormParts::refuse(S::kPlateExists, m_gj[3]);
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
    m_jg[0] = combo(g, QStringLiteral("CmbJG(0)"), QStringLiteral("材料大类："), 0, 0,
                    {QStringLiteral("大材"), QStringLiteral("零星材料"), QStringLiteral("租赁材料"),
                     QStringLiteral("机械设备")},
                    false);
    m_jg[1] = combo(g, QStringLiteral("CmbJG(1)"), QStringLiteral("供应商名称："), 0, 2);
    m_jgTxt[0] = text(g, QStringLiteral("TxtJG(0)"), QStringLiteral("编号："), 1, 0);
    m_jgTxt[0]->setEnabled(false);
    m_jg[2] = combo(g, QStringLiteral("CmbJG(2)"), QStringLiteral("品名："), 1, 2);
    auto* load = FormParts::fieldButton(QStringLiteral("CmdLoad"), QStringLiteral("…"), page);
    g->addWidget(load, 1, 4);
    m_jg[3] = combo(g, QStringLiteral("CmbJG(3)"), QStringLiteral("规格："), 2, 0);
    m_unit = combo(g, QStringLiteral("CmbDw"), QStringLiteral("单位："), 2, 2,
                   {QStringLiteral("吨"), QStringLiteral("箱"), QStringLiteral("块"), QStringLiteral("车"),
                    QStringLiteral("公斤"), QStringLiteral("只"), QStringLiteral("米"), QStringLiteral("根"),
                    QStringLiteral("包"), QStringLiteral("立方米"), QStringLiteral("平方米")});
    m_priceLabel = new QLabel(QStringLiteral("单价："), page);
    m_priceLabel->setObjectName(QStringLiteral("LabJG(1)"));
    g->addWidget(m_priceLabel, 3, 0);
    m_jgTxt[1] = text(g, QStringLiteral("TxtJG(1)"), QString(), 3, 0);
    m_jgTxt[2] = text(g, QStringLiteral("TxtJG(2)"), QStringLiteral("备注："), 4, 0, 3);
    MasterData::limitTo(m_jgTxt[2], QStringLiteral("材料价格表"), QStringLiteral("备注"));
    InputFilters::NumKeyOnly(m_jgTxt[1], InputFilters::Sign::Refused, InputFilters::Message::Plain);
    for (int i = 1; i <= 3; ++i)
        m_jg[i]->lineEdit()->setMaxLength(i == 1 ? 60 : i == 2 ? 30 : 20);

    connect(m_jg[0], &QComboBox::activated, this, [this] {
        m_priceLabel->setText(m_jg[0]->currentText() == QStringLiteral("租赁材料")
                                  ? QStringLiteral("单位日租金")
                                  : QStringLiteral("单位平均价格"));
    });
    onFocus(m_jg[1], [this] {
        if (m_jg[0]->currentText().trimmed().isEmpty()) {
            FormParts::refuse(QStringLiteral("请选择类别！"), m_jg[0]);
            return;
        }
        const QString shown = m_jg[1]->currentText();
        ComboBoxes::replaceItems(m_jg[1], S::suppliersOfKind(m_jg[0]->currentText()));
        m_jg[1]->setEditText(shown);
    });
    connect(m_jg[1], &QComboBox::activated, this, [this] { priceSupplierChosen(); });
    onFocus(m_jg[2], [this] {
        const QString shown = m_jg[2]->currentText();
        FillCombo(m_jg[2], QStringLiteral("SELECT 品名 FROM 材料品名表 WHERE 类别 = ?"),
                  {m_jg[0]->currentText().trimmed()});
        m_jg[2]->setEditText(shown);
    });
    onFocus(m_jg[3], [this] {
        if (m_jg[2]->currentText().trimmed().isEmpty()) {
            FormParts::refuse(QStringLiteral("请选择品名！"), m_jg[2]);
            return;
        }
        const QString shown = m_jg[3]->currentText();
        FillCombo(m_jg[3], QStringLiteral("SELECT 规格 FROM 材料规格表 WHERE 类别 = ? AND 品名 = ?"),
                  {m_jg[0]->currentText().trimmed(), m_jg[2]->currentText().trimmed()});
        m_jg[3]->setEditText(shown);
    });
    connect(load, &QPushButton::clicked, this, [this] {
        MaterialPickRequest r;
        r.category = m_jg[0]->currentText();
        r.categoryField = m_jg[0];
        MaterialPicker::pick(PickFor::SupplierPriceList, r, this,
                             MaterialTargets::intoFields({{m_jg[2], MaterialValue::Name},
                                                          {m_jg[3], MaterialValue::Grade},
                                                          {m_unit, MaterialValue::Unit}}));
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
    s.cells = {{0, m_jgTxt[0]}, {1, m_jg[1]},    {2, m_jg[0]},    {3, m_jg[2]},
               {4, m_jg[3]},    {5, m_jgTxt[1]}, {6, m_jgTxt[2]}, {7, m_unit}};
    s.clearOnAdd = {m_jgTxt[0], m_jgTxt[1], m_jgTxt[2], m_jg[0], m_jg[1], m_jg[2], m_jg[3], m_unit};
    s.focusOnAdd = m_jg[0];
    s.adding = [this] { m_loadedPrice.reset(); };
    s.chosen = [this, grid](int row) {
        m_loadedPrice = S::RowKey{number(grid->textMatrix(row, 0)), grid->textMatrix(row, 1).trimmed()};
        m_jg[0]->setCurrentIndex(m_jg[0]->findText(grid->textMatrix(row, 2).trimmed()));
    };
    s.check = [this] { return checkPrice(); };
    s.store = [this](MasterRegisterList::Mode m) {
        const S::Price p{number(m_jgTxt[0]->text()), m_jg[1]->currentText(),       m_jg[2]->currentText(),
                         m_jg[3]->currentText(),     Num::val(m_jgTxt[1]->text()), m_jgTxt[2]->text(),
                         m_unit->currentText()};
        // A firm's daily rent reaches its open rentals of the material only when the user says so.
        const bool rent =
            m_jg[0]->currentText() == QStringLiteral("租赁材料") &&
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
    m_prices->chooseOnClick();
    m_prices->chooseOnMove();
    return page;
}

void SupplierForm::refreshPrices() {
    for (QLineEdit* t : m_jgTxt)
        t->clear();
    m_jg[0]->setCurrentIndex(-1);
    for (int i = 1; i <= 3; ++i)
        m_jg[i]->setEditText(QString());
    m_unit->setEditText(QString());
    m_loadedPrice.reset();
    m_prices->load(S::priceRows());
    m_prices->setMode(MasterRegisterList::None);
    idleButtons(m_jgBar);
}

void SupplierForm::priceSupplierChosen() {
    const QString name = m_jg[1]->currentText().trimmed();
    if (name.isEmpty()) {
        FormParts::refuse(QStringLiteral("供应商名称不能为空！"), m_jg[1]);
        return;
    }
    if (!m_loadedPrice || m_loadedPrice->supplier != name)
        m_jgTxt[0]->setText(QString::number(S::nextPriceNo(name)));
    else
        m_jgTxt[0]->setText(QString::number(m_loadedPrice->no));
}

bool SupplierForm::checkPrice() {
    for (QComboBox* c : m_jg)
        if (c->currentText().trimmed().isEmpty())
            return FormParts::refuse(QStringLiteral("请把信息填写完整！"), c);
    if (m_jgTxt[1]->text().trimmed().isEmpty())
        return FormParts::refuse(QStringLiteral("单位平均价格必须填写！"), m_jgTxt[1]);
    if (m_jgTxt[2]->text().trimmed().isEmpty()) m_jgTxt[2]->setText(QStringLiteral("无"));
    const QString name = m_jg[1]->currentText().trimmed();
    if (m_jgTxt[0]->text().trimmed().isEmpty() ||
        (m_loadedPrice && m_loadedPrice->supplier != name && number(m_jgTxt[0]->text()) == m_loadedPrice->no))
        m_jgTxt[0]->setText(QString::number(S::nextPriceNo(name)));
    if (m_prices->mode() == MasterRegisterList::Add &&
        S::priceExists(name, m_jg[2]->currentText(), m_jg[3]->currentText()))
        return FormParts::refuse(S::kPriceExists);
    return true;
}
