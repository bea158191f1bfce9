// The movable column header: dragging a cell reorders the tree's columns, the
// order goes to the list's JSON file and comes back in a new widget.

#include "platform/Varo_SafeSave.h"
#include "support/LogCapture.h"
#include "widgets/MoveHeader.h"
#include "widgets/MoveHeaderTreeWidget.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using varo::test::LogCapture;

namespace {

const QString kFile = QStringLiteral("printFreight.json");

// A list as the waybill list builds it: name, cells in designed order.
std::unique_ptr<MoveHeaderTreeWidget> makeList(int cells = 3)
{
    auto list = std::make_unique<MoveHeaderTreeWidget>(nullptr);
    list->moveHeader()->setConfigName(kFile);
    for (int i = 0; i < cells; ++i) {
        auto *cell = new QLabel(QStringLiteral("列%1").arg(i));
        cell->setFixedWidth(100);
        list->moveHeader()->addCell(cell);
    }
    list->resize(120 * cells + 40, 300);
    return list;
}

// The "oldIndex" of the cells from left to right.
QList<int> cellOrder(const MoveHeader *header)
{
    QList<int> out;
    for (int p = 0; p < header->cellCount(); ++p)
        out << header->cellAt(p)->property("oldIndex").toInt();
    return out;
}

// The tree's logical columns from left to right.
QList<int> treeOrder(const QTreeWidget *tree)
{
    QList<int> out;
    for (int v = 0; v < tree->header()->count(); ++v)
        out << tree->header()->logicalIndex(v);
    return out;
}

QJsonObject readFile(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void writeFile(const QString &name, const QByteArray &content)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Press on a cell, move, release at dropX (header coordinates).
void drag(MoveHeader *header, int fromPosition, int dropX)
{
    const QPoint start = header->cellAt(fromPosition)->geometry().center();
    QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, start);
    const QPoint to(dropX, start.y());
    QMouseEvent move(QEvent::MouseMove, to, header->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(header, &move);
    QTest::mouseRelease(header, Qt::LeftButton, Qt::NoModifier, to);
}

} // namespace

class tst_MoveHeader : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dragReordersSavesAndRestores();
    void dropsThatMoveNothing_data();
    void dropsThatMoveNothing();
    void restoreFromFile_data();
    void restoreFromFile();
    void savesUnderTheOwnersName();
    void fullDiskKeepsTheLayoutFile();
    void columnsTakeTheCellWidths();

private:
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
    QDir::setCurrent(m_savedCwd);
    m_dir.reset();
}

void tst_MoveHeader::dragReordersSavesAndRestores()
{
    {
        auto list = makeList();
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        QCOMPARE(list->treeWidget()->columnCount(), 3);
        QCOMPARE(list->moveHeader()->restoreLayout(), false); // no file yet

        QSignalSpy moved(list->moveHeader(), &MoveHeader::signal_columnMoveChange);
        // The third cell dropped onto the first.
        drag(list->moveHeader(), 2, list->moveHeader()->cellAt(0)->geometry().center().x());
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.at(0).at(0).toInt(), 2);
        QCOMPARE(moved.at(0).at(1).toInt(), 0);
        QCOMPARE(cellOrder(list->moveHeader()), (QList<int>{2, 0, 1}));
        QCOMPARE(treeOrder(list->treeWidget()), (QList<int>{2, 0, 1}));
        QVERIFY(!QFile::exists(kFile)); // written when the list closes
    }

    const QJsonObject saved = readFile(kFile);
    QCOMPARE(saved.value("0").toString(), QStringLiteral("2"));
    QCOMPARE(saved.value("1").toString(), QStringLiteral("0"));
    QCOMPARE(saved.value("2").toString(), QStringLiteral("1"));
    QCOMPARE(saved.value("newIndex").toString(), QStringLiteral("oldIndex"));
    QCOMPARE(saved.value("config_name").toString(), kFile);

    auto again = makeList();
    QVERIFY(again->moveHeader()->restoreLayout());
    QCOMPARE(cellOrder(again->moveHeader()), (QList<int>{2, 0, 1}));
    QCOMPARE(treeOrder(again->treeWidget()), (QList<int>{2, 0, 1}));
    QCOMPARE(qobject_cast<QLabel *>(again->moveHeader()->cellAt(0))->text(), QStringLiteral("列2"));
}

void tst_MoveHeader::dropsThatMoveNothing_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("onto the dragged cell itself") << "self";
    QTest::newRow("right of the header") << "outside";
    QTest::newRow("press where there is no cell") << "nocell";
}

