#include "common/FlexGridEditors.h"

#include "common/FlexGrid.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
const char* const kBlank = "blankCell"; // a date picker opened on an empty cell, no date picked since
} // namespace

FlexGridEditors::FlexGridEditors(FlexGrid* grid) : QObject(grid), m_grid(grid) {
    connect(grid, &FlexGrid::cellClicked, this, [this](int row, int col) {
        if (m_openOnClick) open(row, col);
    });
    connect(grid, &FlexGrid::scrolled, this, &FlexGridEditors::hideAll);
    // An editor left over a moved row would write into another line.
    connect(grid, &FlexGrid::rowsAboutToMove, this, &FlexGridEditors::hideAll);
}

FlexGridEditors::~FlexGridEditors() = default;

QComboBox* FlexGridEditors::addCombo(int col, const QString& objectName, Options options) {
    auto* box = new QComboBox(m_grid);
    box->setObjectName(objectName);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    addEditor(col, box, options);
    return box;
}

QLineEdit* FlexGridEditors::addLineEdit(int col, const QString& objectName, Options options) {
    auto* edit = new QLineEdit(m_grid);
    edit->setObjectName(objectName);
    edit->setFrame(false);
    addEditor(col, edit, options);
    return edit;
}

QDateEdit* FlexGridEditors::addDateEdit(int col, const QString& objectName, Options options) {
    auto* edit = new QDateEdit(Clock::today(), m_grid);
    edit->setObjectName(objectName);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    // An empty cell gets a date only when one is picked: moving through it leaves it empty.
    const auto picked = [edit] { edit->setProperty(kBlank, false); };
    connect(edit, &QDateEdit::dateChanged, edit, picked);
    connect(edit->calendarWidget(), &QCalendarWidget::clicked, edit, picked);
    addEditor(col, edit, options);
    // After the editors' own filter, so that its Enter and leaving find the typed date taken.
    InputFilters::typedDates(edit, picked);
    return edit;
}

void FlexGridEditors::addEditor(int col, QWidget* editor, Options options) {
    if (!editor) return;
    if (editor->parentWidget() != m_grid) editor->setParent(m_grid);
    editor->hide();
    editor->installEventFilter(this);
    // Opened on its text selected, the click into it to type keeps it selected.
    InputFilters::keepWholeSelection(editor);
    if (auto* box = qobject_cast<QComboBox*>(editor))
        connect(box, &QComboBox::activated, this, [this, box](int index) { choose(box, index); });
    m_editors[col] = {editor, options};
}

QWidget* FlexGridEditors::editorFor(int col) const {
    const auto it = m_editors.find(col);
    return it == m_editors.end() ? nullptr : it->second.editor.data();
}

QWidget* FlexGridEditors::openEditor() const {
    return m_current && m_current->isVisible() ? m_current.data() : nullptr;
}

const FlexGridEditors::Entry* FlexGridEditors::entryOf(const QWidget* editor, int* col) const {
    // One editor may serve several columns: the column it was opened on comes first.
    if (const auto it = m_editors.find(m_editCol); it != m_editors.end() && it->second.editor == editor) {
        if (col) *col = m_editCol;
        return &it->second;
    }
    for (const auto& [c, e] : m_editors)
        if (e.editor == editor) {
            if (col) *col = c;
            return &e;
        }
    return nullptr;
}

QString FlexGridEditors::editorText(const QWidget* editor) const {
    if (auto* box = qobject_cast<const QComboBox*>(editor)) return box->currentText();
    if (auto* edit = qobject_cast<const QLineEdit*>(editor)) return edit->text();
    if (auto* date = qobject_cast<const QDateEdit*>(editor))
        return date->property(kBlank).toBool() ? QString() : DateUtil::shortDate(date->date());
    return {};
}

