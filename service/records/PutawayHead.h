#pragma once
// One putaway order. Its lines ("putawayLineList") have no typed accessor:
// the lists put the raw array in with set() and read it back with get().

#include "service/JsonRecord.h"

class PutawayHead : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    RECORD_TEXT(id)
    RECORD_TEXT(number)
    // Inbound type code, shown through typeDisplayName.
    RECORD_TEXT(type)
    RECORD_TEXT(inboundOrderNumber)
    RECORD_TEXT(ownerUserName)
    RECORD_TEXT(storeroomId)
    RECORD_TEXT(storeroomName)
    RECORD_NUMBER(sumQuantity)
    RECORD_TEXT(rowVersion)
    RECORD_RAW(time)
    RECORD_RAW(postTime)
    RECORD_RAW(printTime)
    RECORD_FLAG(isPrinted)
    RECORD_FLAG(isPosted)
    RECORD_FLAG(isSubmit)
    RECORD_TEXT(submitUserName)

    // The print centre writes the print time the print request returned.
    RECORD_SETTER(const QJsonValue &, printTime, PrintTime)
};
