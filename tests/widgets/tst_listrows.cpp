// Rows drawn from data, driven as the operator drives them: clicks select
// exactly one row, Up and Down move it, a check click toggles only its row
// and moves nothing, a cell's text is selected by mouse and keyboard and
// copied, stars toggle, the context menu names its cell, and badges and
// checks are painted from the items' roles, and Space ticks the current
// row's check from the keyboard.

#include "tests/support/KeyTyping.h"
#include "tests/support/ListTestHelpers.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_ListRows.h"
#include "widgets/Varo_PagedList.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

using namespace varo::test;

namespace {

const QColor kDone(47, 200, 105);
const QColor kOpen(220, 69, 0);

// A window with a tree of `count` rows: a check in column 0, "row N" and a
// long text in columns 1 and 2, badges and a star in column 3.
struct RowsWindow
{
    QWidget window;
    QTreeWidget *tree;
    QCheckBox *selectAll;
    QLabel *count;
    Varo_ListRows *rows;
    Varo_ListChecks *checks;

    explicit RowsWindow(int rowCount = 30)
    {
        auto *layout = new QVBoxLayout(&window);
        selectAll = new QCheckBox(&window);
        count = new QLabel(QStringLiteral("0"), &window);
        tree = new QTreeWidget(&window);
        layout->addWidget(selectAll);
        layout->addWidget(count);
        layout->addWidget(tree);
        tree->setColumnCount(4);
        tree->setRootIsDecorated(false);
        tree->header()->resizeSection(0, 60);
        tree->header()->resizeSection(1, 120);
        tree->header()->resizeSection(2, 160);
        rows = new Varo_ListRows(tree);
        checks = new Varo_ListChecks(tree, selectAll, count, 0, &window);
        fill(rowCount);
        window.resize(600, 400);
        window.show();
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
    }

    void fill(int rowCount)
    {
        checks->remember();
        tree->clear();
        checks->beginFill();
        for (int i = 0; i < rowCount; ++i) {
            auto *item = new QTreeWidgetItem(tree);
            checks->addRow(item, QString::number(i));
            Varo_ListRows::setCell(item, 1, QStringLiteral("row %1").arg(i));
            Varo_ListRows::setCell(item, 2, QStringLiteral("长的单元格文字 %1 还有更多更多更多的文字在后面").arg(i),
                                   QStringLiteral("tip %1").arg(i));
            Varo_ListRows::setBadges(item, 3, {{QStringLiteral("快"), kDone}, {QStringLiteral("拣"), kOpen}});
            Varo_ListRows::setStar(item, 3, i == 1);
        }
        checks->endFill();
    }

    QTreeWidgetItem *row(int i) const { return tree->topLevelItem(i); }
};

} // namespace

class tst_ListRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<QTreeWidgetItem *>(); }
    void clickSelectsExactlyThatRow_data();
    void clickSelectsExactlyThatRow();
    void upAndDownMoveTheSelectedRow_data();
    void upAndDownMoveTheSelectedRow();
    void checkClickTogglesOnlyItsRow();
    void checkOfHalfHiddenLastRowIsChecked();
    void checksSurviveRequeryOfTwoHundred();
    void spaceTicksTheCurrentRowOnce_data();
    void spaceTicksTheCurrentRowOnce();
    void keyboardSelectsAndCopiesCellText();
    void mouseDragSelectsCellText();
    void editorGoesWithTheRows();
    void starTogglesWithoutSelecting();
    void contextMenuNamesItsCellAndCopiesShownText();
    void badgesStarAndChecksArePainted();
    void bandedCellShowsOneLinePerBand();
    void cellFontDecidesWhatFits();
};

void tst_ListRows::clickSelectsExactlyThatRow_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("editorOpens");
    QTest::newRow("text, left") << 1 << int(Qt::LeftButton) << true;
    QTest::newRow("long text, left") << 2 << int(Qt::LeftButton) << true;
    QTest::newRow("text, right") << 1 << int(Qt::RightButton) << false;
    QTest::newRow("badges, left") << 3 << int(Qt::LeftButton) << false;
}

