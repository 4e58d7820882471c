#include "dialogs/DialogWidgets.h"

#include "common/DatePicker.h"
#include "common/DateUtil.h"
#include "common/FlexGrid.h"
#include "common/InputFilters.h"
#include "dialogs/SearchCondition.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace DialogWidgets {

double fontScale(const QWidget* w) {
    QFont design = w->font();
    design.setPointSizeF(9);
    return std::max(1.0, QFontMetricsF(w->font()).height() / QFontMetricsF(design).height());
}

int scaledPixels(const QWidget* w, int twips) {
    return int(std::lround(twips * fontScale(w) / FlexGrid::kTwipsPerPixel));
}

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
        w->setParent(s);
        l->addWidget(w, stretch);
    }
    return s;
}

SearchButtons searchButtons(const QString& searchName, const QString& searchCaption, const QString& resetName,
                            const QString& quitName, QWidget* parent) {
    SearchButtons b;
    b.search = button(searchName, searchCaption, parent);
    b.reset = button(resetName, QStringLiteral("重置"), parent);
    b.quit = button(quitName, QStringLiteral("退出"), parent);
    b.row = new QHBoxLayout;
    b.row->addWidget(b.search);
    b.row->addWidget(b.reset);
    b.row->addWidget(b.quit);
    return b;
}

namespace {

void collectTabStops(QLayout* layout, QList<QWidget*>* out) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QLayout* inner = item->layout()) {
            collectTabStops(inner, out);
        } else if (QWidget* w = item->widget()) {
            if (w->focusPolicy() & Qt::TabFocus)
                *out << w;
            else if (w->layout())
                collectTabStops(w->layout(), out);
        }
    }
}

} // namespace

void tabInLayoutOrder(QLayout* layout) {
    QList<QWidget*> stops;
    collectTabStops(layout, &stops);
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}

QToolButton* datePickButton(const QString& name, QLineEdit* box, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("..."));
    QObject::connect(b, &QToolButton::clicked, box,
                     [box] { DatePickerDialog::pickInto(box, box->window()); });
    return b;
}

bool addDateRange(SearchCondition& c, const QString& column, QLineEdit* from, QLineEdit* to) {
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
