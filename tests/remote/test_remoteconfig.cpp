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
    EXPECT_EQ(full.minbet, 2500);
    EXPECT_EQ(full.maxbet, 2000000);
    EXPECT_EQ(full.maxbet2, 500000);
    EXPECT_EQ(full.maxbet3, 10000000);
    EXPECT_EQ(full.lines.size(), 8);

    const RemoteConfig three = parseConfig(QStringLiteral("n\nh\ne"));
    EXPECT_TRUE(three.exitLink);
    EXPECT_FALSE(three.minbet);

    const RemoteConfig letters = parseConfig(QStringLiteral("n\rh\re\rabc\r5\r6\r7\r"));
    EXPECT_EQ(letters.exitLink, QStringLiteral("e"));
    EXPECT_FALSE(letters.minbet);
    EXPECT_FALSE(letters.maxbet3);

    const RemoteConfig gap = parseConfig(QStringLiteral("n\nh\ne\n1000\n\n6\n7\n"));
    EXPECT_EQ(gap.minbet, 1000);
    EXPECT_FALSE(gap.maxbet);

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
