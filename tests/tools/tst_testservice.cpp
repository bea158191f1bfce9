// The varo-testservice program: its sample keys as scripts/run reads them,
// serving a data folder, the key options, a log that names each call
// without giving away secrets, and the sample data answering as the
// warehouse service does within one run.

#include "printing/Code128Encoder.h"
#include "service/requests/CustomerSetFindRequest.h"
#include "service/requests/ElectronicBillPrintRequest.h"
#include "service/requests/FreightOrderFindRequest.h"
#include "service/requests/FreightOrderUpdateRequest.h"
#include "service/requests/FreightOrderUseBoxBatchRequest.h"
#include "service/requests/GetScanRequest.h"
#include "service/requests/NotApproveCountPickingRequest.h"
#include "service/requests/NotPackCountOutboundRequest.h"
#include "service/requests/NotPrintCountOutboundRequest.h"
#include "service/requests/NotPrintCountPickingRequest.h"
#include "service/requests/NotPrintPutAwayCountOutboundRequest.h"
#include "service/requests/NotPutAwayCountOutboundRequest.h"
#include "service/requests/NotScanCountOutboundRequest.h"
#include "service/requests/NotShipCountOutboundRequest.h"
#include "service/requests/NotWeightCountOutboundRequest.h"
#include "service/requests/OrderByConditionFindRequest.h"
#include "service/requests/OrderNotPrintCountFreightRequest.h"
#include "service/requests/OrderSecondConfirmFreightRequest.h"
#include "service/requests/OutboundHeadByFreightOrderHoldRequest.h"
#include "service/requests/OutboundHeadFindRequest.h"
#include "service/requests/OutboundInvoicingFindRequest.h"
#include "service/requests/OutboundNotPrintCountInvoicingRequest.h"
#include "service/requests/OutboundPassPackRequest.h"
#include "service/requests/OutboundPickingFindRequest.h"
#include "service/requests/PassOutboundShipRequest.h"
#include "service/requests/PassOutboundWeightRequest.h"
#include "service/requests/PickingByNumbersConfirmRequest.h"
#include "service/requests/PickingHeadAssociateOutboundHeadFindRequest.h"
#include "service/requests/PickingHeadFindRequest.h"
#include "service/requests/PrintFeightBatchRequest.h"
#include "service/requests/PrintInvoicingBatchRequest.h"
#include "service/requests/PrintOutboundHeadBatchRequest.h"
#include "service/requests/PrintPickingBatchRequest.h"
#include "service/requests/PutawayHeadFindRequest.h"
#include "service/requests/PutawayHeadPrintRequest.h"
#include "service/requests/ScanPassBatchRequest.h"
#include "service/requests/UpdatePutAwayDistBatchRequest.h"
#include "support/RouterTestClient.h"
#include "support/TestRouterService.h"
#include "tests/support/TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace varo::test;

namespace {

// Resolves the program from the test binary's own folder: one level up, then into tools. It is
// found only when the build places the tests and tools folders side by side; initTestCase reports
// the exact path when it is missing.
QString programPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../tools/varo-testservice"));
}

// The sample folder in the source tree. The program serves it with --data, and several tests also
// read its reply files directly through rows() to compare them with what the program answers.
QString sampleDir()
{
    return varo::test::sourcePath(QStringLiteral("tools/testservice/sample"));
}

// The running program and the port it chose.
class Program
{
public:
    // Each Program gets its own temporary folder for the port file, so tests running one after
    // another never read a port written by an earlier program.
    explicit Program(const QStringList &arguments)
    {
        // A QVERIFY failure here returns from the constructor before start(). The process then
        // never runs, waitForPort yields 0, and the caller's check on the empty url fails as well.
        QVERIFY(portDir.isValid());
        // --port 0 and --port-file always come first, and the caller's arguments follow them. The
        // port is read back from the file, so this code never picks a port number itself.
        process.start(programPath(), QStringList{"--port", "0", "--port-file", portDir.filePath("port")} + arguments);
    }
    // Runs when the test function leaves its scope, including early returns after a failed check,
    // so no program outlives its test.
    ~Program()
    {
        // The program is killed rather than asked to stop. The wait of up to three seconds lets
        // the process be reaped before the next test starts another one.
        process.kill();
        process.waitForFinished(3000);
    }

    // Waits for the port file; 0 when the program never wrote it.
    quint16 waitForPort()
    {
        // The same path the constructor passed with --port-file.
        QFile file(portDir.filePath("port"));
        // The file may exist before the port has been written into it, so the wait also needs a
        // non-empty size. A missing, empty or unopenable file after five seconds all give 0.
        if (!QTest::qWaitFor([&] { return file.exists() && file.size() > 0; }, 5000) || !file.open(QIODevice::ReadOnly))
            return 0;
        // Text that does not parse as a number also gives 0 from toUInt, so it is treated the same
        // as a program that never wrote its port.
        return quint16(file.readAll().trimmed().toUInt());
    }

    QString url()
    {
        const quint16 port = waitForPort();
        // An empty string when no port came, which is the value every test checks before making
        // calls.
        return port ? QStringLiteral("http://127.0.0.1:%1/router?").arg(port) : QString();
    }

    // What it logged so far, once `lines` lines have come.
    QString log(int lines)
    {
        // Keeps reading until the wanted number of newline bytes have come, giving up after three
        // seconds. For example, log(3) waits for the start line plus one line for each of two
        // calls.
        const bool complete = QTest::qWaitFor(
            [&] {
                // Output is added to the member buffer, so a later call returns everything logged
                // since the start, not only the new lines.
                output += process.readAllStandardOutput();
                return output.count('\n') >= lines;
            },
            3000);
        // A timeout only warns and still returns the partial text. The caller's contains checks
        // then fail while printing what did arrive.
        if (!complete)
            qWarning("only %d of %d log lines came", int(output.count('\n')), lines);
        return QString::fromUtf8(output);
    }

    // Public so a test can reach the process; the destructor still owns stopping it.
    QProcess process;

private:
    // Lives as long as the Program, so the port file stays readable for every call of waitForPort.
    QTemporaryDir portDir;
    // Standard output gathered across calls of log().
    QByteArray output;
};

// A body that is not a JSON object gives an empty object. Lookups on it then yield undefined
// values, so the checks fail without crashing.
QJsonObject replyObject(const RouterExchange &exchange)
{
    return QJsonDocument::fromJson(exchange.body).object();
}

// One signed call to the program at url, its reply object.
QJsonObject callSample(const QString &url, const QString &method, const QList<RouterField> &own)
{
    // Builds the call fields with the sample app key, signs them with the sample secret and posts
    // them. It is meant only for programs serving the sample folder, whose keys.json holds these
    // keys.
    return replyObject(RouterTestClient::post(
        url, RouterTestClient::signedBody(RouterTestClient::callFields(kSampleAppKey, method, own), kSampleSecret)));
}

// Serialises the array as compact JSON and passes that same text both as bytes and as a string.
// For example, arrayField("ids", {"7100001"}) carries the text ["7100001"].
RouterField arrayField(const QString &key, const QJsonArray &array)
{
    // Compact form keeps the text free of spaces and newlines.
    const QByteArray text = QJsonDocument(array).toJson(QJsonDocument::Compact);
    return RouterField{key, text, QString::fromUtf8(text)};
}

// The "result" rows of a sample reply file.
QJsonArray rows(const QString &method)
{
    // The reply file of a method is named after the method, with .json added.
    QFile file(sampleDir() + '/' + method + ".json");
    // A missing file gives an empty array. Callers that need rows check for emptiness, so a
    // renamed file fails a test instead of passing it without checking anything.
    if (!file.open(QIODevice::ReadOnly))
        return QJsonArray();
    // A file without a "result" array also gives an empty array.
    return QJsonDocument::fromJson(file.readAll()).object().value("result").toArray();
}

// "" for an accepted step, else the service's messages joined.
QString refusal(const QJsonObject &reply)
{
    // Gathers every message in "errors", then adds "code message" when a code is present. For
    // example, {"code":"25","message":"x"} gives "25 x". An empty object gives an empty string,
    // the same as an accepted step.
    QStringList messages;
    for (const QJsonValue &error : reply.value("errors").toArray())
        messages.append(error.toObject().value("message").toString());
    // Only the presence of "code" counts here, not its value.
    if (reply.contains("code"))
        messages.append(reply.value("code").toString() + ' ' + reply.value("message").toString());
    return messages.join(" | ");
}

// One page of the pending waybills of a flow step, as the list asks it.
QJsonObject pendingPage(const QString &url, const QString &flowType, int pageSize, int pageNumber)
{
    // Every value goes as text: searchType as "false", and the page size and page number as
    // decimal numbers.
    return callSample(url, OrderByConditionFindRequest::methodName(),
                      {RouterField::plain("flowType", flowType), RouterField::plain("searchType", "false"),
                       RouterField::plain("pageSize", QString::number(pageSize)),
                       RouterField::plain("pageNumber", QString::number(pageNumber))});
}

// All pending waybills of a flow step, page by page of 10; empty when a page
// does not fit the total the first one gave.
QJsonArray pendingRows(const QString &url, const QString &flowType)
{
    // Rows of all pages in page order.
    QJsonArray all;
    // The first page is asked once only to learn the total. A missing total gives -1, so the loop
    // never runs and the result is empty.
    const int total = pendingPage(url, flowType, 10, 1).value("totalCount").toInt(-1);
    // Page p starts at row (p-1)*10. With a total of 25, pages 1, 2 and 3 start at rows 0, 10 and
    // 20; page 4 would start at 30, which is not below 25, so the loop stops.
    for (int page = 1; (page - 1) * 10 < total; ++page) {
        // Page 1 is asked again here, so the total is checked on every page, the first included.
        const QJsonObject reply = pendingPage(url, flowType, 10, page);
        const QJsonArray rows = reply.value("result").toArray();
        // Each page must repeat the first total and hold exactly min(10, rows left) rows. With 25
        // in all, that is 10, 10 and then 5. Any mismatch empties the whole result, so callers'
        // size checks fail.
        if (reply.value("totalCount").toInt(-1) != total || rows.size() != qMin(10, total - (page - 1) * 10))
            return QJsonArray();
        // Rows are appended as served, so the result keeps the service's order across pages.
        for (const QJsonValue &row : rows)
            all.append(row);
    }
    return all;
}

// A row without a string "number" contributes an empty string, which
// samplePendingListsAgreeWithCounts rejects.
QStringList numbersOf(const QJsonArray &rows)
{
    // Keeps duplicates and row order; callers build a set themselves when they need distinct
    // numbers.
    QStringList numbers;
    for (const QJsonValue &row : rows)
        numbers.append(row.toObject().value("number").toString());
    return numbers;
}

// A station badge's count as the service sends it (a text); -1 when it is
// not one.
int pendingCount(const QString &url, const QString &method)
{
    // Asks the count method with no fields of its own.
    const QJsonValue count = callSample(url, method, {}).value("count");
    bool ok = false;
    // toString() of a JSON number is empty, so a number sent as 25 rather than "25" fails to parse
    // here.
    const int value = count.toString().toInt(&ok);
    // Only a JSON string holding a whole number counts. The text "25" gives 25, while the number
    // 25, "x" or a missing count all give -1, which no expected count matches.
    return count.isString() && ok ? value : -1;
}

