// The print centre's document operations against the local router service
// and fake printers: pick lists, outbound and putaway orders printed and
// reported, merged pick lists previewed, invoices marked.

#include "printing/Varo_Dlg_Print.h"

#include "printing/Varo_PrintConfig.h"
#include "printing/Varo_PrintOrderDlg.h"
#include "service/Varo_Session.h"
#include "service/requests/OutboundPickingFindRequest.h"
#include "service/requests/PickingMergeRequest.h"
#include "service/requests/PrintInvoicingBatchRequest.h"
#include "service/requests/PrintOutboundHeadBatchRequest.h"
#include "service/requests/PrintPickingBatchRequest.h"
#include "service/requests/PutawayHeadPrintRequest.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/PrintCentreFixture.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_KeyGuard.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebFrame>
#include <QWebView>
#include <QtTest>

// Drives Varo_Dlg_Print through a fresh PrintCentreFixture per test. The fixture provides a fake
// router service with per-method replies and a log of calls, fake printers that record each job as
// a PDF, and an answerer for message dialogs. The tests check which service methods run and in
// what order, the parameters sent, the messages shown, and the text actually printed for pick
// lists, merged pick lists, outbound orders, putaway orders and invoices. The last three tests
// check that queued or habitual Return presses and slow scans neither print nor report a second
// time. The tests rely on the global printConfig, loginAccount and passport, which init and
// cleanup set and reset.
Q_DECLARE_METATYPE(varo::test::RouterReply)
Q_DECLARE_METATYPE(Picking)
Q_DECLARE_METATYPE(PutawayHead)

using namespace varo::test;

namespace {

// The method names are taken from the request classes, so these comparisons follow any rename of a
// request.
const QString kPickReport = PrintPickingBatchRequest::methodName();
const QString kOutboundFind = OutboundPickingFindRequest::methodName();
const QString kOutboundReport = PrintOutboundHeadBatchRequest::methodName();
const QString kPutawayMark = PutawayHeadPrintRequest::methodName();
const QString kInvoiceMark = PrintInvoicingBatchRequest::methodName();
const QString kMerge = PickingMergeRequest::methodName();
// This is the message the dialog shows when no printer is configured for a document kind. It is
// expected once for each attempt that lacks a printer.
const QString kNoPrinter = QStringLiteral("请先在主页面设置里配置相关单据的打印机!");
// This question follows a printed pick list. Answering Left accepts it, and Right declines, as the
// "outbound offer declined" row shows.
const QString kOutboundOffer = QStringLiteral("拣货单已打印完成,是否继续打印出库单？");
const QString kPrinter = QStringLiteral("单据机");

// Builds one pick-list line. Every field is derived from the item number, so printed text can be
// searched for it.
QJsonObject pickLine(const QString &item)
{
    return QJsonObject{{"itemNumber", item},
                       {"itemName", "商品" + item},
                       {"itemSpecCode", item + "-S"},
                       {"fromLocatorName", "A-01-01"},
                       {"quantity", 2}};
}

// Builds a pick list whose printed number is PK-<id> and whose waybill is WB-<freightOrderId>. The
// tests look for these strings in the printed PDFs.
Picking picking(const QString &id, const QString &freightOrderId, const QString &type = QString())
{
    return Picking(QJsonObject{{"id", id},
                               {"number", "PK-" + id},
                               {"type", type},
                               {"ownerUserName", "拣货员"},
                               {"carrierName", "顺丰"},
                               {"freightOrderId", freightOrderId},
                               {"freightOrderNumber", "WB-" + freightOrderId},
                               {"outboundNumber", "OB-" + id},
                               {"pickingLineList", QJsonArray{pickLine("I-" + id)}}});
}

// Builds an outbound order numbered OB-<id>, with freight order F-<id> and waybill WB-<id>.
QJsonObject outbound(const QString &id)
{
    return QJsonObject{{"id", id},
                       {"number", "OB-" + id},
                       {"freightOrderId", "F-" + id},
                       {"freightOrderNumber", "WB-" + id},
                       {"customerName", "客户" + id},
                       {"outboundLineList",
                        QJsonArray{QJsonObject{{"itemNumber", "I-" + id}, {"itemName", "商品"}, {"quantity", 1}}}}};
}

// Builds a putaway order with id U<n> and number PA-<n>. The flag printed marks rows that were
// printed before and so must not be marked again.
PutawayHead putaway(int n, bool printed)
{
    const QString id = QString::number(n);
    return PutawayHead(
        QJsonObject{{"id", "U" + id},
                    {"number", "PA-" + id},
                    {"type", "PURCHASE"},
                    {"inboundOrderNumber", "IN-" + id},
                    {"ownerUserName", "上架员"},
                    {"isPrinted", printed},
                    {"putawayLineList", QJsonArray{QJsonObject{{"itemNumber", "I-" + id}, {"quantity", 3}}}}});
}

// Joins the page text of every recorded print job, so a test can search all output at once.
QString allText(const QStringList &pdfs)
{
    QStringList texts;
    for (const QString &pdf : pdfs)
        texts.append(pdfPageTexts(pdf));
    return texts.join('\n');
}

} // namespace

