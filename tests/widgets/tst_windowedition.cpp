// How a station's window opens: full screen in the full-screen edition
// (shown later by exec), else modal and maximised at once with minimise and
// maximise buttons; the title bar goes on top of the layout and its back
// button reaches the dialog or the object that runs the station for it.

#include "service/Varo_Session.h"
#include "widgets/Varo_Wg_Header.h"
#include "widgets/Varo_WindowMode.h"

#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

class tst_WindowEdition : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { edition = Edition::Anvero; }

    void stationWindowByEdition_data();
    void stationWindowByEdition();
};

void tst_WindowEdition::stationWindowByEdition_data()
{
    QTest::addColumn<int>("editionValue");
    QTest::addColumn<bool>("ownReceiver"); // the back button goes to another object

    QTest::newRow("framed, back to the dialog") << int(Edition::Anvero) << false;
    QTest::newRow("framed, back to its runner") << int(Edition::Anvero) << true;
    QTest::newRow("full screen, back to the dialog") << int(Edition::Duranza) << false;
    QTest::newRow("full screen, back to its runner") << int(Edition::Duranza) << true;
}

void tst_WindowEdition::stationWindowByEdition()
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

QTEST_MAIN(tst_WindowEdition)
#include "tst_windowedition.moc"
