#include "tests/support/ComboPopup.h"

#include <QComboBox>
#include <QTest>
#include <private/qcombobox_p.h>

namespace varo::test {

bool listTakesClicks(QComboBox *box, int timeoutMs)
{
    // The guard is the list's own timer, which Qt keeps in its private part.
    const auto *list = box ? box->findChild<QComboBoxPrivateContainer *>() : nullptr;
    return list && QTest::qWaitFor([list] { return list->isVisible() && !list->blockMouseReleaseTimer.isActive(); },
                                   timeoutMs);
}

} // namespace varo::test
