// The waybill print list's actions on checked orders, against the local
// router service over real HTTP: paper numbers typed, counted on and stored
// (also when the service refuses one part way), electronic numbers drawn and
// stored, the change of carrier by button and by context menu, and the hold
// with a reason. The service keeps its orders and row versions, so a stale
// version is refused as the real one refuses it.

#include "lists/Varo_Dlg_ChangeCarrier.h"
#include "lists/Varo_Dlg_Fill_FreightNumber.h"
#include "lists/Varo_Dlg_Input.h"
#include "lists/Varo_Dlg_Print_Freight.h"
#include "printing/Varo_Dlg_Print.h"
#include "printing/Varo_PrintConfig.h"
#include "service/Varo_Session.h"
#include "service/requests/BatchFindRequest.h"
#include "service/requests/ElectronicBillPrintRequest.h"
#include "service/requests/FreightOrderFindRequest.h"
#include "service/requests/FreightOrderUpdateRequest.h"
#include "service/requests/OutboundHeadByFreightOrderHoldRequest.h"
#include "tests/support/AppTestHelpers.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/ListTestHelpers.h"
#include "tests/support/PointerGestures.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/RouterParams.h"
#include "tests/support/StationTestHelpers.h"
#include "tests/support/TestRouterService.h"
#include "widgets/MoveHeader.h"
#include "widgets/MoveHeaderTreeWidget.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_KeyGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <optional>

using varo::test::DialogAnswerer;
using varo::test::ownParams;
using varo::test::RouterCall;
using varo::test::RouterReply;
using varo::test::TestRouterService;
using varo::test::visibleTopLevel;

namespace {

const QString kFind = FreightOrderFindRequest::methodName();
const QString kUpdate = FreightOrderUpdateRequest::methodName();
const QString kBill = ElectronicBillPrintRequest::methodName();
const QString kHold = OutboundHeadByFreightOrderHoldRequest::methodName();
constexpr int kRecordRole = Qt::UserRole + 1;

// Order i of carrier C1, paper, no number yet, at row version "v<i>".
QJsonObject order(int i, const QString &carrierId = QStringLiteral("C1"))
{
    return QJsonObject{
        {"id", QString("F%1").arg(i)},
        {"number", ""},
        {"rowVersion", QString("v%1").arg(i)},
        {"carrierId", carrierId},
        {"carrierName", carrierId == "C2" ? "中通快递" : "顺丰速运"},
        {"type", "PAPER"},
        {"isScaned", false},
        {"shipToContactName", QString("收货人%1").arg(i)},
    };
}

// Notes what `probe` gives at the moment the first message shows.
class FirstMessage : public QObject
{
public:
    explicit FirstMessage(std::function<int()> probe)
        : m_probe(std::move(probe))
    {
        qApp->installEventFilter(this);
    }
    int value = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (value < 0 && event->type() == QEvent::Show && qobject_cast<Varo_Dlg_Message *>(watched))
            value = m_probe();
        return false;
    }

private:
    std::function<int()> m_probe;
};

// Runs `act` on the modal dialog of type T once it shows with the keys its
// own, as the operator's keys are judged: by their own times, a moment
// behind the clock, so it stood free at two looks a moment apart. A dialog
// still open ten seconds later is closed so that a failing test cannot hang.
template <typename T> void whenShown(std::function<void(T *)> act)
{
    QTimer::singleShot(0, [act] {
        int looks = 0;
        const auto free = [&looks] {
            T *dialog = visibleTopLevel<T>();
            looks = dialog && varo::test::keysItsOwn(dialog) ? looks + 1 : 0;
            return looks >= 2;
        };
        if (!QTest::qWaitFor(free, 5000))
            return;
        QPointer<T> dialog = visibleTopLevel<T>();
        QTimer::singleShot(10000, dialog, [dialog] { dialog->done(-99); });
        act(dialog);
    });
}

void typeNumber(Varo_Dlg_Fill_FreightNumber *dialog, const QString &number)
{
    auto *edit = dialog->findChild<QLineEdit *>("lineEdit_number");
    edit->setText(number);
    QTest::keyClick(edit, Qt::Key_Return);
}

QStringList newNumbers(Varo_Dlg_Fill_FreightNumber *dialog)
{
    auto *tree = dialog->findChild<QTreeWidget *>("treeWidget");
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(1);
    return out;
}

} // namespace

class tst_PrintFreightActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fillPaperFromTheList();
    void fillPaperRefusesTheSelection_data();
    void fillPaperRefusesTheSelection();
    void numbersCountOnWithTheSkip_data();
    void numbersCountOnWithTheSkip();
    void rowButtonsMoveAndDeleteNumbers();
    void scannedNumbersAreAdded();
    void aPersonsTypedNumberIsAddedWhole_data();
    void aPersonsTypedNumberIsAddedWhole();
    void scanAfterTheRefusalAndItsQuestionIsAdded_data();
    void scanAfterTheRefusalAndItsQuestionIsAdded();
    void scansUnderItsMessagesAreAdded_data();
    void scansUnderItsMessagesAreAdded();
    void numbersUnderARefusalOfAKeptNumberAreRefusedInTurn();
    void fillStoppedPartWaySendsOnlyTheRest();
    void electronicFillStopsAtAFailureAndRequeries();
    void electronicFillRefusesTheSelection_data();
    void electronicFillRefusesTheSelection();
    void changeCarrierByButton();
    void changeCarrierRetrySendsOnlyTheRest();
    void changeCarrierRefusals_data();
    void changeCarrierRefusals();
    void changeNumberByContextMenu();
    void holdWithAReason_data();
    void holdWithAReason();
    void typedAsASmallWindowOpensStandsInItsField_data();
    void typedAsASmallWindowOpensStandsInItsField();
    void scansUnderTheSmallDialogsReachTheList_data();
    void scansUnderTheSmallDialogsReachTheList();
    void scansWhileTheActionsWorkStandInTheNumberField_data();
    void scansWhileTheActionsWorkStandInTheNumberField();
    void strayKeyUnderTheCarrierQuestionIsDropped();
    void refreshAfterAWindowAsksWhatTheLastSearchAsked_data();
    void refreshAfterAWindowAsksWhatTheLastSearchAsked();
    void theKeyboardComesBackToTheNumberField_data();
    void theKeyboardComesBackToTheNumberField();

private:
    std::unique_ptr<Varo_Dlg_Print_Freight> openWithChecked(const QList<int> &rows);
    QTreeWidget *tree(Varo_Dlg_Print_Freight &dialog);
    // The text of the row's cell under the header caption.
    QString cell(Varo_Dlg_Print_Freight &dialog, int row, const QString &caption);
    QJsonObject stored(int index) const { return m_orders.at(index); }
    QList<QJsonObject> sent(const QString &method) const;

    TestRouterService m_service;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogAnswerer> m_answerer;
    QList<QJsonObject> m_orders;  // what the service holds
    QSet<QString> m_refuseUpdate; // ids whose update the service refuses
    int m_refuseBillAt = 0;       // the number request (1-based) that fails
    int m_bills = 0;
};

void tst_PrintFreightActions::initTestCase()
{
    QVERIFY(m_service.start());
    varo::test::useTestService(m_service);
    m_service.setReply(BatchFindRequest::methodName(), RouterReply::result({}));
    m_service.setHandler(kFind, [this](const RouterCall &call) {
        QJsonArray rows;
        const QJsonValue ids = call.params.value("ids");
        const QJsonValue number = call.params.value("number");
        for (const QJsonObject &o : qAsConst(m_orders)) {
            if ((!ids.isArray() || ids.toArray().contains(o.value("id")))
                && (number.isUndefined() || o.value("number") == number))
                rows.append(o);
        }
        return RouterReply::result(rows, rows.size());
    });
    // Stores what it is given, refuses a stale row version, and gives the
    // order a new version with every change.
    m_service.setHandler(kUpdate, [this](const RouterCall &call) {
        const QString id = call.params.value("id").toString();
        if (m_refuseUpdate.contains(id))
            return RouterReply::error("500", "运单号已被占用");
        for (QJsonObject &o : m_orders) {
            if (o.value("id").toString() != id)
                continue;
            if (o.value("rowVersion") != call.params.value("rowVersion"))
                return RouterReply::error("409", "数据已被他人修改, 请刷新后重试");
            for (const char *key : {"number", "type", "carrierId", "carrierName"}) {
                if (call.params.contains(key))
                    o.insert(key, call.params.value(key));
            }
            o.insert("rowVersion", o.value("rowVersion").toString() + "+");
            return RouterReply::result({o});
        }
        return RouterReply::error("404", "物流单不存在");
    });
    m_service.setHandler(kBill, [this](const RouterCall &call) {
        if (++m_bills == m_refuseBillAt)
            return RouterReply::error("500", "电子面单余额不足");
        return RouterReply::json(
            QJsonObject{{"errors", QJsonArray()},
                        {"printDetailList", QJsonArray{QJsonObject{{"mailNo", QString("EB%1").arg(m_bills)},
                                                                   {"carrierId", call.params.value("carrierId")}},
                                                       QJsonObject{{"mailNo", "EB-second-entry"}}}}});
    });
    m_service.setReply(kHold, RouterReply::result({}));
}

void tst_PrintFreightActions::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    loadPrintConfig();
    edition = 1;
    carrierList = {Carrier(QJsonObject{{"id", "C1"}, {"name", "顺丰速运"}}),
                   Carrier(QJsonObject{{"id", "C2"}, {"name", "中通快递"}})};
    m_orders = {order(1), order(2), order(3)};
    m_refuseUpdate.clear();
    m_refuseBillAt = 0;
    m_bills = 0;
    m_service.clearJournal();
    m_answerer = std::make_unique<DialogAnswerer>();
}

void tst_PrintFreightActions::cleanup()
{
    QVERIFY2(m_answerer->unexpected().isEmpty(),
             qPrintable(m_answerer->unexpected().isEmpty() ? QString() : m_answerer->unexpected().first().text));
    QCOMPARE(m_answerer->pendingExpectations(), 0);
    m_answerer.reset();
    QDir::setCurrent(QDir::tempPath());
    m_dir.reset();
}

std::unique_ptr<Varo_Dlg_Print_Freight> tst_PrintFreightActions::openWithChecked(const QList<int> &rows)
{
    auto dialog = std::make_unique<Varo_Dlg_Print_Freight>();
    dialog->show(); // the full-screen edition shows it only here, as exec does
    (void)QTest::qWaitForWindowExposed(dialog.get());
    QTest::mouseClick(dialog->findChild<QPushButton *>("btn_search"), Qt::LeftButton);
    QTreeWidget *t = tree(*dialog);
    for (int row : rows) {
        t->scrollToItem(t->topLevelItem(row));
        varo::test::clickAt(t->viewport(), varo::test::checkArea(t, row).center());
    }
    m_service.clearJournal();
    return dialog;
}

QTreeWidget *tst_PrintFreightActions::tree(Varo_Dlg_Print_Freight &dialog)
{
    return dialog.findChild<MoveHeaderTreeWidget *>()->treeWidget();
}

