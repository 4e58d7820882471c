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

// The bulk receipts, a row a line; 姓名 is the supplier.
namespace BulkReceipt {
inline constexpr TableName table{u"材料入库表"};
inline constexpr ColumnName id{table, u"ID"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName supplier{table, u"姓名"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName name{table, u"品名"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName quantity{table, u"数量"};
inline constexpr ColumnName load{table, u"吨位"};
inline constexpr ColumnName total{table, u"总量"};
inline constexpr ColumnName remark{table, u"备注"};
inline constexpr ColumnName plate{table, u"车牌号"};
inline constexpr ColumnName paidFlag{table, u"付款标志"};
inline constexpr ColumnName price{table, u"单价"};
inline constexpr ColumnName amount{table, u"金额"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName planNo{table, u"计划编号"};
inline constexpr ColumnName buyer{table, u"采购人"};
inline constexpr ColumnName maker{table, u"制单人"};
inline constexpr ColumnName payment{table, u"付款方式"};
inline constexpr ColumnName bank{table, u"银行"};
inline constexpr ColumnName account{table, u"银行帐号"};
inline constexpr ColumnName originalNo{table, u"原始单号"};
inline constexpr ColumnName subCategory{table, u"类别2"};
} // namespace BulkReceipt

// The bulk issues, a row a line.
namespace BulkIssue {
inline constexpr TableName table{u"材料出库表"};
inline constexpr ColumnName id{table, u"ID"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName contractor{table, u"承包商名称"};
inline constexpr ColumnName name{table, u"品名"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName quantity{table, u"数量"};
inline constexpr ColumnName total{table, u"总量"};
inline constexpr ColumnName progress{table, u"进度标志"};
inline constexpr ColumnName collector{table, u"提货人姓名"};
inline constexpr ColumnName remark{table, u"备注"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName subCategory{table, u"类别2"};
inline constexpr ColumnName maker{table, u"制单人"};
inline constexpr ColumnName price{table, u"单价"};
inline constexpr ColumnName amount{table, u"金额"};
} // namespace BulkIssue

// The bulk returns to the store.
namespace BulkReturn {
inline constexpr TableName table{u"材料退库表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName contractor{table, u"承包商名称"};
inline constexpr ColumnName name{table, u"品名"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName quantity{table, u"数量"};
inline constexpr ColumnName total{table, u"总量"};
inline constexpr ColumnName progress{table, u"进度标志"};
inline constexpr ColumnName collector{table, u"提货人姓名"};
inline constexpr ColumnName remark{table, u"备注"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName subCategory{table, u"类别2"};
} // namespace BulkReturn

// The bulk direct deliveries, received and issued at once; 姓名 is the supplier.
namespace DirectDelivery {
inline constexpr TableName table{u"大材直进直出表"};
inline constexpr ColumnName id{table, u"ID"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName supplier{table, u"姓名"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName name{table, u"品名"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName quantity{table, u"数量"};
inline constexpr ColumnName load{table, u"吨位"};
inline constexpr ColumnName total{table, u"总量"};
inline constexpr ColumnName remark{table, u"备注"};
inline constexpr ColumnName plate{table, u"车牌号"};
inline constexpr ColumnName paidFlag{table, u"付款标志"};
inline constexpr ColumnName price{table, u"单价"};
inline constexpr ColumnName amount{table, u"金额"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName planNo{table, u"计划编号"};
inline constexpr ColumnName buyer{table, u"采购人"};
inline constexpr ColumnName maker{table, u"制单人"};
inline constexpr ColumnName payment{table, u"付款方式"};
inline constexpr ColumnName bank{table, u"银行"};
inline constexpr ColumnName account{table, u"银行帐号"};
inline constexpr ColumnName builder{table, u"施工单位"};
inline constexpr ColumnName receiver{table, u"领料人"};
inline constexpr ColumnName progress{table, u"进度标志"};
inline constexpr ColumnName subCategory{table, u"类别2"};
inline constexpr ColumnName originalNo{table, u"原始单号"};
} // namespace DirectDelivery

// The sundry receipts; 姓名 is the supplier.
namespace SundryReceipt {
inline constexpr TableName table{u"零星材料入库表"};
inline constexpr ColumnName id{table, u"ID"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName name{table, u"品名"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName quantity{table, u"数量"};
inline constexpr ColumnName price{table, u"单价"};
inline constexpr ColumnName amount{table, u"金额"};
inline constexpr ColumnName invoiceNo{table, u"发票号码"};
inline constexpr ColumnName handler{table, u"经手人"};
inline constexpr ColumnName maker{table, u"制单人"};
inline constexpr ColumnName paidFlag{table, u"付款标志"};
inline constexpr ColumnName remark{table, u"备注"};
inline constexpr ColumnName storeNo{table, u"库房编号"};
inline constexpr ColumnName supplier{table, u"姓名"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName planNo{table, u"计划编号"};
inline constexpr ColumnName payment{table, u"付款方式"};
inline constexpr ColumnName bank{table, u"银行"};
inline constexpr ColumnName account{table, u"银行帐号"};
inline constexpr ColumnName subCategory{table, u"类别2"};
} // namespace SundryReceipt

// The sundry issues.
namespace SundryIssue {
inline constexpr TableName table{u"零星材料出库表"};
inline constexpr ColumnName id{table, u"ID"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName name{table, u"品名"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName quantity{table, u"数量"};
inline constexpr ColumnName handler{table, u"经手人"};
inline constexpr ColumnName maker{table, u"制单人"};
inline constexpr ColumnName progress{table, u"进度标志"};
inline constexpr ColumnName remark{table, u"备注"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName contractor{table, u"承包商名称"};
inline constexpr ColumnName storeNo{table, u"库房编号"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName subCategory{table, u"类别2"};
inline constexpr ColumnName price{table, u"单价"};
inline constexpr ColumnName amount{table, u"金额"};
} // namespace SundryIssue

// The sundry returns to the store.
namespace SundryReturn {
inline constexpr TableName table{u"零星材料退库表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName name{table, u"品名"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName quantity{table, u"数量"};
inline constexpr ColumnName handler{table, u"经手人"};
inline constexpr ColumnName maker{table, u"制单人"};
inline constexpr ColumnName progress{table, u"进度标志"};
inline constexpr ColumnName remark{table, u"备注"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName contractor{table, u"承包商名称"};
inline constexpr ColumnName storeNo{table, u"库房编号"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName subCategory{table, u"类别2"};
} // namespace SundryReturn

// The sundry direct deliveries; 姓名 is the supplier.
namespace SundryDirect {
inline constexpr TableName table{u"零星材料直进直出表"};
inline constexpr ColumnName id{table, u"ID"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName name{table, u"品名"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName quantity{table, u"数量"};
inline constexpr ColumnName price{table, u"单价"};
inline constexpr ColumnName amount{table, u"金额"};
inline constexpr ColumnName invoiceNo{table, u"发票号码"};
inline constexpr ColumnName handler{table, u"经手人"};
inline constexpr ColumnName maker{table, u"制单人"};
inline constexpr ColumnName paidFlag{table, u"付款标志"};
inline constexpr ColumnName remark{table, u"备注"};
inline constexpr ColumnName storeNo{table, u"库房编号"};
inline constexpr ColumnName supplier{table, u"姓名"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName planNo{table, u"计划编号"};
inline constexpr ColumnName payment{table, u"付款方式"};
inline constexpr ColumnName bank{table, u"银行"};
inline constexpr ColumnName account{table, u"银行帐号"};
inline constexpr ColumnName builder{table, u"施工单位"};
inline constexpr ColumnName receiver{table, u"领料人"};
inline constexpr ColumnName progress{table, u"进度标志"};
inline constexpr ColumnName subCategory{table, u"类别2"};
} // namespace SundryDirect

// The rented materials' movements (租 taken in, 还 given back); 姓名 is the rental firm.
namespace RentalLine {
inline constexpr TableName table{u"租赁明细表"};
inline constexpr ColumnName id{table, u"ID"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName movement{table, u"业务类型"};
inline constexpr ColumnName firm{table, u"姓名"};
inline constexpr ColumnName name{table, u"品名"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName quantity{table, u"数量"};
inline constexpr ColumnName total{table, u"总量"};
inline constexpr ColumnName dailyRent{table, u"日租金"};
inline constexpr ColumnName days{table, u"天数"};
inline constexpr ColumnName rent{table, u"总额"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName settled{table, u"结算标志"};
inline constexpr ColumnName settledOn{table, u"结算日期"};
inline constexpr ColumnName remark{table, u"备注"};
inline constexpr ColumnName agent{table, u"经办人"};
inline constexpr ColumnName maker{table, u"制单人"};
inline constexpr ColumnName subCategory{table, u"类别2"};
} // namespace RentalLine

// The tools lent out and their return.
namespace Loan {
inline constexpr TableName table{u"借用表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName name{table, u"品名"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName quantity{table, u"数量"};
inline constexpr ColumnName handler{table, u"经手人"};
inline constexpr ColumnName maker{table, u"制单人"};
inline constexpr ColumnName returnedFlag{table, u"归还标志"};
inline constexpr ColumnName remark{table, u"备注"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName contractor{table, u"承包商名称"};
inline constexpr ColumnName storeNo{table, u"库房编号"};
inline constexpr ColumnName returnedBy{table, u"归还人"};
inline constexpr ColumnName returnedOn{table, u"归还日期"};
inline constexpr ColumnName returnedQuantity{table, u"已还数量"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName subCategory{table, u"类别2"};
} // namespace Loan

// The transport trips; 姓名 is the carrier.
namespace Trip {
inline constexpr TableName table{u"运力明细表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName carrier{table, u"姓名"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName origin{table, u"始发地"};
inline constexpr ColumnName destination{table, u"目的地"};
inline constexpr ColumnName quantity{table, u"数量"};
inline constexpr ColumnName vehicle{table, u"运力工具"};
inline constexpr ColumnName remark{table, u"备注"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName price{table, u"单价"};
inline constexpr ColumnName amount{table, u"金额"};
inline constexpr ColumnName paidFlag{table, u"付款标志"};
} // namespace Trip

// The materials written off as lost.
namespace Loss {
inline constexpr TableName table{u"材料报损表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName category{table, u"类别"};
inline constexpr ColumnName name{table, u"品名"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName quantity{table, u"数量"};
inline constexpr ColumnName price{table, u"单价"};
inline constexpr ColumnName amount{table, u"金额"};
inline constexpr ColumnName reportedBy{table, u"报损人"};
inline constexpr ColumnName remark{table, u"备注"};
} // namespace Loss

// The stocktakes, a row a material counted.
namespace Stocktake {
inline constexpr TableName table{u"盘点表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName category{table, u"类别"};
inline constexpr ColumnName name{table, u"品名"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName bookQuantity{table, u"原数量"};
inline constexpr ColumnName countedQuantity{table, u"现数量"};
inline constexpr ColumnName counter{table, u"盘点人"};
inline constexpr ColumnName maker{table, u"制单人"};
inline constexpr ColumnName remark{table, u"备注"};
} // namespace Stocktake

// The machines rented for a site.
namespace MachineRental {
inline constexpr TableName table{u"设备租赁表"};
inline constexpr ColumnName id{table, u"ID"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName supplier{table, u"供应商名称"};
inline constexpr ColumnName paidFlag{table, u"付款标志"};
inline constexpr ColumnName payment{table, u"付款方式"};
inline constexpr ColumnName bank{table, u"银行"};
inline constexpr ColumnName account{table, u"银行账号"};
inline constexpr ColumnName agent{table, u"经办人"};
inline constexpr ColumnName maker{table, u"制单人"};
inline constexpr ColumnName remark{table, u"备注"};
inline constexpr ColumnName machine{table, u"设备名称"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName quantity{table, u"数量"};
inline constexpr ColumnName pricing{table, u"计价方式"};
inline constexpr ColumnName price{table, u"单价"};
inline constexpr ColumnName pricedQuantity{table, u"计价数量"};
inline constexpr ColumnName rentFrom{table, u"起租日期"};
inline constexpr ColumnName rentTo{table, u"结束日期"};
inline constexpr ColumnName amount{table, u"金额"};
} // namespace MachineRental

// The catalogue's materials with their stock and average price.
namespace StockItem {
inline constexpr TableName table{u"材料规格表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName category{table, u"类别"};
inline constexpr ColumnName name{table, u"品名"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName quantity{table, u"数量"};
inline constexpr ColumnName storeNo{table, u"库房编号"};
inline constexpr ColumnName averagePrice{table, u"单位平均价格"};
inline constexpr ColumnName subCategory{table, u"类别2"};
} // namespace StockItem

// The purchase plans' lines as the receipts count against them.
namespace PlanLines {
inline constexpr TableName table{u"采购计划表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName category{table, u"物资类别"};
inline constexpr ColumnName serial{table, u"序号"};
inline constexpr ColumnName name{table, u"品名"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName quantity{table, u"数量"};
inline constexpr ColumnName plannedPrice{table, u"计划单价"};
inline constexpr ColumnName subCategory{table, u"类别2"};
} // namespace PlanLines

// The warehouses a material's stock is kept in.
namespace Warehouse {
inline constexpr TableName table{u"库房信息表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName name{table, u"名称"};
} // namespace Warehouse

// A material's movements summed by site, material and day: every movement view has these
// columns (大材出库视图, 零星材料入库视图 …); zl is the quantity, je the amount of a priced one.
namespace MovementView {
inline constexpr TableName table{u"大材入库视图"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName name{table, u"品名"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName subCategory{table, u"类别2"};
inline constexpr ColumnName quantity{table, u"zl"};
inline constexpr ColumnName amount{table, u"je"};
inline constexpr ColumnName date{table, u"日期"};
} // namespace MovementView

// ---- end of materials

// ---- query ---------------------------------------------------------------------------------

// ---- end of query

} // namespace Col
