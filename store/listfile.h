#pragma once
// List files: one item a line, UTF-8 without byte-order mark, CR LF after
// every item (an empty list is an empty file). Reading accepts CR LF, LF and
// CR; a final line break adds no empty item.
#include <QByteArray>
#include <QImage>
#include <QStringList>

namespace store {

QByteArray serializeLines(const QStringList& items);
QStringList parseLines(const QByteArray& bytes);

// Windows bitmap bytes of a picture; a picture-less image is an empty file.
QByteArray bitmapBytes(const QImage& image);

} // namespace store
