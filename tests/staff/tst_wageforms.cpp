#include "StaffFixture.h"
#include "TestRegistry.h"

#include "common/PrintGate.h"
#include "common/ReportPreviewDialog.h"
#include "mainwin/FormRegistry.h"
#include "staff/SettlementForm.h"
#include "staff/WageForm.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace StaffFixture;

namespace {

const QString kSite = QStringLiteral("一号楼");
const QString kTrade = QStringLiteral("木工");

void seed() {
    addSite(1, kSite);
    addDepartment(101, kTrade);
    addStaff(QStringLiteral("YG001"), QStringLiteral("甲"), kTrade, QStringLiteral("日工资"), 100);
    addStaff(QStringLiteral("YG002"), QStringLiteral("丙"), kTrade, QStringLiteral("月工资"), 3000);
    for (int d = 1; d <= 20; ++d)
        QVERIFY(Sql::exec(
            QStringLiteral(
                "INSERT INTO 员工考勤表 (日期, 工地名称, 部门, 姓名, 出勤, 事假, 病假, 加班, 年, 月, 日) "
                "VALUES (?, ?, ?, '甲', 1, 0, 0, ?, 2014, 6, ?)"),
            {QDate(2014, 6, d).toString(QStringLiteral("yyyy-MM-dd")), kSite, kTrade, d == 1 ? 0.5 : 0, d}));
    // 300 lent to 甲 at the site.
    QVERIFY(Sql::exec(
        QStringLiteral(
            "INSERT INTO 借款表 (编号, 日期, 借款类别, 借款人, 借款金额, 借款方式, 经办人, 工地名称) "
            "VALUES ('JK140601001', '2014-06-01', '借出', '甲', 300, '现金', 'vorel', ?)"),
        {kSite}));
    QVERIFY(Sql::exec(QStringLiteral("UPDATE 员工表 SET 欠款金额 = 300 WHERE 姓名 = '甲'")));
}

template <class Form> struct Driver {
    Form form;
    Driver() { showActive(&form); }
    QLineEdit* txt(const QString& name) { return form.template findChild<QLineEdit*>(name); }
    QLineEdit* txt(int i) { return txt(QStringLiteral("Txt(%1)").arg(i)); }
    QComboBox* cmb(int i) { return form.template findChild<QComboBox*>(QStringLiteral("Cmb(%1)").arg(i)); }
    void press(const QString& caption) { trigger(&form, QStringLiteral("Toolbar1"), caption); }
    // Enters the box so that it lists its entries, then chooses one as a click does.
    void choose(QComboBox* box, const QString& item) {
        box->setFocus();
        const int i = box->findText(item);
        QVERIFY2(i >= 0, qPrintable(item));
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
    FlexGrid* list() { return form.template findChild<FlexGrid*>(QStringLiteral("MSH")); }
};

} // namespace

class TstWageForms : public QObject {
    Q_OBJECT

private slots:
    void aDailyWageIsPaidFromTheMonthsAttendance() {
        TestEnv env;
        seed();
        QVERIFY(FormRegistry::instance().has(QStringLiteral("工资表登记")));
        Driver<WageForm> d;
        d.press(QStringLiteral("添加"));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("1"));
        QCOMPARE(d.txt(1)->text(), QStringLiteral("2014-07-01"));
        d.choose(d.cmb(3), kSite);
        d.choose(d.cmb(0), QStringLiteral("甲"));
        QCOMPARE(d.cmb(2)->currentText(), kTrade);
        QCOMPARE(d.txt(9)->text(), QStringLiteral("100"));
        QCOMPARE(d.txt(8)->text(), QStringLiteral("300"));
        QVERIFY(d.txt(QStringLiteral("TxtDay"))->isEnabled());
        type(d.cmb(4), QStringLiteral("2014"));
        type(d.cmb(5), QStringLiteral("6"));
        d.choose(d.cmb(1), QStringLiteral("现金"));
        d.txt(QStringLiteral("TxtDay"))->setFocus();
        QCOMPARE(d.txt(QStringLiteral("TxtDay"))->text(), QStringLiteral("20.5"));
        type(d.txt(10), QStringLiteral("50"));
        d.txt(2)->setFocus();
        QCOMPARE(d.txt(2)->text(), QStringLiteral("1800"));
        env.prompts.no(); // 是否继续添加
        click(&d.form, QStringLiteral("Cmd(3)"));
        QCOMPARE(d.list()->rows(), 2);
        QCOMPARE(d.list()->textMatrix(1, 8), QStringLiteral("壹仟捌佰元整"));
        // The slip of the saved payment, on continuous paper.
        PrintGate::ScopedPrinterCount printers(1);
        QString layout, slip;
        env.dialogs
            .then([](QDialog* dlg) {
                dlg->findChild<QRadioButton*>(QStringLiteral("针式241标准系列纸张"))->setChecked(true);
                dlg->findChild<QAbstractButton*>(QStringLiteral("确定"))->click();
                return dlg->result();
            })
            .then([&](QDialog* dlg) {
                layout = dlg->objectName();
                slip = qobject_cast<ReportPreviewDialog*>(dlg)->report().text();
                return int(QDialog::Accepted);
            });
        env.prompts.yes(); // 是否打印工资单
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.last(), QStringLiteral("是否打印工资单"));
        QCOMPARE(layout, QStringLiteral("fkdgz(zs)"));
        QVERIFY2(slip.contains(QStringLiteral("壹仟捌佰元整")) && slip.contains(QStringLiteral("20.5")),
                 qPrintable(slip));
        QCOMPARE(rows(QStringLiteral(
                     "SELECT 工资编号, 日期, 姓名, 类别, 支取金额, 借款归还, 天数, 银行 FROM 工资表")),
                 QStringList{QStringLiteral("1|2014-07-01|甲|木工|1800|300|20.5|无")});
        QCOMPARE(rows(QStringLiteral("SELECT 贷方金额, 单据编号 FROM 资金流水表")),
                 QStringList{QStringLiteral("1800|GZ1")});
        QCOMPARE(debtOf(QStringLiteral("甲")), 0.0);
    }

    void aMonthlyWageHasNoDays() {
        TestEnv env;
        seed();
        Driver<WageForm> d;
        d.press(QStringLiteral("添加"));
        d.choose(d.cmb(3), kSite);
        d.choose(d.cmb(0), QStringLiteral("甲"));
        type(d.cmb(4), QStringLiteral("2014"));
        type(d.cmb(5), QStringLiteral("6"));
        d.txt(QStringLiteral("TxtDay"))->setFocus();
        QCOMPARE(d.txt(QStringLiteral("TxtDay"))->text(), QStringLiteral("20.5"));
        // Switching to a monthly worker empties the days, so they cannot multiply the wage.
        d.choose(d.cmb(0), QStringLiteral("丙"));
        QVERIFY(!d.txt(QStringLiteral("TxtDay"))->isEnabled());
        QCOMPARE(d.txt(QStringLiteral("TxtDay"))->text(), QString());
        type(d.txt(11), QStringLiteral("200"));
        d.txt(2)->setFocus();
        QCOMPARE(d.txt(2)->text(), QStringLiteral("2800"));
        // No attendance in the month: the user is told to type the days.
        d.choose(d.cmb(0), QStringLiteral("甲"));
        type(d.cmb(5), QStringLiteral("7"));
        d.txt(QStringLiteral("TxtDay"))->setFocus();
        QCOMPARE(env.prompts.last(), QStringLiteral("该月份没有该员工的考勤记录！请核实！或自行填写天数。"));
    }

    void aSettlementIsFiguredFromTheDatabase() {
        TestEnv env;
        seed();
        QVERIFY(FormRegistry::instance().has(QStringLiteral("工资结算")));
        Driver<SettlementForm> d;
        d.press(QStringLiteral("添加"));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("GzJ140701001"));
        QCOMPARE(d.txt(14)->text(), QStringLiteral("vorel"));
        d.choose(d.cmb(0), kSite);
        d.choose(d.cmb(1), kTrade);
        d.choose(d.cmb(2), QStringLiteral("甲"));
        QCOMPARE(d.txt(1)->text(), QStringLiteral("100"));
        QCOMPARE(d.txt(2)->text(), QStringLiteral("300"));
        QCOMPARE(d.txt(3)->text(), QStringLiteral("20.5"));
        QCOMPARE(d.txt(4)->text(), QStringLiteral("1750"));
        type(d.txt(7), QStringLiteral("50"));
        d.txt(8)->setFocus();
        QCOMPARE(d.txt(8)->text(), QStringLiteral("1800"));
        d.choose(d.cmb(3), QStringLiteral("现金"));
        env.prompts.no();
        click(&d.form, QStringLiteral("Cmd(3)"));
        QCOMPARE(d.list()->rows(), 2);
        PrintGate::ScopedPrinterCount printers(1);
        QString text;
        env.dialogs.then([&](QDialog* dlg) {
            text = qobject_cast<ReportPreviewDialog*>(dlg)->report().text();
            return int(QDialog::Accepted);
        });
        env.prompts.yes();
        d.press(QStringLiteral("保存"));
        QCOMPARE(rows(QStringLiteral(
                     "SELECT 编号, 出勤天数, 欠款金额, 应付金额, 已付金额, 结算奖励, 结算金额, 大写, 经办人 "
                     "FROM 员工工资结算表")),
                 QStringList{QStringLiteral("GzJ140701001|20.5|300|1750|0|50|1800|壹仟捌佰元整|vorel")});
        QCOMPARE(rows(QStringLiteral("SELECT 摘要, 贷方金额 FROM 资金流水表")),
                 QStringList{QStringLiteral("员工甲工资结算(1800)|1800")});
        QCOMPARE(debtOf(QStringLiteral("甲")), 0.0);
        QVERIFY(text.contains(QStringLiteral("GzJ140701001")));
        // The saved settlement cannot be saved a second time from the form.
        QVERIFY(!d.form.button(ListEntryForm::Save)->isEnabled());
    }
};

CORVANE_TEST(TstWageForms)
#include "tst_wageforms.moc"
