// The outbound-order print list against the local router service: the
// filters filled from the login lists and the batch query, the parameters
// each filter sends, checks kept across a new search, the page bar, a failed
// query, the checked orders handed to the print centre in row order, Space
// ticking the current row, and the freight number field's scans around a
// query: kept when scanned while it waits, replaced by the next scan after;
// scans typed at the print centre while it prints come back to the list.

#include "lists/Varo_Dlg_Print_Outbound.h"
#include "printing/Varo_Dlg_Print.h"
#include "printing/Varo_PrintConfig.h"
#include "service/Varo_Session.h"
#include "service/requests/BatchFindRequest.h"
#include "service/requests/OutboundPickingFindRequest.h"
#include "service/requests/PrintOutboundHeadBatchRequest.h"
#include "tests/support/DocumentListFixtures.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/PickingFixtures.h"
#include "tests/support/PrintedPdf.h"
#include "tests/support/StationTestHelpers.h"
#include "widgets/Varo_PagedList.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace varo::test;

namespace {

const QString kFind = OutboundPickingFindRequest::methodName();
const QString kBatches = BatchFindRequest::methodName();
const QString kReport = PrintOutboundHeadBatchRequest::methodName();

using Dialog = Varo_Dlg_Print_Outbound;

// Outbound order "OB-<n>", id "H<n>"; even ones have left the warehouse.
QJsonObject order(int n)
{
    return QJsonObject{{"id", QStringLiteral("H%1").arg(n)},
                       {"number", QStringLiteral("OB-%1").arg(n)},
                       {"type", "EC_SHIPMENT"},
                       {"freightOrderNumber", QStringLiteral("SF-%1").arg(n)},
                       {"isShiped", n % 2 == 0},
                       {"isPrinted", false},
                       {"carrierName", "顺丰速运"},
                       {"customerName", "北岸家居"}};
}

RouterReply orders(int first, int count, int total)
{
    QJsonArray rows;
    for (int n = first; n < first + count; ++n)
        rows.append(order(n));
    return RouterReply::result(rows, total);
}

void click(Dialog &dialog, const char *button)
{
    QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton);
}

QComboBox *combo(Dialog &dialog, const char *name)
{
    return dialog.findChild<QComboBox *>(name);
}

QString bar(Dialog &dialog)
{
    return textOf(dialog, "ledt_page_number") + " " + textOf(dialog, "lbl_total_page") + " of "
           + textOf(dialog, "lbl_totalCount");
}

QStringList sentPages(PickingServiceFixture &fx)
{
    QStringList pages;
    for (const RouterCall &call : fx.service.calls(kFind))
        pages << call.params.value("pageNumber").toString();
    return pages;
}

} // namespace

class tst_DlgPrintOutbound : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensWithFiltersAndOnlyTheBatchQuery();
    void filtersSendTheirParameters_data();
    void filtersSendTheirParameters();
    void checksSurviveANewSearch();
    void pageBarStaysInRange();
    void failedQueryIsTold();
    void printingHandsCheckedRowsInRowOrder();
    void twoHundredRowsAsTheOperatorWorksThem();
    void rowGesturesWhileAQueryWaitsChangeNothing();
    void spaceTicksTheCurrentRow();
    void nextScanReplacesTheSearchedNumber_data();
    void nextScanReplacesTheSearchedNumber();
    void scansAtThePrintCentreComeBackToTheList_data();
    void scansAtThePrintCentreComeBackToTheList();

private:
    std::unique_ptr<PickingServiceFixture> fx;
};

void tst_DlgPrintOutbound::init()
{
    fx = std::make_unique<PickingServiceFixture>();
    edition = 1;
    carrierList = {Carrier(QJsonObject{{"id", "C1"}, {"name", "顺丰速运"}}),
                   Carrier(QJsonObject{{"id", "C2"}, {"name", "中通快递"}})};
    customerList = {Customer(QJsonObject{{"id", "8101"}, {"name", "北岸家居"}}),
                    Customer(QJsonObject{{"id", "8102"}, {"name", "青禾食品"}})};
    storeList = {EcommerceStore(QJsonObject{{"id", "S1"}, {"name", "天猫旗舰店"}})};
}

