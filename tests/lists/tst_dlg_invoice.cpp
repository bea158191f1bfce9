// The invoice list against the local router service: what opening shows and
// sends, the query's parameters from the button and from F3 in a filter
// field, rows and the page bar, refused and warned page sizes, a failed
// query, marking the checked invoices as printed (and what is scanned while
// the marking waits), and the printed switch.

#include "lists/Varo_Dlg_Invoice.h"
#include "printing/Varo_Dlg_Print.h"
#include "service/Varo_Session.h"
#include "service/requests/OutboundInvoicingFindRequest.h"
#include "service/requests/PrintInvoicingBatchRequest.h"
#include "tests/support/DocumentListFixtures.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/PickingFixtures.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/StationTestHelpers.h"
#include "widgets/Varo_KeyGuard.h"

#include <QDate>
#include <QDateEdit>
#include <QJsonArray>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace varo::test;

namespace {

const QString kFind = OutboundInvoicingFindRequest::methodName();
const QString kMark = PrintInvoicingBatchRequest::methodName();
const QString kMinSize = QStringLiteral("每页单据数量最少为1张,请重新设置!");
const QString kMaxSize = QStringLiteral("每页单据数量最多为200张,请重新设置!");

using Dialog = Varo_Dlg_Invoice;

// Invoice "INV-<n>", id "V<n>", of the outbound order "OB-<n>".
QJsonObject invoice(int n)
{
    return QJsonObject{{"id", QStringLiteral("V%1").arg(n)},
                       {"invoiceType", n % 2 ? "VAT" : "COMMON"},
                       {"invoiceNumber", QStringLiteral("INV-%1").arg(n)},
                       {"invoiceTitle", QStringLiteral("抬头%1").arg(n)},
                       {"invoiceItem", "办公用品"},
                       {"invoiceAmount", 10.5 * n},
                       {"invoiceTime", "1765584000000"},
                       {"feightOrderNumber", QStringLiteral("SF-%1").arg(n)},
                       {"outboundNumber", QStringLiteral("OB-%1").arg(n)},
                       {"customerName", "北岸家居"}};
}

// `count` invoices numbered from `first`, of a total of `total`.
RouterReply page(int first, int count, int total)
{
    QJsonArray rows;
    for (int n = first; n < first + count; ++n)
        rows.append(invoice(n));
    return RouterReply::result(rows, total);
}

QString cell(Dialog &dialog, int row, int column)
{
    QTreeWidgetItem *item = listTree(dialog)->topLevelItem(row);
    return item ? item->text(column) : QStringLiteral("<no row>");
}

QString bar(Dialog &dialog)
{
    return textOf(dialog, "ledt_page_number") + " " + textOf(dialog, "lbl_total_page") + " of "
           + textOf(dialog, "lbl_totalCount");
}

void click(Dialog &dialog, const char *button)
{
    QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton);
}

} // namespace

class tst_DlgInvoice : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensEmptyWithoutAQuery();
    void searchSendsTheFilters_data();
    void searchSendsTheFilters();
    void typedDatesAreSearched_data();
    void typedDatesAreSearched();
    void rowsAndPaging();
    void pageSizes_data();
    void pageSizes();
    void failedQueryIsTold();
    void marksCheckedInvoicesInRowOrder();
    void scansWhileInvoicesAreMarked_data();
    void scansWhileInvoicesAreMarked();
    void strayKeyUnderTheMessageIsDropped();
    void switchEmptiesTheListWithoutAQuery();
    void escapeCloses();

private:
    // Three invoices listed, the second checked, the keyboard in the
    // waybill number field.
    std::unique_ptr<Dialog> openWithARowChecked();

    std::unique_ptr<PickingServiceFixture> fx;
};

void tst_DlgInvoice::init()
{
    fx = std::make_unique<PickingServiceFixture>();
    loginAccount = QStringLiteral("zhang@1001");
    passport = Passport(QJsonObject{{"id", "S1"}, {"createdBy", "user-7"}});
}

void tst_DlgInvoice::cleanup()
{
    fx.reset();
}

std::unique_ptr<Dialog> tst_DlgInvoice::openWithARowChecked()
{
    fx->service.setReply(kFind, page(1, 3, 3));
    auto dialog = openList<Dialog>();
    click(*dialog, "btn_search");
    clickRows(*dialog, {1});
    dialog->findChild<QLineEdit *>("ledt_freight_number")->setFocus();
    return dialog;
}

