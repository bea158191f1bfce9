// The movable column header: dragging a cell reorders the tree's columns, the
// order goes to the list's JSON file and comes back in a new widget.

#include "platform/Varo_SafeSave.h"
#include "support/LogCapture.h"
#include "support/PointerGestures.h"
#include "widgets/MoveHeader.h"
#include "widgets/MoveHeaderTreeWidget.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using varo::test::LogCapture;

namespace {

// The name every list in these tests uses; because init() makes a fresh temporary directory the
// working directory, this relative name is also the path the tests read and write.
const QString kFile = QStringLiteral("printFreight.json");

// A list as the waybill list builds it: name, cells in designed order.
std::unique_ptr<MoveHeaderTreeWidget> makeList(int cells = 3, QObject *owner = nullptr)
{
    // The list has no parent and is owned by the returned pointer; the tests rely on its
    // destruction as the moment the layout file is written.
    auto list = std::make_unique<MoveHeaderTreeWidget>(nullptr);
    // The config name is set before any cell is added.
    list->moveHeader()->setConfigName(kFile);
    for (int i = 0; i < cells; ++i) {
        // The label text carries the designed index, so a test can tell which widget ended up at a
        // position, as the label check after the restore does.
        auto *cell = new QLabel(QStringLiteral("列%1").arg(i));
        // Fixed widths keep the cells from stretching, which leaves an empty strip at the right of
        // the row for the "nocell" gesture.
        cell->setFixedWidth(100);
        // The filter goes on before addCell(), so the owner already sees events on the cell when
        // the header takes it.
        if (owner)
            cell->installEventFilter(owner);
        list->moveHeader()->addCell(cell);
    }
    // For 3 cells this gives 400 px, while the cells take 300, so the header is wider than its
    // cells.
    list->resize(120 * cells + 40, 300);
    return list;
}

// The "oldIndex" of the cells from left to right.
QList<int> cellOrder(const MoveHeader *header)
{
    QList<int> out;
    // cellAt() goes by position, and "oldIndex" names the designed cell, so an untouched list
    // reads {0, 1, 2}.
    for (int p = 0; p < header->cellCount(); ++p)
        out << header->cellAt(p)->property("oldIndex").toInt();
    return out;
}

// The tree's logical columns from left to right.
QList<int> treeOrder(const QTreeWidget *tree)
{
    QList<int> out;
    // logicalIndex() maps each visual position back to the tree's own column number, which mirrors
    // cellOrder() for the header.
    for (int v = 0; v < tree->header()->count(); ++v)
        out << tree->header()->logicalIndex(v);
    return out;
}

QJsonObject readFile(const QString &name)
{
    QFile file(name);
    // A missing file gives an empty object, so the checks on its values fail instead of the test
    // stopping here.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Text that is not valid JSON gives a null document, whose object() is empty.
    return QJsonDocument::fromJson(file.readAll()).object();
}

void writeFile(const QString &name, const QByteArray &content)
{
    QFile file(name);
    // A failed QVERIFY returns only from this helper; the calling test keeps running and fails
    // later on its own checks.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Press on a cell, move with the button held, release at dropX (header
// coordinates), all through the window.
void drag(MoveHeader *header, int fromPosition, int dropX)
{
    // A cell's geometry is in its parent's coordinates, so its centre is already the header point
    // that dragFromTo() expects; the y stays fixed so the drag is purely horizontal.
    const QPoint start = header->cellAt(fromPosition)->geometry().center();
    varo::test::dragFromTo(header, start, QPoint(dropX, start.y()));
}

// The list's owner: filters each cell from before it is added, as the
// waybill list does, and counts the releases that reach it (it sorts on them).
class OwnerFilter : public QObject
{
public:
    // One counter for all cells, since the same filter is installed on each of them.
    int releases = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            ++releases;
        // Returning false lets every event go on to the cell and the header unchanged.
        return false;
    }
};

} // namespace

class tst_MoveHeader : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dragReordersSavesAndRestores();
    void gestures_data();
    void gestures();
    void dragPictureLivesWithTheGesture();
    void restoreFromFile_data();
    void restoreFromFile();
    void savesUnderTheOwnersName();
    void fullDiskKeepsTheLayoutFile();
    void columnsTakeTheCellWidths();

