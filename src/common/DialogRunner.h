#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

// Every modal form and dialog is shown through DialogRunner::exec(), so that a test
// can drive the dialog (fill fields, press buttons) and give its result instead of
// blocking in exec().
//
//   SomeForm form(this);
//   if (DialogRunner::exec(&form) == QDialog::Accepted) ...
class DialogRunner {
public:
    using Handler = std::function<int(QDialog*)>;

    static int exec(QDialog* dialog);

    // A file dialog asking where to save, titled and named `title`, starting at `start`; the chosen
    // path with `suffix` added when it has none, or empty when cancelled.
    static QString savePath(QWidget* parent, const QString& title, const QString& start,
                            const QString& filter, const QString& suffix);

    // Tests only: the handler receives the dialog (already shown) and answers its result.
    static void setHandler(Handler h);
};
