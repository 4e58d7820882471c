#pragma once

#include <QList>
#include <QString>

// The stock rows of 材料规格表 (one per 类别 + 品名 + 规格, holding the running 数量 and
// the moving-average 单位平均价格), moved by the documents as they are saved.
// Both routines work inside the caller's Transaction; on false the caller rolls back.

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

// Moves the stock of one material (compared with the stored 类别, 品名 and 规格 as
// passed) and answers whether the document may go on:
//   - Receive with Reweight sets the price to (|数量|·price0 + quantity·price) / (|数量| +
//     quantity) rounded to three decimals, or to the line's price when the stock or its
//     price is 0 or empty; the quantity is kept to 15 significant digits;
//   - a stock that becomes negative is warned about and saved;
//   - a material the catalogue lacks is created (after asking) only while
//     app().allowNewMaterial is set, holding the operation applied to a stock of 0;
//     any other missing material, and a "No" to creating it, answers false;
//   - a database failure shows "数据表更新失败！" and answers false.
// The boxes are shown through Prompt while the caller's transaction is open.
bool UpdateKc(StockOp op, const QString& kind, const QString& name, const QString& grade, double quantity,
              double oldQuantity, double price, PriceFlag priceFlag, const QString& unit);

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
    double quantity = 0;
    double price = 0; // the line's unit price (used by Receipt only)
    StockDirection direction = StockDirection::Out;
};

// Takes the stock effect of a saved document's lines back before it is edited or
// deleted, last line first. A receipt line leaves the stock Q at average P as Q − q at
// (Q·P − q·p)/(Q − q) rounded to three decimals, while Q − q > 0 and that is not
// negative (else the price stays), so that saving the unchanged receipt again gives
// back Q and P exactly; In lines are taken out and Out lines put back, price untouched.
// A line whose material has no stock row changes nothing; no warning is shown.
// false with the reason in *error when a statement fails.
bool ReverseDocStock(const QList<StockLine>& lines, QString* error = nullptr);
