// The pick-list item-scan dialog against the local router service: its lines
// and totals, barcode scans counted per piece while it holds the keyboard,
// the warning past the total, the reset, and the posting of the pick list.

#include "picking/Varo_Dlg_Pick_Confirm_Detail.h"
#include "service/requests/PostedPickingHeadBatchRequest.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/PickingFixtures.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "widgets/Varo_KeyGuard.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace varo::test;

namespace {

const QString kPost = PostedPickingHeadBatchRequest::methodName();
const QString kTooMany = QStringLiteral("扫描确认数量有误,请重置后重新扫描！");

using Dialog = Varo_Dlg_Pick_Confirm_Detail;

// Lines of 2.4 and 2.6 pieces: 2 and 3 on the screen, 5 in all.
PickingHead twoLines()
{
    return pickList("9100001", {pickLine("10023", "6901", 2.4), pickLine("20417", "6902", 2.6)});
}

QTreeWidget *tree(Dialog &dialog)
{
    return dialog.findChild<QTreeWidget *>("treeWidget");
}

QString labelText(Dialog &dialog, const char *name)
{
    return dialog.findChild<QLabel *>(name)->text();
}

// Column 6 of every row and the current count: "3,2|5".
QString counts(Dialog &dialog)
{
    QStringList lines;
    for (int i = 0; i < tree(dialog)->topLevelItemCount(); ++i)
        lines << tree(dialog)->topLevelItem(i)->text(6);
    return lines.join(',') + '|' + labelText(dialog, "lbl_scan_current_count");
}

} // namespace

class tst_DlgPickConfirmDetail : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsLinesAndTotal_data();
    void showsLinesAndTotal();
    void scansCountPiecesAndWarnPastTheTotal();
    void quantitiesBeyondTheCountsAreRefused_data();
    void quantitiesBeyondTheCountsAreRefused();
    void overScanMessageClosesOnReturnThenCountsThePieceScannedBehindIt();
    void scanMatching_data();
    void scanMatching();
    void strayKeysThenScanCountTheScanAlone_data();
    void strayKeysThenScanCountTheScanAlone();
    void personsPaceCountsTheWholeBarcode_data();
    void personsPaceCountsTheWholeBarcode();
    void scanUnderItsOwnCoversIsCountedThere_data();
    void scanUnderItsOwnCoversIsCountedThere();
    void oneKeyUnderItsCoversIsNoNumber_data();
    void oneKeyUnderItsCoversIsNoNumber();
    void confirmPostsThePickListAndReturnsOne();
    void refusedConfirmationKeepsTheCounts_data();
    void refusedConfirmationKeepsTheCounts();
    void pickListWithoutIdIsNeverPosted();
    void leavingSendsNothingAndFreesTheKeyboard_data();
    void leavingSendsNothingAndFreesTheKeyboard();

private:
    std::unique_ptr<Dialog> open(const PickingHead &head);

    std::unique_ptr<PickingServiceFixture> fx;
};

void tst_DlgPickConfirmDetail::init()
{
    fx = std::make_unique<PickingServiceFixture>();
}

void tst_DlgPickConfirmDetail::cleanup()
{
    fx.reset();
}

std::unique_ptr<Dialog> tst_DlgPickConfirmDetail::open(const PickingHead &head)
{
    auto dialog = std::make_unique<Dialog>(QStringLiteral("PK20261213001"), head);
    if (!QTest::qWaitForWindowActive(dialog.get()))
        qWarning("the dialog never became active");
    return dialog;
}

void tst_DlgPickConfirmDetail::showsLinesAndTotal_data()
{
    QTest::addColumn<QJsonObject>("head");
    QTest::addColumn<QStringList>("quantities");
    QTest::addColumn<QString>("total");

    QTest::newRow("quantities rounded before adding") << twoLines().toJson() << QStringList{"2", "3"} << "5";
    QTest::newRow("no lines") << pickList("9100002", {}).toJson() << QStringList() << "0";
    QTest::newRow("no line list") << QJsonObject{{"id", "9100003"}} << QStringList() << "0";
    QJsonObject noQuantity = pickLine("30001", "6903", 0);
    noQuantity.remove("quantity");
    QTest::newRow("line without quantity")
        << pickList("9100004", {noQuantity, pickLine("30002", "6904", 4)}).toJson() << QStringList{"0", "4"} << "4";
}

