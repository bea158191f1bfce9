/*
 * Reads the workstation's client.json into a ClientSettings that starts from the built-in values
 * of the member initializers. Each built-in value is overwritten only by a string member of the
 * same name. current() is load() on the file beside the executable, and every call reads the file
 * again.
 */
#include "app/ClientSettings.h"

#include "platform/Varo_Process.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QtDebug>

const char *const ClientSettings::defaultDatabaseKey = "5E2B9D10-3C7A-4F81-B6E4-92D0A7C35F18";
const char *const ClientSettings::defaultUpdateHost = "download.pelbrook.example.com";

ClientSettings ClientSettings::load(const QString &path)
{
    ClientSettings settings;
    QFile file(path);
    // A missing file is not an error: nothing is logged and the built-in values stand.
    if (!file.exists())
        return settings;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Client settings not read:" << path << file.errorString();
        return settings;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Valid JSON whose top level is an array or a plain value counts as unreadable, just like a
    // parse error.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qWarning() << "Client settings not read:" << path << "is not a JSON object";
        return settings;
    }
    const QJsonObject object = document.object();
    const QJsonValue key = object.value(QStringLiteral("databaseKey"));
    // A member of another type, such as a number or null, is ignored, so {"databaseKey": 5} keeps
    // the built-in key.
    if (key.isString())
        settings.databaseKey = key.toString();
    const QJsonValue host = object.value(QStringLiteral("updateHost"));
    if (host.isString())
        settings.updateHost = host.toString();
    return settings;
}

ClientSettings ClientSettings::current()
{
    return load(Varo_Process::executableDirectory() + QStringLiteral("client.json"));
}
