// The list frame composed into a list-like dialog with a scripted query:
// which page each paging action asks for under each option, the switch that
// empties the list, checks kept across a query or not, columns that follow
// the header bar, no push button ever the default one, and what becomes of
// a number scanned while the query waits behind its cover, or while a window
// opened from the list works: it stands in the list's number field,
// whichever widget had the keyboard.

#include "tests/support/DialogAnswerer.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/ListTestHelpers.h"
#include "tests/support/PointerGestures.h"
#include "widgets/Varo_Dlg_Http.h"
#include "widgets/Varo_Dlg_Message.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_ListFrame.h"
#include "widgets/Varo_ScanRoute.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace varo::test;

namespace {

// A list dialog as the forms build them: header bar, tree, page bar and
// switch; its query serves `total` rows of ids "0".. and records each page.
struct FrameWindow
{
    QDialog dialog;
    QTreeWidget *tree = new QTreeWidget;
    QWidget *headBar = new QWidget;
    QCheckBox *selectAll = new QCheckBox;
    QLabel *headA = new QLabel(QStringLiteral("单号"));
    QLabel *headB = new QLabel(QStringLiteral("名称"));
    QLabel *count = new QLabel;
    QLabel *total = new QLabel;
    QLabel *pages = new QLabel;
    QLabel *caption = new QLabel(QStringLiteral("查询未打印"));
    QLineEdit *size = new QLineEdit(QStringLiteral("10"));
    QLineEdit *number = new QLineEdit(QStringLiteral("1"));
    QPushButton *first = new QPushButton(QStringLiteral("|<"));
    QPushButton *previous = new QPushButton(QStringLiteral("<"));
    QPushButton *next = new QPushButton(QStringLiteral(">"));
    QPushButton *last = new QPushButton(QStringLiteral(">|"));
    QPushButton *search = new QPushButton(QStringLiteral("查询F3"));
    QPushButton *printedSwitch = new QPushButton;
    QLineEdit *filter = new QLineEdit; // first in the tab order, as a list's filters are
    QLineEdit *numberField = new QLineEdit(QStringLiteral("OLD-1"));
    Varo_ListFrame *frame = nullptr;
    int serviceTotal = 35;
    QList<int> sent;
    // When set, each query waits behind a busy cover while this runs.
    std::function<void()> meanwhile;

    FrameWindow()
    {
        auto *main = new QVBoxLayout(&dialog);
        auto *heads = new QHBoxLayout(headBar);
        heads->setContentsMargins(0, 0, 0, 0);
        selectAll->setFixedWidth(60);
        heads->addWidget(selectAll);
        heads->addWidget(headA, 1);
        heads->addWidget(headB, 2);
        main->addWidget(filter);
        main->addWidget(numberField);
        main->addWidget(caption);
        main->addWidget(printedSwitch);
        main->addWidget(search);
        main->addWidget(headBar);
        main->addWidget(tree);
        for (QWidget *widget :
             std::initializer_list<QWidget *>{size, total, count, first, previous, number, pages, next, last})
            main->addWidget(widget);
        printedSwitch->setCheckable(true);
        tree->setColumnCount(3);
        tree->header()->hide();
        new QTreeWidgetItem(tree, {QString(), QStringLiteral("sample row of the form")});
        frame = new Varo_ListFrame(&dialog,
                                   {main,
                                    tree,
                                    {selectAll, headA, headB},
                                    selectAll,
                                    count,
                                    size,
                                    number,
                                    total,
                                    pages,
                                    first,
                                    previous,
                                    next,
                                    last,
                                    search,
                                    printedSwitch,
                                    caption,
                                    numberField},
                                   SLOT(reject()));
        frame->setQuery([this](int page, int pageSize) {
            sent << page;
            if (meanwhile) {
                Varo_Dlg_Http cover(QStringLiteral("查询中..."), &dialog);
                QTimer::singleShot(0, &cover, [&] {
                    meanwhile();
                    cover.finish(0);
                });
                cover.exec();
            }
            frame->beginRows();
            const int from = (page - 1) * pageSize;
            for (int i = from; i < qMin(serviceTotal, from + pageSize); ++i)
                frame->addRow(QString::number(i), {QStringLiteral("row %1").arg(i)});
            frame->endRows();
            return serviceTotal;
        });
    }
    // The page bar as a finished query left it: `page` of a 35-row list.
    void showPage(int page)
    {
        frame->pages().goTo(1);
        frame->pages().goTo(page);
        sent.clear();
    }
};

// A list opened over a window with a home of its own (the main window): on
// screen before the list is made, as the list's opener.
struct ListOverAWindow
{
    QDialog below;
    bool belowShown = (new Varo_ScanHome(&below), showActive(below));
    FrameWindow w;

