// The putaway station against the local test service: numbers refused
// (unknown, already put away, a failed lookup), the distribution dialog
// opened for an open order, the entry and the badge after it closed, and
// scans typed while that dialog waits, offered at the station once it has
// closed.

#include "putaway/Varo_Dlg_Putaway.h"
#include "service/Varo_Http.h"
#include "service/requests/LocatorByTypeFindRequest.h"
#include "service/requests/NotPutAwayCountOutboundRequest.h"
#include "service/requests/PutawayHeadFindRequest.h"
#include "service/requests/UpdatePutAwayDistBatchRequest.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/PutawayFixtures.h"
#include "tests/support/StationTestHelpers.h"
#include "widgets/Varo_StationFrame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace varo::test;

Q_DECLARE_METATYPE(varo::test::RouterReply)

namespace {

const QString kFind = PutawayHeadFindRequest::methodName();
const QString kCount = NotPutAwayCountOutboundRequest::methodName();
const QString kLocators = LocatorByTypeFindRequest::methodName();
const QString kSubmit = UpdatePutAwayDistBatchRequest::methodName();
const QString kUnhandled = unhandledText({});

QLineEdit *field(const Varo_Dlg_Putaway &station)
{
    return station.findChild<QLineEdit *>(QStringLiteral("ledt_putaway_number"));
}

QString badge(const Varo_Dlg_Putaway &station)
{
    return station.findChild<QLabel *>(QStringLiteral("lbl_count"))->text();
}

// Whether the badge's number reaches the screen: pixels of the number's
// colour right of the box picture.
bool badgeDrawn(const Varo_Dlg_Putaway &station)
{
    auto *label = station.findChild<QLabel *>(QStringLiteral("lbl_count"));
    const QImage image = label->grab().toImage();
    const int pictureEnd = label->contentsMargins().left();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = pictureEnd; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            inked += qAbs(c.red() - 234) < 40 && qAbs(c.green() - 100) < 40 && qAbs(c.blue() - 77) < 40;
        }
    }
    return inked > 20;
}

QJsonObject order(const QString &number, bool posted = false)
{
    return putawayOrder(number, {putawayLine("8300001", "6901", 4, "A-01", "保温杯")}, posted).toJson();
}

QString unknown(const QString &number)
{
    return QStringLiteral("上架单号是错误的, 请检查后重试...\n上架单号：") + number;
}

QStringList askedNumbers(const TestRouterService &service)
{
    QStringList numbers;
    for (const RouterCall &call : service.calls(kFind))
        numbers.append(call.params.value("number").toString());
    return numbers;
}

// Enter in the entry, or the confirm button.
void enter(Varo_Dlg_Putaway &station, const QString &text, bool button)
{
    if (!button) {
        typeScan(text);
        return;
    }
    field(station)->setText(text);
    station.findChild<QPushButton *>(QStringLiteral("btn_confirm"))->click();
}

// The distribution dialog once its rows stand (the cover of the row building
// gone); a dialog that never gets there is ended, so the test fails instead
// of hanging.
bool rowsBuilt(Varo_Dlg_Putaway_Detail *detail)
{
    auto *tree = detail->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    if (QTest::qWaitFor([&] { return tree->topLevelItemCount() > 0 && !PutawayDetailFixture::coverShown(); }, 20000))
        return true;
    detail->done(kDialogTimedOut);
    return false;
}

// Runs act(dialog) once the distribution dialog the station opens has its rows.
void whenRowsBuilt(QObject *station, const std::function<void(Varo_Dlg_Putaway_Detail *)> &act)
{
    whenShown<Varo_Dlg_Putaway_Detail>(
        station,
        [act](Varo_Dlg_Putaway_Detail *detail) {
            if (rowsBuilt(detail))
                act(detail);
        },
        30000);
}

// Where an item scanned into the dialog stands once what it kept was handed
// out: its barcode entry, and whether the item's line took the keyboard (its
// locator box, with the text a scan there replaces) as a scan typed then does.
struct ItemActed
{
    QString entry;
    bool inLocatorBox = false;
    QString selected;
};

