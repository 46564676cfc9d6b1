/*
 * Checks reading and writing of sectioned key=value text: key order, line ends, integers and junk.
 * A missing section, key or usable number gives an empty result, not a default.
 */
#include "store/inifile.h"

#include <gtest/gtest.h>

using namespace store;

TEST(IniFile, KeepsKeyOrderAndReplacesInPlace)
{
    IniFile ini;
    ini.setValue("dxgets1", "jxtxt", "abc=");
    ini.setInt("dxgets1", "mybet", 1000);
    ini.setFlag("dxgets1", "checkbox2", true);
    // The second mybet must replace the value where it stands, between jxtxt and checkbox2, and
    // add no line.
    ini.setInt("dxgets1", "mybet", -5);
    EXPECT_EQ(ini.serialize(), QByteArray("[dxgets1]\r\njxtxt=abc=\r\nmybet=-5\r\ncheckbox2=1\r\n"));
    const IniFile back = IniFile::parse(ini.serialize());
    // Only the first = separates key from value.
    EXPECT_EQ(back.value("dxgets1", "jxtxt"), QStringLiteral("abc="));
    EXPECT_EQ(back.intValue("dxgets1", "mybet"), -5);
}

TEST(IniFile, ReadsAnyLineEndsAndSkipsBom)
{
    const IniFile ini = IniFile::parse("\xEF\xBB\xBF[s]\ra=1\nb=2\r\nc=\xED\x95\x9C\r");
    EXPECT_EQ(ini.intValue("s", "a"), 1);
    EXPECT_EQ(ini.intValue("s", "b"), 2);
    EXPECT_EQ(ini.value("s", "c"), QStringLiteral("한"));
    EXPECT_FALSE(ini.value("s", "d"));
    EXPECT_FALSE(ini.value("t", "a"));
}

TEST(IniFile, MalformedIntegersCountAsMissing)
{
    const IniFile ini = IniFile::parse("[s]\nletters=abc\nbig=99999999999\nspace= 42 \nneg=-7\nhalf=1.5\nempty=\n");
    EXPECT_FALSE(ini.intValue("s", "letters"));
    EXPECT_FALSE(ini.intValue("s", "big"));
    EXPECT_EQ(ini.intValue("s", "space"), 42);
    EXPECT_EQ(ini.intValue("s", "neg"), -7);
    EXPECT_FALSE(ini.intValue("s", "half"));
    EXPECT_FALSE(ini.intValue("s", "empty"));
}

TEST(IniFile, SurvivesGarbage)
{
    QByteArray junk;
    // 7919 is odd, so the low byte runs through all 256 values, 16 times in 4096 steps.
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 7919) & 0xFF));
    const IniFile ini = IniFile::parse(junk);
    (void)ini.serialize();
    // A key before any section is dropped, not filed under an empty name.
    EXPECT_FALSE(IniFile::parse("no section=1\n").value("", "no section"));
}
