/*
 * Runs a document entry dialog described by a Setup: header fields over a line grid, with a list
 * of found documents that can lie on top. Contents travel as a DocRecord: showRecord spreads one
 * over the widgets, formRecord gathers it again, and DocStore loads, saves and removes it. Column
 * rules in m_rules steer the grid's editors, while hooks such as loaded, startedNew and
 * linesReplaced let a concrete form add its own steps. resetForm gives the grid and the list their
 * columns, so it has to run before either is used. m_new tells the store whether a save creates a
 * document, and m_savedNo keeps the last saved number for printing.
 */
#include "documents/DocEntryForm.h"
#include "documents/MaterialTargets.h"

#include "documents/FormParts.h"

#include "common/FlexGrid.h"
#include "common/FlexGridEditors.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/app/AppContext.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"
#include "core/db/QueryHelpers.h"
#include "core/db/SchemaDef.h"
#include "core/db/Sql.h"
#include "core/documents/StoreRows.h"
#include "dialogs/FieldAccess.h"
#include "documents/DocLines.h"
#include "documents/UnsavedWork.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kLineBadDate = QStringLiteral("输入的日期格式不合法，请重新输入！正确的格式应为：YYYY-MM-DD");

// The line column's declaration; nullptr for a cell of the form's own.
const DocField* declared(const DocSpec& docSpec, const DocEntryForm::LineColumn& lc) {
    // The result points into docSpec.lines, so it is good only as long as that list stays as it
    // is.
    for (const DocField& f : docSpec.lines)
        if (f.column == lc.column) return &f;
    return nullptr;
}

// The line columns typed as the DocSpec declares them; a column it does not store is text.
QList<DocLines::Column> typedColumns(const DocEntryForm::Setup& setup) {
    QList<DocLines::Column> out;
    for (const DocEntryForm::LineColumn& lc : setup.lineColumns) {
        const DocField* f = declared(*setup.docSpec, lc);
        if (!f) {
            // An undeclared column still takes its place in the list. Skipping it would shift the
            // columns after it, and index c must mean the same column here, in the grid and in
            // m_setup.lineColumns.
            out.append(DocLines::Column{});
            continue;
        }
        // A cell holds what the save keeps: money to the cent.
        DocField typed = *f;
        typed.places = StoreRows::placesOf(setup.docSpec->table, *f);
        out.append(typed);
    }
    return out;
}

// A stored value as a field or cell shows it: NULL as empty text (or "0" where asked), numbers
// without grouping or fixed decimals, money to the cent.
QString shown(const DocField* f, const QVariant& v, bool nullAsZero = false) {
    if (!v.isValid() || v.isNull()) return nullAsZero ? QStringLiteral("0") : QString();
    // Money is tested before plain numbers, so an amount goes through shownMoney even if its type
    // is Number.
    if (f && f->isMoney()) return shownMoney(Num::Decimal::of(v));
    if (f && f->type == FieldType::Number) return Num::Decimal::of(v).text();
    if (f && f->type == FieldType::Date) {
        const auto d = DateUtil::parseDate(v.toString());
        // A stored text that is no date is shown as it stands, so the user can see and correct it
        // instead of finding an empty field.
        return d ? DateUtil::shortDate(*d) : v.toString();
    }
    return v.toString();
}

} // namespace

DocEntryForm::DocEntryForm(const Setup& setup, QWidget* parent) : EntryDialog(parent), m_setup(setup) {
    setObjectName(setup.name);
    setWindowTitle(setup.caption);
    buildFrame();
    // Has to follow buildFrame, which creates the panel watched here. canSave asks the Save
    // button, so the states given to setButtons also decide whether unsaved work may be saved.
    m_work = new UnsavedWork(this);
    m_work->watch(m_panel, true);
    m_work->canSave = [this] { return button(Save)->isEnabled(); };
    m_work->save = [this] { return saveDocument(); };
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
}

// Defined here, where DocLines.h is included, because a unique_ptr can delete only a complete
// type.
DocEntryForm::~DocEntryForm() = default;

