/*
 * Builds router request bodies by hand and posts them to the test service over loopback HTTP.
 * callFields puts app_key and method ahead of the call's own fields. signedBody signs each field's
 * signedText but writes its sent bytes, so the two can differ. post returns whatever came back,
 * without interpreting it.
 */
#include "RouterTestClient.h"

#include "TestRouterService.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTimer>
#include <QUrl>

namespace varo::test {

RouterField RouterField::plain(const QString &key, const QString &value)
{
    // The text signed and the bytes sent are the same value, the bytes as UTF-8 with no
    // percent-encoding.
    return {key, value.toUtf8(), value};
}

QList<RouterField> RouterTestClient::callFields(const QString &appKey, const QString &method,
                                                const QList<RouterField> &own)
{
    return QList<RouterField>{RouterField::plain(QStringLiteral("app_key"), appKey),
                              RouterField::plain(QStringLiteral("method"), method)}
           + own;
}

QByteArray RouterTestClient::signedBody(const QList<RouterField> &fields, const QString &secret)
{
    QList<QPair<QString, QString>> texts;
    for (const RouterField &field : fields)
        texts.append({field.key, field.signedText});
    // The signature comes first, then each field as key=value in list order, with values appended
    // as given and never URL-encoded.
    QByteArray body = "sign=" + routerSignature(texts, secret).toLatin1();
    for (const RouterField &field : fields)
        body += '&' + field.key.toUtf8() + '=' + field.sent;
    return body;
}

RouterExchange RouterTestClient::post(const QString &url, const QByteArray &body, int abortAfterMs)
{
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy); // the service is on loopback
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QElapsedTimer clock;
    clock.start();
    QNetworkReply *reply = manager.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The timer's context is the reply, so it is dropped once the reply is deleted; an abort ends
    // the loop through finished and shows up as an error.
    QTimer::singleShot(abortAfterMs, reply, &QNetworkReply::abort);
    // A reply that has already finished will not emit finished again, so the loop is skipped.
    if (!reply->isFinished())
        loop.exec();
    RouterExchange exchange;
    exchange.error = reply->error();
    // Zero when no HTTP response arrived.
    exchange.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    exchange.body = reply->readAll();
    exchange.contentType = reply->rawHeader("Content-Type");
    exchange.contentLength = reply->rawHeader("Content-Length");
    exchange.elapsedMs = clock.elapsed();
    delete reply;
    return exchange;
}

} // namespace varo::test
