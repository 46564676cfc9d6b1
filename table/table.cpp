// The table's events: set-up, the session and its questions, the round
// loop, the player's bets, the preferences and the scoreboard's commands.
// The shoe, the coup and the saved table are in table_coup.cpp.
#include "table.h"

#include "cards/cardcode.h"
#include "cards/coup.h"
#include "remote/remoteconfig.h"
#include "roundloop.h"

#include <QLoggingCategory>

#include <algorithm>
#include <limits>
#include <random>

// The table's own files, its history and config.ini.
Q_LOGGING_CATEGORY(lcTable, "baccarat.table")

namespace table {

namespace {
    const QString kStartQuestion
        = QStringLiteral("[게임방식 선택]\r\n\r\n1. 새게임출발시- \"Yes\" \r\n2. 이전게임연장시- \"No\"\r\n\r\n"
                         "둘중 하나를 선택하세요!");
    const QString kCloseQuestion = QStringLiteral("게임을 종료하시겠습니까?");
    const QString kNothingToContinue = QStringLiteral("이어서 할 저장된 게임이 없습니다 · 새 게임을 시작합니다");
} // namespace

Table::Table(Canvas& canvas, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_canvas(canvas)
    , m_scheduler(scheduler)
    , m_store(canvas,
          { .report = [this](const QString& log, const QString& tell) { reportProblem(log, tell); },
              .heldCoups = [this] { return m_history.heldBytes(); },
              .tableCommitted = [this] { tableCommitted(); } })
    , m_roads(canvas)
    , m_rng(std::random_device {}())
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    m_store.setSealKey(m_site.sealKey);
    m_s.site.contact = m_site.contact;
}

Table::~Table() = default;

int Table::dealTickMsOf(Pace pace, DealSpeed speed)
{
    // The deal's pauses at the table's own pace, 300 ms at the normal speed,
    // set the deal's share of a tick.
    return tickMs(pace) * pauseOf(speed) / pauseOf(DealSpeed::Normal);
}

int Table::tickInterval() const
{
    const Preferences& p = m_s.preferences;
    return m_s.round.bettingOpen ? tickMs(p.pace) : dealTickMsOf(p.pace, p.dealSpeed);
}

int Table::pauseOf(DealSpeed speed)
{
    switch (speed) {
    case DealSpeed::Slow:
        return 450;
    case DealSpeed::Fast:
        return 150;
    case DealSpeed::Normal:
        break;
    }
    return 300;
}

Phase Table::phase() const
{
    // The same conditions as the round loop's guard, in the order a player
    // reads them: a shoe being prepared, a pause, a window in the background
    // or a question open.
    if (!m_s.session.loaded || m_s.shoe.cutOpen || m_s.shoe.burnOpen || !m_s.round.statusShown)
        return Phase::Preparing;
    if (!m_s.round.running)
        return Phase::Paused;
    if (!m_s.session.windowActive || m_s.session.question)
        return Phase::Waiting;
    return m_s.round.bettingOpen ? Phase::Betting : Phase::Dealing;
}

int Table::shoeNumber() const
{
    // The history numbers each new shoe one above the newest shoe played.
    const analysis::SessionSummary& session = m_history.summary();
    const int newest = session.shoes.empty() ? 1 : session.shoes.back().number;
    return m_history.newShoe() && !session.shoes.empty() ? newest + 1 : newest;
}

bool Table::lastBettingOfShoe() const
{
    return m_s.round.bettingOpen && m_s.session.loaded && int(m_s.shoe.cards.size()) < cards::kMinCardsToDeal;
}

// ---------------------------------------------------------------------------
// Set-up

void Table::openFolder(const QString& dir, const QString& outsideConfig)
{
    event([&] {
        m_store.setFolder(dir);
        // A save that a kill interrupted is finished or discarded before
        // anything in the folder is read.
        const store::Recovery r = store::recoverTransaction(dir, isTableFile);
        if (r.outcome == store::Recovery::Finished)
            qCWarning(
                lcTable, "finished the save that was interrupted (%s)", qPrintable(r.names.join(QStringLiteral(", "))));
        else if (r.outcome == store::Recovery::Discarded)
            qCWarning(lcTable, "discarded an unfinished save; the table is the one saved before it");
        // Each line starts with the name of what was moved aside.
        for (const QString& line : r.problems)
            reportProblem(line, TableStore::movedAsideText(line.section(QLatin1Char(' '), 0, 0)));
        m_store.clearObstacles();
        m_history = analysis::SessionHistory(dir);
        reportHistory(m_history.recover());
        const bool outside = !outsideConfig.isEmpty();
        const QString config = outside ? outsideConfig : filePath(QStringLiteral("config.ini"));
        QList<store::SiteSettings::Problem> problems;
        m_site = store::SiteSettings::load(
            config, &problems, outside ? store::SiteSettings::Kind::Outside : store::SiteSettings::Kind::TableFolders);
        for (const store::SiteSettings::Problem& p : problems)
            qCWarning(lcTable).noquote() << p.describe(config);
        m_store.setSealKey(m_site.sealKey);
        m_s.site.contact = m_site.contact;
        if (m_store.readPreferences(m_s.preferences))
            m_pauseMs = dealPauseMs();
    });
}

void Table::reportMovedAside(const QString& line)
{
    event([&] { reportProblem(line, TableStore::movedAsideText(line.section(QLatin1Char(' '), 0, 0))); });
}

void Table::setWindowActive(bool active)
{
    if (active == m_s.session.windowActive)
        return;
    event([&] { m_s.session.windowActive = active; });
}

void Table::applyConfiguration(const QString& text)
{
    event([&] {
        const remote::RemoteConfig c = remote::parseConfig(text);
        Site& site = m_s.site;
        Limits& limits = m_s.money.limits();
        site.configLines = c.lines;
        // Applied in order until the first line that cannot be used.
        if (!c.programName)
            return;
        site.programName = *c.programName;
        // The task bar shows the program name (the window has no title bar).
        site.windowTitle = *c.programName;
        if (!c.homePage)
            return;
        site.homePage = *c.homePage;
        if (!c.exitLink)
            return;
        site.exitLink = *c.exitLink;
        if (!c.minimumStake)
            return;
        limits.minimum = *c.minimumStake;
        if (!c.mainLimit)
            return;
        limits.main = *c.mainLimit;
        if (!c.sideLimit)
            return;
        limits.side = *c.sideLimit;
        if (!c.rechargeLevel)
            return;
        limits.rechargeLevel = *c.rechargeLevel;
    });
}

// ---------------------------------------------------------------------------
// The session

void Table::ask(Question question, const QString& text)
{
    m_s.session.question = question;
    Q_EMIT questionAsked(question, text);
}

void Table::start()
{
    event([&] {
        clearCards();
        ask(Question::Start, kStartQuestion);
    });
}

void Table::answer(Question question, Answer answer)
{
    if (m_s.session.question != question)
        return;
    event([&] {
        m_s.session.question.reset();
        if (question == Question::Start) {
            // Nothing saved to continue (a first run): a new game, said so.
            const bool continued = answer != Answer::Yes && m_store.holdsSavedTable();
            if (answer != Answer::Yes && !continued)
                tellPlayer(kNothingToContinue);
            if (!continued) {
                // A new game: a fresh table with the player's settings, then
                // a deal that finds the shoe empty and prepares a new one.
                m_s.shoe.lastCoup = false;
                resetAndRestore();
                deal();
            } else {
                restore();
                m_s.round.statusShown = true;
                m_s.round.status = kBettingStatus;
                m_s.round.running = true;
                openBetting();
            }
            return;
        }
        if (answer != Answer::Yes) {
            // Refused: the table plays on, also when it was paused before.
            m_closeInProgress = false;
            m_s.session.closing = false;
            m_s.round.running = true;
            return;
        }
        saveAfterAccepted();
        m_closeAccepted = true;
        Q_EMIT closeNow();
    });
}

void Table::closeOrder()
{
    // One save for the whole close: the pictures, the settled coup and the
    // table reach the disk together.
    m_store.begin();
    m_s.session.closing = true;
    if (m_s.session.loaded)
        savePictures();
    if (m_s.round.bettingOpen || !m_s.coup.pending || m_s.money.stakes().total() <= 0) {
        // Betting, or no coup lies dealt and unsettled (not dealt yet, or
        // settled already), or nothing is staked on it: the stakes go back.
        refund();
        m_s.round.running = false;
    } else {
        // A coup has been dealt and not yet settled: settle it now. This is
        // the loop's settlement: its step marker says so, and the loop does
        // not settle the coup again when the close is refused. Its cards are
        // turned face up first, so the result is never shown over backs.
        revealCoup();
        m_s.round.countdown = 3;
        m_s.round.marker = Marker::Settled;
        settle();
        m_s.round.running = true;
    }
    if (m_s.session.loaded)
        save();
    m_s.round.running = false;
    m_store.end();
}

void Table::saveAfterAccepted()
{
    // The scoreboard can change while the question is open (the hotkeys
    // work then); what changed is saved too.
    if (!m_s.session.loaded)
        return;
    m_store.begin();
    savePictures();
    save();
    m_store.end();
}

bool Table::requestClose()
{
    if (m_closeAccepted)
        return true;
    if (m_closeInProgress)
        return false;
    bool now = false;
    event([&] {
        m_closeInProgress = true;
        closeOrder();
        if (m_s.session.homeLinkUsed) {
            m_closeAccepted = true;
            now = true;
            return;
        }
        ask(Question::Close, kCloseQuestion);
    });
    return now;
}

void Table::closed()
{
    // The links come from the network: only web addresses are opened.
    const QString& exitLink = m_s.site.exitLink;
    if (exitLink.size() > 5 && remote::isWebLink(exitLink))
        Q_EMIT linkOpened(exitLink.trimmed());
}

bool Table::homeLinkConfigured() const { return remote::isWebLink(m_s.site.homePage); }

void Table::useHomeLink()
{
    event([&] {
        m_s.session.homeLinkUsed = true;
        if (homeLinkConfigured())
            Q_EMIT linkOpened(m_s.site.homePage.trimmed());
    });
}

void Table::endSession()
{
    event([&] {
        if (m_closeInProgress) {
            // The close already settled or refunded and saved; save what the
            // hotkeys may have changed since.
            saveAfterAccepted();
        } else if (m_s.session.loaded) {
            m_closeInProgress = true;
            closeOrder();
        }
    });
    Q_EMIT exitRequested(0);
}

// ---------------------------------------------------------------------------
// The round loop

void Table::tick()
{
    // The loop counts only in the phases it plays; anything else (a shoe
    // being prepared, a pause, the window in the background or a question
    // open) makes it wait.
    const Phase p = phase();
    if (p != Phase::Betting && p != Phase::Dealing)
        return;
    event([&] { roundLoopTick(); });
}

void Table::roundLoopTick()
{
    switch (countSecond(m_s.round)) {
    case Marker::BetsClosed:
        // The stakes are final.
        m_s.money.closeBets();
        Q_EMIT happened(Happening::BetsClosed);
        break;
    case Marker::TableCleared:
        clearCards();
        break;
    case Marker::BettingReopened:
        openBetting();
        break;
    case Marker::Settled:
        // Only a coup that was dealt is settled (after the scoreboard was
        // cleared in the middle of a deal there is none).
        if (m_s.coup.pending)
            settle();
        break;
    case Marker::Dealt:
        deal();
        break;
    case Marker::OpeningCardsTurned:
        for (int p : { 0, 1, 3, 4 })
            turn(p);
        break;
    case Marker::PlayerThirdShown:
        showPlayerThird();
        break;
    case Marker::PlayerThirdTurned:
        turn(2);
        break;
    case Marker::BankerThirdShown:
        showBankerThird();
        break;
    case Marker::BankerThirdTurned:
        turn(5);
        break;
    default:
        break;
    }
}

void Table::openBetting()
{
    m_s.round.bettingOpen = true;
    // Betting is open again: the last coup's results leave the areas.
    m_s.coup.outcomes = {};
}

void Table::autoTick()
{
    event([&] {
        ShoeState& shoe = m_s.shoe;
        if (shoe.autoCut && shoe.cutOpen) {
            const int n = shoe.autoCutCount - 1;
            shoe.autoCutCount = n;
            if (n < 1) {
                shoe.autoCutCount = 5;
                confirmCut();
            }
        }
        if (shoe.autoStart && shoe.burnOpen && shoe.startShown)
            startPlay();
    });
}

void Table::startPlay()
{
    event([&] {
        m_s.shoe.burnOpen = false;
        m_s.round.statusShown = true;
        m_s.round.status = kBettingStatus;
        m_s.round.running = true;
        openBetting();
        // The shoe as it is dealt from: burnt and trimmed.
        Q_EMIT analysisChanged();
    });
}

void Table::toggleRunning()
{
    event([&] { m_s.round.running = !m_s.round.running; });
}

std::optional<Refusal> Table::setBettingTime(int seconds)
{
    if (seconds < kShortestBettingTime || seconds > kLongestBettingTime) {
        Refusal r = Refusal::of(Refusal::Reason::BettingTimeOutOfRange, std::nullopt, kShortestBettingTime);
        r.limit = kLongestBettingTime;
        return r;
    }
    event([&] { m_s.round.bettingTime = seconds; });
    return std::nullopt;
}

bool Table::canCloseBetting() const
{
    return phase() == Phase::Betting && m_s.round.bettingOpen && m_s.money.stakes().total() > 0;
}

std::optional<Refusal> Table::closeBetting()
{
    if (phase() != Phase::Betting || !m_s.round.bettingOpen)
        return Refusal::of(Refusal::Reason::BettingClosed);
    if (m_s.money.stakes().total() <= 0)
        return Refusal::of(Refusal::Reason::NothingStaked);
    event([&] {
        // Closed in the very second betting opened: the last coup's cards,
        // which that second clears, go first.
        if (m_s.round.marker != Marker::TableCleared)
            clearCards();
        closeBettingNow(m_s.round);
        m_s.money.closeBets();
        Q_EMIT happened(Happening::BetsClosed);
    });
    return std::nullopt;
}

void Table::setAutoCut(bool on)
{
    event([&] { m_s.shoe.autoCut = on; });
}

void Table::setAutoStart(bool on)
{
    event([&] { m_s.shoe.autoStart = on; });
}

void Table::setCutPosition(int position)
{
    event([&] { m_s.shoe.cutPosition = std::clamp(position, 0, 500); });
}

// ---------------------------------------------------------------------------
// Bets and bankroll

std::optional<Refusal> Table::chooseChip(int value)
{
    if (!m_s.round.bettingOpen)
        return Refusal::of(Refusal::Reason::BettingClosed);
    event([&] { m_s.money.setChip(value); });
    return std::nullopt;
}

std::optional<Refusal> Table::placeStake(Area area, int amount)
{
    if (!m_s.round.bettingOpen)
        return Refusal::of(Refusal::Reason::BettingClosed, area);
    return m_s.money.refusalToPlace(area, amount);
}

std::optional<Refusal> Table::placeChip(Area area)
{
    const int chip = m_s.money.chip();
    if (const auto refused = placeStake(area, chip))
        return refused;
    event([&] {
        m_s.money.place(area, chip);
        if (chip > 0)
            Q_EMIT happened(Happening::ChipPlaced);
    });
    return std::nullopt;
}

std::optional<Refusal> Table::takeBackChip(std::optional<Area> area)
{
    if (!m_s.round.bettingOpen)
        return Refusal::of(Refusal::Reason::BettingClosed, area);
    if (!m_s.money.lastChip(area))
        return Refusal::of(Refusal::Reason::NothingToTakeBack, area);
    event([&] { m_s.money.takeBack(area); });
    return std::nullopt;
}

std::optional<Refusal> Table::rebet()
{
    if (!m_s.round.bettingOpen)
        return Refusal::of(Refusal::Reason::BettingClosed);
    if (const auto refused = m_s.money.refusalToRepeat())
        return refused;
    event([&] {
        const std::array<int, kAreaCount> again = m_s.money.lastStakes().byArea();
        m_s.money.repeat();
        for (int stake : again)
            if (stake > 0)
                Q_EMIT happened(Happening::ChipPlaced);
    });
    return std::nullopt;
}

void Table::refund()
{
    event([&] { m_s.money.refund(); });
}

std::optional<Refusal> Table::cancelStakes()
{
    if (!m_s.round.bettingOpen)
        return Refusal::of(Refusal::Reason::BettingClosed);
    if (m_s.money.stakes().total() == 0)
        return Refusal::of(Refusal::Reason::NothingToTakeBack);
    refund();
    return std::nullopt;
}

void Table::refill()
{
    event([&] { m_s.money.fill(); });
}

void Table::keepBankroll(qint64 held)
{
    m_s.money.setBankroll(int(std::min<qint64>(held, std::numeric_limits<int>::max())));
    save();
}

std::optional<Refusal> Table::recharge()
{
    if (!m_s.round.bettingOpen)
        return Refusal::of(Refusal::Reason::BettingClosed);
    if (!m_s.money.rechargeDue())
        return Refusal::of(Refusal::Reason::RechargeNotNeeded, std::nullopt, m_s.money.limits().rechargeLevel);
    refill();
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Preferences: the pace of the deal and the sounds, in a file of their own

void Table::setDealSpeed(DealSpeed speed)
{
    event([&] {
        m_s.preferences.dealSpeed = speed;
        m_pauseMs = dealPauseMs();
        if (!folder().isEmpty())
            m_store.savePreferences(m_s.preferences);
    });
}

void Table::setPace(Pace pace)
{
    event([&] {
        m_s.preferences.pace = pace;
        m_pauseMs = dealPauseMs();
        if (!folder().isEmpty())
            m_store.savePreferences(m_s.preferences);
    });
}

int Table::dealPauseMs() const
{
    // The pauses shrink with the tick, so every card of the deal has
    // arrived before the tick that turns it.
    return pauseOf(m_s.preferences.dealSpeed) * tickMs(m_s.preferences.pace) / tickMs(Pace::Table);
}

void Table::setSoundOn(bool on)
{
    event([&] {
        m_s.preferences.soundOn = on;
        if (!folder().isEmpty())
            m_store.savePreferences(m_s.preferences);
    });
}

// ---------------------------------------------------------------------------
// The scoreboard

void Table::record(roads::Entry entry)
{
    event([&] { recordEntry(entry); });
}

void Table::recordEntry(roads::Entry entry)
{
    // The cursors as they were before the result: what a take-back restores.
    saveCursors();
    m_roads.record(m_s.board, entry);
}

void Table::stepBeadPlate(int picture)
{
    event([&] { m_roads.stepBeadPlate(m_s.board, picture); });
}

void Table::stepDerivedRoad(int road, int side)
{
    event([&] { m_roads.stepDerivedRoad(m_s.board, road, side); });
}

void Table::takeBackNewest()
{
    if (m_s.records.results.isEmpty())
        return;
    event([&] { m_roads.takeBackNewest(m_s.board, m_s.records); });
}

void Table::redraw()
{
    event([&] { m_roads.redraw(m_s.board, m_s.records); });
}

void Table::emptyLists()
{
    event([&] { m_roads.emptyLists(m_s.board, m_s.records); });
}

void Table::clearTable()
{
    event([&] { resetAndRestore(); });
}

// ---------------------------------------------------------------------------
// What the table tells

void Table::reportProblem(const QString& log, const QString& tell)
{
    qCWarning(lcTable).noquote() << log;
    if (!tell.isEmpty())
        tellPlayer(tell);
}

void Table::tellPlayer(const QString& text)
{
    // Each message once a run.
    if (m_toldPlayer.contains(text))
        return;
    m_toldPlayer << text;
    Q_EMIT told(text);
}

void Table::reportHistory(const analysis::SessionHistory::Report& r)
{
    for (const QString& line : r.lines)
        reportProblem(line);
    for (const QString& name : r.moved)
        tellPlayer(TableStore::movedAsideText(name));
}

} // namespace table
