#include "widgets/Varo_KeyGuard.h"

#include "widgets/Varo_KeyRun.h"
#include "widgets/Varo_ModalKeys.h"
#include "widgets/Varo_Overlay.h"
#include "widgets/Varo_ScanRoute.h"
#include "widgets/Varo_SoundPlayer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QValidator>
#include <QWidget>
#include <QWindow>
#include <limits>
#include <qpa/qwindowsysteminterface.h>
#include <utility>

namespace Varo_KeyGuard {
namespace {

const char kScanFieldProperty[] = "varoScanField";
const char kShownAtProperty[] = "varoShownAt";

// Shift, Control, Meta, Alt, Caps Lock and Num Lock stand in one row of keys.
bool isModifierKey(int key)
{
    return (key >= Qt::Key_Shift && key <= Qt::Key_NumLock) || key == Qt::Key_AltGr || key == Qt::Key_Super_L
           || key == Qt::Key_Super_R;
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
    if (auto *box = qobject_cast<const QComboBox *>(widget))
        return box->isEditable();
    return (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
            || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget))
           && !widget->property("readOnly").toBool();
}

// Where a key picks an item by its character (type-ahead): a list, a tree,
// a combo box that cannot be edited, an open combo box's list.
bool hasTypeAhead(const QWidget *widget)
{
    if (auto *box = qobject_cast<const QComboBox *>(widget))
        return !box->isEditable();
    return qobject_cast<const QAbstractItemView *>(widget) != nullptr;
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

// What a field held before a run, to put it back: its own value (the text,
// or the date, number or item its text shows), a combo box's item, and its
// cursor and selection, in one line or several.
struct FieldState
{
    QPointer<QWidget> field;
    QVariant value;           // its user property
    QPointer<QLineEdit> line; // where its text lies: itself, or a date or number box's own line edit
    int item = -1;
    int anchor = 0; // where the selection began; the cursor itself when none
    int cursor = 0;

    static FieldState of(QWidget *field)
    {
        auto *spin = qobject_cast<QAbstractSpinBox *>(field);
        FieldState state{field, field->metaObject()->userProperty().read(field),
                         spin ? spin->findChild<QLineEdit *>() : qobject_cast<QLineEdit *>(field)};
        if (auto *box = qobject_cast<QComboBox *>(field)) {
            state.item = box->currentIndex();
        } else if (state.line) {
            state.cursor = state.line->cursorPosition();
            state.anchor = state.line->inputMethodQuery(Qt::ImAnchorPosition).toInt();
        } else if (auto *text = qobject_cast<QTextEdit *>(field)) {
            state.keep(text->textCursor());
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(field)) {
            state.keep(plain->textCursor());
        }
        return state;
    }

    void restore() const
    {
        if (!field)
            return;
        auto *box = qobject_cast<QComboBox *>(field);
        if (box)
            box->setCurrentIndex(item);
        // A box that is not edited shows its item's text, which may stand twice.
        if (!box || box->isEditable())
            field->metaObject()->userProperty().write(field, value);
        if (line)
            line->setSelection(anchor, cursor - anchor);
        else if (auto *text = qobject_cast<QTextEdit *>(field))
            text->setTextCursor(in(text->document()));
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
            plain->setTextCursor(in(plain->document()));
    }

    void keep(const QTextCursor &at) { anchor = at.anchor(), cursor = at.position(); }
    QTextCursor in(QTextDocument *document) const
    {
        QTextCursor at(document);
        at.setPosition(anchor);
        at.setPosition(cursor, QTextCursor::KeepAnchor);
        return at;
    }
};

using Place = Varo_KeyRun::Place;
using Run = Varo_KeyRun::Run;

// How often a kept run is looked at for its pause once the gap has passed.
constexpr int kPauseLookMs = 30;
// The pause that ends a run, and a little for a follower the event loop has
// not handed over yet: a held run's first look.
constexpr int kHoldMs = kRunGapMs + 20;

// A key not let act yet, in the one queue (keepKey says what each waits
// for): its receiver is the window it acts on, the list it goes to, or the
// home that kept it.
struct HeldKey
{
    enum Gate { Judged, ListRun, Free };
    QPointer<QObject> receiver;
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    ulong stamp = 0;
    Gate gate = Judged;
    bool open = false;  // what it waits for has come
    bool first = false; // Free: typed before anything else the home keeps now

    QWidget *widget() const
    {
        return qobject_cast<QWidget *>(gate == Free && receiver ? receiver->parent() : receiver.data());
    }
};

// Where a key lands: each is a case of the README's "Where keys act".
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
    qint64 typedAt() const { return m_judging != 0 ? qint64(m_judging) + m_lag : now(); }
    void setClock(std::function<qint64()> clock)
    {
        m_clock = std::move(clock);
        // A time read on the other clock means nothing on this one.
        m_stepEndedAt = -1;
        m_lag = std::numeric_limits<qint64>::max();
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

    bool isLastReturn(const QKeyEvent &event) const { return m_runs.isLastReturn(event.key(), event.timestamp()); }

    bool endsTyping(const QKeyEvent &event) const { return isLastPress(event) && m_endsTyping; }

    // ---- Where a run's characters are ----

    QString keptHere(const QKeyEvent &event, QObject *home)
    {
        if (isRunCharacter(event))
            return m_runs.keptHere(home, event.text().size());
        if (event.type() == QEvent::KeyPress && isLastReturn(event))
            return m_runs.endKeptHere(home);
        return QString();
    }

    Varo_KeyRun &runs() { return m_runs; }

    // A key held back acts, as the keyboard delivers it with the time it was
    // typed at (a shortcut of its window, or the widget with the keyboard),
    // and is judged no second time.
    void press(const HeldKey &key)
    {
        QWindow *window = key.widget() ? key.widget()->windowHandle() : nullptr;
        if (!window || !window->isVisible())
            return;
        const HeldKey pressing = std::exchange(m_pressing, key);
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, key.stamp, QEvent::KeyPress, key.key, key.modifiers, key.text);
        m_pressing = pressing;
    }

    QList<HeldKey> &queue() { return m_queue; }

    // The one way a kept key acts. What the keys kept for `gate` wait for has
    // come (`opened`), or has gone with their run (they are dropped); then
    // off the front, once each (out before it is handed on, so a pass ends),
    // until one whose gate is shut. A home's is open while it hands out
    // (pressKept) and no cover has gone up over its window.
    void dispatch(HeldKey::Gate gate, bool opened = true, const QObject *home = nullptr, bool first = false)
    {
        for (int i = m_queue.size() - 1; i >= 0; --i)
            if (m_queue.at(i).gate == gate && !(m_queue[i].open = opened))
                m_queue.removeAt(i);
        const auto open = [&](const HeldKey &key) {
            if (!key.receiver || key.gate != HeldKey::Free)
                return !key.receiver || key.open;
            return key.receiver == home && (!first || key.first) && !isUnderOverlay(key.widget());
        };
        while (!m_queue.isEmpty() && open(m_queue.first())) {
            const HeldKey key = m_queue.takeFirst();
            if (key.gate != HeldKey::ListRun || !key.receiver) {
                press(key);
                continue;
            }
            QKeyEvent copy(key.type, key.key, key.modifiers, key.text); // judged when it was held
            m_replaying = true;
            QCoreApplication::sendEvent(key.receiver, &copy);
            m_replaying = false;
        }
        // What stands first waits for its home, which looks again.
        if (!home && !m_queue.isEmpty() && m_queue.first().gate == HeldKey::Free)
            Varo_ScanHome::deliverAllSoon();
    }

    void errorTone(QWidget *widget)
    {
        if (!std::exchange(m_toned, true))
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
        return overlay && overlay->isVisible() && !repeated(event) && !inGrace(overlay, false)
               && !(isLastPress(event) && m_press.afterTyping);
    }

    bool inGrace(const QWidget *widget, bool typed, ulong stamp = 0) const
    {
        const QVariant shownAt = widget->property(kShownAtProperty);
        stamp = stamp != 0 ? stamp : m_judging;
        const qint64 at = typed ? qint64(stamp) + m_lag : now();
        return (!typed || stamp != 0) && (!shownAt.isValid() || at < shownAt.toLongLong() + kGraceMs);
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
            if (m_replaying || !watched->isWidgetType()
                || (static_cast<QKeyEvent *>(event)->timestamp() == m_pressing.stamp && m_pressing.stamp != 0))
                return false;
            return filterKey(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event));
        case QEvent::Shortcut:
            // A shortcut is a key: none acts during a long step.
            return m_steps > 0;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (event->type() == QEvent::MouseButtonPress) {
                pressBehind(false);
                cutRun(0);
            }
            if (watched->isWidgetType()
                && (clicksRefused(static_cast<QWidget *>(watched))
                    || (event->type() != QEvent::MouseButtonRelease && clickSelects(watched, *event)))) {
                event->accept();
                return true;
            }
            return false;
        case QEvent::FocusIn:
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason && qobject_cast<QLineEdit *>(watched))
                m_clickFocused = watched;
            return false;
        default:
            return false;
        }
    }

