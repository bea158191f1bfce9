#include "widgets/Varo_ScanRoute.h"

#include "widgets/Varo_Call.h"
#include "widgets/Varo_KeyRun.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace {

// Every home alive, oldest first: a window opened over another one was
// made after it, so the window a home's window was opened from is the
// newest older one still on screen.
QList<Varo_ScanHome *> &homes()
{
    static QList<Varo_ScanHome *> all;
    return all;
}

// Takes out of `scans` the numbers `which` picks, in the order typed.
QStringList takeNumbers(Varo_TypedScans *scans, const std::function<bool(const QString &)> &which)
{
    QStringList taken;
    for (int i = 0; i < scans->kept.size();) {
        const Varo_TypedScans::Kept &one = scans->kept.at(i);
        if (!one.stray && which(one.text)) {
            taken.append(one.text);
            scans->kept.removeAt(i);
        } else {
            ++i;
        }
    }
    return taken;
}

// What was typed and not acted on, told for the operator to scan or type again.
void tellUnhandled(const QStringList &texts, QWidget *window)
{
    Varo_Call::showInfo(QStringLiteral("以下内容未处理, 请重新扫描或输入:\n") + texts.join(QLatin1Char('\n')), window);
}

// `told` in the order its texts were typed (`order`); any other after them.
QStringList inTypedOrder(const QStringList &told, const QStringList &order)
{
    QStringList rest = told;
    QStringList sorted;
    for (const QString &text : order) {
        const int at = rest.indexOf(text);
        if (at >= 0)
            sorted.append(rest.takeAt(at));
    }
    return sorted + rest;
}

} // namespace

// ---- Keys kept, split by runs ----

void Varo_TypedScans::add(const QKeyEvent &event)
{
    if (event.timestamp() != 0)
        lastStamp = event.timestamp();
    if (Varo_KeyRun::isReturn(event.key())) {
        // A burst is a scan alone: what came before its pause is not part of
        // it, and is kept apart. A person's slower typing is one number with
        // what they typed before it.
        const QString burst = Varo_KeyGuard::scannedText(event);
        QString number;
        if (!burst.isNull() && typed.endsWith(burst)) {
            setApart(typed.left(typed.size() - burst.size()));
            number = burst.trimmed();
        } else {
            number = typed.trimmed();
        }
        typed.clear();
        if (Varo_KeyGuard::isNumber(number))
            kept.append({number, false, !burst.isNull(), event.timestamp()});
        else if (!number.isEmpty())
            ++dropped;
        return;
    }
    const QString text = event.text();
    if (!text.isEmpty() && text.at(0).isPrint())
        typed += text;
    else if (event.key() == Qt::Key_Backspace)
        typed.chop(1); // as in the field it was aimed at
}

void Varo_TypedScans::setApart(const QString &before)
{
    const QString text = before.trimmed();
    if (Varo_KeyGuard::isNumber(text))
        kept.append({text, true});
    else if (!text.isEmpty())
        ++dropped;
}

void Varo_TypedScans::add(const Varo_TypedScans &other)
{
    kept.append(other.kept);
    dropped += other.dropped;
    // Not going on here: the window it was typed into has gone.
    setApart(other.typed);
}

void Varo_TypedScans::join(const Varo_TypedScans &later)
{
    kept.append(later.kept);
    dropped += later.dropped;
    typed += later.typed;
}

QStringList Varo_TypedScans::texts(bool strays) const
{
    QStringList all;
    for (const Kept &one : kept)
        if (one.stray == strays)
            all.append(one.text);
    return all;
}

QStringList Varo_TypedScans::all() const
{
    QStringList texts;
    for (const Kept &one : kept)
        texts.append(one.text);
    return typed.trimmed().isEmpty() ? texts : texts << typed.trimmed();
}

// ---- The window's home ----

Varo_ScanHome::Varo_ScanHome(QWidget *window)
    : Varo_CoverKeys(window)
    , m_window(window)
{
    Varo_KeyGuard::install();
    homes().append(this);
    window->installEventFilter(this);
    m_shown = window->isVisible();
    // A window opened over another is not the operator's to type into
    // before it is free: until then it keeps what comes.
    m_overAnother = opener() != nullptr;
    m_opened = !m_overAnother;
    if (m_shown)
        askForKeyboard();
}

// Once on screen, an opening window asks for the keyboard: keys typed
// until it has it are not its own (opening()).
void Varo_ScanHome::askForKeyboard()
{
    if (m_opened)
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_window && m_window->isVisible())
                m_window->activateWindow();
        },
        Qt::QueuedConnection);
}

Varo_ScanHome::~Varo_ScanHome()
{
    // The window is going: what it kept goes to the one it was opened from.
    // Its widgets are half gone by now and are not touched.
    m_window.clear();
    handToOpener();
    homes().removeAll(this);
    // A window that never showed held back what the others kept.
    deliverAllSoon();
}

