/*
 * Compares how much of the chosen materials a site used at the chosen stages, as a table and as a
 * bar chart. Choosing a site fills the list of stages, and clicking a category fills the list of
 * materials; run checks the selections and has UsageChartStore::compute work out the amounts.
 * showUsage then draws table and chart from the one result, so both show the same figures.
 */
#include "stock/UsageChartForm.h"

#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/common/Numbers.h"
#include "core/documents/SiteLists.h"
#include "core/stock/StockListStore.h"
#include "dialogs/DialogWidgets.h"
#include "dialogs/FieldAccess.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {
// The index ties this array to m_options: button i selects entry i, so the order here has to match
// the buttons.
const QString kCategories[3] = {QStringLiteral("大材"), QStringLiteral("租赁材料"),
                                QStringLiteral("零星材料")};

// The selected entries of a list, in list order.
QStringList selected(const QListWidget* list) {
    // Walks the list by row, so stages and materials reach the table and the chart in the order of
    // the lists, not in the order of the clicks.
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) out << list->item(i)->text();
    return out;
}
} // namespace

UsageChartForm::UsageChartForm(QWidget* parent) : QueryDialog(parent) {
    setObjectName(QStringLiteral("原材料使用直观图"));
    setWindowTitle(QStringLiteral("原材料使用直观图"));

    m_chart = new QChartView(this);
    m_chart->setObjectName(QStringLiteral("MSChart1"));
    m_chart->setMinimumHeight(260);
    m_chart->chart()->setTitle(QStringLiteral("原材料使用直观图"));
    m_chart->setRenderHint(QPainter::Antialiasing);

    m_site = new QComboBox(this);
    m_site->setObjectName(QStringLiteral("CmbGd"));
    // Its sites are read as it is entered: sized on first show it stayed as narrow as an empty box.
    m_site->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_site->setMinimumContentsLength(12);
    m_site->installEventFilter(this);
    // activated is emitted when the user picks an entry, not when code changes the box, so
    // reloading the sites in eventFilter does not empty the list of stages.
    connect(m_site, &QComboBox::activated, this, &UsageChartForm::siteChosen);

    auto* options = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_options[i] = new QRadioButton(kCategories[i], this);
        m_options[i]->setObjectName(QStringLiteral("Op(%1)").arg(i));
        connect(m_options[i], &QRadioButton::clicked, this, [this, i] { chooseCategory(i); });
        options->addWidget(m_options[i]);
    }
    // The button for 租赁材料 is created but hidden, which keeps the indexes of the other two in line
    // with kCategories.
    m_options[1]->hide();
    m_materials = new QListWidget(this);
    m_materials->setObjectName(QStringLiteral("List1"));
    // In this mode each click switches one entry on or off, so several can be chosen without
    // holding a key.
    m_materials->setSelectionMode(QAbstractItemView::MultiSelection);
    m_stages = new QListWidget(this);
    m_stages->setObjectName(QStringLiteral("List2"));
    m_stages->setSelectionMode(QAbstractItemView::MultiSelection);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Picture1"));
    auto* p = new QGridLayout(panel);
    p->addWidget(label(QStringLiteral("请选择工地名称")), 0, 0);
    p->addWidget(m_site, 1, 0, Qt::AlignTop);
    p->addWidget(label(QStringLiteral("材料选择")), 0, 1);
    p->addLayout(options, 1, 1, Qt::AlignTop);
    p->addWidget(m_materials, 1, 2);
    p->addWidget(label(QStringLiteral("进度选择")), 0, 3);
    p->addWidget(m_stages, 1, 3);

    auto* caption = label(QStringLiteral("对照表"));
    caption->setObjectName(QStringLiteral("Label1"));
    auto* ok = DialogWidgets::button(QStringLiteral("Command1"), QStringLiteral("确定"), this);
    connect(ok, &QPushButton::clicked, this, &UsageChartForm::run);
    auto* line = new QHBoxLayout;
    line->addWidget(caption);
    line->addStretch(1);
    line->addWidget(ok);

    m_grid = new FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("MSH"));
    m_grid->setFixedRows(1);
    m_grid->setFixedCols(1);

    auto* note =
        new QLabel(QStringLiteral("注：该直观图针对出库,将统计出指定层的实际使用量（直进直出+出库-退库），"
                                  "一次最多统计100种材料"),
                   this);
    note->setObjectName(QStringLiteral("Label4"));
    note->setStyleSheet(QStringLiteral("color: red;"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_chart, 3);
    layout->addWidget(panel, 1);
    layout->addLayout(line);
    layout->addWidget(m_grid, 2);
    layout->addWidget(note);
    FormSize::fitOnScreen(this, QSize(900, 700));
}

QChart* UsageChartForm::chart() const {
    return m_chart->chart();
}

