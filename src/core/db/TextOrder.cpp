#include "core/db/TextOrder.h"

#include "core/common/Numbers.h"

#include <QCollator>
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace TextOrder {

namespace {

// One a thread: a query's reader sorts through it while the window sorts a held grid.
const QCollator& collator() {
    thread_local const QCollator c(QLocale(QLocale::Chinese, QLocale::China));
    return c;
}

// The script mark that leads a text key: Latin and the like before Han.
constexpr char16_t kLatinMark = u'\u0001';
constexpr char16_t kHanMark = u'\u0002';

QVariant valueOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_NULL:
        return QVariant();
    default: {
        const auto* p = static_cast<const char16_t*>(sqlite3_value_text16(v));
        return QString(reinterpret_cast<const QChar*>(p), sqlite3_value_bytes16(v) / 2);
    }
    }
}

void gridKey(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto cellText = reinterpret_cast<CellText>(sqlite3_user_data(ctx));
    const QString text = cellText(valueOf(argv[0]), argc > 1 ? sqlite3_value_int(argv[1]) : 0);
    const Key k = keyOf(text);
    if (k.kind == 0) {
        sqlite3_result_null(ctx);
    } else if (k.kind == 1) {
        sqlite3_result_double(ctx, k.number);
    } else {
        const QString marked = QChar(k.script ? kHanMark : kLatinMark) + text;
        sqlite3_result_text16(ctx, marked.utf16(), int(marked.size() * 2), SQLITE_TRANSIENT);
    }
}

int gridCollation(void*, int n1, const void* s1, int n2, const void* s2) {
    const QStringView a(static_cast<const char16_t*>(s1), n1 / 2),
        b(static_cast<const char16_t*>(s2), n2 / 2);
    if (a.isEmpty() || b.isEmpty()) return int(a.size()) - int(b.size());
    if (a.at(0) != b.at(0)) return a.at(0).unicode() - b.at(0).unicode();
    return collator().compare(a.mid(1), b.mid(1));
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
    if (mayBeNumber && Num::isNumber(t.toString())) {
        k.kind = 1;
        k.number = Num::val(t.toString());
        return k;
    }
    k.kind = 2;
    k.script = t.at(0).script() == QChar::Script_Han ? 1 : 0;
    return k;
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
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return false;
    return registerOn(*static_cast<sqlite3* const*>(v.data()), cellText);
}

bool registerOn(sqlite3* h, CellText cellText) {
    if (!h) return false;
    return sqlite3_create_function_v2(h, "grid_key", 2, SQLITE_UTF16 | SQLITE_DETERMINISTIC,
                                      reinterpret_cast<void*>(cellText), gridKey, nullptr, nullptr,
                                      nullptr) == SQLITE_OK &&
           sqlite3_create_collation_v2(h, "grid", SQLITE_UTF16, nullptr, gridCollation, nullptr) == SQLITE_OK;
}

} // namespace TextOrder
