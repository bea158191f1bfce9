#include "service/ApiRequest.h"

#include "service/Varo_Helpers.h"
#include "service/requests/ElectronicBillPrintRequest.h"
#include "service/requests/FreightOrderUpdateRequest.h"
#include "service/requests/FreightOrderUseBoxBatchRequest.h"
#include "service/requests/OrderSecondConfirmFreightRequest.h"
#include "service/requests/OutboundHeadByFreightOrderHoldRequest.h"
#include "service/requests/OutboundPassPackRequest.h"
#include "service/requests/PassOutboundShipRequest.h"
#include "service/requests/PassOutboundWeightRequest.h"
#include "service/requests/PickingByNumbersConfirmRequest.h"
#include "service/requests/PickingMergeRequest.h"
#include "service/requests/PostedPickingHeadBatchRequest.h"
#include "service/requests/PrintFeightBatchRequest.h"
#include "service/requests/PrintInvoicingBatchRequest.h"
#include "service/requests/PrintOutboundHeadBatchRequest.h"
#include "service/requests/PrintPickingBatchRequest.h"
#include "service/requests/PutawayHeadPrintRequest.h"
#include "service/requests/ScanPassBatchRequest.h"
#include "service/requests/UpdatePutAwayDistBatchRequest.h"

#include <QSet>

ApiRequest::ApiRequest(const QString &jsonText)
    : m_jsonText(jsonText)
{
    if (!jsonText.isEmpty())
        m_params = Varo_Helpers::jsonObjectFromText(jsonText);
}

ApiRequest::ApiRequest(const QJsonObject &object)
    : m_params(object)
    , m_jsonText(Varo_Helpers::jsonObjectToText(object))
{}

QJsonArray ApiRequest::valueListValue(const QList<QJsonValue> &values)
{
    QJsonArray array;
    for (const QJsonValue &value : values)
        array.append(value);
    return array;
}

bool ApiRequest::changesState(const QString &method)
{
    // Every other method reads: the finds, the counts, the scan's look-up,
    // the login and the lists it loads. The entry builders are never sent.
    static const QSet<QString> changing{
        // Outbound stations.
        ScanPassBatchRequest::methodName(),
        OutboundPassPackRequest::methodName(),
        PassOutboundWeightRequest::methodName(),
        PassOutboundShipRequest::methodName(),
        OutboundHeadByFreightOrderHoldRequest::methodName(),
        // Pick confirmation and the second sort.
        PickingByNumbersConfirmRequest::methodName(),
        PostedPickingHeadBatchRequest::methodName(),
        OrderSecondConfirmFreightRequest::methodName(),
        // Waybills: the wave wall's boxes, numbers and carriers stored, a
        // new electronic number drawn from the carrier.
        FreightOrderUseBoxBatchRequest::methodName(),
        FreightOrderUpdateRequest::methodName(),
        ElectronicBillPrintRequest::methodName(),
        // Print marks, and pick lists merged into new ones.
        PrintFeightBatchRequest::methodName(),
        PrintPickingBatchRequest::methodName(),
        PrintOutboundHeadBatchRequest::methodName(),
        PutawayHeadPrintRequest::methodName(),
        PrintInvoicingBatchRequest::methodName(),
        PickingMergeRequest::methodName(),
        // Putaway.
        UpdatePutAwayDistBatchRequest::methodName(),
    };
    return changing.contains(method);
}
