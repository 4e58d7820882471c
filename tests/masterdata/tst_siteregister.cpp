/*
 * Drives the site register form as a user would, by clicks, keys and pastes, and checks the
 * outcome in the form, in the recorded prompts and in the database tables. A test first creates
 * its TestEnv, then writes any stored rows, and then builds the driver that shows the form. Sites
 * own contractors and stages, and contractors own pick-up persons, so a row has to be chosen in
 * the upper list before the lists under it can be used. Answers to questions are queued before the
 * click that raises them. Some rules are also checked on SiteStore directly, without a form.
 */
#include "MasterFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/InputFilters.h"
#include "core/app/AppContext.h"
#include "core/auth/OperationPasswords.h"
#include "core/common/PasswordHash.h"
#include "core/masterdata/SiteStore.h"
#include "documents/UnsavedWork.h"
#include "masterdata/SiteRegisterForm.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>

using namespace MasterFixture;

namespace {

// Asked after a new site, contractor or pick-up person has been stored, so seeing it also shows
// that the save went through. Yes starts another entry, No ends the adding.
const QString kSiteContinue = QStringLiteral("保存成功，是否继续添加下一条记录?");

// Reaches the form's widgets by object name and index. The site uses buttons 0, 1 and 9 to add,
// save and delete, with its number and name in boxes 0 and 1. Contractors use 3, 4 and 10 with
// boxes 2 and 3, pick-up persons 6, 7 and 11 with boxes 6 and 4, and stages 12, 13 and 15 with
// boxes 11 and 12. Lists 0 to 3 follow the same order.
struct SiteDriver {
    SiteRegisterForm form;
    SiteDriver() {
        // The window has to be exposed before the tests send mouse clicks and move the focus. Rows
        // a test wants listed are written before the driver is built.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
    // findChild gives null for an index the form does not have, and callers use the result
    // directly, so pass an index that exists.
    QLineEdit* text(int i) { return form.findChild<QLineEdit*>(QStringLiteral("Text1(%1)").arg(i)); }
    QLineEdit* date(int i) { return form.findChild<QLineEdit*>(QStringLiteral("TxtRq(%1)").arg(i)); }
    FlexGrid* list(int i) { return form.findChild<FlexGrid*>(QStringLiteral("Fgd1(%1)").arg(i)); }
    QPushButton* button(int i) { return form.findChild<QPushButton*>(QStringLiteral("Command1(%1)").arg(i)); }
    void press(int i) { QTest::mouseClick(button(i), Qt::LeftButton); }

    // A new site through 添加 and 保存, the continue question answered No.
    void addSite(TestEnv& env, const QString& name, const QString& end = QStringLiteral("2015-06-30")) {
        press(0);
        // The start date is not typed here because 添加 has already filled it in. The end date has
        // no such default and must be given for the save to pass.
        type(text(1), name);
        type(date(1), end);
        // The question comes up inside the click on 保存, which does not return until it is
        // answered, so the answer has to be waiting beforehand.
        env.prompts.no();
        press(1);
    }
    // 添加 and a site's name and dates typed, so that 保存 would store it.
    void startSite() {
        // Stops short of 保存, so the caller can fill a further box and queue its own answer first.
        press(0);
        type(text(1), QStringLiteral("A区"));
        type(date(0), QStringLiteral("2014-07-01"));
        type(date(1), QStringLiteral("2015-01-01"));
    }
    // 添加 and 保存 in one of the three lists under a site, answering No.
    void addUnder(TestEnv& env, int addButton, int nameBox, const QString& name) {
        // Chooses no site or contractor itself: the caller does that first, or leaves it out to
        // test the refusal. The save button is taken to be the one after the add button, which
        // holds for 3 and 4, 6 and 7, and 12 and 13.
        press(addButton);
        type(text(nameBox), name);
        env.prompts.no();
        press(addButton + 1);
    }
};

// Writes straight to the table, past the form and the store with their checks. The columns not
// named are left to the table, and the fixed start date is what changingASite expects to see in
// the form.
void insertSite(int no, const QString& name) {
    QVERIFY(Sql::exec(
        QStringLiteral("INSERT INTO 工地名称 (工地编号, 工地名称, 开始日期, 竣工日期) VALUES (?, ?, "
                       "'2014-01-01', '2014-12-31')"),
        {no, name}));
}

} // namespace

// In the tests that use both, TestEnv is declared before SiteDriver. Locals are destroyed in
// reverse order, so the form goes first, while the environment it works in still exists.
class TstSiteRegister : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row. The deletion tests store an
    // operation password, and hashing at full cost would slow them for no gain.
    void init() { PasswordHash::useMinimalCost(true); }

