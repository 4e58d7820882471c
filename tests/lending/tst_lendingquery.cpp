/*
 * Checks the loan query form against loans inserted straight into 借用表 by SQL, so no lending form
 * is involved and the sundry stock stays as prepared. A test that needs data builds the TestEnv
 * first, then the fixture rows, then the driver holding the form, and presses actions by their
 * captions. Results are read back from the grid, the recorded prompts or the exported workbook. Qt
 * Test runs a slot once for each row of its _data partner, so each case starts from its own
 * environment and rows.
 */
#include "ExportCheck.h"
#include "LendingFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/Excel.h"
#include "core/common/SpreadsheetReader.h"
#include "lending/LendingQueryForm.h"

#include <QTemporaryDir>

using namespace LendingFixture;

namespace {

using QueryDriver = FormDriver<LendingQueryForm>;

// Two loans of nails: one open at the site's contractor, one returned by the trade.
void twoLoans() {
    // Still open with 6 out: 10 lent, 4 returned.
    storedLoan(QStringLiteral("JY140701001"), 10, 4);
    storedLoan(QStringLiteral("JY140701002"), 2.5, 2.5, QStringLiteral("已还"));
    // storedLoan writes 张氏班组 and 张大 into every loan, so the second one is rewritten here.
    // Department, borrower, returner and return date then each tell the two loans apart, while
    // site and lending day stay common to both.
    exec(QStringLiteral("UPDATE 借用表 SET 承包商名称 = '钢筋工', 经手人 = '李四', 归还人 = '李四', "
                        "归还日期 = '2014-07-03' WHERE 编号 = 'JY140701002'"));
}

} // namespace

class TstLendingQuery : public QObject {
    Q_OBJECT

private slots:
    // Each condition given narrows the list (its text trimmed); none lists every loan. A query
    // that ran empties the conditions.
    void conditions_data() {
        // -1 sets no condition, 0 to 9 is the index of a combo box, and 10 or more stands for a
        // text box, numbered box - 9: 10 is Txt(1), the day lent, and 11 is Txt(2), the day
        // returned.
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("numbers");
        const QStringList both{"JY140701001", "JY140701002"};
        QTest::newRow("none") << -1 << "" << both;
        // The blanks around the name must be trimmed, or no stored site would match.
        QTest::newRow("site") << 0 << " 一号工地 " << both;
        QTest::newRow("department") << 1 << "钢筋工" << QStringList{"JY140701002"};
        QTest::newRow("borrower") << 5 << "张大" << QStringList{"JY140701001"};
        QTest::newRow("returner") << 6 << "李四" << QStringList{"JY140701002"};
        QTest::newRow("open") << 7 << "未还" << QStringList{"JY140701001"};
        // The day is typed without leading zeros and still has to match the stored 2014-07-01, so
        // it is compared as a date, not as typed text.
        QTest::newRow("day lent") << 10 << "2014-7-1" << both;
        QTest::newRow("day returned") << 11 << "2014-07-03" << QStringList{"JY140701002"};
        QTest::newRow("another day") << 10 << "2014-07-02" << QStringList{};
    }
    void conditions() {
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(QStringList, numbers);
        TestEnv env;
        prepare();
        twoLoans();
        QueryDriver d(env);
        QCOMPARE(d.form.windowTitle(), QStringLiteral("借(领)用查询"));
        if (box >= 10)
            d.txt(box - 9)->setText(text);
        else if (box >= 0)
            d.cmb(box)->setEditText(text);
        d.press(QStringLiteral("查询"));
        QStringList found;
        // Row 0 is the header, so the loans start at row 1; column 1 holds the loan number.
        for (int r = 1; r < d.form.grid()->rows(); ++r)
            found << d.form.grid()->textMatrix(r, 1);
        QCOMPARE(found, numbers);
        // Only the box filled for this case is looked at; the case without a condition has none to
        // check.
        if (box >= 10) QCOMPARE(d.txt(box - 9)->text(), QString());
        if (box >= 0 && box < 10) QCOMPARE(d.cmb(box)->currentText(), QString());
    }