    bool shown() { return belowShown && showActive(w.dialog); }
};

enum Option { Plain, FromFirst, SkipShown, SizeFieldSilent, FiltersRefused };
enum Action { Search, First, Previous, Next, Last, PageReturn, SizeReturn };

} // namespace

Q_DECLARE_METATYPE(Option)
Q_DECLARE_METATYPE(Action)

class tst_ListFrame : public QObject
{
    Q_OBJECT

private slots:
    void pagingAsksForThePage_data();
    void pagingAsksForThePage();
    void switchEmptiesWithoutAQuery();
    void checksKeptAcrossAQueryOnlyWhenAsked_data();
    void checksKeptAcrossAQueryOnlyWhenAsked();
    void columnsFollowTheHeaderBarAndNoButtonIsDefault();
    void numberScannedWhileTheQueryWaits_data();
    void numberScannedWhileTheQueryWaits();
    void numberScannedWhileAWindowOpenedFromItWorks_data();
    void numberScannedWhileAWindowOpenedFromItWorks();
    void opensWithTheKeyboardInItsNumberField();
    void keyPressedDuringAScanSeesTheFieldAsItWas();
    void escapeDuringAScanBegunUnderTheCoverTellsItWhole();
    void keysThatActAsItOpensActOnceItIsFree_data();
    void keysThatActAsItOpensActOnceItIsFree();
    void secondClickOnTheNumberPlacesTheCursor_data();
    void secondClickOnTheNumberPlacesTheCursor();
};

void tst_ListFrame::pagingAsksForThePage_data()
{
    QTest::addColumn<Option>("option");
    QTest::addColumn<int>("shown");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QList<int>>("asked");
    QTest::newRow("search: the page shown") << Plain << 3 << Search << QList<int>{3};
    QTest::newRow("search from the first page") << FromFirst << 3 << Search << QList<int>{1};
    QTest::newRow("first") << Plain << 3 << First << QList<int>{1};
    QTest::newRow("first on it, asked again") << Plain << 1 << First << QList<int>{1};
    QTest::newRow("first on it, skipped") << SkipShown << 1 << First << QList<int>{};
    QTest::newRow("last") << SkipShown << 2 << Last << QList<int>{4};
    QTest::newRow("last on it, skipped") << SkipShown << 4 << Last << QList<int>{};
    QTest::newRow("previous") << Plain << 3 << Previous << QList<int>{2};
    QTest::newRow("previous on page 1") << Plain << 1 << Previous << QList<int>{};
    QTest::newRow("next on the last page") << Plain << 4 << Next << QList<int>{};
    QTest::newRow("return in the page field") << Plain << 2 << PageReturn << QList<int>{2};
    QTest::newRow("return in the size field") << Plain << 2 << SizeReturn << QList<int>{2};
    QTest::newRow("return in a silent size field") << SizeFieldSilent << 2 << SizeReturn << QList<int>{};
    QTest::newRow("refused filters: nothing") << FiltersRefused << 2 << Next << QList<int>{};
    QTest::newRow("refused filters: no search") << FiltersRefused << 2 << Search << QList<int>{};
}

void tst_ListFrame::pagingAsksForThePage()
{
    QFETCH(Option, option);
    QFETCH(int, shown);
    QFETCH(Action, action);
    QFETCH(QList<int>, asked);
    FrameWindow w;
    w.frame->setSearchFromFirstPage(option == FromFirst);
    w.frame->setSkipShownPage(option == SkipShown);
    w.frame->setSizeFieldQueries(option != SizeFieldSilent);
    w.showPage(shown);
    if (option == FiltersRefused)
        w.frame->setFilterCheck([] { return false; });
    QPushButton *const buttons[] = {w.search, w.first, w.previous, w.next, w.last};
    if (action == PageReturn || action == SizeReturn)
        QTest::keyClick(action == PageReturn ? w.number : w.size, Qt::Key_Return);
    else
        QTest::mouseClick(buttons[action], Qt::LeftButton);
    QCOMPARE(w.sent, asked);
    QCOMPARE(w.pages->text(), QStringLiteral("页/4页"));
}

