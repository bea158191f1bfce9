#include "widgets/Varo_Overlay.h"

#include "widgets/Varo_KeyGuard.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QShortcut>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

const char kOverlayProperty[] = "varoOverlay";

bool isOrInside(const QWidget *widget, const QWidget *ancestor)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

// The input rule of every overlay laid inside a window (see the header): one
// application filter, present while any such overlay is shown.
class InputRule : public QObject
{
public:
    static InputRule &instance()
    {
        static InputRule *rule = new InputRule;
        return *rule;
    }

    void shown(QWidget *overlay)
    {
        m_overlays.removeAll(overlay);
        m_overlays.append(overlay);
        if (!m_installed) {
            qApp->installEventFilter(this);
            m_installed = true;
        }
    }

    void hidden(QWidget *overlay)
    {
        m_overlays.removeAll(overlay);
        m_overlays.removeAll(QPointer<QWidget>()); // those gone meanwhile
        if (m_overlays.isEmpty() && m_installed) {
            qApp->removeEventFilter(this);
            m_installed = false;
        }
    }

    // The overlay that lies over `widget`, or null: the topmost one whose
    // covered part holds the widget, unless the widget is inside an overlay
    // above it.
    QWidget *coverOf(const QWidget *widget) const
    {
        if (!widget)
            return nullptr;
        for (int i = m_overlays.size() - 1; i >= 0; --i) {
            QWidget *overlay = m_overlays.at(i);
            if (!overlay || !overlay->isVisible())
                continue;
            if (isOrInside(widget, overlay))
                return nullptr;
            if (isOrInside(widget, overlay->parentWidget()))
                return overlay;
        }
        return nullptr;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // What a person does with a pointer, a pen, a finger or an input method.
        static const QSet<QEvent::Type> pointing = {
            QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick, QEvent::Wheel,
            QEvent::ContextMenu,      QEvent::InputMethod,        QEvent::TabletPress,         QEvent::TabletRelease,
            QEvent::TouchBegin,       QEvent::TouchUpdate,        QEvent::TouchEnd,            QEvent::DragEnter,
            QEvent::DragMove,         QEvent::Drop};
        const QEvent::Type type = event->type();
        if (type == QEvent::Shortcut)
            return shortcutOwnerCovered(watched);
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease)
            return redirectKey(watched, static_cast<QKeyEvent *>(event));
        // Inside a covered window (the overlay included) a key is a key,
        // never a shortcut of the window: it goes to the overlay. Nothing
        // pointed at there reaches it.
        // Only these are looked at: an object being destroyed gets others, and is no widget then.
        const bool shortcut = type == QEvent::ShortcutOverride, looked = shortcut || pointing.contains(type);
        auto *widget = looked && watched->isWidgetType() ? static_cast<QWidget *>(watched) : nullptr;
        const bool refused = widget && (coverOf(widget) || (shortcut && insideOverlay(watched)));
        if (refused)
            event->accept();
        return refused;
    }

private:
    bool insideOverlay(QObject *watched) const
    {
        const auto *widget = static_cast<const QWidget *>(watched);
        for (const QPointer<QWidget> &overlay : m_overlays)
            if (overlay && overlay->isVisible() && isOrInside(widget, overlay))
                return true;
        return false;
    }

    bool shortcutOwnerCovered(QObject *watched) const
    {
        if (auto *shortcut = qobject_cast<QShortcut *>(watched))
            return coverOf(shortcut->parentWidget()) != nullptr;
        if (auto *action = qobject_cast<QAction *>(watched)) {
            const QList<QWidget *> widgets = action->associatedWidgets();
            return std::any_of(widgets.cbegin(), widgets.cend(), [this](const QWidget *w) { return coverOf(w); });
        }
        return watched->isWidgetType() && coverOf(static_cast<QWidget *>(watched));
    }

    // A key for a covered widget (the focus moved under the overlay, or the
    // window grabbed the keyboard) goes to the overlay over it instead. The
    // overlays take every key, so none climbs back from them; a redirected
    // one that did would end here.
    bool redirectKey(QObject *watched, QKeyEvent *event)
    {
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        QWidget *overlay = coverOf(widget);
        if (!overlay)
            return false;
        event->accept();
        if (m_redirecting)
            return true;
        QWidget *target = overlay->focusWidget() ? overlay->focusWidget() : overlay;
        m_redirecting = true;
        // With the time it was typed, which tells a scanner's key from a person's.
        QKeyEvent copy(*event);
        QCoreApplication::sendEvent(target, &copy);
        m_redirecting = false;
        return true;
    }

    QList<QPointer<QWidget>> m_overlays; // shown, oldest first
    bool m_installed = false;
    bool m_redirecting = false;
};

