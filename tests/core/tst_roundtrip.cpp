#include "CoreEnv.h"
#include "TestRegistry.h"

#include "core/common/ChineseAmount.h"
#include "core/db/Sql.h"
#include "core/documents/DocStore.h"
#include "core/documents/RegisterStore.h"
#include "core/finance/MoneyRecordStore.h"
#include "core/lending/LendingStore.h"
#include "core/machines/MachineRentalStore.h"
#include "core/materials/BulkIssueStore.h"
#include "core/materials/BulkReceiptStore.h"
#include "core/materials/BulkReturnStore.h"
#include "core/materials/DirectDeliveryStore.h"
#include "core/purchase/PlanStore.h"
#include "core/rental/RentalStore.h"
#include "core/staff/FineStore.h"
#include "core/staff/WageStore.h"
#include "core/stock/LossStore.h"
#include "core/stock/StocktakeStore.h"
#include "core/sundry/SundryDirectStore.h"
#include "core/sundry/SundryIssueStore.h"
#include "core/sundry/SundryReceiptStore.h"
#include "core/sundry/SundryRegisterStore.h"
#include "core/transport/TripStore.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <functional>

// Every document kind and every register through its store alone: a record saved with every
// field and loaded back gives each field as it was saved; saved again unchanged, it leaves the
// stock, the money ledger and its own rows as they were; edited, it reads back the edit; deleted,
// it leaves the stock, the ledger and its table as they were before it.
namespace {

using Values = QVariantMap;

struct Material {
    QString name, grade, unit, subCategory;
};

const Material kMaterials[] = {
    {QStringLiteral("圆钢"), QStringLiteral("Φ12"), QStringLiteral("吨"), QStringLiteral("钢材")},
    {QStringLiteral("水泥"), QStringLiteral("P.O42.5"), QStringLiteral("袋"), QStringLiteral("胶凝")}};

const QString kCash = QStringLiteral("现金");
const QString kNo = QStringLiteral("RT0001");

QString why(const DocOutcome& o) {
    QStringList parts{o.message};
    for (const StockMessage& m : o.notes)
        parts << m.text + QLatin1Char(' ') + m.reason;
    return parts.join(QLatin1Char('|'));
}

void exec(const QString& sql, const QVariantList& params = {}) {
    QString err;
    QVERIFY2(Sql::exec(sql, params, &err), qPrintable(err));
}

// The two materials in stock, in each category a document or register may move.
void seedStock() {
    exec(QStringLiteral("DELETE FROM 材料规格表"));
    int no = 0;
    for (const char* category : {"大材", "零星材料", "租赁材料"})
        for (const Material& m : kMaterials)
            exec(QStringLiteral(
                     "INSERT INTO 材料规格表 (编号, 类别, 品名, 规格, 单位, 数量, 单位平均价格, 类别2) "
                     "VALUES (?, ?, ?, ?, ?, 100, 10, ?)"),
                 {++no, QString::fromUtf8(category), m.name, m.grade, m.unit, m.subCategory});
}

// A value of its own for a field of a type: today for dates, a number, a text naming the column.
QVariant ownValue(const DocField& f, int line = 0) {
    switch (f.type) {
    case FieldType::Date:
        return QStringLiteral("2014-07-01");
    case FieldType::Number:
        return 3.0 + line;
    case FieldType::Text:
        break;
    }
    return f.column + QStringLiteral("甲") + (line > 0 ? QString::number(line) : QString());
}

// The material's own columns of a stock policy, and its quantity and price.
std::optional<QVariant> materialValue(const StockPolicy& s, const QString& column, const Material& m,
                                      int line) {
    if (column == s.name) return m.name;
    if (column == s.grade) return m.grade;
    if (column == s.unit) return m.unit;
    if (column == QStringLiteral("类别2")) return m.subCategory;
    if (column == s.quantity) return 2.5 + line;
    if (!s.price.isEmpty() && column == s.price) return 12.0;
    return std::nullopt;
}

// A value as the store hands it back, numbers compared as numbers.
QString comparable(FieldType type, const QVariant& v) {
    if (type == FieldType::Number) return QString::number(v.toDouble(), 'g', 15);
    return Sql::text(v);
}

QStringList fieldsOf(const QList<DocField>& fields, const Values& values) {
    QStringList out;
    for (const DocField& f : fields)
        out << f.column + QLatin1Char('=') + comparable(f.type, values.value(f.column));
    return out;
}

// The first of the plain texts a user may change on a saved record.
QString editedColumn(const QList<DocField>& fields, const Values& fixed) {
    for (const char* c : {"备注", "事由", "工地名称"})
        for (const DocField& f : fields)
            if (f.column == QString::fromUtf8(c) && !fixed.contains(f.column)) return f.column;
    return {};
}

// Every row of a table, every column but the row id, in a stable order.
QStringList tableRows(const QString& table) {
    QStringList rows;
    QSqlQuery q = Sql::query(QStringLiteral("SELECT * FROM ") + table);
    while (q.next()) {
        QStringList cells;
        const QSqlRecord rec = q.record();
        for (int c = 0; c < rec.count(); ++c)
            if (rec.fieldName(c) != QStringLiteral("ID"))
                cells << rec.fieldName(c) + QLatin1Char('=') + Sql::text(q.value(c));
        rows << cells.join(QLatin1Char('|'));
    }
    rows.sort();
    return rows;
}

struct Snapshot {
    QStringList stock, ledger, own;
};

#define COMPARE_SNAPSHOTS(actual, expected)                                                                  \
    do {                                                                                                     \
        const Snapshot a = (actual), e = (expected);                                                         \
        QCOMPARE(a.stock, e.stock);                                                                          \
        QCOMPARE(a.ledger, e.ledger);                                                                        \
        QCOMPARE(a.own, e.own);                                                                              \
    } while (false)

Snapshot snapshot(const QString& table) {
    return {tableRows(QStringLiteral("材料规格表")), tableRows(QStringLiteral("资金流水表")),
            tableRows(table)};
}

// ---- documents --------------------------------------------------------------------------------

struct DocCase {
    const char* form;
    std::function<DocSpec()> describe;
    Values header; // values a document of the kind must hold (its category, its business)
};

DocSpec noCreation(DocSpec (*make)(DirectDeliveryStore::AskCreate)) {
    return make([](const QString&) { return false; });
}

// Every DocSpec of the program, by its form.
const QList<DocCase>& docCases() {
    static const QList<DocCase> cases{
        {"建材入库登记", [] { return BulkReceiptStore::docSpec(); }, {}},
        {"大材直进直出管理", [] { return noCreation(DirectDeliveryStore::docSpec); }, {}},
        {"零星材料直进直出管理", [] { return noCreation(SundryDirectStore::docSpec); }, {}},
        {"大材出库登记", [] { return BulkIssueStore::docSpec(); }, {}},
        {"零星材料出库管理", [] { return SundryIssueStore::docSpec(); }, {}},
        {"零星材料入库管理", [] { return SundryReceiptStore::docSpec(); }, {}},
        {"采购计划管理", [] { return PlanStore::docSpec(); }, {}},
        {"库存盘点管理",
         [] { return StocktakeStore::docSpec(); },
         {{QStringLiteral("类别"), QStringLiteral("大材")}}},
        {"租赁材料管理",
         [] { return RentalStore::docSpec(); },
         {{QStringLiteral("业务类型"), RentalStore::kRent}}},
        {"租赁机械设备管理", [] { return MachineRentalStore::docSpec(); }, {}},
        // The store writes a fine's 大写 from its 金额 (3), whatever it is handed.
        {"罚款单",
         [] { return FineStore::docSpec(); },
         {{QStringLiteral("付款方式"), FineStore::kCash},
          {QStringLiteral("大写"), QStringLiteral("叁元整")}}},
    };
    return cases;
}

// A value for every field: the number, the signed-in maker, paid in cash (so that the ledger
// gets its row), the case's own values, and values of their own.
DocRecord documentOf(const DocSpec& desc, const Values& fixed) {
    DocRecord r;
    r.no = kNo;
    for (const DocField& f : desc.header) {
        QVariant v = ownValue(f);
        if (f.column == desc.key) v = kNo;
        if (f.column == desc.maker) v = QStringLiteral("vorel");
        if (desc.ledger.enabled && f.column == desc.ledger.flag) v = desc.ledger.paidValue;
        if (desc.ledger.enabled && f.column == desc.ledger.method) v = desc.ledger.cash;
        r.header.insert(f.column, fixed.value(f.column, v));
    }
    if (desc.lines.isEmpty()) r.lines << Values();
    for (int i = 0; i < (desc.lines.isEmpty() ? 0 : 2); ++i) {
        Values line;
        for (const DocField& f : desc.lines) {
            QVariant v = materialValue(desc.stock, f.column, kMaterials[i], i).value_or(ownValue(f, i));
            if (f.column == desc.ledger.amount) v = (2.5 + i) * 12.0;
            line.insert(f.column, v);
        }
        r.lines << line;
    }
    return r;
}

// The document as a list of its fields, line by line.
QStringList shown(const DocSpec& desc, const DocRecord& doc) {
    QStringList out{QStringLiteral("no=") + doc.no};
    out << fieldsOf(desc.header, doc.header);
    for (const Values& line : doc.lines)
        out << QStringLiteral("line: ") + fieldsOf(desc.lines, line).join(QLatin1Char('|'));
    return out;
}

// ---- registers --------------------------------------------------------------------------------

struct RegisterCase {
    const char* form;
    std::function<const RegisterSpec&()> describe;
    Values fixed; // values a record of the register must hold, the ones its store works out among them
    bool ledger;  // each record has its row in the money ledger
    // Its store's own save and delete, where it has them; else RegisterStore's.
    std::function<DocOutcome(bool isNew, const QList<Values>& rows)> save = {};
    std::function<DocOutcome(const QString& key)> remove = {};
};

Values moneyIn(const char* method) {
    return {{QString::fromUtf8(method), kCash}};
}

const QList<RegisterCase>& registerCases() {
    static const QList<RegisterCase> cases{
        {"建材退库登记", []() -> const RegisterSpec& { return BulkReturnStore::docSpec(); }, {}, false},
        {"零星材料退库登记",
         []() -> const RegisterSpec& { return SundryRegisterStore::returnSpec(); },
         {},
         false},
        {"零星材料出库登记",
         []() -> const RegisterSpec& { return SundryRegisterStore::issueSpec(); },
         {},
         false},
        {"材料报损管理",
         []() -> const RegisterSpec& { return LossStore::docSpec(); },
         {{QStringLiteral("类别"), QStringLiteral("大材")}},
         false,
         [](bool, const QList<Values>& rows) { return LossStore::save(rows.first()); },
         LossStore::remove},
        {"借用登记",
         []() -> const RegisterSpec& { return LendingStore::lendingSpec(); },
         {{QStringLiteral("归还标志"), LendingStore::kOpen}},
         false,
         [](bool isNew, const QList<Values>& rows) { return LendingStore::save(isNew, rows); },
         LendingStore::remove},
        {"租赁材料登记",
         []() -> const RegisterSpec& { return RentalStore::registerSpec(); },
         {{QStringLiteral("业务类型"), RentalStore::kRent}},
         false},
        {"运输登记", []() -> const RegisterSpec& { return TripStore::registerSpec(); }, {}, true},
        {"其它支出登记",
         []() -> const RegisterSpec& { return MoneyRecords::registerSpec(MoneyRecords::Kind::Expense); },
         moneyIn("付款方式"), true},
        {"入帐登记",
         []() -> const RegisterSpec& { return MoneyRecords::registerSpec(MoneyRecords::Kind::Income); },
         moneyIn("收款方式"), true},
        {"工资表登记",
         WageStore::paymentSpec,
         {{QStringLiteral("付款方式"), kCash},
          {QStringLiteral("应付年份"), QStringLiteral("2026")},
          {QStringLiteral("应付月份"), QStringLiteral("12")},
          {QStringLiteral("大写"), QStringLiteral("叁元整")}},
         true,
         WageStore::savePayments,
         WageStore::removePayment},
        // No attendance, payments or debts: the settlement is the typed amount due less the
        // deduction plus the reward.
        {"工资结算",
         WageStore::settlementSpec,
         {{QStringLiteral("付款方式"), kCash},
          {QStringLiteral("欠款金额"), 0.0},
          {QStringLiteral("已付金额"), 0.0},
          {QStringLiteral("结算金额"), 3.0},
          {QStringLiteral("大写"), QStringLiteral("叁元整")}},
         true,
         WageStore::saveSettlements,
         WageStore::removeSettlement},
    };
    return cases;
}

// A value for every column but a counter the database gives: the number, the material, the
// yes/no word meaning yes, the case's own values, and values of their own.
Values recordOf(const RegisterSpec& desc, const Values& fixed) {
    Values r;
    for (const DocField& f : desc.columns) {
        if (desc.counterKey() && f.column == desc.key) continue;
        QVariant v = materialValue(desc.stock, f.column, kMaterials[0], 0).value_or(ownValue(f));
        if (f.column == desc.number) v = desc.wholeNumbers ? QVariant(QStringLiteral("1")) : QVariant(kNo);
        if (f.column == desc.yesNo.column) v = desc.yesNo.yes;
        r.insert(f.column, fixed.value(f.column, v));
    }
    return r;
}

// The record as its table holds it: a yes/no word as 1 or 0.
Values storedForm(const RegisterSpec& desc, Values r) {
    if (!desc.yesNo.column.isEmpty())
        r.insert(desc.yesNo.column, r.value(desc.yesNo.column).toString() == desc.yesNo.yes ? 1 : 0);
    return r;
}

} // namespace

class TstRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void everyDocSpec_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < docCases().size(); ++i)
            QTest::newRow(docCases().at(i).form) << i;
    }

    void everyDocSpec() {
        QFETCH(int, index);
        CoreEnv env;
        seedStock();
        const DocCase& c = docCases().at(index);
        const DocSpec desc = c.describe();
        const Snapshot before = snapshot(desc.table);
        const DocRecord doc = documentOf(desc, c.header);

        const DocOutcome saved = DocStore::save(desc, doc, true);
        QVERIFY2(saved, qPrintable(why(saved)));
        QString error;
        const auto loaded = DocStore::load(desc, doc.no, &error);
        QVERIFY2(loaded, qPrintable(error));
        QCOMPARE(shown(desc, *loaded), shown(desc, doc));
        const Snapshot afterSave = snapshot(desc.table);
        QCOMPARE(afterSave.stock == before.stock, desc.stock.effect == StockPolicy::Effect::None);
        QCOMPARE(afterSave.ledger == before.ledger, !desc.ledger.enabled);

        if (desc.stock.effect == StockPolicy::Effect::SetCount) {
            // A count stands once saved: neither changed nor deleted, and refusing leaves it.
            const QString once = QStringLiteral("已经保存的盘点单不能修改或删除！");
            QCOMPARE(DocStore::save(desc, *loaded, false).message, once);
            QCOMPARE(DocStore::remove(desc, doc.no).message, once);
            COMPARE_SNAPSHOTS(snapshot(desc.table), afterSave);
            return;
        }

        const DocOutcome again = DocStore::save(desc, *loaded, false);
        QVERIFY2(again, qPrintable(why(again)));
        COMPARE_SNAPSHOTS(snapshot(desc.table), afterSave);

        DocRecord edited = *loaded;
        const QString column = editedColumn(desc.header, c.header);
        QVERIFY(!column.isEmpty());
        edited.header.insert(column, edited.text(column) + QStringLiteral("乙"));
        if (desc.stock.effect != StockPolicy::Effect::None) {
            Values& line = edited.lines.first();
            line.insert(desc.stock.quantity, line.value(desc.stock.quantity).toDouble() + 1);
        }
        const DocOutcome changed = DocStore::save(desc, edited, false);
        QVERIFY2(changed, qPrintable(why(changed)));
        const auto reloaded = DocStore::load(desc, doc.no, &error);
        QVERIFY2(reloaded, qPrintable(error));
        QCOMPARE(shown(desc, *reloaded), shown(desc, edited));

        const DocOutcome removed = DocStore::remove(desc, doc.no);
        QVERIFY2(removed, qPrintable(why(removed)));
        QVERIFY(!DocStore::load(desc, doc.no));
        COMPARE_SNAPSHOTS(snapshot(desc.table), before);
    }

    void everyRegisterSpec_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < registerCases().size(); ++i)
            QTest::newRow(registerCases().at(i).form) << i;
    }

    void everyRegisterSpec() {
        QFETCH(int, index);
        CoreEnv env;
        seedStock();
        const RegisterCase& c = registerCases().at(index);
        const RegisterSpec& desc = c.describe();
        const auto save = [&](bool isNew, const Values& row) {
            return c.save  ? c.save(isNew, {row})
                   : isNew ? RegisterStore::saveNew(desc, {row})
                           : RegisterStore::saveShown(desc, {row});
        };
        const auto remove = [&](const QString& key) {
            return c.remove ? c.remove(key) : RegisterStore::remove(desc, key);
        };
        const Snapshot before = snapshot(desc.table);
        Values record = recordOf(desc, c.fixed);

        const DocOutcome saved = save(true, record);
        QVERIFY2(saved, qPrintable(why(saved)));
        QString key = record.value(desc.key).toString();
        if (desc.counterKey()) {
            key = Sql::text(Sql::scalar(
                QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(desc.key, desc.table, desc.number),
                {record.value(desc.number)}));
            QVERIFY(!key.isEmpty());
            record.insert(desc.key, key);
        }
        QString error;
        const auto loaded = RegisterStore::load(desc, key, &error);
        QVERIFY2(loaded, qPrintable(error));
        QCOMPARE(fieldsOf(desc.columns, *loaded), fieldsOf(desc.columns, storedForm(desc, record)));
        const Snapshot afterSave = snapshot(desc.table);
        QCOMPARE(afterSave.stock == before.stock, desc.stock.effect == StockPolicy::Effect::None);
        QCOMPARE(afterSave.ledger == before.ledger, !c.ledger);

        const DocOutcome again = save(false, record);
        QVERIFY2(again, qPrintable(why(again)));
        COMPARE_SNAPSHOTS(snapshot(desc.table), afterSave);

        const QString column = editedColumn(desc.columns, c.fixed);
        QVERIFY(!column.isEmpty());
        Values edited = record;
        edited.insert(column, record.value(column).toString() + QStringLiteral("乙"));
        const DocOutcome changed = save(false, edited);
        QVERIFY2(changed, qPrintable(why(changed)));
        const auto reloaded = RegisterStore::load(desc, key, &error);
        QVERIFY2(reloaded, qPrintable(error));
        QCOMPARE(fieldsOf(desc.columns, *reloaded), fieldsOf(desc.columns, storedForm(desc, edited)));

        const DocOutcome removed = remove(key);
        QVERIFY2(removed, qPrintable(why(removed)));
        QVERIFY(!RegisterStore::load(desc, key));
        COMPARE_SNAPSHOTS(snapshot(desc.table), before);
    }
};

CORVANE_TEST(TstRoundTrip)
#include "tst_roundtrip.moc"
