// 原材料单据查询 over a large receipt table: the time from 查找 to the dialog shown (its number box
// completing from the index instead of listing every number), the completion of a typed number,
// and one site's search, each beside the same statement run bare.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_search [receipt lines] [rounds]

#include "../support/BigDatabase.h"
#include "../support/Rounds.h"
#include "common/DialogRunner.h"
#include "common/Prompt.h"
#include "core/db/Database.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/dialogs/SearchStore.h"
#include "dialogs/DocSearch.h"
#include "dialogs/SearchDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Receipts of four lines each over 50 sites, one a day's serial number after the other.
bool fillReceipts(int lines) {
    // One transaction covers all the inserts. Outside one, SQLite would commit each row by itself,
    // and filling a million lines would take far longer.
    Transaction tx;
    QSqlQuery q(Sql::cnn());
    // Prepared once and run for each line. The three placeholders are the number, the date and the
    // site, and the addBindValue() calls below must keep that order.
    q.prepare(QStringLiteral(
        "INSERT INTO 材料入库表 (编号, 姓名, 日期, 品名, 规格, 数量, 吨位, 总量, 付款标志, 单价, 金额, 单位, "
        "工地名称, 采购人, 制单人, 付款方式) VALUES (?, '宏达砂石场', ?, '砂', '中砂', 2, 10, 20, '未付', "
        "30, "
        "600, '吨', ?, '李四', 'vorel', '现金')"));
    for (int i = 0; i < lines; ++i) {
        const int doc = i / 4;
        // A day holds 999 receipts, so the serial stays within three digits, 001 to 999. Receipt
        // 998 is DR100101999, and receipt 999 starts the next day as DR100102001.
        const QDate date = QDate(2010, 1, 1).addDays(doc / 999);
        q.addBindValue(QStringLiteral("DR%1%2")
                           .arg(date.toString(QStringLiteral("yyMMdd")))
                           .arg(doc % 999 + 1, 3, 10, QLatin1Char('0')));
        q.addBindValue(date.toString(QStringLiteral("yyyy-MM-dd")));
        // Every fifth receipt goes to site 1, the one searched for later, so that search matches
        // about a fifth of the table. The others spread over sites 2 to 50: receipt 7 gives 2 + 7
        // % 49 = 9.
        q.addBindValue(QStringLiteral("%1号工地").arg(doc % 5 == 0 ? 1 : 2 + doc % 49));
        if (!q.exec()) return false;
    }
    return tx.commit();
}

using BenchRounds::median;

