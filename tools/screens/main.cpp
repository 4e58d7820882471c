// Renders the finished forms and dialogs of the program to PNG files as a user sees them on a
// 1366x768 screen, with the caption drawn above each one, and lists what looks wrong: a window
// that does not fit the screen, a label or button narrower than its text, a box or a grid cell
// showing its text cut, the tab order.
//
//   build/tools/screens/screens [folder] [point size]   (default /tmp/screens, the platform's font)
//
// A larger point size (11 is the default of many desktops) shows what a fixed size clips.
//
// It runs the real start-up in a temporary folder and signs in the administrator through the
// sign-in form; message boxes are logged and answered No, desktop requests are logged.
#include "Dialogs.h"
#include "Documents.h"
#include "MasterData.h"
#include "app/CoverForm.h"
#include "app/ProgressForm.h"
#include "app/Startup.h"
#include "auth/ChangePasswordForm.h"
#include "auth/OperationPasswordRegisterForm.h"
#include "auth/SignInForm.h"
#include "auth/UserRegisterForm.h"
#include "common/BackupDialog.h"
#include "common/DatePicker.h"
#include "common/DialogRunner.h"
#include "common/FileFinderDialog.h"
#include "common/FlexGrid.h"
#include "common/PaperChoiceDialog.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "common/ReportPreviewDialog.h"
#include "common/SymbolPicker.h"
#include "core/app/AppContext.h"
#include "core/app/AppPaths.h"
#include "core/app/InstallSettings.h"
#include "core/common/BackupStore.h"
#include "core/common/Clock.h"
#include "core/common/Desktop.h"
#include "dialogs/OperationPasswordPrompt.h"
#include "documents/FormRegistry.h"
#include "mainwin/FormOpener.h"
#include "mainwin/MainWindow.h"
#include "mainwin/StartPage.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeWidget>
#include <cstdio>
#include <memory>

