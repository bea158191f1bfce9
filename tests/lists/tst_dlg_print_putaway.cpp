// The putaway print list against the local router service over real HTTP:
// the staff filter loaded on opening with its completer, what a search sends
// (staff id, inbound type code), the page fields' validators, failures told,
// checks kept, and the checked orders handed with their lines to the print
// centre.

#include "service/requests/PutawayHeadFindRequest.h"
#include "service/requests/StoreUserFindRequest.h"
#include "lists/Varo_Dlg_Print_Putaway.h"
#include "service/Varo_Helpers.h"
#include "service/Varo_Session.h"
#include "tests/support/PrintListFixtures.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <memory>

using namespace varo::test;

// Registering RouterReply lets failedQueryIsTold_data use it as a column type and lets
// failedQueryIsTold read it back with QFETCH.
Q_DECLARE_METATYPE(varo::test::RouterReply)

namespace {

// The search requests are counted and read back through f->sent under this method name.
const QString kMethod = PutawayHeadFindRequest::methodName();
// Opening the dialog must send exactly one call under this name, and no other request.
const QString kStaffMethod = StoreUserFindRequest::methodName();

// Putaway order i with i + 1 lines.
QJsonObject putawayRow(int i)
{
    const QString n = QString::number(i);
    // For i = 2 this builds three lines, "2-0", "2-1" and "2-2", with items IT0 to IT2 and
    // quantities 1, 2 and 3.
    QJsonArray lines;
    for (int l = 0; l <= i; ++l)
        lines.append(QJsonObject{
            {"id", n + "-" + QString::number(l)}, {"itemNumber", "IT" + QString::number(l)}, {"quantity", l + 1}});
    // Only order 1 is posted, so its row shows 已上架 and the others show 未上架. Only order 2 carries a
    // code with no display name, and its row shows the raw code.
    return QJsonObject{{"putawayHead", QJsonObject{{"id", "A" + n},
                                                   {"number", "PA-" + n},
                                                   {"ownerUserName", "张伟"},
                                                   {"isPosted", i == 1},
                                                   {"inboundOrderNumber", "IB-" + n},
                                                   {"type", i == 2 ? "OTHER_CODE" : "SALES_RETURN"}}},
                       {"putawayLineList", lines}};
}

} // namespace

// Each test opens the dialog itself through open(), after any reply it needs has been set, because
// the staff query goes out as soon as the dialog is constructed.
class tst_DlgPrintPutaway : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensWithStaffAndTypes();
    void staffQueryFailureLeavesAll();
    void typeFilterSendsItsCode_data();
    void typeFilterSendsItsCode();
    void staffPickedFromCompleterSendsItsId();
    void staffOfOneNameSendsTheChosenId();
    void unknownStaffIsRefused_data();
    void unknownStaffIsRefused();
    void pageFieldsTakeDigits_data();
    void pageFieldsTakeDigits();
    void rowsChecksAndPrint();
    void failedQueryIsTold_data();
    void failedQueryIsTold();

private:
    void open();
    // findChild returns nullptr when no child has that name, so a renamed form widget shows up
    // here as a crash on first use.
    template <class T> T *child(const QString &name) const { return dialog->findChild<T *>(name); }
    QTreeWidget *tree() const { return child<QTreeWidget>("treeWidget"); }
    QComboBox *staff() const { return child<QComboBox>("combx_putaway_user"); }
    void click(const QString &button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }

    std::unique_ptr<PrintListFixture> f;
    std::unique_ptr<Varo_Dlg_Print_Putaway> dialog;
};

void tst_DlgPrintPutaway::init()
{
    // The global edition is set before any dialog is built, so every test constructs it under the
    // same edition.
    edition = 1;
    f = std::make_unique<PrintListFixture>();
}

void tst_DlgPrintPutaway::cleanup()
{
    // The dialog is destroyed before the fixture, so it never outlives the service it was opened
    // against.
    dialog.reset();
    f.reset();
}

void tst_DlgPrintPutaway::open()
{
    dialog = std::make_unique<Varo_Dlg_Print_Putaway>();
    dialog->show();
    dialog->activateWindow();
    // A failing QVERIFY here returns only from open(); the calling test then goes on to work with
    // a window that never became active.
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
}

