/*
 * Runs the start page's queries. A category shows its item buttons, an item sets up the
 * conditions, their lists and an empty grid, and RunQuery turns the conditions into a statement
 * whose rows the grid reads through a row source. Results that are not complete at once go through
 * startWaiting, which locks the panel, fillMore, which polls the reader, and finishRun, which
 * unlocks; a sort takes the same path. m_chosen is the item picked, m_shownItem the one whose rows
 * stand in the grid, and m_running keeps a second run, a new choice and an export out meanwhile.
 */
#include "mainwin/QueryPanelView.h"

#include "common/DatePicker.h"
#include "common/Excel.h"
#include "common/FlexGrid.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "documents/FormRegistry.h"
#include "mainwin/FormOpener.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

using Query::Field;
using Query::Total;

namespace {

// A QPointer turns null when the view is deleted along with its frame, so the hooks can test it. A
// later view replaces an earlier one here.
QPointer<QueryPanelView> g_current;

// The hex notes are written blue, green, red: 0xC0E0FF is blue 192, green 224 and red 255.
const QColor kChosen(255, 224, 192);    // 0xC0E0FF
const QColor kNotChosen(192, 255, 255); // 0xFFFFC0

// Also serves as a mark: the delayed hide at the end of Export leaves the strip alone while it
// shows this caption.
const QString kWaitCaption = QStringLiteral("系统正在查询，请稍后。。。。。。。。");

// How often a run or a sort looks whether its reader has finished.
constexpr int kPollMs = 10;
constexpr int kChunk = 500;

// The grid's rows below its header, read from the run's results.
class ResultRows : public FlexGridRowSource {
public:
    // The source shares ownership of the results, so the grid can go on reading them after the
    // view has dropped its own pointer.
    ResultRows(std::shared_ptr<Query::Results> r, std::function<void()> sortStarted)
        : m_r(std::move(r)), m_sortStarted(std::move(sortStarted)) {}
    int rowCount() const override { return m_r->count(); }
    QString text(int row, int col) override { return m_r->text(row, col); }
    int paintedRow(int row) const override { return m_r->position(row); }
    // Always taken: the grid never copies the rows in to sort them itself; a sort that cannot
    // start (the reader still busy) leaves the order as it is.
    bool sort(int col, bool ascending) override {
        // A sort that was taken on runs in the reader, so the callback starts the same waiting
        // loop as a query; fillMore then notices the new order and refreshes the grid.
        if (m_r->sort(col, ascending)) m_sortStarted();
        return true;
    }

private:
    std::shared_ptr<Query::Results> m_r;
    std::function<void()> m_sortStarted;
};

void paint(QPushButton* b, const QColor& c) {
    QPalette p = b->palette();
    p.setColor(QPalette::Button, c);
    b->setPalette(p);
    b->setAutoFillBackground(true);
}

// Integer division: a remainder smaller than a pixel is dropped.
int px(int twips) {
    return twips / FlexGrid::kTwipsPerPixel;
}

} // namespace

QueryPanel::Hooks QueryPanelView::hooks() {
    QueryPanel::Hooks h;
    // The pointer need not be kept, because the view makes itself a child of frmFind and is
    // deleted with it.
    h.build = [](QFrame* frame3, QFrame* frmFind) { new QueryPanelView(frame3, frmFind); };
    h.resetFind = [] {
        if (g_current) g_current->ResetFind();
    };
    h.showQueryItems = [](int i) {
        if (g_current) g_current->ShowQueryItems(i);
    };
    return h;
}

// Null before the first view is built and again after it has been deleted.
QueryPanelView* QueryPanelView::current() {
    return g_current;
}

QueryPanelView::QueryPanelView(QFrame* frame3, QFrame* frmFind)
    : QObject(frmFind), m_frame3(frame3), m_frmFind(frmFind) {
    m_fill = new QTimer(this);
    // Single shot, so that the next look is timed only after fillMore has finished the last one
    // and ticks cannot pile up.
    m_fill->setSingleShot(true);
    connect(m_fill, &QTimer::timeout, this, &QueryPanelView::fillMore);
    build();
    // Registered only after build(), so the hooks do not reach a panel whose widgets are not there
    // yet.
    g_current = this;
}

QueryPanelView::~QueryPanelView() = default;

// ---- building ----------------------------------------------------------------------------------

