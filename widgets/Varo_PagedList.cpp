/*
 * Runs a list's page bar and the row checks kept across its queries. Varo_PagedList reads the
 * size, page and total from its fields, refuses an out-of-range size before anything else, calls
 * the list's query for a clamped page, and writes back the page, total and page count from the
 * reply. Varo_ListChecks keeps each row's check in an item's check state, carries checked ids over
 * a refill through remember, beginFill, addRow and endFill, and keeps the count label and
 * select-all box in step. It takes left presses on a check and Space on the current row away from
 * the tree, so only it toggles a check.
 */
#include "widgets/Varo_PagedList.h"

#include "service/Varo_Helpers.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_ListRows.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <limits>

Varo_PagedList::Varo_PagedList()
    : Varo_PagedList(Fields{})
{}

Varo_PagedList::Varo_PagedList(const Fields &fields)
    : m_fields(fields)
    , m_minMessage(QStringLiteral("每页单据数量最少为1张,请重新设置!"))
    , m_maxMessage(QStringLiteral("每页单据数量最多为200张,请重新设置!"))
{}

void Varo_PagedList::setMaximumSize(int size, const QString &text)
{
    m_maxSize = size;
    m_maxMessage = text;
}

void Varo_PagedList::installValidators()
{
    // Without a size field no validator is made, and the page field then gets none either.
    if (!m_fields.pageSize)
        return;
    // One validator, owned by the size field, serves both fields.
    auto *validator =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9][0-9]*")), m_fields.pageSize);
    m_fields.pageSize->setValidator(validator);
    if (m_fields.pageNumber)
        m_fields.pageNumber->setValidator(validator);
}

int Varo_PagedList::fieldValue(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // Text that converts is returned as it is, so a sign the validator would refuse still reads as
    // a negative number.
    if (ok)
        return value;
    const QString digits = text.trimmed();
    const bool allDigits = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    // For example, "99999999999" fails to convert but is all digits, so it reads as the largest
    // int and checkPageSize shows the maximum message rather than the minimum one; "12a" reads as
    // 0.
    return allDigits ? std::numeric_limits<int>::max() : 0;
}

QJsonArray Varo_PagedList::pageRows(const QJsonArray &rows, int pageSize)
{
    // A negative size or a reply that fits is passed through untouched; a size of 0 yields an
    // empty page for a non-empty reply.
    if (pageSize < 0 || rows.size() <= pageSize)
        return rows;
    qWarning("The reply holds %d rows for a page of %d; only %d are shown", rows.size(), pageSize, pageSize);
    QJsonArray shown;
    for (int i = 0; i < pageSize; ++i)
        shown.append(rows.at(i));
    return shown;
}

int Varo_PagedList::pageSize() const
{
    // A supplied source wins over the field, so a list can keep its last valid size while the
    // field holds bad text.
    if (m_sizeSource)
        return m_sizeSource();
    return m_fields.pageSize ? fieldValue(m_fields.pageSize->text()) : 0;
}

int Varo_PagedList::currentPage() const
{
    return m_fields.pageNumber ? fieldValue(m_fields.pageNumber->text()) : 0;
}

int Varo_PagedList::lastPage() const
{
    const int total = m_fields.totalCount ? fieldValue(m_fields.totalCount->text()) : 0;
    const int size = pageSize();
    // A size below 1 never reaches the division: the page bar then has one page.
    return size < 1 ? 1 : Varo_Helpers::totalPages(total, size);
}

bool Varo_PagedList::checkPageSize() const
{
    const int size = pageSize();
    if (size < 1) {
        Varo_Call::showInfo(m_minMessage);
        return false;
    }
    if (size > m_maxSize) {
        Varo_Call::showInfo(m_maxMessage);
        return false;
    }
    return true;
}

bool Varo_PagedList::previous()
{
    const int page = currentPage();
    // Stops on page 1 and on an empty or zero page field, without checking the size or querying.
    if (page <= 1)
        return false;
    return goTo(page - 1);
}

bool Varo_PagedList::next()
{
    if (!checkPageSize())
        return false;
    const int page = currentPage();
    // The size is checked before lastPage divides by it.
    if (page >= lastPage())
        return false;
    return goTo(page + 1);
}