ItemActed itemActed(Varo_Dlg_Putaway_Detail *detail)
{
    auto *entry = detail->findChild<QLineEdit *>(QStringLiteral("ledt_scan"));
    auto *box = detail->findChild<QComboBox *>(QStringLiteral("combx_locate"));
    (void)QTest::qWaitFor([&] { return !entry->text().isEmpty() && !coveredInside(detail); });
    (void)handedOutByNow();
    (void)QTest::qWaitFor([&] { return box->hasFocus() || shownMessage(detail); });
    return {entry->text(), box->hasFocus(), box->lineEdit()->selectedText()};
}

} // namespace

class TestDlgPutaway : public QObject
{
    Q_OBJECT

private slots:
    void opensWithItsBadge();
    void refused_data();
    void refused();
    void blankEntrySendsNothing();
    void openOrder_data();
    void openOrder();
    void scanWhileTheDialogWaitsGoesWhereTheOperatorIs_data();
    void scanWhileTheDialogWaitsGoesWhereTheOperatorIs();
    void itemScannedRightBehindTheOrderActsInTheDistribution_data();
    void itemScannedRightBehindTheOrderActsInTheDistribution();
    void strayKeyThenScanLooksUpTheScanAlone_data();
    void strayKeyThenScanLooksUpTheScanAlone();
    void scanWhileTheLookUpWaitsIsOffered_data();
    void scanWhileTheLookUpWaitsIsOffered();
};

void TestDlgPutaway::opensWithItsBadge()
{
    PutawayDetailFixture fx;
    auto station = openStation<Varo_Dlg_Putaway>(QStringLiteral("18"));
    QCOMPARE(station->frame()->scanField(), field(*station)); // the frame holds the scanner field
    QCOMPARE(badge(*station), QStringLiteral("18"));
    QVERIFY(badgeDrawn(*station));
    QCOMPARE(QApplication::focusWidget(), field(*station));
    QVERIFY(fx.service.journal().isEmpty()); // nothing asked at opening

    // Escape leaves with -1, as the back button does.
    pressKey(Qt::Key_Escape);
    QCOMPARE(station->result(), -1);
    QVERIFY(!station->isVisible());
}

void TestDlgPutaway::refused_data()
{
    QTest::addColumn<RouterReply>("reply");
    QTest::addColumn<bool>("button");
    QTest::addColumn<QString>("message"); // for "PA-9"; a trailing "…" compares the start only

    const QJsonArray unknown;
    QTest::newRow("unknown number") << RouterReply::result(unknown) << false
                                    << "上架单号是错误的, 请检查后重试...\n上架单号：PA-9";
    QTest::newRow("unknown number, confirm button")
        << RouterReply::result(unknown) << true << "上架单号是错误的, 请检查后重试...\n上架单号：PA-9";
    QTest::newRow("already put away") << RouterReply::result({order("PA-9", true)}) << false
                                      << "此单已上架, 请检查后重试...\n上架单号：PA-9";
    // The first order counts, whatever follows it.
    QTest::newRow("first of several already put away") << RouterReply::result({order("PA-9", true), order("PA-9")})
                                                       << false << "此单已上架, 请检查后重试...\n上架单号：PA-9";
    QTest::newRow("service error") << RouterReply::error("500", "上架单服务繁忙") << false
                                   << "上架信息查询失败!\n上架单号：PA-9\n上架单服务繁忙";
    // No text from the service: the step and the result code instead.
    QTest::newRow("failure without text")
        << RouterReply::httpStatus(502) << true << "上架信息查询失败!\n上架单号：PA-9（服务器返回 HTTP 502，错误代码 499）";
    // An order, or a line of it, without its id: no distribution opens, the
    // number stays.
    const QString unusable =
        QStringLiteral("上架信息查询失败!\n上架单号：PA-9\n服务器返回的数据无法使用(缺少单据ID), 未提交");
    QTest::newRow("an empty order") << RouterReply::result({QJsonObject()}) << false << unusable;
    QJsonObject lineWithoutId = order("PA-9");
    lineWithoutId["putawayLineList"] = QJsonArray{putawayLine("8300001", "6901", 4), putawayLine("", "6902", 1)};
    QTest::newRow("a line without its id, confirm button")
        << RouterReply::result({lineWithoutId}) << true << unusable;
    // An order without its lines: a distribution of nothing would post an
    // empty putaway.
    const QString noLines =
        QStringLiteral("上架信息查询失败!\n上架单号：PA-9\n服务器返回的数据无法使用(缺少上架明细), 未提交");
    QJsonObject linesNull = order("PA-9");
    linesNull["putawayLineList"] = QJsonValue();
    QTest::newRow("lines null") << RouterReply::result({linesNull}) << false << noLines;
    QJsonObject linesMissing = order("PA-9");
    linesMissing.remove("putawayLineList");
    QTest::newRow("lines missing, confirm button") << RouterReply::result({linesMissing}) << true << noLines;
}

