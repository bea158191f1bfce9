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
        RECORD_TEXT(top)
        RECORD_TEXT(left)
        RECORD_TEXT(width)
        RECORD_TEXT(height)
    };

    // The element's "titleStyle" object.
    class TitleStyle : public JsonRecord
    {
    public:
        using JsonRecord::JsonRecord;
        QString letterSpacing() const { return textAt(QStringLiteral("letter-spacing")); }
        QString fontSize() const { return textAt(QStringLiteral("font-size")); }
    };

    RECORD_TEXT(key)
    // Which data the field shows.
    RECORD_TEXT(value)
    RECORD_FLAG(isBold)
    RECORD_FLAG(isOblique)
    // The field is printed only when true.
    RECORD_FLAG(state)
    RECORD_INT(offsetX)
    RECORD_INT(offsetY)
    RECORD_INT(width)
    RECORD_INT(height)
    // Point size; below 1 leaves the painter's size unchanged.
    RECORD_INT(fontSize)
    RECORD_SUB(Style, style)
    RECORD_SUB(TitleStyle, titleStyle)
};
