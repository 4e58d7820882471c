#pragma once

#include <QString>

// Switches the computer off with the installation's shutdown command (Corvane.ini,
// default "systemctl poweroff"). True when the command could be started; whether the
// system then obeys is not known here.
bool ShutDownPc();

// The number of days of a month, from the year and month as texts with blanks around
// them allowed ("2014", " 07 " -> 31); 0 when they name no month.
int GetMonthDays(const QString& year, const QString& month);
