#include "core/db/Recovery.h"

#include "core/app/AppPaths.h"
#include "core/common/Clock.h"
#include "core/common/FileCommit.h"
#include "core/db/Database.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace Recovery {

namespace {
const char* const kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

bool renamePath(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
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

QString keepAside(const QString& dbPath, QString* error) {
    const QFileInfo fi(dbPath);
    const QString stamp = Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside;
    for (int n = 1;; ++n) {
        aside = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".damaged-") +
                stamp + (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) + QStringLiteral(".db");
        if (!QFileInfo::exists(aside)) break;
    }
    if (!renamePath(dbPath, aside)) {
        if (error)
            *error = QStringLiteral("无法将损坏的数据库文件改名保留：") + QDir::toNativeSeparators(dbPath);
        return {};
    }
    // A journal belongs to the damaged file: left beside the new one, SQLite would play it back
    // into it.
    for (const char* suffix : kJournalSuffixes)
        if (QFileInfo::exists(dbPath + QLatin1String(suffix)))
            renamePath(dbPath + QLatin1String(suffix), aside + QLatin1String(suffix));
    return aside;
}

bool replaceWith(const QString& dbPath, const QString& sound, bool consume, QString* keptAs, QString* error) {
    const QFileInfo fi(dbPath);
    QString work = sound;
    if (!consume) {
        work = FileCommit::partialPath(dbPath);
        QFile::remove(work);
        if (!AppPaths::copyOwnerOnly(sound, work, error)) {
            QFile::remove(work);
            return false;
        }
    }
    const auto drop = [&] {
        if (!consume) QFile::remove(work);
    };
    // What goes in place of the file is proven whole where it will stay.
    if (!CheckDatabaseFile(work, error)) {
        drop();
        return false;
    }
    const QString aside = keepAside(dbPath, error);
    if (aside.isEmpty()) {
        drop();
        return false;
    }
    if (!AppPaths::replaceWith(work, dbPath, error)) {
        renamePath(aside, dbPath);
        return false;
    }
    if (keptAs) *keptAs = aside;
    return true;
}

} // namespace Recovery