private:
    // init() runs before each test function and each data row, so no layout file carries over from
    // one to the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_savedCwd;
};

void tst_MoveHeader::init()
{
    // Layout files live in the working directory.
    m_dir = std::make_unique<QTemporaryDir>();
    m_savedCwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void tst_MoveHeader::cleanup()
{
    // The old working directory comes back first, so the temporary directory is not removed while
    // it is still the working directory.
    QDir::setCurrent(m_savedCwd);
    m_dir.reset();
}

void tst_MoveHeader::dragReordersSavesAndRestores()
{
    {
        // The inner scope ends the list before the file is read, because the layout is written
        // only as the list goes away.
        auto list = makeList();
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        QCOMPARE(list->treeWidget()->columnCount(), 3);
        // With no file present, restoreLayout() reports false and leaves the designed order.
        QCOMPARE(list->moveHeader()->restoreLayout(), false); // no file yet

        QSignalSpy moved(list->moveHeader(), &MoveHeader::signal_columnMoveChange);
        // The third cell dropped onto the first.
        drag(list->moveHeader(), 2, list->moveHeader()->cellAt(0)->geometry().center().x());
        QCOMPARE(moved.size(), 1);
        // The signal carries the source position 2 and then the target position 0.
        QCOMPARE(moved.at(0).at(0).toInt(), 2);
        QCOMPARE(moved.at(0).at(1).toInt(), 0);
        // Moving the third cell to the front turns {0, 1, 2} into {2, 0, 1}, and the tree's
        // columns follow the same order.
        QCOMPARE(cellOrder(list->moveHeader()), (QList<int>{2, 0, 1}));
        QCOMPARE(treeOrder(list->treeWidget()), (QList<int>{2, 0, 1}));
        QVERIFY(!QFile::exists(kFile)); // written when the list closes
    }

    // The file maps each position, as text, to the oldIndex found there, also as text.
    const QJsonObject saved = readFile(kFile);
    QCOMPARE(saved.value("0").toString(), QStringLiteral("2"));
    QCOMPARE(saved.value("1").toString(), QStringLiteral("0"));
    QCOMPARE(saved.value("2").toString(), QStringLiteral("1"));
    QCOMPARE(saved.value("newIndex").toString(), QStringLiteral("oldIndex"));
    QCOMPARE(saved.value("config_name").toString(), kFile);

    auto again = makeList();
    // The second list is never shown; restoring alone reorders both its cells and its columns.
    QVERIFY(again->moveHeader()->restoreLayout());
    QCOMPARE(cellOrder(again->moveHeader()), (QList<int>{2, 0, 1}));
    QCOMPARE(treeOrder(again->treeWidget()), (QList<int>{2, 0, 1}));
    // The label "列2" now sits at position 0, so the widget itself moved and not just its property.
    QCOMPARE(qobject_cast<QLabel *>(again->moveHeader()->cellAt(0))->text(), QStringLiteral("列2"));
}

void tst_MoveHeader::gestures_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<int>("clicks"); // releases the owner sees
    QTest::addColumn<int>("moves");

    // A click on the middle cell is one release for the owner and moves nothing.
    QTest::newRow("click") << "click" << QList<int>{0, 1, 2} << 1 << 0;
    // The clicks land on positions 0, 1, 2 and then 0 again; each one reaches the owner.
    QTest::newRow("four clicks in a row") << "click4" << QList<int>{0, 1, 2} << 4 << 0;
    // Travel one pixel short of the system's drag distance still counts as a click.
    QTest::newRow("a hand that trembles is still a click") << "jitter" << QList<int>{0, 1, 2} << 1 << 0;
    // Dragging the middle cell onto the first gives {1, 0, 2}; the release that ends a drag never
    // reaches the owner.
    QTest::newRow("drag onto the first cell") << "drag" << QList<int>{1, 0, 2} << 0 << 1;
    QTest::newRow("drag away and back onto itself") << "self" << QList<int>{0, 1, 2} << 0 << 0;
    QTest::newRow("drop right of the header") << "outside" << QList<int>{0, 1, 2} << 0 << 0;
    QTest::newRow("press where there is no cell") << "nocell" << QList<int>{0, 1, 2} << 0 << 0;
    // After the drag, the two clicks reach the owner but leave {1, 0, 2} as it is.
    QTest::newRow("clicks after a drag move nothing more") << "dragThenClicks" << QList<int>{1, 0, 2} << 2 << 1;
}

