#pragma once
// One putaway order. Its lines ("putawayLineList") have no typed accessor:
// the lists put the raw array in with set() and read it back with get().

#include "service/JsonRecord.h"

class PutawayHead : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    VARO_TEXT(id)
    VARO_TEXT(number)
    // Inbound type code, shown through typeDisplayName.
    VARO_TEXT(type)
    VARO_TEXT(inboundOrderNumber)
    VARO_TEXT(ownerUserName)
    VARO_TEXT(storeroomId)
    VARO_TEXT(storeroomName)
    VARO_NUMBER(sumQuantity)
    VARO_TEXT(rowVersion)
    VARO_RAW(time)
    VARO_RAW(postTime)
    VARO_RAW(printTime)
    VARO_FLAG(isPrinted)
    VARO_FLAG(isPosted)
    VARO_FLAG(isSubmit)
    VARO_TEXT(submitUserName)

    // The print centre writes the print time the print request returned.
    VARO_SETTER(const QJsonValue&, printTime, PrintTime)
};
