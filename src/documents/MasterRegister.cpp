/*
 * Couples a list grid with a set of entry boxes, so that choosing a row copies its cells into the
 * boxes and saving passes the current mode to the setup's store callback. The setup supplies the
 * callbacks and button switches, while this code fixes the order in which they run. The mode tells
 * adding from changing, m_currentRow remembers the row last chosen, and m_filling keeps
 * programmatic grid changes from counting as a choice. The UnsavedWork object watches the boxes,
 * and choose() consults it before overwriting them. Free helpers read and write the different box
 * types as plain text.
 */
#include "documents/MasterRegister.h"

#include "common/FlexGrid.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"
#include "documents/FormParts.h"
#include "documents/MasterDataUi.h"
#include "documents/UnsavedWork.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextEdit>
#include <cmath>

namespace MasterRegister {

namespace {
// A date picker at its lowest date, shown by its special text, holds no date.
bool isBlankDate(const QDateEdit* d) {
    // Both conditions are needed: without a special text the minimum date is an ordinary date and
    // is returned as one.
    return d->date() == d->minimumDate() && !d->specialValueText().isEmpty();
}
} // namespace

QString text(const QWidget* box) {
    if (auto* d = qobject_cast<const QDateEdit*>(box))
        return isBlankDate(d) ? QString() : d->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (auto* e = qobject_cast<const QLineEdit*>(box)) return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(box)) return c->currentText();
    if (auto* l = qobject_cast<const QLabel*>(box)) return l->text();
    if (auto* t = qobject_cast<const QTextEdit*>(box)) return t->toPlainText();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(box)) return p->toPlainText();
    return QString();
}

// Writes date pickers, line edits and combo boxes only; the labels and multi-line boxes that
// text() can read are left unchanged.
void setText(QWidget* box, const QString& t) {
    if (auto* d = qobject_cast<QDateEdit*>(box)) {
        // A stored date may carry its time; no date leaves the picker blank.
        const QDate day = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        d->setDate(day.isValid() ? day : d->minimumDate());
    } else if (auto* e = qobject_cast<QLineEdit*>(box)) {
        e->setText(t);
    } else if (auto* c = qobject_cast<QComboBox*>(box)) {
        // A text shown in an editable box is no choice from its list; a list-only box shows its entry.
        c->setCurrentIndex(c->isEditable() ? -1 : c->findText(t));
        // The text goes in after the index, because changing the index rewrites the edit line
        // itself.
        if (c->isEditable()) c->setEditText(t);
    }
}

Control::Control(QWidget* w) : m_widget(w) {}
Control::Control(QAction* a) : m_action(a) {}

void Control::setEnabled(bool on) const {
    if (m_widget) m_widget->setEnabled(on);
    if (m_action) m_action->setEnabled(on);
}

bool Control::isSet() const {
    return m_widget || m_action;
}

bool Control::isEnabled() const {
    // A widget takes precedence over an action, and a control holding neither counts as disabled.
    return m_widget ? m_widget->isEnabled() : m_action && m_action->isEnabled();
}

// Rounds to the nearest whole number with halves going away from zero, so a value of 2.5 gives 3
// and -2.5 gives -3.
int wholeNumber(const QString& t) {
    return int(std::lround(Num::val(t.trimmed())));
}

} // namespace MasterRegister

using namespace MasterRegister;

// Matches actions by object name, not by the caption shown. Actions with other names are ignored,
// and a role without a match keeps the control it had.
void MasterRegisterList::Setup::bindBar(const QList<QAction*>& bar) {
    const std::pair<const char*, Role> roles[] = {
        {"添加", AddRole}, {"修改", ModifyRole}, {"删除", DeleteRole}, {"保存", SaveRole}};
    for (QAction* a : bar)
        for (const auto& [caption, role] : roles)
            if (a->objectName() == QString::fromUtf8(caption)) buttons[role] = a;
}

// Format, widths and kinds all come from the same list, so their positions agree. The kinds are
// cleared first so that a second call replaces them instead of appending.
void MasterRegisterList::Setup::columns(const QList<ListColumn>& list, const ListFieldOf& fieldOf) {
    format = listFormat(list);
    widths = listTwips(list);
    kinds.clear();
    for (const ValueKind k : listKinds(list, fieldOf))
        kinds.push_back(k);
}