void tst_DlgInvoice::opensEmptyWithoutAQuery()
{
    auto dialog = openList<Dialog>();
    QCOMPARE(dialog->findChild<QDateEdit *>("date_end")->date(), QDate::currentDate());
    QCOMPARE(dialog->findChild<QDateEdit *>("date_begin")->date(), QDate::currentDate().addDays(-30));
    QCOMPARE(listTree(*dialog)->topLevelItemCount(), 0);
    QCOMPARE(textOf(*dialog, "ledt_page_size"), QStringLiteral("10"));
    QCOMPARE(bar(*dialog), QStringLiteral("1 页/1页 of 0"));
    QCOMPARE(textOf(*dialog, "lbl_check_count"), QStringLiteral("0"));
    QCOMPARE(textOf(*dialog, "lbl_search_type"), QStringLiteral("查询未打印"));
    QVERIFY(!dialog->findChild<QPushButton *>("btn_switch")->isChecked());
    // No button is the default, the title bar's included.
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
    QVERIFY(fx->service.journal().isEmpty());
}

void tst_DlgInvoice::searchSendsTheFilters_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("search button") << "button";
    QTest::newRow("F3 in the invoice number field") << "F3";
    QTest::newRow("printed switch on") << "switch";
}

void tst_DlgInvoice::searchSendsTheFilters()
{
    QFETCH(QString, how);
    auto dialog = openList<Dialog>();
    dialog->findChild<QDateEdit *>("date_begin")->setDate(QDate(2026, 11, 2));
    dialog->findChild<QDateEdit *>("date_end")->setDate(QDate(2026, 12, 1));
    auto *invoiceField = dialog->findChild<QLineEdit *>("ledt_invoice_number");
    invoiceField->setFocus();
    QTest::keyClicks(invoiceField, " INV-7 ");
    // Return in a filter field starts nothing and closes nothing.
    QTest::keyClick(invoiceField, Qt::Key_Return);
    QTest::keyClicks(dialog->findChild<QLineEdit *>("ledt_freight_number"), "  ");
    QVERIFY(dialog->isVisible());
    QVERIFY(fx->service.journal().isEmpty());

    if (how == "switch")
        click(*dialog, "btn_switch");
    if (how == "F3")
        QTest::keyClick(invoiceField, Qt::Key_F3);
    else
        click(*dialog, "btn_search");

    QCOMPARE(fx->service.calls(kFind).size(), 1);
    const RouterCall call = fx->service.lastCall(kFind);
    QVERIFY(call.signatureOk);
    // The blank filters are empty texts, which the client never puts on the wire.
    QCOMPARE(ownParams(call), (QJsonObject{{"startDate", "2026-11-02 00:00:00"},
                                           {"endDate", "2026-12-01 00:00:00"},
                                           {"pageSize", "10"},
                                           {"pageNumber", "1"},
                                           {"invoicingNumber", "INV-7"},
                                           {"isInvoice", how == "switch" ? "true" : "false"}}));
    QVERIFY(dialog->isVisible());
}

void tst_DlgInvoice::typedDatesAreSearched_data()
{
    QTest::addColumn<QString>("date");  // the one typed into, from 2026-11-16 (begin) or 2026-12-16 (end)
    QTest::addColumn<int>("clickedAt"); // the character clicked, in "yyyy-MM-dd"
    QTest::addColumn<bool>("twice");    // a double click, which selects the section's digits
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QList<int>>("gaps"); // before each key, as typeWithGaps takes them
    QTest::addColumn<QString>("typed");   // shown as the digits are typed
    QTest::addColumn<QString>("searched"); // shown once F3 was pressed, and sent

    QTest::newRow("the day clicked, two digits unevenly")
        << "date_begin" << 9 << false << "05" << QList<int>{0, 230} << "2026-11-05" << "2026-11-05";
    QTest::newRow("the month clicked, one digit")
        << "date_begin" << 6 << false << "3" << QList<int>{0} << "2026-03-16" << "2026-03-16";
    QTest::newRow("the end's day clicked, its first digit alone")
        << "date_end" << 8 << false << "2" << QList<int>{0} << "2026-12-2" << "2026-12-02";
    QTest::newRow("the year clicked, the whole date at 60 to 250 ms")
        << "date_begin" << 1 << false << "20251105" << QList<int>{0, 90, 250, 60, 140, 60, 180, 75} << "2025-11-05"
        << "2025-11-05";
    QTest::newRow("the day picked by a double click, its first digit alone")
        << "date_begin" << 9 << true << "1" << QList<int>{0} << "2026-11-1" << "2026-11-01";
}

