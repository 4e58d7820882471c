/*
 * Builds one window in which a subcontract is found on the left and worked on in eight tabs on the
 * right. Picking a row of the list empties every tab, reads the contract from ContractStore and
 * passes its number to the deal tabs. One mode, held by the register list of the first tab, tells
 * whether a record is being added or changed, and saving reads it to choose between insert and
 * update. After a successful save the Word document is made from the fields still on the screen;
 * then the tab is emptied and the list read again.
 */
#include "contracts/ContractForm.h"

#include "common/DialogRunner.h"
#include "common/FlexGrid.h"
#include "common/FormQueries.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "contracts/ContractDealTab.h"
#include "contracts/ContractItemTab.h"
#include "contracts/ContractPartyTab.h"
#include "contracts/ContractSettleTab.h"
#include "core/common/Clock.h"
#include "core/common/Numbers.h"
#include "core/common/WordDocument.h"
#include "core/contracts/ContractStore.h"
#include "core/db/Columns.h"
#include "core/db/Numbering.h"
#include "core/documents/ListStore.h"
#include "dialogs/GeneralChooser.h"
#include "dialogs/RegisterSearch.h"
#include "dialogs/SearchDialog.h"
#include "documents/ContractFormParts.h"
#include "documents/FormParts.h"
#include "documents/MasterDataUi.h"
#include "documents/MasterRegister.h"
#include "documents/UnsavedWork.h"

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

using Listing = ContractStore::ContractListing;

// The number has to stay the first column, because loadContract takes the contract's key from
// column 0 of the chosen row.
const RecordColumns<Listing>& listColumns() {
    static const RecordColumns<Listing> c{{.column = Col::Contract::no,
                                           .caption = QStringLiteral("^合同编号"),
                                           .width = 1000,
                                           .member = member(&Listing::no)},
                                          {.column = Col::Contract::site,
                                           .caption = QStringLiteral("^工地名称"),
                                           .width = 2000,
                                           .member = member(&Listing::site)}};
    return c;
}

void showContracts(FlexGrid* list, const QList<Listing>& contracts) {
    fill(list, listColumns().listColumns(), listColumns().rows(contracts));
}
const QString kFillContract = QStringLiteral("请把合同信息填写完整！");
// Doubles as a suffix: 甲方 or 乙方 put in front of it gives the column of that side's party, 甲方编号 or
// 乙方编号.
const QString kContractNo = QStringLiteral("编号");
const QString kContractLimit = QStringLiteral("付款限额");
// The order is relied on twice: loadParty pairs it with its values array by position, and
// contractFields gives the fifth entry a shorter label.
const QStringList kPartyDetails{QStringLiteral("地址"), QStringLiteral("邮编"), QStringLiteral("电话"),
                                QStringLiteral("法人"), QStringLiteral("法人职务")};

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

// Declares the contract tab's inputs as data. The box and day helpers make required fields, while
// plain contractInput leaves a field optional, so 付款限额, built the plain way, gets its own check in
// saveContract.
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
            // i picks the detail and its row, side the pair of columns. For i = 0 this gives 甲方地址
            // as Txt(8) and 乙方地址 as Txt(13), both on row 3; for i = 4 it gives Txt(12) and Txt(17)
            // on row 7, just above 分包项目 on row 8.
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
    // What each figure holds, as the store declares it.
    for (HeaderField& f : out)
        f = declaredBy(f, ContractStore::contractFields());
    return out;
}

} // namespace

