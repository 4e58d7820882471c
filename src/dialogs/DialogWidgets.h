#pragma once

#include <QString>
#include <initializer_list>
#include <utility>

class QPushButton;
class QWidget;

// The small pieces the shared dialogs are built of.
namespace DialogWidgets {

// A flat button (the original's flat buttons) that Enter never presses by default.
QPushButton* flatButton(const QString& name, const QString& text, QWidget* parent);

// A named strip laying its widgets out in a row; a widget paired with a stretch of 1 takes
// the room left.
QWidget* strip(const QString& name, QWidget* parent, std::initializer_list<std::pair<QWidget*, int>> widgets);

} // namespace DialogWidgets
