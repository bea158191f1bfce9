// The request catalogue, row by row as the service expects it: every class's
// method literal and, for every typed setter, the key it writes and the JSON
// type of what it writes. The rows are written from the service's method and
// key list, not from the classes, so a misspelt key or method shows here.

#include "service/requests/AuthorByUserIdFindRequest.h"
#include "service/requests/BatchFindRequest.h"
#include "service/requests/CustomerSetFindRequest.h"
#include "service/requests/EcommerceStoreFindRequest.h"
#include "service/requests/FeightPrintRequest.h"
#include "service/requests/FreightOrderFindRequest.h"
#include "service/requests/FreightOrderUseBoxBatchRequest.h"
#include "service/requests/GetScanRequest.h"
#include "service/requests/InboundHeadFindRequest.h"
#include "service/requests/InventoryItemFindRequest.h"
#include "service/requests/LocatorByTypeFindRequest.h"
#include "service/requests/NotApproveCountPickingRequest.h"
#include "service/requests/NotPackCountOutboundRequest.h"
#include "service/requests/NotPickDoneCountOutboundRequest.h"
#include "service/requests/NotPrintCountOutboundRequest.h"
#include "service/requests/NotPrintCountPickingRequest.h"
#include "service/requests/NotPrintPutAwayCountOutboundRequest.h"
#include "service/requests/NotPutAwayCountOutboundRequest.h"
#include "service/requests/NotScanCountOutboundRequest.h"
#include "service/requests/NotShipCountOutboundRequest.h"
#include "service/requests/NotWeightCountOutboundRequest.h"
#include "service/requests/OrderNotPrintCountFreightRequest.h"
#include "service/requests/OrderSecondConfirmFreightRequest.h"
#include "service/requests/OutboundDetailFindRequest.h"
#include "service/requests/OutboundHeadByFreightOrderHoldRequest.h"
#include "service/requests/OutboundHeadFindRequest.h"
#include "service/requests/OutboundInvoicingFindRequest.h"
#include "service/requests/OutboundNotPrintCountInvoicingRequest.h"
#include "service/requests/OutboundPassPackRequest.h"
#include "service/requests/OutboundPickingFindRequest.h"
#include "service/requests/PassOutboundShipRequest.h"
#include "service/requests/PassOutboundWeightRequest.h"
#include "service/requests/PickingByNumbersConfirmRequest.h"
#include "service/requests/PickingHeadAssociateOutboundHeadFindRequest.h"
#include "service/requests/PickingHeadFindRequest.h"
#include "service/requests/PickingMergeRequest.h"
#include "service/requests/PostedPickingHeadBatchRequest.h"
#include "service/requests/PrintFeightBatchRequest.h"
#include "service/requests/PrintInvoicingBatchRequest.h"
#include "service/requests/PrintOutboundHeadBatchRequest.h"
#include "service/requests/PrintPickingBatchRequest.h"
#include "service/requests/PutawayDistLinesUpdateRequest.h"
#include "service/requests/PutawayDistLocatorsUpdateRequest.h"
#include "service/requests/PutawayDistUpdateRequest.h"
#include "service/requests/PutawayHeadFindRequest.h"
#include "service/requests/PutawayHeadPrintRequest.h"
#include "service/requests/ScanPassBatchRequest.h"
#include "service/requests/StoreUserFindRequest.h"
#include "service/requests/UpdatePutAwayDistBatchRequest.h"

#include <QJsonDocument>
#include <QtTest>
#include <functional>
#include <type_traits>

