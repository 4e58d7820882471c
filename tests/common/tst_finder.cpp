/*
 * Drives FileFinderDialog the way a user would and checks what it lists, reports and hands back. A
 * test lays out files under a TestEnv folder, sets the hook that answers the folder button, then
 * works the dialog's widgets through small helpers that find them by object name. Where the dialog
 * is run modally, a lambda is queued in env.dialogs beforehand; it plays the user and returns the
 * result code. The picked path travels through app().pickedFile, which constructing a finder
 * empties, so the order of constructing, clicking and reading matters.
 */
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/BackupDialog.h"
#include "common/DialogRunner.h"
#include "common/Excel.h"
#include "common/FileFinderDialog.h"
#include "core/app/AppContext.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The size is set with resize, so even the 5 GiB file of a test is made without writing its bytes
// from here. A failed QVERIFY leaves just this helper: the test is marked as failed, but its
// caller runs on.
void makeFile(const QString& path, qint64 size = 10) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(size));
}

// Reads the rows from top to bottom, so a comparison with the result checks the order too. The
// dialog must have a List1, as the pointer is used straight away.
QStringList listed(QDialog* d) {
    QStringList out;
    auto* list = d->findChild<QListWidget*>(QStringLiteral("List1"));
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// visualItemRect answers in viewport coordinates, so the click goes to the viewport and not to the
// list widget around it. With twice set, a double-click follows the plain click at the same point.
void clickRow(QDialog* d, int row, bool twice = false) {
    auto* list = d->findChild<QListWidget*>(QStringLiteral("List1"));
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

void pressFinder(QDialog* d, const char* name) {
    QTest::mouseClick(d->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
}

QString summary(QDialog* d) {
    return d->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText();
}

} // namespace

class TstFinder : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and data row. The hooks capture a test's local
    // env by reference, so one left in place would refer to a destroyed object in the next test.
    void cleanup() { setGetFolderHook({}); }

    // The backups of the folder itself first, then each subfolder's, depth first; a folder
    // whose name matches stands in the list like a file.
    void listsBackupsInOrder() {
        TestEnv env;
        makeFile(env.path("BackUpDb/b.db"));
        makeFile(env.path("BackUpDb/A.DB"));
        makeFile(env.path("BackUpDb/notes.txt"));
        makeFile(env.path("BackUpDb/sub/c.db"));
        makeFile(env.path("BackUpDb/sub/deeper/d.db"));
        makeFile(env.path("BackUpDb/z/e.db"));
        // A folder, not a file, whose name matches the pattern. It takes its place by name between
        // b.db and the contents of sub.
        QDir().mkpath(env.path("BackUpDb/old.db"));
        FileFinderDialog finder;
        QCOMPARE(finder.objectName(), QStringLiteral("数据库恢复"));
        // Case is ignored both in matching and in sorting: A.DB is found by the lower-case pattern
        // and stands before b.db. notes.txt does not match and is left out.
        QCOMPARE(listed(&finder),
                 (QStringList{env.path("BackUpDb/A.DB"), env.path("BackUpDb/b.db"),
                              env.path("BackUpDb/old.db"), env.path("BackUpDb/sub/c.db"),
                              env.path("BackUpDb/sub/deeper/d.db"), env.path("BackUpDb/z/e.db")}));
        QVERIFY(summary(&finder).isEmpty());
    }

    void browseSummary_data() {
        QTest::addColumn<QList<qint64>>("sizes");
        QTest::addColumn<int>("subfolders");
        QTest::addColumn<QString>("text");
        // The folder count includes the chosen folder, so one subfolder gives 2. The bytes are
        // 1024 + 2048 + 3000 = 6,072, shown with thousands separators.
        QTest::newRow("three files, one empty subfolder")
            << QList<qint64>{1024, 2048, 3000} << 1
            << QStringLiteral("查找到的文件数：3个  \n查找的目录数：2个  \n文件大小总共为：6,072字节");
        QTest::newRow("nothing found")
            << QList<qint64>{} << 0
            << QStringLiteral("查找到的文件数：0个  \n查找的目录数：1个  \n文件大小总共为：0字节");
        // 5 shifted left by 30 is 5,368,709,120, more than 32 bits hold. The qint64 cast has to
        // come before the shift, or the shift itself would overflow an int.
        QTest::newRow("a 5 GiB file counts whole")
            << QList<qint64>{qint64(5) << 30} << 2
            << QStringLiteral(
                   "查找到的文件数：1个  \n查找的目录数：3个  \n文件大小总共为：5,368,709,120字节");
    }
    void browseSummary() {
        QFETCH(QList<qint64>, sizes);
        QFETCH(int, subfolders);
        QFETCH(QString, text);
        TestEnv env;
        // The matching files lie in the chosen folder itself. The subfolders hold a readme.txt,
        // which brings them into being and into the folder count but adds nothing to the files or
        // bytes.
        for (int i = 0; i < sizes.size(); ++i)
            makeFile(env.path(QStringLiteral("usb/%1.db").arg(i)), sizes.at(i));
        for (int i = 0; i < subfolders; ++i)
            makeFile(env.path(QStringLiteral("usb/folder%1/readme.txt").arg(i)));
        setGetFolderHook([&](QWidget*, const QString&) { return env.path("usb"); });
        FileFinderDialog finder;
        pressFinder(&finder, "Command1");
        QCOMPARE(summary(&finder), text);
        QCOMPARE(listed(&finder).size(), sizes.size());
    }

    void browseCancelledKeepsTheList() {
        TestEnv env;
        makeFile(env.path("BackUpDb/a.db"));
        makeFile(env.path("usb/x.db"));
        FileFinderDialog finder;
        setGetFolderHook([&](QWidget*, const QString&) { return env.path("usb"); });
        pressFinder(&finder, "Command1");
        const QString shown = summary(&finder);
        // An empty path stands for a cancelled folder choice. The list and the summary must then
        // stay those of the first press, not fall back to the backups the finder started with.
        setGetFolderHook([](QWidget*, const QString&) { return QString(); });
        pressFinder(&finder, "Command1");
        QCOMPARE(listed(&finder), QStringList{env.path("usb/x.db")});
        QCOMPARE(summary(&finder), shown);
    }

    void patternTypedInCombo() {
        TestEnv env;
        makeFile(env.path("in/plan.XLS"));
        makeFile(env.path("in/staff.xlsx"));
        makeFile(env.path("in/old.db"));
        setGetFolderHook([&](QWidget*, const QString&) { return env.path("in"); });
        FileFinderDialog finder;
        auto* combo = finder.findChild<QComboBox*>(QStringLiteral("Combo1"));
        QCOMPARE(combo->currentText(), QStringLiteral("*.db"));
        // The typed keys would otherwise join the *.db already there. The new pattern takes effect
        // at the next press of Command1, and its two parts are split at the semicolon.
        combo->clearEditText();
        QTest::keyClicks(combo, QStringLiteral("*.xls;*.xlsx"));
        pressFinder(&finder, "Command1");
        QCOMPARE(listed(&finder), (QStringList{env.path("in/plan.XLS"), env.path("in/staff.xlsx")}));
    }

    // Tab runs from the pattern through the buttons as they stand, left to right.
    void tabOrderFollowsTheButtons() {
        TestEnv env;
        FileFinderDialog finder;
        finder.show();
        finder.activateWindow();
        // Without an active window QApplication::focusWidget() can be null, and the loop below
        // sends its keys to that widget.
        QVERIFY(QTest::qWaitForWindowActive(&finder));
        auto* combo = finder.findChild<QComboBox*>(QStringLiteral("Combo1"));
        combo->setFocus();
        QStringList order;
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order, (QStringList{QStringLiteral("Command1"), QStringLiteral("cmdok")}));
    }

    void pickingAFile() {
        TestEnv env;
        makeFile(env.path("BackUpDb/a.db"));
        makeFile(env.path("BackUpDb/b.db"));
        app().pickedFile = QStringLiteral("left over");
        bool stayed = false;
        // The lambda runs while the dialog is being executed. Its first cmdok comes with no row
        // chosen, so the finder must prompt and stay open; the second comes after a click on row
        // 1, which is b.db.
        env.dialogs.then([&](QDialog* d) {
            pressFinder(d, "cmdok");
            stayed = d->isVisible();
            clickRow(d, 1);
            pressFinder(d, "cmdok");
            return d->result();
        });
        FileFinderDialog finder;
        // Constructing the finder has already dropped the "left over" path, before the dialog is
        // run.
        QVERIFY(app().pickedFile.isEmpty());
        QCOMPARE(DialogRunner::exec(&finder), int(QDialog::Accepted));
        QVERIFY(stayed);
        QCOMPARE(env.prompts.texts(), QStringList{"请在列表中选择数据！"});
        QCOMPARE(app().pickedFile, env.path("BackUpDb/b.db"));

        // Closed with its close box, the finder keeps the click; the next one starts empty.
        env.dialogs.then([&](QDialog* d) {
            clickRow(d, 0);
            d->close();
            return d->result();
        });
        FileFinderDialog again;
        DialogRunner::exec(&again);
        QCOMPARE(app().pickedFile, env.path("BackUpDb/a.db"));
        FileFinderDialog third;
        QVERIFY(app().pickedFile.isEmpty());
    }

    // The imports' chooser: their texts, the workbooks of Module, a double-click opens one.
    void excelImportChooser() {
        TestEnv env;
        QDir().mkpath(env.path("Module/模板"));
        QVERIFY(ExportExcel({{"编号"}}, env.path("Module/材料库表.xls")));
        QVERIFY(ExportExcel({{"编号"}}, env.path("Module/模板/员工表.xlsx")));
        makeFile(env.path("Module/合同.docx"));
        QStringList shown;
        QString caption, label, button;
        env.dialogs.then([&](QDialog* d) {
            caption = d->windowTitle();
            label = d->findChild<QLabel*>(QStringLiteral("Label2"))->text();
            button = d->findChild<QPushButton*>(QStringLiteral("Command1"))->text();
            shown = listed(d);
            // Row 1 is the workbook in the subfolder. The double-click opens it on the desktop but
            // leaves the chooser running, so cmdok is still needed to hand the path back.
            clickRow(d, 1, true);
            pressFinder(d, "cmdok");
            return d->result();
        });
        const QString picked = FileFinderDialog::choose(nullptr, FileFinderDialog::excelImportSetup());
        QCOMPARE(caption, QStringLiteral("请选择要导入的数据文件"));
        QCOMPARE(label, QStringLiteral("导入Excel数据列表"));
        QCOMPARE(button, QStringLiteral("打开文件目录"));
        QCOMPARE(shown, (QStringList{env.path("Module/材料库表.xls"), env.path("Module/模板/员工表.xlsx")}));
        QCOMPARE(picked, env.path("Module/模板/员工表.xlsx"));
        QCOMPARE(env.desktop.urls(), QStringList{picked});
    }

    // The imports' chooser opens where the folder button was last taken; the restore's does not.
    void importChooserRemembersItsFolder() {
        TestEnv env;
        QDir().mkpath(env.path("Module"));
        QVERIFY(ExportExcel({{"编号"}}, env.path("Module/材料库表.xls")));
        QDir().mkpath(env.path("导入"));
        QVERIFY(ExportExcel({{"编号"}}, env.path("导入/钢材.xlsx")));
        QString startedAt;
        setGetFolderHook([&](QWidget*, const QString& start) {
            startedAt = start;
            return env.path("导入");
        });
        QStringList first, second, restore;
        env.dialogs.then([&](QDialog* d) {
            pressFinder(d, "Command1");
            first = listed(d);
            clickRow(d, 0);
            pressFinder(d, "cmdok");
            return d->result();
        });
        QCOMPARE(FileFinderDialog::choose(nullptr, FileFinderDialog::excelImportSetup()),
                 env.path("导入/钢材.xlsx"));
        env.dialogs.then([&](QDialog* d) {
            // The list is read before the folder button is pressed, so it shows what the chooser
            // opened with. The press then overwrites startedAt, which is why the later comparison
            // speaks for this second run.
            second = listed(d);
            pressFinder(d, "Command1");
            return int(QDialog::Rejected);
        });
        FileFinderDialog::choose(nullptr, FileFinderDialog::excelImportSetup());
        QCOMPARE(first, QStringList{env.path("导入/钢材.xlsx")});
        QCOMPARE(second, QStringList{env.path("导入/钢材.xlsx")});
        QCOMPARE(startedAt, env.path("导入"));
        // A finder built without the import setup must not take over the remembered folder.
        FileFinderDialog finder;
        restore = listed(&finder);
        QVERIFY(!restore.contains(env.path("导入/钢材.xlsx")));
    }
};

CORVANE_TEST(TstFinder)
#include "tst_finder.moc"
