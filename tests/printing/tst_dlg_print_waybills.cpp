// The print centre's waybill run against the local router service, fake
// printers and the recording stand-in of the CaiNiao control: what the
// service receives, what is printed, what the operator is told.

#include "printing/Varo_Dlg_Print.h"

#include "printing/Varo_CaiNiaoPrint.h"
#include "printing/Varo_PrintConfig.h"
#include "service/Varo_Session.h"
#include "service/requests/FreightOrderUseBoxBatchRequest.h"
#include "service/requests/PickingHeadAssociateOutboundHeadFindRequest.h"
#include "service/requests/PrintFeightBatchRequest.h"
#include "service/requests/PrintPickingBatchRequest.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/PrintCentreFixture.h"
#include "widgets/Varo_Call.h"

#include <QJsonDocument>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

// Drives Varo_Dlg_Print::printFreightOrders over rows filled into the freight tab and checks,
// through the fixture, the router methods called with their params, the print jobs with their PDF
// text, the control's recorded calls and the messages shown. initTestCase turns the controls on
// once for the process, and init gives every carrier id a printer, registers two paper templates
// and a standing successful report reply. Each test then scripts the wave-wall reply and, where
// needed, the report and association replies, and tells the answerer how to meet the question
// kOffer. Tests that expect a stop require printFreightOrders to return false and leave no picking
// records. The two meta-type declarations let FreightOrder and RouterReply serve as data-table
// columns for QFETCH.
Q_DECLARE_METATYPE(FreightOrder)
Q_DECLARE_METATYPE(varo::test::RouterReply)

using namespace varo::test;

namespace {

const QString kUseBox = FreightOrderUseBoxBatchRequest::methodName();
const QString kReport = PrintFeightBatchRequest::methodName();
const QString kAssociate = PickingHeadAssociateOutboundHeadFindRequest::methodName();
const QString kPrinter = QStringLiteral("面单机");
// This question appears only when every row has printed and been reported, and the tests use it
// both as an expected message and as the text the answerer matches.
const QString kOffer = QStringLiteral("物流单已打印完成,是否继续打印拣货单?");

// Builds a ZTO PAPER template sized 100 by 150. Its item list is stored as compact JSON text and
// places two fields at (40,40) and (40,100), the second filled from customText, so a printed page
// shows which template was used.
PrintTemplate paperTemplate(const QString &customText)
{
    const QJsonArray items{
        QJsonObject{
            {"value", "收件人姓名"}, {"state", true}, {"offsetX", 40}, {"offsetY", 40}, {"width", 300}, {"height", 30}},
        QJsonObject{
            {"value", "自定义1"}, {"state", true}, {"offsetX", 40}, {"offsetY", 100}, {"width", 300}, {"height", 30}},
    };
    return PrintTemplate(
        QJsonObject{{"carrierId", "ZTO"},
                    {"type", "PAPER"},
                    {"sizeWidth", 100},
                    {"sizeHeight", 150},
                    {"customFirst", customText},
                    {"itemConfig", QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact))}});
}

// One entry in the shape that the wave-wall request sends and that its refusal list returns: just
// the row id.
QJsonObject wallEntry(const QString &id)
{
    return QJsonObject{{"id", id}};
}

// The expected prints array of one report call. batchIndex is the row's zero-based position among
// the rows left in the tab after refusals, kept even when an earlier row fails. With A, B, C and B
// refused, C is sent as "1"; with A failing, B still gets "1".
QJsonArray reportEntry(const QString &id, const QString &batchIndex)
{
    return QJsonArray{QJsonObject{{"id", id}, {"batchIndex", batchIndex}}};
}

// Found by object name, so renaming the widget makes this return null and the count check crash
// rather than fail.
QTreeWidget *freightTree(Varo_Dlg_Print &dialog)
{
    return dialog.findChild<QTreeWidget *>("treeWidget_freightOrder");
}

} // namespace

