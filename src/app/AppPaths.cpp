/*
 * Keeps two base folders, one for what comes with the program and one for what it writes, and
 * builds the other paths from them. One of initFromApplication() and set() must run before a path
 * is asked for; until then both folders are empty and the paths come out relative.
 */
#include "app/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString g_programDir;
QString g_dataDir;

// Tries a real temporary file, since permission bits alone don't reveal a read-only file system.
// The file is removed again when probe goes out of scope.
bool folderWritable(const QString& dir) {
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".writetest-XXXXXX")));
    return probe.open();
}
} // namespace

QString AppPaths::programDir() {
    return g_programDir;
}
QString AppPaths::dataDir() {
    return g_dataDir;
}

QString AppPaths::resource(const QString& relative) {
    return QDir(g_programDir).filePath(relative);
}
QString AppPaths::data(const QString& relative) {
    return QDir(g_dataDir).filePath(relative);
}

QString AppPaths::dbPath() {
    return data(QStringLiteral("Corvane.db"));
}
QString AppPaths::backupDir() {
    return data(QStringLiteral("BackUpDb"));
}
QString AppPaths::contractDir() {
    return data(QStringLiteral("Contract"));
}
QString AppPaths::reportDir() {
    return resource(QStringLiteral("report"));
}
QString AppPaths::moduleDir() {
    return resource(QStringLiteral("Module"));
}
QString AppPaths::settingsPath() {
    return data(QStringLiteral("Corvane.ini"));
}

void AppPaths::initFromApplication() {
    const QString program = QCoreApplication::applicationDirPath();
    QString data = program;
    // Data stays beside the program where that folder can be written; otherwise it goes to the
    // user's application data folder, created here if needed.
    if (!folderWritable(program)) {
        data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(data);
    }
    set(program, data);
}

void AppPaths::set(const QString& programDir, const QString& dataDir) {
    g_programDir = QDir::cleanPath(programDir);
    g_dataDir = QDir::cleanPath(dataDir);
}

// Creates the file empty if it is missing and keeps the contents of an existing one, as it is
// opened without truncating.
bool AppPaths::makeOwnerOnly(const QString& path, QString* error) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    // The mode given to open() counts only for a new file, so fchmod() is what narrows an existing
    // one.
    if (fd < 0 || ::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        // errno is read before close(), which could overwrite it.
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral("：") + path;
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}
