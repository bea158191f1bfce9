#pragma once
// The putaway dialog's messages that more than one step shows.

#include <QString>

namespace PutawayText {

inline QString duplicateLocator()
{
    return QStringLiteral("不可以添加多个相同库位！");
}
inline QString aboveQuantity()
{
    return QStringLiteral("实际上架数量超过商品总数量！");
}
// A count of 0 (or one that is no number) never becomes an assignment, nor
// reaches the service.
inline QString countBelowOne()
{
    return QStringLiteral("上架数量必须大于0, 请检查后重试...");
}
inline QString wrongScan()
{
    return QStringLiteral("您扫描的内容有误，请确认");
}

// Item name and locator come from outside: joined, never used as a format.
inline QString unknownLocator(const QString &itemName, const QString &locator)
{
    return itemName + QStringLiteral(", 上架库位") + locator + QStringLiteral("错误，请重新选择");
}

} // namespace PutawayText
