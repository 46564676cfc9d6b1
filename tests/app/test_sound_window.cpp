// The table's sounds: the five WAV files compiled into the program, and a
// sound board that never holds up the window: on a machine with no sound
// server, one that refuses the connection, one that takes it and never
// answers, and (where PulseAudio is installed) a real server with a silent
// output. The window's event loop must keep turning through every play();
// no sound, muted or not, may print a line.
#include "platform/soundboard.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
using Sound = SoundBoard::Sound;
using Output = SoundBoard::Output;

const Sound kAll[] = { Sound::Chip, Sound::NoMoreBets, Sound::Card, Sound::Win, Sound::Loss };

// Every message Qt or the board prints while a test runs.
QStringList g_messages;
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& text) { g_messages << text; }

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        m_oldServer = qgetenv("PULSE_SERVER");
        m_hadServer = qEnvironmentVariableIsSet("PULSE_SERVER");
        g_messages.clear();
        m_oldHandler = qInstallMessageHandler(keepMessage);
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_oldHandler);
        if (m_hadServer)
            qputenv("PULSE_SERVER", m_oldServer);
        else
            qunsetenv("PULSE_SERVER");
    }

    // libpulse reads the server's address from here when a board asks.
    static void useServer(const QString& socket) { qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8()); }

    // Turns the event loop with a zero-interval timer, calling `each` on
    // every turn, until it has turned `turns` times. A play() that blocked
    // would stop the loop here.
    static void turn(int turns, const std::function<void(int)>& each = {})
    {
        QEventLoop loop;
        QTimer timer;
        timer.setInterval(0);
        int n = 0;
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            if (each)
                each(n);
            if (++n == turns)
                loop.quit();
        });
        timer.start();
        loop.exec();
    }

    // Turns the event loop until `done` holds; fails rather than hang if it
    // never does (the limit is far beyond anything expected: no speed is
    // judged here).
    static bool turnUntil(const std::function<bool()>& done)
    {
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        QTimer failsafe;
        failsafe.setSingleShot(true);
        QObject::connect(&failsafe, &QTimer::timeout, &loop, &QEventLoop::quit);
        poll.start();
        failsafe.start(60000);
        if (!done())
            loop.exec();
        return done();
    }

    QTemporaryDir dir;

private:
    QByteArray m_oldServer;
    bool m_hadServer = false;
    QtMessageHandler m_oldHandler = nullptr;
};

// Counts what a board sends out.
struct Listener {
    explicit Listener(SoundBoard& board)
    {
        QObject::connect(&board, &SoundBoard::sounded, [this](Sound s) { sounded << s; });
        QObject::connect(&board, &SoundBoard::heard, [this](Sound s) { heard << s; });
    }
    QList<Sound> sounded;
    QList<Sound> heard;
};

struct Wav {
    int format = 0, channels = 0, rate = 0, bits = 0;
    QVector<qint16> samples;
    QString fault;
};

// Reads a RIFF WAVE file chunk by chunk, as a player would.
Wav parseWav(const QByteArray& bytes)
{
    Wav wav;
    auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        wav.fault = QStringLiteral("no RIFF WAVE header");
        return wav;
    }
    if (u32(4) != quint32(bytes.size() - 8)) {
        wav.fault = QStringLiteral("RIFF size %1 for a file of %2 bytes").arg(u32(4)).arg(bytes.size());
        return wav;
    }
    bool haveFormat = false, haveData = false;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = u32(at + 4);
        if (at + 8 + qsizetype(size) > bytes.size()) {
            wav.fault = QStringLiteral("chunk %1 runs past the end").arg(QString::fromLatin1(id));
            return wav;
        }
        if (id == "fmt " && size >= 16) {
            wav.format = u16(at + 8);
            wav.channels = u16(at + 10);
            wav.rate = int(u32(at + 12));
            const quint32 byteRate = u32(at + 16);
            const int blockAlign = u16(at + 20);
            wav.bits = u16(at + 22);
            if (blockAlign != wav.channels * wav.bits / 8 || byteRate != quint32(wav.rate * blockAlign)) {
                wav.fault = QStringLiteral("inconsistent fmt chunk");
                return wav;
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat || size % 2) {
                wav.fault = QStringLiteral("data before fmt, or an odd size");
                return wav;
            }
            for (quint32 i = 0; i < size; i += 2)
                wav.samples << qint16(u16(at + 8 + i));
            haveData = true;
        }
        at += 8 + size + (size & 1);
    }
    if (!haveFormat || !haveData)
        wav.fault = QStringLiteral("no fmt or no data chunk");
    return wav;
}

