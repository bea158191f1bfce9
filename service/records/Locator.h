#pragma once
// One locator the putaway station can assign goods to.

#include "service/records/IdNameRecord.h"

class Locator : public IdNameRecord
{
public:
    using IdNameRecord::IdNameRecord;
};
