#pragma once
// A box of the sorting wall; its name is what the box's LED panel shows.

#include "service/records/IdNameRecord.h"

class PickingBox : public IdNameRecord
{
public:
    using IdNameRecord::IdNameRecord;
};
