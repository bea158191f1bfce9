/*
 * Keeps the workstation's print settings as one JSON object, in memory (printConfig) and in
 * print.config. loadPrintConfig parses the file once, drops values whose JSON type differs from
 * what the getters expect, and remembers whether the file was damaged. Most getters read
 * printConfig through an inserting lookup, so a missing key appears as null in the next save. The
 * setters change printConfig and then rewrite the whole file through store. A damaged file is kept
 * aside as print.config.bad by the first save after loading; while that move fails, every save is
 * refused, so the damaged content is never overwritten.
 */
#include "printing/Varo_PrintConfig.h"

#include "platform/Varo_SafeSave.h"
#include "service/Varo_Helpers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtDebug>

// The printing paths compare these texts with exact string equality against the stored value, so
// changing one makes values already saved under the old text stop matching.
const QString sfWaybillTwoPart = QStringLiteral("2联");
const QString sfWaybillThreePart = QStringLiteral("3联");
const QString sfWaybillThreePartGoods = QStringLiteral("3联(商品)");
const QString paperTypeA4 = QStringLiteral("A4纸");
const QString paperTypeThermal58 = QStringLiteral("热敏纸(58mm)");
const QString paperTypeThermal80 = QStringLiteral("热敏纸(80mm)");
const QString paperTypeThermal102 = QStringLiteral("热敏纸(102mm)");

namespace PrintConfigKey {
// These are key names inside the file; renaming one makes existing files read that setting as not
// set.
const QString sfWaybill = QStringLiteral("sf_config");
const QString pickOrder = QStringLiteral("pickOrder_config");
const QString outboundOrder = QStringLiteral("outboundOrder_config");
const QString outboundOrderLabel = QStringLiteral("outboundOrderLabel_config");
const QString putawayOrder = QStringLiteral("putawayOrder_config");
const QString outboundPaperType = QStringLiteral("outboundOrder_paperType_config");
const QString freightOrder = QStringLiteral("freightOrder_config");
} // namespace PrintConfigKey

// A printer setting equal to this text reads as empty from printerOf and getFreightOrderPrinter,
// the same result as an unset key.
const QString noPrinterText = QStringLiteral("无");

