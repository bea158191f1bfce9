#include "widgets/Varo_ScanRoute.h"

#include "widgets/Varo_Call.h"
#include "widgets/Varo_KeyGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace {

// Every home alive, oldest first: a window opened over another one was
// made after it, so the window a home's window was opened from is the
// newest older one still on screen.
QList<Varo_ScanHome *> &homes()
{
    static QList<Varo_ScanHome *> all;
    return all;
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// ---- Keys kept, split by runs ----

void Varo_TypedScans::add(const QKeyEvent &event)
{
    if (isEnter(event.key())) {
        // A scan is its run alone: what came before the run's pause is not
        // part of it, and is kept apart.
        const QString scan = Varo_KeyGuard::scannedText(event);
        QString number;
        if (!scan.isNull() && typed.endsWith(scan)) {
            const QString before = typed.left(typed.size() - scan.size()).trimmed();
            if (!before.isEmpty())
                strays.append(before);
            number = scan.trimmed();
        } else {
            number = typed.trimmed();
        }
        typed.clear();
        if (!number.isEmpty())
            numbers.append(number);
        return;
    }
    const QString text = event.text();
    if (!text.isEmpty() && text.at(0).isPrint())
        typed += text;
}

void Varo_TypedScans::add(const Varo_TypedScans &other)
{
    numbers.append(other.numbers);
    strays.append(other.strays);
    // Not going on here: the window it was typed into has gone.
    const QString unfinished = other.typed.trimmed();
    if (!unfinished.isEmpty())
        strays.append(unfinished);
}

QStringList Varo_TypedScans::takeAll()
{
    QStringList all = numbers + strays;
    const QString unfinished = typed.trimmed();
    if (!unfinished.isEmpty())
        all.append(unfinished);
    numbers.clear();
    strays.clear();
    typed.clear();
    return all;
}

QString unofferedScansText(const QStringList &numbers)
{
    return QStringLiteral("上一单处理中扫描的单号未处理, 请重新扫描:\n") + numbers.join(QLatin1Char('\n'));
}

void selectNumberField(const QWidget *window)
{
    auto *field = qobject_cast<QLineEdit *>(window ? window->focusWidget() : nullptr);
    if (field && !field->isReadOnly() && field->isEnabled() && field->isVisible() && Varo_KeyGuard::isScanField(field))
        field->selectAll();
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
}

Varo_ScanHome::~Varo_ScanHome()
{
    // The window is going: what it kept goes to the one it was opened from.
    // Its widgets are half gone by now and are not touched.
    m_window.clear();
    handToOpener();
    homes().removeAll(this);
}

Varo_ScanHome *Varo_ScanHome::of(const QWidget *widget)
{
    return qobject_cast<Varo_ScanHome *>(Varo_CoverKeys::of(widget));
}

void Varo_ScanHome::addField(QLineEdit *field, Offer offer)
{
    if (!field)
        return;
    Varo_KeyGuard::markScanField(field);
    m_fields.append({field, offer});
}

void Varo_ScanHome::takeMarkedFields(Offer offer)
{
    m_anyMarked = true;
    m_markedOffer = offer;
}

void Varo_ScanHome::setBatch(QLineEdit *field, std::function<bool()> isOn, std::function<void(const QString &)> add)
{
    m_batchField = field;
    m_batchOn = std::move(isOn);
    m_batchAdd = std::move(add);
}

void Varo_ScanHome::setCollector(std::function<void(const QString &)> number,
                                 std::function<void(const QString &)> typed)
{
    m_collectNumber = std::move(number);
    m_collectTyped = std::move(typed);
}

void Varo_ScanHome::setWorking(std::function<bool()> working)
{
    m_working = std::move(working);
}

bool Varo_ScanHome::busy() const
{
    return m_working && m_working();
}

void Varo_ScanHome::keyTyped(const QKeyEvent &event, QWidget *aimed)
{
    // A window still opening over this one is what the operator waits for:
    // what is typed meanwhile is its own (a full-screen window runs its
    // first calls before it is shown, behind a cover over this one).
    if (Varo_ScanHome *opening = openingOver()) {
        opening->keyTyped(event, nullptr);
        return;
    }
    // An editable combo box has the keyboard for its line edit (its focus
    // proxy is the box): the line edit is the field aimed at.
    if (auto *box = qobject_cast<QComboBox *>(aimed); box && box->lineEdit())
        aimed = box->lineEdit();
    if (isField(aimed))
        m_aimed = aimed;
    m_scans.add(event);
    // Held off without a cover (a long step, its grace, a window at work):
    // handed out as soon as nothing holds the window any more.
    if (m_window && !isUnderOverlay(m_window))
        deliverSoon();
}

void Varo_ScanHome::coverGone()
{
    deliverSoon();
}

void Varo_ScanHome::scanGoesOn(const QString &start)
{
    if (start.isEmpty() || !m_scans.typed.endsWith(start))
        return; // handed out already
    const QString before = m_scans.typed.left(m_scans.typed.size() - start.size()).trimmed();
    m_scans.typed.clear();
    if (!before.isEmpty()) {
        m_scans.strays.append(before);
        deliverSoon();
    }
}

void Varo_ScanHome::keep(const Varo_TypedScans &scans)
{
    m_scans.add(scans);
    deliverSoon();
}

Varo_TypedScans Varo_ScanHome::takeKept()
{
    const Varo_TypedScans kept = m_scans;
    m_scans = Varo_TypedScans();
    m_aimed.clear();
    return kept;
}

bool Varo_ScanHome::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        m_shown = true;
        deliverSoon();
        break;
    case QEvent::Hide:
        // Closed, or no longer on top of another: each home looks again.
        deliverAllSoon();
        break;
    case QEvent::WindowActivate:
        deliverSoon();
        break;
    default:
        break;
    }
    return false;
}

