#pragma once
// The table: the round loop, the shoe and the coup, the money, the three
// records, the scoreboard, the saved files and the session history, in one
// object that knows no widgets. Every event (a tick, a click, a key, a
// close, a signal, the answer to a question) is one call that runs to its
// end; the pauses of the dealing and burning animations are steps the table
// schedules for later, so nothing ever lands in the middle of anything. It
// says what changed through its signals; whoever shows it reads state().
#include "analysis/sessionhistory.h"
#include "betting/bets.h"
#include "betting/settlement.h"
#include "canvas.h"
#include "cards/shoe.h"
#include "roads/bigroad.h"
#include "roads/derivedroad.h"
#include "scheduler.h"
#include "store/inifile.h"
#include "store/sitesettings.h"
#include "store/transaction.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace table {

// The seven bet areas, in the order of betting::Stakes.
enum class Area { Player, Banker, Tie, Super6, PlayerPair, BankerPair, Picture };

class Table : public QObject {
    Q_OBJECT
public:
    // The step marker of the round loop: the last step that ran, by the
    // number the dealing countdown gives it.
    enum class Marker {
        None = 0,
        BettingReopened = 1,
        Settled = 4,
        BankerThirdTurned = 5,
        BankerThirdShown = 6,
        PlayerThirdTurned = 8,
        PlayerThirdShown = 10,
        OpeningCardsTurned = 11,
        Dealt = 14,
        BetsClosed = 111,
        TableCleared = 222,
        DealingReset = 999,
    };
    // Where the table stands, as the player reads it.
    enum class Phase { Preparing, Paused, Waiting, Betting, Dealing };
    enum class Question { Start, Close };
    enum class Answer { Yes, No, Cancel };
    // Why an action of the player did nothing.
    enum class Refusal {
        BettingClosed,
        NoChip,
        NoBankroll,
        OverLimit,
        UnderMinimum,
        NothingToTakeBack,
        NoPreviousBets,
        RechargeNotNeeded,
    };
    // What the player hears: a chip placed, the bets closed, a card turned,
    // a coup won, lost or handed back.
    enum class Happening { ChipPlaced, BetsClosed, CardTurned, Won, Lost, Pushed };
    // The pace of the deal and the burn: every pause 300 ms at the normal pace.
    enum class DealSpeed { Slow, Normal, Fast };
    static int pauseOf(DealSpeed speed);

    struct Banner {
        bool shown = false;
        QString text;
        betting::BannerColour colour = betting::BannerColour::Black;
    };
    // One of the six card positions: its picture (a card's face, a picture
    // from a saved file, or none), whether it is shown and whether its card
    // back lies over it.
    struct Position {
        bool shown = false;
        bool covered = false;
        int face = 0; // the card code whose face it holds, 0 for none
        bool stored = false; // it holds a picture read from a saved file
        bool hasPicture() const { return face != 0 || stored; }
    };
    struct BurnCard {
        bool shown = false;
        int face = 0; // 0: the card back
    };

    struct State {
        // Money.
        int mycash = 0, mybet = 0;
        int minbet = 1000, maxbet = 1000000, maxbet2 = 1000000, maxbet3 = 0;
        betting::Stakes stakes;
        // The round loop.
        int countdown = 15;
        Marker marker = Marker::None;
        bool running = false;
        bool bettingOpen = false;
        int bettingTime = 15;
        // The chips placed in this betting phase, oldest first: what can be
        // taken back one at a time.
        std::vector<std::pair<Area, int>> chips;
        // The stakes of the last coup settled, for a bet repeated.
        betting::Stakes lastStakes;
        // The player's preferences, kept in a file of their own.
        DealSpeed dealSpeed = DealSpeed::Normal;
        bool soundOn = true;
        // A shoe being prepared.
        bool cutOpen = false, burnOpen = false, startShown = false;
        int autoCutCount = 5;
        bool autoCut = false, autoStart = false;
        int cutPosition = 250;
        int shoePosition = 0;
        std::array<BurnCard, 12> burn {}; // 1 … 11
        // The shoe (next card first), its work list, and the coup.
        std::vector<int> shoe, work;
        QString shoeSize;
        std::array<int, 6> cards {}; // player 1, 2, 3, banker 1, 2, 3
        int ptotal = 0, btotal = 0;
        // Dealt and not yet settled.
        bool coupPending = false;
        std::array<Position, 6> positions {};
        Banner pwin, bwin;
        QString pwinm, bwinm;
        bool lastGame = false;
        // How each staked area came out, from the settlement until the
        // result leaves the table.
        std::array<betting::AreaOutcome, 7> outcomes {};
        // The status line.
        bool statusShown = true;
        QString status;
        // The records, newest first; their top lines are selected after a
        // settlement.
        QStringList wins, cash, game;
        // Counts the changes of the three records.
        int recordsVersion = 0;
        bool recordsSelected = false;
        QString gameHint;
        // The scoreboard.
        roads::BigRoad big;
        roads::BeadPlate bead;
        std::array<roads::DerivedRoad, 3> derived { roads::DerivedRoad { 5, 18, 19 }, roads::DerivedRoad { 7, 20, 21 },
            roads::DerivedRoad { 9, 22, 23 } };
        // The configuration and the links.
        QString programName = QStringLiteral("프로그램이름");
        QString windowTitle = QStringLiteral("Pellam - Baccarat (바카라트레이닝게임)");
        QString homePage = QStringLiteral("myurl"), exitLink;
        QStringList configLines;
        QString contact;
        // The sealing fields: text, sealed text, opened text, key.
        QString edit1, edit2 = QStringLiteral("Edit2"), edit3, edit4;
        // A close is under way (the exit button is hidden).
        bool closing = false;
        // The close came from the home-page link: no question.
        bool homeLinkUsed = false;
        // The saved table has been read: from now on saves write it.
        bool loaded = false;
        QString button26Caption = QStringLiteral("test"), button27Caption = QStringLiteral("php test");
    };

