/*
 * Widens each plain, unwrapped, non-empty label under a root whose maximum width is too small for
 * its text in the current font.
 */
#include "widgets/Varo_FitText.h"

#include <QLabel>
#include <QTextDocument>

namespace Varo_FitText {

void fitLabelsToText(QWidget *root)
{
    const QList<QLabel *> labels = root->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        const QString text = label->text();
        if (text.isEmpty() || label->wordWrap()
            || (label->textFormat() != Qt::PlainText && Qt::mightBeRichText(text)))
            continue;
        // The style sheet's font and padding count: they apply at polish.
        label->ensurePolished();
        const QMargins margins = label->contentsMargins();
        // The width needed is the larger of the size hint and the text's advance plus the contents
        // margins, twice margin(), and 2 px. For example, a 90 px text with no margins needs at
        // least 92.
        const int needed = qMax(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(text)
                                                               + margins.left() + margins.right()
                                                               + 2 * label->margin() + 2);
        if (needed <= label->maximumWidth())
            continue;
        // The minimum is raised with the maximum so the layout cannot squeeze the label again. A
        // larger existing minimum is kept.
        label->setMaximumWidth(needed);
        label->setMinimumWidth(qMax(label->minimumWidth(), needed));
    }
}

} // namespace Varo_FitText
