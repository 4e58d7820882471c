#pragma once

#include "mainwin/MenuTable.h"

#include <QString>

// The rights in force: the signed-in user's rights string (only "1" grants, a position past
// its end grants nothing) and the administrator rule. The main window shows what these grant,
// and every way of opening a form asks them again, so a hidden item is never a way in.
namespace Rights {

bool granted(int functionId);
// A menu item: its own FunctionID, or that of the menu holding it; the administrator item
// for the administrator only; an always-hidden item for nobody.
bool granted(const MenuTable::MenuEntry& entry);
bool granted(const MenuTable::ToolButton& button);
bool granted(const MenuTable::DropEntry& entry);

// Sets the rights in force and TabRight[k] = k for each tab right whose FunctionID is granted.
void apply(const QString& rights);

} // namespace Rights
