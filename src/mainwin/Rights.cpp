/*
 * Decides every kind of entry through currentUser, so apply() must store a user's rights string
 * before the answers count.
 */
#include "mainwin/Rights.h"

#include "core/app/AppContext.h"

namespace Rights {

bool granted(int functionId) {
    return app().currentUser.hasRight(functionId);
}

bool granted(const MenuTable::MenuEntry& entry) {
    if (entry.alwaysHidden) return false;
    if (entry.functionId == MenuTable::kAdminOnly) return app().isAdmin();
    if (entry.functionId > 0) return granted(entry.functionId);
    // An item without a positive id climbs to its parent's answer, so a hidden parent refuses it;
    // a top-level item or unknown parent grants.
    if (entry.parent.isEmpty()) return true;
    const MenuTable::MenuEntry* parent = MenuTable::findEntry(entry.parent);
    return !parent || granted(*parent);
}

bool granted(const MenuTable::ToolButton& button) {
    if (button.functionIds.isEmpty()) return true;
    for (int f : button.functionIds)
        if (granted(f)) return true;
    return false;
}

bool granted(const MenuTable::DropEntry& entry) {
    return granted(entry.functionId);
}

void apply(const QString& rights) {
    app().currentUser.functionList = rights;
    // Refused rights are written as 0, which clears what an earlier call granted.
    for (const auto& row : MenuTable::tabRights())
        app().tabRight[row.right] = granted(row.functionId) ? row.right : 0;
}

} // namespace Rights
