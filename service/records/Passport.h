#pragma once
// The login result. Every value is raw; callers convert it to text.

#include "service/JsonRecord.h"

class Passport : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    // The session id handed to the API client.
    RECORD_RAW(id)
    RECORD_RAW(userName)
    RECORD_RAW(userId)
    RECORD_RAW(createdBy)
};