void Varo_ScanHome::addField(QLineEdit *field, Offer offer, std::function<void(const QString &)> act,
                             std::function<bool()> open)
{
    if (!field)
        return;
    Varo_KeyGuard::markScanField(field);
    if (offer == Offer::Secret)
        m_secret = [](const QString &) { return true; };
    m_fields.append({field, offer, std::move(act), std::move(open)});
}

void Varo_ScanHome::setBatch(QLineEdit *field, std::function<bool()> isOn, std::function<void(const QString &)> add)
{
    m_batchField = field;
    m_batchOn = std::move(isOn);
    m_batchAdd = std::move(add);
}

void Varo_ScanHome::setCollector(std::function<void(const QString &)> number,
                                 std::function<void(const QString &)> typed, std::function<bool(const QString &)> takes)
{
    m_collectNumber = std::move(number);
    m_collectTyped = std::move(typed);
    m_collectTakes = std::move(takes);
}

void Varo_ScanHome::keepNumber(const QWidget *widget, const QString &number)
{
    const QString trimmed = number.trimmed();
    while (widget && widget->window()->windowType() == Qt::Popup)
        widget = widget->window()->parentWidget();
    if (!widget || !Varo_KeyGuard::isNumber(trimmed))
        return;
    Varo_TypedScans scans;
    scans.kept.append({trimmed, false, true}); // a scanner's: never typed into a person's field
    if (Varo_ScanHome *home = of(widget)) {
        if (QWidget *aimed = home->m_aim ? home->m_aim() : nullptr; home->isField(aimed))
            home->m_aimed = aimed; // the field the keyboard's place belongs to
        return home->keep(scans);
    }
    // Told once the key that ended it is done.
    QWidget *window = widget->window();
    QMetaObject::invokeMethod(window, [window, trimmed] { tellUnhandled({trimmed}, window); }, Qt::QueuedConnection);
}

// Made over another window and not yet free (see the header); closed before that, it opens no more.
bool Varo_ScanHome::opening() const
{
    // A window that collects its keys shows them from the first.
    if (m_collectNumber || !m_window || (m_shown && !m_window->isVisible()))
        return false;
    if (!m_window->isVisible())
        return true;
    // A station acts on a scan aimed at it as soon as it shows: a scan right
    // behind the click that opened it is its number, not a left-over.
    const bool station = std::any_of(m_fields.cbegin(), m_fields.cend(),
                                     [](const Field &field) { return field.offer == Offer::Message; });
    if (m_opened) {
        // Keys typed in its grace but handled only now (the program was busy
        // as it opened) are kept as those handled then, and so is the rest
        // of a run they began, until what was kept is handed out.
        const bool kept =
            m_keptOpening && (!Varo_KeyGuard::runKeptBy(this).isEmpty() || (!m_delivering && holds()));
        return m_overAnother && !station && (kept || !Varo_KeyGuard::shownForGrace(m_window, true));
    }
    const QWindow *handle = m_window->windowHandle();
    const bool ready = station
                       || (handle && handle == QGuiApplication::focusWindow() && !(m_working && m_working())
                           && !isUnderOverlay(m_window) && Varo_KeyGuard::shownForGrace(m_window)
                           && Varo_KeyGuard::runKeptBy(this).isEmpty());
    // What it kept is handed out first, as it becomes free (deliver): a key
    // typed after it never lands in the field ahead of it.
    if (ready && !m_delivering && holds())
        return true;
    m_opened = ready;
    m_keptOpening = m_keptOpening && holds();
    return !m_opened;
}

