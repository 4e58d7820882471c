/*
 * Checks the num lock reading and the texts of the status bar. The reading is tested without a
 * window, on a temporary folder laid out like the kernel's LED folder, and the panels on a real
 * MainWindow.
 */
#include "TestEnv.h"
#include "TestRegistry.h"

#include "mainwin/MainWindow.h"
#include "mainwin/NumLockState.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A kernel LED folder: each entry a LED name with its brightness.
void writeLeds(const QString& root, const QList<QPair<QString, QByteArray>>& leds) {
    // Each LED becomes a subfolder with a file named brightness. The file object ends with its
    // loop pass, which closes the file, so the content is on disk before anything reads it.
    for (const auto& [name, brightness] : leds) {
        QVERIFY(QDir(root).mkpath(name));
        QFile f(QDir(root).filePath(name + QStringLiteral("/brightness")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(brightness);
    }
}
} // namespace

class TstStatusBar : public QObject {
    Q_OBJECT

private slots:
    void numLockFollowsTheKeyboardLeds_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("on");
        // The values end in a line break, as the kernel writes them, so the reader has to cope
        // with it.
        QTest::newRow("on") << QStringList{"input3::numlock"} << QStringList{"1\n"} << true;
        QTest::newRow("off") << QStringList{"input3::numlock"} << QStringList{"0\n"} << false;
        // A lit LED of another kind must not count as num lock.
        QTest::newRow("only caps lock lit")
            << QStringList{"input3::capslock", "input3::numlock"} << QStringList{"1\n", "0\n"} << false;
        // One lit num lock LED is enough, wherever it stands in the folder: the first keyboard is
        // off and the second decides.
        QTest::newRow("second keyboard lit")
            << QStringList{"input3::numlock", "input9::numlock"} << QStringList{"0\n", "1\n"} << true;
        QTest::newRow("no keyboard LEDs") << QStringList{} << QStringList{} << false;
    }
    void numLockFollowsTheKeyboardLeds() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, values);
        QFETCH(bool, on);
        QTemporaryDir dir;
        QList<QPair<QString, QByteArray>> leds;
        // Names and values are paired by index, so a data row needs as many of one as of the
        // other.
        for (int i = 0; i < names.size(); ++i)
            leds.append({names.at(i), values.at(i).toLatin1()});
        writeLeds(dir.path(), leds);
        QCOMPARE(NumLockState::isOn(dir.path()), on);
        // A folder that does not exist gives off, the same answer as a folder without LEDs.
        QVERIFY(!NumLockState::isOn(dir.filePath(QStringLiteral("missing"))));
    }

    void fourPanels() {
        TestEnv env;
        MainWindow w;
        QStatusBar* bar = w.findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
        QVERIFY(bar);
        QCOMPARE(bar->findChild<QLabel*>(QStringLiteral("Panel(3)"))->text(), QStringLiteral("NUM"));
        // An exact time can be expected only because the clock is fixed while TestEnv lives.
        QCOMPARE(bar->findChild<QLabel*>(QStringLiteral("Panel(4)"))->text(), QStringLiteral("09:00:00"));
    }
};

CORVANE_TEST(TstStatusBar)
#include "tst_statusbar.moc"
