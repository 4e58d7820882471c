// The stock query over 5,000 materials, one material's movement ledger and one site's material
// summary over 500,000 document lines of 50 sites, each through its store against the same SQL
// run bare (rows read, nothing built), and the stock query's grid filled against a bare vector
// of the same strings.
//
//   build/bench/bench_stock [document lines] [materials] [rounds]

#include "../support/BigDatabase.h"
#include "../support/Rounds.h"
#include "app/DatabaseStart.h"
#include "common/FlexGrid.h"
#include "common/Prompt.h"
#include "core/db/Database.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/stock/LedgerStore.h"
#include "core/stock/SiteSummaryStore.h"
#include "core/stock/StockQueryStore.h"
#include "documents/ListColumn.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Used both to name the sites and in the printed summary, so the two stay in step.
constexpr int kSites = 50;

// Wraps around after kSites: 0 gives 工地1, 49 gives 工地50 and 50 gives 工地1 again.
QString site(int i) {
    return QStringLiteral("工地%1").arg(i % kSites + 1);
}
// Together with grade() this names a material uniquely: item 1203 is 材料203 with 规格2, and 2 * 500 +
// 203 leads back to it. The name alone is shared by the items that lie 500 apart, so queries for
// one material need both.
QString name(int item) {
    return QStringLiteral("材料%1").arg(item % 500);
}
QString grade(int item) {
    return QStringLiteral("规格%1").arg(item / 500);
}

// Inserts the materials, their one storehouse and then the document lines, all in one transaction.
// The first insert that fails returns false before the commit. The material numbers start at 1, so
// the table has to be empty of them beforehand, which main() sees to.
bool fill(int lines, int items) {
    Transaction tx;
    QSqlQuery q(Sql::cnn());
    q.prepare(QStringLiteral(
        "INSERT INTO 材料规格表 (编号, 类别, 品名, 规格, 单位, 数量, 库房编号, 单位平均价格, 类别2) "
        "VALUES (?, '大材', ?, ?, '吨', ?, 1, ?, '地材')"));
    for (int i = 1; i <= items; ++i) {
        q.addBindValue(i);
        q.addBindValue(name(i));
        q.addBindValue(grade(i));
        // Whole quantities from 1000 to 1299 times prices in quarters, from 20.00 to 194.75, give
        // amounts that are exact to the cent. Item 1 has 1001 * 20.25 = 20270.25, so writing an
        // amount with two decimals loses nothing.
        q.addBindValue(1000.0 + i % 300);
        q.addBindValue(20.0 + (i % 700) / 4.0);
        if (!q.exec()) return false;
    }
    // The materials above all carry storehouse number 1, and the stock query joins this row to get
    // its name.
    if (!Sql::exec(QStringLiteral("INSERT INTO 库房信息表 (编号, 名称) VALUES (1, '一号库')"))) return false;
    // A quarter each of receipts, direct deliveries, issues and returns.
    QSqlQuery in(Sql::cnn()), direct(Sql::cnn()), out(Sql::cnn()), back(Sql::cnn());
    // Receipts and direct deliveries take number, date, name, grade, site. Issues and returns,
    // further down, take number, date, site, name, grade. The binding loop depends on this
    // difference.
    in.prepare(QStringLiteral(
        "INSERT INTO 材料入库表 (编号, 姓名, 日期, 品名, 规格, 数量, 吨位, 总量, 付款标志, 单价, 金额, "
        "单位, 工地名称, 采购人, 制单人, 类别2) VALUES (?, '宏达砂石场', ?, ?, ?, 2, 10, 20, '未付', "
        "30, 600, '吨', ?, '李四', 'vorel', '地材')"));
    direct.prepare(QStringLiteral(
        "INSERT INTO 大材直进直出表 (编号, 姓名, 日期, 品名, 规格, 数量, 吨位, 总量, 付款标志, 单价, "
        "金额, 单位, 工地名称, 采购人, 制单人, 领料人, 进度标志, 类别2) VALUES (?, '宏达砂石场', ?, "
        "?, ?, 1, 5, 5, '未付', 31, 155, '吨', ?, '李四', 'vorel', '张大', '基础', '地材')"));
    out.prepare(QStringLiteral(
        "INSERT INTO 材料出库表 (编号, 日期, 工地名称, 承包商名称, 品名, 规格, 总量, 进度标志, "
        "提货人姓名, 单位, 类别2, 制单人, 单价, 金额) VALUES (?, ?, ?, '张氏班组', ?, ?, 8, '基础', "
        "'张大', '吨', '地材', 'vorel', 30, 240)"));
    back.prepare(QStringLiteral(
        "INSERT INTO 材料退库表 (编号, 日期, 工地名称, 承包商名称, 品名, 规格, 总量, 进度标志, "
        "提货人姓名, 单位, 类别2) VALUES (?, ?, ?, '张氏班组', ?, ?, 1, '基础', '张大', '吨', '地材')"));
    // The order matters: the loop picks the table by i % 4 and decides by the same remainder where
    // the site is bound and how the number is formed.
    QSqlQuery* tables[] = {&in, &direct, &out, &back};
    for (int i = 0; i < lines; ++i) {
        QSqlQuery* q4 = tables[i % 4];
        // 200 lines a day over 540 days, 2013-01-01 to 2014-06-24, then from the start again. All
        // dates thus lie within the period that the site summary asks for.
        const QDate date = QDate(2013, 1, 1).addDays((i / 200) % 540);
        const int item = 1 + (i * 7919) % items;
        q4->addBindValue(i % 4 == 3 ? QStringLiteral("T%1").arg(i) : QStringLiteral("D%1").arg(i / 50));
        q4->addBindValue(date.toString(QStringLiteral("yyyy-MM-dd")));
        // The site is bound before the name for issues and returns, and after the grade for the
        // other two. It is taken from i / 4 because i itself would tie the site to the table: with
        // i % 4 fixed, i % 50 reaches only 25 of the 50 sites.
        if (i % 4 >= 2) q4->addBindValue(site(i / 4));
        q4->addBindValue(name(item));
        q4->addBindValue(grade(item));
        if (i % 4 < 2) q4->addBindValue(site(i / 4));
        if (!q4->exec()) return false;
    }
    return tx.commit();
}

