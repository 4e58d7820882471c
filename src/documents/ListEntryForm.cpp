/*
 * Runs an entry form in which records are typed into fields, gathered in a list and stored from
 * that list together. addList starts a new list and a search fills one with stored records;
 * confirmEntry carries the fields into a row, selectRow carries a row back into the fields, and
 * saveList hands the rows to the store. m_mode says whether the fields hold a new record or a
 * chosen one, m_newList whether the rows are still to be created, and m_selected which row the
 * fields show. m_unsaved marks confirmed rows not yet stored, while m_work tracks typing not yet
 * confirmed. m_filling is held while the grid is rebuilt, so that its cell changes choose no row.
 */
#include "documents/ListEntryForm.h"
#include "documents/MaterialTargets.h"

#include "documents/FormParts.h"

#include "common/Excel.h"
#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/app/AppContext.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"
#include "core/db/SchemaDef.h"
#include "dialogs/FieldAccess.h"
#include "documents/UnsavedWork.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QString kGiveUpQuestion = QStringLiteral("您添加或修改的数据未保存，确认放弃保存吗?");
// 删除 with no record chosen in the list.
const QString kNoRecordChosen =
    QStringLiteral("请在列表中选择您要删除的记录，如果没有请先查询出要删除的记录再进行删除操作！");
} // namespace

// Builds the frame only: m_fields gets its inputs from addEntryFields or bindField, and the list
// its columns from resetList. setup.docSpec is read already in the initialisers, so it must be set
// before construction.
ListEntryForm::ListEntryForm(const Setup& setup, QWidget* parent)
    : EntryDialog(parent), m_setup(setup), m_listColumns(listStoredColumns(setup.list)),
      m_kinds(
          listKinds(setup.list, [&setup](const QString& column) { return setup.docSpec->field(column); })) {
    // The list's own columns (序号) count the rows.
    for (int c = 0; c < setup.list.size(); ++c)
        if (setup.list.at(c).column.isEmpty() && !setup.list.at(c).kind) m_kinds[c] = ValueKind::Number;
    setObjectName(setup.name);
    setWindowTitle(setup.caption);

    m_toolbar =
        FormParts::entryToolbar(this, &m_buttons,
                                {[this] { findRecords(); }, [this] { addList(); }, [this] { deleteRecord(); },
                                 [this] { saveList(); }, [this] { printList(); }, [this] { resetForm(); }});

    auto* title = FormParts::title(setup.heading.isEmpty() ? setup.caption : setup.heading, this);

    m_fields = new QWidget(this);
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addStretch(1);
    const QStringList captions = {QStringLiteral("继续增加"), QStringLiteral("修改"), QStringLiteral("清除"),
                                  setup.confirmCaption, QStringLiteral("取消")};
    // The position in m_cmd is the button's identity: setRowButtons, the tab order and the
    // connections below all go by index. 导出 takes index 5 and exists only for an exportable form.
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QPushButton(captions.at(i), this);
        b->setObjectName(QStringLiteral("Cmd(%1)").arg(i));
        // In a dialog Qt makes push buttons auto-default, so Enter in a field could press one
        // instead of moving on to the next field.
        b->setAutoDefault(false);
        m_cmd << b;
    }
    // 确认 and 取消 finish the entry; 清除 takes a row out of the list below, apart from them.
    for (int i : {0, 1, 3, 4})
        rowButtons->addWidget(m_cmd.at(i));
    rowButtons->addSpacing(24);
    rowButtons->addWidget(m_cmd.at(2));
    if (setup.exportable) {
        auto* b = new QPushButton(QStringLiteral("导出"), this);
        b->setObjectName(QStringLiteral("Cmd(5)"));
        b->setAutoDefault(false);
        rowButtons->addWidget(b);
        m_cmd << b;
        connect(b, &QPushButton::clicked, this, &ListEntryForm::exportList);
    }
    // Modifying is reached through a row's choice; 继续增加 is the way on after 取消. 清除 shows
    // from the first 添加 on, in a place kept for it, so that no button moves under a click.
    m_cmd.at(1)->hide();
    QSizePolicy kept = m_cmd.at(2)->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    m_cmd.at(2)->setSizePolicy(kept);
    if (!setup.clearShown) m_cmd.at(2)->hide();
    connect(m_cmd.at(0), &QPushButton::clicked, this, &ListEntryForm::continueAdding);
    connect(m_cmd.at(2), &QPushButton::clicked, this, &ListEntryForm::removeListRow);
    connect(m_cmd.at(3), &QPushButton::clicked, this, &ListEntryForm::confirmEntry);
    connect(m_cmd.at(4), &QPushButton::clicked, this, &ListEntryForm::cancelEntry);

    m_list = new FlexGrid(this);
    m_list->setObjectName(QStringLiteral("MSH"));
    m_list->setSelection(FlexGrid::Selection::Row);
    // A press of any button on the header sorts the list and chooses the row then current, so
    // that the fields show the row 确认 writes into.
    connect(m_list, &FlexGrid::mouseDown, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, double x, double y) {
                if (SortGrid(m_list, y, x)) rowsSorted();
            });
    // Moving between cells of the chosen row must not reload the fields, which would overwrite
    // what is being typed. The click handlers below have no such test, so a click also chooses a
    // row that is current but not chosen, as after a removal.
    connect(m_list, &FlexGrid::currentCellChanged, this, [this](int row, int) {
        if (row != m_selected) selectRow(row);
    });
    connect(m_list, &FlexGrid::cellClicked, this, [this](int row, int) { selectRow(row); });
    connect(m_list, &FlexGrid::cellDoubleClicked, this, [this](int row, int) { selectRow(row); });
    if (setup.exportable) m_status = Excel::statusButton(m_list);

    m_notes = new QVBoxLayout;
    auto* main = new QVBoxLayout(this);
    main->addWidget(m_toolbar);
    main->addWidget(title);
    main->addWidget(m_fields);
    main->addLayout(rowButtons);
    main->addWidget(m_list, 1);
    main->addLayout(m_notes);
    FormSize::fitOnScreen(this, QSize(1000, 640));
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);

    m_work = new UnsavedWork(this);
    m_work->watch(m_fields, true);
    m_work->canSave = [this] { return m_mode != Idle && button(Save)->isEnabled(); };
    // Confirmed rows count as pending through m_unsaved, so markClean, called after each
    // confirmation, forgets only the typing and not the rows still to be stored.
    m_work->pending = [this] { return m_unsaved; };
    m_work->save = [this] { return saveList(); };
    m_work->discardQuestion = setup.unsavedQuestion;
}

