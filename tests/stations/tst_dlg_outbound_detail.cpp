// The ship confirmation by outbound lines against the local test service:
// finding a waybill's outbound orders, the goods lines and total it lists, the
// invoice look-up, and the confirmation with its question and failures.

#include "service/requests/OutboundHeadFindRequest.h"
#include "service/requests/OutboundInvoicingFindRequest.h"
#include "service/requests/PassOutboundShipRequest.h"
#include "stations/Varo_Dlg_Outbound_Detail.h"
#include "tests/support/OutboundFixtures.h"
#include "tests/support/StationTestHelpers.h"
#include "widgets/Varo_Call.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace varo::test;

// Tests Varo_Dlg_Outbound_Detail against the local test service through a StationFixture, which
// also records shown messages, answers the station's questions and counts success tones. The
// static findOutboundByFreightNumber is checked for what it sends and reports. The opened dialog
// is checked for the goods lines and total it lists, the invoice it shows, and the ship call it
// makes only after the question is answered with the left button. Each test opens its station
// after scripting the invoice look-up.
Q_DECLARE_METATYPE(varo::test::RouterReply)

namespace {

// The router methods the dialog calls: the find, the ship and the invoice look-up.
const QString kFind = OutboundHeadFindRequest::methodName();
const QString kShip = PassOutboundShipRequest::methodName();
const QString kInvoice = OutboundInvoicingFindRequest::methodName();

// Two orders of the waybill "W1": the first with a service line and a line of
// 2.7 pieces, the second with one line.
QVector<OutboundHead> twoOrders()
{
    // After the service lines are left out, L1, L2 and L3 remain in this order, and the total is 2
    // + 3 + 1 = 6 with 2.7 counted as 2.
    const QJsonArray first{outboundLine("L1", "B-1", 2.7), outboundLine("S1", "", 1, "STANDARD_SERVICE"),
                           outboundLine("L2", "B-2", 3)};
    const QJsonArray second{outboundLine("L3", "B-3", 1), outboundLine("S2", "", 5, "SERVICE")};
    return {OutboundHead(outboundOrder("OB-1", "CK-1", "W1", first)),
            OutboundHead(outboundOrder("OB-2", "CK-2", "W1", second))};
}

QString label(const QDialog &dialog, const char *name)
{
    return dialog.findChild<QLabel *>(name)->text();
}

bool labelShown(const QDialog &dialog, const char *name)
{
    return dialog.findChild<QLabel *>(name)->isVisible();
}

QString cell(QTreeWidget *tree, int row, int column)
{
    // Each cell is a QLabel set as the item widget for that column, so the text is read from the
    // widget, not from the item.
    return qobject_cast<QLabel *>(tree->itemWidget(tree->topLevelItem(row), column))->text();
}

} // namespace

class TestDlgOutboundDetail : public QObject
{
    Q_OBJECT

private slots:
    void findSendsTheWaybill_data();
    void findSendsTheWaybill();
    void listsGoodsLinesAndTotal();
    void invoiceShownOnlyWhenOne_data();
    void invoiceShownOnlyWhenOne();
    void confirmShipsTheTrimmedNumber();
    void declinedOrFailedConfirmationStaysOpen();
    void keysEchoAndNeverConfirmOnReturn();
};

void TestDlgOutboundDetail::findSendsTheWaybill_data()
{
    QTest::addColumn<RouterReply>("reply");
    QTest::addColumn<QStringList>("numbers"); // the orders returned
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("two orders in reply order")
        << RouterReply::result({outboundOrder("OB-2", "CK-2", "W1", {}), outboundOrder("OB-1", "CK-1", "W1", {})})
        << QStringList{"CK-2", "CK-1"} << QStringList{};
    // An empty result is not an error and shows no message.
    QTest::newRow("none found: no message") << RouterReply::result({}) << QStringList{} << QStringList{};
    // A refusal shows the step with the waybill, then the service's text on the next line.
    QTest::newRow("refused") << RouterReply::error("404", "运单不存在") << QStringList{}
                             << QStringList{"查询[W1]失败!\n运单不存在"};
    // No text from the service: the step and the code, never an empty box.
    QTest::newRow("no reply text") << RouterReply::httpStatus(502) << QStringList{}
                                   << QStringList{"查询[W1]失败!（服务器返回 HTTP 502，错误代码 499）"};
}

