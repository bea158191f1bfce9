#pragma once
// What the picking and putaway print lists share: the window set up by
// edition with the title bar, the printed/unprinted switch, the page bar and
// its slots, F3, the row check boxes kept across queries with select-all and
// the selected count, the clickable cell labels and the column widths taken
// from the header row. A list adds its filters, its query of one page and its
// print action.
//
// The slots are named after the forms' widgets, so each list's form binds
// them by name when it is set up on the dialog.

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include "widgets/Varo_PagedList.h"

struct Varo_CallResult;
class ApiRequest;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class Varo_Wg_Header;

class Varo_Dlg_PrintList : public QDialog
{
    Q_OBJECT

public:
    // Item data roles of a row's column 0.
    static constexpr int IdRole = Qt::UserRole;
    static constexpr int RecordRole = Qt::UserRole + 1;

protected:
    // The widgets every print list form has, by their object names.
    struct Widgets
    {
        QVBoxLayout *vl_main = nullptr;
        QTreeWidget *treeWidget = nullptr;
        QList<QWidget *> columnHeads; // wg_header's children over columns 0..n
        QCheckBox *cb_select_all = nullptr;
        QLabel *lbl_check_count = nullptr;
        QLabel *lbl_totalCount = nullptr;
        QLabel *lbl_total_page = nullptr;
        QLineEdit *ledt_page_size = nullptr;
        QLineEdit *ledt_page_number = nullptr;
        QPushButton *btn_switch = nullptr;
        QLabel *lbl_search_type = nullptr;
        QPushButton *btn_search = nullptr;
        QPushButton *btn_preview = nullptr;
    };

    explicit Varo_Dlg_PrintList(QWidget *parent);

    // After the form is set up: window mode, title bar, page bar, checks, F3.
    void setUpList(const Widgets &widgets);

    // Clears the rows and fills those of one page; returns the reply's total,
    // or -1 after a failure it has told. Rows come through addRow.
    virtual int queryPage(int page, int pageSize) = 0;
    // Filters that cannot be sent as typed are refused here (told to the
    // operator); nothing is queried then.
    virtual bool filtersAccepted() { return true; }

    // Empties the rows and runs one page's query. A failure is told, the rows
    // stay empty and this window comes back to the front; on success the
    // caller adds the rows (addRow) and ends with endRows.
    Varo_CallResult runPageQuery(const ApiRequest &request, const QString &busyText, const QString &failureText);
    // The reply's "totalCount" (0 when absent).
    static int totalCount(const Varo_CallResult &result);

    // The rows are replaced: call beginRows, addRow per row, endRows.
    void beginRows();
    // A new last row holding `record`, checked when `id` was checked before
    // this query; the labels go into columns 1.. in order.
    QTreeWidgetItem *addRow(const QJsonObject &record, const QString &id, const QStringList &labels);
    void endRows();

    // The records of the checked rows, top to bottom.
    QList<QJsonObject> checkedRecords() const;

    // The printed/unprinted switch's state, sent as "isPrinted".
    bool printedMode() const;

    void resizeEvent(QResizeEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;

    Varo_Wg_Header *titleBar = nullptr;
    Varo_PagedList pages;
    Varo_ListChecks *checks = nullptr;

private slots:
    void slot_btn_main_clicked();
    void on_btn_search_clicked();
    void on_btn_switch_clicked();
    void on_btn_next_clicked();
    void on_btn_pre_clicked();
    void on_btn_first_clicked();
    void on_btn_last_clicked();
    void on_ledt_page_number_returnPressed();
    void on_ledt_page_size_returnPressed();
    void slot_labelClicked();

private:
    template <class Action> void page(Action action);

    Widgets m_widgets;
};
