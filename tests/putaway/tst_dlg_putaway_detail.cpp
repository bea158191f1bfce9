// The putaway distribution dialog as an operator uses it: opening an order
// (the storeroom's locators, one row per line), scanning item barcodes and
// locators into whatever has the focus, typing counts, adding and removing
// assignments, and the keys Escape, F1 and F5. Against the local router
// service; messages answered by the answerer.

#include "service/requests/LocatorByTypeFindRequest.h"
#include "service/requests/UpdatePutAwayDistBatchRequest.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/PutawayFixtures.h"
#include "tests/support/StationTestHelpers.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

using namespace varo::test;

Q_DECLARE_METATYPE(varo::test::RouterReply)

namespace {

const QString kWrongScan = QStringLiteral("您扫描的内容有误，请确认");
const QString kAllPlaced = QStringLiteral("您扫描的物料已全部上架，无需再次上架，请确认！");
const QString kNoCount = QStringLiteral("上架数量不能为空, 请检查后重试...");
const QString kUnhandled = unhandledText({});

// The fields of the dialog a test aims at: the barcode entry, and line 0's
// locator box and count field.
enum Field { ScanEntry, LocatorBox, CountEntry };
const QUrl kErrorSound(QStringLiteral("qrc:/music/Resources/Music/error.wav"));

// Three lines: a cup of 10 planned on A-01, a box of 4 planned on a locator
// the storeroom does not have, a lid of 2.5 without a plan.
PutawayOrder threeLines()
{
    return putawayOrder("PA-1", {putawayLine("L1", "6901", 10, "A-01"), putawayLine("L2", "6902", 4, "Z-99"),
                                 putawayLine("L3", "6903", 2.5)});
}

} // namespace

class PutawayDetailTest : public QObject
{
    Q_OBJECT

private slots:
    void opensWithTheStoreroomLocatorsAndOneRowPerLine();
    void locatorQueryFailureNeverRunsTheDialog_data();
    void locatorQueryFailureNeverRunsTheDialog();
    void scanLocatorCountAndScanAgainAddsTheAssignment();
    void scanOfAnUnknownBarcodeSaysSoAndKeepsTheText();
    void scanOfAFullyPlacedItemIsRefusedAndKeepsThePending();
    void scanPicksTheFirstLineOfASharedBarcode();
    void locatorBoxTakesOnlyExactLocatorsElseTheScanIsAnItem_data();
    void locatorBoxTakesOnlyExactLocatorsElseTheScanIsAnItem();
    void locatorScanReplacesAStrayKey_data();
    void locatorScanReplacesAStrayKey();
    void wheelOverALocatorBoxChangesNothing();
    void addRefusesWhatCannotBeAnAssignment_data();
    void addRefusesWhatCannotBeAnAssignment();
    void countEntryKeepsItsSignAndEnterMovesOnOnlyWithACount();
    void addingAndRemovingResizeTheLineAndMoveTheLinesBelow();
    void keysEscapeF1AndF5();
    void keysUnderAMessageComeBackToTheFieldAimedAt_data();
    void keysUnderAMessageComeBackToTheFieldAimedAt();
    void scanIntoACountCellLeavesTheChosenLocator_data();
    void scanIntoACountCellLeavesTheChosenLocator();
    void oneKeyUnderItsCoversIsNoNumber_data();
    void oneKeyUnderItsCoversIsNoNumber();
};

