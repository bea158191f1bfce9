#pragma once
// The edition (customer variant) and the router endpoint and credentials,
// chosen from the command line at start-up.

#include "service/Varo_Session.h"

#include <QString>
#include <QStringList>

struct KeyPair
{
    QString appKey;
    QString secret;
};

// Router URLs and key pairs of the editions. The deployment's values live in
// "editions.json" beside the executable; the built-in ones are placeholders:
//   {"routers": {"ANVERO": url, "CASTOVA": url, "BELMIRA": url,
//                "BELMIRA_TEST": url, "DURANZA": url, "ELSKAR": url},
//    "keyPairs": {"A": {"appKey": k, "secret": s}, "B": {...}}}
struct EditionTable
{
    QString routerUrls[6]; // by edition 1 to 5; [0] is unused
    QString testRouterUrl; // edition 3's test router ("/BELMIRA_TEST")
    KeyPair pairA;         // editions 1, 3, 4, 5 and the default of edition 0
    KeyPair pairB;         // edition 2

    static EditionTable builtIn();
    // The file's values over the built-in ones; a value that is missing or
    // not a string keeps its built-in value. A file that exists but cannot be
    // read as a JSON object gives the built-in table and a warning text.
    static EditionTable load(const QString &path, QString *warning = nullptr);
};

struct Environment
{
    int edition = Edition::Anvero;
    QString url;
    QString appKey;
    QString secret;
};

// Upper-cased switches, the program path included; the last switch wins.
// Editions 1 to 5 take URL and keys from the table; edition 0 keeps what
// "/IP:", "/APPKEY:" and "/SECRET:" set (key pair A by default).
Environment chooseEnvironment(const QStringList &arguments, const EditionTable &table);

// "ANVERO" … "ELSKAR" for editions 1 to 5, empty otherwise.
QString editionName(int edition);

// The banner lines, one debug message each.
QStringList environmentBanner(int edition);

// The arguments joined with blanks for the log, the "/SECRET:" values masked.
QString parameterLogText(const QStringList &arguments);
