/*
 * Checks that sealText turns a short text into Base64 under a key and that openSealed gives it
 * back. Fixed pairs pin the format, since values already stored must stay readable. Whatever
 * cannot be opened, and any use of an empty key, gives an empty string.
 */
#include "store/seal.h"

#include <gtest/gtest.h>

using namespace store;

namespace {
const QByteArray kKey("abcdefghijklmn");
}

TEST(Seal, KnownVectors)
{
    const std::pair<const char*, const char*> vectors[] = {
        { "0", "LVHYjFBbB9M=" },
        { "1234", "4f2XPMp1Z00=" },
        { "1000000", "R7XIqtoH7H/khNX4HtR65Q==" },
        { "-2147483648", "HVhXbs53SV8AlrR9xZAu2g==" },
    };
    for (const auto& [plain, sealed] : vectors) {
        EXPECT_EQ(sealText(QString::fromLatin1(plain), kKey), QString::fromLatin1(sealed)) << plain;
        EXPECT_EQ(openSealed(QString::fromLatin1(sealed), kKey), QString::fromLatin1(plain)) << plain;
    }
}

TEST(Seal, RoundTripsAndSizes)
{
    for (const char* text : { "0", "1234", "12345", "-5", "2147483647", "-2147483648", "999999999999" }) {
        const QString sealed = sealText(QString::fromLatin1(text), kKey);
        const int n = int(strlen(text));
        // Eight sealed bytes make 12 Base64 characters and sixteen make 24. Four characters of
        // text still fit the first size and five do not, so each frame spends four bytes on
        // something other than text.
        EXPECT_EQ(sealed.size(), n <= 4 ? 12 : 24) << text;
        EXPECT_EQ(openSealed(sealed, kKey), QString::fromLatin1(text));
        EXPECT_EQ(sealText(QString::fromLatin1(text), kKey), sealed); // deterministic
    }
    // A line break inside the sealed text is skipped.
    QString broken = sealText(QStringLiteral("1000000"), kKey);
    broken.insert(10, QStringLiteral("\r\n"));
    EXPECT_EQ(openSealed(broken, kKey), QStringLiteral("1000000"));
}

TEST(Seal, InvalidTextsOpenToNothing)
{
    // This seals to 24 characters for 16 bytes; its first 12 characters, used below, hold only 9
    // of them.
    const QString good = sealText(QStringLiteral("1000000"), kKey);
    const QString invalid[] = {
        QStringLiteral("Edit2"), // the design text
        QStringLiteral(""), // nothing stored
        QStringLiteral("!!!!"), // not Base64
        QStringLiteral("AAAA"), // too short for a frame
        good.left(12), // a frame whose length runs past the bytes
        QStringLiteral("////////////"), // garbage block
        QString::fromLatin1(QByteArray(400, 'A')),
    };
    for (const QString& t : invalid)
        EXPECT_EQ(openSealed(t, kKey), QString()) << t.toStdString();
    // A wrong key need not give an empty string; it only must not give the right text.
    EXPECT_NE(openSealed(good, "anotherkeyvalue"), QStringLiteral("1000000"));
    EXPECT_EQ(sealText(QStringLiteral("1"), QByteArray()), QString());
    EXPECT_EQ(openSealed(good, QByteArray()), QString());
    // A key longer than 56 bytes is cut to its first 56.
    const QByteArray longKey(70, 'k');
    EXPECT_EQ(sealText(QStringLiteral("7"), longKey), sealText(QStringLiteral("7"), longKey.left(56)));
}
