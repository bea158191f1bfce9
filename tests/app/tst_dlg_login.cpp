// The login dialog against the local router test service over real HTTP,
// with its local user database in a temporary program folder.

#include "app/LocalDatabase.h"
#include "app/UpdateCheck.h"
#include "app/Varo_Dlg_Login.h"
#include "app/Varo_Dlg_Main.h"
#include "service/Varo_Http.h"
#include "service/Varo_Session.h"
#include "service/requests/AuthorByUserIdFindRequest.h"
#include "service/requests/EcommerceStoreFindRequest.h"
#include "support/AppTestHelpers.h"
#include "support/DialogAnswerer.h"
#include "support/GuiTestHelpers.h"
#include "support/KeyTyping.h"
#include "support/LogCapture.h"
#include "support/PointerGestures.h"
#include "support/RecordingSoundPlayer.h"
#include "support/TestRouterService.h"
#include "tests/support/StationTestHelpers.h"
#include "tests/support/TestPaths.h"
#include "widgets/Varo_ScanRoute.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <optional>

using varo::test::DialogAnswerer;
using varo::test::RouterCall;
using varo::test::RouterReply;
using varo::test::TestRouterService;
using varo::test::unhandledText;

Q_DECLARE_METATYPE(varo::test::RouterReply)

namespace {

const char kSession[] = "5f1b0c3e9a7d4e2b8c6a1d0e3f4b5a69";

QString md5Utf8(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QJsonObject passportReply(const QJsonValue &id)
{
    QJsonObject passportObject{{"userName", QStringLiteral("张三")}, {"userId", "u-17"}, {"createdBy", "u-17"}};
    if (!id.isUndefined())
        passportObject.insert("id", id);
    return QJsonObject{{"passport", passportObject}, {"errors", QJsonArray()}};
}

QJsonArray rows(const QStringList &names)
{
    QJsonArray out;
    int id = 1;
    for (const QString &name : names)
        out.append(QJsonObject{{"id", QString::number(id++)}, {"name", name}});
    return out;
}

// Types text as key events carrying the characters, as a keyboard or an
// input method delivers them (QTest's key clicks know ASCII only).
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// One remembered account as VARO_USER holds it.
struct UserRow
{
    bool found = false;
    qint64 id = 0;
    QString hash, name, time;
    int autoLogin = 0, remember = 0;
};

// Answers every GET with one fixed HTTP reply: the version announcement.
class AnnouncementServer : public QObject
{
public:
    explicit AnnouncementServer(const QByteArray &body)
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this, body] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, body] {
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                              + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

} // namespace

class TestDlgLogin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void accountSplitAndHashAsSent_data();
    void accountSplitAndHashAsSent();
    void successfulLoginStoresSessionUserAndLists();
    void flagsSavedAndRestored_data();
    void flagsSavedAndRestored();
    void loginBeforeTheAutoLoginTimerLogsInOnce();
    void fieldTypedAtAnyPaceLogsInWithAllOfIt_data();
    void fieldTypedAtAnyPaceLogsInWithAllOfIt();
    void freshWindowTakesTheAccountTypedWithoutAClick_data();
    void freshWindowTakesTheAccountTypedWithoutAClick();
    void spaceOnRememberTicksAtOnce();
    void rememberedHashUntilThePasswordIsTyped();
    void rememberedPasswordGivesWayToWhatIsTyped_data();
    void rememberedPasswordGivesWayToWhatIsTyped();
    void anotherAccountLetsGoOfTheRememberedHash();
    void choosingARememberedAccountFillsItsHash();
    void typedOnTheOpenAccountListStandsInTheAccount_data();
    void typedOnTheOpenAccountListStandsInTheAccount();
    void aRememberedAccountTypedAgainKeepsItsPassword_data();
    void aRememberedAccountTypedAgainKeepsItsPassword();
    void escapeOnTheOpenAccountListClosesOnlyTheList_data();
    void escapeOnTheOpenAccountListClosesOnlyTheList();
    void loginFailures_data();
    void loginFailures();
    void serviceStoppedNamesStepCodeAndCause();
    void secondClickDuringALoginStartsNothing();
    void unusableDatabaseLogsInWithoutRememberedUsers();
    void lockedDatabaseShowsTheWindowWithoutRememberedUsers();
    void newerVersionAnnouncedAtStartEndsTheRun();
    void typedWhileTheLoginWorksWaitsInItsField_data();
    void typedWhileTheLoginWorksWaitsInItsField();
    void numberScannedUnderTheCoverIsToldOnTheMainWindow_data();
    void numberScannedUnderTheCoverIsToldOnTheMainWindow();
    void keysReadRightAsTheLoginEndsGoOnFromItsNumber();

private:
    void insertUser(const QString &account, const QString &hash, bool autoLogin, bool remember, const QString &time);
    UserRow userRow(const QString &account);
    void typeAccount(Varo_Dlg_Login &dialog, const QString &account);
    void typePassword(Varo_Dlg_Login &dialog, const QString &password);
    void clickLogin(Varo_Dlg_Login &dialog);
    // alice@1001 (the newest) and bob@1001, both with their password.
    void rememberAliceAndBob();
    // The login shown and its list of remembered accounts opened by a
    // click on its arrow: true once the list is up with the keyboard.
    static bool openAccountList(Varo_Dlg_Login &dialog);

    template <class T> static T *child(Varo_Dlg_Login &dialog, const char *name)
    {
        T *widget = dialog.findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }

    QScopedPointer<QTemporaryDir> m_dir;
    QScopedPointer<TestRouterService> m_service;
    QScopedPointer<DialogAnswerer> m_answerer;
};

void TestDlgLogin::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    Varo_Process::setExecutableDirectory(m_dir->path());
    edition = 0; // no update check unless a test asks for one

    m_service.reset(new TestRouterService);
    QVERIFY(m_service->start());
    varo::test::useTestService(*m_service);
    Varo_Http::setSession(QString());
    Varo_Http::setTimeoutMs(5000);

    // The main window's permission and count queries get the sample replies.
    m_service->addFixtureDir(varo::test::sourcePath(QStringLiteral("tools/testservice/sample")));
    m_service->setReply("api.system.pos.login", RouterReply::json(passportReply(QString::fromLatin1(kSession))));
    m_service->setReply("api.transpation.allListCarrier.get",
                        RouterReply::result(rows({QStringLiteral("顺丰速运"), QStringLiteral("中通快递")})));
    m_service->setReply("api.transpation.printTemplate.find", RouterReply::result(rows({"T1"})));
    m_service->setReply("api.sales.customer.find", RouterReply::result(rows({QStringLiteral("北岸家居")})));
    m_service->setReply(EcommerceStoreFindRequest::methodName(), RouterReply::result(rows({"S1", "S2", "S3"})));

    m_answerer.reset(new DialogAnswerer);
    loginAccount.clear();
    passport = Passport();
    carrierList.clear();
    printTemplateList.clear();
    customerList.clear();
    storeList.clear();
}

void TestDlgLogin::cleanup()
{
    // The main windows that the logins opened (nobody else owns them).
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<Varo_Dlg_Main *>(window))
            delete window;
    }
    m_answerer.reset();
    m_service.reset();
    UpdateCheckHooks::restore();
    Varo_Process::setExecutableDirectory(QString());
    m_dir.reset();
}

void TestDlgLogin::insertUser(const QString &account, const QString &hash, bool autoLogin, bool remember,
                              const QString &time)
{
    LocalDatabase local;
    QVERIFY(local.isOpen());
    SqliteStatement insert = local.db().compileStatement(
        "INSERT INTO VARO_USER (ID, ACCOUNT, LOGIN_PASSWORD, NAME, IS_AUTO_LOGIN, IS_REMEMBER, LAST_UPDATE_TIME)"
        " VALUES(0, ?, ?, '', ?, ?, ?)");
    insert.bind(1, account);
    insert.bind(2, hash);
    insert.bind(3, autoLogin ? 1 : 0);
    insert.bind(4, remember ? 1 : 0);
    insert.bind(5, time);
    QCOMPARE(insert.execDML(), 1);
}

