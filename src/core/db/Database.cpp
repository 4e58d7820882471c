#include "core/db/Database.h"

#include "core/app/AppPaths.h"
#include "core/app/InstallSettings.h"
#include "core/common/Failure.h"
#include "core/common/FileCommit.h"
#include "core/common/PasswordHash.h"
#include "core/db/FaultPoints.h"
#include "core/db/FullCheck.h"
#include "core/db/QueryHelpers.h"
#include "core/db/ReceiptAverages.h"
#include "core/db/Recovery.h"
#include "core/db/SchemaDef.h"
#include "core/db/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <sqlite3.h>

QString dbKeyTableName() {
    return QStringLiteral("系统数据库密钥");
}

namespace {

bool runOn(QSqlDatabase& db, const QString& sql, const QVariantList& params, QString* error) {
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        *error = q.lastError().text();
        return false;
    }
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec()) {
        *error = q.lastError().text() + QStringLiteral(" [") + sql.left(80) + QLatin1Char(']');
        return false;
    }
    return true;
}

// Every table of a new file with its indexes and triggers, and the table of the password hash.
bool createTables(QSqlDatabase& db, QString* error) {
    for (const auto& t : Schema::tables())
        for (const auto& stmt : Schema::createStatements(t))
            if (!runOn(db, stmt, {}, error)) return false;
    return runOn(db, QStringLiteral("CREATE TABLE \"%1\" (hash TEXT NOT NULL)").arg(dbKeyTableName()), {},
                 error) &&
           runOn(db, PriorAverageTableStatement(), {}, error);
}

bool buildFile(const QString& path, QString* error) {
    const QString name = QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            ok = runOn(db, QStringLiteral("BEGIN"), {}, error) && createTables(db, error);
            if (ok) {
                const QString h = PasswordHash::hash(settings().dbPassword);
                ok = !h.isEmpty();
                if (!ok)
                    *error = QStringLiteral("password hash failed");
                else
                    ok = runOn(db,
                               QStringLiteral("INSERT INTO \"%1\" (hash) VALUES (?)").arg(dbKeyTableName()),
                               {h}, error);
            }
            if (ok)
                ok = runOn(db, QStringLiteral("COMMIT"), {}, error);
            else
                runOn(db, QStringLiteral("ROLLBACK"), {}, error);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool checkKey(QSqlDatabase& db, QString* error) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT hash FROM \"%1\"").arg(dbKeyTableName())) || !q.next()) {
        *error = q.lastError().text().isEmpty() ? QStringLiteral("no database key") : q.lastError().text();
        return false;
    }
    if (!PasswordHash::verify(RowReader(q).text(QStringLiteral("hash")), settings().dbPassword)) {
        *error = QStringLiteral("database password does not match");
        return false;
    }
    return true;
}

// A file made before an index, a trigger or a table of our own was declared gets it now; one
// that has it is left alone.
bool addMissingIndexes(QSqlDatabase& db, QString* error) {
    if (!runOn(db, PriorAverageTableStatement(), {}, error)) return false;
    for (const auto& t : Schema::tables()) {
        for (const QString& stmt : Schema::indexStatements(t))
            if (!runOn(db, stmt, {}, error)) return false;
        // A file this cannot be added to still opens: the stores round their own whole numbers.
        QString ignored;
        for (const QString& stmt : Schema::wholeNumberTriggers(t))
            runOn(db, stmt, {}, &ignored);
    }
    return true;
}

} // namespace

bool BuildDatabase(const QString& path, QString* error) {
    if (QFileInfo::exists(path)) return true;
    const QString temp = path + QStringLiteral(".creating");
    Recovery::removeWithJournals(temp);
    bool ok = AppPaths::makeOwnerOnly(temp, error) && buildFile(temp, error);
    // Complete and on the disk before it takes its name.
    if (ok) ok = FileCommit::moveIntoPlace(temp, path, error);
    if (!ok) Recovery::removeWithJournals(temp);
    return ok;
}

bool OpenAndCheck(const QString& path, QString* error) {
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("file not found");
        return false;
    }
    if (!Sql::openFile(path, error)) return false;
    QSqlDatabase db = Sql::cnn();
    if (!checkKey(db, error) || !addMissingIndexes(db, error)) {
        db = QSqlDatabase();
        Sql::close();
        return false;
    }
    return true;
}

