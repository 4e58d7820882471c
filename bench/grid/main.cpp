// Fills a FlexGrid with 100,000 rows × 12 columns of document-list texts, sorts it by a
// number column and by a text column, and compares time and memory with the bare cost of
// building the same strings in a std::vector (and of sorting that vector the grid's way), in
// alternating rounds (bench/support/Rounds.h).
//
//   build/bench/bench_grid [rows] [rounds]

#include "../support/Memory.h"
#include "../support/Rounds.h"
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

// rowTexts returns this many texts and the format string has this many titles. The fill loops call
// texts.at(c) up to this bound, so all three change together.
constexpr int kCols = 12;

const char* const kSuppliers[] = {"华北建材有限公司", "宏达水泥厂",   "鑫源钢材经营部",   "永兴砂石场",
                                  "东方木业",         "恒信五金商行", "盛世建筑材料公司", "大华商砼站"};
// kNames, kSpecs and kUnits are read with one index k, so entry 1 of each belongs together (钢筋,
// HRB400Φ20, 吨). A new material needs an entry in all three and a new modulus in rowTexts.
const char* const kNames[] = {"水泥", "钢筋", "中砂",       "碎石", "红砖",
                              "木方", "模板", "商品混凝土", "铁丝", "圆钉"};
const char* const kSpecs[] = {"P.O42.5", "HRB400Φ20",   "中粗", "5-25mm", "240×115×53",
                              "50×100",  "1830×915×15", "C30",  "22#",    "3寸"};
const char* const kUnits[] = {"吨", "吨", "立方", "立方", "千块", "立方", "张", "立方", "公斤", "公斤"};
const char* const kSites[] = {"滨河花园二期", "市第一中学教学楼", "开发区厂房", "新城广场"};

