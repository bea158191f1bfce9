/*
 * Implements the preview dialog and the static print operations for pick lists and outbound
 * orders. Printing first checks that a printer is configured and known (printerReady). It then
 * either prints the filled HTML pages, one job per page (printPages), or hands thermal paper types
 * to Varo_OutboundPainter; outbound labels follow the orders. A preview adds the pages to the
 * dialog's layout, checks that every template loaded, sizes each view to its content and runs the
 * dialog modally. Each failure is told to the operator through Varo_Call::showInfo.
 */
#include "printing/Varo_PrintOrderDlg.h"

#include "printing/PrinterPort.h"
#include "printing/Varo_HtmlPage.h"
#include "printing/Varo_OutboundPainter.h"
#include "printing/Varo_PrintConfig.h"
#include "printing/Varo_Template.h"
#include "widgets/Varo_Call.h"
#include "ui_Varo_PrintOrderDlg.h"

#include <QThread>
#include <QWebView>

namespace PrintOrder {

namespace {

const QString kNothingSelected = QStringLiteral("请先选择需要打印的订单!");
const QString kNoPrinter = QStringLiteral("请先在主页面设置里配置相关单据的打印机!");

QString notPrintedText(const QString &printerName)
{
    return QStringLiteral("打印机\"%1\"打印失败,请检查打印机后重新打印!").arg(printerName);
}

// A printer that is set and known, said plainly otherwise.
bool printerReady(const QString &printerName)
{
    // An empty name is what printerOf returns both for an unset key and for the no-printer choice.
    if (printerName.isEmpty()) {
        Varo_Call::showInfo(kNoPrinter);
        return false;
    }
    QString error;
    // PrinterPort::check fills error with the text shown to the operator.
    if (!PrinterPort::check(printerName, &error)) {
        Varo_Call::showInfo(error);
        return false;
    }
    return true;
}

// Pages are all loaded before the first is printed, so a missing template
// prints nothing rather than part of the selection.
bool allLoaded(const QVector<QWebView *> &pages)
{
    // Stops at the first page that did not load, so the template folder is named only once.
    for (QWebView *page : pages) {
        if (!Varo_HtmlPage::isLoaded(page)) {
            Varo_Call::showInfo(QStringLiteral("打印模板加载失败,请检查程序目录下的template文件夹!\n%1")
                                    .arg(Varo_HtmlPage::templateDir()));
            return false;
        }
    }
    return true;
}

// deleteLater defers deletion to the event loop, so pages still referenced by the caller stay
// valid until it returns.
void discard(const QVector<QWebView *> &pages)
{
    for (QWebView *page : pages)
        page->deleteLater();
}

bool isThermal(const QString &paperType)
{
    return paperType == paperTypeThermal58 || paperType == paperTypeThermal80 || paperType == paperTypeThermal102;
}

} // namespace

// The window is shown maximised before any page exists; showPages later adds the pages and runs
// exec on it.
Varo_PrintOrderDlg::Varo_PrintOrderDlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_PrintOrderDlg_Class)
{
    ui->setupUi(this);
    m_pagesLayout = ui->pagesLayout;
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setModal(true);
    showMaximized();
}

Varo_PrintOrderDlg::~Varo_PrintOrderDlg()
{
    delete ui;
}

void Varo_PrintOrderDlg::showPages(const QVector<QWebView *> &pages)
{
    for (QWebView *page : pages)
        m_pagesLayout->addWidget(page); // the dialog owns them from here on
    // On a load failure the pages stay in the layout and go with the dialog; the dialog is hidden
    // and exec never runs.
    if (!allLoaded(pages)) {
        hide();
        return;
    }
    for (QWebView *page : pages) {
        const QSizeF size = Varo_HtmlPage::contentSize(page);
        // Each page is fixed to its content size plus 20 pixels each way; for example, content of
        // 794 by 1123 gives a view of 814 by 1143.
        page->setFixedSize(int(size.width() + 20), int(size.height() + 20));
    }
    exec();
}

void Varo_PrintOrderDlg::previewPickingOrders(const QVector<Picking> &pickings)
{
    showPages(fillPickingOrder(pickings));
}

void Varo_PrintOrderDlg::previewOutboundOrders(const QVector<OutboundHead> &heads)
{
    if (isThermal(getOutboundOrderPaperType())) {
        // Thermal pages are painted straight onto the roll; there is no page
        // to show before printing.
        hide();
        Varo_Call::showInfo(QStringLiteral("热敏纸出库单没有预览,请直接打印!"));
        return;
    }
    previewOutboundOrdersHtml(heads);
}

