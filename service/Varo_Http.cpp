#include "service/Varo_Http.h"

#include "service/ApiRequest.h"
#include "service/LogMask.h"
#include "service/Varo_Helpers.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QEventLoop>
#include <QIODevice>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <curl/curl.h>
#include <zlib.h>

#include <algorithm>
#include <functional>

QString Varo_Http::url;
QString Varo_Http::secret;
QJsonObject Varo_Http::commonParams;
QString Varo_Http::session;
int Varo_Http::postTimeoutMs = 100000;

namespace {

const char *const kPropertyTime = "PROPERTY_TIME";
const char *const kPropertyReply = "QNetworkReply";
// Set on a reply that the client ended itself, and why.
const char *const kPropertyTimedOut = "varoTimedOut";
const char *const kPropertyTooLarge = "varoTooLarge";
const QString kUnreadable = QStringLiteral("服务器回复无法解析");
const QString kRefusedUnsaid = QStringLiteral("服务器拒绝, 未说明原因");

// The request body, read once from start to end. Qt's HTTP layer sends a
// request again on its own when its connection closes before a reply and it
// can rewind the body; this one cannot be rewound, so that re-send fails
// (ContentReSendError) and one action stays one request on the wire.
class OnceBody : public QIODevice
{
public:
    explicit OnceBody(const QByteArray &bytes)
        : m_bytes(bytes)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 take = std::min<qint64>(maxSize, m_bytes.size() - m_read);
        std::copy_n(m_bytes.constData() + m_read, take, data);
        m_read += take;
        return take;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray m_bytes;
    qint64 m_read = 0;
};

// The operator's words for a network failure.
QString networkCause(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("连接被拒绝");
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::OperationCanceledError:
        // The request may have reached the service and been carried out: the
        // connection closed before a whole reply, or the client stopped
        // waiting (its time-out, or the call was released).
        return Varo_Http::unknownOutcomeCause();
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("找不到服务器");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("连接超时");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("安全连接失败");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return QStringLiteral("网络不可用");
    default:
        break;
    }
    if (error >= QNetworkReply::ProxyConnectionRefusedError && error <= QNetworkReply::UnknownProxyError)
        return QStringLiteral("代理服务器错误");
    return QStringLiteral("网络错误");
}

enum class BodyState { Plain, TooLarge, Unreadable };

// Inflates a gzip or zlib stream, handing each decoded piece to sink, and
// stops as soon as more than bound bytes have come out.
BodyState inflateBounded(const QByteArray &encoded, qint64 bound, const std::function<void(const char *, int)> &sink)
{
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) // 32: gzip or zlib header, detected
        return BodyState::Unreadable;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(encoded.constData()));
    stream.avail_in = uInt(encoded.size());
    char piece[64 * 1024];
    qint64 decoded = 0;
    BodyState state = BodyState::Plain;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef *>(piece);
        stream.avail_out = sizeof piece;
        status = inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR here: the input ended before the stream did.
        if (status != Z_OK && status != Z_STREAM_END) {
            state = BodyState::Unreadable;
            break;
        }
        const int produced = int(sizeof piece - stream.avail_out);
        decoded += produced;
        if (decoded > bound) {
            state = BodyState::TooLarge;
            break;
        }
        sink(piece, produced);
    }
    inflateEnd(&stream);
    return state;
}

// The service is asked for an unencoded body, so that the size bound holds
// for what is parsed. One that comes compressed all the same is measured
// first without keeping anything and only then decoded, so that a small body
// that decodes to gigabytes costs no more than its own bytes.
BodyState decodeBody(const QByteArray &contentEncoding, QByteArray &body)
{
    const QByteArray encoding = contentEncoding.trimmed().toLower();
    if (encoding.isEmpty() || encoding == "identity")
        return BodyState::Plain;
    if (encoding != "gzip" && encoding != "x-gzip" && encoding != "deflate")
        return BodyState::Unreadable;
    qint64 size = 0;
    const BodyState measured =
        inflateBounded(body, Varo_Http::maxReplyBytes, [&size](const char *, int length) { size += length; });
    if (measured != BodyState::Plain) {
        body.clear();
        return measured;
    }
    QByteArray decoded;
    decoded.reserve(int(size));
    inflateBounded(body, Varo_Http::maxReplyBytes,
                   [&decoded](const char *data, int length) { decoded.append(data, length); });
    body = decoded;
    return BodyState::Plain;
}

