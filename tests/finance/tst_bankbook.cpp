/*
 * Tests the bank side of the cash books on two levels: BankStore called directly, and BankBookForm
 * driven through its toolbars, boxes and grids. The form's tabs are 0 for accounts, 1 for
 * movements and 2 for the bank book, whose grids drill down from months to days to single entries.
 * Expected results are read back from the tables or the grids as rows joined with "|". Tests that
 * need a full set of books start with seedBooks() and rely on its figures.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "Typing.h"

#include "CashBookFixture.h"
#include "ShownWhole.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "finance/BankBookForm.h"
#include "finance/DayBookPanel.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>

using namespace CashBookFixture;
using FormSteps::gridRows;
using FormSteps::queryRows;

namespace {

QStringList ledgerOf(const QString& no) {
    // A movement owns two ledger rows: one under its number and one under the number with a colon
    // added. Ordering by rowid returns them in the order they were inserted, which the expected
    // lists depend on.
    return queryRows(
        QStringLiteral("SELECT 单据编号, 日期, 摘要, 借方金额, 贷方金额, 交易方式, 银行帐号, 工地名称 "
                       "FROM 资金流水表 WHERE 单据编号 IN (?, ?) ORDER BY rowid"),
        {no, no + QLatin1Char(':')});
}

struct BankForm : FormDriver<BankBookForm> {
    using FormDriver::FormDriver;
    void pressOn(const QString& bar, const QString& caption) {
        // Actions are found by object name, which must equal the caption. The null test comes
        // first, and a failure returns from this helper only, so the calling test goes on without
        // the press.
        QAction* a = w<QToolBar>(bar)->findChild<QAction*>(caption);
        QVERIFY2(a && a->isEnabled(), qPrintable(caption + QStringLiteral(" is disabled")));
        a->trigger();
    }
    // Gives the captions in toolbar order, so a comparison with a list checks the order as well as
    // the state.
    QStringList enabledOn(const QString& bar) {
        QStringList out;
        for (QAction* a : w<QToolBar>(bar)->actions())
            if (a->isEnabled()) out << a->text();
        return out;
    }
    // The index is part of the object name, as in TxtZH(0). As the tests use them, the boxes 0 to
    // 3 are the record number, the account, the bank and the opening balance.
    QLineEdit* zh(int i) { return w<QLineEdit>(QStringLiteral("TxtZH(%1)").arg(i)); }
    // Box 0 is the movement's number, 1 its amount and 2 the bank.
    QLineEdit* cqk(int i) { return w<QLineEdit>(QStringLiteral("TxtCQK(%1)").arg(i)); }
    // Box 0 is the kind, 1 the account and 2 the site.
    QComboBox* cmb(int i) { return w<QComboBox>(QStringLiteral("CmbCQK(%1)").arg(i)); }
};

const QString kZh = QStringLiteral("TobarZh");
const QString kCqk = QStringLiteral("TobarCQK");

} // namespace

class TstBankBook : public QObject {
    Q_OBJECT

private slots:
    // A withdrawal writes its record and two ledger rows; changed into a deposit both rows
    // change sides and summaries; deleted, all three go.
    void movementWithItsLedgerRows() {
        TestEnv env;
        registerAccount(QStringLiteral("1001"));
        FormSteps::addSite(1, QStringLiteral("一号工地"));
        BankStore::Movement m = movement(QStringLiteral("CK140701001"), BankStore::kWithdrawal, 500,
                                         QStringLiteral("2014-07-01"));
        QVERIFY(BankStore::addMovement(m));
        // A withdrawal puts 500 in the debit column of the cash row and 500 in the credit column
        // of the cheque row, the one with the colon. Both carry the same summary.
        QCOMPARE(
            ledgerOf(m.no),
            (QStringList{
                QStringLiteral("CK140701001|2014-07-01|从城东支行1001(提现)|500|0|现金|1001|一号工地"),
                QStringLiteral("CK140701001:|2014-07-01|从城东支行1001(提现)|0|500|支票|1001|一号工地")}));
        // The number stays the same, as it is what ties the update to the stored movement and its
        // ledger rows. Kind and amount change together, so both must reach both rows.
        m.kind = BankStore::kDeposit;
        m.amount = Num::Decimal::of(800.0);
        QVERIFY(BankStore::updateMovement(m));
        QCOMPARE(
            ledgerOf(m.no),
            (QStringList{
                QStringLiteral("CK140701001|2014-07-01|在城东支行1001(存入现金)|0|800|现金|1001|一号工地"),
                QStringLiteral(
                    "CK140701001:|2014-07-01|在城东支行1001(存入现金)|800|0|支票|1001|一号工地")}));
        // A single row shows that the update replaced the movement and did not add a second one.
        QCOMPARE(queryRows(QStringLiteral("SELECT 类别, 金额 FROM 银行存款表")),
                 QStringList{QStringLiteral("存款|800")});
        QVERIFY(BankStore::removeMovement(m.no));
        QCOMPARE(ledgerOf(m.no), QStringList());
        QCOMPARE(FormSteps::count(QStringLiteral("SELECT count(*) FROM 银行存款表")), 0);
    }

    // Refused movements write nothing: another kind, a summary too long for the ledger, no number.
    void refusedMovements_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("message");
        // Each row breaks one rule and keeps the other values acceptable, so the message can be
        // tied to that rule.
        QTest::newRow("kind") << QStringLiteral("转帐") << QStringLiteral("城东支行")
                              << QStringLiteral("CK140701001") << QStringLiteral("类别只能是存款或取款！");
        // The limit applies to the finished summary, not to the bank name: 在, 47 characters of
        // bank, 1001 and (存入现金) make 1 + 47 + 4 + 6 = 58, over 50, though the name alone would
        // fit.
        QTest::newRow("summary") << BankStore::kDeposit << QString(47, QChar(u'行'))
                                 << QStringLiteral("CK140701001")
                                 << QStringLiteral("资金流水的摘要不能超过50个字符！");
        QTest::newRow("number") << BankStore::kDeposit << QStringLiteral("城东支行") << QString()
                                << QStringLiteral("单据编号不能为空！");
    }
    void refusedMovements() {
        QFETCH(QString, kind);
        QFETCH(QString, bank);
        QFETCH(QString, no);
        QFETCH(QString, message);
        TestEnv env;
        BankStore::Movement m = movement(no, kind, 5, QStringLiteral("2014-07-01"));
        m.bank = bank;
        const StoreOutcome r = BankStore::addMovement(m);
        // The outcome must be marked as refused, which is more than merely not succeeding.
        QVERIFY(r.refused);
        QCOMPARE(r.message, message);
        // Both tables are counted, so a movement written without its ledger rows, or the other way
        // round, would fail.
        QCOMPARE(FormSteps::count(QStringLiteral("SELECT count(*) FROM 资金流水表")), 0);
        QCOMPARE(FormSteps::count(QStringLiteral("SELECT count(*) FROM 银行存款表")), 0);
    }

    // An account that movements or ledger rows name keeps its number and stays; a second
    // account with the same number is refused; its bank and balance may change.
    void accountsNamedElsewhere() {
        TestEnv env;
        seedBooks();
        // Same record ZH001, but with its account number changed from 1001 to 1002, which would
        // leave the seeded movements pointing at a number no account has.
        BankStore::Account a{QStringLiteral("ZH001"), QStringLiteral("1002"), QStringLiteral("城东支行"),
                             Num::Decimal::of(5000.0)};
        StoreOutcome r = BankStore::updateAccount(a);
        QVERIFY(r.refused);
        // The two records counted are the withdrawal of May and the deposit of June; the cheque
        // expense on the same account is not among them.
        QCOMPARE(r.message, QStringLiteral("银行帐号1001还有2条存取款记录，不能删除或修改！"));
        r = BankStore::removeAccount(QStringLiteral("ZH001"));
        QVERIFY(r.refused);
        // With the number back at 1001 the same call goes through, so it was the new number that
        // was refused and not the edit as such.
        a.account = QStringLiteral("1001");
        a.bank = QStringLiteral("城西支行");
        QVERIFY(BankStore::updateAccount(a));
        // The record number ZH002 is new, so only the account number can clash.
        r = BankStore::addAccount(
            {QStringLiteral("ZH002"), QStringLiteral("1001"), QStringLiteral("城北支行"), {}});
        QCOMPARE(r.message, QStringLiteral("银行帐号1001已经存在！"));
        QVERIFY(BankStore::addAccount(
            {QStringLiteral("ZH002"), QStringLiteral("2002"), QStringLiteral("城北支行"), {}}));
        // No movement or ledger row names account 2002, so it may go.
        QVERIFY(BankStore::removeAccount(QStringLiteral("ZH002")));
        // Only the first account is left, with its new bank, which shows that the refused calls
        // changed nothing.
        QCOMPARE(queryRows(QStringLiteral("SELECT 编号, 帐户, 开户行 FROM 银行帐户")),
                 QStringList{QStringLiteral("ZH001|1001|城西支行")});
    }

    // The accounts register on the form: 添加 numbers the account, 保存 asks to go on, a row
    // chosen fills the boxes; 保存 stays off while nothing is being entered.
    void accountsRegister() {
        TestEnv env;
        BankForm f(env);
        // The idle state: saving and deleting are off until an entry is begun or a row chosen.
        QCOMPARE(f.enabledOn(kZh),
                 (QStringList{QStringLiteral("添加"), QStringLiteral("查询"), QStringLiteral("刷新")}));
        f.pressOn(kZh, QStringLiteral("添加"));
        QCOMPARE(f.zh(0)->text(), QStringLiteral("ZH001"));
        typeInto(f.zh(1), QStringLiteral("1001"));
        f.pressOn(kZh, QStringLiteral("保存"));
        // The account is filled in and the bank is not, so the message names the bank. The
        // untouched balance box is not named.
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("填写项目不能为空！\n银行名称")});
        typeInto(f.zh(2), QStringLiteral("城东支行"));
        typeInto(f.zh(3), QStringLiteral("1200.5"));
        // Prompts pile up in the list, so it is cleared before the next exact comparison. The
        // answer "no" must be lined up before the press, because the question comes up while the
        // action runs.
        env.prompts.clear();
        env.prompts.no();
        f.pressOn(kZh, QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("保存成功，是否继续添加下一条记录?")});
        // The balance was typed as 1200.5 and the grid shows it with two places.
        QCOMPARE(gridRows(f.w<FlexGrid>(QStringLiteral("MSFZH"))),
                 QStringList{QStringLiteral("ZH001|1001|城东支行|1200.50")});
        f.pressOn(kZh, QStringLiteral("刷新"));
        QCOMPARE(f.enabledOn(kZh),
                 (QStringList{QStringLiteral("添加"), QStringLiteral("查询"), QStringLiteral("刷新")}));
        // Row 0 of a grid is its heading, so row 1 is the first account.
        FormSteps::clickCell(f.w<FlexGrid>(QStringLiteral("MSFZH")), 1, 1);
        QCOMPARE(f.zh(2)->text(), QStringLiteral("城东支行"));
        // Choosing a row turns on three more actions than the idle state has, 删除 among them.
        QCOMPARE(f.enabledOn(kZh).size(), 6);
        f.pressOn(kZh, QStringLiteral("删除"));
        QCOMPARE(FormSteps::count(QStringLiteral("SELECT count(*) FROM 银行帐户")), 0);
    }

    // The movements register: the kind list holds the two kinds only, the date is checked, a
    // saved withdrawal shows in the list and writes its ledger rows; a chosen deposit shows
    // "资金来源".
    void movementsRegister() {
        TestEnv env;
        registerAccount(QStringLiteral("1001"));
        FormSteps::addSite(1, QStringLiteral("一号工地"));
        BankForm f(env);
        f.form.tabs()->setCurrentIndex(1);
        QCOMPARE(f.cmb(0)->count(), 2);
        // With a fixed list nobody can type a third kind, which the store would refuse.
        QVERIFY(!f.cmb(0)->isEditable());
        f.pressOn(kCqk, QStringLiteral("添加"));
        // The number is CK, the day as yymmdd and a counter of three digits: 2014-07-01 gives
        // 140701, and the first movement gets 001.
        QCOMPARE(f.cqk(0)->text(), QStringLiteral("CK140701001"));
        QCOMPARE(f.w<QLineEdit>(QStringLiteral("TxtRQ"))->text(), QStringLiteral("2014-07-01"));
        FormSteps::chooseItem(f.cmb(0), BankStore::kWithdrawal);
        // The label beside the purpose box follows the kind: 用途 for a withdrawal here, 资金来源 for a
        // deposit further down.
        QCOMPARE(f.w<QLabel>(QStringLiteral("Lab"))->text(), QStringLiteral("用途"));
        typeInto(f.cqk(1), QStringLiteral("500"));
        // Setting the text is not the same as picking from the list, so the bank is typed by hand
        // on the next line.
        f.cmb(1)->setEditText(QStringLiteral("1001"));
        typeInto(f.cqk(2), QStringLiteral("城东支行"));
        f.cmb(2)->setEditText(QStringLiteral("一号工地"));
        // February has no 30th, so the text has the shape of a date but is not one. The save must
        // stop with the date message and leave the ledger empty.
        typeInto(f.w<QLineEdit>(QStringLiteral("TxtRQ")), QStringLiteral("2014-02-30"));
        f.pressOn(kCqk, QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("发生日期：") + InputFilters::dateMessage()});
        QCOMPARE(FormSteps::count(QStringLiteral("SELECT count(*) FROM 资金流水表")), 0);
        // Month and day without leading zeros are accepted and come out as 2014-06-03 in the grid.
        // The movement keeps the number it got from 1 July.
        typeInto(f.w<QLineEdit>(QStringLiteral("TxtRQ")), QStringLiteral("2014-6-3"));
        env.prompts.clear();
        env.prompts.no();
        f.pressOn(kCqk, QStringLiteral("保存"));
        QCOMPARE(
            gridRows(f.w<FlexGrid>(QStringLiteral("MSFCQK"))),
            QStringList{QStringLiteral("1|CK140701001|取款|500.00|2014-06-03|1001|城东支行|||一号工地")});
        QCOMPARE(ledgerOf(QStringLiteral("CK140701001")).size(), 2);
        QCOMPARE(f.enabledOn(kCqk),
                 (QStringList{QStringLiteral("添加"), QStringLiteral("查询"), QStringLiteral("刷新")}));
        // Added through the store behind the form's back, so the list shows it only after 刷新.
        QVERIFY(BankStore::addMovement(
            movement(QStringLiteral("CK140701002"), BankStore::kDeposit, 20, QStringLiteral("2014-07-01"))));
        f.pressOn(kCqk, QStringLiteral("刷新"));
        // Row 2 is the deposit just added, below the withdrawal in row 1.
        FormSteps::clickCell(f.w<FlexGrid>(QStringLiteral("MSFCQK")), 2, 1);
        QCOMPARE(f.cmb(0)->currentText(), BankStore::kDeposit);
        QCOMPARE(f.w<QLabel>(QStringLiteral("Lab"))->text(), QStringLiteral("资金来源"));
        f.pressOn(kCqk, QStringLiteral("删除"));
        // Deleting on the form takes the deposit's two ledger rows with it and leaves the
        // withdrawal in the list.
        QCOMPARE(ledgerOf(QStringLiteral("CK140701002")), QStringList());
        QCOMPARE(gridRows(f.w<FlexGrid>(QStringLiteral("MSFCQK"))).size(), 1);
    }

    // An account picked from the account box's own list brings its bank, as the chooser does;
    // a movement refused for an empty field names that field.
    void accountPickedFromTheList() {
        TestEnv env;
        registerAccount(QStringLiteral("1001"), QStringLiteral("城东支行"));
        registerAccount(QStringLiteral("2002"), QStringLiteral("城西支行"));
        FormSteps::addSite(1, QStringLiteral("一号工地"));
        BankForm f(env);
        f.form.tabs()->setCurrentIndex(1);
        f.pressOn(kCqk, QStringLiteral("添加"));
        FormSteps::chooseItem(f.cmb(0), BankStore::kDeposit);
        typeInto(f.cqk(1), QStringLiteral("300"));
        f.cmb(2)->setEditText(QStringLiteral("一号工地"));
        f.pressOn(kCqk, QStringLiteral("保存"));
        // The bank box is still empty because no account has been picked yet, and that is the
        // field the message names.
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("填写项目不能为空！\n银行名称")});
        // The box gets the focus, and the pending events are handled, before an item is chosen, as
        // when a user clicks into it first.
        f.cmb(1)->setFocus();
        QApplication::processEvents();
        // Picking 2002 and then 1001 shows that the bank is replaced when the box already holds
        // one, not just filled when it is empty.
        FormSteps::chooseItem(f.cmb(1), QStringLiteral("2002"));
        QCOMPARE(f.cqk(2)->text(), QStringLiteral("城西支行"));
        FormSteps::chooseItem(f.cmb(1), QStringLiteral("1001"));
        QCOMPARE(f.cqk(2)->text(), QStringLiteral("城东支行"));
        env.prompts.clear();
        env.prompts.no();
        f.pressOn(kCqk, QStringLiteral("保存"));
        QCOMPARE(queryRows(QStringLiteral("SELECT 银行帐号, 银行名称, 金额 FROM 银行存款表")),
                 QStringList{QStringLiteral("1001|城东支行|300")});
    }

    // The bank book of an account on the form: its opening balance, its months, and a day
    // drilled into; the account number is what counts, not the bank name.
    void bankBookOfAnAccount() {
        TestEnv env;
        seedBooks();
        BankForm f(env);
        f.form.tabs()->setCurrentIndex(2);
        // Pressed once with the boxes untouched. Whatever it prompts is not checked, only cleared
        // away before the real query.
        FormSteps::click(f.w<QPushButton>(QStringLiteral("CmdTj")));
        env.prompts.clear();
        // The spaces around the number must not keep the account from being found, and the bank
        // name is wrong on purpose.
        f.w<QLineEdit>(QStringLiteral("TxtBankNo"))->setText(QStringLiteral(" 1001 "));
        f.w<QLineEdit>(QStringLiteral("TxtBankName"))->setText(QStringLiteral("别的银行"));
        f.w<QComboBox>(QStringLiteral("CmbTj(0)"))->setEditText(QStringLiteral("2014"));
        FormSteps::click(f.w<QPushButton>(QStringLiteral("CmdTj")));
        FlexGrid* months = f.w<FlexGrid>(QStringLiteral("MSFMX(1)"));
        // Worked from the seeded books: 5000 less the 500 withdrawn in May is 4500, and June adds
        // 200 and takes 80, which leaves 4620.
        QCOMPARE(gridRows(months), (QStringList{QStringLiteral("期初 ||||5000.00"),
                                                QStringLiteral("1|2014-5|0.00|500.00|4500.00"),
                                                QStringLiteral("2|2014-6|200.00|80.00|4620.00")}));
        // Row 0 is the heading, row 1 the opening balance and row 2 May, so row 3 opens June.
        FormSteps::clickCell(months, 3, 1);
        FlexGrid* days = f.w<FlexGrid>(QStringLiteral("MSFMX(2)"));
        // The days carry on from May's 4500: plus 200 is 4700 on 2 June, less 80 is 4620 on 15
        // June, the same as the month's closing figure. The total row has no balance.
        QCOMPARE(gridRows(days), (QStringList{QStringLiteral("1|2014-06-02|200.00|0.00|4700.00"),
                                              QStringLiteral("2|2014-06-15|0.00|80.00|4620.00"),
                                              QStringLiteral("合计||200.00|80.00")}));
        FormSteps::clickCell(days, 2, 1);
        // The entry is expense number 3 from seedBooks(), the one paid by cheque, shown as QtZc:
        // and its number.
        QCOMPARE(gridRows(f.w<FlexGrid>(QStringLiteral("MSFMX(3)"))),
                 (QStringList{QStringLiteral("1|杂项 支出(支票)|0.00|80.00|4620.00|QtZc:3"),
                              QStringLiteral("合计||0.00|80.00")}));
        // 重置 keeps the account.
        FormSteps::click(f.w<QPushButton>(QStringLiteral("CmdClear")));
        // The box keeps the text exactly as entered, spaces included, so trimming is done for the
        // query and not in the box.
        QCOMPARE(f.w<QLineEdit>(QStringLiteral("TxtBankNo"))->text(), QStringLiteral(" 1001 "));
        // Only the heading row is left in the months grid.
        QCOMPARE(months->rows(), 1);
    }

    // On a 1366×768 screen the bank book shows a whole 19-digit account in its box, and a day's
    // rows their summary and document number whole, in view.
    void bankBookShowsWhatARowIs() {
        TestEnv env;
        const QString account = QStringLiteral("2001209001234567890");
        // Set up before the form is built and kept to the end of the test, so the form is laid out
        // and measured against this screen size.
        FormSize::ScreenForTests screen(QRect(0, 0, 1366, 768));
        registerAccount(account, QStringLiteral("中国建设银行城东支行"));
        FormSteps::addSite(1, QStringLiteral("一号工地"));
        BankStore::Movement m = movement(QStringLiteral("CK261217001"), BankStore::kWithdrawal, 500,
                                         QStringLiteral("2026-12-17"));
        // movement() fills in account 1001 and its bank, so both are replaced to match the long
        // account registered above.
        m.account = account;
        m.bank = QStringLiteral("中国建设银行城东支行");
        QVERIFY(BankStore::addMovement(m));
        BankForm f(env);
        f.form.tabs()->setCurrentIndex(2);
        auto* box = f.w<QLineEdit>(QStringLiteral("TxtBankNo"));
        box->setText(account);
        f.w<QComboBox>(QStringLiteral("CmbTj(0)"))->setEditText(QStringLiteral("2026"));
        FormSteps::click(f.w<QPushButton>(QStringLiteral("CmdTj")));
        // Only one month has entries, so it stands in row 2, under the opening balance.
        FormSteps::clickCell(f.w<FlexGrid>(QStringLiteral("MSFMX(1)")), 2, 1);
        FormSteps::clickCell(f.w<FlexGrid>(QStringLiteral("MSFMX(2)")), 1, 1);
        FlexGrid* entries = f.w<FlexGrid>(QStringLiteral("MSFMX(3)"));
        // The bank book lists the cheque row of the withdrawal, the one whose number ends in a
        // colon. That makes it one character longer than the movement's own number, and the column
        // must have room for it.
        QCOMPARE(entries->textMatrix(1, 5), QStringLiteral("CK261217001:"));
        // With the cursor at the start the box shows its text from the first digit and is not
        // scrolled to the end. Painting comes next, before anything is measured.
        box->setCursorPosition(0);
        ShownWhole::paint(&f.form);
        // An empty result, here and for the columns below, means nothing was found cut off.
        QCOMPARE(ShownWhole::box(box), QString());
        for (const char* caption : {"摘要", "单据号码"}) {
            const int c = ShownWhole::columnHeaded(entries, QString::fromUtf8(caption));
            // The column is looked up by its heading, so a missing heading fails here and is not
            // passed on as a negative index.
            QVERIFY(c >= 0);
            QCOMPARE(ShownWhole::column(entries, c, true), QStringList());
        }
        // The form itself may be at most 1362 wide, so the room for the columns cannot come from
        // outgrowing the screen.
        QVERIFY(f.form.width() + 4 <= 1366);
    }
};

CORVANE_TEST(TstBankBook)
#include "tst_bankbook.moc"
