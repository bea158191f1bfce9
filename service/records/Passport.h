#pragma once
// The login result. Every value is raw; callers convert it to text.

#include "service/JsonRecord.h"

class Passport : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    // The session id handed to the API client.
    VARO_RAW(id)
    VARO_RAW(userName)
    VARO_RAW(userId)
    VARO_RAW(createdBy)
};
