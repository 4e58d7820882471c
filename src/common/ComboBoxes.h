#pragma once

#include <QStringList>

class QComboBox;
class QObject;

// What every combo box of the program shares: how its list is replaced, and how wide its
// drop-down list opens.
namespace ComboBoxes {

// Replaces the box's list, keeping the text it shows; the entry of that text (none when the list
// lacks it) becomes current, so that choosing any entry, the first among them, changes the box.
// An unchanged list is left as it is, so an entry being chosen from it stays chosen.
void replaceItems(QComboBox* box, const QStringList& items);

// From now on every combo box's drop-down list (grid editors and dialogs among them) opens at
// least as wide as its longest entry, and a list of years that the box does not show one of
// opens at this year. Installed once on the application.
void widenListsToEntries(QObject* application);

// The width a box's drop-down list needs to show its longest entry whole.
int listWidthForEntries(const QComboBox* box);

// The entries of a year list: `first` … the later of `last` and next year (by Clock), so that a
// list never runs out before the year being booked.
QStringList yearItems(int first, int last);
// "1" … "12".
QStringList monthItems();

} // namespace ComboBoxes
