#include "assets/AssetStatsTab.h"

#include "common/FlexGrid.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/assets/AssetStore.h"
#include "core/common/Clock.h"
#include "core/db/QueryHelpers.h"
#include "core/documents/SiteLists.h"
#include "dialogs/DialogWidgets.h"
#include "documents/ContractFormParts.h"
#include "documents/MasterRegister.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ContractParts;

namespace {

const QString kAssetFormat =
    QStringLiteral("^序号|^资产编号|^购置日期|^资产名称|^规格型号|^单位|^数量|^采购金额|^累计折旧额");
const std::vector<int> kAssetWidths{800, 1400, 1300, 1500, 1300, 800, 800, 1500, 1500};
const QString kUseFormat = QStringLiteral(
    "^序号|^折旧编号|^工地名称|^资产编号|^资产名称|^进场日期|^出场日期|^数量|^日折旧额|^折旧额");
const std::vector<int> kUseWidths{700, 1300, 1300, 1100, 1200, 1200, 1200, 800, 900, 1500};
const QString kStatsSite = QStringLiteral("工地名称"), kStatsNo = QStringLiteral("资产编号"),
              kStatsName = QStringLiteral("资产名称"), kStatsGrade = QStringLiteral("规格型号");

} // namespace

AssetStatsTab::AssetStatsTab(QWidget* parent) : QWidget(parent) {
    auto* frame = new QGroupBox(QStringLiteral("统计条件"), this);
    frame->setObjectName(QStringLiteral("Frm"));
    auto* g = new QGridLayout(frame);
    using K = HeaderField::Kind;
    // The site and the asset counted; the asset's name and grade come with its number.
    m_fields.build(frame, g,
                   {{.column = kStatsSite,
                     .name = QStringLiteral("CmbTj(0)"),
                     .kind = K::Combo,
                     .label = QStringLiteral("工地名称 \n(或项目名称)："),
                     .fill = [] { return SiteLists::sites(); }},
                    {.column = kStatsNo,
                     .name = QStringLiteral("CmbTj(1)"),
                     .kind = K::Combo,
                     .label = QStringLiteral("固定资产编号："),
                     .col = 2,
                     .fill = [] { return AssetStore::assetNumbers(); }},
                    {.column = kStatsName,
                     .name = QStringLiteral("CmbTj(2)"),
                     .kind = K::Combo,
                     .label = QStringLiteral("固定资产名称："),
                     .row = 1,
                     .col = 2},
                    {.column = kStatsGrade,
                     .name = QStringLiteral("TxtTj"),
                     .label = QStringLiteral("规格型号："),
                     .row = 2,
                     .col = 2}});
    for (const HeaderField& f : m_fields.fields())
        InputFilters::focusColour(m_fields.widgetOf(f));
    QComboBox* number = m_fields.comboOf(kStatsNo);
    connect(number, &QComboBox::activated, this, [this, number] {
        const QString no = number->currentText().trimmed();
        if (no.isEmpty()) {
            Prompt::message(QStringLiteral("请选择资产编号！"));
            number->setFocus();
            return;
        }
        if (const auto a = AssetStore::asset(no)) assetChosen(no, a->name, a->grade);
    });
    auto* run = DialogWidgets::button(QStringLiteral("CmdTj"), QStringLiteral("统计"), frame);
    auto* reset = DialogWidgets::button(QStringLiteral("CmdClear"), QStringLiteral("重置"), frame);
    g->addWidget(run, 1, 0);
    g->addWidget(reset, 2, 0);
    g->addWidget(
        new QLabel(QStringLiteral("注：在资产折旧管理中未填出场日期的均以当前日期为统计截止日期"), frame), 3,
        0, 1, 4);
    connect(run, &QPushButton::clicked, this, &AssetStatsTab::run);
    connect(reset, &QPushButton::clicked, this, &AssetStatsTab::clear);

    auto* v = new QVBoxLayout(this);
    v->addWidget(frame);
    v->addWidget(new QLabel(QStringLiteral("固定资产统计明细"), this));
    v->addWidget(new QLabel(QStringLiteral("固定资产明细"), this));
    m_grids[0] = grid(this, QStringLiteral("MSFMX(1)"), kAssetFormat, kAssetWidths, false);
    v->addWidget(m_grids[0], 1);
    v->addWidget(new QLabel(QStringLiteral("固定资产折旧明细"), this));
    m_grids[1] = grid(this, QStringLiteral("MSFMX(2)"), kUseFormat, kUseWidths, false);
    v->addWidget(m_grids[1], 1);
}

void AssetStatsTab::run() {
    const AssetStore::Statistics s =
        AssetStore::statistics(criterion(kStatsSite), criterion(kStatsNo), Clock::today());
    fill(m_grids[0], kAssetFormat, kAssetWidths, s.assets);
    fill(m_grids[1], kUseFormat, kUseWidths, s.uses);
}

void AssetStatsTab::clear() {
    m_fields.clear();
    fill(m_grids[0], kAssetFormat, kAssetWidths, {});
    fill(m_grids[1], kUseFormat, kUseWidths, {});
}

void AssetStatsTab::assetChosen(const QString& no, const QString& name, const QString& grade) {
    MasterRegister::setText(m_fields.ofColumn(kStatsNo), no);
    MasterRegister::setText(m_fields.ofColumn(kStatsName), name);
    MasterRegister::setText(m_fields.ofColumn(kStatsGrade), grade);
}

QString AssetStatsTab::criterion(const QString& column) const {
    return MasterRegister::text(m_fields.ofColumn(column));
}
