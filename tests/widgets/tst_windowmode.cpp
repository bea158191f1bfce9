// How a station's window opens outside the full-screen edition: named by
// its own title, and, where nothing maximises it (an X server without a
// window manager), never smaller than the window it opens over, whose edges
// and title bar would show beside it.

#include "widgets/Varo_WindowMode.h"

#include <QDialog>
#include <QLabel>
#include <QTest>

class tst_WindowMode : public QObject
{
    Q_OBJECT

private slots:
    void opensOverTheWindowBelow_data();
    void opensOverTheWindowBelow();
};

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
