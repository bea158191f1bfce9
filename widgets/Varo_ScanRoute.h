#pragma once
// Where a judged number goes. The key guard (Varo_KeyGuard.h) judges every
// run of keys; this is the one place that says where a number lands once
// judged, in whatever window and state. A scanner does not stop while a
// window works, asks or opens: what it types then is kept apart by the
// window's home (Varo_ScanHome) and handed on when the window is free again.
//
// A scan is a run of three or more characters ended by Return or Enter, each
// key within the slowest scanner's gap (Varo_KeyGuard::kRunGapMs) of the one
// before. Keys kept under a cover are split by runs: a number ends with its
// Return; characters followed by a pause are never the start of the scan
// that comes after the pause (they are strays); the text not yet ended is
// either a scan still going on (its last key within the gap) or keys that
// paused.
//
// | window                          | free: a scan's Return in its field    | covered (a call, a question, a long step), working or still opening:       |
// |                                 |                                       | kept, then when the window is free again and on top                        |
// |---------------------------------|---------------------------------------|----------------------------------------------------------------------------|
// | station: its number field and   | the field holds the scan alone; the   | into the scan field that had the keyboard when the cover went up (else the |
// | its other scan fields (打包's    | station acts on it (the batch list in | number field): numbers are offered in the stations' message, the first put |
// | accessories, 上架's distribution)| batch mode)                           | back selected (in batch mode the number field's go into the list); strays  |
// |                                 |                                       | are listed apart in the message; a scan going on goes on in the field;     |
// |                                 |                                       | keys that paused are put back selected                                     |
// | list, 查询: their number fields  | as above                              | the same, but one number is put into the field selected and not searched,  |
// |                                 |                                       | with no message; more numbers, strays, or no number field with the        |
// |                                 |                                       | keyboard: told in the message                                              |
// | 填充单号: its number field        | added to its numbers                  | added in the order scanned (its n-th number is the n-th order's); one it   |
// |                                 |                                       | refuses stands selected in the field                                       |
// | item check, 二次分拣确认's and    | its own collector takes the scan      | numbers go to its collector in order, as if scanned now; text goes on there|
// | 确认拣货's details (the window   |                                       | (the item check's confirmation is complete: what comes while it runs is   |
// | takes the keys)                 |                                       | the station's next parcel)                                                 |
// | a window with no scan field     | nothing (the error tone)              | handed to the window it was opened from, which offers them as its own;     |
// | (print centre, pending lists,   |                                       | the main window, opened from none: the error tone                          |
// | 拦截, 更改物流公司, 出库's detail, |                                       |                                                                            |
// | the main window)                |                                       |                                                                            |
// | any window that closes          |                                       | what it still keeps goes to the window it was opened from                  |
//
// A window still opening (made, not yet on screen: the full-screen edition
// shows a window once its first calls are done, behind a cover over the
// window it is opened from) owns what is typed meanwhile, as if typed into
// its own covers.
//
// A number left in a scan field after a message is selected there, so the
// next key replaces it (Varo_Overlay).

#include "widgets/Varo_Overlay.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QKeyEvent;
class QLineEdit;

// The keys typed into covers, split by runs (see above).
struct Varo_TypedScans
{
    QStringList numbers; // each ended by Return: a scan alone, or what a person typed
    QStringList strays;  // characters a scan's pause left before it
    QString typed;       // since the last Return

    // A printable character joins the text; Return or Enter ends a number
    // (a lone one ends none); other keys carry nothing.
    void add(const QKeyEvent &event);
    void add(const Varo_TypedScans &other); // the other's unfinished text as a stray
    bool isEmpty() const { return numbers.isEmpty() && strays.isEmpty() && typed.trimmed().isEmpty(); }
    // The numbers, the strays and the unfinished text, in that order; emptied.
    QStringList takeAll();
};

// The message that shows numbers (and strays) typed while a window worked
// and not acted on, for the operator to scan again.
QString unofferedScansText(const QStringList &numbers);

// Selects the whole text of the window's number field that has the
// keyboard (a marked line edit), so the next scan replaces it.
void selectNumberField(const QWidget *window);

// What a window does with numbers typed while it cannot take them: one per
// window, a child of it, made by the window (or its frame) at construction.
//   auto *home = new Varo_ScanHome(dialog);
//   home->addField(ui->ledt_number, Varo_ScanHome::Offer::Message);
class Varo_ScanHome : public Varo_CoverKeys
{
    Q_OBJECT

public:
    // How the window offers a kept number as its own.
    enum class Offer {
        Message, // the stations' message, the first number put back selected
        InField, // one number into the field, selected, not acted on
    };

    explicit Varo_ScanHome(QWidget *window);
    ~Varo_ScanHome() override;

    // The home of the window that holds `widget`, or null.
    static Varo_ScanHome *of(const QWidget *widget);

    // A scan field of the window. The first added is where numbers go when
    // the field that had the keyboard is none of the window's.
    void addField(QLineEdit *field, Offer offer);
    // Every marked line edit of the window is a field of it (lists, search),
    // the one with the keyboard taking what comes. A window with none hands
    // its numbers on, as one with no field does.
    void takeMarkedFields(Offer offer);
    // In batch mode (isOn) the numbers for `field` go to `add`, one by one.
    void setBatch(QLineEdit *field, std::function<bool()> isOn, std::function<void(const QString &)> add);
    // The window collects its keys itself: numbers go to `number` in order,
    // text not ended to `typed` (it goes on there).
    void setCollector(std::function<void(const QString &)> number, std::function<void(const QString &)> typed);
    // While `working` says so, keys aimed at the window are kept and nothing
    // is handed out; call deliverSoon() when the work has ended.
    void setWorking(std::function<bool()> working);

    // Hands out what is kept as soon as the window is free and on top.
    void deliverSoon();
    // Every home looks again (a long step has ended).
    static void deliverAllSoon();
    // Numbers from a window opened over this one.
    void keep(const Varo_TypedScans &scans);
    // All that is kept, no longer kept here: for the window opened for them
    // (scanned while it was still being opened from this one).
    Varo_TypedScans takeKept();

    void keyTyped(const QKeyEvent &event, QWidget *aimed) override;
    void coverGone() override;
    bool busy() const override;
    void scanGoesOn(const QString &start) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Field
    {
        QPointer<QLineEdit> edit;
        Offer offer;
    };

    bool usable(const QLineEdit *edit) const;
    bool isField(const QWidget *widget) const;
    bool hasFieldOfItsOwn() const;
    Offer offerOf(const QLineEdit *edit) const;
    QLineEdit *target() const;
    bool free() const;
    void deliver();
    void handToOpener();
    Varo_ScanHome *opener() const;
    Varo_ScanHome *openingOver() const; // the newest window made after this one and not yet shown
    void offerIn(QLineEdit *field, Varo_TypedScans scans);
    void putBackTyped(QLineEdit *field, const QString &typed, bool goingOn);

    QPointer<QWidget> m_window;
    QList<Field> m_fields;
    bool m_anyMarked = false;
    Offer m_markedOffer = Offer::InField;
    QPointer<QLineEdit> m_batchField;
    std::function<bool()> m_batchOn;
    std::function<void(const QString &)> m_batchAdd;
    std::function<void(const QString &)> m_collectNumber;
    std::function<void(const QString &)> m_collectTyped;
    std::function<bool()> m_working;

    Varo_TypedScans m_scans;
    QPointer<QWidget> m_aimed; // the field the kept keys were aimed at
    bool m_shown = false;      // the window has been on screen
    bool m_deliverQueued = false;
};