namespace {

// The parameter type of the setter that a row covers; it picks both the sample values and the
// expected JSON. NoSetter marks the row that checks only the method and the fresh state. The table
// stores it as an int.
enum Kind { NoSetter, Text, Flag, Number, Value, TextList, ValueList };

// What one setter is called with on its first and second call; the second
// call must replace the first value (a list with a shorter list).
QString textSample(int call)
{
    // First a text with a space, an ampersand and a non-ASCII character, then an empty string; the
    // exact JSON compare shows any escaping or trimming the setter does.
    return call == 0 ? QStringLiteral("A 1&中") : QString();
}
bool flagSample(int call)
{
    // true and then false, so the second call visibly replaces the first.
    return call == 0;
}
double numberSample(int call)
{
    // 3.25 is exact in binary floating point, so the stored double compares equal without a
    // tolerance.
    return call == 0 ? 3.25 : 0.0;
}
QJsonValue valueSample(int call)
{
    // The string "0" and then the number 0: values that print alike but differ in JSON type, so a
    // setter that converted its argument fails the type check.
    return call == 0 ? QJsonValue(QStringLiteral("0")) : QJsonValue(0);
}
QStringList textListSample(int call)
{
    // Two elements and then one, so a setter that appended instead of replacing would leave three.
    return call == 0 ? QStringList{QStringLiteral("x"), QStringLiteral("y")} : QStringList{QStringLiteral("z")};
}
QList<QJsonValue> valueListSample(int call)
{
    // A string, a number and an object check that mixed elements are stored as given; the second
    // call passes an empty list, which must empty the array rather than keep the old one.
    if (call == 0)
        return {QJsonValue(QStringLiteral("a")), QJsonValue(1),
                QJsonObject{{QStringLiteral("id"), QStringLiteral("7")}}};
    return {};
}

// The JSON the service must receive for each sample, written out by hand.
QJsonValue expectedJson(Kind kind, int call)
{
    // Written out again instead of being built from the samples, so the expected JSON does not
    // depend on the conversion under test; for example, Text call 1 expects an empty string, not
    // null.
    switch (kind) {
    case Text:
        return call == 0 ? QJsonValue(QStringLiteral("A 1&中")) : QJsonValue(QStringLiteral(""));
    case Flag:
        return QJsonValue(call == 0);
    case Number:
        return QJsonValue(call == 0 ? 3.25 : 0.0);
    case Value:
        return call == 0 ? QJsonValue(QStringLiteral("0")) : QJsonValue(0);
    case TextList:
        return call == 0 ? QJsonArray{QStringLiteral("x"), QStringLiteral("y")} : QJsonArray{QStringLiteral("z")};
    case ValueList:
        return call == 0 ? QJsonArray{QStringLiteral("a"), 1, QJsonObject{{QStringLiteral("id"), QStringLiteral("7")}}}
                         : QJsonArray{};
    case NoSetter:
        break;
    }
    // NoSetter rows return before any value is compared, so this Undefined is never checked.
    return QJsonValue(QJsonValue::Undefined);
}

// Detects a static methodName(): the specialisation applies only when R::methodName() is a valid
// expression; otherwise the primary template's false_type holds.
template <class R, class = void> struct HasMethodName : std::false_type
{};
template <class R> struct HasMethodName<R, std::void_t<decltype(R::methodName())>> : std::true_type
{};

// One row's subject: builds a fresh request of the row's class and calls the
// row's setter the given number of times (0 to 2).
struct Probe
{
    // With 0 calls it gives a freshly constructed request; with 1 or 2 calls it applies the setter
    // with sample 0 and then sample 1. The result is taken as an ApiRequest, so the test reads
    // only the base's params(), jsonText() and method().
    std::function<ApiRequest(int calls)> build;
    std::function<QString()> methodName; // empty when the class has none
};

// Adds the table rows for one request class. The constructor adds the class's NoSetter row, and
// each typed call adds one row for one setter and returns *this, so the calls chain.
template <class R> class Rows
{
public:
    // method: the literal the service expects; empty for entry builders,
    // whose stored method is never sent. named: whether the class offers a
    // static methodName().
    Rows(const char *className, const char *method, bool named = true)
        : m_class(className)
        , m_method(method)
        , m_named(named)
    {
        // Every class gets this row, so a class without setters is still checked for its method
        // name and its empty fresh state.
        add(nullptr, NoSetter, [](R &, int) {});
    }
    // The member pointer must match the setter's exact signature, so listing a setter under the
    // wrong kind fails to compile.
    Rows &text(const char *key, void (R::*setter)(const QString &))
    {
        return add(key, Text, [setter](R &r, int call) { (r.*setter)(textSample(call)); });
    }
    Rows &flag(const char *key, void (R::*setter)(bool))
    {
        return add(key, Flag, [setter](R &r, int call) { (r.*setter)(flagSample(call)); });
    }
    Rows &number(const char *key, void (R::*setter)(double))
    {
        return add(key, Number, [setter](R &r, int call) { (r.*setter)(numberSample(call)); });
    }
    Rows &value(const char *key, void (R::*setter)(const QJsonValue &))
    {
        return add(key, Value, [setter](R &r, int call) { (r.*setter)(valueSample(call)); });
    }
    Rows &textList(const char *key, void (R::*setter)(const QStringList &))
    {
        return add(key, TextList, [setter](R &r, int call) { (r.*setter)(textListSample(call)); });
    }
    Rows &valueList(const char *key, void (R::*setter)(const QList<QJsonValue> &))
    {
        return add(key, ValueList, [setter](R &r, int call) { (r.*setter)(valueListSample(call)); });
    }

private:
    // Each row carries its own Probe; call receives the request and the index of the call, 0 or 1.
    Rows &add(const char *key, Kind kind, std::function<void(R &, int)> call)
    {
        Probe probe;
        // A new R is made on every build, so the one-call and two-call checks never share state.
        probe.build = [call](int calls) {
            R request;
            for (int i = 0; i < calls; ++i)
                call(request, i);
            return ApiRequest(request);
        };
        // if constexpr keeps R::methodName() out of the code for classes that lack it, where it
        // would not compile; for them methodName stays empty.
        if constexpr (HasMethodName<R>::value)
            probe.methodName = [] { return R::methodName(); };
        // Row names read "Class key", for example "FreightOrderFindRequest isPrinted", so a
        // failure names the setter; the NoSetter row uses the class name alone.
        const QByteArray name = key ? QByteArray(m_class) + ' ' + key : QByteArray(m_class);
        // The values follow the column order set in catalogue_data: method, named, key, kind,
        // probe. The key column is not used for the NoSetter row, whose key is null.
        QTest::newRow(name.constData()) << QString::fromLatin1(m_method) << m_named << QString::fromLatin1(key)
                                        << int(kind) << probe;
        return *this;
    }
    // Only the pointers are kept; the ROWS calls pass string literals, which outlive the builder.
    const char *m_class;
    const char *m_method;
    bool m_named;
};

// #Class makes the row name the class name as written, and the remaining arguments go to the Rows
// constructor.
#define ROWS(Class, ...) Rows<Class>(#Class, __VA_ARGS__)

} // namespace