    void addingASite() {
        TestEnv env;
        SiteDriver d;
        // With no site chosen there is nothing to delete or edit, so the delete button and the
        // name box start off, and so does the contractor list.
        QVERIFY(!d.button(9)->isEnabled());
        QVERIFY(!d.text(1)->isEnabled());
        QCOMPARE(d.list(0)->rows(), 2); // header and one empty row
        QVERIFY(!d.list(1)->isEnabled());

        d.press(0);
        QCOMPARE(d.text(0)->text(), QStringLiteral("1"));
        QVERIFY(d.text(1)->isEnabled());
        QCOMPARE(d.date(0)->text(), QStringLiteral("2014-07-01"));
        // While a new site is being entered, adding and deleting are off and saving is on.
        QVERIFY(!d.button(0)->isEnabled() && !d.button(9)->isEnabled() && d.button(1)->isEnabled());

        // The typed values differ on purpose from what is stored: the blanks around the name are
        // trimmed, and 2015-3-1 becomes 2015-03-01.
        type(d.text(1), QStringLiteral("  阳光花园 "));
        type(d.text(7), QStringLiteral("框架"));
        type(d.text(8), QStringLiteral("1200.5"));
        type(d.date(1), QStringLiteral("2015-3-1"));
        type(d.text(10), QStringLiteral("500000"));
        type(d.text(13), QStringLiteral("300000"));
        env.prompts.no();
        d.press(1);

        QCOMPARE(env.prompts.shown.size(), 1);
        QCOMPARE(env.prompts.shown.first().text, kSiteContinue);
        QCOMPARE(env.prompts.shown.first().title, QStringLiteral("砚澄提示"));
        // Boxes left blank are stored as 0, here 楼层 and 人工费预算. The list below shows the same
        // record in its own way: amounts get two decimals, as in 500000.00, the area stays 1200.5,
        // and the cell after the area is blank rather than 0.
        QCOMPARE(
            rows(QStringLiteral(
                "SELECT 工地编号, 工地名称, 楼层, 结构, 建筑面积, 开始日期, 竣工日期, 预算金额, "
                "材料费预算, 人工费预算 FROM 工地名称")),
            QStringList{QStringLiteral("1|阳光花园|0|框架|1200.5|2014-07-01|2015-03-01|500000|300000|0")});
        QCOMPARE(gridRows(d.list(0)),
                 QStringList{QStringLiteral(
                     "1|阳光花园|框架|1200.5||2014-07-01|2015-03-01|500000.00|300000.00|0.00|0.00|0.00")});
        QVERIFY(d.text(1)->text().isEmpty() && d.text(0)->text().isEmpty());
        // Answering No empties the inputs and leaves no site chosen, which is why the delete
        // button stays off although a site is now listed.
        QVERIFY(d.button(0)->isEnabled() && d.button(1)->isEnabled() && !d.button(9)->isEnabled());

        // Yes to the question starts the next site at once.
        d.press(0);
        type(d.text(1), QStringLiteral("滨江小区"));
        type(d.date(1), QStringLiteral("2015-06-30"));
        env.prompts.yes();
        d.press(1);
        // The second site was stored as 2, so the entry that Yes opens is numbered 3. The table
        // still holds two rows, since a number shown in the box is not stored until its record is
        // saved.
        QCOMPARE(d.text(0)->text(), QStringLiteral("3"));
        QVERIFY(d.text(1)->isEnabled());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 工地名称")), 2);
    }