// A person clicks into a section of a date and types its digits at their
// own pace, however unevenly, then presses F3: the digits replace the
// section, and the dates searched are those shown, one digit of a day or
// month too.
void tst_DlgInvoice::typedDatesAreSearched()
{
    QFETCH(QString, date);
    QFETCH(int, clickedAt);
    QFETCH(bool, twice);
    QFETCH(QString, digits);
    QFETCH(QList<int>, gaps);
    QFETCH(QString, typed);
    QFETCH(QString, searched);
    fx->service.setReply(kFind, page(1, 3, 3));
    auto dialog = openList<Dialog>();
    auto *begin = dialog->findChild<QDateEdit *>("date_begin");
    auto *end = dialog->findChild<QDateEdit *>("date_end");
    begin->setDate(QDate(2026, 11, 16));
    end->setDate(QDate(2026, 12, 16));
    auto *edit = dialog->findChild<QDateEdit *>(date);
    auto *text = edit->findChild<QLineEdit *>();
    // Where the text cursor falls just after that character.
    QPoint at(0, text->height() / 2);
    while (at.x() < text->width() && text->cursorPositionAt(at) <= clickedAt)
        at.rx()++;
    at.rx()--;
    QTest::mouseClick(text, Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(text, Qt::LeftButton, {}, at);
    QTRY_VERIFY(edit->hasFocus());

    typeWithGaps(dialog.get(), digits, gaps, -1);
    QCOMPARE(text->text(), typed);
    pressAsPerson(dialog.get(), Qt::Key_F3);

    QTRY_COMPARE(fx->service.calls(kFind).size(), 1);
    const QJsonObject sent = ownParams(fx->service.lastCall(kFind));
    QCOMPARE(text->text(), searched);
    QCOMPARE(sent.value(date == "date_begin" ? "startDate" : "endDate").toString(), searched + " 00:00:00");
    QCOMPARE(begin->text() + " " + end->text(),
             sent.value("startDate").toString().left(10) + " " + sent.value("endDate").toString().left(10));
    QVERIFY(fx->answerer.shown().isEmpty());
}

void tst_DlgInvoice::rowsAndPaging()
{
    fx->service.script(kFind, page(1, 10, 25));
    QJsonArray odd;
    odd.append(QJsonObject{{"id", "V0"}, {"invoiceTime", 5}}); // amount and texts missing
    auto dialog = openList<Dialog>();
    click(*dialog, "btn_search");

    QTreeWidget *tree = listTree(*dialog);
    QCOMPARE(tree->topLevelItemCount(), 10);
    QCOMPARE(bar(*dialog), QStringLiteral("1 页/3页 of 25"));
    QCOMPARE(tree->topLevelItem(0)->data(0, Qt::UserRole).toString(), QStringLiteral("V1"));
    const QString time = QDateTime::fromMSecsSinceEpoch(1765584000000).toString("yyyy-MM-dd hh:mm");
    const QStringList first = {time, "北岸家居", "SF-1", "OB-1", "增值税\nINV-1", "10.50", "抬头1", "办公用品"};
    for (int column = 1; column <= 8; ++column)
        QCOMPARE(cell(*dialog, 0, column), first.at(column - 1));
    QCOMPARE(cell(*dialog, 1, 5), QStringLiteral("普通发票\nINV-2"));

    // A cell click selects its row and leaves the box alone.
    clickCell(tree, 3, 2);
    QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem *>{tree->topLevelItem(3)});
    QVERIFY(checkedRows(*dialog).isEmpty());

    auto sentPages = [&] {
        QStringList pages;
        for (const RouterCall &call : fx->service.calls(kFind))
            pages << call.params.value("pageNumber").toString();
        return pages;
    };
    fx->service.script(kFind, page(11, 10, 25));
    click(*dialog, "btn_next");
    fx->service.script(kFind, page(21, 5, 25));
    click(*dialog, "btn_last");
    QCOMPARE(bar(*dialog), QStringLiteral("3 页/3页 of 25"));
    click(*dialog, "btn_next"); // past the last page: nothing sent
    click(*dialog, "btn_last");
    fx->service.script(kFind, page(1, 10, 25));
    click(*dialog, "btn_first");
    click(*dialog, "btn_pre"); // before the first page: nothing sent
    click(*dialog, "btn_first");
    QCOMPARE(sentPages(), QStringList({"1", "2", "3", "1"}));

    // A typed page past the end asks for the last one.
    fx->service.script(kFind, page(21, 5, 25));
    typeAndReturn(*dialog, "ledt_page_number", "7");
    QCOMPARE(sentPages().last(), QStringLiteral("3"));
    QCOMPARE(bar(*dialog), QStringLiteral("3 页/3页 of 25"));
    QCOMPARE(tree->topLevelItemCount(), 5);

    // Missing values give empty cells and "0.00"; a missing total gives one page.
    fx->service.script(kFind, RouterReply::json(QJsonObject{{"result", odd}}));
    click(*dialog, "btn_search");
    QCOMPARE(tree->topLevelItemCount(), 1);
    const QStringList empty = {"", "", "", "", "\n", "0.00", "", ""};
    for (int column = 1; column <= 8; ++column)
        QCOMPARE(cell(*dialog, 0, column), empty.at(column - 1));
    QCOMPARE(bar(*dialog), QStringLiteral("1 页/1页 of 0"));
    QVERIFY(fx->answerer.shown().isEmpty());
}

