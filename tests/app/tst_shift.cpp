// An operator's shift rather than a case: from one seed, a generator plays
// scans at a scanner's paces, numbers and weights typed by a person who
// hesitates, clicks, Escape, F5, Tab and F3, stations and the waybill list
// opened and left, questions answered, and replies that come at once or
// seconds later or close the connection with no reply byte, interleaved as
// they fall. On top of that it plays, from a second stream of the same seed,
// what the first rarely reaches: a person's Return 0.1 to 1 s after a scan
// (also under the refund, the weight and the exit question), a person's
// typing begun while a call runs (one key, a look at the label of up to a
// second, the rest unevenly; right behind a burst, across the reply), a
// weight left in its field before a waybill typed by hand, and 拦截,
// 填充单号 and 更改物流公司 in 打印物流单 with scans after them. Then the
// shift goes on with plays of a third stream, so that the steps a seed
// played before stay as they were: a person's number or weight whose last
// keys and Return roll at a scanner's pace, a reason typed as 拦截 opens,
// scans under the item check's messages and back to back with the scan
// that opens it, a scan and a habit Return under a refusal, and replies
// that find nothing or cannot be read (an HTML page, a cut JSON body). A
// shift may begin with a real login, a number scanned or typed under its
// cover. Last, after every step it played before, it plays one play of a
// fourth stream: a change refused by a reply whose "errors" is text, an
// object with a message or without, or a list of strings (出库's ship,
// 打包's pack, 称重's weight, 扫描's F5); a person's number typed unevenly
// (57 to 250 ms a key, a quick pair inside) on one of 设置's combo boxes,
// closed or with its list open; pick lists and other numbers scanned into
// 二次分拣确认's detail, then Escape or 确定; or, in the full-screen edition,
// a window closed by Escape or its title bar's home button with a scan at
// 0.5 to 2 ms a key 0.5 to 2 ms behind. A login may type its account
// into the account's open list after the password, unevenly or as a
// burst, and send it with a Return a second later. The shift ends with one
// play of a fifth stream: BackSpace, Left, Tab, F3 or F5 20 to 60 ms after
// a person's quick pair of keys; a person's last two to five keys rolled at
// 30 to 60 ms after a pause over a second; a waybill, its items and F5 at
// 0.5 ms a key as 扫描's item check opens; a scan 0 to 100 ms behind the
// click that opens a station; scans 0.1 to 1 s before a station's call is
// answered. The main window, its
// stations and the sample service run for real over HTTP; the keys carry
// exact times and the key guard's clock follows them, so a seed plays the
// same way each time.
//
// What must hold whatever the interleaving:
// - one request on the wire per action: the service never receives one
//   signed request twice, and no step is sent more often than the operator
//   entered its number or acted;
// - every number the service receives is one the operator typed or scanned
//   whole: never a part of one, never two glued;
// - the login sends the account and the password as typed;
// - a number scanned or typed at a station is sent, told in a message or
//   stands whole in a field; no message tells a part of one, no number field
//   is left holding a part of one, and a run 称重's weight field refuses
//   leaves the field as it stood;
// - a question closes only when the operator answers it, by a click or by a
//   Return the README allows (pressed after it showed, a second or more
//   after the last key of a typing, its Return too, whether typed before or
//   after it showed, or after a typing of one or two keys);
//   a message only by a click or a Return that ends no scan or number;
//   nothing is held that the operator did not say 是 or 拦截 to, and the
//   program never quits;
// - a scan right after 拦截, 填充单号 or 更改物流公司 closed lands in
//   物流单号 (or is searched or told), never on a button that drops it;
// - a number typed while a window worked, asked or opened (under the
//   login's cover too) is sent, told in words or stands in a field, never
//   told by a tone alone; every number the log says was kept and not acted
//   on was also told or stood in a field; no message and no log line tells
//   the password;
// - a message, a refusal too, closes on a Return only as a question does,
//   and a person's lone Return a second after the last key closes it;
// - a reason typed as 拦截 opens is sent exactly as typed, and none of it
//   lands in the list;
// - a reply that finds nothing is told with the station's words and the
//   error tone; a dropped reply, or an unreadable one to a call that changes
//   something, is told as of unknown outcome; an unreadable reply to a
//   lookup is told as a failure;
// - a refusal in any shape is told in its words (a list by its first, an
//   object without a message as of unknown outcome), and nothing it
//   refused is shown or marked as done: no success words, no success tone,
//   no mark sent;
// - a person's typing of three keys or more ended by Return on a combo box
//   or a list picks nothing and is told; 设置's combo boxes show what they
//   showed as it opened unless a typing there ended as a pick does;
// - a scan right behind a window's close is told whole at the main window,
//   and its Return opens nothing there;
// - no settings file holds a value the operator did not type or choose
//   (print.config: what 设置 showed, or picked by a typing that ended);
// - keys take effect in the order pressed: a person's keys, BackSpace and
//   Left among them, give what the field holds or the service receives,
//   and F3 or F5 right behind them acts on all of them;
// - the event loop answers (a zero-timer fires) within a second of every
//   step and every reply; one that never answers ends the test with the
//   seed's steps rather than hang it;
// - once the keys have stopped, no number field grows but by a number
//   entered whole put back;
// - no message and no log line holds a part of the password (three
//   characters or more, but for what the account holds too).
//
// Each fault names what broke and the step it broke at.
//
// A failing seed prints its steps, to be made a row of a case table. More
// seeds by hand: VARO_SHIFT_SEEDS="1-300,977" (and VARO_SHIFT_STEPS for
// longer shifts).

#include "app/Varo_Dlg_Login.h"
#include "app/Varo_Dlg_Main.h"

#include "lists/Varo_Dlg_Print_Freight.h"
#include "platform/Varo_Process.h"
#include "printing/Varo_PrintConfig.h"
#include "service/ApiRequest.h"
#include "service/Varo_Session.h"
#include "tests/support/AppTestHelpers.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/ListTestHelpers.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PointerGestures.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/SampleRun.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestRouterService.h"
#include "widgets/MoveHeaderTreeWidget.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_Dlg_Http.h"
#include "widgets/Varo_Dlg_Message.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_StationFrame.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVector>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <utility>

using namespace varo::test;

namespace {

// How the shift's loop ended: the test left it, or gave up on it.
constexpr int kShiftDone = 7;
constexpr int kShiftStuck = 8;
// A shift that has not ended after this long (real time) is stuck.
constexpr int kStuckAfterMs = 30000;
// A reply that changes nothing the test can see has been handled by now.
constexpr int kSettleMs = 1500;
constexpr int kDefaultSteps = 24;
// The shift's clock moves on by at most this much a turn of the loop.
constexpr int kClockStepMs = 200;
// Real time the key guard takes to see a pause that ends a run (its timer
// after the run's gap, then two looks).
constexpr int kPauseSeenMs = Varo_KeyGuard::kRunGapMs + 100;

// The share of replies (percent) that close the connection with no reply
// byte, as a gateway, a proxy or a restarting server does.
constexpr int kDroppedPercent = 5;
// The share of the stations' replies (percent) in the shift's tail that
// cannot be read: a gateway's page or a cut JSON body.
constexpr int kSpoiledPercent = 4;
// Steps the tail plays between its plays.
constexpr int kTailSteps = 2;
// The event loop answers (a zero-timer fires) this soon after a step, in
// real time; one that has not answered after kHungMs never will: the test
// says so and ends rather than hang.
constexpr int kAnswerMs = 1000;
constexpr int kHungMs = 15000;

// The sample's waybills (to look up, pack, weigh, ship, hold, refuse), item
// barcodes of its outbound lines, and weights near their standard ones.
const QStringList kWaybills = {"ZT7300000001", "ZT7300000005", "ZT7300000009", "ZT7300000013", "SF7300000004",
                               "SF7300000008", "SF7300000012", "JD7300000003", "ZT7300000017", "BS7300000002",
                               "NOPE999"};
const QStringList kItems = {"6901234567892", "6901234567908", "691004502", "692001101", "691002301"};
const QStringList kWeights = {"580", "680", "760", "520", "660", "1250"};
// Paper waybill numbers scanned into 填充单号: no part of any other number.
const QStringList kPaperNumbers = {"PZ90000001", "PZ90000002", "PZ90000003"};

// The main window's buttons that open a window played here.
const QStringList kOpeners = {"btn_scan", "btn_pack", "btn_weight", "btn_outbound", "btn_printFreightOrder"};
const QStringList kOpened = {"Varo_Dlg_Scan", "Varo_Dlg_Pack", "Varo_Dlg_Weigh", "Varo_Dlg_Send",
                             "Varo_Dlg_Print_Freight"};

// The windows played: the stations, the item check and the ship detail
// they open, and the waybill list. Any other (设置, opened by a person's
// Return at the main window) the operator leaves with Escape.
const QStringList kPlayed = {"Varo_Dlg_Scan",          "Varo_Dlg_Scan_Detail", "Varo_Dlg_Pack",
                             "Varo_Dlg_Weigh",         "Varo_Dlg_Send",        "Varo_Dlg_Outbound_Detail",
                             "Varo_Dlg_Print_Freight", "Varo_Dlg_Pick_Confirm_Second_Detail"};
// The waybill list's action windows: played in the plays that open them,
// left with Escape when a shift meets one otherwise.
const QStringList kListActions = {"Varo_Dlg_Input", "Varo_Dlg_Fill_FreightNumber", "Varo_Dlg_ChangeCarrier"};
// Windows only the fourth stream's plays go to, by the main window's button
// that opens each: played while a play is under way, else left with Escape.
const QStringList kPlayOpeners = {"btn_setting",  "btn_confirmPickSecond", "btn_search", "btn_ledSetting"};
const QStringList kPlayOpened = {"Varo_Dlg_Setting", "Varo_Dlg_Pick_Confirm_Second", "Varo_Dlg_Search",
                                 "Varo_Dlg_LedSetting"};

// Parameters that carry what the operator typed.
const QStringList kTypedKeys = {"freightOrderNumber", "feightOrderNumber", "number", "actualWeight", "barcodes"};
// The fields numbers are typed or scanned into.
const QStringList kNumberFields = {"ledt_freight_number", "ledt_freight_order_number", "ledt_package_weight",
                                   "ledt_accesory", "lineEdit_number"};
// Calls made once per number entered: a lookup by a station (a list's query
// pages, a station's does not), and the steps that change the parcel.
const QStringList kOncePerEntry = {"api.warehouse.get.scan",          "api.transpation.freightOrder.find",
                                   "api.warehouse.outboundPass.pack", "api.warehouse.passOutbound.weight",
                                   "api.warehouse.passOutbound.ship", "api.warehouse.outboundHeadByFreightOrder.hold"};
const QString kHold = QStringLiteral("api.warehouse.outboundHeadByFreightOrder.hold");
const QString kUpdate = QStringLiteral("api.transpation.freightOrder.update");
const QString kExitQuestion = QStringLiteral("是否退出？");
// The refund question's word: a 是 to it holds the order.
const QString kHoldWord = QStringLiteral("拦截");
// Questions whose 是 stores a waybill change for each order checked.
const QStringList kUpdateQuestions = {QStringLiteral("是否确认修改？"),
                                      QStringLiteral("新的物流单号设置已完成, 是否开始填充?")};
// The stations' lookups and the steps that change the parcel: the replies
// the tail may spoil.
const QStringList kLookups = {"api.warehouse.get.scan", "api.transpation.freightOrder.find",
                              "api.warehouse.outboundHead.find", "api.master.inventory.item.find"};
const QStringList kChanges = {"api.warehouse.scanPass.batch", "api.warehouse.outboundPass.pack",
                              "api.warehouse.passOutbound.weight", "api.warehouse.passOutbound.ship", kHold};
// Calls that mark something as done once it was: never made on the strength
// of a reply the service refused.
const QStringList kMarks = {"api.warehouse.printOutboundHead.batch", "api.warehouse.printInvoicing.batch",
                            "api.transpation.printFeight.batch", "api.warehouse.printPicking.batch",
                            "api.warehouse.putawayHead.print"};
// What a refusal in each shape says: as text, in an object, in a list.
const QString kRefusalText = QStringLiteral("库存不足,不能发货");
const QString kRefusalMessage = QStringLiteral("单据状态已变更, 请刷新后重试");
const QStringList kRefusalList = {QStringLiteral("库存不足"), QStringLiteral("请联系仓库主管")};
// Words that tell something was done.
bool tellsDone(const QString &text)
{
    return (text.contains(QStringLiteral("成功")) || text.contains(QStringLiteral("完成")))
           && !text.contains(QStringLiteral("失败")) && !text.contains(QStringLiteral("未"));
}
// The sample's account and password: the password is never told or logged.
const QString kLogin = QStringLiteral("api.system.pos.login");
const QString kAccount = QStringLiteral("demo@1001");
const QString kPassword = QStringLiteral("varo-demo");
// The first line of what a dropped or unreadable reply to a change tells.
const QString kUnknownOutcome = Varo_Call::unknownOutcomeText().section(QLatin1Char('\n'), 0, 0);
// What the log says of numbers kept and not acted on: each also told.
const QStringList kKeptInLog = {QStringLiteral("numbers typed while the window worked, not acted on:"),
                                QStringLiteral("numbers typed while a window worked, with no window to take them:")};

// Counts and permissions answer at once: they are the main window's own
// and no key meets them.
bool answeredAtOnce(const QString &method)
{
    return method.contains(QLatin1String("Count")) || method.endsWith(QLatin1String("authorByUserId.find"));
}

// What the operator does besides typing characters.
struct Deed
{
    enum Kind { None, Open, ClickField, Key, Answer, GoTo, Tick, Click, Look, Edition };
    Kind kind = None;
    QString button;             // Open, GoTo: the main window's button (GoTo, empty: the main window);
                                // Click: the widget clicked in the window in front
    Qt::Key key = Qt::Key_unknown; // Key; Answer: Return or Space (unknown: a click)
    bool yes = false;           // Answer by a click: 是, else 否
    int row = 0;                // Tick: the list's row whose check is clicked; Edition: the edition
    bool home = false;          // Look: the main window must be in front, nothing opened by itself

    QString describe() const
    {
        switch (kind) {
        case Open:
            return QStringLiteral("click %1").arg(button);
        case ClickField:
            return QStringLiteral("click the number field");
        case Key:
            return QStringLiteral("press %1").arg(QKeySequence(key).toString());
        case Answer:
            return key == Qt::Key_unknown ? QStringLiteral("answer by clicking %1").arg(yes ? "是" : "否")
                                          : QStringLiteral("answer with %1").arg(QKeySequence(key).toString());
        case GoTo:
            return button.isEmpty() ? QStringLiteral("go back to the main window (否 to a question, Escape)")
                                    : QStringLiteral("go to %1 (否 to a question, Escape, click it)").arg(button);
        case Tick:
            return QStringLiteral("tick row %1 of the list").arg(row + 1);
        case Click:
            return QStringLiteral("click %1").arg(button);
        case Look:
            return home ? QStringLiteral("look at the screen: the main window in front (nothing pressed)")
                        : QStringLiteral("look at the screen (nothing pressed)");
        case Edition:
            return row == 4 ? QStringLiteral("from here the full-screen edition (4): windows open full screen")
                            : QStringLiteral("from here the windowed edition again");
        case None:
            break;
        }
        return QString();
    }
};

// What the service answers in place of a call's reply.
// A refusal whose "errors" is text, an object with a message, one without,
// or a list of plain strings.
enum class Spoil { None, Empty, Html, CutJson, Drop, ErrorsText, ErrorsObject, ErrorsBare, ErrorsStrings };

bool isRefusal(Spoil spoil)
{
    return spoil == Spoil::ErrorsText || spoil == Spoil::ErrorsObject || spoil == Spoil::ErrorsBare
           || spoil == Spoil::ErrorsStrings;
}

QString spoilText(Spoil spoil)
{
    switch (spoil) {
    case Spoil::Empty:
        return QStringLiteral("an empty result");
    case Spoil::Html:
        return QStringLiteral("a gateway's HTML page");
    case Spoil::CutJson:
        return QStringLiteral("a cut JSON body");
    case Spoil::Drop:
        return QStringLiteral("no reply byte");
    case Spoil::ErrorsText:
        return QStringLiteral("a refusal whose \"errors\" is text");
    case Spoil::ErrorsObject:
        return QStringLiteral("a refusal whose \"errors\" is an object with a message");
    case Spoil::ErrorsBare:
        return QStringLiteral("a refusal whose \"errors\" is an object without a message");
    case Spoil::ErrorsStrings:
        return QStringLiteral("a refusal whose \"errors\" is a list of strings");
    case Spoil::None:
        break;
    }
    return QString();
}

// A person's keys other than characters amid a typing: each stands in a
// step's text as a character of its own, never typed.
const QList<std::pair<QChar, Qt::Key>> kEditKeys = {{QChar(0xE000), Qt::Key_Backspace},
                                                     {QChar(0xE001), Qt::Key_Left},
                                                     {QChar(0xE002), Qt::Key_Tab},
                                                     {QChar(0xE003), Qt::Key_F3},
                                                     {QChar(0xE004), Qt::Key_F5}};

Qt::Key editKey(QChar c)
{
    for (const auto &[mark, key] : kEditKeys)
        if (mark == c)
            return key;
    return Qt::Key_unknown;
}

QChar editMark(Qt::Key key)
{
    for (const auto &[mark, edit] : kEditKeys)
        if (edit == key)
            return mark;
    return QChar();
}

// A step's keys as the operator reads them: "58[Backspace]0".
QString keysText(const QString &text)
{
    QString shown;
    for (const QChar c : text)
        shown += editKey(c) == Qt::Key_unknown ? QString(c)
                                               : QStringLiteral("[%1]").arg(QKeySequence(editKey(c)).toString());
    return shown;
}

// One step of the shift: keys typed (a scan or a person's typing), a deed,
// or a scan cut by a deed between two of its keys.
struct Step
{
    int pause = 0;    // ms after the step before ended
    QString text;     // the characters typed, if any
    QList<int> gaps;  // ms before each key after the first, then before Return (absent: no Return)
    bool fast = false; // a fast scanner: two keys a millisecond
    bool scanner = false;
    Deed deed;
    int cutAt = -1; // the deed falls after this many characters, `cutGap` ms after the last
    int cutGap = 0;
    QString play;    // the play this step begins, if any
    bool inPlay = false; // one of a play's steps
    int replyMs = -1; // the reply to the step's first call comes this late (else as drawn)
    Spoil spoil = Spoil::None; // the reply to the next call of `spoilOn` from this step on
    QStringList spoilOn;
    bool login = false;  // at the login: its calls are timed by the play alone
    bool secret = false; // the password
    bool reason = false; // typed into 拦截's reason box
    bool tail = false;   // one of the steps the shift goes on with
    bool behindClose = false; // a scan right behind the key or click that closed a window
    bool more = false;   // one of the fourth stream's plays
    // What the keys give, applied in the order pressed (any one of these):
    // in the field, in a call or in a message.
    QStringList expect;
    bool expectSent = false; // only a call shows it (F3, F5): the field may get the keys late
    bool expectLeft = false; // the field holds it as the step ends (Tab)

    bool hasReturn() const { return fast || (!text.isEmpty() && gaps.size() >= text.size()); }

