// Waybills drawn from an XML layout file beside the program and from the
// service's print templates.

#include "printing/Varo_Template.h"

#include "printing/Varo_WaybillPaint.h"
#include "service/records/Carrier.h"
#include "service/records/FreightOrder.h"
#include "service/records/PrintTemplate.h"

#include <QCoreApplication>
#include <QDate>
#include <QDomDocument>
#include <QFile>
#include <QHash>
#include <QPageSize>
#include <QtDebug>

#include <algorithm>

namespace {

// Decimal text of a whole number; anything else is 0.
int layoutNumber(const QDomElement &element, const QString &name)
{
    bool ok = false;
    // A missing attribute gives an empty string, which fails toInt, so an absent field becomes 0;
    // "12px" and "1.5" give 0 as well.
    const int value = element.attribute(name).toInt(&ok, 10);
    return ok ? value : 0;
}

QString layoutPath(const QString &fileName)
{
    // The path is relative to the executable's directory, not the working directory. fileName is
    // appended as given.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/template/") + fileName;
}

// The text a layout item shows; empty for names that show nothing.
QString layoutText(const QString &name, const FreightOrder &order, const QString &today)
{
    // is matches a base name and the same name with 2 appended, for example "toContactName" and
    // "toContactName2", so a layout can place a field twice.
    const auto is = [&name](const char *base) {
        return name == QLatin1String(base) || name == QLatin1String(base) + QLatin1Char('2');
    };
    if (name == QLatin1String("number"))
        return QStringLiteral("运单号: ") + order.number();
    if (name == QLatin1String("totalCount"))
        return QStringLiteral("总数: ") + QString::number(order.totalCount());
    if (is("memberId")) {
        // This shows the member name of the first outbound head only. With no heads the text is
        // empty, so the item is not drawn.
        const QList<OutboundHead> heads = order.outboundHeadList();
        return heads.isEmpty() ? QString() : heads.first().memberName();
    }
    if (is("toContactName"))
        return QStringLiteral("收件人: ") + order.shipToContactName();
    if (is("toContactPhone"))
        return QStringLiteral("联系电话: ") + order.shipToContactPhone();
    if (is("toContactAddress"))
        return QStringLiteral("收件人地址: ") + waybill::receiverAddress(order);
    if (is("fromContactName"))
        return QStringLiteral("店铺: ") + order.shipFromContactName();
    if (is("fromContactPhone"))
        return QStringLiteral("联系电话: ") + order.shipFromContactPhone();
    // These two names print fixed wording that does not depend on the order.
    if (name == QLatin1String("toContactSign"))
        return QStringLiteral("收件人签收");
    if (name == QLatin1String("inspection"))
        return QStringLiteral("已验视");
    if (name == QLatin1String("paintMarker"))
        return order.paintMarker();
    // The date is the one the caller read once for the whole page, so every date field on a
    // waybill agrees.
    if (is("printTime"))
        return QStringLiteral("打印日期: ") + today;
    // "fromContactAddress(2)" is a known name that shows nothing, like any
    // unknown name.
    return QString();
}

// The text a server-template field shows; empty for names without data
// (发件人邮编, 代收金额 and 货到付款物流编号 carry none yet).
QString templateText(const QString &value, const FreightOrder &order, const PrintTemplate &printTemplate)
{
    using Text = QString (*)(const FreightOrder &, const PrintTemplate &);
    // The table is built once, on first use. Each field name maps to a function that gives its
    // text from the order or the template; a name missing from the table gives a null function.
    static const QHash<QString, Text> texts = {
        {QStringLiteral("订单编号"), [](const FreightOrder &o, const PrintTemplate &) { return o.number(); }},
        {QStringLiteral("发件人姓名"),
         [](const FreightOrder &o, const PrintTemplate &) { return o.shipFromContactName(); }},
        {QStringLiteral("发件人电话"),
         [](const FreightOrder &o, const PrintTemplate &) { return o.shipFromContactPhone(); }},
        {QStringLiteral("发件人公司"), [](const FreightOrder &o, const PrintTemplate &) { return o.shopName(); }},
        {QStringLiteral("发件人地址"),
         [](const FreightOrder &o, const PrintTemplate &) { return waybill::senderAddress(o); }},
        {QStringLiteral("收件人姓名"),
         [](const FreightOrder &o, const PrintTemplate &) { return o.shipToContactName(); }},
        {QStringLiteral("收件人电话"),
         [](const FreightOrder &o, const PrintTemplate &) { return o.shipToContactPhone(); }},
        {QStringLiteral("收件人地址"),
         [](const FreightOrder &o, const PrintTemplate &) { return waybill::receiverAddress(o); }},
        {QStringLiteral("收件人邮编"), [](const FreightOrder &o, const PrintTemplate &) { return o.shipToPostCode(); }},
        {QStringLiteral("备 注"), [](const FreightOrder &o, const PrintTemplate &) { return o.paintMarker(); }},
        {QStringLiteral("自定义1"), [](const FreightOrder &, const PrintTemplate &t) { return t.customFirst(); }},
        {QStringLiteral("自定义2"), [](const FreightOrder &, const PrintTemplate &t) { return t.customSecond(); }},
        {QStringLiteral("自定义3"), [](const FreightOrder &, const PrintTemplate &t) { return t.customThree(); }},
        {QStringLiteral("自定义4"), [](const FreightOrder &, const PrintTemplate &t) { return t.customFour(); }},
        {QStringLiteral("自定义5"), [](const FreightOrder &, const PrintTemplate &t) { return t.customFive(); }},
    };
    // For an unknown name, value() returns a null function pointer, which yields an empty text.
    const Text text = texts.value(value);
    return text ? text(order, printTemplate) : QString();
}

} // namespace

