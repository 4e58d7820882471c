/*
 * Exercises the start page and the query panel by clicking widgets found by object name. The
 * effects are read from caption colours, the chart's image, the addresses collected by TestEnv, or
 * a list of calls filled by hooks. The panel hooks and the registered form are set before the
 * window is built, because loading the window already calls the hooks. They are shared by the
 * program, so a test that installs them takes them out again.
 */
#include "TestEnv.h"
#include "TestRegistry.h"

#include "core/app/InstallSettings.h"
#include "documents/FormRegistry.h"
#include "mainwin/MainWindow.h"
#include "mainwin/QueryPanel.h"
#include "mainwin/StartPage.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
// Gives the indexes of the red captions among Pc(0) to Pc(7). A caption that is neither red nor
// white adds -1, so an empty result also proves that all eight are white, and {3} that the other
// seven are.
QList<int> redCaptions(StartPage* page) {
    QList<int> out;
    for (int i = 0; i < 8; ++i) {
        auto* b = page->findChild<QPushButton*>(QStringLiteral("Pc(%1)").arg(i));
        const QColor c = b->palette().color(QPalette::ButtonText);
        if (c == QColor(255, 0, 0))
            out << i;
        else if (c != QColor(Qt::white))
            out << -1;
    }
    return out;
}
} // namespace

class TstStartPage : public QObject {
    Q_OBJECT

private slots:
    void flowChartsLeaveOneRedCaption() {
        TestEnv env;
        MainWindow w;
        StartPage* page = w.startPage();
        QVERIFY(redCaptions(page).isEmpty());
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("Pc(3)")), Qt::LeftButton);
        QCOMPARE(redCaptions(page), QList<int>{3});
        // The first chart is kept as an image so that the next click can be shown to change the
        // picture itself and not just the caption.
        const QImage purchase = page->chart().toImage();
        QVERIFY(!purchase.isNull());
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("Pc(5)")), Qt::LeftButton);
        QCOMPARE(redCaptions(page), QList<int>{5});
        QVERIFY(page->chart().toImage() != purchase);
        // "预算计划流程" has no chart: nothing changes.
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("Pc(2)")), Qt::LeftButton);
        // A button without a chart leaves both the red caption and the shown chart number at 5.
        QCOMPARE(redCaptions(page), QList<int>{5});
        QCOMPARE(page->shownFlowChart(), 5);
    }

    void everyChartIsSupplied() {
        TestEnv env;
        // Entries with an empty picture name have no chart and are passed over; each of the others
        // has to load as a real image from the LcPic folder.
        for (const auto& c : StartPage::flowCharts())
            if (!c.picture.isEmpty())
                QVERIFY2(!QPixmap(sourceDir() + QStringLiteral("/LcPic/") + c.picture).isNull(),
                         qPrintable(c.picture));
        QVERIFY(QFile::exists(StartPage::helpFile()));
    }

    void linkLabelsOpenTheirTargets() {
        TestEnv env;
        settings().webSiteUrl = QStringLiteral("https://example.org/site");
        settings().tutorialUrl = QStringLiteral("https://example.org/video");
        MainWindow w;
        // Lab(0), Lab(1) and Lab(2) lead to the help file, the web site and the tutorial, in that
        // order.
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(w.findChild<QLabel*>(QStringLiteral("Lab(%1)").arg(i)), Qt::LeftButton);
        QCOMPARE(env.desktop.urls(), (QStringList{StartPage::helpFile(), "https://example.org/site",
                                                  "https://example.org/video"}));
        QVERIFY(env.prompts.shown.isEmpty());
        // F1 opens the same help file, with or without the help menu.
        w.completeSignIn(rightsWith({}));
        w.activateWindow();
        // A shortcut is delivered only to the active window, so the key press has to wait for the
        // activation.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_F1);
        // Three clicks and one key press make four addresses.
        QCOMPARE(env.desktop.urls().size(), 4);
        QCOMPARE(env.desktop.urls().last(), StartPage::helpFile());
    }

    void queryPanelHooks() {
        TestEnv env;
        QStringList calls;
        // Each hook writes a word to the list, so one comparison covers which hooks ran and in
        // what order. The first also shows the find frame; without that, finding it hidden after
        // the load would prove nothing.
        QueryPanel::install({[&calls](QFrame* strip, QFrame* find) {
                                 calls << strip->objectName() + QLatin1Char('+') + find->objectName();
                                 find->show();
                             },
                             [&calls] { calls << QStringLiteral("reset"); },
                             [&calls](int i) { calls << QStringLiteral("show%1").arg(i); }});
        // The factory stays registered as long as this object lives and notes each form it builds.
        FormRegistry::Scoped form(QStringLiteral("零星材料入库管理"), [&calls](QWidget* p) -> QDialog* {
            calls << QStringLiteral("form");
            return new QDialog(p);
        });
        MainWindow w;
        // The load resets the panel, opens category 1 and hides the frame again.
        QCOMPARE(calls, (QStringList{"Frame3+FrmFind", "reset", "show1"}));
        QVERIFY(w.findChild<QFrame*>(QStringLiteral("FrmFind"))->isHidden());
        QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("Command2(1)"))->text(),
                 QStringLiteral("原材料查询"));
        QVERIFY(w.findChild<QPushButton*>(QStringLiteral("Button1(19)")));
        // The calls made by the load are dropped, so the last comparison covers only what follows.
        calls.clear();
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Command2(3)")), Qt::LeftButton);
        // Right 35 covers both the menu item and the drop entry of sundry receipts. Each opens the
        // same registered form, hence "form" twice.
        w.completeSignIn(rightsWith({35}));
        w.runMenuItem(QStringLiteral("lxDj"));
        w.runDropEntry(QStringLiteral("lxrk"));
        // The hooks hold a reference to the local list, so they are replaced by empty ones before
        // that list goes out of scope.
        QueryPanel::install({});
        QCOMPARE(calls, (QStringList{"show3", "reset", "form", "form"}));
    }
};

CORVANE_TEST(TstStartPage)
#include "tst_startpage.moc"
