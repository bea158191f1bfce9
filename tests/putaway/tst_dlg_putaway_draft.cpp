// The putaway draft through the dialog: "保存" writes what was entered to the
// order's file in the program's folder, and opening the order again offers
// it back. Each case has its own program folder.

#include "platform/Varo_SafeSave.h"
#include "putaway/PutawayDraft.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PutawayFixtures.h"
#include "widgets/Varo_KeyGuard.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace varo::test;

namespace {

// The question the dialog asks on opening when the order has a draft file; the tests compare the
// shown message text with it to prove the question came up.
const QString kQuestion = QStringLiteral("系统检测有扫码记录，是否读取？");

PutawayOrder order(const QString &number)
{
    return putawayOrder(number, {putawayLine("8300001", "6901", 20, "A-01", "保温杯"),
                                 putawayLine("8300002", "6902", 4, "A-02", "饭盒")});
}

// Returns an empty array when the file cannot be opened, so a missing file and an empty file
// compare the same here.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first, so a draft can be placed before the dialog has ever made its
// folder. A failed QVERIFY records the failure but returns only from this helper, not from the
// calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

// Every slot builds its own PutawayDetailFixture, so each case starts with an empty program folder
// and a fresh message record.
class PutawayDraftTest : public QObject
{
    Q_OBJECT

private slots:
    void savedDraftIsRestoredOnYes();
    void noLeavesTheDraftAndTheLinesAsTheyWere();
    void draftOfAnOrderNumberWithPathSignsStaysInTheFolder();
    void saveRefusedForAnUnknownLocatorKeepsTheEarlierDraft();
    void saveThatCannotWriteSaysSo();
    void unreadableDraftAsksNothing_data();
    void unreadableDraftAsksNothing();
    void fullDiskKeepsTheEarlierDraft();
    void draftOfOtherLinesAndLocatorsRestoresWhatStillFits();
    void itemAndLocatorScannedUnderTheQuestionActOnceAnswered_data();
    void itemAndLocatorScannedUnderTheQuestionActOnceAnswered();
};

// Saves rows and a pending entry, checks the exact bytes written, then reopens the order and
// answers yes to see every field come back.
void PutawayDraftTest::savedDraftIsRestoredOnYes()
{
    PutawayDetailFixture f;
    QVERIFY(f.open(order("PA-7")));
    f.addRow(0, "A-01", "6");
    f.addRow(0, "B-01", "4");
    f.setPending(0, "A-03", "3");
    // The answer has to be queued before the click, because the message is shown during the click
    // and needs an answer before the save can return.
    f.answerer.expect(Varo_Dlg_Message::TYPE_INFO, "保存成功", DialogAnswerer::Right);
    QTest::mouseClick(f.dialog->findChild<QPushButton *>("btn_save"), Qt::LeftButton);
    QCOMPARE(f.messages(), QStringList{"保存成功"});

    const QString path = f.draftFolder() + "/PA-7.json";
    const QByteArray expected =
        R"({"putawayDistUpdateRequestList":[{"putawayDistLinesUpdateRequestList":[)"
        R"({"putawayDistLocatorsUpdateRequestList":[{"locatorId":"61","quantity":6},{"locatorId":"64","quantity":4},)"
        R"({"isEditing":true,"locatorId":"63","quantity":3}],"putawayLineId":"8300001"},)"
        R"({"putawayDistLocatorsUpdateRequestList":[{"isEditing":true,"locatorId":"62"}],"putawayLineId":"8300002"}],)"
        R"("putawayHeadId":"8200001","rowVersion":"7"}]})";
    QCOMPARE(fileBytes(path), expected);
    // Saving changes nothing in the dialog.
    QCOMPARE(f.rows(0), (QStringList{"A-01 | 6", "B-01 | 4"}));
    QVERIFY(f.dialog->isVisible());
    f.dialog.reset();

    // Left is the yes answer here, as the test's name says; messages().mid(1) skips the save
    // message from the first opening, since the fixture keeps every message.
    f.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kQuestion, DialogAnswerer::Left);
    QVERIFY(f.open(order("PA-7")));
    QCOMPARE(f.messages().mid(1), QStringList{kQuestion});
    QCOMPARE(f.rows(0), (QStringList{"A-01 | 6", "B-01 | 4"}));
    QCOMPARE(f.locatorBox(0)->currentText(), QStringLiteral("A-03"));
    QCOMPARE(f.countEntry(0)->text(), QStringLiteral("3"));
    QCOMPARE(f.container(0)->height(), 2 * 41 + 80);
    QVERIFY(f.rows(1).isEmpty());
    QCOMPARE(f.locatorBox(1)->currentIndex(), 1);
    QCOMPARE(f.countEntry(1)->text(), QString());
    // Reading the draft back leaves the file exactly as it was written.
    QCOMPARE(fileBytes(path), expected);
}

