#include "contracts/ContractForm.h"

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
#include "dialogs/GeneralChooser.h"
#include "dialogs/RegisterSearch.h"
#include "dialogs/SearchDialog.h"
#include "documents/ListStore.h"
#include "documents/MasterRegister.h"
#include "documents/UnsavedWork.h"
#include "masterdata/MasterDataUi.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace ContractParts;
using namespace MasterRegister;
using FieldKind = HeaderField::Kind;

namespace {

const QString kListFormat = QStringLiteral("^合同编号|^工地名称");
const std::vector<int> kListWidths{1000, 2000};
const QString kFillContract = QStringLiteral("请把合同信息填写完整！");
const QString kContractNo = QStringLiteral("编号");
const QString kContractLimit = QStringLiteral("付款限额");
const QStringList kPartyDetails{QStringLiteral("地址"), QStringLiteral("邮编"), QStringLiteral("电话"),
                                QStringLiteral("法人"), QStringLiteral("法人职务")};

QString contractAppTitle() {
    return QCoreApplication::applicationName();
}

// One input of the three register tabs: a text box unless told otherwise, emptied with its tab.
HeaderField contractInput(const char* column, const char* name, const char* label, int row, int col,
                          int listColumn = -1, FieldKind kind = FieldKind::Text) {
    return {.column = QString::fromUtf8(column),
            .name = QString::fromUtf8(name),
            .kind = kind,
            .label = QString::fromUtf8(label),
            .row = row,
            .col = col,
            .clearedForNext = true,
            .listColumn = listColumn};
}

HeaderField contractRequired(HeaderField f, const QString& message) {
    f.required = message;
    return f;
}

QList<HeaderField> contractPartyFields() {
    HeaderField no = contractInput("编号", "Txt1(0)", "合同主体编号：", 0, 0, 0);
    no.role = HeaderField::Role::Number;
    no.locked = true;
    HeaderField name =
        contractRequired(contractInput("分包商名称", "Cmbzt", "合同主体名称：", 0, 2, 1, FieldKind::Combo),
                         QStringLiteral("分包商名称不能为空！"));
    name.fill = [] { return ContractStore::contractorNames(); };
    HeaderField note = contractInput("备注", "Txt1(7)", "备注：", 5, 0, 6);
    note.span = 3;
    // Carried, never typed: only a search shows the party's limit.
    HeaderField limit = contractInput("付款限额", "Txt1(4)", "", 6, 0);
    limit.hidden = true;
    return {no,
            name,
            contractInput("电话", "Txt1(2)", "联系电话：", 1, 0, 2),
            contractInput("地址", "Txt1(3)", "地址：", 1, 2, 3),
            contractInput("银行", "Txt1(5)", "银行名称：", 2, 0, 4),
            contractInput("帐号", "Txt1(6)", "帐号：", 2, 2, 5),
            contractRequired(contractInput("法人代表", "Txt1(8)", "法人代表：", 3, 0, 7),
                             QStringLiteral("法人代表不能为空！")),
            contractRequired(contractInput("法人职务", "Txt1(9)", "法人职务：", 3, 2, 8),
                             QStringLiteral("法人代表职务不能为空！")),
            contractRequired(contractInput("邮政编号", "Txt1(10)", "邮政编号：", 4, 0, 9),
                             QStringLiteral("邮政编号不能为空！")),
            note,
            limit};
}

QList<HeaderField> contractItemFields() {
    const QString fill = QStringLiteral("请把信息填写完整！");
    HeaderField no = contractRequired(contractInput("编号", "Txt2(0)", "项目编号：", 0, 0, 0), fill);
    no.role = HeaderField::Role::Number;
    no.locked = true;
    HeaderField unit = contractInput("计量单位", "Cmb3", "计量单位：", 2, 0, 2, FieldKind::Combo);
    unit.items = {QStringLiteral("平方米"), QStringLiteral("立方米"), QStringLiteral("次")};
    return {no, contractRequired(contractInput("项目名称", "Txt2(1)", "索赔(或罚款)项目：", 1, 0, 1), fill),
            unit,
            contractRequired(contractInput("成本单价", "Txt2(2)", "成本单价(或金额)：", 3, 0, 3), fill)};
}

QList<HeaderField> contractFields() {
    auto box = [](const char* column, const char* name, const char* label, int row, int col) {
        return contractRequired(contractInput(column, name, label, row, col, -1, FieldKind::Combo),
                                kFillContract);
    };
    auto day = [](const char* column, const char* name, const char* label, int row, int col) {
        HeaderField f = contractRequired(contractInput(column, name, label, row, col), kFillContract);
        f.make = [](QWidget* panel) -> QWidget* { return new ContractDateBox(panel); };
        return f;
    };
    HeaderField no = contractInput("编号", "Txt(0)", "合同编号：", 0, 0);
    no.locked = true;
    HeaderField name = box("合同名称", "Cmb(0)", "合同名称：", 0, 2);
    name.items = {QStringLiteral("分包合同")};
    HeaderField site = box("工程名称", "Cmb(1)", "工程名称：", 1, 0);
    site.fill = [] { return ListStore::sitesByNumber(); };
    // The parties by name; the store keeps their numbers.
    HeaderField partyA = box("甲方编号", "Cmb(2)", "甲方：", 2, 0);
    HeaderField partyB = box("乙方编号", "Cmb(3)", "乙方：", 2, 2);
    partyA.fill = partyB.fill = [] { return ContractStore::partyNames(); };
    QList<HeaderField> out{no, name, site, partyA, partyB};
    // The parties' details as looked up, side by side, for the document.
    for (int i = 0; i < kPartyDetails.size(); ++i)
        for (int side = 0; side < 2; ++side) {
            const QString who = side == 0 ? QStringLiteral("甲方") : QStringLiteral("乙方");
            HeaderField f = contractInput("", "", "", 3 + i, 2 * side);
            f.column = who + kPartyDetails[i];
            f.name = QStringLiteral("Txt(%1)").arg((side == 0 ? 8 : 13) + i);
            f.label = i == 4 ? QStringLiteral("法人职务：") : who + kPartyDetails[i] + QStringLiteral("：");
            f.locked = true;
            out << f;
        }
    HeaderField trade = box("分包项目", "Cmb(4)", "分包项目：", 8, 0);
    trade.items = {QStringLiteral("瓦工"),   QStringLiteral("木工"),   QStringLiteral("架子工"),
                   QStringLiteral("油漆工"), QStringLiteral("劳务工"), QStringLiteral("土方工"),
                   QStringLiteral("水电工"), QStringLiteral("防水工"), QStringLiteral("电焊工"),
                   QStringLiteral("钢筋工"), QStringLiteral("全包"),   QStringLiteral("半包")};
    HeaderField scope = contractInput("工程概述", "Txt(1)", "工程概述：", 9, 0);
    scope.span = 3;
    HeaderField address = contractInput("施工地址", "Txt(2)", "施工地址：", 10, 0);
    address.span = 3;
    HeaderField note = contractInput("备注", "Txt(6)", "其它约束条款", 16, 0);
    note.span = 3;
    note.length = 250;
    out << trade << scope << address << contractInput("总量", "Txt(3)", "面积或工作量：", 11, 0)
        << contractInput("单价", "Txt(4)", "合同单价：", 11, 2)
        << contractInput("合同金额", "Txt(5)", "合同金额：", 12, 0)
        << day("开始时间", "DTP(0)", "施工开始时间：", 13, 0)
        << day("结束时间", "DTP(1)", "施工结束时间：", 13, 2)
        << day("签订日期", "DTP(2)", "合同签订日期：", 14, 0)
        << contractInput("质保金", "Txt(7)", "质量保证金：", 14, 2)
        << contractInput("付款限额", "Txt(18)", "付款限额：", 15, 0) << note;
    return out;
}

// The next number of a register; none past the last, after saying so.
std::function<std::optional<QString>()> contractNumbering(DocKind kind) {
    return [kind] {
        QString why;
        const std::optional<QString> no = NewDocNo(kind, &why);
        if (!no) Prompt::warning(why);
        return no;
    };
}

// A register list on a tab: its grid under the inputs, a row chosen by a click or a move.
MasterRegisterList* contractRegister(FlexGrid* grid, MasterRegisterList::Setup s, QObject* form) {
    s.trimCells = true;
    s.tellSaved = [](const StoreOutcome& o) {
        return FormParts::showOutcome(
            o, MasterDataUi::kSaveFailed,
            {.refusal = FormParts::Refusal::Message, .afterwards = QStringLiteral("保存数据库失败！")});
    };
    auto* list = new MasterRegisterList(grid, std::move(s), form);
    list->chooseOnClick();
    list->chooseOnMove();
    // What is typed on a tab is asked about while that tab is in use.
    QWidget* page = grid->parentWidget();
    list->unsavedWork()->canSave = [page, list] {
        return page->isVisible() && list->mode() != MasterRegisterList::None &&
               list->setup().buttons[SaveRole].isEnabled();
    };
    return list;
}

} // namespace

