// The query panel's receipts item (大材入库) over 10,000, 100,000 and 500,000 matching receipt
// lines: the time from "查询" to the first rows shown, to the totals and to every row in order,
// the longest pause of the event loop meanwhile, the time to the last row after dragging the
// scroll bar to the end, two header sorts with their longest pause, the export of every row, and
// the memory the rows take; against the same statement, totals and export run bare (every value
// read, nothing shown) in the same run. Each aim's figure is printed with its ratio or aim.
//
//   build/bench/bench_query [rows …] [--rounds n]

#include "../support/BigDatabase.h"
#include "common/Excel.h"
#include "common/FlexGrid.h"
#include "common/Prompt.h"
#include "core/db/Database.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/query/QueryStore.h"
#include "mainwin/QueryPanelView.h"

#include "../support/Memory.h"
#include "../support/Rounds.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

using namespace BenchMemory;

namespace {

const char* const kSuppliers[] = {"宏达砂石场", "江南钢材", "东方水泥", "利民砖厂"};
const char* const kNames[] = {"黄砂", "钢筋", "水泥", "红砖"};
const char* const kSpecs[] = {"中砂", "Φ12", "P.O42.5", "标准砖"};

// `matching` lines on 一号工地 and a tenth as many on another site, over two years of days.
bool fill(int matching) {
    Transaction tx;
    QSqlQuery q(Sql::cnn());
    q.prepare(QStringLiteral(
        "INSERT INTO 材料入库表 (编号, 姓名, 日期, 品名, 规格, 数量, 吨位, 总量, 付款标志, 单价, 金额, 单位, "
        "工地名称, 采购人, 制单人, 原始单号) VALUES (?, ?, ?, ?, ?, ?, 10, ?, ?, ?, ?, '吨', ?, '李四', "
        "'vorel', ?)"));
    const int total = matching + matching / 10;
    for (int i = 0; i < total; ++i) {
        const int k = (i * 7) % 4;
        const QDate date = QDate(2013, 1, 1).addDays((i * 7919) % 730);
        const double trucks = 1 + i % 5;
        const double price = 30.5 + i % 17;
        q.addBindValue(QStringLiteral("DR%1%2")
                           .arg(date.toString(QStringLiteral("yyMMdd")))
                           .arg(i % 1000, 3, 10, QLatin1Char('0')));
        q.addBindValue(QString::fromUtf8(kSuppliers[i % 4]));
        q.addBindValue(date.toString(QStringLiteral("yyyy-MM-dd")));
        q.addBindValue(QString::fromUtf8(kNames[k]));
        q.addBindValue(QString::fromUtf8(kSpecs[k]));
        q.addBindValue(trucks);
        q.addBindValue(trucks * 10);
        q.addBindValue(i % 3 ? QStringLiteral("未付") : QStringLiteral("已付"));
        q.addBindValue(price);
        q.addBindValue(trucks * 10 * price);
        q.addBindValue(i < matching ? QStringLiteral("一号工地") : QStringLiteral("二号工地"));
        q.addBindValue(QStringLiteral("S%1").arg(i));
        if (!q.exec()) return false;
    }
    return tx.commit();
}

// The totals' statement alone, as SQLite runs it.
double bareTotals(const Query::Statement& st) {
    QElapsedTimer t;
    t.start();
    QSqlQuery s(Sql::cnn());
    s.prepare(QStringLiteral("select sum(数量),sum(总量) from 材料入库表") + st.where);
    for (const QVariant& b : st.binds)
        s.addBindValue(b);
    s.exec();
    s.next();
    return double(t.nsecsElapsed()) / 1e6;
}

// The totals as the panel sums them, from the moment the reader starts: the window's thread asleep
// in its event loop until the reader's news, as the panel's is (a poll of its own would take the
// processor from the reader thousands of times a second).
double panelTotals(const Query::Statement& st) {
    Query::Results r;
    QEventLoop loop;
    r.setOnProgress([&] {
        if (!r.step() || r.totalsReady()) loop.quit();
    });
    r.open(*Query::item(3), st, 100);
    QElapsedTimer t;
    t.start();
    if (r.step() && !r.totalsReady()) loop.exec();
    const double took = double(t.nsecsElapsed()) / 1e6;
    r.wait();
    return took;
}

// The statement's rows as the grid shows them, read straight through and written to a workbook.
double bareExport(const Query::Statement& st, const QString& path) {
    QElapsedTimer t;
    t.start();
    const Query::Item& item = *Query::item(3);
    Query::Cursor rows;
    rows.open(item, st);
    QStringList head;
    for (int c = 0; c < item.columns.size(); ++c)
        head << QString::number(c);
    Excel::Layout layout;
    layout.headerRows = 1;
    for (int c = 0; c < item.columns.size(); ++c)
        layout.kinds << item.columns.at(c).kind;
    QList<QStringList> one;
    const int count =
        int(Sql::scalar(QStringLiteral("select count(*) from 材料入库表") + st.where, st.binds).toInt());
    ExportExcel(Excel::Rows{count + 1,
                            [&](int r) {
                                if (r == 0) return head;
                                one.clear();
                                rows.fetch(1, &one);
                                return one.value(0);
                            }},
                path, layout);
    return double(t.nsecsElapsed()) / 1e6;
}

// The statement of the run and its totals, every value read, nothing shown.
double bare(const Query::Statement& st, int* rows) {
    QElapsedTimer t;
    t.start();
    QSqlQuery q(Sql::cnn());
    q.setForwardOnly(true);
    q.prepare(st.sql);
    for (const QVariant& b : st.binds)
        q.addBindValue(b);
    q.exec();
    const int cols = q.record().count();
    int n = 0;
    size_t sink = 0;
    while (q.next()) {
        for (int c = 0; c < cols; ++c)
            sink += size_t(q.value(c).isNull());
        ++n;
    }
    bareTotals(st);
    *rows = n + int(sink % 1);
    return double(t.nsecsElapsed()) / 1e6;
}

// The bare limit of a header sort: the row ids of the same rows in the order of one key, read
// from SQLite on a connection of its own, every id fetched.
double bareOrderBy(const QString& path, const QString& key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QElapsedTimer t;
    t.start();
    const QByteArray sql =
        QStringLiteral("select rowid from 材料入库表 where 工地名称 = '一号工地' order by %1")
            .arg(key)
            .toUtf8();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
    std::vector<qint64> ids;
    while (sqlite3_step(s) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    if (ids.empty()) std::fprintf(stderr, "bare order by %s: no rows\n", qPrintable(key));
    return ms;
}

using BenchRounds::median;

struct Result {
    int rows = 0;
    double coldFirstMs = 0, firstMs = 0, fullMs = 0, bareMs = 0;
    double runPauseMs = 0, lastRowMs = 0, sortPauseMs = 0, idlePauseMs = 0;
    double sortNumberFirstMs = 0, sortTextFirstMs = 0;
    BenchRounds::Compared totals, summed, sortNumber, sortText;
    double exportMs = 0, bareExportMs = 0;
    double heapMb = 0, exportHeapMb = 0;
    long hwmMb = 0;
};

// Runs the event loop while the panel is busy, a timer due every millisecond noting its longest
// gap (the longest pause) and, once, the time the totals appeared.
struct Watch {
    explicit Watch(QueryPanelView* v) : view(v) {}
    QueryPanelView* view;
    QElapsedTimer clock;
    double maxPauseMs = 0, totalsMs = 0;
    // The first rows' running numbers before a sort, and when they first showed otherwise.
    QString firstRows;
    double firstRowsMs = 0;

    static QString firstRowsOf(QueryPanelView* v) {
        QString out;
        for (int r = 1; r <= 5 && r < v->grid()->rows(); ++r)
            out += v->grid()->textMatrix(r, 0) + QLatin1Char(',');
        return out;
    }

    double untilIdle() {
        QEventLoop loop;
        QTimer tick;
        qint64 last = clock.nsecsElapsed();
        // A small run can have its totals shown before the loop turns.
        if (totalsMs == 0 && !view->total(Query::Total::Text1_3)->text().isEmpty())
            totalsMs = double(last) / 1e6;
        tick.setInterval(1);
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            maxPauseMs = std::max(maxPauseMs, double(now - last) / 1e6);
            last = now;
            if (totalsMs == 0 && !view->total(Query::Total::Text1_3)->text().isEmpty())
                totalsMs = double(now) / 1e6;
            if (!firstRows.isEmpty() && firstRowsMs == 0 && firstRowsOf(view) != firstRows)
                firstRowsMs = double(now) / 1e6;
            if (!view->running()) loop.quit();
        });
        tick.start();
        if (view->running()) loop.exec();
        return double(clock.nsecsElapsed()) / 1e6;
    }
};