class TestDlgPrintWaybills : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refusedRowIsLeftOutAndPickListsFollow();
    void rowPrintedByCarrierAndType_data();
    void rowPrintedByCarrierAndType();
    void caiNiaoRowDrivesTheControl_data();
    void caiNiaoRowDrivesTheControl();
    void failedPrintIsNotReported();
    void unknownReportIsNamedNotFailed();
    void runStops_data();
    void runStops();
    void declinedOfferLeavesPickTab();
    void queuedReturnsAnswerNoPickListOffer();

private:
    std::unique_ptr<PrintCentreFixture> fx;
};

void TestDlgPrintWaybills::initTestCase()
{
    // The control is installed for the whole run: the process keeps the one
    // object it creates on first use.
    qputenv("VARO_AX_CONTROLS", Varo_CaiNiaoPrint::classId.toLatin1());
}

void TestDlgPrintWaybills::init()
{
    fx = std::make_unique<PrintCentreFixture>(QStringList{kPrinter});
    QVERIFY(fx->printers.isValid());
    QJsonObject printers;
    // Every carrier id used below maps to kPrinter, and tests that need a missing printer override
    // freightOrder_config afterwards.
    for (const char *id : {"SF", "JD", "YTO", "HTKY", "ZTO", "NOCODE"})
        printers.insert(id, kPrinter);
    // Default area X 3, Y 5, W 100, H 150, with a separate HTKY area of 1, 2, 76, 130. PRINT_INITA
    // receives them as Y, X, W, H in mm, so a YTO row gets 5mm, 3mm, 100mm, 150mm.
    printConfig = QJsonObject{{"freightOrder_config", printers}, {"sf_config", sfWaybillTwoPart},
                              {"caiNiaoPrintParam_X", 3},        {"caiNiaoPrintParam_Y", 5},
                              {"caiNiaoPrintParam_W", 100},      {"caiNiaoPrintParam_H", 150},
                              {"caiNiao_HTKY_PrintParam_X", 1},  {"caiNiao_HTKY_PrintParam_Y", 2},
                              {"caiNiao_HTKY_PrintParam_W", 76}, {"caiNiao_HTKY_PrintParam_H", 130}};
    // The SF entry gives both a second and a third value, JD only a third, and NOCODE an empty
    // second value; a CaiNiao row for NOCODE stops the run in runStops.
    carrierList = {centreCarrier("SF", "SF", "JD"), centreCarrier("JD", QString(), "JD"),
                   centreCarrier("YTO", "YTO"),     centreCarrier("HTKY", "HTKY"),
                   centreCarrier("ZTO", "ZTO"),     centreCarrier("NOCODE", QString())};
    // The order matters: the ZTO paper row must print the later template's text and never the
    // earlier one's.
    printTemplateList = {paperTemplate("前一个模板"), paperTemplate("后一个模板")};
    // This standing reply makes every report succeed unless a test scripts or sets another one.
    fx->service.setReply(kReport, RouterReply::result({}));
}

void TestDlgPrintWaybills::cleanup()
{
    fx.reset();
    carrierList.clear();
    printTemplateList.clear();
}