ContractForm::ContractForm(QWidget* parent) : EntryDialog(parent) {
    setObjectName(QStringLiteral("分包合同管理"));
    setWindowTitle(QStringLiteral("分包合同管理"));
    m_loading = true;

    auto* formBar =
        toolbar(this, QStringLiteral("Toolbar1"), {QStringLiteral("查询"), QStringLiteral("退出")}, nullptr,
                {{}, [this] { reject(); }});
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
        m_deals[k]->list()->shareModeWith(m_parties);
    }
    m_settle = new ContractSettleTab(m_parties, m_tabs);
    m_tabs->addTab(m_settle, QStringLiteral("合同结算"));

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
    return int(m_parties->mode());
}

void ContractForm::setMode(int mode) {
    // A delete waiting for its answer has nothing to save, as no entry has.
    m_parties->setMode(mode == 1   ? MasterRegisterList::Add
                       : mode == 2 ? MasterRegisterList::Change
                                   : MasterRegisterList::None);
}

void ContractForm::enterMode(int mode) {
    setMode(mode);
    if (m_work) m_work->markClean();
}

QString ContractForm::contractText(const QString& column) const {
    return MasterRegister::text(contractField(column));
}

void ContractForm::setContractText(const QString& column, const QString& t) const {
    MasterRegister::setText(contractField(column), t);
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
    reloadParties();
    resetContract();
    FormParts::setStates(m_contractButtons, {1, 0, 0, 0, 1, 1, 0});
    resetItems();
    reloadItems();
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
    contractField(kContractNo)->setEnabled(false);
    const std::optional<ContractStore::Contract> c = ContractStore::contract(no);
    if (c) {
        FormParts::setStates(m_contractButtons, {1, 1, 1, 1, 1, 1, 1});
        m_contractLabel->setText(c->open ? QStringLiteral("未结算") : QStringLiteral("已结算"));
        m_settle->showSettled(!c->open);
        for (ContractDealTab* d : m_deals)
            d->showSettled(!c->open);
        m_contract.show(ContractStore::recordOf(*c));
        if (c->partyA.isEmpty() || c->partyB.isEmpty())
            Prompt::message(QStringLiteral("数据库中不存在此分包商，请核实！"));
        loadParty(QStringLiteral("甲方"));
        loadParty(QStringLiteral("乙方"));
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
    QList<QAction*> b;
    m_partyBar = toolbar(
        page, QStringLiteral("Tobar1"),
        {QStringLiteral("添加"), QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("保存"),
         QStringLiteral("查询"), QStringLiteral("刷新"), QStringLiteral("打印"), QStringLiteral("退出")},
        &b,
        {[this] {
             resetParties();
             m_parties->startAdd();
         },
         {}, // a shown party is already being changed
         [this] { removeParty(); },
         [this] { m_parties->save(); },
         [this] {
             if (showFound(m_parties, RegisterSearchKind::SubcontractParty, QStringLiteral("分包商查询")))
                 m_parties->apply({{AddRole, ModifyRole, DeleteRole, SaveRole}, {}});
         },
         [this] {
             reloadParties();
             resetParties();
         },
         [this] {
             OpenReport(QStringLiteral("FBSmx"), {},
                        ReportOptions().table(QStringLiteral("分包商")).parent(this));
         },
         // closes the form as the other tabs' 退出 do, asking about typed work first
         [this] { reject(); }});
    auto* inputs = new QWidget(page);
    auto* g = new QGridLayout(inputs);
    FlexGrid* grid = ContractParts::grid(
        page, QStringLiteral("MSFZT"),
        QStringLiteral(" 编号|^分包商名称|^电话|^地址|^银行|^银行帐号|^备注|^法人代表|^法人职务|^邮政编号"),
        {1000, 1000, 2000, 1000, 2500, 3000, 3000, 2000, 2000, 2500});

    MasterRegisterList::Setup s;
    s.fields = contractPartyFields();
    s.panel = inputs;
    s.format = grid->formatString();
    s.widths = {1000, 1000, 2000, 1000, 2500, 3000, 3000, 2000, 2000, 2500};
    s.focusOnAddColumn = QStringLiteral("分包商名称");
    s.nextNumber = contractNumbering(DocKind::ContractParty);
    s.prepare = [this] { return m_parties->mode() != MasterRegisterList::None; };
    s.store = [this](MasterRegisterList::Mode m) {
        return ContractStore::saveParty(m_parties->record(), m == MasterRegisterList::Add
                                                                 ? ContractStore::Insert
                                                                 : ContractStore::Update);
    };
    // The party saved is listed once the next entry is not wanted.
    s.refresh = [this] { resetParties(); };
    s.finished = [this] {
        reloadParties();
        resetParties();
    };
    s.remove = [this] { return ContractStore::removeParty(m_parties->text(kContractNo)); };
    s.tellRemoved = [](const StoreOutcome& o) {
        return FormParts::showOutcome(
            o, MasterDataUi::kSaveFailed,
            {.refusal = FormParts::Refusal::Message, .afterwards = QStringLiteral("删除失败！")});
    };
    s.removed = [] {};
    // Only a search shows the limit; one not shown is kept as stored.
    s.chosen = [this](int) { m_parties->setText(kContractLimit, QString()); };
    for (const auto& [role, at] : {std::pair{AddRole, 0}, {ModifyRole, 1}, {DeleteRole, 2}, {SaveRole, 3}})
        s.buttons[role] = b.at(at);
    s.onChoose = {{AddRole, ModifyRole, DeleteRole, SaveRole}, {}};
    s.onAdd = {{SaveRole}, {AddRole}};
    m_parties = contractRegister(grid, std::move(s), this);
    m_parties->placeFields(g);

    auto* v = new QVBoxLayout(page);
    v->addWidget(m_partyBar);
    v->addWidget(new QLabel(QStringLiteral("合同主体登记"), page));
    v->addWidget(inputs);
    v->addWidget(new QLabel(QStringLiteral("注：本单位作为一个合同主体,也要登记进系统,便于合同登记"), page));
    v->addWidget(new QLabel(QStringLiteral("合同主体列表："), page));
    v->addWidget(grid, 1);
    return page;
}

void ContractForm::reloadParties() {
    m_parties->load(ContractStore::partyRows());
}

void ContractForm::resetParties() {
    m_parties->clearEntry();
    m_parties->apply({{AddRole}, {ModifyRole, DeleteRole, SaveRole}});
    m_partyBar->setEnabled(true);
    m_parties->setMode(MasterRegisterList::None);
    m_parties->unsavedWork()->markClean();
}

void ContractForm::removeParty() {
    if (m_parties->text(kContractNo).isEmpty()) return;
    setMode(0);
    // Whatever the answer and the outcome, the list is read again and the tab emptied.
    if (Prompt::question(QStringLiteral("您确认要删除吗?"), contractAppTitle())) m_parties->remove();
    reloadParties();
    resetParties();
}

bool ContractForm::showFound(MasterRegisterList* list, RegisterSearchKind kind, const QString& title) {
    const SearchDesc desc = RegisterSearch::describe(kind);
    SearchDialog d(desc, this);
    d.setWindowTitle(title);
    DialogRunner::exec(&d);
    if (d.result().empty()) return false;
    const QStringList& found = d.result().front();
    for (int c = 0; c < desc.columns.size() && c < found.size(); ++c)
        list->setText(desc.columns[c], found[c]);
    list->setMode(MasterRegisterList::Change);
    list->unsavedWork()->markClean();
    return true;
}

// ---- tab 1: the claim items -------------------------------------------------------------------

QWidget* ContractForm::buildItems() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("Picture1(1)"));
    QList<QAction*> b;
    m_itemBar = toolbar(
        page, QStringLiteral("Tobar3"),
        {QStringLiteral("添加"), QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("保存"),
         QStringLiteral("查询"), QStringLiteral("刷新"), QStringLiteral("退出")},
        &b,
        {[this] {
             resetItems();
             m_items->startAdd();
         },
         {}, // a shown item is already being changed
         [this] { removeItem(); },
         [this] { m_items->save(); },
         [this] {
             if (showFound(m_items, RegisterSearchKind::ClaimItem, QStringLiteral("合同索赔项目登记查询")))
                 m_items->apply({{AddRole, ModifyRole, DeleteRole, SaveRole, CloseRole}, {}});
         },
         [this] {
             reloadItems();
             resetItems();
         },
         [this] { reject(); }});
    auto* inputs = new QWidget(page);
    auto* g = new QGridLayout(inputs);
    const std::vector<int> widths{2000, 2000, 2000, 3000};
    FlexGrid* grid = ContractParts::grid(page, QStringLiteral("MSFXM"),
                                         QStringLiteral("项目编号|^项目名称|^计量单位|^成本单价"), widths);

    MasterRegisterList::Setup s;
    s.fields = contractItemFields();
    s.panel = inputs;
    s.format = grid->formatString();
    s.widths = widths;
    s.focusOnAddColumn = QStringLiteral("项目名称");
    s.nextNumber = contractNumbering(DocKind::ClaimItem);
    s.prepare = [this] { return m_items->mode() != MasterRegisterList::None; };
    s.check = [this] {
        if (!m_items->text(QStringLiteral("计量单位")).isEmpty()) return true;
        Prompt::message(QStringLiteral("请选择或输入计量单位！"));
        m_items->field(QStringLiteral("计量单位"))->setFocus();
        return false;
    };
    s.store = [this](MasterRegisterList::Mode m) {
        return ContractStore::saveItem(
            m_items->record(), m == MasterRegisterList::Add ? ContractStore::Insert : ContractStore::Update);
    };
    s.refresh = [this] {
        reloadItems();
        resetItems();
    };
    s.remove = [this] { return ContractStore::removeItem(m_items->text(kContractNo)); };
    s.tellRemoved = [](const StoreOutcome& o) {
        return FormParts::showOutcome(o, MasterDataUi::kSaveFailed,
                                      {.refusal = FormParts::Refusal::Message,
                                       .afterwards = QStringLiteral("删除数据失败，请稍后再试！")});
    };
    for (const auto& [role, at] :
         {std::pair{AddRole, 0}, {ModifyRole, 1}, {DeleteRole, 2}, {SaveRole, 3}, {CloseRole, 6}})
        s.buttons[role] = b.at(at);
    s.onChoose = {{AddRole, ModifyRole, DeleteRole, SaveRole}, {CloseRole}};
    s.onAdd = {{SaveRole}, {AddRole}};
    m_items = contractRegister(grid, std::move(s), this);
    m_items->shareModeWith(m_parties);
    m_items->placeFields(g);

    auto* v = new QVBoxLayout(page);
    v->addWidget(m_itemBar);
    v->addWidget(new QLabel(QStringLiteral("合同索赔项目设置"), page));
    v->addWidget(inputs);
    v->addWidget(new QLabel(QStringLiteral("索赔项目列表"), page));
    v->addWidget(grid, 1);
    return page;
}

