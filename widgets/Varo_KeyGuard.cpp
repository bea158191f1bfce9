#include "widgets/Varo_KeyGuard.h"

#include "widgets/Varo_ModalKeys.h"
#include "widgets/Varo_Overlay.h"
#include "widgets/Varo_ScanRoute.h"
#include "widgets/Varo_SoundPlayer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QValidator>
#include <QWidget>

namespace Varo_KeyGuard {
namespace {

const char kScanFieldProperty[] = "varoScanField";
const char kShownAtProperty[] = "varoShownAt";

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Keys that act, not type: held, they act once.
bool actsOnce(int key)
{
    return isEnter(key) || key == Qt::Key_Escape || (key >= Qt::Key_F1 && key <= Qt::Key_F35);
}

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

// A key that types a character: what a scanner sends for each one.
bool isPrintable(const QKeyEvent &event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// The field a widget is part of: a spin box's or combo box's own line edit
// stands for the box.
QWidget *fieldOf(QWidget *widget)
{
    QWidget *parent = widget ? widget->parentWidget() : nullptr;
    if (parent && qobject_cast<QLineEdit *>(widget)
        && (qobject_cast<QAbstractSpinBox *>(parent) || qobject_cast<QComboBox *>(parent)))
        return parent;
    return widget;
}

// Where typed characters show and act on nothing until a Return.
bool isTextEntry(const QWidget *widget)
{
    if (auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    if (auto *box = qobject_cast<const QComboBox *>(widget))
        return box->isEditable();
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return !spin->isReadOnly();
    return false;
}

// Where a key picks an item by its character (type-ahead): a list, a tree,
// a combo box that cannot be edited, an open combo box's list.
bool hasTypeAhead(const QWidget *widget)
{
    if (auto *box = qobject_cast<const QComboBox *>(widget))
        return !box->isEditable();
    return qobject_cast<const QAbstractItemView *>(widget) != nullptr;
}

// Would `line` refuse `text` typed at its cursor (its validator or length),
// or as its whole text (`whole`)?
bool refuses(const QLineEdit *line, const QString &text, bool whole = false)
{
    QString after = whole ? QString() : line->text();
    int pos = whole ? 0 : line->cursorPosition();
    if (!whole && line->hasSelectedText()) {
        pos = line->selectionStart();
        after.remove(pos, line->selectedText().size());
    }
    after.insert(pos, text);
    if (after.size() > line->maxLength())
        return true;
    int cursor = pos + text.size();
    return line->validator() && line->validator()->validate(after, cursor) == QValidator::Invalid;
}

// Space on a button or check box presses it: no character.
bool isButton(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) != nullptr;
}

QWidget *overlayOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (isOverlay(w))
            return w;
    return nullptr;
}

// What a field held before a run, to put it back: its text, and the value
// of a box whose text is only a view of it (a date, a number, an item).
struct FieldState
{
    QPointer<QWidget> field;
    QString text;
    int cursor = 0;
    QVariant value;

    static FieldState of(QWidget *field)
    {
        FieldState state;
        state.field = field;
        if (auto *date = qobject_cast<QDateTimeEdit *>(field)) {
            state.value = date->dateTime();
        } else if (auto *spin = qobject_cast<QSpinBox *>(field)) {
            state.value = spin->value();
        } else if (auto *real = qobject_cast<QDoubleSpinBox *>(field)) {
            state.value = real->value();
        } else if (auto *box = qobject_cast<QComboBox *>(field)) {
            state.value = box->currentIndex();
            state.text = box->currentText();
        } else if (auto *line = qobject_cast<QLineEdit *>(field)) {
            state.text = line->text();
            state.cursor = line->cursorPosition();
        } else if (auto *text = qobject_cast<QTextEdit *>(field)) {
            state.text = text->toPlainText();
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(field)) {
            state.text = plain->toPlainText();
        }
        return state;
    }

