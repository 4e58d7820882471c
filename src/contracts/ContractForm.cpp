#include "contracts/ContractForm.h"

#include "app/AppContext.h"
#include "common/Clock.h"
#include "common/DialogRunner.h"
#include "common/FlexGrid.h"
#include "common/FormQueries.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Numbers.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "common/WordDocument.h"
#include "contracts/ContractDealTab.h"
#include "contracts/ContractFormParts.h"
#include "contracts/ContractSettleTab.h"
#include "contracts/ContractStore.h"
#include "db/Numbering.h"
#include "db/Sql.h"
#include "dialogs/GeneralChooser.h"
#include "dialogs/RegisterSearch.h"
#include "dialogs/SearchDialog.h"
#include "documents/MasterRegister.h"
#include "documents/UnsavedWork.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace ContractParts;
using ContractStore::Op;

namespace {

const QString kListFormat = QStringLiteral("^合同编号|^工地名称");
const std::vector<int> kListWidths{1000, 2000};
const QString kPartyFormat =
    QStringLiteral(" 编号|^分包商名称|^电话|^地址|^银行|^银行帐号|^备注|^法人代表|^法人职务|^邮政编号");
const std::vector<int> kPartyWidths{1000, 1000, 2000, 1000, 2500, 3000, 3000, 2000, 2000, 2500};
const QString kItemFormat = QStringLiteral("项目编号|^项目名称|^计量单位|^成本单价");
const std::vector<int> kItemWidths{2000, 2000, 2000, 3000};
const QString kContinue = QStringLiteral("保存成功，是否继续添加下一条记录?");
const QString kFillContract = QStringLiteral("请把合同信息填写完整！");

QString appTitle() {
    return QCoreApplication::applicationName();
}

} // namespace

ContractForm::ContractForm(QWidget* parent) : EntryDialog(parent) {
    setObjectName(QStringLiteral("分包合同管理"));
    setWindowTitle(QStringLiteral("分包合同管理"));
    m_loading = true;

    auto* formBar = toolbar(this, QStringLiteral("Toolbar1"),
                            {QStringLiteral("查询"), QStringLiteral("退出")}, [this](int b) {
                                if (b == 2) reject();
                            });
    auto* pane = new QWidget(this);
    pane->setObjectName(QStringLiteral("Pic1(0)"));
    buildListPane(pane);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_tabs->addTab(buildParties(), QStringLiteral("合同主体登记"));
    m_tabs->addTab(buildItems(), QStringLiteral("索赔项目登记"));
    m_tabs->addTab(buildContract(), QStringLiteral("合同登记"));
    const QString dealCaptions[] = {QStringLiteral("合同变更登记"), QStringLiteral("合同索赔登记"),
                                    QStringLiteral("合同奖励登记"), QStringLiteral("合同付款登记")};
    for (int k = 0; k < 4; ++k) {
        m_deals[k] = new ContractDealTab(ContractDealTab::Kind(k), m_tabs);
        m_tabs->addTab(m_deals[k], dealCaptions[k]);
        // The tabs keep one mode between them.
        m_deals[k]->list()->shareModeWith(m_deals[0]->list());
    }
    m_settle = new ContractSettleTab(m_deals[0]->list(), m_tabs);
    m_tabs->addTab(m_settle, QStringLiteral("合同结算"));
    // The parties, the claim items and the contract are typed on the first three tabs.
    m_work = new UnsavedWork(this);
    for (int tab = 0; tab < 3; ++tab)
        m_work->watch(m_tabs->widget(tab));
    m_work->canSave = [this] { return editMode() != 0 && m_tabs->currentIndex() < 3; };
    m_work->save = [this] {
        const int tab = m_tabs->currentIndex();
        if (tab == 0) saveParty();
        if (tab == 1) saveItem();
        if (tab == 2) saveContract();
        return editMode() == 0; // a save that went through ends the entry
    };

    auto* splitter = new QSplitter(this);
    splitter->addWidget(pane);
    splitter->addWidget(m_tabs);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(formBar);
    layout->addWidget(splitter, 1);

    loadList();
    resetForm();
    m_tabs->setCurrentIndex(2);
    m_tree->expandAll();
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    FormSize::fitOnScreen(this, QSize(1300, 690));
    m_loading = false;
}

int ContractForm::editMode() const {
    return int(m_deals[0]->list()->mode());
}

void ContractForm::setMode(int mode) {
    // A delete waiting for its answer has nothing to save, as no entry has.
    m_deals[0]->list()->setMode(mode == 1   ? MasterRegisterList::Add
                                : mode == 2 ? MasterRegisterList::Change
                                            : MasterRegisterList::None);
}

void ContractForm::enterMode(int mode) {
    setMode(mode);
    if (m_work) m_work->markClean();
}

QLineEdit* ContractForm::line(const QString& name) const {
    return qobject_cast<QLineEdit*>(w(name));
}
QComboBox* ContractForm::combo(const QString& name) const {
    return qobject_cast<QComboBox*>(w(name));
}

// ---- the left pane ----------------------------------------------------------------------------

