/*
 * Pairs the schema's table and column spellings, largely Chinese, with English identifiers fixed
 * at compile time. Each namespace inside Col declares one table constant, and its columns copy
 * that constant, so a column carries its table along with its own spelling. Callers hand the
 * constants over where a QString or a QStringView is wanted, and the conversion yields the bare
 * spelling. Neither a member name nor a spelling identifies a column by itself: 类别 has several
 * meanings, and two tables are each declared under two namespaces. There is no mutable state and
 * no order of use, since the constants are initialised before any code runs.
 */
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
    // Points at a string literal, which lives as long as the program, so copies of the struct
    // share the text and nothing has to free it. The text must end in a zero, because both
    // conversions find its length by looking for that terminator.
    const char16_t* text;

    // Builds a new QString by copying the literal on each call. Call it by name where no
    // conversion takes place, for instance when a template argument would otherwise be deduced as
    // TableName itself.
    QString name() const { return QString::fromUtf16(text); }
    // Implicit, so that a constant can be passed straight to a function that takes a QString. The
    // price is that such a function accepts a table and a column alike, and the compiler will not
    // notice when one is given for the other.
    operator QString() const { return name(); }
    // Costs no allocation, and the view stays valid because it refers to the literal and not to
    // this object. Where a function is overloaded for both QString and QStringView the two
    // conversions are equally good and the call is ambiguous; name() settles it.
    operator QStringView() const { return QStringView(text); }
};

// A column together with the table it belongs to. There is no conversion from a column to a
// TableName, so a function that asks for a TableName rejects a column at compile time, whereas one
// that asks for a QString takes either.
struct ColumnName {
    // A copy of the namespace's table constant, which is just one pointer. It must be the first
    // member, as the declarations below initialise the struct by position: table, then text.
    TableName table;
    const char16_t* text;

    // Returns the column's spelling without its table, so the result is not a qualified name.
    // Site::no and Contractor::siteNo both give 工地编号, for example; a statement that joins the two
    // tables has to add the qualifier from the table member.
    QString name() const { return QString::fromUtf16(text); }
    operator QString() const { return name(); }
    // Like the QString conversion it leaves the table out. Two columns of different tables can
    // therefore compare equal as text, so a lookup keyed by this view alone cannot tell them
    // apart.
    operator QStringView() const { return QStringView(text); }
};