QString tst_PrintFreightActions::cell(Varo_Dlg_Print_Freight &dialog, int row, const QString &caption)
{
    const int column = dialog.findChild<MoveHeader *>()->findChild<QLabel *>(caption)->property("oldIndex").toInt();
    return tree(dialog)->topLevelItem(row)->text(column);
}

QList<QJsonObject> tst_PrintFreightActions::sent(const QString &method) const
{
    QList<QJsonObject> out;
    for (const RouterCall &call : m_service.calls(method))
        out << ownParams(call);
    return out;
}

// ------------------------------------------------------- paper numbers ---

void tst_PrintFreightActions::fillPaperFromTheList()
{
    auto list = openWithChecked({0, 1, 2});
    m_answerer->expect(Varo_Dlg_Message::TYPE_QUESTION, "是否要自动填充物流单号", DialogAnswerer::Left);
    m_answerer->expect(Varo_Dlg_Message::TYPE_QUESTION, "是否开始填充", DialogAnswerer::Left);
    QStringList shownBeforeCheck;
    whenShown<Varo_Dlg_Fill_FreightNumber>([&](Varo_Dlg_Fill_FreightNumber *d) {
        QCOMPARE(d->findChild<QLabel *>("label_totalCount")->text(), QString("3"));
        QCOMPARE(d->windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
        QTest::keyClicks(d->findChild<QLineEdit *>("lineEdit_number"), "000123");
        QTest::keyClick(d->findChild<QLineEdit *>("lineEdit_number"), Qt::Key_Return);
        shownBeforeCheck = newNumbers(d);
        QTest::mouseClick(d->findChild<QPushButton *>("btn_confirm"), Qt::LeftButton);
    });
    QTest::mouseClick(list->findChild<QPushButton *>("btn_fillNumber"), Qt::LeftButton);

    QCOMPARE(shownBeforeCheck, QStringList{"000123"});
    const QList<QJsonObject> updates = sent(kUpdate);
    QCOMPARE(updates.size(), 3);
    const QStringList numbers{"000123", "000124", "000125"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(updates.at(i), (QJsonObject{{"id", QString("F%1").arg(i + 1)},
                                             {"number", numbers.at(i)},
                                             {"rowVersion", QString("v%1").arg(i + 1)},
                                             {"type", "PAPER"},
                                             {"carrierId", "C1"},
                                             {"carrierName", "顺丰速运"}}));
    }
    // The list asked again and shows the stored numbers.
    QCOMPARE(m_service.journal().last().method, kFind);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(cell(*list, i, "物流单号"), numbers.at(i));
}

void tst_PrintFreightActions::fillPaperRefusesTheSelection_data()
{
    QTest::addColumn<QList<QJsonObject>>("orders");
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<QString>("message");

    QJsonObject scanned = order(2);
    scanned["isScaned"] = true;
    scanned["number"] = "ZT9";
    QJsonObject noCarrier = order(2, "");
    QTest::newRow("nothing checked") << QList<QJsonObject>{order(1)} << QList<int>{} << "请先选择需要填充的物流单!";
    QTest::newRow("mixed carriers") << QList<QJsonObject>{order(1), order(2, "C2")} << QList<int>{0, 1}
                                    << "物流公司不一致, 不能填充物流单号, 请重新选择!";
    QTest::newRow("no carrier") << QList<QJsonObject>{order(1), noCarrier} << QList<int>{0, 1}
                                << "物流公司不能为空, 请检查后重试!";
    QTest::newRow("scanned") << QList<QJsonObject>{order(1), scanned} << QList<int>{0, 1}
                             << "第[2]个物流单[ZT9]已通过扫描, 不能填充物流单号, 请重新选择!";
}

void tst_PrintFreightActions::fillPaperRefusesTheSelection()
{
    QFETCH(QList<QJsonObject>, orders);
    QFETCH(QList<int>, checked);
    QFETCH(QString, message);
    m_orders = orders;
    auto list = openWithChecked(checked);
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, message, DialogAnswerer::Right);
    QTest::mouseClick(list->findChild<QPushButton *>("btn_fillNumber"), Qt::LeftButton);
    QVERIFY(m_answerer->waitForShown(1));
    QCOMPARE(m_answerer->shown().first().text, message);
    QVERIFY(!visibleTopLevel<Varo_Dlg_Fill_FreightNumber>());
    QVERIFY(m_service.journal().isEmpty());
}

void tst_PrintFreightActions::numbersCountOnWithTheSkip_data()
{
    QTest::addColumn<int>("orders");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("skip");      // typed into the skip field; "-" leaves it
    QTest::addColumn<QString>("skipShown"); // the skip field before the check
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("message"); // empty: the fill question comes

    QTest::newRow("typed numbers set the skip") << 4 << QStringList{"1000", "1005"} << "-"
                                                << "5" << QStringList{"1000", "1005", "1010", "1015"} << "";
    QTest::newRow("leading zeros keep their width") << 3 << QStringList{"000123"} << "-"
                                                    << "1" << QStringList{"000123", "000124", "000125"} << "";
    QTest::newRow("digits grow") << 2 << QStringList{"SF0099"} << "-"
                                 << "1" << QStringList{"SF0099", "SF0100"} << "";
    QTest::newRow("empty skip counts as one") << 2 << QStringList{"99"} << ""
                                              << "" << QStringList{"99", "100"} << "";
    QTest::newRow("counting down") << 4 << QStringList{"7", "5"} << "-"
                                   << "-2" << QStringList{"7", "5", "3", "1"} << "";
    QTest::newRow("below zero refused") << 5 << QStringList{"7", "5"} << "-"
                                        << "-2" << QStringList{"7", "5"}
                                        << "自动填充失败, 跳号设置错误, 将会导致出现小于0的物流单号!";
    QTest::newRow("skip zero refused") << 2 << QStringList{"5"} << "0"
                                       << "0" << QStringList{"5"} << "自动填充失败, 跳号不能为0!";
    QTest::newRow("skip 00 meets the last number") << 2 << QStringList{"5"} << "00"
                                                   << "00" << QStringList{"5"} << "添加失败, 该单号 [5] 已存在!";
    // 1000 orders a skip of 9999999999999999 apart pass the 64-bit range.
    QTest::newRow("overflowing skip refused")
        << 1000 << QStringList{"1"} << "9999999999999999"
        << "9999999999999999" << QStringList{"1"} << "自动填充失败, 跳号设置错误!";
    QTest::newRow("overflowing digits refused")
        << 3 << QStringList{"SF9223372036854775806"} << "-"
        << "1" << QStringList{"SF9223372036854775806"} << "自动填充失败, 跳号设置错误!";
}

void tst_PrintFreightActions::numbersCountOnWithTheSkip()
{
    QFETCH(int, orders);
    QFETCH(QStringList, typed);
    QFETCH(QString, skip);
    QFETCH(QString, skipShown);
    QFETCH(QStringList, rows);
    QFETCH(QString, message);

    Varo_Dlg_Fill_FreightNumber dialog;
    QList<FreightOrder> records;
    for (int i = 1; i <= orders; ++i)
        records << FreightOrder(order(i));
    dialog.setFreightOrders(records);
    dialog.show();
    auto *number = dialog.findChild<QLineEdit *>("lineEdit_number");
    if (typed.first().size() > 16) {
        // Longer than a scan can be: only the counting itself reaches it.
        number->setMaxLength(32);
    }
    for (const QString &t : typed)
        typeNumber(&dialog, t);
    QCOMPARE(newNumbers(&dialog), typed);
    QCOMPARE(number->text(), QString());
    auto *skipEdit = dialog.findChild<QLineEdit *>("lineEdit_skipNumber");
    if (skip != "-")
        skipEdit->setText(skip);
    QCOMPARE(skipEdit->text(), skipShown);

    m_answerer->expect(Varo_Dlg_Message::TYPE_QUESTION, "是否要自动填充物流单号", DialogAnswerer::Left);
    if (message.isEmpty())
        m_answerer->expect(Varo_Dlg_Message::TYPE_QUESTION, "是否开始填充", DialogAnswerer::Right);
    else
        m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, message, DialogAnswerer::Right);
    QTest::mouseClick(dialog.findChild<QPushButton *>("btn_confirm"), Qt::LeftButton);
    QVERIFY(m_answerer->waitForShown(2));
    QCOMPARE(m_answerer->shown().last().text,
             message.isEmpty() ? QString("新的物流单号设置已完成, 是否开始填充?") : message);
    QCOMPARE(newNumbers(&dialog), rows);
    QCOMPARE(dialog.findChild<QLabel *>("label_scanCount")->text(), QString::number(rows.size()));
    QVERIFY(m_service.journal().isEmpty());
}

void tst_PrintFreightActions::rowButtonsMoveAndDeleteNumbers()
{
    Varo_Dlg_Fill_FreightNumber dialog;
    dialog.setFreightOrders({FreightOrder(order(1)), FreightOrder(order(2)), FreightOrder(order(3))});
    dialog.show();
    for (const char *n : {"A1", "A2", "A3"})
        typeNumber(&dialog, n);
    auto *t = dialog.findChild<QTreeWidget *>("treeWidget");
    auto button = [&](int row, const QString &text) {
        for (QPushButton *b : t->itemWidget(t->topLevelItem(row), 4)->findChildren<QPushButton *>()) {
            if (b->text() == text)
                return b;
        }
        return static_cast<QPushButton *>(nullptr);
    };
    QTest::mouseClick(button(0, "上移"), Qt::LeftButton); // first row: nothing
    QTest::mouseClick(button(2, "下移"), Qt::LeftButton); // last row: nothing
    QCOMPARE(newNumbers(&dialog), (QStringList{"A1", "A2", "A3"}));
    QTest::mouseClick(button(2, "上移"), Qt::LeftButton);
    QCOMPARE(newNumbers(&dialog), (QStringList{"A1", "A3", "A2"}));
    QTest::mouseClick(button(0, "下移"), Qt::LeftButton);
    QCOMPARE(newNumbers(&dialog), (QStringList{"A3", "A1", "A2"}));
    QTest::mouseClick(button(1, "删除"), Qt::LeftButton);
    QCOMPARE(newNumbers(&dialog), (QStringList{"A3", "A2"}));
    // The position keeps its order: row 2 now pairs A2 with the second order.
    QCOMPARE(t->topLevelItem(1)->text(0), QString("2"));
    QCOMPARE(t->topLevelItem(1)->text(3), QString("收货人2"));
    QCOMPARE(dialog.findChild<QLabel *>("label_scanCount")->text(), QString("2"));

    // Refusals leave the rows and select the scan for the next one.
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, "已存在", DialogAnswerer::Right);
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, "数量已经等于", DialogAnswerer::Right);
    typeNumber(&dialog, "A3");
    typeNumber(&dialog, "  A4 ");
    typeNumber(&dialog, "A5");
    QVERIFY(m_answerer->waitForShown(2));
    QCOMPARE(m_answerer->shown().at(0).text, QString("添加失败, 该单号 [A3] 已存在!"));
    QCOMPARE(m_answerer->shown().at(1).text, QString("添加失败, 新的填充单号数量已经等于待填充物流单数量!"));
    QCOMPARE(newNumbers(&dialog), (QStringList{"A3", "A2", "A4"}));
    QCOMPARE(dialog.findChild<QLineEdit *>("lineEdit_number")->selectedText(), QString("A5"));
}

