// The shared page bar and row checks of the paged lists, driven through a
// scripted query: which pages are sent, what the bar shows, what a refused
// size leaves behind; and F3 reaching the search button from a focused field.

#include "tests/support/DialogAnswerer.h"
#include "widgets/Varo_PagedList.h"
#include "widgets/Varo_SearchKey.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

using varo::test::DialogAnswerer;

namespace {

const QString kMin = QStringLiteral("每页单据数量最少为1张,请重新设置!");
const QString kMax = QStringLiteral("每页单据数量最多为200张,请重新设置!");

// A page bar and a tree whose query answers `total` rows, of which the
// asked page holds its share; every sent page is recorded.
struct Bench
{
    QWidget window;
    QLineEdit size{"10"}, number{"1"};
    QLabel total{"0"}, pages{"0"}, count{"0"};
    QTreeWidget tree;
    QCheckBox selectAll;
    Varo_PagedList list;
    Varo_ListChecks checks{&tree, &selectAll, &count};
    int serviceTotal = 0;
    bool fail = false;
    QList<int> sent;

    Bench()
    {
        list.setFields({&size, &number, &total, &pages});
        list.setBeforeQuery([this] { checks.remember(); });
        list.setQuery([this](int page, int pageSize) {
            sent << page;
            tree.clear();
            checks.beginFill();
            if (fail)
                return -1;
            const int first = (page - 1) * pageSize;
            for (int i = first; i < qMin(serviceTotal, first + pageSize); ++i) {
                auto *item = new QTreeWidgetItem(&tree);
                checks.addRow(item, QString::number(i));
            }
            checks.endFill();
            return serviceTotal;
        });
    }
    bool isChecked(int row) { return checks.isChecked(tree.topLevelItem(row)); }
    void check(int row, bool on) { checks.setChecked(tree.topLevelItem(row), on); }
    QString bar() const { return number.text() + "/" + pages.text() + " of " + total.text(); }
};

} // namespace

class tst_PagedList : public QObject
{
    Q_OBJECT

private slots:
    void navigationNeverSendsOutsideRange_data();
    void navigationNeverSendsOutsideRange();
    void shrunkListRequeriesLastPageOnce();
    void failedQueryShowsPageOneOfOne();
    void refusedSizeLeavesEverything_data();
    void refusedSizeLeavesEverything();
    void checksSurviveRequeryAndSelectAllFollows();
    void searchKeyWorksFromFocusedField();
    void validatorsAndPageCountWords();
};

void tst_PagedList::navigationNeverSendsOutsideRange_data()
{
    QTest::addColumn<QString>("typed"); // page field before the action
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<int>>("sent");
    QTest::addColumn<QString>("bar");

    // 35 rows of 10: 4 pages, starting from a first query of page 1.
    QTest::newRow("last") << "1"
                          << "last" << QList<int>{4} << "4/4 of 35";
    QTest::newRow("next on last does nothing") << "4"
                                               << "next" << QList<int>{} << "4/4 of 35";
    QTest::newRow("previous on first does nothing") << "1"
                                                    << "previous" << QList<int>{} << "1/4 of 35";
    QTest::newRow("previous") << "3"
                              << "previous" << QList<int>{2} << "2/4 of 35";
    QTest::newRow("next") << "2"
                          << "next" << QList<int>{3} << "3/4 of 35";
    QTest::newRow("typed past end clamped") << "9"
                                            << "search" << QList<int>{4} << "4/4 of 35";
    QTest::newRow("typed zero clamped") << "0"
                                        << "search" << QList<int>{1} << "1/4 of 35";
    QTest::newRow("typed letters read as 0") << "x"
                                             << "search" << QList<int>{1} << "1/4 of 35";
    QTest::newRow("first") << "3"
                           << "first" << QList<int>{1} << "1/4 of 35";
}

void tst_PagedList::navigationNeverSendsOutsideRange()
{
    QFETCH(QString, typed);
    QFETCH(QString, action);
    Bench b;
    b.serviceTotal = 35;
    QVERIFY(b.list.search());
    b.sent.clear();
    b.number.setText(typed);
    if (action == "last")
        b.list.last();
    else if (action == "next")
        b.list.next();
    else if (action == "previous")
        b.list.previous();
    else if (action == "first")
        b.list.first();
    else
        b.list.search();
    QTEST(b.sent, "sent");
    QTEST(b.bar(), "bar");
}

void tst_PagedList::shrunkListRequeriesLastPageOnce()
{
    Bench b;
    b.serviceTotal = 35;
    b.number.setText("4");
    b.list.search(); // before any reply only page 1 is known
    b.list.last();
    b.sent.clear();
    b.serviceTotal = 12; // the service now holds 2 pages
    b.list.search();
    QCOMPARE(b.sent, (QList<int>{4, 2}));
    QCOMPARE(b.bar(), QString("2/2 of 12"));
    QCOMPARE(b.tree.topLevelItemCount(), 2);

    b.sent.clear();
    b.serviceTotal = 0; // nothing left: one more query of page 1, no loop
    b.list.search();
    QCOMPARE(b.sent, (QList<int>{2, 1}));
    QCOMPARE(b.bar(), QString("1/1 of 0"));
}