void tst_ListFrame::switchEmptiesWithoutAQuery()
{
    FrameWindow w;
    w.showPage(2);
    clickCheck(w.tree, 1);
    QCOMPARE(w.count->text(), QStringLiteral("1"));
    QSignalSpy resets(w.frame, &Varo_ListFrame::listReset);
    QTest::mouseClick(w.printedSwitch, Qt::LeftButton);
    QVERIFY(w.frame->printedMode());
    QCOMPARE(w.caption->text(), QStringLiteral("查询已打印"));
    QCOMPARE(w.tree->topLevelItemCount(), 0);
    QCOMPARE(w.count->text() + " " + w.number->text() + " " + w.pages->text() + " " + w.total->text(),
             QStringLiteral("0 1 页/1页 0"));
    QCOMPARE(resets.count(), 1);
    QVERIFY(w.sent.isEmpty());
    QTest::mouseClick(w.printedSwitch, Qt::LeftButton);
    QCOMPARE(w.caption->text(), QStringLiteral("查询未打印"));
}

void tst_ListFrame::checksKeptAcrossAQueryOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QString>("after");
    QTest::newRow("kept") << true << "-x-x------";
    QTest::newRow("not kept") << false << "----------";
}

void tst_ListFrame::checksKeptAcrossAQueryOnlyWhenAsked()
{
    QFETCH(bool, keep);
    QFETCH(QString, after);
    FrameWindow w;
    w.frame->setKeepChecks(keep);
    w.showPage(1);
    QCOMPARE(w.tree->topLevelItem(0)->text(1), QStringLiteral("row 0")); // the form's sample row is gone
    clickChecks(w.tree, {1, 3});
    QTest::mouseClick(w.search, Qt::LeftButton);
    QCOMPARE(checkMarks(w.tree), after);
    QCOMPARE(w.frame->checkedItems().size(), after.count('x'));
    QCOMPARE(w.count->text(), QString::number(after.count('x')));
}

void tst_ListFrame::columnsFollowTheHeaderBarAndNoButtonIsDefault()
{
    FrameWindow w;
    w.dialog.setWindowState(Qt::WindowNoState);
    w.dialog.resize(700, 500);
    QVERIFY(QTest::qWaitFor([&] { return w.dialog.width() == 700; }));
    QVERIFY(QTest::qWaitFor([&] { return w.tree->header()->sectionSize(1) == w.headA->width(); }));
    QCOMPARE(w.tree->header()->sectionSize(0), 60);
    const int narrow = w.headA->width();
    w.dialog.resize(900, 500);
    QVERIFY(QTest::qWaitFor([&] { return w.headA->width() > narrow; }));
    QCOMPARE(w.tree->header()->sectionSize(1), w.headA->width());
    for (QPushButton *button : w.dialog.findChildren<QPushButton *>())
        QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->text()));
    // Return in a field clicks nothing.
    QSignalSpy searches(w.search, &QPushButton::clicked);
    QTest::keyClick(w.number, Qt::Key_Return);
    QCOMPARE(searches.count(), 0);
}

void tst_ListFrame::numberScannedWhileTheQueryWaits_data()
{
    // Who has the keyboard when F3 searches; what is typed into the cover
    // ("\n" a Return) and after it; what the number field shows then,
    // whether it is selected, and the numbers a message tells of.
    QTest::addColumn<bool>("inField");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("underMessage"); // scanned while the message that tells them is up
    QTest::newRow("nothing") << true << "" << "" << "OLD-1" << true << "" << "";
    QTest::newRow("a number") << true << "SF-2\n" << "" << "SF-2" << true << "" << "";
    QTest::newRow("two numbers: the first stands, both told") << true << "SF-2\nSF-3\n"
                                                              << ""
                                                              << "SF-2" << true << "SF-2\nSF-3" << "";
    QTest::newRow("two told, a scan under the message: it stands") << true << "SF-2\nSF-3\n"
                                                                   << ""
                                                                   << "SF-4" << true << "SF-2\nSF-3" << "SF-4";
    QTest::newRow("a lone Return") << true << "\n" << "" << "OLD-1" << true << "" << "";
    QTest::newRow("a number going on after the cover") << true << "SF-" << "24" << "SF-24" << false << "" << "";
    QTest::newRow("the keyboard elsewhere: it stands in the number field") << false << "SF-2\n"
                                                                           << ""
                                                                           << "SF-2" << true << "" << "";
}

