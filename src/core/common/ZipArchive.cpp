/*
 * Reads and writes zip archives through libzip, one archive at a time. Entries are unpacked as a
 * stream that counts its bytes and fails once they pass the caller's limit, whatever size the
 * archive declares. Writes are only queued, with their bytes kept in memory, until commit() puts
 * them into the file; discarding, reopening or destroying the object drops them. Failures of the
 * archive go to its error text, while failures in an entry's data stay with that entry's device.
 */
#include "core/common/ZipArchive.h"

#include <QFile>
#include <QIODevice>
#include <algorithm>
#include <cstdint>
#include <zip.h>

namespace {

// An entry unpacked as it is read, refusing what comes out past its limit.
class EntryDevice : public QIODevice {
public:
    EntryDevice(zip_file_t* file, qint64 maxSize) : m_file(file), m_max(maxSize) {
        QIODevice::open(QIODevice::ReadOnly);
        if (!m_file) refuse();
    }
    ~EntryDevice() override {
        if (m_file) zip_fclose(m_file);
    }
    bool isSequential() const override { return true; }
    bool overLimit() const { return m_overLimit; }
    qint64 unpacked() const { return m_total; }
    QString failure() const { return m_failure; }

protected:
    // With a limit of 100 and 98 bytes read, at most 3 are asked for; if all 3 come, the total of
    // 101 refuses the entry and this last block is not delivered. The refusal is lasting: later
    // reads fail at once.
    qint64 readData(char* data, qint64 maxlen) override {
        if (!m_file || m_overLimit) return -1;
        // One byte past the limit is asked for, to tell a full entry from one that is larger.
        const qint64 want = std::min(maxlen, m_max - m_total + 1);
        if (want <= 0) return -1;
        const zip_int64_t got = zip_fread(m_file, data, zip_uint64_t(want));
        if (got < 0) {
            m_failure = QString::fromLocal8Bit(zip_file_strerror(m_file));
            setErrorString(m_failure);
            return -1;
        }
        m_total += got;
        if (m_total > m_max) {
            refuse();
            return -1;
        }
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void refuse() {
        m_overLimit = true;
        // The shift turns bytes into whole megabytes, so 52428800 reads as 50.
        m_failure = QStringLiteral("解压后超过%1MB").arg(m_max >> 20);
        setErrorString(m_failure);
    }

    zip_file_t* m_file;
    qint64 m_max;
    qint64 m_total = 0;
    bool m_overLimit = false;
    QString m_failure;
};

} // namespace

ZipArchive::~ZipArchive() {
    discard();
}

bool ZipArchive::fail(const QString& reason) {
    m_error = reason;
    return false;
}

// Whatever was open before is discarded first, with its uncommitted writes.
bool ZipArchive::open(const QString& path, Mode mode) {
    discard();
    m_error.clear();
    int flags = ZIP_RDONLY;
    if (mode == Modify)
        flags = 0;
    else if (mode == Create)
        flags = ZIP_CREATE | ZIP_TRUNCATE;
    int code = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), flags, &code);
    if (!m_zip) {
        // With no archive to ask, the code must be turned into text through an error object of its
        // own. The text belongs to that object, so it is copied before zip_error_fini().
        zip_error_t err;
        zip_error_init_with_code(&err, code);
        const QString reason = QString::fromLocal8Bit(zip_error_strerror(&err));
        zip_error_fini(&err);
        return fail(reason);
    }
    return true;
}

QStringList ZipArchive::names() const {
    QStringList out;
    if (!m_zip) return out;
    const zip_int64_t n = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char* name = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS))
            out << QString::fromUtf8(name);
    return out;
}

bool ZipArchive::contains(const QString& name) const {
    return m_zip && zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_ENC_GUESS) >= 0;
}

