/*
 * Builds the main window from the tables of MenuTable and sends each click through checks before
 * anything runs. Actions are stored under their entry name, button index or drop key, and the
 * click handlers carry only that key, so a direct call of a run method meets the same checks as a
 * click. The lock governs what is enabled and the rights govern what is visible; completeSignIn
 * lifts the first, applies the second and then shows the window. The close box and the toolbar's
 * exit ask through requestExit, while the menu's exit command ends the program directly.
 */
#include "mainwin/MainWindow.h"

#include "common/BackupDialog.h"
#include "common/Prompt.h"
#include "core/app/AppContext.h"
#include "core/app/AppPaths.h"
#include "core/app/InstallSettings.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "documents/FormRegistry.h"
#include "mainwin/FormOpener.h"
#include "mainwin/Maintenance.h"
#include "mainwin/NumLockState.h"
#include "mainwin/ProgramEnd.h"
#include "mainwin/Rights.h"
#include "mainwin/Session.h"
#include "mainwin/StartPage.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace MenuTable;

namespace {
// Set by the constructor and cleared by the destructor, so it is null before the window exists and
// after it is gone. It owns nothing.
MainWindow* g_instance = nullptr;

// The part of the window the user sees where the start page is hidden.
class Picture1 : public QWidget {
public:
    explicit Picture1(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Picture1"));
        m_image = new QLabel(this);
        m_image->setObjectName(QStringLiteral("Image1"));
        // The picture is stretched to whatever size resizeEvent gives the label, without keeping
        // its proportions.
        m_image->setScaledContents(true);
        m_image->setPixmap(QPixmap(AppPaths::resource(QStringLiteral("images/背景2.jpg"))));
    }
    // Only stores the pointer; the page gets its size at the next resize. It must live as long as
    // this widget can still be resized.
    void setPage(QWidget* page) { m_page = page; }

protected:
    void resizeEvent(QResizeEvent*) override {
        // Neither child is in a layout, so both are stretched over the whole widget by hand. The
        // image is resized even while the page covers it, so that it already fits when the page is
        // hidden.
        m_image->setGeometry(rect());
        if (m_page) m_page->setGeometry(rect());
    }

private:
    QLabel* m_image = nullptr;
    QWidget* m_page = nullptr;
};
} // namespace

// The build steps must all have run before ApplyRights or LockMainWindow is called, because those
// use the stored actions and m_startPage without creating them. Registered forms must also be
// known by then, as the menus and the toolbar ask the registry while they are built.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Corvane"));
    setWindowTitle(captionText());
    g_instance = this;
    InstallRegisteredFormsOpener();

    buildMenus();
    buildToolbar();
    buildStatusBar();

    auto* picture = new Picture1(this);
    m_startPage = new StartPage(picture);
    picture->setPage(m_startPage);
    // The window takes ownership of its central widget, so the picture is not deleted in the
    // destructor.
    setCentralWidget(picture);

    // F1 answers with the help file whether or not the help menu is shown.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [] { Maintenance::openHelp(); });
    resize(1024, 720);
}

MainWindow::~MainWindow() {
    // Compared first, so that destroying one window does not clear the pointer after another has
    // taken it over.
    if (g_instance == this) g_instance = nullptr;
}

MainWindow* MainWindow::instance() {
    return g_instance;
}

QString MainWindow::captionText() {
    return QStringLiteral("Corvane标准单机版 ") + AppContext::kVersion;
}

// An entry that opens a form is usable only while the registry knows that form; entries with other
// commands are always usable. The answer decides enabled or greyed, never visible, which is left
// to the rights.
bool MainWindow::usable(const MenuEntry& e) const {
    return e.command != Command::OpenForm || FormRegistry::instance().has(e.call.form);
}

bool MainWindow::usable(const ToolButton& b) const {
    return b.action != ToolAction::OpenForm || FormRegistry::instance().has(b.call.form);
}

