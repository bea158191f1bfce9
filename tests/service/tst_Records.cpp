// The record classes over realistic service objects: nesting, irregular key
// spellings, setters that build request entries, pick-list conversion and
// the print template's item text.

#include "service/records/Accessory.h"
#include "service/records/Batch.h"
#include "service/records/Carrier.h"
#include "service/records/Customer.h"
#include "service/records/CustomerSet.h"
#include "service/records/EcommerceStore.h"
#include "service/records/FreightOrder.h"
#include "service/records/InboundHead.h"
#include "service/records/InventoryItem.h"
#include "service/records/Locator.h"
#include "service/records/OutboundDetail.h"
#include "service/records/OutboundInvoicing.h"
#include "service/records/Passport.h"
#include "service/records/PickingOutboundRow.h"
#include "service/records/PrintTemplate.h"
#include "service/records/PutawayOrder.h"
#include "service/records/StoreUser.h"

#include <QtTest>

#include <functional>

namespace {

// Unlike the helper in the other test file, a fixture that is not valid JSON stops the run through
// qFatal with the parser's message. Valid text that is not an object, such as an array, still
// gives an empty object.
QJsonObject parse(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("test fixture is not JSON: %s", qPrintable(error.errorString()));
    return document.object();
}

// A freight order as "api.transpation.freightOrder.find" returns it with all
// outbound orders and pick lists.
const QByteArray freightOrderReply = R"({
    "id": "F-1", "number": "SF1001", "type": "PAPER", "carrierId": "C-SF",
    "isScaned": true, "isShipped": false, "totalCount": 3,
    "orderNumberList": ["TB-1", "TB-2"],
    "outboundHeadList": [
        {"id": "O-1", "number": "OUT-1", "type": "EC_SHIPMENT", "time": "1600000000000",
         "outboundLineList": [
             {"itemNumber": "I-1", "itemBarcode": "690001", "quantity": 2},
             {"itemNumber": "I-2", "itemType": "SERVICE", "quantity": 1}],
         "pickingHeadList": [{"number": "P-1", "isPrinted": true}],
         "freightOrder": {"number": "SF1001"}},
        {"id": "O-2", "number": "OUT-2"}
    ],
    "outboundLineList": [{"itemNumber": "I-1"}]
})";

} // namespace

// Each test builds records from literal service objects and checks what the getters, setters and
// converters do with them.
class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void freightOrderNesting();
    void freightOrderSettersKeepOtherKeys();
    void irregularSpellings_data();
    void irregularSpellings();
    void outboundDetailMissingParts();
    void putawayOrderAndLines();
    void putawayDistributionEntries();
    void accessoryEntries();
    void pickingRecordsFromAssociationRows();
    void pickingBoxOfRow();
    void printTemplateItems_data();
    void printTemplateItems();
    void printTemplateItemDefaults();
    void sessionRecords();
};

