// Fills a FlexGrid with 100,000 rows × 12 columns of document-list texts, sorts it by a
// number column and by a text column, and compares time and memory with the bare cost of
// building the same strings in a std::vector.
//
//   build/bench/bench_grid [rows]

#include "../support/Memory.h"
#include "common/FlexGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <vector>

using namespace BenchMemory;

namespace {

constexpr int kCols = 12;

const char* const kSuppliers[] = {"华北建材有限公司", "宏达水泥厂",   "鑫源钢材经营部",   "永兴砂石场",
                                  "东方木业",         "恒信五金商行", "盛世建筑材料公司", "大华商砼站"};
const char* const kNames[] = {"水泥", "钢筋", "中砂",       "碎石", "红砖",
                              "木方", "模板", "商品混凝土", "铁丝", "圆钉"};
const char* const kSpecs[] = {"P.O42.5", "HRB400Φ20",   "中粗", "5-25mm", "240×115×53",
                              "50×100",  "1830×915×15", "C30",  "22#",    "3寸"};
const char* const kUnits[] = {"吨", "吨", "立方", "立方", "千块", "立方", "张", "立方", "公斤", "公斤"};
const char* const kSites[] = {"滨河花园二期", "市第一中学教学楼", "开发区厂房", "新城广场"};

// The texts of one row, as a query of the receipts would give them.
QStringList rowTexts(int i) {
    const int k = (i * 7919) % 10;
    const double qty = ((i * 37) % 4000) / 8.0;
    const double price = 100 + ((i * 13) % 5000) / 4.0;
    const int day = 1 + i % 28, month = 1 + (i / 28) % 12;
    return {
        QString::number(i + 1),
        QStringLiteral("DR14%1%2%3")
            .arg(month, 2, 10, QLatin1Char('0'))
            .arg(day, 2, 10, QLatin1Char('0'))
            .arg(i % 1000, 3, 10, QLatin1Char('0')),
        QString::fromUtf8(kSuppliers[(i * 31) % 8]),
        QStringLiteral("2014-%1-%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0')),
        QString::fromUtf8(kNames[k]),
        QString::fromUtf8(kSpecs[k]),
        QString::number(qty),
        QString::fromUtf8(kUnits[k]),
        QString::number(price),
        QString::number(qty * price, 'f', 2),
        QString::fromUtf8(kSites[i % 4]),
        i % 5 == 0 ? QStringLiteral("已付") : QString()};
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;

    // The bare cost: the same strings in a std::vector.
    size_t payload = 0;
    double bareMs = 0;
    size_t bareBytes = 0;
    {
        const size_t before = heapInUse();
        QElapsedTimer t;
        t.start();
        std::vector<std::vector<QString>> rows;
        rows.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            const QStringList texts = rowTexts(i);
            rows.emplace_back(texts.begin(), texts.end());
        }
        bareMs = double(t.nsecsElapsed()) / 1e6;
        bareBytes = heapInUse() - before;
        for (const auto& r : rows)
            for (const QString& s : r)
                payload += size_t(s.size()) * sizeof(QChar);
    }
    malloc_trim(0);

    FlexGrid grid;
    grid.resize(1000, 700);
    grid.show();
    QApplication::processEvents();

    const size_t before = heapInUse();
    QElapsedTimer t;
    t.start();
    grid.setRows(1);
    grid.setFixedRows(1);
    grid.setFormatString(QStringLiteral(
        "^序号|^入库单号|^供应商名称|^入库日期|^品名|^规格|>数量|^单位|>单价|>金额|^工地名称|备注"));
    grid.setRows(n + 1);
    for (int i = 0; i < n; ++i) {
        const QStringList texts = rowTexts(i);
        for (int c = 0; c < kCols; ++c)
            grid.setTextMatrix(i + 1, c, texts.at(c));
    }
    SetGridColor(&grid);
    grid.sync();
    QApplication::processEvents();
    const double fillMs = double(t.nsecsElapsed()) / 1e6;
    const size_t gridBytes = heapInUse() - before;

    auto timeSort = [&](int col, bool ascending) {
        QElapsedTimer s;
        s.start();
        grid.sort(col, ascending);
        grid.sync();
        QApplication::processEvents();
        return double(s.nsecsElapsed()) / 1e6;
    };
    const double sortNumberMs = timeSort(9, true);
    const bool numberOk = grid.textMatrix(1, 9).toDouble() <= grid.textMatrix(n, 9).toDouble();
    const double sortTextMs = timeSort(2, true);
    const double sortBackMs = timeSort(2, false);

    // The other way the forms fill a list: back to the header row, then one tab text per row.
    QElapsedTimer a;
    a.start();
    grid.setRows(1);
    for (int i = 0; i < n; ++i)
        grid.addItem(rowTexts(i).join(QLatin1Char('\t')));
    SetGridColor(&grid);
    grid.sync();
    QApplication::processEvents();
    const double addItemMs = double(a.nsecsElapsed()) / 1e6;

    // And row by row: one more row, then its cells.
    QElapsedTimer g;
    g.start();
    grid.setRows(1);
    for (int i = 0; i < n; ++i) {
        grid.setRows(grid.rows() + 1);
        const QStringList texts = rowTexts(i);
        for (int c = 0; c < kCols; ++c)
            grid.setTextMatrix(i + 1, c, texts.at(c));
        grid.setRow(i + 1);
    }
    SetGridColor(&grid);
    grid.sync();
    QApplication::processEvents();
    const double growMs = double(g.nsecsElapsed()) / 1e6;

    std::printf("rows %d x %d columns\n", n, kCols);
    std::printf("texts: %.1f MB of characters\n", mb(payload));
    std::printf("bare vector:  build %8.1f ms  heap %7.1f MB\n", bareMs, mb(bareBytes));
    std::printf("FlexGrid:     fill  %8.1f ms  heap %7.1f MB   (%.2fx the bare time, %.2fx its heap, %.2fx "
                "the characters)\n",
                fillMs, mb(gridBytes), fillMs / bareMs, double(gridBytes) / double(bareBytes),
                double(gridBytes) / double(payload));
    std::printf("FlexGrid:     addItem fill %8.1f ms (%.2fx the bare time, tab texts joined and split)\n",
                addItemMs, addItemMs / bareMs);
    std::printf("FlexGrid:     row-by-row fill %5.1f ms (%.2fx the bare time, Rows + 1 and the current row "
                "per row)\n",
                growMs, growMs / bareMs);
    std::printf("sort by 金额 (numbers)   %8.1f ms %s\n", sortNumberMs, numberOk ? "" : "(WRONG ORDER)");
    std::printf("sort by 供应商 (text)    %8.1f ms\n", sortTextMs);
    std::printf("sort by 供应商, reversed %8.1f ms\n", sortBackMs);
    std::printf("peak resident (VmHWM) %.1f MB\n", double(vmHwmKb()) / 1024.0);
    return numberOk ? 0 : 1;
}
