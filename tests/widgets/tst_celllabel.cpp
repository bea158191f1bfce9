// The clickable cell labels of the lists: clicks, the row they carry, and the
// cut or elided texts.

#include "widgets/LabelClicked.h"
#include "widgets/Varo_WidgetHelpers.h"

#include <QAction>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTreeWidget>
#include <memory>

namespace {

// Counts the mouse releases that reach a widget.
class ReleaseCounter : public QObject
{
public:
    int releases = 0;
    // Counts each release delivered to the watched widget and returns false, so the event still
    // goes on to that widget.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            ++releases;
        return false;
    }
};

// What a tooltip shows: it is drawn as rich text when it looks like it.
QString tipShows(const QString &tip)
{
    // Compares tooltips by what they display: text that looks like rich text is rendered to plain
    // text first, and other text is taken as it is.
    return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
}

} // namespace

class tst_CellLabel : public QObject
{
    Q_OBJECT

private slots:
    void clickOnAnyButton_data();
    void clickOnAnyButton();
    void cellLabelCarriesRowAndSlot();
    void cutText_data();
    void cutText();
    void elidedText_data();
    void elidedText();
};

void tst_CellLabel::clickOnAnyButton_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void tst_CellLabel::clickOnAnyButton()
{
    QFETCH(int, button);
    QWidget row;
    ReleaseCounter counter;
    // The filter sits on the parent row, so it sees a release only if the label passes it on.
    row.installEventFilter(&counter);
    auto *label = new LabelClicked(&row);
    label->setText(QStringLiteral("SF1001"));
    row.show();
    QSignalSpy clicked(label, &LabelClicked::clicked);
    QTest::mouseClick(label, Qt::MouseButton(button));
    // The label emits clicked once for a left, right or middle click alike.
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(counter.releases, 0); // the release stops at the label
}

void tst_CellLabel::cellLabelCarriesRowAndSlot()
{
    QTreeWidget tree;
    auto *item = new QTreeWidgetItem(&tree);
    QAction selectRow(nullptr);
    QSignalSpy triggered(&selectRow, &QAction::triggered);

    // Given no tooltip, the label uses its text as the tooltip, and the width of 400 leaves room
    // for the whole text, as the checks below show.
    LabelClicked *label =
        Varo_WidgetHelpers::makeCellLabel(item, QStringLiteral("上海仓"), Qt::AlignCenter, QStringLiteral("color:red;"),
                                          &selectRow, SLOT(trigger()), 400, QString());
    tree.setItemWidget(item, 0, label);
    // The label carries its tree row in the dynamic property "item".
    QCOMPARE(label->property("item").value<QTreeWidgetItem *>(), item);
    QCOMPARE(label->toolTip(), QStringLiteral("上海仓"));
    QCOMPARE(label->text(), QStringLiteral("上海仓"));
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    QCOMPARE(label->alignment(), Qt::AlignCenter);
    QVERIFY(label->wordWrap());
    QVERIFY(!(label->textInteractionFlags() & Qt::TextSelectableByMouse)); // no text document until touched
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(triggered.size(), 1);
    // From the first press on the text is selectable, and the keyboard stays
    // where it was.
    QCOMPARE(label->textInteractionFlags(), Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    // setSelection counts characters, so 0 and 2 select the first two characters.
    label->setSelection(0, 2);
    QCOMPARE(label->selectedText(), QStringLiteral("上海"));

    // No slot: nothing connected, still a working label.
    std::unique_ptr<LabelClicked> plain(Varo_WidgetHelpers::makeCellLabel(
        item, QStringLiteral("x"), Qt::AlignLeft, QString(), nullptr, nullptr, 100, QStringLiteral("提示")));
    QCOMPARE(plain->toolTip(), QStringLiteral("提示"));
}

void tst_CellLabel::cutText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("shown");

    // A maximum of 0 turns cutting off; a longer text keeps maxLength characters and gets "..."
    // added, e.g. ABCDEF with 4 gives ABCD..., and a text of exactly maxLength stays as it is.
    QTest::newRow("0 keeps the whole text") << "ABCDEF" << 0 << "ABCDEF";
    QTest::newRow("longer than the maximum") << "ABCDEF" << 4 << "ABCD...";
    QTest::newRow("exactly the maximum") << "ABCD" << 4 << "ABCD";
    // Length counts QString characters, so three Chinese characters are kept before the dots.
    QTest::newRow("Chinese counts per character") << "北京市朝阳区" << 3 << "北京市...";
    // The service's text as written, also where it looks like markup.
    QTest::newRow("bold and a picture") << "<b>王</b><img src=\"x\">" << 0 << "<b>王</b><img src=\"x\">";
}

void tst_CellLabel::cutText()
{
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    QFETCH(QString, shown);

    QTreeWidgetItem item;
    std::unique_ptr<LabelClicked> label(Varo_WidgetHelpers::makeCellLabelCut(&item, text, Qt::AlignLeft, QString(),
                                                                             nullptr, nullptr, maxLength, QString()));
    QCOMPARE(label->text(), shown);
    // Plain text format shows any markup literally instead of rendering it.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(tipShows(label->toolTip()), text); // the tooltip keeps the whole text
}

void tst_CellLabel::elidedText_data()
{
    QTest::addColumn<bool>("withFont");
    QTest::newRow("label's own font") << false;
    QTest::newRow("given font") << true;
}

void tst_CellLabel::elidedText()
{
    QFETCH(bool, withFont);
    const QString text = QStringLiteral("浙江省杭州市余杭区文一西路九百六十九号");
    QFont font;
    font.setPointSize(18);
    QTreeWidgetItem item;

    auto make = [&](int width) {
        return std::unique_ptr<LabelClicked>(
            withFont ? Varo_WidgetHelpers::makeCellLabelWithFont(&item, text, font, Qt::AlignLeft, QString(), width,
                                                                 nullptr, nullptr)
                     : Varo_WidgetHelpers::makeCellLabel(&item, text, Qt::AlignLeft, QString(), nullptr, nullptr, width,
                                                         QString()));
    };
    // The full width is measured with the font the label will use: the given 18-point font, or the
    // default font of a new LabelClicked.
    const int fullWidth = QFontMetrics(withFont ? font : LabelClicked().font()).horizontalAdvance(text);

    // Ten spare pixels beyond the measured width leave the text whole.
    auto wide = make(fullWidth + 10);
    QCOMPARE(wide->text(), text);
    // At half the width the text is elided and ends in U+2026, the ellipsis character.
    auto narrow = make(fullWidth / 2);
    QVERIFY(narrow->text().endsWith(QChar(0x2026)));
    QVERIFY(narrow->text().length() < text.length());
    QCOMPARE(narrow->font().pointSize(), withFont ? 18 : LabelClicked().font().pointSize());
    // The label made with a given font gets no tooltip and no word wrap; the label made without
    // one keeps the whole text as its tooltip and wraps.
    QCOMPARE(narrow->toolTip(), withFont ? QString() : text);
    QCOMPARE(narrow->wordWrap(), !withFont);
}

QTEST_MAIN(tst_CellLabel)
#include "tst_celllabel.moc"
