#pragma once
// System-wide key combinations (Ctrl+F1 … Ctrl+F8) that reach the table while
// another program has the focus. On X11 the keys are grabbed on the root
// window through xcb; on Windows they are registered with RegisterHotKey.
// Where the desktop offers neither (Wayland without X11), nothing is grabbed.
#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>
#include <functional>

class GlobalHotkeys : public QAbstractNativeEventFilter {
public:
    // `pressed` receives the identifier of the combination that was pressed.
    explicit GlobalHotkeys(std::function<void(int)> pressed, quintptr windowHandle = 0);
    ~GlobalHotkeys() override;

    // Control + function key n (1 … 12) under `id`. False when the desktop has
    // no global keys or another program holds the combination.
    bool add(int id, int functionKey);
    void releaseAll();
    int count() const { return int(m_keys.size()); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Key {
        int id;
        int functionKey;
        unsigned keycode;
    };
    std::function<void(int)> m_pressed;
    quintptr m_window;
    QList<Key> m_keys;
    bool m_installed = false;
    // The keyboard's key symbols (xcb), fetched at the first add().
    void* m_symbols = nullptr;
};