void TestDlgPutaway::refused()
{
    QFETCH(RouterReply, reply);
    QFETCH(bool, button);
    QFETCH(QString, message);
    PutawayDetailFixture fx;
    fx.service.setReply(kFind, reply);
    fx.service.setReply(kCount, RouterReply::json({{"count", "2"}}));
    auto station = openStation<Varo_Dlg_Putaway>(QStringLiteral("7"));

    // A second number after the first: the service hears nothing else in
    // between (no count, no locators). A number whose order came unusable
    // stays in the field, selected, and the next scan replaces it.
    const bool kept = message.contains(QStringLiteral("无法使用"));
    bool opened = false; // a distribution, closed at once
    whenShown<Varo_Dlg_Putaway_Detail>(station.get(), [&opened](Varo_Dlg_Putaway_Detail *detail) {
        opened = true;
        detail->done(kDialogTimedOut);
    });
    enter(*station, QStringLiteral("  PA-9 "), button);
    QTRY_COMPARE(fx.messages().size(), 1);
    QTRY_COMPARE(field(*station)->selectedText(), kept ? QStringLiteral("  PA-9 ") : QString());
    QCOMPARE(field(*station)->text(), field(*station)->selectedText());
    enter(*station, QStringLiteral("PA-9"), button);
    QTRY_COMPARE(fx.messages().size(), 2);
    QTRY_COMPARE(field(*station)->selectedText(), kept ? QStringLiteral("PA-9") : QString());
    QCOMPARE(field(*station)->text(), field(*station)->selectedText());

    for (const QString &shown : fx.messages()) {
        if (message.endsWith(QStringLiteral("…")))
            QVERIFY2(shown.startsWith(message.chopped(1)), qPrintable(shown));
        else
            QCOMPARE(shown, message);
    }
    QVERIFY(!opened);
    QCOMPARE(fx.service.methods(), (QStringList{kFind, kFind}));
    QCOMPARE(askedNumbers(fx.service), (QStringList{"PA-9", "PA-9"}));
    // A number that found nothing is told with the error tone, each time.
    QCOMPARE(fx.sounds.errorTones(), message.startsWith(QStringLiteral("上架单号是错误的")) ? 2 : 0);
    QCOMPARE(badge(*station), QStringLiteral("7"));
    QTRY_COMPARE(QApplication::focusWidget(), field(*station));
}

void TestDlgPutaway::blankEntrySendsNothing()
{
    PutawayDetailFixture fx;
    fx.service.setReply(kFind, RouterReply::result({}));
    auto station = openStation<Varo_Dlg_Putaway>(QStringLiteral("7"));
    typeScan(QStringLiteral("   "));
    enter(*station, QStringLiteral(" "), true);
    QVERIFY(fx.messages().isEmpty());

    // The next real number is the first thing the service hears.
    typeScan(QStringLiteral("PA-1"));
    QTRY_COMPARE(fx.messages().size(), 1);
    QCOMPARE(askedNumbers(fx.service), QStringList{"PA-1"});
    QCOMPARE(fx.service.methods(), QStringList{kFind});
}

void TestDlgPutaway::openOrder_data()
{
    QTest::addColumn<QJsonArray>("orders");
    QTest::addColumn<bool>("submit");
    QTest::addColumn<RouterReply>("countReply");
    QTest::addColumn<QString>("entry"); // afterwards
    QTest::addColumn<QString>("shownBadge");

    const RouterReply count = RouterReply::json({{"errors", QJsonArray()}, {"count", "6"}});
    QTest::newRow("left without submitting keeps the number") << QJsonArray{order("PA-7")} << false << count << "PA-7"
                                                              << "6";
    QTest::newRow("submitted empties the entry") << QJsonArray{order("PA-7")} << true << count << ""
                                                 << "6";
    QTest::newRow("first of several is opened")
        << QJsonArray{order("PA-7"), order("PA-8", true)} << false << count << "PA-7"
        << "6";
    QJsonObject noFlag = order("PA-7");
    QJsonObject head = noFlag.value("putawayHead").toObject();
    head.remove("isPosted");
    noFlag.insert("putawayHead", head);
    QTest::newRow("head without isPosted is open") << QJsonArray{noFlag} << false << count << "PA-7"
                                                   << "6";
    QTest::newRow("count as a number shows empty")
        << QJsonArray{order("PA-7")} << true << RouterReply::json({{"count", 6}}) << ""
        << "";
    QTest::newRow("reply without count keeps the badge")
        << QJsonArray{order("PA-7")} << false << RouterReply::json({{"errors", QJsonArray()}}) << "PA-7"
        << "9";
    QTest::newRow("failed count keeps the badge")
        << QJsonArray{order("PA-7")} << true << RouterReply::error("1", "忙") << ""
        << "9";
}

