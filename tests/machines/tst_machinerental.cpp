#include "FormDriver.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/FlexGridEditors.h"
#include "common/InputFilters.h"
#include "core/machines/MachineRentalStore.h"
#include "machines/MachineRentalForm.h"

#include <QDateEdit>

using namespace FormSteps;
// The line grid's columns, as the form lays them out.
enum FormCol { Name, Grade, Unit, Quantity, Pricing, Price, PricedQuantity, Start, End, Amount };

namespace {

const QString kNo1 = QStringLiteral("SBZL140701001");
const QString kSite = QStringLiteral("一号工地"), kFirm = QStringLiteral("华建租赁");

// A site, a rental firm and a plain supplier, and the handler 李四.
void prepare() {
    addSite(1, kSite);
    exec(QStringLiteral("INSERT INTO 原材料供应商 (编号, 供应商名称, 类别) VALUES (1, ?, '00010')"), {kFirm});
    addSupplier(2, QStringLiteral("甲"));
    addStaff(1, QStringLiteral("李四"));
}

struct RentalDriver : DocFormDriver<MachineRentalForm> {
    using DocFormDriver::DocFormDriver;

    // 添加 and a header filled as a user fills it: the site and the firm through their choosers.
    void start(const QString& flag = QStringLiteral("未付"), const QString& method = QString()) {
        press(QStringLiteral("添加"));
        chooseWith(QStringLiteral("cmdgd(0)"), kSite);
        chooseWith(QStringLiteral("cmdgd(1)"), kFirm);
        if (!flag.isEmpty()) chooseItem(cmb(2), flag);
        if (!method.isEmpty()) chooseItem(cmb(4), method);
        clickInto(cmb(3));
        chooseItem(cmb(3), QStringLiteral("李四"));
    }
    // The amount typed, the grid scrolled to its cell first (the last column lies beyond the view).
    // An empty text: the amount erased.
    void typeAmount(int row, const QString& text) {
        lines()->scrollTo(lines()->gridModel()->index(row, FormCol::Amount));
        if (!text.isEmpty()) return type(row, FormCol::Amount, text);
        auto* edit = qobject_cast<QLineEdit*>(open(row, FormCol::Amount));
        QVERIFY2(edit, "no text editor opened");
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    void date(int row, int col, const QDate& day) {
        auto* edit = qobject_cast<QDateEdit*>(open(row, col));
        QVERIFY2(edit, "no date editor opened");
        edit->setDate(day);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // A line with its machine, its numbers and its start; the rent follows from the numbers.
    void line(int row, const QString& name, const QString& grade, const QString& pricing, const QString& qty,
              const QString& price, const QString& priced) {
        choose(row, FormCol::Name, name);
        typeInCombo(row, FormCol::Grade, grade);
        choose(row, FormCol::Unit, QStringLiteral("台"));
        choose(row, FormCol::Pricing, pricing);
        type(row, FormCol::Quantity, qty);
        type(row, FormCol::Price, price);
        type(row, FormCol::PricedQuantity, priced);
        date(row, FormCol::Start, QDate(2014, 7, 1));
    }
    // One line by the day (2 × 50 × 3 days) and one by the month (1 × 8000 × 2 months).
    void dayAndMonthLines() {
        line(1, QStringLiteral("搅拌机"), QStringLiteral("JZ350"), QStringLiteral("天"), "2", "50", "3");
        line(2, QStringLiteral("塔吊"), QStringLiteral("QTZ40"), QStringLiteral("月"), "1", "8000", "2");
        date(2, FormCol::End, QDate(2014, 8, 31));
    }
    void bank(const QString& name, const QString& account) {
        w<QLineEdit>(QStringLiteral("TxtBank"))->setText(name);
        w<QLineEdit>(QStringLiteral("TxtBankNo"))->setText(account);
    }
};

QStringList rentalRows(const QString& no = kNo1) {
    return queryRows(
        QStringLiteral("SELECT 编号, 日期, 工地名称, 供应商名称, 付款标志, 付款方式, 银行, 银行账号, "
                       "经办人, 制单人, 备注, 设备名称, 规格, 单位, 数量, 计价方式, 单价, 计价数量, "
                       "起租日期, 结束日期, 金额 FROM 设备租赁表 WHERE 编号 = ? ORDER BY ID"),
        {no});
}
QStringList ledgerRows(const QString& no = kNo1) {
    return queryRows(
        QStringLiteral("SELECT 日期, 摘要, 借方金额, 贷方金额, 交易方式, 单据编号, 银行帐号, 工地名称 "
                       "FROM 资金流水表 WHERE 单据编号 = ?"),
        {no});
}

} // namespace

class TstMachineRental : public QObject {
    Q_OBJECT

private slots:
    // A start typed into the line's picker is the date typed, in each of the forms' ways; a text
    // that is no date is refused naming the column, and the cell keeps its date.
    void aTypedStartIsTheDateTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("dashes") << "2026-12-03"
                                << "2026-12-03";
        QTest::newRow("slashes") << "2026/12/03"
                                 << "2026-12-03";
        QTest::newRow("digits only") << "20261203"
                                     << "2026-12-03";
        QTest::newRow("single digits") << "2014-3-1"
                                       << "2014-03-01";
        QTest::newRow("no month 13") << "2026-13-03"
                                     << "";
    }
    void aTypedStartIsTheDateTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TestEnv env;
        prepare();
        RentalDriver d(env);
        d.start();
        d.line(1, QStringLiteral("搅拌机"), QStringLiteral("JZ350"), QStringLiteral("天"), "2", "50", "3");
        auto* edit = qobject_cast<QDateEdit*>(d.open(1, FormCol::Start));
        QVERIFY(edit);
        QCOMPARE(edit->objectName(), QStringLiteral("DTPIn(0)"));
        env.prompts.clear();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(d.cell(1, FormCol::Start), stored.isEmpty() ? QStringLiteral("2014-07-01") : stored);
        QCOMPARE(env.prompts.texts(),
                 stored.isEmpty() ? QStringList{QStringLiteral("起租日期：") + InputFilters::dateMessage()}
                                  : QStringList{});
    }