// Registers Probe with the meta-type system, so it can be a QTest column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(Probe)

class TestRequests : public QObject
{
    Q_OBJECT
private slots:
    void catalogue_data();
    void catalogue();
    void draftEntries_data();
    void draftEntries();
    void entryAccessors();
    void changesState_data();
    void changesState();
};

void TestRequests::catalogue_data()
{
    // The order of these columns must match the order in which Rows::add streams its values.
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("kind");
    QTest::addColumn<Probe>("probe");

    // Outbound and freight orders, stations, invoices.
    using Hold = OutboundHeadByFreightOrderHoldRequest;
    // Each ROWS chain covers one class: its method literal, then every typed setter with the key
    // it must write.
    ROWS(OutboundHeadByFreightOrderHoldRequest, "api.warehouse.outboundHeadByFreightOrder.hold")
        .text("freightOrderNumber", &Hold::setFreightOrderNumber);
    using Freight = FreightOrderFindRequest;
    // pageSize and pageNumber go through value(), which accepts any JSON value, so the samples
    // check that the string "0" and the number 0 each keep their own type.
    ROWS(FreightOrderFindRequest, "api.transpation.freightOrder.find")
        .text("freightOrderNumber", &Freight::setFreightOrderNumber)
        .text("number", &Freight::setNumber)
        .text("carrierId", &Freight::setCarrierId)
        .text("batchNumber", &Freight::setBatchNumber)
        .text("priority", &Freight::setPriority)
        .text("sortColumn", &Freight::setSortColumn)
        .text("sortType", &Freight::setSortType)
        .text("sourceNumber", &Freight::setSourceNumber)
        .text("orderNumber", &Freight::setOrderNumber)
        .text("outboundNumber", &Freight::setOutboundNumber)
        .text("type", &Freight::setType)
        .text("storeName", &Freight::setStoreName)
        .text("storeHouseName", &Freight::setStoreHouseName)
        .text("platOrderNumber", &Freight::setPlatOrderNumber)
        .text("itemNumber", &Freight::setItemNumber)
        .flag("isNeedAllOutbound", &Freight::setIsNeedAllOutbound)
        .flag("isNeedAllPicking", &Freight::setIsNeedAllPicking)
        .flag("isPrinted", &Freight::setIsPrinted)
        .flag("isShipped", &Freight::setIsShipped)
        .valueList("ids", &Freight::setIds)
        .value("pageSize", &Freight::setPageSize)
        .value("pageNumber", &Freight::setPageNumber);
    using OutHead = OutboundHeadFindRequest;
    ROWS(OutboundHeadFindRequest, "api.warehouse.outboundHead.find")
        .text("feightOrderNumber", &OutHead::setFeightOrderNumber)
        .text("feightOrderId", &OutHead::setFeightOrderId)
        .text("number", &OutHead::setNumber)
        .text("erpCustomerName", &OutHead::setErpCustomerName)
        .text("receiverName", &OutHead::setReceiverName)
        .flag("isHold", &OutHead::setIsHold)
        .flag("isLike", &OutHead::setIsLike)
        .value("pageSize", &OutHead::setPageSize);
    ROWS(OutboundDetailFindRequest, "api.warehouse.outboundDetail.find").text("id", &OutboundDetailFindRequest::setId);
    ROWS(GetScanRequest, "api.warehouse.get.scan")
        .text("feightOrderNumber", &GetScanRequest::setFeightOrderNumber)
        .value("pageSize", &GetScanRequest::setPageSize);
    ROWS(ScanPassBatchRequest, "api.warehouse.scanPass.batch").textList("ids", &ScanPassBatchRequest::setIds);
    ROWS(CustomerSetFindRequest, "api.warehouse.customerSet.find").text("code", &CustomerSetFindRequest::setCode);
    ROWS(OutboundPassPackRequest, "api.warehouse.outboundPass.pack")
        .text("feightOrderNumber", &OutboundPassPackRequest::setFeightOrderNumber);
    ROWS(PassOutboundShipRequest, "api.warehouse.passOutbound.ship")
        .text("feightOrderNumber", &PassOutboundShipRequest::setFeightOrderNumber);
    ROWS(PassOutboundWeightRequest, "api.warehouse.passOutbound.weight")
        .text("feightOrderNumber", &PassOutboundWeightRequest::setFeightOrderNumber)
        .number("actualWeight", &PassOutboundWeightRequest::setActualWeight);
    ROWS(OrderSecondConfirmFreightRequest, "api.transpation.orderSecondConfirm.freight")
        .valueList("ids", &OrderSecondConfirmFreightRequest::setIds);
    ROWS(FreightOrderUseBoxBatchRequest, "api.transpation.freightOrderUseBox.batch")
        .valueList("freightPrintRequestList", &FreightOrderUseBoxBatchRequest::setFreightPrintRequestList)
        .text("rowVersion", &FreightOrderUseBoxBatchRequest::setRowVersion);
    ROWS(PrintFeightBatchRequest, "api.transpation.printFeight.batch")
        .valueList("prints", &PrintFeightBatchRequest::setPrints);
    // An entry builder: the empty method skips the method compare, and false asserts that the
    // class has no static methodName().
    ROWS(FeightPrintRequest, "", false)
        .text("id", &FeightPrintRequest::setId)
        .text("batchIndex", &FeightPrintRequest::setBatchIndex);
    ROWS(PrintOutboundHeadBatchRequest, "api.warehouse.printOutboundHead.batch")
        .valueList("ids", &PrintOutboundHeadBatchRequest::setIds);
    using Invoicing = OutboundInvoicingFindRequest;
    ROWS(OutboundInvoicingFindRequest, "api.warehouse.outboundInvoicing.find")
        .text("outboundNumber", &Invoicing::setOutboundNumber)
        .text("feightOrderNumber", &Invoicing::setFeightOrderNumber)
        .text("invoicingNumber", &Invoicing::setInvoicingNumber)
        .flag("isInvoice", &Invoicing::setIsInvoice)
        .value("startDate", &Invoicing::setStartDate)
        .value("endDate", &Invoicing::setEndDate)
        .value("pageNumber", &Invoicing::setPageNumber)
        .value("pageSize", &Invoicing::setPageSize);
    ROWS(PrintInvoicingBatchRequest, "api.warehouse.printInvoicing.batch")
        .valueList("ids", &PrintInvoicingBatchRequest::setIds)
        .flag("isInvoiced", &PrintInvoicingBatchRequest::setIsInvoiced)
        .text("invoiceUserId", &PrintInvoicingBatchRequest::setInvoiceUserId)
        .text("invoiceUserName", &PrintInvoicingBatchRequest::setInvoiceUserName);

    // Pending counts, without parameters.
    ROWS(OrderNotPrintCountFreightRequest, "api.transpation.orderNotPrintCount.freight");
    // Count requests have no setters, so each gets only its NoSetter row.
    ROWS(NotPrintCountPickingRequest, "api.warehouse.notPrintCount.picking");
    ROWS(NotApproveCountPickingRequest, "api.warehouse.notApproveCount.picking");
    ROWS(NotPickDoneCountOutboundRequest, "api.warehouse.notPickDoneCount.outbound");
    ROWS(NotPackCountOutboundRequest, "api.warehouse.notPackCount.outbound");
    ROWS(NotShipCountOutboundRequest, "api.warehouse.notShipCount.outbound");
    ROWS(NotPrintCountOutboundRequest, "api.warehouse.notPrintCount.outbound");
    ROWS(OutboundNotPrintCountInvoicingRequest, "api.warehouse.outboundNotPrintCount.invoicing");
    ROWS(NotPrintPutAwayCountOutboundRequest, "api.warehouse.notPrintPutAwayCount.outbound");
    ROWS(NotPutAwayCountOutboundRequest, "api.warehouse.notPutAwayCount.outbound");
    ROWS(NotScanCountOutboundRequest, "api.warehouse.notScanCount.outbound");
    ROWS(NotWeightCountOutboundRequest, "api.warehouse.notWeightCount.outbound");

    // Application shell.
    ROWS(EcommerceStoreFindRequest, "api.master.ecommerce.store.find")
        .value("pageSize", &EcommerceStoreFindRequest::setPageSize);
    ROWS(AuthorByUserIdFindRequest, "api.warehouse.authorByUserId.find")
        .text("userId", &AuthorByUserIdFindRequest::setUserId)
        .text("productCode", &AuthorByUserIdFindRequest::setProductCode);

    // Pick lists, putaway, inbound orders, batches, store users, locators, items.
    ROWS(PickingByNumbersConfirmRequest, "api.warehouse.pickingByNumbers.confirm")
        .textList("numbers", &PickingByNumbersConfirmRequest::setNumbers);
    ROWS(PostedPickingHeadBatchRequest, "api.warehouse.postedPickingHead.batch")
        .valueList("ids", &PostedPickingHeadBatchRequest::setIds);
    using Assoc = PickingHeadAssociateOutboundHeadFindRequest;
    ROWS(PickingHeadAssociateOutboundHeadFindRequest, "api.warehouse.pickingHeadAssociateOutboundHead.find")
        .text("freightOrderNumber", &Assoc::setFreightOrderNumber)
        .text("number", &Assoc::setNumber)
        .text("carrierId", &Assoc::setCarrierId)
        .text("outNumber", &Assoc::setOutNumber)
        .text("batchNumber", &Assoc::setBatchNumber)
        .flag("isOwnerUser", &Assoc::setIsOwnerUser)
        .flag("isPrinted", &Assoc::setIsPrinted)
        .flag("isPosted", &Assoc::setIsPosted)
        .valueList("freightOrderIds", &Assoc::setFreightOrderIds)
        .value("pageSize", &Assoc::setPageSize)
        .value("pageNumber", &Assoc::setPageNumber);
    ROWS(PrintPickingBatchRequest, "api.warehouse.printPicking.batch")
        .valueList("ids", &PrintPickingBatchRequest::setIds);
    ROWS(PickingMergeRequest, "api.warehouse.picking.merge")
        .textList("pickingHeadIdList", &PickingMergeRequest::setPickingHeadIdList);
    using OutPicking = OutboundPickingFindRequest;
    ROWS(OutboundPickingFindRequest, "api.warehouse.outboundPicking.find")
        .text("sortColumn", &OutPicking::setSortColumn)
        .text("sortType", &OutPicking::setSortType)
        .text("number", &OutPicking::setNumber)
        .text("feightOrderNumber", &OutPicking::setFeightOrderNumber)
        .text("customerId", &OutPicking::setCustomerId)
        .text("carrierId", &OutPicking::setCarrierId)
        .text("storeId", &OutPicking::setStoreId)
        .text("batchNumber", &OutPicking::setBatchNumber)
        .flag("isPrint", &OutPicking::setIsPrint)
        .flag("isOut", &OutPicking::setIsOut)
        .valueList("freightOrderIds", &OutPicking::setFreightOrderIds)
        .value("pageSize", &OutPicking::setPageSize)
        .value("pageNumber", &OutPicking::setPageNumber);
    ROWS(PickingHeadFindRequest, "api.warehouse.pickingHead.find").text("number", &PickingHeadFindRequest::setNumber);
    ROWS(PutawayHeadFindRequest, "api.warehouse.putawayHead.find")
        .text("number", &PutawayHeadFindRequest::setNumber)
        .text("ownerUserId", &PutawayHeadFindRequest::setOwnerUserId)
        .text("type", &PutawayHeadFindRequest::setType)
        .flag("isPrinted", &PutawayHeadFindRequest::setIsPrinted)
        .value("pageSize", &PutawayHeadFindRequest::setPageSize)
        .value("pageNumber", &PutawayHeadFindRequest::setPageNumber);
    ROWS(PutawayHeadPrintRequest, "api.warehouse.putawayHead.print").valueList("ids", &PutawayHeadPrintRequest::setIds);
    ROWS(LocatorByTypeFindRequest, "api.warehouse.locatorByType.find")
        .valueList("typeEnumList", &LocatorByTypeFindRequest::setTypeEnumList)
        .text("storeroomId", &LocatorByTypeFindRequest::setStoreroomId)
        .value("pageSize", &LocatorByTypeFindRequest::setPageSize);
    ROWS(UpdatePutAwayDistBatchRequest, "api.warehouse.updatePutAwayDist.batch")
        .valueList("putawayDistUpdateRequestList", &UpdatePutAwayDistBatchRequest::setPutawayDistUpdateRequestList);
    // The three nested putaway entry builders each have an empty method and no static
    // methodName(), and their list setters are checked as the valueList kind.
    ROWS(PutawayDistUpdateRequest, "", false)
        .text("putawayHeadId", &PutawayDistUpdateRequest::setPutawayHeadId)
        .text("rowVersion", &PutawayDistUpdateRequest::setRowVersion)
        .valueList("putawayDistLinesUpdateRequestList",
                   &PutawayDistUpdateRequest::setPutawayDistLinesUpdateRequestList);
    ROWS(PutawayDistLinesUpdateRequest, "", false)
        .text("putawayLineId", &PutawayDistLinesUpdateRequest::setPutawayLineId)
        .valueList("putawayDistLocatorsUpdateRequestList",
                   &PutawayDistLinesUpdateRequest::setPutawayDistLocatorsUpdateRequestList);
    ROWS(PutawayDistLocatorsUpdateRequest, "", false)
        .text("locatorId", &PutawayDistLocatorsUpdateRequest::setLocatorId)
        .number("quantity", &PutawayDistLocatorsUpdateRequest::setQuantity);
    ROWS(InboundHeadFindRequest, "api.warehouse.inboundHead.find").text("number", &InboundHeadFindRequest::setNumber);
    ROWS(BatchFindRequest, "api.warehouse.batch.find")
        .flag("isPrintFreihgtorder", &BatchFindRequest::setIsPrintFreihgtorder);
    // No setters, but a static methodName(), so its single row checks both the instance method and
    // the static one.
    ROWS(StoreUserFindRequest, "api.inventory.storeUser.find");
    // A method literal but no static methodName(): named is false, yet the instance's method is
    // still compared.
    ROWS(InventoryItemFindRequest, "api.master.inventory.item.find", false);
}

