// The veil of the message and busy overlays as it reaches the screen: the
// window behind must show through, darkened, never turn black. Under the
// offscreen platform the screen is grabbed as that platform composes it;
// when Xvfb is installed the same check runs once more in a child process
// on a fresh X display without any window or compositing manager, where a
// translucent window of its own would come out black.

#include "widgets/Varo_Dlg_Http.h"
#include "widgets/Varo_Dlg_Message.h"

#include <QApplication>
#include <QGuiApplication>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <memory>

namespace {

// The host window's own colour; the veil (black at alpha 50) turns it into
// about 205.
const QColor kHostColour(255, 255, 255);

// The grey level of a point of the host window as the screen shows it, or
// -1 when it cannot be read.
int screenGrey(const QWidget &host, const QPoint &point)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return -1;
    const QPoint global = host.mapToGlobal(point);
    const QImage shot = screen->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
    if (shot.isNull())
        return -1;
    return qGray(shot.pixel(0, 0));
}

bool underXvfb()
{
    return qEnvironmentVariableIsSet("VARO_TEST_UNDER_XVFB");
}

} // namespace

class tst_OverlayVeil : public QObject
{
    Q_OBJECT

private slots:
    void veilShowsTheWindowBehind_data();
    void veilShowsTheWindowBehind();
    void withoutCompositingManager();
};

void tst_OverlayVeil::veilShowsTheWindowBehind_data()
{
    QTest::addColumn<QString>("overlay");
    QTest::addColumn<bool>("withParent");

    QTest::newRow("message over its parent") << "message" << true;
    QTest::newRow("message without parent") << "message" << false;
    QTest::newRow("busy dialog without parent") << "busy" << false;
}

void tst_OverlayVeil::veilShowsTheWindowBehind()
{
    QFETCH(QString, overlay);
    QFETCH(bool, withParent);

    QWidget host;
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, kHostColour);
    host.setPalette(palette);
    host.setAutoFillBackground(true);
    host.setGeometry(40, 40, 700, 500);
    host.show();
    host.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    if (!withParent)
        QVERIFY(QTest::qWaitForWindowActive(&host));
    // A corner of the window, away from the overlay's centred panel.
    const QPoint corner(20, 20);
    QTRY_COMPARE(screenGrey(host, corner), 255);

    QWidget *parent = withParent ? &host : nullptr;
    std::unique_ptr<QDialog> shown;
    if (overlay == "message")
        shown =
            std::make_unique<Varo_Dlg_Message>(Varo_Dlg_Message::TYPE_INFO, QStringLiteral("请先设置打印机!"), parent);
    else
        shown = std::make_unique<Varo_Dlg_Http>(QStringLiteral("api.test"), QJsonObject(), QStringLiteral("查询中..."),
                                                true, parent);
    shown->show();
    QVERIFY(QTest::qWaitFor([&] { return shown->isVisible(); }));

    // Darkened by the veil, and the window still seen through it.
    QTRY_VERIFY2(screenGrey(host, corner) >= 170 && screenGrey(host, corner) <= 235,
                 qPrintable(QString("grey %1 behind the veil").arg(screenGrey(host, corner))));
}

void tst_OverlayVeil::withoutCompositingManager()
{
    if (underXvfb())
        QSKIP("this is the run under Xvfb");
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        QSKIP("Xvfb is not installed; the veil was checked on the offscreen platform only");

    // A display of its own: Xvfb picks a free number and writes it out.
    QProcess server;
    server.start(xvfb,
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server.waitForStarted(10000))
        QSKIP(qPrintable("Xvfb does not start here: " + server.errorString()));
    if (!QTest::qWaitFor([&] { return server.canReadLine() || server.state() != QProcess::Running; }, 20000))
        QSKIP("Xvfb named no display within 20 s here");
    const QByteArray display = server.readLine().trimmed();
    if (display.isEmpty())
        QSKIP(qPrintable("Xvfb gave no display here: " + QString::fromLocal8Bit(server.readAllStandardError())));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(display));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("VARO_TEST_UNDER_XVFB"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("veilShowsTheWindowBehind")});
    QVERIFY(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    server.terminate();
    server.waitForFinished(10000);
    if (output.contains("Could not load the Qt platform plugin \"xcb\""))
        QSKIP("the Qt xcb platform plugin is not installed");
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("PASS   : tst_OverlayVeil::veilShowsTheWindowBehind(busy dialog without parent)"),
             output.constData());
}

QTEST_MAIN(tst_OverlayVeil)
#include "tst_overlayveil.moc"
