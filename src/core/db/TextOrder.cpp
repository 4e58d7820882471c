#include "core/db/TextOrder.h"

#include "core/common/Numbers.h"
#include "core/db/Sql.h"

#include <QHash>
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>
#include <unicode/ucol.h>

namespace TextOrder {

namespace {

// One a thread (a collator is not shared between threads): a query's reader sorts through it
// while the window sorts a held grid. Set as Qt sets its collator for the Chinese locale, so the
// order is the one QCollator gives; held grids compare with it and queries sort by its keys.
class Collator {
public:
    Collator() {
        UErrorCode status = U_ZERO_ERROR;
        m_c = ucol_open("zh_CN", &status);
        if (U_FAILURE(status)) {
            m_c = nullptr;
            return;
        }
        ucol_setAttribute(m_c, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setAttribute(m_c, UCOL_STRENGTH, UCOL_DEFAULT_STRENGTH, &status);
        ucol_setAttribute(m_c, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
        ucol_setAttribute(m_c, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    }
    ~Collator() { ucol_close(m_c); }
    Collator(const Collator&) = delete;
    Collator& operator=(const Collator&) = delete;

    int compare(QStringView a, QStringView b) const {
        if (!m_c) return a.compare(b);
        return ucol_strcoll(m_c, a.utf16(), int32_t(a.size()), b.utf16(), int32_t(b.size()));
    }
    // Bytes whose plain byte order is compare()'s order, ending in a zero byte.
    void appendKey(QStringView s, QByteArray* out) const {
        const qsizetype at = out->size();
        if (!m_c) {
            out->append(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
            return;
        }
        int32_t room = int32_t(s.size() * 4 + 16);
        for (;;) {
            out->resize(at + room);
            const int32_t n = ucol_getSortKey(m_c, s.utf16(), int32_t(s.size()),
                                              reinterpret_cast<uint8_t*>(out->data() + at), room);
            if (n <= room) {
                out->resize(at + n);
                return;
            }
            room = n;
        }
    }

private:
    UCollator* m_c = nullptr;
};

const Collator& collator() {
    thread_local const Collator c;
    return c;
}

// The script mark that leads a text key: Latin and the like before Han.
constexpr char kLatinMark = 1;
constexpr char kHanMark = 2;

QVariant valueOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                 sqlite3_value_bytes(v));
    }
}

void answer(sqlite3_context* ctx, const SortKey& m) {
    if (m.kind == 0)
        sqlite3_result_null(ctx);
    else if (m.kind == 1)
        sqlite3_result_double(ctx, m.number);
    else
        sqlite3_result_blob(ctx, m.blob.constData(), int(m.blob.size()), SQLITE_TRANSIENT);
}

// A text's key as a blob: SQLite orders blobs byte by byte after every number, so ORDER BY needs
// no collation call per comparison. The keys of stored texts are kept by their bytes as stored: a
// column's texts repeat (a supplier, a date), and a key costs far more than a lookup.
void gridKey(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto cellText = reinterpret_cast<CellText>(sqlite3_user_data(ctx));
    const int render = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        answer(ctx, sortKeyOf(cellText(valueOf(argv[0]), render)));
        return;
    }
    thread_local QHash<QByteArray, SortKey> known[4];
    QHash<QByteArray, SortKey>& memo = known[size_t(render) & 3];
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    auto it = memo.constFind(QByteArray::fromRawData(p, n));
    if (it == memo.constEnd()) {
        if (memo.size() >= 50000) memo.clear();
        it = memo.insert(QByteArray(p, n), sortKeyOf(cellText(valueOf(argv[0]), render)));
    }
    answer(ctx, *it);
}

} // namespace

Key keyOf(QStringView s) {
    Key k;
    k.text = s;
    const QStringView t = s.trimmed();
    if (t.isEmpty()) return k;
    // Only a digit, a sign or a point can begin a number: most texts need no closer look.
    const QChar first = t.at(0);
    const bool mayBeNumber = first.isDigit() || first == u'+' || first == u'-' || first == u'.';
    // An amount shown with its currency ("1034.34元") is the amount: a column of them sorts by
    // value, not as text (which would put 102.74元 between 1020.64元 and 1019.27元).
    const QStringView number = t.size() > 1 && t.back() == u'元' ? t.chopped(1).trimmed() : t;
    if (mayBeNumber && Num::isNumber(number.toString())) {
        k.kind = 1;
        k.number = Num::val(number.toString());
        return k;
    }
    k.kind = 2;
    k.script = t.at(0).script() == QChar::Script_Han ? 1 : 0;
    return k;
}

SortKey sortKeyOf(const QString& text) {
    const Key k = keyOf(text);
    SortKey m;
    m.kind = k.kind;
    m.number = k.number;
    if (k.kind == 2) {
        m.blob = QByteArray(1, char(k.script ? kHanMark : kLatinMark));
        collator().appendKey(text, &m.blob);
    }
    return m;
}

bool less(const SortKey& a, const SortKey& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.kind == 1) return a.number < b.number;
    return a.kind == 2 && a.blob < b.blob;
}

int compareTexts(const Key& a, const Key& b) {
    if (a.script != b.script) return a.script - b.script;
    return collator().compare(a.text, b.text);
}

bool less(const Key& a, const Key& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.kind == 1) return a.number < b.number;
    if (a.kind == 2) return compareTexts(a, b) < 0;
    return false;
}

bool registerOn(const QSqlDatabase& db, CellText cellText) {
    return registerOn(Sql::handleOf(db), cellText);
}

bool registerOn(sqlite3* h, CellText cellText) {
    if (!h) return false;
    return sqlite3_create_function_v2(h, "grid_key", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                      reinterpret_cast<void*>(cellText), gridKey, nullptr, nullptr,
                                      nullptr) == SQLITE_OK;
}

} // namespace TextOrder
