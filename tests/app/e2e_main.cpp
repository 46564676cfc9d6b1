// The end-to-end tests. Each run of this program plays on an X server of its
// own (Xvfb, started before the first test and stopped after the last), so
// the windows, the keyboard focus and the global hotkeys of one test never
// meet another's, and ctest runs the tests side by side.
// E2E_SCREEN=WIDTHxHEIGHT sets the screen's size (1920x1080 unless given).
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class PrivateXServer : public ::testing::Environment {
public:
    void SetUp() override
    {
        QByteArray size = qgetenv("E2E_SCREEN");
        if (size.isEmpty())
            size = "1920x1080";
        const std::string depth = size.toStdString() + "x24";
        // The server's log: a file without a name, so that nothing is left
        // behind when this program is killed.
        char logName[] = "/tmp/baccarat-e2e-xvfb-XXXXXX";
        m_log = ::mkstemp(logName);
        ASSERT_GE(m_log, 0) << "no log file for Xvfb: " << std::strerror(errno);
        ::unlink(logName);
        // Not handed on to the games the tests start (the server gets copies).
        ::fcntl(m_log, F_SETFD, FD_CLOEXEC);

        // Xvfb picks a free display number itself and writes it, once it
        // listens, to the pipe: no race with servers started at the same time.
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        ::fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
        // Made before the fork: the child only calls what is safe there.
        const std::string fd = std::to_string(pipeFds[1]);
        const pid_t parent = ::getpid();
        m_pid = ::fork();
        ASSERT_GE(m_pid, 0) << std::strerror(errno);
        if (m_pid == 0) {
            // The server goes when this program does, even when it is killed.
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
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", depth.c_str(), "-noreset", "-nolisten",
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
            FAIL() << "Xvfb did not start (is the xvfb package installed?):\n" << logText();
        }
        number.pop_back();
        qputenv("DISPLAY", QByteArray(":") + QByteArray::fromStdString(number));
    }

    void TearDown() override
    {
        stop();
        if (m_log >= 0)
            ::close(m_log);
        m_log = -1;
    }

private:
    void stop()
    {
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

    std::string logText() const
    {
        std::string text;
        char buf[4096];
        ssize_t n;
        for (off_t at = 0; (n = ::pread(m_log, buf, sizeof buf, at)) > 0; at += n)
            text.append(buf, std::size_t(n));
        return text;
    }

    pid_t m_pid = 0;
    int m_log = -1;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Started only when a test is to run (not to list the tests).
    ::testing::AddGlobalTestEnvironment(new PrivateXServer);
    return RUN_ALL_TESTS();
}
