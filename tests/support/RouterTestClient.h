#pragma once
// A bare router client for tests of the test service itself: builds signed
// bodies field by field (so a test can send what the real client never
// would) and posts them over real HTTP.

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QString>

namespace varo::test {

// One parameter as it goes into the body and as it is signed.
struct RouterField
{
    QString key;
    QByteArray sent;
    QString signedText;

    static RouterField plain(const QString &key, const QString &value);
};

// What came back for one post.
struct RouterExchange
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QByteArray contentLength;
    qint64 elapsedMs = 0;
};

class RouterTestClient
{
public:
    // "app_key" and "method" followed by the call's own fields.
    static QList<RouterField> callFields(const QString &appKey, const QString &method,
                                         const QList<RouterField> &own = {});
    // "sign=" and the digest of the fields under the secret, then the fields.
    static QByteArray signedBody(const QList<RouterField> &fields, const QString &secret);
    // Posts the body as the router client does; aborts after abortAfterMs.
    static RouterExchange post(const QString &url, const QByteArray &body, int abortAfterMs = 5000);
};

} // namespace varo::test