void tst_DlgPickConfirmDetail::showsLinesAndTotal()
{
    QFETCH(QJsonObject, head);
    QFETCH(QStringList, quantities);
    QFETCH(QString, total);

    auto dialog = open(PickingHead(head));
    QCOMPARE(labelText(*dialog, "lbl_picking_number"), QStringLiteral("PK20261213001"));
    QCOMPARE(labelText(*dialog, "lbl_scan_count"), total);
    QCOMPARE(labelText(*dialog, "lbl_scan_count2"), total);
    QCOMPARE(labelText(*dialog, "lbl_scan_current_count"), QStringLiteral("0"));
    QCOMPARE(labelText(*dialog, "lbl_scan_current_count2"), QStringLiteral("0"));

    const QList<PickingLine> lines = PickingHead(head).pickingLineList();
    QTreeWidget *view = tree(*dialog);
    QCOMPARE(view->topLevelItemCount(), quantities.size());
    for (int i = 0; i < lines.size(); ++i) {
        const PickingLine &line = lines.at(i);
        QTreeWidgetItem *item = view->topLevelItem(i);
        QCOMPARE(item->text(0), QString::number(i + 1));
        QCOMPARE(item->text(1), line.itemNumber() + "\n" + line.itemName());
        QCOMPARE(item->text(2), line.itemBarcode());
        QCOMPARE(item->text(3), line.itemSpecCode());
        QCOMPARE(item->text(4), line.itemSpecName());
        QCOMPARE(item->text(5), quantities.at(i));
        QCOMPARE(item->text(6), QStringLiteral("0"));
        QCOMPARE(item->data(0, Qt::UserRole + 1).toJsonObject(), line.toJson());
        QCOMPARE(item->foreground(5).color(), QColor(0, 0, 255));
        QCOMPARE(item->foreground(6).color(), QColor(255, 0, 0));
        QVERIFY(!(item->flags() & Qt::ItemIsEditable));
    }
}

void tst_DlgPickConfirmDetail::scansCountPiecesAndWarnPastTheTotal()
{
    auto dialog = open(twoLines());
    // The focus on the tree, which would take typed letters for itself: the
    // dialog holds the keyboard, so the scanner's keys still reach it.
    tree(*dialog)->setFocus();
    QCOMPARE(QApplication::focusWidget(), tree(*dialog));

    for (const char *barcode : {"6901", "6902", "6901", "6902", "6901"})
        scanInto(dialog.get(), barcode);
    QCOMPARE(counts(*dialog), QStringLiteral("3,2|5"));
    QCOMPARE(labelText(*dialog, "lbl_scan_current_count2"), QStringLiteral("5"));
    QVERIFY(fx->answerer.shown().isEmpty());

    // The sixth piece passes the total: counted all the same, and said.
    scanInto(dialog.get(), "6902");
    QCOMPARE(fx->answerer.shown().size(), 1);
    QCOMPARE(fx->answerer.shown().first().text, kTooMany);
    QCOMPARE(counts(*dialog), QStringLiteral("3,3|6"));

    // After the message the dialog has the keyboard again: every further
    // piece is counted and said again.
    QTRY_VERIFY(dialog->isActiveWindow());
    scanInto(dialog.get(), "6901");
    QCOMPARE(counts(*dialog), QStringLiteral("4,3|7"));
    QCOMPARE(fx->answerer.shown().size(), 2);

    QTest::mouseClick(dialog->findChild<QPushButton *>("btn_reset"), Qt::LeftButton);
    QCOMPARE(counts(*dialog), QStringLiteral("0,0|0"));
    QCOMPARE(labelText(*dialog, "lbl_scan_current_count2"), QStringLiteral("0"));
    QCOMPARE(labelText(*dialog, "lbl_scan_count"), QStringLiteral("5"));
    scanInto(dialog.get(), "6902");
    QCOMPARE(counts(*dialog), QStringLiteral("0,1|1"));
    QVERIFY(fx->service.journal().isEmpty());
}

