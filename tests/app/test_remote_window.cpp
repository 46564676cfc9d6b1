// The configuration as the window fetches it at start: from the server of
// config.ini (a real HTTP server on 127.0.0.1 here, friendly or hostile), a
// local file, or the text built in, and how the window shows what came.
#include "windowfixture.h"

#include "betting/amount.h"
#include "remote/remoteconfig.h"
#include "remote/webfetch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

namespace {
// A real HTTP server on 127.0.0.1 that answers every request with one fixed
// response, sent in pieces, and records what it received.
class TinyHttpServer : public QObject {
public:
    // Goes verbatim after "HTTP/1.1 ", so it needs both the code and the phrase, as in "404 Not
    // Found".
    QByteArray status = "200 OK";
    QByteArray body;
    int chunk = 0; // send the body in pieces of this size (0 = at once)
    bool answer = true; // false: accept and never answer
    // Grows with every read and is never cleared, so a test that compares the request takes a new
    // server for each fetch.
    QByteArray request;

    // Port 0 lets the system pick a free port, which base() then reports. The replies run in the
    // event loop of the test's thread, so nothing is answered unless that loop runs while the
    // client waits. The public fields are read only when a request is complete, so a test can set
    // them after construction.
    TinyHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    request += s->readAll();
                    // The request may arrive in several reads, so the reply waits for the blank
                    // line that ends its headers. With answer false the connection stays open and
                    // silent, which leaves the client to its timeout.
                    if (!request.contains("\r\n\r\n") || !answer)
                        return;
                    QByteArray head = "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: "
                        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
                    s->write(head);
                    if (chunk <= 0) {
                        s->write(body);
                    } else {
                        for (qsizetype off = 0; off < body.size(); off += chunk) {
                            s->write(body.mid(off, chunk));
                            // Pushes this piece out before the next is queued. Without the flush
                            // and the wait the pieces would gather in the socket's buffer and
                            // could reach the client as one.
                            s->flush();
                            s->waitForBytesWritten(100);
                        }
                    }
                    // Closes only after the bytes still queued have been written.
                    s->disconnectFromHost();
                });
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
};

// A broken or hostile server on a thread of its own, so that it keeps sending
// whatever the client does meanwhile.
class HostileServer {
public:
    enum Mode {
        LongBodyAnnounced, // a length over the limit in the header
        LongBodyUnannounced, // one byte over the limit, then the connection closes
        EndlessBody, // as fast as the connection takes it
        SlowDrip, // one byte every 50 ms of an announced 100
        BinaryBody, // random bytes under the limit
        EndlessHeaders,
    };

    explicit HostileServer(Mode mode)
        : m_mode(mode)
    {
        std::promise<quint16> port;
        std::future<quint16> ready = port.get_future();
        // Started in the body, when every member is initialised, since run() reads m_stop and
        // m_mode at once.
        m_thread = std::thread([this, &port] { run(port); });
        // Blocks until run() is listening, so base() gives a usable port as soon as the
        // constructor returns.
        m_port = ready.get();
    }
    // The flag has to be set before the join: the loops of run() and serve() end on it, and their
    // waits are short enough to see it soon.
    ~HostileServer()
    {
        m_stop = true;
        m_thread.join();
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    // The server and its sockets are created on this thread because Qt sockets belong to the
    // thread that makes them. No event loop runs here, so the waitFor calls do the network work.
    // Connections are served one after another.
    void run(std::promise<quint16>& port)
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        port.set_value(server.serverPort());
        while (!m_stop) {
            if (!server.waitForNewConnection(20))
                continue;
            // Owned here so that the connection is closed at the end of each round. Left to its
            // parent, the server, it would stay until the thread ends.
            std::unique_ptr<QTcpSocket> s(server.nextPendingConnection());
            QByteArray request;
            while (!m_stop && !request.contains("\r\n\r\n") && s->state() == QAbstractSocket::ConnectedState) {
                s->waitForReadyRead(20);
                request += s->readAll();
            }
            serve(*s);
        }
    }

    bool open(QTcpSocket& s) const { return !m_stop && s.state() == QAbstractSocket::ConnectedState; }

