#include "StockFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/FlexGridEditors.h"
#include "common/PrintGate.h"
#include "core/stock/StocktakeStore.h"
#include "stock/StocktakeForm.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRadioButton>

using namespace StockFixture;

namespace {

enum GridColumn { No, Name, Grade, Unit, Before, Counted };

const QString kNo1 = QStringLiteral("PD140701001");
const QString kSand = QStringLiteral("中砂"), kSandGrade = QStringLiteral("细");

// A catalogue of its own, without the seeded materials.
void emptyCatalogue() {
    exec(QStringLiteral("DELETE FROM 材料规格表"));
    exec(QStringLiteral("DELETE FROM 材料品名表"));
}

// Bulk cement 14 at 12 and sand 5 at 3, a sundry cement of the same name and grade, the counter 王五.
void prepare() {
    emptyCatalogue();
    setStock(kCement, kGrade, 14, 12);
    setStock(kSand, kSandGrade, 5, 3, QStringLiteral("方"));
    setStock(kCement, kGrade, 9, 1, QStringLiteral("吨"), QStringLiteral("零星材料"));
    exec(
        QStringLiteral("INSERT INTO 材料品名表 (编号, 类别, 品名) VALUES (900, '大材', ?), (901, '大材', ?)"),
        {kCement, kSand});
    addStaff(7, QStringLiteral("王五"));
}

double stockOf(const QString& kind, const QString& name, const QString& grade) {
    return Sql::scalar(QStringLiteral("SELECT 数量 FROM 材料规格表 WHERE 类别 = ? AND 品名 = ? AND 规格 = ?"),
                       {kind, name, grade})
        .toDouble();
}

struct StocktakeDriver : DocFormDriver<StocktakeForm> {
    using DocFormDriver::DocFormDriver;

    QComboBox* box(const char* name) { return w<QComboBox>(QString::fromUtf8(name)); }
    QRadioButton* option(int i) { return w<QRadioButton>(QStringLiteral("Opt(%1)").arg(i)); }
    // 添加, the bulk category and the counter.
    void start() {
        press(QStringLiteral("添加"));
        chooseItem(box("CmbPD(0)"), QStringLiteral("大材"));
        box("CmbPD(1)")->setFocus();
        chooseItem(box("CmbPD(1)"), QStringLiteral("王五"));
    }
    void fill(int opt) { FormSteps::click(option(opt)); }
    // A line entered through its editors: the material chosen, the count typed (none when empty).
    void line(int row, const QString& name, const QString& grade, const QString& count) {
        choose(row, Name, name);
        choose(row, Grade, grade);
        if (!count.isEmpty()) type(row, Counted, count);
    }
};

} // namespace

