// The material picker over a catalogue of 20,000 items: the first fill, and the refill that
// every keystroke in its filter box runs (typing a key word, deleting it key by key, a name,
// a word that finds nothing), each measured with the list painted.
//
//   build/bench/bench_picker [items]

#include "../support/BigDatabase.h"
#include "core/db/Database.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "dialogs/CheckList.h"
#include "dialogs/MaterialPicker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char* const kNames[] = {"水泥", "钢筋", "中砂", "碎石", "红砖", "木方", "模板", "铁丝", "圆钉", "扳手",
                              "胶带", "电线", "开关", "水管", "弯头", "油漆", "腻子", "瓷砖", "玻璃", "螺栓"};
const char* const kClasses[] = {"五金", "电料", "水暖", "油漆", "工具", "胶凝", "骨料", "钢材"};

// One transaction around all inserts, since SQLite would otherwise commit each row by itself. A
// failed insert returns before the commit.
bool fillCatalogue(int items) {
    Transaction tx;
    for (int i = 1; i <= items; ++i) {
        // Item 1 is 钢筋1 and item 1000 is 水泥3. As 20 and 997 share no factor, a name comes again
        // only after 19,940 items, so a filter has many different texts to search.
        const QString name = QString::fromUtf8(kNames[i % 20]) + QString::number(i % 997);
        // The quantity runs from 0.25 to 299.25 and is never zero; item 1 has 7.25.
        if (!Sql::exec(QStringLiteral(
                           "INSERT INTO 材料规格表 (编号, 类别, 品名, 规格, 单位, 数量, 单位平均价格, 类别2) "
                           "VALUES (?, '零星材料', ?, ?, '个', ?, ?, ?)"),
                       {i, name, QStringLiteral("规格%1").arg(i % 50), (i * 7) % 300 + 0.25,
                        1.5 + (i % 4000) / 7.0, QString::fromUtf8(kClasses[i % 8])}))
            return false;
    }
    return tx.commit();
}

struct Figures {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    // Sorts a copy, so the figures keep the order they were taken in. An even number gives the
    // upper middle one: 3, 1, 4, 2 gives 3.
    double median() const {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        return s.empty() ? 0 : s[s.size() / 2];
    }
    double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int items = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;

    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("Corvane.db"));
    if (!BigDatabase::create(db)) {
        std::fprintf(stderr, "cannot create the database\n");
        return 1;
    }
    // Empties the table first, so that the catalogue holds just the items asked for and their
    // numbers can start at 1.
    Sql::exec(QStringLiteral("DELETE FROM 材料规格表"));
    if (!fillCatalogue(items)) {
        std::fprintf(stderr, "cannot fill the catalogue\n");
        return 1;
    }

    // Started before the dialog is built, so the opening time covers construction, the first fill
    // and the first painting.
    QElapsedTimer t;
    t.start();
    MaterialPickerDialog dlg(PickFor::SundryReceipt, {.supplier = QStringLiteral("甲")});
    dlg.show();
    QCoreApplication::processEvents();
    CheckListModel* list = dlg.list()->listModel();
    std::printf("catalogue: %d items; the picker opened with %d rows in %.1f ms\n", items, list->count(),
                t.nsecsElapsed() / 1e6);

    // A keystroke: the box's text changes as a key press changes it, the list refills and paints.
    QLineEdit* box = dlg.filterBox();
    Figures all;
    // QLineEdit signals a change only if the text differs, so each text must differ from the one
    // before it, or no refill is measured. The time goes both to the run's figures and to the
    // overall ones.
    const auto key = [&](const QString& text, Figures& f) {
        t.restart();
        box->setText(text);
        QCoreApplication::processEvents();
        const double ms = t.nsecsElapsed() / 1e6;
        f.add(ms);
        all.add(ms);
        return list->count();
    };
    struct Run {
        const char* what;
        QStringList texts;
    };
    // The order matters: the second run starts from the 1234 the first one left, so its 123 stands
    // for one deleted character.
    const Run runs[] = {
        {"typing \"1234\"", {"1", "12", "123", "1234"}},
        {"deleting it back to empty", {"123", "12", "1", ""}},
        {"typing a name \"水泥1\"", {"水", "水泥", "水泥1"}},
        {"a key word that finds nothing", {"x", "xy", "xyz"}},
    };
    for (const Run& r : runs) {
        Figures f;
        QString counts;
        for (const QString& s : r.texts)
            counts += QStringLiteral(" %1").arg(key(s, f));
        std::printf("%-34s rows:%-26s median %6.1f ms, max %6.1f ms\n", r.what, qPrintable(counts),
                    f.median(), f.max());
    }
    Figures full;
    // Going back and forth between 1 and an empty box makes every second keystroke bring back the
    // whole list. Twenty turns give the 40 keystrokes of the label.
    for (int i = 0; i < 20; ++i) {
        key(QStringLiteral("1"), full);
        key(QString(), full);
    }
    std::printf("%-34s %-31s median %6.1f ms, max %6.1f ms\n", "40 keystrokes \"1\" / empty",
                "(whole list every other key)", full.median(), full.max());
    // Covers the 14 keystrokes of the named runs and these 40, but not the opening of the picker.
    std::printf("every keystroke: median %.1f ms, max %.1f ms (target: well under 100 ms)\n", all.median(),
                all.max());
    return 0;
}
