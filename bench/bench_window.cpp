// Speed and memory of the table window's persistence and loop, fresh and
// with 10,000 recorded coups. Prints one line per figure.
#include "store/inifile.h"
#include "store/transaction.h"
#include "rss.h"
#include "table/tablesteps.h"
#include "window/tablewindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Median of several runs, in milliseconds. An operation that returns a
// number reports its own time (to leave out its preparation).
double timeMs(const std::function<void()>& op, int runs = 15)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer e;
        e.start();
        op();
        t.push_back(double(e.nsecsElapsed()) / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

double selfTimedMs(const std::function<double()>& op, int runs = 15)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i)
        t.push_back(op());
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

void report(const char* name, double value, const char* unit, const char* target = "")
{
    std::printf("%-44s %10.2f %-6s %s\n", name, value, unit, target);
    std::fflush(stdout);
}

std::unique_ptr<TableWindow> makeWindow(const QString& dir)
{
    auto w = std::make_unique<TableWindow>();
    w->setDirectory(dir);
    w->table().setPauseMs(0);
    w->setFullScreen(false);
    w->resize(1920, 1080);
    w->show();
    return w;
}

// Records n results on the scoreboard (the hotkey path).
void recordCoups(TableWindow& w, int n)
{
    cards::Rng rng(9);
    for (int i = 0; i < n; ++i) {
        const int r = cards::drawIndex(rng, 100);
        if (r < 45)
            w.table().record(roads::Entry::Player);
        else if (r < 90)
            w.table().record(roads::Entry::Banker);
        else if (r < 95)
            w.table().record(roads::Entry::Super6);
        else
            w.table().record(roads::Entry::Tie);
    }
}

// The three records of n settled coups, as their files hold them.
void writeRecords(const QString& dir, int n)
{
    QByteArray game, wins, cash;
    for (int i = 0; i < n; ++i) {
        game += "P\r\n";
        wins += "P승:+20,000\r\n";
        cash += "10,010,000(10,000)\r\n";
    }
    for (const auto& [name, bytes] :
        { std::pair { "gLB.vx", &game }, std::pair { "wLB.vx", &wins }, std::pair { "mLB.vx", &cash } }) {
        QFile f(dir + QLatin1Char('/') + QLatin1String(name));
        f.open(QIODevice::WriteOnly);
        f.write(*bytes);
    }
}

// The longest stretch without event processing while one coup is played:
// a zero-interval timer notes every return to the event loop.
double longestBlockMs(TableWindow& w)
{
    cards::Rng rng(4);
    table::TableSteps(w.table()).setShoe(cards::buildShoe(rng));
    w.table().setBettingTime(15);
    w.table().startPlay();
    w.activateWindow();
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed(), longest = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    beat.start(0);
    for (int t = 0; t < 31; ++t) {
        last = clock.nsecsElapsed();
        w.table().tick();
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        QCoreApplication::processEvents();
    }
    beat.stop();
    return double(longest) / 1e6;
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QTemporaryDir dir;

    const long rssStart = rssKb();
    auto w = makeWindow(dir.path());
    // Each save follows a coup: a result on the roads and new record lines,
    // as after a settlement, so the files really change between saves.
    auto steps = [](TableWindow& window) { return table::TableSteps(window.table()); };
    auto saveAfterCoup = [&w, &steps] {
        recordCoups(*w, 1);
        QElapsedTimer e;
        e.start();
        steps(*w).save();
        steps(*w).savePictures();
        return double(e.nsecsElapsed()) / 1e6;
    };
    const double save = selfTimedMs(saveAfterCoup);
    report("save of the table and its pictures after a coup, fresh", save, "ms", "target < 30");
    // The same without waiting for the disk: what the all-or-nothing save
    // costs beyond the flushes that make it survive a power loss.
    store::Transaction::setSyncToDisk(false);
    report("  the same without waiting for the disk", selfTimedMs(saveAfterCoup), "ms");
    store::Transaction::setSyncToDisk(true);
    steps(*w).save();
    steps(*w).savePictures();
    auto r = makeWindow(dir.path());
    const double restore = timeMs([&] { steps(*r).restore(); });
    report("restore, fresh table", restore, "ms", "target < 50");
    report("shoe build", timeMs([&] { steps(*w).buildShoe(); }, 5), "ms");
    report("longest block of the loop in one coup", longestBlockMs(*w), "ms", "target < 50");

    const long rssBefore = rssKb();
    QElapsedTimer fill;
    store::Transaction::setSyncToDisk(false);
    fill.start();
    recordCoups(*w, 10000);
    const double perResult = double(fill.elapsed()) / 10000.0;
    store::Transaction::setSyncToDisk(true);
    steps(*w).save();
    writeRecords(dir.path(), 10000);
    steps(*w).restore();
    const long rssAfter = rssKb();
    report("recording 10,000 results, per result", perResult, "ms");
    report("memory added by 10,000 recorded coups", double(rssAfter - rssBefore) / 1024.0, "MiB");
    const double save10k = selfTimedMs(saveAfterCoup, 7);
    report("save with 10,000 coups", save10k, "ms", "target < 3 x fresh");
    report("  ratio to fresh", save10k / save, "x");
    steps(*w).save();
    auto r10k = makeWindow(dir.path());
    const double restore10k = timeMs([&] { steps(*r10k).restore(); }, 7);
    report("restore with 10,000 coups", restore10k, "ms", "target < 3 x fresh");
    report("  ratio to fresh", restore10k / restore, "x");
    report("redraw with 10,000 coups", timeMs([&] { steps(*r10k).redraw(); }, 7), "ms");
    report("settlement + save with 10,000 coups", timeMs([&] { steps(*r10k).settle(); }, 7), "ms");
    // Reading an INI file takes time in proportion to its size (a damaged
    // file of many keys once took half a minute).
    QByteArray manyKeys = "[s]\r\n";
    for (int i = 0; i < 80000; ++i)
        manyKeys += "key" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    report("read an INI file of 80,000 keys", timeMs([&] { (void)store::IniFile::parse(manyKeys); }, 5), "ms",
        "linear: about twice the 40,000-key time");
    const QByteArray halfKeys = manyKeys.left(manyKeys.size() / 2);
    report("read an INI file of 40,000 keys", timeMs([&] { (void)store::IniFile::parse(halfKeys); }, 5), "ms");
    report("resident memory at the end", double(rssKb()) / 1024.0, "MiB");
    report("resident memory at start", double(rssStart) / 1024.0, "MiB");
    return 0;
}
