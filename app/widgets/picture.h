#pragma once
#include <QImage>
#include <QLabel>

// A picture holder (card positions, card backs, prediction pictures). An empty
// picture shows nothing.
class Picture : public QLabel {
    Q_OBJECT
public:
    explicit Picture(QWidget* parent = nullptr);
    void setPicture(const QImage& image);
    void clearPicture();
    QImage picture() const { return m_image; }
    bool hasPicture() const { return !m_image.isNull(); }

Q_SIGNALS:
    void clicked();
    void pictureChanged();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QImage m_image;
};
