#pragma once

#include <QString>
#include <functional>

class QDialog;

// The register forms that the pickers' and choosers' "增加"/"添加" buttons open (the material
// catalogue, the site register, the supplier and bank-account forms), reached through the
// main window's form registry so that the same right checks hold as from the menus.
namespace RegisteredForms {

// How the main window opens a form by name; it installs its own at start-up, so the dialogs
// need not know the main window.
struct Opener {
    std::function<bool(const QString& name, int tab)> mayOpen;
    std::function<int(const QString& name, int tab, const std::function<void(QDialog*)>& prepare)> open;
};
void install(Opener opener);

// Whether open() would open the form on the tab (-1: any) for the signed-in user, asked as
// the main window's opener asks it: the button that would open it is shown only then.
bool mayOpen(const QString& name, int tab = -1);

// Opens the form modally on the tab (-1: as it opens), `prepare` running on it just before
// it is shown; its result, or a negative value when it was not opened.
int open(const QString& name, int tab = -1, const std::function<void(QDialog*)>& prepare = {});

} // namespace RegisteredForms
