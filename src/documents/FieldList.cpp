/*
 * Turns a declared list of fields into Qt widgets on a panel, then reads, writes and checks them
 * through that same list. create makes the widgets and files them in maps keyed by field name, so
 * it must run before placing, reading or checking, and names must be unique within a set. build
 * and buildGroup create and place in one go; after a bare create the form calls place or lays out
 * the placed widgets itself. Later calls walk the stored declarations in order and reach each
 * widget by name, or by its stored column. Chooser buttons call back into the set, which therefore
 * has to outlive their use.
 */
#include "documents/FieldList.h"

#include <algorithm>

#include "common/DatePicker.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"
#include "dialogs/FieldAccess.h"
#include "documents/FormParts.h"
#include "documents/MasterRegister.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>

namespace {

// Refills a field's list each time the user enters it. The focus coming back from a message
// box or the box's own list is no entering, unless the box has never been filled: it held the
// focus when the form was first shown.
class FieldFillOnEntry : public QObject {
public:
    // Being a child of the box, the filter is destroyed with it and needs no other owner.
    FieldFillOnEntry(QComboBox* box, std::function<std::optional<QStringList>()> fill)
        : QObject(box), m_box(box), m_fill(std::move(fill)) {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::FocusIn || (m_filled && !InputFilters::enteredByUser(e))) return false;
        // Set before the fill runs, because the fill may open a message box. The focus coming back
        // from that would otherwise count as a first entry again and repeat the fill.
        m_filled = true;
        if (const std::optional<QStringList> items = m_fill()) FieldAccess::refill(m_box, *items);
        // The event is passed on in every case, so the box still handles its own focus.
        return false;
    }

private:
    QComboBox* m_box;
    std::function<std::optional<QStringList>()> m_fill;
    bool m_filled = false;
};

// The line a field's text is typed into: a text box's own, an editable box's.
QLineEdit* textOf(QWidget* w) {
    // A box that is not editable has no line edit and gives nullptr, so a List gets no length
    // limit.
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

} // namespace

void FieldSet::build(QWidget* panel, QGridLayout* grid, const QList<HeaderField>& fields) {
    create(panel, fields);
    for (const HeaderField& f : fields)
        placeOne(grid, f);
    shareColumns(grid);
}

QGroupBox* FieldSet::buildGroup(QWidget* parent, const QString& title, const QString& name,
                                const QList<HeaderField>& fields) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    build(box, new QGridLayout(box), fields);
    // Qt selects the first item when items are added to an empty box, so without this a fixed list
    // would start with a choice nobody made.
    clear();
    return box;
}

void FieldSet::place(QGridLayout* grid, Widths widths) const {
    for (const HeaderField& f : m_fields)
        placeOne(grid, f);
    if (widths == Widths::Shared) shareColumns(grid);
}

void FieldSet::placeOne(QGridLayout* grid, const HeaderField& f) const {
    if (QLabel* l = labelOf(f.name)) grid->addWidget(l, f.row, f.col);
    grid->addWidget(placed(f.name), f.row, f.col + 1, 1, f.span);
}

// Counts the label and field pairs needed by the field reaching furthest right. With col 2 and
// span 3 the label is in column 2 and the field in 3 to 5, so (2 + 3 + 1) / 2 = 3 pairs, columns 0
// to 5.
void FieldSet::shareColumns(QGridLayout* grid) const {
    int pairs = 0;
    for (const HeaderField& f : m_fields)
        pairs = std::max(pairs, (f.col + f.span + 1) / 2);
    FormParts::shareFieldColumns(grid, pairs);
}