void QueryPanelView::build() {
    for (int i = 0; i < 5; ++i) {
        // A button the strip already holds is taken as it stands; only a new one gets its caption
        // and click connection here.
        auto* b = m_frame3->findChild<QPushButton*>(QStringLiteral("Command2(%1)").arg(i));
        if (!b) {
            b = new QPushButton(Query::categories().at(i).caption, m_frame3);
            b->setObjectName(QStringLiteral("Command2(%1)").arg(i));
            connect(b, &QPushButton::clicked, this, [this, i] { ShowQueryItems(i); });
            if (m_frame3->layout()) m_frame3->layout()->addWidget(b);
        }
        m_categoryButtons << b;
    }
    for (int i = 0; i < 20; ++i) {
        auto* b = m_frame3->findChild<QPushButton*>(QStringLiteral("Button1(%1)").arg(i));
        if (!b) {
            b = new QPushButton(m_frame3);
            b->setObjectName(QStringLiteral("Button1(%1)").arg(i));
            if (m_frame3->layout()) m_frame3->layout()->addWidget(b);
        }
        // Item buttons stay hidden until ShowQueryItems shows those of a category. An index
        // without an item keeps its place in the list but gets neither text nor click from here.
        b->hide();
        b->setMinimumHeight(px(465));
        if (const Query::Item* item = Query::item(i)) {
            b->setText(item->caption);
            connect(b, &QPushButton::clicked, this, [this, i] { ChooseQueryItem(i); });
        }
        m_itemButtons << b;
    }

    auto* outer = new QVBoxLayout(m_frmFind);
    outer->setContentsMargins(6, 6, 6, 6);
    auto* top = new QGridLayout;
    outer->addLayout(top);

    // The two condition rows of FrmFind, with the issue frame Frm laid over them.
    m_rows = new QWidget(m_frmFind);
    m_rows->setObjectName(QStringLiteral("FindRows"));
    auto* grid = new QGridLayout(m_rows);
    grid->setContentsMargins(0, 0, 0, 0);
    // Widget and label are stored under the field's enum value, so the rest of the class reaches
    // them by Field and not by name. They get their parent when they are placed in a layout below.
    auto addField = [this](Field f, QWidget* w) {
        w->setObjectName(Query::controlName(f));
        m_fields[size_t(f)] = w;
        auto* label = new QLabel(Query::defaultCaption(f));
        label->setObjectName(Query::labelName(f));
        m_labels[size_t(f)] = label;
    };
    // NoInsert keeps text typed by the user out of the list. The event filter tells fieldEntered
    // when the box is entered, so dependent lists can be filled at that moment.
    auto addCombo = [this, addField](Field f) {
        auto* box = new QComboBox;
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumWidth(px(1600));
        box->installEventFilter(this);
        addField(f, box);
    };
    auto addEdit = [addField](Field f) {
        auto* e = new QLineEdit;
        e->setMaximumWidth(px(1600));
        addField(f, e);
    };
    // Each Field has to appear in this list or the next: a field without a widget would leave an
    // empty slot that setFieldShown and the layout code go on to use.
    for (Field f : {Field::Name, Field::Department, Field::ProductName, Field::Site, Field::Grade,
                    Field::Party, Field::Paid, Field::IssueSite, Field::IssueDepartment, Field::IssuePerson,
                    Field::IssueProductName, Field::IssueGrade, Field::IssueStage})
        addCombo(f);
    for (Field f :
         {Field::StartDate, Field::EndDate, Field::IssueNo, Field::IssueStartDate, Field::IssueEndDate})
        addEdit(f);
    // Has to come after the edits are made, since it looks the target up to attach the date
    // handling and again on each click.
    auto picker = [this](const QString& name, Field target) {
        InputFilters::dateBox(edit(target));
        auto* b = new QPushButton(QStringLiteral("…"));
        b->setObjectName(name);
        b->setFixedWidth(px(405));
        connect(b, &QPushButton::clicked, this,
                [this, target] { DatePickerDialog::pickInto(edit(target), m_frmFind->window()); });
        return b;
    };
    m_cd1[0] = picker(QStringLiteral("Cd1(0)"), Field::StartDate);
    m_cd1[1] = picker(QStringLiteral("Cd1(1)"), Field::EndDate);
    m_cmd5[0] = picker(QStringLiteral("Cmd5(0)"), Field::IssueStartDate);
    m_cmd5[1] = picker(QStringLiteral("Cmd5(1)"), Field::IssueEndDate);

    // A pair takes two columns: the start date at column 6 puts its label in 6 and its box in 7,
    // which leaves 8 for the picker button.
    auto place = [](QGridLayout* g, int row, int col, QLabel* l, QWidget* w) {
        g->addWidget(l, row, col);
        g->addWidget(w, row, col + 1);
    };
    auto lab = [this](Field f) { return m_labels[size_t(f)]; };
    auto wid = [this](Field f) { return m_fields[size_t(f)]; };
    place(grid, 0, 0, lab(Field::Party), wid(Field::Party));
    place(grid, 0, 2, lab(Field::Name), wid(Field::Name));
    place(grid, 0, 4, lab(Field::ProductName), wid(Field::ProductName));
    place(grid, 0, 6, lab(Field::StartDate), wid(Field::StartDate));
    grid->addWidget(m_cd1[0], 0, 8);
    place(grid, 1, 0, lab(Field::Paid), wid(Field::Paid));
    // 部门 and 工地名称 share their place; an item shows one of them.
    grid->addWidget(lab(Field::Department), 1, 2);
    grid->addWidget(wid(Field::Department), 1, 3);
    place(grid, 1, 2, lab(Field::Site), wid(Field::Site));
    // Until an item chooses, the place shows the site alone: two labels there draw over each other.
    setFieldShown(Field::Department, false);
    place(grid, 1, 4, lab(Field::Grade), wid(Field::Grade));
    place(grid, 1, 6, lab(Field::EndDate), wid(Field::EndDate));
    grid->addWidget(m_cd1[1], 1, 8);
    grid->setColumnStretch(9, 1);
    top->addWidget(m_rows, 0, 0);

    m_frm = new QFrame(m_frmFind);
    m_frm->setObjectName(QStringLiteral("Frm"));
    // Frm shares its grid cell with the ordinary rows and has to paint its own background, or they
    // would show through it.
    m_frm->setAutoFillBackground(true);
    auto* fg = new QGridLayout(m_frm);
    fg->setContentsMargins(0, 0, 0, 0);
    place(fg, 0, 0, lab(Field::IssueNo), wid(Field::IssueNo));
    place(fg, 0, 2, lab(Field::IssueSite), wid(Field::IssueSite));
    place(fg, 0, 4, lab(Field::IssueDepartment), wid(Field::IssueDepartment));
    place(fg, 0, 6, lab(Field::IssueStartDate), wid(Field::IssueStartDate));
    fg->addWidget(m_cmd5[0], 0, 8);
    fg->addWidget(lab(Field::IssueStage), 0, 9);
    place(fg, 1, 0, lab(Field::IssueProductName), wid(Field::IssueProductName));
    place(fg, 1, 2, lab(Field::IssueGrade), wid(Field::IssueGrade));
    place(fg, 1, 4, lab(Field::IssuePerson), wid(Field::IssuePerson));
    place(fg, 1, 6, lab(Field::IssueEndDate), wid(Field::IssueEndDate));
    fg->addWidget(m_cmd5[1], 1, 8);
    fg->addWidget(wid(Field::IssueStage), 1, 9);
    fg->setColumnStretch(10, 1);
    top->addWidget(m_frm, 0, 0);
    m_frm->hide();

    auto* buttons = new QVBoxLayout;
    m_run = new QPushButton(QStringLiteral("查询"), m_frmFind);
    m_run->setObjectName(QStringLiteral("Command1(0)"));
    m_export = new QPushButton(QStringLiteral("导出"), m_frmFind);
    m_export->setObjectName(QStringLiteral("Command4"));
    m_close = new QPushButton(QStringLiteral("×"), m_frmFind);
    m_close->setObjectName(QStringLiteral("VsNetBut1"));
    m_close->setFixedWidth(px(405));
    auto* row1 = new QHBoxLayout;
    row1->addWidget(m_run);
    row1->addWidget(m_close);
    buttons->addLayout(row1);
    buttons->addWidget(m_export);
    top->addLayout(buttons, 0, 1);
    top->setColumnStretch(0, 1);
    connect(m_run, &QPushButton::clicked, this, &QueryPanelView::RunQuery);
    connect(m_export, &QPushButton::clicked, this, &QueryPanelView::Export);
    // Closing only hides the frame; the conditions and the rows are still there when a category or
    // an item shows it again.
    connect(m_close, &QPushButton::clicked, m_frmFind, &QWidget::hide);

    auto* pic = new QWidget(m_frmFind);
    pic->setObjectName(QStringLiteral("Pic"));
    auto* picLayout = new QGridLayout(pic);
    picLayout->setContentsMargins(0, 0, 0, 0);
    m_grid = new FlexGrid(pic);
    m_grid->setObjectName(QStringLiteral("MSH"));
    m_grid->setFixedRows(1);
    m_grid->setSortOnHeaderClick(true);
    m_grid->setSelection(FlexGrid::Selection::Row);
    picLayout->addWidget(m_grid, 0, 0);
    // The message strip lies in the same cell as the grid, which is why it is raised whenever it
    // is shown.
    m_cmd = new QPushButton(pic);
    m_cmd->setObjectName(QStringLiteral("Cmd"));
    m_cmd->setText(QStringLiteral("       系统正在导出数据，请稍后。。。。。。。。。"));
    m_cmd->setMinimumHeight(px(600));
    picLayout->addWidget(m_cmd, 0, 0, Qt::AlignCenter);
    m_cmd->hide();
    outer->addWidget(pic, 1);

    auto* sums = new QHBoxLayout;
    // This is the order on screen; storage goes by the enum value, so the places can change
    // without touching the code that fills the totals.
    for (Total t : {Total::Text1_2, Total::Text1_4, Total::Text1_3}) {
        auto* l = new QLabel(Query::defaultCaption(t), m_frmFind);
        l->setObjectName(Query::labelName(t));
        auto* e = new QLineEdit(m_frmFind);
        e->setObjectName(Query::controlName(t));
        e->setReadOnly(true);
        e->setMaximumWidth(px(2400));
        m_totals[size_t(t)] = e;
        m_totalLabels[size_t(t)] = l;
        sums->addWidget(l);
        sums->addWidget(e);
    }
    sums->addStretch();
    outer->addLayout(sums);
}

