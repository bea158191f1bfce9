#pragma once
// The print settings and station modes of the workstation: one process-wide
// JSON object mirroring "print.config" in the working directory. Read once
// at start-up; every change through the setters rewrites the whole file.

#include <QJsonObject>
#include <QRect>
#include <QString>
#include <QStringList>

// The settings in memory. Getters add a key they look up as null when it is
// missing, so the file names every key the program has used.
extern QJsonObject printConfig;

// The SF waybill copy types and the outbound-order paper types, as the
// settings dialog offers them and the printing paths compare them.
extern const QString sfWaybillTwoPart;
extern const QString sfWaybillThreePart;
extern const QString sfWaybillThreePartGoods;
extern const QString paperTypeA4;
extern const QString paperTypeThermal58;
extern const QString paperTypeThermal80;
extern const QString paperTypeThermal102;

// Keys of print.config that the settings dialog writes directly.
namespace PrintConfigKey {
extern const QString sfWaybill;
extern const QString pickOrder;
extern const QString outboundOrder;
extern const QString outboundOrderLabel;
extern const QString putawayOrder;
extern const QString outboundPaperType;
extern const QString freightOrder;
} // namespace PrintConfigKey

// The printer choice that means "no printer".
extern const QString noPrinterText;

// The file's whole content as UTF-8 text; empty when it cannot be read.
QString readPrintConfigFile();

// Reads the file into printConfig. The start-up runs it once the log handler
// is installed; tests run it again after changing the working directory. A file that holds something other than a
// JSON object leaves printConfig empty; one whose known keys hold values of
// the wrong type loses those values. Either is moved to "print.config.bad"
// before the next save replaces it.
void loadPrintConfig();
// Whether the file loadPrintConfig read was damaged (either way above), so
// that some or all of its values read as not set; a save does not change it.
bool printConfigReadDamaged();

// Writes printConfig to the file, indented, atomically. False when the file
// could not be written (printConfig keeps the change).
bool savePrintConfig();

QString getSfWaybillType();
QString getPickOrderPrinter();
QString getOutboundOrderPrinter();
QString getOutboundOrderLabelPrinter();
QString getPutawayOrderPrinter();
QString getOutboundOrderPaperType();
QString getFreightOrderPrinter(const QString &carrierId);

bool isSkipScan();
bool isScanBatchCommit();
bool isPackBatchCommit();
bool isPickBatchCommit();
bool isSendBatchCommit();
bool setSkipScan(bool on);
bool setScanBatchCommit(bool on);
bool setPackBatchCommit(bool on);
bool setPickBatchCommit(bool on);
bool setSendBatchCommit(bool on);

// Millimetres; left X, top Y, width W, height H.
QRect getCaiNiaoPrintRect();
QRect getCaiNiaoHtkyPrintRect();

int getOutboundOrderPrintLineCount();
int getPickingOrderPrintLineCount();
int getOutboundPrintSleepTime();
bool setOutboundOrderPrintLineCount(int count);
bool setPickingOrderPrintLineCount(int count);
bool setOutboundPrintSleepTime(int milliseconds);
// Lines per printed page of outbound orders and pick lists. A count below 1
// would divide by zero or page backwards, so it becomes 4, which is stored.
int outboundOrderLinesPerPage();
int pickingOrderLinesPerPage();

// The remembered waybills (freight-order ids) of the waybill print list.
QStringList getCollectionFreightList();
bool isCollectionFreight(const QString &freightOrderId);
void setCollectionFreightList(const QStringList &freightOrderIds);
void addCollectionFreight(const QString &freightOrderId);
void removeCollectionFreight(const QString &freightOrderId);

// The app key the CaiNiao control is identified with: "caiNiaoAppKey" when the
// file sets it, else the key the workstation was delivered with. Looking it up
// adds nothing to the file.
QString getCaiNiaoAppKey();