void TestDlgOutboundDetail::findSendsTheWaybill()
{
    QFETCH(RouterReply, reply);
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, messages);
    StationFixture fx;
    fx.service.setReply(kFind, reply);

    // Static look-up: no dialog is opened.
    const QVector<OutboundHead> found = Varo_Dlg_Outbound_Detail::findOutboundByFreightNumber(QStringLiteral("W1"));
    QStringList foundNumbers;
    for (const OutboundHead &head : found)
        foundNumbers.append(head.number());
    QCOMPARE(foundNumbers, numbers);
    const RouterCall call = fx.service.lastCall(kFind);
    QCOMPARE(call.params.value("feightOrderNumber").toString(), QStringLiteral("W1"));
    // Both parameters arrive as strings in the form.
    QCOMPARE(call.params.value("pageSize").toString(), QStringLiteral("0"));
    // Waits for the messages to arrive, then compares each by prefix, since the shown text may
    // continue after the expected start.
    QTRY_COMPARE(fx.messages().size(), messages.size());
    for (int i = 0; i < messages.size(); ++i)
        QVERIFY2(fx.messages().at(i).startsWith(messages.at(i)), qPrintable(fx.messages().at(i)));
}

void TestDlgOutboundDetail::listsGoodsLinesAndTotal()
{
    StationFixture fx;
    fx.service.setReply(kInvoice, RouterReply::result({}));
    // Opens for W1 with the two orders; the invoice look-up answers with none.
    auto detail = openStation<Varo_Dlg_Outbound_Detail>(QStringLiteral("W1"), twoOrders());
    auto *tree = detail->findChild<QTreeWidget *>("treeWidget");

    // Service lines are left out; the first order's lines come first.
    QCOMPARE(tree->topLevelItemCount(), 3);
    const QStringList ids{"L1", "L2", "L3"};
    for (int row = 0; row < 3; ++row) {
        QTreeWidgetItem *item = tree->topLevelItem(row);
        // Each row keeps the line's id under UserRole and the whole line object under UserRole +
        // 1.
        QCOMPARE(item->data(0, Qt::UserRole).toString(), ids.at(row));
        QCOMPARE(item->data(0, Qt::UserRole + 1).toJsonObject().value("id").toString(), ids.at(row));
    }
    // The fixture derives a line's texts from its id, e.g. L1 gives HH-L1 and 商品L1, shown on two
    // lines of one cell.
    QCOMPARE(cell(tree, 0, 1), QStringLiteral("HH-L1\n商品L1"));
    QCOMPARE(cell(tree, 0, 2), QStringLiteral("B-1"));
    QCOMPARE(cell(tree, 0, 3), QStringLiteral("GG-L1"));
    QCOMPARE(cell(tree, 0, 4), QStringLiteral("规格L1"));
    // 2.7 pieces show and count as 2; the exact quantity stays with the row.
    QCOMPARE(cell(tree, 0, 5), QStringLiteral("2"));
    QCOMPARE(tree->topLevelItem(0)->data(0, Qt::UserRole + 3).toDouble(), 2.7);
    // 6 = 2 + 3 + 1, and the scanned count starts at 0.
    QCOMPARE(label(*detail, "lbl_scan_count2"), QStringLiteral("6"));
    QCOMPARE(label(*detail, "lbl_scan_current_count2"), QStringLiteral("0"));
    QCOMPARE(label(*detail, "lbl_freight_number"), QStringLiteral("W1"));
    // The invoice of the first order only.
    QCOMPARE(fx.service.calls(kInvoice).size(), 1);
    // CK-1 is the first order's number; the second order gets no look-up.
    QCOMPARE(fx.service.lastCall(kInvoice).params.value("outboundNumber").toString(), QStringLiteral("CK-1"));
    QVERIFY(fx.messages().isEmpty());

    // Only service lines: an empty list and a total of 0.
    const QJsonArray services{outboundLine("S1", "", 1, "SERVICE")};
    // A second station with only a service line.
    auto empty = openStation<Varo_Dlg_Outbound_Detail>(
        QStringLiteral("W2"), QVector<OutboundHead>{OutboundHead(outboundOrder("OB-3", "CK-3", "W2", services))});
    QCOMPARE(empty->findChild<QTreeWidget *>("treeWidget")->topLevelItemCount(), 0);
    QCOMPARE(label(*empty, "lbl_scan_count2"), QStringLiteral("0"));
}