// The scanner does not stop while the list queries: what it typed into the
// cover waits for the list's number field, whichever widget had the
// keyboard, and its Return asks nothing.
void tst_ListFrame::numberScannedWhileTheQueryWaits()
{
    QFETCH(bool, inField);
    QFETCH(QString, meanwhile);
    QFETCH(QString, after);
    QFETCH(QString, field);
    QFETCH(bool, selected);
    QFETCH(QString, told);
    QFETCH(QString, underMessage);
    DialogAnswerer answerer;
    FrameWindow w;
    w.dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.dialog));
    w.showPage(1);
    const QString telling = unhandledText({told});
    if (!underMessage.isEmpty())
        answerer.expect(Varo_Dlg_Message::TYPE_INFO, telling, DialogAnswerer::LeaveOpen);
    const WhenMessageShown scanUnderIt(
        &w.dialog, telling, [&] { return !underMessage.isEmpty() && answerer.messageTexts().contains(telling); },
        [&](Varo_Dlg_Message *shown) {
            typeAsScanner(&w.dialog, underMessage);
            QTest::mouseClick(shown->findChild<QPushButton *>("btn_right"), Qt::LeftButton);
            // The program gets to what the close set off before the
            // message's own loop has returned, as it may on a real display.
            QCoreApplication::sendPostedEvents();
        });
    QWidget *keyboard = inField ? static_cast<QWidget *>(w.numberField) : w.tree;
    keyboard->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), keyboard);
    bool typed = false;
    w.meanwhile = [&] {
        const QStringList scans = meanwhile.split(QLatin1Char('\n'));
        for (int i = 0; i < scans.size(); ++i) {
            if (!scans.at(i).isEmpty() || i + 1 < scans.size())
                typeAsScanner(&w.dialog, scans.at(i), i + 1 < scans.size());
        }
        typed = true;
    };

    pressAsPerson(&w.dialog, Qt::Key_F3);
    QVERIFY(typed);
    QCOMPARE(w.sent, QList<int>{1});
    w.meanwhile = nullptr;
    QTRY_COMPARE(w.numberField->text(), field.left(field.size() - after.size()));
    if (!after.isEmpty())
        typeAsScanner(&w.dialog, after);
    QCOMPARE(w.numberField->text(), field);
    QCOMPARE(w.numberField->selectedText(), selected ? field : QString());
    QTRY_COMPARE(QApplication::focusWidget(), w.numberField);
    // What the field cannot show is said, never dropped.
    QTRY_COMPARE(answerer.messageTexts(), told.isEmpty() ? QStringList() : QStringList{telling});
    // Only F3 queried: no Return typed meanwhile or after asked again.
    QCOMPARE(w.sent, QList<int>{1});
}

void tst_ListFrame::numberScannedWhileAWindowOpenedFromItWorks_data()
{
    // Whether the list's number field had the keyboard as the window
    // opened (else a button the operator clicked had it); each scan as
    // "where:number": right behind the click that opens the window (before
    // it is on screen), once it showed but before it has the keyboard, while
    // it prints (a long step), under its busy cover, or while it asks; what
    // the list's number field shows after it closed, and the numbers a
    // message tells of.
    QTest::addColumn<bool>("inField");
    QTest::addColumn<QStringList>("scans");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("told");
    QTest::newRow("a number while it prints") << true << QStringList{"step:SF-2"} << "SF-2"
                                              << "";
    QTest::newRow("a number under its busy cover") << true << QStringList{"call:SF-2"} << "SF-2"
                                                   << "";
    QTest::newRow("a number while it asks") << true << QStringList{"question:SF-2"} << "SF-2"
                                            << "";
    QTest::newRow("two numbers: the first in the field, both told")
        << true << QStringList{"step:SF-2", "call:SF-3"} << "SF-2"
        << "SF-2\nSF-3";
    QTest::newRow("three numbers, one in each")
        << true << QStringList{"question:SF-2", "step:SF-3", "call:SF-4"} << "SF-2"
        << "SF-2\nSF-3\nSF-4";
    QTest::newRow("a number while it prints, opened by a click") << false << QStringList{"step:SF-2"} << "SF-2"
                                                                 << "";
    QTest::newRow("two numbers, opened by a click") << false << QStringList{"question:SF-2", "call:SF-3"} << "SF-2"
                                                    << "SF-2\nSF-3";
    QTest::newRow("a number right behind the click that opens it")
        << false << QStringList{"behind:SF-2"} << "SF-2"
        << "";
    QTest::newRow("a number once it showed, before it has the keyboard")
        << false << QStringList{"shown:SF-2"} << "SF-2"
        << "";
    QTest::newRow("right behind the click, then while it prints")
        << true << QStringList{"behind:SF-2", "step:SF-3"} << "SF-2"
        << "SF-2\nSF-3";
    // Typed 0.2 s after it showed, with the keyboard, and handled only after
    // its grace: the program was busy as it opened.
    QTest::newRow("a number in its grace, handled late") << false << QStringList{"late:SF-2"} << "SF-2"
                                                         << "";
    QTest::newRow("two numbers in its grace, handled late: the first stands, both told")
        << false << QStringList{"late:SF-2", "late:SF-3"} << "SF-2"
        << "SF-2\nSF-3";
}

