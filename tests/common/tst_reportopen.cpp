/*
 * Drives the report preview end to end, from the opening call through the paper choice to paper or
 * PDF output, with the printer count faked and the dialogs answered by script. A test sets up its
 * data or template, queues dialog steps, then calls OpenReport, which runs those steps before it
 * returns. The steps copy what they saw into variables of the test, and the checks follow once the
 * dialogs are gone. Refusals are read from the recorded prompts instead, along with the absence of
 * a dialog.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "tst_reportsupport.h"

#include "common/PrintGate.h"
#include "common/PrintProgressDialog.h"
#include "common/Report.h"
#include "common/ReportPreviewDialog.h"
#include "core/app/AppContext.h"
#include "core/db/Sql.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

namespace {

// Expected from CheckPrinter and CanPrint when no printer is installed; CanPrintOnPaper and the
// preview's print action give the other text.
const QString kNoPrinter = QStringLiteral(
    "您没有安装打印机，不能预览和打印单据或报表，您也可以安装一个虚拟打印机从而实现观看报表！");
// The preview's own word: it is open, so only paper is out of reach.
const QString kNoPrinterForPaper =
    QStringLiteral("您没有安装打印机，不能在纸上打印；可以用“保存为PDF”保存报表。");

// What a preview showed, kept after the dialog is gone.
struct Shown {
    // The dialog's object name, which tells the layout used: "rkdBig" for A4, "rkdBig(zs)" for
    // continuous paper.
    QString name;
    bool maximised = false;
    QSize size, screen;
    QPageSize pageSize;
    QString text;
};

// A step that copies the preview's state into `out` and accepts. The list is held by reference, so
// it must outlive the OpenReport call. A dialog of another type is rejected and adds nothing, so
// the caller's check on the list size fails.
DialogScript::Step recordPreview(QList<Shown>& out) {
    return [&out](QDialog* d) {
        auto* p = qobject_cast<ReportPreviewDialog*>(d);
        if (!p) return int(QDialog::Rejected);
        out << Shown{p->objectName(),
                     p->isMaximized(),
                     p->size(),
                     p->screen()->availableGeometry().size(),
                     p->printer()->pageLayout().pageSize(),
                     p->report().text()};
        return int(QDialog::Accepted);
    };
}

// A step that answers the paper dialog: it picks one of the two layouts, then confirms or leaves.
// With `confirm` false the radio button is still clicked, so a test can show that the click alone
// changes nothing.
DialogScript::Step choosePaper(bool continuous, bool confirm) {
    return [=](QDialog* d) {
        const QString option =
            continuous ? QStringLiteral("针式241标准系列纸张") : QStringLiteral("标准A4纸张");
        QRadioButton* r = d->findChild<QRadioButton*>(option);
        // Clicks near the left edge, where the round indicator sits. A radio button wider than its
        // text does not react to a click in the blank space on its right, which a click at the
        // widget's centre could hit.
        QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2));
        if (!confirm) return int(QDialog::Rejected);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("确定")), Qt::LeftButton);
        // The click on 确定 has already closed the dialog, so its own result is passed on.
        return d->result();
    };
}

} // namespace

// Counts the paints of the widget it watches.
class PaintCount : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        // False lets the event go on to the widget, so counting does not stop it from painting.
        return false;
    }
};

// QTest runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies rows. Each test makes its own TestEnv first, since the database, prompts and
// dialog script used after it belong to it. QVERIFY and QCOMPARE return without a value and so
// cannot stand in a step that returns an int; steps therefore store their findings in locals that
// are checked after OpenReport.
class TstReportOpen : public QObject {
    Q_OBJECT
private slots:
    void previewOverTheScratchTable() {
        TestEnv env;
        PrintGate::ScopedPrinterCount printers(1);
        fillReceiptScratchTable();
        QList<Shown> shown;
        env.dialogs.then(recordPreview(shown));
        QVERIFY(OpenReport(QStringLiteral("rkdBig.rpt"), receiptPrint()));
        // The ".rpt" ending given to OpenReport is not part of the name.
        QCOMPARE(env.dialogs.shownNames, QStringList{QStringLiteral("rkdBig")});
        QVERIFY(env.prompts.shown.isEmpty());
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].maximised);
        // Large enough to read even where nothing maximises it.
        QVERIFY(shown[0].size.width() >= shown[0].screen.width() * 4 / 5);
        QVERIFY(shown[0].size.height() >= shown[0].screen.height() * 4 / 5);
        QCOMPARE(shown[0].pageSize.id(), QPageSize::A4);
        // Sums of the two scratch rows: count 3 + 2 = 5, total 37.5 + 30 = 67.5, money 1687.5 +
        // 1803 = 3490.50. The money keeps two decimals while the other sums drop trailing zeros.
        QVERIFY(shown[0].text.contains(QStringLiteral("合计\t5\t\t\t67.5\t\t3490.50")));
    }

    // The preview needs no printer: with none installed the paper dialog and the preview come as
    // with one, and nothing is said.
    void previewWithoutPrinter_data() {
        QTest::addColumn<int>("printers");
        QTest::newRow("no printer") << 0;
        QTest::newRow("one printer") << 1;
    }
    void previewWithoutPrinter() {
        QFETCH(int, printers);
        TestEnv env;
        PrintGate::ScopedPrinterCount count(printers);
        fillReceiptScratchTable();
        QList<Shown> shown;
        env.dialogs.then(choosePaper(true, true)).then(recordPreview(shown));
        QVERIFY(OpenReport(QStringLiteral("rkdBig"), receiptPrint(), {}, ReportOptions().askPaper()));
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.contains(QStringLiteral("合计\t5\t\t\t67.5\t\t3490.50")));
        QVERIFY(env.prompts.shown.isEmpty());
        // The paper dialog comes first, and its answer decides the layout: continuous paper opens
        // the "(zs)" one.
        QCOMPARE(env.dialogs.shownNames,
                 (QStringList{QStringLiteral("打印纸张选择"), QStringLiteral("rkdBig(zs)")}));
    }

    // Printing on paper asks the gate: without a printer its message and no print dialog; with
    // one the print dialog (closed here without printing, so the preview stays).
    void printOnPaper_data() {
        QTest::addColumn<int>("printers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("dialogs");
        // The preview itself opens in both rows; the message or the second dialog comes only from
        // the print action triggered inside it.
        QTest::newRow("no printer") << 0 << QStringList{kNoPrinterForPaper} << QStringList{"rkdBig"};
        QTest::newRow("one printer") << 1 << QStringList() << QStringList{"rkdBig", "打印"};
    }
    void printOnPaper() {
        QFETCH(int, printers);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, dialogs);
        TestEnv env;
        PrintGate::ScopedPrinterCount count(printers);
        fillReceiptScratchTable();
        bool stillShown = false;
        env.dialogs.then([&](QDialog* d) {
            d->findChild<QAction*>(QStringLiteral("打印"))->trigger();
            // Read after trigger() has returned, so the message or print dialog has been dealt
            // with and the preview must still be up.
            stillShown = d->isVisible();
            return int(QDialog::Rejected);
        });
        QVERIFY(OpenReport(QStringLiteral("rkdBig"), receiptPrint()));
        QVERIFY(stillShown);
        QCOMPARE(env.prompts.texts(), messages);
        QCOMPARE(env.dialogs.shownNames, dialogs);
    }

    // Without a printer the preview writes its pages to a PDF file, owner-only, offered under the
    // report's name in the data folder; a file that cannot be written is told, a cancel does nothing.
    void pdfWithoutPrinter() {
        TestEnv env;
        PrintGate::ScopedPrinterCount none(0);
        fillReceiptScratchTable();
        const QString pdf = env.path("入库单.pdf");
        QString suggested;
        // Kept apart from `pdf` so that the step below can change what the chooser returns between
        // saves: first a good path, then one in a folder that does not exist, then empty for a
        // cancel.
        QString answer = pdf;
        // Stands in for the file dialog. It is set on the class, not on one dialog, so it can be
        // in place before OpenReport creates the preview.
        ReportPreviewDialog::setPdfPathChooser([&](const QString& s) {
            suggested = s;
            return answer;
        });
        int pages = 0;
        QString title;
        QList<bool> saved;
        env.dialogs.then([&](QDialog* d) {
            auto* p = qobject_cast<ReportPreviewDialog*>(d);
            pages = p->report().pageCount();
            title = p->windowTitle();
            p->findChild<QAction*>(QStringLiteral("保存为PDF"))->trigger();
            // The action returns nothing, so the first save is judged by the file on disk; the
            // next two go by what saveAsPdf() returns.
            saved << QFileInfo::exists(pdf);
            answer = env.path("missing/入库单.pdf");
            saved << p->saveAsPdf();
            answer.clear();
            saved << p->saveAsPdf();
            return int(QDialog::Accepted);
        });
        QVERIFY(OpenReport(QStringLiteral("rkdBig"), receiptPrint()));
        // The chooser refers to locals of this test, so it is taken out before they go.
        ReportPreviewDialog::setPdfPathChooser({});
        // Named as the report is called, not by its template's code.
        QCOMPARE(suggested, env.path("大材入库单.pdf"));
        QCOMPARE(title, QStringLiteral("报表预览 - 大材入库单"));
        QCOMPARE(saved, (QList<bool>{true, false, false}));
        const QByteArray bytes = fileBytes(pdf);
        QVERIFY(bytes.startsWith("%PDF-"));
        int written = 0;
        // Counts page objects in the raw PDF. The \b keeps "/Type /Page" and passes over "/Type
        // /Pages", the node of the page tree, which would make the count too high.
        for (auto m = QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))
                          .globalMatch(QString::fromLatin1(bytes));
             m.hasNext(); m.next())
            ++written;
        QCOMPARE(written, pages);
        // The masked bits must all be clear: no reading by group or others, no writing by others.
        QCOMPARE(QFile::permissions(pdf) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        // Three saves but two prompts: the success and the failed write. The cancelled save adds
        // none.
        QCOMPARE(env.prompts.shown.size(), 2);
        QCOMPARE(env.prompts.shown[0].kind, Prompt::Kind::Information);
        QCOMPARE(env.prompts.shown[0].text, QStringLiteral("报表已保存为PDF文件：") + pdf);
        // Only the first line is compared, since the text after it depends on why the write
        // failed. Here the template's file name is used, not the report's title.
        QCOMPARE(env.prompts.shown[1].text.section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("报表“rkdBig.html”无法保存为PDF文件！"));
        // A failed save must not create the folder it was pointed at.
        QVERIFY(!QFileInfo::exists(env.path("missing")));
    }

    // The preview lays the rest of a long report out below the page in sight without painting that
    // page again after each step: only what comes into sight is painted.
    void previewLayoutLeavesThePageInSight() {
        TestEnv env;
        TemplateFolder folder(env);
        folder.write(QStringLiteral("long"), numberedListTemplate());
        const QList<QVariantMap> rows = materialRows(20000);
        // -1 marks a step that gave up early; the check for paints >= 0 then fails instead of
        // taking "no paints" as a pass.
        int paints = -1, pages = 0;
        env.dialogs.then([&](QDialog* d) {
            auto* p = qobject_cast<ReportPreviewDialog*>(d);
            auto* view = p->findChild<QScrollArea*>(QStringLiteral("Preview"));
            PaintCount count;
            // Watches the widget inside the scroll area, the one that carries the sheets, not the
            // scroll area itself. `count` lives only as long as the step, and Qt drops an event
            // filter when its object is destroyed.
            view->widget()->installEventFilter(&count);
            // Paint events reach only an exposed window, so the dialog is shown and waited for
            // before counting starts.
            d->show();
            if (!QTest::qWaitForWindowExposed(d)) return int(QDialog::Rejected);
            // The first page painted, its texts in a turn of their own.
            QTest::qWait(50);
            // Drops the paints of the opening, so that only those made while the rest is laid out
            // are counted.
            count.paints = 0;
            // qWaitFor keeps the event loop running, which the layout needs to go on. It gives up
            // after 60000 ms.
            if (!QTest::qWaitFor([p] { return p->report().laidOut(); }, 60000)) return int(QDialog::Rejected);
            paints = count.paints;
            pages = p->report().pagesReady();
            return int(QDialog::Accepted);
        });
        QVERIFY(OpenReport(QStringLiteral("long"), ReportData(rows, {}, {})));
        // Makes the limit below mean something: with more than 50 pages, a repaint after each
        // would go far beyond 4.
        QVERIFY(pages > 50);
        // The next page coming into sight, and the page count once known.
        QVERIFY2(paints >= 0 && paints <= 4, qPrintable(QString::number(paints)));
    }

    // A long report: the preview shows its first page at once and lays out the rest from the event
    // loop, the page count told once known.
    void previewShowsTheFirstPageAtOnce() {
        TestEnv env;
        TemplateFolder folder(env);
        folder.write(QStringLiteral("long"), numberedListTemplate());
        const QList<QVariantMap> rows = materialRows(20000);
        bool atOnce = false, later = false;
        QString before, after;
        // The two start unequal, so a step that never ran cannot pass the comparison of last page
        // and page count.
        int last = 0, pages = -1;
        env.dialogs.then([&](QDialog* d) {
            auto* p = qobject_cast<ReportPreviewDialog*>(d);
            // Must be read before anything in the step runs the event loop; after that, more pages
            // or the whole report could be laid out.
            atOnce = !p->report().laidOut() && p->report().pagesReady() >= 1;
            before = p->findChild<QLabel*>(QStringLiteral("PageNo"))->text();
            later = QTest::qWaitFor([p] { return p->report().laidOut(); }, 60000);
            after = p->findChild<QLabel*>(QStringLiteral("PageNo"))->text();
            // The sheets grew to every page laid out: 末页 goes to the last.
            p->findChild<QAction*>(QStringLiteral("末页"))->trigger();
            last = p->currentPage();
            pages = p->report().pagesReady();
            return int(QDialog::Accepted);
        });
        QVERIFY(OpenReport(QStringLiteral("long"), ReportData(rows, {}, {})));
        QVERIFY(atOnce);
        // The "…" holds the place of the page count until the layout is finished.
        QCOMPARE(before, QStringLiteral("第 1 页 共 … 页"));
        QVERIFY(later);
        QVERIFY(after.startsWith(QStringLiteral("第 1 页 共 ")));
        QVERIFY(!after.contains(QStringLiteral("…")));
        QVERIFY(pages > 50);
        // currentPage() counts from 1, so on the last page it equals the number of pages.
        QCOMPARE(last, pages);
    }

    // A table whose accounts cannot all stand whole in the page's width is set in a smaller type,
    // and the preview says so in the layout's words; a table that fits says nothing.
    void previewTellsTheSmallerType_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("smaller");
        QTest::newRow("fits") << 2 << false;
        QTest::newRow("too wide") << 12 << true;
    }
    void previewTellsTheSmallerType() {
        QFETCH(int, columns);
        QFETCH(bool, smaller);
        TestEnv env;
        TemplateFolder folder(env);
        QString cells;
        QVariantMap row;
        // Builds one cell and one value per column. Two columns give
        // <td>{{账号1}}</td><td>{{账号2}}</td>. Each value has 19 digits, so twelve columns need 228
        // digits side by side, against 38 for two.
        for (int c = 1; c <= columns; ++c) {
            const QString name = QStringLiteral("账号%1").arg(c);
            cells += QStringLiteral("<td>{{%1}}</td>").arg(name);
            row.insert(name, QStringLiteral("6222021202001234567"));
        }
        folder.write(QStringLiteral("accounts"),
                     QStringLiteral("<table border=\"1\">{{#rows}}<tr>%1</tr>{{/rows}}</table>").arg(cells));
        QStringList notes;
        QString shown;
        // Starts as the wrong answer for either row, so a step that times out fails the check.
        bool visible = !smaller;
        env.dialogs.then([&](QDialog* d) {
            auto* p = qobject_cast<ReportPreviewDialog*>(d);
            if (!QTest::qWaitFor([p] { return p->report().laidOut(); }, 10000)) return int(QDialog::Rejected);
            notes = p->report().layoutNotes();
            const QLabel* label = p->findChild<QLabel*>(QStringLiteral("LayoutNotes"));
            shown = label->text();
            visible = label->isVisible();
            return int(QDialog::Accepted);
        });
        QVERIFY(OpenReport(QStringLiteral("accounts"), ReportData({row, row, row}, {}, {})));
        QCOMPARE(visible, smaller);
        if (!smaller) {
            QCOMPARE(notes, QStringList());
            QCOMPARE(shown, QString());
            return;
        }
        // One note for the table, although three rows are too wide.
        QCOMPARE(notes.size(), 1);
        QVERIFY2(notes[0].contains(QRegularExpression(QStringLiteral("字号缩小为\\d+%$"))),
                 qPrintable(notes[0]));
        QCOMPARE(shown, notes[0]);
    }

    // Saving a PDF from the preview and cancelling its progress leaves no file and says nothing.
    void cancelledPdfFromThePreview() {
        TestEnv env;
        TemplateFolder folder(env);
        folder.write(QStringLiteral("long"),
                     QStringLiteral("<table>{{#rows}}<tr><td>{{品名}}</td></tr>{{/rows}}</table>"));
        const QList<QVariantMap> rows = materialRows(600);
        const QString pdf = env.path("材料.pdf");
        ReportPreviewDialog::setPdfPathChooser([&](const QString&) { return pdf; });
        QStringList names;
        PrintProgressDialog::setTestHook([&](PrintProgressDialog* d, int page, int) {
            // The hook is called repeatedly during one save, so the dialog's name is noted once.
            if (!names.contains(d->objectName())) names << d->objectName();
            // Cancels from the second page on, when the save is already under way, so the test
            // covers cleaning up after a started write.
            if (page >= 2) d->cancel();
        });
        // Starts true so that only a real false from saveAsPdf() passes.
        bool saved = true;
        env.dialogs.then([&](QDialog* d) {
            saved = qobject_cast<ReportPreviewDialog*>(d)->saveAsPdf();
            return int(QDialog::Accepted);
        });
        QVERIFY(OpenReport(QStringLiteral("long"), ReportData(rows, {}, {})));
        PrintProgressDialog::setTestHook({});
        ReportPreviewDialog::setPdfPathChooser({});
        QVERIFY(!saved);
        QCOMPARE(names, QStringList{QStringLiteral("打印进度")});
        // Looks for the PDF and for leftovers of a partial write, such as a name with more after
        // ".pdf" or one starting with a dot. QDir::Hidden is needed because dot files are
        // otherwise left out of the listing.
        QCOMPARE(QDir(env.dir()).entryList({QStringLiteral("*.pdf*"), QStringLiteral(".*.pdf.*")},
                                           QDir::Files | QDir::Hidden),
                 QStringList());
        QVERIFY(env.prompts.shown.isEmpty());
    }

    // Asks the three gate functions directly, first with no printer and then with one. The first
    // count sits in a block of its own so that it has ended before the second begins.
    void gateAnswers() {
        TestEnv env;
        {
            PrintGate::ScopedPrinterCount none(0);
            QVERIFY(!CheckPrinter());
            QVERIFY(!CanPrint());
            QVERIFY(!CanPrintOnPaper());
            QCOMPARE(env.prompts.texts(), (QStringList{kNoPrinter, kNoPrinter, kNoPrinterForPaper}));
        }
        // Forgets the three messages above, so the final check covers only the answers given with
        // a printer.
        env.prompts.clear();
        PrintGate::ScopedPrinterCount one(1);
        QVERIFY(CanPrint());
        QVERIFY(CheckPrinter());
        QVERIFY(CanPrintOnPaper());
        QVERIFY(env.prompts.shown.isEmpty());
    }

    // Each print of a two-layout document asks again; a dialog closed without "确定" keeps the
    // paper chosen before.
    void twoLayoutDocumentFollowsThePaper() {
        TestEnv env;
        PrintGate::ScopedPrinterCount printers(1);
        fillReceiptScratchTable();
        QList<Shown> shown;
        // Six steps for three openings, used up in the order queued: confirm continuous, click A4
        // but leave, confirm A4.
        env.dialogs.then(choosePaper(true, true)).then(recordPreview(shown));
        env.dialogs.then(choosePaper(false, false)).then(recordPreview(shown));
        env.dialogs.then(choosePaper(false, true)).then(recordPreview(shown));
        for (int i = 0; i < 3; ++i)
            QVERIFY(OpenReport(QStringLiteral("rkdBig.rpt"), receiptPrint(), {}, ReportOptions().askPaper()));
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].name, QStringLiteral("rkdBig(zs)"));
        QCOMPARE(shown[0].pageSize.size(QPageSize::Millimeter), QSizeF(241, 93.1));
        // A4 was clicked in this round but not confirmed, so the continuous layout of the round
        // before is used again.
        QCOMPARE(shown[1].name, QStringLiteral("rkdBig(zs)"));
        QCOMPARE(shown[2].name, QStringLiteral("rkdBig"));
        // The choice outlives the dialog in the application's state; 0 is what the confirmed A4
        // leaves there.
        QCOMPARE(app().paperType, 0);
    }

    // Both sources hold the same two suppliers and must print the same text.
    void dataSources_data() {
        QTest::addColumn<bool>("direct");
        QTest::newRow("a table named by the form") << false;
        QTest::newRow("rows handed over") << true;
    }
    void dataSources() {
        QFETCH(bool, direct);
        TestEnv env;
        PrintGate::ScopedPrinterCount printers(1);
        TemplateFolder folder(env);
        folder.write(QStringLiteral("GYSmx"),
                     QStringLiteral("{{#rows}}<p>{{供应商名称}} {{电话}}</p>{{/rows}}<p>共{{count}}家</p>"));
        // Optional because the data is built in one of two branches, each with its own constructor
        // arguments.
        std::optional<ReportData> data;
        // The second supplier has no 电话 entry at all, matching the NULL in the table branch. The
        // column list still names 电话.
        if (direct) {
            data.emplace(QList<QVariantMap>{rowOf({{"供应商名称", "宏达砂石场"}, {"电话", "0731-1234"}}),
                                            rowOf({{"供应商名称", "新华水泥"}})},
                         QStringList{QStringLiteral("供应商名称"), QStringLiteral("电话")},
                         QHash<QString, DeclaredKind>{});
        } else {
            // Emptied first, since the template prints the number of rows and expects 2.
            QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 原材料供应商")));
            QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 原材料供应商 (编号, 供应商名称, 电话, 类别) VALUES "
                                             "(1, '宏达砂石场', '0731-1234', '10000'), "
                                             "(2, '新华水泥', NULL, '10000')")));
            data.emplace(PrintTable{QStringLiteral("原材料供应商"), {}});
        }
        QList<Shown> shown;
        env.dialogs.then(recordPreview(shown));
        QVERIFY(OpenReport(QStringLiteral("GYSmx.rpt"), *data));
        QCOMPARE(shown.size(), 1);
        // The absent phone number prints as nothing, and the blank before it does not remain at
        // the end of the line.
        QCOMPARE(shown[0].text, QStringLiteral("宏达砂石场 0731-1234\n新华水泥\n共2家"));
    }

    // No dialog step is queued: the refusal must come as a single prompt before a paper dialog or
    // preview appears.
    void missingTemplate() {
        TestEnv env;
        PrintGate::ScopedPrinterCount printers(1);
        fillReceiptScratchTable();
        QVERIFY(!OpenReport(QStringLiteral("nosuch.rpt"), receiptPrint()));
        QCOMPARE(env.prompts.shown.size(), 1);
        QCOMPARE(env.prompts.last().section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("找不到报表模板“nosuch.html”，不能显示报表！"));
        QVERIFY(env.prompts.last().contains(QStringLiteral("report/nosuch.html")));
        QVERIFY(env.dialogs.shownNames.isEmpty());
    }

    // Each row pairs a faulty template or formula with a piece of text that the explanation must
    // contain, so that whoever edits the template can find the spot.
    void templateErrors_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("formulas");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unclosed section") << "{{#rows}}<p>{{品名}}</p>" << QStringList() << "rows";
        // The data has 品名; a name it lacks is an error, not an empty cell.
        QTest::newRow("misspelt column") << "{{#rows}}<p>{{品命}}</p>{{/rows}}" << QStringList() << "品命";
        QTest::newRow("misspelt total") << "<p>{{totals.金 额}}</p>" << QStringList() << "totals.金 额";
        QTest::newRow("group column not in the data")
            << "<head><meta name=\"group\" content=\"工地\"></head>{{#groups}}{{key}}{{/groups}}"
            << QStringList() << "工地";
        QTest::newRow("unknown paper")
            << "<head><meta name=\"paper\" content=\"B5\"></head>x" << QStringList() << "B5";
        QTest::newRow("bad margins") << "<head><meta name=\"margins\" content=\"ten\"></head>x"
                                     << QStringList() << "ten";
        QTest::newRow("page number in the body") << "<p>{{page}}</p>" << QStringList() << "page";
        QTest::newRow("missing shared part") << "<p>{{> nosuch}}</p>" << QStringList() << "_nosuch.html";
        // The name after "{{>" is looked up with a leading underscore: "bad" takes in _bad.html,
        // whose own "{{> bad}}" asks for _bad.html again.
        QTest::newRow("shared part taking itself in") << "<p>{{> bad}}</p>" << QStringList() << "_bad.html";
        // The template is sound here; the fault is in the formula handed to OpenReport, and the
        // reason quotes it whole.
        QTest::newRow("formula without quotes' end")
            << "<p>{{Tjrq}}</p>" << QStringList{"Tjrq = '2014"} << "Tjrq = '2014";
    }
    void templateErrors() {
        QFETCH(QString, html);
        QFETCH(QStringList, formulas);
        QFETCH(QString, reason);
        TestEnv env;
        PrintGate::ScopedPrinterCount printers(1);
        TemplateFolder folder(env);
        folder.write(QStringLiteral("bad"), html);
        // Written for every row, but taken in only by the row where the shared part includes
        // itself.
        folder.write(QStringLiteral("_bad"), QStringLiteral("{{> bad}}"));
        QVERIFY(
            !OpenReport(QStringLiteral("bad"), ReportData({rowOf({{"品名", "中砂"}})}, {}, {}), formulas));
        QCOMPARE(env.prompts.shown.size(), 1);
        const QString text = env.prompts.last();
        QCOMPARE(text.section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("报表模板“bad.html”有错误，不能显示报表！"));
        // Searches everything after the first line, because the headline is the same for every row
        // and would not tell the faults apart.
        QVERIFY2(text.section(QLatin1Char('\n'), 1).contains(reason), qPrintable(text));
        QVERIFY(env.dialogs.shownNames.isEmpty());
    }

    // The template is found but its data is not: the table named by the print copy does not exist.
    // The single prompt names the report and the table on its first line and gives the database's
    // reason on the second.
    void unreadableTable() {
        TestEnv env;
        PrintGate::ScopedPrinterCount printers(1);
        // The user's scratch table has not been made.
        QVERIFY(!OpenReport(QStringLiteral("rkdBig"), receiptPrint()));
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral(
                     "报表“rkdBig.html”的数据表“find010001”无法读取，不能显示报表！\n数据库中没有这个表")});
        QVERIFY(env.dialogs.shownNames.isEmpty());
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so its moc output has to be included below,
// after the class definition.
CORVANE_TEST(TstReportOpen)
#include "tst_reportopen.moc"
