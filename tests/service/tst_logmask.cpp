// Credentials hidden from log texts.

#include "service/LogMask.h"

#include <QtTest>

// Each row pairs a log text with the text that LogMask::maskedText must produce from it.
class TestLogMask : public QObject
{
    Q_OBJECT
private slots:
    void maskedText_data();
    void maskedText();
    void maskedLiterals();
};

void TestLogMask::maskedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");

    // In form bodies only the values of sign, password and session become ***; sign_method is
    // kept, so keys must match as whole names.
    QTest::newRow("form body") << "sign=0A1B&app_key=K&method=api.x&password=5f4d&session=S-1&sign_method=md5&v=1.0"
                               << "sign=***&app_key=K&method=api.x&password=***&session=***&sign_method=md5&v=1.0";
    // A secret at the end of the body, with no & after it, is masked too.
    QTest::newRow("form body, secret keys last") << "a=1&session=S-1"
                                                 << "a=1&session=***";
    // Text that parses as JSON comes back re-serialised in compact form, so its keys appear in
    // sorted order.
    QTest::newRow("JSON parameters") << R"({"password":"5f4d","username":"op","tenantid":"t"})"
                                     << R"({"password":"***","tenantid":"t","username":"op"})";
    // Masking reaches objects inside arrays and ignores the case of keys, and a numeric secret
    // becomes the string "***".
    QTest::newRow("JSON nested, any case, numbers too") << R"({"list":[{"Secret":12,"id":"1"}],"SESSION":"s"})"
                                                        << R"({"SESSION":"***","list":[{"Secret":"***","id":"1"}]})";
    // An id is masked only inside passport; the same key under result stays.
    QTest::newRow("login reply: the passport's id is the session")
        << R"({"passport":{"id":"S-1","userName":"n"},"errors":[]})"
        << R"({"errors":[],"passport":{"id":"***","userName":"n"}})";
    QTest::newRow("an id elsewhere stays") << R"({"result":[{"id":"7"}]})"
                                           << R"({"result":[{"id":"7"}]})";
    // Text that is not JSON as a whole is masked in place: spacing is kept, an escaped quote
    // inside a value is passed over, a number is written as "***", and signature is not taken for
    // sign.
    QTest::newRow("JSON text that does not parse whole")
        << R"(x {"sign": "AB\"C", "password":123, "signature":"keep"})"
        << R"(x {"sign": "***", "password":"***", "signature":"keep"})";
    // On a command line the value after /secret: is masked up to the next space, and other
    // switches stay as they are.
    QTest::newRow("command line") << R"(/opt/varo/Varo /IP:http://h/router /APPKEY:K /secret:Abc123 /ELSKAR)"
                                  << R"(/opt/varo/Varo /IP:http://h/router /APPKEY:K /secret:*** /ELSKAR)";
    // Text that holds no credentials passes through unchanged.
    QTest::newRow("plain text") << "Varo Client Staring..."
                                << "Varo Client Staring...";
}

void TestLogMask::maskedText()
{
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QCOMPARE(LogMask::maskedText(text), masked);
}

void TestLogMask::maskedLiterals()
{
    // Every occurrence of a literal is replaced, and an empty literal in the list is ignored.
    QCOMPARE(LogMask::maskedLiterals("key S3CRET in S3CRET", {"S3CRET", QString()}), QString("key *** in ***"));
    // Values too short to be credentials would blank out ordinary words.
    QCOMPARE(LogMask::maskedLiterals("a bc", {"a", "bc"}), QString("a bc"));
}

// A core application is enough, since nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestLogMask)
#include "tst_logmask.moc"
