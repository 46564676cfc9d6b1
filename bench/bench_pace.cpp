// How fast a player can practise: the real window on its real timers
// (offscreen), in a fresh folder, from a new game's shoe to a number of
// coups, at each table speed and deal speed, left to play by itself or with
// a stake closed at once (배팅 마감) every coup. Prints, for each, the time
// from one betting's opening to the next, from the stake to the settled
// result, and from the new game to the first betting (the cut counted down
// by 자동커팅, the burn, 자동시작), and the coups an hour that follow.
#include "window/tablewindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Coups dealt from an eight-deck shoe at this table, on average (baccarat-sim
// simulate: 1,617,641 coups in 20,000 shoes).
constexpr double kCoupsPerShoe = 80.9;

struct Case {
    const char* name;
    table::Pace pace;
    table::DealSpeed speed;
    bool closeAtOnce;
    int coups;
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void run(const Case& c)
{
    QTemporaryDir dir;
    TableWindow w;
    w.setHooks({ .ask = [](const QString&, QMessageBox::StandardButtons) { return QMessageBox::Yes; },
        .openUrl = {},
        .exit = {} });
    w.setFullScreen(false);
    w.resize(1920, 1080);
    w.setDirectory(dir.path());
    table::Table& t = w.table();
    t.setPace(c.pace);
    t.setDealSpeed(c.speed);
    t.setAutoCut(true);
    t.setAutoStart(true);

    QElapsedTimer clock;
    clock.start();
    std::vector<double> opens, settles, staked;
    bool open = false;
    qsizetype results = 0;
    QObject::connect(&t, &table::Table::changed, &w, [&] {
        const table::State& s = t.state();
        const double now = double(clock.nsecsElapsed()) / 1e9;
        if (s.round.bettingOpen && s.round.running && !open) {
            open = true;
            opens.push_back(now);
            if (c.closeAtOnce) {
                if (s.money.bankroll() < 1000)
                    t.recharge();
                t.chooseChip(1000);
                t.placeChip(table::Area::Player);
                staked.push_back(double(clock.nsecsElapsed()) / 1e9);
                t.closeBetting();
            }
        } else if (!s.round.bettingOpen) {
            open = false;
        }
        if (s.records.results.size() > results) {
            results = s.records.results.size();
            settles.push_back(now);
            if (int(settles.size()) >= c.coups)
                QCoreApplication::exit(0);
        }
    });
    w.begin();
    QApplication::setActiveWindow(&w);
    QCoreApplication::exec();

    std::vector<double> cycles, stakeToResult;
    for (std::size_t i = 1; i < opens.size(); ++i)
        cycles.push_back(opens[i] - opens[i - 1]);
    for (std::size_t i = 0; i < staked.size() && i < settles.size(); ++i)
        stakeToResult.push_back(settles[i] - staked[i]);
    const double cycle = median(cycles), firstBetting = opens.empty() ? 0 : opens.front();
    const double perHour = 3600 / (cycle + firstBetting / kCoupsPerShoe);
    std::printf("%-42s %6.2f s a coup  %6.2f s stake to result  %6.2f s new game to betting  %5.0f coups/h\n", c.name,
        cycle, c.closeAtOnce ? median(stakeToResult) : 0.0, firstBetting, perHour);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    using table::DealSpeed;
    using table::Pace;
    const Case cases[] = {
        { "1 s tick, normal deal, by itself", Pace::Table, DealSpeed::Normal, false, 3 },
        { "1 s tick, normal deal, 배팅 마감", Pace::Table, DealSpeed::Normal, true, 3 },
        { "1 s tick, fast deal, 배팅 마감", Pace::Table, DealSpeed::Fast, true, 3 },
        { "0.5 s tick, normal deal, by itself", Pace::Double, DealSpeed::Normal, false, 4 },
        { "0.5 s tick, fast deal, 배팅 마감", Pace::Double, DealSpeed::Fast, true, 5 },
        { "0.2 s tick, normal deal, by itself", Pace::Fivefold, DealSpeed::Normal, false, 8 },
        { "0.2 s tick, fast deal, by itself", Pace::Fivefold, DealSpeed::Fast, false, 8 },
        { "0.2 s tick, fast deal, 배팅 마감", Pace::Fivefold, DealSpeed::Fast, true, 12 },
    };
    for (const Case& c : cases)
        run(c);
    return 0;
}
