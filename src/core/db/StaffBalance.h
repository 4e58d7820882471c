#pragma once

#include "core/common/Numbers.h"

#include <QString>
#include <optional>

// What one person owes at one site, computed afresh from the site's money records:
// loans lent out − repayments received + fines deducted from pay − loan repayments
// taken from wages − debts cleared in wage settlements. The site is compared as given,
// the name trimmed. nullopt when a sum could not be read (the reason in *error), so a
// failure never reads as "owes nothing". Each record is read as it shows, to the cent, so what
// was lent and repaid cancels to exactly 0.
std::optional<Num::Decimal> GetQkJe(const QString& site, const QString& name, QString* error = nullptr);

// Adds `change` to the running debt 员工表.欠款金额 of every staff row named `name` (trimmed),
// inside the caller's transaction: the stored figure (to the cent) is added to, never overwritten.
bool AddStaffDebt(const QString& name, const Num::Decimal& change, QString* error = nullptr);
// The same for the staff rows of one trade (员工表.工种, trimmed) and name: a fine names both.
bool AddStaffDebt(const QString& trade, const QString& name, const Num::Decimal& change, QString* error);
