/*
 * Shows dialogs modally or, when a handler is set, without blocking and with the handler supplying
 * the result; savePath() goes through the same exec().
 */
#include "common/DialogRunner.h"

#include <QDialog>
#include <QFileDialog>

namespace {
DialogRunner::Handler g_handler;
}

int DialogRunner::exec(QDialog* dialog) {
    if (!g_handler) return dialog->exec();
    dialog->show();
    const int result = g_handler(dialog);
    // The handler may have closed the dialog itself, say by pressing a button; done() must not
    // then run a second time.
    if (dialog->isVisible()) dialog->done(result);
    return result;
}

void DialogRunner::setHandler(Handler h) {
    g_handler = std::move(h);
}

QString DialogRunner::savePath(QWidget* parent, const QString& title, const QString& start,
                               const QString& filter, const QString& suffix) {
    QFileDialog dialog(parent, title, start, filter);
    dialog.setObjectName(title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    if (exec(&dialog) != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}
