/*
 * Checks the return form: a picked loan is given back in whole or in part, and the loan row, the
 * sundry stock, the list and the prompts must agree afterwards. Loans are inserted by SQL before
 * the form is built, or are followed by 重置, because the list is filled then and does not follow
 * the table by itself. The list's 数量 is what is still out, while the table keeps the quantity lent
 * and the quantity returned apart. storedLoan leaves the stock alone, so prepare is given the
 * stock as it stands after the lending.
 */
#include "ExportCheck.h"
#include "LendingFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/Excel.h"
#include "common/PrintGate.h"
#include "core/db/SchemaDef.h"
#include "lending/ReturnForm.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

using namespace LendingFixture;

namespace {

struct ReturnDriver : FormDriver<ReturnForm> {
    using FormDriver::FormDriver;
    FlexGrid* list() { return w<FlexGrid>(QStringLiteral("MSH")); }
    // The loan on the list's row picked, the quantity brought back, the flag, who brings it
    // and when; then 归还, answering the slip question with No.
    void giveBack(int row, const QString& qty, const QString& flag) {
        // Picking the row fills the fields, the quantity among them, so it comes before anything
        // is typed.
        clickCell(list(), row, 1);
        // A null quantity keeps the proposed one, all that is still out; "0" is not null and is
        // typed like any other text.
        if (!qty.isNull()) txt(2)->setText(qty);
        cmb(2)->setEditText(flag);
        // The returner list is filled when the box gets the focus, from the site and department of
        // the picked loan. Without this line there would be no 张大 to choose.
        cmb(6)->setFocus();
        chooseItem(cmb(6), QStringLiteral("张大"));
        txt(3)->setText(QStringLiteral("2014-07-02"));
        // The answer is queued before the press, because the question comes up while the press is
        // still running.
        env.prompts.no();
        press(QStringLiteral("归还"));
    }
};

} // namespace

class TstToolReturn : public QObject {
    Q_OBJECT

private slots:
    // 导出 of the open loans: 序号 and 数量 numbers adding up to the list's, the codes and dates
    // text as the list shows them.
    void exportReadsBack_data() { codedLoanCases(); }
    void exportReadsBack() {
        QFETCH(QStringList, loans);
        TestEnv env;
        prepare();
        codedLoans(loans);
        ReturnDriver d(env);
        const FlexGrid& list = *d.list();
        // The case "amounts" holds a loan of 0.1 with 0.1 returned but flagged 未还. It is expected
        // in the list as well, so a loan is listed by its flag and not by the amount left.
        QCOMPARE(list.rows(), int(loans.size()) + 1);
        const QString path = env.path(QStringLiteral("导出.xlsx"));
        exportTo(path, [&] { click(d.w(QStringLiteral("Cmd(5)"))); });
        // The sum is that of the amounts still out: 1000.004, 0, 48000 and 2 make 49002.004 for
        // the case "amounts".
        const ExportCheck read = expectExport(path, list, {"序号", "数量"}, {"数量"});
        // The grade has to stay text, or its leading zeros would be lost.
        QCOMPARE(read.text(1, gridColumn(list, QStringLiteral("规格"))), QStringLiteral("00010"));
        QCOMPARE(read.text(1, gridColumn(list, QStringLiteral("日期"))), QStringLiteral("2014-07-01"));
    }

