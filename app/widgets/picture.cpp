/*
 * Keeps the QImage beside the label's pixmap, so that the picture can be read back, and signals
 * each set or clear, even when the image is the same.
 */
#include "picture.h"

#include <QMouseEvent>

Picture::Picture(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

void Picture::setPicture(const QImage& image)
{
    m_image = image;
    setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    Q_EMIT pictureChanged();
}

void Picture::clearPicture() { setPicture(QImage()); }

void Picture::mousePressEvent(QMouseEvent* e) { e->accept(); }

void Picture::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(e);
}
