// The second-sort station against the local test service and two sorting-wall
// panels on loopback addresses: a scanned freight order lights its boxes'
// panels before the detail dialog shows and clears them on every way out;
// unknown orders, failed queries and blank scans.

#include "picking/Varo_Dlg_Pick_Confirm_Second.h"
#include "picking/Varo_Dlg_Pick_Confirm_Second_Detail.h"
#include "picking/Varo_LedConfig.h"
#include "service/requests/OrderSecondConfirmFreightRequest.h"
#include "service/requests/PickingHeadAssociateOutboundHeadFindRequest.h"
#include "tests/support/LedPanelListener.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PickingFixtures.h"
#include "tests/support/StationTestHelpers.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace varo::test;

Q_DECLARE_METATYPE(varo::test::RouterReply)

namespace {

const QString kFind = PickingHeadAssociateOutboundHeadFindRequest::methodName();
const QString kSecondConfirm = OrderSecondConfirmFreightRequest::methodName();
const QString kPad = QStringLiteral("        ");
const QString kUnhandled = unhandledText({});

// A pick list of freight order SF1 (id "FO-SF1") in the box boxId; an empty
// boxId leaves the row without a box.
QJsonObject row(const QString &number, const QString &boxId)
{
    QJsonObject object{{"id", "91" + number},        {"number", number},
                       {"freightOrderId", "FO-SF1"}, {"freightOrderNumber", "SF1"},
                       {"isPickDone", false},        {"pickingBoxLabel", boxId.isEmpty() ? QString() : "L-" + boxId}};
    if (!boxId.isEmpty())
        object.insert("pickingBox", QJsonObject{{"id", boxId}, {"name", boxId}});
    return object;
}

QLineEdit *field(const Varo_Dlg_Pick_Confirm_Second &station)
{
    return station.findChild<QLineEdit *>(QStringLiteral("ledt_number"));
}

} // namespace

class tst_DlgPickConfirmSecond : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void lightsBoxesAroundTheDetail_data();
    void lightsBoxesAroundTheDetail();
    void sharedAndMissingBoxes();
    void keptNumberIsAskedAgainOrReplaced();
    void scannedAroundTheDetail_data();
    void scannedAroundTheDetail();
    void scanWhileConfirmingGoesWhereTheOperatorIs_data();
    void scanWhileConfirmingGoesWhereTheOperatorIs();
    void silentPanelLeavesTheWindowPaintedAndCovered();
    void refusedNumberStaysNamed_data();
    void refusedNumberStaysNamed();
    void blankScanSendsNothing();

private:
    QTemporaryDir workDir;
    QString savedDir;
    LedPanelListener panel2{QStringLiteral("127.0.0.2")};
    LedPanelListener panel3{QStringLiteral("127.0.0.3")};
};

void tst_DlgPickConfirmSecond::initTestCase()
{
    QVERIFY(workDir.isValid());
    savedDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(workDir.path()));
    QVERIFY(LedPanelListener::startAll({&panel2, &panel3}));
}

