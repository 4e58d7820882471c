#include "common/ImportProgressDialog.h"

#include <QCoreApplication>

ImportProgressDialog::ImportProgressDialog(QWidget* parent, const QString& label)
    : QProgressDialog(label, QStringLiteral("取消"), 0, 1, parent) {
    setObjectName(QStringLiteral("导入进度"));
    setWindowTitle(QStringLiteral("数据导入"));
    setWindowModality(Qt::WindowModal);
    setMinimumDuration(500);
    setAutoClose(true);
    setValue(0);
}

SpreadsheetReader::Progress ImportProgressDialog::step() {
    return [this](qint64 done, qint64 total) {
        if (total > 0 && maximum() != int(std::min<qint64>(total, INT_MAX)))
            setMaximum(int(std::min<qint64>(total, INT_MAX)));
        setValue(int(std::min<qint64>(done, maximum())));
        QCoreApplication::processEvents();
        return !wasCanceled();
    };
}
