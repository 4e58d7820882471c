// The stock query over 5,000 materials, one material's movement ledger and one site's material
// summary over 500,000 document lines of 50 sites, each through its store against the same SQL
// run bare (rows read, nothing built), and the stock query's grid filled against a bare vector
// of the same strings.
//
//   build/bench/bench_stock [document lines] [materials] [rounds]

#include "../support/BigDatabase.h"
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
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kSites = 50;

QString site(int i) {
    return QStringLiteral("工地%1").arg(i % kSites + 1);
}
QString name(int item) {
    return QStringLiteral("材料%1").arg(item % 500);
}
QString grade(int item) {
    return QStringLiteral("规格%1").arg(item / 500);
}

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
        q.addBindValue(1000.0 + i % 300);
        q.addBindValue(20.0 + (i % 700) / 4.0);
        if (!q.exec()) return false;
    }
    if (!Sql::exec(QStringLiteral("INSERT INTO 库房信息表 (编号, 名称) VALUES (1, '一号库')"))) return false;
    // A quarter each of receipts, direct deliveries, issues and returns.
    QSqlQuery in(Sql::cnn()), direct(Sql::cnn()), out(Sql::cnn()), back(Sql::cnn());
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
    QSqlQuery* tables[] = {&in, &direct, &out, &back};
    for (int i = 0; i < lines; ++i) {
        QSqlQuery* q4 = tables[i % 4];
        const QDate date = QDate(2013, 1, 1).addDays((i / 200) % 540);
        const int item = 1 + (i * 7919) % items;
        q4->addBindValue(i % 4 == 3 ? QStringLiteral("T%1").arg(i) : QStringLiteral("D%1").arg(i / 50));
        q4->addBindValue(date.toString(QStringLiteral("yyyy-MM-dd")));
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
    while (ok && q.next())
        for (int c = 0; c < n; ++c)
            sink += q.value(c).toString().size();
    return ok && sink >= 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The store's run and the bare one taken in turns, each first every other round, so that a
// machine that grows busier or quieter meanwhile weighs on both alike: the median of each.
void compare(const char* what, int rounds, const std::function<bool()>& store,
             const std::function<bool()>& bareRun) {
    std::vector<double> ms[2];
    QElapsedTimer t;
    const std::function<bool()>* runs[2] = {&store, &bareRun};
    for (int r = 0; r < rounds; ++r)
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (r + turn) % 2;
            t.restart();
            if (!(*runs[which])()) {
                std::fprintf(stderr, "a run failed after %d rounds\n", r);
                std::exit(1);
            }
            ms[which].push_back(t.nsecsElapsed() / 1e6);
        }
    const double s = median(ms[0]), b = median(ms[1]);
    std::printf("%-26s %9.2f ms %9.2f ms  %5.2fx\n", what, s, b, s / b);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(1000, atoi(argv[1])) : 500000;
    const int items = argc > 2 ? std::max(100, atoi(argv[2])) : 5000;
    const int rounds = argc > 3 ? std::max(1, atoi(argv[3])) : 5;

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

    std::vector<StockQueryStore::Row> stock;
    compare(
        "stock query, all rows", rounds, [&] { return StockQueryStore::query({}, &stock); },
        [] {
            return bare(QStringLiteral(
                "SELECT s.编号, s.类别, s.品名, s.规格, s.数量, s.单位, w.名称, s.单位平均价格 FROM "
                "材料规格表 s LEFT JOIN 库房信息表 w ON w.编号 = s.库房编号 AND s.库房编号 <> 0 "
                "ORDER BY s.品名, s.编号"));
        });

    const QString n = name(1), g = grade(1);
    LedgerStore::Ledger ledger;
    compare(
        "one material's ledger", rounds,
        [&] { return LedgerStore::build(QStringLiteral("大材"), n, g, &ledger); },
        [&] {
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

    const SiteSummaryStore::Criteria c{site(0), QStringLiteral("大材"), {},
                                       {},      QDate(1999, 1, 1),      QDate(2014, 7, 1)};
    std::vector<SiteSummaryStore::Row> summary;
    compare(
        "one site's summary", rounds,
        [&] {
            QString why;
            auto rows = SiteSummaryStore::build(c, &why);
            if (rows)
                summary = std::move(*rows);
            else
                std::fprintf(stderr, "%s\n", qPrintable(why));
            return bool(rows);
        },
        [&] {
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
    // One after the other, as this comparison has always been measured.
    const auto timed = [rounds](const std::function<void()>& f) {
        std::vector<double> ms;
        QElapsedTimer t;
        for (int r = 0; r < rounds; ++r) {
            t.restart();
            f();
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        return median(ms);
    };
    const double bareFill = timed([&] {
        std::vector<QStringList> copy;
        copy.reserve(stock.size());
        for (const auto& r : stock)
            copy.push_back(QStringList(r.begin(), r.end()));
    });
    FlexGrid grid;
    grid.resize(1000, 700);
    // The stock query form's grid: the columns its store declares.
    grid.setRows(1);
    setGridColumns(&grid, StockQueryStore::columns());
    grid.show();
    const double gridFill = timed([&] {
        grid.setRows(1);
        grid.setRows(1 + int(stock.size()));
        for (int i = 0; i < int(stock.size()); ++i)
            grid.gridModel()->setRowTexts(i + 1, stock[size_t(i)]);
        grid.sync();
    });
    std::printf("%-26s %9.2f ms %9.2f ms  %5.2fx\n", "stock grid fill", gridFill, bareFill,
                gridFill / bareFill);
    return 0;
}