void TestRecords::freightOrderNesting()
{
    // The fixture nests two outbound heads: the first has lines, a pick list and a freightOrder
    // sub-object, the second only an id and a number.
    const FreightOrder order(parse(freightOrderReply));

    QCOMPARE(order.number(), QStringLiteral("SF1001"));
    QCOMPARE(order.totalCount(), 3);
    QCOMPARE(order.orderNumberList(), QStringList({"TB-1", "TB-2"}));
    // hasIsScaned is true because the key is there; hasIsPacked is false because the fixture has
    // no such key.
    QVERIFY(order.hasIsScaned());
    QVERIFY(!order.hasIsPacked());

    // List getters keep the array's order, so the heads come back as OUT-1 then OUT-2.
    const QList<OutboundHead> heads = order.outboundHeadList();
    QCOMPARE(heads.size(), 2);
    QCOMPARE(heads.at(0).number(), QStringLiteral("OUT-1"));
    QCOMPARE(heads.at(1).number(), QStringLiteral("OUT-2"));

    const QList<OutboundLine> lines = heads.at(0).outboundLineList();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).itemBarcode(), QStringLiteral("690001"));
    // The JSON integer 2 reads back as the double 2.0.
    QCOMPARE(lines.at(0).quantity(), 2.0);
    // The first line has no itemType key, so the has-test is false even though the second line
    // carries one.
    QVERIFY(!lines.at(0).hasItemType());
    QCOMPARE(lines.at(1).itemType(), QStringLiteral("SERVICE"));

    QCOMPARE(heads.at(0).pickingHeadList().size(), 1);
    QVERIFY(heads.at(0).pickingHeadList().at(0).isPrinted());
    // The sub-object comes back as a plain object that wraps as a freight order.
    const FreightOrder parent = heads.at(0).freightOrder();
    // Wrapping the plain object reads its number, which equals the parent's only because the
    // fixture repeats it.
    QCOMPARE(parent.number(), QStringLiteral("SF1001"));

    // An order without lists or pick lists reads them as empty.
    QVERIFY(heads.at(1).outboundLineList().isEmpty());
    // A head with no lists gives empty lists, not an error.
    QVERIFY(heads.at(1).pickingHeadList().isEmpty());

    // The print centre reads the same list raw.
    const QJsonValue raw = order.get("outboundHeadList");
    // get returns the raw value, so the list is still a JSON array holding both heads.
    QVERIFY(raw.isArray());
    QCOMPARE(raw.toArray().size(), 2);
    // Converting that raw array gives records in the same order as outboundHeadList.
    QCOMPARE(jsonArrayToRecords<OutboundHead>(raw.toArray()).at(0).id(), QStringLiteral("O-1"));

    // The top-level outboundLineList is separate from the heads' lines and holds one entry.
    QCOMPARE(order.outboundLineList().size(), 1);
}

void TestRecords::freightOrderSettersKeepOtherKeys()
{
    FreightOrder order(parse(freightOrderReply));
    // Snapshot of every key before the setters run, to compare against afterwards.
    const QJsonObject before = order.toJson();

    order.setNumber("SF2002");
    order.setCarrierId("C-YTO");
    // carrierName is not in the fixture, so this setter adds a key rather than replacing one.
    order.setCarrierName("圆通");

    QJsonObject after = order.toJson();
    QCOMPARE(after.value("number").toString(), QStringLiteral("SF2002"));
    QCOMPARE(order.carrierId(), QStringLiteral("C-YTO"));
    QCOMPARE(order.carrierName(), QStringLiteral("圆通"));
    QJsonObject expected = before;
    // Dropping the three keys that were set from both objects leaves everything else to compare,
    // nested lists included, so any side effect of a setter shows up as a difference.
    for (const char *key : {"number", "carrierId", "carrierName"}) {
        after.remove(key);
        expected.remove(key);
    }
    QCOMPARE(after, expected);

    // A fresh station record starts empty and is filled by assignment.
    FreightOrder current;
    QVERIFY(current.number().isEmpty());
    // Assignment copies the whole object, so the number set earlier comes across.
    current = order;
    QCOMPARE(current.number(), QStringLiteral("SF2002"));
}

