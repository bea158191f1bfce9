// The print centre window: the rows its fills build, the captions and
// buttons they set, which tab the action buttons act on, the busy note, the
// previews and the merge, against the local router service over real HTTP.

#include "platform/Varo_Fonts.h"
#include "printing/Varo_Dlg_Print.h"
#include "printing/Varo_PrintConfig.h"
#include "printing/Varo_PrintOrderDlg.h"
#include "service/Varo_Session.h"
#include "service/requests/FreightOrderUseBoxBatchRequest.h"
#include "service/requests/OutboundPickingFindRequest.h"
#include "service/requests/PickingMergeRequest.h"
#include "service/requests/PrintOutboundHeadBatchRequest.h"
#include "service/requests/PrintPickingBatchRequest.h"
#include "service/requests/PutawayHeadPrintRequest.h"
#include "tests/support/AppTestHelpers.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/PrintedPdf.h"
#include "tests/support/TestRouterService.h"
#include "widgets/LabelClicked.h"
#include "widgets/Varo_Dlg_Message.h"
#include "widgets/Varo_KeyGuard.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

using varo::test::DialogAnswerer;
using varo::test::FakePrinter;
using varo::test::handedOutByNow;
using varo::test::RouterReply;
using varo::test::TestRouterService;

namespace {

// Drives Varo_Dlg_Print through its public fill methods and its buttons, and checks the rows,
// captions, button visibility and checked tab that result. Helpers build FreightOrder, Picking,
// OutboundHead and PutawayHead records from JSON, and fillTab turns a short "<tab>:<flags>" spec
// into one fill call. Each test gets its own TestRouterService from init, which cleanup deletes,
// so the journal of methods called holds only that test's traffic. ShownMessages and PreviewCloser
// must exist before the click that opens a dialog, because that click only returns once the dialog
// is gone; FakePrinter catches print jobs as PDFs that are read back.
const QString kReprint = QStringLiteral("二次打印");
const QString kPrint = QStringLiteral("确认打印");
const QString kNothingToPreview = QStringLiteral("请先选择要预览的订单!");

// Wraps each string as {"number": s}, the shape of the outboundHeadList and pickingHeadList
// fields; an empty list gives an empty array.
QJsonArray numberObjects(const QStringList &numbers)
{
    QJsonArray array;
    for (const QString &number : numbers)
        array.append(QJsonObject{{"number", number}});
    return array;
}

// Every freight order uses carrier C1 and type ELECTRONIC, the carrier setAllPrinters maps to a
// printer; outboundNumbers, when given, become the number list in column 3 of the freight tab.
FreightOrder freight(const QString &id, const QString &number, bool printed = false,
                     const QStringList &outboundNumbers = {})
{
    QJsonObject json{{"id", id},          {"number", number},    {"carrierName", "顺丰速运"}, {"isPrinted", printed},
                     {"carrierId", "C1"}, {"type", "ELECTRONIC"}};
    // An empty list leaves the key out altogether, which is the "none" case numberListCells
    // checks.
    if (!outboundNumbers.isEmpty())
        json.insert("outboundHeadList", numberObjects(outboundNumbers));
    return FreightOrder(json);
}

// The one line a document's page lists.
QJsonArray oneLine()
{
    return QJsonArray{QJsonObject{{"itemNumber", "ITEM-1"}, {"itemName", "蓝色水杯"}, {"quantity", 2}}};
}

// freightOrderId is the key setFreightOrderIds chooses and orders rows by. The other fields derive
// from the arguments: picking("R0", "JH-0001", "F0") has freightOrderNumber "SFF0" and
// outboundNumber "OUT-JH-0001".
Picking picking(const QString &id, const QString &number, const QString &freightOrderId, bool printed = false)
{
    return Picking(QJsonObject{{"id", id},
                               {"number", number},
                               {"freightOrderId", freightOrderId},
                               {"freightOrderNumber", "SF" + freightOrderId},
                               {"outboundNumber", "OUT-" + number},
                               {"ownerUserName", "张三"},
                               {"carrierName", "顺丰速运"},
                               {"isPrinted", printed},
                               {"pickingLineList", oneLine()}});
}

// Keyed by freightOrderId like a picking; pickNumbers, when given, become the pick-list cell in
// column 3 of the outbound tab.
OutboundHead outbound(const QString &id, const QString &number, const QString &freightOrderId, bool printed = false,
                      const QStringList &pickNumbers = {})
{
    QJsonObject json{{"id", id},
                     {"number", number},
                     {"freightOrderId", freightOrderId},
                     {"freightOrderNumber", "SF" + freightOrderId},
                     {"isPrinted", printed},
                     {"outboundLineList", oneLine()}};
    if (!pickNumbers.isEmpty())
        json.insert("pickingHeadList", numberObjects(pickNumbers));
    return OutboundHead(json);
}

// The type decides the last putaway column: "RECEIPT" shows as its caption, while a type such as
// ODD_TYPE shows as given.
PutawayHead putaway(const QString &id, const QString &number, const QString &type, bool printed = false)
{
    return PutawayHead(QJsonObject{{"id", id},
                                   {"number", number},
                                   {"type", type},
                                   {"ownerUserName", "李四"},
                                   {"inboundOrderNumber", "IN-" + number},
                                   {"isPrinted", printed}});
}

// The number of the i-th record that fillTab makes.
QString documentNumber(int i)
{
    // One-based and zero-padded to four digits: i = 0 gives "NO-0001", i = 11 gives "NO-0012".
    return QString("NO-%1").arg(i + 1, 4, 10, QChar('0'));
}

// A tab filled from a short description: "<tab>:<flags>", one record per
// flag, '1' for printed. Records are numbered by documentNumber, with ids
// R0, R1, ... and freight-order ids F0, F1, ...
void fillTab(Varo_Dlg_Print &dialog, const QString &spec)
{
    // An empty spec fills nothing, so "" in a data row means no fill at all, unlike "pick:", which
    // fills the pick tab with no records.
    if (spec.isEmpty())
        return;
    // "pick:101" gives tab "pick" and flags "101": three records, the first and last printed.
    const QString tab = spec.section(':', 0, 0);
    const QString flags = spec.section(':', 1);
    QVector<FreightOrder> orders;
    QVector<Picking> pickings;
    QVector<OutboundHead> heads;
    QVector<PutawayHead> putaways;
    // All four record kinds are built for every flag, but only the named tab is filled; record i
    // has id "R<i>", or "F<i>" for a freight order, and freight order id "F<i>".
    for (int i = 0; i < flags.size(); ++i) {
        const bool printed = flags.at(i) == '1';
        const QString n = QString::number(i);
        const QString number = documentNumber(i);
        orders.append(freight("F" + n, number, printed));
        pickings.append(picking("R" + n, number, "F" + n, printed));
        heads.append(outbound("R" + n, number, "F" + n, printed));
        putaways.append(putaway("R" + n, number, "RECEIPT", printed));
    }
    if (tab == "freight")
        dialog.fillFreightOrders(orders);
    else if (tab == "pick")
        dialog.fillPickingOrders(pickings);
    else if (tab == "outbound")
        dialog.fillOutboundOrders(heads);
    else if (tab == "putaway")
        dialog.fillPutawayOrders(putaways);
    else
        QFAIL(qPrintable("unknown tab " + tab));
}

// Finds the widget by object name anywhere under parent; a missing name ends the whole run through
// qFatal, so a renamed widget in the dialog stops every test, not just one.
template <typename T> T *child(const QWidget &parent, const char *name)
{
    T *widget = parent.findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

QTreeWidget *treeOf(const Varo_Dlg_Print &dialog, const QString &tab)
{
    // Tree names follow "treeWidget_<tab>Order": "pick" gives treeWidget_pickOrder.
    return child<QTreeWidget>(dialog, qPrintable("treeWidget_" + tab + "Order"));
}

QPushButton *button(const Varo_Dlg_Print &dialog, const char *name)
{
    return child<QPushButton>(dialog, name);
}

QString cellText(QTreeWidget *tree, int row, int column)
{
    // Cells are label widgets set on the item, not item text; a cell without a QLabel reads as
    // "<no label>", so a compare fails with a readable value instead of crashing.
    auto *label = qobject_cast<QLabel *>(tree->itemWidget(tree->topLevelItem(row), column));
    return label ? label->text() : QStringLiteral("<no label>");
}

// Records every message dialog as it comes on screen, notes included, which
// may be gone again before a poll would see them.
class ShownMessages : public QObject
{
public:
    // Filtering on the application sees the show event of every widget, including dialogs opened
    // inside nested event loops.
    ShownMessages() { qApp->installEventFilter(this); }
    ~ShownMessages() override { qApp->removeEventFilter(this); }

    QStringList notes, others;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Sorted at Show time by type: TYPE_NOTE goes to notes, any other type to others.
        if (event->type() == QEvent::Show)
            if (auto *message = qobject_cast<Varo_Dlg_Message *>(watched))
                (message->type() == Varo_Dlg_Message::TYPE_NOTE ? notes : others).append(message->text());
        // Returning false lets the event through, so the dialog still shows and a DialogAnswerer
        // can answer it.
        return false;
    }
};

// Closes every preview window once it waits for the operator, and keeps the
// text of each page it showed. A window is counted once however often it is
// seen.
class PreviewCloser : public QObject
{
public:
    // A timer, not one check, because a preview runs its own modal loop that blocks the test; only
    // timers fired from inside that loop can reach the window.
    PreviewCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, &PreviewCloser::poll);
        m_timer.start(50);
    }

    // One entry per preview window seen: the plain text of each page.
    QList<QStringList> previews;

