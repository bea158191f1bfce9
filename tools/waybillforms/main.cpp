// Draws the label-form pictures that the painted SF and JD waybills use as
// their background: plain ruled forms whose boxes sit where the waybill
// printers write their texts. Run it after changing a form and commit the
// pictures it writes:
//
//   QT_QPA_PLATFORM=offscreen build/tools/varo-waybillforms resources/waybillforms

#include "platform/Varo_Fonts.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

namespace {

// Draws in millimetres on a picture of the given pixel size.
class Form
{
public:
    Form(int widthPx, int heightPx, double widthMm, double heightMm)
        : m_image(widthPx, heightPx, QImage::Format_RGB32)
    {
        m_image.fill(Qt::white);
        m_painter.begin(&m_image);
        m_painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        m_painter.scale(widthPx / widthMm, heightPx / heightMm);
        m_painter.setPen(QPen(Qt::black, 0.3));
    }

    void box(double x, double y, double w, double h) { m_painter.drawRect(QRectF(x, y, w, h)); }
    void hline(double x1, double x2, double y) { m_painter.drawLine(QPointF(x1, y), QPointF(x2, y)); }
    void vline(double x, double y1, double y2) { m_painter.drawLine(QPointF(x, y1), QPointF(x, y2)); }

    void cut(double y)
    {
        QPen pen(Qt::black, 0.25, Qt::DashLine);
        m_painter.save();
        m_painter.setPen(pen);
        m_painter.drawLine(QPointF(0, y), QPointF(100, y));
        m_painter.restore();
    }

