#pragma once

#include "core/db/StoreOutcome.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The daily head-counts of the contractors' teams, 员工考核表: for a site, a day, a trade and the
// contractor (stored as 姓名) the number of skilled and unskilled workers. Rows are added and
// corrected one at a time and never deleted here.
namespace HeadCountStore {

struct Row {
    qint64 no = 0;
    QString contractor, trade, date, site;
    QString skilled, unskilled; // as typed; empty counts 0
};

// Every row in the order of 编号.
std::optional<QList<Row>> rows(QString* error = nullptr);
// The largest 编号 + 1 (1 for an empty register).
std::optional<qint64> nextNo(QString* error = nullptr);
// The contractors of the site (承包商 of its 工地编号).
QStringList contractorsOf(const QString& site);

// A new row (its number free) or the stored row of its number rewritten. The site, trade and
// contractor are required, the day must be a date and the counts whole numbers.
StoreOutcome add(const Row& r);
StoreOutcome update(const Row& r);

} // namespace HeadCountStore
