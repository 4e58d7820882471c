#include "dialogs/RegisteredForms.h"

#include "mainwin/FormOpener.h"

namespace RegisteredForms {

bool mayOpen(const QString& name, int tab) {
    return MayOpenForm(name, tab);
}

int open(const QString& name, int tab, const std::function<void(QDialog*)>& prepare) {
    OpenOptions o;
    o.tab = tab;
    o.prepare = prepare;
    return OpenRegisteredForm(name, o);
}

} // namespace RegisteredForms
