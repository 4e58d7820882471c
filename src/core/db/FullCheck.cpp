#include "core/db/FullCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sqlite3.h>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

namespace FullCheck {

namespace {

// How often the caller hears of the check.
constexpr auto kTell = std::chrono::milliseconds(25);

// The check reads every page once and then, for each row, its entries in the table's indexes,
// through a cache far smaller than the file: about sixteen times the file over 1,000,000
// receipt lines (268 MB).
constexpr qint64 kReadsPerByte = 16;

// What a thread has read so far (its rchar), or -1 where the system does not say.
qint64 bytesReadBy(pid_t thread) {
    QFile io(QStringLiteral("/proc/self/task/%1/io").arg(thread));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = io.readAll();
    const qsizetype at = text.indexOf("rchar:");
    if (at < 0) return -1;
    const qsizetype end = text.indexOf('\n', at);
    bool ok = false;
    const qint64 n = text.mid(at + 6, end < 0 ? -1 : end - at - 6).trimmed().toLongLong(&ok);
    return ok ? n : -1;
}

struct Check {
    QByteArray path;
    std::mutex lock;
    std::condition_variable changed;
    sqlite3* db = nullptr;
    bool finished = false;
    std::atomic<pid_t> thread{0};
    std::atomic<qint64> readBefore{-1};
    std::atomic<bool> cancel{false};
    Outcome out;

    void run() {
        readBefore = bytesReadBy(gettid());
        thread = gettid();
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(path.constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            out.sqlError = QString::fromUtf8(sqlite3_errmsg(h));
        } else {
            {
                const std::lock_guard<std::mutex> hold(lock);
                db = h;
            }
            // A stop asked for before the statement runs ends it at its first steps.
            sqlite3_progress_handler(
                h, 1000, [](void* c) { return static_cast<Check*>(c)->cancel ? 1 : 0; }, this);
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &s, nullptr) != SQLITE_OK) {
                out.sqlError = QString::fromUtf8(sqlite3_errmsg(h));
            } else {
                // A report can run to thousands of lines ("Page 5 is never used" …): the first say enough.
                QStringList lines;
                int rc = SQLITE_ROW;
                while (lines.size() < 3 && (rc = sqlite3_step(s)) == SQLITE_ROW)
                    lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
                // What it found before a step failed is the answer (a damaged page ends the report).
                if (lines.isEmpty() && rc != SQLITE_DONE)
                    out.sqlError = QString::fromUtf8(sqlite3_errmsg(h));
                else if (lines.isEmpty())
                    out.problems = QStringLiteral("完整性检查没有结果");
                else if (lines.size() > 1 || lines.first() != QLatin1String("ok"))
                    out.problems = lines.join(QStringLiteral("; ")).left(300);
            }
            sqlite3_finalize(s);
        }
        const std::lock_guard<std::mutex> hold(lock);
        db = nullptr;
        sqlite3_close(h);
        finished = true;
        changed.notify_all();
    }
};

} // namespace

Outcome run(const QString& path, const Progress& progress) {
    Check check;
    check.path = QFile::encodeName(path);
    const qint64 expected = std::max<qint64>(QFileInfo(path).size() * kReadsPerByte, 1);
    std::thread worker([&check] { check.run(); });
    for (;;) {
        if (progress && !check.cancel) {
            const pid_t t = check.thread;
            const qint64 now = t ? bytesReadBy(t) : -1;
            const qint64 before = check.readBefore;
            if (!progress(now < 0 || before < 0 ? 0 : now - before, expected)) check.cancel = true;
        }
        std::unique_lock<std::mutex> hold(check.lock);
        if (check.changed.wait_for(hold, kTell, [&] { return check.finished; })) break;
        // Asked again at each turn: an interrupt reaches only a statement already running.
        if (check.cancel && check.db) sqlite3_interrupt(check.db);
    }
    worker.join();
    Outcome out = check.out;
    if (check.cancel) out = Outcome{{}, {}, true};
    return out;
}

} // namespace FullCheck
