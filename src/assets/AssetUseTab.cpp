#include "assets/AssetUseTab.h"

#include "assets/AssetParts.h"

#include "assets/AssetStore.h"
#include "common/Clock.h"
#include "common/DateUtil.h"
#include "common/FlexGrid.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "contracts/ContractFormParts.h"
#include "db/QueryHelpers.h"
#include "documents/MasterRegister.h"
#include "documents/SiteLists.h"
#include "finance/DayBookFrame.h"
#include "masterdata/MasterDataUi.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

using namespace ContractParts;
using namespace MasterRegister;
namespace S = AssetStore;

namespace {

const QString kFormat = QStringLiteral("^编号|^工地名称|^固定资产编号|^资产名称|^规格型号|^单位|^数量|^"
                                       "日折旧额|^进场日期|^出场日期|^折旧额|^备注");
const std::vector<int> kWidths{1500, 2000, 1000, 1600, 1800, 800, 1000, 1200, 2000, 2000, 2000, 2000};
const QString kEmpty = QStringLiteral(" 所填项目不能为空！");

QDate dayOf(const QString& t) {
    return DateUtil::parseDate(t.trimmed()).value_or(QDate());
}

} // namespace

AssetUseTab::AssetUseTab(QWidget* parent) : QWidget(parent) {
    auto* v = new QVBoxLayout(this);
    m_bar = AssetParts::registerBar(this, QStringLiteral("TobarZJ"), &m_list, [this] { reload(); });
    QGridLayout* g = AssetParts::head(this, v, m_bar, QStringLiteral("固定资产(机械设备)折旧登记"));
    QWidget* fields = g->parentWidget();
    m_txt[0] = text(g, QStringLiteral("TxtZJ(0)"), QStringLiteral("编号："), 0, 0);
    m_txt[0]->setEnabled(false);
    m_cmb[0] = combo(g, QStringLiteral("CmbZJ(0)"), QStringLiteral("工地名称："), 0, 2);
    m_cmb[1] = combo(g, QStringLiteral("CmbZJ(1)"), QStringLiteral("资产编号："), 0, 4);
    m_cmb[2] = combo(g, QStringLiteral("CmbZJ(2)"), QStringLiteral("资产名称："), 1, 0);
    const char* labels[] = {"规格：", "单位：", "数量：", "日折旧额："};
    for (int i = 1; i <= 4; ++i)
        m_txt[i] = text(g, QStringLiteral("TxtZJ(%1)").arg(i), QString::fromUtf8(labels[i - 1]), 1 + i / 3,
                        (i % 3) * 2);
    m_arrived = date(g, QStringLiteral("DTP(1)"), QStringLiteral("进场日期："), 2, 4);
    m_left = text(g, QStringLiteral("dtptxt"), QStringLiteral("出场日期："), 3, 0);
    m_picker = new ContractDateBox(fields);
    m_picker->setObjectName(QStringLiteral("DTP(2)"));
    g->addWidget(m_picker, 3, 2);
    m_txt[5] = text(g, QStringLiteral("TxtZJ(5)"), QStringLiteral("折旧额："), 3, 3);
    m_txt[6] = text(g, QStringLiteral("TxtZJ(6)"), QStringLiteral("备注："), 4, 0, 5);
    const std::pair<int, const char*> limits[] = {{1, "规格"}, {2, "单位"}, {6, "备注"}};
    for (const auto& [i, column] : limits)
        MasterDataUi::limitTo(m_txt[i], S::kUses, QString::fromUtf8(column));
    for (int i = 3; i <= 5; ++i)
        InputFilters::NumKeyOnly(m_txt[i], InputFilters::Sign::Refused, InputFilters::Message::Exclaim);
    DayBookFrame::refillOnEntry(m_cmb[0], [] { return SiteLists::sites(); });
    DayBookFrame::refillOnEntry(m_cmb[1], [] { return S::assetNumbers(); });
    connect(m_cmb[1], &QComboBox::activated, this, [this] { assetChosen(m_cmb[1]->currentText()); });
    // A leave date picked goes into the box, and the depreciation follows.
    connect(m_picker->calendarWidget(), &QCalendarWidget::clicked, this, [this](const QDate& d) {
        m_left->setText(DateUtil::shortDate(d));
        computeDepreciation();
    });
    InputFilters::onEnter(m_txt[5], [this] { computeDepreciation(); });
    v->addWidget(new QLabel(QStringLiteral("固定资产折旧列表："), this));
    auto* list = grid(this, QStringLiteral("MSFZJ"), kFormat, kWidths, false);
    v->addWidget(list, 1);

    MasterRegisterList::Setup s;
    s.format = kFormat;
    s.widths = kWidths;
    s.cells = {{0, m_txt[0]}, {1, m_cmb[0]}, {2, m_cmb[1]}, {3, m_cmb[2]},  {4, m_txt[1]}, {5, m_txt[2]},
               {6, m_txt[3]}, {7, m_txt[4]}, {9, m_left},   {10, m_txt[5]}, {11, m_txt[6]}};
    s.trimCells = true;
    s.clearOnAdd = {m_txt.begin(), m_txt.end()};
    s.clearOnAdd.insert(s.clearOnAdd.end(), m_cmb.begin(), m_cmb.end());
    s.clearOnAdd.push_back(m_left);
    s.focusOnAdd = m_cmb[0];
    s.adding = [this] {
        m_arrived->setDay(Clock::today());
        m_picker->blank();
        QString why;
        const auto no = S::nextUseNo(&why);
        if (!no) Prompt::message(why);
        m_txt[0]->setText(no.value_or(QString()));
    };
    s.chosen = [this, list](int row) {
        m_arrived->setDay(dayOf(list->textMatrix(row, 8)));
        if (const QDate d = dayOf(list->textMatrix(row, 9)); d.isValid()) m_picker->setDay(d);
    };
    s.required = {{m_txt[1], kEmpty}, {m_txt[2], kEmpty}, {m_txt[3], kEmpty}, {m_txt[4], kEmpty},
                  {m_cmb[0], kEmpty}, {m_cmb[1], kEmpty}, {m_cmb[2], kEmpty}};
    s.trimRequired = true;
    s.check = [this] { return checkLeaveDate(); };
    s.store = [this](MasterRegisterList::Mode m) {
        const S::Use u{m_txt[0]->text(),        m_cmb[0]->currentText(), m_cmb[1]->currentText(),
                       m_cmb[2]->currentText(), m_txt[1]->text(),        m_txt[2]->text(),
                       m_txt[3]->text(),        m_txt[4]->text(),        m_arrived->day(),
                       m_left->text(),          m_txt[5]->text(),        m_txt[6]->text()};
        return S::saveUse(u, m == MasterRegisterList::Add);
    };
    s.remove = [this] { return S::removeUse(m_txt[0]->text()); };
    s.askContinue = false;
    s.finished = [this] {
        if (Prompt::question(QStringLiteral("是否打印折旧单据?")))
            OpenReport(QStringLiteral("Zjdj(zs)"), {}, ReportOptions().parent(this));
        emit changed();
    };
    s.removed = [this] { emit changed(); };
    AssetParts::bindButtons(s, m_bar, true);
    m_list = new MasterRegisterList(list, std::move(s), this);
    m_list->chooseOnClick();
    m_list->chooseOnMove();
}