// A value of a row by its key, or by "outer.inner" inside an object of it.
QJsonValue valueAt(const QJsonObject &row, const QString &path)
{
    // Splits on dots, but only the first and last parts are used. "outer.inner" reads inner inside
    // outer, so only one level of nesting is supported.
    const QStringList keys = path.split('.');
    // A missing outer key or a non-object value gives an empty object, and so an undefined value.
    return keys.size() == 1 ? row.value(keys.first()) : row.value(keys.first()).toObject().value(keys.last());
}

// Non-string values such as numbers or booleans give an empty string, so ids are compared only
// when the reply sends them as text.
QString fieldAt(const QJsonObject &row, const QString &path)
{
    // Follows the same dotted path as valueAt.
    return valueAt(row, path).toString();
}

// The outbound orders of the waybill list, as it nests them in each waybill.
struct SampleOutbound
{
    // The outbound order's own id as the waybill list nests it.
    QString id;
    // The id of the waybill that nests the order.
    QString waybillId;
    // The number of the waybill that nests the order.
    QString waybillNumber;
};

// The waybill list's outbound orders by number; an order number or id that
// two waybills (or two orders) share is named in `clashes`.
QMap<QString, SampleOutbound> sampleOutbounds(QStringList *clashes)
{
    // Keyed by order number; an insert replaces an earlier order with the same number.
    QMap<QString, SampleOutbound> orders;
    // Id to number, used only to detect an id given to two orders.
    QMap<QString, QString> numberOfId;
    for (const QJsonValue &value : rows(FreightOrderFindRequest::methodName())) {
        const QJsonObject waybill = value.toObject();
        for (const QJsonValue &head : waybill.value("outboundHeadList").toArray()) {
            // Read as strings, so a number or id sent as a JSON number reads as empty and is
            // reported as a clash.
            const QString number = head.toObject().value("number").toString();
            const QString id = head.toObject().value("id").toString();
            // A repeated number, a repeated id, or an empty number or id is named as "number/id".
            // The order is still inserted, so the map keeps the last one; a non-empty clashes list
            // tells the caller not to trust the map.
            if (orders.contains(number) || numberOfId.contains(id) || number.isEmpty() || id.isEmpty())
                clashes->append(number + '/' + id);
            // The waybill's own id and number are stored with each of its orders, so any station's
            // reply can be traced back to the waybill that lists the order.
            orders.insert(number, {id, waybill.value("id").toString(), waybill.value("number").toString()});
            numberOfId.insert(id, number);
        }
    }
    return orders;
}

// "number/id" of each outbound order of rows, sorted; "number/" where the
// rows give no id.
QStringList outboundKeys(const QJsonArray &heads, const QString &numberKey = "number", const QString &idKey = "id")
{
    // One key for each element of heads, sorted at the end.
    QStringList keys;
    for (const QJsonValue &head : heads) {
        // A bare value, such as an entry of a plain "outboundNumbers" string array, is wrapped as
        // an object under numberKey. Lists of plain numbers then give keys in the same form as
        // lists of objects.
        const QJsonObject order = head.isObject() ? head.toObject() : QJsonObject{{numberKey, head}};
        // The number is read by its plain top-level key, while the id goes through fieldAt and may
        // be dotted. For example, {"number":"OB1","id":"6"} gives "OB1/6"; with an empty idKey it
        // gives "OB1/".
        keys.append(order.value(numberKey).toString() + '/' + (idKey.isEmpty() ? QString() : fieldAt(order, idKey)));
    }
    // Sorting makes the comparisons independent of the order in which a reply lists the orders.
    keys.sort();
    return keys;
}

} // namespace

// QTest runs each slot once, or once for each row of its _data slot, in declaration order. Most
// slots start their own Program, so the steps of one test never change what another sees.
class TestServiceProgramTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every other slot, so a missing program stops the run with its path instead
    // of failing each test separately.
    void initTestCase();
    void sampleKeysAsScriptsReadThem();
    void servesSampleAndLogsWithoutSecrets();
    void sampleLoginChecksTheAccount_data();
    void sampleLoginChecksTheAccount();
    void sampleFreightOrdersByIdsAndTheirActions();
    void sampleAnswersTheAskedRecord_data();
    void sampleAnswersTheAskedRecord();
    void dataFolderAndKeyOptions_data();
    void dataFolderAndKeyOptions();
    void refusesBadArguments_data();
    void refusesBadArguments();
    void samplePutawayOrderByNumber_data();
    void samplePutawayOrderByNumber();
    void sampleRunRefusesUnknownAndRepeatedSteps();
    void sampleWallRefusesItsNamedOrderOnly();
    void sampleScannedOrdersPrintAsTheScanGaveThem();
    void sampleCodeSetsFitTheirCarriersNumbers();
    void sampleOutboundOrdersKeepOneNumberAndId_data();
    void sampleOutboundOrdersKeepOneNumberAndId();
    void sampleWaybillsShowTheSameOutboundOrdersEverywhere();
    void samplePendingListsAgreeWithCounts_data();
    void samplePendingListsAgreeWithCounts();
    void samplePendingListPages_data();
    void samplePendingListPages();
    void samplePendingCountsFollowTheSteps();
    void sampleBadgesAgreeWithListsAndFollowTheSteps_data();
    void sampleBadgesAgreeWithListsAndFollowTheSteps();
    void sampleInvoicesInTheAskedDates_data();
    void sampleInvoicesInTheAskedDates();
    void sampleSearchFollowsTheRun_data();
    void sampleSearchFollowsTheRun();
    void sampleSearchFindsEveryNumberOfTheReadme_data();
    void sampleSearchFindsEveryNumberOfTheReadme();
};

void TestServiceProgramTest::initTestCase()
{
    // The message names the path tried, which shows where the build layout differs.
    QVERIFY2(QFile::exists(programPath()), qPrintable("build varo-testservice first: " + programPath()));
}