void tst_DlgPickConfirmDetail::quantitiesBeyondTheCountsAreRefused_data()
{
    QTest::addColumn<QList<double>>("quantities"); // of lines "6901", "6902" ...
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("countsAfter"); // a scan of the first line's barcode
    QTest::newRow("3000000000") << QList<double>{1, 3000000000.0} << "3000000001"
                                << "0,0|0";
    QTest::newRow("1e12") << QList<double>{1e12} << "1000000000000"
                          << "0|0";
    QTest::newRow("two lines adding up beyond an int") << QList<double>{2000000000, 2000000000} << "4000000000"
                                                       << "0,0|0";
}

// The counts are ints: a pick list whose quantities no count can reach shows
// its total as sent, never wrapped, and a scan is refused in words naming
// it; nothing is counted.
void tst_DlgPickConfirmDetail::quantitiesBeyondTheCountsAreRefused()
{
    QFETCH(QList<double>, quantities);
    QFETCH(QString, total);
    QFETCH(QString, countsAfter);
    QJsonArray lines;
    for (int i = 0; i < quantities.size(); ++i)
        lines.append(pickLine(QString("1002%1").arg(i), QString("690%1").arg(i + 1), quantities.at(i)));
    auto dialog = open(pickList("9100009", lines));
    QCOMPARE(labelText(*dialog, "lbl_scan_count"), total);
    QCOMPARE(labelText(*dialog, "lbl_scan_count2"), total);

    scanInto(dialog.get(), "6901");
    QTRY_COMPARE(fx->messages(), QStringList{"拣货单[PK20261213001]的数量超出范围, 无法校验"});
    QCOMPARE(counts(*dialog), countsAfter);
    QVERIFY(fx->service.journal().isEmpty());
}

void tst_DlgPickConfirmDetail::overScanMessageClosesOnReturnThenCountsThePieceScannedBehindIt()
{
    varo::test::FakeGuardClock clock;
    auto dialog = open(twoLines());
    for (const char *barcode : {"6901", "6902", "6901", "6902", "6901"})
        scanInto(dialog.get(), barcode);
    fx->answerer.expect(Varo_Dlg_Message::TYPE_INFO, kTooMany, DialogAnswerer::LeaveOpen);

    // While the message is up, the scanner goes on: its Return leaves the
    // message open for the operator, whose Return closes it; the piece it
    // scanned is counted only then, as if scanned after it.
    bool scannedBehind = false;
    bool openAfterScan = false;
    QString countsBehind;
    // Once the answerer has left it open: the one after it is its to answer.
    WhenMessageShown atMessage(
        dialog.get(), kTooMany, [&] { return !fx->answerer.shown().isEmpty(); },
        [&](Varo_Dlg_Message *message) {
            clock.advance(Varo_KeyGuard::kGraceMs);
            varo::test::typeAsScanner(dialog.get(), QStringLiteral("6901"));
            openAfterScan = message->isVisible();
            countsBehind = counts(*dialog);
            scannedBehind = true;
            clock.advance(Varo_KeyGuard::kGraceMs);
            varo::test::pauseTyping(Varo_KeyGuard::kTypingPauseMs);
            varo::test::pressAsPerson(dialog.get(), Qt::Key_Return);
        });
    bool returned = false;
    QTimer::singleShot(0, dialog.get(), [&] {
        scanInto(dialog.get(), "6902");
        returned = true;
    });
    QVERIFY(QTest::qWaitFor([&] { return returned; }));
    QVERIFY(scannedBehind);
    QVERIFY(openAfterScan);
    QCOMPARE(fx->answerer.shown().first().text, kTooMany);
    QCOMPARE(countsBehind, QStringLiteral("3,3|6"));
    // Past the total again: counted, and said again.
    QTRY_COMPARE(counts(*dialog), QStringLiteral("4,3|7"));
    QTRY_COMPARE(fx->answerer.shown().size(), 2);
    QCOMPARE(fx->answerer.shown().last().text, kTooMany);
}

