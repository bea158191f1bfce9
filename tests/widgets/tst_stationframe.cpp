// The frame every station composes, driven as a station drives it: a small
// host window with a scanner field, a count badge, the batch switch and the
// list page, whose number handler and commit call the local test service.
// Window mode by edition, the scanner field's keys (a held Return acts
// once), the busy window that takes no input, a question that keeps what is
// typed while it is open, where what was kept goes (the field it was aimed
// at, whole, strays apart; a window opened over the station), the batch
// list, commits that stop at a failed number and go on when committed again,
// and the count badge.

#include "service/Varo_Http.h"
#include "service/Varo_Session.h"
#include "service/requests/GetScanRequest.h"
#include "service/requests/NotScanCountOutboundRequest.h"
#include "service/requests/ScanPassBatchRequest.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/OutboundFixtures.h"
#include "tests/support/PointerGestures.h"
#include "tests/support/StationTestHelpers.h"
#include "widgets/BatchCommitWidget.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_ScanRoute.h"
#include "widgets/Varo_Dlg_Http.h"
#include "widgets/Varo_Dlg_Message.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_StationFrame.h"
#include "widgets/Varo_Wg_Header.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>
#include <memory>

using namespace varo::test;

Q_DECLARE_METATYPE(varo::test::RouterReply)

namespace {

const QString kLookUp = GetScanRequest::methodName();
const QString kPass = ScanPassBatchRequest::methodName();
const QString kCount = NotScanCountOutboundRequest::methodName();
const QString kEmptyCommit = QStringLiteral("请先添加要提交的单号!");
const QString kUnhandled = unhandledText({});
// In a table of paces: a person reading the label, a pause and a quicker tail.
constexpr int kChunked = -100;
// A person's number with a hesitation where it has a '|' (typeHesitating).
constexpr int kHesitant = -102;
// A person's keys, a pause of a second and a half, then another typing by a
// person, with its Return: two typings.
constexpr int kAfterAPause = -103;
// A person's number with a BackSpace where it has a '<', 200 ms a key.
constexpr int kEdited = -104;
const QString kDuplicate = QStringLiteral("添加失败, 单号已存在, 请检查后重新添加!");

struct HostSetup
{
    QString count = QStringLiteral("9");
    bool labelBadge = false; // the badge is a QLabel, else a button
    bool batchStored = false;
    bool commitAll = false; // one request for the whole list
    int backResult = -1;

    static HostSetup inMode(bool batch)
    {
        HostSetup setup;
        setup.batchStored = batch;
        return setup;
    }
};

// A station as small as it gets: its own form, the frame composed in, a
// number handler that looks the number up and a commit that passes numbers.
class FrameHost : public QDialog
{
public:
    explicit FrameHost(const HostSetup &setup)
        : m_stored(setup.batchStored)
    {
        auto *main = new QVBoxLayout(this);
        auto *title = new QLabel(QStringLiteral("测试站"), this);
        title->setObjectName(QStringLiteral("lbl_title"));
        main->addWidget(title);
        if (setup.labelBadge)
            badge = new QLabel(this);
        else
            badge = new QPushButton(this);
        badge->setObjectName(QStringLiteral("badge"));
        main->addWidget(badge);
        batchSwitch = new QPushButton(QStringLiteral("PushButton"), this);
        main->addWidget(batchSwitch);
        field = new QLineEdit(this);
        main->addWidget(field);
        second = new QLineEdit(this);
        main->addWidget(second);
        pages = new QStackedWidget(this);
        pages->addWidget(new QWidget);
        auto *listPage = new QWidget;
        auto *listLayout = new QVBoxLayout(listPage);
        pages->addWidget(listPage);
        main->addWidget(pages);

        frame = new Varo_StationFrame(this, main, setup.backResult);
        frame->setCountDisplay(badge, setup.count, NotScanCountOutboundRequest());
        list = frame->setUpBatch(
            batchSwitch, pages, listLayout, [this] { return m_stored; },
            [this](bool on) {
                if (!storeWorks)
                    return false;
                m_stored = on;
                return true;
            });
        frame->setScanField(field, [this](const QString &number) { lookUp(number); });
        // Another field a scanner types into, as packing's accessories.
        frame->addScanField(second);
        const auto after = [this](bool allPassed) {
            commitsEnded.append(allPassed);
            frame->refreshCount();
        };
        if (setup.commitAll)
            frame->setCommitAll([this](const QStringList &numbers) { return pass(numbers); }, kEmptyCommit, after);
        else
            frame->setCommit([this](const QString &number) { return pass({number}); }, kEmptyCommit, after);
        field->setFocus();
    }

    bool stored() const { return m_stored; }

    Varo_StationFrame *frame;
    QWidget *badge;
    QPushButton *batchSwitch;
    QLineEdit *field;
    QLineEdit *second;
    QStackedWidget *pages;
    BatchCommitWidget *list;
    bool storeWorks = true;
    QList<int> keysLeftToStation; // what handleKey did not take
    QList<bool> commitsEnded;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!frame->handleKey(event))
            keysLeftToStation.append(event->key());
    }

private:
    void lookUp(const QString &number)
    {
        GetScanRequest request;
        request.setFeightOrderNumber(number);
        if (Varo_Call::run(request, QStringLiteral("正在查询..."), QStringLiteral("查询失败!")).ok()) {
            frame->playSuccess();
            frame->refreshCount();
            frame->clearScan(number);
        } else {
            frame->playError();
            frame->keepScan();
        }
    }

    bool pass(const QStringList &numbers)
    {
        ScanPassBatchRequest request;
        request.setIds(numbers);
        if (!Varo_Call::run(request, QStringLiteral("正在提交..."), QStringLiteral("提交失败!")).ok())
            return false;
        frame->playSuccess();
        return true;
    }

    bool m_stored;
};

// The service of the host: a number looked up or passed fails while it is
// listed in *failing.
void serveHost(TestRouterService &service, const std::shared_ptr<QStringList> &failing)
{
    service.setHandler(kLookUp, [failing](const RouterCall &call) {
        const QString number = call.params.value("feightOrderNumber").toString();
        return failing->contains(number) ? RouterReply::error("404", number + "不存在") : acceptedReply();
    });
    service.setHandler(kPass, [failing](const RouterCall &call) {
        for (const QString &number : textsOf(call.params.value("ids")))
            if (failing->contains(number))
                return RouterReply::error("9", number + "不能提交");
        return acceptedReply();
    });
    service.setReply(kCount, RouterReply::json({{"count", "5"}}));
}

// The host opened against the fixture's service; numbers in *failing are refused.
std::unique_ptr<FrameHost> openHost(StationFixture &fx, const HostSetup &setup,
                                    const std::shared_ptr<QStringList> &failing = std::make_shared<QStringList>())
{
    serveHost(fx.service, failing);
    return openStation<FrameHost>(setup);
}

QStringList lookedUp(const TestRouterService &service)
{
    QStringList numbers;
    for (const RouterCall &call : service.calls(kLookUp))
        numbers.append(call.params.value("feightOrderNumber").toString());
    return numbers;
}

QList<QStringList> passed(const TestRouterService &service)
{
    QList<QStringList> batches;
    for (const RouterCall &call : service.calls(kPass))
        batches.append(textsOf(call.params.value("ids")));
    return batches;
}

QString badgeText(const FrameHost &host)
{
    if (auto *label = qobject_cast<QLabel *>(host.badge))
        return label->text();
    return qobject_cast<QPushButton *>(host.badge)->text();
}

QPushButton *headerButton(const FrameHost &host, const char *name)
{
    return host.frame->header()->findChild<QPushButton *>(QLatin1String(name));
}

// A window that collects a scanner's keys itself, as the item check does,
// opened over the station from its number handler: it asks the service for
// something while it opens (its constructor waits for the call).
class ItemCheck : public QDialog
{
public:
    ItemCheck()
    {
        auto *main = new QVBoxLayout(this);
        auto *title = new QLabel(QStringLiteral("扫描明细"), this);
        title->setObjectName(QStringLiteral("lbl_title"));
        main->addWidget(title);
        Varo_KeyGuard::markScanField(this);
        m_frame = new Varo_StationFrame(this, main);
        m_frame->home()->setCollector([this](const QString &item) { counted.append(item); },
                                      [this](const QString &text) { typed = text; });
        ScanPassBatchRequest request;
        request.setIds({QStringLiteral("OPENING")});
        Varo_Call::run(request, QStringLiteral("发票查询中..."), QStringLiteral("查询失败!"));
        setFocus();
    }