void TestDlgPutaway::openOrder()
{
    QFETCH(QJsonArray, orders);
    QFETCH(bool, submit);
    QFETCH(RouterReply, countReply);
    QFETCH(QString, entry);
    QFETCH(QString, shownBadge);
    PutawayDetailFixture fx;
    fx.service.setReply(kFind, RouterReply::result(orders));
    fx.service.setReply(kCount, countReply);
    fx.answerer.expect(Varo_Dlg_Message::TYPE_INFO, "上架成功！", DialogAnswerer::Right);
    auto station = openStation<Varo_Dlg_Putaway>(QStringLiteral("9"));

    QString shownNumber;
    QString entryWhileOpen;
    whenRowsBuilt(station.get(), [&](Varo_Dlg_Putaway_Detail *detail) {
        shownNumber = detail->findChild<QLabel *>(QStringLiteral("lbl_putaway_number"))->text();
        entryWhileOpen = field(*station)->text();
        if (submit) {
            QWidget *line = detail->findChild<QWidget *>(QStringLiteral("Wg_Putaway_List_Class"));
            line->findChild<QComboBox *>(QStringLiteral("combx_locate"))->setEditText(QStringLiteral("A-02"));
            line->findChild<QLineEdit *>(QStringLiteral("ledt_count"))->setText(QStringLiteral("4"));
            QTest::keyClick(detail, Qt::Key_F5);
        } else {
            QTest::keyClick(detail, Qt::Key_Escape);
        }
    });
    typeScan(QStringLiteral("PA-7"));

    QTRY_VERIFY(fx.service.methods().contains(kCount));
    QCOMPARE(shownNumber, QStringLiteral("PA-7"));
    QCOMPARE(entryWhileOpen, QStringLiteral("PA-7"));
    QStringList expected{kFind, kLocators};
    if (submit)
        expected << kSubmit;
    QCOMPARE(fx.service.methods(), expected << kCount);
    QCOMPARE(askedNumbers(fx.service), QStringList{"PA-7"});
    QCOMPARE(fx.messages(), submit ? QStringList{"上架成功！"} : QStringList());

    // The count reply has been handled once its sender is gone.
    QTRY_VERIFY(station->findChildren<Varo_Http *>().isEmpty());
    QCOMPARE(badge(*station), shownBadge);
    if (!shownBadge.isEmpty())
        QVERIFY(badgeDrawn(*station));
    QCOMPARE(field(*station)->text(), entry);
    QTRY_COMPARE(QApplication::focusWidget(), field(*station));
    // A kept number is selected: the next scan replaces it.
    QCOMPARE(field(*station)->selectedText(), entry);
}

void TestDlgPutaway::scanWhileTheDialogWaitsGoesWhereTheOperatorIs_data()
{
    QTest::addColumn<QString>("held"); // the dialog's call that waits
    QTest::addColumn<bool>("submit");  // F5 once the rows stand, else Escape once the scan was handed out
    QTest::addColumn<QString>("scanned");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("inDialog");     // its barcode entry before it was left
    QTest::addColumn<QString>("stationField"); // at the end, selected

    // Scanned while the station looked the order up, or while the dialog was
    // still opening: it acts there once its rows stand, as if typed then.
    QTest::newRow("an item while the order is looked up acts in the dialog")
        << kFind << false << "6901" << QStringList() << "6901"
        << "PA-7";
    QTest::newRow("an item while the locators load acts in the dialog")
        << kLocators << false << "6901" << QStringList() << "6901"
        << "PA-7";
    QTest::newRow("the next order while the submission waits is the station's")
        << kSubmit << true << "PA-8" << QStringList{"上架成功！", kUnhandled + "PA-8"} << QString() << "PA-8";
}