UserRow TestDlgLogin::userRow(const QString &account)
{
    UserRow row;
    LocalDatabase local;
    if (!local.isOpen())
        return row;
    SqliteStatement select = local.db().compileStatement("SELECT * FROM VARO_USER WHERE ACCOUNT = ?");
    select.bind(1, account);
    SqliteQuery query = select.execQuery();
    if (query.eof())
        return row;
    row.found = true;
    row.id = query.int64Field("ID");
    row.hash = query.stringField("LOGIN_PASSWORD");
    row.name = query.stringField("NAME");
    row.time = query.stringField("LAST_UPDATE_TIME");
    row.autoLogin = query.intField("IS_AUTO_LOGIN");
    row.remember = query.intField("IS_REMEMBER");
    return row;
}

void TestDlgLogin::typeAccount(Varo_Dlg_Login &dialog, const QString &account)
{
    auto *edit = child<QLineEdit>(dialog, "m_Edit");
    edit->setFocus();
    edit->selectAll();
    if (account.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        typeText(edit, account);
}

void TestDlgLogin::typePassword(Varo_Dlg_Login &dialog, const QString &password)
{
    auto *edit = child<QLineEdit>(dialog, "ledt_pwd");
    edit->setFocus();
    edit->selectAll();
    typeText(edit, password);
}

void TestDlgLogin::clickLogin(Varo_Dlg_Login &dialog)
{
    // The login waits in nested loops; the click returns when it has ended.
    QTest::mouseClick(child<QPushButton>(dialog, "btn_log"), Qt::LeftButton);
}

void TestDlgLogin::rememberAliceAndBob()
{
    insertUser("alice@1001", md5Utf8("alice-pw"), false, true, "2026-03-01 08:00:00");
    insertUser("bob@1001", md5Utf8("bob-pw"), false, true, "2026-02-01 08:00:00");
}

bool TestDlgLogin::openAccountList(Varo_Dlg_Login &dialog)
{
    if (!varo::test::showActive(dialog))
        return false;
    auto *list = child<QListWidget>(dialog, "list_accounts");
    QTest::mouseClick(child<QPushButton>(dialog, "btn_drop"), Qt::LeftButton);
    return QTest::qWaitFor([list] { return list->isVisible() && list->hasFocus(); }, 5000);
}

void TestDlgLogin::accountSplitAndHashAsSent_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("byReturn");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("tenantid");

    QTest::newRow("one @") << "demo@1001"
                           << "secret1" << false << "demo"
                           << "1001";
    QTest::newRow("split at the last @") << "ops@north@1001"
                                         << "pw" << false << "ops@north"
                                         << "1001";
    QTest::newRow("no @: both the whole text") << "nobody"
                                               << "pw" << true << "nobody"
                                               << "nobody";
    QTest::newRow("@ last: empty tenant") << "demo@"
                                          << "pw" << false << "demo"
                                          << "";
    QTest::newRow("@ first: empty user") << "@1001"
                                         << "pw" << false << ""
                                         << "1001";
    QTest::newRow("non-ASCII password hashed as UTF-8")
        << QStringLiteral("李四@2002") << QStringLiteral("密码9") << true << QStringLiteral("李四") << "2002";
}

void TestDlgLogin::accountSplitAndHashAsSent()
{
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(bool, byReturn);
    QFETCH(QString, username);
    QFETCH(QString, tenantid);

    Varo_Dlg_Login dialog(nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    typeAccount(dialog, account);
    typePassword(dialog, password);
    if (byReturn) // Return in the password field presses the default button
        QTest::keyClick(child<QLineEdit>(dialog, "ledt_pwd"), Qt::Key_Return);
    else
        clickLogin(dialog);

    QTRY_VERIFY_WITH_TIMEOUT(!m_service->calls("api.system.pos.login").isEmpty(), 5000);
    const RouterCall call = m_service->calls("api.system.pos.login").first();
    QVERIFY(call.signatureOk);
    QCOMPARE(call.params.value("username").toString(), username);
    QCOMPARE(call.params.value("tenantid").toString(), tenantid);
    QCOMPARE(call.params.value("password").toString(), md5Utf8(password));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
    QCOMPARE(loginAccount, account);
}

void TestDlgLogin::successfulLoginStoresSessionUserAndLists()
{
    insertUser("old@1001", QString(), false, false, "2026-01-01 08:00:00");
    m_service->setReply("api.sales.customer.find", RouterReply::json(QJsonObject{{"errors", QJsonArray()}}));
    customerList.append(Customer(QJsonObject{{"id", "stale"}}));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    Varo_Dlg_Login dialog(nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    typeAccount(dialog, "demo@1001");
    typePassword(dialog, "varo-demo");
    clickLogin(dialog);

    QVERIFY(m_answerer->shown().isEmpty());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(Varo_Http::sessionId(), QString::fromLatin1(kSession));
    QCOMPARE(loginAccount, QStringLiteral("demo@1001"));
    QCOMPARE(passport.id().toString(), QString::fromLatin1(kSession));
    QCOMPARE(passport.userName().toString(), QStringLiteral("张三"));

    QTRY_COMPARE(m_service->calls(AuthorByUserIdFindRequest::methodName()).size(), 1);
    QStringList methods;
    for (const RouterCall &call : m_service->journal()) {
        methods << call.method;
        QVERIFY2(call.signatureOk, qPrintable(call.method));
        if (call.method != "api.system.pos.login")
            QCOMPARE(call.params.value("session").toString(), QString::fromLatin1(kSession));
    }
    // Then the main window, which asks for the user's permissions at once.
    QCOMPARE(methods, QStringList({"api.system.pos.login", "api.transpation.allListCarrier.get",
                                   "api.transpation.printTemplate.find", "api.sales.customer.find",
                                   EcommerceStoreFindRequest::methodName(), AuthorByUserIdFindRequest::methodName()}));
    QCOMPARE(m_service->lastCall(AuthorByUserIdFindRequest::methodName()).params.value("userId").toString(),
             QStringLiteral("u-17"));
    int mainWindows = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        mainWindows += qobject_cast<Varo_Dlg_Main *>(window) && window->isVisible() ? 1 : 0;
    QCOMPARE(mainWindows, 1);
    QVERIFY(!m_service->lastCall("api.transpation.allListCarrier.get").params.contains("pageSize"));
    for (const QString &method : {QStringLiteral("api.transpation.printTemplate.find"),
                                  QStringLiteral("api.sales.customer.find"), EcommerceStoreFindRequest::methodName()})
        QCOMPARE(m_service->lastCall(method).params.value("pageSize").toString(), QStringLiteral("0"));

    QCOMPARE(carrierList.size(), 2);
    QCOMPARE(carrierList.at(1).name(), QStringLiteral("中通快递"));
    QCOMPARE(printTemplateList.size(), 1);
    QVERIFY(customerList.isEmpty()); // a reply without "result" empties the list
    QCOMPARE(storeList.size(), 3);
    QCOMPARE(storeList.at(2).name(), QStringLiteral("S3"));

    // A first login inserts the row (its id: the session id when numeric, else
    // 0) and, unremembered, keeps no hash; the list now starts with it.
    const UserRow row = userRow("demo@1001");
    QVERIFY(row.found);
    QCOMPARE(row.id, qint64(0));
    QCOMPARE(row.name, QStringLiteral("张三"));
    QCOMPARE(row.hash, QString());
    QCOMPARE(row.remember, 0);
    QVERIFY(QDateTime::fromString(row.time, "yyyy-MM-dd hh:mm:ss") >= before);

    Varo_Dlg_Login next(nullptr);
    auto *list = next.findChild<QListWidget *>("list_accounts");
    QVERIFY(list);
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->data(Qt::UserRole).toString(), QStringLiteral("demo@1001"));
    QCOMPARE(list->item(1)->data(Qt::UserRole).toString(), QStringLiteral("old@1001"));
    QCOMPARE(child<QLineEdit>(next, "m_Edit")->text(), QStringLiteral("demo@1001"));
    QVERIFY(child<QLineEdit>(next, "ledt_pwd")->text().isEmpty());
}

void TestDlgLogin::flagsSavedAndRestored_data()
{
    QTest::addColumn<bool>("storedAuto");
    QTest::addColumn<bool>("storedRemember");
    QTest::addColumn<bool>("uncheckRemember");
    QTest::addColumn<bool>("logsInByItself");
    QTest::addColumn<int>("savedAuto");
    QTest::addColumn<int>("savedRemember");

    QTest::newRow("remember and auto-login") << true << true << false << true << 1 << 1;
    QTest::newRow("remember only") << false << true << false << false << 0 << 1;
    QTest::newRow("auto-login without remember: neither") << true << false << false << false << 0 << 0;
    QTest::newRow("remember unticked drops auto-login") << true << true << true << false << 0 << 0;
}

void TestDlgLogin::flagsSavedAndRestored()
{
    QFETCH(bool, storedAuto);
    QFETCH(bool, storedRemember);
    QFETCH(bool, uncheckRemember);
    QFETCH(bool, logsInByItself);
    QFETCH(int, savedAuto);
    QFETCH(int, savedRemember);

    const QString hash = md5Utf8("stored");
    insertUser("other@1001", md5Utf8("other"), true, true, "2026-01-01 08:00:00");
    insertUser("demo@1001", hash, storedAuto, storedRemember, "2026-03-01 08:00:00");

    Varo_Dlg_Login dialog(nullptr);
    auto *remember = child<QCheckBox>(dialog, "ckbx_remember");
    auto *autoLogin = child<QCheckBox>(dialog, "ckbx_auto_login");
    auto *password = child<QLineEdit>(dialog, "ledt_pwd");
    QCOMPARE(child<QLineEdit>(dialog, "m_Edit")->text(), QStringLiteral("demo@1001"));
    QCOMPARE(remember->isChecked(), storedRemember);
    QCOMPARE(autoLogin->isChecked(), storedAuto);
    QVERIFY(autoLogin->isHidden());
    QCOMPARE(password->text(), storedRemember ? hash : QString());

    if (uncheckRemember) {
        // The operator unticks remember before the timer fires.
        QTest::mouseClick(remember, Qt::LeftButton, {}, QPoint(8, remember->height() / 2));
        QVERIFY(!remember->isChecked());
        QVERIFY(!autoLogin->isChecked());
    }

    if (logsInByItself) {
        QVERIFY(m_service->waitForCalls(5, 5000));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
    } else {
        // Nothing is sent by itself: an auto-login that was pending (remember
        // unticked after it was set) comes and sends nothing.
        const auto *timer = dialog.findChild<QTimer *>(QStringLiteral("autoLoginTimer"));
        QCOMPARE(bool(timer), uncheckRemember);
        if (timer)
            QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 5000);
        QVERIFY(m_service->journal().isEmpty());
        if (!storedRemember)
            typePassword(dialog, "stored");
        clickLogin(dialog);
    }
    const RouterCall call = m_service->calls("api.system.pos.login").value(0);
    QCOMPARE(call.params.value("password").toString(), hash);

    const UserRow row = userRow("demo@1001");
    QCOMPARE(row.autoLogin, savedAuto);
    QCOMPARE(row.remember, savedRemember);
    QCOMPARE(row.hash, savedRemember ? hash : QString());

    Varo_Dlg_Login next(nullptr);
    QCOMPARE(child<QCheckBox>(next, "ckbx_remember")->isChecked(), savedRemember == 1);
    QCOMPARE(child<QCheckBox>(next, "ckbx_auto_login")->isChecked(), savedAuto == 1);
    QCOMPARE(child<QLineEdit>(next, "ledt_pwd")->property("password").toString(), savedRemember ? hash : QString());
}