bool Varo_PagedList::goTo(int page)
{
    // The size first: nothing divides by it or is cleared before it passes.
    if (!checkPageSize() || !m_query)
        return false;
    const int size = pageSize();
    // A typed 0 or a page past the shown last is pulled to 1 or the last before the query.
    page = qBound(1, page, lastPage());
    // The hook runs once per action, even when the shrunk-list branch queries twice.
    if (m_before)
        m_before();
    int total = run(page, size);
    if (total >= 0) {
        const int pages = Varo_Helpers::totalPages(total, size);
        // For example, asking page 7 when the reply's total now gives 5 pages queries page 5 once
        // more; if that second run fails, the failure handling below applies.
        if (page > pages) {
            // The list shrank since the last reply: show its real last page.
            page = pages;
            total = run(page, size);
        }
    }
    if (total < 0) {
        // Kept fields still count as a query that ran, so the caller gets true.
        if (m_keepOnFailure)
            return true;
        total = 0;
        page = 1;
    }
    if (m_fields.pageNumber)
        m_fields.pageNumber->setText(QString::number(page));
    if (m_fields.totalCount)
        m_fields.totalCount->setText(QString::number(total));
    showPageCount(Varo_Helpers::totalPages(total, size));
    return true;
}

// The only call to the query, so goTo's two runs go through the same path.
int Varo_PagedList::run(int page, int size)
{
    return m_query(page, size);
}

void Varo_PagedList::reset()
{
    if (m_fields.pageNumber)
        m_fields.pageNumber->setText(QStringLiteral("1"));
    if (m_fields.totalCount)
        m_fields.totalCount->setText(QStringLiteral("0"));
    // Shows one page directly rather than deriving it from the cleared total.
    showPageCount(1);
}

void Varo_PagedList::showPageCount(int pages)
{
    if (m_fields.pageCount)
        m_fields.pageCount->setText(m_countText ? m_countText(pages) : m_fields.pageCountText.arg(pages));
}

// ---------------------------------------------------------------------------

Varo_ListChecks::Varo_ListChecks(QTreeWidget *tree, QCheckBox *selectAll, QLabel *count, int column, QObject *parent)
    : QObject(parent)
    , m_tree(tree)
    , m_selectAll(selectAll)
    , m_countLabel(count)
    , m_column(column)
{
    // Clicks on the select-all box reach selectAllToggled; code that sets the box blocks its
    // signals so that set does not re-check the rows.
    if (m_selectAll)
        connect(m_selectAll, &QCheckBox::toggled, this, &Varo_ListChecks::selectAllToggled);
    // The viewport gets the mouse events, so anything the filter sees that is not the tree itself
    // is treated as mouse input.
    m_tree->viewport()->installEventFilter(this);
    // Space reaches the tree itself, or climbs to it from a cell's text.
    m_tree->installEventFilter(this);
    // A pressed row that goes away is never toggled by the release.
    connect(m_tree->model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_pressed = nullptr; });
    connect(m_tree->model(), &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { m_pressed = nullptr; });
}

bool Varo_ListChecks::isChecked(const QTreeWidgetItem *item) const
{
    // An item with no check-state data reads as 0, that is, unchecked.
    return item && item->data(m_column, Qt::CheckStateRole).toInt() == Qt::Checked;
}

QList<QTreeWidgetItem *> Varo_ListChecks::checkedItems() const
{
    QList<QTreeWidgetItem *> items;
    // Only top-level rows are walked, in display order.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_tree->topLevelItem(i);
        if (isChecked(item))
            items.append(item);
    }
    return items;
}

void Varo_ListChecks::remember()
{
    // The set is replaced, not merged, and equal ids collapse into one entry.
    m_remembered.clear();
    for (QTreeWidgetItem *item : checkedItems())
        m_remembered.insert(item->data(m_column, Varo_ListRole::CheckId).toString());
}

void Varo_ListChecks::beginFill()
{
    // clear resets the count; the remembered ids are kept for addRow.
    m_filling = true;
    clear();
}

void Varo_ListChecks::addRow(QTreeWidgetItem *item, const QString &id)
{
    // Only this class changes a check: the view's own toggling stays off.
    item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    item->setData(m_column, Varo_ListRole::CheckId, id);
    // addRow changes the count directly and emits no checkToggled; the select-all box waits for
    // endFill.
    const bool checked = m_remembered.contains(id);
    item->setData(m_column, Qt::CheckStateRole, checked ? Qt::Checked : Qt::Unchecked);
    if (checked) {
        ++m_count;
        showCount();
    }
}

void Varo_ListChecks::endFill()
{
    m_filling = false;
    mirrorSelectAll();
}

void Varo_ListChecks::clear()
{
    m_count = 0;
    m_pressed = nullptr;
    showCount();
    if (m_selectAll) {
        // Blocked, so turning the box off does not go through selectAllToggled and uncheck every
        // row.
        const QSignalBlocker block(m_selectAll);
        m_selectAll->setChecked(false);
    }
}

