#include "common/PrintProgressDialog.h"

#include <QCoreApplication>

namespace {

PrintProgressDialog::Hook& printTestHook() {
    static PrintProgressDialog::Hook hook;
    return hook;
}

} // namespace

PrintProgressDialog::PrintProgressDialog(QWidget* parent, const QString& label)
    : QProgressDialog(label, QStringLiteral("取消"), 0, 1, parent) {
    setObjectName(QStringLiteral("打印进度"));
    setWindowTitle(QStringLiteral("报表输出"));
    setWindowModality(Qt::WindowModal);
    setMinimumDuration(500);
    // The layout's steps come before the pages: the end of one must not forget a cancel.
    setAutoReset(false);
    setAutoClose(false);
    setValue(0);
}

PrintProgressDialog::~PrintProgressDialog() = default;

void PrintProgressDialog::setTestHook(Hook hook) {
    printTestHook() = std::move(hook);
}

Report::Progress PrintProgressDialog::step() {
    return [this](int page, int pages) {
        if (!wasCanceled() && pages > 0) {
            if (maximum() != pages) setMaximum(pages);
            setValue(std::min(page, pages));
        }
        // Until the modal dialog shows, typing and clicks wait: they would reach the preview
        // whose pages are being written.
        QCoreApplication::processEvents(isVisible() ? QEventLoop::AllEvents
                                                    : QEventLoop::ExcludeUserInputEvents);
        if (printTestHook()) printTestHook()(this, page, pages);
        return !wasCanceled();
    };
}
