#include "TestRouterService.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QPointer>
#include <QQueue>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <zlib.h>

namespace varo::test {

namespace {

// Limits that keep a broken client from growing a buffer without end.
constexpr int kMaxHeaderBytes = 64 * 1024;
// A Content-Length above 64 MiB is refused with 413 without waiting for the body to arrive.
constexpr qint64 kMaxBodyBytes = 64 * 1024 * 1024;

QByteArray compactJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// gzip of piece repeated up to size bytes, compressed as one stream without
// holding the whole input.
QByteArray gzip(const QByteArray &piece, qint64 size)
{
    // Repeats `piece` into one gzip stream; for example a 1 MiB piece with size 3.5 MiB is fed as
    // 1, 1, 1 and 0.5 MiB, and only the last step finishes the stream. With size 0 the loop still
    // runs once with no input, and Z_FINISH then yields an empty gzip member.
    z_stream stream{};
    // 15 + 16: a gzip header and trailer around the deflate stream.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out;
    char chunk[64 * 1024];
    qint64 left = size;
    do {
        const int take = int(std::min<qint64>(left, piece.size()));
        left -= take;
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(piece.constData()));
        stream.avail_in = uInt(take);
        // Output is drained in 64 KiB chunks until deflate leaves room in one, which means it has
        // taken all of this step's input, or has finished.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(chunk);
            stream.avail_out = sizeof chunk;
            deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
            out.append(chunk, int(sizeof chunk - stream.avail_out));
        } while (stream.avail_out == 0);
    } while (left > 0);
    deflateEnd(&stream);
    return out;
}

// Any status not listed is still sent with its own number, using the generic phrase.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Status";
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Strict percent-decoding: "+" is a plain plus (the client encodes blanks as
// %20), a "%" not followed by two hex digits makes the text malformed.
QString percentDecode(const QByteArray &text, bool *ok)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c != '%') {
            bytes.append(c);
            continue;
        }
        // A "%" with fewer than two hex digits after it, as in a trailing "%4", marks the text
        // malformed; the "%" is kept and decoding goes on. `ok` is only ever lowered, so the
        // caller sets it first.
        const int high = i + 1 < text.size() ? hexValue(text.at(i + 1)) : -1;
        const int low = i + 2 < text.size() ? hexValue(text.at(i + 2)) : -1;
        if (high < 0 || low < 0) {
            *ok = false;
            bytes.append(c);
            continue;
        }
        bytes.append(char(high * 16 + low));
        i += 2;
    }
    // Bytes are collected before conversion, so a character sent as several %XX escapes comes out
    // as one character.
    return QString::fromUtf8(bytes);
}

// Index just past the "]" that closes the array opening at `start`, or -1.
// Brackets inside JSON strings (with their escapes) do not count.
int arrayEnd(const QByteArray &body, int start)
{
    // For `x=[1,"]",[2]]`, starting at the first "[": the "]" inside the string is skipped, the
    // inner "[2]" goes to depth 2 and back to 1, and the last "]" returns the index after it. A
    // backslash skips the next character, so an escaped quote does not end the string.
    int depth = 0;
    bool inString = false;
    for (int i = start; i < body.size(); ++i) {
        const char c = body.at(i);
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            if (--depth == 0)
                return i + 1;
        }
    }
    return -1;
}

struct BodyPair
{
    QString key;
    QString text; // decoded string, plain number/boolean or raw array JSON
    bool isArray = false;
};

