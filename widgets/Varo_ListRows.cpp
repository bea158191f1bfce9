/*
 * Draws and drives the rows of a QTreeWidget list. Varo_ListDelegate paints each cell itself: a
 * check picture, or badges and a star, or text fitted line by line and optionally split into
 * stacked bands. Varo_ListRows installs that delegate, stores cell data under Varo_ListRole roles
 * and filters the tree, viewport and editor events. A left click on a cell with text lays one
 * shared read-only QLineEdit over it so the text can be selected; the delegate is told that cell
 * and band so it skips painting the text underneath. The editor follows scrolling and header
 * changes and closes before the model resets, removes rows or relayouts.
 */
#include "widgets/Varo_ListRows.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTreeWidget>

namespace {

// Space left and right of a cell's text; the editor geometry and shownText use the same inset, so
// the editor's text sits where the painted text was.
constexpr int kRowTextPadding = 4;
// Badges are 30-pixel squares 10 apart, so the star starts at cell.left + badges * 40; with two
// badges its 26-pixel area starts 80 pixels in.
constexpr int kBadgeSide = 30;
constexpr int kBadgeGap = 10;
constexpr int kStarWidth = 26;
constexpr int kStarPadding = 10;
// Colour of the rule drawn under each band of a banded cell.
const QColor kBandRule(0xdc, 0xdc, 0xdc);

// QTreeWidget keeps its own item <-> index mapping protected.
QModelIndex listRowsIndex(const QTreeWidget *tree, QTreeWidgetItem *item, int column)
{
    // A null item maps to an invalid index, which every caller then treats as no cell.
    if (!item)
        return QModelIndex();
    // A child's index is built under its parent's index, found recursively at column 0, as the
    // model nests rows there.
    if (QTreeWidgetItem *parent = item->parent())
        return tree->model()->index(parent->indexOfChild(item), column, listRowsIndex(tree, parent, 0));
    return tree->model()->index(tree->indexOfTopLevelItem(item), column);
}

// Reverse of listRowsIndex: walks up the parents recursively; a broken chain gives null instead of
// a wrong item.
QTreeWidgetItem *listRowsItem(const QTreeWidget *tree, const QModelIndex &index)
{
    if (!index.isValid())
        return nullptr;
    if (!index.parent().isValid())
        return tree->topLevelItem(index.row());
    QTreeWidgetItem *parent = listRowsItem(tree, index.parent());
    return parent ? parent->child(index.row()) : nullptr;
}

// Badges use this fixed font whatever cellFont returns.
QFont badgeFont()
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(12);
    return font;
}

} // namespace

// Loads at most once: tried is set before the load, so an empty path or a failed load is not
// retried on every paint; the null pixmap then makes paint draw its fallback shape.
const QPixmap &Varo_ListDelegate::Picture::get()
{
    if (!tried) {
        tried = true;
        if (!path.isEmpty())
            pixmap.load(path);
    }
    return pixmap;
}

Varo_ListDelegate::Varo_ListDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
    // Default look: a 60x38 check area with its picture 20 pixels in, and check and star pictures
    // from the resources; both can be replaced by the setters.
    setCheckLook(QSize(60, 38), 20, QStringLiteral(":/Logistics/Resources/打印物流单/check_normal.png"),
                 QStringLiteral(":/Logistics/Resources/打印物流单/check_press.png"));
    setStarPictures(QStringLiteral(":/Logistics/Resources/打印物流单/icon_collection_unchecked.png"),
                    QStringLiteral(":/Logistics/Resources/打印物流单/icon_collection_checked.png"));
}

QFont Varo_ListDelegate::cellFont(const QWidget *view) const
{
    // A font set through setCellFont wins; otherwise the view's font; with no view and none set,
    // the default-constructed font is returned.
    if (m_hasFont || !view)
        return m_font;
    return view->font();
}

