/*
 * Tests the small registers of numbered names: departments in the table 工种, and income or expense
 * categories in 综合项目表. NameListDriver shows either form and works its grid, its two boxes (Txt(0)
 * the number, Txt(1) the name) and its buttons Cmd(0) to Cmd(5). A typical path begins an entry
 * with Cmd(0) or picks a row and presses Cmd(2), types a name and saves with Cmd(3). The tests
 * then compare the table, the grid, the prompts and the form's mode, which stays as it was when a
 * save is refused.
 */
#include "MasterFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "core/app/AppContext.h"
#include "masterdata/NameRegisterForm.h"

#include <QLabel>

using namespace MasterFixture;

namespace {

// Constructor arguments are passed on to the form, so DepartmentForm is built with none and
// CategoryForm with its kind.
template <class Form> struct NameListDriver {
    Form form;
    template <class... Args> explicit NameListDriver(Args&&... args) : form(std::forward<Args>(args)...) {
        form.show();
        // By default a failed QVERIFY only returns from this constructor: the failure is recorded,
        // but the calling test goes on.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
    // The word template is needed because the type of form depends on Form; without it the < would
    // be parsed as less-than.
    FlexGrid* grid() { return form.template findChild<FlexGrid*>(QStringLiteral("MSF")); }
    QLineEdit* txt(int i) { return form.template findChild<QLineEdit*>(QStringLiteral("Txt(%1)").arg(i)); }
    // 0 adds, 1 deletes, 2 modifies, 3 saves and 4 exits; the tests press 5 to drop an entry under
    // way before going on.
    void press(int i) { click(&form, QStringLiteral("Cmd(%1)").arg(i)); }
    void saveAs(const QString& name) {
        type(txt(1), name);
        press(3);
    }
};

// An empty table gives an empty string, which the cases expecting nothing stored rely on.
QString departments() {
    return rows(QStringLiteral("SELECT 编号, 名称 FROM 工种 ORDER BY 编号")).join(QLatin1Char(','));
}

} // namespace

class TstNameLists : public QObject {
    Q_OBJECT

private slots:
    // The trailing underscore keeps this apart from the helper departments(), which a member of
    // the same name would hide inside the class.
    void departments_() {
        TestEnv env;
        NameListDriver<DepartmentForm> d;
        QCOMPARE(d.form.objectName(), QStringLiteral("职务设置"));
        QCOMPARE(d.form.windowTitle(), QStringLiteral("部门设置"));
        QCOMPARE(d.grid()->textMatrix(0, 1), QStringLiteral("部门"));
        d.press(0);
        QCOMPARE(d.txt(0)->text(), QStringLiteral("1"));
        // Blanks round the name are cut off before storing, so the table gets "木工".
        d.saveAs(QStringLiteral(" 木工 "));
        d.press(0);
        QCOMPARE(d.txt(0)->text(), QStringLiteral("2"));
        d.saveAs(QStringLiteral("钢筋工"));
        QCOMPARE(departments(), QStringLiteral("1|木工,2|钢筋工"));
        QCOMPARE(gridRows(d.grid()), (QStringList{"1|木工", "2|钢筋工"}));
        QVERIFY(env.prompts.shown.isEmpty()); // the list is read again without a question

        // A name in use, typed with blanks, is refused; the mode and the boxes stay.
        d.press(0);
        d.saveAs(QStringLiteral("木工 "));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("该工种名称已经存在，请检查！")});
        QCOMPARE(d.form.mode(), NameRegisterForm::ModeAdd);
        QCOMPARE(d.txt(1)->text(), QStringLiteral("木工 "));

