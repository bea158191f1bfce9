// Submitting a putaway distribution from the dialog, opened the way the
// putaway station opens it: what the service receives, what is refused before
// anything is sent, and a failed call that leaves everything for a retry.

#include "service/requests/UpdatePutAwayDistBatchRequest.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/PutawayFixtures.h"
#include "tests/support/StationTestHelpers.h"
#include "tests/support/TestPaths.h"
#include "widgets/Varo_Call.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using namespace varo::test;

// Lets RouterReply serve as a QFETCH column in the failed-call data.
Q_DECLARE_METATYPE(varo::test::RouterReply)

namespace {

PutawayOrder twoLines()
{
    return putawayOrder("PA-5", {putawayLine("8300001", "6901", 10, "A-01", "保温杯"),
                                 putawayLine("8300002", "6902", 4, "Z-99", "饭盒")});
}

// The expected locator entry, with the id as text and the quantity as a JSON number.
QJsonObject assignment(const QString &locatorId, double quantity)
{
    return QJsonObject{{"locatorId", locatorId}, {"quantity", quantity}};
}

// The two lines opened and distributed: line 1 with a row of 6 on A-01 and
// 4 pending on A-02, line 2 with a locator and no count.
bool openReadyToSubmit(PutawayDetailFixture &f)
{
    if (!f.open(twoLines()))
        return false;
    f.addRow(0, "A-01", "6");
    f.setPending(0, "A-02", "4");
    f.setPending(1, "A-03", "");
    return true;
}

} // namespace

// Every slot builds its own fixture; submissions() records what reached the service and messages()
// what the dialog showed.
class PutawaySubmitTest : public QObject
{
    Q_OBJECT

private slots:
    void validDistributionIsSentAndClosesTheDialog();
    void refusedBeforeAnythingIsSent_data();
    void refusedBeforeAnythingIsSent();
    void typedNegativeCountIsRefused();
    void orderWithoutItsHeadSendsNothing();
    void failedCallKeepsEverythingForARetry_data();
    void failedCallKeepsEverythingForARetry();
    void scanWhileARefusedSubmissionWaitsComesBackToItsField_data();
    void scanWhileARefusedSubmissionWaitsComesBackToItsField();
    void sampleOrderOfScriptsRunCanBePutAway();
};

void PutawaySubmitTest::validDistributionIsSentAndClosesTheDialog()
{
    PutawayDetailFixture f;
    f.answerer.expect(Varo_Dlg_Message::TYPE_INFO, "上架成功！", DialogAnswerer::Right);

    // As the station does it: the order by value, no parent, the signal
    // connected, exec, destroyed when exec returns.
    auto *dialog = new Varo_Dlg_Putaway_Detail(twoLines(), nullptr);
    QSignalSpy done(dialog, &Varo_Dlg_Putaway_Detail::putawayDone);
    f.dialog.reset(dialog);
    const int result = runWhileShown(
        *dialog, [&] { return dialog->exec(); },
        [&] {
            // Waits until both lines are shown and the cover is gone, and gives up quietly if that
            // never happens; the later comparisons then fail.
            if (!QTest::qWaitFor([&] { return f.tree()->topLevelItemCount() == 2 && !f.coverShown(); }))
                return;
            // Line 1 by scanning: 6 on A-02; then 3 left pending on B-01.
            f.key(Qt::Key_F1);
            f.scan("6901");
            f.scan("A-02");
            f.scan("6");
            f.scan("6901");
            f.scan("B-01");
            f.scan("3");
            // Line 2's planned locator is unknown: changed before the count.
            f.setPending(1, "A-03", "4");
            f.key(Qt::Key_F5);
        });
    // exec returns 1 only when the submission succeeded and the dialog accepted.
    QCOMPARE(result, 1);
    QCOMPARE(done.count(), 1);
    QCOMPARE(f.messages(), QStringList{"上架成功！"});

    QCOMPARE(f.submissions().size(), 1);
    const QJsonArray orders = f.submissions().first().params.value("putawayDistUpdateRequestList").toArray();
    const QJsonArray expected{QJsonObject{
        {"putawayHeadId", "8200001"},
        {"rowVersion", "7"},
        {"putawayDistLinesUpdateRequestList",
         QJsonArray{QJsonObject{
                        {"putawayLineId", "8300001"},
                        {"putawayDistLocatorsUpdateRequestList", QJsonArray{assignment("62", 6), assignment("64", 3)}}},
                    QJsonObject{{"putawayLineId", "8300002"},
                                {"putawayDistLocatorsUpdateRequestList", QJsonArray{assignment("63", 4)}}}}}}};
    QCOMPARE(orders, expected);
    // Ids travel as texts, quantities as numbers.
    const QJsonObject first = orders.first()
                                  .toObject()
                                  .value("putawayDistLinesUpdateRequestList")
                                  .toArray()
                                  .first()
                                  .toObject()
                                  .value("putawayDistLocatorsUpdateRequestList")
                                  .toArray()
                                  .first()
                                  .toObject();
    QVERIFY(first.value("locatorId").isString());
    QVERIFY(first.value("quantity").isDouble());
    // The fixture's service also checks the request's signature.
    QVERIFY(f.submissions().first().signatureOk);
}

