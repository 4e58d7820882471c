/*
 * Supplies the contract forms with a date box that can be blank, with helpers that put a labelled
 * input into a grid layout, and with list grids. A grid is created with its heading alone and
 * refilled through fill, which leaves the heading row current.
 */
#include "contracts/ContractFormParts.h"

#include "common/Clock.h"
#include "common/FlexGrid.h"
#include "common/InputFilters.h"
#include "documents/FormParts.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

namespace {
// Stands for "no date" throughout ContractDateBox, so this day itself cannot be entered as a real
// one.
const QDate kBlankDay(1900, 1, 1);
}

ContractDateBox::ContractDateBox(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setMinimumDate(kBlankDay);
    // Qt shows this text in place of the minimum date. It is a space because an empty string would
    // turn the feature off.
    setSpecialValueText(QStringLiteral(" "));
    blank();
}

bool ContractDateBox::isBlank() const {
    return date() == kBlankDay;
}

void ContractDateBox::blank() {
    setDate(kBlankDay);
}

// QDateEdit ignores an invalid date, so without the substitute the previous day would stay in the
// box.
void ContractDateBox::setDay(const QDate& d) {
    setDate(d.isValid() ? d : kBlankDay);
}

QString ContractDateBox::day() const {
    return isBlank() ? QString() : date().toString(QStringLiteral("yyyy-MM-dd"));
}

// A blank box first jumps to today, so that the click works on a current date and not on 1900.
void ContractDateBox::mousePressEvent(QMouseEvent* e) {
    if (isBlank()) setDate(Clock::today());
    QDateEdit::mousePressEvent(e);
}

void ContractDateBox::keyPressEvent(QKeyEvent* e) {
    if (isBlank()) setDate(Clock::today());
    QDateEdit::keyPressEvent(e);
}

namespace ContractParts {

namespace {
// The label takes col and the input starts at col + 1; span widens the input alone.
void place(QGridLayout* g, QWidget* w, const QString& label, int row, int col, int span) {
    if (!label.isEmpty()) g->addWidget(new QLabel(label, g->parentWidget()), row, col);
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
    // Adding items to an empty combo box selects the first one, which would look like a choice
    // already made.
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
    if (at < 0) return;
    int row = 0, col = 0, rows = 1, cols = 1;
    // The position is read before takeAt, which removes the item and leaves its deletion to the
    // caller; the widget itself survives.
    g->getItemPosition(at, &row, &col, &rows, &cols);
    delete g->takeAt(at);
    auto* pair = new QHBoxLayout;
    pair->setSpacing(2);
    pair->addWidget(input, 1);
    pair->addWidget(button);
    g->addLayout(pair, row, col, rows, cols);
}

// Numbers count from 1; one out of range gives a null pointer.
QAction* button(QToolBar* bar, int number) {
    return bar->actions().value(number - 1);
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

void fill(FlexGrid* g, const QString& format, const std::vector<int>& widths,
          const QList<QStringList>& rows) {
    g->clear();
    // Keeps row 0 for the heading, so three records end up in rows 1 to 3.
    g->setRows(1);
    g->setFormatString(format);
    for (size_t c = 0; c < widths.size(); ++c)
        g->setColWidth(int(c), widths[c]);
    for (const QStringList& r : rows)
        g->addRow(r);
    g->setRow(0);
}

} // namespace ContractParts
