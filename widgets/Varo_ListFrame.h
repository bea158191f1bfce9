#pragma once
// What every paged list shares, composed into the list's dialog (the dialog
// keeps its own form, query, columns and actions):
//  - the window by edition with the title bar on top (openStationWindow),
//    and no push button ever the default one;
//  - the page bar (Varo_PagedList) wired to the form's paging buttons and
//    fields, with "页/N页" as page count unless told otherwise;
//  - the rows drawn from data (Varo_ListRows) and, where the list checks
//    rows, the checks kept across queries (Varo_ListChecks);
//  - a number scanned while the list queries, opens or a window opened
//    from it works, or handed back by that window, stands in the list's
//    own number field, selected and not searched; the number searched for
//    is selected after a search, so the next scan replaces it
//    (Varo_ScanHome); the keyboard comes back to that field, its number
//    selected, when a window opened over the list closes;
//  - F3 on the search button; the printed/unprinted switch, which empties
//    the list without a query; the columns following a header bar of
//    widgets; the batch filter loaded from the service.
//
// Typical use in a list's constructor, after setupUi:
//   m_frame = new Varo_ListFrame(this, {ui->vl_main, ui->treeWidget, {heads...}, ui->cb_select_all, ...},
//                                SLOT(slot_btn_main_clicked()));
//   m_frame->setQuery([this](int page, int size) { return queryPage(page, size); });
// and queryPage: runQuery(request ...) -> addRow(id, cells) per record -> endRows().

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "widgets/Varo_ListRows.h"
#include "widgets/Varo_PagedList.h"

struct Varo_CallResult;
class ApiRequest;
class QAbstractButton;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class Varo_Wg_Header;

class Varo_ListFrame : public QObject
{
    Q_OBJECT

public:
    struct Widgets
    {
        QBoxLayout *mainLayout = nullptr; // the title bar goes to its top
        QTreeWidget *tree = nullptr;
        // The header bar's widgets over columns 0.. (the tree's own header
        // hidden): the columns take their widths.
        QList<QWidget *> columnHeads;
        QCheckBox *selectAll = nullptr; // with checkCount: the rows are checked
        QLabel *checkCount = nullptr;
        QLineEdit *pageSize = nullptr;
        QLineEdit *pageNumber = nullptr;
        QLabel *totalCount = nullptr;
        QLabel *pageCount = nullptr;
        QAbstractButton *first = nullptr;
        QAbstractButton *previous = nullptr;
        QAbstractButton *next = nullptr;
        QAbstractButton *last = nullptr;
        QAbstractButton *search = nullptr; // also F3
        QAbstractButton *printedSwitch = nullptr;
        QLabel *switchCaption = nullptr;
        // The number field the list's scans are for: what the list keeps or
        // is handed stands there, whichever field had the keyboard.
        QLineEdit *number = nullptr;
    };

    // Child of the dialog. The title bar's back button calls `backSlot` of
    // the dialog. The tree is emptied of the form's sample rows.
    Varo_ListFrame(QDialog *dialog, const Widgets &widgets, const char *backSlot);

    QDialog *dialog() const { return m_dialog; }
    Varo_Wg_Header *header() const { return m_header; }
    QTreeWidget *tree() const { return m_widgets.tree; }
    Varo_PagedList &pages() { return m_pages; }
    Varo_ListRows *rows() const { return m_rows; }
    Varo_ListChecks *checks() const { return m_checks; }

    // ---- Paging ----
    // Clears and fills the rows of one page; the reply's total, or -1 after
    // a failure it has told.
    void setQuery(Varo_PagedList::Query query);
    // Checked rows are remembered before each query (on by default).
    void setKeepChecks(bool keep) { m_keepChecks = keep; }
    // Runs once per accepted action, before its first query.
    void setBeforeQuery(std::function<void()> before) { m_before = std::move(before); }
    // Return in the page-size field queries the typed page (on by default).
    void setSizeFieldQueries(bool on) { m_sizeFieldQueries = on; }
    // Filters that cannot be sent as typed are refused here; nothing is
    // queried then.
    void setFilterCheck(std::function<bool()> accepted) { m_filtersAccepted = std::move(accepted); }
    // Search (and F3) asks for page 1 instead of the page in the field.
    void setSearchFromFirstPage(bool on) { m_searchFromFirst = on; }
    // First and last do nothing when that page is already shown.
    void setSkipShownPage(bool on) { m_skipShown = on; }
    // The paging actions, as the buttons run them.
    void search();
    void first();
    void previous();
    void next();
    void last();
    void goToTypedPage();

    // ---- Rows ----
    // Empties the rows (and checks) and runs one page's query; a failure is
    // told, the rows stay empty and the window comes back to the front. A
    // "result" that is no list, or none from a page that counts rows, is
    // such a failure.
    // On success the caller adds the rows and ends with endRows.
    Varo_CallResult runQuery(const ApiRequest &request, const QString &busyText, const QString &failureText);
    // The reply's "totalCount" when it is a whole number an int holds,
    // else 0 (never wrapped).
    static int totalCount(const Varo_CallResult &result);
    void beginRows();
    // A new last row: cells into columns firstColumn.., the check (when the
    // list checks rows) remembered by `id`.
    QTreeWidgetItem *addRow(const QString &id, const QStringList &cells, int firstColumn = 1);
    void endRows();
    QList<QTreeWidgetItem *> checkedItems() const;

    // ---- Switch ----
    // The switch's state, sent as the printed flag.
    bool printedMode() const;
    // Empties rows, checks and page bar without a query (the switch does it).
    void resetList();

    // ---- Batch filter ----
    // The full-screen edition types its batch into `typed` and the box is
    // removed for good (box becomes null); elsewhere `typed` is hidden and
    // the box offers the service's batches.
    void setBatchFilter(QComboBox *&box, QLineEdit *typed);
    // What the batch filter sends, or false when it sends nothing.
    bool batchNumber(QString *number) const;
    // The service's batches into `box`, its edit text left empty; a failure
    // leaves the box empty unsaid.
    static void loadBatches(QComboBox *box);

    // For the dialog's nativeEvent: true when F3 was handled.
    bool handleNative(const QByteArray &eventType, void *message);

signals:
    // After the switch emptied the list.
    void listReset();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run(const std::function<void()> &action);
    void matchColumns();
    void giveKeyboardBack();

    QDialog *m_dialog;
    Widgets m_widgets;
    Varo_Wg_Header *m_header = nullptr;
    Varo_PagedList m_pages;
    Varo_ListRows *m_rows = nullptr;
    Varo_ListChecks *m_checks = nullptr;
    QPointer<QComboBox> m_batchBox;
    QLineEdit *m_batchTyped = nullptr;
    std::function<bool()> m_filtersAccepted;
    std::function<void()> m_before;
    bool m_sizeFieldQueries = true;
    bool m_keepChecks = true;
    bool m_searchFromFirst = false;
    bool m_skipShown = false;
};
