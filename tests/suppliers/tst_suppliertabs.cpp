/*
 * Drives the payment and settlement tabs of the supplier form, the stored-settlement query and the
 * report forms through their widgets, then checks the boxes, prompts, preview text and database
 * rows that result. Each test creates its own TestEnv before it touches the database or a form,
 * and seeds the rows it needs. Answers to dialogs and yes/no prompts are queued on that TestEnv
 * before the click that triggers them, because the checks after the click expect the whole
 * exchange to be over. Prompt texts pile up until they are cleared, so a later comparison sees
 * earlier prompts too.
 */
#include "SupplierFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/PrintGate.h"
#include "mainwin/FormOpener.h"
#include "suppliers/SettlementQueryForm.h"
#include "suppliers/SupplierReportForms.h"

#include <QPushButton>
#include <QRadioButton>

using namespace SupplierFixture;
using FormSteps::paperChosen;
using FormSteps::previewRead;

namespace {

// The same name is spelled out in raw SQL and in expected rows below, so a change here has to be
// made there as well.
const QString kTabsSite = QStringLiteral("一号工地");

// The bulk supplier 甲 (80 % payable) with receipts of 1000 and 500 at the site.
void prepare() {
    FormSteps::addSite(1, kTabsSite);
    // With receipts of 1000 + 500 = 1500, the 80 % gives the bound of 1200 that the payment tests
    // expect; the settlement test works from the full 1500.
    addSupplier(1, QStringLiteral("甲"), QStringLiteral("10000"), 80);
    addDelivery(QStringLiteral("材料入库表"), QStringLiteral("DR1"), QStringLiteral("甲"), kTabsSite,
                QStringLiteral("水泥"), 10, 1000);
    addDelivery(QStringLiteral("材料入库表"), QStringLiteral("DR2"), QStringLiteral("甲"), kTabsSite,
                QStringLiteral("水泥"), 5, 500);
}

// Moves the focus as the Tab key would. This also leaves the field that had it, so the tests use
// it both to trigger what happens on entering a box and to trigger the check made on leaving the
// previous one.
void enter(QWidget* w) {
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for its
// namesake, which then runs once per row.
class TstSupplierTabs : public QObject {
    Q_OBJECT

private slots:
    // Each chooser button of the payment tab stands right beside the box it fills, before the
    // next field of its row; the supplier chooser fills the supplier.
    void choosersBesideTheirBoxes_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("next"); // the field to its right on the same row
        QTest::newRow("supplier") << "CmdFkGys"
                                  << "CmbFK(1)"
                                  << "CmbFK(3)";
        QTest::newRow("bank") << "CmdFind"
                              << "TxtFK(3)"
                              << "TxtFK(4)";
    }
    void choosersBesideTheirBoxes() {
        QFETCH(QString, button);
        QFETCH(QString, box);
        QFETCH(QString, next);
        TestEnv env;
        SupplierDriver d(env);
        d.form.tabs()->setCurrentIndex(3);
        // The newly shown page has to be laid out before its widgets are measured.
        QApplication::processEvents();
        QWidget* tab = d.form.tabs()->currentWidget();
        // Widgets may have different parents, so their positions are mapped to the tab before they
        // are compared.
        auto at = [tab](QWidget* w) { return QRect(w->mapTo(tab, QPoint(0, 0)), w->size()); };
        const QRect b = at(tab->findChild<QWidget*>(button)), f = at(tab->findChild<QWidget*>(box)),
                    n = at(tab->findChild<QWidget*>(next));
        // QRect::right() is left + width - 1, so touching widgets differ by 1, and the limit of 8
        // leaves at most 7 free pixels between box and button.
        QVERIFY(b.left() >= f.right() && b.left() - f.right() <= 8);
        QVERIFY(b.right() < n.left());
        // Being on the same row means overlapping vertically; the tops need not be equal.
        QVERIFY(b.top() < f.bottom() && b.bottom() > f.top());
        // Only the supplier row goes on to click its button; the bank row ends with the geometry
        // checks.
        if (button == QStringLiteral("CmdFkGys")) {
            addSupplier(1, QStringLiteral("甲"), QStringLiteral("10000"), 80);
            env.dialogs.then(FormSteps::chooserPicks(QStringLiteral("甲")));
            QTest::mouseClick(tab->findChild<QWidget*>(button), Qt::LeftButton);
            QCOMPARE(d.combo(box)->currentText(), QStringLiteral("甲"));
        }
    }

    // The supplier box's arrow lists every supplier, as the chooser beside it does.
    void paymentSupplierBoxListsEverySupplier() {
        TestEnv env;
        prepare();
        // 乙 has no receipts and must still be listed. Its 01000 sorts before the 10000 of 甲, yet 甲
        // is expected first, so a list ordered by that value would fail.
        addSupplier(2, QStringLiteral("乙"), QStringLiteral("01000"), 100);
        SupplierDriver d(env);
        d.form.tabs()->setCurrentIndex(3);
        d.press(QStringLiteral("TobarFK"), u"添加");
        QComboBox* box = d.combo(QStringLiteral("CmbFK(1)"));
        enter(box);
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        QCOMPARE(items, (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
        // A QComboBox selects its first item when an empty list is filled, so this checks that
        // filling the list leaves the box blank and picks no supplier.
        QCOMPARE(box->currentText(), QString());
    }

    // 添加 numbers the payment and dates it today; entering the amount proposes what may be
    // paid; leaving it above the bound puts the bound back; the save writes the payment and
    // its ledger row and offers the voucher.
    void paymentFromTheTab() {
        TestEnv env;
        prepare();
        SupplierDriver d(env);
        d.form.tabs()->setCurrentIndex(3);
        d.press(QStringLiteral("TobarFK"), u"添加");
        QCOMPARE(d.line(QStringLiteral("TxtFK(0)"))->text(), QStringLiteral("1"));
        d.combo(QStringLiteral("CmbFK(4)"))->setEditText(kTabsSite);
        d.combo(QStringLiteral("CmbFK(1)"))->setEditText(QStringLiteral("甲"));
        d.choose(QStringLiteral("CmbFK(3)"), QStringLiteral("应付"));
        d.choose(QStringLiteral("CmbFK(2)"), QStringLiteral("现金"));
        // TxtFK(3) is the box the bank chooser fills; a cash payment (现金) leaves it disabled.
        QVERIFY(!d.line(QStringLiteral("TxtFK(3)"))->isEnabled());
        enter(d.line(QStringLiteral("TxtFK(1)")));
        // No payment exists yet, so the proposal is the full 1500 × 80 % = 1200. It carries three
        // decimals here, while the prompt and the value put back below read plain 1200.
        QCOMPARE(d.line(QStringLiteral("TxtFK(1)"))->text(), QStringLiteral("1200.000"));
        d.line(QStringLiteral("TxtFK(1)"))->setText(QStringLiteral("1300"));
        // The bound is checked on leaving the amount, so moving to another field is what raises
        // the prompt for 1300 > 1200.
        enter(d.line(QStringLiteral("TxtFK(6)")));
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("您填写的金额已经大于可付款金额，可付款金额为：1200元")});
        QCOMPARE(d.line(QStringLiteral("TxtFK(1)"))->text(), QStringLiteral("1200"));
        d.line(QStringLiteral("TxtFK(1)"))->setText(QStringLiteral("500"));
        // The amount in words follows the text at once, without a change of focus.
        QCOMPARE(d.line(QStringLiteral("TxtFK(2)"))->text(), QStringLiteral("伍佰元整"));
        // Without clearing, the bound message would still be in the list compared after the save.
        // The No answers the voucher question, so no preview has to be queued.
        env.prompts.clear();
        env.prompts.no();
        d.press(QStringLiteral("TobarFK"), u"保存");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("是否打印付款单")});
        QCOMPARE(queryRows(QStringLiteral(
                     "SELECT 工资编号, 日期, 姓名, 支取金额, 大写, 付款类别, 工地名称 FROM 供应商帐目明细")),
                 QStringList{QStringLiteral("1|2014-07-01|甲|500|伍佰元整|应付|一号工地")});
        // The summary is put together from supplier, kind and method, and the document number ends
        // in the payment number, here 1.
        QCOMPARE(queryRows(QStringLiteral("SELECT 摘要, 贷方金额, 单据编号 FROM 资金流水表")),
                 QStringList{QStringLiteral("供应商:甲应付(现金)|500|GysFk1")});
        // One heading row plus the one payment.
        QCOMPARE(d.grid(QStringLiteral("MSFFK"))->rows(), 2);
        // With the button disabled after a save, pressing it again cannot store the same payment
        // twice.
        QVERIFY(!FormParts::button(d.w<QToolBar>(QStringLiteral("TobarFK")), u"保存")->isEnabled());