    void restore() const
    {
        if (!field)
            return;
        if (auto *date = qobject_cast<QDateTimeEdit *>(field)) {
            date->setDateTime(value.toDateTime());
        } else if (auto *spin = qobject_cast<QSpinBox *>(field)) {
            spin->setValue(value.toInt());
        } else if (auto *real = qobject_cast<QDoubleSpinBox *>(field)) {
            real->setValue(value.toDouble());
        } else if (auto *box = qobject_cast<QComboBox *>(field)) {
            box->setCurrentIndex(value.toInt());
            box->setEditText(text);
        } else if (auto *line = qobject_cast<QLineEdit *>(field)) {
            line->setText(text);
            line->setCursorPosition(cursor);
        } else if (auto *edit = qobject_cast<QTextEdit *>(field)) {
            edit->setPlainText(text);
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(field)) {
            plain->setPlainText(text);
        }
    }
};

// Where a run's latest characters went: a window's home kept them, a
// field shows them, or a window that collects its keys does.
struct Place
{
    enum Kind { None, Keeper, Field, Window } kind = None;
    QPointer<QObject> where;
    int chars = 0;   // how many of the run's latest characters are there
    QString carried; // what a person typed before the run, brought along with it
};

// The run of printable keys going on.
struct Run
{
    int length = 0;
    ulong lastStamp = 0;
    qint64 lastAt = 0; // the guard's clock at its latest character
    bool fast = true;  // every gap a scanner's
    QString text;      // its characters, in order, wherever they landed
    Place place;
    int untaken = 0;         // characters no field took (kept under a cover, or where no text is taken)
    QPointer<QWidget> field; // the field it typed into, if any
    bool mixed = false;      // some of it went where it could not be brought back from
    FieldState before;       // what that field held before it
    bool refused = false;    // the field refused one of its keys
    int pauseLooks = 0;      // looks of the event loop that found it paused, with no key between
    bool isBurst() const { return isScan() && fast; }
    // Ended by Return, a scan, at whatever pace.
    bool isScan() const { return length >= kBurstMinChars; }
};

// The latest Return or Enter, and the run it ended (empty if none).
struct Ret
{
    int key = 0;
    ulong stamp = 0;
    Run ended;
    bool dropped = false; // the run's keys were held, and dropped
    bool endsTyping = false;
};

// How often a kept run is looked at for its pause once the gap has passed.
constexpr int kPauseLookMs = 30;

struct HeldKey
{
    QPointer<QWidget> receiver;
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// Where a key lands, by the rows of the table in the header.
enum class Landing { Overlay, Rerouted, ScanField, TypeAhead, PersonField, NoText };

class Guard : public QObject
{
public:
    static Guard &instance()
    {
        static Guard *guard = new Guard;
        return *guard;
    }

    void install()
    {
        if (m_installed || !qApp)
            return;
        qApp->installEventFilter(this);
        Varo_ModalKeys::install();
        m_installed = true;
    }

    qint64 now() const { return m_clock ? m_clock() : m_realClock.elapsed(); }
    void setClock(std::function<qint64()> clock)
    {
        m_clock = std::move(clock);
        // A time read on the other clock means nothing on this one.
        m_stepEndedAt = -1;
    }

    // A held key's repeat: judged once per press, when it first arrives.
    bool repeated(const QKeyEvent &event) const
    {
        if (event.timestamp() == 0)
            return event.isAutoRepeat();
        return isLastPress(event) && m_press.repeat;
    }

    // The press judged last (its shortcut override, its press and its climb
    // to the parents are one press).
    bool isLastPress(const QKeyEvent &event) const
    {
        return event.type() != QEvent::KeyRelease && event.timestamp() != 0 && event.timestamp() == m_press.stamp
               && event.key() == m_press.key;
    }

    // A character of the run going on, as judged when it came.
    bool isRunCharacter(const QKeyEvent &event) const { return isLastPress(event) && m_press.character; }

    bool isLastReturn(const QKeyEvent &event) const
    {
        return isEnter(event.key()) && event.timestamp() != 0 && event.timestamp() == m_ret.stamp
               && event.key() == m_ret.key;
    }

    // The Return ends characters that no text entry took: the end of a
    // scan, however slowly it came, and never an answer or a press.
    bool endsTyping(const QKeyEvent &event) const { return isLastReturn(event) && m_ret.endsTyping; }

    QString scannedText(const QKeyEvent &event) const
    {
        if (event.type() == QEvent::KeyRelease || !isLastReturn(event) || !m_ret.ended.isBurst())
            return QString();
        return m_ret.ended.text;
    }

