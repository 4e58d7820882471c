/*
 * Checks the paper choice dialog by scripting its user. A step queued with env.dialogs.then()
 * before PaperChoiceDialog::ask() is handed the shown dialog, works its options and buttons and
 * gives back the result code. The choice is kept in app().paperType, 0 for A4 and 1 for the 241
 * continuous paper, and ask() returns the value that holds after the dialog is closed.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "tst_reportsupport.h"

#include "common/PaperChoiceDialog.h"
#include "core/app/AppContext.h"
#include "core/app/AppPaths.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <cstdlib>

namespace {
// findChild() searches by object name, not by the text shown, so this relies on the option being
// named after its caption. It gives null when no such option exists.
QRadioButton* option(QDialog* d, const char* caption) {
    return d->findChild<QRadioButton*>(QString::fromUtf8(caption));
}
// A click on the option's circle, where a user clicks (the row beside its text does not answer).
void choose(QDialog* d, const char* caption) {
    QRadioButton* r = option(d, caption);
    QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2));
}
// The same search by object name as for the options.
QPushButton* button(QDialog* d, const char* caption) {
    return d->findChild<QPushButton*>(QString::fromUtf8(caption));
}
} // namespace

class TstPaperChoice : public QObject {
    Q_OBJECT
private slots:
    // Even after a dot-matrix choice the dialog opens on A4, in the middle of the screen.
    void opensOnA4EveryTime() {
        TestEnv env;
        app().paperType = 1;
        env.dialogs.then([](QDialog* d) {
            // QCOMPARE and QVERIFY leave the enclosing function with a plain return, which does
            // not compile in a lambda that returns int. The inner lambda returns nothing, so a
            // failed check ends just the checks and the dialog is still closed.
            [&] {
                QCOMPARE(d->objectName(), QStringLiteral("打印纸张选择"));
                QCOMPARE(d->windowTitle(), QStringLiteral("打印纸张选择"));
                QVERIFY(option(d, "标准A4纸张")->isChecked());
                QVERIFY(!option(d, "针式241标准系列纸张")->isChecked());
                QVERIFY(button(d, "设置针式241三等份纸张方法")->isHidden());
                bool noted = false;
                for (auto* l : d->findChildren<QLabel*>())
                    noted = noted || l->text() == QStringLiteral("并且每张单据只打印一种材料");
                QVERIFY(noted);
                // Centred across the screen, whole on it (below a panel where the screen keeps none).
                const QRect screen = d->screen()->availableGeometry();
                // Across, only a few pixels of rounding are allowed. The wider limit for the
                // height below leaves room for the title bar, which geometry() does not include,
                // and for a panel.
                QVERIFY(std::abs(d->geometry().center().x() - screen.center().x()) <= 3);
                QVERIFY(screen.contains(d->frameGeometry()));
                QVERIFY(std::abs(d->geometry().center().y() - screen.center().y()) <= 32);
            }();
            return int(QDialog::Rejected);
        });
        // The dialog showed A4 but was closed without confirming, so the earlier choice of 1
        // stands.
        QCOMPARE(PaperChoiceDialog::ask(), 1);
        QCOMPARE(env.dialogs.shownNames, QStringList{QStringLiteral("打印纸张选择")});
    }

    // "before" is the stored type, "continuous" picks the 241 option, "confirm" presses 确定, and
    // "after" is both the answer and the stored type.
    void answers_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("continuous");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("after");
        QTest::newRow("A4 confirmed") << 1 << false << true << 0;
        QTest::newRow("241 confirmed") << 0 << true << true << 1;
        QTest::newRow("241 chosen, closed without 确定") << 0 << true << false << 0;
        // The dialog opens on A4 although 1 is stored; closing it must not take that shown option
        // for a choice.
        QTest::newRow("A4 shown, closed after a 241 choice") << 1 << false << false << 1;
    }
    void answers() {
        QFETCH(int, before);
        QFETCH(bool, continuous);
        QFETCH(bool, confirm);
        TestEnv env;
        app().paperType = before;
        env.dialogs.then([=](QDialog* d) {
            // A4 needs no click, since the dialog opens with it checked.
            if (continuous) choose(d, "针式241标准系列纸张");
            if (!confirm) return int(QDialog::Rejected);
            QTest::mouseClick(button(d, "确定"), Qt::LeftButton);
            // If the click on 确定 did not close the dialog, the step gives up with Rejected. Both
            // confirmed rows expect a changed type, so they then fail.
            return d->isVisible() ? int(QDialog::Rejected) : d->result();
        });
        // QTEST compares with the named column itself, so "after" is not fetched above.
        QTEST(PaperChoiceDialog::ask(), "after");
        QTEST(app().paperType, "after");
    }

    // The help button shows with the dot-matrix option and opens the help page; the dialog stays.
    void helpForContinuousPaper() {
        TestEnv env;
        // Both flags start as false and are set inside the step, so a step that stops early fails
        // the test.
        bool stillOpen = false;
        bool keptPlace = false; // the button shows without the dialog moving under the mouse
        env.dialogs.then([&](QDialog* d) {
            QPushButton* help = button(d, "设置针式241三等份纸张方法");
            const QRect before = d->geometry();
            choose(d, "针式241标准系列纸张");
            // Lets a pending layout or resize take place first; otherwise the geometry would be
            // compared before the help button could have changed it.
            QCoreApplication::processEvents();
            keptPlace = d->geometry() == before;
            if (!help->isVisible()) return int(QDialog::Rejected);
            QTest::mouseClick(help, Qt::LeftButton);
            stillOpen = d->isVisible();
            choose(d, "标准A4纸张");
            // Going back to A4 has to hide the help button again.
            stillOpen = stillOpen && help->isHidden();
            return int(QDialog::Rejected);
        });
        PaperChoiceDialog::ask();
        const QString page = AppPaths::resource(QStringLiteral("help/PrintPage.html"));
        QCOMPARE(env.desktop.urls(), QStringList{page});
        QVERIFY(stillOpen);
        QVERIFY(keptPlace);
        // QFileInfo gives size 0 for a missing file, so this covers both a page that is absent and
        // one that is empty.
        QVERIFY(QFileInfo(page).size() > 0);
        QVERIFY(env.prompts.shown.isEmpty());
    }

    void helpPageMissing() {
        TestEnv env;
        TemplateFolder folder(env); // a program folder without help/
        env.dialogs.then([](QDialog* d) {
            choose(d, "针式241标准系列纸张");
            QTest::mouseClick(button(d, "设置针式241三等份纸张方法"), Qt::LeftButton);
            return int(QDialog::Rejected);
        });
        PaperChoiceDialog::ask();
        // The page is looked for before the desktop is asked to open it: no request goes out, and
        // one prompt names the file.
        QVERIFY(env.desktop.requests.isEmpty());
        QCOMPARE(env.prompts.shown.size(), 1);
        QVERIFY(env.prompts.last().contains(QStringLiteral("help/PrintPage.html")));
    }
};

CORVANE_TEST(TstPaperChoice)
#include "tst_paperchoice.moc"