// A parent has to stand before its children in the table: m_menus knows only menus already built,
// and parentMenu is used unchecked for submenus, separators and items. Top menus and top commands
// go straight to the menu bar and need no parent.
void MainWindow::buildMenus() {
    for (const MenuEntry& e : menuEntries()) {
        QMenu* parentMenu = m_menus.value(e.parent);
        switch (e.kind) {
        case EntryKind::TopMenu:
        case EntryKind::SubMenu: {
            QMenu* m =
                e.kind == EntryKind::TopMenu ? menuBar()->addMenu(e.caption) : parentMenu->addMenu(e.caption);
            m->setObjectName(e.name);
            // Qt would otherwise hide leading, trailing and doubled separators by itself. Here
            // their visibility is decided by HideEmptySeparators alone.
            m->setSeparatorsCollapsible(false);
            m->menuAction()->setObjectName(e.name);
            m_menus.insert(e.name, m);
            // The menu's own action is stored beside the items, so that locking and rights can
            // treat whole menus and single items in the same loop.
            m_actions.insert(e.name, m->menuAction());
            break;
        }
        case EntryKind::Separator: {
            QAction* s = parentMenu->addSeparator();
            s->setObjectName(e.name);
            m_actions.insert(e.name, s);
            break;
        }
        case EntryKind::Item:
        case EntryKind::TopCommand: {
            QString caption = e.caption;
            // Zero leaves the caption as it is, 1 appends supportContact1 in the form (QQ:...),
            // and any other value appends supportContact2.
            if (e.supportContact)
                caption += QStringLiteral("(QQ:%1)").arg(e.supportContact == 1 ? settings().supportContact1
                                                                               : settings().supportContact2);
            QAction* a = e.kind == EntryKind::TopCommand ? menuBar()->addAction(caption)
                                                         : parentMenu->addAction(caption);
            a->setObjectName(e.name);
            a->setEnabled(usable(e));
            const QString name = e.name;
            connect(a, &QAction::triggered, this, [this, name] { runMenuItem(name); });
            m_actions.insert(e.name, a);
            break;
        }
        }
        // Gives the state before anybody has signed in: entries marked alwaysHidden and the
        // administrator's entries start hidden, everything else starts visible until ApplyRights
        // decides.
        if (QAction* a = m_actions.value(e.name))
            a->setVisible(!e.alwaysHidden && e.functionId != kAdminOnly);
    }
}

void MainWindow::buildToolbar() {
    m_toolbar = addToolBar(QStringLiteral("Toolbar1"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const ToolButton& b : toolButtons()) {
        auto* a = new QAction(b.caption, this);
        a->setObjectName(b.caption);
        a->setEnabled(usable(b));
        if (!b.entries.isEmpty()) {
            auto* m = new QMenu(this);
            m->setObjectName(b.caption + QStringLiteral("Menu"));
            for (const DropEntry& d : b.entries) {
                QAction* entry = m->addAction(d.caption);
                entry->setObjectName(d.key);
                // A drop-down entry has no command of its own and can only open a form, so the
                // registry is asked directly instead of through usable().
                entry->setEnabled(FormRegistry::instance().has(d.call.form));
                const QString key = d.key;
                connect(entry, &QAction::triggered, this, [this, key] { runDropEntry(key); });
                m_dropActions.insert(d.key, entry);
            }
            a->setMenu(m);
        }
        const int index = b.index;
        // Connected also for buttons with a menu, whose main part can be clicked apart from the
        // arrow; runToolButton then decides by the action whether that click does anything.
        connect(a, &QAction::triggered, this, [this, index] { runToolButton(index); });
        m_toolbar->addAction(a);
        // The toolbar creates the button widget when the action is added, so it can be fetched
        // only after addAction.
        if (auto* button = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(a))) {
            button->setObjectName(b.caption);
            if (!b.entries.isEmpty()) button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        m_toolActions.insert(b.index, a);
    }
}

void MainWindow::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    m_operatorPanel = new QLabel(QStringLiteral("操作员："), bar);
    m_operatorPanel->setObjectName(QStringLiteral("Panel(1)"));
    m_operatorPanel->setMinimumWidth(200);
    auto* empty = new QLabel(bar);
    empty->setObjectName(QStringLiteral("Panel(2)"));
    // Num Lock as the keyboard shows it: "NUM", greyed while it is off.
    auto* numLock = new QLabel(QStringLiteral("NUM"), bar);
    numLock->setObjectName(QStringLiteral("Panel(3)"));
    m_clockPanel = new QLabel(bar);
    m_clockPanel->setObjectName(QStringLiteral("Panel(4)"));
    bar->addWidget(m_operatorPanel);
    bar->addWidget(empty, 1);
    bar->addPermanentWidget(numLock);
    bar->addPermanentWidget(m_clockPanel);
    // Runs once a second and once at the start. Num Lock is polled because it can change while
    // another program has the keyboard. The captured label and the timer both belong to the
    // window's object tree.
    auto tick = [this, numLock] {
        numLock->setEnabled(NumLockState::isOn());
        m_clockPanel->setText(DateUtil::timeText(Clock::now().time()));
    };
    // Called once by hand so that the clock is not blank for the first second.
    tick();
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, tick);
    timer->start(1000);
}

