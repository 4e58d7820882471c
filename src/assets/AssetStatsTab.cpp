/*
 * Shows asset statistics for a chosen site and asset number in two lists, one of assets and one of
 * their uses. The constructor builds the condition fields, the buttons and both grids. run() reads
 * the two conditions, gets one Statistics result from AssetStore and passes each half with its
 * total to showLines; clear() sends empty lists down the same path. The column tables at the top
 * tie the fields of a result line to grid columns, and both the headings and the rows come from
 * them.
 */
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

using Stats = AssetStore::Statistics;
using MasterRegister::member;
using AssetLines = RecordColumns<Stats::AssetLine>;
using UseLines = RecordColumns<Stats::UseLine>;

// Both lists number their lines in the first column and close with their total in the last; a
// figure holds what the asset's field it sums declares (the line number is the list's own).
const AssetLines& assetColumns() {
    using L = Stats::AssetLine;
    // Built once and shared by every call. The first column has no member, so its cell stays
    // without a value until showLines numbers it. The figures carry a .column so that declaredBy
    // can look up their declaration among the store's fields. The accumulated depreciation has to
    // stay last, because showLines writes the total into the last cell.
    static const AssetLines c = AssetLines{
        {.caption = QStringLiteral("^序号"), .width = 800, .kind = ValueKind::Number},
        {.caption = QStringLiteral("^资产编号"), .width = 1400, .member = member(&L::no)},
        {.caption = QStringLiteral("^购置日期"), .width = 1300, .member = member(&L::date)},
        {.caption = QStringLiteral("^资产名称"), .width = 1500, .member = member(&L::name)},
        {.caption = QStringLiteral("^规格型号"), .width = 1300, .member = member(&L::grade)},
        {.caption = QStringLiteral("^单位"), .width = 800, .member = member(&L::unit)},
        {.column = Col::Asset::quantity,
         .caption = QStringLiteral("^数量"),
         .width = 800,
         .member = member(&L::quantity)},
        {.column = Col::Asset::amount,
         .caption = QStringLiteral("^采购金额"),
         .width = 1500,
         .member = member(&L::amount)},
        {.column = Col::AssetUse::depreciation,
         .caption = QStringLiteral("^累计折旧额"),
         .width = 1500,
         .member = member(
             &L::depreciation)}}.declaredBy(fieldsOf(AssetStore::fields()));
    return c;
}
const UseLines& useColumns() {
    using L = Stats::UseLine;
    // Same rules as assetColumns(): the line number first and without a member, the depreciation
    // last. A column added at the end would take the total away from the figure it sums.
    static const UseLines c = UseLines{
        {.caption = QStringLiteral("^序号"), .width = 700, .kind = ValueKind::Number},
        {.caption = QStringLiteral("^折旧编号"), .width = 1300, .member = member(&L::no)},
        {.caption = QStringLiteral("^工地名称"), .width = 1300, .member = member(&L::site)},
        {.caption = QStringLiteral("^资产编号"), .width = 1100, .member = member(&L::asset)},
        {.caption = QStringLiteral("^资产名称"), .width = 1200, .member = member(&L::name)},
        {.caption = QStringLiteral("^进场日期"), .width = 1200, .member = member(&L::arrived)},
        {.caption = QStringLiteral("^出场日期"), .width = 1200, .member = member(&L::left)},
        {.column = Col::AssetUse::quantity,
         .caption = QStringLiteral("^数量"),
         .width = 800,
         .member = member(&L::quantity)},
        {.column = Col::AssetUse::daily,
         .caption = QStringLiteral("^日折旧额"),
         .width = 900,
         .member = member(&L::daily)},
        {.column = Col::AssetUse::depreciation,
         .caption = QStringLiteral("^折旧额"),
         .width = 1500,
         .member = member(
             &L::depreciation)}}.declaredBy(fieldsOf(AssetStore::fields()));
    return c;
}

