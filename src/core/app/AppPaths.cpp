/*
 * Keeps the program folder and the data folder in two file-level strings and builds the named
 * paths from them, so set() or initFromApplication() has to run before a path is asked for. The
 * rest creates, copies and replaces files with owner-only rights through POSIX calls. A whole-file
 * write goes to a hidden file beside the target and then through replaceWith(), which flushes,
 * renames and flushes the folder. The helpers leave their reason in errno, so each method turns it
 * into text or saves it before closing or unlinking.
 */
#include "core/app/AppPaths.h"

#include "core/common/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString g_programDir;
QString g_dataDir;

// Creating a file is the test, since permission bits alone would miss a read-only mount.
// QTemporaryFile removes the probe again when it goes out of scope.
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

// Needs a living QCoreApplication, which applicationDirPath() asks for the location. The fallback
// folder is made here because writableLocation() names a path without creating it.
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
    // Without O_TRUNC an existing file keeps its content. The mode given here counts only for a
    // new file, so fchmod() below tightens one that was there already.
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
    // An absolute, cleaned path lets the climb through the parents end: at the root the parent
    // equals the path itself.
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    const QFileInfo fi(clean);
    if (fi.isDir()) {
        // Tested before the rights are looked at, so the `keep` folder is never changed when it
        // exists.
        if (!keep.isEmpty() && QDir::cleanPath(keep) == clean) return true;
        struct stat st {};
        const QByteArray name = QFile::encodeName(clean);
        // A folder closed to group and others is left alone. With mode 0750 the masked bits are
        // 050, not zero, so it goes on to chmod().
        if (::stat(name.constData(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0) return true;
        if (::chmod(name.constData(), S_IRWXU) == 0) return true;
    } else {
        const QString parent = fi.absolutePath();
        // Parents are made from the top down: for /a/b/c with only /a present, b comes before c. A
        // parent that exists is not entered, so its rights stay as they are.
        if (parent != clean && !QFileInfo(parent).isDir() && !makeOwnerOnlyFolder(parent, error, keep))
            return false;
        // The mode is given at creation; a umask can only take rights away from it.
        if (::mkdir(QFile::encodeName(clean).constData(), S_IRWXU) == 0 || errno == EEXIST) {
            // EEXIST may mean that another process made the folder meanwhile, or that a plain file
            // has the name; only a folder counts as success.
            if (QFileInfo(clean).isDir()) return true;
        }
    }
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral("：") + clean;
    return false;
}

namespace {
// Counted down across calls of writeAll(), so one limit can span several files; a negative value
// sets no limit.
qint64 g_roomForTests = -1;

// Writes every byte or fails with errno set: a write that takes fewer bytes than given is tried
// again with the rest, and one that takes none is a full disk.
bool writeAll(int fd, const char* data, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        qint64 want = size - done;
        // With room for 10 bytes and 25 to write, the first round writes 10, the next wants 0 and
        // ends as a full disk.
        if (g_roomForTests >= 0) want = std::min(want, g_roomForTests);
        const ssize_t n = want > 0 ? ::write(fd, data + done, size_t(want)) : 0;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        if (g_roomForTests >= 0) g_roomForTests -= n;
        done += n;
    }
    return true;
}

// Opens the path anew because fsync() needs a descriptor; `flags` lets a folder be opened with
// O_DIRECTORY.
bool syncToDisk(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Reads errno, so it must run before any cleanup call that could change it. It answers false so
// that callers can return it directly.
bool failWithErrnoAt(QString* error, const QString& path) {
    if (error) *error = Failure::ofErrno(errno) + QStringLiteral("：") + QDir::toNativeSeparators(path);
    return false;
}
} // namespace

bool AppPaths::replaceWith(const QString& written, const QString& path, QString* error, bool flush) {
    const QByteArray from = QFile::encodeName(written);
    // The data is flushed before the rename; otherwise a crash could leave the final name on a
    // file whose bytes never arrived. Both paths must be on one file system, as rename() cannot
    // cross to another.
    if ((flush && !syncToDisk(written, O_RDONLY)) ||
        ::rename(from.constData(), QFile::encodeName(path).constData()) != 0) {
        failWithErrnoAt(error, path);
        ::unlink(from.constData());
        return false;
    }
    // The rename itself lasts only once the folder is on the disk.
    if (flush) syncToDisk(QFileInfo(path).absolutePath(), O_RDONLY | O_DIRECTORY);
    return true;
}

bool AppPaths::flushToDisk(const QString& path, QString* error) {
    const bool folder = QFileInfo(path).isDir();
    if (syncToDisk(path, folder ? O_RDONLY | O_DIRECTORY : O_RDONLY)) return true;
    return failWithErrnoAt(error, path);
}

bool AppPaths::writeFileWhole(const QString& path, const QByteArray& bytes, QString* error, bool flush) {
    // For /d/a.ini the temporary file is /d/.a.ini.new, in the same folder so that the rename
    // works.
    const QString temp = QFileInfo(path).absolutePath() + QStringLiteral("/.") + QFileInfo(path).fileName() +
                         QStringLiteral(".new");
    const QByteArray name = QFile::encodeName(temp);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return failWithErrnoAt(error, temp);
    if (!writeAll(fd, bytes.constData(), bytes.size())) {
        failWithErrnoAt(error, path);
        ::close(fd);
        ::unlink(name.constData());
        return false;
    }
    // A leftover temporary file keeps its old mode when opened again, hence fchmod(). close() is
    // checked because it can still report a failed write.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0 || ::close(fd) != 0) {
        failWithErrnoAt(error, path);
        ::unlink(name.constData());
        return false;
    }
    return replaceWith(temp, path, error, flush);
}

