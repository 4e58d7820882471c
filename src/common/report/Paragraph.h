#pragma once

// A paragraph of a table cell: its form (the texts of the row and its own, with their fonts), its
// text for one row and page, its layout and height; and a page's text read line by line.

#include <QFont>
#include <QGlyphRun>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextLayout>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ReportEngine {

// The layout device's font metrics, kept per font.
double lineHeightOf(const QFont& font);

// One paragraph of a cell as its form gives it: texts of the row (run) and the form's own (literal).
struct ParaShape {
    struct Piece {
        int run = -1;
        QString literal;
        QTextCharFormat format;
    };
    QList<Piece> pieces;
    double x = 0, width = 0, margins = 0;
    Qt::Alignment align = Qt::AlignLeft;
    QFont font; // of the first piece, at the layout's resolution
    double lineHeight = 0;
    bool uniform = true; // one format throughout
    bool plain = false;  // uniform, and the format holds nothing but the font
    bool nowrap = false; // the template keeps its lines whole (white-space: nowrap)
    bool prose = false;  // the template says it is prose, which wraps whatever it holds
};

struct ParaText {
    QString text;
    QList<QTextLayout::FormatRange> ranges;
};

ParaText assemble(const ParaShape& s, const QStringList& runs, int page, int pages);

// A text that never breaks inside itself: a number, a date, a document number, an account, an
// identity number, a code or a 规格 such as HRB400Φ12mm (no blank, no ideograph, short), or any
// text of a nowrap paragraph; prose (names, remarks, addresses) wraps.
bool keepsWhole(const ParaShape& s, QStringView text);

// The width of a text on one line.
double naturalWidth(const ParaShape& s, const ParaText& t);

// A paragraph's text laid out in its width; a plain one takes its font from the layout, which
// keeps the font resolved instead of resolving each format again.
std::unique_ptr<QTextLayout> laidOutPara(const ParaShape& s, const ParaText& t);

// A line that fits stands at the font's line height; a wrapped text as laid out (by `laid`, when
// the caller has laid it out already).
double paraHeight(const ParaShape& s, const ParaText& t, const QTextLayout* laid = nullptr);

// The texts of a table's paragraphs laid out once and kept as their glyphs and heights, for every
// row and page that shows the same text in the same paragraph: most cells of a long report repeat
// a name, a unit or a figure. Bounded: a report of ever new texts starts it again.
class KeptTexts {
public:
    struct Kept {
        QList<QGlyphRun> glyphs;
        // paraHeight() measured without the layout (as the page flow measures) and with it (as
        // painting does): the font's advance and the laid-out line may differ by a rounding.
        double height = 0, laidHeight = 0;
    };
    // `place` tells the paragraph apart from every other of the report. Null where the text needs
    // a layout of its own: formats beyond a font, lines under or through it, several fonts.
    const Kept* find(const ParaShape& s, const ParaText& t, quint64 place);

private:
    struct Key {
        quint64 place;
        QString text;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return qHashMulti(0, k.place, k.text); }
    };
    static constexpr size_t kKept = 20000;
    std::unordered_map<Key, Kept, KeyHash> m_kept;
};

// Text of a laid-out page: one item per paragraph, joined into lines by their height.
struct TextItem {
    double y, x;
    QString text;
};

QStringList linesOf(std::vector<TextItem>& items);

QString shownText(QString t);

} // namespace ReportEngine
