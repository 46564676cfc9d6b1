#pragma once
// The table window as a player meets it, control by role: what a player
// clicks, presses and reads. Tests never name a widget; they name its role.
#include "window/controls.h"
#include "window/tablewindow.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

class WindowDriver {
public:
    explicit WindowDriver(TableWindow& window)
        : m_window(window)
    {
    }

    // The control of that role, or null (and a failure) when there is none.
    template <class T = QWidget> T* find(Control control) const
    {
        T* found = m_window.findChild<T*>(controls::objectName(control));
        EXPECT_NE(found, nullptr) << controls::objectName(control).toStdString();
        return found;
    }
    // Whether a control of that role exists yet (some are made when first
    // wanted), without failing.
    bool exists(Control control) const
    {
        return m_window.findChild<QWidget*>(controls::objectName(control)) != nullptr;
    }

    // A left click in the middle of the control, as the player's mouse
    // makes it; a hidden or disabled control takes none.
    void click(Control control)
    {
        QWidget* w = find(control);
        if (!w)
            return;
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
        drain();
    }
    void rightClick(Control control)
    {
        QWidget* w = find(control);
        if (!w)
            return;
        QTest::mousePress(w, Qt::RightButton, Qt::NoModifier, w->rect().center());
        QTest::mouseRelease(w, Qt::RightButton, Qt::NoModifier, w->rect().center());
        drain();
    }
    void doubleClick(Control control)
    {
        QWidget* w = find(control);
        if (!w)
            return;
        QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
        drain();
    }
    // A key of the table, pressed while its window is active.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&m_window, Qt::Key(key), modifiers);
        drain();
    }

    // Types into a field as the player does: the whole value replaced, then
    // Enter.
    void type(Control control, const QString& text)
    {
        auto* spin = find<QAbstractSpinBox>(control);
        if (!spin)
            return;
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, text);
        QTest::keyClick(spin, Qt::Key_Return);
        drain();
    }

    // What the control says: a label's or a button's text, a field's value.
    QString text(Control control) const
    {
        QWidget* w = find(control);
        if (auto* l = qobject_cast<QLabel*>(w))
            return l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            return b->text();
        if (auto* s = qobject_cast<QSpinBox*>(w))
            return QString::number(s->value());
        if (auto* s = qobject_cast<QAbstractSlider*>(w))
            return QString::number(s->value());
        return {};
    }
    int value(Control control) const { return text(control).remove(QLatin1Char(',')).toInt(); }
    QString hint(Control control) const
    {
        QWidget* w = find(control);
        return w ? w->toolTip() : QString();
    }
    bool shown(Control control) const
    {
        QWidget* w = m_window.findChild<QWidget*>(controls::objectName(control));
        return w && w->isVisible();
    }
    bool enabled(Control control) const
    {
        QWidget* w = find(control);
        return w && w->isEnabled();
    }
    bool checked(Control control) const
    {
        auto* b = find<QAbstractButton>(control);
        return b && b->isChecked();
    }
    // The lines of a record, top first.
    QStringList lines(Control record) const
    {
        QStringList out;
        if (auto* l = find<QListWidget>(record))
            for (int i = 0; i < l->count(); ++i)
                out << l->item(i)->text();
        return out;
    }
    // Where the control lies in the window.
    QRect geometry(Control control) const
    {
        QWidget* w = find(control);
        return w ? QRect(w->mapTo(&m_window, QPoint(0, 0)), w->size()) : QRect();
    }

    // Lets the events in waiting run: answers, scheduled steps, messages.
    static void drain()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

private:
    TableWindow& m_window;
};
