/*
 * Fills the goods-line trees of the scan line's detail dialogs and looks up an outbound order's
 * invoice. setUpColumns must come first, since it empties the tree; addRows then appends one row
 * per goods line through addRow. Each row keeps its line's id, JSON and quantity in column 0's
 * data roles and shows its texts in label widgets in columns 1 to 5. findSingleInvoice works apart
 * from the tree.
 */
#include "stations/Varo_OutboundLineRows.h"

#include "service/records/OutboundInvoicing.h"
#include "service/requests/OutboundInvoicingFindRequest.h"
#include "widgets/LabelClicked.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_WidgetHelpers.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace OutboundLineRows {

void setUpColumns(QTreeWidget *tree, int lastColumn)
{
    QHeaderView *header = tree->header();
    // Column 0 gets no label; it only carries the row's data roles.
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->resizeSection(0, 50);
    for (int column = 1; column <= lastColumn; ++column)
        header->setSectionResizeMode(column, QHeaderView::Stretch);
    // Existing rows are removed, so calling this after adding rows would drop them.
    tree->clear();
}

bool isServiceLine(const OutboundLine &line)
{
    const QString type = line.itemType();
    // Any other item type, an empty one included, counts as a goods line.
    return type == QLatin1String("STANDARD_SERVICE") || type == QLatin1String("SERVICE");
}

QTreeWidgetItem *addRow(QTreeWidget *tree, const OutboundLine &line)
{
    static const QString textStyle = QStringLiteral("QLabel { font: 12pt \"微软雅黑\"; color: rgb(0, 0, 0);\n}");
    static const QString quantityStyle = QStringLiteral("QLabel { font: 12pt \"微软雅黑\"; color: rgb(0, 0, 255);\n}");
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    auto *item = new QTreeWidgetItem;
    // The item is in the tree before setItemWidget is called, as QTreeWidget requires for item
    // widgets.
    tree->addTopLevelItem(item);
    item->setData(0, LineIdRole, line.id());
    item->setData(0, LineJsonRole, line.toJson());
    // The role keeps the quantity as the line gives it, while column 5 shows it cut to whole
    // pieces.
    item->setData(0, QuantityRole, line.quantity());
    // texts.at(column - 1) maps column 1 to the item number and name on two lines, then columns 2
    // to 4 to barcode, spec code and spec name.
    const QStringList texts{line.itemNumber() + QLatin1Char('\n') + line.itemName(), line.itemBarcode(),
                            line.itemSpecCode(), line.itemSpecName()};
    for (int column = 1; column <= 4; ++column)
        tree->setItemWidget(item, column,
                            Varo_WidgetHelpers::makeCellLabelCut(item, texts.at(column - 1), left, textStyle, nullptr,
                                                                 nullptr, 0, QString()));
    const QString quantity = wholeText(Varo_Helpers::wholePieces(line.quantity()));
    tree->setItemWidget(item, 5,
                        Varo_WidgetHelpers::makeCellLabelCut(item, quantity, Qt::AlignCenter, quantityStyle, nullptr,
                                                             nullptr, 0, QString()));
    return item;
}

double addRows(QTreeWidget *tree, const QVector<OutboundHead> &orders)
{
    // The no-op callback lets callers that need no per-row work share the template's loop and
    // total.
    return addRows(tree, orders, [](QTreeWidgetItem *, const OutboundLine &) {});
}

QString wholeText(double pieces)
{
    // Zero decimals and no exponent, so a large total such as 10000000 stays plain digits.
    return QString::number(pieces, 'f', 0);
}

bool findSingleInvoice(const QString &outboundNumber, QString *invoiceNumber)
{
    OutboundInvoicingFindRequest request;
    request.setOutboundNumber(outboundNumber);
    Varo_Call::Options quiet;
    quiet.tellFailure = false;
    const Varo_CallResult call = Varo_Call::run(request, QStringLiteral("发票查询中..."), QString(), quiet);
    if (!call.ok())
        return false;
    const QVector<OutboundInvoicing> invoices = jsonArrayToRecords<OutboundInvoicing>(call.result);
    // Zero invoices and several invoices both give false, and *invoiceNumber is left untouched.
    if (invoices.size() != 1)
        return false;
    // A null pointer is allowed: the call then only checks that exactly one invoice exists.
    if (invoiceNumber)
        *invoiceNumber = invoices.first().invoiceNumber();
    return true;
}

} // namespace OutboundLineRows