void TestRecords::irregularSpellings_data()
{
    // Keys are read exactly as the service spells them; the look-alike key
    // must not be picked up.
    QTest::addColumn<QString>("getter");
    // Each row holds the raw text of a one-key object, parsed only in irregularSpellings.
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<QJsonValue>("expected");

    // OutboundHead::isShiped reads the key "isShiped"; the next row shows that "isShipped" gives
    // false for it.
    QTest::newRow("outbound isShiped") << "OutboundHead::isShiped" << QByteArray(R"({"isShiped":true})")
                                       << QJsonValue(true);
    QTest::newRow("outbound isShipped ignored")
        << "OutboundHead::isShiped" << QByteArray(R"({"isShipped":true})") << QJsonValue(false);
    // FreightOrder reads the opposite spelling, "isShipped", and ignores "isShiped".
    QTest::newRow("freight isShipped") << "FreightOrder::isShipped" << QByteArray(R"({"isShipped":true})")
                                       << QJsonValue(true);
    QTest::newRow("freight isShiped ignored")
        << "FreightOrder::isShipped" << QByteArray(R"({"isShiped":true})") << QJsonValue(false);
    // OutboundHead::isScaned does not read "isScanned", so the row expects false.
    QTest::newRow("outbound isScaned") << "OutboundHead::isScaned" << QByteArray(R"({"isScanned":true})")
                                       << QJsonValue(false);
    // OutboundInvoicing reads "feightOrderNumber" as spelled; "freightOrderNumber" reads as empty.
    QTest::newRow("invoice feightOrderNumber")
        << "OutboundInvoicing::feightOrderNumber" << QByteArray(R"({"feightOrderNumber":"SF1"})") << QJsonValue("SF1");
    QTest::newRow("invoice freightOrderNumber ignored")
        << "OutboundInvoicing::feightOrderNumber" << QByteArray(R"({"freightOrderNumber":"SF1"})") << QJsonValue("");
    // InboundHead reads "storehouseName" with a lower-case h, while FreightOrder reads
    // "storeHouseName"; case matters either way.
    QTest::newRow("inbound storehouseName")
        << "InboundHead::storehouseName" << QByteArray(R"({"storehouseName":"一号仓"})") << QJsonValue("一号仓");
    QTest::newRow("inbound storeHouseName ignored")
        << "InboundHead::storehouseName" << QByteArray(R"({"storeHouseName":"一号仓"})") << QJsonValue("");
    QTest::newRow("freight storeHouseName")
        << "FreightOrder::storeHouseName" << QByteArray(R"({"storeHouseName":"一号仓"})") << QJsonValue("一号仓");
    // PickingOutboundRow::outNumber reads only "outNumber", so "outboundNumber" gives an empty
    // string.
    QTest::newRow("row outNumber") << "PickingOutboundRow::outNumber" << QByteArray(R"({"outboundNumber":"OUT-1"})")
                                   << QJsonValue("");
}

void TestRecords::irregularSpellings()
{
    using Reader = std::function<QJsonValue(const QJsonObject &)>;
    // Built once and shared by all rows; each reader builds its record class from the parsed
    // object and wraps the getter's result.
    static const QMap<QString, Reader> readers = {
        {"OutboundHead::isShiped", [](const QJsonObject &o) { return QJsonValue(OutboundHead(o).isShiped()); }},
        {"OutboundHead::isScaned", [](const QJsonObject &o) { return QJsonValue(OutboundHead(o).isScaned()); }},
        {"FreightOrder::isShipped", [](const QJsonObject &o) { return QJsonValue(FreightOrder(o).isShipped()); }},
        {"FreightOrder::storeHouseName",
         [](const QJsonObject &o) { return QJsonValue(FreightOrder(o).storeHouseName()); }},
        {"OutboundInvoicing::feightOrderNumber",
         [](const QJsonObject &o) { return QJsonValue(OutboundInvoicing(o).feightOrderNumber()); }},
        {"InboundHead::storehouseName",
         [](const QJsonObject &o) { return QJsonValue(InboundHead(o).storehouseName()); }},
        {"PickingOutboundRow::outNumber",
         [](const QJsonObject &o) { return QJsonValue(PickingOutboundRow(o).outNumber()); }},
    };
    QFETCH(QString, getter);
    QFETCH(QByteArray, object);
    QFETCH(QJsonValue, expected);
    // A row naming a getter that is not in the map fails here, rather than calling an empty
    // std::function, which would throw.
    QVERIFY(readers.contains(getter));
    QCOMPARE(readers.value(getter)(parse(object)), expected);
}