bool FlexGridEditors::open(int row, int col) {
    if (openEditor() && m_kept) return false; // the open editor must be finished first
    if (row < m_grid->fixedRows() || row >= m_grid->rows() || col < 0 || col >= m_grid->cols()) return false;
    if (canOpen && !canOpen(row, col)) return false;
    hideAll();
    QWidget* editor = editorFor(col);
    if (!editor) return false;
    // A refusal names the column the editor is over.
    InputFilters::setFieldName(editor, m_grid->textMatrix(0, col).trimmed());
    m_grid->setCurrentCell(row, col);
    QRect cell = m_grid->cellRect(row, col);
    if (cell.isEmpty()) {
        m_grid->scrollTo(m_grid->gridModel()->index(row, col));
        cell = m_grid->cellRect(row, col);
    }
    editor->setGeometry(cell.adjusted(0, 0, 1, 1));

    const QString text = m_grid->textMatrix(row, col);
    if (auto* box = qobject_cast<QComboBox*>(editor))
        box->setEditText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(text);
    else if (auto* date = qobject_cast<QDateEdit*>(editor)) {
        // A date picked once must not be written over a line's own date by a mere visit.
        const auto day = DateUtil::parseDate(text);
        if (day) date->setDate(*day);
        date->setProperty(kBlank, !day);
    }
    m_current = editor;
    m_kept = false;
    m_editRow = row;
    m_editCol = col;
    editor->show();
    editor->raise();
    m_busy = true;
    editor->setFocus(Qt::OtherFocusReason);
    m_busy = false;
    return enter(editor);
}

bool FlexGridEditors::enter(QWidget* editor) {
    int col = -1;
    if (!entryOf(editor, &col)) return false;
    m_current = editor;
    m_editRow = m_grid->row();
    m_editCol = col;
    if (auto* box = qobject_cast<QComboBox*>(editor); box && fillList) {
        // Refilling the list never loses what the box shows.
        const QString text = box->currentText();
        fillList(m_editRow, col, box);
        box->setEditText(text);
    }
    if (entered && !entered(m_editRow, col, editor)) {
        hideEditor(editor);
        return false;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->selectAll();
    else if (auto* box = qobject_cast<QComboBox*>(editor); box && box->lineEdit())
        box->lineEdit()->selectAll();
    return true;
}

void FlexGridEditors::hideEditor(QWidget* editor) {
    const bool was = m_busy;
    m_busy = true;
    editor->hide();
    m_busy = was;
    if (editor == m_current) m_kept = false;
}

void FlexGridEditors::keep(QWidget* editor) {
    m_kept = true;
    const bool was = m_busy;
    m_busy = true;
    editor->setFocus(Qt::OtherFocusReason);
    m_busy = was;
}

bool FlexGridEditors::commitEditor(QWidget* editor, bool mayKeep) {
    int col = -1;
    const Entry* entry = entryOf(editor, &col);
    if (!entry || !editor->isVisible() || m_editRow < 0) return true;
    const int row = m_editRow;
    if (auto* date = qobject_cast<QDateEdit*>(editor); date && !InputFilters::takeTypedDate(date)) {
        if (mayKeep) keep(editor);
        return false;
    }
    QString text = editorText(editor);
    if (entry->options.trim) text = text.trimmed();
    if (InputFilters::isNumberBox(editor)) {
        // A number cell holds a plain number or nothing, whatever way its text came in.
        const std::optional<QString> number = Num::plainNumber(text);
        if (!number) {
            Prompt::information(Num::notNumberMessage(m_grid->textMatrix(0, col).trimmed(), text.trimmed()));
            if (mayKeep) keep(editor);
            return false;
        }
        text = *number;
    }
    if (validate && !validate(row, col, text)) {
        if (mayKeep) keep(editor);
        return false;
    }
    if (m_grid->textMatrix(row, col) != text) {
        m_grid->setTextMatrix(row, col, text);
        emit cellChanged(row, col);
    }
    if (written && !written(row, col)) {
        if (mayKeep) keep(editor);
        return false;
    }
    m_kept = false;
    if (entry->options.hideOnLeave) hideEditor(editor);
    return true;
}

bool FlexGridEditors::commit() {
    QWidget* editor = openEditor();
    return editor ? commitEditor(editor, true) : true;
}

void FlexGridEditors::hideAll() {
    for (auto& [col, entry] : m_editors) {
        QWidget* editor = entry.editor;
        if (!editor || !editor->isVisible()) continue;
        // A scroll or a click elsewhere must not lose what was typed.
        if (editor == m_current && editor->hasFocus() &&
            m_grid->textMatrix(m_editRow, col) != editorText(editor))
            commitEditor(editor, false);
        hideEditor(editor);
    }
    m_kept = false;
}

void FlexGridEditors::choose(QComboBox* combo, int index) {
    int col = -1;
    if (index < 0 || !entryOf(combo, &col) || m_editRow < 0) return;
    const int row = m_editRow;
    const QString item = combo->itemText(index);
    if (m_grid->textMatrix(row, col) != item) {
        m_grid->setTextMatrix(row, col, item);
        emit cellChanged(row, col);
    }
    // The focus stays in the grid, on the next cell: hiding the box that holds it would hand it
    // on to the form's next field, where the next key would replace what that field holds.
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == combo || combo->isAncestorOf(focus) || focus->window() != m_grid->window()) {
        const auto next = m_editors.upper_bound(col);
        const bool was = m_busy;
        m_busy = true;
        m_grid->setCurrentCell(row, next == m_editors.end() ? col : next->first);
        m_grid->setFocus(Qt::OtherFocusReason);
        m_busy = was;
    }
    hideEditor(combo);
    if (chosen) chosen(row, col, item);
}

