/*
 * Checks the table and column name constants against the schema definition by scanning their
 * header as text and looking up each declared name among the tables and views. A table declaration
 * becomes the current table, and the column declarations after it are checked against it. A second
 * test pins how the constants convert to strings.
 */
#include "TestRegistry.h"

#include "core/db/Columns.h"
#include "core/db/SchemaDef.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// Every table or view the code names, with its columns.
bool hasColumn(const QString& table, const QString& column) {
    // A table's own definition decides; the views are searched only when no table has this name,
    // and an unknown name gives false.
    if (const TableDef* t = Schema::table(table)) return t->column(column) != nullptr;
    for (const ViewDef& v : Schema::views())
        if (v.name == table) return v.columns.contains(column);
    return false;
}

bool isTable(const QString& table) {
    if (Schema::table(table)) return true;
    for (const ViewDef& v : Schema::views())
        if (v.name == table) return true;
    return false;
}

} // namespace

class TstColumns : public QObject {
    Q_OBJECT

private slots:
    // The header is read as text, so that a name added to it is checked without being listed twice.
    void everyNamedColumnIsInTheSchema() {
        QFile f(QStringLiteral(CORVANE_SOURCE_DIR "/src/core/db/Columns.h"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // The raw string needs its delimiter re, because the pattern itself contains )" and would
        // end early without it.
        static const QRegularExpression tableDecl(
            QString::fromLatin1(R"re(TableName\s+(\w+)\s*\{\s*u"([^"]+)"\s*\})re"));
        static const QRegularExpression columnDecl(
            QString::fromLatin1(R"re(ColumnName\s+(\w+)\s*\{\s*(\w+)\s*,\s*u"([^"]+)"\s*\})re"));
        static const QRegularExpression scope(QString::fromLatin1(R"re(namespace\s+(\w+)\s*\{)re"));

        // The table a column names is the one declared last before it (one table per namespace).
        int tables = 0;
        int columns = 0;
        QString table;
        // Matching goes line by line, so a declaration must stand on one line to be found.
        const QStringList lines = text.split(u'\n');
        for (const QString& line : lines) {
            if (line.trimmed().startsWith(u"//")) continue;
            // Without this reset, a column declared ahead of its own table would be checked
            // against the previous namespace's table.
            if (scope.match(line).hasMatch()) table.clear();
            if (const auto m = tableDecl.match(line); m.hasMatch()) {
                table = m.captured(2);
                ++tables;
                QVERIFY2(isTable(table), qPrintable(QStringLiteral("no table ") + table));
            }
            if (const auto m = columnDecl.match(line); m.hasMatch()) {
                ++columns;
                QVERIFY2(!table.isEmpty(), qPrintable(QStringLiteral("no table before ") + m.captured(1)));
                QVERIFY2(hasColumn(table, m.captured(3)),
                         qPrintable(QStringLiteral("no column %1 in %2").arg(m.captured(3), table)));
            }
        }
        // Patterns that stopped matching the header would otherwise let the test pass with nothing
        // checked.
        QVERIFY(tables > 0);
        QVERIFY(columns > 0);
    }

    void namesConvertToText() {
        QCOMPARE(QString(Col::Site::table), QStringLiteral("工地名称"));
        QCOMPARE(Col::Site::no.name(), QStringLiteral("工地编号"));
        QCOMPARE(QString(Col::Site::no.table), QStringLiteral("工地名称"));
    }
};

CORVANE_TEST(TstColumns)
#include "tst_columns.moc"