void ContractForm::buildListPane(QWidget* pane) {
    auto* v = new QVBoxLayout(pane);
    v->addWidget(new QLabel(QStringLiteral("功能选择区"), pane));
    m_tree = new QTreeWidget(pane);
    m_tree->setObjectName(QStringLiteral("Tree"));
    m_tree->setHeaderHidden(true);
    auto* root = new QTreeWidgetItem(m_tree, {QStringLiteral("合同管理")});
    root->setData(0, Qt::UserRole, QStringLiteral("bh"));
    const char* nodes[] = {"合同主体信息登记", "合同索赔项目登记", "合同登记",     "合同变更登记",
                           "合同索赔登记",     "合同奖励登记",     "合同付款登记", "合同结算"};
    for (int i = 0; i < 8; ++i) {
        auto* n = new QTreeWidgetItem(root, {QString::fromUtf8(nodes[i])});
        n->setData(0, Qt::UserRole, QStringLiteral("bh0%1").arg(i + 1));
    }
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { nodeClicked(i); });
    v->addWidget(m_tree);

    v->addWidget(new QLabel(QStringLiteral("合同列表："), pane));
    auto* filters = new QWidget(pane);
    auto* g = new QGridLayout(filters);
    QLineEdit* no = text(g, QStringLiteral("Txtbh"), QStringLiteral("合同编号"), 0, 0);
    QComboBox* site = ContractParts::combo(g, QStringLiteral("Cmbgd"), QStringLiteral("工地名称"), 1, 0);
    QComboBox* party = ContractParts::combo(g, QStringLiteral("Cmbfbs"), QStringLiteral("分包商"), 2, 0);
    auto* siteButton = new QPushButton(QStringLiteral("…"), filters);
    siteButton->setObjectName(QStringLiteral("cmdgd"));
    auto* partyButton = new QPushButton(QStringLiteral("…"), filters);
    partyButton->setObjectName(QStringLiteral("Command2"));
    auto* find = new QPushButton(QStringLiteral("查询"), filters);
    find->setObjectName(QStringLiteral("Command1"));
    for (QPushButton* b : {siteButton, partyButton, find}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    g->addWidget(siteButton, 1, 2);
    g->addWidget(partyButton, 2, 2);
    g->addWidget(find, 3, 1);
    v->addWidget(filters);
    m_list = grid(pane, QStringLiteral("MSF"), kListFormat, kListWidths, false);
    v->addWidget(m_list, 1);

    connect(no, &QLineEdit::textChanged, this, [this](const QString& t) {
        fill(m_list, kListFormat, kListWidths, ContractStore::contractRows(t));
    });
    connect(find, &QPushButton::clicked, this, [this, no, site, party] {
        fill(m_list, kListFormat, kListWidths,
             ContractStore::contractRows(no->text(), site->currentText(), party->currentText()));
    });
    connect(siteButton, &QPushButton::clicked, this, [site] {
        const auto p = GeneralChooser::choose(ChooserMode::Site);
        site->setEditText(p ? p->name : QString());
    });
    connect(partyButton, &QPushButton::clicked, this, [party] {
        const auto p = GeneralChooser::choose(ChooserMode::SubcontractParty);
        party->setEditText(p ? p->name : QString());
    });
    connect(m_list, &FlexGrid::cellClicked, this, [this](int r, int) {
        if (r > 0) loadContract();
    });
    connect(m_list, &FlexGrid::currentCellChanged, this, [this](int r, int) {
        if (r > 0 && !m_loading) loadContract();
    });
}

void ContractForm::loadList() {
    fill(m_list, kListFormat, kListWidths, ContractStore::contractRows());
}

void ContractForm::nodeClicked(QTreeWidgetItem* item) {
    const QString key = item->data(0, Qt::UserRole).toString().mid(2);
    const int tab = key.toInt() - 1;
    if (key.isEmpty() || tab < 0 || tab > 7) return;
    if (m_tabs->isTabVisible(tab)) m_tabs->setCurrentIndex(tab);
}

void ContractForm::resetForm() {
    for (int i = 0; i <= 5; ++i)
        if (auto* l = findChild<QLabel*>(QStringLiteral("LabJS(%1)").arg(i))) l->clear();
    resetParties();
    fill(m_parties, kPartyFormat, kPartyWidths, ContractStore::partyRows());
    resetContract();
    setButtons(m_contractBar, {1, 0, 0, 0, 1, 1, 0});
    resetItems();
    fill(m_items, kItemFormat, kItemWidths, ContractStore::itemRows());
    for (ContractDealTab* d : m_deals)
        d->resetAll();
    m_settle->resetAll();
    enterMode(0);
}