private:
    Guard()
        : m_runs([this](Run &run, const Place &left, const QString &start) { return handBack(run, left, start); })
    {
        m_realClock.start();
        m_holdTimer.setSingleShot(true);
        connect(&m_holdTimer, &QTimer::timeout, this, [this] {
            // Only once the event loop has seen the pause (a typing's held for a list, a run's for a row's
            // Space): after a busy moment the next key, typed in time, may still wait in the queue.
            const HeldKey *held = firstKept(HeldKey::ListRun);
            if (!m_runs.lookedPaused(now(), held && held->key != Qt::Key_Space))
                return m_holdTimer.start(kPauseLookMs);
            endRun(false);
            pressBehind(false);
        });
        // What a window's home keeps of a person's typing is judged once the
        // typing has ended: the home hands it out then.
        m_pauseTimer.setSingleShot(true);
        connect(&m_pauseTimer, &QTimer::timeout, this, [this] {
            // The run's pause on the guard's clock, then the typing's real pause,
            // each seen at two looks a moment apart with no key between: what waited
            // in the queue has come by the second.
            for (const bool typing : {false, true}) {
                const bool going = m_runs.goingOn(typing);
                if (!m_runs.lookedPaused(now(), typing))
                    return m_pauseTimer.start(kPauseLookMs);
                if (going) {
                    dropNowhere(typing);
                    Varo_ScanHome::deliverAllSoon();
                }
            }
        });
    }

    // A click on a scan field leaves its number selected (the README's "Where
    // keys act"); a double click places the cursor too (its press never
    // reaches the field). The window a click reaches first counts for nothing.
    bool clickSelects(QObject *watched, const QEvent &click)
    {
        auto *line = qobject_cast<QLineEdit *>(watched);
        const auto &mouse = static_cast<const QMouseEvent &>(click);
        const bool focused = std::exchange(m_clickFocused, nullptr) == watched;
        if (std::exchange(m_clickSelected, nullptr) == watched) {
            if (click.type() == QEvent::MouseButtonDblClick)
                line->setCursorPosition(line->cursorPositionAt(mouse.pos()));
            return click.type() == QEvent::MouseButtonDblClick;
        }
        if (!line || line->text().isEmpty() || mouse.button() != Qt::LeftButton || !isScanField(line)
            || !(focused || line->selectedText() == line->text()))
            return false;
        line->selectAll();
        m_clickSelected = line;
        return true;
    }

    // Outside an overlay nothing acts during a long step or while the
    // window works: clicks are refused, keys go to its scan buffer.
    bool clicksRefused(const QWidget *widget) const
    {
        const Varo_CoverKeys *keys = Varo_CoverKeys::of(widget);
        return !overlayOf(const_cast<QWidget *>(widget)) && (m_steps > 0 || (keys && keys->busy()));
    }

    Landing landing(QWidget *widget) const
    {
        if (overlayOf(widget))
            return Landing::Overlay;
        // Just after a long step, too, but for a scan field.
        if ((m_stepEndedAt >= 0 && now() - m_stepEndedAt < kGraceMs && !isScanField(widget)) || clicksRefused(widget))
            return Landing::Rerouted;
        if (isScanField(widget))
            return Landing::ScanField;
        if (hasTypeAhead(widget))
            return Landing::TypeAhead;
        if (isTextEntry(fieldOf(widget)))
            return Landing::PersonField;
        return Landing::NoText;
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
        // of a new press, whatever Qt's flag says: a release not seen makes no hold.
        KeyDown &down = m_keys[key];
        const bool held = down.releasedAt == stamp && down.downAt != 0;
        const bool repeat = held && stamp - down.downAt >= ulong(kRepeatDelayMs);
        // Space on a button presses it; within a scan, or typing under a message, it is typed.
        const bool afterTyping = m_runs.typedSince(stamp) > 0;
        const bool presses =
            key == Qt::Key_Space && isButton(widget) && !m_runs.inBurst(stamp) && !(overlayOf(widget) && afterTyping);
        if (!held) {
            down.downAt = stamp;
            down.window = widget->window();
            // A scanner holds no key: one the window system repeats (its release lost) types nothing more.
            down.once = Varo_KeyRun::isReturn(key) || Varo_KeyRun::isActionKey(key) || presses
                        || (isPrintable(event) && m_runs.inBurst(stamp));
        }

        Landing where = landing(widget);
        const bool character = !repeat && isPrintable(event) && !presses;
        m_press = {key, stamp, repeat, character, false, false, afterTyping, {}};
        m_endsTyping = false;

        if (repeat) {
            // A key held down: a person; a scanner's left down leaves its scan whole.
            if (!down.once || !isPrintable(event))
                endRun(false);
            return;
        }
        if (character) {
            if (m_runs.pausedBefore(stamp))
                endRun(false, false, stamp);
            if (m_runs.paceOf(stamp))
                m_toned = false;
            m_press.kept = stillKept(m_runs.going(), where, widget, event.text());
            if (m_press.kept)
                where = Landing::Rerouted;
            // Before the character lands, the run's earlier characters come
            // along to where it lands (a window opened, the keyboard moved).
            // Where no text is taken it is held with the run (a menu's keys
            // and a person's Space act there: a row's tick).
            const Run &run = m_runs.going();
            m_press.nowhere =
                where == Landing::NoText && !qobject_cast<QMenu *>(widget) && (key != Qt::Key_Space || run.isBurst(1));
            const bool field = where == Landing::ScanField || where == Landing::PersonField;
            if (field)
                arrive(m_runs.going(), widget);
            else if (m_press.nowhere)
                m_runs.holdAt(widget->window());
            else if (where == Landing::TypeAhead)
                m_runs.holdAt(widget, Place::List);
            else if (where == Landing::NoText)
                m_runs.leavePlace();
            const bool covered = where == Landing::Overlay || where == Landing::Rerouted;
            m_runs.add(event.text(), stamp, now(), field || where == Landing::TypeAhead || m_press.nowhere,
                       covered || where == Landing::NoText);
            if (field)
                noteFieldKey(widget, event);
            if (covered || m_press.nowhere)
                m_pauseTimer.start(kHoldMs);
            return;
        }

        // Return, Enter or another key: the run ends. A Return within the run's
        // gap ends it; after a longer pause it is a person's Return and ends
        // nothing but their typing. Any other key ends it as a person's; a
        // BackSpace takes back the last key of a typing a window keeps, as in
        // its field (never the empty field's).
        const bool keptTyping =
            Varo_KeyRun::isReturn(key) && !m_runs.inRun(stamp) && stillKept(Run(), where, widget, QString());
        const bool endsRun = m_runs.keyEnds(key, stamp);
        const Run &ended = m_runs.ended();
        const Run &typed = m_runs.endedTyping();
        m_press.kept = keptTyping || (endsRun && stillKept(ended, where, widget, QString()))
                       || (key == Qt::Key_Backspace && m_runs.typingKeptBy(Varo_CoverKeys::of(widget)));
        // What a window kept of the typing it ended is judged now.
        if (typed.untaken > 0)
            Varo_ScanHome::deliverAllSoon();
        // Under a question, or where no text is taken, a person's typing is one, however paused, and so is
        // one held for a list, to its Return: three keys or more pick nothing; a scan's are dropped too.
        const bool listKeys = firstKept(HeldKey::ListRun);
        QString list;
        for (const HeldKey &one : m_queue)
            if (one.gate == HeldKey::ListRun && one.type == QEvent::KeyPress && Varo_KeyRun::isReturn(key))
                list += one.text;
        m_press.told = isNumber(list) ? list : typed.text;
        m_endsTyping =
            (endsRun && ended.isScan()
             && (ended.untaken > 0 || listKeys || (ended.isBurst() && where != Landing::ScanField)))
            || ((where == Landing::Overlay || where == Landing::NoText) && typed.isScan() && typed.untaken > 0)
            || isNumber(list);
        // One or two keys held for a list go on to it before the Return, which acts after them.
        if (Varo_KeyRun::isReturn(key)) {
            m_press.afterTyping = m_press.afterTyping && (!listKeys || isNumber(list));
            endRun((endsRun && ended.isScan()) || isNumber(list), endsRun && where == Landing::ScanField);
        } else if (cutRun(stamp)) {
            // Keys act in the order pressed: a key among a run's keys that
            // follows a person's waits behind them until the run is judged
            // (pressBehind); one in a scan begun afresh sees what stood before
            // the scan. A list's held keys go on with it, or to the list after.
            const Place &place = m_runs.going().place;
            const bool field = (place.kind == Place::Field || place.kind == Place::Window) && place.where;
            if (field) {
                m_press.waits = m_runs.typing().length > m_runs.going().length;
                if (m_press.waits)
                    m_queue.append({widget->window(), QEvent::KeyPress, key, event.modifiers(), event.text(), stamp});
                else
                    m_runs.holdAt(place.where, Place::Cut);
                m_holdTimer.start(kHoldMs); // no next key: the run is over
            }
        }
    }

    // A click or a key pressed during a scan does what it does; the scan
    // goes on, whole, where its next key lands (Varo_KeyRun::cut): true
    // then. A click has no key time: it falls among a scanner's keys when it
    // comes within a scanner's gap of the last one.
    bool cutRun(ulong stamp)
    {
        if ((stamp == 0 && now() - m_runs.going().lastAt > kBurstGapMs) || !m_runs.cut(stamp)) {
            endRun(false);
            return false;
        }
        return true;
    }

    // The keys that waited behind a run act, in the order pressed, as the
    // keyboard delivers them. When the run goes on at a scanner's pace
    // (`scan`), they act on what stood before it, and the scan goes on where
    // its next key lands; a person's keys stay, and the keys act after them.
    void pressBehind(bool scan)
    {
        const Place &place = m_runs.going().place;
        if (scan && firstKept(HeldKey::Judged) && (place.kind == Place::Field || place.kind == Place::Window)
            && place.where)
            m_runs.holdAt(place.where, Place::Cut);
        dispatch(HeldKey::Judged);
    }

    const HeldKey *firstKept(HeldKey::Gate gate) const
    {
        const auto at =
            std::find_if(m_queue.cbegin(), m_queue.cend(), [gate](const HeldKey &key) { return key.gate == gate; });
        return at == m_queue.cend() ? nullptr : &*at;
    }

    // A key comes while keys wait behind the run: they act first. One that
    // moved the keyboard sends this key where the keyboard went.
    bool keyAfterWaiting(QWidget *widget, QKeyEvent *event)
    {
        const ulong stamp = event->timestamp();
        if (m_redirect.stamp == stamp && m_redirect.key == event->key() && m_redirect.receiver
            && m_redirect.receiver != widget) {
            QCoreApplication::sendEvent(m_redirect.receiver, event);
            return true;
        }
        if (!firstKept(HeldKey::Judged) || event->type() == QEvent::KeyRelease || stamp == 0
            || isModifierKey(event->key()) || isLastPress(*event))
            return false;
        const QPointer<QWidget> before = QApplication::focusWidget();
        pressBehind(m_runs.inBurst(stamp)
                    && (isPrintable(*event) || (Varo_KeyRun::isReturn(event->key()) && m_runs.going().isBurst())));
        QWidget *focus = QApplication::focusWidget();
        if (!focus || focus == before || before != widget)
            return false;
        m_redirect = {focus, event->type(), event->key(), event->modifiers(), event->text(), stamp};
        QCoreApplication::sendEvent(focus, event);
        return true;
    }

    // Characters typed where no text is taken and never taken elsewhere:
    // the error tone once their run is over there; once the typing is over
    // (`typing`), a number among them goes to the window's home, to be told.
    void dropNowhere(bool typing = false)
    {
        const Place &place = m_runs.going().place;
        if (place.kind == Place::Nowhere && place.chars > 0)
            if (auto *window = qobject_cast<QWidget *>(place.where.data()))
                typing ? Varo_ScanHome::keepNumber(window, place.carried + m_runs.going().text.right(place.chars))
                       : errorTone(window);
    }

    // A scan or a person's typing whose head a window's home kept while it
    // worked stays kept there, whole, when the home places a scan wherever
    // its next key lands (a list) or the key (`next`, none for a Return)
    // lands in a field that would not take it all, or in none (keepsTyping).
    static bool stillKept(const Run &run, Landing where, QWidget *widget, const QString &next)
    {
        Varo_ScanHome *home = where == Landing::Overlay ? nullptr : Varo_ScanHome::of(widget);
        auto *line = where == Landing::ScanField || where == Landing::PersonField ? qobject_cast<QLineEdit *>(widget)
                                                                                  : nullptr;
        const bool kept = home && run.place.keptBy(home);
        if (kept && home->keepsRun(run.fast))
            return true;
        return home && (!line || kept || run.length == 0) && home->keepsTyping(line, next, !kept);
    }

    // Whether the field refused a key of the run (its validator, its length).
    // The typing it refuses goes back to what the field held before the run
    // that brought the first refused key: what the person typed before stays.
    void noteFieldKey(QWidget *widget, const QKeyEvent &event)
    {
        auto *line = qobject_cast<QLineEdit *>(widget);
        if (!line || !refuses(line, event.text()))
            return;
        Run &typing = m_runs.typing();
        if (!std::exchange(typing.refused, true)) {
            typing.putBack = m_runs.going().putBack;
            typing.refusedFrom = typing.text.size() - m_runs.going().length;
        }
        m_runs.going().refused = true;
    }

    // Where a run's latest characters went gives them back: the field gets
    // back what it held before the run, a home lets go of them (and says
    // what goes on), a window no longer shows them.
    QString handBack(Run &run, const Place &left, const QString &start)
    {
        switch (left.kind) {
        case Place::Keeper:
            // A scan only once it is one, with the key that brings it on: a
            // person's quick keys are no burst, their typing goes on whole.
            if (auto *home = qobject_cast<Varo_ScanHome *>(left.where.data()))
                return home->runGoesOn(start, run.isBurst(1));
            break;
        case Place::Field:
            if (left.where && run.field.data() == left.where.data() && run.putBack)
                run.putBack();
            break;
        case Place::Window:
            if (Varo_ScanHome *home = Varo_ScanHome::of(qobject_cast<QWidget *>(left.where.data())))
                home->runArrives(QString());
            break;
        case Place::List:
            dispatch(HeldKey::ListRun, false); // its held keys go on with the run, not to the list
            [[fallthrough]];
        case Place::Cut:
            m_holdTimer.stop(); // the scan goes on
            break;
        case Place::Nowhere:
        case Place::None:
            break;
        }
        return start;
    }

    // The run (and the typing it is part of) types into `field`: what it
    // held before is kept, to put back.
    static void typesInto(Run &run, QWidget *field, Run *typing = nullptr)
    {
        run.field = field;
        run.putBack = [before = FieldState::of(field)] { before.restore(); };
        run.refused = false;
        if (typing && typing->field != field) {
            typing->field = field;
            typing->putBack = run.putBack;
            typing->refused = false;
        }
    }

    // The run goes on in `widget` (a field, or a window that collects its
    // keys): what came before comes along, typed in place of a selection.
    void arrive(Run &run, QWidget *widget)
    {
        QWidget *field = fieldOf(widget);
        auto *line = qobject_cast<QLineEdit *>(widget);
        const bool window = !line && widget->isWindow();
        QObject *where = line ? static_cast<QObject *>(line) : static_cast<QObject *>(field);
        if (run.place.kind != Place::None && run.place.kind != Place::Cut && run.place.where == where)
            return;
        const bool before = run.length > 0;
        const QString start = m_runs.take(run, 0);
        // Of what comes along, the run's own characters and what a person typed
        // before them.
        const int chars = qMin(start.size(), run.length);
        const QString carried = start.left(start.size() - chars);
        if (window) {
            run.place = {Place::Window, widget, 0, QString()};
            Varo_ScanHome *home = Varo_ScanHome::of(widget);
            if (start.isEmpty() && home)
                home->runBegins();
            if (!start.isEmpty() && home && home->runArrives(start))
                run.place = {Place::Window, widget, chars, carried};
            else if (!start.isEmpty())
                run.mixed = true;
            return;
        }
        run.place = {Place::Field, where, 0, QString()};
        run.mixed = run.mixed || (before && start.isEmpty());
        typesInto(run, field, &run == &m_runs.going() ? &m_runs.typing() : nullptr);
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

    // The run is over: by a pause (or another key, a click) its held keys go
    // on, in order, as a person typed them, once their typing ends; by a
    // Return they were a number and are dropped. `taken`: its Return lands in
    // a scan field, which takes what no text entry took.
    void endRun(bool byReturn, bool taken = false, ulong stamp = 0)
    {
        m_holdTimer.stop();
        if (!taken)
            dropNowhere();
        // A scan a key was pressed during that ends there stands in its
        // field or window again, as typed.
        const Place cut = m_runs.going().place;
        if (!byReturn && cut.kind == Place::Cut && cut.chars > 0 && qobject_cast<QWidget *>(cut.where.data()))
            arrive(m_runs.going(), static_cast<QWidget *>(cut.where.data()));
        m_runs.end(stamp);
        if (m_runs.going().place.kind != Place::List)
            dispatch(HeldKey::ListRun, !byReturn);
    }

    // ---- Acting on a key ----

    bool filterKey(QWidget *widget, QKeyEvent *event)
    {
        // A key a widget left unused climbs to its parents: the decision
        // made where it was aimed holds for all of them, also when the work
        // it set off there let later keys through first (keys come in the
        // order typed: a press older than a character judged is climbing).
        if ((m_passed.event == event && m_passed.type == event->type() && m_passed.key == event->key()
             && m_passed.stamp == event->timestamp())
            || (event->type() != QEvent::KeyRelease && event->timestamp() != 0
                && event->timestamp() < m_runs.typing().lastStamp))
            return false;
        if (keyAfterWaiting(widget, event))
            return true;
        if (event->type() == QEvent::KeyPress)
            m_clickSelected = nullptr;
        const ulong judging = std::exchange(m_judging, event->timestamp());
        if (event->timestamp() != 0)
            m_lag = qMin(m_lag, now() - qint64(event->timestamp()));
        if (event->type() == QEvent::KeyRelease)
            released(*event);
        else if (firstSight(*event))
            classify(*event, widget);
        const bool taken = decide(widget, event);
        m_judging = judging;
        if (taken)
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
        down.releasedAt = event.timestamp();
    }

    bool decide(QWidget *widget, QKeyEvent *event)
    {
        const bool press = event->type() != QEvent::KeyRelease;
        const bool repeat = press && repeated(*event);
        if (repeat && !isModifierKey(event->key())) {
            // Held (see the header): one search, one confirmation, one window left.
            const KeyDown &down = m_keys.value(event->key());
            if (down.window != widget->window() || down.once) {
                event->accept();
                return true;
            }
        }

        if (press && isLastPress(*event) && m_press.waits) {
            event->accept();
            return true;
        }
        const Landing where = isLastPress(*event) && m_press.kept ? Landing::Rerouted : landing(widget);
        if (press && event->key() == Qt::Key_Space && isButton(widget) && where != Landing::Rerouted
            && !(where == Landing::Overlay && isRunCharacter(*event))) {
            // Space presses a button as it goes down, not as it is let go
            // (held, only when the person lets go), and only as a person's
            // fresh key: not a repeat, not inside a scan, nor on a question
            // before it could be read (typed under one, it goes to it).
            event->accept();
            QWidget *overlay = overlayOf(widget);
            if (event->type() == QEvent::KeyPress && !repeat && !isRunCharacter(*event)
                && (!overlay || answersAt(*event, overlay)))
                static_cast<QAbstractButton *>(widget)->click();
            return true;
        }

        switch (where) {
        case Landing::Overlay:
            return overlayKey(widget, event);
        case Landing::Rerouted:
            // Taken as a key (no shortcut), then handed to the scan buffer;
            // one kept with what it goes on from is aimed where that was.
            event->accept();
            if (event->type() == QEvent::KeyPress && !repeat)
                if (Varo_CoverKeys *keys = Varo_CoverKeys::of(widget))
                    keys->keyTyped(*event, isLastPress(*event) && m_press.kept ? nullptr : widget);
            return true;
        case Landing::ScanField:
            return scanFieldKey(widget, event);
        case Landing::PersonField:
            // A field a person types into takes no scan: a burst's Return
            // leaves it as it was before the burst, and does nothing.
            return m_runs.ended().isBurst() && putBack(widget, event, m_runs.ended());
        case Landing::TypeAhead:
        case Landing::NoText:
            break;
        }
        // A scan that missed its field, and a habit Return less than a real
        // pause after typing, press nothing, as under a question. Characters
        // do nothing, not even a shortcut: held with their run, dropped with
        // the error tone if it ends here. Space acts (a row's tick).
        if (press && endsTyping(*event))
            return refuse(widget, event, m_runs.ended().isBurst() ? m_runs.ended().text : m_press.told);
        if ((Varo_KeyRun::isReturn(event->key()) && isLastPress(*event) && m_press.afterTyping)
            || (isRunCharacter(*event) && m_press.nowhere)) {
            event->accept();
            return true;
        }
        return where == Landing::TypeAhead && typeAheadKey(widget, event);
    }

    // The key acts on nothing: taken, with the error tone; the number it
    // ends goes to the window's home, placed or told, never lost.
    bool refuse(QWidget *widget, QKeyEvent *event, const QString &number)
    {
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            errorTone(widget);
            Varo_ScanHome::keepNumber(widget, number);
        }
        return true;
    }

    // Inside a message or a busy cover the overlay judges its own keys: a
    // Return (or a character) aimed at a focused button goes to the overlay
    // itself, which answers a person's Return by the focused button, and a
    // scan's Return, one typed ahead of the question or a held one not at all.
    bool overlayKey(QWidget *widget, QKeyEvent *event)
    {
        if (!isButton(widget) || !(Varo_KeyRun::isReturn(event->key()) || isRunCharacter(*event)))
            return false;
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            QKeyEvent copy(*event); // its time too
            m_replaying = true;
            QCoreApplication::sendEvent(overlayOf(widget), &copy);
            m_replaying = false;
        }
        return true;
    }

    // Not known until the typing ends whether a scanner sends a character:
    // held, and the release of a held press after it, never before it.
    bool typeAheadKey(QWidget *widget, QKeyEvent *event)
    {
        const auto pressed = [&](const HeldKey &held) {
            return held.gate == HeldKey::ListRun && held.type == QEvent::KeyPress && held.key == event->key()
                   && held.receiver == widget;
        };
        if (event->type() == QEvent::KeyPress
                ? !isRunCharacter(*event)
                : event->type() != QEvent::KeyRelease || std::none_of(m_queue.cbegin(), m_queue.cend(), pressed))
            return false;
        m_queue.append({widget, event->type(), event->key(), event->modifiers(), event->text(), 0, HeldKey::ListRun});
        m_holdTimer.start(kHoldMs);
        event->accept();
        return true;
    }

    // A scan field takes a run whole, and a burst alone, or gives back what
    // it held before a run it refuses (the README's "Where keys act"); a scan
    // it refused a key of types nothing more into it (a waybill's digits).
    bool scanFieldKey(QWidget *widget, QKeyEvent *event)
    {
        const Run &going = m_runs.going();
        if (isRunCharacter(*event) && going.refused && going.fast && going.field.data() == fieldOf(widget)) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyRelease || !isLastReturn(*event))
            return false;
        auto *box = qobject_cast<QComboBox *>(widget); // its edit holds its text
        auto *line = box ? box->lineEdit() : qobject_cast<QLineEdit *>(widget);
        Run &run = m_runs.ended();
        // All of it, or all but its end, went elsewhere (a cover kept it):
        // it ends here, whole.
        if (run.length > 0)
            arrive(run, widget);
        const bool alone = line && run.isBurst() && !run.mixed && (!run.field || run.field.data() == fieldOf(widget));
        if (!alone) {
            // A person's typing the field refused a key of is refused whole.
            const Run &typed = m_runs.endedTyping();
            const bool whole = typed.field.data() == fieldOf(widget);
            return run.refused || (whole && typed.refused) ? putBack(widget, event, whole ? typed : run) : false;
        }
        if (refuses(line, run.text, true)) {
            if (!run.field)
                typesInto(run, fieldOf(widget));
            return putBack(widget, event, run);
        }
        if (line->text() != run.text)
            line->setText(run.text);
        return false;
    }

    // The Return that ended a run (or typing) typed into this field: the
    // field gets back what it held before it, and the Return does nothing.
    bool putBack(QWidget *widget, QKeyEvent *event, const Run &ended)
    {
        if (event->type() == QEvent::KeyRelease || !isLastReturn(*event) || !ended.field
            || ended.field.data() != fieldOf(widget))
            return false;
        if (event->type() == QEvent::KeyPress && ended.putBack)
            ended.putBack();
        return refuse(widget, event, ended.text.mid(ended.refusedFrom));
    }

    bool m_installed = false;
    bool m_replaying = false;
    QElapsedTimer m_realClock;
    std::function<qint64()> m_clock;

    // Each key's last going down, to know its repeats.
    struct KeyDown
    {
        ulong downAt = 0;     // when this hold began
        ulong releasedAt = 0; // its latest release
        bool once = false;        // held, it acts only as its first press
        QPointer<QWidget> window; // the window its first press reached
    };
    QHash<int, KeyDown> m_keys;

    struct Press
    {
        int key = 0;
        ulong stamp = 0;
        bool repeat = false;
        bool character = false;
        bool kept = false;    // goes on with the run a window's home keeps
        bool nowhere = false; // a character where no text is taken
        bool afterTyping = false; // less than a real pause after a typed key
        QString told; // the typing this Return ends: a list's held keys when three or more
        bool waits = false; // waits behind the run going on (pressBehind)
    } m_press;                // the latest press judged

    struct Override
    {
        int key = 0;
        ulong stamp = 0;
        bool pending = false;
    } m_override; // a press judged at its shortcut override, its key press to come

    Varo_KeyRun m_runs;        // the run going on, and the one the latest Return ended
    bool m_endsTyping = false; // that Return ends a scan no text entry took

    bool m_toned = false; // the error tone of this run played

    QPointer<QObject> m_clickFocused;  // given the keyboard by the click being judged
    QPointer<QObject> m_clickSelected; // the latest click selected its whole text

    QList<HeldKey> m_queue;  // every key not let act yet, in the order pressed
    HeldKey m_pressing{};    // the one acting now
    HeldKey m_redirect{};    // a key sent where a key that waited moved the keyboard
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
    // The window system's key times against the guard's clock: the least
    // difference seen is a key handled at once.
    qint64 m_lag = std::numeric_limits<qint64>::max();
    ulong m_judging = 0; // the time of the key being judged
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
    // Marked itself, or part of a marked widget. A text entry inside a
    // window marked as a whole (one that collects a scanner's keys itself) is
    // a person's field, a count cell or a quantity, unless it is marked
    // itself. Of a marked field made of parts (the login's account box) only
    // its text entry is: its list of remembered accounts is a list.
    for (const QWidget *w = field; w; w = w->parentWidget()) {
        if (w->property(kScanFieldProperty).toBool())
            return w == field || (w->isWindow() ? !isTextEntry(field) : isTextEntry(field));
        if (w->isWindow())
            break;
    }
    return false;
}

