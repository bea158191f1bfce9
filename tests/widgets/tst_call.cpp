// The shared way a window calls the service: what the operator is told for
// each kind of failure, what reaches the log, and a window that goes while
// its call waits.

#include "service/Varo_Http.h"
#include "support/AppTestHelpers.h"
#include "support/DialogAnswerer.h"
#include "support/LogCapture.h"
#include "support/TestRouterService.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_Dlg_Http.h"

#include <QApplication>
#include <QNetworkReply>
#include <QPushButton>
#include <QPointer>
#include <QTcpServer>
#include <QTest>

using varo::test::DialogAnswerer;
using varo::test::LogCapture;
using varo::test::RouterReply;
using varo::test::TestRouterService;

namespace {

const QString kMethod = QStringLiteral("api.warehouse.outbound.find");
const QString kShip = QStringLiteral("api.warehouse.passOutbound.ship");
const QString kConfirm = QStringLiteral("api.warehouse.pickingByNumbers.confirm");
const QString kHold = QStringLiteral("api.warehouse.outboundHeadByFreightOrder.hold");
const QString kStep = QStringLiteral("查询出库单失败");

} // namespace

class tst_Call : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void failureTexts_data();
    void failureTexts();
    void toldAndLogged_data();
    void toldAndLogged();
    void windowDestroyedWhileItsCallWaits();

private:
    QScopedPointer<TestRouterService> service;
    QScopedPointer<DialogAnswerer> answerer;
};

void tst_Call::init()
{
    service.reset(new TestRouterService);
    QVERIFY(service->start());
    varo::test::useTestService(*service);
    Varo_Http::setTimeoutMs(5000); // a hang fails in seconds
    answerer.reset(new DialogAnswerer);
}

void tst_Call::cleanup()
{
    answerer.reset();
    service.reset();
    Varo_Http::setTimeoutMs(100000);
}

void tst_Call::failureTexts_data()
{
    QTest::addColumn<QString>("failureText");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("serviceText");
    QTest::addColumn<QString>("shown");

    QTest::newRow("service text follows the step") << kStep << -1 << "运单不存在" << kStep + "\n运单不存在";
    QTest::newRow("empty text: step and code") << kStep << 1 << "" << kStep + "（错误代码 1）";
    QTest::newRow("blank text counts as empty") << kStep << 5 << "  " << kStep + "（错误代码 5）";
    QTest::newRow("no step: the service text alone") << "" << -1 << "密码错误"
                                                     << "密码错误";
    QTest::newRow("no step, no text: still the code") << "" << 99 << ""
                                                      << "请求失败（错误代码 99）";
    // Outside text is never a format: its %1 stays as it came.
    QTest::newRow("step with a placeholder") << "单号 %1 失败" << 3 << ""
                                             << "单号 %1 失败（错误代码 3）";
}

void tst_Call::failureTexts()
{
    QFETCH(QString, failureText);
    QFETCH(int, code);
    QFETCH(QString, serviceText);
    QFETCH(QString, shown);
    QCOMPARE(Varo_Call::failureMessage(failureText, code, serviceText), shown);
}