void TestDlgPrintWaybills::refusedRowIsLeftOutAndPickListsFollow()
{
    // Only B is refused, so it drops out with a count of 1, while A and C go on to print.
    fx->service.script(kUseBox, RouterReply::json({{"freightOrderList", QJsonArray{wallEntry("B")}}}));
    fx->service.script(kAssociate, RouterReply::result({
                                       QJsonObject{{"id", "P1"},
                                                   {"number", "PK-1"},
                                                   {"outNumber", "OB-A"},
                                                   {"freightOrderId", "A"},
                                                   {"freightOrderNumber", "WB-A"},
                                                   {"ownerUserName", "拣货员甲"}},
                                       QJsonObject{{"id", "P2"},
                                                   {"number", "PK-2"},
                                                   {"outNumber", "OB-C"},
                                                   {"freightOrderId", "C"},
                                                   {"freightOrderNumber", "WB-C"},
                                                   {"ownerUserName", "拣货员乙"}},
                                   }));
    // Left accepts the offer, which makes the dialog look up pick lists for the printed rows A and
    // C.
    fx->answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kOffer, DialogAnswerer::Left);

    Varo_Dlg_Print dialog;
    dialog.fillFreightOrders({centreOrder("A", "SF", "ELECTRONIC"), centreOrder("B", "YTO", "ELECTRONIC"),
                              centreOrder("C", "ZTO", "PAPER")});
    QVERIFY(dialog.printFreightOrders());

    QCOMPARE(fx->messages(), QStringList({"共有1张物流单不能占用波次墙", kOffer}));
    // The wave wall is claimed once for all three rows before any print, then one report goes out
    // per printed row, then one association lookup follows.
    QCOMPARE(fx->methods(), QStringList({kUseBox, kReport, kReport, kAssociate}));
    QCOMPARE(fx->service.calls(kUseBox).first().params.value("freightPrintRequestList").toArray(),
             QJsonArray({wallEntry("A"), wallEntry("B"), wallEntry("C")}));
    QVERIFY(!fx->service.calls(kUseBox).first().params.contains("rowVersion"));
    QCOMPARE(fx->service.calls(kReport).at(0).params.value("prints").toArray(), reportEntry("A", "0"));
    QCOMPARE(fx->service.calls(kReport).at(1).params.value("prints").toArray(), reportEntry("C", "1"));
    const RouterCall associate = fx->service.lastCall(kAssociate);
    QCOMPARE(associate.params.value("freightOrderIds").toArray(), texts({"A", "C"}));
    // pageSize goes out as the string "0", not as a number.
    QCOMPARE(associate.params.value("pageSize").toString(), QString("0"));

    // The refused row is gone from the tab; the other two were printed.
    QCOMPARE(freightTree(dialog)->topLevelItemCount(), 2);
    const QStringList jobs = fx->printers.jobs();
    QCOMPARE(jobs.size(), 2);
    QVERIFY(pdfPageTexts(jobs.at(0)).join('\n').contains("WB-A"));
    QVERIFY(pdfPageTexts(jobs.at(1)).join('\n').contains("客户C"));

    // The pick tab now shows the printed orders' pick lists.
    QVERIFY(dialog.findChild<QPushButton *>("btn_pickOrder")->isChecked());
    const QVector<Picking> pickings = dialog.pickingRecords();
    QCOMPARE(pickings.size(), 2);
    QCOMPARE(pickings.at(0).number(), QString("PK-1"));
    QCOMPARE(pickings.at(0).outboundNumber(), QString("OB-A"));
    QCOMPARE(pickings.at(1).number(), QString("PK-2"));
}

void TestDlgPrintWaybills::rowPrintedByCarrierAndType_data()
{
    QTest::addColumn<FreightOrder>("row");
    QTest::addColumn<QString>("printedText"); // empty: nothing printed

    // SF before JD, even for a carrier that has both codes.
    QTest::newRow("SF layout") << centreOrder("A", "SF", "ELECTRONIC") << "WB-A";
    QTest::newRow("JD layout") << centreOrder("A", "JD", "ELECTRONIC") << "WB-A";
    // A carrier with neither the SF nor the JD code prints through the layout template, whose text
    // has the waybill number after a label.
    QTest::newRow("layout template") << centreOrder("A", "YTO", "ELECTRONIC") << "运单号: WB-A";
    QTest::newRow("paper: the carrier's later template") << centreOrder("A", "ZTO", "PAPER") << "后一个模板";
    QTest::newRow("other type prints nothing") << centreOrder("A", "ZTO", "NORMAL") << "";
}