bool isPersonField(const QWidget *widget)
{
    QWidget *field = fieldOf(const_cast<QWidget *>(widget));
    return field && (isTextEntry(field) || qobject_cast<QComboBox *>(field)) && !isScanField(field);
}

bool answers(const QKeyEvent &event, const QWidget *message)
{
    return Guard::instance().answersAt(event, message);
}

bool shownForGrace(const QWidget *widget, bool typed, ulong stamp)
{
    return !Guard::instance().inGrace(widget, typed, stamp);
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
    Varo_KeyRun &runs = Guard::instance().runs();
    const bool burst = event.type() != QEvent::KeyRelease && runs.isLastReturn(event.key(), event.timestamp());
    return burst && runs.ended().isBurst() ? runs.ended().text : QString();
}

bool refuses(const QLineEdit *line, const QString &text, bool whole)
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

bool isNumber(const QString &text)
{
    return text.size() >= kBurstMinChars;
}

QString keptHere(const QKeyEvent &event, QObject *home)
{
    return Guard::instance().keptHere(event, home);
}

QString runKeptBy(const QObject *home, bool *fast)
{
    return Guard::instance().runs().keptBy(home, fast);
}

bool typingKeptBy(const QObject *home)
{
    return Guard::instance().runs().typingKeptBy(home);
}

void runMoved(const QObject *from, QObject *to)
{
    Guard::instance().runs().moved(from, to);
}

qint64 now(bool typed)
{
    return typed ? Guard::instance().typedAt() : Guard::instance().now();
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

void keepKey(const QKeyEvent &event, QObject *home, bool first)
{
    Guard::instance().queue().append({home, QEvent::KeyPress, event.key(), event.modifiers(), QString(),
                                      event.timestamp(), HeldKey::Free, false, first});
}

bool keepsKeys(const QObject *home, ulong before)
{
    const QList<HeldKey> &queue = Guard::instance().queue();
    return std::any_of(queue.cbegin(), queue.cend(),
                       [=](const HeldKey &key) { return key.receiver == home && (before == 0 || key.stamp < before); });
}

void keysMoved(const QObject *from, QObject *to)
{
    QList<HeldKey> &queue = Guard::instance().queue();
    for (int i = queue.size() - 1; i >= 0; --i)
        if (queue.at(i).receiver == from && !(queue[i].receiver = to))
            queue.removeAt(i);
}

void pressKept(const QObject *home, bool first)
{
    Guard::instance().dispatch(HeldKey::Free, true, home, first);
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