private:
    void poll()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *preview = qobject_cast<PrintOrder::Varo_PrintOrderDlg *>(top);
            if (!preview || !preview->isVisible())
                continue;
            // The first sighting gives the window a slot in previews and keeps its index, so later
            // polls overwrite that slot instead of adding one.
            if (!m_seen.contains(preview)) {
                m_seen.insert(preview, previews.size());
                previews.append(QStringList());
                // Dropping the entry on destroy keeps a later window at the same address from
                // being taken for the old one.
                connect(preview, &QObject::destroyed, this, [this, preview] { m_seen.remove(preview); });
            }
            // Only the running preview's own loop gets here with its pages in.
            if (QApplication::activeModalWidget() != preview)
                continue;
            // Each page is a QWebView in the pages layout; other layout items are skipped.
            QStringList texts;
            QLayout *pages = preview->pagesLayout();
            for (int i = 0; i < pages->count(); ++i)
                if (auto *view = qobject_cast<QWebView *>(pages->itemAt(i)->widget()))
                    texts.append(view->page()->mainFrame()->toPlainText());
            previews[m_seen.value(preview)] = texts;
            // Rejecting ends the preview's exec, so the click that opened it can return.
            preview->reject();
        }
    }

    QTimer m_timer;
    // Maps each preview window seen to its index in previews.
    QHash<QObject *, int> m_seen;
};

// The method names the service received, in order of arrival.
QStringList methodsCalled(const TestRouterService &service)
{
    QStringList methods;
    for (const varo::test::RouterCall &call : service.journal())
        methods.append(call.method);
    return methods;
}

// Non-string elements come out as empty strings, so a list of numbers fails the compares that use
// this.
QStringList jsonTexts(const QJsonValue &value)
{
    QStringList texts;
    for (const QJsonValue &element : value.toArray())
        texts.append(element.toString());
    return texts;
}

// Every printer of the print settings set to the one fake printer.
void setAllPrinters(const QString &name)
{
    // Each document kind gets the one printer name; the freight setting maps carrier id to
    // printer, and only C1, the carrier freight() uses, is set.
    printConfig.insert("pickOrder_config", name);
    printConfig.insert("outboundOrder_config", name);
    printConfig.insert("putawayOrder_config", name);
    printConfig.insert("freightOrder_config", QJsonObject{{"C1", name}});
    carrierList = {Carrier(QJsonObject{{"id", "C1"}, {"name", "顺丰速运"}})};
}

// Method names looked up once; they are the keys for setReply and the entries of the expected
// journals.
const QString kMerge = PickingMergeRequest::methodName();
const QString kPickPrinted = PrintPickingBatchRequest::methodName();
const QString kOutboundFind = OutboundPickingFindRequest::methodName();

