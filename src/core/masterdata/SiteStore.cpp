/*
 * Loads, checks and saves building sites and the contractors, pick-up persons and stages that hang
 * under them. The list functions run one SELECT, turn its rows into Site or Named values and
 * report a failed query through ok and error. Adds and renames first pass a check that refuses a
 * blank name or a missing parent, then go through insertGuarded or through a transaction that ends
 * in commitIfChanged. Contractors and stages share one add and rename path, driven by a small
 * description of their table. No site data is kept between calls.
 */
#include "core/masterdata/SiteStore.h"

#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/db/SchemaDef.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/documents/DocSpec.h"
#include "core/documents/StoreRows.h"
#include "core/masterdata/MasterDataStore.h"

#include <QSqlQuery>

namespace SiteStore {

using namespace StoreSteps;

// Declares which columns are figures and of what kind; siteValues hands the list to
// StoreRows::normalised. A further figure needs its place here and also in kSiteColumns, siteRows,
// checkSite, siteValues and the INSERT and UPDATE texts.
const QList<DocField>& fields() {
    namespace C = Col::Site;
    using F = DocField;
    static const QList<DocField> declared{F::number(C::area),          F::money(C::budget),
                                          F::money(C::materialBudget), F::money(C::labourBudget),
                                          F::money(C::machineBudget),  F::money(C::otherBudget)};
    return declared;
}

namespace {

// Both site lists put this text into their SELECT and pass the result to siteRows, so a column
// that siteRows reads has to be named here.
const QString kSiteColumns = QStringLiteral("工地编号, 工地名称, 结构, 建筑面积, 项目地址, 开始日期, "
                                            "竣工日期, 预算金额, 材料费预算, 人工费预算, 机械费预算, "
                                            "其它费预算");

// NULL becomes an empty string. Text that parseDate cannot read is passed through unchanged, so an
// odd stored value still shows up in the list instead of vanishing.
QString dateText(const QVariant& v) {
    if (v.isNull()) return {};
    const auto d = DateUtil::parseDate(v.toString());
    return d ? DateUtil::shortDate(*d) : v.toString();
}
QVariant dbDate(const QString& text) {
    const QString d = DateUtil::toDbDate(text);
    // An empty result is bound as a null of string type, so the column receives NULL and not an
    // empty text; dateText turns that NULL back into an empty string on reading.
    return d.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(d);
}

// Expects a query that has run but has not been stepped yet: the first next() moves onto the first
// row.
QList<Site> siteRows(QSqlQuery& q) {
    namespace C = Col::Site;
    QList<Site> out;
    while (q.next()) {
        Site s;
        s.no = q.value(C::no).toInt();
        s.name = Sql::text(q.value(C::name));
        s.structure = Sql::text(q.value(C::structure));
        // Only the area keeps the difference between NULL and 0. The budgets below are plain
        // decimals, so they have no unset state.
        if (const QVariant area = q.value(C::area); !area.isNull()) s.area = Num::Decimal::of(area);
        s.address = Sql::text(q.value(C::address));
        s.startDate = dateText(q.value(C::startDate));
        s.endDate = dateText(q.value(C::endDate));
        s.budget = Num::Decimal::of(q.value(C::budget));
        s.materialBudget = Num::Decimal::of(q.value(C::materialBudget));
        s.labourBudget = Num::Decimal::of(q.value(C::labourBudget));
        s.machineBudget = Num::Decimal::of(q.value(C::machineBudget));
        s.otherBudget = Num::Decimal::of(q.value(C::otherBudget));
        out << s;
    }
    return out;
}

// Numbered names read from the statement's number and name columns.
QList<Named> named(const QString& sql, const QVariantList& params, const ColumnName& no,
                   const ColumnName& name, bool* ok, QString* error) {
    // The result goes into a local first because ok may be null, while the loop below needs to
    // know whether the query ran.
    bool ran = false;
    QSqlQuery q = Sql::query(sql, params, &ran, error);
    if (ok) *ok = ran;
    QList<Named> out;
    while (ran && q.next())
        out << Named{q.value(no).toInt(), Sql::text(q.value(name))};
    return out;
}

// Runs before a site is added or updated and touches nothing itself. The name is tested after
// trimming, so a name of blanks only is refused as empty.
StoreOutcome checkSite(const Site& s) {
    if (s.name.trimmed().isEmpty()) return StoreOutcome::refuse(QStringLiteral("工地名称不能为空！"));
    // The figures too: an area or budget past the range is refused by the name of its box.
    namespace C = Col::Site;
    // The three lists run in parallel: column, value and the label shown to the user, nine of each
    // in the same order. Texts are trimmed as siteValues trims them, so the length checked is the
    // length stored. An unset area is checked as 0.
    return lengths(QStringLiteral("工地名称"),
                   {QStringLiteral("工地名称"), QStringLiteral("结构"), QStringLiteral("项目地址"),
                    C::area.name(), C::budget.name(), C::materialBudget.name(), C::labourBudget.name(),
                    C::machineBudget.name(), C::otherBudget.name()},
                   {s.name.trimmed(), s.structure.trimmed(), s.address.trimmed(),
                    s.area.value_or(Num::Decimal()).toDouble(), s.budget.toDouble(),
                    s.materialBudget.toDouble(), s.labourBudget.toDouble(), s.machineBudget.toDouble(),
                    s.otherBudget.toDouble()},
                   {QStringLiteral("工地名称"), QStringLiteral("结构"), QStringLiteral("项目地址"),
                    QStringLiteral("工作量"), QStringLiteral("总预算金额"), QStringLiteral("工地材料总预算"),
                    QStringLiteral("工地人工费总预算"), QStringLiteral("工地机械费总预算"),
                    QStringLiteral("工地其它直接和间接费总预算")});
}

// The row after its number, each figure rounded as its field declares.
QVariantList siteValues(const Site& s) {
    namespace C = Col::Site;
    // This order is a contract. The values below follow it, and so do the placeholders in addSite
    // and updateSite; moving a column in one place only would write values into the wrong columns.
    // The site number is left out because the INSERT takes it first and the UPDATE takes it last.
    static const QStringList columns{C::name,         C::floors,        C::structure,   C::area,
                                     C::address,      C::startDate,     C::endDate,     C::materialBudget,
                                     C::labourBudget, C::machineBudget, C::otherBudget, C::budget};
    return StoreRows::normalised(C::table, fields(), columns,
                                 {s.name.trimmed(), s.floors, s.structure.trimmed(),
                                  s.area.value_or(Num::Decimal()).toVariant(), s.address.trimmed(),
                                  dbDate(s.startDate), dbDate(s.endDate), s.materialBudget.toVariant(),
                                  s.labourBudget.toVariant(), s.machineBudget.toVariant(),
                                  s.otherBudget.toVariant(), s.budget.toVariant()});
}

// Succeeds when the site exists. A number of 0 or less skips the query and leaves ok true, so it
// ends as the refusal kNoSite; only a query that failed ends as fail with the database error.
StoreOutcome needSite(int siteNo) {
    bool ok = true;
    QString err;
    if (siteNo > 0 && found(QStringLiteral("SELECT 1 FROM 工地名称 WHERE 工地编号 = ?"), {siteNo}, &ok, &err))
        return StoreOutcome::success();
    return ok ? StoreOutcome::refuse(kNoSite) : StoreOutcome::fail(err);
}

// Checks the site first, so a missing site is reported as kNoSite and not as a missing contractor.
// The contractor is looked up under both numbers, because contractor 1 of site 2 is a different
// row from contractor 1 of site 3.
StoreOutcome needContractor(int siteNo, int contractorNo) {
    if (StoreOutcome r = needSite(siteNo); !r) return r;
    bool ok = true;
    QString err;
    if (contractorNo > 0 &&
        found(QStringLiteral("SELECT 1 FROM 承包商 WHERE 工地编号 = ? AND 承包商编号 = ?"),
              {siteNo, contractorNo}, &ok, &err))
        return StoreOutcome::success();
    return ok ? StoreOutcome::refuse(kNoContractor) : StoreOutcome::fail(err);
}

// The blank test comes first and answers with the caller's own message; lengths then checks the
// trimmed name against the given table and column, using the label for the user.
StoreOutcome needName(const QString& name, const QString& empty, const QString& table, const QString& column,
                      const QString& label) {
    if (name.trimmed().isEmpty()) return StoreOutcome::refuse(empty);
    return lengths(table, {column}, {name.trimmed()}, {label});
}

// An insert under a number the list holds is refused, then the row goes in.
StoreOutcome insertNumbered(const QString& takenSql, const QVariantList& key, const QString& insertSql,
                            const QVariantList& values) {
    return insertGuarded({{takenSql, key, kNumberTaken}}, insertSql, values);
}

// Runs one UPDATE or DELETE in its own transaction. A failed statement returns before the commit
// step, and kMissing is the message for a statement that found no row.
StoreOutcome changeOne(const QString& sql, const QVariantList& values) {
    return inTransaction([&](Transaction& tx) {
        if (StoreOutcome r = exec(sql, values); !r) return r;
        return commitIfChanged(tx, kMissing);
    });
}

} // namespace

QList<Site> sites(bool* ok, QString* error) {
    bool ran = false;
    QSqlQuery q = Sql::query(QStringLiteral("SELECT %1 FROM 工地名称 ORDER BY 工地编号").arg(kSiteColumns),
                             {}, &ran, error);
    if (ok) *ok = ran;
    // A failed query and an empty table both give an empty list; only ok and error tell them
    // apart.
    return ran ? siteRows(q) : QList<Site>();
}

QList<Site> sitesNamed(const QString& prefix, bool* ok, QString* error) {
    bool ran = false;
    QSqlQuery q =
        Sql::query(QStringLiteral("SELECT %1 FROM 工地名称 WHERE 工地名称 LIKE ? ESCAPE '\\' ORDER BY rowid")
                       .arg(kSiteColumns),
                   {Sql::likeStartsWith(prefix.trimmed())}, &ran, error);
    if (ok) *ok = ran;
    return ran ? siteRows(q) : QList<Site>();
}

QList<Named> contractors(int siteNo, bool* ok, QString* error) {
    return named(
        QStringLiteral("SELECT 承包商编号, 承包商名称 FROM 承包商 WHERE 工地编号 = ? ORDER BY 承包商编号"),
        {siteNo}, Col::Contractor::no, Col::Contractor::name, ok, error);
}

QList<Named> pickupPersons(int siteNo, int contractorNo, bool* ok, QString* error) {
    return named(
        QStringLiteral("SELECT 提货人编号, 提货人姓名 FROM 提货人 WHERE 工地编号 = ? AND 承包商编号 = ? "
                       "ORDER BY rowid"),
        {siteNo, contractorNo}, Col::Pickup::no, Col::Pickup::name, ok, error);
}

QList<Named> stages(int siteNo, bool* ok, QString* error) {
    return named(
        QStringLiteral("SELECT 进度编号, 进度标志 FROM 工程进度表 WHERE 工地编号 = ? ORDER BY 进度编号"),
        {siteNo}, Col::Stage::no, Col::Stage::name, ok, error);
}

// Gaps are not refilled: with sites 1, 2 and 5 the answer is 6. The number is only a proposal and
// reserves nothing, which is why the add functions check again that it is free.
int nextSiteNo() {
    return GetMaxNo(QStringLiteral("SELECT max(工地编号) FROM 工地名称")) + 1;
}
// Numbers run separately within each site, so two sites can both have a contractor 1. If the
// contractor with the highest number is deleted, its number is offered again.
int nextContractorNo(int siteNo) {
    return GetMaxNo(QStringLiteral("SELECT max(承包商编号) FROM 承包商 WHERE 工地编号 = ?"), {siteNo}) + 1;
}
int nextPickupNo(int siteNo, int contractorNo) {
    return GetMaxNo(
               QStringLiteral("SELECT max(提货人编号) FROM 提货人 WHERE 工地编号 = ? AND 承包商编号 = ?"),
               {siteNo, contractorNo}) +
           1;
}
int nextStageNo(int siteNo) {
    return GetMaxNo(QStringLiteral("SELECT max(进度编号) FROM 工程进度表 WHERE 工地编号 = ?"), {siteNo}) + 1;
}

bool siteExists(int siteNo) {
    // Numbers of 0 or less answer false without a query.
    return siteNo > 0 && RecordExists(QStringLiteral("SELECT 1 FROM 工地名称 WHERE 工地编号 = ?"), {siteNo});
}

// After checkSite, two guards go along with the insert: the number must be free, and so must the
// trimmed name, compared in the form in which it will be stored.
StoreOutcome addSite(const Site& s) {
    if (StoreOutcome r = checkSite(s); !r) return r;
    // The number goes in front of the twelve values from siteValues, which makes thirteen for the
    // thirteen placeholders.
    QVariantList v{s.no};
    v << siteValues(s);
    return insertGuarded(
        {{QStringLiteral("SELECT 1 FROM 工地名称 WHERE 工地编号 = ?"), {s.no}, kNumberTaken},
         {QStringLiteral("SELECT 1 FROM 工地名称 WHERE 工地名称 = ?"), {s.name.trimmed()}, kSiteNameTaken}},
        QStringLiteral("INSERT INTO 工地名称 (工地编号, 工地名称, 楼层, 结构, 建筑面积, 项目地址, 开始日期, "
                       "竣工日期, 材料费预算, 人工费预算, 机械费预算, 其它费预算, 预算金额) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        v);
}

// Checks the name and writes the row inside one transaction. The order is: no other site bears the
// name, the old name is not in use elsewhere if it changes, then the UPDATE. Each early return
// leaves before commitIfChanged.
StoreOutcome updateSite(const Site& s) {
    if (StoreOutcome r = checkSite(s); !r) return r;
    return inTransaction([&](Transaction& tx) {
        bool ok = true;
        QString err;
        const QString name = s.name.trimmed();
        // The site's own number is excluded; otherwise saving a site with its name unchanged would
        // be refused as a duplicate.
        if (found(QStringLiteral("SELECT 1 FROM 工地名称 WHERE 工地名称 = ? AND 工地编号 <> ?"), {name, s.no},
                  &ok, &err))
            return StoreOutcome::refuse(kSiteNameTaken);
        // A false from found can also come from a query that failed, so ok has to be tested before
        // the name counts as free.
        if (!ok) return StoreOutcome::fail(err);
        // Every other table names the site by its name: a name in use stays.
        QSqlQuery old =
            Sql::query(QStringLiteral("SELECT 工地名称 FROM 工地名称 WHERE 工地编号 = ?"), {s.no}, &ok, &err);
        const RowReader r(old);
        // Reads the name as it is stored now. For an unknown number the loop has no row, the
        // UPDATE then matches nothing, and kMissing is the answer.
        while (ok && old.next()) {
            const QString was = r.text(Col::Site::name);
            // A name that differs only in letter case counts as unchanged: going from "Yard a" to
            // "Yard A" skips the search through the other tables.
            if (was.compare(name, Qt::CaseInsensitive) == 0) continue;
            // Answers the name of a table that uses the old name, or an empty string if there is
            // none. A failure shows only in err, so err is tested before the answer is used.
            const QString user = References::tableNamingSite(was, &err);
            if (!err.isEmpty()) return StoreOutcome::fail(err);
            if (!user.isEmpty())
                return StoreOutcome::refuse(
                    QStringLiteral("该工地已在%1中使用，不能修改工地名称！").arg(user));
        }
        if (!ok) return StoreOutcome::fail(err);
        QVariantList v = siteValues(s);
        // The number comes last here because it fills the placeholder in the WHERE clause, after
        // the twelve SET values.
        v << s.no;
        if (StoreOutcome r = exec(QStringLiteral("UPDATE 工地名称 SET 工地名称 = ?, 楼层 = ?, 结构 = ?, "
                                                 "建筑面积 = ?, 项目地址 = ?, 开始日期 = ?, 竣工日期 = ?, "
                                                 "材料费预算 = ?, 人工费预算 = ?, 机械费预算 = ?, "
                                                 "其它费预算 = ?, 预算金额 = ? WHERE 工地编号 = ?"),
                                  v);
            !r)
            return r;
        return commitIfChanged(tx, kMissing);
    });
}

namespace {

// The two lists that hang under a site by number: contractors and stages.
struct UnderSite {
    QString table, numberColumn, nameColumn, empty, label;
};
const UnderSite kContractors{QStringLiteral("承包商"), QStringLiteral("承包商编号"),
                             QStringLiteral("承包商名称"), QStringLiteral("施工单位名称不能为空！"),
                             QStringLiteral("施工单位名称")};
const UnderSite kStages{QStringLiteral("工程进度表"), QStringLiteral("进度编号"), QStringLiteral("进度标志"),
                        QStringLiteral("进度名称不能为空！"), QStringLiteral("进度名称")};

// The name is checked before the site is looked up, so with both wrong the user is told about the
// name.
StoreOutcome checkUnderSite(const UnderSite& l, int siteNo, const QString& name) {
    if (StoreOutcome r = needName(name, l.empty, l.table, l.nameColumn, l.label); !r) return r;
    return needSite(siteNo);
}

// Table and column names are put in through arg because a placeholder can only stand for a value;
// the numbers and the name are bound.
StoreOutcome addUnderSite(const UnderSite& l, int siteNo, int no, const QString& name) {
    if (StoreOutcome r = checkUnderSite(l, siteNo, name); !r) return r;
    return insertNumbered(
        QStringLiteral("SELECT 1 FROM %1 WHERE 工地编号 = ? AND %2 = ?").arg(l.table, l.numberColumn),
        {siteNo, no},
        QStringLiteral("INSERT INTO %1 (工地编号, %2, %3) VALUES (?, ?, ?)")
            .arg(l.table, l.numberColumn, l.nameColumn),
        {siteNo, no, name.trimmed()});
}

StoreOutcome renameUnderSite(const UnderSite& l, int siteNo, int no, const QString& name) {
    if (StoreOutcome r = checkUnderSite(l, siteNo, name); !r) return r;
    // The name column is %2 and the number column %3 here, the other way round from the INSERT in
    // addUnderSite, so the arguments of arg are swapped too.
    return changeOne(QStringLiteral("UPDATE %1 SET %2 = ? WHERE 工地编号 = ? AND %3 = ?")
                         .arg(l.table, l.nameColumn, l.numberColumn),
                     {name.trimmed(), siteNo, no});
}

} // namespace

StoreOutcome addContractor(int siteNo, int no, const QString& name) {
    return addUnderSite(kContractors, siteNo, no, name);
}

StoreOutcome renameContractor(int siteNo, int no, const QString& name) {
    return renameUnderSite(kContractors, siteNo, no, name);
}

// The pick-up persons go first and the contractor after them. If either DELETE fails, the function
// returns before the commit step.
StoreOutcome deleteContractor(int siteNo, int no) {
    return inTransaction([&](Transaction& tx) {
        if (StoreOutcome r = exec(QStringLiteral("DELETE FROM 提货人 WHERE 工地编号 = ? AND 承包商编号 = ?"),
                                  {siteNo, no});
            !r)
            return r;
        if (StoreOutcome r = exec(QStringLiteral("DELETE FROM 承包商 WHERE 工地编号 = ? AND 承包商编号 = ?"),
                                  {siteNo, no});
            !r)
            return r;
        return commitIfChanged(tx, kMissing);
    });
}

// Compares the trimmed name, as names are stored, and only among the persons of this one
// contractor.
bool pickupNamed(int siteNo, int contractorNo, const QString& name) {
    return RecordExists(
        QStringLiteral("SELECT 1 FROM 提货人 WHERE 工地编号 = ? AND 承包商编号 = ? AND 提货人姓名 = ?"),
        {siteNo, contractorNo, name.trimmed()});
}

namespace {
// Shared by addPickup and renamePickup. It goes from the name itself to the site and contractor
// and last to the duplicate name, so the lookup for a duplicate runs only under a contractor that
// exists.
StoreOutcome checkPickup(int siteNo, int contractorNo, const QString& name) {
    if (StoreOutcome r = needName(name, QStringLiteral("领料人姓名不能为空！"), QStringLiteral("提货人"),
                                  QStringLiteral("提货人姓名"), QStringLiteral("领料人姓名"));
        !r)
        return r;
    if (StoreOutcome r = needContractor(siteNo, contractorNo); !r) return r;
    if (pickupNamed(siteNo, contractorNo, name)) return StoreOutcome::refuse(kPickupTaken);
    return StoreOutcome::success();
}
} // namespace

StoreOutcome addPickup(int siteNo, int contractorNo, int no, const QString& name) {
    if (StoreOutcome r = checkPickup(siteNo, contractorNo, name); !r) return r;
    return insertNumbered(
        QStringLiteral("SELECT 1 FROM 提货人 WHERE 工地编号 = ? AND 承包商编号 = ? AND 提货人编号 = ?"),
        {siteNo, contractorNo, no},
        QStringLiteral(
            "INSERT INTO 提货人 (工地编号, 承包商编号, 提货人编号, 提货人姓名) VALUES (?, ?, ?, ?)"),
        {siteNo, contractorNo, no, name.trimmed()});
}

StoreOutcome renamePickup(int siteNo, int contractorNo, int no, const QString& name) {
    if (StoreOutcome r = checkPickup(siteNo, contractorNo, name); !r) return r;
    return changeOne(
        QStringLiteral("UPDATE 提货人 SET 提货人姓名 = ? WHERE 工地编号 = ? AND 承包商编号 = ? AND "
                       "提货人编号 = ?"),
        {name.trimmed(), siteNo, contractorNo, no});
}

// Needs all three numbers, as a person's number counts only within its contractor. No parent check
// is made: a wrong site or contractor simply matches no row.
StoreOutcome deletePickup(int siteNo, int contractorNo, int no) {
    return changeOne(
        QStringLiteral("DELETE FROM 提货人 WHERE 工地编号 = ? AND 承包商编号 = ? AND 提货人编号 = ?"),
        {siteNo, contractorNo, no});
}

StoreOutcome addStage(int siteNo, int no, const QString& name) {
    return addUnderSite(kStages, siteNo, no, name);
}

StoreOutcome renameStage(int siteNo, int no, const QString& name) {
    return renameUnderSite(kStages, siteNo, no, name);
}

StoreOutcome deleteStage(int siteNo, int no) {
    return changeOne(QStringLiteral("DELETE FROM 工程进度表 WHERE 工地编号 = ? AND 进度编号 = ?"),
                     {siteNo, no});
}

} // namespace SiteStore
