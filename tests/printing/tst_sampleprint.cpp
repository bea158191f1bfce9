// The sample data of scripts/run as a new user meets it: carriers, print
// templates and waybills are loaded from the local router service serving
// tools/testservice/sample, every waybill is printed through the print
// centre onto fake printers, and each label is read back the way a scanner
// and a reader would: its barcodes decoded by zbar (independent of the
// program's encoder) at 203, 300 and 600 dpi, its receiver found in the text.
// And scripts/run's first start: its run folder's print settings and fake
// printers print a sample waybill with 设置 never opened.

#include "tests/support/TestPaths.h"
#include "printing/Varo_Dlg_Print.h"

#include "printing/Varo_PrintConfig.h"
#include "service/Varo_Http.h"
#include "service/Varo_Session.h"
#include "service/records/OutboundHead.h"
#include "service/requests/FreightOrderFindRequest.h"
#include "service/requests/FreightOrderUseBoxBatchRequest.h"
#include "service/requests/OutboundPickingFindRequest.h"
#include "service/requests/PrintFeightBatchRequest.h"
#include "tests/support/BarcodeDecode.h"
#include "tests/support/PrintCentreFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace varo::test;

namespace {

const QString kPrinter = QStringLiteral("面单打印机");
const QString kReport = PrintFeightBatchRequest::methodName();
const QString kUseBox = FreightOrderUseBoxBatchRequest::methodName();

QJsonArray sampleResult(const QString &method)
{
    Varo_Http call(method, QJsonObject());
    if (call.post(true) != 0)
        qWarning().noquote() << method << "failed:" << call.errorMessage();
    return call.result();
}

// The Code 128 symbols zbar finds in the upper and in the lower part of the
// page rendered at dpi (the two copies of a label).
QList<QStringList> zbarCodes(const QString &pdf, int dpi)
{
    const QImage page = pdfPageImage(pdf, 1, dpi);
    if (page.isNull())
        return {};
    const int split = qRound(60 / 25.4 * dpi);
    QList<QStringList> parts;
    for (const QRect &part : {QRect(0, 0, page.width(), split), QRect(0, split, page.width(), page.height() - split)})
        parts.append(zbarCode128(page.copy(part)));
    return parts;
}

// The Code 128 symbols zbar finds anywhere on the first page at dpi.
QStringList zbarPageCodes(const QString &pdf, int dpi)
{
    return zbarCode128(pdfPageImage(pdf, 1, dpi));
}

// What scripts/run sets up before it starts the program: the fake printers
// it names (unless the user names others) and whether it gives a new run
// folder the sample print settings.
QString runScript()
{
    QFile file(varo::test::sourcePath(QStringLiteral("scripts/run")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestSamplePrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everySampleWaybill();
    void runFolderPrintsWithoutSettings();
};

void TestSamplePrint::initTestCase()
{
    if (!pdfToolsAvailable() || !zbarAvailable())
        QSKIP("needs poppler-utils and zbar");
}

void TestSamplePrint::everySampleWaybill()
{
    PrintCentreFixture fx({kPrinter});
    QVERIFY(fx.printers.isValid());
    fx.service.addFixtureDir(varo::test::sourcePath(QStringLiteral("tools/testservice/sample")));

    // What login loads, and the waybills the sample outbound orders carry.
    carrierList = jsonArrayToRecords<Carrier>(sampleResult("api.transpation.allListCarrier.get")).toList();
    printTemplateList = jsonArrayToRecords<PrintTemplate>(sampleResult("api.transpation.printTemplate.find")).toList();
    QVector<FreightOrder> waybills;
    for (const OutboundHead &head :
         jsonArrayToRecords<OutboundHead>(sampleResult(OutboundPickingFindRequest::methodName())))
        waybills.append(FreightOrder(head.freightOrder()));
    QVERIFY(carrierList.size() >= 5);
    QVERIFY(waybills.size() >= 5);

    QJsonObject printers;
    for (const Carrier &carrier : qAsConst(carrierList))
        printers.insert(carrier.id(), kPrinter);
    printConfig = QJsonObject{{"freightOrder_config", printers}, {"sf_config", sfWaybillTwoPart}};

    // The wave wall's refusals and the carriers without a code set, from the
    // sample data itself.
    QStringList refusedByWall;
    Varo_Http wall(kUseBox, QJsonObject());
    QCOMPARE(wall.post(true), 0);
    for (const QJsonValue &entry : wall.replyObject().value("freightOrderList").toArray())
        refusedByWall.append(entry.toObject().value("id").toString());
    fx.service.clearJournal();
    QStringList withoutCodeSet;
    for (const Carrier &carrier : qAsConst(carrierList))
        if (carrier.toJson().value("sysCarrier").toObject().value("codeOrder").toString().isEmpty())
            withoutCodeSet.append(carrier.id());
    QVERIFY2(!withoutCodeSet.isEmpty(), "the sample should show a carrier without a code set");

    Varo_Dlg_Print dialog;
    dialog.fillFreightOrders(waybills);
    QTest::mouseClick(dialog.findChild<QPushButton *>("btn_print"), Qt::LeftButton);

    // Each waybill either became one job, or was refused with a message
    // naming it and its reason, and was not reported.
    QVector<FreightOrder> printed;
    QStringList refusals;
    for (const FreightOrder &order : qAsConst(waybills)) {
        if (refusedByWall.contains(order.id()))
            continue;
        if (withoutCodeSet.contains(order.carrierId()) && order.type() == QLatin1String("ELECTRONIC"))
            refusals.append(order.number());
        else
            printed.append(order);
    }
    QVERIFY(!refusals.isEmpty());
    const QStringList messages = fx.messages();
    for (const QString &number : qAsConst(refusals)) {
        const QString prefix = "物流单 [" + number + "] 打印失败\n";
        QVERIFY2(std::any_of(messages.cbegin(), messages.cend(),
                             [&](const QString &m) { return m.startsWith(prefix) && m.contains("没有设置条码类型"); }),
                 qPrintable(messages.join(" | ")));
    }
    QStringList reported;
    for (const RouterCall &call : fx.service.calls(kReport))
        reported.append(call.params.value("prints").toArray().at(0).toObject().value("id").toString());
    QStringList expectedReported;
    for (const FreightOrder &order : qAsConst(printed))
        expectedReported.append(order.id());
    QCOMPARE(reported, expectedReported);

    const QStringList jobs = fx.printers.jobs();
    QCOMPARE(jobs.size(), printed.size());
    for (int i = 0; i < jobs.size(); ++i) {
        const FreightOrder &order = printed.at(i);
        const QString text = pdfText(jobs.at(i));
        QVERIFY2(text.contains(order.shipToContactName()), qPrintable(order.number() + ":\n" + text));
        if (order.type() != QLatin1String("ELECTRONIC")) {
            // The paper form carries the number as text only.
            QVERIFY2(text.contains(order.number()), qPrintable(text));
            continue;
        }
        // Every label has its number in bars on both copies, readable at
        // a thermal printer's 203 dpi and at 300 and 600 dpi.
        for (const int dpi : {203, 300, 600}) {
            const QList<QStringList> parts = zbarCodes(jobs.at(i), dpi);
            QCOMPARE(parts.size(), 2);
            for (const QStringList &codes : parts)
                QVERIFY2(codes == QStringList{order.number()},
                         qPrintable(QString("%1 at %2 dpi: %3").arg(order.number()).arg(dpi).arg(codes.join(','))));
        }
    }
}

void TestSamplePrint::runFolderPrintsWithoutSettings()
{
    const QString script = runScript();
    const QRegularExpressionMatch named =
        QRegularExpression(QStringLiteral("VARO_FAKE_PRINTERS:-([^}]*)\\}")).match(script);
    QVERIFY2(named.hasMatch(), "scripts/run names no fake printers");
    const QString sampleConfig = QStringLiteral("tools/testservice/sample/print.config");
    QVERIFY2(script.contains(sampleConfig), "scripts/run does not give the run folder the sample print.config");
    const QStringList printers = named.captured(1).split(QLatin1Char(';'), Qt::SkipEmptyParts);

    PrintCentreFixture fx(printers);
    QVERIFY(fx.printers.isValid());
    fx.service.addFixtureDir(varo::test::sourcePath(QStringLiteral("tools/testservice/sample")));
    QTemporaryDir run;
    QVERIFY(QFile::copy(varo::test::sourcePath(sampleConfig), run.filePath("print.config")));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(run.path());
    loadPrintConfig();

    carrierList = jsonArrayToRecords<Carrier>(sampleResult("api.transpation.allListCarrier.get")).toList();
    printTemplateList = jsonArrayToRecords<PrintTemplate>(sampleResult("api.transpation.printTemplate.find")).toList();
    QVERIFY(!carrierList.isEmpty());
    // Every carrier's waybills and every document have a fake printer.
    for (const Carrier &carrier : qAsConst(carrierList))
        QVERIFY2(printers.contains(getFreightOrderPrinter(carrier.id())), qPrintable(carrier.id()));
    for (const QString &printer : {getPickOrderPrinter(), getOutboundOrderPrinter(), getOutboundOrderLabelPrinter(),
                                   getPutawayOrderPrinter()})
        QVERIFY2(printers.contains(printer), qPrintable(printer));

    // A 百世 waybill of the waybill list: its numbers hold letters.
    const QString number = QStringLiteral("BS7300000002");
    QVector<FreightOrder> chosen;
    for (const FreightOrder &order :
         jsonArrayToRecords<FreightOrder>(sampleResult(FreightOrderFindRequest::methodName()))) {
        if (order.number() == number)
            chosen.append(order);
    }
    QCOMPARE(chosen.size(), 1);
    Varo_Dlg_Print dialog;
    dialog.fillFreightOrders(chosen);
    QTest::mouseClick(dialog.findChild<QPushButton *>("btn_print"), Qt::LeftButton);
    QDir::setCurrent(previous);

    for (const QString &message : fx.messages())
        QVERIFY2(!message.contains(QStringLiteral("打印失败")) && !message.contains(QStringLiteral("没有配置打印机")),
                 qPrintable(message));
    const QStringList jobs = fx.printers.jobs();
    QCOMPARE(jobs.size(), 1);
    QVERIFY2(zbarPageCodes(jobs.first(), 300).contains(number), qPrintable(pdfText(jobs.first())));
    QVERIFY(pdfText(jobs.first()).contains(chosen.first().shipToContactName()));
}

QTEST_MAIN(TestSamplePrint)
#include "tst_sampleprint.moc"
