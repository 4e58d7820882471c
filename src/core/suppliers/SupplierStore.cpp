/*
 * Keeps suppliers and the vehicles, prices and payments recorded under them, refusing bad entries
 * with a message for the user. Vehicles and prices refer to a supplier by number, so their writers
 * first turn the name into a number; payments carry the name itself. Updates and deletions run in
 * a transaction and fail when they touch no row. Saving a payment also checks an 应付 amount against
 * what SupplierDue says is payable, replaces the payment's ledger row and leaves a copy of the
 * stored row for printing. A settled payment can be neither changed nor removed.
 */
#include "core/suppliers/SupplierStore.h"

#include "core/common/ChineseAmount.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/documents/MoneyLedgerStore.h"
#include "core/documents/StoreRows.h"
#include "core/masterdata/MasterDataStore.h"
#include "core/suppliers/SupplierDueStore.h"

#include <QSqlQuery>

namespace SupplierStore {

using namespace StoreSteps;
using Num::Decimal;

namespace {

const QString kSuppliers = QStringLiteral("原材料供应商");
const QString kVehicles = QStringLiteral("运输工具表");
const QString kPrices = QStringLiteral("材料价格表");
const QString kPayments = QStringLiteral("供应商帐目明细");
const QString kCash = QStringLiteral("现金");

// The category texts of the five flag positions.
const QStringList kKinds = {QStringLiteral("大材"), QStringLiteral("零星材料"), QStringLiteral("机械设备"),
                            QStringLiteral("租赁材料"), QStringLiteral("运输")};

// Text is trimmed here on its way into rows and conditions, so padding typed into a form neither
// gets stored nor spoils a comparison with trimmed column text.
QString t(const QString& s) {
    return s.trimmed();
}

// Gives nullopt when no row has the trimmed name, so that callers can tell an unknown supplier
// from a number. Saving or removing a vehicle or a price stops in that case.
std::optional<int> supplierNo(const QString& name) {
    const QVariant v =
        Sql::scalar(QStringLiteral("SELECT 编号 FROM 原材料供应商 WHERE 供应商名称 = ?"), {t(name)});
    if (!v.isValid()) return std::nullopt;
    return v.toInt();
}

// Vehicles and prices are numbered separately under each supplier: with 7 as the highest number
// under one supplier the next is 8, whatever the others have. The number alone therefore does not
// identify a row, which is why updates and deletions also match 供应商编号. An unknown supplier starts
// at 1.
int nextOf(const QString& table, const QString& supplier) {
    const std::optional<int> no = supplierNo(supplier);
    if (!no) return 1;
    return GetMaxNo(QStringLiteral("SELECT max(编号) FROM %1 WHERE 供应商编号 = ?").arg(table), {*no}) + 1;
}

// The tables that name a supplier by name, with the column they name it in.
const std::pair<const char*, const char*> kNamedBy[] = {
    {"材料入库表", "姓名"},         {"大材直进直出表", "姓名"},       {"零星材料入库表", "姓名"},
    {"零星材料直进直出表", "姓名"}, {"固定资产管理表", "供应商名称"}, {"设备租赁表", "供应商名称"},
    {"运力明细表", "姓名"},         {"租赁明细表", "姓名"},           {"供应商帐目明细", "姓名"},
    {"供应商结算表", "姓名"}};

// The first table still naming the supplier; empty when none does.
QString tableNaming(int no, const QString& name, QString* error) {
    // Table and column names cannot be bound as parameters, so they are put into the text from the
    // constant list; only the supplier's name is bound.
    for (const auto& [table, column] : kNamedBy) {
        bool ok = false;
        const QVariant v = Sql::scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                                           .arg(QString::fromUtf8(table), QString::fromUtf8(column)),
                                       {name}, &ok, error);
        if (!ok) return {};
        if (v.isValid()) return QString::fromUtf8(table);
    }
    // These two tables hold the supplier's number instead of its name, so they are searched by
    // 供应商编号.
    for (const QString& table : {kVehicles, kPrices}) {
        bool ok = false;
        const QVariant v = Sql::scalar(
            QStringLiteral("SELECT 1 FROM %1 WHERE 供应商编号 = ? LIMIT 1").arg(table), {no}, &ok, error);
        if (!ok) return {};
        if (v.isValid()) return table;
    }
    return {};
}

// The order is that of kSupplierColumns, kSupplierLabels and the statements in addSupplier and
// updateSupplier, because values are bound by position. A new field has to go into all of them at
// the same place. The name is left out since an update does not write it.
QVariantList supplierValues(const Supplier& s) {
    return {t(s.contact), t(s.title),   t(s.post),          t(s.phone), t(s.address),
            t(s.bank),    t(s.account), s.limit.toDouble(), t(s.flags), s.costed ? 1 : 0};
}

const QStringList kSupplierColumns = {QStringLiteral("姓名"),     QStringLiteral("法人职务"),
                                      QStringLiteral("邮政编号"), QStringLiteral("电话"),
                                      QStringLiteral("地址"),     QStringLiteral("银行"),
                                      QStringLiteral("银行帐号"), QStringLiteral("付款限额"),
                                      QStringLiteral("类别"),     QStringLiteral("核算标志")};
const QStringList kSupplierLabels = {QStringLiteral("法人(联系人)"), QStringLiteral("法人(联系人)职务"),
                                     QStringLiteral("邮政编号"),     QStringLiteral("联系电话"),
                                     QStringLiteral("地址"),         QStringLiteral("银行名称"),
                                     QStringLiteral("帐号"),         QStringLiteral("付款限额"),
                                     QStringLiteral("类别"),         QStringLiteral("核算标志")};

// Shared by adding and updating. The name is put at the front of the columns, the values and the
// labels alike, so that the three lists stay in step for the length check.
StoreOutcome checkSupplier(const Supplier& s) {
    if (const QString m = flagsProblem(s.flags); !m.isEmpty()) return StoreOutcome::refuse(m);
    if (t(s.name).isEmpty()) return StoreOutcome::refuse(QStringLiteral("供应商名称不能为空！"));
    return lengths(kSuppliers, QStringList{QStringLiteral("供应商名称")} + kSupplierColumns,
                   QVariantList{t(s.name)} + supplierValues(s),
                   QStringList{QStringLiteral("供应商名称")} + kSupplierLabels);
}

} // namespace