void tst_DlgPickConfirmDetail::scanMatching_data()
{
    QTest::addColumn<QJsonArray>("lines");
    // Each step: text typed then Return, or "#reset" for the reset button,
    // or text ending in "~" typed without Return.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("counts");

    const QJsonArray two{pickLine("10023", "6901", 2), pickLine("20417", "6902", 3)};
    QTest::newRow("barcode on no line") << two << QStringList{"6999", "690"} << "0,0|0";
    QTest::newRow("other letter case matches nothing")
        << QJsonArray{pickLine("10023", "ab12", 2)} << QStringList{"AB12", "ab12"} << "1|1";
    QTest::newRow("same barcode on two lines counts on the upper one")
        << QJsonArray{pickLine("10023", "6901", 2), pickLine("10024", "6901", 2)} << QStringList{"6901", "6901"}
        << "2,0|2";
    // A Return with nothing scanned is no piece, even where a line has no barcode.
    QTest::newRow("empty Return counts nothing")
        << QJsonArray{pickLine("10023", "", 2), pickLine("20417", "6902", 3)} << QStringList{"", "", "6902"} << "0,1|1";
    QTest::newRow("spaces are no part of a barcode") << two << QStringList{" 69 02 "} << "0,1|1";
    QTest::newRow("keys typed before a reset lead the next scan")
        << two << QStringList{"69~", "#reset", "01"} << "1,0|1";
}

void tst_DlgPickConfirmDetail::scanMatching()
{
    QFETCH(QJsonArray, lines);
    QFETCH(QStringList, steps);
    QFETCH(QString, counts);

    auto dialog = open(pickList("9100001", lines));
    for (const QString &step : steps) {
        if (step == "#reset")
            QTest::mouseClick(dialog->findChild<QPushButton *>("btn_reset"), Qt::LeftButton);
        else if (step.endsWith('~'))
            scanInto(dialog.get(), step.chopped(1), false);
        else
            scanInto(dialog.get(), step);
    }
    QCOMPARE(::counts(*dialog), counts);
    QVERIFY(fx->answerer.shown().isEmpty());
    QVERIFY(fx->service.journal().isEmpty());
}

void tst_DlgPickConfirmDetail::strayKeysThenScanCountTheScanAlone_data()
{
    // A person's keys go on from the stray ones: "69690200" is on no line.
    addStrayThenScanRows<QString>("counts", "0,1|1", "0,0|0");
}

// Keys brushed before a scan are no part of the barcode (a scanned one: six
// characters or more).
void tst_DlgPickConfirmDetail::strayKeysThenScanCountTheScanAlone()
{
    QFETCH(int, pace);
    QFETCH(QString, counts);
    auto dialog = open(pickList("9100001", {pickLine("10023", "6901", 2.4), pickLine("20417", "690200", 2.6)}));
    typeAsPerson(dialog.get(), QStringLiteral("69"), false);
    typeAtPace(dialog.get(), QStringLiteral("690200"), pace);
    QCOMPARE(::counts(*dialog), counts);
    QVERIFY(fx->answerer.shown().isEmpty());
}

void tst_DlgPickConfirmDetail::personsPaceCountsTheWholeBarcode_data()
{
    addPersonsPaceRows(QStringLiteral("6902"));
}

// A person types a barcode off the label at their own pace, pausing to read
// it: the whole barcode is counted, the start before the pause included.
void tst_DlgPickConfirmDetail::personsPaceCountsTheWholeBarcode()
{
    QFETCH(QString, head);
    auto dialog = open(twoLines());
    typeAtPersonsPace(dialog.get(), QStringLiteral("6902"), head);
    QCOMPARE(::counts(*dialog), QStringLiteral("0,1|1"));
    QVERIFY(fx->answerer.shown().isEmpty());
}

void tst_DlgPickConfirmDetail::scanUnderItsOwnCoversIsCountedThere_data()
{
    QTest::addColumn<QString>("underCall"); // scanned while the post waits
    QTest::addColumn<bool>("enterUnderCall");
    QTest::addColumn<QString>("underMessage"); // scanned with its Return while the refusal is up
    QTest::addColumn<QString>("counts");

    QTest::newRow("under the call") << "6902" << true << QString() << "0,1|1";
    QTest::newRow("under the refusal") << QString() << false << "6901"
                                       << "1,0|1";
    QTest::newRow("one under each") << "6901" << true << "6902"
                                    << "1,1|2";
    QTest::newRow("begun under the call, ended under the refusal") << "69" << false << "02"
                                                                   << "0,1|1";
}