class TestDlgPrintDocuments : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pickListsPrintedReportedAndOutboundFollow();
    void pickListChainStops_data();
    void pickListChainStops();
    void mergedPickListsPreviewed();
    void mergeButtonPrintsMergedAndReportsShown();
    void mergeFailures_data();
    void mergeFailures();
    void outboundOrdersOneByOne_data();
    void outboundOrdersOneByOne();
    void putawayRowsMarked_data();
    void putawayRowsMarked();
    void invoicesMarked_data();
    void invoicesMarked();
    void queuedReturnsPrintNothingAgain_data();
    void queuedReturnsPrintNothingAgain();
    void queuedReturnsAnswerNoFollowUpQuestion();
    void slowScanAfterThePrintPrintsNothing_data();
    void slowScanAfterThePrintPrintsNothing();

private:
    std::unique_ptr<PrintCentreFixture> fx;
};

// printConfig is global. It starts with one printer for each document kind, and single rows
// override one entry. Report and mark methods answer success by default, so a test only scripts
// the replies it cares about.
void TestDlgPrintDocuments::init()
{
    fx = std::make_unique<PrintCentreFixture>(QStringList{kPrinter});
    QVERIFY(fx->printers.isValid());
    printConfig = QJsonObject{{"pickOrder_config", kPrinter},
                              {"outboundOrder_config", kPrinter},
                              {"outboundOrder_paperType_config", paperTypeThermal80},
                              {"putawayOrder_config", kPrinter}};
    for (const QString &method : {kPickReport, kOutboundReport, kPutawayMark, kInvoiceMark})
        fx->service.setReply(method, RouterReply::result({}));
}

void TestDlgPrintDocuments::cleanup()
{
    // Dropping the fixture first, then clearing the global login state, keeps each test
    // independent of the one before it.
    fx.reset();
    loginAccount.clear();
    passport = Passport();
}

void TestDlgPrintDocuments::pickListsPrintedReportedAndOutboundFollow()
{
    // The outbound query returns two orders, which later become the outbound tab's records.
    fx->service.script(kOutboundFind, RouterReply::result({outbound("1"), outbound("2")}));
    fx->answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kOutboundOffer, DialogAnswerer::Left);

    Varo_Dlg_Print dialog;
    // Two pick lists of one freight order.
    dialog.fillPickingOrders({picking("P1", "F1"), picking("P2", "F1")});
    QVERIFY(dialog.printPickOrders());

    QVERIFY(!fx->printers.jobs().isEmpty());
    const QString printed = allText(fx->printers.jobs());
    QVERIFY2(printed.contains("PK-P1") && printed.contains("PK-P2"), qPrintable(printed));

    // The report must come before the outbound query, and no other service method may run.
    QCOMPARE(fx->methods(), QStringList({kPickReport, kOutboundFind}));
    QCOMPARE(fx->service.lastCall(kPickReport).params.value("ids").toArray(), texts({"P1", "P2"}));
    const QJsonObject find = fx->service.lastCall(kOutboundFind).params;
    // One freight id is sent per pick list, so a freight order shared by two lists appears twice.
    QCOMPARE(find.value("freightOrderIds").toArray(), texts({"F1", "F1"}));
    QCOMPARE(find.value("pageSize").toString(), QString("0"));
    QCOMPARE(find.value("sortColumn").toString(), QString("CREATION_TIME"));
    QCOMPARE(find.value("sortType").toString(), QString("DESC"));

    QCOMPARE(fx->messages(), QStringList({kOutboundOffer}));
    // Accepting the offer switches the dialog to the outbound tab, filled in the order the service
    // returned.
    QVERIFY(dialog.findChild<QPushButton *>("btn_outboundOrder")->isChecked());
    const QVector<OutboundHead> heads = dialog.outboundRecords();
    QCOMPARE(heads.size(), 2);
    QCOMPARE(heads.at(0).number(), QString("OB-1"));
    QCOMPARE(heads.at(1).number(), QString("OB-2"));
}

