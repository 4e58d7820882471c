#pragma once

#include "mainwin/MenuTable.h"

#include <QString>
#include <functional>

class QDialog;
class QTabWidget;

// How a form is opened from the main window or from another form ("增加" / "添加" buttons of
// pickers and choosers):
//   OpenRegisteredForm(QStringLiteral("供应商管理"), {.tab = 0});
// The right of the menu item (or toolbar entry) that opens the form is checked first; a form
// with tabs shows only the tabs the user's tab rights allow; the form is run modally and
// discarded when it closes.
struct OpenOptions {
    // Open as this menu item (objectName) or toolbar entry (button caption or drop-down key)
    // does; empty: as the first of the form's menu items and toolbar entries the user may use.
    QString opener;
    // The tab wanted; it must be one the user's tab rights show. kNoTab: the opener's tab.
    int tab = MenuTable::kNoTab;
    // Sets caller values on the created form just before it is shown.
    std::function<void(QDialog*)> prepare;
};

// The dialog's result, or one of these when the form was not opened (a message has said why).
inline constexpr int kFormRefused = -1;
inline constexpr int kFormMissing = -2;

int OpenRegisteredForm(const QString& name, const OpenOptions& options = {});

// Whether OpenRegisteredForm would open the form for the signed-in user (on the tab, when one
// is wanted), asked without a message: the form is registered, and a menu item or toolbar
// entry that opens it (or, for a form other forms show, one of theirs) is granted and shows the
// tab. A button that would open the form is shown only when this holds.
bool MayOpenForm(const QString& name, int tab = MenuTable::kNoTab);

// Opens a form the way a menu item or toolbar entry's call describes; the right is the
// caller's to check. Used by the main window's commands after their own right check.
int OpenFormCall(const MenuTable::FormCall& call, int wantedTab = MenuTable::kNoTab,
                 const std::function<void(QDialog*)>& prepare = {});

// Gives the dialogs' "增加"/"添加" buttons (RegisteredForms) the two calls above; done once at
// start-up.
void InstallRegisteredFormsOpener();

namespace FormOpener {

// The tab control of a tabbed form: the one named in the tab-right table, else the first.
QTabWidget* tabControl(QDialog* form);
// Shows the tabs of the form that the tab rights first..last grant and sets LastAllowedTab.
void ShowAllowedTabs(QDialog* form, int first, int last);
// The tab procedure: hide every tab, ShowAllowedTabs, set the window state, select the tab.
void applyTabs(QDialog* form, const MenuTable::FormCall& call, int wantedTab);

// The message shown when the user's rights do not reach a form.
QString refusedText();
QString missingText();

} // namespace FormOpener
