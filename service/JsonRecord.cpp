/*
 * Keeps one JSON object and a compact text copy of it side by side: setJson and set rewrite the
 * text after each change, and sync copies either form into the other. Typed reads look the key up
 * on every call and fall back to an empty result of their kind, so any record, even one over an
 * empty object, can be read without checks.
 */
#include "service/JsonRecord.h"
#include "service/Varo_Helpers.h"

#include <QJsonDocument>

JsonRecord::JsonRecord(const QJsonObject &obj)
{
    setJson(obj);
}

void JsonRecord::setJson(const QJsonObject &obj)
{
    m_json = obj;
    // Without this the kept text would still show the object set before.
    sync(true);
}

void JsonRecord::sync(bool toText)
{
    if (toText)
        m_text = JsonRecord::toText(m_json);
    else
        m_json = fromText(m_text);
}

QString JsonRecord::toText(const QJsonObject &obj)
{
    return QString::fromUtf8(QJsonDocument(obj).toJson(QJsonDocument::Compact));
}

QJsonObject JsonRecord::fromText(const QString &text)
{
    // Broken text and a top-level array both give an empty object.
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

bool JsonRecord::has(const QString &key) const
{
    const auto it = m_json.constFind(key);
    return it != m_json.constEnd() && !it.value().isNull() && !it.value().isUndefined();
}

QJsonValue JsonRecord::get(const QString &key) const
{
    // Folding an absent key into a null value lets callers test isNull() alone.
    return has(key) ? m_json.value(key) : QJsonValue();
}

void JsonRecord::set(const QString &key, const QJsonValue &value)
{
    m_json.insert(key, value);
    sync(true);
}

QString JsonRecord::textAt(const QString &key) const
{
    const QJsonValue value = m_json.value(key);
    // A number or bool under the key reads as empty text, e.g. 5 gives "", not "5".
    return value.isString() ? value.toString() : QString();
}

bool JsonRecord::flagAt(const QString &key) const
{
    const QJsonValue value = m_json.value(key);
    return value.isBool() && value.toBool();
}

double JsonRecord::numberAt(const QString &key) const
{
    const QJsonValue value = m_json.value(key);
    return value.isDouble() ? value.toDouble() : 0.0;
}

int JsonRecord::intAt(const QString &key) const
{
    // Qt's integer reading of a JSON value, spelt out so that no value is
    // ever converted out of range.
    return Varo_Helpers::jsonInt(m_json.value(key));
}

QStringList JsonRecord::textListAt(const QString &key) const
{
    QStringList list;
    const QJsonArray array = m_json.value(key).toArray();
    for (const QJsonValue &element : array)
        list.append(element.isString() ? element.toString() : QString());
    return list;
}
