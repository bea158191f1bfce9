#pragma once
// The print centre's operations under test: the local router service with
// the client pointed at it, fake printers, the message dialogs answered, and
// the fonts that let Chinese text reach the printed PDFs.

#include "platform/Varo_Fonts.h"
#include "printing/Varo_Barcode.h"
#include "service/Varo_Http.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/PrintJobs.h"
#include "tests/support/TestRouterService.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <memory>

namespace varo::test {

struct PrintCentreFixture {
    TestRouterService service;
    FakePrinters printers;
    DialogAnswerer answerer;

    explicit PrintCentreFixture(const QStringList &printerNames) : printers(printerNames)
    {
        installFontSubstitutes();
        registerBarcodeFont();
        service.start();
        Varo_Http::setCommonParams(QJsonObject{{"format", "json"}, {"sign_method", "md5"}, {"v", "1.0"}});
        Varo_Http::setAppKey(service.appKey());
        Varo_Http::setSecret(service.secret());
        Varo_Http::setUrl(service.url());
    }

    // The methods the service received, in order.
    QStringList methods() const
    {
        QStringList names;
        for (const RouterCall &call : service.journal())
            names.append(call.method);
        return names;
    }

    // The texts of the informations and questions shown, in order.
    QStringList messages() const
    {
        QStringList texts;
        for (const DialogAnswerer::Shown &shown : answerer.shown()) {
            if (shown.type != Varo_Dlg_Message::TYPE_NOTE)
                texts.append(shown.text);
        }
        return texts;
    }
};

// A JSON array of texts, as a list parameter arrives at the service.
inline QJsonArray texts(const QStringList &values)
{
    return QJsonArray::fromStringList(values);
}

}  // namespace varo::test