void tst_DlgInvoice::pageSizes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");  // empty: none
    QTest::addColumn<QString>("sentSize"); // empty: nothing sent

    QTest::newRow("zero refused") << "0" << kMinSize << "";
    QTest::newRow("negative refused") << "-3" << kMinSize << "";
    QTest::newRow("text keeps the last size") << "abc"
                                              << ""
                                              << "10";
    QTest::newRow("empty keeps the last size") << ""
                                               << ""
                                               << "10";
    QTest::newRow("five") << "5"
                          << ""
                          << "5";
    QTest::newRow("above 200 warned, then sent") << "201" << kMaxSize << "201";
}

void tst_DlgInvoice::pageSizes()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, sentSize);

    fx->service.script(kFind, page(1, 10, 25));
    auto dialog = openList<Dialog>();
    click(*dialog, "btn_search");
    clickRows(*dialog, {2});
    fx->service.clearJournal();

    fx->service.script(kFind, page(1, 5, 25));
    auto *size = dialog->findChild<QLineEdit *>("ledt_page_size");
    size->clear();
    QTest::keyClicks(size, typed);
    click(*dialog, "btn_search");
    click(*dialog, "btn_next");
    click(*dialog, "btn_last");

    const QStringList shown = fx->messages();
    if (message.isEmpty())
        QVERIFY(shown.isEmpty());
    else
        QVERIFY(!shown.isEmpty() && shown.first() == message);
    QCOMPARE(size->text(), typed); // the field keeps what was typed
    if (sentSize.isEmpty()) {
        // Refused before anything is cleared or sent.
        QVERIFY(fx->service.journal().isEmpty());
        QCOMPARE(listTree(*dialog)->topLevelItemCount(), 10);
        QCOMPARE(checkedRows(*dialog), QList<int>{2});
        QCOMPARE(bar(*dialog), QStringLiteral("1 页/3页 of 25"));
    } else {
        const QList<RouterCall> calls = fx->service.calls(kFind);
        QVERIFY(!calls.isEmpty());
        QCOMPARE(calls.first().params.value("pageSize").toString(), sentSize);
        QCOMPARE(calls.first().params.value("pageNumber").toString(), QStringLiteral("1"));
    }
}

void tst_DlgInvoice::failedQueryIsTold()
{
    fx->service.script(kFind, page(1, 10, 25));
    auto dialog = openList<Dialog>();
    click(*dialog, "btn_search");
    clickRows(*dialog, {0});

    fx->service.script(kFind, RouterReply::error("31", "日期范围过大"));
    click(*dialog, "btn_search");
    QCOMPARE(fx->messages(), QStringList{"发票查询失败!\n日期范围过大"});
    QCOMPARE(listTree(*dialog)->topLevelItemCount(), 0);
    QCOMPARE(textOf(*dialog, "lbl_check_count"), QStringLiteral("0"));
    QCOMPARE(bar(*dialog), QStringLiteral("1 页/1页 of 0"));

    // No service text: the step and the code.
    fx->service.script(kFind, RouterReply::raw("<html>bad gateway</html>"));
    click(*dialog, "btn_search");
    QCOMPARE(fx->messages().last(), QStringLiteral("发票查询失败!（服务器回复无法解析，错误代码 -1）"));
}

