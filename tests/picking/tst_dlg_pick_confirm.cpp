// The pick-list confirmation station against the local test service: the
// mode switch and its setting, a single confirmation with the badge refresh,
// failures, and batch commits sent as one request that either empties the
// list or keeps it whole.

#include "picking/Varo_Dlg_Pick_Confirm.h"
#include "service/requests/NotApproveCountPickingRequest.h"
#include "service/requests/PickingByNumbersConfirmRequest.h"
#include "tests/support/PickingFixtures.h"
#include "tests/support/StationTestHelpers.h"
#include "widgets/BatchCommitWidget.h"
#include "widgets/Varo_StationFrame.h"

#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

using namespace varo::test;

// Registers RouterReply with Qt's meta-type system so it can be carried inside a QVariant.
Q_DECLARE_METATYPE(varo::test::RouterReply)

namespace {

// The request method names serve both to script replies and to filter the service's call log.
const QString kConfirm = PickingByNumbersConfirmRequest::methodName();
const QString kCount = NotApproveCountPickingRequest::methodName();
// The message every accepted confirmation is expected to show, whether single or batch.
const QString kDone = QStringLiteral("拣货单确认完成!");

// Empty errors and result arrays: the tests treat this reply as an acceptance, which is then
// followed by a count request.
const RouterReply kAccepted = RouterReply::json({{"errors", QJsonArray()}, {"result", QJsonArray()}});

QLineEdit *field(const Varo_Dlg_Pick_Confirm &station)
{
    // findChild returns null when no child has this object name, so the tests rely on the station
    // creating the field under exactly this name.
    return station.findChild<QLineEdit *>(QStringLiteral("ledt_picking_number"));
}

QString badge(const Varo_Dlg_Pick_Confirm &station)
{
    // The label is dereferenced unchecked, so the station must have a child named lbl_count.
    return station.findChild<QLabel *>(QStringLiteral("lbl_count"))->text();
}

// One entry per confirm request in call order, each holding the strings of its numbers parameter.
// A test can therefore check both how many requests went out and what each one carried.
QList<QStringList> sentBatches(const TestRouterService &service)
{
    QList<QStringList> batches;
    for (const RouterCall &call : service.calls(kConfirm))
        batches.append(textsOf(call.params.value("numbers")));
    return batches;
}

// What print.config holds on disk; an absent key reads as undefined.
QJsonValue storedMode()
{
    QFile file(QStringLiteral("print.config"));
    // A missing or unreadable file reads as undefined, the same as an absent key. Invalid JSON
    // also ends as undefined, through an empty object.
    if (!file.open(QIODevice::ReadOnly))
        return QJsonValue(QJsonValue::Undefined);
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("PICK_IS_BATCH_COMMIT"));
}

void writeMode(const QJsonValue &mode)
{
    QJsonObject config;
    // An undefined mode writes an empty object, so the key is absent rather than null.
    if (!mode.isUndefined())
        config.insert(QStringLiteral("PICK_IS_BATCH_COMMIT"), mode);
    // Truncate keeps a longer earlier file from leaving trailing bytes behind the new JSON.
    QFile file(QStringLiteral("print.config"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(config).toJson());
    // Closing flushes the write before loadPrintConfig reads the file back, so the station opened
    // next sees this mode.
    file.close();
    loadPrintConfig();
}

} // namespace

// Each private slot is a Qt Test function, and each _data slot supplies the rows for the test of
// the same name.
class tst_DlgPickConfirm : public QObject
{
    Q_OBJECT

private slots:
    void opensInStoredMode_data();
    void opensInStoredMode();
    void switchKeepsTheCollectedNumbers();
    void singleScanConfirmsAndCounts();
    void refusedConfirmation_data();
    void refusedConfirmation();
    void batchIsOneRequestKeptWholeOnFailure();
    void emptyCommitSendsNothing();
    void strayKeyThenScanConfirmsTheScanAlone_data();
    void strayKeyThenScanConfirmsTheScanAlone();
    void batchScanReplacesANumberLeftAfterAMessage_data();
    void batchScanReplacesANumberLeftAfterAMessage();
    void oneKeyUnderTheCallOrTheRefusalIsNoNumber_data();
    void oneKeyUnderTheCallOrTheRefusalIsNoNumber();
};

