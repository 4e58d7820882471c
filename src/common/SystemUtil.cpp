/*
 * Runs the configured shutdown command and counts a month's days from texts.
 */
#include "common/SystemUtil.h"

#include "core/app/InstallSettings.h"
#include "core/common/DateUtil.h"
#include "core/common/Desktop.h"

namespace {
int wholeNumber(const QString& text) {
    bool ok = false;
    // Every space goes, inner ones too, so "2 014" reads as 2014; text that is no number gives 0.
    const int n = QString(text).remove(QLatin1Char(' ')).toInt(&ok);
    return ok ? n : 0;
}
} // namespace

bool ShutDownPc() {
    const QString command = settings().shutdownCommand.trimmed();
    return !command.isEmpty() && Desktop::runCommand(command);
}

int GetMonthDays(const QString& year, const QString& month) {
    return DateUtil::monthDays(wholeNumber(year), wholeNumber(month));
}
