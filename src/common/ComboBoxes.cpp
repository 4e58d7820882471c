#include "common/ComboBoxes.h"

#include "core/common/Clock.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>

namespace ComboBoxes {

namespace {

// A year list whose box shows none of its years opens at this year rather than at its first.
void openYearsAtThisYear(QComboBox* box) {
    if (box->count() == 0 || box->findText(box->currentText(), Qt::MatchFixedString) >= 0) return;
    static const QRegularExpression year(QStringLiteral("^[12][0-9]{3}$"));
    for (int i = 0; i < box->count(); ++i)
        if (!year.match(box->itemText(i)).hasMatch()) return;
    const int now = box->findText(QString::number(Clock::today().year()), Qt::MatchFixedString);
    if (now < 0) return;
    const QModelIndex at = box->model()->index(now, box->modelColumn(), box->rootModelIndex());
    box->view()->setCurrentIndex(at);
    box->view()->scrollTo(at, QAbstractItemView::PositionAtCenter);
}

// Widens a combo box's list window as it is shown, when its entries are wider than the box, and
// opens a year list at this year.
class ListWidener : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* popup = static_cast<QWidget*>(watched);
        if (!popup->isWindow()) return false;
        auto* box = qobject_cast<QComboBox*>(popup->parentWidget());
        if (!box || box->view()->window() != popup) return false;
        openYearsAtThisYear(box);
        const int need = listWidthForEntries(box);
        if (popup->width() >= need) return false;
        QRect r = popup->geometry();
        r.setWidth(need);
        // Kept on the screen: a box near the right edge opens its list leftwards.
        if (const QScreen* s = box->screen()) {
            const QRect avail = s->availableGeometry();
            if (r.right() > avail.right()) r.moveRight(avail.right());
            if (r.left() < avail.left()) r.moveLeft(avail.left());
        }
        popup->setGeometry(r);
        return false;
    }
};

} // namespace

void replaceItems(QComboBox* box, const QStringList& items) {
    if (!box) return;
    bool same = box->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i)
        same = box->itemText(i) == items.at(i);
    if (same) return;
    const QString shown = box->currentText();
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(
        shown.isEmpty() ? -1 : box->findText(shown, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    if (box->isEditable()) box->setEditText(shown);
}

int listWidthForEntries(const QComboBox* box) {
    const QAbstractItemView* view = box->view();
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
    // The item view's own measure includes its delegate's margins and any icon.
    widest = std::max(widest, view->sizeHintForColumn(box->modelColumn()));
    const int frame = 2 * (view->frameWidth() + view->window()->contentsMargins().left() + 2);
    const bool scrolls = box->count() > box->maxVisibleItems();
    const int bar = scrolls ? view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view) : 0;
    return widest + frame + bar + box->fontMetrics().averageCharWidth();
}

void widenListsToEntries(QObject* application) {
    if (application) application->installEventFilter(new ListWidener(application));
}

QStringList yearItems(int first, int last) {
    QStringList years;
    for (int y = first; y <= std::max(last, Clock::today().year() + 1); ++y)
        years << QString::number(y);
    return years;
}

QStringList monthItems() {
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << QString::number(m);
    return months;
}

} // namespace ComboBoxes
