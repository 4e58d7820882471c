// The query panel's receipts item (大材入库) over 10,000, 100,000 and 500,000 matching receipt
// lines: the time from "查询" to the first rows shown, to every row found with its totals, the
// totals' own time, the longest pause of the event loop meanwhile, the time to the last row
// after dragging the scroll bar to the end, a header sort, and the memory the rows take; against
// the same statement and totals run bare (every value read, nothing shown) in the same run.
//
//   build/bench/bench_query [rows …]

#include "app/AppContext.h"
#include "app/DatabaseStart.h"
#include "common/FlexGrid.h"
#include "common/PasswordHash.h"
#include "common/Prompt.h"
#include "db/Database.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "mainwin/QueryPanelView.h"
#include "query/QueryStore.h"

#include "../support/Memory.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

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

// The totals as the panel sums them: range by range of the table, every row found first.
double panelTotals(const Query::Statement& st) {
    Query::Results r;
    r.open(*Query::item(3), st, 100);
    while (!r.allFound())
        r.step(20);
    QElapsedTimer t;
    t.start();
    while (r.step(20)) {
    }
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

struct Result {
    int rows = 0;
    double firstMs = 0, fullMs = 0, bareMs = 0, maxPauseMs = 0;
    double totalsMs = 0, bareTotalsMs = 0, lastRowMs = 0, sortTextMs = 0, sortNumberMs = 0;
    double heapMb = 0;
    long hwmMb = 0;
};

Result measure(int matching) {
    Result r;
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("Corvane.db"));
    if (!CreateDatabase(db) || !OpenConnection(db) || !fill(matching)) {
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
        view->combo(Query::Field::Combo1_3)->setEditText(QStringLiteral("一号工地"));
        QCoreApplication::processEvents();

        const size_t heapBefore = heapInUse();
        QElapsedTimer t;
        t.start();
        view->RunQuery();
        QCoreApplication::processEvents(); // the first page painted
        r.firstMs = double(t.nsecsElapsed()) / 1e6;

        // A timer that should fire every millisecond: its longest gap is the longest pause.
        QEventLoop loop;
        QTimer tick;
        qint64 last = t.nsecsElapsed();
        tick.setInterval(1);
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = t.nsecsElapsed();
            r.maxPauseMs = std::max(r.maxPauseMs, double(now - last) / 1e6);
            last = now;
            if (!view->running()) loop.quit();
        });
        tick.start();
        if (view->running()) loop.exec();
        tick.stop();
        r.fullMs = double(t.nsecsElapsed()) / 1e6;
        r.rows = view->grid()->rows() - 1;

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

        auto sortBy = [&](int col) {
            QElapsedTimer s;
            s.start();
            view->grid()->sort(col, true);
            view->grid()->sync();
            view->grid()->viewport()->repaint();
            return double(s.nsecsElapsed()) / 1e6;
        };
        r.sortNumberMs = sortBy(11);
        r.sortTextMs = sortBy(2);

        Query::Values v;
        v[Query::Field::Combo1_3] = QStringLiteral("一号工地");
        const Query::Built built = Query::buildStatement(*Query::item(3), v);
        int bareRows = 0;
        r.bareMs = bare(*built.statement, &bareRows);
        r.bareTotalsMs = bareTotals(*built.statement);
        r.totalsMs = panelTotals(*built.statement);
        r.bareTotalsMs = std::min(r.bareTotalsMs, bareTotals(*built.statement));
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
    PasswordHash::useMinimalCost(true);
    ::app().currentUser.personId = QStringLiteral("010001");
    ::app().currentUser.personName = QStringLiteral("vorel");
    Prompt::setHandler([](const Prompt::Request& r) {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(r.text));
        return Prompt::Answer{QMessageBox::No, {}};
    });
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::max(1, atoi(argv[i])));
    if (sizes.empty()) sizes = {10000, 100000, 500000};
    std::printf("%9s %9s %10s %10s %7s %10s %10s %7s %9s %9s %8s %8s %8s %8s\n", "rows", "first ms",
                "full ms", "bare ms", "ratio", "totals ms", "bare tot", "ratio", "pause ms", "last ms",
                "sort# ms", "sortT ms", "heap MB", "peak MB");
    for (int n : sizes) {
        const Result r = measure(n);
        std::printf(
            "%9d %9.1f %10.1f %10.1f %6.2fx %10.1f %10.1f %6.2fx %9.1f %9.1f %8.0f %8.0f %8.1f %8ld\n",
            r.rows, r.firstMs, r.fullMs, r.bareMs, r.fullMs / r.bareMs, r.totalsMs, r.bareTotalsMs,
            r.totalsMs / r.bareTotalsMs, r.maxPauseMs, r.lastRowMs, r.sortNumberMs, r.sortTextMs, r.heapMb,
            r.hwmMb);
        std::fflush(stdout);
    }
    return 0;
}
