#pragma once

#include <functional>

class QDialog;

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

    // Tests only: the handler receives the dialog (already shown) and answers its result.
    static void setHandler(Handler h);
};