void ContractForm::loadContract() {
    const QString no = m_list->textMatrix(m_list->row(), 0).trimmed();
    const bool wasLoading = m_loading;
    m_loading = true;
    resetForm();
    line(QStringLiteral("Txt(0)"))->setEnabled(false);
    const std::optional<ContractStore::Contract> c = ContractStore::contract(no);
    if (c) {
        setButtons(m_contractBar, {1, 1, 1, 1, 1, 1, 1});
        m_contractLabel->setText(c->open ? QStringLiteral("未结算") : QStringLiteral("已结算"));
        m_settle->showSettled(!c->open);
        for (ContractDealTab* d : m_deals)
            d->showSettled(!c->open);
        line(QStringLiteral("Txt(0)"))->setText(c->no);
        combo(QStringLiteral("Cmb(0)"))->setEditText(c->name);
        combo(QStringLiteral("Cmb(1)"))->setEditText(c->site);
        combo(QStringLiteral("Cmb(2)"))->setEditText(c->partyA);
        combo(QStringLiteral("Cmb(3)"))->setEditText(c->partyB);
        if (c->partyA.isEmpty() || c->partyB.isEmpty())
            Prompt::message(QStringLiteral("数据库中不存在此分包商，请核实！"));
        loadParty(true);
        loadParty(false);
        combo(QStringLiteral("Cmb(4)"))->setEditText(c->trade);
        line(QStringLiteral("Txt(1)"))->setText(c->scope);
        line(QStringLiteral("Txt(2)"))->setText(c->address);
        line(QStringLiteral("Txt(3)"))->setText(Num::text15(c->quantity));
        line(QStringLiteral("Txt(4)"))->setText(Num::text15(c->price));
        line(QStringLiteral("Txt(5)"))->setText(Num::text15(c->amount));
        m_dtp[0]->setDay(QDate::fromString(c->start, QStringLiteral("yyyy-MM-dd")));
        m_dtp[1]->setDay(QDate::fromString(c->end, QStringLiteral("yyyy-MM-dd")));
        m_dtp[2]->setDay(QDate::fromString(c->signedOn, QStringLiteral("yyyy-MM-dd")));
        line(QStringLiteral("Txt(6)"))->setText(c->note);
        line(QStringLiteral("Txt(7)"))->setText(Num::text15(c->retention));
        line(QStringLiteral("Txt(18)"))->setText(QString::number(c->limit));
    }
    for (ContractDealTab* d : m_deals)
        d->showContract(no);
    enterMode(2);
    m_loading = wasLoading;
}

// ---- tab 0: the contract parties --------------------------------------------------------------

QWidget* ContractForm::buildParties() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("Picture1(5)"));
    m_partyBar = toolbar(page, QStringLiteral("Tobar1"),
                         {QStringLiteral("添加"), QStringLiteral("修改"), QStringLiteral("删除"),
                          QStringLiteral("保存"), QStringLiteral("查询"), QStringLiteral("刷新"),
                          QStringLiteral("打印"), QStringLiteral("退出")},
                         [this](int b) { partiesClick(b); });
    auto* inputs = new QWidget(page);
    auto* g = new QGridLayout(inputs);
    m_controls.insert(QStringLiteral("Txt1(0)"),
                      text(g, QStringLiteral("Txt1(0)"), QStringLiteral("合同主体编号："), 0, 0));
    m_controls.insert(QStringLiteral("Cmbzt"), ContractParts::combo(g, QStringLiteral("Cmbzt"),
                                                                    QStringLiteral("合同主体名称："), 0, 2));
    const struct {
        int i;
        const char* label;
        int row, col;
    } boxes[] = {{2, "联系电话：", 1, 0},  {3, "地址：", 1, 2},     {5, "银行名称：", 2, 0},
                 {6, "帐号：", 2, 2},      {8, "法人代表：", 3, 0}, {9, "法人职务：", 3, 2},
                 {10, "邮政编号：", 4, 0}, {7, "备注：", 5, 0}};
    for (const auto& b : boxes) {
        const QString name = QStringLiteral("Txt1(%1)").arg(b.i);
        m_controls.insert(name, text(g, name, QString::fromUtf8(b.label), b.row, b.col, b.i == 7 ? 3 : 1));
    }
    auto* limit = new QLineEdit(inputs);
    limit->setObjectName(QStringLiteral("Txt1(4)"));
    limit->hide();
    m_controls.insert(limit->objectName(), limit);
    line(QStringLiteral("Txt1(0)"))->setEnabled(false);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && (now == combo(QStringLiteral("Cmbzt")) ||
                    now->parentWidget() == combo(QStringLiteral("Cmbzt")))) {
            QComboBox* c = combo(QStringLiteral("Cmbzt"));
            const QString typed = c->currentText();
            FillCombo(c, QStringLiteral("SELECT DISTINCT 承包商名称 FROM 承包商"));
            c->setEditText(typed);
        }
    });

    m_parties = grid(page, QStringLiteral("MSFZT"), kPartyFormat, kPartyWidths);
    connect(m_parties, &FlexGrid::cellClicked, this, [this](int r, int) { pickParty(r); });
    connect(m_parties, &FlexGrid::currentCellChanged, this, [this](int r, int) { pickParty(r); });
    auto* v = new QVBoxLayout(page);
    v->addWidget(m_partyBar);
    v->addWidget(new QLabel(QStringLiteral("合同主体登记"), page));
    v->addWidget(inputs);
    v->addWidget(new QLabel(QStringLiteral("注：本单位作为一个合同主体,也要登记进系统,便于合同登记"), page));
    v->addWidget(new QLabel(QStringLiteral("合同主体列表："), page));
    v->addWidget(m_parties, 1);
    return page;
}

