/*
 * Builds the loan and repayment window: a function tree beside three tabs, two LoanTab pages and a
 * query page made by buildQuery. A click in the tree selects a tab through the number in the
 * node's key. On the query page four choice lists are filled late, when the user enters the box:
 * eventFilter sees the focus and calls refillCondition. runQuery reads the boxes into a filter
 * through kLoanConditions and fills both result grids from one Loans::query call, and clearQuery
 * empties boxes and grids again.
 */
#include "finance/LoanForm.h"

#include "common/FlexGrid.h"
#include "common/FormQueries.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/documents/ListStore.h"
#include "dialogs/DialogWidgets.h"
#include "dialogs/FieldAccess.h"
#include "documents/ContractFormParts.h"
#include "documents/FormParts.h"
#include "documents/MasterRegister.h"
#include "finance/LoanTab.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using LoanFilter = Loans::QueryFilter;
using MasterRegister::storedDay;
using MasterRegister::trimmedText;

// The words do two jobs: they form the column titles, and comparison with kLoanWord chooses the
// document kind in loanQueryColumns, where any other word means repayments.
const QString kLoanWord = QStringLiteral("借款");
const QString kRepayWord = QStringLiteral("还款");

// The columns of a query grid, titled by its word.
QList<ListColumn> loanQueryColumns(const QString& word) {
    // With 借款 the titles become ^借款日期, ^借款金额 and so on, and the amount column is tied to the field
    // 借款金额. The order of the ten columns must match the cells that runQuery writes.
    const QString w = QStringLiteral("^") + word;
    return withFieldKinds(
        {{QStringLiteral("^序号"), 1500, {}, ValueKind::Number},
         {QStringLiteral("^编号"), 2000},
         {w + QStringLiteral("日期"), 1800},
         {w + QStringLiteral("类别"), 2500},
         {w + QStringLiteral("人"), 1500},
         {w + QStringLiteral("金额"), 1800, word + QStringLiteral("金额")},
         {w + QStringLiteral("方式"), 1500},
         {QStringLiteral("^经办人"), 1800},
         {QStringLiteral("^工地名称"), 1800},
         {QStringLiteral("^备注"), 2000}},
        fieldsOf(Loans::fields(word == kLoanWord ? Loans::DocKind::Loan : Loans::DocKind::Repayment)));
}

// col is the column of the label; buildQuery puts the box in the next one. items is passed only
// for the document type, as the other lists are loaded on entry.
HeaderField conditionBox(int i, const QString& label, int row, int col, const QStringList& items = {}) {
    return {.name = QStringLiteral("CmbTj(%1)").arg(i),
            .kind = HeaderField::Kind::Combo,
            .label = label,
            .row = row,
            .col = col,
            .items = items};
}
// Day 0 goes to row 1 and day 1 to row 2, with the label in column 2 and the box in column 3;
// buildQuery adds the pick button in column 4.
HeaderField conditionDay(int i, const QString& label) {
    return {.name = QStringLiteral("TxtTj(%1)").arg(i), .label = label, .row = 1 + i, .col = 2};
}

// The query's conditions, each read into the filter member it sets (the document type only
// chooses the lists of the others).
const RecordColumns<LoanFilter> kLoanConditions{
    {.column = QStringLiteral("单据类型"),
     .field = conditionBox(0, QStringLiteral("查询单据类型"), 0, 0,
                           {QStringLiteral("借款单"), QStringLiteral("还款单")})},
    {.column = QStringLiteral("单据类别"),
     .member = trimmedText(&LoanFilter::kind),
     .field = conditionBox(1, QStringLiteral("单据类别"), 1, 0)},
    {.column = QStringLiteral("单据号"),
     .member = trimmedText(&LoanFilter::no),
     .field = conditionBox(2, QStringLiteral("单据号"), 2, 0)},
    {.column = QStringLiteral("借款对象"),
     .member = trimmedText(&LoanFilter::person),
     .field = conditionBox(3, QStringLiteral("借款对象："), 3, 0)},
    {.column = QStringLiteral("工地名称"),
     .member = trimmedText(&LoanFilter::site),
     .field = conditionBox(4, QStringLiteral("工地名称"), 0, 2)},
    {.column = QStringLiteral("开始日期"),
     .member = storedDay(&LoanFilter::from),
     .field = conditionDay(0, QStringLiteral("统计开始日期："))},
    {.column = QStringLiteral("结束日期"),
     .member = storedDay(&LoanFilter::to),
     .field = conditionDay(1, QStringLiteral("统计结束日期："))}};

} // namespace

