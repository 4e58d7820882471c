/*
 * Describes the rental movements to the shared document and register code, and answers the lookups
 * of their entry forms. docSpec() and registerSpec() map the same table and share rentalStock(),
 * so a movement has one stock rule whichever way it is entered. The lists, the daily rent and the
 * catalogue check are parametrised queries, asked of the database at each call; addCatalogueName()
 * alone writes here.
 */
#include "core/rental/RentalStore.h"

#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/db/Sql.h"
#include "core/dialogs/SearchStore.h"

namespace RentalStore {

namespace C = Col::RentalLine;

namespace {

using T = FieldType;

// A places of -1 stands for no number of places given by the caller.
DocField num(const QString& column, const char* label, int places = -1) {
    return {column, T::Number, QString::fromUtf8(label), places};
}
DocField text(const QString& column, const char* label) {
    return {column, T::Text, QString::fromUtf8(label)};
}

// Taking out is the default and only "租" is mapped to adding, so "还" and any other text in the
// movement column lowers the stock. The stock counts 总量, not the pieces in 数量.
StockPolicy rentalStock() {
    StockPolicy s;
    s.effect = StockPolicy::Effect::TakeOut;
    s.effectColumn = C::movement;
    s.effectByValue = {{kRent, StockPolicy::Effect::AddIn}};
    s.category = kCategory;
    s.setColumns(C::name, C::grade, C::unit, C::total);
    s.allowNewMaterial = true;
    return s;
}

} // namespace

// Built once, on the first call; callers share the one object by reference.
const DocSpec& docSpec() {
    static const DocSpec s = [] {
        DocSpec d;
        d.table = kTable;
        d.kind = DocKind::MaterialRental;
        d.order = C::id;
        d.header = {
            text(C::no, "单据编号"),       {QStringLiteral("日期"), T::Date, QStringLiteral("发生日期")},
            text(C::movement, "业务类型"), text(C::firm, "租赁商"),
            text(C::site, "工地名称"),     text(C::agent, "经办人"),
            text(C::maker, "制单人"),      text(C::remark, "备注")};
        // 数量 is held to 0 places, while 总量 is left open because it can be a length: 3 pieces of
        // 2.5m make 7.5.
        d.lines = {text(C::subCategory, "二级类别"), text(C::name, "品名"),
                   text(C::grade, "规格"),           text(C::unit, "单位"),
                   num(C::quantity, "数量", 0),      num(C::total, "总量"),
                   num(C::dailyRent, "日租金")};
        d.stock = rentalStock();
        // The document has no field for these two marks. Were they lost on saving again, RentStore
        // would charge rent that has already been settled.
        d.keptOnResave = {C::settled, C::settledOn};
        return d;
    }();
    return s;
}

// Rows are keyed by C::id and not by 编号, because the lines of one document share their 编号.
const RegisterSpec& registerSpec() {
    static const RegisterSpec s = [] {
        RegisterSpec r;
        r.table = kTable;
        r.kind = DocKind::MaterialRental;
        r.key = C::id;
        r.number = C::no;
        r.columns = {{QStringLiteral("ID"), T::Number, QStringLiteral("ID")},
                     text(C::no, "机器编号"),
                     {QStringLiteral("日期"), T::Date, QStringLiteral("发生日期")},
                     text(C::firm, "出租单位"),
                     text(C::movement, "业务类型"),
                     text(C::name, "品名"),
                     text(C::grade, "规格"),
                     text(C::unit, "单位"),
                     num(C::quantity, "数量", 0),
                     num(C::total, "总量"),
                     num(C::dailyRent, "日租金"),
                     text(C::site, "工地名称"),
                     text(C::subCategory, "二级类别")};
        r.stock = rentalStock();
        r.deleteReversesDirectly = true;
        return r;
    }();
    return s;
}

// The comparison with '' drops NULL as well, since in SQL NULL <> '' is not true.
QStringList subCategories() {
    return SearchStore::list(
        QStringLiteral("SELECT DISTINCT 类别2 FROM 材料规格表 WHERE 类别 = ? AND 类别2 <> '' "
                       "ORDER BY 类别2"),
        {kCategory});
}

// Grouping lists a name once, at the place of its lowest 编号: a name with rows 3 and 9 comes before
// one with row 5. A blank 类别2 lifts that condition.
QStringList names(const QString& subCategory) {
    if (subCategory.trimmed().isEmpty())
        return SearchStore::list(
            QStringLiteral("SELECT 品名 FROM 材料规格表 WHERE 类别 = ? GROUP BY 品名 ORDER BY min(编号)"),
            {kCategory});
    return SearchStore::list(
        QStringLiteral("SELECT 品名 FROM 材料规格表 WHERE 类别 = ? AND 类别2 = ? GROUP BY 品名 "
                       "ORDER BY min(编号)"),
        {kCategory, subCategory.trimmed()});
}

QStringList catalogueNames() {
    return SearchStore::list(QStringLiteral("SELECT 品名 FROM 材料品名表 WHERE 类别 = ? ORDER BY 编号"),
                             {kCategory});
}

QStringList grades(const QString& name) {
    return SearchStore::list(QStringLiteral("SELECT 规格 FROM 材料规格表 WHERE 品名 = ? ORDER BY 规格"),
                             {name.trimmed()});
}

QStringList units(const QString& name, const QString& grade) {
    return SearchStore::list(QStringLiteral("SELECT 单位 FROM 材料规格表 WHERE 品名 = ? AND 规格 = ?"),
                             {name.trimmed(), grade.trimmed()});
}

// substr counts from 1, so a 类别 of "0001" qualifies and "1110" does not; a shorter or NULL 类别
// never matches.
QStringList firms() {
    return SearchStore::list(
        QStringLiteral("SELECT 供应商名称 FROM 原材料供应商 WHERE substr(类别, 4, 1) = '1' ORDER BY 编号"));
}

QStringList sites() {
    return SearchStore::sites();
}

QStringList staff() {
    return SearchStore::list(QStringLiteral("SELECT 姓名 FROM 员工表 ORDER BY 编号"));
}

// The same 品名 and 规格 may have several rows; the lowest 编号 decides.
QString subCategoryOf(const QString& name, const QString& grade) {
    return Sql::text(
        GetFieldValue(QStringLiteral("SELECT 类别2 FROM 材料规格表 WHERE 类别 = ? AND 品名 = ? AND "
                                     "规格 = ? ORDER BY 编号 LIMIT 1"),
                      {kCategory, name.trimmed(), grade.trimmed()}));
}

// The comparison in ORDER BY yields 1 for the exact 规格 and 0 otherwise, so DESC puts the exact
// price first and 编号 settles ties. With prices for 4m (编号 1) and 6m (编号 7), asking for 6m takes
// row 7 and asking for 9m takes row 1.
std::optional<Num::Decimal> dailyRent(const QString& firm, const QString& name, const QString& grade) {
    const QVariant v = GetFieldValue(
        QStringLiteral("SELECT p.单位平均价格 FROM 材料价格表 p JOIN 原材料供应商 s ON s.编号 = p.供应商编号 "
                       "WHERE s.供应商名称 = ? AND p.品名 = ? ORDER BY p.规格 = ? DESC, p.编号 LIMIT 1"),
        {firm.trimmed(), name.trimmed(), grade.trimmed()});
    const auto rent = Num::Decimal::of(Num::val(Sql::text(v)));
    // The query has already settled on one row, so an exact 规格 priced 0 gives no rent; the prices
    // of other grades are not tried instead.
    if (rent.isZero()) return std::nullopt;
    return rent;
}

// nullopt is not a total of 0: it says that the length rule does not apply to this line. For 12
// pieces of "6m" the text is 72.
std::optional<QString> lengthTotal(const QString& unit, const QString& grade, const QString& quantity) {
    if (unit.trimmed() != QStringLiteral("根") || grade.trimmed().isEmpty() || quantity.trimmed().isEmpty())
        return std::nullopt;
    return Num::productText(quantity, grade, Num::Decimal::kScale);
}

// Must keep the same conditions as the text form above, so that both agree on when a total is
// derived: 4 pieces of "2.5m" give 10.
std::optional<Num::Decimal> lengthTotal(const QString& unit, const QString& grade,
                                        std::optional<Num::Decimal> quantity) {
    if (unit.trimmed() != QStringLiteral("根") || grade.trimmed().isEmpty() || !quantity) return std::nullopt;
    return quantity->times(Num::Decimal::parse(grade));
}

bool catalogueHasName(const QString& name) {
    return RecordExists(QStringLiteral("SELECT 1 FROM 材料品名表 WHERE 类别 = ? AND 品名 = ?"),
                        {kCategory, name.trimmed()});
}

// Makes no check for an existing name, so catalogueHasName() has to be asked first. The number
// runs on over all categories: with 40 as the highest in the table the new row gets 41, even if
// the last rental name has 12.
bool addCatalogueName(const QString& name, QString* error) {
    const int no = GetMaxNo(QStringLiteral("SELECT max(编号) FROM 材料品名表")) + 1;
    return Sql::exec(QStringLiteral("INSERT INTO 材料品名表 (编号, 类别, 品名) VALUES (?, ?, ?)"),
                     {no, kCategory, name.trimmed()}, error);
}

} // namespace RentalStore
