#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <vector>

// The condition a search dialog builds from its boxes: tests of fixed columns against
// the typed values, all of which must hold. The columns come from the dialog's own tables,
// never from the user; every value is a bound parameter.
//
//   SearchCondition c;
//   c.equal(QStringLiteral("编号"), no);
//   c.dateFrom(QStringLiteral("日期"), QStringLiteral("2014-03-01"));
//   Sql::query(QStringLiteral("SELECT … FROM T") + c.where() + c.orderBy(QStringLiteral("日期")),
//   c.params());
class SearchCondition {
public:
    void equal(const QString& column, const QVariant& value) { add(column, QStringLiteral("="), value); }
    // Dates compare by their day, so a stored time of day never drops the last day.
    void dateFrom(const QString& column, const QString& dbDate);
    void dateTo(const QString& column, const QString& dbDate);
    // The column's stored value after the given one (a page of a long result begins there).
    void after(const QString& column, const QVariant& value) { add(column, QStringLiteral(">"), value); }

    bool isEmpty() const { return m_tests.empty(); }
    int size() const { return int(m_tests.size()); }

    // " WHERE a = ? AND …", or empty without tests.
    QString where() const;
    // " ORDER BY column" when there is at least one test (an empty condition lists the rows
    // as the database returns them), else empty.
    QString orderBy(const QString& column) const;
    QVariantList params() const;

    // The tests as "column op value" texts, for tests and messages.
    QStringList describe() const;

private:
    struct Test {
        QString lhs;
        QString op;
        QVariant value;
    };
    void add(const QString& lhs, const QString& op, const QVariant& value) {
        m_tests.push_back({lhs, op, value});
    }
    std::vector<Test> m_tests;
};
