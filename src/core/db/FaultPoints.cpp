/*
 * Keeps one replaceable, process-wide hook that answers for named points.
 */
#include "core/db/FaultPoints.h"

namespace FaultPoints {

namespace {
std::function<bool(const char*)> g_hook;
}

bool pass(const char* point) {
    // Emptiness is tested first: calling an empty std::function throws.
    return !g_hook || g_hook(point);
}

void setHook(std::function<bool(const char* point)> hook) {
    g_hook = std::move(hook);
}

} // namespace FaultPoints
