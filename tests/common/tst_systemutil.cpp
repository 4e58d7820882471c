/*
 * Checks month lengths worked out from text and the shutdown of the computer by a configured
 * command. The months are a table run through one comparison. The shutdown test needs its TestEnv
 * first, since the desktop there records the command and supplies the result.
 */
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/SystemUtil.h"
#include "core/app/InstallSettings.h"

#include <QTest>

class TstSystemUtil : public QObject {
    Q_OBJECT

private slots:
    void getMonthDays_data() {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<int>("days");
        QTest::newRow("leap February") << "2012"
                                       << "2" << 29;
        QTest::newRow("February") << "2014"
                                  << "2" << 28;
        QTest::newRow("December") << "2014"
                                  << "12" << 31;
        // Blanks around the numbers and a leading zero are accepted, while month 13 or text
        // without a number gives 0 days.
        QTest::newRow("blanks and a leading zero") << " 2014 "
                                                   << " 07 " << 31;
        QTest::newRow("April") << "2014"
                               << "4" << 30;
        QTest::newRow("month 13") << "2014"
                                  << "13" << 0;
        QTest::newRow("no number") << ""
                                   << "x" << 0;
    }
    void getMonthDays() {
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(int, days);
        QCOMPARE(GetMonthDays(year, month), days);
    }

    void shutDownRunsTheSetting() {
        TestEnv env(TestEnv::Options{false, false});
        QVERIFY(ShutDownPc());
        QCOMPARE(env.desktop.commands(), QStringList{QStringLiteral("systemctl poweroff")});

        // A failing desktop makes ShutDownPc return false.
        env.desktop.result = false;
        QVERIFY(!ShutDownPc());

        // The two earlier calls left requests behind; cleared, an empty list proves that a blank
        // command launches nothing.
        env.desktop.requests.clear();
        settings().shutdownCommand = QStringLiteral("  ");
        QVERIFY(!ShutDownPc());
        QVERIFY(env.desktop.requests.isEmpty());
    }
};

CORVANE_TEST(TstSystemUtil)
#include "tst_systemutil.moc"
