/*
 * Derives the sundry direct delivery's document from the sundry receipt's, giving it its own
 * table, kind and category.
 */
#include "core/sundry/SundryDirectStore.h"

#include "core/sundry/SundryReceiptStore.h"

namespace SundryDirectStore {

DocSpec docSpec(DirectDeliveryStore::AskCreate ask) {
    return DirectDeliveryStore::deliveryOf(SundryReceiptStore::docSpec(), kTable,
                                           DocKind::SundryDirectDelivery, kCategory, std::move(ask));
}

} // namespace SundryDirectStore