// A merge reply with two lists, HB-0001 on F0 and HB-0002 on F1, which the merge tests expect to
// find, in that order, in the preview pages or the print jobs.
RouterReply mergedReply()
{
    return RouterReply::json(QJsonObject{
        {"pickingList", QJsonArray{picking("M1", "HB-0001", "F0").toJson(), picking("M2", "HB-0002", "F1").toJson()}}});
}

} // namespace

// Each slot ending in _data supplies the rows for the slot of the same stem; init and cleanup wrap
// every row of every test.
class tst_DlgPrintWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fillShowsRowsByFreightIds_data();
    void fillShowsRowsByFreightIds();
    void putawayTabShowsEveryRecord();
    void printCaption_data();
    void printCaption();
    void fillSetsButtonsAndTab_data();
    void fillSetsButtonsAndTab();
    void numberListCells_data();
    void numberListCells();
    void accessorsGiveRowsBack();
    void tabButtonsChooseWhatIsActedOn();
    void previewDoesNothingOnFreightAndPutaway_data();
    void previewDoesNothingOnFreightAndPutaway();
    void previewOfTab_data();
    void previewOfTab();
    void printActsOnCheckedTab_data();
    void printActsOnCheckedTab();
    void previewMerged_data();
    void previewMerged();
    void mergeButton_data();
    void mergeButton();
    void secondClickWhileBusyStartsNothing();
    void windowByEdition_data();
    void windowByEdition();
    void leaving_data();
    void leaving();

private:
    // Working directory for the whole run; QTemporaryDir removes it when the test object goes.
    QTemporaryDir m_workDir;
    QString m_oldDir;
    // Owned by the test; created in init and deleted in cleanup, once per test row.
    TestRouterService *m_service = nullptr;
};

void tst_DlgPrintWindow::initTestCase()
{
    installFontSubstitutes();
    // Print settings may be written: keep them out of the build tree.
    QVERIFY(m_workDir.isValid());
    m_oldDir = QDir::currentPath();
    // Every later relative path, such as saved print settings, now lands in the temporary
    // directory.
    QVERIFY(QDir::setCurrent(m_workDir.path()));
}

void tst_DlgPrintWindow::init()
{
    // Each row starts with only the outbound paper type set and no printers or carriers, so a test
    // that prints must set them first.
    printConfig = QJsonObject{{"outboundOrder_paperType_config", paperTypeA4}};
    carrierList.clear();
    m_service = new TestRouterService(this);
    // A service that cannot start fails init and so the row; useTestService then points the
    // session's requests at it.
    QVERIFY(m_service->start());
    varo::test::useTestService(*m_service);
}

void tst_DlgPrintWindow::cleanup()
{
    delete m_service;
    m_service = nullptr;
    // The current directory is set again in case a test moved it.
    QDir::setCurrent(m_workDir.path());
}

void tst_DlgPrintWindow::fillShowsRowsByFreightIds_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("numbers");

    // Records N0..N3 belong to freight orders F1, F2, F1, F3 in that order.
    struct Case
    {
        const char *name;
        QStringList ids;
        QStringList numbers;
    };
    // The expected numbers follow the ids, not fill order: {"F2", "F1"} shows N1 for F2, then N0
    // and N2 for F1 in fill order; a repeated id repeats its rows, and unknown ids are dropped.
    const QList<Case> cases{
        {"no ids: all in given order", {}, {"N0", "N1", "N2", "N3"}},
        {"ids choose and order", {"F2", "F1"}, {"N1", "N0", "N2"}},
        {"id listed twice shows twice", {"F1", "F1"}, {"N0", "N2", "N0", "N2"}},
        {"unknown ids show nothing", {"F9"}, {}},
        {"unknown id among known", {"F3", "F9", "F2"}, {"N3", "N1"}},
    };
    // The same five cases run on three tabs; the putaway tab is left out because freight ids do
    // not filter it.
    for (const char *tab : {"freight", "pick", "outbound"})
        for (const Case &c : cases)
            QTest::newRow(qPrintable(QString("%1: %2").arg(tab, c.name))) << tab << c.ids << c.numbers;
}

void tst_DlgPrintWindow::fillShowsRowsByFreightIds()
{
    QFETCH(QString, tab);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, numbers);

    // keys[i] is record i's freight id; on the freight tab it is the order's own id, so F1 appears
    // twice.
    const QStringList keys{"F1", "F2", "F1", "F3"};
    Varo_Dlg_Print dialog;
    dialog.setFreightOrderIds(ids);
    // The number sits in column 1 on the pick and outbound tabs and in column 2 on the freight
    // tab.
    int numberColumn = 1;
    if (tab == "freight") {
        // Freight orders are keyed by their own id; the duplicate key stands
        // for a repeated hand-over.
        QVector<FreightOrder> orders;
        for (int i = 0; i < keys.size(); ++i)
            orders.append(freight(keys[i], "N" + QString::number(i)));
        dialog.fillFreightOrders(orders);
        numberColumn = 2;
    } else if (tab == "pick") {
        QVector<Picking> pickings;
        for (int i = 0; i < keys.size(); ++i)
            pickings.append(picking("R" + QString::number(i), "N" + QString::number(i), keys[i]));
        dialog.fillPickingOrders(pickings);
    } else {
        QVector<OutboundHead> heads;
        for (int i = 0; i < keys.size(); ++i)
            heads.append(outbound("R" + QString::number(i), "N" + QString::number(i), keys[i]));
        dialog.fillOutboundOrders(heads);
    }

    QTreeWidget *tree = treeOf(dialog, tab);
    QCOMPARE(tree->topLevelItemCount(), numbers.size());
    for (int row = 0; row < numbers.size(); ++row) {
        QTreeWidgetItem *item = tree->topLevelItem(row);
        // The full record JSON is stored at UserRole + 1 of column 0.
        const QJsonObject json = item->data(0, Qt::UserRole + 1).toJsonObject();
        QCOMPARE(json.value("number").toString(), numbers[row]);
        // The first cell holds the one-based row number, as a label.
        QCOMPARE(cellText(tree, row, 0), QString::number(row + 1));
        QCOMPARE(cellText(tree, row, numberColumn), numbers[row]);
        // Column 0 has no item text and nothing at UserRole; everything shown is in label widgets.
        QVERIFY(item->text(0).isEmpty());
        QVERIFY(!item->data(0, Qt::UserRole).isValid());
        // Only freight rows also carry the record id at UserRole + 2.
        if (tab == "freight")
            QCOMPARE(item->data(0, Qt::UserRole + 2).toString(), json.value("id").toString());
        else
            QVERIFY(!item->data(0, Qt::UserRole + 2).isValid());
    }
}

