// The picking print list against the local router service over real HTTP:
// what opening asks, the filters a search sends (F3 from a filter field
// too), the page bar over a 35-row result, checks kept across queries with
// select-all, failures told, and the checked rows handed to the print centre.

#include "service/requests/BatchFindRequest.h"
#include "service/requests/PickingHeadAssociateOutboundHeadFindRequest.h"
#include "lists/Varo_Dlg_Print_Picking.h"
#include "service/Varo_Session.h"
#include "tests/support/PrintListFixtures.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <memory>
#include <optional>

using namespace varo::test;

namespace {

const QString kMethod = PickingHeadAssociateOutboundHeadFindRequest::methodName();
const QString kBatchMethod = BatchFindRequest::methodName();

// Pick list i: freight order F<i / 2> (two pick lists per freight order).
QJsonObject pickRow(int i)
{
    const QString n = QString::number(i);
    return QJsonObject{{"id", "P" + n},
                       {"number", "PK-" + n},
                       {"ownerUserName", "王芳"},
                       {"isPosted", i % 3 == 0},
                       {"isPrinted", false},
                       {"carrierName", "顺丰速运"},
                       {"freightOrderId", "F" + QString::number(i / 2)},
                       {"freightOrderNumber", "SF-" + QString::number(i / 2)},
                       {"outboundType", i % 2 ? "SM_SHIPMENT" : "NEW_CODE"},
                       {"outNumber", "OB-" + n}};
}

// Keys typed on from the one at `at` as `centre` opens over `list`, `gaps`
// apart; then Escape 0.3 s after the last, once it has the keyboard, and a
// person's pause. Returns whether it closed.
bool escapeAfterTyping(QWidget *centre, QWidget *list, FakeGuardClock &clock, qint64 at, const QString &typed,
                       const QList<int> &gaps)
{
    typeAsItOpens(centre, list, clock, at, typed, gaps);
    clock.advance(300);
    if (!QTest::qWaitFor([centre] { return QGuiApplication::focusWindow() == centre->windowHandle(); }))
        return false;
    pressAfter(centre, Qt::Key_Escape, 300);
    // Pressed right after a person's keys, it acts once their typing has ended.
    clock.advance(Varo_KeyGuard::kTypingPauseMs);
    return QTest::qWaitFor([centre] { return !centre->isVisible(); });
}

} // namespace

class tst_DlgPrintPicking : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensWithFiltersAndNoQuery();
    void searchSendsTheFilters_data();
    void searchSendsTheFilters();
    void rowsShowTheirRecords();
    void pagesOfThirtyFiveRows();
    void checksKeptAcrossQueries();
    void switchEmptiesTheList();
    void failedQueryIsTold_data();
    void failedQueryIsTold();
    void printHandsCheckedRowsInRowOrder();
    void printWithNothingCheckedIsRefused();
    void scanAsThePrintCentreOpensStandsInTheNumberField_data();
    void scanAsThePrintCentreOpensStandsInTheNumberField();
    void scanAcrossTheEndOfAQueryStandsInItsNumberField_data();
    void scanAcrossTheEndOfAQueryStandsInItsNumberField();

private:
    void open();
    template <class T> T *child(const QString &name) const { return dialog->findChild<T *>(name); }
    QTreeWidget *tree() const { return child<QTreeWidget>("treeWidget"); }
    void click(const QString &button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    QString bar() const
    {
        return child<QLineEdit>("ledt_page_number")->text() + " " + child<QLabel>("lbl_total_page")->text() + " "
               + child<QLabel>("lbl_totalCount")->text();
    }

    std::unique_ptr<PrintListFixture> f;
    std::unique_ptr<Varo_Dlg_Print_Picking> dialog;
};

void tst_DlgPrintPicking::init()
{
    edition = 1;
    carrierList = {Carrier(QJsonObject{{"id", "C1"}, {"name", "顺丰速运"}}),
                   Carrier(QJsonObject{{"id", "C2"}, {"name", "中通快递"}})};
    f = std::make_unique<PrintListFixture>();
    // The list's own batches, not whatever the sample service offers.
    f->service.setReply(
        kBatchMethod, RouterReply::result(QJsonArray{QJsonObject{{"id", "5100001"}, {"batchNumber", "B20261213-01"}},
                                                     QJsonObject{{"id", "5100002"}, {"batchNumber", "B20261213-02"}}}));
}

