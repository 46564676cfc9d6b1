/*
 * Wires the table window's widgets to the table model and carries out what the model asks of the
 * window. Clicks, hotkeys and two one-second timers reach handlers that mostly make one call on
 * m_table; its signals come back to redraw the window, ask or tell the player something, open a
 * link, or end the process. The constructor builds and connects, FormCreate registers the hotkeys,
 * applies the configuration and starts the timers, and FormShow fits the window to the screen and
 * starts the table. Closing goes through closeEvent, where the table may refuse. The last part
 * lets the model draw, save and restore pictures by slot.
 */
#include "tform1.h"

#include "analysispanel.h"
#include "art.h"
#include "betting/amount.h"
#include "cards/cardcode.h"
#include "globalhotkeys.h"
#include "helpoverlay.h"
#include "soundboard.h"
#include "remote/remoteconfig.h"
#include "remote/webfetch.h"
#include "store/listfile.h"
#include "table/tablesteps.h"

#include <QLayout>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QPixmapCache>
#include <QScreen>
#include <QUrl>

#include <cstdio>
#include <unistd.h>

using betting::amountText;
using table::Area;
using table::Table;

// The order matters: buildLayout comes before the connections, which dereference the widget
// pointers, and showTable comes last, when there is something to show on. The timers are only
// created here; they do not run until FormCreate starts them.
TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent)
{
    // Styled controls are drawn through pixmaps cached under a new key at
    // every repaint (the style sheet hands the style a fresh palette each
    // time), so the cache only ever fills with pictures never used again.
    // A small cache keeps that from growing the table's memory for hours.
    QPixmapCache::setCacheLimit(1024);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(1479, 958);

    // The card back is kept in Image30 so that the six covers can be given the same picture once
    // the layout exists.
    Image30 = art::cardBack();
    buildLayout();
    for (Picture* c : cardBacks())
        c->setPicture(Image30);
    buildCues();
    // The analysis panel lies over the big road band while it is open; it is
    // made the first time it is wanted.
    Panel3->installEventFilter(this);

    // From here on the model drives the view: the handlers below do not redraw the table
    // themselves but change the model, and its changed signal leads to showTable.
    connect(&m_table, &Table::changed, this, &TForm1::showTable);
    connect(&m_table, &Table::questionAsked, this, &TForm1::askPlayer);
    connect(&m_table, &Table::told, this, &TForm1::tellPlayer);
    connect(&m_table, &Table::linkOpened, this, &TForm1::openLink);
    connect(&m_table, &Table::analysisChanged, this, &TForm1::refreshAnalysis);
    // The close was accepted: the window closes as an event of its own.
    connect(&m_table, &Table::closeNow, this, [this] { QTimer::singleShot(0, this, [this] { close(); }); });
    connect(&m_table, &Table::exitRequested, this, &TForm1::exitNow);

    connect(analysisButton, &QToolButton::clicked, this, [this] { analysisButtonClick(analysisButton); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(SpeedButton3); });
    // The captions fill most of the top bar and take its double clicks.
    connect(Panel41, &Panel::doubleClicked, this, [this] { Panel41DblClick(Panel41); });
    // findChildren looks at every depth but only at panels that exist now, so a caption added to
    // the bar later needs a connection of its own. Whichever panel is hit, Panel41 is passed as
    // the sender.
    for (Panel* p : Panel41->findChildren<Panel*>())
        connect(p, &Panel::doubleClicked, this, [this] { Panel41DblClick(Panel41); });
    connect(autogame1, &QToolButton::clicked, this, [this] { autogame1Click(autogame1); });
    connect(autogame11, &QToolButton::clicked, this, [this] { autogame1Click(autogame11); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(SpeedButton2); });
    connect(BitBtn2, &QToolButton::clicked, this, [this] { BitBtn2Click(BitBtn2); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(SpeedButton4); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(SpeedButton5); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(SpeedButton6); });
    connect(SpeedButton7, &QToolButton::clicked, this, [this] { SpeedButton7Click(SpeedButton7); });
    connect(SpeedButton8, &QToolButton::clicked, this, [this] { SpeedButton8Click(SpeedButton8); });
    connect(zero_betting, &QToolButton::clicked, this, [this] { zero_bettingClick(zero_betting); });
    connect(SpeedButton16, &QToolButton::clicked, this, [this] { SpeedButton16Click(SpeedButton16); });
    connect(SpeedButton17, &QToolButton::clicked, this, [this] { SpeedButton17Click(SpeedButton17); });
    // A bet area is a panel with a button inside it, and a click on either must place the chip.
    // Both are bound to one handler, passed as a member pointer, and each hands itself over as the
    // sender.
    auto bindArea = [this](Panel* area, QToolButton* inner, void (TForm1::*op)(QObject*)) {
        connect(area, &Panel::clicked, this, [this, area, op] { (this->*op)(area); });
        connect(inner, &QToolButton::clicked, this, [this, inner, op] { (this->*op)(inner); });
    };
    bindArea(Panel30, SpeedButton10, &TForm1::Panel30Click);
    bindArea(Panel29, SpeedButton9, &TForm1::Panel29Click);
    bindArea(Panel34, SpeedButton12, &TForm1::Panel34Click);
    bindArea(Panel32, SpeedButton11, &TForm1::Panel32Click);
    bindArea(Panel38, SpeedButton14, &TForm1::Panel38Click);
    bindArea(Panel36, SpeedButton13, &TForm1::Panel36Click);
    connect(Panel56, &Panel::clicked, this, [this] { Panel56Click(Panel56); });
    connect(SpeedButton15, &QToolButton::clicked, this, [this] { SpeedButton15Click(SpeedButton15); });
    // Entry i must belong to the same card as entry i of cardBacks(): the loop below pairs the two
    // lists by index alone.
    void (TForm1::*coverOps[6])(QObject*) = { &TForm1::cover1Click, &TForm1::cover2Click, &TForm1::cover3Click,
        &TForm1::cover4Click, &TForm1::cover5Click, &TForm1::cover6Click };
    const auto covers = cardBacks();
    // c and op are copied into each lambda, so a cover keeps its own handler after the loop's
    // variables and the local arrays are gone.
    for (int i = 0; i < 6; ++i)
        connect(covers[std::size_t(i)], &Picture::clicked, this,
            [this, c = covers[std::size_t(i)], op = coverOps[i]] { (this->*op)(c); });
    // The player's settings go to the table as they change.
    connect(SpinEdit6, &QSpinBox::valueChanged, this, [this](int v) { m_table.setBettingTime(v); });
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) { m_table.setAutoCut(on); });
    connect(CheckBox3, &QCheckBox::toggled, this, [this](bool on) { m_table.setAutoStart(on); });
    connect(TrackBar1, &QSlider::valueChanged, this, [this](int v) { m_table.setCutPosition(v); });

    // Both timers fire once a second and are children of the window, which deletes them. Timer1
    // leads to the table's tick() and Timer2 to its autoTick().
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(Timer1); });
    Timer2 = new QTimer(this);
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(Timer2); });
    buildPlayAids();
    nameWidgets();

    showTable();
}

