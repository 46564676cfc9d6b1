#pragma once
// What the panel's charts share: round tick values for an axis, the look of
// their frames and labels, and the labels' positions (kept so that tests can
// check what a player reads).
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

class ChartAxis {
public:
    // No text of a chart is smaller: readable at 1366 × 768 on a dark ground.
    static constexpr int kLabelPixels = 13;

    static const QColor kBackground, kFrame, kGrid, kLabel, kGold, kGain, kLoss, kRecharge, kMuted;

    // A label as drawn: its text, where, and its size in pixels.
    struct Label {
        QString text;
        QRectF rect;
        int pixelSize = 0;
    };

    // About `count` round values (1, 2 or 5 times a power of ten) from lo
    // to hi, both ends covered: lo is lowered and hi raised to a tick.
    static std::vector<double> ticks(double& lo, double& hi, int count);
    // Round whole numbers from 0 to `last` (not beyond), about `count` of them.
    static std::vector<int> countTicks(int last, int count);

    static QFont labelFont(const QFont& base, int pixels);
    // Draws a label right-aligned to x, centred on y (a value axis), or
    // centred on x below y (a count axis), kept inside `bounds`.
    static Label leftLabel(QPainter& p, const QString& text, double x, double y, const QRectF& bounds);
    static Label bottomLabel(QPainter& p, const QString& text, double x, double y, const QRectF& bounds);
    // The frame, ground and horizontal grid lines of a plot area.
    static void drawGround(QPainter& p, const QRectF& widget, const QRectF& plot);
    // "12.3%" with the decimals a share needs to show small chances.
    static QString share(double value);
};
