// The second-sort detail dialog against the local router service: the rows
// and counts it opens with, scanner text collected in the bottom bar and
// matched case-blind against the open pick lists, and the confirmation of
// the freight order with its results.

#include "picking/Varo_Dlg_Pick_Confirm_Second_Detail.h"
#include "service/requests/OrderSecondConfirmFreightRequest.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/PickingFixtures.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "widgets/LabelClicked.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace varo::test;

namespace {

const QString kConfirm = OrderSecondConfirmFreightRequest::methodName();
const QColor kDone(120, 230, 150);
const QColor kNotDone(255, 200, 200);

using Dialog = Varo_Dlg_Pick_Confirm_Second_Detail;

// The three lists of one freight order: pk-a picked before, PK-B and pk-c not.
QVector<PickingOutboundRow> threeRows()
{
    return {sortingRow("pk-a", true, "A-01"), sortingRow("PK-B", false, "A-02"), sortingRow("pk-c", false, "A-03")};
}

QTreeWidget *tree(Dialog &dialog)
{
    return dialog.findChild<QTreeWidget *>("treeWidget");
}

QString labelText(Dialog &dialog, const char *name)
{
    return dialog.findChild<QLabel *>(name)->text();
}

// Column 3 of every row, joined: "是否否".
QString marks(Dialog &dialog)
{
    QString out;
    for (int i = 0; i < tree(dialog)->topLevelItemCount(); ++i)
        out += tree(dialog)->topLevelItem(i)->text(3);
    return out;
}

} // namespace

class tst_DlgPickConfirmSecondDetail : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensWithRowsAndCounts();
    void scansMarkOpenLists_data();
    void scansMarkOpenLists();
    void backspaceEditsTheCollectedText();
    void strayKeyThenScanMarksTheScannedList_data();
    void strayKeyThenScanMarksTheScannedList();
    void personsPaceMarksTheWholeNumber_data();
    void personsPaceMarksTheWholeNumber();
    void scanUnderItsOwnCoversIsScannedThere_data();
    void scanUnderItsOwnCoversIsScannedThere();
    void oneKeyUnderItsCoversIsNoNumber_data();
    void oneKeyUnderItsCoversIsNoNumber();
    void confirmSendsTheFreightOrderAndReturnsOne();
    void refusedConfirmationKeepsTheDialog_data();
    void refusedConfirmationKeepsTheDialog();
    void rowsWithoutFreightOrderIdAreNeverConfirmed();
    void leavingSendsNothing_data();
    void leavingSendsNothing();

private:
    std::unique_ptr<Dialog> open(const QVector<PickingOutboundRow> &rows);

    std::unique_ptr<PickingServiceFixture> fx;
};

void tst_DlgPickConfirmSecondDetail::init()
{
    fx = std::make_unique<PickingServiceFixture>();
}

void tst_DlgPickConfirmSecondDetail::cleanup()
{
    fx.reset();
}

std::unique_ptr<Dialog> tst_DlgPickConfirmSecondDetail::open(const QVector<PickingOutboundRow> &rows)
{
    auto dialog = std::make_unique<Dialog>(rows);
    if (!QTest::qWaitForWindowActive(dialog.get()))
        qWarning("the dialog never became active");
    return dialog;
}

