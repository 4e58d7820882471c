#include "core/db/Stock.h"

#include "core/app/AppContext.h"
#include "core/common/Numbers.h"
#include "core/db/QueryHelpers.h"
#include "core/db/ReceiptAverages.h"
#include "core/db/SchemaDef.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <optional>

using Num::Decimal;

namespace {

const QString kUpdateFailed = QStringLiteral("数据表更新失败！");

struct StockRow {
    qint64 no = 0;
    Decimal quantity;             // an empty 数量 counts 0
    std::optional<Decimal> price; // empty when 单位平均价格 is NULL
};

// The first stock row of the material; nullopt inside the optional when there is none. The
// least 编号 is found among the material's rows by the index, then its row by the key: an ORDER BY
// 编号 sorted the rows in a temporary table, which cost more than the rest of the look-up.
std::optional<std::optional<StockRow>> findRow(const QString& kind, const QString& name, const QString& grade,
                                               QString* error) {
    bool ok = false;
    const auto row = Sql::firstRow(
        QStringLiteral("SELECT 编号, 数量, 单位平均价格 FROM 材料规格表 WHERE 编号 = "
                       "(SELECT min(编号) FROM 材料规格表 WHERE 类别 = ? AND 品名 = ? AND 规格 = ?)"),
        {kind, name, grade}, &ok, error);
    if (!ok) return std::nullopt;
    if (!row) return std::optional<StockRow>();
    StockRow r;
    r.no = row->at(0).toLongLong();
    r.quantity = Decimal::of(row->at(1));
    if (!row->at(2).isNull()) r.price = Decimal::of(row->at(2));
    return std::optional<StockRow>(r);
}

// Whether the material has a stock row, read from the index alone; nullopt on a database failure.
std::optional<bool> stockRowExists(const QString& kind, const QString& name, const QString& grade,
                                   QString* error) {
    bool ok = false;
    const QVariant one = Sql::scalar(QStringLiteral("SELECT 1 FROM 材料规格表 "
                                                    "WHERE 类别 = ? AND 品名 = ? AND 规格 = ? LIMIT 1"),
                                     {kind, name, grade}, &ok, error);
    if (!ok) return std::nullopt;
    return !one.isNull();
}

// Whether each of the materials (类别, 品名, 规格) has a stock row, asked of the index in one
// statement for up to 50 of them (one EXISTS each: a list of values to join against would be
// copied into a temporary table first); nullopt on a database failure.
std::optional<bool> stockRowsExist(const QList<QStringList>& materials, QString* error) {
    constexpr qsizetype kAtOnce = 50;
    for (qsizetype from = 0; from < materials.size(); from += kAtOnce) {
        QStringList each;
        QVariantList params;
        for (qsizetype i = from; i < std::min(materials.size(), from + kAtOnce); ++i) {
            each << QStringLiteral(
                "EXISTS (SELECT 1 FROM 材料规格表 WHERE 类别 = ? AND 品名 = ? AND 规格 = ?)");
            for (const QString& part : materials.at(i))
                params << part;
        }
        bool ok = false;
        const QVariant all =
            Sql::scalar(QStringLiteral("SELECT ") + each.join(QStringLiteral(" AND ")), params, &ok, error);
        if (!ok) return std::nullopt;
        if (all.toInt() == 0) return false;
    }
    return true;
}

std::optional<Decimal> weighingPriceOf(const std::optional<StockRow>& row) {
    if (row && !row->quantity.isZero() && row->price && row->price->sign() > 0) return row->price;
    return std::nullopt;
}

// Why a material's stock may not become `quantity` at `price`: its quantity, its price or its
// value (quantity × price) past the range, as the message naming the material; empty when all fit.
QString stockOutOfRange(const QString& name, const QString& grade, Decimal quantity,
                        std::optional<Decimal> price) {
    const QString material = name + QLatin1Char(' ') + grade + QStringLiteral("的");
    if (!quantity.inRange()) return Num::rangeMessage(material + QStringLiteral("库存数量"), quantity);
    if (!price) return {};
    if (!price->inRange()) return Num::rangeMessage(material + QStringLiteral("库存均价"), *price);
    const Decimal value = quantity.times(*price, Decimal::kMoney);
    return value.inRange() ? QString() : Num::rangeMessage(material + QStringLiteral("库存金额"), value);
}

bool writeRow(qint64 no, Decimal quantity, std::optional<Decimal> price, QString* error) {
    const bool ok =
        price ? Sql::exec(QStringLiteral("UPDATE 材料规格表 SET 数量 = ?, 单位平均价格 = ? WHERE 编号 = ?"),
                          {quantity.toDouble(), price->toDouble(), no}, error)
              : Sql::exec(QStringLiteral("UPDATE 材料规格表 SET 数量 = ? WHERE 编号 = ?"),
                          {quantity.toDouble(), no}, error);
    if (ok && Sql::changes() != 1) {
        if (error) *error = QStringLiteral("材料规格表中没有编号为%1的记录").arg(no);
        return false;
    }
    return ok;
}

bool knownOp(StockOp op) {
    return int(op) >= int(StockOp::Receive) && int(op) <= int(StockOp::AddBack);
}

Decimal applyOp(StockOp op, Decimal stock, Decimal quantity, Decimal oldQuantity) {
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
    return stock;
}

void note(StockNotes* notes, StockMessage::Kind kind, const QString& text, const QString& reason = {}) {
    if (notes) notes->append({kind, text, reason});
}

bool failed(StockNotes* notes, const QString& reason = {}) {
    note(notes, StockMessage::Kind::Failure, kUpdateFailed, reason);
    return false;
}

QString negativeWarning(const QString& name, const QString& grade) {
    return name + QLatin1Char(' ') + grade +
           QStringLiteral("操作后库存将为负数，请通过库存盘点功能恢复正常值！");
}

bool createMaterial(StockOp op, const QString& kind, const QString& name, const QString& grade,
                    Decimal quantity, Decimal oldQuantity, Decimal price, const QString& unit,
                    StockNotes* notes) {
    const QString tooLong = Schema::checkLengths(
        QStringLiteral("材料规格表"),
        {QStringLiteral("类别"), QStringLiteral("品名"), QStringLiteral("规格"), QStringLiteral("单位")},
        {kind, name, grade, unit});
    if (!tooLong.isEmpty()) return failed(notes, tooLong);

    Transaction tx;
    if (!tx.ok()) return failed(notes);
    // A take-out of a material that was not there leaves it below zero, not above; every
    // other operation starts the new row at the line's quantity.
    const bool takeOut = op == StockOp::TakeOut || op == StockOp::ReplaceIssued;
    const Decimal stock = takeOut ? applyOp(op, Decimal(), quantity, oldQuantity) : quantity;
    if (const QString m = stockOutOfRange(name, grade, stock, price); !m.isEmpty()) {
        note(notes, StockMessage::Kind::Failure, m);
        return false;
    }
    if (!InsertMaterial(kind, name, grade, unit, stock, price)) return failed(notes);
    if (!tx.commit()) return failed(notes);
    note(notes, StockMessage::Kind::Information, QStringLiteral("在物资库中新建该种物资成功！"));
    return true;
}

const QString kCannotCreate =
    QStringLiteral("在物资库中新建该种物资失败！，请手工在原材料参数设置中设置后再操作！");

} // namespace