    QString describe() const
    {
        QString line = QStringLiteral("+%1 ms: ").arg(pause);
        QString reply = replyMs >= 0 ? QStringLiteral(" (its reply after %1 ms)").arg(replyMs) : QString();
        if (spoil != Spoil::None)
            reply += QStringLiteral(" (the next %1 answered with %2)").arg(spoilOn.join(QLatin1Char('/')), spoilText(spoil));
        if (text.isEmpty())
            return line + deed.describe() + reply;
        if (fast)
            line += QStringLiteral("scan \"%1\" at 0.5 ms a key").arg(text);
        else if (scanner)
            line += QStringLiteral("scan \"%1\" at %2 ms a key").arg(text).arg(gaps.value(0));
        else {
            QStringList g;
            for (int i = 0; i < text.size() - 1 && i < gaps.size(); ++i)
                g << QString::number(gaps.at(i));
            line += QStringLiteral("type \"%1\", gaps %2").arg(keysText(text), g.join(QLatin1Char('/')));
        }
        if (gaps.size() >= text.size())
            line += QStringLiteral(", Return +%1").arg(gaps.at(text.size() - 1));
        else if (!fast)
            line += QStringLiteral(", no Return");
        if (cutAt >= 0)
            line += QStringLiteral("; after %1 keys (+%2 ms): %3").arg(cutAt).arg(cutGap).arg(deed.describe());
        return line + reply;
    }
};

using Rng = std::mt19937;

int uniformIn(Rng &rng, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(rng);
}

QString pickFrom(Rng &rng, const QStringList &from)
{
    return from.at(uniformIn(rng, 0, from.size() - 1));
}

// The shift a seed plays.
QList<Step> makeShift(unsigned seed, int steps)
{
    Rng rng(seed);
    auto uniform = [&rng](int low, int high) { return uniformIn(rng, low, high); };
    auto pick = [&rng](const QStringList &from) { return pickFrom(rng, from); };
    auto someDeed = [&](bool inScan) {
        Deed deed;
        const int roll = uniform(0, 99);
        if (roll < (inScan ? 30 : 35)) {
            deed.kind = Deed::Open;
            deed.button = pick(kOpeners);
        } else if (roll < 45) {
            deed.kind = Deed::ClickField;
        } else if (inScan || roll < 75) {
            deed.kind = Deed::Key;
            const Qt::Key keys[] = {Qt::Key_Escape, Qt::Key_Escape, Qt::Key_F5, Qt::Key_Tab, Qt::Key_F3};
            deed.key = keys[uniform(0, 4)];
        } else {
            deed.kind = Deed::Answer;
            const Qt::Key by[] = {Qt::Key_unknown, Qt::Key_unknown, Qt::Key_Return, Qt::Key_Space};
            deed.key = by[uniform(0, 3)];
            deed.yes = uniform(0, 99) < 40;
        }
        return deed;
    };

    QList<Step> shift;
    for (int i = 0; i < steps; ++i) {
        Step step;
        const int when = uniform(0, 99);
        // Right behind the step before, after a moment, or after a while.
        step.pause = when < 25 ? uniform(0, 250) : when < 85 ? uniform(300, 1500) : uniform(1500, 2500);
        const int what = uniform(0, 99);
        if (what < 40) {
            step.scanner = true;
            step.text = uniform(0, 99) < 75 ? pick(kWaybills) : uniform(0, 99) < 70 ? pick(kItems) : pick(kWeights);
            step.fast = uniform(0, 99) < 20;
            if (!step.fast) {
                const int pace = uniform(4, 65);
                for (int k = 0; k < step.text.size(); ++k)
                    step.gaps << pace;
                if (uniform(0, 99) < 35) {
                    step.cutAt = uniform(1, step.text.size() - 1);
                    step.cutGap = uniform(0, pace);
                    step.deed = someDeed(true);
                }
            }
        } else if (what < 60) {
            step.text = uniform(0, 99) < 65 ? pick(kWeights) : pick(kWaybills);
            for (int k = 0; k < step.text.size() - 1; ++k)
                step.gaps << uniform(60, 250);
            // A look at the label before the last key or two, or midway.
            if (step.text.size() > 1 && uniform(0, 99) < 45)
                step.gaps[uniform(qMax(0, step.text.size() - 3), step.text.size() - 2)] = uniform(180, 400);
            step.gaps << uniform(55, 250);
        } else {
            step.deed = someDeed(false);
        }
        shift.append(step);
    }
    return shift;
}

// ---- The plays the shift widens with ----

Step deedStep(int pause, const Deed &deed)
{
    Step step;
    step.pause = pause;
    step.deed = deed;
    return step;
}

Step keyStep(int pause, Qt::Key key)
{
    Deed deed;
    deed.kind = Deed::Key;
    deed.key = key;
    return deedStep(pause, deed);
}

Step goToStep(int pause, const QString &button)
{
    Deed deed;
    deed.kind = Deed::GoTo;
    deed.button = button;
    return deedStep(pause, deed);
}

Step clickStep(int pause, const QString &widget)
{
    Deed deed;
    deed.kind = Deed::Click;
    deed.button = widget;
    return deedStep(pause, deed);
}

Step answerStep(int pause, bool yes)
{
    Deed deed;
    deed.kind = Deed::Answer;
    deed.yes = yes;
    return deedStep(pause, deed);
}

// A scanner's burst (a fast one now and then).
Step burst(Rng &rng, int pause, const QString &text)
{
    Step step;
    step.pause = pause;
    step.scanner = true;
    step.text = text;
    step.fast = uniformIn(rng, 0, 99) < 20;
    const int pace = uniformIn(rng, 4, 40);
    if (!step.fast)
        for (int k = 0; k < text.size(); ++k)
            step.gaps << pace;
    return step;
}

// A slow scanner, 23 to 46 ms a key: still a burst.
Step slowScan(Rng &rng, int pause, const QString &text)
{
    Step step;
    step.pause = pause;
    step.scanner = true;
    step.text = text;
    const int pace = uniformIn(rng, 23, 46);
    for (int k = 0; k < text.size(); ++k)
        step.gaps << pace;
    return step;
}

// A person's typing at 60 to 250 ms a key, unevenly; with a look at the
// label after the first key (300 to 950 ms); with Return 55 to 250 ms after
// the last key.
Step personTyping(Rng &rng, int pause, const QString &text, bool look, bool withReturn)
{
    Step step;
    step.pause = pause;
    step.text = text;
    for (int k = 0; k < text.size() - 1; ++k)
        step.gaps << (k == 0 && look ? uniformIn(rng, 300, 950) : uniformIn(rng, 60, 250));
    if (withReturn)
        step.gaps << uniformIn(rng, 55, 250);
    return step;
}

// A question up, a scan under it and a person's Return 0.1 to 1 s after the
// scan: the Return answers nothing. Then the operator answers by a click.
QList<Step> questionPlay(Rng &rng)
{
    QList<Step> play;
    const int question = uniformIn(rng, 0, 3);
    switch (question) {
    case 0: // the exit question
        play << goToStep(uniformIn(rng, 300, 900), QString()) << keyStep(uniformIn(rng, 300, 900), Qt::Key_Escape);
        play.first().play = QStringLiteral("the exit question, a scan and a Return under it");
        break;
    case 1: // 打包's refund question
        play << goToStep(uniformIn(rng, 300, 900), QStringLiteral("btn_pack"))
             << burst(rng, uniformIn(rng, 400, 900), QStringLiteral("SF7300000012"));
        play.first().play = QStringLiteral("打包's refund question, a scan and a Return under it");
        break;
    case 2: // 称重's refund question
    case 3: { // 称重's weight deviation question
        const bool refund = question == 2;
        play << goToStep(uniformIn(rng, 300, 900), QStringLiteral("btn_weight"))
             << burst(rng, uniformIn(rng, 400, 900),
                      refund ? QStringLiteral("ZT7300000009") : QStringLiteral("SF7300000004"))
             << personTyping(rng, uniformIn(rng, 600, 1200), refund ? QStringLiteral("680") : QStringLiteral("1250"),
                             true, true);
        play.first().play = refund ? QStringLiteral("称重's refund question, a scan and a Return under it")
                                   : QStringLiteral("称重's weight question, a scan and a Return under it");
        break;
    }
    }
    const QString next = pickFrom(rng, kWaybills);
    play << (uniformIn(rng, 0, 99) < 70 ? burst(rng, uniformIn(rng, 700, 1500), next)
                                         : slowScan(rng, uniformIn(rng, 700, 1500), next))
         << keyStep(uniformIn(rng, 100, 1000), Qt::Key_Return)
         << answerStep(uniformIn(rng, 800, 1500), uniformIn(rng, 0, 99) < 40);
    return play;
}

// A burst at a station whose reply takes 0.3 to 2.5 s, and a person's
// typing begun as the call runs: right behind the burst or a moment later,
// with a look at the label, often across the reply.
QList<Step> typingPlay(Rng &rng)
{
    struct Station
    {
        const char *button;
        QStringList scans;   // looked up
        QStringList typed;   // typed by the person as the lookup runs
    };
    static const Station stations[] = {
        {"btn_weight", {"SF7300000004", "JD7300000003", "ZT7300000009"}, {"580", "560", "680", "ZT7300000009"}},
        {"btn_outbound", {"SF7300000008", "ZT7300000005"}, {"ZT7300000005", "SF7300000008", "JD7300000003"}},
        {"btn_pack", {"ZT7300000005", "SF7300000012"}, {"ZT7300000001", "SF7300000004", "ZT7300000005"}},
        {"btn_scan", {"ZT7300000001", "ZT7300000017"}, {"6901234567892", "ZT7300000013"}},
    };
    const Station &at = stations[uniformIn(rng, 0, 3)];
    QList<Step> play;
    play << goToStep(uniformIn(rng, 300, 900), QLatin1String(at.button));
    Step scan = burst(rng, uniformIn(rng, 300, 900), pickFrom(rng, at.scans));
    scan.replyMs = uniformIn(rng, 300, 2500);
    play << scan;
    // Right behind the burst, or a moment later.
    const int pause = uniformIn(rng, 0, 99) < 50 ? uniformIn(rng, 0, 150) : uniformIn(rng, 150, 700);
    play << personTyping(rng, pause, pickFrom(rng, at.typed), true, true);
    play.first().play = QStringLiteral("a person types as %1's lookup runs").arg(QLatin1String(at.button));
    return play;
}

// 称重: a person's weight left in its field, a pause, then a waybill typed
// by hand into the weight field: refused at its Return, the weight stays.
QList<Step> weightLeftPlay(Rng &rng)
{
    QList<Step> play;
    Step scan = burst(rng, uniformIn(rng, 300, 900), QStringLiteral("SF7300000004"));
    scan.replyMs = uniformIn(rng, 0, 600);
    play << goToStep(uniformIn(rng, 300, 900), QStringLiteral("btn_weight")) << scan
         << personTyping(rng, uniformIn(rng, 700, 1200), pickFrom(rng, {"580", "560", "600"}), false, false)
         << personTyping(rng, uniformIn(rng, 1100, 1800), QStringLiteral("ZT7300000013"), false, true);
    play.first().play = QStringLiteral("称重: a weight left in its field, then a waybill typed by hand there");
    return play;
}

// 打印物流单 opened, F3, a row ticked.
QList<Step> listOpened(Rng &rng)
{
    // Waybills the list shows (neither printed nor shipped in the sample).
    static const QStringList listed = {"ZT7300000001", "JD7300000003", "SF7300000004", "ZT7300000009",
                                       "ZT7300000013", "ZT7300000017", "BS7300000002"};
    QList<Step> play;
    play << goToStep(uniformIn(rng, 300, 900), QStringLiteral("btn_printFreightOrder"));
    // A slow scanner right behind the click that opened it: F3 then
    // searches that waybill alone, else every order not printed.
    const bool scanned = uniformIn(rng, 0, 99) < 40;
    if (scanned)
        play << slowScan(rng, uniformIn(rng, 0, 150), pickFrom(rng, listed));
    Deed tick;
    tick.kind = Deed::Tick;
    tick.row = scanned ? 0 : uniformIn(rng, 0, 2);
    play << keyStep(uniformIn(rng, 400, 900), Qt::Key_F3) << deedStep(uniformIn(rng, 600, 1200), tick);
    return play;
}

// The list's window closed: the operator watches the list come back, scans
// (the number must land in 物流单号), and F3.
QList<Step> listScanAfter(Rng &rng)
{
    Deed look;
    look.kind = Deed::Look;
    QList<Step> play;
    play << deedStep(uniformIn(rng, 300, 700), look) << burst(rng, uniformIn(rng, 300, 1000), pickFrom(rng, kWaybills));
    if (uniformIn(rng, 0, 99) < 40)
        play << keyStep(uniformIn(rng, 100, 1000), Qt::Key_Return);
    play << keyStep(uniformIn(rng, 400, 1200), Qt::Key_F3);
    return play;
}

// 打印物流单: a row ticked, 拦截 with a reason, 填充单号 or 更改物流公司, then
// a scan, which must land in 物流单号, and F3.
QList<Step> listPlay(Rng &rng, int round)
{
    QList<Step> play = listOpened(rng);
    QString what;
    switch (uniformIn(rng, 0, 2)) {
    case 0:
        what = QStringLiteral("拦截");
        play << clickStep(uniformIn(rng, 400, 900), QStringLiteral("btn_hold"))
             << clickStep(uniformIn(rng, 500, 900), QStringLiteral("textEdit"))
             << personTyping(rng, uniformIn(rng, 300, 700), QStringLiteral("wrongaddress"), false, false)
             << clickStep(uniformIn(rng, 400, 900), QStringLiteral("btn_confirm"));
        play[play.size() - 2].reason = true;
        break;
    case 1:
        what = QStringLiteral("填充单号");
        play << clickStep(uniformIn(rng, 400, 900), QStringLiteral("btn_fillNumber"))
             << clickStep(uniformIn(rng, 500, 900), QStringLiteral("lineEdit_number"))
             << burst(rng, uniformIn(rng, 300, 800), kPaperNumbers.at(round % kPaperNumbers.size()))
             << clickStep(uniformIn(rng, 400, 900), QStringLiteral("btn_fill"));
        break;
    default:
        what = QStringLiteral("更改物流公司");
        play << clickStep(uniformIn(rng, 400, 900), QStringLiteral("btn_changeCarrier"));
        if (uniformIn(rng, 0, 1) == 0) {
            play << keyStep(uniformIn(rng, 500, 1200), Qt::Key_Escape);
        } else {
            play << keyStep(uniformIn(rng, 500, 900), Qt::Key_Down)
                 << clickStep(uniformIn(rng, 400, 900), QStringLiteral("btn_change"))
                 << answerStep(uniformIn(rng, 500, 900), true) << answerStep(uniformIn(rng, 500, 900), false);
        }
        break;
    }
    play << listScanAfter(rng);
    play.first().play = QStringLiteral("打印物流单: %1, then a scan").arg(what);
    return play;
}

// ---- The plays of the shift's tail ----

// A fast typist's number: 120 to 250 ms a key, its last keys and the Return
// (three to five gaps, one ordinary gap at least) rolled at 30 to 60 ms.
Step rolledTyping(Rng &rng, int pause, const QString &text)
{
    Step step;
    step.pause = pause;
    step.text = text;
    const int rolled = qMin(uniformIn(rng, 3, 5), text.size() - 1);
    for (int k = 0; k < text.size(); ++k)
        step.gaps << (k >= text.size() - rolled ? uniformIn(rng, 30, 60) : uniformIn(rng, 120, 250));
    return step;
}

// A step whose next call of `methods` the service answers with `spoil`.
Step spoiled(Step step, Spoil spoil, const QStringList &methods)
{
    step.spoil = spoil;
    step.spoilOn = methods;
    return step;
}

// Stations the tail's plays go to, with what they refuse by the service's
// word (a number it knows nothing of, a step done already or not due).
struct Station
{
    const char *button;
    const char *refused;
};
const Station kRefusing[] = {{"btn_scan", "NOPE999"},
                             {"btn_outbound", "NOPE999"},
                             {"btn_outbound", "ZT7300000005"},
                             {"btn_pack", "SF7300000004"},
                             {"btn_weight", "NOPE999"}};

// 称重's weight or a waybill typed by hand whose last keys roll.
QList<Step> rolledPlay(Rng &rng)
{
    QList<Step> play;
    if (uniformIn(rng, 0, 99) < 50) {
        Step scan = burst(rng, uniformIn(rng, 300, 900), pickFrom(rng, {"SF7300000004", "JD7300000003"}));
        scan.replyMs = uniformIn(rng, 0, 600);
        play << goToStep(uniformIn(rng, 300, 900), QStringLiteral("btn_weight")) << scan
             << rolledTyping(rng, uniformIn(rng, 700, 1500), pickFrom(rng, {"1580", "580", "560", "1250"}));
        play.first().play = QStringLiteral("称重: a weight whose last keys roll");
        return play;
    }
    const Station &at = kRefusing[uniformIn(rng, 0, 4)];
    play << goToStep(uniformIn(rng, 300, 900), QLatin1String(at.button))
         << rolledTyping(rng, uniformIn(rng, 500, 1200), pickFrom(rng, kWaybills));
    play.first().play = QStringLiteral("%1: a waybill typed by hand, its last keys rolled").arg(QLatin1String(at.button));
    return play;
}

// 打印物流单: a row ticked, 拦截, and its reason typed 0 to 0.45 s after the
// click at a person's uneven pace (now and then a look at the label
// mid-word), 确定, then a scan.
QList<Step> holdReasonPlay(Rng &rng)
{
    QList<Step> play = listOpened(rng);
    Step reason = personTyping(rng, uniformIn(rng, 0, 450),
                               pickFrom(rng, {"damaged", "broken", "fragile", "leaking", "wrongaddress"}), false, false);
    if (uniformIn(rng, 0, 99) < 40)
        reason.gaps[uniformIn(rng, 1, reason.text.size() - 3)] = uniformIn(rng, 300, 900);
    reason.reason = true;
    play << clickStep(uniformIn(rng, 400, 900), QStringLiteral("btn_hold")) << reason
         << clickStep(uniformIn(rng, 500, 1000), QStringLiteral("btn_confirm")) << listScanAfter(rng);
    play.first().play = QStringLiteral("打印物流单: 拦截, its reason typed as it opens");
    return play;
}

// 扫描's item check: a waybill scanned back to back with the one that opens
// it, or under its "扫描数量超限！" or F5's refusal (a habit Return then);
// the message answered by a lone Return, the check left with Escape.
QList<Step> itemCheckPlay(Rng &rng)
{
    QList<Step> play;
    Step opens = burst(rng, uniformIn(rng, 300, 900), pickFrom(rng, {"ZT7300000001", "ZT7300000013"}));
    opens.replyMs = uniformIn(rng, 0, 800);
    play << goToStep(uniformIn(rng, 300, 900), QStringLiteral("btn_scan")) << opens;
    const QString other = pickFrom(rng, {"ZT7300000005", "SF7300000008", "JD7300000003", "ZT7300000017"});
    const int how = uniformIn(rng, 0, 2);
    if (how == 0) {
        play << burst(rng, uniformIn(rng, 0, 60), other);
        play.first().play = QStringLiteral("扫描: a waybill back to back with the one that opens the item check");
    } else {
        if (how == 1) {
            const QString item = opens.text == QLatin1String("ZT7300000001") ? QStringLiteral("6901234567892")
                                                                             : QStringLiteral("691004502");
            for (int k = 0; k < 3; ++k)
                play << burst(rng, uniformIn(rng, 400, 900), item);
        } else {
            play << keyStep(uniformIn(rng, 700, 1200), Qt::Key_F5);
        }
        play << burst(rng, uniformIn(rng, 200, 900), other);
        if (uniformIn(rng, 0, 99) < 60)
            play << keyStep(uniformIn(rng, 200, 950), Qt::Key_Return);
        play << keyStep(uniformIn(rng, 1100, 1800), Qt::Key_Return);
        play.first().play = how == 1 ? QStringLiteral("扫描: a waybill under the item check's \"扫描数量超限！\"")
                                     : QStringLiteral("扫描: a waybill under the item check's refusal of F5");
    }
    play << keyStep(uniformIn(rng, 600, 1200), Qt::Key_Escape);
    return play;
}

// A refusal: a scan typed right before it shows or under it, a habit
// Return 0.2 to 0.95 s after that scan (closes nothing), then a lone Return
// a second after it (closes it).
QList<Step> refusalPlay(Rng &rng)
{
    const Station &at = kRefusing[uniformIn(rng, 0, 4)];
    QList<Step> play;
    Step refused = burst(rng, uniformIn(rng, 300, 900), QLatin1String(at.refused));
    refused.replyMs = uniformIn(rng, 300, 1500);
    play << goToStep(uniformIn(rng, 300, 900), QLatin1String(at.button)) << refused
         << burst(rng, uniformIn(rng, 0, 1500), pickFrom(rng, kWaybills))
         << keyStep(uniformIn(rng, 200, 950), Qt::Key_Return) << keyStep(uniformIn(rng, 1100, 1800), Qt::Key_Return);
    play.first().play = QStringLiteral("%1 refuses %2: a scan and a habit Return under it")
                            .arg(QLatin1String(at.button), QLatin1String(at.refused));
    return play;
}

// A lookup the service finds nothing under: 出库 in both modes, 扫描, 打包's
// accessory field.
QList<Step> notFoundPlay(Rng &rng)
{
    QList<Step> play;
    const QString waybill = pickFrom(rng, {"ZT7300000005", "SF7300000008", "JD7300000003", "ZT7300000017"});
    switch (uniformIn(rng, 0, 3)) {
    case 0:
        play << goToStep(uniformIn(rng, 300, 900), QStringLiteral("btn_outbound"))
             << spoiled(burst(rng, uniformIn(rng, 300, 900), waybill), Spoil::Empty,
                        {"api.transpation.freightOrder.find"});
        play.first().play = QStringLiteral("出库 finds nothing");
        break;
    case 1:
        play << goToStep(uniformIn(rng, 300, 900), QStringLiteral("btn_outbound"))
             << clickStep(uniformIn(rng, 400, 900), QStringLiteral("btn_is_actualOutbound"))
             << spoiled(burst(rng, uniformIn(rng, 400, 900), waybill), Spoil::Empty,
                        {"api.warehouse.outboundHead.find"});
        play.first().play = QStringLiteral("出库 by actual quantities finds nothing");
        break;
    case 2:
        play << goToStep(uniformIn(rng, 300, 900), QStringLiteral("btn_scan"))
             << spoiled(burst(rng, uniformIn(rng, 300, 900), waybill), Spoil::Empty, {"api.warehouse.get.scan"});
        play.first().play = QStringLiteral("扫描 finds nothing");
        break;
    default:
        play << goToStep(uniformIn(rng, 300, 900), QStringLiteral("btn_pack"))
             << clickStep(uniformIn(rng, 400, 900), QStringLiteral("btn_accesory"))
             << burst(rng, uniformIn(rng, 400, 900), waybill)
             << spoiled(burst(rng, uniformIn(rng, 600, 1200), pickFrom(rng, kItems)), Spoil::Empty,
                        {"api.master.inventory.item.find"});
        play.first().play = QStringLiteral("打包's accessory field finds nothing");
        break;
    }
    if (uniformIn(rng, 0, 99) < 50)
        play << keyStep(uniformIn(rng, 200, 950), Qt::Key_Return);
    play << answerStep(uniformIn(rng, 800, 1500), false);
    return play;
}

// A reply that cannot be read: to a weight, a ship, a pack, a hold (told as
// of unknown outcome) or a lookup (told as failed).
QList<Step> unreadablePlay(Rng &rng)
{
    const Spoil spoil = uniformIn(rng, 0, 1) == 0 ? Spoil::Html : Spoil::CutJson;
    QList<Step> play;
    QString what;
    switch (uniformIn(rng, 0, 4)) {
    case 0:
    case 1: { // a weight, or the hold its refund question asks for
        const bool hold = uniformIn(rng, 0, 1) == 0;
        play << goToStep(uniformIn(rng, 300, 900), QStringLiteral("btn_weight"))
             << burst(rng, uniformIn(rng, 300, 900), hold ? QStringLiteral("ZT7300000009") : QStringLiteral("SF7300000004"))
             << personTyping(rng, uniformIn(rng, 700, 1200), hold ? QStringLiteral("680") : QStringLiteral("580"), false,
                             true);
        if (hold)
            play << answerStep(uniformIn(rng, 800, 1500), true);
        play.last() = spoiled(play.last(), spoil, {hold ? kHold : QStringLiteral("api.warehouse.passOutbound.weight")});
        what = hold ? QStringLiteral("称重's hold") : QStringLiteral("称重's weight");
        break;
    }
    case 2:
        play << goToStep(uniformIn(rng, 300, 900), QStringLiteral("btn_outbound"))
             << spoiled(burst(rng, uniformIn(rng, 300, 900), pickFrom(rng, {"SF7300000008", "JD7300000003"})), spoil,
                        {"api.warehouse.passOutbound.ship"});
        what = QStringLiteral("出库's ship");
        break;
    case 3:
        play << goToStep(uniformIn(rng, 300, 900), QStringLiteral("btn_pack"))
             << spoiled(burst(rng, uniformIn(rng, 300, 900), pickFrom(rng, {"ZT7300000005", "ZT7300000017"})), spoil,
                        {"api.warehouse.outboundPass.pack"});
        what = QStringLiteral("打包's pack");
        break;
    default: {
        const Station &at = kRefusing[uniformIn(rng, 0, 4)];
        play << goToStep(uniformIn(rng, 300, 900), QLatin1String(at.button))
             << spoiled(burst(rng, uniformIn(rng, 300, 900), pickFrom(rng, kWaybills)), spoil, kLookups);
        what = QStringLiteral("%1's lookup").arg(QLatin1String(at.button));
        break;
    }
    }
    play << answerStep(uniformIn(rng, 800, 1500), false);
    play.first().play = QStringLiteral("%1 answered with %2").arg(what, spoilText(spoil));
    return play;
}

// The shift begins at the login: the account, the password and its Return,
// then a scan or a person's number under "登录中...", told on the main window.
QList<Step> loginPlay(Rng &rng)
{
    QList<Step> play;
    play << clickStep(uniformIn(rng, 300, 700), QStringLiteral("m_Edit"))
         << personTyping(rng, uniformIn(rng, 300, 700), kAccount, false, false)
         << clickStep(uniformIn(rng, 400, 900), QStringLiteral("ledt_pwd"));
    Step password = personTyping(rng, uniformIn(rng, 300, 700), kPassword, false, true);
    password.secret = true;
    password.replyMs = uniformIn(rng, 800, 2500);
    play << password;
    const QString number = pickFrom(rng, kWaybills);
    play << (uniformIn(rng, 0, 99) < 60 ? burst(rng, uniformIn(rng, 0, 600), number)
                                         : personTyping(rng, uniformIn(rng, 100, 500), number, false, true))
         << answerStep(uniformIn(rng, 800, 1500), false);
    for (Step &step : play)
        step.login = true;
    play.first().play = QStringLiteral("the login, a number under its cover");
    return play;
}

// The shift widened: a person's Return 0.1 to 1 s after some of its scans,
// and two or three plays put between its steps. From a stream of its own,
// so that the steps a seed played before stay as they were.
//
// Puts a play between the steps from `from` on, never between a scan and
// the Return behind it nor inside another play.
void insertPlay(QList<Step> &shift, QList<Step> play, Rng &rng, int from)
{
    int at = uniformIn(rng, from, shift.size());
    while (at < shift.size()
           && ((shift.at(at).inPlay && shift.at(at).play.isEmpty())
               || (!shift.at(at).inPlay && shift.at(at).text.isEmpty() && shift.at(at).deed.kind == Deed::Key
                   && shift.at(at).deed.key == Qt::Key_Return)))
        ++at;
    for (int k = 0; k < play.size(); ++k) {
        play[k].inPlay = true;
        shift.insert(at + k, play.at(k));
    }
}

// A person's Return 0.1 to 1 s after some of the scans from `from` on.
void addHabitReturns(QList<Step> &shift, Rng &rng, int from)
{
    for (int i = shift.size() - 1; i >= from; --i)
        if (shift.at(i).scanner && uniformIn(rng, 0, 99) < 30)
            shift.insert(i + 1, keyStep(uniformIn(rng, 100, 1000), Qt::Key_Return));
}

// The shift goes on with a few steps of its own and one play of
// the cases above, from a third stream; it may have begun with a login.
QList<Step> widenTail(QList<Step> shift, unsigned seed)
{
    Rng rng(seed ^ 0x85ebca6bu);
    const int from = int(shift.size());
    shift += makeShift(seed ^ 0xc2b2ae35u, kTailSteps);
    addHabitReturns(shift, rng, from);
    // Unreadable replies take two of the seven draws.
    using Play = QList<Step> (*)(Rng &);
    static const Play plays[] = {rolledPlay,  holdReasonPlay, itemCheckPlay, refusalPlay,
                                 notFoundPlay, unreadablePlay, unreadablePlay};
    insertPlay(shift, plays[uniformIn(rng, 0, 6)](rng), rng, from);
    for (int i = from; i < shift.size(); ++i)
        shift[i].tail = true;
    if (uniformIn(rng, 0, 99) < 25) {
        QList<Step> login = loginPlay(rng);
        for (int k = 0; k < login.size(); ++k)
            login[k].inPlay = true;
        shift = login + shift;
    }
    return shift;
}

// ---- The plays of the fourth stream ----

// A person's typing at 57 to 250 ms a key, unevenly, with a quick pair
// inside (30 to 60 ms), then Return 55 to 250 ms after the last key.
Step unevenTyping(Rng &rng, int pause, const QString &text)
{
    Step step = personTyping(rng, pause, text, false, true);
    for (int k = 0; k < text.size() - 1; ++k)
        step.gaps[k] = uniformIn(rng, 57, 250);
    if (text.size() > 2)
        step.gaps[uniformIn(rng, 0, text.size() - 2)] = uniformIn(rng, 30, 60);
    return step;
}

// A change a station asks for, refused with "errors" in one of its shapes:
// told with the refusal's words, and nothing shown or marked as done. The
// parcels are ones the rest of the shift leaves alone where the sample has
// them (weighed ones to ship), so that the change is asked for.
QList<Step> refusalShapePlay(Rng &rng)
{
    static const Spoil shapes[] = {Spoil::ErrorsText, Spoil::ErrorsObject, Spoil::ErrorsBare, Spoil::ErrorsStrings};
    const Spoil shape = shapes[uniformIn(rng, 0, 3)];
    QList<Step> play;
    QString what;
    switch (uniformIn(rng, 0, 3)) {
    case 0:
        play << goToStep(uniformIn(rng, 300, 900), QStringLiteral("btn_outbound"))
             << spoiled(burst(rng, uniformIn(rng, 300, 900), pickFrom(rng, {"BS7300000006", "DPK300000007"})), shape,
                        {"api.warehouse.passOutbound.ship"});
        what = QStringLiteral("出库's ship");
        break;
    case 1:
        play << goToStep(uniformIn(rng, 300, 900), QStringLiteral("btn_pack"))
             << spoiled(burst(rng, uniformIn(rng, 300, 900), QStringLiteral("ZT7300000005")), shape,
                        {"api.warehouse.outboundPass.pack"});
        what = QStringLiteral("打包's pack");
        break;
    case 2: {
        // Parcels and their standard weights.
        const bool sf = uniformIn(rng, 0, 1) == 0;
        play << goToStep(uniformIn(rng, 300, 900), QStringLiteral("btn_weight"))
             << burst(rng, uniformIn(rng, 300, 900), sf ? QStringLiteral("SF7300000004") : QStringLiteral("JD7300000003"))
             << spoiled(personTyping(rng, uniformIn(rng, 700, 1200), sf ? QStringLiteral("580") : QStringLiteral("560"),
                                     false, true),
                        shape, {"api.warehouse.passOutbound.weight"});
        what = QStringLiteral("称重's weight");
        break;
    }
    default:
        // The item check of ZT7300000001 counted whole, then F5.
        play << goToStep(uniformIn(rng, 300, 900), QStringLiteral("btn_scan"))
             << burst(rng, uniformIn(rng, 300, 900), QStringLiteral("ZT7300000001"));
        for (const char *item : {"6901234567892", "6901234567892", "6901234567908", "6901234567908", "6901234567908"})
            play << burst(rng, uniformIn(rng, 300, 700), QLatin1String(item));
        play << spoiled(keyStep(uniformIn(rng, 500, 1000), Qt::Key_F5), shape, {"api.warehouse.scanPass.batch"})
             << answerStep(uniformIn(rng, 800, 1500), false) << keyStep(uniformIn(rng, 600, 1200), Qt::Key_Escape);
        what = QStringLiteral("扫描's F5");
        break;
    }
    if (play.last().deed.kind != Deed::Key)
        play << answerStep(uniformIn(rng, 800, 1500), false);
    play.first().play = QStringLiteral("%1 answered with %2").arg(what, spoilText(shape));
    return play;
}

// 设置: a person's number typed unevenly on one of its combo boxes, closed
// (the keyboard on it by Tab) or open (clicked): it picks nothing, and
// 设置 is left with Escape.
QList<Step> settingsTypingPlay(Rng &rng)
{
    static const QStringList combos = {"combx_SF", "combx_pickOrder", "combx_outboundOrder",
                                       "combx_outboundOrder_paperType", "combx_outboundOrderLabel"};
    QList<Step> play;
    play << goToStep(uniformIn(rng, 300, 900), QStringLiteral("btn_setting"));
    const bool open = uniformIn(rng, 0, 99) < 50;
    if (open) {
        play << clickStep(uniformIn(rng, 400, 900), pickFrom(rng, combos));
    } else {
        // The keyboard on 顺丰面单 as it opens, or Tab on.
        for (int tabs = qMax(0, uniformIn(rng, -2, 2)); tabs > 0; --tabs)
            play << keyStep(uniformIn(rng, 300, 700), Qt::Key_Tab);
    }
    // Numbers with keys that begin an item of 顺丰面单 ("2联", "3联…"),
    // and others.
    play << unevenTyping(rng, uniformIn(rng, 400, 900),
                         pickFrom(rng, {"ZT7300000003", "JD7300000003", "BS7300000002", "SF7300000008", "NOPE999",
                                        "ZT7300000005", "580"}))
         << goToStep(uniformIn(rng, 1100, 1800), QString());
    play.first().play = open ? QStringLiteral("设置: a number typed unevenly into a combo box's open list")
                             : QStringLiteral("设置: a number typed unevenly on a combo box");
    return play;
}

// 二次分拣确认: an order's detail opened by its scan, pick lists and other
// numbers scanned into it, then Escape or 确定.
QList<Step> sortDetailPlay(Rng &rng)
{
    const bool second = uniformIn(rng, 0, 99) < 70;
    const QString order = second ? QStringLiteral("BS7300000002") : QStringLiteral("ZT7300000001");
    const QString own = second ? QStringLiteral("PK20261213002") : QStringLiteral("PK20261213001");
    const QString other = second ? QStringLiteral("PK20261213001") : QStringLiteral("PK20261213002");
    QList<Step> play;
    Step opens = burst(rng, uniformIn(rng, 300, 900), order);
    opens.replyMs = uniformIn(rng, 0, 800);
    play << goToStep(uniformIn(rng, 300, 900), QStringLiteral("btn_confirmPickSecond")) << opens;
    const QStringList scans = {own, QStringLiteral("NOPE999"), QStringLiteral("ZT7300000005"),
                               QStringLiteral("JD7300000003"), other};
    for (int k = uniformIn(rng, 2, 4); k > 0; --k)
        play << burst(rng, uniformIn(rng, 0, 99) < 20 ? uniformIn(rng, 0, 60) : uniformIn(rng, 300, 900),
                      pickFrom(rng, scans));
    const bool confirm = uniformIn(rng, 0, 99) < 40;
    play << (confirm ? clickStep(uniformIn(rng, 600, 1200), QStringLiteral("btn_confirm"))
                     : keyStep(uniformIn(rng, 600, 1200), Qt::Key_Escape))
         << answerStep(uniformIn(rng, 800, 1500), false);
    play.first().play = QStringLiteral("二次分拣确认: numbers scanned into %1's detail, then %2")
                            .arg(order, confirm ? QStringLiteral("确定") : QStringLiteral("Escape"));
    return play;
}

Step editionStep(int pause, int value)
{
    Deed deed;
    deed.kind = Deed::Edition;
    deed.row = value;
    return deedStep(pause, deed);
}

// The full-screen edition: a window closed by Escape or by its title bar's
// home button, a scan at 0.5 to 2 ms a key 0.5 to 2 ms behind: told whole
// at the main window, its Return pressing nothing there.
QList<Step> fullScreenClosePlay(Rng &rng)
{
    static const QStringList windows = {"btn_scan",   "btn_outbound", "btn_weight",    "btn_printFreightOrder",
                                        "btn_search", "btn_setting",  "btn_ledSetting"};
    const QString window = pickFrom(rng, windows);
    const bool home = uniformIn(rng, 0, 1) == 0;
    // From the main window: the window the close is played on opens in
    // the full-screen edition.
    QList<Step> play;
    play << goToStep(uniformIn(rng, 300, 900), QString()) << editionStep(uniformIn(rng, 300, 700), 4)
         << goToStep(uniformIn(rng, 300, 900), window)
         << (home ? clickStep(uniformIn(rng, 700, 1500), QStringLiteral("btn_main"))
                  : keyStep(uniformIn(rng, 700, 1500), Qt::Key_Escape));
    Step scan;
    scan.scanner = true;
    scan.behindClose = true;
    scan.text = pickFrom(rng, kWaybills);
    scan.fast = uniformIn(rng, 0, 1) == 0;
    if (!scan.fast) {
        scan.pause = uniformIn(rng, 1, 2);
        const int pace = uniformIn(rng, 1, 2);
        for (int k = 0; k < scan.text.size(); ++k)
            scan.gaps << pace;
    }
    Deed look;
    look.kind = Deed::Look;
    look.home = true;
    play << scan << deedStep(uniformIn(rng, 1200, 1800), look) << answerStep(uniformIn(rng, 800, 1500), false)
         << editionStep(uniformIn(rng, 300, 700), 0);
    play.first().play = QStringLiteral("the full-screen edition: %1's window closed by %2, a scan right behind")
                            .arg(window, home ? QStringLiteral("its home button") : QStringLiteral("Escape"));
    return play;
}

// A shift that begins with a login may fill its account through the
// account's open list: the password first, then the account field clicked,
// its list opened and the account typed into it with its Return, unevenly
// or as a burst (a badge reader), and a Return a second later sends the
// login. The login's own draws stay.
QList<Step> loginThroughList(QList<Step> shift, Rng &rng)
{
    int end = 0;
    while (end < shift.size() && shift.at(end).login)
        ++end;
    // The login play: the account field clicked, the account, the password
    // field clicked, the password with its Return, then what comes under it.
    if (end < 4 || !shift.at(3).secret)
        return shift;
    Step password = shift.at(3);
    Step send = keyStep(uniformIn(rng, 1100, 1600), Qt::Key_Return);
    send.replyMs = std::exchange(password.replyMs, -1);
    password.gaps.removeLast();
    password.pause = shift.at(0).pause;
    QList<Step> login;
    login << clickStep(uniformIn(rng, 300, 700), QStringLiteral("ledt_pwd")) << password
          << clickStep(uniformIn(rng, 400, 900), QStringLiteral("m_Edit"))
          << clickStep(uniformIn(rng, 400, 900), QStringLiteral("btn_drop"))
          << (uniformIn(rng, 0, 99) < 60 ? unevenTyping(rng, uniformIn(rng, 300, 700), kAccount)
                                         : burst(rng, uniformIn(rng, 300, 700), kAccount))
          << send;
    for (Step &step : login) {
        step.login = true;
        step.inPlay = true;
    }
    login.first().play = QStringLiteral("the login, its account typed into its open list, a number under its cover");
    return login + shift.mid(4);
}

// The shift goes on with one play of a fourth stream (replies refused in
// other shapes, typing on 设置's combo boxes, 二次分拣确认's detail, the
// full-screen edition's closes), after every step it played before; a shift
// that begins with a login may type its account into the open list.
QList<Step> widenMore(QList<Step> shift, unsigned seed)
{
    Rng rng(seed ^ 0x27d4eb2fu);
    using Play = QList<Step> (*)(Rng &);
    static const Play plays[] = {refusalShapePlay, refusalShapePlay, settingsTypingPlay, sortDetailPlay,
                                 fullScreenClosePlay};
    QList<Step> play = plays[uniformIn(rng, 0, 4)](rng);
    for (Step &step : play) {
        step.inPlay = true;
        step.tail = true;
        step.more = true;
    }
    shift += play;
    if (shift.first().login && uniformIn(rng, 0, 99) < 50)
        shift = loginThroughList(shift, rng);
    return shift;
}

// ---- The plays of the fifth stream ----

// A person's keys: slow ones (60 to 250 ms a key), the last two a quick
// pair (40 to 55 ms apart), then `key` 20 to 60 ms after the pair; after a
// BackSpace or Left the person goes on (`after`, 150 to 300 ms later) and
// ends with Return. `expect`: what the keys give in the order pressed.
Step pairThenKey(Rng &rng, int pause, const QString &typed, Qt::Key key, const QString &after, const QString &expect)
{
    Step step;
    step.pause = pause;
    step.text = typed + editMark(key) + after;
    for (int k = 0; k < typed.size() - 1; ++k)
        step.gaps << (k == typed.size() - 2 ? uniformIn(rng, 40, 55) : uniformIn(rng, 60, 250));
    step.gaps << uniformIn(rng, 20, 60);
    if (!after.isEmpty()) {
        step.gaps << uniformIn(rng, 150, 300);
        for (int k = 1; k < after.size(); ++k)
            step.gaps << uniformIn(rng, 60, 250);
        step.gaps << uniformIn(rng, 55, 250);
    }
    step.expect = QStringList{expect};
    step.expectSent = key == Qt::Key_F3 || key == Qt::Key_F5;
    step.expectLeft = key == Qt::Key_Tab;
    return step;
}

// A key other than Return 20 to 60 ms after a person's quick pair:
// BackSpace or Left amid a weight or a waybill, Tab after 称重's weight, F3
// after a number typed into 打印物流单's 物流单号, F5 after a waybill typed at
// 打包. What the keys give stands in the field or goes to the service.
QList<Step> keyAfterPairPlay(Rng &rng)
{
    QList<Step> play;
    QString what;
    const auto weighing = [&] {
        const bool sf = uniformIn(rng, 0, 1) == 0;
        Step scan = burst(rng, uniformIn(rng, 300, 900), sf ? QStringLiteral("SF7300000004") : QStringLiteral("JD7300000003"));
        scan.replyMs = uniformIn(rng, 0, 600);
        play << goToStep(uniformIn(rng, 300, 900), QStringLiteral("btn_weight")) << scan;
        return sf ? QStringLiteral("580") : QStringLiteral("560");
    };
    switch (uniformIn(rng, 0, 5)) {
    case 0: { // 称重: a wrong last digit taken back
        const QString weight = weighing();
        const QString wrong = weight.left(2) + QString::number((weight.at(2).digitValue() + uniformIn(rng, 1, 8)) % 10);
        play << pairThenKey(rng, uniformIn(rng, 700, 1200), wrong, Qt::Key_Backspace, weight.right(1), weight);
        what = QStringLiteral("BackSpace in 称重's weight");
        break;
    }
    case 1: { // a waybill at 出库 or 打包 with a key left out, put in by Left
        const char *button = uniformIn(rng, 0, 1) == 0 ? "btn_outbound" : "btn_pack";
        const QString waybill = pickFrom(rng, {"ZT7300000005", "SF7300000008", "JD7300000003", "ZT7300000017"});
        const int n = int(waybill.size());
        play << goToStep(uniformIn(rng, 300, 900), QLatin1String(button))
             << pairThenKey(rng, uniformIn(rng, 500, 1000), waybill.left(n - 2) + waybill.right(1), Qt::Key_Left,
                            waybill.mid(n - 2, 1), waybill);
        what = QStringLiteral("Left amid a waybill typed at %1").arg(QLatin1String(button));
        break;
    }
    case 2: { // 称重: Tab after the weight
        const QString weight = weighing();
        play << pairThenKey(rng, uniformIn(rng, 700, 1200), weight, Qt::Key_Tab, QString(), weight);
        what = QStringLiteral("Tab after 称重's weight");
        break;
    }
    case 3: { // 打印物流单: F3 after a waybill typed into 物流单号
        const QString waybill = pickFrom(rng, {"ZT7300000001", "JD7300000003", "SF7300000004", "ZT7300000013"});
        play << goToStep(uniformIn(rng, 300, 900), QStringLiteral("btn_printFreightOrder"))
             << pairThenKey(rng, uniformIn(rng, 500, 1000), waybill, Qt::Key_F3, QString(), waybill);
        what = QStringLiteral("F3 after a waybill typed into 打印物流单's 物流单号");
        break;
    }
    default: { // 打包: F5 after a waybill typed by hand
        const QString waybill = pickFrom(rng, {"ZT7300000005", "ZT7300000017", "SF7300000004"});
        play << goToStep(uniformIn(rng, 300, 900), QStringLiteral("btn_pack"))
             << pairThenKey(rng, uniformIn(rng, 500, 1000), waybill, Qt::Key_F5, QString(), waybill);
        what = QStringLiteral("F5 after a waybill typed at 打包");
        break;
    }
    }
    Deed look;
    look.kind = Deed::Look;
    play << deedStep(uniformIn(rng, 600, 1200), look) << answerStep(uniformIn(rng, 800, 1500), false);
    play.first().play = QStringLiteral("%1, 20 to 60 ms after a person's quick pair").arg(what);
    return play;
}

// A person's first keys, a pause over a second (a look at the label), then
// their last two to five keys and Return rolled at 30 to 60 ms: a waybill
// at a station, or 称重's weight.
QList<Step> pauseRollPlay(Rng &rng)
{
    QList<Step> play;
    QString number;
    QString where;
    if (uniformIn(rng, 0, 99) < 35) {
        const bool sf = uniformIn(rng, 0, 1) == 0;
        Step scan = burst(rng, uniformIn(rng, 300, 900), sf ? QStringLiteral("SF7300000004") : QStringLiteral("JD7300000003"));
        scan.replyMs = uniformIn(rng, 0, 600);
        play << goToStep(uniformIn(rng, 300, 900), QStringLiteral("btn_weight")) << scan;
        number = pickFrom(rng, sf ? QStringList{"580", "1580"} : QStringList{"560", "1560"});
        where = QStringLiteral("称重's weight");
    } else {
        const Station &at = kRefusing[uniformIn(rng, 0, 4)];
        play << goToStep(uniformIn(rng, 300, 900), QLatin1String(at.button));
        number = pickFrom(rng, {"ZT7300000005", "SF7300000008", "JD7300000003", "ZT7300000017"});
        where = QStringLiteral("a waybill at %1").arg(QLatin1String(at.button));
    }
    const int rolled = qMin(uniformIn(rng, 2, 5), int(number.size()) - 1);
    const int head = int(number.size()) - rolled;
    Step typing;
    typing.pause = uniformIn(rng, 500, 1000);
    typing.text = number;
    for (int k = 0; k < head - 1; ++k)
        typing.gaps << uniformIn(rng, 60, 250);
    typing.gaps << uniformIn(rng, 1100, 1800);
    for (int k = head; k < number.size(); ++k)
        typing.gaps << uniformIn(rng, 30, 60);
    // After the pause the rolled keys go on from the field's text, or, a
    // burst (three keys or more and Return at a scanner's pace), replace it.
    typing.expect = QStringList{number, number.right(rolled)};
    play << typing << answerStep(uniformIn(rng, 800, 1500), false);
    play.first().play = QStringLiteral("%1: a pause over a second, then %2 keys rolled").arg(where).arg(rolled);
    return play;
}

// A scan at 0.5 ms a key whose lookup opens 扫描's item check, and at once,
// at 0.5 ms a key too, its items and F5, as the check opens.
QList<Step> itemsAsCheckOpensPlay(Rng &rng)
{
    const bool first = uniformIn(rng, 0, 1) == 0;
    const QString waybill = first ? QStringLiteral("ZT7300000001") : QStringLiteral("ZT7300000013");
    const QStringList items = first ? QStringList{"6901234567892", "6901234567892", "6901234567908", "6901234567908",
                                                  "6901234567908"}
                                    : QStringList{"691004502", "691004502", "692001101", "692001101", "692001101"};
    const auto fastScan = [](int pause, const QString &text) {
        Step step;
        step.pause = pause;
        step.scanner = true;
        step.fast = true;
        step.text = text;
        return step;
    };
    QList<Step> play;
    Step opens = fastScan(uniformIn(rng, 300, 900), waybill);
    opens.replyMs = uniformIn(rng, 0, 6);
    play << goToStep(uniformIn(rng, 300, 900), QStringLiteral("btn_scan")) << opens;
    for (const QString &item : items)
        play << fastScan(uniformIn(rng, 0, 1), item);
    play << keyStep(uniformIn(rng, 0, 1), Qt::Key_F5) << answerStep(uniformIn(rng, 1200, 2000), false)
         << answerStep(uniformIn(rng, 800, 1500), false) << keyStep(uniformIn(rng, 600, 1200), Qt::Key_Escape);
    play.first().play = QStringLiteral("扫描: %1, its items and F5 at 0.5 ms a key as the item check opens").arg(waybill);
    return play;
}

// Stations, a number each acts on, and one to scan while its call runs.
struct Worked
{
    const char *button;
    QStringList opens;
    QStringList then;
};
const Worked kWorked[] = {
    {"btn_scan", {"ZT7300000001", "ZT7300000013"}, {"6901234567892", "691004502", "ZT7300000005"}},
    {"btn_pack", {"ZT7300000005", "SF7300000012", "ZT7300000017"}, {"ZT7300000005", "SF7300000004"}},
    {"btn_weight", {"SF7300000004", "JD7300000003"}, {"580", "560", "ZT7300000009"}},
    {"btn_outbound", {"SF7300000008", "JD7300000003"}, {"ZT7300000005", "BS7300000002"}},
};

// A scan 0 to 100 ms behind the click that opens a station.
QList<Step> scanBehindOpenPlay(Rng &rng)
{
    const Worked &at = kWorked[uniformIn(rng, 0, 3)];
    Deed open;
    open.kind = Deed::Open;
    open.button = QLatin1String(at.button);
    QList<Step> play;
    play << goToStep(uniformIn(rng, 300, 900), QString()) << deedStep(uniformIn(rng, 300, 900), open);
    const QString number = pickFrom(rng, at.opens);
    Step scan = uniformIn(rng, 0, 99) < 30 ? burst(rng, uniformIn(rng, 0, 100), number)
                                            : slowScan(rng, uniformIn(rng, 0, 100), number);
    play << scan << answerStep(uniformIn(rng, 1200, 2000), false);
    play.first().play = QStringLiteral("a scan 0 to 100 ms behind the click that opens %1").arg(QLatin1String(at.button));
    return play;
}

// The ms a step's keys take, from its first to its Return.
int keysSpan(const Step &step)
{
    if (step.fast)
        return int(step.text.size()) / 2;
    int span = 0;
    for (const int gap : step.gaps)
        span += gap;
    return span;
}

// A station's call answered 0.6 to 2.5 s late, and one or two scans whose
// Return falls 0.1 to 1 s before the reply.
QList<Step> scanBeforeReplyPlay(Rng &rng)
{
    const Worked &at = kWorked[uniformIn(rng, 0, 3)];
    QList<Step> play;
    Step opens = burst(rng, uniformIn(rng, 300, 900), pickFrom(rng, at.opens));
    const int reply = uniformIn(rng, 600, 2500);
    opens.replyMs = reply;
    play << goToStep(uniformIn(rng, 300, 900), QLatin1String(at.button)) << opens;
    int since = 0; // ms from the call to the last scan's Return
    for (int k = uniformIn(rng, 1, 2); k > 0 && reply - since >= 100; --k) {
        Step scan = burst(rng, 0, pickFrom(rng, at.then));
        const int before = uniformIn(rng, 100, qMin(1000, reply - since));
        scan.pause = qMax(0, reply - before - since - keysSpan(scan));
        since += scan.pause + keysSpan(scan);
        play << scan;
    }
    play << answerStep(uniformIn(rng, 1200, 2000), false) << answerStep(uniformIn(rng, 800, 1500), false);
    play.first().play = QStringLiteral("%1: scans 0.1 to 1 s before its call's reply (%2 ms)")
                            .arg(QLatin1String(at.button))
                            .arg(reply);
    return play;
}

// The shift ends with one play of a fifth stream, after every step it
// played before.
QList<Step> widenFifth(QList<Step> shift, unsigned seed)
{
    Rng rng(seed ^ 0x165667b1u);
    using Play = QList<Step> (*)(Rng &);
    static const Play plays[] = {keyAfterPairPlay, keyAfterPairPlay, pauseRollPlay, itemsAsCheckOpensPlay,
                                 scanBehindOpenPlay, scanBeforeReplyPlay};
    QList<Step> play = plays[uniformIn(rng, 0, 5)](rng);
    for (Step &step : play) {
        step.inPlay = true;
        step.tail = true;
    }
    return shift + play;
}

QList<Step> widen(QList<Step> shift, unsigned seed)
{
    Rng rng(seed ^ 0x9e3779b9u);
    addHabitReturns(shift, rng, 0);
    const int plays = uniformIn(rng, 2, 3);
    for (int p = 0; p < plays; ++p) {
        QList<Step> play;
        switch (uniformIn(rng, 0, 6)) {
        case 0:
        case 1:
            play = questionPlay(rng);
            break;
        case 2:
        case 3:
            play = typingPlay(rng);
            break;
        case 4:
            play = weightLeftPlay(rng);
            break;
        default:
            play = listPlay(rng, p);
            break;
        }
        insertPlay(shift, play, rng, 0);
    }
    return widenFifth(widenMore(widenTail(shift, seed), seed), seed);
}

// One key or deed of a step, when it falls.
struct Action
{
    enum Kind { Char, Return, FastScan, Do };
    Kind kind;
    int step;
    int gap; // ms after the action before
    QChar c;
    QString text; // FastScan
    Deed deed;
};

QList<Action> actionsOf(const QList<Step> &shift)
{
    QList<Action> actions;
    for (int s = 0; s < shift.size(); ++s) {
        const Step &step = shift.at(s);
        if (step.text.isEmpty()) {
            actions.append({Action::Do, s, step.pause, QChar(), QString(), step.deed});
            continue;
        }
        if (step.fast) {
            actions.append({Action::FastScan, s, step.pause, QChar(), step.text, Deed()});
            continue;
        }
        for (int k = 0; k < step.text.size(); ++k) {
            if (k == step.cutAt)
                actions.append({Action::Do, s, step.cutGap, QChar(), QString(), step.deed});
            const int gap = k == 0 ? step.pause : step.gaps.at(k - 1) - (k == step.cutAt ? step.cutGap : 0);
            actions.append({Action::Char, s, qMax(0, gap), step.text.at(k), QString(), Deed()});
        }
        if (step.gaps.size() >= step.text.size())
            actions.append({Action::Return, s, step.gaps.at(step.text.size() - 1), QChar(), QString(), Deed()});
    }
    return actions;
}

QList<unsigned> seedsFrom(const QByteArray &list)
{
    QList<unsigned> seeds;
    for (const QByteArray &part : list.split(',')) {
        const QList<QByteArray> range = part.trimmed().split('-');
        bool ok = false;
        const unsigned first = range.value(0).toUInt(&ok);
        if (!ok)
            continue;
        const unsigned last = range.size() > 1 ? range.at(1).toUInt() : first;
        for (unsigned seed = first; seed <= last; ++seed)
            seeds.append(seed);
    }
    return seeds;
}

// Records the sounds asked for and says so as each is.
class HeardTones : public RecordingSoundPlayer
{
public:
    std::function<void(const QUrl &)> heard;
    void play(const QUrl &url, QObject *owner) override
    {
        RecordingSoundPlayer::play(url, owner);
        if (heard)
            heard(url);
    }
};

// The window over the main one that has the keyboard's attention: a station,
// a list, a cover or a question; null at the main window itself.
const QWidget *s_main = nullptr;
QWidget *topModal()
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal == s_main ? nullptr : modal;
}

