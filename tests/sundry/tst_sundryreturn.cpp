/*
 * Drives the sundry return form as a clerk would, through its fields, buttons and list, then reads
 * the database, the prompts and the printed or exported output to see what came of it. Apart from
 * the menu check, a test makes a TestEnv, calls prepare() for the starting data and then opens the
 * form through a driver. Entries are confirmed into the form's list and reach the table and the
 * stock when that list is saved, so stored rows are compared after a save. The expected stock
 * figures start from 10 of 铁钉 and 20 of 铁丝, the amounts held before a return is saved.
 */
#include "ExportCheck.h"
#include "RegisterDriver.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/Excel.h"
#include "common/PrintGate.h"
#include "dialogs/FieldAccess.h"
#include "sundry/SundryIssueRegisterForm.h"
#include "sundry/SundryReturnForm.h"

#include <QComboBox>
#include <QLineEdit>

using namespace SundryRegisters;

namespace {

using ReturnDriver = RegisterDriver<SundryReturnForm>;

// One string per stored return, its columns joined by a bar in the order of the SELECT. The sort
// by 编号 fixes the row order for the comparison, and coalesce turns a NULL second category into
// empty text.
QStringList stored() {
    return queryRows(
        QStringLiteral("SELECT 编号, 日期, 品名, 规格, 数量, 经手人, 制单人, 进度标志, 备注, 工地名称, "
                       "承包商名称, 单位, coalesce(类别2, '') FROM 零星材料退库表 ORDER BY 编号"));
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first to get the rows
// for its namesake. The locals are destroyed in reverse order, so a driver and its form are gone
// before the TestEnv they refer to.
class TstSundryReturn : public QObject {
    Q_OBJECT

private slots:
    // A new list, record by record: each saved as its own numbered row, adding its quantity to
    // the sundry stock without touching the average price.
    void newListRaisesStock() {
        TestEnv env;
        prepare();
        ReturnDriver d(env);
        QCOMPARE(d.form.windowTitle(), QStringLiteral("零星材料退库登记"));
        d.press(QStringLiteral("添加"));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("LT140701001"));
        QCOMPARE(d.txt(1)->text(), QStringLiteral("2014-07-01"));
        QCOMPARE(d.txt(4)->text(), QStringLiteral("vorel"));
        QVERIFY(d.txt(4)->isReadOnly());
        QCOMPARE(QApplication::focusWidget(), d.cmb(0));
        // Only material, spec and quantity are given here; unit and category are not typed by the
        // test, and the next two checks expect them to be filled in to match the material.
        d.enter(QStringLiteral("铁钉"), QStringLiteral("50mm"), QStringLiteral("5"));
        QCOMPARE(d.cmb(6)->currentText(), QStringLiteral("公斤"));
        QCOMPARE(d.txt(6)->text(), QStringLiteral("地材"));
        // Confirming with true goes on to another entry: the number moves from 001 to 002 although
        // nothing is in the table yet, so the records waiting in the list count too.
        d.confirm(true);
        QCOMPARE(env.prompts.last(), QStringLiteral("是否继续添加？"));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("LT140701002"));
        // Three fields joined and compared with empty text: a leftover in any one of them fails
        // the check.
        QCOMPARE(d.cmb(0)->currentText() + d.cmb(3)->currentText() + d.txt(2)->text(), QString());
        d.enter(QStringLiteral("铁钉"), QStringLiteral("50mm"), QStringLiteral("2.5"));
        // The apostrophe would end an SQL text literal early if the remark were spliced into a
        // statement as typed; the row read back below must hold it unchanged.
        d.txt(5)->setText(QStringLiteral("余料'退回"));
        d.confirm(false);
        d.save();
        QCOMPARE(env.prompts.last(), QStringLiteral("是否打印退库单"));
        QCOMPARE(
            stored(),
            (QStringList{"LT140701001|2014-07-01|铁钉|50mm|5|张大|vorel|基础|无|一号工地|张氏班组|公斤|地材",
                         "LT140701002|2014-07-01|铁钉|50mm|2.5|张大|vorel|基础|余料'退回|一号工地|张氏班组|"
                         "公斤|地材"}));
        // 10 at the start, plus 5 and 2.5 from the two returns, makes 17.5. The price stays at 2,
        // so a return counts as quantity and is not averaged in as a purchase.
        QCOMPARE(qtyOf(QStringLiteral("铁钉")), 17.5);
        QCOMPARE(priceOf(QStringLiteral("铁钉")), 2.0);
        // rows() counts the heading row, so 1 means that the list was emptied by the save.
        QCOMPARE(d.list()->rows(), 1);
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加", "打印"}));
    }