void TestDlgPrintDocuments::pickListChainStops_data()
{
    QTest::addColumn<QString>("pickPrinter");
    QTest::addColumn<RouterReply>("reportReply");
    QTest::addColumn<RouterReply>("findReply");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("methods");

    const RouterReply ok = RouterReply::result({});
    // "无" as the printer name stops before any service call, and the result is false.
    QTest::newRow("no pick-list printer")
        << "无" << ok << ok << true << false << QStringList{kNoPrinter} << QStringList{};
    // A refused report gives false and shows the service's reason after a fixed prefix.
    QTest::newRow("report fails") << kPrinter << RouterReply::error("70", "拣货单已作废") << ok << true << false
                                  << QStringList{"拣货单打印出错,请重试\n拣货单已作废"} << QStringList{kPickReport};
    // The lists may have been marked: told as unknown, naming them.
    QTest::newRow("report's connection closed without a reply")
        << kPrinter << RouterReply::dropped() << ok << true << false
        << QStringList{Varo_Call::unknownOutcomeText("PK-P1")} << QStringList{kPickReport};
    // Once the report succeeds, the result is true whatever happens to the outbound offer.
    QTest::newRow("outbound offer declined")
        << kPrinter << ok << ok << false << true << QStringList{kOutboundOffer} << QStringList{kPickReport};
    QTest::newRow("outbound query fails")
        << kPrinter << ok << RouterReply::error("80", "查询超时") << true << true
        << QStringList{kOutboundOffer, "出库单查询异常,请重试\n查询超时"} << QStringList{kPickReport, kOutboundFind};
    QTest::newRow("no outbound orders") << kPrinter << ok << ok << true << true
                                        << QStringList{kOutboundOffer, "没有出库单可以打印"}
                                        << QStringList{kPickReport, kOutboundFind};
}

// Whichever row stops the chain, the outbound tab must stay empty and the pick tab must stay
// selected.
void TestDlgPrintDocuments::pickListChainStops()
{
    QFETCH(QString, pickPrinter);
    QFETCH(RouterReply, reportReply);
    QFETCH(RouterReply, findReply);
    QFETCH(bool, yes);
    QFETCH(bool, result);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, methods);
    printConfig["pickOrder_config"] = pickPrinter;
    fx->service.setReply(kPickReport, reportReply);
    fx->service.script(kOutboundFind, findReply);
    fx->answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kOutboundOffer,
                        yes ? DialogAnswerer::Left : DialogAnswerer::Right);

    Varo_Dlg_Print dialog;
    dialog.fillPickingOrders({picking("P1", "F1")});
    QCOMPARE(dialog.printPickOrders(), result);
    QCOMPARE(fx->messages(), messages);
    QCOMPARE(fx->methods(), methods);
    // The pick tab stays where it was.
    QVERIFY(dialog.findChild<QPushButton *>("btn_pickOrder")->isChecked());
    QVERIFY(dialog.outboundRecords().isEmpty());
}

