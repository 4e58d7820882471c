#pragma once

#include "core/db/StoreOutcome.h"

// The receipt-flow option: the 流程表 rows named "强制计划" (1: receipts and direct
// deliveries follow a purchase plan, 0: free).
namespace FlowStore {

inline const QString kForcePlan = QStringLiteral("强制计划");

// Stores the flag in every "强制计划" row, and makes the row when there is none.
StoreOutcome setForcePlan(int flag);

} // namespace FlowStore
