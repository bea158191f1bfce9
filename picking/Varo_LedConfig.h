#pragma once
// The sorting wall's LED panels as the stations see them: which panel (the
// IPv4 address of its controller) belongs to which picking box, kept in
// "led.config" in the working directory and in ledConfig, and the three
// operations that show text on the wall. They block the GUI thread for the
// length of one send; the driver bounds every send in time.
//
// The second sort lights a freight order's boxes and clears them again:
//   for (const PickingBox &box : boxes) ledShowForBox(box, box.name());
//   ... run the detail dialog ...
//   for (const PickingBox &box : boxes) ledShowForBox(box, QString());
// A box without a panel address gets nothing sent (false); a panel that
// cannot be reached costs the send's time-out and gives false.

#include "service/JsonRecord.h"
#include "service/records/PickingBox.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class LedOperation;

// One member value of ledConfig: {"ip": "<address>", ...}; other keys travel along.
class LedConfigEntry : public JsonRecord
{
public:
    LedConfigEntry() = default;
    explicit LedConfigEntry(const QJsonObject &object)
        : JsonRecord(object)
    {}

    // "ip" as text; empty when absent or not a string.
    QString ip() const { return textAt(QStringLiteral("ip")); }
    void setIp(const QString &ip) { set(QStringLiteral("ip"), ip); }
};

// One member per picking-box id; the value is an entry object, or null for a
// box that was looked up and never bound. Read from the file before main.
extern QJsonObject ledConfig;
// The boxes of the sorting wall, loaded by the LED settings dialog.
extern QList<PickingBox> pickingBoxList;
// The process's one driver, created by the first ledShowText; never deleted.
extern LedOperation *ledOperation;
// How long ledTestConnect keeps the text on the panel (5000 ms).
extern int ledTestConnectHoldMs;

// The file's whole content as UTF-8 text; empty when it cannot be read.
QString readLedConfig();
// Reads the file into ledConfig: anything but a JSON object gives an empty
// one, a member or "ip" of the wrong type is dropped; such a file is kept as
// "led.config.bad" at the next write. Runs before main; tests run it again
// after changing the working folder.
void loadLedConfig();
// Whether the file last read was damaged (either way above), so that some or
// all of its bindings read as not set; a write does not change it.
bool ledConfigReadDamaged();
// Writes ledConfig to the file, indented, atomically: a failed or interrupted
// save leaves the previous file. False (and logged) when it was not written.
bool writeLedConfig();
// The file's error of the last failed writeLedConfig, for the operator.
QString ledConfigWriteError();

// Shows text, padded with eight spaces, in "宋体" 10 pt red on the panel at ip;
// an empty text blanks the panel. True when the controller took it.
bool ledShowText(const QString &ip, const QString &text);
// Shows text at ip, keeps it ledTestConnectHoldMs (events go on meanwhile)
// and clears the panel; true when both sends succeeded.
bool ledTestConnect(const QString &ip, const QString &text);
// Shows text on the panel bound to the box's id (an id without a member gets
// one with the value null); false without sending when the box has no address.
bool ledShowForBox(const PickingBox &box, const QString &text);
// Shows texts[i] on boxes[i]'s panel, one send after the other in list order,
// on a worker thread while the active window waits behind a busy cover with
// busyText: the window stays painted however long a panel takes. Returns
// when every send has ended; a failed one is logged by the driver with its
// address and the kit's error.
void ledShowForBoxes(const QList<PickingBox> &boxes, const QStringList &texts, const QString &busyText);