void TestDlgPrintWaybills::rowPrintedByCarrierAndType()
{
    QFETCH(FreightOrder, row);
    QFETCH(QString, printedText);
    // An empty refusal list, so the single row goes on to print.
    fx->service.script(kUseBox, RouterReply::json({{"freightOrderList", QJsonArray()}}));

    Varo_Dlg_Print dialog;
    dialog.fillFreightOrders({row});
    QVERIFY(dialog.printFreightOrders());

    const QStringList jobs = fx->printers.jobs();
    if (printedText.isEmpty()) {
        QVERIFY(jobs.isEmpty());
    } else {
        QCOMPARE(jobs.size(), 1);
        const QString text = pdfPageTexts(jobs.first()).join('\n');
        QVERIFY2(text.contains(printedText), qPrintable(text));
        // Whatever is printed, the earlier ZTO template's text must not appear.
        QVERIFY(!text.contains("前一个模板"));
    }
    // Reported in every case, then offered (declined by default).
    QCOMPARE(fx->service.calls(kReport).size(), 1);
    QCOMPARE(fx->messages(), QStringList({kOffer}));
}

void TestDlgPrintWaybills::caiNiaoRowDrivesTheControl_data()
{
    QTest::addColumn<QString>("carrierId");
    QTest::addColumn<QVariantList>("initArguments");

    // Four values from printConfig in mm, Y first, then a fixed task name; a YTO row uses the
    // default area and an HTKY row the HTKY area.
    QTest::newRow("print area") << "YTO" << QVariantList({"5mm", "3mm", "100mm", "150mm", "VARO_CAINIAO_PRINT"});
    QTest::newRow("HTKY print area") << "HTKY" << QVariantList({"2mm", "1mm", "76mm", "130mm", "VARO_CAINIAO_PRINT"});
}

void TestDlgPrintWaybills::caiNiaoRowDrivesTheControl()
{
    QFETCH(QString, carrierId);
    QFETCH(QVariantList, initArguments);
    fx->service.script(kUseBox, RouterReply::json({}));
    Varo_CaiNiaoPrint *control = Varo_CaiNiaoPrint::instance();
    // The control is one object for the whole process, so calls left from earlier tests are
    // cleared before they are counted.
    control->clearRecordedCalls();

    Varo_Dlg_Print dialog;
    dialog.fillFreightOrders({centreOrder("A", carrierId, "ELECTRONIC", true)});
    QVERIFY(dialog.printFreightOrders());

    const QList<Varo_AxCall> calls = control->recordedCalls();
    QStringList signatures;
    for (const Varo_AxCall &call : calls)
        signatures.append(call.signature.left(call.signature.indexOf('(')));
    QStringList expected{"PRINT_INITA", "SET_PRINTER_INDEXA", "SET_PRINT_MODE"};
    // There are eleven content calls between the mode and PRINT. calls.at(4) is the second of
    // them, the one carrying the waybill code.
    for (int i = 0; i < 11; ++i)
        expected.append("SET_PRINT_CONTENT");
    expected.append("PRINT");
    QCOMPARE(signatures, expected);
    QCOMPARE(calls.at(0).arguments, initArguments);
    QCOMPARE(calls.at(1).arguments, QVariantList({kPrinter}));
    // The mode names the row's carrier id, for example CP_CODE=HTKY for the second data row.
    QCOMPARE(calls.at(2).arguments, QVariantList({"CAINIAOPRINT_MODE", "CP_CODE=" + carrierId}));
    QCOMPARE(calls.at(4).arguments, QVariantList({"ali_waybill_waybill_code", "WB-A"}));

    // The control prints by itself: nothing on the fake printer, reported all the same.
    QVERIFY(fx->printers.jobs().isEmpty());
    QCOMPARE(fx->service.lastCall(kReport).params.value("prints").toArray(), reportEntry("A", "0"));
}

