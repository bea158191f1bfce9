#pragma once
// One element of a print template's "itemConfig" array. A missing or null
// key gives the empty result of its kind.

#include "service/JsonRecord.h"

class PrintTemplateItem : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    // The element's "style" object; its keys are not valid names, hence the
    // spelled-out getters.
    class Style : public JsonRecord
    {
    public:
        using JsonRecord::JsonRecord;
        int zIndex() const { return intAt(QStringLiteral("z-index")); }
        VARO_TEXT(top)
        VARO_TEXT(left)
        VARO_TEXT(width)
        VARO_TEXT(height)
    };

    // The element's "titleStyle" object.
    class TitleStyle : public JsonRecord
    {
    public:
        using JsonRecord::JsonRecord;
        QString letterSpacing() const { return textAt(QStringLiteral("letter-spacing")); }
        QString fontSize() const { return textAt(QStringLiteral("font-size")); }
    };

    VARO_TEXT(key)
    // Which data the field shows.
    VARO_TEXT(value)
    VARO_FLAG(isBold)
    VARO_FLAG(isOblique)
    // The field is printed only when true.
    VARO_FLAG(state)
    VARO_INT(offsetX)
    VARO_INT(offsetY)
    VARO_INT(width)
    VARO_INT(height)
    // Point size; below 1 leaves the painter's size unchanged.
    VARO_INT(fontSize)
    VARO_RECORD(Style, style)
    VARO_RECORD(TitleStyle, titleStyle)
};