void ContractForm::resetParties() {
    for (int i = 0; i <= 10; ++i)
        if (QLineEdit* t = line(QStringLiteral("Txt1(%1)").arg(i))) t->clear();
    combo(QStringLiteral("Cmbzt"))->setEditText(QString());
    setButtons(m_partyBar, {1, 0, 0, 0, 1, 1, 1, -1});
    m_partyBar->setEnabled(true);
    m_limitKnown = false;
    enterMode(0);
}

void ContractForm::pickParty(int row) {
    if (row < 1 || row >= m_parties->rows()) return;
    const char* names[] = {"Txt1(0)", "Cmbzt",   "Txt1(2)", "Txt1(3)", "Txt1(5)",
                           "Txt1(6)", "Txt1(7)", "Txt1(8)", "Txt1(9)", "Txt1(10)"};
    for (int c = 0; c < 10; ++c)
        setTextOf(w(QString::fromUtf8(names[c])), m_parties->textMatrix(row, c).trimmed());
    m_limitKnown = false;
    setButtons(m_partyBar, {1, 1, 1, 1, 1, 1, -1, -1});
    enterMode(2);
}

void ContractForm::addParty() {
    resetParties();
    QString why;
    const auto no = NewDocNo(DocKind::ContractParty, &why);
    if (!no) {
        Prompt::warning(why);
        return;
    }
    line(QStringLiteral("Txt1(0)"))->setText(*no);
    combo(QStringLiteral("Cmbzt"))->setFocus();
    setButtons(m_partyBar, {0, -1, -1, 1});
    enterMode(1);
}

void ContractForm::saveParty() {
    if (editMode() == 0) return;
    const QList<std::pair<QString, QString>> required{{"Cmbzt", "分包商名称不能为空！"},
                                                      {"Txt1(8)", "法人代表不能为空！"},
                                                      {"Txt1(9)", "法人代表职务不能为空！"},
                                                      {"Txt1(10)", "邮政编号不能为空！"}};
    for (const auto& [name, message] : required)
        if (!filled({w(name)}, message)) return;
    auto t = [this](int i) { return line(QStringLiteral("Txt1(%1)").arg(i))->text(); };
    ContractStore::Party p{t(0),         combo(QStringLiteral("Cmbzt"))->currentText(),
                           t(2),         t(3),
                           std::nullopt, t(5),
                           t(6),         t(7),
                           t(8),         t(9),
                           t(10)};
    if (editMode() == 1 || m_limitKnown) p.limit = int(Num::val(t(4)));
    if (!told(ContractStore::saveParty(p, editMode() == 1 ? ContractStore::Insert : ContractStore::Update),
              QStringLiteral("保存数据库失败！")))
        return;
    resetParties();
    if (Prompt::question(kContinue)) {
        addParty();
        return;
    }
    fill(m_parties, kPartyFormat, kPartyWidths, ContractStore::partyRows());
    resetParties();
}

void ContractForm::partiesClick(int b) {
    switch (b) {
    case 1:
        addParty();
        break;
    case 3: {
        if (line(QStringLiteral("Txt1(0)"))->text().isEmpty()) return;
        setMode(3);
        if (Prompt::question(QStringLiteral("您确认要删除吗?"), appTitle()))
            told(ContractStore::removeParty(line(QStringLiteral("Txt1(0)"))->text()),
                 QStringLiteral("删除失败！"));
        fill(m_parties, kPartyFormat, kPartyWidths, ContractStore::partyRows());
        resetParties();
        break;
    }
    case 4:
        saveParty();
        break;
    case 5: {
        SearchDialog d(RegisterSearch::describe(RegisterSearchKind::SubcontractParty), this);
        d.setWindowTitle(QStringLiteral("分包商查询"));
        DialogRunner::exec(&d);
        if (d.result().empty()) return;
        const QStringList& r = d.result().front();
        const char* names[] = {"Txt1(0)", "Cmbzt",   "Txt1(2)", "Txt1(3)", "Txt1(4)", "Txt1(5)",
                               "Txt1(6)", "Txt1(7)", "Txt1(8)", "Txt1(9)", "Txt1(10)"};
        for (int c = 0; c < 11 && c < r.size(); ++c)
            setTextOf(w(QString::fromUtf8(names[c])), r[c]);
        m_limitKnown = true;
        setButtons(m_partyBar, {1, 1, 1, 1, 1, 1, 1, -1});
        enterMode(2);
        break;
    }
    case 6:
        fill(m_parties, kPartyFormat, kPartyWidths, ContractStore::partyRows());
        resetParties();
        break;
    case 7:
        OpenReport(QStringLiteral("FBSmx"), {}, ReportOptions().table(QStringLiteral("分包商")).parent(this));
        break;
    default:
        break;
    }
}

// ---- tab 1: the claim items -------------------------------------------------------------------