// Splits the body on "&", except that a value starting with "[" is taken raw up to its matching
// bracket, so an "&" inside the array does not split it, and the array is not percent-decoded.
// Malformed segments are still returned with `ok` set false, so the journal and the signature
// check see what really arrived. An empty body gives no pairs and leaves ok true.
QList<BodyPair> parsePairs(const QByteArray &body, bool *okOut)
{
    QList<BodyPair> pairs;
    bool ok = true;
    int pos = 0;
    while (pos < body.size()) {
        BodyPair pair;
        const int amp = body.indexOf('&', pos);
        const int eq = body.indexOf('=', pos);
        // A segment lacks "=" when no "=" follows or the next "&" comes before it.
        if (eq < 0 || (amp >= 0 && amp < eq)) {
            // A segment without "=": the client never sends one.
            ok = false;
            const int end = amp < 0 ? body.size() : amp;
            pair.key = QString::fromUtf8(body.mid(pos, end - pos));
            pairs.append(pair);
            pos = end + 1;
            continue;
        }
        pair.key = QString::fromUtf8(body.mid(pos, eq - pos));
        if (pair.key.isEmpty())
            ok = false;
        const int valueStart = eq + 1;
        int end;
        if (valueStart < body.size() && body.at(valueStart) == '[') {
            pair.isArray = true;
            const int close = arrayEnd(body, valueStart);
            // An unclosed array takes the rest of the body as its text.
            const int textEnd = close < 0 ? body.size() : close;
            const QByteArray raw = body.mid(valueStart, textEnd - valueStart);
            pair.text = QString::fromUtf8(raw);
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(raw, &error);
            if (close < 0 || error.error != QJsonParseError::NoError || !doc.isArray())
                ok = false;
            end = textEnd;
            // In `a=[1]x&b=2`, "x" marks the body malformed and parsing goes on at "b".
            if (end < body.size() && body.at(end) != '&') {
                // Text after the closing bracket: keep going at the next pair.
                ok = false;
                const int next = body.indexOf('&', end);
                end = next < 0 ? body.size() : next;
            }
        } else {
            end = amp < 0 ? body.size() : amp;
            pair.text = percentDecode(body.mid(valueStart, end - valueStart), &ok);
        }
        pairs.append(pair);
        pos = end + 1;
        // For "a=1&", end is 3 and the body is 4 bytes long, so the loop stops there and the empty
        // last segment is flagged.
        if (end + 1 == body.size())
            ok = false; // a trailing "&"
    }
    if (okOut)
        *okOut = ok;
    return pairs;
}

// Method names that may name a fixture file: no separators, no "..", nothing
// that could leave the fixture folder.
bool isFixtureName(const QString &method)
{
    // The first character cannot be "." or "-", no slash or backslash is allowed, and ".."
    // anywhere, as in "a..b", is refused.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]*$"));
    return pattern.match(method).hasMatch() && !method.contains(QLatin1String(".."));
}

struct HttpRequest
{
    QByteArray verb;
    QByteArray version;
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
};

struct Connection
{
    QByteArray buffer;
    // Set by answer for silent, held and delayed replies and by a Stall cut; serve reads nothing
    // further from the buffer while it is set.
    bool waiting = false; // a reply is delayed or will never come: later requests wait
};

} // namespace

RouterReply RouterReply::json(const QJsonObject &object)
{
    RouterReply reply;
    reply.body = compactJson(object);
    return reply;
}

// A negative totalCount is replaced by the row count: three rows give totalCount 3, while
// result(rows, 120) reports 120.
RouterReply RouterReply::result(const QJsonArray &rows, int totalCount)
{
    return json({{QStringLiteral("result"), rows},
                 {QStringLiteral("errors"), QJsonArray()},
                 {QStringLiteral("totalCount"), totalCount < 0 ? rows.size() : totalCount}});
}

RouterReply RouterReply::error(const QString &code, const QString &message)
{
    return json({{QStringLiteral("code"), code}, {QStringLiteral("message"), message}});
}

RouterReply RouterReply::errors(const QStringList &messages)
{
    QJsonArray list;
    for (const QString &message : messages)
        list.append(QJsonObject{{QStringLiteral("message"), message}});
    return json({{QStringLiteral("errors"), list}});
}

RouterReply RouterReply::raw(const QByteArray &body, int status)
{
    RouterReply reply;
    reply.kind = Raw;
    reply.status = status;
    reply.body = body;
    return reply;
}