bool InsertMaterial(const QString& kind, const QString& name, const QString& grade, const QString& unit,
                    std::optional<Decimal> quantity, Decimal price, QString* error) {
    const int no = GetMaxNo(QStringLiteral("SELECT max(编号) FROM 材料规格表")) + 1;
    if (!Sql::exec(QStringLiteral("INSERT INTO 材料规格表 (编号, 类别, 品名, 规格, 数量, 单位平均价格, 单位) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {no, kind, name, grade, quantity ? QVariant(quantity->toDouble()) : QVariant(),
                    price.toDouble(), unit},
                   error))
        return false;
    bool ok = false;
    const bool nameKnown =
        Sql::scalar(QStringLiteral("SELECT count(*) FROM 材料品名表 WHERE 类别 = ? AND 品名 = ?"),
                    {kind, name}, &ok, error)
            .toInt() > 0;
    if (!ok) return false;
    if (nameKnown) return true;
    const int nameNo = GetMaxNo(QStringLiteral("SELECT max(编号) FROM 材料品名表")) + 1;
    return Sql::exec(QStringLiteral("INSERT INTO 材料品名表 (编号, 类别, 品名) VALUES (?, ?, ?)"),
                     {nameNo, kind, name}, error);
}

bool AskMissingMaterials(const QList<StockLine>& lines, bool mayCreate, const StockQuestion& ask,
                         StockNotes* notes) {
    // Most documents name only materials in stock: one statement finds them all, and only a
    // document with a missing one asks of each material in turn.
    QList<QStringList> materials;
    QSet<QStringList> asked;
    for (const StockLine& line : lines)
        if (const QStringList m{line.kind, line.name, line.grade}; !asked.contains(m)) {
            asked.insert(m);
            materials << m;
        }
    QString err;
    const auto all = stockRowsExist(materials, &err);
    if (!all) return failed(notes, err);
    if (*all) return true;
    for (const QStringList& m : materials) {
        const QString &name = m.at(1), &grade = m.at(2);
        const auto found = stockRowExists(m.at(0), name, grade, &err);
        if (!found) return failed(notes, err);
        if (*found) continue;
        if (!mayCreate) {
            // Either answer goes on the same way: this document cannot create materials.
            if (ask)
                ask(QStringLiteral("材料库中没有") + name + QLatin1Char(',') + grade +
                    QStringLiteral("该种物资请核实！"));
            note(notes, StockMessage::Kind::Warning, kCannotCreate);
            return false;
        }
        // A "No": the line would move no stock, so the document is not saved.
        if (!ask || !ask(QStringLiteral("材料库(原材料参数设置-》原材料期初数据初始化)中没有") + name +
                         QLatin1Char(',') + grade +
                         QStringLiteral("该种物资请核实！,是否让系统自动在物资库中新建该物资目录！")))
            return false;
    }
    return true;
}