void DocEntryForm::buildFrame() {
    m_toolbar = FormParts::entryToolbar(this, &m_buttons,
                                        {[this] { findDocuments(); }, [this] { addDocument(); },
                                         [this] { deleteDocument(); }, [this] { saveDocument(); },
                                         [this] { printDocument(); }, [this] { resetForm(); }});

    auto* title = FormParts::title(m_setup.heading.isEmpty() ? m_setup.caption : m_setup.heading, this);

    // The entry panel: header fields over the line grid.
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Picture1(0)"));
    m_header = new QWidget(m_panel);
    m_lines = new FlexGrid(m_panel);
    m_lines->setObjectName(QStringLiteral("MSH"));
    // Reads and writes the same model that m_lines shows, so typed values and visible cells are
    // two views of one grid.
    m_values = std::make_unique<DocLines>(m_lines->gridModel(), typedColumns(m_setup));
    m_editors = new FlexGridEditors(m_lines);
    for (int c = 0; c < m_setup.lineColumns.size(); ++c) {
        const LineColumn& lc = m_setup.lineColumns.at(c);
        QWidget* ed = nullptr;
        switch (lc.editor) {
        case LineColumn::Editor::None:
            break;
        case LineColumn::Editor::Combo:
            ed = m_editors->addCombo(c, lc.editorName);
            break;
        case LineColumn::Editor::ComboStaying:
            ed = m_editors->addCombo(c, lc.editorName, {.trim = false, .hideOnLeave = false});
            break;
        case LineColumn::Editor::Text:
            ed = m_editors->addLineEdit(c, lc.editorName);
            break;
        case LineColumn::Editor::Date:
            ed = m_editors->addDateEdit(c, lc.editorName);
            break;
        }
        // Only a declared column has a table field to fit the editor to; a cell of the form's own
        // keeps its editor as created.
        if (ed && declared(*m_setup.docSpec, lc)) FormParts::fitColumn(ed, m_setup.docSpec->table, lc.column);
    }
    wireLineRules();
    m_deleteLine = FormParts::fieldButton(QStringLiteral("CmbDeleteRow"), QStringLiteral("删除行"), m_panel);
    connect(m_deleteLine, &QPushButton::clicked, this, &DocEntryForm::deleteLine);
    auto* panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(m_header);
    m_lineBar = new QHBoxLayout;
    m_lineBar->addStretch(1);
    m_lineBar->addWidget(m_deleteLine);
    panelLayout->addLayout(m_lineBar);
    panelLayout->addWidget(m_lines, 1);
    // The grid and its button are hidden, not left out, because other methods use m_lines and
    // m_deleteLine without testing for null.
    if (m_setup.noLines) {
        m_lines->hide();
        m_deleteLine->hide();
        panelLayout->addStretch(1);
    }

    // The list panel lies over the entry panel while it is shown.
    m_found = FormParts::foundList(
        this, m_setup.listNote.isEmpty() ? QStringList() : QStringList{m_setup.listNote}, m_setup.listButton,
        {.open = [this](int row) { loadListRow(row); },
         .previous = [this] { stepPrevious(); },
         .next = [this] { stepNext(); },
         .back = [this] { showListPanel(); }});
    auto* stack = FormParts::overlay(m_panel, m_found);
    auto* top = FormParts::toolbarRow(m_toolbar, m_found);

    m_notes = new QVBoxLayout;
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(title);
    main->addLayout(stack, 1);
    main->addLayout(m_notes);
    FormSize::fitOnScreen(this, QSize(1000, 680));
}

// Connects the grid editors to the column rules. The handlers look up m_rules by column each time
// they run, so rules may be added after construction, and a column without rules falls through to
// the default behaviour.
void DocEntryForm::wireLineRules() {
    m_editors->canOpen = [this](int row, int col) { return needsMet(row, col, true, nullptr); };
    m_editors->fillList = [this](int row, int col, QComboBox* box) {
        if (const auto it = m_rules.constFind(col); it != m_rules.cend() && it->list) it->list(row, box);
    };
    m_editors->entered = [this](int row, int col, QWidget* editor) {
        // Runs before the needs are checked, so the hook is called even when the entry is then
        // refused.
        if (lineEntering) lineEntering(row, lineColumnAt(col));
        // Stays true unless an unmet need that does not refuse turns it off: the user may then go
        // on typing, but no value is proposed.
        bool propose = true;
        if (!needsMet(row, col, false, &propose)) return false;
        if (const auto it = m_rules.constFind(col); propose && it != m_rules.cend() && it->proposes)
            it->proposes(row, editor);
        return true;
    };
    m_editors->chosen = [this](int row, int col, const QString& item) {
        if (const auto it = m_rules.constFind(col); it != m_rules.cend() && it->chosen) it->chosen(row, item);
    };
    m_editors->validate = [this](int row, int col, QString& text) {
        // The column's type is checked before its own rule, so an accepts rule is not asked about
        // a text that DocLines has already turned down.
        if (!m_values->accepts(col, text)) {
            Prompt::message(kLineBadDate);
            return false;
        }
        const auto it = m_rules.constFind(col);
        return it == m_rules.cend() || !it->accepts || it->accepts(row, text);
    };
    m_editors->written = [this](int row, int col) {
        // The column's computes goes first, so lineWritten sees whatever it has put into the row.
        if (const auto it = m_rules.constFind(col); it != m_rules.cend() && it->computes) it->computes(row);
        if (lineWritten) lineWritten(row, lineColumnAt(col));
        return true;
    };
}