void Varo_ListDelegate::setElider(int column, Elider elider)
{
    // Grows the list so the column is addressable; the gaps stay empty functions, which fitLine
    // treats as no elider.
    if (m_eliders.size() <= column)
        m_eliders.resize(column + 1);
    m_eliders[column] = std::move(elider);
}

void Varo_ListDelegate::setCheckLook(QSize box, int padding, const QString &unchecked, const QString &checked)
{
    m_checkBox = box;
    m_checkPadding = padding;
    // tried goes back to false so the new path is loaded on the next paint.
    m_unchecked = Picture{unchecked, {}, false};
    m_checked = Picture{checked, {}, false};
}

QRect Varo_ListDelegate::checkRect(const QRect &cell) const
{
    // The check area sits at the cell's left edge, centred vertically: a 50-pixel cell and a
    // 38-pixel box put its top 6 pixels down.
    return QRect(cell.left(), cell.top() + (cell.height() - m_checkBox.height()) / 2, m_checkBox.width(),
                 m_checkBox.height());
}

void Varo_ListDelegate::setStarPictures(const QString &unchecked, const QString &checked)
{
    m_starOff = Picture{unchecked, {}, false};
    m_starOn = Picture{checked, {}, false};
}

QRect Varo_ListDelegate::starRect(const QRect &cell, int badges) const
{
    return QRect(cell.left() + badges * (kBadgeSide + kBadgeGap), cell.top(), kStarWidth, cell.height());
}

QRect Varo_ListDelegate::textRect(const QRect &cell)
{
    return cell.adjusted(kRowTextPadding, 0, -kRowTextPadding, 0);
}

// Equal bands by integer division, the remainder left unused at the bottom: 61 pixels over 3 lines
// gives 20 each, band 2 starting 40 down. Fewer than one line means the whole cell.
QRect Varo_ListDelegate::bandRect(const QRect &cell, int lines, int line)
{
    if (lines < 1)
        return cell;
    const int height = cell.height() / lines;
    return QRect(cell.left(), cell.top() + line * height, cell.width(), height);
}

int Varo_ListDelegate::bandAt(const QRect &cell, int lines, const QPoint &pos)
{
    // The height check keeps cell.height() / lines from being 0 in the division below.
    if (lines < 1 || cell.height() < lines)
        return 0;
    // Inverse of bandRect, clamped to an existing band: a 60-pixel cell of 3 lines and a point 45
    // pixels down gives 45 / 20 = band 2.
    return qBound(0, (pos.y() - cell.top()) / (cell.height() / lines), lines - 1);
}

// The painted text of this cell, or only of this band when band >= 0, is skipped while the editor
// stands over it; an invalid index clears it.
void Varo_ListDelegate::setEditedCell(const QModelIndex &index, int band)
{
    m_edited = index;
    m_editedBand = band;
}

void Varo_ListDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The style paints the cell's ground and selection only; what it shows
    // is painted here.
    option->text.clear();
    option->icon = QIcon();
    // Without these the base paint would also draw the text, icon and check that paint and
    // drawText draw themselves.
    option->features &= ~(QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration
                          | QStyleOptionViewItem::HasDisplay);
}

QString Varo_ListDelegate::fitLine(const QModelIndex &index, const QString &line, const QFontMetrics &metrics,
                                   int width) const
{
    const int column = index.column();
    // A column's own elider gets the index, metrics and width and returns the text to show;
    // otherwise a line is elided on the right only when too wide.
    if (column < m_eliders.size() && m_eliders.at(column))
        return m_eliders.at(column)(index, metrics, width);
    if (metrics.horizontalAdvance(line) <= width)
        return line;
    return metrics.elidedText(line, Qt::ElideRight, width);
}

QString Varo_ListDelegate::shownText(const QModelIndex &index, int width) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return text;
    // The widget is the delegate's parent when that is a widget; otherwise the cast gives null and
    // cellFont falls back to the set font.
    const QFontMetrics metrics(cellFont(qobject_cast<const QWidget *>(parent())));
    // Each line is fitted to the column width minus both paddings, the same width drawText uses,
    // so copied text matches what is seen.
    const int inner = width - 2 * kRowTextPadding;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = fitLine(index, line, metrics, inner);
    return lines.join(QLatin1Char('\n'));
}

