/*
 * Gives each test its own copy of a database that is built once per process, and puts the
 * program's global state to known values. The constructor resets that state, then sets the paths,
 * then copies and opens the database and signs in last, since later steps read what earlier ones
 * set. The state is shared by the whole process, so only one environment should live at a time.
 */
#include "CoreEnv.h"

#include "core/app/AppContext.h"
#include "core/app/AppPaths.h"
#include "core/app/InstallSettings.h"
#include "core/common/Clock.h"
#include "core/common/PasswordHash.h"
#include "core/db/Database.h"
#include "core/db/Sql.h"

#include <QDir>
#include <QFile>
#include <QTest>

QString sourceDir() {
    return QStringLiteral(CORVANE_SOURCE_DIR);
}

QString rightsWith(std::initializer_list<int> functionIds) {
    return rightsWith(QList<int>(functionIds));
}

// Position f - 1 stands for FunctionID f: {1, 3} gives "101" followed by 114 zeros. An ID outside
// 1 to 117 has no place in the string and is skipped.
QString rightsWith(const QList<int>& functionIds) {
    QString s(117, QLatin1Char('0'));
    for (int f : functionIds)
        if (f >= 1 && f <= 117) s[f - 1] = QLatin1Char('1');
    return s;
}

namespace {
// One created and seeded database per test process, copied for every test.
QString templateDatabase() {
    // The folder is static so that the template lasts until the process ends. `path` is set only
    // after every step worked, so a filled path means the template is ready.
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        const QString p = dir.filePath(QStringLiteral("Corvane.db"));
        QString error;
        if (!BuildDatabase(p, &error) || !OpenAndCheck(p, &error))
            qFatal("cannot create the template database: %s", qPrintable(error));
        // Each seeding step is skipped when its table already has rows.
        if (!SysFunctionTableHasRows()) InitDb();
        if (!UserTableHasRows() && !SeedDefaultRowsAndViews(&error))
            qFatal("cannot seed the template database: %s", qPrintable(error));
        // Closed so that the file is complete before it is copied and the test's own copy can be
        // opened in its place.
        Sql::close();
        path = p;
    }
    return path;
}
} // namespace

CoreEnv::CoreEnv() : CoreEnv(Options{}) {}

CoreEnv::CoreEnv(Options o) {
    // Comes before the template is built and users are added, so that passwords hashed from here
    // on use the cheap setting.
    PasswordHash::useMinimalCost(true);
    Clock::set(QDateTime(QDate(2014, 7, 1), QTime(9, 0)));
    app().reset();
    // A fresh object drops whatever an earlier test changed in the settings.
    settings() = InstallSettings();
    AppPaths::set(sourceDir(), m_dir.path());
    QDir(m_dir.path()).mkpath(QStringLiteral("BackUpDb"));
    QDir(m_dir.path()).mkpath(QStringLiteral("Contract"));

    if (o.createDatabase) {
        const QString db = AppPaths::dbPath();
        QString error;
        if (!QFile::copy(templateDatabase(), db) || !OpenAndCheck(db, &error))
            qFatal("cannot open the test database: %s", qPrintable(error));
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        LoadFlowFlag();
        if (o.signIn) signInAdmin();
    }
}

// The temporary folder is a member and is deleted after this body, so the database must be closed
// by then; Windows cannot delete an open file.
CoreEnv::~CoreEnv() {
    Sql::close();
    Clock::reset();
    app().reset();
}

QString CoreEnv::path(const QString& relative) const {
    return QDir(m_dir.path()).filePath(relative);
}

// Changes only the state in memory, so the user need not exist in the database. The first two
// characters of the PersonID are the group: 010001 belongs to 01. An empty `functionList` grants
// every right, so a user without rights needs a string of 117 zeros.
void CoreEnv::signIn(const QString& personId, const QString& personName, const QString& functionList) {
    auto& u = app().currentUser;
    u.personId = personId;
    u.personName = personName;
    u.groupId = personId.left(2);
    u.groupName =
        personId.startsWith(QLatin1String("01")) ? QStringLiteral("管理员") : QStringLiteral("测试组");
    u.functionList = functionList.isEmpty() ? QString(117, QLatin1Char('1')) : functionList;
    app().findTable = QStringLiteral("find") + personId;
    for (int k = 0; k < 32; ++k)
        app().tabRight[k] = k;
}

void CoreEnv::signInAdmin() {
    signIn(QStringLiteral("010001"), settings().adminUserName);
}

// A group that already exists keeps its stored rights; `functionList` then counts only for the
// signed-in state.
void CoreEnv::addUserAndSignIn(const QString& personId, const QString& personName, const QString& password,
                               const QString& functionList) {
    const QString group = personId.left(2);
    if (!Sql::scalar(QStringLiteral("SELECT 1 FROM 部门表 WHERE GroupID = ?"), {group}).isValid())
        Sql::exec(QStringLiteral("INSERT INTO 部门表 (GroupID, GroupName, FunctionList) VALUES (?, ?, ?)"),
                  {group, QStringLiteral("测试组") + group, functionList});
    Sql::exec(QStringLiteral(
                  "INSERT INTO 用户表 (PersonID, PersonName, PersonPassword, GroupID) VALUES (?, ?, ?, ?)"),
              {personId, personName, PasswordHash::hash(password), group});
    signIn(personId, personName, functionList);
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening for writing empties an existing file first, and a short write counts as a failure.
bool writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The number follows from the row count: with two accounts present the next is ZH003. For an
// account that is already there the statement inserts nothing and still succeeds, so repeated
// calls do no harm.
void registerAccount(const QString& account, const QString& bank) {
    QString err;
    const bool ok = Sql::exec(
        QStringLiteral("INSERT INTO 银行帐户 (编号, 帐户, 开户行, 帐户余额) SELECT 'ZH' || printf('%03d', "
                       "(SELECT count(*) + 1 FROM 银行帐户)), ?, ?, 0 WHERE NOT EXISTS "
                       "(SELECT 1 FROM 银行帐户 WHERE 帐户 = ?)"),
        {account, bank, account}, &err);
    QVERIFY2(ok, qPrintable(err));
}