// GlobalHotkeys is held by a plain pointer with no Qt parent, so it has to be deleted here. If the
// hotkeys were released earlier, this does nothing.
TForm1::~TForm1() { releaseHotkeys(); }

void TForm1::setDirectory(const QString& dir) { m_table.openFolder(dir); }

// ---------------------------------------------------------------------------
// Questions, messages, links, the end of the process

void TForm1::askPlayer(table::Question question, const QString& text)
{
    // Only the Start question can be answered No; the others offer Cancel as the way out.
    const QMessageBox::StandardButtons buttons = question == table::Question::Start
        ? QMessageBox::Yes | QMessageBox::No
        : QMessageBox::Yes | QMessageBox::Cancel;
    // Captures the question by value because the answer arrives after askPlayer has returned, from
    // the timer or from the box's finished signal.
    auto deliver = [this, question](QMessageBox::StandardButton answer) {
        // Without a window manager the main window does not become active
        // again by itself, and the round loop only runs while it is active.
        activateWindow();
        raise();
        // Whatever is neither Yes nor No counts as Cancel, so a box that ends without a known
        // button never passes for consent.
        const table::Answer a = answer == QMessageBox::Yes ? table::Answer::Yes
            : answer == QMessageBox::No                    ? table::Answer::No
                                                           : table::Answer::Cancel;
        m_table.answer(question, a);
    };
    if (m_ask) {
        // Asked once the event under way is over and shown, as a box would be.
        QTimer::singleShot(0, this, [this, deliver, text, buttons] { deliver(m_ask(text, buttons)); });
        return;
    }
    // Shown without waiting for it: the answer is an event of its own.
    auto* box = new QMessageBox(QMessageBox::Question, windowTitle(), text, buttons, this);
    // Keeps Qt from reading markup into the text: a "<" in a message is shown as it is.
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Yes);
    // The box deletes itself once closed, and only after control is back in the event loop, so the
    // finished handler can still ask it which button was clicked.
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(
        box, &QMessageBox::finished, this, [deliver, box](int) { deliver(box->standardButton(box->clickedButton())); });
    box->open();
}

