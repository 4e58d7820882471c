/*
 * Builds one panel for either a site's cash book or a bank account's book and fills three linked
 * grids: months, days of a month, entries of a day. runStatistics checks the conditions, stores
 * the book in m_key and fills the grids from one DayBook::statistics call; drillMonth and drillDay
 * then query by that key and refill the next grid down. Until m_key is set the drills do nothing.
 * Refills run with the grid's signals blocked, since a changed current cell would itself start a
 * drill. print sends the rows of the day or entries grid to a report, captioned with m_dayLabel or
 * m_entryLabel.
 */
#include "finance/DayBookPanel.h"

#include "common/ComboBoxes.h"
#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/app/AppContext.h"
#include "core/db/Columns.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/finance/DayBookStore.h"
#include "dialogs/GeneralChooser.h"
#include "documents/DayBookFrame.h"
#include "documents/ListColumn.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using DayBook::Book;

namespace {

struct GridCode {
    const char* code;
    QList<ListColumn> columns;
};

// The order is that of m_grids: grid(1) holds months, grid(2) days and grid(3) entries. Rows are
// added as plain cell lists, so a column moved here must also move in runStatistics, fillListing,
// the drills and print, which work by column number.
const GridCode kGrids[3] = {
    {"MonthTj",
     {{QStringLiteral("^序号"), 1000},
      {QStringLiteral("^月份"), 1500},
      {QStringLiteral("^借方金额"), 2000, Col::Ledger::debit},
      {QStringLiteral("^贷方金额"), 2000, Col::Ledger::credit},
      {QStringLiteral("^余额"), 2000, DayBook::kBalance}}},
    {"DateTj",
     {{QStringLiteral("^序号"), 1000},
      {QStringLiteral("^日期"), 2000},
      {QStringLiteral("^借方金额"), 2000, Col::Ledger::debit},
      {QStringLiteral("^贷方金额"), 2000, Col::Ledger::credit},
      {QStringLiteral("^余额"), 2000, DayBook::kBalance}}},
    {"DateMx",
     {{QStringLiteral("^序号"), 800},
      {QStringLiteral("^摘要"), 4000},
      {QStringLiteral("^借方金额"), 2000, Col::Ledger::debit},
      {QStringLiteral("^贷方金额"), 2000, Col::Ledger::credit},
      {QStringLiteral("^余额"), 2000, DayBook::kBalance},
      {QStringLiteral("^单据号码"), 2000}}},
};

// The trailing space is part of the mark: the row is written with this constant and recognised by
// exact comparison, both when sorting and in drillMonth.
const QString kOpeningRow = QStringLiteral("期初 ");
const QString kTotal = QStringLiteral("合计");

} // namespace