    QStringList counted; // the items the window took, in order
    QString typed;       // text it goes on from

private:
    Varo_StationFrame *m_frame;
};

// A check that opens as the item check does: behind its cover while it
// opens (a key that acts, pressed meanwhile, acts once it is free).
// `meanwhile` runs under the cover, which then ends; what that posts runs
// before the cover's loop is left, as on X, where a reply and what the end
// of its cover posts come in one pass. It counts its F5s.
class OpeningCheck : public QDialog
{
public:
    explicit OpeningCheck(const std::function<void()> &meanwhile)
    {
        Varo_KeyGuard::markScanField(this);
        auto *frame = new Varo_StationFrame(this, new QVBoxLayout(this));
        frame->home()->setCollector([](const QString &) {}, [](const QString &) {});
        frame->home()->callsOpening();
        Varo_Dlg_Http cover(QStringLiteral("发票查询中..."), this);
        QTimer::singleShot(0, &cover, [&] {
            meanwhile();
            cover.finish(0);
            QCoreApplication::sendPostedEvents();
        });
        cover.exec();
        frame->home()->openingDone();
        setFocus();
    }

    int f5 = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override { f5 += event->key() == Qt::Key_F5 ? 1 : 0; }
};

// The station at work on `first` with its call held: looked up in single
// mode, committed from the list in batch mode. `meanwhile` runs while the
// call waits (the impatient operator); `atOnce` right after the work, before
// anything the station posted has run. True when all happened.
bool whileFirstHeld(StationFixture &fx, FrameHost *host, bool batch, const std::function<void()> &meanwhile,
                    const QString &first = QStringLiteral("FIRST-1"), const std::function<void()> &atOnce = {})
{
    const QString held = batch ? kPass : kLookUp;
    fx.service.script(held, acceptedReply().heldUntilReleased());
    if (batch)
        typeScan(first);
    return whileHeld(
        fx.service, held, host,
        [&] {
            if (batch)
                QTest::mouseClick(host->list->btn_commit, Qt::LeftButton);
            else
                typeScan(first);
            if (atOnce)
                atOnce();
        },
        meanwhile);
}

// What the window hands on is handed by a call posted when its work or its
// cover ended: once a call posted now has run, it has been.
bool postedCallsRun(QObject *context)
{
    bool run = false;
    QMetaObject::invokeMethod(
        context, [&run] { run = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&run] { return run; });
}

// The window the keyboard types into: the modal one on top, else the active one.
QWidget *keyboardWindow()
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal ? modal : QApplication::activeWindow();
}

class EditionScope
{
public:
    explicit EditionScope(int value)
        : m_saved(edition)
    {
        edition = value;
    }
    ~EditionScope() { edition = m_saved; }

private:
    int m_saved;
};

} // namespace

class tst_StationFrame : public QObject
{
    Q_OBJECT

private slots:
    void windowModeByEdition_data();
    void windowModeByEdition();
    void scannerFieldKeys_data();
    void scannerFieldKeys();
    void busyWindowTakesNoInput_data();
    void busyWindowTakesNoInput();
    void scannedAsBeforeIntoTheField_data();
    void scannedAsBeforeIntoTheField();
    void busyWithoutCoverKeepsKeys_data();
    void busyWithoutCoverKeepsKeys();
    void questionKeepsKeysTypedAhead_data();
    void questionKeepsKeysTypedAhead();
    void scanUnderTheMessageThatOffersKeptNumbers_data();
    void scanUnderTheMessageThatOffersKeptNumbers();
    void keysLeftWhenTheCoverGoes_data();
    void keysLeftWhenTheCoverGoes();
    void detailHandsScansToTheStation_data();
    void detailHandsScansToTheStation();
    void itemCheckCountsWhatIsScannedWhileItOpens_data();
    void itemCheckCountsWhatIsScannedWhileItOpens();
    void keyPressedAsTheCheckOpensActsOnce();
    void heldReturnActsOnce_data();
    void heldReturnActsOnce();
    void batchList();
    void batchSwitch_data();
    void batchSwitch();
    void commitStopsAndGoesOn_data();
    void commitStopsAndGoesOn();
    void secondClickOnTheNumberPlacesTheCursor_data();
    void secondClickOnTheNumberPlacesTheCursor();
    void countBadge_data();
    void countBadge();
    void countQueriesDoNotHoldTheScanner();
};

void tst_StationFrame::windowModeByEdition_data()
{
    QTest::addColumn<int>("editionValue");
    QTest::addColumn<int>("backResult");
    QTest::newRow("custom server") << 0 << -1;
    QTest::newRow("default edition") << 1 << -1;
    QTest::newRow("edition 2") << 2 << -1;
    QTest::newRow("edition 3, a list that goes back with 0") << 3 << 0;
    QTest::newRow("full screen") << 4 << -1;
    QTest::newRow("full screen, a list that goes back with 0") << 4 << 0;
    QTest::newRow("edition 5") << 5 << -1;
}

void tst_StationFrame::windowModeByEdition()
{
    QFETCH(int, editionValue);
    QFETCH(int, backResult);
    StationFixture fx;
    EditionScope scope(editionValue);
    HostSetup setup;
    setup.backResult = backResult;
    FrameHost host(setup);
    const bool fullScreen = editionValue == 4;

    // Full screen is left to the opener to show; every other edition shows
    // itself modal and maximised, with buttons to minimise and restore.
    QCOMPARE(bool(host.windowState() & Qt::WindowFullScreen), fullScreen);
    QCOMPARE(host.isVisible(), !fullScreen);
    if (!fullScreen) {
        QVERIFY(host.isModal());
        QVERIFY(host.windowState() & Qt::WindowMaximized);
        QVERIFY(host.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(host.windowFlags() & Qt::WindowMaximizeButtonHint);
    }
    QCOMPARE(host.windowTitle(), QStringLiteral("测试站"));

    // The title bar on top; without a window frame it carries the back
    // button, never its own close button.
    QCOMPARE(host.layout()->itemAt(0)->widget(), static_cast<QWidget *>(host.frame->header()));
    QCOMPARE(headerButton(host, "btn_main")->isVisibleTo(host.frame->header()), fullScreen);
    QVERIFY(!headerButton(host, "btn_close")->isVisibleTo(host.frame->header()));

    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    if (fullScreen)
        QTest::mouseClick(headerButton(host, "btn_main"), Qt::LeftButton);
    else
        host.frame->header()->clickMainButton();
    QVERIFY(!host.isVisible());
    QCOMPARE(host.result(), backResult);
    QVERIFY(fx.service.journal().isEmpty());
}

void tst_StationFrame::scannerFieldKeys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("sent");      // the numbers looked up
    QTest::addColumn<QString>("fieldAfter");    // what the field holds afterwards
    QTest::addColumn<QString>("selected");      // of it, selected
    QTest::addColumn<QString>("message");       // shown; empty: none
    QTest::addColumn<QList<int>>("leftToHost"); // keys the frame did not take

    const int ret = Qt::Key_Return;
    const QString none;
    QTest::newRow("blanks trimmed, case kept")
        << "  sf-12a " << ret << QStringList{"sf-12a"} << none << none << none << QList<int>{};
    QTest::newRow("keypad Enter") << "SF13" << int(Qt::Key_Enter) << QStringList{"SF13"} << none << none << none
                                  << QList<int>{};
    QTest::newRow("blanks only: nothing") << "   " << ret << QStringList{} << "   " << none << none << QList<int>{};
    QTest::newRow("refused: kept selected for correction") << "BAD-1" << ret << QStringList{"BAD-1"} << "BAD-1"
                                                           << "BAD-1"
                                                           << "查询失败!\nBAD-1不存在" << QList<int>{};
    // Function keys are the station's own (confirm, search), never a scan.
    QTest::newRow("F5 left to the station")
        << "SF14" << int(Qt::Key_F5) << QStringList{} << "SF14" << none << none << QList<int>{Qt::Key_F5};
}