QList<Varo_Template::LayoutItem> Varo_Template::readLayoutTemplate(const QString &fileName)
{
    QList<LayoutItem> items;
    QFile file(layoutPath(fileName));
    // A file that cannot be opened gives an empty list, which the printers treat as an unreadable
    // layout.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return items;
    QDomDocument document;
    // The XML is parsed without namespace handling, and a parse error gives an empty list.
    if (!document.setContent(&file, false) || document.isNull())
        return items;

    const QDomElement root = document.documentElement();
    int posX = 0;
    int posY = 0;
    // The shift applies only under a root named "template": posX 10 with an item x of 50 gives 60.
    // Under any other root the items are read unshifted.
    if (root.tagName() == QLatin1String("template")) {
        posX = layoutNumber(root, QStringLiteral("posX"));
        posY = layoutNumber(root, QStringLiteral("posY"));
    }
    // Only direct children of the root are read; nested elements are not visited.
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        // Text nodes, comments and elements without itemName are skipped, so they never become
        // items.
        if (element.isNull() || !element.hasAttribute(QStringLiteral("itemName")))
            continue;
        LayoutItem item;
        item.x = layoutNumber(element, QStringLiteral("x")) + posX;
        item.y = layoutNumber(element, QStringLiteral("y")) + posY;
        item.width = layoutNumber(element, QStringLiteral("width"));
        item.height = layoutNumber(element, QStringLiteral("height"));
        // A missing fontSize attribute gives 0, not the struct's default of 12.
        item.fontSize = layoutNumber(element, QStringLiteral("fontSize"));
        item.fontFamily = element.attribute(QStringLiteral("fontFamily"));
        item.itemName = element.attribute(QStringLiteral("itemName"));
        items.append(item);
    }
    return items;
}

