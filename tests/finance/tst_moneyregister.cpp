#include "TestEnv.h"
#include "TestRegistry.h"

#include "FormDriver.h"
#include "common/PrintGate.h"
#include "core/db/ScratchTable.h"
#include "core/documents/RegisterStore.h"
#include "finance/MoneyRegisterForm.h"
#include "mainwin/FormOpener.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QTest>

using namespace FormSteps;
using MoneyRecords::Kind;

Q_DECLARE_METATYPE(MoneyRecords::Kind)

namespace {

template <Kind K> struct KindForm : MoneyRegisterForm {
    KindForm() : MoneyRegisterForm(K) {}
};

void prepare() {
    addSite(1, QStringLiteral("一号工地"));
    addSite(2, QStringLiteral("二号工地"));
    addStaff(1, QStringLiteral("李四"));
}

// Records 1 (of the amount given) and 2 (of 30), in cash, on the first site.
bool saveTwo(Kind k, const QString& first) {
    QList<MoneyRecords::Record> rows;
    for (const auto& [no, amount] : {std::pair{1, first}, std::pair{2, QStringLiteral("30")}}) {
        MoneyRecords::Record r;
        r.no = no;
        r.date = QStringLiteral("2014-07-01");
        r.amount = Num::Decimal::parse(amount);
        r.site = QStringLiteral("一号工地");
        r.item = QStringLiteral("办公费");
        r.method = QStringLiteral("现金");
        rows << r;
    }
    QString err;
    const bool saved = MoneyRecords::save(k, rows, true, &err);
    if (!saved) qWarning("%s", qPrintable(err));
    return saved;
}

// Both registers driven alike: the method box is CmbFkFs or CmbSkFs.
template <Kind K> struct RegisterDriver : FormDriver<KindForm<K>> {
    using FormDriver<KindForm<K>>::FormDriver;
    using FormDriver<KindForm<K>>::env;

    FlexGrid* list() { return this->template w<FlexGrid>(QStringLiteral("MSH")); }
    QComboBox* box(const QString& n) { return this->template w<QComboBox>(n); }
    QComboBox* method() {
        return box(K == Kind::Expense ? QStringLiteral("CmbFkFs") : QStringLiteral("CmbSkFs"));
    }
    void enter(const QString& item, const QString& amount, const QString& how, const QString& site) {
        box(QStringLiteral("CmbXm"))->setEditText(item);
        chooseItem(method(), how);
        this->txt(2)->setText(amount);
        QComboBox* s = box(QStringLiteral("Cmb"));
        s->setFocus();
        if (s->isEditable())
            s->setEditText(site);
        else
            chooseItem(s, site);
        box(QStringLiteral("CmbPerson"))->setEditText(QStringLiteral("李四"));
    }
    void confirm(bool more) {
        if (more)
            env.prompts.yes();
        else
            env.prompts.no();
        click(this->w(QStringLiteral("Cmd(3)")));
    }
    void find() {
        env.dialogs.then([](QDialog* dlg) {
            dlg->findChild<QAbstractButton*>(QStringLiteral("Cmd1(0)"))->click();
            return int(QDialog::Rejected);
        });
        this->press(QStringLiteral("查找"));
    }
};

QString recordTable(Kind k) {
    return k == Kind::Expense
               ? QStringLiteral(
                     "SELECT 编号, 项目, 费用, 事由, 付款方式, 工地名称 FROM 其它支出表 ORDER BY 编号")
               : QStringLiteral(
                     "SELECT 编号, 项目, 金额, 备注, 收款方式, 工地名称 FROM 入帐表 ORDER BY 编号");
}

QStringList registerLedger() {
    return queryRows(
        QStringLiteral("SELECT 单据编号, 日期, 摘要, 借方金额, 贷方金额, 交易方式, 工地名称 FROM "
                       "资金流水表 ORDER BY 单据编号"));
}

} // namespace

class TstMoneyRegister : public QObject {
    Q_OBJECT