// Reads every row and column of the statement.
bool bare(const QString& sql, const QVariantList& params = {}) {
    bool ok = false;
    QString why;
    QSqlQuery q = Sql::query(sql, params, &ok, &why);
    if (!ok) std::fprintf(stderr, "%s\n", qPrintable(why));
    const int n = q.record().count();
    qint64 sink = 0;
    // Each value is turned into text, so the bare run pays for fetching the columns and not just
    // for stepping over the rows.
    while (ok && q.next())
        for (int c = 0; c < n; ++c)
            sink += q.value(c).toString().size();
    // The sum of sizes cannot be negative, so the result is simply ok; testing it keeps the values
    // read in use.
    return ok && sink >= 0;
}

// The store's run against the bare one in alternating rounds.
void compare(const char* what, int rounds, const std::function<bool()>& store,
             const std::function<bool()>& bareRun, const std::function<bool()>& after = {}) {
    // Only the store's run gets the after step, which puts work between rounds that should not
    // count towards its time.
    const BenchRounds::Compared c =
        BenchRounds::compare(rounds, BenchRounds::timed(store, after), BenchRounds::timed(bareRun));
    std::printf("%-26s %9.2f ms %9.2f ms  %5.2fx  (%s)\n", what, c.program.median(), c.bare.median(),
                c.ratio(), c.spread().c_str());
}

} // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform plugin when the application object is constructed, so this has to
    // come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Too small or unreadable arguments are raised to 1000 lines and 100 materials.
    const int lines = argc > 1 ? std::max(1000, atoi(argv[1])) : 500000;
    const int items = argc > 2 ? std::max(100, atoi(argv[2])) : 5000;
    // Enough rounds that the medians hold from run to run on a shared machine (9 moved them by a
    // quarter).
    const int rounds = BenchRounds::roundsArg(argc, argv, 3, 41);

    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("Corvane.db"));
    if (!BigDatabase::create(db) || !CreateDefaultRowsAndViews()) {
        std::fprintf(stderr, "cannot create the database\n");
        return 1;
    }
    Prompt::setHandler([](const Prompt::Request& r) {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(r.text));
        return Prompt::Answer{QMessageBox::No, {}};
    });
    // Leaves the table with nothing but the rows that fill() adds, so their numbers cannot collide
    // with default ones.
    Sql::exec(QStringLiteral("DELETE FROM 材料规格表"));
    QElapsedTimer t;
    t.start();
    if (!fill(lines, items)) {
        std::fprintf(stderr, "cannot fill the database: %s\n", qPrintable(Sql::cnn().lastError().text()));
        return 1;
    }
    std::printf("database: %d document lines of %d sites, %d materials (filled in %.0f ms)\n", lines, kSites,
                items, t.nsecsElapsed() / 1e6);
    std::printf("median of %d rounds           store       bare SQL  ratio\n", rounds);

    // Each query into a list of its own, as the form's is; the list before is let go after the
    // timing, as the form lets its go after the grid is filled.
    std::vector<StockQueryStore::Row> stock, next;
    // The store writes into next, and the after step swaps it into stock and clears the older
    // rows. When the rounds are over, stock holds the last result, which the check below and the
    // grid fill both use.
    compare(
        "stock query, all rows", rounds, [&] { return StockQueryStore::query({}, &next); },
        [] {
            return bare(QStringLiteral(
                "SELECT s.编号, s.类别, s.品名, s.规格, s.数量, s.单位, w.名称, s.单位平均价格 FROM "
                "材料规格表 s LEFT JOIN 库房信息表 w ON w.编号 = s.库房编号 AND s.库房编号 <> 0 "
                "ORDER BY s.品名, s.编号"));
        },
        [&] {
            stock.swap(next);
            next.clear();
            return true;
        });

    {
        // The store's rows are the statement's, in its order, each amount its quantity times its price.
        QSqlQuery q = Sql::query(QStringLiteral(
            "SELECT s.编号, s.数量 * s.单位平均价格 FROM 材料规格表 s ORDER BY s.品名, s.编号"));
        // The index is tested before the row is read, so a store result that is too short is
        // reported as a differing row. Column 1 is the number and column 9 the amount, which may
        // be off by half a cent from rounding.
        size_t i = 0;
        for (; q.next(); ++i)
            if (i >= stock.size() || stock[i].at(1) != q.value(0).toString() ||
                std::abs(stock[i].at(9).toDouble() - q.value(1).toDouble()) > 0.005) {
                std::fprintf(stderr, "stock row %zu differs from the statement's\n", i + 1);
                return 1;
            }
        // Only a store result with too many rows gets here, since one with too few has already
        // failed inside the loop.
        if (i != stock.size()) {
            std::fprintf(stderr, "the store listed %zu rows, the statement %zu\n", stock.size(), i);
            return 1;
        }
    }

    const QString n = name(1), g = grade(1);
    LedgerStore::Ledger ledger;
    compare(
        "one material's ledger", rounds,
        [&] { return LedgerStore::build(QStringLiteral("大材"), n, g, &ledger); },
        [&] {
            // A table name cannot be a bound parameter, so it is put into the text, while the name
            // and grade are bound. These four tables are read without a category, and the two
            // statements after them add one.
            for (const char* table : {"材料入库表", "大材直进直出表", "材料出库表", "材料退库表"})
                if (!bare(QStringLiteral("SELECT * FROM %1 WHERE 品名 = ? AND 规格 = ?")
                              .arg(QString::fromUtf8(table)),
                          {n, g}))
                    return false;
            return bare(QStringLiteral(
                            "SELECT * FROM 材料报损表 WHERE 品名 = ? AND 规格 = ? AND 类别 = '大材'"),
                        {n, g}) &&
                   bare(QStringLiteral("SELECT * FROM 盘点表 WHERE 品名 = ? AND 规格 = ? AND 类别 = '大材'"),
                        {n, g});
        });

    // The last day is included: the bare statements say the same with 日期 < 2014-07-02. Dates
    // written as yyyy-MM-dd sort as text in date order.
    const SiteSummaryStore::Criteria c{site(0), QStringLiteral("大材"), {},
                                       {},      QDate(1999, 1, 1),      QDate(2014, 7, 1)};
    std::vector<SiteSummaryStore::Row> summary;
    compare(
        "one site's summary", rounds,
        [&] {
            QString why;
            auto rows = SiteSummaryStore::build(c, &why);
            // The result is tested before it is moved from. On failure the reason is printed, and
            // summary keeps what an earlier round left in it.
            if (rows)
                summary = std::move(*rows);
            else
                std::fprintf(stderr, "%s\n", qPrintable(why));
            return bool(rows);
        },
        [&] {
            // SQLite's total() gives 0.0 for a group without values where sum() gives null. The
            // returns are read separately below because their statement takes no amount.
            for (const char* view : {"大材入库视图", "大材直进直出视图", "大材出库视图"})
                if (!bare(QStringLiteral(
                              "SELECT 工地名称, 品名, 规格, 单位, 类别2, total(zl), sum(je) FROM %1 "
                              "WHERE 工地名称 = ? "
                              "AND 日期 >= ? AND 日期 < ? GROUP BY 工地名称, 品名, 规格, 单位, 类别2")
                              .arg(QString::fromUtf8(view)),
                          {c.site, QStringLiteral("1999-01-01"), QStringLiteral("2014-07-02")}))
                    return false;
            return bare(QStringLiteral(
                            "SELECT 工地名称, 品名, 规格, 单位, 类别2, total(zl) FROM 大材退库视图 "
                            "WHERE 工地名称 = ? "
                            "AND 日期 >= ? AND 日期 < ? GROUP BY 工地名称, 品名, 规格, 单位, 类别2"),
                        {c.site, QStringLiteral("1999-01-01"), QStringLiteral("2014-07-02")}) &&
                   bare(
                       QStringLiteral("SELECT 类别, 品名, 规格, 单位平均价格 FROM 材料规格表 ORDER BY 编号"));
        });
    std::printf("(ledger: %zu rows; summary: %zu materials)\n", ledger.rows.size(), summary.size());

    // The grid of the stock query against the same strings in a bare vector.
    std::vector<QStringList> copy;
    // The lower limit for the grid: the same rows copied into plain string lists. clear() keeps
    // the vector's capacity, so later rounds do not allocate the outer array again.
    const auto bareFill = [&] {
        copy.clear();
        copy.reserve(stock.size());
        for (const auto& r : stock)
            copy.push_back(QStringList(r.begin(), r.end()));
        return true;
    };
    FlexGrid grid;
    grid.resize(1000, 700);
    // The stock query form's grid: the columns its store declares.
    grid.setRows(1);
    setGridColumns(&grid, StockQueryStore::columns());
    grid.show();
    // Row 0 is the header, so stock[i] goes to row i + 1. Going back to one row first makes each
    // round fill the grid anew, and sync() is inside the timing, so its work counts as part of the
    // fill.
    const auto gridFill = [&] {
        grid.setRows(1);
        grid.setRows(1 + int(stock.size()));
        for (int i = 0; i < int(stock.size()); ++i)
            grid.gridModel()->setRowTexts(i + 1, stock[size_t(i)]);
        grid.sync();
        return true;
    };
    compare("stock grid fill", rounds, gridFill, bareFill);
    // The grid shows what the bare copy holds, the money to the cent as the store wrote it.
    for (int i = 0; i < int(copy.size()); ++i)
        for (int c = 0; c < int(copy[size_t(i)].size()); ++c)
            if (grid.textMatrix(i + 1, c) != copy[size_t(i)].at(c)) {
                std::fprintf(stderr, "row %d column %d shows %s, not %s\n", i + 1, c,
                             qPrintable(grid.textMatrix(i + 1, c)), qPrintable(copy[size_t(i)].at(c)));
                return 1;
            }
    // Reached only when the stock rows and the grid's texts have matched. The ratios are printed
    // for the reader and do not affect the exit code.
    return 0;
}