void TestRecords::outboundDetailMissingParts()
{
    // Only outboundHead and freightOrder are given; the shipping and invoicing parts are missing.
    const OutboundDetail detail(parse(R"({"outboundHead": {"number": "OUT-9", "isCancelled": true},
                                          "freightOrder": {"number": "SF9", "weight": 1.25}})"));
    QCOMPARE(detail.outboundHead().number(), QStringLiteral("OUT-9"));
    QVERIFY(detail.outboundHead().isCancelled());
    QCOMPARE(detail.freightOrder().weight(), 1.25);

    const OutboundShipping shipping = detail.outboundShipping();
    // A missing sub-object gives an empty record whose text getters read as empty strings.
    QVERIFY(shipping.toJson().isEmpty());
    QVERIFY(shipping.contactName().isEmpty());
    QVERIFY(shipping.idCardNumber().isEmpty());
    // invoiceTime is a raw value, so from an empty invoicing record it is undefined rather than
    // null.
    QVERIFY(detail.outboundInvoicing().invoiceTime().isUndefined());
}

void TestRecords::putawayOrderAndLines()
{
    const QJsonObject row = parse(R"({
        "putawayHead": {"id": "PA-1", "number": "PUT-1", "rowVersion": "7", "isPosted": false},
        "putawayLineList": [
            {"id": "L-1", "itemNumber": "I-1", "quantity": 5},
            {"id": "L-2", "itemNumber": "I-2", "quantity": 1.5}]})");

    // PutawayOrder reads the head and the line list from separate keys of the same row.
    const PutawayOrder order(row);
    QCOMPARE(order.putawayHead().number(), QStringLiteral("PUT-1"));
    QVERIFY(!order.putawayHead().isPosted());
    const QList<PutawayLine> lines = order.putawayLineList();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(1).id(), QStringLiteral("L-2"));
    // Fractional quantities such as 1.5 are kept as doubles.
    QCOMPARE(lines.at(1).quantity(), 1.5);

    // A head with no line list gives an empty list.
    QVERIFY(PutawayOrder(parse(R"({"putawayHead": {}})")).putawayLineList().isEmpty());

    // The print list and the search carry the lines inside the head.
    PutawayHead head(row.value("putawayHead").toObject());
    // The head's own object has no putawayLineList key, so get returns null.
    QVERIFY(head.get("putawayLineList").isNull());
    // A null's toArray() is an empty array, so the conversion gives no lines.
    QVERIFY(jsonArrayToRecords<PutawayLine>(head.get("putawayLineList").toArray()).isEmpty());
    // set() copies the line array into the head, after which the same key yields both lines.
    head.set("putawayLineList", row.value("putawayLineList"));
    const QVector<PutawayLine> carried = jsonArrayToRecords<PutawayLine>(head.get("putawayLineList").toArray());
    QCOMPARE(carried.size(), 2);
    QCOMPARE(carried.at(0).itemNumber(), QStringLiteral("I-1"));

    // setPrintTime stores the raw value, and printTime returns it unchanged.
    head.setPrintTime(QJsonValue("1600000000000"));
    QCOMPARE(head.printTime(), QJsonValue("1600000000000"));
    // postTime was never set; as a raw value it is undefined, unlike get(), which would give null.
    QVERIFY(head.postTime().isUndefined());
}

