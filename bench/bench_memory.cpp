// Resident memory over a long session: the table plays 500 coups by itself
// (offscreen, no pauses), a stake on every area each coup, shoes changing
// with auto cut and auto start, and reports how much memory each coup adds
// once the table has warmed up.
#include "rss.h"
#include "window/tablewindow.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    // Offscreen unless a platform is named (QT_QPA_PLATFORM=xcb under Xvfb
    // measures the real window).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QTemporaryDir dir;
    const int coups = argc > 1 ? QByteArray(argv[1]).toInt() : 500;
    const int warmUp = 100;

    TableWindow w;
    w.setDirectory(dir.path());
    // A second argument sets the animation pauses (300 ms in play).
    w.table().setPauseMs(argc > 2 ? QByteArray(argv[2]).toInt() : 0);
    w.setFullScreen(false);
    w.setHooks({ .ask = [](const QString&, QMessageBox::StandardButtons) { return QMessageBox::Yes; },
        .openUrl = {},
        .exit = {} });
    w.resize(1920, 1080);
    w.show();
    w.fetchConfiguration(); // the built-in configuration: a recharge level of 10,000,000
    w.table().setAutoCut(true);
    w.table().setAutoStart(true);
    w.startSession();
    const table::State& s = w.table().state();

    int settled = 0;
    long rssWarm = 0, heapWarm = 0;
    int lastRecords = int(s.records.bankrolls.size());
    const int maxTicks = coups * 40 + 1000;
    for (int tick = 0; tick < maxTicks && settled < coups; ++tick) {
        w.table().autoTick();
        const bool bettingOpened = s.round.bettingOpen && s.round.countdown == s.round.bettingTime;
        w.table().tick();
        if (bettingOpened && s.round.bettingOpen) {
            table::Table& t = w.table();
            t.recharge();
            t.chooseChip(10000);
            for (int area = 0; area < table::kAreaCount; ++area)
                t.placeChip(table::Area(area));
        }
        QCoreApplication::processEvents();
        // What the event loop does between events and processEvents() does
        // not: objects handed to deleteLater() (the main window's layout
        // animations among them) are deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const int records = int(s.records.bankrolls.size());
        if (records != lastRecords) {
            settled += records > lastRecords ? records - lastRecords : 1;
            lastRecords = records;
            if (settled == warmUp) {
                rssWarm = rssKb();
                heapWarm = heapKb();
            }
            if (qEnvironmentVariableIsSet("BENCH_TRACE"))
                std::printf("coup %4d  rss %8.1f MiB  heap %8.1f MiB\n", settled, double(rssKb()) / 1024.0,
                    double(heapKb()) / 1024.0);
        }
    }
    const long rssEnd = rssKb(), heapEnd = heapKb();
    std::printf("coups played                              %10d\n", settled);
    std::printf("resident memory after %d coups            %10.1f MiB\n", warmUp, double(rssWarm) / 1024.0);
    std::printf("resident memory at the end                %10.1f MiB\n", double(rssEnd) / 1024.0);
    if (settled > warmUp) {
        std::printf("growth per coup after warm-up             %10.2f KiB   target < 0.1\n",
            double(rssEnd - rssWarm) / double(settled - warmUp));
        std::printf("heap held, growth per coup after warm-up  %10.2f KiB\n",
            double(heapEnd - heapWarm) / double(settled - warmUp));
    }
    return 0;
}
