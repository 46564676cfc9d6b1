/*
 * Paints the table's pictures into QImage values that are handed to the caller; card faces alone
 * are loaded, from the path that cards::faceResource gives. The functions do not depend on each
 * other and can be called in any order. face and felt keep what they made in static caches without
 * a lock, so they belong to one thread, while the others paint anew at each call. felt and one of
 * the marks draw text, which needs a running QGuiApplication.
 */
#include "art.h"

#include "cards/cardcode.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace art {

QImage cardBack()
{
    QImage img(84, 111, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0.5, 0.5, 83, 110), 6, 6);
    const QRectF inner(5, 5, 74, 101);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 20, 30));
    p.drawRoundedRect(inner, 4, 4);
    p.setClipRect(inner);
    p.setPen(QPen(QColor(210, 170, 90), 1.2));
    // Each step draws both diagonals of a square 101 wide, the height of the inner panel, so they
    // run at 45 degrees. The range starts and ends outside the panel so that its corners are
    // filled too: the line for k = -120 ends 19 pixels left of it and is clipped away.
    for (int k = -120; k < 120; k += 8) {
        p.drawLine(QPointF(inner.left() + k, inner.top()), QPointF(inner.left() + k + 101, inner.bottom()));
        p.drawLine(QPointF(inner.left() + k + 101, inner.top()), QPointF(inner.left() + k, inner.bottom()));
    }
    p.setClipping(false);
    p.setPen(QPen(QColor(230, 200, 120), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(inner.adjusted(3, 3, -3, -3), 3, 3);
    return img;
}

QImage face(int code)
{
    static QHash<int, QImage> cache;
    const QString path = cards::faceResource(code);
    // A code with no resource path gives a null image and leaves no entry in the cache.
    if (path.isEmpty())
        return {};
    auto it = cache.find(code);
    // The file is read once per code. An image that fails to load is null, stays null through the
    // conversion and is cached like the others, so it is not tried again.
    if (it == cache.end())
        it = cache.insert(code, QImage(path).convertToFormat(QImage::Format_RGB32));
    return *it;
}

static void disc(QPainter& p, const QColor& fill, const QColor& outline)
{
    p.setPen(QPen(outline, 2));
    p.setBrush(fill);
    p.drawEllipse(QRectF(3, 3, 24, 24));
}

QImage mark(int n)
{
    QImage img(30, 30, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor red(220, 20, 30), blue(20, 60, 220);
    switch (n) {
    case 1:
        disc(p, red, QColor(90, 0, 0));
        break;
    case 2:
        disc(p, blue, QColor(0, 0, 90));
        break;
    case 9: {
        disc(p, red, QColor(90, 0, 0));
        QFont f;
        f.setPixelSize(19);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 30, 30), Qt::AlignCenter, QStringLiteral("6"));
        break;
    }
    case 15: {
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            const double r = (i % 2 == 0) ? 13.5 : 5.6;
            // Ten corners 36 degrees apart alternate between the outer and the inner radius. The
            // angle starts at -90 degrees, which is up because y grows downwards: corner 0 lands
            // at (15, 2.3).
            const double a = -M_PI / 2 + i * M_PI / 5;
            const QPointF pt(15 + r * std::cos(a), 15.8 + r * std::sin(a));
            if (i == 0)
                star.moveTo(pt);
            else
                star.lineTo(pt);
        }
        star.closeSubpath();
        p.setPen(QPen(QColor(0, 90, 0), 1.2));
        p.setBrush(QColor(20, 170, 40));
        p.drawPath(star);
        break;
    }
    case 18:
    case 19:
        p.setPen(QPen(n == 18 ? red : blue, 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5, 5, 20, 20));
        break;
    case 20:
        p.setPen(QPen(QColor(255, 150, 0), 3.5));
        p.setBrush(red);
        p.drawEllipse(QRectF(4, 4, 22, 22));
        break;
    case 21:
        p.setPen(QPen(QColor(0, 0, 110), 1.5));
        p.setBrush(blue);
        p.drawEllipse(QRectF(4, 4, 22, 22));
        break;
    case 22:
    case 23:
        p.setPen(QPen(n == 22 ? red : blue, 4.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 24), QPointF(24, 6));
        break;
    // Any other number leaves the image transparent at full size, not null.
    default:
        break;
    }
    return img;
}