void tst_DlgPrintWindow::putawayTabShowsEveryRecord()
{
    Varo_Dlg_Print dialog;
    dialog.setFreightOrderIds({"F9"}); // has no say over putaway orders
    dialog.fillPutawayOrders({putaway("P1", "SJ-1", "RECEIPT"), putaway("P2", "SJ-2", "ODD_TYPE")});

    QTreeWidget *tree = treeOf(dialog, "putaway");
    QCOMPARE(tree->topLevelItemCount(), 2);
    // Columns are row number, number, owner, inbound order number and type; RECEIPT is shown as
    // its caption, ODD_TYPE as given.
    const QList<QStringList> expected{{"1", "SJ-1", "李四", "IN-SJ-1", "采购收货"},
                                      {"2", "SJ-2", "李四", "IN-SJ-2", "ODD_TYPE"}};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 5; ++column)
            QCOMPARE(cellText(tree, row, column), expected[row][column]);
        QCOMPARE(tree->topLevelItem(row)->data(0, Qt::UserRole + 1).toJsonObject().value("id").toString(),
                 QString("P%1").arg(row + 1));
        QVERIFY(!tree->topLevelItem(row)->data(0, Qt::UserRole + 2).isValid());
    }
}

void tst_DlgPrintWindow::printCaption_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QString>("caption");

    // The rules checked: on the freight tab only the first record decides; pick and outbound show
    // the reprint caption only when every record is printed; an empty freight fill and any putaway
    // fill leave the caption as it was.
    QTest::newRow("fresh window") << ""
                                  << "" << kPrint;
    QTest::newRow("freight, first printed") << ""
                                            << "freight:10" << kReprint;
    QTest::newRow("freight, first not printed") << ""
                                                << "freight:01" << kPrint;
    QTest::newRow("freight, first not printed keeps reprint") << "pick:1"
                                                              << "freight:0" << kReprint;
    QTest::newRow("freight, empty keeps print") << ""
                                                << "freight:" << kPrint;
    QTest::newRow("freight, empty keeps reprint") << "pick:1"
                                                  << "freight:" << kReprint;
    QTest::newRow("pick, all printed") << ""
                                       << "pick:11" << kReprint;
    QTest::newRow("pick, one not printed") << ""
                                           << "pick:101" << kPrint;
    // An empty pick fill counts as all printed and gives the reprint caption, unlike "freight:",
    // which keeps the caption.
    QTest::newRow("pick, empty") << ""
                                 << "pick:" << kReprint;
    QTest::newRow("outbound, all printed") << ""
                                           << "outbound:1" << kReprint;
    QTest::newRow("outbound, one not printed") << "pick:1"
                                               << "outbound:10" << kPrint;
    QTest::newRow("putaway keeps reprint") << "pick:1"
                                           << "putaway:0" << kReprint;
    QTest::newRow("putaway keeps print") << "pick:0"
                                         << "putaway:1" << kPrint;
}

void tst_DlgPrintWindow::printCaption()
{
    QFETCH(QString, before);
    QFETCH(QString, fill);
    QFETCH(QString, caption);

    Varo_Dlg_Print dialog;
    // The before fill sets the caption that a fill which does not decide leaves in place.
    fillTab(dialog, before);
    fillTab(dialog, fill);
    QCOMPARE(button(dialog, "btn_print")->text(), caption);
}

void tst_DlgPrintWindow::fillSetsButtonsAndTab_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("merge");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("checked");

    const QStringList none;
    // A fresh window shows the freight page with no tab button checked and the preview button
    // visible; preview is hidden after a freight, outbound-after-freight or putaway fill.
    QTest::newRow("fresh window") << ""
                                  << "" << true << false << "freight" << none;
    QTest::newRow("freight") << ""
                             << "freight:00" << false << false << "freight" << QStringList{"freight"};
    QTest::newRow("one pick list") << ""
                                   << "pick:0" << true << false << "pick" << QStringList{"pick"};
    // Both merge buttons appear once a pick fill has two or more records, stay after a later
    // one-record pick fill, and go after an outbound or putaway fill.
    QTest::newRow("two pick lists") << ""
                                    << "pick:00" << true << true << "pick" << QStringList{"pick"};
    QTest::newRow("one pick list after two") << "pick:00"
                                             << "pick:0" << true << true << "pick" << QStringList{"pick"};
    QTest::newRow("pick after freight") << "freight:0"
                                        << "pick:0" << true << false << "pick" << QStringList{"pick"};
    QTest::newRow("outbound after freight") << "freight:0"
                                            << "outbound:0" << false << false << "outbound" << QStringList{"outbound"};
    QTest::newRow("outbound after pick lists")
        << "pick:00"
        << "outbound:00" << true << false << "outbound" << QStringList{"outbound"};
    // One tab at a time: the putaway button takes over from the pick button.
    QTest::newRow("putaway after pick lists") << "pick:00"
                                              << "putaway:00" << false << false << "putaway" << QStringList{"putaway"};
}

void tst_DlgPrintWindow::fillSetsButtonsAndTab()
{
    QFETCH(QString, before);
    QFETCH(QString, fill);
    QFETCH(bool, preview);
    QFETCH(bool, merge);
    QFETCH(QString, tab);
    QFETCH(QStringList, checked);

    Varo_Dlg_Print dialog;
    fillTab(dialog, before);
    fillTab(dialog, fill);

    // isHidden reads the widget's own flag, so the check holds even though the dialog itself is
    // never shown here.
    QCOMPARE(!button(dialog, "btn_preview")->isHidden(), preview);
    QCOMPARE(!button(dialog, "btn_mergePickOrder")->isHidden(), merge);
    QCOMPARE(!button(dialog, "btn_previewMergePickOrder")->isHidden(), merge);
    QCOMPARE(child<QStackedWidget>(dialog, "stackedWidget")->currentWidget()->objectName(), "page_" + tab + "Order");
    // Exactly the tab buttons in checked are checked, and none other.
    for (const QString name : {"freight", "pick", "outbound", "putaway"})
        QCOMPARE(button(dialog, qPrintable("btn_" + name + "Order"))->isChecked(), checked.contains(name));
}

