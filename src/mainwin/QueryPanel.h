#pragma once

#include <functional>

// The query panel of the start page (the category strip Frame3 and the conditions and result
// frame FrmFind) belongs to the query subsystem, which installs its handling here; until it
// does, both calls do nothing.
namespace QueryPanel {

struct Hooks {
    std::function<void()> resetFind;           // empties the panel
    std::function<void(int)> showQueryItems;   // opens query category i (0..4)
};

void install(Hooks hooks);

void ResetFind();
void ShowQueryItems(int category);

} // namespace QueryPanel