void Varo_PrintOrderDlg::previewOutboundOrdersHtml(const QVector<OutboundHead> &heads)
{
    showPages(fillOutboundOrder(heads));
}

// Every page is scheduled for deletion, printed or not: a printed page right after its job, the
// remaining ones together when a job fails or a template is missing.
bool Varo_PrintOrderDlg::printPages(const QVector<QWebView *> &pages, const QString &printerName, int pauseMs)
{
    if (!allLoaded(pages)) {
        discard(pages);
        return false;
    }
    for (int i = 0; i < pages.size(); ++i) {
        // One job per page, each on a printer of its own.
        QString error;
        std::unique_ptr<QPrinter> printer = PrinterPort::open(printerName, &error);
        // A null printer from PrinterPort::open counts as a failed page. Its reason is in error;
        // when error is empty, the generic not-printed text is shown.
        const bool printed = printer && Varo_HtmlPage::print(pages.at(i), printer.get());
        pages.at(i)->deleteLater();
        if (!printed) {
            discard(pages.mid(i + 1));
            Varo_Call::showInfo(error.isEmpty() ? notPrintedText(printerName) : error);
            return false;
        }
        // The pause blocks the calling thread between jobs and also after the last page; for
        // example, 500 ms with 3 pages adds 1.5 s.
        if (pauseMs > 0)
            QThread::msleep(static_cast<unsigned long>(pauseMs));
    }
    return true;
}

bool Varo_PrintOrderDlg::printPickingOrders(const QVector<Picking> &pickings)
{
    if (pickings.isEmpty()) {
        Varo_Call::showInfo(kNothingSelected);
        return false;
    }
    const QString printerName = getPickOrderPrinter();
    if (!printerReady(printerName))
        return false;
    return printPages(fillPickingOrder(pickings), printerName, 0);
}

bool Varo_PrintOrderDlg::printOutboundOrders(const QVector<OutboundHead> &heads)
{
    if (heads.isEmpty()) {
        Varo_Call::showInfo(kNothingSelected);
        return false;
    }
    const QString printerName = getOutboundOrderPrinter();
    if (!printerReady(printerName))
        return false;

    const QString paperType = getOutboundOrderPaperType();
    if (!isThermal(paperType)) {
        if (!printOutboundOrdersHtml(heads, printerName))
            return false;
    } else {
        QString error;
        // Paged mode is off for 102 mm paper here. Any thermal type other than 102 mm and 58 mm
        // takes the 80 mm width of 72.
        const bool painted = paperType == paperTypeThermal102
                                 ? Varo_OutboundPainter::printOutboundOrder_102mm(heads, printerName, false, &error)
                                 : Varo_OutboundPainter::printOutboundOrder_narrow(
                                     heads, printerName, paperType == paperTypeThermal58 ? 47 : 72, &error);
        if (!painted) {
            Varo_Call::showInfo(error.isEmpty() ? notPrintedText(printerName) : error);
            return false;
        }
    }

    // Labels follow the printed orders. The setting is read per order; the
    // first label that fails has been reported and ends the labels.
    for (const OutboundHead &head : heads) {
        // An empty label printer ends the loop without a message, so no labels are printed and the
        // orders still count as printed.
        const QString labelPrinter = getOutboundOrderLabelPrinter();
        if (labelPrinter.isEmpty() || !printOutboundLabel(head.number(), labelPrinter))
            break;
    }
    return true;
}

bool Varo_PrintOrderDlg::printOutboundOrdersHtml(const QVector<OutboundHead> &heads, const QString &printerName)
{
    // Written back so that print.config names the pause from now on.
    const int pauseMs = getOutboundPrintSleepTime();
    setOutboundPrintSleepTime(pauseMs);
    return printPages(fillOutboundOrder(heads), printerName, pauseMs);
}

bool Varo_PrintOrderDlg::printOutboundLabel(const QString &number, const QString &printerName)
{
    if (printerName.isEmpty()) {
        Varo_Call::showInfo(kNoPrinter);
        return false;
    }
    QString error;
    if (!Varo_Template::printBarcodeLabel(number, printerName, &error)) {
        Varo_Call::showInfo(error.isEmpty() ? notPrintedText(printerName) : error);
        return false;
    }
    return true;
}

} // namespace PrintOrder