    // The first five rows spoil one field each and name the message and the box that must get the
    // focus. The last row has an empty message, which sends the test down its separate branch for
    // the length of the name.
    void siteChecks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no name") << ""
                                 << "2014-07-01"
                                 << "2015-01-01"
                                 << "工地名称不能为空！"
                                 << "Text1(1)";
        QTest::newRow("no start") << "A区"
                                  << ""
                                  << "2015-01-01"
                                  << "开始日期不能为空！"
                                  << "TxtRq(0)";
        QTest::newRow("no end") << "A区"
                                << "2014-07-01"
                                << ""
                                << "计划竣工日期不能为空！"
                                << "TxtRq(1)";
        // Month 13 here and 30 February in the next row have the form of a date but are no real
        // days. Their message is the field's caption followed by the shared date message, so the
        // text tells which date is meant.
        QTest::newRow("bad start") << "A区"
                                   << "2014-13-01"
                                   << "2015-01-01"
                                   << QStringLiteral("开始日期：") + InputFilters::dateMessage()
                                   << "TxtRq(0)";
        QTest::newRow("bad end") << "A区"
                                 << "2014-07-01"
                                 << "2015-02-30"
                                 << QStringLiteral("计划竣工日期：") + InputFilters::dateMessage()
                                 << "TxtRq(1)";
        // 24 characters plus four more make 28 typed. The box keeps 25, so just the first of the
        // last four gets in.
        QTest::newRow("name too long") << QString(24, QChar(0x697c)) + "一二三四"
                                       << "2014-07-01"
                                       << "2015-01-01"
                                       << ""
                                       << "";
    }
    void siteChecks() {
        QFETCH(QString, name);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestEnv env;
        SiteDriver d;
        // QApplication::focusWidget() gives a widget only while a window of the program is active,
        // so the focus checks below depend on this wait.
        d.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.form));
        d.press(0);
        type(d.text(1), name);
        type(d.date(0), start);
        type(d.date(1), end);
        if (message.isEmpty()) {
            // The box holds no more than the register allows.
            QCOMPARE(d.text(1)->text().size(), 25);
            return;
        }
        // a day that is none was already refused as its box was left; the save refuses it again
        env.prompts.clear();
        d.press(1);
        QCOMPARE(env.prompts.texts(), QStringList{message});
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 工地名称")), 0);
        // A new site refused for any field keeps its name open.
        QVERIFY(d.text(1)->isEnabled());
        QCOMPARE(d.text(1)->text(), name);
    }

    // A new site saved without its planned end: after the message a click into the name box
    // takes the typing there, not into the end date that had the focus; the corrected site saves.
    void nameEditableAfterARefusedSave() {
        TestEnv env;
        SiteDriver d;
        d.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.form));
        d.press(0);
        // 添加 has filled in the start date, so the planned end is the one required field still
        // missing.
        type(d.text(1), QStringLiteral("A区"));
        d.press(1);
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("计划竣工日期不能为空！")});
        QCOMPARE(QApplication::focusWidget(), d.date(1));
        QTest::mouseClick(d.text(1), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), d.text(1));
        // A click puts the cursor where it lands in the text. Moving it to the end makes the
        // result A区2 wherever the click fell.
        QTest::keyClick(d.text(1), Qt::Key_End);
        // The key goes to whichever widget has the focus, not to the name box by name. If the
        // focus had stayed on the end date, the digit would turn up there and the next two checks
        // would fail.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
        QCOMPARE(d.text(1)->text(), QStringLiteral("A区2"));
        QCOMPARE(d.date(1)->text(), QString());
        type(d.date(1), QStringLiteral("2015-06-30"));
        env.prompts.clear();
        env.prompts.no();
        d.press(1);
        QCOMPARE(env.prompts.texts(), QStringList{kSiteContinue});
        QCOMPARE(rows(QStringLiteral("SELECT 工地名称, 竣工日期 FROM 工地名称")),
                 QStringList{QStringLiteral("A区2|2015-06-30")});
        // The completed save closes the name box again, while the refused one before it had left
        // it open.
        QVERIFY(!d.text(1)->isEnabled());
    }

    // No column cuts its title (nor the margins a cell keeps), whatever the width the register gives it.
    void listsShowTheirTitles() {
        TestEnv env;
        insertSite(1, QStringLiteral("A区"));
        SiteDriver d;
        // Choosing a site fills the lists under it, so their columns are measured in the state a
        // user sees.
        clickCell(d.list(0), 1);
        for (int l = 0; l < 4; ++l) {
            FlexGrid* g = d.list(l);
            QVERIFY(g->cols() >= 2);
            // Widths are compared in fifteenths of a pixel, with 6 pixels added for the margins. A
            // title 60 pixels wide needs a column of at least (60 + 6) * 15 = 990.
            for (int c = 0; c < g->cols(); ++c)
                QVERIFY2(g->colWidth(c) >= (g->fontMetrics().horizontalAdvance(g->textMatrix(0, c)) + 6) * 15,
                         qPrintable(g->objectName() + QLatin1Char(' ') + g->textMatrix(0, c)));
        }
    }

    // Enter runs area by area as the form reads, a date box before its picker, from where each
    // 添加 leaves the focus to that area's buttons and on to the next list.
    void enterWalksEachArea_data() {
        // The focus column is where 添加 leaves the cursor, and the walk lists the stops after it,
        // ending in the next area where there is one. In the site row Command1(0) is missing
        // because it is off during an entry, while Command1(3) stays on after its own click and so
        // is a stop.
        QTest::addColumn<int>("addButton");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QStringList>("walk");
        QTest::newRow("site") << 0 << "Text1(1)"
                              << QStringList{"Text1(7)",    "Text1(8)",  "Text1(9)",  "TxtRq(0)",
                                             "DTP(0)",      "TxtRq(1)",  "DTP(1)",    "Text1(10)",
                                             "Text1(13)",   "Text1(14)", "Text1(15)", "Text1(16)",
                                             "Command1(1)", "Fgd1(1)",   "Text1(3)"};
        QTest::newRow("contractor") << 3 << "Text1(3)"
                                    << QStringList{"Command1(3)", "Command1(4)", "Fgd1(2)", "Text1(4)"};
        QTest::newRow("pick-up person")
            << 6 << "Text1(4)"
            << QStringList{"Command1(6)", "Command1(7)", "Command1(11)", "Fgd1(3)", "Text1(12)"};
        QTest::newRow("stage") << 12 << "Text1(12)"
                               << QStringList{"Command1(12)", "Command1(13)", "Command1(15)"};
    }
    void enterWalksEachArea() {
        QFETCH(int, addButton);
        QFETCH(QString, focus);
        QFETCH(QStringList, walk);
        TestEnv env;
        insertSite(1, QStringLiteral("A区"));
        SiteDriver d;
        d.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.form));
        // The areas under a site need a chosen site, so one is chosen before the row's add button
        // is pressed.
        clickCell(d.list(0), 1);
        d.press(addButton);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(enterWalk(int(walk.size())), walk);
        // The walks pass over save and delete buttons. That no prompt appeared shows that Enter
        // moved on from them without pressing them.
        QVERIFY(env.prompts.shown.isEmpty());
    }

    void enterOnAListChoosesItsRow() {
        TestEnv env;
        insertSite(1, QStringLiteral("A区"));
        insertSite(2, QStringLiteral("B区"));
        // The contractor belongs to site 2, so its appearance in the second list proves that Enter
        // loaded the site it chose and not the first row.
        QVERIFY(SiteStore::addContractor(2, 1, QStringLiteral("宏建劳务")).ok);
        SiteDriver d;
        d.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.form));
        FlexGrid* sites = d.list(0);
        sites->setFocus();
        QTest::keyClick(sites, Qt::Key_Down);
        QTest::keyClick(sites, Qt::Key_Return);
        QCOMPARE(d.text(1)->text(), QStringLiteral("B区"));
        QCOMPARE(d.form.curGdBh(), 2);
        // The focus stays on the site list, as a chosen site's name box is closed. A chosen
        // contractor's name box is open, so further down Enter in that list moves the focus into
        // the box.
        QCOMPARE(QApplication::focusWidget(), sites);
        QCOMPARE(gridRows(d.list(1)), QStringList{"1|宏建劳务"});

        d.list(1)->setFocus();
        QCoreApplication::processEvents(); // the reloaded list shows its rows, as between two keys
        QTest::keyClick(d.list(1), Qt::Key_Down);
        QTest::keyClick(d.list(1), Qt::Key_Return);
        QCOMPARE(d.text(3)->text(), QStringLiteral("宏建劳务"));
        QCOMPARE(d.form.curCbsBh(), 1);
        QCOMPARE(QApplication::focusWidget(), d.text(3));
        // A list without records lets Enter move on.
        d.list(2)->setFocus();
        QTest::keyClick(d.list(2), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.text(4));
        // Mode 0 means that Enter on the empty list started neither an add nor a change.
        QCOMPARE(d.form.editMode(SiteRegisterForm::Pickups), 0);
    }

    void secondSiteOfTheSameNameIsRefused() {
        TestEnv env;
        SiteDriver d;
        d.addSite(env, QStringLiteral("阳光花园"));
        env.prompts.clear();
        // The trailing blank is trimmed before the names are compared, so this counts as the same
        // name and is refused. The entry stays open for correction.
        d.addSite(env, QStringLiteral("阳光花园 "));
        QCOMPARE(env.prompts.texts(), QStringList{SiteStore::kSiteNameTaken});
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 工地名称")), 1);
        QVERIFY(d.text(1)->isEnabled());
    }

    void changingASite() {
        TestEnv env;
        insertSite(1, QStringLiteral("阳光花园"));
        insertSite(2, QStringLiteral("滨江小区"));
        SiteDriver d;
        clickCell(d.list(0), 2);
        QCOMPARE(d.form.curGdBh(), 2);
        QCOMPARE(d.text(1)->text(), QStringLiteral("滨江小区"));
        // The name of a chosen site is locked, but its other boxes can be edited, as the budget
        // typed further down shows.
        QVERIFY(!d.text(1)->isEnabled());
        QCOMPARE(d.date(0)->text(), QStringLiteral("2014-01-01"));
        QVERIFY(d.button(9)->isEnabled());

        // Another list's 添加 leaves the site in change mode: its save changes, never inserts.
        d.press(3);
        type(d.text(16), QStringLiteral("8000"));
        env.prompts.no();
        d.press(1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 工地名称")), 2);
        // Row 2 has the new budget and its old name, and the count is still 2, so the save updated
        // the chosen site in place.
        QCOMPARE(rows(QStringLiteral("SELECT 工地名称, 其它费预算 FROM 工地名称 WHERE 工地编号 = 2")),
                 QStringList{QStringLiteral("滨江小区|8000")});
    }

    // A site being typed is not thrown away by a row clicked: 取消 stays with it, 否 gives it up
    // and shows the row, 是 saves it.
    void clickingARowOverATypedSite() {
        TestEnv env;
        insertSite(1, QStringLiteral("阳光花园"));
        SiteDriver d;
        d.press(0);
        type(d.text(1), QStringLiteral("滨江小区"));
        type(d.date(1), QStringLiteral("2015-06-30"));
        env.prompts.clear();
        // Cancel keeps the entry as it was: the typed name is still in its box and saving is still
        // possible, so the same click can be tried again below with another answer.
        env.prompts.cancel();
        clickCell(d.list(0), 1);
        QCOMPARE(env.prompts.texts(), QStringList{UnsavedWork::question()});
        QCOMPARE(d.text(1)->text(), QStringLiteral("滨江小区"));
        QVERIFY(d.button(1)->isEnabled());

        env.prompts.clear();
        env.prompts.no();
        clickCell(d.list(0), 1);
        QCOMPARE(env.prompts.texts(), QStringList{UnsavedWork::question()});
        QCOMPARE(d.text(1)->text(), QStringLiteral("阳光花园"));
        // No gave up the typed site without storing it, so the table still has just the one
        // inserted at the start.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 工地名称")), 1);

        d.press(0);
        type(d.text(1), QStringLiteral("滨江小区"));
        type(d.date(1), QStringLiteral("2015-06-30"));
        env.prompts.clear();
        // Two questions follow from one click, and the answers are used in this order: Yes to
        // saving the typed site, then No to adding another once it is stored.
        env.prompts.yes().no();
        clickCell(d.list(0), 1);
        QCOMPARE(env.prompts.texts(), (QStringList{UnsavedWork::question(), kSiteContinue}));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 工地名称")), 2);
    }

    void renamingASiteThatDocumentsName() {
        TestEnv env;
        insertSite(1, QStringLiteral("阳光花园"));
        SiteStore::Site s;
        s.no = 1;
        s.name = QStringLiteral("新名");
        // No document names the site yet, so this rename goes through. It also sets the name that
        // the receipt inserted next refers to.
        QVERIFY(SiteStore::updateSite(s));
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 入帐表 (编号, 工地名称, 金额) VALUES (1, ?, 10)"),
                          {s.name}));
        s.name = QStringLiteral("又一名");
        // 入帐表 refers to the site by its name and not by its number, so another rename would leave
        // that receipt pointing at a name no site has. The store refuses it and the stored name
        // stays 新名.
        const StoreOutcome r = SiteStore::updateSite(s);
        QVERIFY(r.refused);
        QCOMPARE(r.message, QStringLiteral("该工地已在入帐表中使用，不能修改工地名称！"));
        QCOMPARE(rows(QStringLiteral("SELECT 工地名称 FROM 工地名称")), QStringList{QStringLiteral("新名")});
    }

    void contractorsAndTheirNumbers() {
        TestEnv env;
        insertSite(1, QStringLiteral("阳光花园"));
        insertSite(2, QStringLiteral("滨江小区"));
        // Numbers stored out of order: the next one is the site's largest plus one.
        for (int no : {3, 1})
            QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 承包商 VALUES (1, ?, ?)"),
                              {no, QStringLiteral("队%1").arg(no)}));
        // A contractor of another site with a high number. Were the numbers counted over all
        // sites, the next one below would be 10 and not 4.
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 承包商 VALUES (2, 9, '别的工地')")));
        SiteDriver d;
        clickCell(d.list(0), 1);
        // The rows were inserted as 3 and then 1, so the list is sorted by number and does not
        // follow the order of insertion.
        QCOMPARE(gridRows(d.list(1)), (QStringList{"1|队1", "3|队3"}));
        QCOMPARE(d.list(1)->textMatrix(0, 1), QStringLiteral("施工单位名称 "));

        d.press(3);
        QCOMPARE(d.text(2)->text(), QStringLiteral("4"));
        d.press(4);
        // The refused save keeps the entry open, so the name can be typed and saved next without
        // pressing 添加 again.
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("施工单位名称不能为空！")});
        env.prompts.clear();
        type(d.text(3), QStringLiteral(" 钢筋班 "));
        env.prompts.no();
        d.press(4);
        QCOMPARE(env.prompts.shown.last().title, QStringLiteral("砚澄提示"));
        QCOMPARE(gridRows(d.list(1)), (QStringList{"1|队1", "3|队3", "4|钢筋班"}));

        // Change the chosen one; the stage list's 添加 does not turn the save into an insert.
        clickCell(d.list(1), 1);
        QCOMPARE(d.form.curCbsBh(), 1);
        // Pressing 添加 in the stage list must not touch the contractor's change mode. If it did,
        // the save below would add a fourth contractor where it should rename number 1.
        d.press(12);
        type(d.text(3), QStringLiteral("木工班"));
        env.prompts.no();
        d.press(4);
        QCOMPARE(
            rows(QStringLiteral("SELECT 承包商编号, 承包商名称 FROM 承包商 WHERE 工地编号 = 1 ORDER BY 1")),
            (QStringList{"1|木工班", "3|队3", "4|钢筋班"}));

        // An insert under a number the site holds is refused.
        const StoreOutcome taken = SiteStore::addContractor(1, 3, QStringLiteral("重号"));
        // The store guards the number itself and does not rely on the form having proposed a free
        // one.
        QVERIFY(taken.refused);
        QCOMPARE(taken.message, SiteStore::kNumberTaken);
    }

    void deletingAContractorTakesItsPickupPersons() {
        TestEnv env;
        insertSite(1, QStringLiteral("阳光花园"));
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 承包商 VALUES (1, 1, '钢筋班'), (1, 2, '木工班')")));
        // The values are site, contractor, person number and name. Contractor 1 has two persons
        // and contractor 2 has one, so the checks show both that the first two go and that the
        // third stays.
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 提货人 VALUES (1, 1, 1, '张三'), (1, 1, 2, '李四'), "
                                         "(1, 2, 1, '王五')")));
        SiteDriver d;
        QVERIFY(!d.button(10)->isEnabled());
        clickCell(d.list(0), 1);
        clickCell(d.list(1), 1);
        QCOMPARE(gridRows(d.list(2)), (QStringList{"1|张三", "2|李四"}));
        d.press(10);
        // Unlike deleting a site, deleting a contractor asks for neither a password nor a
        // confirmation.
        QVERIFY(env.prompts.shown.isEmpty());
        QCOMPARE(rows(QStringLiteral("SELECT 承包商编号 FROM 承包商")), QStringList{"2"});
        QCOMPARE(rows(QStringLiteral("SELECT 承包商编号, 提货人姓名 FROM 提货人")), QStringList{"2|王五"});
        QCOMPARE(gridRows(d.list(1)), QStringList{"2|木工班"});
        QVERIFY(d.text(2)->text().isEmpty());
    }

    void pickupPersons() {
        TestEnv env;
        insertSite(1, QStringLiteral("阳光花园"));
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 承包商 VALUES (1, 1, '钢筋班'), (1, 2, '木工班')")));
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 提货人 VALUES (1, 1, 5, '张三')")));
        SiteDriver d;
        clickCell(d.list(0), 1);
        clickCell(d.list(1), 1);

        d.press(6);
        // The stored person has number 5, so the next is 6, by the same rule of largest plus one
        // as for contractors.
        QCOMPARE(d.text(6)->text(), QStringLiteral("6"));
        type(d.text(4), QStringLiteral("李四"));
        env.prompts.no();
        d.press(7);
        QCOMPARE(env.prompts.shown.last().text, kSiteContinue);
        QCOMPARE(env.prompts.shown.last().title, Prompt::defaultTitle());
        QCOMPARE(gridRows(d.list(2)), (QStringList{"5|张三", "6|李四"}));

        // A chosen person saved under the same name, or a new one under a name in use, is refused.
        env.prompts.clear();
        clickCell(d.list(2), 1);
        // Saving the chosen person unchanged is refused too, because the name check also counts
        // the record being changed.
        d.press(7);
        d.press(6);
        QCOMPARE(d.text(4)->text(), QStringLiteral("张三")); // the add keeps the name box
        d.press(7);
        // Two saves were refused with the same text, hence a list of two equal messages. The count
        // below shows that neither added a row.
        QCOMPARE(env.prompts.texts(), QStringList(2, SiteStore::kPickupTaken));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 提货人")), 2);

        // The same name under another contractor is accepted.
        clickCell(d.list(1), 2);
        // Numbering starts again under each contractor: this 张三 gets number 1, although contractor
        // 1 already has persons 5 and 6.
        d.addUnder(env, 6, 4, QStringLiteral("张三"));
        QCOMPARE(rows(QStringLiteral(
                     "SELECT 承包商编号, 提货人编号, 提货人姓名 FROM 提货人 WHERE 承包商编号 = 2")),
                 QStringList{"2|1|张三"});

        // Deleting asks nothing.
        clickCell(d.list(1), 1);
        // Contractor 1 had to be chosen again first, since the list was showing the persons of
        // contractor 2. Its second row is 李四.
        clickCell(d.list(2), 2);
        env.prompts.clear();
        d.press(11);
        QVERIFY(env.prompts.shown.isEmpty());
        QCOMPARE(gridRows(d.list(2)), QStringList{"5|张三"});
    }

    void stages() {
        TestEnv env;
        insertSite(1, QStringLiteral("阳光花园"));
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 工程进度表 VALUES (1, 2, '主体'), (1, 1, '基础')")));
        SiteDriver d;
        clickCell(d.list(0), 1);
        QCOMPARE(gridRows(d.list(3)), (QStringList{"1|基础", "2|主体"}));
        d.addUnder(env, 12, 12, QStringLiteral("装修"));
        QCOMPARE(gridRows(d.list(3)), (QStringList{"1|基础", "2|主体", "3|装修"}));

        clickCell(d.list(3), 2);
        d.press(15);
        QCOMPARE(rows(QStringLiteral("SELECT 进度编号 FROM 工程进度表 ORDER BY 1")), (QStringList{"1", "3"}));
        d.press(12);
        // Stages 1 and 3 remain, so the next number is 3 + 1 = 4. The gap left by the deleted 2 is
        // not filled.
        QCOMPARE(d.text(11)->text(), QStringLiteral("4"));
    }

    void savingUnderNoSiteIsRefused_data() {
        QTest::addColumn<int>("add");
        QTest::addColumn<int>("box");
        QTest::newRow("contractor") << 3 << 3;
        QTest::newRow("stage") << 12 << 12;
        QTest::newRow("pick-up person") << 6 << 4;
    }
    void savingUnderNoSiteIsRefused() {
        QFETCH(int, add);
        QFETCH(int, box);
        TestEnv env;
        // A site exists but is not clicked, so the refusal comes from none being chosen and not
        // from an empty table.
        insertSite(1, QStringLiteral("阳光花园"));
        SiteDriver d;
        d.addUnder(env, add, box, QStringLiteral("某某"));
        QCOMPARE(env.prompts.texts(), QStringList{SiteStore::kNoSite});
        // Adding up the three tables lets one check cover whichever of them the data row could
        // have written to.
        QCOMPARE(
            count(QStringLiteral("SELECT (SELECT count(*) FROM 承包商) + (SELECT count(*) FROM 提货人) + "
                                 "(SELECT count(*) FROM 工程进度表)")),
            0);
    }

    void pickupNeedsAContractorOfTheSite_data() {
        QTest::addColumn<bool>("sameNumberThere");
        QTest::newRow("other site lacks the number") << false;
        QTest::newRow("other site has a contractor of that number") << true;
    }
    void pickupNeedsAContractorOfTheSite() {
        QFETCH(bool, sameNumberThere);
        TestEnv env;
        insertSite(1, QStringLiteral("阳光花园"));
        insertSite(2, QStringLiteral("滨江小区"));
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 承包商 VALUES (1, 7, '钢筋班')")));
        // A contractor of site 2 that was never chosen takes no person.
        if (sameNumberThere) QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 承包商 VALUES (2, 7, '木工班')")));
        SiteDriver d;
        clickCell(d.list(0), 1);
        clickCell(d.list(1), 1);
        // Choosing another site keeps the contractor number, but no contractor of that site is chosen.
        clickCell(d.list(0), 2);
        QCOMPARE(d.form.curCbsBh(), 7);
        d.addUnder(env, 6, 4, QStringLiteral("张三"));
        QCOMPARE(env.prompts.texts(), QStringList{SiteStore::kNoContractor});
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 提货人")), 0);
    }

    void deletingASite_data() {
        // An empty password stands for cancelling the prompt. A wrong one must end the same way,
        // with nothing deleted, even though Yes is waiting as the answer to the question.
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("password and yes") << "gd123" << true << true;
        QTest::newRow("password and no") << "gd123" << false << false;
        QTest::newRow("wrong password") << "nope" << true << false;
        QTest::newRow("prompt cancelled") << "" << true << false;
    }
    void deletingASite() {
        QFETCH(QString, password);
        QFETCH(bool, answerYes);
        QFETCH(bool, deleted);
        TestEnv env;
        QVERIFY(OperationPasswords::add(QStringLiteral("删除工地"), QStringLiteral("gd123")));
        insertSite(1, QStringLiteral("阳光花园"));
        insertSite(2, QStringLiteral("滨江小区"));
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 承包商 VALUES (1, 1, '钢筋班')")));
        QVERIFY(Sql::exec(
            QStringLiteral("INSERT INTO 入帐表 (编号, 工地名称, 金额) VALUES (1, '阳光花园', 10)")));
        SiteDriver d;
        clickCell(d.list(0), 1);

        // Runs while the password dialog is open. It types the password and confirms, and if the
        // dialog is still showing after that it presses the other button, so the test cannot hang
        // on an open dialog.
        env.dialogs.then([password](QDialog* p) {
            if (!password.isEmpty()) {
                p->findChild<QLineEdit*>(QStringLiteral("TxtPassword"))->setText(password);
                QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("Cmd2(1)")), Qt::LeftButton);
            }
            if (p->isVisible())
                QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("Cmd2(2)")), Qt::LeftButton);
            return p->result();
        });
        // Queued for the confirming question, which comes up only once the password has been
        // accepted.
        env.prompts.answer(answerYes ? QMessageBox::Yes : QMessageBox::No);
        d.press(9);

        QCOMPARE(env.dialogs.shownNames.size(), 1);
        const QString question =
            QStringLiteral("您将删除该工地在本软件上的所有信息，删除后将不可恢复，请慎用，您确定要删除吗？");
        const bool accepted = password == QStringLiteral("gd123");
        QCOMPARE(env.prompts.contains(question), accepted);
        QCOMPARE(env.prompts.contains(QStringLiteral("您已经成功删除该工地所有信息！")), deleted);
        QCOMPARE(rows(QStringLiteral("SELECT 工地名称 FROM 工地名称 ORDER BY 工地编号")),
                 (deleted ? QStringList{"滨江小区"} : QStringList{"阳光花园", "滨江小区"}));
        // Receipts that name the site and contractors under it go together with the site. In the
        // cases that stop early, both tables must keep their row.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 入帐表")), deleted ? 0 : 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 承包商")), deleted ? 0 : 1);
        if (deleted) {
            QCOMPARE(gridRows(d.list(0), 2), QStringList{"2|滨江小区"});
            // Just the header row is left, since no site is chosen any more and there are no
            // contractors to show.
            QCOMPARE(d.list(1)->rows(), 1);
            QCOMPARE(d.form.curGdBh(), 0);
            QVERIFY(!d.button(9)->isEnabled());
        }
        // Reads as "if the flag is set, the password was right". It may also be clear after a
        // right password, which this check allows.
        QVERIFY(!app().czmmOk || accepted);
    }

    void deletingWithoutAChosenSiteDoesNothing() {
        TestEnv env;
        QVERIFY(OperationPasswords::add(QStringLiteral("删除工地"), QStringLiteral("gd123")));
        insertSite(1, QStringLiteral("阳光花园"));
        SiteDriver d;
        clickCell(d.list(0), 1);
        // Choosing a row and then adding a site leaves the inputs empty, so the earlier choice
        // must no longer count as the site to delete.
        d.addSite(env, QStringLiteral("滨江小区")); // the inputs end empty
        env.prompts.clear();
        // The button is off in this state and would ignore a click. Switching it on by hand lets
        // the click reach the form's own check for a chosen site.
        d.button(9)->setEnabled(true);
        d.press(9);
        QVERIFY(env.dialogs.shownNames.isEmpty());
        QVERIFY(env.prompts.shown.isEmpty());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 工地名称")), 2);
    }

    void nameFilterFollowsTyping() {
        TestEnv env;
        insertSite(1, QStringLiteral("Alpha"));
        insertSite(2, QStringLiteral("Beta"));
        insertSite(3, QStringLiteral("Al's yard"));
        SiteDriver d;
        d.press(0);
        QLineEdit* name = d.text(1);
        name->setFocus();
        // One key typed, and all three sites are still listed.
        QTest::keyClick(name, Qt::Key_A);
        QCOMPARE(gridRows(d.list(0), 2), (QStringList{"1|Alpha", "2|Beta", "3|Al's yard"}));
        QTest::keyClicks(name, QStringLiteral("l'"));
        // The list runs one key behind the box: with al' typed it still fits "al", which keeps
        // Alpha. Case is ignored, and the Return below brings in the whole text, where the quote
        // is matched as an ordinary character.
        QCOMPARE(gridRows(d.list(0), 2), (QStringList{"1|Alpha", "3|Al's yard"}));
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(gridRows(d.list(0), 2), QStringList{"3|Al's yard"});
    }

    // A new site refused at 保存 leaves the stored sites in the list (not the ones its typed name
    // filtered it to) and its typing as unsaved work.
    void aRefusedSaveKeepsTheList() {
        TestEnv env;
        insertSite(1, QStringLiteral("Alpha"));
        insertSite(2, QStringLiteral("Beta"));
        SiteDriver d;
        d.press(0);
        QLineEdit* name = d.text(1);
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Gamma"));
        // Return makes the filter take in the last letter typed. No stored site matches Gamma, so
        // the list is empty before the save is tried.
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(gridRows(d.list(0), 2), QStringList());
        d.press(1);
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("计划竣工日期不能为空！")});
        // The refused save reads the list afresh without the filter, while the name box keeps what
        // was typed.
        QCOMPARE(gridRows(d.list(0), 2), (QStringList{"1|Alpha", "2|Beta"}));
        QCOMPARE(name->text(), QStringLiteral("Gamma"));
        exitAsking(env.prompts, &d.form, true);
    }

    // A figure past what an amount holds is refused by its box's name, and no site is stored;
    // the largest one is taken.
    void aFigurePastTheRangeIsRefused_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: stored
        // The largest amount is 999999999999.99, and 1000000000000 is one hundredth above it, so
        // these rows test both sides of the limit.
        QTest::newRow("total budget") << 10 << "1000000000000"
                                      << "总预算金额超出范围，最大为999999999999.99！";
        QTest::newRow("area") << 8 << "1000000000000"
                              << "工作量超出范围，最大为999999999999.99！";
        QTest::newRow("the largest budget") << 10 << "999999999999.99"
                                            << "";
    }
    void aFigurePastTheRangeIsRefused() {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TestEnv env;
        SiteDriver d;
        d.startSite();
        type(d.text(box), typed);
        env.prompts.no();
        d.press(1);
        if (message.isEmpty()) {
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 工地名称 WHERE 预算金额 = 999999999999.99")),
                     1);
            return;
        }
        // value(0) gives an empty string when no prompt came up, so a missing message fails the
        // comparison and does not read past the end of the list.
        QCOMPARE(env.prompts.texts().value(0), message);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 工地名称")), 0);
    }

    // A budget box takes the number typed or pasted whole, past ten characters: one within what an
    // amount holds is stored as it was typed, one past it is refused by the box's name and no site
    // is stored; never a number cut to fit the box.
    void aBudgetIsTakenWhole_data() {
        QTest::addColumn<int>("box");
        // Names the table column behind the box, so a stored number can be read back from the
        // right place.
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message"); // empty: stored
        QTest::newRow("eleven digits typed") << 13 << "材料费预算" << false << "12345678901"
                                             << "";
        QTest::newRow("eleven digits and a fraction pasted") << 14 << "人工费预算" << true << "12345678901.5"
                                                             << "";
        QTest::newRow("past the range, typed") << 15 << "机械费预算" << false << "1000000000000"
                                               << "工地机械费总预算超出范围，最大为999999999999.99！";
        QTest::newRow("past the range, pasted")
            << 16 << "其它费预算" << true << "1000000000000"
            << "工地其它直接和间接费总预算超出范围，最大为999999999999.99！";
    }
    void aBudgetIsTakenWhole() {
        QFETCH(int, box);
        QFETCH(QString, column);
        QFETCH(bool, pasted);
        QFETCH(QString, number);
        QFETCH(QString, message);
        TestEnv env;
        SiteDriver d;
        d.startSite();
        QLineEdit* budget = d.text(box);
        budget->setFocus();
        // Pasting puts the whole number in at once, where typing adds it key by key. Both ways
        // must get past ten characters without a cut.
        if (pasted) {
            QApplication::clipboard()->setText(number);
            QTest::keyClick(budget, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(budget, number);
        }
        QCOMPARE(budget->text(), number);
        // Going past the range is not reported while the number is entered. The message comes at
        // 保存.
        QCOMPARE(env.prompts.texts(), QStringList());
        env.prompts.no();
        d.press(1);
        if (message.isEmpty()) {
            // A column name cannot be bound as a query parameter, so it is put into the text of
            // the statement.
            QCOMPARE(rows(QStringLiteral("SELECT %1 FROM 工地名称").arg(column)), QStringList{number});
            return;
        }
        QCOMPARE(env.prompts.texts().value(0), message);
        // The refused number stays in its box as typed, neither cut nor lowered to the maximum.
        QCOMPARE(budget->text(), number);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 工地名称")), 0);
    }

    void budgetBoxesTakeNumbersOnly() {
        TestEnv env;
        SiteDriver d;
        d.press(0);
        QLineEdit* budget = d.text(13);
        budget->setFocus();
        // The letter and the minus sign are dropped, each with its own message, which gives the
        // two prompts below. The digits and the point get through, leaving 12.5.
        QTest::keyClicks(budget, QStringLiteral("12a.5-"));
        QCOMPARE(budget->text(), QStringLiteral("12.5"));
        QCOMPARE(env.prompts.texts(), QStringList(2, QStringLiteral("必须为数字")));
    }
};

CORVANE_TEST(TstSiteRegister)
#include "tst_siteregister.moc"