void tst_ListRows::clickSelectsExactlyThatRow()
{
    QFETCH(int, column);
    QFETCH(int, button);
    QFETCH(bool, editorOpens);
    RowsWindow w;
    clickCell(w.tree, 4, 1);
    clickCell(w.tree, 2, column, Qt::MouseButton(button));
    QCOMPARE(selectedRowNumbers(w.tree), QList<int>{2});
    QCOMPARE(checkMarks(w.tree).count('x'), 0);
    QCOMPARE(w.rows->textEditor() != nullptr, editorOpens);
    if (editorOpens) {
        // The whole text, not the elided one.
        QCOMPARE(w.rows->textEditor()->text(), w.row(2)->text(column));
        QVERIFY(w.rows->textEditor()->isReadOnly());
        QVERIFY(w.rows->textEditor()->hasFocus());
    }
}

void tst_ListRows::upAndDownMoveTheSelectedRow_data()
{
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("selected");
    QTest::newRow("down after row 1") << 1 << QList<int>{Qt::Key_Down} << 2;
    QTest::newRow("up after row 1") << 1 << QList<int>{Qt::Key_Up} << 0;
    QTest::newRow("down twice") << 1 << QList<int>{Qt::Key_Down, Qt::Key_Down} << 3;
    QTest::newRow("up at the top") << 0 << QList<int>{Qt::Key_Up} << 0;
    QTest::newRow("down at the bottom") << 29 << QList<int>{Qt::Key_Down} << 29;
    QTest::newRow("down then up") << 5 << QList<int>{Qt::Key_Down, Qt::Key_Up} << 5;
}

