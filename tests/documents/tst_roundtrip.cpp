/*
 * Builds a document from a DocSpec's own field lists and drives it through DocStore: save as new,
 * load, save again, load, remove. Snapshots of the stock, ledger and document tables, taken
 * between the steps, show what each step changed. The test body names no document kind, so
 * everySpec() decides which kinds are covered, and headerValue() and lineValue() must give each
 * field a value its store accepts. The stock has to be seeded before the first snapshot, because
 * the later ones are compared with it.
 */
#include "TestEnv.h"
#include "TestRegistry.h"

#include "db/Sql.h"
#include "documents/DocStore.h"
#include "materials/BulkIssueStore.h"
#include "materials/BulkReceiptStore.h"
#include "materials/DirectDeliveryStore.h"
#include "sundry/SundryIssueStore.h"
#include "sundry/SundryReceiptStore.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <functional>

// Every document kind through its store alone: a document saved and loaded back gives the
// header and lines it was saved with; saved again unchanged, it leaves the stock, the money
// ledger and its own rows as they were; deleted, it leaves the stock and the ledger as they
// were before it.
namespace {

using SpecOf = std::function<const DocSpec&()>;

const DocSpec& directDelivery() {
    // Static, because callers keep a reference to the spec. The predicate passed in answers false
    // whatever it is asked.
    static const DocSpec s = DirectDeliveryStore::docSpec([](const QString&) { return false; });
    return s;
}

// Every DocSpec of the program, by its form.
const QList<std::pair<const char*, SpecOf>>& everySpec() {
    // Each lambda spells out its reference return type. Without it the lambda would return a copy,
    // and the SpecOf wrapping it would hand out a reference to a dead temporary.
    static const QList<std::pair<const char*, SpecOf>> specs{
        {"建材入库登记", []() -> const DocSpec& { return BulkReceiptStore::docSpec(); }},
        {"大材直进直出管理", []() -> const DocSpec& { return directDelivery(); }},
        {"大材出库登记", []() -> const DocSpec& { return BulkIssueStore::docSpec(); }},
        {"零星材料出库管理", []() -> const DocSpec& { return SundryIssueStore::docSpec(); }},
        {"零星材料入库管理", []() -> const DocSpec& { return SundryReceiptStore::docSpec(); }},
    };
    return specs;
}

struct Material {
    QString name, grade, unit, subCategory;
};

// recordOf() takes line i's material from here by index, so the array needs at least as many
// entries as a document has lines.
const Material kMaterials[] = {
    {QStringLiteral("圆钢"), QStringLiteral("Φ12"), QStringLiteral("吨"), QStringLiteral("钢材")},
    {QStringLiteral("水泥"), QStringLiteral("P.O42.5"), QStringLiteral("袋"), QStringLiteral("胶凝")}};

void exec(const QString& sql, const QVariantList& params = {}) {
    QString err;
    // A failing QVERIFY2 returns from this helper only; the caller carries on, with the test
    // already marked as failed.
    QVERIFY2(Sql::exec(sql, params, &err), qPrintable(err));
}

// The two materials in stock, in each category a document may move.
void seedStock() {
    // Clears the table first, so that numbering the rows from 1 meets no existing row.
    exec(QStringLiteral("DELETE FROM 材料规格表"));
    int no = 0;
    // Two categories by two materials give four rows, numbered 1 to 4. Each holds 100 units, well
    // above the 2.5 and 3.5 a document's lines move, at an average price of 10, which differs from
    // the 12 on the lines.
    for (const char* category : {"大材", "零星材料"})
        for (const Material& m : kMaterials)
            exec(QStringLiteral(
                     "INSERT INTO 材料规格表 (编号, 类别, 品名, 规格, 单位, 数量, 单位平均价格, 类别2) "
                     "VALUES (?, ?, ?, ?, ?, 100, 10, ?)"),
                 {++no, QString::fromUtf8(category), m.name, m.grade, m.unit, m.subCategory});
}

// A value for every field: the number, today, the signed-in maker, paid in cash (so that the
// ledger gets its row), numbers and texts of their own.
QVariant headerValue(const DocSpec& desc, const DocField& f) {
    // Columns with a role come before the choice by type; otherwise the key and the ledger's flag
    // and method would get filler values. The ledger columns count only when the spec has its
    // ledger enabled.
    if (f.column == desc.key) return QStringLiteral("RT0001");
    if (f.column == desc.maker) return QStringLiteral("vorel");
    if (desc.ledger.enabled && f.column == desc.ledger.flag) return desc.ledger.paidValue;
    if (desc.ledger.enabled && f.column == desc.ledger.method) return desc.ledger.cash;
    switch (f.type) {
    case FieldType::Date:
        return QStringLiteral("2014-07-01");
    case FieldType::Number:
        return 3.0;
    case FieldType::Text:
        break;
    }
    // The column name is part of the value, so two text fields swapped on the way through the
    // store would not compare equal.
    return f.column + QStringLiteral("甲");
}

QVariant lineValue(const DocSpec& desc, const DocField& f, const Material& m, int line) {
    const StockPolicy& s = desc.stock;
    if (f.column == s.name) return m.name;
    if (f.column == s.grade) return m.grade;
    if (f.column == s.unit) return m.unit;
    if (f.column == QStringLiteral("类别2")) return m.subCategory;
    if (f.column == s.quantity) return 2.5 + line;
    if (f.column == s.price) return 12.0;
    if (f.column == desc.ledger.amount) return (2.5 + line) * 12.0;
    if (f.type == FieldType::Number) return 1.0 + line;
    if (f.type == FieldType::Date) return QStringLiteral("2014-07-01");
    return f.column + QString::number(line);
}

DocRecord recordOf(const DocSpec& desc) {
    DocRecord r;
    // The key must be among the spec's fields, since the pointer field() returns is dereferenced
    // unchecked.
    r.no = headerValue(desc, *desc.field(desc.key)).toString();
    for (const DocField& f : desc.header)
        r.header.insert(f.column, headerValue(desc, f));
    // Two lines with different materials and quantities, so that lines mixed up or merged would
    // show in the comparison.
    for (int i = 0; i < 2; ++i) {
        QVariantMap line;
        for (const DocField& f : desc.lines)
            line.insert(f.column, lineValue(desc, f, kMaterials[i], i));
        r.lines << line;
    }
    return r;
}

// A value as the record holds it, numbers compared as numbers.
QString comparable(const DocSpec& desc, const QString& column, const QVariant& v) {
    const DocField* f = desc.field(column);
    // Fifteen significant digits make 3, 3.0 and "3.00" alike and drop noise in the last bits of a
    // double: 0.30000000000000004 becomes 0.3. A column the spec does not know is compared as
    // text.
    if (f && f->type == FieldType::Number) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Walks the spec's fields rather than the map, so extra keys in a loaded record are ignored, while
// a missing one reads as empty text, or as 0 for a number. The column name in each entry tells a
// failed comparison's reader which field differs.
QStringList fieldsOf(const DocSpec& desc, const QList<DocField>& fields, const QVariantMap& values) {
    QStringList out;
    for (const DocField& f : fields)
        out << f.column + QLatin1Char('=') + comparable(desc, f.column, values.value(f.column));
    return out;
}

// Every row of a table, every column but the row id, in a stable order.
QStringList tableRows(const QString& table) {
    QStringList rows;
    // The table name is joined into the text because SQL cannot bind an identifier as a parameter.
    QSqlQuery q = Sql::query(QStringLiteral("SELECT * FROM ") + table);
    while (q.next()) {
        QStringList cells;
        const QSqlRecord rec = q.record();
        // Leaving out ID lets rows that were deleted and written again under new ids still count
        // as unchanged.
        for (int c = 0; c < rec.count(); ++c)
            if (rec.fieldName(c) != QStringLiteral("ID"))
                cells << rec.fieldName(c) + QLatin1Char('=') + Sql::text(q.value(c));
        rows << cells.join(QLatin1Char('|'));
    }
    // The query sets no order, so sorting makes two snapshots comparable whatever order the rows
    // come back in.
    rows.sort();
    return rows;
}

struct Snapshot {
    QStringList stock, ledger, document;
};

Snapshot snapshot(const DocSpec& desc) {
    return {tableRows(QStringLiteral("材料规格表")), tableRows(QStringLiteral("资金流水表")),
            tableRows(desc.table)};
}

} // namespace

class TstRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void everyDocSpec_data() {
        QTest::addColumn<int>("index");
        // The row carries an index rather than the spec, which the test then looks up in
        // everySpec() again.
        for (int i = 0; i < everySpec().size(); ++i)
            QTest::newRow(everySpec().at(i).first) << i;
    }

