#pragma once
// What a scanner types while a cover (a busy call, a message) lies over a
// window: no field takes it, yet a scanner does not stop, and the number it
// carries is the operator's next one.

#include "widgets/Varo_Overlay.h"

#include <QString>
#include <QStringList>

class QKeyEvent;

// The keys typed into covers, as numbers: each ended by Enter, in order, and
// the start of the next one.
struct Varo_TypedScans
{
    QStringList numbers;
    QString typed; // since the last Enter

    // A printable character joins the text; Enter ends a number (a lone
    // Enter ends none); other keys carry nothing.
    void add(const QKeyEvent &event);
    bool isEmpty() const { return numbers.isEmpty() && typed.trimmed().isEmpty(); }
    // The numbers and, when any, the unfinished text as one more; emptied.
    QStringList takeAll();
};

// The message that shows numbers scanned while a window worked and not
// acted on, for the operator to scan again.
QString unofferedScansText(const QStringList &numbers);

// Composed by a window opened over a working station that has no scan field
// for numbers of its own (a detail): what a scanner types into the covers
// over it (its call waits, its message is up) goes to the station at work,
// which offers it once its work ends. Complete numbers go as each cover
// goes; the unfinished start of one, which the next cover may complete, when
// the window closes. A child of the window; one per window.
class Varo_DetailScanKeeper : public Varo_CoverKeys
{
public:
    explicit Varo_DetailScanKeeper(QWidget *window);
    ~Varo_DetailScanKeeper() override;

    void keyTyped(const QKeyEvent &event) override;
    void coverGone() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void handOver(bool unfinishedToo);

    Varo_TypedScans m_scans;
};