// Checks the needs of one column in one of two passes: before the editor opens (opening true) or
// once it is entered. An unmet need that refuses ends the check with false. One that does not
// refuse shows its message, clears propose and lets the next need be checked, so several messages
// can follow each other.
bool DocEntryForm::needsMet(int row, int col, bool opening, bool* propose) {
    const auto it = m_rules.constFind(col);
    if (it == m_rules.cend()) return true;
    for (const LineRules::Need& n : it->needs) {
        if (n.beforeOpening != opening) continue;
        QWidget* field = n.field.isEmpty() ? nullptr : m_fields.widget(n.field);
        // A need without a field, or with a field name the form does not have, counts as met here
        // and depends on its columns alone. Blanks count as empty, and one empty column is enough
        // to leave the need unmet.
        bool met = !field || !FieldAccess::text(field).trimmed().isEmpty();
        for (const QString& c : n.columns)
            met = met && !cell(row, c).trimmed().isEmpty();
        if (met) continue;
        Prompt::message(n.message);
        if (n.refuses) {
            if (field) field->setFocus();
            return false;
        }
        // The opening pass hands in nullptr, as there is nothing to propose yet.
        if (propose) *propose = false;
    }
    return true;
}

void DocEntryForm::addLineButton(QWidget* button) {
    // The bar starts with a stretch and the delete button. With those two the index is 1, between
    // them; a second button gets index 2, after the first, so the delete button stays at the right
    // end.
    m_lineBar->insertWidget(m_lineBar->count() - 1, button);
}

void DocEntryForm::addListFields(QWidget* fields) {
    auto* layout = static_cast<QVBoxLayout*>(m_found.panel->layout());
    // Puts the fields directly above the list, whatever already stands over it.
    layout->insertWidget(layout->indexOf(m_found.list), fields);
}

void DocEntryForm::openListPanel() {
    m_found.panel->setVisible(true);
    m_found.panel->raise();
    m_found.toolbar2->setVisible(true);
    m_found.panel->setEnabled(true);
}

void DocEntryForm::arrangeTabOrder() {
    InputFilters::tabInReadingOrder(m_panel->layout());
}

QAction* DocEntryForm::button(Button b) const {
    // Button values count from 1 and the list from 0. An index outside the list gives nullptr.
    return m_buttons.value(int(b) - 1);
}

void DocEntryForm::bindHeader(QWidget* field, const QString& column) {
    // This list is what clearDocument, showRecord, formRecord and headerField go through, so a
    // field that is not bound here is neither filled, emptied nor saved by them.
    m_bindings.append({field, column});
    FormParts::fitColumn(field, m_setup.docSpec->table, column);
}

void DocEntryForm::addHeaderFields(const QList<HeaderField>& fields) {
    // A second call finds the grid layout of the first and goes on using it.
    auto* grid = qobject_cast<QGridLayout*>(m_header->layout());
    if (!grid) {
        grid = new QGridLayout(m_header);
        grid->setContentsMargins(0, 0, 0, 0);
    }
    m_fields.build(m_header, grid, fields);
    // Starts from the present role fields, so a later call that names no roles keeps those set
    // earlier.
    QLineEdit* roles[3] = {m_number, m_date, m_maker};
    for (const HeaderField& f : fields) {
        QWidget* w = m_fields.widgetOf(f);
        if (!f.column.isEmpty()) bindHeader(w, f.column);
        // Role values count from 1 in the order number, date, maker, so the date role, 2, lands in
        // roles[1]. A widget that is no QLineEdit leaves its role as nullptr.
        if (f.role != HeaderField::Role::None) roles[int(f.role) - 1] = qobject_cast<QLineEdit*>(w);
    }
    setRoleFields(roles[0], roles[1], roles[2]);
}

void DocEntryForm::setRoleFields(QLineEdit* number, QLineEdit* date, QLineEdit* maker) {
    m_number = number;
    m_date = date;
    InputFilters::dateBox(m_date);
    m_maker = maker;
    // Given by the numbering and the sign-in, never typed.
    if (m_number) FormParts::readOnlyBox(m_number);
    if (m_maker) FormParts::readOnlyBox(m_maker);
}

QWidget* DocEntryForm::headerField(const QString& column) const {
    // The first field bound to the column wins; nullptr means that none is bound.
    for (const auto& [w, c] : m_bindings)
        if (c == column) return w;
    return nullptr;
}

