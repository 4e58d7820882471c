/*
 * Keeps the opening cash balance of each site in a list with two inputs, next to the cash day book
 * on a second tab. The site is the key: adding, updating and removing a balance all pass the site
 * box's text to CashStore, so the box is locked while a saved row is chosen. loadQcList is the way
 * back to idle, used at the start, by 刷新, by the list's refresh and after a deletion. Deleting
 * goes through the form itself rather than the list, since it needs the operation password.
 */
#include "finance/CashBookForm.h"

#include "common/FlexGrid.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/finance/CashStore.h"
#include "dialogs/OperationPasswordPrompt.h"
#include "documents/DayBookFrame.h"
#include "documents/FormParts.h"
#include "documents/MasterDataUi.h"
#include "documents/MasterRegister.h"
#include "finance/DayBookPanel.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace MasterRegister;
using Mode = MasterRegisterList::Mode;

CashBookForm::CashBookForm(QWidget* parent) : EntryDialog(parent) {
    setObjectName(QStringLiteral("现金管理"));
    setWindowTitle(QStringLiteral("现金管理"));
    QWidget* openings = buildOpenings();
    m_book = new DayBookPanel(DayBook::Book::Cash, this);
    const QStringList captions{QStringLiteral("期初现金余额登记"), QStringLiteral("现金日记帐")};
    m_tabs =
        DayBookFrame::build(this, QStringLiteral("现金管理"), captions, {openings, m_book}, captions).tabs;
    // Showing the opening balances reads the day book's opening balance; it is never written
    // into the amount box, which belongs to the balance being entered.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int t) {
        // Page 0 holds the opening balances, the page built by buildOpenings.
        if (t == 0) m_book->readOpening();
    });
    InputFilters::focusColourAll(this);
    loadQcList();
}