void tst_DlgPrintOutbound::cleanup()
{
    fx.reset();
    edition = 1;
    printConfig = QJsonObject();
}

void tst_DlgPrintOutbound::opensWithFiltersAndOnlyTheBatchQuery()
{
    auto dialog = openList<Dialog>();
    const QList<RouterCall> calls = fx->service.journal();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().method, kBatches);
    QCOMPARE(ownParams(calls.first()), (QJsonObject{{"isPrintFreihgtorder", "true"}}));

    auto items = [&](const char *name) {
        QStringList texts;
        for (int i = 0; i < combo(*dialog, name)->count(); ++i)
            texts << combo(*dialog, name)->itemText(i);
        return texts;
    };
    QCOMPARE(items("combx_batch_index"), QStringList({"B2026121301", "B2026121302", "B2026121303"}));
    QCOMPARE(combo(*dialog, "combx_batch_index")->currentText(), QString());
    QCOMPARE(items("combx_carrier"), QStringList({"所有", "顺丰速运", "中通快递"}));
    QCOMPARE(items("combx_customer"), QStringList({"所有", "北岸家居", "青禾食品"}));
    QCOMPARE(items("combx_store"), QStringList({"不可用"}));
    QVERIFY(!combo(*dialog, "combx_store")->isEnabled());
    QCOMPARE(combo(*dialog, "combx_outboundState")->currentText(), QStringLiteral("未出库"));
    QVERIFY(!dialog->findChild<QPushButton *>("btn_preview")->isVisible());
    QCOMPARE(listTree(*dialog)->topLevelItemCount(), 0);
    QCOMPARE(bar(*dialog), QStringLiteral("1 页/1页 of 0"));
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));

    // A failed batch query leaves the combo empty and says nothing.
    fx->service.script(kBatches, RouterReply::error("9", "批次服务不可用"));
    auto second = openList<Dialog>();
    QCOMPARE(combo(*second, "combx_batch_index")->count(), 0);
    QVERIFY(fx->answerer.shown().isEmpty());
}

void tst_DlgPrintOutbound::filtersSendTheirParameters_data()
{
    QTest::addColumn<int>("editionNumber");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QJsonObject>("sent");

    const QJsonObject paging{{"isPrint", "false"}, {"pageSize", "10"}, {"pageNumber", "1"}};
    auto with = [&](const QJsonObject &more) {
        QJsonObject all = paging;
        for (auto it = more.begin(); it != more.end(); ++it)
            all.insert(it.key(), it.value());
        return all;
    };
    QTest::newRow("defaults") << 1 << "" << with({{"isOut", "false"}});
    QTest::newRow("blank numbers") << 1 << "blanks" << with({{"isOut", "false"}});
    QTest::newRow("every filter") << 1 << "all"
                                  << with({{"number", "OB-1"},
                                           {"feightOrderNumber", "SF-1"},
                                           {"customerId", "8102"},
                                           {"carrierId", "C1"},
                                           {"batchNumber", "B2026121302"},
                                           {"isOut", "true"}});
    QTest::newRow("state all, printed") << 1 << "printed"
                                        << QJsonObject{{"isPrint", "true"}, {"pageSize", "10"}, {"pageNumber", "1"}};
    QTest::newRow("store in edition 3") << 3 << "store" << with({{"isOut", "false"}, {"storeId", "S1"}});
    QTest::newRow("typed batch in edition 4")
        << 4 << "typed batch" << with({{"isOut", "false"}, {"batchNumber", " B9 "}});
}

