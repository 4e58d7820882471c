#pragma once

#include "core/common/Numbers.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The stock rows of 材料规格表 (one per 类别 + 品名 + 规格, holding the running 数量 and
// the moving-average 单位平均价格), moved by the documents as they are saved.
// Both routines work inside the caller's Transaction; on false the caller rolls back.
// Every quantity, price and sum is taken at six places and computed in Num::Decimal, so a
// value stored before with a binary residue is read as the decimal it shows and written back
// normalised; a store shows no message: what the user is to be told comes back as notes.

// What a saved line does to its material's stock.
enum class StockOp {
    Receive = 1,         // 数量 + quantity; with PriceFlag::Reweight the average price is re-weighted
    ReplaceReceived = 2, // 数量 − oldQuantity + quantity
    TakeOut = 3,         // 数量 − quantity
    ReplaceIssued = 4,   // 数量 + oldQuantity − quantity
    SetCounted = 5,      // quantity (a stocktake)
    AddBack = 6,         // 数量 + quantity
};

enum class PriceFlag { Keep, Reweight };

// A message of the stock updates for the user, shown by the form once the save's transaction
// has closed (in the order they arose, before the form's own outcome).
struct StockMessage {
    enum class Kind { Information, Warning, Failure };
    Kind kind = Kind::Warning;
    QString text;
    QString reason; // a failure's reason, shown on a second line; may be empty

    bool operator==(const StockMessage&) const = default;
};
using StockNotes = QList<StockMessage>;

// A yes/no question for the user, put by the form (Prompt::question) before the transaction.
using StockQuestion = std::function<bool(const QString& question)>;

// Moves the stock of one material (compared with the stored 类别, 品名 and 规格 as
// passed) and answers whether the document may go on:
//   - Receive with Reweight sets the price to (|数量|·price0 + quantity·price) / (|数量| +
//     quantity) rounded to three decimals, or to the line's price when the stock or its
//     price is 0 or empty; the quantity is exact at six places;
//   - a stock that becomes negative is saved, with a warning in *notes;
//   - a material the catalogue lacks is created only while app().allowNewMaterial is set
//     (the user was asked before, AskMissingMaterials), holding the operation applied to a
//     stock of 0, with "在物资库中新建该种物资成功！" in *notes; any other missing material
//     answers false with the refusal in *notes;
//   - a database failure answers false with "数据表更新失败！" and the reason in *notes.
// *weighingPrice, when given, gets what WeighingPrice would have read just before the move.
bool UpdateKc(StockOp op, const QString& kind, const QString& name, const QString& grade,
              Num::Decimal quantity, Num::Decimal oldQuantity, Num::Decimal price, PriceFlag priceFlag,
              const QString& unit, StockNotes* notes, std::optional<Num::Decimal>* weighingPrice = nullptr);

// A material new to the catalogue, inside the caller's transaction: its 材料规格表 row (数量
// NULL without a quantity) and, when its 品名 is new to the kind, its 材料品名表 row. The one
// place that creates a material for a document; false with the reason in *error.
bool InsertMaterial(const QString& kind, const QString& name, const QString& grade, const QString& unit,
                    std::optional<Num::Decimal> quantity, Num::Decimal price, QString* error = nullptr);

// How a stored line moved its material's stock when it was saved.
enum class StockDirection {
    Receipt, // added through Receive with the price re-weighted (receipts)
    In,      // added without touching the price (returns to the store, rentals out, lending taken back)
    Out,     // taken out (issues, losses, lending, rentals returned)
};

struct StockLine {
    QString kind;  // 类别: "大材", "零星材料", "租赁材料"
    QString name;  // 品名
    QString grade; // 规格
    Num::Decimal quantity;
    Num::Decimal price; // the line's unit price (used by Receipt only)
    StockDirection direction = StockDirection::Out;
};

// Before a save opens its transaction: asks through `ask` about each material of `lines` (once
// per material) that has no stock row. When `mayCreate`, the question is whether to create it,
// and true means every such material was agreed to (UpdateKc creates it, allowNewMaterial set);
// otherwise the user is told it is missing, and the save is refused with the refusal in *notes.
// false on a "No", a refusal, or a database failure (its message in *notes).
bool AskMissingMaterials(const QList<StockLine>& lines, bool mayCreate, const StockQuestion& ask,
                         StockNotes* notes);

// Takes the stock effect of a saved document's lines back before it is edited or
// deleted, last line first. A receipt line leaves the stock Q at average P as Q − q at
// (Q·P − q·p)/(Q − q) rounded to three decimals while Q − q > 0 and that average is above 0;
// otherwise the price stays: a reversal never writes 0 or a negative price, which the receipt
// rule would read as "no price".
// In lines are taken out and Out lines put back, price untouched. Quantities are exact, so
// what was received and taken back cancels to 0. A line whose material has no stock row
// changes nothing; no message arises. false with the reason in *error when a statement fails.
bool ReverseDocStock(const QList<StockLine>& lines, QString* error = nullptr);