// Paper waybill numbers are scanned off the waybills: each scan, its Return
// included, adds a row and empties the field for the next one.
void tst_PrintFreightActions::scannedNumbersAreAdded()
{
    Varo_Dlg_Fill_FreightNumber dialog;
    dialog.setFreightOrders({FreightOrder(order(1)), FreightOrder(order(2)), FreightOrder(order(3))});
    QVERIFY(varo::test::showActive(dialog));
    auto *number = dialog.findChild<QLineEdit *>("lineEdit_number");
    auto *count = dialog.findChild<QLabel *>("label_scanCount");
    number->setFocus();

    varo::test::typeAsScanner(&dialog, "7300000001");
    QCOMPARE(newNumbers(&dialog), QStringList{"7300000001"});
    QCOMPARE(count->text(), QString("1"));
    QCOMPARE(number->text(), QString());

    varo::test::typeAsScanner(&dialog, "7300000003");
    QCOMPARE(newNumbers(&dialog), (QStringList{"7300000001", "7300000003"}));
    QCOMPARE(count->text(), QString("2"));
    QCOMPARE(number->text(), QString());
    // The skip is counted from the scans as from typed numbers.
    QCOMPARE(dialog.findChild<QLineEdit *>("lineEdit_skipNumber")->text(), QString("2"));
    QVERIFY(m_service.journal().isEmpty());
}

void tst_PrintFreightActions::aPersonsTypedNumberIsAddedWhole_data()
{
    QTest::addColumn<QString>("pace");
    QTest::newRow("its last five keys at 100 ms") << "last five quicker";
    QTest::newRow("read off in two chunks") << "chunks";
    QTest::newRow("at a natural uneven pace") << "uneven";
}

// A person types a paper waybill number off the waybill, pausing as people
// do, and ends it with Return: the whole number is added and stored, not
// the part after a pause.
void tst_PrintFreightActions::aPersonsTypedNumberIsAddedWhole()
{
    QFETCH(QString, pace);
    Varo_Dlg_Fill_FreightNumber dialog;
    dialog.setFreightOrders({FreightOrder(order(1))});
    QVERIFY(varo::test::showActive(dialog));
    auto *number = dialog.findChild<QLineEdit *>("lineEdit_number");
    number->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), number);

    const QString typed = QStringLiteral("1234567890");
    if (pace == "last five quicker")
        varo::test::typeWithGaps(&dialog, typed, {200, 200, 200, 200, 200, 100}, 100);
    else if (pace == "chunks")
        varo::test::typeInChunks(&dialog, typed.left(5), typed.mid(5));
    else
        varo::test::typeUnevenly(&dialog, typed);
    QTRY_COMPARE(newNumbers(&dialog), QStringList{typed});
    QCOMPARE(number->text(), QString());

    QTest::mouseClick(dialog.findChild<QPushButton *>("btn_fill"), Qt::LeftButton);
    QCOMPARE(sent(kUpdate).size(), 1);
    QCOMPARE(sent(kUpdate).first().value("number").toString(), typed);
    QVERIFY(m_answerer->shown().isEmpty());
}

void tst_PrintFreightActions::scanAfterTheRefusalAndItsQuestionIsAdded_data()
{
    QTest::addColumn<int>("pace");     // as typeAtPace takes it
    QTest::addColumn<bool>("clicked"); // clicks at the end of the field first: nothing selected
    QTest::newRow("scanner") << 0 << false;
    QTest::newRow("0.5 ms a key") << -1 << false;
    QTest::newRow("23 ms a key") << 23 << false;
    QTest::newRow("46 ms a key") << 46 << false;
    QTest::newRow("61 ms a key") << 61 << false;
    QTest::newRow("0.5 ms a key after a click in the field") << -1 << true;
    QTest::newRow("61 ms a key after a click in the field") << 61 << true;
}

// A surplus number is refused and left selected; the operator deletes a row
// and declines 检查's offer to fill the rest. The number refused is still
// selected, and the next scan, at any pace, is added alone: neither glued
// to it nor cut short by the field's length, also when a click in the field
// took the selection away.
void tst_PrintFreightActions::scanAfterTheRefusalAndItsQuestionIsAdded()
{
    QFETCH(int, pace);
    QFETCH(bool, clicked);
    Varo_Dlg_Fill_FreightNumber dialog;
    dialog.setFreightOrders({FreightOrder(order(1)), FreightOrder(order(2))});
    QVERIFY(varo::test::showActive(dialog));
    auto *number = dialog.findChild<QLineEdit *>("lineEdit_number");
    number->setFocus();
    varo::test::typeAsScanner(&dialog, "ZT7300000081");
    varo::test::typeAsScanner(&dialog, "ZT7300000082");
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, "数量已经等于", DialogAnswerer::Right);
    varo::test::typeAsScanner(&dialog, "ZT7300000090");
    QVERIFY(m_answerer->waitForShown(1));
    QCOMPARE(m_answerer->shown().last().text, QString("添加失败, 新的填充单号数量已经等于待填充物流单数量!"));
    QTRY_COMPARE(number->selectedText(), QString("ZT7300000090"));

    auto *t = dialog.findChild<QTreeWidget *>("treeWidget");
    for (QPushButton *b : t->itemWidget(t->topLevelItem(1), 4)->findChildren<QPushButton *>())
        if (b->text() == "删除")
            QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(newNumbers(&dialog), QStringList{"ZT7300000081"});
    m_answerer->expect(Varo_Dlg_Message::TYPE_QUESTION, "已扫描数量小于总数,是否要自动填充物流单号?",
                       DialogAnswerer::Right);
    QTest::mouseClick(dialog.findChild<QPushButton *>("btn_confirm"), Qt::LeftButton);
    QVERIFY(m_answerer->waitForShown(2));
    QTRY_COMPARE(QApplication::focusWidget(), number);
    QCOMPARE(number->selectedText(), QString("ZT7300000090"));
    if (clicked) {
        // The first click leaves the number whole; a second places the cursor.
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(number, Qt::LeftButton, {}, QPoint(number->width() - 4, number->height() / 2));
        QVERIFY(!number->hasSelectedText());
    }

    varo::test::typeAtPace(&dialog, "ZT7300000083", pace);
    QTRY_COMPARE(newNumbers(&dialog), (QStringList{"ZT7300000081", "ZT7300000083"}));
    QCOMPARE(number->text(), QString());
    QCOMPARE(m_answerer->shown().size(), 2);
}

void tst_PrintFreightActions::scansUnderItsMessagesAreAdded_data()
{
    QTest::addColumn<QString>("message"); // up while the scans come
    QTest::addColumn<QStringList>("scans");
    QTest::addColumn<QStringList>("rows");
    const QString duplicate = QStringLiteral("添加失败, 该单号 [ZT7300000081] 已存在!");
    const QString check = QStringLiteral("已扫描数量小于总数,是否要自动填充物流单号?");
    QTest::newRow("one under a refusal") << duplicate << QStringList{"ZT7300000082"}
                                         << QStringList{"ZT7300000081", "ZT7300000082"};
    QTest::newRow("two under a refusal") << duplicate << QStringList{"ZT7300000082", "ZT7300000083"}
                                         << QStringList{"ZT7300000081", "ZT7300000082", "ZT7300000083"};
    QTest::newRow("one under 检查's question, declined")
        << check << QStringList{"ZT7300000082"} << QStringList{"ZT7300000081", "ZT7300000082"};
}

// Waybills scanned while the dialog tells or asks something are added in
// the order scanned once it is answered, as if scanned then.
void tst_PrintFreightActions::scansUnderItsMessagesAreAdded()
{
    QFETCH(QString, message);
    QFETCH(QStringList, scans);
    QFETCH(QStringList, rows);
    Varo_Dlg_Fill_FreightNumber dialog;
    dialog.setFreightOrders({FreightOrder(order(1)), FreightOrder(order(2)), FreightOrder(order(3))});
    QVERIFY(varo::test::showActive(dialog));
    auto *number = dialog.findChild<QLineEdit *>("lineEdit_number");
    number->setFocus();
    varo::test::typeAsScanner(&dialog, "ZT7300000081");

    const bool question = message.startsWith("已扫描");
    m_answerer->expect(question ? Varo_Dlg_Message::TYPE_QUESTION : Varo_Dlg_Message::TYPE_INFO, message,
                       DialogAnswerer::LeaveOpen);
    const varo::test::WhenMessageShown operatorScans(
        &dialog, message, [&] { return m_answerer->messageTexts().contains(message); },
        [&](Varo_Dlg_Message *shown) {
            for (const QString &scan : scans)
                varo::test::typeAsScanner(&dialog, scan);
            QVERIFY(shown->isVisible());
            QTest::mouseClick(shown->findChild<QPushButton *>("btn_right"), Qt::LeftButton);
        });
    if (question)
        QTest::mouseClick(dialog.findChild<QPushButton *>("btn_confirm"), Qt::LeftButton);
    else
        varo::test::typeAsScanner(&dialog, "ZT7300000081");

    QTRY_COMPARE(newNumbers(&dialog), rows);
    QCOMPARE(number->text(), QString());
    QCOMPARE(m_answerer->messageTexts(), QStringList{message});
    QVERIFY(m_service.journal().isEmpty());
}

// The rows are full. A scan kept under a message is refused as it is
// handed out once the message closes; a scan and a person's number typed
// under that refusal are refused in turn once it closes, each after the
// one before it: the last stands selected, none written over by an
// earlier one.
void tst_PrintFreightActions::numbersUnderARefusalOfAKeptNumberAreRefusedInTurn()
{
    Varo_Dlg_Fill_FreightNumber dialog;
    dialog.setFreightOrders({FreightOrder(order(1))});
    QVERIFY(varo::test::showActive(dialog));
    auto *number = dialog.findChild<QLineEdit *>("lineEdit_number");
    number->setFocus();
    varo::test::typeAsScanner(&dialog, "ZT7300000081");
    QCOMPARE(newNumbers(&dialog), QStringList{"ZT7300000081"});

    const QString note = QStringLiteral("请稍候");
    const QString full = QStringLiteral("添加失败, 新的填充单号数量已经等于待填充物流单数量!");
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, note, DialogAnswerer::LeaveOpen);
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, full, DialogAnswerer::LeaveOpen);
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, full, DialogAnswerer::Right);
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, full, DialogAnswerer::Right);
    const varo::test::WhenMessageShown underTheRefusal(
        &dialog, full, [&] { return m_answerer->messageTexts().size() == 2; },
        [&](Varo_Dlg_Message *shown) {
            varo::test::typeAtPace(&dialog, "6901234567892", 53);
            varo::test::typeWithGaps(&dialog, "680", {55, 110, 216}, 169);
            QVERIFY(shown->isVisible());
            QTest::mouseClick(shown->findChild<QPushButton *>("btn_right"), Qt::LeftButton);
            // The refusal's loop handles what was posted as it closed before
            // it returns, as it may on a busy display.
            QCoreApplication::processEvents();
        });
    const varo::test::WhenMessageShown underTheNote(
        &dialog, note, [&] { return m_answerer->messageTexts().size() == 1; },
        [&](Varo_Dlg_Message *shown) {
            varo::test::typeAsScanner(&dialog, "ZT7300000017");
            QTest::mouseClick(shown->findChild<QPushButton *>("btn_right"), Qt::LeftButton);
        });
    Varo_Call::showInfo(note, &dialog);

    QTRY_COMPARE(m_answerer->messageTexts(), (QStringList{note, full, full, full}));
    QTRY_COMPARE(number->text(), QString("680"));
    QCOMPARE(number->selectedText(), QString("680"));
    QCOMPARE(newNumbers(&dialog), QStringList{"ZT7300000081"});
}