void PutawaySubmitTest::refusedBeforeAnythingIsSent_data()
{
    QTest::addColumn<QStringList>("rows"); // line 1's rows, "locator|count"
    QTest::addColumn<QString>("pendingLocator");
    QTest::addColumn<QString>("pendingCount");
    QTest::addColumn<QString>("message");

    QTest::newRow("above the quantity") << QStringList{"A-01|6", "A-02|4"} << "B-01"
                                        << "1"
                                        << "实际上架数量超过商品总数量！";
    QTest::newRow("pending count alone above it") << QStringList{"A-01|6", "A-02|4"} << ""
                                                  << "1"
                                                  << "实际上架数量超过商品总数量！";
    // The same locator on two rows, or on a row and the pending entry, is refused.
    QTest::newRow("locator twice") << QStringList{"A-01|1", "A-01|2"} << ""
                                   << ""
                                   << "不可以添加多个相同库位！";
    QTest::newRow("pending locator already a row") << QStringList{"A-01|1"} << "A-01"
                                                   << ""
                                                   << "不可以添加多个相同库位！";
    QTest::newRow("row on an unknown locator") << QStringList{"Z-77|1"} << ""
                                               << ""
                                               << "保温杯, 上架库位Z-77错误，请重新选择";
    // A count of 0 gets the "must be above 0" message.
    QTest::newRow("pending count 0") << QStringList() << "A-01"
                                     << "0"
                                     << "上架数量必须大于0, 请检查后重试...";
    // Beyond the field's range: too many, not too few.
    QTest::newRow("pending count beyond int") << QStringList() << "A-01"
                                              << "99999999999"
                                              << "实际上架数量超过商品总数量！";
}

void PutawaySubmitTest::refusedBeforeAnythingIsSent()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, pendingLocator);
    QFETCH(QString, pendingCount);
    QFETCH(QString, message);
    PutawayDetailFixture f;
    QVERIFY(f.open(twoLines()));
    for (const QString &row : rows)
        f.addRow(0, row.section('|', 0, 0), row.section('|', 1));
    f.setPending(0, pendingLocator, pendingCount);
    f.setPending(1, QString(), QString());

    QSignalSpy done(f.dialog.get(), &Varo_Dlg_Putaway_Detail::putawayDone);
    f.key(Qt::Key_F5);
    QCOMPARE(f.messages(), QStringList{message});
    QVERIFY(f.submissions().isEmpty());
    QCOMPARE(done.count(), 0);
    QVERIFY(f.dialog->isVisible());
    // A refused submission adds and removes no rows.
    QCOMPARE(f.rows(0).size(), rows.size());
}

void PutawaySubmitTest::typedNegativeCountIsRefused()
{
    PutawayDetailFixture f;
    QVERIFY(f.open(twoLines()));
    f.setPending(1, QString(), QString());
    f.setPending(0, "A-01", QString());
    // Typed and pasted alike, the sign stays and the count is refused.
    QTest::keyClicks(f.countEntry(0), QStringLiteral("-4"));
    QCOMPARE(f.countEntry(0)->text(), QStringLiteral("-4"));
    f.key(Qt::Key_F5);
    QCOMPARE(f.messages(), QStringList{"上架数量必须大于0, 请检查后重试..."});

    f.countEntry(0)->clear();
    QApplication::clipboard()->setText(QStringLiteral("-4"));
    QTest::keyClick(f.countEntry(0), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.countEntry(0)->text(), QStringLiteral("-4"));
    QTest::mouseClick(f.addButton(0), Qt::LeftButton);
    QCOMPARE(f.messages().size(), 2);
    QCOMPARE(f.messages().last(), QStringLiteral("上架数量必须大于0, 请检查后重试..."));
    QVERIFY(f.rows(0).isEmpty());
    QVERIFY(f.submissions().isEmpty());
}