namespace {

// Starts the program on an offscreen screen in a temporary folder and takes its windows through
// their states. Each state goes to save, which writes a PNG into g_out, and for most of them
// checkFit then looks for cut text and listTabOrder logs the Tab stops. Findings pass through
// problem, which counts them in g_problems for the closing line. Nobody is there to click, so
// handlers for messages, desktop requests and modal dialogs are installed before start-up. The
// other files draw their groups through the same functions, passed to them as Hooks.
QString g_out;
int g_problems = 0;

void say(const QString& line) {
    // The line is passed as an argument and not as the format, so a percent sign in a caption or
    // message is printed as it is.
    std::fprintf(stderr, "%s\n", qPrintable(line));
}

void problem(const QString& line) {
    ++g_problems;
    say(QStringLiteral("  !! ") + line);
}

// Keeps the event loop turning for at least ms milliseconds, in passes of up to 10 ms, so that
// layouts, repaints and short timers get their turn. The do loop makes one pass even for 0.
void settle(int ms = 60) {
    QElapsedTimer t;
    t.start();
    do
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    while (t.elapsed() < ms);
}

QString nameOf(const QWidget* w) {
    const QString n = w->objectName();
    // Falls back to the class name, so a widget without an object name can still be told apart in
    // the log and in file names.
    return n.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : n;
}

// Only labels and buttons have a text here; anything else gives an empty one, which checkFit takes
// as nothing to measure.
QString textOf(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    return {};
}

// What a desktop takes from a 1366x768 screen: a panel, and each window's title bar and border
// (the offscreen platform draws neither).
constexpr int kPanel = 32;
constexpr int kTitleBar = 32;
constexpr int kBorder = 2;

// Labels and buttons narrower or lower than their text, boxes, lists and grid cells (the first 40 rows)
// that show their text cut, and windows larger than the screen.
void checkFit(QWidget* top) {
    QRect screen = top->screen() ? top->screen()->availableGeometry() : QRect(0, 0, 1366, 768);
    // Moving the top edge down shortens the rectangle, so 768 becomes 736. With the title bar and
    // borders added below, the largest window that passes on a 1366x768 screen is 1362x702.
    screen.setTop(screen.top() + kPanel);
    const QRect frame =
        top->isMaximized() ? screen : top->geometry().adjusted(-kBorder, -kTitleBar, kBorder, kBorder);
    if (top->isWindow() && (frame.width() > screen.width() || frame.height() > screen.height()))
        problem(QStringLiteral("%1 is %2x%3, larger than the screen %4x%5")
                    .arg(nameOf(top))
                    .arg(frame.width())
                    .arg(frame.height())
                    .arg(screen.width())
                    .arg(screen.height()));
    const QList<QWidget*> children = top->findChildren<QWidget*>();
    for (QWidget* w : children) {
        // Asks whether the widget would show if top were shown, which leaves out the pages of tabs
        // that are not in front.
        if (!w->isVisibleTo(top)) continue;
        // This also covers editable combo boxes, because their inner QLineEdit is among the
        // children. That is why the combo box test below takes only those that are not editable.
        if (auto* box = qobject_cast<QLineEdit*>(w); box && !box->text().isEmpty()) {
            // What a box holds, shown cut (its text wider than the room inside its frame).
            QStyleOptionFrame opt;
            opt.initFrom(box);
            const QRect room = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
            const int need = box->fontMetrics().horizontalAdvance(box->text()) + 4;
            if (need > room.width())
                problem(QStringLiteral("box %1 \"%2\" shows %3 px of its %4")
                            .arg(nameOf(box), box->text().left(30))
                            .arg(room.width())
                            .arg(need));
            continue;
        }
        if (auto* list = qobject_cast<QComboBox*>(w);
            list && !list->isEditable() && !list->currentText().isEmpty()) {
            QStyleOptionComboBox opt;
            opt.initFrom(list);
            // The style is asked for the part of the box that holds the text, so the arrow button
            // is not counted as room.
            const QRect room =
                list->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, list);
            const int need = list->fontMetrics().horizontalAdvance(list->currentText());
            if (need > room.width())
                problem(QStringLiteral("list %1 \"%2\" shows %3 px of its %4")
                            .arg(nameOf(list), list->currentText().left(30))
                            .arg(room.width())
                            .arg(need));
            continue;
        }
        if (auto* grid = qobject_cast<FlexGrid*>(w)) {
            // A grid's shown cells whose text is wider than their column.
            grid->sync();
            const QFontMetrics fm(grid->font());
            // The count starts below the heading rows, so a grid with one fixed row is checked
            // from row 1 to row 40 at most.
            for (int r = grid->fixedRows(); r < std::min(grid->rows(), grid->fixedRows() + 40); ++r)
                for (int c = 0; c < grid->cols(); ++c) {
                    const QString t = grid->textMatrix(r, c);
                    // A spanned cell has more room than its own column, so comparing it with that
                    // one width would report text that is not cut.
                    if (t.isEmpty() || grid->isColumnHidden(c) || grid->columnSpan(r, c) > 1) continue;
                    // The 8 px stand for the cell's margins: a text of 95 px needs 103 and is
                    // reported in a column of 100.
                    if (fm.horizontalAdvance(t) + 8 > grid->columnWidth(c))
                        problem(QStringLiteral("grid %1 row %2 column %3 \"%4\" shows %5 px of its %6")
                                    .arg(nameOf(grid))
                                    .arg(r)
                                    .arg(c)
                                    .arg(t.left(30))
                                    .arg(grid->columnWidth(c))
                                    .arg(fm.horizontalAdvance(t) + 8));
                }
            continue;
        }
        if (textOf(w).isEmpty()) continue;
        // A wrapping label can break its text over lines and a scaled one shrinks its picture, so
        // their size hints do not tell whether something is cut.
        if (auto* l = qobject_cast<QLabel*>(w); l && (l->wordWrap() || l->hasScaledContents())) continue;
        const QSize hint = w->sizeHint();
        // One pixel short is let pass: with a hint of 80, a width of 79 is accepted and 78 is
        // reported.
        if (w->width() < hint.width() - 1 || w->height() < hint.height() - 1)
            problem(QStringLiteral("%1 \"%2\" is %3x%4, its text needs %5x%6")
                        .arg(nameOf(w), textOf(w).left(30))
                        .arg(w->width())
                        .arg(w->height())
                        .arg(hint.width())
                        .arg(hint.height()));
    }
}