void ContractForm::reloadItems() {
    m_items->load(ContractStore::itemRows());
}

void ContractForm::resetItems() {
    m_items->clearEntry();
    m_items->apply({{AddRole}, {ModifyRole, DeleteRole, SaveRole, CloseRole}});
    m_itemBar->setEnabled(true);
    m_items->setMode(MasterRegisterList::None);
    m_items->unsavedWork()->markClean();
}

void ContractForm::removeItem() {
    if (m_items->text(kContractNo).isEmpty()) return;
    setMode(0);
    if (Prompt::question(QStringLiteral("您确认要删除吗?"), contractAppTitle())) {
        // A failed delete leaves the item shown as it was.
        if (!m_items->remove()) setMode(2);
        return;
    }
    reloadItems();
    resetItems();
}

// ---- tab 2: the contract ----------------------------------------------------------------------

QWidget* ContractForm::buildContract() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("Picture1(0)"));
    m_contractBar = toolbar(page, QStringLiteral("Tobar2"),
                            {QStringLiteral(" 添加"), QStringLiteral("修改"), QStringLiteral("删除"),
                             QStringLiteral("保存"), QStringLiteral("查询"), QStringLiteral("刷新"),
                             QStringLiteral("预览")},
                            &m_contractButtons,
                            {[this] { addContract(); },
                             {},
                             [this] { removeContract(); },
                             [this] { saveContract(); },
                             {},
                             [this] { resetContract(); },
                             [this] { openDocument(); }});
    auto* inputs = new QWidget(page);
    auto* g = new QGridLayout(inputs);
    m_contract.build(inputs, g, contractFields());
    for (const HeaderField& f : m_contract.fields())
        InputFilters::focusColour(m_contract.widgetOf(f));
    g->addWidget(new QLabel(QStringLiteral("%（占合同价款的百分比）"), inputs), 15, 2);
    g->addWidget(
        new QLabel(QStringLiteral("(此处填写，不能超过250个字符，如果确实很多，可以在保存后word合同中填写)"),
                   inputs),
        17, 0, 1, 4);
    for (const char* column : {"总量", "单价", "合同金额"})
        InputFilters::NumKeyOnly(contractField(QString::fromUtf8(column)), InputFilters::Sign::Refused,
                                 InputFilters::Message::Exclaim);
    m_contractLabel = new QLabel(inputs);
    m_contractLabel->setObjectName(QStringLiteral("LabJS(0)"));
    g->addWidget(m_contractLabel, 0, 4);
    m_notice = new QPushButton(QStringLiteral("       系统正在生成合同文本，请稍后。。。。。。。。。"), page);
    m_notice->setObjectName(QStringLiteral("Cmd"));
    m_notice->hide();

    connect(m_contract.combo(QStringLiteral("Cmb(1)")), &QComboBox::activated, this, &ContractForm::loadSite);
    connect(m_contract.combo(QStringLiteral("Cmb(2)")), &QComboBox::activated, this,
            [this] { loadParty(QStringLiteral("甲方")); });
    connect(m_contract.combo(QStringLiteral("Cmb(3)")), &QComboBox::activated, this,
            [this] { loadParty(QStringLiteral("乙方")); });
    InputFilters::onEnter(contractField(QStringLiteral("合同金额")), [this] {
        const QString q = contractText(QStringLiteral("总量")).trimmed();
        const QString p = contractText(QStringLiteral("单价")).trimmed();
        if (!q.isEmpty() && !p.isEmpty())
            setContractText(QStringLiteral("合同金额"), Num::productText(q, p, 6));
    });

    // The contract typed here is asked about while this is the tab in use.
    m_work = new UnsavedWork(this);
    m_work->watch(page);
    m_work->canSave = [this] { return editMode() != 0 && m_tabs->currentIndex() == 2; };
    m_work->save = [this] {
        saveContract();
        return editMode() == 0; // a save that went through ends the entry
    };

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
    m_contract.clear();
    FormParts::setStates(m_contractButtons, {1, 0, 0, 0, 1, 1, 1});
    m_contractBar->setEnabled(true);
    enterMode(0);
}