void AssetUseTab::clearInputs() {
    for (QLineEdit* t : m_txt)
        t->clear();
    for (QComboBox* c : m_cmb)
        MasterRegister::setText(c, QString());
    m_left->clear();
    m_arrived->blank();
    m_picker->blank();
}

void AssetUseTab::reload() {
    clearInputs();
    m_list->load(S::useRows());
    setButtons(m_bar, {1, 0, 0, 0, 1, 1});
}

void AssetUseTab::assetChosen(const QString& given) {
    const QString no = given.trimmed();
    if (no.isEmpty()) {
        Prompt::message(QStringLiteral("请选择资产编号！"));
        m_cmb[1]->setFocus();
        return;
    }
    const auto a = S::asset(no);
    if (!a) return;
    const int free = S::proposedQuantity(S::freeQuantity(no));
    if (free <= 0) {
        Prompt::message(S::kAllInUse);
        return;
    }
    MasterRegister::setText(m_cmb[1], a->no);
    MasterRegister::setText(m_cmb[2], a->name);
    m_txt[1]->setText(a->grade);
    m_txt[2]->setText(a->unit);
    m_txt[3]->setText(QString::number(free));
}

void AssetUseTab::computeDepreciation() {
    if (!dayOf(m_left->text()).isValid() || m_arrived->isBlank() || m_txt[3]->text().trimmed().isEmpty() ||
        m_txt[4]->text().trimmed().isEmpty())
        return;
    m_txt[5]->setText(
        S::depreciationFor(m_txt[3]->text(), m_txt[4]->text(), m_arrived->day(), m_left->text()).text());
}

bool AssetUseTab::checkLeaveDate() {
    if (m_left->text().trimmed().isEmpty() || dayOf(m_left->text()).isValid()) return true;
    Prompt::message(QStringLiteral("输入的日期格式不合法，请重新输入！正确的格式应为：YYYY-MM-DD"));
    m_left->setFocus();
    return false;
}
