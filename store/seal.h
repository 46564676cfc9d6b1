#pragma once
// The sealed bankroll: the text framed with its 32-bit little-endian length,
// zero-padded to whole 8-byte blocks, each block Blowfish-encrypted on its own
// (ECB) with both 32-bit halves read and written little-endian, then Base64.
#include <QByteArray>
#include <QString>

namespace store {

// Seals a text; an empty key (refused by the cipher) gives an empty text.
QString sealText(const QString& text, const QByteArray& key);
// Opens a sealed text. Anything that is not a valid sealed text of this key
// (not Base64, a length that is negative or beyond the decrypted bytes,
// another key, no key) opens to the empty text.
QString openSealed(const QString& sealed, const QByteArray& key);

} // namespace store
