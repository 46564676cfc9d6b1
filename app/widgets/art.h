#pragma once
// Pictures the table draws itself (card back, road marks, felt, dialog art).
// They are drawn with QPainter at start, so the executable carries no files.
#include <QImage>
#include <QSize>
#include <QString>

namespace art {

QImage cardBack(); // 84 × 111
QImage face(int code); // 84 × 112, null for a non-card
QImage mark(int imageNumber); // 30 × 30: 1, 2, 9, 15, 18 … 23
QImage felt(const QSize& size, const QString& title, const QColor& accent);
QImage dealingShoe(const QSize& size);
QImage burnBackground(const QSize& size);
QImage chipStack(const QSize& size);

} // namespace art