void TestDlgPrintDocuments::mergedPickListsPreviewed()
{
    // The merge service returns one MERGE-type list, M1, in place of P1 and P2.
    fx->service.script(kMerge, RouterReply::json({{"pickingList", QJsonArray{picking("M1", "F1", "MERGE").toJson()}}}));

    Varo_Dlg_Print dialog;
    dialog.fillPickingOrders({picking("P1", "F1"), picking("P2", "F2")});
    auto *button = dialog.findChild<QPushButton *>("btn_previewMergePickOrder");
    // The preview button is visible once more than one pick list is shown.
    QVERIFY(button->isVisible());

    // Read the preview's pages while it runs, then close it.
    QStringList pageTexts;
    bool previewSeen = false;
    QTimer poll;
    // The timer runs while the click's preview is open. It collects the plain text of every web
    // page in the preview's layout, then rejects the preview so the click can return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *preview = qobject_cast<PrintOrder::Varo_PrintOrderDlg *>(widget);
            if (!preview || !preview->isVisible())
                continue;
            previewSeen = true;
            for (int i = 0; i < preview->pagesLayout()->count(); ++i) {
                if (auto *view = qobject_cast<QWebView *>(preview->pagesLayout()->itemAt(i)->widget()))
                    pageTexts.append(view->page()->mainFrame()->toPlainText());
            }
            preview->reject();
        }
    });
    poll.start(50);
    QTimer::singleShot(10000, &poll, [&] { poll.stop(); }); // never hang on a preview that stays open
    QTest::mouseClick(button, Qt::LeftButton);
    poll.stop();

    QVERIFY(previewSeen);
    QCOMPARE(fx->service.lastCall(kMerge).params.value("pickingHeadIdList").toArray(), texts({"P1", "P2"}));
    // The preview must show the merged list and none of the originals.
    QVERIFY(!pageTexts.isEmpty());
    QVERIFY2(pageTexts.join('\n').contains("PK-M1"), qPrintable(pageTexts.join('\n')));
    QVERIFY(!pageTexts.join('\n').contains("PK-P1"));
    // A preview reports nothing.
    QCOMPARE(fx->methods(), QStringList({kMerge}));
}

void TestDlgPrintDocuments::mergeButtonPrintsMergedAndReportsShown()
{
    // Unlike the preview, this button prints and reports, and then it goes on to the outbound
    // offer.
    fx->service.script(kMerge, RouterReply::json({{"pickingList", QJsonArray{picking("M1", "F1", "MERGE").toJson()}}}));
    fx->service.script(kOutboundFind, RouterReply::result({outbound("1")}));
    fx->answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kOutboundOffer, DialogAnswerer::Left);

    Varo_Dlg_Print dialog;
    dialog.fillPickingOrders({picking("P1", "F1"), picking("P2", "F2")});
    QTest::mouseClick(dialog.findChild<QPushButton *>("btn_mergePickOrder"), Qt::LeftButton);

    // The merged list is what is printed; the lists shown are what is reported.
    const QString printed = allText(fx->printers.jobs());
    QVERIFY2(printed.contains("PK-M1"), qPrintable(printed));
    QVERIFY(!printed.contains("PK-P1"));
    // Merge comes first, then the report, then the outbound query.
    QCOMPARE(fx->methods(), QStringList({kMerge, kPickReport, kOutboundFind}));
    // The report names the lists that were shown, not the merged list that was printed.
    QCOMPARE(fx->service.lastCall(kPickReport).params.value("ids").toArray(), texts({"P1", "P2"}));
    // The lists have different freight orders, so both freight ids are sent.
    QCOMPARE(fx->service.lastCall(kOutboundFind).params.value("freightOrderIds").toArray(), texts({"F1", "F2"}));
    QCOMPARE(dialog.outboundRecords().size(), 1);
}

// mergePickingOrders is called statically, and every row must return an empty list.
void TestDlgPrintDocuments::mergeFailures_data()
{
    QTest::addColumn<QVector<Picking>>("input");
    QTest::addColumn<RouterReply>("reply");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("methods");

    const RouterReply refused = RouterReply::error("90", "拣货单状态不一致");
    // An empty selection is refused locally, with no call to the merge service.
    QTest::newRow("nothing to merge") << QVector<Picking>{} << refused << "请先选择要合并的订单!" << QStringList{};
    QTest::newRow("service refuses") << QVector<Picking>{picking("P1", "F1"), picking("P2", "F1")} << refused
                                     << "合并失败!\n拣货单状态不一致" << QStringList{kMerge};
    // The lists may have been merged: told as unknown, naming them all.
    QTest::newRow("connection closed without a reply")
        << QVector<Picking>{picking("P1", "F1"), picking("P2", "F1")} << RouterReply::dropped()
        << Varo_Call::unknownOutcomeText("PK-P1, PK-P2") << QStringList{kMerge};
}