void TestDlgLogin::loginBeforeTheAutoLoginTimerLogsInOnce()
{
    insertUser("demo@1001", md5Utf8("stored"), true, true, "2026-03-01 08:00:00");
    Varo_Dlg_Login dialog(nullptr);
    const auto *timer = dialog.findChild<QTimer *>(QStringLiteral("autoLoginTimer"));
    QVERIFY(timer && timer->isActive());
    clickLogin(dialog); // at once, before the half second is up
    QVERIFY(!dialog.isVisible());
    // The auto-login's time comes and goes.
    QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 5000);
    QCoreApplication::processEvents();
    QCOMPARE(m_service->calls("api.system.pos.login").size(), 1);
    int mainWindows = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        mainWindows += qobject_cast<Varo_Dlg_Main *>(window) ? 1 : 0;
    QCOMPARE(mainWindows, 1);
}

void TestDlgLogin::fieldTypedAtAnyPaceLogsInWithAllOfIt_data()
{
    QTest::addColumn<QString>("typed"); // the field typed into last, ending with Return
    QTest::addColumn<QString>("head");  // a person's start before a pause to read on; "device": a badge
                                        // reader's or password manager's burst; empty: a person's uneven pace;
                                        // "rolled": a fast typist's, the last keys rolled

    QTest::newRow("password by a device") << "ledt_pwd"
                                          << "device";
    QTest::newRow("account by a device") << "m_Edit"
                                         << "device";
    QTest::newRow("password in chunks") << "ledt_pwd"
                                        << "varo-";
    QTest::newRow("password unevenly") << "ledt_pwd" << QString();
    QTest::newRow("account in chunks") << "m_Edit"
                                       << "demo@";
    QTest::newRow("account unevenly") << "m_Edit" << QString();
    QTest::newRow("password, the last keys rolled") << "ledt_pwd"
                                                    << "rolled";
    QTest::newRow("account, the last keys rolled") << "m_Edit"
                                                   << "rolled";
}

// A badge reader or a password manager types at a scanner's pace, a person
// at their own uneven one, pausing to read; either ends with Return, and that
// Return logs in with all that was typed, the start before a pause included:
// the service lets them in.
void TestDlgLogin::fieldTypedAtAnyPaceLogsInWithAllOfIt()
{
    QFETCH(QString, typed);
    QFETCH(QString, head);
    const QString account = QStringLiteral("demo@1001");
    const QString password = QStringLiteral("varo-demo");
    // The service knows this account with this password only.
    m_service->setHandler("api.system.pos.login", [password](const RouterCall &call) {
        if (call.params.value("username").toString() == "demo" && call.params.value("tenantid").toString() == "1001"
            && call.params.value("password").toString() == md5Utf8(password))
            return RouterReply::json(passportReply(QString::fromLatin1(kSession)));
        return RouterReply::error("40", "用户名或密码错误");
    });

    Varo_Dlg_Login dialog(nullptr);
    QVERIFY(varo::test::showActive(dialog));
    // The other field is filled in by hand first.
    if (typed == "ledt_pwd")
        typeAccount(dialog, account);
    else
        typePassword(dialog, password);
    auto *field = child<QLineEdit>(dialog, qPrintable(typed));
    field->setFocus();
    field->selectAll();
    const QString text = typed == "ledt_pwd" ? password : account;
    if (head == "device")
        varo::test::typeAsScanner(&dialog, text);
    else if (head == "rolled")
        varo::test::typeRolling(&dialog, text, {30, 50, 60});
    else if (head.isEmpty())
        varo::test::typeUnevenly(&dialog, text);
    else
        varo::test::typeInChunks(&dialog, head, text.mid(head.size()));

    QTRY_COMPARE_WITH_TIMEOUT(m_service->calls("api.system.pos.login").size(), 1, 5000);
    const RouterCall call = m_service->calls("api.system.pos.login").first();
    QCOMPARE(call.params.value("username").toString(), QStringLiteral("demo"));
    QCOMPARE(call.params.value("tenantid").toString(), QStringLiteral("1001"));
    QCOMPARE(call.params.value("password").toString(), md5Utf8(password));
    QCOMPARE(child<QLineEdit>(dialog, "m_Edit")->text(), account);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
    QVERIFY(m_answerer->messageTexts().isEmpty());
    QCOMPARE(loginAccount, account);
}

void TestDlgLogin::freshWindowTakesTheAccountTypedWithoutAClick_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<bool>("unevenly"); // else at a person's steady pace
    QTest::newRow("a person") << 1 << false;
    QTest::newRow("unevenly") << 1 << true;
    QTest::newRow("full screen, a person") << 4 << false;
    QTest::newRow("full screen, unevenly") << 4 << true;
}

