/*
 * Runs the bank and cash reports end to end: the books are seeded, the form's conditions are
 * filled in, its button is pressed and the text of the resulting preview is compared. The preview
 * handler is queued before the click, because the dialog is answered while the click is still
 * running. Other cases check the messages shown when a date is invalid or no row matches. The last
 * checks call the stores directly, for the period bounds and for an empty result.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "Typing.h"

#include "CashBookFixture.h"
#include "common/PrintGate.h"
#include "common/ReportPreviewDialog.h"
#include "core/finance/DayBookStore.h"
#include "documents/FormRegistry.h"
#include "finance/DayBookReportForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

using namespace CashBookFixture;
using Kind = DayBookReportForm::Kind;

// QTest keeps data columns as variants, so the enum has to be a metatype for addColumn and QFETCH
// to carry it.
Q_DECLARE_METATYPE(DayBookReportForm::Kind)

namespace {

// The report's lines that hold a cell of a listed row or of the 合计 row.
QStringList reportLines(const QString& text, const QStringList& marks) {
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n')))
        for (const QString& m : marks)
            if (line.contains(m)) {
                // Trimming drops tabs at either end, so empty edge cells don't take part in the
                // comparison; empty cells inside a row remain as consecutive tabs.
                out << line.trimmed();
                // A line is taken once even if several marks match: the 净额 line matches its own
                // mark and also holds 合计 in its last cell.
                break;
            }
    return out;
}

} // namespace

// Qt Test calls a slot's _data function first and then the slot once per row, so each row starts
// with its own TestEnv and newly seeded books.
class TstBankReports : public QObject {
    Q_OBJECT

private slots:
    // Each report lists the rows its conditions select, with the period and the totals.
    void rowsAndTotals_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("account");
        // The number of the Opt button to check; 0 leaves the radio buttons alone.
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QStringList>("lines");
        // Deposits of 200.00 less withdrawals of 500.00 give the net -300.00.
        QTest::newRow("movements, all")
            << Kind::Movements << QString() << QString() << 1 << QStringLiteral("BankBB")
            << QStringList{QStringLiteral(
                               "CK140510001\t取款\t500.00\t2014-05-10\t1001\t城东支行\t备用金\t\t一号工地"),
                           QStringLiteral(
                               "CK140602001\t存款\t200.00\t2014-06-02\t1001\t城东支行\t备用金\t\t一号工地"),
                           QStringLiteral("存款合计\t200.00"), QStringLiteral("取款合计\t500.00"),
                           QStringLiteral("净额（共 2 笔）\t-300.00\t存款合计减取款合计")};
        // The deposit on the same account is filtered out, so its total stays at 0.00 and the net
        // is 0 - 500 = -500.00.
        QTest::newRow("movements, withdrawals")
            << Kind::Movements << QString() << QStringLiteral("1001") << 2 << QStringLiteral("BankBB")
            << QStringList{QStringLiteral(
                               "CK140510001\t取款\t500.00\t2014-05-10\t1001\t城东支行\t备用金\t\t一号工地"),
                           QStringLiteral("存款合计\t0.00"), QStringLiteral("取款合计\t500.00"),
                           QStringLiteral("净额（共 1 笔）\t-500.00\t存款合计减取款合计")};
        // Cash taken from the bank counts as money in and cash deposited as money out: 300 + 500 =
        // 800.00 against 120.50 + 200 + 50 = 370.50.
        QTest::newRow("cash detail")
            << Kind::CashDetail << QStringLiteral("一号工地") << QString() << 0 << QStringLiteral("XjrjzMx")
            << QStringList{
                   QStringLiteral("2014-05-03\t杂项 收款(现金)\t300.00\t0.00\t现金\tSK2\t\t一号工地"),
                   QStringLiteral("2014-05-03\t杂项 支出(现金)\t0.00\t120.50\t现金\tQtZc:1\t\t一号工地"),
                   QStringLiteral(
                       "2014-05-10\t从城东支行1001(提现)\t500.00\t0.00\t现金\tCK140510001\t1001\t一号工地"),
                   QStringLiteral("2014-06-02\t在城东支行1001(存入现金)\t0.00\t200."
                                  "00\t现金\tCK140602001\t1001\t一号工地"),
                   QStringLiteral("2014-06-02\t杂项 支出(现金)\t0.00\t50.00\t现金\tQtZc:2\t\t一号工地"),
                   QStringLiteral("合计（共 5 笔）\t800.00\t370.50")};
        // The same two transfers appear on the opposite sides here: 200.00 in, and 500 + 80 =
        // 580.00 out.
        QTest::newRow("bank detail")
            << Kind::BankDetail << QString() << QStringLiteral("1001") << 0 << QStringLiteral("YhrjzMx")
            << QStringList{
                   QStringLiteral(
                       "2014-05-10\t从城东支行1001(提现)\t0.00\t500.00\t支票\tCK140510001:\t1001\t一号工地"),
                   QStringLiteral("2014-06-02\t在城东支行1001(存入现金)\t200.00\t0.00\t支票\tCK140602001:"
                                  "\t1001\t一号工地"),
                   QStringLiteral("2014-06-15\t杂项 支出(支票)\t0.00\t80.00\t支票\tQtZc:3\t1001\t一号工地"),
                   QStringLiteral("合计（共 3 笔）\t200.00\t580.00")};
    }
    void rowsAndTotals() {
        QFETCH(Kind, kind);
        QFETCH(QString, site);
        QFETCH(QString, account);
        QFETCH(int, option);
        QFETCH(QString, templateName);
        QFETCH(QStringList, lines);
        TestEnv env;
        seedBooks();
        DayBookReportForm form(kind);
        // The form opens with a start date later than the rows expected here, so the period has to
        // be typed in below.
        QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("Txt(0)"))->text(), QStringLiteral("2014-07-01"));
        form.findChild<QComboBox*>(QStringLiteral("cmb(0)"))->setEditText(site);
        if (kind == Kind::Movements && !site.isEmpty())
            form.findChild<QComboBox*>(QStringLiteral("cmb(0)"))->setCurrentText(site);
        // The account box has a different object name on each form, and the cash detail case has
        // no account to enter.
        if (kind != Kind::CashDetail)
            form.findChild<QLineEdit*>(kind == Kind::Movements ? QStringLiteral("Txtzh")
                                                               : QStringLiteral("Txt(2)"))
                ->setText(account);
        if (option > 0)
            form.findChild<QRadioButton*>(QStringLiteral("Opt(%1)").arg(option))->setChecked(true);
        typeInto(form.findChild<QLineEdit*>(QStringLiteral("Txt(0)")), QStringLiteral("2014-05-01"));
        typeInto(form.findChild<QLineEdit*>(QStringLiteral("Txt(1)")), QStringLiteral("2014-06-30"));
        // A named object rather than a temporary, so that it lives until the click below has
        // returned.
        PrintGate::ScopedPrinterCount printers(1);
        QString name, text;
        // The handler writes through these pointers during the click, so both strings are read
        // only afterwards.
        env.dialogs.then(FormSteps::previewRead(&name, &text));
        FormSteps::click(form.findChild<QPushButton*>(QStringLiteral("cmd")));
        // An empty prompt list shows that the report reached the preview instead of ending in a
        // message.
        QCOMPARE(env.prompts.texts(), QStringList());
        QCOMPARE(name, templateName);
        QVERIFY2(text.contains(QStringLiteral("统计日期：2014-05-01至2014-06-30")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("vorel")), qPrintable(text));
        // 合计 is always a mark, so a totals line with wrong figures is still collected and fails
        // the comparison. The other marks are the first two cells of each expected line, such as
        // CK140510001 and 取款. The row count inside the totals exposes an extra row that matches no
        // mark.
        QStringList marks{QStringLiteral("合计")};
        for (const QString& l : lines)
            marks << l.section(QLatin1Char('\t'), 0, 1);
        // Compares order as well as content, so the rows must come out in the expected sequence.
        QCOMPARE(reportLines(text, marks), lines);
    }

    // A date that names no day, on the deposits report or a money report: the query table cannot
    // be built, said so; nothing is previewed.
    void aDateNamingNoDayFailsTheQuery_data() {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::newRow("deposits, from")
            << QString() << QStringLiteral("Txt(0)") << QStringLiteral("2014-02-30");
        QTest::newRow("deposits, to") << QString() << QStringLiteral("Txt(1)") << QStringLiteral("七月");
        QTest::newRow("expenses") << QStringLiteral("其它支出") << QStringLiteral("Txt(0)")
                                  << QStringLiteral("2014-13-01");
        QTest::newRow("income") << QStringLiteral("入帐") << QStringLiteral("Txt(1)")
                                << QStringLiteral("2014-02-30");
    }
    void aDateNamingNoDayFailsTheQuery() {
        QFETCH(QString, report);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        TestEnv env;
        seedBooks();
        // An empty report name selects the deposits form. Both forms are held as QDialog and
        // driven by object name, so the same steps serve either one.
        std::unique_ptr<QDialog> form(
            report.isEmpty() ? new DayBookReportForm(Kind::Movements)
                             : FormRegistry::instance().create(QStringLiteral("其它支出明细报表"), nullptr,
                                                               FormVariant{.itemKind = report}));
        QVERIFY(form);
        form->findChild<QLineEdit*>(box)->setText(typed);
        FormSteps::click(form->findChild<QPushButton*>(QStringLiteral("cmd")));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("建立查询表失败，请稍后再试！")});
        QCOMPARE(env.dialogs.shownNames, QStringList());
    }

    // Today's default period finds nothing: the message and no preview; bounds are inclusive.
    void nothingFound() {
        TestEnv env;
        seedBooks();
        DayBookReportForm form(Kind::CashDetail);
        // No period is typed, so the search runs with the dates the form opened with.
        FormSteps::click(form.findChild<QPushButton*>(QStringLiteral("cmd")));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("对不起，没有您要查找的记录！")});
        QCOMPARE(env.dialogs.shownNames, QStringList());
        // The bounds fall on days with entries: one cash row on May 10 and two on June 2. Leaving
        // out the first day would give 2 and leaving out the last would give 1. value_or turns a
        // failed call into a failed comparison instead of a read from an empty optional.
        QCOMPARE(DayBook::fillDetailReport(DayBook::Book::Cash, QString(), QString(),
                                           QStringLiteral("2014-05-10"), QStringLiteral("2014-06-02"),
                                           nullptr)
                     .value_or(PrintTable{})
                     .rows,
                 3);
        // A search without matches returns a table with zero rows; an empty optional would fail
        // the check below.
        const std::optional<PrintTable> none =
            BankStore::fillReport(QStringLiteral("二号工地"), 0, QString(), QString(), QString(), nullptr);
        QVERIFY(none);
        QCOMPARE(none->rows, 0);
    }
};

// The moc include has to follow, because the Q_OBJECT class is defined in this source file and not
// in a header.
CORVANE_TEST(TstBankReports)
#include "tst_bankreports.moc"