namespace {

QString quotedName(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// One object of a database's schema: its type, its table, its statement and, for a table, its
// columns with their declarations.
struct SchemaObject {
    QString type, table, sql;
    QStringList columns;
};
using SchemaObjects = QMap<QString, SchemaObject>;

QStringList columnNamesOf(QSqlDatabase& db, const QString& table) {
    QSqlQuery info(db);
    QStringList columns;
    const RowReader r(info);
    if (info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(table))))
        while (info.next())
            columns << r.text(QStringLiteral("name"));
    return columns;
}

// Name, type, NOT NULL, default, key and hidden (generated) of each column, in order.
QStringList columnDeclarationsOf(QSqlDatabase& db, const QString& table) {
    QSqlQuery info(db);
    QStringList columns;
    const RowReader r(info);
    if (info.exec(QStringLiteral("PRAGMA table_xinfo(%1)").arg(quotedName(table))))
        while (info.next()) {
            QStringList parts;
            for (const char* field : {"name", "type", "notnull", "dflt_value", "pk", "hidden"}) {
                const QVariant v = r.value(QString::fromLatin1(field));
                parts << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            columns << parts.join(QLatin1Char('\x1f'));
        }
    return columns;
}

SchemaObjects objectsOf(QSqlDatabase& db) {
    SchemaObjects out;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"))) return out;
    const RowReader r(q);
    while (q.next()) {
        const auto text = [&r](const char* column) {
            return r.value(QString::fromLatin1(column)).toString();
        };
        out.insert(text("name"), {text("type"), text("tbl_name"), text("sql"), {}});
    }
    for (auto it = out.begin(); it != out.end(); ++it)
        if (it->type == QLatin1String("table")) it->columns = columnDeclarationsOf(db, it.key());
    return out;
}

// What a database of this program holds: every table, index, trigger and view of a new file,
// with what the program adds to an older file when it opens it.
const SchemaObjects& programSchema() {
    static const SchemaObjects objects = [] {
        SchemaObjects out;
        const QString name = QStringLiteral("schema-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(QStringLiteral(":memory:"));
            QString error;
            bool ok = db.open() && createTables(db, &error) && addMissingIndexes(db, &error);
            for (const auto& v : Schema::views())
                ok = ok && runOn(db, v.sql, {}, &error);
            if (ok)
                out = objectsOf(db);
            else
                qWarning("program schema: %s", qPrintable(error));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return out;
    }();
    return objects;
}

QString kindName(const QString& type) {
    if (type == QLatin1String("table")) return QStringLiteral("数据表");
    if (type == QLatin1String("index")) return QStringLiteral("索引");
    if (type == QLatin1String("view")) return QStringLiteral("视图");
    if (type == QLatin1String("trigger")) return QStringLiteral("触发器");
    return QStringLiteral("对象");
}

// A statement as text that compares equal however it was spaced: runs of blanks outside quotes
// become one blank, and none is kept beside brackets and commas.
QString normalisedSql(const QString& sql) {
    QString out;
    out.reserve(sql.size());
    QChar quote;
    bool blank = false;
    const auto tight = [](QChar c) {
        return c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',');
    };
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            out += c;
            if (c == quote) quote = QChar();
            continue;
        }
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty() && !tight(c) && !tight(out.back())) out += QLatin1Char(' ');
        blank = false;
        out += c;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
            quote = c;
        else if (c == QLatin1Char('['))
            quote = QLatin1Char(']');
    }
    return out;
}

// SQLite's own tables and the indexes it makes for keys.
bool isSqliteOwn(const QString& name, const SchemaObject& o, const SchemaObjects& program) {
    if (o.type == QLatin1String("table"))
        return QStringList{QStringLiteral("sqlite_sequence"), QStringLiteral("sqlite_stat1"),
                           QStringLiteral("sqlite_stat4")}
            .contains(name);
    return o.type == QLatin1String("index") && o.sql.isEmpty() &&
           name.startsWith(QLatin1String("sqlite_autoindex_")) && program.contains(o.table);
}