// A PulseAudio server of the test's own with one silent output, where the
// machine has PulseAudio installed.
class SilentServer {
public:
    explicit SilentServer(const QString& socket)
        : m_socket(socket)
    {
        const QString exe = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (exe.isEmpty())
            return;
        m_process.setProgram(exe);
        m_process.setArguments({ QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
            QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
            QStringLiteral("--log-target=stderr"), QStringLiteral("--log-level=error"), QStringLiteral("-L"),
            QStringLiteral("module-null-sink sink_name=table"), QStringLiteral("-L"),
            QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~SilentServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    bool installed() const { return !m_process.program().isEmpty(); }
    // Up once its socket is there, or failed.
    bool up() const { return m_process.state() == QProcess::Running && QFileInfo::exists(m_socket); }
    bool failed() const { return m_process.state() == QProcess::NotRunning; }

private:
    QString m_socket;
    QProcess m_process;
};
} // namespace

TEST(Sounds, EveryOneIsAShortCleanMonoWavOfItsOwn)
{
    QList<QVector<qint16>> seen;
    for (Sound sound : kAll) {
        const QString name = SoundBoard::resource(sound);
        SCOPED_TRACE(name.toStdString());
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_LT(bytes.size(), 100 * 1024);
        const Wav wav = parseWav(bytes);
        ASSERT_TRUE(wav.fault.isEmpty()) << wav.fault.toStdString();
        EXPECT_EQ(wav.format, 1); // PCM
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.rate, 44100);
        EXPECT_EQ(wav.bits, 16);
        const double ms = 1000.0 * wav.samples.size() / wav.rate;
        EXPECT_GE(ms, 80);
        EXPECT_LE(ms, 1000);
        if (sound == Sound::Chip || sound == Sound::Card) {
            EXPECT_LE(ms, 200) << "a sound for every chip and every card must be over quickly";
        }

        int peak = 0;
        double sum = 0;
        for (qint16 v : wav.samples) {
            peak = std::max(peak, std::abs(int(v)));
            sum += v;
        }
        // Headroom below full scale: nothing clips, and nothing is so quiet
        // that it is lost.
        EXPECT_LT(peak, 32767 * 0.7);
        EXPECT_GT(peak, 32767 * 0.15);
        EXPECT_LT(std::abs(sum / wav.samples.size()), 32767 * 0.001) << "DC offset";
        // Faded in and out: a sound that starts or stops away from zero clicks.
        EXPECT_LE(std::abs(int(wav.samples.first())), 32);
        EXPECT_LE(std::abs(int(wav.samples.last())), 32);
        EXPECT_FALSE(seen.contains(wav.samples)) << "the same sound twice";
        seen << wav.samples;
    }
}

TEST_F(SoundTest, WithNoSoundServerEverySoundIsPlayedWithoutHoldingTheWindow)
{
    useServer(dir.filePath(QStringLiteral("none")));
    SoundBoard board;
    Listener listener(board);
    EXPECT_EQ(board.output(), Output::Unknown);
    // The output is looked for away from the window's thread: the first
    // play() has returned long before the answer comes back.
    board.play(Sound::Chip);
    EXPECT_EQ(board.output(), Output::Unknown);
    // Straight away, while the board is still looking for its output, then
    // on: each play() must return at once.
    turn(99, [&](int n) { board.play(kAll[(n + 1) % 5]); });
    ASSERT_TRUE(turnUntil([&] { return board.output() != Output::Unknown; }));
    EXPECT_EQ(board.output(), Output::Off);
    turn(100, [&](int n) { board.play(kAll[n % 5]); });
    EXPECT_EQ(listener.sounded.size(), 200);
    EXPECT_EQ(listener.sounded.mid(0, 5), QList<Sound>(std::begin(kAll), std::end(kAll)));
    EXPECT_TRUE(listener.heard.isEmpty());
    // At most the one line that the sounds are off, and never one a sound.
    EXPECT_LE(g_messages.size(), 1) << g_messages.join(QLatin1Char('\n')).toStdString();
    for (const QString& line : g_messages)
        EXPECT_TRUE(line.contains(QLatin1String("sounds are off"))) << line.toStdString();
}

TEST_F(SoundTest, ASoundServerThatRefusesLeavesTheSoundsOffQuietly)
{
    // A socket left behind by a server that is gone: connecting is refused.
    const QString socket = dir.filePath(QStringLiteral("native"));
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socket);
        ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
        ASSERT_TRUE(QFileInfo::exists(socket));
    }
    useServer(socket);
    for (int boards = 0; boards < 3; ++boards) {
        SoundBoard board;
        board.prepare();
        ASSERT_TRUE(turnUntil([&] { return board.output() != Output::Unknown; }));
        EXPECT_EQ(board.output(), Output::Off);
        turn(50, [&](int n) { board.play(kAll[n % 5]); });
    }
    EXPECT_LE(g_messages.size(), 1) << g_messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SoundTest, ASoundServerThatNeverAnswersHoldsUpNeitherPlayNorClosing)
{
    // Takes connections and never says a word.
    QLocalServer hung;
    ASSERT_TRUE(hung.listen(dir.filePath(QStringLiteral("hung"))));
    useServer(hung.fullServerName());
    {
        // Closed while it is still waiting for the server.
        SoundBoard board;
        turn(50, [&](int n) { board.play(kAll[n % 5]); });
    }
    SoundBoard board;
    Listener listener(board);
    board.play(Sound::Chip);
    EXPECT_EQ(board.output(), Output::Unknown);
    turn(99, [&](int n) { board.play(kAll[(n + 1) % 5]); });
    ASSERT_TRUE(turnUntil([&] { return board.output() != Output::Unknown; }));
    EXPECT_EQ(board.output(), Output::Off);
    turn(100, [&](int n) { board.play(kAll[n % 5]); });
    EXPECT_EQ(listener.sounded.size(), 200);
    EXPECT_TRUE(listener.heard.isEmpty());
    EXPECT_LE(g_messages.size(), 1) << g_messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SoundTest, MutedTheBoardMakesNoSoundUntilUnmuted)
{
    useServer(dir.filePath(QStringLiteral("none")));
    SoundBoard board;
    Listener listener(board);
    EXPECT_FALSE(board.muted());
    board.setMuted(true);
    EXPECT_TRUE(board.muted());
    turn(50, [&](int n) { board.play(kAll[n % 5]); });
    EXPECT_TRUE(listener.sounded.isEmpty());
    // Muting before the board has even looked for its output does not look.
    EXPECT_EQ(board.output(), Output::Unknown);
    board.setMuted(false);
    EXPECT_FALSE(board.muted());
    board.play(Sound::Win);
    EXPECT_EQ(listener.sounded, QList<Sound> { Sound::Win });
    board.setMuted(true);
    board.play(Sound::Loss);
    EXPECT_EQ(listener.sounded, QList<Sound> { Sound::Win });
}

