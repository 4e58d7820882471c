#pragma once

#include "common/InputFilters.h"
#include "core/documents/DocSpec.h"
#include "dialogs/PickedMaterial.h"
#include "documents/ListColumn.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtCore/qnamespace.h>
#include <functional>
#include <optional>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

// One header or entry field of a form, declared once: the widget it is, where it sits, the
// column it shows and gives, whether it must be filled (and what is said when it is not) and
// the chooser beside it. A form is mostly its list of these.
//
//   {.column = "姓名", .name = "Cmb(1)", .kind = Kind::Combo, .label = "供应商名称", .row = 1,
//    .col = 2, .required = "供应商名称不能为空！", .button = "CmdGys", .choose = ...}
struct HeaderField {
    enum class Kind {
        Text,  // QLineEdit
        Date,  // QLineEdit of a date; checked as a date on saving; its button picks one
        Combo, // editable QComboBox, nothing inserted
        List,  // QComboBox of fixed items, not typed
    };
    enum class Role { None, Number, Date, Maker }; // given by the numbering / today / the sign-in

    QString column{}; // the stored column; empty: shown only
    QString name{};   // objectName
    Kind kind = Kind::Text;
    QString label{}; // shown beside it; empty: no label
    int row = 0;
    int col = 0;                                  // the label's cell; the field takes the next one(s)
    int span = 1;                                 // cells the field takes
    QString required{};                           // said when it is left empty; empty: it may be
    std::function<bool()> requiredIf{};           // when set, required only while it says so
    QStringList items{};                          // a List's items
    QString button{};                             // objectName of the chooser button beside it; empty: none
    std::function<void(QWidget* field)> choose{}; // the button's pick; a Date's default: the calendar
    Role role = Role::None;
    bool locked = false; // only its chooser or a load writes it
    QString labelName{}; // objectName of the label, when the form shows or hides it
    bool hidden = false; // carried with the record, not entered
    // In a register's entry: emptied for the next record / when the entry is cancelled.
    bool clearedForNext = false;
    bool clearedOnCancel = false;
    std::optional<MaterialValue> picked{}; // the picker's value it takes (single codes)
    // In a master-data register's entry (MasterRegisterList):
    int listColumn = -1; // the list's column a chosen row shows in it; -1: none
    // Most characters typed into a text; 0: the length of `column` in `table`. A number box
    // (numeric, money) takes no width: its number is bounded by its range when it is saved.
    int length = 0;
    QString table{};      // whose text `column` sets the length; empty: no limit
    bool numeric = false; // number keys only (no sign)
    // What it holds, as its store declares its column (declaredBy): a number the form writes into
    // a money field shows to the cent.
    std::optional<DocField> declared{};
    InputFilters::Message numericSays = InputFilters::Message::Plain; // a refused key's message
    bool openWhenRefused = false; // a refused field that is off is switched on for the entry
    // Its list refilled from a store's names each time the user enters it, and when it first
    // takes the focus (the box holding it as the form is first shown); the text stays.
    // Nullopt (after the source's own message): the list stays as it was.
    std::function<std::optional<QStringList>()> fill{};
    std::function<void()> entered{}; // each time the user enters it, after `fill`
    std::function<void()> left{};    // each time the user leaves it (not to a list or a message)
    QString buttonText{};            // the chooser button's caption; empty: "…"
    bool buttonTakesFocus = false;
    bool readOnly = false; // shown and reached by Tab, not typed (a looked-up value)
    // A figure the form gives (a number, an amount worked out): the read-only look, off the Tab path.
    bool shownOnly = false;
    // A widget of the form's own kind (a date picker that may stay blank) in place of the
    // kind's; read and written as MasterRegister::text and setText say.
    std::function<QWidget*(QWidget* panel)> make{};
    // A widget of the form's own kind laid beside the field where a chooser button would be (a
    // date picker writing into it); made on the panel after the field.
    std::function<QWidget*(QWidget* field, QWidget* panel)> beside{};
    Qt::Alignment align{}; // of a text box's text; none: the box's own
    QString rowName{};     // objectName of the row of the field and its button; empty: none
};

// A list register's record number and date as every register shows them: the number "Txt(0)"
// given by the numbering, the date "Txt(1)" of today with its calendar button "Command1(0)";
// both must be filled (`required` is said) and stay when the entry is cancelled.
inline HeaderField registerNumberField(int row, int col, const QString& required) {
    return {.column = QStringLiteral("编号"),
            .name = QStringLiteral("Txt(0)"),
            .label = QStringLiteral("机器编号："),
            .row = row,
            .col = col,
            .required = required,
            .role = HeaderField::Role::Number};
}
inline HeaderField registerDateField(int row, int col, const QString& required,
                                     const QString& label = QStringLiteral("发生日期：")) {
    return {.column = QStringLiteral("日期"),
            .name = QStringLiteral("Txt(1)"),
            .kind = HeaderField::Kind::Date,
            .label = label,
            .row = row,
            .col = col,
            .required = required,
            .button = QStringLiteral("Command1(0)"),
            .role = HeaderField::Role::Date};
}

// A register's entry field: its column and objectName, its label and place, the column of the
// register's list a chosen row shows in it (-1: none), its kind, and the table whose column sets
// its length (empty: no limit); emptied for the next record.
inline HeaderField registerField(const QString& column, const QString& name, const QString& label, int row,
                                 int col, int listColumn, HeaderField::Kind kind = HeaderField::Kind::Text,
                                 const QString& table = {}) {
    return {.column = column,
            .name = name,
            .kind = kind,
            .label = label,
            .row = row,
            .col = col,
            .clearedForNext = true,
            .listColumn = listColumn,
            .table = table};
}