void tst_DlgPickConfirm::opensInStoredMode_data()
{
    QTest::addColumn<QJsonValue>("inFile");
    QTest::addColumn<bool>("batch");
    QTest::newRow("no key: single") << QJsonValue(QJsonValue::Undefined) << false;
    // Only a JSON true means batch; the string "true" still opens single mode.
    QTest::newRow("not a bool: single") << QJsonValue(QStringLiteral("true")) << false;
    QTest::newRow("false: single") << QJsonValue(false) << false;
    QTest::newRow("true: batch") << QJsonValue(true) << true;
}

void tst_DlgPickConfirm::opensInStoredMode()
{
    QFETCH(QJsonValue, inFile);
    QFETCH(bool, batch);
    StationFixture fx;
    // The fixture is built before the config is written, and the mode must be written before the
    // station opens.
    writeMode(inFile);

    // The argument is the initial badge text; no count request is made, as the empty journal below
    // shows.
    auto station = openStation<Varo_Dlg_Pick_Confirm>(QStringLiteral("18"));
    auto *toggle = station->findChild<QPushButton *>("btn_batchCommit");
    QCOMPARE(toggle->isChecked(), batch);
    // The switch is seen as its picture: green track when on, grey when off.
    const QColor track = toggle->grab().toImage().pixelColor(toggle->width() / 2, 3);
    if (batch)
        QVERIFY2(track.green() > track.red() + 60, qPrintable(track.name()));
    else
        QVERIFY2(qAbs(track.red() - track.green()) < 20 && track.red() > 150 && track.red() < 235,
                 qPrintable(track.name()));
    // Page 1 holds the batch list and page 0 the single-scan entry.
    QCOMPARE(station->findChild<QStackedWidget *>("stackedWidget")->currentIndex(), batch ? 1 : 0);
    QCOMPARE(badge(*station), QStringLiteral("18"));
    // Every opening stores the mode as a bool.
    QCOMPARE(storedMode(), QJsonValue(batch));
    QVERIFY(fx.service.journal().isEmpty());
}

void tst_DlgPickConfirm::switchKeepsTheCollectedNumbers()
{
    StationFixture fx;
    writeMode(true);
    fx.service.setReply(kConfirm, kAccepted);
    fx.service.setReply(kCount, RouterReply::json({{"count", "3"}}));
    auto station = openStation<Varo_Dlg_Pick_Confirm>(QStringLiteral("4"));
    auto *list = station->findChild<BatchCommitWidget *>();
    auto *toggle = station->findChild<QPushButton *>("btn_batchCommit");
    auto *pages = station->findChild<QStackedWidget *>("stackedWidget");

    typeScan(QStringLiteral("PK-A"));
    // The scan reaches the list through events, so the comparison is retried until it holds.
    QTRY_COMPARE(list->numberList(), QStringList{"PK-A"});

    // Turning batch off both shows page 0 and rewrites the file as false.
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(storedMode(), QJsonValue(false));
    // Single mode confirms the scanned number alone, the hidden list untouched.
    typeScan(QStringLiteral("PK-S"));
    // The single-mode scan is confirmed immediately; this waits for that one confirm request.
    QVERIFY(fx.service.waitForCalls(1));
    QCOMPARE(sentBatches(fx.service), (QList<QStringList>{{"PK-S"}}));

    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(pages->currentIndex(), 1);
    QCOMPARE(storedMode(), QJsonValue(true));
    // The list survived both switches and the single confirmation in between.
    QCOMPARE(list->numberList(), QStringList{"PK-A"});
}

void tst_DlgPickConfirm::singleScanConfirmsAndCounts()
{
    StationFixture fx;
    writeMode(QJsonValue(QJsonValue::Undefined));
    fx.service.setReply(kConfirm, kAccepted);
    // The count reply sets the badge, here from 18 to 17.
    fx.service.setReply(kCount, RouterReply::json({{"errors", QJsonArray()}, {"count", "17"}}));
    auto station = openStation<Varo_Dlg_Pick_Confirm>(QStringLiteral("18"));
    QCOMPARE(station->frame()->scanField(), field(*station)); // the frame holds the scanner field

    // Surrounding spaces are trimmed, and the request carries "PK001".
    typeScan(QStringLiteral("  PK001 "));
    QTRY_COMPARE(badge(*station), QStringLiteral("17"));
    // Confirmation comes first, and only then the count.
    QCOMPARE(fx.methods(), (QStringList{kConfirm, kCount}));
    QCOMPARE(fx.service.lastCall(kConfirm).params.value("numbers"), QJsonValue(QJsonArray{"PK001"}));
    QCOMPARE(fx.messages(), QStringList{kDone});
    // After success the field is emptied and keeps the focus, ready for the next scan.
    QVERIFY(field(*station)->text().isEmpty());
    QVERIFY(field(*station)->hasFocus());
}