void Varo_ScanHome::keyTyped(const QKeyEvent &event, QWidget *aimed)
{
    // A window still opening over this one is what the operator waits for:
    // what is typed meanwhile is its own (a full-screen window runs its
    // first calls before it is shown, behind a cover over this one).
    if (Varo_ScanHome *opening = openingOver())
        return opening->keyTyped(event, nullptr);
    // An editable combo box has the keyboard for its line edit (its focus
    // proxy is the box): the line edit is the field aimed at.
    if (auto *box = qobject_cast<QComboBox *>(aimed); box && box->lineEdit())
        aimed = box->lineEdit();
    if (QWidget *then = m_aim ? m_aim() : nullptr)
        aimed = then;
    if (isField(aimed))
        m_aimed = aimed;
    const bool opens = opening();
    m_keptOpening = m_keptOpening || !m_opened || opens;
    // A key that acts (F3, Escape, F5), pressed while the window works or opens, acts once it is free: never
    // dropped. Pressed during a scan, it acts first, on the window as it stood before the scan. So does a person's
    // Return as a list or 查询 opens, behind the number it ends: as if typed once it is free (查询 searches it).
    const int key = event.key();
    const bool returns = Varo_KeyRun::isReturn(key) && opens && m_main && Varo_KeyGuard::scannedText(event).isNull()
                         && m_scans.kept.isEmpty() && Varo_KeyGuard::isNumber(m_scans.typed.trimmed());
    if (Varo_KeyRun::isActionKey(key) || returns) {
        bool fast = false;
        const bool inScan = Varo_KeyGuard::runKeptBy(this, &fast) == m_scans.typed && fast && m_scans.kept.isEmpty();
        Varo_KeyGuard::keepKey(event, this, m_led.isEmpty() && (m_scans.isEmpty() || inScan));
    }
    // A typing a pause of a second ended is judged apart from what follows.
    const ulong stamp = event.timestamp();
    if (!m_scans.typed.isEmpty() && m_scans.lastStamp != 0
        && stamp >= m_scans.lastStamp + ulong(Varo_KeyGuard::kTypingPauseMs))
        m_scans.setApart(std::exchange(m_scans.typed, QString()));
    // A run whose start went elsewhere (a field, another window) is kept
    // whole here.
    m_scans.typed += Varo_KeyGuard::keptHere(event, this);
    m_scans.add(event);
    toneDropped(m_scans);
    if (!holds())
        m_aimed.clear(); // it kept nothing (a Return that answered): numbers kept later are not aimed by it
    // Held off without a cover (a long step, its grace, a window at work):
    // handed out as soon as nothing holds the window any more.
    if (m_window && !isUnderOverlay(m_window))
        deliverSoon();
}

QString Varo_ScanHome::runGoesOn(const QString &start, bool fast)
{
    if (start.isEmpty() || !m_scans.typed.endsWith(start))
        return start; // handed out already
    if (!fast)
        return std::exchange(m_scans.typed, QString());
    m_scans.setApart(m_scans.typed.left(m_scans.typed.size() - start.size()));
    m_scans.typed.clear();
    toneDropped(m_scans);
    deliverSoon();
    return start;
}

void Varo_ScanHome::runBegins()
{
    // Kept while the window worked or opened (here, or by the window it was opened from): before the key that
    // begins the next run, as in one field.
    if (!m_collectTyped || !free())
        return;
    takeFromOpener();
    const QString typed = std::exchange(m_led.typed, QString()) + std::exchange(m_scans.typed, QString());
    if (typed.isEmpty())
        return;
    m_collectTyped(typed);
    deliverSoon();
}

void Varo_ScanHome::openingDone()
{
    m_callsOpening = false;
    Varo_TypedScans kept = std::exchange(m_scans, {});
    m_scans.typed = std::exchange(kept.typed, QString());
    m_led.join(kept);
    deliverSoon();
}

void Varo_ScanHome::keep(const Varo_TypedScans &scans)
{
    // A typing handed on with the window that kept it goes on here, before
    // keys that reached this window since; other unfinished text is a stray.
    Varo_TypedScans kept = scans;
    if (Varo_KeyGuard::typingKeptBy(this))
        m_scans.typed.prepend(std::exchange(kept.typed, QString()));
    m_scans.add(kept);
    m_scans.dropped = 0;
    deliverSoon();
}

bool Varo_ScanHome::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = watched == m_window ? event->type() : QEvent::None;
    if (type == QEvent::Show) {
        // Taken once the window has been made: it shows as its frame is
        // made, before it says whether it collects its keys.
        m_takePending = m_takePending || !m_shown;
        m_shown = true;
        askForKeyboard();
    }
    // Closed, or no longer on top of another: each home looks again. A window freed as the one over it closes
    // with the keyboard takes it before the window system unmaps that one: keys typed meanwhile would go to
    // wherever the pointer is (without a window manager, often no window of ours).
    const QWindow *focus = QGuiApplication::focusWindow();
    if (type == QEvent::WindowUnblocked && focus && !focus->isVisible())
        m_window->activateWindow();
    if (type == QEvent::Hide)
        deliverAllSoon();
    else if (type == QEvent::Show || type == QEvent::WindowActivate)
        deliverSoon();
    return false;
}

void Varo_ScanHome::deliverSoon()
{
    // After whatever set it off has finished (the handler's last steps, the rows filled, a field cleared).
    if (m_deliverQueued || (!holds() && !m_takePending))
        return;
    m_deliverQueued = true;
    QMetaObject::invokeMethod(this, &Varo_ScanHome::deliver, Qt::QueuedConnection);
}

void Varo_ScanHome::deliverAllSoon()
{
    for (Varo_ScanHome *home : qAsConst(homes()))
        home->deliverSoon();
}

bool Varo_ScanHome::usable(const QLineEdit *edit) const
{
    return edit && m_window && edit->window() == m_window && edit->isVisible() && edit->isEnabled()
           && !edit->isReadOnly();
}

bool Varo_ScanHome::isField(const QWidget *widget) const
{
    auto *edit = qobject_cast<const QLineEdit *>(widget);
    return edit && (fieldOf(edit) || (m_anyMarked && edit->window() == m_window && Varo_KeyGuard::isScanField(edit)));
}