// The order of building matters: the tree must exist before it is tied to the tabs, the party tab
// before those that take its list, and every tab before resetForm, which calls into each of them.
// m_loading stays true until the end, so that a cell change caused by filling the list loads no
// contract.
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
    FormParts::treeListsVisibleTabs(m_tree, m_tabs);
    m_parties = new ContractPartyTab(this);
    m_tabs->addTab(m_parties, QStringLiteral("合同主体登记"));
    m_items = new ContractItemTab(m_parties->list(), this);
    m_tabs->addTab(m_items, QStringLiteral("索赔项目登记"));
    // Lands at index 2, which the initial selection and the unsaved-work check both use by number.
    // Tree nodes are matched to tabs by position too, so inserting a tab shifts them.
    m_tabs->addTab(buildContract(), QStringLiteral("合同登记"));
    const QString dealCaptions[] = {QStringLiteral("合同变更登记"), QStringLiteral("合同索赔登记"),
                                    QStringLiteral("合同奖励登记"), QStringLiteral("合同付款登记")};
    // k serves both as the deal kind and as the index of its caption, so dealCaptions must follow
    // the order of ContractDealTab::Kind.
    for (int k = 0; k < 4; ++k) {
        m_deals[k] = new ContractDealTab(ContractDealTab::Kind(k), m_tabs);
        m_tabs->addTab(m_deals[k], dealCaptions[k]);
        m_deals[k]->list()->shareModeWith(m_parties->list());
    }
    m_settle = new ContractSettleTab(m_parties->list(), m_tabs);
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

// The enum value is handed out as the number itself, so the tests for 0 and 1 elsewhere depend on
// None, Add and Change having the values 0, 1 and 2.
int ContractForm::editMode() const {
    return int(m_parties->list()->mode());
}

// Any number other than 1 or 2 ends up as None. Unlike enterMode, this does not mark the typed
// work as clean.
void ContractForm::setMode(int mode) {
    // A delete waiting for its answer has nothing to save, as no entry has.
    m_parties->list()->setMode(mode == 1   ? MasterRegisterList::Add
                               : mode == 2 ? MasterRegisterList::Change
                                           : MasterRegisterList::None);
}

void ContractForm::enterMode(int mode) {
    setMode(mode);
    // m_work is null until buildContract has run, hence the test. loadContract and addContract
    // fill the fields first and come here last, so that loaded or proposed values do not count as
    // typing.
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
        // Without focus the buttons stay out of the Tab order, and with auto-default off Enter in
        // a filter box does not press one of them, as it could in a Qt dialog.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    g->addWidget(siteButton, 1, 2);
    g->addWidget(partyButton, 2, 2);
    g->addWidget(find, 3, 1);
    v->addWidget(filters);
    m_list = grid(pane, QStringLiteral("MSF"), listColumns().listColumns(), false);
    v->addWidget(m_list, 1);

    // Each change of the number box queries at once and by number alone; site and party count only
    // when 查询 is pressed.
    connect(no, &QLineEdit::textChanged, this,
            [this](const QString& t) { showContracts(m_list, ContractStore::contractList(t)); });
    connect(find, &QPushButton::clicked, this, [this, no, site, party] {
        showContracts(m_list,
                      ContractStore::contractList(no->text(), site->currentText(), party->currentText()));
    });
    connect(siteButton, &QPushButton::clicked, this,
            [site] { GeneralChooser::pickInto(ChooserMode::Site, site); });
    connect(partyButton, &QPushButton::clicked, this,
            [party] { GeneralChooser::pickInto(ChooserMode::SubcontractParty, party); });
    // Row 0 is the heading. The click is handled besides the cell change because clicking the row
    // that is already current changes no cell, yet loads the contract again.
    connect(m_list, &FlexGrid::cellClicked, this, [this](int r, int) {
        if (r > 0) loadContract();
    });
    connect(m_list, &FlexGrid::currentCellChanged, this, [this](int r, int) {
        if (r > 0 && !m_loading) loadContract();
    });
}

void ContractForm::loadList() {
    showContracts(m_list, ContractStore::contractList());
}

void ContractForm::nodeClicked(QTreeWidgetItem* item) {
    // The key bh03 leaves 03, which is 3 and so tab 2. The root's key bh leaves nothing, and a
    // number outside 1 to 8 is turned away below.
    const QString key = item->data(0, Qt::UserRole).toString().mid(2);
    const int tab = key.toInt() - 1;
    if (key.isEmpty() || tab < 0 || tab > 7) return;
    if (m_tabs->isTabVisible(tab)) m_tabs->setCurrentIndex(tab);
}