    // Writes the bytes again and again while the client takes them.
    void pump(QTcpSocket& s, const QByteArray& bytes)
    {
        while (open(s)) {
            // The client's memory is measured as that of the whole process, and this thread is
            // part of it. Without the cap the unsent bytes would pile up here and count as the
            // client's.
            if (s.bytesToWrite() < 256 * 1024)
                s.write(bytes);
            s.waitForBytesWritten(20);
        }
    }

    void serve(QTcpSocket& s)
    {
        const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";
        const QByteArray line = QByteArray(60, 'a') + "\r\n";
        switch (m_mode) {
        case LongBodyAnnounced:
            // Announces 52,428,800 bytes. A client can give up on the header alone; one that reads
            // on gets lines until it closes.
            s.write(ok + "Content-Length: " + QByteArray::number(50 << 20) + "\r\n\r\n");
            pump(s, line);
            break;
        case LongBodyUnannounced:
            // One copy more than the whole lines that fit is always past the limit, and left()
            // cuts it to one byte over. With a limit of 1000 and lines of 62 bytes: 16 + 1 copies
            // make 1054 bytes, cut to 1001. No length is sent, so the close marks the end of the
            // body.
            s.write(ok + "Connection: close\r\n\r\n"
                + line.repeated(remote::kMaxTextBytes / line.size() + 1).left(remote::kMaxTextBytes + 1));
            s.waitForBytesWritten(1000);
            s.disconnectFromHost();
            break;
        case EndlessBody:
            s.write(ok + "Connection: close\r\n\r\n");
            pump(s, line.repeated(1000));
            break;
        case SlowDrip:
            s.write(ok + "Content-Length: 100\r\n\r\n");
            // A hundred bytes at 50 ms or more each take at least five seconds, yet no single wait
            // is long. Only a limit on the whole fetch ends this in time, not one on the silence
            // between bytes.
            while (open(s)) {
                s.write("a");
                s.waitForBytesWritten(20);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            break;
        case BinaryBody: {
            QByteArray body(3000, '\0');
            // The fixed seed gives the same bytes in every run.
            QRandomGenerator rng(7);
            for (char& c : body)
                c = char(rng.bounded(256));
            s.write(ok + "Content-Length: 3000\r\n\r\n" + body);
            s.waitForBytesWritten(1000);
            // The body is complete by its length, so the connection is held open until the client
            // closes it.
            while (open(s))
                s.waitForReadyRead(20);
            break;
        }
        case EndlessHeaders:
            // The blank line that ends the headers never comes, so a limit on the body alone would
            // not stop this one.
            s.write("HTTP/1.1 200 OK\r\n");
            pump(s, "X-Filler: " + QByteArray(200, 'y') + "\r\n");
            break;
        }
    }

    const Mode m_mode;
    // Written by the destructor on the test's thread and read by the server's thread, hence
    // atomic.
    std::atomic<bool> m_stop { false };
    quint16 m_port = 0;
    std::thread m_thread;
};

// Peak resident memory of this process, which the kernel lets a process reset.
qint64 peakKiB()
{
    // A line such as "VmHWM:   12345 kB" gives 12345. The result is -1 where the file or the line
    // is missing.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Writing 5 to this file sets the peak back to the present resident size. False means the peak
// cannot be reset, and the caller then skips its memory check.
bool resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}
} // namespace

