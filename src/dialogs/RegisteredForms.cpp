#include "dialogs/RegisteredForms.h"

#include "app/AppContext.h"
#include "mainwin/FormOpener.h"
#include "mainwin/FormRegistry.h"
#include "mainwin/Rights.h"

namespace RegisteredForms {

namespace {

bool tabShown(const MenuTable::FormCall& call, int tab) {
    if (tab < 0 || !call.tabbed()) return true;
    for (int k = call.firstRight; k <= call.lastRight; ++k) {
        const MenuTable::TabRightRow* row = MenuTable::findTabRight(app().tabRight[size_t(k)]);
        if (row && row->form == call.form && row->tab == tab) return true;
    }
    return false;
}

} // namespace

bool mayOpen(const QString& name, int tab) {
    if (!FormRegistry::instance().has(name)) return false;
    bool opened = false;
    for (const auto& e : MenuTable::menuEntries()) {
        if (e.command != MenuTable::Command::OpenForm || e.call.form != name) continue;
        opened = true;
        if (Rights::granted(e) && tabShown(e.call, tab)) return true;
    }
    for (const auto& b : MenuTable::toolButtons()) {
        if (b.action == MenuTable::ToolAction::OpenForm && b.call.form == name) {
            opened = true;
            if (Rights::granted(b) && tabShown(b.call, tab)) return true;
        }
        for (const auto& d : b.entries) {
            if (d.call.form != name) continue;
            opened = true;
            if (Rights::granted(d) && tabShown(d.call, tab)) return true;
        }
    }
    return !opened; // a form that no menu opens needs no right of its own
}

int open(const QString& name, int tab, const std::function<void(QDialog*)>& prepare) {
    OpenOptions o;
    o.tab = tab;
    o.prepare = prepare;
    return OpenRegisteredForm(name, o);
}

} // namespace RegisteredForms
