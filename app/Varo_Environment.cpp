/*
 * Builds the edition table of router URLs and two app key pairs from built-in values overlaid by a
 * JSON file. It then chooses the run's environment from command-line switches against that table,
 * and formats what is logged about the choice. EditionTable::load starts from builtIn and replaces
 * only the fields the file gives as strings, and chooseEnvironment reads the table it is handed.
 * editionName, environmentBanner and parameterLogText turn the chosen edition and the raw
 * arguments into log text, with the value of any /SECRET: switch masked.
 */
#include "app/Varo_Environment.h"

#include "service/LogMask.h"
#include "service/Varo_Session.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

// Indexed by edition value, both for the keys looked up under "routers" and for editionName, so
// its order must follow the Edition values up to Last.
const char *const kEditionNames[] = {"", "ANVERO", "CASTOVA", "BELMIRA", "DURANZA", "ELSKAR"};
const char kTestRouterKey[] = "BELMIRA_TEST";

// Leaves *value untouched when the key is missing or holds a non-string, so a partial file keeps
// the built-in value of each field it omits.
void takeString(const QJsonObject &object, const QString &key, QString *value)
{
    const QJsonValue found = object.value(key);
    if (found.isString())
        *value = found.toString();
}

// A missing or non-object entry reads as an empty object, so both fields of that pair keep their
// current values.
void takeKeyPair(const QJsonObject &pairs, const QString &name, KeyPair *pair)
{
    const QJsonObject object = pairs.value(name).toObject();
    takeString(object, QStringLiteral("appKey"), &pair->appKey);
    takeString(object, QStringLiteral("secret"), &pair->secret);
}

QString starLine()
{
    return QLatin1Char('/') + QString(106, QLatin1Char('*')) + QLatin1Char('/');
}

QString dashLine()
{
    return QStringLiteral("/*") + QString(104, QLatin1Char('-')) + QStringLiteral("*/");
}

bool hasPrefix(const QString &argument, const QString &prefix)
{
    return argument.left(prefix.size()).toUpper() == prefix;
}

} // namespace

EditionTable EditionTable::builtIn()
{
    // Example values only; a deployment puts its own into editions.json.
    EditionTable table;
    table.routerUrls[1] = QStringLiteral("https://router.anvero.example.com/router?");
    table.routerUrls[2] = QStringLiteral("http://router.castova.example.com/router");
    table.routerUrls[3] = QStringLiteral("http://router.belmira.example.com/router?");
    table.routerUrls[4] = QStringLiteral("http://router.duranza.example.com/router?");
    table.routerUrls[5] = QStringLiteral("https://router.elskar.example.com/router?");
    table.testRouterUrl = QStringLiteral("http://test-router.belmira.example.com/router?");
    table.pairA = {QStringLiteral("0A1B2C3D4E5F60718293A4B5C6D7E8F9"),
                   QStringLiteral("F9E8D7C6B5A4938271605F4E3D2C1B0A")};
    table.pairB = {QStringLiteral("1B2C3D4E5F60718293A4B5C6D7E8F90A"),
                   QStringLiteral("A0F9E8D7C6B5A4938271605F4E3D2C1B")};
    return table;
}

// A missing file is not an error: the built-in table comes back with no warning. A file that
// cannot be opened, bad JSON or a non-object root sets *warning when one is given, and also
// returns the built-in table untouched by the file.
EditionTable EditionTable::load(const QString &path, QString *warning)
{
    EditionTable table = builtIn();
    QFile file(path);
    if (!file.exists())
        return table;

    if (!file.open(QIODevice::ReadOnly)) {
        if (warning)
            *warning = QStringLiteral("%1: %2").arg(path, file.errorString());
        return table;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        if (warning) {
            *warning = error.error != QJsonParseError::NoError
                           ? QStringLiteral("%1: %2 at offset %3").arg(path, error.errorString()).arg(error.offset)
                           : QStringLiteral("%1: not a JSON object").arg(path);
        }
        return table;
    }

    const QJsonObject root = document.object();
    const QJsonObject routers = root.value(QStringLiteral("routers")).toObject();
    for (int edition = Edition::Anvero; edition <= Edition::Last; ++edition)
        takeString(routers, QString::fromLatin1(kEditionNames[edition]), &table.routerUrls[edition]);
    takeString(routers, QString::fromLatin1(kTestRouterKey), &table.testRouterUrl);

    const QJsonObject pairs = root.value(QStringLiteral("keyPairs")).toObject();
    takeKeyPair(pairs, QStringLiteral("A"), &table.pairA);
    takeKeyPair(pairs, QStringLiteral("B"), &table.pairB);
    return table;
}

