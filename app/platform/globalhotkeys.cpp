/*
 * Claims Ctrl plus function-key combinations from the system and turns each press into a call of
 * the owner's callback with the key's identifier. add() claims one key and records it in m_keys;
 * the first success also installs the object as a native event filter on the application. From
 * then on nativeEventFilter() looks at raw system messages, matches them against m_keys and
 * consumes those that fit. releaseAll(), which the destructor also runs, gives the keys back and
 * removes the filter. The system interface is chosen at compile time: Win32, xcb, or neither, in
 * which case add() fails.
 */
#include "globalhotkeys.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <iterator>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(BACCARAT_HAVE_XCB)
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#endif

namespace {
#if defined(BACCARAT_HAVE_XCB)
// Borrows Qt's own connection, so grabbed key presses arrive in Qt's event stream and reach the
// filter. Null when the program runs on a platform plugin other than xcb, which makes add() return
// false.
xcb_connection_t* x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* c)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    // Takes the first screen's root; 0 when the server lists no screen.
    return it.rem ? it.data->root : 0;
}

// Grab also with Caps Lock and Num Lock on, so the lock keys never block it.
const uint16_t kLockVariants[] = { 0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 };
// The lock bits are left out, so the filter ignores them while Shift, Alt (Mod1) or Mod4 still
// make a different combination.
const uint16_t kRelevantMods = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
constexpr uint32_t kXK_F1 = 0xFFBE;
#endif
} // namespace

GlobalHotkeys::GlobalHotkeys(std::function<void(int)> pressed, quintptr windowHandle)
    : m_pressed(std::move(pressed))
    , m_window(windowHandle)
{
}

GlobalHotkeys::~GlobalHotkeys()
{
    releaseAll();
#if defined(BACCARAT_HAVE_XCB)
    if (m_symbols)
        xcb_key_symbols_free(static_cast<xcb_key_symbols_t*>(m_symbols));
#endif
}

bool GlobalHotkeys::add(int id, int functionKey)
{
#if defined(Q_OS_WIN)
    if (!RegisterHotKey(HWND(m_window), id, MOD_CONTROL, VK_F1 + functionKey - 1))
        return false;
    // Windows reports a press by its id, so no keycode is needed.
    m_keys.append({ id, functionKey, 0 });
#elif defined(BACCARAT_HAVE_XCB)
    xcb_connection_t* c = x11Connection();
    if (!c)
        return false;
    // The keyboard's mapping is asked for once, at the first key.
    if (!m_symbols)
        m_symbols = xcb_key_symbols_alloc(c);
    if (!m_symbols)
        return false;
    // Function keysyms are consecutive: for key 5 this looks up 0xFFBE + 4 = 0xFFC2, which is F5.
    xcb_keycode_t* codes
        = xcb_key_symbols_get_keycode(static_cast<xcb_key_symbols_t*>(m_symbols), kXK_F1 + uint32_t(functionKey - 1));
    if (!codes)
        return false;
    // Only the first keycode is used. The array was allocated by xcb and is the caller's to free.
    const xcb_keycode_t code = codes[0];
    free(codes);
    if (code == XCB_NO_SYMBOL)
        return false;
    const xcb_window_t root = rootWindow(c);
    // The four grabs go out together and their answers come back in one
    // round trip.
    xcb_void_cookie_t cookies[std::size(kLockVariants)];
    for (std::size_t i = 0; i < std::size(kLockVariants); ++i)
        cookies[i] = xcb_grab_key_checked(
            c, 1, root, XCB_MOD_MASK_CONTROL | kLockVariants[i], code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    bool ok = true;
    // Every cookie is checked even after a failure, so that no error is left to turn up in the
    // event queue.
    for (const xcb_void_cookie_t& cookie : cookies) {
        // Another program holding the combination answers BadAccess; that key
        // then simply never arrives here.
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            free(error);
            ok = false;
        }
    }
    // All four variants or none: ungrabbing one that was refused has no effect.
    if (!ok) {
        for (uint16_t lock : kLockVariants)
            xcb_ungrab_key(c, code, root, XCB_MOD_MASK_CONTROL | lock);
        xcb_flush(c);
        return false;
    }
    m_keys.append({ id, functionKey, code });
#else
    Q_UNUSED(id);
    Q_UNUSED(functionKey);
    return false;
#endif
    if (!m_installed) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_installed = true;
    }
    return true;
}

void GlobalHotkeys::releaseAll()
{
#if defined(Q_OS_WIN)
    for (const Key& k : m_keys)
        UnregisterHotKey(HWND(m_window), k.id);
#elif defined(BACCARAT_HAVE_XCB)
    if (xcb_connection_t* c = m_keys.isEmpty() ? nullptr : x11Connection()) {
        const xcb_window_t root = rootWindow(c);
        for (const Key& k : m_keys)
            for (uint16_t lock : kLockVariants)
                xcb_ungrab_key(c, xcb_keycode_t(k.keycode), root, XCB_MOD_MASK_CONTROL | lock);
        xcb_flush(c);
    }
#endif
    // Emptied so that a second call, such as the destructor's, releases nothing twice.
    m_keys.clear();
    // The application object may be gone before this one.
    if (m_installed && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        m_installed = false;
    }
}

bool GlobalHotkeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
#if defined(Q_OS_WIN)
    if (eventType != "windows_generic_MSG")
        return false;
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_HOTKEY)
        return false;
    for (const Key& k : m_keys) {
        if (int(msg->wParam) == k.id) {
            m_pressed(k.id);
            return true;
        }
    }
#elif defined(BACCARAT_HAVE_XCB)
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit only marks an event sent by another client, so it is masked off before comparing
    // the type.
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
        return false;
    auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
    // Ctrl with Num Lock on gives 0x14, masked to 0x04, and passes; Ctrl+Shift gives 0x05 and is
    // left to others.
    if ((press->state & kRelevantMods) != XCB_MOD_MASK_CONTROL)
        return false;
    for (const Key& k : m_keys) {
        if (press->detail == k.keycode) {
            m_pressed(k.id);
            return true;
        }
    }
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false;
}