void PutawayDetailTest::opensWithTheStoreroomLocatorsAndOneRowPerLine()
{
    PutawayDetailFixture f;
    const QJsonArray locators{locator("61", "A-01"), locator("62", "A-02"), locator("63", "A-01")};
    f.service.setReply(LocatorByTypeFindRequest::methodName(), RouterReply::result(locators));
    // What the progress cover says while the rows are built.
    QStringList progress;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The cover may sit inside the active window rather than on top of it.
        for (QWidget *top : QApplication::allWidgets()) {
            const auto *text =
                top->isVisible() && top->inherits("Varo_Dlg_Http") ? top->findChild<QLabel *>("lbl_msg") : nullptr;
            if (text && (progress.isEmpty() || progress.last() != text->text()))
                progress.append(text->text());
        }
    });
    watch.start(0);
    QVERIFY(f.open(threeLines()));
    watch.stop();
    QCOMPARE(progress.mid(progress.indexOf("数据处理中:33%")),
             (QStringList{"数据处理中:33%", "数据处理中:67%", "数据处理中:100%"}));

    const RouterCall query = f.service.lastCall(LocatorByTypeFindRequest::methodName());
    QCOMPARE(query.params.value("storeroomId").toString(), QStringLiteral("5100001"));
    QCOMPARE(query.params.value("typeEnumList").toArray(), (QJsonArray{"STORAGE", "DOCK_DOOR", "STAGE_LANE"}));
    QCOMPARE(query.params.value("pageSize").toString(), QStringLiteral("0"));

    QCOMPARE(f.dialog->findChild<QLabel *>("lbl_putaway_number")->text(), QStringLiteral("PA-1"));
    QCOMPARE(f.tree()->topLevelItemCount(), 3);
    QCOMPARE(f.cell(0, 1), QStringLiteral("NO-L1\n商品L1"));
    QCOMPARE(f.cell(0, 2), QStringLiteral("6901"));
    QCOMPARE(f.cell(0, 3), QStringLiteral("SPEC-L1\n默认"));
    QCOMPARE(f.cell(0, 4), QStringLiteral("LOT-L1"));
    QCOMPARE(f.cell(0, 5), QStringLiteral("10"));
    QCOMPARE(f.cell(2, 5), QStringLiteral("3")); // 2.5 as a whole number
    QCOMPARE(f.tree()->topLevelItem(1)->data(0, Qt::UserRole + 1).toJsonObject(), putawayLine("L2", "6902", 4, "Z-99"));

    for (int line = 0; line < 3; ++line) {
        QComboBox *box = f.locatorBox(line);
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->itemText(2), QStringLiteral("A-01"));
        QCOMPARE(box->itemData(2).toString(), QStringLiteral("63"));
        QVERIFY(f.rows(line).isEmpty());
        QCOMPARE(f.countEntry(line)->text(), QString());
    }
    // The planned locator shows even when the storeroom has no such locator.
    QCOMPARE(f.locatorBox(0)->currentText(), QStringLiteral("A-01"));
    QCOMPARE(f.locatorBox(1)->currentText(), QStringLiteral("Z-99"));
    QCOMPARE(f.locatorBox(2)->currentText(), QString());

    // The cells stay under their captions.
    QHeaderView *header = f.tree()->header();
    QTRY_COMPARE(header->sectionSize(1), f.dialog->findChild<QLabel *>("lbl_item_name")->width());
    QCOMPARE(header->sectionSize(0), 60);
    QVERIFY(f.messages().isEmpty());
}

void PutawayDetailTest::locatorQueryFailureNeverRunsTheDialog_data()
{
    QTest::addColumn<RouterReply>("reply");
    QTest::addColumn<QString>("message");
    QTest::newRow("service error") << RouterReply::error("500", "库房不存在")
                                   << QStringLiteral("库位查询失败, 请检查后重试!\n库房不存在");
    QTest::newRow("no locators") << RouterReply::result({})
                                 << QStringLiteral("库位查询失败, 请检查后重试!\n库房没有可用的库位");
    QTest::newRow("not JSON") << RouterReply::raw("<html>bad gateway</html>")
                              << QStringLiteral("库位查询失败, 请检查后重试!（服务器回复无法解析，错误代码 -1）");
}

void PutawayDetailTest::locatorQueryFailureNeverRunsTheDialog()
{
    QFETCH(RouterReply, reply);
    QFETCH(QString, message);
    PutawayDetailFixture f;
    f.service.setReply(LocatorByTypeFindRequest::methodName(), reply);
    Varo_Dlg_Putaway_Detail dialog(threeLines(), nullptr);
    QCOMPARE(f.messages(), QStringList{message});

    QCOMPARE(runWhileShown(dialog, [&] { return dialog.exec(); }), 0);
    QVERIFY(!dialog.isVisible());
}

