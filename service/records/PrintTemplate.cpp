/*
 * Reads a template's "itemConfig" text as a JSON array and wraps each element as a
 * PrintTemplateItem, keeping array order.
 */
#include "service/records/PrintTemplate.h"

#include <QJsonDocument>

QList<PrintTemplateItem> PrintTemplate::itemConfig() const
{
    const QJsonValue value = rawAt(QStringLiteral("itemConfig"));
    QList<PrintTemplateItem> items;
    if (!value.isString())
        return items;
    const QJsonArray array = QJsonDocument::fromJson(value.toString().toUtf8()).array();
    // An element that is no object becomes an item with every key missing.
    for (const QJsonValue &element : array)
        items.append(PrintTemplateItem(element.toObject()));
    return items;
}
