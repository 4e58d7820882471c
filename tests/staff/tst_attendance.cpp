/*
 * Drives the attendance form through its own controls, and in a few tests calls its store
 * directly, then compares grid text, prompt texts and the rows left in 员工考勤表. A test makes a
 * TestEnv first, puts people or stored days into the tables if it needs them, and only then builds
 * a Driver, which shows the form. Answers to prompts and dialogs are queued on the environment
 * before the press or click that raises them. Tests of entry, correction, month sheet, totals,
 * deletion, closing and workbook import share the helpers at the top, which fix the people, the
 * site and the column order the expected texts rely on.
 */
#include "ProgressWatch.h"
#include "StaffFixture.h"
#include "TestRegistry.h"

#include "common/DatePicker.h"
#include "common/FlexGridEditors.h"
#include "common/PrintGate.h"
#include "common/ReportPreviewDialog.h"
#include "core/common/Clock.h"
#include "core/staff/AttendanceStore.h"
#include "dialogs/CheckList.h"
#include "dialogs/PersonPicker.h"
#include "documents/FormRegistry.h"
#include "staff/AttendanceForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

using namespace StaffFixture;

namespace {

// Expected headings, messages and workbook rows spell this name out, so changing it here alone
// breaks them.
const QString kAttendanceSite = QStringLiteral("一号楼");

// Two people in 木工 and one in 瓦工: a day opened for 木工 lists two rows, and the third person shows
// what picking or filtering adds or leaves out. Only one site is registered; rows for 二号楼 go
// straight into the attendance table.
void seedPeople() {
    addStaff(QStringLiteral("YG001"), QStringLiteral("甲"), QStringLiteral("木工"), QStringLiteral("日工资"),
             100);
    addStaff(QStringLiteral("YG002"), QStringLiteral("乙"), QStringLiteral("木工"), QStringLiteral("日工资"),
             120);
    addStaff(QStringLiteral("YG003"), QStringLiteral("丙"), QStringLiteral("瓦工"), QStringLiteral("月工资"),
             3000);
    addSite(1, kAttendanceSite);
}

// Owns the form and finds its controls by object name, so a renamed control gives a null pointer
// here, not a build error. Declare it after the TestEnv: locals are destroyed in reverse order, so
// the form goes while the environment still exists.
struct Driver {
    AttendanceForm form;
    Driver() { showActive(&form); }
    // On the day tab 0 is the site, 1 the department and 2 the name.
    QComboBox* kq(int i) { return form.findChild<QComboBox*>(QStringLiteral("CmbKq(%1)").arg(i)); }
    // On the summary tab 0 is the site, 1 the department, 2 the year and 3 the month.
    QComboBox* hz(int i) { return form.findChild<QComboBox*>(QStringLiteral("CmbHz(%1)").arg(i)); }
    // 0, 2 and 3 are the site, year and month to delete; 6 is the person whose totals are asked
    // for.
    QComboBox* del(int i) { return form.findChild<QComboBox*>(QStringLiteral("CmbDel(%1)").arg(i)); }
    // 0 and 1 are the first and last day of the totals; 2, 3 and 6 receive the days present, the
    // overtime and their sum.
    QLineEdit* txt(int i) { return form.findChild<QLineEdit*>(QStringLiteral("Txt(%1)").arg(i)); }
    QLineEdit* date() { return form.findChild<QLineEdit*>(QStringLiteral("TxtKq")); }
    FlexGrid* grid() { return form.findChild<FlexGrid*>(QStringLiteral("MSH")); }
    FlexGrid* sheet() { return form.findChild<FlexGrid*>(QStringLiteral("MSFHz")); }
    void press(const QString& caption) { trigger(&form, QStringLiteral("TobarKQ"), caption); }
    // 添加 (or 查询), the site, department and day, then 确定.
    void open(bool adding, const QString& day, const QString& trade = {}, const QString& name = {}) {
        press(adding ? QStringLiteral("添加") : QStringLiteral("查询"));
        type(kq(0), kAttendanceSite);
        type(kq(1), trade);
        // The name only narrows a query; with adding set, the argument is dropped without notice.
        if (!adding) type(kq(2), name);
        type(date(), day);
        click(&form, QStringLiteral("Cmd(0)"));
    }
    // Types a count through the cell editor.
    void setCount(int row, int col, const QString& text) {
        clickCell(grid(), row, col);
        auto* ed = grid()->findChild<QLineEdit*>(QStringLiteral("TxtIn"));
        // A failed QVERIFY returns from this helper only: the failure is recorded, but the calling
        // test runs on.
        QVERIFY(ed && ed->isVisible());
        // The typed text has to replace the old count; without the selection it would be added to
        // it.
        ed->selectAll();
        QTest::keyClicks(ed, text);
        // Moving the focus to the grid ends the edit and puts the text into the cell. A test that
        // needs an edit still open must not use this helper.
        grid()->setFocus();
    }
};

// The condition is pasted into the SQL as it stands, so pass fixed text only; the default 1 holds
// for every row. Rows come by date and then in order of insertion. The site is not among the
// columns, so rows of two sites look alike here.
QStringList stored(const QString& where = QStringLiteral("1")) {
    return rows(
        QStringLiteral("SELECT 日期, 部门, 姓名, 出勤, 事假, 病假, 加班, 年, 月, 日 FROM 员工考勤表 WHERE %1 "
                       "ORDER BY 日期, rowid")
            .arg(where));
}

// Writes past the form and the store with their duplicate checks, so a test can hold two rows for
// one person and day. Both kinds of leave are stored as 0.
void addDay(const QString& date, const QString& trade, const QString& name, double present,
            double overtime = 0, const QString& site = kAttendanceSite) {
    // Year, month and day are derived from the text: 2014-06-05 gives 2014, 6 and 5. The date must
    // be padded, since 2014-6-5 does not match the format and the parts of an invalid QDate are 0.
    const QDate d = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    QVERIFY(Sql::exec(
        QStringLiteral(
            "INSERT INTO 员工考勤表 (日期, 工地名称, 部门, 姓名, 出勤, 事假, 病假, 加班, 年, 月, 日) "
            "VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?)"),
        {date, site, trade, name, present, overtime, d.year(), d.month(), d.day()}));
}

// The title row of the import sheets, and the order in which their data rows list the cells. A
// data row may stop early: counts left out at its end are stored as 0.
const QStringList kTitles = {"日期", "年",   "月",   "日",   "工地名称", "部门",
                             "姓名", "出勤", "事假", "病假", "加班"};

} // namespace