// Fills either grid from its column table. The total is the one the store worked out, not a sum of
// the cells shown. Two lines give three rows: 1, 2 and 合计: with the total.
template <class Line>
void showLines(FlexGrid* g, const RecordColumns<Line>& columns, const QList<Line>& lines,
               Num::Decimal total) {
    QList<QStringList> rows = columns.rows(lines);
    // Numbering follows the order the store returned and starts at 1, so r = 0 shows as 1.
    for (int r = 0; r < rows.size(); ++r)
        rows[r].first() = QString::number(r + 1);
    // An empty result gets no total row, which lets clear() reuse this function and leave only the
    // headings.
    if (!rows.isEmpty()) {
        // As wide as the listed columns, so last() falls under the depreciation and the cells
        // between stay blank.
        QStringList sum(columns.listed());
        sum.first() = QStringLiteral("合计:");
        sum.last() = total.text();
        rows << sum;
    }
    // The headings are passed with the rows each time, also when there are no rows.
    fill(g, columns.listColumns(), rows);
}

// Keys by which the fields are found again. They are taken from the columns of the use table, and
// only the site and the number are read as conditions.
const QString kStatsSite = Col::AssetUse::site, kStatsNo = Col::AssetUse::asset,
              kStatsName = Col::AssetUse::name;
// Has no column constant behind it; the text serves purely as the key of the grade box.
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
    // Goes over the fields after build(), when each has its widget.
    for (const HeaderField& f : m_fields.fields())
        InputFilters::focusColour(m_fields.widgetOf(f));
    QComboBox* number = m_fields.comboOf(kStatsNo);
    // activated fires on the user's own choice and not when the text is set by code, so
    // assetChosen() can write the number back without starting this again.
    connect(number, &QComboBox::activated, this, [this, number] {
        const QString no = number->currentText().trimmed();
        if (no.isEmpty()) {
            Prompt::message(QStringLiteral("请选择资产编号！"));
            number->setFocus();
            return;
        }
        // A number the store does not know changes nothing; the name and grade keep what they
        // showed.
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
    // Grid 0 takes the assets and grid 1 the uses; run() and clear() rely on that order.
    m_grids[0] = grid(this, QStringLiteral("MSFMX(1)"), assetColumns().listColumns(), false);
    v->addWidget(m_grids[0], 1);
    v->addWidget(new QLabel(QStringLiteral("固定资产折旧明细"), this));
    m_grids[1] = grid(this, QStringLiteral("MSFMX(2)"), useColumns().listColumns(), false);
    v->addWidget(m_grids[1], 1);
}

// Only the site and the number go to the store. The name and grade boxes merely describe the
// asset, so typing another name there does not alter the result.
void AssetStatsTab::run() {
    const AssetStore::Statistics s =
        AssetStore::statistics(criterion(kStatsSite), criterion(kStatsNo), Clock::today());
    showLines(m_grids[0], assetColumns(), s.assets, s.assetTotal);
    showLines(m_grids[1], useColumns(), s.uses, s.useTotal);
}

// Empties the lists along with the conditions, so no figures remain on show for conditions that
// are gone.
void AssetStatsTab::clear() {
    m_fields.clear();
    showLines(m_grids[0], assetColumns(), {}, {});
    showLines(m_grids[1], useColumns(), {}, {});
}

// Sets all three boxes together so that the name and grade shown belong to the number. It does not
// run the statistics; the clerk still presses 统计.
void AssetStatsTab::assetChosen(const QString& no, const QString& name, const QString& grade) {
    MasterRegister::setText(m_fields.ofColumn(kStatsNo), no);
    MasterRegister::setText(m_fields.ofColumn(kStatsName), name);
    MasterRegister::setText(m_fields.ofColumn(kStatsGrade), grade);
}

// Reads the field as it stands at the time of the call, nothing being cached between runs.
QString AssetStatsTab::criterion(const QString& column) const {
    return MasterRegister::text(m_fields.ofColumn(column));
}
