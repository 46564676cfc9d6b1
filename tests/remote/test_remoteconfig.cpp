/*
 * Checks how the table's settings are read from plain text and which links may be opened. The
 * lines have a fixed order: name, home page, exit link, minimum stake, main limit, side limit and
 * recharge level. Reading applies them from the top and stops at the first unusable one, leaving
 * the later fields without a value.
 */
#include "remote/remoteconfig.h"

#include <gtest/gtest.h>

using namespace remote;

TEST(RemoteConfig, AppliesLinesUntilTheFirstBadOne)
{
    const RemoteConfig full = parseConfig(QStringLiteral("이름\r\nhttps://a.example/\r\nhttps://b.example/x\r\n2500\r\n"
                                                         "2000000\r\n500000\r\n10000000\r\nextra\r\n"));
    EXPECT_EQ(full.programName, QStringLiteral("이름"));
    EXPECT_EQ(full.homePage, QStringLiteral("https://a.example/"));
    EXPECT_EQ(full.exitLink, QStringLiteral("https://b.example/x"));
    EXPECT_EQ(full.minimumStake, 2500);
    EXPECT_EQ(full.mainLimit, 2000000);
    EXPECT_EQ(full.sideLimit, 500000);
    EXPECT_EQ(full.rechargeLevel, 10000000);
    // The eighth line sets no field but is still kept, and the final line break does not add an
    // empty ninth.
    EXPECT_EQ(full.lines.size(), 8);

    const RemoteConfig three = parseConfig(QStringLiteral("n\nh\ne"));
    EXPECT_TRUE(three.exitLink);
    EXPECT_FALSE(three.minimumStake);

    // A lone carriage return ends a line too. After "abc" the valid numbers are not applied, and 5
    // does not move up into the minimum.
    const RemoteConfig letters = parseConfig(QStringLiteral("n\rh\re\rabc\r5\r6\r7\r"));
    EXPECT_EQ(letters.exitLink, QStringLiteral("e"));
    EXPECT_FALSE(letters.minimumStake);
    EXPECT_FALSE(letters.rechargeLevel);

    // The empty line keeps its place and stops the reading; if it were skipped, 6 would wrongly
    // become the main limit.
    const RemoteConfig gap = parseConfig(QStringLiteral("n\nh\ne\n1000\n\n6\n7\n"));
    EXPECT_EQ(gap.minimumStake, 1000);
    EXPECT_FALSE(gap.mainLimit);

    const RemoteConfig empty = parseConfig(QString());
    EXPECT_FALSE(empty.programName);
    EXPECT_TRUE(empty.lines.isEmpty());
}

TEST(RemoteConfig, OnlyWebLinksAreOpened)
{
    const std::pair<const char*, bool> cases[] = {
        { "https://pellam.example/", true },
        { "http://pellam.example/a?b=c", true },
        { "HTTPS://PELLAM.EXAMPLE", true },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "/usr/bin/xterm", false },
        { "C:\\Windows\\calc.exe", false },
        { "ftp://pellam.example/", false },
        { "https://", false },
        { "", false },
        { "myurl", false },
    };
    for (const auto& [url, ok] : cases)
        EXPECT_EQ(isWebLink(QString::fromUtf8(url)), ok) << url;
}

TEST(RemoteConfig, BuiltInTextGivesThePlayableTable)
{
    const RemoteConfig c = parseConfig(builtInConfigText());
    EXPECT_EQ(c.programName, QStringLiteral("Pellam 바카라 연습 테이블"));
    EXPECT_EQ(c.homePage, QString());
    EXPECT_EQ(c.exitLink, QString());
    EXPECT_EQ(c.minimumStake, 1000);
    EXPECT_EQ(c.mainLimit, 1000000);
    EXPECT_EQ(c.sideLimit, 1000000);
    EXPECT_EQ(c.rechargeLevel, 10000000);
    EXPECT_EQ(c.lines.size(), 7);
}

TEST(RemoteConfig, LongLinesAndNegativeAmountsAreBounded)
{
    const QString rest = QStringLiteral("\nh\ne\n1\n2\n3\n4\n");
    // A long name is cut; a character made of two UTF-16 units or of a letter
    // and its accent is never cut in two.
    const QString korean = QString(150, QChar(0xD55C)); // 한
    EXPECT_EQ(parseConfig(korean + rest).programName, QString(kMaxNameChars, QChar(0xD55C)));
    // A name that is too long is cut but does not stop the reading, so the last amount still
    // arrives.
    EXPECT_EQ(parseConfig(korean + rest).rechargeLevel, 4);
    const QString emoji = QString::fromUtf8("\xF0\x9F\x82\xA1"); // a playing card, outside the BMP
    const QString straddling = QString(kMaxNameChars - 1, QLatin1Char('a')) + emoji;
    // The card needs two units and only one is left, so it is dropped whole and the name ends one
    // unit short of the maximum.
    EXPECT_EQ(parseConfig(straddling + rest).programName, QString(kMaxNameChars - 1, QLatin1Char('a')));
    const QString accented = QString(kMaxNameChars - 1, QLatin1Char('a')) + QStringLiteral("e\u0301");
    EXPECT_EQ(parseConfig(accented + rest).programName, QString(kMaxNameChars - 1, QLatin1Char('a')));
    const QString exact = QString(kMaxNameChars, QLatin1Char('n'));
    EXPECT_EQ(parseConfig(exact + rest).programName, exact);

    // A link is applied whole or not at all, and applying stops there.
    const QString link = QStringLiteral("https://h.example/") + QString(kMaxLinkChars - 18, QLatin1Char('a'));
    // The start of the link has 18 characters, so it is exactly kMaxLinkChars long; the extra "a"
    // in the next cases puts it one over.
    const RemoteConfig fits = parseConfig(QStringLiteral("n\n") + link + QLatin1Char('\n') + link + "\n1\n2\n3\n4\n");
    EXPECT_EQ(fits.homePage, link);
    EXPECT_EQ(fits.exitLink, link);
    EXPECT_EQ(fits.rechargeLevel, 4);
    const RemoteConfig longHome = parseConfig(QStringLiteral("n\n") + link + "a\ne\n1\n2\n3\n4\n");
    EXPECT_EQ(longHome.programName, QStringLiteral("n"));
    EXPECT_FALSE(longHome.homePage);
    // The amounts after a refused link are fine in themselves, yet none is applied, because
    // reading ended at the link.
    EXPECT_FALSE(longHome.minimumStake);
    const RemoteConfig longExit = parseConfig(QStringLiteral("n\nh\n") + link + "a\n1\n2\n3\n4\n");
    EXPECT_EQ(longExit.homePage, QStringLiteral("h"));
    EXPECT_FALSE(longExit.exitLink);
    EXPECT_FALSE(longExit.minimumStake);

    // A negative amount stops applying like a line that is not a number; 0 is
    // an amount.
    const RemoteConfig negative = parseConfig(QStringLiteral("n\nh\ne\n1000\n-1\n3\n4\n"));
    EXPECT_EQ(negative.minimumStake, 1000);
    EXPECT_FALSE(negative.mainLimit);
    EXPECT_FALSE(negative.rechargeLevel);
    // The lowest 32-bit integer is a valid number, so it is refused for its sign alone.
    EXPECT_EQ(parseConfig(QStringLiteral("n\nh\ne\n-2147483648\n")).minimumStake, std::nullopt);
    EXPECT_EQ(parseConfig(QStringLiteral("n\nh\ne\n0\n0\n0\n0\n")).rechargeLevel, 0);
}
