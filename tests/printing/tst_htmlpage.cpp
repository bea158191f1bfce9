// The HTML print pages: the escaper every value goes through, the page loader
// and its wait, and the contract our templates keep.

#include "platform/Varo_Fonts.h"
#include "printing/Varo_HtmlPage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>
#include <QtTest>
#include <memory>

namespace {

// Templates of the test's own in a folder of their own, which the loader
// uses while the object lives.
class ScratchTemplates
{
public:
    // QTemporaryDir is a member, so its folder exists before the constructor body hands its path
    // to the loader. The destructor resets the setting, which ties the loader's template folder to
    // this object's lifetime.
    ScratchTemplates() { Varo_HtmlPage::setTemplateDir(m_dir.path()); }
    ~ScratchTemplates() { Varo_HtmlPage::setTemplateDir(QString()); }

    void add(const QString &name, const QByteArray &html)
    {
        // If the file cannot be opened, add writes nothing and reports nothing; a later load of
        // that name then finds no file from this call.
        QFile file(m_dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(html);
    }

private:
    // Destroyed after the destructor body has reset the loader's folder, and removes the folder
    // together with the templates written into it.
    QTemporaryDir m_dir;
};

} // namespace

// Each private slot is a Qt Test case run in declaration order; a slot ending in _data supplies
// rows for the slot of the same name, which then runs once per row.
class TestHtmlPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void escaperTable_data();
    void escaperTable();
    void hostileTextStaysAnArgument();
    void templatesDefineTheirFunctions_data();
    void templatesDefineTheirFunctions();
    void missingTemplateIsNotLoaded();
    void pageCanEndTheWaitButSeesNoLoop();
    void pageThatNeverFinishesFailsAtTheLimit();
    void contentSizeFromThePage();
    void printSaysWhetherThePageWasPrinted();
};

void TestHtmlPage::initTestCase()
{
    installFontSubstitutes();
}

void TestHtmlPage::escaperTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << "SKU-001 红色"
                           << "SKU-001 红色";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("double quote") << "6\" 钉子"
                                  << "6\\\" 钉子";
    QTest::newRow("single quote") << "it's"
                                  << "it\\'s";
    QTest::newRow("backslash") << "C:\\货架"
                               << "C:\\\\货架";
    // Each character is escaped on its own, so a backslash followed by a quote becomes four
    // characters: an escaped backslash, then an escaped quote.
    QTest::newRow("backslash before quote") << "\\\""
                                            << "\\\\\\\"";
    QTest::newRow("line feed") << "一\n二"
                               << "一\\n二";
    // A CR LF pair comes out as two separate escapes, not folded into one line break.
    QTest::newRow("carriage return") << "一\r\n二"
                                     << "一\\r\\n二";
    QTest::newRow("tab") << "a\tb"
                         << "a\\tb";
    QTest::newRow("line separator") << QString("a") + QChar(0x2028) + "b"
                                    << "a\\u2028b";
    QTest::newRow("paragraph separator") << QString("a") + QChar(0x2029) + "b"
                                         << "a\\u2029b";
    QTest::newRow("nul") << QString("a") + QChar(0) + "b"
                         << "a\\u0000b";
    QTest::newRow("other control") << QString("a") + QChar(0x1b) + QChar(0x7f) << "a\\u001b\\u007f";
    QTest::newRow("placeholders untouched") << "%1 %2"
                                            << "%1 %2";
    QTest::newRow("markup is text") << "</script><b>"
                                    << "</script><b>";
}

void TestHtmlPage::escaperTable()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    // Comparing the exact output first means an escaping that still reads back correctly but
    // differs from the table fails here too.
    QCOMPARE(quoteEscape(text), escaped);

    // And the literal reads back as the very text in a page's script engine,
    // within double quotes and within single quotes.
    QWebPage page;
    // setHtml gives the frame a document, so evaluateJavaScript has a script context to run in.
    page.mainFrame()->setHtml(QStringLiteral("<html><body></body></html>"));
    QCOMPARE(page.mainFrame()->evaluateJavaScript(jsString(text)).toString(), text);
    // Because both quote kinds are escaped, the same escaped text is a valid literal inside either
    // delimiter.
    QCOMPARE(page.mainFrame()->evaluateJavaScript("'" + quoteEscape(text) + "'").toString(), text);
}

