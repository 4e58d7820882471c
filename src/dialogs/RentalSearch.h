#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <vector>

class QWidget;

// 租赁材料查询, the search of the rental, older issue, return, lending and tool-return
// registers: 编号 (Txt(0)), a firm or site (Cmb(0), a list), a business type or department
// (Cmb(1)), 品名 (Cmb(2)), a date range (both today's date when it opens) and a person (Cmb(3)),
// each used when not empty (trimmed), joined by "and", ordered by 日期 when any is used. It
// stays open after a search, so the user may search again; each search replaces the form's list.
//
// The dialog knows no caller's widget: each search hands its rows (the kind's columns below,
// without 序号) and the stored quantity of each row (LineQty; kind 9 only sized) to the
// caller's sink, before it says "对不起，没有您要查询的结果！" when there are none. A register's
// "查找" in one line (ListEntryForm::showFound cuts MSH back to its header row and adds one
// numbered row per record, coloured alternately):
//
//   RentalSearch::search(RentalSearchKind::Lending, this, [this](const RentalSearchResult& r) {
//       showFound(r.rows);
//       m_lineQty = r.lineQty;
//   });
//
// A date box holding no date: the date message, the sink not called; a failing read:
// "查询信息出错！".
//
// | kind | form (caption)                     | table (Cmb(0) / Cmb(1) / Cmb(3) test)              | columns
// | LineQty |  1 | 租赁材料登记 ("租赁材料查询") |
// 租赁明细表 (姓名 / 业务类型, required / —)         | 编号, 日期, 姓名, 业务类型, 品名, 规格, 单位, 数量,
// 总量, 日租金, 工地名称, 类别2, ID | 总量 |  4 | 零星材料出库登记 ("零星材料出库查询")   | 零星材料出库表
// (工地名称 / 承包商名称, locked / 经手人) | 编号, 日期, 品名, 规格, 数量, 经手人, 制单人, 进度标志, 备注,
// 工地名称, 承包商名称, 单位, 类别2, ID | 数量 |  6 | 建材退库登记 ("材料退库登记查询")       | 材料退库表
// (工地名称 / 承包商名称 / 提货人姓名)    | 编号, 日期, 工地名称, 承包商名称, 品名, 规格, 数量, 总量,
// 进度标志, 提货人姓名, 备注, 单位, 类别2 | 总量 |  7 | 零星材料退库登记 ("零星材料退库查询")   |
// 零星材料退库表 (as 4)                              | as 4 | 数量 |  8 | 借用登记 ("借用物资查询") | 借用表
// (工地名称 / 承包商名称 / 经手人)            | 编号, 日期, 品名, 规格, 数量, 经手人, 制单人, 归还标志, 备注,
// 工地名称, 承包商名称, 单位 | 数量 |  9 | 归还登记 ("借用物资查询")               | 借用表 with 归还标志
// "未还" (as 8)                 | as 8 but 数量 − 已还数量, and 归还人, 归还日期 before 单位       | — The
// dialog sets its caption, labels, person row and lock per kind itself.
enum class RentalSearchKind {
    RentalRegister = 1,
    SundryIssueRegister = 4,
    BulkReturn = 6,
    SundryReturn = 7,
    Lending = 8,
    ToolReturn = 9,
};

struct RentalSearchResult {
    std::vector<QStringList> rows; // the kind's columns, without 序号
    QVector<double> lineQty;       // one per row
};

struct SearchDesc;

namespace RentalSearch {

// Receives every search's result while the dialog stays open.
using Found = std::function<void(const RentalSearchResult&)>;

// The search of a kind, its table, number and date columns taken from the kind's register.
SearchDesc describe(RentalSearchKind kind);

// Shows the search over `parent` (as above) until the user closes it.
void search(RentalSearchKind kind, QWidget* parent, Found found);

} // namespace RentalSearch