void tst_DlgPickConfirmSecondDetail::opensWithRowsAndCounts()
{
    QVector<PickingOutboundRow> rows = threeRows();
    // A list of another freight order is listed, but the first row's order is the one shown.
    rows.append(sortingRow("PK-X", false, "B-09", "7100009", "ZT7300000009"));
    auto dialog = open(rows);

    QTreeWidget *view = tree(*dialog);
    QCOMPARE(view->topLevelItemCount(), 4);
    QCOMPARE(marks(*dialog), QStringLiteral("是否否否"));
    for (int i = 0; i < rows.size(); ++i) {
        QTreeWidgetItem *item = view->topLevelItem(i);
        QCOMPARE(item->data(0, Qt::UserRole + 4).toString(), rows.at(i).number());
        QCOMPARE(item->data(0, Qt::UserRole + 1).toJsonObject(), rows.at(i).toJson());
        auto *number = qobject_cast<LabelClicked *>(view->itemWidget(item, 1));
        auto *box = qobject_cast<LabelClicked *>(view->itemWidget(item, 2));
        QVERIFY(number && box);
        QCOMPARE(number->text(), rows.at(i).number());
        QCOMPARE(box->text(), rows.at(i).pickingBoxLabel());
        const QColor expected = i == 0 ? kDone : kNotDone;
        for (int column = 0; column < 4; ++column)
            QCOMPARE(item->background(column).color(), expected);
    }
    QCOMPARE(labelText(*dialog, "lbl_picking_number"), QStringLiteral("SF1300000001"));
    // All rows are expected, the one picked before included; none is scanned yet.
    QCOMPARE(labelText(*dialog, "lbl_scan_count"), QStringLiteral("4"));
    QCOMPARE(labelText(*dialog, "lbl_scan_current_count"), QStringLiteral("0"));
    QCOMPARE(labelText(*dialog, "label_input"), QString());
    QVERIFY(fx->service.journal().isEmpty());
}

void tst_DlgPickConfirmSecondDetail::scansMarkOpenLists_data()
{
    QTest::addColumn<QStringList>("scans");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QString>("scanned");
    QTest::addColumn<QString>("bottomBar");

    QTest::newRow("lower case matches upper") << QStringList{"pk-b"} << "是是否"
                                              << "1"
                                              << "";
    QTest::newRow("upper case matches lower") << QStringList{"PK-C"} << "是否是"
                                              << "1"
                                              << "";
    QTest::newRow("all open lists") << QStringList{"pk-c", "pk-b"} << "是是是"
                                    << "2"
                                    << "";
    QTest::newRow("same list twice counts once") << QStringList{"pk-b", "pk-b"} << "是是否"
                                                 << "1"
                                                 << "pk-b  （未匹配）";
    QTest::newRow("list picked before never counts") << QStringList{"PK-A"} << "是否否"
                                                     << "0"
                                                     << "PK-A  （未匹配）";
    QTest::newRow("unknown number stays in view") << QStringList{"PK-Z9"} << "是否否"
                                                  << "0"
                                                  << "PK-Z9  （未匹配）";
    QTest::newRow("next scan after an unknown one") << QStringList{"PK-Z9", "pk-b"} << "是是否"
                                                    << "1"
                                                    << "";
    QTest::newRow("empty scan") << QStringList{""} << "是否否"
                                << "0"
                                << "";
    QTest::newRow("part of a number") << QStringList{"PK-"} << "是否否"
                                      << "0"
                                      << "PK-  （未匹配）";
}

void tst_DlgPickConfirmSecondDetail::scansMarkOpenLists()
{
    QFETCH(QStringList, scans);
    QFETCH(QString, marks);
    QFETCH(QString, scanned);
    QFETCH(QString, bottomBar);

    auto dialog = open(threeRows());
    for (const QString &scan : scans)
        scanInto(dialog.get(), scan);

    QCOMPARE(::marks(*dialog), marks);
    for (int i = 0; i < 3; ++i) {
        const QColor expected = marks.at(i) == QChar(u'是') ? kDone : kNotDone;
        for (int column = 0; column < 4; ++column)
            QCOMPARE(tree(*dialog)->topLevelItem(i)->background(column).color(), expected);
    }
    QCOMPARE(labelText(*dialog, "lbl_scan_current_count"), scanned);
    QCOMPARE(labelText(*dialog, "lbl_scan_count"), QStringLiteral("3"));
    auto *input = dialog->findChild<QLabel *>("label_input");
    QCOMPARE(input->text(), bottomBar);
    QCOMPARE(input->isVisible(), !bottomBar.isEmpty());
    // Scanning only marks: nothing goes to the service and nothing is said.
    QVERIFY(fx->service.journal().isEmpty());
    QVERIFY(fx->answerer.shown().isEmpty());
}

