/*
 * Drives the loan and repayment form through its own widgets and checks what reaches the database
 * tables, the ledger, the message prompts and the print previews. A test sets up its environment
 * and data first and only then builds the form, or opens it by its registered name. Answers to
 * prompts and handlers for modal dialogs are queued before the press that raises them, because
 * that press does not return until they have been served. Stored results are read back with SQL
 * rather than from the form, so a wrong save cannot hide behind a correct display.
 */
#include "FormDriver.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "LoanFixture.h"
#include "common/PrintGate.h"
#include "finance/LoanForm.h"
#include "finance/LoanTab.h"
#include "mainwin/FormOpener.h"
#include "mainwin/Rights.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

using namespace FormSteps;

namespace {

using namespace LoanFixture;

// Each row comes back as its columns joined by "|", debit before credit. Sorting by number puts a
// repayment (HK...) ahead of a loan (JK...) even when the loan was entered first.
QStringList loanFormLedger() {
    return queryRows(QStringLiteral(
        "SELECT 单据编号, 摘要, 借方金额, 贷方金额, 交易方式, 工地名称 FROM 资金流水表 ORDER BY 单据编号"));
}

// Both tabs name their widgets alike around the tab code, so one set of helpers serves both:
// text("JK", 1) finds "TxtJK(1)" and text("HK", 1) finds "TxtHK(1)".
struct LoanDriver : FormDriver<LoanForm> {
    using FormDriver::FormDriver;

    // The tab "JK" (loans) or "HK" (repayments), its toolbar button pressed.
    void press(const QString& t, const QString& caption) {
        // The action is found by object name, which has to equal the caption. A failed check here
        // returns from this helper only, and the calling test runs on without the press.
        QAction* a = w<QToolBar>(QStringLiteral("Tobar") + t)->findChild<QAction*>(caption);
        QVERIFY2(a && a->isEnabled(), qPrintable(caption + QStringLiteral(" is disabled")));
        a->trigger();
    }
    // Index 0 is the record number, 1 the amount and 2 the amount in words.
    QLineEdit* text(const QString& t, int i) {
        return w<QLineEdit>(QStringLiteral("Txt%1(%2)").arg(t).arg(i));
    }
    // Index 0 is the kind, 1 the person, 2 the payment method and 4 the site; 3 is already filled
    // once 添加 is pressed.
    QComboBox* box(const QString& t, int i) {
        return w<QComboBox>(QStringLiteral("Cmb%1(%2)").arg(t).arg(i));
    }
    // Fills a record but leaves out the words, which the form has to derive from the amount. The
    // kind goes in before the person, the same order the changed loan follows further down.
    void enter(const QString& t, const QString& kind, const QString& amount) {
        chooseItem(box(t, 0), kind);
        box(t, 1)->setEditText(kName);
        text(t, 1)->setText(amount);
        chooseItem(box(t, 2), QStringLiteral("现金"));
        box(t, 4)->setFocus();
        box(t, 4)->setEditText(kSite);
    }
    // The refusal is queued first, since the print question comes up inside the press. A test that
    // wants the print presses 保存 itself.
    void save(const QString& t) {
        env.prompts.no(); // no print
        press(t, QStringLiteral("保存"));
    }
    // Row 0 is the header, so the first record is row 1 and an empty list has one row.
    FlexGrid* list(const QString& t) { return w<FlexGrid>(QStringLiteral("MSF") + t); }
};

} // namespace