// The schema of the file is the program's: its tables with their columns, nothing the program
// does not make (a trigger of its own could rewrite every later save), every view unless
// `viewsMayLack` (a new file gets them with its first user). An index or trigger of the program
// that an older file lacks is made after the restore or the opening.
bool checkObjects(QSqlDatabase& db, bool viewsMayLack, QString* error) {
    const SchemaObjects& program = programSchema();
    if (program.isEmpty()) {
        *error = QStringLiteral("无法建立本系统的数据库结构");
        return false;
    }
    const SchemaObjects found = objectsOf(db);
    for (auto it = found.constBegin(); it != found.constEnd(); ++it) {
        const SchemaObject& o = it.value();
        if (isSqliteOwn(it.key(), o, program)) continue;
        const auto own = program.constFind(it.key());
        if (own == program.constEnd() || own->type != o.type) {
            *error = QStringLiteral("数据库含有本系统没有的%1“%2”").arg(kindName(o.type), it.key());
            return false;
        }
        // By its statement: a CHECK, a default, a collation or a trigger's body changed by one byte
        // is another object, whatever its columns say.
        const bool same = normalisedSql(o.sql) == normalisedSql(own->sql) &&
                          (o.type != QLatin1String("table") || o.columns == own->columns);
        if (!same) {
            *error = QStringLiteral("数据库的%1“%2”与本系统不符").arg(kindName(o.type), it.key());
            return false;
        }
    }
    for (const auto& v : Schema::views())
        if (!viewsMayLack && !found.contains(v.name)) {
            *error = QStringLiteral("缺少视图：") + v.name;
            return false;
        }
    return true;
}

} // namespace

QString IntegrityProblems(QSqlDatabase& db, QString* sqlError) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) {
        if (sqlError) *sqlError = q.lastError().text();
        return Failure::reason(q.lastError().text());
    }
    if (!q.next()) return QStringLiteral("完整性检查没有结果");
    const QString column = QStringLiteral("integrity_check");
    const RowReader r(q);
    if (r.text(column) == QLatin1String("ok")) return {};
    // A report can run to thousands of lines ("Page 5 is never used" …): the first say enough.
    QStringList lines;
    do
        lines << r.text(column);
    while (lines.size() < 3 && q.next());
    return lines.join(QStringLiteral("; ")).left(300);
}

