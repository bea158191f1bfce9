// The real Varo program, started as a process in a folder of its own with an
// encrypted local database that remembers one account with auto-login: it
// logs in by itself against the local router test service.

#include "app/ClientSettings.h"
#include "app/LocalDatabase.h"
#include "service/requests/AuthorByUserIdFindRequest.h"
#include "service/requests/EcommerceStoreFindRequest.h"
#include "service/requests/NotApproveCountPickingRequest.h"
#include "service/requests/NotPackCountOutboundRequest.h"
#include "service/requests/NotPickDoneCountOutboundRequest.h"
#include "service/requests/NotPrintCountOutboundRequest.h"
#include "service/requests/NotPrintCountPickingRequest.h"
#include "service/requests/NotPrintPutAwayCountOutboundRequest.h"
#include "service/requests/NotPutAwayCountOutboundRequest.h"
#include "service/requests/NotScanCountOutboundRequest.h"
#include "service/requests/NotShipCountOutboundRequest.h"
#include "service/requests/NotWeightCountOutboundRequest.h"
#include "service/requests/OrderNotPrintCountFreightRequest.h"
#include "service/requests/OutboundNotPrintCountInvoicingRequest.h"
#include "support/TestRouterService.h"
#include "tests/support/TestPaths.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using varo::test::RouterCall;
using varo::test::TestRouterService;

namespace {


QString md5Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QByteArray fileStart(const QString &path, int size)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
}

} // namespace

class TestLoginEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void remembersAndLogsInByItself();

private:
    // Places the program in the folder so that its folder is this one (a hard
    // link where the file system allows, else a copy).
    bool placeProgram();
    void prepareEncryptedDatabase(const QString &account, const QString &hash);

    QScopedPointer<QTemporaryDir> m_dir;
    QString m_folder;
    QProcess m_varo;
};

void TestLoginEndToEnd::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->path() + QLatin1Char('/');
}

void TestLoginEndToEnd::cleanup()
{
    if (m_varo.state() != QProcess::NotRunning) {
        m_varo.kill();
        m_varo.waitForFinished(5000);
    }
    Varo_Process::setExecutableDirectory(QString());
    m_dir.reset();
}

bool TestLoginEndToEnd::placeProgram()
{
    const QString program = m_folder + QStringLiteral("Varo");
    if (::link(QFile::encodeName(varo::test::varoProgramPath()).constData(), QFile::encodeName(program).constData()) == 0)
        return true;
    return QFile::copy(varo::test::varoProgramPath(), program)
           && QFile::setPermissions(program, QFile::permissions(varo::test::varoProgramPath()));
}

void TestLoginEndToEnd::prepareEncryptedDatabase(const QString &account, const QString &hash)
{
    // Any "pos.db" that is not a plain SQLite file makes the deployment's
    // database files encrypted.
    QFile marker(m_folder + QStringLiteral("pos.db"));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.write(QByteArray::fromHex("8b1f3ac2e4d5067f9a1b2c3d4e5f6071"));
    marker.close();

    Varo_Process::setExecutableDirectory(m_folder);
    QVERIFY(isEncryptedDbFile());
    LocalDatabase local;
    QVERIFY(local.isOpen());
    SqliteStatement insert = local.db().compileStatement(QStringLiteral(
        "INSERT INTO VARO_USER (ID, ACCOUNT, LOGIN_PASSWORD, NAME, IS_AUTO_LOGIN, IS_REMEMBER, LAST_UPDATE_TIME)"
        " VALUES(0, ?, ?, '', 1, 1, '2026-01-02 03:04:05')"));
    insert.bind(1, account);
    insert.bind(2, hash);
    QCOMPARE(insert.execDML(), 1);
}