// Milliseconds on the clock for a single call of f. It serves the one-off figures here, while
// BenchRounds::timed wraps the runs handed to BenchRounds::compare.
double timed(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // An argument that is no number reads as 0 and is raised to 100 lines.
    const int lines = argc > 1 ? std::max(100, atoi(argv[1])) : 1000000;
    const int rounds = BenchRounds::roundsArg(argc, argv, 2, BenchRounds::kLeastRounds);

    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("Corvane.db"));
    if (!BigDatabase::create(db)) {
        std::fprintf(stderr, "cannot create the database\n");
        return 1;
    }
    // Messages go to stderr and are answered with Ok, so that no box waits for a user during the
    // timings.
    Prompt::setHandler([](const Prompt::Request& r) {
        std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
        return Prompt::Answer{QMessageBox::Ok, {}};
    });
    const double fill = timed([&] {
        // The callable given to timed() returns nothing, so a failed fill ends the process here
        // instead of reporting back to main().
        if (!fillReceipts(lines)) {
            std::fprintf(stderr, "cannot fill the database\n");
            std::exit(1);
        }
    });
    std::printf("database: %d receipt lines, %d receipts (filled in %.0f ms)\n", lines, lines / 4, fill);

    // 查找 to the dialog shown: the dialog built, its lists read, shown, then closed.
    std::vector<double> open, listAll;
    QElapsedTimer clock;
    // Called with the dialog that the search opens. It takes the time since clock.start() first,
    // before any other work can add to it, and answers Rejected so that the search ends with
    // nothing chosen.
    DialogRunner::setHandler([&](QDialog* d) {
        open.push_back(clock.nsecsElapsed() / 1e6);
        auto* number = d->findChild<QComboBox*>(QStringLiteral("Cmb(0)"));
        // The figure was pushed just above, so a size of 1 means the first opening, and the count
        // is printed once rather than in each round.
        if (number && open.size() == 1)
            std::printf("number box lists %d numbers on opening\n", number->count());
        return int(QDialog::Rejected);
    });
    QWidget parent;
    for (int r = 0; r < rounds; ++r) {
        // The handler reads this clock, so it has to be restarted right before each search;
        // otherwise a round would include the ones before it.
        clock.start();
        DocSearch::search(DocSearchKind::BulkReceipt, &parent, [](const std::vector<QStringList>&) {});
        // What the box read before: every number once.
        listAll.push_back(
            timed([] { SearchStore::list(QStringLiteral("SELECT DISTINCT 编号 FROM 材料入库表")); }));
    }
    // The numbers begun as typed and one site's search, as the dialog runs them, against the
    // statements run bare, in alternating rounds.
    const BenchRounds::Compared typed = BenchRounds::compare(
        rounds, BenchRounds::timed([] {
            SearchStore::numbersStarting(QStringLiteral("材料入库表"), QStringLiteral("DR1307"), 100);
            return true;
        }),
        BenchRounds::timed([] {
            QSqlQuery q(Sql::cnn());
            // The half-open range takes in the numbers that begin with DR1307 in byte order:
            // DR130731999 falls inside, DR130801001 does not. Written as a range, it can be
            // answered from an index on the number.
            q.exec(QStringLiteral(
                "SELECT DISTINCT 编号 FROM 材料入库表 WHERE 编号 >= 'DR1307' AND 编号 < 'DR1308' "
                "ORDER BY 编号 DESC LIMIT 100"));
            // SQLite produces rows as they are stepped through, so the loop is needed for the
            // whole result to be timed.
            while (q.next()) {
            }
            return true;
        }));
    // The columns come from the dialog's own description, so the bare statement reads the same
    // ones as the search it is compared with.
    const SearchDesc siteDesc = DocSearch::describe(DocSearchKind::BulkReceipt);
    const QString siteSql =
        QStringLiteral("SELECT DISTINCT %1 FROM 材料入库表 WHERE 工地名称 = ? ORDER BY 日期")
            .arg(siteDesc.columns.join(QStringLiteral(", ")));
    std::vector<QStringList> siteRows;
    const BenchRounds::Compared site = BenchRounds::compare(
        rounds, BenchRounds::timed([&] {
            QString why;
            return SearchStore::rows(siteSql, {QStringLiteral("1号工地")}, &siteRows, &why);
        }),
        BenchRounds::timed([&] {
            QSqlQuery q(Sql::cnn());
            // Preparing is inside the timed run, so the bare figure includes compiling the
            // statement as well as reading its rows.
            q.prepare(siteSql);
            q.addBindValue(QStringLiteral("1号工地"));
            q.exec();
            while (q.next()) {
            }
            return true;
        }));
    std::printf("one site's search finds %zu receipts\n", siteRows.size());
    {
        const SearchDesc desc = DocSearch::describe(DocSearchKind::BulkReceipt);
        const QString sql =
            QStringLiteral("SELECT DISTINCT %1 FROM 材料入库表 WHERE 工地名称 = ? ORDER BY 日期")
                .arg(desc.columns.join(QStringLiteral(", ")));
        QSqlQuery p(Sql::cnn());
        // The plan is asked for the same statement with the same kind of parameter. In SQLite's
        // answer, column 3 holds the readable text of each step.
        p.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        p.addBindValue(QStringLiteral("1号工地"));
        p.exec();
        while (p.next())
            std::printf("site plan: %s\n", qPrintable(p.value(3).toString()));
        std::vector<double> firstPage;
        // Only the LIMIT differs from the full search. Where no index gives the order, SQLite has
        // to sort all the matches before the first row comes out, and the limit then saves little.
        for (int r = 0; r < rounds; ++r)
            firstPage.push_back(timed([&] {
                QSqlQuery q(Sql::cnn());
                q.prepare(sql + QStringLiteral(" LIMIT 200"));
                q.addBindValue(QStringLiteral("1号工地"));
                q.exec();
                while (q.next()) {
                }
            }));
        std::printf("  one site's first 200 receipts:     %8.1f ms\n", median(firstPage));
    }
    QSqlQuery plan(Sql::cnn());
    // This explains the LIKE form of the number search, not the range timed above, so the two
    // plans may differ.
    plan.exec(QStringLiteral(
        "EXPLAIN QUERY PLAN SELECT DISTINCT 编号 FROM 材料入库表 WHERE 编号 LIKE 'DR1307%' ESCAPE "
        "'\\' ORDER BY 编号 DESC LIMIT 100"));
    while (plan.next())
        std::printf("plan: %s\n", qPrintable(plan.value(3).toString()));
    std::printf("median of %d rounds:\n", rounds);
    std::printf("  查找 to the dialog shown:            %8.1f ms\n", median(open));
    std::printf("  every number listed (as before):    %8.1f ms\n", median(listAll));
    std::printf("  numbers begun \"DR1307\" (100):       %8.2f ms (bare range: %.2f ms) (%s)\n",
                typed.program.median(), typed.bare.median(), typed.spread().c_str());
    std::printf("  one site's search:                  %8.1f ms (bare statement: %.1f ms) (%s)\n",
                site.program.median(), site.bare.median(), site.spread().c_str());
    return 0;
}
