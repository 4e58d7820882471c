// Fills a FlexGrid with 100,000 rows × 12 columns of document-list texts, sorts it by a
// number column and by a text column, and compares time and memory with the bare cost of
// building the same strings in a std::vector (and of sorting that vector the grid's way). Times
// are the best of three turns taken in alternation, so a busy machine shows in both sides.
//
//   build/bench/bench_grid [rows]

#include "../support/Memory.h"
#include "common/FlexGrid.h"
#include "core/db/TextOrder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <algorithm>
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

    FlexGrid grid;
    grid.resize(1000, 700);
    grid.show();
    QApplication::processEvents();

    // The bare cost: the same strings in a std::vector.
    size_t payload = 0;
    double bareMs = 1e300, fillMs = 1e300;
    size_t bareBytes = 0, gridBytes = 0;
    std::vector<std::vector<QString>> bareRows;
    for (int turn = 0; turn < 3; ++turn) {
        {
            bareRows.clear();
            bareRows.shrink_to_fit();
            malloc_trim(0);
            const size_t before = heapInUse();
            QElapsedTimer t;
            t.start();
            bareRows.reserve(size_t(n));
            for (int i = 0; i < n; ++i) {
                const QStringList texts = rowTexts(i);
                bareRows.emplace_back(texts.begin(), texts.end());
            }
            bareMs = std::min(bareMs, double(t.nsecsElapsed()) / 1e6);
            bareBytes = heapInUse() - before;
        }
        {
            grid.setRows(1);
            grid.sync();
            QApplication::processEvents();
            malloc_trim(0);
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
            fillMs = std::min(fillMs, double(t.nsecsElapsed()) / 1e6);
            gridBytes = heapInUse() - before;
        }
    }
    for (const auto& r : bareRows)
        for (const QString& s : r)
            payload += size_t(s.size()) * sizeof(QChar);

    // The bare sort: the vector's rows by the same keys, stable.
    auto bareSort = [&](int col, bool ascending) {
        QElapsedTimer s;
        s.start();
        std::vector<TextOrder::Key> keys(bareRows.size());
        for (size_t i = 0; i < bareRows.size(); ++i)
            keys[i] = TextOrder::keyOf(bareRows[i][size_t(col)]);
        std::vector<int> order(bareRows.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return ascending ? TextOrder::less(keys[size_t(a)], keys[size_t(b)])
                             : TextOrder::less(keys[size_t(b)], keys[size_t(a)]);
        });
        std::vector<std::vector<QString>> sorted;
        sorted.reserve(bareRows.size());
        for (int i : order)
            sorted.push_back(std::move(bareRows[size_t(i)]));
        bareRows.swap(sorted);
        return double(s.nsecsElapsed()) / 1e6;
    };
    auto timeSort = [&](int col, bool ascending) {
        QElapsedTimer s;
        s.start();
        grid.sort(col, ascending);
        grid.sync();
        QApplication::processEvents();
        return double(s.nsecsElapsed()) / 1e6;
    };
    double sortNumberMs = 1e300, sortTextMs = 1e300, sortBackMs = 1e300;
    double bareNumberMs = 1e300, bareTextMs = 1e300, bareBackMs = 1e300;
    for (int turn = 0; turn < 3; ++turn) {
        bareNumberMs = std::min(bareNumberMs, bareSort(9, true));
        sortNumberMs = std::min(sortNumberMs, timeSort(9, true));
        bareTextMs = std::min(bareTextMs, bareSort(2, true));
        sortTextMs = std::min(sortTextMs, timeSort(2, true));
        bareBackMs = std::min(bareBackMs, bareSort(2, false));
        sortBackMs = std::min(sortBackMs, timeSort(2, false));
        bareSort(0, true);
        timeSort(0, true);
    }
    const bool numberOk = [&] {
        timeSort(9, true);
        return grid.textMatrix(1, 9).toDouble() <= grid.textMatrix(n, 9).toDouble();
    }();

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
    std::printf("sort by 金额 (numbers)   %8.1f ms (%.2fx the bare vector's %.1f ms) %s\n", sortNumberMs,
                sortNumberMs / bareNumberMs, bareNumberMs, numberOk ? "" : "(WRONG ORDER)");
    std::printf("sort by 供应商 (text)    %8.1f ms (%.2fx the bare vector's %.1f ms)\n", sortTextMs,
                sortTextMs / bareTextMs, bareTextMs);
    std::printf("sort by 供应商, reversed %8.1f ms (%.2fx the bare vector's %.1f ms)\n", sortBackMs,
                sortBackMs / bareBackMs, bareBackMs);
    std::printf("peak resident (VmHWM) %.1f MB\n", double(vmHwmKb()) / 1024.0);
    return numberOk ? 0 : 1;
}