void tst_DlgPrintPicking::cleanup()
{
    dialog.reset();
    f.reset();
    edition = 1;
}

void tst_DlgPrintPicking::open()
{
    dialog = std::make_unique<Varo_Dlg_Print_Picking>();
    dialog->show();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
}

void tst_DlgPrintPicking::opensWithFiltersAndNoQuery()
{
    open();
    QCOMPARE(f->service.journal().size(), 1);
    QCOMPARE(f->sent(kBatchMethod), (QList<QJsonObject>{QJsonObject{{"isPrintFreihgtorder", "true"}}}));
    auto *carriers = child<QComboBox>("combx_carrier");
    QCOMPARE(carriers->count(), 3);
    QCOMPARE(carriers->currentText(), QString("所有"));
    QCOMPARE(carriers->itemData(2).toString(), QString("C2"));
    QCOMPARE(child<QComboBox>("combx_outboundState")->currentText(), QString("未拣货"));
    auto *batches = child<QComboBox>("combx_batch_index");
    QCOMPARE(batches->count(), 2);
    QCOMPARE(batches->itemText(1), QString("B20261213-02"));
    QCOMPARE(batches->currentText(), QString());
    QVERIFY(child<QLineEdit>("lineEdit_batch")->isHidden());
    QVERIFY(child<QPushButton>("btn_preview")->isHidden());
    QCOMPARE(tree()->topLevelItemCount(), 0);
    QCOMPARE(bar(), QString("1 页/1页 0"));
    QCOMPARE(child<QLabel>("lbl_check_count")->text(), QString("0"));
}

void tst_DlgPrintPicking::searchSendsTheFilters_data()
{
    QTest::addColumn<int>("editionValue");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QJsonObject>("params");

    const QJsonObject always{{"isPrinted", "false"}, {"pageSize", "10"}, {"pageNumber", "1"}};
    const auto with = [&](const QJsonObject &more) {
        QJsonObject p = always;
        for (auto it = more.begin(); it != more.end(); ++it)
            p.insert(it.key(), it.value());
        return p;
    };
    QTest::newRow("as opened") << 1 << "" << with({{"isPosted", "false"}});
    QTest::newRow("all filters") << 1 << "carrier state numbers batch"
                                 << with({{"carrierId", "C2"},
                                          {"isPosted", "true"},
                                          {"outNumber", "OB-9"},
                                          {"number", "PK-9"},
                                          {"batchNumber", "B20261213-02"}});
    // The client leaves empty texts off the wire.
    QTest::newRow("state all, blank numbers") << 1 << "all blanks" << always;
    QTest::newRow("printed switch") << 1 << "switch" << with({{"isPosted", "false"}, {"isPrinted", "true"}});
    QTest::newRow("edition 4, blank batch") << 4 << "" << with({{"isPosted", "false"}});
    QTest::newRow("edition 4 batch typed")
        << 4 << "batch text" << with({{"isPosted", "false"}, {"batchNumber", " B7 "}});
}

