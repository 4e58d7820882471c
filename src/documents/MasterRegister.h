#pragma once

#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"
#include "core/db/StoreOutcome.h"
#include "documents/FieldList.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class FlexGrid;
class QAction;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QWidget;
class UnsavedWork;

// The master-data registers (sites, catalogue, name lists, and the suppliers, staff, contract
// parties and assets to come) are lists with inputs under them and a row of buttons. One
// MasterRegisterList runs one such list: it fills the list, shows a chosen row in its inputs,
// starts an entry with the next number, checks the required inputs, saves and deletes through
// the store calls it is given and switches its buttons as its rules say. A form declares its
// lists and lays out their widgets; what is left in the form is what only it does.
//
//   MasterRegisterList::Setup s;
//   s.columns({{QStringLiteral("^编号"), 800}, {QStringLiteral("^名称"), 2000}});
//   s.fields = {{.column = "编号", .name = "Txt(0)", .role = HeaderField::Role::Number, .listColumn = 0},
//               {.column = "名称", .name = "Txt(1)", .required = "名称不能为空！", .listColumn = 1}};
//   s.next = [] { return Store::nextNo(); };
//   s.store = [this](MasterRegisterList::Mode m) { return m == MasterRegisterList::Add ? ... };
//   m_list = new MasterRegisterList(grid, std::move(s), this);
//   ... m_list->text("名称") ...
namespace MasterRegister {

// A text box, an editable combo box or a date picker ("yyyy-MM-dd", empty when blank) read and
// written alike.
QString text(const QWidget* box);
void setText(QWidget* box, const QString& t);
// A number box's or a list cell's text as the whole number it shows; 0 when none.
int wholeNumber(const QString& t);

// A button or a toolbar action, switched on and off alike.
class Control {
public:
    Control() = default;
    Control(QWidget* w);
    Control(QAction* a);
    void setEnabled(bool on) const;
    bool isEnabled() const;
    bool isSet() const;

private:
    QPointer<QWidget> m_widget;
    QPointer<QAction> m_action;
};

// The roles a list's buttons play in its rules.
// CloseRole: the bar's own 退出, off while an entry is open.
enum Role { AddRole, SaveRole, DeleteRole, ModifyRole, CancelRole, ImportRole, CloseRole, RoleCount };

// Which roles a step switches on and which off; the others stay as they are.
struct Switch {
    std::vector<Role> on, off;
};

} // namespace MasterRegister

class MasterRegisterList : public QObject {
    Q_OBJECT
public:
    enum Mode { None = 0, Add = 1, Change = 2 };

    struct Required {
        QWidget* box;
        QString message;
        bool enable = false; // a refused box that is off is switched on for the entry
    };

    struct Setup {
        // The inputs, declared by column and made on the list's panel (the grid's parent). Each
        // adds itself to the cells (listColumn), the number box (Role::Number), what 添加
        // empties (clearedForNext) and what 保存 requires (required, after `required` below);
        // a Role::Date field shows today on 添加.
        QList<HeaderField> fields;
        QWidget* panel = nullptr; // where the fields are made; nullptr: the grid's parent

        QString format;               // the list's FormatString
        std::vector<int> widths;      // twips
        int cols = 0;                 // when the format does not give them all
        std::vector<ValueKind> kinds; // what each column holds, as the list declares it
        // The format, widths and kinds read off the list's columns, each declared once; given
        // the fields its store declares (`fieldOf`), a column that gives no kind holds its field's.
        void columns(const QList<ListColumn>& list, const ListFieldOf& fieldOf = {});
        // The inputs a chosen row fills, by the list column they show; trimmed when told.
        std::vector<std::pair<int, QWidget*>> cells;
        bool trimCells = false;
        bool chooseChanges = true; // a chosen row starts its change (else the mode stays)
        // A row whose first cell is empty is no record (the empty list's row).
        bool skipEmptyRows = false;

        QWidget* numberBox = nullptr;                  // takes next() on 添加
        QWidget* focusOnAdd = nullptr;                 // and on a chosen row, unless focusOnChoose says
        QWidget* focusOnChoose = nullptr;              // nullptr: the focus stays
        QString focusOnAddColumn, focusOnChooseColumn; // the same, by a declared field's column
        std::vector<QWidget*> clearOnAdd;              // emptied on 添加 (the number box always is)
        std::vector<Required> required;                // in the order they are checked on 保存
        bool refuseAsInformation = false;              // else a plain message
        bool trimRequired = false;                     // a required input of blanks only counts as empty
        QString badDate; // when given, said of a Date field that holds something other than a day

