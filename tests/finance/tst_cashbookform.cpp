/*
 * Drives the cash management form through its widgets: the opening balances on the first tab and
 * the cash day book on the second. Running the statistics fills a month grid; clicking a month
 * lists its days, and clicking a day lists its entries, so most cases follow that chain and
 * compare grid rows as joined text. The remaining cases cover printing, refused input, deletion
 * behind a password, and which tabs a user's rights leave visible. Answers to prompts and dialogs
 * are queued before the click that raises them.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "Typing.h"

#include "CashBookFixture.h"
#include "common/PrintGate.h"
#include "common/ReportPreviewDialog.h"
#include "core/db/ScratchTable.h"
#include "finance/CashBookForm.h"
#include "finance/DayBookPanel.h"
#include "mainwin/FormOpener.h"
#include "mainwin/Rights.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

using namespace CashBookFixture;
using FormSteps::clickHeader;
using FormSteps::gridRows;
using FormSteps::rowWith;

namespace {

// Adds shortcuts to the form driver for the widgets these cases use over and over; it inherits the
// driver's constructors and is created with the test's TestEnv.
struct CashForm : FormDriver<CashBookForm> {
    using FormDriver::FormDriver;
    // Grid 1 holds the months, grid 2 the days and grid 3 the entries.
    FlexGrid* grid(int i) { return w<FlexGrid>(QStringLiteral("MSFMX(%1)").arg(i)); }
    // Index 0 is the year box and index 1 the month box.
    QComboBox* cond(int i) { return w<QComboBox>(QStringLiteral("CmbTj(%1)").arg(i)); }
    // Presses a toolbar action found by its caption. Qt ignores trigger() on a disabled action, so
    // the state is checked first; otherwise the caller would go on as if the press had worked. The
    // check returns only from this helper.
    void pressQc(const QString& caption) {
        QAction* a = w<QToolBar>(QStringLiteral("TobarQc"))->findChild<QAction*>(caption);
        QVERIFY2(a && a->isEnabled(), qPrintable(caption + QStringLiteral(" is disabled")));
        a->trigger();
    }
    // Sets all the conditions on each call, so no month is left over from an earlier run. An empty
    // month asks for the whole year.
    void run(const QString& site, const QString& year, const QString& month = {}) {
        form.tabs()->setCurrentIndex(1);
        w<QComboBox>(QStringLiteral("CmbGd"))->setEditText(site);
        cond(0)->setEditText(year);
        cond(1)->setEditText(month);
        FormSteps::click(w<QPushButton>(QStringLiteral("CmdTj")));
    }
};

// The month grid for 2014: the opening row carries only a balance, and the numbering starts at the
// row after it.
const QStringList kMonths{QStringLiteral("期初 ||||1010.00"),
                          QStringLiteral("1|2014-5|800.00|120.50|1689.50"),
                          QStringLiteral("2|2014-6|0.00|250.00|1439.50")};

} // namespace

class TstCashBookForm : public QObject {
    Q_OBJECT

private slots:
    // 统计 fills the three grids from the ledger; choosing June lists its days closed by a
    // 合计 row, choosing its day lists the day's entries.
    void statisticsAndDrillDown() {
        TestEnv env;
        seedBooks();
        CashForm f(env);
        f.run(QStringLiteral("一号工地"), QStringLiteral("2014"));
        QCOMPARE(gridRows(f.grid(1)), kMonths);
        // The listing that comes with the statistics has no 合计 row yet; one appears once a month
        // is clicked. The same goes for the entries, which are just two rows.
        QCOMPARE(gridRows(f.grid(2)), (QStringList{QStringLiteral("1|2014-05-03|300.00|120.50|1189.50"),
                                                   QStringLiteral("2|2014-05-10|500.00|0.00|1689.50")}));
        QCOMPARE(gridRows(f.grid(3)).size(), 2);
        // Row 0 is the header and row 1 the opening balance, so row 3 is June.
        FormSteps::clickCell(f.grid(1), 3, 1);
        QCOMPARE(gridRows(f.grid(2)), (QStringList{QStringLiteral("1|2014-06-02|0.00|250.00|1439.50"),
                                                   QStringLiteral("合计||0.00|250.00")}));
        FormSteps::clickCell(f.grid(2), 1, 1);
        QCOMPARE(gridRows(f.grid(3)),
                 (QStringList{QStringLiteral("1|在城东支行1001(存入现金)|0.00|200.00|1489.50|CK140602001"),
                              QStringLiteral("2|杂项 支出(现金)|0.00|50.00|1439.50|QtZc:2"),
                              QStringLiteral("合计||0.00|250.00")}));
        // The 合计 row of the day grid lists no entries.
        FormSteps::clickCell(f.grid(2), 2, 1);
        QCOMPARE(gridRows(f.grid(3)), QStringList());
    }

    // After a header sort the opening row stays first and the drill-downs give the same
    // balances; so they do after the site box was changed since 统计.
    void drillDownAfterSortAndChangedConditions() {
        TestEnv env;
        seedBooks();
        CashForm f(env);
        f.run(QStringLiteral("一号工地"), QStringLiteral("2014"));
        clickHeader(f.grid(1), 4); // ascending by 余额, then descending
        clickHeader(f.grid(1), 4);
        // Descending by balance gives the same order as before, 1689.50 above 1439.50, so the sort
        // by month that follows is the one that really moves rows.
        QCOMPARE(gridRows(f.grid(1)), (QStringList{kMonths[0], kMonths[1], kMonths[2]}));
        clickHeader(f.grid(1), 1);
        clickHeader(f.grid(1), 1);
        QCOMPARE(gridRows(f.grid(1)), (QStringList{kMonths[0], kMonths[2], kMonths[1]}));
        // Neither box matches the grid any more. The drill-down has to use the conditions of the
        // last statistics run, as reading the boxes now would look for another site and year.
        f.w<QComboBox>(QStringLiteral("CmbGd"))->setEditText(QStringLiteral("二号工地"));
        f.cond(0)->setEditText(QStringLiteral("2013"));
        // The sort has moved May to another row, so it is looked up by its label.
        FormSteps::clickCell(f.grid(1), rowWith(f.grid(1), 1, QStringLiteral("2014-5")), 1);
        QCOMPARE(gridRows(f.grid(2)), (QStringList{QStringLiteral("1|2014-05-03|300.00|120.50|1189.50"),
                                                   QStringLiteral("2|2014-05-10|500.00|0.00|1689.50"),
                                                   QStringLiteral("合计||800.00|120.50")}));
        // The 合计 row has no balance, yet sorting on that column must leave it at the bottom.
        clickHeader(f.grid(2), 4);
        clickHeader(f.grid(2), 4);
        QCOMPARE(gridRows(f.grid(2)).last(), QStringLiteral("合计||800.00|120.50"));
        // May 10 now stands above May 3, but its entry still ends on 1189.50 + 500 = 1689.50: the
        // balance follows the dates and not the order on screen.
        FormSteps::clickCell(f.grid(2), rowWith(f.grid(2), 1, QStringLiteral("2014-05-10")), 1);
        QCOMPARE(gridRows(f.grid(3)),
                 (QStringList{QStringLiteral("1|从城东支行1001(提现)|500.00|0.00|1689.50|CK140510001"),
                              QStringLiteral("合计||500.00|0.00")}));
    }

    // The checks of 统计 and of 重置.
    void conditions() {
        TestEnv env;
        seedBooks();
        CashForm f(env);
        f.run(QStringLiteral("一号工地"), QString());
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("请选择年份！")});
        // Cleared so that the next comparison sees only the message of the next run.
        env.prompts.clear();
        // A site made up only of spaces counts as no site.
        f.run(QStringLiteral("   "), QStringLiteral("2014"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("请选择工地名称！")});
        // One row means just the header, so the refused runs listed nothing.
        QCOMPARE(f.grid(1)->rows(), 1);
        // April has no rows, but a month asked for by number is listed with the opening balance
        // carried through.
        f.run(QStringLiteral("一号工地"), QStringLiteral("2014"), QStringLiteral("4"));
        QCOMPARE(gridRows(f.grid(1)), (QStringList{QStringLiteral("期初 ||||1010.00"),
                                                   QStringLiteral("1|2014-4|0.00|0.00|1010.00")}));
        FormSteps::click(f.w<QPushButton>(QStringLiteral("CmdClear")));
        QCOMPARE(f.grid(1)->rows(), 1);
        QCOMPARE(f.cond(0)->currentText(), QString());
        QCOMPARE(f.w<QComboBox>(QStringLiteral("CmbGd"))->currentText(), QString());
    }

    // 打印 copies the day grid without its 合计 row, under the month it lists.
    void printsTheDays() {
        TestEnv env;
        seedBooks();
        CashForm f(env);
        FormSteps::click(f.w<QPushButton>(QStringLiteral("CmdPrint(0)")));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("没有要打印的日统计明细！")});
        f.run(QStringLiteral("一号工地"), QStringLiteral("2014"));
        // Row 2 is May. Clicking it adds the 合计 row, so the grid now has one row more than should
        // be printed.
        FormSteps::clickCell(f.grid(1), 2, 1);
        PrintGate::ScopedPrinterCount printers(1);
        QString name, text;
        // Queued before the click; the strings are filled while the preview is open.
        env.dialogs.then(FormSteps::previewRead(&name, &text));
        FormSteps::click(f.w<QPushButton>(QStringLiteral("CmdPrint(0)")));
        QCOMPARE(name, QStringLiteral("xjrtj"));
        QVERIFY2(text.contains(QStringLiteral("统计日期：2014-5")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("1689.50")), qPrintable(text));
        // The print data is still in the scratch table after the preview: the two days, without
        // the 合计 row.
        QCOMPARE(
            FormSteps::count(QStringLiteral("SELECT count(*) FROM %1").arg(QuotedTableName(FindTable()))), 2);
        // The first handler has served its dialog, so the second preview needs another. Clicking
        // the day before printing does not open a dialog.
        env.dialogs.then(FormSteps::previewRead(&name, &text));
        FormSteps::clickCell(f.grid(2), 1, 1);
        FormSteps::click(f.w<QPushButton>(QStringLiteral("CmdPrint(1)")));
        QCOMPARE(name, QStringLiteral("xjrtjMx"));
        QVERIFY2(text.contains(QStringLiteral("统计日期：2014-05-03")), qPrintable(text));
        // The second print has replaced the days with the entries of May 3, again without the
        // total.
        QCOMPARE(
            FormSteps::queryRows(QStringLiteral("SELECT 单据编号 FROM %1").arg(QuotedTableName(FindTable()))),
            (QStringList{QStringLiteral("SK2"), QStringLiteral("QtZc:1")}));
    }

    // An opening balance that is no number is refused by its field, and nothing is stored;
    // full-width digits are the number they read.
    void anOpeningBalanceThatIsNoNumberIsRefused_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown"); // empty: refused
        QTest::newRow("thousands separator") << "1,000"
                                             << "";
        QTest::newRow("NaN") << "NaN"
                             << "";
        QTest::newRow("exponent") << "1e-9"
                                  << "";
        // Typed with full-width characters, which are read as 123 and listed with two decimals.
        QTest::newRow("full-width") << "１２３"
                                    << "123.00";
    }
    void anOpeningBalanceThatIsNoNumberIsRefused() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        TestEnv env;
        seedBooks();
        CashForm f(env);
        FlexGrid* list = f.w<FlexGrid>(QStringLiteral("MSFQc"));
        f.pressQc(QStringLiteral("添加"));
        f.w<QComboBox>(QStringLiteral("CmbGdName"))->setEditText(QStringLiteral("二号工地"));
        // setText is not subject to a validator, so the text reaches the save step whole.
        f.w<QLineEdit>(QStringLiteral("TxtQC"))->setText(text);
        // Leaves only the messages of the save itself to compare.
        env.prompts.clear();
        f.pressQc(QStringLiteral("保存"));
        if (shown.isEmpty()) {
            // The message quotes the text exactly as entered.
            QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("期初现金余额“%1”不是数字").arg(text)});
            QCOMPARE(gridRows(list), QStringList{QStringLiteral("1|一号工地|1000.00")});
        } else {
            // value(1) returns an empty string if the row is missing, so a failed save shows up as
            // a mismatch and not as an out-of-range access.
            QCOMPARE(gridRows(list).value(1), QStringLiteral("2|二号工地|") + shown);
        }
    }

    // The opening balances: added once per site, changed through the list, deleted only
    // after the question and the operation password.
    void openingBalances() {
        TestEnv env;
        seedBooks();
        CashForm f(env);
        auto* site = f.w<QComboBox>(QStringLiteral("CmbGdName"));
        auto* amount = f.w<QLineEdit>(QStringLiteral("TxtQC"));
        FlexGrid* list = f.w<FlexGrid>(QStringLiteral("MSFQc"));
        QCOMPARE(gridRows(list), QStringList{QStringLiteral("1|一号工地|1000.00")});
        // Saving is possible only after adding or choosing an entry.
        QVERIFY(!f.w<QToolBar>(QStringLiteral("TobarQc"))
                     ->findChild<QAction*>(QStringLiteral("保存"))
                     ->isEnabled());
        f.pressQc(QStringLiteral("添加"));
        site->setEditText(QStringLiteral("一号工地"));
        typeInto(amount, QStringLiteral("5"));
        f.pressQc(QStringLiteral("保存"));
        // A site can have one opening balance. The refusal leaves the form in adding mode, so the
        // next save works without pressing 添加 again.
        QCOMPARE(env.prompts.texts(), QStringList{CashStore::kExists});
        site->setEditText(QStringLiteral("二号工地"));
        typeInto(amount, QStringLiteral("250.5"));
        f.pressQc(QStringLiteral("保存"));
        QCOMPARE(gridRows(list),
                 (QStringList{QStringLiteral("1|一号工地|1000.00"), QStringLiteral("2|二号工地|250.50")}));
        QCOMPARE(f.form.editMode(), 0);
        FormSteps::clickCell(list, 1, 1);
        // An existing entry can change its amount but not its site.
        QVERIFY(!site->isEnabled());
        typeInto(amount, QStringLiteral("1200"));
        f.pressQc(QStringLiteral("保存"));
        QCOMPARE(gridRows(list).first(), QStringLiteral("1|一号工地|1200.00"));

        // Showing the tab after the day book named another site leaves the amount box alone.
        FormSteps::clickCell(list, 2, 1);
        // The day book now names 一号工地, while the list still has 二号工地 selected.
        f.run(QStringLiteral("一号工地"), QStringLiteral("2014"));
        f.form.tabs()->setCurrentIndex(0);
        QCOMPARE(amount->text(), QStringLiteral("250.50"));
        // This is the stored balance after the change, not the 期初 row of a year, which showed
        // 1010.00 while 1000.00 was stored.
        QCOMPARE(f.form.dayBook()->bookOpening().text(), QStringLiteral("1200"));

        // No: nothing; a refused password: nothing deleted; the right one deletes.
        env.prompts.clear();
        env.prompts.no();
        f.pressQc(QStringLiteral("删除"));
        // Answering no ends the deletion before the password is asked for.
        QCOMPARE(env.dialogs.shownNames, QStringList());
        QCOMPARE(amount->text(), QStringLiteral("250.50"));
        // The password has to be registered under this operation before the dialog can accept it.
        QVERIFY(OperationPasswords::add(QStringLiteral("删除现金期初余额"), QStringLiteral("xj8")));
        // Builds a dialog handler for a given password. The text is captured by value, since the
        // handler runs later, during the click on 删除.
        const auto password = [](const QString& typed) {
            return [typed](QDialog* d) {
                typeInto(d->findChild<QLineEdit*>(QStringLiteral("TxtPassword")), typed);
                QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Cmd2(1)")), Qt::LeftButton);
                // A refused password leaves the dialog open, so it is closed with the second
                // button; otherwise the modal call would not return.
                if (d->isVisible())
                    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Cmd2(2)")), Qt::LeftButton);
                return d->result();
            };
        };
        env.prompts.yes();
        env.dialogs.then(password(QStringLiteral("wrong")));
        f.pressQc(QStringLiteral("删除"));
        QCOMPARE(gridRows(list).size(), 2);
        // Chooses the row again, so the second attempt does not depend on what the refusal left
        // selected.
        FormSteps::clickCell(list, 2, 1);
        env.prompts.yes();
        env.dialogs.then(password(QStringLiteral("xj8")));
        f.pressQc(QStringLiteral("删除"));
        QCOMPARE(gridRows(list), QStringList{QStringLiteral("1|一号工地|1200.00")});
        // The deleted entry must not stay behind in the input boxes.
        QCOMPARE(site->currentText(), QString());
    }

    // Opened from a menu item, each book form shows only the tabs the user's tab rights allow,
    // on the item's tab; an item whose right is missing refuses the form.
    void tabRights_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QList<int>>("rights");
        QTest::addColumn<QList<bool>>("visible");
        QTest::addColumn<int>("current");
        QTest::newRow("cash") << QStringLiteral("现金管理") << QStringLiteral("mnu_xjye")
                              << QStringLiteral("mnu_Xjrj") << QList<int>{63} << QList<bool>{true, false}
                              << 0;
        // Rights 65 and 67 leave tabs 0 and 2 visible, and the menu item opens the form on tab 2.
        QTest::newRow("bank") << QStringLiteral("银行帐管理") << QStringLiteral("mnu_bankCK")
                              << QStringLiteral("mnu_bankC") << QList<int>{65, 67}
                              << QList<bool>{true, false, true} << 2;
    }
    void tabRights() {
        QFETCH(QString, form);
        QFETCH(QString, opener);
        QFETCH(QString, other);
        QFETCH(QList<int>, rights);
        QFETCH(QList<bool>, visible);
        QFETCH(int, current);
        TestEnv env;
        QString granted = rightsWith({});
        // Right numbers count from 1 and string positions from 0, so right 63 is stored at index
        // 62.
        for (int id : rights)
            granted[id - 1] = QLatin1Char('1');
        env.signIn(QStringLiteral("020001"), QStringLiteral("张三"), granted);
        Rights::apply(granted);
        // Filled inside the handler, because the tabs can be inspected only while the modal form
        // is open.
        QList<bool> shown;
        int at = -1;
        env.dialogs.then([&](QDialog* d) {
            auto* tabs = d->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
            for (int i = 0; i < tabs->count(); ++i)
                shown << tabs->isTabVisible(i);
            at = tabs->currentIndex();
            // The cast gives the handler an int result; the form's return value below must be the
            // same one.
            return int(QDialog::Rejected);
        });
        OpenOptions o;
        o.opener = opener;
        QCOMPARE(OpenRegisteredForm(form, o), int(QDialog::Rejected));
        QCOMPARE(shown, visible);
        QCOMPARE(at, current);
        // The right for this item was not granted. No handler is queued for this call, as the form
        // must not open at all.
        o.opener = other;
        QCOMPARE(OpenRegisteredForm(form, o), kFormRefused);
    }

    // The tree shows only the tabs the main window left visible.
    void treeKeepsToVisibleTabs() {
        TestEnv env;
        CashForm f(env);
        // Hides the day-book tab as missing rights would, with the first tab in front.
        f.form.tabs()->setTabVisible(1, false);
        f.form.tabs()->setCurrentIndex(0);
        auto* tree = f.w<QTreeWidget>(QStringLiteral("Tree"));
        QTreeWidgetItem* dayBook = tree->topLevelItem(0)->child(1);
        QCOMPARE(dayBook->text(0), QStringLiteral("现金日记帐"));
        // The signal is emitted directly, so the test needs neither an expanded tree nor a mouse
        // position.
        emit tree->itemClicked(dayBook, 0);
        QCOMPARE(f.form.tabs()->currentIndex(), 0);
        f.form.tabs()->setTabVisible(1, true);
        // The same click works once the tab is visible, which shows that visibility was what held
        // it back.
        emit tree->itemClicked(dayBook, 0);
        QCOMPARE(f.form.tabs()->currentIndex(), 1);
    }
};

// The class has to be complete before the moc include that follows.
CORVANE_TEST(TstCashBookForm)
#include "tst_cashbookform.moc"