    // Lent 10, returned 4 and then 6: the loan stays open with 6 out, then closes; the stock
    // comes back exactly at each step.
    void returnInTwoParts() {
        TestEnv env;
        // A stock of 0.3 brings out binary residues: adding 4 and then 6 must be stored as 4.3 and
        // 10.3 exactly.
        prepare(0.3);
        storedLoan(QStringLiteral("JY140701001"), 10, 0);
        ReturnDriver d(env);
        QCOMPARE(d.form.windowTitle(), QStringLiteral("归还登记"));
        QCOMPARE(gridRows(d.list()).value(0),
                 QStringLiteral(
                     "1|JY140701001|2014-07-01|铁钉|50mm|10|张大|vorel|未还|无|一号工地|张氏班组|||公斤"));
        // Nothing is picked yet, so there is no loan to return.
        QVERIFY(!d.action(QStringLiteral("归还"))->isEnabled());
        clickCell(d.list(), 1, 1);
        QCOMPARE(d.txt(2)->text(), QStringLiteral("10"));
        QCOMPARE(d.cmb(4)->currentText(), QStringLiteral("张氏班组"));
        // Material and loan number identify the stored loan, so they are locked once it is picked.
        QVERIFY(!d.cmb(0)->isEnabled() && !d.cmb(1)->isEnabled() && !d.txt(0)->isEnabled());
        // w() finds no CmdLoad on this form, unlike the lending form, which has one.
        QVERIFY(!d.w(QStringLiteral("CmdLoad")));
        QVERIFY(d.action(QStringLiteral("归还"))->isEnabled());

        d.giveBack(1, QStringLiteral("4"), QStringLiteral("未还"));
        QCOMPARE(env.prompts.last(), QStringLiteral("是否打归还单"));
        // The returner and the date are recorded with a partial return too, while the flag stays
        // as entered.
        QCOMPARE(loan(QStringLiteral("JY140701001")), QStringLiteral("10|4|未还|张大|2014-07-02"));
        QCOMPARE(nails(), QStringLiteral("4.3"));
        // After a return only the header is left, though 6 are still out; 重置 further down lists
        // the loan again.
        QCOMPARE(d.list()->rows(), 1);
        // The three texts are joined, so one comparison shows that all of them are empty.
        QCOMPARE(d.txt(0)->text() + d.txt(2)->text() + d.cmb(0)->currentText(), QString());
        QCOMPARE(d.cmb(7)->currentText(), QStringLiteral("公斤"));

        d.press(QStringLiteral("重置"));
        // 10 lent less 4 returned.
        QCOMPARE(d.list()->textMatrix(1, 5), QStringLiteral("6"));
        // The proposed 6 is kept: 4 + 6 = 10 closes the loan, and the stock goes from 4.3 to 10.3.
        d.giveBack(1, QString(), QStringLiteral("已还"));
        QCOMPARE(loan(QStringLiteral("JY140701001")), QStringLiteral("10|10|已还|张大|2014-07-02"));
        QCOMPARE(nails(), QStringLiteral("10.3"));
        d.press(QStringLiteral("重置"));
        // The loan is now flagged 已还, so even a fresh list leaves it out.
        QCOMPARE(d.list()->rows(), 1);
    }

    // A return takes back more than 0 and no more than is still out; nothing moves otherwise.
    void refusedReturns_data() {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("message");
        // The loan has 10 - 4 = 6 out, and a thousandth more is already refused.
        QTest::newRow("more than is out") << "6.001"
                                          << "归还数量不能大于未还数量6！";
        QTest::newRow("nothing") << "0"
                                 << "归还数量必须大于0！";
        // This is also more than the 6 still out, but the range is reported first and alone.
        QTest::newRow("past what a number holds") << "99999999999999999999"
                                                  << "归还数量超出范围，最大为999999999999.99！";
    }
    void refusedReturns() {
        QFETCH(QString, qty);
        QFETCH(QString, message);
        TestEnv env;
        prepare(4);
        storedLoan(QStringLiteral("JY140701001"), 10, 4);
        ReturnDriver d(env);
        env.prompts.clear();
        d.giveBack(1, qty, QStringLiteral("已还"));
        QCOMPARE(env.prompts.texts(), QStringList{message});
        // The two empty fields at the end are the returner and the return date: giveBack filled
        // both boxes, but a refused return stores neither.
        QCOMPARE(loan(QStringLiteral("JY140701001")), QStringLiteral("10|4|未还||"));
        QCOMPARE(nails(), QStringLiteral("4"));
        // The loan stays listed and the typed quantity stays in its box, so the clerk can correct
        // it without picking again.
        QCOMPARE(d.list()->rows(), 2);
        QCOMPARE(d.txt(2)->text(), qty);
    }