void tst_DlgPrintPicking::searchSendsTheFilters()
{
    QFETCH(int, editionValue);
    QFETCH(QString, setup);
    QFETCH(QJsonObject, params);
    edition = editionValue;
    open();
    if (editionValue == 4) {
        QTRY_VERIFY(!child<QComboBox>("combx_batch_index"));
        QVERIFY(child<QLineEdit>("lineEdit_batch")->isVisible());
        QCOMPARE(f->service.journal().size(), 0); // no batch list to offer
    }
    if (setup.contains("carrier"))
        child<QComboBox>("combx_carrier")->setCurrentIndex(2);
    if (setup.contains("state"))
        child<QComboBox>("combx_outboundState")->setCurrentIndex(2);
    if (setup.contains("all"))
        child<QComboBox>("combx_outboundState")->setCurrentIndex(0);
    if (setup.contains("numbers")) {
        typeInto(child<QLineEdit>("ledt_outbound_number"), "  OB-9 ");
        typeInto(child<QLineEdit>("ledt_picking_number"), "PK-9  ");
    }
    if (setup.contains("blanks")) {
        typeInto(child<QLineEdit>("ledt_outbound_number"), "   ");
        typeInto(child<QLineEdit>("ledt_picking_number"), " ");
    }
    if (setup.contains("batch text"))
        typeInto(child<QLineEdit>("lineEdit_batch"), " B7 ");
    else if (setup.contains("batch"))
        child<QComboBox>("combx_batch_index")->setCurrentIndex(1);
    if (setup.contains("switch"))
        click("btn_switch");

    // F3 with the focus in a filter field.
    auto *field = child<QLineEdit>("ledt_picking_number");
    field->setFocus();
    QTest::keyClick(field, Qt::Key_F3);
    QTRY_COMPARE(f->sent(kMethod).size(), 1);
    QCOMPARE(jsonText(f->sent(kMethod).first()), jsonText(params));
    QTRY_COMPARE(tree()->topLevelItemCount(), 2); // the sample reply
}

void tst_DlgPrintPicking::rowsShowTheirRecords()
{
    f->servePages(kMethod, 4, pickRow);
    open();
    click("btn_search");
    QCOMPARE(tree()->topLevelItemCount(), 4);
    QCOMPARE(rowCells(tree(), 0), (QStringList{"PK-0", "王芳", "已拣货", "顺丰速运", "SF-0", "NEW_CODE", "OB-0"}));
    QCOMPARE(rowCells(tree(), 1), (QStringList{"PK-1", "王芳", "未拣货", "顺丰速运", "SF-0", "销售发货", "OB-1"}));
    QTreeWidgetItem *second = tree()->topLevelItem(1);
    QCOMPARE(second->data(0, Qt::UserRole).toString(), QString("P1"));
    QCOMPARE(second->data(0, Qt::UserRole + 1).toJsonObject(), pickRow(1));

    // A click on any cell selects that row alone.
    tree()->topLevelItem(0)->setSelected(true);
    clickCell(tree(), 1, 4);
    QCOMPARE(tree()->selectedItems(), QList<QTreeWidgetItem *>{second});
}

void tst_DlgPrintPicking::pagesOfThirtyFiveRows()
{
    f->servePages(kMethod, 35, pickRow);
    open();
    const auto pagesSent = [&] {
        QStringList list;
        for (const QJsonObject &p : f->sent(kMethod))
            list << p.value("pageNumber").toString();
        return list;
    };
    click("btn_search");
    QCOMPARE(bar(), QString("1 页/4页 35"));
    QCOMPARE(tree()->topLevelItemCount(), 10);

    click("btn_pre"); // page 1: nothing asked
    QCOMPARE(pagesSent(), QStringList{"1"});
    QCOMPARE(bar(), QString("1 页/4页 35"));
    QCOMPARE(tree()->topLevelItemCount(), 10);

    click("btn_next");
    click("btn_last");
    QCOMPARE(rowCells(tree(), 0).first(), QString("PK-30"));
    QCOMPARE(tree()->topLevelItemCount(), 5);
    click("btn_next"); // last page: nothing asked
    QCOMPARE(pagesSent(), (QStringList{"1", "2", "4"}));
    QCOMPARE(bar(), QString("4 页/4页 35"));

    // A typed page past the end is clamped; Enter in either field queries.
    auto *number = child<QLineEdit>("ledt_page_number");
    number->setText("9");
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(pagesSent().last(), QString("4"));
    auto *size = child<QLineEdit>("ledt_page_size");
    size->setText("20");
    QTest::keyClick(size, Qt::Key_Return);
    QCOMPARE(pagesSent().last(), QString("2"));
    QCOMPARE(bar(), QString("2 页/2页 35"));
    QCOMPARE(tree()->topLevelItemCount(), 15);
    click("btn_first");
    QCOMPARE(pagesSent().last(), QString("1"));

    // A refused size leaves the rows, and nothing is asked.
    const int asked = pagesSent().size();
    size->setText("201");
    click("btn_search");
    QCOMPARE(f->messages(), QStringList{"每页单据数量最多为200张,请重新设置!"});
    QCOMPARE(pagesSent().size(), asked);
    QCOMPARE(tree()->topLevelItemCount(), 20);
}

