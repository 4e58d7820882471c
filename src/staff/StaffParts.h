#pragma once

#include "documents/ListEntryForm.h"

#include <QString>

// Pieces the two wage registers share.
namespace StaffParts {

// A field of the wage registers' entry, emptied for the next record and when it is cancelled;
// a required one says "填写项不能为空，请检查！".
HeaderField entryField(const char* column, const char* name, const char* label, int row, int col,
                       bool required = false, HeaderField::Kind kind = HeaderField::Kind::Text);

// What the two wage registers' lists share: the list's columns (序号, then each showing the
// register's own column in its order), the wage slip's question and the empty list's message;
// the form adds the rest.
ListEntryForm::Setup wageListSetup(const QString& name, const RegisterSpec& desc, QList<ListColumn> list);

} // namespace StaffParts