namespace {

// What an integrity check found (or why it could not run) as the problem of the file.
bool integrityHolds(const QString& found, const QString& sqlError, DbProblem* problem, QString* error) {
    if (found.isEmpty()) return true;
    if (!sqlError.isEmpty()) {
        *problem = Failure::causeOf(sqlError) == Failure::Cause::Damaged ? DbProblem::Damaged
                                                                         : DbProblem::CannotRead;
        *error = QStringLiteral("数据库文件无法读取：") + found;
        return false;
    }
    *problem = DbProblem::Damaged;
    *error = QStringLiteral("数据库文件已损坏（完整性检查未通过：%1）").arg(found);
    return false;
}

bool checkIntegrity(QSqlDatabase& db, DbProblem* problem, QString* error) {
    QString sqlError;
    const QString found = IntegrityProblems(db, &sqlError);
    return integrityHolds(found, sqlError, problem, error);
}

// The tables of the schema with their columns by name and in order, then every other object.
bool checkSchema(QSqlDatabase& db, bool viewsMayLack, QString* error) {
    for (const auto& t : Schema::tables()) {
        QSqlQuery type(db);
        if (!type.exec(QStringLiteral("SELECT type FROM sqlite_master WHERE name = '%1'")
                           .arg(QString(t.name).replace(QLatin1Char('\''), QStringLiteral("''")))) ||
            !type.next()) {
            *error = QStringLiteral("缺少数据表：") + t.name;
            return false;
        }
        if (RowReader(type).text(QStringLiteral("type")) != QLatin1String("table")) {
            *error = QStringLiteral("“%1”不是数据表").arg(t.name);
            return false;
        }
        const QStringList columns = columnNamesOf(db, t.name);
        const QStringList expected = t.columnNames();
        if (columns != expected) {
            QString detail;
            for (qsizetype i = 0; i < expected.size() && detail.isEmpty(); ++i)
                if (i >= columns.size() || columns.at(i) != expected.at(i))
                    detail = columns.contains(expected.at(i))
                                 ? QStringLiteral("列“%1”的位置不对").arg(expected.at(i))
                                 : QStringLiteral("缺少列“%1”").arg(expected.at(i));
            if (detail.isEmpty()) detail = QStringLiteral("多出列“%1”").arg(columns.value(expected.size()));
            *error = QStringLiteral("数据表“%1”的结构与本系统不符：").arg(t.name) + detail;
            return false;
        }
    }
    return checkObjects(db, viewsMayLack, error);
}

// The fields of the file's header that SQLite trusts without a check: the text encoding (a
// value that names none is read as UTF-8 here and breaks every later statement that meets the
// live database), the page size and the schema format. The program makes UTF-8 files of
// schema format 4.
bool checkHeader(const QString& path, QString* error) {
    QFile f(path);
    QByteArray h;
    if (f.open(QIODevice::ReadOnly)) h = f.read(100);
    const auto be = [&h](int at, int bytes) {
        quint32 v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | quint8(h.at(at + i));
        return v;
    };
    if (h.size() < 100 || !h.startsWith(QByteArrayLiteral("SQLite format 3\0"))) {
        *error = QStringLiteral("所选文件不是数据库文件");
        return false;
    }
    const quint32 page = be(16, 2) == 1 ? 65536 : be(16, 2);
    if (page < 512 || page > 65536 || (page & (page - 1)) != 0) {
        *error = QStringLiteral("数据库文件头的页大小无效（%1）").arg(page);
        return false;
    }
    if (be(56, 4) != 1) {
        *error = QStringLiteral("数据库文件头的文本编码不是本系统的 UTF-8（%1）").arg(be(56, 4));
        return false;
    }
    if (be(44, 4) != 4) {
        *error = QStringLiteral("数据库文件头的结构格式不是本系统的（%1）").arg(be(44, 4));
        return false;
    }
    return true;
}

// The checks of CheckDatabaseFile on an open candidate.
bool checkCandidate(QSqlDatabase& db, QString* error) {
    if (!checkHeader(db.databaseName(), error)) return false;
    DbProblem problem = DbProblem::None;
    if (!checkIntegrity(db, &problem, error)) return false;
    if (!checkSchema(db, false, error)) return false;
    QString why;
    if (!checkKey(db, &why)) {
        *error = QStringLiteral("所选文件的数据库密码与本系统不符");
        return false;
    }
    return true;
}

// A value of the column's kind that its checks take; a key gets one its table does not hold.
QString trialValue(const TableDef& t, const ColumnDef& c) {
    const QString q = quotedName(c.name);
    switch (c.type) {
    case ColType::AutoIncrement:
        return QStringLiteral("NULL");
    case ColType::Integer:
    case ColType::Byte:
        // A fraction into an integer column runs the triggers that make it whole.
        return c.key ? QStringLiteral("(SELECT coalesce(max(%1), 0) + 1 FROM %2)").arg(q, quotedName(t.name))
                     : QStringLiteral("1.5");
    case ColType::Double:
        return QStringLiteral("1.5");
    case ColType::Currency:
        // More than four places runs the rounding triggers.
        return QStringLiteral("1.23456");
    case ColType::YesNo:
        return QStringLiteral("1");
    case ColType::DateTime:
        return c.key ? QStringLiteral("'1801-01-01'") : QStringLiteral("'2014-07-01'");
    case ColType::Text:
    case ColType::Memo:
        break;
    }
    if (!c.key) return QStringLiteral("'0'");
    const int size = c.size > 0 ? c.size : 16;
    const QString unique = QUuid::createUuid().toString(QUuid::Id128).left(size);
    return QLatin1Char('\'') + unique + QLatin1Char('\'');
}

// The program's own kinds of statement on every table, rolled back: a row written, changed and
// deleted, so that a check, a default or a trigger the statements cannot run shows here and not
// at the first save after a restore.
bool trialWrites(QSqlDatabase& db, QString* error) {
    for (const TableDef& t : Schema::tables()) {
        const QString table = quotedName(t.name);
        QString why;
        bool ok = false;
        // A made-up key of a narrow text column may meet a row the file holds: another is drawn.
        for (int attempt = 0; attempt < 8 && !ok; ++attempt) {
            QStringList columns, values;
            for (const ColumnDef& c : t.columns) {
                columns << quotedName(c.name);
                values << trialValue(t, c);
            }
            if (!runOn(db, QStringLiteral("SAVEPOINT trial"), {}, &why)) {
                *error = QStringLiteral("无法在所选文件中试写：") + Failure::reason(why);
                return false;
            }
            ok = runOn(db,
                       QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                       {}, &why) &&
                 runOn(db,
                       QStringLiteral("UPDATE %1 SET %2 = %2 WHERE rowid = last_insert_rowid()")
                           .arg(table, columns.first()),
                       {}, &why) &&
                 runOn(db, QStringLiteral("DELETE FROM %1 WHERE rowid = last_insert_rowid()").arg(table), {},
                       &why);
            QString ignored;
            runOn(db, QStringLiteral("ROLLBACK TO trial"), {}, &ignored);
            runOn(db, QStringLiteral("RELEASE trial"), {}, &ignored);
            if (!why.contains(QStringLiteral("UNIQUE constraint failed"))) break;
        }
        if (!ok) {
            *error = QStringLiteral("所选文件的数据表“%1”不能按本系统的方式写入：").arg(t.name) + why;
            return false;
        }
    }
    return true;
}

// Makes an accepted file the program's own: its journal mode (a backup in WAL mode would
// leave the database in WAL for good), the views as the program makes them, and what an
// earlier version lacked. Every statement must succeed.
bool makeProgramsOwn(QSqlDatabase& db, QString* error) {
    QSqlQuery mode(db);
    if (!mode.exec(QStringLiteral("PRAGMA journal_mode = DELETE")) || !mode.next() ||
        mode.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0) {
        *error = QStringLiteral("无法设置数据库的日志方式：") + mode.lastError().text();
        return false;
    }
    mode.finish();
    if (!runOn(db, QStringLiteral("BEGIN"), {}, error)) return false;
    bool ok = true;
    for (const auto& v : Schema::views())
        ok = ok && runOn(db, QStringLiteral("DROP VIEW IF EXISTS ") + quotedName(v.name), {}, error) &&
             runOn(db, v.sql, {}, error);
    ok = ok && addMissingIndexes(db, error);
    QString ignored;
    if (!ok || !runOn(db, QStringLiteral("COMMIT"), {}, error)) {
        runOn(db, QStringLiteral("ROLLBACK"), {}, &ignored);
        return false;
    }
    return true;
}

// Opens the file on a connection of its own (read-only unless `writable`), runs `work` on it,
// closes it.
template <typename Work> bool withFile(const QString& path, bool writable, QString* error, Work work) {
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("文件不存在：") + QDir::toNativeSeparators(path);
        return false;
    }
    const QString name = QStringLiteral("check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!writable) db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            *error = QStringLiteral("无法打开所选文件：") + db.lastError().text();
        else
            ok = work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Copies every page of `from` into `to` in one step under `to`'s locks (its busy timeout waits
// for other connections); false with the reason and `to` unchanged.
bool copyPages(sqlite3* to, sqlite3* from, QString* error) {
    sqlite3_backup* b = from ? sqlite3_backup_init(to, "main", from, "main") : nullptr;
    if (!b) {
        *error = QStringLiteral("当前数据库正在使用中，无法恢复：") + QString::fromUtf8(sqlite3_errmsg(to));
        return false;
    }
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc == SQLITE_DONE) return true;
    *error =
        (rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? QStringLiteral("另一个程序正在使用数据库，请稍后再试：")
                                                  : QStringLiteral("无法写入当前数据库：")) +
        Failure::reason(QString::fromUtf8(sqlite3_errstr(rc)));
    return false;
}

// A journal SQLite would play back into the file (it starts with the journal's magic): the
// file was copied while a change was being written, and holds that change half made.
bool hotJournalBeside(const QString& path, QString* error) {
    const QString journal = path + QStringLiteral("-journal");
    QFile f(journal);
    if (!f.open(QIODevice::ReadOnly) || f.read(8) != QByteArray::fromHex("d9d505f920a163d7")) return false;
    *error = QStringLiteral("所选文件旁留有它写到一半的日志文件“%1”：这个文件是在写入数据的过程中复制的，"
                            "不是一份完整的数据库")
                 .arg(QDir::toNativeSeparators(journal));
    return true;
}

} // namespace

