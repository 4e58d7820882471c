/*
 * Answers the program's boxes, dialogs and desktop requests from scripts, so a test runs without a
 * user. The prompt and dialog handlers record what was shown and then take the front of their
 * queue, so a test queues its answers in the order the program will ask. Desktop requests have no
 * queue: they are recorded and get whatever `result` holds at that moment.
 */
#include "TestEnv.h"

#include "common/DialogRunner.h"

PromptScript& PromptScript::answer(QMessageBox::StandardButton b) {
    Prompt::Answer a;
    a.button = b;
    m_answers.push_back(a);
    return *this;
}

// No value cancels the input box, while an empty string still answers OK with an empty text.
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
    // Returns before the queue is touched, so a notice shown between two questions does not use up
    // an answer.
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
    // The step leaves the queue before it runs, so a dialog opened from inside it gets the next
    // step.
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

TestEnv::TestEnv() : TestEnv(Options{}) {}

TestEnv::TestEnv(Options o) : CoreEnv(o) {
    Prompt::setHandler([this](const Prompt::Request& r) { return prompts.handle(r); });
    DialogRunner::setHandler([this](QDialog* d) { return dialogs.handle(d); });
    Desktop::setHandler([this](const Desktop::Request& r) {
        desktop.requests << r;
        return desktop.result;
    });
}

// The handlers hold `this`, so they must go before the scripts they write to are destroyed.
TestEnv::~TestEnv() {
    Prompt::setHandler({});
    DialogRunner::setHandler({});
    Desktop::setHandler({});
}
