/*
 * Drives the staff register form, its workbook import and the staff report, then compares the
 * prompts raised, the rows of 员工表 and the grid. A test builds a TestEnv first, adds the rows it
 * wants stored beforehand, and then opens the form, usually through StaffDriver. Prompts and
 * dialogs come up inside the press that causes them, so their answers must be queued before that
 * press. Tests with a _data partner take their inputs and expected results from its rows.
 */
#include "ProgressWatch.h"
#include "StaffFixture.h"
#include "TestRegistry.h"

#include "common/DatePicker.h"
#include "common/InputFilters.h"
#include "common/PrintGate.h"
#include "common/Prompt.h"
#include "common/ReportPreviewDialog.h"
#include "core/staff/AttendanceStore.h"
#include "core/staff/StaffStore.h"
#include "documents/FormRegistry.h"
#include "staff/StaffForm.h"
#include "staff/StaffReportForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace StaffFixture;

namespace {

// Building the driver shows the form at once, so the TestEnv, and staff that should be in the grid
// from the start, must come before it. The finders look widgets up by object name and the callers
// use the result unchecked, so a renamed widget breaks the tests here.
struct StaffDriver {
    StaffForm form;
    StaffDriver() { showActive(&form); }
    // The index becomes part of the object name, so txt(5) finds TxtYG(5). The tests use 0 for the
    // number, 1 for the name, 3 for the telephone, 5 for the starting day and 7 for the debt.
    QLineEdit* txt(int i) { return form.findChild<QLineEdit*>(QStringLiteral("TxtYG(%1)").arg(i)); }
    QComboBox* cmb(int i) { return form.findChild<QComboBox*>(QStringLiteral("Cmb(%1)").arg(i)); }
    void press(const QString& caption) { trigger(&form, QStringLiteral("TobarYG"), caption); }
    FlexGrid* grid() { return form.findChild<FlexGrid*>(QStringLiteral("MSF")); }
    // 添加, then the fields typed.
    void enter(const QString& name, const QString& trade, const QString& day = {}, const QString& debt = {}) {
        // 添加 goes first because it proposes the number and the day. Typing then replaces that day,
        // so a call without a day empties the box and the person is stored without one.
        press(QStringLiteral("添加"));
        type(txt(1), name);
        type(cmb(0), trade);
        type(txt(5), day);
        type(txt(7), debt);
    }
};

// The title row of an import sheet, in column order. Its positions counted from 0 match the grid
// columns checked below, so 到岗日期 is 6 in both; the import messages count from 1, which makes 身份证
// column 3.
const QStringList kStaffTitles = {"编号",     "姓名",     "身份证",   "工种",     "电话", "住址",
                                  "到岗日期", "工资类型", "基本工资", "欠款金额", "备注"};

// Counts the stored rows rather than the grid's, so a refusal is checked against the database
// itself.
int staffCount() {
    return count(QStringLiteral("SELECT count(*) FROM 员工表"));
}

} // namespace

