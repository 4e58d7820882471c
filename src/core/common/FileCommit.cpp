/*
 * Builds a dot-prefixed temporary name in the target's own folder, "/d/a.db" giving
 * "/d/.a.db.part", and leaves the replacement itself to AppPaths::replaceWith.
 */
#include "core/common/FileCommit.h"

#include "core/app/AppPaths.h"

#include <QDir>
#include <QFileInfo>

namespace FileCommit {

QString partialPath(const QString& target) {
    const QFileInfo fi(target);
    return QDir(fi.absolutePath()).filePath(QLatin1Char('.') + fi.fileName() + QStringLiteral(".part"));
}

bool moveIntoPlace(const QString& partial, const QString& target, QString* error) {
    return AppPaths::replaceWith(partial, target, error, true);
}

} // namespace FileCommit