// What is scanned while the distribution dialog's call waits behind its
// cover is not lost: an item scanned as the dialog opens acts there, its
// line's locator box taking the keyboard; the next order scanned while the
// submission waits is offered at the station once the dialog has closed;
// nothing is looked up unasked, and an item's barcode never reaches the
// station's number field.
void TestDlgPutaway::scanWhileTheDialogWaitsGoesWhereTheOperatorIs()
{
    QFETCH(QString, held);
    QFETCH(bool, submit);
    QFETCH(QString, scanned);
    QFETCH(QStringList, messages);
    QFETCH(QString, inDialog);
    QFETCH(QString, stationField);
    PutawayDetailFixture fx;
    const QMap<QString, QJsonArray> replies{
        {kFind, {order("PA-7")}}, {kLocators, standardLocators()}, {kSubmit, QJsonArray()}};
    fx.service.setReply(kFind, RouterReply::result(replies.value(kFind)));
    fx.service.script(held, RouterReply::result(replies.value(held)).heldUntilReleased());
    fx.service.setReply(kCount, RouterReply::json({{"count", "6"}}));
    auto station = openStation<Varo_Dlg_Putaway>(QStringLiteral("9"));

    bool typedWhileHeld = false;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, station.get(), [&] {
        // The station's own lookup covers the station; the dialog's calls, the dialog.
        QWidget *covered = held == kFind ? static_cast<QWidget *>(station.get())
                                         : qobject_cast<Varo_Dlg_Putaway_Detail *>(QApplication::activeModalWidget());
        if (fx.service.calls(held).isEmpty() || !covered || !coveredInside(covered))
            return;
        poll.stop();
        typeAsScanner(covered, scanned);
        typedWhileHeld = true;
        fx.service.releaseHeld();
    });
    poll.start();
    ItemActed acted;
    whenRowsBuilt(station.get(), [&](Varo_Dlg_Putaway_Detail *detail) {
        if (!submit) {
            acted = itemActed(detail);
            pressAsPerson(detail, Qt::Key_Escape);
            return;
        }
        QWidget *line = detail->findChild<QWidget *>(QStringLiteral("Wg_Putaway_List_Class"));
        line->findChild<QComboBox *>(QStringLiteral("combx_locate"))->setEditText(QStringLiteral("A-02"));
        line->findChild<QLineEdit *>(QStringLiteral("ledt_count"))->setText(QStringLiteral("4"));
        pressAsPerson(detail, Qt::Key_F5);
    });
    typeScan(QStringLiteral("PA-7"));

    QVERIFY(typedWhileHeld);
    QTRY_COMPARE(badge(*station), QStringLiteral("6"));
    QTRY_COMPARE(fx.messages(), messages);
    QCOMPARE(acted.entry, inDialog);
    if (!submit) {
        QVERIFY(acted.inLocatorBox);
        QCOMPARE(acted.selected, QStringLiteral("A-01")); // a locator scanned next replaces the planned one
    }
    QTRY_COMPARE(field(*station)->text(), stationField);
    QTRY_COMPARE(field(*station)->selectedText(), stationField); // the next scan replaces it
    QCOMPARE(askedNumbers(fx.service), QStringList{"PA-7"});
    QCOMPARE(fx.service.calls(kSubmit).size(), submit ? 1 : 0);
}

void TestDlgPutaway::itemScannedRightBehindTheOrderActsInTheDistribution_data()
{
    QTest::addColumn<int>("gap");    // the item's pace, as typeAtPace takes it
    QTest::addColumn<int>("behind"); // ms from the order's Return to the item's first key
    QTest::newRow("a scanner, right behind") << 0 << 0;
    QTest::newRow("a scanner, 0.2 s behind") << 0 << 200;
    QTest::newRow("a scanner, 0.4 s behind") << 0 << 400;
    // Begun while the rows are built, ended once they stand.
    QTest::newRow("46 ms a key, 0.45 s behind") << 46 << 450;
    QTest::newRow("a scanner, 0.8 s behind") << 0 << 800;
}

