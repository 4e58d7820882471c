#include "dialogs/RegisteredForms.h"

namespace RegisteredForms {

bool mayOpen(const QString&) { return false; }

int open(const QString&, int, const std::function<void(QDialog*)>&) { return -2; }

} // namespace RegisteredForms