void TestRequests::catalogue()
{
    QFETCH(QString, method);
    QFETCH(bool, named);
    QFETCH(QString, key);
    QFETCH(int, kind);
    QFETCH(Probe, probe);

    // A fresh request: method set, no parameter, built from empty text.
    const ApiRequest fresh = probe.build(0);
    // Zero setter calls: there are no keys at all, and jsonText() is empty because the request was
    // never built from text.
    QCOMPARE(fresh.params(), QJsonObject());
    QCOMPARE(fresh.jsonText(), QString());
    // Entry builder rows have an empty method and skip this compare.
    if (!method.isEmpty())
        QCOMPARE(fresh.method(), method);
    // probe.methodName is set exactly when the class has a static methodName(), so a class that
    // gains or loses it fails here until its row is changed.
    QCOMPARE(bool(probe.methodName), named);
    if (named)
        QCOMPARE(probe.methodName(), method);
    // Rows without a setter end after the method checks.
    if (kind == NoSetter)
        return;

    // The setter writes exactly its key, with the JSON type of its kind, and
    // a second call replaces the first value.
    for (int calls = 1; calls <= 2; ++calls) {
        const QJsonObject params = probe.build(calls).params();
        // keys() must be exactly the row's key, so a setter that writes a differently spelt key or
        // an extra key fails here.
        QCOMPARE(params.keys(), QStringList{key});
        const QJsonValue expected = expectedJson(Kind(kind), calls - 1);
        // Comparing types first reports a type mismatch directly, such as Double where the Value
        // sample "0" expects String.
        QCOMPARE(params.value(key).type(), expected.type());
        QCOMPARE(params.value(key), expected);
    }
}

