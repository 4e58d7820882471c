#pragma once

// The start-up sequence (Main): folders, database creation and opening, seeding,
// the flow flag, the cover and the sign-in. Answers false when the program is to end.
namespace Startup {
bool run();
}
