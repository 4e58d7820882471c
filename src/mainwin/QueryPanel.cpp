/*
 * Passes each call on to the installed hook and ignores it when that hook is empty;
 * QueryPanelView's hooks are in place from static initialisation.
 */
#include "mainwin/QueryPanel.h"

#include "mainwin/QueryPanelView.h"

namespace QueryPanel {

namespace {
Hooks g_hooks = QueryPanelView::hooks();
}

void install(Hooks hooks) {
    g_hooks = std::move(hooks);
}

void build(QFrame* frame3, QFrame* frmFind) {
    if (g_hooks.build) g_hooks.build(frame3, frmFind);
}

void ResetFind() {
    if (g_hooks.resetFind) g_hooks.resetFind();
}

void ShowQueryItems(int category) {
    if (g_hooks.showQueryItems) g_hooks.showQueryItems(category);
}

} // namespace QueryPanel