// Watches the overlay's show and hide; a child of the overlay, so it sees the
// hide that QDialog's destructor sends, too.
class OverlayFocus : public QObject
{
public:
    explicit OverlayFocus(QWidget *overlay)
        : QObject(overlay)
        , m_overlay(overlay)
    {
        overlay->installEventFilter(this);
    }

    ~OverlayFocus() override
    {
        if (m_ruled)
            InputRule::instance().hidden(m_overlay);
    }

    QWidget *before() const { return m_before; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_overlay && event->type() == QEvent::Show)
            take();
        else if (watched == m_overlay && event->type() == QEvent::Hide)
            giveBack();
        return false;
    }

private:
    void take()
    {
        // A window of its own is kept apart by its modality; one laid inside
        // a window needs the input rule.
        if (!m_overlay->isWindow()) {
            // The host may have changed its size since the overlay was laid.
            if (QWidget *host = m_overlay->parentWidget())
                m_overlay->setGeometry(host->rect());
            m_overlay->raise();
            InputRule::instance().shown(m_overlay);
            m_ruled = true;
        }
        QWidget *focused = m_overlay->window()->focusWidget();
        if (focused && focused != m_overlay && !m_overlay->isAncestorOf(focused))
            m_before = focused;
        m_overlay->setFocusPolicy(Qt::StrongFocus);
        m_overlay->setFocus(Qt::OtherFocusReason);
    }

    void giveBack()
    {
        if (m_ruled) {
            InputRule::instance().hidden(m_overlay);
            m_ruled = false;
        }
        if (m_before) {
            m_before->setFocus(Qt::OtherFocusReason);
            // An editable combo box's text lies in its own line edit.
            auto *box = qobject_cast<QComboBox *>(m_before.data());
            auto *line = box ? box->lineEdit() : qobject_cast<QLineEdit *>(m_before.data());
            if (line && !line->isReadOnly() && Varo_KeyGuard::isScanField(line))
                line->selectAll();
        }
        m_before.clear();
    }

    QWidget *m_overlay;
    QPointer<QWidget> m_before;
    bool m_ruled = false;
};

// Keeps an overlay laid inside its host over all of the host. The host may
// grow after the overlay went up: a station window puts in its title bar
// after it is shown and its layout takes the room on the next pass, a window
// manager maximises a window a little after it asked; an overlay sized once
// would leave a strip of the window bare and its panel off centre.
// Set up in the host's children before the overlay joins them, so it goes
// first when the host is destroyed: where the host was not the overlay's own
// parent it takes the overlay out again, which its owner (as a rule a local
// object) deletes itself.
class HostLink : public QObject
{
public:
    HostLink(QWidget *host, QWidget *overlay, bool borrowed)
        : QObject(host)
        , m_overlay(overlay)
        , m_borrowed(borrowed)
    {
        host->installEventFilter(this);
        // One per overlay, gone with it (a window lives through many); the
        // overlay is half destroyed by then and is left alone.
        connect(overlay, &QObject::destroyed, this, [this] {
            m_overlay.clear();
            delete this;
        });
    }
    ~HostLink() override
    {
        if (m_borrowed && m_overlay) {
            m_overlay->hide();
            m_overlay->setParent(nullptr);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && m_overlay && m_overlay->parentWidget() == watched)
            m_overlay->setGeometry(static_cast<QWidget *>(watched)->rect());
        return false;
    }

private:
    QPointer<QWidget> m_overlay;
    bool m_borrowed;
};

