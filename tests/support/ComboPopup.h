#pragma once
// A combo box's open list, as a pointer picks from it.

class QComboBox;

namespace varo::test {

// Once the open list of `box` takes a click on an item. A list opened by a
// click lets no release pick for the double-click interval after that
// click, so that the opening click's own release picks nothing; the guard
// ends early when the pointer moves away from where it clicked. False when
// no list is open or the guard still holds after timeoutMs.
bool listTakesClicks(QComboBox *box, int timeoutMs = 2000);

} // namespace varo::test