void tst_DlgPrintOutbound::filtersSendTheirParameters()
{
    QFETCH(int, editionNumber);
    QFETCH(QString, setup);
    QFETCH(QJsonObject, sent);

    edition = editionNumber;
    auto dialog = openList<Dialog>();
    fx->service.clearJournal();
    auto *outboundNumber = dialog->findChild<QLineEdit *>("ledt_outbound_number");
    auto *freightNumber = dialog->findChild<QLineEdit *>("ledt_freight_number");
    if (setup == "blanks") {
        QTest::keyClicks(outboundNumber, "   ");
    } else if (setup == "all") {
        QTest::keyClicks(outboundNumber, " OB-1 ");
        QTest::keyClicks(freightNumber, "SF-1");
        combo(*dialog, "combx_customer")->setCurrentIndex(2);
        combo(*dialog, "combx_carrier")->setCurrentIndex(1);
        combo(*dialog, "combx_batch_index")->setCurrentIndex(1);
        combo(*dialog, "combx_outboundState")->setCurrentText("已出库");
    } else if (setup == "printed") {
        combo(*dialog, "combx_outboundState")->setCurrentText("所有");
        click(*dialog, "btn_switch");
    } else if (setup == "store") {
        QVERIFY(combo(*dialog, "combx_store")->isEnabled());
        combo(*dialog, "combx_store")->setCurrentIndex(1);
    } else if (setup == "typed batch") {
        QVERIFY(!dialog->findChild<QComboBox *>("combx_batch_index")
                || !dialog->findChild<QComboBox *>("combx_batch_index")->isVisible());
        QTest::keyClicks(dialog->findChild<QLineEdit *>("lineEdit_batch"), " B9 ");
    }
    // Return in a filter field starts nothing; F3 there searches.
    freightNumber->setFocus();
    QTest::keyClick(freightNumber, Qt::Key_Return);
    QVERIFY(fx->service.journal().isEmpty());
    QTest::keyClick(freightNumber, Qt::Key_F3);

    QCOMPARE(fx->service.calls(kFind).size(), 1);
    QCOMPARE(ownParams(fx->service.lastCall(kFind)), sent);
    QVERIFY(dialog->isVisible());
}

void tst_DlgPrintOutbound::checksSurviveANewSearch()
{
    auto dialog = openList<Dialog>();
    fx->service.script(kFind, orders(1, 6, 6));
    click(*dialog, "btn_search");
    QTreeWidget *tree = listTree(*dialog);
    QCOMPARE(tree->topLevelItemCount(), 6);
    QTreeWidgetItem *first = tree->topLevelItem(0);
    QCOMPARE(first->data(0, Qt::UserRole).toString(), QStringLiteral("H1"));
    QCOMPARE(first->data(0, Qt::UserRole + 1).toJsonObject(), order(1));
    QCOMPARE(rowTexts(tree, 1), QStringList({"OB-2", "电商发货", "SF-2", "已出库", "顺丰速运", "北岸家居"}));

    clickRows(*dialog, {4, 1});
    QCOMPARE(textOf(*dialog, "lbl_check_count"), QStringLiteral("2"));
    // The service now returns the rows in another order, one of them gone.
    QJsonArray again{order(5), order(3), order(2), order(6), order(1)};
    fx->service.script(kFind, RouterReply::result(again, 5));
    click(*dialog, "btn_search");
    QCOMPARE(checkedRows(*dialog), (QList<int>{0, 2}));
    QCOMPARE(textOf(*dialog, "lbl_check_count"), QStringLiteral("2"));

    // Select all, then a row by hand.
    auto *all = dialog->findChild<QCheckBox *>("cb_select_all");
    QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(30, all->height() / 2));
    QCOMPARE(checkedRows(*dialog).size(), 5);
    QCOMPARE(textOf(*dialog, "lbl_check_count"), QStringLiteral("5"));
    clickRows(*dialog, {3});
    QVERIFY(!all->isChecked());
    QCOMPARE(textOf(*dialog, "lbl_check_count"), QStringLiteral("4"));

    // The switch empties the list without a query; nothing is remembered past it.
    const int before = fx->service.journal().size();
    click(*dialog, "btn_switch");
    QCOMPARE(tree->topLevelItemCount(), 0);
    QCOMPARE(textOf(*dialog, "lbl_search_type"), QStringLiteral("查询已打印"));
    QCOMPARE(textOf(*dialog, "lbl_check_count"), QStringLiteral("0"));
    QCOMPARE(fx->service.journal().size(), before);
}

