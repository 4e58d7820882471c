#pragma once

#include "core/documents/RegisterStore.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

// Tools and sundry materials lent to staff: one row of 借用表 per lent item ("JY" numbers), its
// quantity taken out of the sundry stock (类别 "零星材料") when the lending is saved, and put
// back return by return; 已还数量 runs the total returned, 归还标志 says whether the loan is
// open ("未还") or closed ("已还").
namespace LendingStore {

inline const QString kCategory = QStringLiteral("零星材料");
inline const QString kOpen = QStringLiteral("未还");

// The lending register's rows: 编号, 日期, 品名, 规格, 数量, 经手人 (the borrower), 制单人,
// 归还标志, 备注, 工地名称, 承包商名称 (the department), 单位.
const RegisterSpec& lendingSpec();
// Every column of 借用表 a list shows, as it is held: a lending's own and what its returns write
// (已还数量, 归还人, 归还日期).
const QList<DocField>& loanFields();

// What a lending of the material may take at most with the list as it stands: its sundry
// stock, plus what the list's stored lendings of it took, less the list's other rows.
std::optional<Num::Decimal> available(const QString& name, const QString& grade,
                                      const QList<QVariantMap>& list, int exceptRow, bool listStored);

// The sundry product names that contain the text typed (the 品名 box's search as it is typed).
QStringList namesContaining(const QString& typed);

// A new list: each row a new open loan (已还数量 0), its quantity taken out of stock. A found
// list: each row rewrites its stored loan, which keeps its material, its 归还标志 and what was
// returned on it; the stock moves by the difference of the quantities. A quantity below what
// was returned already is refused. One transaction; the print copy is left in the scratch table
// (the outcome's print).
DocOutcome save(bool isNew, const QList<QVariantMap>& rows, const StockQuestion& ask = {});
// Deletes the stored loan, giving back what is still out of it (数量 − 已还数量).
DocOutcome remove(const QString& no);

// One return, as the return register's fields give it; the loan's material, site, department
// and borrower are its own and are not taken from the fields.
struct Return {
    QString no;       // the loan's 编号
    QString lentOn;   // 借用日期
    QString quantity; // brought back now
    QString maker;
    QString flag; // "未还" keeps the loan open, "已还" closes it
    QString remark;
    QString returner;
    QString returnedOn;
};

// The open loans (归还标志 "未还"), each as 编号, 日期, 品名, 规格, what is still out, 经手人,
// 制单人, 归还标志, 备注, 工地名称, 承包商名称, 归还人, 归还日期, 单位; false with the reason.
bool openLoans(std::vector<QStringList>* rows, QString* error);
// Books one return on its loan: a quantity above 0 and not above what is still out; 已还数量
// grows by it, the stock gets it back, and the return's slip row is left in the scratch table
// (the outcome's print).
DocOutcome saveReturn(const Return& r);
// The return slip of the fields as they stand, in the scratch table; nullopt with the reason.
std::optional<PrintTable> writeReturnSlip(const Return& r, QString* error = nullptr);

} // namespace LendingStore
