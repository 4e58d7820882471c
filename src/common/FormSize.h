#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// The forms give their sizes for the 9-point font they were drawn with; a larger font makes them
// grow, so that a column or a window holds as much text. Forms stand centred on their screen.
namespace FormSize {

// How much larger the widget's font is than 9 pt (never less than 1).
double fontScale(const QWidget* w);
// A size in twips as pixels, grown by the font scale.
int scaledPixels(const QWidget* w, int twips);

// The form at `preferred` (for a 9-point font; as much larger as its font is), larger where its
// contents need more room, never larger than its screen leaves once a title bar is drawn; then
// centred.
void fitOnScreen(QWidget* form, QSize preferred);
// Centres a form, its title bar included, on its screen.
void centre(QWidget* form);

// Tests only: while it lives, forms are fitted and centred on a screen of this geometry.
class ScreenForTests {
public:
    explicit ScreenForTests(const QRect& screen);
    ~ScreenForTests();
    ScreenForTests(const ScreenForTests&) = delete;
    ScreenForTests& operator=(const ScreenForTests&) = delete;
};

} // namespace FormSize
