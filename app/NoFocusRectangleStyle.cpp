/*
 * Drops only the focus-frame primitive and forwards every other element to QCommonStyle unchanged.
 */
#include "app/NoFocusRectangleStyle.h"

void NoFocusRectangleStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                          const QWidget *widget) const
{
    if (element == QStyle::PE_FrameFocusRect)
        return;
    QCommonStyle::drawPrimitive(element, option, painter, widget);
}