void PutawayDetailTest::scanLocatorCountAndScanAgainAddsTheAssignment()
{
    PutawayDetailFixture f;
    QVERIFY(f.open(threeLines()));

    f.key(Qt::Key_F1);
    QCOMPARE(f.focused(), f.scanEntry());
    f.scan("6901");
    // The planned locator is selected, so the scanned one replaces it.
    QCOMPARE(f.focused(), f.locatorBox(0));
    QCOMPARE(f.locatorBox(0)->lineEdit()->selectedText(), QStringLiteral("A-01"));

    f.scan("A-02");
    QCOMPARE(f.locatorBox(0)->currentIndex(), 1);
    QCOMPARE(f.focused(), f.countEntry(0));

    f.scan("4");
    QCOMPARE(f.focused(), f.scanEntry());
    QCOMPARE(f.scanEntry()->text(), QString());
    QVERIFY(f.rows(0).isEmpty()); // Enter in the count does not add yet

    f.scan("6901");
    QCOMPARE(f.rows(0), QStringList{"A-02 | 4"});
    QCOMPARE(f.locatorBox(0)->currentText(), QString());
    QCOMPARE(f.countEntry(0)->text(), QString());
    QCOMPARE(f.focused(), f.locatorBox(0));

    // Next round on the same line, the locator typed into the emptied box.
    f.scan("A-01");
    f.scan("5");
    f.scan("6901");
    QCOMPARE(f.rows(0), (QStringList{"A-02 | 4", "A-01 | 5"}));
    QVERIFY(f.messages().isEmpty());
    QVERIFY(f.service.calls(UpdatePutAwayDistBatchRequest::methodName()).isEmpty());
}

void PutawayDetailTest::scanOfAnUnknownBarcodeSaysSoAndKeepsTheText()
{
    PutawayDetailFixture f;
    QVERIFY(f.open(threeLines()));
    f.key(Qt::Key_F1);
    f.scan("  690  ");
    QCOMPARE(f.messages(), QStringList{kWrongScan});
    QCOMPARE(f.sounds.played, QList<QUrl>{kErrorSound});
    QCOMPARE(f.scanEntry()->text(), QStringLiteral("  690  "));

    // The barcode is compared exactly, after trimming.
    f.key(Qt::Key_F1);
    f.scan(" 6903 ");
    QCOMPARE(f.messages().size(), 1);
    QCOMPARE(f.focused(), f.locatorBox(2));
}

void PutawayDetailTest::scanOfAFullyPlacedItemIsRefusedAndKeepsThePending()
{
    PutawayDetailFixture f;
    QVERIFY(f.open(threeLines()));
    f.addRow(0, "A-01", "6");
    f.setPending(0, "A-02", "4"); // 6 + 4 reach the 10 of the line
    f.key(Qt::Key_F1);
    f.scan("6901");

    QCOMPARE(f.messages(), QStringList{kAllPlaced});
    QCOMPARE(f.sounds.played, QList<QUrl>{kErrorSound});
    QCOMPARE(f.rows(0), QStringList{"A-01 | 6"});
    QCOMPARE(f.locatorBox(0)->currentText(), QStringLiteral("A-02"));
    QCOMPARE(f.countEntry(0)->text(), QStringLiteral("4"));

    // Below the quantity the same scan adds.
    f.setPending(0, "A-02", "3");
    QTest::keyClick(f.scanEntry(), Qt::Key_Return);
    QCOMPARE(f.rows(0), (QStringList{"A-01 | 6", "A-02 | 3"}));
    QCOMPARE(f.messages().size(), 1);
}

void PutawayDetailTest::scanPicksTheFirstLineOfASharedBarcode()
{
    PutawayDetailFixture f;
    QVERIFY(f.open(putawayOrder("PA-2", {putawayLine("L1", "7001", 1), putawayLine("L2", "7002", 5, "A-01"),
                                         putawayLine("L3", "7002", 5, "A-02")})));
    f.key(Qt::Key_F1);
    f.scan("7002");
    QCOMPARE(f.focused(), f.locatorBox(1));
    f.scan("B-01");
    f.scan("3");
    f.scan("7002");
    QCOMPARE(f.rows(1), QStringList{"B-01 | 3"});
    QVERIFY(f.rows(2).isEmpty());
}

