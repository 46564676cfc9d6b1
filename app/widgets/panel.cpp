#include "panel.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>

QLabel* plainLabel(const QString& text, QWidget* parent, const char* role)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    if (role)
        l->setProperty("role", QLatin1String(role));
    return l;
}

Panel::Panel(const QString& caption, QWidget* parent)
    : QLabel(caption, parent)
{
    // Captions are text, whatever they hold: a program name from the
    // network or a banner caption from a file never turns into markup.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    applyStyle();
}

void Panel::setColours(const QColor& background, const QColor& text)
{
    m_background = background;
    m_text = text;
    applyStyle();
}

void Panel::setFontPixels(int px, bool bold)
{
    m_fontPx = px;
    m_bold = bold;
    applyStyle();
}

void Panel::setBorder(const QString& border)
{
    m_border = border;
    applyStyle();
}

void Panel::applyStyle()
{
    // Drawn from the panel's own palette, font and border rather than a
    // style sheet of its own: a sheet for each of the table's many panels,
    // parsed and polished one by one, made up most of the window's start.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, m_background);
    pal.setColor(QPalette::WindowText, m_text);
    setPalette(pal);
    QFont f = font();
    f.setPixelSize(m_fontPx);
    f.setBold(m_bold);
    setFont(f);
    // "2px solid #b89b5e".
    m_borderWidth = 0;
    if (!m_border.isEmpty()) {
        const QStringList parts = m_border.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() == 3 && parts[0].endsWith(QLatin1String("px"))) {
            m_borderWidth = parts[0].chopped(2).toInt();
            m_borderColour = QColor(parts[2]);
        }
    }
    setMargin(m_borderWidth);
    update();
}

void Panel::paintEvent(QPaintEvent* e)
{
    if (m_background.alpha() > 0) {
        QPainter p(this);
        p.fillRect(rect(), m_background);
    }
    QLabel::paintEvent(e);
    if (m_borderWidth > 0) {
        // On the edge, as a style sheet's border; the label's margin keeps
        // the text off it.
        QPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(m_borderColour);
        const QRect r = rect();
        const int w = m_borderWidth;
        p.drawRect(QRect(r.left(), r.top(), r.width(), w));
        p.drawRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w));
        p.drawRect(QRect(r.left(), r.top() + w, w, r.height() - 2 * w));
        p.drawRect(QRect(r.right() - w + 1, r.top() + w, w, r.height() - 2 * w));
    }
}

void Panel::mousePressEvent(QMouseEvent* e)
{
    // Accepting the press is what delivers the release (the click) here.
    e->accept();
}

void Panel::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(e);
}

void Panel::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
    QLabel::mouseDoubleClickEvent(e);
}
