#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class FlexGrid;
class QComboBox;
class QWidget;

// The text of a field whatever its kind, as the frameworks and the dialogs read and write the
// fields a form hands them; and the list and grid fills they share.
namespace FieldAccess {

// The named child of the form (the form itself when it carries the name); null when none.
QWidget* find(QWidget* form, const QString& name);

// The text a field shows: line edit, combo box (its edit text or current item), label,
// text edit. Empty for a missing control.
QString text(QWidget* field);

// Writes a text into a field as if it had been typed: an editable combo box gets it as its
// edit text, a list-only one selects the item (added when missing). No "activated" step of
// the caller runs. False when the control is missing or holds no text.
bool setText(QWidget* field, const QString& text);

// Shows or hides the form's named child (the picker's 增加 hides the catalogue's own picker).
void setVisible(QWidget* form, const QString& name, bool visible);

// Cuts the grid back to its fixed rows and appends one row per entry; with `numbered` the
// first cell of each row is its running number (1, 2 …) and the entry's cells follow.
void fillGrid(FlexGrid* grid, const std::vector<QStringList>& rows, bool numbered);
// The rows added under those the grid holds, numbered on from them.
void appendToGrid(FlexGrid* grid, const std::vector<QStringList>& rows, bool numbered);

// Refills a combo box's list from a list of texts, keeping the text it shows; the entry of that
// text (if any) becomes current. An unchanged list is left as it is (ComboBoxes::replaceItems).
void refill(QComboBox* box, const QStringList& items);

} // namespace FieldAccess
