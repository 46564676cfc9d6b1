#pragma once
// The table: one object that knows no widgets and owns every rule and every
// event of the game. Each event (a tick, a click, a key, a close, a signal,
// the answer to a question) is one call that runs to its end; the pauses of
// the deal and the burn are steps it schedules for later, so nothing lands
// in the middle of anything. After each event it says which parts of its
// state changed; whoever shows it reads state().
//
// It delegates: the money and its rules to the ledger, the recording of
// results to the scoreboard's roads, the files to the store, the coups of
// the session to the history, the count of the round loop to the loop.
#include "analysis/sessionhistory.h"
#include "canvas.h"
#include "cards/shoe.h"
#include "roadboard.h"
#include "scheduler.h"
#include "state.h"
#include "store/sitesettings.h"
#include "tablestore.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace table {

class Table : public QObject {
    Q_OBJECT
public:
    // What the player hears: a chip placed, the bets closed, a card turned,
    // a coup won, lost or handed back.
    enum class Happening { ChipPlaced, BetsClosed, CardTurned, Won, Lost, Pushed };
    // Every pause of the deal's animation at the table's own pace.
    static int pauseOf(DealSpeed speed);
    // The length of a tick of the deal at a pace and a deal speed.
    static int dealTickMsOf(Pace pace, DealSpeed speed);
    // The betting time a player may choose, in seconds.
    static constexpr int kShortestBettingTime = 15, kLongestBettingTime = 60;

    Table(Canvas& canvas, Scheduler& scheduler, QObject* parent = nullptr);
    ~Table() override;

    const State& state() const { return m_s; }
    Phase phase() const;
    const analysis::SessionHistory& history() const { return m_history; }
    const store::SiteSettings& site() const { return m_site; }
    // Saved files that exist but could not be read: never written over.
    const QSet<QString>& protectedFiles() const { return m_store.protectedFiles(); }
    QString folder() const { return m_store.folder(); }
    QString filePath(const QString& name) const { return m_store.filePath(name); }
    // The number of the shoe in play, as the session history numbers shoes.
    int shoeNumber() const;
    // The betting phase open now cannot be dealt: the shoe ends with it.
    bool lastBettingOfShoe() const;
    // Whether a chip of this value can ever be staked under the table's
    // limits (the bankroll aside); the chip above every area's limit cannot.
    bool chipCanBeStaked(int value) const { return m_s.money.chipFitsSomeArea(value); }
    // Whether the configuration names a home page the home-page button opens.
    bool homeLinkConfigured() const;

    // ---- set-up -----------------------------------------------------------
    // Takes the folder of the saved table: finishes or discards a save that
    // was interrupted, moves aside what would block saving, adds the coups
    // the last save held to the history, reads config.ini: the folder's own,
    // or, for an installed copy, `outsideConfig` in the configuration
    // folders (the player's own file there: a link to it is followed).
    void openFolder(const QString& dir, const QString& outsideConfig = {});
    // Something the start moved aside from the folder before the table
    // opened it (a lock that was not a lock): said on stderr and to the
    // player. The line starts with the name of what was moved.
    void reportMovedAside(const QString& line);
    // Length of every pause of the animations (300 ms in play at the table's
    // own pace); a test sets 0. A change of pace or deal speed sets it again.
    void setPauseMs(int ms) { m_pauseMs = ms; }
    int pauseMs() const { return m_pauseMs; }
    cards::Rng& rng() { return m_rng; }
    // The time a settled coup is recorded with.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // Whether the window is the active one; the round loop waits otherwise.
    void setWindowActive(bool active);
    // The configuration text (fetched, or built in without a server).
    void applyConfiguration(const QString& text);

    // ---- the session ------------------------------------------------------
    // The table is shown: clears the cards and asks how to start.
    void start();
    // The answer to the question asked last.
    void answer(Question question, Answer answer);
    // Something asks the window to close. True: close now (the home-page
    // link); false: not now (the question is asked, or already open).
    bool requestClose();
    // The close was accepted: the exit link, if there is one, is opened.
    void closed();
    // The home-page button: opens the home page and closes without asking.
    void useHomeLink();
    // A signal or the end of the desktop session: the close order without
    // its question and without the exit link, then the table asks to exit.
    void endSession();

    // ---- the round loop and the shoe ---------------------------------------
    void tick(); // the round loop's second
    // How long the coming tick of the round loop lasts, in ms: the pace's
    // tick while betting, the deal speed's share of it while dealing. The
    // window's timer follows it.
    int tickInterval() const;
    // How long a tick of 자동커팅 and 자동시작 lasts, in ms.
    int autoTickInterval() const { return tickMs(m_s.preferences.pace); }
    void autoTick(); // the second of 자동커팅 and 자동시작
    void startPlay(); // "게임시작"
    void toggleRunning(); // "자동" / "수동"
    void confirmCut(); // the cut's "확인"
    // Refused outside kShortestBettingTime … kLongestBettingTime.
    std::optional<Refusal> setBettingTime(int seconds);
    // 배팅 마감: closes betting now, so the deal starts at the next tick.
    // Refused outside betting and with nothing staked.
    std::optional<Refusal> closeBetting();
    // Whether closeBetting() would close betting now.
    bool canCloseBetting() const;
    void setAutoCut(bool on);
    void setAutoStart(bool on);
    void setCutPosition(int position);
    // A card back clicked: the card turns (position 0 … 5).
    void turn(int position);