// A window opened from the list with no scan field of its own (the print
// centre) keeps what is scanned while it prints or asks and hands it to the
// list once it closes: the first into the number field, selected and not
// searched, whichever widget had the keyboard; more are all told, none
// dropped.
void tst_ListFrame::numberScannedWhileAWindowOpenedFromItWorks()
{
    QFETCH(bool, inField);
    QFETCH(QStringList, scans);
    QFETCH(QString, field);
    QFETCH(QString, told);
    FakeGuardClock clock;
    DialogAnswerer answerer;
    const QString asked = QStringLiteral("是否打印?");
    answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, asked, DialogAnswerer::LeaveOpen);
    FrameWindow w;
    w.dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.dialog));
    w.showPage(1);
    QWidget *keyboard = inField ? static_cast<QWidget *>(w.numberField) : w.search;
    keyboard->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), keyboard);

    QDialog centre(&w.dialog);
    new Varo_ScanHome(&centre);
    centre.resize(400, 300);
    const auto scanAt = [&](const QString &when) {
        return [&, when](QWidget *window) {
            for (const QString &scan : qAsConst(scans))
                if (scan.section(QLatin1Char(':'), 0, 0) == when)
                    typeAsScanner(window, scan.section(QLatin1Char(':'), 1), true,
                                  when == "behind" ? Delivery::Queued : Delivery::Now);
        };
    };
    const AtFirstShow behind(QDialog::staticMetaObject, AtFirstShow::Showing, scanAt("behind"));
    const AtFirstShow shown(QDialog::staticMetaObject, AtFirstShow::OnScreen, scanAt("shown"));
    bool typed = false;
    runWhileShown(
        centre, [&] { return centre.exec(); },
        [&] {
            // What the window system queued as it showed has come.
            QCoreApplication::processEvents();
            if (scans.first().startsWith("late:")) {
                QTRY_VERIFY(centre.isActiveWindow());
                QStringList numbers;
                for (const QString &scan : qAsConst(scans))
                    numbers << scan.section(QLatin1Char(':'), 1);
                typeAsScannerHandledLate(&centre, numbers, clock);
                QVERIFY(handedOutByNow());
            }
            for (const QString &scan : qAsConst(scans)) {
                const QString where = scan.section(QLatin1Char(':'), 0, 0);
                const QString number = scan.section(QLatin1Char(':'), 1);
                if (where == "behind" || where == "shown" || where == "late")
                    continue;
                if (where == "step") {
                    Varo_KeyGuard::SyncStep printing;
                    typeAsScanner(&centre, number);
                } else if (where == "call") {
                    Varo_Dlg_Http cover(QStringLiteral("打印中..."), &centre);
                    runWhileShown(
                        cover, [&] { return cover.exec(); },
                        [&] {
                            typeAsScanner(&centre, number);
                            cover.finish(0);
                        });
                } else {
                    Varo_Dlg_Message question(Varo_Dlg_Message::TYPE_QUESTION, asked, &centre);
                    runWhileShown(
                        question, [&] { return question.exec(); },
                        [&] {
                            clock.advance(Varo_KeyGuard::kGraceMs);
                            typeAsScanner(&centre, number);
                            QTest::mouseClick(question.findChild<QPushButton *>(QStringLiteral("btn_right")),
                                              Qt::LeftButton);
                        });
                }
                clock.advance(Varo_KeyGuard::kGraceMs);
            }
            typed = true;
            centre.done(1);
        });
    QVERIFY(typed);

    QTRY_COMPARE(w.numberField->text(), field);
    QCOMPARE(w.numberField->selectedText(), field);
    QTRY_COMPARE(QApplication::focusWidget(), w.numberField);
    const auto toldAfter = [&] {
        QStringList texts = answerer.messageTexts();
        texts.removeAll(asked);
        return texts;
    };
    QTRY_COMPARE(toldAfter(), told.isEmpty() ? QStringList() : QStringList{unhandledText({told})});
    // Put there, not searched.
    QVERIFY(w.sent.isEmpty());
}

