#pragma once
// Pick lists and outbound orders: the preview window that shows their filled
// HTML pages one below the other, and the print operations the print centre
// calls, which choose printer and paper type from print.config.
//
// The print operations return true only for what reached the printer; the
// print centre reports documents as printed to the service only then.

#include "service/records/OutboundHead.h"
#include "service/records/Picking.h"

#include <QDialog>
#include <QString>
#include <QVector>

class QVBoxLayout;
class QWebView;

namespace Ui {
class Varo_PrintOrderDlg_Class;
}

namespace PrintOrder {

class Varo_PrintOrderDlg : public QDialog
{
    Q_OBJECT

public:
    // Shown maximised at once, before any page exists.
    explicit Varo_PrintOrderDlg(QWidget *parent);
    ~Varo_PrintOrderDlg() override;

    // Each returns when the operator has closed the preview.
    void previewPickingOrders(const QVector<Picking> &pickings);
    // By the configured paper type: HTML pages, or for thermal rolls nothing
    // but a note that they are not previewed.
    void previewOutboundOrders(const QVector<OutboundHead> &heads);
    void previewOutboundOrdersHtml(const QVector<OutboundHead> &heads);

    // The page column of the preview (one web view per page, in order).
    QVBoxLayout *pagesLayout() const { return m_pagesLayout; }

    // Each tells the operator why nothing (more) was printed and returns
    // false; true when every page reached the printer. A failing label
    // printer is told but leaves the printed orders' true.
    static bool printPickingOrders(const QVector<Picking> &pickings);
    static bool printOutboundOrders(const QVector<OutboundHead> &heads);
    static bool printOutboundLabel(const QString &number, const QString &printerName);

    // Loaded and filled page views without parent, all documents one after
    // the other; the caller owns them. A page whose template did not load is
    // included and marked (Varo_HtmlPage::isLoaded).
    static QVector<QWebView *> fillPickingOrder(const QVector<Picking> &pickings);
    static QVector<QWebView *> fillOutboundOrder(const QVector<OutboundHead> &heads);

private:
    void showPages(const QVector<QWebView *> &pages);
    static bool printPages(const QVector<QWebView *> &pages, const QString &printerName, int pauseMs);
    // The HTML pages on a printer printOutboundOrders has found ready.
    static bool printOutboundOrdersHtml(const QVector<OutboundHead> &heads, const QString &printerName);

    Ui::Varo_PrintOrderDlg_Class *ui; // owned
    QVBoxLayout *m_pagesLayout;       // owned by the widget tree
};

} // namespace PrintOrder