void PutawayDetailTest::locatorBoxTakesOnlyExactLocatorsElseTheScanIsAnItem_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("focusedLine"); // -1: the count field of line 0
    QTest::addColumn<QString>("boxText"); // line 0's locator box afterwards

    QTest::newRow("known locator") << "A-03" << QStringList() << -1 << "A-03";
    QTest::newRow("other line's item") << "6903" << QStringList() << 2 << "";
    QTest::newRow("trailing space") << "A-03 " << QStringList{kWrongScan} << 0 << "";
    QTest::newRow("other letter case") << "a-03" << QStringList{kWrongScan} << 0 << "";
    QTest::newRow("prefix of a locator") << "A-0" << QStringList{kWrongScan} << 0 << "";
}

void PutawayDetailTest::locatorBoxTakesOnlyExactLocatorsElseTheScanIsAnItem()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    QFETCH(int, focusedLine);
    QFETCH(QString, boxText);
    PutawayDetailFixture f;
    QVERIFY(f.open(threeLines()));
    f.key(Qt::Key_F1);
    f.scan("6901");
    f.scan(typed);

    QCOMPARE(f.messages(), messages);
    QCOMPARE(f.locatorBox(0)->currentText(), boxText);
    QWidget *expected = focusedLine < 0 ? static_cast<QWidget *>(f.countEntry(0)) : f.locatorBox(focusedLine);
    QCOMPARE(f.focused(), expected);
    QVERIFY(f.rows(0).isEmpty());
}

void PutawayDetailTest::locatorScanReplacesAStrayKey_data()
{
    addPaceRows({0, -1, 46});
}

// A key touched by mistake in the locator box, then, after a pause, the
// locator's scan: the scan is the box's whole text, taken as that locator,
// never glued to the stray key and refused.
void PutawayDetailTest::locatorScanReplacesAStrayKey()
{
    QFETCH(int, gap);
    PutawayDetailFixture f;
    // A locator's code as scanned (six characters or more).
    QJsonArray locators = standardLocators();
    locators.append(locator("65", "A-03-01"));
    f.service.setReply(LocatorByTypeFindRequest::methodName(), RouterReply::result(locators));
    QVERIFY(f.open(threeLines()));
    f.key(Qt::Key_F1);
    f.scan("6901");
    QCOMPARE(f.focused(), f.locatorBox(0));

    strayThenScan(f.dialog.get(), "q", "A-03-01", gap);

    QVERIFY(f.messages().isEmpty());
    QCOMPARE(f.locatorBox(0)->currentIndex(), 4);
    QCOMPARE(f.locatorBox(0)->currentText(), QStringLiteral("A-03-01"));
    QCOMPARE(f.focused(), f.countEntry(0));
    QVERIFY(f.sounds.played.isEmpty());
}

void PutawayDetailTest::wheelOverALocatorBoxChangesNothing()
{
    PutawayDetailFixture f;
    QJsonArray lines;
    for (int i = 0; i < 12; ++i)
        lines.append(putawayLine(QString::number(i), "80" + QString::number(i), 1, "A-02"));
    QVERIFY(f.open(putawayOrder("PA-3", lines)));
    QScrollBar *scroll = f.tree()->verticalScrollBar();
    QComboBox *box = f.locatorBox(0);
    box->setCurrentIndex(1);
    const int position = scroll->value();

    const QPoint at = box->rect().center();
    QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
    QCOMPARE(box->currentIndex(), 1);
    QCOMPARE(scroll->value(), position);
}

void PutawayDetailTest::addRefusesWhatCannotBeAnAssignment_data()
{
    QTest::addColumn<QString>("locatorText");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("message");
    QTest::newRow("no locator") << ""
                                << "3"
                                << "上架库位不能为空, 请检查后重试...";
    QTest::newRow("no count") << "A-01"
                              << ""
                              << "上架数量不能为空, 请检查后重试...";
    QTest::newRow("count 0") << "A-01"
                             << "0"
                             << "上架数量必须大于0, 请检查后重试...";
}

void PutawayDetailTest::addRefusesWhatCannotBeAnAssignment()
{
    QFETCH(QString, locatorText);
    QFETCH(QString, count);
    QFETCH(QString, message);
    PutawayDetailFixture f;
    QVERIFY(f.open(threeLines()));
    f.addRow(0, locatorText, count);
    QCOMPARE(f.messages(), QStringList{message});
    QVERIFY(f.rows(0).isEmpty());
    QCOMPARE(f.locatorBox(0)->currentText(), locatorText);
    QCOMPARE(f.countEntry(0)->text(), count);

    // A locator the storeroom lacks, or a count above the line's quantity,
    // is the submission's to refuse; adding takes them.
    f.addRow(0, "Z-99", "11");
    QCOMPARE(f.rows(0), QStringList{"Z-99 | 11"});
}