QList<Varo_Dlg_Message *> shownMessages()
{
    QList<Varo_Dlg_Message *> shown;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (auto *own = qobject_cast<Varo_Dlg_Message *>(top))
            shown.append(own);
        for (Varo_Dlg_Message *message : top->findChildren<Varo_Dlg_Message *>())
            if (message->isVisible() && message->type() != Varo_Dlg_Message::TYPE_NOTE)
                shown.append(message);
    }
    return shown;
}

int busyCovers()
{
    int covers = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        for (Varo_Dlg_Http *cover : top->findChildren<Varo_Dlg_Http *>())
            covers += cover->isVisible();
    return covers;
}

// The window keys go to now, as the window system addresses them.
QWidget *keyWindow(QWidget *main)
{
    // A key the window system still addresses to a window a modal one
    // blocks is handed to the modal one from its queue (Varo_ModalKeys); one
    // sent straight to the blocked window, as here, Qt would drop.
    QWidget *modal = QApplication::activeModalWidget();
    QWidget *active = QApplication::activeWindow();
    if (modal && modal->isVisible() && active && active != modal && !QApplication::activePopupWidget()
        && !modal->isAncestorOf(active))
        return modal;
    if (active)
        return active;
    if (QWidget *modal = topModal())
        return modal;
    return main;
}

