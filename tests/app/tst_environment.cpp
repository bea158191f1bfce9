// Edition and router choice from the command line, the edition settings file
// and the environment banner.

#include "tests/support/TestPaths.h"
#include "app/Varo_Environment.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Distinct values, so a wrong slot of the table shows in the result.
EditionTable sampleTable()
{
    EditionTable table;
    for (int edition = 1; edition <= 5; ++edition)
        table.routerUrls[edition] = QStringLiteral("url%1").arg(edition);
    table.testRouterUrl = QStringLiteral("url3-test");
    // Pair B is expected only for edition 2 (CASTOVA); every other edition and the custom switches
    // fall back to pair A.
    table.pairA = {QStringLiteral("KEY-A"), QStringLiteral("SECRET-A")};
    table.pairB = {QStringLiteral("KEY-B"), QStringLiteral("SECRET-B")};
    return table;
}

// Lays a table out as ten strings in a fixed order: positions 0 to 4 are routerUrls[1] to [5], 5
// the test router, 6 and 7 pair A's key and secret, 8 and 9 pair B's; the index=value changes in
// loadEditionTable use these positions.
QStringList flatten(const EditionTable &table)
{
    QStringList values;
    for (int edition = 1; edition <= 5; ++edition)
        values << table.routerUrls[edition];
    values << table.testRouterUrl << table.pairA.appKey << table.pairA.secret << table.pairB.appKey
           << table.pairB.secret;
    return values;
}

// Frame lines of the banner: two star lines and a dash line above the edition line, the same
// mirrored below it.
const QString kStarLine = QStringLiteral(
    "/**********************************************************************************************************/");
const QString kDashLine = QStringLiteral(
    "/*--------------------------------------------------------------------------------------------------------*/");

} // namespace

class tst_Environment : public QObject
{
    Q_OBJECT

private slots:
    void chooseEnvironment_data();
    void chooseEnvironment();
    void parameterLogText_data();
    void parameterLogText();
    void loadEditionTable_data();
    void loadEditionTable();
    void shippedEditionFileHoldsTheBuiltInExamples();
    void banner_data();
    void banner();
};

// Each row gives the full argument list, its first element the program path, and the edition, URL
// and key pair the choice must yield; edition 0 stands for custom values from /IP:, /APPKEY: or
// /SECRET:.
void tst_Environment::chooseEnvironment_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("appKey");
    QTest::addColumn<QString>("secret");

    const QString exe = QStringLiteral("/opt/varo/Varo");
    QTest::newRow("no switch: edition 1") << QStringList{exe} << 1 << "url1"
                                          << "KEY-A"
                                          << "SECRET-A";
    QTest::newRow("/ANVERO") << QStringList{exe, "/ANVERO"} << 1 << "url1"
                             << "KEY-A"
                             << "SECRET-A";
    // Switch names match in any case.
    QTest::newRow("/castova lower case, pair B") << QStringList{exe, "/castova"} << 2 << "url2"
                                                 << "KEY-B"
                                                 << "SECRET-B";
    QTest::newRow("/BELMIRA") << QStringList{exe, "/BELMIRA"} << 3 << "url3"
                              << "KEY-A"
                              << "SECRET-A";
    QTest::newRow("/DURANZA") << QStringList{exe, "/DURANZA"} << 4 << "url4"
                              << "KEY-A"
                              << "SECRET-A";
    QTest::newRow("/Elskar") << QStringList{exe, "/Elskar"} << 5 << "url5"
                             << "KEY-A"
                             << "SECRET-A";
    QTest::newRow("test switch in lower case") << QStringList{exe, "/belmira_test"} << 3 << "url3-test"
                                               << "KEY-A"
                                               << "SECRET-A";
    // The test switch gives edition 3 with the test router; a later /BELMIRA keeps that router,
    // while a later switch for another edition replaces it with that edition's own URL.
    QTest::newRow("test switch then /BELMIRA keeps the test router")
        << QStringList{exe, "/BELMIRA_TEST", "/BELMIRA"} << 3 << "url3-test"
        << "KEY-A"
        << "SECRET-A";
    QTest::newRow("test switch then /ANVERO") << QStringList{exe, "/BELMIRA_TEST", "/ANVERO"} << 1 << "url1"
                                              << "KEY-A"
                                              << "SECRET-A";
    QTest::newRow("/IP: then /ANVERO: the edition's URL")
        << QStringList{exe, "/IP:http://10.0.0.9/router?", "/ANVERO"} << 1 << "url1"
        << "KEY-A"
        << "SECRET-A";
    // A custom switch after an edition switch moves the choice to edition 0, and the text after
    // /ip: is kept exactly as typed, upper case included.
    QTest::newRow("/ANVERO then mixed-case /ip: keeps the URL's case")
        << QStringList{exe, "/ANVERO", "/ip:HTTP://Host.Example/Router?"} << 0 << "HTTP://Host.Example/Router?"
        << "KEY-A"
        << "SECRET-A";
    // A custom switch sets only its own field: the key comes from /APPKEY:, the secret stays pair
    // A's, and the URL stays empty because no /IP: was given.
    QTest::newRow("/CASTOVA then /APPKEY: pair A secret, no URL")
        << QStringList{exe, "/CASTOVA", "/APPKEY:myKey"} << 0 << ""
        << "myKey"
        << "SECRET-A";
    QTest::newRow("/SECRET: alone selects edition 0") << QStringList{exe, "/SECRET:MixedCase"} << 0 << ""
                                                      << "KEY-A"
                                                      << "MixedCase";
    QTest::newRow("all three custom switches")
        << QStringList{exe, "/Ip:http://h/router?", "/appkey:k1", "/secret:s1"} << 0 << "http://h/router?"
        << "k1"
        << "s1";
    QTest::newRow("custom switches then /CASTOVA discard the custom values")
        << QStringList{exe, "/IP:http://h/router?", "/APPKEY:k1", "/SECRET:s1", "/CASTOVA"} << 2 << "url2"
        << "KEY-B"
        << "SECRET-B";
    QTest::newRow("a later /IP: wins") << QStringList{exe, "/IP:first", "/IP:second"} << 0 << "second"
                                       << "KEY-A"
                                       << "SECRET-A";
    // An empty value still selects edition 0, with an empty URL.
    QTest::newRow("/IP: without a value") << QStringList{exe, "/IP:"} << 0 << ""
                                          << "KEY-A"
                                          << "SECRET-A";
    QTest::newRow("/IPX and /IP are not switches") << QStringList{exe, "/IPX", "/IP", "/IPhttp://h"} << 1 << "url1"
                                                   << "KEY-A"
                                                   << "SECRET-A";
    QTest::newRow("unknown and near switches are ignored")
        << QStringList{exe, "/FOO", "ANVERO", "/CASTOVA2", "/SECRET"} << 1 << "url1"
        << "KEY-A"
        << "SECRET-A";
    // With a single argument nothing is scanned, so /ELSKAR as the program path gives edition 1;
    // once another argument follows, the first element is scanned too and gives edition 5.
    QTest::newRow("program path alone is not scanned") << QStringList{"/ELSKAR"} << 1 << "url1"
                                                       << "KEY-A"
                                                       << "SECRET-A";
    QTest::newRow("program path is scanned with other arguments") << QStringList{"/ELSKAR", "--unused"} << 5 << "url5"
                                                                  << "KEY-A"
                                                                  << "SECRET-A";
}