namespace Col {

// ---- masterdata ----------------------------------------------------------------------------

// The sites: the table shares its name with its name column.
namespace Site {
// Within each namespace the unqualified word table finds that namespace's own constant. Col itself
// declares none, so a section that forgets its table line fails to compile instead of silently
// taking another section's table.
inline constexpr TableName table{u"工地名称"};
inline constexpr ColumnName no{table, u"工地编号"};
// Has the same text as the table constant above, so swapping the two still gives a valid name and
// no error from the compiler. In other tables the column 工地名称 is mostly declared as site, and it
// is this name, not 工地编号, that they are declared with.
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
// The category is 类别 here and the subcategory 类别2, declared as kind and subKind. The stock tables
// further down declare 类别2 as subCategory, so the member name changes between sections while the
// spelling stays.
inline constexpr ColumnName kind{table, u"类别"};
inline constexpr ColumnName name{table, u"品名"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName quantity{table, u"数量"};
// Spelt 库房编号, the same as storeNo in the sundry tables. In the warehouse table itself the number
// is plain 编号, so a join pairs two different spellings.
inline constexpr ColumnName warehouseNo{table, u"库房编号"};
inline constexpr ColumnName price{table, u"单位平均价格"};
inline constexpr ColumnName subKind{table, u"类别2"};
} // namespace CatalogueItem

// A site's contractors, numbered within the site.
namespace Contractor {
inline constexpr TableName table{u"承包商"};
// Contractor numbers start afresh within each site, so 承包商编号 alone does not identify a row; a
// lookup needs this column too. Contractor 2 of site 1 and contractor 2 of site 5 are two
// different rows.
inline constexpr ColumnName siteNo{table, u"工地编号"};
inline constexpr ColumnName no{table, u"承包商编号"};
inline constexpr ColumnName name{table, u"承包商名称"};
} // namespace Contractor

// A contractor's pick-up persons, numbered within the contractor.
namespace Pickup {
inline constexpr TableName table{u"提货人"};
// Three columns together identify a person: site, contractor and person number. The contractor's
// number is itself unique just within a site, so leaving the site out would mix person 1 of
// contractor 2 on site 1 with person 1 of contractor 2 on site 5.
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
// The stage's name is spelt 进度标志, and the issue, return and direct delivery tables have a column
// of the same spelling, declared there as progress.
inline constexpr ColumnName name{table, u"进度标志"};
} // namespace Stage

// The departments (工种) and the income and other-expense categories (综合项目表, by 类别): short
// lists of a number and a name.
namespace Department {
// 工种 is a table here and a column in the staff and head count tables, where it is declared as
// trade. The constants are therefore equal as text although one names a table and the others a
// column.
inline constexpr TableName table{u"工种"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName name{table, u"名称"};
} // namespace Department

namespace Category {
inline constexpr TableName table{u"综合项目表"};
inline constexpr ColumnName no{table, u"编号"};
// Income and other-expense categories share this one table and are told apart by 类别 alone. A query
// that leaves this column out of its condition returns both lists mixed together.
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
// 类别, 品名 and 类别2 are spelt as in the catalogue's items. What the items add is 规格, so one product
// name here can stand beside several items that differ in grade.
inline constexpr ColumnName subKind{table, u"类别2"};
} // namespace ProductName

// The sign-in: the user groups with their rights, the users, the functions rights name, and
// the passwords of the guarded operations.
namespace UserGroup {
inline constexpr TableName table{u"部门表"};
inline constexpr ColumnName id{table, u"GroupID"};
inline constexpr ColumnName name{table, u"GroupName"};
// One text column holds the group's rights as a whole, so granting or removing a single right
// means reading, changing and writing back the entire value. The layout of that value is not
// defined by these constants.
inline constexpr ColumnName rights{table, u"FunctionList"};
} // namespace UserGroup

namespace User {
inline constexpr TableName table{u"用户表"};
inline constexpr ColumnName id{table, u"PersonID"};
inline constexpr ColumnName name{table, u"PersonName"};
inline constexpr ColumnName password{table, u"PersonPassword"};
// Spelt GroupID, exactly like the key of the group table. A join of the two tables must qualify
// it, because SQL rejects an unqualified column name that both tables have.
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
// In this table 姓名 is the contact person, and the supplier's own name is 供应商名称. Several other
// tables, among them the payments, the settlements and the receipts, use 姓名 for the supplier, so
// joining them on equal spellings would compare a firm with a person.
inline constexpr ColumnName contact{table, u"姓名"};
inline constexpr ColumnName title{table, u"法人职务"};
inline constexpr ColumnName post{table, u"邮政编号"};
inline constexpr ColumnName phone{table, u"电话"};
inline constexpr ColumnName address{table, u"地址"};
inline constexpr ColumnName bank{table, u"银行"};
inline constexpr ColumnName account{table, u"银行帐号"};
inline constexpr ColumnName limit{table, u"付款限额"};
// As this column holds five flags and not one category, comparing the whole value with a single
// kind does not find a supplier that has several; a test for one kind has to look at that kind's
// flag.
inline constexpr ColumnName flags{table, u"类别"};
inline constexpr ColumnName costed{table, u"核算标志"};
} // namespace Supplier

// A supplier's vehicles, numbered within the supplier.
namespace SupplierVehicle {
inline constexpr TableName table{u"运输工具表"};
inline constexpr ColumnName no{table, u"编号"};
// Vehicle numbers start afresh for each supplier, so this column belongs in every lookup by 编号.
// Vehicle 1 of supplier 3 and vehicle 1 of supplier 8 are separate rows.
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
// As with the vehicles, 编号 counts within one supplier, so an update or delete by 编号 alone would
// touch the price lines of other suppliers that have the same number.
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
// The payment's number is spelt 工资编号, the same as the number in the wages table, although these
// rows are payments to suppliers. The spelling is the schema's and must stay as it is.
inline constexpr ColumnName no{table, u"工资编号"};
inline constexpr ColumnName supplier{table, u"姓名"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName amount{table, u"支取金额"};
// Three columns here contain the word 类别. The plain one is declared as the payment method, 供应商类别
// as the supplier's kind and 付款类别 as the payment's kind; exchanging them compiles and runs but
// reads the wrong value.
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
// In this table 类别 is declared as kind, and the method has a column of its own, 付款方式. In the
// payments table 类别 is declared as method, so a query that reads both tables cannot treat the two
// columns of that name as one.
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

// The contract parties (分包商), both 甲方 and 乙方.
namespace Party {
inline constexpr TableName table{u"分包商"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName name{table, u"分包商名称"};
inline constexpr ColumnName phone{table, u"电话"};
inline constexpr ColumnName address{table, u"地址"};
inline constexpr ColumnName limit{table, u"付款限额"};
inline constexpr ColumnName bank{table, u"银行"};
// Spelt 帐号 without 银行 in front, unlike the account columns of the suppliers and of the contract
// payments. A statement copied from one of those needs this constant, not merely another table
// name.
inline constexpr ColumnName account{table, u"帐号"};
inline constexpr ColumnName note{table, u"备注"};
inline constexpr ColumnName legal{table, u"法人代表"};
inline constexpr ColumnName title{table, u"法人职务"};
inline constexpr ColumnName post{table, u"邮政编号"};
} // namespace Party

namespace ClaimItem {
inline constexpr TableName table{u"项目表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName name{table, u"项目名称"};
inline constexpr ColumnName unit{table, u"计量单位"};
inline constexpr ColumnName cost{table, u"成本单价"};
} // namespace ClaimItem

// 结算标志 is 1 while the contract is open, 0 once it is settled.
namespace Contract {
inline constexpr TableName table{u"合同表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName name{table, u"合同名称"};
// A contract keeps its site under 工程名称, while the variations, claims, rewards, payments and
// settlements of contracts use 工地名称. A filter by site has to switch columns between the contract
// and its dependent tables.
inline constexpr ColumnName site{table, u"工程名称"};
// Both parties are stored as numbers declared in the party table, so showing the two names takes
// two joins to that same table under different aliases, one for this column and one for 乙方编号.
inline constexpr ColumnName partyA{table, u"甲方编号"};
inline constexpr ColumnName partyB{table, u"乙方编号"};
inline constexpr ColumnName trade{table, u"分包项目"};
inline constexpr ColumnName scope{table, u"工程概述"};
inline constexpr ColumnName address{table, u"施工地址"};
inline constexpr ColumnName quantity{table, u"总量"};
inline constexpr ColumnName price{table, u"单价"};
inline constexpr ColumnName amount{table, u"合同金额"};
inline constexpr ColumnName start{table, u"开始时间"};
inline constexpr ColumnName end{table, u"结束时间"};
inline constexpr ColumnName signedOn{table, u"签订日期"};
inline constexpr ColumnName note{table, u"备注"};
inline constexpr ColumnName retention{table, u"质保金"};
// The value runs against the wording of the column: 1 means not yet settled. Declaring it as open
// makes a condition read the right way round, so open = 1 selects the running contracts and open =
// 0 the settled ones.
inline constexpr ColumnName open{table, u"结算标志"};
inline constexpr ColumnName limit{table, u"付款限额"};
} // namespace Contract

namespace Variation {
inline constexpr TableName table{u"合同变更表"};
// The contract's number is 合同编号 in the dependent tables but 编号 in the contract table itself, so
// joins pair this column with Contract::no.
inline constexpr ColumnName contract{table, u"合同编号"};
// Declared as serial although the schema spells it 机器编号. The claims, rewards and contract payments
// have the same column under the same member name, while the contract settlements declare none.
inline constexpr ColumnName serial{table, u"机器编号"};
inline constexpr ColumnName content{table, u"变更内容"};
inline constexpr ColumnName kind{table, u"变更性质"};
inline constexpr ColumnName quantity{table, u"数量"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName price{table, u"单价"};
inline constexpr ColumnName amount{table, u"金额"};
inline constexpr ColumnName date{table, u"登记日期"};
inline constexpr ColumnName manager{table, u"项目经理"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName note{table, u"备注"};
} // namespace Variation

namespace Claim {
inline constexpr TableName table{u"合同索赔表"};
inline constexpr ColumnName contract{table, u"合同编号"};
inline constexpr ColumnName serial{table, u"机器编号"};
// Refers to a claim item by number, which the item table spells 编号. The item's name and unit are
// not declared for the claim, so they come from ClaimItem.
inline constexpr ColumnName item{table, u"项目编号"};
inline constexpr ColumnName quantity{table, u"数量"};
inline constexpr ColumnName amount{table, u"金额"};
inline constexpr ColumnName date{table, u"登记日期"};
inline constexpr ColumnName manager{table, u"项目经理"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName note{table, u"备注"};
} // namespace Claim

namespace Reward {
inline constexpr TableName table{u"合同奖励表"};
inline constexpr ColumnName contract{table, u"合同编号"};
inline constexpr ColumnName serial{table, u"机器编号"};
inline constexpr ColumnName reason{table, u"奖励原因"};
inline constexpr ColumnName amount{table, u"金额"};
inline constexpr ColumnName date{table, u"登记日期"};
inline constexpr ColumnName manager{table, u"项目经理"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName note{table, u"备注"};
} // namespace Reward

namespace ContractPayment {
inline constexpr TableName table{u"合同付款表"};
inline constexpr ColumnName contract{table, u"合同编号"};
inline constexpr ColumnName serial{table, u"机器编号"};
inline constexpr ColumnName name{table, u"姓名"};
inline constexpr ColumnName method{table, u"付款方式"};
inline constexpr ColumnName amount{table, u"金额"};
inline constexpr ColumnName words{table, u"大写"};
inline constexpr ColumnName bank{table, u"银行"};
inline constexpr ColumnName account{table, u"银行帐号"};
// Spelt 票据编号 here, whereas the supplier payments and the fixed assets write 票据号码. The member name
// bill is shared with the supplier payments, which hides the difference, so always take the
// constant from the namespace of the table being queried.
inline constexpr ColumnName bill{table, u"票据编号"};
inline constexpr ColumnName date{table, u"发生日期"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName note{table, u"备注"};
} // namespace ContractPayment

namespace ContractSettlement {
inline constexpr TableName table{u"合同结算表"};
inline constexpr ColumnName contract{table, u"合同编号"};
inline constexpr ColumnName name{table, u"姓名"};
inline constexpr ColumnName amount{table, u"合同金额"};
inline constexpr ColumnName retention{table, u"质保金"};
// Additions and reductions have separate columns and are not netted. With variations of 500 added
// and 200 taken off, the two columns have room for 500 and 200, where a single net column would
// show just 300.
inline constexpr ColumnName increases{table, u"合同变更增项金额"};
inline constexpr ColumnName decreases{table, u"合同变更减项金额"};
inline constexpr ColumnName claims{table, u"合同索赔金额"};
inline constexpr ColumnName rewards{table, u"合同奖励金额"};
inline constexpr ColumnName payments{table, u"合同付款金额"};
// Here settled is an amount, 合同结算金额. In the supplier payments and the rental lines a member of the
// same name is the flag 结算标志, so code copied between them would compare money with a flag.
inline constexpr ColumnName settled{table, u"合同结算金额"};
inline constexpr ColumnName note{table, u"备注"};
inline constexpr ColumnName date{table, u"结算日期"};
inline constexpr ColumnName state{table, u"结算状态"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName words{table, u"大写"};
} // namespace ContractSettlement

// What a contract takes over from its site.
namespace SiteFacts {
// The same table as Site::table, under a second namespace with a smaller set of columns. The
// spellings are repeated, and some members are named differently (start here, startDate there), so
// a column renamed in the schema has to be changed in both places.
inline constexpr TableName table{u"工地名称"};
inline constexpr ColumnName structure{table, u"结构"};
inline constexpr ColumnName address{table, u"项目地址"};
inline constexpr ColumnName area{table, u"建筑面积"};
inline constexpr ColumnName start{table, u"开始日期"};
inline constexpr ColumnName end{table, u"竣工日期"};
} // namespace SiteFacts

// ---- end of contracts

// ---- assets --------------------------------------------------------------------------------

// The fixed assets bought; 状态 is 1 while units are in use on a site.
namespace Asset {
inline constexpr TableName table{u"固定资产管理表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName invoice{table, u"票据号码"};
inline constexpr ColumnName name{table, u"资产名称"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName supplier{table, u"供应商名称"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName quantity{table, u"数量"};
inline constexpr ColumnName price{table, u"单价"};
inline constexpr ColumnName amount{table, u"金额"};
inline constexpr ColumnName paid{table, u"付款标志"};
inline constexpr ColumnName method{table, u"付款方式"};
inline constexpr ColumnName depreciated{table, u"已提折旧"};
inline constexpr ColumnName remark{table, u"备注"};
// Describes the asset row as a whole, while the single uses with their own quantities are rows of
// the depreciation table. When a use is added or ended, this value may need to change with it.
inline constexpr ColumnName state{table, u"状态"};
inline constexpr ColumnName bank{table, u"银行"};
inline constexpr ColumnName account{table, u"银行帐号"};
inline constexpr ColumnName site{table, u"工地名称"};
} // namespace Asset

// The uses of an asset on a site, each with its depreciation.
namespace AssetUse {
inline constexpr TableName table{u"固定资产折旧表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName site{table, u"工地名称"};
// Points to the asset by number, which the asset table spells 编号. The name, grade and unit are
// stored again in the use, so a change to the asset's row does not by itself reach them.
inline constexpr ColumnName asset{table, u"资产编号"};
inline constexpr ColumnName name{table, u"资产名称"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName quantity{table, u"数量"};
inline constexpr ColumnName daily{table, u"日折旧额"};
inline constexpr ColumnName arrived{table, u"进场日期"};
inline constexpr ColumnName left{table, u"出场日期"};
inline constexpr ColumnName depreciation{table, u"折旧额"};
inline constexpr ColumnName remark{table, u"备注"};
} // namespace AssetUse

// ---- end of assets

// ---- staff ---------------------------------------------------------------------------------

namespace Staff {
inline constexpr TableName table{u"员工表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName name{table, u"姓名"};
inline constexpr ColumnName idCard{table, u"身份证"};
inline constexpr ColumnName trade{table, u"工种"};
inline constexpr ColumnName phone{table, u"电话"};
inline constexpr ColumnName address{table, u"住址"};
inline constexpr ColumnName startDate{table, u"到岗日期"};
inline constexpr ColumnName wageType{table, u"工资类型"};
inline constexpr ColumnName baseWage{table, u"基本工资"};
inline constexpr ColumnName debt{table, u"欠款金额"};
inline constexpr ColumnName note{table, u"备注"};
} // namespace Staff

// A day of a person on a site.
namespace Attendance {
inline constexpr TableName table{u"员工考勤表"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName site{table, u"工地名称"};
// Attendance spells this column 部门, while the staff and head count tables spell it 工种; all three
// are declared as trade. The similarly named table 部门表 is something else, the user groups of the
// sign-in.
inline constexpr ColumnName trade{table, u"部门"};
inline constexpr ColumnName name{table, u"姓名"};
inline constexpr ColumnName present{table, u"出勤"};
inline constexpr ColumnName leave{table, u"事假"};
inline constexpr ColumnName sick{table, u"病假"};
inline constexpr ColumnName overtime{table, u"加班"};
// The day is held twice, once as 日期 and once split into 年, 月 and 日. A row moved to another day
// needs all four columns written together, or searches by month and by date will disagree.
inline constexpr ColumnName year{table, u"年"};
inline constexpr ColumnName month{table, u"月"};
inline constexpr ColumnName day{table, u"日"};
} // namespace Attendance

// The head count of a contractor's workers on a site and day.
namespace HeadCount {
inline constexpr TableName table{u"员工考核表"};
inline constexpr ColumnName no{table, u"编号"};
// The contractor stands under 姓名 here, whereas the issue and return tables use 承包商名称 for it. The
// count is divided into 大工人数 and 小工人数, and no total is declared, so a total has to be added up.
inline constexpr ColumnName contractor{table, u"姓名"};
inline constexpr ColumnName trade{table, u"工种"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName skilled{table, u"大工人数"};
inline constexpr ColumnName unskilled{table, u"小工人数"};
inline constexpr ColumnName site{table, u"工地名称"};
} // namespace HeadCount

// The wages paid; a wage may repay part of a loan.
namespace Wage {
inline constexpr TableName table{u"工资表"};
// Shares the spelling 工资编号 with the supplier payments. The test described at the top looks from
// these names to the schema and not the other way, so a column of the table that is not declared
// here goes unreported.
inline constexpr ColumnName no{table, u"工资编号"};
inline constexpr ColumnName name{table, u"姓名"};
inline constexpr ColumnName repaid{table, u"借款归还"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName site{table, u"工地名称"};
} // namespace Wage

namespace WageSettlement {
inline constexpr TableName table{u"员工工资结算表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName name{table, u"姓名"};
inline constexpr ColumnName debt{table, u"欠款金额"};
} // namespace WageSettlement

// ---- end of staff

// ---- finance -------------------------------------------------------------------------------

// The money ledger: one row a movement of cash or of a bank account.
namespace Ledger {
inline constexpr TableName table{u"资金流水表"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName summary{table, u"摘要"};
// Debit and credit are two columns of one row, so a movement's direction depends on which of them
// holds the amount, and a net figure needs both sums. Debits of 300 and credits of 120 differ by
// 180.
inline constexpr ColumnName debit{table, u"借方金额"};
inline constexpr ColumnName credit{table, u"贷方金额"};
inline constexpr ColumnName method{table, u"交易方式"};
inline constexpr ColumnName docNo{table, u"单据编号"};
inline constexpr ColumnName account{table, u"银行帐号"};
inline constexpr ColumnName site{table, u"工地名称"};
} // namespace Ledger

namespace BankAccount {
inline constexpr TableName table{u"银行帐户"};
inline constexpr ColumnName no{table, u"编号"};
// The account is 帐户 and the bank 开户行 in this table, while the ledger and the payment tables write
// 银行帐号, and 银行 where they have a bank column. Matching a movement to its account therefore pairs
// different spellings.
inline constexpr ColumnName account{table, u"帐户"};
inline constexpr ColumnName bank{table, u"开户行"};
inline constexpr ColumnName balance{table, u"帐户余额"};
} // namespace BankAccount

// Loans lent out or taken in, and their repayments.
namespace Loan {
inline constexpr TableName table{u"借款表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName kind{table, u"借款类别"};
inline constexpr ColumnName person{table, u"借款人"};
inline constexpr ColumnName amount{table, u"借款金额"};
inline constexpr ColumnName words{table, u"大写"};
inline constexpr ColumnName method{table, u"借款方式"};
inline constexpr ColumnName handler{table, u"经办人"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName note{table, u"备注"};
inline constexpr ColumnName marked{table, u"标志"};
inline constexpr ColumnName bank{table, u"银行"};
inline constexpr ColumnName account{table, u"银行帐号"};
} // namespace Loan

namespace Repayment {
// Largely mirrors the loans table with 还款 in place of 借款 in the column names. No loan number is
// declared among these columns, so they offer no direct link from a repayment to one particular
// loan.
inline constexpr TableName table{u"还款表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName kind{table, u"还款类别"};
inline constexpr ColumnName person{table, u"还款人"};
inline constexpr ColumnName amount{table, u"还款金额"};
inline constexpr ColumnName words{table, u"大写"};
inline constexpr ColumnName method{table, u"还款方式"};
inline constexpr ColumnName handler{table, u"经办人"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName note{table, u"备注"};
inline constexpr ColumnName bank{table, u"银行"};
inline constexpr ColumnName account{table, u"银行帐号"};
} // namespace Repayment

// ---- end of finance

// ---- sitelog -------------------------------------------------------------------------------

// The construction diary: one page a site and day.
namespace Diary {
inline constexpr TableName table{u"施工日志表"};
inline constexpr ColumnName site{table, u"工地名称"};
// Together with the site this picks out one page of the diary. As in the attendance table the day
// is also split into 年, 月 and 日, so a change of date concerns all four columns.
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName year{table, u"年"};
inline constexpr ColumnName month{table, u"月"};
inline constexpr ColumnName day{table, u"日"};
inline constexpr ColumnName weekday{table, u"星期"};
inline constexpr ColumnName dayWeather{table, u"白天天气"};
inline constexpr ColumnName nightWeather{table, u"夜间天气"};
inline constexpr ColumnName dayWind{table, u"白天风力"};
inline constexpr ColumnName nightWind{table, u"夜间风力"};
inline constexpr ColumnName dayHigh{table, u"白天最高气温"};
inline constexpr ColumnName dayLow{table, u"白天最低气温"};
inline constexpr ColumnName nightHigh{table, u"夜间最高气温"};
inline constexpr ColumnName nightLow{table, u"夜间最低气温"};
inline constexpr ColumnName dayNote{table, u"白天备注"};
inline constexpr ColumnName nightNote{table, u"夜间备注"};
inline constexpr ColumnName work{table, u"生产记录"};
inline constexpr ColumnName safety{table, u"技术安全记录"};
inline constexpr ColumnName materials{table, u"材料进场记录"};
inline constexpr ColumnName manager{table, u"工程负责人"};
inline constexpr ColumnName writer{table, u"记录人"};
} // namespace Diary

// ---- end of sitelog

// ---- purchase ------------------------------------------------------------------------------

// The purchase plans: one row a plan line.
namespace Plan {
inline constexpr TableName table{u"采购计划表"};
// The table has one row for each plan line, so what belongs to the plan as a whole, such as its
// name and planner, sits in the line rows. 序号 is the separate column for the line.
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName site{table, u"工地名称"};
// Here name is the plan's name and the material is declared as material. In PlanLines, which reads
// the same table, name is the material 品名, so the two members are not interchangeable.
inline constexpr ColumnName name{table, u"计划名称"};
inline constexpr ColumnName category{table, u"物资类别"};
inline constexpr ColumnName serial{table, u"序号"};
inline constexpr ColumnName material{table, u"品名"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName quantity{table, u"数量"};
inline constexpr ColumnName price{table, u"计划单价"};
inline constexpr ColumnName amount{table, u"计划金额"};
// Arrived and pending quantities are both stored beside the planned one. Code that changes either
// of them should look at the other in the same statement, since nothing in these declarations ties
// them together.
inline constexpr ColumnName arrived{table, u"到货数量"};
inline constexpr ColumnName pending{table, u"未到货数量"};
inline constexpr ColumnName note{table, u"备注"};
inline constexpr ColumnName planner{table, u"计划人"};
inline constexpr ColumnName done{table, u"完成标志"};
inline constexpr ColumnName subCategory{table, u"类别2"};
} // namespace Plan

// ---- end of purchase

// ---- materials, stock, sundry, rental, machines, lending, transport ------------------------

// The bulk receipts, a row a line; 姓名 is the supplier.
namespace BulkReceipt {
inline constexpr TableName table{u"材料入库表"};
// Separate from the document number 编号 below. A receipt has a row for each line, so a statement
// meant for one line should not rely on the document number to single it out.
inline constexpr ColumnName id{table, u"ID"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName supplier{table, u"姓名"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName name{table, u"品名"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName quantity{table, u"数量"};
inline constexpr ColumnName load{table, u"吨位"};
// The bulk tables have both 数量 and 总量, while the sundry receipts, issues, returns and direct
// deliveries declare just 数量. Code shared between the two families has to choose the quantity
// column for each table.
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
// Issues refer to the contractor by name, not by the number used in the master data, and the
// collector below is likewise the person's name. Renaming either one in the master data does not
// change issues already written.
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
// Unlike the receipts and issues, the returns have no ID declared here, nor a price or an amount.
// A statement written for issues cannot simply be pointed at this table.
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
// A direct delivery names the receiving side 施工单位 and 领料人, where an issue has 承包商名称 and 提货人姓名. A
// query that puts issues and direct deliveries together has to map each pair of columns onto the
// other.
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
// The person dealing with the goods is 经手人 in the sundry tables, 采购人 in the bulk receipts and 经办人
// in the rentals, declared as handler, buyer and agent. Only the member names hint at the
// different spellings.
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
// The sundry issues declare no collector column, so the bulk issues' 提货人姓名 has no direct
// counterpart here; the person recorded is the handler.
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
// Taking in and giving back are rows of the same table, so quantities cannot simply be summed.
// With 100 taken in and 30 given back, a plain sum shows 130, while the amount still held is 70.
inline constexpr ColumnName movement{table, u"业务类型"};
inline constexpr ColumnName firm{table, u"姓名"};
inline constexpr ColumnName name{table, u"品名"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName quantity{table, u"数量"};
inline constexpr ColumnName total{table, u"总量"};
inline constexpr ColumnName dailyRent{table, u"日租金"};
inline constexpr ColumnName days{table, u"天数"};
// The rent is 总额 and the total quantity above is 总量, one character apart. Using the constants
// keeps a sum of money from turning into a sum of quantities by a slip of typing.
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
namespace ToolLoan {
// The tools' table is 借用表; the similar 借款表 holds the money loans.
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
// Kept apart from the quantity lent, which leaves room for a partial return: with 10 lent and 4
// returned, 6 are still out. There is one column each for the returner and the date, so a row
// cannot show several returns separately.
inline constexpr ColumnName returnedQuantity{table, u"已还数量"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName subCategory{table, u"类别2"};
} // namespace ToolLoan

// The transport trips; 姓名 is the carrier.
namespace Trip {
inline constexpr TableName table{u"运力明细表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName carrier{table, u"姓名"};
inline constexpr ColumnName date{table, u"日期"};
inline constexpr ColumnName origin{table, u"始发地"};
inline constexpr ColumnName destination{table, u"目的地"};
inline constexpr ColumnName quantity{table, u"数量"};
// Spelt 运力工具 here but 运输工具 in the suppliers' vehicle table, so the two differ by one character and
// are not the same name to the database.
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
// The quantity in the books and the counted one are stored side by side, and no difference is
// declared, so it has to be worked out: 50 in the books and 47 counted means 3 short.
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
// This table spells the supplier 供应商名称, where the receipts and rental lines use 姓名. The fixed
// assets spell it as here.
inline constexpr ColumnName supplier{table, u"供应商名称"};
inline constexpr ColumnName paidFlag{table, u"付款标志"};
inline constexpr ColumnName payment{table, u"付款方式"};
inline constexpr ColumnName bank{table, u"银行"};
// Written with 账, while the other tables' 银行帐号 is written with 帐. The two look nearly alike but
// are different characters, so typing the usual spelling, or correcting this one, names a column
// that the table does not have.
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
// Distinct from 数量 above: that column counts the machines, and this one is the quantity that the
// price applies to under 计价方式. Totals of machines and totals of priced units must not be taken
// from the same column.
inline constexpr ColumnName pricedQuantity{table, u"计价数量"};
inline constexpr ColumnName rentFrom{table, u"起租日期"};
inline constexpr ColumnName rentTo{table, u"结束日期"};
inline constexpr ColumnName amount{table, u"金额"};
} // namespace MachineRental

// The purchase plans' lines as the receipts count against them.
namespace PlanLines {
// The same table as Plan::table with fewer columns. The arrived and pending quantities are not
// declared here, so code that needs them takes them from Plan, and a column renamed in the schema
// must be changed in both namespaces.
inline constexpr TableName table{u"采购计划表"};
inline constexpr ColumnName no{table, u"编号"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName category{table, u"物资类别"};
inline constexpr ColumnName serial{table, u"序号"};
inline constexpr ColumnName name{table, u"品名"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName quantity{table, u"数量"};
// The price is declared as plannedPrice here and as price in Plan, with the same text 计划单价. The
// longer name keeps it apart from the price on a receipt when both are used in one statement.
inline constexpr ColumnName plannedPrice{table, u"计划单价"};
inline constexpr ColumnName subCategory{table, u"类别2"};
} // namespace PlanLines

// A material's movements summed by site, material and day: every movement view has these
// columns (大材出库视图, 零星材料入库视图 …); zl is the quantity, je the amount of a priced one.
namespace MovementView {
// Names one view, although the columns below serve the other movement views as well. Their table
// member therefore always says 大材入库视图; when another view is queried, its name has to come from
// elsewhere, and a qualifier built from the column would point to the wrong view.
inline constexpr TableName table{u"大材入库视图"};
inline constexpr ColumnName site{table, u"工地名称"};
inline constexpr ColumnName name{table, u"品名"};
inline constexpr ColumnName grade{table, u"规格"};
inline constexpr ColumnName unit{table, u"单位"};
inline constexpr ColumnName subCategory{table, u"类别2"};
inline constexpr ColumnName quantity{table, u"zl"};
// Present for priced movements, so a statement that runs over several movement views should not
// select it without knowing that the view at hand has it.
inline constexpr ColumnName amount{table, u"je"};
inline constexpr ColumnName date{table, u"日期"};
} // namespace MovementView

// ---- end of materials

// ---- query ---------------------------------------------------------------------------------

// ---- end of query

} // namespace Col