RouterReply RouterReply::httpStatus(int status, const QByteArray &body)
{
    RouterReply reply;
    reply.kind = HttpStatus;
    reply.status = status;
    reply.body = body;
    return reply;
}

// answer marks the connection waiting and writes nothing, so this request and every later one on
// that connection go unanswered.
RouterReply RouterReply::silence()
{
    RouterReply reply;
    reply.kind = Silence;
    return reply;
}

// write removes the connection and disconnects without sending a byte.
RouterReply RouterReply::dropped()
{
    RouterReply reply;
    reply.kind = Drop;
    return reply;
}

RouterReply RouterReply::gzipped(const QByteArray &body)
{
    RouterReply reply = raw(gzip(body, body.size()));
    reply.contentEncoding = "gzip";
    return reply;
}

// A large decoded size costs little memory: 10 MiB of zeros is ten passes over the same 1 MiB
// piece.
RouterReply RouterReply::gzippedZeros(qint64 decodedSize)
{
    RouterReply reply = raw(gzip(QByteArray(1024 * 1024, '\0'), decodedSize));
    reply.contentEncoding = "gzip";
    return reply;
}

// write still declares the full Content-Length but sends only the first `bytes` of the body;
// Cut::Close then ends the connection, and Cut::Stall leaves it open with nothing more answered on
// it.
RouterReply RouterReply::cutAfter(int bytes, Cut how) const
{
    RouterReply reply = *this;
    reply.cut = how;
    reply.cutAt = bytes;
    return reply;
}

// answer parks the reply in the held list; releaseHeld or releaseHeldCall writes it later, and any
// delay on it is then not applied.
RouterReply RouterReply::heldUntilReleased() const
{
    RouterReply reply = *this;
    reply.held = true;
    return reply;
}

RouterReply RouterReply::delayed(int ms) const
{
    RouterReply reply = *this;
    reply.delayMs = ms;
    return reply;
}

// Each pair becomes key plus value, the texts are sorted and joined, and the secret is put on both
// sides before the upper-case MD5 hex. For (method, x) and (app_key, k) the input is secret +
// "app_keykmethodx" + secret.
QString routerSignature(const QList<QPair<QString, QString>> &keyValueTexts, const QString &secret)
{
    QStringList texts;
    texts.reserve(keyValueTexts.size());
    for (const auto &pair : keyValueTexts)
        texts.append(pair.first + pair.second);
    // QString's operator< compares UTF-16 code units, the order the client signs in.
    std::sort(texts.begin(), texts.end());
    const QByteArray input = (secret + texts.join(QString()) + secret).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(input, QCryptographicHash::Md5).toHex().toUpper());
}

// Array values stay as their raw JSON text, the same text that is signed.
QList<QPair<QString, QString>> parseRouterBody(const QByteArray &body, bool *ok)
{
    QList<QPair<QString, QString>> result;
    for (const BodyPair &pair : parsePairs(body, ok))
        result.append({pair.key, pair.text});
    return result;
}

struct TestRouterService::Private
{
    TestRouterService *q;
    QTcpServer *server = nullptr;
    QString appKey = QString::fromLatin1(kSampleAppKey);
    QString secret = QString::fromLatin1(kSampleSecret);
    // Each call of a method takes the next queued reply; once the queue is empty, lookup falls
    // through to handlers and fixed replies.
    QHash<QString, QQueue<RouterReply>> scripted;
    QHash<QString, Handler> handlers;
    QHash<QString, RouterReply> fixed;
    Timing timing;
    QStringList fixtureDirs;
    // Every POST that reached decode, refused ones included; non-POST requests and requests
    // refused at the HTTP level are not recorded.
    QList<RouterCall> journal;
    qint64 received = 0;
    qint64 sent = 0;
    // Counts every connection ever accepted, not the ones open now.
    int accepted = 0;
    // Only connections still read from; a removed entry means nothing more is read or answered
    // there.
    QHash<QTcpSocket *, Connection> connections;
    struct Held
    {
        QPointer<QTcpSocket> socket;
        RouterReply reply;
        bool close;
        int callIndex; // in the journal
    };
    QList<Held> held;

