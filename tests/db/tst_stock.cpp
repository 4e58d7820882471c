/*
 * Pins down how stock quantity and average price move when receipts and issues are saved, changed
 * or taken back. Tests plant rows with addStock, move them through UpdateKc or the reverse
 * functions and read them back with stockOf, so the table 材料规格表 is the state that the steps share.
 * Messages come back in StockNotes, while questions go through ask to the answers scripted in
 * env.prompts. Where undoing matters, a Transaction leaves its block without a commit and the rows
 * are read afterwards.
 */
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/Prompt.h"
#include "core/app/AppContext.h"
#include "core/db/ReceiptAverages.h"
#include "core/db/Sql.h"
#include "core/db/Stock.h"
#include "core/db/Transaction.h"

#include <QTest>

// Lets StockOp be a column type in the data tables and be read back by QFETCH.
Q_DECLARE_METATYPE(StockOp)

namespace {
const QString kBulk = QStringLiteral("大材");
const QString kSteel = QStringLiteral("测试钢筋");
const QString kSpec = QStringLiteral("Φ12");
const QString kFailed = QStringLiteral("数据表更新失败！");

Num::Decimal stockDec(double v) {
    return Num::Decimal::of(v);
}

// A 大材 line of a saved document.
StockLine stockMove(const QString& name, const QString& grade, double quantity, double price,
                    StockDirection direction) {
    // The fields are filled by position, so this order must follow the declaration of StockLine.
    // Quantity and price have the same type, and swapping them would still compile.
    return {kBulk, name, grade, stockDec(quantity), stockDec(price), direction};
}

QString negativeWarning(const QString& name, const QString& grade) {
    return name + QLatin1Char(' ') + grade +
           QStringLiteral("操作后库存将为负数，请通过库存盘点功能恢复正常值！");
}

// A stock row of our own; an invalid QVariant stores NULL.
void addStock(const QString& name, const QVariant& quantity, const QVariant& price,
              const QString& grade = kSpec) {
    // Numbers grow with each call, starting at 1 in an empty table. The row added first therefore
    // has the lower number, which stockOf and the test with two equal rows rely on.
    const int no = Sql::scalar(QStringLiteral("SELECT coalesce(max(编号), 0) + 1 FROM 材料规格表")).toInt();
    QString err;
    if (!Sql::exec(QStringLiteral("INSERT INTO 材料规格表 (编号, 类别, 品名, 规格, 单位, 数量, 单位平均价格) "
                                  "VALUES (?, ?, ?, ?, '吨', ?, ?)"),
                   {no, kBulk, name, grade, quantity, price}, &err))
        QFAIL(qPrintable(err));
}

// Kept as QVariant so that a NULL column can be told from 0.
struct Stock {
    QVariant quantity;
    QVariant price;
};
Stock stockOf(const QString& name, const QString& grade = kSpec) {
    // With equal rows the one with the lowest 编号 is returned, the same row that UpdateKc is
    // expected to move.
    QSqlQuery q =
        Sql::query(QStringLiteral("SELECT 数量, 单位平均价格 FROM 材料规格表 WHERE 类别 = ? AND 品名 = ? "
                                  "AND 规格 = ? ORDER BY 编号"),
                   {kBulk, name, grade});
    // Without a row both members are invalid, which missingMaterial uses to see that nothing was
    // created.
    if (!q.next()) return {};
    return {q.value(0), q.value(1)};
}

int rowsOf(const QString& name) {
    return Sql::scalar(QStringLiteral("SELECT count(*) FROM 材料规格表 WHERE 品名 = ?"), {name}).toInt();
}

QStringList texts(const StockNotes& notes) {
    QStringList out;
    // A reason goes on a second line under its text. Comparing with the bare text thus also checks
    // that no reason was given.
    for (const StockMessage& m : notes)
        out << (m.reason.isEmpty() ? m.text : m.text + QLatin1Char('\n') + m.reason);
    return out;
}

// Receives with reweighting and no old quantity. Without notes a failure shows only as a false
// result.
bool receiveLine(const QString& name, double quantity, double price, StockNotes* notes = nullptr) {
    return UpdateKc(StockOp::Receive, kBulk, name, kSpec, stockDec(quantity), {}, stockDec(price),
                    PriceFlag::Reweight, QStringLiteral("吨"), notes);
}

// The form's side of the questions: Prompt::question, answered by the test's script.
bool ask(const QString& question) {
    return Prompt::question(question);
}

QVariant null() {
    return QVariant();
}
} // namespace