// Null for a field that is a line edit, which is how callers tell the two kinds apart; edit() does
// the reverse.
QComboBox* QueryPanelView::combo(Field f) const {
    return qobject_cast<QComboBox*>(m_fields[size_t(f)]);
}

QLineEdit* QueryPanelView::edit(Field f) const {
    return qobject_cast<QLineEdit*>(m_fields[size_t(f)]);
}

QString QueryPanelView::text(Field f) const {
    if (QComboBox* c = combo(f)) return c->currentText();
    if (QLineEdit* e = edit(f)) return e->text();
    return {};
}

// Takes every field, hidden ones included. ChooseQueryItem empties them all first, so nothing
// typed for an earlier item gets into the statement.
Query::Values QueryPanelView::values() const {
    Query::Values v;
    for (int i = 0; i < Query::kFieldCount; ++i)
        v[Field(i)] = text(Field(i));
    return v;
}

void QueryPanelView::setFieldShown(Field f, bool on) {
    m_fields[size_t(f)]->setVisible(on);
    m_labels[size_t(f)]->setVisible(on);
}

void QueryPanelView::setDatesShown(bool on) {
    setFieldShown(Field::StartDate, on);
    setFieldShown(Field::EndDate, on);
    m_cd1[0]->setVisible(on);
    m_cd1[1]->setVisible(on);
}

