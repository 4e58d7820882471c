/*
 * Drives the head-count form through its own widgets and checks what it shows, which prompts it
 * raises and which rows reach 员工考核表. Each test creates its TestEnv first, then the sites it needs,
 * and only then the driver, which shows the form. Input goes through the driver's typing and
 * button helpers, and results are read back from the widgets, the recorded prompts and the table.
 */
#include "StaffFixture.h"
#include "TestRegistry.h"

#include "documents/FormRegistry.h"
#include "staff/HeadCountForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>

using namespace StaffFixture;

namespace {

// Widgets are found by object name. findChild gives null for an unknown name and the callers use
// the pointer unchecked, so an index or name must exist on the form. Command5 is 添加, 6 opens the
// shown row for editing, 7 saves and 8 is 取消.
struct HeadCountDriver {
    HeadCountForm form;
    HeadCountDriver() { showActive(&form); }
    QLineEdit* text(int i) { return form.findChild<QLineEdit*>(QStringLiteral("Text%1").arg(i)); }
    QComboBox* box(const QString& name) { return form.findChild<QComboBox*>(name); }
    void press(int i) { click(&form, QStringLiteral("Command%1").arg(i)); }
    // 添加 with the trade, the site, the contractor and the counts.
    void add(const QString& trade, const QString& site, const QString& contractor,
             const QString& skilled = {}, const QString& unskilled = {}) {
        // 添加 comes first because it gives the row its number and date and puts the form into
        // Adding.
        press(5);
        type(box(QStringLiteral("Combo2")), trade);
        type(text(4), skilled);
        type(text(2), unskilled);
        // The site goes in before the contractor, since Combo1 prompts as soon as it gets the
        // focus while no site is chosen.
        type(box(QStringLiteral("Cmb")), site);
        type(box(QStringLiteral("Combo1")), contractor);
    }
};

// Ordered by 编号, so value(1) is the second row added.
QStringList storedHeads() {
    return rows(QStringLiteral(
        "SELECT 编号, 姓名, 工种, 日期, 大工人数, 小工人数, 工地名称 FROM 员工考核表 ORDER BY 编号"));
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table whose rows its
// namesake is run with.
class TstHeadCount : public QObject {
    Q_OBJECT

private slots:
    // The close box over a count being added (退出 is greyed then) asks whether to save it: 取消
    // stays with it, 否 drops it, 是 saves it; a form only browsed closes at once.
    void closingAsksOverAnUnsavedCount_data() {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("saved");
        // An answer of -1 means that no prompt is expected.
        QTest::newRow("browsed") << false << -1 << true << 0;
        QTest::newRow("typed, stay") << true << int(QMessageBox::Cancel) << false << 0;
        QTest::newRow("typed, discard") << true << int(QMessageBox::No) << true << 0;
        QTest::newRow("typed, save") << true << int(QMessageBox::Yes) << true << 1;
    }
    void closingAsksOverAnUnsavedCount() {
        QFETCH(bool, typed);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(int, saved);
        TestEnv env;
        addSite(1, QStringLiteral("一号楼"));
        HeadCountDriver d;
        if (typed)
            d.add(QStringLiteral("木工"), QStringLiteral("一号楼"), QStringLiteral("张木匠"),
                  QStringLiteral("3"));
        env.prompts.clear();
        // The answer is queued before close(), because the question is asked while close() is
        // still running.
        if (answer >= 0) env.prompts.answer(QMessageBox::StandardButton(answer));
        d.form.close();
        // Only the first prompt is compared, so a further message from the save does not matter.
        if (answer < 0)
            QCOMPARE(env.prompts.texts(), QStringList());
        else
            QCOMPARE(env.prompts.texts().value(0), QStringLiteral("您添加或修改的数据未保存，是否保存?"));
        QCOMPARE(d.form.isVisible(), !closed);
        QCOMPARE(storedHeads().size(), saved);
        // Staying must also keep the typed count.
        if (!closed) QCOMPARE(d.text(4)->text(), QStringLiteral("3"));
    }

    void addsBrowsesAndCorrectsRows() {
        TestEnv env;
        addSite(1, QStringLiteral("一号楼"));
        // 工地编号 1 ties both contractors to the site added above, which is why Combo1 offers two.
        QVERIFY(Sql::exec(
            QStringLiteral("INSERT INTO 承包商 (工地编号, 承包商编号, 承包商名称) VALUES (1, 1, '张木匠'), "
                           "(1, 2, '李瓦匠')")));
        QVERIFY(FormRegistry::instance().has(QStringLiteral("员工考勤登记")));
        HeadCountDriver d;
        QCOMPARE(d.form.windowTitle(), QStringLiteral("班组考勤登记"));
        QCOMPARE(d.text(1)->text(), QString());
        d.add(QStringLiteral("木工"), QStringLiteral("一号楼"), QStringLiteral("张木匠"));
        // The number is given on 添加, before anything is saved.
        QCOMPARE(d.text(1)->text(), QStringLiteral("1"));
        QCOMPARE(d.text(3)->text(), QStringLiteral("2014-07-01"));
        QCOMPARE(d.box(QStringLiteral("Combo1"))->count(), 2);
        d.press(7);
        QCOMPARE(env.prompts.last(), QStringLiteral("您已成功保存了刚才的操作"));
        // A site kept, a trade typed that the list lacks.
        d.add(QStringLiteral("钢筋工"), QStringLiteral("一号楼"), QStringLiteral("李瓦匠"),
              QStringLiteral("3"), QStringLiteral("5"));
        d.press(7);
        // The counts left blank in the first row are stored as 0.
        QCOMPARE(storedHeads(), (QStringList{"1|张木匠|木工|2014-07-01|0|0|一号楼",
                                             "2|李瓦匠|钢筋工|2014-07-01|3|5|一号楼"}));

        // Browsing stops at the ends: Command2 on row 1 stays on 1, and Command4 then Command3
        // finish on row 2 of two.
        d.press(1);
        QCOMPARE(d.text(1)->text(), QStringLiteral("1"));
        d.press(2);
        QCOMPARE(d.text(1)->text(), QStringLiteral("1"));
        d.press(4);
        d.press(3);
        QCOMPARE(d.text(1)->text(), QStringLiteral("2"));
        d.press(6);
        // The number is locked during an edit, so the save rewrites row 2 and only its skilled
        // count goes from 3 to 4.
        QVERIFY(d.text(1)->isReadOnly());
        type(d.text(4), QStringLiteral("4"));
        d.press(7);
        QCOMPARE(storedHeads().value(1), QStringLiteral("2|李瓦匠|钢筋工|2014-07-01|4|5|一号楼"));

        // 取消 after 添加 shows the row shown before, and nothing is added.
        d.press(5);
        d.press(8);
        QCOMPARE(d.text(1)->text(), QStringLiteral("2"));
        QCOMPARE(d.form.mode(), HeadCountForm::Browsing);
        QCOMPARE(storedHeads().size(), 2);
    }

    void refusesAnIncompleteRow_data() {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("contractor");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("skilled");
        QTest::addColumn<QString>("message");
        QTest::newRow("no contractor") << "一号楼"
                                       << ""
                                       << ""
                                       << ""
                                       << "请把要保存的信息添完整";
        // The shape is right but February has no 30th, so the calendar is checked too.
        QTest::newRow("not a date") << "一号楼"
                                    << "张木匠"
                                    << "2014-02-30"
                                    << ""
                                    << "输入的日期格式不合法，请重新输入！正确的格式应为：YYYY-MM-DD";
        QTest::newRow("a fraction of a worker") << "一号楼"
                                                << "张木匠"
                                                << ""
                                                << "1.5"
                                                << "大工人数必须为整数！";
        // A whole number, so it passes the integer check and fails only on the limit.
        QTest::newRow("workers past the range") << "一号楼"
                                                << "张木匠"
                                                << ""
                                                << "1000000000000"
                                                << "大工人数超出范围，最大为999999999999.99！";
    }
    void refusesAnIncompleteRow() {
        QFETCH(QString, site);
        QFETCH(QString, contractor);
        QFETCH(QString, date);
        QFETCH(QString, skilled);
        QFETCH(QString, message);
        TestEnv env;
        addSite(1, QStringLiteral("一号楼"));
        HeadCountDriver d;
        d.add(QStringLiteral("木工"), site, contractor, skilled);
        // Typed after add(), since 添加 fills in the date; an empty column keeps that one.
        if (!date.isEmpty()) type(d.text(3), date);
        env.prompts.clear();
        d.press(7);
        QCOMPARE(env.prompts.last(), message);
        // A refused save stays in Adding, so the input can be corrected.
        QCOMPARE(d.form.mode(), HeadCountForm::Adding);
        QCOMPARE(storedHeads().size(), 0);
    }

    void theContractorNeedsASite() {
        TestEnv env;
        HeadCountDriver d;
        d.press(5);
        // Focus alone raises the prompt; nothing is typed or saved.
        d.box(QStringLiteral("Combo1"))->setFocus();
        QCOMPARE(env.prompts.last(), QStringLiteral("工地名称不能为空，请选择工地名称！"));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp.
CORVANE_TEST(TstHeadCount)
#include "tst_headcount.moc"