// Gathers messages into one box. If one event reports three texts, the first makes the list one
// long and posts the timer, the second and third only join the list, and the player sees a single
// box with blank lines between them.
void TForm1::tellPlayer(const QString& text)
{
    m_toTell << text;
    if (m_toTell.size() > 1)
        return;
    // One message, once the event under way is over, for all it found.
    QTimer::singleShot(0, this, [this] {
        const QString all = m_toTell.join(QStringLiteral("\r\n\r\n"));
        // Cleared before anything is shown, so that a text arriving while the message is up starts
        // a new batch with a timer of its own. Left filled, the list would never be one long again
        // and no later message would appear.
        m_toTell.clear();
        if (m_ask) {
            m_ask(all, QMessageBox::Ok);
            return;
        }
        auto* box = new QMessageBox(QMessageBox::Information, windowTitle(), all, QMessageBox::Ok, this);
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        connect(box, &QMessageBox::finished, this, [this] {
            activateWindow();
            raise();
        });
        box->open();
    });
}

void TForm1::openLink(const QString& url)
{
    if (m_openUrl)
        m_openUrl(url);
    else
        QDesktopServices::openUrl(QUrl(url));
}

// _exit ends the process without running destructors or flushing stdio, so the hotkeys are
// released and stderr is flushed by hand first. With m_exit set the call can return, and the
// window lives on without its hotkeys.
void TForm1::exitNow(int status)
{
    releaseHotkeys();
    std::fflush(stderr);
    if (m_exit)
        m_exit(status);
    else
        ::_exit(status);
}

// ---------------------------------------------------------------------------
// Window events

void TForm1::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    placeCards();
    // Tells the table the state at the time of showing; later changes reach it through
    // changeEvent.
    m_table.setWindowActive(isActiveWindow());
    // A window can be shown many times, but the sounds and FormShow are started only at the first
    // showing.
    if (!m_shown) {
        m_shown = true;
        // The sounds get ready once the window is on screen.
        QTimer::singleShot(0, m_sound, &SoundBoard::prepare);
        // Posted rather than called, because FormShow changes the geometry and may show the window
        // again, which should not happen inside the show event.
        if (m_formShowOnShow)
            QTimer::singleShot(0, this, [this] { FormShow(this); });
    }
}

void TForm1::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    placeCards();
    placeBoard();
    if (m_help && m_help->isVisible())
        m_help->place();
}

void TForm1::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange)
        m_table.setWindowActive(isActiveWindow());
}

// Every close() passes through here. When the table refuses, the event is ignored and the window
// stays open; if the table later accepts, its closeNow signal calls close() and this runs again.
void TForm1::closeEvent(QCloseEvent* e)
{
    bool canClose = false;
    FormCloseQuery(this, canClose);
    if (!canClose) {
        e->ignore();
        return;
    }
    FormClose(this);
    e->accept();
}

