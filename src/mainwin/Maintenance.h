#pragma once

#include <QString>

// The main window's commands that act at once: restore, compaction, initialisation, the
// data-source notice, help and web pages, shutdown, the calculator and the site visa.
namespace Maintenance {

// 数据库恢复: the offer to back up first, the file finder over BackUpDb ("*.db"), the check of
// the chosen file, then its content copied into the open database by SQLite itself (see
// RestoreDatabaseFrom), the database it replaces kept in BackUpDb (BackupStore::replacedPath)
// where the next restore lists it; a refused file changes nothing. Answers true when it was
// restored.
bool restoreDatabase();
// 数据库压缩与修复: the file checked, rebuilt where SQLite can (Repair::run), compacted and
// checked again; success is said only when the check passes. A file it cannot mend is said
// damaged and the restore of the newest backup offered.
bool compactDatabase();
// 数据库初始化: the function table rebuilt.
bool initialiseFunctions();
// 报表数据源配置: the reports read the database directly, so there is nothing to configure.
void dataSourceNotice();
// 关机: the shutdown command; the program then ends.
void shutDown();
void startCalculator();

void openHelp();
void openUrl(const QString& url);

// 工程签证: a dated copy of Module/签证.docx in the contract folder, opened in the word
// processor; the template itself is never opened. False when copying or opening failed.
bool OpenQzDoc();

} // namespace Maintenance