void TestRecords::putawayDistributionEntries()
{
    PutawayDist onlyLocator;
    onlyLocator.setLocatorId("LOC-1");
    onlyLocator.setLocatorName("A-01-01");
    // Keys never set stay absent rather than empty.
    QCOMPARE(onlyLocator.toJson(), (QJsonObject{{"locatorId", "LOC-1"}, {"locatorName", "A-01-01"}}));

    PutawayDist full;
    full.setPutawayHeadId("PA-1");
    full.setPutawayLineId("L-1");
    full.setLocatorId("LOC-2");
    full.setLocatorName("A-01-02");
    // setQuantity stores a JSON number, which compares equal to 3.0.
    full.setQuantity(3);
    QCOMPARE(full.toJson().value("quantity"), QJsonValue(3.0));

    // The line starts with one entry, "OLD", that the write below replaces.
    PutawayLine line(parse(R"({"id": "L-1", "putawayDistList": [{"locatorId": "OLD"}]})"));
    QCOMPARE(line.putawayDistList().size(), 1);

    // The station reads the list, appends the new entry and writes it back.
    QList<QJsonValue> values;
    values << onlyLocator.toJson() << full.toJson();
    // setPutawayDistList replaces the whole list: the old entry is gone and the two new ones keep
    // the given order.
    line.setPutawayDistList(values);
    const QList<PutawayDist> dists = line.putawayDistList();
    QCOMPARE(dists.size(), 2);
    QCOMPARE(dists.at(0).toJson(), onlyLocator.toJson());
    QCOMPARE(dists.at(1).toJson(), full.toJson());

    // A line without the key gives an empty list.
    QVERIFY(PutawayLine(parse(R"({"id": "L-3"})")).putawayDistList().isEmpty());
}

void TestRecords::accessoryEntries()
{
    // A default Accessory has no keys at all.
    QVERIFY(Accessory().toJson().isEmpty());

    // An item whose id came as a number gives an entry with empty "itemId".
    const InventoryItem item(parse(R"({"id": 17, "name": null, "barcode": "690002"})"));
    // A null name makes hasName false, while the string barcode is present.
    QVERIFY(!item.hasName());
    QVERIFY(item.hasBarcode());

    Accessory entry;
    // id() reads "" because the stored id is the number 17; setItemId then writes that "" as a key
    // that exists.
    entry.setItemId(item.id());
    entry.setQuantity(QStringLiteral("abc").toDouble());
    QCOMPARE(entry.toJson(), (QJsonObject{{"itemId", ""}, {"quantity", 0.0}}));
}

void TestRecords::pickingRecordsFromAssociationRows()
{
    const QVector<PickingOutboundRow> rows = jsonArrayToRecords<PickingOutboundRow>(QJsonArray{
        parse(R"({"id": "PK-1", "number": "P-1", "outNumber": "OUT-1", "freightOrderId": "F-1",
                  "isPrinted": true, "pickingLineList": [{"itemNumber": "a"}, {"itemNumber": "b"}, {"itemNumber": "c"}]})"),
        parse(R"({"id": "PK-2", "number": "P-2", "freightOrderId": "F-2"})"),
    });

    // One Picking per row, in the same order.
    const QVector<Picking> pickings = toPickingRecords(rows);
    QCOMPARE(pickings.size(), 2);

    const Picking &first = pickings.at(0);
    // outboundNumber is taken from the row's "outNumber".
    QCOMPARE(first.outboundNumber(), QStringLiteral("OUT-1"));
    QCOMPARE(first.number(), QStringLiteral("P-1"));
    QVERIFY(first.isPrinted());
    // Every key of the row travels on, "outboundNumber" is the only addition.
    QJsonObject withoutAddition = first.toJson();
    withoutAddition.remove("outboundNumber");
    QCOMPARE(withoutAddition, rows.at(0).toJson());

    const QList<PickingLine> lines = first.pickingLineList();
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(2).itemNumber(), QStringLiteral("c"));
    // creationTime is raw and absent from the row, so it is undefined.
    QVERIFY(first.creationTime().isUndefined());

    // A row without "outNumber" gets an empty outbound number, not a missing one.
    QCOMPARE(pickings.at(1).toJson().value("outboundNumber"), QJsonValue(""));
    QVERIFY(pickings.at(1).pickingLineList().isEmpty());
    // An empty input gives an empty result.
    QVERIFY(toPickingRecords({}).isEmpty());
}

