#pragma once
// What the table holds, part by part. Each part changes through the table's
// events only; the table says after every event which parts changed, so a
// view shows again what changed and nothing else.
#include "betting/settlement.h"
#include "ledger.h"
#include "roads/bigroad.h"
#include "roads/derivedroad.h"

#include <QFlags>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace table {

// The step marker of the round loop: the last step that ran, by the number
// the dealing countdown gives it. Saved with the table.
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
// The pace of the deal and the burn: every pause 300 ms at the normal pace.
// The deal's seconds (from the close of bets to the next betting) are as
// long as the table's own at the normal pace, half as long fast and half as
// long again slow.
enum class DealSpeed { Slow, Normal, Fast };
// The table's speed: the length of its tick, 1 s at the table's own pace.
// A faster pace runs every step of the round, betting and deal alike, in the
// same order and count, only sooner.
enum class Pace { Table, Double, Fivefold };
constexpr int tickMs(Pace pace) { return pace == Pace::Fivefold ? 200 : pace == Pace::Double ? 500 : 1000; }

// The parts of the state, for saying which changed.
enum class Part {
    Money = 0x1,
    Round = 0x2,
    Shoe = 0x4,
    Coup = 0x8,
    Records = 0x10,
    Scoreboard = 0x20,
    Preferences = 0x40,
    Site = 0x80,
    Session = 0x100,
};
Q_DECLARE_FLAGS(Parts, Part)
Q_DECLARE_OPERATORS_FOR_FLAGS(Parts)

// The round loop: the countdown, its step marker and the status line.
struct RoundState {
    int countdown = 15;
    Marker marker = Marker::None;
    // The loop plays (자동) or stands (수동).
    bool running = false;
    bool bettingOpen = false;
    // Seconds of each betting phase, 15 … 60.
    int bettingTime = 15;
    bool statusShown = true;
    QString status;
    bool operator==(const RoundState&) const = default;
};

struct BurnCard {
    bool shown = false;
    int face = 0; // 0: the card back
    bool operator==(const BurnCard&) const = default;
};

// The shoe and its preparation: the cut, the burn and how far it is dealt.
struct ShoeState {
    std::vector<int> cards; // next card first
    // A list saved with the table that play never fills.
    std::vector<int> work;
    // Cards dealt since the shoe was cut, 0 … 416.
    int dealt = 0;
    bool cutOpen = false, burnOpen = false;
    // "게임시작" is offered.
    bool startShown = false;
    // Seconds before 자동커팅 cuts.
    int autoCutCount = 5;
    bool autoCut = false, autoStart = false;
    // Where the cut goes, 0 … 500.
    int cutPosition = 250;
    std::array<BurnCard, 12> burn {}; // 1 … 11
    // The cut card has come out: the coup being played is the shoe's last.
    bool lastCoup = false;
    bool operator==(const ShoeState&) const = default;
};

struct Banner {
    bool shown = false;
    QString text;
    betting::BannerColour colour = betting::BannerColour::Black;
    bool operator==(const Banner&) const = default;
};

// One of the six card positions: its picture (a card's face, a picture from
// a saved file, or none), whether it is shown and whether its card back lies
// over it.
struct Position {
    bool shown = false;
    bool covered = false;
    int face = 0; // the card code whose face it holds, 0 for none
    bool stored = false; // it holds a picture read from a saved file
    bool hasPicture() const { return face != 0 || stored; }
    bool operator==(const Position&) const = default;
};

// The coup on the table: its cards, where each lies, the banners and how
// each staked area came out.
struct CoupState {
    std::array<int, 6> cards {}; // player 1, 2, 3, banker 1, 2, 3
    int playerTotal = 0, bankerTotal = 0;
    // Dealt and not yet settled.
    bool pending = false;
    std::array<Position, 6> positions {};
    Banner player, banker;
    // Notes under the banners that a saved table may hold.
    QString playerNote, bankerNote;
    // From the settlement until the result leaves the table.
    std::array<betting::AreaOutcome, kAreaCount> outcomes {};

    // The point of a side's cards that lie face up (side 0 Player, 1
    // Banker), counting on as each is turned; nothing while none does.
    std::optional<int> faceUpTotal(int side) const;
    bool operator==(const CoupState&) const = default;
};

// The three running records, newest first.
struct Records {
    QStringList wins; // 승리기록
    QStringList bankrolls; // 금액기록: the bankroll after each coup and its net
    QStringList results; // 게임기록: P, B, S or T
    // Counts the changes of the three.
    int version = 0;
    // Their newest lines are marked (after a settlement).
    bool newestMarked = false;
    // The number of results when the last coup was settled, as the results'
    // hint shows it.
    QString resultsHint;
    bool operator==(const Records&) const = default;
};

struct Scoreboard {
    roads::BigRoad big;
    roads::BeadPlate bead;
    std::array<roads::DerivedRoad, 3> derived { roads::DerivedRoad { 5, 18, 19 }, roads::DerivedRoad { 7, 20, 21 },
        roads::DerivedRoad { 9, 22, 23 } };
    bool operator==(const Scoreboard&) const = default;
};

// The player's preferences, kept in a file of their own.
struct Preferences {
    DealSpeed dealSpeed = DealSpeed::Normal;
    bool soundOn = true;
    Pace pace = Pace::Table;
    bool operator==(const Preferences&) const = default;
};

// What the configuration names: the program, the links, the contact.
struct Site {
    QString programName = QStringLiteral("프로그램이름");
    QString windowTitle = QStringLiteral("Pellam - Baccarat (바카라트레이닝게임)");
    QString homePage = QStringLiteral("myurl"), exitLink;
    QStringList configLines;
    QString contact;
    bool operator==(const Site&) const = default;
};

struct Session {
    // The saved table has been read: from now on saves write it.
    bool loaded = false;
    // A close is under way (the exit button goes).
    bool closing = false;
    // The close came from the home-page link: no question.
    bool homeLinkUsed = false;
    // The window is the active one; the round loop waits otherwise.
    bool windowActive = true;
    // The question open, if any; the round loop waits while one is.
    std::optional<Question> question;
    bool operator==(const Session&) const = default;
};

struct State {
    Ledger money;
    RoundState round;
    ShoeState shoe;
    CoupState coup;
    Records records;
    Scoreboard board;
    Preferences preferences;
    Site site;
    Session session;

    // The parts in which this state differs from `before`.
    Parts differences(const State& before) const;
};

} // namespace table
