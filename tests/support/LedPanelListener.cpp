/*
 * Fakes the LED panels and reaches the kit's test hooks. start binds a TCP socket on the
 * listener's address and hands it to a thread running serve, which takes one connection at a time,
 * gathers bytes up to "\nend\n", parses them with parseLedPanelMessage and records a well-formed
 * message under the mutex. The reply is the set answer line, or "error 99" for a malformed
 * message. Tests read the records from their own thread through that mutex, and startAll brings
 * several listeners up on one shared port. StandInKit opens the kit's module by path and calls its
 * hooks by export name.
 */
#include "tests/support/LedPanelListener.h"

#include <QMutexLocker>
#include <QTest>
#include <QThread>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <cerrno>
#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace varo::test {

namespace {

// Undoes the kit's backslash escapes: \n and \r give newline and carriage return, any other
// escaped character stands for itself, and a trailing lone backslash is kept; "a\\nb" becomes a,
// newline, b.
QString unescaped(const QByteArray &text)
{
    QByteArray out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out.append(next == 'n' ? '\n' : next == 'r' ? '\r' : next);
        } else {
            out.append(text[i]);
        }
    }
    return QString::fromUtf8(out);
}

} // namespace

bool parseLedPanelMessage(const QByteArray &message, LedPanelMessage *out)
{
    const QList<QByteArray> lines = message.split('\n');
    // Later lines are "key value"; one unknown key or a wrong count of numbers makes the whole
    // message malformed.
    if (lines.isEmpty() || lines.first() != "led 1")
        return false;
    bool ended = false;
    for (const QByteArray &line : lines.mid(1)) {
        const int space = line.indexOf(' ');
        const QByteArray key = space < 0 ? line : line.left(space);
        const QByteArray value = space < 0 ? QByteArray() : line.mid(space + 1);
        const QList<QByteArray> numbers = value.split(' ');
        // Lines after "end" are ignored, and without an "end" line the message is malformed even
        // if every line parsed.
        if (key == "end") {
            ended = true;
            break;
        }
        if (key == "address") {
            out->address = QString::fromUtf8(value);
        } else if (key == "test") {
            out->isTest = true;
        } else if (key == "text") {
            out->text = unescaped(value);
        } else if (key == "program" && numbers.size() == 3) {
            out->programWidth = numbers[0].toInt();
            out->programHeight = numbers[1].toInt();
            out->colourType = numbers[2].toInt();
        } else if (key == "area" && numbers.size() == 4) {
            out->area = QRect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt());
        } else if (key == "font" && numbers.size() >= 6) {
            out->pointSize = numbers[0].toInt();
            out->colour = numbers[1].toInt();
            out->bold = numbers[2].toInt();
            out->italic = numbers[3].toInt();
            out->underline = numbers[4].toInt();
            // The face name is all that follows the fifth space, spaces included: for "12 1 0 0 0
            // Sans Bold" the five steps leave face at 11, giving "Sans Bold".
            int face = 0;
            for (int field = 0; field < 5; ++field)
                face = value.indexOf(' ', face) + 1;
            out->faceName = unescaped(value.mid(face));
        } else {
            return false;
        }
    }
    return ended;
}

LedPanelListener::LedPanelListener(const QString &address)
    : m_address(address)
{}