// Confirms a half-typed record on behalf of saveList. It returns true when there is nothing to
// take in and false when a check refuses the entry, which stops the save. m_closing suppresses the
// question whether to go on adding, which would otherwise open the next record in the middle of
// saving.
bool ListEntryForm::takeInEntry() {
    if (m_mode == Idle || !m_work->isTouched()) return true;
    m_closing = true;
    const bool entered = confirmEntry();
    m_closing = false;
    return entered;
}

// Call it once the fields are laid out; before that it does nothing. 确认 follows the last field
// directly, so typing runs straight on to it.
void ListEntryForm::arrangeTabOrder() {
    if (!m_fields->layout()) return;
    QList<QWidget*> after{m_cmd.at(3), m_cmd.at(0), m_cmd.at(4), m_cmd.at(2), m_list};
    if (m_cmd.size() > 5) after << m_cmd.at(5);
    InputFilters::tabInReadingOrder(m_fields->layout(), after);
}

ListEntryForm::~ListEntryForm() = default;

QAction* ListEntryForm::button(Button b) const {
    // The enum counts from 1 and the list from 0; an index out of range gives null.
    return m_buttons.value(int(b) - 1);
}

// May be called more than once: the grid layout is created the first time and used again later,
// and a number or date field found earlier stays unless a new field takes its role. A field
// without a column is built but not bound, so it is neither checked, cleared nor written to the
// list by the code here.
void ListEntryForm::addEntryFields(const QList<HeaderField>& fields) {
    auto* grid = qobject_cast<QGridLayout*>(m_fields->layout());
    if (!grid) {
        grid = new QGridLayout(m_fields);
        grid->setContentsMargins(0, 0, 0, 0);
    }
    m_fieldSet.build(m_fields, grid, fields);
    QLineEdit* number = m_number;
    QLineEdit* date = m_date;
    for (const HeaderField& f : fields) {
        QWidget* w = m_fieldSet.widgetOf(f);
        if (!f.column.isEmpty())
            bindField(w, f.column, {!f.required.isEmpty(), f.clearedForNext, f.clearedOnCancel}, f.required,
                      f.requiredIf);
        if (f.role == HeaderField::Role::Number) number = qobject_cast<QLineEdit*>(w);
        if (f.role == HeaderField::Role::Date) date = qobject_cast<QLineEdit*>(w);
    }
    setRoleFields(number, date);
}