void tst_DlgPrintPicking::checksKeptAcrossQueries()
{
    f->servePages(kMethod, 3, pickRow);
    open();
    click("btn_search");
    auto *selectAll = child<QCheckBox>("cb_select_all");
    auto *count = child<QLabel>("lbl_check_count");

    // Row 1 comes back checked among unchecked rows: select-all stays off.
    clickCheck(tree(), 0);
    click("btn_search");
    QCOMPARE(checkMarks(tree()), QString("x--"));
    QCOMPARE(count->text(), QString("1"));
    QVERIFY(!selectAll->isChecked());

    // Every row checked by hand: select-all follows and survives a query.
    clickCheck(tree(), 1);
    clickCheck(tree(), 2);
    QVERIFY(selectAll->isChecked());
    click("btn_search");
    QCOMPARE(checkMarks(tree()), QString("xxx"));
    QCOMPARE(count->text(), QString("3"));
    QVERIFY(selectAll->isChecked());

    clickCheck(tree(), 1);
    QVERIFY(!selectAll->isChecked());
    QCOMPARE(count->text(), QString("2"));
    QTest::mouseClick(selectAll, Qt::LeftButton);
    QCOMPARE(checkMarks(tree()), QString("xxx"));
    QCOMPARE(count->text(), QString("3"));
    QTest::mouseClick(selectAll, Qt::LeftButton);
    QCOMPARE(checkMarks(tree()), QString("---"));
    QCOMPARE(count->text(), QString("0"));
}

void tst_DlgPrintPicking::switchEmptiesTheList()
{
    f->servePages(kMethod, 25, pickRow);
    open();
    click("btn_last"); // before any reply only page 1 is known
    click("btn_last");
    clickCheck(tree(), 0);
    const int asked = f->sent(kMethod).size();
    click("btn_switch");
    QCOMPARE(f->sent(kMethod).size(), asked);
    QCOMPARE(tree()->topLevelItemCount(), 0);
    QCOMPARE(bar(), QString("1 页/1页 0"));
    QCOMPARE(child<QLabel>("lbl_check_count")->text(), QString("0"));
    QCOMPARE(child<QLabel>("lbl_search_type")->text(), QString("查询已打印"));
    click("btn_switch");
    QCOMPARE(child<QLabel>("lbl_search_type")->text(), QString("查询未打印"));
}

void tst_DlgPrintPicking::failedQueryIsTold_data()
{
    QTest::addColumn<bool>("notJson");
    QTest::addColumn<QString>("message");
    QTest::newRow("service refuses") << false << "拣货单查询失败!\n账号没有权限";
    QTest::newRow("reply is not JSON") << true << "拣货单查询失败!（服务器回复无法解析，错误代码 -1）";
}

void tst_DlgPrintPicking::failedQueryIsTold()
{
    QFETCH(bool, notJson);
    QFETCH(QString, message);
    f->servePages(kMethod, 35, pickRow);
    open();
    click("btn_last");
    click("btn_last");
    f->service.script(kMethod,
                      notJson ? RouterReply::raw("<html>bad gateway</html>") : RouterReply::error("1", "账号没有权限"));
    click("btn_search");
    QCOMPARE(f->messages(), QStringList{message});
    QCOMPARE(tree()->topLevelItemCount(), 0);
    QCOMPARE(bar(), QString("1 页/1页 0"));
}

