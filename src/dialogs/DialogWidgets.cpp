/*
 * Builds the buttons, rows, combo boxes and date fields that search dialogs share, giving them the
 * object names by which they can be found. Widgets are created under the parent passed in, and the
 * date helpers apply one input rule both to picking a date and to reading a range into a search
 * condition.
 */
#include "dialogs/DialogWidgets.h"

#include "common/DatePicker.h"
#include "common/InputFilters.h"
#include "core/common/DateUtil.h"
#include "core/dialogs/SearchCondition.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace DialogWidgets {

QPushButton* button(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QWidget* strip(const QString& name, QWidget* parent,
               std::initializer_list<std::pair<QWidget*, int>> widgets) {
    auto* s = new QWidget(parent);
    s->setObjectName(name);
    auto* l = new QHBoxLayout(s);
    l->setContentsMargins(4, 2, 4, 2);
    for (const auto& [w, stretch] : widgets) {
        // The strip takes the widgets over from whatever parent they had, so they are destroyed
        // with it.
        w->setParent(s);
        l->addWidget(w, stretch);
    }
    return s;
}

QComboBox* criteriaBox(int index, bool editable, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QStringLiteral("Cmb(%1)").arg(index));
    c->setEditable(editable);
    // An editable combo box brings its own completer, which exists only after setEditable, hence
    // the order.
    if (editable) c->setCompleter(nullptr);
    c->setMinimumWidth(200);
    return c;
}

SearchButtons searchButtons(const QString& searchName, const QString& searchCaption, const QString& resetName,
                            const QString& quitName, QWidget* parent) {
    SearchButtons b;
    b.search = button(searchName, searchCaption, parent);
    b.reset = button(resetName, QStringLiteral("重置"), parent);
    b.quit = button(quitName, QStringLiteral("退出"), parent);
    // The layout has no parent yet; the caller must add it to a layout or widget, which then owns
    // it.
    b.row = new QHBoxLayout;
    b.row->addWidget(b.search);
    b.row->addWidget(b.reset);
    b.row->addWidget(b.quit);
    return b;
}

QToolButton* datePickButton(const QString& name, QLineEdit* box, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("..."));
    // The box is the connection's context object, so the connection ends when the box is destroyed
    // and the captured pointer is not used after that.
    QObject::connect(b, &QToolButton::clicked, box,
                     [box] { DatePickerDialog::pickInto(box, box->window()); });
    // The box a date is picked into is a date box, a typed date held to the same rule.
    InputFilters::dateBox(box);
    return b;
}

bool addDateRange(SearchCondition& c, const QString& column, QLineEdit* from, QLineEdit* to) {
    // The start date is handled first, so a bad end date can return false with the start condition
    // already added; the caller should drop the condition then. Two empty boxes add nothing and
    // answer true.
    for (QLineEdit* d : {from, to}) {
        if (d->text().isEmpty()) continue;
        if (!InputFilters::DateTextCheck(d)) return false;
        if (d == from)
            c.dateFrom(column, DateUtil::toDbDate(d->text()));
        else
            c.dateTo(column, DateUtil::toDbDate(d->text()));
    }
    return true;
}

} // namespace DialogWidgets