class TstStocktake : public QObject {
    Q_OBJECT

private slots:
    // The road: every material of the category listed with its stock, the counts typed; the save
    // stores the lines under the category and sets each material's stock to its count, its
    // price and the other category's material of the same name untouched.
    void saveSetsStockToTheCounts() {
        TestEnv env;
        prepare();
        StocktakeDriver d(env);
        QCOMPARE(d.form.windowTitle(), QStringLiteral("库存盘点管理"));
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加"}));
        QVERIFY(d.w(QStringLiteral("CmdPl"))->isHidden());
        d.start();
        QCOMPARE(d.txt(0)->text(), kNo1);
        QCOMPARE(d.txt(2)->text(), QStringLiteral("vorel"));
        d.fill(1);
        QVERIFY(!d.w(QStringLiteral("CmdPl"))->isHidden());
        QCOMPARE(gridRows(d.lines()), (QStringList{"1|水泥|P.O42.5|吨|14", "2|中砂|细|方|5"}));
        d.type(1, Counted, QStringLiteral("13.5"));
        d.type(2, Counted, QStringLiteral("5"));
        d.txt(1)->setText(QStringLiteral("月末盘点"));
        env.prompts.clear();
        d.save();

        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("是否打印盘点单")});
        QCOMPARE(
            queryRows(QStringLiteral("SELECT 编号, 日期, 类别, 品名, 规格, 单位, 原数量, 现数量, 盘点人, "
                                     "制单人, 备注 FROM 盘点表 ORDER BY rowid")),
            (QStringList{kNo1 + "|2014-07-01|大材|水泥|P.O42.5|吨|14|13.5|王五|vorel|月末盘点",
                         kNo1 + "|2014-07-01|大材|中砂|细|方|5|5|王五|vorel|月末盘点"}));
        QCOMPARE(stockOf(QStringLiteral("大材"), kCement, kGrade), 13.5);
        QCOMPARE(stockOf(QStringLiteral("大材"), kSand, kSandGrade), 5.0);
        QCOMPARE(stockPrice(kCement, kGrade), 12.0);
        QCOMPARE(stockOf(QStringLiteral("零星材料"), kCement, kGrade), 9.0);
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加", "打印"}));
    }

    // A line editor left open gives way to any header box entered: it is hidden, not left over
    // its cell.
    void enteringAHeaderBoxHidesTheEditor_data() {
        QTest::addColumn<QString>("box");
        for (const char* b : {"Txt(1)", "TxtRq", "CmbPD(1)", "CmbLb"})
            QTest::newRow(b) << QString::fromLatin1(b);
    }
    void enteringAHeaderBoxHidesTheEditor() {
        QFETCH(QString, box);
        TestEnv env;
        prepare();
        StocktakeDriver d(env);
        d.start();
        d.fill(1);
        QWidget* editor = d.open(1, Counted);
        QVERIFY(editor && editor->isVisible());
        d.w(box)->setFocus(Qt::MouseFocusReason);
        QVERIFY(!editor->isVisible());
    }

    // A count that is no number never reaches the stock: its paste is refused, the editor refuses
    // it however it came in, and a cell holding it is refused at the save by line and column.
    void aCountThatIsNoNumberIsRefused_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("thousands separator") << "1,000";
        QTest::newRow("NaN") << "NaN";
        QTest::newRow("exponent") << "1e-9";
    }
    void aCountThatIsNoNumberIsRefused() {
        QFETCH(QString, text);
        TestEnv env;
        prepare();
        StocktakeDriver d(env);
        d.start();
        d.fill(1);
        auto* edit = qobject_cast<QLineEdit*>(d.open(1, Counted));
        QVERIFY(edit);
        env.prompts.clear();
        QApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), QString());
        QCOMPARE(env.prompts.shown.size(), 1);
        const QString refusal = QStringLiteral("盘点后数量“%1”不是数字").arg(text);
        env.prompts.clear();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(env.prompts.texts(), QStringList{refusal});
        QCOMPARE(d.cell(1, Counted), QString());
        edit->clear();
        QTest::keyClick(edit, Qt::Key_Tab);
        d.lines()->setTextMatrix(1, Counted, text);
        d.type(2, Counted, QStringLiteral("5"));
        d.refusedOnSave({QStringLiteral("第1行：") + refusal});
        QCOMPARE(stockOf(QStringLiteral("大材"), kCement, kGrade), 14.0);
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT count(*) FROM 盘点表")).toInt(), 0);
    }

    // A count typed (by an input method) or pasted in full-width digits is the number it reads.
    void aFullWidthCountIsItsNumber() {
        TestEnv env;
        prepare();
        StocktakeDriver d(env);
        d.start();
        d.fill(1);
        auto* first = qobject_cast<QLineEdit*>(d.open(1, Counted));
        QVERIFY(first);
        QInputMethodEvent typed(QString(), {});
        typed.setCommitString(QStringLiteral("１２３"));
        QApplication::sendEvent(first, &typed);
        QTest::keyClick(first, Qt::Key_Tab);
        auto* edit = qobject_cast<QLineEdit*>(d.open(2, Counted));
        QVERIFY(edit);
        QApplication::clipboard()->setText(QStringLiteral("４．５"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(d.cell(1, Counted), QStringLiteral("123"));
        QCOMPARE(d.cell(2, Counted), QStringLiteral("4.5"));
        d.save();
        QCOMPARE(stockOf(QStringLiteral("大材"), kCement, kGrade), 123.0);
        QCOMPARE(stockOf(QStringLiteral("大材"), kSand, kSandGrade), 4.5);
    }

    // A line without its count is refused, nothing is stored and no stock moves; 清0 counts
    // every line 0, and the stocktake then saves.
    void uncountedLineIsRefused() {
        TestEnv env;
        prepare();
        StocktakeDriver d(env);
        d.start();
        d.fill(0);
        QCOMPARE(d.cell(25, No), QStringLiteral("25"));
        d.line(1, kCement, kGrade, QStringLiteral("12"));
        QCOMPARE(d.cell(1, Before), QStringLiteral("14"));
        QCOMPARE(d.cell(1, Unit), QStringLiteral("吨"));
        d.line(2, kSand, kSandGrade, QString());
        d.refusedOnSave({QStringLiteral("盘点明细第2行的盘点后数量不能为空！")});
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 盘点表")), 0);
        QCOMPARE(stockOf(QStringLiteral("大材"), kCement, kGrade), 14.0);
        QCOMPARE(stockOf(QStringLiteral("大材"), kSand, kSandGrade), 5.0);
        QVERIFY(d.action(QStringLiteral("保存"))->isEnabled());

        FormSteps::click(d.w(QStringLiteral("CmdQL")));
        QCOMPARE(d.cell(1, Counted), QStringLiteral("0"));
        QCOMPARE(d.cell(3, Counted), QString());
        d.save();
        QCOMPARE(stockOf(QStringLiteral("大材"), kCement, kGrade), 0.0);
        QCOMPARE(stockOf(QStringLiteral("大材"), kSand, kSandGrade), 0.0);
    }

    // A material counted twice is refused wherever its lines stand; materials are compared by
    // their 品名 and 规格, not by the two joined.
    void repeatedMaterial_data() {
        QTest::addColumn<QString>("grade30");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("same pair at lines 1 and 30")
            << QStringLiteral("g01") << QStringLiteral("材料‘M01g01’重复,请检查!");
        QTest::newRow("joined alike, another pair") << QStringLiteral("1g01") << QString();
    }
    void repeatedMaterial() {
        QFETCH(QString, grade30);
        QFETCH(QString, refusal);
        TestEnv env;
        emptyCatalogue();
        for (int i = 1; i <= 29; ++i)
            setStock(QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0')),
                     QStringLiteral("g%1").arg(i, 2, 10, QLatin1Char('0')), i, 1);
        setStock(QStringLiteral("M0"), QStringLiteral("1g01"), 1, 1);
        exec(QStringLiteral(
            "INSERT INTO 材料品名表 (编号, 类别, 品名) SELECT 编号, 类别, 品名 FROM 材料规格表 "
            "WHERE 品名 LIKE 'M%'"));
        addStaff(7, QStringLiteral("王五"));
        StocktakeDriver d(env);
        d.start();
        d.fill(1);
        QCOMPARE(d.form.usedLines(), 30);
        // The 30th listed material is replaced by the one under test.
        d.lines()->setTopRow(20);
        d.line(30, grade30 == QStringLiteral("g01") ? QStringLiteral("M01") : QStringLiteral("M0"), grade30,
               QString());
        FormSteps::click(d.w(QStringLiteral("CmdQL")));
        env.prompts.clear();
        env.prompts.no();
        d.press(QStringLiteral("保存"));
        if (refusal.isEmpty()) {
            QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("是否打印盘点单")});
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 盘点表")), 30);
        } else {
            QCOMPARE(env.prompts.texts(), QStringList{refusal});
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 盘点表")), 0);
        }
    }

    // A saved stocktake found again shows its lines, is printed with them and is never saved
    // again or deleted, neither from the form nor by the store.
    void savedStocktakeIsOnlyViewedAndPrinted() {
        TestEnv env;
        prepare();
        StocktakeDriver d(env);
        d.start();
        d.fill(1);
        d.type(1, Counted, QStringLiteral("13.5"));
        d.type(2, Counted, QStringLiteral("4"));
        d.save();
        d.search();
        QCOMPARE(gridRows(d.list()), (QStringList{"1|PD140701001|大材|2014-07-01|王五||vorel"}));
        d.load(1);
        QCOMPARE(gridRows(d.lines()), (QStringList{"1|水泥|P.O42.5|吨|14|13.5", "2|中砂|细|方|5|4"}));
        QCOMPARE(d.enabled(), (QStringList{"查找", "打印"}));

        QString name, text;
        PrintGate::ScopedPrinterCount printers(1);
        env.dialogs.then(FormSteps::previewRead(&name, &text));
        d.press(QStringLiteral("打印"));
        QCOMPARE(name, QStringLiteral("PDD"));
        for (const char* part : {"库存盘点单", "PD140701001", "水泥", "13.5", "王五"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), part);

        DocRecord again = *DocStore::load(StocktakeStore::docSpec(), kNo1);
        QVERIFY(!DocStore::save(StocktakeStore::docSpec(), again, false));
        QVERIFY(!DocStore::remove(StocktakeStore::docSpec(), kNo1));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 盘点表")), 2);
        QCOMPARE(stockOf(QStringLiteral("大材"), kCement, kGrade), 13.5);
    }

    // Choosing a fill again over entered lines asks first; "No" keeps them.
    void refillAsksBeforeDroppingLines() {
        TestEnv env;
        prepare();
        StocktakeDriver d(env);
        d.start();
        d.fill(0);
        d.line(1, kCement, kGrade, QStringLiteral("3"));
        env.prompts.clear();
        env.prompts.no();
        d.fill(1);
        QCOMPARE(env.prompts.texts().size(), 1);
        QCOMPARE(d.cell(1, Counted), QStringLiteral("3"));
        QVERIFY(d.option(0)->isChecked());
        env.prompts.yes();
        d.fill(1);
        QCOMPARE(gridRows(d.lines()), (QStringList{"1|水泥|P.O42.5|吨|14", "2|中砂|细|方|5"}));
    }

    void opensFromItsMenuItemOnly() {
        TestEnv env;
        opensWithItsRightOnly(env, QStringLiteral("mnu_Pd"), QStringLiteral("库存盘点管理"),
                              QStringLiteral("库存盘点管理"), 45);
    }
};

CORVANE_TEST(TstStocktake)
#include "tst_stocktake.moc"
