#pragma once
// One customer of the list loaded at login.

#include "service/records/IdNameRecord.h"

class Customer : public IdNameRecord
{
public:
    using IdNameRecord::IdNameRecord;
};