void tst_DlgPrintOutbound::pageBarStaysInRange()
{
    auto dialog = openList<Dialog>();
    fx->service.script(kFind, orders(1, 10, 25));
    click(*dialog, "btn_search");
    QCOMPARE(bar(*dialog), QStringLiteral("1 页/3页 of 25"));
    click(*dialog, "btn_pre"); // page 0 is never asked for
    fx->service.script(kFind, orders(21, 5, 25));
    click(*dialog, "btn_last");
    click(*dialog, "btn_next"); // nor page 4
    QCOMPARE(sentPages(*fx), QStringList({"1", "3"}));
    QCOMPARE(bar(*dialog), QStringLiteral("3 页/3页 of 25"));

    // A single digit is unfinished input for the size field: Return does
    // nothing, the search button queries with it.
    auto *size = dialog->findChild<QLineEdit *>("ledt_page_size");
    size->clear();
    typeAndReturn(*dialog, "ledt_page_size", "5");
    QCOMPARE(size->text(), QStringLiteral("5"));
    QCOMPARE(sentPages(*fx).size(), 2);
    fx->service.script(kFind, orders(11, 5, 25));
    click(*dialog, "btn_search");
    QCOMPARE(fx->service.lastCall(kFind).params.value("pageSize").toString(), QStringLiteral("5"));
    QCOMPARE(fx->service.lastCall(kFind).params.value("pageNumber").toString(), QStringLiteral("3"));
    QCOMPARE(bar(*dialog), QStringLiteral("3 页/5页 of 25"));

    // An empty size is refused before anything is cleared or sent.
    size->clear();
    click(*dialog, "btn_search");
    QCOMPARE(fx->messages(), QStringList{"每页单据数量最少为1张,请重新设置!"});
    QCOMPARE(sentPages(*fx).size(), 3);
    QCOMPARE(listTree(*dialog)->topLevelItemCount(), 5);
    typeAndReturn(*dialog, "ledt_page_size", "201");
    QCOMPARE(fx->messages().last(), QStringLiteral("每页单据数量最多为200张,请重新设置!"));
    QCOMPARE(sentPages(*fx).size(), 3);
}

void tst_DlgPrintOutbound::failedQueryIsTold()
{
    auto dialog = openList<Dialog>();
    fx->service.script(kFind, orders(1, 10, 25));
    click(*dialog, "btn_search");
    clickRows(*dialog, {0});
    fx->service.script(kFind, RouterReply::error("17", "客户不存在"));
    click(*dialog, "btn_search");
    QCOMPARE(fx->messages(), QStringList{"出库单查询失败!\n客户不存在"});
    QCOMPARE(listTree(*dialog)->topLevelItemCount(), 0);
    QCOMPARE(bar(*dialog), QStringLiteral("1 页/1页 of 0"));
    QCOMPARE(textOf(*dialog, "lbl_check_count"), QStringLiteral("0"));
}

void tst_DlgPrintOutbound::printingHandsCheckedRowsInRowOrder()
{
    auto dialog = openList<Dialog>();
    click(*dialog, "btn_print");
    QCOMPARE(fx->messages(), QStringList{"打印的出库单不能为零个, 请选择需要打印的出库单!"});

    fx->service.script(kFind, orders(1, 6, 6));
    click(*dialog, "btn_search");
    clickRows(*dialog, {4, 1});
    const int calls = fx->service.journal().size();

    QStringList handed;
    QTimer::singleShot(0, [&] {
        Varo_Dlg_Print *centre = nullptr;
        // A centre never shown is caught below: nothing handed.
        (void)QTest::qWaitFor([&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (auto *found = qobject_cast<Varo_Dlg_Print *>(top); found && found->isVisible())
                    centre = found;
            }
            return centre != nullptr;
        });
        if (!centre)
            return;
        for (const OutboundHead &head : centre->outboundRecords())
            handed << head.id();
        centre->reject();
    });
    click(*dialog, "btn_print");

    QCOMPARE(handed, QStringList({"H2", "H5"}));
    // Not queried again: the rows and checks stay.
    QCOMPARE(fx->service.journal().size(), calls);
    QCOMPARE(checkedRows(*dialog), (QList<int>{1, 4}));
    QTRY_VERIFY(dialog->isActiveWindow());
}