void Varo_ScanHome::deliverSoon()
{
    // After whatever set it off has finished (the handler's last steps, the
    // rows filled, a field cleared).
    if (m_deliverQueued || m_scans.isEmpty())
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
    if (!edit)
        return false;
    for (const Field &field : m_fields)
        if (field.edit == edit)
            return true;
    return m_anyMarked && m_window && edit->window() == m_window && Varo_KeyGuard::isScanField(edit);
}

// A list without a number field (the pending lists) has none to offer in.
bool Varo_ScanHome::hasFieldOfItsOwn() const
{
    if (!m_fields.isEmpty())
        return true;
    if (!m_anyMarked || !m_window)
        return false;
    const QList<QLineEdit *> edits = m_window->findChildren<QLineEdit *>();
    for (const QLineEdit *edit : edits)
        if (isField(edit))
            return true;
    return false;
}

Varo_ScanHome::Offer Varo_ScanHome::offerOf(const QLineEdit *edit) const
{
    for (const Field &field : m_fields)
        if (field.edit == edit)
            return field.offer;
    return m_markedOffer;
}

QLineEdit *Varo_ScanHome::target() const
{
    auto *aimed = qobject_cast<QLineEdit *>(m_aimed.data());
    if (isField(aimed) && usable(aimed))
        return aimed;
    for (const Field &field : m_fields)
        if (usable(field.edit))
            return field.edit;
    if (m_anyMarked && m_window) {
        auto *focused = qobject_cast<QLineEdit *>(m_window->focusWidget());
        if (isField(focused) && usable(focused))
            return focused;
    }
    return nullptr;
}

bool Varo_ScanHome::free() const
{
    if (!m_window || !m_window->isVisible() || busy() || isUnderOverlay(m_window) || Varo_KeyGuard::stepRunning())
        return false;
    // A window opened over this one (a modal dialog, a preview) has the
    // operator's eyes: nothing is offered behind it.
    QWidget *modal = QApplication::activeModalWidget();
    return !modal || modal == m_window->window();
}

void Varo_ScanHome::deliver()
{
    m_deliverQueued = false;
    if (!m_window || m_scans.isEmpty())
        return;
    if (m_shown && !m_window->isVisible()) {
        handToOpener();
        return;
    }
    if (!free())
        return;
    const QPointer<Varo_ScanHome> self(this);
    if (m_collectNumber) {
        Varo_TypedScans scans = m_scans;
        m_scans = Varo_TypedScans();
        for (const QString &number : qAsConst(scans.numbers)) {
            m_collectNumber(number);
            if (!self)
                return;
        }
        QString rest = scans.strays.isEmpty() ? QString() : scans.strays.last();
        if (!scans.typed.isEmpty())
            rest = scans.typed;
        if (!rest.isEmpty() && m_collectTyped)
            m_collectTyped(rest);
        return;
    }
    QLineEdit *field = target();
    if (!field && !hasFieldOfItsOwn()) {
        // No field of its own: the window it was opened from offers them.
        handToOpener();
        return;
    }
    m_aimed.clear();
    Varo_TypedScans scans = m_scans;
    m_scans = Varo_TypedScans();
    if (!field) {
        // No number field has the keyboard: said, never dropped.
        const QStringList all = scans.takeAll();
        qWarning().noquote() << "numbers typed while the window worked, with no field to take them:"
                             << all.join(QLatin1Char(' '));
        Varo_Call::showInfo(unofferedScansText(all), m_window);
        return;
    }
    if (field == m_batchField && m_batchOn && m_batchOn()) {
        const QPointer<QLineEdit> edit(field);
        for (const QString &number : qAsConst(scans.numbers)) {
            m_batchAdd(number);
            if (!self)
                return;
        }
        scans.numbers.clear();
        if (!scans.strays.isEmpty()) {
            Varo_Call::showInfo(unofferedScansText(scans.strays), m_window);
            if (!self)
                return;
            scans.strays.clear();
        }
        if (edit && !scans.typed.trimmed().isEmpty())
            putBackTyped(edit, scans.typed, Varo_KeyGuard::runGoingOn());
        return;
    }
    offerIn(field, scans);
}