void tst_DlgPrintPutaway::opensWithStaffAndTypes()
{
    open();
    // The journal holds just the staff query, which shows that opening sends no search.
    QCOMPARE(f->service.journal().size(), 1);
    QCOMPARE(f->service.journal().first().method, kStaffMethod);
    QStringList items;
    for (int i = 0; i < staff()->count(); ++i)
        items << staff()->itemText(i) + "=" + staff()->itemData(i).toString();
    // The first item carries empty data, meaning no staff filter. Each of the others pairs a name
    // with the id the fixture's service gives by default.
    QCOMPARE(items, (QStringList{"所有=", "张伟=6100001", "李娜=6100002", "王强=6100003"}));
    QCOMPARE(staff()->currentText(), QString("所有"));
    // The completer offers only real names. "所有" is left out, so it cannot be picked as a staff
    // member.
    auto *words = qobject_cast<QStringListModel *>(staff()->completer()->model());
    QVERIFY(words);
    QCOMPARE(words->stringList(), (QStringList{"张伟", "李娜", "王强"}));

    auto *types = child<QComboBox>("combx_inbound_type");
    // The seven entries are "所有" followed by the six codes listed in typeFilterSendsItsCode_data,
    // in the same order.
    QCOMPARE(types->count(), 7);
    QCOMPARE(types->currentIndex(), 0);
    QCOMPARE(types->itemText(0), QString("所有"));
    QCOMPARE(tree()->topLevelItemCount(), 0);
    // An empty list still shows one page.
    QCOMPARE(child<QLabel>("lbl_total_page")->text(), QString("页/1页"));
    QCOMPARE(child<QLabel>("lbl_totalCount")->text(), QString("0"));
}

void tst_DlgPrintPutaway::staffQueryFailureLeavesAll()
{
    // The staff query fails before the dialog opens. The failure is not reported, and only "所有"
    // remains, with an empty completer.
    f->service.script(kStaffMethod, RouterReply::error("1", "服务忙"));
    open();
    QCOMPARE(staff()->count(), 1);
    QCOMPARE(staff()->currentText(), QString("所有"));
    QVERIFY(f->messages().isEmpty());
    QCOMPARE(qobject_cast<QStringListModel *>(staff()->completer()->model())->stringList(), QStringList());
}

void tst_DlgPrintPutaway::typeFilterSendsItsCode_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("code"); // empty: no "type" sent
    // Each code sits at the combo index it is selected by. The empty code at index 0 stands for
    // all types.
    const QStringList codes{"",          "RECEIPT",          "PUR_RETURN",      "SALES_RETURN",
                            "EC_RETURN", "INV_SHIFT_ACCEPT", "INV_SHIFT_CANCEL"};
    for (int i = 0; i < codes.size(); ++i)
        QTest::newRow(qPrintable(codes.at(i).isEmpty() ? QString("所有") : codes.at(i))) << i << codes.at(i);
}

void tst_DlgPrintPutaway::typeFilterSendsItsCode()
{
    QFETCH(int, index);
    QFETCH(QString, code);
    open();
    auto *types = child<QComboBox>("combx_inbound_type");
    types->setCurrentIndex(index);
    if (!code.isEmpty()) // the names shown elsewhere for the same codes
        QCOMPARE(types->currentText(), Varo_Helpers::typeDisplayName(code));
    // The typed number has spaces around it, and the expected request holds "PA-7", so the search
    // trims the field. F3 in the number field starts the search.
    typeInto(child<QLineEdit>("ledt_putaway_number"), " PA-7 ");
    QTest::keyClick(child<QLineEdit>("ledt_putaway_number"), Qt::Key_F3);
    QTRY_COMPARE(f->sent(kMethod).size(), 1);
    // Every value is sent as a string. pageSize 10 and pageNumber 1 are the defaults on opening.
    // The whole objects are compared, so an extra key also fails the test.
    QJsonObject expected{{"number", "PA-7"}, {"isPrinted", "false"}, {"pageSize", "10"}, {"pageNumber", "1"}};
    if (!code.isEmpty())
        expected.insert("type", code);
    QCOMPARE(jsonText(f->sent(kMethod).first()), jsonText(expected));
}