namespace {

// The name is relative, so the file is looked up in the current working directory at each read,
// save and keep-aside.
const QString kFileName = QStringLiteral("print.config");
const QString kBadFileName = QStringLiteral("print.config.bad");

// Why the file read at start-up is kept aside before the first save
// overwrites it: it held something unreadable or values of the wrong type.
// Empty when it is sound.
QString damagePending;
// Whether the file last read was damaged, kept aside or not: the operator is
// told that its values read as not set.
bool readDamaged = false;

// The JSON type of every key the program reads. A value of another type
// reads as absent and the dialog's next close would replace it: such a file
// is damaged, and the value is dropped once the file is kept aside.
QStringList dropWrongTyped(QJsonObject &settings)
{
    using Type = QJsonValue::Type;
    // Each key is checked against the type its getter accepts. A key with no entry here keeps
    // whatever type the file holds and is never reported as damaged.
    static const QList<QPair<QString, Type>> types = {
        {PrintConfigKey::sfWaybill, Type::String},
        {PrintConfigKey::pickOrder, Type::String},
        {PrintConfigKey::outboundOrder, Type::String},
        {PrintConfigKey::outboundOrderLabel, Type::String},
        {PrintConfigKey::putawayOrder, Type::String},
        {PrintConfigKey::outboundPaperType, Type::String},
        {PrintConfigKey::freightOrder, Type::Object},
        {QStringLiteral("caiNiaoAppKey"), Type::String},
        {QStringLiteral("is_skip_scan"), Type::Bool},
        {QStringLiteral("SCAN_IS_BATCH_COMMIT"), Type::Bool},
        {QStringLiteral("PACK_IS_BATCH_COMMIT"), Type::Bool},
        {QStringLiteral("PICK_IS_BATCH_COMMIT"), Type::Bool},
        {QStringLiteral("SEND_IS_BATCH_COMMIT"), Type::Bool},
        {QStringLiteral("outboundOrderPrintLineCount"), Type::Double},
        {QStringLiteral("pickingOrderPrintLineCount"), Type::Double},
        {QStringLiteral("outboundPrintSleepTime"), Type::Double},
        {QStringLiteral("collectionFreightList"), Type::Array},
    };
    QStringList dropped;
    // check removes the key from settings, so the next save no longer writes it, and records the
    // key name for the warning.
    const auto check = [&](const QString &key, Type type) {
        if (SafeSave::wrongType(settings.value(key), type)) {
            dropped.append(key);
            settings.remove(key);
        }
    };
    for (const auto &key : types)
        check(key.first, key.second);
    // Eight numeric keys: each prefix combined with X, Y, W and H, the same names rectOf reads.
    for (const QString &prefix : {QStringLiteral("caiNiaoPrintParam_"), QStringLiteral("caiNiao_HTKY_PrintParam_")})
        for (const QChar side : {'X', 'Y', 'W', 'H'})
            check(prefix + side, Type::Double);
    // toObject returns a copy, so the pruned carrier map has to be written back into settings. A
    // bad entry is reported as the freightOrder key, a dot and the carrier id.
    QJsonObject printers = settings.value(PrintConfigKey::freightOrder).toObject();
    for (const QString &carrier : printers.keys())
        if (SafeSave::wrongType(printers.value(carrier), Type::String)) {
            dropped.append(PrintConfigKey::freightOrder + QLatin1Char('.') + carrier);
            printers.remove(carrier);
            settings[PrintConfigKey::freightOrder] = printers;
        }
    return dropped;
}

// An unreadable file and wrong-typed values both set damagePending. When both occur, the later
// reason (wrong types) is the one recorded for the keep-aside.
QJsonObject parsePrintConfig()
{
    // An empty or zero-filled file is a broken one too, not a fresh start.
    SafeSave::ObjectFile file = SafeSave::readObjectFile(kFileName);
    damagePending = file.unreadable.isEmpty() ? QString() : QStringLiteral("not a settings object");
    if (!damagePending.isEmpty())
        qWarning().noquote() << QStringLiteral("%1 is not a settings object (%2); starting with empty print "
                                               "settings, the file is kept as %3 at the next save")
                                    .arg(kFileName, file.unreadable, kBadFileName);
    const QStringList wrongTyped = dropWrongTyped(file.object);
    if (!wrongTyped.isEmpty()) {
        damagePending = QStringLiteral("values of the wrong type");
        qWarning().noquote() << QStringLiteral("%1 holds values of the wrong type (%2); they are read as not set, "
                                               "the file is kept as %3 at the next save")
                                    .arg(kFileName, wrongTyped.join(QStringLiteral(", ")), kBadFileName);
    }
    // readDamaged keeps this value after moveUnreadableFileAside clears damagePending, so the
    // operator can still be told after the first save.
    readDamaged = !damagePending.isEmpty();
    return file.object;
}

// Does nothing and returns true for a sound file. On success damagePending is cleared, so only the
// first save after a damaged load moves the file. On failure it stays set, and each later save
// retries the move and is refused until the move works.
bool moveUnreadableFileAside()
{
    if (damagePending.isEmpty())
        return true;
    if (!SafeSave::keepAside(kFileName, damagePending)) {
        qWarning().noquote() << QStringLiteral("%1 is not saved so its content is kept").arg(kFileName);
        return false;
    }
    damagePending.clear();
    return true;
}

// Every getter looks its key up with the inserting form of the lookup.
QJsonValue lookUp(const QString &key)
{
    // A null or wrongly typed value is returned as it is; textOf, flagOf and numberOf turn it into
    // their empty result.
    return printConfig[key];
}

QString textOf(const QString &key)
{
    const QJsonValue value = lookUp(key);
    return value.isString() ? value.toString() : QString();
}

QString printerOf(const QString &key)
{
    const QString name = textOf(key);
    return name == noPrinterText ? QString() : name;
}

bool flagOf(const QString &key)
{
    const QJsonValue value = lookUp(key);
    // A value that is not a bool reads as false, for example the number 1.
    return value.isBool() && value.toBool();
}

int numberOf(const QString &key)
{
    return Varo_Helpers::jsonInt(lookUp(key));
}

// Reads the four keys prefix+X, prefix+Y, prefix+W and prefix+H as left, top, width and height.
QRect rectOf(const QString &prefix)
{
    const int x = numberOf(prefix + QLatin1Char('X'));
    const int y = numberOf(prefix + QLatin1Char('Y'));
    const int w = numberOf(prefix + QLatin1Char('W'));
    const int h = numberOf(prefix + QLatin1Char('H'));
    return QRect(x, y, w, h);
}

// printConfig keeps the new value even when the save fails, so later getters see it although the
// file does not.
bool store(const QString &key, const QJsonValue &value)
{
    printConfig[key] = value;
    return savePrintConfig();
}

const QString kCollection = QStringLiteral("collectionFreightList");

} // namespace

