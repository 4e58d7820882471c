#include "RegisterDriver.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/Excel.h"
#include "common/PrintGate.h"
#include "core/common/SpreadsheetReader.h"
#include "documents/FormRegistry.h"
#include "mainwin/MenuTable.h"
#include "sundry/SundryIssueRegisterForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace SundryRegisters;

namespace {

using IssueDriver = RegisterDriver<SundryIssueRegisterForm>;

// An issue document of the issue form: nails 3 @ 2 and wire 4 @ 1 under one number, taken
// out of stock (nails 7, wire 16).
void issueDocument() {
    exec(QStringLiteral(
        "INSERT INTO 零星材料出库表 (编号, 日期, 品名, 规格, 数量, 经手人, 制单人, 进度标志, 备注, 工地名称, "
        "承包商名称, 单位, 类别2, 单价, 金额) VALUES "
        "('LC140701001', '2014-07-01', '铁钉', '50mm', 3, '张大', '张三', '基础', '无', '一号工地', "
        "'张氏班组', "
        "'公斤', '地材', 2, 6), "
        "('LC140701001', '2014-07-01', '铁丝', '8#', 4, '张大', '张三', '基础', '无', '一号工地', "
        "'张氏班组', "
        "'公斤', '地材', 1, 4)"));
    exec(QStringLiteral("UPDATE 材料规格表 SET 数量 = 7 WHERE 品名 = '铁钉'"));
    exec(QStringLiteral("UPDATE 材料规格表 SET 数量 = 16 WHERE 品名 = '铁丝'"));
}

QStringList issues() {
    return queryRows(
        QStringLiteral("SELECT ID, 编号, 品名, 数量, 制单人, 单价, 金额 FROM 零星材料出库表 ORDER BY ID"));
}

// 查找 of the rows of one material.
std::function<void(QDialog*)> ofMaterial(const QString& name) {
    return [name](QDialog* dlg) { dlg->findChild<QComboBox*>(QStringLiteral("Cmb(2)"))->setEditText(name); };
}

} // namespace

