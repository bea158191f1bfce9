#pragma once
// One line of a putaway order with the locator assignments made so far.

#include "service/JsonRecord.h"
#include "service/records/PutawayDist.h"

class PutawayLine : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    VARO_TEXT(id)
    VARO_TEXT(itemNumber)
    VARO_TEXT(itemName)
    VARO_TEXT(itemSpecCode)
    VARO_TEXT(itemSpecName)
    VARO_TEXT(itemBarcode)
    VARO_TEXT(itemUom)
    VARO_TEXT(lotNumber)
    VARO_TEXT(toLocatorName)
    VARO_NUMBER(quantity)
    VARO_NUMBER(existQuantity)
    VARO_LIST(PutawayDist, putawayDistList)

    // Replaces the whole array with the assignments' objects, in order.
    void setPutawayDistList(const QList<QJsonValue>& values)
    {
        QJsonArray array;
        for (const QJsonValue& value : values)
            array.append(value);
        put(QStringLiteral("putawayDistList"), array);
    }
};
