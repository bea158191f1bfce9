#pragma once
// A row of header cells that the operator reorders by dragging one sideways.
// The order is kept in a small JSON file named by the list: each position
// (decimal text) maps to the "oldIndex" of the cell shown there, the index the
// cell had when it was added.
//
// A press on a cell that does not take the mouse itself becomes a drag only
// once the pointer has moved by the platform's drag distance; a release
// before that is a plain click, which passes on to the cell's other filters
// (the owner sorts on it) and moves nothing. The drag's release is taken by
// the header, so the owner never sees a drag as a click. While dragging, a
// faded picture of the cell follows the pointer inside the header; it goes
// with the gesture, however the gesture ends.

#include <QJsonObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>

class QHBoxLayout;
class QLabel;

class MoveHeader : public QWidget
{
    Q_OBJECT

public:
    explicit MoveHeader(QWidget *parent);
    ~MoveHeader() override;

    // The header's event filter goes on the cell last, so it sees the cell's
    // mouse events before filters installed earlier.
    void addCell(QWidget *cell);
    int cellCount() const;
    QWidget *cellAt(int position) const;
    // The faded picture of a cell being dragged, null outside a drag.
    QWidget *dragPicture() const;

    // The file read by restoreLayout and written by saveLayout, relative to the
    // working directory. It stays the one the owner gave.
    void setConfigName(const QString &fileName);
    // False when the file cannot be opened. A file that is no JSON object
    // moves nothing, and saveLayout keeps it as "<file>.bad" first.
    bool restoreLayout();
    // Writes the whole file at once (an interrupted write leaves the old one);
    // false, writing nothing, when a damaged file cannot be kept aside.
    bool saveLayout();
    // Whether a layout file is there but cannot be read.
    static bool unreadable(const QString &fileName);

signals:
    void signal_columnMoveChange(int from, int to);
    void signal_columnChange();
    void signal_columnSize(int index, QSize size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *cellAtPoint(const QPoint &pos) const;
    void moveCell(QWidget *cell, int to);
    // The pointer moved with the button held; true while a drag runs.
    bool followPointer(const QPoint &globalPos);
    // The button came up; true when the gesture was a drag (dropped here).
    bool finishGesture(const QPoint &globalPos);
    void endGesture();

    QHBoxLayout *m_row;
    QPointer<QWidget> m_pressedCell;
    QPoint m_pressGlobal;
    QLabel *m_ghost = nullptr;
    QJsonObject m_settings;
    QString m_configName;
    // Why the file read was unreadable; empty once kept aside, or when sound.
    QString m_damage;
};