    // A run has paused only once the event loop has seen the pause: keys
    // typed while it was held (a window being built) wait in the queue, and
    // the clock alone would cut the run before they arrive.
    bool runGoingOn() const { return m_run.length > 0 && m_run.pauseLooks < 2; }

    // ---- Where a run's characters are ----

    QString keptHere(const QKeyEvent &event, QObject *home)
    {
        if (isRunCharacter(event)) {
            Place &place = m_run.place;
            if (place.kind == Place::Keeper && place.where == home) {
                ++place.chars;
                return QString();
            }
            // The character itself counts in the run already: the start is
            // what came before it.
            const QString start = take(m_run, event.text().size());
            m_run.place = {Place::Keeper, home, qMin(start.size(), m_run.length - 1) + 1, QString()};
            return start;
        }
        if (event.type() == QEvent::KeyPress && isLastReturn(event) && m_ret.ended.length > 0) {
            Place &place = m_ret.ended.place;
            if (place.kind == Place::Keeper && place.where == home)
                return QString();
            const QString start = take(m_ret.ended, 0);
            m_ret.ended.place = {Place::Keeper, home, qMin(start.size(), m_ret.ended.length), QString()};
            return start;
        }
        return QString();
    }

    QString runKeptBy(const QObject *home, bool *fast, bool *paced) const
    {
        const Place &place = m_run.place;
        if (!runGoingOn() || place.kind != Place::Keeper || place.where != home || place.chars <= 0)
            return QString();
        if (fast)
            *fast = m_run.fast;
        if (paced)
            *paced = m_run.length > 1;
        return m_run.text.right(place.chars);
    }

    void runPutInto(const QObject *home, QWidget *where, const QString &carried)
    {
        Place &place = m_run.place;
        if (place.kind != Place::Keeper || place.where != home || !where)
            return;
        if (qobject_cast<QLineEdit *>(where)) {
            m_run.field = fieldOf(where);
            m_run.before = FieldState::of(m_run.field);
            m_run.refused = false;
            m_run.mixed = false;
            place = {Place::Field, where, place.chars, carried};
        } else {
            place = {Place::Window, where, place.chars, carried};
        }
    }

    void runMoved(const QObject *from, QObject *to)
    {
        if (m_run.place.kind == Place::Keeper && m_run.place.where == from)
            m_run.place.where = to;
    }

    void runLeft(const QObject *home)
    {
        if (m_run.place.kind == Place::Keeper && m_run.place.where == home)
            m_run.place = {};
    }

    void errorTone(QWidget *widget)
    {
        if (m_toned)
            return;
        m_toned = true;
        Varo_SoundPlayer::playSound(Varo_SoundPlayer::Error, widget->window());
    }

    void stepBegun() { ++m_steps; }
    bool stepRunning() const { return m_steps > 0; }
    void stepEnded()
    {
        if (--m_steps == 0)
            m_stepEndedAt = now();
    }