void tst_StationFrame::scannerFieldKeys()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QStringList, sent);
    QFETCH(QString, fieldAfter);
    QFETCH(QString, selected);
    QFETCH(QString, message);
    QFETCH(QList<int>, leftToHost);
    StationFixture fx;
    auto host = openHost(fx, HostSetup{}, std::make_shared<QStringList>(QStringList{"BAD-1"}));
    QCOMPARE(QApplication::focusWidget(), host->field);

    typeScan(typed, false);
    pressKey(Qt::Key(key));
    if (!sent.isEmpty())
        QTRY_COMPARE(lookedUp(fx.service), sent);
    QTRY_VERIFY(!coveredInside(host.get()));
    QTRY_COMPARE(host->field->text(), fieldAfter);
    QCOMPARE(host->field->selectedText(), selected);
    QCOMPARE(QApplication::focusWidget(), host->field);
    QCOMPARE(fx.messages(), message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(host->keysLeftToStation, leftToHost);
    QCOMPARE(fx.successTones(), sent.size() - (message.isEmpty() ? 0 : 1));
    QCOMPARE(fx.errorTones(), message.isEmpty() ? 0 : 1);
    if (sent.isEmpty())
        QVERIFY(fx.service.journal().isEmpty());
    QVERIFY(host->isVisible());

    // Escape ends the station with -1 from the field.
    pressKey(Qt::Key_Escape);
    QVERIFY(!host->isVisible());
    QCOMPARE(host->result(), -1);
}

void tst_StationFrame::busyWindowTakesNoInput_data()
{
    QTest::addColumn<bool>("batch");
    QTest::addColumn<QString>("meanwhile"); // typed under the cover, "\n" for Enter
    QTest::addColumn<QString>("fieldAfter");
    QTest::addColumn<QStringList>("listAfter");
    QTest::addColumn<QStringList>("messages");

    const QStringList none;
    QTest::newRow("single mode: a whole number is told and put back")
        << false << QStringLiteral("NEXT-7\n\n") << QStringLiteral("NEXT-7") << none
        << QStringList{kUnhandled + "NEXT-7"};
    QTest::newRow("single mode: a second Enter does nothing")
        << false << QStringLiteral("\n") << QString() << none << none;
    QTest::newRow("single mode: a number begun goes on in the field")
        << false << QStringLiteral("NEX") << QStringLiteral("NEX") << none << none;
    QTest::newRow("single mode: two numbers, both told")
        << false << QStringLiteral("N-8\nN-9\n") << QStringLiteral("N-8") << none
        << QStringList{kUnhandled + "N-8\nN-9"};
    QTest::newRow("batch commit: a whole number is listed")
        << true << QStringLiteral("NEXT-7\n\n") << QString() << QStringList{"NEXT-7"} << none;
}

void tst_StationFrame::busyWindowTakesNoInput()
{
    QFETCH(bool, batch);
    QFETCH(QString, meanwhile);
    QFETCH(QString, fieldAfter);
    QFETCH(QStringList, listAfter);
    QFETCH(QStringList, messages);
    StationFixture fx;
    auto host = openHost(fx, HostSetup::inMode(batch));

    QVERIFY(whileFirstHeld(fx, host.get(), batch, [&] {
        // The scanner goes on; the operator clicks the switch, commits
        // again, presses F5: the window takes none of it now; the F5 is
        // kept and acts, once, when the window is free.
        const QStringList parts = meanwhile.split(QLatin1Char('\n'));
        for (int i = 0; i < parts.size(); ++i) {
            if (i == 0)
                typeAsScanner(host.get(), parts.at(i), parts.size() > 1);
            else
                typeOnAsScanner(host.get(), parts.at(i), i + 1 < parts.size());
        }
        QTest::mouseClick(host->batchSwitch, Qt::LeftButton);
        if (batch)
            QTest::mouseClick(host->list->btn_commit, Qt::LeftButton);
        pressAsPerson(host.get(), Qt::Key_F5);
        QCOMPARE(host->field->text(), batch ? QString() : QStringLiteral("FIRST-1"));
        QCOMPARE(host->keysLeftToStation, QList<int>{});
    }));
    QTRY_VERIFY(!coveredInside(host.get()));
    QVERIFY(postedCallsRun(host.get()));
    QTRY_COMPARE(fx.messages(), messages);
    QTRY_COMPARE(host->field->text(), fieldAfter);
    QTRY_COMPARE(host->list->numberList(), listAfter);
    QVERIFY(host->isVisible());
    QTRY_COMPARE(host->keysLeftToStation, QList<int>{Qt::Key_F5});
    QCOMPARE(host->batchSwitch->isChecked(), batch);
    QCOMPARE(host->stored(), batch);
    QCOMPARE(lookedUp(fx.service), batch ? QStringList{} : QStringList{"FIRST-1"});
    QCOMPARE(passed(fx.service), batch ? QList<QStringList>{{"FIRST-1"}} : QList<QStringList>{});
    if (!batch && !messages.isEmpty())
        QCOMPARE(host->field->selectedText(), fieldAfter);

    // What was put back goes on with the next Enter.
    if (!fieldAfter.isEmpty()) {
        pressKey(Qt::Key_Return);
        QTRY_COMPARE(lookedUp(fx.service), (QStringList{"FIRST-1", fieldAfter}));
    }
}

void tst_StationFrame::scannedAsBeforeIntoTheField_data()
{
    QTest::addColumn<bool>("batch");
    QTest::newRow("single mode") << false;
    QTest::newRow("batch mode") << true;
}

void tst_StationFrame::scannedAsBeforeIntoTheField()
{
    QFETCH(bool, batch);
    StationFixture fx;
    auto host = openHost(fx, HostSetup::inMode(batch));
    QCOMPARE(QApplication::focusWidget(), host->field);

    typeAsScanner(host.get(), QStringLiteral("SF7300000008"));
    if (batch)
        QCOMPARE(host->list->numberList(), QStringList{"SF7300000008"});
    else
        QTRY_COMPARE(lookedUp(fx.service), QStringList{"SF7300000008"});
    QTRY_VERIFY(!coveredInside(host.get()));
    QTRY_VERIFY(host->field->text().isEmpty());
    QCOMPARE(fx.errorTones(), 0);
    QVERIFY(fx.messages().isEmpty());
}

void tst_StationFrame::busyWithoutCoverKeepsKeys_data()
{
    QTest::addColumn<bool>("batch");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("fieldAfter");
    QTest::addColumn<QStringList>("listAfter");

    QTest::newRow("single mode: told and put back")
        << false << QStringList{kUnhandled + "ZT7300000005"} << "ZT7300000005" << QStringList{};
    QTest::newRow("batch mode: listed") << true << QStringList{} << "" << QStringList{"ZT7300000005"};
}

void tst_StationFrame::busyWithoutCoverKeepsKeys()
{
    QFETCH(bool, batch);
    QFETCH(QStringList, messages);
    QFETCH(QString, fieldAfter);
    QFETCH(QStringList, listAfter);
    StationFixture fx;
    auto host = openHost(fx, HostSetup::inMode(batch));
    host->field->setText(QStringLiteral("SF7300000004"));
    {
        // The station works without a cover (a wait of its own): neither
        // the field nor a button takes what arrives meanwhile.
        Varo_StationFrame::Work work(host->frame);
        typeAsScanner(host.get(), QStringLiteral("ZT7300000005"));
        QTest::mouseClick(host->batchSwitch, Qt::LeftButton);
        QCOMPARE(host->field->text(), QStringLiteral("SF7300000004"));
        QCOMPARE(host->batchSwitch->isChecked(), batch);
        QVERIFY(host->list->numberList().isEmpty());
        QVERIFY(host->keysLeftToStation.isEmpty());
        host->field->clear();
    }
    QTRY_COMPARE(fx.messages(), messages);
    QTRY_COMPARE(host->field->text(), fieldAfter);
    QTRY_COMPARE(host->list->numberList(), listAfter);
    QVERIFY(fx.service.calls(kLookUp).isEmpty());
    QCOMPARE(host->stored(), batch);
}

