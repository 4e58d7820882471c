#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// Everything the program hands to the desktop: opening a file or web page in its
// application, and starting an external command (calculator, shutdown). Tests
// install a handler that records the request instead.
//
//   Desktop::openFile(AppPaths::resource("help/vorelhelp.html"));
//   Desktop::runCommand(settings().shutdownCommand);
class Desktop {
public:
    struct Request {
        enum Kind { OpenUrl, RunCommand } kind;
        QUrl url;        // OpenUrl
        QString program; // RunCommand
        QStringList arguments;
    };
    using Handler = std::function<bool(const Request&)>;

    static bool openUrl(const QUrl& url);
    static bool openFile(const QString& path);
    // Starts a command line (program and its arguments split as a shell would,
    // without running a shell); false when it could not be started.
    static bool runCommand(const QString& commandLine);

    static void setHandler(Handler h);
};