// ---------------------------------------------------------------------------
// Session

void TForm1::FormCreate(QObject*)
{
    // Lets mouse events pass through the road grids to the widget beneath them.
    for (RoadGrid* g : grids())
        g->setAttribute(Qt::WA_TransparentForMouseEvents);
    registerHotkeys();
    // Comes before the timers start, so that the first tick already finds the configuration
    // applied.
    get_webClick(this);
    Timer1->start();
    Timer2->start();
}

void TForm1::FormShow(QObject*)
{
    const QScreen* s = screen();
    // Without a known screen the size is taken as 1920 by 1080, which just passes the test below
    // and keeps the lower band.
    const QRect geo = s ? s->geometry() : QRect(0, 0, 1920, 1080);
    // One short side is enough: 1920 by 1080 keeps the band, while 1920 by 1000 and 1366 by 768
    // both hide it.
    if (geo.width() < 1920 || geo.height() < 1080) {
        Panel5->hide();
        // Reached through its button instead (스코어보드).
        m_smallScreen = true;
        showPlayAids();
        // The window's least size drops now, not at the next layout pass:
        // the geometry below must not keep room for the band.
        centralWidget()->layout()->activate();
    }
    if (m_fullScreen) {
        // Without a window manager showFullScreen alone does not fill the screen.
        setGeometry(geo);
        showFullScreen();
    }
    // Comes last, so play begins in a window that already has its final layout and size.
    m_table.start();
}

void TForm1::FormCloseQuery(QObject*, bool& CanClose) { CanClose = m_table.requestClose(); }

void TForm1::FormClose(QObject*) { m_table.closed(); }

void TForm1::FormDestroy(QObject*) { releaseHotkeys(); }

void TForm1::sessionEnd() { m_table.endSession(); }

// Takes the same path as any other close, so the table can still refuse it.
void TForm1::SpeedButton3Click(QObject*) { close(); }

void TForm1::Panel41DblClick(QObject*)
{
    // Only hidden, not deleted: Button21Click brings the same panel back.
    Panel41->hide();
    showPlayAids();
}

// ---------------------------------------------------------------------------
// Round loop, shoe, coup

void TForm1::Timer1Timer(QObject*) { m_table.tick(); }
void TForm1::Timer2Timer(QObject*) { m_table.autoTick(); }
void TForm1::SpeedButton2Click(QObject*) { m_table.startPlay(); }
void TForm1::autogame1Click(QObject*) { m_table.toggleRunning(); }
// Here and in the handlers like it, a TableSteps is made for one call and dropped; whatever the
// step changes has to live in m_table.
void TForm1::SpeedButton1Click(QObject*) { table::TableSteps(m_table).buildShoe(); }
void TForm1::BitBtn2Click(QObject*) { m_table.confirmCut(); }
void TForm1::BitBtn1Click(QObject*) { table::TableSteps(m_table).burn(); }
void TForm1::Button1Click(QObject*) { table::TableSteps(m_table).deal(); }
void TForm1::Button2Click(QObject*) { table::TableSteps(m_table).showOpeningFaces(); }
void TForm1::Button22Click(QObject*) { table::TableSteps(m_table).animateDeal(); }
void TForm1::Button3Click(QObject*) { table::TableSteps(m_table).showPlayerThird(); }
void TForm1::Button17Click(QObject*) { table::TableSteps(m_table).showBankerThird(); }
void TForm1::Button19Click(QObject*) { table::TableSteps(m_table).clearCards(); }
// Covers are numbered from 1 and the table's cards from 0, so cover1 turns card 0 and cover6 turns
// card 5.
void TForm1::cover1Click(QObject*) { m_table.turn(0); }
void TForm1::cover2Click(QObject*) { m_table.turn(1); }
void TForm1::cover3Click(QObject*) { m_table.turn(2); }
void TForm1::cover4Click(QObject*) { m_table.turn(3); }
void TForm1::cover5Click(QObject*) { m_table.turn(4); }
void TForm1::cover6Click(QObject*) { m_table.turn(5); }