void ContractForm::addContract() {
    resetContract();
    setContractText(QStringLiteral("签订日期"), Clock::today().toString(QStringLiteral("yyyy-MM-dd")));
    QString why;
    const auto no = NewDocNo(DocKind::Contract, &why);
    if (!no) {
        Prompt::warning(why);
        return;
    }
    setContractText(kContractNo, *no);
    contractField(kContractNo)->setEnabled(true);
    contractField(QStringLiteral("合同名称"))->setFocus();
    FormParts::setStates(m_contractButtons, {0, 0, 0, 1, 1, 1, 0});
    enterMode(1);
}

void ContractForm::removeContract() {
    const QString no = contractText(kContractNo).trimmed();
    if (no.isEmpty() ||
        !Prompt::question(QStringLiteral("如果已有针对该合同的单据，请不要删除！您确定删除改合同吗？")))
        return;
    setMode(0);
    if (!FormParts::showOutcome(
            ContractStore::removeContract(no), MasterDataUi::kSaveFailed,
            {.refusal = FormParts::Refusal::Message, .afterwards = QStringLiteral("删除合同失败！")})) {
        enterMode(2);
        return;
    }
    Prompt::message(QStringLiteral("您已成功删除该合同！"));
    ContractStore::removeDocument(no);
    resetContract();
    loadList();
}

