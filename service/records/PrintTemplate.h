#pragma once
// One waybill print template of the service, chosen by carrier and type.

#include "service/JsonRecord.h"
#include "service/records/PrintTemplateItem.h"

class PrintTemplate : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    RECORD_TEXT(carrierId)
    // Compared with the freight order's "type".
    RECORD_TEXT(type)
    // Page size in millimetres.
    RECORD_NUMBER(sizeWidth)
    RECORD_NUMBER(sizeHeight)
    // The service sends the items as JSON text holding an array; a value that
    // is no string, or text that is no array, gives no items.
    QList<PrintTemplateItem> itemConfig() const;
    // Printed in place of the items "自定义1" to "自定义5".
    RECORD_TEXT(customFirst)
    RECORD_TEXT(customSecond)
    RECORD_TEXT(customThree)
    RECORD_TEXT(customFour)
    RECORD_TEXT(customFive)
};
