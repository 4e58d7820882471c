#include "suppliers/SupplierForm.h"

#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/common/Numbers.h"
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

const QString kListFormat = QStringLiteral("^编号|^供应商类别|<供应商名称");
const std::vector<int> kListWidths{800, 1200, 2500};
const QStringList kKindItems = {QStringLiteral("大材"), QStringLiteral("零星材料"),
                                QStringLiteral("机械设备(固定资产)"), QStringLiteral("租赁材料"),
                                QStringLiteral("运输")};

const QString kLimit = QStringLiteral("付款限额");
const QString kName = QStringLiteral("供应商名称");

} // namespace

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
    root->setData(0, Qt::UserRole, QStringLiteral("bh01"));
    const char* nodes[] = {"供应商信息登记", "供应商运输工具登记", "供应商原材料价格设置", "供应商付款登记",
                           "供应商货款结算"};
    for (int i = 0; i < 5; ++i)
        (new QTreeWidgetItem(root, {QString::fromUtf8(nodes[i])}))
            ->setData(0, Qt::UserRole, QStringLiteral("bh00%1").arg(i + 1));
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { nodeClicked(i); });
    v->addWidget(tree);
    v->addWidget(new QLabel(QStringLiteral("供应商列表："), pane));
    m_list = ContractParts::grid(pane, QStringLiteral("MSF"), kListFormat, kListWidths, false);
    v->addWidget(m_list, 1);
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
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(formBar);
    layout->addWidget(splitter, 1);

    // The tabs keep one mode between them.
    m_vehicles->list()->shareModeWith(m_suppliers);
    m_prices->list()->shareModeWith(m_suppliers);
    loadSupplierList();
    refreshRegister();
    m_vehicles->refresh();
    m_prices->refresh();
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
    const int no = wholeNumber(m_list->textMatrix(row, 0));
    const QString name = m_list->textMatrix(row, 2).trimmed();
    m_suppliers->load(S::supplierRows(no));
    m_vehicles->showSupplier(no);
    m_prices->showSupplier(no);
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
    QList<QAction*> bar;
    v->addWidget(toolbar(page, QStringLiteral("TobarGYSH"),
                         {QStringLiteral("添加"), QStringLiteral("修改"), QStringLiteral("删除"),
                          QStringLiteral("保存"), QStringLiteral("查询"), QStringLiteral("刷新"),
                          QStringLiteral("打印")},
                         &bar,
                         {[this] { m_suppliers->startAdd(); },
                          {},
                          [this] {
                              if (Prompt::question(QStringLiteral("您确信要删除该供应商？")))
                                  m_suppliers->remove();
                          },
                          [this] { m_suppliers->save(); },
                          {},
                          [this] { refreshRegister(); },
                          [this] {
                              OpenReport(QStringLiteral("GYSmx"), {},
                                         ReportOptions().table(QStringLiteral("原材料供应商")).parent(this));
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
        m_check->setChecked(wholeNumber(grid->textMatrix(row, 11)) == 1);
    };
    s.check = [this] { return checkSupplier(); };
    s.store = [this](MasterRegisterList::Mode m) {
        return m == MasterRegisterList::Add ? S::addSupplier(supplierShown())
                                            : S::updateSupplier(supplierShown());
    };
    s.remove = [this] { return S::removeSupplier(wholeNumber(m_suppliers->text(QStringLiteral("编号")))); };
    s.refresh = [this] {
        loadSupplierList();
        refreshRegister();
    };
    s.bindBar(bar);
    s.onChoose = {{AddRole, ModifyRole, DeleteRole, SaveRole}, {}};
    s.onAdd = {{SaveRole}, {AddRole, ModifyRole, DeleteRole}};
    s.trimCells = true;
    m_suppliers = new MasterRegisterList(grid, std::move(s), this);
    m_suppliers->placeFields(g, {m_check, m_kinds, grid});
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
    m_suppliers->apply({{AddRole}, {ModifyRole, DeleteRole, SaveRole}});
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
    s.no = wholeNumber(text("编号"));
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