namespace {

// Counts the print centre windows shown while it lives.
class ShowWatch : public QObject
{
public:
    ShowWatch() { qApp->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<Varo_Dlg_Print *>(watched))
            ++count;
        return false;
    }
};

} // namespace

void tst_DlgInvoice::marksCheckedInvoicesInRowOrder()
{
    // Rows 2 and 4 carry the same id: each contributes the record stored last.
    QJsonArray rows;
    for (int n = 1; n <= 6; ++n)
        rows.append(invoice(n));
    QJsonObject twin = invoice(9);
    twin.insert("id", "V2");
    rows[3] = twin;
    fx->service.script(kFind, RouterReply::result(rows, 6));
    auto dialog = openList<Dialog>();
    click(*dialog, "btn_print");
    QCOMPARE(fx->messages(), QStringList{"打印的发票不能为零个, 请选择需要打印的发票!"});
    QVERIFY(fx->service.journal().isEmpty());

    click(*dialog, "btn_search");
    clickRows(*dialog, {4, 0, 3});
    QCOMPARE(textOf(*dialog, "lbl_check_count"), QStringLiteral("3"));
    {
        // The print centre's invoice operation runs without its window.
        ShowWatch centreShown;
        click(*dialog, "btn_print");
        QCOMPARE(centreShown.count, 0);
    }

    QCOMPARE(fx->service.calls(kMark).size(), 1);
    const QJsonObject sent = fx->service.lastCall(kMark).params;
    QCOMPARE(sent.value("ids").toArray(), QJsonArray({"V1", "V2", "V5"}));
    QCOMPARE(sent.value("isInvoiced").toString(), QStringLiteral("true"));
    QCOMPARE(sent.value("invoiceUserId").toString(), QStringLiteral("user-7"));
    QCOMPARE(sent.value("invoiceUserName").toString(), QStringLiteral("zhang"));
    QCOMPARE(fx->messages().last(), QStringLiteral("发票已打印完成"));
    // Not queried again: the rows and checks stay.
    QCOMPARE(fx->service.calls(kFind).size(), 1);
    QCOMPARE(checkedRows(*dialog), (QList<int>{0, 3, 4}));
    QTRY_VERIFY(dialog->isActiveWindow());

    // A refused marking is told; the checks stay for another try.
    fx->service.script(kMark, RouterReply::error("93", "发票已作废"));
    click(*dialog, "btn_print");
    QCOMPARE(fx->messages().last(), QStringLiteral("发票打印出错,请重试\n发票已作废"));
    QCOMPARE(checkedRows(*dialog), (QList<int>{0, 3, 4}));
}

void tst_DlgInvoice::scansWhileInvoicesAreMarked_data()
{
    QTest::addColumn<bool>("onButton"); // 打印发票 has the keyboard, as after a click
    QTest::addColumn<QStringList>("scans");
    QTest::addColumn<QStringList>("told"); // in the stations' message
    QTest::newRow("one number") << false << QStringList{"INV-7"} << QStringList{};
    QTest::newRow("two numbers: the first stands, both told")
        << false << QStringList{"INV-7", "INV-8"} << QStringList{"INV-7", "INV-8"};
    QTest::newRow("one number, the button with the keyboard") << true << QStringList{"INV-7"} << QStringList{};
}

// Numbers scanned while the checked invoices are marked wait for the
// invoice number field, wherever the keyboard was (物流单号 here, or the
// button): the first one stands there selected, never searched.
void tst_DlgInvoice::scansWhileInvoicesAreMarked()
{
    QFETCH(bool, onButton);
    QFETCH(QStringList, scans);
    QFETCH(QStringList, told);
    auto dialog = openWithARowChecked();
    auto *freight = dialog->findChild<QLineEdit *>("ledt_freight_number");
    auto *field = dialog->findChild<QLineEdit *>("ledt_invoice_number");
    fx->service.script(kMark, RouterReply::result({}).heldUntilReleased());
    fx->answerer.expect(Varo_Dlg_Message::TYPE_INFO, "发票已打印完成", DialogAnswerer::Right);
    if (!told.isEmpty())
        fx->answerer.expect(Varo_Dlg_Message::TYPE_INFO, unhandledText(told), DialogAnswerer::Right);

    auto *print = dialog->findChild<QPushButton *>("btn_print");
    if (onButton)
        print->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), onButton ? static_cast<QWidget *>(print) : freight);

    QVERIFY(whileHeld(
        fx->service, kMark, dialog.get(), [&] { print->click(); },
        [&] {
            for (const QString &scan : scans)
                typeAsScanner(dialog.get(), scan);
        }));
    QTRY_COMPARE(field->text(), scans.first());
    QCOMPARE(field->selectedText(), scans.first());
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(fx->answerer.messageTexts(),
             QStringList{"发票已打印完成"} + (told.isEmpty() ? QStringList{} : QStringList{unhandledText(told)}));
    QCOMPARE(fx->service.calls(kFind).size(), 1);
    QCOMPARE(fx->service.calls(kMark).size(), 1);
}