void TestLoginEndToEnd::remembersAndLogsInByItself()
{
    const QString account = QStringLiteral("demo@1001");
    const QString hash = md5Hex("varo-demo");
    QVERIFY(placeProgram());
    prepareEncryptedDatabase(account, hash);
    const QString database = m_folder + QStringLiteral("varo.db");
    QVERIFY(fileStart(database, 16) != QByteArray("SQLite format 3\0", 16));

    TestRouterService service;
    service.addFixtureDir(varo::test::sourcePath(QStringLiteral("tools/testservice/sample")));
    QVERIFY(service.start());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_varo.setProcessEnvironment(environment);
    m_varo.setWorkingDirectory(m_folder);
    m_varo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_varo.setStandardOutputFile(QProcess::nullDevice());
    m_varo.start(m_folder + QStringLiteral("Varo"),
                 {QStringLiteral("/IP:") + service.url(), QStringLiteral("/APPKEY:") + service.appKey(),
                  QStringLiteral("/SECRET:") + service.secret()});
    QVERIFY2(m_varo.waitForStarted(10000), qPrintable(m_varo.errorString()));

    const QStringList expected = {QStringLiteral("api.system.pos.login"),
                                  QStringLiteral("api.transpation.allListCarrier.get"),
                                  QStringLiteral("api.transpation.printTemplate.find"),
                                  QStringLiteral("api.sales.customer.find"), EcommerceStoreFindRequest::methodName()};
    // The main window then asks for the permissions and, on its first tick,
    // for the twelve pending counts.
    const QStringList counts = {
        OrderNotPrintCountFreightRequest::methodName(),      NotPrintCountPickingRequest::methodName(),
        NotApproveCountPickingRequest::methodName(),         NotPickDoneCountOutboundRequest::methodName(),
        NotScanCountOutboundRequest::methodName(),           NotPackCountOutboundRequest::methodName(),
        NotWeightCountOutboundRequest::methodName(),         NotShipCountOutboundRequest::methodName(),
        OutboundNotPrintCountInvoicingRequest::methodName(), NotPrintCountOutboundRequest::methodName(),
        NotPrintPutAwayCountOutboundRequest::methodName(),   NotPutAwayCountOutboundRequest::methodName()};
    const int total = expected.size() + 1 + counts.size();
    QVERIFY2(service.waitForCalls(total, 30000),
             qPrintable(QStringLiteral("%1 calls arrived").arg(service.journal().size())));

    const QList<RouterCall> journal = service.journal();
    QStringList methods;
    for (const RouterCall &call : journal) {
        methods << call.method;
        QVERIFY2(call.signatureOk, qPrintable(call.method));
    }
    QCOMPARE(methods.mid(0, expected.size()), expected);
    QCOMPARE(methods.at(expected.size()), AuthorByUserIdFindRequest::methodName());
    QCOMPARE(journal.at(expected.size()).params.value(QStringLiteral("userId")).toString(), QStringLiteral("20017"));
    QStringList countsAsked = methods.mid(expected.size() + 1, counts.size());
    countsAsked.sort();
    QStringList countsWanted = counts;
    countsWanted.sort();
    QCOMPARE(countsAsked, countsWanted);

    const RouterCall login = journal.first();
    QCOMPARE(login.params.value(QStringLiteral("username")).toString(), QStringLiteral("demo"));
    QCOMPARE(login.params.value(QStringLiteral("tenantid")).toString(), QStringLiteral("1001"));
    QCOMPARE(login.params.value(QStringLiteral("password")).toString(), hash);
    const QString session = journal.at(1).params.value(QStringLiteral("session")).toString();
    QVERIFY(!session.isEmpty());
    for (const RouterCall &call : journal.mid(1))
        QCOMPARE(call.params.value(QStringLiteral("session")).toString(), session);

    // The saved login reaches the file once the program has let go of it.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            try {
                LocalDatabase local;
                SqliteStatement select = local.db().compileStatement(
                    QStringLiteral("SELECT LAST_UPDATE_TIME FROM VARO_USER WHERE ACCOUNT = ?"));
                select.bind(1, account);
                SqliteQuery row = select.execQuery();
                return !row.eof() && row.stringField(QStringLiteral("LAST_UPDATE_TIME")) != "2026-01-02 03:04:05";
            } catch (const SqliteException &) {
                return false;
            }
        }(),
        10000);

    m_varo.kill();
    QVERIFY(m_varo.waitForFinished(10000));

    // Still encrypted: plain SQLite cannot read it without the key.
    QVERIFY(fileStart(database, 16) != QByteArray("SQLite format 3\0", 16));
    SqliteDatabase plain;
    plain.open(database);
    QVERIFY_EXCEPTION_THROWN(plain.execQuery(QStringLiteral("SELECT * FROM VARO_USER")), SqliteException);
    plain.close();
    SqliteDatabase keyed;
    keyed.open(database);
    keyed.setKey(ClientSettings::current().databaseKey.toUtf8());
    SqliteQuery rows = keyed.execQuery(QStringLiteral("SELECT * FROM VARO_USER"));
    QVERIFY(!rows.eof());
    QCOMPARE(rows.stringField(QStringLiteral("ACCOUNT")), account);
    QCOMPARE(rows.stringField(QStringLiteral("LOGIN_PASSWORD")), hash);
    QCOMPARE(rows.intField(QStringLiteral("IS_AUTO_LOGIN")), 1);
}

QTEST_GUILESS_MAIN(TestLoginEndToEnd)
#include "tst_login_e2e.moc"
