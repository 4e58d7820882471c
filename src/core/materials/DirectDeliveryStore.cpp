/*
 * Builds the document description for direct deliveries out of a receipt's, and attaches a step
 * that can add a missing material to the catalogue. docSpec passes the bulk receipt's description
 * to deliveryOf, which changes its own copy and stores createMissingMaterial as the per-line hook.
 * The user's question is therefore put when a line is processed, not when the description is
 * built.
 */
#include "core/materials/DirectDeliveryStore.h"

#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/db/Sql.h"
#include "core/db/Stock.h"
#include "core/materials/BulkReceiptStore.h"

namespace DirectDeliveryStore {

namespace C = Col::DirectDelivery;

namespace {

QString lineText(const QVariantMap& line, const char* column) {
    return line.value(QString::fromUtf8(column)).toString().trimmed();
}

} // namespace

QString missingMaterialQuestion(const QString& name, const QString& grade) {
    return QStringLiteral("材料库(原材料参数设置-》原材料期信息维护)中没有") + QLatin1Char(':') + name +
           QLatin1Char(',') + grade +
           QStringLiteral("该种物资请核实！,是否让系统自动在物资库中新建该物资目录！");
}

bool createMissingMaterial(const QString& category, const QVariantMap& line, const AskCreate& ask,
                           QString* error) {
    const QString name = lineText(line, "品名"), grade = lineText(line, "规格");
    bool ok = false;
    const bool known =
        Sql::scalar(
            QStringLiteral("SELECT count(*) FROM 材料规格表 WHERE 类别 = ? AND 品名 = ? AND 规格 = ?"),
            {category, name, grade}, &ok, error)
            .toInt() > 0;
    // A failed query says nothing about the catalogue, so it must not pass for a count of 0 and
    // lead to a question.
    if (!ok) return false;
    // True lets the save go on in three cases: the material is known, no callback was given, or
    // the user declined. The callback is tested first because calling an empty std::function
    // throws.
    if (known || !ask || !ask(missingMaterialQuestion(name, grade))) return true;
    return InsertMaterial(category, name, grade, lineText(line, "单位"), std::nullopt,
                          Num::Decimal::of(line.value(C::price)), error);
}

DocSpec docSpec(AskCreate ask) {
    return deliveryOf(BulkReceiptStore::docSpec(), kTable, DocKind::BulkDirectDelivery, kCategory,
                      std::move(ask));
}

DocSpec deliveryOf(DocSpec d, const QString& table, DocKind kind, const QString& category, AskCreate ask) {
    // A receipt's document with the issue side added, moving no stock.
    d.table = table;
    d.kind = kind;
    for (DocField& f : d.header)
        if (f.column == d.key) f.label = QStringLiteral("单据编号");
    d.header << DocField{C::builder, FieldType::Text, QStringLiteral("领料部门")}
             << DocField{C::receiver, FieldType::Text, QStringLiteral("领料人")}
             << DocField{C::progress, FieldType::Text, QStringLiteral("工程进度")};
    d.stock = StockPolicy{};
    // The label is joined on rather than filled in with arg(), so %1 stays open for the line
    // number.
    d.positiveMessage =
        QStringLiteral("单据明细第%1行的") + d.label(d.positive) + QStringLiteral("必须大于0！");
    // The hook outlives this call, so it owns its copies; `ask` is moved from and must not be used
    // below.
    d.eachLine = [category, ask = std::move(ask)](const QVariantMap& line, QString* error) {
        return createMissingMaterial(category, line, ask, error);
    };
    return d;
}

} // namespace DirectDeliveryStore
