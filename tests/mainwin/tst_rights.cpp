/*
 * Checks how a string of rights decides what the main window shows. A test signs a user in through
 * TestEnv, builds a MainWindow and hands the rights to completeSignIn; the helpers then read the
 * window back as plain lists of visible items, hidden separators, buttons and entries. Tab rights
 * are read from the application context, which outlives a single window, so the sign-in and
 * completeSignIn have to run before grantedTabRights is asked. Most lists are compared unsorted,
 * so the order in which a helper walks its source is part of the expected value.
 */
#include "TestEnv.h"
#include "TestRegistry.h"

#include "core/app/AppContext.h"
#include "mainwin/MainWindow.h"
#include "mainwin/MenuTable.h"
#include "mainwin/StartPage.h"

#include <QLabel>
#include <QMenu>
#include <QTest>

using namespace MenuTable;

namespace {

// Names come out in the order of menuEntries(). Only items and top commands are counted;
// separators have their own helper, because a test expects them hidden rather than shown.
QStringList visibleItems(MainWindow& w) {
    QStringList out;
    for (const MenuEntry& e : menuEntries())
        if ((e.kind == EntryKind::Item || e.kind == EntryKind::TopCommand) &&
            w.menuAction(e.name)->isVisible())
            out << e.name;
    return out;
}

// The result follows the order of menuEntries() and is compared without sorting, so
// kAllSeparatorsTested has to list the separators in that same order.
QStringList hiddenSeparators(MainWindow& w) {
    QStringList out;
    for (const MenuEntry& e : menuEntries())
        if (e.kind == EntryKind::Separator && !w.menuAction(e.name)->isVisible()) out << e.name;
    return out;
}

// Tool buttons are numbered from 1 to 16, and the result is ascending, so expected lists must be
// ascending too.
QList<int> visibleButtons(MainWindow& w) {
    QList<int> out;
    for (int i = 1; i <= 16; ++i)
        if (w.toolAction(i)->isVisible()) out << i;
    return out;
}

// The keys are tried in this fixed order, with each bulk key before its sundry partner, and
// expected lists have to follow it.
QStringList visibleEntries(MainWindow& w) {
    QStringList out;
    for (const char* key : {"dcrk", "lxrk", "dczj", "lxzj", "dcck", "lxck", "dctk", "lxtk"})
        if (w.dropAction(key)->isVisible()) out << QString::fromLatin1(key);
    return out;
}

// A granted slot holds its own index and a slot without the right holds 0. Anything else is
// reported as the negative index, so a wrong value shows up in the comparison: tabRight[7] == 7
// gives 7, while tabRight[7] == 3 gives -7.
QList<int> grantedTabRights() {
    QList<int> out;
    for (int k = 1; k <= 31; ++k) {
        if (app().tabRight[k] == k)
            out << k;
        else if (app().tabRight[k] != 0)
            out << -k;
    }
    return out;
}

// The separators that can be hidden by missing rights, in menu table order. A test removes the
// ones its rights keep and expects the rest to be hidden, so a separator that becomes dependent on
// rights has to be added here at its place in the table.
const QStringList kAllSeparatorsTested = {
    "line_gdcs", "line_yhsz", "line_yclsz",  "line_sjk",  "line_tc",   "line_ygxx", "line_ygkq", "line_dcrk",
    "line_lxrk", "line_zjzc", "line_jygl",   "line_skgl", "line_fkgl", "line_jkgl", "line_qtzc", "line_xjgl",
    "line_dcbb", "line_lxbb", "line_zjzcbb", "line_zlbb", "line_fkbb", "line_skbb", "line_htbb"};

// The list is taken by value, so the shared constant stays whole. Removing a name keeps the order
// of the others, which the unsorted comparison with hiddenSeparators needs.
QStringList without(QStringList all, const QStringList& keep) {
    for (const QString& k : keep)
        all.removeAll(k);
    return all;
}

} // namespace