    // The fields are checked in order; the return date last, on its own.
    void emptyFields_data() {
        QTest::addColumn<bool>("noReturner");
        QTest::addColumn<QString>("message");
        // Both are missing, yet the prompt names only the returner; the date is reported once the
        // other fields are filled.
        QTest::newRow("no returner nor date") << true << "填写项目不能为空！\n归还人";
        QTest::newRow("no date") << false << "归还日期不能为空！";
    }
    void emptyFields() {
        QFETCH(bool, noReturner);
        QFETCH(QString, message);
        TestEnv env;
        prepare(4);
        storedLoan(QStringLiteral("JY140701001"), 10, 4);
        ReturnDriver d(env);
        clickCell(d.list(), 1, 1);
        if (!noReturner) d.cmb(6)->setEditText(QStringLiteral("张大"));
        env.prompts.clear();
        d.press(QStringLiteral("归还"));
        QCOMPARE(env.prompts.texts(), QStringList{message});
        // The focus goes to the field that is missing.
        if (noReturner) QCOMPARE(QApplication::focusWidget(), d.cmb(6));
        QCOMPARE(loan(QStringLiteral("JY140701001")), QStringLiteral("10|4|未还||"));
    }

    // 查找 lists only open loans, with what is still out; a loan picked from it is returned.
    void foundLoanReturned() {
        TestEnv env;
        prepare(4);
        storedLoan(QStringLiteral("JY140701001"), 10, 4);
        // Fully returned and flagged 已还, so neither the list nor the query may show it.
        storedLoan(QStringLiteral("JY140701002"), 3, 3, QStringLiteral("已还"));
        ReturnDriver d(env);
        QString title;
        // The handler clicks the dialog's own button while the dialog is up, then ends it with
        // Rejected; the loan is expected in the list all the same.
        env.dialogs.then([&title](QDialog* dlg) {
            title = dlg->windowTitle();
            dlg->findChild<QAbstractButton*>(QStringLiteral("Cmd1(0)"))->click();
            return int(QDialog::Rejected);
        });
        d.press(QStringLiteral("查找"));
        QCOMPARE(title, QStringLiteral("借用物资查询"));
        QCOMPARE(d.list()->rows(), 2);
        QCOMPARE(d.list()->textMatrix(1, 5), QStringLiteral("6"));
        // The 6 still out is kept as proposed: returned 4 + 6 = 10, and stock 4 + 6 = 10.
        d.giveBack(1, QString(), QStringLiteral("已还"));
        QCOMPARE(loan(QStringLiteral("JY140701001")), QStringLiteral("10|10|已还|张大|2014-07-02"));
        QCOMPARE(nails(), QStringLiteral("10"));
        QCOMPARE(d.list()->rows(), 1);
    }