void tst_DlgPickConfirm::refusedConfirmation_data()
{
    // The rows are read below as notJson and message: a refusal either as readable JSON or not,
    // each with the text expected on screen.
    addRefusalRows(QStringLiteral("拣货单确认失败!"), QStringLiteral("拣货单PK404不存在"), RefusedCall::Confirmation,
                   QStringLiteral("PK404"));
}

void tst_DlgPickConfirm::refusedConfirmation()
{
    QFETCH(bool, notJson);
    QFETCH(QString, message);
    StationFixture fx;
    writeMode(false);
    // Scripted replies are used in order: the refusal first, then an acceptance. The count reply
    // stays the same for every call.
    fx.service.script(kConfirm, refusal(notJson, QStringLiteral("拣货单PK404不存在")));
    fx.service.script(kConfirm, kAccepted);
    fx.service.setReply(kCount, RouterReply::json({{"count", "2"}}));
    auto station = openStation<Varo_Dlg_Pick_Confirm>(QStringLiteral("3"));

    typeScan(QStringLiteral("PK404"));
    QTRY_COMPARE(fx.messages().size(), 1);
    QCOMPARE(fx.messages().first(), message);
    QTRY_VERIFY(field(*station)->text().isEmpty());
    // The badge stays at 3 because a refusal asks for no count.
    QCOMPARE(badge(*station), QStringLiteral("3"));
    // The next one goes through: only its success asked for the count.
    typeScan(QStringLiteral("PK405"));
    QTRY_COMPARE(badge(*station), QStringLiteral("2"));
    QCOMPARE(fx.methods(), (QStringList{kConfirm, kConfirm, kCount}));
}

void tst_DlgPickConfirm::batchIsOneRequestKeptWholeOnFailure()
{
    StationFixture fx;
    writeMode(true);
    fx.service.script(kConfirm, RouterReply::error("30", "拣货单PK2未完成拣货"));
    fx.service.script(kConfirm, kAccepted);
    fx.service.setReply(kCount, RouterReply::json({{"count", "1"}}));
    auto station = openStation<Varo_Dlg_Pick_Confirm>(QStringLiteral("3"));
    auto *list = station->findChild<BatchCommitWidget *>();

    typeScan(QStringLiteral("PK1"));
    typeScan(QStringLiteral("PK2"));
    QCOMPARE(list->numberList(), (QStringList{"PK1", "PK2"}));
    // In batch mode a scan only adds to the list; nothing is sent before the commit.
    QVERIFY(fx.service.journal().isEmpty());

    // Refused: one request for all, the list stays whole for the next try.
    QTest::mouseClick(list->btn_commit, Qt::LeftButton);
    QTRY_COMPARE(fx.messages().size(), 1);
    QCOMPARE(fx.messages().at(0), QStringLiteral("拣货单确认失败!\n拣货单PK2未完成拣货"));
    // A refused commit keeps every number so that a retry sends the same list.
    QCOMPARE(list->numberList(), (QStringList{"PK1", "PK2"}));

    QTest::mouseClick(list->btn_commit, Qt::LeftButton);
    QTRY_COMPARE(badge(*station), QStringLiteral("1"));
    QCOMPARE(fx.messages().at(1), kDone);
    // Both requests carried the whole list, not one number each.
    QCOMPARE(sentBatches(fx.service), (QList<QStringList>{{"PK1", "PK2"}, {"PK1", "PK2"}}));
    QCOMPARE(fx.methods(), (QStringList{kConfirm, kConfirm, kCount}));
    QVERIFY(list->numberList().isEmpty());
}

void tst_DlgPickConfirm::emptyCommitSendsNothing()
{
    StationFixture fx;
    writeMode(true);
    auto station = openStation<Varo_Dlg_Pick_Confirm>(QStringLiteral("3"));
    QTest::mouseClick(station->findChild<BatchCommitWidget *>()->btn_commit, Qt::LeftButton);
    // With an empty list the commit only shows a prompt.
    QTRY_COMPARE(fx.messages(), QStringList{"请先添加要拣货的物流单!"});
    QVERIFY(fx.service.journal().isEmpty());
}