void listTabOrder(QWidget* top) {
    QStringList order;
    QWidget* w = top;
    // The focus chain is a ring that leads back to top, where the loop ends. The guard stops it
    // after 400 steps should top not come round.
    for (int guard = 0; guard < 400; ++guard) {
        w = w->nextInFocusChain();
        if (w == top) break;
        // Keeps the widgets where the Tab key would really stop. One with a focus proxy hands its
        // focus on, so the proxy is listed in its own place instead.
        if (w->isVisibleTo(top) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            w->window() == top && !w->focusProxy())
            order << nameOf(w);
    }
    say(QStringLiteral("  tab order: ") + order.join(QStringLiteral(" > ")));
}

// The widget as painted, with its caption drawn above it as a title bar would show it.
void save(QWidget* w, const QString& file, bool check = true) {
    // Lets pending layouts and repaints finish, so the picture and the measurements below see the
    // final geometry.
    settle();
    const QPixmap body = w->grab();
    // Menus are popups and have no title bar, and neither has a widget inside a window, so both
    // are drawn without the strip.
    const bool titled = w->isWindow() && w->windowType() != Qt::Popup;
    QImage shot(body.width(), body.height() + (titled ? 26 : 0), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before anything is drawn. The colour
    // stays visible as the background of the caption strip.
    shot.fill(QColor(60, 64, 72));
    QPainter p(&shot);
    if (titled) {
        p.setPen(Qt::white);
        QFont f = QApplication::font();
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(8, 0, shot.width() - 16, 26), Qt::AlignVCenter | Qt::AlignLeft,
                   w->windowTitle().isEmpty() ? QStringLiteral("(no caption)") : w->windowTitle());
    }
    // The height difference is 26 with a caption and 0 without, so the body always sits at the
    // bottom edge.
    p.drawPixmap(0, shot.height() - body.height(), body);
    // The painter has to let go of the image before it is written to disk.
    p.end();
    // Uses g_out, so main must have set it and created the folder first. A name used twice
    // overwrites the earlier picture.
    const QString path = QDir(g_out).filePath(file + QStringLiteral(".png"));
    shot.save(path);
    say(QStringLiteral("%1: %2x%3 at (%4,%5), caption \"%6\"")
            .arg(file)
            .arg(w->width())
            .arg(w->height())
            .arg(w->x())
            .arg(w->y())
            .arg(w->windowTitle()));
    // Callers pass false for menus and for further states of the main window, which has already
    // been checked once.
    if (check) {
        checkFit(w);
        if (w->isWindow()) listTabOrder(w);
    }
}

void shoot(QWidget* w, const QString& file) {
    w->show();
    save(w, file);
}

// A menu as it drops down, and every submenu in it.
void shootMenu(QMenu* menu, const QPoint& at, const QString& file) {
    // popup() returns at once, whereas exec() would wait for a choice that nobody makes.
    menu->popup(at);
    settle();
    save(menu, file, false);
    const QRect screen = menu->screen()->availableGeometry();
    if (menu->height() > screen.height())
        problem(QStringLiteral("menu %1 is %2 high").arg(menu->objectName()).arg(menu->height()));
    for (QAction* a : menu->actions()) {
        if (a->menu() && a->isVisible()) {
            // The parent menu is still open here, so the entry's geometry is valid and the submenu
            // can drop from its top right corner.
            const QRect r = menu->actionGeometry(a);
            shootMenu(a->menu(), menu->mapToGlobal(r.topRight()),
                      file + QStringLiteral("-") + a->menu()->objectName());
        }
    }
    // Hidden only after its submenus are done, since their positions are taken from it.
    menu->hide();
    settle(10);
}

