#pragma once
// A row of header cells that the operator reorders by dragging one sideways.
// The order is kept in a small JSON file named by the list: each position
// (decimal text) maps to the "oldIndex" of the cell shown there, the index the
// cell had when it was added.

#include <QJsonObject>
#include <QSize>
#include <QWidget>

class QHBoxLayout;

class MoveHeader : public QWidget
{
    Q_OBJECT

public:
    explicit MoveHeader(QWidget *parent);
    ~MoveHeader() override;

    void addCell(QWidget *cell);
    int cellCount() const;
    QWidget *cellAt(int position) const;

    // The file read by restoreLayout and written by saveLayout, relative to the
    // working directory. It stays the one the owner gave.
    void setConfigName(const QString &fileName);
    // False when the file cannot be read; a damaged file moves nothing.
    bool restoreLayout();
    // Writes the whole file at once (an interrupted write leaves the old one).
    bool saveLayout();

signals:
    void signal_columnMoveChange(int from, int to);
    void signal_columnChange();
    void signal_columnSize(int index, QSize size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QWidget *cellAtPoint(const QPoint &pos) const;
    void moveCell(QWidget *cell, int to);

    QHBoxLayout *m_row;
    QWidget *m_ghost = nullptr;
    int m_lastX = 0;
    bool m_pressed = false;
    QJsonObject m_settings;
    QString m_configName;
};