// Reads keys.json as the run script does, line by line rather than as JSON, so the file's layout
// is tested and not only its content.
void TestServiceProgramTest::sampleKeysAsScriptsReadThem()
{
    // scripts/run takes each value with sed from the line that holds its key.
    QFile file(sampleDir() + "/keys.json");
    // Text mode turns Windows line endings into '\n', so the split below finds each line.
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // A list for each key, so a key found on two lines gives two entries and fails the comparison
    // below.
    QMap<QString, QStringList> found;
    // Matches a quoted key, spaces around the colon and a quoted value with no quote inside it. A
    // value split over lines, or one that contains a quote, is not found. It is static so the
    // pattern is compiled once.
    static const QRegularExpression line(R"re("(appKey|secret)" *: *"([^"]*)")re");
    for (const QString &text : QString::fromUtf8(file.readAll()).split('\n')) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            found[match.captured(1)].append(match.captured(2));
    }
    // Exactly one line for each key, holding the value the tests sign with.
    QCOMPARE(found.value("appKey"), QStringList{kSampleAppKey});
    QCOMPARE(found.value("secret"), QStringList{kSampleSecret});
    // Exactly 32 upper-case hexadecimal characters; lower case would fail.
    const QRegularExpression hex32("^[0-9A-F]{32}$");
    QVERIFY(hex32.match(kSampleAppKey).hasMatch());
    QVERIFY(hex32.match(kSampleSecret).hasMatch());
}

// Checks the replies for an unknown method and a bad signature, and that the log names calls and
// fields while keeping out the secret, the session, the password and the signature.
void TestServiceProgramTest::servesSampleAndLogsWithoutSecrets()
{
    // Serves the sample folder, whose keys.json holds kSampleAppKey and kSampleSecret.
    Program program({"--data", sampleDir()});
    const QString url = program.url();
    QVERIFY(!url.isEmpty());

    // The session and password values below are sent only so that the test can check they never
    // reach the log.
    const QString session = "SESSION-7f3e1c";
    const QString password = "0c9669ec677a29edba9daea8a68227df";
    // A correctly signed call to a method the sample does not serve.
    const QByteArray body = RouterTestClient::signedBody(
        RouterTestClient::callFields(kSampleAppKey, "api.demo.unknown",
                                     {RouterField::plain("session", session), RouterField::plain("password", password),
                                      RouterField::plain("username", "op01")}),
        kSampleSecret);
    const QJsonObject unknown = replyObject(RouterTestClient::post(url, body));
    // Codes come as JSON strings; "22" is what this program answers for an unknown method, and its
    // message names the method.
    QCOMPARE(unknown.value("code").toString(), QStringLiteral("22"));
    QVERIFY(unknown.value("message").toString().contains("api.demo.unknown"));

    // The right app key signed with a different secret.
    const QByteArray forged =
        RouterTestClient::signedBody(RouterTestClient::callFields(kSampleAppKey, "api.demo.forged"), "not the secret");
    // "25" is the refusal of a call whose signature does not check out.
    QCOMPARE(replyObject(RouterTestClient::post(url, forged)).value("code").toString(), QStringLiteral("25"));

    const QString log = program.log(3); // start line and one line per call
    // The line of a good call holds the method, "signature ok" and the username field. Ordinary
    // fields are logged and only the sensitive ones are kept out.
    QVERIFY2(log.contains(QRegularExpression("api\\.demo\\.unknown signature ok .*username=op01")), qPrintable(log));
    QVERIFY2(log.contains("api.demo.forged signature BAD"), qPrintable(log));
    // Takes the 32 bytes after the first five bytes of the body as the signature, so the signature
    // itself can be looked for in the log.
    const QString sign = QString::fromLatin1(body.mid(5, 32));
    // Each of these four values must be absent from the whole log, start line included.
    for (const QString &secret : {QString(kSampleSecret), session, password, sign})
        QVERIFY2(!log.contains(secret), qPrintable(secret + " in the log:\n" + log));
}

// The waybill print list's actions read back their orders by "ids" and
// read the drawn electronic number from the sample replies.
void TestServiceProgramTest::sampleFreightOrdersByIdsAndTheirActions()
{
    // Covers the calls the waybill print list makes: lookup by ids, drawing an electronic bill,
    // update, and hold by number and by id.
    Program program({"--data", sampleDir()});
    const QString url = program.url();
    QVERIFY(!url.isEmpty());
    // The same call as callSample, kept local to this test.
    auto call = [&](const QString &method, const QList<RouterField> &own) {
        return replyObject(RouterTestClient::post(
            url,
            RouterTestClient::signedBody(RouterTestClient::callFields(kSampleAppKey, method, own), kSampleSecret)));
    };
    // The ids are asked in descending order.
    const QString ids = QStringLiteral("[\"7100005\",\"7100002\"]");
    // pageSize "0" is sent as searchFor also sends it for a full list; the ids go as a JSON array
    // text.
    const QJsonObject found = call(FreightOrderFindRequest::methodName(),
                                   {RouterField{"ids", ids.toUtf8(), ids}, RouterField::plain("pageSize", "0")});
    QStringList foundIds;
    for (const QJsonValue &row : found.value("result").toArray())
        foundIds << row.toObject().value("id").toString();
    // The reply lists them as 7100002 then 7100005, the reverse of the asked order.
    QCOMPARE(foundIds, (QStringList{"7100002", "7100005"}));

    // The first print detail must carry a non-empty mailNo. An empty printDetailList gives an
    // undefined first value, so the check fails rather than crashing.
    const QJsonObject bill = call(ElectronicBillPrintRequest::methodName(), {RouterField::plain("carrierId", "3004")});
    QVERIFY(!bill.value("printDetailList").toArray().first().toObject().value("mailNo").toString().isEmpty());
    // An accepted update has no errors and no code, the same test as refusal() returning an empty
    // string.
    const QJsonObject updated = call(FreightOrderUpdateRequest::methodName(), {RouterField::plain("id", "7100001")});
    QVERIFY(updated.value("errors").toArray().isEmpty() && !updated.contains("code"));
    // Hold by waybill number.
    const QJsonObject held = call(OutboundHeadByFreightOrderHoldRequest::methodName(),
                                  {RouterField::plain("freightOrderNumber", "ZT7300000001")});
    QVERIFY(held.value("errors").toArray().isEmpty() && !held.contains("code"));
    // The waybill list holds by the order's id; an unknown id is refused.
    const QJsonObject heldById =
        call(OutboundHeadByFreightOrderHoldRequest::methodName(), {RouterField::plain("freightOrderId", "7100002")});
    // Hold by the waybill's id is accepted for a known id.
    QVERIFY(heldById.value("errors").toArray().isEmpty() && !heldById.contains("code"));
    const QJsonObject unknownId =
        call(OutboundHeadByFreightOrderHoldRequest::methodName(), {RouterField::plain("freightOrderId", "7199999")});
    // An unknown id is refused with a message that names that id.
    QCOMPARE(unknownId.value("errors").toArray().first().toObject().value("message").toString(),
             QStringLiteral("物流单[7199999]不存在"));
}

void TestServiceProgramTest::sampleLoginChecksTheAccount_data()
{
    // Each row logs in with these three fields and says whether a session should come back.
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("tenantid");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");

    const QString demoHash = "842becc34ca93fa1100811ba3bdbaa01"; // MD5 of "varo-demo"
    // Only the exact username, tenant and hash together are accepted. Each other row changes one
    // of them.
    QTest::newRow("sample account") << "demo"
                                    << "1001" << demoHash << true;
    QTest::newRow("wrong password") << "demo"
                                    << "1001"
                                    << "0c9669ec677a29edba9daea8a68227df" << false;
    QTest::newRow("other tenant") << "demo"
                                  << "1002" << demoHash << false;
    QTest::newRow("unknown user") << "nobody"
                                  << "1001" << demoHash << false;
}

// Each row starts a fresh program, so a failed login cannot affect a later row.
void TestServiceProgramTest::sampleLoginChecksTheAccount()
{
    QFETCH(QString, username);
    QFETCH(QString, tenantid);
    QFETCH(QString, password);
    QFETCH(bool, accepted);

    Program program({"--data", sampleDir()});
    const QString url = program.url();
    QVERIFY(!url.isEmpty());
    // Login fields go as plain text; the password is already a hash.
    const QByteArray body =
        RouterTestClient::signedBody(RouterTestClient::callFields(kSampleAppKey, "api.system.pos.login",
                                                                  {RouterField::plain("username", username),
                                                                   RouterField::plain("password", password),
                                                                   RouterField::plain("tenantid", tenantid)}),
                                     kSampleSecret);
    const QJsonObject reply = replyObject(RouterTestClient::post(url, body));
    // The session is the passport's id; a refused login has no passport, so the session is empty.
    const QString session = reply.value("passport").toObject().value("id").toString();
    // A session comes back if and only if the row is accepted.
    QCOMPARE(!session.isEmpty(), accepted);
    // Accepted replies carry no code, and a missing value reads as an empty string. Refusals carry
    // "40".
    QCOMPARE(reply.value("code").toString(), accepted ? QString() : QStringLiteral("40"));
}

void TestServiceProgramTest::sampleAnswersTheAskedRecord_data()
{
    // One lookup for each row: the method, one field, and a fragment of the first row expected
    // back.
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected"); // the first row as compact JSON, in part

    // The waybill lookup is asked by "number" in some rows and by "freightOrderNumber" in others,
    // as different stations ask it.
    const QString find = FreightOrderFindRequest::methodName();
    const QString setting = CustomerSetFindRequest::methodName();
    // The fragments are compact JSON exactly as the reply serialises them, for example
    // "isPacked":true without spaces.
    QTest::newRow("weighing looks a packed waybill up") << find << "number"
                                                        << "SF7300000004"
                                                        << R"("isPacked":true)";
    QTest::newRow("shipping looks a weighed waybill up") << find << "freightOrderNumber"
                                                         << "SF7300000008"
                                                         << R"("isWeighted":true)";
    QTest::newRow("packing looks a scanned waybill up") << find << "freightOrderNumber"
                                                        << "ZT7300000005"
                                                        << R"("isPacked":false)";
    // An empty expected fragment means no rows at all.
    QTest::newRow("unknown waybill") << find << "number"
                                     << "NO-SUCH"
                                     << "";
    // Outbound order details, asked by the order's id.
    const QString detail = "api.warehouse.outboundDetail.find";
    QTest::newRow("details of the second outbound order") << detail << "id"
                                                          << "610020"
                                                          << R"("number":"BS7300000002")";
    QTest::newRow("details of an unknown outbound order") << detail << "id"
                                                          << "8199999"
                                                          << "";
    // The item lookup takes a JSON array of barcodes.
    const QString item = "api.master.inventory.item.find";
    QTest::newRow("an accessory by its barcode") << item << "barcodes"
                                                 << R"(["6970000000031"])"
                                                 << R"("name":"纸箱3号")";
    // A waybill number sent as a barcode finds no item.
    QTest::newRow("a waybill is no accessory") << item << "barcodes"
                                               << R"(["SF7300000012"])"
                                               << "";
    // Settings are looked up by code, and their values are text: "50", not 50.
    QTest::newRow("weighing tolerance") << setting << "code"
                                        << "weight"
                                        << R"("value":"50")";
    QTest::newRow("scan setting") << setting << "code"
                                  << "scan"
                                  << R"("value":"TRUE")";
}

// Sends one field and checks the first row, or that there is none.
void TestServiceProgramTest::sampleAnswersTheAskedRecord()
{
    QFETCH(QString, method);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, expected);

    Program program({"--data", sampleDir()});
    const QString url = program.url();
    QVERIFY(!url.isEmpty());
    const QByteArray body = RouterTestClient::signedBody(
        RouterTestClient::callFields(kSampleAppKey, method, {RouterField::plain(key, value)}), kSampleSecret);
    // The "result" rows; missing or not an array reads as empty.
    const QJsonArray rows = replyObject(RouterTestClient::post(url, body)).value("result").toArray();
    // A row expecting nothing stops here once the reply is checked to be empty.
    if (expected.isEmpty()) {
        QVERIFY(rows.isEmpty());
        return;
    }
    // A lookup by one key must give exactly one record.
    QCOMPARE(rows.size(), 1);
    // Compact serialisation of the row, so the expected fragments match without any spacing.
    const QString row = QString::fromUtf8(QJsonDocument(rows.first().toObject()).toJson(QJsonDocument::Compact));
    // The fragment must appear somewhere in the row. The next check also requires the asked value
    // itself, with a surrounding [ and ] removed, so an array ask is matched by its one quoted
    // element.
    QVERIFY2(row.contains(expected), qPrintable(row));
    // An array asked for (barcodes) is found by its one element.
    QVERIFY2(row.contains(QString(value).remove(QRegularExpression(R"(^\[|\]$)"))), qPrintable(row));
}

void TestServiceProgramTest::dataFolderAndKeyOptions_data()
{
    // Options passed after --data, and the keys the call is then signed with.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("appKey"); // the call signs with these
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("code"); // empty: the fixture

    // With no options, the folder's keys.json decides both keys.
    QTest::newRow("keys.json of the folder") << QStringList() << "KEY-ONE"
                                             << "SECRET-ONE" << QString();
    // --secret replaces only the secret; the app key still comes from the folder.
    QTest::newRow("--secret replaces the folder's") << QStringList{"--secret", "SECRET-TWO"} << "KEY-ONE"
                                                    << "SECRET-TWO" << QString();
    // Once replaced, the folder's secret fails the signature check with "25".
    QTest::newRow("the folder's secret no longer signs") << QStringList{"--secret", "SECRET-TWO"} << "KEY-ONE"
                                                         << "SECRET-ONE"
                                                         << "25";
    QTest::newRow("--app-key replaces the folder's") << QStringList{"--app-key", "KEY-TWO"} << "KEY-TWO"
                                                     << "SECRET-ONE" << QString();
    // Once --app-key replaces it, the folder's key is refused with "29".
    QTest::newRow("the folder's app key refused") << QStringList{"--app-key", "KEY-TWO"} << "KEY-ONE"
                                                  << "SECRET-ONE"
                                                  << "29";
}

// Builds a folder of its own, so the keys come from a known keys.json and not the sample one.
void TestServiceProgramTest::dataFolderAndKeyOptions()
{
    QFETCH(QStringList, options);
    QFETCH(QString, appKey);
    QFETCH(QString, secret);
    QFETCH(QString, code);

    // Removed when the test function returns.
    QTemporaryDir data;
    QVERIFY(data.isValid());
    // The exact bytes the program must serve, trailing newline included; they are compared byte
    // for byte below.
    const QByteArray fixture = "{\"result\": [{\"id\": \"1\"}], \"errors\": []}\n";
    QFile keys(data.filePath("keys.json"));
    QVERIFY(keys.open(QIODevice::WriteOnly));
    // Written without a newline; the values are what the options replace.
    keys.write(R"({"appKey": "KEY-ONE", "secret": "SECRET-ONE"})");
    keys.close();
    // Named after the method, which is how the program finds a reply.
    QFile file(data.filePath("api.demo.find.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(fixture);
    file.close();

    // Options follow --data, so they take effect after the folder is read.
    Program program(QStringList{"--data", data.path()} + options);
    const QString url = program.url();
    QVERIFY(!url.isEmpty());
    const RouterExchange exchange = RouterTestClient::post(
        url, RouterTestClient::signedBody(RouterTestClient::callFields(appKey, "api.demo.find"), secret));
    // A refusal also comes back as a normal reply, so there is no transport error in any row.
    QCOMPARE(exchange.error, QNetworkReply::NoError);
    // Byte equality shows the reply file is served unchanged, not parsed and written out again.
    if (code.isEmpty())
        QCOMPARE(exchange.body, fixture);
    else
        QCOMPARE(replyObject(exchange).value("code").toString(), code);
}

void TestServiceProgramTest::refusesBadArguments_data()
{
    // Arguments that must make the program stop, and a text its error output must contain.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("complaint");

    // Port text that is not a number is refused, and the message names the option.
    QTest::newRow("port not a number") << QStringList{"--port", "x"} << "--port";
    // 70000 is above the largest TCP port.
    QTest::newRow("port too large") << QStringList{"--port", "70000"} << "--port";
    // The message names the missing folder.
    QTest::newRow("no data folder") << QStringList{"--data", "/nonexistent/varo-data"} << "/nonexistent/varo-data";
}

// Runs the program directly rather than through Program, because these runs must end on their own.
void TestServiceProgramTest::refusesBadArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, complaint);
    // No port file is asked for, since none of these runs should ever open a port.
    QProcess process;
    process.start(programPath(), arguments);
    // The program must stop within five seconds.
    QVERIFY(process.waitForFinished(5000));
    // It must exit normally with a non-zero code, not crash.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY(process.exitCode() != 0);
    const QString error = QString::fromUtf8(process.readAllStandardError());
    // The complaint goes to standard error.
    QVERIFY2(error.contains(complaint), qPrintable(error));
}