// An order built without its head sends nothing. The refusal starts with the failure text and the
// line about unusable server data.
void PutawaySubmitTest::orderWithoutItsHeadSendsNothing()
{
    // putawayHead.find answered a row without its "putawayHead".
    const PutawayOrder headless(
        QJsonObject{{"putawayLineList", QJsonArray{putawayLine("8300001", "6901", 10, "A-01", "保温杯")}}});
    PutawayDetailFixture f;
    QVERIFY(f.open(headless));
    f.addRow(0, "A-01", "6");
    QSignalSpy done(f.dialog.get(), &Varo_Dlg_Putaway_Detail::putawayDone);
    f.key(Qt::Key_F5);
    QCOMPARE(f.messages().size(), 1);
    QVERIFY2(f.messages().first().startsWith(QStringLiteral("上架失败！\n服务器返回的数据无法使用")),
             qPrintable(f.messages().first()));
    QVERIFY(f.submissions().isEmpty());
    QCOMPARE(done.count(), 0);
}

void PutawaySubmitTest::failedCallKeepsEverythingForARetry_data()
{
    QTest::addColumn<RouterReply>("reply");
    QTest::addColumn<QString>("message");
    // A service error passes its message after the failure prefix. A 500 with an errors body shows
    // that body's first message.
    QTest::newRow("service error") << RouterReply::error("40", "单据已被修改, 请刷新后重试")
                                   << "上架失败！\n单据已被修改, 请刷新后重试";
    QTest::newRow("service error under a 500")
        << RouterReply::httpStatus(500, R"({"errors":[{"message":"服务器内部错误"}]})") << "上架失败！\n服务器内部错误";
    // The service may have put it away: not told as failed, and kept for
    // a retry, which the order's row version makes the service refuse if
    // it was done.
    QTest::newRow("a gateway's page") << RouterReply::raw("<html><body>502 Bad Gateway</body></html>")
                                      << Varo_Call::unknownOutcomeText("PA-5");
    QTest::newRow("a gateway's 502") << RouterReply::httpStatus(502) << Varo_Call::unknownOutcomeText("PA-5");
    QTest::newRow("an empty 503") << RouterReply::httpStatus(503) << Varo_Call::unknownOutcomeText("PA-5");
}

void PutawaySubmitTest::failedCallKeepsEverythingForARetry()
{
    QFETCH(RouterReply, reply);
    QFETCH(QString, message);
    PutawayDetailFixture f;
    QVERIFY(openReadyToSubmit(f));

    // Only the first call gets the scripted reply; the retry below succeeds.
    f.service.script(UpdatePutAwayDistBatchRequest::methodName(), reply);
    QSignalSpy done(f.dialog.get(), &Varo_Dlg_Putaway_Detail::putawayDone);
    f.key(Qt::Key_F5);
    QCOMPARE(f.messages().size(), 1);
    QVERIFY2(f.messages().first().startsWith(message), qPrintable(f.messages().first()));
    QCOMPARE(done.count(), 0);
    QVERIFY(f.dialog->isVisible());
    QCOMPARE(f.rows(0), QStringList{"A-01 | 6"});
    QCOMPARE(f.locatorBox(0)->currentText(), QStringLiteral("A-02"));
    QCOMPARE(f.countEntry(0)->text(), QStringLiteral("4"));

    // The retry sends exactly the same, the row version included.
    f.answerer.expect(Varo_Dlg_Message::TYPE_INFO, "上架成功！", DialogAnswerer::Right);
    f.key(Qt::Key_F5);
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(f.submissions().size(), 2);
    // The retry's list equals the first call's, row version included.
    QCOMPARE(f.submissions().at(1).params.value("putawayDistUpdateRequestList"),
             f.submissions().at(0).params.value("putawayDistUpdateRequestList"));
    QCOMPARE(f.dialog->result(), 1);
}