void tst_DlgPrintOutbound::twoHundredRowsAsTheOperatorWorksThem()
{
    fx->service.setHandler(kFind, [](const RouterCall &) { return orders(1, 200, 200); });
    auto dialog = openList<Dialog>();
    typeAndReturn(*dialog, "ledt_page_size", "200");
    QTreeWidget *tree = listTree(*dialog);
    QCOMPARE(tree->topLevelItemCount(), 200);

    // Down after a click on row 1 selects row 2.
    clickCell(tree, 1, 2);
    keyToFocus(Qt::Key_Down);
    QCOMPARE(selectedRowNumbers(tree), QList<int>{2});

    // The check of the last row in view, only partly shown: that row is
    // checked, nothing scrolls, the selection stays.
    const QRect view = tree->viewport()->rect();
    int last = 0;
    while (tree->visualItemRect(tree->topLevelItem(last + 1)).top() < view.bottom())
        ++last;
    const int scrolled = tree->verticalScrollBar()->value();
    const QRect cell = tree->visualItemRect(tree->topLevelItem(last));
    const QPoint at(checkArea(tree, last).center().x(), (cell.top() + qMin(cell.bottom(), view.bottom())) / 2);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(checkedRows(*dialog), QList<int>{last});
    QCOMPARE(tree->verticalScrollBar()->value(), scrolled);
    QCOMPARE(selectedRowNumbers(tree), QList<int>{2});

    // Checks far down the page survive a new query of it.
    for (int row : {150, 199}) {
        tree->scrollToItem(tree->topLevelItem(row));
        clickCheck(tree, row);
    }
    QCOMPARE(textOf(*dialog, "lbl_check_count"), QStringLiteral("3"));
    click(*dialog, "btn_search");
    QCOMPARE(checkedRows(*dialog), (QList<int>{last, 150, 199}));
    QCOMPARE(textOf(*dialog, "lbl_check_count"), QStringLiteral("3"));

    // A cell's text selected by keyboard and copied.
    tree->scrollToTop();
    clickCell(tree, 4, 3);
    keyToFocus(Qt::Key_Home);
    keyToFocus(Qt::Key_End, Qt::ShiftModifier);
    keyToFocus(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("SF-5"));
    QCOMPARE(checkedRows(*dialog).size(), 3);
}

void tst_DlgPrintOutbound::rowGesturesWhileAQueryWaitsChangeNothing()
{
    fx->service.script(kFind, orders(1, 5, 5));
    auto dialog = openList<Dialog>();
    click(*dialog, "btn_search");
    QTreeWidget *tree = listTree(*dialog);
    clickRows(*dialog, {0, 2});
    clickCell(tree, 1, 1);

    fx->service.script(kFind, orders(1, 5, 5).heldUntilReleased());
    bool tried = false;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, [&] {
        if (fx->service.calls(kFind).size() < 2 || !coveredInside(dialog.get()))
            return;
        poll.stop();
        // The impatient operator: a check, a cell, Down, while it waits.
        clickCheck(tree, 3);
        clickCell(tree, 4, 2);
        keyToFocus(Qt::Key_Down);
        tried = true;
        fx->service.releaseHeld();
    });
    poll.start();
    click(*dialog, "btn_search");
    QVERIFY(tried);
    QVERIFY(QTest::qWaitFor([&] { return !coveredInside(dialog.get()); }));
    QCOMPARE(checkedRows(*dialog), (QList<int>{0, 2}));
    QCOMPARE(textOf(*dialog, "lbl_check_count"), QStringLiteral("2"));
    QVERIFY(selectedRowNumbers(tree).isEmpty()); // the query replaced the rows
    QCOMPARE(fx->service.calls(kFind).size(), 2);
}