void tst_StationFrame::questionKeepsKeysTypedAhead_data()
{
    QTest::addColumn<bool>("batch");
    QTest::addColumn<QStringList>("ahead"); // typed by a person before the question shows, each with Return
    QTest::addColumn<QString>("typed");     // typed with its Return while it is open
    QTest::addColumn<int>("gap");           // as typeAtPace takes it: 0 a scanner, -1 0.5 ms
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("fieldAfter");
    QTest::addColumn<QStringList>("listAfter");
    QTest::addColumn<QString>("stray"); // typed by a person while it is open, before the scan
    QTest::addColumn<QString>("aimed"); // the scan field that had the keyboard when it was asked

    const QStringList none;
    QTest::newRow("single mode: typed ahead and scanned, told and put back")
        << false << QStringList{"AHEAD-1"} << "ZT7300000005" << 0 << QStringList{kUnhandled + "AHEAD-1\nZT7300000005"}
        << "AHEAD-1" << none << ""
        << "field";
    QTest::newRow("batch mode: typed ahead and scanned, listed")
        << true << QStringList{"AHEAD-1"} << "ZT7300000005" << 0 << none << "" << QStringList{"AHEAD-1", "ZT7300000005"}
        << ""
        << "field";
    // Returns pressed out of habit while the step before it ran.
    QTest::newRow("two Returns ahead answer nothing")
        << false << QStringList{"", ""} << "" << 0 << none << "" << none << ""
        << "field";
    QTest::newRow("a scan alone") << false << none << "SF7300000008" << 0 << QStringList{kUnhandled + "SF7300000008"}
                                  << "SF7300000008" << none << ""
                                  << "field";
    // The Return after typed characters ends a number, however slowly they
    // came (a wireless scanner, a person): it answers nothing, and the
    // number is offered once the question has been answered.
    for (const int gap : {46, 60}) {
        QTest::addRow("single mode: scanned at %d ms a key, told and put back", gap)
            << false << none << "ZT7300000005" << gap << QStringList{kUnhandled + "ZT7300000005"} << "ZT7300000005"
            << none << ""
            << "field";
        QTest::addRow("batch mode: scanned at %d ms a key, listed", gap)
            << true << none << "ZT7300000005" << gap << none << "" << QStringList{"ZT7300000005"} << ""
            << "field";
    }
    // At half a millisecond a key X sends some doubled "0"s as a held key's
    // repeat: characters of the scan all the same (gap -1).
    QTest::newRow("single mode: scanned at 0.5 ms a key, told and put back")
        << false << none << "ZT7300000005" << -1 << QStringList{kUnhandled + "ZT7300000005"} << "ZT7300000005" << none
        << ""
        << "field";
    QTest::newRow("batch mode: scanned at 0.5 ms a key, listed")
        << true << none << "SF7300000008" << -1 << none << "" << QStringList{"SF7300000008"} << ""
        << "field";
    // A person reading the label as they type (a pause, then a quicker
    // tail, kChunked): one number, whole.
    QTest::newRow("single mode: typed by a person in two goes, told and put back")
        << false << none << "691004502" << kChunked << QStringList{kUnhandled + "691004502"} << "691004502" << none
        << ""
        << "field";
    QTest::newRow("batch mode: typed by a person in two goes, listed")
        << true << none << "ZT7300000001" << kChunked << none << "" << QStringList{"ZT7300000001"} << ""
        << "field";
    // A hesitation before its last key or two: its Return answers nothing
    // either.
    QTest::newRow("single mode: a person hesitating before the last key, told and put back")
        << false << none << "69100450|2" << kHesitant << QStringList{kUnhandled + "691004502"} << "691004502" << none
        << ""
        << "field";
    QTest::newRow("batch mode: a person hesitating before the last two keys, listed")
        << true << none << "ZT73000000|01" << kHesitant << none << "" << QStringList{"ZT7300000001"} << ""
        << "field";
    // A stray key and a scan after its pause: the scan whole, and the
    // stray, one key, is never a number: neither told nor listed.
    for (const int gap : {0, -1, 5, 23, 61}) {
        QTest::addRow("single mode: a stray key, then a scan at pace %d", gap)
            << false << none << "ZT7300000005" << gap << QStringList{kUnhandled + "ZT7300000005"} << "ZT7300000005"
            << none << "5"
            << "field";
    }
    QTest::newRow("batch mode: a stray key, then a scan: the scan listed, the stray dropped")
        << true << none << "SF7300000008" << 0 << none << "" << QStringList{"SF7300000008"} << "5"
        << "field";
    // A person's typing before a scan's pause is told apart from it, both
    // in the order typed.
    QTest::newRow("single mode: a person's keys, then a scan: told apart")
        << false << none << "SF7300000008" << 0 << QStringList{kUnhandled + "691\nSF7300000008"} << "SF7300000008"
        << none << "691"
        << "field";
    // A person's BackSpace under it takes back the key before it, as in
    // the field: what is told or listed is what the field would hold.
    QTest::newRow("single mode: a person's number with a BackSpace, told as edited")
        << false << none << "583<0" << kEdited << QStringList{kUnhandled + "580"} << "580" << none << ""
        << "field";
    QTest::newRow("batch mode: a person's number with a BackSpace, listed as edited")
        << true << none << "ZT7300000006<5" << kEdited << none << "" << QStringList{"ZT7300000005"} << ""
        << "field";
    // A second's pause ends a person's typing: what they type after it is
    // another, never glued to the first.
    QTest::newRow("single mode: a person's keys, a pause, then a person's number: told apart")
        << false << none << "ZT7300000013" << kAfterAPause << QStringList{kUnhandled + "580\nZT7300000013"}
        << "ZT7300000013" << none << "580"
        << "field";
    // Words a person types under it keep their spaces (Space on the
    // focused 是 is typed there, no answer).
    QTest::newRow("single mode: a person's words, told with their space")
        << false << none << "wrong addr" << 120 << QStringList{kUnhandled + "wrong addr"} << "wrong addr" << none << ""
        << "field";
    // One key on the question, then the operator's Return after a pause:
    // the question is answered, the key is nothing.
    QTest::newRow("single mode: one key, then a person's Return")
        << false << none << "" << 0 << none << "" << none << "3"
        << "field";
    QTest::newRow("batch mode: one key, then a person's Return")
        << true << none << "" << 0 << none << "" << none << "3"
        << "field";
    // Asked while the other scan field had the keyboard: back to that one.
    QTest::newRow("single mode: aimed at the second field, told and put back there")
        << false << none << "6901234567892" << 0 << QStringList{kUnhandled + "6901234567892"} << "6901234567892" << none
        << ""
        << "second";
    QTest::newRow("batch mode: aimed at the second field, told and put back there, not listed")
        << true << none << "6901234567892" << 23 << QStringList{kUnhandled + "6901234567892"} << "6901234567892" << none
        << ""
        << "second";
    // A field for a weight: the number it refuses is told with the weight
    // it takes, in the order typed; the weight is put back.
    QTest::newRow("single mode: aimed at a weight, a weight then a waybill, told in that order")
        << false << QStringList{"560"} << "JD7300000003" << 0 << QStringList{kUnhandled + "560\nJD7300000003"} << "560"
        << none << ""
        << "second, a weight";
}

void tst_StationFrame::questionKeepsKeysTypedAhead()
{
    QFETCH(bool, batch);
    QFETCH(QStringList, ahead);
    QFETCH(QString, typed);
    QFETCH(int, gap);
    QFETCH(QStringList, messages);
    QFETCH(QString, fieldAfter);
    QFETCH(QStringList, listAfter);
    QFETCH(QString, stray);
    QFETCH(QString, aimed);
    StationFixture fx;
    FakeGuardClock clock;
    auto host = openHost(fx, HostSetup::inMode(batch));
    QLineEdit *aimedField = aimed.startsWith("second") ? host->second : host->field;
    QLineEdit *otherField = aimed.startsWith("second") ? host->field : host->second;
    if (aimed.endsWith("a weight"))
        host->second->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9.]*"), host->second));
    aimedField->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), aimedField);
    const QString asked = QStringLiteral("包裹差值超过所设置的差值, 是否继续称重?");
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, asked, DialogAnswerer::LeaveOpen);

    bool openThroughKeys = false;
    QStringList sentWhileOpen{QStringLiteral("<not asked>")};
    int result = -1;
    {
        Varo_StationFrame::Work work(host->frame);
        Varo_Dlg_Message question(Varo_Dlg_Message::TYPE_QUESTION, asked, host.get());
        for (const QString &typedAhead : qAsConst(ahead))
            typeAsPerson(host.get(), typedAhead, true, Delivery::Queued);
        result = runWhileShown(
            question, [&] { return question.exec(); },
            [&] {
                // The keys queued before it showed have been handed on by now.
                QCoreApplication::processEvents();
                clock.advance(Varo_KeyGuard::kGraceMs);
                if (!stray.isEmpty())
                    typeAsPerson(host.get(), stray, false);
                if (gap == kAfterAPause)
                    pauseTyping(Varo_KeyGuard::kTypingPauseMs + 500);
                if (!typed.isEmpty() && gap == kAfterAPause)
                    typeUnevenly(host.get(), typed);
                else if (!typed.isEmpty() && gap == kChunked)
                    typeInChunks(host.get(), typed.left(4), typed.mid(4));
                else if (!typed.isEmpty() && gap == kHesitant)
                    typeHesitating(host.get(), typed, 230, 60);
                else if (gap == kEdited) {
                    const QStringList parts = typed.split(QLatin1Char('<'));
                    for (int i = 0; i < parts.size(); ++i) {
                        if (i > 0)
                            pressAfter(host.get(), Qt::Key_Backspace, 200);
                        typeWithGaps(host.get(), parts.at(i), {i == 0 ? 0 : 200, 200}, i + 1 < parts.size() ? -1 : 200);
                    }
                }
                else if (!typed.isEmpty())
                    typeAtPace(host.get(), typed, gap);
                openThroughKeys = question.isVisible();
                sentWhileOpen = fx.methods();
                // The operator reads it and answers with a Return alone, a
                // real pause after the keys.
                clock.advance(Varo_KeyGuard::kGraceMs);
                pauseTyping(Varo_KeyGuard::kTypingPauseMs);
                pressAsPerson(host.get(), Qt::Key_Return);
            });
    }
    QVERIFY(openThroughKeys);
    QCOMPARE(result, 1);
    QCOMPARE(sentWhileOpen, QStringList{});
    // The question itself may have come and gone between two polls.
    const auto toldAfter = [&] {
        QStringList told = fx.messages();
        told.removeAll(asked);
        return told;
    };
    QTRY_COMPARE(toldAfter(), messages);
    QTRY_COMPARE(aimedField->text(), fieldAfter);
    QCOMPARE(aimedField->selectedText(), fieldAfter); // the next scan replaces it
    QCOMPARE(QApplication::focusWidget(), aimedField);
    QCOMPARE(otherField->text(), QString());
    QTRY_COMPARE(host->list->numberList(), listAfter);
    QVERIFY(fx.service.calls(kLookUp).isEmpty());
}

