// How a station's window opens: full screen in the full-screen edition
// (shown later by exec), else modal and maximised at once with minimise and
// maximise buttons, named by its own title, and, where nothing maximises it
// (an X server without a window manager), never smaller than the window it
// opens over, whose edges and title bar would show beside it. The title bar
// goes on top of the layout and its back button reaches the dialog or the
// object that runs the station for it.

#include "service/Varo_Session.h"
#include "widgets/Varo_Wg_Header.h"
#include "widgets/Varo_WindowMode.h"

#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

class tst_WindowMode : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { edition = Edition::Anvero; }

    void stationWindowByEdition_data();
    void stationWindowByEdition();
    void opensOverTheWindowBelow_data();
    void opensOverTheWindowBelow();
};

void tst_WindowMode::stationWindowByEdition_data()
{
    QTest::addColumn<int>("editionValue");
    QTest::addColumn<bool>("ownReceiver"); // the back button goes to another object

    QTest::newRow("framed, back to the dialog") << int(Edition::Anvero) << false;
    QTest::newRow("framed, back to its runner") << int(Edition::Anvero) << true;
    QTest::newRow("full screen, back to the dialog") << int(Edition::Duranza) << false;
    QTest::newRow("full screen, back to its runner") << int(Edition::Duranza) << true;
}

void tst_WindowMode::stationWindowByEdition()
{
    QFETCH(int, editionValue);
    QFETCH(bool, ownReceiver);
    edition = editionValue;

    QDialog station;
    auto *layout = new QVBoxLayout(&station);
    auto *title = new QLabel(QStringLiteral(" 扫描验货 "), &station);
    title->setObjectName(QStringLiteral("lbl_title"));
    layout->addWidget(title);
    QDialog runner; // stands for the object that runs the station
    Varo_Wg_Header *header = ownReceiver
                                 ? Varo_WindowMode::openStationWindow(&station, layout, &runner, SLOT(accept()))
                                 : Varo_WindowMode::openStationWindow(&station, layout, SLOT(accept()));

    QCOMPARE(layout->itemAt(0)->widget(), header);
    QCOMPARE(station.windowTitle(), QStringLiteral("扫描验货"));
    const bool fullScreen = editionValue == Edition::Duranza;
    QCOMPARE(bool(station.windowState() & Qt::WindowFullScreen), fullScreen);
    // The full-screen window is shown by exec; the framed one at once.
    QCOMPARE(station.isVisible(), !fullScreen);
    if (!fullScreen) {
        QVERIFY(station.isModal());
        QVERIFY(station.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(station.windowFlags() & Qt::WindowMaximizeButtonHint);
    }
    QVERIFY(!header->findChild<QWidget *>(QStringLiteral("btn_close"))->isVisibleTo(header));

    header->clickMainButton();
    QCOMPARE(runner.result(), ownReceiver ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(station.result(), ownReceiver ? int(QDialog::Rejected) : int(QDialog::Accepted));
}

void tst_WindowMode::opensOverTheWindowBelow_data()
{
    QTest::addColumn<QSize>("own");
    QTest::addColumn<QSize>("below");
    QTest::addColumn<bool>("parented");
    QTest::addColumn<QSize>("opened");

    // The waybill list's form is narrower than the main window it opens over.
    QTest::newRow("narrower than the main window") << QSize(490, 384) << QSize(512, 384) << false << QSize(512, 384);
    QTest::newRow("lower than its parent") << QSize(512, 300) << QSize(512, 384) << true << QSize(512, 384);
    QTest::newRow("larger keeps its size") << QSize(560, 420) << QSize(512, 384) << false << QSize(560, 420);
    QTest::newRow("nothing below") << QSize(490, 384) << QSize() << false << QSize(490, 384);
}

void tst_WindowMode::opensOverTheWindowBelow()
{
    QFETCH(QSize, own);
    QFETCH(QSize, below);
    QFETCH(bool, parented);
    QFETCH(QSize, opened);

    QDialog mainWindow;
    if (below.isValid()) {
        mainWindow.resize(below);
        mainWindow.show();
        mainWindow.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
    }

    QDialog station(parented ? &mainWindow : nullptr);
    auto *title = new QLabel(QStringLiteral(" 打印物流单 "), &station);
    title->setObjectName(QStringLiteral("lbl_title"));
    station.resize(own);
    Varo_WindowMode::showWindowByEdition(&station, false);
    QVERIFY(QTest::qWaitForWindowExposed(&station));

    QVERIFY(station.isModal());
    QVERIFY(station.isMaximized());
    QCOMPARE(station.windowTitle(), QStringLiteral("打印物流单"));
    // The size it goes back to from maximised is the one it opened at.
    QCOMPARE(station.normalGeometry().size(), opened);
}

QTEST_MAIN(tst_WindowMode)
#include "tst_windowmode.moc"
