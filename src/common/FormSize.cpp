#include "common/FormSize.h"

#include "common/FlexGrid.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <optional>

namespace FormSize {

namespace {

// What a window manager adds around a form: a title bar and a thin border.
constexpr int kTitleBar = 32;
constexpr int kBorder = 2;
constexpr int kPanel = 32;

std::optional<QRect> g_testScreen;

const QScreen* screenOf(const QWidget* form) {
    return form->screen() ? form->screen() : QGuiApplication::primaryScreen();
}

// Where a form's frame may stand. A screen that reserves nothing for a panel is taken to have
// one all the same, so that a form never hides under it.
QRect freeArea(const QWidget* form) {
    const QScreen* s = screenOf(form);
    if (!s && !g_testScreen) return {};
    const QRect whole = g_testScreen ? *g_testScreen : s->geometry();
    QRect free = g_testScreen ? *g_testScreen : s->availableGeometry();
    if (free == whole) free.setTop(free.top() + kPanel);
    return free;
}

} // namespace

double fontScale(const QWidget* w) {
    QFont design = w->font();
    design.setPointSizeF(9);
    return std::max(1.0, QFontMetricsF(w->font()).height() / QFontMetricsF(design).height());
}

int scaledPixels(const QWidget* w, int twips) {
    return int(std::lround(twips * fontScale(w) / FlexGrid::kTwipsPerPixel));
}

namespace {

// A shown form knows its frame; before it is shown the window manager's is guessed.
QSize frameOf(const QWidget* form) {
    return form->isVisible() && form->frameGeometry().size() != form->size()
               ? form->frameGeometry().size()
               : form->size() + QSize(2 * kBorder, kTitleBar + kBorder);
}

void placeNow(QWidget* form, double across, double down) {
    const QRect free = freeArea(form);
    if (free.isEmpty()) return;
    const QSize room = free.size() - frameOf(form);
    form->move(free.x() + int(std::max(0, room.width()) * std::clamp(across, 0.0, 1.0)),
               free.y() + int(std::max(0, room.height()) * std::clamp(down, 0.0, 1.0)));
}

// Places its form again when the form is shown: a layout often grows it after it was placed.
class Placement : public QObject {
public:
    Placement(QWidget* form, double across, double down) : QObject(form), m_across(across), m_down(down) {
        setObjectName(QStringLiteral("FormSize::Placement"));
        form->installEventFilter(this);
    }
    void set(double across, double down) {
        m_across = across;
        m_down = down;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show && watched == parent())
            placeNow(static_cast<QWidget*>(watched), m_across, m_down);
        return false;
    }

private:
    double m_across, m_down;
};

} // namespace

void centre(QWidget* form) {
    placeNow(form, 0.5, 0.5);
}

void place(QWidget* form, double across, double down) {
    if (auto* p =
            form->findChild<Placement*>(QStringLiteral("FormSize::Placement"), Qt::FindDirectChildrenOnly))
        p->set(across, down);
    else
        new Placement(form, across, down);
    placeNow(form, across, down);
}

void moveOnScreen(QWidget* form, QPoint at) {
    const QRect free = freeArea(form);
    if (free.isEmpty()) return form->move(at);
    const QSize frame = frameOf(form);
    form->move(
        std::clamp(at.x(), free.left(), std::max(free.left(), free.x() + free.width() - frame.width())),
        std::clamp(at.y(), free.top(), std::max(free.top(), free.y() + free.height() - frame.height())));
}

void fitOnScreen(QWidget* form, QSize preferred) {
    QSize size = (preferred * fontScale(form)).expandedTo(form->minimumSizeHint());
    if (const QRect free = freeArea(form); !free.isEmpty())
        size = size.boundedTo(free.size() - QSize(2 * kBorder, kTitleBar + kBorder));
    form->resize(size);
    centre(form);
}

void holdWhole(QLineEdit* box, const QString& widest) {
    QStyleOptionFrame opt;
    opt.initFrom(box);
    const QRect room = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
    // The box's frame and margins around the room its text has, and the caret's two pixels each side.
    const int chrome = box->width() - room.width() + 2 * 2;
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(widest) + chrome + 1);
}

ScreenForTests::ScreenForTests(const QRect& screen) {
    g_testScreen = screen;
}

ScreenForTests::~ScreenForTests() {
    g_testScreen.reset();
}

} // namespace FormSize
