#pragma once
// What the panel's three charts have in common as widgets: labels of one
// size, ChartAxis::kLabelPixels at 1280 pixels across and larger on a larger
// screen, which the panel sets as the window grows.
#include "chartaxis.h"

#include <QWidget>

class Chart : public QWidget {
public:
    using QWidget::QWidget;
    void setLabelPixels(int px)
    {
        m_labelPixels = px;
        update();
    }

protected:
    QFont labelFont() const { return ChartAxis::labelFont(font(), m_labelPixels); }

private:
    int m_labelPixels = ChartAxis::kLabelPixels;
};
