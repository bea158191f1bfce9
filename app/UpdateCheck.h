#pragma once
// The check for a newer version at every start: the edition's announcement
// "version.json" ({"version", "msg"}) is fetched from the update host of the
// client settings; a newer version is announced to the operator, the updater
// "update.exe" beside the executable is started and the process ends.

#include <QString>

#include <functional>

class QObject;

// 1 when version a is newer than b, -1 when older, 0 when no difference is
// found. Parts are compared as numbers (not a number: 0) position by
// position while both have one, so 1.2.3.4 against 1.2.3 is 0.
int compareVersion(const QString &a, const QString &b);

// The announcement folder of an edition; empty for edition 0 and unknown
// editions, which make no check.
QString updateFolder(int edition);

// What the check found; the process has already ended on UpdaterStarted
// unless a test replaced the end.
enum class UpdateOutcome {
    Skipped,        // edition without announcements, or no own version
    NoAnnouncement, // no answer in time, network or HTTP error, not JSON
    UpToDate,       // announced version not newer
    UpdaterStarted,
    UpdaterNotStarted // the operator was told; the login goes on
};

// The replaceable parts of the check, process-wide. Tests put recorders
// in; restore() brings back the real ones.
struct UpdateCheckHooks
{
    std::function<QString()> localVersion; // empty: unknown
    std::function<bool(const QString &program)> startProgram;
    std::function<void(int exitCode)> endProcess;
    std::function<void(const QString &text)> inform; // one message, waited for
    int timeoutMs = 10000;

    static UpdateCheckHooks &current();
    static void restore();
};

// The whole check; waits for the answer in a local event loop (timers and
// events keep being delivered) at most the hooks' time limit. owner becomes
// the parent of the network objects.
UpdateOutcome checkForUpdate(QObject *owner, int edition);

// "新版本：" version "，请更新!\n" msg
QString updateMessageText(const QString &version, const QString &msg);
