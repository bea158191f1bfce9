// The busy dialog against the local router service over real HTTP: the code
// it returns, the reply the caller reads afterwards, and the keys and button
// that must not (or may) end a running call.

#include "service/Varo_Http.h"
#include "service/Varo_Session.h"
#include "service/requests/ScanPassBatchRequest.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/TestRouterService.h"
#include "widgets/Varo_Dlg_Http.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

using varo::test::RouterReply;
using varo::test::StationWindow;
using varo::test::TestRouterService;

namespace {

const QString kMethod = ScanPassBatchRequest::methodName();

int runWhile(Varo_Dlg_Http &dialog, const std::function<void()> &act = {})
{
    return varo::test::runWhileShown(
        dialog, [&] { return dialog.runRequest(); }, act);
}

} // namespace

class tst_DlgHttp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void resultCode_data();
    void resultCode();
    void refusedConnectionGivesNetworkError();
    void escapeAndCloseRequestDoNotEndTheCall();
    void closeButton_data();
    void closeButton();
    void replyClosesTheDialogOverAWindowNotShown();
    void animationByEdition_data();
    void animationByEdition();

private:
    TestRouterService *service = nullptr;
};

void tst_DlgHttp::init()
{
    service = new TestRouterService(this);
    QVERIFY(service->start());
    Varo_Http::setCommonParams(QJsonObject{{"format", "json"}, {"sign_method", "md5"}, {"v", "1.0"}});
    Varo_Http::setAppKey(service->appKey());
    Varo_Http::setSecret(service->secret());
    Varo_Http::setUrl(service->url());
}

void tst_DlgHttp::cleanup()
{
    delete service;
    service = nullptr;
}

void tst_DlgHttp::resultCode_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("success") << "result" << 0 << "";
    QTest::newRow("service error with code") << "error" << -1 << "运单号不存在";
    QTest::newRow("service errors array") << "errors" << -1 << "已扫描";
    QTest::newRow("reply not JSON") << "raw" << -1 << "";
    // Under an error status only the service's refusal in words is read.
    QTest::newRow("HTTP 500 with the service's refusal") << "http500" << -1 << "服务器内部错误";
}

void tst_DlgHttp::resultCode()
{
    QFETCH(QString, kind);
    QFETCH(int, code);
    QFETCH(QString, message);

    const QJsonArray rows{QJsonObject{{"id", "F-1"}, {"feightOrderNumber", "SF1001"}}};
    RouterReply reply = RouterReply::result(rows, 1);
    if (kind == "error")
        reply = RouterReply::error(QStringLiteral("E100"), message);
    else if (kind == "errors")
        reply = RouterReply::errors({message, QStringLiteral("第二条")});
    else if (kind == "raw")
        reply = RouterReply::raw("<html>gateway</html>");
    else if (kind == "http500")
        reply = RouterReply::httpStatus(500, QJsonDocument(QJsonObject{{"code", "X"}, {"message", message}}).toJson());
    service->script(kMethod, reply.heldUntilReleased());

    StationWindow station;
    Varo_Dlg_Http dialog(kMethod, QJsonObject{{"numbers", QJsonArray{"SF1001"}}}, QStringLiteral("提交中..."), false,
                         &station.window);
    bool coveredWhileRunning = false;
    const int result = runWhile(dialog, [&] {
        coveredWhileRunning = dialog.isVisible() && dialog.geometry() == station.window.rect()
                              && dialog.findChild<QLabel *>(QStringLiteral("lbl_msg"))->text() == "提交中...";
        QVERIFY(service->waitForCalls(1));
        QCOMPARE(service->releaseHeld(), 1);
    });

    QCOMPARE(result, code);
    QVERIFY(coveredWhileRunning);
    QCOMPARE(dialog.http()->errorMessage(), message);
    if (kind == "result")
        QCOMPARE(dialog.http()->result(), rows);
    // The service got the call, signed.
    QCOMPARE(service->calls(kMethod).size(), 1);
    QVERIFY(service->lastCall(kMethod).signatureOk);
    QCOMPARE(service->lastCall(kMethod).params.value("numbers").toArray(), QJsonArray{"SF1001"});
    // The scanner entry has the keyboard again.
    QCOMPARE(QApplication::focusWidget(), station.entry);
}

void tst_DlgHttp::refusedConnectionGivesNetworkError()
{
    // A port that was free a moment ago: nothing listens there.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    Varo_Http::setUrl(QStringLiteral("http://127.0.0.1:%1/router?").arg(port));

    Varo_Dlg_Http dialog(kMethod, QJsonObject(), QStringLiteral("查询中..."), false, nullptr);
    QCOMPARE(runWhile(dialog), int(QNetworkReply::ConnectionRefusedError));
    QCOMPARE(dialog.http()->errorMessage(), QString());
}

