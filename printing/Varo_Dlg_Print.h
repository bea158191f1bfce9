#pragma once
// The print centre: the one window through which the print lists hand over
// what the operator chose to print. Four tabs (freight orders, pick lists,
// outbound orders, putaway orders), each a tree of read-only rows; print,
// preview and merge act on every row of the tab on screen; a tab button shows
// its tab.
//
// Rows keep the record's JSON object in column 0 under Qt::UserRole + 1; rows
// of the freight tab also keep the freight order's id under Qt::UserRole + 2,
// by which the waybill printing finds a row again.
//
// The print operations live in Varo_Dlg_Print_Waybills.cpp (freight orders)
// and Varo_Dlg_Print_Documents.cpp (pick lists, outbound, putaway, invoices).

#include "service/records/FreightOrder.h"
#include "service/records/OutboundHead.h"
#include "service/records/OutboundInvoicing.h"
#include "service/records/Picking.h"
#include "service/records/PutawayHead.h"

#include <QDialog>
#include <QStringList>
#include <QVector>

class QButtonGroup;
class QPushButton;

namespace Ui {
class Varo_Dlg_Print_Class;
}

class Varo_Dlg_Print : public QDialog
{
    Q_OBJECT

public:
    // Item data roles of the rows.
    static constexpr int RecordRole = Qt::UserRole + 1;
    static constexpr int FreightIdRole = Qt::UserRole + 2;

    // Outside edition 4 the window is on screen, maximised and modal, from
    // here on; edition 4 makes it full screen and leaves showing to exec.
    explicit Varo_Dlg_Print(QWidget *parent = nullptr);
    ~Varo_Dlg_Print() override;

    // Which records the freight, pick and outbound tabs show and in which
    // order (every fill of this window after the call); empty shows all.
    void setFreightOrderIds(const QStringList &ids);

    // Each loads one tab, makes it current and checks its tab button.
    void fillFreightOrders(const QVector<FreightOrder> &orders);
    void fillPickingOrders(const QVector<Picking> &pickings);
    void fillOutboundOrders(const QVector<OutboundHead> &heads);
    void fillPutawayOrders(const QVector<PutawayHead> &heads);

    // The rows of the pick and outbound tabs as records, in row order.
    QVector<Picking> pickingRecords() const;
    QVector<OutboundHead> outboundRecords() const;

    // Waybills of the freight tab: wave wall, print by carrier, report each,
    // then offer their pick lists (Varo_Dlg_Print_Waybills.cpp).
    bool printFreightOrders();

    // Documents (Varo_Dlg_Print_Documents.cpp).
    bool printPickOrders();
    // True only when every row of the outbound tab was printed and reported.
    bool printOutboundHeads();
    bool printPutawayHeads();
    // Needs no print centre window: the invoice list runs it alone.
    static bool printInvoices(const QVector<OutboundInvoicing> &invoices);
    // The merged pick lists the service makes of these; empty on failure
    // (after telling the operator).
    static QVector<Picking> mergePickingOrders(const QVector<Picking> &pickings);
    // Offers the outbound orders of the printed pick lists' freight orders
    // and, on yes, fills the outbound tab with them.
    bool continueToOutboundOrders(const QVector<Picking> &pickings);

    // Previews; true when a preview window was opened.
    bool previewPickingOrders();
    bool previewMergedPickingOrders();
    bool previewOutboundOrders();

private slots:
    void on_btn_close_clicked();
    void on_btn_print_clicked();
    void on_btn_preview_clicked();
    void on_btn_previewMergePickOrder_clicked();
    void on_btn_mergePickOrder_clicked();

private:
    enum class Action { Print, Preview, PreviewMerged };
    // Runs one action on the tab on screen behind a busy note, with the
    // button's own click cut off meanwhile.
    void runBusy(QPushButton *button, const char *slot, const QString &note, Action action);
    void dispatch(Action action);
    void setMergeButtonsVisible(bool visible);

    Ui::Varo_Dlg_Print_Class *ui; // owned
    QStringList m_freightOrderIds;
    QButtonGroup *m_tabGroup = nullptr; // owned through Qt parenting
};

// Report documents as printed to the service; false (after telling the
// operator) on an empty list or a failed call (Varo_Dlg_Print_Documents.cpp).
bool reportPickingPrinted(const QVector<Picking> &pickings);
bool reportOutboundPrinted(const QVector<OutboundHead> &heads);
