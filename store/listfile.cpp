#include "listfile.h"

#include <QBuffer>

namespace store {

QByteArray serializeLines(const QStringList &items)
{
    QByteArray out;
    for (const QString &item : items) {
        // An item cannot hold a line break in this format.
        QString line = item;
        line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        out += line.toUtf8();
        out += "\r\n";
    }
    return out;
}

QStringList parseLines(const QByteArray &raw)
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

QByteArray bitmapBytes(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray out;
    // Room for the whole 24-bit file, so the encoder never regrows the buffer.
    out.reserve(54 + qsizetype(image.height()) * ((image.width() * 3 + 3) & ~3));
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP");
    return out;
}

} // namespace store
