#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Every message box and input box of the program goes through here. In the program
// they are QMessageBox / QInputDialog with the title "砚澄提示" unless another is given;
// a test installs a handler that answers them in order and records what was shown.
//
//   Prompt::information(QStringLiteral("保存成功！"));
//   if (Prompt::question(QStringLiteral("您确认要删除该条记录吗！"))) ...
class Prompt {
public:
    enum class Kind {
        Message,
        Information,
        Warning,
        Critical,
        Question,
        QuestionYesNoCancel,
        TextInput,
        PasswordInput
    };

    struct Request {
        Kind kind;
        QString title;
        QString text;
        QString initialText;                          // input boxes only
        QMessageBox::Icon icon = QMessageBox::NoIcon; // questions only
    };
    // The answer a handler gives: a button for boxes; for input boxes Ok with the text,
    // or Cancel.
    struct Answer {
        QMessageBox::StandardButton button = QMessageBox::Ok;
        QString text;
    };
    using Handler = std::function<Answer(const Request&)>;

    static QString defaultTitle();

    // A box with the text and an OK button, no icon.
    static void message(const QString& text, const QString& title = {});
    static void information(const QString& text, const QString& title = {});
    static void warning(const QString& text, const QString& title = {});
    static void critical(const QString& text, const QString& title = {});
    // Yes/No, no icon unless one is given; true for Yes.
    static bool question(const QString& text, const QString& title = {},
                         QMessageBox::Icon icon = QMessageBox::NoIcon);
    // Yes/No/Cancel, no icon; answers QMessageBox::Yes, No or Cancel.
    static QMessageBox::StandardButton questionYesNoCancel(const QString& text, const QString& title = {});
    // Input boxes; nullopt when cancelled.
    static std::optional<QString> getText(const QString& label, const QString& initial = {},
                                          const QString& title = {});
    static std::optional<QString> getPassword(const QString& label, const QString& title = {});

    // A failure with its reason on a second line (decision: no failure is silent), a common
    // cause said in the program's words (Failure::reason).
    static void failure(const QString& message, const QString& reason, const QString& title = {});

    // Tests only: replaces the real boxes. An empty handler restores them.
    static void setHandler(Handler h);

private:
    static Answer show(const Request& r);
};
