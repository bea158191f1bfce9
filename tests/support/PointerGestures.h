#pragma once
// Mouse gestures delivered through the widget's window, as the platform
// delivers a real pointer: Qt picks the widget under the pointer, grabs the
// mouse on the press and runs every event filter on the way.

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace varo::test {

inline QWindow *windowOf(QWidget *widget)
{
    return widget->window()->windowHandle();
}

inline QPoint inWindow(QWidget *widget, const QPoint &pos)
{
    return widget->mapTo(widget->window(), pos);
}

inline void pressAt(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(windowOf(widget), button, Qt::NoModifier, inWindow(widget, pos));
}

// The button stays down as pressed before.
inline void moveTo(QWidget *widget, const QPoint &pos)
{
    QTest::mouseMove(windowOf(widget), inWindow(widget, pos));
}

inline void releaseAt(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(windowOf(widget), button, Qt::NoModifier, inWindow(widget, pos));
}

inline void clickAt(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    pressAt(widget, pos, button);
    releaseAt(widget, pos, button);
}

// Press at `from`, move in steps to `to` with the button held, release there.
inline void dragFromTo(QWidget *widget, const QPoint &from, const QPoint &to)
{
    pressAt(widget, from);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i)
        moveTo(widget, from + (to - from) * i / steps);
    releaseAt(widget, to);
}

} // namespace varo::test