// A saved putaway draft read back: the order entries come in array order,
// each holding one order object; anything else gives no entries.
void TestRequests::draftEntries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("headIds");
    QTest::addColumn<QList<int>>("lineCounts");

    // The first order has two lines and the second has none; keys that no setter writes, such as
    // isEditing, stay in the stored objects.
    QTest::newRow("two orders") << QStringLiteral(
        R"({"putawayDistUpdateRequestList":[)"
        R"({"putawayHeadId":"h1","rowVersion":"3","putawayDistLinesUpdateRequestList":[)"
        R"({"putawayLineId":"l1","putawayDistLocatorsUpdateRequestList":[{"locatorId":"k","quantity":2,"isEditing":true}]},)"
        R"({"putawayLineId":"l2","putawayDistLocatorsUpdateRequestList":[]}]},)"
        R"({"putawayHeadId":"h2","putawayDistLinesUpdateRequestList":[]}]})")
                                << QStringList{QStringLiteral("h1"), QStringLiteral("h2")} << QList<int>{2, 0};
    // A non-object element still yields one entry, holding an empty object: its head id reads as
    // an empty string and its line count is 0.
    QTest::newRow("element not an object")
        << QStringLiteral(R"({"putawayDistUpdateRequestList":[7]})") << QStringList{QString()} << QList<int>{0};
    // A missing key, a non-array value, empty or broken text and a top-level array all give no
    // entries.
    QTest::newRow("key missing") << QStringLiteral(R"({"other":[{}]})") << QStringList() << QList<int>();
    QTest::newRow("not an array") << QStringLiteral(R"({"putawayDistUpdateRequestList":{"putawayHeadId":"h1"}})")
                                  << QStringList() << QList<int>();
    QTest::newRow("empty text") << QString() << QStringList() << QList<int>();
    QTest::newRow("broken text") << QStringLiteral(R"({"putawayDistUpdateRequestList":[{)") << QStringList()
                                 << QList<int>();
    QTest::newRow("array text") << QStringLiteral(R"([{"putawayHeadId":"h1"}])") << QStringList() << QList<int>();
}