LoanForm::LoanForm(QWidget* parent) : EntryDialog(parent) {
    setObjectName(QStringLiteral("借款还款管理"));
    setWindowTitle(QStringLiteral("借款还款管理"));
    // any button of the form's own toolbar closes it
    auto* formBar = ContractParts::toolbar(this, QStringLiteral("Toolbar1"),
                                           {QStringLiteral("查询"), QStringLiteral("退出")},
                                           {[this] { reject(); }, [this] { reject(); }});

    auto* pane = new QWidget(this);
    auto* pv = new QVBoxLayout(pane);
    pv->addWidget(new QLabel(QStringLiteral("功能选择区"), pane));
    m_tree = new QTreeWidget(pane);
    m_tree->setObjectName(QStringLiteral("Tree"));
    m_tree->setHeaderHidden(true);
    auto* root = new QTreeWidgetItem(m_tree, {QStringLiteral("借款管理")});
    // The root's key has two characters and those of its nodes have four, which is how the click
    // handler below knows to ignore the root.
    root->setData(0, Qt::UserRole, QStringLiteral("bh"));
    // Must stay in the order of the addTab calls further down, because a node's key carries its
    // position.
    const QStringList nodes{QStringLiteral("借款管理"), QStringLiteral("还款管理"),
                            QStringLiteral("借款还款查询")};
    for (int i = 0; i < nodes.size(); ++i)
        (new QTreeWidgetItem(root, {nodes[i]}))->setData(0, Qt::UserRole, QStringLiteral("bh0%1").arg(i + 1));
    m_tree->expandAll();
    pv->addWidget(m_tree);
    // m_tabs is not created until after this; the handler reads the member only when a click
    // arrives, so the order does no harm.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const QString key = item->data(0, Qt::UserRole).toString();
        if (key.size() != 4) return;
        // "bh02" gives 2 and so tab index 1, the repayments.
        const int tab = key.mid(2).toInt() - 1;
        // a tab the user's rights hide stays hidden
        if (m_tabs->isTabVisible(tab)) m_tabs->setCurrentIndex(tab);
    });

    m_tabs = new QTabWidget(this);
    FormParts::treeListsVisibleTabs(m_tree, m_tabs);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_entry[0] = new LoanTab(Loans::DocKind::Loan, m_tabs);
    m_entry[1] = new LoanTab(Loans::DocKind::Repayment, m_tabs);
    m_tabs->addTab(m_entry[0], QStringLiteral("借款管理"));
    m_tabs->addTab(m_entry[1], QStringLiteral("还款管理"));
    m_tabs->addTab(buildQuery(), QStringLiteral("借款还款查询"));

    auto* splitter = new QSplitter(this);
    splitter->addWidget(pane);
    splitter->addWidget(m_tabs);
    // Only the tabs have a stretch factor, so they take the extra width when the window grows.
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(formBar);
    layout->addWidget(splitter, 1);
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    FormSize::fitOnScreen(this, QSize(1200, 690));
}

// Sets m_cond, m_dates and m_grids, which the other query methods use without a null check, so the
// constructor must call this before any of them can run.
QWidget* LoanForm::buildQuery() {
    auto* page = new QWidget(this);
    auto* frame = new QGroupBox(QStringLiteral("统计查询条件"), page);
    frame->setObjectName(QStringLiteral("Frm"));
    auto* g = new QGridLayout(frame);
    m_conditions.create(frame, kLoanConditions.fields());
    for (const HeaderField& f : m_conditions.fields()) {
        g->addWidget(m_conditions.labelOf(f.name), f.row, f.col);
        g->addWidget(m_conditions.widgetOf(f), f.row, f.col + 1);
        InputFilters::focusColour(m_conditions.widgetOf(f));
    }
    // The index is the number in the box's name: 0 document type, 1 kind, 2 number, 3 person, 4
    // site. refillCondition relies on the same numbering.
    for (int i = 0; i < 5; ++i)
        m_cond[i] = m_conditions.combo(QStringLiteral("CmbTj(%1)").arg(i));
    // no document type chosen until the user picks one
    m_cond[0]->setCurrentIndex(-1);
    m_cond[0]->setEditText(QString());
    g->addWidget(new QLabel(QStringLiteral("(借款人或还款人)"), frame), 4, 1);
    for (int i = 0; i < 2; ++i) {
        m_dates[i] = m_conditions.line(QStringLiteral("TxtTj(%1)").arg(i));
        auto* pick = DialogWidgets::datePickButton(QStringLiteral("DTP(%1)").arg(i), m_dates[i], frame);
        // Focus by mouse only, so Tab moves from box to box without stopping at the pick buttons.
        pick->setFocusPolicy(Qt::ClickFocus);
        g->addWidget(pick, 1 + i, 4);
    }
    // Box 0 is left out because its two items are fixed in kLoanConditions; the other four are
    // reloaded when entered.
    for (int i = 1; i < 5; ++i)
        m_cond[i]->installEventFilter(this);
    auto* run = DialogWidgets::button(QStringLiteral("CmdTj"), QStringLiteral("统计"), frame);
    auto* clear = DialogWidgets::button(QStringLiteral("cmdClear"), QStringLiteral("重置"), frame);
    g->addWidget(run, 3, 3);
    g->addWidget(clear, 3, 4);
    g->addWidget(new QLabel(QStringLiteral("注：不选择查询条件系统将查询所有借款，还款单据"), frame), 4, 2, 1,
                 3);
    connect(run, &QPushButton::clicked, this, &LoanForm::runQuery);
    connect(clear, &QPushButton::clicked, this, &LoanForm::clearQuery);

    auto* results = new QWidget(page);
    results->setObjectName(QStringLiteral("Picture2"));
    auto* rv = new QVBoxLayout(results);
    rv->addWidget(new QLabel(QStringLiteral("借款还款统计明细"), results));
    rv->addWidget(new QLabel(QStringLiteral("借款明细"), results));
    m_grids[0] = ContractParts::grid(results, QStringLiteral("MSFMX(1)"), loanQueryColumns(kLoanWord), false);
    rv->addWidget(m_grids[0], 1);
    rv->addWidget(new QLabel(QStringLiteral("还款明细(如果员工借款还款的(并选择借款对象作为查询条件之一）,"
                                            "该明细中将包含工资单中还款记录)"),
                             results));
    m_grids[1] =
        ContractParts::grid(results, QStringLiteral("MSFMX(2)"), loanQueryColumns(kRepayWord), false);
    rv->addWidget(m_grids[1], 1);
    auto* v = new QVBoxLayout(page);
    v->addWidget(frame);
    v->addWidget(results, 1);
    return page;
}

