#pragma once
// The outbound-order print list: outbound orders found page by page under
// filters (customer, carrier, store, batch, state, numbers), switched between
// unprinted and printed ones. Checks survive a new query of the same rows;
// the checked orders go to the print centre in row order.

#include "service/records/OutboundHead.h"
#include "widgets/Varo_PagedList.h"

#include <QDialog>
#include <QStringList>

namespace Ui {
class Varo_Dlg_Print_Outbound_Class;
}

class QTreeWidget;
class QTreeWidgetItem;
class Varo_Wg_Header;

class Varo_Dlg_Print_Outbound : public QDialog
{
    Q_OBJECT

public:
    // Rows keep the order's id and its whole JSON object in column 0.
    static constexpr int IdRole = Qt::UserRole;
    static constexpr int RecordRole = Qt::UserRole + 1;

    explicit Varo_Dlg_Print_Outbound(QWidget *parent = nullptr);
    ~Varo_Dlg_Print_Outbound() override;

    // Remembers the checks, then queries `page` (kept inside 1..last).
    void findByPage(int page);
    void fillOutboundRow(QTreeWidget *tree, QTreeWidgetItem *item, const OutboundHead &record);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;

private slots:
    void slot_btn_main_clicked();
    void on_btn_search_clicked();
    void on_btn_print_clicked();
    void on_btn_switch_clicked();
    void on_btn_next_clicked();
    void on_btn_pre_clicked();
    void on_btn_first_clicked();
    void on_btn_last_clicked();
    void on_ledt_page_size_returnPressed();
    void on_ledt_page_number_returnPressed();
    void slot_labelClicked();

private:
    void fillFilters();
    void loadBatches();
    int queryPage(int page, int pageSize);

    Ui::Varo_Dlg_Print_Outbound_Class *ui; // owned
    Varo_Wg_Header *m_header = nullptr;    // child
    Varo_PagedList m_pages;
    Varo_ListChecks *m_checks = nullptr; // child
};
