#pragma once
// Where a judged number goes. The key guard (Varo_KeyGuard.h) judges every
// run of keys; this is the one place that says where a number lands once
// judged, in whatever window and state. What each window does with what it
// kept, free or covered, is the README's "Where keys act"; here, who does it.
//
// What is typed while a window works, asks or opens is kept by the window's
// home (Varo_ScanHome), split by runs (Varo_TypedScans). Once the window is
// free it is judged by the field with the keyboard then, if that field takes
// it (addField: how the field offers it, and its own Return); the rest is
// told in words, or handed to the window it was opened from. A typing not
// ended yet goes on, whole, where its next key lands (keepsTyping). A window
// the work opened takes what was kept for it when it first shows; what it
// does not take goes back. A key that acts waits in the guard's queue
// (Varo_KeyGuard::keepKey) and the home lets it act once the window is free.

#include "widgets/Varo_KeyGuard.h"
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
    struct Kept
    {
        QString text;
        bool stray = false; // what a person typed before a burst's pause; else a number ended by Return
        bool burst = false; // a scanner's
        ulong stamp = 0;    // when its Return was typed
    };
    QList<Kept> kept; // in the order typed
    QString typed;    // since the last Return
    int dropped = 0;  // one or two characters, never a number
    ulong lastStamp = 0; // the time of the latest key added

    // A printable character joins the text, BackSpace takes back the last;
    // Return or Enter ends a number (a lone one ends none); others carry nothing.
    void add(const QKeyEvent &event);
    // Text typed before a burst's pause: a stray, or one or two characters
    // dropped.
    void setApart(const QString &before);
    // The other's, after these; its unfinished text as a stray.
    void add(const Varo_TypedScans &other);
    // The other's, typed after these: its unfinished text goes on from these.
    void join(const Varo_TypedScans &later);
    bool isEmpty() const { return kept.isEmpty() && typed.trimmed().isEmpty(); }
    QStringList numbers() const { return texts(false); }
    QStringList strays() const { return texts(true); }
    // The numbers, or the strays, in the order typed.
    QStringList texts(bool strays) const;
    // Numbers and strays in the order typed, then the unfinished text.
    QStringList all() const;
};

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
        InField, // one number into the field, selected, not acted on; more told
        Secret,  // a password: what came last stands in the field as if typed
                 // there now (a number selected, not acted on); never told,
                 // logged or handed to another window (but see setSecret)
    };

    explicit Varo_ScanHome(QWidget *window);
    ~Varo_ScanHome() override;

    static Varo_ScanHome *of(const QWidget *w) { return qobject_cast<Varo_ScanHome *>(Varo_CoverKeys::of(w)); }
    static QWidget *windowOnTop(); // the modal one, else the newest on screen with a home

    // A scan field of the window. The first added is where numbers go when
    // no field has the keyboard. `act`, when given, is the field's own
    // Return: numbers kept while the window's work led to the field (or the
    // work that opened the window) act there, each as if typed then. `open`,
    // when given, says whether the field takes kept numbers now (称重's
    // weight, while a parcel shows): when it does not, they are told in
    // words and none is put in it (a number held there stays named).
    void addField(QLineEdit *field, Offer offer, std::function<void(const QString &)> act = {},
                  std::function<bool()> open = {});
    // Every marked line edit of the window is a field of it (lists, search), the one with the keyboard taking
    // what comes. A window with none hands its numbers on, as one with no field does.
    void takeMarkedFields(Offer offer)
    {
        m_anyMarked = true;
        m_markedOffer = offer;
    }
    // What the window keeps or is handed stands in this field, whatever had the keyboard (a list's number field).
    void setMainField(QLineEdit *field) { m_main = field; }
    // A scan (`fast`) it keeps goes on here, whole, wherever its next key
    // lands: one with a main field places it there once it has ended.
    bool keepsRun(bool fast) const { return fast && usable(m_main); }
    // In batch mode (isOn) the numbers for `field` go to `add`, one by one.
    void setBatch(QLineEdit *field, std::function<bool()> isOn, std::function<void(const QString &)> add);
    // The window collects its keys itself: numbers go to `number` in order,
    // text not ended to `typed` (it goes on there). Numbers kept by the
    // window it was opened from, during the work that opened it, go to
    // `number` only when `takes` says so (always, without it); the rest go
    // back to that window.
    void setCollector(std::function<void(const QString &)> number, std::function<void(const QString &)> typed,
                      std::function<bool(const QString &)> takes = {});
    // A number the window collected itself but does not use (a detail showing what is scanned): its opener's.
    void handOn(const QString &number) { keepNumber(opener() ? opener()->m_window : nullptr, number); }
    // A number refused where it landed at `widget`: its window's home (a
    // popup's opener's) places or tells it; with no home, told in words.
    static void keepNumber(const QWidget *widget, const QString &number);
    // Which texts it keeps are secret: all, with a Secret field. A login
    // that sent its password narrows it to those that hold a part of it:
    // the rest is handed on once it closes. Secret texts are never told or
    // logged (the error tone), here or in the window it hands them to.
    void setSecret(std::function<bool(const QString &)> isSecret) { m_secret = std::move(isSecret); }
    // While `working` says so, keys aimed at the window are kept and nothing is handed out; deliverSoon() after.
    void setWorking(std::function<bool()> working) { m_working = std::move(working); }
    // What a key kept as it worked was aimed at, when `aim` gives one: the keyboard has moved since.
    void setAim(std::function<QWidget *()> aim) { m_aim = std::move(aim); }

    // The calls the window makes while it opens run. Over: what it kept meanwhile belongs to the work that opened
    // it, as what its opener kept for it does (its collector takes its own, the rest go back; a field's Return acts
    // on it). A run going on stays its own.
    void callsOpening() { m_callsOpening = true; }
    void openingDone();

    void deliverSoon();
    // Every home looks again (a long step, a run or a typing has ended).
    static void deliverAllSoon();
    // Numbers from a window opened over this one.
    void keep(const Varo_TypedScans &scans);
    // A person's key (`next`, none for a Return) lands in `field` of the
    // free window, or in none, while what they typed before it is kept here.
    // While their typing goes on, it stays kept with it when the field would
    // refuse it all, or the field it was aimed at, which would have taken it,
    // closed since, or the window has none to type into (the main window):
    // true then. Else what is kept goes into the field first (`place`; a
    // run's own arrives with it), and the key goes on from it.
    bool keepsTyping(QLineEdit *field, const QString &next, bool place);

    void keyTyped(const QKeyEvent &event, QWidget *aimed) override;
    void coverGone() override { deliverSoon(); }
    bool busy() const override { return (m_working && m_working()) || opening() || m_callsOpening; }
    // The run whose latest characters (`start`) are kept here goes on
    // elsewhere (a field, another window): returns what goes on with it, the
    // start, and for a person's (not `fast`) what they typed before it too.
    QString runGoesOn(const QString &start, bool fast);
    // A window that collects its keys shows a run going on in it from
    // `start` (false when it collects none), or no more (it went on
    // elsewhere: `start` empty); as a new run begins there, what a person
    // typed before their pause and it still keeps comes first.
    bool runArrives(const QString &start)
    {
        if (m_collectTyped)
            m_collectTyped(start);
        return bool(m_collectTyped);
    }
    void runBegins();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Field
    {
        QPointer<QLineEdit> edit;
        Offer offer;
        std::function<void(const QString &)> act;
        std::function<bool()> open;
    };

    bool usable(const QLineEdit *edit) const;
    bool isField(const QWidget *widget) const;
    bool hasFieldOfItsOwn() const;
    bool typesNowhere() const;
    const Field *fieldOf(const QLineEdit *edit) const;
    Offer offerOf(const QLineEdit *edit) const;
    QLineEdit *focusedField() const;
    QLineEdit *target(bool *led, QLineEdit **closed) const;
    bool free() const;
    bool opening() const;
    void askForKeyboard();
    Varo_TypedScans takeScans();
    void toneDropped(Varo_TypedScans &scans);
    void deliver();
    void handOut();
    bool holds() const { return !(m_scans.isEmpty() && m_led.isEmpty()) || Varo_KeyGuard::keepsKeys(this); }
    void collect(Varo_TypedScans led, Varo_TypedScans scans);
    // `order`: all that is handed out, in the order typed; what is told keeps it.
    void deliverTo(QLineEdit *field, bool led, Varo_TypedScans scans, QStringList told, const QStringList &order);
    Varo_TypedScans takeAllKept();
    void handToOpener();
    void takeFromOpener();
    // `orNext`: else the window on screen the keyboard goes to next.
    Varo_ScanHome *opener(bool orNext = false) const;
    Varo_ScanHome *openingOver() const; // the newest window made after this one and still opening
    void offerIn(QLineEdit *field, Varo_TypedScans scans, QStringList told, const QStringList &order);
    void tell(const QStringList &told, const QStringList &order);
    QStringList notSecret(QStringList texts) const;
    QString forLog(const QStringList &numbers) const;
    void putBackTyped(QLineEdit *field, const QString &typed, bool selected, bool asTyped = false);

    QPointer<QWidget> m_window;
    QList<Field> m_fields;
    bool m_anyMarked = false;
    std::function<bool(const QString &)> m_secret; // never told (setSecret)
    std::function<bool(const QString &)> m_lent;   // the secret of a window that handed on a typing, till it is judged
    Offer m_markedOffer = Offer::InField;
    QPointer<QLineEdit> m_main;
    QPointer<QLineEdit> m_batchField;
    std::function<bool()> m_batchOn;
    std::function<void(const QString &)> m_batchAdd;
    std::function<void(const QString &)> m_collectNumber;
    std::function<void(const QString &)> m_collectTyped;
    std::function<bool(const QString &)> m_collectTakes;
    std::function<bool()> m_working;
    std::function<QWidget *()> m_aim;

    Varo_TypedScans m_scans;
    Varo_TypedScans m_led;     // kept for the work that opened it (by its opener, or as it opened)
    QPointer<QWidget> m_aimed; // the field the kept keys were aimed at
    QStringList m_told;        // to tell, with what was kept while it acted (tell)
    bool m_after = false;      // what it tells, or kept under that message, came after a number a field did not take
    bool m_shown = false;      // the window has been on screen
    mutable bool m_opened = false; // free once since it was made (opening())
    bool m_overAnother = false;    // opened over another window
    mutable bool m_keptOpening = false; // some of what it keeps came before it was free
    bool m_delivering = false;     // handing out what it kept: it may become free now
    bool m_acting = false;         // kept numbers act one by one (deliverTo)
    bool m_takePending = false; // shown, what its opener kept not taken yet
    bool m_callsOpening = false; // callsOpening, till openingDone
    bool m_deliverQueued = false;
};
