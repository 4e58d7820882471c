#pragma once

#include <QString>

// Salted one-way password hashes (Argon2id, libsodium's crypto_pwhash_str). The
// stored text is recognisable by its "$argon2id$" prefix; nothing else is stored.
namespace PasswordHash {

QString hash(const QString& password);
bool verify(const QString& stored, const QString& password);
bool isHash(const QString& stored);
// True when a stored hash was made with weaker settings than the current ones.
bool needsRehash(const QString& stored);

// Tests only: the cheapest settings, so that creating databases stays fast.
void useMinimalCost(bool on);

} // namespace PasswordHash
