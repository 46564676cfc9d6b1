// The table playing itself as fast as it can, for tests that kill it at
// random moments: the real window on the real X server, in the folder named
// on the command line, a tick every millisecond instead of every second, no
// pauses, a stake on every area each coup, shoes changed by auto cut and
// auto start. It runs until it is killed.
#include "tform1.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    TForm1 w;
    w.setDirectory(QString::fromLocal8Bit(argv[1]));
    table::Table& t = w.table();
    t.setPauseMs(0);
    w.m_fullScreen = false;
    // Continue the saved table (a first start finds the shoe empty and
    // prepares one).
    w.m_ask = [](const QString&, QMessageBox::StandardButtons) { return QMessageBox::No; };
    w.resize(1479, 958);
    w.show();
    w.FormShow(&w);
    w.get_webClick(); // the built-in configuration: a recharge level of 10,000,000
    t.setAutoCut(true);
    t.setAutoStart(true);
    t.setBettingTime(15);

    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &w, [&w, &t] {
        w.activateWindow();
        const table::State& s = t.state();
        const bool opening = s.round.bettingOpen && s.round.countdown == s.round.bettingTime;
        w.Timer2Timer(&w);
        w.Timer1Timer(&w);
        if (opening && s.round.bettingOpen) {
            w.SpeedButton16Click(&w);
            w.SpeedButton5Click(&w);
            for (auto op : { &TForm1::Panel30Click, &TForm1::Panel29Click, &TForm1::Panel34Click, &TForm1::Panel32Click,
                     &TForm1::Panel38Click, &TForm1::Panel36Click, &TForm1::SpeedButton15Click })
                (w.*op)(&w);
        }
    });
    tick.start(1);
    return app.exec();
}