void PutawayDetailTest::countEntryKeepsItsSignAndEnterMovesOnOnlyWithACount()
{
    PutawayDetailFixture f;
    QVERIFY(f.open(threeLines()));
    QLineEdit *count = f.countEntry(0);
    count->setFocus();
    // Digits and a leading sign only; the sign is never dropped (the count is
    // refused later, not turned positive).
    QTest::keyClicks(count, "-5x");
    QCOMPARE(count->text(), QStringLiteral("-5"));

    count->clear();
    f.scanEntry()->setText("6901");
    QTest::keyClick(count, Qt::Key_Return);
    QCOMPARE(f.focused(), count);
    QCOMPARE(f.scanEntry()->text(), QStringLiteral("6901"));

    QTest::keyClicks(count, "7");
    QTest::keyClick(count, Qt::Key_Enter);
    QCOMPARE(f.focused(), f.scanEntry());
    QCOMPARE(f.scanEntry()->text(), QString());
}

void PutawayDetailTest::addingAndRemovingResizeTheLineAndMoveTheLinesBelow()
{
    PutawayDetailFixture f;
    QVERIFY(f.open(threeLines()));
    QWidget *first = f.container(0);
    QCOMPARE(first->height(), 80);
    QCOMPARE(f.assigned(0)->height(), 0);
    QWidget *below = f.tree()->itemWidget(f.tree()->topLevelItem(2), 2);
    const int belowY = below->y();
    const int secondY = f.container(1)->y();

    f.addRow(0, "A-01", "2");
    QCOMPARE(f.assigned(0)->height(), 43);
    QCOMPARE(first->height(), 121);
    QCOMPARE(f.tree()->topLevelItem(0)->sizeHint(6).height(), 121);
    QCOMPARE(below->y(), belowY + 41);

    f.addRow(0, "A-02", "3");
    QCOMPARE(f.assigned(0)->height(), 84);
    QCOMPARE(first->height(), 162);
    QTRY_COMPARE(f.container(1)->y(), secondY + 82); // and the tree lays out the same
    // Both rows fit: 41 pixels each, as the heights assume.
    QCOMPARE(f.assigned(0)->visualItemRect(f.assigned(0)->topLevelItem(1)), QRect(0, 41, f.assigned(0)->width(), 41));

    // Removing the first row leaves the second; other lines keep theirs.
    f.addRow(1, "B-01", "1");
    auto *remove = qobject_cast<QPushButton *>(f.assigned(0)->itemWidget(f.assigned(0)->topLevelItem(0), 2));
    QVERIFY(remove);
    remove->click();
    QCOMPARE(f.rows(0), QStringList{"A-02 | 3"});
    QCOMPARE(f.rows(1), QStringList{"B-01 | 1"});
    QCOMPARE(f.assigned(0)->height(), 43);
    QCOMPARE(first->height(), 123);

    qobject_cast<QPushButton *>(f.assigned(0)->itemWidget(f.assigned(0)->topLevelItem(0), 2))->click();
    QVERIFY(f.rows(0).isEmpty());
    QCOMPARE(f.assigned(0)->height(), 2);
    QCOMPARE(first->height(), 82);
    QVERIFY(f.messages().isEmpty());
}

void PutawayDetailTest::keysEscapeF1AndF5()
{
    {
        PutawayDetailFixture f;
        QVERIFY(f.open(threeLines()));
        f.scanEntry()->setText("leftover");
        f.locatorBox(1)->setFocus();
        f.key(Qt::Key_F1);
        QCOMPARE(f.focused(), f.scanEntry());
        QCOMPARE(f.scanEntry()->text(), QString());

        // F5 submits from any field.
        f.answerer.expect(Varo_Dlg_Message::TYPE_INFO, "上架成功！", DialogAnswerer::Right);
        const int result = runWhileShown(
            *f.dialog, [&] { return f.dialog->exec(); },
            [&] {
                f.countEntry(0)->setFocus();
                f.key(Qt::Key_F5);
            });
        QCOMPARE(result, 1);
        QCOMPARE(f.submissions().size(), 1);
    }
    PutawayDetailFixture f;
    QVERIFY(f.open(threeLines()));
    const int escaped = runWhileShown(
        *f.dialog, [&] { return f.dialog->exec(); },
        [&] {
            f.locatorBox(0)->setFocus();
            f.key(Qt::Key_Escape);
        });
    QCOMPARE(escaped, -1);
    QVERIFY(f.submissions().isEmpty());
}