class TstStock : public QObject {
    Q_OBJECT

private slots:
    // With the flag set, the expected price is (|stock| * old price + quantity * new price) /
    // (|stock| + quantity), rounded to three decimals. The quantity is simply added, sign
    // included.
    void receive_data() {
        QTest::addColumn<QVariant>("quantity0");
        QTest::addColumn<QVariant>("price0");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<bool>("reweight");
        QTest::addColumn<double>("expectedQuantity");
        QTest::addColumn<double>("expectedPrice");
        // (10 * 5 + 10 * 6) / 20 = 5.5.
        QTest::newRow("weighted") << QVariant(10.0) << QVariant(5.0) << 10.0 << 6.0 << true << 20.0 << 5.5;
        // The old price 5.5 has no weight at quantity 0, so 7.1234 is taken over and still
        // rounded, to 7.123.
        QTest::newRow("no stock: new price rounded")
            << QVariant(0.0) << QVariant(5.5) << 3.0 << 7.1234 << true << 3.0 << 7.123;
        QTest::newRow("empty stock") << null() << QVariant(5.5) << 3.0 << 7.1234 << true << 3.0 << 7.123;
        // A stock without a price must not count as costing 0: that would give 13 / 6 = 2.167 and
        // not 6.5.
        QTest::newRow("empty price") << QVariant(4.0) << null() << 2.0 << 6.5 << true << 6.0 << 6.5;
        // The price is (4 * 5 + 6 * 8) / (4 + 6) = 6.8, while the quantity becomes -4 + 6 = 2.
        // Weighing with -4 would give 28 / 2 = 14.
        QTest::newRow("negative stock weighs its size")
            << QVariant(-4.0) << QVariant(5.0) << 6.0 << 8.0 << true << 2.0 << 6.8;
        // (30 + 39.999999) / 6 = 11.6666665, rounded to 11.667.
        QTest::newRow("rounded to three")
            << QVariant(3.0) << QVariant(10.0) << 3.0 << 13.333333 << true << 6.0 << 11.667;
        // (2 + 2.001) / 2 = 2.0005 lies exactly between two results; rounding half to even would
        // give 2.000.
        QTest::newRow("half away from zero")
            << QVariant(1.0) << QVariant(2.0) << 1.0 << 2.001 << true << 2.0 << 2.001;
        QTest::newRow("price kept without the flag")
            << QVariant(10.0) << QVariant(5.0) << 10.0 << 6.0 << false << 20.0 << 5.0;
        QTest::newRow("15 digits") << QVariant(0.1) << QVariant(1.0) << 0.2 << 1.0 << true << 0.3 << 1.0;
    }
    void receive() {
        TestEnv env;
        QFETCH(QVariant, quantity0);
        QFETCH(QVariant, price0);
        QFETCH(double, quantity);
        QFETCH(double, price);
        QFETCH(bool, reweight);
        QFETCH(double, expectedQuantity);
        QFETCH(double, expectedPrice);
        addStock(kSteel, quantity0, price0);
        StockNotes notes;
        QVERIFY(UpdateKc(StockOp::Receive, kBulk, kSteel, kSpec, stockDec(quantity), {}, stockDec(price),
                         reweight ? PriceFlag::Reweight : PriceFlag::Keep, QStringLiteral("吨"), &notes));
        const Stock s = stockOf(kSteel);
        QCOMPARE(s.quantity.toDouble(), expectedQuantity);
        QCOMPARE(s.price.toDouble(), expectedPrice);
        // An ordinary receipt is silent: it leaves no note for the form and shows no prompt.
        QCOMPARE(notes.size(), 0);
        QCOMPARE(env.prompts.shown.size(), 0);
    }