void tst_DlgPrintPutaway::staffPickedFromCompleterSendsItsId()
{
    open();
    // The staff box is editable. Selecting all first makes the typed text replace "所有" instead of
    // adding to it.
    QLineEdit *edit = staff()->lineEdit();
    edit->selectAll();
    edit->setFocus();
    // Only 李娜 begins with "李", so the popup holds one row.
    typeInto(edit, "李");
    QAbstractItemView *popup = staff()->completer()->popup();
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(popup->model()->rowCount(), 1);
    // Down highlights that row and Return accepts it into the box.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    QTRY_COMPARE(staff()->currentText(), QString("李娜"));
    click("btn_search");
    QTRY_COMPARE(f->sent(kMethod).size(), 1);
    QCOMPARE(f->sent(kMethod).first().value("ownerUserId").toString(), QString("6100002"));
    // Picking a name, or typing one later, adds no item to the box: it still has 所有 plus three
    // members.
    QCOMPARE(staff()->count(), 4);

    // Typed whole, without the completer, the name counts as well.
    edit->selectAll();
    // The whole name typed without the popup resolves to 王强's id.
    typeInto(edit, "王强");
    click("btn_search");
    QCOMPARE(f->sent(kMethod).last().value("ownerUserId").toString(), QString("6100003"));

    // Back to everyone: no staff filter sent.
    edit->selectAll();
    typeInto(edit, "所有");
    click("btn_search");
    QVERIFY(!f->sent(kMethod).last().contains("ownerUserId"));
    QVERIFY(f->messages().isEmpty());
}

void tst_DlgPrintPutaway::staffOfOneNameSendsTheChosenId()
{
    // Two members share the name 张伟 but have different ids. A third member's name is unique.
    f->service.setReply(kStaffMethod, RouterReply::result({QJsonObject{{"id", "7001"}, {"name", "张伟"}},
                                                           QJsonObject{{"id", "7002"}, {"name", "张伟"}},
                                                           QJsonObject{{"id", "7003"}, {"name", "李娜"}}}));
    open();
    // The four items are 所有 and the three members, duplicates included.
    QCOMPARE(staff()->count(), 4);
    // The second of the two chosen in the box, with the keyboard.
    staff()->setFocus();
    QTest::keyClick(staff(), Qt::Key_Down);
    // Two Downs from index 0 land on index 2, which is the second 张伟 (id 7002).
    QTest::keyClick(staff(), Qt::Key_Down);
    QCOMPARE(staff()->currentIndex(), 2);
    click("btn_search");
    QTRY_COMPARE(f->sent(kMethod).size(), 1);
    QCOMPARE(f->sent(kMethod).first().value("ownerUserId").toString(), QString("7002"));

    // The name typed alone names nobody in particular: refused, nothing sent.
    QTest::keyClick(staff(), Qt::Key_Up);
    QTest::keyClick(staff(), Qt::Key_Up);
    QCOMPARE(staff()->currentIndex(), 0);
    QLineEdit *edit = staff()->lineEdit();
    edit->selectAll();
    typeInto(edit, "张伟");
    // The popup is hidden so that the click reaches the search button rather than the completer.
    staff()->completer()->popup()->hide();
    click("btn_search");
    QTRY_COMPARE(f->messages().size(), 1);
    QCOMPARE(f->messages().first(), QString("上架员重名: 张伟\n请从列表中选择上架员!"));
    // The refused search sends nothing, so the count stays at the one earlier search.
    QCOMPARE(f->sent(kMethod).size(), 1);

    // A name only one member has is taken as typed.
    edit->selectAll();
    // A name only one member has resolves to that member's id, 7003.
    typeInto(edit, "李娜");
    staff()->completer()->popup()->hide();
    click("btn_search");
    QTRY_COMPARE(f->sent(kMethod).size(), 2);
    QCOMPARE(f->sent(kMethod).last().value("ownerUserId").toString(), QString("7003"));
}

void tst_DlgPrintPutaway::unknownStaffIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("nobody of that name") << "赵六";
    QTest::newRow("part of a name") << "李";
    // The expected message holds this text verbatim, so the message must quote "%1" as typed.
    QTest::newRow("placeholder-like text") << "%1 张伟";
}

