// The SF and JD thermal labels, painted onto pictures of their forms at fixed
// millimetre positions.

#include "printing/Varo_Template.h"

#include "printing/Varo_PrintConfig.h"
#include "printing/Varo_WaybillPaint.h"
#include "service/Varo_Session.h"
#include "service/records/Carrier.h"
#include "service/records/FreightOrder.h"

#include <QDate>
#include <QtDebug>

namespace {

// Shorthands for the alignment flags that the label fields pass to page.text.
const Qt::Alignment kLeft = Qt::AlignLeft;
const Qt::Alignment kCentre = Qt::AlignHCenter;
const Qt::Alignment kCentreBottom = Qt::AlignHCenter | Qt::AlignBottom;
const Qt::Alignment kCentreMiddle = Qt::AlignHCenter | Qt::AlignVCenter;
const Qt::Alignment kLeftMiddle = Qt::AlignLeft | Qt::AlignVCenter;

// Maps the carrier's payment method code to the wording printed on the label; any other code,
// including an empty one, gives an empty string.
QString paymentText(const QString &paymentMethod)
{
    if (paymentMethod == QLatin1String("SEND"))
        return QStringLiteral("寄方付");
    if (paymentMethod == QLatin1String("RECEIVE"))
        return QStringLiteral("收方付");
    if (paymentMethod == QLatin1String("THIRD_PARTY"))
        return QStringLiteral("第三方付");
    return QString();
}

// The product line on the SF upper copy depends only on the global edition: Castova and Duranza
// share one wording, Anvero has its own, and every other edition gets the last one.
QString productText()
{
    if (edition == Edition::Castova || edition == Edition::Duranza)
        return QStringLiteral("云仓专配隔日");
    if (edition == Edition::Anvero)
        return QStringLiteral("顺丰次日");
    return QStringLiteral("顺丰隔日");
}

// One copy of the SF stub: barcode, number, receiver and sender from the top y.
void paintSfStub(waybill::Page &page, const Code128Encoder &encoder, const FreightOrder &order, int top)
{
    // A stub spans 55 mm from top: an 18 mm barcode band, a 5 mm number line, then receiver and
    // sender blocks down to top + 55. With tops 95 and 155 the two stubs end at 150 and 210 mm and
    // do not overlap.
    waybill::paintBarcode(page.painter(), encoder, page.mm(35, top, 60, 18));
    page.text(page.mm(35, top + 18, 60, 5), 10, false, kCentre, order.number());
    page.text(page.mm(10, top + 25, 90, 5), 9, false, kLeft, waybill::receiver(order));
    page.text(page.mm(10, top + 30, 90, 10), 9, false, kLeft, waybill::receiverAddress(order));
    page.text(page.mm(10, top + 40, 90, 5), 9, false, kLeft, waybill::sender(order));
    page.text(page.mm(10, top + 45, 90, 10), 9, false, kLeft, waybill::senderAddress(order));
}

// The order's goods below the second copy, in device pixels: heading, column
// header, separator and one row per outbound line, each row below the
// lowest text of the row before.
void paintSfGoods(waybill::Page &page, const FreightOrder &order)
{
    QPainter *painter = page.painter();
    // The font is set once on the painter, so the heading, the headers and every goods row below
    // use it.
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(9);
    font.setWeight(QFont::Normal);
    painter->setFont(font);

    // The 99999 mm height only gives drawText unbounded room below. Of this box, only its width,
    // its height and the 152 mm top of the heading are used; every column box starts from x 0.
    const QRect area = page.mm(0, 152, 100, 99999);
    const int width = area.width();
    const int height = area.height();
    // Widths are 40/30/20/10 % of the area. A 1000-pixel width gives 400, 300, 200 and 100, so the
    // lefts are 0, 399, 698 and 897.
    const int columnWidth[4] = {width * 4 / 10, width * 3 / 10, width * 2 / 10, width * 1 / 10};
    // Neighbouring columns share one pixel column.
    const int columnLeft[4] = {0, columnWidth[0] - 1, columnWidth[0] - 1 + columnWidth[1] - 1,
                               columnWidth[0] - 1 + columnWidth[1] - 1 + columnWidth[2] - 1};
    // A column box has the column's left and width and the full area height, so wrapped text can
    // grow downward freely.
    const auto column = [&](int index, int top) { return QRect(columnLeft[index], top, columnWidth[index], height); };
    // Top-left and single-line; the goods rows add wrapping to these flags.
    const int oneLine = Qt::AlignLeft | Qt::AlignTop;

    // drawText writes the box it actually used into last, and the next piece of text is placed
    // from that box's edges.
    QRect last;
    painter->drawText(QRect(area.left(), area.top(), width, height), oneLine,
                      QStringLiteral("物流单号:%1").arg(order.number()), &last);
    // The receiver line sits 5 pixels below the heading. The phone goes 10 pixels right of the
    // receiver's text, on the same top.
    painter->drawText(QRect(last.left(), last.bottom() + 5, width, height), oneLine,
                      QStringLiteral("收件人:%1").arg(order.shipToContactName()), &last);
    painter->drawText(QRect(last.right() + 10, last.top(), width, height), oneLine,
                      QStringLiteral("联系电话:%1").arg(order.shipToContactPhone()), &last);

    // The goods-name header is placed 2 pixels lower than the other three headers.
    const int headerTop = last.bottom();
    painter->drawText(column(0, headerTop + 2), oneLine, QStringLiteral("商品"), &last);
    painter->drawText(column(1, headerTop), oneLine, QStringLiteral("货号"), &last);
    painter->drawText(column(2, headerTop), oneLine, QStringLiteral("规格"), &last);
    painter->drawText(column(3, headerTop), Qt::AlignRight | Qt::AlignTop, QStringLiteral("数量"), &last);

    // The separator is 102 hyphens, starting at x 0. It is placed from last, which by now holds
    // only the quantity header's box, 2 pixels below it.
    painter->drawText(QRect(0, last.bottom() + 2, width, height), oneLine, QString(102, QLatin1Char('-')), &last);

    // TextWrapAnywhere lets long names and codes break at any character inside their column,
    // instead of running into the next one.
    const int wrapping = Qt::TextWrapAnywhere;
    for (const OutboundLine &line : order.outboundLineList()) {
        // Each row's top is the bottom kept in last from the row before. The item number, spec and
        // quantity start 5 pixels below it, the name 2 pixels below.
        const int top = last.bottom();
        QRect number, quantity, spec, name;
        painter->drawText(column(1, top + 5), oneLine | wrapping, line.itemNumber(), &number);
        // The 'g' format with 6 significant digits prints 2.0 as "2", 1.5 as "1.5" and 1234567 as
        // "1.23457e+06".
        painter->drawText(column(3, top + 5), Qt::AlignRight | Qt::AlignTop | wrapping,
                          QString::number(line.quantity(), 'g', 6), &quantity);
        painter->drawText(column(2, top + 5), oneLine | wrapping, line.itemSpecCode(), &spec);
        painter->drawText(column(0, top + 2), oneLine | wrapping, line.itemName(), &name);
        // Only the quantity, spec and name boxes are compared. With bottoms 120, 140 and 130, last
        // ends at 145, so the next row's fields start at 150 and its name at 147.
        last = quantity;
        if (spec.bottom() > last.bottom())
            last = spec;
        if (name.bottom() > last.bottom())
            last = name;
        last.setBottom(last.bottom() + 5);
    }
}

} // namespace