void tst_PagedList::failedQueryShowsPageOneOfOne()
{
    Bench b;
    b.serviceTotal = 35;
    b.list.last();
    b.list.last();
    b.fail = true;
    b.sent.clear();
    b.list.search();
    QCOMPARE(b.sent, QList<int>{4}); // a failure is not retried
    QCOMPARE(b.bar(), QString("1/1 of 0"));
}

void tst_PagedList::refusedSizeLeavesEverything_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("message");
    QTest::newRow("zero") << "0" << kMin;
    QTest::newRow("empty") << "" << kMin;
    QTest::newRow("letters") << "abc" << kMin;
    QTest::newRow("negative") << "-5" << kMin;
    QTest::newRow("201") << "201" << kMax;
    // Past int's range is still too many, never too few.
    QTest::newRow("beyond int") << "99999999999999" << kMax;
}

void tst_PagedList::refusedSizeLeavesEverything()
{
    QFETCH(QString, size);
    QFETCH(QString, message);
    Bench b;
    b.serviceTotal = 35;
    b.list.search();
    b.check(1, true);
    b.sent.clear();

    DialogAnswerer answerer;
    b.size.setText(size);
    for (auto action : {&Varo_PagedList::search, &Varo_PagedList::next, &Varo_PagedList::last})
        QVERIFY(!(b.list.*action)());
    QVERIFY(answerer.waitForShown(3));
    for (const auto &shown : answerer.shown())
        QCOMPARE(shown.text, message);
    QVERIFY(b.sent.isEmpty());
    QCOMPARE(b.tree.topLevelItemCount(), 10);
    QVERIFY(b.isChecked(1));
    QCOMPARE(b.count.text(), QString("1"));
    QCOMPARE(b.bar(), QString("1/4 of 35"));
}

void tst_PagedList::checksSurviveRequeryAndSelectAllFollows()
{
    Bench b;
    b.serviceTotal = 3;
    b.list.search();
    b.check(0, true);
    b.check(2, true);
    QCOMPARE(b.count.text(), QString("2"));
    QVERIFY(!b.selectAll.isChecked());
    b.check(1, true); // the last unchecked row by hand
    QVERIFY(b.selectAll.isChecked());

    QSignalSpy toggles(&b.selectAll, &QCheckBox::toggled);
    b.list.search(); // the same rows come back checked; select-all set once
    QCOMPARE(b.checks.checkedItems().size(), 3);
    QCOMPARE(b.count.text(), QString("3"));
    QVERIFY(b.selectAll.isChecked());
    QCOMPARE(toggles.count(), 0);

    b.check(0, false);
    QVERIFY(!b.selectAll.isChecked());
    QCOMPARE(b.count.text(), QString("2"));

    b.selectAll.setChecked(true);
    QCOMPARE(b.checks.checkedItems().size(), 3);
    QCOMPARE(b.count.text(), QString("3"));
    b.selectAll.setChecked(false);
    QCOMPARE(b.checks.checkedItems().size(), 0);
    QCOMPARE(b.count.text(), QString("0"));

    // A page change keeps only the checks of rows on the new page.
    b.serviceTotal = 25;
    b.list.first();
    b.check(4, true);
    b.list.next();
    QCOMPARE(b.checks.checkedItems().size(), 0);
    QCOMPARE(b.count.text(), QString("0"));
}

void tst_PagedList::searchKeyWorksFromFocusedField()
{
    if (Varo_SearchKey::nativePathActive())
        QSKIP("the native path handles F3 here");
    QDialog dialog;
    auto *field = new QLineEdit(&dialog);
    auto *search = new QPushButton("查询F3", &dialog);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(field);
    layout->addWidget(search);
    QVERIFY(Varo_SearchKey::install(&dialog, search));
    QVERIFY(!Varo_SearchKey::handleNative("xcb_generic_event_t", nullptr, search));
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    field->setFocus();
    QSignalSpy clicks(search, &QPushButton::clicked);
    QTest::keyClick(field, Qt::Key_F3);
    QCOMPARE(clicks.count(), 1);
    search->blockSignals(true); // a search already running starts nothing
    QTest::keyClick(field, Qt::Key_F3);
    QCOMPARE(clicks.count(), 1);
}

void tst_PagedList::validatorsAndPageCountWords()
{
    Bench b;
    b.list.setFields({&b.size, &b.number, &b.total, &b.pages, QStringLiteral("页/%1页")});
    b.list.installValidators();
    b.serviceTotal = 35;
    b.list.search();
    QCOMPARE(b.pages.text(), QString("页/4页"));
    b.list.reset();
    QCOMPARE(b.pages.text(), QString("页/1页"));

    // Typed as the operator would: a leading zero, a sign or a letter is
    // never taken; one digit is a whole entry.
    for (QLineEdit *field : {&b.size, &b.number}) {
        field->clear();
        QTest::keyClicks(field, "0-x5");
        QCOMPARE(field->text(), QString("5"));
        QVERIFY(field->hasAcceptableInput());
        QTest::keyClicks(field, "07");
        QCOMPARE(field->text(), QString("507"));
    }
    b.size.setText("507"); // the range is still checked on every action
    DialogAnswerer answerer;
    QVERIFY(!b.list.search());
    QVERIFY(answerer.waitForShown(1));
    QCOMPARE(answerer.shown().first().text, kMax);
}

QTEST_MAIN(tst_PagedList)
#include "tst_pagedlist.moc"
