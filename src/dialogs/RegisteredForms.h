#pragma once

#include <QString>
#include <functional>

class QDialog;

// The register forms that the pickers' and choosers' "增加"/"添加" buttons open (the material
// catalogue, the site register, the supplier and bank-account forms), reached through the
// main window's form registry so that the same right checks hold as from the menus.
namespace RegisteredForms {

// True when the form is registered and a menu item or toolbar entry that opens it is granted
// to the signed-in user, with the tab (when one is wanted) among those its tab rights show:
// the button that would open it is shown only then.
bool mayOpen(const QString& name, int tab = -1);

// Opens the form modally on the tab (-1: as it opens), `prepare` running on it just before
// it is shown; its result, or a negative value when it was not opened.
int open(const QString& name, int tab = -1, const std::function<void(QDialog*)>& prepare = {});

} // namespace RegisteredForms