    // One flow over either register: a new list of two records by category, saved with a
    // ledger row each; found again, one changed and one deleted.
    template <Kind K>
    void enteredChangedDeleted(const QStringList& ledgerNew, const QStringList& ledgerChanged) {
        TestEnv env;
        registerAccount(QStringLiteral("6222"));
        prepare();
        exec(QStringLiteral(
                 "INSERT INTO %1 (编号, 日期, 工地名称, 项目) VALUES (4, '2014-01-01', '一号工地', '旧')")
                 .arg(MoneyRecords::table(K)));
        RegisterDriver<K> d(env);
        d.press(QStringLiteral("添加"));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("5"));
        QVERIFY(d.txt(0)->isReadOnly());
        QCOMPARE(d.txt(1)->text(), QStringLiteral("2014-07-01"));
        const QString first = K == Kind::Expense ? QStringLiteral("办公费") : QStringLiteral("工程付款");
        const QString second = K == Kind::Expense ? QStringLiteral("差旅费") : QStringLiteral("废品清理");
        d.enter(first, QStringLiteral("120.5"), QStringLiteral("现金"), QStringLiteral("一号工地"));
        d.confirm(true);
        QCOMPARE(d.txt(0)->text(), QStringLiteral("6"));
        d.enter(second, QStringLiteral("30"), QStringLiteral("支票"), QStringLiteral("二号工地"));
        // a cheque names its bank and account
        env.prompts.clear();
        click(d.w(QStringLiteral("Cmd(3)")));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("银行或帐号不能为空!")});
        QCOMPARE(d.list()->rows(), 2);
        d.box(QStringLiteral("CmbBank"))->setEditText(QStringLiteral("工商银行"));
        d.template w<QLineEdit>(QStringLiteral("TxtBankNo"))->setText(QStringLiteral("6222"));
        d.confirm(false);
        d.save();
        QCOMPARE(env.prompts.last(), K == Kind::Expense ? QStringLiteral("是否打印其它支出单")
                                                        : QStringLiteral("是否打印收款单"));
        QCOMPARE(queryRows(recordTable(K)).mid(1),
                 (QStringList{QStringLiteral("5|%1|120.5|无|现金|一号工地").arg(first),
                              QStringLiteral("6|%1|30|无|支票|二号工地").arg(second)}));
        QCOMPARE(registerLedger(), ledgerNew);
        // the expense list stays as saved records, the income list is emptied
        QCOMPARE(d.list()->rows(), K == Kind::Expense ? 3 : 1);

        d.find();
        QCOMPARE(d.list()->rows(), 3);

        clickCell(d.list(), 1, 1);
        QCOMPARE(d.txt(0)->text(), QStringLiteral("5"));
        QVERIFY(d.txt(0)->isReadOnly());
        d.txt(2)->setText(QStringLiteral("99"));
        d.confirm(false);
        d.save();
        QCOMPARE(registerLedger(), ledgerChanged);

        if (K == Kind::Income) {
            d.find();
            // after a search the income register may start a new list at once, its item kept
            QVERIFY(d.action(QStringLiteral("添加"))->isEnabled());
        }
        clickCell(d.list(), 2, 1);
        QCOMPARE(d.txt(0)->text(), QStringLiteral("6"));
        env.prompts.clear();
        env.prompts.yes();
        d.press(QStringLiteral("删除"));

        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1").arg(MoneyRecords::table(K))), 2);
        QCOMPARE(registerLedger(), ledgerChanged.mid(0, 1));
    }

    // Amounts show to the cent with both places in the list, one stored past the cent as well.
    template <Kind K> void foundToTheCent() {
        TestEnv env;
        prepare();
        QVERIFY(saveTwo(K, QStringLiteral("1000.005")));
        RegisterDriver<K> d(env);
        d.find();
        QCOMPARE(d.list()->rows(), 3);
        QCOMPARE(d.list()->textMatrix(1, 3), QStringLiteral("1000.01"));
        QCOMPARE(d.list()->textMatrix(2, 3), QStringLiteral("30.00"));
        // The print copy of the list holds them to the cent as well.
        QVERIFY(RegisterStore::writePrintCopy(MoneyRecords::registerSpec(K), d.form.listRows()));
        QCOMPARE(queryRows(QStringLiteral("SELECT printf('%.4f', %1) FROM %2 ORDER BY 编号")
                               .arg(K == Kind::Expense ? QStringLiteral("费用") : QStringLiteral("金额"),
                                    FindTable())),
                 (QStringList{"1000.0100", "30.0000"}));
    }

    // A search leaves its last record in the editor, as chosen: 删除 asks about it by name. A
    // header click that re-sorts the list shows the record now in the current row.
    template <Kind K> void searchChoosesItsLastRecord() {
        TestEnv env;
        prepare();
        QVERIFY(saveTwo(K, QStringLiteral("80")));
        RegisterDriver<K> d(env);
        d.find();
        QCOMPARE(d.txt(0)->text(), QStringLiteral("2"));
        // sorted by 编号, descending: the current (last) row holds record 1, and the editor shows it
        for (int i = 0; i < 2; ++i)
            clickHeader(d.list(), 1);
        QCOMPARE(d.list()->textMatrix(2, 1), QStringLiteral("1"));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("1"));
        env.prompts.clear();
        env.prompts.no();
        d.press(QStringLiteral("删除"));
        QCOMPARE(env.prompts.texts(),
                 QStringList{
                     QStringLiteral(
                         "您确认要删除该条记录吗！\n编号：1，发生日期：2014-07-01，%1：80.00，%2：办公费")
                         .arg(K == Kind::Expense ? QStringLiteral("支出金额") : QStringLiteral("收款金额"),
                              K == Kind::Expense ? QStringLiteral("项目名称") : QStringLiteral("收款科目"))});
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1").arg(MoneyRecords::table(K))), 2);
    }

    // The frame of either register: 打印 on from the opening and through 添加, 清除 shown but off
    // until a record ends, the panel's title, Enter from the last field of a record to 确认, and
    // a press of any button on the list's header sorting it.
    template <Kind K> void theFrame(const QString& title, const QString& lastField) {
        TestEnv env;
        prepare();
        RegisterDriver<K> d(env);
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加", "打印"}));
        QWidget* clear = d.w(QStringLiteral("Cmd(2)"));
        QVERIFY(clear->isVisible());
        QVERIFY(!clear->isEnabled());
        bool titled = false;
        for (QLabel* l : d.form.template findChildren<QLabel*>())
            titled = titled || l->text() == title;
        QVERIFY2(titled, qPrintable(title));
        d.press(QStringLiteral("添加"));
        QCOMPARE(d.enabled(), (QStringList{"保存", "打印"}));
        QWidget* last = d.w(lastField);
        last->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.w(QStringLiteral("Cmd(3)")));

        for (const char* amount : {"1", "2"}) {
            d.enter(QStringLiteral("杂费"), QString::fromLatin1(amount), QStringLiteral("现金"),
                    QStringLiteral("一号工地"));
            d.confirm(QLatin1String(amount) == QLatin1String("1"));
        }
        const QPoint header = d.list()->viewport()->mapFrom(d.list(), d.list()->cellRect(0, 3).center());
        QStringList firsts;
        for (int press = 0; press < 2; ++press) {
            QTest::mousePress(d.list()->viewport(), Qt::RightButton, {}, header);
            QTest::mouseRelease(d.list()->viewport(), Qt::RightButton, {}, header);
            firsts << d.list()->textMatrix(1, 3);
        }
        firsts.sort();
        QCOMPARE(firsts, (QStringList{"1.00", "2.00"}));
    }