void tst_MoveHeader::gestures()
{
    QFETCH(QString, gesture);
    QFETCH(QList<int>, order);
    QFETCH(int, clicks);
    QFETCH(int, moves);

    OwnerFilter owner;
    auto list = makeList(3, &owner);
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    MoveHeader *header = list->moveHeader();
    QSignalSpy moved(header, &MoveHeader::signal_columnMoveChange);
    // The position is read at each call, so after a drag centre(0) finds the cell that now sits
    // first.
    const auto centre = [&](int position) { return header->cellAt(position)->geometry().center(); };

    if (gesture == "click") {
        varo::test::clickAt(header, centre(1));
    } else if (gesture == "click4") {
        for (int i = 0; i < 4; ++i)
            varo::test::clickAt(header, centre(i % 3));
    } else if (gesture == "jitter") {
        const int below = QApplication::startDragDistance() - 1;
        varo::test::dragFromTo(header, centre(1), centre(1) + QPoint(below, 0));
    } else if (gesture == "drag") {
        drag(header, 1, centre(0).x());
    } else if (gesture == "self") {
        varo::test::pressAt(header, centre(1));
        // The pointer goes 40 px to the right and then back, so a drag starts but ends over the
        // cell it began on.
        varo::test::moveTo(header, centre(1) + QPoint(40, 0));
        varo::test::moveTo(header, centre(1));
        varo::test::releaseAt(header, centre(1));
    } else if (gesture == "outside") {
        // The drop is 30 px past the header's right edge, where there is no cell.
        drag(header, 1, header->width() + 30);
    } else if (gesture == "nocell") {
        // Cells keep their fixed widths; the row's right end is empty.
        const QPoint empty(header->width() - 2, header->height() / 2);
        // This confirms the point is really empty, so the row tests a press on no cell and not a
        // press on a cell.
        QVERIFY(!header->childAt(empty));
        varo::test::dragFromTo(header, empty, centre(0));
    } else if (gesture == "dragThenClicks") {
        drag(header, 1, centre(0).x());
        varo::test::clickAt(header, centre(2));
        varo::test::clickAt(header, centre(0));
    }
    QCOMPARE(owner.releases, clicks);
    QCOMPARE(moved.size(), moves);
    QCOMPARE(cellOrder(header), order);
    QCOMPARE(treeOrder(list->treeWidget()), order);
    // Whatever the gesture, no drag picture may be left once it is over.
    QVERIFY(!header->dragPicture());
}

void tst_MoveHeader::dragPictureLivesWithTheGesture()
{
    auto list = makeList();
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    MoveHeader *header = list->moveHeader();
    // This snapshot shows later that the drag picture never became a window of its own.
    const QList<QWidget *> windowsBefore = QApplication::topLevelWidgets();
    const QPoint start = header->cellAt(2)->geometry().center();

    // Round one ends with a release, round two with hiding the list; the start point stays fixed,
    // and the order from round one carries into round two.
    for (const QString &end : {QStringLiteral("release"), QStringLiteral("hide")}) {
        // The window is shown again each round because round two hides it.
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        varo::test::pressAt(header, start);
        QVERIFY(!header->dragPicture()); // a press alone is no drag yet
        const QPoint over(header->cellAt(1)->geometry().center().x(), start.y());
        varo::test::moveTo(header, over);
        QWidget *picture = header->dragPicture();
        QVERIFY(picture);
        // Inside the list, following the pointer: no window of its own.
        QVERIFY(picture->isVisible());
        QVERIFY(!picture->isWindow());
        QCOMPARE(picture->parentWidget(), header);
        // The picture starts at the dragged cell's x and moves by the pointer's horizontal travel,
        // which is negative here because cell 1 lies to the left.
        QCOMPARE(picture->x(), header->cellAt(2)->x() + over.x() - start.x());
        QCOMPARE(QApplication::topLevelWidgets(), windowsBefore);
        // A QPointer turns null when its widget is deleted, so this shows the picture is destroyed
        // and not merely hidden.
        const QPointer<QWidget> gone(picture);
        if (end == "release")
            varo::test::releaseAt(header, over);
        else
            list->hide();
        QVERIFY2(!gone, qPrintable(end));
        QVERIFY(!header->dragPicture());
        if (end == "hide") {
            // The button comes up elsewhere later: nothing moves.
            QTest::mouseRelease(list->windowHandle(), Qt::LeftButton);
        }
    }
    // Only round one moved anything: cell 2 onto position 1 gives {0, 2, 1}, and the hidden round
    // changed nothing.
    QCOMPARE(cellOrder(header), (QList<int>{0, 2, 1}));
    QCOMPARE(QApplication::topLevelWidgets(), windowsBefore);
}

