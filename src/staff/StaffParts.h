#pragma once

#include "documents/ListEntryForm.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

class QComboBox;
class QEvent;
class QLineEdit;
class QWidget;

// Pieces the staff and wage forms share.
namespace StaffParts {

// The box refills its list from the store each time the user enters it (not when the focus
// comes back from a message box or its own list); its text stays. `list` is read at each entry.
void fillOnFocus(QComboBox* box, std::function<std::optional<QStringList>()> list);
// The same from a statement; `params` are read at each entry.
void fillOnFocus(QComboBox* box, const QString& sql, std::function<QVariantList()> params = {});

// An editable combo box of the form, nothing typed being inserted into its list.
QComboBox* comboBox(const QString& name, QWidget* parent, const QStringList& items = {});

// A field of the wage registers' entry, emptied for the next record and when it is cancelled;
// a required one says "填写项不能为空，请检查！".
HeaderField entryField(const char* column, const char* name, const char* label, int row, int col,
                       bool required = false, HeaderField::Kind kind = HeaderField::Kind::Text);

// What the two wage registers' lists share: the list columns of the register's own columns, the
// wage slip's question and the empty list's message; the form adds the rest.
ListEntryForm::Setup wageListSetup(const QString& name, const RegisterSpec& desc);

// A date box's text as stored ("2014-6-1" → "2014-06-01"); empty stays empty.
QString dbDate(const QLineEdit* box);

} // namespace StaffParts
