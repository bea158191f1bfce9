// The Windows font families the program names resolve to a font with
// Chinese glyphs on Linux.

#include "platform/Varo_Fonts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QtTest>

class tst_Fonts : public QObject
{
    Q_OBJECT

private slots:
    void windowsFamiliesRenderChinese_data();
    void windowsFamiliesRenderChinese();
};

void tst_Fonts::windowsFamiliesRenderChinese_data()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("微软雅黑") << QStringLiteral("微软雅黑");
    QTest::newRow("宋体") << QStringLiteral("宋体");
}

void tst_Fonts::windowsFamiliesRenderChinese()
{
    QFETCH(QString, family);
    // Called in each row before the QFont is built, so the family lookup sees the substitutes.
    installFontSubstitutes();

    const QFont font(family, 12);
    // Both Windows family names must resolve to WenQuanYi Micro Hei, so that font must be
    // installed on the machine.
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("WenQuanYi Micro Hei"));
    const QFontMetrics metrics(font);
    // Each character of a sample of Chinese interface text must have a glyph, and a failing row
    // prints the missing character.
    for (const QChar glyph : QStringLiteral("出库单号确定"))
        QVERIFY2(metrics.inFont(glyph), qPrintable(QString(glyph)));
}

QTEST_MAIN(tst_Fonts)
#include "tst_fonts.moc"