    bool answersAt(const QKeyEvent &event, const QWidget *overlay) const
    {
        if (!overlay || !overlay->isVisible())
            return false;
        if (repeated(event) || endsTyping(event))
            return false;
        const QVariant shownAt = overlay->property(kShownAtProperty);
        if (!shownAt.isValid())
            return false;
        return now() - shownAt.toLongLong() >= kGraceMs;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            if (watched->isWidgetType()) {
                auto *widget = static_cast<QWidget *>(watched);
                if (widget->isWindow() || isOverlay(widget))
                    widget->setProperty(kShownAtProperty, now());
            }
            return false;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (m_replaying || !watched->isWidgetType())
                return false;
            return filterKey(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event));
        case QEvent::Shortcut:
            // A shortcut is a key: none acts during a long step.
            return m_steps > 0;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // A click aims anew: what was typed before it is a person's, and
            // ends no scan.
            if (event->type() == QEvent::MouseButtonPress)
                endRun(false);
            if (watched->isWidgetType() && clicksRefused(static_cast<QWidget *>(watched))) {
                event->accept();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    bool keysRerouted(const QWidget *widget) const
    {
        if (m_steps > 0)
            return true;
        if (m_stepEndedAt >= 0 && now() - m_stepEndedAt < kGraceMs && !isScanField(widget))
            return true;
        const Varo_CoverKeys *keys = Varo_CoverKeys::of(widget);
        return keys && keys->busy();
    }

    Guard()
    {
        m_realClock.start();
        m_holdTimer.setSingleShot(true);
        // The pause that ends a run, and a little for a follower the event
        // loop has not handed over yet.
        m_holdTimer.setInterval(kRunGapMs + 20);
        connect(&m_holdTimer, &QTimer::timeout, this, [this] { endRun(false); });
        // A run kept by a window's home that pauses is a person's typing:
        // the home hands it out once the window is free.
        m_pauseTimer.setSingleShot(true);
        connect(&m_pauseTimer, &QTimer::timeout, this, [this] { lookForPause(); });
    }

    // The run's pause on the guard's clock, seen at two looks a moment apart
    // with no key between: what waited in the queue has come by the second.
    void lookForPause()
    {
        if (m_run.length > 0 && m_run.pauseLooks < 2) {
            if (now() - m_run.lastAt <= kRunGapMs)
                m_run.pauseLooks = 0;
            else
                ++m_run.pauseLooks;
            if (m_run.pauseLooks < 2) {
                m_pauseTimer.start(kPauseLookMs);
                return;
            }
        }
        Varo_ScanHome::deliverAllSoon();
    }

    bool clicksRefused(const QWidget *widget) const
    {
        if (overlayOf(const_cast<QWidget *>(widget)))
            return false;
        if (m_steps > 0)
            return true;
        const Varo_CoverKeys *keys = Varo_CoverKeys::of(widget);
        return keys && keys->busy();
    }

    Landing landing(QWidget *widget) const
    {
        if (overlayOf(widget))
            return Landing::Overlay;
        if (keysRerouted(widget))
            return Landing::Rerouted;
        if (isScanField(widget))
            return Landing::ScanField;
        if (hasTypeAhead(widget))
            return Landing::TypeAhead;
        if (isTextEntry(fieldOf(widget)))
            return Landing::PersonField;
        return Landing::NoText;
    }

    // Space on a button presses it, unless it came inside a scanner's burst
    // (a character of the scan then).
    bool pressesButton(const QKeyEvent &event, const QWidget *widget) const
    {
        if (event.key() != Qt::Key_Space || !isButton(widget))
            return false;
        if (event.type() == QEvent::KeyRelease || event.timestamp() == 0)
            return true;
        return !isRunCharacter(event);
    }

    // ---- Judging a press, once, when it first arrives ----

    // Whether this press was judged already: its shortcut override came
    // first, or it climbs from the widget that took it first.
    bool firstSight(const QKeyEvent &event)
    {
        if (event.type() == QEvent::ShortcutOverride) {
            m_override = {event.key(), event.timestamp(), true};
            return true;
        }
        if (m_override.pending && m_override.key == event.key() && m_override.stamp == event.timestamp()) {
            m_override.pending = false;
            return false;
        }
        return true;
    }

    void classify(const QKeyEvent &event, QWidget *widget)
    {
        const ulong stamp = event.timestamp();
        const int key = event.key();
        if (stamp == 0 || isModifierKey(key))
            return;

        // A repeat: down long enough, and let go since only at the instant
        // of a new press. A press that follows one whose release was never
        // seen (it went to a window that closed on the press) is a repeat
        // only when the window system says so, and soon after it.
        KeyDown &down = m_keys[key];
        const bool held = (down.releasedAt == stamp && down.downAt != 0)
                          || (down.down && event.isAutoRepeat() && stamp - down.lastPress <= 1000);
        const bool repeat = held && stamp - down.downAt >= ulong(kRepeatDelayMs);
        if (!held) {
            down.downAt = stamp;
            down.window = widget->window();
        }
        down.down = true;
        down.lastPress = stamp;

        const Landing where = landing(widget);
        const bool inBurst = m_run.length > 0 && stamp - m_run.lastStamp <= ulong(kBurstGapMs);
        const bool character =
            !repeat && isPrintable(event) && !(key == Qt::Key_Space && isButton(widget) && !inBurst);
        m_press = {key, stamp, repeat, character};

        if (repeat) {
            // A key held down: a person.
            endRun(false);
            return;
        }
        if (character) {
            if (m_run.length > 0 && stamp - m_run.lastStamp > ulong(kRunGapMs))
                endRun(false);
            if (m_run.length == 0) {
                m_run.fast = true;
                m_toned = false;
            } else if (stamp - m_run.lastStamp > ulong(kBurstGapMs)) {
                m_run.fast = false;
            }
            // Before the character lands, the run's earlier characters come
            // along to where it lands (a window opened, the keyboard moved).
            if (where == Landing::ScanField || where == Landing::PersonField)
                arrive(m_run, widget);
            else if (where == Landing::TypeAhead || where == Landing::NoText)
                leavePlace();
            ++m_run.length;
            m_run.lastStamp = stamp;
            m_run.lastAt = now();
            m_run.text += event.text();
            if (where == Landing::ScanField || where == Landing::PersonField) {
                noteFieldKey(widget, event);
                if (m_run.place.kind != Place::None)
                    ++m_run.place.chars;
            }
            if (where == Landing::NoText || where == Landing::Overlay || where == Landing::Rerouted)
                ++m_run.untaken;
            m_run.pauseLooks = 0;
            if (where == Landing::Overlay || where == Landing::Rerouted)
                m_pauseTimer.start(kRunGapMs + 20);
            return;
        }

        // Return, Enter or another key: the run ends. A Return within the
        // run's gap ends it; after a longer pause it is a person's Return
        // and ends nothing. Any other key ends it as a person's.
        const bool endsRun = isEnter(key) && m_run.length > 0 && stamp - m_run.lastStamp <= ulong(kRunGapMs);
        m_ret = {};
        if (isEnter(key)) {
            m_ret.key = key;
            m_ret.stamp = stamp;
            if (endsRun) {
                m_ret.ended = m_run;
                // A scanner sends its Return at the pace of its characters.
                if (stamp - m_run.lastStamp > ulong(kBurstGapMs))
                    m_ret.ended.fast = false;
                m_ret.dropped = !m_held.isEmpty() && m_run.isScan();
            }
            m_ret.endsTyping =
                endsRun && m_run.isScan()
                && (m_run.untaken > 0 || m_ret.dropped || (m_ret.ended.isBurst() && where != Landing::ScanField));
        }
        // One or two keys held for a list go on to it before the Return.
        endRun(endsRun && m_run.isScan());
    }

    // Whether the field refused a key of the run (its validator, its length).
    void noteFieldKey(QWidget *widget, const QKeyEvent &event)
    {
        if (auto *line = qobject_cast<QLineEdit *>(widget))
            m_run.refused = m_run.refused || refuses(line, event.text());
    }

    // The run's latest characters leave the place they went to (the field
    // gets back what it held before the run, a home lets go of them, a
    // window no longer shows them), all but the last `tail` characters of
    // its text; returns them.
    QString take(Run &run, int tail)
    {
        const Place place = run.place;
        run.place = {};
        if (place.kind == Place::None || place.chars <= 0)
            return QString();
        const QString start = place.carried + run.text.left(run.text.size() - tail).right(place.chars);
        switch (place.kind) {
        case Place::Keeper:
            if (auto *keys = qobject_cast<Varo_CoverKeys *>(place.where.data()))
                return keys->runGoesOn(start, run.fast);
            break;
        case Place::Field:
            if (place.where && run.field.data() == place.where.data())
                run.before.restore();
            break;
        case Place::Window:
            if (auto *window = qobject_cast<QWidget *>(place.where.data()))
                if (Varo_CoverKeys *keys = Varo_CoverKeys::of(window))
                    keys->runLeaves();
            break;
        case Place::None:
            break;
        }
        return start;
    }

    // The run goes on in `widget` (a field, or a window that collects its
    // keys): what came before comes along, typed in place of a selection.
    void arrive(Run &run, QWidget *widget)
    {
        QWidget *field = fieldOf(widget);
        auto *line = qobject_cast<QLineEdit *>(widget);
        const bool window = !line && widget->isWindow();
        QObject *where = line ? static_cast<QObject *>(line) : static_cast<QObject *>(field);
        if (run.place.kind != Place::None && run.place.where == where)
            return;
        const bool before = run.length > 0;
        const QString start = take(run, 0);
        // Of what comes along, the run's own characters and what a person
        // typed before them.
        const int chars = qMin(start.size(), run.length);
        const QString carried = start.left(start.size() - chars);
        if (window) {
            run.place = {Place::Window, widget, 0, QString()};
            Varo_CoverKeys *keys = Varo_CoverKeys::of(widget);
            if (!start.isEmpty() && keys && keys->runArrives(start))
                run.place = {Place::Window, widget, chars, carried};
            else if (!start.isEmpty())
                run.mixed = true;
            return;
        }
        run.place = {Place::Field, where, 0, QString()};
        run.mixed = run.mixed || (before && start.isEmpty());
        run.field = field;
        run.before = FieldState::of(field);
        run.refused = false;
        if (start.isEmpty())
            return;
        if (!line) {
            run.mixed = true;
            return;
        }
        if (refuses(line, start)) {
            run.refused = true;
            return;
        }
        line->insert(start);
        run.place.chars = chars;
        run.place.carried = carried;
    }

    // Characters that no field keeps (held for a list, dropped where no text
    // is taken): the run is no longer whole anywhere.
    void leavePlace()
    {
        if (m_run.place.kind != Place::None)
            m_run.mixed = true;
        m_run.place = {};
    }

    // The run is over: by a pause (or another key, a click) its held keys go
    // on, in order, as a person typed them; by a Return they were a scan and
    // are dropped.
    void endRun(bool byReturn)
    {
        m_holdTimer.stop();
        const QList<HeldKey> held = m_held;
        m_held.clear();
        m_run = {};
        if (byReturn || held.isEmpty())
            return;
        m_replaying = true;
        for (const HeldKey &key : held) {
            if (!key.receiver)
                continue;
            QKeyEvent copy(key.type, key.key, key.modifiers, key.text);
            QCoreApplication::sendEvent(key.receiver, &copy);
        }
        m_replaying = false;
    }

    // ---- Acting on a key ----

    bool filterKey(QWidget *widget, QKeyEvent *event)
    {
        // A key a widget left unused climbs to its parents: the decision
        // made where it was aimed holds for all of them.
        if (m_passed.event == event && m_passed.type == event->type() && m_passed.key == event->key()
            && m_passed.stamp == event->timestamp())
            return false;
        if (event->type() == QEvent::KeyRelease)
            released(*event);
        else if (firstSight(*event))
            classify(*event, widget);
        if (decide(widget, event))
            return true;
        m_passed = {event, event->type(), event->key(), event->timestamp()};
        return false;
    }

    void released(const QKeyEvent &event)
    {
        m_override.pending = false;
        if (event.timestamp() == 0 || isModifierKey(event.key()))
            return;
        KeyDown &down = m_keys[event.key()];
        down.down = false;
        down.releasedAt = event.timestamp();
    }

    bool decide(QWidget *widget, QKeyEvent *event)
    {
        const bool press = event->type() != QEvent::KeyRelease;
        const bool repeat = press && repeated(*event);
        if (repeat && !isModifierKey(event->key())) {
            // A held key acts on the window its first press reached, and a
            // held Return, Escape, F-key (or Space on a button) only once,
            // as that press: one search, one confirmation, one window left.
            // Arrows, digits and BackSpace repeat as in any program.
            const KeyDown &down = m_keys.value(event->key());
            if (down.window != widget->window() || actsOnce(event->key()) || pressesButton(*event, widget)) {
                event->accept();
                return true;
            }
        }

        switch (landing(widget)) {
        case Landing::Overlay:
            return overlayKey(widget, event);
        case Landing::Rerouted:
            // Taken as a key (no shortcut), then handed to the scan buffer.
            event->accept();
            if (event->type() == QEvent::KeyPress && !repeat)
                if (Varo_CoverKeys *keys = Varo_CoverKeys::of(widget))
                    keys->keyTyped(*event, widget);
            return true;
        case Landing::ScanField:
            return scanFieldKey(widget, event);
        case Landing::TypeAhead:
            return typeAheadKey(widget, event);
        case Landing::PersonField:
            return personFieldKey(widget, event);
        case Landing::NoText:
            break;
        }
        if (press && endsTyping(*event)) {
            // A scan that missed its field: it presses nothing here.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                errorTone(widget);
            return true;
        }
        if (isRunCharacter(*event) && (event->key() != Qt::Key_Space || m_run.isBurst())
            && !qobject_cast<QMenu *>(widget)) {
            // Characters do nothing where no text is taken, not even a
            // shortcut: dropped, with the error tone. Space keeps acting
            // (a row's tick, a read-only cell).
            event->accept();
            if (event->type() == QEvent::KeyPress)
                errorTone(widget);
            return true;
        }
        return false;
    }

    // Inside a message or a busy cover the overlay judges its own keys: a
    // Return aimed at a focused button goes to the overlay itself, which
    // answers a person's by the focused button, and a scan's Return, one
    // typed ahead of the question or a held one not at all; Space presses a
    // button there only when a person aimed it.
    bool overlayKey(QWidget *widget, QKeyEvent *event)
    {
        if (!isButton(widget))
            return false;
        QWidget *overlay = overlayOf(widget);
        if (isEnter(event->key())) {
            event->accept();
            if (event->type() != QEvent::KeyPress)
                return true;
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                           event->nativeVirtualKey(), event->nativeModifiers(), event->text(), event->isAutoRepeat(),
                           event->count());
            copy.setTimestamp(event->timestamp());
            m_replaying = true;
            QCoreApplication::sendEvent(overlay, &copy);
            m_replaying = false;
            return true;
        }
        if (event->key() == Qt::Key_Space && event->type() == QEvent::KeyPress
            && !(pressesButton(*event, widget) && answersAt(*event, overlay))) {
            event->accept();
            return true;
        }
        return false;
    }