void TestDlgPrintDocuments::mergeFailures()
{
    QFETCH(QVector<Picking>, input);
    QFETCH(QString, message);
    QFETCH(RouterReply, reply);
    QFETCH(QStringList, methods);
    fx->service.script(kMerge, reply);

    QVERIFY(Varo_Dlg_Print::mergePickingOrders(input).isEmpty());
    QCOMPARE(fx->messages(), QStringList({message}));
    QCOMPARE(fx->methods(), methods);
}

void TestDlgPrintDocuments::outboundOrdersOneByOne_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QStringList>("messages");
    // Each report call must carry exactly one id, so the orders are reported one at a time.
    QTest::addColumn<QStringList>("reported"); // one call per order, in order
    QTest::addColumn<RouterReply>("secondReport");
    QTest::addColumn<bool>("result"); // every order printed and reported

    QTest::newRow("all printed and reported")
        << kPrinter << QStringList{} << QStringList{"1", "2", "3"} << RouterReply::result({}) << true;
    QTest::newRow("second report fails") << kPrinter
                                         << QStringList{"出库单[物流单号:WB-2]打印出错,请重试\n出库单已发货"}
                                         << QStringList{"1", "2", "3"} << RouterReply::error("91", "出库单已发货")
                                         << false;
    // The mark may have been stored: not told as failed.
    QTest::newRow("second report's reply an empty 500")
        << kPrinter << QStringList{Varo_Call::unknownOutcomeText("WB-2")} << QStringList{"1", "2", "3"}
        << RouterReply::httpStatus(500) << false;
    QTest::newRow("no outbound printer") << QString() << QStringList{kNoPrinter, kNoPrinter, kNoPrinter}
                                         << QStringList{} << RouterReply::result({}) << false;
}

// Three replies are queued for the report method: the middle one comes from the row, and the other
// two succeed.
void TestDlgPrintDocuments::outboundOrdersOneByOne()
{
    QFETCH(QString, printer);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, reported);
    QFETCH(RouterReply, secondReport);
    QFETCH(bool, result);
    printConfig["outboundOrder_config"] = printer;
    fx->service.script(kOutboundReport, RouterReply::result({}));
    fx->service.script(kOutboundReport, secondReport);
    fx->service.script(kOutboundReport, RouterReply::result({}));

    Varo_Dlg_Print dialog;
    dialog.fillOutboundOrders(
        jsonArrayToRecords<OutboundHead>(QJsonArray{outbound("1"), outbound("2"), outbound("3")}));
    QCOMPARE(dialog.printOutboundHeads(), result);

    QCOMPARE(fx->messages(), messages);
    QStringList ids;
    for (const RouterCall &call : fx->service.calls(kOutboundReport)) {
        const QJsonArray sent = call.params.value("ids").toArray();
        QCOMPARE(sent.size(), 1);
        ids.append(sent.first().toString());
    }
    QCOMPARE(ids, reported);
    // Every reported order is also printed, so a failed second report does not stop the third
    // order.
    QCOMPARE(fx->printers.jobs().size(), reported.size());
    // The last waybill in the output shows that printing went on to the end of the list.
    if (!reported.isEmpty())
        QVERIFY(allText(fx->printers.jobs()).contains("WB-3"));
}

