#include "tablewindow.h"

#include "analysis/composition.h"
#include "betlayout.h"
#include "bigroadband.h"
#include "bottombar.h"
#include "felt.h"
#include "globalkeys.h"
#include "keymap.h"
#include "lab/analysispanel.h"
#include "lowerband.h"
#include "playermessages.h"
#include "platform/soundboard.h"
#include "recordsview.h"
#include "refusals.h"
#include "remote/remoteconfig.h"
#include "remote/webfetch.h"
#include "settingsdialog.h"
#include "shoedialogs.h"
#include "soundcues.h"
#include "topbar.h"
#include "widgets/roadgrid.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLoggingCategory>
#include <QPixmapCache>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcRemote, "baccarat.remote")

using table::Part;
using table::Table;

TableWindow::TableWindow(QWidget* parent)
    : QMainWindow(parent)
{
    // Styled controls are drawn through pixmaps cached under a new key at
    // every repaint (the style sheet hands the style a fresh palette each
    // time), so the cache only ever fills with pictures never used again.
    // A small cache keeps that from growing the table's memory for hours.
    QPixmapCache::setCacheLimit(1024);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(1479, 958);
    buildViews();
    wireViews();

    m_roundTimer = new QTimer(this);
    m_roundTimer->setObjectName(controls::timerName(controls::Timer::Round));
    m_roundTimer->setInterval(m_table.tickInterval());
    connect(m_roundTimer, &QTimer::timeout, &m_table, &Table::tick);
    m_autoTimer = new QTimer(this);
    m_autoTimer->setObjectName(controls::timerName(controls::Timer::Auto));
    m_autoTimer->setInterval(m_table.autoTickInterval());
    connect(m_autoTimer, &QTimer::timeout, &m_table, &Table::autoTick);
    // The timers tick at the table's pace: a tick of the deal can be shorter
    // or longer than one of betting. A new interval restarts a running
    // timer, which only ever happens right after it ticked or a setting
    // changed.
    connect(&m_table, &Table::changed, this, [this] {
        if (m_roundTimer->interval() != m_table.tickInterval())
            m_roundTimer->setInterval(m_table.tickInterval());
        if (m_autoTimer->interval() != m_table.autoTickInterval())
            m_autoTimer->setInterval(m_table.autoTickInterval());
    });
}

TableWindow::~TableWindow() = default;

void TableWindow::buildViews()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("tableWindow"));
    central->setStyleSheet(QStringLiteral("#tableWindow { background: #101010; }"));
    // Every tooltip of the table looks alike; no style of a panel reaches it.
    setStyleSheet(QStringLiteral("QToolTip { background: #2b2214; color: #ffe9b0; border: 1px solid #e6c878;"
                                 " padding: 3px 6px; font-size: 14px; font-weight: normal; }"));
    setCentralWidget(central);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    m_topBar = new TopBar(m_table, m_controls, central);
    v->addWidget(m_topBar);
    m_bigRoad = new BigRoadBand(m_table, m_controls, this, central);
    v->addWidget(m_bigRoad);

    auto* row = new QWidget(central);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    m_playerFelt = new Felt(Felt::Side::Player, m_table, m_controls, row);
    h->addWidget(m_playerFelt, 22);
    m_bets = new BetLayout(m_table, m_controls, row);
    h->addWidget(m_bets, 32);
    m_bankerFelt = new Felt(Felt::Side::Banker, m_table, m_controls, row);
    h->addWidget(m_bankerFelt, 22);
    m_records = new RecordsView(m_table, m_controls, row);
    h->addWidget(m_records, 24);
    v->addWidget(row, 1);

    m_bottomBar = new BottomBar(m_table, m_controls, central);
    v->addWidget(m_bottomBar);
    m_lowerBand = new LowerBand(m_table, m_controls, central);
    v->addWidget(m_lowerBand);

    m_shoeDialogs = new ShoeDialogs(m_table, m_controls, this);
    m_keys = new KeyMap(m_table, m_controls, this);
    m_refusals = new Refusals(m_controls, this);
    m_sounds = new SoundCues(m_table, this);
    m_globalKeys = new GlobalKeys(m_table, this);
    m_messages = new PlayerMessages(this);

    TableCanvas::Pictures pictures;
    pictures.grids[0] = m_bigRoad->grid();
    for (int i = 1; i < 5; ++i)
        pictures.grids[std::size_t(i)] = m_lowerBand->grid(i);
    for (int i = 0; i < 6; ++i)
        pictures.predictions[std::size_t(i)] = m_lowerBand->prediction(i);
    pictures.player = m_playerFelt;
    pictures.banker = m_bankerFelt;
    m_canvas.attach(pictures);
    // The grids only show; the pointer's shape comes from what lies under them.
    for (RoadGrid* g : pictures.grids)
        g->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The dialogs follow the big road when the top bar comes and goes.
    m_bigRoad->installEventFilter(this);
}