void tst_DlgPrintPutaway::unknownStaffIsRefused()
{
    QFETCH(QString, typed);
    open();
    QLineEdit *edit = staff()->lineEdit();
    edit->selectAll();
    edit->setFocus();
    typeInto(edit, typed);
    staff()->completer()->popup()->hide();
    QTest::keyClick(edit, Qt::Key_Return); // Enter in the box adds nothing
    click("btn_search");
    QTRY_COMPARE(f->messages().size(), 1);
    QCOMPARE(f->messages().first(), "没有这个上架员: " + typed + "\n请从列表中选择上架员!");
    // A refused name is not added to the box.
    QCOMPARE(staff()->count(), 4);
    // Paging is refused the same way, with a second message, and neither attempt sends a search.
    click("btn_first");
    QTRY_COMPARE(f->messages().size(), 2);
    QVERIFY(f->sent(kMethod).isEmpty());
}

void tst_DlgPrintPutaway::pageFieldsTakeDigits_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("pageSize"); // sent on Enter
    QTest::addColumn<QString>("pageNumber");

    // Typed into the size field, the first search goes out with page 1.
    QTest::newRow("size 5") << "ledt_page_size"
                            << "5"
                            << "5"
                            << "5"
                            << "1";
    // The validator drops the letters and the leading zero, leaving 20, which is what is sent.
    QTest::newRow("size, leading zero and letters dropped") << "ledt_page_size"
                                                            << "0a2x0"
                                                            << "20"
                                                            << "20"
                                                            << "1";
    QTest::newRow("page 3 of 7") << "ledt_page_number"
                                 << "3"
                                 << "3"
                                 << "5"
                                 << "3";
    // 35 rows at 5 a page make 7 pages, so page 12 is sent as 7 while the field still shows 12.
    QTest::newRow("page past the end clamped") << "ledt_page_number"
                                               << "12"
                                               << "12"
                                               << "5"
                                               << "7";
}

void tst_DlgPrintPutaway::pageFieldsTakeDigits()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, pageSize);
    QFETCH(QString, pageNumber);
    // The fixture serves 35 rows built by putawayRow, split into pages for each request.
    f->servePages(kMethod, 35, putawayRow);
    open();
    auto *size = child<QLineEdit>("ledt_page_size");
    if (field != "ledt_page_size") { // 7 pages of 5 known first
        size->setText("5");
        click("btn_search");
        // The journal is cleared so that only the request sent by Enter is counted.
        f->service.clearJournal();
    }
    auto *edit = child<QLineEdit>(field);
    // The field is cleared first, so the validator sees every typed key from an empty text.
    edit->clear();
    edit->setFocus();
    typeInto(edit, typed);
    QCOMPARE(edit->text(), shown);
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_COMPARE(f->sent(kMethod).size(), 1);
    QCOMPARE(f->sent(kMethod).first().value("pageSize").toString(), pageSize);
    QCOMPARE(f->sent(kMethod).first().value("pageNumber").toString(), pageNumber);
}