// The putaway station looks one order up by its number; the search asks
// without one for the whole list.
void TestServiceProgramTest::samplePutawayOrderByNumber_data()
{
    QTest::addColumn<QString>("number"); // empty: not sent
    QTest::addColumn<QStringList>("found");

    // A known number gives exactly that order, whether it is open or already put away.
    QTest::newRow("open order") << "PA20261213002" << QStringList{"PA20261213002"};
    QTest::newRow("order already put away") << "PA20261213001" << QStringList{"PA20261213001"};
    // An unknown number gives no order at all, not the whole list.
    QTest::newRow("unknown number") << "PA404" << QStringList();
    // With no number the whole list comes back, in this order.
    QTest::newRow("no number: the list") << QString() << QStringList{"PA20261213002", "PA20261213001"};
}

// Each row starts a fresh program, so no step from another test changes the putaway list.
void TestServiceProgramTest::samplePutawayOrderByNumber()
{
    QFETCH(QString, number);
    QFETCH(QStringList, found);

    Program program({"--data", sampleDir()});
    const QString url = program.url();
    QVERIFY(!url.isEmpty());
    QList<RouterField> fields;
    // An empty number is not sent as an empty field; the key is left out entirely.
    if (!number.isEmpty())
        fields.append(RouterField::plain("number", number));
    const RouterExchange exchange = RouterTestClient::post(
        url,
        RouterTestClient::signedBody(
            RouterTestClient::callFields(kSampleAppKey, PutawayHeadFindRequest::methodName(), fields), kSampleSecret));
    QCOMPARE(exchange.error, QNetworkReply::NoError);
    QStringList numbers;
    // The order's number sits inside "putawayHead".
    for (const QJsonValue &order : replyObject(exchange).value("result").toArray())
        numbers.append(order.toObject().value("putawayHead").toObject().value("number").toString());
    // The comparison keeps order, so the list must come back in the sample's order.
    QCOMPARE(numbers, found);
}

// One run of the sample service, step after step: an unknown number finds
// nothing and is refused; each step is accepted once, then refused as the
// service refuses it, and the lookups show what was done. A new run starts
// from the sample data again.
void TestServiceProgramTest::sampleRunRefusesUnknownAndRepeatedSteps()
{
    // One call of the run, with the refusal expected for it.
    struct Step
    {
        const char *what;
        QString method;
        QList<RouterField> fields;
        QString refused; // "" accepted, else a part of the refusal
    };
    const QString waybill = "ZT7300000001"; // id 7100001, neither scanned nor packed
    // Only a plain text field; the name marks the fields that carry numbers.
    const auto number = [](const QString &key, const QString &value) { return RouterField::plain(key, value); };
    // Order matters because the service keeps its state for the whole run. "packed before its
    // scan" must come before "scan pass", and each accepted step is followed directly by its
    // repeat, which must be refused.
    const QList<Step> steps = {
        {"unknown waybill shipped",
         PassOutboundShipRequest::methodName(),
         {number("feightOrderNumber", "NOPE999")},
         "NOPE999"},
        {"packed before its scan",
         OutboundPassPackRequest::methodName(),
         {number("feightOrderNumber", waybill)},
         "未扫描"},
        {"scan pass", ScanPassBatchRequest::methodName(), {arrayField("ids", {"7100001"})}, ""},
        {"scan pass again", ScanPassBatchRequest::methodName(), {arrayField("ids", {"7100001"})}, "已扫描"},
        {"pack", OutboundPassPackRequest::methodName(), {number("feightOrderNumber", waybill)}, ""},
        {"pack again", OutboundPassPackRequest::methodName(), {number("feightOrderNumber", waybill)}, "已打包"},
        {"weigh",
         PassOutboundWeightRequest::methodName(),
         {number("feightOrderNumber", waybill), number("actualWeight", "1.2")},
         ""},
        {"weigh again",
         PassOutboundWeightRequest::methodName(),
         {number("feightOrderNumber", waybill), number("actualWeight", "1.2")},
         "已称重"},
        {"ship", PassOutboundShipRequest::methodName(), {number("feightOrderNumber", waybill)}, ""},
        {"ship again", PassOutboundShipRequest::methodName(), {number("feightOrderNumber", waybill)}, "已发货"},
        {"hold after shipping",
         OutboundHeadByFreightOrderHoldRequest::methodName(),
         {number("freightOrderNumber", waybill)},
         "已发货"},
        {"pick list confirmed",
         PickingByNumbersConfirmRequest::methodName(),
         {arrayField("numbers", {"PK20261213001"})},
         ""},
        {"pick list confirmed again",
         PickingByNumbersConfirmRequest::methodName(),
         {arrayField("numbers", {"PK20261213001"})},
         "已确认"},
        {"unknown pick list",
         PickingByNumbersConfirmRequest::methodName(),
         {arrayField("numbers", {"PK404"})},
         "PK404"},
        {"second sort confirmed", OrderSecondConfirmFreightRequest::methodName(), {arrayField("ids", {"7100002"})}, ""},
        {"second sort confirmed again",
         OrderSecondConfirmFreightRequest::methodName(),
         {arrayField("ids", {"7100002"})},
         "已确认"},
        {"put away",
         UpdatePutAwayDistBatchRequest::methodName(),
         {arrayField("putawayDistUpdateRequestList", {QJsonObject{{"putawayHeadId", "8200002"}, {"rowVersion", "3"}}})},
         ""},
        {"put away again",
         UpdatePutAwayDistBatchRequest::methodName(),
         {arrayField("putawayDistUpdateRequestList", {QJsonObject{{"putawayHeadId", "8200002"}, {"rowVersion", "3"}}})},
         "已上架"},
    };

    // One program for the whole sequence, so each step sees the state left by the ones before it.
    Program program({"--data", sampleDir()});
    const QString url = program.url();
    QVERIFY(!url.isEmpty());
    // Every step is checked, and a failure names the step and the refusal it got.
    for (const Step &step : steps) {
        // The reply is reduced to its messages; an empty string means accepted.
        const QString refused = refusal(callSample(url, step.method, step.fields));
        // An accepted step must have no refusal. Otherwise the refusal only needs to contain the
        // fragment, so the rest of its wording may change.
        if (step.refused.isEmpty())
            QVERIFY2(refused.isEmpty(), qPrintable(QString(step.what) + ": " + refused));
        else
            QVERIFY2(refused.contains(step.refused), qPrintable(QString(step.what) + ": " + refused));
    }

    // Lookups: nothing for an unknown number, the run's steps for the waybill.
    // The scan station shows the service's refusal of an unknown number.
    QCOMPARE(refusal(callSample(url, GetScanRequest::methodName(), {number("feightOrderNumber", "NOPE999")})),
             QStringLiteral("物流单[NOPE999]不存在"));
    // The waybill lookup answers an unknown number with no rows, while the scan lookup above
    // refuses it.
    QVERIFY(callSample(url, FreightOrderFindRequest::methodName(), {number("freightOrderNumber", "NOPE999")})
                .value("result")
                .toArray()
                .isEmpty());
    // The scan lookup of the waybill after the run.
    const QJsonArray scanned =
        callSample(url, GetScanRequest::methodName(), {number("feightOrderNumber", waybill)}).value("result").toArray();
    // The scan lookup gives one row here.
    QCOMPARE(scanned.size(), 1);
    QCOMPARE(scanned.first().toObject().value("freightOrderNumber").toString(), waybill);
    // "isScaned" is spelled as the service sends it.
    QCOMPARE(scanned.first().toObject().value("isScaned").toBool(), true);
    // The first row of the waybill lookup; an empty result would give an empty object and fail
    // each flag.
    const QJsonObject found =
        callSample(url, FreightOrderFindRequest::methodName(), {number("freightOrderNumber", waybill)})
            .value("result")
            .toArray()
            .first()
            .toObject();
    // All four step flags must be set after the run.
    for (const char *flag : {"isScaned", "isPacked", "isWeighted", "isShipped"})
        QVERIFY2(found.value(flag).toBool(), flag);
    // The putaway order the "put away" step posted.
    const QJsonObject putaway =
        callSample(url, PutawayHeadFindRequest::methodName(), {number("number", "PA20261213002")})
            .value("result")
            .toArray()
            .first()
            .toObject();
    // The flag sits inside the row's "putawayHead".
    QVERIFY(putaway.value("putawayHead").toObject().value("isPosted").toBool());

    // The next run knows nothing of this one.
    Program next({"--data", sampleDir()});
    // A second program on the same folder accepts the first run's scan again, so no state of one
    // run is carried over into the next.
    const QString nextUrl = next.url();
    QVERIFY(!nextUrl.isEmpty());
    QCOMPARE(refusal(callSample(nextUrl, ScanPassBatchRequest::methodName(), {arrayField("ids", {"7100001"})})),
             QString());
}

// The wave wall refuses the box of its one named sample order, and only when
// that order is chosen.
void TestServiceProgramTest::sampleWallRefusesItsNamedOrderOnly()
{
    // Starts a fresh program, so the answers depend only on the ids sent.
    Program program({"--data", sampleDir()});
    const QString url = program.url();
    QVERIFY(!url.isEmpty());
    // Sends one {"id": ...} object for each id and collects the numbers in the reply's
    // "freightOrderList", which holds the orders refused a box.
    auto refusedFor = [&](const QStringList &ids) {
        QJsonArray requests;
        for (const QString &id : ids)
            requests.append(QJsonObject{{"id", id}});
        QStringList refused;
        for (const QJsonValue &entry : callSample(url, FreightOrderUseBoxBatchRequest::methodName(),
                                                  {arrayField("freightPrintRequestList", requests)})
                                           .value("freightOrderList")
                                           .toArray())
            refused.append(entry.toObject().value("number").toString());
        return refused;
    };
    // With 7100003 among the chosen ids, its waybill is the only one refused.
    QCOMPARE(refusedFor({"7100002", "7100003"}), QStringList{"JD7300000003"});
    // Without 7100003, nothing is refused.
    QCOMPARE(refusedFor({"7100002", "7100004"}), QStringList());
}

// The scan station prints the outbound orders of its scan query after the
// item check and reports them printed: the service knows them, and still
// refuses an id it never gave.
void TestServiceProgramTest::sampleScannedOrdersPrintAsTheScanGaveThem()
{
    // Prints the orders the scan lookup gives for three waybills, then checks that a made-up id is
    // refused.
    Program program({"--data", sampleDir()});
    const QString url = program.url();
    QVERIFY(!url.isEmpty());
    // The three waybills whose scans are printed.
    for (const QString &waybill : QStringList{"ZT7300000001", "ZT7300000013", "SF7300000004"}) {
        const QJsonArray orders =
            callSample(url, GetScanRequest::methodName(), {RouterField::plain("feightOrderNumber", waybill)})
                .value("result")
                .toArray();
        // Each waybill must have outbound orders to print.
        QVERIFY2(!orders.isEmpty(), qPrintable(waybill));
        // The ids are passed on exactly as the scan reply gave them, keeping their JSON type.
        QJsonArray ids;
        for (const QJsonValue &order : orders)
            ids.append(order.toObject().value("id"));
        // Printing what the scan gave must be accepted.
        QCOMPARE(refusal(callSample(url, PrintOutboundHeadBatchRequest::methodName(), {arrayField("ids", ids)})),
                 QString());
    }
    // An id the service never gave is refused, and the refusal names it.
    QVERIFY(refusal(callSample(url, PrintOutboundHeadBatchRequest::methodName(), {arrayField("ids", {"999999"})}))
                .contains("999999"));
}