void tst_StationFrame::scanUnderTheMessageThatOffersKeptNumbers_data()
{
    QTest::addColumn<bool>("batch");
    QTest::addColumn<QStringList>("underCall"); // scanned while the first number's call waits
    QTest::addColumn<QString>("message");       // what the station says of them
    QTest::addColumn<QStringList>("messages");  // all it said, in order
    QTest::addColumn<QString>("fieldAfter");
    QTest::addColumn<QStringList>("listAfter");

    QTest::newRow("single mode: offered again after the first offer")
        << false << QStringList{"N-8", "N-9"} << kUnhandled + "N-8\nN-9"
        << QStringList{kUnhandled + "N-8\nN-9", kUnhandled + "N-10"} << "N-10" << QStringList{};
    QTest::newRow("batch mode: listed after the refusal")
        << true << QStringList{"N-8", "N-8"} << kDuplicate << QStringList{kDuplicate} << "N-8"
        << QStringList{"N-8", "N-10"};
}

// A scan that comes while the station offers what it kept (its message is
// up) is kept in turn and offered once that message has gone: after the
// numbers before it, never instead of them.
void tst_StationFrame::scanUnderTheMessageThatOffersKeptNumbers()
{
    QFETCH(bool, batch);
    QFETCH(QStringList, underCall);
    QFETCH(QString, message);
    QFETCH(QStringList, messages);
    QFETCH(QString, fieldAfter);
    QFETCH(QStringList, listAfter);
    StationFixture fx;
    auto host = openHost(fx, HostSetup::inMode(batch));
    fx.answerer.expect(Varo_Dlg_Message::TYPE_INFO, message, DialogAnswerer::LeaveOpen);
    KeysAtMessage atMessage(
        fx, host.get(), message, [&] { typeAsScanner(host.get(), QStringLiteral("N-10")); }, KeysAtMessage::ClickRight);
    QVERIFY(whileFirstHeld(fx, host.get(), batch, [&] {
        for (const QString &number : qAsConst(underCall))
            typeAsScanner(host.get(), number);
    }));
    QTRY_VERIFY(atMessage.openAfterKeys);
    QTRY_COMPARE(fx.messages(), messages);
    QTRY_COMPARE(host->list->numberList(), listAfter);
    QTRY_COMPARE(host->field->text(), fieldAfter);
    QTRY_VERIFY(!coveredInside(host.get()));
    QCOMPARE(host->field->selectedText(), fieldAfter);
    QCOMPARE(lookedUp(fx.service), batch ? QStringList{} : QStringList{"FIRST-1"});
}

void tst_StationFrame::keysLeftWhenTheCoverGoes_data()
{
    QTest::addColumn<bool>("batch");
    QTest::addColumn<bool>("call");         // the cover is a held call; else a long step without one
    QTest::addColumn<int>("kept");          // how many of each scan's characters come before it goes
    QTest::addColumn<bool>("putBackFirst"); // the rest comes once the station is free again
    QTest::addColumn<bool>("paused");       // the kept keys paused: a new scan comes instead of the rest
    QTest::addColumn<int>("gap");           // as typeAtPace takes it
    QTest::addColumn<bool>("late"); // the station is slow to be free: the clock passes a run's gap while the rest waits
    QTest::addColumn<QList<int>>("restGaps"); // the rest's own gaps (typeWithGaps), else `gap`

    // A scan going on as the cover goes goes on where its next key lands
    // and is taken whole at its Return, the next one too, whenever the rest
    // comes: kept whole till then, never judged as the station is free.
    for (const bool call : {true, false}) {
        const char *cover = call ? "a call" : "a long step";
        QTest::addRow("single mode, %s: the rest once the station is free", cover)
            << false << call << 4 << true << false << 0 << false << QList<int>{};
        QTest::addRow("single mode, %s: the rest before it is", cover)
            << false << call << 4 << false << false << 0 << false << QList<int>{};
        QTest::addRow("single mode, %s: only the Return after it", cover)
            << false << call << 12 << false << false << 0 << false << QList<int>{};
    }
    QTest::newRow("batch mode, a long step: the rest before the start is put back")
        << true << false << 4 << false << false << 0 << false << QList<int>{};
    QTest::newRow("batch mode, a long step: only the Return after it")
        << true << false << 12 << false << false << 0 << false << QList<int>{};
    // A person's keys that paused for real stand in the field, to go on
    // from; the next scan replaces them.
    QTest::newRow("single mode, a call: keys that paused")
        << false << true << 3 << true << true << 0 << false << QList<int>{};
    QTest::newRow("single mode, a long step: keys that paused")
        << false << false << 3 << true << true << 0 << false << QList<int>{};
    // The rest was typed in time but waits in the queue while the station
    // finishes its work: the run has not paused, and goes on in the field.
    QTest::newRow("single mode, a call, late to be free: 100 ms a key")
        << false << true << 2 << false << false << 100 << true << QList<int>{};
    QTest::newRow("single mode, a call, late to be free: 0.5 ms a key")
        << false << true << 2 << false << false << -1 << true << QList<int>{};
    // A person typing at 200 ms a key while the call ends: the keys typed
    // under it are their typing, and the next key goes on from them, before
    // the station has seen them pause.
    QTest::newRow("single mode, a call: a person typing as it ends")
        << false << true << 10 << false << false << 200 << false << QList<int>{};
    // Two of their keys as quick as a scanner's as the call ends are no
    // burst: the typing goes on whole, its head with it.
    QTest::newRow("single mode, a call: a person's two quick keys as it ends")
        << false << true << 3 << true << false << 200 << false << QList<int>{61, 200};
    QTest::newRow("single mode, a long step: a person's two quick keys as it ends")
        << false << false << 3 << true << false << 200 << false << QList<int>{61, 200};
}