// A list without a number field (the pending lists) has none to offer in.
bool Varo_ScanHome::hasFieldOfItsOwn() const
{
    const QList<QLineEdit *> edits = m_window ? m_window->findChildren<QLineEdit *>() : QList<QLineEdit *>();
    return !m_fields.isEmpty() || m_main
           || std::any_of(edits.cbegin(), edits.cend(), [this](const QLineEdit *edit) { return isField(edit); });
}

// No field of its own, and none a person types into has the keyboard (the main window): a person's typing kept
// here stays kept, whole, to its end.
bool Varo_ScanHome::typesNowhere() const
{
    return m_window && !m_collectNumber && !hasFieldOfItsOwn()
           && !Varo_KeyGuard::isPersonField(m_window->focusWidget());
}

const Varo_ScanHome::Field *Varo_ScanHome::fieldOf(const QLineEdit *edit) const
{
    for (const Field &field : m_fields)
        if (field.edit == edit)
            return &field;
    return nullptr;
}

Varo_ScanHome::Offer Varo_ScanHome::offerOf(const QLineEdit *edit) const
{
    const Field *field = fieldOf(edit);
    return field ? field->offer : m_markedOffer;
}

QLineEdit *Varo_ScanHome::focusedField() const
{
    QWidget *focus = m_window ? m_window->focusWidget() : nullptr;
    QWidget *whole = focus && !qobject_cast<QLineEdit *>(focus) ? focus->parentWidget() : nullptr;
    // A field made of parts has the keyboard for its text entry: an editable
    // combo box, a marked box whose list has it (the login's accounts).
    if (auto *box = qobject_cast<QComboBox *>(focus))
        focus = box->lineEdit();
    else if (whole && !whole->isWindow() && Varo_KeyGuard::isScanField(whole))
        focus = whole->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    auto *edit = qobject_cast<QLineEdit *>(focus);
    return isField(edit) && usable(edit) ? edit : nullptr;
}

// The field what was kept goes to: a list's main field, else the one with the keyboard now (`led` when the work
// moved the keyboard there from the field the keys were aimed at; never the number field, back after a refusal,
// for keys aimed at another field still open: 打包's accessory), else the one aimed at, else the first. `closed`:
// the field aimed at no longer takes what was kept for it (hidden since, or its parcel is gone); when hidden, no
// other field takes anything.
QLineEdit *Varo_ScanHome::target(bool *led, QLineEdit **closed) const
{
    *led = false;
    *closed = nullptr;
    if (usable(m_main))
        return m_main;
    auto *aimed = qobject_cast<QLineEdit *>(m_aimed.data());
    const Field *aimedField = fieldOf(aimed);
    if (aimed && m_window && aimed->window() == m_window
        && (!aimed->isVisible() || (aimedField && aimedField->open && !aimedField->open())))
        *closed = aimed;
    if (*closed && !(*closed)->isVisible())
        return nullptr;
    QLineEdit *focused =
        aimedField && !*closed && usable(aimed) && focusedField() == m_fields.value(0).edit ? aimed : focusedField();
    if (focused) {
        *led = aimed && focused != aimed && !*closed;
        return focused;
    }
    if (!*closed && isField(aimed) && usable(aimed))
        return aimed;
    for (const Field &field : m_fields)
        if (usable(field.edit) && field.edit != *closed)
            return field.edit;
    return nullptr;
}

bool Varo_ScanHome::free() const
{
    if (!m_window || !m_window->isVisible() || busy() || isUnderOverlay(m_window) || Varo_KeyGuard::stepRunning())
        return false;
    // A window still opening over this one takes what was kept here when
    // it shows: the work that opens it led there.
    if (openingOver())
        return false;
    // A window opened over this one (a modal dialog, a preview) has the
    // operator's eyes: nothing is offered behind it.
    QWidget *modal = QApplication::activeModalWidget();
    return !modal || modal == m_window->window();
}

// What is kept. A typing going on is judged once it has ended, never as the
// window becomes free: kept whole till then (a scan, one key, a person's),
// it goes on where its next key lands; a window that collects its keys, or a field for a person's type-ahead as
// its window opened, shows a person's at once, unless a key kept (Escape) before its last key acts first: the
// typing goes on behind it, in the window it leaves on top. Text left that is one or two characters is dropped.
Varo_TypedScans Varo_ScanHome::takeScans()
{
    Varo_TypedScans scans = std::exchange(m_scans, {});
    const bool keptOpening = std::exchange(m_keptOpening, false);
    bool fast = false;
    const bool scan = !Varo_KeyGuard::runKeptBy(this, &fast).isEmpty() && fast;
    if (!scans.typed.isEmpty() && Varo_KeyGuard::typingKeptBy(this)
        && (scan || Varo_KeyGuard::keepsKeys(this, scans.lastStamp)
            || (!m_collectTyped && (!keptOpening || typesNowhere())))) {
        m_scans.typed = std::exchange(scans.typed, QString());
    } else if (!scans.typed.isEmpty()) {
        if (!Varo_KeyGuard::isNumber(scans.typed.trimmed()) && !Varo_KeyGuard::typingKeptBy(this))
            scans.setApart(std::exchange(scans.typed, QString()));
        Varo_KeyGuard::runMoved(this, nullptr);
    }
    toneDropped(scans);
    return scans;
}

