/*
 * Checks the fine report, the settlement report and the rental slip by what they select and print.
 * Fines and settlements are stored first, then a form made by its registered name gets its period
 * and choices and is run. The outcome is read in two places: the scratch table holds the selected
 * rows in report order, and the preview gives the printed text with its totals. The rental slip
 * has no form here and is rendered straight from rows built in the test.
 */
#include "FineFixture.h"
#include "TestRegistry.h"

#include "common/PrintGate.h"
#include "common/Report.h"
#include "core/db/ScratchTable.h"
#include "core/staff/FineStore.h"
#include "documents/FormRegistry.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <memory>

using namespace FineFixture;

namespace {

// Wage, attendance and payment details are fixed, since the tests vary just the number, day, site,
// trade, person and amount.
void addSettlement(const QString& no, const QString& date, const QString& site, const QString& trade,
                   const QString& name, double amount) {
    // The amount is bound twice, as 应付金额 and 结算金额, which agree because the paid sum, deduction and
    // bonus are 0. The date comes second in the parameters but is bound last.
    FormSteps::exec(
        QStringLiteral(
            "INSERT INTO 员工工资结算表 (编号, 工地名称, 部门, 姓名, 基本工资, 欠款金额, 出勤天数, 应付金额, "
            "已付金额, 结算扣款, 结算奖励, 结算金额, 大写, 付款方式, 结算日期, 经办人) "
            "VALUES (?, ?, ?, ?, 100, 0, 20, ?, 0, 0, 0, ?, '', '现金', ?, 'vorel')"),
        {no, site, trade, name, amount, amount, date});
}

// The button that runs the report has a different name on each form, so the test passes it in.
// Tests should check the form pointer before using the finders, which dereference it.
struct ReportDriver {
    std::unique_ptr<QDialog> form;
    QString run;
    QString shownName, shownText;
    explicit ReportDriver(const QString& name, const QString& runButton)
        : form(FormRegistry::instance().create(name, nullptr)), run(runButton) {}
    // The meaning of an index depends on the form: cmb(0) is the site on the settlement report,
    // while the fine report uses 1 for the trade, 2 for the person and 3 for the way of paying.
    QComboBox* cmb(int i) { return form->findChild<QComboBox*>(QStringLiteral("cmb(%1)").arg(i)); }
    QLineEdit* txt(int i) { return form->findChild<QLineEdit*>(QStringLiteral("Txt(%1)").arg(i)); }
    void dates(const QString& from, const QString& to) {
        txt(0)->setText(from);
        txt(1)->setText(to);
    }
    // 确定, with the preview's template and text kept.
    void confirm(TestEnv& env, QString* name = nullptr, QString* text = nullptr) {
        // The click opens the preview before it returns, so the reader is queued first. Without
        // pointers from the caller, the name and text go to the driver's own fields.
        env.dialogs.then(FormSteps::previewRead(name ? name : &shownName, text ? text : &shownText));
        form->findChild<QAbstractButton*>(run)->click();
    }
};

// Reads in rowid order, the order in which the rows were put in, so comparing the list also checks
// how the report sorts.
QStringList scratch(const QString& columns) {
    return rows(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns, QuotedTableName(FindTable())));
}

} // namespace