void TestRequests::draftEntries()
{
    QFETCH(QString, text);
    QFETCH(QStringList, headIds);
    QFETCH(QList<int>, lineCounts);

    // Built from text, the request still takes its class's method name and keeps the text exactly
    // as given.
    const UpdatePutAwayDistBatchRequest request(text);
    QCOMPARE(request.method(), UpdatePutAwayDistBatchRequest::methodName());
    QCOMPARE(request.jsonText(), text);

    // Each element of putawayDistUpdateRequestList comes back as a PutawayDistLinesUpdateRequest
    // wrapping that element's object.
    const QList<PutawayDistLinesUpdateRequest> entries = request.putawayDistUpdateRequestList();
    QCOMPARE(entries.size(), headIds.size());
    for (int i = 0; i < entries.size(); ++i) {
        // A missing or non-string putawayHeadId reads as an empty string through toString().
        QCOMPARE(entries[i].value(QStringLiteral("putawayHeadId")).toString(), headIds[i]);
        QCOMPARE(entries[i].value(QStringLiteral("putawayDistLinesUpdateRequestList")).toArray().size(), lineCounts[i]);
        // An entry's text is the compact JSON of its own object, not a slice of the draft text, so
        // its key order can differ from the source.
        QCOMPARE(entries[i].jsonText(),
                 QString::fromUtf8(QJsonDocument(entries[i].params()).toJson(QJsonDocument::Compact)));
    }
    // Only the two-order row has lines in its first entry to read further.
    if (!entries.isEmpty() && lineCounts[0] > 0) {
        // The lines of an order read back through the same entry class.
        const QJsonArray lines = entries[0].value(QStringLiteral("putawayDistLinesUpdateRequestList")).toArray();
        // lines[0] is the l1 line object, wrapped in the same entry class as the orders.
        const PutawayDistLinesUpdateRequest line(lines[0].toObject());
        QCOMPARE(line.putawayLineId(), QStringLiteral("l1"));
        const QJsonObject locator =
            line.value(QStringLiteral("putawayDistLocatorsUpdateRequestList")).toArray()[0].toObject();
        // The locator's quantity and its isEditing flag come through the round trip unchanged.
        QCOMPARE(locator.value(QStringLiteral("quantity")), QJsonValue(2));
        QCOMPARE(locator.value(QStringLiteral("isEditing")), QJsonValue(true));
    }
}