void QueryPanelView::setTotalShown(Total t, bool on) {
    m_totals[size_t(t)]->setVisible(on);
    m_totalLabels[size_t(t)]->setVisible(on);
}

// Adding entries to an empty box selects the first one, so the index and the text are cleared
// afterwards; otherwise an unasked condition would stand there. Signals are blocked while this
// happens.
void QueryPanelView::setList(QComboBox* box, const QStringList& entries) {
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(entries);
    box->setCurrentIndex(-1);
    box->clearEditText();
}

// ---- categories, items, reset ----------------------------------------------------------------

void QueryPanelView::ShowQueryItems(int category) {
    // An index outside the categories is ignored.
    if (category < 0 || category >= Query::categories().size()) return;
    m_frmFind->show();
    for (int i = 0; i < m_categoryButtons.size(); ++i)
        paint(m_categoryButtons.at(i), i == category ? kChosen : kNotChosen);
    const QVector<int>& shown = Query::categories().at(category).items;
    for (QPushButton* b : m_itemButtons)
        b->hide();
    // Done while all item buttons are hidden, so the strip does not show them changing places.
    stackItemButtons(shown);
    for (int index : shown) {
        QPushButton* b = m_itemButtons.at(index);
        b->show();
        const Query::Item* item = Query::item(index);
        if (!item->openForm.isEmpty()) {
            // An item whose form is not built (or not granted) stays in its place, greyed.
            const bool available = MayOpenForm(item->openForm);
            b->setEnabled(available);
            b->setToolTip(available ? QString() : FormOpener::missingText());
        }
    }
}

// The category's buttons stand in its order from the top, in the slots the item buttons take in the
// strip: its order groups them by what they ask about, which their indexes do not.
void QueryPanelView::stackItemButtons(const QVector<int>& shown) {
    // Moves only the given buttons. If the first item button sits at position 5 and the category
    // lists items 13 and 2, then 13 goes to 5 and 2 to 6, and the others follow.
    auto* strip = qobject_cast<QBoxLayout*>(m_frame3->layout());
    if (!strip) return;
    int slot = strip->count();
    for (QPushButton* b : m_itemButtons)
        if (const int at = strip->indexOf(b); at >= 0) slot = std::min(slot, at);
    for (int index : shown) {
        QPushButton* b = m_itemButtons.at(index);
        // A button that is not in the strip is skipped, as inserting it would add it there.
        if (strip->indexOf(b) < 0) continue;
        // Removed first, so the layout does not hold the button twice. It comes from the current
        // slot or a later one, so the slots already filled do not shift.
        strip->removeWidget(b);
        strip->insertWidget(slot++, b);
    }
}

void QueryPanelView::paintItemButtons(int chosen) {
    for (int i = 0; i < m_itemButtons.size(); ++i)
        paint(m_itemButtons.at(i), i == chosen ? kChosen : kNotChosen);
}