class TstRights : public QObject {
    Q_OBJECT

private slots:
    // A group holding a few rights sees exactly their items, buttons, entries and tabs.
    void groupSeesItsRights_data() {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QList<int>>("buttons");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QList<int>>("tabRights");
        QTest::addColumn<QStringList>("keptSeparators");
        QTest::addColumn<bool>("startPage");

        // Buttons 1, 2, 3 and 16 appear in each of these rows, also in the one whose ids switch
        // nothing, so a right accounts only for the other numbers; here that is button 9.
        QTest::newRow("bulk receipt and supplier payment")
            << rightsWith({32, 56}) << QStringList{"munfileJCnew", "mnu_gysfk"} << QList<int>{1, 2, 3, 9, 16}
            << QStringList{"dcrk"} << QList<int>{19} << QStringList{"line_dcrk", "line_fkgl"} << false;
        QTest::newRow("sundry receipt and help")
            << rightsWith({35, 94}) << QStringList{"lxDj", "mnu_Help", "jl", "jl02", "mnu_MainNet", "jc"}
            << QList<int>{1, 2, 3, 9, 16} << QStringList{"lxrk"} << QList<int>{} << QStringList{"line_lxrk"}
            << false;
        // No menu item and no separator is expected, yet buttons 4 and 7, tab right 7 and the
        // start page are: rights can act outside the menus.
        QTest::newRow("contract payment right only and the query page")
            << rightsWith({21, 68}) << QStringList{} << QList<int>{1, 2, 3, 4, 7, 16} << QStringList{}
            << QList<int>{7} << QStringList{} << true;
        QTest::newRow("diary and attendance summary")
            << rightsWith({98, 96}) << QStringList{"mnu_YGKqYHz"} << QList<int>{1, 2, 3, 6, 15, 16}
            << QStringList{} << QList<int>{30} << QStringList{"line_ygkq"} << false;
        // The baseline: three rights are set, but the window looks as it would with none of them.
        QTest::newRow("ids that switch nothing")
            << rightsWith({9, 51, 93}) << QStringList{} << QList<int>{1, 2, 3, 16} << QStringList{}
            << QList<int>{} << QStringList{} << false;
    }
    void groupSeesItsRights() {
        QFETCH(QString, rights);
        QFETCH(QStringList, items);
        QFETCH(QList<int>, buttons);
        QFETCH(QStringList, entries);
        QFETCH(QList<int>, tabRights);
        QFETCH(QStringList, keptSeparators);
        QFETCH(bool, startPage);
        TestEnv env;
        // The same rights string goes to the signed-in user and, below, to completeSignIn, so the
        // two cannot disagree.
        env.signIn(QStringLiteral("020001"), QStringLiteral("张三"), rights);
        MainWindow w;
        w.completeSignIn(rights);

        // Items no FunctionID concerns keep their design state: the help items are in a menu
        // that FunctionID 94 shows or hides.
        QStringList expectedItems = items;
        for (const char* help : {"mnu_Help", "jl", "jl02", "mnu_MainNet", "jc"})
            if (!expectedItems.contains(QLatin1String(help))) expectedItems << QString::fromLatin1(help);
        QStringList shown = visibleItems(w);
        // Expected items are written by topic and the help items are appended, while the window
        // reports them in table order, so both sides are sorted before comparing.
        std::sort(expectedItems.begin(), expectedItems.end());
        std::sort(shown.begin(), shown.end());
        QCOMPARE(shown, expectedItems);
        QCOMPARE(w.menuAction(QStringLiteral("mnuHelp"))->isVisible(),
                 items.contains(QStringLiteral("mnu_Help")));
        QCOMPARE(visibleButtons(w), buttons);
        QCOMPARE(visibleEntries(w), entries);
        QCOMPARE(grantedTabRights(), tabRights);
        // isVisibleTo asks whether the page would show if the window did, so the answer does not
        // depend on the window being on screen.
        QCOMPARE(w.startPage()->isVisibleTo(&w), startPage);
        QCOMPARE(hiddenSeparators(w), without(kAllSeparatorsTested, keptSeparators));
        QVERIFY(w.findChild<QLabel*>(QStringLiteral("Panel(1)"))->text() == QStringLiteral("操作员：张三"));
        // The name of the search table is "find" followed by the user's number, so each user
        // number has its own.
        QCOMPARE(app().findTable, QStringLiteral("find020001"));
    }