bool UpdateKc(StockOp op, const QString& kind, const QString& name, const QString& grade, Decimal quantity,
              Decimal oldQuantity, Decimal price, PriceFlag priceFlag, const QString& unit, StockNotes* notes,
              std::optional<Decimal>* weighingPrice) {
    QString err;
    const auto found = findRow(kind, name, grade, &err);
    if (!found) return failed(notes, err);
    if (weighingPrice) *weighingPrice = weighingPriceOf(*found);
    if (!*found) {
        if (!app().allowNewMaterial) {
            note(notes, StockMessage::Kind::Warning, kCannotCreate);
            return false;
        }
        return createMaterial(op, kind, name, grade, quantity, oldQuantity, price, unit, notes);
    }
    const StockRow& row = **found;

    if (!knownOp(op)) {
        if (row.quantity.sign() < 0) note(notes, StockMessage::Kind::Warning, negativeWarning(name, grade));
        return true;
    }

    std::optional<Decimal> newPrice;
    if (op == StockOp::Receive && priceFlag == PriceFlag::Reweight) {
        if (!row.quantity.isZero() && row.price && !row.price->isZero()) {
            const Decimal stock = row.quantity.abs();
            newPrice = Decimal::weighted({{stock, *row.price}, {quantity, price}}, stock + quantity,
                                         Decimal::kPrice);
            if (!newPrice) return failed(notes);
        } else {
            newPrice = price.rounded(Decimal::kPrice);
        }
    }
    const Decimal newQuantity = applyOp(op, row.quantity, quantity, oldQuantity);
    if (const QString m = stockOutOfRange(name, grade, newQuantity, newPrice ? newPrice : row.price);
        !m.isEmpty()) {
        note(notes, StockMessage::Kind::Failure, m);
        return false;
    }
    if (newQuantity.sign() < 0) note(notes, StockMessage::Kind::Warning, negativeWarning(name, grade));
    if (!writeRow(row.no, newQuantity, newPrice, &err)) return failed(notes, err);
    return true;
}

QString PriorAverageTable() {
    return QStringLiteral("入库前均价");
}

QString PriorAverageTableStatement() {
    return QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (表名 TEXT NOT NULL COLLATE NOCASE, "
                          "行ID INTEGER NOT NULL, 均价 REAL NOT NULL, PRIMARY KEY (表名, 行ID))")
        .arg(PriorAverageTable());
}

bool WeighingPrice(const QString& kind, const QString& name, const QString& grade,
                   std::optional<Decimal>* price, QString* error) {
    price->reset();
    const auto found = findRow(kind, name, grade, error);
    if (!found) return false;
    *price = weighingPriceOf(*found);
    return true;
}

