/*
 * Shows the dealings with one supplier, subcontractor or staff member in a single grid and exports
 * that grid to a workbook. The unit type steers the form: it decides which names are offered,
 * whether the contract number is asked for, and which DealingsStore query runs. entered() refills
 * the lists, query() checks the conditions and picks the query, and showListing() puts any of the
 * three results into the grid. Along with the cells it records the value kinds of single rows,
 * which the export needs later.
 */
#include "analysis/DealingsForm.h"

#include "common/Excel.h"
#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/Prompt.h"
#include "core/analysis/DealingsStore.h"
#include "core/documents/SiteLists.h"
#include "dialogs/DialogWidgets.h"
#include "dialogs/FieldAccess.h"
#include "documents/ListColumn.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// These texts are the type list's entries and also what the typed or chosen type is compared with
// and what unitNames() is asked for, so the same constant must serve in all places.
const QString kSubcontractor = QStringLiteral("分包商");
const QString kSupplier = QStringLiteral("供应商");
const QString kStaff = QStringLiteral("员工");
} // namespace

DealingsForm::DealingsForm(QWidget* parent) : QueryDialog(parent) {
    setObjectName(QStringLiteral("frmDwWl"));
    setWindowTitle(QStringLiteral("单位往来综合查询"));

    QList<QAction*> actions;
    QToolBar* bar = toolbar({QStringLiteral("退出"), QStringLiteral("导出")}, &actions);
    connect(actions[0], &QAction::triggered, this, &QDialog::reject);

    const char* const labels[] = {"单位类型", "单位名称", "工地名称", "合同编号"};
    auto* conditions = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        m_box[i] = criteriaBox(i);
        m_box[i]->setObjectName(QStringLiteral("CmbTj(%1)").arg(i));
        QLabel* l = label(QString::fromUtf8(labels[i]));
        // Two conditions to a row, each a label and its box: condition 3 goes to row 1, its label
        // in column 2 and its box in column 3. The buttons follow in column 4.
        conditions->addWidget(l, i / 2, (i % 2) * 2);
        conditions->addWidget(m_box[i], i / 2, (i % 2) * 2 + 1);
        if (i == 3) m_contractLabel = l;
    }
    m_contractLabel->setObjectName(QStringLiteral("Labht"));
    m_box[0]->addItems({kSubcontractor, kStaff, kSupplier});
    m_box[0]->setCurrentIndex(-1);
    // The contract number is asked for whenever the type reads 分包商, typed or chosen.
    connect(m_box[0], &QComboBox::currentTextChanged, this, [this](const QString& t) {
        const bool shown = t.trimmed() == kSubcontractor;
        m_box[3]->setVisible(shown);
        m_contractLabel->setVisible(shown);
    });
    // The type was set to none before the handler above was connected, so the first state has to
    // be set by hand.
    m_box[3]->hide();
    m_contractLabel->hide();

    auto* run = DialogWidgets::button(QStringLiteral("Cmd(0)"), QStringLiteral("查询"), this);
    connect(run, &QPushButton::clicked, this, &DealingsForm::query);
    auto* clear = DialogWidgets::button(QStringLiteral("Cmd(1)"), QStringLiteral("重置"), this);
    connect(clear, &QPushButton::clicked, this, &DealingsForm::reset);
    conditions->addWidget(run, 0, 4);
    conditions->addWidget(clear, 1, 4);

    m_grid = new FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("MSF"));
    m_grid->setFixedRows(1);
    m_grid->setFixedCols(0);
    m_status = Excel::statusButton(m_grid);
    m_status->setObjectName(QStringLiteral("Cmddd"));
    connect(actions[1], &QAction::triggered, this, [this] {
        Excel::Layout layout = Excel::gridLayout(*m_grid);
        // The layout read from the grid is completed with the row kinds of the listing now shown,
        // keyed by grid row.
        layout.rowKinds = m_rowKinds;
        Excel::exportWithStatus(Excel::gridRows(*m_grid), layout, m_status, this);
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(conditions);
    layout->addWidget(m_grid, 1);
    FormSize::fitOnScreen(this, QSize(1000, 640));
}

// Refills the list of the box given, so that it fits the other conditions at that moment. A name
// list needs the type and a contract list needs the unit; if that is missing, the user is told and
// the focus goes to the box to fill first.
void DealingsForm::entered(QComboBox* box) {
    const QString type = m_box[0]->currentText().trimmed();
    if (box == m_box[1]) {
        if (type.isEmpty()) {
            Prompt::message(QStringLiteral("单位类型不能为空！"));
            m_box[0]->setFocus();
            return;
        }
        // The type can be typed freely. A text that is none of the three leaves the name list as
        // it was.
        if (type == kSubcontractor || type == kSupplier || type == kStaff)
            FieldAccess::refill(box, DealingsStore::unitNames(type));
    } else if (box == m_box[2]) {
        FieldAccess::refill(box, SiteLists::sites());
    } else if (box == m_box[3]) {
        if (m_box[1]->currentText().trimmed().isEmpty()) {
            Prompt::message(QStringLiteral("请选择分包单位！"));
            m_box[1]->setFocus();
            return;
        }
        FieldAccess::refill(box, DealingsStore::contractNumbers(m_box[1]->currentText()));
    }
}

// Checks the conditions in the order they depend on each other, stopping at the first one missing.
// The site narrows supplier and staff queries and may stay empty; a contract is looked up by its
// number alone.
void DealingsForm::query() {
    const QString type = m_box[0]->currentText().trimmed();
    const QString name = m_box[1]->currentText().trimmed();
    const auto refuse = [this](const QString& message, int box) {
        Prompt::message(message);
        m_box[box]->setFocus();
    };
    if (type.isEmpty()) return refuse(QStringLiteral("请选择单位类型！"), 0);
    // A supplier query may run without a name; the other types need one.
    if (type != kSupplier && name.isEmpty()) return refuse(QStringLiteral("请选择单位名称！"), 1);
    if (type == kSubcontractor && m_box[3]->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("请选择合同编号！"), 3);
    if (type == kSupplier)
        showListing(DealingsStore::supplierDealings(name, m_box[2]->currentText()));
    else if (type == kStaff)
        showListing(DealingsStore::staffDealings(name, m_box[2]->currentText()));
    else if (type == kSubcontractor)
        showListing(DealingsStore::contractDossier(m_box[3]->currentText()));
}

// Replaces the grid's contents with a listing of any shape, as its columns come with it. Grid row
// 0 holds the header, so record r stands in grid row r + 1.
void DealingsForm::showListing(const DealingsStore::Listing& l) {
    m_grid->clear();
    m_grid->setRows(1);
    setGridColumns(m_grid, l.columns);
    for (int c = 0; c < l.header.size(); ++c)
        m_grid->setTextMatrix(0, c, l.header.at(c));
    m_grid->setRows(1 + int(l.rows.size()));
    // Kinds left from the last listing would otherwise be applied to unrelated rows in the next
    // export.
    m_rowKinds.clear();
    for (int r = 0; r < l.rows.size(); ++r) {
        const DealingsStore::Row& row = l.rows.at(r);
        if (!row.kinds.isEmpty()) m_rowKinds.insert(r + 1, row.kinds);
        // Cells beyond the grid's columns are dropped, and a shorter row leaves the rest of its
        // line blank.
        for (int c = 0; c < row.cells.size() && c < m_grid->cols(); ++c)
            m_grid->setTextMatrix(r + 1, c, row.cells.at(c));
        // A heading row inside the listing is painted grey across its full width, also where it
        // has no text, to set its section apart.
        if (row.kind == DealingsStore::Row::Headings)
            for (int c = 0; c < m_grid->cols(); ++c)
                m_grid->setCellBackColor(r + 1, c, QColor(0xC0, 0xC0, 0xC0));
    }
    // The grid is filled first, so whatever rows came with a failed query stay visible behind the
    // message. Not found is reported only for a query that succeeded.
    if (!l.ok)
        Prompt::failure(QStringLiteral("查询数据出错！"), l.error);
    else if (!l.found)
        Prompt::message(QStringLiteral("未找到该合同"));
}

// Empties the conditions but leaves the last listing in the grid, where it can still be exported.
void DealingsForm::reset() {
    m_box[1]->setEditText({});
    m_box[2]->setEditText({});
    m_box[0]->setCurrentIndex(-1);
    m_box[0]->setEditText({});
    m_box[3]->hide();
    m_contractLabel->hide();
}