bool Varo_Template::printFreightOrder_SF(const FreightOrder &order, const QString &printerName,
                                         const QString &templateName, const QString &copiesType, QString *error)
{
    Q_UNUSED(templateName)
    qDebug().noquote() << order.text();
    // When the order's carrier cannot be found, this returns false with the reason already in
    // *error. The carrier supplies the code set, the payment method and the settlement account
    // used below.
    const std::optional<Carrier> carrier = waybill::listedCarrier(order, error);
    if (!carrier)
        return false;

    // The JD picture replaces the SF one only on the two-part forms, and only when jdCode is the
    // string "JD"; a missing or non-string value counts as SF. The same flag also drops the
    // product line.
    const QJsonValue jdCode = order.get(QStringLiteral("jdCode"));
    const bool jd = jdCode.isString() && jdCode.toString() == QLatin1String("JD");
    // The three-copy form has its own image, a 210 mm background and a third stub. The two-copy
    // form and its goods variant share the 150 mm background; the goods variant adds the goods
    // list from 152 mm.
    const bool threePart = copiesType == sfWaybillThreePart;
    const bool twoPart = copiesType == sfWaybillTwoPart || copiesType == sfWaybillThreePartGoods;
    QString image;
    int pageHeight = 150;
    if (threePart) {
        image = QStringLiteral(":/Carrier/Resources/Carrier/carrier_SF3.jpg");
        pageHeight = 210;
    } else if (twoPart) {
        image = jd ? QStringLiteral(":/Carrier/Resources/Carrier/carrier_JD.jpg")
                   : QStringLiteral(":/Carrier/Resources/Carrier/carrier_SF.jpg");
    } else {
        // An unknown copy type is only warned about: the page still prints the upper copy and the
        // second stub, but with no image.
        qWarning().noquote() << QStringLiteral("SF copy type \"%1\" is none of the known forms; "
                                               "waybill %2 is printed without form image")
                                    .arg(copiesType, order.number());
    }

    // A label without its barcode is refused before the printer is opened.
    Code128Encoder encoder;
    // This one encoder draws every barcode on the page, so each stub repeats the same bars as the
    // upper copy.
    if (!waybill::encodeNumber(encoder, waybill::codeOrder(*carrier), order.number(), error))
        return false;

    waybill::Page page;
    if (!page.begin(printerName, nullptr, error))
        return false;

    // The image is laid under the fields at 100 mm wide and pageHeight mm tall, before any text is
    // painted.
    if (!image.isEmpty())
        page.background(waybill::formImage(image), 100, pageHeight);

    // Upper copy.
    waybill::paintBarcode(page.painter(), encoder, page.mm(6, 12, 60, 10));
    page.text(page.mm(6, 22, 60, 7), 10, false, kCentre, order.number());
    // The Anvero edition leaves off the large E mark and prints the product line at 10 instead of
    // 12 points.
    if (edition != Edition::Anvero)
        page.text(page.mm(35, 0, 30, 15), 24, true, kCentre, QStringLiteral("E"));
    if (!jd)
        page.text(page.mm(70, 11, 30, 7), edition == Edition::Anvero ? 10 : 12, false, kCentre, productText());
    // The destination code is the largest field, 32-point bold in a 14 mm band.
    page.text(page.mm(10, 26, 90, 14), 32, true, kLeft, order.destinationCode());
    page.text(page.mm(10, 40, 90, 5), 10, true, kLeft, waybill::receiver(order));
    page.text(page.mm(10, 44, 90, 9), 9, false, kLeft, waybill::receiverAddress(order));
    page.text(page.mm(10, 52, 70, 5), 9, false, kLeft, waybill::sender(order));
    page.text(page.mm(10, 56, 70, 9), 8, false, kLeft, waybill::senderAddress(order));
    page.text(page.mm(13, 64, 15, 3), 7, false, kLeft, paymentText(carrier->paymentMethod()));
    // The Duranza edition prints a fixed account number in place of the carrier's settlement
    // account.
    page.text(page.mm(13, 67, 15, 3), 7, false, kLeft,
              edition == Edition::Duranza ? QStringLiteral("8294061538") : carrier->settlementAccountNumber());

    // The stubs: the second copy always, the third on the three-copy form.
    paintSfStub(page, encoder, order, 95);
    if (threePart)
        paintSfStub(page, encoder, order, 155);
    // Only the goods variant of the two-copy form gets the goods list; the plain two-copy form
    // stops after the second stub.
    if (copiesType == sfWaybillThreePartGoods)
        paintSfGoods(page, order);

    return page.finish(error);
}