void tst_PrintFreightActions::fillStoppedPartWaySendsOnlyTheRest()
{
    Varo_Dlg_Fill_FreightNumber dialog;
    QList<FreightOrder> records;
    for (const QJsonObject &o : qAsConst(m_orders))
        records << FreightOrder(o);
    dialog.setFreightOrders(records);
    dialog.show();
    for (const char *n : {"P1", "P2", "P3"})
        typeNumber(&dialog, n);

    m_refuseUpdate = {"F2"};
    const QString failure = "填充物流单[P2]失败!\n原因: 运单号已被占用";
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, failure, DialogAnswerer::Right);
    QTest::mouseClick(dialog.findChild<QPushButton *>("btn_fill"), Qt::LeftButton);
    QVERIFY(m_answerer->waitForShown(1));
    QCOMPARE(m_answerer->shown().first().text, failure);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.filledCount(), 1);
    auto *t = dialog.findChild<QTreeWidget *>("treeWidget");
    for (QPushButton *b : t->itemWidget(t->topLevelItem(0), 4)->findChildren<QPushButton *>())
        QVERIFY(!b->isEnabled()); // the stored pair cannot be moved or deleted

    m_refuseUpdate.clear();
    QTest::mouseClick(dialog.findChild<QPushButton *>("btn_fill"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QStringList sentIds;
    for (const QJsonObject &p : sent(kUpdate))
        sentIds << p.value("id").toString() + "@" + p.value("rowVersion").toString();
    QCOMPARE(sentIds, (QStringList{"F1@v1", "F2@v2", "F2@v2", "F3@v3"}));
    QCOMPARE(stored(0).value("number").toString(), QString("P1"));
    QCOMPARE(stored(1).value("number").toString(), QString("P2"));
    QCOMPARE(stored(2).value("number").toString(), QString("P3"));

    // A refusal under an error status is told in the service's words.
    m_service.script(kUpdate, RouterReply::httpStatus(503, R"({"errors":[{"message":"服务器内部错误"}]})"));
    const QString error = Varo_Dlg_Fill_FreightNumber::fillPaperNumber(FreightOrder(order(9)), "P9");
    QCOMPARE(error, QStringLiteral("填充物流单[P9]失败!\n原因: 服务器内部错误"));
    // A gateway's page in place of the reply, under any status: the number
    // may have been stored, so nothing says it failed.
    for (const RouterReply &page :
         {RouterReply::raw("<html>502</html>"), RouterReply::httpStatus(503, "<html>503</html>")}) {
        m_service.script(kUpdate, page);
        QCOMPARE(Varo_Dlg_Fill_FreightNumber::fillPaperNumber(FreightOrder(order(9)), "P9"),
                 Varo_Call::unknownOutcomeText("P9"));
    }
}

// -------------------------------------------------- electronic numbers ---

void tst_PrintFreightActions::electronicFillStopsAtAFailureAndRequeries()
{
    m_orders.clear();
    for (int i = 1; i <= 5; ++i)
        m_orders << order(i, i % 2 ? "C1" : "C2");
    m_orders[0]["number"] = "ZT-OLD"; // a paper order with a number is filled all the same
    auto list = openWithChecked({0, 1, 2, 3, 4});
    auto *button = list->findChild<QPushButton *>("btn_fillElectronic");
    QVERIFY(!button->isVisible());
    m_refuseBillAt = 3;
    const QString failure = "获取物流单号失败!\n原因: 电子面单余额不足";
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, failure, DialogAnswerer::Right);
    FirstMessage findsWhenShown([this] { return m_service.calls(kFind).size(); });
    button->click();

    QStringList methods;
    for (const RouterCall &call : m_service.journal())
        methods << call.method;
    QCOMPARE(methods, (QStringList{kBill, kUpdate, kBill, kUpdate, kBill, kFind}));
    QCOMPARE(findsWhenShown.value, 1); // the list was asked again before the message
    QCOMPARE(sent(kBill).at(1), (QJsonObject{{"carrierId", "C2"}}));
    QCOMPARE(sent(kUpdate).at(0), (QJsonObject{{"id", "F1"},
                                               {"number", "EB1"},
                                               {"rowVersion", "v1"},
                                               {"type", "ELECTRONIC"},
                                               {"carrierId", "C1"},
                                               {"carrierName", "顺丰速运"}}));
    QCOMPARE(cell(*list, 0, "物流单号"), QString("EB1"));
    QCOMPARE(cell(*list, 1, "物流单号"), QString("EB2"));
    QCOMPARE(cell(*list, 2, "物流单号"), QString());
    QCOMPARE(stored(1).value("type").toString(), QString("ELECTRONIC"));

    // All five through: the list is asked again and nothing is said.
    m_service.clearJournal();
    m_refuseBillAt = 0;
    m_orders = {order(6), order(7)};
    list.reset(); // the operator left it: the next opens over no list
    list = openWithChecked({0, 1});
    list->findChild<QPushButton *>("btn_fillElectronic")->click();
    QCOMPARE(sent(kUpdate).size(), 2);
    QCOMPARE(m_service.journal().last().method, kFind);
    QCOMPARE(cell(*list, 1, "物流单号"), QString("EB5"));
}

void tst_PrintFreightActions::electronicFillRefusesTheSelection_data()
{
    QTest::addColumn<QList<QJsonObject>>("orders");
    QTest::addColumn<QString>("message");
    QJsonObject electronic = order(2);
    electronic["type"] = "ELECTRONIC";
    electronic["number"] = "EB77";
    QJsonObject scanned = order(2);
    scanned["isScaned"] = true;
    QTest::newRow("electronic with a number")
        << QList<QJsonObject>{order(1), electronic} << "第[2]个物流单[EB77]已有物流单号, 不能填充物流单号, 请重新选择!";
    QTest::newRow("no carrier") << QList<QJsonObject>{order(1, "")} << "物流公司不能为空, 请检查后重试!";
    QTest::newRow("scanned") << QList<QJsonObject>{scanned}
                             << "第[1]个物流单[]已通过扫描, 不能填充物流单号, 请重新选择!";
    QTest::newRow("nothing checked") << QList<QJsonObject>{} << "请先选择需要填充的物流单!";
}

void tst_PrintFreightActions::electronicFillRefusesTheSelection()
{
    QFETCH(QList<QJsonObject>, orders);
    QFETCH(QString, message);
    m_orders = orders;
    QList<int> rows;
    for (int i = 0; i < orders.size(); ++i)
        rows << i;
    auto list = openWithChecked(rows);
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, message, DialogAnswerer::Right);
    list->findChild<QPushButton *>("btn_fillElectronic")->click();
    QVERIFY(m_answerer->waitForShown(1));
    QCOMPARE(m_answerer->shown().first().text, message);
    QVERIFY(m_service.journal().isEmpty());
}

// --------------------------------------------------- change of carrier ---

void tst_PrintFreightActions::changeCarrierByButton()
{
    m_orders = {order(1, "C1"), order(2, "C2"), order(3, "C1")};
    m_orders[0]["number"] = "SF1";
    m_orders[1]["number"] = "ZT2";
    auto list = openWithChecked({0, 1});
    m_answerer->expect(Varo_Dlg_Message::TYPE_QUESTION, "是否确认修改？", DialogAnswerer::Left);
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, "物流数据更新成功!", DialogAnswerer::Right);
    whenShown<Varo_Dlg_ChangeCarrier>([](Varo_Dlg_ChangeCarrier *d) {
        QVERIFY(!d->findChild<QLineEdit *>("ledt_order_number")->isVisible());
        auto *combo = d->findChild<QComboBox *>("comboBox_carrier");
        QCOMPARE(combo->currentText(), QString("顺丰速运")); // the first order's carrier
        combo->setCurrentIndex(combo->findText("中通快递"));
        QTest::mouseClick(d->findChild<QPushButton *>("btn_change"), Qt::LeftButton);
    });
    QTest::mouseClick(list->findChild<QPushButton *>("btn_changeCarrier"), Qt::LeftButton);

    // Only the order whose carrier differs is sent, never with "number".
    QCOMPARE(sent(kUpdate),
             (QList<QJsonObject>{
                 QJsonObject{{"id", "F1"}, {"rowVersion", "v1"}, {"carrierId", "C2"}, {"carrierName", "中通快递"}}}));
    QCOMPARE(m_service.journal().last().method, kFind);
    QCOMPARE(sent(kFind).last(), (QJsonObject{{"ids", QJsonArray{"F1", "F2"}}, {"pageSize", "0"}}));
    QCOMPARE(cell(*list, 0, "物流公司"), QString("中通快递"));
    QCOMPARE(cell(*list, 0, "物流单号"), QString("SF1")); // what the service keeps
    QCOMPARE(cell(*list, 2, "物流公司"), QString("顺丰速运"));
    QCOMPARE(tree(*list)->topLevelItem(0)->data(0, kRecordRole).toJsonObject().value("rowVersion").toString(),
             QString("v1+"));

    // The service refuses the second of two: the first was changed, and the
    // operator gives up; that row is read back all the same.
    m_orders = {order(1, "C1"), order(2, "C1")};
    list.reset(); // the operator left it: the next opens over no list
    list = openWithChecked({0, 1});
    m_refuseUpdate = {"F2"};
    m_answerer->expect(Varo_Dlg_Message::TYPE_QUESTION, "是否确认修改？", DialogAnswerer::Left);
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, "物流数据更新失败!\n原因: 运单号已被占用", DialogAnswerer::Right);
    whenShown<Varo_Dlg_ChangeCarrier>([this](Varo_Dlg_ChangeCarrier *d) {
        auto *combo = d->findChild<QComboBox *>("comboBox_carrier");
        combo->setCurrentIndex(combo->findText("中通快递"));
        QTest::mouseClick(d->findChild<QPushButton *>("btn_change"), Qt::LeftButton);
        QVERIFY(m_answerer->waitForShown(4));
        QVERIFY(d->isVisible());
        QTest::mouseClick(d->findChild<QPushButton *>("btn_cancel"), Qt::LeftButton);
    });
    QTest::mouseClick(list->findChild<QPushButton *>("btn_changeCarrier"), Qt::LeftButton);
    QCOMPARE(sent(kFind).last(), (QJsonObject{{"ids", QJsonArray{"F1"}}, {"pageSize", "0"}}));
    QCOMPARE(cell(*list, 0, "物流公司"), QString("中通快递"));
    QCOMPARE(cell(*list, 1, "物流公司"), QString("顺丰速运"));
}

