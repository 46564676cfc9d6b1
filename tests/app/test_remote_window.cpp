#include "windowfixture.h"

#include "betting/amount.h"
#include "remote/remoteconfig.h"
#include "remote/webfetch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
// A real HTTP server on 127.0.0.1 that answers every request with one fixed
// response, sent in pieces, and records what it received.
class TinyHttpServer : public QObject {
public:
    QByteArray status = "200 OK";
    QByteArray body;
    int chunk = 0; // send the body in pieces of this size (0 = at once)
    bool answer = true; // false: accept and never answer
    QByteArray request;

    TinyHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    request += s->readAll();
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
                            s->flush();
                            s->waitForBytesWritten(100);
                        }
                    }
                    s->disconnectFromHost();
                });
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
};
} // namespace

class RemoteTest : public WindowTest {
protected:
    void configure(const QString& server, int timeoutMs = 2000)
    {
        QFile f(dir.path() + QStringLiteral("/config.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[site]\r\nserver=%1\r\ntimeout_ms=%2\r\n").arg(server).arg(timeoutMs).toUtf8());
        f.close();
        makeWindow();
    }
};

TEST_F(RemoteTest, AppliesTheServersLines)
{
    struct Case {
        const char* name;
        QByteArray body;
        QString proname, myurl, myurl2;
        int minbet, maxbet, maxbet2, maxbet3;
    };
    const QString design = QStringLiteral("프로그램이름");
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
        w->get_webClick();
        EXPECT_EQ(w->proname->text(), c.proname);
        EXPECT_EQ(w->windowTitle(), c.proname);
        EXPECT_EQ(w->myurl, c.myurl);
        EXPECT_EQ(w->myurl2, c.myurl2);
        EXPECT_EQ(w->minbet, c.minbet);
        EXPECT_EQ(w->cash3->text(), betting::amountText(c.minbet));
        EXPECT_EQ(w->maxbet, c.maxbet);
        EXPECT_EQ(w->maxbet2, c.maxbet2);
        EXPECT_EQ(w->cash6->text(), betting::amountText(c.maxbet2));
        EXPECT_EQ(w->maxbet3, c.maxbet3);
        EXPECT_TRUE(server.request.startsWith("GET /listbox4.txt HTTP/1.1\r\n"));
        EXPECT_TRUE(server.request.contains("\r\nUser-Agent: Mozilla/5.0(compatible; WinInet)\r\n"));
        EXPECT_TRUE(server.request.contains("\r\nCache-Control: no-cache\r\n"));
        EXPECT_EQ(w->ListBox4, remote::splitLines(QString::fromUtf8(c.body)));
    }
}

TEST_F(RemoteTest, KoreanSplitAcrossReadsArrivesIntact)
{
    TinyHttpServer server;
    QByteArray name(1023, 'a');
    name += "바카라"; // the first Korean character straddles the 1024th byte
    server.body = name + "\r\nh\r\nx\r\n";
    server.chunk = 1024;
    configure(server.base());
    w->get_webClick();
    EXPECT_EQ(w->proname->text(), QString::fromUtf8(name));
}

TEST_F(RemoteTest, FailuresApplyNothing)
{
    const QString design = QStringLiteral("프로그램이름");
    {
        TinyHttpServer server;
        server.status = "404 Not Found";
        server.body = "<html>\r\n<body>missing</body>\r\n</html>\r\n";
        configure(server.base());
        w->get_webClick();
        EXPECT_EQ(w->proname->text(), design);
        EXPECT_TRUE(w->ListBox4.isEmpty());
    }
    {
        TinyHttpServer server;
        server.answer = false;
        configure(server.base(), 300);
        QElapsedTimer t;
        t.start();
        w->get_webClick();
        EXPECT_LT(t.elapsed(), 3000);
        EXPECT_EQ(w->proname->text(), design);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Pellam - Baccarat (바카라트레이닝게임)"));
    }
    {
        quint16 port;
        {
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost, 0);
            port = closed.serverPort();
        }
        configure(QStringLiteral("http://127.0.0.1:%1").arg(port));
        w->get_webClick();
        EXPECT_EQ(w->proname->text(), design);
        EXPECT_EQ(w->minbet, 1000);
        EXPECT_EQ(w->maxbet3, 0);
    }
}

TEST_F(RemoteTest, FileServerSettingReadsALocalText)
{
    QFile f(dir.path() + QStringLiteral("/listbox4.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Local\r\nh\r\nx\r\n1000\r\n1000000\r\n1000000\r\n10000000\r\n");
    f.close();
    configure(QStringLiteral("file://") + dir.path());
    w->get_webClick();
    EXPECT_EQ(w->proname->text(), QStringLiteral("Local"));
    EXPECT_EQ(w->maxbet3, 10000000);
}

TEST_F(RemoteTest, LinksOpenOnlyWhenTheyAreWebAddresses)
{
    w->myurl2 = QStringLiteral("file:///etc/passwd");
    w->FormClose();
    w->myurl2 = QStringLiteral("javascript:alert(1)");
    w->FormClose();
    EXPECT_TRUE(opened.isEmpty());
    w->myurl = QStringLiteral("/usr/bin/xterm");
    w->SpeedButton17Click();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(w->isHidden()); // the button still closes the window
}

TEST_F(RemoteTest, DeveloperButtons)
{
    w->Button26Click(); // nothing recorded yet: nothing changes
    EXPECT_EQ(w->m_button26Caption, QStringLiteral("test"));
    w->m_big.mainbox = QStringList { QStringLiteral("12,  3 ") };
    w->Button26Click();
    EXPECT_EQ(w->m_button26Caption, QStringLiteral("12,3"));
    w->Button27Click();
    EXPECT_EQ(w->m_button27Caption, QString());
}