// The order of binding is the order in which confirmEntry checks required fields, so it decides
// which empty field gets the focus first. requiredIf narrows the requirement: the field may stay
// empty while it returns false.
void ListEntryForm::bindField(QWidget* widget, const QString& column, FieldRole role, const QString& required,
                              std::function<bool()> requiredIf) {
    m_bindings.append({widget, column, role, required, std::move(requiredIf)});
    FormParts::fitColumn(widget, m_setup.docSpec->table, column);
}

// A form without a number field passes null, hence the tests of m_number wherever it is used.
void ListEntryForm::setRoleFields(QLineEdit* number, QLineEdit* date) {
    m_number = number;
    m_date = date;
    if (m_number) FormParts::readOnlyBox(m_number); // given by the numbering, never typed
    InputFilters::dateBox(m_date);
}

// Null for a column without a bound field; deleteRecord uses this to tell whether the key is among
// the fields.
QWidget* ListEntryForm::field(const QString& column) const {
    for (const Binding& b : m_bindings)
        if (b.column == column) return b.widget;
    return nullptr;
}

QString ListEntryForm::fieldText(const QString& column) const {
    return FieldAccess::text(field(column));
}

void ListEntryForm::setFieldText(const QString& column, const QString& text) {
    FieldAccess::setText(field(column), text);
}

void ListEntryForm::clearFields() {
    for (const Binding& b : m_bindings)
        FieldAccess::setText(b.widget, QString());
}

int ListEntryForm::columnOf(const QString& column) const {
    return int(m_listColumns.indexOf(column));
}

void ListEntryForm::setButtons(FormParts::EntryButtons state) {
    if (m_setup.printTemplate.isEmpty()) state.print = false;
    FormParts::switchEntryButtons(m_buttons, state);
}

void ListEntryForm::setRowButtons(const RowButtons& state) {
    // The order of the states must match that of m_cmd. A state left unset keeps its button as it
    // is: {.confirm = true} touches index 3 alone.
    for (int i = 0; const std::optional<bool>& on :
                    {state.more, state.modify, state.clear, state.confirm, state.cancel}) {
        if (on) m_cmd.at(i)->setEnabled(*on);
        ++i;
    }
}

void ListEntryForm::resetList() {
    // Rows kept for printing belong to the list being thrown away, so they go with it.
    m_savedRows.clear();
    m_filling = true;
    FormParts::resetList(m_list, m_setup.list, m_setup.docSpec->table, m_setup.docSpec->number,
                         columnOf(m_setup.docSpec->number));
    m_list->declareColKinds(m_kinds);
    // A column of width 0 carries what the rows need (a stored key), unseen and not exported.
    for (int c = 0; c < m_setup.list.size(); ++c)
        if (m_setup.list.at(c).width == 0) m_list->setColWidth(c, 0);
    m_selected = -1;
    m_filling = false;
}

void ListEntryForm::resetForm() {
    clearFields();
    setRowButtons({.more = false, .modify = false, .clear = false, .confirm = false, .cancel = false});
    setButtons({.find = true, .add = true, .del = false, .save = false, .print = m_setup.printAlways});
    resetList();
    m_mode = Idle;
    m_newList = false;
    m_unsaved = false;
    // openingSteps comes after the state is reset and before markClean, so that it finds an idle
    // form and whatever it puts into the fields does not count as typing.
    openingSteps();
    m_work->markClean();
}

// Reads the rows below the header as the store takes them. Each map holds every column of the
// DocSpec: one the list does not carry is converted from an empty text, so a column whose value
// must survive a save has to be in the list, with width 0 if it is not to be seen.
QList<QVariantMap> ListEntryForm::listRows() const {
    QList<QVariantMap> rows;
    for (int r = 1; r < m_list->rows(); ++r) {
        QVariantMap row;
        for (const DocField& f : m_setup.docSpec->columns) {
            const int c = columnOf(f.column);
            const QString t = c < 0 ? QString() : m_list->textMatrix(r, c).trimmed();
            row.insert(f.column, fieldValue(f.type, t));
        }
        rows << row;
    }
    return rows;
}