// The texts of one row, as a query of the receipts would give them.
QStringList rowTexts(int i) {
    // 7919 ends in 9, so k walks backwards through the ten materials: rows 0, 1, 2 give 0, 9, 8.
    const int k = (i * 7919) % 10;
    // Quantities are eighths from 0 to 499.875 and prices quarters from 100 to 1349.75. Row 1 has
    // 37 / 8 = 4.625 and 100 + 13 / 4 = 103.25, so its amount text is 477.53.
    const double qty = ((i * 37) % 4000) / 8.0;
    const double price = 100 + ((i * 13) % 5000) / 4.0;
    // Days stop at 28, so the date exists in every month. The month moves on after 28 rows: row 28
    // is 1 February, and row 336 is back at 1 January.
    const int day = 1 + i % 28, month = 1 + (i / 28) % 12;
    // The position in this list is the grid column: the sorts below rely on 2 being the supplier
    // and 9 the amount. The last text is set on one row in five and null on the others.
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
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi gives 0 for text that is no number, which becomes 1 here. The order check and the
    // ratios below need at least one row.
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int rounds = BenchRounds::roundsArg(argc, argv, 2, BenchRounds::kLeastRounds);

    FlexGrid grid;
    // The grid is shown, so the processEvents calls inside the timed parts include its painting.
    grid.resize(1000, 700);
    grid.show();
    QApplication::processEvents();

    // The bare cost: the same strings in a std::vector; the heap each takes, of its last round.
    size_t payload = 0;
    size_t bareBytes = 0, gridBytes = 0;
    std::vector<std::vector<QString>> bareRows;
    // The last round's rows are freed before the heap is read, or they would be subtracted from
    // this round's figure. The rows built here stay in bareRows, where the payload count and the
    // bare sorts need them.
    const BenchRounds::Run bareFill = [&] {
        bareRows.clear();
        bareRows.shrink_to_fit();
        // Hands free heap pages back to the system, so a round doesn't gain from pages the round
        // before left behind.
        malloc_trim(0);
        const size_t before = heapInUse();
        QElapsedTimer t;
        t.start();
        bareRows.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            const QStringList texts = rowTexts(i);
            // Copying a QString shares its characters, so once texts is gone the vector holds the
            // only reference and no text was copied twice.
            bareRows.emplace_back(texts.begin(), texts.end());
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        bareBytes = heapInUse() - before;
        return ms;
    };
    // The rows of the round before are dropped and the window is settled before the clock starts,
    // so only the filling is timed. The second setRows(1) is part of the fill as measured.
    const BenchRounds::Run gridFill = [&] {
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
        // Row 0 holds the titles, so n rows of data need n + 1, and data row i goes to grid row i
        // + 1. All rows are made at once here, unlike the row-by-row fill further down.
        grid.setRows(n + 1);
        for (int i = 0; i < n; ++i) {
            const QStringList texts = rowTexts(i);
            for (int c = 0; c < kCols; ++c)
                grid.setTextMatrix(i + 1, c, texts.at(c));
        }
        SetGridColor(&grid);
        // Inside the clock on purpose: work left for sync or for the event loop would otherwise be
        // missing from the figure.
        grid.sync();
        QApplication::processEvents();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        gridBytes = heapInUse() - before;
        return ms;
    };
    // The grid's run comes first and the bare one second, matching the program and bare members
    // read below. Afterwards both sides hold a full set of rows for the sorts.
    const BenchRounds::Compared fill = BenchRounds::compare(rounds, gridFill, bareFill);
    const double bareMs = fill.bare.median(), fillMs = fill.program.median();
    // Counts characters alone, two bytes each: a text of four characters adds 8. String headers
    // and spare capacity show up in the heap figures instead.
    for (const auto& r : bareRows)
        for (const QString& s : r)
            payload += size_t(s.size()) * sizeof(QChar);

    // The bare sort: the vector's rows by the same keys, stable.
    auto bareSort = [&](int col, bool ascending) {
        QElapsedTimer s;
        s.start();
        // Each row's key is made once before sorting, so the comparisons only compare and never
        // derive a key again.
        std::vector<TextOrder::Key> keys(bareRows.size());
        for (size_t i = 0; i < bareRows.size(); ++i)
            keys[i] = TextOrder::keyOf(bareRows[i][size_t(col)]);
        // Row numbers are sorted instead of the rows, so keys[i] keeps belonging to bareRows[i]
        // while the order changes.
        std::vector<int> order(bareRows.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        // Descending swaps the two arguments. Negating less would call equal keys smaller than
        // each other, which stable_sort doesn't allow; swapped, equal rows also keep their present
        // order.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return ascending ? TextOrder::less(keys[size_t(a)], keys[size_t(b)])
                             : TextOrder::less(keys[size_t(b)], keys[size_t(a)]);
        });
        // Each row number occurs once in order, so each row is moved out once and its strings
        // aren't copied. The swap makes this order the start of the next sort.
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
    // Each sort against the bare one in turns; the order each starts from is the last sort's on
    // both sides.
    const auto sortRun = [&](auto sort, int col, bool ascending) -> BenchRounds::Run {
        // Captured by value, because the parameters are gone by the time the returned run is
        // called.
        return [sort, col, ascending] { return sort(col, ascending); };
    };
    // The results come back in the order of the pairs: amount ascending, supplier ascending,
    // supplier descending. There are only eight supplier texts, so with many rows most keys have
    // equals and the stable order matters.
    const std::vector<BenchRounds::Compared> sorts =
        BenchRounds::compareEach(rounds,
                                 {{sortRun(timeSort, 9, true), sortRun(bareSort, 9, true)},
                                  {sortRun(timeSort, 2, true), sortRun(bareSort, 2, true)},
                                  {sortRun(timeSort, 2, false), sortRun(bareSort, 2, false)}},
                                 BenchRounds::Repeat::Once);
    const double sortNumberMs = sorts[0].program.median(), bareNumberMs = sorts[0].bare.median();
    const double sortTextMs = sorts[1].program.median(), bareTextMs = sorts[1].bare.median();
    const double sortBackMs = sorts[2].program.median(), bareBackMs = sorts[2].bare.median();
    // Sorts once more outside the figures, since the last timed sort was by supplier. It compares
    // the amounts of the first and last data rows as numbers; with one row these are the same cell
    // and the check passes.
    const bool numberOk = [&] {
        timeSort(9, true);
        return grid.textMatrix(1, 9).toDouble() <= grid.textMatrix(n, 9).toDouble();
    }();

    // The other way the forms fill a list: back to the header row, then one tab text per row.
    QElapsedTimer a;
    // The clock starts before the rows are dropped, so clearing a full grid is counted here, while
    // gridFill leaves it out. This fill and the next run once and are set against the median bare
    // build.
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
        // Before this call the grid has i + 1 rows, so the new row has index i + 1: for i = 0 it
        // grows from 1 to 2 and the cells go to row 1.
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
    std::printf("              fill against the bare vector: %s\n", fill.spread().c_str());
    std::printf("FlexGrid:     addItem fill %8.1f ms (%.2fx the bare time, tab texts joined and split)\n",
                addItemMs, addItemMs / bareMs);
    std::printf("FlexGrid:     row-by-row fill %5.1f ms (%.2fx the bare time, Rows + 1 and the current row "
                "per row)\n",
                growMs, growMs / bareMs);
    std::printf("sort by 金额 (numbers)   %8.1f ms (%.2fx the bare vector's %.1f ms) %s (%s)\n", sortNumberMs,
                sortNumberMs / bareNumberMs, bareNumberMs, numberOk ? "" : "(WRONG ORDER)",
                sorts[0].spread().c_str());
    std::printf("sort by 供应商 (text)    %8.1f ms (%.2fx the bare vector's %.1f ms) (%s)\n", sortTextMs,
                sortTextMs / bareTextMs, bareTextMs, sorts[1].spread().c_str());
    std::printf("sort by 供应商, reversed %8.1f ms (%.2fx the bare vector's %.1f ms) (%s)\n", sortBackMs,
                sortBackMs / bareBackMs, bareBackMs, sorts[2].spread().c_str());
    // The peak covers the whole process, with the bare vector and the grid held at the same time,
    // so it can't be read as the grid's own.
    std::printf("peak resident (VmHWM) %.1f MB\n", double(vmHwmKb()) / 1024.0);
    // The exit status tells a calling script about a wrong order; slow times don't change it.
    return numberOk ? 0 : 1;
}
