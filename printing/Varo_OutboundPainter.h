#pragma once
// Outbound orders painted straight onto a thermal roll printer: one painter
// for the 58 mm and 80 mm rolls, one for the 102 mm roll with its fuller
// header and, for printers that need it, page breaks. The order print
// dispatch calls these by the configured paper type.

#include "service/records/OutboundHead.h"

#include <QString>
#include <QVector>

namespace PrintOrder {

class Varo_OutboundPainter
{
public:
    Varo_OutboundPainter() = delete;

    // Paints every order of heads, one print job per order, on a page widthMm
    // wide (47 on 58 mm paper, 72 on 80 mm paper) and as long as the order's
    // texts plus a tear-off margin, so the roll feeds no more than the order
    // needs. True when every order was printed (also for no orders); false
    // when no printer is named, the printer is unknown or a page could not be
    // painted, with the reason for the operator in *error. Orders before a
    // failure stay printed.
    static bool printOutboundOrder_narrow(const QVector<OutboundHead> &heads, const QString &printerName, int widthMm,
                                          QString *error = nullptr);

    // The 102 mm roll. Without paged mode each order is one endless page
    // 94 mm wide; in paged mode (forced for printers whose name holds
    // "km-118") the printer's own page size is kept and long orders break
    // onto new pages. Results as for the narrow painter.
    static bool printOutboundOrder_102mm(const QVector<OutboundHead> &heads, const QString &printerName, bool pagedMode,
                                         QString *error = nullptr);
};

} // namespace PrintOrder
