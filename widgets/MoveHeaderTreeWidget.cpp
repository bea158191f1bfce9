/*
 * Stacks a MoveHeader over a QTreeWidget whose own header is hidden, and relays the header's
 * signals: each added cell sets the column count, moves move the tree's sections, and cell resizes
 * set section widths. The header's order is saved in the destructor, so it is written whenever
 * this widget is destroyed.
 */
#include "widgets/MoveHeaderTreeWidget.h"

#include "widgets/MoveHeader.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

MoveHeaderTreeWidget::MoveHeaderTreeWidget(QWidget *parent)
    : QWidget(parent)
    , m_header(new MoveHeader(this))
    , m_tree(new QTreeWidget(this))
{
    m_tree->header()->hide();
    m_tree->setRootIsDecorated(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_tree);

    connect(m_header, &MoveHeader::signal_columnMoveChange, this, &MoveHeaderTreeWidget::slot_columnMoveChanged);
    connect(m_header, &MoveHeader::signal_columnChange, this, &MoveHeaderTreeWidget::slot_columnChanged);
    connect(m_header, &MoveHeader::signal_columnSize, this, &MoveHeaderTreeWidget::slot_columnSize);
}

MoveHeaderTreeWidget::~MoveHeaderTreeWidget()
{
    m_header->saveLayout();
}

void MoveHeaderTreeWidget::slot_columnMoveChanged(int from, int to)
{
    // Both are visual positions, as moveSection expects, so the tree's visible order mirrors the
    // header's cells.
    m_tree->header()->moveSection(from, to);
}

void MoveHeaderTreeWidget::slot_columnChanged()
{
    m_tree->setColumnCount(m_header->cellCount());
}

void MoveHeaderTreeWidget::slot_columnSize(int index, QSize size)
{
    // The header names a position; after moves the column shown there has
    // another logical index.
    QHeaderView *header = m_tree->header();
    const int logical = header->logicalIndex(index);
    // logicalIndex gives -1 for a position past the tree's columns.
    if (logical < 0)
        return;
    int width = size.width();
    // Only the last position is narrowed: a 200 px cell with a 15 px scroll bar hint gives a 185
    // px section.
    if (index + 1 == m_tree->columnCount()) {
        // The header row also spans the tree's vertical scroll bar.
        width -= m_tree->verticalScrollBar()->sizeHint().width();
    }
    header->resizeSection(logical, width);
}
