#pragma once
// A pick list as the print centre shows and prints it, with its lines.

#include "service/JsonRecord.h"
#include "service/records/PickingLine.h"

class Picking : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    RECORD_TEXT(id)
    RECORD_TEXT(number)
    // "MERGE" marks a merged pick list, printed with its own template.
    RECORD_TEXT(type)
    RECORD_TEXT(ownerUserName)
    RECORD_TEXT(carrierName)
    RECORD_FLAG(isPrinted)
    RECORD_TEXT(outboundNumber)
    RECORD_TEXT(freightOrderId)
    RECORD_TEXT(freightOrderNumber)
    RECORD_TEXT(pickingBoxLabel)
    RECORD_TEXT(remark)
    RECORD_RAW(creationTime)
    RECORD_LIST(PickingLine, pickingLineList)

    RECORD_SETTER(const QString &, outboundNumber, OutboundNumber)
};
