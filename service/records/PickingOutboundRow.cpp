/*
 * Turns association rows into Picking records in row order, each a copy of the row's whole object
 * with "outNumber" added as "outboundNumber".
 */
#include "service/records/PickingOutboundRow.h"

Picking toPickingRecord(const PickingOutboundRow &row)
{
    Picking picking(row.toJson());
    picking.setOutboundNumber(row.outNumber());
    return picking;
}

QVector<Picking> toPickingRecords(const QVector<PickingOutboundRow> &rows)
{
    QVector<Picking> pickings;
    pickings.reserve(rows.size());
    for (const PickingOutboundRow &row : rows)
        pickings.append(toPickingRecord(row));
    return pickings;
}