// A key touched by mistake while 发票已打印完成 is up, and the operator's
// Return two seconds later: the Return answers the message; one character
// is never a number, so it is dropped with the error tone, offered nowhere
// and put in no field.
void tst_DlgInvoice::strayKeyUnderTheMessageIsDropped()
{
    FakeGuardClock clock;
    RecordingSoundPlayer sounds;
    auto dialog = openWithARowChecked();
    auto *field = dialog->findChild<QLineEdit *>("ledt_freight_number");
    typeAsScanner(dialog.get(), "SF-1"); // Return in a filter field asks nothing
    const QString done = QStringLiteral("发票已打印完成");
    fx->answerer.expect(Varo_Dlg_Message::TYPE_INFO, done, DialogAnswerer::LeaveOpen);
    bool openAfterKey = false;
    bool answered = false;
    const WhenMessageShown operatorTypes(
        dialog.get(), done, [&] { return fx->answerer.messageTexts().contains(done); },
        [&](Varo_Dlg_Message *message) {
            clock.advance(Varo_KeyGuard::kGraceMs);
            typeAsPerson(dialog.get(), "7", false);
            openAfterKey = message->isVisible();
            clock.advance(2000);
            pauseTyping(2000);
            pressAsPerson(dialog.get(), Qt::Key_Return);
            answered = !message->isVisible();
            if (!answered) // closed all the same, so that the test goes on
                QTest::mouseClick(message->findChild<QPushButton *>("btn_right"), Qt::LeftButton);
        });
    dialog->findChild<QPushButton *>("btn_print")->click(); // the keyboard stays in the field

    QVERIFY(openAfterKey);
    QVERIFY(answered);
    QTRY_COMPARE(sounds.errorTones(), 1);
    QCOMPARE(fx->answerer.messageTexts(), QStringList{done});
    QCOMPARE(field->text(), QStringLiteral("SF-1"));
    for (const char *other : {"ledt_invoice_number", "ledt_outbound_number"})
        QCOMPARE(textOf(*dialog, other), QString());
    QCOMPARE(fx->service.calls(kFind).size(), 1);
    QCOMPARE(fx->service.calls(kMark).size(), 1);
}

void tst_DlgInvoice::switchEmptiesTheListWithoutAQuery()
{
    fx->service.script(kFind, page(1, 10, 25));
    auto dialog = openList<Dialog>();
    click(*dialog, "btn_search");
    clickRows(*dialog, {1, 2});
    fx->service.clearJournal();

    click(*dialog, "btn_switch");
    QCOMPARE(textOf(*dialog, "lbl_search_type"), QStringLiteral("查询已打印"));
    QCOMPARE(listTree(*dialog)->topLevelItemCount(), 0);
    QCOMPARE(bar(*dialog), QStringLiteral("1 页/1页 of 0"));
    QCOMPARE(textOf(*dialog, "lbl_check_count"), QStringLiteral("0"));
    QVERIFY(fx->service.journal().isEmpty());
    click(*dialog, "btn_switch");
    QCOMPARE(textOf(*dialog, "lbl_search_type"), QStringLiteral("查询未打印"));
    QVERIFY(fx->service.journal().isEmpty());
}

void tst_DlgInvoice::escapeCloses()
{
    Dialog dialog;
    const int result = runWhileShown(
        dialog, [&] { return dialog.exec(); },
        [&] {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            QTest::keyClick(dialog.findChild<QLineEdit *>("ledt_outbound_number"), Qt::Key_Return);
            QTest::keyClick(dialog.findChild<QLineEdit *>("ledt_outbound_number"), Qt::Key_Escape);
        });
    QCOMPARE(result, -1);
    QVERIFY(fx->service.journal().isEmpty());
}

QTEST_MAIN(tst_DlgInvoice)
#include "tst_dlg_invoice.moc"