bool CheckDatabaseFile(const QString& path, QString* error) {
    if (hotJournalBeside(path, error)) return false;
    return withFile(path, false, error, [&](QSqlDatabase& db) { return checkCandidate(db, error); });
}

bool PrepareDatabaseCopy(const QString& path, QString* error) {
    return withFile(path, true, error, [&](QSqlDatabase& db) {
        return checkCandidate(db, error) && trialWrites(db, error) && makeProgramsOwn(db, error);
    });
}

bool RestoreDatabaseFrom(const QString& path, const QString& keepAs, QString* error) {
    if (!Sql::isOpen()) {
        *error = QStringLiteral("数据库没有打开");
        return false;
    }
    QSqlDatabase live = Sql::cnn();
    sqlite3* dest = Sql::handleOf(live);
    if (!dest) {
        *error = QStringLiteral("数据库没有打开");
        return false;
    }
    if (hotJournalBeside(path, error)) return false;
    // The chosen file stays as it is: what is checked, tried and copied is a copy of it.
    const QString work = Recovery::restoreWorkPath(live.databaseName());
    const auto dropWork = [&] { Recovery::removeWithJournals(work); };
    dropWork();
    if (!AppPaths::copyOwnerOnly(path, work, error) || !PrepareDatabaseCopy(work, error)) {
        dropWork();
        return false;
    }
    // The database as it was, kept where the restore lists its files, whole before anything
    // replaces it.
    const QString keptPartial = FileCommit::partialPath(keepAs);
    QFile::remove(keptPartial);
    if (!AppPaths::makeOwnerOnly(keptPartial, error) ||
        !runOn(live, QStringLiteral("VACUUM INTO ?"), {keptPartial}, error) ||
        !FileCommit::moveIntoPlace(keptPartial, keepAs, error)) {
        *error = QStringLiteral("无法保留当前的数据库：") + Failure::reason(*error);
        QFile::remove(keptPartial);
        dropWork();
        return false;
    }
    const bool copied = withFile(work, false, error,
                                 [&](QSqlDatabase& db) { return copyPages(dest, Sql::handleOf(db), error); });
    dropWork();
    if (!copied) return false;
    // The database as it is now must open as the program's; else the kept one goes back.
    QString why;
    if (FaultPoints::pass("restore-copied") && checkKey(live, &why) && checkSchema(live, false, &why))
        return true;
    if (why.isEmpty()) why = QStringLiteral("恢复后的数据库检查未通过");
    QString undoError;
    const bool undone = withFile(keepAs, false, &undoError, [&](QSqlDatabase& db) {
        return copyPages(dest, Sql::handleOf(db), &undoError);
    });
    *error = undone ? QStringLiteral("恢复后的数据库不能使用，已经换回恢复前的数据库：") + why
                    : QStringLiteral("恢复后的数据库不能使用（%1），换回恢复前的数据库也失败了（%2），"
                                     "恢复前的数据库保留在“%3”。")
                          .arg(why, undoError, QDir::toNativeSeparators(keepAs));
    return false;
}