// Empties every tab but leaves the list on the left and the tab in use as they are. The status
// labels are found by object name, and a missing one is passed over.
void ContractForm::resetForm() {
    for (int i = 0; i <= 5; ++i)
        if (auto* l = findChild<QLabel*>(QStringLiteral("LabJS(%1)").arg(i))) l->clear();
    m_parties->reset();
    m_parties->reload();
    resetContract();
    // Has to follow resetContract, which switches 预览 on; here it goes off again.
    FormParts::switchButtons(m_contractButtons, {u"添加", u"查询", u"刷新"},
                             {u"修改", u"删除", u"保存", u"预览"});
    m_items->reset();
    m_items->reload();
    for (ContractDealTab* d : m_deals)
        d->resetAll();
    m_settle->resetAll();
    enterMode(0);
}

// Works from a reset form, so that nothing of the previous contract stays behind. The old
// m_loading value is put back at the end, and not simply false, so that a load marked by a caller
// remains marked.
void ContractForm::loadContract() {
    const QString no = m_list->textMatrix(m_list->row(), 0).trimmed();
    const bool wasLoading = m_loading;
    m_loading = true;
    resetForm();
    contractField(kContractNo)->setEnabled(false);
    const std::optional<ContractStore::Contract> c = ContractStore::contract(no);
    if (c) {
        FormParts::switchButtons(m_contractButtons,
                                 {u"添加", u"修改", u"删除", u"保存", u"查询", u"刷新", u"预览"});
        m_contractLabel->setText(c->open ? QStringLiteral("未结算") : QStringLiteral("已结算"));
        m_settle->showSettled(!c->open);
        for (ContractDealTab* d : m_deals)
            d->showSettled(!c->open);
        // Must come before loadParty, which reads the party names out of the fields filled here.
        m_contract.show(ContractStore::recordOf(*c));
        if (c->partyA.isEmpty() || c->partyB.isEmpty())
            Prompt::message(QStringLiteral("数据库中不存在此分包商，请核实！"));
        loadParty(QStringLiteral("甲方"));
        loadParty(QStringLiteral("乙方"));
    }
    for (ContractDealTab* d : m_deals)
        d->showContract(no);
    // resetForm has set the mode to 0, so the mode for a stored record is set after the fields are
    // filled; saveContract then updates instead of inserting.
    enterMode(2);
    m_loading = wasLoading;
}

// ---- tab 2: the contract ----------------------------------------------------------------------

QWidget* ContractForm::buildContract() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("Picture1(0)"));
    // Captions and callbacks are matched by position, so an empty callback holds the place of its
    // button. 修改 can do without one, because a loaded contract is already in mode 2.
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

    // Qt emits activated for a choice by the user and not when code sets the box, so showing a
    // stored contract does not overwrite its own text and dates with the site's.
    connect(m_contract.comboOf(QStringLiteral("工程名称")), &QComboBox::activated, this,
            &ContractForm::loadSite);
    connect(m_contract.comboOf(QStringLiteral("甲方编号")), &QComboBox::activated, this,
            [this] { loadParty(QStringLiteral("甲方")); });
    connect(m_contract.comboOf(QStringLiteral("乙方编号")), &QComboBox::activated, this,
            [this] { loadParty(QStringLiteral("乙方")); });
    // 总量 × 单价 is proposed as the amount when the box is entered; typing replaces it.
    QLineEdit* amount = m_contract.lineOf(QStringLiteral("合同金额"));
    InputFilters::onEnter(amount, [this, amount] {
        // With 120 and 35 in the two boxes the proposal is 4200; if either is empty, the amount is
        // left as it is.
        const QString q = contractText(QStringLiteral("总量")).trimmed();
        const QString p = contractText(QStringLiteral("单价")).trimmed();
        if (!q.isEmpty() && !p.isEmpty())
            InputFilters::propose(amount, Num::productText(q, p, Num::Decimal::kMoney));
    });

    // The contract typed here is asked about while this is the tab in use.
    m_work = new UnsavedWork(this);
    m_work->watch(page);
    // The mode is shared by the tabs, so it may be nonzero because of an entry elsewhere; the
    // index test limits the question to the contract.
    m_work->canSave = [this] { return editMode() != 0 && m_tabs->currentIndex() == 2; };
    // saveContract returns nothing, so success is read from the mode: its early returns for a
    // missing field or a failed store leave the mode nonzero.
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
    FormParts::switchButtons(m_contractButtons, {u"添加", u"查询", u"刷新", u"预览"},
                             {u"修改", u"删除", u"保存"});
    m_contractBar->setEnabled(true);
    enterMode(0);
}