QString DocEntryForm::headerText(const QString& column) const {
    return FieldAccess::text(headerField(column)).trimmed();
}

void DocEntryForm::setHeaderText(const QString& column, const QString& text) {
    FieldAccess::setText(headerField(column), text);
}

QString DocEntryForm::declaredLabel(const QString& column, bool colon) const {
    return m_setup.docSpec->label(column) + (colon ? QStringLiteral("：") : QString());
}

// Translates a column name into its grid index, or -1 if the form has no such column. lineColumnAt
// goes the other way and answers an index out of range with an empty name.
int DocEntryForm::lineCol(const QString& column) const {
    for (int c = 0; c < m_setup.lineColumns.size(); ++c)
        if (m_setup.lineColumns.at(c).column == column) return c;
    return -1;
}

QString DocEntryForm::lineColumnAt(int col) const {
    return col >= 0 && col < m_setup.lineColumns.size() ? m_setup.lineColumns.at(col).column : QString();
}

QWidget* DocEntryForm::lineEditor(const QString& column) const {
    const int c = lineCol(column);
    return c < 0 ? nullptr : m_editors->editorFor(c);
}

QString DocEntryForm::cell(int row, const QString& column) const {
    const int c = lineCol(column);
    // An unknown column reads as empty text, so a rule that needs such a column is never met.
    return c < 0 ? QString() : m_lines->textMatrix(row, c);
}

bool DocEntryForm::setCell(int row, const QString& column, const QString& text) {
    const int c = lineCol(column);
    // Refuses a text that does not fit the column's type and leaves the cell as it was, so a
    // caller has to look at the result to know whether anything was written.
    if (c < 0 || !m_values->accepts(c, text)) return false;
    m_lines->setTextMatrix(row, c, text);
    return true;
}

std::optional<Num::Decimal> DocEntryForm::lineNumber(int row, const QString& column) const {
    return m_values->number(row, lineCol(column));
}

std::optional<QDate> DocEntryForm::lineDate(int row, const QString& column) const {
    return m_values->date(row, lineCol(column));
}

bool DocEntryForm::lineEmpty(int row, const QString& column) const {
    return m_values->isEmpty(row, lineCol(column));
}

Num::Decimal DocEntryForm::lineTotal(const QString& column) const {
    // Adds up rows 1 to usedLines, leaving out the title row. Rows below the first one with an
    // empty key do not count.
    return m_values->total(lineCol(column), 1, usedLines());
}

void DocEntryForm::setLineNumber(int row, const QString& column, std::optional<Num::Decimal> value,
                                 const QString& pattern) {
    m_values->setNumber(row, lineCol(column), value, pattern);
}

void DocEntryForm::repaintLines() {
    SetGridColor(m_lines);
}

void DocEntryForm::setButtons(const FormParts::EntryButtons& state) {
    FormParts::switchEntryButtons(m_buttons, state);
}

// Gives the grid its titles, widths, value kinds and blank rows anew. Whatever the lines held is
// lost, and the row count returns to the one in the setup.
void DocEntryForm::resetLines() {
    m_editors->hideAll();
    m_lines->clear();
    m_lines->setRows(1);
    m_lines->setFixedRows(1);
    m_lines->setFixedCols(0);
    QStringList titles;
    for (const LineColumn& c : m_setup.lineColumns) {
        const DocField* f = declared(*m_setup.docSpec, c);
        // The title is the form's own caption if it has one, else the label of the declared field,
        // else the bare column name. Three columns make a format such as ^A|^B|^C.
        titles << QLatin1Char('^') + (!c.caption.isEmpty() ? c.caption
                                      : f                  ? fieldLabel(f, c.column)
                                                           : c.column);
    }
    m_lines->setFormatString(titles.join(QLatin1Char('|')));
    // Each line column holds what its field declares (an amount shows to the cent however it
    // comes in, typed as well); a cell of the form's own is text.
    QList<ValueKind> kinds;
    for (int c = 0; c < m_setup.lineColumns.size(); ++c) {
        const LineColumn& lc = m_setup.lineColumns.at(c);
        m_lines->setColWidthForFont(c, lc.width);
        const DocField* f = declared(*m_setup.docSpec, lc);
        kinds << (f ? gridKind(*f) : ValueKind::Text);
    }
    m_lines->declareColKinds(kinds);
    // One row more than the lines, for the titles: 20 lines make 21 rows, with the lines in rows 1
    // to 20.
    m_lines->setRows(m_setup.lineRows + 1);
    SetGridColor(m_lines);
}

void DocEntryForm::resetList() {
    FormParts::resetList(m_found.list, m_setup.list, m_setup.docSpec->table, m_setup.docSpec->key,
                         m_setup.listNoColumn,
                         [this](const QString& column) { return m_setup.docSpec->field(column); });
}