class RemoteTest : public WindowTest {
protected:
    // Writes the settings first and then makes a new window, so that a loop over cases doesn't
    // carry values from one case into the next. A failed ASSERT leaves only this function, not the
    // test that called it.
    void configure(const QString& server, int timeoutMs = 2000)
    {
        QFile f(dir.path() + QStringLiteral("/config.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[site]\r\nserver=%1\r\ntimeout_ms=%2\r\n").arg(server).arg(timeoutMs).toUtf8());
        f.close();
        makeWindow();
    }
    const table::State& s() const { return w->table().state(); }
    QString label(Control control) const { return ui->text(control); }
    // Fetches the configuration and waits for it to be applied, the event
    // loop running meanwhile (the fetch is a thread of its own).
    void fetch()
    {
        // The spy exists before the fetch starts, so a signal sent during the call is counted and
        // not waited for again. The signal is expected after a failed fetch too, which is why the
        // failure tests can use this helper.
        QSignalSpy applied(w.get(), &TableWindow::configurationApplied);
        w->fetchConfiguration();
        if (applied.isEmpty()) {
            ASSERT_TRUE(applied.wait(20000));
        }
    }
    // What no configuration has changed.
    void expectDesignValues()
    {
        EXPECT_TRUE(s().site.configLines.isEmpty());
        EXPECT_EQ(label(Control::ProgramName), QStringLiteral("프로그램이름"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Pellam - Baccarat (바카라트레이닝게임)"));
        EXPECT_EQ(s().money.limits().minimum, 1000);
        EXPECT_EQ(s().money.limits().main, 1000000);
        EXPECT_EQ(s().money.limits().side, 1000000);
        // The value that tells a failure from the built-in text, which has the same three limits
        // but a recharge level of 10,000,000.
        EXPECT_EQ(s().money.limits().rechargeLevel, 0);
    }
};

TEST_F(RemoteTest, AppliesTheServersLines)
{
    struct Case {
        const char* name;
        QByteArray body;
        QString programName, myurl, myurl2;
        int minimumStake, mainLimit, sideLimit, rechargeLevel;
    };
    const Case cases[] = {
        { "seven lines",
            "Table\r\nhttps://h.example/\r\nhttps://x.example/\r\n2500\r\n2000000\r\n500000\r\n9000000\r\n", "Table",
            "https://h.example/", "https://x.example/", 2500, 2000000, 500000, 9000000 },
        { "eight lines, LF", "Table\nh\nx\n1000\n1000000\n1000000\n10000000\nignored\n", "Table", "h", "x", 1000,
            1000000, 1000000, 10000000 },
        { "three lines, CR", "Table\rh\rx", "Table", "h", "x", 1000, 1000000, 1000000, 0 },
        { "letters in line 4", "Table\r\nh\r\nx\r\nabc\r\n5\r\n6\r\n7\r\n", "Table", "h", "x", 1000, 1000000, 1000000,
            0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TinyHttpServer server;
        server.body = c.body;
        configure(server.base());
        fetch();
        EXPECT_EQ(label(Control::ProgramName), c.programName);
        EXPECT_EQ(w->windowTitle(), c.programName);
        EXPECT_EQ(s().site.homePage, c.myurl);
        EXPECT_EQ(s().site.exitLink, c.myurl2);
        EXPECT_EQ(s().money.limits().minimum, c.minimumStake);
        EXPECT_EQ(label(Control::MinimumStake), betting::amountText(c.minimumStake));
        EXPECT_EQ(s().money.limits().main, c.mainLimit);
        EXPECT_EQ(label(Control::MainLimit), betting::amountText(c.mainLimit));
        EXPECT_EQ(s().money.limits().side, c.sideLimit);
        EXPECT_EQ(label(Control::SideLimit), betting::amountText(c.sideLimit));
        EXPECT_EQ(s().money.limits().rechargeLevel, c.rechargeLevel);
        // The setting holds only the server's base address; the client adds the file name.
        EXPECT_TRUE(server.request.startsWith("GET /listbox4.txt HTTP/1.1\r\n"));
        EXPECT_TRUE(server.request.contains("\r\nUser-Agent: Mozilla/5.0(compatible; WinInet)\r\n"));
        EXPECT_TRUE(server.request.contains("\r\nCache-Control: no-cache\r\n"));
        EXPECT_EQ(s().site.configLines, remote::splitLines(QString::fromUtf8(c.body)));
    }
}

TEST_F(RemoteTest, KoreanSplitAcrossReadsArrivesIntact)
{
    TinyHttpServer server;
    // Sent in pieces of 8 bytes: "바" straddles the end of the first piece,
    // and more characters the ends of later ones.
    const QByteArray name = "Pellam 바카라 연습 테이블";
    server.body = name + "\r\nh\r\nx\r\n";
    // The name has 7 ASCII bytes before "바", which fills bytes 7 to 9 and is cut after byte 7.
    // "블", in bytes 30 to 32, is cut after byte 31. Decoding each piece by itself would spoil
    // both.
    server.chunk = 8;
    configure(server.base());
    fetch();
    EXPECT_EQ(label(Control::ProgramName), QString::fromUtf8(name));
}

TEST_F(RemoteTest, WithoutAServerSettingTheBuiltInConfigurationApplies)
{
    // The fixture's folder has no config.ini.
    fetch();
    const QString name = QStringLiteral("Pellam 바카라 연습 테이블");
    EXPECT_EQ(label(Control::ProgramName), name);
    EXPECT_EQ(w->windowTitle(), name);
    EXPECT_EQ(s().site.homePage, QString());
    EXPECT_EQ(s().site.exitLink, QString());
    EXPECT_EQ(s().money.limits().minimum, 1000);
    EXPECT_EQ(label(Control::MinimumStake), QStringLiteral("1,000"));
    EXPECT_EQ(s().money.limits().main, 1000000);
    EXPECT_EQ(label(Control::MainLimit), QStringLiteral("1,000,000"));
    EXPECT_EQ(s().money.limits().side, 1000000);
    EXPECT_EQ(label(Control::SideLimit), QStringLiteral("1,000,000"));
    EXPECT_EQ(s().money.limits().rechargeLevel, 10000000);
    // The two empty links still take up their lines, so the numbers after them keep their places.
    EXPECT_EQ(s().site.configLines.size(), 7);
}

TEST_F(RemoteTest, HostileServersFailInTimeWithBoundedMemory)
{
    const std::pair<const char*, HostileServer::Mode> cases[] = {
        { "body over the limit, length announced", HostileServer::LongBodyAnnounced },
        { "body one byte over the limit, no length", HostileServer::LongBodyUnannounced },
        { "endless body", HostileServer::EndlessBody },
        { "slow drip", HostileServer::SlowDrip },
        { "binary body", HostileServer::BinaryBody },
        { "endless header lines", HostileServer::EndlessHeaders },
    };
    const int timeoutMs = 1500;
    for (const auto& [name, mode] : cases) {
        SCOPED_TRACE(name);
        HostileServer server(mode);
        configure(server.base(), timeoutMs);
        // Reset after the window is made, so that neither its memory nor the peak of an earlier
        // case hides what this fetch takes.
        const bool measured = resetPeak();
        const qint64 before = peakKiB();
        QElapsedTimer t;
        t.start();
        fetch();
        // At most 4000 ms, less than the five seconds the slow drip needs for its announced body.
        EXPECT_LT(t.elapsed(), timeoutMs + 2500);
        if (measured) {
            EXPECT_LT(peakKiB() - before, 64 * 1024);
        }
        expectDesignValues();
    }
}

TEST_F(RemoteTest, ATextOfExactlyTheLimitIsRead)
{
    TinyHttpServer server;
    const QByteArray lines = "Full\r\nh\r\nx\r\n2500\r\n1000000\r\n1000000\r\n10000000\r\n";
    // The filler follows the seventh line and so becomes an eighth, which sets nothing. Together
    // with the hostile body of one byte more, this pins the limit as inclusive.
    server.body = lines + QByteArray(remote::kMaxTextBytes - lines.size(), '#');
    configure(server.base());
    fetch();
    EXPECT_EQ(label(Control::ProgramName), QStringLiteral("Full"));
    EXPECT_EQ(s().money.limits().minimum, 2500);
    EXPECT_EQ(s().money.limits().rechargeLevel, 10000000);
}

TEST_F(RemoteTest, TheRequestCarriesTheAgentAndNoCacheAndNothingElse)
{
    TinyHttpServer server;
    server.body = "T\r\n";
    configure(server.base());
    fetch();
    // Splitting at the line feed leaves the carriage return on each line: the first is compared
    // with it, the others are trimmed.
    const QList<QByteArray> lines = server.request.left(server.request.indexOf("\r\n\r\n")).split('\n');
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "GET /listbox4.txt HTTP/1.1\r");
    QMap<QByteArray, QByteArray> headers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray l = lines[i].trimmed();
        const qsizetype colon = l.indexOf(':');
        // Header names don't depend on case, so they are compared in lower case. Cutting at the
        // first colon keeps the port in the value of Host.
        headers[l.left(colon).toLower()] = l.mid(colon + 1).trimmed();
    }
    const QMap<QByteArray, QByteArray> expected {
        { "host", server.base().mid(7).toUtf8() },
        { "user-agent", "Mozilla/5.0(compatible; WinInet)" },
        { "cache-control", "no-cache" },
    };
    EXPECT_EQ(headers, expected) << server.request.toStdString();
}

TEST_F(RemoteTest, FailuresApplyNothing)
{
    {
        SCOPED_TRACE("404");
        TinyHttpServer server;
        server.status = "404 Not Found";
        // Were the status ignored, "<html>" would become the program name.
        server.body = "<html>\r\n<body>missing</body>\r\n</html>\r\n";
        configure(server.base());
        fetch();
        expectDesignValues();
    }
    {
        SCOPED_TRACE("no answer");
        TinyHttpServer server;
        server.answer = false;
        configure(server.base(), 300);
        QElapsedTimer t;
        t.start();
        fetch();
        EXPECT_LT(t.elapsed(), 3000);
        expectDesignValues();
    }
    {
        SCOPED_TRACE("connection refused");
        // A port that was free a moment ago and has no listener once the inner block closes its
        // server, so that connecting to it is refused.
        quint16 port;
        {
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost, 0);
            port = closed.serverPort();
        }
        configure(QStringLiteral("http://127.0.0.1:%1").arg(port));
        fetch();
        expectDesignValues();
    }
}