QWidget* ContractForm::buildItems() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("Picture1(1)"));
    m_itemBar = toolbar(page, QStringLiteral("Tobar3"),
                        {QStringLiteral("添加"), QStringLiteral("修改"), QStringLiteral("删除"),
                         QStringLiteral("保存"), QStringLiteral("查询"), QStringLiteral("刷新"),
                         QStringLiteral("退出")},
                        [this](int b) { itemsClick(b); });
    auto* inputs = new QWidget(page);
    auto* g = new QGridLayout(inputs);
    m_controls.insert(QStringLiteral("Txt2(0)"),
                      text(g, QStringLiteral("Txt2(0)"), QStringLiteral("项目编号："), 0, 0));
    m_controls.insert(QStringLiteral("Txt2(1)"),
                      text(g, QStringLiteral("Txt2(1)"), QStringLiteral("索赔(或罚款)项目："), 1, 0));
    m_controls.insert(
        QStringLiteral("Cmb3"),
        ContractParts::combo(g, QStringLiteral("Cmb3"), QStringLiteral("计量单位："), 2, 0,
                             {QStringLiteral("平方米"), QStringLiteral("立方米"), QStringLiteral("次")}));
    m_controls.insert(QStringLiteral("Txt2(2)"),
                      text(g, QStringLiteral("Txt2(2)"), QStringLiteral("成本单价(或金额)："), 3, 0));
    line(QStringLiteral("Txt2(0)"))->setEnabled(false);
    m_items = grid(page, QStringLiteral("MSFXM"), kItemFormat, kItemWidths);
    connect(m_items, &FlexGrid::cellClicked, this, [this](int r, int) { pickItem(r); });
    connect(m_items, &FlexGrid::cellDoubleClicked, this, [this](int r, int) { pickItem(r); });
    connect(m_items, &FlexGrid::currentCellChanged, this, [this](int r, int) { pickItem(r); });
    auto* v = new QVBoxLayout(page);
    v->addWidget(m_itemBar);
    v->addWidget(new QLabel(QStringLiteral("合同索赔项目设置"), page));
    v->addWidget(inputs);
    v->addWidget(new QLabel(QStringLiteral("索赔项目列表"), page));
    v->addWidget(m_items, 1);
    return page;
}

void ContractForm::resetItems() {
    for (int i = 0; i <= 2; ++i)
        line(QStringLiteral("Txt2(%1)").arg(i))->clear();
    combo(QStringLiteral("Cmb3"))->setEditText(QString());
    setButtons(m_itemBar, {1, 0, 0, 0, 1, 1, 0});
    m_itemBar->setEnabled(true);
    enterMode(0);
}

void ContractForm::pickItem(int row) {
    if (row < 1 || row >= m_items->rows()) return;
    line(QStringLiteral("Txt2(0)"))->setText(m_items->textMatrix(row, 0).trimmed());
    line(QStringLiteral("Txt2(1)"))->setText(m_items->textMatrix(row, 1).trimmed());
    combo(QStringLiteral("Cmb3"))->setEditText(m_items->textMatrix(row, 2).trimmed());
    line(QStringLiteral("Txt2(2)"))->setText(m_items->textMatrix(row, 3).trimmed());
    setButtons(m_itemBar, {1, 1, 1, 1, 1, 1, 0});
    enterMode(2);
}

void ContractForm::addItem() {
    resetItems();
    QString why;
    const auto no = NewDocNo(DocKind::ClaimItem, &why);
    if (!no) {
        Prompt::warning(why);
        return;
    }
    line(QStringLiteral("Txt2(0)"))->setText(*no);
    line(QStringLiteral("Txt2(1)"))->setFocus();
    setButtons(m_itemBar, {0, -1, -1, 1});
    enterMode(1);
}

void ContractForm::saveItem() {
    if (editMode() == 0) return;
    if (!filled({w("Txt2(0)"), w("Txt2(1)"), w("Txt2(2)")}, QStringLiteral("请把信息填写完整！"))) return;
    if (!filled({w("Cmb3")}, QStringLiteral("请选择或输入计量单位！"))) return;
    const ContractStore::ClaimItem item{
        line(QStringLiteral("Txt2(0)"))->text(), line(QStringLiteral("Txt2(1)"))->text(),
        combo(QStringLiteral("Cmb3"))->currentText(), Num::val(line(QStringLiteral("Txt2(2)"))->text())};
    if (!told(ContractStore::saveItem(item, editMode() == 1 ? ContractStore::Insert : ContractStore::Update),
              QStringLiteral("保存数据库失败！")))
        return;
    fill(m_items, kItemFormat, kItemWidths, ContractStore::itemRows());
    resetItems();
    if (Prompt::question(kContinue)) addItem();
}

