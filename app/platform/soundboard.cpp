#include "soundboard.h"

#include <QAudioDevice>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

#include <pulse/pulseaudio.h>

#include <array>
#include <atomic>
#include <chrono>

Q_LOGGING_CATEGORY(lcSound, "baccarat.sound")

namespace {
// A sound server that has not answered by then is taken as broken.
constexpr int kServerAnswerMs = 2000;
// A sound asked for longer ago than this is dropped rather than played late.
constexpr qint64 kStaleMs = 250;
// Closing waits this long at most for the sound thread.
constexpr int kCloseWaitMs = 1000;

qint64 nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool stopWaiting(const QDeadlineTimer& deadline)
{
    return deadline.hasExpired() || QThread::currentThread()->isInterruptionRequested();
}

void countOutput(pa_context*, const pa_sink_info* info, int eol, void* outputs)
{
    if (!eol && info)
        ++*static_cast<int*>(outputs);
}

// Qt Multimedia (Qt 6.4 on Debian 12) plays through a PulseAudio server,
// PipeWire's included, and waits for that server without a time limit when
// it first connects: a server that takes the connection and never answers
// would block the thread that first touches QMediaDevices or QSoundEffect
// for good, and the program's exit with it (Qt's static device list takes
// the same lock when it is destroyed). So the server is asked here first,
// through libpulse with a deadline, and Qt Multimedia is touched only after
// a server has answered with an output. Returns why there is no output, or
// an empty string when there is one.
QString askServer()
{
    pa_threaded_mainloop* loop = pa_threaded_mainloop_new();
    if (!loop)
        return QStringLiteral("libpulse could not start");
    pa_context* context = pa_context_new(pa_threaded_mainloop_get_api(loop), "baccarat");
    if (!context) {
        pa_threaded_mainloop_free(loop);
        return QStringLiteral("libpulse could not start");
    }
    QString why;
    int outputs = 0;
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) {
        why = QStringLiteral("PulseAudio: ") + QString::fromUtf8(pa_strerror(pa_context_errno(context)));
    } else if (pa_threaded_mainloop_start(loop) < 0) {
        why = QStringLiteral("libpulse could not start");
    } else {
        // Polled rather than waited on: libpulse's own waits have no deadline.
        const QDeadlineTimer deadline(kServerAnswerMs);
        pa_context_state_t state = PA_CONTEXT_CONNECTING;
        for (;;) {
            pa_threaded_mainloop_lock(loop);
            state = pa_context_get_state(context);
            pa_threaded_mainloop_unlock(loop);
            if (state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state) || stopWaiting(deadline))
                break;
            QThread::msleep(5);
        }
        if (state == PA_CONTEXT_READY) {
            pa_threaded_mainloop_lock(loop);
            pa_operation* listing = pa_context_get_sink_info_list(context, countOutput, &outputs);
            pa_threaded_mainloop_unlock(loop);
            bool listed = false;
            while (listing) {
                pa_threaded_mainloop_lock(loop);
                listed = pa_operation_get_state(listing) == PA_OPERATION_DONE;
                const bool running = pa_operation_get_state(listing) == PA_OPERATION_RUNNING;
                if (!running || stopWaiting(deadline)) {
                    if (running)
                        pa_operation_cancel(listing);
                    pa_operation_unref(listing);
                    listing = nullptr;
                }
                pa_threaded_mainloop_unlock(loop);
                if (listing)
                    QThread::msleep(5);
            }
            if (!listed)
                why = QStringLiteral("the sound server did not list its outputs within %1 ms").arg(kServerAnswerMs);
            else if (outputs == 0)
                why = QStringLiteral("the sound server has no output");
        } else if (!PA_CONTEXT_IS_GOOD(state)) {
            why = QStringLiteral("PulseAudio: ") + QString::fromUtf8(pa_strerror(pa_context_errno(context)));
        } else {
            why = QStringLiteral("the sound server did not answer within %1 ms").arg(kServerAnswerMs);
        }
        pa_threaded_mainloop_lock(loop);
        pa_context_disconnect(context);
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop);
    }
    pa_context_unref(context);
    pa_threaded_mainloop_free(loop);
    return why;
}
} // namespace