// Pieces scanned while the post waits or its refusal is up are counted once
// the refusal has gone, as if scanned then.
void tst_DlgPickConfirmDetail::scanUnderItsOwnCoversIsCountedThere()
{
    QFETCH(QString, underCall);
    QFETCH(bool, enterUnderCall);
    QFETCH(QString, underMessage);
    QFETCH(QString, counts);
    const QString refused = QStringLiteral("拣货单确认失败!\n拣货单已过账");
    fx->service.script(kPost, RouterReply::error("1", "拣货单已过账").heldUntilReleased());
    fx->answerer.expect(Varo_Dlg_Message::TYPE_INFO, refused, DialogAnswerer::LeaveOpen);
    auto dialog = open(twoLines());

    QVERIFY(scanUnderRefusedConfirmation(fx->service, fx->answerer, dialog.get(), kPost, refused, underCall,
                                         enterUnderCall, underMessage));
    QTRY_COMPARE(::counts(*dialog), counts);
    QVERIFY(dialog->isVisible());
    QCOMPARE(fx->answerer.messageTexts(), QStringList{refused});
    QCOMPARE(fx->service.calls(kPost).size(), 1);

    // Nothing of those scans is left to lead the next one.
    typeAsScanner(dialog.get(), QStringLiteral("6901"));
    QTRY_COMPARE(tree(*dialog)->topLevelItem(0)->text(6), QString::number(counts.at(0).digitValue() + 1));
}

void tst_DlgPickConfirmDetail::oneKeyUnderItsCoversIsNoNumber_data()
{
    addOneKeyRows();
}

// A key touched while the post waits or its refusal is up, and a person's
// Return two seconds later: the Return answers the refusal, and the key is
// dropped with the error tone, no part of the next barcode.
void tst_DlgPickConfirmDetail::oneKeyUnderItsCoversIsNoNumber()
{
    QFETCH(bool, underCall);
    QFETCH(bool, bySpace);
    FakeGuardClock clock;
    RecordingSoundPlayer sounds;
    const QString refused = QStringLiteral("拣货单确认失败!\n拣货单已过账");
    fx->service.script(kPost, RouterReply::error("1", "拣货单已过账").heldUntilReleased());
    fx->answerer.expect(Varo_Dlg_Message::TYPE_INFO, refused, DialogAnswerer::LeaveOpen);
    auto dialog = open(twoLines());

    QVERIFY(oneKeyUnderRefusedConfirmation(fx->service, fx->answerer, dialog.get(), kPost, refused, QStringLiteral("6"),
                                           underCall, bySpace));
    QTRY_VERIFY(!coveredInside(dialog.get()));
    QVERIFY(handedOutByNow()); // what it kept, judged once it is free
    QVERIFY(dialog->isVisible());
    QCOMPARE(fx->answerer.messageTexts(), QStringList{refused});
    QCOMPARE(sounds.errorTones(), 1);
    QTRY_VERIFY(dialog->isActiveWindow());
    typeAsScanner(dialog.get(), QStringLiteral("6901"));
    QCOMPARE(::counts(*dialog), QStringLiteral("1,0|1"));
    QCOMPARE(fx->service.calls(kPost).size(), 1);
}

void tst_DlgPickConfirmDetail::confirmPostsThePickListAndReturnsOne()
{
    Dialog dialog(QStringLiteral("PK20261213001"), twoLines());

    const int result = runWhileShown(
        dialog, [&] { return dialog.exec(); },
        [&] {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            scanInto(&dialog, "6901");
            // The counts are not checked: one piece of five is enough to post.
            QTest::mouseClick(dialog.findChild<QPushButton *>("btn_confirm"), Qt::LeftButton);
        });

    QCOMPARE(result, 1);
    const QList<RouterCall> calls = fx->service.calls(kPost);
    QCOMPARE(calls.size(), 1);
    QVERIFY(calls.first().signatureOk);
    QCOMPARE(calls.first().params.value("ids").toArray(), QJsonArray{"9100001"});
    QCOMPARE(fx->answerer.shown().size(), 1);
    QCOMPARE(fx->answerer.shown().first().text, QStringLiteral("拣货单确认完成!"));
    QVERIFY(QWidget::keyboardGrabber() != &dialog);
}