void Varo_ScanHome::offerIn(QLineEdit *field, Varo_TypedScans scans)
{
    const QPointer<Varo_ScanHome> self(this);
    const QPointer<QLineEdit> edit(field);
    const bool goingOn = Varo_KeyGuard::runGoingOn();
    const QString unfinished = scans.typed.trimmed();
    if (scans.numbers.isEmpty() && scans.strays.isEmpty()) {
        if (!unfinished.isEmpty())
            putBackTyped(field, goingOn ? scans.typed : unfinished, goingOn);
        return;
    }
    QStringList said = scans.numbers + scans.strays;
    QString shown; // what the field gets: one number
    if (offerOf(field) == Offer::Message) {
        // All of them told, the first put back.
        shown = said.first();
    } else {
        // One number just stands in the field; only the others are told.
        shown = scans.numbers.isEmpty() ? scans.strays.last() : scans.numbers.last();
        said.removeOne(shown);
    }
    if (!unfinished.isEmpty()) {
        if (goingOn && !said.isEmpty())
            m_scans.typed = scans.typed; // it ends under the message, and comes when it goes
        else
            said.append(unfinished);
    }
    if (!said.isEmpty()) {
        qWarning().noquote() << "numbers typed while the window worked, not acted on:" << said.join(QLatin1Char(' '));
        Varo_Call::showInfo(unofferedScansText(said), m_window);
        if (!self || !m_window)
            return;
    }
    if (edit && !shown.isEmpty())
        putBackTyped(edit, shown, false);
}

// Into the field: a scan going on continues there; anything else stands
// there selected, not acted on, so the next scan replaces it.
void Varo_ScanHome::putBackTyped(QLineEdit *field, const QString &typed, bool goingOn)
{
    if (m_window)
        m_window->activateWindow();
    field->setText(typed);
    field->setFocus(Qt::OtherFocusReason);
    if (goingOn)
        field->end(false);
    else
        field->selectAll();
}

Varo_ScanHome *Varo_ScanHome::opener() const
{
    const QList<Varo_ScanHome *> &all = homes();
    const int at = all.indexOf(const_cast<Varo_ScanHome *>(this));
    for (int i = (at < 0 ? all.size() : at) - 1; i >= 0; --i) {
        Varo_ScanHome *home = all.at(i);
        if (home->m_window && home->m_window->isVisible())
            return home;
    }
    return nullptr;
}

Varo_ScanHome *Varo_ScanHome::openingOver() const
{
    const QList<Varo_ScanHome *> &all = homes();
    const int at = all.indexOf(const_cast<Varo_ScanHome *>(this));
    for (int i = all.size() - 1; i > at; --i) {
        Varo_ScanHome *home = all.at(i);
        if (home->m_window && !home->m_shown && !home->m_window->isVisible())
            return home;
    }
    return nullptr;
}

void Varo_ScanHome::handToOpener()
{
    Varo_TypedScans handed = m_scans;
    m_scans = Varo_TypedScans();
    if (handed.isEmpty())
        return;
    if (Varo_ScanHome *home = opener()) {
        home->keep(handed);
        return;
    }
    qWarning().noquote() << "numbers typed while a window worked, with no window to take them:"
                         << handed.takeAll().join(QLatin1Char(' '));
    // A scan that no field could take (the main window's question): told by
    // the error tone, as where no text is taken.
    if (m_window)
        Varo_KeyGuard::refuseTyping(m_window);
}