    Table(Canvas& canvas, Scheduler& scheduler, QObject* parent = nullptr);
    ~Table() override;

    const State& state() const { return m_s; }
    Phase phase() const;
    const analysis::SessionHistory& history() const { return m_history; }
    const store::SiteSettings& site() const { return m_site; }
    // Saved files that exist but could not be read: never written over.
    const QSet<QString>& protectedFiles() const { return m_protected; }
    QString folder() const { return m_dir; }
    QString filePath(const QString& name) const;

    // ---- set-up -------------------------------------------------------------------
    // Takes the folder of the saved table: finishes or discards a save that
    // was interrupted, moves aside what would block saving, adds the coups
    // the last save held to the history, reads config.ini.
    void openFolder(const QString& dir);
    // Something the start moved aside from the folder before the table
    // opened it (a lock that was not a lock): said on stderr and to the
    // player. The line starts with the name of what was moved.
    void reportMovedAside(const QString& line);
    // Length of every pause of the animations (300 ms in play).
    void setPauseMs(int ms) { m_pauseMs = ms; }
    int pauseMs() const { return m_pauseMs; }
    cards::Rng& rng() { return m_rng; }
    // The time a settled coup is recorded with.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // Whether the window is the active one; the round loop waits otherwise.
    void setWindowActive(bool active);
    // The configuration text (fetched, or built in without a server).
    void applyConfiguration(const QString& text);

    // ---- the session ------------------------------------------------------------------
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
    // The window goes away without its close having run.
    void destroyWithoutClose();

    // ---- the round loop -----------------------------------------------------------
    void tick(); // Timer1
    void autoTick(); // Timer2
    void startPlay(); // "게임시작"
    void toggleRunning(); // "자동" / "수동"
    void setBettingTime(int seconds);
    void setAutoCut(bool on);
    void setAutoStart(bool on);
    void setCutPosition(int position);

    // ---- shoe, cut and burn ------------------------------------------------------------
    void buildShoe(); // SpeedButton1Click
    void confirmCut(); // BitBtn2Click
    void burn(); // BitBtn1Click

    // ---- the coup -----------------------------------------------------------------------
    void deal(); // Button1Click
    void showOpeningFaces(); // Button2Click
    void animateDeal(); // Button22Click
    void showPlayerThird(); // Button3Click
    void showBankerThird(); // Button17Click
    void turn(int position); // cover1Click … cover6Click (0 … 5)
    void clearCards(); // Button19Click
    void settle(); // Button18Click

    // ---- bets and bankroll -------------------------------------------------------------
    // Each returns why it did nothing, or nothing when it did what was asked.
    void chooseChip(int value);
    // A chip chosen from the keyboard: only while betting is open, as on the chip bar.
    std::optional<Refusal> pickChip(int value);
    std::optional<Refusal> placeChip(Area area);
    // Takes back the last chip placed in this betting phase, or the last one
    // placed on an area.
    std::optional<Refusal> takeBackChip();
    std::optional<Refusal> takeBackChip(Area area);
    // Places the last coup's stakes again, all of them or none.
    std::optional<Refusal> rebet();
    // Hands every stake back; refused (nothing to take back) only while
    // betting is open with nothing staked.
    std::optional<Refusal> cancelStakes(); // zero_bettingClick
    void refill(); // Button20Click
    std::optional<Refusal> recharge(); // SpeedButton16Click
    // The betting phase that opened cannot be dealt: the shoe ends with it.
    bool lastBettingOfShoe() const;