void tst_MoveHeader::restoreFromFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<bool>("damaged"); // kept as "<file>.bad" before the list's save

    // With 4 cells the file places 3 and 1 first; the cells it does not name, 0 and 2, follow in
    // designed order, giving {3, 1, 0, 2}.
    QTest::newRow("fewer positions than cells") << QByteArray(R"({"0": "3", "1": "1"})") << QList<int>{3, 1, 0, 2}
                                                << false;
    // Position 4 has no cell among four and is skipped, but its key is expected to survive the
    // save.
    QTest::newRow("more positions than cells")
        << QByteArray(R"({"0": "1", "1": "0", "2": "2", "3": "3", "4": "9"})") << QList<int>{1, 0, 2, 3} << false;
    // The second "2" cannot place cell 2 twice; the expected result is {2, 0, 1, 3}.
    QTest::newRow("a duplicate names no free cell")
        << QByteArray(R"({"0": "2", "1": "2", "2": "0"})") << QList<int>{2, 0, 1, 3} << false;
    // Index 7 names no cell, so position 0 goes to the first cell not named, 0, while position 1
    // still gets 3.
    QTest::newRow("an index beyond the cells") << QByteArray(R"({"0": "7", "1": "3"})") << QList<int>{0, 3, 1, 2}
                                               << false;
    // The number 3 ends the restore after position 0, and the remaining cells keep their designed
    // order; the file still does not count as damaged.
    QTest::newRow("numbers instead of text stop the restore")
        << QByteArray(R"({"0": "1", "1": 3, "2": "2"})") << QList<int>{1, 0, 2, 3} << false;
    QTest::newRow("damaged file") << QByteArray(R"({"0": "3", "1": )") << QList<int>{0, 1, 2, 3} << true;
    QTest::newRow("not an object") << QByteArray(R"(["3", "2"])") << QList<int>{0, 1, 2, 3} << true;
    QTest::newRow("no JSON at all") << QByteArray("not json {{{") << QList<int>{0, 1, 2, 3} << true;
    // The length 13 is the 10-character JSON text plus three NUL bytes; without it, the array
    // would stop at the first NUL.
    QTest::newRow("zeros after the text") << QByteArray("{\"0\": \"3\"}\0\0\0", 13) << QList<int>{0, 1, 2, 3}
                                          << true;
    // An empty file counts as damaged like the rest of these rows.
    QTest::newRow("empty") << QByteArray("") << QList<int>{0, 1, 2, 3} << true;
}

void tst_MoveHeader::restoreFromFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<int>, expected);
    QFETCH(bool, damaged);

    writeFile(kFile, content);
    LogCapture log;
    {
        auto list = makeList(4);
        // restoreLayout() reports true in every row, even for a damaged file, which leaves the
        // designed order.
        QVERIFY(list->moveHeader()->restoreLayout());
        QCOMPARE(cellOrder(list->moveHeader()), expected);
        QCOMPARE(treeOrder(list->treeWidget()), expected);
    }
    // Written back whole under the list's name; keys beyond the cells stay.
    const QJsonObject saved = readFile(kFile);
    // The config name is written even when the file did not carry one.
    QCOMPARE(saved.value("config_name").toString(), kFile);
    for (int p = 0; p < expected.size(); ++p)
        QCOMPARE(saved.value(QString::number(p)).toString(), QString::number(expected.at(p)));
    if (QByteArray(QTest::currentDataTag()) == "more positions than cells")
        QCOMPARE(saved.value("4").toString(), QStringLiteral("9"));
    // The order the operator chose is not lost without a trace.
    QFile bad(kFile + ".bad");
    // A ".bad" copy exists exactly in the damaged rows.
    QCOMPARE(bad.exists(), damaged);
    QCOMPARE(log.warningsWith({kFile, "kept as"}).size(), damaged ? 1 : 0);
    if (damaged) {
        QVERIFY(bad.open(QIODevice::ReadOnly));
        // The kept copy holds the original bytes unchanged.
        QCOMPARE(bad.readAll(), content);
    }
}