// Keys touched by mistake while the window worked: they never become a number, and the tone says they were not taken.
void Varo_ScanHome::toneDropped(Varo_TypedScans &scans)
{
    if (std::exchange(scans.dropped, 0) > 0 && m_window) {
        qInfo() << "keys typed while the window worked, dropped (one or two, or a password's)";
        Varo_KeyGuard::refuseTyping(m_window);
    }
}

void Varo_ScanHome::deliver()
{
    m_deliverQueued = false;
    takeFromOpener();
    if (!m_window || !holds() || m_acting)
        return;
    const QPointer<Varo_ScanHome> self(this);
    if (!m_shown || m_window->isVisible()) {
        m_delivering = true;
        const bool isFree = free();
        m_delivering = false;
        if (!isFree) {
            // Kept while it opens: looked at again once its grace has passed.
            if (opening())
                QTimer::singleShot(Varo_KeyGuard::kGraceMs, this, &Varo_ScanHome::deliverSoon);
            return;
        }
        bool fast = false; // a scan going on here is handed out with what came before it, once ended
        if (!Varo_KeyGuard::runKeptBy(this, &fast).isEmpty() && keepsRun(fast))
            return;
        // In the order typed: an Escape pressed before a scan closes the
        // window first, and the scan goes back to the window it was opened from.
        Varo_KeyGuard::pressKept(this, true);
        if (!self || !m_window)
            return;
    }
    if (!m_window->isVisible()) {
        Varo_KeyGuard::keysMoved(this, nullptr); // a window that closed takes its kept keys along
        return handToOpener();
    }
    handOut();
    if (self)
        Varo_KeyGuard::pressKept(this, false);
    // The typing handed on under another window's secret has been judged.
    if (self && m_scans.typed.isEmpty() && !Varo_KeyGuard::typingKeptBy(this))
        m_lent = {};
}

bool Varo_ScanHome::keepsTyping(QLineEdit *field, const QString &next, bool place)
{
    if (!field) {
        // A person's Return ends their typing: a window that collects its keys shows what it kept of it first; a
        // list's or 查询's number field takes a number it ends.
        if (next.isEmpty() && Varo_KeyGuard::typingKeptBy(this))
            runBegins();
        const bool number = next.isEmpty() && usable(m_main) && Varo_KeyGuard::isNumber(m_scans.typed.trimmed());
        return Varo_KeyGuard::typingKeptBy(this) && (typesNowhere() || number);
    }
    const QString typing = m_scans.typed.trimmed() + next;
    if (typing == next || m_collectNumber || !free())
        return false;
    bool led = false;
    QLineEdit *closed = nullptr;
    target(&led, &closed);
    // A run kept here goes on (and its typing): its Return has ended that.
    const bool goesOn = !place || Varo_KeyGuard::typingKeptBy(this);
    // Ended by its Return, a number kept for a list or 查询 stands there selected, not searched.
    const bool stays = !m_scans.kept.isEmpty() || !m_led.isEmpty() || Varo_KeyGuard::keepsKeys(this)
                       || Varo_KeyGuard::refuses(field, typing)
                       || (closed && (!closed->isVisible() || !Varo_KeyGuard::refuses(closed, typing, true)))
                       || (next.isEmpty() && usable(m_main) && Varo_KeyGuard::isNumber(typing));
    if (stays || !place)
        return goesOn && stays;
    // The key goes on from what is kept; of a typing that ended before it,
    // one or two keys are dropped with the tone.
    if (goesOn || Varo_KeyGuard::isNumber(m_scans.typed.trimmed()))
        field->insert(std::exchange(m_scans.typed, QString()));
    else
        handOut();
    return false;
}