bool Varo_Template::printFreightOrder_JD(const FreightOrder &order, const QString &printerName,
                                         const QString &templateName, const QString &copiesType, QString *error)
{
    Q_UNUSED(templateName)
    Q_UNUSED(copiesType)
    qDebug().noquote() << order.text();

    // JD numbers always start in code set A, whatever the carrier says.
    Code128Encoder encoder;
    // A number that code set A cannot encode fails here, before the printer is opened.
    if (!waybill::encodeNumber(encoder, QStringLiteral("128A"), order.number(), error))
        return false;

    waybill::Page page;
    if (!page.begin(printerName, nullptr, error))
        return false;

    // The form picture is always laid at 100 × 113 mm, whatever copy type was asked for.
    page.background(waybill::formImage(QStringLiteral(":/Carrier/Resources/Carrier/carrier_KD.png")), 100, 113);

    const QString number = order.number();
    // The weight is divided by 100000 and shown with two decimals and a KG suffix; 200000 prints
    // as "2.00KG".
    const QString weight = QString::number(order.standardWeight() / 100000, 'f', 2) + QStringLiteral("KG");
    // The same date is printed in the upper and the lower part.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString receiver = waybill::receiver(order);

    // Upper part.
    waybill::paintBarcode(page.painter(), encoder, page.mm(8, 5, 75, 10));
    page.text(page.mm(20, 15, 60, 7), 10, false, kCentre, number);
    page.text(page.mm(50, 14, 60, 7), 8, false, kCentreBottom, weight);
    page.text(page.mm(12, 20, 60, 12), 14, false, kLeft, order.fromDeliveryName());
    // Each code is centred in a 60 mm box that begins below the left edge of its name's box.
    page.text(page.mm(0, 28, 60, 12), 14, false, kCentreMiddle, order.fromDeliveryCode());
    page.text(page.mm(57, 20, 60, 12), 14, false, kLeft, order.toDeliveryName());
    page.text(page.mm(45, 28, 60, 12), 14, false, kCentreMiddle, order.toDeliveryCode());
    page.text(page.mm(12, 45, 55, 12), 8, false, kLeft, waybill::receiverAddress(order));
    page.text(page.mm(12, 56, 55, 9), 8, false, kLeft, receiver);
    page.text(page.mm(58, 61, 80, 9), 6, false, kLeft, today);

    // Lower part.
    page.text(page.mm(-5, 63, 100, 9), 10, false, kCentreMiddle, QStringLiteral("运单号：") + number);
    // The lower barcode is drawn with the same encoder, squeezed into 45 × 7 mm.
    waybill::paintBarcode(page.painter(), encoder, page.mm(6, 74, 45, 7));
    // Negative x values move these centred boxes left, so their centres fall where the form
    // expects: a box from −15 mm that is 80 mm wide centres at 25 mm, and one from −8 mm centres
    // at 32 mm.
    page.text(page.mm(-15, 69, 80, 5), 8, false, kCentre, QStringLiteral("收件信息: ") + receiver);
    page.text(page.mm(-8, 82, 80, 5), 8, false, kCentre, number);
    page.text(page.mm(6, 94, 80, 9), 8, false, kLeft, waybill::senderAddress(order));
    page.text(page.mm(6, 100, 80, 9), 8, false, kLeft, waybill::sender(order));
    page.text(page.mm(57, 102, 60, 9), 8, false, kLeftMiddle, QStringLiteral("始发地址:"));
    page.text(page.mm(58, 109, 80, 9), 6, false, kLeft, today);

    // The result is whether the finished page reached the printer, with the reason in *error
    // otherwise.
    return page.finish(error);
}