namespace {

Failure::Cause causeOfQuery(const QSqlQuery& q) {
    return Failure::causeOf(q.lastError().text());
}

// The checks of OpenVerified on the opened file; every query ends here, so that the caller can
// close the connection.
DbProblem verifyOpened(QSqlDatabase& db, const QString& path, bool fullCheck, QString* detail,
                       const FullCheck::Progress& progress) {
    {
        // The first read: SQLite looks at the header only now (and rolls back what a hot journal
        // holds, which makes the file whole again).
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT count(*) AS n FROM sqlite_master")) || !q.next()) {
            *detail = QStringLiteral("数据库文件无法读取：") + Failure::reason(q.lastError().text());
            const Failure::Cause cause = causeOfQuery(q);
            return cause == Failure::Cause::Damaged  ? DbProblem::Damaged
                   : cause == Failure::Cause::Locked ? DbProblem::Locked
                                                     : DbProblem::CannotRead;
        }
        if (RowReader(q).integer(QStringLiteral("n")) == 0) {
            *detail = QStringLiteral("数据库文件是空的，不是本系统的数据库");
            return DbProblem::Damaged;
        }
    }
    {
        QSqlQuery key(db);
        if (!key.exec(QStringLiteral("SELECT hash FROM \"%1\"").arg(dbKeyTableName())) || !key.next()) {
            *detail = causeOfQuery(key) == Failure::Cause::Other
                          ? QStringLiteral("数据库缺少本系统的密钥，不是本系统的数据库")
                          : Failure::reason(key.lastError().text());
            return DbProblem::Damaged;
        }
        if (!PasswordHash::verify(RowReader(key).text(QStringLiteral("hash")), settings().dbPassword)) {
            *detail = QStringLiteral("数据库密码与本系统不符");
            return DbProblem::WrongPassword;
        }
    }
    // A file whose first user has not been made yet gets the views with him.
    bool noUsers = false;
    {
        QSqlQuery users(db);
        noUsers = users.exec(QStringLiteral("SELECT 1 FROM 用户表 LIMIT 1")) && !users.next();
    }
    if (!checkSchema(db, noUsers, detail)) return DbProblem::Damaged;
    sqlite3* handle = Sql::handleOf(db);
    if (handle && sqlite3_db_readonly(handle, "main") == 1) {
        *detail = QStringLiteral("数据库文件是只读的：") + QDir::toNativeSeparators(path);
        return DbProblem::ReadOnly;
    }
    {
        // Taking the write lock writes nothing, and finds another program that holds it.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            *detail = Failure::reason(probe.lastError().text());
            const Failure::Cause cause = causeOfQuery(probe);
            return cause == Failure::Cause::ReadOnly  ? DbProblem::ReadOnly
                   : cause == Failure::Cause::Damaged ? DbProblem::Damaged
                                                      : DbProblem::Locked;
        }
        probe.exec(QStringLiteral("ROLLBACK"));
    }
    if (fullCheck) {
        // On a connection of its own, so that the caller can show its progress and stop it.
        const FullCheck::Outcome checked = FullCheck::run(path, progress);
        if (checked.cancelled) return DbProblem::Cancelled;
        const QString found =
            checked.sqlError.isEmpty() ? checked.problems : Failure::reason(checked.sqlError);
        DbProblem problem = DbProblem::None;
        if (!integrityHolds(found, checked.sqlError, &problem, detail)) return problem;
    }
    QString why;
    if (!addMissingIndexes(db, &why)) {
        *detail = Failure::reason(why);
        return DbProblem::CannotRead;
    }
    return DbProblem::None;
}

} // namespace