void tst_DlgPickConfirm::strayKeyThenScanConfirmsTheScanAlone_data()
{
    // The two values are the number expected in the request without the stray x and with it
    // leading, as the rows choose.
    addStrayThenScanRows<QString>("sent", "PK20261213001", "xPK20261213001");
}

// A key brushed before the scan is not part of the number confirmed.
void tst_DlgPickConfirm::strayKeyThenScanConfirmsTheScanAlone()
{
    QFETCH(int, pace);
    QFETCH(QString, sent);
    StationFixture fx;
    writeMode(false);
    fx.service.setReply(kConfirm, kAccepted);
    fx.service.setReply(kCount, RouterReply::json({{"count", "2"}}));
    auto station = openStation<Varo_Dlg_Pick_Confirm>(QStringLiteral("3"));

    // No Return follows, so the "x" stays in the field, as the next line checks.
    typeAsPerson(station.get(), QStringLiteral("x"), false);
    QCOMPARE(field(*station)->text(), QStringLiteral("x"));
    typeAtPace(station.get(), QStringLiteral("PK20261213001"), pace);
    QTRY_COMPARE(fx.messages(), QStringList{kDone});
    QCOMPARE(sentBatches(fx.service), QList<QStringList>{{sent}});
    QTRY_VERIFY(field(*station)->text().isEmpty());
}

void tst_DlgPickConfirm::batchScanReplacesANumberLeftAfterAMessage_data()
{
    // -1, 0 and 61 are passed to typeAtPace as the pace of each scan.
    QTest::addColumn<int>("pace"); // of the scan after the failed commit, as typeAtPace takes it
    QTest::newRow("0.5 ms a key") << -1;
    QTest::newRow("scanner") << 0;
    QTest::newRow("61 ms a key") << 61;
}

// The number a refusal leaves in the field is selected, and a refused
// commit empties the field while the list keeps every number: the next
// scan is listed alone, and the commit sends every number apart.
void tst_DlgPickConfirm::batchScanReplacesANumberLeftAfterAMessage()
{
    QFETCH(int, pace);
    StationFixture fx;
    writeMode(true);
    // The first commit is refused and the second accepted; the count reply is never checked here.
    fx.service.script(kConfirm, RouterReply::error("1", "拣货单[PK404]不存在"));
    fx.service.script(kConfirm, kAccepted);
    fx.service.setReply(kCount, RouterReply::json({{"count", "0"}}));
    auto station = openStation<Varo_Dlg_Pick_Confirm>(QStringLiteral("3"));
    auto *list = station->findChild<BatchCommitWidget *>();
    QLineEdit *entry = field(*station);
    // Waits until nothing covers the station and the entry has the focus again, then expects the
    // entry's whole text to be selected.
    const auto waitForTheField = [&](const QString &selected) {
        QTRY_VERIFY(!coveredInside(station.get()));
        QTRY_COMPARE(QApplication::focusWidget(), entry);
        QCOMPARE(entry->text(), selected);
        QCOMPARE(entry->selectedText(), selected);
    };

    typeAtPace(station.get(), QStringLiteral("PK404"), pace);
    typeAtPace(station.get(), QStringLiteral("PK20261213002"), pace);
    // The repeated number is refused as a duplicate and stays in the field, selected.
    typeAtPace(station.get(), QStringLiteral("PK20261213002"), pace);
    QTRY_COMPARE(fx.messages(), QStringList{"添加失败, 单号已存在, 请检查后重新添加!"});
    waitForTheField(QStringLiteral("PK20261213002"));

    QTest::mouseClick(list->btn_commit, Qt::LeftButton);
    QTRY_COMPARE(fx.messages().size(), 2);
    QCOMPARE(fx.messages().last(), QStringLiteral("拣货单确认失败!\n拣货单[PK404]不存在"));
    QCOMPARE(list->numberList(), (QStringList{"PK404", "PK20261213002"}));
    // After the refused commit the field is empty but the list still has both numbers.
    waitForTheField(QString());

    typeAtPace(station.get(), QStringLiteral("PK20261213001"), pace);
    QTRY_COMPARE(list->numberList(), (QStringList{"PK404", "PK20261213002", "PK20261213001"}));
    QTRY_VERIFY(entry->text().isEmpty());

    QTest::mouseClick(list->btn_commit, Qt::LeftButton);
    QTRY_COMPARE(fx.messages().size(), 3);
    QCOMPARE(fx.messages().last(), kDone);
    // Each commit sent the list as it stood at that moment, three numbers the second time.
    QCOMPARE(sentBatches(fx.service), (QList<QStringList>{{"PK404", "PK20261213002"},
                                                         {"PK404", "PK20261213002", "PK20261213001"}}));
    QVERIFY(list->numberList().isEmpty());
}