void tst_StationFrame::keysLeftWhenTheCoverGoes()
{
    QFETCH(bool, batch);
    QFETCH(bool, call);
    QFETCH(int, kept);
    QFETCH(bool, putBackFirst);
    QFETCH(bool, paused);
    QFETCH(int, gap);
    QFETCH(bool, late);
    QFETCH(QList<int>, restGaps);
    StationFixture fx;
    FakeGuardClock clock;
    auto host = openHost(fx, HostSetup::inMode(batch));
    const QStringList scans{"SF7300000008", "ZT7300000005"};
    QStringList firsts; // what the station worked on when each cover went up
    for (const QString &scan : scans) {
        const QString start = paused ? QStringLiteral("573").left(kept) : scan.left(kept);
        const auto typeStart = [&] {
            if (paused) {
                typeAsPerson(host.get(), start, false);
                clock.advance(Varo_KeyGuard::kTypingPauseMs + 1);
            } else {
                typeAtPace(host.get(), start, gap, false);
            }
        };
        const auto typeRest = [&] {
            if (paused) {
                typeAsScanner(host.get(), scan);
            } else if (!restGaps.isEmpty()) {
                typeWithGaps(host.get(), scan.mid(kept), restGaps, 120);
            } else if (late) {
                clock.advance(Varo_KeyGuard::kRunGapMs + 100);
                typeOnAtPace(host.get(), scan.mid(kept), gap, true, Delivery::Queued);
            } else {
                typeOnAtPace(host.get(), scan.mid(kept), gap);
            }
        };
        if (call) {
            const QString first = QStringLiteral("FIRST-%1").arg(firsts.size() + 1);
            firsts.append(first);
            QVERIFY(whileFirstHeld(fx, host.get(), batch, typeStart, first, [&] {
                if (!putBackFirst)
                    typeRest();
            }));
        } else {
            {
                Varo_StationFrame::Work work(host->frame);
                typeStart();
            }
            if (!putBackFirst)
                typeRest();
        }
        if (putBackFirst && !paused) {
            QTRY_VERIFY(!coveredInside(host.get()));
            QVERIFY(handedOutByNow());
            QCOMPARE(host->field->text(), QString());
            typeRest();
        } else if (putBackFirst) {
            QTRY_COMPARE(host->field->text(), start);
            QCOMPARE(host->field->selectedText(), QString());
            QCOMPARE(host->field->cursorPosition(), start.size());
            QCOMPARE(QApplication::focusWidget(), host->field);
            typeRest();
        }
        // The rest waits in the queue until the station has handed out the start.
        if (late)
            QTRY_VERIFY(lookedUp(fx.service).contains(scan));
        QTRY_VERIFY(!coveredInside(host.get()));
    }
    QVERIFY(postedCallsRun(host.get()));
    QTRY_VERIFY(!coveredInside(host.get()));
    // In single mode each scan is looked up whole, after the number whose
    // call it was typed under.
    QStringList looked;
    for (int i = 0; !batch && i < scans.size(); ++i)
        looked << firsts.mid(i, 1) << scans.at(i);
    QCOMPARE(lookedUp(fx.service), looked);
    QCOMPARE(host->list->numberList(), batch ? scans : QStringList{});
    QCOMPARE(fx.messages(), QStringList{});
    QCOMPARE(host->field->text(), QString());
    QCOMPARE(fx.errorTones(), 0);
}

void tst_StationFrame::detailHandsScansToTheStation_data()
{
    QTest::addColumn<QString>("underCall");
    QTest::addColumn<bool>("enterUnderCall");
    QTest::addColumn<QString>("underMessage"); // typed with its Enter; none: no message follows the call
    QTest::addColumn<QString>("offered");

    QTest::addColumn<QString>("afterClose"); // the rest of the scan, typed once the detail has closed

    QTest::newRow("a whole number under the call") << "SF7300000002" << true << QString() << "SF7300000002"
                                                   << QString();
    QTest::newRow("begun under the call, ended under its message")
        << "SF730" << false << "0000002" << "SF7300000002" << QString();
    // A scan going on when the detail closed goes on in the station's field
    // and is looked up whole there.
    QTest::newRow("begun under the call, ended in the station after it closed")
        << "SF7300" << false << QString() << "SF7300000002" << "000002";
    // Nothing came after, a real pause: the keys stand in the field to go
    // on from.
    QTest::newRow("begun under the call, the window closed") << "SF73" << false << QString() << "SF73" << QString();
}

// A detail opened over the working station (no scan field of its own for
// numbers) keeps what a scanner types into its covers and hands it to the
// station, which offers it once its work ends: whole, also when the number
// began under the call and ended under the message after it.
void tst_StationFrame::detailHandsScansToTheStation()
{
    QFETCH(QString, underCall);
    QFETCH(bool, enterUnderCall);
    QFETCH(QString, underMessage);
    QFETCH(QString, offered);
    QFETCH(QString, afterClose);
    StationFixture fx;
    // Frozen: a scan typed on is one run whatever the test's own pace.
    FakeGuardClock clock;
    auto host = openHost(fx, HostSetup::inMode(false));
    fx.service.script(kPass, acceptedReply().heldUntilReleased());
    const QString done = QStringLiteral("已提交");
    fx.answerer.expect(Varo_Dlg_Message::TYPE_INFO, done, DialogAnswerer::LeaveOpen);

    bool typedWhileHeld = false;
    {
        Varo_StationFrame::Work work(host->frame);
        QDialog detail;
        new Varo_ScanHome(&detail);
        detail.setWindowModality(Qt::ApplicationModal);
        QVERIFY(showActive(detail));
        KeysAtMessage atMessage(
            fx, &detail, done, [&] { typeOnAsScanner(&detail, underMessage); }, KeysAtMessage::ClickRight);
        typedWhileHeld = whileHeld(
            fx.service, kPass, &detail,
            [&] {
                ScanPassBatchRequest request;
                request.setIds({QStringLiteral("FIRST-1")});
                Varo_Call::run(request, QStringLiteral("正在提交..."), QStringLiteral("提交失败!"));
                if (!underMessage.isEmpty())
                    Varo_Call::showInfo(done);
                detail.done(1);
            },
            [&] { typeAsScanner(&detail, underCall, enterUnderCall); });
        QCOMPARE(atMessage.openAfterKeys, !underMessage.isEmpty());
    }
    QVERIFY(typedWhileHeld);
    if (!afterClose.isEmpty()) {
        typeOnAsScanner(host.get(), afterClose);
        QTRY_COMPARE(lookedUp(fx.service), QStringList{offered});
        QCOMPARE(fx.messages(), QStringList{});
        QCOMPARE(passed(fx.service), QList<QStringList>{{"FIRST-1"}});
        return;
    }
    clock.advance(Varo_KeyGuard::kTypingPauseMs + 1); // nothing comes after
    QStringList told;
    if (!underMessage.isEmpty())
        told.append(done);
    if (enterUnderCall || !underMessage.isEmpty())
        told.append(kUnhandled + offered);
    QTRY_COMPARE(host->field->text(), offered);
    QTRY_COMPARE(fx.messages(), told);
    // A number is put back selected, for the next scan to replace; keys
    // still going on stand there to go on from.
    QCOMPARE(host->field->selectedText(), told.isEmpty() ? QString() : offered);
    QCOMPARE(lookedUp(fx.service), QStringList{});
    QCOMPARE(passed(fx.service), QList<QStringList>{{"FIRST-1"}});
}

void tst_StationFrame::itemCheckCountsWhatIsScannedWhileItOpens_data()
{
    QTest::addColumn<int>("editionValue");
    QTest::addColumn<int>("gap");   // as typeAtPace takes it
    QTest::addColumn<int>("under"); // keys typed while the station's own call waits, before the check opens
    QTest::newRow("shown as it opens") << 1 << 0 << 0;
    // Full screen, the window is shown only once its constructor is done.
    QTest::newRow("full screen") << 4 << 0 << 0;
    // Begun while the station worked, ended while the check opens: one run,
    // counted there whole.
    QTest::newRow("across the station's cover: 100 ms a key") << 1 << 100 << 2;
    QTest::newRow("across the station's cover: 0.5 ms a key") << 1 << -1 << 6;
    QTest::newRow("across the station's cover: 5 ms a key") << 1 << 5 << 6;
}

