// Exports a grid of 100,000 rows × 12 columns of receipt-list texts with ExportExcel, then as
// the forms export it (written on a worker, the rows read in slices, with the progress), and
// prints the time of each step, the longest pause of the event loop during the forms' export
// (aim: under 100 ms) and the file size.
//
//   build/bench/bench_export [rows] [output.xlsx]

#include "common/Excel.h"
#include "common/FlexGrid.h"

#include <QApplication>
#include <QElapsedTimer>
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

    // A timer every millisecond: the longest gap between its ticks is the longest the window
    // would not have answered.
    QElapsedTimer tick;
    double longestMs = 0;
    QTimer beat;
    beat.setInterval(1);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longestMs = std::max(longestMs, double(tick.nsecsElapsed()) / 1e6);
        tick.restart();
    });
    beat.start();
    app.processEvents();
    tick.start();
    t.restart();
    const Excel::Outcome outcome =
        Excel::exportWithProgress(Excel::gridRows(grid), Excel::gridLayout(grid), path, nullptr, &why);
    const qint64 progressMs = t.elapsed();
    longestMs = std::max(longestMs, double(tick.nsecsElapsed()) / 1e6);
    beat.stop();
    if (outcome != Excel::Outcome::Written) {
        std::fprintf(stderr, "export with progress failed: %s\n", qPrintable(why));
        return 1;
    }
    std::printf("rows %d x 12 columns (plus the title row)\n", n);
    std::printf("filling the grid     %6lld ms\n", static_cast<long long>(fillMs));
    std::printf("ExportExcel          %6lld ms\n", static_cast<long long>(exportMs));
    std::printf("export with progress %6lld ms, longest event-loop pause %.1f ms (aim < 100 ms)\n",
                static_cast<long long>(progressMs), longestMs);
    std::printf("workbook size        %6.1f MB\n", sizeMb);
    return 0;
}