// Empties the contents but keeps the grid's shape: titles stay, and rows added by showRecord for a
// long document stay too. It also forgets m_savedNo, so a caller that wants to keep a number must
// set it afterwards.
void DocEntryForm::clearDocument() {
    m_savedNo.clear();
    m_editors->hideAll();
    for (const auto& [w, c] : m_bindings) {
        FieldAccess::setText(w, QString());
        // A combo box that cannot be typed into shows only items of its list, so an empty text may
        // not clear it. Index -1 is its state with nothing chosen.
        if (auto* box = qobject_cast<QComboBox*>(w); box && !box->isEditable()) box->setCurrentIndex(-1);
    }
    for (int c = 0; c < m_setup.lineColumns.size(); ++c)
        if (auto* ed = m_editors->editorFor(c)) FieldAccess::setText(ed, QString());
    for (int r = 1; r < m_lines->rows(); ++r)
        for (int c = 0; c < m_lines->cols(); ++c)
            m_lines->setTextMatrix(r, c, QString());
    clearExtra();
    linesReplaced();
}

// Brings the form to its opening state, with only find and add on and the entry panel locked. The
// constructor does not call it, so until it runs the grid has neither titles nor blank rows from
// the setup.
void DocEntryForm::resetForm() {
    clearDocument();
    setButtons({.find = true, .add = true, .del = false, .save = false, .print = false});
    resetLines();
    resetList();
    m_new = false;
    m_panel->setEnabled(false);
    m_found.panel->hide();
    m_found.toolbar2->hide();
    m_found.previous->hide();
    m_found.next->hide();
    openingSteps();
    // Comes last because clearing the fields and openingSteps may both change what m_work watches.
    m_work->markClean();
}

// Counts the lines from row 1 down to the first empty key: with keys in rows 1, 2 and 4 the answer
// is 2. A form without lines answers 1, so code that goes on to read grid rows has to test noLines
// first.
int DocEntryForm::usedLines() const {
    if (m_setup.noLines) return 1;
    int n = 0;
    for (int r = 1; r < m_lines->rows() && !cell(r, keyColumn()).trimmed().isEmpty(); ++r)
        ++n;
    return n;
}

// Returns 0 when the lines have no gap, else the row to complain about. Keys in rows 1 and 3 but
// not in 2 give 3, the first filled row after the gap. An empty first row gives 1, so a document
// with no lines at all counts as having a gap.
int DocEntryForm::gapRow() const {
    if (m_setup.noLines) return 0;
    if (m_lines->rows() < 2 || cell(1, keyColumn()).trimmed().isEmpty()) return 1;
    bool empty = false;
    for (int r = 1; r < m_lines->rows(); ++r) {
        const bool e = cell(r, keyColumn()).trimmed().isEmpty();
        if (!e && empty) return r;
        empty = empty || e;
    }
    return 0;
}

DocRecord DocEntryForm::formRecord() const {
    const DocSpec& docSpec = *m_setup.docSpec;
    DocRecord doc;
    for (const auto& [w, c] : m_bindings) {
        const QString t = FieldAccess::text(w).trimmed();
        const DocField* f = docSpec.field(c);
        if (c == docSpec.key) doc.no = t;
        // A bound column that the DocSpec does not declare is left out of the header, though its
        // field is still shown and cleared.
        if (f) doc.header.insert(c, fieldValue(f->type, t));
    }
    // The one row of a document without lines carries only its header.
    if (m_setup.noLines) doc.lines << QVariantMap();
    // usedLines answers 1 for a form without lines; without this test a row of the hidden grid
    // would join the one added above.
    const int n = m_setup.noLines ? 0 : usedLines();
    for (int r = 1; r <= n; ++r)
        doc.lines << m_values->values(r);
    return doc;
}

// Expects an emptied form: it writes only as many rows as the document has and skips cells of the
// form's own, so old text there would remain. loadListRow therefore calls clearDocument first.
void DocEntryForm::showRecord(const DocRecord& doc) {
    const DocSpec& docSpec = *m_setup.docSpec;
    for (const auto& [w, c] : m_bindings)
        FieldAccess::setText(w, c == docSpec.key ? doc.no : shown(docSpec.field(c), doc.header.value(c)));
    // The grid grows but does not shrink: 25 lines in a grid of 21 rows make it 26, and line i
    // goes to row i + 1.
    if (doc.lines.size() > m_lines->rows() - 1) {
        m_lines->setRows(int(doc.lines.size()) + 1);
        SetGridColor(m_lines);
    }
    for (int i = 0; i < doc.lines.size(); ++i)
        for (int c = 0; c < m_setup.lineColumns.size(); ++c) {
            const LineColumn& lc = m_setup.lineColumns.at(c);
            const DocField* f = declared(docSpec, lc);
            if (!f) continue;
            const QVariant v = doc.lines.at(i).value(lc.column);
            // An empty value takes the column's nullText if there is one; only without it does
            // nullAsZero turn a NULL into "0".
            const bool empty = v.isNull() || v.toString().trimmed().isEmpty();
            m_values->put(i + 1, c, v,
                          empty && !lc.nullText.isEmpty() ? lc.nullText : shown(f, v, lc.nullAsZero));
        }
    linesReplaced();
}

