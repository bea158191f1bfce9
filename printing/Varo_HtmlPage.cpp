#include "printing/Varo_HtmlPage.h"

#include "printing/Varo_PageWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QPrinter>
#include <QTimer>
#include <QVariantMap>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>
#include <QtDebug>

namespace {

const char kLoadedProperty[] = "varoPageLoaded";

QString templateDirOverride;
int loadLimitMs = 10000;

// A page's script errors go to the log, where a broken template shows up.
class PrintPage : public QWebPage
{
public:
    using QWebPage::QWebPage;

protected:
    void javaScriptConsoleMessage(const QString &message, int lineNumber, const QString &sourceID) override
    {
        qWarning().noquote() << QStringLiteral("Print page %1:%2: %3").arg(sourceID).arg(lineNumber).arg(message);
    }
};

} // namespace

QString quoteEscape(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (const QChar c : text) {
        const ushort u = c.unicode();
        switch (u) {
        case '\\':
            escaped += QLatin1String("\\\\");
            break;
        case '"':
            escaped += QLatin1String("\\\"");
            break;
        case '\'':
            escaped += QLatin1String("\\'");
            break;
        case '\n':
            escaped += QLatin1String("\\n");
            break;
        case '\r':
            escaped += QLatin1String("\\r");
            break;
        case '\t':
            escaped += QLatin1String("\\t");
            break;
        default:
            // Line terminators of JavaScript and every other control
            // character as \uXXXX, so none can end or bend the literal.
            if (u < 0x20 || u == 0x7f || u == 0x2028 || u == 0x2029)
                escaped += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
            else
                escaped += c;
        }
    }
    return escaped;
}

QString jsString(const QString &text)
{
    return QLatin1Char('"') + quoteEscape(text) + QLatin1Char('"');
}

QString Varo_HtmlPage::templateDir()
{
    return templateDirOverride.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/template")
                                         : templateDirOverride;
}

void Varo_HtmlPage::setTemplateDir(const QString &dir)
{
    templateDirOverride = dir;
}

void Varo_HtmlPage::setLoadTimeoutMs(int ms)
{
    loadLimitMs = ms;
}

int Varo_HtmlPage::loadTimeoutMs()
{
    return loadLimitMs;
}

QUrl Varo_HtmlPage::templateUrl(const QString &fileName)
{
    return QUrl::fromLocalFile(templateDir() + QLatin1Char('/') + fileName);
}

QWebView *Varo_HtmlPage::load(const QString &fileName, bool offerWait)
{
    auto *view = new QWebView;
    view->setPage(new PrintPage(view));
    QWebFrame *frame = view->page()->mainFrame();
    const QUrl url = templateUrl(fileName);

    if (!QFileInfo(url.toLocalFile()).isFile()) {
        qWarning().noquote() << QStringLiteral("Print template %1 is missing").arg(url.toLocalFile());
        view->setProperty(kLoadedProperty, false);
        return view;
    }

    QEventLoop loop;
    bool loaded = false;
    bool done = false;
    // Connections with the loop as context end with this call, so a late
    // loadFinished cannot reach the locals.
    QObject::connect(view, &QWebView::loadFinished, &loop, [&](bool ok) {
        loaded = ok;
        done = true;
        loop.quit();
    });
    if (offerWait) {
        // The page sees only this object, never the loop itself; it is
        // offered again whenever the page's window object is renewed.
        auto *wait = new Varo_PageWait(view);
        QObject::connect(frame, &QWebFrame::javaScriptWindowObjectCleared, wait,
                         [frame, wait] { frame->addToJavaScriptWindowObject(QStringLiteral("qtfile"), wait); });
        QObject::connect(wait, &Varo_PageWait::signal_ready, &loop, [&] {
            loaded = true;
            done = true;
            loop.quit();
        });
    }
    // A page that never finishes (or never says it is ready) must not hold
    // the print run for ever.
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loaded = false;
        done = true;
        loop.quit();
    });
    limit.start(loadLimitMs);
    view->load(url);
    // A quit before exec would be lost; the flag covers an early end.
    if (!done)
        loop.exec();
    limit.stop();
    if (timedOut)
        view->stop();

    if (timedOut)
        qWarning().noquote()
            << QStringLiteral("Print template %1 did not load within %2 ms").arg(url.toString()).arg(loadLimitMs);
    else if (!loaded)
        qWarning().noquote() << QStringLiteral("Print template %1 did not load").arg(url.toString());
    view->setProperty(kLoadedProperty, loaded);
    frame->setScrollBarPolicy(Qt::Vertical, Qt::ScrollBarAlwaysOff);
    frame->setScrollBarPolicy(Qt::Horizontal, Qt::ScrollBarAlwaysOff);
    return view;
}

bool Varo_HtmlPage::isLoaded(const QWebView *view)
{
    return view && view->property(kLoadedProperty).toBool();
}

QVariant Varo_HtmlPage::call(QWebView *view, const QString &function, const QStringList &arguments)
{
    QStringList literals;
    literals.reserve(arguments.size());
    for (const QString &argument : arguments)
        literals.append(jsString(argument));
    return evaluate(view, function + QLatin1Char('(') + literals.join(QLatin1Char(',')) + QLatin1Char(')'));
}

QVariant Varo_HtmlPage::evaluate(QWebView *view, const QString &script)
{
    // An empty page has none of the template's functions.
    if (!isLoaded(view))
        return QVariant();
    return view->page()->mainFrame()->evaluateJavaScript(script);
}

QSizeF Varo_HtmlPage::contentSize(QWebView *view)
{
    const QVariantMap size = evaluate(view, QStringLiteral("getContentSize()")).toMap();
    return QSizeF(size.value(QStringLiteral("width")).toString().toDouble(),
                  size.value(QStringLiteral("height")).toString().toDouble());
}

bool Varo_HtmlPage::print(QWebView *view, QPrinter *printer)
{
    if (!isLoaded(view) || !printer)
        return false;
    view->page()->mainFrame()->print(printer);
    // The frame keeps quiet about a printer it could not paint on; the
    // printer itself is left in its error state then.
    if (printer->printerState() == QPrinter::Error) {
        qWarning().noquote() << QStringLiteral("Printer %1 could not print the page").arg(printer->printerName());
        return false;
    }
    return true;
}