// The operator scans the order, then at once the first item off the pallet,
// in real time: while the order is looked up, as the distribution opens
// and builds its rows, or once they stand. The item acts there as if
// scanned into 商品条码 once it is free (its line's locator box takes the
// keyboard), never offered as unprocessed nor dropped with a tone.
void TestDlgPutaway::itemScannedRightBehindTheOrderActsInTheDistribution()
{
    QFETCH(int, gap);
    QFETCH(int, behind);
    PutawayDetailFixture fx;
    fx.service.setReply(kFind, RouterReply::result({order("PA-7")}));
    fx.service.setReply(kCount, RouterReply::json({{"count", "6"}}));
    auto station = openStation<Varo_Dlg_Putaway>(QStringLiteral("9"));

    bool typed = false;
    scanInRealTime(station.get(), QStringLiteral("6901"), behind, gap, &typed);
    ItemActed acted;
    whenRowsBuilt(station.get(), [&](Varo_Dlg_Putaway_Detail *detail) {
        (void)QTest::qWaitFor([&] { return typed; });
        acted = itemActed(detail);
        pressAsPerson(detail, Qt::Key_Escape);
    });
    typeAsScanner(station.get(), QStringLiteral("PA-7"));

    QTRY_VERIFY(fx.service.methods().contains(kCount));
    QVERIFY(typed);
    QCOMPARE(acted.entry, QStringLiteral("6901"));
    QVERIFY(acted.inLocatorBox);
    QCOMPARE(acted.selected, QStringLiteral("A-01"));
    QCOMPARE(fx.messages(), QStringList());
    QCOMPARE(fx.sounds.errorTones(), 0);
    QCOMPARE(askedNumbers(fx.service), QStringList{"PA-7"});
    QTRY_COMPARE(field(*station)->selectedText(), QStringLiteral("PA-7"));
}

void TestDlgPutaway::strayKeyThenScanLooksUpTheScanAlone_data()
{
    addStrayThenScanRows<QString>("asked", "PA-0007", "xPA-0007");
}

// A key brushed before the scan is no part of the number looked up.
void TestDlgPutaway::strayKeyThenScanLooksUpTheScanAlone()
{
    QFETCH(int, pace);
    QFETCH(QString, asked);
    PutawayDetailFixture fx;
    fx.service.setReply(kFind, RouterReply::result({}));
    auto station = openStation<Varo_Dlg_Putaway>(QStringLiteral("7"));
    typeAsPerson(station.get(), QStringLiteral("x"), false);
    typeAtPace(station.get(), QStringLiteral("PA-0007"), pace);
    QTRY_COMPARE(fx.messages(), QStringList{unknown(asked)});
    QCOMPARE(askedNumbers(fx.service), QStringList{asked});
}

void TestDlgPutaway::scanWhileTheLookUpWaitsIsOffered_data()
{
    QTest::addColumn<QString>("stray"); // typed by a person under the cover before the scan
    QTest::addColumn<QString>("offered");
    QTest::newRow("a scan") << QString() << "PA-0008";
    // One key is never a number: dropped, neither glued to the scan nor told.
    QTest::newRow("a stray key, then a scan") << "x"
                                              << "PA-0008";
}

// The next number scanned while a lookup waits is offered once the refusal
// has been read: put back selected, never looked up unasked; a key brushed
// before it is no part of it.
void TestDlgPutaway::scanWhileTheLookUpWaitsIsOffered()
{
    QFETCH(QString, stray);
    QFETCH(QString, offered);
    PutawayDetailFixture fx;
    fx.service.setReply(kFind, RouterReply::result({}).heldUntilReleased());
    auto station = openStation<Varo_Dlg_Putaway>(QStringLiteral("7"));

    QVERIFY(whileHeld(
        fx.service, kFind, station.get(), [&] { typeScan(QStringLiteral("PA-7")); },
        [&] {
            if (!stray.isEmpty())
                typeAsPerson(station.get(), stray, false);
            typeAsScanner(station.get(), offered);
        }));
    QTRY_COMPARE(fx.messages(), (QStringList{unknown("PA-7"), kUnhandled + offered}));
    QTRY_COMPARE(field(*station)->text(), offered);
    QCOMPARE(field(*station)->selectedText(), offered);
    QCOMPARE(askedNumbers(fx.service), QStringList{"PA-7"});
    // The unknown number's, and the stray key's.
    QCOMPARE(fx.sounds.errorTones(), stray.isEmpty() ? 1 : 2);
}

QTEST_MAIN(TestDlgPutaway)
#include "tst_dlg_putaway.moc"