void tst_DlgPrintWindow::numberListCells_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<int>("rowHeight");

    // With numbers, the list is 41 pixels per number and the row 11 more: three numbers give 123
    // and 134, two give 82 and 93, one gives 41 and 52; with none the row stays 40.
    QTest::newRow("freight, three outbound orders") << "freight" << QStringList{"O1", "O2", "O3"} << 134;
    QTest::newRow("freight, none") << "freight" << QStringList{} << 40;
    QTest::newRow("outbound, two pick lists") << "outbound" << QStringList{"J1", "J2"} << 93;
    QTest::newRow("outbound, one pick list") << "outbound" << QStringList{"J1"} << 52;
    QTest::newRow("outbound, none") << "outbound" << QStringList{} << 40;
}

void tst_DlgPrintWindow::numberListCells()
{
    QFETCH(QString, tab);
    QFETCH(QStringList, numbers);
    QFETCH(int, rowHeight);

    Varo_Dlg_Print dialog;
    if (tab == "freight")
        dialog.fillFreightOrders({freight("F1", "SF1", false, numbers)});
    else
        dialog.fillOutboundOrders({outbound("O1", "CK1", "F1", false, numbers)});

    QTreeWidget *tree = treeOf(dialog, tab);
    QTreeWidgetItem *item = tree->topLevelItem(0);
    // Column 3 holds a QListWidget with one LabelClicked per number, or no widget when the record
    // lists none.
    auto *cell = qobject_cast<QListWidget *>(tree->itemWidget(item, 3));
    if (numbers.isEmpty()) {
        QVERIFY(!cell);
        QVERIFY(!tree->itemWidget(item, 3));
        // The plain height sits in column 1 on the freight tab, column 3 on
        // the outbound tab.
        QCOMPARE(item->sizeHint(tab == "freight" ? 1 : 3).height(), rowHeight);
        return;
    }
    QVERIFY(cell);
    // 40 per entry plus 1 per entry: three entries give 123.
    QCOMPARE(cell->height(), numbers.size() * 40 + numbers.size());
    QCOMPARE(item->sizeHint(3).height(), rowHeight);
    QCOMPARE(cell->count(), numbers.size());
    for (int i = 0; i < numbers.size(); ++i) {
        auto *label = qobject_cast<LabelClicked *>(cell->itemWidget(cell->item(i)));
        QVERIFY(label);
        QCOMPARE(label->text(), numbers[i]);
    }
}

void tst_DlgPrintWindow::accessorsGiveRowsBack()
{
    Varo_Dlg_Print dialog;
    // Before any fill both accessors are empty.
    QVERIFY(dialog.pickingRecords().isEmpty());
    QVERIFY(dialog.outboundRecords().isEmpty());

    // The ids reverse fill order, so the accessors give rows as shown, not as given: index 0 is
    // the F2 record.
    dialog.setFreightOrderIds({"F2", "F1"});
    const QVector<Picking> pickings{picking("R1", "J1", "F1"), picking("R2", "J2", "F2")};
    dialog.fillPickingOrders(pickings);
    const QVector<OutboundHead> heads{outbound("O1", "CK1", "F1"), outbound("O2", "CK2", "F2")};
    dialog.fillOutboundOrders(heads);

    const QVector<Picking> shownPickings = dialog.pickingRecords();
    QCOMPARE(shownPickings.size(), 2);
    QCOMPARE(shownPickings[0].toJson(), pickings[1].toJson());
    QCOMPARE(shownPickings[1].toJson(), pickings[0].toJson());
    const QVector<OutboundHead> shownHeads = dialog.outboundRecords();
    QCOMPARE(shownHeads.size(), 2);
    QCOMPARE(shownHeads[0].toJson(), heads[1].toJson());
    QCOMPARE(shownHeads[1].toJson(), heads[0].toJson());
}

void tst_DlgPrintWindow::tabButtonsChooseWhatIsActedOn()
{
    FakePrinter printers("Printer");
    QVERIFY(printers.isValid());
    setAllPrinters("Printer");
    // Empty results for the three print reports, so every print run gets a good reply.
    for (const QString &method : {kPickPrinted, QString(PrintOutboundHeadBatchRequest::methodName()),
                                  QString(PutawayHeadPrintRequest::methodName())})
        m_service->setReply(method, RouterReply::result({}));

    Varo_Dlg_Print dialog;
    // Pick is filled last, so its page is the current one when the tab clicks begin.
    dialog.fillPutawayOrders({putaway("U1", "SJ-0001", "RECEIPT")});
    dialog.fillOutboundOrders({outbound("O1", "CK-0001", "F1")});
    dialog.fillPickingOrders({picking("R1", "JH-0001", "F1")});
    auto *pages = child<QStackedWidget>(dialog, "stackedWidget");
    QCOMPARE(pages->currentWidget()->objectName(), QString("page_pickOrder"));

    // A tab button shows its own page and is the only one checked, the
    // putaway button included.
    const QStringList tabs{"freight", "pick", "outbound", "putaway"};
    // Visits every tab, ending on outbound, so the preview and print below run with the outbound
    // page up while pick rows are still filled.
    for (const QString &tab : QStringList{"outbound", "putaway", "freight", "pick", "outbound"}) {
        QTest::mouseClick(button(dialog, qPrintable("btn_" + tab + "Order")), Qt::LeftButton);
        QCOMPARE(pages->currentWidget()->objectName(), "page_" + tab + "Order");
        for (const QString &other : tabs)
            QCOMPARE(button(dialog, qPrintable("btn_" + other + "Order"))->isChecked(), other == tab);
    }

    // Preview and print act on the outbound order on screen, not the pick list.
    ShownMessages messages;
    DialogAnswerer answerer; // declines the offer of the next documents
    PreviewCloser closer;
    QTest::mouseClick(button(dialog, "btn_preview"), Qt::LeftButton);
    // The click only returns after the closer rejected the preview, so the count is final here.
    QCOMPARE(closer.previews.size(), 1);
    const QString text = closer.previews[0].join('\n');
    QVERIFY2(text.contains("CK-0001"), qPrintable(text));
    QVERIFY(!text.contains("JH-0001"));
    QCOMPARE(messages.others, QStringList{});

    QTest::mouseClick(button(dialog, "btn_print"), Qt::LeftButton);
    // Only the outbound report goes out, and the one job holds the outbound order, not the pick
    // list.
    QCOMPARE(methodsCalled(*m_service), QStringList{PrintOutboundHeadBatchRequest::methodName()});
    QCOMPARE(printers.jobs().size(), 1);
    const QString printed = varo::test::pdfText(printers.jobs().first());
    QVERIFY2(printed.contains("CK-0001"), qPrintable(printed));
    QVERIFY(!printed.contains("JH-0001"));

    // Back to the pick tab: its list is what is printed now.
    QTest::mouseClick(button(dialog, "btn_pickOrder"), Qt::LeftButton);
    QTest::mouseClick(button(dialog, "btn_print"), Qt::LeftButton);
    // The journal keeps growing, so the pick report follows the earlier outbound one.
    QCOMPARE(methodsCalled(*m_service), QStringList({PrintOutboundHeadBatchRequest::methodName(), kPickPrinted}));
    QCOMPARE(printers.jobs().size(), 2);
    QVERIFY(varo::test::pdfText(printers.jobs().at(1)).contains("JH-0001"));
}

