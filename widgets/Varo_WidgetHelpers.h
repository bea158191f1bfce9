#pragma once
// Widget helpers the windows share: labels that show texts as written, the
// clickable cell labels of the lists' tree rows, header stretching, exact
// combo selection, the echo of a window that collects its own keys and the
// number a search ran for.
//
// Every cell label carries the property "item": the row's QTreeWidgetItem
// pointer, read back with label->property("item").value<QTreeWidgetItem *>().

#include <QMetaType>
#include <QString>

class LabelClicked;
class QComboBox;
class QFont;
class QHeaderView;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QObject;
class QTreeWidgetItem;
class QWidget;

Q_DECLARE_METATYPE(QTreeWidgetItem *)

namespace Varo_WidgetHelpers {

// Every label under root shows its text as written. A label left to guess
// would draw a service's or a file's text that begins like markup as rich
// text: tags gone, an <img> read from disk.
void showTextsAsWritten(QWidget *root);

// Text elided to `width` pixels in the label's font; tooltip the given one, or
// the whole text when it is empty. `slot` (SLOT(...)) may be null.
LabelClicked *makeCellLabel(QTreeWidgetItem *item, const QString &text, Qt::Alignment alignment,
                            const QString &styleSheet, QObject *receiver, const char *slot, int width,
                            const QString &toolTip);

// As makeCellLabel, the text cut to `maxLength` characters and "..." instead
// of elided (0 keeps it whole).
LabelClicked *makeCellLabelCut(QTreeWidgetItem *item, const QString &text, Qt::Alignment alignment,
                               const QString &styleSheet, QObject *receiver, const char *slot, int maxLength,
                               const QString &toolTip);

// In the given font, elided to `width` in that font; no tooltip, no word wrap.
LabelClicked *makeCellLabelWithFont(QTreeWidgetItem *item, const QString &text, const QFont &font,
                                    Qt::Alignment alignment, const QString &styleSheet, int width, QObject *receiver,
                                    const char *slot);

// Every section of the header stretches.
void stretchHeaderSections(QHeaderView *header);

// Selects the item of exactly this text (case counts); no such item leaves
// the selection as it is.
void selectExactly(QComboBox *combo, const QString &text);

// The echo of a window that collects its own keys (a detail's bottom bar):
// `typed` is what was typed since the last Return; the echo shows it and is
// hidden while it is empty.
void setEcho(QLabel *echo, QString &typed, const QString &text);
// Backspace removes the last typed character; a key with text adds it.
void echoKey(QKeyEvent *event, QLabel *echo, QString &typed);
// A code that matched nothing stays in the echo with "（未匹配）", so it is
// never wiped away unseen; nothing is typed, so the next key starts afresh
// and a Return on it collects nothing.
void echoUnmatched(QLabel *echo, QString &typed, const QString &code);

// A search has run for what stands in `number`: the window's number field
// that has the keyboard (a marked line edit) is selected, so the next key
// replaces it, and `number` holds no typing for what is kept while the search
// runs to go on from.
void selectSearchedNumber(const QWidget *window, QLineEdit *number);

} // namespace Varo_WidgetHelpers
