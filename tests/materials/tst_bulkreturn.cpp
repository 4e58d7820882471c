#include "FormDriver.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/PrintGate.h"
#include "dialogs/FieldAccess.h"
#include "materials/BulkReturnForm.h"

#include <QPushButton>
#include <QSqlQuery>

using namespace FormSteps;

namespace {

void prepareReturn() {
    addReceivingSite(true);
    setStock(QStringLiteral("水泥"), QStringLiteral("325#"), 100, 300);
    setStock(QStringLiteral("黄砂"), QStringLiteral("标准"), 50, 40);
}

struct ReturnDriver : FormDriver<BulkReturnForm> {
    using FormDriver::FormDriver;

    FlexGrid* list() { return w<FlexGrid>(QStringLiteral("MSH")); }
    // One returned item typed into the fields (the site's lists opened as a user opens them).
    void enter(const QString& name, const QString& grade, const QString& qty) {
        cmb(0)->setFocus();
        cmb(0)->setEditText(QStringLiteral("一号工地"));
        cmb(1)->setFocus();
        chooseItem(cmb(1), QStringLiteral("张氏班组"));
        cmb(2)->setFocus();
        cmb(2)->setEditText(name);
        cmb(3)->setFocus();
        chooseItem(cmb(3), grade);
        txt(3)->setText(qty);
        cmb(4)->setFocus();
        chooseItem(cmb(4), QStringLiteral("基础"));
        cmb(5)->setFocus();
        chooseItem(cmb(5), QStringLiteral("张大"));
    }
    // 确认, answering whether to go on adding.
    void confirm(bool more) {
        if (more)
            env.prompts.yes();
        else
            env.prompts.no();
        click(w(QStringLiteral("Cmd(3)")));
    }
    // A new list of the items "品名/规格/总量", saved.
    void saveList(const QStringList& items) {
        press(QStringLiteral("添加"));
        for (int i = 0; i < items.size(); ++i) {
            const QStringList p = items.at(i).split(QLatin1Char('/'));
            enter(p[0], p[1], p[2]);
            confirm(i + 1 < items.size());
        }
        save();
    }
    // 查找: the search dialog's search over today's returns, then closed.
    void find() {
        env.dialogs.then([](QDialog* dlg) {
            dlg->findChild<QAbstractButton*>(QStringLiteral("Cmd1(0)"))->click();
            return int(QDialog::Rejected);
        });
        press(QStringLiteral("查找"));
    }
    void clickRow(int r) { clickCell(list(), r, 1); }
};

QStringList stored() {
    return queryRows(QStringLiteral(
        "SELECT 编号, 品名, 规格, 总量, 备注, 单位, coalesce(类别2, '') FROM 材料退库表 ORDER BY 编号"));
}

} // namespace

class TstBulkReturn : public QObject {
    Q_OBJECT

private slots:
    // 退出 over an entry typed, or rows confirmed and not saved, asks whether to save them: 取消
    // stays with the entry, 是 takes the entry into the list and saves the list; a register left
    // untouched closes at once.
    void closingAsksOverUnsavedWork_data() {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("saved");
        QTest::newRow("untouched") << false << false << -1 << true << 0;
        QTest::newRow("entry typed, stay") << true << false << int(QMessageBox::Cancel) << false << 0;
        QTest::newRow("entry typed, save") << true << false << int(QMessageBox::Yes) << true << 1;
        QTest::newRow("rows confirmed, discard") << true << true << int(QMessageBox::No) << true << 0;
        QTest::newRow("rows confirmed, save") << true << true << int(QMessageBox::Yes) << true << 1;
    }
    void closingAsksOverUnsavedWork() {
        QFETCH(bool, typed);
        QFETCH(bool, confirmed);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(int, saved);
        TestEnv env;
        prepareReturn();
        ReturnDriver d(env);
        d.press(QStringLiteral("添加"));
        if (typed) d.enter(QStringLiteral("水泥"), QStringLiteral("325#"), QStringLiteral("10"));
        if (confirmed) d.confirm(false);
        env.prompts.clear();
        if (answer >= 0) env.prompts.answer(QMessageBox::StandardButton(answer));
        if (answer == QMessageBox::Yes) env.prompts.no(); // the print question after the save
        d.press(QStringLiteral("退出"));
        if (answer < 0) {
            QCOMPARE(env.prompts.texts(), QStringList());
        } else {
            QCOMPARE(env.prompts.shown.first().kind, Prompt::Kind::QuestionYesNoCancel);
            QCOMPARE(env.prompts.shown.first().text, QStringLiteral("您添加或修改的数据未保存，是否保存?"));
        }
        QCOMPARE(d.form.isVisible(), !closed);
        QCOMPARE(stored().size(), saved);
        if (!closed) QCOMPARE(d.cmb(2)->currentText(), QStringLiteral("水泥"));
    }