void Varo_ListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);

    // A cell with a check state shows only the check; badges and text in that cell are not drawn.
    const QVariant check = index.data(Qt::CheckStateRole);
    if (check.isValid()) {
        const QRect box = checkRect(option.rect);
        const bool on = check.toInt() == Qt::Checked;
        const QPixmap &pixmap = on ? m_checked.get() : m_unchecked.get();
        if (!pixmap.isNull()) {
            painter->drawPixmap(box.left() + m_checkPadding, box.center().y() - pixmap.height() / 2 + 1, pixmap);
        } else {
            // Fallback when no picture loads: a 16-pixel square, filled with an inset when
            // checked.
            const QRect mark(box.left() + m_checkPadding, box.center().y() - 8, 16, 16);
            painter->save();
            painter->setPen(QColor(0x5c, 0x5c, 0x5c));
            painter->drawRect(mark);
            if (on)
                painter->fillRect(mark.adjusted(3, 3, -2, -2), QColor(0x5c, 0x5c, 0x5c));
            painter->restore();
        }
        return;
    }
    // Badges or a star take the whole cell instead of text.
    if (index.data(Varo_ListRole::Badges).isValid() || index.data(Varo_ListRole::Star).isValid()) {
        drawBadges(painter, option.rect, index);
        return;
    }
    drawText(painter, option, index);
}

void Varo_ListDelegate::drawText(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    const bool edited = m_edited.isValid() && m_edited == index;
    const QFont font = cellFont(option.widget);
    const QFontMetrics metrics(font);
    painter->save();
    painter->setFont(font);
    painter->setPen(m_textColor);
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Banded: each line gets its own band and a rule under it; the edited band's text is skipped
    // but its rule still drawn.
    if (index.data(Varo_ListRole::Bands).toBool()) {
        for (int i = 0; i < lines.size(); ++i) {
            const QRect band = bandRect(option.rect, lines.size(), i);
            if (!(edited && m_editedBand == i)) {
                const QRect inner = textRect(band);
                painter->drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                                  fitLine(index, lines.at(i), metrics, inner.width()));
            }
            painter->setPen(kBandRule);
            painter->drawLine(band.left(), band.bottom(), band.right(), band.bottom());
            painter->setPen(m_textColor);
        }
    } else if (!edited) {
        const QRect inner = textRect(option.rect);
        QStringList shown;
        for (const QString &line : lines)
            shown << fitLine(index, line, metrics, inner.width());
        painter->drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, shown.join(QLatin1Char('\n')));
    }
    painter->restore();
}

void Varo_ListDelegate::drawBadges(QPainter *painter, const QRect &cell, const QModelIndex &index) const
{
    const Varo_Badges badges = index.data(Varo_ListRole::Badges).value<Varo_Badges>();
    painter->save();
    painter->setFont(badgeFont());
    for (int i = 0; i < badges.size(); ++i) {
        // Each badge square is centred vertically, filled with its colour and lettered in white.
        const QRect badge(cell.left() + i * (kBadgeSide + kBadgeGap), cell.center().y() - kBadgeSide / 2 + 1,
                          kBadgeSide, kBadgeSide);
        painter->fillRect(badge, badges.at(i).color);
        painter->setPen(Qt::white);
        painter->drawText(badge, Qt::AlignCenter, badges.at(i).text);
    }
    const QVariant star = index.data(Varo_ListRole::Star);
    if (star.isValid()) {
        const QRect area = starRect(cell, badges.size());
        const QPixmap &pixmap = star.toBool() ? m_starOn.get() : m_starOff.get();
        // The star follows the badges; when its pictures fail it becomes a 14-pixel circle, filled
        // when on.
        const QPoint at(area.left() + kStarPadding, area.center().y() - 8 + 1);
        if (!pixmap.isNull()) {
            painter->drawPixmap(at, pixmap);
        } else {
            const QRect mark(at, QSize(14, 14));
            painter->setPen(QColor(0xf5, 0xa6, 0x23));
            painter->drawEllipse(mark);
            if (star.toBool()) {
                painter->setBrush(QColor(0xf5, 0xa6, 0x23));
                painter->drawEllipse(mark);
            }
        }
    }
    painter->restore();
}

