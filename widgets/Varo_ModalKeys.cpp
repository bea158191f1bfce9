#include "widgets/Varo_ModalKeys.h"

#include <QCoreApplication>

#ifdef VARO_HAVE_XCB

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QVector>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qwindowsysteminterface.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// The keys a scanner and an operator type, by their X key symbol.
struct Translated
{
    int key = 0;
    QString text;
    bool keypad = false;
};

bool translateSymbol(quint32 symbol, Translated *out)
{
    if (symbol >= 0x20 && symbol <= 0x7e) {
        const char c = char(symbol);
        out->text = QString(QLatin1Char(c));
        out->key = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
        return true;
    }
    if (symbol >= 0xffb0 && symbol <= 0xffb9) { // the keypad's digits
        const char c = char('0' + (symbol - 0xffb0));
        out->text = QString(QLatin1Char(c));
        out->key = c;
        out->keypad = true;
        return true;
    }
    if (symbol >= 0xffbe && symbol <= 0xffe0) { // F1 to F35
        out->key = Qt::Key_F1 + int(symbol - 0xffbe);
        return true;
    }
    struct Named
    {
        quint32 symbol;
        int key;
        const char *text;
        bool keypad;
    };
    static const Named named[] = {
        {0xff0d, Qt::Key_Return, "\r", false},    {0xff8d, Qt::Key_Enter, "\r", true},
        {0xff1b, Qt::Key_Escape, "\x1b", false},  {0xff08, Qt::Key_Backspace, "\b", false},
        {0xff09, Qt::Key_Tab, "\t", false},       {0xfe20, Qt::Key_Backtab, "", false},
        {0xff51, Qt::Key_Left, "", false},        {0xff52, Qt::Key_Up, "", false},
        {0xff53, Qt::Key_Right, "", false},       {0xff54, Qt::Key_Down, "", false},
        {0xff50, Qt::Key_Home, "", false},        {0xff57, Qt::Key_End, "", false},
        {0xffff, Qt::Key_Delete, "", false},      {0xffe1, Qt::Key_Shift, "", false},
        {0xffe2, Qt::Key_Shift, "", false},       {0xffe3, Qt::Key_Control, "", false},
        {0xffe4, Qt::Key_Control, "", false},     {0xffe9, Qt::Key_Alt, "", false},
        {0xffea, Qt::Key_Alt, "", false},         {0xffe5, Qt::Key_CapsLock, "", false},
        {0xff7f, Qt::Key_NumLock, "", false},
    };
    for (const Named &entry : named) {
        if (entry.symbol == symbol) {
            out->key = entry.key;
            out->text = QString::fromLatin1(entry.text);
            out->keypad = entry.keypad;
            return true;
        }
    }
    return false;
}

class ModalKeys : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        const quint8 type = event->response_type & 0x7f;
        if (type == XCB_MAPPING_NOTIFY) {
            m_symbols.clear(); // read again at the next key
            return false;
        }
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return false;
        QWindow *target = blockedTarget(reinterpret_cast<xcb_key_press_event_t *>(event)->event);
        if (!target)
            return false;
        return handTo(target, *reinterpret_cast<xcb_key_press_event_t *>(event), type == XCB_KEY_PRESS);
    }

private:
    // The window the key should go to when Qt would drop it: the window
    // the keyboard is coming to. Null when the key reaches a window that
    // takes it.
    static QWindow *blockedTarget(xcb_window_t source)
    {
        QWindow *modal = QGuiApplication::modalWindow();
        if (!modal || !modal->isVisible() || QApplication::activePopupWidget())
            return nullptr;
        QWindow *addressed = QGuiApplication::focusWindow();
        if (!addressed) {
            for (QWindow *window : QGuiApplication::topLevelWindows())
                if (window->handle() && window->winId() == WId(source))
                    addressed = window;
        }
        if (!addressed || addressed == modal || modal->isAncestorOf(addressed, QWindow::IncludeTransients))
            return nullptr;
        return modal;
    }

    bool handTo(QWindow *target, const xcb_key_press_event_t &event, bool press)
    {
        Translated key;
        if (!translateSymbol(symbolOf(event.detail, event.state), &key))
            return false;
        Qt::KeyboardModifiers modifiers;
        if (event.state & XCB_MOD_MASK_SHIFT)
            modifiers |= Qt::ShiftModifier;
        if (event.state & XCB_MOD_MASK_CONTROL)
            modifiers |= Qt::ControlModifier;
        if (event.state & XCB_MOD_MASK_1)
            modifiers |= Qt::AltModifier;
        if (event.state & XCB_MOD_MASK_4)
            modifiers |= Qt::MetaModifier;
        if (key.keypad)
            modifiers |= Qt::KeypadModifier;
        if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            key.text.clear();
        QWindowSystemInterface::handleKeyEvent(target, ulong(event.time),
                                               press ? QEvent::KeyPress : QEvent::KeyRelease, key.key, modifiers,
                                               key.text);
        return true;
    }

    // The key's symbol as the keyboard map has it: Shift picks the second
    // column, Caps Lock turns a letter to upper case.
    quint32 symbolOf(xcb_keycode_t code, quint16 state)
    {
        if (m_symbols.isEmpty())
            readKeyboardMap();
        if (m_perCode == 0 || code < m_firstCode)
            return 0;
        const int at = (code - m_firstCode) * m_perCode;
        if (at + m_perCode > m_symbols.size())
            return 0;
        quint32 symbol = m_symbols.at(at);
        const bool shifted = state & XCB_MOD_MASK_SHIFT;
        if (shifted && m_perCode > 1 && m_symbols.at(at + 1) != 0)
            symbol = m_symbols.at(at + 1);
        const bool capsLock = state & XCB_MOD_MASK_LOCK;
        if (capsLock != shifted && symbol >= 'a' && symbol <= 'z')
            symbol -= 'a' - 'A';
        else if (capsLock && shifted && symbol >= 'A' && symbol <= 'Z')
            symbol += 'a' - 'A';
        return symbol;
    }

    void readKeyboardMap()
    {
        auto *native = QGuiApplication::platformNativeInterface();
        auto *connection =
            static_cast<xcb_connection_t *>(native ? native->nativeResourceForIntegration("connection") : nullptr);
        if (!connection)
            return;
        const xcb_setup_t *setup = xcb_get_setup(connection);
        m_firstCode = setup->min_keycode;
        const auto cookie =
            xcb_get_keyboard_mapping(connection, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1);
        xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(connection, cookie, nullptr);
        if (!reply)
            return;
        m_perCode = reply->keysyms_per_keycode;
        const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(reply);
        const int count = xcb_get_keyboard_mapping_keysyms_length(reply);
        m_symbols = QVector<quint32>(symbols, symbols + count);
        std::free(reply);
    }

    QVector<quint32> m_symbols;
    int m_perCode = 0;
    int m_firstCode = 0;
};

} // namespace

void Varo_ModalKeys::install()
{
    static bool installed = false;
    if (installed || !QCoreApplication::instance() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    installed = true;
    QCoreApplication::instance()->installNativeEventFilter(new ModalKeys);
}

#else

void Varo_ModalKeys::install() {}

#endif