QStringList ListEntryForm::entryCells() const {
    QStringList cells;
    // Column 0 is the row counter and has no field, so cell i of the result belongs to grid column
    // i + 1; confirmEntry counts on this shift.
    for (int c = 1; c < m_listColumns.size(); ++c)
        cells << FieldAccess::text(field(m_listColumns.at(c)));
    return cells;
}

// The next number for a new row: the next of the table's numbers of today, beyond every one
// of the list (which may be sorted, or hold rows not yet saved).
std::optional<QString> ListEntryForm::freshNumber() {
    QString why;
    const int keyCol = columnOf(m_setup.docSpec->number);
    if (m_setup.nextNumber) {
        QStringList listed;
        for (int r = 1; r < m_list->rows(); ++r)
            listed << m_list->textMatrix(r, keyCol).trimmed();
        const auto no = m_setup.nextNumber(listed, &why);
        if (!no) Prompt::warning(why.isEmpty() ? QStringLiteral("无法生成新的编号！") : why);
        return no;
    }
    if (m_setup.docSpec->wholeNumbers) {
        // whole numbers: beyond the table's highest and every number of the list
        auto next = RegisterStore::nextWholeNo(*m_setup.docSpec, &why);
        // With 8 from the table and rows 8 and 9 in the list, next goes from 8 to 9 to 10. A row
        // numbered below next changes nothing, so the order of the rows does not matter.
        for (int r = 1; next && r < m_list->rows(); ++r)
            next = std::max(*next, m_list->textMatrix(r, keyCol).trimmed().toLongLong() + 1);
        if (!next) {
            Prompt::failure(QStringLiteral("无法生成新的编号！"), why);
            return std::nullopt;
        }
        return QString::number(*next);
    }
    auto no = NewDocNo(m_setup.docSpec->kind, &why);
    // Only numbers of the same length and the same first eight characters are compared, and equal
    // length lets the text comparison follow the digits. A listed number at or beyond the
    // candidate moves it to the one after; a smaller one met later is passed over, so a list in
    // any order needs one pass.
    for (int r = 1; no && r < m_list->rows(); ++r) {
        const QString listed = m_list->textMatrix(r, keyCol).trimmed();
        if (listed.size() == no->size() && listed.left(8) == no->left(8) && listed >= *no)
            no = NextNo(listed, &why);
    }
    if (!no) Prompt::warning(why.isEmpty() ? QStringLiteral("无法生成新的编号！") : why);
    return no;
}

// After a removal another record may stand at the current row. While modifying, the fields are
// loaded from it, so that 确认 does not write the removed record's values over it.
void ListEntryForm::followCurrentRow() {
    if (m_mode != Modifying) return;
    if (m_list->rows() > 1)
        selectRow(m_list->row());
    else
        m_selected = -1;
}

void ListEntryForm::rowsSorted() {
    // A record being typed in stays; nothing chosen stays unchosen.
    if (m_mode == Adding || m_selected < 1 || m_list->rows() < 2) return;
    selectRow(m_list->row());
}

void ListEntryForm::selectRow(int row) {
    if (m_filling || row < 1 || row >= m_list->rows()) return;
    m_selected = row;
    for (int c = 1; c < m_listColumns.size(); ++c)
        FieldAccess::setText(field(m_listColumns.at(c)), m_list->textMatrix(row, c));
    // In a new list the mode is left alone: confirmEntry calls this for the row it has just added
    // and must still find Adding afterwards to ask whether to go on.
    if (!m_newList) m_mode = Modifying;
    setRowButtons({.confirm = true});
    setButtons({.del = true, .save = true});
    // Filling the fields from a row is not typing.
    m_work->markClean();
}

