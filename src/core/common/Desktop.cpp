/*
 * Opens URLs and files and starts programs through the desktop, unless a handler is set, which
 * then receives each request and decides the result.
 */
#include "core/common/Desktop.h"

#include <QDesktopServices>
#include <QProcess>

namespace {
Desktop::Handler g_handler;
}

void Desktop::setHandler(Handler h) {
    g_handler = std::move(h);
}

bool Desktop::openUrl(const QUrl& url) {
    Request r{Request::OpenUrl, url, {}, {}};
    if (g_handler) return g_handler(r);
    return QDesktopServices::openUrl(url);
}

bool Desktop::openFile(const QString& path) {
    return openUrl(QUrl::fromLocalFile(path));
}

bool Desktop::runCommand(const QString& commandLine) {
    QStringList parts = QProcess::splitCommand(commandLine);
    if (parts.isEmpty()) return false;
    // Braced initialisers run left to right, so takeFirst has removed the program before parts is
    // copied as the arguments.
    Request r{Request::RunCommand, {}, parts.takeFirst(), parts};
    if (g_handler) return g_handler(r);
    return QProcess::startDetached(r.program, r.arguments);
}
