#include "service/ApiRequest.h"

#include "service/Varo_Helpers.h"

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