bool Varo_Template::printFreightOrderByLayout(const FreightOrder &order, const QString &printerName,
                                              const QString &layoutFile, QString *error)
{
    // The carrier is needed for the code set of the barcode.
    const std::optional<Carrier> carrier = waybill::listedCarrier(order, error);
    if (!carrier)
        return false;

    // The layout is read before the printer is opened, so an unreadable one
    // costs no blank label.
    QList<LayoutItem> items = readLayoutTemplate(layoutFile);
    // An empty list covers a missing file, malformed XML and a layout without items alike.
    if (items.isEmpty())
        return waybill::refuse(
            error,
            QStringLiteral("面单模板\"%1\"无法读取或没有内容,请检查程序目录下的template文件夹!").arg(layoutFile));

    // Both barcode names draw the barcode and the spaced number beneath it.
    const auto isBarcode = [](const LayoutItem &item) {
        return item.itemName == QLatin1String("barcode") || item.itemName == QLatin1String("barcode2");
    };
    const QString number = order.number();
    // A layout that shows the barcode is refused, before the printer is
    // opened, when the barcode cannot be drawn.
    Code128Encoder encoder;
    // The number is encoded only when some item is a barcode. Without one, the encoder stays
    // unused, and a number that the code set cannot encode still prints as text.
    if (std::any_of(items.cbegin(), items.cend(), isBarcode)
        && !waybill::encodeNumber(encoder, waybill::codeOrder(*carrier), number, error))
        return false;

    waybill::Page page;
    if (!page.begin(printerName, nullptr, error))
        return false;
    QPainter *painter = page.painter();

    // A space follows each character, trailing space included: "SF12" becomes "S F 1 2 ".
    QString spacedNumber;
    for (const QChar c : number)
        spacedNumber.append(c).append(QLatin1Char(' '));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));

    // The loop takes items by reference because barcode items get their y moved. items is this
    // call's own list, so the change does not outlive it.
    for (LayoutItem &item : items) {
        QString text;
        if (isBarcode(item)) {
            waybill::paintBarcode(painter, encoder, QRect(item.x, item.y, item.width, item.height));
            // The spaced number is then drawn for the same item, 40 device units lower than the
            // barcode's own top.
            item.y += 40;
            text = spacedNumber;
        } else {
            text = layoutText(item.itemName, order, today);
        }
        // Empty texts are skipped; this covers unknown names, "fromContactAddress" and memberId on
        // an order without outbound heads.
        if (!text.isEmpty())
            drawLayoutItem(painter, text, item);
    }
    // The result is whether the finished page reached the printer, with the reason in *error
    // otherwise.
    return page.finish(error);
}

bool Varo_Template::printFreightOrderByServerTemplate(const FreightOrder &order, const QString &printerName,
                                                      const PrintTemplate &printTemplate, QString *error)
{
    // Only whether the carrier exists is checked; the carrier itself is not used here.
    if (!waybill::listedCarrier(order, error))
        return false;

    // A zero or negative width or height makes the size invalid. It is logged, and the printer
    // opens with no page size given.
    const QPageSize pageSize(QSizeF(printTemplate.sizeWidth(), printTemplate.sizeHeight()), QPageSize::Millimeter);
    if (!pageSize.isValid())
        qWarning().noquote() << QStringLiteral("Print template of carrier %1 has no page size (%2 x %3 mm); "
                                               "the printer's paper is used")
                                    .arg(order.carrierId())
                                    .arg(printTemplate.sizeWidth())
                                    .arg(printTemplate.sizeHeight());
    // The fields that show something; a template without any would print a
    // blank form, so it is refused before the printer is opened.
    QList<QPair<PrintTemplateItem, QString>> fields;
    // A field is kept only when it is enabled and its text is not empty. A disabled 订单编号 and an
    // enabled 发件人邮编 are both dropped.
    for (const PrintTemplateItem &item : printTemplate.itemConfig()) {
        const QString text = item.state() ? templateText(item.value(), order, printTemplate) : QString();
        if (!text.isEmpty())
            fields.append({item, text});
    }
    if (fields.isEmpty())
        return waybill::refuse(
            error,
            QStringLiteral("承运商%1没有可打印内容的纸质面单模板,请在系统里维护打印模板!").arg(order.carrierId()));

    waybill::Page page;
    // The template's size is passed only when it is valid.
    if (!page.begin(printerName, pageSize.isValid() ? &pageSize : nullptr, error))
        return false;
    QPainter *painter = page.painter();

    for (const auto &field : qAsConst(fields)) {
        const PrintTemplateItem &item = field.first;
        const QString &text = field.second;
        // The font carries over to the next field, as the template's editor shows it.
        QFont font = painter->font();
        // A font size of 0 or less keeps the previous field's size. Bold and italic are set again
        // for every field, so they do not carry over.
        if (item.fontSize() > 0)
            font.setPointSize(item.fontSize());
        font.setBold(item.isBold());
        font.setItalic(item.isOblique());
        painter->setFont(font);
        // The field's offsets and size are used as painter coordinates, without conversion here,
        // and the text wraps at any character inside that box.
        painter->drawText(QRect(item.offsetX(), item.offsetY(), item.width(), item.height()),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, text);
    }
    // The result is whether the finished page reached the printer, with the reason in *error
    // otherwise.
    return page.finish(error);
}