// The window an overlay without parent covers: the window on top that the
// operator works in. A modal window on screen comes first even before the
// window system has made it active (a station dialog shows itself in its
// constructor and runs its opening queries before its own loop): the window
// below it takes no input, so an overlay there would be unseen and unanswerable.
// A window the modal one owns, active above it, is the one worked in. Then
// the active window, else the first top-level window on screen that is a
// widget of ours. A hidden window would hide the overlay with it.
QWidget *coveredWindow()
{
    QWidget *active = QApplication::activeWindow();
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && !(active && isOrInside(active, modal)))
        return modal;
    if (active)
        return active;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWindow *window : windows)
        for (QWidget *widget : widgets)
            if (widget->windowHandle() == window && widget->isVisible())
                return widget;
    return nullptr;
}

} // namespace

void setUpOverlay(QWidget *overlay, QWidget *parent)
{
    // A translucent window of its own would show black without a compositing window manager: laid inside, always.
    QWidget *host = parent ? parent : coveredWindow();
    overlay->setProperty(kOverlayProperty, true);
    Varo_KeyGuard::install();
    overlay->setAttribute(Qt::WA_TranslucentBackground);
    if (host) {
        new HostLink(host, overlay, host != parent);
        // Without the window bit: laid inside the host's window instead of
        // opening a window of its own.
        overlay->setParent(host, Qt::FramelessWindowHint | Qt::SubWindow);
        overlay->setGeometry(host->rect());
    } else {
        // Nothing to cover: an opaque frameless window of the panel's size,
        // in the middle of the screen.
        overlay->setAttribute(Qt::WA_TranslucentBackground, false);
        overlay->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        QRect area(QPoint(0, 0), overlay->sizeHint());
        if (QScreen *screen = QGuiApplication::primaryScreen())
            area.moveCenter(screen->availableGeometry().center());
        overlay->setGeometry(area);
    }
    new OverlayFocus(overlay);
}

bool isUnderOverlay(const QWidget *widget)
{
    return InputRule::instance().coverOf(widget) != nullptr;
}

bool isOverlay(const QWidget *widget)
{
    return widget && widget->property(kOverlayProperty).toBool();
}

Varo_CoverKeys::Varo_CoverKeys(QWidget *window)
    : QObject(window)
{}

Varo_CoverKeys *Varo_CoverKeys::of(const QWidget *widget)
{
    // Within one window only: a nested dialog's keys are its own.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *keys = w->findChild<Varo_CoverKeys *>(QString(), Qt::FindDirectChildrenOnly))
            return keys;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

QWidget *focusBeneath(const QWidget *overlay)
{
    // Overlays stacked in one window: the lowest one's is what was aimed at.
    for (int depth = 0; overlay && depth < 8; ++depth) {
        QWidget *before = nullptr;
        for (QObject *child : overlay->children())
            if (auto *focus = dynamic_cast<OverlayFocus *>(child))
                before = focus->before();
        if (!before)
            return nullptr;
        const QWidget *under = nullptr;
        for (QWidget *w = before; w; w = w->parentWidget())
            if (isOverlay(w))
                under = w;
        if (!under)
            return before;
        overlay = under;
    }
    return nullptr;
}

void handKeyToCovered(const QWidget *overlay, const QKeyEvent &event)
{
    if (Varo_KeyGuard::isRepeat(event))
        return;
    if (Varo_CoverKeys *keys = Varo_CoverKeys::of(overlay->parentWidget()))
        keys->keyTyped(event, focusBeneath(overlay));
    else if (Varo_KeyGuard::endsTyping(event))
        // No window keeps it (it has no home): the error tone tells the scan.
        Varo_KeyGuard::refuseTyping(const_cast<QWidget *>(overlay));
}

void tellCoverGone(const QWidget *overlay)
{
    if (Varo_CoverKeys *keys = Varo_CoverKeys::of(overlay->parentWidget()))
        keys->coverGone();
}
