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
    VARO_TEXT(id)
    VARO_TEXT(number)
    VARO_TEXT(rowVersion)
    // "PAPER" or "ELECTRONIC".
    VARO_TEXT(type)
    VARO_TEXT(carrierId)
    VARO_TEXT(carrierName)
    VARO_CHECKED_FLAG(isCainiaoEnabled, IsCainiaoEnabled)

    // Processing states; only JSON true counts.
    VARO_FLAG(isPrinted)
    VARO_CHECKED_FLAG(isScaned, IsScaned)
    VARO_CHECKED_FLAG(isPacked, IsPacked)
    VARO_CHECKED_FLAG(isWeighted, IsWeighted)
    VARO_FLAG(isShipped)
    VARO_FLAG(isReturnChanged)

    // Receiver and sender.
    VARO_TEXT(shipToContactName)
    VARO_TEXT(shipToContactPhone)
    VARO_TEXT(shipToCountryName)
    VARO_TEXT(shipToProvinceName)
    VARO_TEXT(shipToCityName)
    VARO_TEXT(shipToDistrictName)
    VARO_TEXT(shipToTownName)
    VARO_TEXT(shipToAddress)
    VARO_TEXT(shipToPostCode)
    VARO_TEXT(shipFromContactName)
    VARO_TEXT(shipFromContactPhone)
    VARO_TEXT(shipFromCountryName)
    VARO_TEXT(shipFromProvinceName)
    VARO_TEXT(shipFromCityName)
    VARO_TEXT(shipFromDistrictName)
    VARO_TEXT(shipFromLocationAddress)

    // Routing codes printed on waybills.
    VARO_TEXT(paintMarker)
    VARO_CHECKED_TEXT(packCenterName, PackCenterName)
    VARO_CHECKED_TEXT(packCenterCode, PackCenterCode)
    VARO_CHECKED_TEXT(destinationCode, DestinationCode)
    VARO_TEXT(fromDeliveryName)
    VARO_TEXT(fromDeliveryCode)
    VARO_TEXT(toDeliveryName)
    VARO_TEXT(toDeliveryCode)
    VARO_TEXT(customerId)

    // Order data, amounts and weights.
    VARO_TEXT(platOrderNumber)
    VARO_TEXT(shopName)
    VARO_TEXT(storeHouseName)
    VARO_TEXT(sourceType)
    VARO_TEXT(sourceNumber)
    VARO_TEXT(batchNumber)
    VARO_TEXT(priority)
    VARO_TEXT(remark)
    VARO_TEXT(sourceSummary)
    VARO_INT(totalCount)
    VARO_NUMBER(paidAmount)
    VARO_NUMBER(originalFreightFee)
    VARO_NUMBER(weight)
    VARO_NUMBER(standardWeight)

    // Lists; "outboundHeadList" is also read raw through get().
    VARO_LIST(OutboundHead, outboundHeadList)
    VARO_LIST(OutboundLine, outboundLineList)
    VARO_TEXT_LIST(orderNumberList)

    // The waybill print list brings a row up to date after a change.
    VARO_SETTER(const QString&, number, Number)
    VARO_SETTER(const QString&, carrierId, CarrierId)
    VARO_SETTER(const QString&, carrierName, CarrierName)
};
