#pragma once

#include "core/common/Numbers.h"
#include "core/db/StoreOutcome.h"
#include "core/documents/RegisterStore.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// Wage payments (工资表) and wage settlements (员工工资结算表). Each payment and each settlement
// has its credit row in the money ledger; a payment's loan repayment (借款归还) and a settlement's
// debt (欠款金额) lower the person's running debt 员工表.欠款金额, and deleting either gives it back.
namespace WageStore {

// ---- payments --------------------------------------------------------------------------------

const RegisterSpec& paymentSpec();

// Σ出勤 + Σ加班 of a person's attendance at a site and department in a month; nullopt when
// there is no such row (or on a failure, with *error).
std::optional<Num::Decimal> monthDays(const QString& site, const QString& trade, const QString& name,
                                      const QString& year, const QString& month, QString* error = nullptr);

// 支取金额: base × days + bonus − repaid − deduction, or base + bonus − repaid − deduction when
// there are no days (monthly staff).
Num::Decimal paymentAmount(const QString& base, const QString& days, const QString& bonus,
                           const QString& repaid, const QString& deduction);

// The list saved in one transaction (new rows inserted, found rows rewritten by number), each
// with its ledger row "GZ" + number; the saved rows are left in the scratch table for the slip.
DocOutcome savePayments(bool isNew, const QList<QVariantMap>& rows);
DocOutcome removePayment(const QString& no);

// ---- settlements -----------------------------------------------------------------------------

const RegisterSpec& settlementSpec();

// The next settlement number ("GzJ" + YYMMDD + serial), beyond every number the list holds.
std::optional<QString> nextSettlementNo(const QStringList& listed, QString* why = nullptr);

// The figures of a settlement of a person at a site and department on a day, read from the
// database: the period runs from the person's latest other settlement (2000-01-01 when none),
// excluded, to the settlement's day, included.
struct Settlement {
    QString since; // the day of the latest other settlement
    bool hasAttendance = false;
    Num::Decimal days;               // 出勤天数: Σ出勤 + Σ加班 of the period
    Num::Decimal debt;               // 欠款金额: GetQkJe, the settlement's own debt not counted
    Num::Decimal paid;               // 已付金额: Σ(支取金额 + 借款归还) of the period's payments
    std::optional<Num::Decimal> due; // 应付金额 by the wage type (none for a type it does not know)
};
// `no` is the settlement's own number (empty for a new one).
std::optional<Settlement> settlementFigures(const QString& no, const QString& site, const QString& trade,
                                            const QString& name, const QString& date, const QString& wageType,
                                            Num::Decimal base, std::optional<Num::Decimal> days = {},
                                            QString* error = nullptr);
// 应付金额 for a wage type: 日工资 base × days − debt; 月工资 base ÷ 30 × days − debt rounded half to
// even to a whole amount; none for another type.
std::optional<Num::Decimal> amountDue(const QString& wageType, Num::Decimal base, Num::Decimal days,
                                      Num::Decimal debt);
// 结算金额 = 应付 − 已付 − 扣款 + 奖励.
Num::Decimal settlementAmount(Num::Decimal due, Num::Decimal paid, Num::Decimal deduction,
                              Num::Decimal reward);

// The list saved in one transaction: every figure computed afresh from the database, the person's
// debt lowered by the debt settled (a re-save by the difference only), the ledger row written.
DocOutcome saveSettlements(bool isNew, const QList<QVariantMap>& rows);
// Deletes the settlement, its ledger row and what it did to the debt, in one transaction.
DocOutcome removeSettlement(const QString& no);

} // namespace WageStore
