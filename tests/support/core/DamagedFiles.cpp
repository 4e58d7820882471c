/*
 * Damages SQLite files and sets up awkward disks, so tests can see how the program copes with
 * them. The file functions work through a short-lived connection of their own; the two that break
 * an object first look up its root page, then overwrite that page or change the schema table. The
 * mounts run the system's mount command, which needs the rights to do so, and a TestMount with an
 * empty path means the mount failed. A successful one is undone when its object is destroyed.
 */
#include "DamagedFiles.h"

#include <QDate>
#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QUuid>

namespace DamagedFiles {

namespace {
// The connection gets a unique name, so it cannot replace one the program has open. The result is
// false when the file does not open or when `work` fails.
template <typename Work> bool withFile(const QString& path, Work work) {
    const QString name = QStringLiteral("damage-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        // The inner block ends `db` before removeDatabase(), which must not run while a
        // QSqlDatabase still uses the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open() && work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool run(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (q.exec(sql)) return true;
    qWarning() << sql << q.lastError().text();
    return false;
}

// Gives 0 when the object is not found. `pageSize` is left untouched if it cannot be read, so
// callers set it to 0 beforehand.
int rootPageOf(const QString& path, const QString& object, int* pageSize) {
    int root = 0;
    withFile(path, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"));
        q.addBindValue(object);
        if (q.exec() && q.next()) root = q.value(0).toInt();
        QSqlQuery size(db);
        if (size.exec(QStringLiteral("PRAGMA page_size")) && size.next()) *pageSize = size.value(0).toInt();
        return true;
    });
    return root;
}
} // namespace

// Stops at the first statement that fails. Those before it stay in effect unless the list opens a
// transaction itself.
bool runOnFile(const QString& path, const QStringList& statements) {
    return withFile(path, [&](QSqlDatabase& db) {
        for (const QString& stmt : statements)
            if (!run(db, stmt)) return false;
        return true;
    });
}

bool addReceiptLines(const QString& path, int lines) {
    return withFile(path, [&](QSqlDatabase& db) {
        // One transaction for all lines saves a disk sync per line. When an insert fails, the
        // connection closes without a commit and SQLite drops them all.
        if (!run(db, QStringLiteral("BEGIN"))) return false;
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "INSERT INTO 材料入库表 (编号, 日期, 品名, 规格, 数量, 总量, 单价, 金额, 工地名称, "
            "备注) VALUES (?, ?, '水泥', 'P.O42.5', 1, 1, 300, 300, '一号工地', ?)"));
        for (int i = 0; i < lines; ++i) {
            // The numbers run from DR140601001 to DR140601999 and then start again: i = 999 gives
            // 999 % 999 + 1 = 1. The dates go round the 30 days of June 2014 in the same way.
            q.addBindValue(QStringLiteral("DR140601%1").arg(i % 999 + 1, 3, 10, QLatin1Char('0')));
            q.addBindValue(QDate(2014, 6, 1).addDays(i % 30).toString(QStringLiteral("yyyy-MM-dd")));
            q.addBindValue(QString(60, QChar(u'料')));
            if (!q.exec()) return false;
        }
        return run(db, QStringLiteral("COMMIT"));
    });
}

bool zeroRootPage(const QString& path, const QString& object) {
    int pageSize = 0;
    const int root = rootPageOf(path, object, &pageSize);
    // Page 1 is refused because it holds the file header and the schema table. A root of 0 means
    // the object was not found or has no page of its own, as with a view.
    if (root < 2 || pageSize <= 0) return false;
    QFile f(path);
    // SQLite counts pages from 1, so page 5 of a file with 4096-byte pages starts at 4 * 4096 =
    // 16384.
    return f.open(QIODevice::ReadWrite) && f.seek(qint64(root - 1) * pageSize) &&
           f.write(QByteArray(pageSize, '\0')) == pageSize;
}

bool swapIndexes(const QString& path, const QString& first, const QString& second) {
    int pageSize = 0;
    const int a = rootPageOf(path, first, &pageSize), b = rootPageOf(path, second, &pageSize);
    if (a == 0 || b == 0) return false;
    return withFile(path, [&](QSqlDatabase& db) {
        // The statement is prepared once the schema table may be written.
        if (!run(db, QStringLiteral("PRAGMA writable_schema = ON"))) return false;
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE sqlite_master SET rootpage = CASE name WHEN ? THEN ? ELSE ? END "
                                 "WHERE name IN (?, ?)"));
        // Bound in the order of the question marks: `first` gets root b, the other row gets root
        // a, then come the two names to match. With roots 5 and 9, `first` ends at 9 and `second`
        // at 5, while the index pages themselves stay unchanged.
        for (const QVariant& v :
             {QVariant(first), QVariant(b), QVariant(a), QVariant(first), QVariant(second)})
            q.addBindValue(v);
        if (!q.exec()) {
            qWarning() << q.lastError().text();
            return false;
        }
        return run(db, QStringLiteral("PRAGMA writable_schema = OFF"));
    });
}

} // namespace DamagedFiles

namespace {
// False also when the command cannot be started, crashes or takes longer than 20 seconds.
bool mountCommand(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("mount"), arguments);
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
} // namespace

TestMount TestMount::tmpfs(const QString& folder, int kilobytes) {
    if (!mountCommand({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                       QStringLiteral("size=%1k,mode=0700").arg(kilobytes), QStringLiteral("tmpfs"), folder}))
        return TestMount(QString());
    return TestMount(folder);
}

// The path is bound onto itself first, because a bind mount is made read-only by remounting it.
TestMount TestMount::readOnly(const QString& path) {
    if (!mountCommand({QStringLiteral("--bind"), path, path})) return TestMount(QString());
    TestMount m(path);
    // A bind that cannot be made read-only is taken away again by m.
    if (!mountCommand({QStringLiteral("-o"), QStringLiteral("remount,ro,bind"), path}))
        return TestMount(QString());
    return m;
}

// The other object's path is cleared so that only one of the two unmounts; a moved-from QString
// need not be empty.
TestMount::TestMount(TestMount&& other) noexcept : m_path(std::move(other.m_path)) {
    other.m_path.clear();
}

TestMount::~TestMount() {
    if (m_path.isEmpty()) return;
    // Lazily: a file the program still holds open must not keep the mount.
    QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_path});
}

// Writes blocks of 1 KiB and flushes each, so that the free space asked for next already counts
// it. A failed write only ends the loop; the result depends on the space then left. The filler
// file stays in the folder to keep the disk full.
bool fillDisk(const QString& folder, qint64 leftBytes) {
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly)) return false;
    const QByteArray block(1024, 'x');
    while (QStorageInfo(folder).bytesAvailable() > leftBytes)
        if (filler.write(block) != block.size() || !filler.flush()) break;
    return QStorageInfo(folder).bytesAvailable() <= leftBytes;
}