void tst_DlgPickConfirmSecond::init()
{
    // The bindings as the LED settings save them, read as at start-up.
    QFile file(QStringLiteral("led.config"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{\n    \"B1\": {\n        \"ip\": \"127.0.0.2\"\n    },\n"
               "    \"B2\": {\n        \"ip\": \"127.0.0.3\"\n    }\n}\n");
    file.close();
    loadLedConfig();
    panel2.clear();
    panel3.clear();
}

void tst_DlgPickConfirmSecond::cleanupTestCase()
{
    QDir::setCurrent(savedDir);
}

void tst_DlgPickConfirmSecond::lightsBoxesAroundTheDetail_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("entryAfter");
    QTest::newRow("confirmed: entry emptied") << true << "";
    QTest::newRow("left with Escape: number kept as typed") << false << " SF1  ";
}

void tst_DlgPickConfirmSecond::lightsBoxesAroundTheDetail()
{
    QFETCH(bool, confirm);
    QFETCH(QString, entryAfter);
    StationFixture fx;
    fx.service.setReply(kFind, RouterReply::result({row("PK1", "B1"), row("PK2", "B2")}, 2));
    fx.service.setReply(kSecondConfirm, RouterReply::json({{"errors", QJsonArray()}}));
    auto station = openStation<Varo_Dlg_Pick_Confirm_Second>(QStringLiteral("6"));
    QCOMPARE(station->findChild<QLabel *>("lbl_count")->text(), QStringLiteral("6"));

    QStringList litOnOpen2, litOnOpen3;
    int rowsShown = -1;
    bool opened = false;
    whenShown<Varo_Dlg_Pick_Confirm_Second_Detail>(station.get(), [&](Varo_Dlg_Pick_Confirm_Second_Detail *detail) {
        opened = true;
        litOnOpen2 = panel2.texts();
        litOnOpen3 = panel3.texts();
        rowsShown = detail->findChild<QTreeWidget *>("treeWidget")->topLevelItemCount();
        if (confirm)
            QTest::mouseClick(detail->findChild<QPushButton *>("btn_confirm"), Qt::LeftButton);
        else
            QTest::keyClick(detail, Qt::Key_Escape);
    });
    typeScan(QStringLiteral(" SF1  "));
    QTRY_VERIFY(opened);
    // Every panel had its box's name before the dialog showed.
    QCOMPARE(litOnOpen2, QStringList{"B1" + kPad});
    QCOMPARE(litOnOpen3, QStringList{"B2" + kPad});
    QCOMPARE(rowsShown, 2);
    // And is blank again once it closed, whichever way.
    QTRY_COMPARE(panel2.texts(), (QStringList{"B1" + kPad, kPad}));
    QTRY_COMPARE(panel3.texts(), (QStringList{"B2" + kPad, kPad}));
    QTRY_COMPARE(field(*station)->text(), entryAfter);

    const RouterCall query = fx.service.lastCall(kFind);
    QCOMPARE(query.params.value("freightOrderNumber").toString(), QStringLiteral("SF1"));
    QCOMPARE(query.params.value("isOwnerUser").toString(), QStringLiteral("false"));
    if (confirm)
        QCOMPARE(textsOf(fx.service.lastCall(kSecondConfirm).params.value("ids")), QStringList{"FO-SF1"});
    else
        QVERIFY(fx.service.calls(kSecondConfirm).isEmpty());
    QCOMPARE(station->findChild<QLabel *>("lbl_count")->text(), QStringLiteral("6"));
}

void tst_DlgPickConfirmSecond::silentPanelLeavesTheWindowPaintedAndCovered()
{
    StationFixture fx;
    fx.service.setReply(kFind, RouterReply::result({row("PK1", "B2"), row("PK2", "B1")}, 2));
    panel3.setSilent(true); // B2's panel takes the text and never answers
    LogCapture log;
    auto station = openStation<Varo_Dlg_Pick_Confirm_Second>(QStringLiteral("1"));

    // A timer of the window's thread fires while the silent panel is being
    // waited for, and the window lies under its cover meanwhile.
    bool opened = false;
    int ticksWhileSending = 0;
    int uncoveredTicks = 0;
    QTimer tick;
    tick.setInterval(20);
    connect(&tick, &QTimer::timeout, [&] {
        if (opened || panel3.messages().isEmpty() || !panel2.messages().isEmpty())
            return;
        ++ticksWhileSending;
        if (!coveredInside(station.get()))
            ++uncoveredTicks;
    });
    tick.start();
    QStringList litOnOpen2, litOnOpen3;
    whenShown<Varo_Dlg_Pick_Confirm_Second_Detail>(
        station.get(),
        [&](Varo_Dlg_Pick_Confirm_Second_Detail *detail) {
            opened = true;
            litOnOpen2 = panel2.texts();
            litOnOpen3 = panel3.texts();
            QTest::keyClick(detail, Qt::Key_Escape);
        },
        20000);
    typeScan(QStringLiteral("SF1"));
    QTRY_VERIFY_WITH_TIMEOUT(opened, 20000);
    QVERIFY(ticksWhileSending > 0);
    QCOMPARE(uncoveredTicks, 0);
    // In order: the silent panel first, then the other; the dialog only after both.
    QCOMPARE(litOnOpen3, QStringList{"B2" + kPad});
    QCOMPARE(litOnOpen2, QStringList{"B1" + kPad});
    QTRY_COMPARE_WITH_TIMEOUT(panel2.texts(), (QStringList{"B1" + kPad, kPad}), 20000);
    QTRY_VERIFY(!coveredInside(station.get()));
    // The silent panel's sends are in the log with its address and the kit's error.
    QCOMPARE(log.warningsWith({"127.0.0.3", "failed with kit code"}).size(), 2);
    panel3.setSilent(false);
}

void tst_DlgPickConfirmSecond::sharedAndMissingBoxes()
{
    StationFixture fx;
    // Two lists in B1, one in a box without a panel, one without a box.
    fx.service.setReply(
        kFind, RouterReply::result({row("PK1", "B1"), row("PK2", "B9"), row("PK3", "B1"), row("PK4", QString())}));
    auto station = openStation<Varo_Dlg_Pick_Confirm_Second>(QStringLiteral("1"));
    int rowsShown = -1;
    whenShown<Varo_Dlg_Pick_Confirm_Second_Detail>(station.get(), [&](Varo_Dlg_Pick_Confirm_Second_Detail *detail) {
        rowsShown = detail->findChild<QTreeWidget *>("treeWidget")->topLevelItemCount();
        QTest::keyClick(detail, Qt::Key_Escape);
    });
    typeScan(QStringLiteral("SF1"));
    QTRY_COMPARE(rowsShown, 4);
    QTRY_COMPARE(panel2.texts(), (QStringList{"B1" + kPad, "B1" + kPad, kPad, kPad}));
    QVERIFY(panel3.texts().isEmpty());
    // The unbound boxes were looked up, so they are known as unbound now.
    QVERIFY(ledConfig.contains("B9") && ledConfig.value("B9").isNull());
}

// Left without a confirmation, the number stays for Enter to ask again, and
// the next scan replaces it instead of being glued to it.
void tst_DlgPickConfirmSecond::keptNumberIsAskedAgainOrReplaced()
{
    StationFixture fx;
    fx.service.setReply(kFind, RouterReply::result({row("PK1", "B1")}, 1));
    auto station = openStation<Varo_Dlg_Pick_Confirm_Second>(QStringLiteral("1"));
    int detailsShown = 0;
    const auto leaveNextDetail = [&] {
        whenShown<Varo_Dlg_Pick_Confirm_Second_Detail>(station.get(),
                                                        [&](Varo_Dlg_Pick_Confirm_Second_Detail *detail) {
                                                            ++detailsShown;
                                                            QTest::keyClick(detail, Qt::Key_Escape);
                                                        });
    };
    const auto askedFor = [&] {
        QStringList numbers;
        for (const RouterCall &call : fx.service.calls(kFind))
            numbers.append(call.params.value("freightOrderNumber").toString());
        return numbers;
    };

    leaveNextDetail();
    typeScan(QStringLiteral("ZT7300000001"));
    QTRY_COMPARE(detailsShown, 1);
    QTRY_COMPARE(field(*station)->selectedText(), QStringLiteral("ZT7300000001"));
    QTRY_COMPARE(QApplication::focusWidget(), field(*station));

    // Enter alone: the same order again.
    leaveNextDetail();
    typeScan(QString());
    QTRY_COMPARE(detailsShown, 2);
    QCOMPARE(askedFor(), (QStringList{"ZT7300000001", "ZT7300000001"}));
    QTRY_COMPARE(field(*station)->selectedText(), QStringLiteral("ZT7300000001"));
    QTRY_COMPARE(QApplication::focusWidget(), field(*station));

    // The next parcel's scan.
    leaveNextDetail();
    typeScan(QStringLiteral("BS7300000002"));
    QTRY_COMPARE(detailsShown, 3);
    QCOMPARE(askedFor(), (QStringList{"ZT7300000001", "ZT7300000001", "BS7300000002"}));
    QVERIFY(fx.messages().isEmpty());
}

void tst_DlgPickConfirmSecond::scannedAroundTheDetail_data()
{
    QTest::addColumn<QStringList>("scanned");    // while the order is looked up
    QTest::addColumn<QStringList>("intoDetail"); // into the open detail
    QTest::addColumn<bool>("confirm");           // the detail is confirmed, else left with Escape
    QTest::addColumn<QString>("marks");          // in the detail as it is left
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("stationField"); // after the detail, selected

    const QString confirmed = QStringLiteral("二次分拣确认完成");
    QTest::newRow("a pick list: marked in the detail")
        << QStringList{"PK2"} << QStringList() << false << "否是" << QStringList() << "SF1";
    QTest::newRow("two other numbers and a pick list: each unmatched one offered at the station")
        << QStringList{"BS7300000002", "PK2", "NOPE999"} << QStringList() << false << "否是"
        << QStringList{kUnhandled + "BS7300000002\nNOPE999"} << "BS7300000002";
    QTest::newRow("into the detail, left: each other number offered in the order typed, a list scanned twice not")
        << QStringList() << QStringList{"NOPE999", "PK1", "ZT7300000005", "PK1", "JD7300000003"} << false << "是否"
        << QStringList{kUnhandled + "NOPE999\nZT7300000005\nJD7300000003"} << "NOPE999";
    QTest::newRow("into the detail, confirmed: offered in the emptied field")
        << QStringList() << QStringList{"NOPE999", "ZT7300000005", "JD7300000003"} << true << "否否"
        << QStringList{confirmed, kUnhandled + "NOPE999\nZT7300000005\nJD7300000003"} << "NOPE999";
    QTest::newRow("while looked up and into the detail: one message, in the order typed")
        << QStringList{"BS7300000002", "PK2"} << QStringList{"NOPE999"} << false << "否是"
        << QStringList{kUnhandled + "BS7300000002\nNOPE999"} << "BS7300000002";
}

// The operator scans the order and goes on scanning while it is looked up
// and into the open detail: its pick lists are scanned in the detail, not
// offered at the station after it; every other number is offered at the
// station once the detail has closed, however it closed, none of them lost.
void tst_DlgPickConfirmSecond::scannedAroundTheDetail()
{
    QFETCH(QStringList, scanned);
    QFETCH(QStringList, intoDetail);
    QFETCH(bool, confirm);
    QFETCH(QString, marks);
    QFETCH(QStringList, messages);
    QFETCH(QString, stationField);
    StationFixture fx;
    fx.service.setReply(kFind, RouterReply::result({row("PK1", "B1"), row("PK2", "B2")}, 2).heldUntilReleased());
    fx.service.setReply(kSecondConfirm, RouterReply::json({{"errors", QJsonArray()}}));
    auto station = openStation<Varo_Dlg_Pick_Confirm_Second>(QStringLiteral("1"));

    QString shownMarks;
    QString bar;
    whenShown<Varo_Dlg_Pick_Confirm_Second_Detail>(station.get(), [&](Varo_Dlg_Pick_Confirm_Second_Detail *detail) {
        auto *tree = detail->findChild<QTreeWidget *>("treeWidget");
        const auto shown = [&] { return tree->topLevelItem(0)->text(3) + tree->topLevelItem(1)->text(3); };
        if (!scanned.isEmpty())
            (void)QTest::qWaitFor([&] { return shown() != QStringLiteral("否否"); });
        bar = detail->findChild<QLabel *>("label_input")->text();
        for (const QString &number : intoDetail)
            typeAsScanner(detail, number);
        shownMarks = shown();
        if (confirm)
            QTest::mouseClick(detail->findChild<QPushButton *>("btn_confirm"), Qt::LeftButton);
        else
            pressAsPerson(detail, Qt::Key_Escape);
    });
    QVERIFY(whileHeld(
        fx.service, kFind, station.get(), [&] { typeScan(QStringLiteral("SF1")); },
        [&] {
            for (const QString &number : scanned)
                typeAsScanner(station.get(), number);
        }));

    QCOMPARE(shownMarks, marks);
    QCOMPARE(bar, QString());
    QTRY_COMPARE(field(*station)->selectedText(), stationField);
    QTRY_COMPARE(fx.messages(), messages);
    QCOMPARE(field(*station)->text(), stationField);
    QCOMPARE(fx.service.calls(kFind).size(), 1);
    QCOMPARE(fx.service.calls(kSecondConfirm).size(), confirm ? 1 : 0);
}

void tst_DlgPickConfirmSecond::scanWhileConfirmingGoesWhereTheOperatorIs_data()
{
    QTest::addColumn<RouterReply>("reply");
    QTest::addColumn<QString>("scanned");      // while the detail's confirmation waits
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("detailMarks");  // once the refusal has gone; none when the detail closed
    QTest::addColumn<QString>("detailBar");
    QTest::addColumn<QString>("stationField"); // at the end, selected

    const RouterReply refused = RouterReply::error("1", "拣货未完成");
    const QString refusal = QStringLiteral("二次分拣确认失败\n拣货未完成");
    QTest::newRow("confirmed: the next order is offered at the station")
        << RouterReply::json({{"errors", QJsonArray()}}) << "SF7300000002"
        << QStringList{"二次分拣确认完成", kUnhandled + "SF7300000002"} << QString() << QString() << "SF7300000002";
    QTest::newRow("refused: a pick list scanned meanwhile is marked in the detail")
        << refused << "PK1" << QStringList{refusal} << "是"
        << ""
        << "SF1";
    QTest::newRow("refused: the next order scanned meanwhile is shown in the detail, offered at the station after it")
        << refused << "SF7300000002" << QStringList{refusal, kUnhandled + "SF7300000002"} << "否"
        << "SF7300000002  （未匹配）"
        << "SF7300000002";
}

// What is scanned while the detail's confirmation waits belongs where the
// operator is once it has been answered: the detail that stays open after a
// refusal scans it there; after a confirmation the detail has gone and the
// station offers it, never looking it up unasked.
void tst_DlgPickConfirmSecond::scanWhileConfirmingGoesWhereTheOperatorIs()
{
    QFETCH(RouterReply, reply);
    QFETCH(QString, scanned);
    QFETCH(QStringList, messages);
    QFETCH(QString, detailMarks);
    QFETCH(QString, detailBar);
    QFETCH(QString, stationField);
    StationFixture fx;
    fx.service.setReply(kFind, RouterReply::result({row("PK1", "B1")}, 1));
    fx.service.setReply(kSecondConfirm, reply.heldUntilReleased());
    auto station = openStation<Varo_Dlg_Pick_Confirm_Second>(QStringLiteral("1"));

    bool typedWhileHeld = false;
    QString marks;
    QString bar;
    whenShown<Varo_Dlg_Pick_Confirm_Second_Detail>(station.get(), [&](Varo_Dlg_Pick_Confirm_Second_Detail *detail) {
        QPointer<Varo_Dlg_Pick_Confirm_Second_Detail> open(detail);
        typedWhileHeld = whileHeld(
            fx.service, kSecondConfirm, detail,
            [&] { QTest::mouseClick(detail->findChild<QPushButton *>("btn_confirm"), Qt::LeftButton); },
            [&] { typeAsScanner(detail, scanned); });
        if (!open || !open->isVisible())
            return;
        // The operator reads what the detail made of the scan, then leaves.
        auto *item = detail->findChild<QTreeWidget *>("treeWidget")->topLevelItem(0);
        auto *input = detail->findChild<QLabel *>("label_input");
        (void)QTest::qWaitFor([&] { return item->text(3) == QStringLiteral("是") || !input->text().isEmpty(); });
        marks = item->text(3);
        bar = input->text();
        pressAsPerson(detail, Qt::Key_Escape);
    });
    typeScan(QStringLiteral("SF1"));

    QVERIFY(typedWhileHeld);
    QTRY_COMPARE(fx.messages(), messages);
    QCOMPARE(marks, detailMarks);
    QCOMPARE(bar, detailBar);
    QTRY_COMPARE(field(*station)->text(), stationField);
    QTRY_COMPARE(field(*station)->selectedText(), stationField);
    QCOMPARE(fx.service.calls(kFind).size(), 1);
    QCOMPARE(fx.service.calls(kSecondConfirm).size(), 1);
}

void tst_DlgPickConfirmSecond::refusedNumberStaysNamed_data()
{
    QTest::addColumn<RouterReply>("reply");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("tones");
    QTest::addColumn<QString>("underMessage"); // scanned while the message is up

    const QString voided = QStringLiteral("物流单SF1已作废");
    const QString refused = QStringLiteral("拣货单查询失败!\n") + voided;
    const QString nothing = QStringLiteral("没有查询到这个拣货单!\n");
    const RouterReply none = RouterReply::result({}, 0);
    QTest::newRow("service refuses") << refusal(false, voided) << refused << 0 << QString();
    QTest::newRow("reply is not JSON") << refusal(true, voided)
                                       << QStringLiteral("拣货单查询失败!（服务器回复无法解析，错误代码 -1）") << 0
                                       << QString();
    QTest::newRow("found nothing: told with the error tone") << none << nothing << 1 << QString();
    QTest::newRow("service refuses, a scan under its message told") << refusal(false, voided) << refused << 0
                                                                   << "ZT7300000005";
    QTest::newRow("found nothing, a scan under its message told") << none << nothing << 1 << "ZT7300000005";
}

// A number the lookup was refused for, or found nothing under, stays in the
// field, selected: Enter asks again, the next scan replaces it. A number
// scanned under that message is told in words, never put over it, so the
// refused one stays named.
void tst_DlgPickConfirmSecond::refusedNumberStaysNamed()
{
    QFETCH(RouterReply, reply);
    QFETCH(QString, message);
    QFETCH(int, tones);
    QFETCH(QString, underMessage);
    StationFixture fx;
    fx.service.setReply(kFind, reply);
    auto station = openStation<Varo_Dlg_Pick_Confirm_Second>(QStringLiteral("1"));
    bool openThroughKeys = underMessage.isEmpty();
    WhenMessageShown atMessage(
        station.get(), message, [&] { return fx.messages().contains(message); },
        [&](Varo_Dlg_Message *shown) {
            if (underMessage.isEmpty())
                return;
            typeAsScanner(station.get(), underMessage);
            openThroughKeys = shown->isVisible();
            QTest::mouseClick(shown->findChild<QPushButton *>(QStringLiteral("btn_right")), Qt::LeftButton);
        });
    if (!underMessage.isEmpty())
        fx.answerer.expect(Varo_Dlg_Message::TYPE_INFO, message, DialogAnswerer::LeaveOpen);
    typeScan(QStringLiteral("SF1"));

    const QStringList told = underMessage.isEmpty() ? QStringList() : QStringList{unhandledText({underMessage})};
    QTRY_COMPARE(fx.messages(), QStringList{message} + told);
    QVERIFY(openThroughKeys);
    QTRY_COMPARE(field(*station)->selectedText(), QStringLiteral("SF1"));
    QCOMPARE(field(*station)->text(), QStringLiteral("SF1"));
    QTRY_COMPARE(QApplication::focusWidget(), field(*station));
    QCOMPARE(fx.errorTones(), tones);
    QCOMPARE(fx.service.calls(kFind).size(), 1);
    QVERIFY(panel2.texts().isEmpty());
    QVERIFY(panel3.texts().isEmpty());
}

void tst_DlgPickConfirmSecond::blankScanSendsNothing()
{
    StationFixture fx;
    auto station = openStation<Varo_Dlg_Pick_Confirm_Second>(QStringLiteral("1"));
    typeScan(QStringLiteral("   "));
    QTest::mouseClick(station->findChild<QPushButton *>("btn_search_logistics"), Qt::LeftButton);
    station->confirmPicking(QStringLiteral("  "));
    // A query would have run behind its busy overlay before these returned.
    QVERIFY(fx.service.journal().isEmpty());
    QVERIFY(fx.messages().isEmpty());
    QCOMPARE(field(*station)->text(), QStringLiteral("   "));
}

QTEST_MAIN(tst_DlgPickConfirmSecond)
#include "tst_dlg_pick_confirm_second.moc"
