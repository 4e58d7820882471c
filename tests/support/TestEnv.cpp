#include "TestEnv.h"

#include "app/AppContext.h"
#include "app/AppPaths.h"
#include "app/DatabaseStart.h"
#include "app/InstallSettings.h"
#include "common/Clock.h"
#include "common/DialogRunner.h"
#include "common/PasswordHash.h"
#include "db/Database.h"
#include "db/Sql.h"

#include <QDir>
#include <QFile>
#include <QTest>

QString sourceDir() {
    return QStringLiteral(CORVANE_SOURCE_DIR);
}

QString rightsWith(std::initializer_list<int> functionIds) {
    QString s(117, QLatin1Char('0'));
    for (int f : functionIds)
        if (f >= 1 && f <= 117) s[f - 1] = QLatin1Char('1');
    return s;
}

PromptScript& PromptScript::answer(QMessageBox::StandardButton b) {
    Prompt::Answer a;
    a.button = b;
    m_answers.push_back(a);
    return *this;
}

PromptScript& PromptScript::text(const std::optional<QString>& t) {
    Prompt::Answer a;
    a.button = t ? QMessageBox::Ok : QMessageBox::Cancel;
    a.text = t.value_or(QString());
    m_answers.push_back(a);
    return *this;
}

QStringList PromptScript::texts() const {
    QStringList out;
    for (const auto& r : shown)
        out << r.text;
    return out;
}

Prompt::Answer PromptScript::handle(const Prompt::Request& r) {
    shown << r;
    using K = Prompt::Kind;
    if (r.kind == K::Information || r.kind == K::Warning || r.kind == K::Critical) return {};
    if (m_answers.empty()) {
        ++unanswered;
        Prompt::Answer a;
        a.button = r.kind == K::QuestionYesNoCancel ? QMessageBox::Cancel : QMessageBox::No;
        if (r.kind == K::TextInput || r.kind == K::PasswordInput) a.button = QMessageBox::Cancel;
        return a;
    }
    Prompt::Answer a = std::move(m_answers.front());
    m_answers.pop_front();
    return a;
}

int DialogScript::handle(QDialog* d) {
    shownNames << d->objectName();
    if (m_steps.empty()) {
        ++unanswered;
        return QDialog::Rejected;
    }
    Step s = std::move(m_steps.front());
    m_steps.pop_front();
    return s(d);
}

QStringList DesktopScript::urls() const {
    QStringList out;
    for (const auto& r : requests)
        if (r.kind == Desktop::Request::OpenUrl)
            out << (r.url.isLocalFile() ? r.url.toLocalFile() : r.url.toString());
    return out;
}

QStringList DesktopScript::commands() const {
    QStringList out;
    for (const auto& r : requests)
        if (r.kind == Desktop::Request::RunCommand)
            out << (QStringList{r.program} + r.arguments).join(QLatin1Char(' '));
    return out;
}

namespace {
// One created and seeded database per test process, copied for every test.
QString templateDatabase() {
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        const QString p = dir.filePath(QStringLiteral("Corvane.db"));
        if (!CreateDatabase(p) || !OpenConnection(p)) qFatal("cannot create the template database");
        if (!SysFunctionTableHasRows()) InitDb();
        if (!UserTableHasRows()) CreateDefaultRowsAndViews();
        Sql::close();
        path = p;
    }
    return path;
}
} // namespace

TestEnv::TestEnv() : TestEnv(Options{}) {}

TestEnv::TestEnv(Options o) {
    PasswordHash::useMinimalCost(true);
    Prompt::setHandler([this](const Prompt::Request& r) { return prompts.handle(r); });
    DialogRunner::setHandler([this](QDialog* d) { return dialogs.handle(d); });
    Desktop::setHandler([this](const Desktop::Request& r) {
        desktop.requests << r;
        return desktop.result;
    });
    Clock::set(QDateTime(QDate(2014, 7, 1), QTime(9, 0)));
    app().reset();
    settings() = InstallSettings();
    AppPaths::set(sourceDir(), m_dir.path());
    QDir(m_dir.path()).mkpath(QStringLiteral("BackUpDb"));
    QDir(m_dir.path()).mkpath(QStringLiteral("Contract"));

    if (o.createDatabase) {
        const QString db = AppPaths::dbPath();
        if (!QFile::copy(templateDatabase(), db) || !OpenConnection(db))
            qFatal("cannot open the test database");
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        LoadFlowFlag();
        if (o.signIn) signInAdmin();
    }
    prompts.clear();
}

TestEnv::~TestEnv() {
    Sql::close();
    Prompt::setHandler({});
    DialogRunner::setHandler({});
    Desktop::setHandler({});
    Clock::reset();
    app().reset();
}

QString TestEnv::path(const QString& relative) const {
    return QDir(m_dir.path()).filePath(relative);
}

void TestEnv::signIn(const QString& personId, const QString& personName, const QString& functionList) {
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

void TestEnv::signInAdmin() {
    signIn(QStringLiteral("010001"), settings().adminUserName);
}

void TestEnv::addUserAndSignIn(const QString& personId, const QString& personName, const QString& password,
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

bool writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

void registerAccount(const QString& account, const QString& bank) {
    QString err;
    const bool ok = Sql::exec(
        QStringLiteral("INSERT INTO 银行帐户 (编号, 帐户, 开户行, 帐户余额) SELECT 'ZH' || printf('%03d', "
                       "(SELECT count(*) + 1 FROM 银行帐户)), ?, ?, 0 WHERE NOT EXISTS "
                       "(SELECT 1 FROM 银行帐户 WHERE 帐户 = ?)"),
        {account, bank, account}, &err);
    QVERIFY2(ok, qPrintable(err));
}
