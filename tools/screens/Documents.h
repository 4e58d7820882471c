#pragma once

#include "Dialogs.h"

namespace Screens {

// The material document forms as a user works with them: a new document with its lines, a line
// editor open over its cell, the list a search fills, a document loaded from it; over the master
// data that shootDialogs wrote.
void shootDocuments(QWidget* parent, const Hooks& hooks);

} // namespace Screens
