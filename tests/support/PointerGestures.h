#pragma once
// Mouse gestures delivered through the widget's window, as the platform
// delivers a real pointer: Qt picks the widget under the pointer, grabs the
// mouse on the press and runs every event filter on the way.

#include <QLineEdit>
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

// Two clicks of the left button at `pos`, the second pressed `afterMs` after
// the first was let go, on the pointer's own time line: within the double-
// click interval the second press brings a double click, as a real one does.
inline void clickTwiceAt(QWidget *widget, const QPoint &pos, int afterMs)
{
    QWindow *window = windowOf(widget);
    const QPoint local = inWindow(widget, pos);
    const QPointF global = window->mapToGlobal(local);
    const auto send = [&](QEvent::Type type, int gapMs) {
        const bool down = type == QEvent::MouseButtonPress;
        QTest::lastMouseTimestamp += gapMs;
        qt_handleMouseEvent(window, local, global, down ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton, type,
                            Qt::NoModifier, QTest::lastMouseTimestamp);
        QCoreApplication::processEvents();
    };
    send(QEvent::MouseButtonPress, 1);
    send(QEvent::MouseButtonRelease, 90);
    send(QEvent::MouseButtonPress, afterMs);
    send(QEvent::MouseButtonRelease, 90);
    // What comes next makes no double click with these.
    QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
}

// The rows of a second click on a field: `after` ms from the first click's
// release to the second press, soon (a double click) or later.
inline void secondClickRows()
{
    QTest::addColumn<int>("after");
    QTest::newRow("soon after: a double click") << 150;
    QTest::newRow("later") << 900;
}

// Two clicks in the middle of `field`'s text, the second `afterMs` after the
// first was let go; returns the cursor position the second falls at.
inline int clickTwiceInTheMiddle(QLineEdit *field, int afterMs)
{
    const QPoint at(field->fontMetrics().horizontalAdvance(field->text()) / 2 + 4, field->height() / 2);
    clickTwiceAt(field, at, afterMs);
    return field->cursorPositionAt(at);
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
