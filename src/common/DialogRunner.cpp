#include "common/DialogRunner.h"

#include <QDialog>

namespace {
DialogRunner::Handler g_handler;
}

int DialogRunner::exec(QDialog* dialog) {
    if (!g_handler) return dialog->exec();
    dialog->show();
    const int result = g_handler(dialog);
    if (dialog->isVisible()) dialog->done(result);
    return result;
}

void DialogRunner::setHandler(Handler h) {
    g_handler = std::move(h);
}