// ---- suppliers ---------------------------------------------------------------------------------

QString flagsProblem(const QString& flags) {
    // mid gives an empty text past the end, so a flags text shorter than five characters counts
    // its missing positions as off.
    auto on = [&](int i) { return flags.mid(i, 1) == QLatin1String("1"); };
    if (!(on(0) || on(1) || on(2) || on(3) || on(4)))
        return QStringLiteral("请选择该供应商所提供材料或服务的类别！");
    // Positions 0 to 2 may be combined with each other, so "11000" passes. "10010" mixes the two
    // groups and is refused here, "00011" by the check that follows.
    if ((on(0) || on(1) || on(2)) && (on(3) || on(4)))
        return QStringLiteral("(大材,零星材料,机械设备)与(租赁材料,运输)之间不能复选！");
    if (on(3) && on(4)) return QStringLiteral("租赁材料和运输之间不能复选！");
    return {};
}

// The first flag set decides, so "01100" gives 零星材料 although 机械设备 is set as well. With no flag set
// the text is empty. Payments are stored with this text as their supplier's category.
QString kindOfFlags(const QString& flags) {
    for (int i = 0; i < kKinds.size(); ++i)
        if (flags.mid(i, 1) == QLatin1String("1")) return kKinds[i];
    return {};
}

namespace {

Supplier supplierOf(const RowReader& r) {
    namespace C = Col::Supplier;
    Supplier s;
    s.no = r.integer(C::no);
    s.name = r.text(C::name);
    s.contact = r.text(C::contact);
    s.title = r.text(C::title);
    s.post = r.text(C::post);
    s.phone = r.text(C::phone);
    s.address = r.text(C::address);
    s.limit = r.number(C::limit);
    s.bank = r.text(C::bank);
    s.account = r.text(C::account);
    s.flags = r.text(C::flags);
    // Only 1 reads as costed; supplierValues writes the flag back as 1 or 0.
    s.costed = r.integer(C::costed) == 1;
    return s;
}

} // namespace

QList<Supplier> suppliers(std::optional<int> no) {
    const QString sql =
        QStringLiteral("SELECT 编号, 类别, 供应商名称, 姓名, 法人职务, 邮政编号, 电话, 地址, 付款限额, "
                       "银行, 银行帐号, 核算标志 FROM 原材料供应商");
    if (no) return Records(sql + QStringLiteral(" WHERE 编号 = ?"), {*no}, supplierOf);
    return Records(sql + QStringLiteral(" ORDER BY 编号"), {}, supplierOf);
}