void tst_Environment::chooseEnvironment()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, edition);
    QFETCH(QString, url);
    QFETCH(QString, appKey);
    QFETCH(QString, secret);

    // The global-scope qualifier is needed because the slot of the same name would otherwise hide
    // the free function.
    const Environment chosen = ::chooseEnvironment(arguments, sampleTable());
    QCOMPARE(chosen.edition, edition);
    QCOMPARE(chosen.url, url);
    QCOMPARE(chosen.appKey, appKey);
    QCOMPARE(chosen.secret, secret);
}

void tst_Environment::parameterLogText_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("logged");

    QTest::newRow("plain") << QStringList{"/opt/varo/Varo", "/ANVERO"} << "/opt/varo/Varo /ANVERO";
    // Arguments are joined with single spaces; the whole value after /SECRET:, inner space
    // included, becomes ***, while the prefix keeps the case it was typed in.
    QTest::newRow("secret masked, prefix as typed")
        << QStringList{"Varo", "/IP:http://h/router?", "/APPKEY:K1", "/secret:top secret"}
        << "Varo /IP:http://h/router? /APPKEY:K1 /secret:***";
    QTest::newRow("every secret masked") << QStringList{"Varo", "/SECRET:a1b2", "/SECRET:c3d4"}
                                         << "Varo /SECRET:*** /SECRET:***";
    // Masking needs the exact /SECRET: prefix at the start of an argument, so /SECRETS and
    // x/SECRET:v are logged unchanged.
    QTest::newRow("not the switch") << QStringList{"Varo", "/SECRETS", "x/SECRET:v"} << "Varo /SECRETS x/SECRET:v";
}

void tst_Environment::parameterLogText()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, logged);
    QCOMPARE(::parameterLogText(arguments), logged);
}