// The field with its store's declaration of its column, when `fields` declare it.
inline HeaderField declaredBy(HeaderField f, const QList<DocField>& fields) {
    if (const DocField* d = fieldIn(fields, f.column)) f.declared = *d;
    return f;
}

// What is said when a required field is left empty: its `required`, and when that is the general
// "填写项目不能为空！" the field's label on a second line, so that the user knows which one to fill.
QString requiredMessage(const HeaderField& f);

class FieldSet;

// The `fill` of a list that follows another field (规格 after 品名): while the field of `first`
// is empty, an empty list after `message` with the focus sent to it; else `source` of its text.
std::function<std::optional<QStringList>()>
followingList(const FieldSet& set, const QString& first, const QString& message,
              std::function<std::optional<QStringList>(const QString& text)> source);

// The widgets of a field list, built into a panel's grid of label / field pairs.
class FieldSet {
public:
    FieldSet() = default;
    FieldSet(const FieldSet&) = delete; // its buttons' picks reach it by address
    FieldSet& operator=(const FieldSet&) = delete;

    // Builds every field with its label and button into `grid` (on `panel`).
    void build(QWidget* panel, QGridLayout* grid, const QList<HeaderField>& fields);
    // Makes the fields with their labels and buttons on `panel` and places none: the form lays
    // them out (a field with a button as placed(): both in one row).
    void create(QWidget* panel, const QList<HeaderField>& fields);
    // Places every field made with its label into `grid` as declared (row, col, span), the
    // columns of fields sharing the width, or each column as wide as its widgets ask.
    enum class Widths { Shared, Own };
    void place(QGridLayout* grid, Widths widths = Widths::Shared) const;
    // Builds every field into a group box of its own on `parent` (titled, named), every field
    // empty; the box's grid takes the panel's buttons beside them.
    QGroupBox* buildGroup(QWidget* parent, const QString& title, const QString& name,
                          const QList<HeaderField>& fields);

    const QList<HeaderField>& fields() const { return m_fields; }
    // Records by column as a register list shows them: each in the list column of the field that
    // shows its column.
    QList<QStringList> listRows(const QList<QVariantMap>& records) const;
    QWidget* widget(const QString& name) const { return m_widgets.value(name); }
    QWidget* widgetOf(const HeaderField& f) const { return widget(f.name); }
    // The field of a stored column; nullptr when none shows it.
    QWidget* ofColumn(const QString& column) const;
    QLineEdit* lineOf(const QString& column) const;
    QComboBox* comboOf(const QString& column) const;
    // The text the field of a stored column shows; empty when none shows it.
    QString text(const QString& column) const;
    // The field as it is laid out: alone, or in a row with its chooser button.
    QWidget* placed(const QString& name) const;
    // The label made for the field of this objectName.
    QLabel* labelOf(const QString& name) const { return m_fieldLabels.value(name); }
    QLineEdit* line(const QString& name) const;
    QComboBox* combo(const QString& name) const;
    QLabel* label(const QString& labelName) const { return m_labels.value(labelName); }
    QToolButton* button(const QString& name) const { return m_buttons.value(name); }

    // Every field emptied: a text box, an editable box's text (no item chosen), a list's choice.
    void clear() const;
    // The fields' texts by their stored column, as a store takes a record; a field shows it.
    QVariantMap record() const;
    void show(const QVariantMap& record) const;

    // The chooser of the field of this objectName run, as its button runs it; false when it has
    // none. `chooserWrote` is told whenever a chooser has changed what the fields show.
    bool choose(const QString& name) const;
    std::function<void()> chooserWrote;

    // The first required field left empty (blanks are empty unless told they count as text);
    // the first date field holding something other than a day. nullptr when none.
    const HeaderField* missing(bool blanksAreEmpty = true) const;
    const HeaderField* notADay() const;

    // How a required field left empty is refused: in an information (else a plain message);
    // a field of blanks only is empty (else it counts as filled).
    struct RequiredCheck {
        bool information = true;
        bool blanksAreEmpty = true;
    };
    // The first required field left empty: its message is told and the focus goes to it
    // (false); then every date field must hold a date, and every number field a number.
    bool checkRequired() const;
    bool checkRequired(RequiredCheck how) const;
    // Every number field holds a plain number or nothing (InputFilters::NumberCheck).
    bool checkNumbers() const;

    // The fields declaring a picked value, in their order, with that value.
    QList<MaterialField> pickTargets() const;

private:
    void placeOne(QGridLayout* grid, const HeaderField& f) const;
    void shareColumns(QGridLayout* grid) const;

    QList<HeaderField> m_fields;
    QHash<QString, QWidget*> m_widgets;
    QHash<QString, QLabel*> m_labels;
    QHash<QString, QLabel*> m_fieldLabels;
    QHash<QString, QWidget*> m_placed;
    QHash<QString, QToolButton*> m_buttons;
    QHash<QString, std::function<void(QWidget*)>> m_picks;
};

// Typed records each made a record by column, for FieldSet::listRows.
template <class T, class RecordOf> QList<QVariantMap> recordsOf(const QList<T>& records, RecordOf recordOf) {
    QList<QVariantMap> byColumn;
    for (const T& r : records)
        byColumn << recordOf(r);
    return byColumn;
}