void PutawayDraftTest::noLeavesTheDraftAndTheLinesAsTheyWere()
{
    PutawayDetailFixture f;
    const QByteArray draft =
        R"({"putawayDistUpdateRequestList":[{"putawayDistLinesUpdateRequestList":[{"putawayLineId":"8300001",)"
        R"("putawayDistLocatorsUpdateRequestList":[{"locatorId":"62","quantity":5}]}]}]})";
    writeFile(f.draftFolder() + "/PA-8.json", draft);

    f.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kQuestion, DialogAnswerer::Right);
    QVERIFY(f.open(order("PA-8")));
    QCOMPARE(f.messages(), QStringList{kQuestion});
    QVERIFY(f.rows(0).isEmpty());
    QCOMPARE(f.locatorBox(0)->currentText(), QStringLiteral("A-01"));
    QCOMPARE(fileBytes(f.draftFolder() + "/PA-8.json"), draft);
    // No expectation left over proves the question was actually shown and answered.
    QCOMPARE(f.answerer.pendingExpectations(), 0);
}

// An order number containing a slash and dots must not create files outside the draft folder.
void PutawayDraftTest::draftOfAnOrderNumberWithPathSignsStaysInTheFolder()
{
    PutawayDetailFixture f;
    QVERIFY(f.open(order("../x")));
    f.answerer.expect(Varo_Dlg_Message::TYPE_INFO, "保存成功", DialogAnswerer::Right);
    QTest::mouseClick(f.dialog->findChild<QPushButton *>("btn_save"), Qt::LeftButton);
    QCOMPARE(f.messages(), QStringList{"保存成功"});

    // The program folder holds only the putaway folder, so nothing escaped one level up.
    QCOMPARE(QDir(f.programFolder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"putaway"});
    // The slash is written as %2F and the dots are kept. Hidden is included so a name starting
    // with a dot would still be listed.
    QCOMPARE(QDir(f.draftFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"..%2Fx.json"});
    f.dialog.reset();

    // And the same order finds it again.
    f.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kQuestion, DialogAnswerer::Left);
    // Reopening with the same number maps to the same encoded name, so the question is asked
    // again.
    QVERIFY(f.open(order("../x")));
    QCOMPARE(f.answerer.pendingExpectations(), 0);
}

void PutawayDraftTest::saveRefusedForAnUnknownLocatorKeepsTheEarlierDraft()
{
    PutawayDetailFixture f;
    const QByteArray earlier = R"({"putawayDistUpdateRequestList":[]})";
    writeFile(f.draftFolder() + "/PA-9.json", earlier);
    QVERIFY(f.open(putawayOrder("PA-9", {putawayLine("8300001", "6901", 2, "A-01", "保温杯"),
                                         putawayLine("8300002", "6902", 2, "Z-99", "饭盒")})));
    // The planned locator the storeroom lacks blocks every save, count or not.
    QTest::mouseClick(f.dialog->findChild<QPushButton *>("btn_save"), Qt::LeftButton);
    QCOMPARE(f.messages(), QStringList{"饭盒, 上架库位Z-99错误，请重新选择"});
    QCOMPARE(fileBytes(f.draftFolder() + "/PA-9.json"), earlier);

    // Cleared, the line saves with nothing on it.
    f.setPending(1, QString(), QString());
    f.answerer.expect(Varo_Dlg_Message::TYPE_INFO, "保存成功", DialogAnswerer::Right);
    QTest::mouseClick(f.dialog->findChild<QPushButton *>("btn_save"), Qt::LeftButton);
    QCOMPARE(f.messages().last(), QStringLiteral("保存成功"));
    QVERIFY(fileBytes(f.draftFolder() + "/PA-9.json")
                .contains(R"({"putawayDistLocatorsUpdateRequestList":[],"putawayLineId":"8300002"})"));
}