void TableWindow::wireViews()
{
    auto refused = [this](const table::Refusal& why, Control where) { m_refusals->refused(why, where); };
    connect(m_bets, &BetLayout::refused, this, refused);
    connect(m_bottomBar, &BottomBar::refused, this, refused);
    connect(m_keys, &KeyMap::refused, this, refused);
    connect(m_lowerBand, &LowerBand::refused, this, refused);
    connect(m_bottomBar, &BottomBar::hint, m_refusals, &Refusals::say);
    connect(m_keys, &KeyMap::hint, m_refusals, &Refusals::say);
    connect(m_topBar, &TopBar::confirmed, m_refusals, &Refusals::confirm);
    connect(m_keys, &KeyMap::confirmed, m_refusals, &Refusals::confirm);

    connect(m_topBar, &TopBar::quitRequested, this, &QWidget::close);
    connect(m_topBar, &TopBar::settingsRequested, this, &TableWindow::openSettings);
    connect(m_keys, &KeyMap::settingsRequested, this, &TableWindow::openSettings);
    connect(m_topBar, &TopBar::scoreboardToggled, this, [this] { setLowerBandOverTable(!m_lowerBandShown); });
    connect(m_keys, &KeyMap::scoreboardToggled, this, [this] {
        if (m_smallScreen)
            setLowerBandOverTable(!m_lowerBandShown);
    });
    connect(m_keys, &KeyMap::topBarToggled, this, [this] { m_topBar->setBarShown(!m_topBar->barShown()); });
    connect(m_bottomBar, &BottomBar::analysisToggled, this, &TableWindow::toggleAnalysis);
    connect(m_keys, &KeyMap::analysisToggled, this, &TableWindow::toggleAnalysis);
    connect(m_lowerBand, &LowerBand::homePageRequested, this, [this] {
        m_table.useHomeLink();
        close();
    });
    connect(m_sounds->board(), &SoundBoard::outputChanged, this, [this](SoundBoard::Output o) {
        if (m_settings)
            m_settings->setNoAudioOutput(o == SoundBoard::Output::Off);
    });

    connect(&m_table, &Table::changed, this, [this](table::Parts parts) {
        // The task bar shows the program name (the window has no title bar).
        if ((parts & Part::Site) && windowTitle() != m_table.state().site.windowTitle)
            setWindowTitle(m_table.state().site.windowTitle);
    });
    setWindowTitle(m_table.state().site.windowTitle);
    connect(&m_table, &Table::questionAsked, m_messages, &PlayerMessages::ask);
    connect(&m_table, &Table::told, m_messages, &PlayerMessages::tell);
    connect(m_messages, &PlayerMessages::boxClosed, this, [this] {
        // Without a window manager the main window does not become active
        // again by itself, and the round loop only runs while it is active.
        activateWindow();
        raise();
    });
    connect(m_messages, &PlayerMessages::answered, &m_table, &Table::answer);
    connect(&m_table, &Table::linkOpened, this, &TableWindow::openLink);
    connect(&m_table, &Table::analysisChanged, this, &TableWindow::refreshAnalysis);
    // The close was accepted: the window closes as an event of its own.
    connect(&m_table, &Table::closeNow, this, [this] { QTimer::singleShot(0, this, [this] { close(); }); });
    connect(&m_table, &Table::exitRequested, this, &TableWindow::exitNow);
}

