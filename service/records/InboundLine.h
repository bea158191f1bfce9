#pragma once
// One line of an inbound order.

#include "service/records/ItemLineRecord.h"

class InboundLine : public ItemLineRecord
{
public:
    using ItemLineRecord::ItemLineRecord;
};
