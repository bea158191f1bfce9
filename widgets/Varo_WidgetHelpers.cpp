/*
 * Makes the clickable labels placed in tree-widget cells, plus a few small form helpers. Every
 * cell label comes from one maker that sets plain text, mouse and keyboard selection, no focus, an
 * optional clicked connection and an "item" property pointing back at its tree item. The three
 * public makers differ only in how they shorten the text (to a pixel width or to a character
 * count) and in the tooltip. The echo helpers keep a typed string and the label that shows it in
 * step.
 */
#include "widgets/Varo_WidgetHelpers.h"

#include "service/Varo_Helpers.h"
#include "widgets/LabelClicked.h"
#include "widgets/Varo_KeyGuard.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>
#include <QTreeWidgetItem>

namespace Varo_WidgetHelpers {

namespace {

LabelClicked *makeLabel(QTreeWidgetItem *item, Qt::Alignment alignment, const QString &styleSheet, QObject *receiver,
                        const char *slot)
{
    auto *label = new LabelClicked();
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    label->setStyleSheet(styleSheet);
    label->setSelectableOnDemand(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A click on a cell must not take the keyboard from the station's
    // scanner entry.
    label->setFocusPolicy(Qt::NoFocus);
    // A connection is made only when both slot and receiver are given; with either null the label
    // just shows text.
    if (slot && receiver)
        QObject::connect(label, SIGNAL(clicked()), receiver, slot);
    // The tree item travels with the label, so whatever handles the click can find which row it
    // belongs to.
    label->setProperty("item", QVariant::fromValue(item));
    return label;
}

// A tooltip has no text format of its own: it guesses like a label, so text
// that looks like markup comes back escaped.
QString plainToolTip(const QString &text)
{
    // For example "<b>x</b>" looks like markup, so it is escaped and shown literally on one line,
    // while "abc" passes unchanged.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap) : text;
}

} // namespace

void showTextsAsWritten(QWidget *root)
{
    // findChildren searches recursively, so labels in nested sub-widgets are covered too; labels
    // added later are not.
    for (QLabel *label : root->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
}

LabelClicked *makeCellLabel(QTreeWidgetItem *item, const QString &text, Qt::Alignment alignment,
                            const QString &styleSheet, QObject *receiver, const char *slot, int width,
                            const QString &toolTip)
{
    LabelClicked *label = makeLabel(item, alignment, styleSheet, receiver, slot);
    // An empty toolTip falls back to the full text, so a shortened cell still shows everything on
    // hover.
    label->setToolTip(plainToolTip(toolTip.isEmpty() ? text : toolTip));
    label->setText(Varo_Helpers::elideToWidth(label->font(), text, width));
    label->setWordWrap(true);
    return label;
}

LabelClicked *makeCellLabelCut(QTreeWidgetItem *item, const QString &text, Qt::Alignment alignment,
                               const QString &styleSheet, QObject *receiver, const char *slot, int maxLength,
                               const QString &toolTip)
{
    LabelClicked *label = makeLabel(item, alignment, styleSheet, receiver, slot);
    label->setToolTip(plainToolTip(toolTip.isEmpty() ? text : toolTip));
    // A maxLength of 0 means no limit; maxLength 5 with "ABCDEFG" shows "ABCDE...", while "ABCDE"
    // stays whole.
    const bool cut = maxLength != 0 && text.length() > maxLength;
    label->setText(cut ? text.left(maxLength) + QStringLiteral("...") : text);
    label->setWordWrap(true);
    return label;
}

LabelClicked *makeCellLabelWithFont(QTreeWidgetItem *item, const QString &text, const QFont &font,
                                    Qt::Alignment alignment, const QString &styleSheet, int width, QObject *receiver,
                                    const char *slot)
{
    LabelClicked *label = makeLabel(item, alignment, styleSheet, receiver, slot);
    label->setFont(font);
    label->setText(Varo_Helpers::elideToWidth(font, text, width));
    label->setWordWrap(false);
    return label;
}

void stretchHeaderSections(QHeaderView *header)
{
    for (int i = 0; i < header->count(); ++i)
        header->setSectionResizeMode(i, QHeaderView::Stretch);
}

void selectExactly(QComboBox *combo, const QString &text)
{
    // Only an exact, case-sensitive match moves the selection; with no match the current index
    // stays as it was.
    const int at = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at >= 0)
        combo->setCurrentIndex(at);
}

void setEcho(QLabel *echo, QString &typed, const QString &text)
{
    typed = text;
    echo->setText(text);
    // The echo label is hidden while the typed text is empty and shown otherwise.
    echo->setVisible(!text.isEmpty());
}

void echoKey(QKeyEvent *event, QLabel *echo, QString &typed)
{
    // Backspace drops the last character, and empty text stays empty. Any other key appends its
    // text, while keys without text, such as arrows, change nothing.
    if (event->key() == Qt::Key_Backspace)
        setEcho(echo, typed, typed.left(typed.size() - 1));
    else if (!event->text().isEmpty())
        setEcho(echo, typed, typed + event->text());
}

void echoUnmatched(QLabel *echo, QString &typed, const QString &code)
{
    // The typed buffer is cleared first; the echo then still shows the unmatched code with its
    // note, although nothing is typed now.
    setEcho(echo, typed, QString());
    if (code.isEmpty())
        return;
    echo->setText(code + QStringLiteral("  （未匹配）"));
    echo->show();
}

void selectSearchedNumber(const QWidget *window, QLineEdit *number)
{
    auto *field = qobject_cast<QLineEdit *>(window ? window->focusWidget() : nullptr);
    // The focused field's text is selected only when it is an editable, enabled, visible scan
    // field, so the next scan replaces it.
    if (field && !field->isReadOnly() && field->isEnabled() && field->isVisible() && Varo_KeyGuard::isScanField(field))
        field->selectAll();
    // Clears the modified flag, so the number counts as unchanged since this search.
    if (number)
        number->setModified(false);
}

} // namespace Varo_WidgetHelpers