void ContractForm::loadSite() {
    const QString site = contractText(QStringLiteral("工程名称")).trimmed();
    if (site.isEmpty()) return;
    const std::optional<ContractStore::SiteFacts> f = ContractStore::siteFacts(site);
    if (!f) return;
    setContractText(QStringLiteral("工程概述"), f->structure);
    setContractText(QStringLiteral("施工地址"), f->address);
    setContractText(QStringLiteral("总量"), f->area);
    if (f->start.isEmpty()) return;
    setContractText(QStringLiteral("开始时间"), f->start);
    if (!f->end.isEmpty()) setContractText(QStringLiteral("结束时间"), f->end);
}

// The details of the party named on one side (甲方 or 乙方), for the document.
void ContractForm::loadParty(const QString& side) {
    const QString name = contractText(side + kContractNo).trimmed();
    if (name.isEmpty()) return;
    const std::optional<QString> no = GetBhByName(QStringLiteral("分包商"), name);
    if (!no || no->isEmpty()) return;
    const auto p = ContractStore::party(*no);
    if (!p) return;
    const QString values[] = {p->address, p->post, p->phone, p->legal, p->title};
    for (int i = 0; i < kPartyDetails.size(); ++i)
        setContractText(side + kPartyDetails[i], values[i]);
}

