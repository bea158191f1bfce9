#pragma once
// One e-commerce store of the list loaded at login.

#include "service/records/IdNameRecord.h"

class EcommerceStore : public IdNameRecord
{
public:
    using IdNameRecord::IdNameRecord;
};