void TestHtmlPage::hostileTextStaysAnArgument()
{
    ScratchTemplates scratch;
    // The template pushes every argument it receives into the global array got, so the test can
    // read back exactly what the page was given.
    scratch.add("tst_echo.html", "<html><body><script>var got = [];"
                                 "function echo(a, b) { got.push(a); got.push(b); }</script></body></html>");
    std::unique_ptr<QWebView> view(Varo_HtmlPage::load("tst_echo.html"));
    QVERIFY(Varo_HtmlPage::isLoaded(view.get()));

    // Unescaped, the leading quote and parenthesis would close the argument and run the title
    // assignment as code; an empty title afterwards shows the text stayed data.
    const QString hostile = "\"); document.title = 'owned'; (\"";
    // A trailing backslash would swallow a closing quote, and U+2028 counts as a line break in
    // older JavaScript string literals; both must reach echo unchanged.
    const QString breaking = QString("尾") + QChar(0x2028) + "\\";
    Varo_HtmlPage::call(view.get(), "echo", {hostile, breaking});
    QCOMPARE(Varo_HtmlPage::evaluate(view.get(), "document.title").toString(), QString());
    // toStringList on the returned array checks both values and their order.
    QCOMPARE(Varo_HtmlPage::evaluate(view.get(), "got").toStringList(), QStringList({hostile, breaking}));
}

void TestHtmlPage::templatesDefineTheirFunctions_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("functions");
    // Names each template must define as global functions, checked with typeof below.
    const QStringList picking = {
        "hideItemCount", "addItem",  "addItem1", "addItem2", "addItem3",     "addItem4", "addItem5",
        "addItem6",      "addItem7", "addItem8", "addItem9", "setItemCount", "setPage",  "setFreightNumberList",
        "getContentSize"};
    const QStringList outbound = {"hideItemCount",     "addItem",     "setBatchNumber", "setOrderNumber",
                                  "setOutTime",        "setCustomer", "setReceiver",    "setShopPhone",
                                  "setReceiverPhone",  "setAddress",  "setTips",        "setItemCount",
                                  "setPlatformNumber", "setShopName", "setPage",        "getContentSize"};
    QStringList outboundForm = outbound;
    // Only the first outbound page is also required to define addItem1 through addItem13.
    for (int i = 1; i <= 13; ++i)
        outboundForm << QString("addItem%1").arg(i);
    QTest::newRow("pick list") << "picking_send.html" << picking;
    QTest::newRow("merged pick list") << "picking_send_merge.html" << picking;
    QTest::newRow("outbound order") << "outbound.html" << outboundForm;
    QTest::newRow("outbound order, later pages") << "outbound_next.html" << outbound;
    QTest::newRow("putaway list") << "putaway.html"
                                  << QStringList{"addItem",  "addItem1", "addItem2", "addItem3",      "addItem4",
                                                 "addItem5", "addItem6", "addItem7", "getContentSize"};
}

void TestHtmlPage::templatesDefineTheirFunctions()
{
    QFETCH(QString, file);
    QFETCH(QStringList, functions);
    std::unique_ptr<QWebView> view(Varo_HtmlPage::load(file));
    // The failure message names the URL that was tried, so a missing template shows where the
    // loader looked.
    QVERIFY2(Varo_HtmlPage::isLoaded(view.get()), qPrintable(Varo_HtmlPage::templateUrl(file).toString()));
    QCOMPARE(view->url(), Varo_HtmlPage::templateUrl(file));
    for (const QString &function : functions)
        QVERIFY2(Varo_HtmlPage::evaluate(view.get(), "typeof " + function).toString() == "function",
                 qPrintable(function));

    // Each function takes empty texts without throwing.
    for (const QString &function : functions) {
        // getContentSize is a getter, not a fill function, so it gets no empty-text call.
        if (function == "getContentSize")
            continue;
        // Every function is called with nine empty strings; JavaScript ignores extra arguments and
        // passes undefined for any parameter beyond the ninth.
        const QString script = QString("(function() { try { %1('', '', '', '', '', '', '', '', ''); return 'ok'; }"
                                       " catch (e) { return String(e); } })()")
                                   .arg(function);
        // Appending the function name to both sides makes a failure show which function threw and
        // the exception text.
        QCOMPARE(Varo_HtmlPage::evaluate(view.get(), script).toString() + " " + function, "ok " + function);
    }
}

void TestHtmlPage::missingTemplateIsNotLoaded()
{
    // A template that does not exist still yields a view, which must report not loaded and a zero
    // content size.
    std::unique_ptr<QWebView> view(Varo_HtmlPage::load("no_such_template.html", true));
    QVERIFY(view);
    QVERIFY(!Varo_HtmlPage::isLoaded(view.get()));
    QCOMPARE(Varo_HtmlPage::contentSize(view.get()), QSizeF(0, 0));
}