// Keys in ascending UTF-16 order, the order in which parameters are signed
// and sent.
QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// A reply's "errors" says nothing went wrong only when it is missing, null
// or an empty list: text, an object or a list with anything in it refuses.
bool refuses(const QJsonValue &errors)
{
    if (errors.isUndefined() || errors.isNull())
        return false;
    return !errors.isArray() || !errors.toArray().isEmpty();
}

// What a refusal says: text itself, an object's "message", a list's
// elements one by one (each its "message", or itself when it is text). A
// part that says nothing gives an empty text.
QStringList errorTexts(const QJsonValue &errors)
{
    const auto textOf = [](const QJsonValue &one) {
        return one.isString() ? one.toString() : one.toObject().value(QStringLiteral("message")).toString();
    };
    if (!errors.isArray())
        return {textOf(errors)};
    QStringList texts;
    for (const QJsonValue &one : errors.toArray())
        texts.append(textOf(one));
    return texts;
}

// What a reply refusing says, in the service's own words: a "code"'s
// "message", else the first part of its "errors" that says something. Empty
// when it says nothing, or does not refuse.
QString refusalText(const QJsonObject &reply)
{
    QString said = Varo_Helpers::jsonHas(reply, QStringLiteral("code"))
                       ? reply.value(QStringLiteral("message")).toString()
                       : QString();
    const QJsonValue errors = reply.value(QStringLiteral("errors"));
    if (said.trimmed().isEmpty() && refuses(errors)) {
        for (const QString &text : errorTexts(errors))
            if (!text.trimmed().isEmpty()) {
                said = text;
                break;
            }
    }
    return said.trimmed().isEmpty() ? QString() : said;
}

// Empty strings and nulls are neither signed nor sent.
bool isSent(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return false;
    return !(value.isString() && value.toString().isEmpty());
}

} // namespace

Varo_Http::Varo_Http(const QString &method, const QJsonObject &params, QDialog *dialog)
    : QObject(nullptr)
    , m_method(method)
    , m_params(params)
    , m_networkManager(new QNetworkAccessManager(this))
{
    Q_UNUSED(dialog)
    const QString paramText = Varo_Helpers::jsonObjectToText(params);
    qDebug("http request: Method:%s \n              Param:%s", qUtf8Printable(method),
           qUtf8Printable(forLog(paramText)));

    if (!session.isEmpty())
        m_params.insert(QStringLiteral("session"), session);
    m_params.insert(QStringLiteral("method"), method);
    for (const QString &key : sortedKeys(commonParams))
        m_params.insert(key, commonParams.value(key));
}

Varo_Http::~Varo_Http() = default;

void Varo_Http::setUrl(const QString &value)
{
    qDebug("Varo_Http url: %s", qUtf8Printable(value));
    url = value;
}

void Varo_Http::setAppKey(const QString &appKey)
{
    qDebug("Varo_Http app_key: %s", qUtf8Printable(appKey));
    commonParams.insert(QStringLiteral("app_key"), appKey);
}

void Varo_Http::setSecret(const QString &value)
{
    // Only whether one is set: the secret never goes to the log.
    qDebug("Varo_Http secret: %s", value.isEmpty() ? "(empty)" : "***");
    secret = value;
}

void Varo_Http::setCommonParams(const QJsonObject &params)
{
    commonParams = params;
}

void Varo_Http::setSession(const QString &value)
{
    session = value;
}

void Varo_Http::setTimeoutMs(int ms)
{
    postTimeoutMs = ms;
}

QString Varo_Http::routerUrl()
{
    return url;
}

QJsonObject Varo_Http::commonParameters()
{
    return commonParams;
}

QString Varo_Http::sessionId()
{
    return session;
}

int Varo_Http::timeoutMs()
{
    return postTimeoutMs;
}