void tst_DlgPrintPicking::printHandsCheckedRowsInRowOrder()
{
    f->servePages(kMethod, 6, pickRow);
    open();
    click("btn_search");
    // Checked out of row order; rows 2 and 3 share freight order F1.
    for (int row : {5, 2, 3, 0})
        clickCheck(tree(), row);

    QStringList handed;
    QString caption;
    const bool opened = catchPrintCentre([&] { click("btn_print"); },
                                         [&](Varo_Dlg_Print &centre) {
                                             for (const Picking &picking : centre.pickingRecords())
                                                 handed << picking.number() + "/" + picking.freightOrderId() + "/"
                                                               + picking.outboundNumber();
                                             caption = centre.findChild<QPushButton *>("btn_print")->text();
                                         });
    QVERIFY(opened);
    QCOMPARE(handed, (QStringList{"PK-0/F0/OB-0", "PK-2/F1/OB-2", "PK-3/F1/OB-3", "PK-5/F2/OB-5"}));
    QCOMPARE(caption, QString("确认打印"));
    QVERIFY(f->messages().isEmpty());
    // Nothing asked again; the checks stay.
    QCOMPARE(f->sent(kMethod).size(), 1);
    QCOMPARE(checkMarks(tree()), QString("x-xx-x"));
}

void tst_DlgPrintPicking::printWithNothingCheckedIsRefused()
{
    open();
    click("btn_search");
    const bool opened = catchPrintCentre([&] { click("btn_print"); }, [](Varo_Dlg_Print &) {});
    QVERIFY(!opened);
    QCOMPARE(f->messages(), QStringList{"打印的拣货单不能为零个, 请选择需要打印的拣货单!"});
}

void tst_DlgPrintPicking::scanAsThePrintCentreOpensStandsInTheNumberField_data()
{
    // "behind" the click on 拣货单打印, "shown" before it has the keyboard,
    // "late": with it, 0.2 s in, handled after its 0.3 s (the program busy),
    // or "typing": keys with their own times, on from those before the click
    QTest::addColumn<QString>("opens");
    QTest::addColumn<QString>("before"); // typed by a person into 拣货单号, 0.1 s before the click
    QTest::addColumn<QString>("typed");  // as it opens; '\r' is Return
    QTest::addColumn<QList<int>>("gaps"); // ms before each of those keys, "typing"; the first after the last before
    QTest::addColumn<QString>("stands"); // in 拣货单号 after 返回
    QTest::addColumn<bool>("selected");
    const QString scan = QStringLiteral("PK20261213002\r");
    QTest::newRow("right behind the click") << "behind" << "" << scan << QList<int>{} << "PK20261213002" << true;
    QTest::newRow("on screen, before it has the keyboard")
        << "shown" << "" << scan << QList<int>{} << "PK20261213002" << true;
    QTest::newRow("in its grace, handled late") << "late" << "" << scan << QList<int>{} << "PK20261213002" << true;
    // A person typing at 150 ms a key clicks 0.1 s after a key and types on
    // into the centre as it opens: their typing goes on from what they left
    // in the field.
    QTest::newRow("a person's number typed on from 拣货单号")
        << "typing" << "PK2026" << "1213002\r" << QList<int>{150} << "PK20261213002" << true;
    QTest::newRow("a person's keys typed on from 拣货单号, no Return")
        << "typing" << "PK2026" << "1213002" << QList<int>{150} << "PK20261213002" << false;
    // A burst is the field's whole text: the person's keys there are replaced.
    QTest::newRow("a scan as it opens, a person's keys in 拣货单号")
        << "typing" << "PK2026" << scan << QList<int>{250, 4} << "PK20261213002" << true;
}