// Plays one shift and says what broke.
class Shift : public QObject
{
public:
    // `home`: the main window, or the login that opens it.
    Shift(unsigned seed, QList<Step> steps, TestRouterService &service, QWidget &home, FakeGuardClock &clock,
          HeardTones &tones)
        : m_steps(std::move(steps))
        , m_actions(actionsOf(m_steps))
        , m_service(service)
        , m_main(&home)
        , m_clock(clock)
        , m_replies(seed ^ 0x5eedu)
        , m_drops(seed ^ 0xd209u)
        , m_spoils(seed ^ 0x5b01u)
        , m_settingsBefore(settingsFiles())
    {
        s_main = &home;
        m_stampBase = qint64(typingStamp()) + 1000;
        // Calls are counted as the journal counts them, from what the main
        // window asked as it was made.
        m_calls = int(m_service.journal().size());
        for (int i = 0; i < m_calls; ++i) {
            m_callSteps.append(-1);
            m_callAfter.append(-1);
        }
        m_service.setReplyTiming([this](const RouterCall &call, const RouterReply &reply) { return timed(call, reply); });
        connect(&m_service, &TestRouterService::callReceived, this, [this](const RouterCall &call) {
            m_callSteps.append(m_current);
            m_callAfter.append(m_lastReleased);
            trace(QStringLiteral("call %1").arg(callText(m_callSteps.size() - 1, call)));
        });
        tones.heard = [this](const QUrl &url) {
            if (url == Varo_SoundPlayer::soundUrl(Varo_SoundPlayer::Success))
                m_successTones.append(m_lastReleased);
            if (url != Varo_SoundPlayer::soundUrl(Varo_SoundPlayer::Error))
                return;
            m_errorTones.append(m_now);
            trace(QStringLiteral("error tone"));
        };
        m_tones = &tones;
        qApp->installEventFilter(this);
        m_poll.setInterval(1);
        connect(&m_poll, &QTimer::timeout, this, [this] { tick(); });
        m_watch = std::make_unique<HangWatch>(kHungMs, QStringLiteral("seed %1\nsteps:\n%2").arg(seed).arg(stepList()));
    }

    ~Shift() override
    {
        m_service.setReplyTiming({});
        m_tones->heard = nullptr;
        s_main = nullptr;
    }

    // Plays the shift inside the application's own loop; its exit code.
    int play()
    {
        m_real.start();
        m_poll.start();
        const int code = QCoreApplication::exec();
        m_poll.stop();
        return code;
    }

    QStringList faults(int loopCode)
    {
        readLog();
        QStringList faults = m_found;
        if (loopCode == 0)
            faults << QStringLiteral("the program quit: nobody answered 是 to %1").arg(kExitQuestion);
        if (loopCode == kShiftStuck)
            faults << QStringLiteral("the shift never ended: a window or a call still waited after %1 s")
                          .arg(kStuckAfterMs / 1000);
        checkJournal(faults);
        checkMessages(faults);
        checkTold(faults);
        checkReplies(faults);
        checkLogged(faults);
        checkSettings(faults);
        checkKeyOrder(faults);
        faults.removeDuplicates();
        return faults;
    }