void TestDlgPrintWaybills::failedPrintIsNotReported()
{
    // Only this key is overridden, so the rest of init's settings stay. YTO now routes to a
    // printer the fixture was not built with, so A's print fails.
    printConfig["freightOrder_config"] = QJsonObject{{"SF", kPrinter}, {"YTO", "不存在的打印机"}};
    fx->service.script(kUseBox, RouterReply::json({}));

    Varo_Dlg_Print dialog;
    dialog.fillFreightOrders({centreOrder("A", "YTO", "ELECTRONIC"), centreOrder("B", "SF", "ELECTRONIC")});
    QVERIFY(dialog.printFreightOrders());

    const QStringList messages = fx->messages();
    // The two messages are A's failure and the closing question; kOffer is not shown because not
    // every row printed.
    QCOMPARE(messages.size(), 2);
    QVERIFY2(messages.at(0).startsWith("物流单 [WB-A] 打印失败\n"), qPrintable(messages.at(0)));
    QVERIFY2(messages.at(0).contains("不存在的打印机"), qPrintable(messages.at(0)));
    // The closing question names the failed waybill, never "all printed".
    QCOMPARE(messages.at(1), QString("以下物流单打印失败: WB-A\n是否继续打印其余物流单的拣货单?"));
    QVERIFY(!messages.contains(kOffer));
    // Only the row that printed is reported, with its own position.
    QCOMPARE(fx->service.calls(kReport).size(), 1);
    // B keeps position 1 even though A, before it, failed.
    QCOMPARE(fx->service.lastCall(kReport).params.value("prints").toArray(), reportEntry("B", "1"));
    QCOMPARE(fx->printers.jobs().size(), 1);
}

// A report whose connection closed before its reply may have marked the
// waybill printed: it goes out once, is named as unknown, never as failed,
// and its pick lists are not followed up.
void TestDlgPrintWaybills::unknownReportIsNamedNotFailed()
{
    printConfig["freightOrder_config"] = QJsonObject{{"SF", kPrinter}, {"YTO", "不存在的打印机"}};
    fx->service.script(kUseBox, RouterReply::json({}));
    // The assertions show that this scripted reply is used for the first report only, B's. C's
    // report then gets init's standing success and is not named as unknown.
    fx->service.script(kReport, RouterReply::dropped());
    // Right declines the closing question, so no association lookup follows, as the method list
    // below shows.
    fx->answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, QStringLiteral("是否继续"), DialogAnswerer::Right);

    Varo_Dlg_Print dialog;
    dialog.fillFreightOrders({centreOrder("A", "YTO", "ELECTRONIC"), centreOrder("B", "SF", "ELECTRONIC"),
                              centreOrder("C", "SF", "ELECTRONIC")});
    QVERIFY(dialog.printFreightOrders());

    const QStringList messages = fx->messages();
    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages.at(1), Varo_Call::unknownOutcomeText("WB-B"));
    QCOMPARE(messages.at(2), QString("以下物流单打印失败: WB-A\n以下物流单打印状态结果未知: WB-B\n"
                                     "是否继续打印其余物流单的拣货单?"));
    // Two reports in all: B's dropped call is not sent again.
    QCOMPARE(fx->methods(), QStringList({kUseBox, kReport, kReport}));
    QCOMPARE(fx->service.calls(kReport).at(0).params.value("prints").toArray(), reportEntry("B", "1"));
    QCOMPARE(fx->service.calls(kReport).at(1).params.value("prints").toArray(), reportEntry("C", "2"));
}

