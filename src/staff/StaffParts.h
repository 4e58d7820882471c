#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QWidget;

// Pieces the staff and wage forms share.
namespace StaffParts {

// The box refills its list from the statement each time the user enters it (not when the focus
// comes back from a message box or its own list); its text stays. `params` are read at each entry.
void fillOnFocus(QComboBox* box, const QString& sql, std::function<QVariantList()> params = {});

// A date picker beside a date box: a date the user picks is written into the box as
// "yyyy-MM-dd"; it shows nothing until then when `blankFirst`.
QDateEdit* datePicker(QLineEdit* box, const QString& name, QWidget* parent, bool blankFirst = false);

// An editable combo box of the form, nothing typed being inserted into its list.
QComboBox* comboBox(const QString& name, QWidget* parent, const QStringList& items = {});

// A date box's text as stored ("2014-6-1" → "2014-06-01"); empty stays empty.
QString dbDate(const QLineEdit* box);

} // namespace StaffParts