void tst_PrintFreightActions::changeCarrierRetrySendsOnlyTheRest()
{
    QList<FreightOrder> records;
    for (const QJsonObject &o : qAsConst(m_orders))
        records << FreightOrder(o);
    Varo_Dlg_ChangeCarrier dialog(records, false);
    dialog.show();
    auto *combo = dialog.findChild<QComboBox *>("comboBox_carrier");
    combo->setCurrentIndex(combo->findText("中通快递"));

    // The second is refused: the first is changed, the third not tried.
    m_refuseUpdate = {"F2"};
    m_answerer->expect(Varo_Dlg_Message::TYPE_QUESTION, "是否确认修改？", DialogAnswerer::Left);
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, "物流数据更新失败!\n原因: 运单号已被占用", DialogAnswerer::Right);
    QTest::mouseClick(dialog.findChild<QPushButton *>("btn_change"), Qt::LeftButton);
    QVERIFY(m_answerer->waitForShown(2));
    QVERIFY(dialog.isVisible());

    // The retry sends the refused one once and the one not tried, each at
    // its current row version; the changed one is not sent again.
    m_refuseUpdate.clear();
    m_answerer->expect(Varo_Dlg_Message::TYPE_QUESTION, "是否确认修改？", DialogAnswerer::Left);
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, "物流数据更新成功!", DialogAnswerer::Right);
    QTest::mouseClick(dialog.findChild<QPushButton *>("btn_change"), Qt::LeftButton);
    QVERIFY(m_answerer->waitForShown(4));
    QCOMPARE(m_answerer->shown().last().text, QString("物流数据更新成功!"));
    QVERIFY(!dialog.isVisible());
    QStringList sentIds;
    for (const QJsonObject &p : sent(kUpdate))
        sentIds << p.value("id").toString() + "@" + p.value("rowVersion").toString();
    QCOMPARE(sentIds, (QStringList{"F1@v1", "F2@v2", "F2@v2", "F3@v3"}));
    QCOMPARE(dialog.updatedIds(), (QStringList{"F1", "F2", "F3"}));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(stored(i).value("carrierId").toString(), QString("C2"));

    // Back to the first carrier in the same run: the orders changed before
    // are sent with the row versions their change gave them.
    dialog.show();
    combo->setCurrentIndex(combo->findText("顺丰速运"));
    m_service.clearJournal();
    m_answerer->expect(Varo_Dlg_Message::TYPE_QUESTION, "是否确认修改？", DialogAnswerer::Left);
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, "物流数据更新成功!", DialogAnswerer::Right);
    QTest::mouseClick(dialog.findChild<QPushButton *>("btn_change"), Qt::LeftButton);
    QVERIFY(m_answerer->waitForShown(6));
    sentIds.clear();
    for (const QJsonObject &p : sent(kUpdate))
        sentIds << p.value("id").toString() + "@" + p.value("rowVersion").toString();
    QCOMPARE(sentIds, (QStringList{"F1@v1+", "F2@v2+", "F3@v3+"}));
    QCOMPARE(m_answerer->shown().last().text, QString("物流数据更新成功!"));
}

void tst_PrintFreightActions::changeCarrierRefusals_data()
{
    QTest::addColumn<bool>("noCarriers");
    QTest::addColumn<QString>("typed"); // number field on the menu road
    QTest::addColumn<QString>("message");
    QTest::newRow("no carrier to choose") << true << "SF1"
                                          << "请先选择物流公司!";
    QTest::newRow("number emptied") << false << "   "
                                    << "物流单号不能为空, 请重新输入!";
}

void tst_PrintFreightActions::changeCarrierRefusals()
{
    QFETCH(bool, noCarriers);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    if (noCarriers)
        carrierList.clear();
    QJsonObject o = order(1);
    o["number"] = "SF1";
    Varo_Dlg_ChangeCarrier dialog({FreightOrder(o)}, true);
    dialog.show();
    dialog.findChild<QLineEdit *>("ledt_order_number")->setText(typed);
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, message, DialogAnswerer::Right);
    QTest::mouseClick(dialog.findChild<QPushButton *>("btn_change"), Qt::LeftButton);
    QVERIFY(m_answerer->waitForShown(1));
    QCOMPARE(m_answerer->shown().first().text, message);
    QVERIFY(dialog.isVisible());
    QVERIFY(m_service.journal().isEmpty());
}

void tst_PrintFreightActions::changeNumberByContextMenu()
{
    m_orders[0]["number"] = "SF1";
    auto list = openWithChecked({});
    auto edit = [&](int row, const std::function<void(Varo_Dlg_ChangeCarrier *)> &act) {
        // The dialog is awaited only once "修改" runs, inside the menu's loop.
        QTimer::singleShot(0, [act] {
            QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QAction *change = menu->actions().at(2);
            QCOMPARE(change->text(), QString("修改"));
            menu->close();
            whenShown<Varo_Dlg_ChangeCarrier>(act);
            change->trigger();
        });
        QTreeWidget *t = tree(*list);
        varo::test::clickAt(t->viewport(), varo::test::cellCentre(t, row, 3), Qt::RightButton);
    };

    m_answerer->expect(Varo_Dlg_Message::TYPE_QUESTION, "是否确认修改？", DialogAnswerer::Left);
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, "物流数据更新成功!", DialogAnswerer::Right);
    edit(0, [](Varo_Dlg_ChangeCarrier *d) {
        auto *number = d->findChild<QLineEdit *>("ledt_order_number");
        QVERIFY(number->isVisible());
        QCOMPARE(number->text(), QString("SF1"));
        number->setText("  SF2002 ");
        QTest::mouseClick(d->findChild<QPushButton *>("btn_change"), Qt::LeftButton);
    });
    QCOMPARE(sent(kUpdate), (QList<QJsonObject>{QJsonObject{{"id", "F1"},
                                                            {"rowVersion", "v1"},
                                                            {"carrierId", "C1"},
                                                            {"carrierName", "顺丰速运"},
                                                            {"number", "SF2002"}}}));
    QCOMPARE(sent(kFind).last(), (QJsonObject{{"ids", QJsonArray{"F1"}}, {"pageSize", "0"}}));
    QCOMPARE(cell(*list, 0, "物流单号"), QString("SF2002"));

    // A second change of the row sends the version the first one left.
    m_answerer->expect(Varo_Dlg_Message::TYPE_QUESTION, "是否确认修改？", DialogAnswerer::Left);
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, "物流数据更新成功!", DialogAnswerer::Right);
    edit(0, [](Varo_Dlg_ChangeCarrier *d) {
        auto *combo = d->findChild<QComboBox *>("comboBox_carrier");
        combo->setCurrentIndex(combo->findText("中通快递"));
        QTest::mouseClick(d->findChild<QPushButton *>("btn_change"), Qt::LeftButton);
    });
    QCOMPARE(sent(kUpdate).last(),
             (QJsonObject{{"id", "F1"}, {"rowVersion", "v1+"}, {"carrierId", "C2"}, {"carrierName", "中通快递"}}));
    QCOMPARE(cell(*list, 0, "物流公司"), QString("中通快递"));
    QCOMPARE(stored(0).value("carrierId").toString(), QString("C2"));

    // Cancelled: nothing sent, the row as it was.
    const int updates = sent(kUpdate).size();
    edit(0, [](Varo_Dlg_ChangeCarrier *d) {
        QTest::mouseClick(d->findChild<QPushButton *>("btn_cancel"), Qt::LeftButton);
    });
    QCOMPARE(sent(kUpdate).size(), updates);
    QCOMPARE(cell(*list, 0, "物流单号"), QString("SF2002"));
}

// ---------------------------------------------------------------- hold ---

void tst_PrintFreightActions::holdWithAReason_data()
{
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<QString>("way");  // how the reason dialog ends
    QTest::addColumn<bool>("refused"); // the service refuses the hold
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("reason"); // what the box holds as it is confirmed, and is sent

    const QString typed = QStringLiteral("  地址错误\n");
    QTest::newRow("reason sent as typed") << QList<int>{1} << "confirm" << false << "" << typed;
    QTest::newRow("refused after the list was asked again")
        << QList<int>{1} << "confirm" << true << "拦截失败, 请稍后再试!\n订单已出库, 不能拦截" << typed;
    QTest::newRow("blank reason, then cancel") << QList<int>{1} << "blank" << false << "" << "";
    QTest::newRow("escape") << QList<int>{1} << "escape" << false << "" << "";
    QTest::newRow("two rows") << QList<int>{0, 1} << "" << false << "不能拦截多条物流单号, 请重新选择!" << "";
    QTest::newRow("no row") << QList<int>{} << "" << false << "请先选择需要拦截的物流单!" << "";
    // A scan into the reason is put back: the box as it was, its cursor
    // and selection too, and the operator's next keys go on from there.
    QTest::newRow("a scan amid the typing is put back") << QList<int>{1} << "scan" << false << "" << "abcdefg";
    QTest::newRow("a scan over a selection is put back") << QList<int>{1} << "scan over a selection" << false << ""
                                                         << "abcfg";
    // Tab leaves the reason for the next button; no tab is typed or sent.
    QTest::newRow("Tab moves on") << QList<int>{1} << "tab" << false << "" << "abc";
}

void tst_PrintFreightActions::holdWithAReason()
{
    QFETCH(QList<int>, checked);
    QFETCH(QString, way);
    QFETCH(bool, refused);
    QFETCH(QString, message);
    QFETCH(QString, reason);
    varo::test::RecordingSoundPlayer sounds;
    auto list = openWithChecked(checked);
    if (refused)
        m_service.script(kHold, RouterReply::error("500", "订单已出库, 不能拦截"));
    if (!message.isEmpty())
        m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, message, DialogAnswerer::Right);
    if (way == "blank")
        m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, "请输入拦截原因", DialogAnswerer::Right);
    FirstMessage findsWhenShown([this] { return m_service.calls(kFind).size(); });
    bool dialogOpened = false;
    if (checked.size() == 1)
        whenShown<Varo_Dlg_Input>([&](Varo_Dlg_Input *d) {
            dialogOpened = true;
            QCOMPARE(d->windowTitle(), QString("拦截原因"));
            auto *text = d->findChild<QTextEdit *>("textEdit");
            text->setFocus();
            if (way == "escape") {
                QTest::keyClick(d, Qt::Key_Escape);
                return;
            }
            if (way == "blank") {
                QTest::keyClicks(text, "   ");
                QTest::keyClick(text, Qt::Key_Return);
                QTest::mouseClick(d->findChild<QPushButton *>("btn_confirm"), Qt::LeftButton);
                QVERIFY(m_answerer->waitForShown(1));
                QVERIFY(d->isVisible());
                QTest::mouseClick(d->findChild<QPushButton *>("btn_cancel"), Qt::LeftButton);
                return;
            }
            if (way.startsWith("scan")) {
                varo::test::typeAsPerson(d, "abc", false);
                varo::test::pauseTyping(600);
                varo::test::typeAsPerson(d, "de", false);
                if (way == "scan over a selection") {
                    for (int i = 0; i < 2; ++i)
                        varo::test::pressAsPerson(d, Qt::Key_Left, Qt::ShiftModifier);
                }
                varo::test::typeAsScanner(d, "ZT7300000081");
                QCOMPARE(text->toPlainText(), QString("abcde"));
                QCOMPARE(sounds.errorTones(), 1);
                varo::test::typeAsPerson(d, "fg", false);
            } else if (way == "tab") {
                varo::test::typeAsPerson(d, "abc", false);
                varo::test::pressAsPerson(d, Qt::Key_Tab);
                QTRY_COMPARE(QApplication::focusWidget(), d->findChild<QPushButton *>("btn_confirm"));
            } else {
                QTest::keyClicks(text, "  ");
                QInputMethodEvent typed; // Chinese arrives from the input method
                typed.setCommitString(QStringLiteral("地址错误"));
                QCoreApplication::sendEvent(text, &typed);
                QTest::keyClick(text, Qt::Key_Return);
            }
            QCOMPARE(text->toPlainText(), reason);
            QTest::mouseClick(d->findChild<QPushButton *>("btn_confirm"), Qt::LeftButton);
        });
    QTest::mouseClick(list->findChild<QPushButton *>("btn_hold"), Qt::LeftButton);

    QCOMPARE(dialogOpened, checked.size() == 1);
    if (!reason.isEmpty()) {
        QCOMPARE(sent(kHold),
                 (QList<QJsonObject>{QJsonObject{{"holdDescription", reason}, {"freightOrderId", "F2"}}}));
        QCOMPARE(m_service.journal().last().method, kFind);
    } else {
        QVERIFY(m_service.journal().isEmpty()); // nothing sent, not asked again
    }
    if (!message.isEmpty()) {
        QVERIFY(m_answerer->waitForShown(1));
        QCOMPARE(m_answerer->shown().last().text, message);
        if (refused)
            QCOMPARE(findsWhenShown.value, 1);
    }
}

