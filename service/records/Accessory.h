#pragma once
// One entry of the pack request's "accessoryList"; built empty and filled.

#include "service/JsonRecord.h"

class Accessory : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    RECORD_SETTER(const QString &, itemId, ItemId)
    RECORD_SETTER(double, quantity, Quantity)
};