// Takes the highest of three maxima and adds one: with 5 among the suppliers, 8 among the vehicles
// and 6 among the prices the answer is 9. A lower number could make a new supplier the owner of
// rows left under it.
int nextSupplierNo() {
    // A number a vehicle or a price still carries is not handed out again.
    return GetMaxNo(QStringLiteral("SELECT max(n) FROM (SELECT max(编号) AS n FROM 原材料供应商 UNION ALL "
                                   "SELECT max(供应商编号) FROM 运输工具表 UNION ALL "
                                   "SELECT max(供应商编号) FROM 材料价格表)")) +
           1;
}

std::optional<Supplier> supplierNamed(const QString& name) {
    const QList<Supplier> found = Records(
        QStringLiteral("SELECT 编号, 类别, 供应商名称, 姓名, 法人职务, 邮政编号, 电话, 地址, 付款限额, "
                       "银行, 银行帐号, 核算标志 FROM 原材料供应商 WHERE 供应商名称 = ?"),
        {t(name)}, supplierOf);
    if (found.isEmpty()) return std::nullopt;
    return found.first();
}

// Compares with the trimmed column, as the guard in addSupplier does, so padding in a stored name
// does not hide a duplicate.
bool nameTaken(const QString& name) {
    return RecordExists(QStringLiteral("SELECT 1 FROM 原材料供应商 WHERE trim(供应商名称) = ?"), {t(name)});
}

