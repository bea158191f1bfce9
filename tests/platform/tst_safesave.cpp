// The one save every file of the program goes through: whole or nothing, on
// a disk that fills up at any byte, through the new-file road and in place.

#include "platform/Varo_SafeSave.h"
#include "support/LogCapture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <sys/file.h>
#endif

using varo::test::LogCapture;

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

} // namespace

class tst_SafeSave : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fullDisk_data();
    void fullDisk();
    void keepAsideMovesTheFileAndLogs();
    void staleNewFilesGoAtTheNextSave();

private:
    QScopedPointer<QTemporaryDir> dir;
};

void tst_SafeSave::init()
{
    dir.reset(new QTemporaryDir);
    QVERIFY(dir->isValid());
}

void tst_SafeSave::cleanup()
{
    SafeSave::setTestFaults({});
}

void tst_SafeSave::fullDisk_data()
{
    QTest::addColumn<bool>("inPlace");   // the folder refuses new files
    QTest::addColumn<QByteArray>("old"); // empty: no file before
    QTest::addColumn<int>("newSize");
    QTest::addColumn<qint64>("spaceLeft"); // -1: room enough
    QTest::addColumn<bool>("saved");

    const QByteArray old(12288, 'o');
    QTest::newRow("new file") << false << QByteArray() << 100 << qint64(-1) << true;
    QTest::newRow("replaced") << false << old << 20000 << qint64(-1) << true;
    QTest::newRow("full at once") << false << old << 20000 << qint64(0) << false;
    QTest::newRow("full in the middle") << false << old << 20000 << qint64(8192) << false;
    // The last byte does not fit: the whole save fails, not just its end.
    QTest::newRow("full at the last byte") << false << old << 20000 << qint64(19999) << false;
    QTest::newRow("full, no file before") << false << QByteArray() << 100 << qint64(10) << false;
    QTest::newRow("in place, longer") << true << old << 20000 << qint64(-1) << true;
    QTest::newRow("in place, shorter") << true << old << 100 << qint64(-1) << true;
    // The 12 KB file that used to be cut at 12,288 bytes: kept as it was.
    QTest::newRow("in place, full while growing") << true << old << 20000 << qint64(4000) << false;
    QTest::newRow("in place, shorter on a full disk") << true << old << 100 << qint64(0) << true;
}

void tst_SafeSave::fullDisk()
{
    QFETCH(bool, inPlace);
    QFETCH(QByteArray, old);
    QFETCH(int, newSize);
    QFETCH(qint64, spaceLeft);
    QFETCH(bool, saved);

    const QString path = dir->filePath(QStringLiteral("print.config"));
    if (!old.isEmpty())
        writePlain(path, old);
    const QByteArray fresh(newSize, 'n');
    SafeSave::TestFaults faults;
    faults.spaceLeft = spaceLeft;
    faults.refuseNewFiles = inPlace;
    SafeSave::setTestFaults(faults);

    LogCapture log;
    QString error;
    QCOMPARE(SafeSave::save(path, fresh, &error, SafeSave::Fallback::InPlace), saved);

    if (saved) {
        QCOMPARE(contentOf(path), fresh);
    } else {
        QVERIFY(!error.isEmpty());
        QCOMPARE(contentOf(path), old.isEmpty() ? QByteArray("<missing>") : old);
        QVERIFY2(!log.warningsWith({path, "could not be saved"}).isEmpty(), qPrintable(log.warnings().join('\n')));
    }
    // Nothing is left behind beside the file.
    const QStringList files = QDir(dir->path()).entryList(QDir::Files);
    QCOMPARE(files, (old.isEmpty() && !saved) ? QStringList() : QStringList{QStringLiteral("print.config")});
}

void tst_SafeSave::keepAsideMovesTheFileAndLogs()
{
    const QString path = dir->filePath(QStringLiteral("led.config"));
    writePlain(path + ".bad", "older");
    writePlain(path, "{broken");
    LogCapture log;
    QVERIFY(SafeSave::keepAside(path, QStringLiteral("not an object")));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(contentOf(path + ".bad"), QByteArray("{broken"));
    QVERIFY(!log.warningsWith({path, "not an object", ".bad"}).isEmpty());
    // Nothing there: nothing to do.
    QVERIFY(SafeSave::keepAside(path, QStringLiteral("again")));
}

void tst_SafeSave::staleNewFilesGoAtTheNextSave()
{
    const QDir folder(dir->path());
    const QString path = folder.filePath(QStringLiteral("print.config"));
    writePlain(path, "old");
    // Left by saves that were killed midway, an hour ago.
    const QStringList stale{"print.config.new-1z141z3", "print.config.new-0"};
    // Names that only look alike.
    const QStringList alike{"print.config.new-",      "print.config.new-1z141z3x", "print.config.new-ABC",
                            "print.config.new-1.bak", "xprint.config.new-abc",     "led.config.new-abc",
                            "print.config.old-abc",   "print.config.bad"};
    const QDateTime anHourAgo = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString &name : stale + alike) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.setFileTime(anHourAgo, QFileDevice::FileModificationTime));
    }
    // Left by a save killed a moment ago: the program restarted and saved
    // at once.
    const QString justLeft = QStringLiteral("print.config.new-k3j9a");
    writePlain(folder.filePath(justLeft), "left");
    QStringList kept = alike;
#ifndef Q_OS_WIN
    // Held by a save under way in another copy of the program.
    const QString underWay = QStringLiteral("print.config.new-w4y");
    QFile held(folder.filePath(underWay));
    QVERIFY(held.open(QIODevice::WriteOnly));
    QCOMPARE(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);
    kept.append(underWay);
#endif

    QVERIFY(SafeSave::save(path, "new"));
    QCOMPARE(contentOf(path), QByteArray("new"));
    for (const QString &name : stale + QStringList{justLeft})
        QVERIFY2(!folder.exists(name), qPrintable(name));
    QStringList expected = kept + QStringList{"print.config"};
    expected.sort();
    QCOMPARE(folder.entryList(QDir::Files, QDir::Name), expected);
}

QTEST_MAIN(tst_SafeSave)
#include "tst_safesave.moc"