void tst_DlgPrintWindow::previewDoesNothingOnFreightAndPutaway_data()
{
    QTest::addColumn<QString>("fill");
    QTest::newRow("freight") << "freight:0";
    QTest::newRow("putaway") << "putaway:0";
}

void tst_DlgPrintWindow::previewDoesNothingOnFreightAndPutaway()
{
    QFETCH(QString, fill);

    // Printers are set, so a print run would reach the service or a printer.
    FakePrinter printers("Printer");
    QVERIFY(printers.isValid());
    // Only the putaway and freight printers are needed, since those are the two tabs tried here.
    printConfig.insert("putawayOrder_config", "Printer");
    printConfig.insert("freightOrder_config", QJsonObject{{"C1", "Printer"}});
    carrierList = {Carrier(QJsonObject{{"id", "C1"}, {"name", "顺丰速运"}})};

    Varo_Dlg_Print dialog;
    fillTab(dialog, fill);
    ShownMessages messages;
    DialogAnswerer answerer;
    PreviewCloser closer;
    // Hidden by the fill, but a click must stay harmless all the same.
    button(dialog, "btn_preview")->click();
    QVERIFY(handedOutByNow());

    // The busy note still shows once, but no other message, window, call or job follows.
    QCOMPARE(messages.notes, QStringList{"预览请求处理中..."});
    QCOMPARE(messages.others, QStringList{});
    QVERIFY(closer.previews.isEmpty());
    QVERIFY(m_service->journal().isEmpty());
    QVERIFY(printers.jobs().isEmpty());
}

void tst_DlgPrintWindow::previewOfTab_data()
{
    QTest::addColumn<QString>("fill");
    QTest::addColumn<int>("pages"); // -1: no preview window, a message instead

    // Mixed printed flags still preview both records, one page each.
    QTest::newRow("pick lists") << "pick:00" << 2;
    QTest::newRow("outbound orders") << "outbound:01" << 2;
    // An empty tab shows the note and then kNothingToPreview instead of a window.
    QTest::newRow("empty pick tab") << "pick:" << -1;
    QTest::newRow("empty outbound tab") << "outbound:" << -1;
}

void tst_DlgPrintWindow::previewOfTab()
{
    QFETCH(QString, fill);
    QFETCH(int, pages);

    Varo_Dlg_Print dialog;
    fillTab(dialog, fill);
    ShownMessages messages;
    DialogAnswerer answerer;
    PreviewCloser closer;
    QTest::mouseClick(button(dialog, "btn_preview"), Qt::LeftButton);

    QCOMPARE(messages.notes, QStringList{"预览请求处理中..."});
    // Previewing pick lists or outbound orders never calls the service.
    QVERIFY(m_service->journal().isEmpty());
    if (pages < 0) {
        QCOMPARE(messages.others, QStringList{kNothingToPreview});
        QVERIFY(closer.previews.isEmpty());
        return;
    }
    QCOMPARE(messages.others, QStringList{});
    QCOMPARE(closer.previews.size(), 1);
    QCOMPARE(closer.previews[0].size(), pages);
    for (int i = 0; i < pages; ++i)
        QVERIFY2(closer.previews[0][i].contains(documentNumber(i)), qPrintable(closer.previews[0][i]));
    // The note is gone once the preview has closed.
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<Varo_Dlg_Message *>(top) || !top->isVisible());
}

void tst_DlgPrintWindow::printActsOnCheckedTab_data()
{
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QString>("click"); // a tab button clicked after the fill, or "return"
    QTest::addColumn<QStringList>("methods");
    QTest::addColumn<int>("jobs");

    // Printing on the freight tab asks the service even with no rows; the reply's empty list leads
    // to no job.
    QTest::newRow("freight, empty tab still asks the wave wall")
        << "freight:"
        << "" << QStringList{FreightOrderUseBoxBatchRequest::methodName()} << 0;
    QTest::newRow("pick lists") << "pick:0"
                                << "" << QStringList{kPickPrinted} << 1;
    QTest::newRow("pick lists by Return") << "pick:0"
                                          << "return" << QStringList{kPickPrinted} << 1;
    QTest::newRow("outbound orders") << "outbound:0"
                                     << "" << QStringList{PrintOutboundHeadBatchRequest::methodName()} << 1;
    QTest::newRow("putaway orders") << "putaway:0"
                                    << "" << QStringList{PutawayHeadPrintRequest::methodName()} << 1;
    // Clicking the outbound tab with no outbound rows makes print do nothing, although pick rows
    // are filled.
    QTest::newRow("pick rows filled, empty outbound tab clicked") << "pick:0"
                                                                  << "btn_outboundOrder" << QStringList{} << 0;
    // Clicking the already checked putaway button keeps its tab, so print still reports putaway
    // orders.
    QTest::newRow("putaway button clicked again stays on its tab")
        << "putaway:0"
        << "btn_putawayOrder" << QStringList{PutawayHeadPrintRequest::methodName()} << 1;
}