        // Store calls. `store` saves by the mode (Add: a new record, Change: the chosen one);
        // `saveWithoutMode` lets 保存 reach the store with no entry started.
        std::function<int()> next;
        std::function<QString()> nextText; // a number that is text ("YG001"), instead of next
        // A number that may not be given (past the last one): nullopt, after its own message,
        // starts no entry. Instead of next and nextText.
        std::function<std::optional<QString>()> nextNumber;
        std::function<StoreOutcome(Mode)> store;
        std::function<StoreOutcome()> remove;
        bool saveWithoutMode = false;
        // How a store's answer to a save or a delete is shown (true: it went through); unset: a
        // refusal in its own words, a failure as the register's failure message.
        std::function<bool(const StoreOutcome&)> tellSaved, tellRemoved;
        bool refusalAsWarning = false; // the store's refusal in a warning (else an information)

        // Before anything is checked (a cell being edited taken in), and further checks before
        // the store is called, after the required inputs: false stops.
        std::function<bool()> prepare, check;
        // After a refused or failed save, after a save or a delete has gone through, after a
        // delete (when it differs from refresh), after a save not followed by another entry.
        std::function<void()> refused, refresh, removed, finished;
        // After a row is chosen (the inputs show it), after 添加 has set up the inputs.
        std::function<void(int row)> chosen;
        std::function<void()> adding;

        // The continue question after a save; its title ("" the prompt's own).
        bool askContinue = true;
        QString continueTitle;
        // The buttons by role and how each step switches them.
        MasterRegister::Control buttons[MasterRegister::RoleCount];
        MasterRegister::Switch onChoose, onAdd, onModify, afterSave, afterDelete;
        // A bar's 添加, 修改, 删除 and 保存 (found by their captions) as the buttons of their roles.
        void bindBar(const QList<QAction*>& bar);
    };

    MasterRegisterList(FlexGrid* grid, Setup setup, QObject* parent);

    FlexGrid* grid() const { return m_grid; }
    // The declared inputs, and the one of a stored column with its text.
    const FieldSet& fields() const { return m_fields; }
    QWidget* field(const QString& column) const { return m_fields.ofColumn(column); }
    QLineEdit* line(const QString& column) const;
    QComboBox* combo(const QString& column) const;
    QString text(const QString& column) const { return MasterRegister::text(field(column)); }
    // The declared fields placed into the panel's grid and coloured on focus; Tab goes from
    // the last field through `after`.
    void placeFields(QGridLayout* grid, const QList<QWidget*>& after = {}) const;
    // The declared fields' texts by their stored column, as the store takes a record.
    QVariantMap record() const;
    void setText(const QString& column, const QString& t) { MasterRegister::setText(field(column), t); }
    // The chooser of the field of a stored column run, as its button runs it; what it writes
    // counts as typed work. False when the field has no chooser.
    bool pick(const QString& column) const;
    // The inputs 添加 empties, emptied without starting an entry.
    void clearEntry();
    // What was typed into the list's inputs since a row was chosen, an entry begun or saved;
    // closing the form asks about it while the entry can be saved.
    UnsavedWork* unsavedWork() const { return m_work; }
    Mode mode() const { return *m_mode; }
    void setMode(Mode m) { *m_mode = m; }
    // Lists on the tabs of one form that keep one mode between them.
    void shareModeWith(const MasterRegisterList* other) { m_mode = other->m_mode; }
    const Setup& setup() const { return m_setup; }
    void setButton(MasterRegister::Role r, MasterRegister::Control c) { m_setup.buttons[r] = c; }

    // The list emptied to its header, then the rows; the first row current when told.
    void reset();
    void load(const QList<QStringList>& rows, bool selectFirst = false);
    // The list shows these rows in place of its own (a filter, a refusal); the entry and what is
    // typed in it stay unsaved work.
    void showRows(const QList<QStringList>& rows);
    // The cells of a row of the list; none for a row it does not have.
    QStringList cells(int row) const;
    // The row of the list whose first cell is this number; -1 when none.
    int rowOf(int no) const;

    // The row's cells in the inputs, nothing else.
    void show(int row);
    // The steps of the buttons; each answers whether it went through.
    bool choose(int row);
    // False when no number could be given: nothing changed then.
    bool startAdd();
    void startModify();
    bool save();
    bool remove();
    // The parts of save(): the required inputs with their messages; the store call with its
    // message (nothing with no entry started, unless saveWithoutMode).
    bool checkRequired();
    bool write();
    // The print copy the last save that went through wrote (its outcome's print), for the print
    // offered after it; nullopt when it wrote none.
    const std::optional<PrintTable>& savedPrint() const { return m_savedPrint; }
    // The grid's current row taken as chosen, after something else filled the grid.
    void takeCurrentRow();

    void apply(const MasterRegister::Switch& s);