// Just one of m_site and m_bankNo is created and the other stays null; keyText, runStatistics and
// clearAll tell the two books apart by testing m_site.
DayBookPanel::DayBookPanel(Book book, QWidget* parent) : QWidget(parent), m_book(book) {
    const bool cash = book == Book::Cash;
    auto* frm = new QGroupBox(cash ? QString() : QStringLiteral("统计条件"), this);
    frm->setObjectName(QStringLiteral("Frm"));
    auto* row = new QHBoxLayout(frm);
    if (cash) {
        m_site = new QComboBox(frm);
        m_site->setObjectName(QStringLiteral("CmbGd"));
        m_site->setEditable(true);
        m_site->setMinimumWidth(180);
        DayBookFrame::refillOnEntry(m_site, DayBookFrame::siteNames);
        row->addWidget(new QLabel(QStringLiteral("工地名称"), frm));
        row->addWidget(m_site);
    } else {
        m_bankNo = new QLineEdit(frm);
        m_bankNo->setObjectName(QStringLiteral("TxtBankNo"));
        FormSize::holdWhole(m_bankNo, QString(19, u'0'));
        m_bankName = new QLineEdit(frm);
        m_bankName->setObjectName(QStringLiteral("TxtBankName"));
        auto* pick = new QToolButton(frm);
        pick->setObjectName(QStringLiteral("Command1"));
        pick->setText(QStringLiteral("…"));
        connect(pick, &QToolButton::clicked, this,
                [this] { GeneralChooser::pickBankInto(m_bankName, m_bankNo, {.showAdd = false}); });
        row->addWidget(new QLabel(QStringLiteral("银行帐号"), frm));
        row->addWidget(m_bankNo);
        row->addWidget(pick);
        row->addWidget(new QLabel(QStringLiteral("银行名称"), frm));
        row->addWidget(m_bankName);
    }
    const QStringList years = ComboBoxes::yearItems(2007, cash ? 2010 : 2015);
    const QStringList months = ComboBoxes::monthItems();
    // The bank book has no captions before these boxes; the empty strings make the loop below skip
    // the label widgets.
    const QStringList labels = cash ? QStringList{QStringLiteral("年份："), QStringLiteral("月份：")}
                                    : QStringList{QString(), QString()};
    const QStringList units{QStringLiteral("年"), QStringLiteral("月")};
    for (int i = 0; i < 2; ++i) {
        m_cond[i] = new QComboBox(frm);
        m_cond[i]->setObjectName(QStringLiteral("CmbTj(%1)").arg(i));
        m_cond[i]->setEditable(true);
        m_cond[i]->addItems(i == 0 ? years : months);
        // Adding items to an empty combo box selects the first one, so the text is cleared to
        // start with no year or month chosen.
        m_cond[i]->setEditText(QString());
        InputFilters::NumKeyOnly(m_cond[i], InputFilters::Sign::Refused, InputFilters::Message::Plain);
        if (!labels[i].isEmpty()) row->addWidget(new QLabel(labels[i], frm));
        row->addWidget(m_cond[i]);
        row->addWidget(new QLabel(units[i], frm));
    }
    auto* run = new QPushButton(QStringLiteral("统计"), frm);
    run->setObjectName(QStringLiteral("CmdTj"));
    auto* clear = new QPushButton(QStringLiteral("重置"), frm);
    clear->setObjectName(QStringLiteral("CmdClear"));
    for (QPushButton* b : {run, clear}) {
        // A push button in a dialog is auto-default unless told otherwise, so Enter in a condition
        // box could press it.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    row->addStretch(1);
    connect(run, &QPushButton::clicked, this, &DayBookPanel::runStatistics);
    connect(clear, &QPushButton::clicked, this, &DayBookPanel::clearAll);

    auto* v = new QVBoxLayout(this);
    v->addWidget(frm);
    v->addWidget(new QLabel(cash ? QStringLiteral("现金统计明细") : QStringLiteral("银行统计明细"), this));
    const char* titles[3] = {"月统计明细", "日统计明细", "日流水明细"};
    for (int i = 1; i <= 3; ++i) {
        auto* g = new FlexGrid(this);
        g->setObjectName(QStringLiteral("MSFMX(%1)").arg(i));
        // Must be stored before the resetGrid call at the end of this loop, which looks the grid
        // up in m_grids.
        m_grids[size_t(i - 1)] = g;
        // A day's rows say what each is by its summary and document number.
        if (i == 3) g->setKeyColumns({1, 5});
        // The opening row and the 合计 rows stay where they are when the cash grids sort.
        g->setSortOnHeaderClick(cash);
        g->setSortKeeps([g](int r) {
            const QString c = g->textMatrix(r, 0);
            return c == kOpeningRow || c == kTotal;
        });
        auto* head = new QHBoxLayout;
        head->addWidget(new QLabel(QString::fromUtf8(titles[i - 1]), this));
        head->addStretch(1);
        if (i > 1) {
            auto* p = new QPushButton(QStringLiteral("打印"), this);
            // Grid 2 gets button 0 and grid 3 button 1, the same numbers that print takes.
            p->setObjectName(QStringLiteral("CmdPrint(%1)").arg(i - 2));
            p->setAutoDefault(false);
            connect(p, &QPushButton::clicked, this, [this, i] { print(i - 2); });
            head->addWidget(p);
        }
        v->addLayout(head);
        v->addWidget(g, 1);
        resetGrid(QString::fromUtf8(kGrids[i - 1].code));
    }
    // The entries grid has nothing below it, so it gets no drill. The click is connected as well
    // because clicking the cell that is already current changes no cell, and the row would then
    // not be listed again.
    for (int i : {1, 2}) {
        FlexGrid* g = grid(i);
        auto drill = [this, i](int r, int) { i == 1 ? drillMonth(r) : drillDay(r); };
        connect(g, &FlexGrid::currentCellChanged, this, drill);
        connect(g, &FlexGrid::cellClicked, this, drill);
    }
}

// Rebuilds the grid standing at the same index as the matching code in kGrids; a code that matches
// none changes nothing.
void DayBookPanel::resetGrid(const QString& code) {
    for (int i = 0; i < 3; ++i) {
        if (code != QString::fromUtf8(kGrids[i].code)) continue;
        FlexGrid* g = m_grids[size_t(i)];
        const QSignalBlocker quiet(g);
        g->clear();
        // The one row left is the header, which is why the drills refuse rows below 1 and print
        // takes rows() <= 1 as empty.
        g->setRows(1);
        setListColumns(g, kGrids[i].columns, fieldsOf(DayBook::fields()));
    }
}

QString DayBookPanel::keyText() const {
    return (m_site ? m_site->currentText() : m_bankNo->text()).trimmed();
}

// Reads the conditions as they stand now, not m_key. When the store returns no value, m_opening
// becomes a default Decimal. The opening row of the month grid comes from the statistics result
// instead.
Num::Decimal DayBookPanel::readOpening() {
    m_opening = DayBook::opening({m_book, keyText()}).value_or(Num::Decimal());
    return m_opening;
}

void DayBookPanel::runStatistics() {
    const QString yearText = m_cond[0]->currentText().trimmed();
    const QString monthText = m_cond[1]->currentText().trimmed();
    // toInt gives 0 for text that is no number, so "09", "20a9" and "0999" all end below 1000 and
    // are refused.
    const int year = yearText.length() == 4 ? yearText.toInt() : 0;
    if (year < 1000) {
        Prompt::message(QStringLiteral("请选择年份！"));
        m_cond[0]->setFocus();
        return;
    }
    if (keyText().isEmpty()) {
        Prompt::message(m_site ? QStringLiteral("请选择工地名称！") : QStringLiteral("请选择银行帐号！"));
        if (m_site) m_site->setFocus();
        return;
    }
    // Month 0 stands for a blank box and is passed on as such; a filled box must hold 1 to 12, so
    // "13" and a typed "0" are both refused.
    const int month = monthText.isEmpty() ? 0 : monthText.toInt();
    if (!monthText.isEmpty() && (month < 1 || month > 12)) {
        Prompt::message(QStringLiteral("请选择月份！"));
        m_cond[1]->setFocus();
        return;
    }
    // Emptied before the query, so a failed read leaves bare headers rather than the figures of
    // the book shown before.
    for (int i = 0; i < 3; ++i)
        resetGrid(QString::fromUtf8(kGrids[i].code));
    m_key = DayBook::Key{m_book, keyText()};
    readOpening();
    QString err;
    const auto s = DayBook::statistics(*m_key, year, month, &err);
    if (!s) {
        Prompt::failure(QStringLiteral("读取数据出现错误！"), err);
        return;
    }
    FlexGrid* months = grid(1);
    {
        const QSignalBlocker quiet(months);
        months->addRow({kOpeningRow, {}, {}, {}, s->opening.text()});
        int n = 0;
        for (const DayBook::Line& l : s->months)
            months->addRow(
                {QString::number(++n), l.label, l.debit.text(), l.credit.text(), l.balance.text()});
    }
    // No row has been chosen yet, so the print captions start from the first month and the first
    // day in the result; an empty result leaves them blank.
    m_dayLabel = s->months.isEmpty() ? QString() : s->months.first().label;
    m_entryLabel = s->days.lines.isEmpty() ? QString() : s->days.lines.first().label;
    // The last argument leaves out the 合计 row here; the drills pass true and get one.
    fillListing(grid(2), s->days, false, false);
    fillListing(grid(3), s->entries, true, false);
}

// m_key stays set, but the drills still return at once: each grid is down to its header, so no row
// number passes their checks.
void DayBookPanel::clearAll() {
    for (QComboBox* c : m_cond)
        c->setEditText(QString());
    if (m_site) m_site->setEditText(QString());
    for (int i = 0; i < 3; ++i)
        resetGrid(QString::fromUtf8(kGrids[i].code));
}

// The layout follows entries, so g must be grid(3) when it is true and grid(2) when it is false;
// otherwise one grid would be emptied and another filled. An empty listing stops at the header,
// without a total.
void DayBookPanel::fillListing(FlexGrid* g, const DayBook::Listing& l, bool entries, bool total) {
    resetGrid(QString::fromUtf8(kGrids[entries ? 2 : 1].code));
    if (l.lines.isEmpty()) return;
    // The blocker inside resetGrid has already ended, so adding the rows needs its own.
    const QSignalBlocker quiet(g);
    int n = 0;
    for (const DayBook::Line& line : l.lines) {
        QStringList cells{QString::number(++n), line.label, line.debit.text(), line.credit.text(),
                          line.balance.text()};
        if (entries) cells << line.no;
        g->addRow(cells);
    }
    if (total) {
        // The label cell stays blank, and drillDay relies on that to see that this row is no day.
        QStringList cells{kTotal, {}, l.debit.text(), l.credit.text(), {}};
        if (entries) cells << QString();
        g->addRow(cells);
    }
}

// Goes by the text of the row, not its position, so sorting does no harm. The entries grid and
// m_entryLabel stay as they were until a day is chosen.
void DayBookPanel::drillMonth(int row) {
    FlexGrid* g = grid(1);
    if (!m_key || row < 1 || row >= g->rows() || g->textMatrix(row, 0) == kOpeningRow) return;
    const QString label = g->textMatrix(row, 1);
    // The label is split at the hyphen: "2009-03" gives year 2009 and month 3. Without a hyphen
    // the month comes out as 0 and the check below drops the row.
    const int year = label.section(QLatin1Char('-'), 0, 0).toInt();
    const int month = label.section(QLatin1Char('-'), 1, 1).toInt();
    if (label.isEmpty() || year < 1000 || month < 1 || month > 12) return;
    QString err;
    const auto days = DayBook::monthDays(*m_key, year, month, &err);
    if (!days) {
        Prompt::failure(QStringLiteral("读取数据出现错误！"), err);
        return;
    }
    m_dayLabel = label;
    fillListing(grid(2), *days, false, true);
}

void DayBookPanel::drillDay(int row) {
    FlexGrid* g = grid(2);
    if (!m_key || row < 1 || row >= g->rows()) return;
    // Needs a full ISO date such as 2009-03-15. The 合计 row has none, so choosing it clears both
    // m_entryLabel and the entries grid.
    const QDate day = QDate::fromString(g->textMatrix(row, 1), Qt::ISODate);
    m_entryLabel = day.isValid() ? g->textMatrix(row, 1) : QString();
    if (!day.isValid()) {
        resetGrid(QStringLiteral("DateMx"));
        return;
    }
    QString err;
    const auto entries = DayBook::dayEntries(*m_key, day, &err);
    if (!entries) {
        Prompt::failure(QStringLiteral("读取数据出现错误！"), err);
        return;
    }
    fillListing(grid(3), *entries, true, true);
}

// Takes the rows from the grid rather than the database, so they are handed over in the order on
// screen, each with the running number it got when it was listed.
void DayBookPanel::print(int which) {
    FlexGrid* g = grid(which == 0 ? 2 : 3);
    if (g->rows() <= 1) {
        Prompt::message(QStringLiteral("没有要打印的日统计明细！"));
        return;
    }
    const bool entries = which == 1;
    QList<DayBook::PrintLine> lines;
    const auto number = [g](int r, int c) { return Num::Decimal::of(Num::val(g->textMatrix(r, c))); };
    for (int r = 1; r < g->rows(); ++r) {
        // This row is a sum of the others, so it must not go out as a line of its own.
        if (g->textMatrix(r, 0) == kTotal) continue;
        lines << DayBook::PrintLine{int(Num::val(g->textMatrix(r, 0))),
                                    g->textMatrix(r, 1),
                                    number(r, 2),
                                    number(r, 3),
                                    number(r, 4),
                                    entries ? g->textMatrix(r, 5) : QString()};
    }
    QString err;
    const std::optional<PrintTable> print = DayBook::fillPrintTable(entries, lines, &err);
    if (!print) {
        Prompt::failure(QStringLiteral("建立查询表失败，请稍后再试！"), err,
                        QCoreApplication::applicationName());
        return;
    }
    const bool cash = m_book == Book::Cash;
    const QString name = entries ? (cash ? QStringLiteral("xjrtjMx") : QStringLiteral("BankrtjMx"))
                                 : (cash ? QStringLiteral("xjrtj") : QStringLiteral("Bankrtj"));
    ReportFormulas f;
    f.add(QStringLiteral("CreatePerson"), app().currentUser.personName);
    // The period is the one remembered when the grid was filled, not the year and month boxes,
    // which may have been edited since.
    f.add(QStringLiteral("TjRq"), QStringLiteral("统计日期：") + (entries ? m_entryLabel : m_dayLabel));
    OpenReport(name, *print, f, ReportOptions().parent(this));
}
