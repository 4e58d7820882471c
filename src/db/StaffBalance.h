#pragma once

#include <QString>
#include <optional>

// What one person owes at one site, computed afresh from the site's money records:
// loans lent out − repayments received + fines deducted from pay − loan repayments
// taken from wages − debts cleared in wage settlements. The site is compared as given,
// the name trimmed. nullopt when a sum could not be read (the reason in *error), so a
// failure never reads as "owes nothing".
std::optional<double> GetQkJe(const QString& site, const QString& name, QString* error = nullptr);
