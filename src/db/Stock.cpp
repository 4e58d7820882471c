/*
 * Moves the running quantity and average price of a material's stock row when a document line is
 * saved, and takes those movements back when the document is edited or deleted. Saving looks the
 * row up by class, name and grade, then either computes a new quantity and perhaps a new price and
 * writes both, or hands a missing material to the path that asks about it and may create it.
 * Reversal walks the lines backwards through the same lookup and write, without message boxes.
 * Quantities are normalised before they are stored, so repeated additions do not pile up
 * floating-point residue.
 */
#include "db/Stock.h"

#include "app/AppContext.h"
#include "common/Numbers.h"
#include "common/Prompt.h"
#include "db/QueryHelpers.h"
#include "db/SchemaDef.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QSqlQuery>
#include <cmath>
#include <optional>

namespace {

const QString kUpdateFailed = QStringLiteral("数据表更新失败！");

struct StockRow {
    qint64 no = 0;
    double quantity = 0;         // an empty 数量 counts 0
    std::optional<double> price; // empty when 单位平均价格 is NULL
};

// The first stock row of the material; nullopt inside the optional when there is none.
std::optional<std::optional<StockRow>> findRow(const QString& kind, const QString& name, const QString& grade,
                                               QString* error) {
    // Two levels of optional keep two outcomes apart: an empty outer one is a failed query, an
    // empty inner one is a material without a row. Callers must test the outer one first.
    bool ok = false;
    QSqlQuery q = Sql::query(QStringLiteral("SELECT 编号, 数量, 单位平均价格 FROM 材料规格表 "
                                            "WHERE 类别 = ? AND 品名 = ? AND 规格 = ? ORDER BY 编号 LIMIT 1"),
                             {kind, name, grade}, &ok, error);
    if (!ok) return std::nullopt;
    // The typed empty optional matters here: a bare nullopt would build the empty outer one and
    // read as a database failure.
    if (!q.next()) return std::optional<StockRow>();
    StockRow r;
    r.no = q.value(0).toLongLong();
    r.quantity = q.value(1).isNull() ? 0.0 : q.value(1).toDouble();
    if (!q.value(2).isNull()) r.price = q.value(2).toDouble();
    return std::optional<StockRow>(r);
}

// An empty price picks the statement that leaves 单位平均价格 out, so the stored average, even a NULL
// one, stays as it is.
bool writeRow(qint64 no, double quantity, std::optional<double> price, QString* error) {
    const bool ok =
        price ? Sql::exec(QStringLiteral("UPDATE 材料规格表 SET 数量 = ?, 单位平均价格 = ? WHERE 编号 = ?"),
                          {quantity, *price, no}, error)
              : Sql::exec(QStringLiteral("UPDATE 材料规格表 SET 数量 = ? WHERE 编号 = ?"), {quantity, no},
                          error);
    // An UPDATE that matches no row is no SQL error, so the count of changed rows is what turns a
    // vanished row into a failure.
    if (ok && Sql::changes() != 1) {
        if (error) *error = QStringLiteral("材料规格表中没有编号为%1的记录").arg(no);
        return false;
    }
    return ok;
}

// A range test, so it holds only while the enumerators stay contiguous from Receive to AddBack; an
// operation added outside that span would be treated as unknown.
bool knownOp(StockOp op) {
    return int(op) >= int(StockOp::Receive) && int(op) <= int(StockOp::AddBack);
}

// The replace operations undo the old line and apply the new one in one step. With a stock of 20,
// an old quantity of 5 and a new one of 8, ReplaceReceived gives 20 − 5 + 8 = 23 and ReplaceIssued
// 20 + 5 − 8 = 17.
double applyOp(StockOp op, double stock, double quantity, double oldQuantity) {
    switch (op) {
    case StockOp::Receive:
    case StockOp::AddBack:
        return stock + quantity;
    case StockOp::ReplaceReceived:
        return stock - oldQuantity + quantity;
    case StockOp::TakeOut:
        return stock - quantity;
    case StockOp::ReplaceIssued:
        return stock + oldQuantity - quantity;
    case StockOp::SetCounted:
        return quantity;
    }
    // Reached only by a value outside the enum, which leaves the stock unchanged.
    return stock;
}

// Answers false whatever it shows, so a caller can report and leave in one statement.
bool failed(const QString& reason = {}) {
    if (reason.isEmpty())
        Prompt::warning(kUpdateFailed);
    else
        Prompt::failure(kUpdateFailed, reason);
    return false;
}

bool createMaterial(StockOp op, const QString& kind, const QString& name, const QString& grade,
                    double quantity, double oldQuantity, double price, const QString& unit) {
    // Column names and values are paired by position, so both lists must keep the same order. The
    // check runs before the transaction opens, so a text that is too long writes nothing.
    const QString tooLong = Schema::checkLengths(
        QStringLiteral("材料规格表"),
        {QStringLiteral("类别"), QStringLiteral("品名"), QStringLiteral("规格"), QStringLiteral("单位")},
        {kind, name, grade, unit});
    if (!tooLong.isEmpty()) return failed(tooLong);

    Transaction tx;
    if (!tx.ok()) return failed();
    // A take-out of a material that was not there leaves it below zero, not above; every
    // other operation starts the new row at the line's quantity.
    const bool takeOut = op == StockOp::TakeOut || op == StockOp::ReplaceIssued;
    // Taking out 3 of a material with no row starts it at 0 − 3 = −3, while receiving 3 starts it
    // at 3.
    const double stock = Num::normalise15(takeOut ? applyOp(op, 0.0, quantity, oldQuantity) : quantity);
    const int no = GetMaxNo(QStringLiteral("SELECT max(编号) FROM 材料规格表")) + 1;
    if (!Sql::exec(QStringLiteral("INSERT INTO 材料规格表 (编号, 类别, 品名, 规格, 数量, 单位平均价格, 单位) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {no, kind, name, grade, stock, Num::normalise15(price), unit}))
        return failed();
    // The name table has no grade, so a second grade of a known name adds a stock row but no
    // second name row.
    if (!RecordExists(QStringLiteral("SELECT 1 FROM 材料品名表 WHERE 类别 = ? AND 品名 = ?"), {kind, name})) {
        const int nameNo = GetMaxNo(QStringLiteral("SELECT max(编号) FROM 材料品名表")) + 1;
        if (!Sql::exec(QStringLiteral("INSERT INTO 材料品名表 (编号, 类别, 品名) VALUES (?, ?, ?)"),
                       {nameNo, kind, name}))
            return failed();
    }
    // Success is announced only after the commit, since a commit can still fail.
    if (!tx.commit()) return failed();
    Prompt::information(QStringLiteral("在物资库中新建该种物资成功！"));
    return true;
}

bool missingMaterial(StockOp op, const QString& kind, const QString& name, const QString& grade,
                     double quantity, double oldQuantity, double price, const QString& unit) {
    if (!app().allowNewMaterial) {
        // Either answer goes on the same way: this document cannot create materials.
        Prompt::question(QStringLiteral("材料库中没有") + name + QLatin1Char(',') + grade +
                         QStringLiteral("该种物资请核实！"));
        Prompt::warning(
            QStringLiteral("在物资库中新建该种物资失败！，请手工在原材料参数设置中设置后再操作！"));
        return false;
    }
    if (!Prompt::question(QStringLiteral("材料库(原材料参数设置-》原材料期初数据初始化)中没有") + name +
                          QLatin1Char(',') + grade +
                          QStringLiteral("该种物资请核实！,是否让系统自动在物资库中新建该物资目录！")))
        return false; // the line would move no stock: the caller does not save the document
    return createMaterial(op, kind, name, grade, quantity, oldQuantity, price, unit);
}

} // namespace

bool UpdateKc(StockOp op, const QString& kind, const QString& name, const QString& grade, double quantity,
              double oldQuantity, double price, PriceFlag priceFlag, const QString& unit) {
    const auto found = findRow(kind, name, grade, nullptr);
    if (!found) return failed();
    // A row created here already holds the line's effect, so the function returns instead of
    // applying the operation a second time.
    if (!*found) return missingMaterial(op, kind, name, grade, quantity, oldQuantity, price, unit);
    const StockRow& row = **found;

    // An unknown operation writes nothing and lets the document go on; it only warns when the
    // stored stock is already negative.
    if (!knownOp(op)) {
        if (row.quantity < 0)
            Prompt::warning(name + QLatin1Char(' ') + grade +
                            QStringLiteral("操作后库存将为负数，请通过库存盘点功能恢复正常值！"));
        return true;
    }

    std::optional<double> newPrice;
    if (op == StockOp::Receive && priceFlag == PriceFlag::Reweight) {
        if (row.quantity != 0 && row.price && *row.price != 0) {
            // The absolute value lets a negative stock weigh like a positive one. Stock 10 at 2.00
            // plus 5 at 3.50 gives (20 + 17.5) / 15 = 2.5, and a stock of −10 gives the same
            // price.
            const double stock = std::fabs(row.quantity);
            const double average = (stock * *row.price + quantity * price) / (stock + quantity);
            // A received quantity of −10 against a stock of 10 makes the divisor 0; the result is
            // then not finite and must not reach the table.
            if (!std::isfinite(average)) return failed();
            newPrice = Num::round(average, 3);
        } else {
            newPrice = Num::round(price, 3);
        }
    }
    const double newQuantity = Num::normalise15(applyOp(op, row.quantity, quantity, oldQuantity));
    if (newQuantity < 0)
        Prompt::warning(name + QLatin1Char(' ') + grade +
                        QStringLiteral("操作后库存将为负数，请通过库存盘点功能恢复正常值！"));
    if (!writeRow(row.no, newQuantity, newPrice, nullptr)) return failed();
    return true;
}

bool ReverseDocStock(const QList<StockLine>& lines, QString* error) {
    Transaction tx;
    if (!tx.ok()) {
        if (error) *error = QStringLiteral("无法开始事务");
        return false;
    }
    // Last line first, so that each receipt line meets the average it left behind.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const StockLine& line = *it;
        const auto found = findRow(line.kind, line.name, line.grade, error);
        if (!found) return false;
        if (!*found) continue;
        const StockRow& row = **found;
        // Signed amount the line once added: an Out line of 4 counts as −4, so subtracting it puts
        // 4 back.
        const double taken = line.direction == StockDirection::Out ? -line.quantity : line.quantity;
        const double newQuantity = Num::normalise15(row.quantity - taken);
        std::optional<double> newPrice;
        // Undoing 5 at 3.50 from a stock of 15 at 2.50 gives (37.5 − 17.5) / 10 = 2.00, the
        // average before the receipt. Requiring a remaining quantity above 0 also keeps the
        // division away from zero.
        if (line.direction == StockDirection::Receipt && newQuantity > 0 && row.price) {
            const double before =
                Num::round((row.quantity * *row.price - line.quantity * line.price) / newQuantity, 3);
            if (std::isfinite(before) && before >= 0) newPrice = before;
        }
        if (!writeRow(row.no, newQuantity, newPrice, error)) return false;
    }
    return tx.commit(error);
}
