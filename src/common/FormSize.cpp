#include "common/FormSize.h"

#include "common/FlexGrid.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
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

void centre(QWidget* form) {
    const QRect free = freeArea(form);
    if (free.isEmpty()) return;
    // A shown form knows its frame; before it is shown the window manager's is guessed.
    const QSize frame = form->isVisible() && form->frameGeometry().size() != form->size()
                            ? form->frameGeometry().size()
                            : form->size() + QSize(2 * kBorder, kTitleBar + kBorder);
    form->move(free.x() + std::max(0, (free.width() - frame.width()) / 2),
               free.y() + std::max(0, (free.height() - frame.height()) / 2));
}

void fitOnScreen(QWidget* form, QSize preferred) {
    QSize size = (preferred * fontScale(form)).expandedTo(form->minimumSizeHint());
    if (const QRect free = freeArea(form); !free.isEmpty())
        size = size.boundedTo(free.size() - QSize(2 * kBorder, kTitleBar + kBorder));
    form->resize(size);
    centre(form);
}

ScreenForTests::ScreenForTests(const QRect& screen) {
    g_testScreen = screen;
}

ScreenForTests::~ScreenForTests() {
    g_testScreen.reset();
}

} // namespace FormSize
