/*
 * Tests the form that chooses whether stock may come in only under a plan, kept as the row 强制计划 in
 * 流程表 and as forcePlanFlag in the application context. Each test sets that flag before building
 * the form, picks a radio button, then presses Cmd(0) to store or Cmd(1) to leave. Storing has to
 * change the table and the flag together; leaving has to change neither.
 */
#include "MasterFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "core/app/AppContext.h"
#include "masterdata/FlowSettingForm.h"

#include <QRadioButton>

using namespace MasterFixture;

namespace {

// Button numbers run opposite to the flag: Op(0) stands for flag 1 and Op(1) for flag 0.
QRadioButton* option(QDialog& f, int i) {
    return f.findChild<QRadioButton*>(QStringLiteral("Op(%1)").arg(i));
}
QStringList flowRows() {
    return rows(QStringLiteral("SELECT 流程名称, 流程标志 FROM 流程表 ORDER BY 编号"));
}
const QString kDone = QStringLiteral("您已经成功修改了材料入库流程！");

} // namespace

class TstFlowSetting : public QObject {
    Q_OBJECT

private slots:
    // "before" is a flag but "choose" is a button number. In the first case flag 1 shows Op(0)
    // checked, then Op(1) is clicked and 0 is stored.
    void showsAndStoresTheFlag_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("choose");
        QTest::newRow("plan to free") << 1 << 1;
        QTest::newRow("free to plan") << 0 << 0;
    }
    void showsAndStoresTheFlag() {
        QFETCH(int, before);
        QFETCH(int, choose);
        TestEnv env;
        // A new database may hold the row twice: both change together.
        QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 流程表")));
        QVERIFY(Sql::exec(
            QStringLiteral("INSERT INTO 流程表 (流程名称, 流程标志) VALUES ('强制计划', ?), ('强制计划', ?)"),
            {before, before}));
        // Kept equal to the rows just inserted, so that table and context agree when the form
        // opens.
        app().forcePlanFlag = before;
        FlowSettingForm f;
        QCOMPARE(f.objectName(), QStringLiteral("材料入库流程设置"));
        QCOMPARE(f.windowTitle(), QStringLiteral("材料流程设置"));
        QCOMPARE(option(f, 0)->isChecked(), before == 1);
        QCOMPARE(option(f, 1)->isChecked(), before == 0);
        QTest::mouseClick(option(f, choose), Qt::LeftButton);
        QVERIFY(!option(f, 1 - choose)->isChecked());
        click(&f, QStringLiteral("Cmd(0)"));
        const QString flag = choose == 0 ? QStringLiteral("1") : QStringLiteral("0");
        QCOMPARE(flowRows(), (QStringList{"强制计划|" + flag, "强制计划|" + flag}));
        QCOMPARE(env.prompts.texts(), QStringList{kDone});
        QCOMPARE(app().forcePlanFlag, choose == 0 ? 1 : 0);
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }

    // With no row to update, storing has to insert one, and exactly one.
    void makesTheRowWhenMissing() {
        TestEnv env;
        QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 流程表")));
        app().forcePlanFlag = 1;
        FlowSettingForm f;
        QTest::mouseClick(option(f, 1), Qt::LeftButton);
        click(&f, QStringLiteral("Cmd(0)"));
        QCOMPARE(flowRows(), QStringList{"强制计划|0"});
        QCOMPARE(env.prompts.texts(), QStringList{kDone});
        QCOMPARE(app().forcePlanFlag, 0);
    }

    // Clicking a button only changes the choice on the form; until Cmd(0) is pressed neither the
    // table nor the flag follows.
    void exitChangesNothing() {
        TestEnv env;
        const QStringList before = flowRows();
        app().forcePlanFlag = 1;
        FlowSettingForm f;
        QTest::mouseClick(option(f, 1), Qt::LeftButton);
        click(&f, QStringLiteral("Cmd(1)"));
        QCOMPARE(flowRows(), before);
        QCOMPARE(app().forcePlanFlag, 1);
        QVERIFY(env.prompts.shown.isEmpty());
    }
};

CORVANE_TEST(TstFlowSetting)
#include "tst_flowsetting.moc"
