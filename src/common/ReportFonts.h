#pragma once

#include <QFont>
#include <QStringList>

// The font every report page is set in: in the preview, on paper and in a PDF file.
//
// A saved PDF must read back (search, copy, pdftotext, screen readers) exactly what it shows. Qt's
// PDF writer maps each glyph back to the lowest code point the font's cmap gives it, and a glyph
// that shaping substituted has no code point at all. Noto Sans CJK shares one glyph between each
// Kangxi radical and its ideograph (日 read back as ⽇) and substitutes the digits of Latin runs
// (HK001 read back as HK), so reports are set in WenQuanYi Zen Hei, which gives each character,
// Latin letters and digits included, a glyph of its own. WenQuanYi Micro Hei, as clean, carries the
// few signs Zen Hei lacks (−, •); it does not come first because some of its glyphs are empty
// (℃, Ⅴ, Ⅹ, the pinyin tone vowels). The screen keeps the desktop's font.
namespace ReportFonts {

// The families of a report page, in the order a character is looked up in them.
QStringList families();

// The report font at a point size. Shaping is asked only where a script needs it, so that no
// ligature or substituted glyph of a fallback font loses its text in the PDF.
QFont font(double pointSize = 10);

} // namespace ReportFonts
