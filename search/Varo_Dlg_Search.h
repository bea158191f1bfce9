#pragma once
// The read-only document search: outbound orders with their consignee,
// order, freight and invoice details, and freight orders, pick lists,
// inbound and putaway orders by number with their details and lines. Nothing
// is ever written to the service.

#include <QDialog>
#include <QMap>
#include <QString>

#include "service/records/OutboundHead.h"

struct Varo_CallResult;
class ApiRequest;
class QTreeWidget;
class QTreeWidgetItem;
class Varo_Wg_Header;

namespace Ui {
class Varo_Dlg_Search_Class;
class Varo_Wg_Search_Picking_Class;
class Varo_Wg_Search_Inbound_Class;
class Varo_Wg_Search_Freight_Class;
class Varo_Wg_Search_Putaway_Class;
} // namespace Ui

class Varo_Dlg_Search : public QDialog
{
    Q_OBJECT

public:
    explicit Varo_Dlg_Search(QWidget *parent = nullptr);
    ~Varo_Dlg_Search() override;

private slots:
    // Bound by name when the window form is set up.
    void on_treeWidget_outbound_itemSelectionChanged();
    void slot_treeWidget_freight_itemSelectionChanged();
    void slot_treeWidget_inbound_itemSelectionChanged();
    void slot_treeWidget_putaway_itemSelectionChanged();
    void slot_treeWidget_picking_itemSelectionChanged();
    // Bound by name: the outbound tab's search button.
    void on_btn_search_clicked();
    void slot_btn_search_freight_clicked();
    void slot_btn_search_inbound_clicked();
    void slot_btn_search_putaway_clicked();
    void slot_btn_search_picking_clicked();
    void slot_btn_main_clicked();

private:
    void clearOutboundDetail();
    void clearFreightDetail();
    void clearPickingDetail();
    void clearInboundDetail();
    void clearPutawayDetail();

    // Runs one query behind the busy overlay. A failure is told with the
    // service's text alone, or a fixed text naming failedStep, the cause and
    // the result code when the service sent none (rows in another shape than
    // a list among them); the search window is then brought back to the front.
    Varo_CallResult query(const ApiRequest &request, const QString &busyText, const QString &failedStep);
    void loadBatches();
    // A search by a typed number (`number`, of a `what`) that found nothing:
    // told with the error tone. Nothing is said of a filter-only search.
    void tellNothingFound(const Varo_CallResult &result, const QString &failedStep, const QString &what,
                          const QString &number);

    Varo_Wg_Header *titleBar;
    // Every outbound order listed so far, by id.
    QMap<QString, OutboundHead> outboundHeadMap;
    Ui::Varo_Dlg_Search_Class *ui;
    Ui::Varo_Wg_Search_Picking_Class *pickingUi;
    Ui::Varo_Wg_Search_Inbound_Class *inboundUi;
    Ui::Varo_Wg_Search_Freight_Class *freightUi;
    Ui::Varo_Wg_Search_Putaway_Class *putawayUi;
};
