/*
 * Wraps a hosted print control, created once through instance(), whose methods are reached by name
 * through dynamicCall and return QVariant. The constructor loads the control before it sets the
 * identity. A waybill is built in a fixed order: printer, carrier mode, the named content fields,
 * optional styles, then print(). printWaybill runs that sequence for one freight order.
 */
#include "printing/Varo_CaiNiaoPrint.h"

#include "printing/Varo_PrintConfig.h"
#include "service/Varo_Session.h"
#include "service/records/Carrier.h"
#include "service/records/FreightOrder.h"

#include <QJsonObject>

const QString Varo_CaiNiaoPrint::classId = QStringLiteral("{09896DB8-1189-44B5-BADC-D6DB5286AC57}");
const QString Varo_CaiNiaoPrint::interfaceId = QStringLiteral("{B6987983-7A7D-4E29-863F-007EEEA0B05C}");

Varo_CaiNiaoPrint *Varo_CaiNiaoPrint::instance()
{
    // A function-local static, so it is made exactly once even when first reached from several
    // threads, and the control stays loaded for the rest of the process.
    static Varo_CaiNiaoPrint *const control = new Varo_CaiNiaoPrint();
    return control;
}

Varo_CaiNiaoPrint::Varo_CaiNiaoPrint()
{
    // The control must be set before any dynamicCall. The seller id passed here is always "0".
    setControl(classId);
    setPrintIdentity(getCaiNiaoAppKey(), QStringLiteral("0"));
}

Varo_CaiNiaoPrint::~Varo_CaiNiaoPrint() = default;

bool Varo_CaiNiaoPrint::available() const
{
    return queryInterface(interfaceId);
}

QVariant Varo_CaiNiaoPrint::setPrintIdentity(const QString &appKey, const QString &sellerId)
{
    // Both values go as one query-style string: key K with seller "0" gives
    // "AppKey=K&Seller_ID=0".
    return dynamicCall("SET_PRINT_IDENTITY(QVariant)", QStringLiteral("AppKey=%1&Seller_ID=%2").arg(appKey, sellerId));
}

QVariant Varo_CaiNiaoPrint::printInitA(int x, int y, int width, int height, const QString &jobName)
{
    const QString mm = QStringLiteral("%1mm");
    // y is passed first: x 5, y 10, width 100, height 150 reach the control as "10mm", "5mm",
    // "100mm", "150mm".
    return dynamicCall("PRINT_INITA(QVariant, QVariant, QVariant, QVariant, QVariant)", mm.arg(y), mm.arg(x),
                       mm.arg(width), mm.arg(height), jobName);
}

QVariant Varo_CaiNiaoPrint::setPrinterIndexA(const QVariant &printer)
{
    return dynamicCall("SET_PRINTER_INDEXA(QVariant)", printer);
}

QVariant Varo_CaiNiaoPrint::setPrintMode(const QString &mode, const QVariant &value)
{
    return dynamicCall("SET_PRINT_MODE(QVariant, QVariant)", mode, value);
}

QVariant Varo_CaiNiaoPrint::setPrintContent(const QVariant &name, const QVariant &value)
{
    return dynamicCall("SET_PRINT_CONTENT(QVariant, QVariant)", name, value);
}

QVariant Varo_CaiNiaoPrint::setPrintStyleA(const QVariant &name, const QString &style, const QVariant &value)
{
    return dynamicCall("SET_PRINT_STYLEA(QVariant, QVariant, QVariant)", name, style, value);
}

QVariant Varo_CaiNiaoPrint::print()
{
    return dynamicCall("PRINT()");
}

void Varo_CaiNiaoPrint::printWaybill(const FreightOrder &order, const QString &printerName, const QString &code,
                                     const QList<Carrier> &carriers)
{
    QString carrierCode = code;
    if (carrierCode.isEmpty()) {
        for (const Carrier &carrier : carriers) {
            if (carrier.id() == order.carrierId()) {
                // The first carrier whose id matches the order's supplies the code. A missing key
                // anywhere along this path yields an empty string, and the waybill is then skipped
                // below.
                carrierCode = carrier.toJson()
                                  .value(QStringLiteral("sysCarrier"))
                                  .toObject()
                                  .value(QStringLiteral("taobaoCode"))
                                  .toString();
                break;
            }
        }
    }
    if (carrierCode.isEmpty())
        return;

    setPrinterIndexA(printerName);
    // The carrier code reaches the control only as "CP_CODE=" followed by the code. It is set
    // after the printer and before any content.
    setPrintMode(QStringLiteral("CAINIAOPRINT_MODE"), QStringLiteral("CP_CODE=") + carrierCode);
    // Each pair is a field name and its text, sent in this order. The addresses are the order's
    // parts joined with no separator: the sender's ends with the location address, and the
    // consignee's includes the town.
    const QList<QPair<QString, QString>> contents = {
        {QStringLiteral("ali_waybill_product_type"), QStringLiteral("标准快递")},
        {QStringLiteral("ali_waybill_waybill_code"), order.number()},
        {QStringLiteral("ali_waybill_send_name"), order.shipFromContactName()},
        {QStringLiteral("ali_waybill_send_phone"), order.shipFromContactPhone()},
        {QStringLiteral("ali_waybill_shipping_address"), order.shipFromCountryName() + order.shipFromProvinceName()
                                                             + order.shipFromCityName() + order.shipFromDistrictName()
                                                             + order.shipFromLocationAddress()},
        {QStringLiteral("ali_waybill_short_address"), order.paintMarker()},
        {QStringLiteral("ali_waybill_package_center_name"), order.packCenterName()},
        {QStringLiteral("ali_waybill_package_center_code"), order.packCenterCode()},
        {QStringLiteral("ali_waybill_consignee_name"), order.shipToContactName()},
        {QStringLiteral("ali_waybill_consignee_phone"), order.shipToContactPhone()},
        {QStringLiteral("ali_waybill_consignee_address"), order.shipToCountryName() + order.shipToProvinceName()
                                                              + order.shipToCityName() + order.shipToDistrictName()
                                                              + order.shipToTownName() + order.shipToAddress()},
    };
    for (const auto &content : contents)
        setPrintContent(content.first, content.second);
    // Only in that edition are both carrier logo fields styled PreviewOnly with value 0, and this
    // happens before print().
    if (edition == Edition::Duranza) {
        setPrintStyleA(QStringLiteral("ali_waybill_cp_logo_up"), QStringLiteral("PreviewOnly"), 0);
        setPrintStyleA(QStringLiteral("ali_waybill_cp_logo_down"), QStringLiteral("PreviewOnly"), 0);
    }
    print();
}
