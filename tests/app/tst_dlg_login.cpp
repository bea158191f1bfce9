// The login stand-in says that logging in is not available and ends the run
// however it is closed.

#include "app/Varo_Dlg_Login.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

class tst_Dlg_Login : public QObject
{
    Q_OBJECT

private slots:
    void closingEndsTheRun_data();
    void closingEndsTheRun();
};

void tst_Dlg_Login::closingEndsTheRun_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("Escape") << 0;
    QTest::newRow("close button") << 1;
    QTest::newRow("window frame") << 2;
}

void tst_Dlg_Login::closingEndsTheRun()
{
    QFETCH(int, way);

    Varo_Dlg_Login dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    auto *notice = dialog.findChild<QLabel *>(QStringLiteral("lbl_notice"));
    QVERIFY(notice);
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(), QStringLiteral("登录功能暂未开放。"));

    QTimer::singleShot(0, &dialog, [&dialog, way] {
        if (way == 0)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else if (way == 1)
            QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close),
                              Qt::LeftButton);
        else
            dialog.close();
    });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(10000);

    QCOMPARE(QApplication::exec(), 0);
    guard.stop();
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(tst_Dlg_Login)
#include "tst_dlg_login.moc"
