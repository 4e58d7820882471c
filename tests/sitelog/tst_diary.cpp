/*
 * Operates the site diary form through its own widgets and compares three results: the rows of
 * 施工日志表, the exported .docx files and the messages shown to the user. A test that needs the form
 * creates its own TestEnv, adds the sites and then a Driver, which finds widgets by object name
 * and triggers them as a user would. Answers for a modal dialog have to be queued in env.dialogs
 * before the button that opens it is pressed. Messages pile up in env.prompts, so tests clear it
 * before the step whose messages they check.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "Typing.h"

#include "common/FlexGrid.h"
#include "core/app/AppPaths.h"
#include "core/common/ZipArchive.h"
#include "core/db/Sql.h"
#include "core/sitelog/DiaryStore.h"
#include "sitelog/DiaryForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>

namespace {

const QString kSite = QStringLiteral("一号工地");

// Returns void because QVERIFY leaves the enclosing function with a plain return. A failed insert
// marks the test as failed, but the caller goes on.
void addSites() {
    for (const auto& [no, name] : {std::pair{1, kSite}, std::pair{2, QStringLiteral("二号工地")}})
        QVERIFY(
            Sql::exec(QStringLiteral("INSERT INTO 工地名称 (工地编号, 工地名称) VALUES (?, ?)"), {no, name}));
}

// One text per stored page, its ten columns joined by '|'. The order by site and then date makes
// positions predictable: at(1) is the later day when a single site has two pages.
QStringList pages() {
    QStringList out;
    QSqlQuery q = Sql::query(
        QStringLiteral("SELECT 工地名称, 日期, 年, 月, 日, 星期, 白天天气, 夜间最低气温, 生产记录, "
                       "记录人 FROM 施工日志表 ORDER BY 工地名称, 日期"));
    while (q.next()) {
        QStringList r;
        // The bound is the number of columns in the SELECT; change both together.
        for (int i = 0; i < 10; ++i)
            r << Sql::text(q.value(i));
        out << r.join(QLatin1Char('|'));
    }
    return out;
}

// The site and day the dialog of 添加 is answered with.
DialogScript::Step dayDialog(const QString& site, const QString& date) {
    // Site and date are captured by value because the step runs later, when the dialog opens,
    // after this function has returned.
    return [site, date](QDialog* d) {
        d->findChild<QComboBox*>(QStringLiteral("CmbGd"))->setEditText(site);
        d->findChild<QLineEdit*>(QStringLiteral("TxtRq"))->setText(date);
        d->findChild<QPushButton*>(QStringLiteral("Cmd(0)"))->click();
        return d->result();
    };
}

// Keeps a reference to the environment and owns the form, so it has to be declared after the
// TestEnv: it is then destroyed first.
struct Driver {
    TestEnv& env;
    DiaryForm form;
    explicit Driver(TestEnv& e) : env(e) {
        form.show();
        // Widgets can hold the keyboard focus only in the active window, and showing the form does
        // not guarantee that it becomes active.
        QApplication::setActiveWindow(&form);
    }
    template <class T = QWidget> T* w(const QString& name) {
        T* x = form.findChild<T*>(name);
        // A name the form does not have gives null, and the warning leaves that name in the test
        // log.
        if (!x) qWarning("no %s", qPrintable(name));
        return x;
    }
    // Line edits and multi-line boxes share the name pattern TxtRz(n). findChild() also filters by
    // type, so the index has to suit the method: 0 to 5 are used with txt(), 7 and 9 with memo().
    QLineEdit* txt(int i) { return w<QLineEdit>(QStringLiteral("TxtRz(%1)").arg(i)); }
    QPlainTextEdit* memo(int i) { return w<QPlainTextEdit>(QStringLiteral("TxtRz(%1)").arg(i)); }
    QComboBox* cmb(int i) { return w<QComboBox>(QStringLiteral("CmbRz(%1)").arg(i)); }
    void press(const QString& caption) {
        // The action is looked up by object name, which on this toolbar is its caption. trigger()
        // has no effect on a disabled action.
        w<QToolBar>(QStringLiteral("Toolbar1"))->findChild<QAction*>(caption)->trigger();
    }
    void add(const QString& site, const QString& date) {
        // The answer is queued first because press() does not return until the dialog has been
        // closed.
        env.dialogs.then(dayDialog(site, date));
        press(QStringLiteral("添加"));
    }
    void chooseSite(const QString& site) {
        QComboBox* c = cmb(0);
        const int i = c->findText(site);
        QVERIFY(i >= 0);
        c->setCurrentIndex(i);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the signal is sent by hand.
        emit c->activated(i);
    }
    FlexGrid* list() { return w<FlexGrid>(QStringLiteral("MSF")); }
    QStringList listed() {
        QStringList out;
        // Starts at 1 because row 0 holds the headings. Year, month and day are separate columns
        // and are joined into one date, such as 2014-07-01.
        for (int r = 1; r < list()->rows(); ++r)
            out << list()->textMatrix(r, 0) + QLatin1Char('-') + list()->textMatrix(r, 1) + QLatin1Char('-') +
                       list()->textMatrix(r, 2);
        return out;
    }
};

QString documentText(const QString& path) {
    ZipArchive z;
    QByteArray xml;
    // A .docx is a zip archive with its body in word/document.xml. A file that cannot be opened or
    // read gives an empty string, so a following contains() check fails.
    if (!z.open(path) || !z.read(QStringLiteral("word/document.xml"), &xml)) return {};
    return QString::fromUtf8(xml);
}

} // namespace

// These tests start from an environment of their own, so pages saved in one are not expected in
// another.
class TstDiary : public QObject {
    Q_OBJECT
private slots:
    // A page written for a day, saved, exported into its own document, shown again from the list
    // and deleted.
    void pageSavedExportedShownAndDeleted() {
        TestEnv env;
        addSites();
        Driver d(env);
        d.add(kSite, QStringLiteral("2014/7/1"));
        QCOMPARE(d.txt(0)->text(), kSite);
        // The date typed as 2014/7/1 is spread over four boxes with month and day padded to two
        // digits; the last one is the weekday, Tuesday.
        QCOMPARE(d.txt(1)->text() + d.txt(2)->text() + d.txt(3)->text() + d.txt(4)->text(),
                 QStringLiteral("20140701二"));
        d.cmb(1)->setEditText(QStringLiteral("晴"));
        d.cmb(8)->setEditText(QStringLiteral("-3°"));
        // The outer blanks must be gone after saving while the line break inside stays, as the
        // stored row below shows.
        d.memo(7)->setPlainText(QStringLiteral("  二层模板安装\n钢筋绑扎  "));
        d.cmb(10)->setEditText(QStringLiteral("张三"));
        env.prompts.clear();
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(), QStringList());
        QCOMPARE(pages(),
                 QStringList{kSite +
                             QStringLiteral("|2014-07-01|2014|07|01|二|晴|-3°|二层模板安装\n钢筋绑扎|张三")});
        const QString doc = AppPaths::contractDir() + QStringLiteral("/施工日志一号工地2014-07-01.docx");
        const QString text = documentText(doc);
        // The angle brackets require the value to be the whole text of an XML element, so 晴 inside
        // a longer text would not count. The two-line note is looked for by its first line only.
        for (const QString& s : {kSite, QStringLiteral(">晴<"), QStringLiteral(">-3°<"),
                                 QStringLiteral("二层模板安装"), QStringLiteral(">张三<")})
            QVERIFY2(text.contains(s), qPrintable(s));
        // A remaining "{{" would mean that a placeholder of the template was not filled in.
        QVERIFY(!text.contains(QStringLiteral("{{")));
        QCOMPARE(env.desktop.urls().size(), 1);
        QCOMPARE(d.listed(), QStringList{QStringLiteral("2014-07-01")});

        // Shown again from the list: every box from its own column.
        d.chooseSite(kSite);
        // Emptied first, so that the note seen afterwards can only have come from the stored page.
        d.memo(7)->clear();
        d.list()->setCurrentCell(1, 0);
        // Moving the current cell is not a click, so the signal of a click is sent as well.
        emit d.list()->cellClicked(1, 0);
        QCOMPARE(d.cmb(8)->currentText(), QStringLiteral("-3°"));
        QCOMPARE(d.memo(7)->toPlainText(), QStringLiteral("二层模板安装\n钢筋绑扎"));

        d.press(QStringLiteral("删除"));
        QCOMPARE(env.prompts.last(), QStringLiteral("删除成功！"));
        QVERIFY(pages().isEmpty());
        QVERIFY(d.listed().isEmpty());
        // A page no longer stored is not reported deleted.
        d.press(QStringLiteral("删除"));
        QVERIFY2(env.prompts.last().startsWith(QStringLiteral("删除信息出现错误！")),
                 qPrintable(env.prompts.last()));
    }

    // Sites whose names differ only where a file name cannot follow them (a separator, a control
    // character, dots) write pages of their own, each inside Contract/.
    void sitesNeverShareAPage() {
        TestEnv env;
        // The first two names would become equal if the separator were replaced by an underscore,
        // and the last one already contains what looks like an encoded slash.
        const QStringList sites{QStringLiteral("1#/2#楼"), QStringLiteral("1#_2#楼"),
                                QStringLiteral("a\\b"),    QStringLiteral("a\nb"),
                                QStringLiteral(".."),      QStringLiteral("a%2Fb")};
        for (int i = 0; i < sites.size(); ++i)
            QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 工地名称 (工地编号, 工地名称) VALUES (?, ?)"),
                              {i + 1, sites[i]}));
        Driver d(env);
        for (const QString& site : sites) {
            d.add(site, QStringLiteral("2014-07-01"));
            d.press(QStringLiteral("保存"));
        }
        const QStringList written =
            QDir(AppPaths::contractDir()).entryList({QStringLiteral("施工日志*.docx")}, QDir::Files);
        // entryList() does not look into subfolders, so a page that overwrote another or landed
        // outside the folder makes the count too small.
        QCOMPARE(written.size(), sites.size());
        for (const QString& site : sites.mid(0, 2)) {
            bool found = false;
            for (const QString& f : written)
                found =
                    found ||
                    documentText(QDir(AppPaths::contractDir()).filePath(f)).contains(site.toHtmlEscaped());
            QVERIFY2(found, qPrintable(site));
        }
    }

    // A desktop without a word processor: the page is saved and written, and the user told it
    // could not be shown.
    void documentWrittenButNotShown() {
        TestEnv env;
        addSites();
        // From here on the desktop reports that it could not open what it is given.
        env.desktop.result = false;
        Driver d(env);
        d.add(kSite, QStringLiteral("2014-07-01"));
        env.prompts.clear();
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts().size(), 1);
        QVERIFY(env.prompts.last().startsWith(QStringLiteral("无法打开施工日志文件！")));
        QVERIFY(QFile::exists(AppPaths::contractDir() + QStringLiteral("/施工日志一号工地2014-07-01.docx")));
        QCOMPARE(d.listed(), QStringList{QStringLiteral("2014-07-01")});
    }

    // 添加 for a day that has its page shows that page, so that saving keeps what it held.
    void addingAStoredDayShowsItsPage() {
        TestEnv env;
        addSites();
        Driver d(env);
        d.add(kSite, QStringLiteral("2014-07-01"));
        d.memo(9)->setPlainText(QStringLiteral("水泥 20 吨"));
        d.press(QStringLiteral("保存"));
        // Moving to another site empties the note, so the text found after the return has to be
        // read from storage and is not a leftover in the box.
        d.add(QStringLiteral("二号工地"), QStringLiteral("2014-07-01"));
        QVERIFY(d.memo(9)->toPlainText().isEmpty());
        // The same day written without zeros has to lead to the same page.
        d.add(kSite, QStringLiteral("2014-7-1"));
        QCOMPARE(d.memo(9)->toPlainText(), QStringLiteral("水泥 20 吨"));
        // A dialog closed without 确定 leaves the page as it is.
        env.dialogs.reject();
        d.press(QStringLiteral("添加"));
        QCOMPARE(d.memo(9)->toPlainText(), QStringLiteral("水泥 20 吨"));
    }

    // A changed day is saved as a page of that day, its weekday following the date.
    void changedDayTakesItsWeekday() {
        TestEnv env;
        addSites();
        Driver d(env);
        d.add(kSite, QStringLiteral("2014-07-01"));
        d.press(QStringLiteral("保存"));
        // Only the day is typed, as one digit. Saving turns it into 06 and works out the weekday
        // anew: 2014-07-06 is a Sunday.
        typeInto(d.txt(3), QStringLiteral("6"));
        d.press(QStringLiteral("保存"));
        // The page of the first day stays, so a changed date adds a page and does not move the old
        // one.
        QCOMPARE(pages().size(), 2);
        QCOMPARE(pages().at(1).section(QLatin1Char('|'), 1, 5), QStringLiteral("2014-07-06|2014|07|06|日"));
        QCOMPARE(d.txt(3)->text() + d.txt(4)->text(), QStringLiteral("06日"));
    }

    void refusedSaves_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("no site") << 0 << QString() << QStringLiteral("填写项目不能为空！");
        QTest::newRow("no weekday") << 4 << QString() << QStringLiteral("填写项目不能为空！");
        QTest::newRow("month 13") << 2 << QStringLiteral("13")
                                  << QStringLiteral("日期格式不正确，真确的格式应该为：yyyy-mm-dd");
        // 31 characters is one more than the 30 the message allows.
        QTest::newRow("remark too long")
            << 5 << QString(31, QLatin1Char('x')) << QStringLiteral("白天备注不能超过30个字符！");
    }
    void refusedSaves() {
        QFETCH(int, box);
        QFETCH(QString, value);
        QFETCH(QString, message);
        TestEnv env;
        addSites();
        Driver d(env);
        d.add(kSite, QStringLiteral("2014-07-01"));
        // The box's own limit is raised because setText() cuts the text to maxLength, and the long
        // remark would otherwise never reach the check made on saving.
        d.txt(box)->setMaxLength(100);
        d.txt(box)->setText(value);
        env.prompts.clear();
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(), QStringList{message});
        QVERIFY(pages().isEmpty());
        QVERIFY(env.desktop.urls().isEmpty());
    }

    void dialogChecks_data() {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::newRow("no site") << QString() << QStringLiteral("2014-07-01")
                                 << QStringLiteral("请选择工地名称！");
        QTest::newRow("no date") << kSite << QStringLiteral("  ")
                                 << QStringLiteral("日期不能为空，请选择或输入日期！");
        // Well formed, but February has no 30th day, so a check of the pattern alone would let it
        // pass.
        QTest::newRow("not a date") << kSite << QStringLiteral("2014-02-30")
                                    << QStringLiteral("日期格式不正确，真确的格式应该为：yyyy-mm-dd");
    }
    void dialogChecks() {
        QFETCH(QString, site);
        QFETCH(QString, date);
        QFETCH(QString, message);
        TestEnv env;
        addSites();
        DiaryDayDialog dialog;
        dialog.findChild<QComboBox*>(QStringLiteral("CmbGd"))->setEditText(site);
        dialog.findChild<QLineEdit*>(QStringLiteral("TxtRq"))->setText(date);
        // The check is called directly and the dialog is never run. Its result starts as Rejected,
        // so the comparison below shows that confirm() did not accept.
        dialog.confirm();
        QCOMPARE(env.prompts.texts(), QStringList{message});
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // The days of a period: none found keeps the list; found ones list under the queried site.
    void queryOfAPeriod() {
        TestEnv env;
        addSites();
        Driver d(env);
        // The first day lies just before the later query and the last one exactly on its end.
        for (const char* day : {"2014-06-30", "2014-07-02", "2014-07-10"}) {
            d.add(kSite, QString::fromLatin1(day));
            d.press(QStringLiteral("保存"));
        }
        d.chooseSite(kSite);
        QCOMPARE(d.listed().size(), 3);
        d.w<QComboBox>(QStringLiteral("CmbGd"))->setEditText(kSite);
        d.w<QLineEdit>(QStringLiteral("TxtRq(0)"))->setText(QStringLiteral("2014-08-01"));
        d.w<QLineEdit>(QStringLiteral("TxtRq(1)"))->setText(QStringLiteral("2014-08-31"));
        env.prompts.clear();
        d.w<QPushButton>(QStringLiteral("Cmd"))->click();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("没有符合条件的施工日志！")});
        QCOMPARE(d.listed().size(), 3);
        // Both bounds belong to the period: 2014-07-10 is found although it is the end date, while
        // 2014-06-30 drops out.
        d.w<QLineEdit>(QStringLiteral("TxtRq(0)"))->setText(QStringLiteral("2014-07-01"));
        d.w<QLineEdit>(QStringLiteral("TxtRq(1)"))->setText(QStringLiteral("2014-07-10"));
        d.w<QPushButton>(QStringLiteral("Cmd"))->click();
        QCOMPARE(d.listed(), (QStringList{QStringLiteral("2014-07-02"), QStringLiteral("2014-07-10")}));
    }

    void weekdayText() {
        // Numbering starts with Sunday as 1 and ends with Saturday as 7; a number beyond that
        // gives an empty text. QDate counts from Monday, so Saturday 2014-07-05 is 6 there and
        // weekdayOf() has to allow for the difference.
        QCOMPARE(DiaryStore::WeekdayText(1), QStringLiteral("日"));
        QCOMPARE(DiaryStore::WeekdayText(7), QStringLiteral("六"));
        QCOMPARE(DiaryStore::WeekdayText(8), QString());
        QCOMPARE(DiaryStore::weekdayOf(QDate(2014, 7, 5)), QStringLiteral("六"));
    }
};

CORVANE_TEST(TstDiary)
#include "tst_diary.moc"