// Three lines of one receipt: the header values repeat in every row, and only the goods, the loads
// and the plate differ. The first line has 2 loads of 30, a total of 60, and at 85.5 an amount of
// 5130.
QList<QVariantMap> receiptRows() {
    QList<QVariantMap> rows;
    const QStringList names = {QStringLiteral("黄砂"), QStringLiteral("碎石"), QStringLiteral("水泥")};
    for (int i = 0; i < names.size(); ++i) {
        QVariantMap r;
        r[QStringLiteral("编号")] = QStringLiteral("DCRK20140701001");
        r[QStringLiteral("日期")] = QStringLiteral("2014-07-01");
        r[QStringLiteral("原始单号")] = QStringLiteral("A-0098");
        r[QStringLiteral("工地名称")] = QStringLiteral("城南工地");
        r[QStringLiteral("姓名")] = QStringLiteral("宏达建材有限公司");
        r[QStringLiteral("付款标志")] = QStringLiteral("未付");
        r[QStringLiteral("付款方式")] = QStringLiteral("现金");
        r[QStringLiteral("计划编号")] = QString();
        r[QStringLiteral("银行")] = QString();
        r[QStringLiteral("银行帐号")] = QString();
        r[QStringLiteral("品名")] = names.at(i);
        r[QStringLiteral("规格")] = QStringLiteral("中粗");
        r[QStringLiteral("单位")] = QStringLiteral("吨");
        r[QStringLiteral("数量")] = 2 + i;
        r[QStringLiteral("车牌号")] = QStringLiteral("苏A1234%1").arg(i);
        r[QStringLiteral("吨位")] = 30;
        r[QStringLiteral("总量")] = 30.0 * (2 + i);
        r[QStringLiteral("单价")] = 85.5;
        r[QStringLiteral("金额")] = 85.5 * 30.0 * (2 + i);
        r[QStringLiteral("备注")] = QStringLiteral("雨天卸货");
        r[QStringLiteral("采购人")] = QStringLiteral("王工");
        r[QStringLiteral("制单人")] = QStringLiteral("vorel");
        rows << r;
    }
    return rows;
}

void shootReport(const QString& name) {
    Report report;
    report.load(name);
    report.setRows(receiptRows());
    // Rendering needs the loaded form and its rows, so it comes third. A report that fails is
    // logged with its message and reason and gets no preview.
    if (!report.render()) {
        problem(QStringLiteral("report %1: %2 %3").arg(name, report.errorMessage(), report.errorReason()));
        return;
    }
    // The report moves into the preview and must not be used here afterwards.
    ReportPreviewDialog preview(std::move(report));
    preview.showMaximized();
    save(&preview, QStringLiteral("report-") + name);
}

} // namespace