void TestDlgPrintDocuments::putawayRowsMarked_data()
{
    QTest::addColumn<QVector<PutawayHead>>("rows");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<RouterReply>("markReply");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("messages");
    // An empty array means no mark call at all.
    QTest::addColumn<QJsonArray>("marked"); // null: no mark call
    QTest::addColumn<int>("jobs");

    const RouterReply ok = RouterReply::result({});
    const QJsonArray none;
    // Marking skips rows with printed set to true, but every row is still printed: three rows give
    // three jobs.
    QTest::newRow("only the rows not printed before are marked")
        << QVector<PutawayHead>{putaway(1, false), putaway(2, true), putaway(3, false)} << kPrinter << ok << true
        << QStringList{} << texts({"U1", "U3"}) << 3;
    QTest::newRow("last row printed, the others still marked")
        << QVector<PutawayHead>{putaway(1, false), putaway(2, true)} << kPrinter << ok << true << QStringList{}
        << texts({"U1"}) << 2;
    // With nothing left to mark, the mark call is skipped and the rows are printed again.
    QTest::newRow("every row printed before: printed again, nothing marked")
        << QVector<PutawayHead>{putaway(1, true), putaway(2, true)} << kPrinter << ok << true << QStringList{} << none
        << 2;
    QTest::newRow("empty tab") << QVector<PutawayHead>{} << kPrinter << ok << true << QStringList{} << none << 0;
    // A refused or unanswered mark prints nothing, not even the rows printed before.
    QTest::newRow("mark fails") << QVector<PutawayHead>{putaway(1, false)} << kPrinter
                                << RouterReply::error("92", "上架单已过账") << false
                                << QStringList{"上架单打印出错,请重试\n上架单已过账"} << texts({"U1"}) << 0;
    // A 500 reply whose body lists errors is shown with those words as a refusal, not as an
    // unknown outcome.
    QTest::newRow("mark refused in a 500's words")
        << QVector<PutawayHead>{putaway(1, false), putaway(2, true)} << kPrinter
        << RouterReply::httpStatus(500, R"({"errors":["上架单已作废"]})") << false
        << QStringList{"上架单打印出错,请重试\n上架单已作废"} << texts({"U1"}) << 0;
    QTest::newRow("mark refused in a reply's error list")
        << QVector<PutawayHead>{putaway(1, false)} << kPrinter << RouterReply::errors({"上架单已作废"}) << false
        << QStringList{"上架单打印出错,请重试\n上架单已作废"} << texts({"U1"}) << 0;
    // When the connection drops, the outcome is unknown. The message names the putaway numbers of
    // the rows that were sent to be marked.
    QTest::newRow("mark's connection closed without a reply, the rows to mark named")
        << QVector<PutawayHead>{putaway(1, false), putaway(2, true), putaway(3, false)} << kPrinter
        << RouterReply::dropped() << false << QStringList{Varo_Call::unknownOutcomeText("PA-1, PA-3")}
        << texts({"U1", "U3"}) << 0;
    QTest::newRow("no putaway printer") << QVector<PutawayHead>{putaway(1, false)} << "无" << ok << false
                                        << QStringList{kNoPrinter} << none << 0;
}

void TestDlgPrintDocuments::putawayRowsMarked()
{
    QFETCH(QVector<PutawayHead>, rows);
    QFETCH(QString, printer);
    QFETCH(RouterReply, markReply);
    QFETCH(bool, result);
    QFETCH(QStringList, messages);
    QFETCH(QJsonArray, marked);
    QFETCH(int, jobs);
    printConfig["putawayOrder_config"] = printer;
    // Paper only after the service took the mark.
    int printedBeforeMark = -1;
    // The handler records how many jobs existed when the mark arrived. Zero proves that nothing
    // was printed before the service accepted the mark.
    fx->service.setHandler(kPutawayMark, [&](const RouterCall &) {
        printedBeforeMark = fx->printers.jobs().size();
        return markReply;
    });

    Varo_Dlg_Print dialog;
    dialog.fillPutawayOrders(rows);
    QCOMPARE(dialog.printPutawayHeads(), result);
    if (!marked.isEmpty())
        QCOMPARE(printedBeforeMark, 0);

    QCOMPARE(fx->messages(), messages);
    const QList<RouterCall> calls = fx->service.calls(kPutawayMark);
    QCOMPARE(calls.size(), marked.isEmpty() ? 0 : 1);
    if (!marked.isEmpty())
        QCOMPARE(calls.first().params.value("ids").toArray(), marked);
    QCOMPARE(fx->printers.jobs().size(), jobs);
    if (jobs > 0)
        QVERIFY(allText(fx->printers.jobs()).contains("PA-1"));
}

// The user name is the account up to its last '@', or the whole account when it has no '@':
// "wang@corp@1001" gives "wang@corp".
void TestDlgPrintDocuments::invoicesMarked_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("userName");

    QTest::newRow("user name and tenant") << "wang@1001"
                                          << "wang";
    QTest::newRow("at-sign inside the user name") << "wang@corp@1001"
                                                  << "wang@corp";
    QTest::newRow("no tenant") << "wang"
                               << "wang";
}

