#pragma once

#include "common/Desktop.h"
#include "common/Prompt.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <optional>

// Answers message and input boxes in order and records what was shown.
// Information, warning and critical boxes need no answer; a question or input box
// with nothing queued is answered No / cancelled and counted in `unanswered`.
class PromptScript {
public:
    PromptScript& yes() { return answer(QMessageBox::Yes); }
    PromptScript& no() { return answer(QMessageBox::No); }
    PromptScript& cancel() { return answer(QMessageBox::Cancel); }
    PromptScript& answer(QMessageBox::StandardButton b);
    PromptScript& text(const std::optional<QString>& t);

    QList<Prompt::Request> shown;
    int unanswered = 0;

    QStringList texts() const;
    QString last() const { return shown.isEmpty() ? QString() : shown.last().text; }
    bool contains(const QString& text) const { return texts().contains(text); }
    void clear() {
        shown.clear();
        unanswered = 0;
        m_answers.clear();
    }

    Prompt::Answer handle(const Prompt::Request& r);

private:
    std::deque<Prompt::Answer> m_answers;
};

// Drives modal dialogs shown through DialogRunner: each queued step gets the shown
// dialog and answers its result. A dialog with nothing queued is rejected at once.
class DialogScript {
public:
    using Step = std::function<int(QDialog*)>;
    DialogScript& then(Step s) {
        m_steps.push_back(std::move(s));
        return *this;
    }
    DialogScript& reject() {
        return then([](QDialog*) { return int(QDialog::Rejected); });
    }

    QStringList shownNames; // objectName of every dialog run
    int unanswered = 0;
    void clear() {
        m_steps.clear();
        shownNames.clear();
        unanswered = 0;
    }

    int handle(QDialog* d);

private:
    std::deque<Step> m_steps;
};

// Records what was handed to the desktop (files, web pages, commands).
struct DesktopScript {
    QList<Desktop::Request> requests;
    bool result = true;
    QStringList urls() const;
    QStringList commands() const;
};

// A test's program: a temporary program/data folder with a created and seeded database
// opened as Cnn, the administrator "vorel" (PersonID 010001) signed in, the clock pinned
// at 2014-07-01 09:00, and the prompt, dialog and desktop scripts installed.
class TestEnv {
public:
    struct Options {
        bool createDatabase = true;
        bool signIn = true;
    };
    TestEnv();
    explicit TestEnv(Options o);
    ~TestEnv();
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

    QString dir() const { return m_dir.path(); }
    QString path(const QString& relative) const;

    // Signs in a user with the given rights string (default: every right).
    void signIn(const QString& personId, const QString& personName, const QString& functionList = {});
    void signInAdmin();
    // Adds a user (and its group when missing) to the database and signs it in.
    void addUserAndSignIn(const QString& personId, const QString& personName, const QString& password,
                          const QString& functionList);

    PromptScript prompts;
    DialogScript dialogs;
    DesktopScript desktop;

private:
    QTemporaryDir m_dir;
};

// The source tree's resource folders (report/, Module/ …), read by the tests as the
// program reads them from beside itself.
QString sourceDir();

// The rights string with exactly the given FunctionIDs granted.
QString rightsWith(std::initializer_list<int> functionIds);

// A file's bytes (empty when it cannot be read), and a file written with the given bytes.
QByteArray fileBytes(const QString& path);
bool writeFileBytes(const QString& path, const QByteArray& bytes);

// Registers bank account `account` at `bank` in 银行帐户 (opening balance 0) unless it is there:
// a record paid other than in cash must name a registered account.
void registerAccount(const QString& account, const QString& bank = QStringLiteral("工商银行"));
