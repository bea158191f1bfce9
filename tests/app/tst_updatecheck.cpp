#include "app/UpdateCheck.h"

#include "platform/Varo_Process.h"
#include "support/DialogAnswerer.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

// Lets UpdateOutcome serve as a QTest data column and as a QFETCH target in the announcement rows.
Q_DECLARE_METATYPE(UpdateOutcome)

namespace {

// Serves one fixed answer to every request, or keeps silent, and records the
// request lines it got.
class AnnouncementServer : public QObject
{
public:
    QByteArray status = "200 OK";
    QByteArray body;
    // When set, the request line is still recorded but no reply is written, so the client can only
    // end by its own time limit.
    bool silent = false;
    // Holds one entry per complete request header, keeping only its first line, such as the GET
    // line the announcement test compares.
    QStringList requestLines;

    AnnouncementServer()
    {
        // The loop drains every pending connection, because one newConnection signal can stand for
        // several. Each socket is parented to the server object, so it is deleted with it.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            }
        });
    }

    // Listens on loopback at a port the system picks. host() reports that port, so client.json can
    // point the update check at this server.
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    // Bytes are gathered per socket until the blank line that ends the headers arrives, because a
    // request may come in several reads. Any request body is not read. The reply gives a
    // Content-Length equal to the body size and Connection: close, and the socket is then
    // disconnected.
    void answer(QTcpSocket *socket)
    {
        QByteArray &received = m_received[socket];
        received += socket->readAll();
        if (!received.contains("\r\n\r\n"))
            return;
        requestLines << QString::fromLatin1(received.left(received.indexOf("\r\n")));
        if (silent)
            return;
        socket->write("HTTP/1.1 " + status
                      + "\r\nContent-Type: application/json\r\n"
                        "Content-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_received;
};

} // namespace

class TestUpdateCheck : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void compareVersionByParts_data();
    void compareVersionByParts();
    void announcement_data();
    void announcement();
    void announcementShownInTheMessageDialogAsPlainText();
    void updaterThatCannotStartLetsTheLoginGoOn();
    void updaterStartedFromTheProgramFolder();
    void silentServerEndsAtTheTimeLimit();
    void noCheckWithoutFolderOrVersion_data();
    void noCheckWithoutFolderOrVersion();

private:
    // Builds paths inside the per-test folder, which init also makes the executable directory, so
    // path("update.exe") is where the updater is expected.
    QString path(const QString &name) const { return m_dir->path() + QLatin1Char('/') + name; }

    QScopedPointer<QTemporaryDir> m_dir;
    QScopedPointer<AnnouncementServer> m_server;
    QString m_localVersion;
    QStringList m_informed;
    QStringList m_started;
    QList<int> m_ended;
    // The value the startProgram hook returns, letting a test simulate an updater that fails to
    // start.
    bool m_startSucceeds = true;
};

void TestUpdateCheck::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    Varo_Process::setExecutableDirectory(m_dir->path());
    m_server.reset(new AnnouncementServer);
    QVERIFY(m_server->listen());
    QFile settings(path("client.json"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(QStringLiteral(R"({"updateHost": "%1"})").arg(m_server->host()).toUtf8());
    settings.close();

    m_localVersion = QStringLiteral("1.2.3");
    m_informed.clear();
    m_started.clear();
    m_ended.clear();
    m_startSucceeds = true;
    UpdateCheckHooks &hooks = UpdateCheckHooks::current();
    hooks.localVersion = [this] { return m_localVersion; };
    hooks.startProgram = [this](const QString &program) {
        m_started << program;
        return m_startSucceeds;
    };
    hooks.endProcess = [this](int code) { m_ended << code; };
    hooks.inform = [this](const QString &text) { m_informed << text; };
    // A generous limit so a slow machine does not turn an answered request into a timeout; the
    // silent-server test lowers it.
    hooks.timeoutMs = 5000;
}

// Puts the real hooks back and clears the executable directory, so no later test sees the
// recording lambdas or a deleted folder.
void TestUpdateCheck::cleanup()
{
    UpdateCheckHooks::restore();
    Varo_Process::setExecutableDirectory(QString());
}

// Worked cases: for "1.10.0" against "1.9.9", the second parts 10 and 9 decide, giving 1, so parts
// compare as numbers. "1" against "1.0.1" gives 0 because comparison stops when the shorter list
// runs out. For "1.x.5" against "1.0.4", x reads 0, the first two parts tie, and 5 beats 4.
void TestUpdateCheck::compareVersionByParts_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("result");

    QTest::newRow("last part newer") << "1.2.4"
                                     << "1.2.3" << 1;
    QTest::newRow("last part older") << "1.2.3"
                                     << "1.2.4" << -1;
    QTest::newRow("equal") << "1.2.3"
                           << "1.2.3" << 0;
    QTest::newRow("leading zero is the same number") << "1.2.03"
                                                     << "1.2.3" << 0;
    QTest::newRow("numbers, not text") << "1.10.0"
                                       << "1.9.9" << 1;
    QTest::newRow("decided at the first part") << "2"
                                               << "1.9.9" << 1;
    QTest::newRow("shorter list used up") << "1"
                                          << "1.0.1" << 0;
    QTest::newRow("longer list not newer") << "1.2.3.4"
                                           << "1.2.3" << 0;
    QTest::newRow("empty middle part reads 0") << "1..2"
                                               << "1.0.2" << 0;
    QTest::newRow("not a number reads 0") << "1.x.5"
                                          << "1.0.4" << 1;
    QTest::newRow("empty against a version") << ""
                                             << "1.2.3" << -1;
}

