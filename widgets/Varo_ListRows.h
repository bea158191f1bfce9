#pragma once
// Rows drawn from data on a QTreeWidget: every cell's text, tool tip and
// state live in the item's roles and one delegate paints them, so a page of
// rows costs items, not widgets.
//
// What a cell shows, by its roles:
//   - a check state (Qt::CheckStateRole): the row check, a 60 x 38 box with
//     the list's indicator pictures (the click is Varo_ListChecks' business);
//   - Varo_ListRole::Badges (Varo_Badges): coloured badges left to right,
//     followed by a star when Varo_ListRole::Star is set (a bool, checked);
//   - otherwise its text (Qt::DisplayRole), one line elided to the column's
//     width, or one band per line for a cell marked Varo_ListRole::Bands.
//
// Varo_ListRows, composed into a list, adds what the operator does with them:
// a click (any button) selects exactly that row; Up and Down move the
// selected row, from the tree and from a cell's text; a left press on a
// text cell opens a read-only line edit over it (the only editor there is,
// one at a time) so its text can be selected by mouse and keyboard and
// copied; a click on a star toggles it; a right click asks for the list's
// context menu with the cell it was opened on.

#include <QColor>
#include <QFont>
#include <QMetaType>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>
#include <QVector>
#include <functional>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace Varo_ListRole {
// A row's id and its record's JSON object, in column 0 where a list keeps them.
constexpr int Id = Qt::UserRole;
constexpr int Record = Qt::UserRole + 1;
// The id a row's check is remembered by across queries (column of the check).
constexpr int CheckId = Qt::UserRole + 32;
constexpr int Badges = Qt::UserRole + 33;
constexpr int Star = Qt::UserRole + 34;
// A cell whose lines each get a band of their own, a rule under each.
constexpr int Bands = Qt::UserRole + 35;
} // namespace Varo_ListRole

struct Varo_Badge
{
    QString text;
    QColor color;
};
using Varo_Badges = QVector<Varo_Badge>;
Q_DECLARE_METATYPE(Varo_Badges)

class Varo_ListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The text of a one-line cell as it fits `width` pixels.
    using Elider = std::function<QString(const QModelIndex &index, const QFontMetrics &metrics, int width)>;

    explicit Varo_ListDelegate(QObject *parent = nullptr);

    void setCellFont(const QFont &font)
    {
        m_font = font;
        m_hasFont = true;
    }
    QFont cellFont(const QWidget *view) const;
    void setTextColor(const QColor &color) { m_textColor = color; }
    void setElider(int column, Elider elider);

    // The row check: a box of `box` at the cell's left, vertically centred,
    // its picture `padding` pixels in.
    void setCheckLook(QSize box, int padding, const QString &unchecked, const QString &checked);
    QRect checkRect(const QRect &cell) const;
    void setStarPictures(const QString &unchecked, const QString &checked);
    // Where the star of a cell with `badges` badges lies; clicks there toggle it.
    QRect starRect(const QRect &cell, int badges) const;

    // What the cell shows at `width` (its lines joined by line breaks).
    QString shownText(const QModelIndex &index, int width) const;
    // The band of line `line` of a banded cell, and the line at a point.
    static QRect bandRect(const QRect &cell, int lines, int line);
    static int bandAt(const QRect &cell, int lines, const QPoint &pos);
    // The area text is drawn in.
    static QRect textRect(const QRect &cell);

    // The cell whose text an editor shows: its own text is not drawn.
    void setEditedCell(const QModelIndex &index, int band);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Checks and stars are toggled by their owners, never by the view.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    void drawText(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void drawBadges(QPainter *painter, const QRect &cell, const QModelIndex &index) const;
    // A picture by resource path, loaded at its first use (the list's
    // resources are registered by then) and kept.
    struct Picture
    {
        QString path;
        QPixmap pixmap;
        bool tried = false;
        const QPixmap &get();
    };
    QString fitLine(const QModelIndex &index, const QString &line, const QFontMetrics &metrics, int width) const;

    QFont m_font;
    bool m_hasFont = false;
    QColor m_textColor = QColor(0, 0, 0);
    QVector<Elider> m_eliders;
    QSize m_checkBox = QSize(60, 38);
    int m_checkPadding = 20;
    mutable Picture m_unchecked, m_checked, m_starOff, m_starOn;
    QPersistentModelIndex m_edited;
    int m_editedBand = -1;
};

class Varo_ListRows : public QObject
{
    Q_OBJECT

public:
    // Child of the tree unless a parent is given; puts its delegate on it.
    explicit Varo_ListRows(QTreeWidget *tree, QObject *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }
    Varo_ListDelegate *delegate() const { return m_delegate; }

    // ---- What the rows show ----
    // Text (and tool tip, none when empty) of one cell.
    static void setCell(QTreeWidgetItem *item, int column, const QString &text, const QString &toolTip = QString());
    // texts[i] into column first + i.
    static void setCells(QTreeWidgetItem *item, int first, const QStringList &texts);
    static void setBadges(QTreeWidgetItem *item, int column, const Varo_Badges &badges);
    // Badges given, the star follows them; without, it stands alone.
    static void setStar(QTreeWidgetItem *item, int column, bool checked);
    static bool isStarred(const QTreeWidgetItem *item, int column);
    // One line per text, each in a band of `bandHeight`, a rule under each.
    static void setBands(QTreeWidgetItem *item, int column, const QStringList &lines, int bandHeight);

    // ---- Behaviour ----
    // Whether a click on a cell selects its row (on by default).
    void setClickSelectsRow(bool on) { m_clickSelects = on; }
    // Rows of one height (on by default; off where a cell sets its own).
    void setUniformRowHeights(bool on);

    // Exactly this row selected and current; null clears the selection.
    void selectRow(QTreeWidgetItem *item);
    // The row `step` rows below (above when negative) the selected one
    // becomes the selected one; nothing when none is selected or at an end.
    bool moveSelection(int step);

    // What the cell shows now, elided to its width.
    QString shownText(QTreeWidgetItem *item, int column) const;
    // Puts shownText on the clipboard.
    void copyCell(QTreeWidgetItem *item, int column) const;
    // Opens the cell's text editor with all its text selected and focused.
    QLineEdit *selectCellText(QTreeWidgetItem *item, int column);
    // The open text editor, or null.
    QLineEdit *textEditor() const;
    void closeTextEditor();

signals:
    void cellClicked(QTreeWidgetItem *item, int column);
    void starToggled(QTreeWidgetItem *item, bool checked);
    // A right click on a cell: the list's menu, at `globalPos`.
    void cellMenuRequested(QTreeWidgetItem *item, int column, const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool viewportEvent(QEvent *event);
    bool editorKey(QKeyEvent *event);
    QLineEdit *openEditor(const QModelIndex &index, int band);
    void placeEditor();
    void forwardToEditor(QEvent *event);
    QTreeWidgetItem *itemOf(const QModelIndex &index) const;

    QTreeWidget *m_tree;
    // Gone first when the tree is destroyed, while its model still reports.
    QPointer<QWidget> m_viewport;
    Varo_ListDelegate *m_delegate;
    QPointer<QLineEdit> m_editor;
    QPersistentModelIndex m_editIndex;
    int m_editBand = -1;
    bool m_dragging = false;
    bool m_pressTaken = false;
    QPersistentModelIndex m_starPress;
    bool m_clickSelects = true;
};