bool Varo_ListDelegate::editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &, const QModelIndex &)
{
    // The base delegate would toggle check states on clicks; returning false leaves every event to
    // the view and the filters below, so checks change only through whoever keeps them.
    return false;
}

// ---------------------------------------------------------------------------

Varo_ListRows::Varo_ListRows(QTreeWidget *tree, QObject *parent)
    : QObject(parent ? parent : tree)
    , m_tree(tree)
    , m_viewport(tree->viewport())
    , m_delegate(new Varo_ListDelegate(tree))
{
    m_tree->setItemDelegate(m_delegate);
    // Rows share one height; setBands rows with differing line counts need
    // setUniformRowHeights(false).
    m_tree->setUniformRowHeights(true);
    // The tree filter handles arrow keys; the viewport filter handles mouse presses, drags and
    // menus.
    m_tree->installEventFilter(this);
    m_tree->viewport()->installEventFilter(this);

    QAbstractItemModel *model = m_tree->model();
    // The editor closes before its persistent index can go stale through a reset, removed rows or
    // a relayout.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &Varo_ListRows::closeTextEditor);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &Varo_ListRows::closeTextEditor);
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, &Varo_ListRows::closeTextEditor);
    // Scrolling or resizing and moving columns moves the cell, so the editor is placed again.
    connect(m_tree->verticalScrollBar(), &QScrollBar::valueChanged, this, &Varo_ListRows::placeEditor);
    connect(m_tree->horizontalScrollBar(), &QScrollBar::valueChanged, this, &Varo_ListRows::placeEditor);
    connect(m_tree->header(), &QHeaderView::sectionResized, this, &Varo_ListRows::placeEditor);
    connect(m_tree->header(), &QHeaderView::sectionMoved, this, &Varo_ListRows::placeEditor);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] {
        // The text editor stays on the selected row only.
        if (m_clickSelects && m_editIndex.isValid()
            && !m_tree->selectionModel()->isRowSelected(m_editIndex.row(), m_editIndex.parent()))
            closeTextEditor();
    });
}

void Varo_ListRows::setCell(QTreeWidgetItem *item, int column, const QString &text, const QString &toolTip)
{
    item->setData(column, Qt::DisplayRole, text);
    // An empty tooltip leaves any earlier tooltip of the cell in place.
    if (!toolTip.isEmpty())
        item->setData(column, Qt::ToolTipRole, toolTip);
}

void Varo_ListRows::setCells(QTreeWidgetItem *item, int first, const QStringList &texts)
{
    // texts fill columns first, first + 1, and so on.
    for (int i = 0; i < texts.size(); ++i)
        item->setData(first + i, Qt::DisplayRole, texts.at(i));
}

void Varo_ListRows::setBadges(QTreeWidgetItem *item, int column, const Varo_Badges &badges)
{
    item->setData(column, Varo_ListRole::Badges, QVariant::fromValue(badges));
}

void Varo_ListRows::setStar(QTreeWidgetItem *item, int column, bool checked)
{
    item->setData(column, Varo_ListRole::Star, checked);
}

bool Varo_ListRows::isStarred(const QTreeWidgetItem *item, int column)
{
    // A cell never given a star reads as not starred.
    return item->data(column, Varo_ListRole::Star).toBool();
}

void Varo_ListRows::setBands(QTreeWidgetItem *item, int column, const QStringList &lines, int bandHeight)
{
    item->setData(column, Qt::DisplayRole, lines.join(QLatin1Char('\n')));
    item->setData(column, Varo_ListRole::Bands, true);
    // The row height asks for one band per line: 3 lines at 24 pixels gives a hint of 72.
    item->setData(column, Qt::SizeHintRole, QSize(0, bandHeight * lines.size()));
}