    // The rent of a line is its quantity × unit price × priced quantity, by the day or by the
    // month alike, exact in decimal; a cell that is no number gives no figure.
    void rentFigure_data() {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("priced");
        QTest::addColumn<QString>("rent");
        QTest::newRow("2 machines, 50 a day, 3 days") << "2"
                                                      << "50"
                                                      << "3"
                                                      << "300";
        QTest::newRow("1 crane, 8000 a month, 2 months") << "1"
                                                         << "8000"
                                                         << "2"
                                                         << "16000";
        QTest::newRow("decimals stay exact") << "3"
                                             << "0.1"
                                             << "0.7"
                                             << "0.21";
        QTest::newRow("half a month, to the cent") << "1"
                                                   << "3333.33"
                                                   << "0.5"
                                                   << "1666.67";
        QTest::newRow("an empty cell") << "2"
                                       << "50"
                                       << ""
                                       << "-";
        QTest::newRow("a text that is no number") << "2"
                                                  << "50元"
                                                  << "3"
                                                  << "-";
    }
    void rentFigure() {
        QFETCH(QString, qty);
        QFETCH(QString, price);
        QFETCH(QString, priced);
        QFETCH(QString, rent);
        const auto r = MachineRentalStore::rent(qty, price, priced);
        QCOMPARE(r ? r->text() : QStringLiteral("-"), rent);
    }