// Qt Test runs each private slot as a test, and one with a _data partner once for each row of it.
// Each run builds its own TestEnv, which is why several tests can expect the same first number,
// 140701001.
class TstLoanForm : public QObject {
    Q_OBJECT

private slots:
    // The words the box shows while the amount is typed are the words the store keeps, as
    // money is written: 20 and 20.00 alike, a 零 for a missing 角, half a cent away from zero.
    void typedWordsAreTheStoredWords_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        QTest::newRow("whole") << "20"
                               << "贰拾元整";
        QTest::newRow("zero cents") << "20.00"
                                    << "贰拾元整";
        // The empty 角 place is marked by 零 between 元 and 分, and a value ending in 分 takes no 整.
        QTest::newRow("only 分") << "1000.05"
                                 << "壹仟元零伍分";
        // The empty tens place gives the 零 before 玖; the zero cent at the end gives nothing, not
        // even 整.
        QTest::newRow("only 角") << "1409.50"
                                 << "壹仟肆佰零玖元伍角";
        QTest::newRow("zero inside") << "16409.02"
                                     << "壹万陆仟肆佰零玖元零贰分";
        QTest::newRow("ten of 万") << "100000"
                                   << "壹拾万元整";
        // The four empty places between 万 and 元 give no 零 of their own; the one 零 here stands for
        // the missing 角.
        QTest::newRow("zeros across 万") << "1000000.01"
                                         << "壹佰万元零壹分";
        // With no whole yuan the 元 part is left out altogether instead of being written as zero.
        QTest::newRow("below a yuan") << "0.5"
                                      << "伍角";
        // 10005.005 rounds to 10005.01. One 零 covers both the empty thousands and hundreds, the
        // other the empty 角.
        QTest::newRow("half a cent") << "10005.005"
                                     << "壹万零伍元零壹分";
    }
    void typedWordsAreTheStoredWords() {
        QFETCH(QString, amount);
        QFETCH(QString, words);
        TestEnv env;
        prepare();
        LoanDriver d(env);
        d.press(QStringLiteral("JK"), QStringLiteral("添加"));
        d.enter(QStringLiteral("JK"), QStringLiteral("借出"), amount);
        QCOMPARE(d.text(QStringLiteral("JK"), 2)->text(), words);
        // Typed over, the words are still the amount's.
        d.text(QStringLiteral("JK"), 2)->setText(QStringLiteral("壹元整"));
        d.save(QStringLiteral("JK"));
        // Comparing with a one-item list also proves that exactly one loan was stored.
        QCOMPARE(queryRows(QStringLiteral("SELECT 大写 FROM 借款表")), QStringList{words});
    }

    // Lent out and repaid through the tabs: the debt and GetQkJe rise and fall; the loan turned
    // from 借出 into 借入 takes its amount off the debt and moves its ledger row to the other
    // side; a deleted repayment gives its amount back to the debt.
    void lentRepaidChangedDeleted() {
        TestEnv env;
        prepare();
        LoanDriver d(env);
        d.press(QStringLiteral("JK"), QStringLiteral("添加"));
        // The number is the tab code, the day as yyMMdd and a three-digit counter: JK, 140701,
        // 001.
        QCOMPARE(d.text(QStringLiteral("JK"), 0)->text(), QStringLiteral("JK140701001"));
        QVERIFY(d.text(QStringLiteral("JK"), 0)->isReadOnly());
        QCOMPARE(d.box(QStringLiteral("JK"), 3)->currentText(), QStringLiteral("vorel"));
        d.enter(QStringLiteral("JK"), QStringLiteral("借出"), QStringLiteral("100"));
        QCOMPARE(d.text(QStringLiteral("JK"), 2)->text(), QStringLiteral("壹佰元整"));
        d.save(QStringLiteral("JK"));
        QCOMPARE(env.prompts.last(), QStringLiteral("是否打印单据"));
        // The person starts with a debt of 10 from the prepared data, so 10 + 100 = 110, while
        // owed() starts from 0 and gives 100.
        QCOMPARE(debt(), QStringLiteral("110"));
        QCOMPARE(owed(), QStringLiteral("100"));
        QCOMPARE(gridRows(d.list(QStringLiteral("JK"))),
                 QStringList{
                     QStringLiteral("JK140701001|2014-07-01|借出|李四|100.00|壹佰元整|现金|vorel|一号工地")});

        d.press(QStringLiteral("HK"), QStringLiteral("添加"));
        QCOMPARE(d.text(QStringLiteral("HK"), 0)->text(), QStringLiteral("HK140701001"));
        d.enter(QStringLiteral("HK"), QStringLiteral("收入"), QStringLiteral("30"));
        d.save(QStringLiteral("HK"));
        QCOMPARE(debt(), QStringLiteral("80"));
        QCOMPARE(owed(), QStringLiteral("70"));

        // the loan chosen on its own tab, while the repayment tab is idle
        clickCell(d.list(QStringLiteral("JK")), 1, 1);
        // Each tab keeps its own edit mode: choosing a loan must not bring the repayment tab out
        // of idle.
        QCOMPARE(d.form.loans()->editMode(), int(LoanTab::Shown));
        QCOMPARE(d.form.repayments()->editMode(), int(LoanTab::Idle));
        chooseItem(d.box(QStringLiteral("JK"), 0), QStringLiteral("借入"));
        QCOMPARE(d.w<QLabel>(QStringLiteral("Lab"))->text(), QStringLiteral("借款对象"));
        d.box(QStringLiteral("JK"), 1)->setEditText(kName);
        d.save(QStringLiteral("JK"));
        // A 借入 loan counts for nothing in either figure, so only its former 100 goes away: 80 -
        // 100 = -20 and 70 - 100 = -30. It is not subtracted a second time.
        QCOMPARE(debt(), QStringLiteral("-20"));
        QCOMPARE(owed(), QStringLiteral("-30"));
        // Both amounts stand on the debit side, the repayment received and the money now borrowed.
        QCOMPARE(loanFormLedger(),
                 (QStringList{QStringLiteral("HK140701001|李四还款(现金)|30|0|现金|一号工地"),
                              QStringLiteral("JK140701001|李四借款(现金)|100|0|现金|一号工地")}));

        d.w<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
        clickCell(d.list(QStringLiteral("HK")), 1, 1);
        env.prompts.clear();
        env.prompts.yes();
        d.press(QStringLiteral("HK"), QStringLiteral("删除"));
        QCOMPARE(env.prompts.last(), QStringLiteral("您确认要删除该条记录吗！"));
        // Giving back the 30 repaid turns -20 into 10, the debt the person started with.
        QCOMPARE(debt(), QStringLiteral("10"));
        QCOMPARE(loanFormLedger(),
                 QStringList{QStringLiteral("JK140701001|李四借款(现金)|100|0|现金|一号工地")});
        QCOMPARE(d.list(QStringLiteral("HK"))->rows(), 1);
    }

    // A saved record prints on the paper chosen, with its words as stored.
    void printsOnThePaperChosen_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("paper");
        QTest::addColumn<QString>("name");
        QTest::newRow("loan A4") << "JK"
                                 << "借出" << 0 << "jkd";
        QTest::newRow("loan continuous") << "JK"
                                         << "借出" << 1 << "jkd(zs)";
        QTest::newRow("repayment A4") << "HK"
                                      << "收入" << 0 << "hkd";
        QTest::newRow("repayment continuous") << "HK"
                                              << "收入" << 1 << "hkd(zs)";
    }
    void printsOnThePaperChosen() {
        QFETCH(QString, tab);
        QFETCH(QString, kind);
        QFETCH(int, paper);
        QFETCH(QString, name);
        TestEnv env;
        prepare();
        LoanDriver d(env);
        d.press(tab, QStringLiteral("添加"));
        d.enter(tab, kind, QStringLiteral("66"));
        PrintGate::ScopedPrinterCount printers(1);
        QString shown, text;
        // The handlers are used in the order the dialogs open: the choice of paper first, then the
        // preview, which fills shown and text.
        env.dialogs.then(paperChosen(paper)).then(previewRead(&shown, &text));
        // The print question is accepted here, so the driver's save(), which queues a refusal,
        // cannot be used.
        env.prompts.yes();
        d.press(tab, QStringLiteral("保存"));
        QCOMPARE(shown, name);
        QVERIFY2(text.contains(tab + QStringLiteral("140701001")) &&
                     text.contains(QStringLiteral("陆拾陆元整")),
                 qPrintable(text));
        // The amount prints to the cent as its column is declared, with no format in the template.
        QVERIFY2(text.contains(QStringLiteral("66.00")), qPrintable(text));
    }

    // The words follow the amount up to the save; a cheque needs its bank and account.
    void wordsAndBank() {
        TestEnv env;
        registerAccount(QStringLiteral("6222"));
        prepare();
        LoanDriver d(env);
        d.press(QStringLiteral("JK"), QStringLiteral("添加"));
        d.enter(QStringLiteral("JK"), QStringLiteral("借出"), QStringLiteral("1250.5"));
        // The amount is replaced after words for 1250.5 were made; the stored row must carry the
        // words for 20.
        d.text(QStringLiteral("JK"), 1)->setText(QStringLiteral("20"));
        chooseItem(d.box(QStringLiteral("JK"), 2), QStringLiteral("支票"));
        env.prompts.clear();
        // The refused save asks nothing about printing, so no answer is queued. The entry stays in
        // the editor, and only the bank and account have to be added before saving again.
        d.press(QStringLiteral("JK"), QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("付款方式为支票时银行和银行帐号不能为空！")});
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 借款表")), 0);
        d.w<QComboBox>(QStringLiteral("CmbJkBank"))->setEditText(QStringLiteral("工商银行"));
        d.w<QLineEdit>(QStringLiteral("TxtJkBankNo"))->setText(QStringLiteral("6222"));
        d.save(QStringLiteral("JK"));
        QCOMPARE(queryRows(QStringLiteral("SELECT 借款金额, 大写, 银行帐号 FROM 借款表")),
                 QStringList{QStringLiteral("20|贰拾元整|6222")});
    }

    // 保存 right after 刷新 has no record to save, and says so on either tab.
    void saveAfterRefreshIsTold_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("index");
        QTest::newRow("loans") << "JK" << 0;
        QTest::newRow("repayments") << "HK" << 1;
    }
    void saveAfterRefreshIsTold() {
        QFETCH(QString, tab);
        QFETCH(int, index);
        TestEnv env;
        prepare();
        LoanDriver d(env);
        d.w<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(index);
        d.press(tab, QStringLiteral("添加"));
        d.enter(tab, index == 0 ? QStringLiteral("借出") : QStringLiteral("收入"), QStringLiteral("100"));
        // 刷新 drops the entry along with its number, which is why the save below complains of an
        // empty 编号.
        d.press(tab, QStringLiteral("刷新"));
        env.prompts.clear();
        d.press(tab, QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("编号不能为空！")});
        QCOMPARE(QApplication::focusWidget(), d.text(tab, 0));
        // Counts cannot be negative, so a sum of 0 means both tables are empty.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 借款表")) +
                     count(QStringLiteral("SELECT count(*) FROM 还款表")),
                 0);
    }

    // The query: each grid closed by its total; with a person, the wage deductions follow the
    // repayments with their own total and the overall one.
    void queryTotals() {
        TestEnv env;
        prepare();
        QString err;
        // The day is cut from the number: characters 6 and 7 of JK140602002 are "02", giving
        // 2014-06-02. The month is fixed, so only numbers of June 2014 fit.
        const auto save = [&](Loans::DocKind k, const QString& no, const QString& kind, const char* amount) {
            QVERIFY2(Loans::save(k,
                                 record(no, QStringLiteral("2014-06-") + no.mid(6, 2), kind,
                                        QString::fromLatin1(amount)),
                                 true, &err),
                     qPrintable(err));
        };
        save(Loans::DocKind::Loan, QStringLiteral("JK140601001"), QStringLiteral("借出"), "100");
        save(Loans::DocKind::Loan, QStringLiteral("JK140602002"), QStringLiteral("借出"), "50.5");
        save(Loans::DocKind::Repayment, QStringLiteral("HK140603001"), QStringLiteral("收入"), "20");
        // Wage row 7 deducts 15; row 8 deducts 0 and must not appear among the deductions below.
        exec(QStringLiteral("INSERT INTO 工资表 (工资编号, 姓名, 日期, 借款归还, 工地名称) VALUES "
                            "(7, ?, '2014-06-30', 15, ?), (8, ?, '2014-05-31', 0, ?)"),
             {kName, kSite, kName, kSite});
        LoanDriver d(env);
        QCOMPARE(d.w<QTabWidget>(QStringLiteral("SSTab1"))->count(), 3);
        click(d.w(QStringLiteral("CmdTj")));
        QCOMPARE(gridRows(d.w<FlexGrid>(QStringLiteral("MSFMX(1)"))),
                 (QStringList{QStringLiteral("1|JK140601001|2014-06-01|借出|李四|100.00|现金|王五|一号工地"),
                              QStringLiteral("2|JK140602002|2014-06-02|借出|李四|50.50|现金|王五|一号工地"),
                              QStringLiteral("合计:|||||150.50")}));
        d.w<QComboBox>(QStringLiteral("CmbTj(3)"))->setEditText(kName);
        click(d.w(QStringLiteral("CmdTj")));
        // The line numbers run on from the repayments into the deductions, where the wage number 7
        // takes the place of the record number. The totals are 20, 15 and 20 + 15 = 35.
        QCOMPARE(gridRows(d.w<FlexGrid>(QStringLiteral("MSFMX(2)"))),
                 (QStringList{QStringLiteral("1|HK140603001|2014-06-03|收入|李四|20.00|现金|王五|一号工地"),
                              QStringLiteral("合计:|||||20.00"), QStringLiteral("工资单扣除借款"),
                              QStringLiteral("2|7|2014-06-30|||15.00|||一号工地"),
                              QStringLiteral("合计:|||||15.00"), QStringLiteral("总合计:|||||35.00")}));
        click(d.w(QStringLiteral("cmdClear")));
        QCOMPARE(d.w<FlexGrid>(QStringLiteral("MSFMX(2)"))->rows(), 1);
    }

    // Opened from "还款登记修改删除" by a user who holds only that right: the repayment tab alone.
    void tabRights() {
        TestEnv env;
        env.signIn(QStringLiteral("020001"), QStringLiteral("张三"), rightsWith({59}));
        Rights::apply(rightsWith({59}));
        QList<bool> shown;
        QList<int> treeTabs;
        int current = -1;
        // The handler only collects values, and they are compared once the dialog has closed:
        // QCOMPARE leaves by a plain return, which a lambda returning int does not allow.
        env.dialogs.then([&](QDialog* dlg) {
            auto* tabs = dlg->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
            for (int i = 0; i < tabs->count(); ++i)
                shown << tabs->isTabVisible(i);
            // Read before the tree is clicked, since those clicks may change the current tab.
            current = tabs->currentIndex();
            // the tree leads only to a tab the rights show
            auto* tree = dlg->findChild<QTreeWidget*>(QStringLiteral("Tree"));
            for (int node = 0; node < 3; ++node) {
                QTreeWidgetItem* item = tree->topLevelItem(0)->child(node);
                // Emitting the signal runs the form's handler directly, with no need for the node
                // to be visible or hit by the mouse.
                emit tree->itemClicked(item, 0);
                treeTabs << tabs->currentIndex();
            }
            return int(QDialog::Rejected);
        });
        OpenOptions as;
        as.opener = QStringLiteral("mnu_hk");
        QCOMPARE(OpenRegisteredForm(QStringLiteral("借款还款管理"), as), int(QDialog::Rejected));
        QCOMPARE(shown, (QList<bool>{false, true, false}));
        QCOMPARE(current, 1);
        // The nodes for the two hidden tabs must leave the repayment tab current.
        QCOMPARE(treeTabs, (QList<int>{1, 1, 1}));
    }

    // The loan report prints the loans of the period with their total; none found says so.
    void loanReport() {
        TestEnv env;
        prepare();
        QString err;
        const Loans::Record r = record(QStringLiteral("JK140701001"), QStringLiteral("2014-07-01"),
                                       QStringLiteral("借出"), QStringLiteral("88"));
        QVERIFY2(Loans::save(Loans::DocKind::Loan, r, true, &err), qPrintable(err));
        PrintGate::ScopedPrinterCount printers(1);
        QString name, text;
        QStringList dates;
        env.dialogs.then([&](QDialog* form) {
            // This click prints the loans for the dates the form opened with, and the preview it
            // raises is served by the handler queued second, while this one is still running.
            form->findChild<QAbstractButton*>(QStringLiteral("cmd1(1)"))->click();
            // Cleared after the first print, so that the check at the end sees only the message
            // from the second click.
            env.prompts.clear();
            auto* start = form->findChild<QLineEdit*>(QStringLiteral("Txt(0)"));
            auto* end = form->findChild<QLineEdit*>(QStringLiteral("Txt(1)"));
            start->setText(QStringLiteral("2014-06-01"));
            form->findChild<QAbstractButton*>(QStringLiteral("Op(1)"))->click();
            dates << start->text() + QLatin1Char('|') + end->text();
            form->findChild<QAbstractButton*>(QStringLiteral("Op(0)"))->click();
            dates << start->text() + QLatin1Char('|') + end->text();
            // Back to 还款, where nothing is stored: this second click must give the message and no
            // preview, as no handler is queued for one.
            form->findChild<QAbstractButton*>(QStringLiteral("Op(1)"))->click();
            form->findChild<QAbstractButton*>(QStringLiteral("cmd1(1)"))->click();
            return int(QDialog::Rejected);
        });
        env.dialogs.then(previewRead(&name, &text));
        OpenRegisteredForm(QStringLiteral("借款还款明细报表"));
        QCOMPARE(name, QStringLiteral("jkmx"));
        // The period is a single day because the preview was read before the start date was set to
        // 2014-06-01.
        QVERIFY2(text.contains(QStringLiteral("JK140701001")) && text.contains(QStringLiteral("88.00")) &&
                     text.contains(QStringLiteral("统计日期：2014-07-01至2014-07-01")),
                 qPrintable(text));
        // Switching between 借款 and 还款 keeps the dates as typed; no repayment is stored.
        QCOMPARE(dates, (QStringList{QStringLiteral("2014-06-01|2014-07-01"),
                                     QStringLiteral("2014-06-01|2014-07-01")}));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("对不起，没有您要查找的记录！")});
    }
};

// The moc output is included after this because the Q_OBJECT class is defined in a .cpp file and
// not in a header.
CORVANE_TEST(TstLoanForm)
#include "tst_loanform.moc"
