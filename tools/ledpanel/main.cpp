// varo-ledpanel: sorting-wall LED panels for trying the program without a
// wall. Listens on each given loopback address, all on one port, as the LED
// kit's stand-in reaches controllers; prints what each panel would show and
// answers "ok". Runs until it is killed.
//
//   varo-ledpanel --address 127.0.0.2 --address 127.0.0.3 [--port N] [--port-file F]

#include "support/LedPanelListener.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QSaveFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTime>
#include <cstdio>
#include <memory>

using varo::test::LedPanelMessage;

namespace {

// Flushes after every line so each panel line leaves the program at once instead of waiting in
// stdout's buffer.
void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

void serve(QTcpServer *server)
{
    // One newConnection signal can stand for several waiting clients, so the loop takes
    // connections until none is left.
    QObject::connect(server, &QTcpServer::newConnection, server, [server] {
        while (QTcpSocket *socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // Data can come in several reads, so each socket keeps its own buffer, shared with its
            // readyRead handler, which adds every chunk to it.
            auto received = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, server, received] {
                *received += socket->readAll();
                // Nothing is parsed until the "\nend\n" line has come; a first chunk without it
                // stays in the buffer for the next read.
                if (!received->contains("\nend\n"))
                    return;
                LedPanelMessage message;
                // When parsing fails, the log says "(unreadable message)" and the client gets
                // "error 99" instead of "ok".
                const bool ok = varo::test::parseLedPanelMessage(*received, &message);
                say(QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")) + QStringLiteral(" panel ")
                    + server->serverAddress().toString() + QStringLiteral(": ")
                    + (!ok              ? QStringLiteral("(unreadable message)")
                       : message.isTest ? QStringLiteral("(test)")
                                        : QLatin1Char('"') + message.text + QLatin1Char('"')));
                socket->write(ok ? "ok\n" : "error 99\n");
                // One message per connection: after the answer the socket is closed, and its
                // disconnected signal then deletes it.
                socket->disconnectFromHost();
            });
        }
    });
}

// Writes the message to stderr and gives back 2, which main returns as the exit code.
int fail(const QString &message)
{
    std::fputs(qPrintable(QStringLiteral("varo-ledpanel: ") + message + QLatin1Char('\n')), stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption addressOption(QStringLiteral("address"), QStringLiteral("Loopback address of a panel."),
                                           QStringLiteral("ip"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port of every panel (0: a free one)."),
                                        QStringLiteral("port"), QStringLiteral("5005"));
    const QCommandLineOption portFileOption(QStringLiteral("port-file"),
                                            QStringLiteral("Write the port into this file once listening."),
                                            QStringLiteral("file"));
    parser.addHelpOption();
    parser.addOptions({addressOption, portOption, portFileOption});
    parser.process(app);

    const QStringList addresses = parser.values(addressOption);
    // Without at least one --address there would be no panel to serve, so the program stops here.
    if (addresses.isEmpty())
        return fail(QStringLiteral("no --address given"));
    // The default is 5005; a value that toUInt cannot read becomes 0, which asks for a free port.
    quint16 port = quint16(parser.value(portOption).toUInt());
    for (const QString &text : addresses) {
        const QHostAddress address(text);
        if (address.protocol() != QAbstractSocket::IPv4Protocol || !address.isLoopback())
            return fail(QStringLiteral("not a loopback IPv4 address: ") + text);
        auto *server = new QTcpServer(&app);
        if (!server->listen(address, port))
            return fail(QStringLiteral("cannot listen on ") + text + QLatin1Char(':') + QString::number(port) + ": "
                        + server->errorString());
        // Takes the port the server really got, so with --port 0 the first address picks a free
        // port, say 40123, and every later address listens on 40123 too.
        port = server->serverPort();
        serve(server);
        say(QStringLiteral("panel listening on ") + text + QLatin1Char(':') + QString::number(port));
    }
    if (parser.isSet(portFileOption)) {
        QSaveFile file(parser.value(portFileOption));
        // Written only after every server listens, and through QSaveFile, so a reader finds either
        // the whole number, with no newline, or no file.
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(port)) < 0 || !file.commit())
            return fail(QStringLiteral("cannot write the port file"));
    }
    return app.exec();
}