void tst_DlgPickConfirmDetail::refusedConfirmationKeepsTheCounts_data()
{
    addRefusalRows(QStringLiteral("拣货单确认失败!"), QStringLiteral("拣货单已过账"), RefusedCall::Confirmation,
                   QStringLiteral("PK-7001"));
}

void tst_DlgPickConfirmDetail::pickListWithoutIdIsNeverPosted()
{
    auto dialog = open(pickList(QString(), {pickLine("10023", "6901", 2)}));
    QTest::mouseClick(dialog->findChild<QPushButton *>("btn_confirm"), Qt::LeftButton);
    QCOMPARE(fx->answerer.shown().size(), 1);
    QVERIFY(fx->answerer.shown().first().text.contains(QStringLiteral("服务器返回的数据无法使用")));
    QVERIFY(fx->service.calls(kPost).isEmpty());
    QVERIFY(dialog->isVisible());
}

void tst_DlgPickConfirmDetail::refusedConfirmationKeepsTheCounts()
{
    QFETCH(bool, notJson);
    QFETCH(QString, message);

    fx->service.script(kPost, refusal(notJson, QStringLiteral("拣货单已过账")));
    auto dialog = open(pickList(QStringLiteral("7001"), {pickLine("10023", "6901", 2)}));
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    scanInto(dialog.get(), "6901");
    scanInto(dialog.get(), "69", false);

    auto *confirm = dialog->findChild<QPushButton *>("btn_confirm");
    QTest::mouseClick(confirm, Qt::LeftButton);
    QCOMPARE(fx->answerer.shown().size(), 1);
    QCOMPARE(fx->answerer.shown().first().text, message);
    QVERIFY(dialog->isVisible());
    QVERIFY(finished.isEmpty());
    QCOMPARE(counts(*dialog), QStringLiteral("1|1"));

    // The window and the keyboard are the operator's again, the scan buffer
    // as it was: "01" completes "6901".
    QTRY_VERIFY(dialog->isActiveWindow());
    scanInto(dialog.get(), "01");
    QCOMPARE(counts(*dialog), QStringLiteral("2|2"));

    QTest::mouseClick(confirm, Qt::LeftButton);
    const QList<RouterCall> calls = fx->service.calls(kPost);
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(0).params.value("ids").toArray(), QJsonArray{"7001"});
    QCOMPARE(calls.at(1).params.value("ids"), calls.at(0).params.value("ids"));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), 1);
}

void tst_DlgPickConfirmDetail::leavingSendsNothingAndFreesTheKeyboard_data()
{
    addLeavingRows();
}

void tst_DlgPickConfirmDetail::leavingSendsNothingAndFreesTheKeyboard()
{
    QFETCH(bool, backButton);
    StationWindow station;
    Dialog dialog(QStringLiteral("PK20261213001"), twoLines());

    const int result = runWhileShown(
        dialog, [&] { return dialog.exec(); },
        [&] {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            QCOMPARE(QWidget::keyboardGrabber(), &dialog);
            scanInto(&dialog, "6901");
            scanInto(&dialog, "690", false);
            leave(dialog, backButton);
        });

    QCOMPARE(result, -1);
    QVERIFY(fx->service.journal().isEmpty());
    QVERIFY(fx->answerer.shown().isEmpty());
    // The window below gets its keys again.
    QVERIFY(QWidget::keyboardGrabber() == nullptr);
    station.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&station.window));
    station.entry->setFocus();
    QTest::keyClicks(station.entry, "SF1");
    QCOMPARE(station.entry->text(), QStringLiteral("SF1"));
}

QTEST_MAIN(tst_DlgPickConfirmDetail)
#include "tst_dlg_pick_confirm_detail.moc"