QString Varo_Http::forLog(const QString &text)
{
    return LogMask::maskedLiterals(LogMask::maskedText(text), {secret, session});
}

QString Varo_Http::numberText(double value)
{
    const QString fixed = QString::number(value, 'f', 6);
    if (fixed.endsWith(QLatin1String("000000")))
        return QString::number(value, 'f', 0);
    return fixed;
}

QString Varo_Http::urlEncode(const QString &text)
{
    if (text.isEmpty())
        return QString();
    const QByteArray bytes = text.toUtf8();
    char *escaped = curl_escape(bytes.constData(), bytes.size());
    if (!escaped) // out of memory: the same encoding without libcurl
        return QString::fromLatin1(bytes.toPercentEncoding());
    const QString out = QString::fromLatin1(escaped);
    curl_free(escaped);
    return out;
}

QString Varo_Http::signingText(const QJsonObject &params)
{
    QStringList texts;
    for (const QString &key : sortedKeys(params)) {
        const QJsonValue value = params.value(key);
        if (!isSent(value))
            continue;
        switch (value.type()) {
        case QJsonValue::Bool:
            texts << key + (value.toBool() ? QLatin1String("true") : QLatin1String("false"));
            break;
        case QJsonValue::Double:
            texts << key + numberText(value.toDouble());
            break;
        case QJsonValue::Array:
            texts << key + Varo_Helpers::jsonArrayToText(value.toArray());
            break;
        case QJsonValue::String:
            texts << key + value.toString();
            break;
        default: // an object signs as its key alone
            texts << key;
            break;
        }
    }
    std::sort(texts.begin(), texts.end());
    return texts.join(QString());
}