void Varo_ScanHome::handOut()
{
    Varo_TypedScans led = std::exchange(m_led, {});
    Varo_TypedScans scans = takeScans();
    if (m_collectNumber)
        return collect(led, scans);
    const bool after = m_told.isEmpty() && std::exchange(m_after, false); // not while those told acted
    // Kept for the work that led here (by the window this one was opened
    // from, or while it opened): before its own, acting as if typed now.
    const bool toWork = !led.kept.isEmpty();
    led.join(scans);
    scans = led;
    if (scans.isEmpty())
        return;
    const QStringList order = scans.all();
    bool toLed = false;
    QLineEdit *closed = nullptr;
    QLineEdit *field = target(&toLed, &closed);
    if (!field && !closed && !hasFieldOfItsOwn()) {
        // No field of its own: what a person typed goes on, as if typed now,
        // in the field they fill (拦截's reason, 更改物流公司's carrier, where
        // a number ended by Return picks nothing: the tone); the window it
        // was opened from offers the rest (a scan).
        QString typed;
        const QPointer<QWidget> focus = m_window->focusWidget();
        const bool person = Varo_KeyGuard::isPersonField(focus);
        auto *box = qobject_cast<QComboBox *>(focus.data());
        for (const Varo_TypedScans::Kept &one : std::exchange(scans.kept, {}))
            if (one.burst || !person)
                scans.kept.append(one);
            else if (!one.stray && box && !box->isEditable())
                ++scans.dropped;
            else
                typed += one.text + (one.stray ? QString() : QStringLiteral("\r"));
        typed += person ? std::exchange(scans.typed, QString()) : QString();
        for (int i = 0; i < typed.size() && focus; ++i) {
            QKeyEvent key(QEvent::KeyPress, typed.at(i) == '\r' ? Qt::Key_Return : 0, Qt::NoModifier, typed.mid(i, 1));
            QCoreApplication::sendEvent(focus, &key);
        }
        toneDropped(scans);
        m_scans.add(scans);
        return handToOpener();
    }
    m_aimed.clear();
    // Kept for a field that no longer takes them: told in words, put into
    // no other field. What that field would never have taken (a waybill
    // number kept while the weight had the keyboard) goes where it belongs.
    QStringList toldOnly;
    if (closed || after) {
        const bool none = after || !closed->isVisible();
        toldOnly = takeNumbers(
            &scans, [&](const QString &number) { return none || !Varo_KeyGuard::refuses(closed, number, true); });
        m_after = m_after || after || !scans.numbers().isEmpty();
    }
    if (!field) {
        // None has the keyboard, or the one aimed at is hidden: said, never
        // dropped.
        tell(toldOnly + scans.all(), order);
        return;
    }
    deliverTo(field, toLed || toWork, scans, toldOnly, order);
}

void Varo_ScanHome::collect(Varo_TypedScans led, Varo_TypedScans scans)
{
    const QPointer<Varo_ScanHome> self(this);
    Varo_TypedScans back;
    for (const Varo_TypedScans::Kept &one : qAsConst(led.kept)) {
        if (one.stray || (m_collectTakes && !m_collectTakes(one.text))) {
            back.kept.append(one);
            continue;
        }
        m_collectNumber(one.text);
        if (!self)
            return;
    }
    if (Varo_ScanHome *home = opener(); home && !back.isEmpty())
        home->keep(back);
    for (const QString &number : scans.numbers()) {
        m_collectNumber(number);
        if (!self)
            return;
    }
    const QStringList strays = scans.strays();
    QString rest = strays.isEmpty() ? QString() : strays.last();
    if (!led.typed.isEmpty())
        rest = led.typed;
    if (!scans.typed.isEmpty())
        rest = scans.typed;
    if (!rest.isEmpty() && m_collectTyped)
        m_collectTyped(rest);
}

void Varo_ScanHome::deliverTo(QLineEdit *field, bool led, Varo_TypedScans scans, QStringList told,
                              const QStringList &order)
{
    const QPointer<Varo_ScanHome> self(this);
    const QPointer<QLineEdit> edit(field);
    // What the field does not take (a waybill number kept for the weight)
    // is told, and put nowhere; so is what came after it (that waybill's weight).
    bool past = false;
    auto refused = [&](const QString &t) { return past = past || Varo_KeyGuard::refuses(field, t, true); };
    told += takeNumbers(&scans, refused);
    if (!scans.typed.isEmpty() && refused(scans.typed.trimmed()))
        told.append(std::exchange(scans.typed, QString()).trimmed());
    m_after = m_after || past;
    // The work led here (the parcel shows, the accessory panel opened): each number acts as if typed now, where the
    // one before it left the keyboard if that field acts too (an item: its locator box), else here. In batch mode
    // each goes into the list.
    const Field *first = led && fieldOf(field) && fieldOf(field)->act ? fieldOf(field) : nullptr;
    if (!first && !(field == m_batchField && m_batchOn && m_batchOn())) {
        offerIn(field, scans, told, order);
        return;
    }
    // Typed after a key kept meanwhile (F5): they wait for it to act, in the order pressed, aimed where they were.
    for (int i = scans.kept.size() - 1; i >= 0 && Varo_KeyGuard::keepsKeys(this, scans.kept.at(i).stamp); --i) {
        m_scans.kept.prepend(scans.kept.takeLast());
        m_aimed = field;
    }
    told += scans.strays();
    const QStringList numbers = scans.numbers();
    // What is kept while one acts (under its message) waits for them all.
    m_acting = true;
    const Field *own = first;
    for (int i = 0; i < numbers.size() && edit; ++i) {
        if (own && own->open && !own->open()) {
            // One of them closed the field (the scale's first reading
            // weighed the parcel): the rest came for what has gone.
            told += numbers.mid(i);
            break;
        }
        const auto act = own ? own->act : m_batchAdd; // a copy: the act may close the window
        if (own)
            own->edit->setText(numbers.at(i));
        act(numbers.at(i));
        if (!self)
            return;
        const Field *to = fieldOf(focusedField());
        own = first && to && to->act ? to : first;
    }
    m_acting = false;
    if (!edit)
        return;
    deliverSoon();
    // Told once, after they acted, in the order typed: a weight stays beside
    // the waybill it was scanned after.
    tell(told, order);
    if (self && edit && !scans.typed.trimmed().isEmpty())
        putBackTyped(edit, scans.typed, false);
}

