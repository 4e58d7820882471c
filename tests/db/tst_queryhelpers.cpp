/*
 * Tests the SQL helpers for searching, prepared inserts, list filling and lookups against a live
 * SQLite database. QTest runs a function ending in _data first, then calls its partner once per
 * row, which fetches the columns by name. The database tests build a TestEnv before any SQL,
 * because the helpers share the Sql::cnn() connection. Failing queries are tested beside working
 * ones: the form helpers fall back to a plain result, and env.prompts holds the messages that were
 * shown.
 */
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/FormQueries.h"
#include "core/common/Numbers.h"
#include "core/db/QueryHelpers.h"
#include "core/db/Sql.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {
// QFAIL marks the running test as failed but returns from this helper only, so the lines after the
// call in the test still run.
void exec(const QString& sql, const QVariantList& params = {}) {
    QString err;
    if (!Sql::exec(sql, params, &err)) QFAIL(qPrintable(err));
}

QStringList items(const QComboBox& c) {
    QStringList out;
    for (int i = 0; i < c.count(); ++i)
        out << c.itemText(i);
    return out;
}

// Suppliers, contract parties, claim items and warehouses the lookups read.
void addLookupRows() {
    // Suppliers and warehouses have numeric keys, parties and claim items text keys. The lookups
    // return both as text, so the data rows below expect "7" as well as "FBS001".
    exec(QStringLiteral("INSERT INTO 原材料供应商 (编号, 供应商名称) VALUES (7, '宏达建材')"));
    exec(QStringLiteral("INSERT INTO 分包商 (编号, 分包商名称) VALUES ('FBS001', '甲公司')"));
    exec(QStringLiteral("INSERT INTO 项目表 (编号, 项目名称) VALUES ('XM001', '土方')"));
    exec(QStringLiteral("INSERT INTO 库房信息表 (编号, 名称) VALUES (3, '一号库')"));
}
} // namespace

