#pragma once

#include <QCommonStyle>

// Paints no focus frames; everything else as the common style does.
class NoFocusRectangleStyle : public QCommonStyle
{
    Q_OBJECT

public:
    NoFocusRectangleStyle() = default;
    ~NoFocusRectangleStyle() override = default;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};