void Varo_ScanHome::offerIn(QLineEdit *field, Varo_TypedScans scans, QStringList told, const QStringList &order)
{
    const QString unfinished = scans.typed.trimmed();
    const QStringList numbers = scans.numbers();
    const QStringList all = scans.all().mid(0, scans.kept.size()); // the numbers and strays
    if (offerOf(field) == Offer::Secret) {
        // The latest stands, as typed into the field now (ended by its
        // Return or by a pause): the earlier ones were typed over.
        if (!unfinished.isEmpty())
            putBackTyped(field, scans.typed, false, true);
        else if (!all.isEmpty())
            putBackTyped(field, all.last(), true, true);
        return;
    }
    // What the field gets: one number, the first (a stray when none); none while it is closed (a number named there).
    const bool named = fieldOf(field) && fieldOf(field)->open && !fieldOf(field)->open();
    const QString shown = named ? QString() : numbers.isEmpty() ? all.value(0) : numbers.first();
    QStringList said;
    // The stations' message tells them all; in the field one number just
    // stands, more are all told.
    if (offerOf(field) == Offer::Message || all.size() > 1 || named)
        said = all;
    if (!unfinished.isEmpty() && (!shown.isEmpty() || named))
        said.append(unfinished);
    // A person's typing goes on from theirs left unfinished in the main field, as a slower run does; a burst replaces.
    const bool burst = scans.kept.value(all.indexOf(shown)).burst;
    const QString own = field == m_main && field->isModified() && !burst ? field->text() : QString();
    // In the field before the message tells them: what is kept while it is
    // up is handed out after, over it.
    if (!shown.isEmpty())
        putBackTyped(field, own + shown, true);
    else if (!unfinished.isEmpty() && !named)
        putBackTyped(field, own + scans.typed, false);
    tell(told + said, order);
}

void Varo_ScanHome::tell(const QStringList &told, const QStringList &order)
{
    // What the window kept while these acted (the weighing a kept weight set
    // off) was typed after them: it is handed out first, told with them.
    m_told += inTypedOrder(told, order);
    const QPointer<Varo_ScanHome> self(this);
    if (!told.isEmpty() && !m_scans.kept.isEmpty())
        deliver();
    if (!self || m_told.isEmpty())
        return;
    const QStringList all = std::exchange(m_told, {});
    qWarning().noquote() << "numbers typed while the window worked, not acted on:" << forLog(all);
    // What holds a part of a password is never told: the tone says it was not taken.
    const QStringList said = notSecret(all);
    if (said.size() < all.size())
        Varo_KeyGuard::refuseTyping(m_window);
    // Not about the field's text: a person's own typing there keeps its cursor after it.
    const QPointer<QLineEdit> line = qobject_cast<QLineEdit *>(m_window->focusWidget());
    const int cursor = line && !line->hasSelectedText() ? line->cursorPosition() : -1;
    if (!said.isEmpty())
        tellUnhandled(said, m_window);
    if (self)
        m_after = m_after && !m_scans.kept.isEmpty();
    if (line && cursor >= 0)
        line->setCursorPosition(cursor);
}

QStringList Varo_ScanHome::notSecret(QStringList texts) const
{
    for (const auto &secret : {m_secret, m_lent})
        if (secret)
            texts.erase(std::remove_if(texts.begin(), texts.end(), secret), texts.end());
    return texts;
}

// A password is never written to the log.
QString Varo_ScanHome::forLog(const QStringList &numbers) const
{
    const QStringList written = notSecret(numbers);
    const int hidden = numbers.size() - written.size();
    return written.join(QLatin1Char(' '))
           + (hidden > 0 ? QStringLiteral(" (%1 not written: a password's)").arg(hidden) : QString());
}

