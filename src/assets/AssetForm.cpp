#include "assets/AssetForm.h"

#include "assets/AssetParts.h"

#include "assets/AssetStatsTab.h"
#include "assets/AssetStore.h"
#include "assets/AssetUseTab.h"
#include "common/Clock.h"
#include "common/ComboBoxes.h"
#include "common/FlexGrid.h"
#include "common/InputFilters.h"
#include "common/Numbers.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "contracts/ContractFormParts.h"
#include "db/QueryHelpers.h"
#include "dialogs/GeneralChooser.h"
#include "documents/MasterRegister.h"
#include "documents/SiteLists.h"
#include "finance/DayBookFrame.h"
#include "masterdata/MasterDataUi.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ContractParts;
using namespace MasterRegister;
namespace S = AssetStore;

namespace {

const QString kPurchaseFormat =
    QStringLiteral("^编号|^购置日期|^票据号码|^资产名称|^规格型号|^供应商名称|^单位|^数量|^"
                   "单价|^金额|^付款标志|^付款方式|^已提折旧|^备注|^状态|^银行|^银行帐号|^工地名称");
const std::vector<int> kPurchaseWidths{1200, 1500, 1600, 1500, 1500, 2000, 2000, 800,  2000,
                                       1000, 2000, 1000, 1000, 2000, 1000, 2000, 2000, 2000};
const QString kLeftFormat =
    QStringLiteral("^编号|^资产名称|^规格型号|^购置日期|^票据号码|^供应商名称|^单位|^数量|^单价|"
                   "^金额|^付款标志|^付款方式|^已提折旧|^备注|^状态|^银行|^银行帐号|^工地名称");
const std::vector<int> kLeftWidths{1200, 2000, 2000, 2000, 2000, 2000, 2000, 800,  2000,
                                   1000, 2000, 1000, 1000, 2000, 1000, 2000, 2000, 2000};
// The left list shows a purchase row's columns in this order.
const int kLeftOrder[] = {0, 3, 4, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
const QStringList kAssetNames = {"塔吊",   "搅拌机", "水泵",   "振动泵", "卷扬机", "井子架",
                                 "沙浆机", "压土机", "挖掘机", "小方车", "粉墙机", "对讲机",
                                 "电焊机", "电钻",   "切割机", "大夯机", "水平仪", "经纬仪",
                                 "电脑",   "打印机", "复印机", "空调",   "铁床"};

// Rows of 状态 1 red: the asset is in use and cannot be deleted.
void markInUse(FlexGrid* g) {
    for (int r = 1; r < g->rows(); ++r)
        if (g->textMatrix(r, 14).trimmed() == QLatin1String("1")) g->setRowBackColor(r, QColor(255, 0, 0));
}

} // namespace

AssetForm::AssetForm(QWidget* parent) : EntryDialog(parent) {
    setObjectName(QStringLiteral("固定资产管理"));
    setWindowTitle(QStringLiteral("固定资产管理"));
    QWidget* purchases = buildPurchases();
    m_uses = new AssetUseTab(this);
    m_stats = new AssetStatsTab(this);
    const auto frame = DayBookFrame::build(
        this, QStringLiteral("固定资产管理"),
        {QStringLiteral("固定资产登记"), QStringLiteral("固定资产折旧"), QStringLiteral("固定资产统计")},
        {purchases, m_uses, m_stats},
        {QStringLiteral("固定资产登记管理"), QStringLiteral("固定资产折旧管理"),
         QStringLiteral("固定资产统计")},
        {QStringLiteral("查询"), QStringLiteral("退出")});
    m_tabs = frame.tabs;
    frame.panel->addWidget(new QLabel(QStringLiteral("固定资产列表："), this));
    m_left = grid(this, QStringLiteral("MSF"), kLeftFormat, kLeftWidths, false);
    frame.panel->addWidget(m_left, 1);
    connect(m_left, &FlexGrid::cellClicked, this, [this](int r, int) { leftListClicked(r); });

    // One EditMode for both tabs.
    m_uses->list()->shareModeWith(m_purchases);
    connect(m_uses, &AssetUseTab::changed, this, &AssetForm::initForm);
    InputFilters::focusColourAll(this);
    initForm();
}

int AssetForm::editMode() const {
    return int(m_purchases->mode());
}

void AssetForm::initForm() {
    m_purchases->setMode(MasterRegisterList::None);
    reloadPurchases();
    m_uses->reload();
    m_stats->clear();
}

QWidget* AssetForm::buildPurchases() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    m_bar =
        AssetParts::registerBar(page, QStringLiteral("TobarZC"), &m_purchases, [this] { reloadPurchases(); });
    QGridLayout* g = AssetParts::head(page, v, m_bar, QStringLiteral("固定资产(机械设备)登记"));
    m_txt[0] = text(g, QStringLiteral("TxtZC(0)"), QStringLiteral("固定资产编号："), 0, 0);
    m_txt[0]->setEnabled(false);
    m_date = date(g, QStringLiteral("DTPZC"), QStringLiteral("购置日期："), 0, 2);
    m_txt[1] = text(g, QStringLiteral("TxtZC(1)"), QStringLiteral("发票号码："), 0, 4);
    m_cmb[0] = combo(g, QStringLiteral("CmbZC(0)"), QStringLiteral("供应商："), 1, 0);
    m_cmb[1] = combo(g, QStringLiteral("CmbZC(1)"), QStringLiteral("资产名称："), 1, 2, kAssetNames);
    m_txt[2] = text(g, QStringLiteral("TxtZC(2)"), QStringLiteral("规格："), 1, 4);
    m_cmb[2] = combo(g, QStringLiteral("CmbZC(2)"), QStringLiteral("单位："), 2, 0,
                     {QStringLiteral("台"), QStringLiteral("辆"), QStringLiteral("根"), QStringLiteral("把"),
                      QStringLiteral("张"), QStringLiteral("组")});
    const char* numbers[] = {"数量：", "单价：", "金额："};
    for (int i = 3; i <= 5; ++i) {
        m_txt[i] = text(g, QStringLiteral("TxtZC(%1)").arg(i), QString::fromUtf8(numbers[i - 3]),
                        2 + (i - 2) / 3, ((i - 2) % 3) * 2);
        InputFilters::NumKeyOnly(m_txt[i], InputFilters::Sign::Refused, InputFilters::Message::Exclaim);
    }
    m_cmb[3] =
        combo(g, QStringLiteral("CmbZC(3)"), QStringLiteral("付款标志："), 3, 2, {S::kPaid, S::kUnpaid});
    m_cmb[4] = combo(
        g, QStringLiteral("CmbZC(4)"), QStringLiteral("付款方式："), 3, 4,
        {QStringLiteral("现金"), QStringLiteral("支票"), QStringLiteral("汇票"), QStringLiteral("网银")});
    m_bank = text(g, QStringLiteral("TxtBank"), QStringLiteral("银行："), 4, 0);
    m_find = FormParts::pickButton(QStringLiteral("CmdFind"), page);
    g->addWidget(m_find, 4, 2);
    m_account = text(g, QStringLiteral("TxtBankNo"), QStringLiteral("银行帐号："), 4, 3);
    m_cmb[5] = combo(g, QStringLiteral("CmbZC(5)"), QStringLiteral("工地名称"), 5, 0);
    g->addWidget(new QLabel(QStringLiteral("如果不是新购置的工地可以不用填写"), page), 5, 2, 1, 2);
    m_txt[6] = text(g, QStringLiteral("TxtZC(6)"), QStringLiteral("备注："), 6, 0, 5);
    // Each text box takes no more than its column holds.
    const std::pair<QLineEdit*, const char*> limits[] = {{m_txt[1], "票据号码"},
                                                         {m_txt[2], "规格"},
                                                         {m_txt[6], "备注"},
                                                         {m_bank, "银行"},
                                                         {m_account, "银行帐号"}};
    for (const auto& [box, column] : limits)
        MasterDataUi::limitTo(box, S::kAssets, QString::fromUtf8(column));
    DayBookFrame::refillOnEntry(m_cmb[0], [] { return S::assetSuppliers(); });
    DayBookFrame::refillOnEntry(m_cmb[5], [] { return SiteLists::sites(); });
    connect(m_cmb[4], &QComboBox::currentTextChanged, this, &AssetForm::paymentChosen);
    connect(m_find, &QToolButton::clicked, this, [this] { GeneralChooser::pickBankInto(m_bank, m_account); });
    // The amount is proposed as 数量 × 单价 when the box is entered.
    InputFilters::onEnter(m_txt[5], [this] {
        if (!m_txt[3]->text().trimmed().isEmpty() && !m_txt[4]->text().trimmed().isEmpty())
            m_txt[5]->setText(Num::productText(m_txt[3]->text(), m_txt[4]->text(), Num::Decimal::kMoney));
    });
    v->addWidget(
        new QLabel(QStringLiteral("固定资产列表：(列表中红色表示该固定资产已经使用不能进行删除操作)"), page));
    auto* list = grid(page, QStringLiteral("MSFZC"), kPurchaseFormat, kPurchaseWidths, false);
    v->addWidget(list, 1);

