#pragma once

#include "Dialogs.h"

namespace Screens {

// The master-data forms with their lists filled, each tab and chosen row, and after 添加.
void shootMasterData(QWidget* parent, const Hooks& hooks);

} // namespace Screens
