#pragma once

#include <functional>

// The points of the database file's replacement and restore where a test makes a fault happen:
// the process killed there (the replacement stops at once, leaving the disk as it is) or a step
// failing (the restore must undo what it did). Outside tests every point passes.
namespace FaultPoints {

// True unless a test has set a hook that answers false for this point.
bool pass(const char* point);

// Tests only: the hook asked at every point; an empty one lets all pass.
void setHook(std::function<bool(const char* point)> hook);

} // namespace FaultPoints
