/*
 * Freight-order calls for the lists: updating a number without showing failures, wording a failure
 * for the user, and fetching orders by id into a hash.
 */
#include "lists/Varo_FreightActions.h"

#include "service/Varo_Helpers.h"
#include "service/requests/FreightOrderFindRequest.h"
#include "service/requests/FreightOrderUpdateRequest.h"

#include <QJsonValue>

namespace Varo_FreightActions {

Varo_CallResult updateNumber(const FreightOrder &order, const QString &number, const QString &type)
{
    FreightOrderUpdateRequest request;
    request.setId(order.id());
    request.setNumber(number);
    // The row version read with the order goes back with the update.
    request.setRowVersion(order.rowVersion());
    request.setType(type);
    request.setCarrierId(order.carrierId());
    request.setCarrierName(order.carrierName());
    Varo_Call::Options quiet;
    quiet.tellFailure = false;
    // The number rides in the options so an unknown outcome can be reported with it, as reasonText
    // does.
    quiet.number = number;
    return Varo_Call::run(request, QStringLiteral("正在更新物流单号..."), QString(), quiet);
}

QString reasonText(const QString &head, const QString &step, const Varo_CallResult &result)
{
    // The head names a failure, which a call not waited for may not be.
    if (result.outcomeUnknown())
        return Varo_Call::unknownOutcomeText(result.number);
    return head + QStringLiteral("\n原因: ") + Varo_Call::errorText(step, result);
}

QHash<QString, FreightOrder> findByIds(const QStringList &ids)
{
    FreightOrderFindRequest request;
    QList<QJsonValue> values;
    for (const QString &id : ids)
        values.append(id);
    request.setIds(values);
    // A page size of 0 is sent with the id list.
    request.setPageSize(0);
    Varo_Call::Options quiet;
    quiet.tellFailure = false;
    const Varo_CallResult reply = Varo_Call::run(request, QStringLiteral("物流单数据查询中……"), QString(), quiet);
    QHash<QString, FreightOrder> found;
    // A failed call returns an empty hash, the same as when no ids are found.
    if (reply.ok()) {
        for (const FreightOrder &order : jsonArrayToRecords<FreightOrder>(reply.result))
            found.insert(order.id(), order); // a later entry replaces an earlier one
    }
    return found;
}

} // namespace Varo_FreightActions