void tst_MoveHeader::dropsThatMoveNothing()
{
    QFETCH(QString, where);
    auto list = makeList();
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    MoveHeader *header = list->moveHeader();
    QSignalSpy moved(header, &MoveHeader::signal_columnMoveChange);

    if (where == "self") {
        drag(header, 1, header->cellAt(1)->geometry().center().x());
    } else if (where == "outside") {
        drag(header, 1, header->width() + 30);
    } else {
        // Cells keep their fixed widths; the row's right end is empty.
        const QPoint empty(header->width() - 2, header->height() / 2);
        QVERIFY(!header->childAt(empty));
        QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, empty);
        QTest::mouseRelease(header, Qt::LeftButton, Qt::NoModifier, header->cellAt(0)->geometry().center());
    }
    QCOMPARE(moved.size(), 0);
    QCOMPARE(cellOrder(header), (QList<int>{0, 1, 2}));
    QCOMPARE(treeOrder(list->treeWidget()), (QList<int>{0, 1, 2}));
}

void tst_MoveHeader::restoreFromFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("fewer positions than cells") << QByteArray(R"({"0": "3", "1": "1"})") << QList<int>{3, 1, 0, 2};
    QTest::newRow("more positions than cells")
        << QByteArray(R"({"0": "1", "1": "0", "2": "2", "3": "3", "4": "9"})") << QList<int>{1, 0, 2, 3};
    QTest::newRow("a duplicate names no free cell")
        << QByteArray(R"({"0": "2", "1": "2", "2": "0"})") << QList<int>{2, 0, 1, 3};
    QTest::newRow("an index beyond the cells") << QByteArray(R"({"0": "7", "1": "3"})") << QList<int>{0, 3, 1, 2};
    QTest::newRow("numbers instead of text stop the restore")
        << QByteArray(R"({"0": "1", "1": 3, "2": "2"})") << QList<int>{1, 0, 2, 3};
    QTest::newRow("damaged file") << QByteArray(R"({"0": "3", "1": )") << QList<int>{0, 1, 2, 3};
    QTest::newRow("not an object") << QByteArray(R"(["3", "2"])") << QList<int>{0, 1, 2, 3};
}

void tst_MoveHeader::restoreFromFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<int>, expected);

    writeFile(kFile, content);
    {
        auto list = makeList(4);
        QVERIFY(list->moveHeader()->restoreLayout());
        QCOMPARE(cellOrder(list->moveHeader()), expected);
        QCOMPARE(treeOrder(list->treeWidget()), expected);
    }
    // Written back whole under the list's name; keys beyond the cells stay.
    const QJsonObject saved = readFile(kFile);
    QCOMPARE(saved.value("config_name").toString(), kFile);
    for (int p = 0; p < expected.size(); ++p)
        QCOMPARE(saved.value(QString::number(p)).toString(), QString::number(expected.at(p)));
    if (QByteArray(QTest::currentDataTag()) == "more positions than cells")
        QCOMPARE(saved.value("4").toString(), QStringLiteral("9"));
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
    QVERIFY(!QFile::exists(QStringLiteral("../elsewhere.json")));
    const QJsonObject saved = readFile(kFile);
    QCOMPARE(saved.value("config_name").toString(), kFile);
    QCOMPARE(saved.value("extra").toString(), QStringLiteral("kept"));
    QCOMPARE(saved.value("0").toString(), QStringLiteral("1"));

    // Nowhere to write: the save says so, and the widget still goes quietly.
    auto list = makeList();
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
        SafeSave::TestFaults faults;
        faults.spaceLeft = 20;
        SafeSave::setTestFaults(faults);
        // The list goes and writes its layout on a disk that is full.
    }
    SafeSave::setTestFaults({});
    QFile file(kFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QVERIFY(!log.warningsWith({kFile, "could not be saved"}).isEmpty());
}

void tst_MoveHeader::columnsTakeTheCellWidths()
{
    auto list = makeList();
    MoveHeader *header = list->moveHeader();
    header->cellAt(0)->setFixedWidth(150);
    header->cellAt(1)->setFixedWidth(90);
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    drag(header, 1, header->cellAt(0)->geometry().center().x());
    // The moved columns keep the widths of the cells above them.
    header->cellAt(0)->setFixedWidth(95);
    header->cellAt(1)->setFixedWidth(155);
    QTRY_COMPARE(list->treeWidget()->header()->sectionSize(1), 95);
    QTRY_COMPARE(list->treeWidget()->header()->sectionSize(0), 155);
}

QTEST_MAIN(tst_MoveHeader)
#include "tst_moveheader.moc"