// Switches are read only when there is more than one argument, but then every argument is matched,
// the first included, and a later switch overrides an earlier one.
Environment chooseEnvironment(const QStringList &arguments, const EditionTable &table)
{
    Environment chosen;
    chosen.appKey = table.pairA.appKey;
    chosen.secret = table.pairA.secret;
    QString edition3Url = table.routerUrls[Edition::Belmira];

    if (arguments.size() > 1) {
        for (const QString &argument : arguments) {
            const QString upper = argument.toUpper();
            if (upper == QLatin1String("/ANVERO")) {
                chosen.edition = Edition::Anvero;
            } else if (upper == QLatin1String("/BELMIRA")) {
                chosen.edition = Edition::Belmira;
            } else if (upper == QLatin1String("/BELMIRA_TEST")) {
                chosen.edition = Edition::Belmira;
                // edition3Url is not reset by a later /BELMIRA, so once /BELMIRA_TEST has been
                // seen the test router stays the Belmira URL.
                edition3Url = table.testRouterUrl;
            } else if (upper == QLatin1String("/CASTOVA")) {
                chosen.edition = Edition::Castova;
            } else if (upper == QLatin1String("/DURANZA")) {
                chosen.edition = Edition::Duranza;
            } else if (upper == QLatin1String("/ELSKAR")) {
                chosen.edition = Edition::Elskar;
            } else if (hasPrefix(argument, QStringLiteral("/IP:"))) {
                chosen.edition = Edition::Custom;
                chosen.url = argument.mid(4);
            } else if (hasPrefix(argument, QStringLiteral("/APPKEY:"))) {
                chosen.edition = Edition::Custom;
                chosen.appKey = argument.mid(8);
            } else if (hasPrefix(argument, QStringLiteral("/SECRET:"))) {
                chosen.edition = Edition::Custom;
                chosen.secret = argument.mid(8);
            }
        }
    }

    // A named edition takes its url and keys from the table, so an /APPKEY: or /SECRET: given
    // before a later edition name is discarded. Castova uses pairB, and every other named edition
    // uses pairA.
    if (chosen.edition >= Edition::Anvero && chosen.edition <= Edition::Last) {
        chosen.url = chosen.edition == Edition::Belmira ? edition3Url : table.routerUrls[chosen.edition];
        const KeyPair &pair = chosen.edition == Edition::Castova ? table.pairB : table.pairA;
        chosen.appKey = pair.appKey;
        chosen.secret = pair.secret;
    }
    return chosen;
}

QString editionName(int edition)
{
    if (edition < Edition::Anvero || edition > Edition::Last)
        return QString();
    return QString::fromLatin1(kEditionNames[edition]);
}

QStringList environmentBanner(int edition)
{
    QStringList lines;
    lines << QStringLiteral("\n\n\n\n正在选择环境...") << starLine() << starLine() << dashLine();
    const QString name = editionName(edition);
    if (!name.isEmpty()) {
        const QString dashes(48, QLatin1Char('-'));
        lines << QStringLiteral("/*") + dashes + name + QStringLiteral("环境") + dashes + QStringLiteral("*/");
    }
    lines << dashLine() << starLine() << starLine() + QStringLiteral("\n\n\n");
    return lines;
}

QString parameterLogText(const QStringList &arguments)
{
    const QString secretSwitch = QStringLiteral("/SECRET:");
    QStringList shown;
    for (const QString &argument : arguments) {
        // left() keeps the switch as it was typed: "/secret:abc" is logged as "/secret:" followed
        // by LogMask::hidden().
        shown << (hasPrefix(argument, secretSwitch) ? argument.left(secretSwitch.size()) + LogMask::hidden()
                                                    : argument);
    }
    return shown.join(QLatin1Char(' '));
}