    void operations_data() {
        QTest::addColumn<StockOp>("op");
        QTest::addColumn<QVariant>("quantity0");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("old");
        QTest::addColumn<double>("expected");
        // The old quantity is taken out and the new one put in: 10 - 4 + 7 = 13.
        QTest::newRow("replace received") << StockOp::ReplaceReceived << QVariant(10.0) << 7.0 << 4.0 << 13.0;
        QTest::newRow("replace received, no old")
            << StockOp::ReplaceReceived << QVariant(10.0) << 3.0 << 0.0 << 13.0;
        QTest::newRow("take out") << StockOp::TakeOut << QVariant(10.0) << 3.0 << 0.0 << 7.0;
        // For an issue the signs turn round: the old 4 comes back before the new 7 goes out, so 10
        // + 4 - 7 = 7.
        QTest::newRow("replace issued") << StockOp::ReplaceIssued << QVariant(10.0) << 7.0 << 4.0 << 7.0;
        QTest::newRow("replace issued, no old")
            << StockOp::ReplaceIssued << QVariant(10.0) << 3.0 << 0.0 << 7.0;
        // A count replaces the quantity, so 0 is a real result here and must not be read as
        // nothing entered.
        QTest::newRow("set counted to 0") << StockOp::SetCounted << QVariant(10.0) << 0.0 << 0.0 << 0.0;
        QTest::newRow("add back") << StockOp::AddBack << QVariant(10.0) << 2.5 << 0.0 << 12.5;
        // A NULL quantity counts as 0 when something is added to it.
        QTest::newRow("add back to empty") << StockOp::AddBack << null() << 2.5 << 0.0 << 2.5;
        QTest::newRow("binary noise removed") << StockOp::TakeOut << QVariant(0.3) << 0.1 << 0.0 << 0.2;
    }
    void operations() {
        TestEnv env;
        QFETCH(StockOp, op);
        QFETCH(QVariant, quantity0);
        QFETCH(double, quantity);
        QFETCH(double, old);
        QFETCH(double, expected);
        addStock(kSteel, quantity0, 5.0);
        // The price and the flag are passed but only a receive may use them.
        StockNotes notes;
        // The price passed is 9 and the stock costs 5, so an operation that wrongly reweighed
        // would show in the price check below.
        QVERIFY(UpdateKc(op, kBulk, kSteel, kSpec, stockDec(quantity), stockDec(old), stockDec(9),
                         PriceFlag::Reweight, QStringLiteral("吨"), &notes));
        QCOMPARE(stockOf(kSteel).quantity.toDouble(), expected);
        QCOMPARE(stockOf(kSteel).price.toDouble(), 5.0);
        QVERIFY(notes.isEmpty());
        QVERIFY(env.prompts.shown.isEmpty());
    }

    // The warning comes back as a note for the form; nothing is shown inside the transaction.
    void negativeStockIsWarnedAndSaved() {
        TestEnv env;
        addStock(kSteel, 2.0, 5.0);
        StockNotes notes;
        // 2 - 3.5 = -1.5 is stored and the call returns true: a negative stock is a warning, not a
        // failure.
        QVERIFY(UpdateKc(StockOp::TakeOut, kBulk, kSteel, kSpec, stockDec(3.5), {}, {}, PriceFlag::Keep,
                         QStringLiteral("吨"), &notes));
        QCOMPARE(stockOf(kSteel).quantity.toDouble(), -1.5);
        QCOMPARE(texts(notes), QStringList{negativeWarning(kSteel, kSpec)});
        QCOMPARE(notes.first().kind, StockMessage::Kind::Warning);
        QVERIFY(env.prompts.shown.isEmpty());
    }

    void unknownOperationChangesNothing() {
        TestEnv env;
        addStock(kSteel, -2.0, null());
        addStock(QStringLiteral("测试水泥"), null(), null());
        StockNotes notes;
        // Neither number is an operation, yet the call succeeds. Quantity, old quantity and price
        // are all nonzero, so a fall-through into some operation would change the rows.
        for (int code : {0, 7}) {
            QVERIFY(UpdateKc(StockOp(code), kBulk, kSteel, kSpec, stockDec(5), stockDec(1), stockDec(3),
                             PriceFlag::Reweight, {}, &notes));
            QVERIFY(UpdateKc(StockOp(code), kBulk, QStringLiteral("测试水泥"), kSpec, stockDec(5),
                             stockDec(1), stockDec(3), PriceFlag::Reweight, {}, &notes));
        }
        QCOMPARE(stockOf(kSteel).quantity.toDouble(), -2.0);
        QVERIFY(stockOf(kSteel).price.isNull());
        QVERIFY(stockOf(QStringLiteral("测试水泥")).quantity.isNull());
        // A stock already below zero is still pointed out.
        QCOMPARE(texts(notes), QStringList({negativeWarning(kSteel, kSpec), negativeWarning(kSteel, kSpec)}));
    }

