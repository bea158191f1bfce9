#pragma once
// One store user (putaway staff member), the owner filter of the putaway list.

#include "service/records/IdNameRecord.h"

class StoreUser : public IdNameRecord
{
public:
    using IdNameRecord::IdNameRecord;
};
