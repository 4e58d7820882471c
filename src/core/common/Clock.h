#pragma once

#include <QDate>
#include <QDateTime>

// The one source of "today" and "now". Nothing reads the system clock directly,
// so tests can pin the date with Clock::set() and numbering, backups and default
// dates follow it.
class Clock {
public:
    static QDate today();
    static QDateTime now();

    // Pins the clock; an invalid value returns to the system clock.
    static void set(const QDateTime& fixed);
    static void set(const QDate& day) { set(QDateTime(day, QTime(9, 0))); }
    static void reset();
};
