#pragma once
// The goods lines of a waybill's outbound orders as the detail dialogs of the
// scan line list them (item scan check, ship confirmation): one tree row per
// line that is not a service, with its id, JSON object and expected quantity
// kept in column 0 and its texts in cell labels; and the invoice number of
// the first outbound order.

#include "service/Varo_Helpers.h"
#include "service/records/OutboundHead.h"

#include <QString>
#include <QVector>

class QTreeWidget;
class QTreeWidgetItem;

namespace OutboundLineRows {

// Item data roles of column 0.
enum Role { LineIdRole = Qt::UserRole, LineJsonRole = Qt::UserRole + 1, QuantityRole = Qt::UserRole + 3 };

// Column 0 fixed at 50 pixels, columns 1..lastColumn stretched; no rows.
void setUpColumns(QTreeWidget *tree, int lastColumn);

// Appends a row for every line of every order, in order, skipping service
// lines; calls added(item, line) for each row. Returns the total quantity,
// each line's quantity cut toward zero, in a double: it never wraps
// (wholeText shows it).
template <class Added> double addRows(QTreeWidget *tree, const QVector<OutboundHead> &orders, Added added);
double addRows(QTreeWidget *tree, const QVector<OutboundHead> &orders);
// A whole number of pieces as decimal text.
QString wholeText(double pieces);

bool isServiceLine(const OutboundLine &line);
QTreeWidgetItem *addRow(QTreeWidget *tree, const OutboundLine &line);

// The invoice number when the service knows exactly one invoice for the
// outbound order; a failure or none or several give false, unreported.
bool findSingleInvoice(const QString &outboundNumber, QString *invoiceNumber);

template <class Added> double addRows(QTreeWidget *tree, const QVector<OutboundHead> &orders, Added added)
{
    double total = 0;
    for (const OutboundHead &order : orders) {
        for (const OutboundLine &line : order.outboundLineList()) {
            if (isServiceLine(line))
                continue;
            total += Varo_Helpers::wholePieces(line.quantity());
            added(addRow(tree, line), line);
        }
    }
    return total;
}

} // namespace OutboundLineRows
