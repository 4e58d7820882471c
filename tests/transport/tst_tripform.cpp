#include "FormDriver.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "TripFixture.h"

#include "common/PrintGate.h"
#include "core/db/ScratchTable.h"
#include "transport/TripRegisterForm.h"
#include "transport/TripReportForm.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

using namespace FormSteps;
using namespace TripFixture;

namespace {

struct TripDriver : FormDriver<TripRegisterForm> {
    using FormDriver::FormDriver;

    FlexGrid* list() { return w<FlexGrid>(QStringLiteral("MSH")); }
    // A trip typed in the order Enter takes the boxes: each box entered and left as a user does.
    void enter(const QString& carrier, const QString& vehicle, const QString& qty, const QString& price,
               const QString& paid, const QString& site = QStringLiteral("一号工地"),
               const QString& to = QStringLiteral("一号工地")) {
        cmb(0)->setFocus();
        cmb(0)->setEditText(carrier);
        txt(2)->setFocus();
        txt(2)->setText(QStringLiteral("砂场"));
        cmb(1)->setFocus();
        cmb(1)->setEditText(vehicle);
        txt(3)->setFocus();
        txt(3)->setText(to);
        txt(4)->setFocus();
        txt(4)->setText(qty);
        cmb(3)->setFocus();
        if (!price.isEmpty()) cmb(3)->setEditText(price);
        txt(6)->setFocus();
        if (!paid.isEmpty()) chooseItem(cmb(4), paid);
        cmb(2)->setFocus();
        cmb(2)->setEditText(site);
    }
    void confirm(bool more) {
        if (more)
            env.prompts.yes();
        else
            env.prompts.no();
        FormSteps::click(w(QStringLiteral("Cmd(3)")));
    }
    // 查找 with every trip from 2000 on.
    void find() {
        env.dialogs.then([](QDialog* dlg) {
            dlg->findChild<QLineEdit*>(QStringLiteral("Txt(1)"))->setText(QStringLiteral("2000-01-01"));
            dlg->findChild<QAbstractButton*>(QStringLiteral("Cmd1(0)"))->click();
            return dlg->result();
        });
        press(QStringLiteral("查找"));
    }
};

} // namespace