// The operator clicks a row and works its check with Space, as keys come
// from the keyboard: a tap ticks, a held Space unticks once, and 已选中 and
// the select-all box follow each.
void tst_DlgPrintOutbound::spaceTicksTheCurrentRow()
{
    fx->service.script(kFind, orders(1, 3, 3));
    auto dialog = openList<Dialog>();
    click(*dialog, "btn_search");
    QTreeWidget *tree = listTree(*dialog);
    QCOMPARE(tree->topLevelItemCount(), 3);
    auto *checks = dialog->findChild<Varo_ListChecks *>();
    QVERIFY(checks);
    QSignalSpy toggles(checks, &Varo_ListChecks::checkToggled);
    auto *selectAll = dialog->findChild<QCheckBox *>("cb_select_all");
    clickRows(*dialog, {0, 2});
    clickCell(tree, 1, 2);

    pressAsPerson(dialog.get(), Qt::Key_Space);
    QTRY_COMPARE(toggles.count(), 3);
    QCOMPARE(checkedRows(*dialog), (QList<int>{0, 1, 2}));
    QCOMPARE(textOf(*dialog, "lbl_check_count"), QStringLiteral("3"));
    QVERIFY(selectAll->isChecked());

    holdKey(dialog.get(), Qt::Key_Space, 8);
    QTRY_COMPARE(toggles.count(), 4);
    QCOMPARE(checkedRows(*dialog), (QList<int>{0, 2}));
    QCOMPARE(textOf(*dialog, "lbl_check_count"), QStringLiteral("2"));
    QVERIFY(!selectAll->isChecked());
    QCOMPARE(selectedRowNumbers(tree), QList<int>{1});

    // What Space ticked is what goes to the print centre.
    pressAsPerson(dialog.get(), Qt::Key_Space);
    QTRY_COMPARE(toggles.count(), 5);
    QCOMPARE(checkedRows(*dialog), (QList<int>{0, 1, 2}));
    QCOMPARE(fx->service.calls(kFind).size(), 1);
}

void tst_DlgPrintOutbound::nextScanReplacesTheSearchedNumber_data()
{
    QTest::addColumn<QString>("scannedMeanwhile");
    QTest::addColumn<QString>("fieldAfter");
    QTest::addColumn<QString>("stray"); // a person's key in the field before the next scan
    QTest::addColumn<bool>("ended");    // the number searched for ended by its Return, else F3 alone
    QTest::newRow("nothing scanned while the query waits") << "" << "OB-1" << "" << true;
    QTest::newRow("a number scanned while the query waits") << "OB-2" << "OB-2" << "" << true;
    QTest::newRow("a stray key before the next scan") << "" << "OB-1" << "9" << true;
    // Searched for, it is no typing for the next to go on from.
    QTest::newRow("a number scanned while the query waits, searched with no Return") << "OB-2" << "OB-2" << ""
                                                                                      << false;
}

// An outbound order's number scanned into its field, searched with F3: a
// number scanned while the query waits ends up in the field, not sent;
// afterwards the field's number is selected and the next scan replaces it,
// and a stray key typed before it, too.
void tst_DlgPrintOutbound::nextScanReplacesTheSearchedNumber()
{
    QFETCH(QString, scannedMeanwhile);
    QFETCH(QString, fieldAfter);
    QFETCH(QString, stray);
    QFETCH(bool, ended);
    fx->service.script(kFind, orders(1, 2, 2).heldUntilReleased());
    fx->service.setReply(kFind, orders(3, 1, 1));
    auto dialog = openList<Dialog>();
    fx->service.clearJournal();
    auto *field = dialog->findChild<QLineEdit *>("ledt_outbound_number");
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    typeAsScanner(dialog.get(), "OB-1", ended);
    QVERIFY(fx->service.journal().isEmpty()); // Return in a filter field asks nothing

    QVERIFY(whileHeld(
        fx->service, kFind, dialog.get(), [&] { pressAsPerson(dialog.get(), Qt::Key_F3); },
        [&] {
            if (!scannedMeanwhile.isEmpty())
                typeAsScanner(dialog.get(), scannedMeanwhile);
        }));
    QTRY_COMPARE(field->text(), fieldAfter);
    QCOMPARE(field->selectedText(), fieldAfter);
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(listTree(*dialog)->topLevelItemCount(), 2);
    QCOMPARE(fx->service.calls(kFind).size(), 1);
    QCOMPARE(fx->service.lastCall(kFind).params.value("number").toString(), QStringLiteral("OB-1"));
    QVERIFY(fx->answerer.shown().isEmpty());

    if (!stray.isEmpty())
        typeAsPerson(dialog.get(), stray, false);
    typeAsScanner(dialog.get(), "OB-0003");
    QCOMPARE(field->text(), QStringLiteral("OB-0003"));
    pressAsPerson(dialog.get(), Qt::Key_F3);
    QCOMPARE(fx->service.calls(kFind).size(), 2);
    QCOMPARE(fx->service.lastCall(kFind).params.value("number").toString(), QStringLiteral("OB-0003"));
    QCOMPARE(field->selectedText(), QStringLiteral("OB-0003"));
}

