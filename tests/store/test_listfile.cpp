/*
 * Checks that item lists survive the trip to CR LF text and back, and that images become readable
 * BMP bytes.
 */
#include "store/listfile.h"

#include <gtest/gtest.h>

using namespace store;

TEST(ListFile, CrLfAfterEveryItemNoBom)
{
    EXPECT_EQ(serializeLines({}), QByteArray());
    EXPECT_EQ(serializeLines({ "P", "B승:+2,000" }), QByteArray("P\r\nB\xEC\x8A\xB9:+2,000\r\n"));
}

TEST(ListFile, ReadsAnyLineEnd)
{
    EXPECT_EQ(parseLines("a\r\nb\nc\rd"), (QStringList { "a", "b", "c", "d" }));
    EXPECT_EQ(parseLines("a\r\n"), QStringList { "a" });
    EXPECT_EQ(parseLines(""), QStringList {});
    // A line end closes an item, so a lone one is a list with one empty item, while no bytes are
    // an empty list.
    EXPECT_EQ(parseLines("\r\n"), QStringList { "" });
    EXPECT_EQ(parseLines("\xEF\xBB\xBFx\n"), QStringList { "x" });
    const QStringList items { "12,3", "", "T" };
    EXPECT_EQ(parseLines(serializeLines(items)), items);
}

TEST(ListFile, BitmapBytes)
{
    EXPECT_TRUE(bitmapBytes(QImage()).isEmpty());
    QImage img(5, 3, QImage::Format_RGB32);
    img.fill(qRgb(10, 200, 30));
    const QByteArray bytes = bitmapBytes(img);
    EXPECT_TRUE(bytes.startsWith("BM"));
    // The decoder may pick another pixel format, so both sides are compared as RGB32.
    EXPECT_EQ(QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_RGB32), img);
    EXPECT_TRUE(QImage::fromData(QByteArray("not a bitmap"), "BMP").isNull());
}
