#include "core/app/AppPaths.h"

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
    if (!folderWritable(program)) {
        data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        makeOwnerOnlyFolder(data);
    }
    set(program, data);
}

void AppPaths::set(const QString& programDir, const QString& dataDir) {
    g_programDir = QDir::cleanPath(programDir);
    g_dataDir = QDir::cleanPath(dataDir);
}

bool AppPaths::makeOwnerOnly(const QString& path, QString* error) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0 || ::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral("：") + path;
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

bool AppPaths::makeOwnerOnlyFolder(const QString& path, QString* error, const QString& keep) {
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    const QFileInfo fi(clean);
    if (fi.isDir()) {
        if (!keep.isEmpty() && QDir::cleanPath(keep) == clean) return true;
        struct stat st {};
        const QByteArray name = QFile::encodeName(clean);
        if (::stat(name.constData(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0) return true;
        if (::chmod(name.constData(), S_IRWXU) == 0) return true;
    } else {
        const QString parent = fi.absolutePath();
        if (parent != clean && !QFileInfo(parent).isDir() && !makeOwnerOnlyFolder(parent, error, keep))
            return false;
        // The mode is given at creation; a umask can only take rights away from it.
        if (::mkdir(QFile::encodeName(clean).constData(), S_IRWXU) == 0 || errno == EEXIST) {
            if (QFileInfo(clean).isDir()) return true;
        }
    }
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral("：") + clean;
    return false;
}

bool AppPaths::copyOwnerOnly(const QString& from, const QString& to, QString* error) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error) *error = source.errorString() + QStringLiteral("：") + from;
        return false;
    }
    QFile::remove(to);
    if (!makeOwnerOnly(to, error)) return false;
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate) || target.write(source.readAll()) < 0 ||
        !target.flush()) {
        if (error) *error = target.errorString() + QStringLiteral("：") + to;
        target.close();
        QFile::remove(to);
        return false;
    }
    return true;
}
