#include "CoreEnv.h"
#include "TestRegistry.h"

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
        QVERIFY(writeFile(target + QStringLiteral("/inside"), "kept"));
        const QString partial = FileCommit::partialPath(target);
        if (partialExists) QVERIFY(writeFile(partial, "new"));
        QString why;
        QVERIFY(!FileCommit::moveIntoPlace(partial, target, &why));
        QVERIFY(!why.isEmpty());
        QVERIFY(!QFile::exists(partial));
        QCOMPARE(readFile(target + QStringLiteral("/inside")), QByteArray("kept"));
    }
};

CORVANE_TEST(TstFileCommit)
#include "tst_filecommit.moc"