MasterRegisterList::MasterRegisterList(FlexGrid* grid, Setup setup, QObject* parent)
    : QObject(parent), m_grid(grid), m_setup(std::move(setup)), m_work(new UnsavedWork(this)) {
    // This must run before the watches below, since it adds the declared fields to the cells and
    // required lists they go through.
    takeFields();
    for (const auto& [col, box] : m_setup.cells)
        m_work->watch(box);
    for (const Required& r : m_setup.required)
        m_work->watch(r.box);
    m_work->canSave = [this] {
        const Control& b = m_setup.buttons[SaveRole];
        return *m_mode != None && (b.isSet() ? b.isEnabled() : true);
    };
    m_work->save = [this] {
        // While m_closing is set, save() does not ask whether to continue, so a save started from
        // here cannot begin another record.
        m_closing = true;
        const bool saved = save();
        m_closing = false;
        return saved;
    };
}

// Creates the declared fields and appends them to the same lists that a setup can fill by hand, so
// later steps treat both alike. With no declared fields the setup is used as it stands.
void MasterRegisterList::takeFields() {
    if (m_setup.fields.isEmpty()) return;
    m_fields.create(m_setup.panel ? m_setup.panel : m_grid->parentWidget(), m_setup.fields);
    // A value a chooser wrote was chosen by the user as much as a typed one.
    m_fields.chooserWrote = [this] { m_work->touch(); };
    for (const HeaderField& f : m_setup.fields) {
        QWidget* w = m_fields.widgetOf(f);
        if (f.listColumn >= 0) m_setup.cells.emplace_back(f.listColumn, w);
        if (f.role == HeaderField::Role::Number) m_setup.numberBox = w;
        if (f.clearedForNext) m_setup.clearOnAdd.push_back(w);
        if (!f.required.isEmpty()) m_setup.required.push_back({w, requiredMessage(f), f.openWhenRefused});
    }
    if (QWidget* w = field(m_setup.focusOnAddColumn)) m_setup.focusOnAdd = w;
    if (QWidget* w = field(m_setup.focusOnChooseColumn)) m_setup.focusOnChoose = w;
}

void MasterRegisterList::placeFields(QGridLayout* grid, const QList<QWidget*>& after) const {
    m_fields.place(grid);
    QWidget* last = nullptr;
    for (const HeaderField& f : m_fields.fields()) {
        last = m_fields.widgetOf(f);
        InputFilters::focusColour(last);
    }
    // The fields are made after the list; Tab still leaves the last field for what follows it.
    for (QWidget* w : after) {
        // Each widget is chained to the one before it: for fields A and B followed by X and Y, the
        // order set here is B, X, Y.
        if (last) QWidget::setTabOrder(last, w);
        last = w;
    }
}

bool MasterRegisterList::pick(const QString& column) const {
    const QWidget* w = field(column);
    return w && m_fields.choose(w->objectName());
}

QLineEdit* MasterRegisterList::line(const QString& column) const {
    return qobject_cast<QLineEdit*>(field(column));
}

QVariantMap MasterRegisterList::record() const {
    return m_fields.record();
}

QComboBox* MasterRegisterList::combo(const QString& column) const {
    return qobject_cast<QComboBox*>(field(column));
}

// An empty text means something different to each box: a date picker goes to its minimum date, and
// a list-only combo box selects a blank entry or, if it has none, nothing.
void MasterRegisterList::clearEntry() {
    for (QWidget* box : m_setup.clearOnAdd)
        MasterRegister::setText(box, QString());
}

// A click on the row already chosen runs choose() again and reloads its cells, which
// chooseOnMove() does not do.
void MasterRegisterList::chooseOnClick() {
    connect(m_grid, &FlexGrid::cellClicked, this, [this](int r, int) { choose(r); });
}

void MasterRegisterList::chooseOnMove() {
    // Moving to another row chooses it; the grid taking the focus on its current row does not.
    connect(m_grid, &FlexGrid::currentCellChanged, this, [this](int r, int) {
        if (!m_filling && r != m_currentRow) choose(r);
    });
}

// Empties the grid down to its heading row, so records start at row 1, and sets format, widths and
// column kinds again. It also marks the entry clean, so a caller that must keep the unsaved state
// has to save it beforehand.
void MasterRegisterList::reset() {
    m_filling = true;
    m_grid->clear();
    if (m_setup.cols > 0) m_grid->setCols(m_setup.cols);
    m_grid->setRows(1);
    m_grid->setFormatString(m_setup.format);
    m_grid->setColWidthsForFont(m_setup.widths);
    for (size_t c = 0; c < m_setup.kinds.size(); ++c)
        m_grid->setColKind(int(c), m_setup.kinds[c]);
    m_currentRow = m_grid->row();
    m_filling = false;
    m_work->markClean();
}

void MasterRegisterList::load(const QList<QStringList>& rows, bool selectFirst) {
    reset();
    fill(rows, selectFirst);
}

