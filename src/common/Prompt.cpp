/*
 * Turns each kind of prompt into a Request and sends it through show(), which settles the title
 * and then either asks the installed handler or opens a real Qt box. The public functions only
 * build the request and translate the Answer into a bool, a button or an optional text. Because
 * the handler is consulted in that one place, a replaced prompt passes through the same
 * translation as a real one.
 */
#include "common/Prompt.h"

#include "core/common/Failure.h"

#include <QApplication>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QSpacerItem>

namespace {
Prompt::Handler g_promptHandler;

// Looked up for each box, so it belongs to the window active at that moment; with no active window
// this is null and the box has no parent.
QWidget* parentWidget() {
    return QApplication::activeWindow();
}

// A box at least as wide as its title, so that a short message never cuts the title to "砚…".
int runBox(QMessageBox& box) {
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int title = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 160;
        // QMessageBox sizes itself from its layout, so the width is forced from inside: a spacer
        // of no height in a new last row, across all columns. A title 60 pixels wide gives a
        // spacer of 220.
        grid->addItem(new QSpacerItem(title, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(),
                      0, 1, grid->columnCount());
    }
    return box.exec();
}

QMessageBox::StandardButton boxAnswer(QMessageBox::Icon icon, const QString& title, const QString& text,
                                      QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, title, text, buttons, parentWidget());
    // Enter therefore confirms a question, also one about deleting. Boxes with only OK skip this.
    if (buttons & QMessageBox::Yes) box.setDefaultButton(QMessageBox::Yes);
    return QMessageBox::StandardButton(runBox(box));
}
} // namespace

QString Prompt::defaultTitle() {
    return QStringLiteral("砚澄提示");
}

void Prompt::setHandler(Handler h) {
    g_promptHandler = std::move(h);
}

Prompt::Answer Prompt::show(const Request& in) {
    Request r = in;
    // Every box carries the one title, those the Parts give the application's own name as well.
    if (r.title.isEmpty() || r.title == QCoreApplication::applicationName()) r.title = defaultTitle();
    // The title is already settled here, so a handler sees the one a real box would show. Its
    // answer goes back unchanged.
    if (g_promptHandler) return g_promptHandler(r);

    Answer a;
    switch (r.kind) {
    case Kind::Message:
        a.button = boxAnswer(QMessageBox::NoIcon, r.title, r.text, QMessageBox::Ok);
        break;
    case Kind::Information:
        a.button = boxAnswer(QMessageBox::Information, r.title, r.text, QMessageBox::Ok);
        break;
    case Kind::Warning:
        a.button = boxAnswer(QMessageBox::Warning, r.title, r.text, QMessageBox::Ok);
        break;
    case Kind::Critical:
        a.button = boxAnswer(QMessageBox::Critical, r.title, r.text, QMessageBox::Ok);
        break;
    case Kind::Question:
    case Kind::QuestionYesNoCancel: {
        const auto buttons = r.kind == Kind::Question
                                 ? QMessageBox::Yes | QMessageBox::No
                                 : QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        a.button = boxAnswer(r.icon, r.title, r.text, buttons);
        break;
    }
    case Kind::TextInput:
    case Kind::PasswordInput: {
        bool ok = false;
        // The text is empty both after a cancel and after an empty entry; only ok tells them
        // apart, so it becomes the button.
        const QString t = QInputDialog::getText(
            parentWidget(), r.title, r.text,
            r.kind == Kind::PasswordInput ? QLineEdit::Password : QLineEdit::Normal, r.initialText, &ok);
        a.text = t;
        a.button = ok ? QMessageBox::Ok : QMessageBox::Cancel;
        break;
    }
    }
    return a;
}

void Prompt::message(const QString& text, const QString& title) {
    show({Kind::Message, title, text, {}});
}

void Prompt::information(const QString& text, const QString& title) {
    show({Kind::Information, title, text, {}});
}

void Prompt::warning(const QString& text, const QString& title) {
    show({Kind::Warning, title, text, {}});
}

void Prompt::critical(const QString& text, const QString& title) {
    show({Kind::Critical, title, text, {}});
}

bool Prompt::question(const QString& text, const QString& title, QMessageBox::Icon icon) {
    // Anything but Yes counts as a refusal, including the Ok that a default-built Answer holds.
    return show({Kind::Question, title, text, {}, icon}).button == QMessageBox::Yes;
}

QMessageBox::StandardButton Prompt::questionYesNoCancel(const QString& text, const QString& title) {
    const auto b = show({Kind::QuestionYesNoCancel, title, text, {}}).button;
    // Folds every other button, such as the default Ok of a handler's Answer, into Cancel, so
    // callers have three cases to handle.
    return (b == QMessageBox::Yes || b == QMessageBox::No) ? b : QMessageBox::Cancel;
}

std::optional<QString> Prompt::getText(const QString& label, const QString& initial, const QString& title) {
    const Answer a = show({Kind::TextInput, title, label, initial});
    // An empty text confirmed with OK comes back as an empty string, not as nullopt, so callers
    // must check for it separately.
    return a.button == QMessageBox::Ok ? std::optional<QString>(a.text) : std::nullopt;
}

std::optional<QString> Prompt::getPassword(const QString& label, const QString& title) {
    const Answer a = show({Kind::PasswordInput, title, label, {}});
    return a.button == QMessageBox::Ok ? std::optional<QString>(a.text) : std::nullopt;
}

void Prompt::failure(const QString& message, const QString& reason, const QString& title) {
    // When no reason remains, the message stands alone, without a trailing line break.
    const QString said = Failure::reason(reason);
    warning(said.isEmpty() ? message : message + QLatin1Char('\n') + said, title);
}