        // Chosen again, previewed on continuous paper with the user as 经办人; deleted after a Yes.
        FormSteps::clickCell(d.grid(QStringLiteral("MSFFK")), 1, 2);
        // The printer count holds only while this object lives, so it must be a named local that
        // outlasts the press of 预览.
        PrintGate::ScopedPrinterCount printers(1);
        QString name, text;
        // The handlers are used in the order queued: the paper choice comes first, then the
        // preview, which fills name and text before the press returns.
        env.dialogs.then(paperChosen(1)).then(previewRead(&name, &text));
        d.press(QStringLiteral("TobarFK"), u"预览");
        QCOMPARE(name, QStringLiteral("fkd(zs)"));
        QVERIFY2(text.contains(QStringLiteral("伍佰元整")) && text.contains(QStringLiteral("vorel")),
                 qPrintable(text));
        env.prompts.yes();
        d.press(QStringLiteral("TobarFK"), u"删除");
        // Deleting the payment must take its ledger row along, or the ledger would keep money that
        // was never paid.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 供应商帐目明细")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 资金流水表")), 0);
    }

    // A payment chosen from the history is changed, not added: its number and fields come back,
    // entering the amount proposes nothing, the bound leaves the payment itself out, and the save
    // rewrites the payment and its one ledger row.
    void paymentChangedFromTheHistory() {
        TestEnv env;
        prepare();
        // Stored directly, before the form is built, so that the payment is already in the history
        // grid when the tab opens.
        SupplierStore::Payment p;
        p.no = 1;
        p.date = QStringLiteral("2014-07-01");
        p.supplier = QStringLiteral("甲");
        p.method = QStringLiteral("现金");
        p.amount = Num::Decimal::parse(QStringLiteral("300"));
        p.kind = QStringLiteral("应付");
        p.site = kTabsSite;
        QVERIFY(SupplierStore::savePayment(p, true));
        SupplierDriver d(env);
        d.form.tabs()->setCurrentIndex(3);
        FormSteps::clickCell(d.grid(QStringLiteral("MSFFK")), 1, 2);
        QCOMPARE(d.line(QStringLiteral("TxtFK(0)"))->text(), QStringLiteral("1"));
        QCOMPARE(d.combo(QStringLiteral("CmbFK(4)"))->currentText(), kTabsSite);
        enter(d.line(QStringLiteral("TxtFK(1)")));
        // The stored 300 stays; a new payment would get a proposal at this point.
        QCOMPARE(d.line(QStringLiteral("TxtFK(1)"))->text(), QStringLiteral("300.00"));
        d.line(QStringLiteral("TxtFK(1)"))->setText(QStringLiteral("1300"));
        enter(d.line(QStringLiteral("TxtFK(6)")));
        // The bound is still 1200 although 300 is already paid: counted against itself, the
        // payment would lower it to 900.
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("您填写的金额已经大于可付款金额，可付款金额为：1200元")});
        d.line(QStringLiteral("TxtFK(1)"))->setText(QStringLiteral("700"));
        env.prompts.no();
        d.press(QStringLiteral("TobarFK"), u"保存");
        // A single row with number 1 shows that the save replaced the payment; an insert would
        // leave two rows here and in the ledger.
        QCOMPARE(queryRows(QStringLiteral("SELECT 工资编号, 支取金额, 大写 FROM 供应商帐目明细")),
                 QStringList{QStringLiteral("1|700|柒佰元整")});
        QCOMPARE(queryRows(QStringLiteral("SELECT 贷方金额, 单据编号 FROM 资金流水表")),
                 QStringList{QStringLiteral("700|GysFk1")});
        QCOMPARE(d.grid(QStringLiteral("MSFFK"))->rows(), 2);
    }

    // Choosing the site shows the four amounts; another supplier clears them; 结算 settles,
    // clears the tab before the sheet is shown, and the sheet is the stored row.
    void settlementFromTheTab() {
        TestEnv env;
        prepare();
        // The flag 0 marks the payment as not yet settled, so its 200 counts as paid. This insert
        // writes no ledger row, which is why the ledger check below expects the settlement alone.
        exec(QStringLiteral("INSERT INTO 供应商帐目明细 (工资编号, 姓名, 支取金额, 工地名称, 结算标志) "
                            "VALUES (1, '甲', 200, ?, 0)"),
             {kTabsSite});
        SupplierDriver d(env);
        d.form.tabs()->setCurrentIndex(4);
        d.combo(QStringLiteral("CmbJS(1)"))->setEditText(QStringLiteral("甲"));
        d.choose(QStringLiteral("CmbJS(3)"), kTabsSite);
        QStringList shown;
        for (int i = 0; i < 4; ++i)
            shown << d.line(QStringLiteral("TxtJS(%1)").arg(i))->text();
        // Receipts of 1500 less 200 paid leave 1300. The supplier's 80 % plays no part here; with
        // it the rest would be 1200 - 200 = 1000.
        QCOMPARE(shown, (QStringList{"1500.00", "200.00", "1300.00", "1300.00"}));
        QVERIFY(d.line(QStringLiteral("TxtJS(3)"))->isReadOnly());
        d.choose(QStringLiteral("CmbJS(2)"), QStringLiteral("现金"));

        PrintGate::ScopedPrinterCount printers(1);
        QString name, text;
        env.dialogs.then(previewRead(&name, &text));
        // The Yes and the preview handler must both be in place before 结算 is pressed, as that one
        // press uses them both.
        env.prompts.yes();
        d.press(QStringLiteral("TobarJS"), u"结算");
        QCOMPARE(name, QStringLiteral("Gysjs"));
        // The number is GJS, the day 2014-07-01 as 140701, and 001 for the first settlement.
        QVERIFY2(text.contains(QStringLiteral("GJS140701001")) && text.contains(QStringLiteral("1300.00")),
                 qPrintable(text));
        QCOMPARE(d.combo(QStringLiteral("CmbJS(1)"))->currentText(), QString());
        QCOMPARE(d.line(QStringLiteral("TxtJS(0)"))->text(), QString());
        QCOMPARE(queryRows(QStringLiteral("SELECT 结算金额 FROM 供应商结算表")),
                 QStringList{QStringLiteral("1300")});
        QCOMPARE(queryRows(QStringLiteral("SELECT 摘要, 贷方金额 FROM 资金流水表")),
                 QStringList{QStringLiteral("供应商:甲结算(现金)|1300")});

        // The same 结算 again finds the supplier box empty.
        env.prompts.clear();
        d.press(QStringLiteral("TobarJS"), u"结算");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("填写项目不能为空!\n供应商名称")});
        // The refused press must store nothing, so the count stays at the one settlement made
        // above.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 供应商结算表")), 1);
    }

    // The query lists the stored settlements under its conditions and empties them; the panel
    // prints the stored settlement even after its boxes were typed over.
    void settlementQuery() {
        TestEnv env;
        // The two settlements lie on either side of the date 2014-6-15 used below, so the
        // condition has one to keep and one to drop.
        exec(QStringLiteral("INSERT INTO 供应商结算表 (编号, 工地名称, 姓名, 入库未付款金额, 已付款金额, "
                            "结算金额, 付款方式, 结算日期) "
                            "VALUES ('GJS140601001', '一号工地', '甲', 100, 0, 100, '现金', '2014-06-01'), "
                            "('GJS140701001', '一号工地', '乙', 50, 0, 50, '现金', '2014-07-01')"));
        SettlementQueryForm f;
        f.show();
        // The month has no leading zero. Compared as plain text, 2014-6-15 would sort after
        // 2014-07-01 and 乙 would be lost, so the query has to treat it as a date.
        f.findChild<QLineEdit*>(QStringLiteral("TxtRq(0)"))->setText(QStringLiteral("2014-6-15"));
        QVERIFY(f.query());
        FlexGrid* g = f.findChild<FlexGrid*>(QStringLiteral("MSF"));
        QCOMPARE(g->rows(), 2);
        QCOMPARE(g->textMatrix(1, 3), QStringLiteral("乙"));
        // A successful query empties its condition boxes, so the next query starts without this
        // date.
        QCOMPARE(f.findChild<QLineEdit*>(QStringLiteral("TxtRq(0)"))->text(), QString());
        f.findChild<QLineEdit*>(QStringLiteral("TxtRq(1)"))->setText(QStringLiteral("不是日期"));
        QVERIFY(!f.query());
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("显示明细表出错，请稍后在试！")});

        // With the bad date removed no condition is left, and both settlements are listed again.
        f.findChild<QLineEdit*>(QStringLiteral("TxtRq(1)"))->clear();
        QVERIFY(f.query());
        // Making a cell current opens the detail panel for its row; row 1 is the settlement of 甲,
        // whose 100.00 is expected in the print.
        g->setCurrentCell(1, 1);
        QVERIFY(f.findChild<QWidget*>(QStringLiteral("PicMX"))->isVisible());
        f.findChild<QLineEdit*>(QStringLiteral("TxtJS(3)"))->setText(QStringLiteral("99999"));
        PrintGate::ScopedPrinterCount printers(1);
        QString name, text;
        env.dialogs.then(previewRead(&name, &text));
        f.findChild<QPushButton*>(QStringLiteral("VsNetBut2"))->click();
        QCOMPARE(name, QStringLiteral("Gysjs"));
        QVERIFY(text.contains(QStringLiteral("100.00")) && !text.contains(QStringLiteral("99999")));
    }

    // The two report forms as the menu opens them: their rows under the conditions, the
    // period in the heading, the no-data message.
    void reports_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("nameBox");
        QTest::newRow("settlements") << "mnu_gysjsmx"
                                     << "供应商结算明细报表"
                                     << "gysjsmx"
                                     << "Cmbgys";
        QTest::newRow("supplier payments") << "mnu_gysfkmx"
                                           << "付款记录报表"
                                           << "gysfkmx01"
                                           << "Cmbxm";
        // Shares its form and name box with the row above; the opener alone decides that wages are
        // reported instead of supplier payments.
        QTest::newRow("wages") << "signTable"
                               << "付款记录报表"
                               << "gzmx"
                               << "Cmbxm";
    }
    void reports() {
        QFETCH(QString, opener);
        QFETCH(QString, form);
        QFETCH(QString, report);
        QFETCH(QString, nameBox);
        TestEnv env;
        // The tables behind all three reports are filled whichever row runs. 甲 has 321 in each,
        // and 乙 has 5 as the entry that the name condition must keep out.
        exec(QStringLiteral(
            "INSERT INTO 供应商结算表 (编号, 工地名称, 姓名, 结算金额, 结算日期) VALUES "
            "('GJS140701001', '一号工地', '甲', 321, '2014-07-01'), ('GJS140701002', '一号工地', '乙', 5, "
            "'2014-07-01')"));
        exec(QStringLiteral("INSERT INTO 供应商帐目明细 (工资编号, 姓名, 日期, 支取金额, 工地名称) VALUES "
                            "(1, '甲', '2014-07-01', "
                            "321, '一号工地'), (2, '乙', '2014-07-01', 5, '一号工地')"));
        exec(QStringLiteral(
            "INSERT INTO 工资表 (工资编号, 姓名, 类别, 日期, 支取金额, 工地名称) VALUES (1, '甲', '钢筋工', "
            "'2014-07-01', 321, '一号工地'), (2, '乙', '木工', '2014-07-01', 5, '一号工地')"));
        PrintGate::ScopedPrinterCount printers(1);
        QString name, text, title;
        // Runs while OpenRegisteredForm is still showing the form. QCOMPARE leaves a function with
        // a plain return, which does not fit a lambda returning int, so the results are copied out
        // and checked afterwards.
        env.dialogs.then([&](QDialog* dlg) {
            title = dlg->windowTitle();
            // The blanks around the name must be ignored, or no row would match.
            dlg->findChild<QComboBox*>(nameBox)->setEditText(QStringLiteral(" 甲 "));
            // Queued from inside the running handler, as the preview opens on top of this form at
            // the first click.
            env.dialogs.then(previewRead(&name, &text));
            dlg->findChild<QPushButton*>(QStringLiteral("cmd(0)"))->click();
            // Txt(1) acts as the start of the period: moved to 07-02 it passes the rows of 07-01,
            // so the second click finds nothing and needs no preview handler.
            dlg->findChild<QLineEdit*>(QStringLiteral("Txt(1)"))->setText(QStringLiteral("2014-07-02"));
            dlg->findChild<QPushButton*>(QStringLiteral("cmd(0)"))->click();
            return int(QDialog::Rejected);
        });
        OpenOptions o;
        o.opener = opener;
        OpenRegisteredForm(form, o);
        // The window title depends on the opener and can differ from the name the form is
        // registered under: 付款记录报表 appears under two titles.
        QCOMPARE(title, opener == QLatin1String("signTable")
                            ? QStringLiteral("员工工资明细报表")
                            : QString(opener == QLatin1String("mnu_gysfkmx")
                                          ? QStringLiteral("供应商付款明细报表")
                                          : QStringLiteral("供应商结算明细报表")));
        QCOMPARE(name, report);
        // No date was typed before the first click, so the heading shows the preset period, which
        // starts and ends on 2014-07-01.
        QVERIFY2(text.contains(QStringLiteral("统计日期：2014-07-01至2014-07-01")) &&
                     text.contains(QStringLiteral("321.00")) && !text.contains(QStringLiteral("乙")),
                 qPrintable(text));
        // Exactly one message: the first click found its row and only the second came up empty.
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("没有符合条件的数据！！")});
    }
};

// The Q_OBJECT class is defined in a .cpp, so the generated .moc has to be included after it, or
// its meta-object code would be missing at link time.
CORVANE_TEST(TstSupplierTabs)
#include "tst_suppliertabs.moc"