void PutawayDetailTest::keysUnderAMessageComeBackToTheFieldAimedAt_data()
{
    QTest::addColumn<int>("aimed"); // the Field that had the keyboard when the message came up
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("pace"); // as typeAtPace takes it: 0 a scanner, -1 0.5 ms, else ms a key;
                                   // with a '|' in `typed`, a person's hesitation there (typeHesitating)
    QTest::addColumn<int>("into"); // the Field it is put back into, selected; -1: none, dropped with the error tone
    QTest::addColumn<QString>("enterThen"); // what Return then does: the widget focused afterwards

    QTest::newRow("a barcode, into the barcode entry") << int(ScanEntry) << "6902" << 0 << int(ScanEntry) << "box 1";
    QTest::newRow("a barcode at 0.5 ms a key") << int(ScanEntry) << "6902" << -1 << int(ScanEntry) << "box 1";
    // Typed by a person who hesitates before its last key: its Return does
    // not close the message unread either.
    QTest::newRow("a barcode typed with a hesitation before its last key")
        << int(ScanEntry) << "690|2" << 230 << int(ScanEntry) << "box 1";
    QTest::newRow("a locator, into the locator box") << int(LocatorBox) << "B-01" << 0 << int(LocatorBox)
                                                     << "count 0";
    QTest::newRow("a locator at 61 ms a key") << int(LocatorBox) << "B-01" << 61 << int(LocatorBox) << "count 0";
    // As a barcode scanned into a locator box: it moves to its line.
    QTest::newRow("a barcode, into the locator box") << int(LocatorBox) << "6903" << 0 << int(LocatorBox) << "box 2";
    // A count field takes no scan; one key is never a number: it is
    // neither taken for a count nor offered, and the count field keeps the
    // keyboard.
    QTest::newRow("a one-key count, dropped") << int(CountEntry) << "5" << 200 << -1 << "count 0 stays";
}

// What is typed while one of the dialog's messages is up stays in the
// dialog: offered there once the message has gone, in the field it was
// aimed at, as the stations offer theirs, and acted on only by a Return.
void PutawayDetailTest::keysUnderAMessageComeBackToTheFieldAimedAt()
{
    QFETCH(int, aimed);
    QFETCH(QString, typed);
    QFETCH(int, pace);
    QFETCH(int, into);
    QFETCH(QString, enterThen);
    PutawayDetailFixture f;
    QVERIFY(f.open(threeLines()));
    const QString refusal = aimed == CountEntry ? kNoCount : kWrongScan;
    f.answerer.expect(Varo_Dlg_Message::TYPE_INFO, refusal, DialogAnswerer::LeaveOpen);
    bool openThroughKeys = false;
    WhenMessageShown atMessage(
        f.dialog.get(), refusal, [&] { return f.messages().contains(refusal); },
        [&](Varo_Dlg_Message *message) {
            if (typed.contains(QLatin1Char('|'))) {
                // Once the message could be read: a Return then would answer.
                QVERIFY(QTest::qWaitFor([message] { return Varo_KeyGuard::shownForGrace(message); }));
                typeHesitating(f.dialog.get(), typed, pace, 60);
                typed.remove(QLatin1Char('|'));
            } else {
                typeAtPace(f.dialog.get(), typed, pace);
            }
            openThroughKeys = message->isVisible();
            QTest::mouseClick(message->findChild<QPushButton *>(QStringLiteral("btn_right")), Qt::LeftButton);
        });

    f.key(Qt::Key_F1);
    if (aimed == ScanEntry) {
        f.scan("690");
    } else {
        f.scan("6901");
        if (aimed == LocatorBox) {
            f.scan("Q-1"); // neither a locator nor a barcode
        } else {
            f.scan("A-02");
            QCOMPARE(f.focused(), f.countEntry(0));
            f.addButton(0)->click(); // without a count
        }
    }
    QVERIFY(openThroughKeys);

    if (into < 0) {
        QTRY_COMPARE(f.sounds.errorTones(), 1);
        QCOMPARE(f.messages(), QStringList{refusal});
        QTRY_COMPARE(f.focused(), f.countEntry(0));
        QCOMPARE(f.scanEntry()->text(), QStringLiteral("6901"));
    } else {
        QLineEdit *field = into == ScanEntry ? f.scanEntry() : f.locatorBox(0)->lineEdit();
        QTRY_COMPARE(f.messages(), (QStringList{refusal, kUnhandled + typed}));
        QTRY_COMPARE(field->text(), typed);
        QTRY_COMPARE(field->selectedText(), typed);
    }
    QCOMPARE(f.countEntry(0)->text(), QString());
    QVERIFY(f.rows(0).isEmpty());

    f.key(Qt::Key_Return);
    const QMap<QString, QWidget *> focused{{"box 1", f.locatorBox(1)},
                                           {"box 2", f.locatorBox(2)},
                                           {"count 0", f.countEntry(0)},
                                           {"count 0 stays", f.countEntry(0)}};
    QTRY_COMPARE(f.focused(), focused.value(enterThen));
    if (enterThen == "count 0")
        QCOMPARE(f.locatorBox(0)->currentIndex(), 3);
    QCOMPARE(f.messages().size(), into < 0 ? 1 : 2);
    QVERIFY(f.submissions().isEmpty());
}

