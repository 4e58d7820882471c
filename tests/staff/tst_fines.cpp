#include "FineFixture.h"
#include "TestRegistry.h"

#include "common/FlexGrid.h"
#include "common/InputFilters.h"
#include "common/PrintGate.h"
#include "core/common/ChineseAmount.h"
#include "core/documents/DocStore.h"
#include "core/staff/FineStore.h"
#include "documents/FormRegistry.h"
#include "staff/FineForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace FineFixture;

namespace {

struct FineDriver {
    FineForm form;
    FineDriver() { showActive(&form); }
    QLineEdit* txt(int i) { return form.findChild<QLineEdit*>(QStringLiteral("Txt(%1)").arg(i)); }
    QComboBox* cmb(int i) { return form.findChild<QComboBox*>(QStringLiteral("Cmb(%1)").arg(i)); }
    QLineEdit* maker() { return form.findChild<QLineEdit*>(QStringLiteral("Cmb(4)")); }
    QComboBox* find(int i) { return form.findChild<QComboBox*>(QStringLiteral("Cmbfind(%1)").arg(i)); }
    FlexGrid* list() { return form.findChild<FlexGrid*>(QStringLiteral("MSF")); }
    void press(const QString& caption) { trigger(&form, QStringLiteral("Toolbar1"), caption); }
    void payWay(const QString& way) { cmb(3)->setCurrentIndex(cmb(3)->findText(way)); }
    void amount(const QString& text) {
        txt(2)->clear();
        QTest::keyClicks(txt(2), text);
    }
    // 添加 and every field of a fine filled in.
    void enter(const QString& trade, const QString& name, const QString& amountText, const QString& way) {
        press(QStringLiteral("添加"));
        type(cmb(0), kSite);
        type(cmb(1), trade);
        type(cmb(2), name);
        type(txt(1), QStringLiteral("迟到"));
        amount(amountText);
        payWay(way);
    }
    // 查找, 查询 with no condition, and the list row loaded by a double-click.
    void loadListed(int row) {
        press(QStringLiteral("查找"));
        click(&form, QStringLiteral("Button1"));
        QVERIFY(row < list()->rows());
        QVERIFY(form.loadListRow(row));
    }
};

QString ledger() {
    return rows(
               QStringLiteral("SELECT 日期, 摘要, 借方金额, 贷方金额, 交易方式, 单据编号, 银行帐号, 工地名称 "
                              "FROM 资金流水表"))
        .join(QLatin1Char('\n'));
}

// Nothing of a refused or failed save is left: no fine, no debt, no ledger row.
void nothingStored() {
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 罚款表")), 0);
    QCOMPARE(debt(kCarpenter, QStringLiteral("张三")), 0.0);
    QCOMPARE(ledger(), QString());
}

// Which of 查找, 添加, 删除, 保存, 打印 are on.
QStringList buttonsOn(const FineForm& form) {
    QStringList on;
    for (const auto b : {DocEntryForm::Find, DocEntryForm::Add, DocEntryForm::Delete, DocEntryForm::Save,
                         DocEntryForm::Print})
        if (form.button(b)->isEnabled()) on << form.button(b)->text();
    return on;
}

DocRecord storedFine(const QString& no) {
    return *DocStore::load(FineStore::docSpec(), no);
}

} // namespace

class TstFines : public QObject {
    Q_OBJECT

private slots:
    // A fine deducted from pay raises the running debt of its person of its trade, and the
    // outstanding balance counts it; an edit of the amount moves the debt by the difference and
    // a deletion takes it off again.
    void aDeductionFineRaisesTheDebtUntilDeleted() {
        TestEnv env;
        seed();
        QVERIFY(FormRegistry::instance().has(QStringLiteral("罚款单")));
        FineDriver d;
        d.enter(kCarpenter, QStringLiteral("张三"), QStringLiteral("50"), FineStore::kDeduction);
        QCOMPARE(d.txt(0)->text(), QStringLiteral("FAK140701001"));
        QCOMPARE(d.txt(4)->text(), QStringLiteral("2014-07-01"));
        QCOMPARE(d.maker()->text(), QStringLiteral("vorel"));
        QCOMPARE(d.txt(3)->text(), QStringLiteral("伍拾元整"));
        env.prompts.no(); // 是否打印罚款单
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.last(), QStringLiteral("是否打印罚款单"));
        QCOMPARE(rows(QStringLiteral(
                     "SELECT 编号, 工地名称, 部门, 姓名, 备注, 金额, 付款方式, 日期, 经办人 FROM 罚款表")),
                 QStringList{QStringLiteral(
                     "FAK140701001|一号楼|木工|张三|迟到|50|工资或结算扣款|2014-07-01|vorel")});
        QCOMPARE(debt(kCarpenter, QStringLiteral("张三")), 50.0);
        QCOMPARE(debt(kMason, QStringLiteral("张三")), 0.0); // the namesake of another trade
        QCOMPARE(owed(kSite, QStringLiteral("张三")), QStringLiteral("50"));
        QCOMPARE(ledger(), QString());

