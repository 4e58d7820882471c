/*
 * Makes and checks Argon2id password hashes through libsodium. hash() returns an empty string when
 * it fails, so a caller must test for that before storing it. The cost switch affects new hashes
 * and needsRehash(), while verify() takes the salt and settings from the stored text.
 */
#include "core/common/PasswordHash.h"

#include <sodium.h>

#include <QByteArray>

namespace PasswordHash {

namespace {
bool g_minimal = false;

bool ready() {
    // sodium_init() gives 1 when it has already run, so 1 is success too.
    static const bool ok = sodium_init() >= 0;
    return ok;
}
unsigned long long opsLimit() {
    return g_minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
}
size_t memLimit() {
    return g_minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
}
} // namespace

void useMinimalCost(bool on) {
    g_minimal = on;
}

QString hash(const QString& password) {
    if (!ready()) return {};
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, pw.constData(), static_cast<unsigned long long>(pw.size()), opsLimit(),
                              memLimit(), crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool verify(const QString& stored, const QString& password) {
    if (!ready() || !isHash(stored)) return false;
    const QByteArray s = stored.toLatin1();
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(s.constData(), pw.constData(),
                                    static_cast<unsigned long long>(pw.size())) == 0;
}

bool isHash(const QString& stored) {
    return stored.startsWith(QLatin1String("$argon2id$"));
}

bool needsRehash(const QString& stored) {
    if (!ready() || !isHash(stored)) return true;
    const QByteArray s = stored.toLatin1();
    // The call gives 1 for differing settings and -1 for text it cannot parse; both ask for a new
    // hash.
    return crypto_pwhash_str_needs_rehash(s.constData(), opsLimit(), memLimit()) != 0;
}

} // namespace PasswordHash
