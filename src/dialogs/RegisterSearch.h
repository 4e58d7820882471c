#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

// 工资表查询, the register search: one of four criteria panels by kind, each box used when it
// is not empty (its text trimmed), all joined by "and". The general panel (kinds 1, 3, 4, 5, 9)
// opens with both dates on today and searches even with every box empty (then every record,
// unordered; otherwise ordered by the kind's date); the other panels say
// "请输入或选择查询条件！" while every box is empty. The dialog closes after a search.
//
// The dialog knows no caller's widget: a search hands its rows (the kind's columns below) to the
// caller's sink. General kinds (1, 3, 4, 5, 9): every search's rows, none included, before the
// dialog says "对不起，没有您要查询的结果！"; kinds 6, 7, 8: the rows once the dialog has closed,
// and only when there are some (the form keeps what it held otherwise). A register's "查找":
//
//   RegisterSearch::search(RegisterSearchKind::Wages, this, [this](const auto& rows) { showFound(rows); });
//   RegisterSearch::search(RegisterSearchKind::SubcontractParty, this, [this](const auto& rows) {
//       fill the party's fields from rows.front(): 编号, 分包商名称, 电话, 地址, 付款限额, 银行, 帐号,
//       备注, 法人代表, 法人职务, 邮政编号 });
//
// ListEntryForm::showFound numbers and colours the rows in its MSH.
//
// | kind | form (caption)                          | table      | Txt / first box / second box / dates |
// writes |  1 | 工资表登记 ("工资表查询")                    | 工资表      | 工资编号 (whole number) / 姓名 /
// 类别 / 日期 | rows: 工资编号, 日期, 姓名, 类别, 付款方式, 支取金额, 备注, 大写, 银行, 银行帐号,
// 票据号码, 工地名称, 应付年份, 应付月份, 借款归还, 基本工资, 奖金, 扣款, 天数 |  3 | 入帐登记 ("收款查询")
// | 入帐表      | 编号 (whole) / 项目 / 经办人 / 日期   | rows: 编号, 日期, 金额, 备注, 工地名称, 项目,
// 收款方式, 银行, 银行帐号, 经办人 |  4 | 其它支出登记 ("其他支出查询")                | 其它支出表  | 编号
// (whole) / 项目 / 经办人 / 日期   | rows: 编号, 日期, 费用, 事由, 工地名称, 项目, 付款方式, 银行,
// 银行帐号, 经办人 |  5 | 运输登记 ("运力查询")                        | 运力明细表  | 编号 (whole) / 姓名 /
// 运力工具 / 日期 | rows: 编号, 日期, 姓名, 始发地, 目的地, 数量, 运力工具, 备注, 工地名称, 单价, 金额,
// 已付/未付 |  9 | 工资结算 ("工资表查询")                      | 员工工资结算表 | 编号 (text) / 姓名 / 部门
// / 结算日期 | rows: 编号, 工地名称, 部门, 姓名, 基本工资, 欠款金额, 出勤天数, 应付金额, 已付金额,
// 结算扣款, 结算奖励, 结算金额, 大写, 付款方式, 银行, 银行帐号, 票据号码, 备注, 结算日期, 经办人 |  6 |
// 分包合同管理, Tobar1 ("分包商查询")          | 分包商      | 编号, 分包商名称, 法人代表            | the
// rows: 编号, 分包商名称, 电话, 地址, 付款限额, 银行,
// 帐号, 备注, 法人代表, 法人职务, 邮政编号 |  7 | 分包合同管理,
// Tobar3 ("合同索赔项目登记查询") | 项目表      | 编号, 项目名称                        | the first found:
// rows: 编号, 项目名称, 计量单位, 成本单价 |  8 | 原材料参数设置, TobarSL
// ("库存信息查询")     | 材料规格表  | 类别, 品名, 规格, 所属库房            | rows: 编号,
// 类别, 类别2, 品名, 规格, 数量 (NULL 0), 单位, the warehouse's name, 单位平均价格 Every box of the general
// panel also tests 工地名称 (Cmb(9)). When nothing is found the
// form hears "对不起，没有您要查询的结果！" (the grid of kind 8 and the fields of kinds 6 and 7 keep what
// they held). A number box that holds no whole number says "查询信息出错！", a date box that holds no date
// the date message, an unknown warehouse "数据库中不存在信息，请核实！": the dialog stays open and the form
// keeps its list. What a form does once the dialog has closed (the catalogue's toolbar after kind 8, the
// subcontract form's change mode after kinds 6 and 7) is the form's own.
enum class RegisterSearchKind {
    Wages = 1,
    Income = 3,
    Expenses = 4,
    Transport = 5,
    SubcontractParty = 6,
    ClaimItem = 7,
    Stock = 8,
    WageSettlement = 9,
};

struct SearchDesc;

namespace RegisterSearch {

using Found = std::function<void(const std::vector<QStringList>&)>;

// The search of a kind; a register's table, number and date columns are taken from its RegisterSpec.
SearchDesc describe(RegisterSearchKind kind);

// Shows the search over `parent` (as above); true when a search ran.
bool search(RegisterSearchKind kind, QWidget* parent, Found found);

} // namespace RegisterSearch
