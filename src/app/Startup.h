#pragma once

class CoverForm;

// The start of the program, in order:
//  1 project-wide values to their idle state (and the installation settings read),
//  3 the folders BackUpDb and Contract in the data folder,
//  5 the database created when missing, 6 opened as Cnn,
//  7 the reference data seeded while the function table is empty,
//  8 the administrator and the views made while the user table is empty,
// 10 the receipt-flow flag loaded, 13 the cover shown.
// Steps 9 and 11 need nothing here (the amounts in words and the version are constants);
// step 12 (the main window) and the sign-in that follows belong to their own modules and
// are run by the caller after run() has answered true.
namespace Startup {

// The program's start: Qt's own texts in Chinese, folders from the running executable, then start().
bool run();
// Qt's own texts (the buttons of message boxes, the file, folder and print dialogs) in Chinese,
// as the rest of the program speaks; false when the translations are not installed.
bool installQtTranslations();

// The data folder held by this copy of the program (a lock file Corvane.lock in it): a second
// copy on the same folder is refused with a message, since both would write one database and
// one settings file, and so is a folder the lock cannot be written in (a full disk, a read-only
// folder). False when the program is to end. Taken by start(), kept until the end.
bool lockDataFolder();
void unlockDataFolder();

// The steps above on the folders AppPaths names (the data folder locked first). False when the program is to
// end; the message has then been shown.
bool start();

// The end of a run that start() began: Cnn closed, the database recorded as closed cleanly (the
// next start then need not read every page of it), the data folder unlocked.
void finish();

// Step 13: shows the cover (not modal), made once; the sign-in closes it.
CoverForm* showCover();
// The cover while it is open, else null.
CoverForm* cover();
void closeCover();

} // namespace Startup