std::unique_ptr<QIODevice> ZipArchive::openEntry(const QString& name, qint64 maxSize) {
    if (!m_zip) {
        fail(QStringLiteral("压缩文件未打开"));
        return nullptr;
    }
    const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    if (index < 0) {
        fail(QStringLiteral("缺少内容：") + name);
        return nullptr;
    }
    // An entry that declares more than the limit is refused before any of it is unpacked.
    zip_stat_t st;
    // The answer here is a device, not null, and the archive's error text is not set. Callers must
    // therefore ask overLimit() or readFailure() as well as test for null.
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        st.size > zip_uint64_t(maxSize))
        return std::make_unique<EntryDevice>(nullptr, maxSize);
    zip_file_t* f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!f) {
        fail(QString::fromLocal8Bit(zip_strerror(m_zip)));
        return nullptr;
    }
    return std::make_unique<EntryDevice>(f, maxSize);
}

// Null or a device of another class answers false rather than failing.
bool ZipArchive::overLimit(const QIODevice* entry) {
    const auto* e = dynamic_cast<const EntryDevice*>(entry);
    return e && e->overLimit();
}

qint64 ZipArchive::unpacked(const QIODevice* entry) {
    const auto* e = dynamic_cast<const EntryDevice*>(entry);
    return e ? e->unpacked() : 0;
}

qint64 ZipArchive::declaredSize(const QString& name) const {
    zip_stat_t st;
    if (!m_zip || zip_stat(m_zip, name.toUtf8().constData(), ZIP_FL_ENC_GUESS, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE))
        return -1;
    // Capped so that a huge unsigned size can't turn negative and be mistaken for the -1 of an
    // unknown one.
    return qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(INT64_MAX)));
}

QString ZipArchive::readFailure(const QIODevice* entry) {
    const auto* e = dynamic_cast<const EntryDevice*>(entry);
    return e ? e->failure() : QString();
}

bool ZipArchive::read(const QString& name, QByteArray* data, qint64 maxSize) {
    data->clear();
    const std::unique_ptr<QIODevice> entry = openEntry(name, maxSize);
    if (!entry) return false;
    QByteArray out = entry->readAll();
    // readAll() returns what it got before an error, so only the failure text tells a whole entry
    // from a cut one. On failure *data stays empty.
    const QString why = readFailure(entry.get());
    if (!why.isEmpty()) return fail(name + QStringLiteral("：") + why);
    *data = std::move(out);
    return true;
}

bool ZipArchive::write(const QString& name, const QByteArray& data) {
    if (!m_zip) return fail(QStringLiteral("压缩文件未打开"));
    // libzip does not copy the buffer and reads it only when the archive is closed, so the bytes
    // must stay alive until then. The list may grow, as moving a QByteArray leaves its bytes in
    // place.
    m_pending << data;
    const QByteArray& kept = m_pending.last();
    zip_source_t* src = zip_source_buffer(m_zip, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!src) return fail(QString::fromLocal8Bit(zip_strerror(m_zip)));
    if (zip_file_add(m_zip, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        // A source passes to the archive only when adding it succeeds; after a failure it still
        // has to be freed here.
        zip_source_free(src);
        return fail(QString::fromLocal8Bit(zip_strerror(m_zip)));
    }
    return true;
}

bool ZipArchive::commit() {
    if (!m_zip) return fail(QStringLiteral("压缩文件未打开"));
    if (zip_close(m_zip) != 0) {
        // A failed close leaves the archive open, so it must be discarded. Its error text goes
        // with it and is copied first.
        const QString reason = QString::fromLocal8Bit(zip_strerror(m_zip));
        zip_discard(m_zip);
        m_zip = nullptr;
        m_pending.clear();
        return fail(reason);
    }
    m_zip = nullptr;
    m_pending.clear();
    return true;
}

void ZipArchive::discard() {
    // The archive goes before the kept bytes, because its queued sources still point into them.
    if (m_zip) zip_discard(m_zip);
    m_zip = nullptr;
    m_pending.clear();
}