void tst_MoveHeader::savesUnderTheOwnersName()
{
    // A file naming another file must not send the next save elsewhere.
    writeFile(kFile, R"({"0": "1", "1": "0", "config_name": "../elsewhere.json", "extra": "kept"})");
    {
        auto list = makeList();
        QVERIFY(list->moveHeader()->restoreLayout());
        QCOMPARE(cellOrder(list->moveHeader()), (QList<int>{1, 0, 2}));
    }
    // The path is relative to the temporary directory, so this looks in its parent.
    QVERIFY(!QFile::exists(QStringLiteral("../elsewhere.json")));
    const QJsonObject saved = readFile(kFile);
    QCOMPARE(saved.value("config_name").toString(), kFile);
    QCOMPARE(saved.value("extra").toString(), QStringLiteral("kept"));
    QCOMPARE(saved.value("0").toString(), QStringLiteral("1"));

    // Nowhere to write: the save says so, and the widget still goes quietly.
    auto list = makeList();
    // The folder does not exist inside the temporary directory, so there is nowhere to write.
    list->moveHeader()->setConfigName(QStringLiteral("no-such-folder/layout.json"));
    QCOMPARE(list->moveHeader()->saveLayout(), false);
}

void tst_MoveHeader::fullDiskKeepsTheLayoutFile()
{
    const QByteArray before = R"({"0": "2", "1": "0", "2": "1", "config_name": "printFreight.json"})";
    writeFile(kFile, before);
    LogCapture log;
    {
        auto list = makeList();
        QVERIFY(list->moveHeader()->restoreLayout());
        // The faults are set inside the scope so that they apply to the save made when the list is
        // destroyed; 20 bytes is less than the layout needs.
        SafeSave::TestFaults faults;
        faults.spaceLeft = 20;
        SafeSave::setTestFaults(faults);
        // The list goes and writes its layout on a disk that is full.
    }
    // Clearing the faults first keeps them from affecting the writes that follow.
    SafeSave::setTestFaults({});
    QFile file(kFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The full disk left the file byte for byte as it was.
    QCOMPARE(file.readAll(), before);
    QVERIFY(!log.warningsWith({kFile, "could not be saved"}).isEmpty());
    // The file is closed so it can be opened again after the second case.
    file.close();

    // A damaged file that cannot be kept aside is not written over either.
    const QByteArray cut = R"({"0": "2", "1": )";
    writeFile(kFile, cut);
    // A directory at the ".bad" path stops the damaged file from being moved aside.
    QVERIFY(QDir().mkpath(kFile + ".bad/in-the-way"));
    {
        auto list = makeList();
        QVERIFY(list->moveHeader()->restoreLayout());
        QCOMPARE(cellOrder(list->moveHeader()), (QList<int>{0, 1, 2}));
        // The explicit save refuses, and so does the one when the list goes away, because the file
        // could not be kept aside.
        QCOMPARE(list->moveHeader()->saveLayout(), false);
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), cut);
    QVERIFY(!log.warningsWith({kFile, "not saved"}).isEmpty());
}

void tst_MoveHeader::columnsTakeTheCellWidths()
{
    auto list = makeList();
    MoveHeader *header = list->moveHeader();
    header->cellAt(0)->setFixedWidth(150);
    header->cellAt(1)->setFixedWidth(90);
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    // Dragging cell 1 onto cell 0 gives {1, 0, 2}: position 0 is logical column 1 and position 1
    // is logical column 0.
    drag(header, 1, header->cellAt(0)->geometry().center().x());
    // The moved columns keep the widths of the cells above them.
    header->cellAt(0)->setFixedWidth(95);
    header->cellAt(1)->setFixedWidth(155);
    // sectionSize() takes a logical index, and logical 1 now lies under position 0, whose width is
    // 95; QTRY allows time for the width to reach the column.
    QTRY_COMPARE(list->treeWidget()->header()->sectionSize(1), 95);
    QTRY_COMPARE(list->treeWidget()->header()->sectionSize(0), 155);
}

QTEST_MAIN(tst_MoveHeader)
#include "tst_moveheader.moc"
