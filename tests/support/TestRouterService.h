#pragma once
// The local router test service: a real HTTP/1.1 server on 127.0.0.1 that
// speaks the warehouse router protocol. Tests run it in-process; the
// varo-testservice tool serves the sample data with it for scripts/run.

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QTcpServer;
class QTcpSocket;

namespace varo::test {

// The example key pair that the service holds until setKeys: the tests sign
// with it and tools/testservice/sample/keys.json carries the same values.
// Example values for local testing only.
inline constexpr char kSampleAppKey[] = "A0FD1721BD59EF6CCA92AB9A2E0854E6";
inline constexpr char kSampleSecret[] = "302CF9F124CAA2945D495BC63BC59FE0";

// One received call, as decoded from the form body.
struct RouterCall
{
    QString method;                       // the "method" parameter
    QJsonObject params;                   // every parameter but "sign": arrays as JSON arrays, all else as text
    QByteArray body;                      // the raw request body
    QMap<QByteArray, QByteArray> headers; // request headers, names lower-cased
    bool signatureOk = false;             // the body began with "sign" and it matched the digest computed here
};

// What the service answers to one call.
struct RouterReply
{
    // Drop: the request is read and journaled, then the connection is closed
    // without one reply byte, as a gateway, a proxy or a restarting server
    // does. A client that sent the request again would show a second call
    // in the journal and a second connection (connectionCount).
    enum Kind { Json, Raw, HttpStatus, Silence, Drop };
    Kind kind = Json;
    int status = 200;           // HTTP status for Json, Raw and HttpStatus
    QByteArray body;            // reply body
    int delayMs = 0;            // wait this long before answering
    bool held = false;          // answer only at TestRouterService::releaseHeld
    QByteArray contentEncoding; // sent as "Content-Encoding" when not empty
    // A body that does not arrive whole: the headers announce all of it, then
    // only its first cutAt bytes go out, and the connection is closed or
    // left silent.
    enum class Cut { None, Close, Stall };
    Cut cut = Cut::None;
    int cutAt = 0;

    static RouterReply json(const QJsonObject &object);
    static RouterReply result(const QJsonArray &rows,
                              int totalCount = -1); // {"result": rows, "errors": [], "totalCount": n}
    static RouterReply error(const QString &code, const QString &message); // {"code": code, "message": message}
    static RouterReply errors(const QStringList &messages);                // {"errors": [{"message": m}, ...]}
    static RouterReply raw(const QByteArray &body, int status = 200);      // any bytes, e.g. not JSON
    static RouterReply httpStatus(int status, const QByteArray &body = {});
    static RouterReply silence(); // never answers
    // Closes the connection with no reply byte (kind Drop); delayed or held,
    // it closes then: dropped().heldUntilReleased() closes at releaseHeld.
    static RouterReply dropped();
    // The body gzip-compressed, as "Content-Encoding: gzip".
    static RouterReply gzipped(const QByteArray &body);
    // A gzip body that decodes to decodedSize zero bytes, compressed as a
    // stream: a small reply whose body is huge once decoded.
    static RouterReply gzippedZeros(qint64 decodedSize);
    RouterReply delayed(int ms) const;
    // Answered when the test says so (releaseHeld), not after some time: a
    // test that acts while a call waits is not racing a clock.
    RouterReply heldUntilReleased() const;
    RouterReply cutAfter(int bytes, Cut how) const;
};

class TestRouterService : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<RouterReply(const RouterCall &)>;

    explicit TestRouterService(QObject *parent = nullptr);
    ~TestRouterService() override;

    // Listens on 127.0.0.1; port 0 picks a free port.
    bool start(quint16 port = 0);
    void stop();
    quint16 port() const;
    // The router URL for the client: "http://127.0.0.1:<port>/router?".
    QString url() const;

    // The key pair the service holds; the secret verifies "sign".
    void setKeys(const QString &appKey, const QString &secret);
    QString appKey() const;
    QString secret() const;

    // Replies, looked up in this order for each call: a scripted reply queued
    // for the method (used once, first in first out), the method's handler,
    // the method's fixed reply, a fixture file "<method>.json" from the
    // fixture folders, else a service error naming the unknown method
    // (code "22"). Before the lookup a call is refused with a service error
    // for a malformed body ("41"), a bad or missing "sign" ("25"), another
    // "app_key" ("29") or no "method" ("21"); refused calls are journaled too.
    // A fixture's method name must be a plain file name ("api.x.y"): nothing
    // outside the fixture folders is ever served.
    void script(const QString &method, const RouterReply &reply);
    void setHandler(const QString &method, Handler handler);
    void setReply(const QString &method, const RouterReply &reply);
    void addFixtureDir(const QString &dir);

    // What was received, in order.
    QList<RouterCall> journal() const;
    QList<RouterCall> calls(const QString &method) const;
    // The methods received, in order.
    QStringList methods() const;
    RouterCall lastCall(const QString &method = QString()) const;
    void clearJournal();
    // Every reply goes out as `timing` makes it from the one looked up, for
    // every call, refused ones included: a test that plays a whole run holds
    // or delays replies call by call, whoever answers them. Empty: as looked up.
    using Timing = std::function<RouterReply(const RouterCall &, const RouterReply &)>;
    void setReplyTiming(Timing timing);
    // Answers every call that waits with a held reply; the number answered.
    int releaseHeld();
    // Answers the held reply of the call at `index` in the journal; false
    // when none waits for it (answered, or its client left).
    bool releaseHeldCall(int index);
    // Runs the event loop until n calls in all have arrived or the time is up.
    bool waitForCalls(int n, int timeoutMs = 5000);
    // The bytes read from clients so far, whole requests or not, and the
    // bytes of replies written to them.
    qint64 receivedBytes() const;
    qint64 sentBytes() const;
    // The connections clients opened so far, whether a request came on them
    // or not.
    int connectionCount() const;

signals:
    void callReceived(const varo::test::RouterCall &call);

private:
    struct Private;
    Private *d;
};

// The router digest, written here independently of the client: upper-case hex
// MD5 over secret + the sorted key-and-value texts + secret.
QString routerSignature(const QList<QPair<QString, QString>> &keyValueTexts, const QString &secret);

// Splits a router form body into key/value texts (strings percent-decoded,
// arrays kept as their raw JSON text even when they hold "&").
QList<QPair<QString, QString>> parseRouterBody(const QByteArray &body, bool *ok = nullptr);

} // namespace varo::test

Q_DECLARE_METATYPE(varo::test::RouterCall)