// The readers of the entry builders that have no setter for their key.
void TestRequests::entryAccessors()
{
    // putawayLineId() gives an empty string for a missing key and also for a non-string value, so
    // 12 is not read as "12".
    QCOMPARE(PutawayDistLinesUpdateRequest(QJsonObject()).putawayLineId(), QString());
    QCOMPARE(PutawayDistLinesUpdateRequest(QJsonObject{{QStringLiteral("putawayLineId"), 12}}).putawayLineId(),
             QString());
    PutawayDistLinesUpdateRequest line;
    line.setPutawayLineId(QStringLiteral("l9"));
    QCOMPARE(line.putawayLineId(), QStringLiteral("l9"));
    // A request built from an object carries the same method as a default-constructed one.
    QCOMPARE(PutawayDistLinesUpdateRequest(line.params()).method(), line.method());

    FeightPrintRequest print;
    // rowVersion has a reader but no setter in the catalogue, so the test writes it through the
    // base set().
    QCOMPARE(print.rowVersion(), QString());
    print.set(QStringLiteral("rowVersion"), QStringLiteral("42"));
    QCOMPARE(print.rowVersion(), QStringLiteral("42"));
}

// Every method the program sends, written out as the service names it: what
// a reply that cannot be read tells of each (unknown outcome for a change).
void TestRequests::changesState_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("changes");

    // Every method in this list must make changesState() return true.
    const char *const changing[] = {
        "api.warehouse.scanPass.batch",
        "api.warehouse.outboundPass.pack",
        "api.warehouse.passOutbound.weight",
        "api.warehouse.passOutbound.ship",
        "api.warehouse.outboundHeadByFreightOrder.hold",
        "api.warehouse.pickingByNumbers.confirm",
        "api.warehouse.postedPickingHead.batch",
        "api.transpation.orderSecondConfirm.freight",
        "api.transpation.freightOrderUseBox.batch",
        "api.transpation.freightOrder.update",
        "api.transpation.electronicBill.print",
        "api.transpation.printFeight.batch",
        "api.warehouse.printPicking.batch",
        "api.warehouse.printOutboundHead.batch",
        "api.warehouse.putawayHead.print",
        "api.warehouse.printInvoicing.batch",
        "api.warehouse.picking.merge",
        "api.warehouse.updatePutAwayDist.batch",
    };
    // Every method in this list must make changesState() return false, the login and the count
    // queries included.
    const char *const reading[] = {
        "api.system.pos.login",
        "api.transpation.allListCarrier.get",
        "api.transpation.printTemplate.find",
        "api.sales.customer.find",
        "api.master.ecommerce.store.find",
        "api.warehouse.authorByUserId.find",
        "api.transpation.freightOrder.find",
        "api.transpation.orderByCondition.find",
        "api.warehouse.outboundHead.find",
        "api.warehouse.outboundDetail.find",
        "api.warehouse.get.scan",
        "api.warehouse.customerSet.find",
        "api.warehouse.outboundInvoicing.find",
        "api.warehouse.pickingHeadAssociateOutboundHead.find",
        "api.warehouse.outboundPicking.find",
        "api.warehouse.pickingHead.find",
        "api.warehouse.pickingBox.find",
        "api.warehouse.putawayHead.find",
        "api.warehouse.locatorByType.find",
        "api.warehouse.inboundHead.find",
        "api.warehouse.batch.find",
        "api.inventory.storeUser.find",
        "api.master.inventory.item.find",
        "api.transpation.orderNotPrintCount.freight",
        "api.warehouse.notPrintCount.picking",
        "api.warehouse.notApproveCount.picking",
        "api.warehouse.notPickDoneCount.outbound",
        "api.warehouse.notPackCount.outbound",
        "api.warehouse.notShipCount.outbound",
        "api.warehouse.notPrintCount.outbound",
        "api.warehouse.outboundNotPrintCount.invoicing",
        "api.warehouse.notPrintPutAwayCount.outbound",
        "api.warehouse.notPutAwayCount.outbound",
        "api.warehouse.notScanCount.outbound",
        "api.warehouse.notWeightCount.outbound",
    };
    // Each method literal is also the row name, so a failing row names its method.
    for (const char *method : changing)
        QTest::newRow(method) << QString::fromLatin1(method) << true;
    for (const char *method : reading)
        QTest::newRow(method) << QString::fromLatin1(method) << false;
}

void TestRequests::changesState()
{
    QFETCH(QString, method);
    QFETCH(bool, changes);
    // changesState is static and takes only the method text, so methods that have no class in the
    // catalogue, such as the login, are checked too.
    QCOMPARE(ApiRequest::changesState(method), changes);
}

// A core application is enough, since no test here needs fonts or widgets.
QTEST_GUILESS_MAIN(TestRequests)
#include "tst_requests.moc"