private slots:
    void theFrame_data() {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("expenses") << Kind::Expense;
        QTest::newRow("income") << Kind::Income;
    }
    void theFrame() {
        QFETCH(Kind, kind);
        if (kind == Kind::Expense)
            theFrame<Kind::Expense>(QStringLiteral("其他支出登记"), QStringLiteral("CmbPerson"));
        else
            theFrame<Kind::Income>(QStringLiteral("收款登记"), QStringLiteral("Txt(3)"));
    }

    void searchChoosesItsLastRecord_data() {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("expenses") << Kind::Expense;
        QTest::newRow("income") << Kind::Income;
    }
    void searchChoosesItsLastRecord() {
        QFETCH(Kind, kind);
        if (kind == Kind::Expense)
            searchChoosesItsLastRecord<Kind::Expense>();
        else
            searchChoosesItsLastRecord<Kind::Income>();
    }

    void foundAmountsShowToTheCent_data() {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("expenses") << Kind::Expense;
        QTest::newRow("income") << Kind::Income;
    }
    void foundAmountsShowToTheCent() {
        QFETCH(Kind, kind);
        if (kind == Kind::Expense)
            foundToTheCent<Kind::Expense>();
        else
            foundToTheCent<Kind::Income>();
    }

    // The report of either kind, opened as its menu item opens it: the records of the period
    // by the item chosen, with their total; the saved list printed on the one slip layout.
    void reports_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("item");
        QTest::newRow("expenses") << Kind::Expense << "mnu_QtZcMx"
                                  << "其它支出明细报表"
                                  << "qtzcMx"
                                  << "办公费";
        QTest::newRow("income") << Kind::Income << "mnu_RzMx"
                                << "收款明细报表"
                                << "rzMx"
                                << "工程付款";
    }
    void reports() {
        QFETCH(Kind, kind);
        QFETCH(QString, opener);
        QFETCH(QString, caption);
        QFETCH(QString, report);
        QFETCH(QString, item);
        TestEnv env;
        prepare();
        QString err;
        QList<MoneyRecords::Record> rows;
        for (const auto& [no, amount, what] : {std::tuple{1, "12.5", item}, std::tuple{2, "30", item},
                                               std::tuple{3, "1000", QStringLiteral("其它")}}) {
            MoneyRecords::Record r;
            r.no = no;
            r.date = QStringLiteral("2014-07-01");
            r.amount = Num::Decimal::parse(QString::fromLatin1(amount));
            r.site = QStringLiteral("一号工地");
            r.item = what;
            r.method = QStringLiteral("现金");
            rows << r;
        }
        QVERIFY2(MoneyRecords::save(kind, rows, true, &err), qPrintable(err));
        PrintGate::ScopedPrinterCount printers(1);
        QString shownCaption, name, text;
        env.dialogs.then([&](QDialog* form) {
            shownCaption = form->windowTitle();
            form->findChild<QComboBox*>(QStringLiteral("cmb(1)"))->setEditText(item);
            form->findChild<QAbstractButton*>(QStringLiteral("cmd"))->click();
            return int(QDialog::Rejected);
        });
        env.dialogs.then(previewRead(&name, &text));
        OpenOptions as;
        as.opener = opener;
        OpenRegisteredForm(QStringLiteral("其它支出明细报表"), as);
        QCOMPARE(shownCaption, caption);
        QCOMPARE(name, report);
        QVERIFY2(text.contains(QStringLiteral("42.50")) && !text.contains(QStringLiteral("1,000.00")) &&
                     text.contains(QStringLiteral("统计日期：2014-07-01至2014-07-01")),
                 qPrintable(text));
    }

    void expenses() {
        enteredChangedDeleted<Kind::Expense>(
            {QStringLiteral("QtZc:5|2014-07-01|办公费 支出(现金)|0|120.5|现金|一号工地"),
             QStringLiteral("QtZc:6|2014-07-01|差旅费 支出(支票)|0|30|支票|二号工地")},
            {QStringLiteral("QtZc:5|2014-07-01|办公费 支出(现金)|0|99|现金|一号工地"),
             QStringLiteral("QtZc:6|2014-07-01|差旅费 支出(支票)|0|30|支票|二号工地")});
    }
    void income() {
        enteredChangedDeleted<Kind::Income>(
            {QStringLiteral("SK5|2014-07-01|工程付款 收款(现金)|120.5|0|现金|一号工地"),
             QStringLiteral("SK6|2014-07-01|废品清理 收款(支票)|30|0|支票|二号工地")},
            {QStringLiteral("SK5|2014-07-01|工程付款 收款(现金)|99|0|现金|一号工地"),
             QStringLiteral("SK6|2014-07-01|废品清理 收款(支票)|30|0|支票|二号工地")});
    }

    // An income item of the catalogue longer than the register's 项目 holds is refused when chosen,
    // naming the field and its limit, never cut; one that fits is taken whole.
    void anItemLongerThanItsColumnIsRefused() {
        TestEnv env;
        prepare();
        const QString fits = QString(20, QChar(0x6B3E)), tooLong = QString(25, QChar(0x6B3E));
        exec(QStringLiteral(
                 "INSERT INTO 综合项目表 (编号, 类别, 名称) VALUES (91, '入帐', ?), (92, '入帐', ?)"),
             {fits, tooLong});
        RegisterDriver<Kind::Income> d(env);
        d.press(QStringLiteral("添加"));
        QComboBox* item = d.box(QStringLiteral("CmbXm"));
        env.prompts.clear();
        chooseItem(item, tooLong);
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("收款类别不能超过20个字符！")});
        QCOMPARE(item->currentText(), QString());
        env.prompts.clear();
        chooseItem(item, fits);
        QCOMPARE(env.prompts.texts(), QStringList());
        QCOMPARE(item->currentText(), fits);
    }

    // 取消 in a new list leaves 继续增加 as the way on: the next record takes the next number and
    // the list is saved with the records listed before.
    void aCancelledRecordLeavesAWayOn() {
        TestEnv env;
        prepare();
        RegisterDriver<Kind::Expense> d(env);
        d.press(QStringLiteral("添加"));
        d.enter(QStringLiteral("办公费"), QStringLiteral("1"), QStringLiteral("现金"),
                QStringLiteral("一号工地"));
        d.confirm(true);
        click(d.w(QStringLiteral("Cmd(4)")));
        QVERIFY(!d.w(QStringLiteral("Cmd(3)"))->isEnabled());
        QVERIFY(d.w(QStringLiteral("Cmd(0)"))->isVisible());
        click(d.w(QStringLiteral("Cmd(0)")));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("2"));
        d.enter(QStringLiteral("差旅费"), QStringLiteral("2"), QStringLiteral("现金"),
                QStringLiteral("一号工地"));
        d.confirm(false);
        env.prompts.no(); // no print
        d.press(QStringLiteral("保存"));
        QCOMPARE(queryRows(QStringLiteral("SELECT 编号, 项目 FROM 其它支出表 ORDER BY 编号")),
                 (QStringList{"1|办公费", "2|差旅费"}));
    }

    // 删除 with no record chosen (a search found none) says so; 退出 with confirmed rows unsaved asks, also
    // after one of them was taken out of the list again.
    void deleteAndExitGuards() {
        TestEnv env;
        prepare();
        RegisterDriver<Kind::Expense> d(env);
        d.find();
        FormSteps::deleteAsksForARecord(env, [&] { d.press(QStringLiteral("删除")); });
        d.press(QStringLiteral("重置"));
        d.press(QStringLiteral("添加"));
        d.enter(QStringLiteral("办公费"), QStringLiteral("1"), QStringLiteral("现金"),
                QStringLiteral("一号工地"));
        d.confirm(true);
        d.enter(QStringLiteral("办公费"), QStringLiteral("2"), QStringLiteral("现金"),
                QStringLiteral("一号工地"));
        d.confirm(false);
        clickCell(d.list(), 2, 1);
        click(d.w(QStringLiteral("Cmd(2)")));
        QCOMPARE(d.list()->rows(), 2);
        env.prompts.clear();
        env.prompts.no();
        d.press(QStringLiteral("退出"));
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("您添加或修改的数据未保存，确认放弃保存吗?")});
        QVERIFY(d.form.isVisible());
    }
};

CORVANE_TEST(TstMoneyRegister)
#include "tst_moneyregister.moc"
