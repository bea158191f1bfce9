/*
 * Builds the carrier and freight order that the waybill printing tests feed in, each from a JSON
 * object handed to the record's own constructor. waybillCarrier varies a carrier by its id and by
 * which optional fields are present. waybillOrder fixes every address, routing code and the single
 * outbound order, so orders differ only in number, carrier id and goods lines; goodsLine makes
 * those lines one JSON object at a time.
 */
#pragma once
// Carriers and freight orders for the waybill printing tests.

#include "service/Varo_Session.h"
#include "service/records/FreightOrder.h"

#include <QJsonArray>
#include <QJsonObject>

namespace varo::test {

// A carrier as login loads it; an empty code set leaves out "sysCarrier".
inline Carrier waybillCarrier(const QString &id, const QString &codeOrder, const QString &paymentMethod = QString(),
                              const QString &account = QString())
{
    // The name is derived from the id, so carrier "7" is named "承运商7".
    QJsonObject json{{"id", id}, {"name", "承运商" + id}};
    // With codeOrder empty the whole "sysCarrier" object is left out rather than written empty;
    // when present, its "taobaoCode" is always "SF".
    if (!codeOrder.isEmpty())
        json.insert("sysCarrier", QJsonObject{{"codeOrder", codeOrder}, {"taobaoCode", "SF"}});
    // Payment method and settlement account are likewise left out when empty, so a test can build
    // a carrier lacking either one.
    if (!paymentMethod.isEmpty())
        json.insert("paymentMethod", paymentMethod);
    if (!account.isEmpty())
        json.insert("settlementAccountNumber", account);
    return Carrier(json);
}

// An order with receiver, sender, routing codes, one outbound order and the
// given goods lines (item number, name, 规格 code, quantity).
inline FreightOrder waybillOrder(const QString &number, const QString &carrierId, const QJsonArray &lines = {})
{
    // Every order has id "FO-1" and "totalCount" 3, whatever lines holds; with no lines given,
    // "outboundLineList" is an empty array.
    return FreightOrder(QJsonObject{
        {"id", "FO-1"},
        {"number", number},
        {"carrierId", carrierId},
        {"type", "ELECTRONIC"},
        {"shipToContactName", "张三"},
        {"shipToContactPhone", "13800138000"},
        {"shipToCountryName", "中国"},
        {"shipToProvinceName", "广东省"},
        {"shipToCityName", "深圳市"},
        {"shipToDistrictName", "南山区"},
        {"shipToTownName", "粤海街道"},
        {"shipToAddress", "科技园一路8号"},
        {"shipToPostCode", "518057"},
        {"shipFromContactName", "李四"},
        {"shipFromContactPhone", "02161234567"},
        {"shipFromCountryName", "中国"},
        {"shipFromProvinceName", "上海市"},
        {"shipFromCityName", "上海市"},
        {"shipFromDistrictName", "浦东新区"},
        {"shipFromLocationAddress", "张江路99号"},
        {"shopName", "瓦罗旗舰店"},
        {"paintMarker", "华南-A12"},
        {"destinationCode", "755WF"},
        {"fromDeliveryName", "上海分拣中心"},
        {"fromDeliveryCode", "021A"},
        {"toDeliveryName", "深圳转运中心"},
        {"toDeliveryCode", "755B"},
        {"totalCount", 3},
        {"outboundHeadList", QJsonArray{QJsonObject{{"number", "OB-1"}, {"memberName", "会员王五"}}}},
        {"outboundLineList", lines},
    });
}

inline QJsonObject goodsLine(const QString &itemNumber, const QString &name, const QString &specCode, double quantity)
{
    return QJsonObject{
        {"itemNumber", itemNumber}, {"itemName", name}, {"itemSpecCode", specCode}, {"quantity", quantity}};
}

} // namespace varo::test
