/*
 * Builds JSON fixtures shaped like the service's outbound replies: goods lines, outbound orders
 * that embed their freight order, get.scan replies, freight order records, accepted confirmations
 * and rows of the pending-waybill list. Every freight order id is "FO-" plus the waybill number,
 * so an order, its embedded freight order and a separately built freight row or record for the
 * same waybill all refer to one another. scanReplyFor chains outboundLine into outboundOrder and
 * wraps the result in a RouterReply. OrderFlags and FreightFlags select only the state booleans;
 * every other field is fixed or derived from the ids passed in.
 */
#pragma once
// Outbound orders and freight orders as the outbound stations' methods return
// them, and the rows of the pending-waybill list.

#include "tests/support/TestRouterService.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace varo::test {

// One goods line; an empty type leaves "itemType" out.
inline QJsonObject outboundLine(const QString &id, const QString &barcode, double quantity,
                                const QString &itemType = QString())
{
    // Each text field is derived from the id, so lines stay distinguishable; for example, id "L1"
    // gives itemNumber "HH-L1". The unit price is always 12.5.
    QJsonObject line{{"id", id},
                     {"itemNumber", "HH-" + id},
                     {"itemName", "商品" + id},
                     {"itemBarcode", barcode},
                     {"itemSpecCode", "GG-" + id},
                     {"itemSpecName", "规格" + id},
                     {"unitPrice", 12.5},
                     {"quantity", quantity}};
    // An empty type leaves the key absent rather than holding an empty string, so a test can cover
    // a line with no itemType.
    if (!itemType.isEmpty())
        line.insert("itemType", itemType);
    return line;
}

// All flags default to false. Only freightOrderRow reads packed; outboundOrder ignores it.
struct OrderFlags
{
    bool scanned = false;
    bool refunded = false;
    bool packed = false;
};

// An outbound order of the freight order "FO-<waybill>" with its receiver.
inline QJsonObject outboundOrder(const QString &id, const QString &number, const QString &waybill,
                                 const QJsonArray &lines, OrderFlags flags = {})
{
    // This embedded id matches freightOrderId below and the ids from freightOrderRow and
    // freightOrderRecord for the same waybill.
    const QJsonObject freight{{"id", "FO-" + waybill},          {"number", waybill},
                              {"shipToContactName", "张三"},    {"shipToContactPhone", "13800000001"},
                              {"shipToProvinceName", "浙江省"}, {"shipToCityName", "杭州市"},
                              {"shipToDistrictName", "西湖区"}, {"shipToAddress", "古墩路88号"},
                              {"originalFreightFee", 12},       {"paidAmount", 99}};
    return QJsonObject{{"id", id},
                       {"number", number},
                       {"freightOrderId", "FO-" + waybill},
                       {"freightOrderNumber", waybill},
                       {"customerName", "杭州优选"},
                       {"memberName", "会员王五"},
                       {"batchNumber", "PC-7"},
                       {"isScaned", flags.scanned},
                       {"isReturnChanged", flags.refunded},
                       {"freightOrder", freight},
                       {"outboundLineList", lines}};
}

// The get.scan reply for one waybill with one single-line order.
inline RouterReply scanReplyFor(const QString &waybill, OrderFlags flags = {})
{
    // Waybill "SF1" yields order id "OB-ID-SF1", number "CK-SF1" and one line "L1" with quantity
    // 1.
    return RouterReply::result(
        {outboundOrder("OB-ID-" + waybill, "CK-" + waybill, waybill, {outboundLine("L1", "6901234567892", 1)}, flags)});
}

// A freight order as freightOrder.find returns it for one waybill.
inline QJsonObject freightOrderRow(const QString &waybill, OrderFlags flags = {})
{
    // totalCount is fixed at 1, which matches the single-line order of scanReplyFor.
    return QJsonObject{{"id", "FO-" + waybill},
                       {"number", waybill},
                       {"carrierId", "3001"},
                       {"shipToContactName", "张三"},
                       {"shipToAddress", "古墩路88号"},
                       {"totalCount", 1},
                       {"isScaned", flags.scanned},
                       {"isPacked", flags.packed},
                       {"isReturnChanged", flags.refunded}};
}

// A confirmation the service accepted (ship, weigh, hold).
inline RouterReply acceptedReply()
{
    // Both errors and result are empty arrays.
    return RouterReply::json({{"errors", QJsonArray()}, {"result", QJsonArray()}});
}

// Defaults describe a freight order that is packed but not weighed, shipped or refunded.
struct FreightFlags
{
    bool packed = true;
    bool weighed = false;
    bool shipped = false;
    bool refunded = false;
};

// A freight order as "api.transpation.freightOrder.find" returns it, with id
// "FO-<number>", its receiver and its station states.
inline QJsonObject freightOrderRecord(const QString &number, double standardWeight, FreightFlags flags = {})
{
    // isPrinted and isScaned are always true here; only the later states come from flags.
    return QJsonObject{{"id", "FO-" + number},
                       {"number", number},
                       {"type", "ELECTRONIC"},
                       {"carrierId", "3001"},
                       {"carrierName", "顺丰速运"},
                       {"shipToContactName", "李四"},
                       {"shipToContactPhone", "13900000002"},
                       {"shipToCountryName", "中国"},
                       {"shipToProvinceName", "广东省"},
                       {"shipToCityName", "深圳市"},
                       {"shipToDistrictName", "南山区"},
                       {"shipToTownName", "粤海街道"},
                       {"shipToAddress", "科技园路1号"},
                       {"isPrinted", true},
                       {"isScaned", true},
                       {"isPacked", flags.packed},
                       {"isWeighted", flags.weighed},
                       {"isShipped", flags.shipped},
                       {"isReturnChanged", flags.refunded},
                       {"standardWeight", standardWeight}};
}

// n rows of the pending list, numbered from first.
inline QJsonArray pendingRows(int first, int n)
{
    QJsonArray rows;
    // An n of zero or less adds no rows and returns an empty array.
    for (int i = first; i < first + n; ++i) {
        QJsonArray outbound;
        // Each row gets i % 3 outbound numbers, cycling through 0, 1 and 2. For example, i = 4
        // gives id "1004", number "SF100004" and outbound numbers ["CK4-1"], while i = 3 gives
        // none.
        for (int k = 0; k < i % 3; ++k)
            outbound.append(QStringLiteral("CK%1-%2").arg(i).arg(k + 1));
        rows.append(QJsonObject{{"id", QString::number(1000 + i)},
                                {"number", QStringLiteral("SF%1").arg(100000 + i)},
                                {"carrierName", "顺丰速运"},
                                {"outboundNumbers", outbound}});
    }
    return rows;
}

} // namespace varo::test