void PutawayDraftTest::saveThatCannotWriteSaysSo()
{
    PutawayDetailFixture f;
    // A plain file takes the draft folder's path, so no folder can be made there and the save must
    // fail.
    writeFile(f.draftFolder(), "not a folder");
    QVERIFY(f.open(order("PA-10")));
    QTest::mouseClick(f.dialog->findChild<QPushButton *>("btn_save"), Qt::LeftButton);
    QCOMPARE(f.messages().size(), 1);
    // The message starts with the failure text followed by a newline; whatever follows is detail
    // and is not compared.
    QVERIFY2(f.messages().first().startsWith("保存失败, 请检查后重试!\n"), qPrintable(f.messages().first()));
    // The file blocking the folder keeps its content.
    QCOMPARE(fileBytes(f.draftFolder()), QByteArray("not a folder"));
}

void PutawayDraftTest::unreadableDraftAsksNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    // Contents with no JSON object are moved aside and reported. An object with no list, or with
    // an empty list, stays in place and nothing is asked.
    QTest::addColumn<bool>("keptAside"); // no JSON object: moved to "<file>.bad", logged and told
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("broken") << QByteArray(R"({"putawayDistUpdateRequestList":[)") << true;
    QTest::newRow("an array") << QByteArray(R"([{"putawayDistUpdateRequestList":[{}]}])") << true;
    QTest::newRow("no list") << QByteArray(R"({"putawayHeadId":"8200001"})") << false;
    QTest::newRow("empty list") << QByteArray(R"({"putawayDistUpdateRequestList":[]})") << false;
}

void PutawayDraftTest::unreadableDraftAsksNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, keptAside);
    PutawayDetailFixture f;
    const QString path = f.draftFolder() + "/PA-11.json";
    writeFile(path, content);
    LogCapture log;
    QVERIFY(f.open(order("PA-11")));
    // The message names the draft by its path relative to the program folder.
    QCOMPARE(f.messages(), keptAside ? QStringList{"扫码记录已损坏: putaway/PA-11.json"} : QStringList());
    QVERIFY(f.rows(0).isEmpty());
    QCOMPARE(f.countEntry(0)->text(), QString());
    QCOMPARE(QFile::exists(path), !keptAside);
    QCOMPARE(fileBytes(keptAside ? path + ".bad" : path), content);
    // Exactly one warning must contain both the file name and "kept as" when the file is moved
    // aside, and none otherwise.
    QCOMPARE(log.warningsWith({"PA-11.json", "kept as"}).size(), keptAside ? 1 : 0);
}

// The first pass runs with no space left and the second with 30 bytes, which is less than this
// draft needs. Both saves must fail and keep the earlier draft.
void PutawayDraftTest::fullDiskKeepsTheEarlierDraft()
{
    PutawayDetailFixture f;
    const QString path = f.draftFolder() + "/PA-12.json";
    const QByteArray earlier = R"({"putawayDistUpdateRequestList":[]})";
    writeFile(path, earlier);
    QVERIFY(f.open(order("PA-12")));
    f.addRow(0, "A-01", "6");
    for (const qint64 spaceLeft : {qint64(0), qint64(30)}) {
        SafeSave::TestFaults faults;
        faults.spaceLeft = spaceLeft;
        SafeSave::setTestFaults(faults);
        const int before = f.messages().size();
        QTest::mouseClick(f.dialog->findChild<QPushButton *>("btn_save"), Qt::LeftButton);
        // The faults are cleared right after the click, so a failing check cannot leave them
        // active for later code.
        SafeSave::setTestFaults({});
        QCOMPARE(f.messages().size(), before + 1);
        QVERIFY2(f.messages().last().startsWith("保存失败, 请检查后重试!\n"), qPrintable(f.messages().last()));
        QCOMPARE(fileBytes(path), earlier);
    }
    // Neither pass may report success, even though the second had some space.
    QVERIFY(!f.messages().contains(QStringLiteral("保存成功")));
}

