#pragma once

#include "core/common/SpreadsheetReader.h"

#include <QProgressDialog>
#include <functional>

// The progress of a long import, with "取消": shown only when the import runs longer than a
// moment. Its step() is the import's progress callback, for the reading of the workbook (which
// then runs on a worker thread) and for the checking and storing of its rows; it keeps the
// interface answering and answers false once the user cancelled.
//
//   ImportProgressDialog progress(this);
//   const StoreOutcome r = CatalogueImport::importWorkbook(path, nullptr, progress.step());
class ImportProgressDialog : public QProgressDialog {
    Q_OBJECT
public:
    explicit ImportProgressDialog(QWidget* parent,
                                  const QString& label = QStringLiteral("正在导入数据，请稍候……"));
    ~ImportProgressDialog() override;

    SpreadsheetReader::Progress step();
    // One step of the progress; with `waitForEvents` it first sleeps until an event comes (a
    // worker wakes this thread's event dispatcher when it has news). False once cancelled.
    bool advance(qint64 done, qint64 total, bool waitForEvents = false);

    // Tests only: called with the dialog at each step of an import, before it looks whether
    // the user cancelled (a test cancels with cancel()); empty removes it.
    using Hook = std::function<void(ImportProgressDialog*)>;
    static void setTestHook(Hook hook);
};
