#pragma once

#include "common/SpreadsheetReader.h"

#include <QProgressDialog>

// The progress of a long import, with "取消": shown only when the import runs longer than a
// moment. Its step() is the import's progress callback; it answers false once the user cancelled.
//
//   ImportProgressDialog progress(this);
//   const StoreOutcome r = CatalogueImport::importWorkbook(path, nullptr, progress.step());
class ImportProgressDialog : public QProgressDialog {
    Q_OBJECT
public:
    explicit ImportProgressDialog(QWidget* parent,
                                  const QString& label = QStringLiteral("正在导入数据，请稍候……"));

    SpreadsheetReader::Progress step();
};
