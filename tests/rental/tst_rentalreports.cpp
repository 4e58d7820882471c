#include "FormDriver.h"
#include "RentalFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/PrintGate.h"
#include "core/db/ScratchTable.h"
#include "mainwin/FormOpener.h"
#include "rental/RentalReportForm.h"

#include <QPushButton>
#include <QRegularExpression>

using namespace FormSteps;
using namespace RentalFixture;

namespace {

using Kind = RentalReportForm::Kind;

// A movement of the firm at the site: its number, day, 业务类型, 品名, 规格, quantity and daily rent.
struct Move {
    QString no, date, type, name, grade;
    double quantity, rent;
};

void firmWith(const QList<Move>& moves) {
    addFirm(1, kFirm);
    addSite(1, kSite);
    for (const Move& m : moves)
        addMovement(m.no, m.date, m.type, kFirm, kSite, m.name, m.grade, m.quantity, m.rent);
}

void reportWorkedExample() {
    firmWith({{QStringLiteral("ZL140220001"), QStringLiteral("2014-02-20"), QStringLiteral("租"), kTube,
               QStringLiteral("6m"), 600, 0.5},
              {QStringLiteral("ZL140306001"), QStringLiteral("2014-03-06"), QStringLiteral("还"), kTube,
               QStringLiteral("6m"), 200, 0.5}});
}

// The form of the kind shown, its boxes set ("" leaves one as it is), 确定 pressed; the
// preview's template name and text, or the messages when none showed.
struct Run {
    QString report, text;
    QStringList messages;
};
Run run(TestEnv& env, Kind kind, const QStringList& boxes) {
    RentalReportForm form(kind);
    form.show();
    form.findChild<QComboBox*>(QStringLiteral("Combo1"))->setEditText(kFirm);
    form.findChild<QComboBox*>(QStringLiteral("CmbGd"))->setEditText(kSite);
    for (int i = 0; i < boxes.size(); ++i)
        if (auto* t = form.findChild<QLineEdit*>(QStringLiteral("Txt(%1)").arg(i));
            t && boxes.at(i) != QStringLiteral("-"))
            t->setText(boxes.at(i));
    Run r;
    PrintGate::ScopedPrinterCount printers(1);
    env.prompts.clear();
    env.dialogs.then(FormSteps::previewRead(&r.report, &r.text));
    form.findChild<QPushButton*>(QStringLiteral("cmd"))->click();
    env.dialogs.clear();
    r.messages = env.prompts.texts();
    return r;
}

QStringList scratchRows() {
    return queryRows(QStringLiteral("SELECT * FROM %1").arg(QuotedTableName(FindTable())));
}

} // namespace

