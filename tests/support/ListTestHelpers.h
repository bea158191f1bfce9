#pragma once
// Driving a list whose rows are drawn from data (Varo_ListRows): cells and
// checks clicked where the operator clicks them, keys sent to whatever has
// the keyboard, and what the rows show read from their items.

#include "widgets/Varo_ListRows.h"
#include "widgets/Varo_WidgetHelpers.h" // QTreeWidgetItem * as a meta type

#include <QApplication>
#include <QMouseEvent>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>

namespace varo::test {

inline QPoint cellCentre(QTreeWidget *tree, int row, int column)
{
    return tree->visualRect(tree->model()->index(row, column)).center();
}

// Press and release of `button` on a cell, as a mouse does it.
inline void clickCell(QTreeWidget *tree, int row, int column, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(tree->viewport(), button, {}, cellCentre(tree, row, column));
}

// Where the row check of `row` takes clicks.
inline QRect checkArea(QTreeWidget *tree, int row, int column = 0)
{
    const QRect cell = tree->visualRect(tree->model()->index(row, column));
    auto *delegate = qobject_cast<Varo_ListDelegate *>(tree->itemDelegate());
    return delegate ? delegate->checkRect(cell) & cell : cell;
}

inline void clickCheck(QTreeWidget *tree, int row, int column = 0)
{
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, checkArea(tree, row, column).center());
}

inline bool rowChecked(QTreeWidget *tree, int row, int column = 0)
{
    QTreeWidgetItem *item = tree->topLevelItem(row);
    return item && item->data(column, Qt::CheckStateRole).toInt() == Qt::Checked;
}

// Clicks the checks of these rows, in the order given.
inline void clickChecks(QTreeWidget *tree, const QList<int> &rows)
{
    for (int row : rows)
        clickCheck(tree, row);
}

// The rows whose checks are checked, top to bottom.
inline QList<int> checkedRowNumbers(QTreeWidget *tree)
{
    QList<int> rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (rowChecked(tree, i))
            rows << i;
    }
    return rows;
}

// Which rows are checked, as "x" and "-" from the top.
inline QString checkMarks(QTreeWidget *tree)
{
    QString marks;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        marks += rowChecked(tree, i) ? QLatin1Char('x') : QLatin1Char('-');
    return marks;
}

inline QList<int> selectedRowNumbers(QTreeWidget *tree)
{
    QList<int> rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->isSelected())
            rows << i;
    }
    return rows;
}

// The texts a row shows, columns first.. .
inline QStringList rowTexts(QTreeWidget *tree, int row, int first = 1)
{
    QStringList cells;
    QTreeWidgetItem *item = tree->topLevelItem(row);
    for (int c = first; c < tree->columnCount(); ++c)
        cells << item->text(c);
    return cells;
}

// A key as the keyboard delivers it: to the widget that has the keyboard.
inline void keyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (target)
        QTest::keyClick(target, key, modifiers);
}

// Press at `from`, the pointer moved with the button held, release at `to`.
inline void dragIn(QWidget *widget, const QPoint &from, const QPoint &to)
{
    const auto send = [widget](QEvent::Type type, const QPoint &at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    const int steps = 5;
    for (int i = 1; i <= steps; ++i)
        send(QEvent::MouseMove, from + (to - from) * i / steps, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

} // namespace varo::test