void TestRecords::pickingBoxOfRow()
{
    const PickingOutboundRow withBox(parse(R"({"pickingBox": {"id": "B-3", "name": "3号格"}, "isPickDone": true})"));
    // pickingBox wraps the sub-object, and its fields come straight from it.
    QCOMPARE(withBox.pickingBox().name(), QStringLiteral("3号格"));
    QCOMPARE(withBox.pickingBox().id(), QStringLiteral("B-3"));
    QVERIFY(withBox.isPickDone());

    // Only "pickingBoxLabel" is there, not a "pickingBox" object, so the box reads empty and the
    // label is not used for it.
    const PickingOutboundRow withoutBox(parse(R"({"pickingBoxLabel": "3"})"));
    QVERIFY(withoutBox.pickingBox().id().isEmpty());
    QVERIFY(withoutBox.pickingBox().name().isEmpty());
}

void TestRecords::printTemplateItems_data()
{
    QTest::addColumn<QJsonValue>("itemConfig");
    QTest::addColumn<QStringList>("expectedValues");

    // itemConfig holds the text of a JSON array, not an array; the getter parses that text.
    const QString twoItems =
        QStringLiteral(R"([{"value":"收件人姓名","state":true,"offsetX":10},{"value":"备 注","state":false}])");
    QTest::newRow("text of an array") << QJsonValue(twoItems) << QStringList({"收件人姓名", "备 注"});
    // An actual array stored under itemConfig gives no items, because only text is parsed.
    QTest::newRow("array not as text") << QJsonValue(QJsonDocument::fromJson(twoItems.toUtf8()).array())
                                       << QStringList();
    // Text of an object, broken text and an absent key give no items either.
    QTest::newRow("text of an object") << QJsonValue(R"({"value":"x"})") << QStringList();
    QTest::newRow("broken text") << QJsonValue(R"([{"value":)") << QStringList();
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QStringList();
    // A non-object element of the parsed array becomes an item with an empty value, keeping its
    // place.
    QTest::newRow("non-object element") << QJsonValue(R"([3,{"value":"订单编号"}])") << QStringList({"", "订单编号"});
}

void TestRecords::printTemplateItems()
{
    QFETCH(QJsonValue, itemConfig);
    QFETCH(QStringList, expectedValues);

    QJsonObject object{{"carrierId", "C-SF"}, {"type", "PAPER"}};
    // For the absent row the key is left out entirely, while the other keys stay.
    if (!itemConfig.isUndefined())
        object.insert("itemConfig", itemConfig);
    const QList<PrintTemplateItem> items = PrintTemplate(object).itemConfig();

    QStringList values;
    for (const PrintTemplateItem &item : items)
        values << item.value();
    QCOMPARE(values, expectedValues);
}

void TestRecords::printTemplateItemDefaults()
{
    // itemConfig is escaped JSON text with two items: the first fills every field with nested
    // style objects, the second has nulls and a font size given as text.
    const PrintTemplate full(parse(R"({"sizeWidth": 100, "sizeHeight": "150", "customFirst": "易碎",
        "itemConfig": "[{\"key\":\"k1\",\"value\":\"自定义1\",\"state\":true,\"isBold\":true,\"offsetX\":12,\"offsetY\":34,\"width\":200,\"height\":30,\"fontSize\":9,\"style\":{\"z-index\":2,\"top\":\"34px\",\"left\":\"12px\"},\"titleStyle\":{\"font-size\":\"12px\"}},{\"value\":null,\"state\":null,\"fontSize\":\"9\"}]"})"));
    QCOMPARE(full.sizeWidth(), 100.0);
    QCOMPARE(full.sizeHeight(), 0.0); // sent as text
    QCOMPARE(full.customFirst(), QStringLiteral("易碎"));

    const QList<PrintTemplateItem> items = full.itemConfig();
    QCOMPARE(items.size(), 2);
    const PrintTemplateItem &item = items.at(0);
    QCOMPARE(item.key(), QStringLiteral("k1"));
    QVERIFY(item.state());
    QVERIFY(item.isBold());
    // isOblique is not in the first item, so it reads false.
    QVERIFY(!item.isOblique());
    QCOMPARE(item.offsetX(), 12);
    QCOMPARE(item.offsetY(), 34);
    QCOMPARE(item.width(), 200);
    QCOMPARE(item.height(), 30);
    QCOMPARE(item.fontSize(), 9);
    // style is an object nested inside the item; zIndex reads its "z-index" key as a whole number.
    QCOMPARE(item.style().zIndex(), 2);
    QCOMPARE(item.style().top(), QStringLiteral("34px"));
    // Keys the style object lacks read as empty strings.
    QVERIFY(item.style().height().isEmpty());
    QCOMPARE(item.titleStyle().fontSize(), QStringLiteral("12px"));
    QVERIFY(item.titleStyle().letterSpacing().isEmpty());

    const PrintTemplateItem &bare = items.at(1);
    // A null value and a null state read as empty and false.
    QVERIFY(bare.value().isEmpty());
    QVERIFY(!bare.state());
    // The font size "9" is text, so the whole-number getter gives 0; the missing style gives
    // zIndex 0.
    QCOMPARE(bare.fontSize(), 0);
    QCOMPARE(bare.style().zIndex(), 0);
}

