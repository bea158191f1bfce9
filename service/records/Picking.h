#pragma once
// A pick list as the print centre shows and prints it, with its lines.

#include "service/JsonRecord.h"
#include "service/records/PickingLine.h"

class Picking : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    VARO_TEXT(id)
    VARO_TEXT(number)
    // "MERGE" marks a merged pick list, printed with its own template.
    VARO_TEXT(type)
    VARO_TEXT(ownerUserName)
    VARO_TEXT(carrierName)
    VARO_FLAG(isPrinted)
    VARO_TEXT(outboundNumber)
    VARO_TEXT(freightOrderId)
    VARO_TEXT(freightOrderNumber)
    VARO_TEXT(pickingBoxLabel)
    VARO_TEXT(remark)
    VARO_RAW(creationTime)
    VARO_LIST(PickingLine, pickingLineList)

    VARO_SETTER(const QString&, outboundNumber, OutboundNumber)
};