    // The rows as the grid shows them; a date box that holds no date fails the query and
    // keeps the conditions.
    void rowsAndFailure() {
        TestEnv env;
        prepare();
        twoLoans();
        QueryDriver d(env);
        d.press(QStringLiteral("查询"));
        // gridRows leaves out the header, so value(1) is the second loan. Its two 2.5 are the
        // quantity lent and the quantity returned.
        QCOMPARE(gridRows(d.form.grid()).value(1),
                 QStringLiteral(
                     "2|JY140701002|2014-07-01|铁钉|50mm|2.5|2.5|李四|李四|已还|一号工地|钢筋工|vorel"));
        d.cmb(0)->setEditText(QStringLiteral("一号工地"));
        d.txt(1)->setText(QStringLiteral("七月一日"));
        env.prompts.clear();
        d.press(QStringLiteral("查询"));
        // Only the first line of the prompt is compared; what follows it is left open.
        QCOMPARE(env.prompts.texts().value(0).section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("显示明细表出错，请稍后在试！"));
        QCOMPARE(d.cmb(0)->currentText(), QStringLiteral("一号工地"));
        // The two loans of the earlier query are gone: a failed query leaves the header alone, not
        // an outdated result.
        QCOMPARE(d.form.grid()->rows(), 1);
    }

    // 数据导出 of the loans found: 序号 and both quantities numbers adding up to the grid's, the
    // codes and dates text as the grid shows them.
    void exportReadsBack_data() { codedLoanCases(); }
    void exportReadsBack() {
        QFETCH(QStringList, loans);
        TestEnv env;
        prepare();
        codedLoans(loans);
        QueryDriver d(env);
        d.press(QStringLiteral("查询"));
        const FlexGrid& grid = *d.form.grid();
        // One grid row per loan plus the header; the export is compared with this grid, so its
        // size is settled first.
        QCOMPARE(grid.rows(), int(loans.size()) + 1);
        const QString path = env.path(QStringLiteral("导出.xlsx"));
        exportTo(path, [&] { d.press(QStringLiteral("数据导出")); });
        // 序号 is a number too but is no amount to add up, so it stands in the first set only. For
        // the case "amounts" the lent quantities come to 49803.354 and the returned ones to
        // 801.35.
        const ExportCheck read =
            expectExport(path, grid, {"序号", "借用数量", "已还数量"}, {"借用数量", "已还数量"});
        // Read as a number, the grade 00010 would come back as 10.
        QCOMPARE(read.text(1, gridColumn(grid, QStringLiteral("规格"))), QStringLiteral("00010"));
    }

    // 数据导出 writes the grid, header first, into the sheet 结果 of the file chosen.
    void exportTheGrid() {
        TestEnv env;
        prepare();
        twoLoans();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("借用查询"));
        // The chooser replaces the file dialog and is set outside the form, so it is cleared again
        // after the export to keep this path out of later tests.
        Excel::setExportPathChooser([path](QWidget*) { return path + QStringLiteral(".xlsx"); });
        QueryDriver d(env);
        d.press(QStringLiteral("查询"));
        env.prompts.clear();
        d.press(QStringLiteral("数据导出"));
        Excel::setExportPathChooser({});
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("数据导出成功！")});
        SpreadsheetReader book;
        Sheet sheet;
        QVERIFY2(book.open(path + QStringLiteral(".xlsx")) && book.readSheet(QStringLiteral("结果"), &sheet),
                 qPrintable(book.error()));
        // The reader keeps the header apart from the rows, so two loans give 2 here where the grid
        // would count 3.
        QCOMPARE(sheet.rows.size(), 2);
        QCOMPARE(sheet.header.join(QLatin1Char('|')),
                 QStringLiteral(
                     "序号|编号|借用日期|品名|规格|借用数量|已还数量|借用人|最终归还人|归还标志|工地名称|"
                     "借(领)用部门|制单人"));
        // mid(1, 7) skips 序号 and takes the columns from 编号 to 借用人.
        QCOMPARE(sheet.rows.at(0).cells.mid(1, 7).join(QLatin1Char('|')),
                 QStringLiteral("JY140701001|2014-07-01|铁钉|50mm|10|4|张大"));
    }

    // 明细 opens the movement history of the current loan's material under 零星材料.
    void history() {
        TestEnv env;
        prepare();
        twoLoans();
        QueryDriver d(env);
        d.press(QStringLiteral("查询"));
        // 明细 works on the grid's current row, so a loan is clicked first.
        clickCell(d.form.grid(), 1, 1);
        QString shown;
        // The handler has to be in place before 明细 is pressed, since it answers the dialog that
        // the press opens; shown is compared right after.
        env.dialogs.then([&shown](QDialog* dlg) {
            shown = dlg->objectName();
            return int(QDialog::Rejected);
        });
        d.press(QStringLiteral("明细"));
        QCOMPARE(shown, QStringLiteral("原材料库存明细"));
    }

    void openedFromTheMenu() {
        TestEnv env;
        opensWithItsRightOnly(env, QStringLiteral("mnu_jyfind"), QStringLiteral("借用查询"),
                              QStringLiteral("借(领)用查询"), 41);
    }
};

// The test class is declared in a source file, so its moc output is included below it.
CORVANE_TEST(TstLendingQuery)
#include "tst_lendingquery.moc"