void DocEntryForm::applyOwnerRule(const QString& maker) {
    // A form whose documents are saved only once allows neither change nor removal, whoever the
    // maker is.
    const bool may = !m_setup.savedOnce && DocStore::mayChange(maker);
    setButtons({.del = may, .save = may});
}

void DocEntryForm::findDocuments() {
    // Both step buttons stay hidden until loadListRow opens a document from the new list.
    m_found.previous->hide();
    m_found.next->hide();
    setButtons({.add = false, .print = true});
    search();
}

void DocEntryForm::showListPanel() {
    // Brings back a list that was hidden when a document opened. Unlike openListPanel it leaves
    // toolbar2 and the enabled state alone.
    if (m_found.panel->isHidden()) {
        m_found.panel->show();
        m_found.panel->raise();
    }
}

void DocEntryForm::failedLoad() {
    // A half-loaded document must never be saved back.
    clearDocument();
    setButtons({.del = false, .save = false});
    m_work->markClean();
}

bool DocEntryForm::loadListRow(int row) {
    // Row 0 holds the titles. A row outside the list changes nothing in the form.
    if (row < 1 || row >= m_found.list->rows()) return false;
    const QString no = m_found.list->textMatrix(row, m_setup.listNoColumn).trimmed();
    QString err;
    const auto doc = DocStore::load(*m_setup.docSpec, no, &err);
    if (!doc) {
        // The form is emptied before the message appears, so no earlier document stands behind it.
        failedLoad();
        Prompt::failure(QStringLiteral("读取单据出现错误！"), err);
        return false;
    }
    clearDocument();
    showRecord(*doc);
    applyOwnerRule(m_setup.docSpec->maker.isEmpty() ? QString() : doc->text(m_setup.docSpec->maker));
    if (m_number) m_number->setEnabled(false);
    loaded(*doc);
    m_found.panel->hide();
    m_panel->setEnabled(true);
    m_found.list->setRow(row);
    // The row, the row count and the number are kept for step, which starts from them when the
    // user moves to a neighbouring document.
    m_listRow = row;
    m_listRows = m_found.list->rows();
    m_listNo = no;
    // Titles and one document make two rows, so stepping is offered only from two documents up.
    if (m_found.list->rows() > 2) {
        m_found.previous->show();
        m_found.next->show();
    }
    m_work->markClean();
    return true;
}

// Moves to the next or previous document of the list. If the shown number is no longer in the
// list, the row remembered at loading serves as the start.
void DocEntryForm::step(int delta) {
    // From where the shown document stands in the list now: a header click may have sorted it.
    for (int r = 1; r < m_found.list->rows(); ++r)
        if (!m_listNo.isEmpty() && m_found.list->textMatrix(r, m_setup.listNoColumn).trimmed() == m_listNo) {
            m_listRow = r;
            break;
        }
    const int target = m_listRow + delta;
    if (delta < 0 && m_listRow <= 1) {
        Prompt::message(QStringLiteral("已经到了第一条！"));
        return;
    }
    // m_listRows includes the title row: with 5 documents it is 6, and row 5 is the last.
    if (delta > 0 && m_listRow >= m_listRows - 1) {
        Prompt::message(QStringLiteral("已经到了最后一条！"));
        return;
    }
    loadListRow(target);
}

void DocEntryForm::stepPrevious() {
    step(-1);
}
void DocEntryForm::stepNext() {
    step(1);
}

bool DocEntryForm::addDocument() {
    if (!mayAdd()) return false;
    QString why;
    // The number is fetched before anything is touched, so a failure leaves the form as it was.
    const auto no = NewDocNo(m_setup.docSpec->kind, &why);
    if (!no) {
        Prompt::warning(why);
        return false;
    }
    m_panel->setEnabled(true);
    m_new = true;
    // Must come before the number, date and maker are filled in, since it empties the bound
    // fields.
    clearDocument();
    m_found.previous->hide();
    m_found.next->hide();
    setButtons({.find = false, .add = false, .del = false, .save = true, .print = false});
    if (m_number) m_number->setText(*no);
    if (m_date) m_date->setText(DateUtil::shortDate(Clock::today()));
    if (m_maker) m_maker->setText(app().currentUser.personName);
    m_found.toolbar2->hide();
    m_found.panel->hide();
    startedNew();
    // The values given to a new document, including those from startedNew, do not count as unsaved
    // work.
    m_work->markClean();
    return true;
}