// Every check comes before the first change to the list, so a refused entry leaves the rows as
// they were and the fields open for correction. acceptEntry can refuse after the general checks,
// and completeEntry then fills in what the row still needs before the fields are read.
bool ListEntryForm::confirmEntry() {
    for (const Binding& b : m_bindings)
        if (b.role.required && (!b.requiredIf || b.requiredIf()) && FieldAccess::text(b.widget).isEmpty()) {
            b.widget->setFocus();
            Prompt::message(b.required.isEmpty() ? QStringLiteral("填写项不能为空，请检查！") : b.required);
            return false;
        }
    if (m_date && !InputFilters::DateTextCheck(m_date)) return false;
    if (!InputFilters::checkTypedDates(this) || !InputFilters::checkNumbers(this) || !acceptEntry())
        return false;
    completeEntry();
    if (m_mode == Adding) {
        // The number shown since the entry began may have been used in the meantime, so it is
        // drawn again here and can differ from the one displayed. It must be in its field before
        // entryCells reads the fields.
        const auto no = freshNumber();
        if (!no) return false;
        if (m_number) m_number->setText(*no);
        // rows() includes the header, so it equals the new row's counter: a header and two records
        // make 3, and the third record is numbered 3.
        const int before = m_list->rows();
        m_filling = true;
        m_list->addRow(QStringList{QString::number(before)} + entryCells());
        SetGridColor(m_list);
        m_filling = false;
        m_list->setCurrentCell(m_list->rows() - 1, 0);
        selectRow(m_list->rows() - 1);
    } else if (m_mode == Modifying && m_selected >= 1 && m_selected < m_list->rows()) {
        const QStringList cells = entryCells();
        // Writing starts at column 1, so the row keeps its counter.
        for (int c = 0; c < cells.size(); ++c)
            m_list->setTextMatrix(m_selected, c + 1, cells.at(c));
    }
    if (m_number) m_number->setEnabled(true);
    setRowButtons({.clear = true, .confirm = m_setup.confirmStaysOn, .cancel = false});
    m_unsaved = true;
    m_work->markClean();
    // No ends the entry: a row chosen afterwards in a new list is shown, not entered again.
    if (m_mode == Adding && !m_closing && Prompt::question(m_setup.continueQuestion))
        continueAdding();
    else
        m_mode = Idle;
    return true;
}

// Fields not marked clearedForNext carry their values over to the next record. The row just
// confirmed is already in the list, so freshNumber goes past it. If no number can be had the field
// stays empty, and confirmEntry tries again.
void ListEntryForm::continueAdding() {
    m_mode = Adding;
    m_selected = -1; // the next record is a new one, no row of the list
    for (const Binding& b : m_bindings)
        if (b.role.clearedForNext) FieldAccess::setText(b.widget, QString());
    if (m_number) m_number->setText(freshNumber().value_or(QString()));
    setRowButtons({.confirm = true, .cancel = true});
    startingEntry();
    m_work->markClean();
}

// Gives up only what is in the fields: rows already confirmed stay in the list and m_unsaved keeps
// its value. Without typing there is no question.
void ListEntryForm::cancelEntry() {
    if (m_work->isTouched() &&
        !Prompt::question(m_setup.unsavedQuestion.isEmpty() ? kGiveUpQuestion : m_setup.unsavedQuestion))
        return;
    m_mode = Idle;
    for (const Binding& b : m_bindings)
        if (b.role.clearedOnCancel) FieldAccess::setText(b.widget, QString());
    // A new list goes on with its next row; a found list takes no new rows (its save only
    // rewrites stored records).
    RowButtons rows{.clear = false, .confirm = false, .cancel = false};
    if (m_newList) rows.more = true;
    setRowButtons(rows);
    m_work->markClean();
}

// Takes the row out of the list only; the store is not touched, unlike in deleteRecord. Row 0 is
// the header and is never removed.
void ListEntryForm::removeListRow() {
    const int r = m_list->row();
    if (r < 1 || r >= m_list->rows()) return;
    m_filling = true;
    if (m_list->rows() == 2)
        m_list->setRows(1);
    else
        m_list->removeItem(r);
    m_selected = -1;
    m_filling = false;
    // With no rows left there is nothing to store, so leaving the form need not ask about them.
    if (m_list->rows() < 2) m_unsaved = false;
    followCurrentRow();
}

void ListEntryForm::findRecords() {
    // The buttons are switched before the search, so whatever the search or a row it chooses
    // switches afterwards stands.
    setButtons({.add = m_setup.addAfterFind, .del = true, .save = true, .print = true});
    search();
}

