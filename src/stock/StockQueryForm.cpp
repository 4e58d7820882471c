/*
 * Finds material stock by five criteria, lists the matches in a grid and opens the movement ledger
 * of the row chosen there. declaredCriteria is the one description of the criteria: the
 * constructor builds the boxes from it, and query reads them back through it into a
 * StockQueryStore::Criteria. The lists of class, name and grade are loaded as their box is entered
 * and depend on the category, so that box has to be filled first. showLedger takes its material
 * from fixed grid columns and so depends on the column order of StockQueryStore::columns.
 */
#include "stock/StockQueryForm.h"

#include "common/Excel.h"
#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/Prompt.h"
#include "core/masterdata/CatalogueStore.h"
#include "core/stock/StockListStore.h"
#include "core/stock/StockQueryStore.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/MaterialPicker.h"
#include "documents/ListColumn.h"
#include "documents/MasterRegister.h"
#include "documents/MaterialTargets.h"
#include "stock/StockLedgerForm.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Each caption serves both as the label on the form and as the key by which box() finds its field;
// kStockPick is the key of the pick button. Using the constants in both places keeps label and
// lookup in step.
const QString kStockCategory = QStringLiteral("材料类别"), kStockSub = QStringLiteral("二级类别"),
              kStockName = QStringLiteral("材料名称"), kStockGrade = QStringLiteral("规格型号"),
              kStockStore = QStringLiteral("库房"), kStockPick = QStringLiteral("cmdLoad(0)");
const QStringList kStockCategories = {QStringLiteral("大材"), QStringLiteral("零星材料"),
                                      QStringLiteral("租赁材料")};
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
    // The indexes follow the order of the captions handed to toolbar above, so a button inserted
    // there shifts every connection after it.
    connect(actions.at(0), &QAction::triggered, this, &StockQueryForm::query);
    connect(actions.at(1), &QAction::triggered, this, &StockQueryForm::clearAll);
    connect(actions.at(2), &QAction::triggered, this, [this] { Excel::dialogSave(*m_grid, this); });
    connect(actions.at(3), &QAction::triggered, this, &StockQueryForm::showLedger);
    connect(actions.at(4), &QAction::triggered, this, &QDialog::reject);

    m_criteria.create(this, declaredCriteria().fields());
    auto* criteriaRow = new QHBoxLayout;
    for (const HeaderField& f : m_criteria.fields()) {
        criteriaRow->addWidget(m_criteria.labelOf(f.name));
        criteriaRow->addWidget(m_criteria.placed(f.name), 1);
    }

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
    QWidget* pick = m_criteria.button(kStockPick);
    // The tab order differs from the order on screen: category, name, grade, grid, pick button,
    // and only then the second-level class and the warehouse. Each call links one pair, so a new
    // box has to be put into the chain at both of its neighbours.
    setTabOrder(box(kStockCategory), box(kStockName));
    setTabOrder(box(kStockName), box(kStockGrade));
    setTabOrder(box(kStockGrade), m_grid);
    setTabOrder(m_grid, pick);
    setTabOrder(pick, box(kStockSub));
    setTabOrder(box(kStockSub), box(kStockStore));
    FormSize::fitOnScreen(this, QSize(1080, 600));
}

// Builds the declaration anew on each call, so the constructor and query work from equal
// descriptions. A criterion added here gets its box, its label and its place in the query record
// together.
RecordColumns<StockQueryStore::Criteria> StockQueryForm::declaredCriteria() {
    using C = StockQueryStore::Criteria;
    using Column = RecordColumns<C>::Column;
    // A criterion's label names its column; the boxes lie in one row in this order.
    const auto criterionOf = [this](int index, const QString& label, QString C::*m, HeaderField f = {},
                                    std::function<QStringList()> items = {}) {
        f.label = label;
        return Column{.column = label,
                      .member = MasterRegister::member(m),
                      .field = criterion(index, std::move(f), std::move(items))};
    };
    // The list order is the order on screen, while the first argument is the index given to
    // criterion; the two differ. 二级类别 stands second in the row but has index 3, and 材料名称 stands
    // third with index 1.
    return {criterionOf(0, kStockCategory, &C::category, {}, [] { return kStockCategories; }),
            criterionOf(3, kStockSub, &C::subCategory),
            criterionOf(1, kStockName, &C::name,
                        {.button = kStockPick,
                         .choose = [this](QWidget*) { pickMaterial(); },
                         .picked = MaterialValue::Name,
                         .buttonTakesFocus = true}),
            criterionOf(2, kStockGrade, &C::grade, {.picked = MaterialValue::Grade}),
            criterionOf(4, kStockStore, &C::warehouse)};
}