// An item scanned while the item check still opens (its call waits) is
// counted there once it is open, never handed to the station behind.
void tst_StationFrame::itemCheckCountsWhatIsScannedWhileItOpens()
{
    QFETCH(int, editionValue);
    QFETCH(int, gap);
    QFETCH(int, under);
    EditionScope scope(editionValue);
    StationFixture fx;
    // Frozen: the item's keys are one run however long the test takes.
    FakeGuardClock clock;
    auto host = openHost(fx, HostSetup::inMode(false));
    fx.service.script(kPass, acceptedReply().heldUntilReleased());
    fx.service.script(kLookUp, acceptedReply().heldUntilReleased());
    const QString item = QStringLiteral("6901234567892");
    QPointer<ItemCheck> opened;
    QStringList counted;
    bool typedUnderStation = under == 0;
    const bool typedWhileHeld = whileHeld(
        fx.service, kPass, [] { return keyboardWindow(); },
        [&] {
            Varo_StationFrame::Work work(host->frame);
            if (under > 0)
                typedUnderStation = whileHeld(
                    fx.service, kLookUp, host.get(),
                    [&] {
                        GetScanRequest request;
                        request.setFeightOrderNumber(QStringLiteral("ZT7300000001"));
                        Varo_Call::run(request, QStringLiteral("正在查询..."), QStringLiteral("查询失败!"));
                    },
                    [&] { typeAtPace(host.get(), item.left(under), gap, false); });
            ItemCheck check;
            opened = &check;
            runWhileShown(
                check, [&] { return check.exec(); },
                [&] {
                    (void)QTest::qWaitFor([&] { return !check.counted.isEmpty(); });
                    check.done(1);
                });
            counted = check.counted;
        },
        [&] {
            if (under > 0)
                typeOnAtPace(keyboardWindow(), item.mid(under), gap);
            else
                typeAtPace(keyboardWindow(), item, gap);
        });
    QVERIFY(typedUnderStation);
    QVERIFY(typedWhileHeld);
    QCOMPARE(counted, QStringList{item});
    QTRY_VERIFY(!coveredInside(host.get()));
    QVERIFY(postedCallsRun(host.get()));
    QCOMPARE(fx.messages(), QStringList{});
    QCOMPARE(fx.errorTones(), 0);
    QCOMPARE(host->field->text(), QString());
    QCOMPARE(lookedUp(fx.service), under > 0 ? QStringList{"ZT7300000001"} : QStringList{});
}

// F5 pressed under the check's opening cover, the window system still
// giving the keyboard to the station as that cover goes (the hidden cover
// keeps the check's focus): kept until the check is free, then it acts
// there once, never handed round between that cover and the keeping.
void tst_StationFrame::keyPressedAsTheCheckOpensActsOnce()
{
    StationFixture fx;
    auto host = openHost(fx, HostSetup::inMode(false));
    HangWatch watch(60000, QString(), QStringLiteral("F5 pressed as the check opens"));
    OpeningCheck check([&] {
        pressAsPerson(keyboardWindow(), Qt::Key_F5);
        QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
            host->windowHandle());
    });
    QCOMPARE(check.f5, 0);
    runWhileShown(
        check, [&] { return check.exec(); },
        [&] {
            (void)QTest::qWaitFor([&] { return check.f5 > 0; });
            check.done(1);
        });
    QCOMPARE(check.f5, 1);
    QVERIFY(postedCallsRun(host.get()));
    QCOMPARE(host->keysLeftToStation, QList<int>{});
    QCOMPARE(fx.messages(), QStringList{});
}

void tst_StationFrame::heldReturnActsOnce_data()
{
    QTest::addColumn<bool>("batch");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("single mode: looked up once, refused once") << false << "查询失败!\nBAD-1不存在";
    QTest::newRow("batch mode: refused as listed once") << true << kDuplicate;
}

void tst_StationFrame::heldReturnActsOnce()
{
    QFETCH(bool, batch);
    QFETCH(QString, refusal);
    StationFixture fx;
    FakeGuardClock clock;
    auto host = openHost(fx, HostSetup::inMode(batch), std::make_shared<QStringList>(QStringList{"BAD-1"}));
    if (batch)
        typeScan(QStringLiteral("BAD-1"));
    host->field->setText(QStringLiteral("BAD-1"));
    fx.answerer.expect(Varo_Dlg_Message::TYPE_INFO, refusal, DialogAnswerer::LeaveOpen);

    // Return held down on the number: its press submits it, and it repeats
    // on while the refusal is on screen, long enough to be read.
    KeysAtMessage held(
        fx, host.get(), refusal, [&] { repeatAndRelease(host.get(), Qt::Key_Return, 20); },
        KeysAtMessage::ClickRight);
    pressAndHold(host.get(), Qt::Key_Return);
    QVERIFY2(held.openAfterKeys, "no refusal, or a repeat answered it");
    QTRY_VERIFY(!coveredInside(host.get()));
    QCOMPARE(fx.messages(), QStringList{refusal});
    QCOMPARE(fx.service.calls(kLookUp).size(), batch ? 0 : 1);
    QCOMPARE(host->list->numberList(), batch ? QStringList{"BAD-1"} : QStringList{});
    QCOMPARE(host->field->text(), QStringLiteral("BAD-1"));
    QCOMPARE(host->field->selectedText(), QStringLiteral("BAD-1"));
    QCOMPARE(fx.errorTones(), batch ? 0 : 1);
}

void tst_StationFrame::batchList()
{
    StationFixture fx;
    auto host = openHost(fx, HostSetup::inMode(true));
    BatchCommitWidget *list = host->list;
    QCOMPARE(list->parentWidget(), host->pages->widget(1));

    // An empty list is not committed: the station's text, nothing sent.
    QTest::mouseClick(list->btn_commit, Qt::LeftButton);
    QTRY_COMPARE(fx.messages(), QStringList{kEmptyCommit});
    QVERIFY(host->commitsEnded.isEmpty());

    // Enter collects, trimmed; a blank Enter adds nothing; nothing is sent.
    for (const QString &number : QStringList{" SF-1", "   ", "sf-2 "})
        typeScan(number);
    QCOMPARE(list->numberList(), (QStringList{"SF-1", "sf-2"}));
    QVERIFY(host->field->text().trimmed().isEmpty());

    // A number listed already is refused and stays selected for correction;
    // the next scan replaces it.
    typeScan(QStringLiteral("SF-1"));
    QTRY_COMPARE(fx.messages().size(), 2);
    QCOMPARE(fx.messages().last(), kDuplicate);
    QTRY_COMPARE(host->field->selectedText(), QStringLiteral("SF-1"));
    QCOMPARE(list->numberList(), (QStringList{"SF-1", "sf-2"}));
    typeScan(QStringLiteral("SF-3"));
    QCOMPARE(list->numberList(), (QStringList{"SF-1", "sf-2", "SF-3"}));
    QVERIFY(host->field->text().isEmpty());

    // After a delete the scanner goes on into the field.
    QTreeWidget *tree = list->treeWidget();
    QTest::mouseClick(tree->itemWidget(tree->topLevelItem(0), 2)->findChild<QPushButton *>(), Qt::LeftButton);
    QCOMPARE(list->numberList(), (QStringList{"sf-2", "SF-3"}));
    QCOMPARE(QApplication::focusWidget(), host->field);
    typeScan(QStringLiteral("SF-4"));
    QCOMPARE(list->numberList(), (QStringList{"sf-2", "SF-3", "SF-4"}));
    QVERIFY(fx.service.journal().isEmpty());
    QCOMPARE(fx.successTones() + fx.errorTones(), 0);
}

void tst_StationFrame::batchSwitch_data()
{
    QTest::addColumn<bool>("storedAtOpening");
    QTest::addColumn<bool>("storeWorks");
    QTest::newRow("single mode, switched on") << false << true;
    QTest::newRow("batch mode, switched off") << true << true;
    QTest::newRow("setting not saved: told") << false << false;
}

void tst_StationFrame::batchSwitch()
{
    QFETCH(bool, storedAtOpening);
    QFETCH(bool, storeWorks);
    StationFixture fx;
    auto host = openHost(fx, HostSetup::inMode(storedAtOpening));
    host->storeWorks = storeWorks;
    QCOMPARE(host->batchSwitch->isChecked(), storedAtOpening);
    QCOMPARE(host->pages->currentIndex(), storedAtOpening ? 1 : 0);
    // Drawn as a picture switch that never takes the scanner's keys.
    QVERIFY(host->batchSwitch->isCheckable());
    QCOMPARE(host->batchSwitch->focusPolicy(), Qt::NoFocus);
    QCOMPARE(host->batchSwitch->size(), QSize(52, 26));

    QSignalSpy changed(host->frame, &Varo_StationFrame::batchModeChanged);
    QTest::mouseClick(host->batchSwitch, Qt::LeftButton);
    const bool on = !storedAtOpening;
    QCOMPARE(host->batchSwitch->isChecked(), on);
    QCOMPARE(host->pages->currentIndex(), on ? 1 : 0);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().toBool(), on);
    QCOMPARE(host->stored(), storeWorks ? on : storedAtOpening);
    QTRY_COMPARE(fx.messages(), storeWorks ? QStringList{} : QStringList{Varo_Call::settingsNotSavedText()});
    QCOMPARE(QApplication::focusWidget(), host->field);

    // Enter follows the stored mode.
    typeScan(QStringLiteral("SF-9"));
    if (host->stored()) {
        QCOMPARE(host->list->numberList(), QStringList{"SF-9"});
        QVERIFY(fx.service.journal().isEmpty());
    } else {
        QTRY_COMPARE(lookedUp(fx.service), QStringList{"SF-9"});
        QVERIFY(host->list->numberList().isEmpty());
    }
}