void ListEntryForm::listFilled() {
    // Must precede selectRow, which enters Modifying only when the list is not a new one.
    m_newList = false;
    m_selected = -1;
    if (m_setup.fillChoosesLast && m_list->rows() > 1) {
        m_list->setCurrentCell(m_list->rows() - 1, 0);
        selectRow(m_list->rows() - 1);
    }
}

// Leaves the form in Adding even when no number could be drawn; the result tells the caller
// whether there was one.
bool ListEntryForm::addList() {
    m_newList = true;
    m_mode = Adding;
    for (const Binding& b : m_bindings)
        if (!m_setup.keptByAdd.contains(b.column)) FieldAccess::setText(b.widget, QString());
    setButtons({.find = false, .add = false, .del = false, .save = true, .print = m_setup.printAlways});
    setRowButtons({.clear = false, .confirm = true, .cancel = true});
    m_cmd.at(2)->show();
    // The old rows must be gone before freshNumber, which counts past every number still listed.
    resetList();
    if (m_date) m_date->setText(DateUtil::shortDate(Clock::today()));
    const auto no = freshNumber();
    if (m_number) m_number->setText(no.value_or(QString()));
    startingEntry();
    m_work->markClean();
    return bool(no);
}

bool ListEntryForm::saveList() {
    // A line typed but not confirmed goes into the list first: 保存 never drops it.
    if (!takeInEntry()) return false;
    if (m_list->rows() < 2) {
        Prompt::message(m_setup.emptyListMessage);
        return false;
    }
    const QList<QVariantMap> rows = listRows();
    m_savedRows.clear();
    // A form's own save is told whether the list is new; otherwise new rows are created and found
    // ones rewritten. After a failure the function returns with the rows and m_unsaved untouched,
    // so the save can be tried again.
    const DocOutcome r = m_setup.save ? m_setup.save(m_newList, rows)
                         : m_newList  ? RegisterStore::saveNew(*m_setup.docSpec, rows, FormParts::ask)
                                      : RegisterStore::saveShown(*m_setup.docSpec, rows, FormParts::ask);
    if (!FormParts::showOutcome(r, QStringLiteral("保存信息出现错误！"))) return false;
    m_newList = false;
    m_unsaved = false;
    if (r.print && !m_setup.printTemplate.isEmpty() && Prompt::question(m_setup.printQuestion))
        print(*r.print);
    setButtons({.find = true, .add = true, .del = false, .save = false, .print = true});
    setRowButtons({.more = false, .modify = false, .clear = false, .confirm = false, .cancel = false});
    if (!m_setup.keepsSavedList) {
        // resetList clears m_savedRows, so the rows are kept only after it; printList falls back
        // on them while the list is empty.
        resetList();
        clearFields();
        m_savedRows = rows;
    }
    m_mode = Idle;
    m_work->markClean();
    return true;
}

bool ListEntryForm::deleteRecord() {
    // The record shown: by its key field when the key is one of its own (a counter), else its number.
    const QString key = field(m_setup.docSpec->key) ? fieldText(m_setup.docSpec->key).trimmed()
                        : m_number                  ? m_number->text().trimmed()
                                                    : QString();
    // Only a record chosen in the list is deleted: a search fills the list and chooses nothing.
    if (key.isEmpty() || m_selected < 1 || m_selected >= m_list->rows()) {
        Prompt::message(kNoRecordChosen);
        return false;
    }
    if (!Prompt::question(QStringLiteral("您确认要删除该条记录吗！\n") + deletedRecordName())) return false;
    if (!FormParts::showOutcome(m_setup.remove ? m_setup.remove(key)
                                               : RegisterStore::remove(*m_setup.docSpec, key),
                                QStringLiteral("删除信息出现错误！")))
        return false;
    const int keyCol = columnOf(m_setup.docSpec->key);
    m_filling = true;
    // Runs from the bottom up so that a removal does not shift the rows still to be looked at. All
    // rows with the key go, not just the chosen one.
    for (int r = m_list->rows() - 1; r >= 1; --r)
        if (m_list->textMatrix(r, keyCol).trimmed() == key) {
            if (m_list->rows() == 2)
                m_list->setRows(1);
            else
                m_list->removeItem(r);
        }
    m_selected = -1;
    m_filling = false;
    // the other rows of the list may still be unsaved
    if (m_list->rows() < 2) {
        clearFields();
        m_unsaved = false;
    }
    followCurrentRow();
    setButtons({.find = true, .add = true});
    return true;
}