void QueryPanelView::clearConditions() {
    for (int i = 0; i < Query::kFieldCount; ++i) {
        if (QComboBox* c = combo(Field(i)))
            setList(c, {});
        else if (QLineEdit* e = edit(Field(i)))
            e->clear();
    }
    for (QLineEdit* e : m_totals)
        e->clear();
}

// Ends the waiting state without reporting anything. With no run going it merely stops the timer,
// so callers need not test first.
void QueryPanelView::endRun() {
    m_fill->stop();
    if (m_running) {
        m_running = false;
        m_cmd->hide();
        m_cmd->setText(QString());
        setPanelEnabled(true);
    }
}

void QueryPanelView::ChooseQueryItem(int index) {
    const Query::Item* item = Query::item(index);
    // A choice during a run is ignored, because the fill still uses the item and the statement
    // that would be reset below.
    if (!item || m_running) return;
    // Everything of the last choice goes first. With m_shownItem and the statement empty,
    // FillGridPage has nothing to work on until the next successful run.
    m_findIndex = 0;
    m_chosen = -1;
    m_strHeads.clear();
    m_shownItem = nullptr;
    m_statement.reset();
    endRun();
    m_grid->setRows(1);
    m_grid->clear();
    m_frmFind->show();
    m_run->setEnabled(true);
    // The last item may have renamed labels, so the defaults come back before this item's own
    // captions are applied.
    for (int i = 0; i < Query::kFieldCount; ++i)
        m_labels[size_t(i)]->setText(Query::defaultCaption(Field(i)));
    for (int t = 0; t < Query::kTotalCount; ++t)
        m_totalLabels[size_t(t)]->setText(Query::defaultCaption(Total(t)));
    clearConditions();
    m_frm->hide();
    setFieldShown(Field::Party, false);
    setFieldShown(Field::Paid, false);

    if (!item->openForm.isEmpty()) {
        // Such an item has no query to run. The button comes back with the next choice, which
        // enables it above.
        m_run->setEnabled(false);
        // The form's opener may reset the panel first; the item counts as chosen once it closes.
        OpenRegisteredForm(item->openForm);
        // Set after the call because ResetFind puts m_chosen back to -1.
        m_findIndex = index;
        m_chosen = index;
        paintItemButtons(index);
        return;
    }

    paintItemButtons(index);
    m_chosen = index;
    m_findIndex = index;
    // An item with the issue frame leaves the ordinary rows as they are, since Frm covers them.
    if (!item->issueFrame) {
        for (Field f : {Field::Name, Field::Department, Field::ProductName, Field::Site, Field::Grade,
                        Field::Party, Field::Paid})
            setFieldShown(f, item->shown.contains(f));
        setDatesShown(item->dates);
    }
    // All totals are hidden first, so only those this item names remain, under its own captions.
    for (int t = 0; t < Query::kTotalCount; ++t)
        setTotalShown(Total(t), false);
    for (const Query::TotalField& tf : item->totalFields) {
        m_totalLabels[size_t(tf.field)]->setText(tf.caption);
        setTotalShown(tf.field, true);
    }
    for (const Query::Caption& c : item->captions)
        m_labels[size_t(c.field)]->setText(c.text);
    // Shown before the lists are read, so the frame is there even when a required list ends the
    // method early; other items with an issue frame get theirs only on the last line.
    if (index == 13) m_frm->show();

    for (const Query::ConditionList& list : item->lists) {
        QComboBox* box = combo(list.field);
        // Party and Paid were hidden further up; a list can bring its field back this way.
        if (list.reveals) setFieldShown(list.field, true);
        if (!list.sql.isEmpty()) {
            bool any = false;
            setList(box, Query::listOf(list.sql, {}, &any));
            // A required list without rows leaves the item chosen but its grid unprepared.
            if (list.required && !any) return;
        } else {
            setList(box, list.fixed);
        }
    }
    // Kept for the run, which writes the same heads again. After the early return above it is
    // still empty.
    m_strHeads = item->formatString();
    prepareGrid(*item);
    if (item->issueFrame) m_frm->show();
}

void QueryPanelView::prepareGrid(const Query::Item& item) {
    m_grid->clear();
    m_grid->setCols(int(item.columns.size()));
    m_grid->setFormatString(m_strHeads);
    // centredHeads is the last centred column, itself included: 3 centres columns 0 to 3, and -1
    // would centre none.
    for (int c = 0; c <= item.centredHeads && c < m_grid->cols(); ++c)
        m_grid->setFixedAlignment(c, FlexGrid::Align::Center);
    for (int c = 0; c < item.columns.size(); ++c)
        m_grid->setColWidthForFont(c, item.columns.at(c).width);
}

