#include "listfile.h"

#include <cstring>

namespace store {

QByteArray serializeLines(const QStringList& items)
{
    if (items.isEmpty())
        return {};
    // One conversion of the whole text: records grow by a line every coup.
    QString text = items.join(QStringLiteral("\r\n"));
    text += QStringLiteral("\r\n");
    // An item cannot hold a line break in this format.
    for (const QString& item : items) {
        if (item.contains(QLatin1Char('\r')) || item.contains(QLatin1Char('\n'))) {
            QStringList clean = items;
            for (QString& c : clean)
                c.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            return serializeLines(clean);
        }
    }
    return text.toUtf8();
}

QStringList parseLines(const QByteArray& raw)
{
    QByteArray bytes = raw;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.append(QString::fromUtf8(bytes.constData() + start, i - start));
            if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(QString::fromUtf8(bytes.constData() + start, n - start));
    return lines;
}

QByteArray bitmapBytes(const QImage& image)
{
    if (image.isNull())
        return {};
    // A plain 24-bit Windows bitmap, written directly from the 32-bit
    // scanlines. Qt's BMP writer produces the same file pixel by pixel through
    // its device; this runs after every coup on 2.7 MB of grid pictures, and
    // writing the rows here is several times faster.
    const QImage src = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
        ? image
        : image.convertToFormat(QImage::Format_RGB32);
    const int w = src.width(), h = src.height();
    const qsizetype rowBytes = (qsizetype(w) * 3 + 3) & ~qsizetype(3);
    const qsizetype pixelBytes = rowBytes * h;
    // Every byte is written below: the header fields, the pixels and each
    // row's padding.
    QByteArray out(54 + pixelBytes, Qt::Uninitialized);
    std::memset(out.data(), 0, 54);
    auto* b = reinterpret_cast<uchar*>(out.data());
    auto put32 = [b](int offset, quint32 v) {
        b[offset] = uchar(v);
        b[offset + 1] = uchar(v >> 8);
        b[offset + 2] = uchar(v >> 16);
        b[offset + 3] = uchar(v >> 24);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, quint32(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(w));
    put32(22, quint32(h)); // positive: rows bottom-up
    b[26] = 1; // planes
    b[28] = 24; // bits per pixel, no compression
    put32(34, quint32(pixelBytes));
    put32(38, quint32(src.dotsPerMeterX() > 0 ? src.dotsPerMeterX() : 2835));
    put32(42, quint32(src.dotsPerMeterY() > 0 ? src.dotsPerMeterY() : 2835));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uchar* row = b + 54 + rowBytes * (h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            row[3 * x] = uchar(qBlue(p));
            row[3 * x + 1] = uchar(qGreen(p));
            row[3 * x + 2] = uchar(qRed(p));
        }
        for (qsizetype pad = qsizetype(w) * 3; pad < rowBytes; ++pad)
            row[pad] = 0;
    }
    return out;
}

} // namespace store