void LoanForm::refillCondition(int i) {
    const QString type = m_cond[0]->currentText().trimmed();
    switch (i) {
    case 1:
    case 2:
        // Kinds and numbers depend on the document type, so without one the list and any old text
        // are dropped and the user is asked for a type. Changing the type does not reload these
        // two boxes; the next entry into them does.
        if (type.isEmpty()) {
            FieldAccess::refill(m_cond[i], {});
            m_cond[i]->setEditText(QString());
            Prompt::message(i == 1 ? QStringLiteral("请选择查询单句类型！")
                                   : QStringLiteral("请选择查询单据类型！"));
            return;
        }
        if (i == 1) {
            if (type == QStringLiteral("借款单"))
                FieldAccess::refill(m_cond[1], {QStringLiteral("借出"), QStringLiteral("借入")});
            else if (type == QStringLiteral("还款单"))
                FieldAccess::refill(m_cond[1], {QStringLiteral("收入"), QStringLiteral("付款")});
        } else {
            FillCombo(m_cond[2],
                      Loans::numbers(type == QStringLiteral("借款单") ? Loans::DocKind::Loan
                                                                      : Loans::DocKind::Repayment));
        }
        return;
    case 3:
        // Neither people nor sites depend on the document type, so these two lists load without
        // asking for one.
        FillCombo(m_cond[3], Loans::borrowers());
        return;
    case 4:
        FillCombo(m_cond[4], ListStore::sitesByNumber());
        return;
    }
}

// Only watches: the event always goes on to the base class, so the box still takes the focus in
// the usual way.
bool LoanForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        // Qt also sends FocusIn when a window becomes active again, for instance after a message
        // box closes. Without this test the prompt in refillCondition could come back as soon as
        // it was dismissed.
        if (InputFilters::enteredByUser(e))
            for (int i = 1; i < 5; ++i)
                if (watched == m_cond[i]) refillCondition(i);
    }
    return EntryDialog::eventFilter(watched, e);
}

void LoanForm::runQuery() {
    // Blank dates are allowed. The first date refused ends the run before the database is asked,
    // with the grids unchanged.
    for (QLineEdit* d : m_dates)
        if (!d->text().trimmed().isEmpty() && !InputFilters::DateTextCheck(d)) return;
    QString err;
    // The document type has no member in kLoanConditions, so it does not reach the filter, and
    // both grids are filled whichever type is chosen. On failure they keep the rows of the query
    // before.
    const auto grids = Loans::query(kLoanConditions.read(m_conditions), &err);
    if (!grids) {
        Prompt::failure(QStringLiteral("查询信息出错！"), err);
        return;
    }
    // Lays each record out in the column order of loanQueryColumns. A record without an amount
    // gets a blank cell, not a zero.
    const auto toList = [](const std::vector<Loans::QueryRow>& rows) {
        QList<QStringList> out;
        for (const Loans::QueryRow& r : rows)
            out << QStringList{
                r.place,  r.no,      r.date, r.kind, r.person, r.amount ? r.amount->text() : QString(),
                r.method, r.handler, r.site, r.note};
        return out;
    };
    ContractParts::fill(m_grids[0], loanQueryColumns(kLoanWord), toList(grids->loans));
    ContractParts::fill(m_grids[1], loanQueryColumns(kRepayWord), toList(grids->repayments));
}

void LoanForm::clearQuery() {
    for (QComboBox* c : m_cond)
        c->setEditText(QString());
    // setEditText changes the text alone, so the index is cleared too; otherwise the earlier
    // document type would remain the selected item.
    m_cond[0]->setCurrentIndex(-1);
    m_cond[0]->setEditText(QString());
    for (QLineEdit* d : m_dates)
        d->clear();
    ContractParts::fill(m_grids[0], loanQueryColumns(kLoanWord), {});
    ContractParts::fill(m_grids[1], loanQueryColumns(kRepayWord), {});
}