void tst_PrintFreightActions::typedAsASmallWindowOpensStandsInItsField_data()
{
    QTest::addColumn<QString>("button"); // of the list: the window it opens
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("before");  // typed into 物流单号 at 150 ms a key, the click 0.1 s after the last
    QTest::addColumn<QString>("typed");   // '\r' is Return
    QTest::addColumn<QList<int>>("gaps"); // ms before each key; the first: after the click
    QTest::addColumn<QString>("scan");    // scanned right after, as it opens
    QTest::addColumn<QString>("stands");  // in the window's field: 拦截's reason, 更改物流公司's carrier; else 物流单号

    const QList<int> uneven = {140, 90, 210, 45, 160, 120};
    for (const int after : {0, 50, 100, 200, 300, 450})
        QTest::newRow(qPrintable(QString("拦截, unevenly, begun %1 ms after the click").arg(after)))
            << "btn_hold" << 1 << "" << "damaged" << (QList<int>{after} + uneven) << "" << "damaged";
    QTest::newRow("拦截, a pause after br")
        << "btn_hold" << 1 << "" << "broken" << QList<int>{100, 130, 600, 150, 110, 180} << "" << "broken";
    QTest::newRow("拦截, full screen, unevenly")
        << "btn_hold" << 4 << "" << "fragile" << QList<int>{100, 120, 170, 95, 200, 140, 110} << "" << "fragile";
    QTest::newRow("拦截, full screen, begun at once")
        << "btn_hold" << 4 << "" << "damaged" << (QList<int>{0} + uneven) << "" << "damaged";
    // A reason box takes no scan: the scan goes back to the list.
    QTest::newRow("拦截, then a scan") << "btn_hold" << 1 << "" << "fra" << QList<int>{100, 120, 170} << "ZT7300000081"
                                       << "fra";
    // The carrier's first letters pick it, as in the open window.
    QTest::newRow("更改物流公司, a carrier's first letters")
        << "btn_changeCarrier" << 1 << "" << "dhl" << QList<int>{100, 150, 120} << "" << "DHL";
    // The print centre takes no typing: a person's, begun in 物流单号 and cut
    // by the click, goes on there from what they typed; a scan replaces it.
    QTest::newRow("物流单打印, a person's number typed on from 物流单号")
        << "btn_print" << 1 << "JD73" << "00000003\r" << QList<int>{50, 150} << "" << "JD7300000003";
    QTest::newRow("物流单打印, a scan after a person's keys in 物流单号")
        << "btn_print" << 1 << "JD73" << "" << QList<int>{} << "ZT7300000081" << "ZT7300000081";
}

// The operator clicks 拦截 (or 更改物流公司) and types at once, as a person
// does, while the window is still opening (on a busy machine it shows 0.2 s
// after the click): the reason stands whole in its box, in order, and is
// sent as typed; the carrier's letters pick it. None of it lands in the
// list's waybill number field. What the print centre, which takes none,
// hands back stands there, selected and not searched.
void tst_PrintFreightActions::typedAsASmallWindowOpensStandsInItsField()
{
    QFETCH(QString, button);
    QFETCH(int, edition);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QList<int>, gaps);
    QFETCH(QString, scan);
    QFETCH(QString, stands);
    ::edition = edition;
    carrierList.append(Carrier(QJsonObject{{"id", "C3"}, {"name", "DHL"}}));
    const bool hold = button == "btn_hold";
    const bool print = button == "btn_print";
    if (print)
        printTemplateList = {PrintTemplate(QJsonObject{{"carrierId", "C1"}, {"type", "PAPER"}})};
    const QMetaObject &opens = print  ? Varo_Dlg_Print::staticMetaObject
                               : hold ? Varo_Dlg_Input::staticMetaObject
                                      : Varo_Dlg_ChangeCarrier::staticMetaObject;
    varo::test::RecordingSoundPlayer sounds;
    auto list = openWithChecked({1});
    auto *number = list->findChild<QLineEdit *>("ledt_freight_number");
    QVERIFY(QTest::qWaitForWindowActive(list.get()));
    varo::test::FakeGuardClock clock;
    // A key the guard reads the keys' times against the clock by.
    varo::test::pressAsPerson(list.get(), Qt::Key_Shift);
    if (!before.isEmpty()) {
        number->setFocus();
        varo::test::typeAsItOpens(list.get(), list.get(), clock, clock.now(), before, {150});
        QCOMPARE(number->text(), before);
        clock.advance(100);
    }
    const qint64 click = clock.now();
    const varo::test::AtFirstShow shows(opens, varo::test::AtFirstShow::Showing, [&](QWidget *) { clock.advance(200); });
    QString stood;
    bool closed = false;
    const varo::test::AtFirstShow asItOpens(opens, varo::test::AtFirstShow::OnScreen, [&](QWidget *dialog) {
        // Each key at its time since the click (handled once the window is
        // up when typed sooner), to the window the window system has the
        // keyboard with then.
        const qint64 at = varo::test::typeAsItOpens(dialog, list.get(), clock, click, typed, gaps);
        if (!scan.isEmpty())
            varo::test::typeAsItOpens(dialog, list.get(), clock, at, scan + '\r', {300, 4});
        clock.advance(Varo_KeyGuard::kTypingPauseMs);
        if (print) {
            (void)QTest::qWaitFor([&] { return varo::test::keysItsOwn(dialog); });
            varo::test::pressAsPerson(dialog, Qt::Key_Escape);
            closed = QTest::qWaitFor([&] { return !dialog->isVisible(); });
            return;
        }
        auto *box = dialog->findChild<QTextEdit *>("textEdit");
        auto *carrier = dialog->findChild<QComboBox *>("comboBox_carrier");
        const auto standing = [&] { return box ? box->toPlainText() : carrier->currentText(); };
        (void)QTest::qWaitFor([&] { return standing() == stands && number->text() == scan; }, 3000);
        stood = standing();
        const bool confirm = hold && !stood.trimmed().isEmpty();
        QTest::mouseClick(dialog->findChild<QPushButton *>(confirm ? "btn_confirm" : "btn_cancel"), Qt::LeftButton);
        closed = !dialog->isVisible();
    });
    QTest::mouseClick(list->findChild<QPushButton *>(button), Qt::LeftButton);
    QVERIFY(closed);

    QCOMPARE(stood, print ? QString() : stands);
    if (hold)
        QCOMPARE(sent(kHold), (QList<QJsonObject>{QJsonObject{{"holdDescription", typed}, {"freightOrderId", "F2"}}}));
    const QString inNumber = print ? stands : scan;
    QTRY_COMPARE(number->text(), inNumber);
    QCOMPARE(number->selectedText(), inNumber);
    QVERIFY(m_answerer->shown().isEmpty());
    QCOMPARE(sounds.errorTones(), 0);
    // Asked again after the print centre, never for what was typed.
    for (const QJsonObject &query : sent(kFind))
        QVERIFY(!query.contains("number"));
}

// ------------------------------------------- scans at the small dialogs ---

void tst_PrintFreightActions::scansUnderTheSmallDialogsReachTheList_data()
{
    QTest::addColumn<QString>("button");  // of the list, opening the dialog
    QTest::addColumn<bool>("clicked");    // the button clicked, so it has the list's keyboard
    QTest::addColumn<QString>("confirm"); // of the dialog, bringing up the message
    QTest::addColumn<QString>("message"); // up while the number is scanned; none: scanned as it opens
    QTest::addColumn<QString>("opens");   // as it opens: "behind" the click, "shown" before it has the
                                          // keyboard, or "late": with it, 0.2 s in, handled after its 0.3 s;
                                          // or "closing": read with the click that closes it
    QTest::newRow("更改物流公司, its question") << "btn_changeCarrier" << false << "btn_change"
                                                << "是否确认修改？" << "";
    QTest::newRow("拦截, its refusal of a blank reason") << "btn_hold" << false << "btn_confirm"
                                                         << "请输入拦截原因" << "";
    QTest::newRow("更改物流公司 clicked, its question") << "btn_changeCarrier" << true << "btn_change"
                                                        << "是否确认修改？" << "";
    QTest::newRow("拦截 clicked, its refusal of a blank reason") << "btn_hold" << true << "btn_confirm"
                                                                 << "请输入拦截原因" << "";
    QTest::newRow("更改物流公司, right behind the click") << "btn_changeCarrier" << true << "" << "" << "behind";
    QTest::newRow("拦截, right behind the click") << "btn_hold" << true << "" << "" << "behind";
    QTest::newRow("更改物流公司 shown, before it has the keyboard") << "btn_changeCarrier" << true << "" << ""
                                                                    << "shown";
    QTest::newRow("拦截 shown, before it has the keyboard") << "btn_hold" << true << "" << "" << "shown";
    QTest::newRow("更改物流公司, in its grace, handled late") << "btn_changeCarrier" << true << "" << "" << "late";
    QTest::newRow("拦截, in its grace, handled late") << "btn_hold" << true << "" << "" << "late";
    // Read by the window system with the click on 取消, for the dialog: they
    // come once it has gone.
    QTest::newRow("更改物流公司, right behind the click that closes it") << "btn_changeCarrier" << true << "" << ""
                                                                         << "closing";
    QTest::newRow("拦截, right behind the click that closes it") << "btn_hold" << true << "" << "" << "closing";
    // Scanned once it is free: refused where it lands (the carrier list,
    // the reason box) with the error tone, the number goes to the list all
    // the same; a Return out of habit right after presses nothing (修改).
    QTest::newRow("更改物流公司 free, a scan at its carriers, a habit Return")
        << "btn_changeCarrier" << true << "" << "" << "free";
    QTest::newRow("拦截 free, a scan into its reason, a habit Return") << "btn_hold" << true << "" << "" << "free";
    // A number typed by hand at its carriers, pausing between some keys
    // longer than a scanner: it picks no carrier either.
    QTest::newRow("更改物流公司 free, a number typed by hand at its carriers, a habit Return")
        << "btn_changeCarrier" << true << "" << "" << "by hand";
}

