#pragma once
// A sorting-wall LED panel as the stand-in kit reaches it: a TCP listener on
// a loopback address (127.0.0.x) that reads the kit's line messages, records
// them and answers "ok" or a chosen "error <code>". It runs on a thread of
// its own, because the kit's send blocks the GUI thread until the panel has
// answered. The kit finds panels on the port in VARO_LED_PANEL_PORT, which
// usePanelPort() sets.

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QRect>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

class QThread;

namespace varo::test {

struct LedPanelMessage
{
    QString address;     // the "address" line
    bool isTest = false; // a panel test instead of a program
    QString text;
    QString faceName;
    int pointSize = 0;
    int colour = 0;
    int bold = -1;
    int italic = -1;
    int underline = -1;
    QRect area; // left, top, width, height
    int programWidth = 0;
    int programHeight = 0;
    int colourType = 0;
};

// Parses one message of the kit's line format; false when it is malformed.
bool parseLedPanelMessage(const QByteArray &message, LedPanelMessage *out);

class LedPanelListener
{
public:
    explicit LedPanelListener(const QString &address);
    ~LedPanelListener();

    // Listens on the address and port (0 picks a free one); false on failure.
    bool start(quint16 port = 0);
    quint16 port() const { return m_port; }
    QString address() const { return m_address; }

    // Every later message gets this answer line ("ok" by default).
    void setAnswer(const QByteArray &line);
    // Accepts connections but never answers (a hung controller).
    void setSilent(bool silent);

    QList<LedPanelMessage> messages() const;
    QStringList texts() const;
    void clear();
    // Runs the event loop until n messages in all arrived or the time is up.
    bool waitForMessages(int n, int timeoutMs = 5000) const;

    // Points the stand-in kit at this port for every panel.
    static void usePanelPort(quint16 port);
    // Starts every listener on one common free port; false when none is found.
    static bool startAll(const QList<LedPanelListener *> &listeners);

private:
    void serve();

    QString m_address;
    quint16 m_port = 0;
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_silent{false};
    QThread *m_thread = nullptr;
    mutable QMutex m_mutex;
    QByteArray m_answer = "ok";
    QList<LedPanelMessage> m_messages;
};

// The stand-in kit's test hooks, reached through its own module (the same
// one the driver loaded from that path).
class StandInKit
{
public:
    // The kit beside the test program, or the named variant there.
    explicit StandInKit(const QString &fileName = QStringLiteral("libLV_LED_U.so"));
    ~StandInKit();
    QString path() const { return m_path; }
    bool isOpen() const { return m_module != nullptr; }

    // The next call of that export fails with the code.
    void failNext(const char *exportName, int code);
    // Programs created and not yet deleted.
    int openPrograms() const;
    int calls(const char *exportName) const;
    void reset();

private:
    QString m_path;
    void *m_module = nullptr;
};

} // namespace varo::test