void tst_DlgPickConfirmSecondDetail::backspaceEditsTheCollectedText()
{
    auto dialog = open(threeRows());
    auto *input = dialog->findChild<QLabel *>("label_input");

    scanInto(dialog.get(), "pk-bx", false);
    QCOMPARE(input->text(), QStringLiteral("pk-bx"));
    QVERIFY(input->isVisible());
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Backspace);
    QCOMPARE(input->text(), QStringLiteral("pk-b"));
    scanInto(dialog.get(), ""); // Return
    QCOMPARE(marks(*dialog), QStringLiteral("是是否"));

    // One character and Backspace hide the bar; Backspace on nothing changes nothing.
    scanInto(dialog.get(), "p", false);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Backspace);
    QCOMPARE(input->text(), QString());
    QVERIFY(!input->isVisible());
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Backspace);
    QCOMPARE(input->text(), QString());

    // Two keys and Return are no number: the bar shows nothing.
    scanInto(dialog.get(), "zz");
    QCOMPARE(input->text(), QString());
    QVERIFY(!input->isVisible());

    // Backspace on an unmatched scan shown in the bar removes it whole.
    scanInto(dialog.get(), "zzz");
    QCOMPARE(input->text(), QStringLiteral("zzz  （未匹配）"));
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Backspace);
    QCOMPARE(input->text(), QString());
    QVERIFY(!input->isVisible());

    // Keys without text (function keys, arrows) collect nothing and do nothing.
    QTest::keyClick(dialog->windowHandle(), Qt::Key_F5);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Down);
    QCOMPARE(input->text(), QString());
    QVERIFY(dialog->isVisible());
    QVERIFY(fx->service.journal().isEmpty());
}

void tst_DlgPickConfirmSecondDetail::strayKeyThenScanMarksTheScannedList_data()
{
    // The marks, and the bottom bar after the scan.
    addStrayThenScanRows<QStringList>("seen", {"是是否", ""}, {"是否否", "xpk-b001  （未匹配）"});
}

// A key brushed before a scan is not part of the pick-list number (a
// scanned one: six characters or more).
void tst_DlgPickConfirmSecondDetail::strayKeyThenScanMarksTheScannedList()
{
    QFETCH(int, pace);
    QFETCH(QStringList, seen);
    QVector<PickingOutboundRow> rows = threeRows();
    rows[1] = sortingRow("PK-B001", false, "A-02");
    auto dialog = open(rows);
    typeAsPerson(dialog.get(), QStringLiteral("x"), false);
    QCOMPARE(labelText(*dialog, "label_input"), QStringLiteral("x"));
    typeAtPace(dialog.get(), QStringLiteral("pk-b001"), pace);
    QCOMPARE(marks(*dialog), seen.at(0));
    QCOMPARE(labelText(*dialog, "label_input"), seen.at(1));
}

void tst_DlgPickConfirmSecondDetail::personsPaceMarksTheWholeNumber_data()
{
    addPersonsPaceRows(QStringLiteral("pk-b"));
}

// A person types a pick-list number at their own pace, pausing to read it:
// the whole number is scanned, the start before the pause included.
void tst_DlgPickConfirmSecondDetail::personsPaceMarksTheWholeNumber()
{
    QFETCH(QString, head);
    auto dialog = open(threeRows());
    typeAtPersonsPace(dialog.get(), QStringLiteral("pk-b"), head);
    QCOMPARE(::marks(*dialog), QStringLiteral("是是否"));
    QCOMPARE(labelText(*dialog, "lbl_scan_current_count"), QStringLiteral("1"));
    QCOMPARE(labelText(*dialog, "label_input"), QString());
}

void tst_DlgPickConfirmSecondDetail::scanUnderItsOwnCoversIsScannedThere_data()
{
    QTest::addColumn<QString>("underCall");    // typed while the confirmation waits
    QTest::addColumn<bool>("enterUnderCall");
    QTest::addColumn<QString>("underMessage"); // typed with its Return while the refusal is up
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QString>("scanned");

    QTest::newRow("under the call") << "pk-b" << true << QString() << "是是否"
                                    << "1";
    QTest::newRow("under the refusal") << QString() << false << "pk-c"
                                       << "是否是"
                                       << "1";
    QTest::newRow("one under each, in order") << "pk-c" << true << "pk-b"
                                              << "是是是"
                                              << "2";
    QTest::newRow("begun under the call, ended under the refusal") << "pk-" << false << "b"
                                                                   << "是是否"
                                                                   << "1";
}

