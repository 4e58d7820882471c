#pragma once

#include "core/db/ScratchTable.h"

#include <QString>
#include <optional>

// The rows of the two payment reports, copied into the user's scratch table for their
// templates. Each answers them with what their columns hold and how many rows it copied, or
// nullopt with the reason in *error. Blank
// conditions set none; dates are "yyyy-MM-dd", both bounds inclusive.
namespace SupplierReportStore {

// 供应商结算明细报表: 编号, 姓名, 入库未付款金额, 已付款金额, 结算金额, 付款方式, 银行, 银行帐号, 结算日期,
// 工地名称 of 供应商结算表 ("gysjsmx").
std::optional<PrintTable> fillSettlements(const QString& supplier, const QString& site, const QString& from,
                                          const QString& to, QString* error);

// 付款记录报表: the wage payments of 工资表 ("gzmx"; `department` is their 类别) or the supplier
// payments of 供应商帐目明细 ("gysfkmx01").
std::optional<PrintTable> fillPayments(bool staff, const QString& name, const QString& department,
                                       const QString& site, const QString& from, const QString& to,
                                       QString* error);

} // namespace SupplierReportStore
