#pragma once

#include <QString>

// Where the program finds its resources and keeps its data.
// Resources (report/, Module/, LcPic/, help/, pictures) are read from beside the
// program; data (Corvane.db, BackUpDb/, Contract/, Corvane.ini) lives in the program
// folder when it is writable, else in the user's data folder. Tests set both.
class AppPaths {
public:
    static QString programDir(); // resources
    static QString dataDir();    // database, backups, contracts, settings

    static QString resource(const QString& relative); // programDir()/relative
    static QString data(const QString& relative);     // dataDir()/relative

    static QString dbPath();       // dataDir()/Corvane.db
    static QString backupDir();    // dataDir()/BackUpDb
    static QString contractDir();  // dataDir()/Contract
    static QString reportDir();    // programDir()/report
    static QString moduleDir();    // programDir()/Module
    static QString settingsPath(); // dataDir()/Corvane.ini

    // Makes `path` a file that only its owner may read or write: an empty one created so from
    // its first byte when missing (a writer that fills it keeps those rights), an existing one
    // tightened. False with the reason in *error.
    static bool makeOwnerOnly(const QString& path, QString* error = nullptr);

    // Makes the folder and any missing parent, each readable by its owner only from the start
    // (whatever the umask); an existing folder is tightened unless it is `keep` (the program
    // folder, which holds the data only when it is writable). False with the reason.
    static bool makeOwnerOnlyFolder(const QString& path, QString* error = nullptr, const QString& keep = {});
    // Copies a file to `to` (replacing it) as a file only its owner may read or write, on the disk
    // when it answers. A copy that does not take every byte fails (a full disk said as such) and
    // leaves no file at `to`.
    static bool copyOwnerOnly(const QString& from, const QString& to, QString* error = nullptr);
    // Tests only: the bytes the program's own file writes may still put on the disk before it is
    // full (-1: as many as the disk takes).
    static void setRoomForTests(qint64 bytes);

    // Writes the bytes to `path` whole or not at all: into an owner-only file beside it first,
    // flushed to the disk unless `flush` is false (a marker that may be lost in a crash), then
    // renamed over it; on failure nothing is left but what was there.
    static bool writeFileWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                               bool flush = true);
    // Puts a written file in place of `path`: flushed to the disk, renamed over it, the folder
    // flushed too (neither unless `flush`). On failure `written` is removed and `path` is as it was.
    static bool replaceWith(const QString& written, const QString& path, QString* error = nullptr,
                            bool flush = true);
    // Flushes a file's data, or a folder's entries, to the disk; false with the reason.
    static bool flushToDisk(const QString& path, QString* error = nullptr);
    // Whether a file can be written in the folder now (a page written and flushed, then removed):
    // a full disk or a read-only folder shows here. False with the reason in the program's words.
    static bool canWriteIn(const QString& folder, QString* error = nullptr);

    // Decides both folders from the running executable (decision on writable folders).
    static void initFromApplication();
    static void set(const QString& programDir, const QString& dataDir);
};
