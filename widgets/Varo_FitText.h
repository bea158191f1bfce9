#pragma once
// Form labels drawn with a fixed width that the text of their font needs
// more of (the fonts differ between machines): they grow to hold their text
// instead of cutting it.

class QWidget;

namespace Varo_FitText {

// Every label under root whose maximum width is narrower than its text
// takes the width its text needs as its minimum and maximum. Rich text,
// wrapped text and empty labels are left alone.
void fitLabelsToText(QWidget *root);

} // namespace Varo_FitText