class TstRentalReports : public QObject {
    Q_OBJECT

private slots:
    // The detail report charges the worked example: 6,700 without a settlement start, 4,000 from
    // 2014-03-01, with the item totals; the discount days are shown.
    void detailReport_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("no start") << ""
                                  << "6700.00"
                                  << QStringList{"2014-02-20|租|钢管|600|0.5|29|8700",
                                                 "2014-03-06|还|钢管|200|0.5|20|2000"};
        QTest::newRow("from 03-01") << "2014-03-01"
                                    << "4000.00"
                                    << QStringList{"2014-03-06|还|钢管|200|0.5|20|2000|1",
                                                   "2014-03-01|租|钢管|600|0.5|20|6000|2"};
    }
    void detailReport() {
        QFETCH(QString, start);
        QFETCH(QString, balance);
        QFETCH(QStringList, rows);
        TestEnv env;
        reportWorkedExample();
        const Run r = run(env, Kind::Detail, {start, "2014-03-31", "2014-03-01", "2014-03-11"});
        QCOMPARE(r.messages, QStringList());
        QCOMPARE(r.report, QStringLiteral("zlclmx"));
        QCOMPARE(scratchRows(), rows);
        for (const QString& part : {QStringLiteral("租赁商：甲租赁"),
                                    QStringLiteral("结算日期段：") + start + QStringLiteral("至2014-03-31"),
                                    QStringLiteral("优惠日期段：2014-03-01至2014-03-11"), balance,
                                    QStringLiteral("钢管\t600\t200\t400")})
            QVERIFY2(r.text.contains(part), qPrintable(part + QStringLiteral(" missing in:\n") + r.text));
    }

    // The statistics sum the movements of a day, 业务类型, 品名 and 日租金 and come to the detail's
    // rent without a settlement start.
    void statisticsReport() {
        TestEnv env;
        reportWorkedExample();
        addMovement(QStringLiteral("ZL140220002"), QStringLiteral("2014-02-20"), QStringLiteral("租"), kFirm,
                    kSite, kTube, QStringLiteral("3m"), 100, 0.5);
        const Run r = run(env, Kind::Statistics, {"-", "2014-03-31", "2014-03-01", "2014-03-11"});
        QCOMPARE(r.messages, QStringList());
        QCOMPARE(r.report, QStringLiteral("zlcltj"));
        QCOMPARE(scratchRows(),
                 (QStringList{"2014-02-20|租|钢管|700|0.5|29|10150", "2014-03-06|还|钢管|200|0.5|20|2000"}));
        QVERIFY2(r.text.contains(QStringLiteral("8150.00")), qPrintable(r.text));
        QVERIFY(r.text.contains(QStringLiteral("结算日期：2014-03-31")));
    }

    // Rents past the cent (12 × 4066.667 and 0.5 × 4066.667 for a day) print 48800.00 and 2033.33,
    // and the balance under them is the sum of the two as printed: 50833.33, not the 50833.34 of
    // the raw 50833.3375.
    void rentPrintsToTheCentAndAddsUpAsPrinted_data() {
        QTest::addColumn<bool>("detail");
        QTest::newRow("detail") << true;
        QTest::newRow("statistics") << false;
    }
    void rentPrintsToTheCentAndAddsUpAsPrinted() {
        QFETCH(bool, detail);
        TestEnv env;
        firmWith({{QStringLiteral("ZL140330001"), QStringLiteral("2014-03-30"), QStringLiteral("租"), kTube,
                   QStringLiteral("6m"), 12, 4066.667},
                  {QStringLiteral("ZL140330002"), QStringLiteral("2014-03-30"), QStringLiteral("租"),
                   kCoupler, QStringLiteral("直角"), 0.5, 4066.667}});
        const Run r =
            run(env, detail ? Kind::Detail : Kind::Statistics, {detail ? "" : "-", "2014-03-31", "", ""});
        QCOMPARE(r.messages, QStringList());
        for (const char* shown : {"\t48800\\.00(\t|$)", "\t2033\\.33(\t|$)", "\t50833\\.33(\t|$)"})
            QVERIFY2(r.text.contains(
                         QRegularExpression(QString::fromUtf8(shown), QRegularExpression::MultilineOption)),
                     qPrintable(QString::fromUtf8(shown) + QStringLiteral(" missing in:\n") + r.text));
        for (const char* raw : {"48800.004", "2033.333", "50833.34"})
            QVERIFY2(!r.text.contains(QString::fromUtf8(raw)), qPrintable(r.text));
    }

    // The checks before a rent is computed, each stopping it with its message.
    void rentChecks_data() {
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("message");
        QTest::newRow("discount end only")
            << QStringList{"", "2014-03-31", "", "2014-03-11"}
            << "优惠的开始日期不能为空，请选择或输入优惠的开始日期,格式为：yyyy-mm-dd";
        QTest::newRow("discount start only")
            << QStringList{"", "2014-03-31", "2014-03-01", ""}
            << "优惠的结束日期不能为空，请选择或输入优惠的结束日期,格式为：yyyy-mm-dd";
        QTest::newRow("start after end") << QStringList{"2014-04-01", "2014-03-31", "", ""}
                                         << "结算时间段中：开始日期不能大于结束日期，请检查！";
        QTest::newRow("discount reversed") << QStringList{"", "2014-03-31", "2014-03-11", "2014-03-01"}
                                           << "优惠时间段中：开始日期不能大于结束日期，请检查！";
        QTest::newRow("no end") << QStringList{"", "", "", ""} << "日期不能为空！";
        QTest::newRow("not a date") << QStringList{"", "2014-02-30", "", ""}
                                    << "结束日期：日期格式输入不正确，正确格式\n应为( ####-##-##)。";
        QTest::newRow("nothing to charge")
            << QStringList{"", "2014-01-31", "", ""} << "对不起，没有您要查找的记录！";
    }
    void rentChecks() {
        QFETCH(QStringList, boxes);
        QFETCH(QString, message);
        TestEnv env;
        reportWorkedExample();
        const Run r = run(env, Kind::Detail, boxes);
        QCOMPARE(r.messages, QStringList{message});
        QCOMPARE(r.report, QString());
    }

    // The balance list: per site, firm, 品名 and 规格 what was rented, returned and is still out
    // in the range; a group with returns only has nothing rented in it, and a rented quantity
    // with no return is still out as it was rented.
    void balanceList() {
        TestEnv env;
        reportWorkedExample();
        addMovement(QStringLiteral("ZL1"), QStringLiteral("2014-03-10"), QStringLiteral("还"), kFirm, kSite,
                    kTube, QStringLiteral("6m"), 30.25, 0.5);
        addMovement(QStringLiteral("ZL2"), QStringLiteral("2014-03-10"), QStringLiteral("租"), kFirm, kSite,
                    kCoupler, QStringLiteral("标准"), 12.3456, 0.01);
        addMovement(QStringLiteral("ZL3"), QStringLiteral("2014-03-12"), QStringLiteral("还"), kFirm, kSite,
                    kTube, QStringLiteral("3m"), 5, 0.5);
        addMovement(QStringLiteral("ZL4"), QStringLiteral("2014-04-12"), QStringLiteral("租"), kFirm, kSite,
                    kTube, QStringLiteral("3m"), 99, 0.5);
        const Run r = run(env, Kind::Balance, {"", "2014-03-31"});
        QCOMPARE(r.messages, QStringList());
        QCOMPARE(r.report, QStringLiteral("zljyqd"));
        QCOMPARE(scratchRows(),
                 (QStringList{"一号楼|甲租赁|十字扣件|标准|0|12.3456|12.3456", "一号楼|甲租赁|钢管|3m|5||",
                              "一号楼|甲租赁|钢管|6m|230.25|600|369.75"}));
        QVERIFY(r.text.contains(QStringLiteral("统计日期：至2014-03-31")));
        QVERIFY2(r.text.contains(QStringLiteral("钢管\t6m\t600\t230.25\t369.75")), qPrintable(r.text));
        QVERIFY2(r.text.contains(QStringLiteral("十字扣件\t标准\t12.3456\t0\t12.3456")), qPrintable(r.text));
        QVERIFY2(r.text.contains(QStringLiteral("钢管\t3m\t\t5\t\n")), qPrintable(r.text));

        // From a day after everything: an empty list, still shown.
        const Run none = run(env, Kind::Balance, {"2014-05-01", "2014-05-31"});
        QCOMPARE(none.report, QStringLiteral("zljyqd"));
        QCOMPARE(scratchRows(), QStringList());
    }

    // Rentals before the range are no rentals in it: a group that only brings back in the range
    // lists its returns, with nothing rented and nothing said to be still out; a balance taken
    // from returns keeps three places.
    void balanceListOfARange() {
        TestEnv env;
        firmWith({{QStringLiteral("ZL140202001"), QStringLiteral("2014-02-02"), QStringLiteral("租"), kTube,
                   QStringLiteral("6m"), 10, 0.5},
                  {QStringLiteral("ZL140305001"), QStringLiteral("2014-03-05"), QStringLiteral("还"), kTube,
                   QStringLiteral("6m"), 4, 0.5},
                  {QStringLiteral("ZL140306001"), QStringLiteral("2014-03-06"), QStringLiteral("租"),
                   kCoupler, QStringLiteral("标准"), 12.3456, 0.01},
                  {QStringLiteral("ZL140307001"), QStringLiteral("2014-03-07"), QStringLiteral("还"),
                   kCoupler, QStringLiteral("标准"), 1, 0.01}});
        const Run r = run(env, Kind::Balance, {"2014-03-01", "2014-03-31"});
        QCOMPARE(r.report, QStringLiteral("zljyqd"));
        QCOMPARE(scratchRows(),
                 (QStringList{"一号楼|甲租赁|十字扣件|标准|1|12.3456|11.346", "一号楼|甲租赁|钢管|6m|4||"}));
        QVERIFY2(r.text.contains(QStringLiteral("十字扣件\t标准\t12.3456\t1\t11.346")), qPrintable(r.text));
        QVERIFY2(r.text.contains(QStringLiteral("钢管\t6m\t\t4\t\n")), qPrintable(r.text));
        QVERIFY(!r.text.contains(QStringLiteral("-4")));
    }

    // The menu opens the three reports by name.
    void openedByName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("detail") << "租赁材料明细报表"
                                << "租赁材料报表明细";
        QTest::newRow("statistics") << "租赁材料统计报表"
                                    << "租赁材料统计报表";
        QTest::newRow("balance") << "租赁材料结余清单报表"
                                 << "租赁材料结余清单报表";
    }
    void openedByName() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        TestEnv env;
        QString shown;
        env.dialogs.then([&shown](QDialog* dlg) {
            shown = dlg->windowTitle();
            return int(QDialog::Rejected);
        });
        QCOMPARE(OpenRegisteredForm(name), int(QDialog::Rejected));
        QCOMPARE(shown, caption);
    }
};

CORVANE_TEST(TstRentalReports)
#include "tst_rentalreports.moc"
