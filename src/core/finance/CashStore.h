#pragma once

#include "core/common/Numbers.h"
#include "core/db/StoreOutcome.h"

#include <QList>
#include <QString>

struct DocField;

// The opening cash balance of each site (期初金额表): where a site's cash book starts.
namespace CashStore {

inline const QString kExists = QStringLiteral("您添加工地期初金额已经存在，请核实");

struct Opening {
    QString site;        // 工地名称
    Num::Decimal amount; // 现金余额
};

// What an opening's columns hold: its 现金余额 is money.
const QList<DocField>& fields();

// Every row in table order; *ok false (with the reason) when the table cannot be read.
QList<Opening> openings(bool* ok = nullptr, QString* error = nullptr);

// A new site's balance; a site that has one already is refused.
StoreOutcome add(const QString& site, Num::Decimal amount);
// The amount of a site's balance; the site stays as it is.
StoreOutcome update(const QString& site, Num::Decimal amount);
// Removes the site's balance (the operation password has been given by then).
StoreOutcome remove(const QString& site);

} // namespace CashStore
