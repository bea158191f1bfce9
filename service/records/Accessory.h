#pragma once
// One entry of the pack request's "accessoryList"; built empty and filled.

#include "service/JsonRecord.h"

class Accessory : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    VARO_SETTER(const QString&, itemId, ItemId)
    VARO_SETTER(double, quantity, Quantity)
};
