#include "stock/StockQueryForm.h"

#include "common/Excel.h"
#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/Prompt.h"
#include "core/masterdata/CatalogueStore.h"
#include "core/stock/StockListStore.h"
#include "core/stock/StockQueryStore.h"
#include "dialogs/DialogWidgets.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/MaterialPicker.h"
#include "documents/ListColumn.h"
#include "documents/MaterialTargets.h"
#include "stock/StockLedgerForm.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QList<ListColumn> kStockColumns = {
    {QStringLiteral("^序号"), 900},          {QStringLiteral("^编号"), 900},
    {QStringLiteral("^材料类别"), 2400},     {QStringLiteral("^材料名称"), 2000},
    {QStringLiteral("^材料规格"), 2500},     {QStringLiteral("^库存数量"), 2000},
    {QStringLiteral("^单位"), 1300},         {QStringLiteral("^所属库房"), 1600},
    {QStringLiteral("^单位平均价格"), 1700}, {QStringLiteral("^库存金额"), 1700}};
const QString kNoCategory = QStringLiteral("请选择材料类别");
const QString kHint = QStringLiteral(
    "如果要查看某一物资的进出明细，请在查询结果栏选种要查看的物资，然后点击主菜单上的明细安纽");
} // namespace

StockQueryForm::StockQueryForm(QWidget* parent) : QueryDialog(parent) {
    setObjectName(QStringLiteral("原材料库存查询"));
    setWindowTitle(QStringLiteral("原材料查询"));
    QList<QAction*> actions;
    QToolBar* bar = toolbar({QStringLiteral("查询"), QStringLiteral("清空"), QStringLiteral("数据导出"),
                             QStringLiteral("明细"), QStringLiteral("退出")},
                            &actions);
    connect(actions.at(0), &QAction::triggered, this, &StockQueryForm::query);
    connect(actions.at(1), &QAction::triggered, this, &StockQueryForm::clearAll);
    connect(actions.at(2), &QAction::triggered, this, [this] { Excel::dialogSave(*m_grid, this); });
    connect(actions.at(3), &QAction::triggered, this, &StockQueryForm::showLedger);
    connect(actions.at(4), &QAction::triggered, this, &QDialog::reject);

    QComboBox* category = criteriaBox(0);
    category->addItems({QStringLiteral("大材"), QStringLiteral("零星材料"), QStringLiteral("租赁材料")});
    category->setCurrentIndex(-1);
    QComboBox* sub = criteriaBox(3);
    QComboBox* name = criteriaBox(1);
    QComboBox* grade = criteriaBox(2);
    QComboBox* store = criteriaBox(4);
    auto* pick = new QToolButton(this);
    pick->setObjectName(QStringLiteral("cmdLoad(0)"));
    pick->setText(QStringLiteral("…"));
    pick->setFocusPolicy(Qt::TabFocus);
    connect(pick, &QToolButton::clicked, this, [this, category, sub, name, grade] {
        MaterialPicker::pick(
            PickFor::StockQuery,
            {.category = category->currentText(),
             .subCategory = sub->currentText(),
             .categoryField = category},
            this, MaterialTargets::intoFields({{name, MaterialValue::Name}, {grade, MaterialValue::Grade}}));
    });

    auto* criteriaRow = new QHBoxLayout;
    criteriaRow->addWidget(label(QStringLiteral("材料类别")));
    criteriaRow->addWidget(category, 1);
    criteriaRow->addWidget(label(QStringLiteral("二级类别")));
    criteriaRow->addWidget(sub, 1);
    criteriaRow->addWidget(label(QStringLiteral("材料名称")));
    criteriaRow->addWidget(name, 1);
    criteriaRow->addWidget(pick);
    criteriaRow->addWidget(label(QStringLiteral("规格型号")));
    criteriaRow->addWidget(grade, 1);
    criteriaRow->addWidget(label(QStringLiteral("库房")));
    criteriaRow->addWidget(store, 1);

    m_grid = new FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("MSF"));
    m_grid->setFixedRows(1);
    m_grid->setFixedCols(1);
    m_grid->setBackColorBkg(QColor(192, 192, 255));
    m_grid->setSelection(FlexGrid::Selection::Row);
    m_grid->setSortOnHeaderClick(true);
    resetGrid();

    auto* hint = new QLabel(kHint, this);
    hint->setObjectName(QStringLiteral("Label1"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(criteriaRow);
    layout->addWidget(m_grid, 1);
    layout->addWidget(hint);
    setTabOrder(category, name);
    setTabOrder(name, grade);
    setTabOrder(grade, m_grid);
    setTabOrder(m_grid, pick);
    setTabOrder(pick, sub);
    setTabOrder(sub, store);
    FormSize::fitOnScreen(this, QSize(1080, 600));
}

QComboBox* StockQueryForm::box(int index) const {
    return findChild<QComboBox*>(QStringLiteral("Cmb(%1)").arg(index));
}

void StockQueryForm::resetGrid() {
    m_grid->clear();
    m_grid->setRows(1);
    setListColumns(m_grid, kStockColumns);
    m_grid->setNumberCols({0, 1, 5, 8, 9}); // 序号, 编号, 库存数量, 单位平均价格, 库存金额
}

void StockQueryForm::clearAll() {
    for (QComboBox* b : std::as_const(criteria))
        b->setEditText(QString());
    box(0)->setCurrentIndex(-1);
    resetGrid();
}

void StockQueryForm::query() {
    resetGrid();
    StockQueryStore::Criteria c{box(0)->currentText(), box(3)->currentText(), box(1)->currentText(),
                                box(2)->currentText(), box(4)->currentText()};
    std::vector<StockQueryStore::Row> rows;
    QString why;
    if (!StockQueryStore::query(c, &rows, &why)) {
        Prompt::failure(QStringLiteral("显示明细表出错，请稍后在试！"), why);
        return;
    }
    m_grid->setRows(1 + int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i)
        m_grid->gridModel()->setRowTexts(i + 1, rows[size_t(i)]);
    for (QComboBox* b : std::as_const(criteria))
        b->setEditText(QString());
    box(0)->setCurrentIndex(-1);
}

void StockQueryForm::showLedger() {
    const int r = m_grid->row();
    // Only a stock row names a material: the header row or an empty grid opens nothing.
    if (r < m_grid->fixedRows() || r >= m_grid->rows() || m_grid->textMatrix(r, 1).isEmpty()) {
        Prompt::information(kHint);
        return;
    }
    StockLedgerForm::open(this, m_grid->textMatrix(r, 2), m_grid->textMatrix(r, 3), m_grid->textMatrix(r, 4));
}

void StockQueryForm::entered(QComboBox* b) {
    const QString category = box(0)->currentText().trimmed();
    const QString sub = box(3)->currentText().trimmed();
    const int index = criteria.indexOf(b);
    // criteria holds the boxes as made: Cmb(0), Cmb(3), Cmb(1), Cmb(2), Cmb(4).
    switch (index) {
    case 1:
    case 2:
        if (category.isEmpty()) {
            Prompt::information(kNoCategory);
            box(0)->setFocus();
            return;
        }
        FieldAccess::refill(b, index == 1 ? StockListStore::stockSubCategories(category)
                                          : StockListStore::productNames(category, sub));
        return;
    case 3:
        if (category.isEmpty() || box(1)->currentText().trimmed().isEmpty()) {
            Prompt::information(QStringLiteral("请选择材料类别和材料名称！"));
            return;
        }
        FieldAccess::refill(b, StockListStore::stockGrades(category, sub, box(1)->currentText()));
        return;
    case 4:
        FieldAccess::refill(b, CatalogueStore::warehouseNames());
        return;
    default:
        return;
    }
}
