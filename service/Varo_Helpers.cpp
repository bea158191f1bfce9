/*
 * Small free functions shared across the program: JSON text conversion routed through JsonRecord
 * so both use one compact format, tolerant reads of JSON values, count and page arithmetic,
 * display texts for codes, dates and versions, and eliding text to a width for a given font. Each
 * function stands alone; the only state is the static code table.
 */
#include "service/Varo_Helpers.h"

#include "Varo_Version.h"
#include "service/JsonRecord.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace Varo_Helpers {

QJsonObject jsonObjectFromText(const QString &text)
{
    return JsonRecord::fromText(text);
}

QString jsonObjectToText(const QJsonObject &object)
{
    return JsonRecord::toText(object);
}

QString jsonArrayToText(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString yesNoText(const QJsonValue &value)
{
    // Absent or null gives empty text, so the cell stays blank; any non-bool value reads as the
    // negative answer.
    if (value.isUndefined() || value.isNull())
        return QString();
    return value.isBool() && value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
}

bool countFits(double value)
{
    // Within ±INT_MAX, rounding half a piece up stays within an int too.
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<int>::max();
}

double wholePieces(double value)
{
    // + 0.0: a fraction below one piece shows as 0, not -0.
    return std::trunc(value) + 0.0;
}

int ceilDiv(int a, int b)
{
    // Rounds the quotient up for positive operands, e.g. 10 and 3 give 3 + 1 = 4; b must not be
    // zero.
    return a / b + (a % b != 0 ? 1 : 0);
}

int totalPages(int total, int pageSize)
{
    // An empty list or a zero page size still counts as one page; 25 items of 10 give 3.
    if (total == 0 || pageSize == 0)
        return 1;
    return ceilDiv(total, pageSize);
}

QString typeDisplayName(const QString &code)
{
    struct Entry
    {
        const char *code;
        const char *name;
    };
    static const Entry table[] = {
        {"EC_SHIPMENT", "电商发货"},
        {"SM_SHIPMENT", "销售发货"},
        {"INV_SHIFT_OUT", "调拨出库"},
        {"PUR_RETURN", "采购退货"},
        {"RECEIPT", "采购收货"},
        {"SALES_RETURN", "销售退货"},
        {"TRANSFER", "转移入库"},
        {"CUSTOMER", "客户委托"},
        {"STAGE_LANE", "发货区"},
        {"DOCK_DOOR", "码头"},
        {"STORAGE", "存货"},
        {"VAT", "增值税"},
        {"COMMON", "普通发票"},
        {"EC_RETURN", "电商退货"},
        {"INV_SHIFT_ACCEPT", "调拨入库"},
        {"INV_SHIFT_CANCEL", "调拨取消出库"},
    };
    for (const Entry &entry : table) {
        if (code == QLatin1String(entry.code))
            return QString::fromUtf8(entry.name);
    }
    // Codes missing from the table are shown as they are.
    return code;
}

bool jsonHas(const QJsonObject &object, const QString &key)
{
    const auto it = object.constFind(key);
    return it != object.constEnd() && !it.value().isUndefined() && !it.value().isNull();
}

int jsonInt(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // e.g. 3.0 gives 3, while 3.5 and 3e10 give 0, as does any non-number such as the string "3".
    if (number != std::trunc(number) || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return 0;
    return int(number);
}

QString msecsToMinuteText(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

QString jsonDateText(const QJsonValue &value)
{
    if (!value.isString())
        return QString();
    const QString text = value.toString();
    bool ok = false;
    const qulonglong msecs = text.toULongLong(&ok, 10);
    // Text made only of digits is read as milliseconds since the epoch and shown to the minute in
    // local time; any other text, empty included, is returned unchanged.
    return ok ? msecsToMinuteText(static_cast<qint64>(msecs)) : text;
}

QString elideToWidth(const QFont &font, const QString &text, int width)
{
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) >= width)
        return metrics.elidedText(text, Qt::ElideRight, width);
    return text;
}

QString fileVersionText()
{
    return fileVersionText(VARO_VERSION_MAJOR, VARO_VERSION_MINOR, VARO_VERSION_PATCH);
}

QString fileVersionText(int major, int minor, int build)
{
    // Each part keeps only its low eight bits, so 257 shows as 1.
    return QStringLiteral("%1.%2.%3").arg(major & 0xff).arg(minor & 0xff).arg(build & 0xff);
}

} // namespace Varo_Helpers
