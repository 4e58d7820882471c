#pragma once

#include "common/BackupDialog.h"
#include "mainwin/MenuTable.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class StartPage;

// The main window "Corvane": the menu bar, the toolbar Toolbar1, the status bar StatusBar1
// and the start page, all built from MenuTable. The program has one; its load steps run when
// it is created, before anybody signs in.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    static MainWindow* instance();
    static QString captionText();

    // The rights of a signed-in user: undoes a lock, shows the menu items, toolbar buttons,
    // drop-down entries and start page the rights string grants, sets the tab rights and
    // shows the administrator's item to the administrator.
    void ApplyRights(const QString& rights);
    // Hides each separator whose group of items is all hidden; never shows one again.
    void HideEmptySeparators();
    // What a confirmed sign-in (or unlock) does to the window: ApplyRights,
    // HideEmptySeparators, the operator panel, the scratch-table name, and the window shown
    // (maximised when it was not yet on the screen).
    void completeSignIn(const QString& rights);

    void LockMainWindow();
    bool isLocked() const { return m_locked; }
    // The sign-in form in unlock mode; its confirmation unlocks and re-applies the rights.
    void unlock();

    // Runs a menu item's or a toolbar entry's command as its click does.
    void runMenuItem(const QString& name);
    void runToolButton(int index);
    void runDropEntry(const QString& key);

    // The close box's road: the backup dialog in exit mode; its exit buttons end the program,
    // otherwise the window stays.
    BackupDialog::Outcome requestExit();

    QAction* menuAction(const QString& name) const { return m_actions.value(name); }
    QMenu* menu(const QString& name) const { return m_menus.value(name); }
    QAction* toolAction(int index) const { return m_toolActions.value(index); }
    QAction* dropAction(const QString& key) const { return m_dropActions.value(key); }
    StartPage* startPage() const { return m_startPage; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void setLockParts(bool enabled);
    bool usable(const MenuTable::MenuEntry& entry) const;
    bool usable(const MenuTable::ToolButton& button) const;
    void runEntry(const MenuTable::MenuEntry& entry);
    void runCommand(MenuTable::Command command);

    QHash<QString, QAction*> m_actions; // items, separators, top menus (their menu actions)
    QHash<QString, QMenu*> m_menus;
    QHash<int, QAction*> m_toolActions;
    QHash<QString, QAction*> m_dropActions;
    QToolBar* m_toolbar = nullptr;
    QLabel* m_operatorPanel = nullptr;
    QLabel* m_clockPanel = nullptr;
    StartPage* m_startPage = nullptr;
    bool m_locked = false;
};
