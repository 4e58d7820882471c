#include "core/common/FileCommit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace FileCommit {

namespace {

QString systemReason(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// fsync of a file or folder opened read-only; false with errno's reason.
bool syncPath(const QByteArray& path, int flags, QString* error) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0) {
        if (error) *error = systemReason(errno);
        return false;
    }
    int rc;
    do
        rc = ::fsync(fd);
    while (rc != 0 && errno == EINTR);
    const int code = errno;
    ::close(fd);
    if (rc != 0 && error) *error = systemReason(code);
    return rc == 0;
}

} // namespace

QString partialPath(const QString& target) {
    const QFileInfo fi(target);
    return QDir(fi.absolutePath()).filePath(QLatin1Char('.') + fi.fileName() + QStringLiteral(".part"));
}

bool moveIntoPlace(const QString& partial, const QString& target, QString* error) {
    const QByteArray from = QFile::encodeName(partial);
    const QByteArray to = QFile::encodeName(target);
    QString why;
    bool ok = syncPath(from, 0, &why);
    if (ok && std::rename(from.constData(), to.constData()) != 0) {
        why = systemReason(errno);
        ok = false;
    }
    if (!ok) {
        QFile::remove(partial);
        if (error) *error = why;
        return false;
    }
    // The new name is on the disk only once its folder is. Should that fail, a crash could bring
    // back the earlier file, never a damaged one: the file stands written, so this is not a failure.
    syncPath(QFile::encodeName(QFileInfo(target).absolutePath()), O_DIRECTORY, &why);
    return true;
}

} // namespace FileCommit