// Lives on the board's thread: every call into Qt Multimedia is made here.
class SoundPlayer : public QObject {
    Q_OBJECT
public:
    void start()
    {
        const QString why = askServer();
        if (!why.isEmpty()) {
            Q_EMIT found(false, why);
            return;
        }
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            Q_EMIT found(false, QStringLiteral("Qt Multimedia lists no audio output"));
            return;
        }
        for (int i = 0; i < SoundBoard::kSounds; ++i) {
            auto* effect = new QSoundEffect(device, this);
            connect(effect, &QSoundEffect::statusChanged, this, &SoundPlayer::settle);
            effect->setSource(QUrl(QStringLiteral("qrc") + SoundBoard::resource(SoundBoard::Sound(i))));
            m_effects[i] = effect;
        }
        settle();
    }

    void play(int sound, qint64 askedAt)
    {
        QSoundEffect* effect = m_effects[sound];
        if (!effect || nowMs() - askedAt > kStaleMs)
            return;
        effect->play();
        if (effect->isPlaying())
            Q_EMIT started(sound);
    }

    void stopAll()
    {
        for (QSoundEffect* effect : m_effects)
            if (effect)
                effect->stop();
    }

Q_SIGNALS:
    void found(bool on, const QString& why);
    void started(int sound);

private:
    // The output counts as on once every sound has loaded (or failed to).
    void settle()
    {
        if (m_settled)
            return;
        for (QSoundEffect* effect : m_effects)
            if (!effect || effect->status() == QSoundEffect::Loading || effect->status() == QSoundEffect::Null)
                return;
        m_settled = true;
        Q_EMIT found(true, QString());
    }

    std::array<QSoundEffect*, SoundBoard::kSounds> m_effects {};
    bool m_settled = false;
};

SoundBoard::SoundBoard(QObject* parent)
    : QObject(parent)
{
}

SoundBoard::~SoundBoard()
{
    if (!m_thread)
        return;
    m_thread->requestInterruption();
    m_thread->quit();
    if (m_thread->wait(QDeadlineTimer(kCloseWaitMs)))
        delete m_thread;
    // Otherwise the thread is stuck in the sound server and is left to end
    // with the process: deleting a running QThread would abort.
}

void SoundBoard::prepare()
{
    if (m_thread)
        return;
    // No parent: a thread stuck in a hung sound server outlives the board.
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("SoundBoard"));
    m_player = new SoundPlayer;
    m_player->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_player, &QObject::deleteLater);
    connect(m_player, &SoundPlayer::found, this, &SoundBoard::setOutput);
    connect(m_player, &SoundPlayer::started, this, [this](int sound) { Q_EMIT heard(Sound(sound)); });
    m_thread->start();
    QMetaObject::invokeMethod(m_player, &SoundPlayer::start, Qt::QueuedConnection);
}

void SoundBoard::play(Sound sound)
{
    if (m_muted)
        return;
    Q_EMIT sounded(sound);
    prepare();
    if (m_output == Output::Off)
        return;
    const qint64 askedAt = nowMs();
    SoundPlayer* player = m_player;
    QMetaObject::invokeMethod(
        player, [player, sound, askedAt] { player->play(int(sound), askedAt); }, Qt::QueuedConnection);
}

void SoundBoard::setMuted(bool muted)
{
    m_muted = muted;
    if (muted && m_player && m_output != Output::Off) {
        SoundPlayer* player = m_player;
        QMetaObject::invokeMethod(
            player, [player] { player->stopAll(); }, Qt::QueuedConnection);
    }
}

QString SoundBoard::resource(Sound sound)
{
    static const char* const names[kSounds] = { "chip", "nomorebets", "card", "win", "loss" };
    return QStringLiteral(":/sounds/%1.wav").arg(QLatin1String(names[int(sound)]));
}

void SoundBoard::setOutput(bool on, const QString& why)
{
    m_output = on ? Output::On : Output::Off;
    if (!on) {
        // Nothing more for the thread to do.
        m_thread->quit();
        // Said once a process: a window made again, or many in the tests,
        // finds the same machine.
        static std::atomic_bool said { false };
        if (!said.exchange(true))
            qCInfo(lcSound).noquote() << "the sounds are off: no audio output was found (" + why + ")";
    }
    Q_EMIT outputChanged(m_output);
}

#include "soundboard.moc"
