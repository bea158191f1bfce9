#include "picking/Varo_LedConfig.h"

#include "platform/LedOperation.h"
#include "platform/Varo_SafeSave.h"
#include "widgets/Varo_Call.h"

#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QJsonDocument>
#include <QTimer>
#include <QtDebug>

namespace {

const QString kFileName = QStringLiteral("led.config");
QString lastWriteError;
// Why the file read at start-up is kept aside before the next write replaces
// it: it held something unreadable or values of the wrong type. Empty when
// it is sound.
QString damagePending;
// Whether the file last read was damaged, kept aside or not: the operator is
// told that its values read as not set.
bool readDamaged = false;

// A box's member is an entry object (or null: looked up, never bound) whose
// "ip" is text. Another type reads as unbound and the dialog's next close
// would replace it: such a file is damaged, and the value is dropped.
QStringList dropWrongTyped(QJsonObject &bindings)
{
    QStringList dropped;
    for (const QString &box : bindings.keys()) {
        const QJsonValue member = bindings.value(box);
        if (SafeSave::wrongType(member, QJsonValue::Object)) {
            dropped.append(box);
            bindings.remove(box);
            continue;
        }
        QJsonObject entry = member.toObject();
        if (SafeSave::wrongType(entry.value(QStringLiteral("ip")), QJsonValue::String)) {
            dropped.append(box + QStringLiteral(".ip"));
            entry.remove(QStringLiteral("ip"));
            bindings[box] = entry;
        }
    }
    return dropped;
}

QJsonObject parseLedConfig()
{
    // An empty or zero-filled file is a broken one too, not a fresh start.
    SafeSave::ObjectFile file = SafeSave::readObjectFile(kFileName);
    damagePending = file.unreadable.isEmpty() ? QString() : QStringLiteral("not a bindings object");
    if (!damagePending.isEmpty())
        qWarning().noquote() << QStringLiteral("%1 is not a bindings object (%2); starting without LED bindings, the "
                                               "file is kept as %1.bad at the next save")
                                    .arg(kFileName, file.unreadable);
    const QStringList wrongTyped = dropWrongTyped(file.object);
    if (!wrongTyped.isEmpty()) {
        damagePending = QStringLiteral("values of the wrong type");
        qWarning().noquote() << QStringLiteral("%1 holds values of the wrong type (%2); those boxes read as unbound, "
                                               "the file is kept as %1.bad at the next save")
                                    .arg(kFileName, wrongTyped.join(QStringLiteral(", ")));
    }
    readDamaged = !damagePending.isEmpty();
    return file.object;
}

} // namespace

QJsonObject ledConfig = parseLedConfig();
QList<PickingBox> pickingBoxList;
LedOperation *ledOperation = nullptr;
int ledTestConnectHoldMs = 5000;

QString readLedConfig()
{
    QFile file(kFileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void loadLedConfig()
{
    ledConfig = parseLedConfig();
}

bool ledConfigReadDamaged()
{
    return readDamaged;
}

bool writeLedConfig()
{
    if (!damagePending.isEmpty()) {
        if (!SafeSave::keepAside(kFileName, damagePending)) {
            lastWriteError = QStringLiteral("%1 cannot be kept as %1.bad").arg(kFileName);
            return false;
        }
        damagePending.clear();
    }
    if (!SafeSave::save(kFileName, QJsonDocument(ledConfig).toJson(QJsonDocument::Indented), &lastWriteError))
        return false;
    lastWriteError.clear();
    return true;
}

QString ledConfigWriteError()
{
    return lastWriteError;
}

bool ledShowText(const QString &ip, const QString &text)
{
    if (!ledOperation)
        ledOperation = new LedOperation;
    if (ip.isEmpty() || !ledOperation->isLoaded())
        return false;
    const QFont font(QStringLiteral("宋体"), 10);
    return ledOperation->sendText(ip, text + QStringLiteral("        "), font, 255);
}

bool ledTestConnect(const QString &ip, const QString &text)
{
    if (!ledShowText(ip, text))
        return false;
    QEventLoop loop;
    QTimer::singleShot(ledTestConnectHoldMs, &loop, &QEventLoop::quit);
    loop.exec();
    return ledShowText(ip, QString());
}

bool ledShowForBox(const PickingBox &box, const QString &text)
{
    const LedConfigEntry entry(ledConfig[box.id()].toObject());
    return ledShowText(entry.ip(), text);
}

void ledShowForBoxes(const QList<PickingBox> &boxes, const QStringList &texts, const QString &busyText)
{
    // Everything but the sends is read here, on the GUI thread.
    if (!ledOperation)
        ledOperation = new LedOperation;
    QStringList addresses;
    for (const PickingBox &box : boxes)
        addresses.append(LedConfigEntry(ledConfig[box.id()].toObject()).ip());
    bool anyAddress = false;
    for (const QString &ip : qAsConst(addresses))
        anyAddress = anyAddress || !ip.isEmpty();
    if (!anyAddress || !ledOperation->isLoaded())
        return;
    Varo_Call::runOnWorker(busyText, [&] {
        for (int i = 0; i < addresses.size(); ++i)
            ledShowText(addresses.at(i), texts.value(i));
        return 0;
    });
}
