#pragma once
// Pick lists and sorting-wall rows for the picking dialogs' tests, and the
// scanner: key presses delivered to a window the way the platform delivers
// them, so they reach its focus widget or whoever holds the keyboard.

#include "tests/support/TestPaths.h"
#include "service/records/PickingHead.h"
#include "service/records/PickingOutboundRow.h"
#include "tests/support/AppTestHelpers.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/StationTestHelpers.h"
#include "tests/support/TestRouterService.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_Wg_Header.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace varo::test {

// A pick list of the freight order "SF1300000001" (id "7100001") in box
// A-<label>, as the pick-list/outbound association query returns it.
inline PickingOutboundRow sortingRow(const QString &number, bool pickDone,
                                     const QString &boxLabel = QStringLiteral("A-01"),
                                     const QString &freightOrderId = QStringLiteral("7100001"),
                                     const QString &freightOrderNumber = QStringLiteral("SF1300000001"))
{
    return PickingOutboundRow(QJsonObject{
        {"id", "91" + number},
        {"number", number},
        {"outNumber", "OB-" + number},
        {"freightOrderId", freightOrderId},
        {"freightOrderNumber", freightOrderNumber},
        {"isPickDone", pickDone},
        {"isPosted", false},
        {"pickingBoxLabel", boxLabel},
        {"pickingBox", QJsonObject{{"id", "B-" + boxLabel}, {"name", boxLabel}}},
    });
}

// One line of a pick list; an empty barcode leaves the key out.
inline QJsonObject pickLine(const QString &itemNumber, const QString &barcode, double quantity)
{
    QJsonObject line{{"id", "L-" + itemNumber},
                     {"itemNumber", itemNumber},
                     {"itemName", "商品" + itemNumber},
                     {"itemSpecCode", itemNumber + "-BL"},
                     {"itemSpecName", "蓝色"},
                     {"fromLocatorName", "A-01-02"},
                     {"quantity", quantity}};
    if (!barcode.isEmpty())
        line.insert("itemBarcode", barcode);
    return line;
}

inline PickingHead pickList(const QString &id, const QJsonArray &lines)
{
    return PickingHead(QJsonObject{{"id", id}, {"number", "PK-" + id}, {"pickingLineList", lines}});
}

// Types the text, then Return unless told not to, into the window of
// `widget` as a scanner does, with a scanner's key times: a busy machine
// between two keys does not make them a person's.
inline void scanInto(QWidget *widget, const QString &text, bool withReturn = true)
{
    typeAsScanner(widget->window(), text, withReturn);
}

// The local service with the sample replies of scripts/run, the client
// pointed at it, and the message dialogs answered and recorded.
struct PickingServiceFixture
{
    TestRouterService service;
    DialogAnswerer answerer;

    PickingServiceFixture()
    {
        if (!service.start())
            qWarning("the test service did not start");
        useTestService(service);
        service.addFixtureDir(varo::test::sourcePath(QStringLiteral("tools/testservice/sample")));
    }

    // The texts of the messages shown, in order.
    QStringList messages() const
    {
        QStringList texts;
        for (const DialogAnswerer::Shown &shown : answerer.shown())
            texts.append(shown.text);
        return texts;
    }
};

// The service refuses with a text, or its reply is no JSON and there is no
// text. To a confirmation, which the service may have carried out all the
// same, that reply is told as of unknown outcome, naming `number` (the one
// it was for); to a query, the message names the step and the result code.
// Columns "notJson" and "message".
enum class RefusedCall { Confirmation, Query };
inline void addRefusalRows(const QString &step, const QString &serviceText, RefusedCall call,
                           const QString &number = QString())
{
    QTest::addColumn<bool>("notJson");
    QTest::addColumn<QString>("message");
    QTest::newRow("service refuses") << false << step + "\n" + serviceText;
    QTest::newRow("reply is not JSON") << true
                                       << (call == RefusedCall::Confirmation
                                               ? Varo_Call::unknownOutcomeText(number)
                                               : step + QStringLiteral("（服务器回复无法解析，错误代码 -1）"));
}

inline RouterReply refusal(bool notJson, const QString &serviceText)
{
    return notJson ? RouterReply::raw("<html>bad gateway</html>") : RouterReply::error("1", serviceText);
}

// The impatient operator at a pick-list dialog whose confirmation the
// service refuses (`method` scripted held, the refusal expected LeaveOpen):
// 确定 is clicked; while the call waits `underCall` is scanned (ended by its
// Return when enterUnderCall); once `refusal` is up, `underMessage` goes on
// as the same scan, and the refusal is answered. True when all happened and
// the refusal stood open through the keys.
inline bool scanUnderRefusedConfirmation(TestRouterService &service, const DialogAnswerer &answerer,
                                         QDialog *dialog, const QString &method, const QString &refusal,
                                         const QString &underCall, bool enterUnderCall, const QString &underMessage)
{
    bool openThroughKeys = false;
    WhenMessageShown atMessage(
        dialog, refusal, [&] { return answerer.messageTexts().contains(refusal); },
        [&](Varo_Dlg_Message *message) {
            if (!underMessage.isEmpty())
                typeOnAsScanner(dialog, underMessage);
            openThroughKeys = message->isVisible();
            QTest::mouseClick(message->findChild<QPushButton *>(QStringLiteral("btn_right")), Qt::LeftButton);
        });
    const bool typedWhileHeld = whileHeld(
        service, method, dialog,
        [&] { QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btn_confirm")), Qt::LeftButton); },
        [&] {
            if (!underCall.isEmpty())
                typeAsScanner(dialog, underCall, enterUnderCall);
        });
    return typedWhileHeld && openThroughKeys;
}

// The same operator touching one key instead, while the call waits or once
// the refusal is up (column "underCall", addOneKeyRows), and answering the
// refusal with a person's Return two seconds later. True when all happened.
inline void addOneKeyRows()
{
    QTest::addColumn<bool>("underCall");
    QTest::addColumn<bool>("bySpace"); // the refusal closed by Space on 确定, else by Return
    QTest::newRow("under the call") << true << false;
    QTest::newRow("under the refusal") << false << false;
    QTest::newRow("under the call, Space on 确定") << true << true;
    QTest::newRow("under the refusal, Space on 确定") << false << true;
}

inline bool oneKeyUnderRefusedConfirmation(TestRouterService &service, const DialogAnswerer &answerer, QDialog *dialog,
                                           const QString &method, const QString &refusal, const QString &key,
                                           bool underCall, bool bySpace)
{
    return oneKeyThenPersonsReturn(
        service, answerer, dialog, method, refusal, key, underCall,
        [&] { QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btn_confirm")), Qt::LeftButton); },
        bySpace);
}

// Leaving a dialog by Escape or by the title bar's back button; column "backButton".
inline void addLeavingRows()
{
    QTest::addColumn<bool>("backButton");
    QTest::newRow("Escape") << false;
    QTest::newRow("back button") << true;
}

inline void leave(QDialog &dialog, bool backButton)
{
    if (backButton)
        dialog.findChild<Varo_Wg_Header *>()->clickMainButton();
    else
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
}

} // namespace varo::test
