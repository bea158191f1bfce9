// The request base: how a request is built from text or from an object and
// how its parameter object is read and written.

#include "service/ApiRequest.h"

#include <QJsonDocument>
#include <QtTest>

// Tests of ApiRequest as a value type: building it from JSON text or from an object, and the
// params() object written by set() and read by value().
class TestApiRequest : public QObject
{
    Q_OBJECT
private slots:
    void fromText_data();
    void fromText();
    void fromObject();
    void setAndValue();
};

void TestApiRequest::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QJsonObject>("params");

    // A null text gives empty parameters and an empty jsonText().
    QTest::newRow("empty") << QString() << QJsonObject();
    // Non-ASCII text, a zero number and a nested array parse into the matching JSON values.
    QTest::newRow("object") << QStringLiteral(R"({"a":"中","n":0,"l":["x"]})")
                            << QJsonObject{{QStringLiteral("a"), QStringLiteral("中")},
                                           {QStringLiteral("n"), 0},
                                           {QStringLiteral("l"), QJsonArray{QStringLiteral("x")}}};
    // Only a top-level object is read; an array, form-style text or truncated JSON gives empty
    // parameters.
    QTest::newRow("array") << QStringLiteral(R"([{"a":1}])") << QJsonObject();
    QTest::newRow("not json") << QStringLiteral("a=1&b=2") << QJsonObject();
    QTest::newRow("truncated") << QStringLiteral(R"({"a":)") << QJsonObject();
}

void TestApiRequest::fromText()
{
    QFETCH(QString, text);
    QFETCH(QJsonObject, params);

    const ApiRequest request(text);
    QCOMPARE(request.params(), params);
    QCOMPARE(request.jsonText(), text); // kept even when it did not parse
    // A plain ApiRequest built from text carries no method name.
    QCOMPARE(request.method(), QString());
}

void TestApiRequest::fromObject()
{
    const QJsonObject object{{QStringLiteral("b"), true}, {QStringLiteral("a"), QStringLiteral("x y")}};
    ApiRequest request(object);
    QCOMPARE(request.params(), object);
    const QString compact = QStringLiteral(R"({"a":"x y","b":true})");
    // Built from an object, the text is the compact JSON with its keys sorted, so a comes before b
    // although the object literal lists b first.
    QCOMPARE(request.jsonText(), compact);

    // The text stays what the request was built from.
    request.set(QStringLiteral("c"), 1);
    QCOMPARE(request.jsonText(), compact);
    QCOMPARE(request.params().size(), 3);
}

void TestApiRequest::setAndValue()
{
    ApiRequest request;
    // A key that was never set reads as Undefined.
    QCOMPARE(request.value(QStringLiteral("k")).type(), QJsonValue::Undefined);

    // Setting Null stores the key with a null value; the key is not left absent.
    request.set(QStringLiteral("k"), QJsonValue(QJsonValue::Null));
    QCOMPARE(request.value(QStringLiteral("k")).type(), QJsonValue::Null);
    request.set(QStringLiteral("k"), QJsonArray{1, 2});
    request.set(QStringLiteral("k"), QStringLiteral("0"));
    QCOMPARE(request.value(QStringLiteral("k")), QJsonValue(QStringLiteral("0")));
    // Each set on the same key replaces the value whatever its type, so one key remains after
    // three calls.
    QCOMPARE(request.params().size(), 1);

    // Requests are values: a copy goes its own way.
    ApiRequest copy = request;
    copy.set(QStringLiteral("k"), 0);
    QCOMPARE(request.value(QStringLiteral("k")), QJsonValue(QStringLiteral("0")));
    QCOMPARE(copy.value(QStringLiteral("k")), QJsonValue(0));
}

// A core application is enough, since nothing here uses fonts or widgets.
QTEST_GUILESS_MAIN(TestApiRequest)
#include "tst_apirequest.moc"
