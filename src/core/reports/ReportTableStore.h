#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// The table or view a report is fed, read whole for the report engine.
struct ReportTable {
    QStringList columns;
    QList<QStringList> rows; // each cell as `cell` writes it
};

namespace ReportTableStore {

// The table or view named (without case; the temporary scratch tables too) with its columns in
// order. nullopt with the reason in *error when there is no such table or it cannot be read.
std::optional<ReportTable> read(const QString& table, const std::function<QString(const QVariant&)>& cell,
                                QString* error);

} // namespace ReportTableStore