    // A paid rental by the day and by the month: each line's rent follows its numbers, the total
    // is their sum, 保存 stores every column and credits the ledger with exactly that sum; the
    // site's rent is what the cost analysis reads.
    void paidRentalByDayAndMonth() {
        TestEnv env;
        registerAccount(QStringLiteral("6222001"));
        prepare();
        RentalDriver d(env);
        d.start(QStringLiteral("已付"), QStringLiteral("支票"));
        QCOMPARE(d.txt(0)->text(), kNo1);
        QCOMPARE(d.txt(1)->text(), QStringLiteral("2014-07-01"));
        QCOMPARE(d.txt(4)->text(), QStringLiteral("vorel"));
        d.bank(QStringLiteral("工行"), QStringLiteral("6222001"));
        d.txt(3)->setText(QStringLiteral("基础施工"));
        d.dayAndMonthLines();
        QCOMPARE(d.cell(1, FormCol::Amount), QStringLiteral("300.00"));
        QCOMPARE(d.cell(2, FormCol::Amount), QStringLiteral("16000.00"));
        QCOMPARE(d.txt(2)->text(), QStringLiteral("16300.00"));
        env.prompts.clear();
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(), QStringList());

        QCOMPARE(rentalRows(),
                 (QStringList{
                     "SBZL140701001|2014-07-01|一号工地|华建租赁|已付|支票|工行|6222001|李四|vorel|基础施工|"
                     "搅拌机|JZ350|台|2|天|50|3|2014-07-01||300",
                     "SBZL140701001|2014-07-01|一号工地|华建租赁|已付|支票|工行|6222001|李四|vorel|基础施工|"
                     "塔吊|QTZ40|台|1|月|8000|2|2014-07-01|2014-08-31|16000"}));
        QVERIFY(
            Sql::scalar(QStringLiteral("SELECT 结束日期 IS NULL FROM 设备租赁表 WHERE 设备名称 = '搅拌机'"))
                .toBool());
        QCOMPARE(ledgerRows(),
                 QStringList{"2014-07-01|从华建租赁租赁(支票)|0|16300|支票|SBZL140701001|6222001|一号工地"});
        QCOMPARE(MachineRentalStore::siteRent(kSite)->text(), QStringLiteral("16300"));
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加", "打印"}));
        QCOMPARE(d.cell(1, FormCol::Name), QString());
    }

    // A saved rental found and changed: a changed number recomputes its rent, the ledger row is
    // rewritten with the new sum of the saved lines; made unpaid it loses its ledger row; deleted,
    // its rows and ledger row go, and the ledger rows of other bills stay.
    void changedThenUnpaidThenDeleted() {
        TestEnv env;
        prepare();
        exec(QStringLiteral("INSERT INTO 资金流水表 (日期, 摘要, 借方金额, 贷方金额, 交易方式, 单据编号) "
                            "VALUES ('2014-07-01', '其他', 0, 5, '现金', 'DR140701001')"));
        RentalDriver d(env);
        d.start(QStringLiteral("已付"), QStringLiteral("现金"));
        d.dayAndMonthLines();
        d.press(QStringLiteral("保存"));
        QCOMPARE(ledgerRows().value(0).section(QLatin1Char('|'), 3, 3), QStringLiteral("16300"));

        d.search();
        // One list row per document, whatever its number of lines.
        QCOMPARE(gridRows(d.list()),
                 QStringList{"1|SBZL140701001|一号工地|2014-07-01|华建租赁|已付|现金|||李四|vorel"});
        QCOMPARE(d.txt(2)->text(), QStringLiteral("0"));
        d.load(1);
        QCOMPARE(d.txt(0)->text(), kNo1);
        QVERIFY(!d.txt(0)->isEnabled());
        QCOMPARE(d.cell(2, FormCol::End), QStringLiteral("2014-08-31"));
        // A visit to a date cell leaves it as it was: a date stays, an open end stays open; Delete
        // empties a date.
        for (int row : {2, 1}) {
            d.open(row, FormCol::End);
            d.open(row, FormCol::Grade);
        }
        QCOMPARE(d.cell(2, FormCol::End), QStringLiteral("2014-08-31"));
        QCOMPARE(d.cell(1, FormCol::End), QString());
        QTest::keyClick(d.open(2, FormCol::End), Qt::Key_Delete);
        QCOMPARE(d.cell(2, FormCol::End), QString());
        QCOMPARE(d.txt(2)->text(), QStringLiteral("16300.00"));
        d.type(2, FormCol::PricedQuantity, QStringLiteral("3"));
        QCOMPARE(d.cell(2, FormCol::Amount), QStringLiteral("24000.00"));
        QCOMPARE(d.txt(2)->text(), QStringLiteral("24300.00"));
        env.prompts.clear();
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(), QStringList());
        QCOMPARE(rentalRows().size(), 2);
        QCOMPARE(ledgerRows(),
                 QStringList{"2014-07-01|从华建租赁租赁(现金)|0|24300|现金|SBZL140701001||一号工地"});

        // The line removed from the grid is gone from the total and from the ledger amount.
        d.search();
        d.load(1);
        clickCell(d.lines(), 1, FormCol::Grade);
        d.form.editors()->hideAll();
        click(d.w(QStringLiteral("CmbDeleteRow")));
        QCOMPARE(d.txt(2)->text(), QStringLiteral("24000.00"));
        chooseItem(d.cmb(2), QStringLiteral("未付"));
        d.press(QStringLiteral("保存"));
        QCOMPARE(rentalRows().size(), 1);
        QCOMPARE(ledgerRows(), QStringList());

        d.search();
        d.load(1);
        env.prompts.yes();
        d.press(QStringLiteral("删除"));
        QCOMPARE(rentalRows(), QStringList());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 资金流水表")), 1);
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加", "打印"}));
    }

    // What a save refuses, each with its own message and nothing written.
    void badInputRefused_data() {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no site") << "site" << QStringList{"工地名称不能为空！"};
        QTest::newRow("no firm") << "firm" << QStringList{"租赁商不能为空！"};
        QTest::newRow("no paid flag") << "flag" << QStringList{"付款标志不能为空！"};
        QTest::newRow("paid without a method") << "method" << QStringList{"付款方式不能为空！"};
        QTest::newRow("no date") << "date" << QStringList{"日期不能为空！"};
        QTest::newRow("no such day") << "badDate"
                                     << QStringList{
                                            "办理日期：日期格式输入不正确，正确格式\n应为( ####-##-##)。"};
        QTest::newRow("no handler") << "handler" << QStringList{"经办或制单人不能为空！"};
        QTest::newRow("no first line") << "noLine" << QStringList{"明细必须顺序填写不能空行或隔行填写！"};
        QTest::newRow("a line below an empty one")
            << "gap" << QStringList{"明细必须顺序填写不能空行或隔行填写！"};
        QTest::newRow("no rent") << "amount" << QStringList{"租赁金额不能为空！"};
        QTest::newRow("the same machine twice") << "twice" << QStringList{"材料‘塔吊QTZ40’重复,请检查!"};
        QTest::newRow("no start of the rental") << "start" << QStringList{"明细第2行的起租日期不能为空！"};
        QTest::newRow("a cheque without its bank")
            << "bank" << QStringList{"付款方式为支票时银行和银行帐号不能为空！"};
        QTest::newRow("an account too long for the ledger")
            << "longAccount" << QStringList{"资金流水的银行帐号不能超过25个字符！"};
    }
    void badInputRefused() {
        QFETCH(QString, broken);
        QFETCH(QStringList, messages);
        TestEnv env;
        prepare();
        RentalDriver d(env);
        const bool cheque = broken == "bank" || broken == "longAccount";
        const bool paid = broken == "method" || cheque;
        d.start(paid               ? QStringLiteral("已付")
                : broken == "flag" ? QString()
                                   : QStringLiteral("未付"),
                cheque ? QStringLiteral("支票") : QString());
        if (broken == "longAccount") d.bank(QStringLiteral("工行"), QString(26, QLatin1Char('6')));
        if (broken != "noLine")
            d.line(1, QStringLiteral("塔吊"), QStringLiteral("QTZ40"), QStringLiteral("月"), "1", "8000",
                   "2");
        if (broken == "site") d.cmb(0)->setEditText(QStringLiteral("  "));
        if (broken == "firm") d.cmb(1)->setEditText(QString());
        if (broken == "date") d.txt(1)->clear();
        if (broken == "badDate") d.txt(1)->setText(QStringLiteral("2014-02-30"));
        if (broken == "handler") d.cmb(3)->setEditText(QString());
        if (broken == "gap") d.choose(3, FormCol::Name, QStringLiteral("吊车"));
        if (broken == "amount") {
            d.typeAmount(1, QString());
            QCOMPARE(d.cell(1, FormCol::Amount), QString());
        }
        if (broken == "twice")
            d.line(2, QStringLiteral("塔吊"), QStringLiteral("QTZ40"), QStringLiteral("月"), "1", "10", "1");
        if (broken == "start") {
            d.choose(2, FormCol::Name, QStringLiteral("吊车"));
            d.typeAmount(2, QStringLiteral("100"));
        }
        d.refusedOnSave(messages);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 设备租赁表")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 资金流水表")), 0);
        QCOMPARE(d.enabled(), QStringList{"保存"});
        QVERIFY(d.form.isNewDocument());
    }

    // The total is the exact sum of the saved lines however they were reached: 0.1 and 0.2 machines
    // at 3 make 0.9 after a line was changed, taken out and entered again, in the form and in the
    // ledger.
    void totalExactAfterEditsAndRemovals() {
        TestEnv env;
        prepare();
        RentalDriver d(env);
        d.start(QStringLiteral("已付"), QStringLiteral("现金"));
        d.line(1, QStringLiteral("搅拌机"), QStringLiteral("JZ350"), QStringLiteral("天"), "0.1", "3", "1");
        d.line(2, QStringLiteral("塔吊"), QStringLiteral("QTZ40"), QStringLiteral("天"), "0.2", "3", "1");
        QCOMPARE(d.txt(2)->text(), QStringLiteral("0.90"));
        d.type(1, FormCol::Quantity, QStringLiteral("0.7"));
        QCOMPARE(d.cell(1, FormCol::Amount), QStringLiteral("2.10"));
        QCOMPARE(d.txt(2)->text(), QStringLiteral("2.70"));
        d.type(1, FormCol::Quantity, QStringLiteral("0.1"));
        QCOMPARE(d.txt(2)->text(), QStringLiteral("0.90"));

        clickCell(d.lines(), 1, FormCol::Grade);
        d.form.editors()->hideAll();
        click(d.w(QStringLiteral("CmbDeleteRow")));
        QCOMPARE(d.cell(1, FormCol::Name), QStringLiteral("塔吊"));
        QCOMPARE(d.txt(2)->text(), QStringLiteral("0.60"));
        d.line(2, QStringLiteral("搅拌机"), QStringLiteral("JZ350"), QStringLiteral("天"), "0.1", "3", "1");
        QCOMPARE(d.cell(2, FormCol::Amount), QStringLiteral("0.30"));
        QCOMPARE(d.txt(2)->text(), QStringLiteral("0.90"));

        env.prompts.clear();
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(), QStringList());
        QCOMPARE(ledgerRows().value(0).section(QLatin1Char('|'), 3, 3), QStringLiteral("0.9"));
        d.search();
        d.load(1);
        QCOMPARE(d.txt(2)->text(), QStringLiteral("0.90"));
    }

    // A line date put into the grid that is no day is refused on saving, nothing written; one
    // that is a day, typed loosely, is stored as one.
    void lineDateMustBeADay_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("no such day") << "2014-02-30"
                                     << "";
        QTest::newRow("no date at all") << "下月"
                                        << "";
        QTest::newRow("a day typed loosely") << "2014-9-1"
                                             << "2014-09-01";
    }
    void lineDateMustBeADay() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TestEnv env;
        prepare();
        RentalDriver d(env);
        d.start();
        d.line(1, QStringLiteral("塔吊"), QStringLiteral("QTZ40"), QStringLiteral("月"), "1", "8000", "2");
        d.form.editors()->hideAll(); // the end date's editor, opened by Enter, writes back first
        d.lines()->setTextMatrix(1, FormCol::End, typed);
        env.prompts.clear();
        d.press(QStringLiteral("保存"));
        if (stored.isEmpty()) {
            QCOMPARE(env.prompts.texts(),
                     QStringList{"第1行：输入的日期格式不合法，请重新输入！正确的格式应为：YYYY-MM-DD"});
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 设备租赁表")), 0);
            QVERIFY(d.form.isNewDocument());
            QCOMPARE(d.cell(1, FormCol::End), typed);
        } else {
            QCOMPARE(env.prompts.texts(), QStringList());
            QCOMPARE(rentalRows().value(0).section(QLatin1Char('|'), 19, 19), stored);
        }
    }

    // A rental loaded and saved again without a change is stored exactly as it was: its numbers
    // with their decimals, its open end date still NULL, its ledger row the same.
    void loadedRentalSavedAgainUnchanged() {
        TestEnv env;
        prepare();
        RentalDriver d(env);
        d.start(QStringLiteral("已付"), QStringLiteral("现金"));
        d.line(1, QStringLiteral("搅拌机"), QStringLiteral("JZ350"), QStringLiteral("天"), "1.5", "12.3456",
               "0.7");
        d.line(2, QStringLiteral("塔吊"), QStringLiteral("QTZ40"), QStringLiteral("月"), "1", "8000.05", "2");
        d.date(2, FormCol::End, QDate(2014, 8, 31));
        d.press(QStringLiteral("保存"));
        const QStringList rows = rentalRows(), ledger = ledgerRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.value(0).section(QLatin1Char('|'), 20, 20), QStringLiteral("12.96"));

        d.search();
        d.load(1);
        QCOMPARE(d.txt(2)->text(), QStringLiteral("16013.06"));
        env.prompts.clear();
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(), QStringList());
        QCOMPARE(rentalRows(), rows);
        QCOMPARE(ledgerRows(), ledger);
        QVERIFY(
            Sql::scalar(QStringLiteral("SELECT 结束日期 IS NULL FROM 设备租赁表 WHERE 设备名称 = '搅拌机'"))
                .toBool());
    }

    // Another user's rental is only viewed: 删除 and 保存 stay off, and the store refuses him too.
    void otherMakersRentalIsOnlyViewed() {
        TestEnv env;
        prepare();
        {
            RentalDriver d(env);
            d.start();
            d.line(1, QStringLiteral("吊车"), QStringLiteral("25T"), QStringLiteral("台班"), "1", "1200",
                   "4");
            d.press(QStringLiteral("保存"));
        }
        QCOMPARE(rentalRows().size(), 1);
        env.signIn(QStringLiteral("020001"), QStringLiteral("张三"));
        RentalDriver d(env);
        d.search();
        d.load(1);
        QCOMPARE(d.cell(1, FormCol::Amount), QStringLiteral("4800.00"));
        QCOMPARE(d.enabled(), (QStringList{"查找", "打印"}));
        DocRecord doc = d.form.formRecord();
        QVERIFY(!DocStore::save(MachineRentalStore::docSpec(), doc, false).ok);
        QVERIFY(!DocStore::remove(MachineRentalStore::docSpec(), kNo1).ok);
        QCOMPARE(rentalRows().size(), 1);
    }

    // A rental the supplier settlement marked paid posts no payment of its own when saved again.
    void settledRentalPostsNoSecondPayment() {
        TestEnv env;
        prepare();
        RentalDriver d(env);
        d.start();
        d.line(1, QStringLiteral("吊车"), QStringLiteral("25T"), QStringLiteral("台班"), "1", "1200", "4");
        d.press(QStringLiteral("保存"));
        exec(QStringLiteral("UPDATE 设备租赁表 SET 付款标志 = '已付', 付款方式 = '现金'"));
        d.search();
        d.load(1);
        QCOMPARE(d.cmb(2)->currentText(), QStringLiteral("已付"));
        d.txt(3)->setText(QStringLiteral("结算后补记"));
        d.press(QStringLiteral("保存"));
        QCOMPARE(rentalRows().value(0).section(QLatin1Char('|'), 10, 10), QStringLiteral("结算后补记"));
        QCOMPARE(ledgerRows(), QStringList());
    }
};

CORVANE_TEST(TstMachineRental)

#include "tst_machinerental.moc"
