#include "core/db/Recovery.h"

#include "core/app/AppPaths.h"
#include "core/common/Clock.h"
#include "core/common/Failure.h"
#include "core/common/FileCommit.h"
#include "core/db/Database.h"
#include "core/db/FaultPoints.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace Recovery {

namespace {
const char* const kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

QByteArray nameOf(const QString& path) {
    return QFile::encodeName(path);
}

// A second name for the file, by a hard link where the file system has them, else by a copy;
// the file under its own name is never touched.
bool secondName(const QString& from, const QString& to, QString* error) {
    if (::link(nameOf(from).constData(), nameOf(to).constData()) == 0) return true;
    return AppPaths::copyOwnerOnly(from, to, error);
}

QString failureAt(const QString& path) {
    return Failure::ofErrno(errno) + QStringLiteral("：") + QDir::toNativeSeparators(path);
}
} // namespace

QString latestSoundBackup(const QString& folder) {
    QList<QFileInfo> found;
    QDirIterator it(folder, {QStringLiteral("*.db")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QFileInfo(it.next());
    std::sort(found.begin(), found.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
    for (const QFileInfo& fi : found) {
        QString ignored;
        if (CheckDatabaseFile(fi.filePath(), &ignored)) return fi.filePath();
    }
    return {};
}

QStringList leftoversOf(const QString& dbPath) {
    const QFileInfo fi(dbPath);
    QStringList out;
    const QString part = FileCommit::partialPath(dbPath);
    if (QFileInfo(part).isFile()) out << part;
    QList<QFileInfo> aside = QDir(fi.absolutePath())
                                 .entryInfoList({fi.completeBaseName() + QStringLiteral(".damaged-*.db")},
                                                QDir::Files | QDir::Hidden);
    std::sort(aside.begin(), aside.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
    for (const QFileInfo& a : aside)
        out << a.absoluteFilePath();
    return out;
}

void removeUnfinishedCopies(const QString& dbPath) {
    for (const QString& copy : {restoreWorkPath(dbPath), FileCommit::partialPath(dbPath)})
        removeWithJournals(copy);
}

QString restoreWorkPath(const QString& dbPath) {
    return FileCommit::partialPath(dbPath + QStringLiteral("-restore"));
}

void removeWithJournals(const QString& path) {
    QFile::remove(path);
    for (const char* suffix : kJournalSuffixes)
        QFile::remove(path + QLatin1String(suffix));
}

QString keepAside(const QString& dbPath, QString* error) {
    const QFileInfo fi(dbPath);
    const QString stamp = Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside;
    for (int n = 1;; ++n) {
        aside = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".damaged-") +
                stamp + (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) + QStringLiteral(".db");
        if (!QFileInfo::exists(aside)) break;
    }
    QString why;
    if (!secondName(dbPath, aside, &why)) {
        if (error)
            *error = QStringLiteral("无法保留损坏的数据库文件：") + QDir::toNativeSeparators(dbPath) +
                     QLatin1Char('\n') + why;
        return {};
    }
    // A journal belongs to the damaged file and stays with it.
    for (const char* suffix : kJournalSuffixes) {
        const QString journal = dbPath + QLatin1String(suffix);
        if (QFileInfo::exists(journal) && !secondName(journal, aside + QLatin1String(suffix), &why)) {
            for (const char* kept : kJournalSuffixes)
                QFile::remove(aside + QLatin1String(kept));
            QFile::remove(aside);
            if (error)
                *error = QStringLiteral("无法保留损坏的数据库文件的日志：") +
                         QDir::toNativeSeparators(journal) + QLatin1Char('\n') + why;
            return {};
        }
    }
    return aside;
}

bool replaceWith(const QString& dbPath, const QString& sound, bool consume, QString* keptAs, QString* error) {
    QString why;
    QString& reason = error ? *error : why;
    QString work = sound;
    if (!consume) {
        work = FileCommit::partialPath(dbPath);
        QFile::remove(work);
        if (!AppPaths::copyOwnerOnly(sound, work, &reason)) {
            QFile::remove(work);
            return false;
        }
    }
    // Each point below is where a kill may come: the file under its name is the old one until
    // the one rename, and the new one from then on.
    if (!FaultPoints::pass("copied")) return false;
    const auto drop = [&] {
        if (!consume) QFile::remove(work);
    };
    // What goes in place of the file is proven whole, and written to by the program's own
    // statements, where it will stay.
    if (!PrepareDatabaseCopy(work, &reason)) {
        drop();
        return false;
    }
    if (!FaultPoints::pass("checked")) return false;
    if (!AppPaths::flushToDisk(work, &reason)) {
        drop();
        return false;
    }
    if (!FaultPoints::pass("synced")) return false;
    const bool hadFile = QFileInfo::exists(dbPath);
    QString aside;
    if (hadFile) {
        aside = keepAside(dbPath, &reason);
        if (aside.isEmpty()) {
            drop();
            return false;
        }
        AppPaths::flushToDisk(QFileInfo(dbPath).absolutePath());
    }
    if (!FaultPoints::pass("kept")) return false;
    // A journal left beside the new file would be played back into it; the damaged file keeps
    // its own under the name it was given.
    for (const char* suffix : kJournalSuffixes)
        if (!aside.isEmpty() && QFileInfo::exists(aside + QLatin1String(suffix)))
            QFile::remove(dbPath + QLatin1String(suffix));
    if (!aside.isEmpty()) AppPaths::flushToDisk(QFileInfo(dbPath).absolutePath());
    if (!FaultPoints::pass("journals")) return false;
    if (::rename(nameOf(work).constData(), nameOf(dbPath).constData()) != 0) {
        reason = failureAt(dbPath);
        QFile::remove(work);
        // The file never left its name: the second one goes again.
        if (!aside.isEmpty()) {
            for (const char* suffix : kJournalSuffixes)
                if (QFileInfo::exists(aside + QLatin1String(suffix)))
                    ::rename(nameOf(aside + QLatin1String(suffix)).constData(),
                             nameOf(dbPath + QLatin1String(suffix)).constData());
            QFile::remove(aside);
        }
        return false;
    }
    if (!FaultPoints::pass("renamed")) return false;
    // The rename itself lasts only once the folder is on the disk.
    AppPaths::flushToDisk(QFileInfo(dbPath).absolutePath());
    if (keptAs) *keptAs = aside;
    return true;
}

} // namespace Recovery
