#pragma once

#include <QString>

// The reason of a failure in the program's own words. Libraries (SQLite, Qt, libzip, the C
// library) explain a failure in English; the causes a user can act on are said here in
// Chinese, with the library's text after them in brackets for whoever has to look further:
//
//   Prompt::failure(QStringLiteral("保存信息出现错误！"), error);   // passes through reason()
//   Failure::reason("database or disk is full Unable to fetch row")
//       → "磁盘空间已满，请腾出磁盘空间后再试（database or disk is full Unable to fetch row）"
namespace Failure {

enum class Cause { Other, DiskFull, ReadOnly, NoPermission, Locked, Damaged, Missing, WriteError };

// The common cause a library's text names; Other when it names none of them.
Cause causeOf(const QString& libraryText);
// The cause in the program's words (empty for Other).
QString words(Cause cause);
// The text with its cause in the program's words first and the library's text in brackets; a
// text of another cause, or one already in the program's words, as it stands.
QString reason(const QString& libraryText);
// The reason of a C library error number (errno), in the same way.
QString ofErrno(int error);

} // namespace Failure