// ---------------------------------------------------------------------------
// Bets and bankroll

void TForm1::SpeedButton4Click(QObject*) { sayRefusal(m_table.chooseChip(1000), SpeedButton4); }
void TForm1::SpeedButton5Click(QObject*) { sayRefusal(m_table.chooseChip(10000), SpeedButton5); }
void TForm1::SpeedButton6Click(QObject*) { sayRefusal(m_table.chooseChip(100000), SpeedButton6); }
void TForm1::SpeedButton7Click(QObject*) { sayRefusal(m_table.chooseChip(1000000), SpeedButton7); }
void TForm1::SpeedButton8Click(QObject*) { sayRefusal(m_table.chooseChip(10000000), SpeedButton8); }

void TForm1::Panel30Click(QObject*) { placeChip(Area::Player); }
void TForm1::Panel29Click(QObject*) { placeChip(Area::Banker); }
void TForm1::Panel34Click(QObject*) { placeChip(Area::Tie); }
void TForm1::Panel32Click(QObject*) { placeChip(Area::Super6); }
void TForm1::Panel38Click(QObject*) { placeChip(Area::PlayerPair); }
void TForm1::Panel36Click(QObject*) { placeChip(Area::BankerPair); }
void TForm1::SpeedButton15Click(QObject*) { placeChip(Area::Picture); }

void TForm1::Panel56Click(QObject* Sender)
{
    SpeedButton15Click(Sender);
    // repaint() draws at once, while update() would wait for the event loop.
    repaint();
}

void TForm1::zero_bettingClick(QObject*) { sayRefusal(m_table.cancelStakes(), zero_betting); }

void TForm1::Button21Click(QObject*)
{
    // Takes the bar out of the layout's parent and lays it over the whole window. setParent()
    // hides a widget, so show() is needed even if the bar was visible, and raise() puts it above
    // its new siblings.
    Panel41->setParent(this);
    Panel41->setGeometry(rect());
    Panel41->show();
    Panel41->raise();
}

void TForm1::mycashChange(QObject*) { cash1->setText(amountText(m_table.state().money.bankroll())); }

void TForm1::SpeedButton16Click(QObject*)
{
    sayRefusal(m_table.recharge(), SpeedButton16);
    repaint();
}

void TForm1::Button20Click(QObject*) { table::TableSteps(m_table).refill(); }
void TForm1::Button18Click(QObject*) { table::TableSteps(m_table).settle(); }

// ---------------------------------------------------------------------------
// Scoreboard

void TForm1::Button4Click(QObject*) { m_table.record(roads::Entry::Banker); }
void TForm1::Button5Click(QObject*) { m_table.record(roads::Entry::Player); }
void TForm1::Button8Click(QObject*) { m_table.record(roads::Entry::Super6); }
void TForm1::Button9Click(QObject*) { m_table.record(roads::Entry::Tie); }
void TForm1::Button6Click(QObject*) { table::TableSteps(m_table).stepBeadPlate(roads::RedDisc); }
void TForm1::Button7Click(QObject*) { table::TableSteps(m_table).stepBeadPlate(roads::BlueDisc); }
void TForm1::Button10Click(QObject*) { table::TableSteps(m_table).stepBeadPlate(roads::GreenStar); }
void TForm1::Button11Click(QObject*) { table::TableSteps(m_table).stepDerivedRoad(0, 0); }
void TForm1::Button12Click(QObject*) { table::TableSteps(m_table).stepDerivedRoad(0, 1); }
void TForm1::Button13Click(QObject*) { table::TableSteps(m_table).stepDerivedRoad(1, 0); }
void TForm1::Button14Click(QObject*) { table::TableSteps(m_table).stepDerivedRoad(1, 1); }
void TForm1::Button15Click(QObject*) { table::TableSteps(m_table).stepDerivedRoad(2, 0); }
void TForm1::Button16Click(QObject*) { table::TableSteps(m_table).stepDerivedRoad(2, 1); }
void TForm1::Button24Click(QObject*) { m_table.takeBackNewest(); }
void TForm1::Button25Click(QObject*) { m_table.emptyLists(); }
void TForm1::draw_allClick(QObject*) { table::TableSteps(m_table).redraw(); }
void TForm1::remove_screenClick(QObject*) { m_table.clearTable(); }

