#pragma once
// A short message where the player acted (over a bet area, a chip, a
// button) saying why nothing happened; it fades by itself.
#include <QLabel>
#include <QTimer>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

class Toast : public QLabel {
    Q_OBJECT
public:
    explicit Toast(QWidget* window);
    // Shows `text` over `anchor`, inside the window, for a moment. A new
    // message replaces the one shown.
    void say(const QString& text, const QWidget* anchor);

private:
    QGraphicsOpacityEffect* m_opacity = nullptr;
    QPropertyAnimation* m_fade = nullptr;
    QTimer m_hold;
};
