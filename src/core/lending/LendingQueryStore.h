#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The lending query: the loans of 借用表 that match the conditions given, for 借(领)用查询.
namespace LendingQueryStore {

// Each condition is the text of its box: taken when the box holds any text (blanks too), and
// compared without the blanks around it; the two dates name one day each.
struct Criteria {
    QString site, department, no, name, grade, borrower, returner, flag;
    QString lentOn, returnedOn;
};

// The matching loans as 编号, 日期, 品名, 规格, 数量, 已还数量, 经手人, 归还人, 归还标志, 工地名称,
// 承包商名称, 制单人; false with the reason (a date box that holds no date, a failed read).
bool query(const Criteria& c, std::vector<QStringList>* rows, QString* error);

// The lists of the condition boxes.
QStringList loanNumbers(const QString& site, const QString& department);
QStringList sundryNames();
QStringList pickupPersons();

} // namespace LendingQueryStore
