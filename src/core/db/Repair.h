#pragma once

#include <QString>

// 数据库压缩与修复 on the open database Cnn: the file is checked (PRAGMA integrity_check)
// before and after, what SQLite can rebuild is rebuilt, and the answer is success only when the
// check passes at the end.
//
//  - a sound file is compacted (VACUUM) and checked again;
//  - a file whose indexes do not match their tables gets them rebuilt (REINDEX);
//  - a file that still fails but reads whole is copied (VACUUM INTO) beside it; the copy, once
//    it passes every check of a restore, takes the file's place and the damaged file is kept
//    aside under a name of its own;
//  - anything else leaves the file as it was and answers Damaged, for the restore to be offered.
namespace Repair {

enum class Outcome {
    Sound,   // checked, compacted and checked again
    Mended,  // damaged, rebuilt, and now passes the check
    Damaged, // damaged beyond what SQLite can rebuild
    Failed   // the work itself failed (a full disk, a statement still reading): nothing changed
};

struct Result {
    Outcome outcome = Outcome::Failed;
    QString detail; // what the check found, or why the work failed
    QString keptAs; // the damaged file kept aside when a copy took its place
};

Result run();

} // namespace Repair
