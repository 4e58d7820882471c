#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace Screens {

// What the program's own drawing gives the parts that draw groups of dialogs.
struct Hooks {
    std::function<void(QWidget*, const QString& file)> save; // a picture, its fit and tab order
    std::function<void(const QString&)> problem;
    std::function<void(const QString&)> say; // a line of the log
};

// Every mode of the shared pickers, choosers and search dialogs, over master data written first.
void shootDialogs(QWidget* parent, const Hooks& hooks);

} // namespace Screens
