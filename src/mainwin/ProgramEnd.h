#pragma once

#include <functional>

// The end of the program from the main window's roads out (menu 退出 and 关机, the exit
// buttons of the backup dialog, the sign-in form's 退出 while unlocking): every window
// closed without asking again, then the event loop left.
namespace ProgramEnd {

void end();
// True once end() has begun: the main window's close then asks nothing.
bool ending();

// Tests only: replaces what end() does. An empty handler restores it.
void setHandler(std::function<void()> handler);

} // namespace ProgramEnd