void TestUpdateCheck::compareVersionByParts()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, result);
    QCOMPARE(compareVersion(a, b), result);
}

// A non-200 status or a body that is not JSON gives NoAnnouncement. Parsed JSON without a string
// version, including an array, gives UpToDate, as does a version that is not newer by part
// comparison.
void TestUpdateCheck::announcement_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<UpdateOutcome>("outcome");

    const QByteArray ok("200 OK");
    const auto announce = [](const char *version) {
        return QByteArray(R"({"version": ")") + version + R"(", "msg": "修复打印"})";
    };
    QTest::newRow("newer") << "1.2.3" << ok << announce("1.2.4") << UpdateOutcome::UpdaterStarted;
    QTest::newRow("newer by number") << "1.9.9" << ok << announce("1.10.0") << UpdateOutcome::UpdaterStarted;
    QTest::newRow("newer at the first part") << "1.9.9" << ok << announce("2") << UpdateOutcome::UpdaterStarted;
    QTest::newRow("equal") << "1.2.3" << ok << announce("1.2.3") << UpdateOutcome::UpToDate;
    QTest::newRow("same number, other text") << "1.2.3" << ok << announce("1.2.03") << UpdateOutcome::UpToDate;
    QTest::newRow("older") << "1.2.3" << ok << announce("1.1.9") << UpdateOutcome::UpToDate;
    QTest::newRow("shorter announced") << "1.0.1" << ok << announce("1") << UpdateOutcome::UpToDate;
    QTest::newRow("version missing") << "1.2.3" << ok << QByteArray(R"({"msg": "x"})") << UpdateOutcome::UpToDate;
    QTest::newRow("version not a string")
        << "1.2.3" << ok << QByteArray(R"({"version": 9})") << UpdateOutcome::UpToDate;
    QTest::newRow("array") << "1.2.3" << ok << QByteArray(R"(["9.9.9"])") << UpdateOutcome::UpToDate;
    QTest::newRow("not JSON") << "1.2.3" << ok << QByteArray("<html>9.9.9</html>") << UpdateOutcome::NoAnnouncement;
    QTest::newRow("not found") << "1.2.3" << QByteArray("404 Not Found") << announce("9.9.9")
                               << UpdateOutcome::NoAnnouncement;
}

void TestUpdateCheck::announcement()
{
    QFETCH(QString, local);
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, body);
    QFETCH(UpdateOutcome, outcome);

    m_localVersion = local;
    m_server->status = status;
    m_server->body = body;
    QObject owner;
    // Edition 2 is passed, and the only request the server sees must be the GET of the version
    // file at that edition's path.
    QCOMPARE(checkForUpdate(&owner, 2), outcome);
    QCOMPARE(m_server->requestLines,
             QStringList{QStringLiteral("GET /varo/win/castova/install/version.json HTTP/1.1")});

    // Only a newer version informs the operator with the version and msg text, starts update.exe
    // from the program folder and ends the process with code 0. Every other outcome must touch
    // none of the three hooks.
    if (outcome == UpdateOutcome::UpdaterStarted) {
        const QString version = QJsonDocument::fromJson(body).object().value("version").toString();
        QCOMPARE(m_informed, QStringList{QStringLiteral("新版本：") + version + QStringLiteral("，请更新!\n修复打印")});
        QCOMPARE(m_started, QStringList{path("update.exe")});
        QCOMPARE(m_ended, QList<int>{0});
    } else {
        QVERIFY(m_informed.isEmpty());
        QVERIFY(m_started.isEmpty());
        QVERIFY(m_ended.isEmpty());
    }
}