void Varo_ListChecks::setChecked(QTreeWidgetItem *item, bool checked)
{
    // Rows never given a check are ignored, and a check already in the asked state is left alone,
    // so the count is never moved twice.
    if (!item || !item->data(m_column, Qt::CheckStateRole).isValid() || isChecked(item) == checked)
        return;
    item->setData(m_column, Qt::CheckStateRole, checked ? Qt::Checked : Qt::Unchecked);
    counted(checked);
}

void Varo_ListChecks::counted(bool checked)
{
    m_count += checked ? 1 : -1;
    showCount();
    // While filling, the box is set once at endFill instead of after each change.
    if (!m_filling)
        mirrorSelectAll();
    emit checkToggled(checked);
}

void Varo_ListChecks::mirrorSelectAll()
{
    if (!m_selectAll)
        return;
    const QSignalBlocker block(m_selectAll);
    // On only when every top-level row is checked; with no rows it stays off.
    m_selectAll->setChecked(m_count > 0 && m_count == m_tree->topLevelItemCount());
}

void Varo_ListChecks::selectAllToggled(bool checked)
{
    int rows = 0;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_tree->topLevelItem(i);
        // Only rows with a check are set and counted, and no checkToggled is emitted for them.
        if (item->data(m_column, Qt::CheckStateRole).isValid()) {
            item->setData(m_column, Qt::CheckStateRole, checked ? Qt::Checked : Qt::Unchecked);
            ++rows;
        }
    }
    // The count is set outright rather than changed row by row.
    m_count = checked ? rows : 0;
    showCount();
}

void Varo_ListChecks::showCount()
{
    if (m_countLabel)
        m_countLabel->setText(QString::number(m_count));
}

QRect Varo_ListChecks::checkRect(QTreeWidgetItem *item) const
{
    const QRect cell = m_tree->visualItemRect(item);
    // The whole width of the check column, in viewport coordinates, at the item's row height.
    const QRect column(m_tree->header()->sectionViewportPosition(m_column), cell.top(),
                       m_tree->header()->sectionSize(m_column), cell.height());
    auto *delegate = qobject_cast<Varo_ListDelegate *>(m_tree->itemDelegateForColumn(m_column));
    if (!delegate)
        delegate = qobject_cast<Varo_ListDelegate *>(m_tree->itemDelegate());
    // The delegate's check area is cut to the column; without a Varo_ListDelegate the whole cell
    // takes clicks.
    return delegate ? delegate->checkRect(column) & column : column;
}

QTreeWidgetItem *Varo_ListChecks::checkAt(const QPoint &pos) const
{
    QTreeWidgetItem *item = m_tree->itemAt(pos);
    if (!item || !item->data(m_column, Qt::CheckStateRole).isValid())
        return nullptr;
    return checkRect(item).contains(pos) ? item : nullptr;
}

bool Varo_ListChecks::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_tree)
        return mouseEvent(event);
    if (event->type() == QEvent::KeyPress)
        return spaceKey(static_cast<QKeyEvent *>(event));
    return false;
}

bool Varo_ListChecks::spaceKey(QKeyEvent *event)
{
    // Only a bare Space, or the keypad's, is taken; with Ctrl or Shift held it goes on to the
    // view.
    if (event->key() != Qt::Key_Space || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // A held Space ticks once: its repeats are taken and do nothing. The
    // view never sees Space, so it neither selects nor searches by it.
    if (!Varo_KeyGuard::isRepeat(*event)) {
        if (QTreeWidgetItem *item = m_tree->currentItem())
            setChecked(item, !isChecked(item));
    }
    // Taken even when there is no current row, so Space never reaches the view.
    event->accept();
    return true;
}

bool Varo_ListChecks::mouseEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        QTreeWidgetItem *item = checkAt(mouse->pos());
        // A press outside any check goes on to the view as usual.
        if (!item)
            return false;
        // The press is the check's alone: the view neither selects nor
        // scrolls, so the rows stay where the pointer found them.
        m_pressed = mouse->button() == Qt::LeftButton ? item : nullptr;
        // A double click counts as a second press, so its release toggles again: each click of a
        // pair toggles.
        return true;
    }
    case QEvent::MouseMove:
        // Moves are swallowed while a check holds the press, so the view does not drag-select
        // rows.
        return m_pressed != nullptr;
    case QEvent::MouseButtonRelease: {
        if (!m_pressed)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        QTreeWidgetItem *pressed = m_pressed;
        // Cleared before toggling, so a release is used at most once.
        m_pressed = nullptr;
        // Moving off the check before releasing cancels the toggle; a press with another button
        // stores nothing, so its release goes to the view.
        if (mouse->button() == Qt::LeftButton && checkAt(mouse->pos()) == pressed)
            setChecked(pressed, !isChecked(pressed));
        return true;
    }
    default:
        return false;
    }
}
