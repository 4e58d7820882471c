/*
 * Drives the material report forms as a user would and checks what they print, prompt and leave in
 * the database. A test builds a ReportDriver for one form name, fills boxes found by control name
 * and presses the form's button. It then reads the preview's text, the messages collected in
 * m_env->prompts or the dialogs listed in m_env->dialogs. Answers to a dialog are queued on
 * m_env->dialogs before the click that opens it. Every test starts from the rows of prepareMonth
 * in an environment of its own, so the expected counts and totals hold only for those rows plus
 * what the test inserts itself.
 */
#include "ReportsFixture.h"
#include "TestRegistry.h"
#include "Typing.h"

#include "common/InputFilters.h"
#include "common/PrintGate.h"
#include "common/ReportPreviewDialog.h"
#include "core/app/AppPaths.h"
#include "documents/FormRegistry.h"
#include "documents/MaterialReportForm.h"
#include "mainwin/MenuTable.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace ReportsFixture;
using FormSteps::chooseItem;
using FormSteps::count;
using FormSteps::previewRead;

// QTest calls the private slots; a slot ending in _data fills the table that the slot of the same
// name then runs through, row by row. The tests share nothing but m_env, which is replaced around
// each of them, so none may rely on what an earlier one left.
class TstReportForm : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this before each test function and again before each data row, so prompts and
    // tables changed by one row are not seen by the next.
    void init() {
        m_env = std::make_unique<TestEnv>();
        prepareMonth();
    }
    // Ends the old environment before init makes the next. Without it the assignment in init would
    // construct the new environment while the old one was still alive.
    void cleanup() { m_env.reset(); }

    // Each menu item of the material reports opens its form: caption, buttons, today's dates.
    void everyMenuItemHasItsForm_data() {
        // The rows come from the registry itself, so a form added to MaterialReports::all() is
        // tested without a change here.
        QTest::addColumn<QString>("form");
        for (const auto& d : MaterialReports::all())
            QTest::newRow(qPrintable(d.formName)) << d.formName;
    }
    void everyMenuItemHasItsForm() {
        QFETCH(QString, form);
        const auto* d = MaterialReports::find(form);
        // Function id and form name must match in the same menu entry. An entry with the right id
        // that opens another form does not count.
        bool inMenu = false;
        for (const auto& e : MenuTable::menuEntries())
            inMenu = inMenu || (e.functionId == d->functionId && e.call.form == form);
        QVERIFY(inMenu);
        // The control names differ from form to form, so the buttons and date boxes are taken from
        // the definition d instead of being written out.
        ReportDriver r(*m_env, form);
        QCOMPARE(r.form->objectName(), form);
        QCOMPARE(r.form->windowTitle(), d->caption);
        QCOMPARE(r.w<QPushButton>(d->runButton)->text(), QStringLiteral("确定"));
        QCOMPARE(r.w<QPushButton>(d->closeButton)->text(), QStringLiteral("退出"));
        // Both ends of the period open on the same day, 2014-07-01, which is the current day for
        // these tests. Tests that leave a date box alone run with this value.
        QCOMPARE(r.w<QLineEdit>(d->startDateBox)->text(), QStringLiteral("2014-07-01"));
        QCOMPARE(r.w<QLineEdit>(d->endDateBox)->text(), QStringLiteral("2014-07-01"));
        // Only the boxes of the first mode are looked up, the one listed first in the definition.
        // A missing box fails with its name.
        for (const auto& b : d->modes.first().boxes)
            QVERIFY2(r.box(b.name), qPrintable(b.name));
    }

    // A run shows the template of the chosen display mode over the totals, period and maker printed.
    void runShowsTheReport() {
        // The printer count is fixed for the life of this object, so the result does not depend on
        // the printers of the machine that runs the test.
        PrintGate::ScopedPrinterCount printers(1);
        ReportDriver r(*m_env, QStringLiteral("建材入库统计报表"));
        // The month and day are typed with one digit on purpose: the printed period below reads
        // 2014-06-01, so the run must bring the date to its full form.
        r.date(2)->setText(QStringLiteral("2014-6-1"));
        r.date(3)->setText(QStringLiteral("2014-06-30"));
        // These two choices together lead to the template Jctjbz and to the condition 付款标志：未付,
        // both checked below.
        r.w<QAbstractButton>(QStringLiteral("Optfs(1)"))->click();
        r.w<QAbstractButton>(QStringLiteral("Opt(2)"))->click();
        QString text;
        // run presses the named button, hands back the name of the template previewed and puts the
        // report's text into the second argument.
        QCOMPARE(r.run(QStringLiteral("Command2"), &text), QStringLiteral("Jctjbz"));
        QVERIFY2(text.contains(QStringLiteral("统计日期：2014-06-01至2014-06-30\t统计条件：付款标志：未付")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("合计（共 3 笔）\t4200.00")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("制表人：vorel")));
        // Its one line without a price is told before the report shows.
        QCOMPARE(m_env->prompts.texts(), QStringList{MaterialReportStore::unpricedMessage(
                                             {QStringLiteral("供应商为:重名商行;品名为:石子规格为:碎石")})});
    }

    // A bad date: the date message, the focus in the box, no table touched, no preview.
    void badDate() {
        PrintGate::ScopedPrinterCount printers(1);
        // A table with the name of the report's scratch table is planted with a marker row. A run
        // that got as far as filling would replace it, so the marker still being there at the end
        // proves the date was refused first.
        exec(QStringLiteral("CREATE TEMP TABLE find010001 AS SELECT 'earlier' AS x"));
        ReportDriver r(*m_env, QStringLiteral("零星材料退库统计报表"));
        // June has 30 days: the text has the shape of a date but names no day.
        r.date(1)->setText(QStringLiteral("2014-6-31"));
        FormSteps::click(r.w(QStringLiteral("cmd")));
        // The message opens with the name of the box at fault. Whether Txt(1) holds the start or
        // the end differs between forms, so the expected prefix is worked out from the definition.
        const bool start = MaterialReports::find(QStringLiteral("零星材料退库统计报表"))->startDateBox ==
                           QStringLiteral("Txt(1)");
        QCOMPARE(m_env->prompts.texts(),
                 QStringList{(start ? QStringLiteral("开始日期：") : QStringLiteral("结束日期：")) +
                             InputFilters::dateMessage()});
        QCOMPARE(QApplication::focusWidget(), r.date(1));
        QCOMPARE(m_env->dialogs.shownNames, QStringList());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM find010001 WHERE x = 'earlier'")), 1);
    }

    // A date typed where a click put the caret, at the end of the whole date a box shows,
    // replaces it; a date that is no day is refused, the box named, as soon as the box is left.
    void typedDateReplacesTheShownOne() {
        ReportDriver r(*m_env, QStringLiteral("建材入库明细报表"));
        const auto* def = MaterialReports::find(QStringLiteral("建材入库明细报表"));
        QLineEdit* start = r.w<QLineEdit>(def->startDateBox);
        QLineEdit* end = r.w<QLineEdit>(def->endDateBox);
        QCOMPARE(start->text(), QStringLiteral("2014-07-01"));
        // The click lands three pixels inside the right edge, behind the last character. Ten
        // characters are already in the box, so plain insertion at that caret could not give the
        // date expected below.
        QTest::mouseClick(start, Qt::LeftButton, {}, QPoint(start->width() - 3, start->height() / 2));
        QTest::keyClicks(start, QStringLiteral("2014-06-01"));
        QCOMPARE(start->text(), QStringLiteral("2014-06-01"));
        // With everything selected the typed text replaces the old date. February 2014 has 28
        // days, so the 30th is refused.
        start->selectAll();
        QTest::keyClicks(start, QStringLiteral("2014-02-30"));
        // Clicking the other box takes the focus from the start box, and that is what sets off the
        // check. The focus must then be back in the start box, not in the one clicked.
        QTest::mouseClick(end, Qt::LeftButton);
        QCOMPARE(m_env->prompts.texts(),
                 QStringList{QStringLiteral("开始日期：") + InputFilters::dateMessage()});
        QCOMPARE(QApplication::focusWidget(), start);
        // Left for a choice of the dialog, not a button that acts, the day is refused as well.
        QAbstractButton* choice = nullptr;
        // Takes the first radio button that is visible and enabled, since a hidden or disabled one
        // could not receive the focus. The test on choice keeps later matches from replacing it.
        for (QRadioButton* b : r.form->findChildren<QRadioButton*>())
            if (b->isVisible() && b->isEnabled() && !choice) choice = b;
        QVERIFY(choice);
        // The start date is made good again before the focus moves, so the second refusal can only
        // concern the end box.
        start->setText(QStringLiteral("2014-06-01"));
        end->setFocus();
        end->selectAll();
        QTest::keyClicks(end, QStringLiteral("2014-02-30"));
        // Only the focus moves, as with the Tab key; the choice is not clicked, so the check
        // cannot be owed to a change of mode.
        choice->setFocus(Qt::TabFocusReason);
        // The messages add up over the test: the refusal of the start date is still in the list,
        // so the new one makes two.
        QCOMPARE(m_env->prompts.texts().size(), 2);
        QCOMPARE(m_env->prompts.texts().last(), QStringLiteral("结束日期：") + InputFilters::dateMessage());
    }

    // An empty result is told differently by the two forms: kNoResult as a plain message,
    // kNoRecord as a warning. The kind travels as an int, so the column needs no metatype for the
    // enum and a mismatch is shown as numbers.
    void noRows_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("kind");
        QTest::newRow("bulk direct") << "大材直进直出明细报表"
                                     << "Command2" << MaterialReports::kNoResult
                                     << int(Prompt::Kind::Message);
        QTest::newRow("sundry returns") << "零星材料退库明细报表"
                                        << "cmd" << MaterialReports::kNoRecord << int(Prompt::Kind::Warning);
    }
    void noRows() {
        QFETCH(QString, form);
        QFETCH(QString, button);
        QFETCH(QString, message);
        QFETCH(int, kind);
        ReportDriver r(*m_env, form);
        FormSteps::click(r.w(button)); // today, 2014-07-01, has no such line
        QCOMPARE(m_env->prompts.texts(), QStringList{message});
        // A failed QCOMPARE leaves the test function, so first() is reached only when exactly one
        // prompt was recorded.
        QCOMPARE(int(m_env->prompts.shown.first().kind), kind);
        QCOMPARE(m_env->dialogs.shownNames, QStringList());
    }

    // The department and person lists follow the site shown now and are rebuilt, never appended to.
    void dependentListsFollowTheSite() {
        ReportDriver r(*m_env, QStringLiteral("建材出库明细报表"));
        QComboBox *site = r.box(QStringLiteral("Combo1(2)")), *dept = r.box(QStringLiteral("Combo1(3)")),
                  *person = r.box(QStringLiteral("Combo1(4)"));
        site->setEditText(QStringLiteral("一号工地"));
        // The list is filled as the box is entered, so the site has to be set before this call.
        r.enter(dept);
        QCOMPARE(r.items(dept), (QStringList{"张氏班组", "钢筋工", "木工"}));
        chooseItem(dept, QStringLiteral("张氏班组"));
        // Entering twice is deliberate: a list that was appended to on each entry would show 张大
        // two times.
        r.enter(person);
        r.enter(person);
        QCOMPARE(r.items(person), QStringList{"张大"});
        // Site and department are both changed without entering the department box again, so the
        // person list has to be built from the texts as they now stand, not from those of the last
        // fill.
        site->setEditText(QStringLiteral("二号工地"));
        dept->setEditText(QStringLiteral("李氏班组"));
        r.enter(person);
        QCOMPARE(r.items(person), QStringList{"李大"});
        QCOMPARE(m_env->prompts.texts(), QStringList());

        // Without a department the person box prompts but keeps the focus. The specification box
        // further down behaves differently: with no 品名 it sends the focus back to the box that is
        // empty.
        dept->setEditText(QString());
        r.enter(person);
        QCOMPARE(m_env->prompts.texts(), QStringList{"请选择工地名称和领料部门"});
        QCOMPARE(QApplication::focusWidget(), person);
        // Emptied so that the next comparison sees the next message alone.
        m_env->prompts.clear();
        r.box(QStringLiteral("Combo1(0)"))->setEditText(QString());
        r.enter(r.box(QStringLiteral("Combo1(1)")));
        QCOMPARE(m_env->prompts.texts(), QStringList{"请选择品名！"});
        QCOMPARE(QApplication::focusWidget(), r.box(QStringLiteral("Combo1(0)")));
    }

    // Receipts or issues: the switch relabels the boxes, turns the chooser to contractors, takes
    // the paid flag away and empties the boxes but keeps the period; the run then reads the issues
    // of that period.
    void sundryModes() {
        PrintGate::ScopedPrinterCount printers(1);
        ReportDriver r(*m_env, QStringLiteral("零星材料出入库明细报表"));
        // Filled only so that the switch has something to empty.
        r.box(QStringLiteral("Combo1(3)"))->setEditText(QStringLiteral("五金商店"));
        // The start differs from the 2014-07-01 the form opens with, so the check after the switch
        // can tell a period that was kept from one that was reset.
        r.date(0)->setText(QStringLiteral("2014-06-01"));
        r.date(1)->setText(QStringLiteral("2014-07-01"));
        r.w<QAbstractButton>(QStringLiteral("Op(1)"))->click();
        QCOMPARE(r.box(QStringLiteral("Combo1(3)"))->currentText(), QString());
        QCOMPARE(r.w<QPushButton>(QStringLiteral("cmd(1)"))->text(), QStringLiteral("分包商选取"));
        QVERIFY(!r.box(QStringLiteral("Combo1(5)"))->isEnabled());
        // The new captions are looked for among all labels of the form, so the check does not
        // depend on which label carries which text.
        QStringList labels;
        for (auto* l : r.form->findChildren<QLabel*>())
            labels << l->text();
        QVERIFY(labels.contains(QStringLiteral("领料部门")) && labels.contains(QStringLiteral("领料人")));
        QCOMPARE(r.date(0)->text(), QStringLiteral("2014-06-01"));
        QCOMPARE(r.date(1)->text(), QStringLiteral("2014-07-01"));
        // The site is set after the switch, because the switch empties the boxes.
        r.box(QStringLiteral("Combo1(2)"))->setEditText(QStringLiteral("一号工地"));
        QString text;
        QCOMPARE(r.run(QStringLiteral("cmd2"), &text), QStringLiteral("lxckmxbz"));
        QVERIFY2(text.contains(QStringLiteral("合计（共 2 笔）\t30.00\t")), qPrintable(text));
        QVERIFY(
            text.contains(QStringLiteral("统计日期：2014-06-01至2014-07-01\t统计条件：工地名称：一号工地")));
    }

    // A 二级类别 chosen before the switch stays and narrows the rows of the new mode, on both
    // forms; the boxes around it are emptied.
    void subCategoryKeptAcrossTheSwitch_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("issueTemplate");
        QTest::newRow("detail") << "零星材料出入库明细报表"
                                << "cmd2"
                                << "lxckmxbz";
        QTest::newRow("statistics") << "零星材料出入库统计报表"
                                    << "Cmd1(0)"
                                    << "lxcktj";
    }
    void subCategoryKeptAcrossTheSwitch() {
        QFETCH(QString, form);
        QFETCH(QString, button);
        QFETCH(QString, issueTemplate);
        // Adds an issue of 螺丝 with the subcategory 紧固件, which the filter 五金 must leave out. The
        // later check that 螺丝 is not printed needs this row, or it would pass with no filter at
        // work.
        exec(QStringLiteral(
            "INSERT INTO 零星材料出库表 (编号, 日期, 品名, 规格, 数量, 经手人, 制单人, 工地名称, "
            "承包商名称, 库房编号, 单位, 类别2, 单价, 金额) VALUES ('LC004', '2014-06-24', "
            "'螺丝', 'M8', 5, '张大', 'vorel', '一号工地', '张氏班组', 1, '个', '紧固件', 1, 5)"));
        ReportDriver r(*m_env, form);
        QComboBox* lb = r.box(QStringLiteral("CmbLb"));
        r.enter(lb);
        typeInto(lb->lineEdit(), QStringLiteral("五金"));
        r.box(QStringLiteral("Combo1(3)"))->setEditText(QStringLiteral("五金商店"));
        r.w<QAbstractButton>(QStringLiteral("Op(1)"))->click();
        QCOMPARE(lb->currentText(), QStringLiteral("五金"));
        QCOMPARE(r.box(QStringLiteral("Combo1(3)"))->currentText(), QString());
        // The period stays as opened across the switch: every date is asked for here.
        r.date(0)->clear();
        r.date(1)->clear();
        QString text;
        QCOMPARE(r.run(button, &text), issueTemplate);
        QVERIFY2(text.contains(QStringLiteral("铁钉")) && text.contains(QStringLiteral("铁丝")),
                 qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("螺丝")), qPrintable(text));
        // Back to receipts and over to issues again: the subcategory has to survive the switch in
        // both directions.
        r.w<QAbstractButton>(QStringLiteral("Op(0)"))->click();
        QCOMPARE(lb->currentText(), QStringLiteral("五金"));
        r.w<QAbstractButton>(QStringLiteral("Op(1)"))->click();
        lb->setEditText(QString());
        // With the subcategory emptied 螺丝 appears, which shows that the filter alone had kept it
        // out. The && matters: run fills text first, and only then is text searched.
        QVERIFY(r.run(button, &text) == issueTemplate && text.contains(QStringLiteral("螺丝")));
    }

    // No printer installed: a report is still previewed and saved as a PDF file.
    void previewAndPdfWithoutPrinter() {
        PrintGate::ScopedPrinterCount none(0);
        ReportDriver r(*m_env, QStringLiteral("零星材料出入库明细报表"));
        r.date(0)->setText(QStringLiteral("2014-06-01"));
        r.date(1)->setText(QStringLiteral("2014-06-30"));
        const QString pdf = m_env->path("lxmxbz.pdf");
        // A fixed path stands in for the user's choice, so no file dialog waits for an answer. The
        // lambda holds its own copy of the path.
        ReportPreviewDialog::setPdfPathChooser([pdf](const QString&) { return pdf; });
        QString name, text;
        // Queued before the click and run while the preview is open. The name and text are copied
        // out here because the dialog may be gone once the click returns, and the value returned
        // becomes the dialog's result.
        m_env->dialogs.then([&](QDialog* d) {
            auto* p = qobject_cast<ReportPreviewDialog*>(d);
            name = p->objectName();
            text = p->report().text();
            p->findChild<QAction*>(QStringLiteral("保存为PDF"))->trigger();
            return int(QDialog::Accepted);
        });
        FormSteps::click(r.w(QStringLiteral("cmd2")));
        // The chooser belongs to the class, not to one dialog. Left in place, it would send the
        // PDF files of later tests to this test's path.
        ReportPreviewDialog::setPdfPathChooser({});
        QCOMPARE(name, QStringLiteral("lxmxbz"));
        QVERIFY2(text.contains(QStringLiteral("铁钉")), qPrintable(text));
        // The saved message is the only prompt, so the lack of a printer raised none of its own.
        QCOMPARE(m_env->prompts.texts(), QStringList{QStringLiteral("报表已保存为PDF文件：") + pdf});
        // A PDF file begins with these bytes, so this checks the content and not just that a file
        // was written.
        QVERIFY(fileBytes(pdf).startsWith("%PDF-"));
    }

    // The direct-delivery statistics warn once, listing every line left without a price.
    void unpricedLinesWarnOnce() {
        PrintGate::ScopedPrinterCount printers(1);
        ReportDriver r(*m_env, QStringLiteral("大材直进直出统计报表"));
        // Only the start is changed; the end keeps the opening day, so the period runs from
        // 2014-06-01 to 2014-07-01.
        r.date(2)->setText(QStringLiteral("2014-06-01"));
        QCOMPARE(r.run(QStringLiteral("Command2")), QStringLiteral("DczjzcTj"));
        // Two lines have no price, yet there is one prompt: they are gathered into a single
        // message, each ending in a line break. The text below also fixes their order.
        QCOMPARE(m_env->prompts.shown.size(), 1);
        QCOMPARE(m_env->prompts.shown.first().title, QStringLiteral("砚澄提示"));
        QVERIFY(m_env->prompts.last().contains(QStringLiteral("供应商为:重名商行;品名为:石子规格为:碎石\n"
                                                              "供应商为:宏达建材;品名为:砖规格为:标准砖\n")));
    }

    // A template missing from report/ is told by name, not passed over.
    void missingTemplateIsTold() {
        PrintGate::ScopedPrinterCount printers(1);
        AppPaths::set(m_env->dir(), m_env->dir()); // a program folder without report/
        ReportDriver r(*m_env, QStringLiteral("建材退库统计报表"));
        // An emptied date box puts no limit on its side of the period.
        r.date(0)->clear();
        FormSteps::click(r.w(QStringLiteral("cmd")));
        QCOMPARE(m_env->prompts.texts().size(), 1);
        QVERIFY2(m_env->prompts.last().contains(QStringLiteral("dctktj.html")),
                 qPrintable(m_env->prompts.last()));
        // The scratch table already holds the two rows: the data is filled before the template is
        // looked for, so a missing template is noticed only after the table has been rebuilt.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM find010001")), 2);
    }

    // The chooser and the picker write into the boxes the run then takes; Escape leaves the
    // panel open.
    void chooserAndPickerFillBoxes() {
        PrintGate::ScopedPrinterCount printers(1);
        // Puts the material in stock so that the picker has a line to tick.
        FormSteps::setStock(QStringLiteral("水泥"), QStringLiteral("325#"), 10, 300);
        ReportDriver r(*m_env, QStringLiteral("建材退库明细报表"));
        // The answer names the line as material and specification joined by a slash, and must be
        // queued before the click below opens the picker.
        m_env->dialogs.then(FormSteps::pickerTicks({QStringLiteral("水泥/325#")}));
        FormSteps::click(r.w(QStringLiteral("CmdLoad")));
        QCOMPARE(r.box(QStringLiteral("Combo1(0)"))->currentText(), QStringLiteral("水泥"));
        QCOMPARE(r.box(QStringLiteral("Combo1(1)"))->currentText(), QStringLiteral("325#"));
        QCOMPARE(r.box(QStringLiteral("CmbLb"))->currentText(), QStringLiteral("地材"));
        // The picker also filled in the category. It is emptied here so that only the name and
        // specification, of the three boxes, narrow the run.
        r.box(QStringLiteral("CmbLb"))->setEditText(QString());
        QTest::keyClick(r.date(0), Qt::Key_Escape);
        QVERIFY(r.form->isVisible());
        r.date(0)->setText(QStringLiteral("2014-06-17"));
        r.date(1)->setText(QStringLiteral("2014-06-30"));
        QString text;
        QCOMPARE(r.run(QStringLiteral("cmd"), &text), QStringLiteral("dctkmx"));
        QVERIFY2(text.contains(QStringLiteral("合计（共 2 笔）")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("统计条件：品名：水泥；规格：325#")));

        // A second form is opened while the first still exists; both drivers work on the same
        // environment and dialog queue.
        ReportDriver in(*m_env, QStringLiteral("建材入库明细报表"));
        m_env->dialogs.then(FormSteps::chooserPicks(QStringLiteral("二号工地")));
        FormSteps::click(in.w(QStringLiteral("cmd(0)")));
        QCOMPARE(in.box(QStringLiteral("CmbGd"))->currentText(), QStringLiteral("二号工地"));
        m_env->dialogs.reject(); // closed without a choice: the box keeps its site
        FormSteps::click(in.w(QStringLiteral("cmd(0)")));
        QCOMPARE(in.box(QStringLiteral("CmbGd"))->currentText(), QStringLiteral("二号工地"));
    }

    // Enter steps from box to box, past the buttons beside them.
    void enterMovesToTheNextBox() {
        ReportDriver r(*m_env, QStringLiteral("建材入库明细报表"));
        r.enter(r.box(QStringLiteral("CmbGd")));
        // The key goes to whatever holds the focus, as a real key press would, so this also relies
        // on enter having moved the focus there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), r.box(QStringLiteral("Combo2")));
        r.enter(r.box(QStringLiteral("Combo1")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), r.date(2));
        QVERIFY(r.form->isVisible());
    }

    // A table that cannot be rebuilt is told with the reason, also on the forms that used to
    // say nothing.
    void failureIsTold() {
        // A view takes the name of the scratch table. DROP TABLE does not remove a view and no
        // table can be created over it, so the rebuild fails before there is anything to preview.
        exec(QStringLiteral("CREATE TEMP VIEW find010001 AS SELECT 1 AS x"));
        ReportDriver r(*m_env, QStringLiteral("大材直进直出明细报表"));
        FormSteps::click(r.w(QStringLiteral("Command2")));
        QCOMPARE(m_env->prompts.shown.size(), 1);
        // Only the fixed sentence and the line break are compared; the reason after them is the
        // database's own wording.
        QVERIFY(m_env->prompts.last().startsWith(MaterialReports::kFillFailed + QLatin1Char('\n')));
        QCOMPARE(m_env->dialogs.shownNames, QStringList());
    }

private:
    // The drivers refer to this object and are locals of the tests, so they are gone before
    // cleanup resets it.
    std::unique_ptr<TestEnv> m_env;
};
// The .moc include that follows is needed because this Q_OBJECT class is defined in a source file:
// its meta-object code has to be compiled in the same unit, after the class.
CORVANE_TEST(TstReportForm)
#include "tst_reportform.moc"
