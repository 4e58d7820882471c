/*
 * Seeds a purchase plan with receipts and a direct delivery against it, then checks how
 * PlanReceiving::fit judges the lines of a new receipt. Each test builds a CoreEnv, fills the
 * tables through preparePlan, turns short text lines into document rows with docLines and compares
 * the returned PlanFit. The table-driven test covers the verdict, the offending line and the
 * overruns; a second test covers a failing read. The expected figures are worked out from the
 * seeded quantities, so changing a row in preparePlan shifts them.
 */
#include "CoreEnv.h"
#include "TestRegistry.h"
#include "TestRows.h"

#include "core/materials/PlanReceiving.h"

using namespace TestRows;

namespace {

const QString kPlan = QStringLiteral("JH140701001");

// A bulk plan with cement on two lines (50 + 50), sand, lime planned in tenths and steel taken
// beyond its plan; against it receipts and a direct delivery, one receipt being saved again.
void preparePlan() {
    const QString cols =
        QStringLiteral("(编号, 序号, 工地名称, 物资类别, 品名, 规格, 单位, 数量, 计划单价, 计划金额, 类别2)");
    exec(QStringLiteral("INSERT INTO 采购计划表 %1 VALUES "
                        "(?, 1, '一号工地', '大材', '水泥', '325#', '吨', 50, 300, 15000, '地材'), "
                        "(?, 2, '一号工地', '大材', '黄砂', '标准', '吨', 100, 40, 4000, '地材'), "
                        "(?, 3, '一号工地', '大材', '水泥', '325#', '吨', 50, 300, 15000, '地材'), "
                        "(?, 4, '一号工地', '大材', '石灰', 'ab', '吨', 0.3, 10, 3, '地材'), "
                        "(?, 5, '一号工地', '大材', '钢筋', 'φ12', '吨', 10, 4000, 40000, '钢材'), "
                        "('JH140701002', 1, '一号工地', '零星材料', '铁钉', '2寸', '斤', 5, 6, 30, '')")
             .arg(cols),
         {kPlan, kPlan, kPlan, kPlan, kPlan});
    // DR140630003 names no plan, so its 500 must not count; if it did, no cement would be left
    // open. Steel has 15 received against 10 planned, which gives the case where the open quantity
    // would be negative.
    exec(QStringLiteral("INSERT INTO 材料入库表 (编号, 计划编号, 品名, 规格, 总量) VALUES "
                        "('DR140630001', ?, '水泥', '325#', 30), ('DR140630002', ?, '黄砂', '标准', 100), "
                        "('DR140630003', NULL, '水泥', '325#', 500), ('DR140630004', ?, '钢筋', 'φ12', 15), "
                        "('DR140630005', ?, '水泥', '325#', 10)"),
         {kPlan, kPlan, kPlan, kPlan});
    // Lies in a second table, so cement comes to 100 - (30 + 10 + 20) = 40 open only when both
    // sources are added.
    exec(QStringLiteral("INSERT INTO 大材直进直出表 (编号, 计划编号, 品名, 规格, 总量) VALUES "
                        "('DZJ140630001', ?, '水泥', '325#', 20)"),
         {kPlan});
}

// Lines written "品名/规格/总量".
QList<QVariantMap> docLines(const QStringList& lines) {
    QList<QVariantMap> out;
    for (const QString& l : lines) {
        const QStringList p = l.split(QLatin1Char('/'));
        // The quantity stays text here, so "0.1" is not turned into a binary fraction by the test
        // itself.
        out << QVariantMap{{QStringLiteral("品名"), p.value(0)},
                           {QStringLiteral("规格"), p.value(1)},
                           {QStringLiteral("总量"), p.value(2)}};
    }
    return out;
}

} // namespace