    // ---- preferences --------------------------------------------------------------
    void setDealSpeed(DealSpeed speed);
    void setSoundOn(bool on);

    // ---- the scoreboard ---------------------------------------------------------------
    void record(roads::Entry entry); // Button4/5/8/9Click
    // The steps a recording runs after the big road: the bead plate with a
    // mark picture, and one step of derived road 0 … 2 for side 0 (Banker)
    // or 1 (Player).
    void stepBeadPlate(int picture); // Button6/7/10Click
    void stepDerivedRoad(int road, int side); // Button11 … 16Click
    void takeBackNewest(); // Button24Click
    void redraw(); // draw_allClick
    void emptyLists(); // Button25Click
    void clearTable(); // remove_screenClick
    // The hidden developer buttons.
    void showNewestCell(); // Button26Click
    void clearDeveloperCaption(); // Button27Click

    // ---- the saved table --------------------------------------------------------------
    void save(); // savefClick
    void restore(); // openfClick
    void saveCursors(); // save_numsClick
    void restoreCursors(); // open_numsClick
    void savePictures(); // save_picClick
    void reset(); // reset_but_mycashClick
    void seal(); // en_pass_buttonClick
    void openSealed(); // de_pass_buttonClick
    void setSealFields(const QString& text, const QString& sealed);

    // Puts a shoe in place, next card first (a shoe the tests and tools
    // know in advance).
    void setShoe(std::vector<int> codes);

Q_SIGNALS:
    // After every event: the state may have changed.
    void changed();
    // A question for the player; the answer comes back through answer().
    void questionAsked(table::Table::Question question, const QString& text);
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
    // Runs an event and says that the table changed, once, at its end.
    template <class F> void event(F&& f)
    {
        ++m_eventDepth;
        f();
        if (--m_eventDepth == 0)
            Q_EMIT changed();
    }

    void roundLoopTick();
    void endOfShoe();
    void resetAndRestore();
    void showCutDialog();
    void showThirdCard(int position, const QString& text);
    void runEntry(roads::Entry entry);
    void derivedStep(int road, int side);
    void paintRoad(int grid, const roads::Mark& mark);
    void clearGrids();
    void setBwinShown(bool shown);
    void openBetting();
    void closeOrder();
    void saveAfterAccepted();
    void endSessionNow();
    void ask(Question question, const QString& text);

    // Saving: the saves between begin and end go to disk together.
    void beginSave();
    void endSave();
    void commitSave();
    void stage(const QString& name, const QByteArray& bytes, bool changed = false);
    void stageRemoval(const QString& name);
    void writePicture(Canvas::Slot slot, const QString& name);
    std::optional<QByteArray> readSaved(const QString& name, qint64 maxBytes);
    void moveAside(const QString& name, const QString& why);
    void moveAsideNotOwn(const QString& name, const QString& what);
    void keepCopy(const QString& name, const QByteArray& bytes, const QString& suffix, const QString& why);
    void reportProblem(const QString& log, const QString& tell = {});
    void tellPlayer(const QString& text);
    static QString movedAsideText(const QString& name);
    void reportHistory(const analysis::SessionHistory::Report& r);
    analysis::HistoryRecord historyRecord(const betting::Settlement& s);

    struct IntField {
        QString key;
        int* value;
        std::function<bool(int)> valid;
        int design = 0;
    };
    QList<IntField> cursorFields();
    QList<IntField> tableInts();
    void readFields(
        const store::IniFile& ini, const QString& file, const QString& section, const QList<IntField>& fields);
    struct ListFile {
        QString name;
        std::function<QByteArray()> get;
        std::function<void(const QByteArray&)> set;
    };
    QList<ListFile> listFiles();
    void restoreBannerColours();
    void readPreferences();
    void savePreferences();
    std::optional<Refusal> placeStake(Area area, int amount);
    std::optional<Refusal> takeBack(std::optional<Area> area);

    Canvas& m_canvas;
    Scheduler& m_scheduler;
    State m_s;
    QString m_dir;
    store::SiteSettings m_site;
    cards::Rng m_rng;
    std::function<QDateTime()> m_clock;
    analysis::SessionHistory m_history { QString() };
    int m_pauseMs = 300;
    bool m_windowActive = true;
    std::optional<Question> m_question;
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

    std::unique_ptr<store::Transaction> m_txn;
    int m_saveDepth = 0;
    // The save under way holds the whole table (save() staged it).
    bool m_tableStaged = false;
    // What each picture file was last written from, and what the save
    // under way stages.
    QHash<QString, quint64> m_written, m_staging;
    QSet<QString> m_protected;
    QStringList m_toldPlayer;
};

} // namespace table