void tst_DlgHttp::escapeAndCloseRequestDoNotEndTheCall()
{
    // The reply waits until every key has been tried.
    service->script(kMethod, RouterReply::result({}).heldUntilReleased());
    StationWindow station;
    Varo_Dlg_Http dialog(kMethod, QJsonObject(), QStringLiteral("登录中..."), false, &station.window);
    bool openAfterEscape = false;
    bool openAfterClose = false;
    bool scannerKept = false;
    const int result = runWhile(dialog, [&] {
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : &dialog, Qt::Key_Escape);
        openAfterEscape = dialog.isVisible();
        dialog.close();
        openAfterClose = dialog.isVisible();
        // Scanner text typed meanwhile does not reach the station behind.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("SF1002"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        scannerKept = station.entry->text().isEmpty();
        QVERIFY(service->waitForCalls(1));
        QCOMPARE(service->releaseHeld(), 1);
    });
    QVERIFY(openAfterEscape);
    QVERIFY(openAfterClose);
    QVERIFY(scannerKept);
    QCOMPARE(result, 0);
}

void tst_DlgHttp::closeButton_data()
{
    QTest::addColumn<bool>("closable");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("cause"); // the call's failure cause afterwards
    // Given up waiting, the call's outcome is unknown: it was not cancelled.
    QTest::newRow("closable: the operator gives up") << true << -1 << "未等到答复, 结果未知";
    QTest::newRow("not closable: the reply ends it") << false << 0 << "";
}

void tst_DlgHttp::closeButton()
{
    QFETCH(bool, closable);
    QFETCH(int, expected);
    QFETCH(QString, cause);

    // A closable dialog is closed while the service is still silent; the
    // other one waits for its (late) reply.
    service->script(kMethod, closable ? RouterReply::silence() : RouterReply::result({}).heldUntilReleased());
    StationWindow station;
    QPointer<Varo_Http> call;
    {
        Varo_Dlg_Http dialog(kMethod, QJsonObject(), QStringLiteral("更新中..."), closable, &station.window);
        call = dialog.http();
        const int result = runWhile(dialog, [&] {
            QVERIFY(service->waitForCalls(1));
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btn_close_2")), Qt::LeftButton);
            // Still open unless closable; then the reply ends it.
            QCOMPARE(dialog.isVisible(), !closable);
            service->releaseHeld();
        });
        QCOMPARE(result, expected);
        QCOMPARE(dialog.http()->failureCause(), cause);
    }
    // The abandoned call goes with the dialog without a crash.
    QTRY_VERIFY_WITH_TIMEOUT(call.isNull(), 5000);
}

void tst_DlgHttp::replyClosesTheDialogOverAWindowNotShown()
{
    // A station queries in its constructor, before its window is shown: the
    // dialog over it is not visible, and must still end with the reply.
    service->script(kMethod, RouterReply::result({QJsonObject{{"id", "1"}}}));
    QWidget notShown;
    notShown.setGeometry(100, 100, 640, 480);
    Varo_Dlg_Http dialog(kMethod, QJsonObject(), QStringLiteral("查询中..."), false, &notShown);
    // A hang ends here, in seconds, with a code no call gives.
    QTimer::singleShot(5000, &dialog, [&] { dialog.done(varo::test::kDialogTimedOut); });
    QCOMPARE(dialog.runRequest(), 0);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.http()->result().size(), 1);
}

void tst_DlgHttp::animationByEdition_data()
{
    QTest::addColumn<int>("editionValue");
    QTest::addColumn<QString>("animation");
    QTest::newRow("custom") << 0 << ":/Other/Resources/Other/commit.gif";
    QTest::newRow("ANVERO") << 1 << ":/Other/Resources/Other/commit.gif";
    QTest::newRow("CASTOVA") << 2 << ":/Other/Resources/Other/commit_castova.gif";
    QTest::newRow("BELMIRA") << 3 << ":/Other/Resources/Other/commit_belmira.gif";
    QTest::newRow("DURANZA") << 4 << ":/Other/Resources/Other/commit_duranza.gif";
    QTest::newRow("ELSKAR") << 5 << ":/Other/Resources/Other/commit.gif";
}

void tst_DlgHttp::animationByEdition()
{
    QFETCH(int, editionValue);
    QFETCH(QString, animation);

    const int saved = edition;
    edition = editionValue;
    Varo_Dlg_Http dialog(kMethod, QJsonObject(), QStringLiteral("x"), false, nullptr);
    edition = saved;
    QMovie *movie = dialog.findChild<QLabel *>(QStringLiteral("lbl_wait"))->movie();
    QVERIFY(movie);
    QCOMPARE(movie->fileName(), animation);
    QVERIFY(movie->isValid());
    QVERIFY(movie->frameCount() > 1);
    QCOMPARE(movie->state(), QMovie::Running);
}

QTEST_MAIN(tst_DlgHttp)
#include "tst_dlg_http.moc"