// ---------------------------------------------------------------------------
// Persistence

void TForm1::savefClick(QObject*) { table::TableSteps(m_table).save(); }
void TForm1::openfClick(QObject*) { table::TableSteps(m_table).restore(); }
void TForm1::save_numsClick(QObject*) { table::TableSteps(m_table).saveCursors(); }
void TForm1::open_numsClick(QObject*) { table::TableSteps(m_table).restoreCursors(); }
void TForm1::save_picClick(QObject*) { table::TableSteps(m_table).savePictures(); }
void TForm1::reset_but_mycashClick(QObject*) { table::TableSteps(m_table).reset(); }
void TForm1::en_pass_buttonClick(QObject*) { }
void TForm1::de_pass_buttonClick(QObject*) { }

// ---------------------------------------------------------------------------
// Remote configuration, links, developer buttons

QString TForm1::GetWebPage(const QString& Url) { return remote::fetchText(Url, m_table.site().timeoutMs); }

void TForm1::get_webClick(QObject*)
{
    // Without a server setting the table plays with the configuration compiled
    // in, read like a fetched one.
    const QString server = m_table.site().server;
    // The path brings its own slash, so the server setting is expected without one at its end.
    m_table.applyConfiguration(
        server.isEmpty() ? remote::builtInConfigText() : GetWebPage(server + QStringLiteral("/listbox4.txt")));
}

void TForm1::SpeedButton17Click(QObject*)
{
    // Must come before close(), which runs closeEvent, and with it the table's requestClose(),
    // before it returns.
    m_table.useHomeLink();
    close();
}

void TForm1::Button26Click(QObject*) { }
void TForm1::Button27Click(QObject*) { }
void TForm1::Button28Click(QObject*) { }

// ---------------------------------------------------------------------------
// Global hotkeys

void TForm1::HotKeyPressed(qint64 id)
{
    // Built at each key press, because the MY_ID values are only known once registerHotkeys has
    // run and go back to 0 when a key could not be registered.
    const std::pair<int, void (TForm1::*)(QObject*)> keys[] = {
        { MY_ID1, &TForm1::Button5Click },
        { MY_ID2, &TForm1::Button4Click },
        { MY_ID3, &TForm1::Button8Click },
        { MY_ID4, &TForm1::Button9Click },
        { MY_ID5, &TForm1::Button24Click },
        { MY_ID6, &TForm1::Button25Click },
        { MY_ID8, &TForm1::remove_screenClick },
    };
    // An identifier of 0 marks a key that was not obtained. Without the first test, an id of 0
    // would set off every such key's action.
    for (const auto& [myId, op] : keys)
        if (myId != 0 && id == myId)
            (this->*op)(this);
}

void TForm1::registerHotkeys()
{
    // Registers once; a second call changes nothing until releaseHotkeys has cleared the pointer.
    if (m_hotkeys)
        return;
    m_hotkeys = new GlobalHotkeys([this](int id) { HotKeyPressed(id); }, quintptr(winId()));
    // Identifiers are those of the table's key legend: F1 … F6 and F8.
    int* ids[7] = { &MY_ID1, &MY_ID2, &MY_ID3, &MY_ID4, &MY_ID5, &MY_ID6, &MY_ID8 };
    const int keys[7] = { 1, 2, 3, 4, 5, 6, 8 };
    // ids and keys run in step, and 7 is left out of both. F1 gets 0xB001 and F8 gets 0xB008; a
    // key that add() turns down gets 0, which HotKeyPressed passes over.
    for (int i = 0; i < 7; ++i)
        *ids[i] = m_hotkeys->add(0xB000 + keys[i], keys[i]) ? 0xB000 + keys[i] : 0;
}