void TestDlgOutboundDetail::invoiceShownOnlyWhenOne_data()
{
    QTest::addColumn<RouterReply>("reply");
    QTest::addColumn<QString>("shown"); // empty: hidden
    const QJsonObject invoice{{"invoiceNumber", "04400190021"}};
    // The invoice is shown only when the look-up returns exactly one. Two, none or a refused
    // look-up hide both labels, and the refusal shows no message.
    QTest::newRow("one") << RouterReply::result({invoice}) << "04400190021";
    QTest::newRow("two") << RouterReply::result({invoice, invoice}) << "";
    QTest::newRow("none") << RouterReply::result({}) << "";
    QTest::newRow("failed, unreported") << RouterReply::error("1", "忙") << "";
}

void TestDlgOutboundDetail::invoiceShownOnlyWhenOne()
{
    QFETCH(RouterReply, reply);
    QFETCH(QString, shown);
    StationFixture fx;
    fx.service.setReply(kInvoice, reply);
    auto detail = openStation<Varo_Dlg_Outbound_Detail>(QStringLiteral("W1"), twoOrders());
    QCOMPARE(labelShown(*detail, "lbl_invoice"), !shown.isEmpty());
    QCOMPARE(labelShown(*detail, "lbl_invoice_value"), !shown.isEmpty());
    if (!shown.isEmpty())
        QCOMPARE(label(*detail, "lbl_invoice_value"), shown);
    QVERIFY(fx.messages().isEmpty());
}

void TestDlgOutboundDetail::confirmShipsTheTrimmedNumber()
{
    StationFixture fx;
    fx.service.setReply(kInvoice, RouterReply::result({}));
    fx.service.setReply(kShip, RouterReply::json({{"errors", QJsonArray()}}));
    // The next question with this text gets the left button, which confirms.
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, "确认出库？", DialogAnswerer::Left);
    // The waybill is given with blanks around it.
    auto detail = openStation<Varo_Dlg_Outbound_Detail>(QStringLiteral(" W1 "), twoOrders());
    // Drops the calls made while opening, so the journal holds only what F5 causes.
    fx.service.clearJournal();

    pressKey(Qt::Key_F5);
    QTRY_VERIFY(!detail->isVisible());
    // Result 1 after a successful ship.
    QCOMPARE(detail->result(), 1);
    QCOMPARE(fx.methods(), QStringList{kShip});
    const RouterCall ship = fx.service.lastCall(kShip);
    // The blanks around W1 are trimmed before sending.
    QCOMPARE(ship.params.value("feightOrderNumber").toString(), QStringLiteral("W1"));
    // The question is the only message: a successful ship shows none and plays one success tone.
    QCOMPARE(fx.messages(), QStringList{"确认出库？"});
    QCOMPARE(fx.successTones(), 1);
}