bool AppPaths::canWriteIn(const QString& folder, QString* error) {
    const QString probe = QDir(folder).filePath(QStringLiteral(".write-probe-%1").arg(::getpid()));
    const QByteArray name = QFile::encodeName(probe);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return failWithErrnoAt(error, folder);
    // One page, as a file of the database needs at least: a disk with less free is full to it.
    const QByteArray page(4096, '\0');
    const bool written =
        ::write(fd, page.constData(), size_t(page.size())) == page.size() && ::fsync(fd) == 0;
    // Saved before close() and unlink(), which may overwrite it.
    const int writeError = errno;
    ::close(fd);
    ::unlink(name.constData());
    if (!written) {
        errno = writeError == 0 ? ENOSPC : writeError;
        return failWithErrnoAt(error, folder);
    }
    return true;
}

bool AppPaths::copyOwnerOnly(const QString& from, const QString& to, QString* error) {
    // The source is opened before the old target is unlinked, so a missing source costs nothing at
    // `to`.
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return failWithErrnoAt(error, from);
    const QByteArray name = QFile::encodeName(to);
    ::unlink(name.constData());
    const int out = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (out < 0) {
        failWithErrnoAt(error, to);
        ::close(in);
        return false;
    }
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    bool ok = ::fchmod(out, S_IRUSR | S_IWUSR) == 0;
    // Errors name the target unless read() itself failed.
    QString failedAt = to;
    while (ok) {
        const ssize_t n = ::read(in, chunk.data(), size_t(chunk.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failedAt = from;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = writeAll(out, chunk.constData(), n);
    }
    // A disk that takes the bytes into its cache may still refuse them when they are written out.
    ok = ok && ::fsync(out) == 0;
    // The first failure is kept; a later close() error counts only when all went well before it.
    int copyError = ok ? 0 : errno;
    if (::close(out) != 0 && ok) {
        ok = false;
        copyError = errno;
    }
    ::close(in);
    if (!ok) {
        errno = copyError;
        failWithErrnoAt(error, failedAt);
        ::unlink(name.constData());
    }
    return ok;
}

void AppPaths::setRoomForTests(qint64 bytes) {
    g_roomForTests = bytes;
}