void TestDlgPrintWaybills::runStops_data()
{
    QTest::addColumn<QVector<FreightOrder>>("rows");
    QTest::addColumn<RouterReply>("wallReply");
    QTest::addColumn<RouterReply>("reportReply");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("methods");

    const QVector<FreightOrder> two{centreOrder("A", "SF", "ELECTRONIC"), centreOrder("B", "ZTO", "PAPER")};
    const RouterReply none = RouterReply::json({});
    const RouterReply ok = RouterReply::result({});
    // The refusals list A, B and an id X that is not in the tab, and the count message reads 3, so
    // the list's length is counted rather than the matched rows.
    const RouterReply refused =
        RouterReply::json({{"freightOrderList", QJsonArray{wallEntry("A"), wallEntry("B"), wallEntry("X")}}});

    // EMS has no printer in freightOrder_config, so the run stops before any service call.
    QTest::newRow("carrier without printer")
        << QVector<FreightOrder>{centreOrder("A", "SF", "ELECTRONIC"), centreOrder("B", "EMS", "PAPER")} << none << ok
        << QStringList{"请先设置物流单的打印机!"} << QStringList{};
    // The message joins a fixed line and the server's error text with a newline; nothing is
    // printed or reported.
    QTest::newRow("wave wall fails") << two << RouterReply::error("50", "波次墙已满") << ok
                                     << QStringList{"波次墙通过失败,请重试\n波次墙已满"} << QStringList{kUseBox};
    // The claim may have been made: it goes out once and is told as unknown.
    QTest::newRow("wave wall's connection closed without a reply")
        << two << RouterReply::dropped() << ok << QStringList{Varo_Call::unknownOutcomeText("WB-A, WB-B")}
        << QStringList{kUseBox};
    // A body that is not JSON is told as unknown for both waybills, exactly like a dropped
    // connection, with the numbers joined by a comma and a space.
    const RouterReply page = RouterReply::raw("<html><body>502 Bad Gateway</body></html>");
    QTest::newRow("wave wall's reply a gateway's page")
        << two << page << ok << QStringList{Varo_Call::unknownOutcomeText("WB-A, WB-B")} << QStringList{kUseBox};
    QTest::newRow("every row refused, unknown ids counted")
        << two << refused << ok << QStringList{"共有3张物流单不能占用波次墙", "没有可以打印的物流单"}
        << QStringList{kUseBox};
    // Ids sent as numbers are the rows' ids all the same.
    QTest::newRow("every row refused, ids as numbers")
        << QVector<FreightOrder>{centreOrder("71", "SF", "ELECTRONIC"), centreOrder("72", "ZTO", "PAPER")}
        << RouterReply::json({{"freightOrderList", QJsonArray{QJsonObject{{"id", 71}}, QJsonObject{{"id", 72}}}}})
        << ok << QStringList{"共有2张物流单不能占用波次墙", "没有可以打印的物流单"} << QStringList{kUseBox};
    // Refusals in a shape that cannot be read: none is printed or marked.
    const QString bothUnknown = Varo_Call::unknownOutcomeText("WB-A, WB-B");
    // A freightOrderList that is an object instead of an array cannot be read, so both rows are
    // told as unknown.
    QTest::newRow("wave wall's refusals an object")
        << two << RouterReply::json({{"freightOrderList", wallEntry("A")}}) << ok << QStringList{bothUnknown}
        << QStringList{kUseBox};
    QTest::newRow("wave wall's refusal without an id")
        << two << RouterReply::json({{"freightOrderList", QJsonArray{QJsonObject{{"number", "WB-A"}}}}}) << ok
        << QStringList{bothUnknown} << QStringList{kUseBox};
    // The missing code is caught after the wall claim but before any print, so SF row B is not
    // printed either.
    QTest::newRow("CaiNiao carrier without code")
        << QVector<FreightOrder>{centreOrder("A", "NOCODE", "ELECTRONIC", true), centreOrder("B", "SF", "ELECTRONIC")}
        << none << ok << QStringList{"未维护TaobaoCode, 请维护后重新打印"} << QStringList{kUseBox};
    // Even an empty tab makes the wall call before the empty-tab message.
    QTest::newRow("empty tab") << QVector<FreightOrder>{} << none << ok << QStringList{"没有可以打印的物流单"}
                               << QStringList{kUseBox};
    // Each failed report gets its own message and the run moves on to the next row, then closes by
    // refusing to continue to pick lists.
    QTest::newRow("every report fails") << two << none << RouterReply::error("60", "状态已变更")
                                        << QStringList{"物流单 [WB-A] 更新打印状态失败\n状态已变更",
                                                       "物流单 [WB-B] 更新打印状态失败\n状态已变更",
                                                       "物流单更新打印状态失败, 不能继续打印拣货单!"}
                                        << QStringList{kUseBox, kReport, kReport};
    QTest::newRow("every report's connection closed without a reply")
        << two << none << RouterReply::dropped()
        << QStringList{Varo_Call::unknownOutcomeText("WB-A"), Varo_Call::unknownOutcomeText("WB-B"),
                       "以下物流单打印状态结果未知: WB-A, WB-B\n不能继续打印拣货单!"}
        << QStringList{kUseBox, kReport, kReport};
    // A truncated JSON reply is told as unknown, like a dropped connection.
    QTest::newRow("every report's reply cut short")
        << two << none << RouterReply::raw(R"({"errors":[)")
        << QStringList{Varo_Call::unknownOutcomeText("WB-A"), Varo_Call::unknownOutcomeText("WB-B"),
                       "以下物流单打印状态结果未知: WB-A, WB-B\n不能继续打印拣货单!"}
        << QStringList{kUseBox, kReport, kReport};
}