void TableWindow::setHooks(Hooks hooks)
{
    m_hooks = std::move(hooks);
    m_messages->setAsk(m_hooks.ask);
}

void TableWindow::setDirectory(const QString& dir, const QString& outsideConfig)
{
    m_table.openFolder(dir, outsideConfig);
}

// ---------------------------------------------------------------------------
// Start and end

void TableWindow::begin()
{
    m_globalKeys->grab(quintptr(winId()));
    connect(
        this, &TableWindow::configurationApplied, this,
        [this] {
            m_roundTimer->start();
            m_autoTimer->start();
            if (m_shown) {
                QTimer::singleShot(0, this, &TableWindow::startSession);
            } else {
                m_startOnShow = true;
                show();
            }
        },
        Qt::SingleShotConnection);
    fetchConfiguration();
}

void TableWindow::fetchConfiguration()
{
    // Without a server setting the table plays with the configuration
    // compiled in, read like a fetched one.
    const QString server = m_table.site().server;
    if (server.isEmpty()) {
        applyConfiguration(remote::builtInConfigText());
        return;
    }
    const QString url = server + QStringLiteral("/listbox4.txt");
    remote::fetchText(url, m_table.site().timeoutMs, this, [this, url](const remote::FetchResult& r) {
        if (!r.text)
            qCWarning(lcRemote).noquote() << "the table configuration could not be fetched from" << url + ":"
                                          << r.error + "; the table plays with what it had";
        applyConfiguration(r.text.value_or(QString()));
    });
}

void TableWindow::applyConfiguration(const QString& text)
{
    m_table.applyConfiguration(text);
    Q_EMIT configurationApplied();
}

void TableWindow::startSession()
{
    const QScreen* s = screen();
    const QRect geo = s ? s->geometry() : QRect(0, 0, 1920, 1080);
    if (geo.width() < 1920 || geo.height() < 1080) {
        m_lowerBand->hide();
        // Reached through its button instead (스코어보드).
        m_smallScreen = true;
        m_topBar->setScoreboardButton(true, m_lowerBandShown);
        // The window's least size drops now, not at the next layout pass:
        // the geometry below must not keep room for the band.
        centralWidget()->layout()->activate();
    }
    if (m_fullScreen) {
        // Without a window manager showFullScreen alone does not fill the screen.
        setGeometry(geo);
        showFullScreen();
    }
    m_table.start();
}

void TableWindow::endSession() { m_table.endSession(); }

// ---------------------------------------------------------------------------
// Questions, messages, links, the end of the process

void TableWindow::openLink(const QString& url)
{
    if (m_hooks.openUrl)
        m_hooks.openUrl(url);
    else
        QDesktopServices::openUrl(QUrl(url));
}

void TableWindow::exitNow(int status)
{
    m_globalKeys->release();
    std::fflush(stderr);
    if (m_hooks.exit)
        m_hooks.exit(status);
    else
        ::_exit(status);
}

// ---------------------------------------------------------------------------
// Window events

void TableWindow::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    placeOverlays();
    m_table.setWindowActive(isActiveWindow());
    if (!m_shown) {
        m_shown = true;
        // The sounds get ready once the window is on screen.
        QTimer::singleShot(0, m_sounds->board(), &SoundBoard::prepare);
        if (m_startOnShow)
            QTimer::singleShot(0, this, &TableWindow::startSession);
    }
}

void TableWindow::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    placeOverlays();
    placeLowerBand();
    m_keys->placeHelp();
}

void TableWindow::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange)
        m_table.setWindowActive(isActiveWindow());
}

void TableWindow::closeEvent(QCloseEvent* e)
{
    if (!m_table.requestClose()) {
        e->ignore();
        return;
    }
    m_table.closed();
    e->accept();
}

bool TableWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_bigRoad && (e->type() == QEvent::Move || e->type() == QEvent::Resize)) {
        placeOverlays();
        placeLowerBand();
    }
    return QMainWindow::eventFilter(watched, e);
}

void TableWindow::placeOverlays()
{
    m_shoeDialogs->place(m_bigRoad->mapTo(this, QPoint(0, 0)).y());
    m_bigRoad->placeNotices();
}