// Pick lists scanned while its confirmation waits or its refusal is up are
// the dialog's own: marked once the refusal has gone, as if scanned then.
void tst_DlgPickConfirmSecondDetail::scanUnderItsOwnCoversIsScannedThere()
{
    QFETCH(QString, underCall);
    QFETCH(bool, enterUnderCall);
    QFETCH(QString, underMessage);
    QFETCH(QString, marks);
    QFETCH(QString, scanned);
    const QString refused = QStringLiteral("二次分拣确认失败\n物流单已二次分拣");
    fx->service.script(kConfirm, RouterReply::error("1", "物流单已二次分拣").heldUntilReleased());
    fx->answerer.expect(Varo_Dlg_Message::TYPE_INFO, refused, DialogAnswerer::LeaveOpen);
    auto dialog = open(threeRows());

    QVERIFY(scanUnderRefusedConfirmation(fx->service, fx->answerer, dialog.get(), kConfirm, refused, underCall,
                                         enterUnderCall, underMessage));
    QTRY_COMPARE(::marks(*dialog), marks);
    QTRY_COMPARE(labelText(*dialog, "lbl_scan_current_count"), scanned);
    QCOMPARE(labelText(*dialog, "label_input"), QString());
    QVERIFY(dialog->isVisible());
    QCOMPARE(fx->messages(), QStringList{refused});
    QCOMPARE(fx->service.calls(kConfirm).size(), 1);
}

void tst_DlgPickConfirmSecondDetail::oneKeyUnderItsCoversIsNoNumber_data()
{
    addOneKeyRows();
}

// A key touched while the confirmation waits or its refusal is up, and a
// person's Return two seconds later: the Return answers the refusal, and the
// key is dropped with the error tone, never scanned as a pick-list number.
void tst_DlgPickConfirmSecondDetail::oneKeyUnderItsCoversIsNoNumber()
{
    QFETCH(bool, underCall);
    QFETCH(bool, bySpace);
    FakeGuardClock clock;
    RecordingSoundPlayer sounds;
    const QString refused = QStringLiteral("二次分拣确认失败\n物流单已二次分拣");
    fx->service.script(kConfirm, RouterReply::error("1", "物流单已二次分拣").heldUntilReleased());
    fx->answerer.expect(Varo_Dlg_Message::TYPE_INFO, refused, DialogAnswerer::LeaveOpen);
    auto dialog = open(threeRows());

    QVERIFY(oneKeyUnderRefusedConfirmation(fx->service, fx->answerer, dialog.get(), kConfirm, refused,
                                           QStringLiteral("3"), underCall, bySpace));
    QTRY_VERIFY(!coveredInside(dialog.get()));
    QVERIFY(handedOutByNow()); // what it kept, judged once it is free
    QVERIFY(dialog->isVisible());
    QCOMPARE(fx->messages(), QStringList{refused});
    QCOMPARE(sounds.errorTones(), 1);
    QCOMPARE(::marks(*dialog), QStringLiteral("是否否"));
    QCOMPARE(labelText(*dialog, "lbl_scan_current_count"), QStringLiteral("0"));
    QCOMPARE(labelText(*dialog, "label_input"), QString());
    // The dialog is the operator's again: the next scan marks.
    QTRY_VERIFY(dialog->isActiveWindow());
    typeAsScanner(dialog.get(), QStringLiteral("pk-c"));
    QCOMPARE(::marks(*dialog), QStringLiteral("是否是"));
    QCOMPARE(fx->service.calls(kConfirm).size(), 1);
}