    explicit Private(TestRouterService *owner)
        : q(owner)
    {}

    void accept();
    void serve(QTcpSocket *socket);
    // 1: a request was taken from the buffer, 0: more bytes needed,
    // else the HTTP status that refuses what arrived.
    int takeRequest(QByteArray &buffer, HttpRequest *request) const;
    void answer(QTcpSocket *socket, const HttpRequest &request);
    RouterCall decode(const HttpRequest &request, bool *bodyOk) const;
    RouterReply replyFor(const RouterCall &call, bool bodyOk);
    RouterReply lookUp(const RouterCall &call);
    void write(QTcpSocket *socket, const RouterReply &reply, bool close);
    // Answers a held reply; false when its client left meanwhile.
    bool release(const Held &entry);
};

// Fails when the socket was deleted, or its connection was closed, dropped or cleared by stop.
// After writing, serve processes whatever requests queued up behind the held one.
bool TestRouterService::Private::release(const Held &entry)
{
    QTcpSocket *socket = entry.socket.data();
    auto it = socket ? connections.find(socket) : connections.end();
    if (it == connections.end())
        return false;
    it->waiting = false;
    write(socket, entry.reply, entry.close);
    if (connections.contains(socket))
        serve(socket);
    return true;
}

void TestRouterService::Private::accept()
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        // Parented to the service, so it outlives a stopped or restarted server until it
        // disconnects or stop aborts it.
        socket->setParent(q); // outlives a stopped server until it is closed here
        ++accepted;
        connections.insert(socket, Connection());
        QObject::connect(socket, &QTcpSocket::readyRead, q, [this, socket] { serve(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, q, [this, socket] {
            connections.remove(socket);
            socket->deleteLater();
        });
    }
}

void TestRouterService::Private::serve(QTcpSocket *socket)
{
    auto it = connections.find(socket);
    if (it == connections.end())
        return;
    const QByteArray bytes = socket->readAll();
    received += bytes.size();
    it->buffer.append(bytes);
    // Requests on one connection are answered in order: a delayed or silent
    // reply holds back the ones behind it.
    while (!it->waiting) {
        HttpRequest request;
        const int taken = takeRequest(it->buffer, &request);
        if (taken == 0)
            return;
        if (taken != 1) {
            // An HTTP-level refusal always closes the connection, and whatever is still buffered
            // is discarded with it.
            write(socket, RouterReply::httpStatus(taken), true);
            return;
        }
        answer(socket, request);
        it = connections.find(socket); // answer may have written and closed
        if (it == connections.end())
            return;
    }
}

// For a head ending in "Content-Length: 5" followed by only 2 body bytes this returns 0 and leaves
// the buffer untouched; once headEnd + 4 + 5 bytes are there, it takes the request and removes it
// from the buffer.
int TestRouterService::Private::takeRequest(QByteArray &buffer, HttpRequest *request) const
{
    const int headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return buffer.size() > kMaxHeaderBytes ? 431 : 0;
    if (headEnd > kMaxHeaderBytes)
        return 431;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    // The request line must have exactly three space-separated parts; the path itself is never
    // checked.
    const QList<QByteArray> start = lines.first().trimmed().split(' ');
    if (start.size() != 3 || !start.at(2).startsWith("HTTP/"))
        return 400;
    request->verb = start.at(0);
    request->version = start.at(2);
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        // A line with no colon, or with an empty header name, refuses the request.
        if (colon <= 0)
            return 400;
        // Header names are lower-cased; a repeated header keeps its last value.
        request->headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    if (request->headers.contains("transfer-encoding"))
        return 501; // the client always sends a Content-Length body
    qint64 length = 0;
    if (request->headers.contains("content-length")) {
        bool ok = false;
        length = request->headers.value("content-length").toLongLong(&ok);
        if (!ok || length < 0)
            return 400;
        if (length > kMaxBodyBytes)
            return 413;
    } else if (request->verb == "POST") {
        // Only POST needs a length; other verbs without one have an empty body and are refused by
        // answer with 405.
        return 411;
    }
    const qint64 total = headEnd + 4 + length;
    if (buffer.size() < total)
        return 0;
    request->body = buffer.mid(headEnd + 4, int(length));
    buffer.remove(0, int(total));
    return 1;
}

