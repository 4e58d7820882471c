#include "../sundry/RegisterDriver.h"
#include "ExportCheck.h"
#include "LendingFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/Excel.h"
#include "common/PrintGate.h"
#include "core/common/SpreadsheetReader.h"
#include "core/lending/LendingStore.h"
#include "lending/LendingForm.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace LendingFixture;

namespace {

// The sundry registers' driver: enter() with a null quantity keeps the one proposed.
struct LendingDriver : SundryRegisters::RegisterDriver<LendingForm> {
    using RegisterDriver::RegisterDriver;
    void enter(const QString& qty) {
        RegisterDriver::enter(QStringLiteral("铁钉"), QStringLiteral("50mm"), qty);
    }
};

QStringList loans() {
    return queryRows(QStringLiteral("SELECT * FROM 借用表 ORDER BY 编号"));
}

} // namespace

class TstLending : public QObject {
    Q_OBJECT

private slots:
    // A new list: numbered "JY" lines, the quantity box offering the sundry stock less the
    // list's other lines, and the save taking each line out of stock as an open loan.
    void newListLendsOutOfStock() {
        TestEnv env;
        prepare();
        // A bulk row of the same material is not what a lending takes from.
        setStock(QStringLiteral("铁钉"), QStringLiteral("50mm"), 5, 1);
        LendingDriver d(env);
        QCOMPARE(d.form.objectName(), QStringLiteral("借用登记"));
        QCOMPARE(d.form.windowTitle(), QStringLiteral("借用登记"));
        d.press(QStringLiteral("添加"));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("JY140701001"));
        d.enter(QString());
        QCOMPARE(d.txt(2)->text(), QStringLiteral("10.3"));
        d.txt(2)->setText(QStringLiteral("10"));
        d.confirm(true);
        QCOMPARE(env.prompts.last(), QStringLiteral("是否继续添加?"));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("JY140701002"));
        d.enter(QString());
        QCOMPARE(d.txt(2)->text(), QStringLiteral("0.3"));
        d.txt(2)->setText(QStringLiteral("0.31"));
        env.prompts.clear();
        click(d.w(QStringLiteral("Cmd(3)")));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("出库数量不能大于库存!")});
        d.txt(2)->setText(QStringLiteral("0.3"));
        d.confirm(false);
        QCOMPARE(gridRows(d.list()).value(0),
                 QStringLiteral(
                     "1|JY140701001|2014-07-01|铁钉|50mm|10|张大|vorel|未还|无|一号工地|张氏班组|公斤"));
        d.save();
        QCOMPARE(env.prompts.last(), QStringLiteral("是否打印借用单"));
        QCOMPARE(
            loans(),
            (QStringList{
                "JY140701001|2014-07-01|铁钉|50mm|10|张大|vorel|未还|无|一号工地|张氏班组||||0|公斤|",
                "JY140701002|2014-07-01|铁钉|50mm|0.3|张大|vorel|未还|无|一号工地|张氏班组||||0|公斤|"}));
        QCOMPARE(nails(), QStringLiteral("0"));
        // The saved list stays on show, as saved lendings.
        QCOMPARE(d.list()->rows(), 3);
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加", "打印"}));
    }

    // The stock proposed into 数量 is selected whole however the box is entered, so that what
    // the clerk types replaces it; once changed, a click places the caret as usual.
    void proposedQuantityReplacedByTyping_data() {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("click") << true;
        QTest::newRow("tab") << false;
    }
    void proposedQuantityReplacedByTyping() {
        QFETCH(bool, byMouse);
        TestEnv env;
        prepare(8);
        LendingDriver d(env);
        d.press(QStringLiteral("添加"));
        d.cmb(0)->setFocus();
        d.cmb(0)->setEditText(QStringLiteral("铁钉"));
        d.cmb(1)->setFocus();
        chooseItem(d.cmb(1), QStringLiteral("50mm"));
        QLineEdit* qty = d.txt(2);
        if (byMouse)
            QTest::mouseClick(qty, Qt::LeftButton, {}, QPoint(qty->width() - 3, qty->height() / 2));
        else
            qty->setFocus(Qt::TabFocusReason);
        QCOMPARE(qty->text(), QStringLiteral("8"));
        QCOMPARE(qty->selectedText(), QStringLiteral("8"));
        QTest::keyClicks(qty, QStringLiteral("3"));
        QCOMPARE(qty->text(), QStringLiteral("3"));
        QTest::mouseClick(qty, Qt::LeftButton, {}, QPoint(qty->width() - 3, qty->height() / 2));
        QTest::keyClicks(qty, QStringLiteral("1"));
        QCOMPARE(qty->text(), QStringLiteral("31"));
    }

    // Nothing in stock, or no stock row of the material: the quantity box says so.
    void nothingToLend() {
        TestEnv env;
        prepare(0);
        LendingDriver d(env);
        d.press(QStringLiteral("添加"));
        env.prompts.clear();
        d.enter(QString());
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("库存中没有该中物资或已借出，请核实！")});
        QCOMPARE(d.txt(2)->text(), QString());
    }

    // A found loan saved again: its return state and what came back stay, the stock moves by
    // the difference, a quantity below what was returned is refused, and its material is fixed.
    void savedAgainKeepsItsReturns() {
        TestEnv env;
        prepare(4);
        storedLoan(QStringLiteral("JY140701001"), 10, 4, QStringLiteral("已还"));
        exec(QStringLiteral("UPDATE 借用表 SET 归还人 = '张大', 归还日期 = '2014-07-01'"));
        LendingDriver d(env);
        d.find();
        QCOMPARE(d.list()->rows(), 2);
        d.clickRow(1);
        QVERIFY(!d.cmb(0)->isEnabled());
        QVERIFY(!d.cmb(1)->isEnabled());
        QVERIFY(!d.w(QStringLiteral("CmdLoad"))->isEnabled());
        d.txt(2)->setText(QStringLiteral("3.5"));
        d.confirm(false);
        d.refusedOnSave({QStringLiteral("第1行：借用数量不能小于已归还的数量4！")});
        QCOMPARE(loan(QStringLiteral("JY140701001")), QStringLiteral("10|4|已还|张大|2014-07-01"));
        d.clickRow(1);
        d.txt(2)->setText(QStringLiteral("12.5"));
        d.confirm(false);
        d.save();
        QCOMPARE(loan(QStringLiteral("JY140701001")), QStringLiteral("12.5|4|已还|张大|2014-07-01"));
        QCOMPARE(nails(), QStringLiteral("1.5"));
        // The store holds to the material too, whatever a list row says.
        QVariantMap row = d.form.listRows().value(0);
        row.insert(QStringLiteral("品名"), QStringLiteral("铁丝"));
        const DocOutcome r = LendingStore::save(false, {row});
        QVERIFY(r.refused);
        QCOMPARE(r.message, QStringLiteral("第1行：已保存的借用记录不能更改品名和规格！"));
    }

    // 重置 frees the material boxes a found loan had locked.
    void resetUnlocksTheMaterial() {
        TestEnv env;
        prepare();
        storedLoan(QStringLiteral("JY140701001"), 10, 0);
        LendingDriver d(env);
        d.find();
        d.clickRow(1);
        QVERIFY(!d.cmb(0)->isEnabled());
        d.press(QStringLiteral("重置"));
        QVERIFY(d.cmb(0)->isEnabled() && d.cmb(1)->isEnabled());
    }

    // The names offered narrow as a name is typed; a wildcard is a plain character.
    void typingNarrowsTheNames() {
        TestEnv env;
        prepare();
        exec(QStringLiteral("INSERT INTO 材料品名表 (编号, 类别, 品名) VALUES (903, '零星材料', '扳手'), "
                            "(904, '大材', '铁板')"));
        LendingDriver d(env);
        d.press(QStringLiteral("添加"));
        d.cmb(0)->lineEdit()->insert(QStringLiteral("铁")); // as an input method commits it
        const QStringList offered = itemsOf(d.cmb(0));
        QVERIFY(offered.contains(QStringLiteral("铁钉")));
        QCOMPARE(offered.filter(QStringLiteral("铁")), offered);
        QVERIFY(!offered.contains(QStringLiteral("铁板"))); // not a sundry material
        QCOMPARE(d.cmb(0)->currentText(), QStringLiteral("铁"));
        QTest::keyClicks(d.cmb(0)->lineEdit(), QStringLiteral("%"));
        QCOMPARE(itemsOf(d.cmb(0)), QStringList());
    }

    // Deleting a loan gives back only what is still out of it.
    void deleteGivesBackWhatIsOut() {
        TestEnv env;
        prepare(4);
        storedLoan(QStringLiteral("JY140701001"), 10, 4);
        LendingDriver d(env);
        d.find();
        d.clickRow(1);
        env.prompts.no();
        d.press(QStringLiteral("删除"));
        QCOMPARE(loans().size(), 1);
        env.prompts.yes();
        d.press(QStringLiteral("删除"));
        QCOMPARE(loans(), QStringList());
        QCOMPARE(nails(), QStringLiteral("10"));
        QCOMPARE(d.list()->rows(), 1);
        // A loan no longer stored gives nothing back.
        QVERIFY(!LendingStore::remove(QStringLiteral("JY140701001")));
        QCOMPARE(nails(), QStringLiteral("10"));
    }

    // A save that a stock update refuses stores none of the list.
    void missingMaterialStoresNothing() {
        TestEnv env;
        prepare();
        LendingDriver d(env);
        d.press(QStringLiteral("添加"));
        d.enter(QStringLiteral("2"));
        d.confirm(false);
        exec(QStringLiteral("DELETE FROM 材料规格表"));
        d.save();
        QVERIFY(env.prompts.contains(QStringLiteral("更新库存失败，请稍后再试！")));
        QCOMPARE(loans(), QStringList());
    }

    // 打印 prints the list as it stands as a lending slip, every line as lent ("未还").
    void printTheList_data() { paperRows(QStringLiteral("jy")); }
    void printTheList() {
        QFETCH(int, paper);
        QFETCH(QString, name);
        TestEnv env;
        prepare();
        storedLoan(QStringLiteral("JY140701001"), 10, 4, QStringLiteral("已还"));
        PrintGate::ScopedPrinterCount printers(1);
        LendingDriver d(env);
        d.find();
        d.clickRow(1);
        d.txt(2)->setText(QStringLiteral("12.5"));
        d.confirm(false);
        QString text;
        printShows(
            env, paper, name, [&] { d.press(QStringLiteral("打印")); },
            {QStringLiteral("借(领)用单"), QStringLiteral("JY140701001"), QStringLiteral("12.5"),
             QStringLiteral("未还"), QStringLiteral("借用部门：张氏班组")},
            &text);
        QVERIFY(!text.contains(QStringLiteral("已还")));
    }

    // Yes to the question after a save prints the loans just saved.
    void printAfterSave() {
        TestEnv env;
        prepare();
        PrintGate::ScopedPrinterCount printers(1);
        LendingDriver d(env);
        d.press(QStringLiteral("添加"));
        d.enter(QStringLiteral("3"));
        d.confirm(false);
        QString text;
        printShows(
            env, 0, QStringLiteral("jy"), [&] { d.save(true); },
            {QStringLiteral("JY140701001"), QStringLiteral("3"), QStringLiteral("未还"),
             QStringLiteral("张大")},
            &text);
        QCOMPARE(loans().size(), 1);
    }

    // 导出 writes the list with its header into the sheet 结果 of a new workbook.
    void exportTheList() {
        TestEnv env;
        prepare();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("借用.xlsx"));
        Excel::setExportPathChooser([path](QWidget*) { return path; });
        LendingDriver d(env);
        d.press(QStringLiteral("添加"));
        d.enter(QStringLiteral("2.5"));
        d.confirm(false);
        click(d.w(QStringLiteral("Cmd(5)")));
        Excel::setExportPathChooser({});
        QCOMPARE(d.w<QPushButton>(QStringLiteral("Cmd(6)"))->text(), QStringLiteral("数据导出成功！"));
        SpreadsheetReader book;
        Sheet sheet;
        QVERIFY2(book.open(path) && book.readSheet(QStringLiteral("结果"), &sheet), qPrintable(book.error()));
        QCOMPARE(sheet.rows.size(), 1);
        QCOMPARE(sheet.header.join(QLatin1Char('|')),
                 QStringLiteral(
                     "序号|编号|日期|品名|规格|数量|领料人|制单人|归还标志|备注|工地名称|借(领)用部门|单位"));
        QCOMPARE(sheet.rows.at(0).at(5), QStringLiteral("2.5"));
        QCOMPARE(sheet.cell(0, QStringLiteral("数量")), QStringLiteral("2.5"));
        // The register's number fields go in as numbers, its other columns as text.
        SpreadsheetReader::CellRows cells;
        QVERIFY(book.readCells(QStringLiteral("结果"), &cells));
        QCOMPARE(cells.at(1).at(5).kind, SpreadsheetReader::Cell::Number);
        QCOMPARE(cells.at(1).at(1).kind, SpreadsheetReader::Cell::Text);
        QCOMPARE(cells.at(0).at(5).kind, SpreadsheetReader::Cell::Text);
    }

    // 导出 of a list typed: its quantities numbers adding up to the list's, its codes and dates
    // text as the list shows them.
    void exportReadsBack_data() {
        QTest::addColumn<QStringList>("records");
        QTest::newRow("amounts") << QStringList{"00010/1000.004", "00010/0.1", "00010/48800", "50mm/3.25"};
        QTest::newRow("one whole") << QStringList{"00010/7"};
    }
    void exportReadsBack() {
        QFETCH(QStringList, records);
        TestEnv env;
        prepare();
        LendingDriver(env).exportReadsBack(records);
    }

    void openedFromTheMenu() {
        TestEnv env;
        opensWithItsRightOnly(env, QStringLiteral("mnu_jydj"), QStringLiteral("借用登记"),
                              QStringLiteral("借用登记"), 42);
    }
};

CORVANE_TEST(TstLending)
#include "tst_lending.moc"
