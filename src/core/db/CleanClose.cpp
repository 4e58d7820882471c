#include "core/db/CleanClose.h"

#include "core/app/AppPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <sys/stat.h>

namespace CleanClose {

namespace {
// Files found damaged in this run: never recorded as closed cleanly.
QStringList& unsureFiles() {
    static QStringList files;
    return files;
}

QString markerKey(const QString& dbPath) {
    return QFileInfo(dbPath).absoluteFilePath();
}

// Size, modification time to the nanosecond and the header's change counter, which SQLite
// raises with every write transaction.
QByteArray fileState(const QString& dbPath) {
    struct stat st {};
    if (::stat(QFile::encodeName(dbPath).constData(), &st) != 0) return {};
    QFile f(dbPath);
    QByteArray counter;
    if (f.open(QIODevice::ReadOnly) && f.seek(24)) counter = f.read(4).toHex();
    return QByteArray("closed ") + QByteArray::number(qint64(st.st_size)) + ' ' +
           QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ' ' + counter + '\n';
}

} // namespace

QString markerPath(const QString& dbPath) {
    const QFileInfo fi(dbPath);
    return fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".state");
}

bool isAsLeft(const QString& dbPath) {
    QFile marker(markerPath(dbPath));
    if (!marker.open(QIODevice::ReadOnly)) return false;
    const QByteArray recorded = marker.readAll();
    const QByteArray now = fileState(dbPath);
    return !now.isEmpty() && recorded == now;
}

bool markOpen(const QString& dbPath) {
    // Not flushed: a marker lost in a crash reads as "not closed cleanly", which is the safe side.
    return AppPaths::writeFileWhole(markerPath(dbPath), QByteArrayLiteral("open\n"), nullptr, false);
}

bool markUnsure(const QString& dbPath) {
    if (!unsureFiles().contains(markerKey(dbPath))) unsureFiles() << markerKey(dbPath);
    return markOpen(dbPath);
}

bool markClosed(const QString& dbPath) {
    if (unsureFiles().removeAll(markerKey(dbPath)) > 0) return markOpen(dbPath);
    const QByteArray state = fileState(dbPath);
    return !state.isEmpty() && AppPaths::writeFileWhole(markerPath(dbPath), state, nullptr, false);
}

} // namespace CleanClose