    QString stepList() const
    {
        QStringList lines;
        for (int i = 0; i < m_steps.size(); ++i) {
            if (!m_steps.at(i).play.isEmpty())
                lines << QStringLiteral("     -- %1").arg(m_steps.at(i).play);
            lines << QStringLiteral("  %1 %2").arg(i + 1, 2).arg(m_steps.at(i).describe());
        }
        return lines.join(QLatin1Char('\n'));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            readLog();
        // 设置 saves what it shows as the operator leaves it (the shift
        // leaves it at once, typing nothing there): the printers the system
        // reports, "无" for one it does not.
        // What its combo boxes show once it has opened (it shows before it
        // fills them) was chosen before; typing there changes none of them
        // unless it ended as a pick does (one or two keys and Return, or a
        // pause).
        if (event->type() == QEvent::Show && watched->inherits("Varo_Dlg_Setting")) {
            m_settingShown.clear();
            m_settingMayPick = false;
            QTimer::singleShot(0, this, [this, setting = QPointer<QWidget>(static_cast<QWidget *>(watched))] {
                if (!setting)
                    return;
                for (const QComboBox *box : setting->findChildren<QComboBox *>()) {
                    m_settingShown.append(box->currentText());
                    m_chosen.insert(box->currentText());
                }
            });
        }
        if (event->type() == QEvent::Hide && watched->inherits("Varo_Dlg_Setting")) {
            const QList<QComboBox *> boxes = static_cast<QWidget *>(watched)->findChildren<QComboBox *>();
            for (int b = 0; b < boxes.size(); ++b) {
                const QString shown = m_settingShown.value(b, boxes.at(b)->currentText());
                if (m_settingMayPick)
                    m_chosen.insert(boxes.at(b)->currentText());
                else if (shown != boxes.at(b)->currentText())
                    m_found << QStringLiteral("设置's %1 went from \"%2\" to \"%3\" (before step %4), picked by typing "
                                              "that never ended as a pick")
                                   .arg(boxes.at(b)->objectName(), shown, boxes.at(b)->currentText())
                                   .arg(m_current + 1);
            }
        }
        // The main window the login opens: its own ticks would refresh its
        // counts on the real clock.
        if (event->type() == QEvent::Show && watched != m_main && qobject_cast<Varo_Dlg_Main *>(watched)) {
            auto *main = static_cast<QWidget *>(watched);
            for (const auto &timer : QAbstractEventDispatcher::instance()->registeredTimers(main))
                main->killTimer(timer.timerId);
            m_main = main;
            s_main = main;
            m_loggedInAt = m_now;
            trace(QStringLiteral("the main window opens"));
        }
        if (event->type() == QEvent::Show) {
            if (auto *message = qobject_cast<Varo_Dlg_Message *>(watched); message
                && message->type() != Varo_Dlg_Message::TYPE_NOTE && !m_messageIndex.contains(message)) {
                m_messageIndex.insert(message, m_messages.size());
                Message record;
                record.text = message->text();
                record.type = message->type();
                record.shownAt = m_now;
                record.step = m_current;
                record.afterCall = m_lastReleased;
                m_messages.append(record);
                trace(QStringLiteral("shows \"%1\"").arg(message->text()));
                connect(message, &QDialog::finished, this, [this, message](int result) {
                    trace(QStringLiteral("closed with %1: \"%2\"").arg(result).arg(message->text()));
                    Message &record = m_messages[m_messageIndex.value(message)];
                    if (record.result == -2) {
                        record.result = result;
                        record.closedAt = m_now;
                        record.closedBy = m_input;
                    }
                });
                connect(message, &QObject::destroyed, this, [this, message] { m_messageIndex.remove(message); });
            }
        }
        // The list's action windows closing: the next scan must find the
        // keyboard in 物流单号.
        if (event->type() == QEvent::Hide && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()
            && kListActions.contains(QLatin1String(watched->metaObject()->className()))) {
            m_giveBack = QLatin1String(watched->metaObject()->className());
            trace(QStringLiteral("%1 closes").arg(m_giveBack));
        }
        return false;
    }

private:
    // What the operator did last, as a message may close on it.
    struct Input
    {
        enum Kind { None, Char, Return, Space, Click, Other };
        Kind kind = None;
        int message = -1;     // Return, Space, Click: the message in front as it was pressed
        bool allowed = false; // an answer the README allows to that question
        QString what;
        bool endsTyping = false; // a Return that ends a scan or a person's number
    };
    struct Message
    {
        QString text;
        Varo_Dlg_Message::DLG_TYPE type = Varo_Dlg_Message::TYPE_INFO;
        qint64 shownAt = 0;
        int step = 0;
        int result = -2;    // -2 while open
        qint64 closedAt = 0;
        int typedSince = 0; // characters typed while it was up
        int afterCall = -1; // the call whose reply was released last as it showed
        Input closedBy;     // the operator's last input as it closed
    };
    struct Held
    {
        int call;
        qint64 due;
    };
    struct Entered
    {
        QString text;
        int step;
        bool scan;
        bool atStation; // a station or list had the keyboard when it ended
        qint64 endedAt;
        bool joined; // a person's typing that went on from what its field held
        bool picks;  // a person's typing that ended in a list or combo box: its keys pick
        qint64 startedAt;
        int calls;   // made before it ended
        QString afterClose; // the list's window that closed just before it began, and where the keyboard was
        bool kept;   // begun and ended while a window worked, asked or opened
        bool secret; // the password
        bool atLogin;
        bool behindClose; // scanned right behind the key or click that closed a window
    };

    // Typed while a window worked, asked or opened: never told by a tone
    // alone. Under the login's cover only when that login succeeded: one
    // that fails leaves it in the field it was typed into, as if typed then.
    bool keptAndTold(const Entered &entry) const
    {
        if (!entry.kept || !entry.atLogin)
            return entry.kept;
        return m_loggedInAt >= entry.endedAt
               && std::none_of(m_messages.cbegin(), m_messages.cend(), [&](const Message &m) {
                      return m.shownAt >= entry.endedAt && m.shownAt <= m_loggedInAt;
                  });
    }
    // A run the weight field may refuse at its Return: it must stand as
    // before the run once the Return is handled.
    struct WeightRun
    {
        QPointer<QLineEdit> field;
        QString stood; // what the field held as the run began
        QString run;
        int step = -1;
        int calls = 0;
        qint64 at = 0;
    };

