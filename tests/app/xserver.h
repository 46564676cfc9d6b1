#pragma once
// A virtual X server (Xvfb) of a given size for the tests of this process.
// Xvfb picks a free display number itself, so servers started side by side
// never race for one, and it goes when this process does, even when the
// process is killed.
#include <QByteArray>
#include <QSize>

#include <string>
#include <sys/types.h>

namespace e2e {

class XServer {
public:
    explicit XServer(QSize size);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Listening, at display(); otherwise log() says why not.
    bool ok() const { return !m_display.isEmpty(); }
    // ":N", for DISPLAY.
    QByteArray display() const { return m_display; }
    std::string log() const;

private:
    void stop();
    pid_t m_pid = 0;
    int m_log = -1;
    QByteArray m_display;
};

} // namespace e2e