// Replaces the rows while an entry is being typed: the touched state is read before reset() clears
// it and put back afterwards. load() lets it go.
void MasterRegisterList::showRows(const QList<QStringList>& rows) {
    const bool touched = m_work->isTouched();
    reset();
    if (touched) m_work->touch();
    fill(rows, false);
}

void MasterRegisterList::fill(const QList<QStringList>& rows, bool selectFirst) {
    m_filling = true;
    {
        // The blocker silences the grid for every listener, whereas m_filling is only known to
        // this class. Selecting the first row here therefore moves the cursor without copying that
        // row into the boxes.
        const QSignalBlocker quiet(m_grid);
        for (const QStringList& r : rows)
            m_grid->addRow(r);
        if (selectFirst && m_grid->rows() > 1) m_grid->setCurrentCell(1, 0);
    }
    m_currentRow = m_grid->row();
    m_filling = false;
}

// A row outside the grid gives an empty list; row 0 is accepted and gives the headings.
QStringList MasterRegisterList::cells(int row) const {
    QStringList out;
    if (row < 0 || row >= m_grid->rows()) return out;
    for (int c = 0; c < m_grid->cols(); ++c)
        out << m_grid->textMatrix(row, c);
    return out;
}

// Returns the first record whose first column holds the number, or -1. Blank cells are skipped so
// that they are not read as a number.
int MasterRegisterList::rowOf(int no) const {
    for (int r = 1; r < m_grid->rows(); ++r)
        if (!m_grid->textMatrix(r, 0).isEmpty() && wholeNumber(m_grid->textMatrix(r, 0)) == no) return r;
    return -1;
}

// Switching off comes second, so a role named in both lists ends up disabled; a role in neither
// keeps its state.
void MasterRegisterList::apply(const Switch& s) {
    for (Role r : s.on)
        m_setup.buttons[r].setEnabled(true);
    for (Role r : s.off)
        m_setup.buttons[r].setEnabled(false);
}

void MasterRegisterList::show(int row) {
    for (const auto& [col, box] : m_setup.cells) {
        const QString cell = m_grid->textMatrix(row, col);
        MasterRegister::setText(box, m_setup.trimCells ? cell.trimmed() : cell);
    }
}

// Returns true only when the row's record has been put into the boxes. The heading row or a row
// out of range is remembered as current but shows nothing.
bool MasterRegisterList::choose(int row) {
    if (m_filling) return false;
    if (row < 1 || row >= m_grid->rows()) {
        m_currentRow = row;
        return false;
    }
    if (m_setup.skipEmptyRows && m_grid->textMatrix(row, 0).isEmpty()) return false;
    // A record typed and not saved is not thrown away by a row chosen: the user saves it, gives
    // it up, or stays with it (the list going back to where it was). Once saved, the list is read
    // again and the row clicked may be another: nothing more is shown.
    if (m_work->hasWork()) {
        const int before = m_currentRow;
        const QMessageBox::StandardButton answer = Prompt::questionYesNoCancel(UnsavedWork::question());
        if (answer == QMessageBox::Yes) {
            save();
            return false;
        }
        if (answer != QMessageBox::No) {
            // Moving the cursor back raises the grid's own change signal; m_filling stops that
            // from entering choose() again and repeating the question.
            m_filling = true;
            if (before >= 1 && before < m_grid->rows()) m_grid->setCurrentCell(before, m_grid->col());
            m_filling = false;
            m_currentRow = before;
            return false;
        }
        m_work->markClean();
    }
    m_currentRow = row;
    show(row);
    // The mode is set before the chosen callback runs, so the callback already sees Change.
    if (m_setup.chooseChanges) *m_mode = Change;
    if (m_setup.chosen) m_setup.chosen(row);
    apply(m_setup.onChoose);
    if (m_setup.focusOnChoose) m_setup.focusOnChoose->setFocus();
    // Filling the boxes may itself count as an edit, so the work is marked clean only after the
    // last step that can write to them.
    m_work->markClean();
    return true;
}

// Begins a new record. If nextNumber yields nothing, it returns before the mode, boxes or buttons
// have changed. Otherwise the number comes from nextNumber, then nextText, then next, whichever is
// provided first. The adding callback runs after the number and today's date are in place, so it
// can replace them.
bool MasterRegisterList::startAdd() {
    std::optional<QString> no;
    if (m_setup.nextNumber && !(no = m_setup.nextNumber())) return false;
    *m_mode = Add;
    clearEntry();
    for (const HeaderField& f : m_setup.fields)
        if (f.role == HeaderField::Role::Date)
            MasterRegister::setText(m_fields.widgetOf(f), DateUtil::shortDate(Clock::today()));
    if (m_setup.numberBox && no)
        MasterRegister::setText(m_setup.numberBox, *no);
    else if (m_setup.numberBox && m_setup.nextText)
        MasterRegister::setText(m_setup.numberBox, m_setup.nextText());
    else if (m_setup.numberBox && m_setup.next)
        MasterRegister::setText(m_setup.numberBox, QString::number(m_setup.next()));
    if (m_setup.adding) m_setup.adding();
    apply(m_setup.onAdd);
    if (m_setup.focusOnAdd) m_setup.focusOnAdd->setFocus();
    m_work->markClean();
    return true;
}

