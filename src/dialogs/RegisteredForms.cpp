#include "dialogs/RegisteredForms.h"

namespace RegisteredForms {

namespace {
Opener& installed() {
    static Opener opener;
    return opener;
}
} // namespace

void install(Opener opener) {
    installed() = std::move(opener);
}

bool mayOpen(const QString& name, int tab) {
    const Opener& o = installed();
    return o.mayOpen && o.mayOpen(name, tab);
}

int open(const QString& name, int tab, const std::function<void(QDialog*)>& prepare) {
    const Opener& o = installed();
    // Without an opener nothing can be opened: the same as a form that is not registered.
    return o.open ? o.open(name, tab, prepare) : -2;
}

} // namespace RegisteredForms
