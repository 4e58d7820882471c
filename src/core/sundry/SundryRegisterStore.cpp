#include "core/sundry/SundryRegisterStore.h"

#include "core/common/Numbers.h"
#include "core/db/Sql.h"
#include "core/documents/MaterialLookupStore.h"

#include <QSqlQuery>

namespace {

// The columns both registers store, in the order of their tables.
QList<DocField> registerColumns(const QString& department) {
    return {{QStringLiteral("编号"), FieldType::Text, QStringLiteral("编号")},
            {QStringLiteral("日期"), FieldType::Date, QStringLiteral("日期")},
            {QStringLiteral("品名"), FieldType::Text, QStringLiteral("品名")},
            {QStringLiteral("规格"), FieldType::Text, QStringLiteral("规格")},
            {QStringLiteral("数量"), FieldType::Number, QStringLiteral("数量")},
            {QStringLiteral("经手人"), FieldType::Text, QStringLiteral("领料人")},
            {QStringLiteral("制单人"), FieldType::Text, QStringLiteral("制单人")},
            {QStringLiteral("进度标志"), FieldType::Text, QStringLiteral("工程进度")},
            {QStringLiteral("备注"), FieldType::Text, QStringLiteral("备注")},
            {QStringLiteral("工地名称"), FieldType::Text, QStringLiteral("工地名称")},
            {QStringLiteral("承包商名称"), FieldType::Text, department},
            {QStringLiteral("单位"), FieldType::Text, QStringLiteral("单位")},
            {QStringLiteral("类别2"), FieldType::Text, QStringLiteral("二级类别")}};
}

RegisterSpec registerSpec(const QString& table, DocKind kind, const QString& department,
                          StockPolicy::Effect effect) {
    RegisterSpec r;
    r.table = table;
    r.kind = kind;
    r.columns = registerColumns(department);
    r.notPrinted = {QStringLiteral("类别2")};
    r.stock.effect = effect;
    r.stock.category = SundryRegisterStore::kCategory;
    r.stock.quantity = QStringLiteral("数量");
    return r;
}

} // namespace

namespace SundryRegisterStore {

const RegisterSpec& returnSpec() {
    static const RegisterSpec s = registerSpec(QStringLiteral("零星材料退库表"), DocKind::SundryReturn,
                                               QStringLiteral("退库部门"), StockPolicy::Effect::AddIn);
    return s;
}

const RegisterSpec& issueSpec() {
    static const RegisterSpec s = [] {
        RegisterSpec r = registerSpec(QStringLiteral("零星材料出库表"), DocKind::SundryIssue,
                                      QStringLiteral("领料部门"), StockPolicy::Effect::TakeOut);
        // Rows of one number may belong to an issue document: each is rewritten by its own ID,
        // its 单价 and 金额 kept.
        r.key = QStringLiteral("ID");
        r.columns << DocField{QStringLiteral("ID"), FieldType::Text, QStringLiteral("ID")};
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