void tst_DlgPrintWindow::printActsOnCheckedTab()
{
    QFETCH(QString, fill);
    QFETCH(QString, click);
    QFETCH(QStringList, methods);
    QFETCH(int, jobs);

    FakePrinter printers("Printer");
    QVERIFY(printers.isValid());
    setAllPrinters("Printer");
    // The freight query answers with an empty freightOrderList.
    m_service->setReply(FreightOrderUseBoxBatchRequest::methodName(),
                        RouterReply::json(QJsonObject{{"freightOrderList", QJsonArray()}}));
    for (const QString &method : {kPickPrinted, QString(PrintOutboundHeadBatchRequest::methodName()),
                                  QString(PutawayHeadPrintRequest::methodName())})
        m_service->setReply(method, RouterReply::result({}));

    Varo_Dlg_Print dialog;
    fillTab(dialog, fill);
    const bool byReturn = click == "return";
    // The tab click comes before the recorders are made, so only the print run's messages are
    // counted.
    if (!click.isEmpty() && !byReturn)
        QTest::mouseClick(button(dialog, qPrintable(click)), Qt::LeftButton);

    ShownMessages messages;
    DialogAnswerer answerer; // declines the offer of the next documents
    if (byReturn) {
        // Pressed well after the print of the row before: a Return typed
        // just after a print presses nothing.
        varo::test::FakeGuardClock clock;
        // Moving the guard clock past kGraceMs lets Varo_KeyGuard pass the key to the dialog.
        clock.advance(Varo_KeyGuard::kGraceMs);
        QTest::keyClick(&dialog, Qt::Key_Return); // the default button
    } else
        QTest::mouseClick(button(dialog, "btn_print"), Qt::LeftButton);

    // One busy note per print run, whichever way it was started.
    QCOMPARE(messages.notes, QStringList{"打印请求处理中..."});
    QCOMPARE(methodsCalled(*m_service), methods);
    QCOMPARE(printers.jobs().size(), jobs);
}

void tst_DlgPrintWindow::previewMerged_data()
{
    QTest::addColumn<QString>("click");
    QTest::addColumn<bool>("mergeOk");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QStringList>("messages");

    // A failed merge shows the failure caption with the service's message on a second line, and
    // still opens a preview, with no pages.
    QTest::newRow("merged lists previewed") << "" << true << QStringList{"HB-0001", "HB-0002"} << QStringList{};
    QTest::newRow("failed merge opens an empty preview")
        << "" << false << QStringList{} << QStringList{"合并失败!\n合并冲突"};
    // With the outbound tab checked, the merge preview shows only the note: no call, no window, no
    // other message.
    QTest::newRow("other tab checked") << "btn_outboundOrder" << true << QStringList{} << QStringList{};
}

void tst_DlgPrintWindow::previewMerged()
{
    QFETCH(QString, click);
    QFETCH(bool, mergeOk);
    QFETCH(QStringList, pages);
    QFETCH(QStringList, messages);

    // The error reply carries code "9" and the text that ends up in the failure message.
    m_service->setReply(kMerge, mergeOk ? mergedReply() : RouterReply::error("9", "合并冲突"));
    Varo_Dlg_Print dialog;
    dialog.fillPickingOrders({picking("R0", "JH-0001", "F0"), picking("R1", "JH-0002", "F1")});
    if (!click.isEmpty())
        QTest::mouseClick(button(dialog, qPrintable(click)), Qt::LeftButton);

    ShownMessages shown;
    DialogAnswerer answerer;
    PreviewCloser closer;
    QTest::mouseClick(button(dialog, "btn_previewMergePickOrder"), Qt::LeftButton);

    QCOMPARE(shown.notes, QStringList{"预览请求处理中..."});
    QCOMPARE(shown.others, messages);
    if (!click.isEmpty()) {
        QVERIFY(m_service->journal().isEmpty());
        QVERIFY(closer.previews.isEmpty());
        return;
    }
    QCOMPARE(methodsCalled(*m_service), QStringList{kMerge});
    // The merge request lists the ids of the pick rows on the tab, in row order, under
    // pickingHeadIdList.
    QCOMPARE(jsonTexts(m_service->lastCall(kMerge).params.value("pickingHeadIdList")), (QStringList{"R0", "R1"}));
    QCOMPARE(closer.previews.size(), 1);
    QCOMPARE(closer.previews[0].size(), pages.size());
    for (int i = 0; i < pages.size(); ++i)
        QVERIFY2(closer.previews[0][i].contains(pages[i]), qPrintable(closer.previews[0][i]));
}

void tst_DlgPrintWindow::mergeButton_data()
{
    QTest::addColumn<bool>("mergeOk");
    QTest::addColumn<bool>("printer");
    QTest::addColumn<bool>("reportOk");
    QTest::addColumn<QStringList>("methods");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("tab");

    // The run stops at the first failing stage: a refused merge makes only the merge call; with no
    // pick-list printer nothing is printed or reported and a setup message shows; a refused report
    // shows its text after both calls.
    QTest::newRow("merge refused") << false << true << true << QStringList{kMerge} << QStringList{"合并失败!\n合并冲突"}
                                   << "pick";
    QTest::newRow("no pick-list printer") << true << false << true << QStringList{kMerge}
                                          << QStringList{"请先在主页面设置里配置相关单据的打印机!"} << "pick";
    QTest::newRow("printed state refused") << true << true << false << QStringList{kMerge, kPickPrinted}
                                           << QStringList{"拣货单打印出错,请重试\n状态冲突"} << "pick";
    // The full run prints, reports, asks whether to go on, and on the Left answer looks up
    // outbound orders and shows their tab.
    QTest::newRow("printed, reported, on to outbound orders")
        << true << true << true << QStringList{kMerge, kPickPrinted, kOutboundFind}
        << QStringList{"拣货单已打印完成,是否继续打印出库单？"} << "outbound";
}

