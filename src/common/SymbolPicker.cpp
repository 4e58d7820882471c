/*
 * A dialog that adds special characters to a line edit. The constructor makes one button per entry
 * of a fixed character table, and the entry's index runs through everything: it names the button,
 * gives its text and grid cell, and is what a click hands to pick. pick appends the character to
 * the target and ends the dialog, so one click both chooses and closes. pickInto wraps this for
 * callers, holding the dialog on the stack while it runs.
 */
#include "common/SymbolPicker.h"

#include "common/DialogRunner.h"
#include "common/FormSize.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Escapes keep every character exactly as it is (no editor or tool may normalise U+FA0C).
constexpr char16_t kSymbols[] =
    u"\u3220\u3222\u3221\u3224\u3225\u3226\u3227"                   // 0-6
    u"\u2208\u00F7\u00D7\u00B1"                                     // 7-10
    u"\u2164\u2163\u2162\u2169\u2168\u2167\u2166\u2165\u2161\u2160" // 11-20
    u"\u3223"                                                       // 21
    u"\u2469\u2468\u2467\u2466\u2465\u2464\u2463\u2462\u2461"       // 22-30
    u"\u3229\u3228\u2460"                                           // 31-33
    u"\uFA0C"                                                       // 34, the compatibility ideograph
    u"\u03C1\u03A3\u03C4\u03C0\u03BE\u03BC"                         // 35-40
    u"\u00A7\uFFE5\u222E\u222B\u222A\u2229\u2228\u2227\u2225\u2220\u221E\u221D\u221A" // 41-53
    u"\u03C5\u03A5\u03C6\u03BA\u03C9\u03A9\u0431\u03B9\u041B\u0424\u042D\u03B3"       // 54-65
    u"\u220F"                                                                         // 66
    u"\u33A1\u339D\u339C\u33D5\u338E\u338F\u339E\u33CE\u33D1"                         // 67-75
    u"\u25BC\u25BD\u25C6\u25C7\u25CB\u25CF\u2299\u25CE\u2295\u22BF\u25E2\u25E3\u25E4\u25E5\u2605\u2606\u25B2"
    u"\u25B3"                                // 76-93
    u"\u2252\u2261\u3013\u3012\u33D2\u203B"; // 94-99
// The extra one is the literal's closing zero. A character added or dropped without changing
// kCount stops the build here.
static_assert(sizeof(kSymbols) / sizeof(char16_t) == SymbolPickerDialog::kCount + 1);

constexpr int kSymbolColumns = 10;
constexpr int kLeftTwips = 10025, kTopTwips = 3675;

} // namespace

QString SymbolPickerDialog::symbol(int i) {
    // Each entry is a single UTF-16 unit, so a character above U+FFFF would not fit this table.
    return i >= 0 && i < kCount ? QString(QChar(kSymbols[i])) : QString();
}

SymbolPickerDialog::SymbolPickerDialog(QLineEdit* target, QWidget* parent)
    : QDialog(parent), m_target(target) {
    setObjectName(QStringLiteral("特殊符号"));
    setWindowTitle(QStringLiteral("特殊符号"));
    auto* grid = new QGridLayout(this);
    grid->setSpacing(1);
    for (int i = 0; i < kCount; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("Cmd(%1)").arg(i));
        b->setText(symbol(i));
        b->setMinimumSize(28, 28);
        connect(b, &QToolButton::clicked, this, [this, i] { pick(i); });
        // Filled row by row: button 37 stands in row 3, column 7.
        grid->addWidget(b, i / kSymbolColumns, i % kSymbolColumns);
    }
    // Its place on the screen, kept inside the screen whatever its size.
    adjustSize();
    // The place is in twips, 15 to a pixel at 96 dpi: 10025 / 15 gives 668 and 3675 / 15 gives
    // 245.
    FormSize::moveOnScreen(this, QPoint(kLeftTwips / 15, kTopTwips / 15));
}

void SymbolPickerDialog::pick(int i) {
    if (i < 0 || i >= kCount) return;
    // The QPointer turns null when the box is destroyed; the click then only closes the dialog.
    if (m_target) m_target->setText(m_target->text() + symbol(i));
    accept();
}

void SymbolPickerDialog::pickInto(QLineEdit* target, QWidget* parent) {
    SymbolPickerDialog dialog(target, parent);
    DialogRunner::exec(&dialog);
}
