#pragma once
// A person's number with a quick pair of keys and a key right after it.

#include "tests/support/KeyTyping.h"

#include <QList>
#include <QString>

namespace varo::test {

// `head` at 200 ms a key, `pair` 200 ms after it with its keys 45 ms apart,
// `key` 55 ms after the pair, then `tail` 150 ms later and its Return (none
// when empty).
inline void typeQuickPairThenKey(QWidget *window, const QString &head, const QString &pair, Qt::Key key,
                                 const QString &tail)
{
    QList<int> gaps;
    for (int i = 0; i < head.size() + pair.size(); ++i)
        gaps.append(i == 0 ? 0 : i == head.size() + 1 ? 45 : 200);
    typeWithGaps(window, head + pair, gaps, -1);
    pressAfter(window, key, 55);
    if (!tail.isEmpty())
        typeWithGaps(window, tail, {150}, 150);
}

} // namespace varo::test