    bool typeAheadKey(QWidget *widget, QKeyEvent *event)
    {
        if (event->type() == QEvent::KeyRelease)
            return holdRelease(widget, event);
        if (isLastReturn(*event) && m_ret.dropped) {
            // A scan: the keys it typed were dropped, its Return picks nothing.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                errorTone(widget);
            return true;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        if (isRunCharacter(*event)) {
            // Not known until the run ends whether a scanner sends it: held.
            m_held.append({widget, event->type(), event->key(), event->modifiers(), event->text()});
            m_holdTimer.start();
            event->accept();
            return true;
        }
        return false;
    }

    // The release of a held press follows it, in order, never before it.
    bool holdRelease(QWidget *widget, QKeyEvent *event)
    {
        for (const HeldKey &held : qAsConst(m_held)) {
            if (held.type == QEvent::KeyPress && held.key == event->key() && held.receiver == widget) {
                m_held.append({widget, event->type(), event->key(), event->modifiers(), event->text()});
                event->accept();
                return true;
            }
        }
        return false;
    }

    // A scan field takes a run whole, and a burst alone: a burst's Return
    // leaves the field holding the scan and nothing else (a stray key, a
    // number left after a refusal). A slower run goes on from what the field
    // holds, as a person types. One that the field refuses (a waybill number
    // scanned into the weight field) gives the field back what it held
    // before the run, and its Return does nothing.
    bool scanFieldKey(QWidget *widget, QKeyEvent *event)
    {
        if (event->type() == QEvent::KeyRelease || !isLastReturn(*event))
            return false;
        auto *line = qobject_cast<QLineEdit *>(widget);
        Run &run = m_ret.ended;
        // All of it, or all but its end, went elsewhere (a cover kept it):
        // it ends here, whole.
        if (run.length > 0)
            arrive(run, widget);
        const bool alone = line && run.isBurst() && !run.mixed && (!run.field || run.field.data() == fieldOf(widget));
        if (!alone)
            return run.refused ? putBack(widget, event) : false;
        if (refuses(line, run.text, true)) {
            if (!run.field)
                run.before = FieldState::of(fieldOf(widget));
            run.field = fieldOf(widget);
            return putBack(widget, event);
        }
        if (line->text() != run.text)
            line->setText(run.text);
        return false;
    }

    // A field a person types into takes no scan: a burst that ends with a
    // Return leaves it as it was before the burst, and its Return does nothing.
    bool personFieldKey(QWidget *widget, QKeyEvent *event)
    {
        if (!m_ret.ended.isBurst())
            return false;
        return putBack(widget, event);
    }

    // The Return that ended a run typed into this field: the field gets back
    // what it held before the run, and the Return does nothing.
    bool putBack(QWidget *widget, QKeyEvent *event)
    {
        if (event->type() == QEvent::KeyRelease || !isLastReturn(*event) || !m_ret.ended.field
            || m_ret.ended.field.data() != fieldOf(widget))
            return false;
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            m_ret.ended.before.restore();
            errorTone(widget);
        }
        return true;
    }