    MasterRegisterList::Setup s;
    s.format = kPurchaseFormat;
    s.widths = kPurchaseWidths;
    s.cells = {{0, m_txt[0]},  {2, m_txt[1]},  {3, m_cmb[1]}, {4, m_txt[2]},   {5, m_cmb[0]},
               {6, m_cmb[2]},  {7, m_txt[3]},  {8, m_txt[4]}, {9, m_txt[5]},   {10, m_cmb[3]},
               {11, m_cmb[4]}, {13, m_txt[6]}, {15, m_bank},  {16, m_account}, {17, m_cmb[5]}};
    s.trimCells = true;
    s.clearOnAdd = {m_txt.begin(), m_txt.end()};
    s.clearOnAdd.insert(s.clearOnAdd.end(), m_cmb.begin(), m_cmb.end());
    s.clearOnAdd.insert(s.clearOnAdd.end(), {m_bank, m_account});
    s.focusOnAdd = m_txt[1];
    s.adding = [this] {
        m_date->setDay(Clock::today());
        QString why;
        const auto no = S::nextAssetNo(&why);
        if (!no) Prompt::message(why);
        m_txt[0]->setText(no.value_or(QString()));
    };
    s.chosen = [this](int row) { purchaseChosen(row); };
    const QString empty = QStringLiteral("填写项目不能为空！");
    s.required = {{m_txt[0], QStringLiteral("资产编号不能为空！")},
                  {m_txt[2], empty},
                  {m_txt[3], empty},
                  {m_txt[4], empty},
                  {m_txt[5], empty},
                  {m_cmb[0], empty},
                  {m_cmb[1], empty},
                  {m_cmb[2], empty}};
    s.trimRequired = true;
    s.check = [this] { return checkPurchase(); };
    s.store = [this](MasterRegisterList::Mode m) {
        const S::Purchase p{
            m_txt[0]->text(),        m_date->day(),    m_txt[1]->text(),        m_cmb[0]->currentText(),
            m_cmb[1]->currentText(), m_txt[2]->text(), m_cmb[2]->currentText(), m_txt[3]->text(),
            m_txt[4]->text(),        m_txt[5]->text(), m_cmb[3]->currentText(), m_cmb[4]->currentText(),
            m_txt[6]->text(),        m_bank->text(),   m_account->text(),       m_cmb[5]->currentText()};
        return S::savePurchase(p, m == MasterRegisterList::Add);
    };
    s.remove = [this] { return S::removePurchase(m_txt[0]->text()); };
    s.refresh = [this] {
        m_purchases->setMode(MasterRegisterList::None);
        reloadPurchases();
    };
    s.finished = [this] {
        if (Prompt::question(QStringLiteral("是否打印固定资产登记单?")))
            OpenReport(QStringLiteral("gdzcdj(zs)"), {}, ReportOptions().parent(this));
    };
    AssetParts::bindButtons(s, m_bar, false);
    m_purchases = new MasterRegisterList(list, std::move(s), this);
    m_purchases->chooseOnClick();
    m_purchases->chooseOnMove();
    return page;
}