// Every electronic sample waybill can be drawn in the code set its carrier
// names, so no sample print fails on the sample data itself.
void TestServiceProgramTest::sampleCodeSetsFitTheirCarriersNumbers()
{
    // Carrier id to the code set its nested "sysCarrier" names.
    QMap<QString, QString> codeSets;
    for (const QJsonValue &carrier : rows("api.transpation.allListCarrier.get"))
        codeSets.insert(carrier.toObject().value("id").toString(),
                        carrier.toObject().value("sysCarrier").toObject().value("codeOrder").toString());
    // An empty map would skip every waybill, so the carrier file must have rows.
    QVERIFY(!codeSets.isEmpty());
    // The waybill list plus the waybill nested in each outbound print row, so both sources are
    // checked.
    QJsonArray waybills = rows(FreightOrderFindRequest::methodName());
    for (const QJsonValue &order : rows(OutboundPickingFindRequest::methodName()))
        waybills.append(order.toObject().value("freightOrder"));
    // Counts the waybills actually encoded, so a sample with none to check does not pass.
    int checked = 0;
    for (const QJsonValue &value : qAsConst(waybills)) {
        const QJsonObject order = value.toObject();
        const QString number = order.value("number").toString();
        const QString codeSet = codeSets.value(order.value("carrierId").toString());
        // Only electronic waybills with a number and a carrier that names a code set are checked.
        if (order.value("type").toString() != "ELECTRONIC" || number.isEmpty() || codeSet.isEmpty())
            continue;
        // A fresh encoder for each number, so no state carries over from the previous one.
        Code128Encoder encoder;
        // Non-Latin-1 characters become '?' in toLatin1.
        const QByteArray bytes = number.toLatin1();
        // "128A" and "128B" choose those sets; every other non-empty code set goes to encodeC.
        const bool fits = codeSet == "128A"   ? encoder.encodeA(bytes.constData())
                          : codeSet == "128B" ? encoder.encodeB(bytes.constData())
                                              : encoder.encodeC(bytes.constData());
        QVERIFY2(fits, qPrintable(number + " in " + codeSet));
        ++checked;
    }
    // At least one waybill was checked.
    QVERIFY(checked > 0);
}

void TestServiceProgramTest::sampleOutboundOrdersKeepOneNumberAndId_data()
{
    // Where a sample reply names an outbound order: the keys of its number
    // and id ("" where the row has none) and of its waybill's number and id.
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("numberKey");
    QTest::addColumn<QString>("idKey");
    QTest::addColumn<QString>("waybillNumberKey");
    QTest::addColumn<QString>("waybillIdKey");

    // The same method appears twice: once checking the flat waybill keys and once the nested
    // "freightOrder" object.
    QTest::newRow("scan query") << GetScanRequest::methodName() << "number"
                                << "id"
                                << "freightOrderNumber"
                                << "freightOrderId";
    QTest::newRow("scan query, its waybill") << GetScanRequest::methodName() << "number"
                                             << "id"
                                             << "freightOrder.number"
                                             << "freightOrder.id";
    QTest::newRow("outbound print list") << OutboundPickingFindRequest::methodName() << "number"
                                         << "id"
                                         << "freightOrderNumber"
                                         << "freightOrderId";
    QTest::newRow("outbound print list, its waybill") << OutboundPickingFindRequest::methodName() << "number"
                                                      << "id"
                                                      << "freightOrder.number"
                                                      << "freightOrder.id";
    QTest::newRow("outbound search") << OutboundHeadFindRequest::methodName() << "number"
                                     << "id"
                                     << "freightOrderNumber"
                                     << "freightOrderId";
    // In the details reply, the order's number and id sit inside "outboundHead".
    QTest::newRow("outbound details") << "api.warehouse.outboundDetail.find"
                                      << "outboundHead.number"
                                      << "outboundHead.id"
                                      << "freightOrder.number"
                                      << "freightOrder.id";
    // Pick list rows give no id for the order or its waybill, so only numbers are checked.
    QTest::newRow("pick lists") << PickingHeadFindRequest::methodName() << "outboundNumber"
                                << ""
                                << "freightOrderNumber"
                                << "";
    // Here the order number is "outNumber", and the waybill's id is present.
    QTest::newRow("second sort pick lists") << PickingHeadAssociateOutboundHeadFindRequest::methodName() << "outNumber"
                                            << ""
                                            << "freightOrderNumber"
                                            << "freightOrderId";
    // Invoices spell the waybill key "feightOrderNumber", as the service sends it.
    QTest::newRow("invoices") << OutboundInvoicingFindRequest::methodName() << "outboundNumber"
                              << ""
                              << "feightOrderNumber"
                              << "";
}

// Every outbound order a sample reply names is one the waybill list nests
// in the same waybill, with the same id: a new user sees an order under one
// number at every station and list.
void TestServiceProgramTest::sampleOutboundOrdersKeepOneNumberAndId()
{
    // Reads the sample files directly, with no program.
    QFETCH(QString, method);
    QFETCH(QString, numberKey);
    QFETCH(QString, idKey);
    QFETCH(QString, waybillNumberKey);
    QFETCH(QString, waybillIdKey);

    // Any clash makes the lookups by number ambiguous, so it fails before any row is checked.
    QStringList clashes;
    const QMap<QString, SampleOutbound> orders = sampleOutbounds(&clashes);
    QVERIFY2(clashes.isEmpty(), qPrintable("shared by two orders: " + clashes.join(", ")));
    // The method's reply file as the lists are served without the program.
    const QJsonArray replyRows = rows(method);
    // An empty file would pass vacuously, so it must have rows.
    QVERIFY(!replyRows.isEmpty());
    for (const QJsonValue &value : replyRows) {
        const QJsonObject row = value.toObject();
        const QString number = fieldAt(row, numberKey);
        const QString where = method + ' ' + number;
        // Every order number named must be nested in some waybill of the waybill list.
        QVERIFY2(orders.contains(number), qPrintable(where + ": no waybill lists it"));
        // The nesting waybill's order, holding its id and the waybill's id and number.
        const SampleOutbound order = orders.value(number);
        // The id is checked only where the row gives one.
        if (!idKey.isEmpty())
            QVERIFY2(fieldAt(row, idKey) == order.id,
                     qPrintable(where + ": id " + fieldAt(row, idKey) + ", the waybill list's " + order.id));
        // The row's waybill number must be the number of the waybill that nests the order.
        QVERIFY2(
            fieldAt(row, waybillNumberKey) == order.waybillNumber,
            qPrintable(where + ": waybill " + fieldAt(row, waybillNumberKey) + ", listed by " + order.waybillNumber));
        // The waybill id is checked only where the row gives one.
        if (!waybillIdKey.isEmpty())
            QVERIFY2(fieldAt(row, waybillIdKey) == order.waybillId,
                     qPrintable(where + ": waybill " + fieldAt(row, waybillIdKey) + ", listed by " + order.waybillId));
    }
}

// For each waybill, what the stations and lists of a run give as its
// outbound orders: the scan query and the stations' outbound query give all
// of them as the waybill list nests them, the pending lists and the outbound
// print list's waybill list the same, and the outbound print list, the pick
// lists and the invoices only orders among them.
void TestServiceProgramTest::sampleWaybillsShowTheSameOutboundOrdersEverywhere()
{
    // One program on unchanged sample data; only lookups are made.
    Program program({"--data", sampleDir()});
    const QString url = program.url();
    QVERIFY(!url.isEmpty());
    // Only a plain text field; the name marks the fields that carry numbers.
    const auto number = [](const QString &key, const QString &value) { return RouterField::plain(key, value); };
    // The plain pending list, as the lists' tests serve it without the program.
    QMap<QString, QStringList> pending;
    // Waybill id to the sorted "number/" keys of its plain "outboundNumbers" strings.
    for (const QJsonValue &row : rows(OrderByConditionFindRequest::methodName()))
        pending.insert(row.toObject().value("id").toString(),
                       outboundKeys(row.toObject().value("outboundNumbers").toArray(), "number", ""));
    // The pending list file must have rows.
    QVERIFY(!pending.isEmpty());

    // Counts the orders checked by among(), so at least one list must actually be compared.
    int shown = 0;
    for (const QJsonValue &value : rows(FreightOrderFindRequest::methodName())) {
        const QJsonObject waybill = value.toObject();
        const QString waybillId = waybill.value("id").toString();
        const QString waybillNumber = waybill.value("number").toString();
        const QJsonArray heads = waybill.value("outboundHeadList").toArray();
        // "number/id" keys, compared with replies that give ids.
        const QStringList own = outboundKeys(heads);
        // "number/" keys, compared with replies that give only numbers.
        const QStringList ownNumbers = outboundKeys(heads, "number", "");
        // Each order a reply names must be among this waybill's orders, though not all of them
        // need appear. Rows read by "number" also give their id; other keys give "number/" and are
        // checked against ownNumbers.
        auto among = [&](const QJsonArray &replyRows, const QString &numberKey, const QString &what) {
            for (const QString &key : outboundKeys(replyRows, numberKey, numberKey == "number" ? "id" : "")) {
                const QStringList &set = key.endsWith('/') ? ownNumbers : own;
                QVERIFY2(set.contains(key),
                         qPrintable(waybillId + ' ' + what + ": " + key + " not in " + own.join(", ")));
                ++shown;
            }
        };

        // Only waybills on the pending list are compared there, and they must have the same order
        // numbers.
        if (pending.contains(waybillId))
            QCOMPARE(pending.value(waybillId), ownNumbers);
        // The outbound query by waybill id must give exactly the nested orders, ids included.
        const QJsonArray outbound =
            callSample(url, OutboundHeadFindRequest::methodName(), {number("feightOrderId", waybillId)})
                .value("result")
                .toArray();
        QVERIFY2(outboundKeys(outbound) == own,
                 qPrintable(waybillId + " outbound query: " + outboundKeys(outbound).join(", ")));
        // A waybill without a number cannot be scanned or looked up by number.
        if (waybillNumber.isEmpty())
            continue; // neither scanned nor asked for by number
        // The scan lookup must give exactly the nested orders too.
        const QJsonArray scanned =
            callSample(url, GetScanRequest::methodName(), {number("feightOrderNumber", waybillNumber)})
                .value("result")
                .toArray();
        QVERIFY2(outboundKeys(scanned) == own,
                 qPrintable(waybillNumber + " scan query: " + outboundKeys(scanned).join(", ")));

        // The outbound print list asked by the waybill number.
        const QJsonArray printRows =
            callSample(url, OutboundPickingFindRequest::methodName(), {number("feightOrderNumber", waybillNumber)})
                .value("result")
                .toArray();
        // Print list rows carry ids, so they are checked as "number/id".
        among(printRows, "number", "outbound print list");
        // Each print row's nested waybill must list all of the waybill's orders, not just some of
        // them.
        for (const QJsonValue &row : printRows) {
            const QJsonArray nested =
                row.toObject().value("freightOrder").toObject().value("outboundHeadList").toArray();
            QVERIFY2(outboundKeys(nested) == own,
                     qPrintable(waybillNumber + " outbound print list's waybill: " + outboundKeys(nested).join(", ")));
        }
        // Pick lists name orders only by "outNumber".
        among(callSample(url, PickingHeadAssociateOutboundHeadFindRequest::methodName(),
                         {number("freightOrderNumber", waybillNumber)})
                  .value("result")
                  .toArray(),
              "outNumber", "pick lists");
        // Invoices name orders only by "outboundNumber".
        among(callSample(url, OutboundInvoicingFindRequest::methodName(), {number("feightOrderNumber", waybillNumber)})
                  .value("result")
                  .toArray(),
              "outboundNumber", "invoices");
    }
    // At least one order was checked across all the lists.
    QVERIFY(shown > 0);
}