void TestDlgOutboundDetail::declinedOrFailedConfirmationStaysOpen()
{
    StationFixture fx;
    fx.service.setReply(kInvoice, RouterReply::result({}));
    auto detail = openStation<Varo_Dlg_Outbound_Detail>(QStringLiteral("W1"), twoOrders());
    auto *confirm = detail->findChild<QPushButton *>("btn_confirm");
    fx.service.clearJournal();

    // "否": nothing is sent.
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, "确认出库？", DialogAnswerer::Right);
    // Answered with the right button, so nothing is sent and the dialog stays.
    QTest::mouseClick(confirm, Qt::LeftButton);
    QTRY_COMPARE(fx.messages(), QStringList{"确认出库？"});
    QVERIFY(fx.service.journal().isEmpty());
    QVERIFY(detail->isVisible());

    // Refused: every message of the service, one per line; the dialog stays.
    fx.service.script(kShip, RouterReply::errors({"库存不足", "单据已锁定"}));
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, "确认出库？", DialogAnswerer::Left);
    QTest::mouseClick(confirm, Qt::LeftButton);
    // Three messages now: the first question, the second question and the refusal.
    QTRY_COMPARE(fx.messages().size(), 3);
    // Each service message is followed by a newline, in the order the service gave them.
    QCOMPARE(fx.messages().at(2), QStringLiteral("库存不足\n单据已锁定\n"));
    QVERIFY(detail->isVisible());

    // An error status without a reply text: the service may have shipped
    // it, so nothing says it failed.
    fx.service.script(kShip, RouterReply::httpStatus(503));
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, "确认出库？", DialogAnswerer::Left);
    QTest::mouseClick(confirm, Qt::LeftButton);
    // Five: two more, this try's question and the unknown-outcome text for W1.
    QTRY_COMPARE(fx.messages().size(), 5);
    QCOMPARE(fx.messages().at(4), Varo_Call::unknownOutcomeText("W1"));
    QVERIFY(detail->isVisible());

    // So does a gateway's page in place of the reply.
    fx.service.script(kShip, RouterReply::raw("<html><body>502 Bad Gateway</body></html>"));
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, "确认出库？", DialogAnswerer::Left);
    QTest::mouseClick(confirm, Qt::LeftButton);
    QTRY_COMPARE(fx.messages().size(), 7);
    QCOMPARE(fx.messages().at(6), Varo_Call::unknownOutcomeText("W1"));
    QVERIFY(detail->isVisible());

    // Each try asked again and sent again.
    QCOMPARE(fx.service.calls(kShip).size(), 3);
    // No try shipped, so no success tone was played.
    QCOMPARE(fx.successTones(), 0);
}

void TestDlgOutboundDetail::keysEchoAndNeverConfirmOnReturn()
{
    StationFixture fx;
    fx.service.setReply(kInvoice, RouterReply::result({}));
    auto detail = openStation<Varo_Dlg_Outbound_Detail>(QStringLiteral("W1"), twoOrders());
    fx.service.clearJournal();
    auto *echo = detail->findChild<QLabel *>("label_input");
    // The echo label stays hidden until a key is typed.
    QVERIFY(!echo->isVisible());

    QTest::keyClick(detail.get(), Qt::Key_Backspace); // nothing to remove
    QVERIFY(!echo->isVisible());
    QTest::keyClicks(detail.get(), QStringLiteral("ab"));
    QCOMPARE(echo->text(), QStringLiteral("ab"));
    QVERIFY(echo->isVisible());
    QTest::keyClick(detail.get(), Qt::Key_Backspace);
    QCOMPARE(echo->text(), QStringLiteral("a"));
    // Return and Enter leave the typed text unchanged and neither asks the confirmation question.
    QTest::keyClick(detail.get(), Qt::Key_Return);
    QTest::keyClick(detail.get(), Qt::Key_Enter);
    QCOMPARE(echo->text(), QStringLiteral("a"));
    QVERIFY(settledByNow(detail.get()));
    QVERIFY(fx.messages().isEmpty()); // no question: Return does not confirm
    QVERIFY(fx.service.journal().isEmpty());

    // Escape closes the dialog with result -1 and sends nothing.
    QTest::keyClick(detail.get(), Qt::Key_Escape);
    QVERIFY(!detail->isVisible());
    QCOMPARE(detail->result(), -1);
}

QTEST_MAIN(TestDlgOutboundDetail)
#include "tst_dlg_outbound_detail.moc"
