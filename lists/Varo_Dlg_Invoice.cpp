#include "lists/Varo_Dlg_Invoice.h"

#include "lists/Varo_DocumentLists.h"
#include "printing/Varo_Dlg_Print.h"
#include "service/Varo_Helpers.h"
#include "service/requests/OutboundInvoicingFindRequest.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_ListFrame.h"
#include "ui_Varo_Dlg_Invoice.h"

#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QMouseEvent>
#include <QKeyEvent>
#include <climits>

namespace {

const QString kInvoiceDateFormat = QStringLiteral("yyyy-MM-dd 00:00:00");
const int kWarnAbove = 200;

} // namespace

Varo_Dlg_Invoice::Varo_Dlg_Invoice(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Invoice_Class)
{
    initDocumentListResources();
    ui->setupUi(this);
    for (QLineEdit *field : {ui->ledt_freight_number, ui->ledt_outbound_number})
        Varo_KeyGuard::markScanField(field);
    // What the list keeps or is handed is a document's number: the invoice's.
    m_frame = new Varo_ListFrame(this,
                                 documentListWidgets(ui, ui->ledt_invoice_number,
                                                     {ui->cb_select_all, ui->lbl_time, ui->lbl_customer,
                                                      ui->lbl_freight_number, ui->lbl_outbound_number, ui->lbl_type,
                                                      ui->lbl_amount, ui->lbl_invoice_title, ui->lbl_content}),
                                 SLOT(slot_btn_main_clicked()));
    connect(m_frame, &Varo_ListFrame::listReset, this, [this] { m_records.clear(); });

    ui->date_end->setDate(QDate::currentDate());
    ui->date_begin->setDate(QDate::currentDate().addDays(-30));
    // A click into a date picks the section under it, as Tab does: the
    // digits typed next replace it (at a cursor inside a full section the
    // date would refuse them all).
    for (QDateEdit *date : {ui->date_begin, ui->date_end})
        if (QLineEdit *text = date->findChild<QLineEdit *>())
            text->installEventFilter(this);

    // Each query starts with no row checked; search starts at page 1 and
    // the first and last buttons ask nothing when that page is shown.
    m_frame->setKeepChecks(false);
    m_frame->setSearchFromFirstPage(true);
    m_frame->setSkipShownPage(true);
    m_frame->setSizeFieldQueries(false);
    Varo_PagedList &pages = m_frame->pages();
    pages.setPageSizeSource([this] { return m_pageSize; });
    // Sizes above 200 are warned about, then queried all the same.
    pages.setMaximumSize(INT_MAX, QString());
    m_frame->setBeforeQuery([this] {
        if (m_pageSize > kWarnAbove)
            Varo_Call::showInfo(QStringLiteral("每页单据数量最多为200张,请重新设置!"));
    });
    m_frame->setQuery([this](int page, int pageSize) { return queryPage(page, pageSize); });
}

Varo_Dlg_Invoice::~Varo_Dlg_Invoice()
{
    delete ui;
}

void Varo_Dlg_Invoice::findByPage(int page)
{
    m_frame->pages().goTo(page);
}

int Varo_Dlg_Invoice::queryPage(int page, int pageSize)
{
    m_records.clear();
    // A section typed part-way (a day's first digit) is taken as shown, so
    // the dates searched are the dates on screen.
    ui->date_begin->interpretText();
    ui->date_end->interpretText();
    OutboundInvoicingFindRequest request;
    request.setStartDate(ui->date_begin->date().toString(kInvoiceDateFormat));
    request.setEndDate(ui->date_end->date().toString(kInvoiceDateFormat));
    request.setPageSize(QString::number(pageSize));
    request.setPageNumber(QString::number(page));
    request.setFeightOrderNumber(ui->ledt_freight_number->text().trimmed());
    request.setInvoicingNumber(ui->ledt_invoice_number->text().trimmed());
    request.setOutboundNumber(ui->ledt_outbound_number->text().trimmed());
    request.setIsInvoice(m_frame->printedMode());

    const Varo_CallResult call =
        m_frame->runQuery(request, QStringLiteral("物流单查询中..."), QStringLiteral("发票查询失败!"));
    if (!call.ok())
        return -1;
    for (const OutboundInvoicing &record :
         jsonArrayToRecords<OutboundInvoicing>(Varo_PagedList::pageRows(call.result, pageSize))) {
        m_records.insert(record.id(), record);
        fillInvoiceRow(ui->treeWidget, new QTreeWidgetItem(ui->treeWidget), record);
    }
    m_frame->endRows();
    return Varo_ListFrame::totalCount(call);
}

void Varo_Dlg_Invoice::fillInvoiceRow(QTreeWidget *, QTreeWidgetItem *item, const OutboundInvoicing &record)
{
    item->setData(0, Varo_ListRole::Id, record.id());
    m_frame->checks()->addRow(item, record.id());
    Varo_ListRows::setCells(item, 1,
                            {
                                Varo_Helpers::jsonDateText(record.invoiceTime()),
                                record.customerName(),
                                record.feightOrderNumber(),
                                record.outboundNumber(),
                                Varo_Helpers::typeDisplayName(record.invoiceType()) + QLatin1Char('\n') + record.invoiceNumber(),
                                QString::number(record.invoiceAmount(), 'f', 2),
                                record.invoiceTitle(),
                                record.invoiceItem(),
                            });
}

void Varo_Dlg_Invoice::resetList()
{
    m_frame->resetList();
}

void Varo_Dlg_Invoice::on_btn_print_clicked()
{
    QVector<OutboundInvoicing> records;
    for (QTreeWidgetItem *item : m_frame->checkedItems())
        records.append(m_records.value(item->data(0, Varo_ListRole::Id).toString()));
    if (records.isEmpty()) {
        Varo_Call::showInfo(QStringLiteral("打印的发票不能为零个, 请选择需要打印的发票!"));
        return;
    }
    {
        // A Return typed meanwhile, or just after, must not mark them again.
        const Varo_KeyGuard::SyncStep marking;
        // The print centre's invoice operation alone: its window is not shown.
        Varo_Dlg_Print::printInvoices(records);
    }
    activateWindow();
}

void Varo_Dlg_Invoice::slot_btn_main_clicked()
{
    done(-1);
}

void Varo_Dlg_Invoice::on_ledt_page_size_textChanged(const QString &text)
{
    bool ok = false;
    const int size = text.toInt(&ok, 10);
    if (ok)
        m_pageSize = size;
}

bool Varo_Dlg_Invoice::eventFilter(QObject *watched, QEvent *event)
{
    // Let go of the mouse, no text dragged over: the date selects its section at the cursor the press placed.
    auto *date = qobject_cast<QDateEdit *>(watched->parent());
    if (date && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && !static_cast<QLineEdit *>(watched)->hasSelectedText())
        date->setSelectedSection(date->currentSection());
    return QDialog::eventFilter(watched, event);
}

void Varo_Dlg_Invoice::keyPressEvent(QKeyEvent *event)
{
    // Every other key is dropped, so Return never reaches a button.
    if (event->key() == Qt::Key_Escape)
        done(-1);
}

bool Varo_Dlg_Invoice::nativeEvent(const QByteArray &eventType, void *message, long *result)
{
    return m_frame->handleNative(eventType, message) || QDialog::nativeEvent(eventType, message, result);
}
