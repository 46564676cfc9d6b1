// The remote table configuration, the web links and the global hotkeys.
#include "tform1.h"

QString TForm1::GetWebPage(const QString &) { return {}; }
void TForm1::get_webClick(QObject *) {}
void TForm1::SpeedButton17Click(QObject *)
{
    SpeedButton17->hide();
    openLink(myurl);
    close();
}
void TForm1::Button26Click(QObject *) {}
void TForm1::Button27Click(QObject *) {}
void TForm1::Button28Click(QObject *) {}
void TForm1::HotKeyPressed(qint64) {}
void TForm1::registerHotkeys() {}
void TForm1::releaseHotkeys() {}
