#pragma once

#include "common/Report.h"

#include <QProgressDialog>
#include <functional>

// The progress of printing or writing a long report, with "取消": shown only when it runs longer
// than a moment. Its step() is the report's paint progress; it keeps the interface answering
// between pages and answers false once the user cancelled.
//
//   PrintProgressDialog progress(this, QStringLiteral("正在保存PDF文件，请稍候……"));
//   report.writePdf(path, progress.step());
class PrintProgressDialog : public QProgressDialog {
    Q_OBJECT
public:
    PrintProgressDialog(QWidget* parent, const QString& label);
    ~PrintProgressDialog() override;

    Report::Progress step();

    // Tests only: called with the dialog at each step, before it looks whether the user
    // cancelled (a test cancels with cancel()); empty removes it.
    using Hook = std::function<void(PrintProgressDialog*, int page, int pages)>;
    static void setTestHook(Hook hook);
};
