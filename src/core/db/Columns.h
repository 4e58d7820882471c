#pragma once

#include <QString>
#include <QStringView>

// The schema's tables and columns under the names the code uses, each spelt once here: a misspelt
// column is then a compile error, not a statement that fails at run time. tst_columns reads this
// file and finds every table and column it names in the schema, so keep one declaration a line:
//   inline constexpr TableName table{u"…"};
//   inline constexpr ColumnName member{table, u"…"};
// Sections follow the folders of src/core; add a table at the end of its folder's section.
struct TableName {
    const char16_t* text;

    QString name() const { return QString::fromUtf16(text); }
    operator QString() const { return name(); }
    operator QStringView() const { return QStringView(text); }
};

struct ColumnName {
    TableName table;
    const char16_t* text;

    QString name() const { return QString::fromUtf16(text); }
    operator QString() const { return name(); }
    operator QStringView() const { return QStringView(text); }
};

namespace Col {

// ---- masterdata ----------------------------------------------------------------------------

// The sites: the table shares its name with its name column.
namespace Site {
inline constexpr TableName table{u"工地名称"};
inline constexpr ColumnName no{table, u"工地编号"};
inline constexpr ColumnName name{table, u"工地名称"};
inline constexpr ColumnName floors{table, u"楼层"};
inline constexpr ColumnName structure{table, u"结构"};
inline constexpr ColumnName area{table, u"建筑面积"};
inline constexpr ColumnName address{table, u"项目地址"};
inline constexpr ColumnName startDate{table, u"开始日期"};
inline constexpr ColumnName endDate{table, u"竣工日期"};
inline constexpr ColumnName materialBudget{table, u"材料费预算"};
inline constexpr ColumnName labourBudget{table, u"人工费预算"};
inline constexpr ColumnName machineBudget{table, u"机械费预算"};
inline constexpr ColumnName otherBudget{table, u"其它费预算"};
inline constexpr ColumnName budget{table, u"预算金额"};
} // namespace Site

// The catalogue's items: a 品名 and 规格 under a category (类别) and a subcategory (类别2).
namespace CatalogueItem {
inline constexpr TableName table{u"材料规格表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName kind{table, u"类别"};
inline constexpr ColumnName name{table, u"品名"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName quantity{table, u"数量"};
inline constexpr ColumnName warehouseNo{table, u"库房编号"};
inline constexpr ColumnName price{table, u"单位平均价格"};
inline constexpr ColumnName subKind{table, u"类别2"};
} // namespace CatalogueItem

// A site's contractors, numbered within the site.
namespace Contractor {
inline constexpr TableName table{u"承包商"};
inline constexpr ColumnName siteNo{table, u"工地编号"};
inline constexpr ColumnName no{table, u"承包商编号"};
inline constexpr ColumnName name{table, u"承包商名称"};
} // namespace Contractor

// A contractor's pick-up persons, numbered within the contractor.
namespace Pickup {
inline constexpr TableName table{u"提货人"};
inline constexpr ColumnName siteNo{table, u"工地编号"};
inline constexpr ColumnName contractorNo{table, u"承包商编号"};
inline constexpr ColumnName no{table, u"提货人编号"};
inline constexpr ColumnName name{table, u"提货人姓名"};
} // namespace Pickup

// A site's progress stages, numbered within the site.
namespace Stage {
inline constexpr TableName table{u"工程进度表"};
inline constexpr ColumnName siteNo{table, u"工地编号"};
inline constexpr ColumnName no{table, u"进度编号"};
inline constexpr ColumnName name{table, u"进度标志"};
} // namespace Stage

// The departments (工种) and the income and other-expense categories (综合项目表, by 类别): short
// lists of a number and a name.
namespace Department {
inline constexpr TableName table{u"工种"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName name{table, u"名称"};
} // namespace Department

namespace Category {
inline constexpr TableName table{u"综合项目表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName kind{table, u"类别"};
inline constexpr ColumnName name{table, u"名称"};
} // namespace Category

// The warehouses, and the catalogue's product names under a category and a subcategory.
namespace Warehouse {
inline constexpr TableName table{u"库房信息表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName name{table, u"名称"};
} // namespace Warehouse

namespace ProductName {
inline constexpr TableName table{u"材料品名表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName kind{table, u"类别"};
inline constexpr ColumnName name{table, u"品名"};
inline constexpr ColumnName subKind{table, u"类别2"};
} // namespace ProductName

// The sign-in: the user groups with their rights, the users, the functions rights name, and
// the passwords of the guarded operations.
namespace UserGroup {
inline constexpr TableName table{u"部门表"};
inline constexpr ColumnName id{table, u"GroupID"};
inline constexpr ColumnName name{table, u"GroupName"};
inline constexpr ColumnName rights{table, u"FunctionList"};
} // namespace UserGroup

namespace User {
inline constexpr TableName table{u"用户表"};
inline constexpr ColumnName id{table, u"PersonID"};
inline constexpr ColumnName name{table, u"PersonName"};
inline constexpr ColumnName password{table, u"PersonPassword"};
inline constexpr ColumnName groupId{table, u"GroupID"};
} // namespace User

namespace SystemFunction {
inline constexpr TableName table{u"系统功能表"};
inline constexpr ColumnName id{table, u"FunctionID"};
inline constexpr ColumnName name{table, u"FunctionName"};
} // namespace SystemFunction

namespace OperationPassword {
inline constexpr TableName table{u"功能操作密码表"};
inline constexpr ColumnName id{table, u"ID"};
inline constexpr ColumnName operation{table, u"操作功能"};
inline constexpr ColumnName password{table, u"操作密码"};
} // namespace OperationPassword

// ---- end of masterdata

// ---- suppliers -----------------------------------------------------------------------------

// The suppliers of every kind; 类别 holds five flags, one a kind.
namespace Supplier {
inline constexpr TableName table{u"原材料供应商"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName name{table, u"供应商名称"};
inline constexpr ColumnName contact{table, u"姓名"};
inline constexpr ColumnName title{table, u"法人职务"};
inline constexpr ColumnName post{table, u"邮政编号"};
inline constexpr ColumnName phone{table, u"电话"};
inline constexpr ColumnName address{table, u"地址"};
inline constexpr ColumnName bank{table, u"银行"};
inline constexpr ColumnName account{table, u"银行帐号"};
inline constexpr ColumnName limit{table, u"付款限额"};
inline constexpr ColumnName flags{table, u"类别"};
inline constexpr ColumnName costed{table, u"核算标志"};
} // namespace Supplier

// A supplier's vehicles, numbered within the supplier.
namespace SupplierVehicle {
inline constexpr TableName table{u"运输工具表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName supplierNo{table, u"供应商编号"};
inline constexpr ColumnName kind{table, u"运输工具"};
inline constexpr ColumnName plate{table, u"车牌号"};
inline constexpr ColumnName load{table, u"标准货载"};
inline constexpr ColumnName tripPrice{table, u"运力平均单价"};
} // namespace SupplierVehicle

// A supplier's price list, numbered within the supplier.
namespace SupplierPrice {
inline constexpr TableName table{u"材料价格表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName supplierNo{table, u"供应商编号"};
inline constexpr ColumnName name{table, u"品名"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName price{table, u"单位平均价格"};
inline constexpr ColumnName note{table, u"备注"};
inline constexpr ColumnName unit{table, u"单位"};
} // namespace SupplierPrice

// The payments made to suppliers; 姓名 is the supplier's name.
namespace SupplierPayment {
inline constexpr TableName table{u"供应商帐目明细"};
inline constexpr ColumnName no{table, u"工资编号"};
inline constexpr ColumnName supplier{table, u"姓名"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName amount{table, u"支取金额"};
inline constexpr ColumnName method{table, u"类别"};
inline constexpr ColumnName note{table, u"备注"};
inline constexpr ColumnName words{table, u"大写"};
inline constexpr ColumnName bank{table, u"银行"};
inline constexpr ColumnName account{table, u"银行帐号"};
inline constexpr ColumnName bill{table, u"票据号码"};
inline constexpr ColumnName supplierKind{table, u"供应商类别"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName kind{table, u"付款类别"};
inline constexpr ColumnName settled{table, u"结算标志"};
} // namespace SupplierPayment

// The settlements with suppliers; 姓名 is the supplier's name.
namespace SupplierSettlement {
inline constexpr TableName table{u"供应商结算表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName contractNo{table, u"合同编号"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName kind{table, u"类别"};
inline constexpr ColumnName supplier{table, u"姓名"};
inline constexpr ColumnName unpaid{table, u"入库未付款金额"};
inline constexpr ColumnName paid{table, u"已付款金额"};
inline constexpr ColumnName amount{table, u"结算金额"};
inline constexpr ColumnName method{table, u"付款方式"};
inline constexpr ColumnName bank{table, u"银行"};
inline constexpr ColumnName account{table, u"银行帐号"};
inline constexpr ColumnName note{table, u"备注"};
inline constexpr ColumnName date{table, u"结算日期"};
} // namespace SupplierSettlement

// ---- end of suppliers

// ---- analysis ------------------------------------------------------------------------------

// ---- end of analysis

// ---- contracts -----------------------------------------------------------------------------

// ---- end of contracts

// ---- assets --------------------------------------------------------------------------------

// ---- end of assets

// ---- staff ---------------------------------------------------------------------------------

// ---- end of staff

// ---- finance -------------------------------------------------------------------------------

// ---- end of finance

// ---- sitelog -------------------------------------------------------------------------------

// ---- end of sitelog

// ---- purchase ------------------------------------------------------------------------------

// ---- end of purchase

// ---- materials, stock, sundry, rental, machines, lending, transport ------------------------

// ---- end of materials

// ---- query ---------------------------------------------------------------------------------

// ---- end of query

} // namespace Col