void tst_DlgPrintPutaway::rowsChecksAndPrint()
{
    f->servePages(kMethod, 3, putawayRow);
    open();
    click("btn_search");
    QCOMPARE(tree()->topLevelItemCount(), 3);
    // The columns are number, owner, posted state, inbound order and type name. SALES_RETURN is
    // shown as 销售退货.
    QCOMPARE(rowCells(tree(), 0), (QStringList{"PA-0", "张伟", "未上架", "IB-0", "销售退货"}));
    QCOMPARE(rowCells(tree(), 1), (QStringList{"PA-1", "张伟", "已上架", "IB-1", "销售退货"}));
    QCOMPARE(rowCells(tree(), 2).last(), QString("OTHER_CODE"));
    // No record is stored under Qt::UserRole in the first column.
    QVERIFY(!tree()->topLevelItem(0)->data(0, Qt::UserRole).isValid());

    clickCheck(tree(), 2);
    clickCheck(tree(), 0);
    click("btn_search"); // the same orders come back checked
    // After the second search, rows 0 and 2 come back checked ("x-x"), so checks are kept per
    // order across searches.
    QCOMPARE(checkMarks(tree()), QString("x-x"));
    QCOMPARE(child<QLabel>("lbl_check_count")->text(), QString("2"));
    // Two of three rows are checked, so select-all stays unchecked.
    QVERIFY(!child<QCheckBox>("cb_select_all")->isChecked());

    QList<QJsonObject> handed;
    // catchPrintCentre reports whether the print centre opened. The second callable reads the
    // records handed to it before it closes.
    const bool opened =
        catchPrintCentre([&] { click("btn_print"); },
                         [&](Varo_Dlg_Print &centre) {
                             auto *rows = centre.findChild<QTreeWidget *>("treeWidget_putawayOrder");
                             for (int i = 0; i < rows->topLevelItemCount(); ++i)
                                 handed << rows->topLevelItem(i)->data(0, Varo_Dlg_Print::RecordRole).toJsonObject();
                         });
    QVERIFY(opened);
    QCOMPARE(handed.size(), 2);
    for (int i : {0, 1}) {
        // The handed records follow row order, so rows 0 and 2 are expected to match putawayRow(0)
        // and putawayRow(2). Each is the head's fields with its putawayLineList merged in.
        const QJsonObject source = putawayRow(i * 2);
        QJsonObject expected = source.value("putawayHead").toObject();
        expected.insert("putawayLineList", source.value("putawayLineList"));
        QCOMPARE(jsonText(handed.at(i)), jsonText(expected));
    }
    // Printing uses the lines already fetched and sends no further search.
    QCOMPARE(f->sent(kMethod).size(), 2); // not asked again

    // The first click checks every row and the second unchecks them all.
    QTest::mouseClick(child<QCheckBox>("cb_select_all"), Qt::LeftButton);
    QTest::mouseClick(child<QCheckBox>("cb_select_all"), Qt::LeftButton);
    QCOMPARE(checkMarks(tree()), QString("---"));
    // With nothing checked, the print centre does not open and a single message explains why.
    QVERIFY(!catchPrintCentre([&] { click("btn_print"); }, [](Varo_Dlg_Print &) {}));
    QCOMPARE(f->messages(), QStringList{"打印的上架单不能为零个, 请选择需要打印的上架单!"});
}

void tst_DlgPrintPutaway::failedQueryIsTold_data()
{
    QTest::addColumn<RouterReply>("reply");
    QTest::addColumn<QString>("told");
    // The service's own message is appended after the fixed failure prefix.
    QTest::newRow("refused") << RouterReply::error("1", "上架单服务不可用") << "上架单查询失败!\n上架单服务不可用";
    // Rows in no list: told, not shown as none under a total of 5.
    const QString unusable = QStringLiteral("上架单查询失败!（服务器返回的数据无法使用，错误代码 -1）");
    // This case, and the two that follow, give a result that is not a list; each is reported with
    // code -1 rather than shown as an empty page under a total of 5.
    QTest::newRow("result an object") << RouterReply::json({{"result", QJsonObject{{"id", "A1"}}}, {"totalCount", 5}})
                                      << unusable;
    QTest::newRow("result null") << RouterReply::json({{"result", QJsonValue()}, {"totalCount", 5}}) << unusable;
    QTest::newRow("result missing") << RouterReply::json({{"errors", QJsonArray()}, {"totalCount", 5}}) << unusable;
}

void tst_DlgPrintPutaway::failedQueryIsTold()
{
    QFETCH(RouterReply, reply);
    QFETCH(QString, told);
    // 35 rows make a next page possible. The first search succeeds, and only btn_next gets the
    // scripted reply.
    f->servePages(kMethod, 35, putawayRow);
    open();
    click("btn_search");
    f->service.script(kMethod, reply);
    click("btn_next");
    // A failed page clears the rows and resets the page number, the page total and the count.
    QCOMPARE(f->messages(), QStringList{told});
    QCOMPARE(tree()->topLevelItemCount(), 0);
    QCOMPARE(child<QLineEdit>("ledt_page_number")->text(), QString("1"));
    QCOMPARE(child<QLabel>("lbl_total_page")->text(), QString("页/1页"));
    QCOMPARE(child<QLabel>("lbl_totalCount")->text(), QString("0"));
}

QTEST_MAIN(tst_DlgPrintPutaway)
#include "tst_dlg_print_putaway.moc"