void ContractForm::itemsClick(int b) {
    switch (b) {
    case 1:
        addItem();
        break;
    case 3: {
        if (line(QStringLiteral("Txt2(0)"))->text().isEmpty()) return;
        setMode(3);
        if (Prompt::question(QStringLiteral("您确认要删除吗?"), appTitle()) &&
            !told(ContractStore::removeItem(line(QStringLiteral("Txt2(0)"))->text()),
                  QStringLiteral("删除数据失败，请稍后再试！"))) {
            enterMode(2);
            return;
        }
        fill(m_items, kItemFormat, kItemWidths, ContractStore::itemRows());
        resetItems();
        break;
    }
    case 4:
        saveItem();
        break;
    case 5: {
        SearchDialog d(RegisterSearch::describe(RegisterSearchKind::ClaimItem), this);
        d.setWindowTitle(QStringLiteral("合同索赔项目登记查询"));
        DialogRunner::exec(&d);
        if (d.result().empty()) return;
        const QStringList& r = d.result().front();
        const char* names[] = {"Txt2(0)", "Txt2(1)", "Cmb3", "Txt2(2)"};
        for (int c = 0; c < 4 && c < r.size(); ++c)
            setTextOf(w(QString::fromUtf8(names[c])), r[c]);
        setButtons(m_itemBar, {1, 1, 1, 1, 1, 1, 1});
        enterMode(2);
        break;
    }
    case 6:
        fill(m_items, kItemFormat, kItemWidths, ContractStore::itemRows());
        resetItems();
        break;
    case 7:
        reject();
        break;
    default:
        break;
    }
}

// ---- tab 2: the contract ----------------------------------------------------------------------

QWidget* ContractForm::buildContract() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("Picture1(0)"));
    m_contractBar = toolbar(page, QStringLiteral("Tobar2"),
                            {QStringLiteral(" 添加"), QStringLiteral("修改"), QStringLiteral("删除"),
                             QStringLiteral("保存"), QStringLiteral("查询"), QStringLiteral("刷新"),
                             QStringLiteral("预览")},
                            [this](int b) { contractClick(b); });
    auto* inputs = new QWidget(page);
    auto* g = new QGridLayout(inputs);
    auto add = [this](QWidget* x) { m_controls.insert(x->objectName(), x); };
    add(text(g, QStringLiteral("Txt(0)"), QStringLiteral("合同编号："), 0, 0));
    add(ContractParts::combo(g, QStringLiteral("Cmb(0)"), QStringLiteral("合同名称："), 0, 2,
                             {QStringLiteral("分包合同")}));
    add(ContractParts::combo(g, QStringLiteral("Cmb(1)"), QStringLiteral("工程名称："), 1, 0));
    add(ContractParts::combo(g, QStringLiteral("Cmb(2)"), QStringLiteral("甲方："), 2, 0));
    add(ContractParts::combo(g, QStringLiteral("Cmb(3)"), QStringLiteral("乙方："), 2, 2));
    const char* partyLabels[] = {"地址：", "邮编：", "电话：", "法人：", "法人职务："};
    for (int i = 0; i < 5; ++i) {
        const QString a = QString::fromUtf8(i == 4 ? "法人职务：" : "甲方") +
                          (i == 4 ? QString() : QString::fromUtf8(partyLabels[i]));
        const QString b = QString::fromUtf8(i == 4 ? "法人职务：" : "乙方") +
                          (i == 4 ? QString() : QString::fromUtf8(partyLabels[i]));
        add(text(g, QStringLiteral("Txt(%1)").arg(8 + i), a, 3 + i, 0));
        add(text(g, QStringLiteral("Txt(%1)").arg(13 + i), b, 3 + i, 2));
        line(QStringLiteral("Txt(%1)").arg(8 + i))->setEnabled(false);
        line(QStringLiteral("Txt(%1)").arg(13 + i))->setEnabled(false);
    }
    add(ContractParts::combo(g, QStringLiteral("Cmb(4)"), QStringLiteral("分包项目："), 8, 0,
                             {QStringLiteral("瓦工"), QStringLiteral("木工"), QStringLiteral("架子工"),
                              QStringLiteral("油漆工"), QStringLiteral("劳务工"), QStringLiteral("土方工"),
                              QStringLiteral("水电工"), QStringLiteral("防水工"), QStringLiteral("电焊工"),
                              QStringLiteral("钢筋工"), QStringLiteral("全包"), QStringLiteral("半包")}));
    add(text(g, QStringLiteral("Txt(1)"), QStringLiteral("工程概述："), 9, 0, 3));
    add(text(g, QStringLiteral("Txt(2)"), QStringLiteral("施工地址："), 10, 0, 3));
    add(text(g, QStringLiteral("Txt(3)"), QStringLiteral("面积或工作量："), 11, 0));
    add(text(g, QStringLiteral("Txt(4)"), QStringLiteral("合同单价："), 11, 2));
    add(text(g, QStringLiteral("Txt(5)"), QStringLiteral("合同金额："), 12, 0));
    m_dtp[0] = date(g, QStringLiteral("DTP(0)"), QStringLiteral("施工开始时间："), 13, 0);
    m_dtp[1] = date(g, QStringLiteral("DTP(1)"), QStringLiteral("施工结束时间："), 13, 2);
    m_dtp[2] = date(g, QStringLiteral("DTP(2)"), QStringLiteral("合同签订日期："), 14, 0);
    add(text(g, QStringLiteral("Txt(7)"), QStringLiteral("质量保证金："), 14, 2));
    add(text(g, QStringLiteral("Txt(18)"), QStringLiteral("付款限额："), 15, 0));
    g->addWidget(new QLabel(QStringLiteral("%（占合同价款的百分比）"), inputs), 15, 2);
    add(text(g, QStringLiteral("Txt(6)"), QStringLiteral("其它约束条款"), 16, 0, 3));
    g->addWidget(
        new QLabel(QStringLiteral("(此处填写，不能超过250个字符，如果确实很多，可以在保存后word合同中填写)"),
                   inputs),
        17, 0, 1, 4);
    line(QStringLiteral("Txt(0)"))->setEnabled(false);
    line(QStringLiteral("Txt(6)"))->setMaxLength(250);
    for (int i : {3, 4, 5})
        InputFilters::NumKeyOnly(line(QStringLiteral("Txt(%1)").arg(i)), InputFilters::Sign::Refused,
                                 InputFilters::Message::Exclaim);
    m_contractLabel = new QLabel(inputs);
    m_contractLabel->setObjectName(QStringLiteral("LabJS(0)"));
    g->addWidget(m_contractLabel, 0, 4);
    m_notice = new QPushButton(QStringLiteral("       系统正在生成合同文本，请稍后。。。。。。。。。"), page);
    m_notice->setObjectName(QStringLiteral("Cmd"));
    m_notice->hide();

    connect(combo(QStringLiteral("Cmb(1)")), &QComboBox::activated, this, &ContractForm::loadSite);
    connect(combo(QStringLiteral("Cmb(2)")), &QComboBox::activated, this, [this] { loadParty(true); });
    connect(combo(QStringLiteral("Cmb(3)")), &QComboBox::activated, this, [this] { loadParty(false); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now) return;
        QWidget* box = qobject_cast<QComboBox*>(now->parentWidget()) ? now->parentWidget() : now;
        const QString typed = textOf(box);
        if (box == w(QStringLiteral("Cmb(1)"))) {
            FillCombo(combo(QStringLiteral("Cmb(1)")),
                      QStringLiteral("SELECT 工地名称 FROM 工地名称 ORDER BY 工地编号"));
            setTextOf(box, typed);
        } else if (box == w(QStringLiteral("Cmb(2)")) || box == w(QStringLiteral("Cmb(3)"))) {
            FillCombo(qobject_cast<QComboBox*>(box),
                      QStringLiteral("SELECT 分包商名称 FROM 分包商 ORDER BY 编号"));
            setTextOf(box, typed);
        } else if (box == w(QStringLiteral("Txt(5)"))) {
            const QString q = line(QStringLiteral("Txt(3)"))->text().trimmed(),
                          p = line(QStringLiteral("Txt(4)"))->text().trimmed();
            if (!q.isEmpty() && !p.isEmpty())
                line(QStringLiteral("Txt(5)"))->setText(Num::productText(q, p, 6));
        }
    });

    auto* v = new QVBoxLayout(page);
    v->addWidget(m_contractBar);
    auto* title = new QLabel(QStringLiteral("分 包 合 同"), page);
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);
    v->addWidget(m_notice);
    v->addWidget(inputs, 1);
    return page;
}