void AssetForm::reloadPurchases() {
    for (QLineEdit* t : m_txt)
        t->clear();
    for (QComboBox* c : m_cmb)
        MasterRegister::setText(c, QString());
    m_bank->clear();
    m_account->clear();
    fillAssetLists();
    setButtons(m_bar, {1, 0, 0, 0, 1, 1});
}

void AssetForm::fillAssetLists() {
    const QList<QStringList> rows = S::purchaseRows();
    m_purchases->load(rows);
    markInUse(m_purchases->grid());
    QList<QStringList> left;
    for (const QStringList& r : rows) {
        QStringList cells;
        for (int c : kLeftOrder)
            cells << r.value(c);
        left << cells;
    }
    fill(m_left, kLeftFormat, kLeftWidths, left);
    markInUse(m_left);
}

void AssetForm::purchaseChosen(int row) {
    FlexGrid* g = m_purchases->grid();
    m_date->setDay(QDate::fromString(g->textMatrix(row, 1).trimmed(), QStringLiteral("yyyy-MM-dd")));
    // An asset in use cannot be deleted.
    button(m_bar, 3)->setEnabled(g->textMatrix(row, 14).trimmed() != QLatin1String("1"));
    paymentChosen();
}

void AssetForm::paymentChosen() {
    const bool cash = m_cmb[4]->currentText().trimmed() == QStringLiteral("现金");
    for (QWidget* w :
         {static_cast<QWidget*>(m_bank), static_cast<QWidget*>(m_account), static_cast<QWidget*>(m_find)})
        w->setEnabled(!cash);
}

bool AssetForm::checkPurchase() {
    if (m_cmb[3]->currentText().trimmed() != S::kPaid || !m_cmb[4]->currentText().trimmed().isEmpty())
        return true;
    Prompt::message(QStringLiteral("付款方式不能为空！"));
    m_cmb[4]->setFocus();
    return false;
}

void AssetForm::leftListClicked(int row) {
    if (row < 1 || row >= m_left->rows()) return;
    const QString no = m_left->textMatrix(row, 0).trimmed();
    if (m_tabs->currentWidget() == m_uses) m_uses->assetChosen(no);
    if (m_tabs->currentWidget() == m_stats)
        m_stats->assetChosen(no, m_left->textMatrix(row, 1).trimmed(), m_left->textMatrix(row, 2).trimmed());
}