void TestHtmlPage::pageCanEndTheWaitButSeesNoLoop()
{
    // A picture from a server that never answers keeps the page loading; the
    // page says it is ready through qtfile, which ends the wait all the same.
    QTcpServer silent;
    // Listens on a port chosen by the system and never reads or replies, so the image request
    // stays pending.
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    // The script records which members of qtfile exist before calling quit; the expected value
    // allows only quit, so page script has no other way to drive the loader's event loop.
    const QByteArray html = "<html><body><script>"
                            "var seen = typeof qtfile.quit + ' ' + typeof qtfile.exec + ' ' + typeof qtfile.exit"
                            " + ' ' + typeof qtfile.processEvents;"
                            "qtfile.quit();</script>"
                            "<img src='http://127.0.0.1:"
                            + QByteArray::number(silent.serverPort())
                            + "/x.png'>"
                              "</body></html>";
    ScratchTemplates scratch;
    scratch.add("tst_ready.html", html);
    // Should the wait not end, dropping the connection ends the load (as a
    // failure) rather than the test hanging.
    QTimer::singleShot(10000, &silent, [&silent] {
        while (QTcpSocket *socket = silent.nextPendingConnection())
            socket->abort();
        silent.close();
    });

    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QWebView> view(Varo_HtmlPage::load("tst_ready.html", true));
    // Finishing in time alone does not prove quit worked, since the fallback also ends the wait;
    // isLoaded tells the two apart, because the fallback ends the load as a failure.
    QVERIFY(clock.elapsed() < 20000);
    QVERIFY(Varo_HtmlPage::isLoaded(view.get()));
    QCOMPARE(Varo_HtmlPage::evaluate(view.get(), "seen").toString(), QString("function undefined undefined undefined"));
    // Cancels the still-pending image request before the view and the server are destroyed.
    view->stop();
}

void TestHtmlPage::pageThatNeverFinishesFailsAtTheLimit()
{
    // A picture from a server that never answers keeps the page loading and
    // the page never says it is ready: the limit ends the wait as a failure,
    // named in the log.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    ScratchTemplates scratch;
    scratch.add("tst_stuck.html", "<html><body><img src='http://127.0.0.1:" + QByteArray::number(silent.serverPort())
                                      + "/x.png'></body></html>");
    // The timeout is a shared setting; it is restored right after load, before any QVERIFY can
    // return early.
    const int saved = Varo_HtmlPage::loadTimeoutMs();
    Varo_HtmlPage::setLoadTimeoutMs(300);
    // ignoreMessage must be registered before load emits the warning; the pattern pins the
    // wording, the template name and the 300 ms limit.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Print template .*tst_stuck.html did not load within 300 ms$"));
    std::unique_ptr<QWebView> view(Varo_HtmlPage::load("tst_stuck.html", true));
    Varo_HtmlPage::setLoadTimeoutMs(saved);
    QVERIFY(view);
    QVERIFY(!Varo_HtmlPage::isLoaded(view.get()));
    // Nothing runs on it, so no half-filled page reaches a printer.
    QVERIFY(!Varo_HtmlPage::evaluate(view.get(), "1 + 1").isValid());
}

void TestHtmlPage::contentSizeFromThePage()
{
    ScratchTemplates scratch;
    scratch.add("tst_sized.html", "<html><body><script>"
                                  "function getContentSize() { return {width: 800, height: 1100}; }"
                                  "</script></body></html>");
    scratch.add("tst_unsized.html", "<html><body></body></html>");
    std::unique_ptr<QWebView> a(Varo_HtmlPage::load("tst_sized.html"));
    std::unique_ptr<QWebView> b(Varo_HtmlPage::load("tst_unsized.html"));
    // The size comes from the width and height of the object returned by the page's
    // getContentSize; a page without that function gives 0 by 0.
    QCOMPARE(Varo_HtmlPage::contentSize(a.get()), QSizeF(800, 1100));
    QCOMPARE(Varo_HtmlPage::contentSize(b.get()), QSizeF(0, 0));
}

void TestHtmlPage::printSaysWhetherThePageWasPrinted()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto pdfPrinter = [](const QString &path) {
        auto printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
        // PdfFormat makes each printer write to its own file, so the outcome can be checked on
        // disk.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        return printer;
    };
    std::unique_ptr<QWebView> page(Varo_HtmlPage::load("putaway.html"));
    std::unique_ptr<QWebView> missing(Varo_HtmlPage::load("no_such_template.html"));

    auto printed = pdfPrinter(dir.filePath("page.pdf"));
    QVERIFY(Varo_HtmlPage::print(page.get(), printed.get()));
    QVERIFY(QFileInfo(dir.filePath("page.pdf")).size() > 0);

    // The printer cannot be painted on: its file cannot be created.
    auto broken = pdfPrinter(dir.filePath("no/such/folder/page.pdf"));
    QVERIFY(!Varo_HtmlPage::print(page.get(), broken.get()));

    auto unused = pdfPrinter(dir.filePath("missing.pdf"));
    QVERIFY(!Varo_HtmlPage::print(missing.get(), unused.get()));
    // A view that never loaded is not printed: print returns false and the PDF file is never
    // created.
    QVERIFY(!QFileInfo::exists(dir.filePath("missing.pdf")));
}

QTEST_MAIN(TestHtmlPage)
#include "tst_htmlpage.moc"
