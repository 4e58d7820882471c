/*
 * Answers the current date and time, from one shared pinned value while that is valid.
 */
#include "core/common/Clock.h"

namespace {
QDateTime g_fixed;
}

QDate Clock::today() {
    return now().date();
}

QDateTime Clock::now() {
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

void Clock::set(const QDateTime& fixed) {
    g_fixed = fixed;
}

void Clock::reset() {
    g_fixed = QDateTime();
}