    RouterReply timed(const RouterCall &call, const RouterReply &reply)
    {
        const int index = m_calls++;
        if (answeredAtOnce(call.method))
            return reply;
        // The login's calls draw nothing from the shift's streams: the steps
        // after it play as they would without it.
        if (const Step &step = m_steps.at(m_current); step.login || qobject_cast<Varo_Dlg_Login *>(m_main.data())) {
            m_held.append({index, m_now + (call.method == kLogin ? qMax(0, step.replyMs) : 0)});
            return reply.heldUntilReleased();
        }
        auto uniform = [this](int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_replies); };
        const int roll = uniform(0, 99);
        int delay = roll < 45 ? 0 : roll < 55 ? uniform(20, 90) : roll < 80 ? uniform(300, 1000) : uniform(1000, 2500);
        // The step's first call, as the play wants it.
        if (const Step &step = m_steps.at(m_current); step.replyMs >= 0 && m_timedStep != m_current) {
            m_timedStep = m_current;
            delay = step.replyMs;
        }
        // Held even when it answers at once: released by the shift, it is
        // handled before the next key, however fast the machine.
        m_held.append({index, m_now + delay});
        if (std::uniform_int_distribution<int>(0, 99)(m_drops) < kDroppedPercent) {
            trace(QStringLiteral("call %1 will be dropped with no reply byte").arg(index));
            m_spoiled.insert(index, {Spoil::Drop, call.method, typedValues(call).value(0)});
            return RouterReply::dropped().heldUntilReleased();
        }
        // A play's spoiled reply, or now and then one in the tail.
        Spoil spoil = Spoil::None;
        if (m_armed.spoil != Spoil::None && m_armed.spoilOn.contains(call.method))
            spoil = std::exchange(m_armed.spoil, Spoil::None);
        else if (m_steps.at(m_current).tail && (kLookups.contains(call.method) || kChanges.contains(call.method))
                 && !typedValues(call).isEmpty()
                 && std::uniform_int_distribution<int>(0, 99)(m_spoils) < kSpoiledPercent)
            spoil = std::uniform_int_distribution<int>(0, 1)(m_spoils) == 0 ? Spoil::Html : Spoil::CutJson;
        if (spoil == Spoil::None)
            return reply.heldUntilReleased();
        trace(QStringLiteral("call %1 will be answered with %2").arg(index).arg(spoilText(spoil)));
        m_spoiled.insert(index, {spoil, call.method, typedValues(call).value(0)});
        if (spoil == Spoil::Empty)
            return RouterReply::result(QJsonArray(), 0).heldUntilReleased();
        if (isRefusal(spoil)) {
            const QJsonValue errors =
                spoil == Spoil::ErrorsText     ? QJsonValue(kRefusalText)
                : spoil == Spoil::ErrorsObject ? QJsonValue(QJsonObject{{"code", "E9"}, {"message", kRefusalMessage}})
                : spoil == Spoil::ErrorsBare   ? QJsonValue(QJsonObject{{"code", "E9"}})
                                               : QJsonValue(QJsonArray::fromStringList(kRefusalList));
            return RouterReply::json({{"errors", errors}, {"result", QJsonArray()}}).heldUntilReleased();
        }
        if (spoil == Spoil::Html)
            return RouterReply::raw("<html><head><title>502 Bad Gateway</title></head><body><h1>502 Bad Gateway</h1>"
                                    "<hr>nginx</body></html>")
                .heldUntilReleased();
        const QByteArray body = reply.body.isEmpty() ? QByteArray("{\"result\":[{\"id\":\"1\",") : reply.body;
        return RouterReply::raw(body.left(qMax(1, int(body.size()) / 2))).heldUntilReleased();
    }

    void advanceTo(qint64 at)
    {
        if (at > m_now) {
            m_clock.advance(at - m_now);
            m_now = at;
        }
    }

    // The gap a key goes after so that it falls at the shift's now.
    ulong keyGap() const { return ulong(qMax<qint64>(0, m_stampBase + m_now - qint64(typingStamp()))); }

    struct Snapshot
    {
        int covers;
        int calls;
        int messages;
        QWidget *modal;
        bool operator==(const Snapshot &o) const
        {
            return covers == o.covers && calls == o.calls && messages == o.messages && modal == o.modal;
        }
    };
    static bool workingUncovered()
    {
        QWidget *modal = topModal();
        if (!modal || busyCovers() > 0 || !shownMessages().isEmpty())
            return false;
        const auto frames = modal->findChildren<Varo_StationFrame *>();
        return std::any_of(frames.cbegin(), frames.cend(), [](const Varo_StationFrame *f) { return f->isWorking(); });
    }

    Snapshot snapshot() const { return {busyCovers(), m_calls, int(m_messages.size()), topModal()}; }

    void tick()
    {
        readLog();
        checkGrowth();
        if (m_real.elapsed() > kStuckAfterMs) {
            m_poll.stop();
            QCoreApplication::exit(kShiftStuck);
            return;
        }
        if (m_settling) {
            if (snapshot() == m_before && m_settleClock.elapsed() < kSettleMs)
                return;
            m_settling = false;
        }
        if (m_posted)
            return;
        // A message just answered: its loop ends and what the window puts
        // back after it (a number offered, selected) comes within a few
        // turns of the event loop, before the operator's next key.
        if (m_quietTurns > 0) {
            --m_quietTurns;
            return;
        }
        // A call is on its way (its cover is up, the service has not got it
        // yet): the shift waits for it, as the operator's time stands still.
        if (busyCovers() > m_held.size()) {
            if (!m_inFlight.isValid())
                m_inFlight.start();
            if (m_inFlight.elapsed() < kSettleMs)
                return;
        }
        m_inFlight.invalidate();
        // A window manager gives the keyboard to the window in front when the
        // one that had it closes; offscreen nothing does.
        if (!QGuiApplication::focusWindow() && !QApplication::activePopupWidget()) {
            QWidget *front = QApplication::activeModalWidget() ? QApplication::activeModalWidget()->window() : m_main.data();
            if (front->isVisible())
                front->activateWindow();
        }
        // A window just opened gets the keyboard from the window system a
        // moment later, on the real clock: the operator's keys come after.
        // (One that had it before, in front again as the window over it
        // closed, is the window system's to activate: no wait.)
        QWidget *modal = topModal();
        if (modal && modal->windowHandle() && modal->windowHandle() == QGuiApplication::focusWindow()
            && !m_hadKeyboard.contains(modal)) {
            m_hadKeyboard.append(modal);
            m_hadKeyboardAt.append(m_now);
        }
        if (modal && modal->isWindow() && modal->windowHandle() && !m_hadKeyboard.contains(modal)
            && modal->windowHandle() != QGuiApplication::focusWindow() && !QApplication::activePopupWidget()) {
            if (!m_activating.isValid())
                m_activating.start();
            if (m_activating.elapsed() < kSettleMs)
                return;
        }
        m_activating.invalidate();
        // A station at work with nothing over it (the scale's half-second
        // wait before a weight is confirmed) runs on a real timer: the
        // shift's time waits for it, as the operator's would.
        if (workingUncovered()) {
            if (!m_working.isValid())
                m_working.start();
            if (m_working.elapsed() < kSettleMs)
                return;
        }
        m_working.invalidate();
        noteScreen();
        if (leaveUnplayed())
            return;
        if (m_next >= m_actions.size()) {
            windDown();
            return;
        }
        const Action &action = m_actions.at(m_next);
        // The shift goes on once the login has opened the main window: its
        // calls come one after another, on the real clock.
        if (!m_steps.at(action.step).login && qobject_cast<Varo_Dlg_Login *>(m_main.data())) {
            releaseDueBy(std::numeric_limits<qint64>::max());
            return;
        }
        // A move toward a play's window goes on a moment after the last.
        qint64 at = m_lastAt + (m_moves > 0 ? 450 : action.gap);
        // A person reads a question before answering it; a key that answers
        // comes well after any typing, which it would otherwise end.
        if (action.kind == Action::Do && action.deed.kind == Deed::Answer) {
            if (const Message *open = openMessage())
                at = std::max({at, open->shownAt + 450,
                               m_lastKeyAt + (action.deed.key == Qt::Key_unknown ? 250 : 1100)});
        }
        if (releaseDueBy(at))
            return;
        // The operator's time runs on between actions, a step a turn of the
        // loop: what the program does once its clock has moved (a window
        // closing after a click, a refresh) comes when it would.
        if (at - m_now > kClockStepMs) {
            advanceTo(m_now + kClockStepMs);
            return;
        }
        // A typing left without its Return (a key pressed amid it, F5, waits
        // behind it till then): the key guard sees its pause on its own
        // timers, on the real clock, before the operator's next action, as
        // it would while the operator pauses.
        if ((!m_typed.isEmpty() || m_keyAmid) && !m_steps.at(m_typedFrom).hasReturn() && action.step != m_typedFrom) {
            if (!m_pauseSeen.isValid()) {
                advanceTo(at);
                m_pauseSeen.start();
            }
            if (m_pauseSeen.elapsed() < kPauseSeenMs)
                return;
        }
        m_pauseSeen.invalidate();
        m_keyAmid = false;
        advanceTo(at);
        m_lastAt = at;
        m_current = action.step;
        ++m_next;
        m_posted = true;
        // Its own turn of the loop: a key or click that opens a window or
        // waits for a call runs a loop of its own, and the shift goes on
        // from inside it.
        QTimer::singleShot(0, this, [this, action] {
            m_posted = false;
            perform(action);
        });
    }

    // The operator pressed a key or clicked: fields may change from here.
    void keysPressed()
    {
        m_keyReal = m_real.elapsed();
        m_stillText.clear();
    }

    // The event loop answers within kAnswerMs of `what` (a step, a reply).
    void answersWithin(const QString &what)
    {
        m_watch->asked(what);
        QTimer::singleShot(0, this, [this, what, started = m_real.elapsed()] {
            m_watch->answered();
            if (const qint64 waited = m_real.elapsed() - started; waited > kAnswerMs)
                m_found << QStringLiteral("event loop: it answered %1 ms after %2, not within %3 ms")
                               .arg(waited)
                               .arg(what)
                               .arg(kAnswerMs);
        });
    }

    // No number field grows without keys: once the keys have stopped and
    // the key guard has seen the pause, a field gets no longer but by a
    // number entered whole put back (kept, offered).
    void checkGrowth()
    {
        if (!m_typed.isEmpty() || m_posted || m_now - m_lastKeyAt < kPauseSeenMs
            || m_real.elapsed() - m_keyReal < kPauseSeenMs)
            return;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            for (QLineEdit *field : top->findChildren<QLineEdit *>()) {
                if (!field->isVisible() || !kNumberFields.contains(field->objectName()))
                    continue;
                const QString text = field->text();
                const auto was = m_stillText.constFind(field);
                if (was != m_stillText.cend() && text.size() > was->size() && !whole(text)
                    && !m_pressedOn.contains(text))
                    m_found << QStringLiteral("no key, yet a field grew: %1 of %2 went from \"%3\" to \"%4\" after "
                                              "step %5, %6 ms after the last key")
                                   .arg(field->objectName(), QLatin1String(field->window()->metaObject()->className()),
                                        *was, text)
                                   .arg(m_current + 1)
                                   .arg(m_now - m_lastKeyAt);
                m_stillText.insert(field, text);
            }
        }
    }

    // A window the shift does not play is left at once, as the operator
    // leaves one opened by mistake; true when it was.
    bool leaveUnplayed()
    {
        QWidget *modal = topModal();
        // Never in the middle of a scan or a typing: its keys come first.
        if (!modal || !modal->isWindow() || !shownMessages().isEmpty() || busyCovers() > 0 || !m_typed.isEmpty())
            return false;
        const QLatin1String name(modal->metaObject()->className());
        if (kPlayed.contains(name) || (kListActions.contains(name) && m_steps.at(m_current).inPlay)
            || (kPlayOpened.contains(name) && m_steps.at(m_current).more))
            return false;
        const qint64 at = std::max(m_lastAt, m_lastKeyAt) + 400;
        if (releaseDueBy(at))
            return true;
        advanceTo(at);
        m_lastAt = at;
        m_posted = true;
        QTimer::singleShot(0, this, [this] {
            m_posted = false;
            trace(QStringLiteral("leaves it with Escape"));
            keysPressed();
            m_input = {Input::Other, -1, false, QStringLiteral("Escape")};
            lonePress(keyWindow(m_main), Qt::Key_Escape);
        });
        return true;
    }

    // Answers the held call due first if it is due by `at`; true when one was.
    bool releaseDueBy(qint64 at)
    {
        int first = -1;
        for (int i = 0; i < m_held.size(); ++i)
            if (m_held.at(i).due <= at && (first < 0 || m_held.at(i).due < m_held.at(first).due))
                first = i;
        if (first < 0)
            return false;
        const Held due = m_held.takeAt(first);
        advanceTo(due.due);
        m_lastReleased = due.call;
        trace(QStringLiteral("reply to call %1").arg(due.call));
        answersWithin(QStringLiteral("the reply to call %1 (step %2)").arg(due.call).arg(m_current + 1));
        if (m_spoiled.contains(due.call))
            m_spoiled[due.call].releasedAt = m_now;
        m_before = snapshot();
        if (m_service.releaseHeldCall(due.call)) {
            m_settling = true;
            m_settleClock.start();
        }
        return true;
    }

    const Message *openMessage() const
    {
        for (Varo_Dlg_Message *shown : shownMessages())
            if (m_messageIndex.contains(shown))
                return &m_messages.at(m_messageIndex.value(shown));
        return nullptr;
    }

    // The message a key pressed now goes to, if one is up.
    int frontMessage() const
    {
        auto *front = qobject_cast<Varo_Dlg_Message *>(QApplication::activeModalWidget());
        if (!front || !front->isVisible()) {
            const QList<Varo_Dlg_Message *> shown = shownMessages();
            front = shown.isEmpty() ? nullptr : shown.last();
        }
        return front ? m_messageIndex.value(front, -1) : -1;
    }

    // Texts no part of a number stands for: the numbers themselves.
    bool whole(const QString &text) const
    {
        if (kWaybills.contains(text) || kItems.contains(text) || kWeights.contains(text)
            || kPaperNumbers.contains(text) || m_left.contains(text))
            return true;
        return std::any_of(m_entered.cbegin(), m_entered.cend(), [&text](const Entered &e) { return e.text == text; });
    }

    // The number entered that `text` is a part of, if any.
    QString wholeOf(const QString &text) const
    {
        if (text.size() < 2 || whole(text))
            return QString();
        for (const QString &left : m_left)
            if (left.size() >= 3 && left.contains(text))
                return left;
        // The latest first: the number it most likely came from.
        for (auto entry = m_entered.crbegin(); entry != m_entered.crend(); ++entry)
            if (entry->text.size() >= 5 && entry->text.contains(text))
                return entry->text;
        return QString();
    }

    // What fields and labels show now: a number standing there was told.
    // While the operator is still typing what they type is not yet told.
    void noteScreen()
    {
        const bool typing = !m_typed.isEmpty();
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            for (QLineEdit *field : top->findChildren<QLineEdit *>()) {
                // A number placed whole stands there, typing or not.
                if (field->text().isEmpty() || (typing && !whole(field->text())))
                    continue;
                m_shown.insert(field->text(), m_now);
                if (QList<qint64> &times = m_inField[field->text()]; times.isEmpty() || times.last() != m_now)
                    times.append(m_now);
                // No number field is left holding a part of a number.
                if (typing || !field->isVisible() || !kNumberFields.contains(field->objectName()))
                    continue;
                // Nor the list's a reason typed into 拦截's box, or a part of one.
                for (const QString &reason : m_reasons)
                    if (field->text().size() >= 2 && (reason.contains(field->text()) || field->text().contains(reason))
                        && !m_partsSeen.contains(field->objectName() + field->text()))
                        m_found << QStringLiteral("%1 of %2 holds \"%3\", typed as 拦截's reason \"%4\"")
                                       .arg(field->objectName(),
                                            QLatin1String(field->window()->metaObject()->className()), field->text(),
                                            reason);
                const QString of = wholeOf(field->text());
                if (!of.isEmpty() && !m_partsSeen.contains(field->objectName() + field->text()))
                    m_found << QStringLiteral("%1 of %2 was left holding \"%3\", a part of \"%4\" (before step %5)")
                                   .arg(field->objectName(), QLatin1String(field->window()->metaObject()->className()),
                                        field->text(), of)
                                   .arg(m_current + 1);
                if (!of.isEmpty())
                    m_partsSeen.insert(field->objectName() + field->text());
            }
            if (typing)
                continue;
            for (QLabel *label : top->findChildren<QLabel *>())
                if (label->isVisible() && !label->text().isEmpty())
                    m_shownLabels.insert(label->text());
            // A row counted or listed: the item check's lines, a batch.
            for (QTreeWidget *tree : top->findChildren<QTreeWidget *>())
                for (int row = 0; row < tree->topLevelItemCount(); ++row)
                    for (int column = 0; column < tree->columnCount(); ++column)
                        m_shown.insert(tree->topLevelItem(row)->text(column), m_now);
        }
    }

    // With VARO_SHIFT_TRACE set, what happens when, to read a failing seed by.
    void trace(const QString &what) const
    {
        static const bool on = qEnvironmentVariableIsSet("VARO_SHIFT_TRACE");
        if (!on)
            return;
        const QWidget *modal = topModal();
        const QWidget *focus = QApplication::focusWidget();
        const auto *field = qobject_cast<const QLineEdit *>(focus);
        std::fprintf(stderr, "%6lld (%5lld) step %2d [%s%s/%s%s] %s\n", m_now, qint64(m_real.isValid() ? m_real.elapsed() : -1), m_current + 1,
                     QGuiApplication::focusWindow() ? "" : "(no window) ",
                     modal ? modal->metaObject()->className() : "main", focus ? qPrintable(focus->objectName()) : "-",
                     field ? qPrintable(QStringLiteral(" \"%1\"").arg(field->text())) : "", qPrintable(what));
    }

    // Whether keys typed now are kept: a window works, asks, or opened less
    // than 0.3 s ago (or has not got the keyboard yet).
    bool keptNow() const
    {
        QWidget *modal = topModal();
        if (busyCovers() > 0 || !shownMessages().isEmpty() || !modal)
            return busyCovers() > 0 || !shownMessages().isEmpty();
        // The station in front (not one under the window it opened).
        const auto frames = modal->findChildren<Varo_StationFrame *>();
        if (std::any_of(frames.cbegin(), frames.cend(), [](const Varo_StationFrame *f) { return f->isWorking(); }))
            return true;
        const int had = m_hadKeyboard.indexOf(modal);
        return had < 0 || m_now - m_hadKeyboardAt.at(had) < 300;
    }

    static bool visibleWindow(const char *className)
    {
        const QWidgetList tops = QApplication::topLevelWidgets();
        return std::any_of(tops.cbegin(), tops.cend(),
                           [className](const QWidget *top) { return top->isVisible() && top->inherits(className); });
    }

    // A message a person's Return was allowed to answer must have closed.
    void checkClosed()
    {
        const int message = std::exchange(m_mustClose, -1);
        if (message < 0 || m_messages.at(message).result != -2)
            return;
        const QList<Varo_Dlg_Message *> shown = shownMessages();
        if (std::any_of(shown.cbegin(), shown.cend(),
                        [this, message](Varo_Dlg_Message *m) { return m_messageIndex.value(m, -1) == message; }))
            m_found << QStringLiteral("\"%1\" (shown at step %2) stayed open on a person's lone Return (%3)")
                           .arg(m_messages.at(message).text)
                           .arg(m_messages.at(message).step + 1)
                           .arg(m_closeBy);
    }

    // A Return that answers the message in front, by the README's rule.
    void noteAnswering(const Input &input)
    {
        if (input.kind == Input::Return && input.allowed && input.message >= 0) {
            m_mustClose = input.message;
            m_closeBy = QStringLiteral("%1, at %2 ms").arg(input.what).arg(m_now);
        }
    }

    // The log's new lines, with the shift's time they were seen at.
    void readLog()
    {
        const QStringList lines = m_log.lines();
        for (int i = int(m_logLines.size()); i < lines.size(); ++i)
            m_logLines.append({m_now, lines.at(i)});
    }

    void perform(const Action &action)
    {
        // What came on screen since the action was posted was seen before it.
        noteScreen();
        keysPressed();
        answersWithin(QStringLiteral("step %1").arg(action.step + 1));
        if (!m_began.contains(action.step)) {
            // What the keys of the step before gave, as it ended.
            if (const int before = action.step - 1; before >= 0 && !m_steps.at(before).expect.isEmpty()) {
                m_fieldAfter.insert(before, m_runField ? QStringLiteral("%1 held \"%2\"").arg(m_runField->objectName(),
                                                                                             m_runField->text())
                                                       : QStringLiteral("no field had them"));
                if (m_runField)
                    m_leftIn.insert(before, m_runField->text());
            }
            m_began.insert(action.step, {m_now, m_calls});
        }
        checkWeightRun();
        checkClosed();
        if (std::exchange(m_tracedStep, action.step) != action.step && !m_steps.at(action.step).play.isEmpty())
            trace(QStringLiteral("-- %1").arg(m_steps.at(action.step).play));
        if (const Step &step = m_steps.at(action.step); step.spoil != Spoil::None && m_armedFor != action.step) {
            m_armed = step;
            m_armedFor = action.step;
        }
        QWidget *window = keyWindow(m_main);
        trace(action.kind == Action::Char       ? QStringLiteral("key %1").arg(keysText(QString(action.c)))
              : action.kind == Action::Return   ? QStringLiteral("Return")
              : action.kind == Action::FastScan ? QStringLiteral("fast scan %1").arg(action.text)
                                                : action.deed.describe());
        if (action.kind != Action::Do
            || (action.deed.kind != Deed::GoTo && action.deed.kind != Deed::Tick && action.deed.kind != Deed::Click))
            m_moves = 0;
        // A typing left without its Return ends as the operator turns to
        // something else, or pauses for a second.
        if (!m_typed.isEmpty()
            && ((action.step != m_typedFrom && !m_steps.at(m_typedFrom).hasReturn())
                || (action.kind == Action::Char && m_now - m_lastCharAt >= Varo_KeyGuard::kTypingPauseMs))) {
            if (m_runReason)
                m_reasons.insert(m_typed);
            if (visibleWindow("Varo_Dlg_Setting"))
                m_settingMayPick = true;
            m_left.insert(m_typed);
            m_typed.clear();
        }
        switch (action.kind) {
        case Action::Char:
            if (const Qt::Key key = editKey(action.c); key != Qt::Key_unknown) {
                pressAmid(window, key);
                break;
            }
            if (m_typed.isEmpty()) {
                m_typedFrom = action.step;
                m_typedAt = m_now;
                // What the field held as the run began. A person's typing
                // goes on from a text that is not selected (the operator
                // clicked into it to edit it).
                m_runField = qobject_cast<QLineEdit *>(QApplication::focusWidget());
                m_runFieldText = m_runField ? m_runField->text() : QString();
                m_runJoined = joinsField(m_steps.at(action.step).scanner, m_steps.at(action.step).text);
                m_runKept = keptNow();
                m_typedBack = 0;
                if (!m_keptFrom.contains(action.step))
                    m_keptFrom.insert(action.step, m_runKept || !m_runField);
                // A reason typed into 拦截's box, begun as it opens too.
                m_runReason = m_steps.at(action.step).reason && visibleWindow("Varo_Dlg_Input");
                noteAfterClose();
            }
            m_typed.insert(m_typed.size() - m_typedBack, action.c);
            typed(1);
            // Its time is known before it is handled (it may open a window).
            m_lastKeyAt = m_now;
            // Not 0: the helper reads a first key's 0 as a person's pause.
            typeWithGaps(window, QString(action.c), {qMax(1, int(keyGap()))}, -1);
            break;
        case Action::FastScan:
            noteAfterClose();
            typed(action.text.size());
            m_typingEnded = true;
            pauseTyping(keyGap());
            m_typedFrom = action.step;
            m_typedAt = m_now;
            m_typed = action.text;
            m_typedBack = 0;
            m_runField = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            m_runFieldText = m_runField ? m_runField->text() : QString();
            m_runJoined = joinsField(true, action.text);
            m_runKept = keptNow();
            m_runReason = false;
            ended(true);
            m_lastKeyAt = m_now;
            typeOnAtPace(window, action.text, -1);
            // Its keys, two a millisecond, end a few milliseconds on: a
            // question's second counts from its Return.
            m_lastCharAt = qint64(typingStamp()) - m_stampBase;
            break;
        case Action::Return:
            m_input = pressed(Input::Return);
            m_input.endsTyping = true;
            noteWeightRun(action.step);
            ended(m_steps.at(action.step).scanner);
            m_typingEnded = true;
            m_lastKeyAt = m_now;
            // The typing's last key: a question's pause counts from here,
            // the one it opens too.
            m_lastCharAt = m_now;
            typeWithGaps(window, QString(), {}, int(keyGap()));
            break;
        case Action::Do:
            act(action.deed, window);
            break;
        }
    }

    // A person's key other than a character amid a typing: BackSpace and
    // Left edit what it gives; Tab, F3 and F5 end it (two typings), F3 and
    // F5 acting on what it gave.
    void pressAmid(QWidget *window, Qt::Key key)
    {
        if (key == Qt::Key_Backspace) {
            if (m_typed.size() > m_typedBack)
                m_typed.remove(m_typed.size() - m_typedBack - 1, 1);
        } else if (key == Qt::Key_Left) {
            m_typedBack = qMin(m_typedBack + 1, int(m_typed.size()));
        } else {
            const QString gives = (m_runJoined ? m_runFieldText : QString()) + m_typed;
            if (key != Qt::Key_Tab && !gives.isEmpty())
                m_pressedOn[gives] += 1;
            if (!m_typed.isEmpty())
                m_left.insert(m_typed);
            m_keyAmid = !std::exchange(m_typed, {}).isEmpty();
        }
        m_input = {Input::Other, -1, false, QStringLiteral("press %1").arg(QKeySequence(key).toString())};
        m_lastKeyAt = m_now;
        pressAfter(window, key, ulong(qMax(1, int(keyGap()))));
    }

    // Characters typed now, as a question counts them.
    void typed(int count)
    {
        if (m_typingEnded || m_now - m_lastCharAt >= Varo_KeyGuard::kTypingPauseMs)
            m_typingLength = 0;
        m_typingEnded = false;
        m_typingLength += count;
        m_lastCharAt = m_now;
        m_input = {Input::Char, -1, false, QStringLiteral("a typed character")};
        for (auto it = m_messageIndex.cbegin(); it != m_messageIndex.cend(); ++it)
            if (it.key()->isVisible())
                m_messages[it.value()].typedSince += count;
    }

    // A Return or Space pressed now: whether it may answer the message in
    // front. A question is answered by a person's Return pressed after it
    // showed, a second or more after the last key typed; never by one less
    // than a second after typed keys (a scan, a number to its Return, a key
    // or two), typed while it was up or before it showed.
    Input pressed(Input::Kind kind) const
    {
        Input input;
        input.kind = kind;
        const QString key = kind == Input::Space ? QStringLiteral("Space") : QStringLiteral("a Return");
        input.message = frontMessage();
        if (input.message < 0) {
            input.what = key + QStringLiteral(" pressed with no message up");
            return input;
        }
        const Message &message = m_messages.at(input.message);
        const qint64 since = m_now - m_lastCharAt;
        // A second to the millisecond is a pause.
        input.allowed = !(since < Varo_KeyGuard::kTypingPauseMs && m_typingLength > 0);
        input.what = QStringLiteral("%1 %2 ms after the last of %3 keys typed (%4 of them while it was up)")
                         .arg(key)
                         .arg(since)
                         .arg(m_typingLength)
                         .arg(message.typedSince);
        return input;
    }

    // A run ended in 称重's weight field: noted at its Return, judged once
    // the Return is handled (checkWeightRun).
    void noteWeightRun(int step)
    {
        m_weightRun = WeightRun();
        if (m_typed.isEmpty() || !m_runField || m_runField != QApplication::focusWidget()
            || m_runField->objectName() != QLatin1String("ledt_package_weight"))
            return;
        m_weightRun = {m_runField, m_runFieldText, m_typed, step, m_calls, m_now};
    }

    // The weight field refused the run at its Return (the error tone then,
    // nothing sent): it stands as it did before the run, a person's weight
    // typed earlier included.
    void checkWeightRun()
    {
        const WeightRun run = std::exchange(m_weightRun, WeightRun());
        if (!run.field || !run.field->isVisible() || m_calls != run.calls || !m_errorTones.contains(run.at))
            return;
        if (run.field->text() != run.stood)
            m_found << QStringLiteral("称重's weight field refused \"%1\" (step %2) and was left \"%3\", not \"%4\" "
                                      "as it stood before")
                           .arg(run.run)
                           .arg(run.step + 1)
                           .arg(run.field->text(), run.stood);
    }

    // A typing begun right after 拦截, 填充单号 or 更改物流公司 closed (the
    // operator did nothing else since): noted with where the keyboard was,
    // to see where it landed (checkTold).
    void noteAfterClose()
    {
        m_afterClose.clear();
        // Typed under a message or while the list works, it is kept: told
        // or placed as any number kept (checkTold).
        if (m_giveBack.isEmpty() || !shownMessages().isEmpty() || busyCovers() > 0)
            return;
        const QWidget *focus = QApplication::focusWidget();
        m_afterClose = QStringLiteral("%1 closed, the keyboard on %2")
                           .arg(std::exchange(m_giveBack, QString()),
                                focus ? focus->objectName() : QStringLiteral("nothing"));
    }

    // A run goes on from the text its field held when that is not selected:
    // a person's, or a scanner's code too short to be a burst (fewer than
    // six keys, a scale's weight).
    bool joinsField(bool scanner, const QString &text) const
    {
        return m_runField && (!scanner || text.size() < Varo_KeyGuard::kScanMinChars) && !m_runFieldText.isEmpty()
               && m_runField->selectedText() != m_runFieldText;
    }

    // A run of characters ends with its Return: the number entered.
    void ended(bool scan)
    {
        if (m_typed.isEmpty())
            return;
        const QWidget *modal = topModal();
        // The login is a station too: what is typed under its cover is told.
        const bool atStation =
            (modal
             && (kPlayed.contains(QLatin1String(modal->window()->metaObject()->className()))
                 || kListActions.contains(QLatin1String(modal->window()->metaObject()->className()))
                 || kPlayOpened.contains(QLatin1String(modal->window()->metaObject()->className()))))
            || qobject_cast<Varo_Dlg_Login *>(m_main.data());
        // Typed into a text to edit it: the Return takes the field's whole text.
        const bool joined = m_runJoined && m_runField && m_runField == QApplication::focusWidget();
        // A scan the operator cut with a key or a click is judged where it
        // ends (Escape closing the list, say), not where it began.
        if (m_steps.at(m_typedFrom).cutAt >= 0)
            m_afterClose.clear();
        if (!m_afterClose.isEmpty()) {
            const QWidget *focus = QApplication::focusWidget();
            m_afterClose += QStringLiteral(" as it began, on %1 at its Return")
                                .arg(focus ? focus->objectName() : QStringLiteral("nothing"));
        }
        if (joined)
            m_pressedOn[m_runField->text()] += 1;
        const QWidget *focus = QApplication::focusWidget();
        // One or two keys and Return pick; three or more pick nothing and
        // are kept as a scan is.
        const bool picks = !scan && m_typed.size() <= 2
                           && (qobject_cast<const QComboBox *>(focus) || qobject_cast<const QAbstractItemView *>(focus));
        if (picks && visibleWindow("Varo_Dlg_Setting"))
            m_settingMayPick = true;
        m_entered.append({std::exchange(m_typed, {}), m_typedFrom, scan, atStation, m_now, joined, picks,
                          m_typedAt, m_calls, std::exchange(m_afterClose, QString()), m_runKept && keptNow(),
                          m_steps.at(m_typedFrom).secret, qobject_cast<Varo_Dlg_Login *>(m_main.data()) != nullptr,
                          m_steps.at(m_typedFrom).behindClose});
    }

    void act(const Deed &deed, QWidget *window)
    {
        if (deed.kind == Deed::Look) {
            if (deed.home)
                lookHome();
            return;
        }
        if (deed.kind == Deed::Edition) {
            // The main window as the edition shows it, too.
            edition = deed.row;
            m_main->setWindowState(isFullScreenEdition() ? Qt::WindowFullScreen : Qt::WindowNoState);
            return;
        }
        // The operator turned to something else since a list's window closed.
        if (deed.kind != Deed::Answer)
            m_giveBack.clear();
        if (deed.kind != Deed::Answer && deed.kind != Deed::Key)
            m_input = {Input::Other, -1, false, deed.describe()};
        switch (deed.kind) {
        case Deed::Open:
            if (!topModal()) {
                if (auto *button = m_main->findChild<QAbstractButton *>(deed.button); button && button->isEnabled()) {
                    clickAt(button, button->rect().center());
                    return;
                }
            }
            clickField();
            return;
        case Deed::ClickField:
            clickField();
            return;
        case Deed::Key:
            lonePress(window, deed.key);
            return;
        case Deed::Answer:
            answer(deed, window);
            return;
        case Deed::GoTo:
            goTo(deed, window);
            return;
        case Deed::Tick:
            tickRow(deed.row);
            return;
        case Deed::Click:
            clickNamed(deed.button);
            return;
        case Deed::Look:
        case Deed::Edition:
        case Deed::None:
            return;
        }
    }

    // After a scan right behind a window's close: the main window is in
    // front, with at most the message that tells the scan over it; its
    // Return opened nothing.
    void lookHome()
    {
        QWidget *front = topModal();
        if (!front || qobject_cast<Varo_Dlg_Message *>(front))
            return;
        m_found << QStringLiteral("after a scan right behind a window's close, %1 was in front at step %2, not the "
                                  "main window")
                       .arg(QLatin1String(front->metaObject()->className()))
                       .arg(m_current + 1);
    }

    // A press that ends no typing: what the field holds may be entered again.
    void lonePress(QWidget *window, Qt::Key key)
    {
        if (key == Qt::Key_Return || key == Qt::Key_Space) {
            m_input = pressed(key == Qt::Key_Space ? Input::Space : Input::Return);
            // Long enough after any typing, it is the operator's answer.
            if (m_input.allowed)
                saidYesIfFocused();
        } else
            m_input = {Input::Other, -1, false, QStringLiteral("press %1").arg(QKeySequence(key).toString())};
        if (key == Qt::Key_Return || key == Qt::Key_F5 || key == Qt::Key_F3 || key == Qt::Key_Space) {
            // Pressed during a scan, it acts on the field as it was before
            // the scan.
            const auto before = [this](const QLineEdit *field) {
                if (!m_typed.isEmpty() && field == m_runField)
                    return m_runFieldText;
                const QString text = field->text();
                return !m_typed.isEmpty() && text.endsWith(m_typed) ? text.left(text.size() - m_typed.size()) : text;
            };
            if (auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget()); field && !before(field).isEmpty())
                m_pressedOn[before(field)] += 1;
            // F5 and F3 act on every number field of the window.
            if (key == Qt::Key_F5 || key == Qt::Key_F3)
                if (QWidget *modal = topModal())
                    for (QLineEdit *field : modal->findChildren<QLineEdit *>())
                        if (!before(field).isEmpty() && field != QApplication::focusWidget())
                            m_pressedOn[before(field)] += 1;
        }
        m_lastKeyAt = m_now;
        noteAnswering(m_input);
        pressAfter(window, key, keyGap());
    }

    void clickField()
    {
        QWidget *modal = topModal();
        if (!modal || !shownMessages().isEmpty())
            return;
        auto *field = modal->findChild<QLineEdit *>(QStringLiteral("ledt_freight_number"));
        if (!field || !field->isVisible())
            field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        // A click on the field that has the keyboard already places the
        // cursor, to edit what it holds: no aim, and not played here.
        if (field && field->isVisible() && field->window() == modal && QApplication::focusWidget() != field)
            clickAt(field, field->rect().center());
    }

    // One move toward the window a play starts from: 否 (确定) to a message
    // up, Escape out of any other window, or the main window's button. The
    // move is made again, a moment later, until the window is in front and
    // free, with the keyboard in its number field.
    // The action is made again a moment later (at most a few times).
    void again()
    {
        constexpr int kMostMoves = 16;
        if (++m_moves < kMostMoves)
            --m_next;
        else
            m_moves = 0;
    }

    // A play's click waits, as the operator does, for the window to be free
    // (its cover gone); true when it waits.
    bool waitsForWindow()
    {
        if (busyCovers() == 0) {
            m_moves = 0;
            return false;
        }
        again();
        return true;
    }

    void goTo(const Deed &deed, QWidget *window)
    {
        if (!shownMessages().isEmpty()) {
            again();
            Deed no;
            no.kind = Deed::Answer;
            answer(no, window);
            return;
        }
        if (busyCovers() > 0) {
            again();
            return;
        }
        QWidget *front = topModal();
        const QString wanted = kOpeners.contains(deed.button) ? kOpened.value(kOpeners.indexOf(deed.button))
                                                              : kPlayOpened.value(kPlayOpeners.indexOf(deed.button));
        if (!front) {
            if (wanted.isEmpty()) {
                m_moves = 0;
                return;
            }
            // Once it opened, the operator waits for it to be free.
            again();
            if (auto *button = m_main->findChild<QAbstractButton *>(deed.button); button && button->isEnabled())
                clickAt(button, button->rect().center());
            return;
        }
        if (!wanted.isEmpty() && front->isWindow() && QLatin1String(front->metaObject()->className()) == wanted) {
            m_moves = 0;
            clickField();
            return;
        }
        again();
        lonePress(window, Qt::Key_Escape);
    }

    // The check of a row of 打印物流单's list, clicked.
    void tickRow(int row)
    {
        if (waitsForWindow())
            return;
        auto *list = qobject_cast<Varo_Dlg_Print_Freight *>(topModal());
        auto *rows = list ? list->findChild<MoveHeaderTreeWidget *>() : nullptr;
        if (!rows || !shownMessages().isEmpty() || row >= rows->treeWidget()->topLevelItemCount()) {
            trace(QStringLiteral("no row to tick"));
            return;
        }
        QTreeWidget *tree = rows->treeWidget();
        clickAt(tree->viewport(), checkArea(tree, row).center());
    }

    // The rows checked in the waybill list.
    static int checkedInList()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *list = qobject_cast<Varo_Dlg_Print_Freight *>(top); list && list->isVisible())
                if (auto *rows = list->findChild<MoveHeaderTreeWidget *>())
                    return int(checkedRowNumbers(rows->treeWidget()).size());
        return 0;
    }

    // A widget of the window in front, clicked where the operator clicks it.
    void clickNamed(const QString &name)
    {
        if (waitsForWindow())
            return;
        // The main window's or the login's own, with no window over it.
        QWidget *front = topModal() ? topModal() : m_main.data();
        QWidget *widget = front && shownMessages().isEmpty() ? front->findChild<QWidget *>(name) : nullptr;
        if (!widget || !widget->isVisible() || !widget->isEnabled()) {
            trace(QStringLiteral("no %1 to click").arg(name));
            return;
        }
        // What the click asks the service to store.
        if (name == QLatin1String("btn_confirm") && front->inherits("Varo_Dlg_Input"))
            ++m_listHoldsSaid;
        if (name == QLatin1String("btn_fill"))
            m_updatesAsked += qMax(1, checkedInList());
        if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
            widget = area->viewport();
        clickAt(widget, widget->rect().center());
    }

    void answer(const Deed &deed, QWidget *window)
    {
        const QList<Varo_Dlg_Message *> open = shownMessages();
        if (open.isEmpty() || !m_messageIndex.contains(open.last()))
            return;
        Varo_Dlg_Message *message = open.last();
        m_quietTurns = 5;
        // The operator stays at work: never 是 to leaving.
        const bool exit = message->text() == kExitQuestion;
        if (deed.key == Qt::Key_unknown || exit) {
            const bool yes = deed.yes && !exit && message->type() == Varo_Dlg_Message::TYPE_QUESTION;
            auto *button = message->findChild<QAbstractButton *>(yes ? "btn_left" : "btn_right");
            if (!button || !button->isVisible())
                button = message->findChild<QAbstractButton *>(yes ? "btn_right" : "btn_left");
            if (yes)
                saidYes(message);
            m_input = {Input::Click, m_messageIndex.value(message), true,
                       QStringLiteral("a click on %1").arg(yes ? "是" : "否")};
            if (button && button->isVisible())
                clickAt(button, button->rect().center());
            return;
        }
        saidYesIfFocused();
        m_input = pressed(deed.key == Qt::Key_Space ? Input::Space : Input::Return);
        m_lastKeyAt = m_now;
        noteAnswering(m_input);
        pressAfter(window, deed.key, keyGap());
    }

    // A Return or Space on the question in front: 是 when it has the focus.
    void saidYesIfFocused()
    {
        const QList<Varo_Dlg_Message *> open = shownMessages();
        auto *focused = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        if (!open.isEmpty() && focused && focused->objectName() == QLatin1String("btn_left")
            && open.last()->type() == Varo_Dlg_Message::TYPE_QUESTION)
            saidYes(open.last());
    }

    // 是 to a question: what it lets the program store.
    void saidYes(const Varo_Dlg_Message *message)
    {
        if (message->text().contains(kHoldWord))
            ++m_holdsSaid;
        if (kUpdateQuestions.contains(message->text()))
            m_updatesAsked += qMax(1, checkedInList());
    }

    // After the last step: the replies still held come, whatever is still
    // asked is answered 否 (确定), and the windows left are closed.
    void windDown()
    {
        if (!m_held.isEmpty()) {
            releaseDueBy(std::numeric_limits<qint64>::max());
            return;
        }
        const QList<Varo_Dlg_Message *> open = shownMessages();
        if (!open.isEmpty()) {
            Deed no;
            no.kind = Deed::Answer;
            advanceTo(m_now + 500);
            m_lastAt = m_now;
            m_posted = true;
            QTimer::singleShot(0, this, [this, no] {
                m_posted = false;
                keysPressed();
                answer(no, keyWindow(m_main));
            });
            return;
        }
        // The operator's time goes on a moment before the windows are
        // closed: what was kept is judged and placed or told.
        if (m_now < m_lastAt + 1500) {
            advanceTo(m_lastAt + 1500);
            m_quietTurns = 20;
            m_pauseSeen.start();
            return;
        }
        // The key guard sees that time's pause on its own timers, on the
        // real clock, as it would while the operator waits.
        if (m_pauseSeen.isValid() && m_pauseSeen.elapsed() < kPauseSeenMs)
            return;
        if (QWidget *modal = topModal()) {
            if (busyCovers() == 0) {
                m_posted = true;
                QTimer::singleShot(0, this, [this, modal = QPointer<QWidget>(modal)] {
                    m_posted = false;
                    if (modal)
                        modal->close();
                });
            }
            return;
        }
        m_poll.stop();
        QCoreApplication::exit(kShiftDone);
    }

    // ---- What must hold ----

    int entries(const QString &value) const
    {
        int count = m_pressedOn.value(value);
        for (const Entered &entry : m_entered)
            count += entry.text == value;
        return count;
    }

    static QStringList typedValues(const RouterCall &call)
    {
        QStringList values;
        for (const QString &key : kTypedKeys) {
            const QJsonValue value = call.params.value(key);
            if (value.isArray()) {
                for (const QJsonValue &element : value.toArray())
                    values << element.toVariant().toString();
            } else if (!value.toString().isEmpty()) {
                values << value.toString();
            }
        }
        return values;
    }

    // A weight goes as a number: "580" may go as "580.0".
    static bool sameNumber(const QString &sent, const QString &typed)
    {
        if (sent == typed)
            return true;
        bool number = false;
        const double value = sent.toDouble(&number);
        return number && !typed.isEmpty() && typed.at(0).isDigit() && typed.toDouble() == value;
    }

    bool entered(const QString &value) const
    {
        for (const Entered &entry : m_entered)
            if (sameNumber(value, entry.text))
                return true;
        return m_pressedOn.contains(value);
    }

    QString callText(int index, const RouterCall &call) const
    {
        QStringList params;
        for (const QString &key : kTypedKeys)
            if (call.params.contains(key))
                params << key + QLatin1Char('=') + call.params.value(key).toVariant().toString();
        return QStringLiteral("%1 %2 (step %3)")
            .arg(call.method, params.join(QLatin1Char(' ')))
            .arg(m_callSteps.value(index, -1) + 1);
    }

    void checkJournal(QStringList &faults) const
    {
        const QList<RouterCall> journal = m_service.journal();
        QHash<QString, int> sent;
        QHash<QByteArray, int> bodies; // the first call of each signed request
        int holds = 0;
        int listHolds = 0;
        int updates = 0;
        for (int i = 0; i < journal.size(); ++i) {
            const RouterCall &call = journal.at(i);
            // The same signed request (its time stamp too) twice: sent again
            // by the client, not by the operator.
            if (const int first = bodies.value(call.body, -1); first >= 0)
                faults << QStringLiteral("one request went on the wire twice (calls %1 and %2): %3")
                              .arg(first)
                              .arg(i)
                              .arg(callText(i, call));
            else
                bodies.insert(call.body, i);
            if (call.method == kHold)
                ++(call.params.contains(QLatin1String("freightOrderId")) ? listHolds : holds);
            // 拦截's reason goes as typed into its box, begun as it opened too.
            if (const QString reason = call.params.value(QLatin1String("holdDescription")).toString();
                call.method == kHold && call.params.contains(QLatin1String("freightOrderId")) && !m_reasons.contains(reason))
                faults << QStringLiteral("拦截 sent the reason \"%1\", not what was typed into its box (%2)")
                              .arg(reason, QStringList(m_reasons.values()).join(QStringLiteral(", ")));
            updates += call.method == kUpdate;
            // The login sends the account and the password as typed, into
            // whichever of its fields or its list they were typed.
            if (call.method == kLogin) {
                const QString account = call.params.value(QLatin1String("username")).toString() + QLatin1Char('@')
                                        + call.params.value(QLatin1String("tenantid")).toString();
                const QString hash = QString::fromLatin1(
                    QCryptographicHash::hash(kPassword.toUtf8(), QCryptographicHash::Md5).toHex());
                if (account != kAccount || call.params.value(QLatin1String("password")).toString() != hash)
                    faults << QStringLiteral("the login sent the account \"%1\" %2, not the account and password "
                                             "typed (call %3)")
                                  .arg(account,
                                       call.params.value(QLatin1String("password")).toString() == hash
                                           ? QStringLiteral("with the password typed")
                                           : QStringLiteral("with another password"))
                                  .arg(i);
            }
            for (const QString &value : typedValues(call)) {
                if (!entered(value))
                    faults << QStringLiteral("sent a number never entered whole (a part or a join): %1")
                                  .arg(callText(i, call));
                // A list's query pages; a station's lookup does not.
                if (kOncePerEntry.contains(call.method) && !call.params.contains(QLatin1String("pageSize"))) {
                    const QString key = call.method + QLatin1Char(' ') + value;
                    if (++sent[key] == entries(value) + 1)
                        faults << QStringLiteral("sent more often than entered (%1 entries): %2")
                                      .arg(entries(value))
                                      .arg(callText(i, call));
                }
            }
        }
        if (holds > m_holdsSaid)
            faults << QStringLiteral("%1 hold(s) sent, the operator said 是 to %2 refund question(s)")
                          .arg(holds)
                          .arg(m_holdsSaid);
        if (listHolds > m_listHoldsSaid)
            faults << QStringLiteral("%1 hold(s) sent from 打印物流单, the operator confirmed %2 拦截")
                          .arg(listHolds)
                          .arg(m_listHoldsSaid);
        if (updates > m_updatesAsked)
            faults << QStringLiteral("%1 waybill update(s) sent, the operator asked for %2")
                          .arg(updates)
                          .arg(m_updatesAsked);
    }

    // A question closes on the operator's click or on a Return the README
    // lets answer it; a message (确定) on a click or a person's Return that
    // ends no scan or number.
    void checkMessages(QStringList &faults) const
    {
        for (int i = 0; i < m_messages.size(); ++i) {
            const Message &message = m_messages.at(i);
            if (message.result < 0)
                continue;
            // Closed by the program with nothing chosen is not an answer.
            if (message.result == 0 && message.type == Varo_Dlg_Message::TYPE_INFO)
                continue;
            const Input &by = message.closedBy;
            const bool key = by.kind == Input::Return || by.kind == Input::Space;
            // A message waits for a person's Return as a question does.
            if (by.message == i && (by.kind == Input::Click || (key && by.allowed)))
                continue;
            const QString head = QStringLiteral("\"%1\" (shown at step %2) closed with %3")
                                     .arg(message.text)
                                     .arg(message.step + 1)
                                     .arg(message.result);
            if (key && by.message == i && message.type == Varo_Dlg_Message::TYPE_QUESTION)
                faults << head + QStringLiteral(" on a Return the README does not let answer it: ") + by.what;
            else if (key && by.message == i)
                faults << head + QStringLiteral(" on the Return of a number typed, not an answer: ") + by.what;
            else if (key)
                faults << head + QStringLiteral(" on a key pressed before it showed: ") + by.what;
            else
                faults << head + QStringLiteral(" though the operator never answered it (the last thing done: %1)")
                                     .arg(by.kind == Input::None ? QStringLiteral("nothing") : by.what);
        }
    }

    // A scan refused where no text is taken (the item check's barcode that
    // is none of its lines, a combo box) is told by the error tone alone.
    // Each tone tells one entry not told otherwise: first the one whose
    // Return it came with, then, in the order typed, one judged later. One
    // typed while a window worked, asked or opened is told in words or
    // placed, never by a tone alone. No message tells a part of a number,
    // nor one glued to another, nor the password.
    void checkTold(QStringList &faults) const
    {
        const QList<RouterCall> journal = m_service.journal();
        QVector<bool> told(m_entered.size(), false);
        for (int e = 0; e < m_entered.size(); ++e) {
            const QString &text = m_entered.at(e).text;
            bool seen = m_shown.contains(text);
            // An echo's "（未匹配）" lasts to the next key: it tells nothing.
            for (const QString &label : m_shownLabels)
                seen = seen || (label.contains(text) && !label.contains(QStringLiteral("（未匹配）")));
            for (const Message &message : m_messages)
                seen = seen || message.text.contains(text);
            for (const RouterCall &call : journal)
                for (const QString &value : typedValues(call))
                    seen = seen || sameNumber(value, text);
            told[e] = seen;
        }
        QVector<bool> toneUsed(m_errorTones.size(), false);
        for (int pass = 0; pass < 2; ++pass)
            for (int e = 0; e < m_entered.size(); ++e)
                for (int t = 0; t < m_errorTones.size() && !told.at(e) && !keptAndTold(m_entered.at(e)); ++t)
                    if (!toneUsed.at(t)
                        && (pass == 0 ? m_errorTones.at(t) >= m_entered.at(e).startedAt
                                            && m_errorTones.at(t) <= m_entered.at(e).endedAt
                                      : m_errorTones.at(t) > m_entered.at(e).endedAt))
                        toneUsed[t] = told[e] = true;
        for (int e = 0; e < m_entered.size(); ++e) {
            const Entered &entry = m_entered.at(e);
            if (entry.atStation && !entry.joined && !entry.picks && !entry.secret && entry.text.size() >= 3
                && !told.at(e))
                faults << QStringLiteral("\"%1\" %2 at step %3 was neither sent, told nor shown in a field%4")
                              .arg(entry.text, entry.scan ? QStringLiteral("scanned") : QStringLiteral("typed"))
                              .arg(entry.step + 1)
                              .arg(keptAndTold(entry) ? QStringLiteral(" (typed while a window worked, asked or opened: "
                                                               "a tone alone does not tell it)")
                                              : QString());
        }
        // A scan right behind the key or click that closed a window goes
        // back to the main window whole, which tells it in words.
        for (const Entered &entry : m_entered)
            if (entry.behindClose
                && std::none_of(m_messages.cbegin(), m_messages.cend(), [&entry](const Message &m) {
                       return m.shownAt >= entry.startedAt && m.text.contains(entry.text);
                   }))
                faults << QStringLiteral("\"%1\" scanned right behind a window's close (step %2) was not told whole "
                                         "at the main window")
                              .arg(entry.text)
                              .arg(entry.step + 1);
        // The list gives the keyboard back to 物流单号 as its window closes:
        // a scan right after it lands there (or is searched), never on a
        // button that drops it with the tone.
        // Looked at until the next number is entered.
        for (int e = 0; e < m_entered.size(); ++e) {
            const Entered &entry = m_entered.at(e);
            if (entry.afterClose.isEmpty() || entry.text.size() < 3)
                continue;
            qint64 until = e + 1 < m_entered.size() ? m_entered.at(e + 1).endedAt : m_now;
            // A message up by then (a call's unknown outcome) holds what the
            // window kept until it is answered: told as it closes.
            for (const Message &message : m_messages)
                if (message.shownAt <= until && (message.result == -2 || message.closedAt >= until))
                    until = message.result == -2 ? m_now : message.closedAt;
            const int lastCall = e + 1 < m_entered.size() ? m_entered.at(e + 1).calls : int(journal.size());
            const QList<qint64> inField = m_inField.value(entry.text);
            bool landed = std::any_of(inField.cbegin(), inField.cend(),
                                      [&](qint64 at) { return at >= entry.endedAt && at <= until; });
            for (int c = entry.calls; c < lastCall && c < journal.size() && !landed; ++c)
                landed = typedValues(journal.at(c)).contains(entry.text);
            for (const Message &message : m_messages)
                landed = landed
                         || (message.shownAt >= entry.endedAt && message.shownAt <= until
                             && message.text.contains(entry.text));
            if (!landed)
                faults << QStringLiteral("after %1: \"%2\" scanned at step %3 landed nowhere (not in 物流单号, "
                                         "not searched, not told)")
                              .arg(entry.afterClose, entry.text)
                              .arg(entry.step + 1);
        }
        // The message that tells numbers not acted on lists them whole.
        const QString unoffered = unhandledText({}).trimmed();
        for (const Message &message : m_messages)
            if (message.text.startsWith(unoffered))
                for (const QString &line : message.text.mid(unoffered.size()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                    if (!whole(line.trimmed()) && line.trimmed().size() >= 3)
                        faults << QStringLiteral("\"%1\" (step %2) tells \"%3\", which nobody typed")
                                      .arg(message.text)
                                      .arg(message.step + 1)
                                      .arg(line.trimmed());
        static const QRegularExpression token(QStringLiteral("[A-Za-z0-9]{3,}"));
        for (const Message &message : m_messages) {
            if (message.text.contains(kPassword))
                faults << QStringLiteral("\"%1\" (step %2) tells the password").arg(message.text).arg(message.step + 1);
            else if (const QString part = passwordPart(message.text); !part.isEmpty())
                faults << QStringLiteral("password: \"%1\" (step %2) tells \"%3\", a part of it")
                              .arg(message.text)
                              .arg(message.step + 1)
                              .arg(part);
            for (auto it = token.globalMatch(message.text); it.hasNext();) {
                const QString shown = it.next().captured();
                if (whole(shown))
                    continue;
                if (const QString of = wholeOf(shown); !of.isEmpty())
                    faults << QStringLiteral("\"%1\" (step %2) tells \"%3\", a part of \"%4\"")
                                  .arg(message.text)
                                  .arg(message.step + 1)
                                  .arg(shown, of);
                for (const Entered &entry : m_entered)
                    if (entry.text.size() >= 5 && shown.contains(entry.text))
                        faults << QStringLiteral("\"%1\" (step %2) tells \"%3\" glued to more: \"%4\"")
                                      .arg(message.text)
                                      .arg(message.step + 1)
                                      .arg(entry.text, shown);
            }
        }
    }

    // What a spoiled or dropped reply was told by: a lookup that found
    // nothing in the station's words ("未找到…[number]") with the error tone;
    // a dropped reply, or an unreadable one to a change, as of unknown
    // outcome; an unreadable one to a lookup as a failure. One message each.
    void checkReplies(QStringList &faults) const
    {
        QVector<bool> used(m_messages.size(), false);
        for (auto it = m_spoiled.cbegin(); it != m_spoiled.cend(); ++it) {
            const Spoiled &reply = it.value();
            // A window's own quiet lookups (a list's batches, a customer's
            // setting) are not the operator's action.
            if (reply.releasedAt < 0 || (reply.number.isEmpty() && !ApiRequest::changesState(reply.method)))
                continue;
            const bool refusal = isRefusal(reply.spoil);
            const bool unknown = !refusal
                                 && (reply.spoil == Spoil::Drop
                                     || (reply.spoil != Spoil::Empty && ApiRequest::changesState(reply.method)));
            // A refusal is told in its own words (a list by its first, as a
            // list of messages is); one that says none is of unknown outcome.
            const QStringList words = reply.spoil == Spoil::ErrorsText     ? QStringList{kRefusalText}
                                      : reply.spoil == Spoil::ErrorsObject ? QStringList{kRefusalMessage}
                                      : reply.spoil == Spoil::ErrorsBare   ? QStringList{kUnknownOutcome}
                                                                           : kRefusalList.mid(0, 1);
            const auto fits = [&](const Message &message) {
                // After it, the list's refresh first, say.
                if (message.shownAt < reply.releasedAt)
                    return false;
                if (refusal)
                    return std::all_of(words.cbegin(), words.cend(),
                                       [&message](const QString &word) { return message.text.contains(word); });
                if (reply.spoil == Spoil::Empty)
                    return message.text.contains(QStringLiteral("未找到"))
                           && message.text.contains(QLatin1Char('[') + reply.number + QLatin1Char(']'));
                if (unknown)
                    return message.text.contains(kUnknownOutcome);
                return message.text.contains(QStringLiteral("失败")) && !message.text.contains(kUnknownOutcome);
            };
            int found = -1;
            for (int m = 0; m < m_messages.size() && found < 0; ++m)
                if (!used.at(m) && fits(m_messages.at(m)))
                    found = m;
            const QString head = QStringLiteral("%1 %2 (call %3, step %4) answered with %5")
                                     .arg(reply.method, reply.number)
                                     .arg(it.key())
                                     .arg(m_callSteps.value(it.key(), -1) + 1)
                                     .arg(spoilText(reply.spoil));
            if (found < 0 && refusal)
                faults << head + QStringLiteral(": not told with its words (%1)").arg(words.join(QStringLiteral(", ")));
            else if (found < 0)
                faults << head
                              + (reply.spoil == Spoil::Empty ? QStringLiteral(": no message said it found nothing")
                                 : unknown ? QStringLiteral(": not told as of unknown outcome")
                                           : QStringLiteral(": not told as a failure"));
            else
                used[found] = true;
            // Nothing refused is shown, sounded or marked as done.
            if (refusal) {
                for (const Message &message : m_messages)
                    if (message.afterCall == it.key() && tellsDone(message.text))
                        faults << head + QStringLiteral(", yet \"%1\" was shown").arg(message.text);
                if (m_successTones.contains(it.key()))
                    faults << head + QStringLiteral(", yet the success tone played");
                const QList<RouterCall> journal = m_service.journal();
                for (int c = 0; c < journal.size(); ++c)
                    if (m_callAfter.value(c, -1) == it.key() && kMarks.contains(journal.at(c).method))
                        faults << head + QStringLiteral(", yet it was marked as done: ") + callText(c, journal.at(c));
            }
            if (reply.spoil == Spoil::Empty
                && std::none_of(m_errorTones.cbegin(), m_errorTones.cend(),
                                [&reply](qint64 at) { return at >= reply.releasedAt; }))
                faults << head + QStringLiteral(": no error tone");
        }
    }

    // Every number the log says was kept and not acted on was told in a
    // message or stood in a field after it was typed; no log line tells the
    // password.
    void checkLogged(QStringList &faults) const
    {
        for (const auto &[at, line] : m_logLines) {
            if (line.contains(kPassword))
                faults << QStringLiteral("a log line tells the password: %1").arg(line);
            else if (const QString part = passwordPart(line); !part.isEmpty())
                faults << QStringLiteral("password: a log line tells \"%1\", a part of it: %2").arg(part, line);
            for (const QString &kept : kKeptInLog) {
                const int where = line.indexOf(kept);
                if (where < 0 || line.contains(QLatin1String("not written")))
                    continue;
                for (const QString &number : line.mid(where + kept.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    // From when the latest typing of it began.
                    qint64 since = 0;
                    for (const Entered &entry : m_entered)
                        if (entry.text == number && entry.startedAt <= at)
                            since = entry.startedAt;
                    const QList<qint64> inField = m_inField.value(number);
                    const bool told =
                        std::any_of(m_messages.cbegin(), m_messages.cend(),
                                    [&](const Message &m) { return m.shownAt >= since && m.text.contains(number); })
                        || std::any_of(inField.cbegin(), inField.cend(), [since](qint64 t) { return t >= since; });
                    if (!told)
                        faults << QStringLiteral("\"%1\" was only logged, never told nor shown in a field: %2")
                                      .arg(number, line);
                }
            }
        }
    }

    // A person's keys, BackSpace and Left among them, give in the order
    // pressed what the field holds, a call sends or a message tells (before
    // the next typing or scan begins); after F3 or F5, what their call sends.
    void checkKeyOrder(QStringList &faults) const
    {
        const QList<RouterCall> journal = m_service.journal();
        for (int s = 0; s < m_steps.size(); ++s) {
            const Step &step = m_steps.at(s);
            if (step.expect.isEmpty() || !m_began.contains(s))
                continue;
            const Began began = m_began.value(s);
            Began until{m_now, int(journal.size())};
            for (int next = s + 1; next < m_steps.size(); ++next)
                if (!m_steps.at(next).text.isEmpty() && m_began.contains(next)) {
                    until = m_began.value(next);
                    break;
                }
            const auto gives = [&step](const QString &text) {
                return std::any_of(step.expect.cbegin(), step.expect.cend(),
                                   [&text](const QString &e) { return sameNumber(text, e); });
            };
            bool found = false;
            QStringList sent;
            for (int c = began.calls; c < until.calls && c < journal.size(); ++c)
                for (const QString &value : typedValues(journal.at(c))) {
                    found = found || gives(value);
                    sent << value;
                }
            // Kept (under a message, a cover, or where no text is taken),
            // the keys are judged as kept keys are: a number told or
            // placed whole; keys split by a pause there may be none.
            const bool kept = m_keptFrom.value(s);
            if (kept && step.expect.size() > 1)
                continue;
            const bool left = step.expectLeft && !kept;
            if (left) {
                found = step.expect.contains(m_leftIn.value(s));
                sent.clear();
            }
            for (const QString &e : step.expect) {
                if ((step.expectSent && !kept) || left)
                    break;
                const QList<qint64> inField = m_inField.value(e);
                found = found || std::any_of(inField.cbegin(), inField.cend(), [&](qint64 t) {
                            return t >= began.at && t <= until.at;
                        });
                found = found || std::any_of(m_messages.cbegin(), m_messages.cend(), [&](const Message &m) {
                            return m.shownAt >= began.at && m.shownAt <= until.at && m.text.contains(e);
                        });
            }
            const bool told = !left && !(step.expectSent && !kept);
            if (!found)
                faults << QStringLiteral("keys out of order at step %1: \"%2\" in the order pressed gives \"%3\", yet "
                                         "%4%5, and the service got %6")
                              .arg(s + 1)
                              .arg(keysText(step.text), step.expect.join(QStringLiteral("\" or \"")),
                                   m_fieldAfter.value(s, QStringLiteral("no field had them")),
                                   told ? QStringLiteral(", no message told it") : QString(),
                                   sent.isEmpty() ? QStringLiteral("nothing") : sent.join(QStringLiteral(", ")));
        }
    }

    // The part of the password (three characters or more) a text holds:
    // not one the account holds too (it is no secret), nor one inside a
    // longer word (the program's own names).
    static QString passwordPart(const QString &text)
    {
        const auto inWord = [&text](int i) {
            return i >= 0 && i < text.size() && text.at(i).unicode() < 128
                   && (text.at(i).isLetterOrNumber() || text.at(i) == QLatin1Char('_'));
        };
        for (int length = int(kPassword.size()); length >= 3; --length)
            for (int from = 0; from + length <= kPassword.size(); ++from) {
                const QString part = kPassword.mid(from, length);
                if (kAccount.contains(part))
                    continue;
                for (int at = int(text.indexOf(part)); at >= 0; at = int(text.indexOf(part, at + 1)))
                    if (!inWord(at - 1) && !inWord(at + length))
                        return part;
            }
        return QString();
    }

    // The settings files of the working folder, by name.
    static QHash<QString, QByteArray> settingsFiles()
    {
        QHash<QString, QByteArray> files;
        for (const QFileInfo &info : QDir::current().entryInfoList({"*.config", "*.json"}, QDir::Files)) {
            QFile file(info.filePath());
            if (file.open(QIODevice::ReadOnly))
                files.insert(info.fileName(), file.readAll());
        }
        return files;
    }

    static void leaves(const QJsonValue &value, const QString &path, QHash<QString, QString> &out)
    {
        if (value.isObject()) {
            const QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it)
                leaves(it.value(), path + QLatin1Char('/') + it.key(), out);
        } else if (value.isArray()) {
            const QJsonArray array = value.toArray();
            for (int i = 0; i < array.size(); ++i)
                leaves(array.at(i), path + QLatin1Char('/') + QString::number(i), out);
        } else {
            out.insert(path, value.toVariant().toString());
        }
    }

    // A settings file saved during the shift holds only what it held, what
    // the operator typed whole or what 设置 showed as it was left (it saves
    // then): never a part of a number typed, never a value nobody showed or
    // typed. A file new to the shift (a list's first column layout) holds
    // the program's own values.
    void checkSettings(QStringList &faults) const
    {
        const QHash<QString, QByteArray> after = settingsFiles();
        for (auto file = after.cbegin(); file != after.cend(); ++file) {
            const QByteArray before = m_settingsBefore.value(file.key());
            if (before == file.value())
                continue;
            QJsonParseError error{};
            const QJsonDocument saved = QJsonDocument::fromJson(file.value(), &error);
            if (error.error != QJsonParseError::NoError) {
                faults << QStringLiteral("%1 was saved unreadable: %2").arg(file.key(), error.errorString());
                continue;
            }
            QHash<QString, QString> was;
            QHash<QString, QString> now;
            leaves(QJsonDocument::fromJson(before).object(), QString(), was);
            leaves(saved.object(), QString(), now);
            for (auto leaf = now.cbegin(); leaf != now.cend(); ++leaf)
                if (!before.isEmpty() && was.value(leaf.key()) != leaf.value()
                    && (!wholeOf(leaf.value()).isEmpty() || (!whole(leaf.value()) && !m_chosen.contains(leaf.value()))))
                    faults << QStringLiteral("%1 saved %2 = \"%3\" (was \"%4\"), which the operator never typed or chose")
                                  .arg(file.key(), leaf.key(), leaf.value(), was.value(leaf.key()));
        }
    }

    const QList<Step> m_steps;
    const QList<Action> m_actions;
    TestRouterService &m_service;
    QPointer<QWidget> m_main; // the main window (the login before it opens it)
    FakeGuardClock &m_clock;
    std::mt19937 m_replies;
    std::mt19937 m_drops;
    std::mt19937 m_spoils;
    const QHash<QString, QByteArray> m_settingsBefore;
    LogCapture m_log;
    QList<std::pair<qint64, QString>> m_logLines; // each line, with when it was seen
    struct Spoiled
    {
        Spoil spoil;
        QString method;
        QString number; // what the operator typed that it carried
        qint64 releasedAt = -1;
    };
    QMap<int, Spoiled> m_spoiled; // by call
    Step m_armed;                 // its spoil waits for its next call
    int m_armedFor = -1;          // the step it was armed by
    int m_tracedStep = -1;        // the step whose play the trace named
    int m_mustClose = -1;         // a message a person's Return was allowed to answer
    QString m_closeBy;
    QSet<QString> m_reasons;      // typed into 拦截's open reason box
    QSet<QString> m_chosen;       // values 设置 showed as it opened, or as it was left after a pick
    QStringList m_settingShown;   // 设置's combo boxes as it opened, in their order
    bool m_settingMayPick = false; // a typing there ended as a pick
    int m_lastReleased = -1;       // the call whose held reply was released last
    QList<int> m_callAfter;        // for each call, the call released last as it came
    QList<int> m_successTones;     // for each success tone, the call released last as it played
    qint64 m_loggedInAt = -1;     // the login opened the main window
    bool m_runKept = false;       // the run going on began while a window worked, asked or opened
    bool m_runReason = false;     // and into 拦截's open reason box
    QTimer m_poll;
    QElapsedTimer m_real;

    qint64 m_stampBase = 0;
    qint64 m_now = 0;       // the shift's time, ms
    qint64 m_lastAt = 0;    // of the action before
    qint64 m_lastKeyAt = -1000;
    int m_next = 0;         // the next action
    int m_current = 0;      // the step under way
    int m_moves = 0;        // times the action was made again (a play's move or wait)
    bool m_posted = false;  // an action waits for its turn of the loop
    int m_quietTurns = 0;   // turns of the loop to let pass before the next action
    bool m_settling = false;
    Snapshot m_before{};
    QElapsedTimer m_settleClock;
    QElapsedTimer m_working;
    QElapsedTimer m_activating; // since a window opened without the keyboard yet
    QList<QPointer<QWidget>> m_hadKeyboard; // windows that had it once
    QList<qint64> m_hadKeyboardAt;          // and since when
    QElapsedTimer m_inFlight; // since a cover showed for a call not yet come
    QElapsedTimer m_pauseSeen; // since the clock moved past a typing left without its Return, or on at the end
    bool m_keyAmid = false;    // a key other than a character pressed amid it

    int m_calls = 0;
    int m_timedStep = -1; // the step whose first call had its reply time set
    QList<Held> m_held;
    QList<int> m_callSteps; // the step under way as each call came
    QList<Message> m_messages;
    QHash<const Varo_Dlg_Message *, int> m_messageIndex;
    int m_holdsSaid = 0;
    int m_listHoldsSaid = 0;
    int m_updatesAsked = 0;
    Input m_input;

    QString m_typed; // characters of the run going on (what its keys give)
    int m_typedBack = 0; // its characters after the cursor (Left moved it back)
    QPointer<QLineEdit> m_runField; // the field that had the keyboard as it began
    QString m_runFieldText;         // and what it held then
    bool m_runJoined = false;       // a person's typing going on from that text
    int m_typedFrom = 0;
    qint64 m_typedAt = 0; // its first key
    qint64 m_lastCharAt = -10000;
    int m_typingLength = 0;     // characters of the latest typing (keys less than a second apart)
    bool m_typingEnded = false; // by a Return
    WeightRun m_weightRun;
    QString m_giveBack; // a list's action window just closed
    QString m_afterClose; // the typing going on began just after it
    QList<Entered> m_entered;
    QSet<QString> m_left; // typed and left in a field without a Return
    QHash<QString, int> m_pressedOn; // a Return, F3 or F5 with the number in a field
    QHash<QString, qint64> m_shown;   // each text a field or row showed, and when last
    QHash<QString, QList<qint64>> m_inField; // each text a field showed, and when
    QSet<QString> m_shownLabels;
    HeardTones *m_tones = nullptr;
    QList<qint64> m_errorTones; // when each was heard
    QStringList m_found;        // faults seen as the shift went
    QSet<QString> m_partsSeen;  // a field and the part it held, told once
    struct Began
    {
        qint64 at = 0; // the shift's time as the step's first action came
        int calls = 0; // calls made before it
    };
    QHash<int, Began> m_began;        // by step
    QHash<int, QString> m_fieldAfter; // a step whose keys give a text: its field as the next step began
    QHash<int, QString> m_leftIn;     // and the field's text then
    QHash<int, bool> m_keptFrom;      // a step's keys began kept, or in no field
    qint64 m_keyReal = 0;             // real time of the operator's last key or click
    QHash<const QLineEdit *, QString> m_stillText; // number fields' text since the keys stopped
    std::unique_ptr<HangWatch> m_watch;
};

} // namespace

