/*
 * Builds the shared parts of register pages: a date box that can be blank, a tab that lists
 * records and resets its inputs, and helpers that lay out inputs and fill grids. The input helpers
 * create a named widget under the grid layout's own widget and pass through one placing step, so
 * that layout must already be set on a widget. Both ways of filling a grid meet in one routine,
 * with or without declared column kinds. A register list is wired on top of such a grid, and a
 * search's first row can be loaded into it as a change.
 */
#include "documents/ContractFormParts.h"

#include "common/DialogRunner.h"
#include "common/FlexGrid.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/common/Clock.h"
#include "dialogs/RegisterSearch.h"
#include "dialogs/SearchDialog.h"
#include "documents/FormParts.h"
#include "documents/MasterDataUi.h"
#include "documents/UnsavedWork.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

namespace {
// Stands for "no date": a box holding 1900-01-01 reads as blank, so that day cannot be entered as
// a real one.
const QDate kBlankDay(1900, 1, 1);
}

ContractDateBox::ContractDateBox(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setMinimumDate(kBlankDay);
    // Qt shows this text in place of the date only while the date equals the minimum, which is why
    // the minimum is the blank day. An empty string would switch the feature off and show
    // 1900-01-01, hence the space.
    setSpecialValueText(QStringLiteral(" "));
    blank();
    InputFilters::typedDates(this);
}

bool ContractDateBox::isBlank() const {
    return date() == kBlankDay;
}

void ContractDateBox::blank() {
    setDate(kBlankDay);
}

void ContractDateBox::setDay(const QDate& d) {
    // QDateEdit ignores an invalid date, which would leave the previous record's day showing, so
    // it becomes the blank day instead.
    setDate(d.isValid() ? d : kBlankDay);
}

QString ContractDateBox::day() const {
    return isBlank() ? QString() : date().toString(QStringLiteral("yyyy-MM-dd"));
}

void ContractDateBox::mousePressEvent(QMouseEvent* e) {
    // Set before the base class handles the click, so that the calendar opens at today and not at
    // 1900.
    if (isBlank()) setDate(Clock::today());
    QDateEdit::mousePressEvent(e);
}

void ContractDateBox::keyPressEvent(QKeyEvent* e) {
    // A key that reaches a blank box puts today in first, even if the key itself types nothing;
    // the base class then edits that date.
    if (isBlank()) setDate(Clock::today());
    QDateEdit::keyPressEvent(e);
}

// Leaves the list and the bar null: the deriving class must set both before reload() or reset() is
// called.
ContractRegisterTab::ContractRegisterTab(QWidget* form, std::function<QList<QVariantMap>()> records)
    : QWidget(form), m_records(std::move(records)) {}

void ContractRegisterTab::reload() {
    m_list->load(m_list->fields().listRows(m_records()));
}

void ContractRegisterTab::reset() {
    m_list->clearEntry();
    m_list->apply({{MasterRegister::AddRole},
                   {MasterRegister::ModifyRole, MasterRegister::DeleteRole, MasterRegister::SaveRole,
                    MasterRegister::CloseRole}});
    m_bar->setEnabled(true);
    m_list->setMode(MasterRegisterList::None);
    // Comes last, so that emptying the inputs above does not count as typed work.
    m_list->unsavedWork()->markClean();
}