class TstTripForm : public QObject {
    Q_OBJECT

private slots:
    // A new list: numbered on from the stored trips, priced from the carrier's vehicles, the
    // amount worked when the price box is left; saved with a cash row for the paid trip; found
    // again, changed and deleted with its row.
    void paidTripSavedChangedDeleted() {
        TestEnv env;
        prepare();
        exec(QStringLiteral(
            "INSERT INTO 运力明细表 (编号, 姓名, 日期, 始发地, 目的地, 运力工具, 工地名称, 金额, 付款标志) "
            "VALUES (41, '李师傅', '2013-01-01', '砂场', '二号工地', '拖拉机', '二号工地', 5, 0)"));
        TripDriver d(env);
        QCOMPARE(d.form.objectName(), QStringLiteral("运输登记"));
        QCOMPARE(d.w<QAbstractButton>(QStringLiteral("Cmd(3)"))->text(), QStringLiteral("确定"));
        d.press(QStringLiteral("添加"));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("42"));
        QCOMPARE(d.txt(1)->text(), QStringLiteral("2014-07-01"));
        d.enter(QStringLiteral("顺达运输"), QStringLiteral("自卸车"), QStringLiteral("12"),
                QStringLiteral("3.5"), QStringLiteral("已付"));
        QCOMPARE(d.cmb(0)->findText(QStringLiteral("宏达建材")), -1);
        QCOMPARE(d.cmb(1)->count(), 2);
        // the carrier's vehicle prices offered once its box was left
        QCOMPARE(d.cmb(3)->findText(QStringLiteral("45")), 1);
        QCOMPARE(d.txt(6)->text(), QStringLiteral("42.00"));
        // a quantity changed after the price leaves the amount until the price box is passed again
        d.txt(4)->setText(QStringLiteral("10"));
        QCOMPARE(d.txt(6)->text(), QStringLiteral("42.00"));
        d.cmb(3)->setFocus();
        d.txt(6)->setFocus();
        QCOMPARE(d.txt(6)->text(), QStringLiteral("35.00"));
        // the amount worked out is a proposal, selected whole as its box is entered
        QCOMPARE(d.txt(6)->selectedText(), QStringLiteral("35.00"));
        d.confirm(true);
        QCOMPARE(env.prompts.last(), QStringLiteral("是否继续增加?"));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("43"));
        d.enter(QStringLiteral("李师傅"), QStringLiteral("拖拉机"), QStringLiteral("2"), QStringLiteral("20"),
                QStringLiteral("未付"), QStringLiteral("二号工地"));
        d.confirm(false);
        QCOMPARE(gridRows(d.list()),
                 (QStringList{"1|42|2014-07-01|顺达运输|砂场|一号工地|10|自卸车|无|一号工地|3.5|35.00|已付",
                              "2|43|2014-07-01|李师傅|砂场|一号工地|2|拖拉机|无|二号工地|20|40.00|未付"}));
        QVERIFY(d.form.hasUnsavedRows());
        d.save();
        QCOMPARE(env.prompts.last(), QStringLiteral("是否打印运输单"));
        QCOMPARE(trips(), (QStringList{"41|2013-01-01|李师傅|5|0", "42|2014-07-01|顺达运输|35|1",
                                       "43|2014-07-01|李师傅|40|0"}));
        QCOMPARE(ledger(),
                 QStringList{"YSh:42|2014-07-01|运输商：顺达运输运输付款(现金)|0|35|现金|无|一号工地"});
        // the saved trips stay in the list
        QCOMPARE(d.list()->rows(), 3);
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加", "打印"}));

        d.find();
        QCOMPARE(d.list()->rows(), 4);
        clickCell(d.list(), 2, 1);
        QCOMPARE(d.txt(0)->text(), QStringLiteral("42"));
        QCOMPARE(d.cmb(4)->currentText(), QStringLiteral("已付"));
        // passing the carrier box keeps the loaded price
        d.cmb(0)->setFocus();
        d.txt(2)->setFocus();
        QCOMPARE(d.cmb(3)->currentText(), QStringLiteral("3.5"));
        d.txt(6)->setText(QStringLiteral("50"));
        d.confirm(false);
        clickCell(d.list(), 3, 1);
        chooseItem(d.cmb(4), QStringLiteral("已付"));
        d.confirm(false);
        d.save();
        QCOMPARE(ledger(),
                 (QStringList{"YSh:42|2014-07-01|运输商：顺达运输运输付款(现金)|0|50|现金|无|一号工地",
                              "YSh:43|2014-07-01|运输商：李师傅运输付款(现金)|0|40|现金|无|二号工地"}));

        clickCell(d.list(), 2, 1);
        env.prompts.clear();
        env.prompts.yes();
        d.press(QStringLiteral("删除"));
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("您确认要删除该条记录吗！\n编号：42，发生日期：2014-07-01")});
        QCOMPARE(trips(), (QStringList{"41|2013-01-01|李师傅|5|0", "43|2014-07-01|李师傅|40|1"}));
        QCOMPARE(ledger(),
                 QStringList{"YSh:43|2014-07-01|运输商：李师傅运输付款(现金)|0|40|现金|无|二号工地"});
        QCOMPARE(d.list()->rows(), 3);
    }

    // 确定 with an input left empty names nothing but the rule and goes to that input; the list
    // and the inputs stay as they were. The amount alone may be left empty.
    void incompleteTripRefused_data() {
        QTest::addColumn<QString>("emptied");
        for (const char* n : {"Txt(2)", "Txt(3)", "Txt(4)", "Cmb(0)", "Cmb(1)", "Cmb(2)", "Cmb(3)", "Cmb(4)"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    void incompleteTripRefused() {
        QFETCH(QString, emptied);
        TestEnv env;
        prepare();
        TripDriver d(env);
        d.press(QStringLiteral("添加"));
        d.enter(QStringLiteral("顺达运输"), QStringLiteral("自卸车"), QStringLiteral("1"),
                QStringLiteral("30"), QStringLiteral("未付"));
        QWidget* box = d.w(emptied);
        if (auto* t = qobject_cast<QLineEdit*>(box))
            t->clear();
        else if (auto* c = qobject_cast<QComboBox*>(box))
            c->isEditable() ? c->setEditText(QString()) : c->setCurrentIndex(-1);
        env.prompts.clear();
        FormSteps::click(d.w(QStringLiteral("Cmd(3)")));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("填写项不能为空，请检查！")});
        QCOMPARE(QApplication::focusWidget() == box || box->isAncestorOf(QApplication::focusWidget()), true);
        QCOMPARE(d.list()->rows(), 1);
        QCOMPARE(d.txt(0)->text(), QStringLiteral("1"));
        QCOMPARE(d.form.entryMode(), int(ListEntryForm::Adding));
    }

    // The pending list: a re-sorted list still numbers on beyond all of its trips; 清除 takes a row
    // out of the list only; 打印 prints the list as it stands, unsaved trips included.
    void pendingList() {
        TestEnv env;
        prepare();
        TripDriver d(env);
        d.press(QStringLiteral("添加"));
        for (const char* price : {"30", "45", "30"}) {
            d.enter(QStringLiteral("顺达运输"), QStringLiteral("自卸车"), QStringLiteral("1"),
                    QString::fromLatin1(price), QStringLiteral("已付"));
            d.confirm(true);
        }
        env.prompts.clear();
        // sorted by number, descending: the last row shown is the first trip
        d.list()->sort(1, false);
        QCOMPARE(d.list()->textMatrix(3, 1), QStringLiteral("1"));
        d.enter(QStringLiteral("顺达运输"), QStringLiteral("平板车"), QStringLiteral("2"),
                QStringLiteral("45"), QStringLiteral("未付"));
        d.confirm(false);
        QCOMPARE(d.list()->textMatrix(4, 1), QStringLiteral("4"));

        d.list()->setCurrentCell(4, 0);
        FormSteps::click(d.w(QStringLiteral("Cmd(2)")));
        QCOMPARE(d.list()->rows(), 4);
        QVERIFY(d.form.hasUnsavedRows());
        QCOMPARE(trips(), QStringList());

        PrintGate::ScopedPrinterCount printers(1);
        QString name, text;
        env.dialogs.then(paperChosen(1)).then(previewRead(&name, &text));
        d.press(QStringLiteral("打印"));
        QCOMPARE(name, QStringLiteral("YShDj(zs)"));
        QVERIFY2(text.contains(QStringLiteral("运输单")) && text.contains(QStringLiteral("已付")) &&
                     text.contains(QStringLiteral("105.00")) &&
                     text.contains(QStringLiteral("合计（共 3 车次）")),
                 qPrintable(text));
        QCOMPARE(trips(), QStringList());

        // 退出 with unsaved trips asks; No keeps the form and its list
        env.prompts.clear();
        env.prompts.no();
        d.press(QStringLiteral("退出"));
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("您添加或修改的数据未保存，确认放弃保存吗?")});
        QVERIFY(d.form.isVisible());
    }

    // A search fills the list and chooses nothing: 删除 then asks for a row, the inputs stay
    // empty; a row clicked is the trip deleted, named in the question, with its cash row; the
    // trip moving into the current row is shown, and named by the next 删除.
    void searchChoosesNothing() {
        TestEnv env;
        prepare();
        QCOMPARE(saveNew({trip(5, "2014-06-01", "李师傅", 20, "已付"),
                          trip(6, "2014-06-02", "顺达运输", 30, "已付")}),
                 QString());
        TripDriver d(env);
        d.find();
        QCOMPARE(d.list()->rows(), 3);
        QCOMPARE(d.txt(0)->text(), QString());
        FormDriver<TripRegisterForm>& form = d;
        FormSteps::deleteAsksForARecord(env, [&] { form.press(QStringLiteral("删除")); });
        QCOMPARE(trips().size(), 2);

        clickCell(d.list(), 1, 1);
        QCOMPARE(d.txt(0)->text(), QStringLiteral("5"));
        env.prompts.clear();
        env.prompts.yes();
        d.press(QStringLiteral("删除"));
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("您确认要删除该条记录吗！\n编号：5，发生日期：2014-06-01")});
        QCOMPARE(trips(), QStringList{"6|2014-06-02|顺达运输|30|1"});
        QVERIFY(!ledger().join(QLatin1Char(' ')).contains(QStringLiteral("YSh:5|")));
        // the trip now in the current row is the one shown, and the one a further 删除 names
        QCOMPARE(d.txt(0)->text(), QStringLiteral("6"));
        env.prompts.clear();
        env.prompts.no();
        d.press(QStringLiteral("删除"));
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("您确认要删除该条记录吗！\n编号：6，发生日期：2014-06-02")});
        QCOMPARE(trips().size(), 1);
    }

    // The price combo takes a pasted price as the number boxes do, and refuses a pasted text
    // that is no number.
    void pastedPrice_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("price") << "650.125"
                               << "650.125" << QStringList();
        QTest::newRow("blanks around") << " 45 "
                                       << "45" << QStringList();
        QTest::newRow("not a number") << "6元"
                                      << "" << QStringList{QStringLiteral("必须为数字")};
    }
    void pastedPrice() {
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        QFETCH(QStringList, said);
        TestEnv env;
        prepare();
        TripDriver d(env);
        d.press(QStringLiteral("添加"));
        clickInto(d.cmb(3));
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(d.cmb(3), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(d.cmb(3)->currentText(), shown);
        QCOMPARE(env.prompts.texts(), said);
    }

    // "-" is taken in the quantity and refused in the unit price.
    void numberKeys() {
        TestEnv env;
        prepare();
        TripDriver d(env);
        d.press(QStringLiteral("添加"));
        d.txt(4)->setFocus();
        QTest::keyClicks(d.txt(4), QStringLiteral("-2.5"));
        QCOMPARE(d.txt(4)->text(), QStringLiteral("-2.5"));
        QCOMPARE(env.prompts.texts(), QStringList());
        d.cmb(3)->setFocus();
        QTest::keyClicks(d.cmb(3), QStringLiteral("3-"));
        QCOMPARE(d.cmb(3)->currentText(), QStringLiteral("3"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("必须为数字")});
    }

    // The amount box takes keys as a number box does: what is typed past a number is refused,
    // not kept beside it.
    void amountKeys() {
        TestEnv env;
        prepare();
        TripDriver d(env);
        d.press(QStringLiteral("添加"));
        d.txt(6)->setFocus();
        QTest::keyClicks(d.txt(6), QStringLiteral("1300.25a-2"));
        QCOMPARE(d.txt(6)->text(), QStringLiteral("1300.252"));
        QCOMPARE(env.prompts.texts(),
                 (QStringList{QStringLiteral("必须为数字"), QStringLiteral("必须为数字")}));
    }

    // Yes to "是否打印运输单" shows the slip of the trips just saved, on the paper chosen.
    void slipAfterSave() {
        TestEnv env;
        prepare();
        TripDriver d(env);
        d.press(QStringLiteral("添加"));
        d.enter(QStringLiteral("顺达运输"), QStringLiteral("自卸车"), QStringLiteral("2"),
                QStringLiteral("30"), QStringLiteral("未付"));
        d.confirm(false);
        PrintGate::ScopedPrinterCount printers(1);
        QString name, text;
        env.dialogs.then(paperChosen(0)).then(previewRead(&name, &text));
        d.save(true);
        QCOMPARE(name, QStringLiteral("YShDj"));
        QVERIFY2(text.contains(QStringLiteral("未付")) && text.contains(QStringLiteral("60.00")) &&
                     text.contains(QStringLiteral("经办人：vorel")),
                 qPrintable(text));
        QCOMPARE(trips(), QStringList{"1|2014-07-01|顺达运输|60|0"});
    }

    // 打印 and 保存 of an empty list, 删除 with no trip chosen: the register's own messages.
    void emptyListMessages() {
        TestEnv env;
        prepare();
        TripDriver d(env);
        d.press(QStringLiteral("打印"));
        QCOMPARE(env.prompts.last(), QStringLiteral("没有查询的数据系统无法打印！"));
        d.press(QStringLiteral("添加"));
        d.refusedOnSave({QStringLiteral(
            "列表中没有您要保存的记录,请先点击列表右上方的确认按钮后，再点击这里的保存按钮进行保存！")});
    }

    // The detail report: the trips of the boxes filled, by site and carrier, with the totals;
    // the period formula; no match and a bad date said so.
    void detailReport_data() {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("carrier");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("every trip") << ""
                                    << ""
                                    << ""
                                    << ""
                                    << QStringList{"1|一号工地|李师傅|20", "3|一号工地|顺达运输|30",
                                                   "4|一号工地|顺达运输|45.5", "2|二号工地|顺达运输|100"}
                                    << QStringList{"统计日期：全部", "工地合计（3 车次）",
                                                   "95.50",          "总计（共 4 车次）",
                                                   "195.50",         "制表人：vorel"};
        QTest::newRow("up to a day") << ""
                                     << ""
                                     << ""
                                     << "2014-07-02"
                                     << QStringList{"1|一号工地|李师傅|20", "3|一号工地|顺达运输|30",
                                                    "2|二号工地|顺达运输|100"}
                                     << QStringList{"统计日期：至2014-07-02", "总计（共 3 车次）", "150.00"};
        QTest::newRow("site and carrier")
            << "一号工地"
            << "顺达运输"
            << "2014-07-01"
            << "2014-07-31" << QStringList{"3|一号工地|顺达运输|30", "4|一号工地|顺达运输|45.5"}
            << QStringList{"统计日期：2014-07-01至2014-07-31", "顺达运输 小计（2 车次）", "75.50"};
        QTest::newRow("no match") << "二号工地"
                                  << "李师傅"
                                  << ""
                                  << "" << QStringList() << QStringList{"对不起，没有您要查找的记录！"};
        QTest::newRow("bad date") << ""
                                  << ""
                                  << "2014-13-01"
                                  << "" << QStringList() << QStringList{"建立查询表失败，请稍后再试！"};
    }
    void detailReport() {
        QFETCH(QString, site);
        QFETCH(QString, carrier);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, shown);
        TestEnv env;
        prepare();
        QCOMPARE(saveNew({trip(1, "2014-07-01", "李师傅", 20, "未付"),
                          trip(2, "2014-07-02", "顺达运输", 100, "已付", "二号工地"),
                          trip(3, "2014-07-02", "顺达运输", 30, "已付"),
                          trip(4, "2014-07-03", "顺达运输", 45.5, "未付")}),
                 QString());
        exec(QStringLiteral("DELETE FROM %1").arg(QuotedTableName(FindTable())));
        PrintGate::ScopedPrinterCount printers(1);
        TripReportForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("运力明细报表"));
        form.findChild<QComboBox*>(QStringLiteral("Cmb(0)"))->setEditText(site);
        form.findChild<QComboBox*>(QStringLiteral("Cmb(1)"))->setEditText(carrier);
        form.findChild<QLineEdit*>(QStringLiteral("Txt(0)"))->setText(from);
        form.findChild<QLineEdit*>(QStringLiteral("Txt(1)"))->setText(to);
        QString name, text;
        env.dialogs.then(previewRead(&name, &text));
        form.findChild<QAbstractButton*>(QStringLiteral("cmd1(1)"))->click();
        QCOMPARE(queryRows(QStringLiteral("SELECT 编号, 工地名称, 姓名, 金额 FROM %1")
                               .arg(QuotedTableName(FindTable()))),
                 rows);
        if (rows.isEmpty()) {
            QVERIFY(name.isEmpty());
            QVERIFY2(env.prompts.last().startsWith(shown.first()), qPrintable(env.prompts.last()));
            return;
        }
        QCOMPARE(name, QStringLiteral("ylmx"));
        for (const QString& part : shown)
            QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" missing in:\n") + text));
    }

    // The report's chooser buttons: the carrier picked goes into its box; closed without a pick,
    // the box keeps it (an empty box would report every carrier).
    void reportChoosers() {
        TestEnv env;
        prepare();
        TripReportForm form;
        auto* carrier = form.findChild<QComboBox*>(QStringLiteral("Cmb(1)"));
        QString caption;
        env.dialogs.then([&caption](QDialog* dlg) {
            caption = dlg->windowTitle();
            return chooserPicks(QStringLiteral("顺达运输"))(dlg);
        });
        form.findChild<QAbstractButton*>(QStringLiteral("cmd(1)"))->click();
        QCOMPARE(caption, QStringLiteral("供应商选取"));
        QCOMPARE(carrier->currentText(), QStringLiteral("顺达运输"));
        env.dialogs.reject();
        form.findChild<QAbstractButton*>(QStringLiteral("cmd(1)"))->click();
        QCOMPARE(carrier->currentText(), QStringLiteral("顺达运输"));
        auto* site = form.findChild<QComboBox*>(QStringLiteral("Cmb(0)"));
        env.dialogs.then(chooserPicks(QStringLiteral("二号工地")));
        form.findChild<QAbstractButton*>(QStringLiteral("cmd(0)"))->click();
        QCOMPARE(site->currentText(), QStringLiteral("二号工地"));
    }

    // Both forms open from their menu items, each with its own right only.
    void menuItems_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("otherRight");
        QTest::newRow("register") << "fileYL"
                                  << "运输登记" << 106;
        QTest::newRow("report") << "mnu_ylmx"
                                << "运力明细报表" << 52;
    }
    void menuItems() {
        QFETCH(QString, opener);
        QFETCH(QString, form);
        QFETCH(int, otherRight);
        TestEnv env;
        opensWithItsRightOnly(env, opener, form, form, otherRight);
    }
};

CORVANE_TEST(TstTripForm)
#include "tst_tripform.moc"
