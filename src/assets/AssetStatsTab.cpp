#include "assets/AssetStatsTab.h"

#include "common/FlexGrid.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/assets/AssetStore.h"
#include "core/common/Clock.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/documents/SiteLists.h"
#include "dialogs/DialogWidgets.h"
#include "documents/ContractFormParts.h"
#include "documents/FormParts.h"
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

using FormParts::ListColumn;
using Stats = AssetStore::Statistics;

const QList<ListColumn>& assetColumns() {
    static const QList<ListColumn> c{{{}, QStringLiteral("^序号"), 800},      {{}, QStringLiteral("^资产编号"), 1400},
                                     {{}, QStringLiteral("^购置日期"), 1300}, {{}, QStringLiteral("^资产名称"), 1500},
                                     {{}, QStringLiteral("^规格型号"), 1300}, {{}, QStringLiteral("^单位"), 800},
                                     {{}, QStringLiteral("^数量"), 800},      {{}, QStringLiteral("^采购金额"), 1500},
                                     {{}, QStringLiteral("^累计折旧额"), 1500}};
    return c;
}
const QList<ListColumn>& useColumns() {
    static const QList<ListColumn> c{{{}, QStringLiteral("^序号"), 700},      {{}, QStringLiteral("^折旧编号"), 1300},
                                     {{}, QStringLiteral("^工地名称"), 1300}, {{}, QStringLiteral("^资产编号"), 1100},
                                     {{}, QStringLiteral("^资产名称"), 1200}, {{}, QStringLiteral("^进场日期"), 1200},
                                     {{}, QStringLiteral("^出场日期"), 1200}, {{}, QStringLiteral("^数量"), 800},
                                     {{}, QStringLiteral("^日折旧额"), 900},  {{}, QStringLiteral("^折旧额"), 1500}};
    return c;
}

// Each line under its number, then the total in the last column when there is a line.
template <class Line, class Cells>
QList<QStringList> numbered(const QList<Line>& lines, Cells cells, Num::Decimal total, int width) {
    QList<QStringList> rows;
    for (const Line& l : lines)
        rows << QStringList{QString::number(rows.size() + 1)} + cells(l);
    if (!rows.isEmpty()) {
        QStringList sum(width);
        sum.first() = QStringLiteral("合计:");
        sum.last() = total.text();
        rows << sum;
    }
    return rows;
}

void showLines(FlexGrid* g, const QList<ListColumn>& columns, const QList<QStringList>& rows) {
    fill(g, FormParts::formatOf(columns), FormParts::widthsOf(columns), rows);
}

const QString kStatsSite = Col::AssetUse::site, kStatsNo = Col::AssetUse::asset,
              kStatsName = Col::AssetUse::name;
const QString kStatsGrade = QStringLiteral("规格型号"); // shown only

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
    QComboBox* number = m_fields.combo(QStringLiteral("CmbTj(1)"));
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
    m_grids[0] = grid(this, QStringLiteral("MSFMX(1)"), FormParts::formatOf(assetColumns()),
                      FormParts::widthsOf(assetColumns()), false);
    v->addWidget(m_grids[0], 1);
    v->addWidget(new QLabel(QStringLiteral("固定资产折旧明细"), this));
    m_grids[1] = grid(this, QStringLiteral("MSFMX(2)"), FormParts::formatOf(useColumns()),
                      FormParts::widthsOf(useColumns()), false);
    v->addWidget(m_grids[1], 1);
}

void AssetStatsTab::run() {
    const AssetStore::Statistics s =
        AssetStore::statistics(criterion(kStatsSite), criterion(kStatsNo), Clock::today());
    showLines(m_grids[0], assetColumns(),
         numbered(
             s.assets,
             [](const Stats::AssetLine& a) {
                 return QStringList{a.no,   a.date,  a.name, a.grade, a.unit, a.quantity.text(), a.amount.text(),
                                    a.depreciation.text()};
             },
             s.assetTotal, int(assetColumns().size())));
    showLines(m_grids[1], useColumns(),
         numbered(
             s.uses,
             [](const Stats::UseLine& u) {
                 return QStringList{u.no,     u.site, u.asset,          u.name,          u.arrived,
                                    u.left,   u.quantity.text(), u.daily.text(), u.depreciation.text()};
             },
             s.useTotal, int(useColumns().size())));
}

void AssetStatsTab::clear() {
    m_fields.clear();
    showLines(m_grids[0], assetColumns(), {});
    showLines(m_grids[1], useColumns(), {});
}

void AssetStatsTab::assetChosen(const QString& no, const QString& name, const QString& grade) {
    MasterRegister::setText(m_fields.ofColumn(kStatsNo), no);
    MasterRegister::setText(m_fields.ofColumn(kStatsName), name);
    MasterRegister::setText(m_fields.ofColumn(kStatsGrade), grade);
}

QString AssetStatsTab::criterion(const QString& column) const {
    return MasterRegister::text(m_fields.ofColumn(column));
}
