/*
 * Checks at start-up whether the edition's published version is newer than the running one; if so,
 * it tells the operator and hands over to the updater. checkForUpdate() works in order: edition
 * folder, local version, a blocking fetch() of the announcement, JSON parsing, compareVersion(),
 * then the updater. Every outside effect goes through the process-wide UpdateCheckHooks, which
 * current() builds once from realHooks() and restore() resets, so tests can swap them before a
 * call.
 */
#include "app/UpdateCheck.h"

#include "app/ClientSettings.h"
#include "app/Varo_Environment.h"
#include "platform/Varo_Process.h"
#include "service/Varo_Helpers.h"
#include "widgets/Varo_Call.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QtDebug>

#include <cstdlib>

namespace {

UpdateCheckHooks realHooks()
{
    UpdateCheckHooks hooks;
    hooks.localVersion = [] { return Varo_Helpers::fileVersionText(); };
    hooks.startProgram = [](const QString &program) {
        // runProgram returning a non-zero value is taken to mean the program started.
        return Varo_Process::runProgram(program, QString(), true, QString(), nullptr) != 0;
    };
    // std::exit ends the process at once, without returning to the event loop.
    hooks.endProcess = [](int exitCode) { std::exit(exitCode); };
    hooks.inform = [](const QString &text) { Varo_Call::showInfo(text); };
    return hooks;
}

struct Fetched
{
    bool ok = false;
    QByteArray body;
};

// One GET, waited for in a local loop; a reply still open when the time is
// up is aborted.
Fetched fetch(QObject *owner, const QUrl &url, int timeoutMs)
{
    auto *manager = new QNetworkAccessManager(owner);
    QEventLoop loop;
    // The manager's finished signal, which also follows an abort, ends the wait.
    QObject::connect(manager, &QNetworkAccessManager::finished, &loop, &QEventLoop::quit);
    QNetworkReply *reply = manager->get(QNetworkRequest(url));

    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    // The reply is the connection's context, so the lambda cannot run once the reply is gone; the
    // timer lives on the stack and is stopped before returning.
    QObject::connect(&limit, &QTimer::timeout, reply, [&] {
        timedOut = true;
        reply->abort();
    });
    limit.start(timeoutMs);
    // A reply that has already finished would never wake the loop, so the wait is skipped.
    if (!reply->isFinished())
        loop.exec();
    limit.stop();

    Fetched fetched;
    // The timeout is tested first because an aborted reply also reports an error, and the log
    // should name the time limit.
    if (timedOut) {
        qInfo().noquote()
            << QStringLiteral("Update check: no answer from %1 within %2 ms").arg(url.toString()).arg(timeoutMs);
    } else if (reply->error() != QNetworkReply::NoError) {
        qInfo().noquote() << QStringLiteral("Update check: %1: %2").arg(url.toString(), reply->errorString());
    } else {
        fetched.ok = true;
        fetched.body = reply->readAll();
    }
    reply->deleteLater();
    manager->deleteLater();
    return fetched;
}

} // namespace

int compareVersion(const QString &a, const QString &b)
{
    const QStringList partsA = a.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    const QStringList partsB = b.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    const int count = qMin(partsA.size(), partsB.size());
    for (int i = 0; i < count; ++i) {
        // A non-numeric part reads as 0, so 1.x.3 against 1.0.3 compares as equal.
        const int left = partsA.at(i).toInt();
        const int right = partsB.at(i).toInt();
        if (left > right)
            return 1;
        if (left < right)
            return -1;
    }
    // Parts beyond the length of the shorter list are never compared.
    return 0;
}

QString updateFolder(int edition)
{
    return editionName(edition).toLower();
}

QString updateMessageText(const QString &version, const QString &msg)
{
    return QStringLiteral("新版本：") + version + QStringLiteral("，请更新!\n") + msg;
}

UpdateCheckHooks &UpdateCheckHooks::current()
{
    static UpdateCheckHooks hooks = realHooks();
    return hooks;
}

void UpdateCheckHooks::restore()
{
    current() = realHooks();
}

UpdateOutcome checkForUpdate(QObject *owner, int edition)
{
    const UpdateCheckHooks &hooks = UpdateCheckHooks::current();
    const QString folder = updateFolder(edition);
    // An empty folder, which editionName gives for edition 0 or an unknown edition, means nothing
    // is asked.
    if (folder.isEmpty())
        return UpdateOutcome::Skipped;
    const QString local = hooks.localVersion();
    if (local.isEmpty()) {
        qInfo() << "Update check skipped: the program has no version";
        return UpdateOutcome::Skipped;
    }

    const QUrl url(
        QStringLiteral("http://%1/varo/win/%2/install/version.json").arg(ClientSettings::current().updateHost, folder),
        QUrl::TolerantMode);
    const Fetched fetched = fetch(owner, url, hooks.timeoutMs);
    if (!fetched.ok)
        return UpdateOutcome::NoAnnouncement;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(fetched.body, &error);
    if (error.error != QJsonParseError::NoError) {
        qInfo().noquote()
            << QStringLiteral("Update check: %1 is not JSON: %2").arg(url.toString(), error.errorString());
        return UpdateOutcome::NoAnnouncement;
    }
    // A JSON document that is not an object gives an empty object here, whose missing version
    // reads as an empty string.
    const QJsonObject announcement = document.object();
    const QString version = announcement.value(QStringLiteral("version")).toString();
    // Identical texts stop the check at once; otherwise only a strictly newer announced version
    // goes on, so an older one on the server changes nothing.
    if (version == local || compareVersion(version, local) != 1)
        return UpdateOutcome::UpToDate;

    qInfo().noquote() << QStringLiteral("Update check: version %1 published, running %2").arg(version, local);
    // The operator sees the announcement before the updater is started.
    hooks.inform(updateMessageText(version, announcement.value(QStringLiteral("msg")).toString()));

    const QString updater = Varo_Process::executableDirectory() + QStringLiteral("update.exe");
    if (hooks.startProgram(updater)) {
        qInfo().noquote() << QStringLiteral("Update check: %1 started, ending").arg(updater);
        hooks.endProcess(0);
        // This return is reached only when endProcess returns, as with a test's recorder.
        return UpdateOutcome::UpdaterStarted;
    }
    qWarning().noquote() << QStringLiteral("Update check: %1 could not be started").arg(updater);
    // The operator is told of the failure, and the caller goes on.
    hooks.inform(QStringLiteral("更新程序启动失败，请手动更新!\n") + updater);
    return UpdateOutcome::UpdaterNotStarted;
}
