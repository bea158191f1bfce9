/*
 * Rebuilds the batch putaway update from saved JSON text and sets its method name. It splits
 * "putawayDistUpdateRequestList" back into per-entry request objects, keeping the list order.
 */
#include "service/requests/UpdatePutAwayDistBatchRequest.h"

UpdatePutAwayDistBatchRequest::UpdatePutAwayDistBatchRequest(const QString &jsonText)
    : ApiRequest(jsonText)
{
    setMethod(methodName());
}

QList<PutawayDistLinesUpdateRequest> UpdatePutAwayDistBatchRequest::putawayDistUpdateRequestList() const
{
    QList<PutawayDistLinesUpdateRequest> entries;
    // A missing or non-array key gives an empty array, so the result is then empty; a non-object
    // element becomes an entry with an empty object.
    const QJsonArray orders = value(QStringLiteral("putawayDistUpdateRequestList")).toArray();
    for (const QJsonValue &order : orders)
        entries.append(PutawayDistLinesUpdateRequest(order.toObject()));
    return entries;
}