    bool m_installed = false;
    bool m_replaying = false;
    QElapsedTimer m_realClock;
    std::function<qint64()> m_clock;

    // Each key's last going down, to know its repeats.
    struct KeyDown
    {
        ulong downAt = 0;     // when this hold began
        ulong lastPress = 0;  // its latest press, repeats included
        ulong releasedAt = 0; // its latest release
        bool down = false;
        QPointer<QWidget> window; // the window its first press reached
    };
    QHash<int, KeyDown> m_keys;

    struct Press
    {
        int key = 0;
        ulong stamp = 0;
        bool repeat = false;
        bool character = false;
    } m_press; // the latest press judged

    struct Override
    {
        int key = 0;
        ulong stamp = 0;
        bool pending = false;
    } m_override; // a press judged at its shortcut override, its key press to come

    Run m_run;   // the run of printable keys going on
    Ret m_ret;   // the latest Return or Enter, and the run it ended

    bool m_toned = false; // the error tone of this run played

    QList<HeldKey> m_held;
    QTimer m_holdTimer;
    QTimer m_pauseTimer;

    struct Passed
    {
        const QEvent *event = nullptr;
        QEvent::Type type = QEvent::None;
        int key = 0;
        ulong stamp = 0;
    } m_passed; // the last key let through, for its climb to the parents

