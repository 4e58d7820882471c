#pragma once

#include "documents/DocSpec.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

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

// The find panel's conditions; each one that is not blank narrows the list.
struct Query {
    QString site, trade, name, payWay, handler;
    QString from, to; // dates "yyyy-MM-dd"
};

// The fines that match, oldest day first: 编号, 工地名称, 部门, 姓名, 备注, 金额, 大写, 付款方式,
// 日期, 经办人 as the list shows them. nullopt on a database error (the reason in *error).
std::optional<std::vector<QStringList>> find(const Query& q, QString* error = nullptr);

} // namespace FineStore
