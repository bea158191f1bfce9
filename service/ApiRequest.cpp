#include "service/ApiRequest.h"

#include <QJsonDocument>

ApiRequest::ApiRequest(const QString &jsonText)
    : m_jsonText(jsonText)
{
    if (!jsonText.isEmpty())
        m_params = QJsonDocument::fromJson(jsonText.toUtf8()).object();
}

ApiRequest::ApiRequest(const QJsonObject &object)
    : m_params(object)
    , m_jsonText(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)))
{
}

QJsonArray ApiRequest::valueListValue(const QList<QJsonValue> &values)
{
    QJsonArray array;
    for (const QJsonValue &value : values)
        array.append(value);
    return array;
}