TEST_F(SoundTest, WithASoundServerEverySoundLoadsAndPlaysAndMutingSilencesThem)
{
    const QString socket = dir.filePath(QStringLiteral("pulse"));
    SilentServer server(socket);
    if (!server.installed())
        GTEST_SKIP() << "PulseAudio is not installed: no sound server to play on";
    ASSERT_TRUE(turnUntil([&] { return server.up() || server.failed(); }));
    ASSERT_TRUE(server.up()) << "pulseaudio did not start";
    useServer(socket);

    SoundBoard board;
    Listener listener(board);
    board.prepare();
    ASSERT_TRUE(turnUntil([&] { return board.output() != Output::Unknown; }));
    // On only once every sound has loaded; a sound that failed to decode is
    // never heard.
    ASSERT_EQ(board.output(), Output::On);
    for (Sound sound : kAll) {
        board.play(sound);
        ASSERT_TRUE(turnUntil([&] { return listener.heard.contains(sound); }));
    }
    EXPECT_EQ(listener.heard, QList<Sound>(std::begin(kAll), std::end(kAll)));

    board.setMuted(true);
    turn(50, [&](int n) { board.play(kAll[n % 5]); });
    board.setMuted(false);
    board.play(Sound::Chip);
    ASSERT_TRUE(turnUntil([&] { return listener.heard.size() >= 6; }));
    EXPECT_EQ(listener.heard.size(), 6);
    EXPECT_EQ(listener.heard.last(), Sound::Chip);
    EXPECT_TRUE(g_messages.isEmpty()) << g_messages.join(QLatin1Char('\n')).toStdString();
}
