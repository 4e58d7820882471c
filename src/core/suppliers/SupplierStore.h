#pragma once

#include "core/common/Numbers.h"
#include "core/db/StoreOutcome.h"
#include "core/documents/DocSpec.h"

#include <QList>
#include <QString>
#include <optional>

// The suppliers (原材料供应商) with their vehicles (运输工具表), price lists (材料价格表) and the
// payments made to them (供应商帐目明细). Every write is one transaction; texts are stored
// trimmed. Other tables name a supplier by its name, vehicles and prices by its number, so a
// supplier is neither deleted nor renamed while anything names it.
//
//   SupplierStore::Supplier s{.no = SupplierStore::nextSupplierNo(), .name = "宏达建材", .flags = "10000"};
//   if (const StoreOutcome r = SupplierStore::addSupplier(s); !r) ...
struct DocField;

namespace SupplierStore {

// ---- suppliers ---------------------------------------------------------------------------------

struct Supplier {
    int no = 0;
    QString name, contact, title, post, phone, address;
    Num::Decimal limit = Num::Decimal::of(100.0); // 付款限额, percent of the delivered value that may be paid
    QString bank, account;
    QString flags;      // 类别: five "0"/"1" — 大材, 零星材料, 机械设备, 租赁材料, 运输
    bool costed = true; // 核算标志
};

// The refusal of a combination of category flags, empty when it may be saved.
QString flagsProblem(const QString& flags);
// The payment's 供应商类别 for a supplier's flags: the first kind it provides.
QString kindOfFlags(const QString& flags);

// All suppliers by 编号, or the one numbered.
QList<Supplier> suppliers(std::optional<int> no = {});
// One more than any supplier number stored or still named by a vehicle or a price.
int nextSupplierNo();
std::optional<Supplier> supplierNamed(const QString& name);
bool nameTaken(const QString& name);

// A new supplier: refused under a name or a number in use.
StoreOutcome addSupplier(const Supplier& s);
// Every column by 编号 but the name, which other tables use as the supplier's key.
StoreOutcome updateSupplier(const Supplier& s);
// Refused while a delivery, payment, settlement, rental, vehicle or price names the supplier.
StoreOutcome removeSupplier(int no);

// ---- vehicles ----------------------------------------------------------------------------------

struct Vehicle {
    int no = 0;
    QString supplier; // the supplier's name; the store keeps its number
    QString kind, plate;
    Num::Decimal load, tripPrice;
};
// The row a shown vehicle or price was loaded from.
struct RowKey {
    int no = 0;
    QString supplier;
};

// All vehicles by supplier and number, or one supplier's by number.
QList<Vehicle> vehicles(std::optional<int> supplierNo = {});
int nextVehicleNo(const QString& supplier);
bool isCarrier(const QString& supplier);
bool plateTaken(const QString& plate);
// Insert, or update of the loaded row (which may move to another supplier and number).
StoreOutcome saveVehicle(const Vehicle& v, const std::optional<RowKey>& loaded);
StoreOutcome removeVehicle(const RowKey& key);

// ---- prices ------------------------------------------------------------------------------------

struct Price {
    int no = 0;
    QString supplier, name, grade;
    Num::Decimal price;
    QString note, unit;
    QString kind; // 材料大类: the catalogue's category of the 品名 and 规格; not stored with the price
};

// All prices by supplier and number, or one supplier's by number.
QList<Price> prices(std::optional<int> supplierNo = {});
int nextPriceNo(const QString& supplier);
bool priceExists(const QString& supplier, const QString& name, const QString& grade);
// Suppliers whose flags include the category text's ("大材" … "运输"); none for another text.
QStringList suppliersOfKind(const QString& kind);
// The lists of the vehicle and price entries: every supplier's name; the catalogue's 品名 of a
// category, and the 规格 of a category's 品名.
QStringList supplierNames();
QStringList productNames(const QString& kind);
QStringList grades(const QString& kind, const QString& name);
// Insert or update of the loaded row; `rewriteRent` also gives the firm's rentals of this
// 品名 that are not yet settled the new daily rent, in the same transaction.
StoreOutcome savePrice(const Price& p, const std::optional<RowKey>& loaded, bool rewriteRent);
StoreOutcome removePrice(const RowKey& key);

// ---- payments ----------------------------------------------------------------------------------

struct Payment {
    int no = 0; // 工资编号
    QString date, supplier, method;
    Num::Decimal amount;
    QString bank, account, bill, note;
    QString kind; // 付款类别 "应付" / "预付"
    QString site;
    QString words; // 大写: the amount's words, as stored; a save writes them from the amount
};

// All payments by site and number, or those to the named supplier by number.
QList<Payment> payments(const QString& supplier = {});
int nextPaymentNo();
QString paymentLedgerNo(int no);
bool isSettled(int paymentNo);
// Insert or update: a payment not in cash needs its bank and account, one against deliveries
// ("应付") is capped by what may be paid at the site (the payment itself left out), a settled
// payment takes no change. Stores the amount's words and the supplier's kind, keeps the ledger
// row "GysFk"+number and leaves a copy of the payment in the scratch table for its voucher (the
// outcome's print).
StoreOutcome savePayment(const Payment& p, bool adding);
// The payment and its ledger row; a settled payment is refused.
StoreOutcome removePayment(int no);
// The voucher row of the payment as shown, into a fresh scratch table; nullopt with the reason.
std::optional<PrintTable> writeVoucher(const Payment& p, QString* error);
// The columns of 供应商帐目明细 a payment writes, in its order, each with its name in messages:
// 支取金额 is money, 日期 a date. Its voucher and the payment reports read the same.
const QList<DocField>& paymentFields();

inline const QString kSupplierExists = QStringLiteral("您添加或修改的供应商已经存在，请核实");
inline const QString kNoSupplier = QStringLiteral("你没有登记该供应商信息或该供应商信息已经被删除！");
inline const QString kPlateExists = QStringLiteral("您添加运输工具已经存在，请核实");
inline const QString kPriceExists = QStringLiteral("您要添加的信息已经存在，请核实");
inline const QString kSettledPayment = QStringLiteral("该付款已经结算，不能修改或删除！");
inline const QString kMissingRow = QStringLiteral("没有找到要修改或删除的记录");

} // namespace SupplierStore
