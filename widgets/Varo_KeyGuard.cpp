#include "widgets/Varo_KeyGuard.h"

#include "widgets/Varo_Overlay.h"
#include "widgets/Varo_SoundPlayer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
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
    return qobject_cast<const QAbstractSpinBox *>(widget) != nullptr;
}

// Where a key picks an item by its character (type-ahead): the only place
// where holding a key back until it is known whether a scanner sent it
// protects anything. Elsewhere a key acts at once (Space on a button).
bool hasTypeAhead(const QWidget *widget)
{
    if (auto *box = qobject_cast<const QComboBox *>(widget))
        return !box->isEditable();
    return qobject_cast<const QAbstractItemView *>(widget) != nullptr;
}

// Would `line` refuse `text` typed at its cursor (its validator or length)?
bool refuses(const QLineEdit *line, const QString &text)
{
    QString after = line->text();
    int pos = line->cursorPosition();
    if (line->hasSelectedText()) {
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
bool pressesButton(const QKeyEvent &event, const QWidget *widget)
{
    return event.key() == Qt::Key_Space && qobject_cast<const QAbstractButton *>(widget);
}

bool insideOverlay(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (isOverlay(w))
            return true;
    return false;
}

struct HeldKey
{
    QPointer<QWidget> receiver;
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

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
        m_installed = true;
    }

    qint64 now() const { return m_clock ? m_clock() : m_realClock.elapsed(); }
    void setClock(std::function<qint64()> clock)
    {
        m_clock = std::move(clock);
        // A time read on the other clock means nothing on this one.
        m_stepEndedAt = -1;
    }

    // A held key's repeat. The window system marks some of them only: X
    // sends each repeat as a release and a press at the same instant, and
    // the press is marked only when it had already arrived as the release
    // was read. No hand (and no scanner, whose keys are separate reports)
    // presses a key again in the very millisecond it let go of it.
    bool repeated(const QKeyEvent &event) const
    {
        if (event.isAutoRepeat())
            return true;
        return event.type() != QEvent::KeyRelease && event.timestamp() != 0 && event.key() == m_lastRelease.key
               && event.timestamp() == m_lastRelease.stamp;
    }

    bool endsBurst(const QKeyEvent &event) const
    {
        return event.timestamp() != 0 && event.timestamp() == m_returnStamp && m_returnEndsBurst;
    }

    // The Return ends characters that no text entry took: the end of a
    // scan, however slowly it came, and never an answer or a press.
    bool endsTyping(const QKeyEvent &event) const
    {
        return event.timestamp() != 0 && event.timestamp() == m_returnStamp && m_returnEndsTyping;
    }

    void errorTone(QWidget *widget)
    {
        if (m_toned)
            return;
        m_toned = true;
        Varo_SoundPlayer::playSound(Varo_SoundPlayer::Error, widget->window());
    }

    void stepBegun() { ++m_steps; }
    void stepEnded()
    {
        if (--m_steps == 0)
            m_stepEndedAt = now();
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
            if (event->type() == QEvent::KeyRelease) {
                const auto *release = static_cast<QKeyEvent *>(event);
                if (release->timestamp() != 0 && !isModifierKey(release->key()))
                    m_lastRelease = {release->key(), release->timestamp()};
            }
            return filterKey(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event));
        case QEvent::Shortcut:
            // A shortcut is a key: none acts during a long step.
            return m_steps > 0;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // A click aims anew: what was typed before it ends no scan.
            m_untaken = 0;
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
    Guard()
    {
        m_realClock.start();
        m_holdTimer.setSingleShot(true);
        // Twice the gap: a follower the event loop has not handed over yet
        // still counts.
        m_holdTimer.setInterval(2 * kBurstGapMs);
        connect(&m_holdTimer, &QTimer::timeout, this, [this] { replayHeld(); });
    }

    // Keys aimed at a window that takes none just now: a long step runs, or
    // has just ended, or the station behind it works.
    bool keysRerouted(const QWidget *widget) const
    {
        if (m_steps > 0)
            return true;
        if (m_stepEndedAt >= 0 && now() - m_stepEndedAt < kGraceMs && !isScanField(widget))
            return true;
        const Varo_CoverKeys *keys = Varo_CoverKeys::of(widget);
        return keys && keys->busy();
    }

    bool clicksRefused(const QWidget *widget) const
    {
        if (insideOverlay(widget))
            return false;
        if (m_steps > 0)
            return true;
        const Varo_CoverKeys *keys = Varo_CoverKeys::of(widget);
        return keys && keys->busy();
    }

    // Where a typed character is text: a field shows it and nothing acts
    // until a Return. Overlays, buttons, lists and busy windows take none.
    bool takesText(const QWidget *widget) const
    {
        if (insideOverlay(widget) || keysRerouted(widget))
            return false;
        return isTextEntry(widget) || isScanField(widget);
    }

    // Updates the run of fast characters, and the characters no field took,
    // with a press; each press once, however many widgets it climbs through.
    void classify(const QKeyEvent &event, const QWidget *widget)
    {
        const ulong stamp = event.timestamp();
        if (stamp == 0 || isModifierKey(event.key()))
            return;
        if (stamp == m_lastStamp && event.key() == m_lastKey)
            return;
        m_lastStamp = stamp;
        m_lastKey = event.key();
        // Characters count where they were typed: another window's Return
        // ends none of them.
        if (m_untakenWindow != widget->window())
            m_untaken = 0;
        m_untakenWindow = widget->window();
        const bool character = isPrintable(event) && !pressesButton(event, widget);
        if (character) {
            if (takesText(widget))
                m_untaken = 0;
            else
                ++m_untaken;
        }
        if (repeated(event)) {
            // A key held down repeats as fast as a scanner types: a person.
            replayHeld();
            m_runLength = 0;
            m_burst = false;
            return;
        }
        if (character) {
            const bool follows = m_runLength > 0 && stamp - m_runStamp <= ulong(kBurstGapMs);
            if (!follows) {
                replayHeld();
                m_runLength = 0;
                m_burst = false;
                m_toned = false;
            }
            ++m_runLength;
            m_runStamp = stamp;
            if (m_runLength >= kBurstMinChars && !m_burst) {
                m_burst = true;
                m_held.clear();
                m_holdTimer.stop();
            }
            return;
        }
        m_returnStamp = stamp;
        m_returnEndsBurst = isEnter(event.key()) && m_burst && stamp - m_runStamp <= ulong(2 * kBurstGapMs);
        m_returnEndsTyping = isEnter(event.key()) && (m_returnEndsBurst || m_untaken > 0);
        m_untaken = 0;
        if (!m_returnEndsBurst)
            replayHeld();
        m_runLength = 0;
        m_burst = false;
    }

    bool inBurst(const QKeyEvent &event) const
    {
        return m_burst && event.timestamp() != 0 && event.timestamp() == m_runStamp && isPrintable(event);
    }

    bool filterKey(QWidget *widget, QKeyEvent *event)
    {
        // A key a widget left unused climbs to its parents: the decision
        // made where it was aimed holds for all of them.
        if (m_passed.event == event && m_passed.type == event->type() && m_passed.key == event->key()
            && m_passed.stamp == event->timestamp())
            return false;
        if (decide(widget, event))
            return true;
        m_passed = {event, event->type(), event->key(), event->timestamp()};
        return false;
    }

    bool decide(QWidget *widget, QKeyEvent *event)
    {
        const bool shortcut = event->type() == QEvent::ShortcutOverride;
        if (event->type() != QEvent::KeyRelease)
            classify(*event, widget);
        if ((isEnter(event->key()) || pressesButton(*event, widget)) && event->type() != QEvent::KeyRelease
            && repeated(*event)) {
            // A held Return (or Space on a button) acted once, as its first
            // press: its repeats answer, press and send nothing.
            event->accept();
            return true;
        }
        // Overlays take their own keys: a message asks answers(), a busy
        // cover hands them to the window's scan buffer.
        if (insideOverlay(widget))
            return false;
        if (keysRerouted(widget)) {
            // Taken as a key (no shortcut), then handed to the scan buffer.
            event->accept();
            if (event->type() == QEvent::KeyPress && !repeated(*event))
                if (Varo_CoverKeys *keys = Varo_CoverKeys::of(widget))
                    keys->keyTyped(*event);
            return true;
        }
        if (isScanField(widget))
            return scanFieldKey(widget, event);
        const bool typedReturn = isEnter(event->key()) && endsTyping(*event);
        const bool burstChar = inBurst(*event);
        if (typedReturn || (burstChar && !isTextEntry(widget))) {
            // The scan missed its field: it does nothing here.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                errorTone(widget);
            return true;
        }
        if (event->type() == QEvent::KeyRelease)
            return holdRelease(widget, event);
        if (burstChar || shortcut)
            return false;
        if (event->timestamp() != 0 && !repeated(*event) && isPrintable(*event) && hasTypeAhead(widget)) {
            // Not known yet whether a scanner sends it: held until the next
            // key, or a moment, tells.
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

    // A scan field takes a scan whole. One whose validator refuses any of a
    // burst's characters (a waybill number scanned into the weight field)
    // gets back what it held before the burst, and its Return does nothing.
    bool scanFieldKey(QWidget *widget, QKeyEvent *event)
    {
        auto *line = qobject_cast<QLineEdit *>(widget);
        if (!line || !line->validator() || event->type() != QEvent::KeyPress || event->timestamp() == 0)
            return false;
        if (isPrintable(*event) && !repeated(*event)) {
            if (m_runLength == 1 || m_runField != line) {
                m_runField = line;
                m_runText = line->text();
                m_runRefused = false;
            }
            m_runRefused = m_runRefused || refuses(line, event->text());
            return false;
        }
        const bool refusedScan = isEnter(event->key()) && endsBurst(*event) && m_runField == line && m_runRefused;
        m_runField.clear();
        if (!refusedScan)
            return false;
        line->setText(m_runText);
        event->accept();
        errorTone(widget);
        return true;
    }

    void replayHeld()
    {
        m_holdTimer.stop();
        const QList<HeldKey> held = m_held;
        m_held.clear();
        m_replaying = true;
        for (const HeldKey &key : held) {
            if (!key.receiver)
                continue;
            QKeyEvent copy(key.type, key.key, key.modifiers, key.text);
            QCoreApplication::sendEvent(key.receiver, &copy);
        }
        m_replaying = false;
    }

    bool m_installed = false;
    bool m_replaying = false;
    QElapsedTimer m_realClock;
    std::function<qint64()> m_clock;

    ulong m_lastStamp = 0; // the last press classified
    int m_lastKey = 0;
    int m_runLength = 0; // fast printable presses in a row
    ulong m_runStamp = 0;
    bool m_burst = false;
    bool m_toned = false; // the error tone of this burst played
    int m_untaken = 0;    // characters typed since the last other key where no field took them
    QPointer<QWidget> m_untakenWindow; // the window they were typed in
    ulong m_returnStamp = 0;
    bool m_returnEndsBurst = false;
    bool m_returnEndsTyping = false;

    // The run typed into a scan field with a validator.
    QPointer<QLineEdit> m_runField;
    QString m_runText; // what it held before the run
    bool m_runRefused = false;

    QList<HeldKey> m_held;
    QTimer m_holdTimer;

    struct Passed
    {
        const QEvent *event = nullptr;
        QEvent::Type type = QEvent::None;
        int key = 0;
        ulong stamp = 0;
    } m_passed; // the last key let through, for its climb to the parents

    struct Release
    {
        int key = 0;
        ulong stamp = 0;
    } m_lastRelease; // the last key let go of, to know its repeats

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
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->property(kScanFieldProperty).toBool())
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

bool answers(const QKeyEvent &event, const QWidget *message)
{
    if (!message || !message->isVisible())
        return false;
    Guard &guard = Guard::instance();
    if (guard.repeated(event) || guard.endsTyping(event))
        return false;
    const QVariant shownAt = message->property(kShownAtProperty);
    if (!shownAt.isValid())
        return false;
    return guard.now() - shownAt.toLongLong() >= kGraceMs;
}

bool isRepeat(const QKeyEvent &event)
{
    return Guard::instance().repeated(event);
}

bool endsTyping(const QKeyEvent &event)
{
    return isEnter(event.key()) && Guard::instance().endsTyping(event);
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
}

void setClockForTests(std::function<qint64()> clock)
{
    Guard::instance().setClock(std::move(clock));
}

} // namespace Varo_KeyGuard