void TestDlgPrintDocuments::invoicesMarked()
{
    QFETCH(QString, account);
    QFETCH(QString, userName);
    loginAccount = account;
    // The invoice user id comes from the passport's createdBy field, not from the account.
    passport = Passport(QJsonObject{{"id", "S1"}, {"createdBy", "user-7"}});

    Varo_Dlg_Print dialog;
    QVERIFY(dialog.printInvoices(
        jsonArrayToRecords<OutboundInvoicing>(QJsonArray{QJsonObject{{"id", "V1"}}, QJsonObject{{"id", "V2"}}})));

    QCOMPARE(fx->messages(), QStringList({"发票已打印完成"}));
    const QJsonObject sent = fx->service.lastCall(kInvoiceMark).params;
    QCOMPARE(sent.value("ids").toArray(), texts({"V1", "V2"}));
    // isInvoiced is sent as the string "true", not as a JSON boolean.
    QCOMPARE(sent.value("isInvoiced").toString(), QString("true"));
    QCOMPARE(sent.value("invoiceUserId").toString(), QString("user-7"));
    QCOMPARE(sent.value("invoiceUserName").toString(), userName);

    // A refusal is told as such.
    fx->service.script(kInvoiceMark, RouterReply::error("93", "发票已作废"));
    QVERIFY(!dialog.printInvoices({}));
    QCOMPARE(fx->messages().last(), QString("发票打印出错,请重试\n发票已作废"));
    QCOMPARE(fx->service.lastCall(kInvoiceMark).params.value("ids").toArray(), QJsonArray());
}

void TestDlgPrintDocuments::queuedReturnsPrintNothingAgain_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("report");
    // "click" queues the Returns before the button is pressed. "report" queues them inside the
    // first report call, and "end" presses them right after the click returns.
    QTest::addColumn<QString>("queued"); // when the Returns join the queue
    for (const QString &tab : {QStringLiteral("outbound"), QStringLiteral("putaway")}) {
        const QString report = tab == "outbound" ? kOutboundReport : kPutawayMark;
        QTest::addRow("%s, queued with the click", qPrintable(tab)) << tab << report << "click";
        QTest::addRow("%s, queued while it reports", qPrintable(tab)) << tab << report << "report";
        QTest::addRow("%s, arriving as it ends", qPrintable(tab)) << tab << report << "end";
    }
}

// 确认打印 and two Returns at once: one print, one report. A Return the
// operator presses afterwards is a new press.
void TestDlgPrintDocuments::queuedReturnsPrintNothingAgain()
{
    QFETCH(QString, tab);
    QFETCH(QString, report);
    QFETCH(QString, queued);
    FakeGuardClock clock;
    Varo_Dlg_Print dialog;
    if (tab == "outbound")
        dialog.fillOutboundOrders({OutboundHead(outbound("1"))});
    else
        dialog.fillPutawayOrders({putaway(1, false)});
    QVERIFY(showActive(dialog));
    // The handler answers success. In the "report" row it also queues the two Returns, only during
    // the first call.
    fx->service.setHandler(report, [&](const RouterCall &) {
        if (queued == "report" && fx->service.calls(report).size() == 1)
            queueTwoReturns(&dialog);
        return RouterReply::result({});
    });

    if (queued == "click")
        queueTwoReturns(&dialog);
    QTest::mouseClick(dialog.findChild<QPushButton *>("btn_print"), Qt::LeftButton);
    if (queued == "end") {
        // The print was quicker than the operator's habit.
        pressAsPerson(&dialog, Qt::Key_Return);
        pressAsPerson(&dialog, Qt::Key_Return);
    }
    // Once the queued events are delivered, only one print and one report may exist, with no
    // message shown.
    deliverQueued();
    QCOMPARE(fx->service.calls(report).size(), 1);
    QCOMPARE(fx->printers.jobs().size(), 1);
    QCOMPARE(fx->messages(), QStringList{});

    // After the key guard's grace period, a single Return is a new press and prints again. QTRY
    // waits for that second job.
    clock.advance(Varo_KeyGuard::kGraceMs);
    pressAsPerson(&dialog, Qt::Key_Return);
    QTRY_COMPARE(fx->printers.jobs().size(), 2);
}

