/*
 * Turns a library's English error text into a cause and a Chinese sentence for the user. ofErrno
 * feeds the text of a system error number into reason, which asks causeOf for the cause and words
 * for the sentence, then puts the original text after it in full-width brackets. A text that
 * matches no pattern comes back trimmed but otherwise whole, so what the library said is not lost.
 * The functions share only the constant pattern table.
 */
#include "core/common/Failure.h"

#include <QStringList>
#include <cstring>

namespace Failure {

namespace {

struct FailurePattern {
    Cause cause;
    // Kept to Latin-1 characters, because causeOf wraps it in QLatin1String for the search.
    const char* text;
};

// Each library's way of saying it, matched without regard to case; the first match decides.
constexpr FailurePattern kFailurePatterns[] = {
    {Cause::DiskFull, "database or disk is full"},
    {Cause::DiskFull, "no space left on device"},
    {Cause::DiskFull, "disk quota exceeded"},
    {Cause::DiskFull, "disk is full"},
    {Cause::DiskFull, "disk full"},
    {Cause::DiskFull, "SQLITE_FULL"},
    {Cause::DiskFull, "ENOSPC"},
    {Cause::ReadOnly, "readonly database"},
    {Cause::ReadOnly, "read-only file system"},
    {Cause::ReadOnly, "read-only"},
    {Cause::ReadOnly, "SQLITE_READONLY"},
    {Cause::ReadOnly, "EROFS"},
    {Cause::NoPermission, "permission denied"},
    {Cause::NoPermission, "operation not permitted"},
    {Cause::NoPermission, "access denied"},
    {Cause::NoPermission, "EACCES"},
    {Cause::Locked, "database is locked"},
    {Cause::Locked, "database table is locked"},
    {Cause::Locked, "SQLITE_BUSY"},
    {Cause::Damaged, "database disk image is malformed"},
    {Cause::Damaged, "file is not a database"},
    // A schema table SQLite cannot read back (a root page pointing at another object's, a
    // statement that no longer parses) is as damaged as a page.
    {Cause::Damaged, "malformed database schema"},
    {Cause::Damaged, "SQLITE_CORRUPT"},
    {Cause::Damaged, "SQLITE_NOTADB"},
    {Cause::Missing, "no such file or directory"},
    {Cause::Missing, "file not found"},
    {Cause::Missing, "ENOENT"},
    {Cause::WriteError, "ZIP_ERRNO"},
    {Cause::WriteError, "input/output error"},
    {Cause::WriteError, "seek error"},
    {Cause::WriteError, "write error"},
};

} // namespace

Cause causeOf(const QString& libraryText) {
    // Table order settles texts that match several rows: one holding both "disk full" and "write
    // error" gives DiskFull, as its rows stand first.
    for (const FailurePattern& p : kFailurePatterns)
        if (libraryText.contains(QLatin1String(p.text), Qt::CaseInsensitive)) return p.cause;
    return Cause::Other;
}

QString words(Cause cause) {
    // With no default label, a compiler that checks enum switches can warn when a new Cause has no
    // sentence.
    switch (cause) {
    case Cause::DiskFull:
        return QStringLiteral("磁盘空间已满，请腾出磁盘空间后再试");
    case Cause::ReadOnly:
        return QStringLiteral("文件或所在文件夹是只读的，不能写入");
    case Cause::NoPermission:
        return QStringLiteral("没有读写该文件或文件夹的权限");
    case Cause::Locked:
        return QStringLiteral("数据库正被另一个程序使用，请关闭该程序后再试");
    case Cause::Damaged:
        return QStringLiteral("数据库文件已损坏");
    case Cause::Missing:
        return QStringLiteral("文件或文件夹不存在");
    case Cause::WriteError:
        return QStringLiteral("写入文件时出错，请检查磁盘空间和写入权限");
    case Cause::Other:
        break;
    }
    return {};
}

QString reason(const QString& libraryText) {
    const QString text = libraryText.trimmed();
    const Cause cause = causeOf(text);
    if (cause == Cause::Other) return text;
    const QString said = words(cause);
    // Passing a result of reason through it again must not wrap it twice: the English part still
    // matches, but the sentence is already there.
    if (text.contains(said)) return text;
    return said + QStringLiteral("（") + text + QStringLiteral("）");
}

QString ofErrno(int error) {
    // strerror speaks the C locale's English, which the patterns above know.
    return reason(QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace Failure