// Qt Test runs the private slots, and a slot whose name ends in _data supplies the rows for the
// slot of the same name. Each test makes its own TestEnv, and the row counts expected here rely on
// the attendance table starting empty.
class TstAttendance : public QObject {
    Q_OBJECT

private slots:
    // Confirming a department lists its people with 1 day present and zeros for the rest. The day
    // is typed without padding, and the heading and the stored rows must both show it as
    // 2014-06-05.
    void entersANewDayForADepartment() {
        TestEnv env;
        seedPeople();
        QVERIFY(FormRegistry::instance().has(QStringLiteral("员工考勤管理")));
        Driver d;
        d.open(true, QStringLiteral("2014-6-5"), QStringLiteral("木工"));
        QCOMPARE(gridRows(d.grid()), (QStringList{"木工|甲|1|0|0|0", "木工|乙|1|0|0|0"}));
        QCOMPARE(d.form.findChild<QLabel*>(QStringLiteral("LabHead"))->text(),
                 QStringLiteral("一号楼2014-06-05员工考勤表"));
        // Column 2 is the days present and column 5 the overtime. The typed 1.50 is stored as the
        // number 1.5.
        d.setCount(1, 2, QStringLiteral("1.50"));
        d.setCount(2, 5, QStringLiteral("0.5"));
        // Answering no to going on ends the entry: the form falls back to Idle and the date is
        // emptied.
        env.prompts.no();
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("保存成功，是否继续添加下一条记录?")});
        QCOMPARE(stored(), (QStringList{"2014-06-05|木工|甲|1.5|0|0|0|2014|6|5",
                                        "2014-06-05|木工|乙|1|0|0|0.5|2014|6|5"}));
        QCOMPARE(d.form.mode(), AttendanceForm::Idle);
        QCOMPARE(d.date()->text(), QString());
    }

    // Going on after a save keeps the site and the department; a day picked in the date dialog is
    // the day stored.
    void theNextRecordKeepsSiteAndDepartment() {
        TestEnv env;
        seedPeople();
        Driver d;
        d.open(true, QStringLiteral("2014-6-5"), QStringLiteral("木工"));
        env.prompts.yes();
        d.press(QStringLiteral("保存"));
        QCOMPARE(d.form.mode(), AttendanceForm::Adding);
        QCOMPARE(d.kq(0)->currentText(), kAttendanceSite);
        QCOMPARE(d.kq(1)->currentText(), QStringLiteral("木工"));
        // The new record does not take over the day just saved, 2014-06-05, which would be refused
        // as already recorded.
        QCOMPARE(d.date()->text(), QStringLiteral("2014-07-01"));
        // The handler returns the result that pick left on the dialog, not a fixed Accepted, so
        // the test also fails if picking a day no longer accepts the dialog.
        env.dialogs.then([](QDialog* dlg) {
            qobject_cast<DatePickerDialog*>(dlg)->pick(QDate(2014, 6, 30));
            return dlg->result();
        });
        QTest::mouseClick(d.form.findChild<QToolButton*>(QStringLiteral("DTPKqdj")), Qt::LeftButton);
        QCOMPARE(d.date()->text(), QStringLiteral("2014-06-30"));
        // The list belongs to a confirmed day, so the new date needs 确定 again before it can be
        // saved.
        click(&d.form, QStringLiteral("Cmd(0)"));
        QCOMPARE(gridRows(d.grid()), (QStringList{"木工|甲|1|0|0|0", "木工|乙|1|0|0|0"}));
        env.prompts.no();
        d.press(QStringLiteral("保存"));
        QCOMPARE(
            stored(QStringLiteral("姓名 = '甲'")),
            (QStringList{"2014-06-05|木工|甲|1|0|0|0|2014|6|5", "2014-06-30|木工|甲|1|0|0|0|2014|6|30"}));
    }

    // The summary's and the deletion's year lists run on to the year after today.
    void theYearListsReachTheCurrentYear() {
        TestEnv env;
        // Set before the Driver is made, because the lists are read as the form has built them.
        // With today in 2031 the last entry has to be 2032.
        Clock::set(QDate(2031, 3, 1));
        Driver d;
        for (QComboBox* years : {d.hz(2), d.del(2)}) {
            QVERIFY(years->findText(QStringLiteral("2031")) >= 0);
            QCOMPARE(years->itemText(years->count() - 1), QStringLiteral("2032"));
        }
        // The two lists begin a year apart, so they cannot be checked against one first year.
        QCOMPARE(d.hz(2)->itemText(0), QStringLiteral("2007"));
        QCOMPARE(d.del(2)->itemText(0), QStringLiteral("2008"));
    }

    // Only 乙 is recorded at this site, yet 甲, who could be stored, must not be stored either.
    void aPersonRecordedAlreadyStopsTheWholeDay() {
        TestEnv env;
        seedPeople();
        addDay(QStringLiteral("2014-06-05"), QStringLiteral("木工"), QStringLiteral("乙"), 1);
        // Under another site the same person and day are no obstacle.
        addDay(QStringLiteral("2014-06-05"), QStringLiteral("木工"), QStringLiteral("甲"), 1, 0,
               QStringLiteral("二号楼"));
        Driver d;
        d.open(true, QStringLiteral("2014-06-05"), QStringLiteral("木工"));
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("2014-06-05号,一号楼工地,乙的考勤已经存在，请核实！")});
        QCOMPARE(env.prompts.shown.last().title, QStringLiteral("砚澄提示"));
        // The two rows are the ones put in above; one more would mean that 甲 had slipped through.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 员工考勤表")), 2);
        // The form stays in adding mode after the refusal, so the list is still there to be
        // corrected.
        QCOMPARE(d.form.mode(), AttendanceForm::Adding);
    }

    void aPersonPickedAgainStandsOnceInTheDay() {
        TestEnv env;
        seedPeople();
        Driver d;
        d.open(true, QStringLiteral("2014-06-05"), QStringLiteral("木工"));
        // Ticks everybody the picker offers, including the two already in the grid, and confirms
        // with its own button so that the picker takes over the ticks. Only 丙 may come in as a new
        // row.
        env.dialogs.then([](QDialog* dlg) {
            auto* picker = qobject_cast<PersonPickerDialog*>(dlg);
            CheckListModel* m = picker->list()->listModel();
            for (int r = 0; r < m->count(); ++r)
                m->setChecked(r, true);
            picker->findChild<QPushButton*>(QStringLiteral("Cmd(0)"))->click();
            return int(QDialog::Accepted);
        });
        click(&d.form, QStringLiteral("Cmd(2)"));
        QCOMPARE(gridRows(d.grid()), (QStringList{"木工|甲|1|0|0|0", "木工|乙|1|0|0|0", "瓦工|丙|1|0|0|0"}));
        // The store refuses a list that names a person twice, whatever the form let in.
        const StoreOutcome r = AttendanceStore::saveDay(
            QStringLiteral("2014-06-05"), kAttendanceSite,
            {{QStringLiteral("木工"), QStringLiteral("甲")}, {QStringLiteral("木工"), QStringLiteral("甲")}},
            false);
        QVERIFY(r.refused);
        QCOMPARE(r.message, QStringLiteral("甲在列表中重复，请核实！"));
        // Neither copy of 甲 is stored, and the three rows in the grid were never saved, so the
        // table is still empty.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 员工考勤表")), 0);
    }

    void correctsAStoredDayInOneTransaction() {
        TestEnv env;
        seedPeople();
        addDay(QStringLiteral("2014-06-05"), QStringLiteral("木工"), QStringLiteral("甲"), 1);
        addDay(QStringLiteral("2014-06-05"), QStringLiteral("木工"), QStringLiteral("乙"), 1);
        Driver d;
        d.open(false, QStringLiteral("2014-06-05"));
        QCOMPARE(gridRows(d.grid()), (QStringList{"木工|甲|1|0|0|0", "木工|乙|1|0|0|0"}));
        // Row 1 gets a valid change and row 2 will fail, so a save that wrote row by row would
        // leave the 0.5 behind.
        d.setCount(1, 2, QStringLiteral("0.5"));
        // A name longer than its column fails the save, and the stored day stays as it was.
        d.grid()->setTextMatrix(2, 1, QString(31, QChar(0x4e59)));
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.last(), QStringLiteral("姓名不能超过30个字符！"));
        // 甲 still has 1 here, although the grid already shows 0.5.
        QCOMPARE(stored(),
                 (QStringList{"2014-06-05|木工|甲|1|0|0|0|2014|6|5", "2014-06-05|木工|乙|1|0|0|0|2014|6|5"}));
        // With the name put right, the 0.5 still waiting in the grid is saved without being typed
        // again.
        d.grid()->setTextMatrix(2, 1, QStringLiteral("乙"));
        env.prompts.no();
        d.press(QStringLiteral("保存"));
        QCOMPARE(stored(), (QStringList{"2014-06-05|木工|甲|0.5|0|0|0|2014|6|5",
                                        "2014-06-05|木工|乙|1|0|0|0|2014|6|5"}));
    }

    void editingFindsNothingOrRemovesALine() {
        TestEnv env;
        seedPeople();
        addDay(QStringLiteral("2014-06-05"), QStringLiteral("木工"), QStringLiteral("甲"), 1);
        addDay(QStringLiteral("2014-06-05"), QStringLiteral("木工"), QStringLiteral("乙"), 1);
        Driver d;
        d.open(false, QStringLiteral("2014-06-06"));
        QCOMPARE(env.prompts.last(),
                 QStringLiteral("对不起，没有符合条件的记录，请重新选择适合的条件查询！"));
        // One row means that only the titles are left.
        QCOMPARE(d.grid()->rows(), 1);
        d.open(false, QStringLiteral("2014-06-05"), {}, QStringLiteral("乙"));
        QCOMPARE(gridRows(d.grid()), QStringList{"木工|乙|1|0|0|0"});
        // Cmd(3) works on the current row, so the row has to be chosen first.
        d.grid()->setCurrentCell(1, 0);
        click(&d.form, QStringLiteral("Cmd(3)"));
        // The row is gone from the table without 保存 being pressed: removing a stored line takes
        // effect at once. 甲, whom the name filter had left out of the grid, is untouched.
        QCOMPARE(stored(), QStringList{"2014-06-05|木工|甲|1|0|0|0|2014|6|5"});
    }

    void refusesAnIncompleteDay_data() {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("message");
        QTest::newRow("no site") << ""
                                 << "2014-06-05"
                                 << "工地名称不能为空，请选择工地名称！";
        QTest::newRow("no day") << "一号楼"
                                << ""
                                << "考勤日期不能为空！,请选择考勤日期！";
        // The text has the right shape, but February has no 30th, so a check of the pattern alone
        // would let it pass.
        QTest::newRow("not a day") << "一号楼"
                                   << "2014-02-30"
                                   << "输入的日期格式不合法，请重新输入！正确的格式应为：YYYY-MM-DD";
    }
    void refusesAnIncompleteDay() {
        QFETCH(QString, site);
        QFETCH(QString, day);
        QFETCH(QString, message);
        TestEnv env;
        seedPeople();
        Driver d;
        d.press(QStringLiteral("添加"));
        type(d.kq(0), site);
        type(d.date(), day);
        click(&d.form, QStringLiteral("Cmd(0)"));
        QCOMPARE(env.prompts.last(), message);
        QCOMPARE(d.grid()->rows(), 1);
        // Saving after the refused 确定 must store nothing either, since no list was ever opened.
        d.press(QStringLiteral("保存"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 员工考勤表")), 0);
    }

    // 甲 has two rows on 3 February, 1 present with 0.5 overtime and 0.5 present, which add up to 2
    // in that day's cell; the 28th adds 1, for a total of 3. 丙 keeps only the 1 of 4 February, as
    // the other two rows lie in March and at another site.
    void theMonthSheetAddsAPersonsRowsOfOneDay() {
        TestEnv env;
        seedPeople();
        addDay(QStringLiteral("2014-02-03"), QStringLiteral("木工"), QStringLiteral("甲"), 1, 0.5);
        addDay(QStringLiteral("2014-02-03"), QStringLiteral("木工"), QStringLiteral("甲"), 0.5);
        addDay(QStringLiteral("2014-02-28"), QStringLiteral("木工"), QStringLiteral("甲"), 1);
        addDay(QStringLiteral("2014-02-04"), QStringLiteral("瓦工"), QStringLiteral("丙"), 1);
        addDay(QStringLiteral("2014-03-04"), QStringLiteral("瓦工"), QStringLiteral("丙"), 1);
        addDay(QStringLiteral("2014-02-04"), QStringLiteral("瓦工"), QStringLiteral("丙"), 1, 0,
               QStringLiteral("二号楼"));
        Driver d;
        d.form.tabs()->setCurrentIndex(1);
        type(d.hz(0), kAttendanceSite);
        type(d.hz(2), QStringLiteral("2014"));
        type(d.hz(3), QStringLiteral("2"));
        QVERIFY(d.form.summarise());
        QCOMPARE(d.form.findChild<QLabel*>(QStringLiteral("LabHz"))->text(),
                 QStringLiteral("一号楼2014年2月份考勤"));
        // Two columns stand before the days and one total after them, so February 2014 takes 28 +
        // 3 = 31. Day n is in column n + 1: the 3rd in column 4, the 28th in column 29 and the
        // total in column 30.
        QCOMPARE(d.sheet()->cols(), 28 + 3);
        QCOMPARE(d.sheet()->textMatrix(0, 30), QStringLiteral("合计"));
        QCOMPARE(d.sheet()->textMatrix(1, 1), QStringLiteral("甲"));
        QCOMPARE(d.sheet()->textMatrix(1, 1 + 3), QStringLiteral("2"));
        QCOMPARE(d.sheet()->textMatrix(1, 1 + 28), QStringLiteral("1"));
        QCOMPARE(d.sheet()->textMatrix(1, 30), QStringLiteral("3"));
        QCOMPARE(d.sheet()->textMatrix(2, 1), QStringLiteral("丙"));
        QCOMPARE(d.sheet()->textMatrix(2, 30), QStringLiteral("1"));
        QCOMPARE(d.sheet()->textMatrix(3, 0), QString());

        // Holds for the rest of the test, so the result does not depend on the printers of the
        // machine.
        PrintGate::ScopedPrinterCount printers(1);
        QString text;
        env.dialogs.then([&](QDialog* dlg) {
            // The report is read while the preview is open, since the dialog pointer is not to be
            // relied on after the handler returns.
            text = qobject_cast<ReportPreviewDialog*>(dlg)->report().text();
            return int(QDialog::Accepted);
        });
        QVERIFY(d.form.printSummary());
        QVERIFY(text.contains(QStringLiteral("一号楼2014年2月份考勤")));
        QVERIFY(text.contains(QStringLiteral("甲")));

        // Nobody has this department, so the query comes back empty and must also clear the sheet
        // made before.
        type(d.hz(1), QStringLiteral("油漆工"));
        QVERIFY(!d.form.summarise());
        QCOMPARE(env.prompts.last(), QStringLiteral("没有符合条件的考勤记录，请核实或重新选择查询条件！"));
        QCOMPARE(d.sheet()->textMatrix(1, 0), QString());
        // The emptied sheet prints nothing, not the month summed before it.
        QVERIFY(!d.form.printSummary());
        QCOMPARE(env.prompts.last(), QStringLiteral("没有查询的数据系统无法打印！"));
    }

    // The print is of the sheet made here: before one is made there is nothing to print, whatever
    // another print left in the scratch table.
    void theSheetPrintsOnlyOnceMade() {
        TestEnv env;
        seedPeople();
        // Plants a scratch table with columns like those of the sheet, so a form that judged by
        // the table alone would take it for its own.
        QVERIFY(CreateFindTableWith(QStringLiteral("部门 TEXT, 姓名 TEXT, 合计 REAL")));
        Driver d;
        d.form.tabs()->setCurrentIndex(1);
        PrintGate::ScopedPrinterCount printers(1);
        QVERIFY(!d.form.printSummary());
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("没有查询的数据系统无法打印！")});
        // The refusal has to come before the preview: no dialog may open at all.
        QCOMPARE(env.dialogs.shownNames, QStringList());
    }

    void totalsAndDeletion() {
        TestEnv env;
        seedPeople();
        addDay(QStringLiteral("2014-06-05"), QStringLiteral("木工"), QStringLiteral("甲"), 1, 0.5);
        addDay(QStringLiteral("2014-06-20"), QStringLiteral("木工"), QStringLiteral("甲"), 1);
        addDay(QStringLiteral("2014-07-01"), QStringLiteral("木工"), QStringLiteral("甲"), 1);
        addDay(QStringLiteral("2014-06-05"), QStringLiteral("瓦工"), QStringLiteral("丙"), 1);
        Driver d;
        d.form.tabs()->setCurrentIndex(2);
        // For 甲 from 1 to 30 June the rows of the 5th and 20th count and the one of 1 July does
        // not: 1 + 1 = 2 days present, 0.5 overtime, 2.5 together. The first day is typed unpadded
        // and still has to work.
        type(d.del(6), QStringLiteral("甲"));
        type(d.txt(0), QStringLiteral("2014-6-1"));
        type(d.txt(1), QStringLiteral("2014-06-30"));
        click(&d.form, QStringLiteral("Command1"));
        QCOMPARE(d.txt(2)->text(), QStringLiteral("2"));
        QCOMPARE(d.txt(3)->text(), QStringLiteral("0.5"));
        QCOMPARE(d.txt(6)->text(), QStringLiteral("2.5"));
        type(d.txt(0), QStringLiteral("2014-7-40"));
        click(&d.form, QStringLiteral("Command1"));
        QCOMPARE(env.prompts.last(),
                 QStringLiteral("输入的日期格式不合法，请重新输入！正确的格式应为：YYYY-MM-DD"));

        // The deletion goes by site, year and month. The person chosen above for the totals does
        // not limit it, so 丙's June row goes as well and one of the four rows remains.
        type(d.del(0), kAttendanceSite);
        type(d.del(2), QStringLiteral("2014"));
        type(d.del(3), QStringLiteral("6"));
        // A no must keep all four rows and also the chosen month, so that the second click can
        // repeat the same deletion.
        env.prompts.no();
        click(&d.form, QStringLiteral("CmdDel"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 员工考勤表")), 4);
        QCOMPARE(d.del(3)->currentText(), QStringLiteral("6"));
        env.prompts.yes();
        click(&d.form, QStringLiteral("CmdDel"));
        QCOMPARE(env.prompts.last(), QStringLiteral("删除成功"));
        QCOMPARE(stored(), QStringList{"2014-07-01|木工|甲|1|0|0|0|2014|7|1"});
        // After a deletion that went through, the choices are emptied, unlike after the no.
        QCOMPARE(d.del(0)->currentText(), QString());
    }

    // 退出 with a count still in the cell editor asks to save: 是 stores the count typed, not the
    // one the cell held before.
    void closingTakesTheCountBeingTyped() {
        TestEnv env;
        seedPeople();
        Driver d;
        d.open(true, QStringLiteral("2014-06-05"), QStringLiteral("木工"));
        // Done by hand and not with setCount, because that helper moves the focus and would finish
        // the edit this test needs to leave open.
        clickCell(d.grid(), 1, 2);
        auto* ed = d.grid()->findChild<QLineEdit*>(QStringLiteral("TxtIn"));
        QVERIFY(ed && ed->isVisible());
        ed->selectAll();
        QTest::keyClicks(ed, QStringLiteral("2"));
        // Forgets earlier prompts, so that the first one shown afterwards is the closing question,
        // whatever the save adds behind it.
        env.prompts.clear();
        env.prompts.yes();
        trigger(&d.form, QStringLiteral("Toolbar1"), QStringLiteral("退出"));
        QCOMPARE(env.prompts.shown.first().text, QStringLiteral("您添加或修改的数据未保存，是否保存?"));
        QVERIFY(!d.form.isVisible());
        QCOMPARE(stored(),
                 (QStringList{"2014-06-05|木工|甲|2|0|0|0|2014|6|5", "2014-06-05|木工|乙|1|0|0|0|2014|6|5"}));
    }

    // 退出 after the day was saved asks nothing; a day begun and typed into after it asks.
    void closingAfterASave_data() {
        QTest::addColumn<bool>("storedDay");
        QTest::addColumn<bool>("goOn");
        QTest::addColumn<bool>("typedAfter");
        QTest::newRow("a new day, nothing typed since") << false << false << false;
        QTest::newRow("a new day, going on, Enter through") << false << true << false;
        QTest::newRow("a stored day changed") << true << false << false;
        QTest::newRow("a new day typed after") << false << false << true;
    }
    // storedDay opens a day already in the table instead of adding one, goOn answers yes to the
    // next record after the save, and typedAfter begins another day. Only the last of them leaves
    // something unsaved.
    void closingAfterASave() {
        QFETCH(bool, storedDay);
        QFETCH(bool, goOn);
        QFETCH(bool, typedAfter);
        TestEnv env;
        seedPeople();
        if (storedDay) addDay(QStringLiteral("2014-06-05"), QStringLiteral("木工"), QStringLiteral("甲"), 1);
        Driver d;
        d.open(!storedDay, QStringLiteral("2014-06-05"), QStringLiteral("木工"),
               storedDay ? QStringLiteral("甲") : QString());
        d.setCount(1, 2, QStringLiteral("0.5"));
        if (goOn)
            env.prompts.yes();
        else
            env.prompts.no();
        d.press(QStringLiteral("保存"));
        // The stored day was opened for 甲 alone, giving one row; a new day takes both people of
        // 木工.
        QCOMPARE(stored().size(), storedDay ? 1 : 2);
        // Going on keeps the site and department; Enter moves through them, changing nothing.
        if (goOn)
            for (int i : {0, 1}) {
                d.kq(i)->setFocus();
                QTest::keyClick(d.kq(i), Qt::Key_Return);
            }
        if (typedAfter) {
            d.press(QStringLiteral("添加"));
            type(d.date(), QStringLiteral("2014-06-06"));
        }
        exitAsking(env.prompts, &d.form, typedAfter);
        // After the question the day typed is still in the form and has not been lost.
        if (typedAfter) QCOMPARE(d.date()->text(), QStringLiteral("2014-06-06"));
    }

    // The third data row has no date and ends the import, so the good row of 7 June below it is
    // never read. 1天 is taken as 1 and empty counts as 0. O'Neil is not among the seeded people
    // and is still stored, quote included.
    void importsAGoodSheetUpToTheFirstRowWithoutADate() {
        TestEnv env;
        seedPeople();
        const QString file =
            writeBook(env.path(QStringLiteral("kq.xlsx")), AttendanceStore::kSheet,
                      {kTitles,
                       {"2014-06-05", "2014", "6", "5", "一号楼", "木工", "甲", "1", "", "", "0.5"},
                       {"2014-06-05", "2014", "6", "5", "一号楼", "木工", "O'Neil", "1天", "", "", ""},
                       {"", "2014", "6", "6", "一号楼", "木工", "甲", "1"},
                       {"2014-06-07", "2014", "6", "7", "一号楼", "木工", "甲", "1"}});
        Driver d;
        answerFinder(env, file);
        d.press(QStringLiteral("导入"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("数据导入成功！")});
        QCOMPARE(stored(), (QStringList{"2014-06-05|木工|甲|1|0|0|0.5|2014|6|5",
                                        "2014-06-05|木工|O'Neil|1|0|0|0|2014|6|5"}));
        // The same sheet again would record the day twice: it is refused whole.
        answerFinder(env, file);
        d.press(QStringLiteral("导入"));
        // Rows are numbered as in the sheet, with the titles as row 1, so the first data row is
        // reported as row 2.
        QCOMPARE(env.prompts.last(),
                 QStringLiteral("数据导入失败，没有导入任何数据！\n工作表“员工考勤表”第2行："
                                "2014-06-05号,一号楼工地,甲的考勤已经存在，请核实！"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 员工考勤表")), 2);
    }

    // A date in the program's long form and numbers with their unit after them read as the date
    // and number rules read them.
    void longDatesAndUnitsRead() {
        TestEnv env;
        seedPeople();
        const QString file = writeBook(
            env.path(QStringLiteral("kq.xlsx")), AttendanceStore::kSheet,
            {kTitles,
             {"2014年7月1日", "2014年", "7月", "1日", "一号楼", "木工", "甲", "1天", "", "", "2.5小时"},
             {"2014年12月31日", "2014", "12", "31", "一号楼", "木工", "甲", "1"}});
        // Receives the number of rows imported; other calls leave this argument out.
        int imported = 0;
        const StoreOutcome r = AttendanceStore::importWorkbook(file, &imported);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(imported, 2);
        QCOMPARE(stored(), (QStringList{"2014-07-01|木工|甲|1|0|0|2.5|2014|7|1",
                                        "2014-12-31|木工|甲|1|0|0|0|2014|12|31"}));
    }

    // The import shows its progress over the form; 取消 there, while the workbook is read or at
    // its last row, stores nothing.
    void progressAndCancel_data() {
        QTest::addColumn<int>("cancel"); // 0 never, 1 while reading, 2 at the last row
        QTest::newRow("never") << 0;
        QTest::newRow("while reading") << 1;
        QTest::newRow("at the last row") << 2;
    }
    void progressAndCancel() {
        QFETCH(int, cancel);
        TestEnv env;
        seedPeople();
        const QString file = writeBook(env.path(QStringLiteral("kq.xlsx")), AttendanceStore::kSheet,
                                       {kTitles,
                                        {"2014-06-05", "2014", "6", "5", "一号楼", "木工", "甲", "1"},
                                        {"2014-06-05", "2014", "6", "5", "一号楼", "木工", "乙", "1"}});
        // Made before the import starts, so that it is in place when the progress window appears.
        ProgressWatch watch(ProgressWatch::forCase(cancel));
        Driver d;
        answerFinder(env, file);
        d.press(QStringLiteral("导入"));
        QCOMPARE(watch.names, QStringList{QStringLiteral("导入进度")});
        QVERIFY(watch.owners.contains(&d.form));
        if (cancel == 0) {
            QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("数据导入成功！")});
            QCOMPARE(stored().size(), 2);
        } else {
            // Both cancelled cases end alike: even at the last row, with 甲 already gone through,
            // nothing may remain stored.
            QCOMPARE(env.prompts.texts(),
                     QStringList{QStringLiteral("数据导入失败，没有导入任何数据！\n导入已取消")});
            QCOMPARE(stored(), QStringList());
        }
    }

    // A sheet without a row to import is refused with nothing stored.
    void nothingToImport_data() {
        QTest::addColumn<QList<QStringList>>("sheet");
        QTest::newRow("titles only") << QList<QStringList>{kTitles};
        QTest::newRow("a first row without a date")
            << QList<QStringList>{kTitles, {"", "2014", "6", "6", "一号楼", "木工", "甲", "1"}};
        QTest::newRow("no cells at all") << QList<QStringList>{};
    }
    // A first row without a date ends the import just as a later one does, but with no row before
    // it that counts as a failure and not as an import of nothing.
    void nothingToImport() {
        QFETCH(QList<QStringList>, sheet);
        TestEnv env;
        seedPeople();
        const QString file =
            writeBook(env.path(QStringLiteral("empty.xlsx")), AttendanceStore::kSheet, sheet);
        Driver d;
        answerFinder(env, file);
        d.press(QStringLiteral("导入"));
        QCOMPARE(env.prompts.texts(),
                 QStringList{
                     QStringLiteral("数据导入失败，没有导入任何数据！\n工作表“员工考勤表”中没有考勤信息")});
        QCOMPARE(stored(), QStringList());
    }

    void aBadRowStoresNothing_data() {
        QTest::addColumn<QStringList>("bad");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a date") << QStringList{"六月", "2014", "6", "6", "一号楼", "木工", "乙"}
                                    << "日期“六月”不是日期";
        // The digits would make a real day, but a date without separators is not accepted.
        QTest::newRow("eight digits")
            << QStringList{"20140606", "2014", "6", "6", "一号楼", "木工", "乙"} << "日期“20140606”不是日期";
        QTest::newRow("no year") << QStringList{"2014-06-06", "", "6", "6", "一号楼", "木工", "乙"}
                                 << "年“”不是整数";
        QTest::newRow("a long date that does not exist")
            << QStringList{"2014年2月30日", "2014", "2", "30", "一号楼", "木工", "乙"}
            << "日期“2014年2月30日”不是日期";
        QTest::newRow("a month with no number")
            << QStringList{"2014-06-06", "2014", "六月", "6", "一号楼", "木工", "乙"} << "月“六月”不是整数";
        // 21 characters, one more than the column takes.
        QTest::newRow("department too long")
            << QStringList{"2014-06-06", "2014", "6", "6", "一号楼", QString(21, QLatin1Char('x')), "乙"}
            << "部门不能超过20个字符！";
        QTest::newRow("days in words")
            << QStringList{"2014-06-06", "2014", "6", "6", "一号楼", "木工", "乙", "一天"}
            << "出勤“一天”不是数字";
        QTest::newRow("sick leave with a comma")
            << QStringList{"2014-06-06", "2014", "6", "6", "一号楼", "木工", "乙", "1", "", "0,5"}
            << "病假“0,5”不是数字";
        // 1000000000000 is the first whole number above the limit of 999999999999.99.
        QTest::newRow("overtime past the range")
            << QStringList{"2014-06-06", "2014", "6", "6", "一号楼",       "木工",
                           "乙",         "1",    "",  "",  "1000000000000"}
            << "加班超出范围，最大为999999999999.99！";
        // Repeats the day, site and person of the good row above it. The table is empty, so the
        // clash can only be found within the sheet itself.
        QTest::newRow("twice in the sheet")
            << QStringList{"2014-06-05", "2014", "6", "5", "一号楼", "木工", "甲"}
            << "2014-06-05号,一号楼工地,甲的考勤在表中重复";
    }
    // The bad row always stands in sheet row 3, after the titles and one good row, which is why
    // each message names row 3. The store is called directly, as no form is needed.
    void aBadRowStoresNothing() {
        QFETCH(QStringList, bad);
        QFETCH(QString, reason);
        TestEnv env;
        const QString file =
            writeBook(env.path(QStringLiteral("bad.xlsx")), AttendanceStore::kSheet,
                      {kTitles, {"2014-06-05", "2014", "6", "5", "一号楼", "木工", "甲", "1"}, bad});
        const StoreOutcome r = AttendanceStore::importWorkbook(file);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, QStringLiteral("工作表“员工考勤表”第3行：") + reason);
        // The good row 2 must be missing too: an import is stored whole or not at all.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 员工考勤表")), 0);
    }
};

// The include after it brings in what moc generates for the class, needed because Q_OBJECT stands
// in a .cpp file.
CORVANE_TEST(TstAttendance)
#include "tst_attendance.moc"
