#include "lending/LendingQueryForm.h"

#include "common/DatePicker.h"
#include "common/Excel.h"
#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/Prompt.h"
#include "core/dialogs/SearchStore.h"
#include "core/documents/ListStore.h"
#include "core/lending/LendingQueryStore.h"
#include "dialogs/FieldAccess.h"
#include "documents/ListColumn.h"
#include "stock/StockLedgerForm.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// The list's columns; the form opens with 序号 wider and 编号 narrower than a reset leaves them.
QList<ListColumn> lendingColumns(bool opening) {
    return {{QStringLiteral("^序号"), opening ? 1500 : 1000},
            {QStringLiteral("^编号"), opening ? 1300 : 2000},
            {QStringLiteral("^借用日期"), 2400},
            {QStringLiteral("^品名"), 2000},
            {QStringLiteral("^规格"), 2500},
            {QStringLiteral("^借用数量"), 2000},
            {QStringLiteral("^已还数量"), 1300},
            {QStringLiteral("^借用人"), 2500},
            {QStringLiteral("^最终归还人"), 2000},
            {QStringLiteral("^归还标志"), 1500},
            {QStringLiteral("^工地名称"), 2000},
            {QStringLiteral("^借(领)用部门"), 2000},
            {QStringLiteral("^制单人"), 1500}};
}
} // namespace

LendingQueryForm::LendingQueryForm(QWidget* parent) : QueryDialog(parent) {
    setObjectName(QStringLiteral("借用查询"));
    setWindowTitle(QStringLiteral("借(领)用查询"));
    QList<QAction*> actions;
    QToolBar* bar = toolbar({QStringLiteral("查询"), QStringLiteral("清空"), QStringLiteral("数据导出"),
                             QStringLiteral("明细"), QStringLiteral("退出")},
                            &actions);
    connect(actions.at(0), &QAction::triggered, this, &LendingQueryForm::query);
    connect(actions.at(1), &QAction::triggered, this, &LendingQueryForm::clearAll);
    connect(actions.at(2), &QAction::triggered, this, [this] { Excel::dialogSave(*m_grid, this); });
    connect(actions.at(3), &QAction::triggered, this, &LendingQueryForm::showHistory);
    connect(actions.at(4), &QAction::triggered, this, &QDialog::reject);

    const QStringList labels{"工地名称", "借(领)用部门", "借用单编号", "品名",
                             "规格",     "借用人",       "归还人",     "归还标志"};
    auto* conditions = new QGridLayout;
    for (int i = 0; i < labels.size(); ++i) {
        QComboBox* b = criteriaBox(i);
        conditions->addWidget(label(labels.at(i)), i / 5, (i % 5) * 2);
        conditions->addWidget(b, i / 5, (i % 5) * 2 + 1);
    }
    for (int i = 0; i < 2; ++i) {
        m_date[i] = new QLineEdit(this);
        m_date[i]->setObjectName(QStringLiteral("Txt(%1)").arg(i + 1));
        auto* pick = new QPushButton(QStringLiteral("…"), this);
        pick->setObjectName(QStringLiteral("Cmd(%1)").arg(i));
        pick->setAutoDefault(false);
        pick->setFocusPolicy(Qt::TabFocus);
        connect(pick, &QPushButton::clicked, this,
                [this, i] { DatePickerDialog::pickInto(m_date[i], this); });
        auto* cell = new QHBoxLayout;
        cell->addWidget(m_date[i], 1);
        cell->addWidget(pick);
        conditions->addWidget(label(i == 0 ? QStringLiteral("借用日期") : QStringLiteral("归还日期")), 1,
                              6 + i * 2);
        conditions->addLayout(cell, 1, 7 + i * 2);
    }

    m_grid = new FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("MSF"));
    m_grid->setSelection(FlexGrid::Selection::Row);
    m_grid->setSortOnHeaderClick(true);
    resetGrid(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(conditions);
    layout->addWidget(m_grid, 1);

    FieldAccess::refill(box(0), SearchStore::sites());
    FieldAccess::refill(box(1), ListStore::contractors().value_or(QStringList()));
    FieldAccess::refill(box(2), LendingQueryStore::loanNumbers({}, {}));
    FieldAccess::refill(box(3), LendingQueryStore::sundryNames());
    // Borrowers and returners: every pick-up person, then every member of staff.
    const QStringList people = LendingQueryStore::pickupPersons() + SearchStore::staffNames();
    FieldAccess::refill(box(5), people);
    FieldAccess::refill(box(6), people);
    clearConditions();
    FormSize::fitOnScreen(this, QSize(1100, 620));
}

void LendingQueryForm::resetGrid(bool opening) {
    m_grid->clear();
    m_grid->setRows(1);
    setListColumns(m_grid, lendingColumns(opening));
    m_grid->setNumberCols({0, 5, 6}); // 序号, 借用数量, 已还数量
}

void LendingQueryForm::clearConditions() {
    for (QComboBox* b : std::as_const(criteria))
        b->setEditText(QString());
    for (QLineEdit* d : m_date)
        d->clear();
}

void LendingQueryForm::clearAll() {
    clearConditions();
    resetGrid(false);
}

bool LendingQueryForm::query() {
    resetGrid(false);
    const auto t = [this](int i) { return box(i)->currentText(); };
    const LendingQueryStore::Criteria c{
        t(0), t(1), t(2), t(3), t(4), t(5), t(6), t(7), m_date[0]->text(), m_date[1]->text()};
    std::vector<QStringList> rows;
    QString why;
    if (!LendingQueryStore::query(c, &rows, &why)) {
        Prompt::failure(QStringLiteral("显示明细表出错，请稍后在试！"), why);
        return false;
    }
    FieldAccess::fillGrid(m_grid, rows, true);
    clearConditions();
    return true;
}

void LendingQueryForm::showHistory() {
    const int r = m_grid->row();
    if (r < 1 || r >= m_grid->rows()) return;
    StockLedgerForm::open(this, QStringLiteral("零星材料"), m_grid->textMatrix(r, 3),
                          m_grid->textMatrix(r, 4));
}

void LendingQueryForm::entered(QComboBox* b) {
    const QString site = box(0)->currentText().trimmed();
    const QString department = box(1)->currentText().trimmed();
    if (b == box(1) && !site.isEmpty()) {
        FieldAccess::refill(b, SearchStore::contractorsAndTrades(site));
    } else if (b == box(2) && (!site.isEmpty() || !department.isEmpty())) {
        FieldAccess::refill(b, LendingQueryStore::loanNumbers(site, department));
    }
}
