#pragma once

#include <functional>

class QFrame;

// The query panel of the start page (the category strip Frame3 with Command2(0..4) and
// Button1(0..19), and the conditions and result frame FrmFind) belongs to the query
// panel (QueryPanelView), whose handling is installed here from the start; tests may put
// their own in its place (empty hooks: the calls do nothing).
namespace QueryPanel {

struct Hooks {
    std::function<void(QFrame* frame3, QFrame* frmFind)> build; // fills the two frames
    std::function<void()> resetFind;                            // empties the panel
    std::function<void(int)> showQueryItems;                    // opens query category i (0..4)
};

void install(Hooks hooks);

void build(QFrame* frame3, QFrame* frmFind);

void ResetFind();
void ShowQueryItems(int category);

} // namespace QueryPanel