void tst_DlgPrintWindow::mergeButton()
{
    QFETCH(bool, mergeOk);
    QFETCH(bool, printer);
    QFETCH(bool, reportOk);
    QFETCH(QStringList, methods);
    QFETCH(QStringList, messages);
    QFETCH(QString, tab);

    FakePrinter printers("Printer");
    QVERIFY(printers.isValid());
    // Without this the print settings hold no pick-list printer.
    if (printer)
        setAllPrinters("Printer");
    m_service->setReply(kMerge, mergeOk ? mergedReply() : RouterReply::error("9", "合并冲突"));
    m_service->setReply(kPickPrinted, reportOk ? RouterReply::result({}) : RouterReply::error("9", "状态冲突"));
    // The outbound lookup returns one outbound order on F0.
    m_service->setReply(kOutboundFind, RouterReply::result({outbound("O1", "CK-0001", "F0").toJson()}));

    Varo_Dlg_Print dialog;
    dialog.fillPickingOrders({picking("R0", "JH-0001", "F0"), picking("R1", "JH-0002", "F1")});
    ShownMessages shown;
    DialogAnswerer answerer;
    // The question is matched by a part of its text and answered with the left button.
    answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, "是否继续打印出库单", DialogAnswerer::Left);
    QTest::mouseClick(button(dialog, "btn_mergePickOrder"), Qt::LeftButton);

    // No busy note: the merge runs behind the service call's own dialog.
    QCOMPARE(shown.notes, QStringList{});
    QCOMPARE(shown.others, messages);
    QCOMPARE(methodsCalled(*m_service), methods);
    if (methods.contains(kPickPrinted)) {
        // The merged lists are printed; the lists on the tab are reported.
        QCOMPARE(jsonTexts(m_service->lastCall(kPickPrinted).params.value("ids")), (QStringList{"R0", "R1"}));
        const QStringList jobs = printers.jobs();
        QCOMPARE(jobs.size(), 2);
        // Page texts are read only when the PDF tools are there; the job count is checked either
        // way.
        if (varo::test::pdfToolsAvailable()) {
            QVERIFY(varo::test::pdfPageTexts(jobs[0]).join('\n').contains("HB-0001"));
            QVERIFY(varo::test::pdfPageTexts(jobs[1]).join('\n').contains("HB-0002"));
        }
    } else {
        QVERIFY(printers.jobs().isEmpty());
    }
    if (methods.contains(kOutboundFind))
        QCOMPARE(jsonTexts(m_service->lastCall(kOutboundFind).params.value("freightOrderIds")),
                 (QStringList{"F0", "F1"}));
    QCOMPARE(child<QStackedWidget>(dialog, "stackedWidget")->currentWidget()->objectName(), "page_" + tab + "Order");
}

void tst_DlgPrintWindow::secondClickWhileBusyStartsNothing()
{
    Varo_Dlg_Print dialog;
    dialog.fillPickingOrders({picking("R1", "JH-0001", "F1")});
    QPushButton *preview = button(dialog, "btn_preview");

    DialogAnswerer answerer;
    PreviewCloser closer;
    // Both clicks wait in the queue; the second arrives while the first runs.
    QMetaObject::invokeMethod(preview, "click", Qt::QueuedConnection);
    QMetaObject::invokeMethod(preview, "click", Qt::QueuedConnection);
    // Waits up to 10 s for the first preview; the second queued click is delivered inside its
    // nested loop, while the run is busy.
    QTRY_COMPARE_WITH_TIMEOUT(closer.previews.size(), 1, 10000);
    // Whatever the second click set off has run by now.
    QVERIFY(handedOutByNow());
    // Still one preview: the second click opened nothing.
    QCOMPARE(closer.previews.size(), 1);

    // Once the run is over the button works again.
    QTest::mouseClick(preview, Qt::LeftButton);
    // A click once the run is over opens a second preview at once.
    QCOMPARE(closer.previews.size(), 2);
}

void tst_DlgPrintWindow::windowByEdition_data()
{
    QTest::addColumn<int>("editionValue");
    QTest::addColumn<bool>("shownAtOnce");
    QTest::newRow("edition 1: maximised at once") << 1 << true;
    QTest::newRow("edition 4: full screen from exec") << 4 << false;
}

void tst_DlgPrintWindow::windowByEdition()
{
    QFETCH(int, editionValue);
    QFETCH(bool, shownAtOnce);

    // edition is read while the dialog is built, so it is put back right after construction and
    // other tests keep the old value.
    const int oldEdition = edition;
    edition = editionValue;
    Varo_Dlg_Print dialog;
    edition = oldEdition;

    // Edition 1 shows the window maximised and modal as it is built; edition 4 leaves it hidden,
    // not modal, with the full-screen state set for exec.
    QCOMPARE(dialog.isVisible(), shownAtOnce);
    QCOMPARE(bool(dialog.windowState() & Qt::WindowMaximized), shownAtOnce);
    QCOMPARE(bool(dialog.windowState() & Qt::WindowFullScreen), !shownAtOnce);
    QCOMPARE(dialog.isModal(), shownAtOnce);
    QVERIFY(!dialog.windowTitle().isEmpty()); // every window is named
    // What a fresh window shows, whatever the edition.
    QVERIFY(!button(dialog, "btn_preview")->isHidden());
    QVERIFY(button(dialog, "btn_mergePickOrder")->isHidden());
    QVERIFY(button(dialog, "btn_previewMergePickOrder")->isHidden());
    QCOMPARE(button(dialog, "btn_print")->text(), kPrint);
}

void tst_DlgPrintWindow::leaving_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    // The return button ends exec with -1, Escape with 0.
    QTest::newRow("return button") << "btn_close" << -1;
    QTest::newRow("Escape") << "escape" << 0;
}

void tst_DlgPrintWindow::leaving()
{
    QFETCH(QString, how);
    QFETCH(int, result);

    Varo_Dlg_Print dialog;
    dialog.fillPickingOrders({picking("R0", "JH-0001", "F0")});
    // A zero timer fires once exec's loop runs, so the key or click reaches the dialog while it is
    // modal.
    QTimer::singleShot(0, &dialog, [&] {
        if (how == "escape") {
            // Pressed well after the print of a test before: a key typed
            // just after a print presses nothing.
            varo::test::FakeGuardClock clock;
            clock.advance(Varo_KeyGuard::kGraceMs);
            QTest::keyClick(&dialog, Qt::Key_Escape);
        } else
            QTest::mouseClick(button(dialog, qPrintable(how)), Qt::LeftButton);
    });
    // If nothing ends the dialog within 5 s, -99 matches no row, so the test fails instead of
    // hanging.
    QTimer::singleShot(5000, &dialog, [&] { dialog.done(-99); });
    QCOMPARE(dialog.exec(), result);
}

// Creates the application object that the widgets and the qApp event filter need, then runs every
// private slot in declaration order.
QTEST_MAIN(tst_DlgPrintWindow)
#include "tst_dlg_print_window.moc"
