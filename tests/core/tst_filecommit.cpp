/*
 * Runs the step that gives a finished file its name, and the owner-only copy, against real files
 * in a temporary folder. Each test makes its own folder, asks the code under test to move or copy,
 * then reads the disk back to see what is left. The room figure held by AppPaths outlives a test,
 * so the copy test must put it back itself.
 */
#include "CoreEnv.h"
#include "TestRegistry.h"

#include "core/app/AppPaths.h"
#include "core/common/FileCommit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A file that cannot be opened reads as empty, so comparing with non-empty bytes also fails when
// the file is missing.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The one way a finished file takes its name: over an earlier one, or not at all.
class TstFileCommit : public QObject {
    Q_OBJECT
private slots:
    void replacesTheTarget() {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("结果.xlsx"));
        QVERIFY(writeFile(target, "earlier"));
        const QString partial = FileCommit::partialPath(target);
        // The partial file sits beside its target, which keeps the rename within one file system.
        QCOMPARE(partial, dir.filePath(QStringLiteral(".结果.xlsx.part")));
        QVERIFY(writeFile(partial, "new"));
        QString why;
        QVERIFY2(FileCommit::moveIntoPlace(partial, target, &why), qPrintable(why));
        QCOMPARE(readFile(target), QByteArray("new"));
        QVERIFY(!QFile::exists(partial));
    }

    // A rename that cannot be made leaves the target as it was and no partial file.
    void failureLeavesTheTarget_data() {
        QTest::addColumn<bool>("partialExists");
        QTest::newRow("the target is a folder with files") << true;
        QTest::newRow("no partial file") << false;
    }
    void failureLeavesTheTarget() {
        QFETCH(bool, partialExists);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("doc.docx"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("doc.docx")));
        // With a file inside, the folder cannot be replaced by a rename. Both rows have this
        // folder; the second also lacks anything to move.
        QVERIFY(writeFile(target + QStringLiteral("/inside"), "kept"));
        const QString partial = FileCommit::partialPath(target);
        if (partialExists) QVERIFY(writeFile(partial, "new"));
        QString why;
        QVERIFY(!FileCommit::moveIntoPlace(partial, target, &why));
        QVERIFY(!why.isEmpty());
        QVERIFY(!QFile::exists(partial));
        QCOMPARE(readFile(target + QStringLiteral("/inside")), QByteArray("kept"));
    }

    // A copy the disk takes only part of fails, says the disk is full, and leaves nothing under
    // the copy's name; one the disk has room for is whole and owner-only.
    void copyOntoAFullDisk_data() {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<bool>("copied");
        QTest::newRow("room for part of it") << qint64(3000) << false;
        QTest::newRow("no room at all") << qint64(0) << false;
        QTest::newRow("room for all of it") << qint64(1 << 22) << true;
    }
    void copyOntoAFullDisk() {
        QFETCH(qint64, room);
        QFETCH(bool, copied);
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("Corvane2014-07-01.db"));
        QByteArray bytes;
        // 393216 rounds of 8 bytes make 3145728 bytes, so a room of 3000 falls short and 1 << 22 =
        // 4194304 is enough.
        for (int i = 0; i < 3 * 1024 * 1024 / 8; ++i)
            bytes += "12345678";
        QVERIFY(writeFile(from, bytes));
        const QString to = dir.filePath(QStringLiteral("copy.db"));
        // The earlier copy shows that a failed copy removes what stood under that name, unlike
        // moveIntoPlace, which keeps the target.
        QVERIFY(writeFile(to, "earlier"));
        AppPaths::setRoomForTests(room);
        QString why;
        const bool ok = AppPaths::copyOwnerOnly(from, to, &why);
        // Put back before the first check, because a failing QCOMPARE returns at once and would
        // leave the limit on for later tests.
        AppPaths::setRoomForTests(-1);
        QCOMPARE(ok, copied);
        if (copied) {
            QCOMPARE(readFile(to), bytes);
            QCOMPARE(QFile::permissions(to) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        } else {
            QVERIFY2(why.startsWith(QStringLiteral("磁盘空间已满")), qPrintable(why));
            QVERIFY2(why.contains(to), qPrintable(why));
            QVERIFY(!QFile::exists(to));
        }
    }
};

CORVANE_TEST(TstFileCommit)
#include "tst_filecommit.moc"