// A fetch that fails says why on stderr, as a file problem does, and the
// window goes on with the configuration it had.
TEST_F(RemoteTest, AFailedFetchSaysWhy)
{
    struct Case {
        const char* name;
        // A function, so that the address is asked for when the case runs.
        std::function<QString()> server;
        const char* why;
    };
    TinyHttpServer missing;
    missing.status = "404 Not Found";
    const Case cases[] = {
        { "a status other than 2xx", [&] { return missing.base(); }, "the server answered with status 404" },
        { "a host that never resolves", [] { return QStringLiteral("https://config.pellam.invalid"); },
            "never resolves" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configure(c.server());
        // Starts after configure(), so that only what the fetch writes is searched.
        testing::internal::CaptureStderr();
        fetch();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("baccarat.remote: the table configuration could not be fetched from"), std::string::npos)
            << err;
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
        expectDesignValues();
    }
}

TEST_F(RemoteTest, FileServerSettingReadsALocalText)
{
    writeFile(path("listbox4.txt"), "Local\r\nh\r\nx\r\n1000\r\n1000000\r\n1000000\r\n10000000\r\n");
    configure(QStringLiteral("file://") + dir.path());
    fetch();
    EXPECT_EQ(label(Control::ProgramName), QStringLiteral("Local"));
    EXPECT_EQ(s().money.limits().rechargeLevel, 10000000);
}

