#pragma once
// One line of a putaway order with the locator assignments made so far.

#include "service/records/ItemLineRecord.h"
#include "service/records/PutawayDist.h"

class PutawayLine : public ItemLineRecord
{
public:
    using ItemLineRecord::ItemLineRecord;

    RECORD_TEXT(id)
    RECORD_TEXT(lotNumber)
    RECORD_TEXT(toLocatorName)
    RECORD_NUMBER(existQuantity)
    RECORD_LIST(PutawayDist, putawayDistList)

    // Replaces the whole array with the assignments' objects, in order.
    void setPutawayDistList(const QList<QJsonValue> &values)
    {
        QJsonArray array;
        for (const QJsonValue &value : values)
            array.append(value);
        put(QStringLiteral("putawayDistList"), array);
    }
};