void PutawayDraftTest::draftOfOtherLinesAndLocatorsRestoresWhatStillFits()
{
    PutawayDetailFixture f;
    writeFile(f.draftFolder() + "/PA-12.json",
              R"({"putawayDistUpdateRequestList":[{"putawayDistLinesUpdateRequestList":[)"
              R"({"putawayLineId":"gone","putawayDistLocatorsUpdateRequestList":[{"locatorId":"61","quantity":1}]},)"
              R"({"putawayLineId":"8300002","putawayDistLocatorsUpdateRequestList":[)"
              R"({"locatorId":"99","quantity":1},{"locatorId":"63","quantity":2},{"locatorId":"64","quantity":12},)"
              R"({"locatorId":"99","isEditing":true,"quantity":1}]}]}]})");
    // The question is still asked, even though part of the draft no longer fits the order.
    f.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kQuestion, DialogAnswerer::Left);
    QVERIFY(f.open(order("PA-12")));
    QCOMPARE(f.messages(), QStringList{kQuestion});
    QVERIFY(f.rows(0).isEmpty());
    // Locator 99 is no longer in the storeroom; counts are restored as they
    // were, also above the line's quantity (the submission refuses those).
    QCOMPARE(f.rows(1), (QStringList{"A-03 | 2", "B-01 | 12"}));
    // The pending entry on locator 99 is dropped, so the count cell stays empty.
    QCOMPARE(f.countEntry(1)->text(), QString());
}

void PutawayDraftTest::itemAndLocatorScannedUnderTheQuestionActOnceAnswered_data()
{
    // Each row answers the question by keys; only if that fails does the test click.
    QTest::addColumn<bool>("yes"); // 是 by Return, else 否 by Tab and Return
    QTest::newRow("否") << false;
    QTest::newRow("是") << true;
}

// An item, then 0.86 s later a locator, scanned while the draft question
// asks; 2.5 s later a person answers it. The item acts in 商品条码 (its
// line's locator box takes the keyboard), then the locator is taken in
// that box as if scanned there: the count cell has the keyboard.
void PutawayDraftTest::itemAndLocatorScannedUnderTheQuestionActOnceAnswered()
{
    // LeaveOpen stops the answerer from answering, so the callback can type scans while the
    // question is up and then answer it by keys.
    QFETCH(bool, yes);
    PutawayDetailFixture f;
    writeFile(f.draftFolder() + "/PA-13.json",
              R"({"putawayDistUpdateRequestList":[{"putawayDistLinesUpdateRequestList":[{"putawayLineId":"8300001",)"
              R"("putawayDistLocatorsUpdateRequestList":[{"locatorId":"62","quantity":5}]}]}]})");
    f.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kQuestion, DialogAnswerer::LeaveOpen);
    bool answeredByKeys = false;
    std::unique_ptr<WhenMessageShown> atQuestion;
    QVERIFY(f.open(order("PA-13"), [&](Varo_Dlg_Putaway_Detail *dialog) {
        atQuestion = std::make_unique<WhenMessageShown>(
            dialog, kQuestion, [&] { return f.messages().contains(kQuestion); },
            [&, dialog](Varo_Dlg_Message *question) {
                // Scans are typed only after Varo_KeyGuard reports the question shown for its
                // grace period.
                QVERIFY(QTest::qWaitFor([question] { return Varo_KeyGuard::shownForGrace(question); }));
                typeAsScanner(dialog, "6902");
                pauseTyping(860);
                typeAsScanner(dialog, "B-01");
                pauseTyping(2500);
                if (!yes)
                    pressAsPerson(dialog, Qt::Key_Tab);
                pressAsPerson(dialog, Qt::Key_Return);
                // Records whether the keys closed the question. The fallback click only stops the
                // test from hanging; the check after open() still fails it.
                answeredByKeys = !question->isVisible();
                if (!answeredByKeys)
                    QTest::mouseClick(question->findChild<QPushButton *>(QStringLiteral("btn_right")), Qt::LeftButton);
            });
    }));
    QVERIFY(answeredByKeys);
    QTRY_COMPARE(f.focused(), f.countEntry(1));
    QCOMPARE(f.messages(), QStringList{kQuestion});
    QCOMPARE(f.sounds.errorTones(), 0);
    QCOMPARE(f.scanEntry()->text(), QStringLiteral("6902"));
    QCOMPARE(f.locatorBox(1)->currentText(), QStringLiteral("B-01"));
    QCOMPARE(f.countEntry(1)->text(), QString());
    QCOMPARE(f.rows(0), yes ? QStringList{"A-02 | 5"} : QStringList());
    QVERIFY(f.rows(1).isEmpty());
}

QTEST_MAIN(PutawayDraftTest)
#include "tst_dlg_putaway_draft.moc"