QComboBox* StockQueryForm::box(const QString& column) const {
    return m_criteria.comboOf(column);
}

// Starts the picker from the category and class now in the boxes. The result goes to the fields
// that declare a picked value, here name and grade; the other boxes take nothing from it.
void StockQueryForm::pickMaterial() {
    MaterialPicker::pick(PickFor::StockQuery,
                         {.category = box(kStockCategory)->currentText(),
                          .subCategory = box(kStockSub)->currentText(),
                          .categoryField = box(kStockCategory)},
                         this, MaterialTargets::intoFields(m_criteria.pickTargets()));
}

void StockQueryForm::clearCriteria() {
    for (QComboBox* b : std::as_const(criteria))
        b->setEditText(QString());
    // setEditText has no effect on a combo box that is not editable and leaves the current index
    // alone; index -1 takes the current entry away as well.
    box(kStockCategory)->setCurrentIndex(-1);
}

// Leaves only the header row. The columns are set again after clear, since the titles come from
// StockQueryStore::columns.
void StockQueryForm::resetGrid() {
    m_grid->clear();
    m_grid->setRows(1);
    setGridColumns(m_grid, StockQueryStore::columns());
}

void StockQueryForm::clearAll() {
    clearCriteria();
    resetGrid();
}

// Empties the grid before reading, so after a failure no rows of an earlier search remain under
// the new criteria.
void StockQueryForm::query() {
    resetGrid();
    const StockQueryStore::Criteria c = declaredCriteria().read(m_criteria);
    std::vector<StockQueryStore::Row> rows;
    QString why;
    if (!StockQueryStore::query(c, &rows, &why)) {
        Prompt::failure(QStringLiteral("显示明细表出错，请稍后在试！"), why);
        return;
    }
    // Row 0 is the header, so result i goes to grid row i + 1: three results make four rows, and
    // the last, rows[2], lands in row 3.
    m_grid->setRows(1 + int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i)
        m_grid->gridModel()->setRowTexts(i + 1, rows[size_t(i)]);
    // Reached only on success: after a failure the criteria stay in the boxes for another try,
    // while after a success the next search starts from empty ones.
    clearCriteria();
}

void StockQueryForm::showLedger() {
    const int r = m_grid->row();
    // Only a stock row names a material: the header row or an empty grid opens nothing.
    if (r < m_grid->fixedRows() || r >= m_grid->rows() || m_grid->textMatrix(r, 1).isEmpty()) {
        Prompt::information(kHint);
        return;
    }
    // Columns 2, 3 and 4 are handed over as category, name and grade. A change to the column order
    // of the store has to be followed here and in the test of column 1 above.
    StockLedgerForm::open(this, m_grid->textMatrix(r, 2), m_grid->textMatrix(r, 3), m_grid->textMatrix(r, 4));
}

// Loads the list of a box at the moment it is entered, so it fits what the other boxes hold by
// then. The category box has no branch because its three entries are fixed in declaredCriteria.
void StockQueryForm::entered(QComboBox* b) {
    const QString category = box(kStockCategory)->currentText().trimmed();
    const QString sub = box(kStockSub)->currentText().trimmed();
    if (b == box(kStockSub) || b == box(kStockName)) {
        if (category.isEmpty()) {
            Prompt::information(kNoCategory);
            box(kStockCategory)->setFocus();
            return;
        }
        // The classes offered are those found in the stock rows, whereas the names come from the
        // catalogue; a name on offer may therefore have no stock row. A blank class does not
        // narrow the names.
        FieldAccess::refill(b, b == box(kStockSub) ? StockListStore::stockSubCategories(category)
                                                   : StockListStore::productNames(category, sub));
    } else if (b == box(kStockGrade)) {
        if (category.isEmpty() || box(kStockName)->currentText().trimmed().isEmpty()) {
            Prompt::information(QStringLiteral("请选择材料类别和材料名称！"));
            return;
        }
        FieldAccess::refill(b, StockListStore::stockGrades(category, sub, box(kStockName)->currentText()));
    } else if (b == box(kStockStore)) {
        FieldAccess::refill(b, CatalogueStore::warehouseNames());
    }
}