// Defines main with a QCoreApplication, no GUI. The slot definitions below it are ordinary member
// definitions, so their place in the file makes no difference to main.
QTEST_GUILESS_MAIN(TestServiceProgramTest)
#include "tst_testservice.moc"

void TestServiceProgramTest::samplePendingListsAgreeWithCounts_data()
{
    QTest::addColumn<QString>("flowType"); // "" for packing, which has a count only
    QTest::addColumn<QString>("countMethod");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("waiting");
    QTest::addColumn<QStringList>("notWaiting");

    // In each row, the waiting numbers must be on the step's list and the not-waiting numbers must
    // be missing from it.
    QTest::newRow("scan") << "SCAN" << NotScanCountOutboundRequest::methodName() << 25
                          << QStringList{"ZT7300000001", "ZT7300000013", "JD7300000035"}
                          << QStringList{"SF7300000004", "ZT7300000005"};
    // Packing has a count but no list, so its number lists stay empty.
    QTest::newRow("pack") << "" << NotPackCountOutboundRequest::methodName() << 2 << QStringList() << QStringList();
    QTest::newRow("weigh") << "WEIGHT" << NotWeightCountOutboundRequest::methodName() << 3
                           << QStringList{"JD7300000003", "SF7300000004", "ZT7300000009"}
                           << QStringList{"ZT7300000005", "BS7300000006"};
    QTest::newRow("ship") << "SHIPPING" << NotShipCountOutboundRequest::methodName() << 3
                          << QStringList{"BS7300000006", "DPK300000007", "SF7300000008"}
                          << QStringList{"SF7300000004", "ZT7300000001"};
}

// Compares each station's count with its full pending list and with the plain sample files.
void TestServiceProgramTest::samplePendingListsAgreeWithCounts()
{
    QFETCH(QString, flowType);
    QFETCH(QString, countMethod);
    QFETCH(int, count);
    QFETCH(QStringList, waiting);
    QFETCH(QStringList, notWaiting);

    Program program({"--data", sampleDir()});
    const QString url = program.url();
    QVERIFY(!url.isEmpty());
    // The count as the program serves it must equal the row's number.
    QCOMPARE(pendingCount(url, countMethod), count);

    // The plain sample replies, served without the program, say the same.
    QFile countFile(sampleDir() + '/' + countMethod + ".json");
    // The plain count file must say the same, since the lists' own tests serve these files without
    // the program.
    QVERIFY(countFile.open(QIODevice::ReadOnly));
    // The count in the file is text, as pendingCount requires.
    QCOMPARE(QJsonDocument::fromJson(countFile.readAll()).object().value("count").toString(), QString::number(count));
    // Packing stops after its count.
    if (flowType.isEmpty())
        return;

    // All pages in order; empty if any page disagrees with the first total.
    const QJsonArray pending = pendingRows(url, flowType);
    // The rows across all pages number exactly the count.
    QCOMPARE(pending.size(), count);
    const QStringList numbers = numbersOf(pending);
    // As a set the numbers have the same size, so no waybill appears on two pages.
    QCOMPARE(QSet<QString>(numbers.begin(), numbers.end()).size(), count);
    // Every row names a waybill.
    QVERIFY(!numbers.contains(QString()));
    // The waybills expected at this step are on its list.
    for (const QString &number : waiting)
        QVERIFY2(numbers.contains(number), qPrintable(number));
    // The waybills at other steps are not.
    for (const QString &number : notWaiting)
        QVERIFY2(!numbers.contains(number), qPrintable(number));

    // Each row is the sample's waybill: its id, carrier and outbound orders.
    QMap<QString, QJsonObject> orders;
    // The sample waybill list by number.
    for (const QJsonValue &order : rows(FreightOrderFindRequest::methodName()))
        orders.insert(order.toObject().value("number").toString(), order.toObject());
    for (const QJsonValue &value : pending) {
        const QJsonObject row = value.toObject();
        // A number the waybill list lacks gives an empty object, whose undefined id fails the next
        // comparison.
        const QJsonObject order = orders.value(row.value("number").toString());
        QCOMPARE(row.value("id"), order.value("id"));
        QCOMPARE(row.value("carrierName"), order.value("carrierName"));
        QJsonArray outbound;
        for (const QJsonValue &head : order.value("outboundHeadList").toArray())
            outbound.append(head.toObject().value("number"));
        // The order numbers must match the nesting order exactly, because array comparison keeps
        // order.
        QCOMPARE(row.value("outboundNumbers").toArray(), outbound);
    }

    // For scanning only, the plain list file must equal the first page the program serves with a
    // page size of 10, total and rows alike.
    if (flowType == "SCAN") {
        QFile listFile(sampleDir() + '/' + OrderByConditionFindRequest::methodName() + ".json");
        QVERIFY(listFile.open(QIODevice::ReadOnly));
        const QJsonObject plain = QJsonDocument::fromJson(listFile.readAll()).object();
        const QJsonObject first = pendingPage(url, flowType, 10, 1);
        QCOMPARE(plain.value("totalCount"), first.value("totalCount"));
        QCOMPARE(plain.value("result"), first.value("result"));
    }
}

void TestServiceProgramTest::samplePendingListPages_data()
{
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("pageNumber");
    QTest::addColumn<int>("rowCount");

    // With 25 waiting: page 1 of size 10 gives rows 0 to 9, and page 2 gives rows 10 to 19.
    QTest::newRow("first page") << 10 << 1 << 10;
    QTest::newRow("middle page") << 10 << 2 << 10;
    // Page 3 starts at row 20, leaving 5 rows.
    QTest::newRow("last page, partly filled") << 10 << 3 << 5;
    // Page 4 starts at row 30, past the end, so no rows come.
    QTest::newRow("past the last page") << 10 << 4 << 0;
    // Size 7, page 4 starts at row 21, leaving 4 of the 25.
    QTest::newRow("odd size, last page") << 7 << 4 << 4;
    QTest::newRow("all on one page") << 25 << 1 << 25;
    // A size of 200 still gives all 25 rows on one page.
    QTest::newRow("largest size") << 200 << 1 << 25;
}

// Each row takes one page and checks it against the full list gathered in pages of 10. It also
// checks that a flow step the service does not know is refused.
void TestServiceProgramTest::samplePendingListPages()
{
    QFETCH(int, pageSize);
    QFETCH(int, pageNumber);
    QFETCH(int, rowCount);

    Program program({"--data", sampleDir()});
    const QString url = program.url();
    QVERIFY(!url.isEmpty());
    // The reference order, built from pages of 10.
    const QStringList all = numbersOf(pendingRows(url, "SCAN"));
    // The scan list holds 25 waybills at the start of a run.
    QCOMPARE(all.size(), 25);

    // Every page reports the full total, whatever page is asked.
    const QJsonObject reply = pendingPage(url, "SCAN", pageSize, pageNumber);
    QCOMPARE(reply.value("totalCount").toInt(-1), 25);
    // mid() past the end gives an empty list, which is what the page past the last one must match.
    QCOMPARE(numbersOf(reply.value("result").toArray()), all.mid((pageNumber - 1) * pageSize, rowCount));

    // A flow step the service does not know is refused, not answered empty.
    for (const QString &unknown : {QStringLiteral("PACK"), QString()})
        QVERIFY2(!refusal(pendingPage(url, unknown, pageSize, pageNumber)).isEmpty(), qPrintable(unknown));
}

void TestServiceProgramTest::samplePendingCountsFollowTheSteps()
{
    // One step, and the four counts and lists after it.
    struct Step
    {
        const char *what;
        QString method;
        QList<RouterField> fields;
        QString waybill;
        QString waitsAt;   // the list that shows the waybill afterwards, "" none
        QList<int> counts; // scan, pack, weigh, ship
    };
    // Only a plain text field; the name marks the fields that carry numbers.
    const auto number = [](const QString &key, const QString &value) { return RouterField::plain(key, value); };
    const QString waybill = "ZT7300000001"; // id 7100001, waiting for its scan
    // The counts add up over the steps. The scan pass moves the waybill from scan to pack (25 to
    // 24, 2 to 3), packing from pack to weigh (3 to 2, 3 to 4), and weighing to ship. The refused
    // ship changes nothing, and each hold removes a waybill from the step it was waiting at.
    const QList<Step> steps = {
        {"scan pass", ScanPassBatchRequest::methodName(), {arrayField("ids", {"7100001"})}, waybill, "", {24, 3, 3, 3}},
        {"pack",
         OutboundPassPackRequest::methodName(),
         {number("feightOrderNumber", waybill)},
         waybill,
         "WEIGHT",
         {24, 2, 4, 3}},
        {"weigh",
         PassOutboundWeightRequest::methodName(),
         {number("feightOrderNumber", waybill), number("actualWeight", "1.2")},
         waybill,
         "SHIPPING",
         {24, 2, 3, 4}},
        {"ship",
         PassOutboundShipRequest::methodName(),
         {number("feightOrderNumber", waybill)},
         waybill,
         "",
         {24, 2, 3, 3}},
        {"refused ship, not weighed",
         PassOutboundShipRequest::methodName(),
         {number("feightOrderNumber", "ZT7300000005")},
         "ZT7300000005",
         "",
         {24, 2, 3, 3}},
        {"hold before the scan",
         OutboundHeadByFreightOrderHoldRequest::methodName(),
         {number("freightOrderNumber", "ZT7300000013")},
         "ZT7300000013",
         "",
         {23, 2, 3, 3}},
        {"hold before packing",
         OutboundHeadByFreightOrderHoldRequest::methodName(),
         {number("freightOrderNumber", "SF7300000012")},
         "SF7300000012",
         "",
         {23, 1, 3, 3}},
        {"hold before weighing",
         OutboundHeadByFreightOrderHoldRequest::methodName(),
         {number("freightOrderNumber", "ZT7300000009")},
         "ZT7300000009",
         "",
         {23, 1, 2, 3}},
    };
    // In the same order as the counts and flow types, matched by index.
    const QStringList countMethods = {
        NotScanCountOutboundRequest::methodName(), NotPackCountOutboundRequest::methodName(),
        NotWeightCountOutboundRequest::methodName(), NotShipCountOutboundRequest::methodName()};
    // Packing has no list, marked by an empty flow type.
    const QStringList flowTypes = {"SCAN", "", "WEIGHT", "SHIPPING"};

    // One program for all the steps, so each count reflects every step so far.
    Program program({"--data", sampleDir()});
    const QString url = program.url();
    QVERIFY(!url.isEmpty());
    // After every step, all four counts are checked and the three lists are read again.
    for (const Step &step : steps) {
        // The reply is not checked; the refused ship is shown only by counts that stay as they
        // were.
        callSample(url, step.method, step.fields);
        for (int i = 0; i < countMethods.size(); ++i) {
            const QString where = QString(step.what) + ", " + countMethods.at(i);
            // The failure message names the step and the count method.
            QVERIFY2(pendingCount(url, countMethods.at(i)) == step.counts.at(i), qPrintable(where));
            // Packing has a count only.
            if (flowTypes.at(i).isEmpty())
                continue;
            // The full list, read page by page.
            const QStringList numbers = numbersOf(pendingRows(url, flowTypes.at(i)));
            // The list length must match the count.
            QVERIFY2(numbers.size() == step.counts.at(i), qPrintable(where));
            // The step's waybill is on exactly the list named by waitsAt, and on none when that is
            // empty.
            QVERIFY2(numbers.contains(step.waybill) == (flowTypes.at(i) == step.waitsAt), qPrintable(where));
        }
    }
}