namespace {

// The new average of a receipt line taken back from `row`, or empty when the price stays.
using ReceiptPrice = std::function<bool(qsizetype line, const StockRow& row, Decimal newQuantity,
                                        std::optional<Decimal>* price, QString* error)>;

// Takes the lines back, last first, so that each receipt line meets the average it left behind.
bool reverse(const QList<StockLine>& lines, const ReceiptPrice& receiptPrice, QString* error) {
    Transaction tx;
    if (!tx.ok()) {
        if (error) *error = QStringLiteral("无法开始事务");
        return false;
    }
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const StockLine& line = lines.at(i);
        const auto found = findRow(line.kind, line.name, line.grade, error);
        if (!found) return false;
        if (!*found) continue;
        const StockRow& row = **found;
        const Decimal quantity = line.quantity;
        const Decimal newQuantity =
            line.direction == StockDirection::Out ? row.quantity + quantity : row.quantity - quantity;
        std::optional<Decimal> newPrice;
        if (line.direction == StockDirection::Receipt && newQuantity.sign() > 0 && row.price &&
            !receiptPrice(i, row, newQuantity, &newPrice, error))
            return false;
        if (const QString m =
                stockOutOfRange(line.name, line.grade, newQuantity, newPrice ? newPrice : row.price);
            !m.isEmpty()) {
            if (error) *error = m;
            return false;
        }
        if (!writeRow(row.no, newQuantity, newPrice, error)) return false;
    }
    return tx.commit(error);
}

// (Q·P − q·p)/(Q − q) at the average's places.
std::optional<Decimal> deweighted(const StockRow& row, const StockLine& line, Decimal newQuantity) {
    return Decimal::weighted({{row.quantity, *row.price}, {-line.quantity, line.price}}, newQuantity,
                             Decimal::kPrice);
}

// Whether a de-weighted average lies no further from the recorded prior than the rounding of
// the averages could have moved it: the stored average is off by up to half a unit of its last
// place, which the de-weight scales by Q/(Q − q), and the de-weight is rounded once more. Then
// the prior is the exact undo, provided no later receipt moved the price (however little).
bool withinRounding(Decimal deweighted, Decimal prior, Decimal quantity, Decimal newQuantity) {
    static const Decimal half = Decimal::parse(QStringLiteral("0.0005"));
    const auto scaled = Decimal::weighted({{quantity.abs(), half}}, newQuantity, Decimal::kScale);
    return scaled && (deweighted - prior.rounded(Decimal::kPrice)).abs() <= *scaled + half;
}

// The range of the prices above 0 among `prices`, at the average's places.
std::optional<PriceRange> spanOf(const QList<std::optional<Decimal>>& prices) {
    std::optional<PriceRange> span;
    for (const auto& p : prices) {
        if (!p || p->sign() <= 0) continue;
        const Decimal v = p->rounded(Decimal::kPrice);
        if (!span)
            span = PriceRange{v, v};
        else
            span = PriceRange{std::min(span->low, v), std::max(span->high, v)};
    }
    return span;
}

} // namespace

bool ReverseDocStock(const QList<StockLine>& lines, QString* error) {
    return reverse(
        lines,
        [&lines](qsizetype i, const StockRow& row, Decimal newQuantity, std::optional<Decimal>* price,
                 QString*) {
            const auto before = deweighted(row, lines.at(i), newQuantity);
            if (before && before->sign() > 0) *price = before;
            return true;
        },
        error);
}

bool ReverseReceiptStock(const QList<StockLine>& lines, const QList<std::optional<Decimal>>& before,
                         const OtherReceiptPrices& others, QString* error, const QList<bool>& movedSince) {
    return reverse(
        lines,
        [&](qsizetype i, const StockRow& row, Decimal newQuantity, std::optional<Decimal>* price,
            QString* err) {
            const StockLine& line = lines.at(i);
            const auto prior = before.value(i);
            const auto exact = deweighted(row, line, newQuantity);
            if (prior && exact && !movedSince.value(i) &&
                withinRounding(*exact, *prior, row.quantity, newQuantity)) {
                *price = prior->rounded(Decimal::kPrice);
                return true;
            }
            QList<std::optional<Decimal>> fed{row.price};
            if (prior) {
                fed << *prior;
            } else {
                // Without the recorded average, the document's earlier lines of the material
                // stand for it: they fed the stock this line met.
                for (qsizetype j = 0; j < i; ++j) {
                    const StockLine& earlier = lines.at(j);
                    if (earlier.direction == StockDirection::Receipt && earlier.kind == line.kind &&
                        earlier.name == line.name && earlier.grade == line.grade)
                        fed << earlier.price;
                }
            }
            std::optional<PriceRange> other;
            if (others && !others(line, &other, err)) return false;
            if (other) fed << other->low << other->high;
            const auto span = spanOf(fed);
            if (span && exact) *price = std::clamp(*exact, span->low, span->high);
            return true;
        },
        error);
}