void FlexGridEditors::clearDate(QWidget* editor) {
    int col = -1;
    if (!entryOf(editor, &col) || m_editRow < 0) return;
    const int row = m_editRow;
    hideEditor(editor);
    if (!m_grid->textMatrix(row, col).isEmpty()) {
        m_grid->setTextMatrix(row, col, QString());
        emit cellChanged(row, col);
    }
    if (written) written(row, col);
    m_grid->setFocus(Qt::OtherFocusReason);
}

void FlexGridEditors::moveOn() {
    const int row = m_editRow, col = m_editCol;
    auto next = m_editors.upper_bound(col);
    int toRow = row;
    if (next == m_editors.end()) {
        next = m_editors.begin();
        toRow = row + 1;
    }
    if (next != m_editors.end() && toRow < m_grid->rows() && open(toRow, next->first)) return;
    if (!openEditor()) m_grid->setFocus(Qt::OtherFocusReason);
}

bool FlexGridEditors::eventFilter(QObject* watched, QEvent* e) {
    auto* editor = qobject_cast<QWidget*>(watched);
    if (!editor || !entryOf(editor)) return QObject::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter takes the date shown, also into an empty cell.
            if (qobject_cast<QDateEdit*>(editor)) editor->setProperty(kBlank, false);
            if (commitEditor(editor, true)) moveOn();
            return true;
        }
        // Tab takes the cell and stays in the grid rather than going on into the header, where
        // the typing meant for the next cell would replace a header field; a date editor keeps
        // Tab for stepping between year, month and day.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier &&
            !qobject_cast<QDateEdit*>(editor)) {
            if (commitEditor(editor, true)) m_grid->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (key->key() == Qt::Key_Delete && qobject_cast<QDateEdit*>(editor)) {
            clearDate(editor);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            hideEditor(editor);
            m_grid->setFocus(Qt::OtherFocusReason);
            return true;
        }
        break;
    }
    case QEvent::FocusIn: {
        // The user came back into an editor that stayed open.
        if (!m_busy && InputFilters::movedByTabOrMouse(e)) enter(editor);
        break;
    }
    case QEvent::FocusOut: {
        // The box's own list opening takes the focus: the box is still in use.
        if (auto* box = qobject_cast<QComboBox*>(editor); box && box->view()->isVisible()) break;
        if (!m_busy && InputFilters::leftByUser(e) && editor->isVisible()) commitEditor(editor, true);
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, e);
}