void tst_StationFrame::commitStopsAndGoesOn_data()
{
    QTest::addColumn<bool>("commitAll");
    QTest::addColumn<QList<QStringList>>("firstSent");
    QTest::addColumn<QStringList>("listAfterFirst");
    QTest::addColumn<QList<QStringList>>("secondSent");

    // One number at a time: the numbers done leave the list at once, so the
    // list keeps exactly the numbers not done and the next commit sends those.
    QTest::newRow("one request per number")
        << false << QList<QStringList>{{"N1"}, {"N2"}, {"N3"}} << QStringList{"N3", "N4", "n5"}
        << QList<QStringList>{{"N3"}, {"N4"}, {"n5"}};
    // One request for all: the list leaves whole or stays whole.
    QTest::newRow("one request for the list")
        << true << QList<QStringList>{{"N1", "N2", "N3", "N4", "n5"}} << QStringList{"N1", "N2", "N3", "N4", "n5"}
        << QList<QStringList>{{"N1", "N2", "N3", "N4", "n5"}};
}

void tst_StationFrame::commitStopsAndGoesOn()
{
    QFETCH(bool, commitAll);
    QFETCH(QList<QStringList>, firstSent);
    QFETCH(QStringList, listAfterFirst);
    QFETCH(QList<QStringList>, secondSent);
    StationFixture fx;
    auto failing = std::make_shared<QStringList>(QStringList{"N3"});
    HostSetup setup = HostSetup::inMode(true);
    setup.commitAll = commitAll;
    auto host = openHost(fx, setup, failing);
    fx.service.setReply(kCount, RouterReply::json({{"count", "2"}}));
    const QStringList numbers{"N1", "N2", "N3", "N4", "n5"};
    for (const QString &number : numbers)
        typeScan(number);
    QCOMPARE(host->list->numberList(), numbers);

    QTest::mouseClick(host->list->btn_commit, Qt::LeftButton);
    QTRY_COMPARE(host->commitsEnded, QList<bool>{false});
    QCOMPARE(fx.messages(), QStringList{"提交失败!\nN3不能提交"});
    QCOMPARE(passed(fx.service), firstSent);
    QCOMPARE(host->list->numberList(), listAfterFirst);
    QCOMPARE(fx.successTones(), firstSent.size() - 1);
    QTRY_COMPARE(badgeText(*host), QStringLiteral("2")); // the station refreshed after the stop

    // N3 can go now: committed again, the commit goes on from the list.
    failing->clear();
    fx.service.clearJournal();
    fx.service.setReply(kCount, RouterReply::json({{"count", "0"}}));
    QTest::mouseClick(host->list->btn_commit, Qt::LeftButton);
    QTRY_COMPARE(host->commitsEnded, (QList<bool>{false, true}));
    QCOMPARE(passed(fx.service), secondSent);
    QVERIFY(host->list->numberList().isEmpty());
    QTRY_COMPARE(badgeText(*host), QStringLiteral("0"));
    QCOMPARE(fx.messages().size(), 1);
    QCOMPARE(QApplication::focusWidget(), host->field);
}

void tst_StationFrame::countBadge_data()
{
    QTest::addColumn<bool>("labelBadge");
    QTest::addColumn<QString>("atOpening");
    QTest::addColumn<RouterReply>("countReply");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("told"); // countShown emitted

    QTest::newRow("button, count as text") << false << "42" << RouterReply::json({{"count", "41"}}) << "41" << true;
    QTest::newRow("label, opened empty") << true << "" << RouterReply::json({{"count", "0"}}) << "0" << true;
    QTest::newRow("label, opened with any text") << true << "n/a" << RouterReply::json({{"count", "3"}}) << "3" << true;
    QTest::newRow("count as a number shows empty") << false << "12" << RouterReply::json({{"count", 7}}) << "" << true;
    QTest::newRow("null count keeps the text")
        << true << "12" << RouterReply::json({{"count", QJsonValue()}}) << "12" << false;
    QTest::newRow("no count keeps the text")
        << false << "12" << RouterReply::json({{"errors", QJsonArray()}}) << "12" << false;
    QTest::newRow("refused, silently") << true << "12" << RouterReply::error("1", "忙") << "12" << false;
    QTest::newRow("no reply at all") << false << "12" << RouterReply::httpStatus(502) << "12" << false;
}

void tst_StationFrame::countBadge()
{
    QFETCH(bool, labelBadge);
    QFETCH(QString, atOpening);
    QFETCH(RouterReply, countReply);
    QFETCH(QString, shown);
    QFETCH(bool, told);
    StationFixture fx;
    HostSetup setup;
    setup.labelBadge = labelBadge;
    setup.count = atOpening;
    auto host = openHost(fx, setup);
    fx.service.setReply(kCount, countReply);
    QCOMPARE(badgeText(*host), atOpening);   // as the main window gave it
    QVERIFY(fx.service.journal().isEmpty()); // nothing asked at opening

    QSignalSpy shownSpy(host->frame, &Varo_StationFrame::countShown);
    typeScan(QStringLiteral("SF-1"));
    QVERIFY(fx.service.waitForCalls(2));
    QCOMPARE(fx.methods(), (QStringList{kLookUp, kCount}));
    QVERIFY(fx.service.lastCall(kCount).signatureOk);
    // The reply has been handled once its sender is gone.
    QTRY_VERIFY(host->findChildren<Varo_Http *>().isEmpty());
    QCOMPARE(badgeText(*host), shown);
    QCOMPARE(shownSpy.size(), told ? 1 : 0);
    QVERIFY(fx.messages().isEmpty()); // the count never speaks
    QCOMPARE(host->frame->countText(), shown);
}

void tst_StationFrame::countQueriesDoNotHoldTheScanner()
{
    StationFixture fx;
    auto host = openHost(fx, HostSetup{});
    fx.service.script(kCount, RouterReply::json({{"count", "8"}}).heldUntilReleased());
    fx.service.script(kCount, RouterReply::json({{"count", "7"}}));

    // The first count waits; the next scans are handled meanwhile, and their
    // counts are asked for once, after the first has answered.
    typeScan(QStringLiteral("SF-1"));
    QVERIFY(fx.service.waitForCalls(2));
    typeScan(QStringLiteral("SF-2"));
    typeScan(QStringLiteral("SF-3"));
    QTRY_COMPARE(lookedUp(fx.service), (QStringList{"SF-1", "SF-2", "SF-3"}));
    QCOMPARE(fx.service.calls(kCount).size(), 1);
    QVERIFY(host->field->text().isEmpty());
    QCOMPARE(fx.service.releaseHeld(), 1);
    QTRY_COMPARE(badgeText(*host), QStringLiteral("7"));
    QCOMPARE(fx.methods(), (QStringList{kLookUp, kCount, kLookUp, kLookUp, kCount}));
    QVERIFY(fx.messages().isEmpty());
}

void tst_StationFrame::secondClickOnTheNumberPlacesTheCursor_data()
{
    secondClickRows();
}

// A number left selected in the station's number field after a message: a
// first click on it leaves it selected, a second places the cursor where it
// falls, to edit, however soon it follows. The number stays as it was.
void tst_StationFrame::secondClickOnTheNumberPlacesTheCursor()
{
    QFETCH(int, after);
    StationFixture fx;
    auto host = openHost(fx, HostSetup());
    const QString number = QStringLiteral("ZT7300000017");
    host->field->setText(number);
    host->frame->keepScan();
    QTRY_COMPARE(QApplication::focusWidget(), host->field);
    QCOMPARE(host->field->selectedText(), number);

    const int fell = clickTwiceInTheMiddle(host->field, after);

    QVERIFY(fell > 0 && fell < number.size());
    QCOMPARE(host->field->cursorPosition(), fell);
    QCOMPARE(host->field->selectedText(), QString());
    QCOMPARE(host->field->text(), number);
    QVERIFY(fx.service.calls(kLookUp).isEmpty());
}

QTEST_MAIN(tst_StationFrame)
#include "tst_stationframe.moc"
