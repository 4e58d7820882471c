/*
 * Runs the register forms through one shared scenario: fill in a record, confirm it and answer No,
 * change a box with the listed row chosen, confirm again, then save. Each data row is a
 * RegisterCase, which carries all that differs between the forms, so the test body has no branch
 * for a particular register. The seed fills the tables first, then the form is created by name,
 * and its boxes are found by object name. The grid, the entry mode and the prompts are checked
 * along the way, and a count in the database closes the run.
 */
#include "FormDriver.h"
#include "RentalFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "TripFixture.h"

#include "documents/FormRegistry.h"
#include "documents/ListEntryForm.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <memory>

using namespace FormSteps;

namespace {

// One register: what its fixture holds, the record typed box by box (a null text only enters the
// box, so that it fills itself), the box changed afterwards on the chosen row, and what counts
// the records stored.
struct RegisterCase {
    // The name handed to FormRegistry, also printed when no ListEntryForm comes back for it.
    QString form;
    // Runs once the TestEnv exists and before the form is created, so the form finds these rows
    // whenever it reads its lists.
    std::function<void()> seed;
    // Pairs of object name and text, entered in this order, which need not follow the index in the
    // name.
    QList<QPair<QString, QString>> record;
    QString changed;
    QString changedTo;
    // A whole SELECT that must give 1 after the save, so the seed must put no rows of its own in
    // that table.
    QString storedCount;
    bool confirmStaysOn = false; // 确认 on after an accepted 确认 (it then changes nothing)
};

// Shared by the three sundry registers; the item name and size here must stay the same as those in
// sundryRecord().
void sundrySeed() {
    addReceivingSite(true);
    setStock(QStringLiteral("铁钉"), QStringLiteral("50mm"), 10, 2, QStringLiteral("公斤"),
             QStringLiteral("零星材料"));
    // The category repeats the one given to setStock, so that the item and its stock agree.
    exec(QStringLiteral("INSERT INTO 材料品名表 (编号, 类别, 品名) VALUES (901, '零星材料', '铁钉')"));
}

// Cmb(2) is entered last, after Cmb(5). No text is null here, so no box is left to fill itself.
QList<QPair<QString, QString>> sundryRecord() {
    return {{"Cmb(0)", QStringLiteral("铁钉")},     {"Cmb(1)", QStringLiteral("50mm")},
            {"Txt(2)", QStringLiteral("2")},        {"Cmb(3)", QStringLiteral("一号工地")},
            {"Cmb(4)", QStringLiteral("张氏班组")}, {"Cmb(5)", QStringLiteral("张大")},
            {"Cmb(2)", QStringLiteral("基础")}};
}

// Shared by both wage cases. The site 一号楼, the trade 木工 and the worker 丙 are the values their
// records choose, so a change here has to be made there too.
void staffSeed() {
    addSite(1, QStringLiteral("一号楼"));
    exec(QStringLiteral("INSERT INTO 工种 (编号, 名称) VALUES (101, '木工')"));
    exec(QStringLiteral("INSERT INTO 员工表 (编号, 姓名, 工种, 电话, 工资类型, 基本工资, 欠款金额) VALUES "
                        "('YG002', '丙', '木工', '', '月工资', 3000, 0)"));
}

// The box entered as a user enters it, then given its text: an item of its list is chosen.
void enter(QWidget* box, const QString& text) {
    // A failed check returns from this helper only: the test is marked as failed, but the caller
    // goes on to the next box.
    QVERIFY2(box, "missing box");
    // isHidden() is true only for a box hidden explicitly, not for one whose parent is not shown
    // yet. A record may therefore name a box that the form keeps hidden.
    if (box->isHidden()) return;
    // Focus comes before the null check, because a box with a null text still needs its focus
    // event. An empty text that is not null would go on and be typed.
    box->setFocus(Qt::TabFocusReason);
    if (text.isNull()) return;
    if (auto* c = qobject_cast<QComboBox*>(box)) {
        // findText matches the whole text, case included, and gives -1 when the list lacks it; the
        // text is then typed into the edit line instead.
        const int i = c->findText(text);
        if (i >= 0)
            chooseItem(c, text);
        else
            c->setEditText(text);
    } else if (auto* t = qobject_cast<QLineEdit*>(box)) {
        // setText emits textChanged but not textEdited, so only handlers of the former see this
        // entry.
        t->setText(text);
    }
}

// Unlike enter(), this moves no focus and chooses no list item. A null box, or one of another
// kind, is passed over silently, so the name in changed must match a box on the form.
void setText(QWidget* box, const QString& text) {
    if (auto* c = qobject_cast<QComboBox*>(box))
        c->setEditText(text);
    else if (auto* t = qobject_cast<QLineEdit*>(box))
        t->setText(text);
}

} // namespace