// A pick list scanned as the print centre opens on 拣货单打印 is no key of
// the print centre's (no error tone): after 返回 it stands in 拣货单号,
// selected and not searched, and F3 searches it. A person who clicked in the
// middle of typing it and typed on as the centre opened finds it whole.
void tst_DlgPrintPicking::scanAsThePrintCentreOpensStandsInTheNumberField()
{
    QFETCH(QString, opens);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QList<int>, gaps);
    QFETCH(QString, stands);
    QFETCH(bool, selected);
    RecordingSoundPlayer sounds;
    std::optional<FakeGuardClock> clock;
    f->servePages(kMethod, 3, pickRow);
    open();
    click("btn_search");
    clickCheck(tree(), 1);
    auto *field = child<QLineEdit>("ledt_picking_number");
    field->setFocus();
    const QString scan = typed.chopped(typed.endsWith('\r') ? 1 : 0);
    qint64 at = 0;     // the last key's time, with keys typed before the click
    bool back = false; // the centre closed
    const AtFirstShow scanner(Varo_Dlg_Print::staticMetaObject,
                              opens == "behind" ? AtFirstShow::Showing : AtFirstShow::OnScreen, [&](QWidget *centre) {
                                  if (opens == "late")
                                      typeAsScannerHandledLate(centre, {scan}, *clock);
                                  else if (opens == "typing")
                                      back = escapeAfterTyping(centre, dialog.get(), *clock, at, typed, gaps);
                                  else
                                      typeAsScanner(centre, scan, true,
                                                    opens == "shown" ? Delivery::Now : Delivery::Queued);
                              });
    if (opens == "late" || opens == "typing")
        clock.emplace();
    if (!before.isEmpty()) {
        pressAsPerson(dialog.get(), Qt::Key_Shift); // the keys' times read against the clock
        at = typeAsItOpens(dialog.get(), dialog.get(), *clock, clock->now(), before, {150});
        QCOMPARE(field->text(), before);
        clock->advance(100);
    }
    if (opens != "typing")
        whenShown<Varo_Dlg_Print>(dialog.get(), [&](Varo_Dlg_Print *centre) {
            back = true;
            centre->reject(); // 返回
        });
    click("btn_print");
    QVERIFY(back);

    QTRY_COMPARE(field->text(), stands);
    QCOMPARE(field->selectedText(), selected ? stands : QString());
    QCOMPARE(field->cursorPosition(), stands.size());
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(f->sent(kMethod).size(), 1);
    QCOMPARE(sounds.errorTones(), 0);
    QVERIFY(f->messages().isEmpty());

    pressAsPerson(dialog.get(), Qt::Key_F3);
    QTRY_COMPARE(f->sent(kMethod).size(), 2);
    QCOMPARE(f->sent(kMethod).last().value("number").toString(), stands);
}

void tst_DlgPrintPicking::scanAcrossTheEndOfAQueryStandsInItsNumberField_data()
{
    QTest::addColumn<bool>("clicked"); // 查询 clicked, else F3 in the number field
    QTest::newRow("查询 clicked") << true;
    QTest::newRow("F3") << false;
}

// A pick list scanned at 46 ms a key as the list's slow reply comes (five
// keys while it waits, the rest once the rows are in) stands whole in
// 拣货单号, selected and not searched; F3 then searches it.
void tst_DlgPrintPicking::scanAcrossTheEndOfAQueryStandsInItsNumberField()
{
    QFETCH(bool, clicked);
    FakeGuardClock clock; // frozen: the scan's keys are one run however long the test takes
    RecordingSoundPlayer sounds;
    f->servePages(kMethod, 3, pickRow);
    QJsonArray rows;
    for (int i = 0; i < 3; ++i)
        rows.append(pickRow(i));
    f->service.script(kMethod, RouterReply::result(rows, 3).heldUntilReleased());
    open();
    auto *field = child<QLineEdit>("ledt_picking_number");
    QTRY_COMPARE(QApplication::focusWidget(), field);
    const QString scan = QStringLiteral("PK20261213002");
    QVERIFY(whileHeld(
        f->service, kMethod, dialog.get(),
        [&] {
            if (clicked)
                click("btn_search");
            else
                pressAsPerson(dialog.get(), Qt::Key_F3);
        },
        [&] { typeAtPace(dialog.get(), scan.left(5), 46, false); }));
    QCOMPARE(tree()->topLevelItemCount(), 3);
    typeOnAtPace(dialog.get(), scan.mid(5), 46);

    QTRY_COMPARE(field->text(), scan);
    QCOMPARE(field->selectedText(), scan);
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(sounds.errorTones(), 0);
    QVERIFY(f->messages().isEmpty());
    QCOMPARE(f->sent(kMethod).size(), 1);
    QCOMPARE(f->sent(kMethod).last().value("number").toString(), QString());

    pressAsPerson(dialog.get(), Qt::Key_F3);
    QTRY_COMPARE(f->sent(kMethod).size(), 2);
    QCOMPARE(f->sent(kMethod).last().value("number").toString(), scan);
}

QTEST_MAIN(tst_DlgPrintPicking)
#include "tst_dlg_print_picking.moc"
