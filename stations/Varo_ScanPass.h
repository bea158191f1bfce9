#pragma once
// The pass step of the scan line: fetch a waybill's outbound orders, refuse
// what may not pass, offer a refunded waybill for a hold, and pass the rest.
// The hold is shared with the weighing and shipping stations.
// Each call runs behind the busy overlay; every message covers the active
// window. The waybill number is always sent as the operator entered it.

#include "service/records/OutboundHead.h"

#include "widgets/Varo_Call.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace Varo_ScanPass {

// The outbound orders of the waybill, in the service's order; empty when the
// query failed or found nothing (either told).
QVector<OutboundHead> queryScan(const QString &waybillNumber);

// Why the waybill may not pass (only its first order is examined), or empty.
QString checkScan(const QVector<OutboundHead> &orders);

// Reports the freight orders as passed; plays the success tone when the
// service accepted, else tells the failure. True when accepted. `number`:
// the waybill passed, when it is one.
bool scanPass(const QStringList &freightOrderIds, const QString &number = QString());

// The refund hold: asks `question`; on "是" holds the waybill and tells how
// it went. Declined leaves the caller to go on with its own step.
enum class RefundHold { Declined, Held, HoldFailed };
RefundHold offerRefundHold(const QString &waybillNumber, const QString &question);

// Holds the waybill at the service behind busyText and says "拦截成功!", or
// tells the refusal: the service's first message, or all of them, one per
// line, with allMessages. True when it was held.
bool holdWaybill(const QString &waybillNumber, const QString &busyText, bool allMessages = false);

// The service's every message, one per line; without any, its single text
// (a network failure's, for one).
QString serviceMessages(const Varo_CallResult &call);

// The whole pass step of one waybill (orders not empty): a refunded waybill
// is offered for a hold first ("是" holds it and ends the step), then the
// refusals, then the pass. True only when the waybill was passed.
bool passOrHold(const QString &waybillNumber, QVector<OutboundHead> orders);

} // namespace Varo_ScanPass
