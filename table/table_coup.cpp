// The shoe and the coup: building, cutting and burning the shoe, dealing a
// coup under the third-card rule and showing it card by card, settling it;
// and the saved table: save, restore and the reset for a new game or shoe.
#include "table.h"

#include "cards/cardcode.h"
#include "cards/coup.h"

namespace table {

// ---------------------------------------------------------------------------
// Shoe, cut and burn

void Table::buildShoe()
{
    event([&] {
        m_roads.clearGrids();
        m_s.round.statusShown = false;
        m_s.round.status = QStringLiteral("8덱준비과정입니다.");
        clearCards();
        m_s.shoe.cards = cards::buildShoe(m_rng);
        m_s.shoe.work.clear();
        // Its first coup opens a new shoe in the session history.
        m_history.setNewShoe(true);
    });
}

void Table::setShoe(std::vector<int> codes)
{
    event([&] { m_s.shoe.cards = std::move(codes); });
}

void Table::confirmCut()
{
    event([&] {
        m_s.shoe.dealt = 0;
        m_s.shoe.cutOpen = false;
        m_s.shoe.burnOpen = true;
        burn();
    });
}

void Table::burn()
{
    event([&] {
        m_s.round.status = QStringLiteral("첫카드오픈& 버릴카드빼기");
        m_s.board.big.restart();
        m_s.shoe.startShown = false;
        for (BurnCard& b : m_s.shoe.burn)
            b = {};

        // The cards leave the shoe at once, the first card, the burnt cards
        // after it and the trim at the back, so that whatever happens while
        // the burn is shown (a close, a save) finds each card in one place.
        const cards::BurnResult b = cards::burnAndTrim(m_s.shoe.cards, m_rng);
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
        std::array<BurnCard, 12>& cards = m_s.shoe.burn;
        step(4 * p, [&cards, first, n] {
            if (cards::holdsCard(first))
                cards[1].face = first;
            cards[1].shown = true;
            if (n >= 1)
                cards[2].shown = true;
        });
        for (int k = 2; k <= 10; ++k)
            step(4 * p + (k - 1) * p, [&cards, k, n] {
                if (n >= k)
                    cards[std::size_t(k + 1)].shown = true;
            });
        for (int k = 1; k <= int(burnt.size()); ++k)
            step(18 * p + (k - 1) * p,
                [&cards, k, code = burnt[std::size_t(k - 1)]] { cards[std::size_t(k + 1)].face = code; });
        // Whatever happened above, the game can always start.
        step(28 * p, [this] { m_s.shoe.startShown = true; });
    });
}

// ---------------------------------------------------------------------------
// The coup

void Table::deal()
{
    event([&] {
        std::vector<int>& shoe = m_s.shoe.cards;
        const int left = int(shoe.size());
        if (left > 1)
            m_s.shoe.dealt = cards::kShoeSize - left;
        if (left < cards::kMinCardsToDeal) {
            endOfShoe();
            return;
        }
        if (left < 12)
            m_s.shoe.lastCoup = true;
        for (Position& p : m_s.coup.positions)
            p.shown = false;
        clearCards();

        // The whole coup is decided and taken from the front of the shoe in
        // one step; the cards are shown leaving it one by one.
        int front[6] = {};
        for (std::size_t k = 0; k < 6 && k < shoe.size(); ++k)
            front[k] = shoe[k];
        const cards::Coup coup = cards::dealCoup(front, 6);
        m_s.coup.cards = coup.card;
        m_s.coup.playerTotal = coup.ptotal;
        m_s.coup.bankerTotal = coup.btotal;
        shoe.erase(shoe.begin(), shoe.begin() + std::min<std::ptrdiff_t>(coup.cardsUsed, left));
        m_s.coup.pending = true;
        showOpeningFaces();
        animateDeal();
    });
}

void Table::endOfShoe()
{
    // No coup: the loop pauses and a new shoe is prepared. The stakes of
    // this betting phase go back to the bankroll the player holds, each
    // area showing them returned. The restore brings back the bankroll
    // saved before they were placed, which is that same sum unless 재충전
    // was pressed since: then the sum held is kept, and saved.
    const std::array<int, kAreaCount> staked = m_s.money.stakes().byArea();
    const qint64 held = qint64(m_s.money.bankroll()) + m_s.money.stakes().total();
    m_s.shoe.lastCoup = false;
    m_s.round.running = false;
    resetAndRestore();
    if (m_s.session.loaded && m_s.money.bankroll() != held)
        keepBankroll(held);
    buildShoe();
    m_s.shoe.cutOpen = true;
    for (std::size_t i = 0; i < staked.size(); ++i)
        if (staked[i] > 0)
            m_s.coup.outcomes[i] = { betting::AreaOutcome::Kind::Returned, staked[i], staked[i] };
}

void Table::resetAndRestore()
{
    reset();
    restore();
}

void Table::showOpeningFaces()
{
    event([&] {
        CoupState& coup = m_s.coup;
        for (Position& p : coup.positions) {
            p.face = 0;
            p.stored = false;
        }
        for (int i : { 0, 1, 3, 4 })
            if (cards::holdsCard(coup.cards[std::size_t(i)]))
                coup.positions[std::size_t(i)].face = coup.cards[std::size_t(i)];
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
                m_s.round.status = QString::fromUtf8(steps[k].text);
                Position& p = m_s.coup.positions[std::size_t(steps[k].position)];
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
        Position& p = m_s.coup.positions[std::size_t(position)];
        const int code = m_s.coup.cards[std::size_t(position)];
        if (cards::holdsCard(code)) {
            p.face = code;
            p.stored = false;
        }
        p.shown = true;
        if (cards::holdsCard(code))
            p.covered = true;
        m_s.round.status = text;
    });
}

void Table::showPlayerThird() { showThirdCard(2, QStringLiteral("Player 3카드체크")); }

void Table::showBankerThird() { showThirdCard(5, QStringLiteral("Banker 3카드체크")); }

void Table::turn(int position)
{
    if (position < 0 || position >= 6)
        return;
    event([&] {
        Position& p = m_s.coup.positions[std::size_t(position)];
        if (p.covered && p.shown && cards::holdsCard(m_s.coup.cards[std::size_t(position)]))
            Q_EMIT happened(Happening::CardTurned);
        p.covered = false;
    });
}

void Table::revealCoup()
{
    event([&] {
        CoupState& coup = m_s.coup;
        for (std::size_t i = 0; i < coup.positions.size(); ++i) {
            const int code = coup.cards[i];
            if (!cards::holdsCard(code))
                continue;
            Position& p = coup.positions[i];
            p.face = code;
            p.stored = false;
            p.shown = true;
            p.covered = false;
        }
    });
}

void Table::clearCards()
{
    event([&] {
        CoupState& coup = m_s.coup;
        coup.player.shown = false;
        coup.banker.shown = false;
        // The coup's result leaves the table with its banner.
        coup.outcomes = {};
        for (Position& p : coup.positions) {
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
        CoupState& coup = m_s.coup;
        Ledger& money = m_s.money;
        // A coup that was dealt goes into the session history; a settlement
        // called on its own, against whatever lies on the table, does not.
        const bool dealt = coup.pending;
        coup.pending = false;
        m_s.round.status = QStringLiteral("승부결정- 상금지급");
        const betting::CoupFacts facts { .card1 = coup.cards[0],
            .card2 = coup.cards[1],
            .card4 = coup.cards[3],
            .card5 = coup.cards[4],
            .card6 = coup.cards[5],
            .ptotal = coup.playerTotal,
            .btotal = coup.bankerTotal };
        const betting::Settlement s = betting::settle(facts, money.stakes(), money.bankroll());
        std::optional<analysis::HistoryRecord> record;
        if (dealt)
            record = historyRecord(s);

        coup.banker = { true, s.bankerBanner, s.bankerColour };
        coup.player = { true, s.playerBanner, s.playerColour };
        Records& records = m_s.records;
        bool first = true;
        for (const betting::Credit& c : s.credits) {
            money.credit(c.amount);
            if (first) {
                // The main result goes on the scoreboard before its record lines.
                first = false;
                switch (s.result) {
                case betting::Result::Tie:
                    recordEntry(roads::Entry::Tie);
                    break;
                case betting::Result::Super6:
                    recordEntry(roads::Entry::Super6);
                    break;
                case betting::Result::Banker:
                    recordEntry(roads::Entry::Banker);
                    break;
                case betting::Result::Player:
                    recordEntry(roads::Entry::Player);
                    break;
                }
                records.results.prepend(s.gameLetter);
            }
            if (!c.winLine.isEmpty())
                records.wins.prepend(c.winLine);
        }
        coup.playerNote.clear();
        coup.bankerNote.clear();
        records.bankrolls.prepend(s.bankrollLine);
        m_s.round.status = s.status;
        records.newestMarked = true;
        ++records.version;
        if (dealt && money.stakes().total() > 0)
            Q_EMIT happened(s.profit > 0 ? Happening::Won : s.profit < 0 ? Happening::Lost : Happening::Pushed);
        money.settled(dealt);
        coup.outcomes = s.outcomes;
        if (record)
            m_history.add(*record); // written once the save below is on disk
        // The table and its scoreboard pictures are saved together.
        m_store.begin();
        save();
        savePictures();
        m_store.end();
        records.resultsHint = QString::number(records.results.size());
    });
}

analysis::HistoryRecord Table::historyRecord(const betting::Settlement& s)
{
    reportHistory(m_history.load());
    analysis::HistoryRecord r;
    r.time = m_clock();
    m_history.number(r);
    r.result = s.gameLetter.isEmpty() ? 'P' : s.gameLetter.at(0).toLatin1();
    r.playerTotal = m_s.coup.playerTotal;
    r.bankerTotal = m_s.coup.bankerTotal;
    r.cards = m_s.coup.cards;
    r.stakes = m_s.money.stakes();
    r.net = s.profit;
    r.bankroll = s.bankrollAfter;
    return r;
}

// ---------------------------------------------------------------------------
// The saved table

void Table::save()
{
    event([&] {
        // From now on a save never writes an unloaded table over the saved one.
        m_s.session.loaded = true;
        m_store.save(m_s);
    });
}

void Table::tableCommitted()
{
    Q_EMIT inStepWithFiles();
    // A coup joins the history only once the save that holds it is on disk;
    // until then it stays held, and the next save holds it again.
    if (m_history.holdsCoups()) {
        reportHistory(m_history.write());
        Q_EMIT analysisChanged();
    }
}

void Table::restore()
{
    event([&] {
        m_store.restore(m_s);
        m_s.session.loaded = true;
        // How far the restored shoe has been dealt is not saved: it is what
        // its next deal will find, so 덱 위치 reads right from the start.
        const int left = int(m_s.shoe.cards.size());
        m_s.shoe.dealt = left > 0 && left <= cards::kShoeSize ? cards::kShoeSize - left : 0;
        // A table restored with an empty game record has no coup of its shoe
        // yet: its first coup opens a new shoe in the history. Otherwise the
        // table goes on with the history's last shoe.
        m_history.setNewShoe(m_s.records.results.isEmpty());
        // The session chart shows the history from the start of a run, not
        // only from its first settled coup.
        reportHistory(m_history.load());
        Q_EMIT analysisChanged();
        Q_EMIT inStepWithFiles();
    });
}

void Table::saveCursors()
{
    event([&] { m_store.saveCursors(m_s.board); });
}

void Table::restoreCursors()
{
    event([&] { m_store.restoreCursors(m_s.board); });
}

void Table::savePictures()
{
    event([&] { m_store.savePictures(); });
}

void Table::reset()
{
    event([&] {
        // The reset's files change together; they are on disk before the
        // restore that follows reads them.
        m_store.begin();
        m_s.shoe.dealt = 0;
        m_s.shoe.cards.clear();
        m_s.shoe.work.clear();
        Records& records = m_s.records;
        records.results.clear();
        records.wins.clear();
        records.bankrolls.clear();
        records.newestMarked = false;
        ++records.version;
        m_store.stageReset();
        m_roads.clearGrids();
        // The Picture stake leaves the table with the six others: the restore
        // that follows brings back the bankroll saved before any of them was
        // placed, so keeping it would pay it twice.
        m_s.money.clearStakes();
        CoupState& coup = m_s.coup;
        coup.cards = {};
        coup.playerTotal = coup.bankerTotal = 0;
        coup.pending = false;
        // Every cursor and colour flag at 0.
        Scoreboard& board = m_s.board;
        board.big.cursor = {};
        board.big.entryColour = board.big.lastColour = 0;
        board.bead.cursor = {};
        for (roads::DerivedRoad& r : board.derived) {
            r.cursor = {};
            r.run = 0;
            r.current = r.previous = 0;
        }
        for (Position& p : coup.positions)
            p.shown = false;
        coup.banker.shown = false;
        coup.outcomes = {};
        coup.banker.text.clear();
        coup.player.shown = false;
        coup.player.text.clear();
        m_s.shoe.lastCoup = false;
        // Nothing of the last table's deal is still being shown.
        ++m_dealAnimation;
        m_store.end();
    });
}

} // namespace table
