/*
 * Masks credentials at three levels: a whole-key test, a recursive walk that rebuilds parsed JSON
 * with hidden values, and regex replacement for text that is not whole JSON. maskedText picks
 * between the walk and the regexes after a cheap substring check, and maskedLiterals hides known
 * values anywhere in a text. The key list is one '|'-separated string, split for the key test and
 * the quick check and inserted as the alternation of the form and JSON patterns.
 */
#include "service/LogMask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The words go into the patterns unescaped, so they must stay free of regex metacharacters.
const char *const kSecretKeys = "secret|password|session|sign";

QJsonObject maskedObject(const QJsonObject &object)
{
    QJsonObject out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (LogMask::isSecretKey(it.key())) {
            // A secret key hides its whole value, even an object or array, without descending into
            // it.
            out.insert(it.key(), LogMask::hidden());
        } else if (it.key() == QLatin1String("passport") && it.value().isObject()) {
            // The login reply carries the new session id as the passport's id.
            QJsonObject passport = maskedObject(it.value().toObject());
            // Only an existing id is replaced, so a passport without one gains no key.
            if (passport.contains(QStringLiteral("id")))
                passport.insert(QStringLiteral("id"), LogMask::hidden());
            out.insert(it.key(), passport);
        } else {
            out.insert(it.key(), LogMask::masked(it.value()));
        }
    }
    return out;
}

} // namespace

QString LogMask::hidden()
{
    return QStringLiteral("***");
}

bool LogMask::isSecretKey(const QString &key)
{
    static const QStringList keys = QString::fromLatin1(kSecretKeys).split(QLatin1Char('|'));
    return keys.contains(key, Qt::CaseInsensitive);
}

QJsonValue LogMask::masked(const QJsonValue &value)
{
    if (value.isObject())
        return maskedObject(value.toObject());
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &element : value.toArray())
            out.append(masked(element));
        return out;
    }
    return value;
}

QString LogMask::maskedText(const QString &text)
{
    // Most replies name no credential at all: skip parsing them a second time.
    static const QStringList markers = QString::fromLatin1(kSecretKeys).split(QLatin1Char('|'))
                                       << QStringLiteral("passport");
    const bool named = std::any_of(markers.begin(), markers.end(), [&text](const QString &marker) {
        // A plain substring test: a word such as "design" also passes it, which only costs a
        // parse, since the masking itself matches whole keys.
        return text.contains(marker, Qt::CaseInsensitive);
    });
    if (!named)
        return text;

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // A whole JSON document is written back compact, so its spacing in the log can differ from the
    // text received.
    if (error.error == QJsonParseError::NoError && !document.isNull()) {
        const QJsonValue value =
            masked(document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array()));
        const QJsonDocument out = value.isObject() ? QJsonDocument(value.toObject()) : QJsonDocument(value.toArray());
        return QString::fromUtf8(out.toJson(QJsonDocument::Compact));
    }

    const QString keys = QString::fromLatin1(kSecretKeys);
    // key=value pairs of a form body or query.
    static const QRegularExpression formPair(QStringLiteral("(^|[&?\\s])(%1)=[^&\\s]*").arg(keys),
                                             QRegularExpression::CaseInsensitiveOption);
    // "key": "value" or "key": 123 inside JSON text that did not parse whole.
    static const QRegularExpression jsonPair(
        QStringLiteral("(\"(?:%1)\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\]\\s]+)").arg(keys),
        QRegularExpression::CaseInsensitiveOption);
    // The "/SECRET:" switch of the command line.
    static const QRegularExpression secretSwitch(QStringLiteral("(/SECRET:)\\S*"),
                                                 QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    // e.g. "user=a&password=xyz" becomes "user=a&password=***"; group 1 keeps the separator before
    // the key.
    out.replace(formPair, QStringLiteral("\\1\\2=") + hidden());
    // The value is always written as a quoted string, so "sign": 123 becomes "sign": "***".
    out.replace(jsonPair, QStringLiteral("\\1\"") + hidden() + QStringLiteral("\""));
    out.replace(secretSwitch, QStringLiteral("\\1") + hidden());
    return out;
}

QString LogMask::maskedLiterals(QString text, const QStringList &values)
{
    for (const QString &value : values) {
        // The replacement is case-sensitive and runs in list order.
        if (value.size() >= 4)
            text.replace(value, hidden());
    }
    return text;
}