// Into the field: a number stands there selected, not acted on, so the next
// key replaces it; what a person typed and paused on stands with the cursor
// after it, for them to go on.
void Varo_ScanHome::putBackTyped(QLineEdit *field, const QString &typed, bool selected, bool asTyped)
{
    if (m_window)
        m_window->activateWindow();
    if (asTyped) {
        // As a device types it: the field hears of it as of any edit.
        field->selectAll();
        field->insert(typed);
    } else {
        field->setText(typed);
    }
    field->setFocus(Qt::OtherFocusReason);
    if (selected)
        field->selectAll();
    else
        field->end(false);
}

QWidget *Varo_ScanHome::windowOnTop()
{
    QWidget *top = QApplication::activeModalWidget();
    for (int i = homes().size() - 1; i >= 0 && !top; --i)
        top = homes().at(i)->m_window && homes().at(i)->m_window->isVisible() ? homes().at(i)->m_window : nullptr;
    return top;
}

Varo_ScanHome *Varo_ScanHome::opener(bool orNext) const
{
    const QList<Varo_ScanHome *> &all = homes();
    const int at = all.indexOf(const_cast<Varo_ScanHome *>(this));
    for (int i = (at < 0 || orNext ? all.size() : at) - 1; i >= 0; --i)
        if (all.at(i) != this && all.at(i)->m_window && all.at(i)->m_window->isVisible())
            return all.at(i);
    return nullptr;
}

Varo_ScanHome *Varo_ScanHome::openingOver() const
{
    const QList<Varo_ScanHome *> &all = homes();
    const int at = all.indexOf(const_cast<Varo_ScanHome *>(this));
    for (int i = all.size() - 1; i > at; --i) {
        Varo_ScanHome *home = all.at(i);
        // Made, not yet on screen (a window that collects its keys too), or
        // on screen and not yet free.
        if (home->m_window && ((!home->m_shown && !home->m_window->isVisible()) || home->opening()))
            return home;
    }
    return nullptr;
}

// What the window it was opened from kept during the work that opened this
// one is this window's to judge, once it shows: the lookup led here.
void Varo_ScanHome::takeFromOpener()
{
    if (!m_takePending || !m_window || !m_window->isVisible())
        return;
    m_takePending = false;
    Varo_ScanHome *from = opener();
    if (!from || !from->holds())
        return;
    Varo_KeyGuard::keysMoved(from, this); // F5 pressed as it was looked up, after the items
    Varo_TypedScans kept = from->takeAllKept();
    from->m_aimed.clear();
    // A run (a typing) going on there goes on here, whole: with the keys
    // typed into this window's covers since, it is one, judged here once it
    // ends.
    Varo_KeyGuard::runMoved(from, this);
    // Keys that paused there go on here too: a person's typing is one
    // number with what they type next, as in any one window. Its numbers
    // are the work's, before what this window kept while it opened.
    m_scans.typed.prepend(std::exchange(kept.typed, QString()));
    kept.join(m_led);
    m_led = kept;
}

// What the opener kept for this window's work, then its own; both emptied.
Varo_TypedScans Varo_ScanHome::takeAllKept()
{
    m_keptOpening = false;
    Varo_TypedScans all = std::exchange(m_led, {});
    all.join(std::exchange(m_scans, {}));
    return all;
}

void Varo_ScanHome::handToOpener()
{
    Varo_TypedScans handed = takeAllKept();
    // With no opener (a login closed under the main window), the window the keyboard goes to next offers them.
    Varo_ScanHome *home = opener(true);
    if (m_secret) {
        // A password is no other window's to offer: what holds a part of it
        // gets the tone. A typing going on goes on there, judged by this
        // window's rule once it has ended whole.
        Varo_TypedScans all = std::exchange(handed, {});
        handed.typed = std::exchange(all.typed, QString());
        if (home && !handed.typed.isEmpty())
            home->m_lent = m_secret;
        for (const Varo_TypedScans::Kept &one : qAsConst(all.kept))
            if (!m_secret(one.text))
                handed.kept.append(one);
        all.dropped += all.kept.size() - handed.kept.size();
        toneDropped(all);
    }
    if (handed.isEmpty())
        return;
    if (home) {
        // A run (a typing) going on goes on there.
        Varo_KeyGuard::runMoved(this, home);
        return home->keep(handed);
    }
    // A typing going on stays, judged once it has ended: never told in half.
    if (m_window && Varo_KeyGuard::typingKeptBy(this))
        m_scans.typed = std::exchange(handed.typed, QString());
    else
        Varo_KeyGuard::runMoved(this, nullptr);
    if (handed.isEmpty())
        return;
    // No field takes them here (the main window): numbers are told, never dropped with a tone alone.
    QStringList numbers;
    for (const QString &text : handed.all())
        if (Varo_KeyGuard::isNumber(text.trimmed()))
            numbers.append(text.trimmed());
    if (!numbers.isEmpty() && m_window && m_window->isVisible())
        return tell(numbers, numbers);
    qWarning().noquote() << "numbers typed while a window worked, with no window to take them:" << forLog(numbers);
    if (m_window)
        Varo_KeyGuard::refuseTyping(m_window);
}
