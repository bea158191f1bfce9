#pragma once
// What the waybill print list's actions share: storing a number on one
// freight order, finding orders again by id, and the failure text with the
// service's reason.

#include "service/records/FreightOrder.h"
#include "widgets/Varo_Call.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace Varo_FreightActions {

// "api.transpation.freightOrder.update" with id, number, rowVersion, type and
// the order's carrier, behind "正在更新物流单号..."; the failure is not shown.
Varo_CallResult updateNumber(const FreightOrder &order, const QString &number, const QString &type);

// head + "\n原因: " + the service's text, or a fixed text naming `step` and
// the result code when the service said nothing. Built by concatenation:
// head and the service text are outside text. A call not waited for is told
// as such alone: its outcome is unknown.
QString reasonText(const QString &head, const QString &step, const Varo_CallResult &result);

// The orders with these ids as the service has them now ("ids", "pageSize"
// 0), indexed by id; empty when the call fails (nothing is shown).
QHash<QString, FreightOrder> findByIds(const QStringList &ids);

} // namespace Varo_FreightActions