    // 确认 needs every field but 备注 and 二级类别, and a date that is one.
    void confirmChecksTheEntry_data() {
        // emptied names the widget to blank after a complete entry, and is empty where only the
        // date is at fault. focus names the widget the clerk must be sent back to.
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString filled = QStringLiteral("填写项不能为空，请检查！");
        QTest::newRow("no quantity") << "Txt(2)"
                                     << "2014-07-01" << filled << "Txt(2)";
        QTest::newRow("no receiver") << "Cmb(5)"
                                     << "2014-07-01" << filled << "Cmb(5)";
        QTest::newRow("no unit") << "Cmb(6)"
                                 << "2014-07-01" << filled << "Cmb(6)";
        // This date has the right pattern but does not exist, as February 2014 ends on the 28th,
        // so a check of the pattern alone would let it through.
        QTest::newRow("not a date") << ""
                                    << "2014-02-30"
                                    << "退库日期：日期格式输入不正确，正确格式\n应为( ####-##-##)。"
                                    << "Txt(1)";
    }
    void confirmChecksTheEntry() {
        QFETCH(QString, emptied);
        QFETCH(QString, date);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestEnv env;
        prepare();
        ReturnDriver d(env);
        d.press(QStringLiteral("添加"));
        d.enter(QStringLiteral("铁钉"), QStringLiteral("50mm"), QStringLiteral("5"));
        d.txt(1)->setText(date);
        // The widget is looked up by object name as a plain QWidget, because the rows name both
        // line edits and combo boxes.
        if (!emptied.isEmpty()) FieldAccess::setText(d.form.findChild<QWidget*>(emptied), QString());
        // Prompts raised while filling in are dropped, so the list compared below holds just what
        // the button's check says.
        env.prompts.clear();
        click(d.w(QStringLiteral("Cmd(3)")));
        QCOMPARE(env.prompts.texts(), QStringList{message});
        // focusWidget() is null when nothing has the focus; the test then compares empty text and
        // fails instead of crashing.
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        QCOMPARE(d.list()->rows(), 1);
    }