    // The returner list: the department's pick-up persons, then its trade's staff.
    void returnerList() {
        TestEnv env;
        prepare(4);
        ReturnDriver d(env);
        env.prompts.clear();
        d.cmb(6)->setFocus();
        // No loan is picked, so site and department are empty and the list cannot be filled.
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("请选择工地名称和归还部门")});
        storedLoan(QStringLiteral("JY140701001"), 10, 4);
        // The department becomes a trade with 李四 as its staff. 张大 belongs to 张氏班组 and must not be
        // offered.
        exec(QStringLiteral("UPDATE 借用表 SET 承包商名称 = '钢筋工'"));
        // The loan was inserted after the form was built, so the list has to be read again before
        // it can be picked.
        d.press(QStringLiteral("重置"));
        clickCell(d.list(), 1, 1);
        d.cmb(6)->setFocus();
        QCOMPARE(itemsOf(d.cmb(6)), QStringList{"李四"});
    }

    // 数量 takes number keys only and, entered before a loan is picked, says the loan is missing;
    // the typed fields hold no more than their column of 借用表 does.
    void fieldRules_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("column");
        QTest::newRow("maker") << "Txt(4)"
                               << "制单人";
        QTest::newRow("remark") << "Txt(5)"
                                << "备注";
        QTest::newRow("flag") << "Cmb(2)"
                              << "归还标志";
        QTest::newRow("returner") << "Cmb(6)"
                                  << "归还人";
    }
    void fieldRules() {
        QFETCH(QString, field);
        QFETCH(QString, column);
        TestEnv env;
        prepare(4);
        storedLoan(QStringLiteral("JY140701001"), 10, 4);
        ReturnDriver d(env);
        env.prompts.clear();
        d.txt(2)->setFocus(Qt::TabFocusReason);
        // Entering the quantity box is enough to bring up this prompt; no key has been typed.
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("出库物资的品名和规格不能为空！")});
        clickCell(d.list(), 1, 1);
        d.txt(0)->setFocus(Qt::TabFocusReason);
        d.txt(2)->setFocus(Qt::TabFocusReason);
        // setText sends no key events, so the 5 is put in without the key check; the x below goes
        // through it.
        d.txt(2)->setText(QStringLiteral("5"));
        QTest::keyClicks(d.txt(2), QStringLiteral("x"));
        // The prompts were not cleared in between: the first text is still the one from before the
        // pick, so entering the box with a loan picked added none.
        QCOMPARE(env.prompts.texts(), (QStringList{QStringLiteral("出库物资的品名和规格不能为空！"),
                                                   QStringLiteral("必须为数字")}));
        QCOMPARE(d.txt(2)->text(), QStringLiteral("5"));

        QWidget* w = d.w(field);
        // A combo box keeps its length limit in its inner line edit, while a Txt field is the line
        // edit itself.
        auto* box = qobject_cast<QComboBox*>(w);
        QLineEdit* e = box ? box->lineEdit() : qobject_cast<QLineEdit*>(w);
        QVERIFY(e);
        // The limit is taken from the schema, so a resized column changes what is expected here
        // without an edit to the test.
        QCOMPARE(e->maxLength(), Schema::table(QStringLiteral("借用表"))->column(column)->size);
    }

    // The slip after a save shows the quantity returned now; 打印 of the emptied form prints
    // that return again, and of a picked loan the loan as the fields show it.
    void returnSlip_data() { paperRows(QStringLiteral("gh")); }
    void returnSlip() {
        QFETCH(int, paper);
        QFETCH(QString, name);
        TestEnv env;
        prepare(4);
        storedLoan(QStringLiteral("JY140701001"), 10, 4);
        PrintGate::ScopedPrinterCount printers(1);
        ReturnDriver d(env);
        // giveBack declines the slip, so the press below does the printing. The slip must show the
        // 2.5 of this return, not the 6.5 returned in all.
        d.giveBack(1, QStringLiteral("2.5"), QStringLiteral("未还"));
        QString text;
        printShows(
            env, paper, name, [&] { d.press(QStringLiteral("打印")); },
            {QStringLiteral("归还单"), QStringLiteral("JY140701001"), QStringLiteral("2.5"),
             QStringLiteral("归还部门：张氏班组"), QStringLiteral("2014-07-02")},
            &text);
    }

    void printNothing() {
        TestEnv env;
        prepare(4);
        ReturnDriver d(env);
        env.prompts.clear();
        FormDriver<ReturnForm>* base = &d;
        // The action is enabled by hand so that the press reaches the form with no loan stored,
        // picked or returned; the form then has to answer with a prompt instead of a slip.
        base->action(QStringLiteral("打印"))->setEnabled(true);
        d.press(QStringLiteral("打印"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("没有查询的数据系统无法打印！")});
    }

    void openedFromTheMenu() {
        TestEnv env;
        opensWithItsRightOnly(env, QStringLiteral("mnu_ghdj"), QStringLiteral("归还登记"),
                              QStringLiteral("归还登记"), 41);
    }
};

CORVANE_TEST(TstToolReturn)
#include "tst_toolreturn.moc"
