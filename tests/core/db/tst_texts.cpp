/*
 * Puts awkward texts through the SQL layer and checks what comes back, what is turned away and
 * what a search makes of them. Each _data slot feeds one text per row to the slot of the same
 * name. The tests that touch the database build a CoreEnv before their first statement, so each
 * row has its own; refusedBeforeWriting needs none, because it puts its questions to Schema alone.
 */
#include "CoreEnv.h"
#include "TestRegistry.h"

#include "core/db/SchemaDef.h"
#include "core/db/Sql.h"
#include "core/documents/StoreRows.h"
#include "core/masterdata/SiteStore.h"

#include <QTest>

// Texts come back from the database exactly as they were written, a text no column could hold
// is refused with a message before it is written, and a search pattern no stored text can match
// finds nothing without an error.
class TstTexts : public QObject {
    Q_OBJECT

private slots:
    void storedAsTyped_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("leading byte-order mark") << QStringLiteral("\uFEFFplain");
        QTest::newRow("two leading marks") << QStringLiteral("\uFEFF\uFEFFplain");
        QTest::newRow("mark inside") << QStringLiteral("pl\uFEFFain");
        QTest::newRow("mark alone") << QStringLiteral("\uFEFF");
        // U+20000 takes two UTF-16 units, a proper surrogate pair. It has to pass here, while the
        // single halves in refusedBeforeWriting_data are refused.
        QTest::newRow("character beyond the first plane") << QStringLiteral("\U00020000号");
        QTest::newRow("tab and line breaks") << QStringLiteral("\t一\r\n二\n");
    }
    void storedAsTyped() {
        QFETCH(QString, text);
        CoreEnv env;
        // An empty answer means no complaint, so the check has to let through every text that the
        // inserts below then write.
        QVERIFY(
            Schema::checkLengths(QStringLiteral("流程表"), {QStringLiteral("流程名称")}, {text}).isEmpty());
        QString err;
        QVERIFY2(
            Sql::exec(QStringLiteral("INSERT INTO 流程表 (流程名称, 流程标志) VALUES (?, 7)"), {text}, &err),
            qPrintable(err));
        // The same text goes in a second way, through the Inserter, with flag 8 to tell it from
        // the row written by plain SQL with flag 7.
        StoreRows::Inserter rows(QStringLiteral("流程表"),
                                 {QStringLiteral("流程名称"), QStringLiteral("流程标志")});
        QVERIFY2(rows.insert({text, 8}, &err), qPrintable(err));
        for (int flag : {7, 8}) {
            const QString back =
                Sql::scalar(QStringLiteral("SELECT 流程名称 FROM 流程表 WHERE 流程标志 = ?"), {flag})
                    .toString();
            // Compared code point by code point: the first data row must give six of them, the
            // mark and the five letters of "plain", so a mark dropped on the way would show.
            QCOMPARE(back.toUcs4(), text.toUcs4());
        }
        // A search by the text finds both rows.
        QCOMPARE(
            Sql::scalar(QStringLiteral("SELECT count(*) FROM 流程表 WHERE 流程名称 = ?"), {text}).toInt(), 2);
    }

    void refusedBeforeWriting_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("lone low surrogate before x") << QString(QChar(0xDC00)) + QLatin1Char('x');
        QTest::newRow("lone high surrogate at the end") << QStringLiteral("a") + QChar(0xD800);
        QTest::newRow("high surrogate before a letter") << QString(QChar(0xD800)) + QLatin1Char('b');
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        QTest::newRow("control character") << QStringLiteral("a\u0001");
        QTest::newRow("non-character") << QStringLiteral("a\uFFFF");
    }
    void refusedBeforeWriting() {
        QFETCH(QString, text);
        // Index 0 counts as found, as in the first row, where the lone surrogate is the first
        // unit.
        QVERIFY(Schema::badCharacterAt(text) >= 0);
        QCOMPARE(Schema::checkLengths(QStringLiteral("流程表"), {QStringLiteral("流程名称")}, {text},
                                      {QStringLiteral("流程名称")}),
                 QStringLiteral("流程名称含有不能保存的字符！"));
        // A memo column is checked as well.
        QCOMPARE(Schema::checkLengths(QStringLiteral("施工日志表"), {QStringLiteral("生产记录")}, {text}),
                 QStringLiteral("生产记录含有不能保存的字符！"));
    }

    // SQLite refuses a LIKE pattern over 50,000 bytes; a text longer than any column matches
    // nothing, and no search says so with an error.
    void overlongPatternsFindNothing_data() {
        QTest::addColumn<QString>("typed");
        // With a backslash before each sign, 25,000 of them already fill 50,000 bytes, so a single
        // wildcard added to them goes past the limit.
        QTest::newRow("25,000 percent signs") << QString(25000, QLatin1Char('%'));
        QTest::newRow("25,000 underscores") << QString(25000, QLatin1Char('_'));
        QTest::newRow("a NUL") << QStringLiteral("一") + QChar(0);
    }
    void overlongPatternsFindNothing() {
        QFETCH(QString, typed);
        CoreEnv env;
        QVERIFY(
            Sql::exec(QStringLiteral("INSERT INTO 工地名称 (工地编号, 工地名称) VALUES (1, '一号工地')")));
        // Starts false, so that the check after the search shows the call itself set it.
        bool ok = false;
        QString err;
        QCOMPARE(SiteStore::sitesNamed(typed, &ok, &err).size(), 0);
        QVERIFY2(ok, qPrintable(err));
        for (const QString& pattern : {Sql::likeContains(typed), Sql::likeStartsWith(typed)}) {
            QVERIFY(
                Sql::scalar(QStringLiteral("SELECT count(*) FROM 工地名称 WHERE 工地名称 LIKE ? ESCAPE '\\'"),
                            {pattern}, &ok, &err)
                    .toInt() == 0);
            // A count of 0 could also be a missing value turned into a number, so ok has to
            // confirm that the query ran.
            QVERIFY2(ok, qPrintable(err));
        }
        // The counter-check: the site is there and an ordinary pattern finds it, so the zeros
        // above do not come from an empty table.
        QCOMPARE(SiteStore::sitesNamed(QStringLiteral("一号"), &ok, &err).size(), 1);
    }
};

CORVANE_TEST(TstTexts)
#include "tst_texts.moc"
