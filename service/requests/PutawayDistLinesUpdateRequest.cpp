/*
 * Rebuilds one putaway line entry from a JSON object, takes its method from storedMethod(), and
 * reads its "putawayLineId" back.
 */
#include "service/requests/PutawayDistLinesUpdateRequest.h"

PutawayDistLinesUpdateRequest::PutawayDistLinesUpdateRequest(const QJsonObject &object)
    : ApiRequest(object)
{
    setMethod(storedMethod());
}

QString PutawayDistLinesUpdateRequest::putawayLineId() const
{
    return value(QStringLiteral("putawayLineId")).toString();
}