// Saves in a fixed order: write back the open editor, complete the lines, check, ask, store, then
// offer to print and clear. Each refusal returns early with the entries still in the form, so the
// user can correct them and save again.
bool DocEntryForm::saveDocument() {
    // The toolbar takes no focus: an editor still open writes back first.
    if (!m_editors->commit()) return false;
    completeLines();
    if (!runChecks()) return false;
    const DocRecord doc = formRecord();
    // The store's own refusal is told before any question about the save.
    if (const QString m = DocStore::refusal(*m_setup.docSpec, doc); !m.isEmpty()) {
        Prompt::warning(m);
        return false;
    }
    if (!confirmSave(doc)) return false;
    const DocOutcome saved = DocStore::save(*m_setup.docSpec, doc, m_new, FormParts::ask);
    if (!FormParts::showOutcome(saved, QStringLiteral("保存信息出现错误！"),
                                {.stockTitle = m_setup.stockFailedTitle}))
        return false;
    // Changed only after a successful save, so a failed save of a new document is tried again as a
    // new one.
    m_new = false;
    if (saved.print && !m_setup.printQuestion.isEmpty() && Prompt::question(m_setup.printQuestion))
        OpenReport(m_setup.printTemplate, *saved.print, {}, printOptions());
    setButtons({.find = true, .add = true, .del = false, .save = false, .print = true});
    clearDocument();
    // Has to follow clearDocument, which empties m_savedNo. printDocument uses the number to print
    // the document after its fields are gone.
    m_savedNo = doc.no.trimmed();
    m_work->markClean();
    return true;
}

// Runs the checks in the order of the setup and stops at the first that fails. A check missing
// from checkOrder is not run.
bool DocEntryForm::runChecks() {
    for (const Setup::Check c : m_setup.checkOrder) {
        const bool passed = c == Setup::Check::Declared  ? checkDeclared()
                            : c == Setup::Check::Repeats ? checkRepeats()
                                                         : checkDocument();
        if (!passed) return false;
    }
    return true;
}

bool DocEntryForm::checkDeclared() {
    // Evaluation stops at the first failed check, so the later ones add no message of their own.
    if (!m_fields.checkRequired() || !InputFilters::checkTypedDates(this) ||
        !InputFilters::checkNumbers(this))
        return false;
    if (!m_setup.lineGapMessage.isEmpty() && gapRow() != 0)
        return FormParts::refuse(m_setup.lineGapMessage, m_fields.widget(m_setup.lineGapFocus));
    // A date put into the grid as it stands is never stored as a text that is no day.
    if (const int r = m_setup.noLines ? 0 : m_values->rowWithBadDate(1, usedLines()))
        return FormParts::refuse(QStringLiteral("第%1行：").arg(r) + kLineBadDate);
    // Gives the row and column of the first cell that is no number; the column's title from row 0
    // goes into the message.
    if (const auto bad =
            m_setup.noLines ? std::nullopt : m_values->badCell(1, usedLines(), FieldType::Number))
        return FormParts::refuse(QStringLiteral("第%1行：").arg(bad->first) +
                                 Num::notNumberMessage(m_lines->textMatrix(0, bad->second).trimmed(),
                                                       m_values->badText(bad->first, bad->second)));
    return true;
}

bool DocEntryForm::checkRepeats() {
    if (!m_setup.uniqueColumns.isEmpty()) {
        // Cell by cell: "AB" + "C" is another material than "A" + "BC".
        QSet<QStringList> seen;
        for (int r = 1; r <= usedLines(); ++r) {
            QStringList key;
            // Cells are compared without surrounding blanks but with case: "M8 " repeats "M8",
            // while "m8" does not.
            for (const QString& c : m_setup.uniqueColumns)
                key << cell(r, c).trimmed();
            if (seen.contains(key))
                return FormParts::refuse(QStringLiteral("材料‘") + key.join(QString()) +
                                         QStringLiteral("’重复,请检查!"));
            seen.insert(key);
        }
    }
    return true;
}

