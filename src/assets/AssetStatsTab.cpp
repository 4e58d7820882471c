#include "assets/AssetStatsTab.h"

#include "assets/AssetStore.h"
#include "common/Clock.h"
#include "common/FlexGrid.h"
#include "common/Prompt.h"
#include "contracts/ContractFormParts.h"
#include "db/QueryHelpers.h"
#include "dialogs/DialogWidgets.h"
#include "documents/MasterRegister.h"
#include "documents/SiteLists.h"
#include "finance/DayBookFrame.h"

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

} // namespace

AssetStatsTab::AssetStatsTab(QWidget* parent) : QWidget(parent) {
    auto* frame = new QGroupBox(QStringLiteral("统计条件"), this);
    frame->setObjectName(QStringLiteral("Frm"));
    auto* g = new QGridLayout(frame);
    m_cmb[0] = combo(g, QStringLiteral("CmbTj(0)"), QStringLiteral("工地名称 \n(或项目名称)："), 0, 0);
    m_cmb[1] = combo(g, QStringLiteral("CmbTj(1)"), QStringLiteral("固定资产编号："), 0, 2);
    m_cmb[2] = combo(g, QStringLiteral("CmbTj(2)"), QStringLiteral("固定资产名称："), 1, 2);
    m_grade = text(g, QStringLiteral("TxtTj"), QStringLiteral("规格型号："), 2, 2);
    DayBookFrame::refillOnEntry(m_cmb[0], [] { return SiteLists::sites(); });
    DayBookFrame::refillOnEntry(m_cmb[1], [] { return AssetStore::assetNumbers(); });
    connect(m_cmb[1], &QComboBox::activated, this, [this] {
        const QString no = m_cmb[1]->currentText().trimmed();
        if (no.isEmpty()) {
            Prompt::message(QStringLiteral("请选择资产编号！"));
            m_cmb[1]->setFocus();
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
        AssetStore::statistics(m_cmb[0]->currentText(), m_cmb[1]->currentText(), Clock::today());
    fill(m_grids[0], kAssetFormat, kAssetWidths, s.assets);
    fill(m_grids[1], kUseFormat, kUseWidths, s.uses);
}

void AssetStatsTab::clear() {
    for (QComboBox* c : m_cmb)
        MasterRegister::setText(c, QString());
    m_grade->clear();
    fill(m_grids[0], kAssetFormat, kAssetWidths, {});
    fill(m_grids[1], kUseFormat, kUseWidths, {});
}

void AssetStatsTab::assetChosen(const QString& no, const QString& name, const QString& grade) {
    MasterRegister::setText(m_cmb[1], no);
    MasterRegister::setText(m_cmb[2], name);
    m_grade->setText(grade);
}