// The layout the rows are shown under, set once for the whole fill.
void QueryPanelView::applyFillLayout(const Query::Item& item) {
    m_grid->setCols(int(item.columns.size()));
    // Empty heads mean that a required list came back without rows; the header cells are then
    // blanked, so no older titles stand over the new rows.
    if (m_strHeads.isEmpty()) {
        for (int c = 0; c < m_grid->cols(); ++c)
            m_grid->setTextMatrix(0, c, QString());
    } else {
        m_grid->setFormatString(m_strHeads);
    }
    // Both ends are included and the range is cut at the last column; a first above the last
    // centres nothing. The widths below are those for shown rows, which may differ from the ones
    // in prepareGrid.
    for (int c = item.fillCentredFirst; c <= item.fillCentredLast && c < m_grid->cols(); ++c)
        m_grid->setFixedAlignment(c, FlexGrid::Align::Center);
    for (int c = 0; c < item.columns.size(); ++c)
        m_grid->setColWidthForFont(c, item.columns.at(c).shownWidth());
}

// Forgets the choice and the statement, so the run button asks for an item again. The fields of
// the issue frame and the label captions are left for ChooseQueryItem to reset.
void QueryPanelView::ResetFind() {
    endRun();
    m_statement.reset();
    m_chosen = -1;
    for (QPushButton* b : m_itemButtons)
        paint(b, kNotChosen);
    for (Field f : {Field::Name, Field::Department, Field::ProductName, Field::Site})
        setList(combo(f), {});
    for (Field f : {Field::StartDate, Field::EndDate})
        edit(f)->clear();
    for (QLineEdit* e : m_totals)
        e->clear();
    for (QPushButton* b : m_categoryButtons)
        paint(b, kNotChosen);
    // Only the text goes; the list stays and is replaced when the box is next entered.
    combo(Field::Grade)->clearEditText();
    m_grid->clear();
}

// ---- dependent lists ----------------------------------------------------------------------------

bool QueryPanelView::eventFilter(QObject* watched, QEvent* event) {
    if (InputFilters::enteredByUser(event)) {
        for (int i = 0; i < Query::kFieldCount; ++i)
            if (m_fields[size_t(i)] == watched) {
                fieldEntered(Field(i));
                break;
            }
    }
    // The event is passed on in any case, so the box still handles it itself.
    return QObject::eventFilter(watched, event);
}

// Answers true when the needed field is empty or holds only spaces, after telling the user and
// moving the focus there. The caller must then leave its list alone.
bool QueryPanelView::refuse(Field needed, const QString& message) {
    if (!text(needed).trimmed().isEmpty()) return false;
    Prompt::message(message);
    fieldWidget(needed)->setFocus(Qt::OtherFocusReason);
    return true;
}

// Entering a dependent list fills it from what the fields it depends on show now; the text
// typed or picked in it stays.
void QueryPanelView::fieldEntered(Field f) {
    QComboBox* box = combo(f);
    if (!box) return;
    // setList empties the text as well, so it is saved before and put back after.
    auto refill = [this, box](const QStringList& entries) {
        const QString kept = box->currentText();
        setList(box, entries);
        box->setEditText(kept);
    };
    switch (f) {
    case Field::IssueSite:
        refill(Query::siteNames());
        break;
    case Field::IssueDepartment:
        if (refuse(Field::IssueSite, QStringLiteral("工地名称不能为空，请选择工地名称！"))) return;
        refill(Query::departmentsOf(text(Field::IssueSite).trimmed()));
        break;
    case Field::IssuePerson:
        // Two fields are needed here, so refuse() does not fit. The list is emptied, which keeps
        // persons of an earlier site or department from being offered.
        if (text(Field::IssueSite).isEmpty() || text(Field::IssueDepartment).isEmpty()) {
            setList(box, {});
            Prompt::message(QStringLiteral("请选择工地名称和领料部门"));
            return;
        }
        refill(
            Query::pickupPersonsOf(text(Field::IssueSite).trimmed(), text(Field::IssueDepartment).trimmed()));
        break;
    case Field::IssueGrade:
        if (refuse(Field::IssueProductName, QStringLiteral("品名不能为空，请选择品名！"))) return;
        refill(Query::specificationsOf(text(Field::IssueProductName).trimmed()));
        break;
    case Field::IssueStage:
        if (refuse(Field::IssueSite, QStringLiteral("请选择工地名称！"))) return;
        refill(Query::stagesOf(text(Field::IssueSite).trimmed()));
        break;
    case Field::Grade:
        if (refuse(Field::ProductName, QStringLiteral("请选择品名！"))) return;
        refill(Query::specificationsOf(text(Field::ProductName).trimmed()));
        break;
    // The other boxes keep the list that ChooseQueryItem gave them.
    default:
        break;
    }
}

// ---- running ------------------------------------------------------------------------------------

