#include "toast.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

namespace {
// Long enough to read two short lines, short enough not to stay in the way.
constexpr int kHoldMs = 2200;
constexpr int kFadeMs = 600;
} // namespace

Toast::Toast(QWidget* window)
    : QLabel(window)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QStringLiteral("Toast { background: rgba(20, 14, 6, 235); color: #ffe9b0;"
                                 " border: 2px solid #e6c878; border-radius: 8px; padding: 6px 12px;"
                                 " font-size: 15px; font-weight: bold; }"));
    m_opacity = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(m_opacity);
    m_fade = new QPropertyAnimation(m_opacity, "opacity", this);
    m_fade->setDuration(kFadeMs);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    connect(m_fade, &QPropertyAnimation::finished, this, &QWidget::hide);
    m_hold.setSingleShot(true);
    connect(&m_hold, &QTimer::timeout, m_fade, [this] { m_fade->start(); });
    hide();
}

void Toast::say(const QString& text, const QWidget* anchor)
{
    m_fade->stop();
    m_opacity->setOpacity(1.0);
    setText(text);
    QWidget* window = parentWidget();
    // One line where it fits, wrapped only past that: a word-wrapped label
    // left to size itself picks a narrow column of three short lines.
    ensurePolished();
    const int oneLine = fontMetrics().horizontalAdvance(text) + 2 * (12 + 2) + 4;
    const int w = qMin(oneLine, qMin(460, window->width() - 20));
    setFixedWidth(w);
    setFixedHeight(heightForWidth(w));
    // Just above the place the player acted on, kept inside the window.
    QPoint at = window->rect().center() - QPoint(width() / 2, height() / 2);
    if (anchor) {
        const QRect r(anchor->mapTo(window, QPoint(0, 0)), anchor->size());
        at = QPoint(r.center().x() - width() / 2, r.top() - height() - 6);
        if (at.y() < 4)
            at.setY(r.bottom() + 6);
    }
    at.setX(qBound(4, at.x(), window->width() - width() - 4));
    at.setY(qBound(4, at.y(), window->height() - height() - 4));
    move(at);
    show();
    raise();
    m_hold.start(kHoldMs);
}
