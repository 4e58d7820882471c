#pragma once

#include "documents/FormVariant.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The one table behind the main window: every menu entry with its control name, caption,
// FunctionID, place and command; the toolbar with its drop-down entries; and the tab rights
// of the tabbed forms. The menu bar, the toolbar, the rights, the separators, the lock and
// the tab procedure all read it, so they cannot disagree.
namespace MenuTable {

// A FunctionID that no rights string grants: only the administrator sees the item.
inline constexpr int kAdminOnly = -1;
// Tab selections besides a tab index.
inline constexpr int kNoTab = -1;
inline constexpr int kLastAllowedTab = -2;

enum class EntryKind { TopMenu, SubMenu, Item, Separator, TopCommand };

enum class Command {
    None,
    OpenForm,
    Backup,
    Restore,
    Compact,
    InitFunction,
    DataSource,
    Exit,
    Shutdown,
    Calculator,
    Help,
    WebSite,
    Tutorial,
    SupportChat1,
    SupportChat2,
};

// The payment report's two modes, set on its own controls after it is created.
enum class PaymentMode { None, Staff, Supplier };

// How a command opens its form.
struct FormCall {
    QString form;       // the form's objectName (its Chinese name)
    QString caption;    // caption set after creation; empty keeps the form's own
    int firstRight = 0; // tab-right range of the tab procedure; 0: no tab procedure
    int lastRight = 0;
    int tab = kNoTab;         // tab to select, kLastAllowedTab, or kNoTab
    bool keepTabs = false;    // select the tab without hiding any (material catalogue)
    bool normalState = false; // window state set to normal
    bool resetFind = false;   // the query panel is reset first
    FormVariant variant;      // passed to the form's constructor
    PaymentMode payment = PaymentMode::None;

    bool tabbed() const { return firstRight > 0; }
};

struct MenuEntry {
    EntryKind kind = EntryKind::Item;
    QString name; // objectName of the QMenu / QAction
    QString caption;
    QString parent;            // the top menu or submenu holding it; empty at the top level
    int functionId = 0;        // 0: no right of its own; kAdminOnly
    bool alwaysHidden = false; // hidden for everybody whatever the rights
    QString separatorGroup;    // the separator that is hidden when its whole group is hidden
    bool locks = false;        // disabled while the window is locked
    int supportContact = 0;    // 1 or 2: the caption carries "(QQ:" + SupportContactN + ")"
    Command command = Command::None;
    FormCall call;
};

struct DropEntry {
    QString key; // "dcrk" …: the entry's objectName
    QString caption;
    int functionId = 0;
    FormCall call;
};

enum class ToolAction { Lock, Unlock, Exit, ShowStartPage, OpenForm, DropDownOnly, SiteVisa };

struct ToolButton {
    int index = 0;            // 1..16
    QString caption;          // text and objectName of the button
    QVector<int> functionIds; // shown when any is granted; empty: shown for everyone
    ToolAction action = ToolAction::OpenForm;
    FormCall call;
    QVector<DropEntry> entries;
    bool locks = false;
};

// One tab right: which tab of which form it lets the tab procedure show.
struct TabRightRow {
    int right = 0; // 1..31
    QString form;
    QString tabControl; // "SSTab1" or "SSTab"
    int tab = 0;
    QString tabCaption;
    int functionId = 0;
};

// A form no menu item or toolbar entry opens, shown by the forms named here: opening it by name
// needs what opening one of them needs (on the tab, when one is named). A registered form in
// neither list is opened by no name at all.
struct ReachedForm {
    QString form;
    QStringList from;
    int fromTab = kNoTab;
};

const QVector<MenuEntry>& menuEntries();
const QVector<ToolButton>& toolButtons();
const QVector<TabRightRow>& tabRights();

const MenuEntry* findEntry(const QString& name);
const ToolButton* findButton(int index);
const TabRightRow* findTabRight(int right);
const QVector<ReachedForm>& reachedForms();

} // namespace MenuTable