void Varo_ListRows::setUniformRowHeights(bool on)
{
    m_tree->setUniformRowHeights(on);
}

QTreeWidgetItem *Varo_ListRows::itemOf(const QModelIndex &index) const
{
    return listRowsItem(m_tree, index);
}

void Varo_ListRows::selectRow(QTreeWidgetItem *item)
{
    if (!item) {
        m_tree->clearSelection();
        return;
    }
    // The row becomes current at column 0 and is selected whole, replacing any earlier selection.
    m_tree->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool Varo_ListRows::moveSelection(int step)
{
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    if (selected.isEmpty() || step == 0)
        return false;
    QTreeWidgetItem *to = selected.first();
    // Steps one row at a time from the first selected row; running off either end leaves the
    // selection unchanged and returns false, so -2 from the second top-level row fails.
    for (int i = 0; i < qAbs(step) && to; ++i)
        to = step < 0 ? m_tree->itemAbove(to) : m_tree->itemBelow(to);
    if (!to)
        return false;
    selectRow(to);
    m_tree->scrollToItem(to);
    return true;
}

QString Varo_ListRows::shownText(QTreeWidgetItem *item, int column) const
{
    if (!item)
        return QString();
    // Width is the column's current header section size.
    return m_delegate->shownText(listRowsIndex(m_tree, item, column), m_tree->header()->sectionSize(column));
}

void Varo_ListRows::copyCell(QTreeWidgetItem *item, int column) const
{
    QApplication::clipboard()->setText(shownText(item, column), QClipboard::Clipboard);
}

QLineEdit *Varo_ListRows::selectCellText(QTreeWidgetItem *item, int column)
{
    if (!item)
        return nullptr;
    const QModelIndex index = listRowsIndex(m_tree, item, column);
    // A banded cell opens on its first band; the editor comes back focused with all its text
    // selected.
    QLineEdit *editor = openEditor(index, index.data(Varo_ListRole::Bands).toBool() ? 0 : -1);
    editor->selectAll();
    editor->setFocus(Qt::OtherFocusReason);
    return editor;
}

QLineEdit *Varo_ListRows::textEditor() const
{
    // The editor widget may exist while no cell is edited; null is returned then.
    return m_editIndex.isValid() ? m_editor.data() : nullptr;
}

void Varo_ListRows::closeTextEditor()
{
    // Any drag ends first, even when nothing is open and the method returns early.
    m_dragging = false;
    if (!m_editIndex.isValid() && !(m_editor && m_editor->isVisible()))
        return;
    const QModelIndex index = m_editIndex;
    // The edit state is cleared before hiding, so the delegate paints the cell's text again.
    m_editIndex = QPersistentModelIndex();
    m_editBand = -1;
    m_delegate->setEditedCell(QModelIndex(), -1);
    // Once the tree's viewport is gone only the state is cleared; the widgets are not touched.
    if (!m_viewport)
        return;
    if (m_editor)
        m_editor->hide();
    if (index.isValid())
        m_viewport->update(m_tree->visualRect(index));
}

QLineEdit *Varo_ListRows::openEditor(const QModelIndex &index, int band)
{
    if (!m_editor) {
        // One editor is made lazily on the viewport and reused for every cell.
        m_editor = new QLineEdit(m_tree->viewport());
        m_editor->setObjectName(QStringLiteral("cellText"));
        // Read-only: text can be selected and copied but never changes the item.
        m_editor->setReadOnly(true);
        m_editor->setFrame(false);
        m_editor->setStyleSheet(QStringLiteral("QLineEdit{border:none;background:transparent;color:rgb(0,0,0);}"));
        m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_editor, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
            if (QTreeWidgetItem *item = itemOf(m_editIndex))
                emit cellMenuRequested(item, m_editIndex.column(), m_editor->mapToGlobal(pos));
        });
        m_editor->installEventFilter(this);
    }
    // The previously edited cell is repainted so its text shows again.
    if (m_editIndex.isValid())
        m_tree->viewport()->update(m_tree->visualRect(m_editIndex));
    m_editIndex = index;
    m_editBand = band;
    QString text = index.data(Qt::DisplayRole).toString();
    // A band shows only its own line, empty if that line does not exist; otherwise the lines are
    // joined by spaces as a QLineEdit holds one line.
    if (band >= 0)
        text = text.split(QLatin1Char('\n')).value(band);
    else
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_editor->setFont(m_delegate->cellFont(m_tree));
    m_editor->setText(text);
    m_editor->setCursorPosition(0);
    // Set before show so the delegate already skips the text the editor covers.
    m_delegate->setEditedCell(index, band);
    placeEditor();
    m_editor->show();
    m_tree->viewport()->update(m_tree->visualRect(index));
    return m_editor;
}