// Neither dialog has a number field: a waybill scanned while it asks or
// refuses, or right behind the click that opens it, goes to the list behind
// it, into its waybill number field whichever widget had the keyboard
// there, selected and not searched.
void tst_PrintFreightActions::scansUnderTheSmallDialogsReachTheList()
{
    QFETCH(QString, button);
    QFETCH(bool, clicked);
    QFETCH(QString, confirm);
    QFETCH(QString, message);
    QFETCH(QString, opens);
    varo::test::RecordingSoundPlayer sounds;
    std::optional<varo::test::FakeGuardClock> clock;
    auto list = openWithChecked({0});
    auto *field = list->findChild<QLineEdit *>("ledt_freight_number");
    field->setFocus();
    const bool question = confirm == "btn_change";
    if (!message.isEmpty())
        m_answerer->expect(question ? Varo_Dlg_Message::TYPE_QUESTION : Varo_Dlg_Message::TYPE_INFO, message,
                           DialogAnswerer::LeaveOpen);
    bool scanned = message.isEmpty();
    const varo::test::AtFirstShow asItOpens(
        button == "btn_hold" ? Varo_Dlg_Input::staticMetaObject : Varo_Dlg_ChangeCarrier::staticMetaObject,
        opens == "behind" ? varo::test::AtFirstShow::Showing : varo::test::AtFirstShow::OnScreen, [&](QWidget *dialog) {
            if (opens == "late")
                varo::test::typeAsScannerHandledLate(dialog, {"ZT7300000081"}, *clock);
            else if (!message.isEmpty() || opens == "closing" || opens == "free" || opens == "by hand")
                return;
            else
                varo::test::typeAsScanner(dialog, "ZT7300000081", true,
                                          opens == "shown" ? varo::test::Delivery::Now : varo::test::Delivery::Queued);
        });
    QWidget *hadKeyboard = nullptr; // in the list, as the dialog showed
    varo::test::whenShown<QDialog>(list.get(), [&](QDialog *dialog) {
        hadKeyboard = list->focusWidget();
        const varo::test::WhenMessageShown operatorScans(
            dialog, message, [&] { return m_answerer->messageTexts().contains(message); },
            [&](Varo_Dlg_Message *shown) {
                varo::test::typeAsScanner(dialog, "ZT7300000081");
                scanned = shown->isVisible();
                QTest::mouseClick(shown->findChild<QPushButton *>("btn_right"), Qt::LeftButton);
            });
        if (!confirm.isEmpty())
            QTest::mouseClick(dialog->findChild<QPushButton *>(confirm), Qt::LeftButton);
        if (opens == "free" || opens == "by hand") {
            QTRY_VERIFY(varo::test::keysItsOwn(dialog) && Varo_KeyGuard::shownForGrace(dialog));
            auto *carrier = dialog->findChild<QComboBox *>("comboBox_carrier");
            const QString chosen = carrier ? carrier->currentText() : QString();
            if (opens == "free")
                varo::test::typeAsScanner(dialog, "ZT7300000081");
            else
                varo::test::typeWithGaps(dialog, "ZT7300000081", {0, 236, 149, 155, 136, 139, 148, 168, 57, 191, 207, 121},
                                         90);
            QCOMPARE(carrier ? carrier->currentText() : QString(), chosen);
            varo::test::typeWithGaps(dialog, QString(), {}, 300);
            QVERIFY(varo::test::handedOutByNow());
            QVERIFY(dialog->isVisible());
        }
        if (opens == "closing")
            varo::test::typeAsScanner(dialog, "ZT7300000081", true, varo::test::Delivery::Queued);
        QTest::mouseClick(dialog->findChild<QPushButton *>("btn_cancel"), Qt::LeftButton);
    });
    auto *opener = list->findChild<QPushButton *>(button);
    if (opens == "late") {
        QVERIFY(QTest::qWaitForWindowActive(list.get()));
        clock.emplace();
    }
    if (clicked)
        QTest::mouseClick(opener, Qt::LeftButton);
    else
        opener->click(); // the keyboard stays in the field
    QVERIFY(scanned);
    QCOMPARE(hadKeyboard, clicked ? static_cast<QWidget *>(opener) : field);

    QTRY_COMPARE(field->text(), QString("ZT7300000081"));
    // Kept while the dialog was up, it is placed selected; typed once it has
    // gone, it is typed into the field as any scan.
    QCOMPARE(field->selectedText(), opens == "closing" ? QString() : QString("ZT7300000081"));
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(m_answerer->messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    QVERIFY(m_service.journal().isEmpty());
    QCOMPARE(sounds.errorTones(), opens == "free" || opens == "by hand" ? 1 : 0);
}

void tst_PrintFreightActions::scansWhileTheActionsWorkStandInTheNumberField_data()
{
    QTest::addColumn<QString>("button");   // of the list, clicked: it has the list's keyboard
    QTest::addColumn<QString>("method");   // held while the waybill is scanned
    QTest::addColumn<QStringList>("told"); // the messages of the action
    QTest::newRow("拦截 holds") << "btn_hold" << kHold << QStringList{};
    QTest::newRow("填充单号 fills") << "btn_fillNumber" << kUpdate << QStringList{};
    QTest::newRow("更改物流公司 changes")
        << "btn_changeCarrier" << kUpdate << QStringList{"是否确认修改？", "物流数据更新成功!"};
}

// A waybill scanned while the hold, the paper number or the new carrier is
// stored stands in the list's waybill number field once the action is
// done, selected and not searched, although the button clicked had the
// keyboard; F3 then searches it.
void tst_PrintFreightActions::scansWhileTheActionsWorkStandInTheNumberField()
{
    QFETCH(QString, button);
    QFETCH(QString, method);
    QFETCH(QStringList, told);
    auto list = openWithChecked({0});
    auto *field = list->findChild<QLineEdit *>("ledt_freight_number");
    m_service.script(method, RouterReply::result({}).heldUntilReleased());
    if (button == "btn_changeCarrier") {
        m_answerer->expect(Varo_Dlg_Message::TYPE_QUESTION, told.first(), DialogAnswerer::Left);
        m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, told.last(), DialogAnswerer::Right);
    }
    const QString scan = QStringLiteral("ZT7300000081");
    bool scanned = false;
    const auto scanWhileHeld = [&](QWidget *window, const std::function<void()> &start) {
        scanned =
            varo::test::whileHeld(m_service, method, window, start, [&] { varo::test::typeAsScanner(window, scan); });
    };
    auto *opens = list->findChild<QPushButton *>(button);
    if (button == "btn_hold") {
        varo::test::whenShown<Varo_Dlg_Input>(list.get(), [](Varo_Dlg_Input *d) {
            d->findChild<QTextEdit *>("textEdit")->setPlainText(QStringLiteral("地址错误"));
            QTest::mouseClick(d->findChild<QPushButton *>("btn_confirm"), Qt::LeftButton);
        });
        scanWhileHeld(list.get(), [&] { QTest::mouseClick(opens, Qt::LeftButton); });
    } else if (button == "btn_fillNumber") {
        whenShown<Varo_Dlg_Fill_FreightNumber>([&](Varo_Dlg_Fill_FreightNumber *d) {
            d->findChild<QLineEdit *>("lineEdit_number")->setFocus();
            varo::test::typeAsScanner(d, QStringLiteral("7300000001"));
            scanWhileHeld(d, [d] { QTest::mouseClick(d->findChild<QPushButton *>("btn_fill"), Qt::LeftButton); });
        });
        QTest::mouseClick(opens, Qt::LeftButton);
    } else {
        whenShown<Varo_Dlg_ChangeCarrier>([&](Varo_Dlg_ChangeCarrier *d) {
            auto *combo = d->findChild<QComboBox *>("comboBox_carrier");
            combo->setCurrentIndex(combo->findText("中通快递"));
            scanWhileHeld(d, [d] { QTest::mouseClick(d->findChild<QPushButton *>("btn_change"), Qt::LeftButton); });
        });
        QTest::mouseClick(opens, Qt::LeftButton);
    }
    QVERIFY(scanned);

    QTRY_COMPARE(field->text(), scan);
    QCOMPARE(field->selectedText(), scan);
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(m_answerer->messageTexts(), told);
    QCOMPARE(sent(method).size(), 1);
    for (const QJsonObject &query : sent(kFind))
        QVERIFY(!query.contains("number"));

    varo::test::pressAsPerson(list.get(), Qt::Key_F3);
    QTRY_VERIFY(!sent(kFind).isEmpty() && sent(kFind).last().value("number") == scan);
}

// A key touched by mistake while 更改物流公司 asks, and the operator's Return
// two seconds later: the Return answers 是 and the carrier is changed; one
// character is never a number, so it is dropped with the error tone and
// put in no field.
void tst_PrintFreightActions::strayKeyUnderTheCarrierQuestionIsDropped()
{
    varo::test::FakeGuardClock clock;
    varo::test::RecordingSoundPlayer sounds;
    auto list = openWithChecked({0});
    auto *field = list->findChild<QLineEdit *>("ledt_freight_number");
    field->setFocus();
    const QString question = QStringLiteral("是否确认修改？");
    m_answerer->expect(Varo_Dlg_Message::TYPE_QUESTION, question, DialogAnswerer::LeaveOpen);
    m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, "物流数据更新成功!", DialogAnswerer::Right);
    bool openAfterKey = false;
    bool answered = false;
    whenShown<Varo_Dlg_ChangeCarrier>([&](Varo_Dlg_ChangeCarrier *d) {
        auto *combo = d->findChild<QComboBox *>("comboBox_carrier");
        combo->setCurrentIndex(combo->findText("中通快递"));
        const varo::test::WhenMessageShown operatorTypes(
            d, question, [&] { return m_answerer->messageTexts().contains(question); },
            [&](Varo_Dlg_Message *message) {
                clock.advance(Varo_KeyGuard::kGraceMs);
                varo::test::typeAsPerson(d, "7", false);
                openAfterKey = message->isVisible();
                clock.advance(2000);
                varo::test::pauseTyping(2000);
                varo::test::pressAsPerson(d, Qt::Key_Return);
                answered = !message->isVisible();
                if (!answered) // closed all the same (否), so that the test goes on
                    QTest::mouseClick(message->findChild<QPushButton *>("btn_right"), Qt::LeftButton);
            });
        QTest::mouseClick(d->findChild<QPushButton *>("btn_change"), Qt::LeftButton);
    });
    // The operator reads the dialog before working in it.
    QTimer::singleShot(0, list.get(), [&] { clock.advance(Varo_KeyGuard::kGraceMs); });
    list->findChild<QPushButton *>("btn_changeCarrier")->click(); // the keyboard stays in the field

    QVERIFY(openAfterKey);
    QVERIFY(answered);
    QCOMPARE(sent(kUpdate).size(), 1); // answered 是
    QCOMPARE(sent(kUpdate).first().value("carrierId").toString(), QString("C2"));
    QTRY_COMPARE(sounds.errorTones(), 1);
    QCOMPARE(m_answerer->messageTexts(), (QStringList{question, "物流数据更新成功!"}));
    for (QLineEdit *edit : list->findChildren<QLineEdit *>())
        QVERIFY2(!edit->text().contains('7'), qPrintable(edit->objectName() + ": " + edit->text()));
}

