/*
 * Describes the sundry return and issue registers as two specs built from one shared column list,
 * and answers material lookups beside them. What the registers have in common is set in one
 * helper; returns then add to stock, while issues take from it and are keyed by row ID. Each spec
 * is built on first use and shared by reference. The available quantity is worked out from the
 * issue spec, the one that lowers stock.
 */
#include "core/sundry/SundryRegisterStore.h"

#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/db/Sql.h"
#include "core/documents/MaterialLookupStore.h"

#include <QSqlQuery>

namespace SundryRegisterStore {

// The issue and return registers store the same columns.
namespace C = Col::SundryReturn;

namespace {

// The columns both registers store, in the order of their tables.
QList<DocField> registerColumns(const QString& department) {
    // The two registers differ here only in the label of the contractor column: 退库部门 for returns,
    // 领料部门 for issues.
    return {{C::no, FieldType::Text, QStringLiteral("编号")},
            {C::date, FieldType::Date, QStringLiteral("日期")},
            {C::name, FieldType::Text, QStringLiteral("品名")},
            {C::grade, FieldType::Text, QStringLiteral("规格")},
            {C::quantity, FieldType::Number, QStringLiteral("数量")},
            {C::handler, FieldType::Text, QStringLiteral("领料人")},
            {C::maker, FieldType::Text, QStringLiteral("制单人")},
            {C::progress, FieldType::Text, QStringLiteral("工程进度")},
            {C::remark, FieldType::Text, QStringLiteral("备注")},
            {C::site, FieldType::Text, QStringLiteral("工地名称")},
            {C::contractor, FieldType::Text, department},
            {C::unit, FieldType::Text, QStringLiteral("单位")},
            {C::subCategory, FieldType::Text, QStringLiteral("二级类别")}};
}

RegisterSpec registerSpec(const QString& table, DocKind kind, const QString& department,
                          StockPolicy::Effect effect) {
    RegisterSpec r;
    r.table = table;
    r.kind = kind;
    r.columns = registerColumns(department);
    r.notPrinted = {C::subCategory};
    r.stock.effect = effect;
    r.stock.category = SundryRegisterStore::kCategory;
    // No price column is named, unlike in the sundry receipt's spec: the registers move quantities
    // only.
    r.stock.setColumns(C::name, C::grade, C::unit, C::quantity);
    return r;
}

} // namespace

const RegisterSpec& returnSpec() {
    static const RegisterSpec s =
        registerSpec(C::table, DocKind::SundryReturn, QStringLiteral("退库部门"), StockPolicy::Effect::AddIn);
    return s;
}

const RegisterSpec& issueSpec() {
    static const RegisterSpec s = [] {
        RegisterSpec r = registerSpec(Col::SundryIssue::table, DocKind::SundryIssue,
                                      QStringLiteral("领料部门"), StockPolicy::Effect::TakeOut);
        // Rows of one number may belong to an issue document: each is rewritten by its own ID,
        // its 单价 and 金额 kept.
        r.key = Col::SundryIssue::id;
        // The key has to be among the columns so that a row carries its ID along. It is added to
        // this copy alone, after the shared columns, so the return register keeps its own list.
        r.columns << DocField{Col::SundryIssue::id, FieldType::Text, QStringLiteral("ID")};
        return r;
    }();
    return s;
}

QStringList units(const QString& name, const QString& grade) {
    return MaterialLookup::units(name, grade);
}

QString subCategory(const QString& name, const QString& grade) {
    return MaterialLookup::subCategory(name, grade, kCategory);
}

std::optional<Num::Decimal> available(const QString& name, const QString& grade,
                                      const QList<QVariantMap>& list, int exceptRow) {
    return RegisterStore::available(issueSpec(), name, grade, list, exceptRow, true);
}

} // namespace SundryRegisterStore