using Fields = QList<RouterField>;
// Lets a list of router fields serve as a QTest column type.
Q_DECLARE_METATYPE(Fields)

void TestServiceProgramTest::sampleBadgesAgreeWithListsAndFollowTheSteps_data()
{
    // A badge's count, the list it opens with the filters the list sends as
    // it opens, a step on one row, and where the row's new state shows.
    QTest::addColumn<QString>("countMethod");
    // The list each badge opens, the fields it opens with, a step on one of its rows, and where
    // that row's new state shows.
    QTest::addColumn<QString>("listMethod");
    QTest::addColumn<Fields>("listOpens");
    QTest::addColumn<QString>("stepMethod");
    QTest::addColumn<Fields>("stepFields");
    QTest::addColumn<QString>("rowId");
    QTest::addColumn<QString>("stateKey");  // "putawayHead.isPosted": inside the row's head
    QTest::addColumn<QString>("filterKey"); // the list filter that now shows the row

    // Booleans go as the text "true" or "false".
    const auto flag = [](const char *key, bool value) { return RouterField::plain(key, value ? "true" : "false"); };
    const QString pickings = PickingHeadAssociateOutboundHeadFindRequest::methodName();
    // The row state and the filter share the key here; in other rows they differ.
    QTest::newRow("pick confirmation") << NotApproveCountPickingRequest::methodName() << pickings
                                       << Fields{flag("isPrinted", false), flag("isPosted", false)}
                                       << PickingByNumbersConfirmRequest::methodName()
                                       << Fields{arrayField("numbers", {"PK20261213001"})} << "9100001"
                                       << "isPosted"
                                       << "isPosted";
    QTest::newRow("pick list printed") << NotPrintCountPickingRequest::methodName() << pickings
                                       << Fields{flag("isPrinted", false)} << PrintPickingBatchRequest::methodName()
                                       << Fields{arrayField("ids", {"9100002"})} << "9100002"
                                       << "isPrinted"
                                       << "isPrinted";
    // The list filters on "isPrint", while its rows report the state as "isPrinted".
    QTest::newRow("outbound order printed")
        << NotPrintCountOutboundRequest::methodName() << "api.warehouse.outboundPicking.find"
        << Fields{flag("isPrint", false), flag("isOut", false)} << PrintOutboundHeadBatchRequest::methodName()
        << Fields{arrayField("ids", {"610020"})} << "610020"
        << "isPrinted"
        << "isPrint";
    // Waybill printing sends an object for each print, with its batch index.
    QTest::newRow("waybill printed")
        << OrderNotPrintCountFreightRequest::methodName() << FreightOrderFindRequest::methodName()
        << Fields{flag("isPrinted", false), flag("isShipped", false)} << PrintFeightBatchRequest::methodName()
        << Fields{arrayField("prints", {QJsonObject{{"id", "7100011"}, {"batchIndex", "1"}}})} << "7100011"
        << "isPrinted"
        << "isPrinted";
    // Marking invoices sends the new state with the ids.
    QTest::newRow("invoices marked") << OutboundNotPrintCountInvoicingRequest::methodName()
                                     << OutboundInvoicingFindRequest::methodName() << Fields{flag("isInvoice", false)}
                                     << PrintInvoicingBatchRequest::methodName()
                                     << Fields{arrayField("ids", {"5100003"}), flag("isInvoiced", true)} << "5100003"
                                     << "isInvoice"
                                     << "isInvoice";
    const QString putaways = PutawayHeadFindRequest::methodName();
    // The state sits inside "putawayHead", and so does the id used to find the row.
    QTest::newRow("putaway order printed")
        << NotPrintPutAwayCountOutboundRequest::methodName() << putaways << Fields{flag("isPrinted", false)}
        << PutawayHeadPrintRequest::methodName() << Fields{arrayField("ids", {"8200002"})} << "8200002"
        << "putawayHead.isPrinted"
        << "isPrinted";
    // The put away list opens with no filter. The row stays on it, and its new state is checked
    // there.
    QTest::newRow("put away") << NotPutAwayCountOutboundRequest::methodName() << putaways << Fields()
                              << UpdatePutAwayDistBatchRequest::methodName()
                              << Fields{arrayField("putawayDistUpdateRequestList",
                                                   {QJsonObject{{"putawayHeadId", "8200002"}, {"rowVersion", "3"}}})}
                              << "8200002"
                              << "putawayHead.isPosted"
                              << "";
}

// Checks that each badge matches the list it opens, that one step lowers the badge by one, and
// that the row shows its new state.
void TestServiceProgramTest::sampleBadgesAgreeWithListsAndFollowTheSteps()
{
    QFETCH(QString, countMethod);
    QFETCH(QString, listMethod);
    QFETCH(Fields, listOpens);
    QFETCH(QString, stepMethod);
    QFETCH(Fields, stepFields);
    QFETCH(QString, rowId);
    QFETCH(QString, stateKey);
    QFETCH(QString, filterKey);

    // A fresh program for each row, so each starts from the sample counts.
    Program program({"--data", sampleDir()});
    const QString url = program.url();
    QVERIFY(!url.isEmpty());
    // A state inside the row's head goes with the head's id.
    const QString idKey = stateKey.left(stateKey.lastIndexOf('.') + 1) + "id";
    // The list with these filters on one page: its total and id -> state.
    auto listed = [&](const Fields &fields) {
        // Uses idKey from above: "putawayHead.id" for "putawayHead.isPosted", or "id" when the
        // state key has no dot, since lastIndexOf gives -1 and left(0) is empty. The page size of
        // 200 asks for every row on one page.
        const QJsonObject reply = callSample(url, listMethod, fields + Fields{RouterField::plain("pageSize", "200")});
        // Id to state. Two rows with one id collapse into one entry, which the size checks against
        // the total catch.
        QMap<QString, bool> rows;
        for (const QJsonValue &row : reply.value("result").toArray())
            rows.insert(fieldAt(row.toObject(), idKey), valueAt(row.toObject(), stateKey).toBool());
        // A missing total gives -1, which no map size equals.
        return qMakePair(reply.value("totalCount").toInt(-1), rows);
    };

    // The plain sample count file says what the badge says.
    QFile countFile(sampleDir() + '/' + countMethod + ".json");
    QVERIFY(countFile.open(QIODevice::ReadOnly));
    // The badge as the program serves it, before any step.
    const int before = pendingCount(url, countMethod);
    // The plain count file must say the same as the program's badge.
    QCOMPARE(QJsonDocument::fromJson(countFile.readAll()).object().value("count").toString(), QString::number(before));
    // The badge must count something, or there would be nothing to step on.
    QVERIFY(before > 0);
    // The list as it opens shows what its badge counts, each row once.
    const auto [total, opening] = listed(listOpens);
    // Every row of the total came on the one page, each under a different id.
    QCOMPARE(opening.size(), total);
    int waiting = 0;
    // Rows with the state still false are the ones waiting.
    for (bool done : opening)
        waiting += done ? 0 : 1;
    // The badge counts exactly the waiting rows of the opening list.
    QCOMPARE(waiting, before);
    // The row to step on is listed and still waiting.
    QVERIFY2(opening.contains(rowId) && !opening.value(rowId), qPrintable(rowId));

    // The step must be accepted.
    QCOMPARE(refusal(callSample(url, stepMethod, stepFields)), QString());
    // One step lowers the badge by exactly one.
    QCOMPARE(pendingCount(url, countMethod), before - 1);
    const auto [totalAfter, after] = listed(listOpens);
    // The list still comes back whole after the step.
    QCOMPARE(after.size(), totalAfter);
    // Where a filter hides done rows, the row must leave the opening list and appear once that
    // filter asks for done rows.
    if (!filterKey.isEmpty()) {
        QVERIFY2(!after.contains(rowId), "still listed as waiting");
        Fields done;
        // Keeps every opening filter except filterKey, then adds filterKey as "true". The pick
        // confirmation, for example, asks isPrinted false and isPosted true.
        for (const RouterField &field : listOpens) {
            if (field.key != filterKey)
                done.append(field);
        }
        done.append(RouterField::plain(filterKey, "true"));
        // A row missing from the list reads as false.
        QVERIFY2(listed(done).second.value(rowId, false), "not listed in its new state");
    } else {
        // With no filter, the row stays on the same list, now in its new state.
        QVERIFY2(after.value(rowId, false), "not shown in its new state");
    }
}

void TestServiceProgramTest::sampleInvoicesInTheAskedDates_data()
{
    // Dates go as text with a time; rows is the expected total.
    QTest::addColumn<QString>("startDate");
    QTest::addColumn<QString>("endDate");
    QTest::addColumn<int>("rows");

    // The sample invoices are dated 2026-12-13, from 00:00 to 13:30 UTC.
    QTest::newRow("the day itself") << "2026-12-13 00:00:00"
                                    << "2026-12-13 00:00:00" << 12;
    // A range ending the day after the sample day also holds all 12.
    QTest::newRow("a month up to the next day") << "2026-11-14 00:00:00"
                                                << "2026-12-14 00:00:00" << 12;
    // A range a year earlier finds none.
    QTest::newRow("a year before") << "2025-11-14 00:00:00"
                                   << "2025-12-14 00:00:00" << 0;
    // A range starting the day after finds none.
    QTest::newRow("from the next day") << "2026-12-14 00:00:00"
                                       << "2027-01-13 00:00:00" << 0;
}