bool ListEntryForm::print(const PrintTable& rows) {
    ReportFormulas formulas;
    if (!m_setup.personFormula.isEmpty()) formulas.add(m_setup.personFormula, app().currentUser.personName);
    ReportOptions options;
    options.parent(this);
    if (m_setup.printAsksPaper) options.askPaper();
    return OpenReport(m_setup.printTemplate, rows, formulas, options);
}

// Prints the listed rows, confirmed but unstored ones included. They are first written as a print
// copy through the store, and the report is given that copy; if the writing fails, no report is
// opened.
bool ListEntryForm::printList() {
    // A list its save emptied prints the rows just stored, never an empty slip.
    const bool shown = m_list->rows() >= 2;
    if (!shown && m_savedRows.isEmpty()) {
        Prompt::message(QStringLiteral("没有查询的数据系统无法打印！"));
        return false;
    }
    QString err;
    const std::optional<PrintTable> copy =
        RegisterStore::writePrintCopy(*m_setup.docSpec, shown ? listRows() : m_savedRows, &err);
    if (!copy) {
        Prompt::failure(QStringLiteral("打印数据出错！"), err);
        return false;
    }
    return print(*copy);
}

void ListEntryForm::showFound(const std::vector<QStringList>& rows) {
    // The grid's current cell moving while it fills chooses nothing.
    m_filling = true;
    m_selected = -1;
    // Otherwise a search that finds nothing would leave an empty list, and 打印 would print the rows
    // of an earlier save.
    m_savedRows.clear();
    FieldAccess::fillGrid(m_list, rows, true);
    if (!rows.empty()) SetGridColor(m_list);
    m_filling = false;
}

// Names the chosen record in the delete question: its number, then the columns the setup lists or,
// without any, the date. Caption "^编号" over a cell A-12 gives "编号：A-12". It reads row m_selected,
// so the caller must have checked that a row is chosen.
QString ListEntryForm::deletedRecordName() const {
    QStringList named{m_setup.docSpec->number};
    if (!m_setup.namedByDelete.isEmpty())
        named << m_setup.namedByDelete;
    else
        for (const Binding& b : m_bindings)
            if (b.widget == m_date) named << b.column;
    QStringList parts;
    for (const QString& column : named) {
        const int c = columnOf(column);
        // Skips a column the list does not carry (-1) and the row counter (0).
        if (c < 1) continue;
        QString caption = m_setup.list.at(c).caption;
        while (!caption.isEmpty() && QStringLiteral("^<>").contains(caption.at(0)))
            caption.remove(0, 1);
        parts << caption + QStringLiteral("：") + m_list->textMatrix(m_selected, c).trimmed();
    }
    return parts.join(QStringLiteral("，"));
}

bool ListEntryForm::pickIntoFields(PickFor code, const MaterialPickRequest& request) {
    return MaterialPicker::pick(code, request, this, MaterialTargets::intoFields(m_fieldSet.pickTargets()));
}

bool ListEntryForm::exportList() {
    // The status button is made only for an exportable form; without it there is no export.
    if (!m_status) return false;
    // Each cell is written as the list shows it: the kinds are the grid's.
    Excel::Layout layout;
    layout.headerRows = m_list->fixedRows();
    layout.kinds = Excel::gridLayout(*m_list).kinds;
    // The hidden columns are left out, the last first; each row is cut as it is written.
    QList<int> hidden;
    // With columns 1 and 3 hidden, the list becomes 3, 1: taking out 3 leaves 1 in its place,
    // whereas taking out 1 first would move 3 to 2. The row function below relies on the same
    // order.
    for (int c = int(m_setup.list.size()) - 1; c >= 0; --c)
        if (m_setup.list.at(c).width == 0) {
            hidden << c;
            if (c < layout.kinds.size()) layout.kinds.removeAt(c);
        }
    Excel::Rows rows = Excel::gridRows(*m_list);
    // The capture copies the former row function before the assignment replaces it, so the new one
    // wraps the old and does not call itself.
    rows.row = [all = rows.row, hidden](int r) {
        QStringList row = all(r);
        for (const int c : hidden)
            if (c < row.size()) row.removeAt(c);
        return row;
    };
    return Excel::exportWithStatus(rows, layout, m_status, this);
}
