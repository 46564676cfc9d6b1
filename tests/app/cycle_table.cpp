// The real window with its real timers and pauses (300 ms in each step of
// the deal and the burn), in the folder named on the command line: a new
// game cut and started by itself, then the betting time of 15 seconds.
// Prints "cycle N: T ticks" for each cycle of the round loop (betting open
// to betting open again), counting the round timer's ticks between, and leaves
// after the number of cycles asked for.
#include "table/tablesteps.h"
#include "window/tablewindow.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const int cycles = QByteArray(argv[2]).toInt();
    TableWindow w;
    w.setDirectory(QString::fromLocal8Bit(argv[1]));
    w.setFullScreen(false);
    w.setHooks({ .ask = [](const QString&, QMessageBox::StandardButtons) { return QMessageBox::Yes; },
        .openUrl = {},
        .exit = {} });
    table::Table& t = w.table();
    t.setAutoCut(true);
    t.setAutoStart(true);
    t.setBettingTime(15);
    table::TableSteps(t).save(); // the new game's restore keeps these settings
    w.resize(1479, 958);
    w.show();
    w.activateWindow();
    w.begin();

    int ticks = 0, done = 0;
    bool wasBetting = false;
    QTimer* timer1 = w.findChild<QTimer*>(controls::timerName(controls::Timer::Round));
    if (!timer1)
        return 3;
    // Counted as the timer's event arrives, before the table's handler runs:
    // the tick that opens betting again belongs to the cycle it ends.
    struct TickCounter : QObject {
        int& count;
        explicit TickCounter(int& c)
            : count(c)
        {
        }
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Timer)
                ++count;
            return false;
        }
    } counter(ticks);
    timer1->installEventFilter(&counter);
    QObject::connect(&t, &table::Table::changed, &w, [&] {
        const bool betting = t.state().round.bettingOpen;
        if (betting && !wasBetting) {
            if (done > 0)
                std::printf("cycle %d: %d ticks\n", done, ticks);
            std::fflush(stdout);
            ticks = 0;
            if (done++ == cycles)
                QCoreApplication::exit(0);
        }
        wasBetting = betting;
    });
    // Without a window manager nothing gives the window back its activity.
    QTimer keepActive;
    QObject::connect(&keepActive, &QTimer::timeout, &w, [&w] {
        if (!w.isActiveWindow())
            w.activateWindow();
    });
    keepActive.start(200);
    return app.exec();
}