// No account remembered (a fresh database): the window shows with the
// keyboard in the account field, so the operator types the account, Tab,
// the password and Return without a click, and all of it logs in.
void TestDlgLogin::freshWindowTakesTheAccountTypedWithoutAClick()
{
    QFETCH(int, edition);
    QFETCH(bool, unevenly);
    // The version check finds nothing newer, on a server of the test's own.
    AnnouncementServer server(R"({"version": "0.0.1", "msg": ""})");
    QFile settings(m_dir->path() + "/client.json");
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(QStringLiteral(R"({"updateHost": "127.0.0.1:%1"})").arg(server.port()).toUtf8());
    settings.close();
    UpdateCheckHooks::current().localVersion = [] { return QStringLiteral("1.2.3"); };
    ::edition = edition;
    varo::test::RecordingSoundPlayer sounds;

    Varo_Dlg_Login dialog(nullptr);
    QVERIFY(varo::test::showActive(dialog));
    QCOMPARE(bool(dialog.windowState() & Qt::WindowFullScreen), edition == 4);
    if (unevenly)
        varo::test::typeUnevenly(&dialog, QStringLiteral("demo@1001"), false);
    else
        varo::test::typeAsPerson(&dialog, QStringLiteral("demo@1001"), false);
    varo::test::pressAfter(&dialog, Qt::Key_Tab, 300);
    varo::test::typeAsPerson(&dialog, QStringLiteral("varo-demo"));

    QTRY_COMPARE_WITH_TIMEOUT(m_service->calls("api.system.pos.login").size(), 1, 5000);
    const RouterCall call = m_service->calls("api.system.pos.login").first();
    QCOMPARE(call.params.value("username").toString(), QStringLiteral("demo"));
    QCOMPARE(call.params.value("tenantid").toString(), QStringLiteral("1001"));
    QCOMPARE(call.params.value("password").toString(), md5Utf8(QStringLiteral("varo-demo")));
    QCOMPARE(sounds.errorTones(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
    QCOMPARE(loginAccount, QStringLiteral("demo@1001"));
}

// Space on the focused check box ticks it with the tap itself, not with the
// next key.
void TestDlgLogin::spaceOnRememberTicksAtOnce()
{
    Varo_Dlg_Login dialog(nullptr);
    QVERIFY(varo::test::showActive(dialog));
    auto *remember = child<QCheckBox>(dialog, "ckbx_remember");
    QVERIFY(!remember->isChecked());
    child<QLineEdit>(dialog, "ledt_pwd")->setFocus();
    varo::test::pressAsPerson(&dialog, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), remember);

    varo::test::pressAsPerson(&dialog, Qt::Key_Space);
    QVERIFY(remember->isChecked());
    varo::test::pressAsPerson(&dialog, Qt::Key_Space);
    QVERIFY(!remember->isChecked());
    // Nothing was sent by the taps.
    QVERIFY(m_service->journal().isEmpty());
}

void TestDlgLogin::rememberedHashUntilThePasswordIsTyped()
{
    const QString hash = md5Utf8("stored");
    insertUser("demo@1001", hash, false, true, "2026-03-01 08:00:00");

    Varo_Dlg_Login dialog(nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *password = child<QLineEdit>(dialog, "ledt_pwd");
    QCOMPARE(password->property("password").toString(), hash);
    // One typed character: the typed text is hashed, not the stored hash.
    password->setFocus();
    password->end(false);
    QTest::keyClick(password, Qt::Key_A);
    QVERIFY(!password->property("password").isValid());
    clickLogin(dialog);

    QCOMPARE(m_service->lastCall("api.system.pos.login").params.value("password").toString(), md5Utf8(hash + "a"));
    QCOMPARE(userRow("demo@1001").hash, md5Utf8(hash + "a"));
}

void TestDlgLogin::rememberedPasswordGivesWayToWhatIsTyped_data()
{
    QTest::addColumn<QString>("gesture");  // on the password field: none, "click", "twice" (later), "double"
    QTest::addColumn<bool>("fromAccount"); // a click in the account field took the keyboard there first

    QTest::newRow("typed as the window shows it") << QString() << false;
    QTest::newRow("a click while it has the keyboard") << "click" << false;
    QTest::newRow("a second click") << "twice" << true;
    QTest::newRow("a double click") << "double" << true;
}

// The remembered password is out of date (changed elsewhere): wherever the
// window or the operator's clicks leave the keyboard in it, the one they
// type replaces it whole, and that is what the login sends.
void TestDlgLogin::rememberedPasswordGivesWayToWhatIsTyped()
{
    QFETCH(QString, gesture);
    QFETCH(bool, fromAccount);
    insertUser("demo@1001", md5Utf8("old-pw"), false, true, "2026-03-01 08:00:00");

    Varo_Dlg_Login dialog(nullptr);
    QVERIFY(varo::test::showActive(dialog));
    auto *password = child<QLineEdit>(dialog, "ledt_pwd");
    QCOMPARE(QApplication::focusWidget(), password);
    if (fromAccount) {
        auto *account = child<QLineEdit>(dialog, "m_Edit");
        varo::test::clickAt(account, account->rect().center());
        QCOMPARE(QApplication::focusWidget(), account);
    }
    // Among its dots.
    const QPoint middle = password->rect().center();
    if (gesture == "click")
        varo::test::clickAt(password, middle);
    else if (!gesture.isEmpty())
        varo::test::clickTwiceAt(password, middle, gesture == "double" ? 150 : 900);
    QCOMPARE(QApplication::focusWidget(), password);
    QCOMPARE(password->selectedText(), md5Utf8("old-pw"));

    varo::test::typeAsPerson(&dialog, QStringLiteral("varo-demo"));
    QTRY_COMPARE(m_service->calls("api.system.pos.login").size(), 1);
    QCOMPARE(m_service->calls("api.system.pos.login").first().params.value("password").toString(),
             md5Utf8(QStringLiteral("varo-demo")));
}

void TestDlgLogin::anotherAccountLetsGoOfTheRememberedHash()
{
    insertUser("alice@1001", md5Utf8("alice-pw"), false, true, "2026-03-01 08:00:00");

    Varo_Dlg_Login dialog(nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *password = child<QLineEdit>(dialog, "ledt_pwd");
    QCOMPARE(password->text(), md5Utf8("alice-pw"));

    typeAccount(dialog, "bob@1001");
    QVERIFY(!password->property("password").isValid());
    QVERIFY(password->text().isEmpty());
    typePassword(dialog, "bob-pw");
    clickLogin(dialog);

    const RouterCall call = m_service->lastCall("api.system.pos.login");
    QCOMPARE(call.params.value("username").toString(), QStringLiteral("bob"));
    QCOMPARE(call.params.value("password").toString(), md5Utf8("bob-pw"));
    QVERIFY(userRow("bob@1001").found);
    QCOMPARE(userRow("alice@1001").hash, md5Utf8("alice-pw"));
}

void TestDlgLogin::choosingARememberedAccountFillsItsHash()
{
    rememberAliceAndBob();
    insertUser("carol@1001", QString(), false, false, "2026-01-01 08:00:00");

    Varo_Dlg_Login dialog(nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *list = child<QListWidget>(dialog, "list_accounts");
    auto *password = child<QLineEdit>(dialog, "ledt_pwd");
    auto *remember = child<QCheckBox>(dialog, "ckbx_remember");
    QCOMPARE(list->count(), 3);

    const auto choose = [&](int row) {
        if (!list->isVisible()) // choosing leaves the list open
            QTest::mouseClick(child<QPushButton>(dialog, "btn_drop"), Qt::LeftButton);
        QTRY_VERIFY(list->isVisible());
        QListWidgetItem *item = list->item(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    };

    choose(1);
    QCOMPARE(child<QLineEdit>(dialog, "m_Edit")->text(), QStringLiteral("bob@1001"));
    QCOMPARE(password->text(), md5Utf8("bob-pw"));
    QVERIFY(remember->isChecked());

    // An account without remember: the field stays empty, the flag follows it.
    choose(2);
    QVERIFY(password->text().isEmpty());
    QVERIFY(!password->property("password").isValid());
    QVERIFY(!remember->isChecked());

    choose(1);
    clickLogin(dialog);
    const RouterCall call = m_service->lastCall("api.system.pos.login");
    QCOMPARE(call.params.value("username").toString(), QStringLiteral("bob"));
    QCOMPARE(call.params.value("password").toString(), md5Utf8("bob-pw"));
}

void TestDlgLogin::typedOnTheOpenAccountListStandsInTheAccount_data()
{
    QTest::addColumn<int>("gap"); // typeAtPace's pace, the Return included
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("password"); // typed first, then the account emptied; none: alice's remembered
    QTest::addColumn<bool>("withReturn");  // else ended by a person's pause

    const QString scan = QStringLiteral("ZT7300000005");
    QTest::newRow("a scanner") << 0 << scan << "" << true;
    QTest::newRow("0.5 ms a key") << -1 << scan << "" << true;
    QTest::newRow("46 ms a key") << 46 << scan << "" << true;
    QTest::newRow("100 ms a key") << 100 << scan << "" << true;
    QTest::newRow("password typed, account emptied, 5 ms a key") << 5 << "zz@1001"
                                                                 << "zz-pw" << true;
    QTest::newRow("password typed, account emptied, 110 ms a key") << 110 << "zz@1001"
                                                                   << "zz-pw" << true;
    QTest::newRow("password typed, account emptied, 200 ms a key, a pause") << 200 << "zz@1001"
                                                                            << "zz-pw" << false;
}

// The list of remembered accounts is open: what is typed there, at whatever
// pace, stands as the account field's whole text, as typed there, and its
// Return logs nobody in (selected then, with the error tone); the password
// typed before stays. The operator's own Return after it presses 登录 with
// that account.
void TestDlgLogin::typedOnTheOpenAccountListStandsInTheAccount()
{
    QFETCH(int, gap);
    QFETCH(QString, typed);
    QFETCH(QString, password);
    QFETCH(bool, withReturn);
    const QString login = QStringLiteral("api.system.pos.login");
    rememberAliceAndBob();

    varo::test::RecordingSoundPlayer sounds;
    Varo_Dlg_Login dialog(nullptr);
    auto *account = child<QLineEdit>(dialog, "m_Edit");
    auto *passwordField = child<QLineEdit>(dialog, "ledt_pwd");
    QVERIFY(varo::test::showActive(dialog));
    if (!password.isEmpty()) {
        QTest::mouseClick(passwordField, Qt::LeftButton);
        QTRY_VERIFY(passwordField->hasFocus());
        varo::test::pressAsPerson(&dialog, Qt::Key_A, Qt::ControlModifier);
        varo::test::typeAsPerson(&dialog, password, false);
        QTest::mouseClick(account, Qt::LeftButton);
        QTRY_VERIFY(account->hasFocus());
        varo::test::pressAsPerson(&dialog, Qt::Key_A, Qt::ControlModifier);
        varo::test::pressAsPerson(&dialog, Qt::Key_Backspace);
        QCOMPARE(account->text(), QString());
    }
    QVERIFY(openAccountList(dialog));
    varo::test::pauseTyping(1000);

    varo::test::typeAtPace(&dialog, typed, gap, withReturn);

    QTRY_COMPARE(account->text(), typed);
    QCOMPARE(account->selectedText(), withReturn ? typed : QString());
    QTRY_VERIFY(account->hasFocus() && !child<QListWidget>(dialog, "list_accounts")->isVisible());
    // Another account typed lets go of alice's remembered password.
    QCOMPARE(passwordField->text(), password);
    QVERIFY(m_service->calls(login).isEmpty());
    QCOMPARE(sounds.errorTones(), withReturn ? 1 : 0);
    QVERIFY(dialog.isVisible());
    QVERIFY(m_answerer->messageTexts().isEmpty());

    varo::test::pauseTyping(1000);
    varo::test::pressAsPerson(&dialog, Qt::Key_Return);
    QTRY_COMPARE(m_service->calls(login).size(), 1);
    const RouterCall call = m_service->lastCall(login);
    QCOMPARE(call.params.value("username").toString(), typed.section('@', 0, 0));
    QCOMPARE(call.params.value("tenantid").toString(), typed.contains('@') ? typed.section('@', 1) : typed);
    QCOMPARE(call.params.value("password").toString(), md5Utf8(password));
    QCOMPARE(sounds.errorTones(), withReturn ? 1 : 0);
}

void TestDlgLogin::aRememberedAccountTypedAgainKeepsItsPassword_data()
{
    QTest::addColumn<bool>("onList"); // typed on the open list, else over the account field's text
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent"); // the password whose hash the login sends

    QTest::newRow("alice, over the field's text") << false << "alice@1001" << "alice-pw";
    QTest::newRow("alice, on the open list") << true << "alice@1001" << "alice-pw";
    QTest::newRow("bob, the one not shown, on the open list") << true << "bob@1001" << "bob-pw";
}

// A remembered account typed by hand in full is that account: its
// remembered password stands, and the operator's Return logs it in, as a
// click on it in the list would.
void TestDlgLogin::aRememberedAccountTypedAgainKeepsItsPassword()
{
    QFETCH(bool, onList);
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    const QString login = QStringLiteral("api.system.pos.login");
    rememberAliceAndBob();

    Varo_Dlg_Login dialog(nullptr);
    auto *account = child<QLineEdit>(dialog, "m_Edit");
    auto *password = child<QLineEdit>(dialog, "ledt_pwd");
    QVERIFY(varo::test::showActive(dialog));
    if (onList) {
        QVERIFY(openAccountList(dialog));
    } else {
        QTest::mouseClick(account, Qt::LeftButton);
        QTRY_VERIFY(account->hasFocus());
        varo::test::pressAsPerson(&dialog, Qt::Key_A, Qt::ControlModifier);
    }
    varo::test::pauseTyping(1000);
    varo::test::typeAsPerson(&dialog, typed, false);
    QTRY_COMPARE(account->text(), typed);
    QCOMPARE(password->text(), md5Utf8(sent));

    varo::test::pauseTyping(1000);
    QTRY_VERIFY(account->hasFocus());
    varo::test::pressAsPerson(&dialog, Qt::Key_Return);
    QTRY_COMPARE(m_service->calls(login).size(), 1);
    QCOMPARE(m_service->lastCall(login).params.value("password").toString(), md5Utf8(sent));
}

void TestDlgLogin::escapeOnTheOpenAccountListClosesOnlyTheList_data()
{
    QTest::addColumn<int>("repeats"); // the key held: its auto-repeats

    QTest::newRow("pressed") << 0;
    QTest::newRow("held") << 12;
}

// Escape on the open list of remembered accounts closes the list alone: the
// login stays on screen with the account shown, the program runs on, and
// the operator's Return then logs in.
void TestDlgLogin::escapeOnTheOpenAccountListClosesOnlyTheList()
{
    QFETCH(int, repeats);
    const QString login = QStringLiteral("api.system.pos.login");
    rememberAliceAndBob();

    Varo_Dlg_Login dialog(nullptr);
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
    QVERIFY(openAccountList(dialog));
    auto *list = child<QListWidget>(dialog, "list_accounts");

    if (repeats == 0)
        varo::test::pressAsPerson(&dialog, Qt::Key_Escape);
    else
        varo::test::holdKey(&dialog, Qt::Key_Escape, repeats);

    QTRY_VERIFY(!list->isVisible());
    QVERIFY(!child<QPushButton>(dialog, "btn_drop")->isChecked());
    QVERIFY(dialog.isVisible());
    QCOMPARE(lastWindowClosed.count(), 0);
    QCOMPARE(child<QLineEdit>(dialog, "m_Edit")->text(), QStringLiteral("alice@1001"));
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(dialog, "m_Edit"));
    QVERIFY(m_service->calls(login).isEmpty());

    varo::test::pauseTyping(1000);
    varo::test::pressAsPerson(&dialog, Qt::Key_Return);
    QTRY_COMPARE(m_service->calls(login).size(), 1);
    QCOMPARE(m_service->lastCall(login).params.value("username").toString(), QStringLiteral("alice"));
}

void TestDlgLogin::loginFailures_data()
{
    QTest::addColumn<QString>("failingMethod");
    QTest::addColumn<RouterReply>("reply");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("listsLoaded"); // -1: nothing of the login is kept

    const QString login = "api.system.pos.login";
    QTest::newRow("service refuses the login") << login << RouterReply::error("40", QStringLiteral("用户名或密码错误"))
                                               << QStringLiteral("用户名或密码错误") << -1;
    QTest::newRow("login error list") << login << RouterReply::errors({QStringLiteral("账号已停用")})
                                      << QStringLiteral("账号已停用") << -1;
    QTest::newRow("passport without id") << login << RouterReply::json(passportReply(QJsonValue::Undefined))
                                         << QStringLiteral("登录失败! 未获得SessionId...") << -1;
    QTest::newRow("passport id a number")
        << login << RouterReply::json(passportReply(4711)) << QStringLiteral("登录失败! 未获得SessionId...") << -1;
    QTest::newRow("passport id empty") << login << RouterReply::json(passportReply(QString()))
                                       << QStringLiteral("登录失败! 未获得SessionId...") << -1;
    QTest::newRow("carriers") << "api.transpation.allListCarrier.get"
                              << RouterReply::error("50", QStringLiteral("承运商服务不可用"))
                              << QStringLiteral("获取承运商信息失败!\n承运商服务不可用") << 0;
    QTest::newRow("print templates") << "api.transpation.printTemplate.find" << RouterReply::error("50", "down")
                                     << QStringLiteral("获取打印模板信息失败!\ndown") << 1;
    QTest::newRow("customers") << "api.sales.customer.find" << RouterReply::error("50", "down")
                               << QStringLiteral("获取客户信息失败!\ndown") << 2;
    QTest::newRow("stores") << EcommerceStoreFindRequest::methodName() << RouterReply::error("50", "down")
                            << QStringLiteral("获取店铺信息失败!\ndown") << 3;
    // No text from the service: the step and the code, never an empty box.
    QTest::newRow("login reply not JSON") << login << RouterReply::raw("<html>gateway</html>")
                                          << QStringLiteral("登录失败（服务器回复无法解析，错误代码 -1）") << -1;
    QTest::newRow("customers HTTP 500") << "api.sales.customer.find" << RouterReply::httpStatus(500)
                                        << QStringLiteral("获取客户信息失败!（服务器返回 HTTP 500，错误代码 401）")
                                        << 2;
}

void TestDlgLogin::loginFailures()
{
    QFETCH(QString, failingMethod);
    QFETCH(RouterReply, reply);
    QFETCH(QString, message);
    QFETCH(int, listsLoaded);

    m_service->script(failingMethod, reply);
    // The lists of an earlier login; a failing list and the later ones keep them.
    const Carrier oldCarrier(QJsonObject{{"id", "old"}});
    carrierList = {oldCarrier};
    printTemplateList = {PrintTemplate(QJsonObject{{"carrierId", "old"}})};
    customerList = {Customer(QJsonObject{{"id", "old"}})};
    storeList = {EcommerceStore(QJsonObject{{"id", "old"}})};
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, message, DialogAnswerer::Right);

    Varo_Dlg_Login dialog(nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    typeAccount(dialog, "demo@1001");
    typePassword(dialog, "pw");
    clickLogin(dialog);

    QCOMPARE(m_answerer->shown().size(), 1);
    QCOMPARE(m_answerer->shown().first().text, message);
    QVERIFY(dialog.isVisible());

    const bool kept = listsLoaded >= 0;
    QCOMPARE(Varo_Http::sessionId(), kept ? QString::fromLatin1(kSession) : QString());
    QCOMPARE(userRow("demo@1001").found, kept);
    QCOMPARE(loginAccount, kept ? QStringLiteral("demo@1001") : QString());
    QCOMPARE(passport.id().isUndefined(), !kept);
    const QList<bool> reloaded = {carrierList.first().id() != "old", printTemplateList.first().carrierId() != "old",
                                  customerList.first().id() != "old", storeList.first().id() != "old"};
    for (int i = 0; i < reloaded.size(); ++i)
        QCOMPARE(reloaded.at(i), i < listsLoaded);

    // The dialog stays usable: the next try goes through.
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, QString(), DialogAnswerer::Right);
    clickLogin(dialog);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(m_answerer->shown().size(), 1);
    QCOMPARE(Varo_Http::sessionId(), QString::fromLatin1(kSession));
}

void TestDlgLogin::serviceStoppedNamesStepCodeAndCause()
{
    m_service->stop();
    // The cause in the operator's words, beside the code.
    const QString message = QStringLiteral("登录失败（连接被拒绝，错误代码 1）");
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, message, DialogAnswerer::Right);

    Varo_Dlg_Login dialog(nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    typeAccount(dialog, "demo@1001");
    typePassword(dialog, "pw");
    varo::test::LogCapture log;
    clickLogin(dialog);

    QCOMPARE(m_answerer->shown().size(), 1);
    QCOMPARE(m_answerer->shown().first().text, message);
    QVERIFY(dialog.isVisible());
    QVERIFY(Varo_Http::sessionId().isEmpty());
    // The log has the cause the box leaves out.
    const QStringList cause =
        log.warningsWith({QStringLiteral("api.system.pos.login"), QStringLiteral("network error 1"),
                          QStringLiteral("Connection refused")});
    QVERIFY2(!cause.isEmpty(), qPrintable(log.warnings().join('\n')));
}

void TestDlgLogin::secondClickDuringALoginStartsNothing()
{
    m_service->setReply("api.system.pos.login",
                        RouterReply::json(passportReply(QString::fromLatin1(kSession))).delayed(400));
    Varo_Dlg_Login dialog(nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    typeAccount(dialog, "demo@1001");
    typePassword(dialog, "pw");

    auto *button = child<QPushButton>(dialog, "btn_log");
    int clicksDuring = 0;
    // Clicks delivered while the busy dialog waits for the reply.
    QTimer::singleShot(150, &dialog, [&] {
        button->click();
        ++clicksDuring;
    });
    QTimer::singleShot(250, &dialog, [&] {
        QTest::keyClick(child<QLineEdit>(dialog, "ledt_pwd"), Qt::Key_Return);
        ++clicksDuring;
    });
    clickLogin(dialog);

    QCOMPARE(clicksDuring, 2);
    QCOMPARE(m_service->calls("api.system.pos.login").size(), 1);
    QCOMPARE(m_service->calls("api.transpation.allListCarrier.get").size(), 1);
    QVERIFY(!dialog.isVisible());
}

void TestDlgLogin::unusableDatabaseLogsInWithoutRememberedUsers()
{
    QFile damaged(m_dir->path() + "/varo.db");
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Local user database .* not usable"));
    Varo_Dlg_Login dialog(nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(child<QListWidget>(dialog, "list_accounts")->count(), 0);
    QVERIFY(child<QLineEdit>(dialog, "m_Edit")->text().isEmpty());

    typeAccount(dialog, "demo@1001");
    typePassword(dialog, "pw");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Local user database .* not usable"));
    clickLogin(dialog);
    QVERIFY(m_answerer->shown().isEmpty());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(Varo_Http::sessionId(), QString::fromLatin1(kSession));
    QCOMPARE(storeList.size(), 3);
}

void TestDlgLogin::lockedDatabaseShowsTheWindowWithoutRememberedUsers()
{
    insertUser("demo@1001", "hash", false, true, "2026-12-01 08:00:00");
    // Another program holds the database locked for as long as it likes.
    LocalDatabase other;
    QVERIFY(other.isOpen());
    other.db().execDML(QStringLiteral("BEGIN EXCLUSIVE"));

    varo::test::LogCapture log;
    Varo_Dlg_Login dialog(nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(child<QListWidget>(dialog, "list_accounts")->count(), 0);
    QVERIFY(child<QLineEdit>(dialog, "m_Edit")->text().isEmpty());
    QVERIFY2(!log.warningsWith({"varo.db", "database is locked"}).isEmpty(), qPrintable(log.warnings().join('\n')));

    other.db().execDML(QStringLiteral("COMMIT"));
}

void TestDlgLogin::newerVersionAnnouncedAtStartEndsTheRun()
{
    AnnouncementServer server(R"({"version": "1.2.4", "msg": "修复称重"})");
    QFile settings(m_dir->path() + "/client.json");
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(QStringLiteral(R"({"updateHost": "127.0.0.1:%1"})").arg(server.port()).toUtf8());
    settings.close();

    QStringList told;
    QList<int> ended;
    UpdateCheckHooks &hooks = UpdateCheckHooks::current();
    hooks.localVersion = [] { return QStringLiteral("1.2.3"); };
    hooks.inform = [&told](const QString &text) { told << text; };
    hooks.startProgram = [](const QString &) { return true; };
    hooks.endProcess = [&ended](int code) { ended << code; };
    edition = 1;

    Varo_Dlg_Login dialog(nullptr);
    QCOMPARE(told, QStringList{QStringLiteral("新版本：1.2.4，请更新!\n修复称重")});
    QCOMPARE(ended, QList<int>{0});
    QVERIFY(m_service->journal().isEmpty());
}

void TestDlgLogin::typedWhileTheLoginWorksWaitsInItsField_data()
{
    QTest::addColumn<QString>("field");     // the field with the keyboard
    QTest::addColumn<bool>("underRefusal"); // typed under "用户名或密码错误", else while the login waits
    QTest::addColumn<int>("gap");           // typeAtPace's pace; 200: a person
    QTest::addColumn<bool>("remembered");   // the refused password is the remembered hash
    QTest::addColumn<bool>("withReturn");   // else the typing ends by its pause

    QTest::newRow("password scanned while the login waits") << "ledt_pwd" << false << 0 << false << true;
    QTest::newRow("password at 0.5 ms a key while the login waits") << "ledt_pwd" << false << -1 << false << true;
    QTest::newRow("password typed by a person while the login waits") << "ledt_pwd" << false << 200 << false << true;
    QTest::newRow("password scanned under the refusal") << "ledt_pwd" << true << 0 << false << true;
    QTest::newRow("new password scanned under the refusal of the remembered one")
        << "ledt_pwd" << true << 0 << true << true;
    QTest::newRow("account scanned while the login waits") << "m_Edit" << false << 0 << false << true;
    QTest::newRow("account scanned under the refusal") << "m_Edit" << true << 0 << false << true;
    // Retyped under the refusal with no Return: the pause ends it, and the
    // Return that closes the message leaves it in the field all the same.
    QTest::newRow("password typed by a person under the refusal, ended by its pause")
        << "ledt_pwd" << true << 120 << false << false;
    QTest::newRow("password at 5 ms a key under the refusal, ended by its pause")
        << "ledt_pwd" << true << 5 << false << false;
    QTest::newRow("account typed by a person under the refusal, ended by its pause")
        << "m_Edit" << true << 150 << false << false;
}

// The first try is refused. What the operator scans or types meanwhile
// (while the login call waits, or under its refusal) stands in the field
// that had the keyboard once the dialog is free, and sends nothing; the
// next Return sends it, and the service lets them in. It is never shown in
// words, nor written to the log.
void TestDlgLogin::typedWhileTheLoginWorksWaitsInItsField()
{
    QFETCH(QString, field);
    QFETCH(bool, underRefusal);
    QFETCH(int, gap);
    QFETCH(bool, remembered);
    QFETCH(bool, withReturn);
    const QString login = QStringLiteral("api.system.pos.login");
    const QString refusal = QStringLiteral("用户名或密码错误");
    const QString account = QStringLiteral("demo@1001");
    const QString password = QStringLiteral("varo-demo");
    m_service->setHandler(login, [password, refusal](const RouterCall &call) {
        if (call.params.value("username").toString() == "demo" && call.params.value("tenantid").toString() == "1001"
            && call.params.value("password").toString() == md5Utf8(password))
            return RouterReply::json(passportReply(QString::fromLatin1(kSession)));
        return RouterReply::error("40", refusal);
    });
    if (!underRefusal)
        m_service->script(login, RouterReply::error("40", refusal).heldUntilReleased());
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, refusal,
                       underRefusal ? DialogAnswerer::LeaveOpen : DialogAnswerer::Right);
    const bool ofPassword = field == "ledt_pwd";
    if (remembered)
        insertUser(account, md5Utf8("old-pw"), false, true, "2026-03-01 08:00:00");

    varo::test::FakeGuardClock clock;
    Varo_Dlg_Login dialog(nullptr);
    QVERIFY(varo::test::showActive(dialog));
    if (!remembered) {
        typeAccount(dialog, ofPassword ? account : QStringLiteral("demo@1002"));
        typePassword(dialog, ofPassword ? QStringLiteral("old-pw") : password);
    }
    auto *edit = child<QLineEdit>(dialog, qPrintable(field));
    edit->setFocus();
    const QString typed = ofPassword ? password : account;
    const auto typeIt = [&] { varo::test::typeAtPace(&dialog, typed, gap, withReturn); };

    varo::test::LogCapture log;
    bool typedMeanwhile = false;
    if (underRefusal) {
        varo::test::WhenMessageShown atRefusal(
            &dialog, refusal, [&] { return m_answerer->messageTexts().contains(refusal); },
            [&](Varo_Dlg_Message *message) {
            clock.advance(Varo_KeyGuard::kGraceMs);
            typeIt();
            // The scan's Return answers nothing; a person's Return, once
            // they have read it, does.
            typedMeanwhile = message->isVisible();
            varo::test::pauseTyping(Varo_KeyGuard::kTypingPauseMs);
            varo::test::pressAsPerson(&dialog, Qt::Key_Return);
        });
        varo::test::pressAsPerson(&dialog, Qt::Key_Return);
    } else {
        typedMeanwhile = varo::test::whileHeld(
            *m_service, login, &dialog, [&] { varo::test::pressAsPerson(&dialog, Qt::Key_Return); }, typeIt);
    }
    QVERIFY(typedMeanwhile);
    QCOMPARE(m_answerer->messageTexts(), QStringList{refusal});

    QTRY_COMPARE(edit->text(), typed);
    QCOMPARE(edit->selectedText(), typed);
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(m_service->calls(login).size(), 1);
    QVERIFY(dialog.isVisible());

    varo::test::pressAsPerson(&dialog, Qt::Key_Return);
    QTRY_COMPARE(m_service->calls(login).size(), 2);
    const RouterCall call = m_service->calls(login).at(1);
    QCOMPARE(call.params.value("username").toString(), QStringLiteral("demo"));
    QCOMPARE(call.params.value("tenantid").toString(), QStringLiteral("1001"));
    QCOMPARE(call.params.value("password").toString(), md5Utf8(password));
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(loginAccount, account);
    QCOMPARE(m_answerer->messageTexts(), QStringList{refusal});
    QVERIFY2(log.warningsWith({typed}).isEmpty(), qPrintable(log.warnings().join('\n')));
}

void TestDlgLogin::numberScannedUnderTheCoverIsToldOnTheMainWindow_data()
{
    QTest::addColumn<QStringList>("typed"); // under "登录中..." after the password's Return, at their paces
    QTest::addColumn<QList<int>>("paces");  // typeAtPace's
    QTest::addColumn<QString>("rest");      // the last typing's rest and Return, as the main window shows
    QTest::addColumn<int>("early");         // keys of it typed before the program gets to the window
    QTest::addColumn<int>("pause");         // ms the person pauses after those, seen before the others come
    QTest::addColumn<QStringList>("told");  // on the main window
    QTest::addColumn<bool>("remembered");   // the password sent is the remembered one, the login clicked

    QTest::newRow("a waybill scanned") << QStringList{"ZT7300000081"} << QList<int>{0} << QString() << 0 << 0
                                       << QStringList{"ZT7300000081"} << false;
    QTest::newRow("a number typed by a person")
        << QStringList{"SF7300000004"} << QList<int>{200} << QString() << 0 << 0 << QStringList{"SF7300000004"}
        << false;
    // A badge reader that types the password twice: never told.
    QTest::newRow("the password again, then a waybill") << QStringList{"varo-demo", "ZT7300000081"} << QList<int>{0, 0}
                                                        << QString() << 0 << 0 << QStringList{"ZT7300000081"} << false;
    // The login ends while a person types: their number is told whole.
    QTest::newRow("a person's number going on as the login ends")
        << QStringList{"ZT73000000"} << QList<int>{200} << QStringLiteral("09") << 0 << 0
        << QStringList{"ZT7300000009"} << false;
    QTest::newRow("its next key reaching the main window first")
        << QStringList{"ZT73000000"} << QList<int>{200} << QStringLiteral("09") << 1 << 0
        << QStringList{"ZT7300000009"} << false;
    // The main window has opened between two of their keys: its last key
    // and Return are part of it all the same.
    QTest::newRow("a hesitation before its last key, the main window open by then")
        << QStringList{"ZT73000000"} << QList<int>{200} << QStringLiteral("09") << 1 << 400
        << QStringList{"ZT7300000009"} << false;
    // What holds a part of the password is never told, however the typing
    // was cut by the login's end: the password typed again, its tail, the
    // password twice in one typing.
    QTest::newRow("the password again, going on as the login ends")
        << QStringList{"varo-d"} << QList<int>{200} << QStringLiteral("emo") << 0 << 0 << QStringList{} << false;
    QTest::newRow("the password's tail typed on the main window, a hesitation before it")
        << QStringList{"varo-d"} << QList<int>{200} << QStringLiteral("emo") << 0 << 400 << QStringList{} << false;
    QTest::newRow("the password twice in one typing")
        << QStringList{"varo-demovar"} << QList<int>{200} << QStringLiteral("o-demo") << 1 << 0 << QStringList{}
        << false;
    QTest::newRow("a number, then the password in the same typing")
        << QStringList{"ZT73"} << QList<int>{200} << QStringLiteral("varo-demo") << 0 << 0 << QStringList{} << false;
    QTest::newRow("a number holding three of the password's characters in a row")
        << QStringList{"ZT73o-de0081"} << QList<int>{0} << QString() << 0 << 0 << QStringList{} << false;
    // After a remembered password nothing typed under the login is told: it
    // may be the password, typed again; nor is the password typed on the
    // main window a moment later.
    QTest::newRow("the password typed again after the remembered one")
        << QStringList{"varo-demo"} << QList<int>{150} << QString() << 0 << 0 << QStringList{} << true;
    QTest::newRow("a waybill scanned after the remembered password")
        << QStringList{"ZT7300000081"} << QList<int>{0} << QString() << 0 << 0 << QStringList{} << true;
    QTest::newRow("the password again after the remembered one, going on as the login ends")
        << QStringList{"varo-d"} << QList<int>{150} << QStringLiteral("emo") << 0 << 0 << QStringList{} << true;
    QTest::newRow("the remembered password's tail typed on the main window, a hesitation before it")
        << QStringList{"varo-d"} << QList<int>{150} << QStringLiteral("emo") << 0 << 400 << QStringList{} << true;
    QTest::newRow("the remembered password typed on the main window a moment later")
        << QStringList{"ZT7300000081"} << QList<int>{0} << QStringLiteral("varo-demo") << 0 << 1500 << QStringList{}
        << true;
}

// The operator's Return sends the login, and a scanner goes on while it
// waits: once the login succeeds, the main window tells what was scanned
// meanwhile, as it tells any number it is handed. The password itself is
// in no message and no log line.
void TestDlgLogin::numberScannedUnderTheCoverIsToldOnTheMainWindow()
{
    QFETCH(QStringList, typed);
    QFETCH(QList<int>, paces);
    QFETCH(QString, rest);
    QFETCH(int, early);
    QFETCH(int, pause);
    QFETCH(QStringList, told);
    QFETCH(bool, remembered);
    const QString login = QStringLiteral("api.system.pos.login");
    const QString password = QStringLiteral("varo-demo");
    if (remembered)
        insertUser(QStringLiteral("demo@1001"), md5Utf8(password), false, true, "2026-03-01 08:00:00");
    m_service->script(login, RouterReply::json(passportReply(QString::fromLatin1(kSession))).heldUntilReleased());
    const QString message = unhandledText(told);
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, message, DialogAnswerer::Right);
    varo::test::RecordingSoundPlayer sounds;
    // A typing that goes on across the login's end: its keys' times are the guard's.
    std::optional<varo::test::FakeGuardClock> clock;
    if (!rest.isEmpty())
        clock.emplace();
    Varo_Dlg_Login dialog(nullptr);
    QVERIFY(varo::test::showActive(dialog));
    if (!remembered) {
        typeAccount(dialog, QStringLiteral("demo@1001"));
        typePassword(dialog, password);
    }

    // A window the main window opens on one of these keys (a Return that
    // pressed a button) is left at once, noted.
    QStringList opened;
    QTimer leave;
    QObject::connect(&leave, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isWindow() && varo::test::visibleTopLevel<Varo_Dlg_Main>() && modal != &dialog
            && !qobject_cast<Varo_Dlg_Main *>(modal)) {
            opened << modal->metaObject()->className();
            modal->close();
        }
    });
    leave.start(50);
    varo::test::LogCapture log;
    QVERIFY(varo::test::whileHeld(
        *m_service, login, &dialog,
        [&] { remembered ? clickLogin(dialog) : varo::test::pressAsPerson(&dialog, Qt::Key_Return); },
        [&] {
            for (int i = 0; i < typed.size(); ++i)
                varo::test::typeAtPace(&dialog, typed.at(i), paces.at(i), rest.isEmpty() || i + 1 < typed.size());
        }));
    QVERIFY(!dialog.isVisible());
    if (!rest.isEmpty()) {
        QWidget *main = varo::test::visibleTopLevel<Varo_Dlg_Main>();
        QVERIFY(main);
        varo::test::typeOnAtPace(main, rest.left(early), paces.last(), false);
        // The program runs between two of the person's keys.
        QCoreApplication::processEvents();
        if (pause > 0) {
            // It sees their pause, and the main window become free.
            clock->advance(Varo_KeyGuard::kGraceMs + pause);
            varo::test::pauseTyping(ulong(pause));
            QTRY_VERIFY(Varo_KeyGuard::runKeptBy(Varo_ScanHome::of(main)).isNull());
            QVERIFY(varo::test::handedOutByNow());
        }
        varo::test::typeOnAtPace(main, rest.mid(early), paces.last());
        clock->advance(Varo_KeyGuard::kGraceMs + Varo_KeyGuard::kTypingPauseMs);
    }
    QCOMPARE(m_service->calls(login).size(), 1);
    QCOMPARE(m_service->calls(login).first().params.value("password").toString(), md5Utf8(password));

    if (told.isEmpty()) {
        // Dropped with the error tone, once the typing has ended.
        QTRY_VERIFY(sounds.errorTones() > 0);
        QVERIFY(varo::test::handedOutByNow());
    }
    QTRY_COMPARE(m_answerer->messageTexts(), told.isEmpty() ? QStringList{} : QStringList{message});
    QVERIFY(varo::test::visibleTopLevel<Varo_Dlg_Main>());
    QCOMPARE(opened, QStringList{});
    // No part of the password in a message, a log line or a later call (the
    // user name "demo" is a part of it, and shown as itself).
    const QStringList user{QStringLiteral("demo")};
    const QStringList giveAway = varo::test::holdingPartOf(log.lines() + m_answerer->messageTexts(), password, user);
    QVERIFY2(giveAway.isEmpty(), qPrintable(giveAway.join('\n')));
    for (const RouterCall &call : m_service->journal().mid(1)) {
        const QString sent = QString::fromUtf8(QJsonDocument(call.params).toJson());
        QVERIFY2(varo::test::holdingPartOf({sent}, password, user).isEmpty(), qPrintable(sent));
    }
}

// A person's last keys and Return wait in the window system's queue as the
// login's last reply comes: they are read as it closes, before anything its
// close set off. They go on from what the person typed under its cover,
// one number, told whole on the main window.
void TestDlgLogin::keysReadRightAsTheLoginEndsGoOnFromItsNumber()
{
    const QString login = QStringLiteral("api.system.pos.login");
    m_service->script(login, RouterReply::json(passportReply(QString::fromLatin1(kSession))).heldUntilReleased());
    const QString message = unhandledText({QStringLiteral("ZT7300000009")});
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, message, DialogAnswerer::Right);
    varo::test::RecordingSoundPlayer sounds;
    varo::test::FakeGuardClock clock;
    Varo_Dlg_Login dialog(nullptr);
    QVERIFY(varo::test::showActive(dialog));
    typeAccount(dialog, QStringLiteral("demo@1001"));
    typePassword(dialog, QStringLiteral("varo-demo"));

    // Addressed to the login, where the keyboard was as they were typed.
    varo::test::AtFirstShow queued(Varo_Dlg_Main::staticMetaObject, varo::test::AtFirstShow::Showing, [&](QWidget *) {
        varo::test::typeOnAtPace(&dialog, QStringLiteral("09"), 200, true, varo::test::Delivery::Queued);
    });
    QVERIFY(varo::test::whileHeld(
        *m_service, login, &dialog, [&] { varo::test::pressAsPerson(&dialog, Qt::Key_Return); },
        [&] { varo::test::typeAtPace(&dialog, QStringLiteral("ZT73000000"), 200, false); }));
    clock.advance(Varo_KeyGuard::kGraceMs + Varo_KeyGuard::kTypingPauseMs);

    QTRY_COMPARE(m_answerer->messageTexts(), QStringList{message});
    QCOMPARE(sounds.errorTones(), 0);
}

QTEST_MAIN(TestDlgLogin)
#include "tst_dlg_login.moc"