void Varo_ListRows::placeEditor()
{
    if (!m_viewport || !m_editor)
        return;
    // A persistent index made invalid by removed rows hides the editor.
    if (!m_editIndex.isValid()) {
        m_editor->hide();
        return;
    }
    QRect cell = m_tree->visualRect(m_editIndex);
    if (m_editBand >= 0) {
        const int lines = m_editIndex.data(Qt::DisplayRole).toString().count(QLatin1Char('\n')) + 1;
        // One pixel off the bottom keeps the band's rule visible under the editor.
        cell = Varo_ListDelegate::bandRect(cell, lines, m_editBand).adjusted(0, 0, 0, -1);
    }
    // The line edit's own margin is 2 pixels.
    m_editor->setGeometry(Varo_ListDelegate::textRect(cell).adjusted(-2, 1, 0, -1));
}

void Varo_ListRows::forwardToEditor(QEvent *event)
{
    if (!m_editor)
        return;
    auto *mouse = static_cast<QMouseEvent *>(event);
    // The event is moved into the editor's coordinates, so a press, drag or release on the cell
    // selects text as if made on the editor itself.
    QMouseEvent copy(mouse->type(), m_editor->mapFrom(m_tree->viewport(), mouse->pos()), mouse->windowPos(),
                     mouse->screenPos(), mouse->button(), mouse->buttons(), mouse->modifiers());
    QCoreApplication::sendEvent(m_editor, &copy);
}

bool Varo_ListRows::eventFilter(QObject *watched, QEvent *event)
{
    // The stored pointer, not m_tree->viewport(): the viewport still reports
    // events while the tree is half destroyed.
    if (watched == m_viewport.data())
        return viewportEvent(event);
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_editor)
        return editorKey(key);
    // Up and Down on the tree move the selection one row and are consumed even at the list's end.
    if (watched == m_tree && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        moveSelection(key->key() == Qt::Key_Up ? -1 : 1);
        return true;
    }
    return false;
}

bool Varo_ListRows::editorKey(QKeyEvent *event)
{
    // Other keys reach the editor; Up and Down are always consumed, moved or not.
    if (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down)
        return false;
    const int column = m_editIndex.column();
    if (moveSelection(event->key() == Qt::Key_Up ? -1 : 1)) {
        // The text editor follows the row, so the next key still reaches it.
        QTreeWidgetItem *row = m_tree->selectedItems().value(0);
        const QModelIndex index = listRowsIndex(m_tree, row, column);
        // A text cell on the new row reopens the editor there; an empty one closes it and focus
        // goes to the tree, so the next arrow still moves through the tree filter.
        if (!index.data(Qt::DisplayRole).toString().isEmpty()) {
            openEditor(index, index.data(Varo_ListRole::Bands).toBool() ? 0 : -1)->setFocus(Qt::OtherFocusReason);
        } else {
            closeTextEditor();
            m_tree->setFocus(Qt::OtherFocusReason);
        }
    }
    return true;
}