void PutawaySubmitTest::scanWhileARefusedSubmissionWaitsComesBackToItsField_data()
{
    QTest::addColumn<bool>("inLocatorBox"); // line 1's locator box has the keyboard, else the barcode entry
    QTest::addColumn<QString>("scanned");
    QTest::newRow("a barcode, into the barcode entry") << false << "6902";
    QTest::newRow("a locator, into the locator box") << true << "B-01";
}

// A scan while the submission waits belongs to the dialog when the service
// refuses it and the dialog stays: offered in the field that had the
// keyboard, as the stations offer theirs.
void PutawaySubmitTest::scanWhileARefusedSubmissionWaitsComesBackToItsField()
{
    QFETCH(bool, inLocatorBox);
    QFETCH(QString, scanned);
    PutawayDetailFixture f;
    QVERIFY(openReadyToSubmit(f));
    f.service.script(UpdatePutAwayDistBatchRequest::methodName(),
                     RouterReply::error("40", "单据已被修改, 请刷新后重试").heldUntilReleased());
    // The field that has the keyboard when F5 is pressed is where the scan must come back.
    QLineEdit *field = inLocatorBox ? f.locatorBox(1)->lineEdit() : f.scanEntry();
    field->setFocus();

    QVERIFY(whileHeld(
        f.service, UpdatePutAwayDistBatchRequest::methodName(), f.dialog.get(), [&] { f.key(Qt::Key_F5); },
        [&] { typeAsScanner(f.dialog.get(), scanned); }));
    // After the refusal a second message appears: unhandledText of an empty list followed by the
    // scanned text.
    QTRY_COMPARE(f.messages(), (QStringList{"上架失败！\n单据已被修改, 请刷新后重试",
                                            unhandledText({}) + scanned}));
    QTRY_COMPARE(field->text(), scanned);
    // The scan comes back selected, so typing again replaces it.
    QCOMPARE(field->selectedText(), scanned);
    QVERIFY(f.dialog->isVisible());
    QCOMPARE(f.rows(0), QStringList{"A-01 | 6"});
    QCOMPARE(f.countEntry(0)->text(), QStringLiteral("4"));
    // The scan caused no second submission.
    QCOMPARE(f.submissions().size(), 1);
}

void PutawaySubmitTest::sampleOrderOfScriptsRunCanBePutAway()
{
    // The sample replies that scripts/run serves: the first order of the
    // putaway query, its storeroom's locators, the submission's answer.
    PutawayDetailFixture f(false);
    // The service answers from the sample reply files, and the order comes from the first result
    // of the saved putawayHead.find reply.
    f.service.addFixtureDir(varo::test::sourcePath(QStringLiteral("tools/testservice/sample")));
    QFile file(varo::test::sourcePath(QStringLiteral("tools/testservice/sample/api.warehouse.putawayHead.find.json")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const PutawayOrder sample(
        QJsonDocument::fromJson(file.readAll()).object().value("result").toArray().first().toObject());
    // The sample order must be unposted, or it could not be put away.
    QVERIFY(!sample.putawayHead().isPosted());
    QVERIFY(f.open(sample));
    QVERIFY(f.messages().isEmpty());

    const QList<PutawayLine> lines = sample.putawayLineList();
    QCOMPARE(f.tree()->topLevelItemCount(), lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        // Every planned locator is one of the storeroom's.
        const QString planned = lines.at(i).toLocatorName();
        // A line without a planned locator is allowed; otherwise its locator box must list it.
        // Column 2 shows the item barcode.
        QVERIFY(planned.isEmpty() || f.locatorBox(i)->findText(planned) >= 0);
        QCOMPARE(f.cell(i, 2), lines.at(i).itemBarcode());
    }

    // Puts 2 of the first line on its planned locator by scanning, then submits and expects
    // success.
    f.key(Qt::Key_F1);
    f.scan(lines.first().itemBarcode());
    f.scan(lines.first().toLocatorName());
    f.scan("2");
    f.answerer.expect(Varo_Dlg_Message::TYPE_INFO, "上架成功！", DialogAnswerer::Right);
    f.key(Qt::Key_F5);
    QTRY_COMPARE(f.dialog->result(), 1);
    QCOMPARE(f.submissions().size(), 1);
    QCOMPARE(f.messages(), QStringList{"上架成功！"});
}

QTEST_MAIN(PutawaySubmitTest)
#include "tst_dlg_putaway_submit.moc"
