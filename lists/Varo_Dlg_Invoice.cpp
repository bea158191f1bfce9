#include "lists/Varo_Dlg_Invoice.h"

#include "lists/Varo_DocumentLists.h"
#include "printing/Varo_Dlg_Print.h"
#include "service/Varo_Helpers.h"
#include "service/requests/OutboundInvoicingFindRequest.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_SearchKey.h"
#include "ui_Varo_Dlg_Invoice.h"

#include <QCheckBox>
#include <QDate>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <climits>

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd 00:00:00");
const int kWarnAbove = 200;

} // namespace

Varo_Dlg_Invoice::Varo_Dlg_Invoice(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Invoice_Class)
{
    initDocumentListResources();
    ui->setupUi(this);

    m_header = setUpListWindow(this, ui->vl_main, SLOT(slot_btn_main_clicked()));

    ui->date_end->setDate(QDate::currentDate());
    ui->date_begin->setDate(QDate::currentDate().addDays(-30));

    ui->treeWidget->clear();
    ui->treeWidget->installEventFilter(this);

    m_checks = new Varo_ListChecks(ui->treeWidget, ui->cb_select_all, ui->lbl_check_count, 0, this);
    m_pages.setFields({ui->ledt_page_size, ui->ledt_page_number, ui->lbl_totalCount, ui->lbl_total_page});
    m_pages.setPageSizeSource([this] { return m_pageSize; });
    m_pages.setPageCountText(pageCountText);
    // Sizes above 200 are warned about, then queried all the same.
    m_pages.setMaximumSize(INT_MAX, QString());
    m_pages.setBeforeQuery([this] {
        if (m_pageSize > kWarnAbove)
            Varo_Call::showInfo(QStringLiteral("每页单据数量最多为200张,请重新设置!"));
    });
    m_pages.setQuery([this](int page, int pageSize) { return queryPage(page, pageSize); });

    ui->lbl_check_count->setText(QStringLiteral("0"));
    ui->lbl_totalCount->setText(QStringLiteral("0"));
    Varo_SearchKey::install(this, ui->btn_search);
}

Varo_Dlg_Invoice::~Varo_Dlg_Invoice()
{
    delete ui;
}

void Varo_Dlg_Invoice::findByPage(int page)
{
    m_pages.goTo(page);
}

int Varo_Dlg_Invoice::queryPage(int page, int pageSize)
{
    QTreeWidget *tree = ui->treeWidget;
    tree->clear();
    m_records.clear();
    m_checks->beginFill();

    OutboundInvoicingFindRequest request;
    request.setStartDate(ui->date_begin->date().toString(kDateFormat));
    request.setEndDate(ui->date_end->date().toString(kDateFormat));
    request.setPageSize(QString::number(pageSize));
    request.setPageNumber(QString::number(page));
    request.setFeightOrderNumber(ui->ledt_freight_number->text().trimmed());
    request.setInvoicingNumber(ui->ledt_invoice_number->text().trimmed());
    request.setOutboundNumber(ui->ledt_outbound_number->text().trimmed());
    request.setIsInvoice(ui->btn_switch->isChecked());

    const Varo_CallResult call =
        Varo_Call::run(request, QStringLiteral("物流单查询中..."), QStringLiteral("发票查询失败!"));
    if (!call.ok()) {
        m_checks->endFill();
        return -1;
    }
    for (const OutboundInvoicing &record :
         jsonArrayToRecords<OutboundInvoicing>(Varo_PagedList::pageRows(call.result, pageSize))) {
        m_records.insert(record.id(), record);
        auto *item = new QTreeWidgetItem(tree);
        fillInvoiceRow(tree, item, record);
    }
    m_checks->endFill();
    const QJsonValue total = call.reply.value(QStringLiteral("totalCount"));
    return total.isDouble() ? total.toInt() : 0;
}

void Varo_Dlg_Invoice::fillInvoiceRow(QTreeWidget *tree, QTreeWidgetItem *item, const OutboundInvoicing &record)
{
    item->setData(0, Qt::UserRole, record.id());
    m_checks->addRowBox(item, makeRowCheckBox(), record.id());

    const QStringList cells = {
        Varo_Helpers::jsonDateText(record.invoiceTime()),
        record.customerName(),
        record.feightOrderNumber(),
        record.outboundNumber(),
        Varo_Helpers::typeDisplayName(record.invoiceType()) + QLatin1Char('\n') + record.invoiceNumber(),
        QString::number(record.invoiceAmount(), 'f', 2),
        record.invoiceTitle(),
        record.invoiceItem(),
    };
    for (int i = 0; i < cells.size(); ++i)
        setCellLabel(tree, item, i + 1, cells.at(i), this, SLOT(slot_labelClicked()));
}

void Varo_Dlg_Invoice::resetList()
{
    ui->treeWidget->clear();
    m_records.clear();
    m_checks->clear();
    m_pages.reset();
}

void Varo_Dlg_Invoice::on_btn_search_clicked()
{
    // A second search cannot start inside the first.
    const QSignalBlocker block(ui->btn_search);
    m_pages.goTo(1);
}

void Varo_Dlg_Invoice::on_btn_print_clicked()
{
    QVector<OutboundInvoicing> records;
    for (QTreeWidgetItem *item : m_checks->checkedItems())
        records.append(m_records.value(item->data(0, Qt::UserRole).toString()));
    if (records.isEmpty()) {
        Varo_Call::showInfo(QStringLiteral("打印的发票不能为零个, 请选择需要打印的发票!"));
        return;
    }
    // The print centre's invoice operation alone: its window is not shown.
    Varo_Dlg_Print::printInvoices(records);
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

void Varo_Dlg_Invoice::on_btn_next_clicked()
{
    m_pages.next();
}

void Varo_Dlg_Invoice::on_btn_pre_clicked()
{
    m_pages.previous();
}

void Varo_Dlg_Invoice::on_btn_first_clicked()
{
    if (m_pages.currentPage() != 1)
        m_pages.first();
}

void Varo_Dlg_Invoice::on_btn_last_clicked()
{
    if (m_pages.currentPage() != m_pages.lastPage())
        m_pages.last();
}

void Varo_Dlg_Invoice::on_ledt_page_number_returnPressed()
{
    m_pages.search();
}

void Varo_Dlg_Invoice::on_btn_switch_clicked()
{
    resetList();
    ui->lbl_search_type->setText(ui->btn_switch->isChecked() ? QStringLiteral("查询已打印")
                                                             : QStringLiteral("查询未打印"));
}

void Varo_Dlg_Invoice::slot_labelClicked()
{
    selectRowOfLabel(ui->treeWidget, sender());
}

bool Varo_Dlg_Invoice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->treeWidget && event->type() == QEvent::Resize) {
        matchColumnsToHeader(ui->treeWidget, {ui->cb_select_all, ui->lbl_time, ui->lbl_customer, ui->lbl_freight_number,
                                              ui->lbl_outbound_number, ui->lbl_type, ui->lbl_amount,
                                              ui->lbl_invoice_title, ui->lbl_content});
    }
    return false;
}

void Varo_Dlg_Invoice::keyPressEvent(QKeyEvent *event)
{
    // Every other key is dropped, so Return never reaches a button.
    if (event->key() == Qt::Key_Escape)
        done(-1);
}

bool Varo_Dlg_Invoice::nativeEvent(const QByteArray &eventType, void *message, long *result)
{
    if (Varo_SearchKey::handleNative(eventType, message, ui->btn_search))
        return true;
    return QDialog::nativeEvent(eventType, message, result);
}