// Leaves the boxes and the chosen row alone; only focus, buttons and mode change, and the next
// save then goes to the store as a change.
void MasterRegisterList::startModify() {
    if (m_setup.focusOnAdd) m_setup.focusOnAdd->setFocus();
    apply(m_setup.onModify);
    *m_mode = Change;
}

bool MasterRegisterList::refuseInput(QWidget* box, const QString& message, bool enable) const {
    if (m_setup.refuseAsInformation)
        Prompt::information(message);
    else
        Prompt::message(message);
    // A disabled widget cannot take the focus, so it is enabled first. The constant false lets
    // callers refuse and return in one statement.
    if (enable) box->setEnabled(true);
    box->setFocus();
    return false;
}

// Stops at the first failure, so the user gets one message at a time. Typed dates are checked
// across the whole window, then required boxes in setup order, then invalid days if the setup has
// a message for them, and finally the numbers.
bool MasterRegisterList::checkRequired() {
    if (!InputFilters::checkTypedDates(m_grid->window())) return false;
    for (const Required& r : m_setup.required) {
        const QString t = MasterRegister::text(r.box);
        if ((m_setup.trimRequired ? t.trimmed() : t).isEmpty())
            return refuseInput(r.box, r.message, r.enable);
    }
    if (const HeaderField* f = m_setup.badDate.isEmpty() ? nullptr : m_fields.notADay())
        return refuseInput(m_fields.widgetOf(*f), m_setup.badDate, false);
    for (const auto& [col, box] : m_setup.cells)
        if (InputFilters::isNumberBox(box) && !InputFilters::NumberCheck(box)) return false;
    return m_fields.checkNumbers();
}

bool MasterRegisterList::write() {
    if (*m_mode == None && !m_setup.saveWithoutMode) return false;
    const StoreOutcome r = m_setup.store(*m_mode);
    // Each attempt that reaches the store replaces the print data, and a failed one leaves it
    // empty.
    m_savedPrint = r ? r.print : std::nullopt;
    return m_setup.tellSaved ? m_setup.tellSaved(r) : told(r, MasterDataUi::kSaveFailed);
}

bool MasterRegisterList::told(const StoreOutcome& r, const QString& failed) const {
    return FormParts::showOutcome(r, failed,
                                  {.refusal = m_setup.refusalAsWarning ? FormParts::Refusal::Warning
                                                                       : FormParts::Refusal::Information});
}

// The prepare callback comes first so that values it fills in pass through the same checks as
// typed ones. The refused callback answers only a failed write, not a failed check.
bool MasterRegisterList::save() {
    if (m_setup.prepare && !m_setup.prepare()) return false;
    if (!checkRequired()) return false;
    if (m_setup.check && !m_setup.check()) return false;
    if (!write()) {
        if (m_setup.refused) m_setup.refused();
        return false;
    }
    if (m_setup.refresh) m_setup.refresh();
    m_work->markClean();
    // The record is already stored here, so the result is true even if startAdd() cannot get a
    // number. Continuing skips the finished callback and the afterSave buttons, because startAdd()
    // sets its own.
    if (m_setup.askContinue && !m_closing &&
        Prompt::question(MasterDataUi::kContinue, m_setup.continueTitle)) {
        startAdd();
        return true;
    }
    if (m_setup.finished) m_setup.finished();
    apply(m_setup.afterSave);
    return true;
}

// Accepts the grid's present row as chosen without loading it, so chooseOnMove() does not react to
// that row.
void MasterRegisterList::takeCurrentRow() {
    m_currentRow = m_grid->row();
}

bool MasterRegisterList::remove() {
    const StoreOutcome r = m_setup.remove();
    m_savedPrint.reset(); // what the last save printed is no longer there to print
    if (!(m_setup.tellRemoved ? m_setup.tellRemoved(r) : told(r, MasterDataUi::kDeleteFailed))) return false;
    // A removed callback takes the place of refresh, so it has to bring the list up to date itself
    // if that is wanted.
    if (m_setup.removed)
        m_setup.removed();
    else if (m_setup.refresh)
        m_setup.refresh();
    apply(m_setup.afterDelete);
    m_work->markClean();
    return true;
}
