/*
 * Renders the collected tests as SQL text and as a list of values; where() and params() both walk
 * m_tests in order, so the nth ? gets the nth value.
 */
#include "core/dialogs/SearchCondition.h"

#include <QStringList>

void SearchCondition::dateFrom(const QString& column, const QString& dbDate) {
    add(QStringLiteral("substr(%1, 1, 10)").arg(column), QStringLiteral(">="), dbDate);
}

// A stored 2014-03-31 15:20 is cut to 2014-03-31 and passes an upper bound of 2014-03-31; the
// whole text would compare greater and fail.
void SearchCondition::dateTo(const QString& column, const QString& dbDate) {
    add(QStringLiteral("substr(%1, 1, 10)").arg(column), QStringLiteral("<="), dbDate);
}

QString SearchCondition::where() const {
    if (m_tests.empty()) return {};
    QStringList parts;
    for (const Test& t : m_tests)
        parts << t.lhs + QLatin1Char(' ') + t.op + QStringLiteral(" ?");
    return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

QString SearchCondition::orderBy(const QString& column) const {
    return m_tests.empty() ? QString() : QStringLiteral(" ORDER BY ") + column;
}

QVariantList SearchCondition::params() const {
    QVariantList out;
    for (const Test& t : m_tests)
        out << t.value;
    return out;
}

QStringList SearchCondition::describe() const {
    QStringList out;
    for (const Test& t : m_tests)
        out << t.lhs + QLatin1Char(' ') + t.op + QLatin1Char(' ') + t.value.toString();
    return out;
}
