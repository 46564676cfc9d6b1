#include "table.h"

#include "betting/amount.h"
#include "cards/cardcode.h"
#include "cards/coup.h"
#include "remote/remoteconfig.h"
#include "store/tablefiles.h"

#include <QDateTime>

#include <algorithm>
#include <cstdio>
#include <random>

namespace table {

namespace {
    const QString kBettingText = QStringLiteral("배팅타임- 배팅하세요!");
    const QString kStartQuestion
        = QStringLiteral("[게임방식 선택]\r\n\r\n1. 새게임출발시- \"Yes\" \r\n2. 이전게임연장시- \"No\"\r\n\r\n"
                         "둘중 하나를 선택하세요!");
    const QString kCloseQuestion = QStringLiteral("게임을 종료하시겠습니까?");
} // namespace

Table::Table(Canvas& canvas, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_canvas(canvas)
    , m_scheduler(scheduler)
    , m_rng(std::random_device {}())
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    m_s.edit4 = QString::fromUtf8(m_site.sealKey);
    m_s.contact = m_site.contact;
}

Table::~Table() = default;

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

QString Table::filePath(const QString& name) const { return m_dir + QLatin1Char('/') + name; }

Table::Phase Table::phase() const
{
    // The same conditions as the round loop's guard, in the order a player
    // reads them: a shoe being prepared, a pause, a window in the background
    // or a question open.
    if (!m_s.loaded || m_s.cutOpen || m_s.burnOpen || !m_s.statusShown)
        return Phase::Preparing;
    if (!m_s.running)
        return Phase::Paused;
    if (!m_windowActive || m_question)
        return Phase::Waiting;
    return m_s.bettingOpen ? Phase::Betting : Phase::Dealing;
}

// ---------------------------------------------------------------------------
// Set-up

void Table::openFolder(const QString& dir)
{
    event([&] {
        m_dir = dir;
        // A save that a kill interrupted is finished or discarded before
        // anything in the folder is read.
        const store::Recovery r = store::recoverTransaction(m_dir, store::isTableFile);
        if (r.outcome == store::Recovery::Finished)
            std::fprintf(stderr, "baccarat: finished the save that was interrupted (%s)\n",
                qPrintable(r.names.join(QStringLiteral(", "))));
        else if (r.outcome == store::Recovery::Discarded)
            std::fprintf(stderr, "baccarat: discarded an unfinished save; the table is the one saved before it\n");
        // Each line starts with the name of what was moved aside.
        for (const QString& line : r.problems)
            reportProblem(line, movedAsideText(line.section(QLatin1Char(' '), 0, 0)));
        m_history = analysis::SessionHistory(m_dir);
        reportHistory(m_history.recover());
        m_site = store::SiteSettings::load(filePath(QStringLiteral("config.ini")));
        m_s.edit4 = QString::fromUtf8(m_site.sealKey);
        m_s.contact = m_site.contact;
        readPreferences();
    });
}

void Table::setWindowActive(bool active)
{
    if (active == m_windowActive)
        return;
    event([&] { m_windowActive = active; });
}

void Table::applyConfiguration(const QString& text)
{
    event([&] {
        const remote::RemoteConfig c = remote::parseConfig(text);
        m_s.configLines = c.lines;
        // Applied in order until the first line that cannot be used.
        if (!c.programName)
            return;
        m_s.programName = *c.programName;
        // The task bar shows the program name (the window has no title bar).
        m_s.windowTitle = *c.programName;
        if (!c.homePage)
            return;
        m_s.homePage = *c.homePage;
        if (!c.exitLink)
            return;
        m_s.exitLink = *c.exitLink;
        if (!c.minbet)
            return;
        m_s.minbet = *c.minbet;
        if (!c.maxbet)
            return;
        m_s.maxbet = *c.maxbet;
        if (!c.maxbet2)
            return;
        m_s.maxbet2 = *c.maxbet2;
        if (!c.maxbet3)
            return;
        m_s.maxbet3 = *c.maxbet3;
    });
}

// ---------------------------------------------------------------------------
// The session

void Table::ask(Question question, const QString& text)
{
    m_question = question;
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
    if (m_question != question)
        return;
    event([&] {
        m_question.reset();
        if (question == Question::Start) {
            if (answer == Answer::Yes) {
                // A new game: a fresh table with the player's settings, then
                // a deal that finds the shoe empty and prepares a new one.
                m_s.lastGame = false;
                resetAndRestore();
                deal();
            } else {
                restore();
                m_s.statusShown = true;
                m_s.status = kBettingText;
                m_s.running = true;
                openBetting();
            }
            return;
        }
        if (answer != Answer::Yes) {
            // Refused: the table plays on, also when it was paused before.
            m_closeInProgress = false;
            m_s.closing = false;
            m_s.running = true;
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
    beginSave();
    m_s.closing = true;
    if (m_s.loaded)
        savePictures();
    if (m_s.bettingOpen || !m_s.coupPending || m_s.stakes.total() <= 0) {
        // Betting, or no coup lies dealt and unsettled (not dealt yet, or
        // settled already), or nothing is staked on it: the stakes go back.
        cancelStakes();
        m_s.running = false;
    } else {
        // A coup has been dealt and not yet settled: settle it now. This is
        // the loop's settlement: its step marker says so, and the loop does
        // not settle the coup again when the close is refused.
        m_s.countdown = 3;
        m_s.marker = Marker::Settled;
        settle();
        m_s.running = true;
    }
    if (m_s.loaded)
        save();
    m_s.running = false;
    endSave();
}

void Table::saveAfterAccepted()
{
    // The scoreboard can change while the question is open (the hotkeys
    // work then); what changed is saved too.
    if (!m_s.loaded)
        return;
    beginSave();
    savePictures();
    save();
    endSave();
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
        if (m_s.homeLinkUsed) {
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
    if (m_s.exitLink.size() > 5 && remote::isWebLink(m_s.exitLink))
        Q_EMIT linkOpened(m_s.exitLink.trimmed());
}

void Table::useHomeLink()
{
    event([&] {
        m_s.homeLinkUsed = true;
        if (remote::isWebLink(m_s.homePage))
            Q_EMIT linkOpened(m_s.homePage.trimmed());
    });
}

void Table::endSession()
{
    event([&] {
        if (m_closeInProgress) {
            // The close already settled or refunded and saved; save what the
            // hotkeys may have changed since.
            saveAfterAccepted();
        } else if (m_s.loaded) {
            m_closeInProgress = true;
            closeOrder();
        }
    });
    Q_EMIT exitRequested(0);
}

void Table::destroyWithoutClose()
{
    if (m_s.closing)
        return;
    event([&] {
        cancelStakes();
        // Before the saved table was restored there is nothing of this run
        // worth saving, and saving would overwrite the player's saved table.
        if (m_s.loaded)
            save();
    });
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
    const int i = m_s.countdown - 1;
    m_s.countdown = i;
    const int s = m_s.bettingTime;
    if (m_s.bettingOpen) {
        m_s.status = kBettingText;
        if (i < 1 && m_s.marker != Marker::BetsClosed) {
            m_s.marker = Marker::BetsClosed;
            m_s.countdown = s;
            m_s.bettingOpen = false;
            // The stakes are final.
            m_s.chips.clear();
            Q_EMIT happened(Happening::BetsClosed);
        } else if (i == s - 1 && m_s.marker != Marker::TableCleared) {
            m_s.marker = Marker::TableCleared;
            clearCards();
        }
        return;
    }
    // The first row whose condition holds and whose marker differs from the
    // last one runs.
    struct Row {
        bool condition;
        Marker marker;
    };
    const Row rows[9] = { { i < 1, Marker::BettingReopened }, { i < 4, Marker::Settled },
        { i == s - 1, Marker::DealingReset }, { i == 14, Marker::Dealt }, { i == 11, Marker::OpeningCardsTurned },
        { i == 10, Marker::PlayerThirdShown }, { i == 8, Marker::PlayerThirdTurned },
        { i == 6, Marker::BankerThirdShown }, { i == 5, Marker::BankerThirdTurned } };
    for (const Row& row : rows) {
        if (!row.condition || row.marker == m_s.marker)
            continue;
        m_s.marker = row.marker;
        switch (row.marker) {
        case Marker::BettingReopened:
            m_s.countdown = s;
            openBetting();
            break;
        case Marker::Settled:
            // Only a coup that was dealt is settled (after the scoreboard was
            // cleared in the middle of a deal there is none).
            if (m_s.coupPending)
                settle();
            break;
        case Marker::DealingReset:
            m_s.countdown = 15;
            m_s.status.clear();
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
        return;
    }
}

void Table::openBetting()
{
    m_s.bettingOpen = true;
    // Betting is open again: the last coup's results leave the areas.
    m_s.outcomes = {};
}

void Table::autoTick()
{
    event([&] {
        if (m_s.autoCut && m_s.cutOpen) {
            const int n = m_s.autoCutCount - 1;
            m_s.autoCutCount = n;
            if (n < 1) {
                m_s.autoCutCount = 5;
                confirmCut();
            }
        }
        if (m_s.autoStart && m_s.burnOpen && m_s.startShown)
            startPlay();
    });
}

void Table::startPlay()
{
    event([&] {
        m_s.burnOpen = false;
        m_s.statusShown = true;
        m_s.status = kBettingText;
        m_s.running = true;
        openBetting();
        // The shoe as it is dealt from: burnt and trimmed.
        Q_EMIT analysisChanged();
    });
}

void Table::toggleRunning()
{
    event([&] { m_s.running = !m_s.running; });
}

void Table::setBettingTime(int seconds)
{
    event([&] { m_s.bettingTime = std::clamp(seconds, 15, 60); });
}

void Table::setAutoCut(bool on)
{
    event([&] { m_s.autoCut = on; });
}

void Table::setAutoStart(bool on)
{
    event([&] { m_s.autoStart = on; });
}

void Table::setCutPosition(int position)
{
    event([&] { m_s.cutPosition = std::clamp(position, 0, 500); });
}

// ---------------------------------------------------------------------------
// Shoe, cut and burn

void Table::clearGrids()
{
    for (int g = 0; g < 5; ++g)
        m_canvas.clearGrid(g);
}

void Table::buildShoe()
{
    event([&] {
        clearGrids();
        m_s.statusShown = false;
        m_s.status = QStringLiteral("8덱준비과정입니다.");
        clearCards();
        m_s.shoe = cards::buildShoe(m_rng);
        m_s.work.clear();
        m_s.shoeSize = QString::number(m_s.shoe.size());
        // Its first coup opens a new shoe in the session history.
        m_history.setNewShoe(true);
    });
}

void Table::showCutDialog() { m_s.cutOpen = true; }

void Table::setShoe(std::vector<int> codes)
{
    event([&] { m_s.shoe = std::move(codes); });
}

void Table::confirmCut()
{
    event([&] {
        m_s.shoePosition = 0;
        m_s.cutOpen = false;
        m_s.burnOpen = true;
        burn();
    });
}

void Table::burn()
{
    event([&] {
        m_s.status = QStringLiteral("첫카드오픈& 버릴카드빼기");
        m_s.big.restart();
        m_s.startShown = false;
        for (int k = 1; k <= 11; ++k)
            m_s.burn[std::size_t(k)] = {};

        // The cards leave the shoe at once, the first card, the burnt cards
        // after it and the trim at the back, so that whatever happens while
        // the burn is shown (a close, a save) finds each card in one place.
        const cards::BurnResult b = cards::burnAndTrim(m_s.shoe, m_rng);
        const int first = b.first;
        const int n = b.count;
        const std::vector<int>& burnt = b.burned;

        // The first card turns after four pauses, the burnt cards come face
        // down one a pause, four pauses more, then they turn one a pause;
        // "게임시작" shows one pause after the last.
        const quint64 id = ++m_burnAnimation;
        const int p = m_pauseMs;
        auto step = [this, id](int at, std::function<void()> f) {
            m_scheduler.after(at, [this, id, alive = std::weak_ptr<char>(m_alive), f = std::move(f)] {
                // The table is gone, or a later burn replaced this one.
                if (alive.expired() || id != m_burnAnimation)
                    return;
                event(f);
            });
        };
        step(4 * p, [this, first, n] {
            if (cards::holdsCard(first))
                m_s.burn[1].face = first;
            m_s.burn[1].shown = true;
            if (n >= 1)
                m_s.burn[2].shown = true;
        });
        for (int k = 2; k <= 10; ++k)
            step(4 * p + (k - 1) * p, [this, k, n] {
                if (n >= k)
                    m_s.burn[std::size_t(k + 1)].shown = true;
            });
        for (int k = 1; k <= int(burnt.size()); ++k)
            step(18 * p + (k - 1) * p,
                [this, k, code = burnt[std::size_t(k - 1)]] { m_s.burn[std::size_t(k + 1)].face = code; });
        // Whatever happened above, the game can always start.
        step(28 * p, [this] { m_s.startShown = true; });
    });
}

// ---------------------------------------------------------------------------
// The coup

void Table::deal()
{
    event([&] {
        const int left = int(m_s.shoe.size());
        if (left > 1)
            m_s.shoePosition = cards::kShoeSize - left;
        if (left < cards::kMinCardsToDeal) {
            endOfShoe();
            return;
        }
        if (left < 12)
            m_s.lastGame = true;
        for (Position& p : m_s.positions)
            p.shown = false;
        clearCards();

        // The whole coup is decided and taken from the front of the shoe in
        // one step; the cards are shown leaving it one by one.
        int front[6] = {};
        for (std::size_t k = 0; k < 6 && k < m_s.shoe.size(); ++k)
            front[k] = m_s.shoe[k];
        const cards::Coup coup = cards::dealCoup(front, 6);
        m_s.cards = coup.card;
        m_s.ptotal = coup.ptotal;
        m_s.btotal = coup.btotal;
        m_s.shoe.erase(m_s.shoe.begin(), m_s.shoe.begin() + std::min<std::ptrdiff_t>(coup.cardsUsed, left));
        m_s.coupPending = true;
        showOpeningFaces();
        animateDeal();
    });
}

void Table::endOfShoe()
{
    // No coup: the loop pauses and a new shoe is prepared. The stakes of
    // this betting phase go with the reset, and the restore brings back the
    // bankroll saved before they were placed: each area shows them returned.
    const std::array<int, 7> staked = m_s.stakes.byArea();
    m_s.lastGame = false;
    m_s.running = false;
    resetAndRestore();
    buildShoe();
    showCutDialog();
    for (std::size_t i = 0; i < staked.size(); ++i)
        if (staked[i] > 0)
            m_s.outcomes[i] = { betting::AreaOutcome::Kind::Returned, staked[i], staked[i] };
}

void Table::resetAndRestore()
{
    reset();
    restore();
}

void Table::showOpeningFaces()
{
    event([&] {
        for (Position& p : m_s.positions) {
            p.face = 0;
            p.stored = false;
        }
        for (int i : { 0, 1, 3, 4 })
            if (cards::holdsCard(m_s.cards[std::size_t(i)]))
                m_s.positions[std::size_t(i)].face = m_s.cards[std::size_t(i)];
    });
}

void Table::animateDeal()
{
    event([&] {
        // Each card arrives face down, one a pause: player, banker, player,
        // banker.
        struct Step {
            const char* text;
            int position;
        };
        static const Step steps[4] = { { "Player 1카드딜링", 0 }, { "Banker 1카드딜링", 3 }, { "Player 2카드딜링", 1 },
            { "Banker 2카드딜링", 4 } };
        const quint64 id = ++m_dealAnimation;
        for (int k = 0; k < 4; ++k) {
            auto show = [this, k] {
                m_s.status = QString::fromUtf8(steps[k].text);
                Position& p = m_s.positions[std::size_t(steps[k].position)];
                p.covered = true;
                p.shown = true;
            };
            if (k == 0) {
                show();
                continue;
            }
            m_scheduler.after(k * m_pauseMs, [this, id, alive = std::weak_ptr<char>(m_alive), show] {
                // The table is gone, or it was settled, reset or dealt again.
                if (alive.expired() || id != m_dealAnimation)
                    return;
                event(show);
            });
        }
    });
}

void Table::showThirdCard(int position, const QString& text)
{
    event([&] {
        Position& p = m_s.positions[std::size_t(position)];
        const int code = m_s.cards[std::size_t(position)];
        if (cards::holdsCard(code)) {
            p.face = code;
            p.stored = false;
        }
        p.shown = true;
        if (cards::holdsCard(code))
            p.covered = true;
        m_s.status = text;
    });
}

void Table::showPlayerThird() { showThirdCard(2, QStringLiteral("Player 3카드체크")); }

void Table::showBankerThird() { showThirdCard(5, QStringLiteral("Banker 3카드체크")); }

void Table::turn(int position)
{
    event([&] {
        Position& p = m_s.positions[std::size_t(position)];
        if (p.covered && p.shown && cards::holdsCard(m_s.cards[std::size_t(position)]))
            Q_EMIT happened(Happening::CardTurned);
        p.covered = false;
    });
}

void Table::setBwinShown(bool shown)
{
    m_s.bwin.shown = shown;
    // The coup's result leaves the table with its banner.
    if (!shown)
        m_s.outcomes = {};
}

void Table::clearCards()
{
    event([&] {
        m_s.pwin.shown = false;
        setBwinShown(false);
        for (Position& p : m_s.positions) {
            p.face = 0;
            p.stored = false;
        }
    });
}

void Table::settle()
{
    event([&] {
        // The coup's result is on the table now; what is left of its deal
        // animation is not shown.
        ++m_dealAnimation;
        // A coup that was dealt goes into the session history; a settlement
        // called on its own, against whatever lies on the table, does not.
        const bool dealt = m_s.coupPending;
        m_s.coupPending = false;
        m_s.status = QStringLiteral("승부결정- 상금지급");
        const betting::CoupFacts facts { .card1 = m_s.cards[0],
            .card2 = m_s.cards[1],
            .card4 = m_s.cards[3],
            .card5 = m_s.cards[4],
            .card6 = m_s.cards[5],
            .ptotal = m_s.ptotal,
            .btotal = m_s.btotal };
        const betting::Settlement s = betting::settle(facts, m_s.stakes, m_s.mycash);
        std::optional<analysis::HistoryRecord> coup;
        if (dealt)
            coup = historyRecord(s);

        m_s.bwin = { true, s.bankerBanner, s.bankerColour };
        m_s.pwin = { true, s.playerBanner, s.playerColour };
        bool first = true;
        for (const betting::Credit& c : s.credits) {
            m_s.mycash = betting::saturate(qint64(m_s.mycash) + c.amount);
            if (first) {
                // The main result goes on the scoreboard before its record lines.
                first = false;
                switch (s.result) {
                case betting::Result::Tie:
                    runEntry(roads::Entry::Tie);
                    break;
                case betting::Result::Super6:
                    runEntry(roads::Entry::Super6);
                    break;
                case betting::Result::Banker:
                    runEntry(roads::Entry::Banker);
                    break;
                case betting::Result::Player:
                    runEntry(roads::Entry::Player);
                    break;
                }
                m_s.game.prepend(s.gameLetter);
            }
            if (!c.winLine.isEmpty())
                m_s.wins.prepend(c.winLine);
        }
        m_s.pwinm.clear();
        m_s.bwinm.clear();
        m_s.cash.prepend(s.bankrollLine);
        m_s.status = s.status;
        m_s.recordsSelected = true;
        ++m_s.recordsVersion;
        if (dealt && m_s.stakes.total() > 0) {
            m_s.lastStakes = m_s.stakes;
            Q_EMIT happened(s.profit > 0 ? Happening::Won : s.profit < 0 ? Happening::Lost : Happening::Pushed);
        }
        m_s.stakes = {};
        m_s.chips.clear();
        cancelStakes();
        m_s.outcomes = s.outcomes;
        if (coup)
            m_history.add(*coup); // written once the save below is on disk
        // The table and its scoreboard pictures are saved together.
        beginSave();
        save();
        savePictures();
        endSave();
        m_s.gameHint = QString::number(m_s.game.size());
    });
}

analysis::HistoryRecord Table::historyRecord(const betting::Settlement& s)
{
    reportHistory(m_history.load());
    analysis::HistoryRecord r;
    r.time = m_clock();
    m_history.number(r);
    r.result = s.gameLetter.isEmpty() ? 'P' : s.gameLetter.at(0).toLatin1();
    r.playerTotal = m_s.ptotal;
    r.bankerTotal = m_s.btotal;
    r.cards = m_s.cards;
    r.stakes = m_s.stakes;
    r.net = s.profit;
    r.bankroll = s.bankrollAfter;
    return r;
}

// ---------------------------------------------------------------------------
// Bets and bankroll

void Table::chooseChip(int value)
{
    event([&] { m_s.mybet = value; });
}

std::optional<Table::Refusal> Table::pickChip(int value)
{
    if (!m_s.bettingOpen)
        return Refusal::BettingClosed;
    chooseChip(value);
    return std::nullopt;
}

std::optional<Table::Refusal> Table::placeStake(Area area, int amount)
{
    betting::Stakes& st = m_s.stakes;
    int* const stakes[7] = { &st.player, &st.banker, &st.tie, &st.super6, &st.playerPair, &st.bankerPair, &st.picture };
    const int stake = *stakes[int(area)];
    const int limit = area == Area::Player || area == Area::Banker ? m_s.maxbet : m_s.maxbet2;
    if (betting::chipAccepted(m_s.bettingOpen, amount, m_s.mycash, stake, limit, m_s.minbet))
        return std::nullopt;
    // The first of the placement tests that failed; a chip larger than the
    // area's limit never goes there, whatever the bankroll, so the limit is
    // the reason rather than a bankroll that 재충전 could raise.
    if (!m_s.bettingOpen)
        return Refusal::BettingClosed;
    if (amount > limit)
        return Refusal::OverLimit;
    if (amount > m_s.mycash)
        return Refusal::NoBankroll;
    if (qint64(stake) + amount > limit)
        return Refusal::OverLimit;
    return amount == 0 ? Refusal::NoChip : Refusal::UnderMinimum;
}

std::optional<Table::Refusal> Table::placeChip(Area area)
{
    if (const auto refused = placeStake(area, m_s.mybet))
        return refused;
    event([&] {
        betting::Stakes& st = m_s.stakes;
        int* const stakes[7]
            = { &st.player, &st.banker, &st.tie, &st.super6, &st.playerPair, &st.bankerPair, &st.picture };
        m_s.mycash = betting::saturate(qint64(m_s.mycash) - m_s.mybet);
        *stakes[int(area)] += m_s.mybet;
        if (m_s.mybet > 0) {
            m_s.chips.emplace_back(area, m_s.mybet);
            Q_EMIT happened(Happening::ChipPlaced);
        }
    });
    return std::nullopt;
}

std::optional<Table::Refusal> Table::takeBackChip() { return takeBack(std::nullopt); }

std::optional<Table::Refusal> Table::takeBackChip(Area area) { return takeBack(area); }

std::optional<Table::Refusal> Table::takeBack(std::optional<Area> area)
{
    if (!m_s.bettingOpen)
        return Refusal::BettingClosed;
    // The last chip, of the area if one is named. Chips go back in the
    // reverse order they came, so what stays on an area is never below the
    // minimum: the first chip on an area alone reached it.
    auto it = m_s.chips.end();
    while (it != m_s.chips.begin()) {
        --it;
        if (!area || it->first == *area) {
            event([&, chip = *it] {
                betting::Stakes& st = m_s.stakes;
                int* const stakes[7]
                    = { &st.player, &st.banker, &st.tie, &st.super6, &st.playerPair, &st.bankerPair, &st.picture };
                *stakes[int(chip.first)] -= chip.second;
                m_s.mycash = betting::saturate(qint64(m_s.mycash) + chip.second);
                m_s.chips.erase(it);
            });
            return std::nullopt;
        }
    }
    return Refusal::NothingToTakeBack;
}

std::optional<Table::Refusal> Table::rebet()
{
    if (!m_s.bettingOpen)
        return Refusal::BettingClosed;
    const std::array<int, 7> again = m_s.lastStakes.byArea();
    const qint64 total = m_s.lastStakes.total();
    if (total <= 0)
        return Refusal::NoPreviousBets;
    if (total > m_s.mycash)
        return Refusal::NoBankroll;
    for (int i = 0; i < 7; ++i)
        if (again[std::size_t(i)] > 0)
            if (const auto refused = placeStake(Area(i), again[std::size_t(i)]);
                refused && refused != Refusal::NoBankroll)
                return refused;
    event([&] {
        const int saved = m_s.mybet;
        for (int i = 0; i < 7; ++i) {
            if (again[std::size_t(i)] <= 0)
                continue;
            m_s.mybet = again[std::size_t(i)];
            placeChip(Area(i));
        }
        m_s.mybet = saved;
    });
    return std::nullopt;
}

std::optional<Table::Refusal> Table::cancelStakes()
{
    const bool nothing = m_s.bettingOpen && m_s.stakes.total() == 0;
    event([&] {
        m_s.mycash = betting::saturate(qint64(m_s.mycash) + m_s.stakes.total());
        m_s.stakes = {};
        m_s.chips.clear();
    });
    return nothing ? std::optional(Refusal::NothingToTakeBack) : std::nullopt;
}

void Table::refill()
{
    event([&] { m_s.mycash = m_s.maxbet3; });
}

std::optional<Table::Refusal> Table::recharge()
{
    if (!betting::rechargeDue(m_s.stakes, m_s.mycash, m_s.maxbet3))
        return Refusal::RechargeNotNeeded;
    refill();
    return std::nullopt;
}

bool Table::lastBettingOfShoe() const
{
    return m_s.bettingOpen && m_s.loaded && int(m_s.shoe.size()) < cards::kMinCardsToDeal;
}

// ---------------------------------------------------------------------------
// Preferences: the pace of the deal and the sounds, in a file of their own

void Table::setDealSpeed(DealSpeed speed)
{
    event([&] {
        m_s.dealSpeed = speed;
        m_pauseMs = pauseOf(speed);
        savePreferences();
    });
}

void Table::setSoundOn(bool on)
{
    event([&] {
        m_s.soundOn = on;
        savePreferences();
    });
}

// ---------------------------------------------------------------------------
// The scoreboard

void Table::paintRoad(int grid, const roads::Mark& mark)
{
    m_canvas.paintMark(grid, mark.column, mark.row, mark.picture);
}

void Table::record(roads::Entry entry)
{
    event([&] { runEntry(entry); });
}

void Table::runEntry(roads::Entry entry)
{
    saveCursors();
    paintRoad(0, m_s.big.record(entry));
    // Closing block: the derived roads, the bead plate and the colour flag.
    if (entry != roads::Entry::Tie) {
        const int side = entry == roads::Entry::Player ? 1 : 0;
        const int count = m_s.big.cursor.count;
        if (count > 6)
            derivedStep(0, side);
        if (count > 10)
            derivedStep(1, side);
        if (count > 15)
            derivedStep(2, side);
    }
    int bead = roads::GreenStar;
    if (entry == roads::Entry::Banker || entry == roads::Entry::Super6)
        bead = roads::RedDisc;
    else if (entry == roads::Entry::Player)
        bead = roads::BlueDisc;
    paintRoad(1, m_s.bead.record(bead));
    m_s.big.finish(entry);
}

void Table::derivedStep(int road, int side) { paintRoad(2 + road, m_s.derived[std::size_t(road)].step(side)); }

void Table::stepBeadPlate(int picture)
{
    event([&] { paintRoad(1, m_s.bead.record(picture)); });
}

void Table::stepDerivedRoad(int road, int side)
{
    event([&] { derivedStep(road, side); });
}

void Table::takeBackNewest()
{
    if (m_s.game.isEmpty())
        return;
    event([&] {
        const QString newest = m_s.game.first();
        // A list is shortened only while it holds two items or more.
        if (m_s.game.size() > 1) {
            m_s.game.removeFirst();
            ++m_s.recordsVersion;
        }
        auto dropNewest = [](roads::TextList& list) {
            if (list.size() > 1)
                list.removeFirst();
        };
        dropNewest(m_s.big.cells);
        dropNewest(m_s.bead.cells);
        if (newest != QLatin1String("T")) {
            for (roads::DerivedRoad& r : m_s.derived) {
                dropNewest(r.pictures);
                dropNewest(r.cells);
            }
        }
        redraw();
    });
}

void Table::redraw()
{
    event([&] {
        clearGrids();
        // Only the big road, from its list and the game record, paired by
        // position, the oldest first.
        for (qsizetype i = m_s.game.size() - 1; i >= 0; --i) {
            if (i >= m_s.big.cells.size())
                continue;
            const auto cell = roads::parseCell(m_s.big.cells.at(i));
            if (!cell)
                continue;
            // The letters are compared exactly; any other text paints nothing.
            if (const auto entry = roads::entryOf(m_s.game.at(i)))
                m_canvas.paintMark(0, cell->first, cell->second, roads::pictureFor(*entry));
        }
    });
}

void Table::emptyLists()
{
    event([&] {
        m_s.game.clear();
        ++m_s.recordsVersion;
        m_s.big.cells.clear();
        m_s.bead.cells.clear();
        for (roads::DerivedRoad& r : m_s.derived) {
            r.pictures.clear();
            r.cells.clear();
        }
    });
}

void Table::clearTable()
{
    event([&] { resetAndRestore(); });
}

void Table::showNewestCell()
{
    if (m_s.big.cells.isEmpty())
        return;
    event([&] {
        const QString item = m_s.big.cells.first();
        const qsizetype comma = item.indexOf(QLatin1Char(','));
        if (comma >= 0)
            m_s.button26Caption = item.left(comma) + QLatin1Char(',') + item.mid(comma + 1, 100).trimmed();
    });
}

void Table::clearDeveloperCaption()
{
    event([&] { m_s.button27Caption.clear(); });
}

} // namespace table
