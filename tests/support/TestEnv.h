#pragma once

#include "CoreEnv.h"
#include "common/Prompt.h"
#include "core/common/Desktop.h"

#include <QDialog>
#include <QList>
#include <QStringList>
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

// A test's program: the core's (a temporary program/data folder with a created and seeded
// database opened as Cnn, the administrator "vorel" signed in, the clock pinned at
// 2014-07-01 09:00) with the prompt, dialog and desktop scripts installed.
class TestEnv : public CoreEnv {
public:
    using Options = CoreEnv::Options;
    TestEnv();
    explicit TestEnv(Options o);
    ~TestEnv();

    PromptScript prompts;
    DialogScript dialogs;
    DesktopScript desktop;
};
