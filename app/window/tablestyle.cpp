/*
 * Supplies the look of the table's buttons as style sheets, and gets a widget restyled when a
 * property that its rules read changes.
 */
#include "tablestyle.h"

#include <QStyle>
#include <QToolButton>

namespace tablestyle {

QToolButton* button(const QString& caption, QWidget* parent, const QString& style)
{
    auto* b = new QToolButton(parent);
    b->setText(caption);
    // A click leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    // A given style replaces the default whole, so it must bring its own hover and disabled rules.
    b->setStyleSheet(style.isEmpty()
            ? QStringLiteral("QToolButton { background: #3a3a3a; color: white; border: 1px solid #b89b5e;"
                             " border-radius: 4px; padding: 2px 10px; font-size: 14px; font-weight: bold; }"
                             "QToolButton:hover { background: #505050; }"
                             "QToolButton:disabled { color: #888; border-color: #555; }")
            : style);
    return b;
}

// The centre is the chip's colour made 30% brighter: #646464 gives #828282. The beyondLimits rule
// weighs as much as the plain :hover and :disabled rules and overrides them only by coming later,
// so keep it last.
QString chipStyle(const QColor& c)
{
    return QStringLiteral("QToolButton { background: qradialgradient(cx:0.5, cy:0.5, radius:0.6, fx:0.5, fy:0.4,"
                          " stop:0 %1, stop:1 %2); color: white; border: 3px dashed #f0f0f0; border-radius: 17px;"
                          " font-size: 12px; font-weight: bold; min-width: 56px; min-height: 28px; }"
                          "QToolButton:hover { border-color: #ffd75e; }"
                          "QToolButton:disabled { background: #444; color: #999; border-color: #777; }"
                          // The chosen chip: a solid gold ring, also while betting is closed.
                          "QToolButton[chosen=\"true\"] { border: 3px solid #ffd75e; color: #fff4c0; }"
                          "QToolButton[chosen=\"true\"]:disabled { border: 3px solid #b89b5e; color: #e0d4a8; }"
                          // A chip above every area's limit: greyed, whatever the phase.
                          "QToolButton[beyondLimits=\"true\"] { background: #3a3a3a; color: #9a9a9a;"
                          " border-color: #6a6a6a; }")
        .arg(c.lighter(130).name(), c.name());
}

void repolish(QWidget* w)
{
    w->style()->unpolish(w);
    w->style()->polish(w);
    w->update();
}

bool setStyleFlag(QWidget* w, const char* name, bool on)
{
    // A property never set reads as false, so clearing it on a new widget returns here and saves
    // the costly polish.
    if (w->property(name).toBool() == on)
        return false;
    // Set before polishing, since that is when the rules read it.
    w->setProperty(name, on);
    repolish(w);
    return true;
}

} // namespace tablestyle
