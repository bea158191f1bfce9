// Where a putaway draft lives and how it is written: the order number from
// the service never chooses the path, and a save is all or nothing.

#include "platform/Varo_Process.h"
#include "putaway/PutawayDraft.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// Each test gets a fresh temporary folder as the program's directory, so any draft a test writes
// is gone before the next test starts.
class DraftFileTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fileNameFromTheNumber_data();
    void fileNameFromTheNumber();
    void saveWritesCompactJsonAndReadGivesItBack();
    void failedSaveSaysWhy();

private:
    // Owns the folder that init hands to Varo_Process; resetting it deletes the folder and every
    // draft written under it.
    std::unique_ptr<QTemporaryDir> m_program;
};

void DraftFileTest::init()
{
    m_program.reset(new QTemporaryDir);
    QVERIFY(m_program->isValid());
    // PutawayDraft builds its paths from this directory, so it has to be set before any call in
    // the test.
    Varo_Process::setExecutableDirectory(m_program->path());
}

void DraftFileTest::cleanup()
{
    // The directory is cleared before the folder is deleted, so the setting never names a folder
    // that no longer exists.
    Varo_Process::setExecutableDirectory(QString());
    m_program.reset();
}

void DraftFileTest::fileNameFromTheNumber_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    // Letters, digits, '_', '-' and '.' are kept as they are, and ".json" is appended.
    QTest::newRow("plain") << "PA20261213001"
                           << "PA20261213001.json";
    QTest::newRow("kept signs") << "pa_1-2.b"
                                << "pa_1-2.b.json";
    // A '/' becomes %2F, so "../x" turns into the single name "..%2Fx.json" and never leaves the
    // folder.
    QTest::newRow("parent folder") << "../x"
                                   << "..%2Fx.json";
    QTest::newRow("sub folder") << "a/b"
                                << "a%2Fb.json";
    QTest::newRow("backslash and drive") << "C:\\x"
                                         << "C%3A%5Cx.json";
    // With ".json" appended, "." and ".." can never be the whole name.
    QTest::newRow("dot alone") << "."
                               << "..json";
    QTest::newRow("two dots") << ".."
                              << "...json";
    // A device name has its first letter percent-encoded: 'C' becomes %43, giving "%43ON".
    QTest::newRow("device") << "CON"
                            << "%43ON.json";
    // Device names are matched without regard to case and before the first dot, so "nul.txt"
    // counts as one.
    QTest::newRow("device, lower case, extension") << "nul.txt"
                                                   << "%6Eul.txt.json";
    QTest::newRow("numbered device") << "COM1"
                                     << "%43OM1.json";
    // Only the exact device name is encoded, so a longer word that starts with one stays
    // unchanged.
    QTest::newRow("not a device") << "CONSOLE"
                                  << "CONSOLE.json";
    // '%' itself is encoded as %25, so an encoded name can never be confused with a literal one.
    QTest::newRow("percent is encoded too") << "%41"
                                            << "%2541.json";
    // Characters outside ASCII are encoded as their UTF-8 bytes, and a space becomes %20.
    QTest::newRow("space and Chinese") << "上 1"
                                       << "%E4%B8%8A%201.json";
    QTest::newRow("empty") << ""
                           << "";
}

void DraftFileTest::fileNameFromTheNumber()
{
    QFETCH(QString, number);
    QFETCH(QString, name);
    QCOMPARE(PutawayDraft::fileName(number), name);

    const QString path = PutawayDraft::filePath(number);
    // An empty number gives no file name and therefore no path.
    if (name.isEmpty()) {
        QCOMPARE(path, QString());
        return;
    }
    const QString folder = QDir(m_program->path()).filePath("putaway");
    QCOMPARE(path, folder + "/" + name);
    // Resolving the path checks that the file's parent is exactly the putaway folder.
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
}

void DraftFileTest::saveWritesCompactJsonAndReadGivesItBack()
{
    const QJsonObject draft{{"putawayDistUpdateRequestList", QJsonArray{QJsonObject{{"putawayHeadId", "8"}}}}};
    QString error;
    QVERIFY(PutawayDraft::save("../x", draft, &error));
    QCOMPARE(error, QString());

    // Inside the folder, nothing beside it.
    QCOMPARE(QDir(m_program->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"putaway"});
    QFile file(QDir(m_program->path()).filePath("putaway/..%2Fx.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The draft is saved as compact JSON, with no spaces or line breaks.
    QCOMPARE(file.readAll(), QByteArray(R"({"putawayDistUpdateRequestList":[{"putawayHeadId":"8"}]})"));
    QCOMPARE(PutawayDraft::read("../x"), QStringLiteral(R"({"putawayDistUpdateRequestList":[{"putawayHeadId":"8"}]})"));

    // A number with no saved draft reads back as an empty string.
    QCOMPARE(PutawayDraft::read("other"), QString());
    // An empty number has no path, so the save is refused and the reason is given.
    QVERIFY(!PutawayDraft::save("", draft, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(PutawayDraft::read(""), QString());
}

void DraftFileTest::failedSaveSaysWhy()
{
    QString error;
    QVERIFY(PutawayDraft::save("PA-1", QJsonObject{{"a", 1}}, &error));

    // Something that is no file where the draft goes: refused with a reason,
    // the other order's draft untouched.
    QVERIFY(QDir().mkpath(PutawayDraft::filePath("PA-2")));
    QVERIFY(!PutawayDraft::save("PA-2", QJsonObject{{"b", 2}}, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(PutawayDraft::read("PA-1"), QStringLiteral(R"({"a":1})"));

    // A file named "putaway" in the program's folder: no folder, no draft.
    QVERIFY(QDir(PutawayDraft::folderPath()).removeRecursively());
    QFile blocker(PutawayDraft::folderPath());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The error is cleared first, so the check below proves that this save set it.
    error.clear();
    QVERIFY(!PutawayDraft::save("PA-1", QJsonObject{{"a", 2}}, &error));
    QVERIFY(!error.isEmpty());
    // With a file where the folder should be, no draft can be found.
    QCOMPARE(PutawayDraft::read("PA-1"), QString());
}

QTEST_MAIN(DraftFileTest)
#include "tst_draftfile.moc"