// The offscreen platform's notes on what it cannot do say nothing about the forms.
void quietPlatform(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // Debug output and the platform's "does not support" notes are dropped; every other message
    // still reaches the log.
    if (type == QtDebugMsg || text.startsWith(QLatin1String("This plugin does not support"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

int main(int argc, char* argv[]) {
    // Declared first, so it is destroyed last: the folder with the configuration and the program's
    // data goes only after the windows that use it.
    QTemporaryDir work;
    const QString config = work.filePath(QStringLiteral("screen.json"));
    {
        // The block closes the file and so flushes it before the platform plugin reads it.
        QFile f(config);
        f.open(QIODevice::WriteOnly);
        f.write(
            R"({"screens":[{"name":"screen","x":0,"y":0,"width":1366,"height":768,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    }
    // The offscreen platform named without options would give its own 800×800 screen.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM").trimmed();
    // A platform named with its own options, or a different one, is left as the user set it. This
    // has to happen before the QApplication is built, because its constructor loads the platform.
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    // Installed ahead of the QApplication so that notes from its own start are filtered too.
    qInstallMessageHandler(quietPlatform);
    QApplication a(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    Startup::installQtTranslations();
    // The forms are shown before the main window: their "增加" buttons as the program has them.
    InstallRegisteredFormsOpener();
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/screens");
    // The font is changed before the first form is created, so all of them are laid out with it.
    if (argc > 2) {
        QFont f = QApplication::font();
        f.setPointSize(QString::fromLocal8Bit(argv[2]).toInt());
        QApplication::setFont(f);
    }
    say(QStringLiteral("font %1 %2pt")
            .arg(QApplication::font().family())
            .arg(QApplication::font().pointSize()));
    QDir().mkpath(g_out);

    // The data folder lies in the temporary directory, so each run starts afresh and leaves
    // nothing behind.
    AppPaths::set(QStringLiteral(CORVANE_SOURCE_DIR), work.filePath(QStringLiteral("data")));
    QDir().mkpath(AppPaths::dataDir());
    // A fixed time keeps dates taken from this clock the same from run to run.
    Clock::set(QDateTime(QDate(2014, 7, 1), QTime(9, 0)));
    Prompt::setHandler([](const Prompt::Request& r) {
        say(QStringLiteral("  message [%1]: %2").arg(r.title, r.text));
        Prompt::Answer answer;
        // Both kinds of question are answered No, any other message Ok, so no box waits for a
        // click.
        answer.button = r.kind == Prompt::Kind::Question || r.kind == Prompt::Kind::QuestionYesNoCancel
                            ? QMessageBox::No
                            : QMessageBox::Ok;
        return answer;
    });
    Desktop::setHandler([](const Desktop::Request& r) {
        say(QStringLiteral("  desktop: %1%2").arg(r.url.toString(), r.program));
        return true;
    });
    // A modal dialog that a form runs is photographed and closed.
    DialogRunner::setHandler([](QDialog* d) {
        save(d, QStringLiteral("run-") + nameOf(d));
        return int(QDialog::Rejected);
    });

    if (!Startup::start()) {
        say(QStringLiteral("start-up failed"));
        return 1;
    }
    say(QStringLiteral("screen %1x%2")
            .arg(QApplication::primaryScreen()->size().width())
            .arg(QApplication::primaryScreen()->size().height()));
    save(Startup::cover(), QStringLiteral("01-cover"));

    {
        ProgressForm progress;
        progress.show();
        settle(150);
        save(&progress, QStringLiteral("02-progress"));
        progress.hide();
    }

    MainWindow window;
    // Set only after the progress window has had its picture, and kept for the rest of the run.
    ProgressForm::setSkipped(true);
    {
        SignInForm signIn(SignInForm::Mode::Startup);
        signIn.setCover(CoverForm::picture());
        signIn.setVersionText(AppContext::kVersion);
        bool signedIn = false;
        // The handler refers to window and signedIn by reference; both are declared before the
        // form and so outlive it.
        signIn.setSignedInHandler([&](const QString& rights) {
            window.completeSignIn(rights);
            signedIn = true;
        });
        signIn.show();
        save(&signIn, QStringLiteral("03-signin"));
        // The password comes from the program's own settings, so the sign-in takes the same path
        // as a user's.
        signIn.findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(settings().adminPassword);
        signIn.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        settle();
        // signedIn is set only by the handler, so a refused password ends the run here, before the
        // windows that come after a sign-in.
        if (!signedIn) {
            say(QStringLiteral("the administrator could not sign in"));
            return 1;
        }
    }
    Startup::closeCover();

    window.showMaximized();
    save(&window, QStringLiteral("10-main"));
    for (QAction* top : window.menuBar()->actions()) {
        if (!top->isVisible()) continue;
        const QRect r = window.menuBar()->actionGeometry(top);
        // An entry without a menu is only logged, not triggered, so its command does not run.
        if (top->menu())
            shootMenu(top->menu(), window.menuBar()->mapToGlobal(r.bottomLeft()),
                      QStringLiteral("11-menu-") + top->menu()->objectName());
        else
            say(QStringLiteral("top command %1 \"%2\"").arg(top->objectName(), top->text()));
    }
    for (int i = 0; i < StartPage::flowCharts().size(); ++i) {
        window.startPage()->showFlowChart(i);
        save(&window, QStringLiteral("12-start-chart%1").arg(i), false);
    }

    window.LockMainWindow();
    save(&window, QStringLiteral("13-locked"), false);
    for (QAction* top : window.menuBar()->actions())
        if (top->isVisible() && top->isEnabled())
            say(QStringLiteral("  usable while locked: %1").arg(top->text()));
    {
        SignInForm unlock(SignInForm::Mode::Unlock, &window);
        unlock.setCover(CoverForm::picture());
        unlock.setWindowFlag(Qt::Window);
        unlock.setVersionText(AppContext::kVersion);
        shoot(&unlock, QStringLiteral("04-unlock"));
    }
    {
        ChangePasswordForm form;
        shoot(&form, QStringLiteral("05-password-change"));
    }
    {
        UserRegisterForm form(&window);
        shoot(&form, QStringLiteral("06-users"));
        auto* tree = form.findChild<QTreeWidget*>(QStringLiteral("Tree"));
        // Expects a tree of three levels, with a group below the first root and a user below that
        // group. The clicks are sent as signals, since no mouse is there to make them.
        QTreeWidgetItem* group = tree->topLevelItem(0)->child(0);
        emit tree->itemClicked(group, 0);
        save(&form, QStringLiteral("06-users-group"));
        emit tree->itemClicked(group->child(0), 0);
        save(&form, QStringLiteral("06-users-user"));
    }
    {
        OperationPasswordPrompt prompt(Operation::DeleteSite, &window);
        shoot(&prompt, QStringLiteral("07-czmm"));
    }
    {
        OperationPasswordRegisterForm form(&window);
        shoot(&form, QStringLiteral("08-czmm-register"));
    }
    {
        BackupDialog exitMode(BackupDialog::Mode::Exit, &window);
        shoot(&exitMode, QStringLiteral("20-backup-exit"));
        BackupDialog backupMode(BackupDialog::Mode::Backup, &window);
        shoot(&backupMode, QStringLiteral("21-backup"));
    }
    {
        QString why;
        // A backup is written first, so that one exists on disk when the restore dialog opens.
        if (!BackupStore::backupTo(BackupStore::defaultPath(), &why))
            problem(QStringLiteral("backup: ") + why);
        FileFinderDialog finder(&window);
        shoot(&finder, QStringLiteral("22-restore"));
        FileFinderDialog import(&window);
        import.setup(FileFinderDialog::excelImportSetup());
        import.LoadMoren(QStringLiteral("Module"));
        shoot(&import, QStringLiteral("23-import-chooser"));
    }
    {
        PaperChoiceDialog paper(&window);
        shoot(&paper, QStringLiteral("24-paper"));
        paper.findChild<QRadioButton*>(QStringLiteral("针式241标准系列纸张"))->click();
        save(&paper, QStringLiteral("24-paper-241"));
    }
    {
        DatePickerDialog date(&window);
        shoot(&date, QStringLiteral("25-date"));
    }
    {
        // The picker is given this box to work on, so it is declared first and outlives the
        // picker.
        QLineEdit grade;
        SymbolPickerDialog symbols(&grade, &window);
        shoot(&symbols, QStringLiteral("26-symbols"));
    }
    shootReport(QStringLiteral("rkdBig"));
    shootReport(QStringLiteral("rkdBig(zs)"));

    // save has a third parameter with a default, which a std::function cannot make use of, so a
    // lambda wraps it. Pictures taken through the hooks are therefore always checked.
    const Screens::Hooks hooks{[](QWidget* w, const QString& file) { save(w, file); }, problem, say};
    // Runs before the loop over the registry, so the sites, departments and other rows it stores
    // are there when those forms open.
    Screens::shootMasterData(&window, hooks);

    // Every other form the menus open, as it first shows.
    const QStringList drawn = {QStringLiteral("密码修改"), QStringLiteral("用户管理"),
                               QStringLiteral("重要功能操作密码设置")};
    QStringList names = FormRegistry::instance().names();
    // Sorted, so that the log does not depend on the order in which the registry gives the names.
    names.sort();
    for (const QString& name : names) {
        // These three forms already have their pictures above, under 05, 06 and 08.
        if (drawn.contains(name)) continue;
        std::unique_ptr<QDialog> form(FormRegistry::instance().create(name, &window));
        if (!form) continue;
        shoot(form.get(), QStringLiteral("30-form-") + name);
        // A document form as it stands for a new entry.
        if (QAction* add = form->findChild<QAction*>(QStringLiteral("添加")); add && add->isEnabled()) {
            // Disabled or missing actions are passed over, so only forms that can start a new
            // entry get the second picture.
            add->trigger();
            save(form.get(), QStringLiteral("30-form-") + name + QStringLiteral("-添加"));
        }
    }

    Screens::shootDialogs(&window, hooks);
    // Comes after shootDialogs because its forms are filled with the materials, sites and
    // suppliers stored there.
    Screens::shootDocuments(&window, hooks);

    // The problems are only counted and listed; the exit code stays 0, and 1 is kept for a failed
    // start-up or sign-in.
    say(QStringLiteral("%1 problem(s); pictures in %2").arg(g_problems).arg(g_out));
    return 0;
}