void TestDlgPrintWaybills::runStops()
{
    QFETCH(QVector<FreightOrder>, rows);
    QFETCH(RouterReply, wallReply);
    QFETCH(RouterReply, reportReply);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, methods);
    fx->service.script(kUseBox, wallReply);
    // setReply replaces init's standing report reply for every report in this data row.
    fx->service.setReply(kReport, reportReply);

    Varo_Dlg_Print dialog;
    dialog.fillFreightOrders(rows);
    QVERIFY(!dialog.printFreightOrders());
    QCOMPARE(fx->messages(), messages);
    QCOMPARE(fx->methods(), methods);
    // No stop case loads picking records.
    QVERIFY(dialog.pickingRecords().isEmpty());
}

void TestDlgPrintWaybills::declinedOfferLeavesPickTab()
{
    fx->service.script(kUseBox, RouterReply::json({}));
    fx->answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kOffer, DialogAnswerer::Right);

    Varo_Dlg_Print dialog;
    dialog.fillFreightOrders({centreOrder("A", "SF", "ELECTRONIC")});
    // Not the freight tab: nothing at all.
    dialog.findChild<QPushButton *>("btn_pickOrder")->setChecked(true);
    QVERIFY(!dialog.printFreightOrders());
    QVERIFY(fx->methods().isEmpty());

    // Switching back lets the same dialog run. Declining with Right keeps the freight tab checked
    // and loads no pickings.
    dialog.findChild<QPushButton *>("btn_freightOrder")->setChecked(true);
    QVERIFY(dialog.printFreightOrders());
    QCOMPARE(fx->methods(), QStringList({kUseBox, kReport}));
    QVERIFY(dialog.findChild<QPushButton *>("btn_freightOrder")->isChecked());
    QVERIFY(dialog.pickingRecords().isEmpty());
}

// 确认打印 and Returns out of habit, queued while the waybill prints and
// arriving right after the question showed: "物流单已打印完成,是否继续打印拣货单?"
// stays open for the operator, and no pick list is looked up or marked.
void TestDlgPrintWaybills::queuedReturnsAnswerNoPickListOffer()
{
    FakeGuardClock clock;
    fx->service.script(kUseBox, RouterReply::json({}));
    // These replies are set so that, if a queued Return did accept the offer, the lookup and
    // pick-list marking would succeed and appear in the method list checked below.
    fx->service.setReply(kAssociate, RouterReply::result({}));
    fx->service.setReply(PrintPickingBatchRequest::methodName(), RouterReply::result({}));
    // LeaveOpen leaves the question unanswered, so only the queued Returns could close it.
    fx->answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kOffer, DialogAnswerer::LeaveOpen);
    Varo_Dlg_Print dialog;
    dialog.fillFreightOrders({centreOrder("A", "SF", "ELECTRONIC")});
    // The dialog must be shown and active for the queued key presses to reach it.
    QVERIFY(showActive(dialog));

    QVERIFY(printWithReturnsAtQuestion(*fx, dialog, kReport, kOffer));
    // Only the wall claim and the report appear: no pick list was looked up or marked.
    QCOMPARE(fx->methods(), QStringList({kUseBox, kReport}));
    QCOMPARE(fx->printers.jobs().size(), 1);
}

QTEST_MAIN(TestDlgPrintWaybills)
#include "tst_dlg_print_waybills.moc"
