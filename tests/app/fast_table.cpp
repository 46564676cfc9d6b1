// The table playing itself as fast as it can, for tests that kill it at
// random moments: the real window on the real X server, in the folder named
// on the command line, a tick every millisecond instead of every second, no
// pauses, a stake on every area each coup, shoes changed by auto cut and
// auto start. It runs until it is killed.
#include "window/tablewindow.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    TableWindow w;
    w.setDirectory(QString::fromLocal8Bit(argv[1]));
    table::Table& t = w.table();
    t.setPauseMs(0);
    w.setFullScreen(false);
    // Continue the saved table (a first start finds the shoe empty and
    // prepares one).
    w.setHooks({ .ask = [](const QString&, QMessageBox::StandardButtons) { return QMessageBox::No; },
        .openUrl = {},
        .exit = {} });
    w.resize(1479, 958);
    w.show();
    w.startSession();
    w.fetchConfiguration(); // the built-in configuration: a recharge level of 10,000,000
    t.setAutoCut(true);
    t.setAutoStart(true);
    t.setBettingTime(15);

    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &w, [&w, &t] {
        w.activateWindow();
        const table::State& s = t.state();
        const bool opening = s.round.bettingOpen && s.round.countdown == s.round.bettingTime;
        t.autoTick();
        t.tick();
        if (opening && s.round.bettingOpen) {
            t.recharge();
            t.chooseChip(10000);
            for (int area = 0; area < table::kAreaCount; ++area)
                t.placeChip(table::Area(area));
        }
    });
    tick.start(1);
    return app.exec();
}