void tst_Call::toldAndLogged_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("logged"); // parts of one warning
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("number"); // the one number the call is for

    QTest::newRow("success") << "ok" << 0 << "" << QStringList() << kMethod << QString();
    QTest::newRow("service error") << "error" << -1 << kStep + "\n出库单已关闭" << QStringList{kMethod, "出库单已关闭"}
                                   << kMethod << QString();
    // A network failure names its cause in the operator's words, beside the code.
    QTest::newRow("HTTP 502") << "http502" << int(QNetworkReply::UnknownServerError)
                              << kStep + "（服务器返回 HTTP 502，错误代码 499）"
                              << QStringList{kMethod, "network error 499", "HTTP status 502"} << kMethod << QString();
    // Qt numbers an HTTP 500 401: the status is what the operator sees.
    QTest::newRow("HTTP 500") << "http500" << int(QNetworkReply::InternalServerError)
                              << kStep + "（服务器返回 HTTP 500，错误代码 401）"
                              << QStringList{kMethod, "network error 401", "HTTP status 500"} << kMethod << QString();
    QTest::newRow("service stopped") << "stopped" << int(QNetworkReply::ConnectionRefusedError)
                                     << kStep + "（连接被拒绝，错误代码 1）"
                                     << QStringList{kMethod, "network error 1", "Connection refused"} << kMethod
                                     << QString();
    // The request reached the service and no whole reply came: it may have
    // been carried out, so it is told as the busy cover's × tells it,
    // without the step's failure.
    const QString unknown = QStringLiteral("已停止等待服务器答复, 结果未知\n请重新扫描或查询确认");
    QTest::newRow("no answer in time") << "silent" << int(QNetworkReply::OperationCanceledError) << unknown
                                       << QStringList{kMethod, "network error 5", "no reply in"} << kMethod
                                       << QString();
    QTest::newRow("connection closed without a reply byte")
        << "dropped" << int(QNetworkReply::RemoteHostClosedError) << unknown
        << QStringList{kMethod, "network error 2", "not sent again"} << kMethod << QString();
    QTest::newRow("connection closed halfway through the reply")
        << "cut" << int(QNetworkReply::RemoteHostClosedError) << unknown << QStringList{kMethod, "network error 2"}
        << kMethod << QString();
    QTest::newRow("reply not JSON") << "notjson" << -1 << kStep + "（服务器回复无法解析，错误代码 -1）"
                                    << QStringList{kMethod, "服务器回复无法解析"} << kMethod << QString();
    // Refused before it is read whole or parsed.
    QTest::newRow("reply over the limit")
        << "huge" << Varo_Http::ReplyTooLarge << kStep + "（服务器回复过大，错误代码 -2）"
        << QStringList{kMethod, "larger than"} << kMethod << QString();
    // A call that changes something, whose reply cannot be read, is a
    // gateway's 502 or 504 or any error status without the service's words,
    // may have been carried out all the same.
    QTest::newRow("reply not JSON, to a ship")
        << "notjson" << -1 << unknown << QStringList{kShip, "服务器回复无法解析", "outcome is unknown"} << kShip
        << QString();
    QTest::newRow("reply cut short, to a pick confirmation")
        << "cutjson" << -1 << unknown << QStringList{kConfirm, "outcome is unknown"} << kConfirm << QString();
    QTest::newRow("HTTP 502, to a ship") << "http502" << int(QNetworkReply::UnknownServerError) << unknown
                                         << QStringList{kShip, "HTTP 502", "outcome is unknown"} << kShip << QString();
    QTest::newRow("HTTP 504, to a hold") << "http504" << int(QNetworkReply::UnknownServerError) << unknown
                                         << QStringList{kHold, "HTTP 504", "outcome is unknown"} << kHold << QString();
    const QString unknownOfOne = QStringLiteral("已停止等待服务器答复, 结果未知: ZT7300000001\n请重新扫描或查询确认");
    QTest::newRow("HTTP 500 with a gateway's page, to a ship for a number")
        << "page500" << int(QNetworkReply::InternalServerError) << unknownOfOne
        << QStringList{kShip, "HTTP 500", "outcome is unknown"} << kShip << QStringLiteral("ZT7300000001");
    QTest::newRow("HTTP 503 with a gateway's page, to a hold")
        << "page503" << int(QNetworkReply::ServiceUnavailableError) << unknown
        << QStringList{kHold, "HTTP 503", "outcome is unknown"} << kHold << QString();
    QTest::newRow("HTTP 500 with the service's refusal without a word, to a ship for a number")
        << "unsaid500" << int(QNetworkReply::InternalServerError) << unknownOfOne
        << QStringList{kShip, "HTTP 500", "outcome is unknown"} << kShip << QStringLiteral("ZT7300000001");
    // Under an error status too, the service's own refusal is told in its words.
    QTest::newRow("HTTP 500 with the service's refusal, to a ship")
        << "refusal500" << -1 << kStep + "\n服务器内部错误" << QStringList{kShip, "服务器内部错误"} << kShip
        << QString();
    QTest::newRow("HTTP 404 with the service's refusal, to a query")
        << "refusal404" << -1 << kStep + "\n服务器内部错误" << QStringList{kMethod, "服务器内部错误"} << kMethod
        << QString();
    // The operator closes the busy cover: the service may still carry the
    // call out, so nothing is said to have failed or been cancelled.
    QTest::newRow("operator stops waiting")
        << "closed" << -1 << unknown << QStringList{kMethod, "结果未知"} << kMethod << QString();
    // Of a call for one number, the words name it: the parcel to check.
    QTest::newRow("connection closed, to a ship for a number")
        << "dropped" << int(QNetworkReply::RemoteHostClosedError)
        << QStringLiteral("已停止等待服务器答复, 结果未知: ZT7300000001\n请重新扫描或查询确认")
        << QStringList{kShip, "network error 2"} << kShip << QStringLiteral("ZT7300000001");
    // A refusal in any shape, told in the service's words; one that says
    // nothing leaves a change of unknown outcome.
    QTest::newRow("errors as text") << "errorsText" << -1 << kStep + "\n出库单已关闭"
                                    << QStringList{kMethod, "出库单已关闭"} << kMethod << QString();
    QTest::newRow("errors a list of strings") << "errorsStrings" << -1 << kStep + "\n出库单已关闭"
                                              << QStringList{kMethod, "出库单已关闭"} << kMethod << QString();
    QTest::newRow("errors an object without message, to a ship for a number")
        << "errorsUnsaid" << -1 << QStringLiteral("已停止等待服务器答复, 结果未知: ZT7300000001\n请重新扫描或查询确认")
        << QStringList{kShip, "outcome is unknown"} << kShip << QStringLiteral("ZT7300000001");
    QTest::newRow("a bare code, to a ship for a number")
        << "bareCode" << -1 << QStringLiteral("已停止等待服务器答复, 结果未知: ZT7300000001\n请重新扫描或查询确认")
        << QStringList{kShip, "outcome is unknown"} << kShip << QStringLiteral("ZT7300000001");
    QTest::newRow("a bare code, to a query")
        << "bareCode" << -1 << kStep + "（服务器拒绝, 未说明原因，错误代码 -1）"
        << QStringList{kMethod, "code -1"} << kMethod << QString();
}