// The two guards refuse a name or a number already taken, each with its own message. They are
// needed even after nextSupplierNo and nameTaken were asked, because another row may have been
// saved in between.
StoreOutcome addSupplier(const Supplier& s) {
    if (StoreOutcome r = checkSupplier(s); !r) return r;
    return insertGuarded(
        {{QStringLiteral("SELECT 1 FROM 原材料供应商 WHERE trim(供应商名称) = ?"),
          {t(s.name)},
          kSupplierExists},
         {QStringLiteral("SELECT 1 FROM 原材料供应商 WHERE 编号 = ?"),
          {s.no},
          QStringLiteral("该编号已经存在，请重新添加！")}},
        QStringLiteral(
            "INSERT INTO 原材料供应商 (编号, 供应商名称, 姓名, 法人职务, 邮政编号, 电话, 地址, 银行, "
            "银行帐号, 付款限额, 类别, 核算标志) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        QVariantList{s.no, t(s.name)} + supplierValues(s));
}

// The name is checked but not written: the tables in kNamedBy refer to the supplier by that text,
// and a changed name would cut their rows loose. The row is found by 编号, which is bound last,
// after the values of the SET list.
StoreOutcome updateSupplier(const Supplier& s) {
    if (StoreOutcome r = checkSupplier(s); !r) return r;
    return inTransaction([&](Transaction& tx) {
        if (StoreOutcome r =
                exec(QStringLiteral("UPDATE 原材料供应商 SET 姓名 = ?, 法人职务 = ?, 邮政编号 = ?, "
                                    "电话 = ?, 地址 = ?, 银行 = ?, 银行帐号 = ?, 付款限额 = ?, 类别 = ?, "
                                    "核算标志 = ? WHERE 编号 = ?"),
                     supplierValues(s) + QVariantList{s.no});
            !r)
            return r;
        return commitIfChanged(tx, kMissingRow);
    });
}

StoreOutcome removeSupplier(int no) {
    return inTransaction([&](Transaction& tx) {
        // The name is read from the stored row first, because the search for uses needs both the
        // name and the number. The search comes before the deletion so that no row is left
        // pointing at a supplier that is gone.
        const QVariant name =
            Sql::scalar(QStringLiteral("SELECT 供应商名称 FROM 原材料供应商 WHERE 编号 = ?"), {no});
        if (!name.isValid()) return StoreOutcome::fail(kMissingRow);
        QString err;
        const QString user = tableNaming(no, name.toString(), &err);
        // Looked at before the table name, since a failed search also returns an empty name and
        // would otherwise be taken for a supplier nobody uses.
        if (!err.isEmpty()) return StoreOutcome::fail(err);
        if (!user.isEmpty())
            return StoreOutcome::refuse(QStringLiteral("该供应商已在%1中使用，不能删除！").arg(user));
        if (StoreOutcome r = exec(QStringLiteral("DELETE FROM 原材料供应商 WHERE 编号 = ?"), {no}); !r)
            return r;
        return commitIfChanged(tx, kMissingRow);
    });
}

// ---- vehicles ----------------------------------------------------------------------------------

namespace {

Vehicle vehicleOf(const RowReader& r) {
    namespace C = Col::SupplierVehicle;
    Vehicle v;
    v.no = r.integer(C::no);
    v.supplier = r.text(Col::Supplier::name);
    v.kind = r.text(C::kind);
    v.plate = r.text(C::plate);
    v.load = r.number(C::load);
    v.tripPrice = r.number(C::tripPrice);
    return v;
}

} // namespace

QList<Vehicle> vehicles(std::optional<int> supplierNo) {
    // Both tables have a 编号, so the columns get aliases under which vehicleOf reads them. The join
    // leaves out vehicles whose supplier number has no supplier row.
    const QString sql =
        QStringLiteral("SELECT a.编号 AS 编号, b.供应商名称 AS 供应商名称, a.运输工具 AS 运输工具, "
                       "a.车牌号 AS 车牌号, a.标准货载 AS 标准货载, a.运力平均单价 AS 运力平均单价 "
                       "FROM 运输工具表 AS a, 原材料供应商 AS b WHERE b.编号 = a.供应商编号");
    if (supplierNo)
        return Records(sql + QStringLiteral(" AND a.供应商编号 = ? ORDER BY a.编号"), {*supplierNo},
                       vehicleOf);
    return Records(sql + QStringLiteral(" ORDER BY b.编号, a.编号"), {}, vehicleOf);
}

int nextVehicleNo(const QString& supplier) {
    return nextOf(kVehicles, supplier);
}

// The flag at index 4 stands for 运输, so "00001" is a carrier. A name no supplier has gives false.
bool isCarrier(const QString& supplier) {
    const std::optional<Supplier> s = supplierNamed(supplier);
    return s && s->flags.mid(4, 1) == QLatin1String("1");
}

bool plateTaken(const QString& plate) {
    return RecordExists(QStringLiteral("SELECT 1 FROM 运输工具表 WHERE trim(车牌号) = ?"), {t(plate)});
}

namespace {

// Insert, or update of the loaded row found by its own number and supplier; a statement that
// touches no row is a failure.
StoreOutcome writeKeyed(const QString& table, const QStringList& columns, const QVariantList& values,
                        const std::optional<RowKey>& loaded) {
    QString err;
    std::optional<int> was;
    // The loaded key is resolved apart from the new values, because an edit may change both. A row
    // loaded as number 3 of supplier 2 and saved as number 4 of supplier 5 is found by 3 and 2,
    // and the SET list then writes 4 and 5.
    if (loaded) {
        was = supplierNo(loaded->supplier);
        if (!was) return StoreOutcome::fail(kMissingRow);
    }
    return inTransaction([&](Transaction& tx) {
        if (!loaded) {
            if (!StoreRows::insert(table, columns, values, &err)) return StoreOutcome::fail(err);
            return commit(tx);
        }
        QStringList sets;
        for (const QString& c : columns)
            sets << c + QStringLiteral(" = ?");
        // The key is bound after the values because its placeholders stand last in the statement.
        if (StoreOutcome r = exec(QStringLiteral("UPDATE %1 SET %2 WHERE 编号 = ? AND 供应商编号 = ?")
                                      .arg(table, sets.join(QStringLiteral(", "))),
                                  values + QVariantList{loaded->no, *was});
            !r)
            return r;
        return commitIfChanged(tx, kMissingRow);
    });
}

// Serves vehicles and prices alike. A supplier name that no longer resolves is answered like a row
// that is gone, since without the number the row cannot be found.
StoreOutcome removeKeyed(const QString& table, const RowKey& key) {
    const std::optional<int> sup = supplierNo(key.supplier);
    if (!sup) return StoreOutcome::fail(kMissingRow);
    return inTransaction([&](Transaction& tx) {
        if (StoreOutcome r =
                exec(QStringLiteral("DELETE FROM %1 WHERE 编号 = ? AND 供应商编号 = ?").arg(table),
                     {key.no, *sup});
            !r)
            return r;
        return commitIfChanged(tx, kMissingRow);
    });
}

} // namespace

namespace {
// A supplier name no row has: the look-up's word, then the save's refusal.
StoreOutcome unknownSupplier() {
    StoreOutcome r = StoreOutcome::refuse(kNoSupplier);
    r.notes.append({StockMessage::Kind::Information, QStringLiteral("数据库中不存在信息，请核实！"), {}});
    return r;
}
} // namespace

// `loaded` decides what is written: nullopt adds a row, a key rewrites the row it names. The
// supplier entered is resolved here to the number the row will carry, while writeKeyed resolves
// the one in the key.
StoreOutcome saveVehicle(const Vehicle& v, const std::optional<RowKey>& loaded) {
    const std::optional<int> sup = supplierNo(v.supplier);
    if (!sup) return unknownSupplier();
    const QStringList cols = {QStringLiteral("编号"),     QStringLiteral("供应商编号"),
                              QStringLiteral("运输工具"), QStringLiteral("车牌号"),
                              QStringLiteral("标准货载"), QStringLiteral("运力平均单价")};
    // Matches the column list above and the labels below position by position.
    const QVariantList vals = {v.no, *sup, t(v.kind), t(v.plate), v.load.toDouble(), v.tripPrice.toDouble()};
    if (StoreOutcome r =
            lengths(kVehicles, cols, vals,
                    {QStringLiteral("编号"), QStringLiteral("供应商"), QStringLiteral("运输工具名称"),
                     QStringLiteral("车牌号"), QStringLiteral("标准货载量"), QStringLiteral("运力平均单价")});
        !r)
        return r;
    return writeKeyed(kVehicles, cols, vals, loaded);
}

StoreOutcome removeVehicle(const RowKey& key) {
    return removeKeyed(kVehicles, key);
}

// ---- prices ------------------------------------------------------------------------------------

namespace {

Price priceOf(const RowReader& r) {
    namespace C = Col::SupplierPrice;
    Price p;
    p.no = r.integer(C::no);
    p.supplier = r.text(Col::Supplier::name);
    p.kind = r.text(Col::CatalogueItem::kind);
    p.name = r.text(C::name);
    p.grade = r.text(C::grade);
    p.price = r.number(C::price);
    p.note = r.text(C::note);
    p.unit = r.text(C::unit);
    return p;
}

} // namespace

QList<Price> prices(std::optional<int> supplierNo) {
    // 类别 is looked up in 材料规格表 by the trimmed product name and grade, and is NULL when the
    // catalogue has no such pair. LIMIT 1 keeps the subquery to one value when the pair is listed
    // more than once.
    const QString sql = QStringLiteral(
        "SELECT a.编号 AS 编号, b.供应商名称 AS 供应商名称, (SELECT c.类别 FROM 材料规格表 c WHERE c.品名 = "
        "trim(a.品名) AND c.规格 = trim(a.规格) LIMIT 1) AS 类别, a.品名 AS 品名, a.规格 AS 规格, "
        "a.单位平均价格 AS 单位平均价格, a.备注 AS 备注, a.单位 AS 单位 "
        "FROM 材料价格表 AS a, 原材料供应商 AS b WHERE b.编号 = a.供应商编号");
    if (supplierNo)
        return Records(sql + QStringLiteral(" AND a.供应商编号 = ? ORDER BY a.编号"), {*supplierNo}, priceOf);
    return Records(sql + QStringLiteral(" ORDER BY b.编号, a.编号"), {}, priceOf);
}

int nextPriceNo(const QString& supplier) {
    return nextOf(kPrices, supplier);
}

// The test is per supplier and on name and grade together, so one product may have a price for
// each of its grades. An unknown supplier gives false.
bool priceExists(const QString& supplier, const QString& name, const QString& grade) {
    const std::optional<int> sup = supplierNo(supplier);
    return sup &&
           RecordExists(QStringLiteral("SELECT 1 FROM 材料价格表 WHERE 供应商编号 = ? AND trim(品名) = ? "
                                       "AND trim(规格) = ?"),
                        {*sup, t(name), t(grade)});
}

namespace {
// The names a statement lists under `column`, a NULL as the empty text.
QStringList names(const QString& column, const QString& sql, const QVariantList& params = {}) {
    return Records(sql, params, [&column](const RowReader& r) { return r.shown(column); });
}
} // namespace

QStringList suppliersOfKind(const QString& kind) {
    // SQL's substr counts from 1 and kKinds from 0, hence the i + 1 below: 运输 is index 4 and is
    // tested at position 5. A kind outside the list gives no names.
    const int i = kKinds.indexOf(t(kind));
    if (i < 0) return {};
    return names(Col::Supplier::name,
                 QStringLiteral("SELECT DISTINCT 供应商名称 FROM 原材料供应商 WHERE substr(类别, ?, 1) = '1' "
                                "ORDER BY 编号"),
                 {i + 1});
}

QStringList supplierNames() {
    return names(Col::Supplier::name,
                 QStringLiteral("SELECT DISTINCT 供应商名称 FROM 原材料供应商 WHERE 供应商名称 IS NOT NULL"));
}

QStringList productNames(const QString& kind) {
    return names(Col::ProductName::name,
                 QStringLiteral("SELECT 品名 FROM 材料品名表 WHERE 类别 = ? AND 品名 IS NOT NULL"),
                 {t(kind)});
}

QStringList grades(const QString& kind, const QString& name) {
    return names(
        Col::CatalogueItem::grade,
        QStringLiteral("SELECT 规格 FROM 材料规格表 WHERE 类别 = ? AND 品名 = ? AND 规格 IS NOT NULL"),
        {t(kind), t(name)});
}

// With `rewriteRent` the new price also becomes the 日租金 of the unsettled rentals with the same
// supplier and product name; the grade takes no part in that match. The lengths are checked before
// either table is written.
StoreOutcome savePrice(const Price& p, const std::optional<RowKey>& loaded, bool rewriteRent) {
    const std::optional<int> sup = supplierNo(p.supplier);
    if (!sup) return unknownSupplier();
    const QStringList cols = {QStringLiteral("编号"), QStringLiteral("供应商编号"),   QStringLiteral("品名"),
                              QStringLiteral("规格"), QStringLiteral("单位平均价格"), QStringLiteral("备注"),
                              QStringLiteral("单位")};
    const QVariantList vals = {p.no, *sup, t(p.name), t(p.grade), p.price.toDouble(), t(p.note), t(p.unit)};
    if (StoreOutcome r = lengths(kPrices, cols, vals,
                                 {QStringLiteral("编号"), QStringLiteral("供应商"), QStringLiteral("品名"),
                                  QStringLiteral("规格"), QStringLiteral("单位平均价格"),
                                  QStringLiteral("备注"), QStringLiteral("单位")});
        !r)
        return r;
    return inTransaction([&](Transaction& tx) {
        // Rentals already settled keep the rent they were paid at.
        if (rewriteRent)
            if (StoreOutcome r =
                    exec(QStringLiteral("UPDATE 租赁明细表 SET 日租金 = ? WHERE 姓名 = ? AND 品名 = ? "
                                        "AND 结算标志 = 0"),
                         {p.price.toDouble(), t(p.supplier), t(p.name)});
                !r)
                return r;
        if (StoreOutcome r = writeKeyed(kPrices, cols, vals, loaded); !r) return r;
        return commit(tx);
    });
}

StoreOutcome removePrice(const RowKey& key) {
    return removeKeyed(kPrices, key);
}

// ---- payments ----------------------------------------------------------------------------------

namespace {

Payment paymentOf(const RowReader& r) {
    namespace C = Col::SupplierPayment;
    Payment p;
    p.no = r.integer(C::no);
    p.date = r.text(C::date);
    p.supplier = r.text(C::supplier);
    p.method = r.text(C::method);
    p.amount = r.number(C::amount);
    p.words = r.text(C::words);
    p.bank = r.text(C::bank);
    p.account = r.text(C::account);
    p.bill = r.text(C::bill);
    p.note = r.text(C::note);
    p.kind = r.text(C::kind);
    p.site = r.text(C::site);
    return p;
}

} // namespace

// A null text lists all payments, while an empty text that is not null is a condition and matches
// only payments with an empty name. A caller that wants the whole register has to pass a null
// QString.
QList<Payment> payments(const QString& supplier) {
    const QString sql =
        QStringLiteral("SELECT 工资编号, 日期, 姓名, 类别, 支取金额, 大写, 银行, 银行帐号, 票据号码, "
                       "备注, 付款类别, 工地名称 FROM 供应商帐目明细");
    if (!supplier.isNull())
        return Records(sql + QStringLiteral(" WHERE 姓名 = ? ORDER BY 工资编号"), {t(supplier)}, paymentOf);
    return Records(sql + QStringLiteral(" ORDER BY 工地名称, 工资编号"), {}, paymentOf);
}

int nextPaymentNo() {
    return GetMaxNo(QStringLiteral("SELECT max(工资编号) FROM 供应商帐目明细")) + 1;
}

// Ties a payment to its ledger row: payment 12 is "GysFk12" there. Saving and removing find the
// row by this text, so a changed form would no longer reach rows already written.
QString paymentLedgerNo(int no) {
    return QStringLiteral("GysFk") + QString::number(no);
}

// Also false when the payment does not exist, which is why saving and removing test for a missing
// row separately.
bool isSettled(int paymentNo) {
    return RecordExists(QStringLiteral("SELECT 1 FROM 供应商帐目明细 WHERE 工资编号 = ? AND 结算标志 <> 0"),
                        {paymentNo});
}

namespace {

// The values follow the order of paymentFields. savePayment relies on two positions: 0 is the
// number, which an update skips, and 3 is the amount it compares with the bound. `kind` is the
// supplier's category, whereas p.kind, the last value, is the payment's own. A blank note is
// stored as 无.
QVariantList paymentValues(const Payment& p, const QString& kind) {
    // The figure and the words are both made from the rounded amount, so they cannot disagree on
    // the voucher.
    const double amount = p.amount.rounded(Decimal::kMoney).toDouble();
    return {p.no,
            t(p.supplier),
            p.date,
            amount,
            t(p.method),
            t(p.note).isEmpty() ? QStringLiteral("无") : t(p.note),
            AmountInWords(p.amount.rounded(Decimal::kMoney)),
            t(p.bank),
            t(p.account),
            t(p.bill),
            kind,
            t(p.site),
            t(p.kind)};
}

// The ledger's 摘要 holds 50 characters: a long supplier name is cut, never the save refused.
QString summary(const QString& supplier, const QString& middle, const QString& method) {
    // The tail is kept whole and the front gives way. With 应付 and 现金 the tail takes 6 characters,
    // which leaves 44 for the front; the label uses 4 of them, so a name is cut after 40.
    const QString tail = middle + QLatin1Char('(') + method + QLatin1Char(')');
    return (QStringLiteral("供应商:") + supplier).left(50 - int(tail.size())) + tail;
}

} // namespace

// What the entry alone can show is refused first. Then the print copy is started, and one
// transaction tests the stored state, writes the payment, replaces its ledger row and copies the
// result.
StoreOutcome savePayment(const Payment& p, bool adding) {
    if (t(p.supplier).isEmpty() || t(p.method).isEmpty())
        return StoreOutcome::refuse(QStringLiteral("请把信息填写完整！"));
    if (p.date.isEmpty()) return StoreOutcome::refuse(QStringLiteral("支取日期不能为空！"));
    if (const QString m = MoneyLedger::missingBank(t(p.method), t(p.bank), t(p.account)); !m.isEmpty())
        return StoreOutcome::refuse(m);
    const std::optional<Supplier> sup = supplierNamed(p.supplier);
    // A name without a supplier row gives an empty category here.
    const QVariantList vals = paymentValues(p, sup ? kindOfFlags(sup->flags) : QString());
    const QStringList columns = columnsOf(paymentFields());
    if (StoreOutcome r = lengths(kPayments, columns, vals, StoreRows::labels(paymentFields())); !r) return r;
    MoneyLedger::Entry e;
    e.date = p.date;
    e.summary = summary(t(p.supplier), t(p.kind), t(p.method));
    // Rounded like the stored amount, so the ledger and the payment register show the same figure.
    e.credit = p.amount.rounded(Decimal::kMoney);
    e.method = t(p.method);
    e.no = paymentLedgerNo(p.no);
    e.account = t(p.account);
    e.site = t(p.site);
    if (const QString m = MoneyLedger::tooLong(e); !m.isEmpty()) return StoreOutcome::refuse(m);

    QString err;
    // Started ahead of the transaction, so that a scratch table that cannot be prepared ends the
    // save before the payment is written.
    const std::optional<PrintTable> copy = StoreRows::startPrintCopy(kPayments, paymentFields(), &err);
    if (!copy) return StoreOutcome::fail(err);
    return inTransaction([&](Transaction& tx) {
        if (!adding && isSettled(p.no)) return StoreOutcome::refuse(kSettledPayment);
        // Passing p.no leaves this payment's old amount out, or an edit would count it as well as
        // the new one. With 1000 due, a limit of 100 % and 600 in other payments, 400 may be paid,
        // whether this payment is new or stood at 300 before.
        if (t(p.kind) == QStringLiteral("应付")) {
            // The bound is taken inside the transaction, from every other payment as stored.
            const SupplierDue::Payable can = SupplierDue::payable(p.supplier, p.site, p.no);
            if (!can.ok) return StoreOutcome::refuse(can.message);
            // Compares the rounded amount that is going to be stored; one equal to the bound
            // passes.
            if (Decimal::of(vals[3]) > can.amount)
                return StoreOutcome::refuse(QStringLiteral("您填写的金额已经大于可付款金额，可付款金额为：") +
                                            can.amount.text() + QStringLiteral("元"));
        }
        if (adding) {
            if (RecordExists(QStringLiteral("SELECT 1 FROM 供应商帐目明细 WHERE 工资编号 = ?"), {p.no}))
                return StoreOutcome::refuse(QStringLiteral("该编号已经存在，请重新添加！"));
            if (!StoreRows::insert(kPayments, columns, vals, &err)) return StoreOutcome::fail(err);
        } else {
            QStringList sets;
            // Starts at 1 because column 0 is the number, which serves as the key in the WHERE
            // clause. vals.mid(1) drops the same entry, so placeholders and values stay aligned.
            for (int i = 1; i < columns.size(); ++i)
                sets << columns[i] + QStringLiteral(" = ?");
            if (StoreOutcome r = exec(QStringLiteral("UPDATE 供应商帐目明细 SET %1 WHERE 工资编号 = ?")
                                          .arg(sets.join(QStringLiteral(", "))),
                                      vals.mid(1) + QVariantList{p.no});
                !r)
                return r;
            // Read directly after the update, before another statement replaces the count. A
            // payment that is gone thus fails before its ledger row is touched.
            if (Sql::changes() == 0) return StoreOutcome::fail(kMissingRow);
            // A payment whose ledger row went missing gets it back.
            if (!MoneyLedger::removeFor(e.no, &err)) return StoreOutcome::fail(err);
        }
        // An edit has removed its old entry by now, so the same append serves new and edited
        // payments without leaving two ledger rows for one payment.
        if (!MoneyLedger::append(e, &err)) return StoreOutcome::fail(err);
        // Comes after the write and inside the same transaction, so the copy holds the row as just
        // stored.
        if (!CopyIntoFindTable(QStringLiteral("供应商帐目明细"), QStringLiteral("工资编号 = ?"), {p.no},
                               copy->table, &err))
            return StoreOutcome::fail(err);
        return commit(tx).withPrint(copy);
    });
}

// A settled payment stays because a settlement has already counted it. The payment and its ledger
// row go in one transaction, so the ledger does not keep an expense whose payment is gone.
StoreOutcome removePayment(int no) {
    return inTransaction([&](Transaction& tx) {
        if (isSettled(no)) return StoreOutcome::refuse(kSettledPayment);
        if (StoreOutcome r = exec(QStringLiteral("DELETE FROM 供应商帐目明细 WHERE 工资编号 = ?"), {no}); !r)
            return r;
        if (Sql::changes() == 0) return StoreOutcome::fail(kMissingRow);
        QString err;
        if (!MoneyLedger::removeFor(paymentLedgerNo(no), &err)) return StoreOutcome::fail(err);
        return commit(tx);
    });
}

// paymentValues fills this list by position, and the update in savePayment takes the first column
// as the key, so a column is added or moved in both places together. The list is built on the
// first call and kept, so the returned reference stays valid.
const QList<DocField>& paymentFields() {
    namespace C = Col::SupplierPayment;
    using F = DocField;
    static const QList<DocField> fields{
        {C::no, FieldType::Number, QStringLiteral("编号"), 0, ValueKind::Code},
        F::text(C::supplier, QStringLiteral("供应商名称")),
        {C::date, FieldType::Date, QStringLiteral("发生日期")},
        DocField::money(C::amount),
        F::text(C::method, QStringLiteral("付款方式")),
        F::text(C::note),
        F::text(C::words),
        F::text(C::bank),
        F::text(C::account),
        F::text(C::bill, QStringLiteral("票据编号")),
        F::text(C::supplierKind),
        F::text(C::site),
        F::text(C::kind)};
    return fields;
}

// Prints a payment from the values given, without reading or writing 供应商帐目明细 or the ledger, so an
// entry need not be saved to have a voucher. The checks of savePayment are not made here. The
// values still pass through paymentValues and get the same rounding, words and category as a saved
// row.
std::optional<PrintTable> writeVoucher(const Payment& p, QString* error) {
    std::optional<PrintTable> copy = StoreRows::startPrintCopy(kPayments, paymentFields(), error);
    if (!copy) return std::nullopt;
    const std::optional<Supplier> sup = supplierNamed(p.supplier);
    QVariantList vals = paymentValues(p, sup ? kindOfFlags(sup->flags) : QString());
    if (!StoreRows::insert(copy->table, columnsOf(paymentFields()), vals, error)) return std::nullopt;
    return copy;
}

} // namespace SupplierStore