// Starts from an empty tab and enters mode 1 as the last step, so the date and number proposed
// here do not count as typing.
void ContractForm::addContract() {
    resetContract();
    setContractText(QStringLiteral("签订日期"), Clock::today().toString(QStringLiteral("yyyy-MM-dd")));
    QString why;
    const auto no = NewDocNo(DocKind::Contract, &why);
    // Without a number the mode is still 0 from resetContract, so a save would return at once.
    if (!no) {
        Prompt::warning(why);
        return;
    }
    setContractText(kContractNo, *no);
    contractField(kContractNo)->setEnabled(true);
    contractField(QStringLiteral("合同名称"))->setFocus();
    FormParts::switchButtons(m_contractButtons, {u"保存", u"查询", u"刷新"},
                             {u"添加", u"修改", u"删除", u"预览"});
    enterMode(1);
}

// Asks first, then deletes the record, then its document. The document goes after the record so
// that a refused delete leaves the contract with its file.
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

// Copies what the store knows of the chosen site into the contract. Outline, address and area are
// replaced even by blank values, but the dates are touched only if the site has a start day, and
// the end only along with it.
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
    // The column is called a number but its box holds the party's name, so the name has to be
    // turned into a number before the store can be asked.
    const QString name = contractText(side + kContractNo).trimmed();
    if (name.isEmpty()) return;
    const std::optional<QString> no = GetBhByName(QStringLiteral("分包商"), name);
    if (!no || no->isEmpty()) return;
    const auto p = ContractStore::party(*no);
    if (!p) return;
    // Must keep the order of kPartyDetails, as the loop pairs the two by index: p->address goes to
    // 甲方地址 or 乙方地址.
    const QString values[] = {p->address, p->post, p->phone, p->legal, p->title};
    for (int i = 0; i < kPartyDetails.size(); ++i)
        setContractText(side + kPartyDetails[i], values[i]);
}

// Stores first and makes the document second. A failed check or a refused store leaves the mode
// and the typed fields alone, so that the user can correct them and save again.
void ContractForm::saveContract() {
    if (editMode() == 0) return;
    if (!m_contract.checkRequired({.information = false, .blanksAreEmpty = false})) return;
    // 付款限额 is not declared as required, so it is tested here with a message of its own.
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
    Prompt::message(QStringLiteral("您已成功保存该数据！"), QCoreApplication::applicationName());
    // The contract is stored at this point, so the entry ends here whatever becomes of the
    // document.
    enterMode(0);
    const QString no = contractText(kContractNo).trimmed();
    // makeDocument reads the fields, which is why they are emptied afterwards. If the document
    // fails, the contract stays stored and the list is still refreshed.
    if (makeDocument()) showDocument(ContractStore::documentPath(no));
    resetContract();
    loadList();
}

// Builds the document from what the fields hold now, not from a fresh read of the store. The
// notice is hidden before a failure is reported.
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
    // An existing file is opened as it is; one is generated only if none is found for this number.
    if (!QFile::exists(ContractStore::documentPath(no)) && !makeDocument()) return;
    // A document that could not be shown leaves the contract on the tab, so that it can be tried again.
    if (showDocument(ContractStore::documentPath(no))) resetContract();
}

// Reports a failure itself, so the result matters only for what comes next: openDocument keeps the
// contract on the tab, saveContract ignores it.
bool ContractForm::showDocument(const QString& path) {
    if (WordDocument::open(path)) return true;
    Prompt::failure(QStringLiteral("无法打开合同文件！"), path);
    return false;
}