void TestRouterService::Private::answer(QTcpSocket *socket, const HttpRequest &request)
{
    QList<QByteArray> tokens = request.headers.value("connection").toLower().split(',');
    for (QByteArray &token : tokens)
        token = token.trimmed();
    // HTTP/1.0 closes unless keep-alive is asked for; HTTP/1.1 stays open unless close is asked
    // for.
    const bool close = request.version == "HTTP/1.0" ? !tokens.contains("keep-alive") : tokens.contains("close");
    if (request.verb != "POST") {
        write(socket, RouterReply::httpStatus(405), close);
        return;
    }
    bool bodyOk = true;
    const RouterCall call = decode(request, &bodyOk);
    // The reply is chosen before the call is journaled, so a handler does not see the current call
    // in journal(). The timing hook gets the call and the chosen reply and may return a changed
    // one.
    const RouterReply reply = timing ? timing(call, replyFor(call, bodyOk)) : replyFor(call, bodyOk);
    journal.append(call);
    QPointer<QTcpSocket> guard(socket);
    emit q->callReceived(call);
    // A slot on callReceived may stop the service or close the socket, so the socket is looked up
    // again before anything is written.
    if (!guard || !connections.contains(socket))
        return;
    if (reply.kind == RouterReply::Silence) {
        connections[socket].waiting = true;
        return;
    }
    if (reply.held) {
        connections[socket].waiting = true;
        // callIndex is the journal position of this call, just appended, and is the index
        // releaseHeldCall takes.
        held.append({socket, reply, close, int(journal.size()) - 1});
        return;
    }
    if (reply.delayMs <= 0) {
        write(socket, reply, close);
        return;
    }
    connections[socket].waiting = true;
    // The socket is the timer's context: a client that leaves cancels it.
    QTimer::singleShot(reply.delayMs, socket, [this, socket, reply, close] {
        auto it = connections.find(socket);
        if (it == connections.end())
            return;
        it->waiting = false;
        write(socket, reply, close);
        if (connections.contains(socket))
            serve(socket);
    });
}

RouterCall TestRouterService::Private::decode(const HttpRequest &request, bool *bodyOk) const
{
    RouterCall call;
    call.body = request.body;
    call.headers = request.headers;
    bool ok = true;
    const QList<BodyPair> pairs = parsePairs(request.body, &ok);
    *bodyOk = ok;
    QList<QPair<QString, QString>> signedTexts;
    for (const BodyPair &pair : pairs) {
        if (pair.key == QLatin1String("sign"))
            continue;
        signedTexts.append({pair.key, pair.text});
        if (pair.isArray)
            call.params.insert(pair.key, QJsonDocument::fromJson(pair.text.toUtf8()).array());
        else
            call.params.insert(pair.key, pair.text);
    }
    call.method = call.params.value(QStringLiteral("method")).toString();
    // The signature holds only when the whole body parsed cleanly, "sign" is its first pair and
    // not an array, and it matches the remaining pairs in the order received.
    call.signatureOk = ok && !pairs.isEmpty() && pairs.first().key == QLatin1String("sign") && !pairs.first().isArray
                       && pairs.first().text == routerSignature(signedTexts, secret);
    return call;
}

