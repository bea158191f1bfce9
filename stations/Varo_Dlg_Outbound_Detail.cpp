#include "stations/Varo_Dlg_Outbound_Detail.h"

#include "ui_Varo_Dlg_Outbound_Detail.h"

#include "service/requests/OutboundHeadFindRequest.h"
#include "service/requests/PassOutboundShipRequest.h"
#include "stations/Varo_OutboundLineRows.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_ScanRoute.h"
#include "widgets/Varo_StationFrame.h"
#include "widgets/Varo_WidgetHelpers.h"

#include <QJsonValue>
#include <QKeyEvent>

namespace {
const int kQuantityColumn = 5;
} // namespace

QVector<OutboundHead> Varo_Dlg_Outbound_Detail::findOutboundByFreightNumber(const QString &freightNumber,
                                                                           bool *answered)
{
    OutboundHeadFindRequest request;
    request.setFeightOrderNumber(freightNumber);
    request.setPageSize(QJsonValue(QStringLiteral("0")));
    Varo_Call::Options options;
    options.number = freightNumber;
    // The number is outside text: joined, never used as a format.
    const Varo_CallResult call =
        Varo_Call::run(request, QStringLiteral("正在查询物流单信息..."),
                       QStringLiteral("查询[") + freightNumber + QStringLiteral("]失败!"), options);
    if (answered)
        *answered = call.ok();
    if (!call.ok())
        return {};
    return jsonArrayToRecords<OutboundHead>(call.result);
}

Varo_Dlg_Outbound_Detail::Varo_Dlg_Outbound_Detail(const QString &freightNumber, const QVector<OutboundHead> &heads,
                                                   QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Outbound_Detail_Class)
    , heads(heads)
{
    ui->setupUi(this);
    Varo_KeyGuard::markScanField(this); // the scanner types into the dialog itself
    m_frame = new Varo_StationFrame(this, ui->vl_main);
    // Nothing scanned here is read: a number is the station's next parcel,
    // kept for it, and what is typed shows in the echo.
    m_frame->home()->setCollector([this](const QString &number) { handOn(number); },
                                  [this](const QString &typed) { showTyped(typed); },
                                  [](const QString &) { return false; });
    // What it shows when it closes is offered at the station, unless it
    // was handed on already.
    connect(this, &QDialog::finished, this, [this] {
        if (!m_echoHandedOn)
            m_frame->home()->handOn(m_typed);
        showTyped(QString());
    });
    OutboundLineRows::setUpColumns(ui->treeWidget, kQuantityColumn);
    ui->lbl_freight_number->setText(freightNumber);
    const double total = OutboundLineRows::addRows(ui->treeWidget, this->heads);
    ui->lbl_scan_count2->setText(OutboundLineRows::wholeText(total));
    ui->lbl_scan_current_count2->setText(QStringLiteral("0"));
    Varo_WidgetHelpers::setEcho(ui->label_input, m_typed, QString());
    findInvoice();
    setFocus();
}

Varo_Dlg_Outbound_Detail::~Varo_Dlg_Outbound_Detail()
{
    delete ui;
}

void Varo_Dlg_Outbound_Detail::findInvoice()
{
    ui->lbl_invoice->hide();
    ui->lbl_invoice_value->hide();
    QString invoiceNumber;
    if (heads.isEmpty() || !OutboundLineRows::findSingleInvoice(heads.first().number(), &invoiceNumber))
        return;
    ui->lbl_invoice->show();
    ui->lbl_invoice_value->show();
    ui->lbl_invoice_value->setText(invoiceNumber);
}

bool Varo_Dlg_Outbound_Detail::eventFilter(QObject *, QEvent *)
{
    return false;
}

void Varo_Dlg_Outbound_Detail::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        done(-1);
        return;
    case Qt::Key_F5:
        ui->btn_confirm->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // A number ended here is kept for the station; one or two keys are
        // none and stay in the echo.
        const QString scanned = Varo_KeyGuard::scannedText(*event);
        const QString number = (scanned.isNull() ? m_typed : scanned).trimmed();
        if (Varo_KeyGuard::isNumber(number) && !m_echoHandedOn)
            handOn(number);
        return;
    }
    default:
        // The next number's first key: the echo shows it alone.
        if (m_echoHandedOn && !event->text().isEmpty())
            showTyped(QString());
        Varo_WidgetHelpers::echoKey(event, ui->label_input, m_typed);
        return;
    }
}

// The echo keeps showing a number handed on to the station.
void Varo_Dlg_Outbound_Detail::handOn(const QString &number)
{
    m_frame->home()->handOn(number);
    Varo_WidgetHelpers::setEcho(ui->label_input, m_typed, number.trimmed());
    m_echoHandedOn = true;
}

void Varo_Dlg_Outbound_Detail::showTyped(const QString &typed)
{
    Varo_WidgetHelpers::setEcho(ui->label_input, m_typed, typed);
    m_echoHandedOn = false;
}

void Varo_Dlg_Outbound_Detail::slot_btn_main_clicked()
{
    done(-1);
}

void Varo_Dlg_Outbound_Detail::slot_lineEdit_changed(const QString &) {}

void Varo_Dlg_Outbound_Detail::on_btn_reset_clicked() {}

void Varo_Dlg_Outbound_Detail::on_btn_confirm_clicked()
{
    // A second F5 while the shipment is still being sent starts nothing.
    if (m_frame->isWorking())
        return;
    bool shipped = false;
    {
        Varo_StationFrame::Work work(m_frame);
        if (!Varo_Call::ask(QStringLiteral("确认出库？")))
            return;
        const QString number = ui->lbl_freight_number->text().trimmed();
        PassOutboundShipRequest request;
        request.setFeightOrderNumber(number);
        Varo_Call::Options quiet;
        quiet.tellFailure = false;
        quiet.number = number;
        const Varo_CallResult call = Varo_Call::run(request, QStringLiteral("发货中..."), QString(), quiet);
        shipped = call.ok();
        if (!shipped) {
            // Every message the service sent, one per line; without any, the
            // step and the code.
            QString text = call.allErrors;
            if (text.trimmed().isEmpty())
                text = Varo_Call::errorText(QStringLiteral("发货失败"), call);
            Varo_Call::showInfo(text);
        } else {
            m_frame->playSuccess();
        }
    }
    if (shipped)
        done(1);
    activateWindow();
}