namespace ContractParts {

namespace {
void place(QGridLayout* g, QWidget* w, const QString& label, int row, int col, int span) {
    if (!label.isEmpty()) g->addWidget(new QLabel(label, g->parentWidget()), row, col);
    // The input starts one column after its label: col 2 with span 3 puts the label in column 2
    // and the input in columns 3 to 5. An empty label leaves its cell free.
    g->addWidget(w, row, col + 1, 1, span);
    InputFilters::focusColour(w);
}
} // namespace

QLineEdit* text(QGridLayout* g, const QString& name, const QString& label, int row, int col, int span) {
    auto* t = new QLineEdit(g->parentWidget());
    t->setObjectName(name);
    place(g, t, label, row, col, span);
    return t;
}

QComboBox* combo(QGridLayout* g, const QString& name, const QString& label, int row, int col,
                 const QStringList& items, bool editable) {
    auto* c = new QComboBox(g->parentWidget());
    c->setObjectName(name);
    c->setEditable(editable);
    c->addItems(items);
    // Adding items to an empty combo box selects the first one; this undoes it, so the box opens
    // with nothing chosen.
    c->setCurrentIndex(-1);
    if (editable) c->setEditText(QString());
    place(g, c, label, row, col, 1);
    return c;
}

ContractDateBox* date(QGridLayout* g, const QString& name, const QString& label, int row, int col) {
    auto* d = new ContractDateBox(g->parentWidget());
    d->setObjectName(name);
    place(g, d, label, row, col, 1);
    return d;
}

void beside(QGridLayout* g, QWidget* input, QWidget* button) {
    const int at = g->indexOf(input);
    // Only a direct item of the grid is found. A second call for the same input does nothing,
    // since the input then sits in the nested row layout.
    if (at < 0) return;
    int row = 0, col = 0, rows = 1, cols = 1;
    g->getItemPosition(at, &row, &col, &rows, &cols);
    // takeAt gives up ownership of the layout item, so it is deleted here; the input widget itself
    // lives on and goes into the pair, which takes over the same cell and span.
    delete g->takeAt(at);
    auto* pair = new QHBoxLayout;
    pair->setSpacing(2);
    pair->addWidget(input, 1);
    pair->addWidget(button);
    g->addLayout(pair, row, col, rows, cols);
}

FlexGrid* grid(QWidget* page, const QString& name, const QString& format, const std::vector<int>& widths,
               bool fixedFirstColumn) {
    auto* g = new FlexGrid(page);
    g->setObjectName(name);
    g->setSelection(FlexGrid::Selection::Row);
    g->setSortOnHeaderClick(true);
    fill(g, format, widths, {});
    if (fixedFirstColumn) g->setFixedCols(1);
    return g;
}

namespace {
void fillWith(FlexGrid* g, const QString& format, const std::vector<int>& widths,
              const QList<QStringList>& rows, const QList<ListColumn>* kinds) {
    g->clear();
    // Leaves one row, for the header; the records are appended after it.
    g->setRows(1);
    g->setFormatString(format);
    for (size_t c = 0; c < widths.size(); ++c)
        g->setColWidth(int(c), widths[c]);
    // What the declared columns hold before their cells are written, which shows them.
    if (kinds) declareListKinds(g, *kinds);
    for (const QStringList& r : rows)
        g->addRow(r);
    g->setRow(0);
}
} // namespace

void fill(FlexGrid* g, const QString& format, const std::vector<int>& widths,
          const QList<QStringList>& rows) {
    fillWith(g, format, widths, rows, nullptr);
}

FlexGrid* grid(QWidget* page, const QString& name, const QList<ListColumn>& columns, bool fixedFirstColumn) {
    FlexGrid* g = grid(page, name, listFormat(columns), listTwips(columns), fixedFirstColumn);
    // The fill inside the other overload declares no kinds, so they are declared here while the
    // grid has no records.
    declareListKinds(g, columns);
    return g;
}

void fill(FlexGrid* g, const QList<ListColumn>& columns, const QList<QStringList>& rows) {
    fillWith(g, listFormat(columns), listTwips(columns), rows, &columns);
}

// The setup is a copy, and its trimCells and tellSaved are replaced whatever the caller put there.
MasterRegisterList* registerList(FlexGrid* grid, MasterRegisterList::Setup s, QObject* form) {
    s.trimCells = true;
    s.tellSaved = [](const StoreOutcome& o) {
        return FormParts::showOutcome(
            o, MasterDataUi::kSaveFailed,
            {.refusal = FormParts::Refusal::Message, .afterwards = QStringLiteral("保存数据库失败！")});
    };
    auto* list = new MasterRegisterList(grid, std::move(s), form);
    list->chooseOnClick();
    list->chooseOnMove();
    QWidget* page = grid->parentWidget();
    // Typed work can be saved only while the page is showing, an entry is open and the save button
    // is enabled; after a tab's reset the mode is None, so this gives false.
    list->unsavedWork()->canSave = [page, list] {
        return page->isVisible() && list->mode() != MasterRegisterList::None &&
               list->setup().buttons[MasterRegister::SaveRole].isEnabled();
    };
    return list;
}

std::function<std::optional<QString>()> numbering(DocKind kind) {
    // The number is drawn at each call of the returned function, not when it is made.
    return [kind] {
        QString why;
        const std::optional<QString> no = NewDocNo(kind, &why);
        if (!no) Prompt::warning(why);
        return no;
    };
}

bool showFound(MasterRegisterList* list, RegisterSearchKind kind, const QString& title, QWidget* parent) {
    const SearchDesc desc = RegisterSearch::describe(kind);
    SearchDialog d(desc, parent);
    d.setWindowTitle(title);
    DialogRunner::exec(&d);
    // Success is judged by the rows found, not by how the dialog was closed.
    if (d.result().empty()) return false;
    const QStringList& found = d.result().front();
    // Columns and cells pair by position, stopping at the shorter of the two.
    for (int c = 0; c < desc.columns.size() && c < found.size(); ++c)
        list->setText(desc.columns[c], found[c]);
    list->setMode(MasterRegisterList::Change);
    list->unsavedWork()->markClean();
    return true;
}

} // namespace ContractParts
