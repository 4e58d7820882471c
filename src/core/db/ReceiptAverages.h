#pragma once

#include "core/common/Numbers.h"
#include "core/db/Stock.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// What taking a receipt line back needs beyond the line itself: the average its stock had just
// before the line was saved, kept beside the line in a table of our own (表名 and 行ID name the
// line's row), and the prices of the material's other receipt lines still stored. Once goods
// have left, the exact de-weight (Q·P − q·p)/(Q − q) can fall outside every price that fed the
// stock (5 @ 4.5 from prices 5 and 6); these hold it within them.

// The table of our own, and the statement that makes it where it is missing (a new file, every
// open, after a restore).
QString PriorAverageTable();
QString PriorAverageTableStatement();

// The average a receipt of the material would weigh in now: its price while it holds a
// quantity at a price above 0; empty when the receipt would take the line's price (or the
// material has no stock row). false with the reason in *error when the read fails.
bool WeighingPrice(const QString& kind, const QString& name, const QString& grade,
                   std::optional<Num::Decimal>* price, QString* error = nullptr);

// The lowest and highest unit price above 0 of the material's receipt lines still stored
// besides the document's own (*range empty when there is none); false with the reason in
// *error when the read fails.
struct PriceRange {
    Num::Decimal low, high;
};
using OtherReceiptPrices =
    std::function<bool(const StockLine& line, std::optional<PriceRange>* range, QString* error)>;

// ReverseDocStock with each receipt line's average de-weighted within the range of the prices
// that can still be in stock: P, the line's average before (`before`, by line; empty for a line
// saved before it was recorded; for such a line the prices of the document's earlier receipt
// lines of the material stand in for it) and those `others` finds, each above 0. A de-weight
// within the rounding of the averages of the line's average before is that average unless a
// later receipt moved the price since (`movedSince`, by line; empty: none did): with nothing
// moved in between the undo is exact, for every line of a document taken back at once.
// While Q − q ≤ 0 or the stock has no price the price stays, and it is never written 0 or below.
// Every other line as ReverseDocStock takes it back.
bool ReverseReceiptStock(const QList<StockLine>& lines, const QList<std::optional<Num::Decimal>>& before,
                         const OtherReceiptPrices& others, QString* error = nullptr,
                         const QList<bool>& movedSince = {});
