/*
 * Derives the sundry receipt's document from the bulk receipt's by copying it and replacing what
 * differs. The copy is built once, on the first call, and shared by reference. A rule changed in
 * the bulk receipt therefore carries over here unless it is overwritten below.
 */
#include "core/sundry/SundryReceiptStore.h"

#include "core/db/Columns.h"
#include "core/materials/BulkReceiptStore.h"

namespace SundryReceiptStore {

namespace C = Col::SundryReceipt;

const DocSpec& docSpec() {
    // The bulk receipt's header, ledger and stock rules, without trucks: 数量 is the quantity.
    static const DocSpec s = [] {
        DocSpec d = BulkReceiptStore::docSpec();
        d.table = kTable;
        d.kind = DocKind::SundryReceipt;
        // Only the column is swapped; the field keeps its type, label and place.
        for (DocField& f : d.header) {
            if (f.column == QStringLiteral("采购人")) f.column = C::handler;
            if (f.column == QStringLiteral("原始单号")) f.column = C::invoiceNo;
        }
        // The remaining line fields keep their order.
        QList<DocField> lines;
        for (const DocField& f : d.lines)
            if (f.column == C::quantity)
                lines << DocField{f.column, f.type, QStringLiteral("数量")};
            else if (f.column != QStringLiteral("车牌号") && f.column != QStringLiteral("吨位") &&
                     f.column != QStringLiteral("总量"))
                lines << f;
        d.lines = lines;
        d.stock.category = kCategory;
        d.stock.setColumns(C::name, C::grade, C::unit, C::quantity, C::price);
        d.ledger.setColumns(C::paidFlag, C::payment, C::bank, C::account, C::site, C::date, C::amount);
        d.positive = C::quantity;
        d.positiveMessage = QStringLiteral("入库明细第%1行的数量必须大于0！");
        // A received line that prices the material below nothing is no receipt.
        d.check = [](const DocRecord& r) {
            // An empty string means the document passes. A price of 0 passes too, as does a
            // missing one, which reads as 0.
            for (int i = 0; i < r.lines.size(); ++i)
                if (r.lines.at(i).value(C::price).toDouble() < 0)
                    return QStringLiteral("入库明细第%1行的单价不能小于0！").arg(i + 1);
            return QString();
        };
        return d;
    }();
    return s;
}

} // namespace SundryReceiptStore