class tst_Shift : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void shift_data();
    void shift();

private:
    QTemporaryDir workDir;
    QString savedDir;
};

void tst_Shift::initTestCase()
{
    // The stations save their settings in the working folder.
    QVERIFY(workDir.isValid());
    savedDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(workDir.path()));
    // The login remembers its account beside the program: here.
    Varo_Process::setExecutableDirectory(workDir.path());
    edition = 0; // no update check at the login
}

void tst_Shift::cleanupTestCase()
{
    Varo_Process::setExecutableDirectory(QString());
    QDir::setCurrent(savedDir);
}

void tst_Shift::shift_data()
{
    QTest::addColumn<unsigned>("seed");
    // Seeds whose shifts must pass; a seed found failing becomes a case row
    // of the table its fault belongs to. Their last plays met, before they
    // were mended: a refusal in another shape taken as done (10, 17, 91, 96,
    // 114), a number typed into 设置's list lost (1, 101), the login's open
    // list typing nowhere (29, 81), numbers scanned into 二次分拣确认's
    // detail lost (7, 121, 128).
    for (const unsigned seed :
         {1u, 7u, 10u, 16u, 17u, 27u, 29u, 34u, 49u, 81u, 82u, 91u, 92u, 101u, 114u, 121u, 128u, 131u, 143u})
        QTest::addRow("seed %u", seed) << seed;
    // Shifts that each meet a case of their own: the scan after 填充单号
    // (45) and after 拦截 (65); a weight whose first key is typed as 称重's
    // lookup ends (70); a waybill typed across the lookup, its tail in the
    // weight field (96); 更改物流公司's question after a reply that never
    // came (165); a weight left in the field, then a waybill typed by hand a
    // second later under a message (204); a number whose Return comes just
    // as 出库 is done, then the next number typed (352).
    for (const unsigned seed : {45u, 65u, 70u, 96u, 165u, 204u, 352u})
        QTest::addRow("seed %u", seed) << seed;
    // A person's number typed under the login's cover and on as the main
    // window opens, told whole there (4). A scan right after 填充单号 under
    // a lookup whose reply never comes, told once its message is answered
    // (617); a person's first key on the main window as a message opens
    // over it, the rest under it (685).
    for (const unsigned seed : {4u, 617u, 685u})
        QTest::addRow("seed %u", seed) << seed;
    // A person's number typed 0.16 s after Escape closed 扫描's item check,
    // told and left in 物流单号 cut to its last keys (206).
    QTest::addRow("seed %u", 206u) << 206u;
    for (const unsigned seed : seedsFrom(qgetenv("VARO_SHIFT_SEEDS")))
        QTest::addRow("seed %u (by hand)", seed) << seed;
}