// Restores the real hooks and overrides only the version, the start and the end, so inform goes
// through the real message dialog. The HTML-like msg must reach the dialog text unchanged.
void TestUpdateCheck::announcementShownInTheMessageDialogAsPlainText()
{
    // The real message dialog, answered by the test.
    UpdateCheckHooks::restore();
    UpdateCheckHooks &hooks = UpdateCheckHooks::current();
    hooks.localVersion = [] { return QStringLiteral("1.0.0"); };
    hooks.startProgram = [this](const QString &program) {
        m_started << program;
        return true;
    };
    hooks.endProcess = [this](int code) { m_ended << code; };

    m_server->body = R"({"version": "1.0.1", "msg": "<b>重要</b> & <a href='x'>更新</a>"})";
    varo::test::DialogAnswerer answerer;
    // Expects exactly one info dialog, with any text, and answers it with the right-hand button so
    // the check can go on.
    answerer.expect(Varo_Dlg_Message::TYPE_INFO, QString(), varo::test::DialogAnswerer::Right);
    QObject owner;
    QCOMPARE(checkForUpdate(&owner, 1), UpdateOutcome::UpdaterStarted);
    QCOMPARE(answerer.shown().size(), 1);
    QCOMPARE(answerer.shown().first().text,
             QStringLiteral("新版本：1.0.1，请更新!\n<b>重要</b> & <a href='x'>更新</a>"));
    // The updater starts only once the operator has read the message.
    QCOMPARE(m_started.size(), 1);
    QCOMPARE(m_ended, QList<int>{0});
}

// When the start hook returns false, the process is not ended. inform is called twice: first with
// the announcement, then with a failure message that names the updater's full path. A warning
// about the failed start is expected in the log.
void TestUpdateCheck::updaterThatCannotStartLetsTheLoginGoOn()
{
    m_startSucceeds = false;
    m_server->body = R"({"version": "1.2.4", "msg": ""})";
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("update\\.exe could not be started"));
    QObject owner;
    QCOMPARE(checkForUpdate(&owner, 1), UpdateOutcome::UpdaterNotStarted);
    QCOMPARE(m_started.size(), 1);
    QVERIFY(m_ended.isEmpty());
    QCOMPARE(m_informed.size(), 2);
    QVERIFY(m_informed.at(1).startsWith(QStringLiteral("更新程序启动失败")));
    QVERIFY(m_informed.at(1).contains(path("update.exe")));
}

// Exercises the real startProgram. It must return false while update.exe is absent. Once a shell
// script with the owner execute bit is written under that name, it must return true, and the
// script creates a marker file.
void TestUpdateCheck::updaterStartedFromTheProgramFolder()
{
    // The real start: a missing updater is not started, a present one is.
    UpdateCheckHooks::restore();
    const auto realStart = UpdateCheckHooks::current().startProgram;
    QVERIFY(!realStart(path("update.exe")));

    const QString marker = path("updater-ran");
    QFile script(path("update.exe"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n");
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    QVERIFY(realStart(path("update.exe")));
    // Polls for up to 5 s, since the started program runs apart from the test and may create the
    // marker later.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 5000);
}

// With the server keeping silent and a 200 ms limit, the check must log that no answer came,
// return NoAnnouncement and neither inform nor start anything. The single recorded request line
// shows the request was sent before the wait ran out.
void TestUpdateCheck::silentServerEndsAtTheTimeLimit()
{
    m_server->silent = true;
    UpdateCheckHooks::current().timeoutMs = 200;
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("no answer from .* within 200 ms"));
    QObject owner;
    QCOMPARE(checkForUpdate(&owner, 1), UpdateOutcome::NoAnnouncement);
    QCOMPARE(m_server->requestLines.size(), 1);
    QVERIFY(m_informed.isEmpty());
    QVERIFY(m_started.isEmpty());
}

// Edition 0, an unknown edition 6 and an empty local version must each return Skipped before any
// request reaches the server.
void TestUpdateCheck::noCheckWithoutFolderOrVersion_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("local");

    QTest::newRow("edition 0") << 0 << "1.2.3";
    QTest::newRow("unknown edition") << 6 << "1.2.3";
    QTest::newRow("no own version") << 1 << "";
}

void TestUpdateCheck::noCheckWithoutFolderOrVersion()
{
    QFETCH(int, edition);
    QFETCH(QString, local);

    m_localVersion = local;
    m_server->body = R"({"version": "9.9.9"})";
    QObject owner;
    QCOMPARE(checkForUpdate(&owner, edition), UpdateOutcome::Skipped);
    QVERIFY(m_server->requestLines.isEmpty());
    QVERIFY(m_started.isEmpty());
}

QTEST_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
