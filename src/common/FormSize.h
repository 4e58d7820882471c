#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QLineEdit;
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
// Places a form, its title bar included, at a share of the room its screen leaves beside and
// below it (0: at the left or top, 1: at the right or bottom edge), so that it stands wholly on
// the screen; once more when it is shown, at the size it has then.
void place(QWidget* form, double across, double down);
// Moves a form's top left corner to `at`, or as near as keeps it, title bar included, on its screen.
void moveOnScreen(QWidget* form, QPoint at);

// A box never narrower than shows `widest` whole (a whole account or document number).
void holdWhole(QLineEdit* box, const QString& widest);

// Tests only: while it lives, forms are fitted and centred on a screen of this geometry.
class ScreenForTests {
public:
    explicit ScreenForTests(const QRect& screen);
    ~ScreenForTests();
    ScreenForTests(const ScreenForTests&) = delete;
    ScreenForTests& operator=(const ScreenForTests&) = delete;
};

} // namespace FormSize
