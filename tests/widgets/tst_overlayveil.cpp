// The veil of the message and busy overlays as it reaches the screen: the
// window behind must show through, darkened, never turn black, and the veil
// must reach every corner of the window, also when the window grows under it. Under the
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
#include <QVBoxLayout>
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

// The host window in its own colour, so the veil over it can be read.
void paintHost(QWidget &host)
{
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, kHostColour);
    host.setPalette(palette);
    host.setAutoFillBackground(true);
}

// The overlay of that kind: a message or a busy dialog, not yet shown.
std::unique_ptr<QDialog> makeOverlay(const QString &kind, QWidget *parent)
{
    if (kind == "message")
        return std::make_unique<Varo_Dlg_Message>(Varo_Dlg_Message::TYPE_NOTE, QStringLiteral("请稍候"), parent);
    return std::make_unique<Varo_Dlg_Http>(QStringLiteral("api.test"), QJsonObject(), QStringLiteral("查询中..."), true,
                                           parent);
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
    void veilCoversTheWholeWindow_data();
    void veilCoversTheWholeWindow();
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
    paintHost(host);
    host.setGeometry(40, 40, 700, 500);
    host.show();
    host.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    if (!withParent)
        QVERIFY(QTest::qWaitForWindowActive(&host));
    // A corner of the window, away from the overlay's centred panel.
    const QPoint corner(20, 20);
    QTRY_COMPARE(screenGrey(host, corner), 255);

    const std::unique_ptr<QDialog> shown = makeOverlay(overlay, withParent ? &host : nullptr);
    shown->show();
    QVERIFY(QTest::qWaitFor([&] { return shown->isVisible(); }));

    // Darkened by the veil, and the window still seen through it.
    QTRY_VERIFY2(screenGrey(host, corner) >= 170 && screenGrey(host, corner) <= 235,
                 qPrintable(QString("grey %1 behind the veil").arg(screenGrey(host, corner))));
}

void tst_OverlayVeil::veilCoversTheWholeWindow_data()
{
    QTest::addColumn<QString>("overlay");
    QTest::addColumn<bool>("withParent");
    QTest::addColumn<QString>("when");

    QTest::newRow("message over its parent") << "message" << true << "settled";
    QTest::newRow("message without parent") << "message" << false << "settled";
    QTest::newRow("busy dialog without parent") << "busy" << false << "settled";
    // A station's opening query: its cover goes up before the window has
    // made room for the title bar.
    QTest::newRow("busy dialog as the window opens") << "busy" << false << "opening";
    QTest::newRow("window grows under the message") << "message" << false << "grows";
    QTest::newRow("window grows under the busy dialog") << "busy" << false << "grows";
}

void tst_OverlayVeil::veilCoversTheWholeWindow()
{
    QFETCH(QString, overlay);
    QFETCH(bool, withParent);
    QFETCH(QString, when);

    // A station window as the stations open one: a modal dialog shown
    // first, its title bar put in above its contents after that.
    QDialog host;
    paintHost(host);
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *body = new QWidget(&host);
    body->setMinimumHeight(240);
    layout->addWidget(body);
    host.move(40, 40);
    host.resize(500, 280);
    host.setModal(true);
    host.show();
    auto *titleBar = new QWidget(&host);
    titleBar->setFixedHeight(40);
    layout->insertWidget(0, titleBar);
    if (when != "opening") {
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        host.activateWindow();
        if (!withParent)
            QVERIFY(QTest::qWaitForWindowActive(&host));
    }

    const std::unique_ptr<QDialog> shown = makeOverlay(overlay, withParent ? &host : nullptr);
    shown->show();
    QVERIFY(QTest::qWaitFor([&] { return shown->isVisible(); }));
    if (when == "opening") {
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QVERIFY(QTest::qWaitFor([&] { return host.height() >= titleBar->height() + body->minimumHeight(); }));
    } else if (when == "grows") {
        host.resize(host.width() + 60, host.height() + 40);
        QVERIFY(QTest::qWaitFor([&] { return host.height() >= 320; }));
    }

    const int w = host.width();
    const int h = host.height();
    const QPoint corners[] = {{3, 3}, {w - 4, 3}, {3, h - 4}, {w - 4, h - 4}};
    for (const QPoint &corner : corners) {
        QTRY_VERIFY2(screenGrey(host, corner) >= 170 && screenGrey(host, corner) <= 235,
                     qPrintable(QString("grey %1 at (%2, %3) of a %4 x %5 window, veil %6 %7 %8 x %9")
                                    .arg(screenGrey(host, corner))
                                    .arg(corner.x())
                                    .arg(corner.y())
                                    .arg(w)
                                    .arg(h)
                                    .arg(shown->x())
                                    .arg(shown->y())
                                    .arg(shown->width())
                                    .arg(shown->height())));
    }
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
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("veilShowsTheWindowBehind"), QStringLiteral("veilCoversTheWholeWindow")});
    QVERIFY(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    server.terminate();
    server.waitForFinished(10000);
    if (output.contains("Could not load the Qt platform plugin \"xcb\""))
        QSKIP("the Qt xcb platform plugin is not installed");
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("PASS   : tst_OverlayVeil::veilShowsTheWindowBehind(busy dialog without parent)"),
             output.constData());
    QVERIFY2(output.contains("PASS   : tst_OverlayVeil::veilCoversTheWholeWindow(window grows under the busy dialog)"),
             output.constData());
}

QTEST_MAIN(tst_OverlayVeil)
#include "tst_overlayveil.moc"