// Touches only parts flagged with locks; the others keep their state. Unlocking still asks
// usable(), so an entry whose form is not registered stays grey: enabled is true, usable is false,
// and the result is false.
void MainWindow::setLockParts(bool enabled) {
    for (const MenuEntry& e : menuEntries())
        if (e.locks)
            if (QAction* a = m_actions.value(e.name)) a->setEnabled(enabled && usable(e));
    m_startPage->setEnabled(enabled);
    // The action is used without a null check because buildToolbar made one for each entry of this
    // same table.
    for (const ToolButton& b : toolButtons())
        if (b.locks) m_toolActions.value(b.index)->setEnabled(enabled && usable(b));
}

// Visibility is left alone, so the rights of the last user still show in the menus. The flag is
// needed beside the greyed parts because the run methods can be called without a click.
void MainWindow::LockMainWindow() {
    setLockParts(false);
    m_locked = true;
}

// Rights::apply has to come before the loops: they ask Rights::granted for single functions and do
// not pass the rights string along.
void MainWindow::ApplyRights(const QString& rights) {
    setLockParts(true);
    m_locked = false;
    Rights::apply(rights);
    for (const MenuEntry& e : menuEntries()) {
        QAction* a = m_actions.value(e.name);
        if (!a) continue;
        // Tested first, so no right can bring back an entry marked alwaysHidden. An entry whose
        // functionId is neither kAdminOnly nor above zero keeps the visibility it had.
        if (e.alwaysHidden)
            a->setVisible(false);
        else if (e.functionId == kAdminOnly)
            a->setVisible(a->isVisible() || app().isAdmin());
        else if (e.functionId > 0)
            a->setVisible(Rights::granted(e.functionId));
    }
    m_startPage->setVisible(Rights::granted(68));
    for (const ToolButton& b : toolButtons()) {
        // A button without function ids is open to everybody and is not touched. The others are
        // set both ways, so a new user regains what was hidden from the one before.
        if (!b.functionIds.isEmpty()) m_toolActions.value(b.index)->setVisible(Rights::granted(b));
        for (const DropEntry& d : b.entries)
            m_dropActions.value(d.key)->setVisible(Rights::granted(d));
    }
}

// Must follow ApplyRights, since it reads the visibility set there. QAction::isVisible reports the
// action's own flag and not whether it is on the screen, so this also works before the window is
// shown.
void MainWindow::HideEmptySeparators() {
    for (const MenuEntry& s : menuEntries()) {
        if (s.kind != EntryKind::Separator) continue;
        // Tells an empty group from a hidden one. A separator with two hidden entries is listed
        // without a visible one and is hidden; one visible entry keeps it; a separator that no
        // entry names stays as it is.
        bool listed = false;
        bool anyVisible = false;
        for (const MenuEntry& e : menuEntries()) {
            if (e.separatorGroup != s.name) continue;
            listed = true;
            anyVisible = anyVisible || m_actions.value(e.name)->isVisible();
        }
        if (listed && !anyVisible) m_actions.value(s.name)->setVisible(false);
    }
}

// Reads the name and id from app().currentUser, which must already hold the new user. The scratch
// table's name follows the id: 12 gives find12.
void MainWindow::completeSignIn(const QString& rights) {
    ApplyRights(rights);
    HideEmptySeparators();
    m_operatorPanel->setText(QStringLiteral("操作员：") + app().currentUser.personName);
    app().findTable = QStringLiteral("find") + app().currentUser.personId;
    // The frame fills the screen from the first showing on (also where no window manager
    // maximises it); an unlock leaves it as the user set it.
    if (!isVisible()) {
        if (const QScreen* s = screen()) setGeometry(s->availableGeometry());
        showMaximized();
    }
}

void MainWindow::unlock() {
    Session::showUnlockForm(*this);
}

// Unknown names, menus and separators are ignored silently. Under a lock the walk goes from the
// item up through its parents, so an item without the flag is still refused when its submenu or
// top menu carries it.
void MainWindow::runMenuItem(const QString& name) {
    const MenuEntry* e = findEntry(name);
    if (!e || (e->kind != EntryKind::Item && e->kind != EntryKind::TopCommand)) return;
    // A locked part runs nothing, whoever triggers it.
    if (m_locked)
        for (const MenuEntry* p = e; p; p = p->parent.isEmpty() ? nullptr : findEntry(p->parent))
            if (p->locks) return;
    runEntry(*e);
}