void ContractForm::resetContract() {
    for (int i = 0; i <= 18; ++i)
        line(QStringLiteral("Txt(%1)").arg(i))->clear();
    for (int i = 0; i <= 4; ++i)
        combo(QStringLiteral("Cmb(%1)").arg(i))->setEditText(QString());
    for (ContractDateBox* d : m_dtp)
        d->blank();
    setButtons(m_contractBar, {1, 0, 0, 0, 1, 1, 1});
    m_contractBar->setEnabled(true);
    enterMode(0);
}

void ContractForm::loadSite() {
    const QString site = combo(QStringLiteral("Cmb(1)"))->currentText().trimmed();
    if (site.isEmpty()) return;
    QSqlQuery q = Sql::query(
        QStringLiteral(
            "SELECT 结构, 项目地址, 建筑面积, 开始日期, 竣工日期 FROM 工地名称 WHERE 工地名称 = ?"),
        {site});
    if (!q.next()) return;
    line(QStringLiteral("Txt(1)"))->setText(Sql::text(q.value(0)));
    line(QStringLiteral("Txt(2)"))->setText(Sql::text(q.value(1)));
    line(QStringLiteral("Txt(3)"))
        ->setText(q.value(2).isNull() ? QString() : Num::text15(q.value(2).toDouble()));
    const QDate start = QDate::fromString(Sql::text(q.value(3)).left(10), QStringLiteral("yyyy-MM-dd"));
    const QDate end = QDate::fromString(Sql::text(q.value(4)).left(10), QStringLiteral("yyyy-MM-dd"));
    if (!start.isValid()) return;
    m_dtp[0]->setDay(start);
    if (end.isValid()) m_dtp[1]->setDay(end);
}