void TestRecords::sessionRecords()
{
    // A login reply without "passport" leaves the session id undefined.
    const QJsonObject reply = parse(R"({"code": null, "message": "ok"})");
    // value() on a missing key is undefined, and its toObject() is empty, so Passport wraps an
    // empty object.
    const Passport missing(reply.value("passport").toObject());
    // id is a raw value: undefined here, whose toString() is empty.
    QVERIFY(missing.id().isUndefined());
    QVERIFY(missing.id().toString().isEmpty());

    const Passport passport(parse(R"({"id": "S-1", "userName": "张三", "userId": 42, "createdBy": "U-9"})"));
    QCOMPARE(passport.id().toString(), QStringLiteral("S-1"));
    QCOMPARE(passport.userId(), QJsonValue(42)); // raw, whatever its type
    // userName is also raw, so toString() is needed to get the text.
    QCOMPARE(passport.userName().toString(), QStringLiteral("张三"));

    const Carrier none;
    QVERIFY(none.id().isEmpty());
    QVERIFY(none.name().isEmpty());
    // A default Carrier has no keys, so the has-test on sysCarrier is false.
    QVERIFY(!none.has("sysCarrier"));

    const Carrier sf(parse(R"({"id": "C-SF", "name": "顺丰", "paymentMethod": null,
                               "sysCarrier": {"taobaoCode": "SF", "jdCode": ""}})"));
    // A null paymentMethod reads as an empty string.
    QVERIFY(sf.paymentMethod().isEmpty());
    // The sysCarrier sub-object stays in toJson exactly as it was given.
    QCOMPARE(sf.toJson().value("sysCarrier").toObject().value("taobaoCode").toString(), QStringLiteral("SF"));

    QVERIFY(EcommerceStore(parse(R"({"id": "S-1", "name": null})")).name().isEmpty());
    QCOMPARE(Customer(parse(R"({"id": "K-1", "name": "客户甲"})")).name(), QStringLiteral("客户甲"));
    QCOMPARE(StoreUser(parse(R"({"id": "U-1"})")).id(), QStringLiteral("U-1"));
    // A numeric id of 5 reads as an empty string; it is not converted to text.
    QCOMPARE(Locator(parse(R"({"id": 5, "name": "A-01"})")).id(), QString());
    QCOMPARE(Batch(parse(R"({"batchNumber": "B20240101"})")).batchNumber(), QStringLiteral("B20240101"));
    // The login reply has no "value" key, so CustomerSet's value is empty.
    QVERIFY(CustomerSet(reply).value().isEmpty());
    // The text "true" comes back as that text, not as a flag.
    QCOMPARE(CustomerSet(parse(R"({"value": "true"})")).value(), QStringLiteral("true"));
}

// Same entry point as the other test file: QTEST_GUILESS_MAIN creates a QCoreApplication and runs
// every private slot.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_Records.moc"
