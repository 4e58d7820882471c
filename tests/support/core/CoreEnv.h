#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <initializer_list>

// A test's program as the stores see it: a temporary program/data folder with a created and
// seeded database opened as Cnn, the administrator "vorel" (PersonID 010001) signed in and the
// clock pinned at 2014-07-01 09:00. It needs no widget, so store tests can run without them.
class CoreEnv {
public:
    struct Options {
        bool createDatabase = true;
        bool signIn = true;
    };
    CoreEnv();
    explicit CoreEnv(Options o);
    ~CoreEnv();
    CoreEnv(const CoreEnv&) = delete;
    CoreEnv& operator=(const CoreEnv&) = delete;

    QString dir() const { return m_dir.path(); }
    QString path(const QString& relative) const;

    // Signs in a user with the given rights string (default: every right).
    void signIn(const QString& personId, const QString& personName, const QString& functionList = {});
    void signInAdmin();
    // Adds a user (and its group when missing) to the database and signs it in.
    void addUserAndSignIn(const QString& personId, const QString& personName, const QString& password,
                          const QString& functionList);

private:
    QTemporaryDir m_dir;
};

// The source tree's resource folders (report/, Module/ …), read by the tests as the
// program reads them from beside itself.
QString sourceDir();

// The rights string with exactly the given FunctionIDs granted.
QString rightsWith(std::initializer_list<int> functionIds);
QString rightsWith(const QList<int>& functionIds);

// A file's bytes (empty when it cannot be read), and a file written with the given bytes.
QByteArray fileBytes(const QString& path);
bool writeFileBytes(const QString& path, const QByteArray& bytes);

// Registers bank account `account` at `bank` in 银行帐户 (opening balance 0) unless it is there:
// a record paid other than in cash must name a registered account.
void registerAccount(const QString& account, const QString& bank = QStringLiteral("工商银行"));