class TstPlanReceiving : public QObject {
    Q_OBJECT

private slots:
    // Cement has 100 planned, 30 + 20 received and 10 in DR140630005: 40 open, or 50 while
    // DR140630005 is the receipt being saved again.
    void fit_data() {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("excludeNo");
        QTest::addColumn<int>("problem");
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("overruns");
        const QString self = QStringLiteral("DR140630005");
        QTest::newRow("exactly the remainder")
            << kPlan << QStringList{"水泥/325#/40"} << QString() << int(PlanFit::Fits) << -1 << QStringList{};
        QTest::newRow("one unit over") << kPlan << QStringList{"水泥/325#/41"} << QString()
                                       << int(PlanFit::Fits) << -1 << QStringList{"水泥 325# 41 40"};
        // Each cement line alone is within the 40 open; only their sum, 30 + 10.001, exceeds it.
        // Sand has nothing open, but taking 0 is no overrun.
        QTest::newRow("two lines of one material over")
            << kPlan << QStringList{"水泥/325#/30", "黄砂/标准/0", "水泥/325#/10.001"} << QString()
            << int(PlanFit::Fits) << -1 << QStringList{"水泥 325# 40.001 40"};
        // As doubles 0.1 + 0.2 comes out above 0.3 and would report a false overrun. The grade AB
        // must also match the planned ab.
        QTest::newRow("tenths add up exactly") << kPlan << QStringList{"石灰/ab/0.1", "石灰/AB/0.2"}
                                               << QString() << int(PlanFit::Fits) << -1 << QStringList{};
        QTest::newRow("own rows not counted")
            << kPlan << QStringList{"水泥/325#/50"} << self << int(PlanFit::Fits) << -1 << QStringList{};
        QTest::newRow("own rows not counted, one over")
            << kPlan << QStringList{"水泥/325#/50.5"} << self << int(PlanFit::Fits) << -1
            << QStringList{"水泥 325# 50.5 50"};
        // The two steel lines merge into one overrun of 2 at the place of the first, ahead of
        // sand, although the plan lists sand earlier.
        QTest::newRow("received in full and beyond show 0 open, in document order")
            << kPlan << QStringList{"钢筋/φ12/1", "黄砂/标准/2", "钢筋/φ12/1"} << QString()
            << int(PlanFit::Fits) << -1 << QStringList{"钢筋 φ12 2 0", "黄砂 标准 2 0"};
        QTest::newRow("no plan") << QStringLiteral("  ") << QStringList{"水泥/325#/1"} << QString()
                                 << int(PlanFit::NoPlan) << -1 << QStringList{};
        QTest::newRow("unknown plan") << QStringLiteral("JH140701009") << QStringList{"水泥/325#/1"}
                                      << QString() << int(PlanFit::UnknownPlan) << -1 << QStringList{};
        QTest::newRow("plan of another category")
            << QStringLiteral("JH140701002") << QStringList{"铁钉/2寸/1"} << QString()
            << int(PlanFit::UnknownPlan) << -1 << QStringList{};
        // The line index counts from 0, and the first of the two unplanned lines is reported. The
        // 999 of cement yields no overrun, since a line outside the plan settles the result.
        QTest::newRow("second line outside the plan, before any overrun")
            << kPlan << QStringList{"水泥/325#/999", "石子/1-3/1", "黄砂/另/1"} << QString()
            << int(PlanFit::OutsidePlan) << 1 << QStringList{};
    }
    void fit() {
        QFETCH(QString, plan);
        QFETCH(QStringList, lines);
        QFETCH(QString, excludeNo);
        QFETCH(int, problem);
        QFETCH(int, line);
        QFETCH(QStringList, overruns);
        CoreEnv env;
        preparePlan();
        const PlanFit f = PlanReceiving::fit(plan, PlanCounting::bulk(), docLines(lines),
                                             QStringLiteral("总量"), QStringLiteral("材料入库表"), excludeNo);
        QCOMPARE(int(f.problem), problem);
        QCOMPARE(f.line, line);
        QStringList shown;
        // Joining the fields into one string per overrun lets a single comparison check names,
        // quantities, count and order.
        for (const PlanOverrun& o : f.overruns)
            shown << QStringList{o.name, o.grade, o.taken.text(), o.remaining.text()}.join(QLatin1Char(' '));
        QCOMPARE(shown, overruns);
    }

    // A database error while reading the plan is no fit and no overrun.
    void fitWhenThePlanCannotBeRead() {
        CoreEnv env;
        preparePlan();
        PlanCounting broken = PlanCounting::bulk();
        // The added table does not exist, so one unreadable source among valid ones must be enough
        // to fail the whole check.
        broken.receivedFrom.append({QStringLiteral("没有的表"), QStringLiteral("总量")});
        // One unit of cement would fit the 40 open, so ReadFailed can only come from the added
        // source.
        const PlanFit f = PlanReceiving::fit(kPlan, broken, docLines({QStringLiteral("水泥/325#/1")}),
                                             QStringLiteral("总量"));
        QCOMPARE(int(f.problem), int(PlanFit::ReadFailed));
        QVERIFY(f.overruns.isEmpty());
    }
};

CORVANE_TEST(TstPlanReceiving)
#include "tst_planreceiving.moc"
