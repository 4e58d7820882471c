/*
 * Lets an installed handler replace the ending; otherwise the flag is raised before the windows
 * close, so that their close handling can already see it.
 */
#include "mainwin/ProgramEnd.h"

#include <QApplication>

namespace ProgramEnd {

namespace {
std::function<void()> g_handler;
bool g_ending = false;
} // namespace

void end() {
    if (g_handler) {
        g_handler();
        return;
    }
    g_ending = true;
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

bool ending() {
    return g_ending;
}

void setHandler(std::function<void()> handler) {
    g_handler = std::move(handler);
}

} // namespace ProgramEnd