void FieldSet::create(QWidget* panel, const QList<HeaderField>& fields) {
    using Kind = HeaderField::Kind;
    // Appended, not replaced: a second call adds to the set, and clearing, reading, checks and
    // column sharing then cover the fields of both calls.
    m_fields += fields;
    for (const HeaderField& f : fields) {
        QWidget* w = nullptr;
        if (f.make) {
            // The form's own widget takes precedence over the kind. The casts further down skip
            // whatever does not apply to the class it returns.
            w = f.make(panel);
        } else if (f.kind == Kind::Text || f.kind == Kind::Date) {
            w = new QLineEdit(panel);
        } else {
            auto* box = new QComboBox(panel);
            box->setEditable(f.kind == Kind::Combo);
            box->setInsertPolicy(QComboBox::NoInsert);
            box->addItems(f.items);
            w = box;
        }
        w->setObjectName(f.name);
        w->setProperty(FormParts::kFieldLabel, f.label);
        // Refusals of a typed date or number name the field as its label does.
        InputFilters::setFieldName(w, f.label);
        if (auto* e = qobject_cast<QLineEdit*>(w); e && f.shownOnly) FormParts::readOnlyBox(e);
        if (f.locked) w->setEnabled(false);
        // A number is never cut to a width: what it may be is its range, refused whole and by the
        // field's name when saved. A text stops at its width (a code of digits at its text column's).
        const bool money = f.declared && f.declared->isMoney();
        const bool number = f.numeric || money;
        if (auto* e = textOf(w); e && f.length > 0 && !number)
            e->setMaxLength(f.length);
        else if (e && !f.table.isEmpty())
            FormParts::fitColumn(e, f.table, f.column);
        if (auto* e = qobject_cast<QLineEdit*>(w); e && f.readOnly) e->setReadOnly(true);
        if (auto* e = qobject_cast<QLineEdit*>(w); e && f.align) e->setAlignment(f.align);
        if (f.kind == Kind::Date) InputFilters::dateBox(qobject_cast<QLineEdit*>(w));
        // A combo offering numbers only (years, months) takes a number as a number box does.
        const bool numberList = f.kind == Kind::Combo && !f.items.isEmpty() &&
                                std::all_of(f.items.cbegin(), f.items.cend(), [](const QString& item) {
                                    return Num::plainNumber(item).has_value();
                                });
        // A money box takes keys as a number box does; an amount may be negative where a figure
        // the form declares numeric may not.
        if (f.numeric || numberList)
            InputFilters::NumKeyOnly(w, InputFilters::Sign::Refused, f.numericSays, f.label);
        else if (money && !f.readOnly && !f.shownOnly)
            InputFilters::NumKeyOnly(w, InputFilters::Sign::Allowed, f.numericSays, f.label);
        if (auto* e = qobject_cast<QLineEdit*>(w); e && money) InputFilters::moneyBox(e);
        // Entered: the list refilled first, then the form's step (the last filter runs first).
        if (f.entered) InputFilters::onEnter(w, f.entered);
        if (f.left) InputFilters::onLeave(w, f.left);
        if (f.fill) new FieldFillOnEntry(qobject_cast<QComboBox*>(w), f.fill);
        // The editor itself is kept here, while m_placed keeps what goes into the grid, which is
        // the whole row when something sits beside the field.
        m_widgets.insert(f.name, w);
        QWidget* placed = w;
        if (!f.button.isEmpty()) {
            QToolButton* b = FormParts::pickButton(f.button, panel);
            if (!f.buttonText.isEmpty()) b->setText(f.buttonText);
            if (f.buttonTakesFocus) b->setFocusPolicy(Qt::TabFocus);
            m_buttons.insert(f.button, b);
            placed = FormParts::withButton(w, b, panel);
            if (!f.rowName.isEmpty()) placed->setObjectName(f.rowName);
            // The field's own chooser wins over a date's calendar. With neither, the button is
            // left unconnected and the form can reach it through button().
            auto pick = f.choose;
            if (!pick && f.kind == Kind::Date)
                pick = [panel](QWidget* field) {
                    DatePickerDialog::pickInto(qobject_cast<QLineEdit*>(field), panel->window());
                };
            if (pick) {
                m_picks.insert(f.name, pick);
                // The name is copied because f does not outlive the loop. Going through choose,
                // not straight to the pick, is what lets chooserWrote be told.
                QObject::connect(b, &QToolButton::clicked, w, [this, name = f.name] { choose(name); });
            }
        }
        if (f.beside) placed = FormParts::withButton(w, f.beside(w, panel), panel);
        m_placed.insert(f.name, placed);
        if (!f.label.isEmpty()) {
            auto* l = new QLabel(f.label, panel);
            if (!f.labelName.isEmpty()) {
                l->setObjectName(f.labelName);
                m_labels.insert(f.labelName, l);
            }
            m_fieldLabels.insert(f.name, l);
        }
        if (f.hidden) w->hide();
    }
}

void FieldSet::clear() const {
    for (const HeaderField& f : m_fields)
        MasterRegister::setText(widgetOf(f), QString());
}

// Fields without a stored column are left out of the record.
QVariantMap FieldSet::record() const {
    QVariantMap r;
    for (const HeaderField& f : m_fields)
        if (!f.column.isEmpty()) r.insert(f.column, MasterRegister::text(widgetOf(f)));
    return r;
}

// Writes only the columns the record holds: a column no field shows is passed over, and a field
// whose column is absent keeps its text. Call clear first where nothing may remain from the
// previous record.
void FieldSet::show(const QVariantMap& record) const {
    for (auto it = record.cbegin(); it != record.cend(); ++it)
        if (QWidget* w = ofColumn(it.key())) MasterRegister::setText(w, it.value().toString());
}

bool FieldSet::choose(const QString& name) const {
    const std::function<void(QWidget*)> pick = m_picks.value(name);
    QWidget* w = widget(name);
    if (!pick || !w) return false;
    // The texts of all fields are compared, not just the chosen one's, since a pick may write into
    // several.
    const auto shown = [this] {
        QStringList t;
        for (const HeaderField& f : m_fields)
            t << MasterRegister::text(widgetOf(f));
        return t;
    };
    const QStringList before = shown();
    pick(w);
    if (chooserWrote && shown() != before) chooserWrote();
    // True means the chooser ran, even if the user cancelled it and nothing changed.
    return true;
}