    // A new list: numbered item by item, confirmed into the list, saved at once; each row adds
    // its 总量 to stock and leaves the price.
    void newListRaisesStock() {
        TestEnv env;
        prepareReturn();
        ReturnDriver d(env);
        d.press(QStringLiteral("添加"));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("DT140701001"));
        QCOMPARE(d.txt(1)->text(), QStringLiteral("2014-07-01"));
        QVERIFY(d.txt(0)->isReadOnly());
        d.enter(QStringLiteral("水泥"), QStringLiteral("325#"), QStringLiteral("10"));
        QCOMPARE(d.cmb(6)->currentText(), QStringLiteral("吨"));
        QCOMPARE(d.txt(5)->text(), QStringLiteral("地材"));
        d.confirm(true);
        // The next item keeps the site, department, unit, stage and returner.
        QCOMPARE(d.txt(0)->text(), QStringLiteral("DT140701002"));
        QCOMPARE(d.cmb(2)->currentText(), QString());
        QCOMPARE(d.cmb(5)->currentText(), QStringLiteral("张大"));
        d.enter(QStringLiteral("黄砂"), QStringLiteral("标准"), QStringLiteral("4.5"));
        d.txt(4)->setText(QStringLiteral("余料"));
        d.confirm(false);
        QCOMPARE(
            gridRows(d.list(), 1),
            (QStringList{"DT140701001|2014-07-01|一号工地|张氏班组|水泥|325#||10|基础|张大|无|吨|地材",
                         "DT140701002|2014-07-01|一号工地|张氏班组|黄砂|标准||4.5|基础|张大|余料|吨|地材"}));
        d.save();
        QCOMPARE(env.prompts.last(), QStringLiteral("是否打印退库单"));
        QCOMPARE(stored(), (QStringList{"DT140701001|水泥|325#|10|无|吨|地材",
                                        "DT140701002|黄砂|标准|4.5|余料|吨|地材"}));
        QCOMPARE(stockQty(QStringLiteral("水泥"), QStringLiteral("325#")), 110.0);
        QCOMPARE(stockPrice(QStringLiteral("水泥"), QStringLiteral("325#")), 300.0);
        QCOMPARE(stockQty(QStringLiteral("黄砂"), QStringLiteral("标准")), 54.5);
        QCOMPARE(d.list()->rows(), 1);
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加", "打印"}));
        // Nothing left to save.
        d.press(QStringLiteral("添加"));
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.last(), QStringLiteral("列表中没有您要保存的记录！"));
    }

    // 确认 needs every field but 数量, 备注 and 二级类别, and a date that is one.
    void confirmChecksTheEntry_data() {
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no department") << "Cmb(1)"
                                       << "2014-07-01"
                                       << "填写项不能为空，请检查！"
                                       << "Cmb(1)";
        QTest::newRow("no quantity") << "Txt(3)"
                                     << "2014-07-01"
                                     << "填写项不能为空，请检查！"
                                     << "Txt(3)";
        QTest::newRow("no returner") << "Cmb(5)"
                                     << "2014-07-01"
                                     << "填写项不能为空，请检查！"
                                     << "Cmb(5)";
        QTest::newRow("not a date") << ""
                                    << "2014-13-01"
                                    << "发生日期：日期格式输入不正确，正确格式\n应为( ####-##-##)。"
                                    << "Txt(1)";
    }
    void confirmChecksTheEntry() {
        QFETCH(QString, emptied);
        QFETCH(QString, date);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestEnv env;
        prepareReturn();
        ReturnDriver d(env);
        d.press(QStringLiteral("添加"));
        d.enter(QStringLiteral("水泥"), QStringLiteral("325#"), QStringLiteral("10"));
        d.txt(1)->setText(date);
        if (!emptied.isEmpty()) FieldAccess::setText(d.form.findChild<QWidget*>(emptied), QString());
        env.prompts.clear();
        click(d.w(QStringLiteral("Cmd(3)")));
        QCOMPARE(env.prompts.texts(), QStringList{message});
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        QCOMPARE(d.list()->rows(), 1);
    }

    // Enter walks the entry fields in their order and ends on 确认, each box keeping what it shows
    // (entered with its text selected, it used to take its completer's last completion instead);
    // the number is no stop.
    void enterWalksTheEntryFields() {
        TestEnv env;
        prepareReturn();
        ReturnDriver d(env);
        d.press(QStringLiteral("添加"));
        QCOMPARE(QApplication::focusWidget(), d.cmb(0));
        d.cmb(0)->setEditText(QStringLiteral("一号工地"));
        d.cmb(1)->setEditText(QStringLiteral("张氏班组"));
        d.cmb(2)->setEditText(QStringLiteral("水泥"));
        QStringList walked;
        for (int i = 0; i < 9; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            walked << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(walked, (QStringList{"Cmb(1)", "Cmb(2)", "Cmb(3)", "Cmb(6)", "Txt(3)", "Cmb(4)", "Cmb(5)",
                                      "Txt(4)", "Cmd(3)"}));
        QCOMPARE(d.cmb(0)->currentText() + d.cmb(1)->currentText() + d.cmb(2)->currentText(),
                 QStringLiteral("一号工地张氏班组水泥"));
        QVERIFY(!(d.txt(0)->focusPolicy() & Qt::TabFocus));
    }

    // The lists that need a site or a department first say so.
    void dependentLists() {
        TestEnv env;
        prepareReturn();
        ReturnDriver d(env);
        d.press(QStringLiteral("添加"));
        d.cmb(0)->setEditText(QString());
        env.prompts.clear();
        d.cmb(1)->setFocus();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("工地名称不能为空，请选择工地名称！")});
        QCOMPARE(QApplication::focusWidget(), d.cmb(0));
        d.cmb(5)->setFocus();
        QCOMPARE(env.prompts.last(), QStringLiteral("请选择工地名称和退库部门"));
        QCOMPARE(d.cmb(5)->count(), 0);
        // A department: its pick-up persons, then the staff of a trade of that name.
        d.cmb(0)->setEditText(QStringLiteral("一号工地"));
        d.cmb(1)->setFocus();
        QCOMPARE(d.cmb(1)->count(), 2); // 张氏班组, then the trade 钢筋工
        chooseItem(d.cmb(1), QStringLiteral("钢筋工"));
        d.cmb(5)->setFocus();
        QCOMPARE(d.cmb(5)->itemText(0), QStringLiteral("李四"));
        // Entering a box keeps what it shows.
        d.cmb(0)->setFocus();
        QCOMPARE(d.cmb(0)->currentText(), QStringLiteral("一号工地"));
    }

    // A found list saved again replaces each stored row: an unchanged one changes nothing, a new
    // quantity moves the difference, another material moves the quantity across.
    void foundListSavedAgain() {
        TestEnv env;
        prepareReturn();
        ReturnDriver d(env);
        d.saveList({QStringLiteral("水泥/325#/10"), QStringLiteral("黄砂/标准/5")});
        d.find();
        QCOMPARE(d.form.entryMode(), int(ListEntryForm::Modifying));
        QCOMPARE(d.enabled(), (QStringList{"查找", "删除", "保存", "打印"}));
        d.save();
        QCOMPARE(stockQty(QStringLiteral("水泥"), QStringLiteral("325#")), 110.0);
        QCOMPARE(stockQty(QStringLiteral("黄砂"), QStringLiteral("标准")), 55.0);

        d.find();
        d.clickRow(1);
        d.txt(3)->setText(QStringLiteral("12"));
        d.confirm(false);
        d.clickRow(2);
        d.cmb(2)->setEditText(QStringLiteral("水泥"));
        d.cmb(3)->setFocus();
        chooseItem(d.cmb(3), QStringLiteral("325#"));
        d.confirm(false);
        d.save();
        QCOMPARE(stored(),
                 (QStringList{"DT140701001|水泥|325#|12|无|吨|地材", "DT140701002|水泥|325#|5|无|吨|地材"}));
        QCOMPARE(stockQty(QStringLiteral("水泥"), QStringLiteral("325#")), 117.0);
        QCOMPARE(stockQty(QStringLiteral("黄砂"), QStringLiteral("标准")), 50.0);

        // A row deleted meanwhile is not written back: nothing of the save stays.
        d.find();
        exec(QStringLiteral("DELETE FROM 材料退库表 WHERE 编号 = 'DT140701002'"));
        d.save();
        QCOMPARE(env.prompts.last(),
                 QStringLiteral("保存信息出现错误！\n数据库中已经没有编号为DT140701002的记录"));
        QCOMPARE(stockQty(QStringLiteral("水泥"), QStringLiteral("325#")), 117.0);
        QCOMPARE(d.list()->rows(), 3);
    }

    // Rows moved under a row being modified (a header sort, 清除, 删除): the fields show the row
    // then current, and 确认 writes them into that row, never another record's values over it.
    void fieldsFollowTheCurrentRow_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("saved");
        QTest::newRow("sort") << QStringLiteral("sort")
                              << QStringList{"DT140701001|10", "DT140701002|5", "DT140701003|7"};
        QTest::newRow("清除") << QStringLiteral("清除")
                              << QStringList{"DT140701001|10", "DT140701002|7", "DT140701003|3"};
        QTest::newRow("删除") << QStringLiteral("删除") << QStringList{"DT140701002|7", "DT140701003|3"};
    }
    void fieldsFollowTheCurrentRow() {
        QFETCH(QString, action);
        QFETCH(QStringList, saved);
        TestEnv env;
        prepareReturn();
        ReturnDriver d(env);
        d.saveList(
            {QStringLiteral("水泥/325#/10"), QStringLiteral("黄砂/标准/5"), QStringLiteral("水泥/325#/3")});
        d.find();
        click(d.w(QStringLiteral("Cmd(3)"))); // 清除 comes with the first 确认
        d.clickRow(1);
        QCOMPARE(d.txt(0)->text(), QStringLiteral("DT140701001"));
        if (action == QStringLiteral("sort")) {
            clickHeader(d.list(), 8); // 总量, ascending: 3, 5, 10
            QCOMPARE(d.list()->textMatrix(1, 1), QStringLiteral("DT140701003"));
        } else if (action == QStringLiteral("清除")) {
            click(d.w(QStringLiteral("Cmd(2)")));
        } else {
            env.prompts.yes();
            d.press(QStringLiteral("删除"));
        }
        const int current = d.list()->row();
        QCOMPARE(d.txt(0)->text(), d.list()->textMatrix(current, 1));
        QCOMPARE(d.txt(3)->text(), d.list()->textMatrix(current, 8));
        d.txt(3)->setText(QStringLiteral("7"));
        click(d.w(QStringLiteral("Cmd(3)")));
        QCOMPARE(d.list()->textMatrix(current, 8), QStringLiteral("7"));
        d.save();
        QCOMPARE(queryRows(QStringLiteral("SELECT 编号, 总量 FROM 材料退库表 ORDER BY 编号")), saved);
    }

    // A material the catalogue lacks: the stock update refuses it and nothing of the list stays.
    void missingMaterialStoresNothing() {
        TestEnv env;
        prepareReturn();
        ReturnDriver d(env);
        d.press(QStringLiteral("添加"));
        d.enter(QStringLiteral("水泥"), QStringLiteral("325#"), QStringLiteral("10"));
        d.confirm(true);
        d.cmb(2)->setEditText(QStringLiteral("无此料"));
        d.cmb(3)->setEditText(QStringLiteral("X"));
        d.txt(3)->setText(QStringLiteral("1"));
        d.confirm(false);
        env.prompts.clear();
        d.save();
        QCOMPARE(env.prompts.last(), QStringLiteral("更新库存失败，请稍后再试！"));
        QCOMPARE(env.prompts.shown.last().title, QStringLiteral("砚澄提示"));
        QCOMPARE(stored(), QStringList{});
        QCOMPARE(stockQty(QStringLiteral("水泥"), QStringLiteral("325#")), 100.0);
        QCOMPARE(d.list()->rows(), 3);
        QVERIFY(d.form.isNewList());
    }

    // 删除 takes back what the stored row added, whatever the fields now show, and takes the row
    // out of the list; a row that was never saved deletes nothing.
    void deleteTakesBackTheStoredQuantity() {
        TestEnv env;
        prepareReturn();
        ReturnDriver d(env);
        d.saveList({QStringLiteral("水泥/325#/10"), QStringLiteral("黄砂/标准/5")});
        d.find();
        d.clickRow(1);
        d.txt(3)->setText(QStringLiteral("99"));
        env.prompts.yes();
        d.press(QStringLiteral("删除"));
        QCOMPARE(stockQty(QStringLiteral("水泥"), QStringLiteral("325#")), 100.0);
        QCOMPARE(stored(), QStringList{"DT140701002|黄砂|标准|5|无|吨|地材"});
        QCOMPARE(gridRows(d.list(), 1).size(), 1);
        d.clickRow(1);
        env.prompts.yes();
        d.press(QStringLiteral("删除"));
        QCOMPARE(d.list()->rows(), 1);
        QCOMPARE(d.txt(0)->text(), QString());
        QCOMPARE(stockQty(QStringLiteral("黄砂"), QStringLiteral("标准")), 50.0);

        d.press(QStringLiteral("添加"));
        d.enter(QStringLiteral("水泥"), QStringLiteral("325#"), QStringLiteral("7"));
        d.confirm(false);
        d.clickRow(1);
        env.prompts.yes();
        d.press(QStringLiteral("删除"));
        QCOMPARE(env.prompts.last(),
                 QStringLiteral("删除信息出现错误！\n数据库中已经没有编号为DT140701001的记录"));
        QCOMPARE(stockQty(QStringLiteral("水泥"), QStringLiteral("325#")), 100.0);
        QCOMPARE(d.list()->rows(), 2);
    }

    // Each new row gets a number of its own: beyond the table's and the list's (also when a
    // loaded row is confirmed again or the list is sorted), and one taken meanwhile is refused.
    void eachNewRowNumberedAfresh() {
        TestEnv env;
        prepareReturn();
        exec(QStringLiteral(
            "INSERT INTO 材料退库表 (编号, 品名, 规格, 总量) VALUES ('DT140701001', '水泥', '325#', 0)"));
        ReturnDriver d(env);
        d.press(QStringLiteral("添加"));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("DT140701002"));
        d.enter(QStringLiteral("水泥"), QStringLiteral("325#"), QStringLiteral("1"));
        d.confirm(true);
        d.enter(QStringLiteral("黄砂"), QStringLiteral("标准"), QStringLiteral("2"));
        d.confirm(true);
        d.list()->sort(1, false); // DT140701002 last
        d.enter(QStringLiteral("黄砂"), QStringLiteral("标准"), QStringLiteral("3"));
        d.confirm(false);
        QCOMPARE(d.list()->textMatrix(3, 1), QStringLiteral("DT140701004"));
        exec(QStringLiteral(
            "INSERT INTO 材料退库表 (编号, 品名, 规格, 总量) VALUES ('DT140701003', '水泥', '325#', 0)"));
        d.save();
        QCOMPARE(env.prompts.last(), QStringLiteral("编号DT140701003已经存在，不能重复保存！"));
        QCOMPARE(stockQty(QStringLiteral("水泥"), QStringLiteral("325#")), 100.0);
    }

    // The return note over the list, with the user's name, on either paper.
    void printTheReturnNote_data() { paperRows(QStringLiteral("tkd")); }
    void printTheReturnNote() {
        QFETCH(int, paper);
        QFETCH(QString, name);
        TestEnv env;
        prepareReturn();
        PrintGate::ScopedPrinterCount printers(1);
        ReturnDriver d(env);
        d.saveList({QStringLiteral("水泥/325#/10"), QStringLiteral("黄砂/标准/5")});
        d.find();
        QString text;
        printShows(
            env, paper, name, [&] { d.press(QStringLiteral("打印")); },
            {QStringLiteral("大材退库单"), QStringLiteral("一号工地"), QStringLiteral("DT140701002"),
             QStringLiteral("黄砂"), QStringLiteral("收料人：vorel"), QStringLiteral("15")},
            &text);
        QVERIFY(!text.contains(QStringLiteral("地材")));
    }

    // The list its save emptied: 打印 prints the returns just saved, not an empty note.
    void printAfterSavePrintsTheSavedReturns() {
        TestEnv env;
        prepareReturn();
        PrintGate::ScopedPrinterCount printers(1);
        ReturnDriver d(env);
        d.saveList({QStringLiteral("水泥/325#/10")});
        QCOMPARE(d.list()->rows(), 1);
        emptiedFormPrintsTheSavedSlip(env, 0, QStringLiteral("tkd"), QStringLiteral("大材退库单"),
                                      QStringLiteral("DT140701001"), {QStringLiteral("水泥")},
                                      [&] { d.press(QStringLiteral("打印")); });
    }
};

CORVANE_TEST(TstBulkReturn)
#include "tst_bulkreturn.moc"
