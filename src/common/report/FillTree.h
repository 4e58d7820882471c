#pragma once

// A template's tags read once into a tree of fill nodes, each name resolved against the data it
// will be filled over.

#include "common/Report.h"
#include "core/common/Numbers.h"
#include "core/common/ValueKind.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace ReportEngine {

// ---- filling a template ------------------------------------------------------------------------
//
// A template's tags are read once into a tree; the tree is filled over the rows by a small
// machine that can stop after any amount of text and go on later, so the body reaches the layout
// in slices and only the text not yet laid out is held. Groups share the rows by their numbers.

// The data a template is filled over, shared by the report's parts.
struct FillData {
    QStringList columns;
    QHash<QString, int> columnIndex;
    QList<QStringList> rows; // texts, in the order of columns
    // What each column holds, as the store that wrote the rows declared it (empty: nothing
    // declared): a field prints as its kind shows it (money to the cent) without a format.
    std::vector<DeclaredKind> kinds;
    QList<ReportFormula> formulas;
    QList<QList<int>> groupColumns; // per group level
    QStringList totalColumns;       // the columns {{totals.x}} sums
    QString today;
    // A sample of the rows (the widest) prints the totals of all the rows, which it is of.
    std::shared_ptr<const FillData> sumsFrom;

    // A summed column's values, each read as a number once, when first summed.
    const std::vector<double>& totalValues(int total) const {
        if (m_totalValues.empty()) m_totalValues.resize(size_t(totalColumns.size()));
        std::vector<double>& values = m_totalValues[size_t(total)];
        if (values.empty() && !rows.isEmpty()) {
            const int c = columnIndex.value(totalColumns[total]);
            values.reserve(size_t(rows.size()));
            for (const QStringList& row : rows)
                values.push_back(Num::val(row.value(c)));
        }
        return values;
    }

    DeclaredKind kind(int column) const {
        return column >= 0 && size_t(column) < kinds.size() ? kinds[size_t(column)] : DeclaredKind{};
    }

    QString cell(int row, int column) const {
        return row >= 0 && column >= 0 ? rows[row].value(column) : QString();
    }

private:
    mutable std::vector<std::vector<double>> m_totalValues;
};

// The formats a template may put around a field.
struct Format {
    const char* name;
    QString (*apply)(const QString&);
};

// The formats, by the index a FieldName holds.
const Format& fillFormat(int index);
int fillFormatCount();

// The formulas every form may hand over: empty, not an error, when not given.
bool isFormulaName(const QString& tag);

// A name of a tag, resolved against the data once: what each kind of scope answers to it.
struct FieldName {
    enum class Word : std::uint8_t {
        None,
        No,
        First,
        Last,
        Key,
        Rows,
        Totals,
        Count,
        Groups,
        Today,
        Page,
        Pages
    };
    QString text;
    Word word = Word::None;
    int column = -1;
    int formula = -1;
    int format = -1;
    int total = -1; // the last part as a summed column
    // "totals.金额[类别=存款-取款]": only the rows whose 类别 is 存款 added, those of 取款 taken away
    int filterColumn = -1;
    QString plus, minus;
    bool known = false;  // a common formula, empty unless given
    bool dotted = false; // "totals.金额": the first part names the sums
    bool valid = true;   // a dotted name of any other form answers nothing
};

struct FillNode {
    enum class Kind : std::uint8_t { Text, Field, RawField, Section, Inverted };
    Kind kind = Kind::Text;
    QString text;
    FieldName name;
    std::vector<FillNode> children;
};

// The rows of the data that hold the widest values of each column (the longest text, the largest
// and the most negative number), with the totals of all the rows: filled, they show the widest
// texts each column of the report must hold.
std::shared_ptr<const FillData> widestRows(const std::shared_ptr<const FillData>& all);

FieldName resolveName(const QString& text, const FillData& data);

// Reads a template's tags into a tree. A line holding nothing but section tags leaves no line
// behind, as in the output of any mustache template.
bool compileFill(const QString& source, const FillData& data, std::vector<FillNode>& out, QString* error);

} // namespace ReportEngine
