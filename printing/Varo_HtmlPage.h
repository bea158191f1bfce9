#pragma once
// HTML print pages: a template from the program's "template" folder loaded
// into an unshown web view, filled only through the JavaScript functions the
// template defines, then measured for the preview or printed.
//
// Every text handed to a page travels as a double-quoted JavaScript string
// made by quoteEscape, so no value can end its string and run as script.

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

class QPrinter;
class QWebView;

// The body of a double-quoted (or single-quoted) JavaScript string literal
// that stands for exactly `text`: backslashes, quotes, line breaks, U+2028,
// U+2029 and every other control character escaped.
QString quoteEscape(const QString &text);

// `text` as a complete double-quoted JavaScript string literal.
QString jsString(const QString &text);

class Varo_HtmlPage
{
public:
    Varo_HtmlPage() = delete;

    // The template folder beside the program, and one template in it.
    static QString templateDir();
    static QUrl templateUrl(const QString &fileName);
    // Another folder in its place (tests); an empty text restores it.
    static void setTemplateDir(const QString &dir);
    // How long one page may take to load (and, with offerWait, to say it is
    // ready) before it counts as not loaded; 10 s unless set.
    static void setLoadTimeoutMs(int ms);
    static int loadTimeoutMs();

    // A new web view without parent holding the template, returned once the
    // load has finished (or, with offerWait, once the page has called
    // qtfile.quit()). The caller owns the view. A template that is missing or
    // failed to load still gives a view, marked as not loaded.
    static QWebView *load(const QString &fileName, bool offerWait = false);
    static bool isLoaded(const QWebView *view);

    // Runs `function("arg1","arg2",...)` in the page's main frame, every
    // argument through quoteEscape. The page's result is returned unchanged.
    static QVariant call(QWebView *view, const QString &function, const QStringList &arguments = {});
    // Runs a script made by the program itself (no outside text in it);
    // nothing runs on a page that did not load.
    static QVariant evaluate(QWebView *view, const QString &script);

    // The page's own idea of its size: getContentSize() with numeric "width"
    // and "height"; 0 for what the page does not give.
    static QSizeF contentSize(QWebView *view);

    // Prints the page as one job on the printer. False when the page had not
    // loaded or the printer could not be painted on.
    static bool print(QWebView *view, QPrinter *printer);
};