bool UsageChartForm::eventFilter(QObject* watched, QEvent* e) {
    // The list is read anew on entering; the chosen site stays chosen.
    if (watched == m_site && InputFilters::enteredNotFromList(e))
        FieldAccess::refill(m_site, SiteLists::sites());
    return QueryDialog::eventFilter(watched, e);
}

// Replaces the stages by those of the site just chosen; a selection made for the previous site
// goes with them.
void UsageChartForm::siteChosen() {
    m_stages->clear();
    m_stages->addItems(StockListStore::stagesOf(m_site->currentText()));
}

// Remembers the category for run and lists its materials. The empty second argument means no
// narrowing by second-level class. Replacing the entries also drops the materials selected before.
void UsageChartForm::chooseCategory(int option) {
    m_category = kCategories[option];
    m_materials->clear();
    m_materials->addItems(StockListStore::productNames(m_category, {}));
}

// Checks the stages, then the limits, then the category, and stops at the first that fails,
// leaving the last result on display. An empty choice of materials is not stopped here but passed
// to compute as an empty list.
void UsageChartForm::run() {
    const QStringList stages = selected(m_stages);
    if (stages.isEmpty()) {
        Prompt::message(QStringLiteral("请选择进度！"));
        return;
    }
    const QStringList materials = selected(m_materials);
    if (stages.size() > UsageChartStore::kMaxStages || materials.size() > UsageChartStore::kMaxMaterials) {
        // The figures in this text are written out by hand, so a change to kMaxStages or
        // kMaxMaterials has to be made here as well.
        Prompt::message(QStringLiteral("一次最多统计30个进度和100种材料！"));
        return;
    }
    if (m_category.isEmpty()) {
        Prompt::message(QStringLiteral("请选择材料类别！"));
        return;
    }
    UsageChartStore::Usage u;
    QString why;
    if (!UsageChartStore::compute(m_site->currentText(), m_category, stages, materials, &u, &why)) {
        // An empty result clears table and chart before the message appears, so the figures of an
        // earlier run are not taken for this one.
        showUsage({});
        Prompt::failure(QStringLiteral("统计材料用量出错！"), why);
        return;
    }
    showUsage(u);
}

// Shows a result with one table row for each stage and one column for each material. values[i][k]
// is the amount of material k at stage i. Two stages and three materials give a table of 3 rows
// and 4 columns, headings included. An empty result leaves a single heading and a chart without
// bars.
void UsageChartForm::showUsage(const UsageChartStore::Usage& u) {
    m_usage = u;
    m_grid->clear();
    m_grid->setRows(1);
    QString format = QStringLiteral("^进度名称");
    for (const QString& m : u.materials)
        format += QStringLiteral("|^") + m;
    m_grid->setFormatString(format);
    // One width for each material and one more for the column of stage names: three materials need
    // four.
    m_grid->setColWidthsForFont(std::vector<int>(size_t(u.materials.size() + 1), 1500));
    m_grid->setRows(1 + int(u.stages.size()));
    for (int i = 0; i < u.stages.size(); ++i) {
        QStringList cells{u.stages.at(i)};
        for (const Num::Decimal& v : u.values[size_t(i)])
            cells << v.text();
        m_grid->gridModel()->setRowTexts(i + 1, cells);
    }
    SetGridColor(m_grid);

    QChart* c = m_chart->chart();
    // The chart lives as long as the form, so the series and axes of the previous result have to
    // come off before new ones are added.
    c->removeAllSeries();
    for (QAbstractAxis* a : c->axes())
        c->removeAxis(a);
    auto* series = new QBarSeries;
    // The chart turns the table round: each material becomes a bar set with one value for each
    // stage, so the stages form the groups along the axis. The values have to follow the order of
    // u.stages, since bars and axis categories are matched by position.
    for (int k = 0; k < u.materials.size(); ++k) {
        auto* set = new QBarSet(u.materials.at(k));
        for (int i = 0; i < u.stages.size(); ++i)
            *set << u.values[size_t(i)][size_t(k)].toDouble();
        series->append(set);
    }
    c->addSeries(series);
    auto* stagesAxis = new QBarCategoryAxis;
    stagesAxis->append(u.stages);
    stagesAxis->setTitleText(QStringLiteral("工程进度"));
    auto* valueAxis = new QValueAxis;
    valueAxis->setTitleText(QStringLiteral("用料量（吨或车）"));
    c->addAxis(stagesAxis, Qt::AlignBottom);
    c->addAxis(valueAxis, Qt::AlignLeft);
    // Qt attaches an axis only when series and axis both belong to the chart already, so these
    // calls come after addSeries and addAxis.
    series->attachAxis(stagesAxis);
    series->attachAxis(valueAxis);
    c->legend()->setVisible(true);
}