    // A caption in small grey type.
    void caption(double x, double y, double w, double h, const QString &text, double sizeMm = 2.2,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
    {
        font(sizeMm, false);
        m_painter.save();
        m_painter.setPen(QColor(90, 90, 90));
        m_painter.drawText(QRectF(x, y, w, h), int(alignment) | Qt::TextWordWrap, text);
        m_painter.restore();
    }

    // A caption in a narrow column, one character per line.
    void sideCaption(double x, double y, double w, double h, const QString &text)
    {
        QString stacked;
        for (const QChar c : text)
            stacked += QString(c) + QLatin1Char('\n');
        stacked.chop(1);
        // About 1.4 lines of height per character.
        caption(x, y, w, h, stacked, qMin(2.6, h / (text.size() * 1.4)), Qt::AlignCenter);
    }

    // The carrier's logo block: a dark band with the name in white.
    void logo(double x, double y, double w, double h, const QString &name)
    {
        m_painter.fillRect(QRectF(x, y, w, h), QColor(30, 30, 30));
        font(h * 0.45, true);
        m_painter.save();
        m_painter.setPen(Qt::white);
        m_painter.drawText(QRectF(x, y, w, h), Qt::AlignCenter, name);
        m_painter.restore();
    }

    bool save(const QString &path, const char *format)
    {
        m_painter.end();
        // Black on white: grey levels keep the files small.
        return m_image.convertToFormat(QImage::Format_Grayscale8)
            .save(path, format, qstrcmp(format, "JPG") == 0 ? 92 : -1);
    }

private:
    void font(double sizeMm, bool bold)
    {
        // The painter draws in millimetres on a 96 dpi picture.
        QFont f(QStringLiteral("微软雅黑"));
        f.setPointSizeF(sizeMm * 72.0 / 96.0);
        f.setBold(bold);
        m_painter.setFont(f);
    }

    QImage m_image;
    QPainter m_painter;
};

// The SF form, 100 mm wide: the upper copy (destination, receiver, sender,
// payment, goods, signature) and one or two stubs below it.
void drawSf(Form &form, bool logo, int stubs)
{
    // Upper copy, 0 … 92 mm.
    form.box(0, 0, 100, 92);
    if (logo)
        form.logo(1, 1, 30, 9, QStringLiteral("顺丰速运"));
    form.box(68, 0, 32, 26);
    form.caption(69, 1, 30, 4, QStringLiteral("产品类型"));
    form.hline(0, 100, 26);
    form.sideCaption(0, 26, 9, 13, QStringLiteral("目的地"));
    form.vline(9, 26, 64);
    form.hline(0, 100, 39);
    form.sideCaption(0, 39, 9, 13, QStringLiteral("收件人"));
    form.hline(0, 100, 52);
    form.sideCaption(0, 52, 9, 12, QStringLiteral("寄件人"));
    form.hline(0, 100, 64);
    // Payment block and goods.
    form.caption(0.5, 64, 12.5, 3, QStringLiteral("付款方式"), 1.8);
    form.caption(0.5, 67, 12.5, 3, QStringLiteral("月结账号"), 1.8);
    form.caption(0.5, 70, 12.5, 3, QStringLiteral("第三方地区"), 1.8);
    form.caption(0.5, 73, 12.5, 3, QStringLiteral("实际重量"), 1.8);
    form.vline(30, 64, 76);
    form.caption(31, 64.5, 38, 4, QStringLiteral("托寄物"));
    form.vline(70, 64, 76);
    form.caption(71, 64.5, 29, 4, QStringLiteral("收件员"), 1.8);
    form.caption(71, 68.5, 29, 4, QStringLiteral("寄件日期"), 1.8);
    form.caption(71, 72.5, 29, 4, QStringLiteral("派件人"), 1.8);
    form.hline(0, 100, 76);
    form.caption(1, 77, 30, 4, QStringLiteral("签名"));
    form.caption(60, 87, 39, 4, QStringLiteral("月    日"), 2.2, Qt::AlignRight | Qt::AlignTop);

    for (int stub = 0; stub < stubs; ++stub) {
        const double top = 93 + stub * 60;
        form.cut(top - 0.5);
        form.box(0, top, 100, 57);
        if (logo)
            form.logo(1, top + 2, 30, 9, QStringLiteral("顺丰速运"));
        form.hline(0, 100, top + 26);
        form.sideCaption(0, top + 26, 9, 15, QStringLiteral("收件人"));
        form.vline(9, top + 26, top + 57);
        form.hline(0, 100, top + 41);
        form.sideCaption(0, top + 41, 9, 16, QStringLiteral("寄件人"));
    }
}

// The generic two-part JD form, 100 × 113 mm.
void drawKd(Form &form)
{
    // Upper part, 0 … 64 mm.
    form.box(0, 0, 100, 64);
    form.hline(0, 100, 20);
    form.vline(50, 20, 40);
    form.caption(1, 20.5, 10, 4, QStringLiteral("始发地"));
    form.caption(51, 20.5, 10, 4, QStringLiteral("目的地"));
    form.hline(0, 100, 40);
    form.hline(0, 100, 44);
    form.sideCaption(0, 44, 10, 16, QStringLiteral("收件信息"));
    form.vline(10, 44, 60);
    form.vline(68, 44, 60);
    form.caption(69, 44.5, 30, 4, QStringLiteral("客户签字"));
    form.hline(68, 100, 52);
    form.caption(69, 52.5, 30, 4, QStringLiteral("应收金额"));
    form.hline(0, 100, 60);

    // Lower part, 64 … 113 mm.
    form.cut(64);
    form.box(0, 64.5, 100, 48.5);
    form.hline(0, 100, 69);
    form.vline(55, 69, 88);
    form.caption(56, 69.5, 20, 4, QStringLiteral("备注"));
    form.hline(0, 100, 88);
    for (int cell = 1; cell < 4; ++cell)
        form.vline(cell * 25, 88, 93);
    form.hline(0, 100, 93);
    form.sideCaption(0, 93, 5, 13, QStringLiteral("寄方信息"));
    form.vline(5, 93, 106);
    form.vline(55, 93, 106);
    form.hline(0, 100, 106);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    installFontSubstitutes();
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: varo-waybillforms <output folder>\n";
        return 2;
    }
    const QDir out(args.at(1));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        QTextStream(stderr) << "cannot create " << out.path() << "\n";
        return 1;
    }

    bool ok = true;
    {
        Form sf(600, 900, 100, 150);
        drawSf(sf, true, 1);
        ok &= sf.save(out.filePath(QStringLiteral("carrier_SF.jpg")), "JPG");
    }
    {
        // The same form with an empty logo block.
        Form jd(600, 900, 100, 150);
        drawSf(jd, false, 1);
        ok &= jd.save(out.filePath(QStringLiteral("carrier_JD.jpg")), "JPG");
    }
    {
        Form sf3(600, 1260, 100, 210);
        drawSf(sf3, true, 2);
        ok &= sf3.save(out.filePath(QStringLiteral("carrier_SF3.jpg")), "JPG");
    }
    {
        Form kd(934, 1067, 100, 113);
        drawKd(kd);
        ok &= kd.save(out.filePath(QStringLiteral("carrier_KD.png")), "PNG");
    }
    if (!ok)
        QTextStream(stderr) << "a picture could not be written\n";
    return ok ? 0 : 1;
}
