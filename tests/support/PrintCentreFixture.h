#pragma once
// The print centre's operations under test: the local router service with
// the client pointed at it, fake printers, the message dialogs answered, and
// the fonts that let Chinese text reach the printed PDFs.

#include "platform/Varo_Fonts.h"
#include "printing/Varo_Barcode.h"
#include "service/Varo_Session.h"
#include "service/records/FreightOrder.h"
#include "tests/support/AppTestHelpers.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/PrintedPdf.h"
#include "tests/support/TestRouterService.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <memory>

namespace varo::test {

struct PrintCentreFixture
{
    TestRouterService service;
    FakePrinter printers;
    DialogAnswerer answerer;

    explicit PrintCentreFixture(const QStringList &printerNames)
        : printers(printerNames)
    {
        installFontSubstitutes();
        Varo_Barcode::registerBarcodeFont();
        service.start();
        useTestService(service);
    }

    // The methods the service received, in order.
    QStringList methods() const { return service.methods(); }

    // The texts of the informations and questions shown, in order.
    QStringList messages() const { return answerer.messageTexts(); }
};

// A carrier as login loads it, with its marketplace codes and the code set
// of its waybill barcodes (empty ones left out).
inline Carrier centreCarrier(const QString &id, const QString &taobaoCode, const QString &jdCode = QString(),
                             const QString &codeOrder = QStringLiteral("128B"))
{
    QJsonObject codes;
    if (!codeOrder.isEmpty())
        codes.insert("codeOrder", codeOrder);
    if (!taobaoCode.isEmpty())
        codes.insert("taobaoCode", taobaoCode);
    if (!jdCode.isEmpty())
        codes.insert("jdCode", jdCode);
    return Carrier(QJsonObject{{"id", id},
                               {"name", "承运商" + id},
                               {"paymentMethod", "SEND"},
                               {"settlementAccountNumber", "0201234567"},
                               {"sysCarrier", codes}});
}

// A freight order of that carrier and waybill type, numbered "WB-<id>", its
// receiver named "客户<id>".
inline FreightOrder centreOrder(const QString &id, const QString &carrierId, const QString &type, bool caiNiao = false)
{
    return FreightOrder(QJsonObject{
        {"id", id},
        {"number", "WB-" + id},
        {"carrierId", carrierId},
        {"carrierName", "承运商" + carrierId},
        {"type", type},
        {"isCainiaoEnabled", caiNiao},
        {"shipToContactName", "客户" + id},
        {"shipToContactPhone", "13800138000"},
        {"shipToCountryName", "中国"},
        {"shipToProvinceName", "广东省"},
        {"shipToCityName", "深圳市"},
        {"shipToDistrictName", "南山区"},
        {"shipToAddress", "科技园一路8号"},
        {"shipFromContactName", "李四"},
        {"shipFromContactPhone", "02161234567"},
        {"shipFromCountryName", "中国"},
        {"shipFromProvinceName", "上海市"},
        {"shipFromCityName", "上海市"},
        {"shipFromDistrictName", "浦东新区"},
        {"shipFromLocationAddress", "张江路99号"},
        {"paintMarker", "华南-A12"},
        {"packCenterName", "深圳中心"},
        {"packCenterCode", "755"},
        {"outboundHeadList", QJsonArray{QJsonObject{{"number", "OB-" + id}}}},
    });
}

// Two Returns pressed at once after 确认打印, out of habit: they wait in the
// window system's queue while the print runs.
inline void queueTwoReturns(QWidget *window)
{
    pressAsPerson(window, Qt::Key_Return, Qt::NoModifier, Delivery::Queued);
    pressAsPerson(window, Qt::Key_Return, Qt::NoModifier, Delivery::Queued);
}

// Everything still queued has been delivered and acted on.
inline void deliverQueued()
{
    // One run hands over every window-system event queued before it.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

// 确认打印 clicked in `dialog` with the operator's habit of Returns: two
// queued while `report` arrives at the service, one right after the click,
// and two more right after `question` showed (the guard's clock stands
// still). The question is then declined with a click on "否"; the answerer
// must leave it open. True when it was still open after all those Returns.
inline bool printWithReturnsAtQuestion(PrintCentreFixture &fx, QWidget &dialog, const QString &report,
                                       const QString &question)
{
    fx.service.setHandler(report, [&dialog](const RouterCall &) {
        queueTwoReturns(&dialog);
        return RouterReply::result({});
    });
    bool openAfterReturns = false;
    const WhenMessageShown habit(&dialog, question, [&](Varo_Dlg_Message *message) {
        pressAsPerson(&dialog, Qt::Key_Return);
        pressAsPerson(&dialog, Qt::Key_Return);
        openAfterReturns = message->isVisible();
        if (openAfterReturns)
            QTest::mouseClick(message->findChild<QPushButton *>("btn_right"), Qt::LeftButton);
    });
    QTest::mouseClick(dialog.findChild<QPushButton *>("btn_print"), Qt::LeftButton);
    pressAsPerson(&dialog, Qt::Key_Return);
    deliverQueued();
    return openAfterReturns;
}

// A JSON array of texts, as a list parameter arrives at the service.
inline QJsonArray texts(const QStringList &values)
{
    return QJsonArray::fromStringList(values);
}

} // namespace varo::test
