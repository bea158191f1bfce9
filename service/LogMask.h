#pragma once
// Hides credentials in texts that go to the log: router request parameters,
// form bodies, replies and the program's command line. The log files are read
// by support staff and travel with bug reports, so a secret, password, session
// id or request signature never reaches them in the clear.

#include <QJsonValue>
#include <QString>
#include <QStringList>

class LogMask
{
public:
    // What a hidden value is replaced with.
    static QString hidden();

    // True for the keys whose values are credentials: "secret", "password",
    // "session" and "sign" (compared case-insensitively, whole key only).
    static bool isSecretKey(const QString &key);

    // A copy of the JSON value with the values of secret keys, and the session
    // id under "passport"/"id" of a login reply, replaced by hidden().
    static QJsonValue masked(const QJsonValue &value);

    // Masks any log text: a JSON object or array is masked as above and
    // written back as compact JSON; other text gets its "key=value" form
    // pairs, its "key": value JSON pairs and "/SECRET:" command-line values
    // of secret keys hidden.
    static QString maskedText(const QString &text);

    // Replaces every occurrence of the given literal values (those of at
    // least four characters; shorter ones would blank out ordinary text).
    static QString maskedLiterals(QString text, const QStringList &values);
};