// Called from the destructor, FormDestroy and exitNow, in whatever order they come. Setting the
// pointer to null makes the later calls harmless and brings hotkeyCount back to 0.
void TForm1::releaseHotkeys()
{
    if (!m_hotkeys)
        return;
    m_hotkeys->releaseAll();
    delete m_hotkeys;
    m_hotkeys = nullptr;
}

int TForm1::hotkeyCount() const { return m_hotkeys ? m_hotkeys->count() : 0; }

// ---------------------------------------------------------------------------
// The canvas

Picture* TForm1::slotPicture(Slot slot) const
{
    // Depends on the order of the Slot values: grids first, then predictions, then cards. Cards
    // are tested first because each test has no upper limit; the other way round, a card slot
    // would index past the end of the six predictions. The slot two after Card1 gives index 2,
    // which is Image33. A grid slot gives null.
    const int i = int(slot);
    if (slot >= Slot::Card1)
        return cardPictures()[std::size_t(i - int(Slot::Card1))];
    if (slot >= Slot::Prediction1)
        return predictionPictures()[std::size_t(i - int(Slot::Prediction1))];
    return nullptr;
}

void TForm1::paintMark(int grid, int column, int row, int picture)
{
    // Grid 0 is DrawGrid1 and grid 4 is DrawGrid5. The index is not checked, so the caller must
    // keep it in that range.
    grids()[std::size_t(grid)]->paintMark(column, row, art::mark(picture));
}

void TForm1::clearGrid(int grid) { grids()[std::size_t(grid)]->clearMarks(); }

bool TForm1::showStored(Slot slot, const QByteArray& bitmap)
{
    // Decoded before anything is touched: bytes that give no image return false and leave the
    // window as it was.
    const QImage img = QImage::fromData(bitmap, "BMP");
    if (img.isNull())
        return false;
    // The slot's value serves directly as the grid index, so the grid slots must come first in the
    // enum and count from 0.
    if (slot <= Slot::Grid5) {
        grids()[std::size_t(slot)]->drawStored(img);
        return true;
    }
    slotPicture(slot)->setPicture(img);
    // The picture no longer comes from a card code, so the remembered code must go; left in place,
    // it would claim that the old face is still showing.
    if (slot >= Slot::Card1)
        m_shownFace[std::size_t(int(slot) - int(Slot::Card1))] = -1;
    return true;
}

// The counterpart of showStored: a grid gives a snapshot of itself, any other slot the picture it
// holds.
QByteArray TForm1::bitmap(Slot slot)
{
    if (slot <= Slot::Grid5)
        return store::bitmapBytes(grids()[std::size_t(slot)]->snapshot());
    return store::bitmapBytes(slotPicture(slot)->picture());
}

// A cheap way to tell whether a slot has changed without encoding its bitmap. Grids count their
// own generations and pictures use Qt's cache key, so a value means something only next to an
// earlier one from the same slot.
quint64 TForm1::version(Slot slot)
{
    if (slot <= Slot::Grid5)
        return grids()[std::size_t(slot)]->generation();
    return quint64(slotPicture(slot)->picture().cacheKey());
}

// Has three results: no bytes at all mean no blue mark, bytes that cannot be decoded give nullopt,
// and a readable picture gives true or false by its colours.
std::optional<bool> TForm1::showsBlueMark(const QByteArray& bitmap)
{
    if (bitmap.isEmpty())
        return false;
    const QImage img = QImage::fromData(bitmap, "BMP");
    if (img.isNull())
        return std::nullopt;
    // The mark's colour: more strongly blue pixels than red ones.
    qint64 red = 0, blue = 0;
    const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            // Only the lead of one colour over the other beyond 60 counts. A pixel with red 200
            // and blue 40 adds 100 to red and nothing to blue; white, grey and black have no lead
            // and add nothing, so background and outlines do not sway the result.
            red += qMax(0, qRed(p) - qBlue(p) - 60);
            blue += qMax(0, qBlue(p) - qRed(p) - 60);
        }
    // A tie, such as a blank picture with both sums at 0, counts as not blue.
    return blue > red;
}
