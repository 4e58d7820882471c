/*
 * Reads and writes the entries of one zip file through a libzip handle. open takes the handle,
 * read copies an entry out, and write only queues an entry: the file on disk changes in commit,
 * which also gives the handle up. Anything not committed is dropped by discard, which the
 * destructor and the next open both call. Failures return false and leave their reason in m_error;
 * of the successes only open clears it, so it means something only after a false.
 */
#include "common/ZipArchive.h"

#include <QFile>
#include <zip.h>

ZipArchive::~ZipArchive() {
    discard();
}

bool ZipArchive::fail(const QString& reason) {
    m_error = reason;
    return false;
}

bool ZipArchive::open(const QString& path, Mode mode) {
    discard();
    m_error.clear();
    int flags = ZIP_RDONLY;
    if (mode == Modify)
        flags = 0;
    else if (mode == Create)
        flags = ZIP_CREATE | ZIP_TRUNCATE;
    int code = 0;
    // Modify passes no flags and so needs an existing file; Create starts empty even when the file
    // exists.
    m_zip = zip_open(QFile::encodeName(path).constData(), flags, &code);
    if (!m_zip) {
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

bool ZipArchive::read(const QString& name, QByteArray* data, qint64 maxSize) {
    data->clear();
    if (!m_zip) return fail(QStringLiteral("压缩文件未打开"));
    const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    if (index < 0) return fail(QStringLiteral("缺少内容：") + name);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return fail(QString::fromLocal8Bit(zip_strerror(m_zip)));
    // Checked against the size in the archive's directory before any memory is taken for the
    // content.
    if (st.size > zip_uint64_t(maxSize)) return fail(QStringLiteral("内容过大：") + name);
    zip_file_t* f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!f) return fail(QString::fromLocal8Bit(zip_strerror(m_zip)));
    data->resize(qsizetype(st.size));
    const zip_int64_t got = zip_fread(f, data->data(), st.size);
    // The reason must be copied before zip_fclose, which frees the file handle it comes from.
    const QString reason = QString::fromLocal8Bit(zip_file_strerror(f));
    zip_fclose(f);
    if (got < 0 || zip_uint64_t(got) != st.size) {
        data->clear();
        return fail(name + QStringLiteral("：") + reason);
    }
    return true;
}

bool ZipArchive::write(const QString& name, const QByteArray& data) {
    if (!m_zip) return fail(QStringLiteral("压缩文件未打开"));
    // libzip neither copies nor frees this buffer (last argument 0) and reads it only in
    // zip_close, so m_pending must hold the bytes until then. The list may grow meanwhile: that
    // moves the QByteArray objects, not their bytes.
    m_pending << data;
    const QByteArray& kept = m_pending.last();
    zip_source_t* src = zip_source_buffer(m_zip, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!src) return fail(QString::fromLocal8Bit(zip_strerror(m_zip)));
    if (zip_file_add(m_zip, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        // zip_file_add takes the source over only when it succeeds; after a failure it is still
        // ours to free.
        zip_source_free(src);
        return fail(QString::fromLocal8Bit(zip_strerror(m_zip)));
    }
    return true;
}

bool ZipArchive::commit() {
    if (!m_zip) return fail(QStringLiteral("压缩文件未打开"));
    if (zip_close(m_zip) != 0) {
        // A failed zip_close leaves the archive open, so it has to be discarded here, after its
        // error text is read.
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
    // The handle goes before the buffers, since its queued sources still point into them.
    if (m_zip) zip_discard(m_zip);
    m_zip = nullptr;
    m_pending.clear();
}