// ---------------------------------------------------------------------------
// The analysis, the settings, the lower band of small screens

AnalysisPanel* TableWindow::analysisPanel()
{
    if (!m_analysis) {
        m_analysis = new AnalysisPanel(m_bigRoad);
        m_controls.add(Control::AnalysisPanel, m_analysis);
        m_analysis->hide();
        m_bigRoad->hostOverlay(m_analysis);
    }
    return m_analysis;
}

void TableWindow::toggleAnalysis()
{
    analysisPanel();
    // One overlay over the big road at a time: the panel opening closes the
    // scoreboard band.
    if (m_analysis->isHidden() && m_lowerBandShown)
        setLowerBandOverTable(false);
    m_analysis->setVisible(m_analysis->isHidden());
    m_bottomBar->setAnalysisShown(!m_analysis->isHidden());
    m_analysis->raise();
    if (!m_analysis->isHidden())
        refreshAnalysis();
}

void TableWindow::refreshAnalysis()
{
    const std::vector<int>& shoe = m_table.state().shoe.cards;
    const auto cards = analysis::Composition::fromCodes(shoe);
    const std::optional<analysis::Odds> odds = cards ? analysis::exactOdds(*cards) : std::nullopt;
    const int left = int(shoe.size());
    m_bets->setHouseEdges(odds, left);
    if (!m_analysis || m_analysis->isHidden())
        return;
    m_analysis->setOdds(odds, left);
    const analysis::SessionHistory& history = m_table.history();
    const analysis::SessionSummary& session = history.summary();
    analysis::ShoeStats stats;
    if (!history.newShoe() && !session.shoes.empty())
        stats = session.shoes.back().stats;
    m_analysis->setShoe(m_table.shoeNumber(), stats, left);
    m_analysis->setSession(session);

    // The strategy page starts from the table's limits and what the player
    // holds, stakes on the table included, and replays the table's history.
    const table::Ledger& money = m_table.state().money;
    m_analysis->setTable({ .minBet = money.limits().minimum,
        .maxBet = money.limits().main,
        .tieMaxBet = money.limits().side,
        .bankroll = qint64(money.bankroll()) + money.stakes().total(),
        .rechargeLevel = money.limits().rechargeLevel,
        .historyPath = m_table.filePath(QStringLiteral("history.csv")),
        .coups = session.bankroll.size() });
}

void TableWindow::openSettings()
{
    if (!m_settings) {
        m_settings = new SettingsDialog(m_table, this);
        m_controls.add(Control::SettingsDialog, m_settings);
        m_settings->setNoAudioOutput(m_sounds->board()->output() == SoundBoard::Output::Off);
    }
    m_settings->showState();
    m_settings->open();
}

void TableWindow::setLowerBandOverTable(bool shown)
{
    // The lower band has a place in the layout only on a screen tall enough;
    // elsewhere it comes as a band over the big road, as the analysis panel
    // does: it leaves the layout for good the first time.
    m_lowerBandShown = shown && m_smallScreen;
    if (m_lowerBandShown && m_lowerBand->parentWidget() != this) {
        centralWidget()->layout()->removeWidget(m_lowerBand);
        m_lowerBand->setParent(this);
        m_lowerBand->setOverTable(m_bigRoad->height());
    }
    if (m_lowerBandShown && m_analysis && !m_analysis->isHidden())
        toggleAnalysis();
    placeLowerBand();
    m_topBar->setScoreboardButton(m_smallScreen, m_lowerBandShown);
}

void TableWindow::placeLowerBand()
{
    if (!m_smallScreen || m_lowerBand->parentWidget() != this)
        return;
    m_lowerBand->setVisible(m_lowerBandShown);
    if (!m_lowerBandShown)
        return;
    // Exactly over the big road, wherever the top bar leaves it, as the
    // analysis panel lies: what is under the big road stays in view.
    m_lowerBand->setGeometry(QRect(m_bigRoad->mapTo(this, QPoint(0, 0)), m_bigRoad->size()));
    m_lowerBand->raise();
}
