#pragma once
// The table's colours and the look of its buttons, shared by the views.
#include <QColor>
#include <QString>

class QToolButton;
class QWidget;

namespace tablestyle {

inline const QColor kGold(230, 200, 120);
inline const QColor kBarDark(24, 20, 18);
inline const QColor kPlayerBlue(25, 70, 200);
inline const QColor kBankerRed(200, 25, 35);
inline const QColor kTieGreen(20, 130, 50);

// A button of the table's bars: dark, gold-edged, bold caption (or `style`).
QToolButton* button(const QString& caption, QWidget* parent, const QString& style = {});
// A chip of the bottom bar in its colour; the chosen one has a gold ring.
QString chipStyle(const QColor& colour);
// A style rule that reads a dynamic property is only applied again once the
// widget is polished anew.
void repolish(QWidget* widget);
// Sets a true/false property a style rule reads, polishing the widget anew
// when it changes; whether it changed.
bool setStyleFlag(QWidget* widget, const char* name, bool on);

} // namespace tablestyle
