#pragma once

#include "sundry/SundryRegisterForm.h"

// What both sundry registers declare alike: the list's columns and widths, the picker and
// search of their kind, no print formulas, the export.
namespace SundryRegisterSetup {

SundryRegisterForm::Variant common(const QString& department);

} // namespace SundryRegisterSetup
