/*
 * Carries out the scan line's pass step for one waybill, plus the hold used by other stations.
 * passOrHold drives the step: it offers a refunded waybill for a hold through offerRefundHold and
 * holdWaybill, applies checkScan's refusals, and reports the first order's freight order id
 * through scanPass. queryScan supplies the orders it examines.
 */
#include "stations/Varo_ScanPass.h"

#include "service/requests/GetScanRequest.h"
#include "service/requests/OutboundHeadByFreightOrderHoldRequest.h"
#include "service/requests/ScanPassBatchRequest.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_Dlg_PromptTone.h"
#include "widgets/Varo_StationFrame.h"

#include <QJsonValue>

namespace Varo_ScanPass {

bool holdWaybill(const QString &waybillNumber, const QString &busyText, bool allMessages)
{
    OutboundHeadByFreightOrderHoldRequest request;
    request.setFreightOrderNumber(waybillNumber);
    const QString failure = QStringLiteral("拦截失败! ");
    Varo_Call::Options quiet;
    quiet.tellFailure = false;
    quiet.number = waybillNumber;
    // Failures are not told by run, so the one message below reports the refusal, with either the
    // first or all service messages.
    const Varo_CallResult call = Varo_Call::run(request, busyText, failure, quiet);
    if (call.ok())
        Varo_Call::showInfo(QStringLiteral("拦截成功!"));
    else
        Varo_Call::showInfo(Varo_Call::failureMessage(
            failure, call.code, allMessages ? serviceMessages(call) : call.error, call.cause, call.number));
    return call.ok();
}

QString serviceMessages(const Varo_CallResult &call)
{
    // An allErrors made only of whitespace counts as empty, and the single error text is used.
    return call.allErrors.trimmed().isEmpty() ? call.error : call.allErrors;
}

QVector<OutboundHead> queryScan(const QString &waybillNumber)
{
    GetScanRequest request;
    request.setFeightOrderNumber(waybillNumber);
    request.setPageSize(QJsonValue(QStringLiteral("0")));
    // The number is outside text: joined, never used as a format.
    const QString failure = QStringLiteral("查询[") + waybillNumber + QStringLiteral("]失败!");
    Varo_Call::Options options;
    options.number = waybillNumber;
    const Varo_CallResult call = Varo_Call::run(request, QStringLiteral("正在查询物流单信息..."), failure, options);
    // A failed query returns empty without a second message here.
    if (!call.ok())
        return {};
    const QVector<OutboundHead> orders =
        jsonArrayToRecords<OutboundHead>(call.reply.value(QStringLiteral("result")).toArray());
    if (orders.isEmpty())
        Varo_StationFrame::tellNotFound(failure, waybillNumber);
    return orders;
}

QString checkScan(const QVector<OutboundHead> &orders)
{
    if (orders.isEmpty())
        return QStringLiteral("扫描失败, 参数为空!");
    // Only the first order is examined, and the checks run in this order: a waybill that is both
    // scanned and refunded gets the "已扫描" text.
    if (orders.first().isScaned())
        return QStringLiteral("扫描失败, 该单已扫描!");
    if (orders.first().isReturnChanged())
        return QStringLiteral("扫描失败, 该单已退款!");
    return QString();
}

bool scanPass(const QStringList &freightOrderIds, const QString &number)
{
    ScanPassBatchRequest request;
    request.setIds(freightOrderIds);
    Varo_Call::Options options;
    options.number = number;
    const Varo_CallResult call =
        Varo_Call::run(request, QStringLiteral("扫描确认中..."), QStringLiteral("扫描失败!"), options);
    if (!call.ok())
        return false;
    // deleteLater leaves the deletion to the event loop, so the tone object outlives this call.
    auto *tone = new Varo_Dlg_PromptTone;
    tone->play(Varo_Dlg_PromptTone::Success);
    tone->deleteLater();
    return true;
}

RefundHold offerRefundHold(const QString &waybillNumber, const QString &question)
{
    if (!Varo_Call::ask(question))
        return RefundHold::Declined;
    // Only "是" reaches the hold; its outcome decides between Held and HoldFailed.
    return holdWaybill(waybillNumber, QStringLiteral("正在拦截......")) ? RefundHold::Held : RefundHold::HoldFailed;
}

bool passOrHold(const QString &waybillNumber, QVector<OutboundHead> orders)
{
    if (orders.isEmpty()) {
        // With no orders, checkScan yields the empty-parameters text.
        Varo_Call::showInfo(checkScan(orders));
        return false;
    }
    // Held or not, a waybill offered for the hold is not passed.
    if (orders.first().isReturnChanged()
        && offerRefundHold(waybillNumber, QStringLiteral("该单为退款单, 是否拦截?")) != RefundHold::Declined)
        return false;
    // A refunded waybill whose hold was declined still stops here: checkScan refuses it as
    // refunded, so a refunded waybill never passes.
    const QString refusal = checkScan(orders);
    if (!refusal.isEmpty()) {
        Varo_Call::showInfo(refusal);
        return false;
    }
    const QString id = orders.first().freightOrderId();
    // An order without an id is refused before any pass request is sent.
    if (id.isEmpty()) {
        Varo_Call::showInfo(Varo_Call::unusableReplyText(QStringLiteral("扫描失败!")));
        return false;
    }
    // Only the first order's freight order id is passed, together with the waybill number for
    // messages.
    return scanPass({id}, waybillNumber);
}

} // namespace Varo_ScanPass
