#pragma once

#include <QString>

// What a column holds, for every screen, print and save that shows or keeps it: money is shown
// and printed to the cent and a document's total is the sum of its lines to the cent; a
// quantity or price (Number) keeps its own places; a code is text that only looks like a number.
enum class ValueKind { Text, Number, Money, Code, Date };

// A figure (an amount, a quantity, a price, a count) is shown and exported as a number; a code, a
// date or a text as text.
constexpr bool isFigure(ValueKind kind) {
    return kind == ValueKind::Number || kind == ValueKind::Money;
}
// What a grid and an export make of a kind: a figure as itself, anything else as text.
constexpr ValueKind shownKind(ValueKind kind) {
    return isFigure(kind) ? kind : ValueKind::Text;
}

// A column's kind as its declaration gives it, with the places a number keeps (-1: as held).
struct DeclaredKind {
    ValueKind kind = ValueKind::Text;
    int places = -1;

    bool operator==(const DeclaredKind&) const = default;
};

// A value as a column of the kind shows it on paper: money to the cent, a number with its
// declared places (as held when it declares none), anything else as it is. A text that is no
// number stays as it is.
QString shownAs(const DeclaredKind& kind, const QString& text);