// Returns queued while the pick lists print, and Returns right after the
// question showed, answer neither "拣货单已打印完成,是否继续打印出库单？" nor
// press 确认打印 on the outbound tab.
void TestDlgPrintDocuments::queuedReturnsAnswerNoFollowUpQuestion()
{
    FakeGuardClock clock;
    fx->service.setReply(kOutboundFind, RouterReply::result({outbound("1")}));
    // The question is left open, so only the queued Returns could answer it.
    fx->answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kOutboundOffer, DialogAnswerer::LeaveOpen);
    Varo_Dlg_Print dialog;
    dialog.fillPickingOrders({picking("P1", "F1")});
    QVERIFY(showActive(dialog));

    QVERIFY(printWithReturnsAtQuestion(*fx, dialog, kPickReport, kOutboundOffer));
    // Only the pick report ran, so neither the outbound query nor an outbound print was set off by
    // a Return.
    QCOMPARE(fx->methods(), QStringList{kPickReport});
    QCOMPARE(fx->printers.jobs().size(), 1);
}

void TestDlgPrintDocuments::slowScanAfterThePrintPrintsNothing_data()
{
    QTest::addColumn<ulong>("gapMs"); // between the characters of the scan
    QTest::addColumn<int>("returnMs"); // from the scan's Return to the operator's next Return
    // The count includes the print from the click before the scan.
    QTest::addColumn<int>("prints");   // in all, the one before the scan included

    // Slower than a burst: a wireless scanner, or a person typing a number.
    // The operator's own Return after a real pause prints again.
    QTest::newRow("46 ms a key, Return 1.2 s later") << ulong(46) << 1200 << 2;
    QTest::newRow("60 ms a key, Return 1.2 s later") << ulong(60) << 1200 << 2;
    // A Return out of habit after the scan prints and reports nothing again.
    QTest::newRow("a scanner, Return 0.2 s later") << ulong(4) << 200 << 1;
    QTest::newRow("46 ms a key, Return 0.9 s later") << ulong(46) << 900 << 1;
}

// A parcel scanned at the print centre well after a print: the scan's Return
// ends characters nothing took, so it is no press of 确认打印, the default
// button; the number is told in words with the error tone. A Return less
// than a second after it is a habit and presses nothing either; the
// operator's own Return after a pause still prints.
void TestDlgPrintDocuments::slowScanAfterThePrintPrintsNothing()
{
    QFETCH(ulong, gapMs);
    QFETCH(int, returnMs);
    QFETCH(int, prints);
    FakeGuardClock clock;
    RecordingSoundPlayer sounds;
    Varo_Dlg_Print dialog;
    dialog.fillOutboundOrders({OutboundHead(outbound("1"))});
    QVERIFY(showActive(dialog));

    QTest::mouseClick(dialog.findChild<QPushButton *>("btn_print"), Qt::LeftButton);
    QCOMPARE(fx->service.calls(kOutboundReport).size(), 1);
    QCOMPARE(fx->printers.jobs().size(), 1);

    // Advancing past the grace period makes the scan arrive well after the print, not as part of
    // the click.
    clock.advance(Varo_KeyGuard::kGraceMs);
    typeWithGap(&dialog, QStringLiteral("ZT7300000005"), gapMs);
    QCOMPARE(fx->service.calls(kOutboundReport).size(), 1);
    QCOMPARE(fx->printers.jobs().size(), 1);
    // The scan gives one error tone and a message naming the scanned number. It sends no report
    // and prints nothing.
    QCOMPARE(sounds.errorTones(), 1);
    QTRY_COMPARE(fx->messages(), QStringList{unhandledText({"ZT7300000005"})});
    // Focus must return to the print button, so the operator's own Return can still reach it.
    QTRY_VERIFY(keysItsOwn(&dialog) && QApplication::focusWidget() == dialog.findChild<QPushButton *>("btn_print"));

    // With no characters, this sends only a Return, returnMs after the scan's Return.
    typeWithGaps(&dialog, QString(), {}, returnMs);
    QVERIFY(handedOutByNow());
    QTRY_COMPARE(fx->printers.jobs().size(), prints);
    // Each print must be matched by exactly one outbound report.
    QCOMPARE(fx->service.calls(kOutboundReport).size(), prints);
    QCOMPARE(sounds.errorTones(), 1);
}

QTEST_MAIN(TestDlgPrintDocuments)
#include "tst_dlg_print_documents.moc"