bool DocEntryForm::deleteDocument() {
    if (m_setup.savedOnce) return false;
    if (!Prompt::question(QStringLiteral("您确认要删除该条记录吗！"), m_setup.deleteTitle)) return false;
    // Without a number box the key is taken from the bound header fields.
    const QString no = m_number ? m_number->text() : formRecord().no;
    if (!FormParts::showOutcome(DocStore::remove(*m_setup.docSpec, no), QStringLiteral("删除信息出现错误！"),
                                {.stockTitle = m_setup.stockFailedTitle}))
        return false;
    // Also empties m_savedNo, so printing afterwards cannot reach back to a document saved
    // earlier.
    clearDocument();
    setButtons({.find = true, .add = true, .del = false, .save = false, .print = true});
    m_work->markClean();
    return true;
}

bool DocEntryForm::printDocument() {
    if (m_setup.printTemplate.isEmpty()) return false;
    m_editors->commit();
    DocRecord doc = formRecord();
    // A form without lines still yields one empty line from formRecord, so its line count proves
    // nothing; there the number decides whether a document is shown.
    const bool shown = !doc.lines.isEmpty() && !(m_setup.noLines && doc.no.isEmpty());
    QString err;
    // A form cleared by its save prints the document just written, as stored; a blank slip never.
    if (!shown && !m_savedNo.isEmpty() && doc.no.trimmed().isEmpty()) {
        std::optional<DocRecord> saved = DocStore::load(*m_setup.docSpec, m_savedNo, &err);
        if (!saved) {
            Prompt::failure(QStringLiteral("打印数据出错！"), err);
            return false;
        }
        doc = *saved;
    } else if (!shown) {
        Prompt::message(m_setup.nothingToPrint);
        return false;
    }
    // The report reads a copy written from the record, so a document on screen is printed with its
    // present entries, saved or not.
    const std::optional<PrintTable> copy = DocStore::writePrintCopy(*m_setup.docSpec, doc, &err);
    if (!copy) {
        Prompt::failure(QStringLiteral("打印数据出错！"), err);
        return false;
    }
    return OpenReport(m_setup.printTemplate, *copy, {}, printOptions());
}

ReportOptions DocEntryForm::printOptions() {
    ReportOptions options;
    if (!m_setup.onePaper) options.askPaper();
    return options.parent(this);
}

void DocEntryForm::deleteLine() {
    // The column is read now because the repaint further down moves the current cell.
    const int r = m_lines->row(), c = m_lines->col();
    if (r < 1) return;
    m_editors->hideAll();
    if (!mayRemoveLine(r)) return;
    const bool removed = m_lines->removeItem(r);
    // Adds a blank row at the end to make up for the removed one, so the grid keeps its height.
    if (removed && m_setup.keepLineCount) m_lines->setRows(m_lines->rows() + 1);
    SetGridColor(m_lines);
    // The place stays chosen (the repaint moves the current cell): a second press takes out the
    // line that moved up into it, never the grid's last line.
    m_lines->setCurrentCell(std::min(r, m_lines->rows() - 1), c);
    if (removed) lineRemoved(r);
}

// Lets the user pick materials into the grid. The setup's column names are turned into grid
// indexes first, and a picked column that the form does not have is skipped.
bool DocEntryForm::pickLines(PickFor code, const MaterialPickRequest& request) {
    QList<MaterialTargets::Column> columns;
    for (const Setup::PickedColumn& p : m_setup.pickedColumns)
        for (int c = 0; c < m_setup.lineColumns.size(); ++c)
            if (m_setup.lineColumns.at(c).column == p.column) columns.append({c, p.value});
    const bool shown =
        MaterialPicker::pick(code, request, this, MaterialTargets::intoGrid(m_lines, keyCol(), columns));
    // Called whatever the picker returned, so the form brings anything that depends on its lines
    // up to date in either case.
    linesReplaced();
    return shown;
}

bool DocEntryForm::pickIntoFields(PickFor code, const MaterialPickRequest& request) {
    return MaterialPicker::pick(code, request, this, MaterialTargets::intoFields(m_fields.pickTargets()));
}

bool DocEntryForm::searchDocuments(DocSearchKind kind, const std::function<void()>& listed) {
    const bool ran = DocSearch::search(
        kind, this,
        [this, &listed](const std::vector<QStringList>& rows) {
            // The first batch of rows replaces the list and then calls listed; later batches are
            // appended without calling it. listed is captured by reference, so this callback may
            // run only while searchDocuments is still running.
            FieldAccess::fillGrid(m_found.list, rows, true);
            if (listed) listed();
        },
        [this](const std::vector<QStringList>& rows) {
            FieldAccess::appendToGrid(m_found.list, rows, true);
        });
    // If the search did not run, the list panel stays as it was.
    if (!ran) return false;
    openListPanel();
    return true;
}