LedPanelListener::~LedPanelListener()
{
    // Set before the wait so serve's 50 ms polls see it and return; the socket is closed only once
    // the thread no longer uses it.
    m_stop = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

bool LedPanelListener::start(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // The address must be a dotted IPv4 address; a host name fails here.
    if (inet_pton(AF_INET, m_address.toLatin1().constData(), &address.sin_addr) != 1)
        return false;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Reads back the port the system picked when port is 0.
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(fd, 16) != 0
        || getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_port = ntohs(address.sin_port);
    // The thread uses this object, so the destructor joins it before the members go.
    m_thread = QThread::create([this] { serve(); });
    m_thread->start();
    return true;
}

void LedPanelListener::serve()
{
    while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        // The 50 ms timeout bounds how long a stop request waits, here and in the loops below.
        if (poll(&p, 1, 50) <= 0)
            continue;
        const int client = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        QByteArray received;
        // Reading also ends on stop or when the peer closes or fails; a message cut short then
        // fails to parse and gets "error 99" without being recorded.
        while (!m_stop && !received.contains("\nend\n")) {
            pollfd c{client, POLLIN, 0};
            if (poll(&c, 1, 50) <= 0)
                continue;
            char buffer[1024];
            const ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            received.append(buffer, int(n));
        }
        LedPanelMessage message;
        const bool ok = parseLedPanelMessage(received, &message);
        QByteArray answer;
        {
            QMutexLocker lock(&m_mutex);
            if (ok)
                m_messages.append(message);
            // Copied under the lock because setAnswer may change it from the test's thread at any
            // time.
            answer = ok ? m_answer : QByteArray("error 99");
        }
        // Only a peer close, a read error or stop ends the wait.
        if (m_silent) {
            // Keeps the connection open without a word until the kit gives up.
            while (!m_stop) {
                pollfd c{client, POLLIN, 0};
                char buffer[64];
                if (poll(&c, 1, 50) > 0 && recv(client, buffer, sizeof buffer, 0) <= 0)
                    break;
            }
        } else {
            // The kit reads the answer as one line, so it needs its newline.
            answer.append('\n');
            (void)::send(client, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
        }
        ::close(client);
    }
}

void LedPanelListener::setAnswer(const QByteArray &line)
{
    QMutexLocker lock(&m_mutex);
    m_answer = line;
}

void LedPanelListener::setSilent(bool silent)
{
    m_silent = silent;
}

QList<LedPanelMessage> LedPanelListener::messages() const
{
    QMutexLocker lock(&m_mutex);
    return m_messages;
}

QStringList LedPanelListener::texts() const
{
    QStringList list;
    for (const LedPanelMessage &message : messages())
        list << message.text;
    return list;
}

void LedPanelListener::clear()
{
    QMutexLocker lock(&m_mutex);
    m_messages.clear();
}

bool LedPanelListener::waitForMessages(int n, int timeoutMs) const
{
    // qWaitFor runs the event loop between checks, so code the test drives keeps running while it
    // waits.
    return QTest::qWaitFor([&] { return messages().size() >= n; }, timeoutMs);
}

void LedPanelListener::usePanelPort(quint16 port)
{
    qputenv("VARO_LED_PANEL_PORT", QByteArray::number(port));
}

bool LedPanelListener::startAll(const QList<LedPanelListener *> &listeners)
{
    if (listeners.isEmpty())
        return true;
    // The first listener takes a free port and the rest try that same port on their own addresses;
    // on any failure all are torn down and a new port is tried, up to 20 times.
    for (int attempt = 0; attempt < 20; ++attempt) {
        LedPanelListener *first = listeners.first();
        if (!first->start())
            return false;
        bool all = true;
        for (LedPanelListener *other : listeners.mid(1))
            all = all && other->start(first->port());
        if (all) {
            usePanelPort(first->port());
            return true;
        }
        // Another program holds this port on one of the addresses: try again.
        for (LedPanelListener *listener : listeners) {
            // The destructor's teardown, but leaving the listener able to start again: fd back to
            // -1 and stop cleared.
            listener->m_stop = true;
            if (listener->m_thread) {
                listener->m_thread->wait();
                delete listener->m_thread;
                listener->m_thread = nullptr;
            }
            if (listener->m_fd >= 0)
                ::close(listener->m_fd);
            listener->m_fd = -1;
            listener->m_stop = false;
        }
    }
    return false;
}

StandInKit::StandInKit(const QString &fileName)
    : m_path(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(fileName))
{
    // m_module stays null when the module cannot be loaded, which isOpen reports.
    m_module = dlopen(QFile::encodeName(m_path).constData(), RTLD_NOW | RTLD_LOCAL);
}

StandInKit::~StandInKit()
{
    if (m_module)
        dlclose(m_module);
}

void StandInKit::failNext(const char *exportName, int code)
{
    // The hook is looked up on each call, and a module without it makes the call do nothing.
    if (auto hook = reinterpret_cast<void (*)(const char *, int32_t)>(dlsym(m_module, "LedStandIn_FailNext")))
        hook(exportName, code);
}

int StandInKit::openPrograms() const
{
    auto hook = reinterpret_cast<int32_t (*)()>(dlsym(m_module, "LedStandIn_OpenPrograms"));
    // -1 tells that the module has no such hook, not a count.
    return hook ? hook() : -1;
}

int StandInKit::calls(const char *exportName) const
{
    auto hook = reinterpret_cast<int32_t (*)(const char *)>(dlsym(m_module, "LedStandIn_Calls"));
    return hook ? hook(exportName) : -1;
}

void StandInKit::reset()
{
    if (auto hook = reinterpret_cast<void (*)()>(dlsym(m_module, "LedStandIn_Reset")))
        hook();
}

} // namespace varo::test
