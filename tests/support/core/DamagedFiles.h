#pragma once

#include <QString>
#include <QStringList>

// Database files hurt the ways a disk, a kill or another program hurts them, for the tests of
// what the start-up and the repair find. Each works on a closed file through a connection of
// its own (or on its bytes) and answers false when it could not do its damage.
namespace DamagedFiles {

// Runs statements on the file through a connection of its own.
bool runOnFile(const QString& path, const QStringList& statements);
// Receipt lines 材料入库表 DR140601001… enough to fill several pages, so that its indexes
// have entries to lose.
bool addReceiptLines(const QString& path, int lines);
// Zeroes the root page of the table (or index) in the file.
bool zeroRootPage(const QString& path, const QString& object);
// Swaps the root pages of two indexes: each then holds the other's entries, as a journal lost
// after a kill during a large save leaves them.
bool swapIndexes(const QString& path, const QString& first, const QString& second);

} // namespace DamagedFiles

// A folder that is a file system of its own for the length of a test: a small tmpfs (a disk
// that fills) or the folder bound read-only onto itself. Needs the right to mount; `ok` false
// (and nothing mounted) where the test runs without it. Unmounted when it goes.
class TestMount {
public:
    static TestMount tmpfs(const QString& folder, int kilobytes);
    static TestMount readOnly(const QString& path); // a folder or a file
    TestMount(TestMount&& other) noexcept;
    ~TestMount();
    TestMount(const TestMount&) = delete;
    TestMount& operator=(const TestMount&) = delete;

    bool ok() const { return !m_path.isEmpty(); }

private:
    explicit TestMount(const QString& path) : m_path(path) {}
    QString m_path;
};

// Fills the file system of the folder until it has at most `leftBytes` free.
bool fillDisk(const QString& folder, qint64 leftBytes);
