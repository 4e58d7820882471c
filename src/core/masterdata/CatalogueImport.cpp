/*
 * Loads materials from a workbook sheet into 材料规格表, all of them or none. importWorkbook reads the
 * sheet, drops blank rows and goes through the rest twice in one transaction: check judges every
 * row first, then the rows are inserted. check also fills in the numbers of each Row that the
 * insert pass writes, and remembers what it has accepted so that repeats within the sheet are
 * found. The first bad row ends the import with its place in the sheet.
 */
#include "core/masterdata/CatalogueImport.h"

#include "core/common/Numbers.h"
#include "core/common/SpreadsheetReader.h"
#include "core/db/SchemaDef.h"
#include "core/db/Sql.h"
#include "core/masterdata/CatalogueStore.h"
#include "core/masterdata/MasterDataStore.h"

#include <QSet>
#include <cmath>
#include <optional>

namespace CatalogueImport {

namespace {

// Indexes into a row's texts, in the sheet's column order; it must stay in step with the column
// kinds listed in importWorkbook.
enum Col { No, Kind, SubKind, Name, Grade, Unit, Quantity, Warehouse, Price, ColCount };

// texts holds the cells as read; no, quantity, price and warehouse mean nothing until check has
// passed the row.
struct Row {
    int sheetRow = 0; // as the spreadsheet numbers it, the titles being row 1
    int no = 0;
    SheetRow texts;
    double quantity = 0, price = 0;
    int warehouse = 0;
};

QString where(const Row& r) {
    return SpreadsheetReader::rowPlace(kSheet, r.sheetRow);
}

const QString kNothing = QStringLiteral("材料信息");

// "3.0" passes as 3 and "3.5" is refused. As fractions are turned away first, the half-even
// rounding has no half to decide.
std::optional<int> wholeNumber(const QString& t) {
    if (!Num::isNumber(t)) return std::nullopt;
    const double v = Num::val(t);
    if (v != std::floor(v)) return std::nullopt;
    return Num::toInt32HalfEven(v);
}

// The separator keeps neighbouring texts apart: without it "ab" + "c" and "a" + "bc" would be one
// key. Case is folded, so "M10" and "m10" count as a repeat within the sheet.
QString identity(const SheetRow& t) {
    return (t.at(Kind) + QChar(0x1f) + t.at(Name) + QChar(0x1f) + t.at(Grade)).toCaseFolded();
}

// The reason the row cannot go in, or empty.
QString check(Row& r, QSet<int>& numbers, QSet<QString>& identities, QString* dbError) {
    const SheetRow& t = r.texts;
    if (t.at(No).trimmed().isEmpty()) return QStringLiteral("编号不能为空");
    const auto no = wholeNumber(t.at(No));
    if (!no) return QStringLiteral("编号“%1”不是整数").arg(t.at(No));
    r.no = *no;
    // The first list names the table's columns and the last the titles for the message, matched by
    // position; 类别2 is shown as 二级类.
    const QString tooLong =
        Schema::checkLengths(QStringLiteral("材料规格表"),
                             {QStringLiteral("类别"), QStringLiteral("类别2"), QStringLiteral("品名"),
                              QStringLiteral("规格"), QStringLiteral("单位")},
                             {t.at(Kind), t.at(SubKind), t.at(Name), t.at(Grade), t.at(Unit)},
                             {QStringLiteral("类别"), QStringLiteral("二级类"), QStringLiteral("品名"),
                              QStringLiteral("规格"), QStringLiteral("单位")});
    if (!tooLong.isEmpty()) return tooLong;
    for (const auto& [col, title] :
         {std::pair{Quantity, QStringLiteral("数量")}, std::pair{Price, QStringLiteral("单位平均价格")}})
        if (const QString bad = SpreadsheetReader::numberRefusal(title, t.at(col)); !bad.isEmpty())
            return bad;
    r.quantity = Num::val(t.at(Quantity));
    r.price = Num::val(t.at(Price));
    // The stock's value is what the reports multiply out of the two.
    if (const Num::Decimal value =
            Num::Decimal::of(r.quantity).times(Num::Decimal::of(r.price), Num::Decimal::kMoney);
        !value.inRange())
        return Num::rangeMessage(QStringLiteral("库存金额"), value);
    // A blank cell becomes 0, which stands for no warehouse and skips the lookup below.
    if (t.at(Warehouse).trimmed().isEmpty()) {
        r.warehouse = 0;
    } else if (const auto w = wholeNumber(t.at(Warehouse))) {
        r.warehouse = *w;
    } else {
        return QStringLiteral("库房编号“%1”不是整数").arg(t.at(Warehouse));
    }

    bool ok = true;
    // found gives false both for a missing row and for a failed read, so ok must be looked at
    // before the number is called unregistered.
    if (r.warehouse != 0 && !StoreSteps::found(QStringLiteral("SELECT 1 FROM 库房信息表 WHERE 编号 = ?"),
                                               {r.warehouse}, &ok, dbError)) {
        if (!ok) return *dbError;
        return QStringLiteral("库房编号%1没有在库房设置中登记").arg(r.warehouse);
    }
    if (numbers.contains(r.no)) return QStringLiteral("编号%1在表中重复").arg(r.no);
    if (StoreSteps::found(QStringLiteral("SELECT 1 FROM 材料规格表 WHERE 编号 = ?"), {r.no}, &ok, dbError))
        return QStringLiteral("编号%1已经在材料库中").arg(r.no);
    if (!ok) return *dbError;
    const QString key = identity(t);
    if (identities.contains(key))
        return QStringLiteral("类别、品名和规格“%1 %2 %3”在表中重复")
            .arg(t.at(Kind), t.at(Name), t.at(Grade));
    if (StoreSteps::found(QStringLiteral("SELECT 1 FROM 材料规格表 WHERE 类别 = ? AND 品名 = ? AND 规格 = ?"),
                          {t.at(Kind), t.at(Name), t.at(Grade)}, &ok, dbError))
        return QStringLiteral("类别、品名和规格“%1 %2 %3”已经在材料库中")
            .arg(t.at(Kind), t.at(Name), t.at(Grade));
    if (!ok) return *dbError;
    // Remembered only once the row has passed every test.
    numbers.insert(r.no);
    identities.insert(key);
    return {};
}

} // namespace

StoreOutcome importWorkbook(const QString& path, int* imported, const SpreadsheetReader::Progress& progress) {
    // Cleared first, so a caller reads 0 after any failure.
    if (imported) *imported = 0;
    Sheet sheet;
    QString why;
    using K = SpreadsheetReader::ImportColumn;
    // A material is known by its 类别 and 品名; its 编号, stock, 库房编号 and price are numbers.
    const SpreadsheetReader::ImportColumns columns = {K::Number, K::Required, K::Text,   K::Required, K::Text,
                                                      K::Text,   K::Number,   K::Number, K::Number};
    if (!SpreadsheetReader::readImportRows(path, kSheet, columns, &sheet, &why, progress))
        return StoreOutcome::fail(why);

    QList<Row> rows;
    for (int i = 0; i < sheet.rows.size(); ++i) {
        Row r;
        // Row 1 holds the titles, so index 0 is sheet row 2. Set from i before blank rows are
        // skipped, so later rows keep their true place.
        r.sheetRow = i + 2;
        r.texts = sheet.rows.at(i);
        if (r.texts.isBlank()) continue;
        rows << r;
    }
    if (rows.isEmpty()) return StoreOutcome::fail(SpreadsheetReader::nothingToImport(kSheet, kNothing));

    // Each row counts twice, once checked and once inserted: 50 rows make 100 steps.
    const qint64 steps = 2 * qint64(rows.size());
    qint64 done = 0;
    // Without a progress callback nothing is counted and the import cannot be cancelled. A
    // callback that returns false stops before the row's work begins.
    const auto cancelled = [&] { return progress && !progress(++done, steps); };
    return StoreSteps::inTransaction([&](Transaction& tx) {
        QSet<int> numbers;
        QSet<QString> identities;
        // Checking every row before the first insert also means the table lookups see only earlier
        // materials, so a repeat in the sheet is reported as such and not as already stored.
        for (Row& r : rows) {
            if (cancelled()) return StoreOutcome::fail(SpreadsheetReader::cancelledMessage());
            QString dbError;
            const QString bad = check(r, numbers, identities, &dbError);
            if (!bad.isEmpty()) return StoreOutcome::fail(where(r) + bad);
        }
        for (const Row& r : rows) {
            if (cancelled()) return StoreOutcome::fail(SpreadsheetReader::cancelledMessage());
            const SheetRow& t = r.texts;
            QString err;
            // The product name is ensured only after its row went in; whichever step fails leaves
            // its reason in err.
            if (!Sql::exec(QStringLiteral(
                               "INSERT INTO 材料规格表 (编号, 类别, 类别2, 品名, 规格, 单位, 数量, 库房编号, "
                               "单位平均价格) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {r.no, t.at(Kind), t.at(SubKind), t.at(Name), t.at(Grade), t.at(Unit), r.quantity,
                            r.warehouse, r.price},
                           &err) ||
                !CatalogueStore::EnsureProductName(t.at(Kind), t.at(SubKind), t.at(Name), &err))
                return StoreOutcome::fail(where(r) + err);
        }
        // The count is handed out only after the commit has succeeded.
        if (StoreOutcome c = StoreSteps::commit(tx); !c) return c;
        if (imported) *imported = int(rows.size());
        return StoreOutcome::success();
    });
}

} // namespace CatalogueImport
