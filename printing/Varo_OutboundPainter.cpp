#include "printing/Varo_OutboundPainter.h"

namespace PrintOrder {

bool Varo_OutboundPainter::printOutboundOrder_narrow(const QVector<OutboundHead> &heads, const QString &printerName,
                                                     int widthMm, QString *error)
{
    if (error)
        *error = QStringLiteral("热敏纸出库单打印尚不可用!");
    return heads.isEmpty();
}

bool Varo_OutboundPainter::printOutboundOrder_102mm(const QVector<OutboundHead> &heads, const QString &printerName,
                                                    bool pagedMode, QString *error)
{
    if (error)
        *error = QStringLiteral("热敏纸出库单打印尚不可用!");
    return heads.isEmpty();
}

} // namespace PrintOrder