// Checks the invoice date filter against the sample day, with the service running in UTC.
void TestServiceProgramTest::sampleInvoicesInTheAskedDates()
{
    QFETCH(QString, startDate);
    QFETCH(QString, endDate);
    QFETCH(int, rows);

    // Set before the start, so the child process inherits it.
    qputenv("TZ", "UTC"); // the service reads the dates in its own local time
    Program program({"--data", sampleDir()});
    // Unset right after the start, so the test process's own time zone is not changed for the
    // tests that follow.
    qunsetenv("TZ");
    const QString url = program.url();
    QVERIFY(!url.isEmpty());
    // A page of 20 is enough for all 12 rows.
    const QJsonObject reply =
        callSample(url, OutboundInvoicingFindRequest::methodName(),
                   {RouterField::plain("startDate", startDate), RouterField::plain("endDate", endDate),
                    RouterField::plain("pageSize", "20"), RouterField::plain("pageNumber", "1")});
    // The total must match the row's expected count.
    QCOMPARE(reply.value("totalCount").toInt(-1), rows);
    // Only the date part of each bound is used to check the rows.
    const QDate from = QDate::fromString(startDate.left(10), "yyyy-MM-dd");
    const QDate to = QDate::fromString(endDate.left(10), "yyyy-MM-dd");
    for (const QJsonValue &row : reply.value("result").toArray()) {
        // invoiceTime is text holding milliseconds since the epoch, read here as a UTC date.
        const QDate day =
            QDateTime::fromMSecsSinceEpoch(row.toObject().value("invoiceTime").toString().toLongLong(), Qt::UTC).date();
        // Each row falls between the two bound days, both included.
        QVERIFY2(day >= from && day <= to, qPrintable(day.toString(Qt::ISODate)));
    }
}

// 查询's outbound search as the dialog sends it: a part of a number, held
// orders or those not held, every row.
Fields searchFor(const QString &key, const QString &value, bool held = false)
{
    // "isLike" true asks for a partial match, and a page size of 0 asks for every row.
    return {RouterField::plain("isLike", "true"), RouterField::plain(key, value),
            RouterField::plain("isHold", held ? "true" : "false"), RouterField::plain("pageSize", "0")};
}

// One call of a sequence, used as a QTest column.
struct SampleCall
{
    // The method to call.
    QString method;
    // The method's own fields, without the signing fields.
    Fields fields;
};
using SampleCalls = QList<SampleCall>;
// Lets a list of calls serve as a QTest column type.
Q_DECLARE_METATYPE(SampleCalls)

void TestServiceProgramTest::sampleSearchFollowsTheRun_data()
{
    // The stations' steps, then one of 查询's searches and what its first row
    // holds ("outer.inner" inside an object of it); none: nothing is found.
    QTest::addColumn<SampleCalls>("steps");
    // The method of the search made after the steps.
    QTest::addColumn<QString>("method");
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<QJsonObject>("expected");

    // Only a plain text field; the name marks the fields that carry numbers.
    const auto number = [](const QString &key, const QString &value) { return RouterField::plain(key, value); };
    // Scan by the waybill's id, then pack and weigh by its number with the given weight, and ship
    // only when asked to.
    const auto through = [&](const QString &waybill, const QString &id, const QString &weight, bool ship) {
        SampleCalls steps = {{ScanPassBatchRequest::methodName(), {arrayField("ids", {id})}},
                             {OutboundPassPackRequest::methodName(), {number("feightOrderNumber", waybill)}},
                             {PassOutboundWeightRequest::methodName(),
                              {number("feightOrderNumber", waybill), number("actualWeight", weight)}}};
        if (ship)
            steps.append({PassOutboundShipRequest::methodName(), {number("feightOrderNumber", waybill)}});
        return steps;
    };
    // The outbound search method, shared by several rows.
    const QString outbound = OutboundHeadFindRequest::methodName();
    // One hold call by waybill number.
    const auto hold = [&](const QString &waybill) {
        return SampleCalls{
            {OutboundHeadByFreightOrderHoldRequest::methodName(), {number("freightOrderNumber", waybill)}}};
    };

    // Values are compared as JSON, so actualWeight must come back as the number 520 and not the
    // text "520".
    QTest::newRow("出库单 of a waybill scanned, packed, weighed and shipped")
        << through("ZT7300000001", "7100001", "520", true) << outbound << searchFor("feightOrderNumber", "ZT7300000001")
        << QJsonObject{{"number", "OB20261210010"}, {"isScaned", true},    {"isPacked", true},
                       {"isShiped", true},          {"actualWeight", 520}, {"isHold", false}};
    // The details are looked up by outbound order id, and the nested waybill shows both the weight
    // given and the standard one.
    QTest::newRow("its details: the weight given and the standard one")
        << through("ZT7300000001", "7100001", "520", false) << "api.warehouse.outboundDetail.find"
        << Fields{number("id", "610010")}
        << QJsonObject{{"freightOrder.number", "ZT7300000001"},
                       {"freightOrder.weight", 520},
                       {"freightOrder.standardWeight", 520},
                       {"outboundHead.number", "OB20261210010"}};
    // This waybill is already packed in the sample, so weighing alone is a valid step.
    QTest::newRow("出库单 of a packed sample waybill weighed")
        << SampleCalls{{PassOutboundWeightRequest::methodName(),
                        {number("feightOrderNumber", "SF7300000004"), number("actualWeight", "580")}}}
        << outbound << searchFor("feightOrderNumber", "SF7300000004")
        << QJsonObject{{"number", "OB20261210040"}, {"actualWeight", 580}, {"isPacked", true}, {"isShiped", false}};
    // Printing one order by its id sets the order's printed flag.
    QTest::newRow("出库单 printed after its item check")
        << SampleCalls{{PrintOutboundHeadBatchRequest::methodName(), {arrayField("ids", {"610020"})}}} << outbound
        << searchFor("number", "OB20261210020") << QJsonObject{{"number", "OB20261210020"}, {"isPrinted", true}};
    // A held waybill's order is found when the search asks for held orders.
    QTest::newRow("held, among the held")
        << hold("ZT7300000013") << outbound << searchFor("feightOrderNumber", "ZT7300000013", true)
        << QJsonObject{{"number", "OB20261210130"}, {"isHold", true}};
    // An empty expected object means the search must find nothing.
    QTest::newRow("held, no more among those not held")
        << hold("ZT7300000001") << outbound << searchFor("feightOrderNumber", "ZT7300000001") << QJsonObject();
    // Printing a pick list sets its flag, and the row still names its outbound order.
    QTest::newRow("拣货单 printed")
        << SampleCalls{{PrintPickingBatchRequest::methodName(), {arrayField("ids", {"9100002"})}}}
        << PickingHeadFindRequest::methodName() << Fields{number("number", "PK20261213002")}
        << QJsonObject{{"number", "PK20261213002"}, {"isPrinted", true}, {"outboundNumber", "OB20261210020"}};
}

// Runs the row's steps on a fresh program, then the search, and compares the first row.
void TestServiceProgramTest::sampleSearchFollowsTheRun()
{
    QFETCH(SampleCalls, steps);
    QFETCH(QString, method);
    QFETCH(Fields, fields);
    QFETCH(QJsonObject, expected);

    Program program({"--data", sampleDir()});
    const QString url = program.url();
    QVERIFY(!url.isEmpty());
    // Each step must be accepted, so a refused step fails before the search is made.
    for (const SampleCall &step : steps)
        QCOMPARE(refusal(callSample(url, step.method, step.fields)), QString());
    // The search rows; missing reads as empty.
    const QJsonArray found = callSample(url, method, fields).value("result").toArray();
    // An empty expectation requires no rows.
    if (expected.isEmpty()) {
        QCOMPARE(found.size(), 0);
        return;
    }
    // Otherwise there must be a first row to check.
    QVERIFY(!found.isEmpty());
    // Only the first row is compared.
    const QJsonObject row = found.first().toObject();
    // Each expected key, possibly dotted, must equal its value exactly, type included. The message
    // wraps the actual value in an array because a JSON document holds only an object or an array.
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        QVERIFY2(valueAt(row, it.key()) == it.value(),
                 qPrintable(it.key() + ": "
                            + QJsonDocument(QJsonArray{valueAt(row, it.key())}).toJson(QJsonDocument::Compact)));
}

void TestServiceProgramTest::sampleSearchFindsEveryNumberOfTheReadme_data()
{
    // Both rows search the same waybills by different numbers.
    QTest::addColumn<bool>("byOrder"); // by each outbound order's own number, else by the waybill's

    // The search by waybill number also compares the item check lines.
    QTest::newRow("by waybill number") << false;
    // The search by order number finds each order by its own number.
    QTest::newRow("by outbound order number") << true;
}

// Every waybill the README names, and each of its outbound orders, is found
// by 查询 at the start of a run, with the lines its item check counts.
void TestServiceProgramTest::sampleSearchFindsEveryNumberOfTheReadme()
{
    // Works only on the sample data as it is at the start of a run.
    QFETCH(bool, byOrder);

    // The waybills a new user is pointed to.
    const QStringList waybills = {"ZT7300000001", "BS7300000002", "JD7300000003", "SF7300000004", "ZT7300000005",
                                  "DPK300000007", "SF7300000008", "ZT7300000009", "SF7300000012", "ZT7300000013"};
    // One program for all the searches; no step is made.
    Program program({"--data", sampleDir()});
    const QString url = program.url();
    QVERIFY(!url.isEmpty());
    // The waybill list file, filtered to the waybills named above.
    for (const QJsonValue &value : rows(FreightOrderFindRequest::methodName())) {
        const QJsonObject waybill = value.toObject();
        const QString number = waybill.value("number").toString();
        if (!waybills.contains(number))
            continue;
        // The "number/id" keys of the waybill's orders, which the searches must give back.
        const QStringList own = outboundKeys(waybill.value("outboundHeadList").toArray());
        // A named waybill with no orders would make the comparison below trivial.
        QVERIFY2(!own.isEmpty(), qPrintable(number + " has no outbound order"));
        // By default, one search by the waybill's number.
        QStringList asked = {number};
        // Otherwise one search for each order number. The "number/" keys lose their slash, so
        // "OB1/" becomes "OB1".
        if (byOrder)
            asked = outboundKeys(waybill.value("outboundHeadList").toArray(), "number", "").replaceInStrings("/", "");
        QStringList found;
        // Each search is a partial match, and the orders found by all of them are gathered.
        for (const QString &part : asked) {
            const QJsonArray heads = callSample(url, OutboundHeadFindRequest::methodName(),
                                                searchFor(byOrder ? "number" : "feightOrderNumber", part))
                                         .value("result")
                                         .toArray();
            // The keys of every order found.
            found += outboundKeys(heads);
            // Every order found must belong to this waybill, so a partial match that reached
            // another waybill's order fails.
            for (const QJsonValue &head : heads)
                QCOMPARE(head.toObject().value("freightOrderNumber").toString(), number);
        }
        // Sorted, so this matches own, which is also sorted.
        found.sort();
        // Together the searches must find every order of the waybill exactly once.
        QVERIFY2(found == own, qPrintable(number + ": " + found.join(", ")));

        // The item lines are checked only in the search by waybill number.
        if (byOrder)
            continue;
        // The lines are those the item check counts.
        const QJsonArray scanned =
            callSample(url, GetScanRequest::methodName(), {RouterField::plain("feightOrderNumber", number)})
                .value("result")
                .toArray();
        // The same waybill searched as 查询 does.
        const QJsonArray searched =
            callSample(url, OutboundHeadFindRequest::methodName(), searchFor("feightOrderNumber", number))
                .value("result")
                .toArray();
        // Both replies give the same number of orders.
        QCOMPARE(searched.size(), scanned.size());
        // The rows are compared by position, so both replies must list the orders in the same
        // order with identical "outboundLineList".
        for (int i = 0; i < scanned.size(); ++i)
            QVERIFY2(searched.at(i).toObject().value("outboundLineList")
                         == scanned.at(i).toObject().value("outboundLineList"),
                     qPrintable(number));
    }
}
