/*
 * Turns a text into a Base64 string of Blowfish blocks and back. Sealing puts the text's byte
 * count in front, fills up to whole blocks, encrypts and encodes; opening runs the same steps in
 * reverse and uses the count to drop the fill. Both directions share makeKey() and cryptBlocks(),
 * so key handling and byte order cannot drift apart.
 */
#include "seal.h"

#include <openssl/blowfish.h>

#include <cstring>

namespace store {

namespace {
    // Built from single bytes, so the result is the same on any host: 05 00 00 00 gives 5. Each
    // byte is widened before its shift, which keeps the top byte out of the sign bit of an int.
    quint32 loadLE(const unsigned char* p)
    {
        return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    }

    void storeLE(unsigned char* p, quint32 v)
    {
        p[0] = uchar(v);
        p[1] = uchar(v >> 8);
        p[2] = uchar(v >> 16);
        p[3] = uchar(v >> 24);
    }

    bool makeKey(const QByteArray& key, BF_KEY& out)
    {
        if (key.isEmpty())
            return false;
        const int len = int(qMin<qsizetype>(key.size(), 56));
        BF_set_key(&out, len, reinterpret_cast<const unsigned char*>(key.constData()));
        return true;
    }

    // OpenSSL's BF_encrypt works on host integers; the table's files hold each
    // half least significant byte first, so the halves are loaded and stored
    // little-endian here.
    void cryptBlocks(QByteArray& bytes, const BF_KEY& key, int direction)
    {
        auto* data = reinterpret_cast<unsigned char*>(bytes.data());
        // Bytes after the last whole block would stay as they are, so both callers fill up to a
        // multiple of 8 first.
        for (qsizetype off = 0; off + 8 <= bytes.size(); off += 8) {
            BF_LONG block[2] = { loadLE(data + off), loadLE(data + off + 4) };
            if (direction == BF_ENCRYPT)
                BF_encrypt(block, &key);
            else
                BF_decrypt(block, &key);
            storeLE(data + off, quint32(block[0]));
            storeLE(data + off + 4, quint32(block[1]));
        }
    }
} // namespace

QString sealText(const QString& text, const QByteArray& key)
{
    BF_KEY bf;
    if (!makeKey(key, bf))
        return {};
    const QByteArray body = text.toUtf8();
    // The count is in UTF-8 bytes, not characters. "hello" makes 4 + 5 = 9 bytes, gets 7 zeros to
    // reach 16, and becomes 24 Base64 characters.
    QByteArray frame(4, '\0');
    storeLE(reinterpret_cast<unsigned char*>(frame.data()), quint32(body.size()));
    frame += body;
    if (frame.size() % 8)
        frame.append(8 - frame.size() % 8, '\0');
    cryptBlocks(frame, bf, BF_ENCRYPT);
    return QString::fromLatin1(frame.toBase64());
}

QString openSealed(const QString& sealed, const QByteArray& key)
{
    BF_KEY bf;
    if (!makeKey(key, bf))
        return {};
    // Characters outside the Base64 alphabet (line breaks, blanks) are skipped.
    QByteArray clean;
    const QByteArray raw = sealed.toLatin1();
    clean.reserve(raw.size());
    for (char c : raw) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/')
            clean.append(c);
    }
    // The filter above also dropped any "=", so the padding is rebuilt from the length; a text
    // that lost its own still decodes.
    while (clean.size() % 4)
        clean.append('=');
    const auto decoded = QByteArray::fromBase64Encoding(clean, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    QByteArray bytes = decoded.decoded;
    // Taken before the zero fill, as the length check below must count only bytes that really came
    // in.
    const qsizetype received = bytes.size();
    if (received < 4)
        return {};
    if (bytes.size() % 8)
        bytes.append(8 - bytes.size() % 8, '\0');
    cryptBlocks(bytes, bf, BF_DECRYPT);
    // Read as signed, so a count of 2^31 or more turns negative and is refused. With 16 bytes
    // received, the largest length accepted is 12.
    const qint32 length = qint32(loadLE(reinterpret_cast<const unsigned char*>(bytes.constData())));
    // The text must lie within the bytes received, not in the zero fill.
    if (length <= 0 || qint64(length) > received - 4)
        return {};
    return QString::fromUtf8(bytes.constData() + 4, length);
}

} // namespace store