class TstSundryIssueRegister : public QObject {
    Q_OBJECT

private slots:
    // A new list: the quantity box offers what the stock leaves after the list's other rows,
    // 确认 refuses more, and the save takes every row out of stock without touching the price.
    void newListTakesStockOut() {
        TestEnv env;
        prepare();
        IssueDriver d(env);
        QCOMPARE(d.form.windowTitle(), QStringLiteral("零星材料出库单"));
        d.press(QStringLiteral("添加"));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("LC140701001"));
        d.enter(QStringLiteral("铁钉"), QStringLiteral("50mm"), QStringLiteral("6"));
        d.confirm(true);
        QCOMPARE(env.prompts.last(), QStringLiteral("是否继续添加"));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("LC140701002"));
        d.cmb(0)->setFocus();
        d.cmb(0)->setEditText(QStringLiteral("铁钉"));
        d.cmb(1)->setFocus();
        chooseItem(d.cmb(1), QStringLiteral("50mm"));
        d.txt(2)->setFocus();
        QCOMPARE(d.txt(2)->text(), QStringLiteral("4"));
        d.enter(QStringLiteral("铁钉"), QStringLiteral("50mm"), QStringLiteral("4.5"));
        env.prompts.clear();
        click(d.w(QStringLiteral("Cmd(3)")));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("出库数量不能大于库存!")});
        QCOMPARE(d.list()->rows(), 2);
        d.txt(2)->setText(QStringLiteral("4"));
        d.confirm(false);
        d.save();
        QCOMPARE(env.prompts.last(), QStringLiteral("是否打印出库单"));
        QCOMPARE(queryRows(QStringLiteral(
                     "SELECT 编号, 品名, 数量, 经手人, 承包商名称, 单价, 金额 FROM 零星材料出库表 "
                     "ORDER BY ID")),
                 (QStringList{"LC140701001|铁钉|6|张大|张氏班组||", "LC140701002|铁钉|4|张大|张氏班组||"}));
        QCOMPARE(qtyOf(QStringLiteral("铁钉")), 0.0);
        QCOMPARE(priceOf(QStringLiteral("铁钉")), 2.0);
    }

    // A material the stock does not hold is said once as its quantity box is entered, and 0 is
    // proposed there, selected whole so that typing replaces it.
    void materialNotInStockSaidOnce() {
        TestEnv env;
        prepare();
        IssueDriver d(env);
        d.press(QStringLiteral("添加"));
        d.cmb(0)->setFocus();
        d.cmb(0)->setEditText(QStringLiteral("膨胀螺栓"));
        d.cmb(1)->setFocus();
        d.cmb(1)->setEditText(QStringLiteral("M8"));
        env.prompts.clear();
        d.txt(2)->setFocus();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("库存没有该物资，请核实！")});
        QCOMPARE(d.txt(2)->text(), QStringLiteral("0"));
        QCOMPARE(d.txt(2)->selectedText(), QStringLiteral("0"));
    }

    // The department lists the site's contractors only, the receiver their pick-up persons.
    void contractorsOnly() {
        TestEnv env;
        prepare();
        IssueDriver d(env);
        d.press(QStringLiteral("添加"));
        d.cmb(3)->setFocus();
        d.cmb(3)->setEditText(QStringLiteral("一号工地"));
        d.cmb(4)->setFocus();
        QCOMPARE(itemsOf(d.cmb(4)), QStringList{"张氏班组"});
        chooseItem(d.cmb(4), QStringLiteral("张氏班组"));
        d.cmb(5)->setFocus();
        QCOMPARE(itemsOf(d.cmb(5)), QStringList{"张大"});
        // Only materials in stock are offered.
        exec(QStringLiteral("UPDATE 材料规格表 SET 数量 = 0 WHERE 品名 = '铁丝'"));
        d.cmb(0)->setFocus();
        QCOMPARE(itemsOf(d.cmb(0)), QStringList{"铁钉"});
    }

    // A list searched by material and saved again rewrites only its own rows, by their IDs:
    // the document's other line stays, the row keeps its price and amount, and only the
    // quantity's difference moves.
    void searchedListLeavesTheOtherLines() {
        TestEnv env;
        prepare();
        issueDocument();
        const QStringList before = issues();
        IssueDriver d(env);
        d.find(ofMaterial(QStringLiteral("铁钉")));
        QCOMPARE(gridRows(d.list(), 1).size(), 1);
        d.save();
        QCOMPARE(issues(), before);
        QCOMPARE(qtyOf(QStringLiteral("铁钉")), 7.0);

        d.find(ofMaterial(QStringLiteral("铁钉")));
        d.clickRow(1);
        d.txt(2)->setText(QStringLiteral("5"));
        d.confirm(false);
        d.save();
        QCOMPARE(issues(), (QStringList{"1|LC140701001|铁钉|5|张三|2|6", "2|LC140701001|铁丝|4|张三|1|4"}));
        QCOMPARE(qtyOf(QStringLiteral("铁钉")), 5.0);
        QCOMPARE(qtyOf(QStringLiteral("铁丝")), 16.0);
    }

    // Changing a saved row, its own stored quantity counts as available (it is put back first).
    void changedRowCountsItsOwnQuantity_data() {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("all of it") << "10" << true;
        QTest::newRow("one more") << "10.001" << false;
    }
    void changedRowCountsItsOwnQuantity() {
        QFETCH(QString, qty);
        QFETCH(bool, accepted);
        TestEnv env;
        prepare();
        issueDocument();
        IssueDriver d(env);
        d.find(ofMaterial(QStringLiteral("铁钉")));
        d.clickRow(1);
        d.txt(2)->setFocus();
        QCOMPARE(d.txt(2)->text(), QStringLiteral("3")); // its quantity, not replaced
        d.txt(2)->setText(qty);
        env.prompts.clear();
        click(d.w(QStringLiteral("Cmd(3)")));
        QCOMPARE(env.prompts.contains(QStringLiteral("出库数量不能大于库存!")), !accepted);
        QCOMPARE(d.list()->textMatrix(1, 5), accepted ? qty : QStringLiteral("3"));
    }

    // 删除 puts back the stored row it shows and deletes that row alone.
    void deleteTakesTheRowShown() {
        TestEnv env;
        prepare();
        issueDocument();
        IssueDriver d(env);
        d.find(ofMaterial(QStringLiteral("铁钉")));
        d.clickRow(1);
        env.prompts.yes();
        d.press(QStringLiteral("删除"));
        QCOMPARE(issues(), QStringList{"2|LC140701001|铁丝|4|张三|1|4"});
        QCOMPARE(qtyOf(QStringLiteral("铁钉")), 10.0);
        QCOMPARE(qtyOf(QStringLiteral("铁丝")), 16.0);
        QCOMPARE(priceOf(QStringLiteral("铁钉")), 2.0);
        QCOMPARE(d.list()->rows(), 1);
    }

    // The new list's numbers follow today's highest of the table, the issue documents' included.
    void numbersFollowTheDocuments() {
        TestEnv env;
        prepare();
        issueDocument();
        IssueDriver d(env);
        d.press(QStringLiteral("添加"));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("LC140701002"));
    }

    // 打印 prints the list as it stands, changes not yet saved included.
    void printTheListShown_data() { paperRows(QStringLiteral("Lxck")); }
    void printTheListShown() {
        QFETCH(int, paper);
        QFETCH(QString, name);
        TestEnv env;
        prepare();
        issueDocument();
        PrintGate::ScopedPrinterCount printers(1);
        IssueDriver d(env);
        d.find(ofMaterial(QStringLiteral("铁钉")));
        d.clickRow(1);
        d.txt(2)->setText(QStringLiteral("2.5"));
        d.confirm(false);
        QString text;
        printShows(
            env, paper, name, [&] { d.press(QStringLiteral("打印")); },
            {QStringLiteral("零星材料出库单"), QStringLiteral("LC140701001"), QStringLiteral("2.5"),
             QStringLiteral("领料部门：张氏班组")},
            &text);
        QVERIFY(!text.contains(QStringLiteral("铁丝")));
    }

    // 导出 writes the list into a new workbook's sheet 结果, header included, without the rows'
    // hidden IDs; the status button tells how it went.
    void exportToANewWorkbook() {
        TestEnv env;
        prepare();
        issueDocument();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("出库.xlsx"));
        Excel::setExportPathChooser([path](QWidget*) { return path; });
        IssueDriver d(env);
        d.find();
        click(d.w(QStringLiteral("Cmd(5)")));
        Excel::setExportPathChooser({});
        auto* status = d.template w<QPushButton>(QStringLiteral("Cmd(6)"));
        QCOMPARE(status->text(), QStringLiteral("数据导出成功！"));
        QTRY_VERIFY(!status->isVisible());
        SpreadsheetReader book;
        Sheet sheet;
        QVERIFY2(book.open(path) && book.readSheet(QStringLiteral("结果"), &sheet), qPrintable(book.error()));
        QCOMPARE(sheet.rows.size(), 2);
        QCOMPARE(sheet.header.size(), 14);
        QCOMPARE(sheet.header.at(13), QStringLiteral("二级类别"));
        QCOMPARE(sheet.rows.at(1).at(3), QStringLiteral("铁丝"));
        QCOMPARE(sheet.cell(1, QStringLiteral("品名")), QStringLiteral("铁丝"));
    }

    // No menu item or toolbar entry opens the older register.
    void inNoMenu() {
        const QString form = QStringLiteral("零星材料出库登记");
        for (const MenuTable::MenuEntry& e : MenuTable::menuEntries())
            QVERIFY(e.call.form != form);
        for (const MenuTable::ToolButton& b : MenuTable::toolButtons()) {
            QVERIFY(b.call.form != form);
            for (const MenuTable::DropEntry& e : b.entries)
                QVERIFY(e.call.form != form);
        }
        QVERIFY(FormRegistry::instance().has(form));
    }
};

CORVANE_TEST(TstSundryIssueRegister)
#include "tst_sundryissueregister.moc"
