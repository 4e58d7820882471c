// The program's start on a database of realistic size: from the start sequence (the data
// folder locked, the settings read, the database opened and verified, seeding probes, the cover)
// through the main window's load to the sign-in window shown, as main() runs them.
//  - after a clean close: the schema is checked, the pages are not read;
//  - after a run that did not end cleanly: every page is read (PRAGMA integrity_check) before
//    anything is written.
// quick_check and integrity_check alone are timed for comparison.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_start [receipt lines] [rounds]

#include "../support/BigDatabase.h"
#include "../support/Rounds.h"
#include "app/ProgressForm.h"
#include "app/Startup.h"
#include "common/DialogRunner.h"
#include "common/Prompt.h"
#include "core/app/AppPaths.h"
#include "core/common/PasswordHash.h"
#include "core/db/CleanClose.h"
#include "core/db/FullCheck.h"
#include "core/db/Sql.h"
#include "mainwin/MainWindow.h"
#include "mainwin/Session.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

struct Split {
    double started = -1, windowLoaded = -1, checkShown = -1, checkTold = -1;
};
Split g_split;

// The bare limit of the full check: PRAGMA integrity_check on a connection of its own.
double bareIntegrityCheck(const QString& path) {
    QElapsedTimer t;
    t.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
    QString answer;
    if (sqlite3_step(s) == SQLITE_ROW)
        answer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    sqlite3_close(db);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (answer != QLatin1String("ok")) std::fprintf(stderr, "integrity_check: %s\n", qPrintable(answer));
    return ms;
}

// The program's check as the start runs it (its progress told every few tens of milliseconds).
double g_readShare = 0; // what the check read, of what it was expected to read, when last told

double ourIntegrityCheck(const QString& path, int* told) {
    QElapsedTimer t;
    t.start();
    *told = 0;
    const FullCheck::Outcome out = FullCheck::run(path, [told](qint64 done, qint64 expected) {
        g_readShare = double(done) / double(expected);
        return ++*told > 0;
    });
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (!out.problems.isEmpty() || !out.sqlError.isEmpty())
        std::fprintf(stderr, "full check: %s%s\n", qPrintable(out.problems), qPrintable(out.sqlError));
    return ms;
}

// One start as main() runs it, answered at the sign-in window; milliseconds to that window shown.
double timedStart() {
    QElapsedTimer t;
    double shownAt = -1;
    DialogRunner::setHandler([&](QDialog* d) {
        QCoreApplication::processEvents();
        if (d->isVisible()) shownAt = double(t.nsecsElapsed()) / 1e6;
        return int(QDialog::Rejected);
    });
    g_split.checkShown = g_split.checkTold = -1;
    ProgressForm::setTestHook([&](ProgressForm* form) {
        if (!form->isVisible()) return;
        const double now = double(t.nsecsElapsed()) / 1e6;
        if (g_split.checkShown < 0)
            g_split.checkShown = now;
        else if (g_split.checkTold < 0)
            g_split.checkTold = now;
    });
    t.start();
    // Startup::run() without its folders from the running executable: the bench sets its own.
    Startup::installQtTranslations();
    if (Startup::start()) {
        g_split.started = double(t.nsecsElapsed()) / 1e6;
        MainWindow window;
        g_split.windowLoaded = double(t.nsecsElapsed()) / 1e6;
        Session::signInAtStart(window);
    }
    Startup::finish();
    DialogRunner::setHandler({});
    ProgressForm::setTestHook({});
    return shownAt;
}

// -1 for figures never taken.
double median(const std::vector<double>& v) {
    return v.empty() ? -1 : BenchRounds::median(v);
}

double timedPragma(const char* pragma) {
    QElapsedTimer t;
    t.start();
    const QString answer = Sql::scalar(QString::fromLatin1(pragma)).toString();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (answer != QLatin1String("ok")) std::fprintf(stderr, "%s: %s\n", pragma, qPrintable(answer));
    return ms;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int rounds = BenchRounds::roundsArg(argc, argv, 2, BenchRounds::kLeastRounds);
    QTemporaryDir data;
    // Resources beside the program as the build lays them out; the data in a folder of its own.
    const QString program =
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral(".."));
    Prompt::setHandler([](const Prompt::Request& r) {
        std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
        return Prompt::Answer{QMessageBox::No, {}};
    });

    QElapsedTimer build;
    build.start();
    AppPaths::set(program, data.path());
    if (!Startup::start() || !BigDatabase::fillMaterials(5000, 100001) ||
        !BigDatabase::fillReceiptLines(lines, 5000)) {
        std::fprintf(stderr, "cannot build the database\n");
        return 1;
    }
    Startup::closeCover();
    std::printf("database: %d receipt lines, %.0f MB, built in %.1f s\n", lines,
                double(QFileInfo(AppPaths::dbPath()).size()) / 1e6, double(build.elapsed()) / 1000.0);
    std::printf("quick_check alone: %.0f ms, integrity_check alone: %.0f ms\n",
                timedPragma("PRAGMA quick_check"), timedPragma("PRAGMA integrity_check"));
    {
        // The database password's hash is verified at every start (Argon2id, interactive cost).
        const QString hash = PasswordHash::hash(QStringLiteral("tovag5836"));
        QElapsedTimer t;
        t.start();
        PasswordHash::verify(hash, QStringLiteral("tovag5836"));
        std::printf("database password hash verified in %.0f ms\n", double(t.nsecsElapsed()) / 1e6);
    }
    Startup::finish();

    const QString dbPath = QDir(data.path()).filePath(QStringLiteral("Corvane.db"));
    const auto startIn = [&] { return timedStart(); };
    std::vector<double> clean, unclean, shownCheck, told;
    for (int r = 0; r < rounds; ++r) {
        clean.push_back(startIn());
        std::printf(
            "  clean start: start-up steps %.0f ms, main window loaded %.0f ms, sign-in shown %.0f ms\n",
            g_split.started, g_split.windowLoaded, clean.back());
        CleanClose::markOpen(dbPath);
        unclean.push_back(startIn());
        shownCheck.push_back(g_split.checkShown);
        told.push_back(g_split.checkTold);
        std::printf(
            "  after an unclean end: the check's progress form shown %.0f ms, its first progress %.0f "
            "ms, sign-in shown %.0f ms\n",
            g_split.checkShown, g_split.checkTold, unclean.back());
    }
    // The check alone, the program's against the bare pragma in turns.
    const BenchRounds::Compared check = BenchRounds::compare(
        rounds,
        [&] {
            int steps = 0;
            const double ms = ourIntegrityCheck(dbPath, &steps);
            std::printf(
                "  full check: the program's %.0f ms (progress told %d times, at the last %.0f %% of the "
                "reads expected)\n",
                ms, steps, g_readShare * 100);
            return ms;
        },
        [&] { return bareIntegrityCheck(dbPath); }, BenchRounds::Repeat::Once);
    std::printf(
        "start to sign-in window shown, median of %d: after a clean close %.0f ms, after a run that did "
        "not end cleanly %.0f ms\n",
        rounds, median(clean), median(unclean));
    std::printf("after an unclean end, the check's progress form shown: median %.0f ms, longest %.0f ms; its "
                "first progress: median %.0f ms (aim 500 ms)\n",
                median(shownCheck), *std::max_element(shownCheck.begin(), shownCheck.end()), median(told));
    std::printf("full check, median of %d: %.0f ms against the bare integrity_check's %.0f ms: %.2fx (aim "
                "1.1x) (%s)\n",
                rounds, check.program.median(), check.bare.median(), check.ratio(), check.spread().c_str());
    return 0;
}