QWidget* CashBookForm::buildOpenings() {
    auto* page = new QWidget(this);
    QList<QAction*> bar;
    QToolBar* toolbar = FormParts::toolbar(
        page, QStringLiteral("TobarQc"),
        {QStringLiteral("添加"), QStringLiteral("保存"), QStringLiteral("刷新"), QStringLiteral("删除")},
        &bar, {}, false);
    auto* panel = new QGroupBox(QStringLiteral("现金期初余额设置"), page);
    m_site = new QComboBox(panel);
    m_site->setObjectName(QStringLiteral("CmbGdName"));
    m_site->setEditable(true);
    m_site->setMinimumWidth(200);
    MasterDataUi::limitTo(m_site->lineEdit(), QStringLiteral("期初金额表"), QStringLiteral("工地名称"));
    // The function itself is handed over, not its result, so the site names can be read afresh
    // instead of once at construction.
    DayBookFrame::refillOnEntry(m_site, DayBookFrame::siteNames);
    m_amount = new QLineEdit(panel);
    m_amount->setObjectName(QStringLiteral("TxtQC"));
    InputFilters::NumKeyOnly(m_amount, InputFilters::Sign::Refused, InputFilters::Message::Exclaim);
    auto* g = new QGridLayout(panel);
    g->addWidget(new QLabel(QStringLiteral("工地名称"), panel), 0, 0);
    g->addWidget(m_site, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("期初现金余额:"), panel), 0, 2);
    g->addWidget(m_amount, 0, 3);
    g->setColumnStretch(4, 1);
    auto* grid = new FlexGrid(page);
    grid->setObjectName(QStringLiteral("MSFQc"));
    auto* v = new QVBoxLayout(page);
    v->addWidget(toolbar);
    v->addWidget(panel);
    v->addWidget(new QLabel(QStringLiteral("工地现金期初列表"), page));
    v->addWidget(grid, 1);

    MasterRegisterList::Setup s;
    s.columns({{QStringLiteral("^序号"), 1000},
               {QStringLiteral("^工地名称"), 2500, QStringLiteral("工地名称")},
               {QStringLiteral("^现金期初余额"), 2500, QStringLiteral("现金余额")}},
              fieldsOf(CashStore::fields()));
    // Ties list columns to inputs: column 1 is the site and 2 the amount. Column 0 is the running
    // number and has no input.
    s.cells = {{1, m_site}, {2, m_amount}};
    s.focusOnAdd = m_site;
    s.clearOnAdd = {m_site, m_amount};
    s.required = {{m_site, QStringLiteral("工地名称能为空！")},
                  {m_amount, QStringLiteral("期初金额不能为空！")}};
    s.trimRequired = true;
    // Both branches pass the same two values; the mode alone decides between a new balance and a
    // change to the site's existing one.
    s.store = [this](Mode m) {
        const Num::Decimal amount = Num::Decimal::parse(m_amount->text().trimmed());
        return m == MasterRegisterList::Add ? CashStore::add(m_site->currentText(), amount)
                                            : CashStore::update(m_site->currentText(), amount);
    };
    s.refused = [this] {
        // While a saved balance is being changed the site box is disabled and can't take the
        // focus, so it gets it just for a refused new entry.
        if (m_list->mode() == MasterRegisterList::Add) m_site->setFocus();
    };
    s.refresh = [this] { loadQcList(); };
    s.askContinue = false;
    // The site of a saved balance stays; only its amount changes.
    s.chosen = [this](int) { m_site->setEnabled(false); };
    // Undoes the lock that choosing a row set; without it, 添加 after a choice would leave the new
    // balance stuck on the old site.
    s.adding = [this] { m_site->setEnabled(true); };
    // Here 删除 is the last button, at 3, and 刷新 is at 2, unlike the bank registers. There is no 修改
    // button, so ModifyRole gets none.
    s.buttons[AddRole] = bar[0];
    s.buttons[SaveRole] = bar[1];
    s.buttons[DeleteRole] = bar[3];
    // With the second list empty, starting or choosing an entry turns 保存 on and leaves the other
    // buttons as they are.
    s.onAdd = s.onChoose = {{SaveRole}, {}};
    m_list = new MasterRegisterList(grid, std::move(s), this);
    m_list->chooseOnClick();
    m_list->chooseOnMove();
    connect(bar[0], &QAction::triggered, m_list, &MasterRegisterList::startAdd);
    connect(bar[1], &QAction::triggered, m_list, &MasterRegisterList::save);
    connect(bar[2], &QAction::triggered, this, &CashBookForm::loadQcList);
    connect(bar[3], &QAction::triggered, this, &CashBookForm::deleteOpening);
    return page;
}

int CashBookForm::editMode() const {
    return int(m_list->mode());
}

// Lists the balances and, when the read succeeds, empties and unlocks the entry. On a failure it
// stops after the message, so the inputs, the mode and the buttons stay as they were.
void CashBookForm::loadQcList() {
    bool ok = false;
    QString err;
    const QList<CashStore::Opening> rows = CashStore::openings(&ok, &err);
    QList<QStringList> cells;
    // The size is taken before the row is appended, so the first row is numbered 1.
    for (const CashStore::Opening& o : rows)
        cells.append({QString::number(cells.size() + 1), o.site, o.amount.text()});
    m_list->load(cells);
    if (!ok) {
        Prompt::failure(QStringLiteral("读取数据出现错误！"), err);
        return;
    }
    m_amount->clear();
    m_site->setEditText(QString());
    // A row chosen earlier may have left the box disabled.
    m_site->setEnabled(true);
    m_list->setMode(MasterRegisterList::None);
    m_list->apply({{AddRole}, {SaveRole}});
}

// Two steps guard the deletion. Saying no to the question ends it with nothing touched. Failing
// the password skips the removal, but the list is still reloaded, which also clears the chosen row
// from the inputs.
void CashBookForm::deleteOpening() {
    if (!Prompt::question(QStringLiteral("您确认删除该工地的现金期初余额？"))) return;
    if (AskOperationPassword(Operation::DeleteOpeningCash))
        FormParts::showOutcome(CashStore::remove(m_site->currentText()), MasterDataUi::kDeleteFailed,
                               {.refusal = FormParts::Refusal::Information});
    loadQcList();
}
