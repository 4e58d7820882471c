#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QIODevice;

struct zip;

// A zip container (.xlsx, .docx) through libzip: read entries, replace or add entries and
// write the result. Errors come back as a reason text, never as a crash.
//
//   ZipArchive z;
//   QByteArray xml;
//   if (!z.open(path) || !z.read(QStringLiteral("word/document.xml"), &xml)) ... z.error()
//   z.open(path, ZipArchive::Modify); z.write(name, data); z.commit();
class ZipArchive {
public:
    enum Mode { ReadOnly, Modify, Create };

    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool open(const QString& path, Mode mode = ReadOnly);
    bool isOpen() const { return m_zip != nullptr; }
    QString error() const { return m_error; }

    QStringList names() const;
    bool contains(const QString& name) const;
    // Reads one entry; refuses an entry larger than maxSize once unpacked, counted while
    // unpacking (the size an entry's header gives is not trusted).
    bool read(const QString& name, QByteArray* data, qint64 maxSize = qint64(512) << 20);
    // One entry as a sequential device, unpacked as it is read, for a parser to stream. Past
    // maxSize bytes a read fails and overLimit() says so, at once for an entry whose header
    // declares more; null with error() when it cannot be opened. The device must not outlive
    // the archive.
    std::unique_ptr<QIODevice> openEntry(const QString& name, qint64 maxSize);
    static bool overLimit(const QIODevice* entry);
    // The bytes unpacked so far from an entry opened with openEntry().
    static qint64 unpacked(const QIODevice* entry);
    // The unpacked size the archive declares for the entry, -1 when none or no such entry.
    qint64 declaredSize(const QString& name) const;
    // Why a read of the entry failed (past its limit, damaged), empty when none did.
    static QString readFailure(const QIODevice* entry);
    // Replaces the entry, or adds it when missing (Modify and Create only); written by commit().
    bool write(const QString& name, const QByteArray& data);
    // Writes the changes and closes; false with the reason when the file could not be written.
    bool commit();
    // Closes without writing anything.
    void discard();

private:
    bool fail(const QString& reason);

    zip* m_zip = nullptr;
    QString m_error;
    QList<QByteArray> m_pending; // the buffers handed to libzip live until commit()
};
