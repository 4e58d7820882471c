#pragma once

#include "core/documents/DocSpec.h"

#include <QString>
#include <QStringList>

// 罚款表: fines imposed on staff, one row each. A fine paid in cash ("现金现付") is money received
// and owns one money-ledger row; one deducted from pay ("工资或结算扣款") raises the running debt
// 员工表.欠款金额 of the staff rows of its trade (部门) and name. Saves and deletions go through
// DocStore with this DocSpec: a re-save first takes the stored fine's debt back from the person
// stored with it, so a fine moved to another person or amount leaves no debt behind.
namespace FineStore {

inline const QString kCash = QStringLiteral("现金现付");
inline const QString kDeduction = QStringLiteral("工资或结算扣款");
inline const QString kNoFine = QStringLiteral("系统没有查询到记录！");

// The payment ways, as the form lists them.
QStringList payWays();

const DocSpec& docSpec();

} // namespace FineStore