// Lets a RegisterCase travel in the QVariant behind the test table. It has to stand at global
// scope, after the full definition of the type.
Q_DECLARE_METATYPE(RegisterCase)

class TstRegisterEntry : public QObject {
    Q_OBJECT

private slots:
    // Every register: after No to the continue question the entry has ended, so a row of the new
    // list chosen and changed is not entered again by 确认 (nor changed: a new list's rows are
    // taken out with 清除), and the save stores the one record entered.
    void noEndsTheEntry_data() {
        // The column name must equal the variable name given to QFETCH in the test.
        QTest::addColumn<RegisterCase>("c");
        using namespace RentalFixture;
        // The sundry registers differ only in form and table. All three enter a 2 in Txt(2) and
        // later try to turn it into 1.
        const auto sundry = [](const QString& form, const QString& table) {
            return RegisterCase{form,
                                sundrySeed,
                                sundryRecord(),
                                QStringLiteral("Txt(2)"),
                                QStringLiteral("1"),
                                QStringLiteral("SELECT count(*) FROM ") + table};
        };
        // Built in a lambda called on the spot, since this is the one row that has to set
        // confirmStaysOn.
        QTest::newRow("sundry issue") << [&] {
            RegisterCase c = sundry(QStringLiteral("零星材料出库登记"), QStringLiteral("零星材料出库表"));
            c.confirmStaysOn = true;
            return c;
        }();
        QTest::newRow("sundry return")
            << sundry(QStringLiteral("零星材料退库登记"), QStringLiteral("零星材料退库表"));
        QTest::newRow("lending") << sundry(QStringLiteral("借用登记"), QStringLiteral("借用表"));
        QTest::newRow("bulk return") << RegisterCase{QStringLiteral("建材退库登记"),
                                                     [] {
                                                         addReceivingSite(true);
                                                         setStock(QStringLiteral("水泥"),
                                                                  QStringLiteral("325#"), 100, 300);
                                                     },
                                                     {{"Cmb(0)", QStringLiteral("一号工地")},
                                                      {"Cmb(1)", QStringLiteral("张氏班组")},
                                                      {"Cmb(2)", QStringLiteral("水泥")},
                                                      {"Cmb(3)", QStringLiteral("325#")},
                                                      {"Txt(3)", QStringLiteral("2")},
                                                      {"Cmb(4)", QStringLiteral("基础")},
                                                      {"Cmb(5)", QStringLiteral("张大")}},
                                                     QStringLiteral("Txt(3)"),
                                                     QStringLiteral("1"),
                                                     QStringLiteral("SELECT count(*) FROM 材料退库表")};
        // Txt(3) and Txt(4) are null, so they only receive focus, after the 10 in Txt(2) they
        // follow.
        QTest::newRow("rental") << RegisterCase{QStringLiteral("租赁材料登记"),
                                                [] {
                                                    addFirm(1, kFirm);
                                                    addRent(1, kTube, QStringLiteral("6m"), 0.5);
                                                    addRentalStock(kTube, QStringLiteral("6m"), 120,
                                                                   QStringLiteral("根"));
                                                    addSite(1, kSite);
                                                },
                                                {{"Cmb(0)", kFirm},
                                                 {"Cmb(1)", QStringLiteral("租")},
                                                 {"Cmb(2)", kTube},
                                                 {"Cmb(3)", QStringLiteral("6m")},
                                                 {"Cmb(4)", QStringLiteral("根")},
                                                 {"Txt(2)", QStringLiteral("10")},
                                                 {"Txt(3)", QString()},
                                                 {"Txt(4)", QString()},
                                                 {"Cmb(5)", kSite}},
                                                QStringLiteral("Txt(2)"),
                                                QStringLiteral("5"),
                                                QStringLiteral("SELECT count(*) FROM 租赁明细表")};
        QTest::newRow("trip") << RegisterCase{QStringLiteral("运输登记"),
                                              TripFixture::prepare,
                                              {{"Cmb(0)", QStringLiteral("顺达运输")},
                                               {"Txt(2)", QStringLiteral("砂场")},
                                               {"Cmb(1)", QStringLiteral("自卸车")},
                                               {"Txt(3)", QStringLiteral("一号工地")},
                                               {"Txt(4)", QStringLiteral("1")},
                                               {"Cmb(3)", QStringLiteral("30")},
                                               {"Cmb(4)", QStringLiteral("已付")},
                                               {"Cmb(2)", QStringLiteral("一号工地")}},
                                              QStringLiteral("Txt(4)"),
                                              QStringLiteral("3"),
                                              QStringLiteral("SELECT count(*) FROM 运力明细表")};
        // One loop gives two rows: the flag picks the form, the name of the payment box and the
        // table counted, while seed and values are the same.
        for (const bool expense : {true, false}) {
            const QString form = expense ? QStringLiteral("其它支出登记") : QStringLiteral("入帐登记");
            QTest::newRow(expense ? "expense" : "income")
                << RegisterCase{form,
                                [] {
                                    addSite(1, QStringLiteral("一号工地"));
                                    addStaff(1, QStringLiteral("李四"));
                                },
                                {{"CmbXm", QStringLiteral("杂费")},
                                 {expense ? "CmbFkFs" : "CmbSkFs", QStringLiteral("现金")},
                                 {"Txt(2)", QStringLiteral("12")},
                                 {"Cmb", QStringLiteral("一号工地")},
                                 {"CmbPerson", QStringLiteral("李四")}},
                                QStringLiteral("Txt(2)"),
                                QStringLiteral("99"),
                                QStringLiteral("SELECT count(*) FROM ") +
                                    (expense ? QStringLiteral("其它支出表") : QStringLiteral("入帐表"))};
        }
        QTest::newRow("wage payment") << RegisterCase{QStringLiteral("工资表登记"),
                                                      staffSeed,
                                                      {{"Cmb(3)", QStringLiteral("一号楼")},
                                                       {"Cmb(0)", QStringLiteral("丙")},
                                                       {"Cmb(1)", QStringLiteral("现金")},
                                                       {"Txt(2)", QString()}},
                                                      QStringLiteral("Txt(2)"),
                                                      QStringLiteral("10"),
                                                      QStringLiteral("SELECT count(*) FROM 工资表")};
        // The box changed later, Txt(7), is not part of the record; Txt(8) is only entered.
        QTest::newRow("wage settlement")
            << RegisterCase{QStringLiteral("工资结算"),
                            staffSeed,
                            {{"Cmb(0)", QStringLiteral("一号楼")},
                             {"Cmb(1)", QStringLiteral("木工")},
                             {"Cmb(2)", QStringLiteral("丙")},
                             {"Txt(8)", QString()},
                             {"Cmb(3)", QStringLiteral("现金")}},
                            QStringLiteral("Txt(7)"),
                            QStringLiteral("10"),
                            QStringLiteral("SELECT count(*) FROM 员工工资结算表")};
    }
    void noEndsTheEntry() {
        QFETCH(RegisterCase, c);
        TestEnv env;
        c.seed();
        // The dialog has no parent, so the unique_ptr owns it. Being declared after env, it is
        // destroyed first, while the environment still exists.
        std::unique_ptr<QDialog> dlg(FormRegistry::instance().create(c.form, nullptr));
        auto* form = qobject_cast<ListEntryForm*>(dlg.get());
        QVERIFY2(form, qPrintable(c.form));
        form->show();
        QApplication::setActiveWindow(form);
        // Focus events reach a box only in the active window, and enter() depends on them.
        QVERIFY(QTest::qWaitForWindowActive(form));
        const auto box = [&](const QString& name) { return form->findChild<QWidget*>(name); };
        form->button(ListEntryForm::Add)->trigger();
        for (const auto& [name, text] : c.record)
            enter(box(name), text);
        // The answer is set up before the click because the question is asked while the click is
        // being handled.
        env.prompts.no();
        click(box(QStringLiteral("Cmd(3)")));
        // Two rows are the heading and the one record, which is why row 1 is clicked below.
        QCOMPARE(form->listGrid()->rows(), 2);
        QCOMPARE(form->entryMode(), int(ListEntryForm::Idle));
        QCOMPARE(box(QStringLiteral("Cmd(3)"))->isEnabled(), c.confirmStaysOn);
        // Taken once the entry has ended, as the state the second 确认 must leave untouched.
        const QStringList listed = gridRows(form->listGrid());

        clickCell(form->listGrid(), 1, 1);
        setText(box(c.changed), c.changedTo);
        // Drops the texts recorded for the first 确认, so the check below sees only what the second
        // one asks.
        env.prompts.clear();
        click(box(QStringLiteral("Cmd(3)")));
        QCOMPARE(env.prompts.texts(), QStringList());
        // Compares contents and not just the number of rows, so it catches a changed row as well
        // as an added one: in the sundry cases a 2 turned into 1 would fail here.
        QCOMPARE(gridRows(form->listGrid()), listed);
        QCOMPARE(form->entryMode(), int(ListEntryForm::Idle));

        env.prompts.no();
        form->button(ListEntryForm::Save)->trigger();
        // 0 would mean that the save stored nothing, and 2 that the record was entered twice.
        QCOMPARE(count(c.storedCount), 1);
    }
};

// The .moc include must follow the class, because a Q_OBJECT class defined in a .cpp file gets its
// meta-object code that way.
CORVANE_TEST(TstRegisterEntry)
#include "tst_registerentry.moc"
