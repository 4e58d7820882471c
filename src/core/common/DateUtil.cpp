/*
 * Turns dates and times into the program's fixed text forms and reads typed or imported text back
 * into dates. Both readers trim the text, try one form of their own first (bare digits in
 * parseDate, 年月日 in readDate) and then share writtenDate; matchedDay turns the captures of each
 * pattern into a day. What cannot be converted comes back as empty text, nullopt or 0.
 */
#include "core/common/DateUtil.h"

#include <QRegularExpression>

namespace DateUtil {

QString shortDate(const QDate& d) {
    return d.isValid() ? d.toString(QString::fromLatin1(kShortFormat)) : QString();
}

QString longDate(const QDate& d) {
    return d.isValid() ? QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day()) : QString();
}

QString timeText(const QTime& t) {
    return t.isValid() ? t.toString(QString::fromLatin1(kTimeFormat)) : QString();
}

QString dateTimeText(const QDateTime& dt) {
    return dt.isValid() ? dt.toString(QString::fromLatin1(kDateTimeFormat)) : QString();
}

QString yymmdd(const QDate& d) {
    return d.toString(QStringLiteral("yyMMdd"));
}

namespace {

// The day that the three captures of a match name: year, month, day; nullopt for no match or no
// such day.
std::optional<QDate> matchedDay(const QRegularExpression& re, const QString& trimmed) {
    const auto m = re.match(trimmed);
    if (!m.hasMatch()) return std::nullopt;
    // The patterns check only the count of digits; QDate decides whether the day exists, so
    // 2014-02-30 matches but yields nullopt.
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

// The forms with the date's parts set apart, as typed, stored or written in a workbook.
std::optional<QDate> writtenDate(const QString& trimmed) {
    // A time after the date must have the right shape but is not captured: "2014-03-01 00:00:00"
    // gives 2014-03-01.
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2})?)?$"));
    return matchedDay(re, trimmed);
}

} // namespace

std::optional<QDate> parseDate(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const QString t = text.trimmed();
    if (const auto d = matchedDay(digits, t)) return d;
    return writtenDate(t);
}

std::optional<QDate> readDate(const QString& text) {
    static const QRegularExpression longForm(QStringLiteral("^(\\d{4})年(\\d{1,2})月(\\d{1,2})日$"));
    const QString t = text.trimmed();
    if (const auto d = matchedDay(longForm, t)) return d;
    return writtenDate(t);
}

bool isDate(const QString& text) {
    return parseDate(text).has_value();
}

QString toDbDate(const QString& text) {
    const auto d = parseDate(text);
    return d ? shortDate(*d) : QString();
}

QString periodText(const QString& from, const QString& to) {
    const QString head = QStringLiteral("统计日期：");
    if (from.isEmpty() && to.isEmpty()) return head + QStringLiteral("全部");
    if (to.isEmpty()) return head + from + QStringLiteral("起");
    return head + from + QStringLiteral("至") + to;
}

int monthDays(int year, int month) {
    // A month such as 13 makes the date invalid and the answer 0; February follows the year, 29
    // days in 2016.
    const QDate first(year, month, 1);
    return first.isValid() ? first.daysInMonth() : 0;
}

} // namespace DateUtil