void ContractForm::saveContract() {
    if (editMode() == 0) return;
    if (!m_contract.checkRequired({.information = false, .blanksAreEmpty = false})) return;
    if (contractText(kContractLimit).trimmed().isEmpty()) {
        Prompt::message(QStringLiteral("付款限额不能为空！"));
        contractField(kContractLimit)->setFocus();
        return;
    }
    // A contract the store turns down (a party not registered) is a failed save, and said so.
    const StoreOutcome saved = ContractStore::saveContract(
        m_contract.record(), editMode() == 1 ? ContractStore::Insert : ContractStore::Update);
    if (!FormParts::showOutcome(saved, MasterDataUi::kSaveFailed,
                                {.refusal = FormParts::Refusal::Message,
                                 .afterwards = QStringLiteral("保存数据库失败！"),
                                 .afterRefusal = true}))
        return;
    Prompt::message(QStringLiteral("您已成功保存该数据！"), contractAppTitle());
    enterMode(0);
    const QString no = contractText(kContractNo).trimmed();
    if (makeDocument()) WordDocument::open(ContractStore::documentPath(no));
    resetContract();
    loadList();
}

bool ContractForm::makeDocument() {
    m_notice->show();
    QString err;
    const bool ok = ContractStore::makeDocument(m_contract.record(), &err);
    m_notice->hide();
    if (!ok) Prompt::failure(QStringLiteral("合同生成失败，请删除该合同重新填写！"), err);
    return ok;
}

void ContractForm::openDocument() {
    const QString no = contractText(kContractNo).trimmed();
    if (no.isEmpty() || !ContractStore::isUsableNo(no)) return;
    if (!QFile::exists(ContractStore::documentPath(no)) && !makeDocument()) return;
    WordDocument::open(ContractStore::documentPath(no));
    resetContract();
}