void tst_Shift::shift()
{
    QFETCH(unsigned, seed);
    // A play may have left the full-screen edition on: each shift begins in
    // the windowed one.
    edition = 0;
    // Each shift begins as a first run does, whatever the one before left:
    // the sample's print settings with no printer (nothing is printed, and
    // 设置 shows what the file holds), no column layout, no remembered account.
    QDir work(workDir.path());
    for (const QString &name : work.entryList(QDir::Files))
        QVERIFY(work.remove(name));
    QFile sampleConfig(sourcePath(QStringLiteral("tools/testservice/sample/print.config")));
    QVERIFY(sampleConfig.open(QIODevice::ReadOnly));
    QFile config(work.filePath(QStringLiteral("print.config")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(QString::fromUtf8(sampleConfig.readAll())
                     .replace(QRegularExpression(QStringLiteral("\"[^\"]*打印机\"")), QStringLiteral("\"无\""))
                     .toUtf8());
    config.close();
    loadPrintConfig();
    const int steps = qEnvironmentVariableIsSet("VARO_SHIFT_STEPS") ? qEnvironmentVariableIntValue("VARO_SHIFT_STEPS")
                                                                     : kDefaultSteps;

    TestRouterService service;
    QVERIFY(service.start());
    const QString sample = sourcePath(QStringLiteral("tools/testservice/sample"));
    service.addFixtureDir(sample);
    serveSampleRun(service, QDir(sample));
    useTestService(service);
    passport = Passport(QJsonObject{{"id", "session-1"}, {"userId", "u-1024"}, {"userName", "王芳"}});
    // The carriers a login loads, for 更改物流公司.
    QFile carriers(QDir(sample).filePath(QStringLiteral("api.transpation.allListCarrier.get.json")));
    QVERIFY(carriers.open(QIODevice::ReadOnly));
    carrierList.clear();
    for (const QJsonValue &carrier : QJsonDocument::fromJson(carriers.readAll()).object().value("result").toArray())
        carrierList.append(Carrier(carrier.toObject()));
    QVERIFY(!carrierList.isEmpty());
    HeardTones sounds;
    FakeGuardClock clock;

    // The shift begins at the main window, or at the login that opens it.
    const QList<Step> shiftSteps = widen(makeShift(seed, steps), seed);
    std::unique_ptr<QWidget> home;
    Varo_Http::setSession(QString());
    if (shiftSteps.first().login) {
        home = std::make_unique<Varo_Dlg_Login>(nullptr);
    } else {
        home = std::make_unique<Varo_Dlg_Main>();
        // The window's own ticks would refresh its counts on the real clock.
        for (const auto &timer : QAbstractEventDispatcher::instance()->registeredTimers(home.get()))
            home->killTimer(timer.timerId);
    }
    home->show();
    home->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(home.get()));

    QStringList faults;
    QString stepList;
    {
        Shift shift(seed, shiftSteps, service, *home, clock, sounds);
        const int loop = shift.play();
        faults = shift.faults(loop);
        stepList = shift.stepList();
    }
    edition = 0;
    // The main window a login opened belongs to nobody.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != home.get() && qobject_cast<Varo_Dlg_Main *>(top))
            delete top;
    if (!faults.isEmpty()) {
        // Whole, not cut to a test message's length: the steps make a case.
        const QString report = QStringLiteral("seed %1:\n  %2\nsteps:\n%3\n")
                                   .arg(seed)
                                   .arg(faults.join(QStringLiteral("\n  ")), stepList);
        std::fputs(report.toUtf8().constData(), stderr);
    }
    // Seeds whose last play meets a fault not mended yet: expected to fail
    // until it is, and told as passing unexpectedly once it is (then the
    // seed leaves this list).
    static const QHash<unsigned, const char *> unmended;
    if (const char *fault = unmended.value(seed))
        QEXPECT_FAIL("", fault, Abort);
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(faults.value(0))));
}

QTEST_MAIN(tst_Shift)
#include "tst_shift.moc"
