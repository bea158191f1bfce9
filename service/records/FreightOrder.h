#pragma once
// One freight order (waybill): carrier, receiver and sender, station states,
// and the outbound orders and lines it ships.

#include "service/JsonRecord.h"
#include "service/records/OutboundHead.h"
#include "service/records/OutboundLine.h"

class FreightOrder : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    // Identity, type and carrier. "jdCode" has no accessor: the print centre
    // writes it with set() and the JD layout reads it with get().
    RECORD_TEXT(id)
    RECORD_TEXT(number)
    RECORD_TEXT(rowVersion)
    // "PAPER" or "ELECTRONIC".
    RECORD_TEXT(type)
    RECORD_TEXT(carrierId)
    RECORD_TEXT(carrierName)
    RECORD_CHECKED_FLAG(isCainiaoEnabled, IsCainiaoEnabled)

    // Processing states; only JSON true counts.
    RECORD_FLAG(isPrinted)
    RECORD_CHECKED_FLAG(isScaned, IsScaned)
    RECORD_CHECKED_FLAG(isPacked, IsPacked)
    RECORD_CHECKED_FLAG(isWeighted, IsWeighted)
    RECORD_FLAG(isShipped)
    RECORD_FLAG(isReturnChanged)

    // Receiver and sender.
    RECORD_TEXT(shipToContactName)
    RECORD_TEXT(shipToContactPhone)
    RECORD_TEXT(shipToCountryName)
    RECORD_TEXT(shipToProvinceName)
    RECORD_TEXT(shipToCityName)
    RECORD_TEXT(shipToDistrictName)
    RECORD_TEXT(shipToTownName)
    RECORD_TEXT(shipToAddress)
    RECORD_TEXT(shipToPostCode)
    RECORD_TEXT(shipFromContactName)
    RECORD_TEXT(shipFromContactPhone)
    RECORD_TEXT(shipFromCountryName)
    RECORD_TEXT(shipFromProvinceName)
    RECORD_TEXT(shipFromCityName)
    RECORD_TEXT(shipFromDistrictName)
    RECORD_TEXT(shipFromLocationAddress)

    // Routing codes printed on waybills.
    RECORD_TEXT(paintMarker)
    RECORD_CHECKED_TEXT(packCenterName, PackCenterName)
    RECORD_CHECKED_TEXT(packCenterCode, PackCenterCode)
    RECORD_CHECKED_TEXT(destinationCode, DestinationCode)
    RECORD_TEXT(fromDeliveryName)
    RECORD_TEXT(fromDeliveryCode)
    RECORD_TEXT(toDeliveryName)
    RECORD_TEXT(toDeliveryCode)
    RECORD_TEXT(customerId)

    // Order data, amounts and weights.
    RECORD_TEXT(platOrderNumber)
    RECORD_TEXT(shopName)
    RECORD_TEXT(storeHouseName)
    RECORD_TEXT(sourceType)
    RECORD_TEXT(sourceNumber)
    RECORD_TEXT(batchNumber)
    RECORD_TEXT(priority)
    RECORD_TEXT(remark)
    RECORD_TEXT(sourceSummary)
    RECORD_INT(totalCount)
    RECORD_NUMBER(paidAmount)
    RECORD_NUMBER(originalFreightFee)
    RECORD_NUMBER(weight)
    RECORD_NUMBER(standardWeight)

    // Lists; "outboundHeadList" is also read raw through get().
    RECORD_LIST(OutboundHead, outboundHeadList)
    RECORD_LIST(OutboundLine, outboundLineList)
    RECORD_TEXT_LIST(orderNumberList)

    // The waybill print list brings a row up to date after a change.
    RECORD_SETTER(const QString &, number, Number)
    RECORD_SETTER(const QString &, carrierId, CarrierId)
    RECORD_SETTER(const QString &, carrierName, CarrierName)
};
