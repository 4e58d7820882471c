/*
 * Drives the wage payment form and the settlement form through their own widgets, then checks the
 * fields, the questions put to the user and the rows stored. The tests build a TestEnv, most of
 * them seed the database, and then a WageDriver shows the form, so the form meets prepared data.
 * Answers to questions and dialogs are queued before the click that raises them, because that
 * click runs the whole exchange before it returns. Many figures are worked out when a box gains
 * focus, so the order in which boxes are filled and entered is part of what is tested.
 */
#include "FormDriver.h"
#include "StaffFixture.h"
#include "TestRegistry.h"

#include "common/PrintGate.h"
#include "common/ReportPreviewDialog.h"
#include "core/common/Clock.h"
#include "documents/FormRegistry.h"
#include "staff/SettlementForm.h"
#include "staff/WageForm.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace StaffFixture;

namespace {

// Stored in the seeded rows and also looked up by text in the combo boxes, so both sides must use
// the same constant.
const QString kWageFormSite = QStringLiteral("一号楼");
const QString kWageFormTrade = QStringLiteral("木工");

// 甲 is paid by the day at 100 and has attendance; 丙 is paid 3000 by the month and has none. The
// tests need this difference: 甲 gets days proposed, 丙 must be paid without them.
void seedWages() {
    addSite(1, kWageFormSite);
    addDepartment(101, kWageFormTrade);
    addStaff(QStringLiteral("YG001"), QStringLiteral("甲"), kWageFormTrade, QStringLiteral("日工资"), 100);
    addStaff(QStringLiteral("YG002"), QStringLiteral("丙"), kWageFormTrade, QStringLiteral("月工资"), 3000);
    // Twenty days present, with 0.5 of overtime on the first, make 20 + 0.5 = 20.5 days for June
    // 2014. July gets no rows, which the tests on missing attendance rely on.
    for (int d = 1; d <= 20; ++d)
        QVERIFY(Sql::exec(
            QStringLiteral(
                "INSERT INTO 员工考勤表 (日期, 工地名称, 部门, 姓名, 出勤, 事假, 病假, 加班, 年, 月, 日) "
                "VALUES (?, ?, ?, '甲', 1, 0, 0, ?, 2014, 6, ?)"),
            {QDate(2014, 6, d).toString(QStringLiteral("yyyy-MM-dd")), kWageFormSite, kWageFormTrade,
             d == 1 ? 0.5 : 0, d}));
    // 300 lent to 甲 at the site.
    QVERIFY(Sql::exec(
        QStringLiteral(
            "INSERT INTO 借款表 (编号, 日期, 借款类别, 借款人, 借款金额, 借款方式, 经办人, 工地名称) "
            "VALUES ('JK140601001', '2014-06-01', '借出', '甲', 300, '现金', 'vorel', ?)"),
        {kWageFormSite}));
    // The loan above is inserted as a bare row, so the debt total in 员工表 is set by hand to the
    // same 300. The two must agree if the lent amount is ever changed.
    QVERIFY(Sql::exec(QStringLiteral("UPDATE 员工表 SET 欠款金额 = 300 WHERE 姓名 = '甲'")));
}

// A template so that the same steps serve WageForm and SettlementForm. Widgets are found by object
// name, and an index means different things on each form: Cmb(3) is the site on WageForm but the
// payment method on SettlementForm. startList, enterPayment and confirmPayment therefore fit
// WageForm.
template <class Form> struct WageDriver {
    Form form;
    // The window must be active, since setFocus in an inactive window does not deliver the focus
    // events that make the form fill its boxes.
    WageDriver() { showActive(&form); }
    // The template keyword is needed because the type of form depends on Form. findChild gives
    // null when no line edit has that name.
    QLineEdit* txt(const QString& name) { return form.template findChild<QLineEdit*>(name); }
    QLineEdit* txt(int i) { return txt(QStringLiteral("Txt(%1)").arg(i)); }
    QComboBox* cmb(int i) { return form.template findChild<QComboBox*>(QStringLiteral("Cmb(%1)").arg(i)); }
    // Toolbar actions are picked by their caption, so renaming one on the form breaks the tests
    // that press it.
    void press(const QString& caption) { trigger(&form, QStringLiteral("Toolbar1"), caption); }
    // Enters the box so that it lists its entries, then chooses one as a click does.
    void choose(QComboBox* box, const QString& item) {
        box->setFocus();
        // The search has to come after setFocus, because the entries are listed on entering the
        // box; a missing entry gives -1 and stops here.
        const int i = box->findText(item);
        QVERIFY2(i >= 0, qPrintable(item));
        box->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so it is emitted by hand to run what the form does on a real choice.
        emit box->activated(i);
    }
    FlexGrid* list() { return form.template findChild<FlexGrid*>(QStringLiteral("MSH")); }
    // Cmd(0) is 继续增加, Cmd(2) 清除, Cmd(3) 确认 and Cmd(4) 取消 on the wage form.
    QPushButton* cmd(int i) {
        return form.template findChild<QPushButton*>(QStringLiteral("Cmd(%1)").arg(i));
    }
    // 添加 with the site chosen.
    void startList() {
        press(QStringLiteral("添加"));
        choose(cmb(3), kWageFormSite);
    }
    // A cash payment to the monthly worker 丙, its amount worked out on entering the field.
    void enterPayment() {
        choose(cmb(0), QStringLiteral("丙"));
        choose(cmb(1), QStringLiteral("现金"));
        // Entering the amount box comes last, as the amount is figured from what the boxes hold at
        // that moment.
        txt(2)->setFocus();
    }
    // 添加 and `lines` payments confirmed, each going on to the next.
    void startList(TestEnv& env, int lines) {
        // With lines at 0 this just opens the first line. Otherwise each confirmation is answered
        // yes, so a fresh line is open when it returns.
        startList();
        for (int line = 0; line < lines; ++line)
            confirmPayment(env, true);
    }
    // The payment entered and confirmed, "是否继续添加" answered.
    void confirmPayment(TestEnv& env, bool goOn) {
        enterPayment();
        // The question appears inside the click below, so its answer has to be queued first.
        if (goOn)
            env.prompts.yes();
        else
            env.prompts.no();
        click(&form, QStringLiteral("Cmd(3)"));
    }
};

// A payment stored before, number 57.
void storePayment57() {
    // Written directly to the table, so it brings no ledger row with it. Tests that list the
    // ledger afterwards see just the rows of the payments they save themselves.
    QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 工资表 (工资编号, 日期, 姓名, 支取金额) "
                                     "VALUES (57, '2014-06-30', '丙', 100)")));
}

