#include "assets/AssetForm.h"

#include "assets/AssetParts.h"

#include "assets/AssetStatsTab.h"
#include "assets/AssetUseTab.h"
#include "common/ComboBoxes.h"
#include "common/FlexGrid.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/assets/AssetStore.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"
#include "core/db/QueryHelpers.h"
#include "core/documents/SiteLists.h"
#include "dialogs/GeneralChooser.h"
#include "documents/ContractFormParts.h"
#include "documents/DayBookFrame.h"
#include "documents/MasterDataUi.h"
#include "documents/MasterRegister.h"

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

const QString kBuyNo = QStringLiteral("编号"), kBuyDate = QStringLiteral("日期"),
              kBuyQty = QStringLiteral("数量"), kBuyPrice = QStringLiteral("单价"),
              kBuyAmount = QStringLiteral("金额"), kBuyMethod = QStringLiteral("付款方式");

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
    // Tab runs through the purchase's fields as they are laid out, then its list; set once the
    // form is whole, as the list was made before the fields.
    InputFilters::tabInReadingOrder(m_purchases->setup().panel->layout(), {m_purchases->grid()});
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
    v->addWidget(
        new QLabel(QStringLiteral("固定资产列表：(列表中红色表示该固定资产已经使用不能进行删除操作)"), page));
    auto* list = grid(page, QStringLiteral("MSFZC"), kPurchaseFormat, kPurchaseWidths, false);
    v->addWidget(list, 1);

    using K = HeaderField::Kind;
    const QString empty = QStringLiteral("填写项目不能为空！");
    HeaderField no =
        registerField(kBuyNo, QStringLiteral("TxtZC(0)"), QStringLiteral("固定资产编号："), 0, 0, 0, K::Text);
    no.locked = true;
    no.required = QStringLiteral("资产编号不能为空！");
    HeaderField invoice = registerField(QStringLiteral("票据号码"), QStringLiteral("TxtZC(1)"),
                                        QStringLiteral("发票号码："), 0, 4, 2, K::Text);
    HeaderField supplier = registerField(QStringLiteral("供应商名称"), QStringLiteral("CmbZC(0)"),
                                         QStringLiteral("供应商："), 1, 0, 5, K::Combo);
    supplier.fill = [] { return S::assetSuppliers(); };
    HeaderField name = registerField(QStringLiteral("资产名称"), QStringLiteral("CmbZC(1)"),
                                     QStringLiteral("资产名称："), 1, 2, 3, K::Combo);
    name.items = kAssetNames;
    HeaderField grade = registerField(QStringLiteral("规格"), QStringLiteral("TxtZC(2)"),
                                      QStringLiteral("规格："), 1, 4, 4, K::Text);
    HeaderField unit = registerField(QStringLiteral("单位"), QStringLiteral("CmbZC(2)"),
                                     QStringLiteral("单位："), 2, 0, 6, K::Combo);
    unit.items = {QStringLiteral("台"), QStringLiteral("辆"), QStringLiteral("根"),
                  QStringLiteral("把"), QStringLiteral("张"), QStringLiteral("组")};
    HeaderField qty =
        registerField(kBuyQty, QStringLiteral("TxtZC(3)"), QStringLiteral("数量："), 2, 2, 7, K::Text);
    HeaderField price =
        registerField(kBuyPrice, QStringLiteral("TxtZC(4)"), QStringLiteral("单价："), 2, 4, 8, K::Text);
    HeaderField amount =
        registerField(kBuyAmount, QStringLiteral("TxtZC(5)"), QStringLiteral("金额："), 3, 0, 9, K::Text);
    for (HeaderField* f : {&qty, &price, &amount}) {
        f->numeric = true;
        f->numericSays = InputFilters::Message::Exclaim;
    }
    for (HeaderField* f : {&grade, &qty, &price, &amount, &supplier, &name, &unit})
        f->required = empty;
    HeaderField paid = registerField(QStringLiteral("付款标志"), QStringLiteral("CmbZC(3)"),
                                     QStringLiteral("付款标志："), 3, 2, 10, K::Combo);
    paid.items = {S::kPaid, S::kUnpaid};
    HeaderField method = registerField(kBuyMethod, QStringLiteral("CmbZC(4)"), QStringLiteral("付款方式："),
                                       3, 4, 11, K::Combo);
    method.items = {QStringLiteral("现金"), QStringLiteral("支票"), QStringLiteral("汇票"),
                    QStringLiteral("网银")};
    HeaderField bank = registerField(QStringLiteral("银行"), QStringLiteral("TxtBank"),
                                     QStringLiteral("银行："), 4, 0, 15, K::Text);
    HeaderField account = registerField(QStringLiteral("银行帐号"), QStringLiteral("TxtBankNo"),
                                        QStringLiteral("银行帐号："), 4, 3, 16, K::Text);
    HeaderField site = registerField(QStringLiteral("工地名称"), QStringLiteral("CmbZC(5)"),
                                     QStringLiteral("工地名称"), 5, 0, 17, K::Combo);
    site.fill = [] { return SiteLists::sites(); };
    HeaderField remark = registerField(QStringLiteral("备注"), QStringLiteral("TxtZC(6)"),
                                       QStringLiteral("备注："), 6, 0, 13, K::Text);
    remark.span = 5;
    // Each text box takes no more than its column holds.
    for (HeaderField* f : {&invoice, &grade, &remark, &bank, &account})
        f->table = S::kAssets;

    MasterRegisterList::Setup s;
    s.panel = g->parentWidget();
    // In the order 保存 checks them; Tab runs through them as they are laid out.
    s.fields = {no,
                grade,
                qty,
                price,
                amount,
                supplier,
                name,
                unit,
                {.column = kBuyDate,
                 .name = QStringLiteral("DTPZC"),
                 .label = QStringLiteral("购置日期："),
                 .col = 2,
                 .make = [](QWidget* panel) -> QWidget* { return new ContractDateBox(panel); }},
                invoice,
                paid,
                method,
                bank,
                account,
                site,
                remark};
    s.format = kPurchaseFormat;
    s.widths = kPurchaseWidths;
    s.trimCells = true;
    s.focusOnAddColumn = QStringLiteral("票据号码");
    s.adding = [this] {
        m_purchases->setText(kBuyDate, DateUtil::shortDate(Clock::today()));
        QString why;
        const auto no = S::nextAssetNo(&why);
        if (!no) Prompt::message(why);
        m_purchases->setText(kBuyNo, no.value_or(QString()));
    };
    s.chosen = [this](int row) { purchaseChosen(row); };
    s.trimRequired = true;
    s.check = [this] { return checkPurchase(); };
    s.store = [this](MasterRegisterList::Mode m) {
        const auto t = [this](const char* column) { return m_purchases->text(QString::fromUtf8(column)); };
        const S::Purchase p{t("编号"),     t("日期"), t("票据号码"), t("供应商名称"),
                            t("资产名称"), t("规格"), t("单位"),     t("数量"),
                            t("单价"),     t("金额"), t("付款标志"), t("付款方式"),
                            t("备注"),     t("银行"), t("银行帐号"), t("工地名称")};
        return S::savePurchase(p, m == MasterRegisterList::Add);
    };
    s.remove = [this] { return S::removePurchase(m_purchases->text(kBuyNo)); };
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
    m_purchases->placeFields(g);
    m_find = FormParts::pickButton(QStringLiteral("CmdFind"), page);
    g->addWidget(m_find, 4, 2);
    g->addWidget(new QLabel(QStringLiteral("如果不是新购置的工地可以不用填写"), page), 5, 2, 1, 2);
    connect(m_purchases->combo(kBuyMethod), &QComboBox::currentTextChanged, this, &AssetForm::paymentChosen);
    connect(m_find, &QToolButton::clicked, this, [this] {
        GeneralChooser::pickBankInto(m_purchases->line(QStringLiteral("银行")),
                                     m_purchases->line(QStringLiteral("银行帐号")));
    });
    // The amount is proposed as 数量 × 单价 when the box is entered.
    InputFilters::onEnter(m_purchases->field(kBuyAmount), [this] {
        const QString q = m_purchases->text(kBuyQty), p = m_purchases->text(kBuyPrice);
        if (!q.trimmed().isEmpty() && !p.trimmed().isEmpty())
            m_purchases->setText(kBuyAmount, Num::productText(q, p, Num::Decimal::kMoney));
    });
    return page;
}