    int m_steps = 0;
    qint64 m_stepEndedAt = -1;
};

} // namespace

void install()
{
    Guard::instance().install();
}

void markScanField(QWidget *field)
{
    if (field)
        field->setProperty(kScanFieldProperty, true);
}

bool isScanField(const QWidget *widget)
{
    QWidget *field = fieldOf(const_cast<QWidget *>(widget));
    if (!field)
        return false;
    // Marked itself, or part of a marked widget (the login's account box).
    // A text entry inside a window marked as a whole (one that collects a
    // scanner's keys itself) is a person's field, a count cell or a quantity,
    // unless it is marked itself.
    for (const QWidget *w = field; w; w = w->parentWidget()) {
        if (w->property(kScanFieldProperty).toBool())
            return !(w->isWindow() && w != field && isTextEntry(field));
        if (w->isWindow())
            break;
    }
    return false;
}

bool answers(const QKeyEvent &event, const QWidget *message)
{
    return Guard::instance().answersAt(event, message);
}

bool isRepeat(const QKeyEvent &event)
{
    return Guard::instance().repeated(event);
}

bool endsTyping(const QKeyEvent &event)
{
    return Guard::instance().endsTyping(event);
}

QString scannedText(const QKeyEvent &event)
{
    return Guard::instance().scannedText(event);
}

bool isNumber(const QString &text)
{
    return text.size() >= kBurstMinChars;
}

QString keptHere(const QKeyEvent &event, QObject *home)
{
    return Guard::instance().keptHere(event, home);
}

QString runKeptBy(const QObject *home, bool *fast, bool *paced)
{
    return Guard::instance().runKeptBy(home, fast, paced);
}

void runPutInto(const QObject *home, QWidget *where, const QString &carried)
{
    Guard::instance().runPutInto(home, where, carried);
}

void runMoved(const QObject *from, QObject *to)
{
    Guard::instance().runMoved(from, to);
}

void runLeft(const QObject *home)
{
    Guard::instance().runLeft(home);
}

void refuseTyping(QWidget *widget)
{
    if (widget)
        Guard::instance().errorTone(widget);
}

SyncStep::SyncStep()
{
    Guard::instance().stepBegun();
}

SyncStep::~SyncStep()
{
    Guard::instance().stepEnded();
    // What a scanner typed meanwhile is handed out where it belongs.
    if (!Guard::instance().stepRunning())
        Varo_ScanHome::deliverAllSoon();
}

bool stepRunning()
{
    return Guard::instance().stepRunning();
}

void setClockForTests(std::function<qint64()> clock)
{
    Guard::instance().setClock(std::move(clock));
}

} // namespace Varo_KeyGuard
