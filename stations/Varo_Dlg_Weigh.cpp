#include "stations/Varo_Dlg_Weigh.h"

#include "ui_Varo_Dlg_Weigh.h"

#include "service/Varo_Helpers.h"
#include "service/requests/CustomerSetFindRequest.h"
#include "service/requests/FreightOrderFindRequest.h"
#include "service/requests/NotWeightCountOutboundRequest.h"
#include "service/requests/OutboundHeadFindRequest.h"
#include "service/requests/PassOutboundWeightRequest.h"
#include "stations/Varo_Dlg_Scan_Info.h"
#include "stations/Varo_ScanPass.h"
#include "stations/Varo_WeightCheck.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_ScanRoute.h"
#include "widgets/Varo_StationFrame.h"

#include <QDebug>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTimer>

namespace {

const QString kEllipsis = QStringLiteral("…");

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

Varo_Dlg_Weigh::Varo_Dlg_Weigh(const QString &notWeighedCount, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Weigh_Class)
{
    ui->setupUi(this);
    m_frame = new Varo_StationFrame(this, ui->vl_main);
    // The sign is kept: a negative weight shows as typed and is refused,
    // never weighed as its positive.
    ui->ledt_package_weight->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^-?[0-9]+(\\.\\d{0,3})?$")), ui->ledt_package_weight));
    m_frame->setCountDisplay(ui->btn_count, notWeighedCount, NotWeightCountOutboundRequest());
    m_frame->setScanField(ui->ledt_freight_number, [this](const QString &number) {
        if (queryFreightOrder(number))
            ui->ledt_package_weight->setFocus();
    });
    // A scale types the weight and Enter as fast as a scanner; a waybill
    // number scanned here by mistake is refused whole by the pattern. A
    // reading that came while the lookup waited is weighed once the parcel
    // shows; one typed under the weighing's own questions stands here again
    // while the parcel does, and is told once it was weighed.
    m_frame->home()->addField(
        ui->ledt_package_weight, Varo_ScanHome::Offer::InField,
        [this](const QString &) {
            if (ui->ledt_package_weight->hasAcceptableInput())
                on_ledt_package_weight_returnPressed();
        },
        [this] { return !m_orderNumber.isEmpty(); });
    ui->ledt_freight_number->installEventFilter(this);
    ui->ledt_freight_number->setFocus();
    queryWeightTolerance();
}

Varo_Dlg_Weigh::~Varo_Dlg_Weigh()
{
    delete ui;
}

void Varo_Dlg_Weigh::keyPressEvent(QKeyEvent *event)
{
    // An Enter that reaches the dialog comes from the weight field (which has
    // acted on it already) or from a button: not a scan.
    if (isEnter(event->key()))
        return;
    m_frame->handleKey(event);
}

bool Varo_Dlg_Weigh::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the number field is a scan, taken before the field passes it on.
    if (watched == ui->ledt_freight_number && event->type() == QEvent::KeyPress
        && isEnter(static_cast<QKeyEvent *>(event)->key())) {
        m_frame->handleKey(static_cast<QKeyEvent *>(event));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool Varo_Dlg_Weigh::queryWeightTolerance()
{
    CustomerSetFindRequest request;
    request.setCode(QStringLiteral("weight"));
    Varo_Call::Options quiet;
    quiet.tellFailure = false;
    const Varo_CallResult call = Varo_Call::run(request, QStringLiteral("正在获得称重差值..."), QString(), quiet);
    if (!call.ok())
        return false;
    m_tolerance =
        Varo_WeightCheck::toleranceFromText(call.result.at(0).toObject().value(QStringLiteral("value")).toString());
    return true;
}

bool Varo_Dlg_Weigh::queryFreightOrder(const QString &number)
{
    m_order = FreightOrder();
    m_orderNumber.clear();
    const QString trimmed = number.trimmed();
    if (trimmed.isEmpty())
        return false;

    FreightOrderFindRequest request;
    request.setNumber(trimmed);
    const QString failure = QStringLiteral("物流单查询失败!");
    Varo_Call::Options options;
    options.number = trimmed;
    const Varo_CallResult call = Varo_Call::run(request, QStringLiteral("物流单查询中..."), failure, options);
    if (!call.ok() || call.result.isEmpty()) {
        if (call.ok())
            Varo_StationFrame::tellNotFound(failure, trimmed);
        m_frame->clearScan(number);
        activateWindow();
        return false;
    }
    const FreightOrder order(call.result.at(0).toObject());
    if (order.id().isEmpty()) {
        // Nothing found this way may be weighed.
        Varo_Call::showInfo(Varo_Call::unusableReplyText(failure));
        m_frame->clearScan(number);
        activateWindow();
        return false;
    }
    OutboundHeadFindRequest outbound;
    outbound.setFeightOrderId(order.id());
    Varo_Call::Options quiet;
    quiet.tellFailure = false;
    const Varo_CallResult heads = Varo_Call::run(outbound, QStringLiteral("出库单查询中..."), QString(), quiet);
    // The field may have changed while the queries waited: the order then
    // belongs to a number that is no longer there.
    if (ui->ledt_freight_number->text().trimmed() != trimmed) {
        activateWindow();
        return false;
    }
    m_order = order;
    m_orderNumber = trimmed;
    ui->ledt_std_diff_weight->setText(Varo_WeightCheck::weightText(order.standardWeight()));
    showDifference();
    QStringList numbers;
    if (heads.ok()) {
        for (const OutboundHead &head : jsonArrayToRecords<OutboundHead>(heads.result))
            numbers.append(head.number());
    }
    showOutboundNumbers(numbers);
    ui->lbl_carrier_name->setText(order.carrierName());
    ui->lbl_freight_number->setText(order.number());
    ui->lbl_receiver_name->setText(order.shipToContactName());
    ui->lbl_receiver_address->setText(order.shipToCountryName() + order.shipToProvinceName() + order.shipToCityName()
                                      + order.shipToDistrictName() + order.shipToTownName() + order.shipToAddress());
    activateWindow();
    return true;
}

// What does not fit ends in "…" and the number of orders.
void Varo_Dlg_Weigh::showOutboundNumbers(const QStringList &numbers)
{
    const QString joined = numbers.join(QLatin1Char(','));
    const QFontMetrics metrics(ui->lbl_outbound_number->font());
    const QString elided = metrics.elidedText(joined, Qt::ElideRight, ui->lbl_outbound_number->width());
    if (!elided.endsWith(kEllipsis)) {
        ui->lbl_outbound_number->setText(joined);
        return;
    }
    ui->lbl_outbound_number->setText(elided.left(qMax(0, elided.size() - 8)) + kEllipsis + QStringLiteral("共")
                                     + QString::number(numbers.size()) + QStringLiteral("张"));
}

void Varo_Dlg_Weigh::showDifference()
{
    const double weight = Varo_WeightCheck::weightFromText(ui->ledt_package_weight->text());
    ui->ledt_diff_wight->setText(Varo_WeightCheck::weightText(weight - m_order.standardWeight()));
}

void Varo_Dlg_Weigh::on_ledt_freight_number_textChanged(const QString &)
{
    // Another number: the weight typed so far no longer belongs to the order
    // shown, and that order may not be weighed under the new number.
    dropOrder();
}

void Varo_Dlg_Weigh::dropOrder()
{
    m_order = FreightOrder();
    m_orderNumber.clear();
    clearShown();
}

void Varo_Dlg_Weigh::clearShown()
{
    ui->ledt_package_weight->clear(); // first: it writes the difference
    ui->ledt_diff_wight->clear();
    ui->ledt_std_diff_weight->clear();
    ui->lbl_carrier_name->clear();
    ui->lbl_freight_number->clear();
    ui->lbl_outbound_number->clear();
    ui->lbl_receiver_name->clear();
    ui->lbl_receiver_address->clear();
}

void Varo_Dlg_Weigh::on_ledt_package_weight_textChanged(const QString &text)
{
    qDebug().noquote() << QStringLiteral("freight[%1] weight change is: [%2]").arg(m_order.number(), text);
    showDifference();
}

void Varo_Dlg_Weigh::on_ledt_package_weight_returnPressed()
{
    // What is weighed is what stood in the fields when Enter was pressed: a
    // scan typed during the wait below belongs to the next parcel.
    const QString typedWeight = ui->ledt_package_weight->text();
    const QString number = ui->ledt_freight_number->text().trimmed();
    QPointer<Varo_Dlg_Weigh> self(this);
    // One Work over the wait and the confirmation: keys typed meanwhile go to
    // the scan buffer, which offers them once the weighing is done.
    Varo_StationFrame::Work work(m_frame);
    {
        // The scale's reading may still be arriving: wait before confirming.
        // Neither a second Enter nor a click on 确定 meanwhile confirms again.
        const QSignalBlocker blockWeight(ui->ledt_package_weight);
        const QSignalBlocker blockConfirm(ui->btn_confirm);
        QEventLoop wait;
        QTimer::singleShot(500, &wait, &QEventLoop::quit);
        wait.exec();
        if (!self || !isVisible())
            return;
    }
    confirm(number, typedWeight);
}

void Varo_Dlg_Weigh::on_btn_confirm_clicked()
{
    Varo_StationFrame::Work work(m_frame);
    confirm(ui->ledt_freight_number->text().trimmed(), ui->ledt_package_weight->text());
}

void Varo_Dlg_Weigh::confirm(const QString &number, const QString &typedWeight)
{
    qDebug().noquote() << QStringLiteral("freight[%1] weight confirm is: [%2]").arg(m_order.number(), typedWeight);
    const QSignalBlocker blockConfirm(ui->btn_confirm);
    const Outcome outcome = confirmWeight(number, typedWeight);
    if (outcome == Outcome::Clear) {
        clearFields(number);
    } else if (outcome == Outcome::Refused) {
        // Done with the parcel though its number stays to name it: the
        // weight field takes nothing more for it (what was scanned under
        // the refusal is told).
        dropOrder();
        m_frame->holdScan(number);
    } else {
        keepForRetry(outcome);
    }
    activateWindow();
}

Varo_Dlg_Weigh::Outcome Varo_Dlg_Weigh::confirmWeight(const QString &number, const QString &typedWeight)
{
    if (number.isEmpty()) {
        Varo_Call::showInfo(QStringLiteral("请输入物流单号后重试!"));
        return Outcome::Keep;
    }
    const double weight = Varo_WeightCheck::weightFromText(typedWeight);
    if (weight < 1) {
        Varo_Call::showInfo(QStringLiteral("请输入重量后重试!"));
        return Outcome::KeepWeight;
    }
    // Only the order looked up under this very number is weighed.
    if (m_orderNumber.isEmpty() || m_orderNumber != number) {
        Varo_Call::showInfo(QStringLiteral("称重失败, 物流单[") + number
                            + QStringLiteral("]未查询, 请按回车查询后再称重!"));
        m_frame->keepScan();
        return Outcome::Keep;
    }
    // The checks below read this copy: the field may change while a question is open.
    const FreightOrder order = m_order;
    qDebug().noquote() << QStringLiteral("freight[%1] weight difference: %2 g, tolerance %3 g")
                              .arg(order.number(), Varo_WeightCheck::weightText(weight - order.standardWeight()),
                                   QString::number(m_tolerance));
    if (Varo_WeightCheck::exceedsTolerance(weight, order.standardWeight(), m_tolerance)
        && !Varo_Call::ask(QStringLiteral("包裹差值超过所设置的差值, 是否继续称重?")))
        return Outcome::KeepWeight;
    if (!(order.hasIsPacked() && order.isPacked())) {
        Varo_Call::showInfo(QStringLiteral("称重失败, 该单未打包!"));
        return Outcome::Refused;
    }
    if (order.isReturnChanged() && Varo_Call::ask(QStringLiteral("该单为退款单,是否拦截?"))) {
        // Held or not, the parcel is not weighed; a refused hold stays for another try.
        return Varo_ScanPass::holdWaybill(number, QStringLiteral("正在拦截...")) ? Outcome::Clear : Outcome::Keep;
    }
    return weigh(number, weight);
}

Varo_Dlg_Weigh::Outcome Varo_Dlg_Weigh::weigh(const QString &number, double weight)
{
    PassOutboundWeightRequest request;
    request.setFeightOrderNumber(number);
    request.setActualWeight(weight);
    Varo_Call::Options told;
    told.tellFailure = false;
    told.number = number;
    const Varo_CallResult call = Varo_Call::run(request, QStringLiteral("称重确认中..."), QString(), told);
    if (!call.ok()) {
        // The service's own text alone, or the step and the code.
        Varo_Call::showInfo(Varo_Call::errorText(QStringLiteral("称重失败!"), call));
        return Outcome::Clear;
    }
    m_frame->playSuccess();
    m_frame->refreshCount();
    return Outcome::Clear;
}

void Varo_Dlg_Weigh::clearFields(const QString &number)
{
    // A number scanned meanwhile stays in the field.
    m_frame->clearScan(number);
    clearShown();
}

// A click on 确定 took the keyboard from the fields: it goes back to the one
// to correct, its text selected, so the scale's next reading or the next scan
// replaces it. A field that had the keyboard keeps it (selected by the
// message that covered it).
void Varo_Dlg_Weigh::keepForRetry(Outcome outcome)
{
    const QWidget *focused = focusWidget();
    if (focused == ui->ledt_freight_number || focused == ui->ledt_package_weight)
        return;
    if (outcome == Outcome::KeepWeight) {
        activateWindow();
        ui->ledt_package_weight->setFocus();
        ui->ledt_package_weight->selectAll();
        return;
    }
    m_frame->keepScan();
}

void Varo_Dlg_Weigh::on_btn_count_clicked()
{
    if (ui->btn_count->text() == QLatin1String("0"))
        return;
    {
        Varo_Dlg_Scan_Info list(QStringLiteral("WEIGHT"), nullptr);
        list.exec();
    }
    activateWindow();
}