DbProblem OpenVerified(const QString& path, bool fullCheck, QString* detail,
                       const FullCheck::Progress& progress) {
    if (!QFileInfo(path).isFile()) {
        *detail = QStringLiteral("数据库文件不存在：") + QDir::toNativeSeparators(path);
        return DbProblem::Missing;
    }
    QString why;
    if (!Sql::openFile(path, &why)) {
        *detail = Failure::reason(why);
        return Failure::causeOf(why) == Failure::Cause::Damaged ? DbProblem::Damaged : DbProblem::CannotRead;
    }
    DbProblem problem = DbProblem::None;
    {
        QSqlDatabase db = Sql::cnn();
        problem = verifyOpened(db, path, fullCheck, detail, progress);
    }
    if (problem != DbProblem::None) Sql::close();
    return problem;
}

bool SysFunctionTableHasRows() {
    bool ok = false;
    const QVariant v = Sql::scalar(QStringLiteral("SELECT 1 FROM 系统功能表 LIMIT 1"), {}, &ok);
    return ok && v.isValid();
}

bool UserTableHasRows() {
    bool ok = false;
    const QVariant v = Sql::scalar(QStringLiteral("SELECT 1 FROM 用户表 LIMIT 1"), {}, &ok);
    return ok && v.isValid();
}
