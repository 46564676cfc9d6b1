#include "xserver.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

XServer::XServer(QSize size)
{
    const std::string screen = std::to_string(size.width()) + "x" + std::to_string(size.height()) + "x24";
    // The server's log: a file without a name, so that nothing is left
    // behind when this program is killed.
    char logName[] = "/tmp/baccarat-e2e-xvfb-XXXXXX";
    m_log = ::mkstemp(logName);
    if (m_log < 0)
        return;
    ::unlink(logName);
    // Not handed on to the games the tests start (the server gets copies).
    ::fcntl(m_log, F_SETFD, FD_CLOEXEC);

    // Xvfb writes its display number to the pipe once it listens.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return;
    ::fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
    // Made before the fork: the child only calls what is safe there.
    const std::string fd = std::to_string(pipeFds[1]);
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid < 0) {
        m_pid = 0;
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return;
    }
    if (m_pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(1);
        ::close(pipeFds[0]);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(m_log, 1);
        ::dup2(m_log, 2);
        // -noreset: otherwise the server resets whenever its last client
        // leaves, and a game started right then is refused.
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-noreset", "-nolisten",
            "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);

    std::string number;
    pollfd p { pipeFds[0], POLLIN, 0 };
    char c = 0;
    while (number.find('\n') == std::string::npos && ::poll(&p, 1, 15000) == 1 && ::read(pipeFds[0], &c, 1) == 1)
        number += c;
    ::close(pipeFds[0]);
    if (number.empty() || number.back() != '\n') {
        stop();
        return;
    }
    number.pop_back();
    m_display = QByteArray(":") + QByteArray::fromStdString(number);
}

XServer::~XServer()
{
    stop();
    if (m_log >= 0)
        ::close(m_log);
}

void XServer::stop()
{
    m_display.clear();
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = 0;
            return;
        }
        ::usleep(10000);
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = 0;
}

std::string XServer::log() const
{
    if (m_log < 0)
        return std::string("no log file for Xvfb: ") + std::strerror(errno);
    std::string text;
    char buf[4096];
    ssize_t n;
    for (off_t at = 0; (n = ::pread(m_log, buf, sizeof buf, at)) > 0; at += n)
        text.append(buf, std::size_t(n));
    return text;
}

} // namespace e2e