// While a run fills the grid nothing may start another; the rows already shown can be read.
void QueryPanelView::setPanelEnabled(bool on) {
    // The casts give the list one element type. The grid is not in it, so it can still be
    // scrolled; only sorting by its header is switched off.
    for (QWidget* w :
         {static_cast<QWidget*>(m_frame3), m_rows, static_cast<QWidget*>(m_frm), static_cast<QWidget*>(m_run),
          static_cast<QWidget*>(m_export), static_cast<QWidget*>(m_close)})
        w->setEnabled(on);
    m_grid->setSortOnHeaderClick(on);
}

// Checks the choice, the dates and the conditions in turn, opens the first page and hands the
// results to the grid. From the point where the panel is disabled, each early return has to call
// stop(), and does so before its message, or the panel would stay locked.
void QueryPanelView::RunQuery() {
    if (m_running) return;
    endRun();
    setPanelEnabled(false);
    m_grid->setRows(1);
    m_grid->clear();
    m_pageStart = 0;
    m_shownItem = nullptr;
    m_results.reset();
    // Totals of an earlier run never stand under other rows.
    for (QLineEdit* e : m_totals)
        e->clear();
    auto stop = [this] { setPanelEnabled(true); };

    const Query::Item* item = m_chosen < 0 ? nullptr : Query::item(m_chosen);
    if (!item) {
        stop();
        Prompt::message(QStringLiteral("请选择查询项目"));
        return;
    }
    // Three outcomes: a bad date names its field, which gets the focus; no statement means that no
    // condition was chosen; otherwise the statement is kept, since FillGridPage opens it again.
    const Query::Built built = Query::buildStatement(*item, values());
    if (built.badDate) {
        stop();
        Prompt::warning(InputFilters::dateMessageFor(fieldWidget(*built.badDate)));
        fieldWidget(*built.badDate)->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_statement = built.statement;
    if (!m_statement) {
        stop();
        Prompt::warning(QStringLiteral("请选择查询条件!"));
        return;
    }
    auto results = std::make_shared<Query::Results>();
    // What the reader finishes is taken at once; the timer only looks again now and then.
    results->setOnProgress([this] {
        // The callback is set before open(), so progress may be reported before startWaiting has
        // begun the wait; it is ignored until then and after the run has ended.
        if (!m_running) return;
        // Stops the pending tick, since fillMore is called right here and sets the next one
        // itself.
        m_fill->stop();
        fillMore();
    });
    if (!results->open(*item, *m_statement, kFirstPage)) {
        stop();
        Prompt::failure(QStringLiteral("查询条件出错!"), results->error());
        return;
    }
    if (results->count() == 0) {
        m_grid->clear();
        stop();
        Prompt::warning(QStringLiteral("对不起，没有您要查询的信息！！"));
        return;
    }
    // Stored only now, so a failed or empty query leaves no results and no shown item behind.
    m_results = results;
    m_shownItem = item;
    applyFillLayout(*item);
    markShownKinds();
    m_grid->gridModel()->setRowSource(std::make_shared<ResultRows>(results, [this] { startWaiting(); }));
    m_grid->sync();
    // The count from which fillMore tells that the order has changed since the grid last read it.
    m_orderShown = results->orderChanges();
    // A result that is complete already is finished at once, without the waiting strip.
    if (results->done())
        finishRun();
    else
        startWaiting();
}

// Entered from a run and from a sort alike. m_running is set before the first tick, because
// fillMore does nothing without it.
void QueryPanelView::startWaiting() {
    m_running = true;
    setPanelEnabled(false);
    m_cmd->setText(kWaitCaption);
    m_cmd->show();
    m_cmd->raise();
    m_fill->start(kPollMs);
}

void QueryPanelView::fillMore() {
    if (!m_running) return;

    // step() answers whether more is to come; while it does, the timer is set again for another 10
    // ms.
    const bool more = m_results->step();
    if (m_results->orderChanges() != m_orderShown) {
        m_orderShown = m_results->orderChanges();
        m_grid->gridModel()->sourceChanged(true);
        // Now, before the end of the run puts the current cell on the last row.
        m_grid->sync();
    }
    showTotals();
    if (more)
        m_fill->start(kPollMs);
    else
        finishRun();
}

// The totals stand under the grid as soon as they are summed, the rows may still be coming.
void QueryPanelView::showTotals() {
    const std::optional<Query::Totals>& sums = m_results->totals();
    // Does nothing until the sums are ready, so it may be called on each tick. A total without a
    // value keeps the empty text RunQuery gave it.
    if (!m_results->totalsReady() || !sums) return;
    for (int t = 0; t < Query::kTotalCount; ++t)
        if (const std::optional<QString>& s = (*sums)[size_t(t)]) m_totals[size_t(t)]->setText(*s);
}

// Unlocks the panel before an error is reported, so the rows that did arrive can be used once the
// message is closed.
void QueryPanelView::finishRun() {
    SetGridColor(m_grid);
    showTotals();
    m_running = false;
    setPanelEnabled(true);
    m_cmd->hide();
    m_cmd->setText(QString());
    if (!m_results->error().isEmpty()) Prompt::failure(QStringLiteral("查询条件出错!"), m_results->error());
}

// ---- page fill ----------------------------------------------------------------------------------

void QueryPanelView::FillGridPage() {
    // Reads one page of up to 20 rows through a cursor of its own, starting after m_pageStart
    // rows, and adds it under the item's page layout. It needs a finished run and an item that has
    // such a layout.
    if (!m_shownItem || !m_statement || m_shownItem->page.isEmpty() || m_running) return;
    Query::Cursor page;
    if (!page.open(*m_shownItem, *m_statement)) return;
    QList<QStringList> skipped;
    // Reads past the earlier rows in chunks and throws them away: with m_pageStart at 1200 it
    // fetches 500, 500 and 200. At 0 the loop is not entered.
    while (page.rowsRead() < m_pageStart &&
           page.fetch(std::min(kChunk, m_pageStart - page.rowsRead()), &skipped))
        skipped.clear();
    QList<QStringList> rows;
    page.fetchPage(20, &rows);
    m_grid->setCols(int(m_shownItem->page.size()));
    // Comes after setCols because shownKinds goes by the number of columns.
    markShownKinds();
    // The number beside a row restarts on each page: with m_pageStart 40 the rows count 1 to 20,
    // since 40 % 20 + 1 is 1 and 59 % 20 + 1 is 20.
    for (int k = 0; k < rows.size(); ++k)
        m_grid->addRow(rows.at(k), (m_pageStart + k) % 20 + 1);
    for (int c = 0; c < m_shownItem->page.size(); ++c) {
        m_grid->setFixedAlignment(c, FlexGrid::Align::Center);
        m_grid->setColWidthForFont(c, m_shownItem->page.at(c).width);
    }
    if (rows.size() == 20) SetGridEvenColor(m_grid);
}

// ---- export -------------------------------------------------------------------------------------

void QueryPanelView::Export() {
    // The rows are read while the export runs: a run still filling them would move them under it.
    if (m_running) return;
    const QString path = Excel::chooseExportPath(m_frmFind->window());
    m_cmd->show();
    m_cmd->raise();
    if (!path.isEmpty()) {
        m_cmd->setText(Excel::kExporting);
        // Paints the caption at once instead of waiting for the event loop, as the export starts
        // on the next lines.
        m_cmd->repaint();
        QString why;
        switch (Excel::exportWithProgress(Excel::gridRows(*m_grid), exportLayout(), path, m_frmFind->window(),
                                          &why)) {
        case Excel::Outcome::Written:
            m_cmd->setText(Excel::kExportDone);
            break;
        case Excel::Outcome::Failed:
            m_cmd->setText(Excel::kExportFailed);
            Prompt::failure(Excel::kExportFailed, why);
            break;
        case Excel::Outcome::Cancelled:
            m_cmd->setText(QString());
            break;
        }
    }
    // The outcome stays readable for 300 ms. A run or sort begun in that time has put the wait
    // caption on the strip, which must then stay. With m_cmd as context the call is dropped if the
    // strip is deleted first.
    QTimer::singleShot(300, m_cmd, [cmd = m_cmd] {
        if (cmd->text() != kWaitCaption) cmd->hide();
    });
}

// Header rows and column kinds come from the grid as it stands, so the export matches the layout
// on screen.
Excel::Layout QueryPanelView::exportLayout() const {
    Excel::Layout layout;
    layout.headerRows = m_grid->fixedRows();
    layout.kinds = shownKinds();
    return layout;
}

// Each shown column's kind from the item's column it shows: the full layout's columns in order,
// the page fill's by their field.
QList<ValueKind> QueryPanelView::shownKinds() const {
    QList<ValueKind> kinds;
    if (!m_shownItem) return kinds;
    // The layout is recognised by its column count, the full one first, so it wins if both have
    // the same number. With no item shown, or a count that fits neither, the list is empty.
    if (m_grid->cols() == m_shownItem->columns.size()) {
        for (const Query::Column& c : m_shownItem->columns)
            kinds << c.kind;
    } else if (m_grid->cols() == m_shownItem->page.size()) {
        for (const Query::PageColumn& p : m_shownItem->page) {
            // Text stands when no column of the item has the page column's field.
            ValueKind kind = ValueKind::Text;
            for (const Query::Column& c : m_shownItem->columns)
                if (c.field == p.field) kind = c.kind;
            kinds << kind;
        }
    }
    return kinds;
}

// The item says which columns hold money, whatever their titles (and whatever the last item's were).
void QueryPanelView::markShownKinds() {
    // Needs m_shownItem and the grid's columns set beforehand, as shownKinds reads both.
    m_grid->declareColKinds(shownKinds());
}