class TstStaffRegister : public QObject {
    Q_OBJECT

private slots:
    // Each import's finder says which template to fill, as its own form words it.
    void importFinderNote_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("note");
        // The two forms share this middle part, but the attendance note also names its template
        // and ends with a full stop. The whole text is compared, so neither note can stand in for
        // the other.
        const QString tail = QStringLiteral(
            "，打开后将要导入的数据输入或复制到模板中点击保存退出模板文件（或者点击打开导入文件目录，"
            "打开目录后，然后在列表中选择要导入的Excel文件），点击确定");
        QTest::newRow("attendance") << QStringLiteral("员工考勤管理")
                                    << QStringLiteral(
                                           "说明：鼠标双击列表中导入数据模板文件：员工考勤导入数据模板") +
                                           tail + QStringLiteral("。");
        QTest::newRow("staff") << QStringLiteral("员工登记")
                               << QStringLiteral("说明：鼠标双击列表中导入数据模板文件") + tail;
    }
    void importFinderNote() {
        QFETCH(QString, form);
        QFETCH(QString, note);
        TestEnv env;
        // Creating the form by its registered name lets one body serve both forms. It has no
        // parent, so the unique_ptr is its owner.
        std::unique_ptr<QDialog> shown(FormRegistry::instance().create(form, nullptr));
        QVERIFY(shown);
        shown->show();
        QString seen;
        // The label is read while the finder is open, since it cannot be counted on afterwards.
        // Rejected then leaves the finder without a file chosen.
        env.dialogs.then([&](QDialog* d) {
            seen = d->findChild<QLabel*>(QStringLiteral("Label1"))->text();
            return int(QDialog::Rejected);
        });
        // Several actions may carry the caption 导入, so a disabled one is passed over and the last
        // enabled one is kept. The check after the loop stops the test before a null action is
        // triggered.
        QAction* import = nullptr;
        for (QAction* a : shown->findChildren<QAction*>())
            if (a->text() == QStringLiteral("导入") && a->isEnabled()) import = a;
        QVERIFY(import);
        import->trigger();
        QCOMPARE(seen, note);
    }

    void addsAPersonWithTheProposedNumber() {
        TestEnv env;
        QVERIFY(FormRegistry::instance().has(QStringLiteral("员工登记")));
        StaffDriver d;
        // Row 0 of the grid holds the titles, so an empty register has one row and a register with
        // one person has two.
        QCOMPARE(d.grid()->rows(), 1);
        d.enter(QStringLiteral("张三"), QStringLiteral("木工"), QStringLiteral("2014-6-1"),
                QStringLiteral("1500"));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("YG001"));
        // Saving asks whether to add another person. No brings the form back to Idle, which is
        // checked below.
        env.prompts.no();
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("保存成功，是否继续添加下一条记录?")});
        // The day typed as 2014-6-1 is stored as 2014-06-01, and the wage that was never typed is
        // stored as 0. The columns of a row are joined with a bar for the comparison.
        QCOMPARE(rows(QStringLiteral("SELECT 编号, 姓名, 工种, 到岗日期, 基本工资, 欠款金额 FROM 员工表")),
                 QStringList{QStringLiteral("YG001|张三|木工|2014-06-01|0|1500")});
        QCOMPARE(d.form.mode(), StaffForm::Idle);
        QCOMPARE(d.grid()->rows(), 2);
        QCOMPARE(d.grid()->textMatrix(1, 6), QStringLiteral("2014-06-01"));
        // The next 添加 proposes the next number; an empty day is stored as NULL.
        d.enter(QStringLiteral("李四"), QStringLiteral("瓦工"));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("YG002"));
        env.prompts.no();
        d.press(QStringLiteral("保存"));
        QCOMPARE(
            count(QStringLiteral("SELECT count(*) FROM 员工表 WHERE 编号 = 'YG002' AND 到岗日期 IS NULL")),
            1);
    }

    // The day 到岗日期 shows is the day stored: the one 添加 proposes, or one picked in the date
    // dialog of the button beside it.
    void theHireDateShownIsStored_data() {
        // An invalid date marks the row in which the date dialog stays unopened and the proposed
        // day is kept.
        QTest::addColumn<QDate>("picked");
        QTest::addColumn<QString>("day");
        QTest::newRow("proposed by 添加") << QDate() << "2014-07-01";
        QTest::newRow("picked") << QDate(2014, 6, 2) << "2014-06-02";
    }
    void theHireDateShownIsStored() {
        QFETCH(QDate, picked);
        QFETCH(QString, day);
        TestEnv env;
        StaffDriver d;
        // The fields are typed one by one because enter() would overwrite the proposed day with an
        // empty text.
        d.press(QStringLiteral("添加"));
        type(d.txt(1), QStringLiteral("张三"));
        type(d.cmb(0), QStringLiteral("木工"));
        QCOMPARE(d.txt(5)->text(), QStringLiteral("2014-07-01"));
        if (picked.isValid()) {
            // The handler runs inside the click on the button below, so it must be queued first.
            // It chooses the day in the dialog and passes on the result that pick() left there.
            env.dialogs.then([picked](QDialog* dlg) {
                qobject_cast<DatePickerDialog*>(dlg)->pick(picked);
                return dlg->result();
            });
            QTest::mouseClick(d.form.findChild<QToolButton*>(QStringLiteral("DTP")), Qt::LeftButton);
        }
        QCOMPARE(d.txt(5)->text(), day);
        env.prompts.no();
        d.press(QStringLiteral("保存"));
        // The same text is expected in the box, the table and the grid, so a day changed on its
        // way between them fails the test.
        QCOMPARE(rows(QStringLiteral("SELECT 到岗日期 FROM 员工表")), QStringList{day});
        QCOMPARE(d.grid()->textMatrix(1, 6), day);
    }

    void refusesWhatCannotBeSaved_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("trade");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Two blanks count as no name. The message and the box that takes the focus are both
        // expected, because the user is led to the field to mend.
        QTest::newRow("name of blanks") << "  "
                                        << "木工"
                                        << ""
                                        << "员工姓名不能为空！"
                                        << "TxtYG(1)";
        QTest::newRow("no department") << "张三"
                                       << ""
                                       << ""
                                       << "职务不能为空！"
                                       << "Cmb(0)";
        // Month 13 and day 40 have the shape of a date but are no day of the calendar.
        QTest::newRow("not a day") << "张三"
                                   << "木工"
                                   << "2014-13-40"
                                   << "输入的日期格式不合法，请重新输入！正确的格式应为：YYYY-MM-DD"
                                   << "TxtYG(5)";
    }
    void refusesWhatCannotBeSaved() {
        QFETCH(QString, name);
        QFETCH(QString, trade);
        QFETCH(QString, day);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestEnv env;
        StaffDriver d;
        d.enter(name, trade, day);
        d.press(QStringLiteral("保存"));
        // A bad day can already have been refused when its box was left, so the last prompt is
        // compared and not the whole list.
        QCOMPARE(env.prompts.last(), message);
        QCOMPARE(staffCount(), 0);
        // The fields and the mode stay for the user to mend.
        QCOMPARE(d.form.mode(), StaffForm::Adding);
        QCOMPARE(d.txt(0)->text(), QStringLiteral("YG001"));
        // The focus inside an editable combo box lies on its inner line edit, whose parent is the
        // combo. Stepping up to the parent gives the name Cmb(0) that the data row expects; a
        // plain text box keeps its own name.
        QWidget* f = d.form.focusWidget();
        QVERIFY(f);
        if (qobject_cast<QComboBox*>(f->parentWidget())) f = f->parentWidget();
        QCOMPARE(f->objectName(), focus);
    }

    void saveWithoutAnEntryNeedsANumber() {
        TestEnv env;
        StaffDriver d;
        // No 添加 is pressed, so no number has been proposed. The name was not typed either, yet the
        // missing number is the single complaint, which shows that it is checked before the name.
        d.press(QStringLiteral("刷新"));
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("员工编号不能为空！")});
    }

    void aNumberTakenIsRefusedWithAMessage() {
        TestEnv env;
        addStaff(QStringLiteral("YG001"), QStringLiteral("张三"), QStringLiteral("木工"),
                 QStringLiteral("日工资"), 100);
        StaffDriver d;
        d.enter(QStringLiteral("李四"), QStringLiteral("木工"));
        // This replaces the number that 添加 proposed with the one already stored, since a proposed
        // number would not collide.
        type(d.txt(0), QStringLiteral("YG001"));
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("员工编号YG001已经存在，请重新输入！")});
        QCOMPARE(staffCount(), 1);
        // The typed name must survive the refusal, so that the user need only change the number.
        QCOMPARE(d.txt(1)->text(), QStringLiteral("李四"));
    }

    // A field left empty or not a day is a plain message; the store's refusal is a warning.
    void refusalsKeepTheirKind_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("kind");
        // An empty number leaves the proposed one in its box. Just the last row types a number
        // over it, to reach the store's own check.
        QTest::newRow("no name") << ""
                                 << ""
                                 << "" << int(Prompt::Kind::Message);
        QTest::newRow("not a day") << "张三"
                                   << "2014-2-30"
                                   << "" << int(Prompt::Kind::Message);
        QTest::newRow("number taken") << "张三"
                                      << ""
                                      << "YG001" << int(Prompt::Kind::Warning);
    }
    void refusalsKeepTheirKind() {
        QFETCH(QString, name);
        QFETCH(QString, day);
        QFETCH(QString, number);
        QFETCH(int, kind);
        TestEnv env;
        addStaff(QStringLiteral("YG001"), QStringLiteral("李四"), QStringLiteral("木工"),
                 QStringLiteral("日工资"), 100);
        StaffDriver d;
        d.enter(name, QStringLiteral("木工"), day);
        if (!number.isEmpty()) type(d.txt(0), number);
        // a day that is none was refused as its box was left, the box named
        if (day == QStringLiteral("2014-2-30"))
            QCOMPARE(env.prompts.texts().value(0),
                     QStringLiteral("到岗日期：") + InputFilters::dateMessage());
        // Leaving the day box may already have raised a prompt. Clearing here means the count of
        // one below covers what 保存 itself says.
        env.prompts.clear();
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.shown.size(), 1);
        QCOMPARE(int(env.prompts.shown.first().kind), kind);
        QCOMPARE(staffCount(), 1);
    }

    void editsAndDeletesTheChosenRow() {
        TestEnv env;
        addStaff(QStringLiteral("YG001"), QStringLiteral("张三"), QStringLiteral("木工"),
                 QStringLiteral("日工资"), 100, 500);
        addStaff(QStringLiteral("YG002"), QStringLiteral("李四"), QStringLiteral("瓦工"),
                 QStringLiteral("月工资"), 3000);
        StaffDriver d;
        // Grid row 1 is the first person, below the titles. Clicking it loads the person into the
        // fields and starts editing.
        clickCell(d.grid(), 1, 1);
        QCOMPARE(d.form.mode(), StaffForm::Editing);
        QCOMPARE(d.txt(0)->text(), QStringLiteral("YG001"));
        // The number identifies the stored row, so it cannot be changed while that row is being
        // edited.
        QVERIFY(!d.txt(0)->isEnabled());
        QCOMPARE(d.cmb(0)->currentText(), QStringLiteral("木工"));
        // Money is shown with two decimals: the stored 500 appears as 500.00, and saving the box
        // unchanged gives 500 again below.
        QCOMPARE(d.txt(7)->text(), QStringLiteral("500.00"));
        // Entering the department box refills its list and keeps what it shows.
        d.cmb(0)->setFocus();
        QCOMPARE(d.cmb(0)->currentText(), QStringLiteral("木工"));
        type(d.txt(3), QStringLiteral("13800000000"));
        env.prompts.no();
        d.press(QStringLiteral("保存"));
        // The telephone is the one value that changed. Reading both people also shows that the
        // update did not spill over to YG002.
        QCOMPARE(rows(QStringLiteral("SELECT 编号, 姓名, 电话, 欠款金额 FROM 员工表 ORDER BY 编号")),
                 (QStringList{"YG001|张三|13800000000|500", "YG002|李四||0"}));

        clickCell(d.grid(), 2, 1);
        // Answering no must delete nothing. The row is not clicked again before the second 删除, so
        // the choice has to survive the refused question.
        env.prompts.no();
        d.press(QStringLiteral("删除"));
        QCOMPARE(staffCount(), 2);
        env.prompts.yes();
        d.press(QStringLiteral("删除"));
        QCOMPARE(env.prompts.last(), QStringLiteral("您确认要删除该员工信息吗！"));
        QCOMPARE(rows(QStringLiteral("SELECT 编号 FROM 员工表")), QStringList{"YG001"});
        QCOMPARE(d.form.mode(), StaffForm::Idle);
    }

    void importsAGoodSheet() {
        TestEnv env;
        addStaff(QStringLiteral("YG001"), QStringLiteral("张三"), QStringLiteral("木工"),
                 QStringLiteral("日工资"), 100);
        // The row without cells between the two people is skipped and does not end the import. The
        // empty day and empty debt of YG003 are accepted too, and the debt becomes 0.
        const QString file =
            writeBook(env.path(QStringLiteral("staff.xlsx")), StaffStore::kSheet,
                      {kStaffTitles,
                       {"YG002", "李四", "", "瓦工", "", "", "2014-05-01", "日工资", "120", "300", ""},
                       {},
                       {"YG003", "王五", "3301", "木工", "139", "杭州", "", "月工资", "3000", "", "新"}});
        StaffDriver d;
        answerFinder(env, file);
        d.press(QStringLiteral("导入"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("数据导入成功！")});
        QCOMPARE(env.prompts.shown.first().title, QStringLiteral("砚澄提示"));
        QCOMPARE(rows(QStringLiteral(
                     "SELECT 编号, 姓名, 工种, 到岗日期, 工资类型, 基本工资, 欠款金额, 备注 FROM 员工表 "
                     "ORDER BY 编号")),
                 (QStringList{"YG001|张三|木工||日工资|100|0|", "YG002|李四|瓦工|2014-05-01|日工资|120|300|",
                              "YG003|王五|木工||月工资|3000|0|新"}));
        // One title row, the person stored beforehand and the two imported ones make four, so the
        // grid is refilled without pressing 刷新.
        QCOMPARE(d.grid()->rows(), 4);
    }

    // An 18-digit identity number typed as a number has lost its last digits in the sheet: the
    // import says so by its place, and stores nothing.
    void anIdentityNumberTypedAsANumberIsRefused() {
        TestEnv env;
        // The number has 18 digits, past the 15 a spreadsheet number keeps. The short 3301 in the
        // sheet above stays within them and is imported.
        const QString file = writeBook(env.path(QStringLiteral("ids.xlsx")), StaffStore::kSheet,
                                       {kStaffTitles, {"YG002", "李四", "330102198001011234", "瓦工"}});
        StaffDriver d;
        answerFinder(env, file);
        d.press(QStringLiteral("导入"));
        // Places in the message count from 1 and include the titles, so the first person is in row
        // 2 and 身份证 is column 3.
        QCOMPARE(
            env.prompts.texts(),
            QStringList{StaffStore::kImportFailed +
                        QStringLiteral("\n第2行第3列（身份证）是超过15位的数字，Excel只保留数字的前15位，"
                                       "请将该列设为文本格式，重新输入后再导入")});
        QCOMPARE(staffCount(), 0);
    }

    void aBadRowStoresNothing_data() {
        QTest::addColumn<QStringList>("bad");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no number") << QStringList{"", "赵六", "", "木工"} << "员工编号不能为空！";
        QTest::newRow("no name") << QStringList{"YG009", "", "", "木工"} << "员工姓名不能为空！";
        // YG001 is stored before the import, while the YG002 of the next case clashes with the
        // good row above it in the same sheet. The two clashes have different messages.
        QTest::newRow("number stored")
            << QStringList{"YG001", "赵六", "", "木工"} << "员工编号YG001已经存在，请重新输入！";
        QTest::newRow("number twice")
            << QStringList{"YG002", "赵六", "", "木工"} << "员工编号YG002在表中重复";
        QTest::newRow("not a day") << QStringList{"YG009", "赵六", "", "木工", "", "", "明天"}
                                   << "输入的日期格式不合法，请重新输入！正确的格式应为：YYYY-MM-DD";
        // Eight digits in a sheet are a number, not the day a box would take them for.
        QTest::newRow("a day as eight digits")
            << QStringList{"YG009", "赵六", "", "木工", "", "", "20140301"}
            << "输入的日期格式不合法，请重新输入！正确的格式应为：YYYY-MM-DD";
        QTest::newRow("wage not a number")
            << QStringList{"YG009", "赵六", "", "木工", "", "", "", "日工资", "很多"}
            << "基本工资“很多”不是数字";
        // The value lies 0.01 below the smallest amount allowed, -999999999999.99, so it tests the
        // very edge of the range.
        QTest::newRow("debt past the range")
            << QStringList{"YG009", "赵六", "", "木工", "", "", "", "日工资", "100", "-1000000000000"}
            << "欠款金额超出范围，最小为-999999999999.99！";
        // YG and ten digits make 12 characters, one more than the 11 allowed.
        QTest::newRow("number too long")
            << QStringList{"YG0000000009", "赵六", "", "木工"} << "员工编号不能超过11个字符！";
    }
    void aBadRowStoresNothing() {
        QFETCH(QStringList, bad);
        QFETCH(QString, reason);
        TestEnv env;
        addStaff(QStringLiteral("YG001"), QStringLiteral("张三"), QStringLiteral("木工"),
                 QStringLiteral("日工资"), 100);
        // The bad row stands between two good ones, in row 3 of the sheet counting the titles. The
        // good row before it must not stay behind, so the count below remains at the one person
        // stored beforehand.
        const QString file =
            writeBook(env.path(QStringLiteral("bad.xlsx")), StaffStore::kSheet,
                      {kStaffTitles, {"YG002", "李四", "", "瓦工"}, bad, {"YG003", "王五", "", "木工"}});
        StaffDriver d;
        answerFinder(env, file);
        d.press(QStringLiteral("导入"));
        QCOMPARE(env.prompts.texts(),
                 QStringList{StaffStore::kImportFailed + QStringLiteral("\n工作表“员工表”第3行：") + reason});
        QCOMPARE(staffCount(), 1);
    }

    // The import shows its progress over the register; 取消 there, while the workbook is read or
    // at its last row, stores nothing.
    void progressAndCancel_data() {
        QTest::addColumn<int>("cancel"); // 0 never, 1 while reading, 2 at the last row
        QTest::newRow("never") << 0;
        QTest::newRow("while reading") << 1;
        QTest::newRow("at the last row") << 2;
    }
    void progressAndCancel() {
        QFETCH(int, cancel);
        TestEnv env;
        const QString file =
            writeBook(env.path(QStringLiteral("staff.xlsx")), StaffStore::kSheet,
                      {kStaffTitles, {"YG002", "李四", "", "瓦工"}, {"YG003", "王五", "", "木工"}});
        // The watch must exist before the import starts, because the progress window appears and
        // is cancelled inside the press of 导入.
        ProgressWatch watch(ProgressWatch::forCase(cancel));
        StaffDriver d;
        answerFinder(env, file);
        d.press(QStringLiteral("导入"));
        QCOMPARE(watch.names, QStringList{QStringLiteral("导入进度")});
        // The progress window has to belong to the register form, so that it shows over it.
        QVERIFY(watch.owners.contains(&d.form));
        if (cancel == 0) {
            QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("数据导入成功！")});
            QCOMPARE(staffCount(), 2);
        } else {
            // A cancel is reported as a failed import with its own reason. Even at the last row,
            // with the earlier person already read, neither of the two is stored.
            QCOMPARE(env.prompts.texts(),
                     QStringList{StaffStore::kImportFailed + QStringLiteral("\n导入已取消")});
            QCOMPARE(staffCount(), 0);
        }
    }

    // A sheet without a row to import is refused with nothing stored.
    void nothingToImport_data() {
        QTest::addColumn<QList<QStringList>>("sheet");
        QTest::newRow("titles only") << QList<QStringList>{kStaffTitles};
        // A cell holding just a space counts as blank, and so does a row without cells.
        QTest::newRow("blank rows only") << QList<QStringList>{kStaffTitles, {"", " "}, {}};
        // Here even the titles are missing, and the import still answers that there is no staff in
        // the sheet.
        QTest::newRow("no cells at all") << QList<QStringList>{};
    }
    void nothingToImport() {
        QFETCH(QList<QStringList>, sheet);
        TestEnv env;
        const QString file = writeBook(env.path(QStringLiteral("empty.xlsx")), StaffStore::kSheet, sheet);
        StaffDriver d;
        answerFinder(env, file);
        d.press(QStringLiteral("导入"));
        QCOMPARE(env.prompts.texts(),
                 QStringList{StaffStore::kImportFailed + QStringLiteral("\n工作表“员工表”中没有员工信息")});
        QCOMPARE(staffCount(), 0);
    }

    void aSheetMissingIsRefused() {
        TestEnv env;
        // The titles are right but the sheet is called Sheet1, so the refusal comes from the
        // sheet's name. The store is called directly, without a form or finder.
        const QString file =
            writeBook(env.path(QStringLiteral("other.xlsx")), QStringLiteral("Sheet1"), {kStaffTitles});
        QVERIFY(!StaffStore::importWorkbook(file).ok);
        QCOMPARE(staffCount(), 0);
    }

    void theSampleWorkbooksImport() {
        TestEnv env;
        // Receives the number of rows imported. The second import leaves 9 and not 12, so the
        // count is set afresh and not added to the 3 before it.
        int n = 0;
        QVERIFY(
            StaffStore::importWorkbook(sourceDir() + QStringLiteral("/Module/员工导入数据模板.xlsx"), &n).ok);
        QCOMPARE(n, 3);
        QVERIFY(AttendanceStore::importWorkbook(
                    sourceDir() + QStringLiteral("/Module/员工考勤导入数据模板.xlsx"), &n)
                    .ok);
        QCOMPARE(n, 9);
        // All nine attendance rows must name a person from the staff sheet, so the two templates
        // have to be changed together.
        QCOMPARE(
            count(QStringLiteral("SELECT count(*) FROM 员工考勤表 WHERE 姓名 IN (SELECT 姓名 FROM 员工表)")),
            9);
    }

    void theReportListsTheChosenStaffByStartingDay() {
        TestEnv env;
        // The rows are inserted out of order by day, and YG003 has no day at all, so the order and
        // the filter below cannot come right by chance.
        QVERIFY(Sql::exec(QStringLiteral(
            "INSERT INTO 员工表 (编号, 姓名, 工种, 电话, 到岗日期, 工资类型, 基本工资, 欠款金额) VALUES "
            "('YG001', '张三', '木工', '', '2014-06-01', '日工资', 100, 0), "
            "('YG002', '李四', '瓦工', '', '2014-03-01', '日工资', 120, 0), "
            "('YG003', '王五', '木工', '', NULL, '月工资', 3000, 0), "
            "('YG004', '赵六', '木工', '', '2014-01-01', '日工资', 90, 0)")));
        StaffReportForm form;
        PrintGate::ScopedPrinterCount printers(1);
        QString text;
        // The report's text is taken while the preview is open. A handler is queued before each
        // run that should reach a preview; the two runs refused at the end get none.
        env.dialogs.then([&](QDialog* dlg) {
            text = qobject_cast<ReportPreviewDialog*>(dlg)->report().text();
            return int(QDialog::Accepted);
        });
        QVERIFY(form.run());
        // The starting days are 2014-01-01 for 赵六, 2014-03-01 for 李四 and 2014-06-01 for 张三, so
        // they must appear in that order.
        QVERIFY(text.indexOf(QStringLiteral("赵六")) < text.indexOf(QStringLiteral("李四")));
        QVERIFY(text.indexOf(QStringLiteral("李四")) < text.indexOf(QStringLiteral("张三")));
        // 基本工资 and 欠款金额 print to the cent, as the register declares them.
        QVERIFY2(text.contains(QStringLiteral("日工资\t90.00\t0.00")), qPrintable(text));

        auto* dept = form.findChild<QComboBox*>(QStringLiteral("Cmb(0)"));
        auto* last = form.findChild<QLineEdit*>(QStringLiteral("Txt(3)"));
        type(dept, QStringLiteral("木工"));
        type(last, QStringLiteral("2014-5-31"));
        env.dialogs.then([&](QDialog* dlg) {
            text = qobject_cast<ReportPreviewDialog*>(dlg)->report().text();
            return int(QDialog::Accepted);
        });
        QVERIFY(form.run());
        QVERIFY(text.contains(QStringLiteral("赵六")));
        // 李四 is in the period but has another trade, 张三 started a day after the end, and 王五 has no
        // starting day, which an end day leaves out.
        QVERIFY(!text.contains(QStringLiteral("张三")) && !text.contains(QStringLiteral("王五")) &&
                !text.contains(QStringLiteral("李四")));

        // Nobody has this trade, so run() returns false and a message takes the place of the
        // preview.
        type(dept, QStringLiteral("油漆工"));
        QVERIFY(!form.run());
        QCOMPARE(env.prompts.last(), QStringLiteral("对不起，没有您要查询的结果！"));
        // February has no 30th day. The trade still matches nobody, yet the last message is about
        // the day and names its box.
        type(last, QStringLiteral("2014-02-30"));
        QVERIFY(!form.run());
        QCOMPARE(env.prompts.last(), QStringLiteral("到岗结束日期：") + InputFilters::dateMessage());
    }

    // 退出 over a person typed in asks whether to save: 取消 stays with the name, 是 stores the
    // person and closes; a register opened or just saved closes at once.
    void closingOverTypedWorkAsks_data() {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("saveFirst");
        // -1 stands for no question expected; other values are the button that answers it.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("stored");
        QTest::newRow("opened") << false << false << -1 << true << 0;
        QTest::newRow("just saved") << true << true << -1 << true << 1;
        QTest::newRow("typed, stay") << true << false << int(QMessageBox::Cancel) << false << 0;
        QTest::newRow("typed, save") << true << false << int(QMessageBox::Yes) << true << 1;
    }
    void closingOverTypedWorkAsks() {
        QFETCH(bool, typed);
        QFETCH(bool, saveFirst);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(int, stored);
        TestEnv env;
        StaffDriver d;
        if (typed) d.enter(QStringLiteral("张三"), QStringLiteral("木工"));
        if (saveFirst) {
            env.prompts.no();
            d.press(QStringLiteral("保存"));
        }
        // Drops the prompt raised by saving, so that what is read below was raised by 退出.
        env.prompts.clear();
        // Answers are queued in the order of the questions: first whether to save, then, once the
        // person is stored, whether to add another.
        if (answer >= 0) env.prompts.answer(QMessageBox::StandardButton(answer));
        if (answer == QMessageBox::Yes) env.prompts.no(); // 继续添加?
        d.press(QStringLiteral("退出"));
        if (answer < 0)
            QCOMPARE(env.prompts.texts(), QStringList());
        else
            QCOMPARE(env.prompts.shown.first().text, QStringLiteral("您添加或修改的数据未保存，是否保存?"));
        // The driver holds the form by value, so it can still be asked whether it is visible after
        // it was closed.
        QCOMPARE(d.form.isVisible(), !closed);
        QCOMPARE(staffCount(), stored);
        if (!closed) QCOMPARE(d.txt(1)->text(), QStringLiteral("张三"));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output must be included below
// for the meta-object code to be built.
CORVANE_TEST(TstStaffRegister)
#include "tst_staffregister.moc"