class TstQueryHelpers : public QObject {
    Q_OBJECT

private slots:
    // A search filter finds what holds it literally; one no stored text can hold finds
    // nothing, without an error.
    void likeContains_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("found");
        QTest::newRow("plain") << QStringLiteral("宏") << 1;
        QTest::newRow("no case") << QStringLiteral("AB") << 1;
        // Only '50%' holds a percent sign. Unescaped, the pattern would be %%% and match all three
        // rows. An unescaped underscore would also match all three, since it stands for any one
        // character, where 0 is expected.
        QTest::newRow("percent") << QStringLiteral("%") << 1;
        QTest::newRow("underscore") << QStringLiteral("_") << 0;
        QTest::newRow("backslash") << QStringLiteral("\\") << 0;
        QTest::newRow("NUL alone") << QString(QChar(0)) << 0;
        QTest::newRow("NUL inside") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << 0;
        // SQLite by default refuses LIKE patterns above 50000 bytes, so 60000 letters passed
        // straight through would raise an error instead of finding nothing.
        QTest::newRow("longer than any column") << QString(60000, QLatin1Char('a')) << 0;
    }
    void likeContains() {
        QFETCH(QString, filter);
        QFETCH(int, found);
        TestEnv env;
        exec(QStringLiteral("CREATE TEMP TABLE t (x TEXT COLLATE NOCASE)"));
        exec(QStringLiteral("INSERT INTO t VALUES ('abc'), ('宏达'), ('50%')"));
        bool ok = false;
        QString err;
        // The doubled backslash is one character in the SQL. Sql::likeContains has to escape with
        // that same character, so its result belongs with this ESCAPE clause. Checking ok below
        // keeps an error from passing as a count of 0.
        const QVariant n = Sql::scalar(QStringLiteral("SELECT count(*) FROM t WHERE x LIKE ? ESCAPE '\\'"),
                                       {Sql::likeContains(filter)}, &ok, &err);
        QVERIFY2(ok, qPrintable(err));
        QCOMPARE(n.toInt(), found);
    }
    // A statement run row after row binds each value as the driver binds it: what it stores, and
    // as which type, is what the same insert through QSqlQuery stores.
    void execPreparedBindsAsTheDriver_data() {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("text") << QVariant(QStringLiteral("宏达"));
        QTest::newRow("empty text") << QVariant(QStringLiteral(""));
        QTest::newRow("null text") << QVariant(QString());
        QTest::newRow("no value") << QVariant();
        QTest::newRow("text after a byte-order mark") << QVariant(QChar(0xFEFF) + QStringLiteral("a"));
        QTest::newRow("whole number") << QVariant(42);
        QTest::newRow("yes") << QVariant(true);
        QTest::newRow("long") << QVariant(qint64(1) << 40);
        QTest::newRow("double") << QVariant(2.5);
        QTest::newRow("decimal") << QVariant::fromValue(Num::Decimal::parse(QStringLiteral("12.34")));
        QTest::newRow("date") << QVariant(QDate(2014, 7, 1));
        QTest::newRow("null date") << QVariant(QDate());
        QTest::newRow("bytes") << QVariant(QByteArray("\x01\x02", 2));
        QTest::newRow("float") << QVariant(1.5f);
    }
    void execPreparedBindsAsTheDriver() {
        QFETCH(QVariant, value);
        TestEnv env;
        // x has no declared type, so SQLite converts nothing and typeof(x) shows the type that was
        // really bound. A typed column could turn text into a number and hide a difference.
        exec(QStringLiteral("CREATE TEMP TABLE t (how TEXT, x)"));
        const QString insert = QStringLiteral("INSERT INTO t (how, x) VALUES (?, ?)");
        QSqlQuery driver(Sql::cnn()), prepared(Sql::cnn());
        QVERIFY(driver.prepare(insert) && prepared.prepare(insert));
        driver.addBindValue(QStringLiteral("driver"));
        // The reference row goes through Sql::bindable by hand, while execPrepared gets the raw
        // value, so it has to do any conversion itself.
        driver.addBindValue(Sql::bindable(value));
        QVERIFY(driver.exec());
        QString err;
        QVariant id;
        QVERIFY2(Sql::execPrepared(prepared, {QStringLiteral("prepared"), value}, &err, &id),
                 qPrintable(err));
        QCOMPARE(id, QVariant(qint64(2)));
        // quote() writes each value as an SQL literal: the bytes 01 02 become X'0102', and NULL
        // stays distinct from ''. Rowid order puts the driver's row at index 0 and the prepared
        // one at 1.
        QSqlQuery q = Sql::query(QStringLiteral("SELECT how, typeof(x), quote(x) FROM t ORDER BY rowid"));
        QStringList stored;
        while (q.next())
            stored << q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString();
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.at(1), stored.at(0));
    }
    // A failed write says what SQLite said, in the driver's words, and the statement runs again.
    void execPreparedFailsInTheDriversWords() {
        TestEnv env;
        exec(QStringLiteral("CREATE TEMP TABLE t (x TEXT NOT NULL)"));
        QSqlQuery q(Sql::cnn());
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO t (x) VALUES (?)")));
        QString err;
        QVERIFY(!Sql::execPrepared(q, {QVariant()}, &err));
        QCOMPARE(err, QStringLiteral("NOT NULL constraint failed: t.x Unable to fetch row"));
        // Two values for one placeholder are refused, yet the statement stays usable: the next
        // call stores 'a', and finding only 'a' shows that neither failed call left a row.
        QVERIFY(!Sql::execPrepared(q, {1, 2}, &err));
        QCOMPARE(err, QStringLiteral("Parameter count mismatch"));
        QVERIFY2(Sql::execPrepared(q, {QStringLiteral("a")}, &err), qPrintable(err));
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT group_concat(x) FROM t")).toString(),
                 QStringLiteral("a"));
    }
    void probes() {
        TestEnv env;
        const QString all = QStringLiteral("SELECT * FROM 工种");
        // SqlRuns asks whether the statement executes, RecordExists whether it yields a row, so
        // the empty 工种 table separates them. A missing table makes both false, without a prompt.
        QVERIFY(SqlRuns(all));
        QVERIFY(!RecordExists(all));
        QVERIFY(!SqlRuns(QStringLiteral("SELECT * FROM 无此表")));
        QVERIFY(!RecordExists(QStringLiteral("SELECT * FROM 无此表")));
        exec(QStringLiteral("INSERT INTO 工种 (编号, 名称) VALUES (1, NULL)"));
        // A row whose first column is NULL is still a row.
        QVERIFY(RecordExists(QStringLiteral("SELECT 名称 FROM 工种 WHERE 编号 = ?"), {1}));
        QVERIFY(HasRecord(QStringLiteral("SELECT 名称 FROM 工种 WHERE 编号 = ?"), {1}));
        QVERIFY(!HasRecord(QStringLiteral("SELECT 名称 FROM 工种 WHERE 编号 = ?"), {2}));
        QVERIFY(env.prompts.shown.isEmpty());
    }

    void getFieldValue() {
        TestEnv env;
        exec(QStringLiteral("INSERT INTO 工种 (编号, 名称) VALUES (4, NULL), (5, '木工')"));
        const QString byNo = QStringLiteral("SELECT %1 FROM 工种 WHERE 编号 = ?");
        const QVariant none = GetFieldValue(byNo.arg(QStringLiteral("名称")), {9});
        QCOMPARE(none.toString(), QString());
        QCOMPARE(none.typeId(), int(QMetaType::QString));
        // A stored NULL comes back as non-null empty text, so by its text row 4 looks the same as
        // the missing row 9. A number keeps its own type, as 编号 5 shows.
        const QVariant null = GetFieldValue(byNo.arg(QStringLiteral("名称")), {4});
        QVERIFY(!null.isNull());
        QCOMPARE(null.toString(), QString());
        QCOMPARE(GetFieldValue(byNo.arg(QStringLiteral("名称")), {5}).toString(), QStringLiteral("木工"));
        const QVariant number = GetFieldValue(byNo.arg(QStringLiteral("编号")), {5});
        QVERIFY(number.typeId() != int(QMetaType::QString));
        QCOMPARE(number.toInt(), 5);
        QCOMPARE(GetFieldValue(QStringLiteral("SELECT x FROM 无此表")).toString(), QString());
    }

    void getMaxNo_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("expected");
        QTest::newRow("max of an empty table") << "SELECT max(编号) FROM 工种" << 0;
        // GetMaxNo does not compare rows. Each usable value replaces the one before, so 5, 9, 7
        // gives 7, and the query itself must supply max() or a suitable order.
        QTest::newRow("last row wins") << "VALUES (5), (9), (7)" << 7;
        // Halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14, where rounding half up
        // would give 13 for the first.
        QTest::newRow("12.5 to even") << "VALUES (12.5)" << 12;
        QTest::newRow("13.5 to even") << "VALUES (13.5)" << 14;
        QTest::newRow("text with digits first") << "VALUES ('  42abc')" << 42;
        QTest::newRow("text without number") << "VALUES ('abc')" << 0;
        // An unusable value ends the walk and the number reached so far is kept: 3 stands and 8 no
        // longer counts. In the next row 3e10 exceeds the int limit of 2147483647, so 4 stands.
        QTest::newRow("null stops the walk") << "VALUES (3), (NULL), (8)" << 3;
        QTest::newRow("too large stops the walk") << "VALUES (4), (3e10)" << 4;
        QTest::newRow("failing query") << "SELECT max(编号) FROM 无此表" << 0;
    }
    void getMaxNo() {
        TestEnv env;
        QFETCH(QString, sql);
        QFETCH(int, expected);
        QCOMPARE(GetMaxNo(sql), expected);
    }

    void fillComboReplacesTheList() {
        TestEnv env;
        QComboBox combo;
        combo.addItems({QStringLiteral("旧1"), QStringLiteral("旧2")});
        QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);

        // A failing query leaves the old items in place, whereas the last call, on the empty 工种
        // table, succeeds and clears the list.
        FillCombo(&combo, QStringLiteral("SELECT 名称 FROM 无此表"));
        QCOMPARE(items(combo), QStringList({QStringLiteral("旧1"), QStringLiteral("旧2")}));

        // Four rows become three items: NULL is skipped, ? takes the bound text and
        // 0.30000000000000004 is shown as 0.3. The index signal must stay silent, so slots
        // connected to it do not run during a refill.
        FillCombo(&combo, QStringLiteral("VALUES ('甲'), (NULL), (?), (0.30000000000000004)"),
                  {QStringLiteral("旧2")});
        QCOMPARE(items(combo),
                 QStringList({QStringLiteral("甲"), QStringLiteral("旧2"), QStringLiteral("0.3")}));
        QCOMPARE(changed.count(), 0);

        FillCombo(&combo, QStringLiteral("SELECT 名称 FROM 工种"));
        QCOMPARE(combo.count(), 0);
    }

    void fillComboKeepsTheText() {
        TestEnv env;
        QComboBox list;
        list.addItems({QStringLiteral("甲"), QStringLiteral("乙")});
        list.setCurrentIndex(1);
        // 乙 was selected and is in the new list, so it stays selected. The next list lacks it and
        // ends with no selection, instead of falling back to the first item.
        FillCombo(&list, QStringLiteral("VALUES ('丙'), ('乙')"));
        QCOMPARE(list.currentText(), QStringLiteral("乙"));
        FillCombo(&list, QStringLiteral("VALUES ('丁')"));
        QCOMPARE(list.currentIndex(), -1);

        QComboBox editable;
        editable.setEditable(true);
        editable.setEditText(QStringLiteral("正在输入"));
        FillCombo(&editable, QStringLiteral("VALUES ('甲'), ('乙')"));
        QCOMPARE(editable.count(), 2);
        QCOMPARE(editable.currentText(), QStringLiteral("正在输入"));
    }

    void addComboAndFillListAppend() {
        TestEnv env;
        QComboBox combo;
        combo.addItem(QStringLiteral("原有"));
        combo.setCurrentIndex(-1);
        AddCombo(&combo, QStringLiteral("VALUES ('甲'), (NULL), ('乙')"));
        QCOMPARE(items(combo),
                 QStringList({QStringLiteral("原有"), QStringLiteral("甲"), QStringLiteral("乙")}));
        QCOMPARE(combo.currentIndex(), -1);
        AddCombo(&combo, QStringLiteral("SELECT 名称 FROM 无此表"));
        QCOMPARE(combo.count(), 3);
        // Pending events run after each row: one posted before runs once the first row is in.
        int seen = -1;
        // The box holds 3 items when this is queued. AddCombo adds 丙, runs the lambda, which sees
        // 4, then adds 丁 to make 5. If events ran only at the end, seen would be 5.
        QMetaObject::invokeMethod(
            &combo, [&] { seen = combo.count(); }, Qt::QueuedConnection);
        AddCombo(&combo, QStringLiteral("VALUES ('丙'), ('丁')"));
        QCOMPARE(seen, 4);
        QCOMPARE(combo.count(), 5);

        QListWidget list;
        list.addItem(QStringLiteral("原有"));
        // Unlike FillCombo, FillList appends: 原有 stays at index 0, NULL is skipped, and the
        // failing query after it changes nothing.
        FillList(&list, QStringLiteral("VALUES (NULL), (12.5), ('乙')"));
        FillList(&list, QStringLiteral("SELECT 名称 FROM 无此表"));
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.item(1)->text(), QStringLiteral("12.5"));
        QCOMPARE(list.item(2)->text(), QStringLiteral("乙"));
    }

    void getBhByName_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("message");
        QTest::newRow("contract party") << "分包商"
                                        << "甲公司"
                                        << "FBS001" << false;
        QTest::newRow("claim item") << "项目表"
                                    << "土方"
                                    << "XM001" << false;
        QTest::newRow("warehouse") << "库房信息表"
                                   << "一号库"
                                   << "3" << false;
        QTest::newRow("supplier") << "原材料供应商"
                                  << "宏达建材"
                                  << "7" << false;
        // The table argument picks a lookup and is not always the table read: addLookupRows puts
        // nothing in 运输工具表 or 供应商帐目明细, yet both find supplier 7. Trimming also depends on it,
        // since 分包商 takes the name as given.
        QTest::newRow("vehicles, trimmed name") << "运输工具表"
                                                << "  宏达建材 "
                                                << "7" << false;
        QTest::newRow("supplier accounts") << "供应商帐目明细"
                                           << "宏达建材"
                                           << "7" << false;
        QTest::newRow("missing") << "分包商"
                                 << "乙公司"
                                 << "" << true;
        QTest::newRow("party name is not trimmed") << "分包商"
                                                   << " 甲公司"
                                                   << "" << true;
    }
    void getBhByName() {
        TestEnv env;
        addLookupRows();
        QFETCH(QString, table);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QFETCH(bool, message);
        const auto bh = GetBhByName(table, name);
        // A returned value means the lookup ran. It holds an empty string when nothing matched,
        // and then a message was shown. An error gives no value at all.
        QVERIFY(bh);
        QCOMPARE(*bh, expected);
        QCOMPARE(env.prompts.texts(),
                 message ? QStringList{QStringLiteral("数据库中不存在信息，请核实！")} : QStringList());
    }

    void getNameByBh_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("bh");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("message");
        QTest::newRow("contract party") << "分包商"
                                        << "FBS001"
                                        << "甲公司"
                                        << "";
        QTest::newRow("missing party") << "分包商"
                                       << "FBS009"
                                       << ""
                                       << "数据库中不存在此分包商，请核实！";
        // 合同变更表 is passed in, but the name comes from 项目表. Messages differ by table too: a missing
        // party and a missing claim item have their own wording, a missing warehouse none.
        QTest::newRow("claim item of a variation") << "合同变更表"
                                                   << "XM001"
                                                   << "土方"
                                                   << "";
        QTest::newRow("missing claim item") << "合同变更表"
                                            << "XM009"
                                            << ""
                                            << "索赔项目登记中，不存在此项目名称，请核实！";
        QTest::newRow("warehouse") << "库房信息表"
                                   << "3"
                                   << "一号库"
                                   << "";
        QTest::newRow("warehouse by leading number") << "库房信息表"
                                                     << "3号"
                                                     << "一号库"
                                                     << "";
        QTest::newRow("missing warehouse, no message") << "库房信息表"
                                                       << "4"
                                                       << ""
                                                       << "";
    }
    void getNameByBh() {
        TestEnv env;
        addLookupRows();
        QFETCH(QString, table);
        QFETCH(QString, bh);
        QFETCH(QString, expected);
        QFETCH(QString, message);
        const auto name = GetNameByBh(table, bh);
        QVERIFY(name);
        QCOMPARE(*name, expected);
        QCOMPARE(env.prompts.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void lookupErrorsReachTheCaller() {
        TestEnv env;
        QString err;
        QVERIFY(!GetBhByName(QStringLiteral("工种"), QStringLiteral("木工"), &err));
        QVERIFY(!err.isEmpty());
        exec(QStringLiteral("DROP TABLE 项目表"));
        // Cleared so that the first error text cannot satisfy the second check. Errors go to the
        // caller through err, whereas a plain miss may prompt the user.
        err.clear();
        QVERIFY(!GetNameByBh(QStringLiteral("合同变更表"), QStringLiteral("XM001"), &err));
        QVERIFY(!err.isEmpty());
        QVERIFY(env.prompts.shown.isEmpty());
    }

    void waitMs() {
        bool timerRan = false;
        // A zero timer fires once events are processed, so it tells whether WaitMs ran the event
        // loop. Zero and negative waits must return without doing so; the 30 ms wait must process
        // events and still last its full time.
        QTimer::singleShot(0, this, [&] { timerRan = true; });
        WaitMs(0);
        WaitMs(-5);
        QVERIFY(!timerRan);
        QElapsedTimer t;
        t.start();
        WaitMs(30);
        QVERIFY(t.elapsed() >= 30);
        QVERIFY(timerRan);
    }
};

CORVANE_TEST(TstQueryHelpers)
#include "tst_queryhelpers.moc"
