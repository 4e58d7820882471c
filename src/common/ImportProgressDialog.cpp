#include "common/ImportProgressDialog.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace {

ImportProgressDialog::Hook& testHook() {
    static ImportProgressDialog::Hook hook;
    return hook;
}

} // namespace

ImportProgressDialog::ImportProgressDialog(QWidget* parent, const QString& label)
    : QProgressDialog(label, QStringLiteral("取消"), 0, 1, parent) {
    setObjectName(QStringLiteral("导入进度"));
    setWindowTitle(QStringLiteral("数据导入"));
    setWindowModality(Qt::WindowModal);
    setMinimumDuration(500);
    // One import reports its reading and then its rows: reaching the end of one must not
    // reset the dialog, which would forget a cancel.
    setAutoReset(false);
    setValue(0);
}

ImportProgressDialog::~ImportProgressDialog() = default;

void ImportProgressDialog::setTestHook(Hook hook) {
    testHook() = std::move(hook);
}

SpreadsheetReader::Progress ImportProgressDialog::step() {
    return [this](qint64 done, qint64 total) { return advance(done, total); };
}

bool ImportProgressDialog::advance(qint64 done, qint64 total, bool waitForEvents) {
    // Once cancelled the dialog stays closed while the import stops.
    if (!wasCanceled()) {
        if (total > 0 && maximum() != int(std::min<qint64>(total, INT_MAX)))
            setMaximum(int(std::min<qint64>(total, INT_MAX)));
        setValue(int(std::min<qint64>(done, maximum())));
    }
    // Until the modal dialog shows, typing and clicks wait: they would reach the form whose
    // import is running.
    QEventLoop::ProcessEventsFlags flags =
        isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
    if (waitForEvents) flags |= QEventLoop::WaitForMoreEvents;
    QCoreApplication::processEvents(flags);
    if (testHook()) testHook()(this);
    return !wasCanceled();
}
