// Exports a grid of 100,000 rows × 12 columns of receipt-list texts with ExportExcel, then as
// the forms export it (written on a worker, the rows read in slices, with the progress), and
// prints the time of each step, the longest pause of the event loop during the forms' export
// (aim: under 100 ms) and the file size. Then it times, each on its own, the parts of the work
// the interface thread could be held by: a copy of every text of the grid, a slice of rows read,
// a step of the progress dialog shown, the flush and rename of the workbook; and the longest
// pause of an idle event loop as long as the forms' export, which is the machine's load alone.
//
//   build/bench/bench_export [rows] [output.xlsx]

#include "common/Excel.h"
#include "common/FlexGrid.h"
#include "common/ImportProgressDialog.h"
#include "core/common/FileCommit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

const char* const kSuppliers[] = {"华北建材有限公司", "宏达水泥厂", "鑫源钢材经营部",
                                  "永兴砂石场",       "东方木业",   "恒信五金商行"};
const char* const kMaterials[][3] = {{"水泥", "P.O42.5", "吨"},      {"螺纹钢", "HRB400Φ20", "吨"},
                                     {"中砂", "中粗", "立方"},       {"碎石", "5-25mm", "立方"},
                                     {"红砖", "240×115×53", "千块"}, {"木方", "50×100", "立方"},
                                     {"模板", "1830×915×15", "张"},  {"圆钉", "3寸", "公斤"}};
const char* const kSites[] = {"滨河花园二期", "第一中学教学楼", "开发区厂房", "新城广场"};

// One row as the receipt query shows it: numbers, codes, dates, names, amounts, a flag.
QStringList row(int i) {
    const auto& m = kMaterials[(i * 5) % 8];
    const int month = 1 + (i / 31) % 12, day = 1 + i % 28;
    const double qty = ((i * 41) % 3000) / 4.0;
    const double price = 80 + ((i * 17) % 4000) / 8.0;
    return {
        QString::number(i + 1),
        QStringLiteral("DR14%1%2%3")
            .arg(month, 2, 10, QLatin1Char('0'))
            .arg(day, 2, 10, QLatin1Char('0'))
            .arg(i % 1000, 3, 10, QLatin1Char('0')),
        QString::fromUtf8(kSuppliers[(i * 7) % 6]),
        QStringLiteral("2014-%1-%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0')),
        QString::fromUtf8(m[0]),
        QString::fromUtf8(m[1]),
        QString::number(qty),
        QString::fromUtf8(m[2]),
        QString::number(price, 'f', 3),
        QString::number(qty * price, 'f', 2),
        QString::fromUtf8(kSites[i % 4]),
        i % 4 == 0 ? QStringLiteral("已付") : QStringLiteral("未付")};
}

// A timer every millisecond: the gaps between its ticks are the times the window would not have
// answered.
class PauseMeter {
public:
    PauseMeter() {
        m_beat.setInterval(1);
        QObject::connect(&m_beat, &QTimer::timeout, [this] { tick(); });
    }
    void start() {
        m_longest = 0;
        m_over50 = 0;
        m_beat.start();
        m_since.start();
    }
    void stop() {
        tick();
        m_beat.stop();
    }
    double longest() const { return m_longest; }
    int over50() const { return m_over50; }

private:
    void tick() {
        const double gap = double(m_since.nsecsElapsed()) / 1e6;
        m_longest = std::max(m_longest, gap);
        if (gap > 50) ++m_over50;
        m_since.restart();
    }
    QTimer m_beat;
    QElapsedTimer m_since;
    double m_longest = 0;
    int m_over50 = 0;
};

double ms(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    QTemporaryDir tmp;
    const QString path =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.filePath(QStringLiteral("结果.xlsx"));

    QElapsedTimer t;
    t.start();
    FlexGrid grid;
    grid.setFixedRows(1);
    grid.setFormatString(
        QStringLiteral("序号|入库单号|供应商|日期|品名|规格|数量|单位|单价|金额|工地名称|付款"));
    for (int i = 0; i < n; ++i)
        grid.addRow(row(i));
    const qint64 fillMs = t.restart();

    grid.setNumberCols({0, 6, 8, 9});
    QString why;
    const bool ok = ExportExcel(grid, path, &why);
    const qint64 exportMs = t.restart();
    if (!ok) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(why));
        return 1;
    }
    const double sizeMb = double(QFileInfo(path).size()) / (1024.0 * 1024.0);

    PauseMeter pauses;
    app.processEvents();
    pauses.start();
    t.restart();
    const Excel::Outcome outcome =
        Excel::exportWithProgress(Excel::gridRows(grid), Excel::gridLayout(grid), path, nullptr, &why);
    const qint64 progressMs = t.elapsed();
    pauses.stop();
    const double pausesLongest = pauses.longest();
    const int pausesOver50 = pauses.over50();
    if (outcome != Excel::Outcome::Written) {
        std::fprintf(stderr, "export with progress failed: %s\n", qPrintable(why));
        return 1;
    }

    // The parts, each timed alone.
    t.restart();
    const qsizetype copied = Excel::gridTexts(grid).size();
    const double copyMs = ms(t);
    const Excel::Rows rows = Excel::gridRows(grid);
    double sliceMs = 0;
    for (int r = 0; r < rows.count; r += 32) {
        t.restart();
        for (int k = r; k < std::min(rows.count, r + 32); ++k)
            rows.row(k);
        sliceMs = std::max(sliceMs, ms(t));
    }
    double stepMs = 0;
    {
        ImportProgressDialog progress(nullptr, QStringLiteral("正在导出数据，请稍候……"));
        progress.setMinimumDuration(0);
        const auto step = progress.step();
        step(0, 200);
        for (int k = 1; k <= 200; ++k) {
            t.restart();
            step(k, 200);
            progress.repaint();
            stepMs = std::max(stepMs, ms(t));
        }
    }
    const QString copy = FileCommit::partialPath(path);
    QFile::copy(path, copy);
    t.restart();
    FileCommit::moveIntoPlace(copy, path, &why);
    const double moveMs = ms(t);
    // The machine alone: an idle event loop for as long as the forms' export ran.
    pauses.start();
    QEventLoop idle;
    QTimer::singleShot(int(progressMs), &idle, &QEventLoop::quit);
    idle.exec();
    pauses.stop();

    std::printf("rows %d x 12 columns (plus the title row)\n", n);
    std::printf("filling the grid     %6lld ms\n", static_cast<long long>(fillMs));
    std::printf("ExportExcel          %6lld ms\n", static_cast<long long>(exportMs));
    std::printf(
        "export with progress %6lld ms, longest event-loop pause %.1f ms (aim < 100 ms), %d over 50 ms\n",
        static_cast<long long>(progressMs), pausesLongest, pausesOver50);
    std::printf("workbook size        %6.1f MB\n", sizeMb);
    std::printf("parts on the interface thread, alone:\n");
    std::printf("  every text of the grid copied (%lld rows)  %8.1f ms\n", static_cast<long long>(copied),
                copyMs);
    std::printf("  longest slice of 32 rows read            %8.2f ms\n", sliceMs);
    std::printf("  longest step of the progress shown       %8.2f ms\n", stepMs);
    std::printf("  workbook flushed and renamed             %8.1f ms\n", moveMs);
    std::printf("idle event loop as long (the load alone): longest pause %.1f ms, %d over 50 ms\n",
                pauses.longest(), pauses.over50());
    return 0;
}
