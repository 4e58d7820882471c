#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

// 原材料单据查询, the search of the material document forms: up to six boxes (number, site,
// party, flag, handler, maker) and a date range, each used when it is not empty (its text
// trimmed), all joined by "and", the documents ordered by 日期. With no criterion it says
// "请选择查询条件"; a date box holding no date gets the date message; in both cases it stays
// open and the calling form's list is left as it was.
//
// The dialog knows no caller's widget: a search hands its documents (the kind's columns below,
// one QStringList per document) to the caller's sink, before it says "对不起，没有您要查询的
// 结果！" when there are none; then the dialog closes. A document form's "查找" in one line
// (DocEntryForm fills its list MSF, numbered, and shows the list panel and Toolbar2):
//
//   searchDocuments(DocSearchKind::BulkReceipt, [this] { total->setText("0"); });  // a DocEntryForm
//   DocSearch::search(DocSearchKind::PlanCombined, this, [&](const auto& rows) { … });
//
// The forms of kinds 2, 3, 14, 15 and 19 set their total box to "0" on a search. A failing read
// says "查询信息出错！" with the reason and the dialog stays open.
//
// | kind | form               | table        | party / flag / handler box tests          | columns
// |  2 | 建材入库登记           | 材料入库表     | 姓名 / 付款标志 / 采购人                   | 编号,
// 姓名, 日期, 付款标志, 工地名称, 采购人, 制单人, 备注, 计划编号, 付款方式, 银行, 银行帐号, 原始单号 |  3 |
// 零星材料入库管理       | 零星材料入库表 | 姓名 / 付款标志 / 经手人                   | 编号, 工地名称,
// 姓名, 日期, 发票号码, 付款标志, 经手人, 制单人, 备注, 计划编号, 付款方式, 银行, 银行帐号 | 10 |
// 采购计划管理           | 采购计划表     | 计划名称 / 物资类别 / — (maker: 计划人)    | 编号, 工地名称,
// 计划名称, 物资类别, 日期, 计划人, 备注 | 11 | 采购计划执行情况查询   | 采购计划表     | as 10 | as 10 | 12
// | 采购计划综合查询       | 采购计划表     | as 10                                       | as 10 | 13 |
// 库存盘点管理           | 盘点表         | site box 盘点人, party 类别; flag, handler off | 编号, 类别,
// 日期, 盘点人, 备注, 制单人 | 14 | 大材直进直出管理       | 大材直进直出表 | as 2 | as 2 with 施工单位,
// 领料人, 进度标志 before 原始单号 | 15 | 零星材料直进直出管理   | 零星材料直进直出表 | as 3 | as 3 +
// 施工单位, 领料人, 进度标志 | 16 | 大材出库登记           | 材料出库表     | 承包商名称 / 进度标志 /
// 提货人姓名         | 编号, 工地名称, 承包商名称, 日期, 提货人姓名, 制单人, 备注, 进度标志 | 17 |
// 零星材料出库管理       | 零星材料出库表 | 承包商名称 / 进度标志 / 经手人             | as 16 with 经手人 |
// 18 | 租赁材料管理           | 租赁明细表     | 姓名 / 业务类型 / 经办人                   | 编号, 工地名称,
// 姓名, 业务类型, 日期, 经办人, 制单人, 备注 | 19 | 租赁机械设备管理       | 设备租赁表     | 供应商名称 /
// 付款标志 / 经办人             | 编号, 工地名称, 日期, 供应商名称, 付款标志, 付款方式, 银行, 银行账号,
// 经办人, 制单人, 备注 The number box tests 编号, the site box 工地名称, the maker box 制单人, the dates
// 日期; the dialog sets its own caption and labels per kind. Kinds 16 and 17 fill the party, flag and handler
// lists from the chosen site (and party) when the box is entered.
enum class DocSearchKind {
    BulkReceipt = 2,
    SundryReceipt = 3,
    PurchasePlan = 10,
    PlanExecution = 11,
    PlanCombined = 12,
    Stocktake = 13,
    BulkDirect = 14,
    SundryDirect = 15,
    BulkIssue = 16,
    SundryIssue = 17,
    RentalDocument = 18,
    MachineRental = 19,
};

struct SearchDesc;

namespace DocSearch {

using Found = std::function<void(const std::vector<QStringList>&)>;

// The search of a kind, its table and columns taken from the kind's document.
SearchDesc describe(DocSearchKind kind);

// Shows the search over `parent` (as above); true when a search ran to the end. With `more`, a
// long result comes in pages: `found` gets the first at once, `more` each page after it, from the
// event loop while `parent` lives and until its next search.
bool search(DocSearchKind kind, QWidget* parent, Found found, Found more = {});

} // namespace DocSearch
