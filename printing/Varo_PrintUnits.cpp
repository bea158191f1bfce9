/*
 * Converts whole millimetres to device units of a paint device at its logical resolution; the
 * point, size and rectangle forms reduce to the x and y functions.
 */
#include "printing/Varo_PrintUnits.h"

#include <QPaintDevice>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace Varo_PrintUnits {

// At 300 dpi, 10 mm gives 10 / 25.4 · 300 + 0.5 ≈ 118.6, cut to 118.
static int toPixels(int mm, int dpi)
{
    // Cuts toward zero, so a negative length rounds toward zero too.
    return int(mm / 25.4 * dpi + 0.5);
}

int mmToPixelX(const QPaintDevice *device, int mm)
{
    return toPixels(mm, device->logicalDpiX());
}

int mmToPixelY(const QPaintDevice *device, int mm)
{
    return toPixels(mm, device->logicalDpiY());
}

QPoint mmToPixel(const QPaintDevice *device, const QPoint &mm)
{
    return QPoint(mmToPixelX(device, mm.x()), mmToPixelY(device, mm.y()));
}

QSize mmToPixel(const QPaintDevice *device, const QSize &mm)
{
    return QSize(mmToPixelX(device, mm.width()), mmToPixelY(device, mm.height()));
}

QRect mmToPixel(const QPaintDevice *device, const QRect &mm)
{
    return QRect(mmToPixel(device, mm.topLeft()), mmToPixel(device, mm.size()));
}

} // namespace Varo_PrintUnits