QWidget* FieldSet::ofColumn(const QString& column) const {
    // Fields that are shown only have an empty column too, so an empty name would otherwise match
    // the first of them.
    if (column.isEmpty()) return nullptr;
    for (const HeaderField& f : m_fields)
        if (f.column == column) return widget(f.name);
    return nullptr;
}

QString FieldSet::text(const QString& column) const {
    return MasterRegister::text(ofColumn(column));
}

QLineEdit* FieldSet::lineOf(const QString& column) const {
    return qobject_cast<QLineEdit*>(ofColumn(column));
}

QComboBox* FieldSet::comboOf(const QString& column) const {
    return qobject_cast<QComboBox*>(ofColumn(column));
}

QWidget* FieldSet::placed(const QString& name) const {
    return m_placed.value(name);
}

QLineEdit* FieldSet::line(const QString& name) const {
    return qobject_cast<QLineEdit*>(widget(name));
}

QComboBox* FieldSet::combo(const QString& name) const {
    return qobject_cast<QComboBox*>(widget(name));
}

// Only the general wording, with either form of exclamation mark, gets the second line; other
// messages come back unchanged. A label "机器编号：" loses its colon and is added as "机器编号".
QString requiredMessage(const HeaderField& f) {
    static const QRegularExpression general(QStringLiteral("^填写项目不能为空[！!]$"));
    QString label = f.label.trimmed();
    while (label.endsWith(u'：') || label.endsWith(u':'))
        label.chop(1);
    if (label.isEmpty() || !general.match(f.required).hasMatch()) return f.required;
    return f.required + u'\n' + label;
}

// The pointer returned leads into m_fields, so it must not be kept across a later create.
const HeaderField* FieldSet::missing(bool blanksAreEmpty) const {
    for (const HeaderField& f : m_fields) {
        if (f.required.isEmpty() || (f.requiredIf && !f.requiredIf())) continue;
        const QString t = MasterRegister::text(widgetOf(f));
        if ((blanksAreEmpty ? t.trimmed() : t).isEmpty()) return &f;
    }
    return nullptr;
}

const HeaderField* FieldSet::notADay() const {
    for (const HeaderField& f : m_fields) {
        const QString t = MasterRegister::text(widgetOf(f));
        // A blank date passes here; whether it may stay blank is for missing to decide.
        if (f.kind == HeaderField::Kind::Date && !t.trimmed().isEmpty() && !DateUtil::isDate(t)) return &f;
    }
    return nullptr;
}

bool FieldSet::checkRequired() const {
    return checkRequired(RequiredCheck{});
}

// Empty required fields are dealt with first, then dates, then numbers, and the first failure ends
// the check.
bool FieldSet::checkRequired(RequiredCheck how) const {
    if (const HeaderField* f = missing(how.blanksAreEmpty)) {
        if (how.information) return FormParts::refuse(requiredMessage(*f), widgetOf(*f));
        Prompt::message(requiredMessage(*f));
        widgetOf(*f)->setFocus();
        return false;
    }
    for (const HeaderField& f : m_fields)
        if (f.kind == HeaderField::Kind::Date && !InputFilters::DateTextCheck(line(f.name))) return false;
    return checkNumbers();
}

bool FieldSet::checkNumbers() const {
    for (const HeaderField& f : m_fields)
        if (InputFilters::isNumberBox(widgetOf(f)) && !InputFilters::NumberCheck(widgetOf(f))) return false;
    return true;
}

// The widgets are handed out as plain pointers and stay owned by their Qt parents, so the list
// must not be used after the form is gone.
QList<MaterialField> FieldSet::pickTargets() const {
    QList<MaterialField> out;
    for (const HeaderField& f : m_fields)
        if (f.picked) out.append({widget(f.name), *f.picked});
    return out;
}

std::function<std::optional<QStringList>()>
followingList(const FieldSet& set, const QString& first, const QString& message,
              std::function<std::optional<QStringList>(const QString& text)> source) {
    // The set is held by reference and must outlive the returned function. The column is looked up
    // at each call, so the function can be made before the fields exist.
    return [&set, first, message, source = std::move(source)]() -> std::optional<QStringList> {
        QWidget* w = set.ofColumn(first);
        const QString text = MasterRegister::text(w);
        if (!text.trimmed().isEmpty()) return source(text);
        Prompt::message(message);
        w->setFocus();
        // An empty list, not nullopt: nullopt would leave the items of an earlier choice in the
        // box, while this empties it.
        return QStringList();
    };
}

// Each row is as wide as the highest list column plus one. With fields in list columns 0 and 3 it
// has four cells, and cells 1 and 2 stay empty; with no list column at all the rows have no cells.
QList<QStringList> FieldSet::listRows(const QList<QVariantMap>& records) const {
    int width = 0;
    for (const HeaderField& f : m_fields)
        width = std::max(width, f.listColumn + 1);
    QList<QStringList> rows;
    for (const QVariantMap& r : records) {
        QStringList cells(width);
        for (const HeaderField& f : m_fields)
            if (f.listColumn >= 0 && !f.column.isEmpty()) cells[f.listColumn] = r.value(f.column).toString();
        rows << cells;
    }
    return rows;
}