        d.loadListed(1);
        QVERIFY(!d.cmb(3)->isEnabled());
        d.amount(QStringLiteral("80"));
        env.prompts.no();
        d.press(QStringLiteral("保存"));
        QCOMPARE(debt(kCarpenter, QStringLiteral("张三")), 80.0);
        QCOMPARE(owed(kSite, QStringLiteral("张三")), QStringLiteral("80"));

        QVERIFY(d.form.loadListRow(1));
        QCOMPARE(d.txt(2)->text(), QStringLiteral("80")); // read from the fine, not the stale list
        env.prompts.yes();                                // 您确认要删除该条记录吗！
        d.press(QStringLiteral("删除"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 罚款表")), 0);
        QCOMPARE(debt(kCarpenter, QStringLiteral("张三")), 0.0);
        QCOMPARE(owed(kSite, QStringLiteral("张三")), QStringLiteral("0"));
    }

    // A cash fine is money received: one ledger row, rewritten by an edit, and no debt.
    void aCashFineIsOneLedgerRow() {
        TestEnv env;
        seed();
        FineDriver d;
        d.enter(kCarpenter, QStringLiteral("张三"), QStringLiteral("50"), FineStore::kCash);
        env.prompts.no();
        d.press(QStringLiteral("保存"));
        QCOMPARE(ledger(), QStringLiteral("2014-07-01|员工张三罚款:50|50|0|现金|FAK140701001|无|一号楼"));
        QCOMPARE(debt(kCarpenter, QStringLiteral("张三")), 0.0);
        QCOMPARE(owed(kSite, QStringLiteral("张三")), QStringLiteral("0"));

        d.loadListed(1);
        d.amount(QStringLiteral("80"));
        env.prompts.no();
        d.press(QStringLiteral("保存"));
        QCOMPARE(ledger(), QStringLiteral("2014-07-01|员工张三罚款:80|80|0|现金|FAK140701001|无|一号楼"));
        QVERIFY(d.form.loadListRow(1));
        env.prompts.yes();
        d.press(QStringLiteral("删除"));
        QCOMPARE(ledger(), QString());
    }

    // An unchanged re-save writes the ledger row back exactly as it was, its summary included.
    void anUnchangedCashFineKeepsItsLedgerRow() {
        TestEnv env;
        seed();
        FineDriver d;
        d.enter(kCarpenter, QStringLiteral("李四"), QStringLiteral("4867.66"), FineStore::kCash);
        env.prompts.no();
        d.press(QStringLiteral("保存"));
        const QString exact = QStringLiteral(
            "SELECT quote(日期) || quote(摘要) || quote(借方金额) || quote(贷方金额) || quote(交易方式) || "
            "quote(单据编号) || quote(银行帐号) || quote(工地名称) FROM 资金流水表");
        const QStringList saved = rows(exact);
        QCOMPARE(saved.size(), 1);
        QVERIFY(saved.first().contains(QStringLiteral("'员工李四罚款:4867.66'")));
        d.loadListed(1);
        env.prompts.no();
        d.press(QStringLiteral("保存"));
        QCOMPARE(rows(exact), saved);
    }

    // A deduction fine moved to another person (or trade) gives the old person's debt back.
    void anEditedFineMovesItsDebt_data() {
        QTest::addColumn<QString>("trade");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QStringList>("debts"); // 张三 木工, 李四 木工, 张三 瓦工
        QTest::newRow("amount") << kCarpenter << QStringLiteral("张三") << 80.0
                                << QStringList{"80", "0", "0"};
        QTest::newRow("person") << kCarpenter << QStringLiteral("李四") << 50.0
                                << QStringList{"0", "50", "0"};
        QTest::newRow("trade") << kMason << QStringLiteral("张三") << 50.0 << QStringList{"0", "0", "50"};
        QTest::newRow("both") << kCarpenter << QStringLiteral("李四") << 30.5
                              << QStringList{"0", "30.5", "0"};
    }
    void anEditedFineMovesItsDebt() {
        QFETCH(QString, trade);
        QFETCH(QString, name);
        QFETCH(double, amount);
        QFETCH(QStringList, debts);
        TestEnv env;
        seed();
        addFine(QStringLiteral("FAK140701001"), QStringLiteral("2014-07-01"), kSite, kCarpenter,
                QStringLiteral("张三"), 50, FineStore::kDeduction);
        QVERIFY(AddStaffDebt(kCarpenter, QStringLiteral("张三"), Num::Decimal::of(50.0), nullptr));
        DocRecord fine = storedFine(QStringLiteral("FAK140701001"));
        fine.header[QStringLiteral("部门")] = trade;
        fine.header[QStringLiteral("姓名")] = name;
        fine.header[QStringLiteral("金额")] = amount;
        const DocOutcome r = DocStore::save(FineStore::docSpec(), fine, false);
        QVERIFY2(r, qPrintable(r.message));
        const auto text = [](double v) { return Num::Decimal::of(v).text(); };
        QCOMPARE((QStringList{text(debt(kCarpenter, QStringLiteral("张三"))),
                              text(debt(kCarpenter, QStringLiteral("李四"))),
                              text(debt(kMason, QStringLiteral("张三")))}),
                 debts);
        QCOMPARE(owed(kSite, name), Num::Decimal::of(amount).text());
        if (name != QStringLiteral("张三"))
            QCOMPARE(owed(kSite, QStringLiteral("张三")), QStringLiteral("0"));
        QVERIFY(DocStore::remove(FineStore::docSpec(), QStringLiteral("FAK140701001")));
        for (const auto& [t, n] : {std::pair{kCarpenter, QStringLiteral("张三")},
                                   {kCarpenter, QStringLiteral("李四")},
                                   {kMason, QStringLiteral("张三")}})
            QCOMPARE(debt(t, n), 0.0);
    }

    // A fine deleted after it was listed cannot be saved back: no debt for a fine that is gone.
    void aFineDeletedMeanwhileIsNotSavedAgain() {
        TestEnv env;
        seed();
        addFine(QStringLiteral("FAK140701001"), QStringLiteral("2014-07-01"), kSite, kCarpenter,
                QStringLiteral("张三"), 50, FineStore::kDeduction);
        FineDriver d;
        d.loadListed(1);
        QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 罚款表")));
        d.amount(QStringLiteral("80"));
        d.press(QStringLiteral("保存"));
        QVERIFY2(env.prompts.last().startsWith(QStringLiteral("保存信息出现错误！")),
                 qPrintable(env.prompts.last()));
        nothingStored();
    }

    // Every field must be filled, in the order the voucher reads; the one left empty gets the focus.
    void anEmptyFieldIsRefused_data() {
        QTest::addColumn<QString>("field");
        for (const char* f : {"Cmb(0)", "Txt(1)", "Cmb(1)", "Txt(2)", "Cmb(2)", "Cmb(3)", "Txt(4)"})
            QTest::newRow(f) << QString::fromUtf8(f);
    }
    void anEmptyFieldIsRefused() {
        QFETCH(QString, field);
        TestEnv env;
        seed();
        FineDriver d;
        d.enter(kCarpenter, QStringLiteral("张三"), QStringLiteral("50"), FineStore::kDeduction);
        QWidget* w = d.form.findChild<QWidget*>(field);
        if (auto* box = qobject_cast<QComboBox*>(w); box && !box->isEditable())
            box->setCurrentIndex(-1);
        else if (box)
            box->setEditText(QString());
        else
            qobject_cast<QLineEdit*>(w)->clear();
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("输入项不能为空！")});
        QCOMPARE(QApplication::focusWidget() == w || QApplication::focusWidget()->parentWidget() == w, true);
        nothingStored();
    }

    // The amount takes digits and a point only; a date that is none is refused on saving; the
    // store takes no payment way but the two.
    void badInputIsRefused() {
        TestEnv env;
        seed();
        FineDriver d;
        d.enter(kCarpenter, QStringLiteral("张三"), QStringLiteral("1a2.5"), FineStore::kDeduction);
        QCOMPARE(d.txt(2)->text(), QStringLiteral("12.5"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("必须为数字!")});
        env.prompts.clear();
        d.txt(4)->setText(QStringLiteral("2014-13-40"));
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("罚款日期：") + InputFilters::dateMessage()});
        nothingStored();

        DocRecord fine = d.form.formRecord();
        fine.header[QStringLiteral("日期")] = QStringLiteral("2014-07-01");
        fine.header[QStringLiteral("付款方式")] = QStringLiteral("月底扣");
        const DocOutcome r = DocStore::save(FineStore::docSpec(), fine, true);
        QVERIFY(!r);
        QCOMPARE(r.message, QStringLiteral("罚款支付方式只能是“现金现付”或“工资或结算扣款”！"));
        nothingStored();
    }

    // An amount that is no number is refused: pasted, it never goes in; in the box however else it
    // came, the save is refused by the field's name and nothing is stored.
    void anAmountThatIsNoNumberIsRefused_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("thousands separator") << "1,000";
        QTest::newRow("NaN") << "NaN";
        QTest::newRow("exponent") << "1e-9";
    }
    void anAmountThatIsNoNumberIsRefused() {
        QFETCH(QString, text);
        TestEnv env;
        seed();
        FineDriver d;
        d.enter(kCarpenter, QStringLiteral("张三"), QStringLiteral("50"), FineStore::kDeduction);
        env.prompts.clear();
        QApplication::clipboard()->setText(text);
        d.txt(2)->selectAll();
        QTest::keyClick(d.txt(2), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(d.txt(2)->text(), QStringLiteral("50"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("必须为数字!")});
        env.prompts.clear();
        d.txt(2)->setText(text);
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("罚款金额“%1”不是数字").arg(text)});
        nothingStored();
    }

    // 查询 lists the matching fines oldest first, numbered from 1; none matching says so.
    void theQueryListsTheMatchingFines() {
        TestEnv env;
        seed();
        addFine(QStringLiteral("FAK140602001"), QStringLiteral("2014-06-02"), kSite, kCarpenter,
                QStringLiteral("张三"), 50, FineStore::kDeduction);
        addFine(QStringLiteral("FAK140601001"), QStringLiteral("2014-06-01"), kSite2, kCarpenter,
                QStringLiteral("李四"), 12.5, FineStore::kCash);
        FineDriver d;
        d.press(QStringLiteral("查找"));
        click(&d.form, QStringLiteral("Button1"));
        QCOMPARE(
            gridRows(d.list(), 10),
            (QStringList{
                QStringLiteral("1|FAK140601001|二号楼|木工|李四|迟到|12.50||现金现付|2014-06-01"),
                QStringLiteral("2|FAK140602001|一号楼|木工|张三|迟到|50.00||工资或结算扣款|2014-06-02")}));
        type(d.find(3), FineStore::kCash);
        click(&d.form, QStringLiteral("Button1"));
        QCOMPARE(gridRows(d.list(), 2), QStringList{QStringLiteral("1|FAK140601001")});
        type(d.find(2), QStringLiteral("张三"));
        click(&d.form, QStringLiteral("Button1"));
        QCOMPARE(env.prompts.last(), QStringLiteral("系统没有查询到记录！"));
        QCOMPARE(d.list()->rows(), 1);
    }

    // The find fields narrow the list together, the day range by the fine's day; the person
    // list of the find fields holds the staff of the trade typed; a range end that is no day is
    // refused and the list keeps what it held.
    void theFindFieldsNarrowTheList_data() {
        QTest::addColumn<QStringList>("typed"); // "objectName=text"
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("from a day") << QStringList{"Txtfind(0)=2014-06-02"}
                                    << QStringList{"FAK140602001", "FAK140603001"};
        QTest::newRow("a day range") << QStringList{"Txtfind(0)=2014-6-2", "Txtfind(1)=2014-06-02"}
                                     << QStringList{"FAK140602001"};
        QTest::newRow("trade and site")
            << QStringList{"Cmbfind(1)=瓦工", "Cmbfind(0)=一号楼"} << QStringList{"FAK140603001"};
        QTest::newRow("handler") << QStringList{"Cmbfind(4)=vorel"}
                                 << QStringList{"FAK140601001", "FAK140602001", "FAK140603001"};
    }
    void theFindFieldsNarrowTheList() {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, numbers);
        TestEnv env;
        seed();
        addFine(QStringLiteral("FAK140602001"), QStringLiteral("2014-06-02"), kSite, kCarpenter,
                QStringLiteral("张三"), 50, FineStore::kDeduction);
        addFine(QStringLiteral("FAK140601001"), QStringLiteral("2014-06-01"), kSite2, kCarpenter,
                QStringLiteral("李四"), 12.5, FineStore::kCash);
        addFine(QStringLiteral("FAK140603001"), QStringLiteral("2014-06-03"), kSite, kMason,
                QStringLiteral("张三"), 20, FineStore::kCash);
        FineDriver d;
        d.press(QStringLiteral("查找"));
        for (const QString& t : typed) {
            const QString name = t.section(QLatin1Char('='), 0, 0);
            const QString text = t.section(QLatin1Char('='), 1);
            if (auto* box = d.form.findChild<QComboBox*>(name))
                type(box, text);
            else
                type(d.form.findChild<QLineEdit*>(name), text);
        }
        click(&d.form, QStringLiteral("Button1"));
        QStringList listed;
        for (int r = 1; r < d.list()->rows(); ++r)
            listed << d.list()->textMatrix(r, 1);
        QCOMPARE(listed, numbers);
        QCOMPARE(env.prompts.texts(), QStringList{});
    }
    void theFindFieldsTakeTheTradesStaffAndRefuseABadDay() {
        TestEnv env;
        seed();
        FineDriver d;
        d.press(QStringLiteral("查找"));
        type(d.find(1), kMason);
        d.find(2)->setFocus(Qt::TabFocusReason);
        QCOMPARE(d.find(2)->count(), 1);
        QCOMPARE(d.find(2)->itemText(0), QStringLiteral("张三"));
        click(&d.form, QStringLiteral("Button1"));
        QCOMPARE(d.list()->rows(), 1);
        env.prompts.clear();
        auto* from = d.form.findChild<QLineEdit*>(QStringLiteral("Txtfind(0)"));
        type(from, QStringLiteral("2014-13-40"));
        d.find(1)->setEditText(QString());
        click(&d.form, QStringLiteral("Button1"));
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("开始日期：") + InputFilters::dateMessage()});
        QCOMPARE(QApplication::focusWidget(), from);
    }

    // The toolbar through a fine's life: 打印 on from the opening (an empty form is told so), a new
    // fine saved before it prints, and 添加 still on beside the find panel.
    void theToolbarFollowsTheFine() {
        TestEnv env;
        seed();
        FineDriver d;
        QCOMPARE(buttonsOn(d.form), (QStringList{"查找", "添加", "打印"}));
        d.press(QStringLiteral("添加"));
        QCOMPARE(buttonsOn(d.form), QStringList{"保存"});
        d.press(QStringLiteral("重置"));
        QCOMPARE(buttonsOn(d.form), (QStringList{"查找", "添加", "打印"}));
        d.press(QStringLiteral("查找"));
        QCOMPARE(buttonsOn(d.form), (QStringList{"查找", "添加", "打印"}));
    }

    // The voucher prints the saved fine, one layout for either paper; a cleared form has nothing
    // to print.
    void theVoucherPrintsTheFine_data() {
        QTest::addColumn<int>("paper");
        QTest::newRow("A4") << 0;
        QTest::newRow("continuous") << 1;
    }
    void theVoucherPrintsTheFine() {
        QFETCH(int, paper);
        TestEnv env;
        seed();
        PrintGate::ScopedPrinterCount printers(1);
        FineDriver d;
        d.enter(kCarpenter, QStringLiteral("张三"), QStringLiteral("50"), FineStore::kCash);
        QString name, text;
        env.dialogs.then(FormSteps::paperChosen(paper)).then(FormSteps::previewRead(&name, &text));
        env.prompts.yes();
        d.press(QStringLiteral("保存"));
        QCOMPARE(name, QStringLiteral("fakd(zs)"));
        QVERIFY2(text.contains(QStringLiteral("FAK140701001")) && text.contains(QStringLiteral("50.00")) &&
                     text.contains(QStringLiteral("伍拾元整")),
                 qPrintable(text));
        // the form the save emptied prints the fine just saved again
        env.prompts.clear();
        name.clear();
        text.clear();
        env.dialogs.then(FormSteps::paperChosen(paper)).then(FormSteps::previewRead(&name, &text));
        d.press(QStringLiteral("打印"));
        QCOMPARE(env.prompts.texts(), QStringList());
        QVERIFY2(text.contains(QStringLiteral("FAK140701001")) && text.contains(QStringLiteral("50.00")),
                 qPrintable(text));
    }
};

CORVANE_TEST(TstFines)
#include "tst_fines.moc"