void tst_ListRows::upAndDownMoveTheSelectedRow()
{
    QFETCH(int, clicked);
    QFETCH(QList<int>, keys);
    QFETCH(int, selected);
    RowsWindow w;
    w.tree->scrollToItem(w.row(clicked));
    clickCell(w.tree, clicked, 1);
    for (int key : keys)
        keyToFocus(Qt::Key(key));
    QCOMPARE(selectedRowNumbers(w.tree), QList<int>{selected});
    // The text editor went along, so the next key still moves the row.
    QVERIFY(w.rows->textEditor());
    QCOMPARE(w.rows->textEditor()->text(), w.row(selected)->text(1));

    // From the tree itself as well.
    w.rows->closeTextEditor();
    w.tree->setFocus();
    keyToFocus(selected > 0 ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(selectedRowNumbers(w.tree), QList<int>{selected > 0 ? selected - 1 : selected + 1});
}

void tst_ListRows::checkClickTogglesOnlyItsRow()
{
    RowsWindow w;
    clickCell(w.tree, 3, 1);
    const int scrolled = w.tree->verticalScrollBar()->value();
    QSignalSpy toggles(w.checks, &Varo_ListChecks::checkToggled);
    clickCheck(w.tree, 5);
    QCOMPARE(checkMarks(w.tree).left(7), QString("-----x-"));
    QCOMPARE(w.count->text(), QString("1"));
    QCOMPARE(toggles.count(), 1);
    // Neither the selection nor the scroll position moved.
    QCOMPARE(selectedRowNumbers(w.tree), QList<int>{3});
    QCOMPARE(w.tree->verticalScrollBar()->value(), scrolled);

    clickCheck(w.tree, 5);
    QCOMPARE(checkMarks(w.tree).count('x'), 0);
    QCOMPARE(w.count->text(), QString("0"));
    // A double click toggles twice, as a check box does.
    QTest::mouseDClick(w.tree->viewport(), Qt::LeftButton, {}, checkArea(w.tree, 2).center());
    QCOMPARE(selectedRowNumbers(w.tree), QList<int>{3});

    // A right click checks nothing.
    QTest::mouseClick(w.tree->viewport(), Qt::RightButton, {}, checkArea(w.tree, 6).center());
    QVERIFY(!rowChecked(w.tree, 6));

    // Select-all mirrors the rows and checks them all.
    w.selectAll->setChecked(true);
    QCOMPARE(checkMarks(w.tree).count('x'), 30);
    QCOMPARE(w.count->text(), QString("30"));
    clickCheck(w.tree, 0);
    QVERIFY(!w.selectAll->isChecked());
    clickCheck(w.tree, 0);
    QVERIFY(w.selectAll->isChecked());
}

void tst_ListRows::checkOfHalfHiddenLastRowIsChecked()
{
    RowsWindow w;
    // Five and a half rows in view: the sixth only partly.
    const int rowHeight = w.tree->visualItemRect(w.row(0)).height();
    const int target = rowHeight * 5 + rowHeight / 2;
    w.tree->setFixedHeight(target + w.tree->height() - w.tree->viewport()->height());
    QVERIFY(QTest::qWaitFor([&] { return w.tree->viewport()->height() == target; }));
    const QRect viewport = w.tree->viewport()->rect();
    int last = 0;
    while (last + 1 < w.tree->topLevelItemCount() && w.tree->visualItemRect(w.row(last + 1)).top() < viewport.bottom())
        ++last;
    const QRect cell = w.tree->visualItemRect(w.row(last));
    QVERIFY2(cell.bottom() > viewport.bottom(), "the window shows whole rows only");
    const int scrolled = w.tree->verticalScrollBar()->value();
    const QPoint at(checkArea(w.tree, last).center().x(), (cell.top() + viewport.bottom()) / 2);
    QTest::mouseClick(w.tree->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(rowChecked(w.tree, last));
    QCOMPARE(checkMarks(w.tree).count('x'), 1);
    QCOMPARE(w.tree->verticalScrollBar()->value(), scrolled);
    QVERIFY(selectedRowNumbers(w.tree).isEmpty());
}

void tst_ListRows::checksSurviveRequeryOfTwoHundred()
{
    RowsWindow w(200);
    clickChecks(w.tree, {0, 1});
    w.checks->setChecked(w.row(150), true);
    w.checks->setChecked(w.row(199), true);
    w.fill(200);
    QCOMPARE(checkedRowNumbers(w.tree), (QList<int>{0, 1, 150, 199}));
    QCOMPARE(w.count->text(), QString("4"));
    QCOMPARE(w.checks->checkedItems().size(), 4);
    w.fill(100); // rows that left the page leave the checks with them
    QCOMPARE(checkedRowNumbers(w.tree), (QList<int>{0, 1}));
    QCOMPARE(w.count->text(), QString("2"));
}

void tst_ListRows::spaceTicksTheCurrentRowOnce_data()
{
    // How the keyboard came to the row, how Space was pressed, the row it
    // acts on, and whether that row ends ticked.
    QTest::addColumn<QString>("reached");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("Tab into the list, tap") << "tab" << "tap" << 0 << true;
    QTest::newRow("Tab into the list, held") << "tab" << "held" << 0 << true;
    QTest::newRow("row clicked, tap") << "row" << "tap" << 2 << true;
    QTest::newRow("row clicked, held") << "row" << "held" << 2 << true;
    QTest::newRow("row clicked, tapped twice") << "row" << "twice" << 2 << false;
    // No letter of a typing: it ticks once the run's short pause has passed,
    // without waiting for the second that ends a person's typing.
    QTest::newRow("row clicked, tap, the clock at a run's pause") << "row" << "tap, a run's pause" << 2 << true;
    QTest::newRow("cell text open, tap") << "text" << "tap" << 1 << true;
    QTest::newRow("cell text open, held") << "text" << "held" << 1 << true;
    QTest::newRow("cell text open, held twice") << "text" << "held twice" << 1 << false;
}

// Space on the current row works its check as a click does: the other two
// rows are ticked first, so the select-all box follows the third.
void tst_ListRows::spaceTicksTheCurrentRowOnce()
{
    QFETCH(QString, reached);
    QFETCH(QString, press);
    QFETCH(int, row);
    QFETCH(bool, ticked);
    RowsWindow w(3);
    QList<int> others = {0, 1, 2};
    others.removeOne(row);
    clickChecks(w.tree, others);
    QCOMPARE(w.count->text(), QString("2"));
    if (reached == "tab") {
        w.selectAll->setFocus();
        pressAsPerson(&w.window, Qt::Key_Tab);
        QTRY_VERIFY(w.tree->hasFocus());
    } else {
        // The badges cell opens no text; a text cell does, and has the keys.
        clickCell(w.tree, row, reached == "row" ? 3 : 1);
        QCOMPARE(w.rows->textEditor() != nullptr, reached == "text");
    }
    const QList<int> selected = selectedRowNumbers(w.tree);
    QSignalSpy toggles(w.checks, &Varo_ListChecks::checkToggled);
    std::optional<FakeGuardClock> clock;
    if (press == "tap, a run's pause")
        clock.emplace();

    const int presses = press == "twice" || press == "held twice" ? 2 : 1;
    for (int i = 0; i < presses; ++i) {
        if (press.startsWith("held"))
            holdKey(&w.window, Qt::Key_Space, 6);
        else
            pressAsPerson(&w.window, Qt::Key_Space);
    }
    if (clock)
        clock->advance(Varo_KeyGuard::kRunGapMs * 2);
    // A Space on a list may reach it a moment late; its repeats never do.
    QTRY_COMPARE(toggles.count(), presses);
    QCOMPARE(rowChecked(w.tree, row), ticked);
    QCOMPARE(checkedRowNumbers(w.tree).size(), ticked ? 3 : 2);
    QCOMPARE(w.count->text(), ticked ? QString("3") : QString("2"));
    QCOMPARE(w.selectAll->isChecked(), ticked);
    // Space ticks; it neither selects nor moves a row.
    QCOMPARE(selectedRowNumbers(w.tree), selected);
    QCOMPARE(w.tree->currentItem(), w.row(row));
}

void tst_ListRows::keyboardSelectsAndCopiesCellText()
{
    RowsWindow w;
    QApplication::clipboard()->clear();
    clickCell(w.tree, 3, 2);
    QLineEdit *editor = w.rows->textEditor();
    QVERIFY(editor);
    keyToFocus(Qt::Key_Home);
    for (int i = 0; i < 7; ++i)
        keyToFocus(Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(editor->selectedText(), QString("长的单元格文字"));
    keyToFocus(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("长的单元格文字"));
    keyToFocus(Qt::Key_End, Qt::ShiftModifier);
    keyToFocus(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), w.row(3)->text(2));
    // Nothing was checked by the typing, and the row stayed selected.
    QCOMPARE(checkMarks(w.tree).count('x'), 0);
    QCOMPARE(selectedRowNumbers(w.tree), QList<int>{3});
}

void tst_ListRows::mouseDragSelectsCellText()
{
    RowsWindow w;
    const QRect cell = w.tree->visualRect(w.tree->model()->index(2, 1));
    dragIn(w.tree->viewport(), QPoint(cell.left() + 3, cell.center().y()), QPoint(cell.right() - 2, cell.center().y()));
    QVERIFY(w.rows->textEditor());
    QCOMPARE(w.rows->textEditor()->selectedText(), QString("row 2"));
    QCOMPARE(selectedRowNumbers(w.tree), QList<int>{2});

    // "全选" through the rows: the whole text of that cell only.
    QLineEdit *editor = w.rows->selectCellText(w.row(7), 2);
    QCOMPARE(editor->selectedText(), w.row(7)->text(2));
    QCOMPARE(checkMarks(w.tree).count('x'), 0);
}

void tst_ListRows::editorGoesWithTheRows()
{
    RowsWindow w;
    clickCell(w.tree, 1, 1);
    QVERIFY(w.rows->textEditor());
    w.fill(30); // a new query: no editor over a row that is gone
    QVERIFY(!w.rows->textEditor());
    clickCell(w.tree, 2, 1);
    QVERIFY(w.rows->textEditor());
    w.rows->selectRow(w.row(5)); // another row selected by the list
    QVERIFY(!w.rows->textEditor());
    clickCell(w.tree, 4, 1);
    delete w.row(4);
    QVERIFY(!w.rows->textEditor());
}

void tst_ListRows::starTogglesWithoutSelecting()
{
    RowsWindow w;
    QSignalSpy stars(w.rows, &Varo_ListRows::starToggled);
    const QRect cell = w.tree->visualRect(w.tree->model()->index(1, 3));
    const QPoint star = w.rows->delegate()->starRect(cell, 2).center();
    QTest::mouseClick(w.tree->viewport(), Qt::LeftButton, {}, star);
    QCOMPARE(stars.count(), 1);
    QCOMPARE(stars.at(0).at(0).value<QTreeWidgetItem *>(), w.row(1));
    QCOMPARE(stars.at(0).at(1).toBool(), false);
    QVERIFY(!Varo_ListRows::isStarred(w.row(1), 3));
    QVERIFY(selectedRowNumbers(w.tree).isEmpty());
    QTest::mouseClick(w.tree->viewport(), Qt::LeftButton, {}, star);
    QVERIFY(Varo_ListRows::isStarred(w.row(1), 3));
    QCOMPARE(stars.count(), 2);
    // A press on the star released elsewhere toggles nothing.
    dragIn(w.tree->viewport(), star, star + QPoint(0, 3 * cell.height()));
    QCOMPARE(stars.count(), 2);
}

void tst_ListRows::contextMenuNamesItsCellAndCopiesShownText()
{
    RowsWindow w;
    QSignalSpy menus(w.rows, &Varo_ListRows::cellMenuRequested);
    const QPoint at = cellCentre(w.tree, 2, 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, w.tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(w.tree->viewport(), &event);
    QCOMPARE(menus.count(), 1);
    QCOMPARE(menus.at(0).at(0).value<QTreeWidgetItem *>(), w.row(2));
    QCOMPARE(menus.at(0).at(1).toInt(), 2);

    // "复制" copies what the cell shows: elided here, whole where it fits.
    w.rows->copyCell(w.row(2), 2);
    const QString shown = QApplication::clipboard()->text();
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    QVERIFY(w.row(2)->text(2).startsWith(shown.left(shown.size() - 1)));
    w.rows->copyCell(w.row(2), 1);
    QCOMPARE(QApplication::clipboard()->text(), QString("row 2"));

    // A list's own shortening is what shows and what is copied.
    w.rows->delegate()->setElider(2, [](const QModelIndex &index, const QFontMetrics &, int) {
        return index.data().toString().left(3) + QStringLiteral("…共9张");
    });
    w.rows->copyCell(w.row(2), 2);
    QCOMPARE(QApplication::clipboard()->text(), QString("长的单…共9张"));

    // The menu is asked for from the open text editor, too.
    clickCell(w.tree, 4, 1);
    QLineEdit *editor = w.rows->textEditor();
    QContextMenuEvent onEditor(QContextMenuEvent::Mouse, editor->rect().center(),
                               editor->mapToGlobal(editor->rect().center()));
    QApplication::sendEvent(editor, &onEditor);
    QCOMPARE(menus.count(), 2);
    QCOMPARE(menus.at(1).at(0).value<QTreeWidgetItem *>(), w.row(4));
}

void tst_ListRows::badgesStarAndChecksArePainted()
{
    RowsWindow w;
    w.checks->setChecked(w.row(0), true);
    const QImage shot = w.tree->viewport()->grab().toImage();
    const QRect cell = w.tree->visualRect(w.tree->model()->index(0, 3));
    // The first badge green, the second red, both 30 wide with a gap.
    QCOMPARE(QColor(shot.pixel(cell.left() + 2, cell.center().y())), kDone);
    QCOMPARE(QColor(shot.pixel(cell.left() + 42, cell.center().y())), kOpen);
    QVERIFY(QColor(shot.pixel(cell.left() + 35, cell.center().y())) != kDone);
    // The checked row's check differs from an unchecked one's.
    const QRect on = checkArea(w.tree, 0);
    const QRect off = checkArea(w.tree, 1);
    QVERIFY(shot.copy(on) != shot.copy(off.translated(0, 0)));
    const QRect off2 = checkArea(w.tree, 2);
    QCOMPARE(shot.copy(off), shot.copy(off2));
}

void tst_ListRows::bandedCellShowsOneLinePerBand()
{
    QTreeWidget tree;
    tree.setColumnCount(2);
    Varo_ListRows rows(&tree);
    rows.setUniformRowHeights(false);
    auto *single = new QTreeWidgetItem(&tree);
    Varo_ListRows::setBands(single, 1, {"OUT-1"}, 41);
    auto *three = new QTreeWidgetItem(&tree);
    Varo_ListRows::setBands(three, 1, {"OUT-1", "OUT-2", "OUT-3"}, 41);
    tree.resize(400, 400);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    QCOMPARE(tree.visualItemRect(three).height(), 123);
    QCOMPARE(tree.visualItemRect(single).height(), 41);
    // A press on the second band offers that number's text alone.
    const QRect cell = tree.visualRect(tree.model()->index(1, 1));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 20, cell.top() + 41 + 20));
    QVERIFY(rows.textEditor());
    QCOMPARE(rows.textEditor()->text(), QString("OUT-2"));
    QCOMPARE(rows.shownText(three, 1), QString("OUT-1\nOUT-2\nOUT-3"));
}

// The list's cell font, not the tree's, decides how much of a cell shows.
void tst_ListRows::cellFontDecidesWhatFits()
{
    RowsWindow w(3);
    QCOMPARE(w.rows->shownText(w.row(0), 1), QStringLiteral("row 0"));
    QFont large = w.tree->font();
    large.setPixelSize(80);
    w.rows->delegate()->setCellFont(large);
    const QString shown = w.rows->shownText(w.row(0), 1);
    QVERIFY2(shown != QStringLiteral("row 0") && shown.endsWith(QChar(0x2026)), qPrintable(shown));
}

QTEST_MAIN(tst_ListRows)
#include "tst_listrows.moc"
