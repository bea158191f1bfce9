#pragma once
// What the paged lists share: the page bar (Varo_PagedList) and the row
// checks kept across queries (Varo_ListChecks).
//
// Varo_PagedList drives the page bar's two fields and two labels and never
// sends a page outside 1..last: previous on page 1 and next on the last page
// do nothing, a typed page is clamped, and when a reply shows the asked page
// lies past the end the last page is queried once more. The page size is
// checked before anything else: a refused size shows the list's message and
// leaves rows, checks and fields as they were. The list supplies its query:
//
//   m_pages.setQuery([this](int page, int size) { return queryPage(page, size); });
//   m_pages.setBeforeQuery([this] { m_checks.remember(); });   // optional
//   on_btn_search_clicked -> m_pages.search(); btn_first -> m_pages.first(); ...
//
// queryPage clears and fills the rows for that page and returns the reply's
// total count, or -1 after a failed call (which it has already told).

#include <QJsonArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QRect;
class QPoint;

class Varo_PagedList
{
public:
    struct Fields
    {
        QLineEdit *pageSize = nullptr;                // rows per page (free text)
        QLineEdit *pageNumber = nullptr;              // the current page (free text)
        QLabel *totalCount = nullptr;                 // matching rows, from the reply
        QLabel *pageCount = nullptr;                  // number of pages
        QString pageCountText = QStringLiteral("%1"); // how pageCount shows the number
    };
    using Query = std::function<int(int page, int pageSize)>;

    Varo_PagedList();
    explicit Varo_PagedList(const Fields &fields);
    void setFields(const Fields &fields) { m_fields = fields; }
    void setQuery(Query query) { m_query = std::move(query); }
    // Runs once per accepted action, before the first query of it.
    void setBeforeQuery(std::function<void()> before) { m_before = std::move(before); }
    // The refusals; below 1 and above 200 with the print lists' texts by default.
    void setMinimumSizeMessage(const QString &text) { m_minMessage = text; }
    void setMaximumSize(int size, const QString &text);
    // Where the page size comes from: the size field read as a number by
    // default; a list that keeps its last valid size supplies its own.
    void setPageSizeSource(std::function<int()> source) { m_sizeSource = std::move(source); }
    // The page-count label's text for a count; the number alone by default.
    void setPageCountText(std::function<QString(int)> text) { m_countText = std::move(text); }
    // After a failed query the fields show page 1 of an empty list, or,
    // when kept, what they showed before.
    void setKeepFieldsOnFailure(bool keep) { m_keepOnFailure = keep; }

    // Both page fields take only digits without a leading zero (one digit
    // is a whole entry); the size's range is still checked on every action.
    void installValidators();

    // A field's text as a base-10 integer; digits beyond int's range read as
    // the largest int (so they are "too many", not "too few"); anything else
    // reads as 0.
    static int fieldValue(const QString &text);
    // The rows a page shows: at most pageSize of the reply's, whatever it
    // holds (the excess is logged, never drawn).
    static QJsonArray pageRows(const QJsonArray &rows, int pageSize);
    int pageSize() const;
    int currentPage() const;
    // Last page from the shown total and the size field (1 when either is 0).
    int lastPage() const;

    // True when the size field is in range; else shows the message.
    bool checkPageSize() const;

    // Each returns whether a query ran. goTo clamps into 1..lastPage().
    bool goTo(int page);
    bool search() { return goTo(currentPage()); } // also Enter in either field
    bool first() { return goTo(1); }
    bool previous();
    bool next();
    bool last() { return goTo(lastPage()); }

    // Empty bar without a query: total 0, page 1 of 1.
    void reset();

private:
    int run(int page, int size);
    void showPageCount(int pages);

    Fields m_fields;
    Query m_query;
    std::function<void()> m_before;
    std::function<int()> m_sizeSource;
    std::function<QString(int)> m_countText;
    QString m_minMessage;
    QString m_maxMessage;
    int m_maxSize = 200;
    bool m_keepOnFailure = false;
};

// Row checks kept across a new query of the same rows, the select-all box
// and the "selected" count. A row's check is its item's check state in
// `column`, drawn by the list's delegate (Varo_ListRows); a left click on it
// toggles exactly that row and moves or selects nothing, and so does Space
// on the current row (from the tree or from a cell's text), once however
// long it is held. Per query:
//   remember() (before clearing) -> beginFill() -> addRow(item, id) per
//   row -> endFill(), which sets the select-all box once from the final count.
// checkedItems() walks the rows top to bottom each time.
class Varo_ListChecks : public QObject
{
    Q_OBJECT

public:
    Varo_ListChecks(QTreeWidget *tree, QCheckBox *selectAll, QLabel *count, int column = 0, QObject *parent = nullptr);

    void remember();
    bool isRemembered(const QString &id) const { return m_remembered.contains(id); }
    void beginFill();
    // Gives the row its check, checked when `id` was remembered.
    void addRow(QTreeWidgetItem *item, const QString &id);
    void endFill();
    // The rows are gone (cleared without a query): count 0, select-all off.
    void clear();

    QList<QTreeWidgetItem *> checkedItems() const;
    int checkedCount() const { return m_count; }
    bool isChecked(const QTreeWidgetItem *item) const;
    // As the operator's click does: counted, select-all mirrored, told.
    void setChecked(QTreeWidgetItem *item, bool checked);
    // Where a row's check takes clicks, in the viewport.
    QRect checkRect(QTreeWidgetItem *item) const;

signals:
    void checkToggled(bool checked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectAllToggled(bool checked);
    void showCount();
    void mirrorSelectAll();
    QTreeWidgetItem *checkAt(const QPoint &pos) const;
    bool mouseEvent(QEvent *event);
    bool spaceKey(QKeyEvent *event);
    void counted(bool checked);

    QTreeWidget *m_tree;
    QCheckBox *m_selectAll;
    QLabel *m_countLabel;
    int m_column;
    int m_count = 0;
    bool m_filling = false;
    QSet<QString> m_remembered;
    // The row whose check took the press; touched only when the release
    // finds it under the pointer again (a row that went is forgotten).
    QTreeWidgetItem *m_pressed = nullptr;
};