void tst_DlgPickConfirm::oneKeyUnderTheCallOrTheRefusalIsNoNumber_data()
{
    QTest::addColumn<bool>("batch");
    // False means the key is pressed while the refusal message is up.
    QTest::addColumn<bool>("underCall"); // else under the refusal
    QTest::newRow("single mode, under the call") << false << true;
    QTest::newRow("single mode, under the refusal") << false << false;
    QTest::newRow("batch mode, under 提交's call") << true << true;
    QTest::newRow("batch mode, under the refusal") << true << false;
}

// A key touched by mistake while the confirmation waits or its refusal is
// up, and a person's Return two seconds later: the Return answers the
// refusal, and the key is dropped with the error tone, never offered as a
// number nor listed and confirmed.
void tst_DlgPickConfirm::oneKeyUnderTheCallOrTheRefusalIsNoNumber()
{
    QFETCH(bool, batch);
    QFETCH(bool, underCall);
    StationFixture fx;
    FakeGuardClock clock;
    writeMode(batch);
    const QString refused = QStringLiteral("拣货单确认失败!\n拣货单PK1未完成拣货");
    // The refusal is held until released, giving the helper time to press its key while the call
    // is still waiting.
    fx.service.script(kConfirm, RouterReply::error("30", "拣货单PK1未完成拣货").heldUntilReleased());
    fx.service.script(kConfirm, kAccepted);
    fx.service.setReply(kCount, RouterReply::json({{"count", "2"}}));
    // The answerer leaves the refusal open, so only the person's Return closes it.
    fx.answerer.expect(Varo_Dlg_Message::TYPE_INFO, refused, DialogAnswerer::LeaveOpen);
    auto station = openStation<Varo_Dlg_Pick_Confirm>(QStringLiteral("3"));
    auto *list = station->findChild<BatchCommitWidget *>();
    // In batch mode PK1 is listed first so that the commit has a number to send.
    if (batch) {
        typeAsScanner(station.get(), QStringLiteral("PK1"));
        QTRY_COMPARE(list->numberList(), QStringList{"PK1"});
    }

    // The lambda starts the confirmation: a commit click in batch mode, a scanned PK1 in single
    // mode.
    QVERIFY(oneKeyThenPersonsReturn(fx.service, fx.answerer, station.get(), kConfirm, refused, QStringLiteral("3"),
                                    underCall, [&] {
                                        if (batch)
                                            QTest::mouseClick(list->btn_commit, Qt::LeftButton);
                                        else
                                            typeAsScanner(station.get(), QStringLiteral("PK1"));
                                    }));
    QTRY_VERIFY(!coveredInside(station.get()));
    QCOMPARE(fx.messages(), QStringList{refused});
    // The dropped key gives exactly one error tone.
    QCOMPARE(fx.errorTones(), 1);
    QTRY_COMPARE(QApplication::focusWidget(), field(*station));
    if (!batch) {
        QCOMPARE(field(*station)->text(), QString());
        // Single mode sent PK1 once, and the stray key never started a second number.
        QCOMPARE(sentBatches(fx.service), QList<QStringList>{{"PK1"}});
        return;
    }
    QCOMPARE(list->numberList(), QStringList{"PK1"});
    // The key never joined the list, and the next commit sends PK1 alone and is accepted.
    QTest::mouseClick(list->btn_commit, Qt::LeftButton);
    QTRY_COMPARE(fx.messages(), (QStringList{refused, kDone}));
    QCOMPARE(sentBatches(fx.service), (QList<QStringList>{{"PK1"}, {"PK1"}}));
    QVERIFY(list->numberList().isEmpty());
}

// Supplies main, which creates the application object and runs every test slot in order.
QTEST_MAIN(tst_DlgPickConfirm)
#include "tst_dlg_pick_confirm.moc"