// A list opens ready for a scan: its number field has the keyboard, so the
// first number scanned goes there, not to a filter or a button.
void tst_ListFrame::opensWithTheKeyboardInItsNumberField()
{
    FrameWindow w;
    w.numberField->clear();
    QVERIFY(showActive(w.dialog));
    QTRY_COMPARE(QApplication::focusWidget(), w.numberField);

    typeAsScanner(&w.dialog, QStringLiteral("ZT7300000081"));
    QCOMPARE(w.numberField->text(), QStringLiteral("ZT7300000081"));
    QCOMPARE(w.filter->text(), QString());
    QVERIFY(w.sent.isEmpty());
}

// F3 pressed a quarter of a second into a scan at 46 ms a key searches
// what the number field held before the scan, never the number left there
// with half the scan glued to it; the scan goes on whole in the field.
void tst_ListFrame::keyPressedDuringAScanSeesTheFieldAsItWas()
{
    FakeGuardClock clock;
    FrameWindow w; // its number field holds OLD-1
    QVERIFY(showActive(w.dialog));
    w.numberField->setFocus();
    w.numberField->end(false);
    QStringList searched;
    w.meanwhile = [&] { searched << w.numberField->text(); };
    typeAtPace(&w.dialog, QStringLiteral("ZT7300"), 46, false);
    pressDuringTyping(&w.dialog, Qt::Key_F3, 20);
    typeOnAtPace(&w.dialog, QStringLiteral("000005"), 46);

    QTRY_COMPARE(w.sent.size(), 1);
    QCOMPARE(searched, QStringList{QStringLiteral("OLD-1")});
    QTRY_COMPARE(w.numberField->text(), QStringLiteral("ZT7300000005"));
    QCOMPARE(w.sent.size(), 1);
}

// Scans typed while the list searched: one whole, the next going on after
// the search; Escape pressed during it closes the list at once. The window
// below tells the first, and the second, whose rest is typed under that
// message, once it has ended: never its halves.
void tst_ListFrame::escapeDuringAScanBegunUnderTheCoverTellsItWhole()
{
    FakeGuardClock clock;
    DialogAnswerer answerer;
    ListOverAWindow list;
    QVERIFY(list.shown());
    QDialog &below = list.below;
    FrameWindow &w = list.w;
    clock.advance(Varo_KeyGuard::kGraceMs);
    w.numberField->setFocus();
    const QString first = QStringLiteral("ZT7300000013");
    const QString number = QStringLiteral("ZT7300000017");
    w.meanwhile = [&] {
        typeAsScanner(&w.dialog, first);
        pauseTyping(2000);
        typeAtPace(&w.dialog, number.left(1), 42, false);
    };
    pressAsPerson(&w.dialog, Qt::Key_F3);
    QCOMPARE(w.sent.size(), 1);
    w.meanwhile = nullptr;
    const QString told = unhandledText({first});
    answerer.expect(Varo_Dlg_Message::TYPE_INFO, told, DialogAnswerer::LeaveOpen);
    const WhenMessageShown rest(
        &below, QString(), [&] { return !answerer.messageTexts().isEmpty(); },
        [&](Varo_Dlg_Message *shown) {
            typeOnAtPace(&below, number.mid(9), 42);
            QTest::mouseClick(shown->findChild<QPushButton *>("btn_right"), Qt::LeftButton);
        });

    typeOnAtPace(&w.dialog, number.mid(1, 8), 42, false);
    pressDuringTyping(&w.dialog, Qt::Key_Escape, 41);
    QTRY_VERIFY(!w.dialog.isVisible());
    QTRY_COMPARE(answerer.messageTexts(), (QStringList{told, unhandledText({number})}));
    QCOMPARE(w.sent.size(), 1);
}