// The checks run in this order, so a malformed body is reported even when its signature is also
// wrong.
RouterReply TestRouterService::Private::replyFor(const RouterCall &call, bool bodyOk)
{
    if (!bodyOk)
        return RouterReply::error(QStringLiteral("41"), QStringLiteral("Invalid arguments: malformed form body"));
    if (!call.signatureOk)
        return RouterReply::error(QStringLiteral("25"), QStringLiteral("Invalid signature"));
    if (call.params.value(QStringLiteral("app_key")).toString() != appKey)
        return RouterReply::error(QStringLiteral("29"), QStringLiteral("Invalid app key"));
    if (call.method.isEmpty())
        return RouterReply::error(QStringLiteral("21"), QStringLiteral("Missing method"));
    return lookUp(call);
}

// Lookup order: a scripted reply, then a handler, then a fixed reply, then a fixture file, else an
// error. Scripting X twice after setReply X gives two scripted answers, then the fixed one on
// every later call.
RouterReply TestRouterService::Private::lookUp(const RouterCall &call)
{
    const QString &method = call.method;
    auto queued = scripted.find(method);
    if (queued != scripted.end() && !queued->isEmpty())
        return queued->dequeue();
    // A copy: the handler may replace itself while it runs.
    if (const Handler handler = handlers.value(method))
        return handler(call);
    const auto fixedReply = fixed.constFind(method);
    if (fixedReply != fixed.constEnd())
        return *fixedReply;
    if (isFixtureName(method)) {
        // Folders are tried in the order added; the first that has a readable file wins, and its
        // bytes are sent unchanged.
        for (const QString &dir : qAsConst(fixtureDirs)) {
            QFile file(QDir(dir).filePath(method + QStringLiteral(".json")));
            if (file.open(QIODevice::ReadOnly)) {
                RouterReply reply;
                reply.body = file.readAll();
                return reply;
            }
        }
    }
    return RouterReply::error(QStringLiteral("22"), QStringLiteral("Invalid method: ") + method);
}

void TestRouterService::Private::write(QTcpSocket *socket, const RouterReply &reply, bool close)
{
    if (reply.kind == RouterReply::Drop) {
        connections.remove(socket);
        socket->disconnectFromHost();
        return;
    }
    // A body cut short ends the connection, or leaves it silent.
    const bool ends = close || reply.cut == RouterReply::Cut::Close;
    if (ends)
        connections.remove(socket); // nothing more is read from it
    else if (reply.cut == RouterReply::Cut::Stall && connections.contains(socket))
        connections[socket].waiting = true; // nothing more goes out on it
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    const QByteArray type =
        reply.kind == RouterReply::Json ? "application/json;charset=UTF-8" : "text/plain;charset=UTF-8";
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    head += "Content-Type: " + type + "\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (!reply.contentEncoding.isEmpty())
        head += "Content-Encoding: " + reply.contentEncoding + "\r\n";
    // The Connection header follows only `close`; a Cut::Close reply announces keep-alive and then
    // disconnects.
    head += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    const QByteArray bytes = head + (reply.cut == RouterReply::Cut::None ? reply.body : reply.body.left(reply.cutAt));
    sent += bytes.size();
    socket->write(bytes);
    // disconnectFromHost closes only after pending output is written, so the reply still reaches
    // the client.
    if (ends)
        socket->disconnectFromHost(); // after the reply has gone out
}

TestRouterService::TestRouterService(QObject *parent)
    : QObject(parent)
    , d(new Private(this))
{
    // Registered so a RouterCall can travel through queued connections of callReceived.
    qRegisterMetaType<RouterCall>();
}

TestRouterService::~TestRouterService()
{
    stop();
    delete d;
}

// Restarting first drops the old server and every open connection; scripts, handlers and the
// journal are kept. Failure leaves the service without a server, so port() then returns 0.
bool TestRouterService::start(quint16 port)
{
    stop();
    d->server = new QTcpServer(this);
    connect(d->server, &QTcpServer::newConnection, this, [this] { d->accept(); });
    if (d->server->listen(QHostAddress::LocalHost, port))
        return true;
    qWarning("test service: cannot listen on 127.0.0.1:%u: %s", unsigned(port), qPrintable(d->server->errorString()));
    delete d->server;
    d->server = nullptr;
    return false;
}