void PutawayDetailTest::scanIntoACountCellLeavesTheChosenLocator_data()
{
    QTest::addColumn<int>("countLine"); // the line whose count cell has the keyboard as the scan comes
    QTest::newRow("the line's own count cell") << 0;
    QTest::newRow("another line's count cell") << 2;
}

// Once line 0's locator box has refused a typed text ("A", the message
// answered by a person's Return), the operator takes B-01 there and counts
// 2; an item then scanned into a count cell is offered in the barcode entry,
// never put over the chosen locator, and F5 sends B-01 with its 2.
void PutawayDetailTest::scanIntoACountCellLeavesTheChosenLocator()
{
    QFETCH(int, countLine);
    PutawayDetailFixture f;
    QVERIFY(f.open(threeLines()));
    f.answerer.expect(Varo_Dlg_Message::TYPE_INFO, kWrongScan, DialogAnswerer::LeaveOpen);
    bool answeredByReturn = false;
    WhenMessageShown atMessage(
        f.dialog.get(), kWrongScan, [&] { return f.messages().contains(kWrongScan); },
        [&](Varo_Dlg_Message *message) {
            QVERIFY(QTest::qWaitFor([message] { return Varo_KeyGuard::shownForGrace(message); }));
            pauseTyping(2000);
            pressAsPerson(f.dialog.get(), Qt::Key_Return);
            answeredByReturn = !message->isVisible();
            if (!answeredByReturn)
                QTest::mouseClick(message->findChild<QPushButton *>(QStringLiteral("btn_right")), Qt::LeftButton);
        });

    f.key(Qt::Key_F1);
    typeAsScanner(f.dialog.get(), "6901");
    QCOMPARE(f.focused(), f.locatorBox(0));
    typeAsPerson(f.dialog.get(), "A");
    QVERIFY(answeredByReturn);
    QTRY_COMPARE(f.focused(), f.locatorBox(0));
    QCOMPARE(f.locatorBox(0)->currentText(), QString());
    typeAsPerson(f.dialog.get(), "B-01");
    QCOMPARE(f.focused(), f.countEntry(0));
    typeAsPerson(f.dialog.get(), "2", false);
    if (countLine != 0)
        QTest::mouseClick(f.countEntry(countLine), Qt::LeftButton);
    QCOMPARE(f.focused(), f.countEntry(countLine));

    typeAsScanner(f.dialog.get(), "6901234500231");
    QTRY_COMPARE(f.messages(), (QStringList{kWrongScan, kUnhandled + "6901234500231"}));
    QTRY_COMPARE(f.scanEntry()->selectedText(), QStringLiteral("6901234500231"));
    QCOMPARE(f.scanEntry()->text(), QStringLiteral("6901234500231"));
    QCOMPARE(f.locatorBox(0)->currentText(), QStringLiteral("B-01"));
    QCOMPARE(f.countEntry(0)->text(), QStringLiteral("2"));
    QCOMPARE(f.countEntry(countLine)->text(), countLine == 0 ? QStringLiteral("2") : QString());

    f.answerer.expect(Varo_Dlg_Message::TYPE_INFO, "上架成功！", DialogAnswerer::Right);
    pressAsPerson(f.dialog.get(), Qt::Key_F5);
    QTRY_COMPARE(f.submissions().size(), 1);
    const QJsonArray lines = f.submissions()
                                 .first()
                                 .params.value("putawayDistUpdateRequestList")
                                 .toArray()
                                 .first()
                                 .toObject()
                                 .value("putawayDistLinesUpdateRequestList")
                                 .toArray();
    QCOMPARE(lines.first().toObject().value("putawayDistLocatorsUpdateRequestList").toArray(),
             (QJsonArray{QJsonObject{{"locatorId", "64"}, {"quantity", 2}}}));
}

