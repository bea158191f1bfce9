// The batch list: collecting numbers, refusing duplicates, deleting one row
// and emptying it.

#include "widgets/BatchCommitWidget.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// The exact text addNumber returns when it refuses a number already in the list; an accepted
// number returns an empty QString, and the test compares against one or the other.
const QString kDuplicate = QStringLiteral("添加失败, 单号已存在, 请检查后重新添加!");

// Row numbers and numbers as the tree shows them, "1:A" etc.
QStringList rows(const BatchCommitWidget &batch)
{
    QStringList out;
    QTreeWidget *tree = batch.treeWidget();
    // Reads column 0 (the row number) and column 1 (the number) of each top-level item in tree
    // order, so a list holding A then B reads as "1:A", "2:B".
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(0) + ':' + tree->topLevelItem(i)->text(1);
    return out;
}

QPushButton *deleteButton(const BatchCommitWidget &batch, int row)
{
    QTreeWidget *tree = batch.treeWidget();
    QWidget *cell = tree->itemWidget(tree->topLevelItem(row), 2);
    // Null when the row has no widget in column 2; otherwise the first push button found inside
    // that cell widget.
    return cell ? cell->findChild<QPushButton *>() : nullptr;
}

} // namespace

class tst_Batch : public QObject
{
    Q_OBJECT

private slots:
    void addRefusesDuplicates_data();
    void addRefusesDuplicates();
    void deleteRowRenumbers();
    void removeAllEmpties();
};

void tst_Batch::addRefusesDuplicates_data()
{
    QTest::addColumn<QStringList>("added");
    // Each entry of answers belongs to the entry of added at the same index.
    QTest::addColumn<QStringList>("answers"); // "" accepted, "dup" refused
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("same number twice") << QStringList{"SF1001", "SF1002", "SF1001"} << QStringList{"", "", "dup"}
                                       << QStringList{"SF1001", "SF1002"};
    // Numbers are compared exactly: lower case and a leading or trailing blank each make a
    // different number, so all four are kept.
    QTest::newRow("case and blanks make other numbers")
        << QStringList{"sf1001", "SF1001", " SF1001", "SF1001 "} << QStringList{"", "", "", ""}
        << QStringList{"sf1001", "SF1001", " SF1001", "SF1001 "};
    // An empty string is stored like any number, so the second empty one is refused and one empty
    // row remains.
    QTest::newRow("empty text is a number too") << QStringList{"", ""} << QStringList{"", "dup"} << QStringList{""};
}

void tst_Batch::addRefusesDuplicates()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, expected);

    BatchCommitWidget batch(nullptr);
    for (int i = 0; i < added.size(); ++i)
        QCOMPARE(batch.addNumber(added.at(i)), answers.at(i) == "dup" ? kDuplicate : QString());
    QCOMPARE(batch.numberList(), expected);
    QStringList shown;
    // The expected rows are numbered from 1 in list order, e.g. SF1001, SF1002 gives "1:SF1001",
    // "2:SF1002".
    for (int i = 0; i < expected.size(); ++i)
        shown << QString::number(i + 1) + ':' + expected.at(i);
    QCOMPARE(rows(batch), shown);
}

void tst_Batch::deleteRowRenumbers()
{
    BatchCommitWidget batch(nullptr);
    // The widget is sized, shown and exposed before any click, so the button cells exist on screen
    // when clicked.
    batch.resize(600, 400);
    batch.show();
    for (const QString n : {"P-1", "P-2", "P-3"})
        batch.addNumber(n);
    QVERIFY(QTest::qWaitForWindowExposed(&batch));

    // QPointer becomes null once the cell widget is destroyed; QTRY_VERIFY below polls for that,
    // which allows a deletion carried out later by the event loop.
    QPointer<QWidget> middleCell = batch.treeWidget()->itemWidget(batch.treeWidget()->topLevelItem(1), 2);
    QTest::mouseClick(deleteButton(batch, 1), Qt::LeftButton);
    // Deleting row index 1 of three removes P-2, and the two rows left are numbered 1 and 2 again.
    QCOMPARE(batch.numberList(), (QStringList{"P-1", "P-3"}));
    QCOMPARE(rows(batch), (QStringList{"1:P-1", "2:P-3"}));
    // The taken row goes with its cell.
    QTRY_VERIFY(middleCell.isNull());

    // The remaining buttons still delete their own rows.
    QTest::mouseClick(deleteButton(batch, 1), Qt::LeftButton);
    // Row index 1 now holds P-3, so this click removes P-3.
    QCOMPARE(batch.numberList(), QStringList{"P-1"});
    // P-3 is accepted again because deleting its row also dropped it from the duplicate check.
    QCOMPARE(batch.addNumber(QStringLiteral("P-3")), QString());
}

void tst_Batch::removeAllEmpties()
{
    BatchCommitWidget batch(nullptr);
    batch.show();
    for (const QString n : {"A", "B"})
        batch.addNumber(n);
    QTest::mouseClick(batch.findChild<QPushButton *>(QStringLiteral("btn_removeAll")), Qt::LeftButton);
    QVERIFY(batch.numberList().isEmpty());
    QCOMPARE(batch.treeWidget()->topLevelItemCount(), 0);
    // After emptying, A is no longer a duplicate and numbering starts again at 1.
    QCOMPARE(batch.addNumber(QStringLiteral("A")), QString());
    QCOMPARE(rows(batch), QStringList{"1:A"});
    QCOMPARE(batch.btn_commit->text(), QStringLiteral("提交"));
}

QTEST_MAIN(tst_Batch)
#include "tst_batch.moc"