// Empty until loadPrintConfig: the start-up reads the file once the log
// handler is in place, so its warnings reach the log file.
QJsonObject printConfig;

// Reads the raw bytes without parsing, independent of printConfig. A missing or unopenable file
// gives an empty string.
QString readPrintConfigFile()
{
    QFile file(kFileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Replaces printConfig as a whole, so any change made in memory before this call is dropped.
void loadPrintConfig()
{
    printConfig = parsePrintConfig();
}

bool printConfigReadDamaged()
{
    return readDamaged;
}

// When the keep-aside is refused, this returns false before writing, so the damaged file stays as
// it is.
bool savePrintConfig()
{
    if (!moveUnreadableFileAside())
        return false;
    // Where the folder forbids a new file beside it, the file is written in
    // place, never left shorter than it was.
    return SafeSave::save(kFileName, QJsonDocument(printConfig).toJson(QJsonDocument::Indented), nullptr,
                          SafeSave::Fallback::InPlace);
}

QString getSfWaybillType()
{
    return textOf(PrintConfigKey::sfWaybill);
}
QString getPickOrderPrinter()
{
    return printerOf(PrintConfigKey::pickOrder);
}
QString getOutboundOrderPrinter()
{
    return printerOf(PrintConfigKey::outboundOrder);
}
QString getOutboundOrderLabelPrinter()
{
    return printerOf(PrintConfigKey::outboundOrderLabel);
}
QString getPutawayOrderPrinter()
{
    return printerOf(PrintConfigKey::putawayOrder);
}
QString getOutboundOrderPaperType()
{
    return textOf(PrintConfigKey::outboundPaperType);
}

QString getFreightOrderPrinter(const QString &carrierId)
{
    // A copy: the carrier id is never added to the settings.
    const QJsonObject printers = lookUp(PrintConfigKey::freightOrder).toObject();
    const QJsonValue value = printers.value(carrierId);
    const QString name = value.isString() ? value.toString() : QString();
    return name == noPrinterText ? QString() : name;
}

bool isSkipScan()
{
    return flagOf(QStringLiteral("is_skip_scan"));
}
bool isScanBatchCommit()
{
    return flagOf(QStringLiteral("SCAN_IS_BATCH_COMMIT"));
}
bool isPackBatchCommit()
{
    return flagOf(QStringLiteral("PACK_IS_BATCH_COMMIT"));
}
bool isPickBatchCommit()
{
    return flagOf(QStringLiteral("PICK_IS_BATCH_COMMIT"));
}
bool isSendBatchCommit()
{
    return flagOf(QStringLiteral("SEND_IS_BATCH_COMMIT"));
}
// Each setter writes the flag and saves at once. False means the file was not written, though
// printConfig holds the new value.
bool setSkipScan(bool on)
{
    return store(QStringLiteral("is_skip_scan"), on);
}
bool setScanBatchCommit(bool on)
{
    return store(QStringLiteral("SCAN_IS_BATCH_COMMIT"), on);
}
bool setPackBatchCommit(bool on)
{
    return store(QStringLiteral("PACK_IS_BATCH_COMMIT"), on);
}
bool setPickBatchCommit(bool on)
{
    return store(QStringLiteral("PICK_IS_BATCH_COMMIT"), on);
}
bool setSendBatchCommit(bool on)
{
    return store(QStringLiteral("SEND_IS_BATCH_COMMIT"), on);
}

QRect getCaiNiaoPrintRect()
{
    return rectOf(QStringLiteral("caiNiaoPrintParam_"));
}
QRect getCaiNiaoHtkyPrintRect()
{
    return rectOf(QStringLiteral("caiNiao_HTKY_PrintParam_"));
}

int getOutboundOrderPrintLineCount()
{
    return numberOf(QStringLiteral("outboundOrderPrintLineCount"));
}
int getPickingOrderPrintLineCount()
{
    return numberOf(QStringLiteral("pickingOrderPrintLineCount"));
}
int getOutboundPrintSleepTime()
{
    return numberOf(QStringLiteral("outboundPrintSleepTime"));
}
bool setOutboundOrderPrintLineCount(int count)
{
    return store(QStringLiteral("outboundOrderPrintLineCount"), count);
}
bool setPickingOrderPrintLineCount(int count)
{
    return store(QStringLiteral("pickingOrderPrintLineCount"), count);
}
bool setOutboundPrintSleepTime(int milliseconds)
{
    return store(QStringLiteral("outboundPrintSleepTime"), milliseconds);
}

namespace {

// A stored count of 1 or more is returned as it is. A count of 0 or below is replaced by 4 and
// written back through set; for example, a stored -3 returns 4 and the file then holds 4. The
// result of set is ignored, so 4 is returned even when the save fails.
int linesPerPage(int (*get)(), bool (*set)(int))
{
    const int defaultCount = 4;
    const int count = get();
    if (count >= 1)
        return count;
    set(defaultCount);
    return defaultCount;
}

} // namespace

int outboundOrderLinesPerPage()
{
    return linesPerPage(getOutboundOrderPrintLineCount, setOutboundOrderPrintLineCount);
}
int pickingOrderLinesPerPage()
{
    return linesPerPage(getPickingOrderPrintLineCount, setPickingOrderPrintLineCount);
}

// Entries that are not strings keep their position as empty strings, so the list has as many
// entries as the stored array.
QStringList getCollectionFreightList()
{
    QStringList ids;
    const QJsonArray array = lookUp(kCollection).toArray();
    for (const QJsonValue &id : array)
        ids.append(id.isString() ? id.toString() : QString());
    return ids;
}

// Rebuilds the whole list on every call and searches it linearly.
bool isCollectionFreight(const QString &freightOrderId)
{
    return getCollectionFreightList().contains(freightOrderId);
}

void setCollectionFreightList(const QStringList &freightOrderIds)
{
    // The save result is dropped; printConfig holds the new list either way.
    store(kCollection, QJsonArray::fromStringList(freightOrderIds));
}

// An id already in the list causes no change and no save, so this path adds no duplicates.
void addCollectionFreight(const QString &freightOrderId)
{
    QStringList ids = getCollectionFreightList();
    if (ids.contains(freightOrderId))
        return;
    ids.append(freightOrderId);
    setCollectionFreightList(ids);
}

// Removes only the first occurrence of the id. An id not in the list causes no save.
void removeCollectionFreight(const QString &freightOrderId)
{
    QStringList ids = getCollectionFreightList();
    const int at = ids.indexOf(freightOrderId);
    if (at < 0)
        return;
    ids.removeAt(at);
    setCollectionFreightList(ids);
}

// Uses value, which does not insert, so the key is never added to the file. A missing, empty or
// non-string value falls back to the built-in key.
QString getCaiNiaoAppKey()
{
    const QJsonValue value = printConfig.value(QStringLiteral("caiNiaoAppKey"));
    return value.isString() && !value.toString().isEmpty() ? value.toString() : QStringLiteral("6480517293");
}
