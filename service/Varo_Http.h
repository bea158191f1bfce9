#pragma once
// The router API client: one object per call of the warehouse service. It
// merges the process-wide parameters into the call's own, signs them, posts
// one form-encoded body to the router URL and parses the JSON reply into a
// result code (0 success, -1 service error or no JSON, else the network
// error number) and an error text. A reply succeeds only when its "errors"
// is missing, null or an empty list and it has no "code": "errors" as text,
// as an object or as a list of either is the service refusing.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

class QDialog;
class QNetworkAccessManager;
class QNetworkReply;

class Varo_Http : public QObject
{
    Q_OBJECT
public:
    // Result code of a reply whose body is larger than maxReplyBytes, as
    // received or as it decodes when it comes compressed: it is refused
    // before anything parses it.
    static constexpr int ReplyTooLarge = -2;
    static constexpr qint64 maxReplyBytes = 16 * 1024 * 1024;

    // The dialog on whose behalf the call runs is neither parent nor owner.
    Varo_Http(const QString &method, const QJsonObject &params, QDialog *dialog = nullptr);
    ~Varo_Http() override;

    // Process-wide configuration, written at start-up and login.
    static void setUrl(const QString &url);
    static void setAppKey(const QString &appKey);
    static void setSecret(const QString &secret);
    static void setCommonParams(const QJsonObject &params);
    static void setSession(const QString &session);
    // How long one post may run before it is aborted (100 s by default).
    static void setTimeoutMs(int ms);

    static QString routerUrl();
    static QJsonObject commonParameters();
    static QString sessionId();
    static int timeoutMs();

    // Signs and sends. Waiting, returns the result code once the reply is
    // handled; otherwise returns 0 at once and reports through the signal.
    int post(bool wait);

    QString method() const;
    QJsonArray result() const;
    QJsonObject replyObject() const;
    QString responseText() const;
    QString errorMessage() const;
    QString allErrorMessages() const;
    // The HTTP status of the last reply, 0 when there was none.
    int httpStatus() const;
    // Why the last call failed, in the operator's words ("连接被拒绝",
    // "服务器返回 HTTP 500" ...), when the service gave no text of its own;
    // empty after a success or a service error. unknownOutcomeCause() when
    // the request may have reached the service and no whole reply came: the
    // connection closed before or during the reply (code
    // RemoteHostClosedError), the time-out ended it (code
    // OperationCanceledError), or no reply was handled at all (the client
    // stopped waiting). Such a request is never sent a second time. Also
    // when a call that changes something (ApiRequest::changesState) has a
    // reply that cannot be read (no JSON object, an unreadable encoding, too
    // large), an HTTP error status without the service's refusal in words
    // (a gateway's page, a 502 or 504 whatever it holds), or a refusal that
    // says nothing (no text in its "message" or "errors", a bare "code"
    // too): its code stays as it was. A refusal in words under an error
    // status is the service's error (code -1), told in its words.
    QString failureCause() const;
    // The cause of a call whose outcome is unknown: the request may have
    // been carried out, so nothing says it failed or was cancelled.
    static QString unknownOutcomeCause();

    bool connectRequestDone(QObject *receiver, const char *slot);

signals:
    void signal_request_done(int code, QString response);

public slots:
    void slot_networkManager_finished(QNetworkReply *reply);
    void slot_networkReply_finished();
    void slot_timeout();

protected:
    // The merged parameters as they will be signed (without "timestamp"
    // until the first post).
    QJsonObject params() const;
    // Adds "timestamp", signs and returns the form body.
    QString signedBody();
    int doNetworkReplyResult(QNetworkReply *reply);
    int parseReply(const QByteArray &bytes);

    // The sorted, joined key-and-value texts that the digest covers.
    static QString signingText(const QJsonObject &params);
    // Upper-case hex MD5 of secret + signingText + secret.
    static QString signature(const QJsonObject &params, const QString &signingSecret);
    // "sign=<sign>" followed by "&key=value" for each sent parameter.
    static QString formBody(const QJsonObject &params, const QString &sign);
    static QString urlEncode(const QString &text);
    // A number as the router expects it: "3", "3.250000", "-1".
    static QString numberText(double value);

private:
    static QString url;
    static QString secret;
    static QJsonObject commonParams;
    static QString session;
    static int postTimeoutMs;

    // Log text with credentials hidden.
    static QString forLog(const QString &text);
    // The cause of a reply that came and cannot be used: unknownOutcomeCause()
    // when this call changes something, since the service may have done it.
    QString unknownIfChanging(const QString &cause) const;

    QByteArray m_response;
    QString m_method;
    QJsonObject m_params;
    QString m_message;
    QNetworkAccessManager *m_networkManager = nullptr;
    QJsonObject m_reply;
    int m_httpStatus = 0;
    QString m_cause;
    bool m_handled = false;
};