// Text from the network or a file is shown as text, never as markup.
TEST_F(RemoteTest, OutsideTextIsShownAsText)
{
    writeFile(path("listbox4.txt"), "<b>Bold</b> <img src=x>\r\n");
    configure(QStringLiteral("file://") + dir.path());
    fetch();
    // A label's text() returns the source string even where it is drawn as markup, so the format
    // has to be checked as well.
    EXPECT_EQ(label(Control::ProgramName), QStringLiteral("<b>Bold</b> <img src=x>"));
    for (Control c : { Control::ProgramName, Control::BankerBanner, Control::Status })
        EXPECT_EQ(ui->find<QLabel>(c)->textFormat(), Qt::PlainText) << controls::objectName(c).toStdString();

    // The same for a caption that comes from a saved table through restore() and not from the
    // configuration.
    writeFile(path("fdeffexg.ini"), "[pellamgets1]\r\nbwincaption=<h1>big</h1>\r\nbwin=1\r\n");
    steps().restore();
    EXPECT_EQ(label(Control::BankerBanner), QStringLiteral("<h1>big</h1>"));
    EXPECT_EQ(ui->find<QLabel>(Control::BankerBanner)->textFormat(), Qt::PlainText);
}

// The home-page button opens only a web address, and closes the window
// whatever its link.
TEST_F(RemoteTest, TheHomeButtonClosesEvenWithALinkItDoesNotOpen)
{
    w->table().applyConfiguration(QStringLiteral("Table\r\n/usr/bin/xterm\r\nfile:///etc/passwd\r\n"));
    ui->click(Control::HomePage);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(w->isHidden());
}