void AssetForm::reloadPurchases() {
    m_purchases->clearEntry();
    fillAssetLists();
    FormParts::switchButtons(m_bar->actions(), {u"添加", u"查询", u"刷新"}, {u"修改", u"删除", u"保存"});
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
    m_purchases->setText(kBuyDate, DateUtil::shortDate(QDate::fromString(g->textMatrix(row, 1).trimmed(),
                                                                         QStringLiteral("yyyy-MM-dd"))));
    // An asset in use cannot be deleted.
    FormParts::button(m_bar, u"删除")->setEnabled(g->textMatrix(row, 14).trimmed() != QLatin1String("1"));
    paymentChosen();
}

void AssetForm::paymentChosen() {
    const bool cash = m_purchases->text(kBuyMethod).trimmed() == QStringLiteral("现金");
    for (QWidget* w : {m_purchases->field(QStringLiteral("银行")),
                       m_purchases->field(QStringLiteral("银行帐号")), static_cast<QWidget*>(m_find)})
        w->setEnabled(!cash);
}

bool AssetForm::checkPurchase() {
    if (m_purchases->text(QStringLiteral("付款标志")).trimmed() != S::kPaid ||
        !m_purchases->text(kBuyMethod).trimmed().isEmpty())
        return true;
    Prompt::message(QStringLiteral("付款方式不能为空！"));
    m_purchases->field(kBuyMethod)->setFocus();
    return false;
}

void AssetForm::leftListClicked(int row) {
    if (row < 1 || row >= m_left->rows()) return;
    const QString no = m_left->textMatrix(row, 0).trimmed();
    if (m_tabs->currentWidget() == m_uses) m_uses->assetChosen(no);
    if (m_tabs->currentWidget() == m_stats)
        m_stats->assetChosen(no, m_left->textMatrix(row, 1).trimmed(), m_left->textMatrix(row, 2).trimmed());
}