class TstStaffReports : public QObject {
    Q_OBJECT

private slots:
    // The fines of the period by site and person, with the site's subtotal and the total.
    void theFineReportListsTheFinesOfThePeriod() {
        TestEnv env;
        seed();
        PrintGate::ScopedPrinterCount printers(1);
        // This fine falls on the first day of the period and must count. It is the earliest and is
        // added first, yet it belongs to the second site and so comes last in the report.
        addFine(QStringLiteral("FAK140605001"), QStringLiteral("2014-06-05"), kSite2, kCarpenter,
                QStringLiteral("张三"), 50, FineStore::kDeduction);
        addFine(QStringLiteral("FAK140610001"), QStringLiteral("2014-06-10"), kSite, kCarpenter,
                QStringLiteral("张三"), 30, FineStore::kCash);
        addFine(QStringLiteral("FAK140611001"), QStringLiteral("2014-06-11"), kSite, kCarpenter,
                QStringLiteral("李四"), 20.5, FineStore::kDeduction);
        addFine(QStringLiteral("FAK140701001"), QStringLiteral("2014-07-01"), kSite, kCarpenter,
                QStringLiteral("李四"), 99, FineStore::kDeduction);
        ReportDriver d(QStringLiteral("罚款明细报表"), QStringLiteral("cmd"));
        QVERIFY(d.form);
        QCOMPARE(d.form->windowTitle(), QStringLiteral("罚款明细报表"));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("2014-07-01"));
        // The start is given without leading zeros; the heading checked below prints it as
        // 2014-06-05.
        d.dates(QStringLiteral("2014-6-5"), QStringLiteral("2014-06-30"));
        QString name, text;
        d.confirm(env, &name, &text);
        QCOMPARE(name, QStringLiteral("FakMx"));
        QCOMPARE(scratch(QStringLiteral("编号, 工地名称, 姓名")),
                 (QStringList{QStringLiteral("FAK140610001|一号楼|张三"),
                              QStringLiteral("FAK140611001|一号楼|李四"),
                              QStringLiteral("FAK140605001|二号楼|张三")}));
        // The first site's fines, 30 and 20.5, give the subtotal 50.50, and the 50 of the second
        // site brings the total to 100.50. The fine of 99 from July would show up in both sums.
        for (const QString& part :
             {QStringLiteral("统计日期：2014-06-05至2014-06-30"), QStringLiteral("50.50"),
              QStringLiteral("100.50"), QStringLiteral("制表人：vorel")})
            QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" missing in:\n") + text));

        // Only the fines deducted from pay, of one trade's person.
        type(d.cmb(3), FineStore::kDeduction);
        type(d.cmb(2), QStringLiteral("李四"));
        d.confirm(env);
        QCOMPARE(scratch(QStringLiteral("编号")), QStringList{QStringLiteral("FAK140611001")});

        // A start after the end matches nothing.
        env.prompts.clear();
        d.dates(QStringLiteral("2014-06-30"), QStringLiteral("2014-06-01"));
        // Forgets the previews shown so far, so the empty list at the end proves that none opened.
        // The button is clicked directly because confirm() would queue a reader for a preview that
        // never comes.
        env.dialogs.clear();
        d.form->findChild<QAbstractButton*>(QStringLiteral("cmd"))->click();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("对不起，没有您要查找的记录！")});
        QVERIFY(env.dialogs.shownNames.isEmpty());
    }

    // The person box offers the staff of the trade chosen, every one while none is.
    void thePersonListFollowsTheTrade() {
        TestEnv env;
        seed();
        ReportDriver d(QStringLiteral("罚款明细报表"), QStringLiteral("cmd"));
        // The list is filled when its box is entered, and a widget gets the focus just in an
        // active window, so the form has to be shown first.
        showActive(d.form.get());
        const auto items = [&] {
            d.cmb(2)->setFocus();
            QStringList out;
            for (int i = 0; i < d.cmb(2)->count(); ++i)
                out << d.cmb(2)->itemText(i);
            return out;
        };
        // Without a trade both people are offered; with the mason's trade chosen, 李四 drops out.
        QCOMPARE(items(), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
        type(d.cmb(1), kMason);
        QCOMPARE(items(), QStringList{QStringLiteral("张三")});
    }

    // The settlements of the period by site, trade and person; one dated on the end day counts.
    void theSettlementReportListsTheSettlementsOfThePeriod() {
        TestEnv env;
        seed();
        PrintGate::ScopedPrinterCount printers(1);
        addSettlement(QStringLiteral("GzJ140630001"), QStringLiteral("2014-06-30"), kSite, kMason,
                      QStringLiteral("张三"), 3000);
        addSettlement(QStringLiteral("GzJ140620001"), QStringLiteral("2014-06-20"), kSite, kCarpenter,
                      QStringLiteral("李四"), 1800.25);
        addSettlement(QStringLiteral("GzJ140615001"), QStringLiteral("2014-06-15"), kSite2, kCarpenter,
                      QStringLiteral("张三"), 1000);
        addSettlement(QStringLiteral("GzJ140531001"), QStringLiteral("2014-05-31"), kSite, kCarpenter,
                      QStringLiteral("张三"), 7);
        ReportDriver d(QStringLiteral("员工工资结算报表"), QStringLiteral("cmd1(1)"));
        QVERIFY(d.form);
        // The form also has a button named cmd(0), which must not be mistaken for cmd1(1), the one
        // that runs the report.
        QVERIFY(d.form->findChild<QAbstractButton*>(QStringLiteral("cmd(0)")));
        d.dates(QStringLiteral("2014-06-01"), QStringLiteral("2014-06-30"));
        QString name, text;
        d.confirm(env, &name, &text);
        QCOMPARE(name, QStringLiteral("yggzjsmx"));
        // The carpenter's settlement comes before the mason's within the first site, and the
        // second site follows although its day is the earliest of the three.
        QCOMPARE(scratch(QStringLiteral("编号")),
                 (QStringList{QStringLiteral("GzJ140620001"), QStringLiteral("GzJ140630001"),
                              QStringLiteral("GzJ140615001")}));
        // The first site adds up to 3000 + 1800.25 = 4800.25, and the second site's 1000 makes
        // 5800.25. The 7 settled on 2014-05-31 is before the period and must not be in the total.
        for (const QString& part : {QStringLiteral("统计日期：2014-06-01至2014-06-30"),
                                    QStringLiteral("4800.25"), QStringLiteral("5800.25")})
            QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" missing in:\n") + text));

        type(d.cmb(0), kSite2);
        d.confirm(env);
        QCOMPARE(scratch(QStringLiteral("编号")), QStringList{QStringLiteral("GzJ140615001")});
    }

    // The rental register's slip reads the columns of 租赁明细表 and sets what came back against
    // what went out.
    void theRentalSlipTemplateRenders() {
        TestEnv env;
        Report r;
        QVERIFY(r.load(QStringLiteral("gzzld")));
        // The rows give three values; the list after them names the other columns, none of which
        // the rows fill.
        r.setRows({{{QStringLiteral("编号"), QStringLiteral("ZL140701001")},
                    {QStringLiteral("业务类型"), QStringLiteral("租")},
                    {QStringLiteral("总量"), 600.5}},
                   {{QStringLiteral("编号"), QStringLiteral("ZL140702001")},
                    {QStringLiteral("业务类型"), QStringLiteral("还")},
                    {QStringLiteral("总量"), 200}}},
                  {QStringLiteral("日期"), QStringLiteral("姓名"), QStringLiteral("类别2"),
                   QStringLiteral("品名"), QStringLiteral("规格"), QStringLiteral("单位"),
                   QStringLiteral("数量"), QStringLiteral("日租金"), QStringLiteral("工地名称")});
        QVERIFY2(r.render(), qPrintable(r.errorMessage() + r.errorReason()));
        const QString text = r.text();
        // Out 600.5 less back 200 leaves 400.500 from two rows. Quantities print with three
        // decimals, even the 200 given as a whole number.
        for (const char* line : {"租合计\t600.500", "还合计\t200.000", "未还（租 − 还，共 2 笔）\t400.500"})
            QVERIFY2(text.contains(QString::fromUtf8(line)), qPrintable(text));
        // 800.500 would be the plain sum of both rows, with what came back added and not taken
        // off.
        QVERIFY(!text.contains(QStringLiteral("800.500")));
    }
};

// The moc output is included after the class because the Q_OBJECT class is defined in this source
// file.
CORVANE_TEST(TstStaffReports)
#include "tst_staffreports.moc"