void tst_Call::toldAndLogged()
{
    QFETCH(QString, kind);
    QFETCH(int, code);
    QFETCH(QString, shown);
    QFETCH(QStringList, logged);
    QFETCH(QString, method);
    QFETCH(QString, number);

    if (kind == "ok")
        service->script(method, RouterReply::result({QJsonObject{{"id", "1"}}}));
    else if (kind == "error")
        service->script(method, RouterReply::error("50", QStringLiteral("出库单已关闭")));
    else if (kind == "errorsText")
        service->script(method, RouterReply::json({{"errors", QStringLiteral("出库单已关闭")}}));
    else if (kind == "errorsStrings")
        service->script(method, RouterReply::json({{"errors", QJsonArray{QStringLiteral("出库单已关闭")}}}));
    else if (kind == "errorsUnsaid")
        service->script(method, RouterReply::json({{"errors", QJsonObject{{"code", "E9"}}}}));
    else if (kind == "bareCode")
        service->script(method, RouterReply::json({{"code", -1}, {"errors", QJsonValue::Null}}));
    else if (kind == "http502")
        service->script(method, RouterReply::httpStatus(502));
    else if (kind == "http504")
        service->script(method, RouterReply::httpStatus(504, "<html>gateway time-out</html>"));
    else if (kind == "http500")
        service->script(method, RouterReply::httpStatus(500, "internal error"));
    else if (kind == "page500" || kind == "page503")
        service->script(method, RouterReply::httpStatus(kind == "page500" ? 500 : 503,
                                                        "<html><body><h1>Service Unavailable</h1></body></html>"));
    else if (kind == "unsaid500")
        service->script(method, RouterReply::httpStatus(500, R"({"errors":[{"code":"E9"}]})"));
    else if (kind == "refusal500" || kind == "refusal404")
        service->script(method, RouterReply::httpStatus(kind == "refusal500" ? 500 : 404,
                                                        R"({"errors":[{"message":"服务器内部错误"}]})"));
    else if (kind == "notjson")
        service->script(method, RouterReply::raw("<html>gateway</html>"));
    else if (kind == "cutjson")
        service->script(method, RouterReply::raw(R"({"result":[{"id":"1"})"));
    else if (kind == "huge")
        service->script(method, RouterReply::raw(QByteArray(20 * 1024 * 1024, ' ') + "{}"));
    else if (kind == "silent")
        service->script(method, RouterReply::silence());
    else if (kind == "dropped")
        service->script(method, RouterReply::dropped());
    else if (kind == "cut")
        service->script(method, RouterReply::result({}).cutAfter(5, RouterReply::Cut::Close));
    else if (kind == "closed")
        service->script(method, RouterReply::result({}).heldUntilReleased());
    if (kind == "closed") {
        connect(service.data(), &TestRouterService::callReceived, this, [] {
            for (QWidget *widget : QApplication::allWidgets()) {
                if (auto *busy = qobject_cast<Varo_Dlg_Http *>(widget))
                    QTest::mouseClick(busy->findChild<QPushButton *>(QStringLiteral("btn_close_2")), Qt::LeftButton);
            }
        });
    }
    if (kind == "stopped")
        service->stop();
    if (kind == "silent")
        Varo_Http::setTimeoutMs(200);

    LogCapture log;
    Varo_Call::Options options;
    options.number = number;
    const Varo_CallResult result =
        Varo_Call::run(method, QJsonObject{{"pageNumber", "1"}}, QStringLiteral("查询中..."), kStep, options);

    QCOMPARE(result.code, code);
    QCOMPARE(result.ok(), code == 0);
    QVERIFY(!result.windowClosed);
    if (shown.isEmpty()) {
        QVERIFY(answerer->shown().isEmpty());
        QCOMPARE(result.result.size(), 1);
        return;
    }
    QCOMPARE(answerer->shown().size(), 1);
    QCOMPARE(answerer->shown().first().type, Varo_Dlg_Message::TYPE_INFO);
    QCOMPARE(answerer->shown().first().text, shown);
    QVERIFY2(!log.warningsWith(logged).isEmpty(), qPrintable(log.warnings().join('\n')));
    // Whatever became of it, the call went to the service once.
    if (kind != "stopped")
        QCOMPARE(service->calls(method).size(), 1);
    // The service got it all the same and may answer it late.
    if (kind == "closed")
        service->releaseHeld();
}

void tst_Call::windowDestroyedWhileItsCallWaits()
{
    service->script(kMethod, RouterReply::result({}).heldUntilReleased());
    auto *window = new QWidget;
    window->setGeometry(100, 100, 640, 480);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QPointer<QWidget> watched(window);
    QPointer<Varo_Http> call;
    // The operator's window goes while the busy dialog over it waits.
    connect(service.data(), &TestRouterService::callReceived, window, [&] {
        if (auto *busy = window->findChild<Varo_Dlg_Http *>())
            call = busy->http();
        delete window;
    });

    Varo_Call::Options options;
    options.parent = window;
    const Varo_CallResult result = Varo_Call::run(kMethod, QJsonObject(), QStringLiteral("查询中..."), kStep, options);

    QVERIFY(watched.isNull());
    QVERIFY(result.windowClosed);
    QVERIFY(!result.ok());
    // Nobody is left to be told.
    QVERIFY(answerer->shown().isEmpty());
    // The reply that comes afterwards reaches nothing; the call object goes.
    service->releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(call.isNull(), 5000);
}

QTEST_MAIN(tst_Call)
#include "tst_call.moc"