void ContractForm::loadParty(bool partyA) {
    const QString name =
        combo(partyA ? QStringLiteral("Cmb(2)") : QStringLiteral("Cmb(3)"))->currentText().trimmed();
    if (name.isEmpty()) return;
    const std::optional<QString> no = GetBhByName(QStringLiteral("分包商"), name);
    if (!no || no->isEmpty()) return;
    const auto p = ContractStore::party(*no);
    if (!p) return;
    const int first = partyA ? 8 : 13;
    const QString values[] = {p->address, p->post, p->phone, p->legal, p->title};
    for (int i = 0; i < 5; ++i)
        line(QStringLiteral("Txt(%1)").arg(first + i))->setText(values[i]);
}

void ContractForm::saveContract() {
    if (editMode() == 0) return;
    QList<QWidget*> combos;
    for (int i = 0; i <= 4; ++i)
        combos << w(QStringLiteral("Cmb(%1)").arg(i));
    if (!filled(combos, kFillContract)) return;
    for (ContractDateBox* d : m_dtp)
        if (d->isBlank()) {
            Prompt::message(kFillContract);
            d->setFocus();
            return;
        }
    if (line(QStringLiteral("Txt(18)"))->text().trimmed().isEmpty()) {
        Prompt::message(QStringLiteral("付款限额不能为空！"));
        line(QStringLiteral("Txt(18)"))->setFocus();
        return;
    }
    auto t = [this](int i) { return line(QStringLiteral("Txt(%1)").arg(i))->text(); };
    auto c = [this](int i) { return combo(QStringLiteral("Cmb(%1)").arg(i))->currentText(); };
    ContractStore::Contract k;
    k.no = t(0).trimmed();
    k.name = c(0);
    k.site = c(1);
    k.partyA = c(2);
    k.partyB = c(3);
    k.trade = c(4);
    k.scope = t(1);
    k.address = t(2);
    k.quantity = Num::val(t(3));
    k.price = Num::val(t(4));
    k.amount = Num::val(t(5));
    k.start = m_dtp[0]->day();
    k.end = m_dtp[1]->day();
    k.signedOn = m_dtp[2]->day();
    k.note = t(6);
    k.retention = Num::val(t(7));
    k.limit = int(Num::val(t(18)));
    // A contract the store turns down (a party not registered) is a failed save, and said so.
    if (!told(ContractStore::saveContract(k, editMode() == 1 ? ContractStore::Insert : ContractStore::Update),
              QStringLiteral("保存数据库失败！"), true))
        return;
    Prompt::message(QStringLiteral("您已成功保存该数据！"), appTitle());
    enterMode(0);
    if (makeDocument()) WordDocument::open(ContractStore::documentPath(k.no));
    resetContract();
    loadList();
}

bool ContractForm::makeDocument() {
    auto t = [this](int i) { return line(QStringLiteral("Txt(%1)").arg(i))->text(); };
    auto c = [this](int i) { return combo(QStringLiteral("Cmb(%1)").arg(i))->currentText(); };
    const ContractStore::DocumentValues v{
        t(0).trimmed(), c(2), t(8),  t(9),           t(10),           t(11),
        t(12),          c(3), t(13), t(14),          t(15),           t(16),
        t(17),          c(1), t(2),  c(4),           m_dtp[0]->day(), m_dtp[1]->day(),
        t(5),           t(7), t(6),  m_dtp[2]->day()};
    m_notice->show();
    QString err;
    const bool ok = ContractStore::makeDocument(v, &err);
    m_notice->hide();
    if (!ok) Prompt::failure(QStringLiteral("合同生成失败，请删除该合同重新填写！"), err);
    return ok;
}

void ContractForm::openDocument() {
    const QString no = line(QStringLiteral("Txt(0)"))->text().trimmed();
    if (no.isEmpty() || !ContractStore::isUsableNo(no)) return;
    if (!QFile::exists(ContractStore::documentPath(no)) && !makeDocument()) return;
    WordDocument::open(ContractStore::documentPath(no));
    resetContract();
}

void ContractForm::contractClick(int b) {
    switch (b) {
    case 1: {
        resetContract();
        m_dtp[2]->setDay(Clock::today());
        QString why;
        const auto no = NewDocNo(DocKind::Contract, &why);
        if (!no) {
            Prompt::warning(why);
            return;
        }
        line(QStringLiteral("Txt(0)"))->setText(*no);
        line(QStringLiteral("Txt(0)"))->setEnabled(true);
        combo(QStringLiteral("Cmb(0)"))->setFocus();
        setButtons(m_contractBar, {0, 0, 0, 1, 1, 1, 0});
        enterMode(1);
        break;
    }
    case 3: {
        const QString no = line(QStringLiteral("Txt(0)"))->text().trimmed();
        if (no.isEmpty() ||
            !Prompt::question(QStringLiteral("如果已有针对该合同的单据，请不要删除！您确定删除改合同吗？")))
            return;
        setMode(3);
        if (!told(ContractStore::removeContract(no), QStringLiteral("删除合同失败！"))) {
            enterMode(2);
            return;
        }
        Prompt::message(QStringLiteral("您已成功删除该合同！"));
        ContractStore::removeDocument(no);
        resetContract();
        loadList();
        break;
    }
    case 4:
        saveContract();
        break;
    case 6:
        resetContract();
        break;
    case 7:
        openDocument();
        break;
    default:
        break;
    }
}