QImage felt(const QSize& size, const QString& title, const QColor& accent)
{
    // Painted once per look: every window of a run (and of a test) shares it.
    static QHash<QString, QImage> cache;
    // The title and the accent go in with one arg call, so a percent sign in the title is not
    // taken for a marker. A key reads like "1280x800 BANKER #dc141e".
    const QString key = QStringLiteral("%1x%2 %3 %4").arg(size.width()).arg(size.height()).arg(title, accent.name());
    if (const auto it = cache.constFind(key); it != cache.cend())
        return *it;
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(size.width() / 2.0, size.height() * 0.45), qMax(size.width(), size.height()) * 0.75);
    g.setColorAt(0, QColor(22, 128, 62));
    g.setColorAt(0.7, QColor(10, 92, 44));
    g.setColorAt(1, QColor(4, 58, 26));
    p.fillRect(img.rect(), g);
    // A subtle weave so the felt does not look flat: a faint line every third
    // row, each a one-pixel band centred on the row's top edge. Filled as
    // rectangles, which gives the same pixels as stroking the lines at a
    // quarter of the time.
    for (int y = 0; y < size.height(); y += 3)
        p.fillRect(QRectF(0, y - 0.5, size.width(), 1), QColor(255, 255, 255, 10));
    p.setPen(QPen(QColor(230, 200, 120, 200), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(8, 8, size.width() - 16, size.height() - 16), 18, 18);
    // The title in the side's colour, bright and with a shadow, so that it
    // reads on the felt at a glance.
    QFont f;
    f.setPixelSize(34);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    QPainterPath text;
    text.addText(0, 0, f, title);
    const QRectF box = text.boundingRect();
    // The box is that of the glyph outlines, laid from a baseline at 0, so the letters themselves
    // are centred at mid-width and at y = 40. With a width of 1000 and a box centre of (120, -12)
    // the shift is (380, 52).
    text.translate(size.width() / 2.0 - box.center().x(), 40 - box.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawPath(text.translated(2, 3));
    p.setPen(QPen(accent.darker(250), 1));
    p.setBrush(accent.lighter(115));
    p.drawPath(text);
    // Painting ends before the image goes into the cache, because copying a QImage that is still
    // being painted on makes a deep copy instead of sharing the pixels.
    p.end();
    cache.insert(key, img);
    return img;
}

QImage dealingShoe(const QSize& size)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(12, 70, 36));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();
    // Cards stacked inside the shoe.
    for (int i = 0; i < 16; ++i) {
        // Each card lies 1.2 pixels right of the one before and 0.4 above it, and is painted over
        // it, so the last one, in red, is the front card.
        const QRectF card(w * 0.22 + i * 1.2, h * 0.18 - i * 0.4, w * 0.42, h * 0.56);
        p.setPen(QPen(QColor(120, 120, 120), 0.8));
        p.setBrush(i == 15 ? QColor(150, 20, 30) : QColor(250, 250, 245));
        p.drawRoundedRect(card, 4, 4);
    }
    // The shoe body.
    QPainterPath body;
    body.moveTo(w * 0.12, h * 0.40);
    body.lineTo(w * 0.80, h * 0.28);
    body.lineTo(w * 0.90, h * 0.88);
    body.lineTo(w * 0.10, h * 0.88);
    body.closeSubpath();
    QLinearGradient g(0, h * 0.3, 0, h * 0.9);
    g.setColorAt(0, QColor(70, 70, 78));
    g.setColorAt(1, QColor(20, 20, 24));
    p.setPen(QPen(QColor(200, 170, 90), 2));
    p.setBrush(g);
    p.drawPath(body);
    p.setPen(QPen(QColor(200, 170, 90), 1));
    p.drawLine(QPointF(w * 0.14, h * 0.78), QPointF(w * 0.88, h * 0.78));
    return img;
}

QImage burnBackground(const QSize& size)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(14, 96, 48));
    g.setColorAt(1, QColor(4, 50, 24));
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(230, 200, 120), 3));
    // A new painter has no brush, so this draws the frame alone and leaves the gradient visible.
    p.drawRoundedRect(QRectF(4, 4, size.width() - 8, size.height() - 8), 14, 14);
    return img;
}

QImage chipStack(const QSize& size)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colours[]
        = { QColor(200, 30, 40), QColor(30, 80, 200), QColor(20, 140, 60), QColor(20, 20, 20), QColor(220, 180, 40) };
    const double r = qMin(size.width() / 7.0, size.height() / 3.0);
    for (int stack = 0; stack < 5; ++stack) {
        const double cx = size.width() * (stack + 0.5) / 5.0;
        for (int i = 0; i < 2 + stack % 3; ++i) {
            // Chips are painted from the bottom up, each half a chip higher than the last. In 700
            // by 300 r is 100, so the lowest chip spans y 160 to 230 and the next starts at 125.
            const QRectF chip(cx - r, size.height() - r * 0.9 - i * r * 0.35 - r * 0.5, 2 * r, r * 0.7);
            p.setPen(QPen(Qt::white, 1.5, Qt::DashLine));
            p.setBrush(colours[stack]);
            p.drawEllipse(chip);
        }
    }
    return img;
}

} // namespace art
