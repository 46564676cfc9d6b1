// The remote table configuration, the web links and the global hotkeys.
#include "betting/amount.h"
#include "globalhotkeys.h"
#include "remote/remoteconfig.h"
#include "remote/webfetch.h"
#include "tform1.h"

#include <QDesktopServices>
#include <QUrl>

using betting::amountText;

QString TForm1::GetWebPage(const QString& Url) { return remote::fetchText(Url, m_site.timeoutMs); }

void TForm1::get_webClick(QObject*)
{
    // Without a server setting the table plays with the configuration compiled
    // in, read like a fetched one.
    const QString text = m_site.server.isEmpty() ? remote::builtInConfigText()
                                                 : GetWebPage(m_site.server + QStringLiteral("/listbox4.txt"));
    const remote::RemoteConfig c = remote::parseConfig(text);
    ListBox4 = c.lines;
    yield();
    if (!c.programName)
        return;
    proname->setText(*c.programName);
    yield();
    // The task bar shows the program name (the window has no title bar).
    setWindowTitle(*c.programName);
    yield();
    if (!c.homePage)
        return;
    myurl = *c.homePage;
    yield();
    if (!c.exitLink)
        return;
    myurl2 = *c.exitLink;
    yield();
    if (!c.minbet)
        return;
    minbet = *c.minbet;
    yield();
    cash3->setText(amountText(minbet));
    yield();
    if (!c.maxbet)
        return;
    maxbet = *c.maxbet;
    yield();
    cash4->setText(amountText(maxbet));
    yield();
    if (!c.maxbet2)
        return;
    maxbet2 = *c.maxbet2;
    yield();
    cash6->setText(amountText(maxbet2));
    yield();
    if (!c.maxbet3)
        return;
    maxbet3 = *c.maxbet3;
    yield();
}

void TForm1::openLink(const QString& url)
{
    // The links come from the network: only web addresses are opened.
    if (!remote::isWebLink(url))
        return;
    if (m_openUrl)
        m_openUrl(url);
    else
        QDesktopServices::openUrl(QUrl(url.trimmed()));
}

void TForm1::SpeedButton17Click(QObject*)
{
    SpeedButton17->hide();
    openLink(myurl);
    close();
}

void TForm1::Button26Click(QObject*)
{
    if (m_big.mainbox.isEmpty())
        return;
    const QString item = m_big.mainbox.first();
    const qsizetype comma = item.indexOf(QLatin1Char(','));
    if (comma < 0)
        return;
    m_button26Caption = item.left(comma) + QLatin1Char(',') + item.mid(comma + 1, 100).trimmed();
}

void TForm1::Button27Click(QObject*) { m_button27Caption.clear(); }

void TForm1::Button28Click(QObject*) { }

void TForm1::HotKeyPressed(qint64 id)
{
    const std::pair<int, void (TForm1::*)(QObject*)> table[] = {
        { MY_ID1, &TForm1::Button5Click },
        { MY_ID2, &TForm1::Button4Click },
        { MY_ID3, &TForm1::Button8Click },
        { MY_ID4, &TForm1::Button9Click },
        { MY_ID5, &TForm1::Button24Click },
        { MY_ID6, &TForm1::Button25Click },
        { MY_ID8, &TForm1::remove_screenClick },
    };
    for (const auto& [myId, op] : table) {
        if (myId != 0 && id == myId) {
            // Keys run one at a time in the order they came: a key pressed
            // while another is still at work (or while the table settles or
            // saves) waits its turn.
            defer([this, op = op] {
                Busy busy(*this);
                (this->*op)(this);
                yield();
            });
        }
    }
}

void TForm1::registerHotkeys()
{
    if (m_hotkeys)
        return;
    m_hotkeys = new GlobalHotkeys([this](int id) { HotKeyPressed(id); }, quintptr(winId()));
    // Identifiers are those of the table's key legend: F1 … F6 and F8.
    int* ids[7] = { &MY_ID1, &MY_ID2, &MY_ID3, &MY_ID4, &MY_ID5, &MY_ID6, &MY_ID8 };
    const int keys[7] = { 1, 2, 3, 4, 5, 6, 8 };
    for (int i = 0; i < 7; ++i)
        *ids[i] = m_hotkeys->add(0xB000 + keys[i], keys[i]) ? 0xB000 + keys[i] : 0;
}

void TForm1::releaseHotkeys()
{
    if (!m_hotkeys)
        return;
    m_hotkeys->releaseAll();
    delete m_hotkeys;
    m_hotkeys = nullptr;
}

int TForm1::hotkeyCount() const { return m_hotkeys ? m_hotkeys->count() : 0; }