bool Varo_ListRows::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = m_tree->indexAt(mouse->pos());
        // Cleared on every press; set again only when this filter consumes the press.
        m_pressTaken = false;
        // A press on empty space closes the editor and goes on to the tree.
        if (!index.isValid()) {
            closeTextEditor();
            return false;
        }
        const QRect cell = m_tree->visualRect(index);
        // The row check belongs to whoever keeps the checks.
        if (index.data(Qt::CheckStateRole).isValid() && m_delegate->checkRect(cell).contains(mouse->pos()))
            return false;
        if (index.data(Varo_ListRole::Star).isValid()) {
            const int badges = index.data(Varo_ListRole::Badges).value<Varo_Badges>().size();
            if (m_delegate->starRect(cell, badges).contains(mouse->pos())) {
                // Only a left press is remembered for the toggle on release; other buttons on the
                // star are swallowed.
                if (mouse->button() == Qt::LeftButton)
                    m_starPress = index;
                m_pressTaken = true;
                return true;
            }
        }
        // Every other press in a cell is consumed; the row is selected here only when
        // m_clickSelects is on.
        m_pressTaken = true;
        QTreeWidgetItem *item = itemOf(index);
        if (m_clickSelects)
            selectRow(item);
        // A double click does not emit cellClicked a second time.
        if (event->type() == QEvent::MouseButtonPress)
            emit cellClicked(item, index.column());
        if (mouse->button() == Qt::LeftButton && !index.data(Qt::DisplayRole).toString().isEmpty()) {
            const bool banded = index.data(Varo_ListRole::Bands).toBool();
            // The band is picked by the press height, with the line count taken from the text.
            const int band =
                banded ? Varo_ListDelegate::bandAt(
                    cell, index.data(Qt::DisplayRole).toString().count(QLatin1Char('\n')) + 1, mouse->pos())
                       : -1;
            // A press on the cell and band already open keeps the editor, so a forwarded double
            // click selects within its text.
            if (!(m_editor && m_editor->isVisible() && m_editIndex == index && m_editBand == band))
                openEditor(index, band);
            m_editor->setFocus(Qt::MouseFocusReason);
            forwardToEditor(event);
            m_dragging = true;
        } else if (mouse->button() == Qt::LeftButton) {
            // A left press on an empty cell closes the editor; other buttons leave it.
            closeTextEditor();
        }
        return true;
    }
    case QEvent::MouseMove:
        // Moves reach the editor only during a left-button drag begun on text.
        if (m_dragging && (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)) {
            forwardToEditor(event);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_starPress.isValid()) {
            const QModelIndex pressed = m_starPress;
            m_starPress = QPersistentModelIndex();
            const QModelIndex index = m_tree->indexAt(mouse->pos());
            const int badges = pressed.data(Varo_ListRole::Badges).value<Varo_Badges>().size();
            // The star toggles only when released over the star of the cell pressed; a release
            // elsewhere cancels but is still consumed.
            if (index == pressed && m_delegate->starRect(m_tree->visualRect(index), badges).contains(mouse->pos())) {
                QTreeWidgetItem *item = itemOf(index);
                const bool checked = !isStarred(item, index.column());
                setStar(item, index.column(), checked);
                emit starToggled(item, checked);
            }
            return true;
        }
        if (m_dragging) {
            // The release ends the editor's selection drag.
            forwardToEditor(event);
            m_dragging = false;
            m_pressTaken = false;
            return true;
        }
        // A release whose press the view never saw is not the view's.
        const bool taken = m_pressTaken;
        m_pressTaken = false;
        return taken;
    }
    case QEvent::ContextMenu: {
        auto *menu = static_cast<QContextMenuEvent *>(event);
        const QModelIndex index = m_tree->indexAt(menu->pos());
        if (!index.isValid())
            return false;
        // A right click on a cell asks for its menu at the screen position; on empty space the
        // tree gets it.
        emit cellMenuRequested(itemOf(index), index.column(), menu->globalPos());
        return true;
    }
    default:
        return false;
    }
}