Result measure(int matching, int rounds) {
    Result r;
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("Corvane.db"));
    if (!BigDatabase::create(db) || !fill(matching)) {
        std::fprintf(stderr, "cannot build the database\n");
        std::exit(1);
    }
    {
        QWidget host;
        auto* frame3 = new QFrame(&host);
        new QVBoxLayout(frame3);
        auto* find = new QFrame(&host);
        auto* row = new QHBoxLayout(&host);
        row->addWidget(frame3);
        row->addWidget(find, 1);
        auto* view = new QueryPanelView(frame3, find);
        host.resize(1366, 700);
        host.show();
        QCoreApplication::processEvents();
        view->ShowQueryItems(1);
        view->ChooseQueryItem(3);
        view->combo(Query::Field::Site)->setEditText(QStringLiteral("一号工地"));
        QCoreApplication::processEvents();

        // Before the first run: what the rows of a run take stays counted after it.
        const size_t heapBefore = heapInUse();
        // The first run of the process draws the glyphs of its texts for the first time.
        Watch cold(view);
        cold.clock.start();
        view->RunQuery();
        QCoreApplication::processEvents();
        r.coldFirstMs = double(cold.clock.nsecsElapsed()) / 1e6;
        cold.untilIdle();

        Query::Values v;
        v[Query::Field::Site] = QStringLiteral("一号工地");
        const Query::Built built = Query::buildStatement(*Query::item(3), v);
        // 查询 against the totals' statement bare, in turns; the first rows, every row in order
        // and the pauses from the same runs.
        std::vector<double> first, full, pause;
        const BenchRounds::Run query = [&] {
            Watch run(view);
            run.clock.start();
            view->RunQuery();
            QCoreApplication::processEvents(); // the first page painted
            first.push_back(double(run.clock.nsecsElapsed()) / 1e6);
            full.push_back(run.untilIdle());
            pause.push_back(run.maxPauseMs);
            r.rows = view->grid()->rows() - 1;
            return run.totalsMs > 0 ? run.totalsMs : -1.0;
        };
        const BenchRounds::Run bareSums = [&] { return bareTotals(*built.statement); };
        r.totals = BenchRounds::compare(rounds, query, bareSums, BenchRounds::Repeat::Once);
        r.firstMs = median(first);
        r.fullMs = median(full);
        r.runPauseMs = median(pause);

        // The scroll bar dragged to the end: the last row painted.
        QElapsedTimer end;
        end.start();
        QScrollBar* bar = view->grid()->verticalScrollBar();
        bar->setValue(bar->maximum());
        view->grid()->viewport()->repaint();
        const QString lastRow = view->grid()->textMatrix(r.rows, 0);
        r.lastRowMs = double(end.nsecsElapsed()) / 1e6;
        if (lastRow != QString::number(r.rows))
            std::fprintf(stderr, "last row shows %s\n", qPrintable(lastRow));
        bar->setValue(bar->maximum() / 2);
        view->grid()->viewport()->repaint();
        r.heapMb = mb(heapInUse() - heapBefore);

        // A header click, then the event loop until the new order is shown; the first page's time
        // into *firstMs.
        auto sortBy = [&](int col, double* firstMs) {
            view->grid()->verticalScrollBar()->setValue(0);
            QCoreApplication::processEvents();
            Watch w(view);
            w.firstRows = Watch::firstRowsOf(view);
            w.clock.start();
            double x = view->grid()->colWidth(col) / 2.0;
            for (int k = 0; k < col; ++k)
                x += view->grid()->colWidth(k);
            SortGrid(view->grid(), 10, x);
            const double took = w.untilIdle();
            view->grid()->viewport()->repaint();
            r.sortPauseMs = std::max(r.sortPauseMs, w.maxPauseMs);
            *firstMs = w.firstRowsMs > 0 ? w.firstRowsMs : took;
            return took;
        };
        // The panel's sorts and the bare ORDER BY of the same keys in turn; each click on another
        // column than the last, so every sort is ascending.
        std::vector<double> numberFirst, textFirst;
        const auto sortRun = [&](int col, std::vector<double>* firsts) -> BenchRounds::Run {
            return [&sortBy, col, firsts] {
                double first = 0;
                const double took = sortBy(col, &first);
                firsts->push_back(first);
                return took;
            };
        };
        const auto bareRun = [&db](const QString& key) -> BenchRounds::Run {
            return [&db, key] { return bareOrderBy(db, key); };
        };
        const std::vector<BenchRounds::Compared> sorts =
            BenchRounds::compareEach(rounds,
                                     {{sortRun(11, &numberFirst), bareRun(QStringLiteral("金额"))},
                                      {sortRun(2, &textFirst), bareRun(QStringLiteral("姓名"))}},
                                     BenchRounds::Repeat::Once);
        r.sortNumber = sorts[0];
        r.sortText = sorts[1];
        r.sortNumberFirstMs = median(numberFirst);
        r.sortTextFirstMs = median(textFirst);
        {
            // An idle event loop as long as a sort, for the pauses the machine's load makes alone.
            Watch idle(view);
            idle.clock.start();
            QEventLoop loop;
            QTimer tick;
            qint64 last = 0;
            tick.setInterval(1);
            tick.setTimerType(Qt::PreciseTimer);
            QObject::connect(&tick, &QTimer::timeout, [&] {
                const qint64 now = idle.clock.nsecsElapsed();
                idle.maxPauseMs = std::max(idle.maxPauseMs, double(now - last) / 1e6);
                last = now;
                if (double(now) / 1e6 > r.sortText.program.median()) loop.quit();
            });
            tick.start();
            loop.exec();
            r.idlePauseMs = idle.maxPauseMs;
        }

        const QString sheet = dir.filePath(QStringLiteral("结果.xlsx"));
        Excel::setExportPathChooser([&sheet](QWidget*) { return sheet; });
        const size_t heapBeforeExport = heapInUse();
        QElapsedTimer exporting;
        exporting.start();
        view->Export();
        r.exportMs = double(exporting.nsecsElapsed()) / 1e6;
        r.exportHeapMb = mb(heapInUse() - std::min(heapInUse(), heapBeforeExport));
        Excel::setExportPathChooser({});

        int bareRows = 0;
        r.bareMs = bare(*built.statement, &bareRows);
        r.summed = BenchRounds::compare(
            rounds, [&] { return panelTotals(*built.statement); }, bareSums, BenchRounds::Repeat::Once);
        r.bareExportMs = bareExport(*built.statement, dir.filePath(QStringLiteral("bare.xlsx")));
        if (bareRows != r.rows) std::fprintf(stderr, "rows differ: %d shown, %d bare\n", r.rows, bareRows);
    }
    r.hwmMb = vmHwmKb() / 1024;
    Sql::close();
    return r;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Prompt::setHandler([](const Prompt::Request& r) {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(r.text));
        return Prompt::Answer{QMessageBox::No, {}};
    });
    // Sizes, then the rounds after "--rounds".
    std::vector<int> sizes;
    // Each round is one run of a few hundred milliseconds: enough of them that the medians hold
    // from run to run on a shared machine (nine moved the totals' by a third).
    int rounds = 25;
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = BenchRounds::roundsArg(argc, argv, ++i, rounds);
        else
            sizes.push_back(std::max(1, atoi(argv[i])));
    if (sizes.empty()) sizes = {10000, 100000, 500000};
    for (int n : sizes) {
        const Result r = measure(n, rounds);
        auto line = [](const char* what, double value, const char* unit, const char* aim) {
            std::printf("  %-44s %10.1f %-3s %s\n", what, value, unit, aim);
        };
        auto ratio = [](const char* what, double value, double bareValue, const char* aim) {
            std::printf("  %-44s %10.1f ms  bare %.1f ms: %.2fx  %s\n", what, value, bareValue,
                        value / bareValue, aim);
        };
        // A figure of the rounds: medians, their ratio and the rounds' spread.
        auto compared = [](const char* what, const BenchRounds::Compared& c, const char* aim) {
            std::printf("  %-44s %10.1f ms  bare %.1f ms: %.2fx  %s (%s)\n", what, c.program.median(),
                        c.bare.median(), c.ratio(), aim, c.spread().c_str());
        };
        std::printf("%d rows\n", r.rows);
        line("first rows shown (first run of the process)", r.coldFirstMs, "ms", "");
        line("first rows shown", r.firstMs, "ms", "aim 50 ms");
        compared("totals summed by the reader", r.summed, "aim 1.2x");
        compared("totals shown (from 查询)", r.totals, "aim 1.1x");
        ratio("every row in order (from 查询)", r.fullMs, r.bareMs, "");
        line("longest pause of the event loop, run", r.runPauseMs, "ms", "aim 50 ms");
        line("last row after dragging to the end", r.lastRowMs, "ms", "aim 200 ms");
        compared("header sort by 金额, every row in order", r.sortNumber, "aim 1.2x");
        compared("header sort by 姓名, every row in order", r.sortText, "aim 1.2x");
        ratio("header sort by 金额, first page shown", r.sortNumberFirstMs, r.sortNumber.bare.median(), "");
        ratio("header sort by 姓名, first page shown", r.sortTextFirstMs, r.sortText.bare.median(), "");
        line("longest pause of the event loop, sorts", r.sortPauseMs, "ms", "aim 50 ms");
        line("longest pause of an idle event loop", r.idlePauseMs, "ms", "(the load alone)");
        ratio("export of every row", r.exportMs, r.bareExportMs, "aim near bare");
        line("heap of the rows (row ids, pages kept, glyphs)", r.heapMb, "MB", "aim 50 MB");
        line("heap left after the export", r.exportHeapMb, "MB", "");
        line("peak of the process", double(r.hwmMb), "MB", "");
        std::fflush(stdout);
    }
    return 0;
}
