#pragma once
// Deployment settings of the workstation that are not per edition, read from
// "client.json" beside the executable:
//   {"databaseKey": "<key of encrypted local databases>",
//    "updateHost": "<host[:port] of the version announcements>"}
// A missing file or member keeps the built-in value.

#include <QString>

struct ClientSettings
{
    static const char *const defaultDatabaseKey;
    static const char *const defaultUpdateHost;

    QString databaseKey = QString::fromLatin1(defaultDatabaseKey);
    QString updateHost = QString::fromLatin1(defaultUpdateHost);

    // A file that exists but is not a JSON object gives the built-in values
    // and a warning in the log.
    static ClientSettings load(const QString &path);
    // The file in the executable's folder.
    static ClientSettings current();
};
