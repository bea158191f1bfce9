#pragma once
// Whole millimetres to device units of a paint device, as the painted
// layouts place their boxes: trunc(mm / 25.4 · dpi + 0.5), with the
// horizontal resolution for x and widths and the vertical one for y and
// heights.

class QPaintDevice;
class QPoint;
class QRect;
class QSize;

namespace Varo_PrintUnits {

int mmToPixelX(const QPaintDevice *device, int mm);
int mmToPixelY(const QPaintDevice *device, int mm);
QPoint mmToPixel(const QPaintDevice *device, const QPoint &mm);
QSize mmToPixel(const QPaintDevice *device, const QSize &mm);
QRect mmToPixel(const QPaintDevice *device, const QRect &mm);

} // namespace Varo_PrintUnits