void tst_ListFrame::keysThatActAsItOpensActOnceItIsFree_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("after"); // ms after it showed, within its grace
    QTest::addColumn<bool>("scan"); // a scan follows the key, still in the grace
    QTest::addColumn<int>("during"); // of the scan's keys, this many come before the key
    QTest::newRow("F3 as it shows") << int(Qt::Key_F3) << 0 << false << 0;
    QTest::newRow("F3 0.2 s after") << int(Qt::Key_F3) << 200 << false << 0;
    QTest::newRow("Escape as it shows") << int(Qt::Key_Escape) << 0 << false << 0;
    QTest::newRow("Escape 0.2 s after") << int(Qt::Key_Escape) << 200 << false << 0;
    QTest::newRow("F3, then a scan") << int(Qt::Key_F3) << 100 << true << 0;
    QTest::newRow("Escape, then a scan") << int(Qt::Key_Escape) << 100 << true << 0;
    QTest::newRow("F3 during a scan") << int(Qt::Key_F3) << 100 << true << 1;
    QTest::newRow("Escape during a scan") << int(Qt::Key_Escape) << 100 << true << 1;
}

// F3 or Escape pressed as a list opens over the window it was opened from
// is kept with the keys typed then, and acts once the list is free: one
// search, or the list closed; never dropped, never sooner. A scan typed
// after it, or during which it was pressed, comes after it: it stands in the
// number field once the search of what stood there is done, or goes back
// with the closed list and is told there.
void tst_ListFrame::keysThatActAsItOpensActOnceItIsFree()
{
    QFETCH(int, key);
    QFETCH(int, after);
    QFETCH(bool, scan);
    QFETCH(int, during);
    FakeGuardClock clock;
    DialogAnswerer answerer;
    ListOverAWindow list;
    QVERIFY(list.shown());
    FrameWindow &w = list.w;
    clock.advance(after);
    const QString number = QStringLiteral("ZT7300000005");
    QStringList searched;
    w.meanwhile = [&] { searched << w.numberField->text(); };
    if (during > 0) {
        typeAtPace(&w.dialog, number.left(during), 31, false);
        pressDuringTyping(&w.dialog, Qt::Key(key), 20);
        typeOnAtPace(&w.dialog, number.mid(during), 31);
    } else {
        pressAsPerson(&w.dialog, Qt::Key(key));
    }
    if (scan && during == 0) {
        clock.advance(20);
        typeAsScanner(&w.dialog, number);
    }
    QVERIFY(handedOutByNow());
    QVERIFY(w.sent.isEmpty());
    QVERIFY(w.dialog.isVisible());

    clock.advance(Varo_KeyGuard::kGraceMs);
    if (key == Qt::Key_F3) {
        QTRY_COMPARE(w.sent.size(), 1);
        QCOMPARE(searched, QStringList{QStringLiteral("OLD-1")});
        QVERIFY(w.dialog.isVisible());
        if (scan) {
            QTRY_COMPARE(w.numberField->text(), number);
            QCOMPARE(w.numberField->selectedText(), number);
        }
        QCOMPARE(answerer.messageTexts(), QStringList());
    } else {
        QTRY_VERIFY(!w.dialog.isVisible());
        QVERIFY(w.sent.isEmpty());
        if (scan)
            QTRY_COMPARE(answerer.messageTexts(), QStringList{unhandledText({number})});
    }
}

void tst_ListFrame::secondClickOnTheNumberPlacesTheCursor_data()
{
    secondClickRows();
}

// A number standing selected in the list's number field, as after a search:
// a first click on it leaves it selected, a second places the cursor where
// it falls, to edit, however soon it follows. The number stays as it was.
void tst_ListFrame::secondClickOnTheNumberPlacesTheCursor()
{
    QFETCH(int, after);
    FrameWindow w;
    QVERIFY(showActive(w.dialog));
    const QString number = QStringLiteral("PK20261213002");
    w.numberField->setText(number);
    w.numberField->setFocus();
    w.numberField->selectAll();
    QTRY_COMPARE(QApplication::focusWidget(), w.numberField);

    const int fell = clickTwiceInTheMiddle(w.numberField, after);

    QVERIFY(fell > 0 && fell < number.size());
    QCOMPARE(w.numberField->cursorPosition(), fell);
    QCOMPARE(w.numberField->selectedText(), QString());
    QCOMPARE(w.numberField->text(), number);
    QVERIFY(w.sent.isEmpty());
}

QTEST_MAIN(tst_ListFrame)
#include "tst_listframe.moc"