        // A change keeping the name is refused too; another name is stored.
        env.prompts.clear();
        d.press(5);
        clickCell(d.grid(), 2);
        d.press(2);
        d.press(3);
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("该工种名称已经存在，请检查！")});
        // The refused save left the form in modifying mode, so row 2 can be saved under another
        // name without pressing Cmd(2) again.
        d.saveAs(QStringLiteral("瓦工"));
        QCOMPARE(departments(), QStringLiteral("1|木工,2|瓦工"));
        QCOMPARE(d.form.mode(), NameRegisterForm::ModeNone);
    }

    // 退出 over a name typed into an entry asks whether to save it: 取消 stays with the name, 是
    // stores it and closes; a register with nothing typed since the entry began closes at once.
    void closingOverATypedName_data() {
        // An answer of -1 means that no question is expected. "stored" is the whole table
        // afterwards: the first name entered gets number 1, hence "1|mu".
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("entry begun") << QString() << -1 << true << QString();
        QTest::newRow("typed, stay") << QStringLiteral("mu") << int(QMessageBox::Cancel) << false
                                     << QString();
        QTest::newRow("typed, discard") << QStringLiteral("mu") << int(QMessageBox::No) << true << QString();
        QTest::newRow("typed, save") << QStringLiteral("mu") << int(QMessageBox::Yes) << true
                                     << QStringLiteral("1|mu");
    }
    void closingOverATypedName() {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(QString, stored);
        TestEnv env;
        NameListDriver<DepartmentForm> d;
        d.press(0);
        if (!typed.isEmpty()) type(d.txt(1), typed);
        // Queued before Cmd(4) is pressed, since the question comes up during that click.
        if (answer >= 0) env.prompts.answer(QMessageBox::StandardButton(answer));
        d.press(4);
        QCOMPARE(env.prompts.texts(),
                 answer < 0 ? QStringList()
                            : QStringList{QStringLiteral("您添加或修改的数据未保存，是否保存?")});
        QCOMPARE(d.form.isVisible(), !closed);
        QCOMPARE(departments(), stored);
        if (!closed) QCOMPARE(d.txt(1)->text(), typed);
    }

    // 保存 with nothing begun stores nothing, but still says when the name is in use.
    void savingWithNothingBegun() {
        TestEnv env;
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 工种 (编号, 名称) VALUES (1, '木工')")));
        NameListDriver<DepartmentForm> d;
        d.saveAs(QStringLiteral("木工 "));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("该工种名称已经存在，请检查！")});
        QCOMPARE(d.txt(1)->text(), QStringLiteral("木工 "));
        env.prompts.clear();
        d.txt(1)->clear();
        d.saveAs(QStringLiteral("瓦工"));
        QVERIFY(env.prompts.shown.isEmpty());
        QCOMPARE(departments(), QStringLiteral("1|木工"));
        QCOMPARE(gridRows(d.grid()), QStringList{"1|木工"});
    }

    // Enter (like Tab) goes from the name box through the buttons as they stand, row by row.
    void enterRunsThroughTheButtonsInRows() {
        TestEnv env;
        NameListDriver<DepartmentForm> d;
        // Keyboard focus is only dependable in an active window, so the walk waits for activation.
        d.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.form));
        d.txt(1)->setFocus();
        // The order follows the places of the buttons, not their numbers: Cmd(2) comes before
        // Cmd(1), and Cmd(5) before Cmd(3).
        QCOMPARE(enterWalk(6), (QStringList{"Cmd(0)", "Cmd(2)", "Cmd(1)", "Cmd(5)", "Cmd(3)", "Cmd(4)"}));
    }

    void deletingAndNumbers() {
        TestEnv env;
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 工种 (编号, 名称) VALUES (1, '木工'), (2, '瓦工')")));
        NameListDriver<DepartmentForm> d;
        d.press(1);
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("您没有选择要删除的记录，不能删除！")});
        env.prompts.clear();
        clickCell(d.grid(), 2);
        d.press(1);
        QVERIFY(env.prompts.shown.isEmpty());
        QCOMPARE(departments(), QStringLiteral("1|木工"));
        QCOMPARE(d.txt(1)->text(), QStringLiteral("瓦工")); // the boxes still show the deleted row
        // The new number is one above the highest left in the table. With 2 deleted only 1
        // remains, so 2 is given out again.
        d.press(0);
        QCOMPARE(d.txt(0)->text(), QStringLiteral("2"));

        // 修改 with no row chosen changes nothing and says so; the form stays in modifying mode.
        d.press(5);
        // The number box tells which row a change goes to; emptied, it leaves the save without a
        // row to change.
        d.txt(0)->clear();
        d.press(2);
        d.saveAs(QStringLiteral("油漆工"));
        QCOMPARE(env.prompts.shown.size(), 1);
        QVERIFY(env.prompts.last().startsWith(QStringLiteral("保存信息出现错误！")));
        QCOMPARE(d.form.mode(), NameRegisterForm::ModeModify);
        QCOMPARE(departments(), QStringLiteral("1|木工"));
    }

    // Both kinds share one table and one run of numbers: 1 to 4 are income, 5 to 14 expenses.
    void categoriesByKind_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("income") << "入帐"
                                << "收款类别登记"
                                << "类别名称"
                                << QStringList{"1|工程付款", "2|固定资产报废清理", "3|废品清理",
                                               "4|其它收款"};
        QTest::newRow("expense") << "其它支出"
                                 << "其它支出科目登记"
                                 << "科目名称"
                                 << QStringList{"5|招待费", "6|质检费",        "7|菜金费",  "8|劳动保护费",
                                                "9|差旅费", "10|临时设施摊销", "11|办公费", "12|上缴管理费",
                                                "13|税金",  "14|其它各项支出"};
    }
    void categoriesByKind() {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QString, header);
        QFETCH(QStringList, listed);
        TestEnv env;
        NameListDriver<CategoryForm> d(kind);
        QCOMPARE(d.form.objectName(), QStringLiteral("支出项目登记"));
        QCOMPARE(d.form.windowTitle(), caption);
        QCOMPARE(d.grid()->textMatrix(0, 1), header);
        QCOMPARE(d.form.findChild<QLabel*>(QStringLiteral("Lab"))->text(), header);
        // The number box is hidden for categories but still filled, so the next number can be read
        // from it below.
        QVERIFY(d.txt(0)->isHidden());
        QCOMPARE(gridRows(d.grid()), listed);

        // Numbers run over both kinds; a name of the other kind may stand in this one too.
        d.press(0);
        // 14 categories exist over both kinds, so the next number is 15 whichever kind is open.
        QCOMPARE(d.txt(0)->text(), QStringLiteral("15"));
        // Each kind gets a name that so far stands only in the other one, and it is accepted
        // without a prompt.
        d.saveAs(kind == QStringLiteral("入帐") ? QStringLiteral("招待费") : QStringLiteral("其它收款"));
        QVERIFY(env.prompts.shown.isEmpty());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 综合项目表 WHERE 类别 = ?"), {kind}),
                 listed.size() + 1);
        d.press(0);
        // Takes the name out of a listed row, "工程付款" from "1|工程付款". Within its own kind a name in
        // use is refused.
        d.saveAs(listed.first().section(QLatin1Char('|'), 1));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("该名称已经存在，请检查！")});
    }

    // Category 1, 工程付款, may be neither deleted nor renamed, because the cost statistics depend on
    // it. "button" is the number of the Cmd button pressed.
    void paymentCategoryStays_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("delete") << 1 << "该类别不能删除，在工程成本实时统计功能中将使用到！";
        QTest::newRow("rename") << 2 << "该类别不能修改，在工程成本实时统计功能中将使用到！";
    }
    void paymentCategoryStays() {
        QFETCH(int, button);
        QFETCH(QString, message);
        TestEnv env;
        NameListDriver<CategoryForm> d(QStringLiteral("入帐"));
        clickCell(d.grid(), 1);
        QCOMPARE(d.txt(1)->text(), QStringLiteral("工程付款"));
        d.press(button);
        // A delete is refused at the click, while the rename is carried through to saving. Either
        // way exactly one message may appear.
        if (button == 2) d.saveAs(QStringLiteral("工程款"));
        QCOMPARE(env.prompts.texts(), QStringList{message});
        QCOMPARE(rows(QStringLiteral("SELECT 类别, 名称 FROM 综合项目表 WHERE 编号 = 1")),
                 QStringList{"入帐|工程付款"});
        // Other rows go as usual.
        env.prompts.clear();
        // Leaves the modifying mode the refused rename may still be in, so that another row can be
        // chosen and deleted.
        d.press(5);
        clickCell(d.grid(), 3);
        d.press(1);
        QVERIFY(env.prompts.shown.isEmpty());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 综合项目表 WHERE 编号 = 3")), 0);
    }
};

CORVANE_TEST(TstNameLists)
#include "tst_namelists.moc"