    // Chosen rows follow clicks and moves to another row, not the grid taking the focus.
    void chooseOnClick();
    void chooseOnMove();

private:
    void takeFields();
    void fill(const QList<QStringList>& rows, bool selectFirst);
    // The store's answer shown as the list shows it; true when it went through.
    bool told(const StoreOutcome& r, const QString& failed) const;
    // A refused input: its message, its box switched on when told and given the focus; false.
    bool refuseInput(QWidget* box, const QString& message, bool enable) const;

    FlexGrid* m_grid;
    Setup m_setup;
    FieldSet m_fields;
    std::shared_ptr<Mode> m_mode = std::make_shared<Mode>(None);
    int m_currentRow = -1;
    bool m_filling = false;
    bool m_closing = false;
    UnsavedWork* m_work = nullptr;
    std::optional<PrintTable> m_savedPrint;
};

// ---- a register's record, declared once --------------------------------------------------------
//
// Each column of a register is declared once: the stored column (a Col:: name), its caption and
// width in the list, the record member it binds and the input that shows it. The list's format,
// widths and fields, its rows from records and the record in its inputs all come from there.
//
//   const RecordColumns<Store::Worker> columns{
//       {.column = Col::Worker::no, .caption = "^编号", .width = 800, .member = member(&Worker::no),
//        .field = HeaderField{.name = "Txt(0)", .role = HeaderField::Role::Number}},
//       {.column = Col::Worker::name, .caption = "^名称", .width = 2000, .member = member(&Worker::name),
//        .field = HeaderField{.name = "Txt(1)", .required = "名称不能为空！"}}};
//   columns.declare(setup);                     // format, widths, fields
//   m_list->load(columns.rows(Store::workers()));
//   Store::save(columns.read(*m_list));         // the record the inputs show
namespace MasterRegister {

// How a record's member reads as a cell's or an input's text, and takes such a text back.
template <class R> struct Member {
    std::function<QString(const R&)> get;
    std::function<void(R&, const QString&)> set;
    explicit operator bool() const { return bool(get); }
};

template <class R> Member<R> member(QString R::*m) {
    return {[m](const R& r) { return r.*m; }, [m](R& r, const QString& t) { r.*m = t; }};
}
// A whole number; a blank or non-number text is 0.
template <class R> Member<R> member(int R::*m) {
    return {[m](const R& r) { return QString::number(r.*m); },
            [m](R& r, const QString& t) { r.*m = wholeNumber(t); }};
}
// A decimal shown as `text` gives it (its plain text unless told).
template <class R> Member<R> member(Num::Decimal R::*m, std::function<QString(Num::Decimal)> text = {}) {
    return {[m, text](const R& r) { return text ? text(r.*m) : (r.*m).text(); },
            [m](R& r, const QString& t) { r.*m = Num::Decimal::parse(t.trimmed()); }};
}
// A day as "yyyy-MM-dd"; blank when there is none. A stored time after the day is dropped.
template <class R> Member<R> member(QDate R::*m) {
    return {[m](const R& r) { return (r.*m).toString(QStringLiteral("yyyy-MM-dd")); },
            [m](R& r, const QString& t) {
                r.*m = QDate::fromString(t.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
            }};
}
// A text taken trimmed.
template <class R> Member<R> trimmedText(QString R::*m) {
    return {[m](const R& r) { return r.*m; }, [m](R& r, const QString& t) { r.*m = t.trimmed(); }};
}
// A typed day taken as stored ("2014-3-1" → "2014-03-01"); empty when it is not a day.
template <class R> Member<R> storedDay(QString R::*m) {
    return {[m](const R& r) { return r.*m; },
            [m](R& r, const QString& t) { r.*m = DateUtil::toDbDate(t.trimmed()); }};
}
// A flag shown as `on` or `off`; it is set by a text that reads `on`.
template <class R>
Member<R> member(bool R::*m, const QString& on = QStringLiteral("1"),
                 const QString& off = QStringLiteral("0")) {
    return {[m, on, off](const R& r) { return r.*m ? on : off; },
            [m, on](R& r, const QString& t) { r.*m = t.trimmed() == on; }};
}

// One column of a register: shown in the list when it has a caption, entered in its input when
// it declares one, carried by the record when it binds a member.
template <class R> struct Column {
    QString column{};  // the stored column (a Col:: name); empty: shown only
    QString caption{}; // the list's title as its format gives it ("^编号": centred); empty: not listed
    int width = 0;     // twips; 0 after the last width given: the grid's own
    Member<R> member{};
    // What it holds, where its caption does not tell (a rate whose caption names an amount).
    std::optional<ValueKind> kind{};
    // The input showing it: it takes the stored column and the list column from here (a
    // listColumn it declares itself stays).
    std::optional<HeaderField> field{};
    // Where the input is made among the inputs (the Tab order) when it differs from the list's
    // order: give every input its place, or none.
    int entry = -1;
};

} // namespace MasterRegister

template <class R> class RecordColumns {
public:
    using Column = MasterRegister::Column<R>;

    RecordColumns(std::initializer_list<Column> columns) : m_columns(columns) {}

    const QList<Column>& columns() const { return m_columns; }
    // The same columns over a store's record: one that gives no kind holds what the store
    // declares for its stored column (`fieldOf`), so the form never says it a second time.
    RecordColumns declaredBy(const ListFieldOf& fieldOf) const {
        RecordColumns out = *this;
        for (Column& c : out.m_columns)
            if (!c.kind && !c.column.isEmpty())
                if (const DocField* f = fieldOf(c.column)) c.kind = gridKind(*f);
        return out;
    }

    // The listed columns as a list's columns: a width of 0 after the last one given is the grid's own.
    QList<ListColumn> listColumns() const {
        QList<ListColumn> out;
        for (const Column& c : m_columns)
            if (!c.caption.isEmpty()) out.append({c.caption, c.width, c.column, c.kind});
        for (qsizetype i = out.size() - 1; i >= 0 && out[i].width == 0; --i)
            out[i].width = ListColumn::kOwnWidth;
        return out;
    }
    // The list's FormatString and widths: one title and width for each listed column.
    QString format() const { return listFormat(listColumns()); }
    std::vector<int> widths() const { return listTwips(listColumns()); }
    int listed() const {
        return int(std::count_if(m_columns.begin(), m_columns.end(),
                                 [](const Column& c) { return !c.caption.isEmpty(); }));
    }
    // The list column of a stored column; -1 when it is not listed.
    int listColumn(const QString& column) const {
        int at = 0;
        for (const Column& c : m_columns) {
            if (!c.caption.isEmpty() && c.column == column) return at;
            if (!c.caption.isEmpty()) ++at;
        }
        return -1;
    }
    // The inputs, each with its stored column and its list column, in the order of their
    // `entry` (else as declared).
    QList<HeaderField> fields() const {
        std::vector<std::pair<int, HeaderField>> made;
        int at = 0;
        for (const Column& c : m_columns) {
            if (c.field) {
                HeaderField f = *c.field;
                f.column = storedBy(c);
                if (f.listColumn < 0 && !c.caption.isEmpty()) f.listColumn = at;
                made.emplace_back(c.entry >= 0 ? c.entry : int(made.size()), f);
            }
            if (!c.caption.isEmpty()) ++at;
        }
        std::stable_sort(made.begin(), made.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        QList<HeaderField> out;
        for (auto& [order, f] : made)
            out << f;
        return out;
    }
    // What each listed column holds, as it declares it (one that gives no kind is text).
    QList<ValueKind> kinds() const { return listKinds(listColumns()); }
    // The declaration in a list's setup: its format, columns, widths, kinds and inputs; no
    // caption is read for what a column holds.
    void declare(MasterRegisterList::Setup& s) const {
        s.columns(listColumns());
        s.cols = listed();
        s.fields = fields();
    }

    // A record's cells in the listed columns; a column binding no member shows nothing.
    QStringList cells(const R& r) const {
        QStringList out;
        for (const Column& c : m_columns)
            if (!c.caption.isEmpty()) out << (c.member ? c.member.get(r) : QString());
        return out;
    }
    QList<QStringList> rows(const QList<R>& records) const {
        QList<QStringList> out;
        out.reserve(records.size());
        for (const R& r : records)
            out << cells(r);
        return out;
    }

    // The record a list row's cells show, over `r` (the members no listed column shows keep
    // its values).
    R fromCells(const QStringList& cells, R r = {}) const {
        int at = 0;
        for (const Column& c : m_columns) {
            if (c.caption.isEmpty()) continue;
            if (c.member) c.member.set(r, cells.value(at));
            ++at;
        }
        return r;
    }
    R fromRow(const MasterRegisterList& list, int row, R r = {}) const {
        return fromCells(list.cells(row), r);
    }

    // The record the inputs show, over `r` (the members no input shows keep its values).
    R read(const FieldSet& set, R r = {}) const {
        for (const Column& c : m_columns)
            if (c.field && c.member) c.member.set(r, set.text(storedBy(c)));
        return r;
    }
    R read(const MasterRegisterList& list, R r = {}) const { return read(list.fields(), r); }
    // The record in the inputs that show its members.
    void show(const FieldSet& set, const R& r) const {
        for (const Column& c : m_columns)
            if (c.field && c.member) MasterRegister::setText(set.ofColumn(storedBy(c)), c.member.get(r));
    }
    void show(const MasterRegisterList& list, const R& r) const { show(list.fields(), r); }

private:
    static QString storedBy(const Column& c) {
        return c.field->column.isEmpty() ? c.column : c.field->column;
    }

    QList<Column> m_columns;
};