    void onlyTheFirstOfTwoEqualRowsMoves() {
        TestEnv env;
        // Both rows match the same category, name and grade, so only 编号 tells them apart.
        addStock(kSteel, 1.0, 2.0);
        addStock(kSteel, 1.0, 2.0);
        QVERIFY(receiveLine(kSteel, 1, 4));
        // The inner query sorts before the values are joined: 1 + 1 = 2 for the first row, while
        // the second keeps 1.
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT group_concat(数量) FROM (SELECT 数量 FROM 材料规格表 "
                                            "WHERE 品名 = ? ORDER BY 编号)"),
                             {kSteel})
                     .toString(),
                 QStringLiteral("2.0,1.0"));
    }

    // |stock| + quantity is 0: the average cannot be taken.
    void averageOverNothingFailsAndTheCallerRollsBack() {
        TestEnv env;
        addStock(kSteel, 5.0, 4.0);
        addStock(QStringLiteral("测试水泥"), 1.0, 1.0);
        StockNotes notes;
        {
            Transaction tx;
            // This receipt succeeds and raises the stock from 1 to 3 inside the transaction, so
            // the rollback has something to undo.
            QVERIFY(receiveLine(QStringLiteral("测试水泥"), 2, 1, &notes));
            // 5 + (-5) = 0 would be the divisor, so the call returns false and adds the failure
            // note. Leaving the block without a commit then rolls back both lines.
            QVERIFY(!receiveLine(kSteel, -5, 3, &notes));
        }
        QCOMPARE(texts(notes), QStringList{kFailed});
        QCOMPARE(notes.first().kind, StockMessage::Kind::Failure);
        QCOMPARE(stockOf(kSteel).quantity.toDouble(), 5.0);
        QCOMPARE(stockOf(kSteel).price.toDouble(), 4.0);
        QCOMPARE(stockOf(QStringLiteral("测试水泥")).quantity.toDouble(), 1.0);
    }

    void missingMaterial_data() {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<StockOp>("op");
        QTest::addColumn<double>("old");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QVariant>("created"); // the new row's 数量; invalid: no row
        // When creating is not allowed, the answer makes no difference: yes and no both end
        // without a row.
        QTest::newRow("not allowed, yes") << false << true << StockOp::Receive << 0.0 << false << QVariant();
        QTest::newRow("not allowed, no") << false << false << StockOp::Receive << 0.0 << false << QVariant();
        QTest::newRow("allowed, no") << true << false << StockOp::Receive << 0.0 << false << QVariant();
        QTest::newRow("allowed, receive") << true << true << StockOp::Receive << 0.0 << true << QVariant(5.0);
        // A new row starts from 0, so taking out 5 leaves -5. Creating the material does not
        // depend on having any to issue.
        QTest::newRow("allowed, take out")
            << true << true << StockOp::TakeOut << 0.0 << true << QVariant(-5.0);
        // 0 + 2 - 5 = -3: the old issue is given back even though the row is new.
        QTest::newRow("allowed, replace issued")
            << true << true << StockOp::ReplaceIssued << 2.0 << true << QVariant(-3.0);
        // The old 2 is not deducted, unlike in the row above: the new row never held it, so it
        // gets 5 and not 3.
        QTest::newRow("allowed, replace received")
            << true << true << StockOp::ReplaceReceived << 2.0 << true << QVariant(5.0);
        QTest::newRow("allowed, counted")
            << true << true << StockOp::SetCounted << 0.0 << true << QVariant(5.0);
    }
    void missingMaterial() {
        TestEnv env;
        QFETCH(bool, allowed);
        QFETCH(bool, yes);
        QFETCH(StockOp, op);
        QFETCH(double, old);
        QFETCH(bool, result);
        QFETCH(QVariant, created);
        const QString name = QStringLiteral("新型砌块");
        const QString grade = QStringLiteral("200*300");
        app().allowNewMaterial = allowed;
        if (yes)
            env.prompts.yes();
        else
            env.prompts.no();
        // The question is put before the transaction; UpdateKc then creates what was agreed to.
        StockNotes notes;
        // Both lines name the same material but differ in quantity and price, so the question has
        // to be merged by material and not by whole line.
        const QList<StockLine> lines{stockMove(name, grade, 5, 3.14159, StockDirection::Receipt),
                                     stockMove(name, grade, 1, 2, StockDirection::Receipt)};
        bool saved = AskMissingMaterials(lines, allowed, ask, &notes);
        QCOMPARE(env.prompts.unanswered, 0);
        if (saved) {
            Transaction tx;
            // The commit is reached only if the update succeeded; otherwise tx ends uncommitted
            // with this block.
            saved = UpdateKc(op, kBulk, name, grade, stockDec(5), stockDec(old), stockDec(3.14159),
                             PriceFlag::Reweight, QStringLiteral("块"), &notes) &&
                    tx.commit();
        }
        QCOMPARE(saved, result);

        // Both calls write to the same notes. AskMissingMaterials adds the refusal and UpdateKc
        // the success, so told holds at most one text; a plain no to the allowed question adds
        // none.
        QStringList questions, told;
        if (!allowed) {
            questions << QStringLiteral("材料库中没有新型砌块,200*300该种物资请核实！");
            told << QStringLiteral("在物资库中新建该种物资失败！，请手工在原材料参数设置中设置后再操作！");
        } else {
            questions << QStringLiteral("材料库(原材料参数设置-》原材料期初数据初始化)中没有新型砌块,200*300"
                                        "该种物资请核实！,是否让系统自动在物资库中新建该物资目录！");
        }
        if (created.isValid()) told << QStringLiteral("在物资库中新建该种物资成功！");
        QCOMPARE(env.prompts.texts(), questions); // once for the two lines of the material
        QCOMPARE(texts(notes), told);

        const Stock s = stockOf(name, grade);
        QCOMPARE(s.quantity.isValid(), created.isValid());
        // Creating a material also writes its name to 材料品名表, and a refusal must leave that table
        // without it too.
        const int names =
            Sql::scalar(QStringLiteral("SELECT count(*) FROM 材料品名表 WHERE 类别 = ? AND 品名 = ?"),
                        {kBulk, name})
                .toInt();
        QCOMPARE(names, created.isValid() ? 1 : 0);
        if (created.isValid()) {
            QCOMPARE(s.quantity.toDouble(), created.toDouble());
            QCOMPARE(s.price.toDouble(), 3.14159); // taken as given, not rounded
            QCOMPARE(
                Sql::scalar(QStringLiteral("SELECT 单位 FROM 材料规格表 WHERE 品名 = ?"), {name}).toString(),
                QStringLiteral("块"));
        }
    }

    void newMaterialNumbers() {
        TestEnv env;
        app().allowNewMaterial = true;
        // With the table empty, new rows must be numbered from 1, which the check for "1,2" below
        // relies on.
        QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 材料规格表")));
        // Read before the first receipt, since that adds a name; the new name has to get the next
        // number.
        const int maxName = Sql::scalar(QStringLiteral("SELECT max(编号) FROM 材料品名表")).toInt();
        QVERIFY(receiveLine(QStringLiteral("新型砌块"), 1, 2));
        // 钢筋 is a seeded 大材 name: no second name row.
        QVERIFY(UpdateKc(StockOp::Receive, kBulk, QStringLiteral("钢筋"), QStringLiteral("Φ99"), stockDec(1),
                         {}, stockDec(2), PriceFlag::Reweight, {}, nullptr));
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT group_concat(编号) FROM 材料规格表")).toString(),
                 QStringLiteral("1,2"));
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT 编号 FROM 材料品名表 WHERE 品名 = '新型砌块'")).toInt(),
                 maxName + 1);
        QCOMPARE(Sql::scalar(
                     QStringLiteral("SELECT count(*) FROM 材料品名表 WHERE 品名 = '钢筋' AND 类别 = '大材'"))
                     .toInt(),
                 1);
    }

    void tooLongNameIsNamed() {
        TestEnv env;
        app().allowNewMaterial = true;
        StockNotes notes;
        // 31 characters, one over the limit. The material is unknown, so creating it fails, and
        // the reason stands under the general failure text.
        QVERIFY(!UpdateKc(StockOp::Receive, kBulk, QString(31, QChar(0x7816)), kSpec, stockDec(1), {},
                          stockDec(1), PriceFlag::Reweight, {}, &notes));
        QCOMPARE(texts(notes), QStringList{kFailed + QStringLiteral("\n品名不能超过30个字符！")});
    }

    void missingMaterialRollsBackWithTheCaller() {
        TestEnv env;
        addStock(kSteel, 10.0, 5.0);
        {
            Transaction tx;
            // The first issue brings the stock to 6. The second finds no material and returns
            // false, and as the block ends without a commit, the stock reads 10 again.
            QVERIFY(UpdateKc(StockOp::TakeOut, kBulk, kSteel, kSpec, stockDec(4), {}, {}, PriceFlag::Keep, {},
                             nullptr));
            QVERIFY(!UpdateKc(StockOp::TakeOut, kBulk, QStringLiteral("无此材料"), kSpec, stockDec(1), {}, {},
                              PriceFlag::Keep, {}, nullptr));
        }
        QCOMPARE(stockOf(kSteel).quantity.toDouble(), 10.0);
    }

    // Saving an unchanged receipt again: its lines are taken back, then received again.
    void resavingAReceiptIsExact_data() {
        QTest::addColumn<QVariant>("quantity0");
        QTest::addColumn<QVariant>("price0");
        QTest::addColumn<QList<double>>("lines"); // quantity, price, quantity, price ...
        QTest::newRow("one line") << QVariant(3.0) << QVariant(10.0) << QList<double>{3, 13.333333};
        // 10 at 5 and 4 at 7.777 give 81.108 / 14, stored as 5.793; adding 6 at 3.3333 gives
        // 101.1018 / 20, stored as 5.055. The second line thus builds on an average that is
        // already rounded.
        QTest::newRow("two lines, one material")
            << QVariant(10.0) << QVariant(5.0) << QList<double>{4, 7.777, 6, 3.3333};
        QTest::newRow("two lines, taken back last first")
            << QVariant(17.5) << QVariant(26.28) << QList<double>{27, 67.2208, 3, 10.039};
        QTest::newRow("fractions") << QVariant(0.3) << QVariant(2.5) << QList<double>{0.1, 1.15, 0.2, 3.0571};
        QTest::newRow("empty stock") << null() << null() << QList<double>{5, 7.1234};
        QTest::newRow("stock without price") << QVariant(8.0) << null() << QList<double>{2, 9.9951};
        QTest::newRow("small stock, large receipt")
            << QVariant(0.5) << QVariant(100.0) << QList<double>{1000, 0.0017, 3, 55.5555};
    }
    void resavingAReceiptIsExact() {
        TestEnv env;
        QFETCH(QVariant, quantity0);
        QFETCH(QVariant, price0);
        QFETCH(QList<double>, lines);
        addStock(kSteel, quantity0, price0);
        QList<StockLine> stored;
        // Takes the values in pairs; the bound i + 1 keeps lines[i + 1] inside the list.
        for (int i = 0; i + 1 < lines.size(); i += 2)
            stored << stockMove(kSteel, kSpec, lines[i], lines[i + 1], StockDirection::Receipt);
        // Each line keeps the average it met, as the document stores do.
        QList<std::optional<Num::Decimal>> met;
        // met runs parallel to stored, one entry per line, so it is cleared for each save.
        // WeighingPrice must run before receiveLine, which overwrites the average it reads.
        const auto save = [&] {
            met.clear();
            for (const auto& l : stored) {
                std::optional<Num::Decimal> before;
                if (!WeighingPrice(kBulk, l.name, l.grade, &before)) return false;
                met << before;
                if (!receiveLine(l.name, l.quantity.toDouble(), l.price.toDouble())) return false;
            }
            return true;
        };
        QVERIFY(save());
        const Stock saved = stockOf(kSteel);
        // Several rounds, since a small drift in one of them would add up. Each is compared with
        // the first save and not with the round before.
        for (int round = 0; round < 3; ++round) {
            Transaction tx;
            QString err;
            // Uses met from the previous save, which the next call of save then replaces.
            // Reversing and saving share one transaction, so the stock without the receipt is
            // never committed.
            QVERIFY2(ReverseReceiptStock(stored, met, {}, &err), qPrintable(err));
            QVERIFY(save());
            QVERIFY(tx.commit());
            QCOMPARE(stockOf(kSteel).quantity.toDouble(), saved.quantity.toDouble());
            QCOMPARE(stockOf(kSteel).price.toDouble(), saved.price.toDouble());
        }
        QVERIFY(env.prompts.shown.isEmpty());
    }

    void deletingAReceiptRestoresThePrice() {
        TestEnv env;
        addStock(kSteel, 10.0, 5.0);
        QVERIFY(receiveLine(kSteel, 10, 6));
        // The receipt made the price 5.5 for 20. Without a kept average it is worked back: (20 *
        // 5.5 - 10 * 6) / 10 = 5.
        QVERIFY(ReverseDocStock({stockMove(kSteel, kSpec, 10, 6, StockDirection::Receipt)}));
        QCOMPARE(stockOf(kSteel).quantity.toDouble(), 10.0);
        QCOMPARE(stockOf(kSteel).price.toDouble(), 5.0);
    }

    void reverseOtherDirections() {
        TestEnv env;
        addStock(kSteel, 10.0, 5.0);
        addStock(QStringLiteral("测试水泥"), 1.0, 7.0);
        addStock(QStringLiteral("测试黄砂"), 4.0, 3.0);
        // The price 99 on the Out and In lines is a marker: it must not reach the stock, because
        // only a receipt affects the average.
        const QList<StockLine> lines{
            stockMove(kSteel, kSpec, 2.5, 99, StockDirection::Out),
            stockMove(QStringLiteral("测试水泥"), kSpec, 3, 99, StockDirection::In),
            stockMove(QStringLiteral("无此材料"), kSpec, 3, 99, StockDirection::Out),
            // Taking back more than the stock holds leaves the price alone.
            stockMove(QStringLiteral("测试黄砂"), kSpec, 4, 1, StockDirection::Receipt),
        };
        QVERIFY(ReverseDocStock(lines));
        // Reversing an issue adds, so 10 + 2.5 = 12.5. Reversing a return subtracts, so 1 - 3 =
        // -2, and falling below zero does not stop it.
        QCOMPARE(stockOf(kSteel).quantity.toDouble(), 12.5);
        QCOMPARE(stockOf(kSteel).price.toDouble(), 5.0);
        QCOMPARE(stockOf(QStringLiteral("测试水泥")).quantity.toDouble(), -2.0);
        QCOMPARE(stockOf(QStringLiteral("测试水泥")).price.toDouble(), 7.0);
        // 4 - 4 = 0 leaves no quantity to spread a value over, so the price 3 is kept.
        QCOMPARE(stockOf(QStringLiteral("测试黄砂")).quantity.toDouble(), 0.0);
        QCOMPARE(stockOf(QStringLiteral("测试黄砂")).price.toDouble(), 3.0);
        // A material that no longer exists is passed over: the call still succeeds and no row is
        // created for it.
        QCOMPARE(rowsOf(QStringLiteral("无此材料")), 0);
        QVERIFY(env.prompts.shown.isEmpty());
    }

    void reverseIsAllOrNothing() {
        TestEnv env;
        addStock(kSteel, 10.0, 5.0);
        addStock(QStringLiteral("测试水泥"), 1.0, 7.0);
        // Only the steel row refuses updates, so one of the two lines can go through and the other
        // cannot.
        QVERIFY(Sql::exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON 材料规格表 WHEN OLD.品名 = '测试钢筋' "
                           "BEGIN SELECT RAISE(ABORT, 'locked'); END")));
        QString err;
        // No transaction is open here, so any undoing has to come from ReverseDocStock itself.
        QVERIFY(!ReverseDocStock({stockMove(kSteel, kSpec, 1, 0, StockDirection::Out),
                                  stockMove(QStringLiteral("测试水泥"), kSpec, 1, 0, StockDirection::Out)},
                                 &err));
        // The database's own message has to reach the caller, not just a general failure text.
        QVERIFY(err.contains(QStringLiteral("locked")));
        // Had this line been kept on its own, the quantity would be 1 + 1 = 2.
        QCOMPARE(stockOf(QStringLiteral("测试水泥")).quantity.toDouble(), 1.0);
    }
};

CORVANE_TEST(TstStock)
#include "tst_stock.moc"
