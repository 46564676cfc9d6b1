// Pictures of the analysis panel from the real window on an X server (run it
// under xvfb-run at the screen size wanted): the table plays a session from a
// first run at a bankroll of 0 (a coup watched, then 재충전, stakes of all
// sizes, 재충전 again whenever the bankroll runs low, into a second shoe),
// then the panel is opened on each page and the screen is taken with
// ImageMagick's import. Writes analysis-WxH-session.png,
// analysis-WxH-strategy.png (the page as the table fills it in) and
// analysis-WxH-martingale.png (Martingale on Banker, 10,000 a unit, from
// 1,000,000 over 200 coups) into the folder given.
#include "lab/analysispanel.h"
#include "lab/strategypage.h"
#include "window/tablewindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdio>

namespace {
void turn(int rounds = 20)
{
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents();
}

bool shoot(const QString& file)
{
    turn();
    return QProcess::execute(QStringLiteral("import"), { QStringLiteral("-window"), QStringLiteral("root"), file })
        == 0;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    if (argc < 2) {
        std::fprintf(stderr, "usage: analysis_pictures FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    const QSize screen = app.primaryScreen()->size();
    const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
    QTemporaryDir dir;

    TableWindow w;
    w.setDirectory(dir.path());
    w.table().setPauseMs(0);
    w.table().rng().seed(2026);
    w.setHooks({ .ask = [](const QString&, QMessageBox::StandardButtons) { return QMessageBox::Yes; },
        .openUrl = {},
        .exit = {} });
    w.show();
    w.fetchConfiguration(); // the built-in configuration: a recharge level of 10,000,000
    w.table().setAutoCut(true);
    w.table().setAutoStart(true);
    w.startSession();
    table::Table& t = w.table();
    const table::State& s = w.table().state();

    // About a shoe and a half; the stakes follow a simple rotation so that
    // the session has wins, losses and a few recharges.
    int settled = 0, lastRecords = int(s.records.bankrolls.size());
    for (int tick = 0; tick < 20000 && settled < 120; ++tick) {
        t.autoTick();
        const bool opened = s.round.bettingOpen && s.round.countdown == s.round.bettingTime;
        t.tick();
        if (opened && s.round.bettingOpen && settled >= 1) {
            if (s.money.bankroll() < 1'000'000)
                t.recharge(); // 재충전
            const int k = settled % 7;
            if (settled >= 10 && settled < 24) {
                // A run of large Tie stakes early on empties the bankroll once.
                t.chooseChip(1000000);
                t.placeChip(table::Area::Tie);
            } else {
                t.chooseChip(k < 3 ? 100000 : 1000000);
                t.placeChip(k % 2 == 0 ? table::Area::Banker : table::Area::Player);
                if (k == 4)
                    t.placeChip(table::Area::Banker);
                if (k == 5) {
                    t.chooseChip(10000);
                    t.placeChip(table::Area::Tie);
                }
            }
        }
        QCoreApplication::processEvents();
        const int records = int(s.records.bankrolls.size());
        if (records != lastRecords) {
            settled += records > lastRecords ? records - lastRecords : 1;
            lastRecords = records;
        }
    }
    // Stop where betting has just opened, as a player would look.
    for (int tick = 0; tick < 200 && !(s.round.bettingOpen && s.round.countdown == s.round.bettingTime); ++tick) {
        t.autoTick();
        t.tick();
        QCoreApplication::processEvents();
    }

    bool ok = true;
    QTest::keyClick(&w, Qt::Key_A); // the analysis panel
    AnalysisPanel* panel = w.analysisPanel();
    ok &= shoot(out + QStringLiteral("/analysis-%1-session.png").arg(size));

    StrategyPage* page = panel->strategyPage();
    auto waitForResult = [&] {
        page->evaluateNow();
        QElapsedTimer t;
        t.start();
        while ((page->busy() || !page->shown()) && t.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        turn();
    };
    panel->showPage(AnalysisPanel::Page::Strategy);
    waitForResult();
    ok &= shoot(out + QStringLiteral("/analysis-%1-strategy.png").arg(size));

    strategy::Plan martingale;
    martingale.kind = strategy::System::Kind::Martingale;
    martingale.area = strategy::System::Area::Banker;
    martingale.unit = 10'000;
    martingale.minBet = s.money.limits().minimum;
    martingale.maxBet = s.money.limits().main;
    martingale.rules = { .bankroll = 1'000'000, .coups = 200, .target = {}, .stopLoss = {} };
    page->setPlan(martingale);
    waitForResult();
    ok &= shoot(out + QStringLiteral("/analysis-%1-martingale.png").arg(size));
    std::printf("%s: %d coups played; pictures in %s\n", ok ? "done" : "failed", settled, qPrintable(out));
    return ok ? 0 : 1;
}