void TestRouterService::stop()
{
    if (d->server) {
        d->server->close();
        delete d->server;
        d->server = nullptr;
    }
    const QList<QTcpSocket *> sockets = d->connections.keys();
    d->connections.clear();
    for (QTcpSocket *socket : sockets) {
        // The service's own slots are disconnected first, so the socket's disconnected handler
        // does not run while it is aborted.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

int TestRouterService::releaseHeld()
{
    // The list is emptied before releasing, so calls that arrive and are held while queued
    // requests are served land in the new list and stay held. The return counts only the replies
    // that reached a client still connected.
    const QList<Private::Held> waiting = std::exchange(d->held, {});
    int answered = 0;
    for (const Private::Held &entry : waiting)
        answered += d->release(entry);
    return answered;
}

bool TestRouterService::releaseHeldCall(int index)
{
    for (int i = 0; i < d->held.size(); ++i) {
        if (d->held.at(i).callIndex == index)
            return d->release(d->held.takeAt(i));
    }
    return false;
}

void TestRouterService::setReplyTiming(Timing timing)
{
    d->timing = std::move(timing);
}

quint16 TestRouterService::port() const
{
    return d->server ? d->server->serverPort() : 0;
}

QString TestRouterService::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/router?").arg(port());
}

void TestRouterService::setKeys(const QString &appKey, const QString &secret)
{
    d->appKey = appKey;
    d->secret = secret;
}

QString TestRouterService::appKey() const
{
    return d->appKey;
}

QString TestRouterService::secret() const
{
    return d->secret;
}

void TestRouterService::script(const QString &method, const RouterReply &reply)
{
    d->scripted[method].enqueue(reply);
}

// An empty handler removes the method's handler, so its calls fall through to fixed replies and
// fixture files.
void TestRouterService::setHandler(const QString &method, Handler handler)
{
    if (handler)
        d->handlers.insert(method, std::move(handler));
    else
        d->handlers.remove(method);
}

void TestRouterService::setReply(const QString &method, const RouterReply &reply)
{
    d->fixed.insert(method, reply);
}

void TestRouterService::addFixtureDir(const QString &dir)
{
    d->fixtureDirs.append(dir);
}

QList<RouterCall> TestRouterService::journal() const
{
    return d->journal;
}

QStringList TestRouterService::methods() const
{
    QStringList names;
    for (const RouterCall &call : journal())
        names.append(call.method);
    return names;
}

QList<RouterCall> TestRouterService::calls(const QString &method) const
{
    QList<RouterCall> found;
    for (const RouterCall &call : qAsConst(d->journal)) {
        if (call.method == method)
            found.append(call);
    }
    return found;
}

// An empty method matches any call; with no match a default-constructed RouterCall comes back.
RouterCall TestRouterService::lastCall(const QString &method) const
{
    for (auto it = d->journal.crbegin(); it != d->journal.crend(); ++it) {
        if (method.isEmpty() || it->method == method)
            return *it;
    }
    return RouterCall();
}

void TestRouterService::clearJournal()
{
    d->journal.clear();
}

qint64 TestRouterService::receivedBytes() const
{
    return d->received;
}

qint64 TestRouterService::sentBytes() const
{
    return d->sent;
}

int TestRouterService::connectionCount() const
{
    return d->accepted;
}

// Counts the whole journal, calls made before the wait included. A nested event loop runs until
// the count is reached or the timeout fires; the result rechecks the count, so a timeout that
// comes just after the last call still reports true.
bool TestRouterService::waitForCalls(int n, int timeoutMs)
{
    if (d->journal.size() >= n)
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &TestRouterService::callReceived, &loop, [this, n, &loop] {
        if (d->journal.size() >= n)
            loop.quit();
    });
    timer.start(timeoutMs);
    loop.exec();
    return d->journal.size() >= n;
}

} // namespace varo::test