void tst_Environment::loadEditionTable_data()
{
    QTest::addColumn<QByteArray>("content");  // empty: no file
    QTest::addColumn<QStringList>("changed"); // index=value over the built-in values
    QTest::addColumn<bool>("warned");

    QTest::newRow("missing file") << QByteArray() << QStringList() << false;
    // Each named JSON field lands at its flatten() position: ANVERO is routerUrls[1] at 0,
    // BELMIRA_TEST the test router at 5, pair A's secret at 7 and pair B's key at 8; fields the
    // file leaves out keep their built-in values.
    QTest::newRow("partial override") << QByteArray(
        R"({"routers": {"ANVERO": "https://a.test/router?", "BELMIRA_TEST": "http://t.test/router?"},
                          "keyPairs": {"A": {"secret": "00000000000000000000000000000000"},
                                       "B": {"appKey": "11111111111111111111111111111111"}}})")
                                      << QStringList{"0=https://a.test/router?", "5=http://t.test/router?",
                                                     "7=00000000000000000000000000000000",
                                                     "8=11111111111111111111111111111111"}
                                      << false;
    // Values of the wrong type are skipped one by one, without a warning.
    QTest::newRow("values that are not text keep the built-in ones")
        << QByteArray(R"({"routers": {"CASTOVA": 5, "ELSKAR": null}, "keyPairs": {"A": "x", "B": {"secret": []}}})")
        << QStringList() << false;
    // A file that cannot be parsed, or whose top level is not an object, warns and yields the
    // whole built-in table.
    QTest::newRow("damaged file") << QByteArray(R"({"routers": {"ANVERO": "https://a.test/router?")") << QStringList()
                                  << true;
    QTest::newRow("not an object") << QByteArray(R"(["https://a.test/router?"])") << QStringList() << true;
}

void tst_Environment::loadEditionTable()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, changed);
    QFETCH(bool, warned);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("editions.json"));
    // Empty content writes no file, so load() sees a missing path.
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QStringList expected = flatten(EditionTable::builtIn());
    for (const QString &change : changed) {
        const int at = change.indexOf(QLatin1Char('='));
        expected[change.left(at).toInt()] = change.mid(at + 1);
    }

    QString warning;
    const EditionTable table = EditionTable::load(path, &warning);
    QCOMPARE(flatten(table), expected);
    // A warning must appear for the warned rows only, and it must name the file's path.
    QCOMPARE(!warning.isEmpty(), warned);
    if (warned)
        QVERIFY2(warning.contains(path), qPrintable(warning));
}

void tst_Environment::shippedEditionFileHoldsTheBuiltInExamples()
{
    QString warning;
    // The shipped resource must load without a warning and hold the same ten values as the
    // built-in table.
    const EditionTable shipped =
        EditionTable::load(varo::test::sourcePath(QStringLiteral("resources/editions.json")), &warning);
    QVERIFY2(warning.isEmpty(), qPrintable(warning));
    QCOMPARE(flatten(shipped), flatten(EditionTable::builtIn()));

    // Schemes and paths the router client relies on; example hosts only.
    const QStringList https{shipped.routerUrls[1], shipped.routerUrls[5]};
    // Editions 1 and 5 use https and end in /router?; editions 2 to 4 and the test router use
    // http.
    const QStringList http{shipped.routerUrls[2], shipped.routerUrls[3], shipped.routerUrls[4], shipped.testRouterUrl};
    for (const QString &url : https)
        QVERIFY2(url.startsWith("https://") && url.endsWith("/router?"), qPrintable(url));
    for (const QString &url : http)
        QVERIFY2(url.startsWith("http://"), qPrintable(url));
    // Edition 2's URL ends in /router without the question mark the other URLs carry.
    QVERIFY(shipped.routerUrls[2].endsWith("/router"));
    for (const QString &url : https + http)
        QVERIFY2(QUrl(url).host().endsWith(".example.com"), qPrintable(url));
    QVERIFY(shipped.routerUrls[3].endsWith("/router?") && shipped.routerUrls[4].endsWith("/router?")
            && shipped.testRouterUrl.endsWith("/router?"));

    // Every key and secret must be exactly 32 upper-case hexadecimal digits.
    const QRegularExpression hex32(QStringLiteral("^[0-9A-F]{32}$"));
    for (const QString &key : {shipped.pairA.appKey, shipped.pairA.secret, shipped.pairB.appKey, shipped.pairB.secret})
        QVERIFY2(hex32.match(key).hasMatch(), qPrintable(key));
}

void tst_Environment::banner_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("editionLine"); // empty: none

    // Edition 1's line written out whole; the others differ only in the name.
    const QString dashes = QStringLiteral("------------------------------------------------");
    // Edition 0 has no edition line at all.
    QTest::newRow("0 custom") << 0 << QString();
    QTest::newRow("1") << 1
                       << "/*------------------------------------------------ANVERO环境"
                          "------------------------------------------------*/";
    // names[i] is the name of edition i + 2.
    const char *const names[] = {"CASTOVA", "BELMIRA", "DURANZA", "ELSKAR"};
    for (int edition = 2; edition <= 5; ++edition) {
        QTest::newRow(names[edition - 2])
            << edition << "/*" + dashes + names[edition - 2] + QStringLiteral("环境") + dashes + "*/";
    }
}

void tst_Environment::banner()
{
    QFETCH(int, edition);
    QFETCH(QString, editionLine);

    // The banner is a list of lines: a heading after four newlines, two star lines and a dash
    // line, the edition line if any, then the frame mirrored, the last star line followed by three
    // newlines.
    QStringList expected{QStringLiteral("\n\n\n\n正在选择环境..."), kStarLine, kStarLine, kDashLine};
    if (!editionLine.isEmpty())
        expected << editionLine;
    expected << kDashLine << kStarLine << kStarLine + QStringLiteral("\n\n\n");
    QCOMPARE(environmentBanner(edition), expected);
}

QTEST_GUILESS_MAIN(tst_Environment)
#include "tst_environment.moc"