// Rights are checked again at the moment of running, because a hidden action does not stop a
// direct call of runMenuItem. The user is told of this refusal, while a refusal by the lock is
// silent.
void MainWindow::runEntry(const MenuEntry& e) {
    if (!Rights::granted(e)) {
        Prompt::warning(FormOpener::refusedText());
        return;
    }
    if (e.command == Command::OpenForm)
        OpenFormCall(e.call);
    else
        runCommand(e.command);
}

void MainWindow::runCommand(Command command) {
    switch (command) {
    case Command::None:
    // Opening a form needs the entry's call data, which a bare command does not carry, so runEntry
    // handles it before coming here.
    case Command::OpenForm:
        break;
    case Command::Backup:
        BackupDialog::run(BackupDialog::Mode::Backup, this);
        break;
    case Command::Restore:
        Maintenance::restoreDatabase();
        break;
    case Command::Compact:
        Maintenance::compactDatabase();
        break;
    case Command::InitFunction:
        Maintenance::initialiseFunctions();
        break;
    case Command::DataSource:
        Maintenance::dataSourceNotice();
        break;
    case Command::Exit:
        // Ends the program without showing the backup dialog that the toolbar's exit shows.
        ProgramEnd::end();
        break;
    case Command::Shutdown:
        Maintenance::shutDown();
        break;
    case Command::Calculator:
        Maintenance::startCalculator();
        break;
    case Command::Help:
        Maintenance::openHelp();
        break;
    case Command::WebSite:
        Maintenance::openUrl(settings().webSiteUrl);
        break;
    case Command::Tutorial:
        Maintenance::openUrl(settings().tutorialUrl);
        break;
    case Command::SupportChat1:
        Maintenance::openUrl(settings().supportChatUrl1);
        break;
    case Command::SupportChat2:
        Maintenance::openUrl(settings().supportChatUrl2);
        break;
    }
}

// Buttons without the locks flag still answer while the window is locked, so a button meant to
// unlock it must not carry that flag.
void MainWindow::runToolButton(int index) {
    const ToolButton* b = findButton(index);
    if (!b || (b->locks && m_locked)) return;
    if (!Rights::granted(*b)) {
        Prompt::warning(FormOpener::refusedText());
        return;
    }
    switch (b->action) {
    case ToolAction::Lock:
        LockMainWindow();
        break;
    case ToolAction::Unlock:
        unlock();
        break;
    // The EndProgram outcome has already been dealt with inside requestExit, so only Closed needs
    // handling here; any other outcome leaves the window open.
    case ToolAction::Exit:
        // Unlike the close box, a dialog closed without a choice ends the program here.
        if (requestExit() == BackupDialog::Outcome::Closed) ProgramEnd::end();
        break;
    case ToolAction::ShowStartPage:
        m_startPage->setVisible(true);
        break;
    case ToolAction::OpenForm:
        OpenFormCall(b->call);
        break;
    // Only the arrow part of such a button does anything, and its entries run through
    // runDropEntry.
    case ToolAction::DropDownOnly:
        break;
    case ToolAction::SiteVisa:
        Prompt::information(QStringLiteral("填写完签证后，请选择另存为选项以免破坏签证模板！"));
        Maintenance::OpenQzDoc();
        break;
    }
}

// The lock refuses all drop-down entries, whether or not their button carries the locks flag. Keys
// must be unique across all buttons, because the first match ends the search and m_dropActions is
// keyed by them as well.
void MainWindow::runDropEntry(const QString& key) {
    for (const ToolButton& b : toolButtons()) {
        for (const DropEntry& d : b.entries) {
            if (d.key != key) continue;
            if (m_locked) return;
            if (!Rights::granted(d)) {
                Prompt::warning(FormOpener::refusedText());
                return;
            }
            OpenFormCall(d.call);
            return;
        }
    }
}

// The outcome is handed back because the callers differ: the toolbar's exit acts on Closed,
// whereas closeEvent ignores it.
BackupDialog::Outcome MainWindow::requestExit() {
    const auto outcome = BackupDialog::run(BackupDialog::Mode::Exit, this);
    if (outcome == BackupDialog::Outcome::EndProgram) ProgramEnd::end();
    return outcome;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The program's own ending closes the window without asking.
    if (ProgramEnd::ending()) {
        event->accept();
        return;
    }
    // The close is refused before the dialog is shown, so the window stays whatever is answered.
    // If the user chooses to end the program, ProgramEnd does the closing.
    event->ignore();
    requestExit();
}