void PutawayDetailTest::oneKeyUnderItsCoversIsNoNumber_data()
{
    QTest::addColumn<bool>("submit");    // F5 with the count field focused, refused; else a message of a scan
    QTest::addColumn<bool>("underCall"); // the submission's, else its message
    QTest::addColumn<int>("aimed");      // the Field that had the keyboard
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("tones"); // error tones in all: the message's own, and the dropped key's

    const QString refused = QStringLiteral("上架失败！\n上架单已变更");
    QTest::newRow("under the submission") << true << true << int(CountEntry) << refused << 1;
    QTest::newRow("under the submission's refusal") << true << false << int(CountEntry) << refused << 1;
    QTest::newRow("under a wrong scan") << false << false << int(ScanEntry) << kWrongScan << 2;
    QTest::newRow("under a count missing") << false << false << int(CountEntry) << kNoCount << 1;
}

// A key touched while the submission waits or a message is up, and a
// person's Return two seconds later: the Return answers the message, and the
// key is dropped with the error tone, never offered nor put into a field.
void PutawayDetailTest::oneKeyUnderItsCoversIsNoNumber()
{
    QFETCH(bool, submit);
    QFETCH(bool, underCall);
    QFETCH(int, aimed);
    QFETCH(QString, message);
    QFETCH(int, tones);
    PutawayDetailFixture f;
    FakeGuardClock clock;
    const QString method = UpdatePutAwayDistBatchRequest::methodName();
    f.service.script(method, RouterReply::error("1", "上架单已变更").heldUntilReleased());
    QVERIFY(f.open(threeLines()));
    f.answerer.expect(Varo_Dlg_Message::TYPE_INFO, message, DialogAnswerer::LeaveOpen);
    f.key(Qt::Key_F1);
    f.scan("6901");
    f.scan("A-02");
    QCOMPARE(f.focused(), f.countEntry(0));

    QVERIFY(oneKeyThenPersonsReturn(f.service, f.answerer, f.dialog.get(), submit ? method : QString(), message,
                                    QStringLiteral("3"), underCall, [&] {
                                        if (submit) {
                                            f.key(Qt::Key_F5);
                                        } else if (aimed == ScanEntry) {
                                            f.key(Qt::Key_F1);
                                            f.scan("690");
                                        } else {
                                            f.addButton(0)->click();
                                        }
                                    }));
    QTRY_COMPARE(f.sounds.errorTones(), tones);
    QCOMPARE(f.messages(), QStringList{message});
    QWidget *field = aimed == ScanEntry ? static_cast<QWidget *>(f.scanEntry()) : f.countEntry(0);
    QTRY_COMPARE(f.focused(), field);
    QCOMPARE(f.scanEntry()->text(), aimed == ScanEntry ? QStringLiteral("690") : QStringLiteral("6901"));
    QCOMPARE(f.countEntry(0)->text(), QString());
    QCOMPARE(f.locatorBox(0)->currentText(), QStringLiteral("A-02"));
    QVERIFY(f.rows(0).isEmpty());
    QCOMPARE(f.submissions().size(), submit ? 1 : 0);
}

QTEST_MAIN(PutawayDetailTest)
#include "tst_dlg_putaway_detail.moc"