void tst_PrintFreightActions::refreshAfterAWindowAsksWhatTheLastSearchAsked_data()
{
    QTest::addColumn<QString>("button"); // of the list, clicked: it opens the window
    QTest::newRow("物流单打印") << "btn_print";
    QTest::newRow("拦截") << "btn_hold";
    QTest::newRow("填充单号") << "btn_fillNumber";
}

// A waybill scanned into 物流单号 stands there unsearched when the print
// centre, 拦截 or 填充单号 is done: the list asks again what its last search
// asked, so the checked row stays on screen, checked, and the number stays
// in the field until F3 searches it.
void tst_PrintFreightActions::refreshAfterAWindowAsksWhatTheLastSearchAsked()
{
    QFETCH(QString, button);
    printTemplateList = {PrintTemplate(QJsonObject{{"carrierId", "C1"}, {"type", "PAPER"}})};
    const QString scan = QStringLiteral("ZT7300000081");
    auto list = openWithChecked({1});
    auto *field = list->findChild<QLineEdit *>("ledt_freight_number");
    field->setFocus();
    varo::test::typeAsScanner(list.get(), scan);
    QTRY_COMPARE(field->text(), scan);
    bool done = false;
    if (button == "btn_print") {
        varo::test::whenShown<Varo_Dlg_Print>(list.get(), [&](Varo_Dlg_Print *centre) {
            done = true;
            QTest::mouseClick(centre->findChild<QPushButton *>("btn_close"), Qt::LeftButton);
        });
    } else if (button == "btn_hold") {
        varo::test::whenShown<Varo_Dlg_Input>(list.get(), [&](Varo_Dlg_Input *d) {
            done = true;
            d->findChild<QTextEdit *>("textEdit")->setPlainText(QStringLiteral("地址错误"));
            QTest::mouseClick(d->findChild<QPushButton *>("btn_confirm"), Qt::LeftButton);
        });
    } else {
        varo::test::whenShown<Varo_Dlg_Fill_FreightNumber>(list.get(), [&](Varo_Dlg_Fill_FreightNumber *d) {
            done = true;
            d->findChild<QLineEdit *>("lineEdit_number")->setFocus();
            varo::test::typeAsScanner(d, QStringLiteral("7300000002"));
            QTest::mouseClick(d->findChild<QPushButton *>("btn_fill"), Qt::LeftButton);
        });
    }
    QTest::mouseClick(list->findChild<QPushButton *>(button), Qt::LeftButton);
    QVERIFY(done);

    QCOMPARE(field->text(), scan);
    QCOMPARE(sent(button == "btn_hold" ? kHold : kUpdate).size(), button == "btn_print" ? 0 : 1);
    QCOMPARE(sent(kFind).size(), 1);
    QVERIFY(!sent(kFind).first().contains("number"));
    QTreeWidget *rows = tree(*list);
    QCOMPARE(rows->topLevelItemCount(), 3);
    QVERIFY(varo::test::rowChecked(rows, 1));
    QCOMPARE(list->findChild<QLabel *>("label_checkedCount")->text(), QString("1"));

    // The operator presses F3 once the list is in front again.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(list.get()));
    varo::test::pressAsPerson(list.get(), Qt::Key_F3);
    QTRY_COMPARE(sent(kFind).size(), 2);
    QCOMPARE(sent(kFind).last().value("number").toString(), scan);
    QCOMPARE(rows->topLevelItemCount(), 0);
}

void tst_PrintFreightActions::theKeyboardComesBackToTheNumberField_data()
{
    QTest::addColumn<QString>("button"); // of the list, clicked: it has the list's keyboard
    QTest::addColumn<QString>("way");    // how the window closes
    QTest::addColumn<QStringList>("told");
    const QStringList asked{"是否确认修改？"};
    QTest::newRow("物流单打印 closed") << "btn_print"
                                       << "cancelled" << QStringList{};
    QTest::newRow("拦截 answered") << "btn_hold"
                                   << "answered" << QStringList{};
    QTest::newRow("拦截 cancelled") << "btn_hold"
                                    << "cancelled" << QStringList{};
    QTest::newRow("拦截 Escape") << "btn_hold"
                                 << "escape" << QStringList{};
    QTest::newRow("拦截 refused by the service")
        << "btn_hold"
        << "refused" << QStringList{"拦截失败, 请稍后再试!\n订单已出库, 不能拦截"};
    QTest::newRow("填充单号 filled") << "btn_fillNumber"
                                     << "answered" << QStringList{};
    QTest::newRow("填充单号 cancelled") << "btn_fillNumber"
                                        << "cancelled" << QStringList{};
    QTest::newRow("填充单号 Escape") << "btn_fillNumber"
                                     << "escape" << QStringList{};
    QTest::newRow("填充单号 refused by the service, then cancelled")
        << "btn_fillNumber"
        << "refused" << QStringList{"填充物流单[7300000001]失败!\n原因: 运单号已被占用"};
    QTest::newRow("更改物流公司 answered") << "btn_changeCarrier"
                                           << "answered" << (asked + QStringList{"物流数据更新成功!"});
    QTest::newRow("更改物流公司 cancelled") << "btn_changeCarrier"
                                            << "cancelled" << QStringList{};
    QTest::newRow("更改物流公司 Escape") << "btn_changeCarrier"
                                         << "escape" << QStringList{};
    QTest::newRow("更改物流公司 refused by the service, then cancelled")
        << "btn_changeCarrier"
        << "refused" << (asked + QStringList{"物流数据更新失败!\n原因: 运单号已被占用"});
    // Clicked with no row ticked: refused in a message, no window opens.
    QTest::newRow("物流单打印, nothing ticked") << "btn_print"
                                               << "none" << QStringList{"请先选择需要打印的物流单!"};
    QTest::newRow("拦截, nothing ticked") << "btn_hold"
                                          << "none" << QStringList{"请先选择需要拦截的物流单!"};
    QTest::newRow("填充单号, nothing ticked") << "btn_fillNumber"
                                              << "none" << QStringList{"请先选择需要填充的物流单!"};
    QTest::newRow("更改物流公司, nothing ticked") << "btn_changeCarrier"
                                                  << "none" << QStringList{"请先选择需要修改的物流单!"};
}

// However the print centre, 拦截, 填充单号 or 更改物流公司 closes, the
// keyboard is back in 物流单号 with the number standing there selected: the operator's next scan
// lands there whole (never dropped on the button clicked, with the tone
// alone), and F3 searches it.
void tst_PrintFreightActions::theKeyboardComesBackToTheNumberField()
{
    QFETCH(QString, button);
    QFETCH(QString, way);
    QFETCH(QStringList, told);
    varo::test::RecordingSoundPlayer sounds;
    auto list = openWithChecked(way == "none" ? QList<int>{} : QList<int>{0});
    auto *field = list->findChild<QLineEdit *>("ledt_freight_number");
    field->setFocus();
    const QString standing = QStringLiteral("ZT7300000080");
    varo::test::typeAsScanner(list.get(), standing);
    QTRY_COMPARE(field->text(), standing);
    if (way == "refused") {
        m_refuseUpdate = {"F1"};
        m_service.script(kHold, RouterReply::error("500", "订单已出库, 不能拦截"));
    }
    if (button == "btn_changeCarrier" && (way == "answered" || way == "refused"))
        m_answerer->expect(Varo_Dlg_Message::TYPE_QUESTION, told.first(), DialogAnswerer::Left);
    for (const QString &text : told.mid(button == "btn_changeCarrier" && way != "none" ? 1 : 0))
        m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, text, DialogAnswerer::Right);

    bool closed = false;
    const auto close = [&](QDialog *d, const char *confirm) {
        if (way == "escape") {
            varo::test::pressAsPerson(d, Qt::Key_Escape);
        } else if (way == "cancelled") {
            QTest::mouseClick(d->findChild<QPushButton *>("btn_cancel"), Qt::LeftButton);
        } else {
            QTest::mouseClick(d->findChild<QPushButton *>(confirm), Qt::LeftButton);
            if (d->isVisible()) { // refused: the window stays, and the operator gives up
                QVERIFY(m_answerer->waitForShown(told.size()));
                QTest::mouseClick(d->findChild<QPushButton *>("btn_cancel"), Qt::LeftButton);
            }
        }
        closed = !d->isVisible();
    };
    if (button == "btn_print") {
        printTemplateList = {PrintTemplate(QJsonObject{{"carrierId", "C1"}, {"type", "PAPER"}})};
        varo::test::whenShown<Varo_Dlg_Print>(list.get(), [&](Varo_Dlg_Print *centre) {
            QTest::mouseClick(centre->findChild<QPushButton *>("btn_close"), Qt::LeftButton);
            closed = !centre->isVisible();
        });
    } else if (button == "btn_hold") {
        varo::test::whenShown<Varo_Dlg_Input>(list.get(), [&](Varo_Dlg_Input *d) {
            d->findChild<QTextEdit *>("textEdit")->setPlainText(QStringLiteral("地址错误"));
            close(d, "btn_confirm");
        });
    } else if (button == "btn_fillNumber") {
        varo::test::whenShown<Varo_Dlg_Fill_FreightNumber>(list.get(), [&](Varo_Dlg_Fill_FreightNumber *d) {
            d->findChild<QLineEdit *>("lineEdit_number")->setFocus();
            varo::test::typeAsScanner(d, QStringLiteral("7300000001"));
            close(d, "btn_fill");
        });
    } else {
        varo::test::whenShown<Varo_Dlg_ChangeCarrier>(list.get(), [&](Varo_Dlg_ChangeCarrier *d) {
            auto *combo = d->findChild<QComboBox *>("comboBox_carrier");
            combo->setCurrentIndex(combo->findText("中通快递"));
            close(d, "btn_change");
        });
    }
    QTest::mouseClick(list->findChild<QPushButton *>(button), Qt::LeftButton);
    QVERIFY(closed || way == "none");
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(list.get()));
    QTRY_COMPARE(QApplication::focusWidget(), field);
    QCOMPARE(field->selectedText(), standing);
    QCOMPARE(m_answerer->messageTexts(), told);

    const QString scan = QStringLiteral("ZT7300000081");
    varo::test::typeAsScanner(list.get(), scan);
    QTRY_COMPARE(field->text(), scan);
    QCOMPARE(sounds.errorTones(), 0);
    for (const QJsonObject &query : sent(kFind))
        QVERIFY(!query.contains("number"));
    varo::test::pressAsPerson(list.get(), Qt::Key_F3);
    QTRY_VERIFY(!sent(kFind).isEmpty() && sent(kFind).last().value("number") == scan);
}

QTEST_MAIN(tst_PrintFreightActions)
#include "tst_print_freight_actions.moc"