    // The department lists the site's contractors, then the trades; the receiver the contractor's
    // pick-up persons, then the staff of a trade; each asks for what it depends on first.
    void siteLists() {
        TestEnv env;
        prepare();
        ReturnDriver d(env);
        d.press(QStringLiteral("添加"));
        env.prompts.clear();
        // Moving the focus is what sets off the check. With no site chosen the department gives
        // the message and the focus goes back to the site.
        d.cmb(4)->setFocus();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("工地名称不能为空，请选择工地名称！")});
        QCOMPARE(QApplication::focusWidget(), d.cmb(3));
        d.cmb(5)->setFocus();
        QCOMPARE(env.prompts.last(), QStringLiteral("请选择工地名称和退库部门"));
        d.cmb(3)->setFocus();
        d.cmb(3)->setEditText(QStringLiteral("一号工地"));
        d.cmb(4)->setFocus();
        QCOMPARE(itemsOf(d.cmb(4)), (QStringList{"张氏班组", "钢筋工"}));
        // 钢筋工 is a trade, not a contractor, so the receiver's list comes from the staff of that
        // trade, here 李四 alone.
        chooseItem(d.cmb(4), QStringLiteral("钢筋工"));
        d.cmb(5)->setFocus();
        QCOMPARE(itemsOf(d.cmb(5)), QStringList{"李四"});
        // The quantity wants its material first.
        env.prompts.clear();
        d.txt(2)->setFocus();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("出库物资的品名和规格不能为空！")});
    }

    // A found list saved again rewrites each return: unchanged ones move nothing, a new quantity
    // moves the difference, another material moves the quantity across.
    void foundListSavedAgain() {
        TestEnv env;
        prepare();
        ReturnDriver d(env);
        d.saveList({QStringLiteral("铁钉/50mm/5"), QStringLiteral("铁丝/8#/4")});
        d.find();
        QCOMPARE(d.list()->rows(), 3);
        QCOMPARE(d.enabled(), (QStringList{"查找", "删除", "保存", "打印"}));
        // Saving the found list untouched must not add the quantities a second time: 10 + 5 stays
        // 15 and 20 + 4 stays 24.
        d.save();
        QCOMPARE(qtyOf(QStringLiteral("铁钉")), 15.0);
        QCOMPARE(qtyOf(QStringLiteral("铁丝")), 24.0);

        d.find();
        d.clickRow(1);
        // The number identifies the stored row to be rewritten, so it must not be open to typing;
        // either a disabled or a read-only field will do.
        QVERIFY(!d.txt(0)->isEnabled() || d.txt(0)->isReadOnly());
        d.txt(2)->setText(QStringLiteral("7"));
        d.confirm(false);
        d.clickRow(2);
        // Focus enters each combo before it is changed, as it would under a clerk's hands, and the
        // spec is then picked from the list of the material just entered.
        d.cmb(0)->setFocus();
        d.cmb(0)->setEditText(QStringLiteral("铁钉"));
        d.cmb(1)->setFocus();
        chooseItem(d.cmb(1), QStringLiteral("50mm"));
        d.confirm(false);
        d.save();
        QCOMPARE(queryRows(QStringLiteral("SELECT 编号, 品名, 数量 FROM 零星材料退库表 ORDER BY 编号")),
                 (QStringList{"LT140701001|铁钉|7", "LT140701002|铁钉|4"}));
        // 铁钉 had 15, gains 2 as its return goes from 5 to 7, and gains the 4 moved over from 铁丝:
        // 21. 铁丝 gives those 4 up and falls from 24 to 20.
        QCOMPARE(qtyOf(QStringLiteral("铁钉")), 21.0);
        QCOMPARE(qtyOf(QStringLiteral("铁丝")), 20.0);
        QCOMPARE(priceOf(QStringLiteral("铁钉")), 2.0);
    }

    // 删除 takes back what the stored return added (whatever the fields now show) and drops its
    // row; a return never saved deletes nothing.
    void deleteTakesBackTheReturn() {
        TestEnv env;
        prepare();
        ReturnDriver d(env);
        d.saveList({QStringLiteral("铁钉/50mm/5"), QStringLiteral("铁丝/8#/4")});
        d.find();
        d.clickRow(1);
        // 99 is typed but not confirmed. The delete must take back the stored 5, bringing 15 down
        // to 10; using the field would give -84.
        d.txt(2)->setText(QStringLiteral("99"));
        // The answer is set before the press because the question comes up while the press is
        // still running.
        env.prompts.yes();
        d.press(QStringLiteral("删除"));
        QCOMPARE(qtyOf(QStringLiteral("铁钉")), 10.0);
        QCOMPARE(queryRows(QStringLiteral("SELECT 编号 FROM 零星材料退库表")), QStringList{"LT140701002"});
        QCOMPARE(gridRows(d.list(), 1).size(), 1);
        // Below zero after a later issue: warned, and deleted all the same.
        exec(QStringLiteral("UPDATE 材料规格表 SET 数量 = 1 WHERE 品名 = '铁丝'"));
        d.clickRow(1);
        env.prompts.clear();
        env.prompts.yes();
        d.press(QStringLiteral("删除"));
        QVERIFY(env.prompts.contains(
            QStringLiteral("铁丝 8#操作后库存将为负数，请通过库存盘点功能恢复正常值！")));
        // The stock was set to 1 and the return had added 4, so taking it back gives 1 - 4 = -3.
        QCOMPARE(qtyOf(QStringLiteral("铁丝")), -3.0);
        QCOMPARE(d.list()->rows(), 1);
        QCOMPARE(d.txt(0)->text(), QString());

        d.press(QStringLiteral("添加"));
        d.enter(QStringLiteral("铁钉"), QStringLiteral("50mm"), QStringLiteral("1"));
        d.confirm(false);
        // This return is in the list but not in the table. Deleting it must leave the stock at 10,
        // and its row stays listed below the heading.
        d.clickRow(1);
        env.prompts.yes();
        d.press(QStringLiteral("删除"));
        QCOMPARE(qtyOf(QStringLiteral("铁钉")), 10.0);
        QCOMPARE(d.list()->rows(), 2);
    }

    // The next number is beyond today's highest, in the table and in the list.
    void numbersStayUnique() {
        TestEnv env;
        prepare();
        // A row put straight into the table, leaving a gap below 006. The next number must be the
        // highest plus one, 007, and not the first free one or the count of rows.
        exec(QStringLiteral(
            "INSERT INTO 零星材料退库表 (编号, 品名, 规格, 数量) VALUES ('LT140701006', '铁钉', "
            "'50mm', 0)"));
        ReturnDriver d(env);
        d.press(QStringLiteral("添加"));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("LT140701007"));
        d.enter(QStringLiteral("铁钉"), QStringLiteral("50mm"), QStringLiteral("1"));
        d.confirm(true);
        d.enter(QStringLiteral("铁丝"), QStringLiteral("8#"), QStringLiteral("1"));
        d.confirm(false);
        // With the list turned round, each return must still be saved under the number it was
        // given, whatever row it now stands in.
        d.list()->sort(1, false); // 008 now first, 007 at the bottom
        d.press(QStringLiteral("保存"));
        QCOMPARE(queryRows(QStringLiteral("SELECT 编号 FROM 零星材料退库表 ORDER BY 编号")),
                 (QStringList{"LT140701006", "LT140701007", "LT140701008"}));
    }

    // The return voucher over the list, on either paper, without formulas.
    void printTheVoucher_data() { paperRows(QStringLiteral("Lxtk")); }
    void printTheVoucher() {
        QFETCH(int, paper);
        QFETCH(QString, name);
        TestEnv env;
        prepare();
        PrintGate::ScopedPrinterCount printers(1);
        ReturnDriver d(env);
        d.saveList({QStringLiteral("铁钉/50mm/5"), QStringLiteral("铁丝/8#/4")});
        d.find();
        QString text;
        // The 9 looked for is the total of the two quantities, 5 + 4. The press is passed as a
        // callable so that the helper can run it itself.
        printShows(
            env, paper, name, [&] { d.press(QStringLiteral("打印")); },
            {QStringLiteral("零星材料退库单"), QStringLiteral("一号工地"), QStringLiteral("LT140701002"),
             QStringLiteral("铁丝"), QStringLiteral("制单人：vorel"), QStringLiteral("9")},
            &text);
    }

    // A list of returns from two sites and teams prints a voucher for each, headed by its own
    // site and team and adding up its own lines.
    void printTheVoucherOfTwoSites_data() { paperRows(QStringLiteral("Lxtk")); }
    void printTheVoucherOfTwoSites() {
        QFETCH(int, paper);
        QFETCH(QString, name);
        TestEnv env;
        prepare();
        PrintGate::ScopedPrinterCount printers(1);
        ReturnDriver d(env);
        d.saveList({QStringLiteral("铁钉/50mm/5"), QStringLiteral("铁丝/8#/4")});
        // Both returns were saved for the same site and team, so the second is moved in the table,
        // and the search that follows reads it back changed.
        exec(QStringLiteral("UPDATE 零星材料退库表 SET 工地名称 = '二号工地', 承包商名称 = '李氏班组' "
                            "WHERE 编号 = 'LT140701002'"));
        d.find();
        QCOMPARE(d.list()->rows(), 3);
        QString text;
        printShows(
            env, paper, name, [&] { d.press(QStringLiteral("打印")); },
            {QStringLiteral("工地名称：一号工地"), QStringLiteral("工地名称：二号工地"),
             QStringLiteral("退库部门：张氏班组"), QStringLiteral("退库部门：李氏班组")},
            &text);
        // The second site's heading divides the text: the first return must stand before it and
        // the second after it.
        const qsizetype second = text.indexOf(QStringLiteral("工地名称：二号工地"));
        QVERIFY(text.indexOf(QStringLiteral("LT140701001")) < second);
        QVERIFY(text.indexOf(QStringLiteral("LT140701002")) > second);
        // Each voucher totals its own single line. One total over both returns would count 2 items
        // and appear once.
        QCOMPARE(text.count(QStringLiteral("合计（共 1 项）")), 2);
    }

    // Either register's 导出 writes its quantities as numbers that add up to the list's and keeps
    // its codes and dates as the list shows them.
    void exportReadsBack_data() {
        QTest::addColumn<bool>("issue");
        QTest::addColumn<QStringList>("records");
        // The leading zeros of 00010 would be lost if it were written as a number. The quantities
        // mix thousandths, a tenth and a large whole number, and add up to 49803.354.
        const QStringList records{"00010/1000.004", "00010/0.1", "00010/48800", "50mm/3.25"};
        QTest::newRow("return") << false << records;
        QTest::newRow("older issue register") << true << records;
    }
    void exportReadsBack() {
        QFETCH(bool, issue);
        QFETCH(QStringList, records);
        TestEnv env;
        prepare();
        // The two forms are different types, so the driver is a different class in each branch,
        // and just the chosen form is opened.
        if (issue)
            RegisterDriver<SundryIssueRegisterForm>(env).exportReadsBack(records);
        else
            ReturnDriver(env).exportReadsBack(records);
    }

    void openedFromTheMenu() {
        TestEnv env;
        opensWithItsRightOnly(env, QStringLiteral("mnuLxclTk"), QStringLiteral("零星材料退库登记"),
                              QStringLiteral("零星材料退库登记"), 36);
    }
};

// The moc output is included below because a class with Q_OBJECT defined in a .cpp needs its
// meta-object code in the same translation unit.
CORVANE_TEST(TstSundryReturn)
#include "tst_sundryreturn.moc"