void tst_DlgPrintOutbound::scansAtThePrintCentreComeBackToTheList_data()
{
    QTest::addColumn<QStringList>("scans");     // at the print centre while its report waits
    QTest::addColumn<QString>("keyboard"); // what has it as 出库单打印 is pressed: the number field, 物流单号, the button
    QTest::addColumn<QString>("fieldAfter"); // the outbound number field, selected
    QTest::addColumn<QStringList>("told");   // in the stations' message

    QTest::newRow("one number") << QStringList{"OB-7"} << "number" << "OB-7" << QStringList{};
    QTest::newRow("two numbers: the first stands, both told")
        << QStringList{"OB-7", "OB-8"} << "number" << "OB-7" << QStringList{"OB-7", "OB-8"};
    QTest::newRow("物流单号 with the keyboard") << QStringList{"OB-7"} << "freight" << "OB-7" << QStringList{};
    QTest::newRow("the button with the keyboard") << QStringList{"OB-7"} << "button" << "OB-7" << QStringList{};
}

// The print centre has no number field: what is scanned at it while
// 确认打印 works is kept and, once it closes, handed to the list it was
// opened from: it stands in the outbound number field, wherever the
// keyboard was, never searched there and never lost.
void tst_DlgPrintOutbound::scansAtThePrintCentreComeBackToTheList()
{
    QFETCH(QStringList, scans);
    QFETCH(QString, keyboard);
    QFETCH(QString, fieldAfter);
    QFETCH(QStringList, told);
    const FakePrinter printer(QStringLiteral("单据机"));
    printConfig =
        QJsonObject{{"outboundOrder_config", printer.name()}, {"outboundOrder_paperType_config", paperTypeThermal80}};
    fx->service.setReply(kFind, orders(1, 2, 2));
    auto dialog = openList<Dialog>();
    auto *field = dialog->findChild<QLineEdit *>("ledt_outbound_number");
    field->setFocus();
    typeAsScanner(dialog.get(), "OB-1"); // Return in a filter field asks nothing
    click(*dialog, "btn_search");
    clickRows(*dialog, {0});
    if (keyboard == "freight")
        dialog->findChild<QLineEdit *>("ledt_freight_number")->setFocus();
    else
        field->setFocus();
    const int queries = fx->service.calls(kFind).size();
    if (!told.isEmpty())
        fx->answerer.expect(Varo_Dlg_Message::TYPE_INFO, unhandledText(told), DialogAnswerer::Right);

    fx->service.script(kReport, RouterReply::result({}).heldUntilReleased());
    bool printedWhileScanned = false;
    whenShown<Varo_Dlg_Print>(dialog.get(), [&](Varo_Dlg_Print *centre) {
        printedWhileScanned = whileHeld(
            fx->service, kReport, centre,
            [&] { QTest::mouseClick(centre->findChild<QPushButton *>("btn_print"), Qt::LeftButton); },
            [&] {
                for (const QString &scan : scans)
                    typeAsScanner(centre, scan);
            });
        QTest::mouseClick(centre->findChild<QPushButton *>("btn_close"), Qt::LeftButton);
    });
    if (keyboard == "button")
        click(*dialog, "btn_print"); // the mouse gives the button the keyboard
    else
        dialog->findChild<QPushButton *>("btn_print")->click(); // the keyboard stays in the field
    QVERIFY(printedWhileScanned);

    QTRY_COMPARE(fx->answerer.messageTexts(), told.isEmpty() ? QStringList{} : QStringList{unhandledText(told)});
    QTRY_COMPARE(field->text(), fieldAfter);
    QCOMPARE(field->selectedText(), fieldAfter);
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(fx->service.calls(kFind).size(), queries);
    QCOMPARE(fx->service.calls(kReport).size(), 1);
    QCOMPARE(printer.jobs().size(), 1);
}

QTEST_MAIN(tst_DlgPrintOutbound)
#include "tst_dlg_print_outbound.moc"