QString Varo_Http::signature(const QJsonObject &params, const QString &signingSecret)
{
    const QString input = signingSecret + signingText(params) + signingSecret;
    return QString::fromLatin1(QCryptographicHash::hash(input.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

QString Varo_Http::formBody(const QJsonObject &params, const QString &sign)
{
    QString body = QStringLiteral("sign=") + sign;
    for (const QString &key : sortedKeys(params)) {
        const QJsonValue value = params.value(key);
        if (!isSent(value))
            continue;
        body += QLatin1Char('&') + key + QLatin1Char('=');
        switch (value.type()) {
        case QJsonValue::Bool:
            body += value.toBool() ? QLatin1String("true") : QLatin1String("false");
            break;
        case QJsonValue::Double:
            body += numberText(value.toDouble());
            break;
        case QJsonValue::Array:
            body += Varo_Helpers::jsonArrayToText(value.toArray());
            break;
        case QJsonValue::String:
            body += urlEncode(value.toString());
            break;
        default: // an object goes as "key=" with nothing after it
            break;
        }
    }
    return body;
}

QString Varo_Http::signedBody()
{
    m_params.insert(QStringLiteral("timestamp"), QString::number(QDateTime::currentMSecsSinceEpoch()));
    return formBody(m_params, signature(m_params, secret));
}

QJsonObject Varo_Http::params() const
{
    return m_params;
}

int Varo_Http::post(bool wait)
{
    // Qt's defaults stay in force for https: current TLS versions and
    // certificate verification.
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    const QByteArray body = signedBody().toUtf8();
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    // Set by us, it also keeps the network layer from decoding a compressed
    // body whole and unbounded before the size bound sees it.
    request.setRawHeader("Accept-Encoding", "identity");
    // Unbuffered, the network layer reads the body from OnceBody alone and
    // cannot send it a second time.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    qDebug() << forLog(QString::fromUtf8(body));

    setProperty(kPropertyTime, QDateTime::currentMSecsSinceEpoch());
    auto *once = new OnceBody(body);
    QNetworkReply *reply = m_networkManager->post(request, once);
    once->setParent(reply);
    const QString methodName = m_method;

    // A body past the limit is refused as soon as its size shows, so a huge
    // reply is neither held whole in memory nor parsed.
    auto refuseWhenTooLarge = [reply](qint64 size) {
        if (size > maxReplyBytes && reply->isRunning()) {
            reply->setProperty(kPropertyTooLarge, true);
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, refuseWhenTooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            refuseWhenTooLarge(length.toLongLong());
    });
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [refuseWhenTooLarge](qint64 received, qint64) { refuseWhenTooLarge(received); });

    auto *timer = new QTimer(this);
    timer->setProperty(kPropertyReply, QVariant::fromValue<QObject *>(reply));
    connect(timer, &QTimer::timeout, this, &Varo_Http::slot_timeout);
    timer->start(postTimeoutMs);

    if (!wait) {
        connect(reply, &QNetworkReply::finished, this, &Varo_Http::slot_networkReply_finished);
        return 0;
    }
    if (!reply->isFinished()) {
        // The loop runs everything, so the object (and its reply with it)
        // may be released before the reply comes: the loop ends then too,
        // and nothing of the object is touched afterwards.
        QPointer<Varo_Http> self(this);
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        connect(reply, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
        if (!self) {
            qWarning("http request: %s: the call was released while it waited", qUtf8Printable(methodName));
            return QNetworkReply::OperationCanceledError;
        }
    }
    return doNetworkReplyResult(reply);
}

void Varo_Http::slot_networkManager_finished(QNetworkReply *reply)
{
    doNetworkReplyResult(reply);
}

void Varo_Http::slot_networkReply_finished()
{
    if (auto *reply = qobject_cast<QNetworkReply *>(sender()))
        doNetworkReplyResult(reply);
}

void Varo_Http::slot_timeout()
{
    auto *timer = qobject_cast<QTimer *>(sender());
    if (!timer)
        return;
    auto *reply = qobject_cast<QNetworkReply *>(timer->property(kPropertyReply).value<QObject *>());
    if (reply && reply->isRunning()) {
        reply->setProperty(kPropertyTimedOut, true);
        reply->abort(); // finished follows with the cancel error
    }
    timer->stop();
    timer->deleteLater();
}

int Varo_Http::doNetworkReplyResult(QNetworkReply *reply)
{
    m_handled = true;
    m_cause.clear();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    m_httpStatus = status.isValid() ? status.toInt() : 0;
    bool tooLarge =
        reply->property(kPropertyTooLarge).toBool() || (reply->isOpen() && reply->bytesAvailable() > maxReplyBytes);
    // An aborted reply is closed: there is nothing left to read.
    m_response = reply->isOpen() && !tooLarge ? reply->readAll() : QByteArray();
    BodyState body = BodyState::Plain;
    if (!tooLarge && reply->error() == QNetworkReply::NoError) {
        body = decodeBody(reply->rawHeader("Content-Encoding"), m_response);
        tooLarge = body == BodyState::TooLarge;
    }
    const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - property(kPropertyTime).toLongLong();
    qDebug() << "Method:" << m_method;
    qDebug() << "time:" << elapsed << "ms";
    qDebug() << "response:" << forLog(QString::fromUtf8(m_response));

    int code = reply->error();
    // Our body refused the network layer's own re-send: to the caller that is
    // the connection the service closed.
    const bool resendRefused = code == QNetworkReply::ContentReSendError;
    if (resendRefused)
        code = QNetworkReply::RemoteHostClosedError;
    if (tooLarge) {
        code = ReplyTooLarge;
        m_cause = unknownIfChanging(QStringLiteral("服务器回复过大"));
        qWarning().noquote() << QStringLiteral("http request: %1: the reply is larger than %2 bytes and was refused")
                                    .arg(m_method)
                                    .arg(maxReplyBytes);
    } else if (code == QNetworkReply::NoError && body == BodyState::Unreadable) {
        code = -1;
        m_cause = unknownIfChanging(kUnreadable);
        qWarning().noquote() << QStringLiteral("http request: %1: the reply's encoding \"%2\" cannot be read")
                                    .arg(m_method, QString::fromLatin1(reply->rawHeader("Content-Encoding")));
    } else if (code == QNetworkReply::NoError) {
        code = parseReply(m_response);
    } else {
        // An HTTP error status is a network error too; a status line that came
        // before the body was cut (time-out, closed connection) is no cause of
        // its own. The body counts only as the service's own refusal in words.
        // Anything else (a gateway's page, a cut body, a gateway's 502 or 504
        // whatever it holds) may come after the request was passed on and
        // carried out: to a call that changes something, that is no failure.
        const bool timedOut = reply->property(kPropertyTimedOut).toBool();
        const bool gateway = m_httpStatus == 502 || m_httpStatus == 504;
        const QJsonObject refusal = timedOut || gateway ? QJsonObject() : QJsonDocument::fromJson(m_response).object();
        if (timedOut || m_httpStatus < 400) {
            m_cause = networkCause(QNetworkReply::NetworkError(code));
        } else if (!refusalText(refusal).isEmpty()) {
            m_reply = refusal;
            m_message = refusalText(refusal);
        } else {
            m_cause = unknownIfChanging(QStringLiteral("服务器返回 HTTP ") + QString::number(m_httpStatus));
        }
        const QString why = resendRefused ? QStringLiteral("the connection closed before a reply; not sent again")
                            : timedOut    ? QStringLiteral("no reply in %1 ms").arg(postTimeoutMs)
                                          : reply->errorString();
        qWarning().noquote() << QStringLiteral("http request: %1 failed: network error %2 (%3), HTTP status %4")
                                    .arg(m_method)
                                    .arg(code)
                                    .arg(why)
                                    .arg(m_httpStatus > 0 ? QString::number(m_httpStatus) : QStringLiteral("none"));
        if (!m_message.isEmpty())
            code = -1; // the service refused, in words
    }
    emit signal_request_done(code, QString::fromUtf8(m_response));
    return code;
}

int Varo_Http::parseReply(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // A top-level array reads as an empty object, except to a call that
    // changes something: no object says what became of it.
    if (error.error != QJsonParseError::NoError || document.isNull()
        || (!document.isObject() && ApiRequest::changesState(m_method))) {
        m_cause = unknownIfChanging(kUnreadable);
        return -1;
    }
    m_reply = document.object();

    const QJsonValue errors = m_reply.value(QStringLiteral("errors"));
    const bool hasCode = Varo_Helpers::jsonHas(m_reply, QStringLiteral("code"));
    if (!refuses(errors) && !hasCode)
        return 0;
    m_message = refusalText(m_reply);
    // Refused without a word of why, in any shape (a bare "code" too): to a
    // call that changes something, no one can say what became of it.
    if (m_message.isEmpty())
        m_cause = unknownIfChanging(kRefusedUnsaid);
    return -1;
}

QString Varo_Http::method() const
{
    return m_method;
}

QJsonArray Varo_Http::result() const
{
    return m_reply.value(QStringLiteral("result")).toArray();
}

QJsonObject Varo_Http::replyObject() const
{
    return m_reply;
}

QString Varo_Http::responseText() const
{
    return QString::fromUtf8(m_response);
}

QString Varo_Http::errorMessage() const
{
    return m_message;
}

QString Varo_Http::allErrorMessages() const
{
    QString out;
    const QJsonValue errors = m_reply.value(QStringLiteral("errors"));
    if (!refuses(errors))
        return out;
    for (const QString &text : errorTexts(errors))
        out += text + QLatin1Char('\n');
    return out;
}

int Varo_Http::httpStatus() const
{
    return m_httpStatus;
}

QString Varo_Http::failureCause() const
{
    return m_handled ? m_cause : unknownOutcomeCause();
}

QString Varo_Http::unknownOutcomeCause()
{
    return QStringLiteral("未等到答复, 结果未知");
}

QString Varo_Http::unknownIfChanging(const QString &cause) const
{
    if (!ApiRequest::changesState(m_method))
        return cause;
    qWarning().noquote() << QStringLiteral(
                                "http request: %1: %2; the call changes something, so its outcome is unknown")
                                .arg(m_method, cause);
    return unknownOutcomeCause();
}

bool Varo_Http::connectRequestDone(QObject *receiver, const char *slot)
{
    return bool(connect(this, SIGNAL(signal_request_done(int, QString)), receiver, slot));
}
