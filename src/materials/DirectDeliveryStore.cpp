/*
 * Describes a direct delivery as a document by starting from the bulk receipt's description and
 * changing it: another table and kind, three receiving columns, an empty stock policy and a check
 * run on each line. That check looks the material up in the catalogue and, if the caller's
 * question is answered with yes, adds it. The question arrives as a callback, so this code opens
 * no dialog itself.
 */
#include "materials/DirectDeliveryStore.h"

#include "common/Numbers.h"
#include "db/QueryHelpers.h"
#include "db/Sql.h"
#include "db/Stock.h"
#include "materials/BulkReceiptStore.h"

namespace DirectDeliveryStore {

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

bool createMissingMaterial(const QVariantMap& line, const AskCreate& ask, QString* error) {
    const QString name = lineText(line, "品名"), grade = lineText(line, "规格");
    bool ok = false;
    const bool known =
        Sql::scalar(
            QStringLiteral("SELECT count(*) FROM 材料规格表 WHERE 类别 = ? AND 品名 = ? AND 规格 = ?"),
            {kCategory, name, grade}, &ok, error)
            .toInt() > 0;
    if (!ok) return false;
    // A known material, an absent callback and a declined question all return true: the line
    // passes and the catalogue stays as it was. A failed lookup has already returned false above.
    if (known || !ask || !ask(missingMaterialQuestion(name, grade))) return true;
    return InsertMaterial(kCategory, name, grade, lineText(line, "单位"), std::nullopt,
                          Num::Decimal::of(line.value(QStringLiteral("单价"))), error);
}

DocSpec docSpec(AskCreate ask) {
    // A receipt's document with the issue side added, moving no stock.
    DocSpec d = BulkReceiptStore::docSpec();
    d.table = kTable;
    d.kind = DocKind::BulkDirectDelivery;
    for (DocField& f : d.header)
        if (f.column == d.key) f.label = QStringLiteral("单据编号");
    d.header << DocField{QStringLiteral("施工单位"), FieldType::Text, QStringLiteral("领料部门")}
             << DocField{QStringLiteral("领料人"), FieldType::Text, QStringLiteral("领料人")}
             << DocField{QStringLiteral("进度标志"), FieldType::Text, QStringLiteral("工程进度")};
    d.stock = StockPolicy{};
    d.positiveMessage = QStringLiteral("单据明细第%1行的总量必须大于0！");
    // The closure owns the callback because the returned description outlives this call.
    d.eachLine = [ask = std::move(ask)](const QVariantMap& line, QString* error) {
        return createMissingMaterial(line, ask, error);
    };
    return d;
}

} // namespace DirectDeliveryStore