void tst_DlgPickConfirmSecondDetail::confirmSendsTheFreightOrderAndReturnsOne()
{
    QVector<PickingOutboundRow> rows = threeRows();
    rows.append(sortingRow("PK-X", false, "B-09", "7100009", "ZT7300000009"));
    Dialog dialog(rows);

    const int result = runWhileShown(
        dialog, [&] { return dialog.exec(); },
        [&] {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            scanInto(&dialog, "pk-b");
            QCOMPARE(labelText(dialog, "lbl_scan_current_count"), QStringLiteral("1"));
            // Lists left unscanned do not hold the confirmation back.
            QTest::mouseClick(dialog.findChild<QPushButton *>("btn_confirm"), Qt::LeftButton);
        });

    QCOMPARE(result, 1);
    const QList<RouterCall> calls = fx->service.calls(kConfirm);
    QCOMPARE(calls.size(), 1);
    QVERIFY(calls.first().signatureOk);
    // Only the first row's freight order, and no scan state.
    QCOMPARE(calls.first().params.value("ids").toArray(), QJsonArray{"7100001"});
    QVERIFY(!calls.first().params.contains("numbers"));
    QCOMPARE(fx->answerer.shown().size(), 1);
    QCOMPARE(fx->answerer.shown().first().text, QStringLiteral("二次分拣确认完成"));
}

void tst_DlgPickConfirmSecondDetail::refusedConfirmationKeepsTheDialog_data()
{
    addRefusalRows(QStringLiteral("二次分拣确认失败"), QStringLiteral("物流单已二次分拣"), RefusedCall::Confirmation,
                   QStringLiteral("SF1300000001"));
}

void tst_DlgPickConfirmSecondDetail::rowsWithoutFreightOrderIdAreNeverConfirmed()
{
    QVector<PickingOutboundRow> rows = threeRows();
    QJsonObject first = rows.first().toJson();
    first.insert("freightOrderId", QJsonValue());
    rows[0] = PickingOutboundRow(first);
    auto dialog = open(rows);
    QTest::mouseClick(dialog->findChild<QPushButton *>("btn_confirm"), Qt::LeftButton);
    QCOMPARE(fx->answerer.shown().size(), 1);
    QVERIFY(fx->answerer.shown().first().text.contains(QStringLiteral("服务器返回的数据无法使用")));
    QVERIFY(fx->service.calls(kConfirm).isEmpty());
    QVERIFY(dialog->isVisible());
}

void tst_DlgPickConfirmSecondDetail::refusedConfirmationKeepsTheDialog()
{
    QFETCH(bool, notJson);
    QFETCH(QString, message);

    fx->service.script(kConfirm, refusal(notJson, QStringLiteral("物流单已二次分拣")));
    auto dialog = open(threeRows());
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    scanInto(dialog.get(), "pk-c");

    auto *confirm = dialog->findChild<QPushButton *>("btn_confirm");
    QTest::mouseClick(confirm, Qt::LeftButton);
    QCOMPARE(fx->answerer.shown().size(), 1);
    QCOMPARE(fx->answerer.shown().first().text, message);
    QVERIFY(dialog->isVisible());
    QVERIFY(finished.isEmpty());
    QCOMPARE(marks(*dialog), QStringLiteral("是否是"));
    QCOMPARE(labelText(*dialog, "lbl_scan_current_count"), QStringLiteral("1"));
    // The window is the operator's again: the next scan still marks.
    QTRY_VERIFY(dialog->isActiveWindow());
    scanInto(dialog.get(), "PK-B");
    QCOMPARE(marks(*dialog), QStringLiteral("是是是"));

    // A second press sends the same request again.
    QTest::mouseClick(confirm, Qt::LeftButton);
    const QList<RouterCall> calls = fx->service.calls(kConfirm);
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(0).params.value("ids").toArray(), QJsonArray{"7100001"});
    QCOMPARE(calls.at(1).params.value("ids"), calls.at(0).params.value("ids"));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), 1);
}

void tst_DlgPickConfirmSecondDetail::leavingSendsNothing_data()
{
    addLeavingRows();
}

void tst_DlgPickConfirmSecondDetail::leavingSendsNothing()
{
    QFETCH(bool, backButton);
    Dialog dialog(threeRows());

    const int result = runWhileShown(
        dialog, [&] { return dialog.exec(); },
        [&] {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            scanInto(&dialog, "pk-b");
            scanInto(&dialog, "pk-c", false);
            leave(dialog, backButton);
        });

    QCOMPARE(result, -1);
    QVERIFY(fx->service.journal().isEmpty());
    QVERIFY(fx->answerer.shown().isEmpty());
}

QTEST_MAIN(tst_DlgPickConfirmSecondDetail)
#include "tst_dlg_pick_confirm_second_detail.moc"
