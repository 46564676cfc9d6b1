#pragma once
// The table's sounds: a chip placed, "no more bets", a card turned, a win
// and a loss, compiled into the program (assets/sounds, made by
// make-sounds.py) and played through Qt Multimedia.
//
// The window never waits for the sound system. Looking for the audio output
// (connecting to the sound server), decoding the sounds and starting each one
// all happen on a thread of the board's own, so play() only posts a request.
// A machine without an audio output (Xvfb, a server, a sound server that is
// missing, refuses or hangs) plays the game exactly the same, in silence,
// with one line on stderr per process saying the sounds are off.
#include <QObject>
#include <QString>

class QThread;
class SoundPlayer;

class SoundBoard : public QObject {
    Q_OBJECT
public:
    enum class Sound { Chip, NoMoreBets, Card, Win, Loss };
    Q_ENUM(Sound)
    static constexpr int kSounds = 5;

    // Unknown until the board has looked for an audio output; On once the
    // output is found and the sounds are loaded onto it; Off when there is
    // none, for the rest of the board's life.
    enum class Output { Unknown, On, Off };
    Q_ENUM(Output)

    explicit SoundBoard(QObject* parent = nullptr);
    // Waits at most a moment for the sound thread: a sound server that hangs
    // must not hold up closing the window.
    ~SoundBoard() override;

    // Starts looking for the audio output and loading the sounds, in the
    // background. Call it once the window is shown, so that the first sound
    // is ready when it is wanted; play() calls it if it has not been called.
    void prepare();
    // Asks for a sound and returns at once. A request that cannot be played
    // promptly (the output still being looked for, 250 ms on) is dropped: a
    // chip sound a second late is noise.
    void play(Sound sound);
    // Muting stops what is playing and drops every request until unmuted.
    void setMuted(bool muted);
    bool muted() const { return m_muted; }
    Output output() const { return m_output; }

    // Where a sound lives among the program's resources.
    static QString resource(Sound sound);

Q_SIGNALS:
    void outputChanged(SoundBoard::Output output);
    // The table made this sound: play() while not muted, device or not.
    void sounded(SoundBoard::Sound sound);
    // The sound started on the audio output.
    void heard(SoundBoard::Sound sound);

private:
    void setOutput(bool on, const QString& why);

    QThread* m_thread = nullptr;
    SoundPlayer* m_player = nullptr;
    bool m_muted = false;
    Output m_output = Output::Unknown;
};