    // ---- bets and bankroll -------------------------------------------------
    // Each says why it did nothing, or nothing when it did what was asked.
    std::optional<Refusal> chooseChip(int value);
    std::optional<Refusal> placeChip(Area area);
    // Takes back the last chip placed in this betting phase, or the last one
    // placed on an area.
    std::optional<Refusal> takeBackChip(std::optional<Area> area = std::nullopt);
    // Places the last coup's stakes again, all of them or none.
    std::optional<Refusal> rebet();
    // Hands every stake back (✖).
    std::optional<Refusal> cancelStakes();
    // Fills the bankroll to the recharge level (재충전).
    std::optional<Refusal> recharge();

    // ---- preferences ----------------------------------------------------------
    void setDealSpeed(DealSpeed speed);
    void setPace(Pace pace);
    void setSoundOn(bool on);

    // ---- the scoreboard (the hotkeys) --------------------------------------
    void record(roads::Entry entry);
    // Takes back the newest entry of the results and the scoreboard lists,
    // then redraws the big road from them.
    void takeBackNewest();
    void emptyLists();
    // Clears the table and the scoreboard back to the saved bankroll and
    // settings.
    void clearTable();

Q_SIGNALS:
    // After every event: the parts of the state that changed.
    void changed(table::Parts parts);
    // A question for the player; the answer comes back through answer().
    void questionAsked(table::Question question, const QString& text);
    // Something the player is told, once the event under way is over.
    void told(const QString& text);
    void linkOpened(const QString& url);
    // The close was accepted: the window closes now.
    void closeNow();
    // The process ends with this status, the table saved.
    void exitRequested(int status);
    // The cards left or the session history changed (the analysis).
    void analysisChanged();
    // The table is exactly what its files hold: a save of the whole table
    // went to disk, or the table was just read back from them.
    void inStepWithFiles();
    void happened(table::Table::Happening what);

private:
    // The steps the round loop runs, one event each. Tests and tools drive
    // them through TableSteps; the window never does.
    friend class TableSteps;
    void deal();
    void showOpeningFaces();
    void animateDeal();
    void showPlayerThird();
    void showBankerThird();
    void clearCards();
    // Every card of the coup dealt lies face up (the third cards too).
    void revealCoup();
    void settle();
    void buildShoe();
    void burn();
    // The bankroll set to the recharge level, whatever it holds.
    void refill();
    void save();
    void restore();
    void saveCursors();
    void restoreCursors();
    void savePictures();
    void reset();
    void stepBeadPlate(int picture);
    void stepDerivedRoad(int road, int side);
    void redraw();
    // Puts a shoe in place, next card first.
    void setShoe(std::vector<int> codes);

    // Runs an event; at its end says which parts changed, once.
    template <class F> void event(F&& f)
    {
        if (m_eventDepth++ == 0)
            m_before = m_s;
        f();
        if (--m_eventDepth == 0) {
            const Parts parts = m_s.differences(m_before);
            m_before = {};
            Q_EMIT changed(parts);
        }
    }

    void roundLoopTick();
    void openBetting();
    void endOfShoe();
    void resetAndRestore();
    void showThirdCard(int position, const QString& text);
    void recordEntry(roads::Entry entry);
    void closeOrder();
    void saveAfterAccepted();
    void ask(Question question, const QString& text);
    void refund();
    // After the end of a shoe: the bankroll the player held, stakes handed
    // back, in place of the one saved before a recharge; saved at once.
    void keepBankroll(qint64 held);
    std::optional<Refusal> placeStake(Area area, int amount);

    void reportProblem(const QString& log, const QString& tell = {});
    void tellPlayer(const QString& text);
    void reportHistory(const analysis::SessionHistory::Report& r);
    analysis::HistoryRecord historyRecord(const betting::Settlement& s);
    void tableCommitted();

    Canvas& m_canvas;
    Scheduler& m_scheduler;
    State m_s;
    State m_before;
    TableStore m_store;
    RoadBoard m_roads;
    store::SiteSettings m_site;
    cards::Rng m_rng;
    std::function<QDateTime()> m_clock;
    analysis::SessionHistory m_history { QString() };
    int m_pauseMs = 300;
    int dealPauseMs() const;
    bool m_closeInProgress = false;
    bool m_closeAccepted = false;
    int m_eventDepth = 0;
    // Each animation belongs to one deal or one burn. A later deal, the
    // coup's settlement or a reset makes the steps still scheduled for a
    // deal do nothing; a burn always ends by offering "게임시작", so only a
    // later burn replaces one.
    quint64 m_dealAnimation = 0, m_burnAnimation = 0;
    // Steps still scheduled when the table goes away find this gone.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
    QStringList m_toldPlayer;
};

} // namespace table