// Leaves out the payment stored beforehand and sorts by number, so last() is the highest number
// saved by the test.
QStringList storedNumbers() {
    return rows(QStringLiteral("SELECT 工资编号 FROM 工资表 WHERE 工资编号 > 57 ORDER BY 工资编号"));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows that the
// slot of the same name fetches with QFETCH.
class TstWageForms : public QObject {
    Q_OBJECT

private slots:
    // A search fills the list of either register and chooses nothing: 删除 asks for a row
    // and deletes nothing; a row clicked is the one deleted, named in the question.
    void aSearchChoosesNothing_data() {
        // One flag switches both the table that is seeded and the form that is driven.
        QTest::addColumn<bool>("settlements");
        QTest::newRow("wages") << false;
        QTest::newRow("settlements") << true;
    }
    void aSearchChoosesNothing() {
        QFETCH(bool, settlements);
        TestEnv env;
        seedWages();
        // The table name goes into the counting query as text, since a table name cannot be bound
        // as a parameter.
        const QString table = settlements ? QStringLiteral("员工工资结算表") : QStringLiteral("工资表");
        if (settlements)
            QVERIFY(
                Sql::exec(QStringLiteral("INSERT INTO 员工工资结算表 (编号, 工地名称, 部门, 姓名, 结算日期) "
                                         "VALUES ('JS140701001', ?, ?, '丙', '2014-07-01')"),
                          {kWageFormSite, kWageFormTrade}));
        else
            QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 工资表 (工资编号, 日期, 姓名, 支取金额, 工地名称) "
                                             "VALUES (57, '2014-07-01', '丙', 100, ?)"),
                              {kWageFormSite}));
        // Clicks Cmd1(0) in the search dialog with no condition entered. The handler returns
        // Rejected, so the list has to be filled by that click and not by an accepted result.
        auto find = [&] {
            env.dialogs.then([](QDialog* dlg) {
                dlg->findChild<QAbstractButton*>(QStringLiteral("Cmd1(0)"))->click();
                return int(QDialog::Rejected);
            });
        };
        // Takes auto& because the drivers of the two forms are unrelated types; the steps compile
        // for both as both offer press, list and txt.
        auto run = [&](auto& d) {
            find();
            d.press(QStringLiteral("查找"));
            // Two rows are the header and the one record found. The empty Txt(0) on the next line
            // shows that no record was loaded by the search.
            QCOMPARE(d.list()->rows(), 2);
            QCOMPARE(d.txt(0)->text(), QString());
            FormSteps::deleteAsksForARecord(env, [&] { d.press(QStringLiteral("删除")); });
            // The record must still be there after 删除 was pressed with nothing chosen.
            QCOMPARE(TestRows::count(QStringLiteral("SELECT count(*) FROM %1").arg(table)), 1);
            // Row 0 is the header, so row 1 is the record found; clicking it is what makes it the
            // chosen one.
            FormSteps::clickCell(d.list(), 1, 1);
            // Earlier questions are cleared so that the count of 1 below belongs to this deletion
            // alone.
            env.prompts.clear();
            env.prompts.no();
            d.press(QStringLiteral("删除"));
            QCOMPARE(env.prompts.texts().size(), 1);
            QVERIFY2(env.prompts.last().startsWith(QStringLiteral("您确认要删除该条记录吗！\n编号：")),
                     qPrintable(env.prompts.last()));
        };
        // The driver is made inside the branch, so just the form under test is ever built.
        if (settlements) {
            WageDriver<SettlementForm> d;
            run(d);
        } else {
            WageDriver<WageForm> d;
            run(d);
        }
    }

    // Follows one payment from the empty form to the slip and the books. 20.5 days at 100 make
    // 2050, the bonus of 50 brings 2100, and the 300 owed is taken back, leaving 1800.
    void aDailyWageIsPaidFromTheMonthsAttendance() {
        TestEnv env;
        seedWages();
        QVERIFY(FormRegistry::instance().has(QStringLiteral("工资表登记")));
        WageDriver<WageForm> d;
        d.press(QStringLiteral("添加"));
        // With no payment stored, numbering starts at 1.
        QCOMPARE(d.txt(0)->text(), QStringLiteral("1"));
        QCOMPARE(d.txt(1)->text(), QStringLiteral("2014-07-01"));
        d.choose(d.cmb(3), kWageFormSite);
        d.choose(d.cmb(0), QStringLiteral("甲"));
        // Choosing the worker fills in his department, daily rate and debt, and opens the days box
        // because he is paid by the day.
        QCOMPARE(d.cmb(2)->currentText(), kWageFormTrade);
        QCOMPARE(d.txt(9)->text(), QStringLiteral("100.00"));
        QCOMPARE(d.txt(8)->text(), QStringLiteral("300.00"));
        QVERIFY(d.txt(QStringLiteral("TxtDay"))->isEnabled());
        // Year and month must be in place before the days box is entered, since entering it is
        // what looks up the attendance. The payment is dated July but pays for June, so the month
        // cannot come from the date.
        type(d.cmb(4), QStringLiteral("2014"));
        type(d.cmb(5), QStringLiteral("6"));
        d.choose(d.cmb(1), QStringLiteral("现金"));
        d.txt(QStringLiteral("TxtDay"))->setFocus();
        QCOMPARE(d.txt(QStringLiteral("TxtDay"))->text(), QStringLiteral("20.5"));
        // the attendance's days are a proposal, selected whole so that typing replaces them
        QCOMPARE(d.txt(QStringLiteral("TxtDay"))->selectedText(), QStringLiteral("20.5"));
        // Txt(10) is the bonus; it has to be typed before Txt(2) is entered, or the amount would
        // come to 1750.
        type(d.txt(10), QStringLiteral("50"));
        d.txt(2)->setFocus();
        QCOMPARE(d.txt(2)->text(), QStringLiteral("1800.00"));
        env.prompts.no(); // 是否继续添加
        click(&d.form, QStringLiteral("Cmd(3)"));
        QCOMPARE(d.list()->rows(), 2);
        // Column 8 of the list shows the amount in words, already worked out when the line is
        // confirmed and before anything is saved.
        QCOMPARE(d.list()->textMatrix(1, 8), QStringLiteral("壹仟捌佰元整"));
        // The slip of the saved payment, on continuous paper.
        PrintGate::ScopedPrinterCount printers(1);
        // Filled by the dialog handlers, because the preview exists only while 保存 is running.
        QString layout, slip;
        // The two handlers answer the dialogs in the order they open: first the choice of paper,
        // then the preview.
        env.dialogs
            .then([](QDialog* dlg) {
                // The paper is set explicitly, so the layout checked below follows from this
                // choice and not from a default.
                dlg->findChild<QRadioButton*>(QStringLiteral("针式241标准系列纸张"))->setChecked(true);
                dlg->findChild<QAbstractButton*>(QStringLiteral("确定"))->click();
                // 确定 has already closed the dialog with its own result, so that result is passed
                // on instead of a made-up one.
                return dlg->result();
            })
            .then([&](QDialog* dlg) {
                layout = dlg->objectName();
                slip = qobject_cast<ReportPreviewDialog*>(dlg)->report().text();
                return int(QDialog::Accepted);
            });
        env.prompts.yes(); // 是否打印工资单
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.last(), QStringLiteral("是否打印工资单"));
        // The object name of the preview is taken as the layout, which shows that the paper chosen
        // decided the slip printed.
        QCOMPARE(layout, QStringLiteral("fkdgz(zs)"));
        QVERIFY2(slip.contains(QStringLiteral("壹仟捌佰元整")) && slip.contains(QStringLiteral("20.5")),
                 qPrintable(slip));
        // The 300 repaid is stored beside the net 1800, and the bank, which was never entered, is
        // stored as 无.
        QCOMPARE(rows(QStringLiteral(
                     "SELECT 工资编号, 日期, 姓名, 类别, 支取金额, 借款归还, 天数, 银行 FROM 工资表")),
                 QStringList{QStringLiteral("1|2014-07-01|甲|木工|1800|300|20.5|无")});
        // The ledger carries the 1800 actually paid out, not the 2100 earned, under GZ followed by
        // the payment number.
        QCOMPARE(rows(QStringLiteral("SELECT 贷方金额, 单据编号 FROM 资金流水表")),
                 QStringList{QStringLiteral("1800|GZ1")});
        // 300 owed less 300 repaid through the wage leaves nothing.
        QCOMPARE(debtOf(QStringLiteral("甲")), 0.0);
    }

    // Goes from a daily worker to a monthly one and back, on one open line. The monthly wage is
    // 3000 less the deduction of 200, so 2800; with the 20.5 days left in place it would be 20.5 ×
    // 3000 - 200 = 61300.
    void aMonthlyWageHasNoDays() {
        TestEnv env;
        seedWages();
        WageDriver<WageForm> d;
        d.press(QStringLiteral("添加"));
        d.choose(d.cmb(3), kWageFormSite);
        d.choose(d.cmb(0), QStringLiteral("甲"));
        type(d.cmb(4), QStringLiteral("2014"));
        type(d.cmb(5), QStringLiteral("6"));
        d.txt(QStringLiteral("TxtDay"))->setFocus();
        // Confirms that there are days to be emptied, or the check after the switch would prove
        // nothing.
        QCOMPARE(d.txt(QStringLiteral("TxtDay"))->text(), QStringLiteral("20.5"));
        // Switching to a monthly worker empties the days, so they cannot multiply the wage.
        d.choose(d.cmb(0), QStringLiteral("丙"));
        // Disabled and empty are checked separately, since a disabled box could still hold the old
        // days.
        QVERIFY(!d.txt(QStringLiteral("TxtDay"))->isEnabled());
        QCOMPARE(d.txt(QStringLiteral("TxtDay"))->text(), QString());
        // Txt(11) is the deduction, where Txt(10) in the test before is the bonus.
        type(d.txt(11), QStringLiteral("200"));
        d.txt(2)->setFocus();
        QCOMPARE(d.txt(2)->text(), QStringLiteral("2800.00"));
        // No attendance in the month: the user is told to type the days.
        d.choose(d.cmb(0), QStringLiteral("甲"));
        // July has no attendance in the seed, so entering the days box finds nothing to propose.
        type(d.cmb(5), QStringLiteral("7"));
        d.txt(QStringLiteral("TxtDay"))->setFocus();
        QCOMPARE(env.prompts.last(), QStringLiteral("该月份没有该员工的考勤记录！请核实！或自行填写天数。"));
    }

    // Each line of a new list takes the number after the line above it, the first the number
    // after the highest stored, and the whole list is saved.
    void aListOfThreeLinesTakesConsecutiveNumbers() {
        TestEnv env;
        seedWages();
        // With 57 the highest number stored, the three lines must be 58, 59 and 60.
        storePayment57();
        WageDriver<WageForm> d;
        d.startList();
        for (int line = 0; line < 3; ++line) {
            QCOMPARE(d.txt(0)->text(), QString::number(58 + line));
            // Yes after the first two lines opens another; No after the third ends the entry, so
            // no empty line is open at 保存.
            d.confirmPayment(env, line < 2);
        }
        // Four rows are the header and three lines; row r must carry 57 + r.
        QCOMPARE(d.list()->rows(), 4);
        for (int r = 1; r <= 3; ++r)
            QCOMPARE(d.list()->textMatrix(r, 1), QString::number(57 + r));
        env.prompts.no(); // 是否打印工资单
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.last(), QStringLiteral("是否打印工资单"));
        QCOMPARE(storedNumbers(), (QStringList{"58", "59", "60"}));
        // Each line gets its own ledger row. Sorting the numbers as text gives the right order
        // here because they are equally long.
        QCOMPARE(rows(QStringLiteral("SELECT 单据编号 FROM 资金流水表 ORDER BY 单据编号")),
                 (QStringList{"GZ58", "GZ59", "GZ60"}));
    }

    // 取消 leaves 继续增加 as the way on: the lines listed stay, the next one takes the next
    // number, and the list is saved whole.
    void aCancelledLineLeavesAWayOn_data() {
        // Counts the lines confirmed before the one that is cancelled.
        QTest::addColumn<int>("listed");
        QTest::newRow("the first line cancelled") << 0;
        QTest::newRow("a later line cancelled") << 1;
    }
    void aCancelledLineLeavesAWayOn() {
        QFETCH(int, listed);
        TestEnv env;
        seedWages();
        storePayment57();
        WageDriver<WageForm> d;
        d.startList(env, listed);
        d.enterPayment();
        env.prompts.yes(); // the typed line is given up
        click(&d.form, QStringLiteral("Cmd(4)"));
        QCOMPARE(env.prompts.last(), QStringLiteral("您添加或修改的数据未保存，确认放弃保存吗?"));
        // With no line open there is nothing to confirm or cancel, so both buttons go off and
        // Cmd(0) has to be on for the user to continue.
        QVERIFY(!d.cmd(3)->isEnabled() && !d.cmd(4)->isEnabled());
        QVERIFY(d.cmd(0)->isVisible());
        QVERIFY(d.cmd(0)->isEnabled());
        // The cancelled line must not reach the list, which still holds its header and the lines
        // confirmed.
        QCOMPARE(d.list()->rows(), 1 + listed);
        click(&d.form, QStringLiteral("Cmd(0)"));
        // The number of the cancelled line is used again: with one line listed as 58, the
        // cancelled line was 59 and the next is 59 too, so no gap arises.
        QCOMPARE(d.txt(0)->text(), QString::number(58 + listed));
        // The site chosen with 添加 is kept and need not be chosen again.
        QCOMPARE(d.cmb(3)->currentText(), kWageFormSite);
        d.confirmPayment(env, false);
        QCOMPARE(d.list()->rows(), 2 + listed);
        env.prompts.no(); // 是否打印工资单
        d.press(QStringLiteral("保存"));
        // The confirmed lines and the one entered after the cancellation are stored, and the
        // cancelled one is not.
        QCOMPARE(storedNumbers().size(), listed + 1);
        QCOMPARE(storedNumbers().last(), QString::number(58 + listed));
    }

    // 保存 with a line typed but not confirmed takes the line in, after the lines confirmed;
    // a typed line that 确认 would refuse stops the save with its message and loses nothing.
    void anUnconfirmedLineIsSavedNotDropped_data() {
        QTest::addColumn<int>("listed");
        // False leaves the payment method empty, the single thing wrong with the typed line.
        QTest::addColumn<bool>("complete");
        QTest::newRow("the only line") << 0 << true;
        QTest::newRow("after a confirmed line") << 1 << true;
        QTest::newRow("a line missing its method") << 1 << false;
    }
    void anUnconfirmedLineIsSavedNotDropped() {
        QFETCH(int, listed);
        QFETCH(bool, complete);
        TestEnv env;
        seedWages();
        storePayment57();
        WageDriver<WageForm> d;
        d.startList(env, listed);
        d.choose(d.cmb(0), QStringLiteral("丙"));
        type(d.txt(10), QStringLiteral("1500"));
        if (complete) d.choose(d.cmb(1), QStringLiteral("现金"));
        d.txt(2)->setFocus();
        QCOMPARE(d.txt(2)->text(), QStringLiteral("4500.00"));
        // Queued just for the complete line, because a refused save stops before it asks about
        // printing.
        if (complete) env.prompts.no(); // 是否打印工资单
        d.press(QStringLiteral("保存"));
        if (!complete) {
            QCOMPARE(env.prompts.last(), QStringLiteral("填写项不能为空，请检查！"));
            // The line confirmed earlier is not stored either: the list is saved whole or not at
            // all.
            QVERIFY(storedNumbers().isEmpty());
            // The list and the typed boxes are as they were, so the user can add the method and
            // save again.
            QCOMPARE(d.list()->rows(), 1 + listed);
            QCOMPARE(d.txt(2)->text(), QStringLiteral("4500.00"));
            QCOMPARE(d.cmb(0)->currentText(), QStringLiteral("丙"));
            return;
        }
        QCOMPARE(env.prompts.last(), QStringLiteral("是否打印工资单"));
        // The highest number belongs to the line taken in last: 58 alone, or 59 after a confirmed
        // line.
        QCOMPARE(rows(QStringLiteral("SELECT 工资编号, 支取金额 FROM 工资表 WHERE 工资编号 > 57 "
                                     "ORDER BY 工资编号 DESC LIMIT 1")),
                 QStringList{QStringLiteral("%1|4500").arg(58 + listed)});
        QCOMPARE(storedNumbers().size(), listed + 1);
    }

    // After 是 to "是否继续添加" the next line starts with none of the figures of the last:
    // its days come from its own worker, not from the man before.
    void theNextLineTakesItsOwnDays() {
        TestEnv env;
        seedWages();
        WageDriver<WageForm> d;
        d.startList();
        d.choose(d.cmb(0), QStringLiteral("甲"));
        type(d.cmb(4), QStringLiteral("2014"));
        type(d.cmb(5), QStringLiteral("6"));
        d.choose(d.cmb(1), QStringLiteral("现金"));
        d.txt(QStringLiteral("TxtDay"))->setFocus();
        QCOMPARE(d.txt(QStringLiteral("TxtDay"))->text(), QStringLiteral("20.5"));
        d.txt(2)->setFocus();
        env.prompts.yes(); // 是否继续添加
        click(&d.form, QStringLiteral("Cmd(3)"));
        QCOMPARE(d.list()->rows(), 2);
        // Covers the days, amount, repayment, base wage, bonus and deduction among others; a
        // figure left in one of them would enter the next amount unseen.
        for (const char* box : {"TxtDay", "Txt(2)", "Txt(3)", "Txt(8)", "Txt(9)", "Txt(10)", "Txt(11)"})
            QVERIFY2(d.txt(box)->text().isEmpty(), qPrintable(box));
        // The next daily worker without attendance in the month is paid on the days typed.
        d.choose(d.cmb(0), QStringLiteral("甲"));
        type(d.cmb(4), QStringLiteral("2014"));
        type(d.cmb(5), QStringLiteral("7"));
        d.txt(QStringLiteral("TxtDay"))->setFocus();
        QCOMPARE(d.txt(QStringLiteral("TxtDay"))->text(), QString());
        type(d.txt(QStringLiteral("TxtDay")), QStringLiteral("5.5"));
        // The repayment is set to 0 so that the amount is 5.5 × 100 = 550; with the 300 owed taken
        // off it would be 250.
        type(d.txt(8), QStringLiteral("0"));
        d.txt(2)->setFocus();
        QCOMPARE(d.txt(2)->text(), QStringLiteral("550.00"));
    }

    // 取消 over a typed line asks first; No keeps the line and its 确认. The entry buttons keep
    // their places when 添加 brings up 清除.
    void aTypedLineIsCancelledOnlyWhenGivenUp() {
        TestEnv env;
        seedWages();
        WageDriver<WageForm> d;
        // Lets the layout settle, since positions read before pending events are handled may not
        // be final.
        QCoreApplication::processEvents();
        QList<int> places;
        // Positions are mapped to the form so that they compare alike whatever container the
        // buttons sit in.
        for (int i : {0, 3, 4})
            places << d.cmd(i)->mapTo(&d.form, QPoint()).x();
        d.startList();
        QCoreApplication::processEvents();
        QVERIFY(d.cmd(2)->isVisible());
        // n steps through places in the same order as the buttons were measured, so both lists of
        // indexes must stay equal.
        for (int n = 0; const int i : {0, 3, 4})
            QCOMPARE(d.cmd(i)->mapTo(&d.form, QPoint()).x(), places.at(n++));
        d.enterPayment();
        // Refuses to give the line up, so the worker chosen and the enabled 确认 below must survive.
        env.prompts.no();
        click(&d.form, QStringLiteral("Cmd(4)"));
        QCOMPARE(env.prompts.last(), QStringLiteral("您添加或修改的数据未保存，确认放弃保存吗?"));
        QCOMPARE(d.cmb(0)->currentText(), QStringLiteral("丙"));
        QVERIFY(d.cmd(3)->isEnabled());
        env.prompts.no(); // 是否继续添加
        click(&d.form, QStringLiteral("Cmd(3)"));
        // Confirming still works after the refused cancellation, and the line arrives in the list
        // once.
        QCOMPARE(d.list()->rows(), 2);
        // An entry nothing was typed into is cancelled without a question.
        click(&d.form, QStringLiteral("Cmd(0)"));
        // Counted after the new line is opened, so an equal count later means that 取消 itself asked
        // nothing.
        const int asked = int(env.prompts.shown.size());
        click(&d.form, QStringLiteral("Cmd(4)"));
        QCOMPARE(int(env.prompts.shown.size()), asked);
        QVERIFY(!d.cmd(4)->isEnabled());
    }

    // The year list runs on to the year after today, whatever year today is.
    void theYearListReachesTheCurrentYear() {
        TestEnv env;
        // Must be set after TestEnv and before the form is built, so that the form reads 2031 when
        // it fills the years.
        Clock::set(QDate(2031, 3, 1));
        WageDriver<WageForm> d;
        QComboBox* years = d.cmb(4);
        QCOMPARE(years->itemText(0), QStringLiteral("2007"));
        QVERIFY(years->findText(QStringLiteral("2031")) >= 0);
        // One year past the clock's 2031 ends the list; the start stays at 2007.
        QCOMPARE(years->itemText(years->count() - 1), QStringLiteral("2032"));
    }

    // Follows a settlement from the form to the books. 20.5 days at 100 make 2050, less the 300
    // owed gives 1750 due, and the bonus of 50 brings the settlement to 1800.
    void aSettlementIsFiguredFromTheDatabase() {
        TestEnv env;
        seedWages();
        QVERIFY(FormRegistry::instance().has(QStringLiteral("工资结算")));
        WageDriver<SettlementForm> d;
        d.press(QStringLiteral("添加"));
        // The number is GzJ, the date as 140701 and a three-digit count, here the first of that
        // day.
        QCOMPARE(d.txt(0)->text(), QStringLiteral("GzJ140701001"));
        QCOMPARE(d.txt(14)->text(), QStringLiteral("vorel"));
        // Site, department and worker are chosen in this order, as the figures below belong to the
        // three together.
        d.choose(d.cmb(0), kWageFormSite);
        d.choose(d.cmb(1), kWageFormTrade);
        d.choose(d.cmb(2), QStringLiteral("甲"));
        QCOMPARE(d.txt(1)->text(), QStringLiteral("100"));
        QCOMPARE(d.txt(2)->text(), QStringLiteral("300.00"));
        QCOMPARE(d.txt(3)->text(), QStringLiteral("20.5"));
        QCOMPARE(d.txt(4)->text(), QStringLiteral("1750.00"));
        // Txt(7) is the bonus, and entering Txt(8) refigures the total as 1750 + 50.
        type(d.txt(7), QStringLiteral("50"));
        d.txt(8)->setFocus();
        QCOMPARE(d.txt(8)->text(), QStringLiteral("1800.00"));
        d.choose(d.cmb(3), QStringLiteral("现金"));
        // No further settlement is to follow the one being confirmed.
        env.prompts.no();
        click(&d.form, QStringLiteral("Cmd(3)"));
        QCOMPARE(d.list()->rows(), 2);
        PrintGate::ScopedPrinterCount printers(1);
        QString text;
        // A single handler is enough: here the preview opens without a choice of paper before it.
        env.dialogs.then([&](QDialog* dlg) {
            text = qobject_cast<ReportPreviewDialog*>(dlg)->report().text();
            return int(QDialog::Accepted);
        });
        env.prompts.yes();
        d.press(QStringLiteral("保存"));
        // Checks the figures shown on the form against those stored: nothing paid before, so 1750
        // - 0 + 50 = 1800.
        QCOMPARE(rows(QStringLiteral(
                     "SELECT 编号, 出勤天数, 欠款金额, 应付金额, 已付金额, 结算奖励, 结算金额, 大写, 经办人 "
                     "FROM 员工工资结算表")),
                 QStringList{QStringLiteral("GzJ140701001|20.5|300|1750|0|50|1800|壹仟捌佰元整|vorel")});
        QCOMPARE(rows(QStringLiteral("SELECT 摘要, 贷方金额 FROM 资金流水表")),
                 QStringList{QStringLiteral("员工甲工资结算(1800)|1800")});
        // The settlement took the 300 back by paying that much less, so the debt is cleared
        // although no cash came in.
        QCOMPARE(debtOf(QStringLiteral("甲")), 0.0);
        QVERIFY(text.contains(QStringLiteral("GzJ140701001")));
        // The saved settlement cannot be saved a second time from the form.
        QVERIFY(!d.form.button(ListEntryForm::Save)->isEnabled());
    }
};

// The moc include below is needed because a class with Q_OBJECT is defined in a .cpp, and it has
// to follow the class definition.
CORVANE_TEST(TstWageForms)
#include "tst_wageforms.moc"
