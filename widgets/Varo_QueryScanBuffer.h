#pragma once
// The number fields of a window that looks documents up (the lists, the
// search). A scanner does not stop while a query runs: a number scanned
// into the busy cover over the window is put into the number field that
// has the keyboard once the cover has gone, selected, and its Return is
// not acted on, so nothing is searched behind the operator's back and the
// next scan replaces it. A scan still going on when the cover goes is put
// there unselected and goes on in the field. Numbers the field cannot show
// (more than one came, or no number field has the keyboard) are shown in a
// message, never dropped unseen.
//
// After a search the number in the field with the keyboard is selected
// (selectNumber), so the next scan replaces it instead of being appended.
//
// A number field is a line edit marked with Varo_KeyGuard::markScanField.
// One per window, a child of it:
//   new Varo_QueryScanBuffer(dialog);
//   ... after each search: Varo_QueryScanBuffer::selectNumber(dialog);

#include "widgets/Varo_CoverScans.h"
#include "widgets/Varo_Overlay.h"

#include <QPointer>
#include <QString>

class QLineEdit;

class Varo_QueryScanBuffer : public Varo_CoverKeys
{
    Q_OBJECT

public:
    explicit Varo_QueryScanBuffer(QWidget *window);

    // The number field of `window` that has the keyboard, or null.
    static QLineEdit *numberField(const QWidget *window);
    // Selects the whole text of that field, if there is one.
    static void selectNumber(const QWidget *window);

    void keyTyped(const QKeyEvent &event) override;
    void coverGone() override;

private:
    void deliver();

    QPointer<QWidget> m_window;
    Varo_TypedScans m_scans;
};
