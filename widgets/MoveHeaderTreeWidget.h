#pragma once
// A tree under a MoveHeader: the tree's columns follow the header cells' order
// and widths. The order is saved to the header's file when the widget goes.

#include <QSize>
#include <QWidget>

class MoveHeader;
class QTreeWidget;

class MoveHeaderTreeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit MoveHeaderTreeWidget(QWidget *parent);
    ~MoveHeaderTreeWidget() override;

    MoveHeader *moveHeader() const { return m_header; }
    QTreeWidget *treeWidget() const { return m_tree; }

public slots:
    void slot_columnMoveChanged(int from, int to);
    void slot_columnChanged();
    void slot_columnSize(int index, QSize size);

private:
    MoveHeader *m_header;
    QTreeWidget *m_tree;
};
