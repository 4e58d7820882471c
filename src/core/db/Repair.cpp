/*
 * Mends the database behind the open connection by trying the lightest cure first: VACUUM alone,
 * then REINDEX, then a fresh copy swapped in for the file. Control moves to the next cure only
 * while the integrity check still finds something. Only the swap closes the connection, and it
 * then tries to reopen it before answering.
 */
#include "core/db/Repair.h"

#include "core/app/AppPaths.h"
#include "core/common/FileCommit.h"
#include "core/db/Database.h"
#include "core/db/Recovery.h"
#include "core/db/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

namespace Repair {

namespace {

QString integrityProblems() {
    QSqlDatabase db = Sql::cnn();
    return IntegrityProblems(db);
}

// VACUUM rewrites the file, so the outcome passed in stands only if a new check finds nothing
// afterwards.
Result compactedResult(Outcome outcome, const QString& keptAs = {}) {
    QString error;
    if (!Sql::exec(QStringLiteral("VACUUM"), {}, &error)) return {Outcome::Failed, error, keptAs};
    const QString after = integrityProblems();
    if (!after.isEmpty()) return {Outcome::Damaged, after, keptAs};
    return {outcome, {}, keptAs};
}

} // namespace

Result run() {
    if (!Sql::isOpen()) return {Outcome::Failed, QStringLiteral("数据库没有打开"), {}};
    const QString found = integrityProblems();
    if (found.isEmpty()) return compactedResult(Outcome::Sound);

    // Indexes are built from their tables: rebuilt, they hold the rows again.
    QString error;
    // A REINDEX that fails does not end the repair; it leads on to the copy, like one that did not
    // help.
    if (Sql::exec(QStringLiteral("REINDEX"), {}, &error) && integrityProblems().isEmpty())
        return compactedResult(Outcome::Mended);

    // A file that still reads whole row by row is copied afresh beside it.
    const QString db = QFileInfo(Sql::cnn().databaseName()).absoluteFilePath();
    const QString copy = FileCommit::partialPath(db);
    // VACUUM INTO refuses a target that already has content.
    QFile::remove(copy);
    if (!AppPaths::makeOwnerOnly(copy, &error)) return {Outcome::Damaged, found, {}};
    if (!Sql::exec(QStringLiteral("VACUUM INTO ?"), {copy}, &error)) {
        QFile::remove(copy);
        return {Outcome::Damaged, found, {}};
    }
    QString why;
    if (!CheckDatabaseFile(copy, &why)) {
        QFile::remove(copy);
        return {Outcome::Damaged, found, {}};
    }
    Sql::close();
    QString keptAs;
    const bool replaced = Recovery::replaceWith(db, copy, true, &keptAs, &why);
    if (!replaced) QFile::remove(copy);
    // Reopened whether or not the swap worked; a failure to open is reported ahead of the swap's
    // own reason.
    if (!OpenAndCheck(db, &error)) return {Outcome::Failed, error, keptAs};
    if (!replaced) return {Outcome::Failed, why, {}};
    const QString after = integrityProblems();
    if (!after.isEmpty()) return {Outcome::Damaged, after, keptAs};
    return {Outcome::Mended, {}, keptAs};
}

} // namespace Repair
