#pragma once
// Helpers for end-to-end tests: a copy of the game in a temporary folder,
// driven through the real X server with xdotool.
#include "analysis/historyrecord.h"
#include "betting/amount.h"

#include <QDir>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QSet>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

// Readable failures: texts as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace e2e {

inline QString run(const QString& program, const QStringList& args, int timeoutMs = 10000)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

inline void sleepMs(int ms) { QThread::msleep(ulong(ms)); }

// Waits until a visible window whose name matches the pattern exists.
inline QString waitForWindow(const QString& pattern, int timeoutMs = 15000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        const QString ids = run(QStringLiteral("xdotool"),
            { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern });
        if (!ids.isEmpty())
            return ids.split(QLatin1Char('\n')).last();
        sleepMs(100);
    }
    return {};
}

inline void key(const QString& keys) { run(QStringLiteral("xdotool"), { QStringLiteral("key"), keys }); }

// A left click at a point of the screen.
inline void click(const QPoint& p)
{
    run(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"),
            QStringLiteral("1") });
    sleepMs(150);
}

// Waits until a condition holds (the game plays and saves on its own).
inline bool waitFor(const std::function<bool()>& done, int timeoutMs, int pollMs = 250)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        if (done())
            return true;
        sleepMs(pollMs);
    }
    return done();
}

// The colour of one pixel of the screen now (read from the grabber's output,
// not through a file that tests running side by side would share).
inline QColor pixel(const QPoint& p)
{
    QProcess grab;
    grab.start(QStringLiteral("import"),
        { QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
            QStringLiteral("1x1+%1+%2").arg(p.x()).arg(p.y()), QStringLiteral("png:-") });
    if (!grab.waitForFinished(10000)) {
        grab.kill();
        grab.waitForFinished();
        return {};
    }
    const QImage img = QImage::fromData(grab.readAllStandardOutput(), "PNG");
    return img.isNull() ? QColor() : img.pixelColor(0, 0);
}

// The value of a key in the text of an INI file ("" when it has none).
inline QString iniValue(const QByteArray& ini, const QByteArray& key)
{
    for (const QByteArray& l : ini.split('\n'))
        if (l.startsWith(key + '='))
            return QString::fromUtf8(l.mid(key.size() + 1).trimmed());
    return {};
}

inline void screenshot(const QString& name)
{
    QDir().mkpath(QStringLiteral(ARTEFACT_DIR));
    run(QStringLiteral("import"),
        { QStringLiteral("-window"), QStringLiteral("root"),
            QStringLiteral(ARTEFACT_DIR "/") + name + QStringLiteral(".png") });
}

// A copy of the game alone in a fresh folder.
struct Game {
    QTemporaryDir dir;
    QProcess process;
    QString exe;

    Game()
    {
        exe = dir.path() + QStringLiteral("/baccarat");
        QFile::copy(QStringLiteral(BACCARAT_EXE), exe);
        // A table saved before, with nothing in it yet: "No" at the start
        // continues it (with nothing saved at all, "No" starts a new game).
        writeFile(QStringLiteral("ddeffexg.ini"), QByteArray());
    }
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.path() + QLatin1Char('/') + name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    QByteArray readFile(const QString& name) const
    {
        QFile f(dir.path() + QLatin1Char('/') + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void start()
    {
        process.setWorkingDirectory(dir.path());
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(exe, {});
        ASSERT_TRUE(process.waitForStarted(5000));
    }
    ~Game()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

// Starts the game, waits for its window and answers the start question
// with "No" (continue), which opens the betting phase.
inline void startAndContinue(Game& game, const QString& title)
{
    game.start();
    ASSERT_FALSE(waitForWindow(title).isEmpty());
    sleepMs(1000);
    key(QStringLiteral("n"));
    sleepMs(1000);
}

// The non-empty lines of a list file.
inline QStringList lines(const QByteArray& bytes)
{
    QStringList out;
    for (const QByteArray& l : bytes.split('\n'))
        if (!l.trimmed().isEmpty())
            out << QString::fromUtf8(l.trimmed());
    return out;
}

// The cells of a saved grid picture that show a mark (cells of `cellPx`
// pixels inside a one-pixel border).
inline QSet<QString> paintedCells(const QByteArray& bmp, int cellPx)
{
    QSet<QString> cells;
    const QImage img = QImage::fromData(bmp, "BMP");
    for (int c = 0; 1 + (c + 1) * cellPx < img.width(); ++c)
        for (int r = 0; 1 + (r + 1) * cellPx < img.height(); ++r) {
            const QColor px = img.pixelColor(1 + c * cellPx + cellPx / 2, 1 + r * cellPx + cellPx / 2);
            if (px.red() < 230 || px.green() < 230 || px.blue() < 230)
                cells << QStringLiteral("%1,%2").arg(c).arg(r);
        }
    return cells;
}

// The cells of a list that lie inside a saved grid picture.
inline QSet<QString> cellsWithin(const QStringList& list, const QByteArray& bmp, int cellPx)
{
    QSet<QString> cells;
    const QImage img = QImage::fromData(bmp, "BMP");
    for (const QString& item : list) {
        const QStringList parts = item.split(QLatin1Char(','));
        const int c = parts.value(0).toInt(), r = parts.value(1).toInt();
        if (parts.size() == 2 && c >= 0 && r >= 0 && 1 + (c + 1) * cellPx < img.width()
            && 1 + (r + 1) * cellPx < img.height())
            cells << item;
    }
    return cells;
}

// The coups of the history's newest shoe as the bankroll record lists them:
// newest first, "bankroll(net)".
inline QStringList recordOfNewestShoe(const std::vector<analysis::HistoryRecord>& history)
{
    QStringList out;
    if (history.empty())
        return out;
    const int shoe = history.back().shoe;
    for (const analysis::HistoryRecord& r : history)
        if (r.shoe == shoe)
            out.prepend(betting::amountText(r.bankroll) + '(' + betting::amountText(r.net) + ')');
    return out;
}

inline bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY")
        && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

} // namespace e2e