    void everyRight() {
        TestEnv env;
        // A string of 117 ones grants the whole range of rights; character n - 1 stands for right
        // n.
        env.signIn(QStringLiteral("020001"), QStringLiteral("张三"), QString(117, QLatin1Char('1')));
        MainWindow w;
        w.completeSignIn(QString(117, QLatin1Char('1')));
        for (const MenuEntry& e : menuEntries()) {
            if (e.kind == EntryKind::Item || e.kind == EntryKind::TopCommand) {
                // Even with all rights two kinds of entry stay hidden: those marked alwaysHidden
                // and those kept for the administrator, who is not the user signed in here.
                const bool expected = !e.alwaysHidden && e.functionId != kAdminOnly;
                QVERIFY2(w.menuAction(e.name)->isVisible() == expected, qPrintable(e.name));
            }
        }
        QVERIFY(hiddenSeparators(w).isEmpty());
        QCOMPARE(visibleButtons(w).size(), 16);
        QCOMPARE(visibleEntries(w).size(), 8);
        QCOMPARE(grantedTabRights().size(), 31);
    }

    void stringEdges_data() {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        // 115 characters end before rights 116 and 117, so an item within the length shows and the
        // two past the end stay hidden: a missing character counts as not granted.
        QTest::newRow("115 characters") << QString(115, QLatin1Char('1')) << QStringList{"mnu_Bankbb"}
                                        << QStringList{"mnu_XjrjzMx", "mnu_YhrjzMx"};
        QString odd = rightsWith({103, 104});
        // Index 102 is right 103. Only the character '1' grants, so the 'Y' hides the item of
        // right 103 while its neighbour, right 104, still shows.
        odd[102] = QLatin1Char('Y');
        QTest::newRow("a character other than 1")
            << odd << QStringList{"mnu_zlclJy"} << QStringList{"mnu_zlsbMx"};
        // A short text that is no rights string at all must grant nothing.
        QTest::newRow("No") << QStringLiteral("No") << QStringList{} << QStringList{"mnuGdCsh", "Tb"};
        QTest::newRow("empty") << QString() << QStringList{} << QStringList{"mnuGdCsh", "mnu_YhrjzMx"};
    }
    void stringEdges() {
        QFETCH(QString, rights);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        TestEnv env;
        env.signIn(QStringLiteral("020001"), QStringLiteral("张三"), rights);
        MainWindow w;
        w.completeSignIn(rights);
        for (const QString& n : shown)
            QVERIFY2(w.menuAction(n)->isVisible(), qPrintable(n));
        for (const QString& n : hidden)
            QVERIFY2(!w.menuAction(n)->isVisible(), qPrintable(n));
    }

    void operationPasswordItemForTheAdministratorOnly() {
        TestEnv env;
        {
            // The inner scope destroys this window before another user signs in. The item starts
            // hidden and appears only with completeSignIn, for the user TestEnv starts with.
            MainWindow w;
            QVERIFY(!w.menuAction(QStringLiteral("mnu_czmm"))->isVisible());
            w.completeSignIn(QString(117, QLatin1Char('1')));
            QVERIFY(w.menuAction(QStringLiteral("mnu_czmm"))->isVisible());
        }
        // Every right, but not the administrator.
        env.signIn(QStringLiteral("010002"), QStringLiteral("李四"));
        MainWindow w;
        w.completeSignIn(QString(117, QLatin1Char('1')));
        QVERIFY(!w.menuAction(QStringLiteral("mnu_czmm"))->isVisible());
        // The administrator with no rights at all still gets it.
        env.signInAdmin();
        // A new window is built after the change of user. With an empty rights string the ordinary
        // item stays hidden, so the password item must depend on who is signed in and not on the
        // string.
        MainWindow admin;
        admin.completeSignIn(QString());
        QVERIFY(admin.menuAction(QStringLiteral("mnu_czmm"))->isVisible());
        QVERIFY(!admin.menuAction(QStringLiteral("mnuGdCsh"))->isVisible());
    }

    void reapplyingGivesTheSameWindow() {
        TestEnv env;
        const QString rights = rightsWith({1, 53, 95});
        env.signIn(QStringLiteral("020001"), QStringLiteral("张三"), rights);
        MainWindow w;
        w.completeSignIn(rights);
        const QStringList items = visibleItems(w);
        const QStringList separators = hiddenSeparators(w);
        // The second call has to work out the state afresh. If it toggled actions or counted
        // separators on top of the first pass, the lists taken before it would differ from those
        // after it.
        w.completeSignIn(rights);
        QCOMPARE(visibleItems(w), items);
        QCOMPARE(hiddenSeparators(w), separators);
        QVERIFY(w.menuAction(QStringLiteral("line_skgl"))->isVisible());
        QVERIFY(!w.menuAction(QStringLiteral("line_fkgl"))->isVisible());
    }
};

CORVANE_TEST(TstRights)
#include "tst_rights.moc"
