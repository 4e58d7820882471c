/*
 * Checks the lists that fill choice boxes: their order, their repeats and which rows they leave
 * out. The data rows carry the read itself as a callable beside the list it should give, so one
 * test body serves every ListStore function. That body builds the database, fills it through
 * prepare and only then calls the read. An empty list and a list that could not be read are
 * different results, and both are tested.
 */
#include "CoreEnv.h"
#include "TestRegistry.h"

#include "core/db/Sql.h"
#include "core/documents/ListStore.h"

#include <QTest>
#include <functional>

namespace {

// A failure here ends only this helper, so the message it prints is the first sign of bad test
// data; the test itself goes on.
void runList(const QString& sql) {
    QString err;
    QVERIFY2(Sql::exec(sql, {}, &err), qPrintable(err));
}

// Staff entered out of name order with a name twice, and a catalogue with stock, no stock, a NULL
// stock and a negative one, over two classes.
void prepare() {
    runList(QStringLiteral(
        "INSERT INTO 员工表 (编号, 姓名, 工种) VALUES (3, '李四', '木工'), (1, '王五', '木工'), "
        "(2, '张三', '瓦工'), (4, '张三', '')"));
    runList(QStringLiteral(
        "INSERT INTO 材料规格表 (编号, 类别, 品名, 规格, 单位, 类别2, 数量) VALUES "
        "(901, '试验类', '甲钉', '3寸', '斤', '五金', 5), (902, '试验类', '甲钉', '2寸', '盒', '五金', 0), "
        "(903, '试验类', '乙胶', '大', '瓶', '化工', NULL), (904, '试验类', '丙扳', '小', '把', '五金', -1), "
        "(905, '试验类', '丁丝', '8#', '斤', '五金', 0), (906, '大材', '甲钉', '4寸', '吨', '地材', 9)"));
}

using Read = std::function<ListStore::List()>;

} // namespace

// Lets QTest carry the callable through addColumn and QFETCH. It has to stand at global scope,
// outside the unnamed namespace that holds the alias.
Q_DECLARE_METATYPE(Read)

class TstListStore : public QObject {
    Q_OBJECT

private slots:
    void lists_data() {
        QTest::addColumn<Read>("read");
        QTest::addColumn<QStringList>("expected");
        const QString sundry = QStringLiteral("试验类");
        QTest::newRow("staff by number")
            << Read(ListStore::staff) << QStringList{"王五", "张三", "李四", "张三"};
        // Names sort by their code points: 张 U+5F20, 李 U+674E, 王 U+738B.
        QTest::newRow("staff by name without repeats")
            << Read(ListStore::staffByName) << QStringList{"张三", "李四", "王五"};
        QTest::newRow("staff of a trade")
            << Read([] { return ListStore::staffOfTrade(QStringLiteral("木工")); })
            << QStringList{"王五", "李四"};
        // A blank trade means no filter: all four come back, not just number 4, whose trade is
        // blank.
        QTest::newRow("staff of a blank trade or all")
            << Read([] { return ListStore::staffOfTradeOrAll(QString()); })
            << QStringList{"王五", "张三", "李四", "张三"};
        // Of the category's five rows, 902 and 905 hold 0 and 903 holds NULL. That leaves 901 with
        // 5 and 904 with -1, so a negative stock still counts as stocked.
        QTest::newRow("in stock, NULL as none, catalogue order")
            << Read([sundry] { return ListStore::stockedProductNames(sundry); })
            << QStringList{"甲钉", "丙扳"};
        // A class of spaces filters nothing. The same two names now sort by code point, 丙 U+4E19
        // before 甲 U+7532.
        QTest::newRow("issuable without a class")
            << Read([sundry] { return ListStore::issuableNames(sundry, QStringLiteral("  ")); })
            << QStringList{"丙扳", "甲钉"};
        // The only row of this class is 903, whose stock is NULL, so the list is empty but still
        // has a value.
        QTest::newRow("issuable of a class")
            << Read([sundry] { return ListStore::issuableNames(sundry, QStringLiteral(" 化工 ")); })
            << QStringList{};
        // 4寸 comes from 906 in the other category, which the next row leaves out by naming its
        // category. 2寸 stands before 3寸 although its number, 902, is the higher.
        QTest::newRow("grades of a name, every category")
            << Read([] { return ListStore::grades(QStringLiteral("甲钉")); })
            << QStringList{"2寸", "3寸", "4寸"};
        QTest::newRow("grades of a name in a category")
            << Read([sundry] { return ListStore::grades(sundry, QStringLiteral("甲钉")); })
            << QStringList{"2寸", "3寸"};
        QTest::newRow("units of a material")
            << Read([] { return ListStore::units(QStringLiteral("甲钉"), QStringLiteral("2寸")); })
            << QStringList{"盒"};
        QTest::newRow("classes of a category")
            << Read([sundry] { return ListStore::subCategories(sundry); }) << QStringList{"五金", "化工"};
    }
    void lists() {
        QFETCH(Read, read);
        QFETCH(QStringList, expected);
        CoreEnv env;
        prepare();
        // The first moment the read runs: lists_data only stored it, as no database exists while
        // the data rows are built.
        const ListStore::List got = read();
        QVERIFY(got.has_value());
        QCOMPARE(*got, expected);
    }

    // A list that cannot be read is no list, so that a box keeps what it shows.
    void unreadableList() {
        CoreEnv env;
        // Without its table the query fails, which must give no value instead of an empty list.
        runList(QStringLiteral("DROP TABLE 员工表"));
        QVERIFY(!ListStore::staff().has_value());
        QVERIFY(!ListStore::staffOfTrade(QStringLiteral("木工")).has_value());
    }
};

CORVANE_TEST(TstListStore)
#include "tst_liststore.moc"