    void everyDocSpec() {
        QFETCH(int, index);
        TestEnv env;
        seedStock();
        const DocSpec& desc = everySpec().at(index).second();
        const Snapshot before = snapshot(desc);
        const DocRecord doc = recordOf(desc);

        // The last argument is true for this first save and false for the later one over the
        // existing document.
        const DocOutcome saved = DocStore::save(desc, doc, true);
        QVERIFY2(saved, qPrintable(saved.message));
        QString error;
        const auto loaded = DocStore::load(desc, doc.no, &error);
        QVERIFY2(loaded, qPrintable(error));
        QCOMPARE(loaded->no, doc.no);
        QCOMPARE(fieldsOf(desc, desc.header, loaded->header), fieldsOf(desc, desc.header, doc.header));
        QCOMPARE(loaded->lines.size(), doc.lines.size());
        // Lines are compared by position, so their order has to survive too. The size check above
        // has already returned on a mismatch, which keeps at(i) in range.
        for (int i = 0; i < doc.lines.size(); ++i)
            QCOMPARE(fieldsOf(desc, desc.lines, loaded->lines.at(i)),
                     fieldsOf(desc, desc.lines, doc.lines.at(i)));
        const Snapshot afterSave = snapshot(desc);
        // Compares two truth values: the stock may stay as it was only if the spec's effect is
        // None, and must have changed otherwise. The ledger check below works the same way, so a
        // store that skips its postings fails here.
        QCOMPARE(afterSave.stock == before.stock, desc.stock.effect == StockPolicy::Effect::None);
        QCOMPARE(afterSave.ledger == before.ledger, !desc.ledger.enabled);

        // Saves the loaded record, not the original, so what load() returns must itself be fit for
        // saving.
        const DocOutcome again = DocStore::save(desc, *loaded, false);
        QVERIFY2(again, qPrintable(again.message));
        const Snapshot afterAgain = snapshot(desc);
        // A receipt of 2.5 posted a second time without taking back the first would turn 102.5
        // into 105 and be caught here.
        QCOMPARE(afterAgain.stock, afterSave.stock);
        QCOMPARE(afterAgain.ledger, afterSave.ledger);
        QCOMPARE(afterAgain.document, afterSave.document);
        const auto reloaded = DocStore::load(desc, doc.no, &error);
        QVERIFY2(reloaded, qPrintable(error));
        QCOMPARE(fieldsOf(desc, desc.header, reloaded->header), fieldsOf(desc, desc.header, loaded->header));

        const DocOutcome removed = DocStore::remove(desc, doc.no);
        QVERIFY2(removed, qPrintable(removed.message));
        // Loading a removed document must give an empty result, not a blank record.
        QVERIFY(!DocStore::load(desc, doc.no));
        const Snapshot afterRemove = snapshot(desc);
        QCOMPARE(afterRemove.stock, before.stock);
        QCOMPARE(afterRemove.ledger, before.ledger);
        QCOMPARE(afterRemove.document, before.document);
        // The whole cycle has to run without a single prompt being shown.
        QVERIFY(env.prompts.shown.isEmpty());
    }
};

CORVANE_TEST(TstRoundTrip)
#include "tst_roundtrip.moc"
