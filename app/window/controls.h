#pragma once
// The controls of the table window by role, and the one table of the object
// names by which they are found from outside (tests, accessibility, style
// sheets). A view gives each control it builds its name from here and
// registers it; whoever needs a control of another view (a message over the
// chip the player pressed) asks the registry, never the view.
#include "table/ledger.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

enum class Control {
    // Top bar and the strip left when it is hidden.
    TopBar,
    TopStrip,
    Quit,
    QuitOnStrip,
    Settings,
    SoundButton,
    ScoreboardButton,
    ProgramName,
    MinimumStake,
    MainLimit,
    SideLimit,
    // The big road band and what floats over it.
    BigRoadBand,
    PhaseNotice,
    ShoeEndNotice,
    LastCoupNotice,
    // The felts.
    PlayerFelt,
    BankerFelt,
    PlayerBanner,
    BankerBanner,
    PlayerTotal,
    BankerTotal,
    Card1, // player 1, 2, 3, banker 1, 2, 3
    Card2,
    Card3,
    Card4,
    Card5,
    Card6,
    CardBack1,
    CardBack2,
    CardBack3,
    CardBack4,
    CardBack5,
    CardBack6,
    // The bet layout.
    Status,
    StakeTotal,
    PlayerArea, // in the order of table::Area
    BankerArea,
    TieArea,
    Super6Area,
    PlayerPairArea,
    BankerPairArea,
    PictureArea,
    Outcome1, // each area's result, in the same order
    Outcome2,
    Outcome3,
    Outcome4,
    Outcome5,
    Outcome6,
    Outcome7,
    OutcomeStake1, // the stake each result settled, over it
    OutcomeStake2,
    OutcomeStake3,
    OutcomeStake4,
    OutcomeStake5,
    OutcomeStake6,
    OutcomeStake7,
    // The records.
    WinsRecord,
    BankrollsRecord,
    ResultsRecord,
    // The bottom bar.
    BottomBar,
    Pause, // 자동: the table plays; pressing it pauses
    Resume, // 수동: the table stands; pressing it resumes
    Countdown,
    Phase,
    BettingControls,
    Bankroll,
    ChipValue,
    Cancel,
    Chip1000,
    Chip10000,
    Chip100000,
    Chip1000000,
    Chip10000000,
    Recharge,
    Rebet,
    CloseBetting,
    Analysis,
    // The lower band: the scoreboard below the table.
    LowerBand,
    BigRoad,
    BeadPlate,
    DerivedRoad1,
    DerivedRoad2,
    DerivedRoad3,
    Prediction1, // banker row of road 1, player row of road 1, …
    Prediction2,
    Prediction3,
    Prediction4,
    Prediction5,
    Prediction6,
    BettingTime,
    DealPosition,
    HomePage,
    Contact,
    // The shoe's dialogs.
    CutDialog,
    CutPosition,
    CutConfirm,
    AutoCut,
    AutoCutCountdown,
    AutoCutHint,
    BurnDialog,
    BurnCard1,
    BurnCard2,
    BurnCard3,
    BurnCard4,
    BurnCard5,
    BurnCard6,
    BurnCard7,
    BurnCard8,
    BurnCard9,
    BurnCard10,
    BurnCard11,
    StartGame,
    AutoStart,
    // Over the window.
    Toast,
    Confirmation,
    HelpOverlay,
    SettingsDialog,
    SettingsBettingTime,
    SettingsDealSpeed,
    SettingsPace,
    SettingsRefusal,
    SettingsAutoCut,
    SettingsAutoStart,
    SettingsSound,
    SettingsNoAudioOutput,
    SettingsClose,
    // The analysis panel over the big road.
    AnalysisPanel,
    OddsPageButton,
    StrategyPageButton,
    SessionNet,
    StrategyPage,
    StrategyFromTable,
    StrategySystem,
    StrategyArea,
    StrategyUnit,
    StrategyBankroll,
    StrategyCoups,
    StrategyTarget,
    StrategyStopLoss,
    StrategyMinimum,
    StrategyMaximum,
    StrategyMessage,
    StrategyProgress,
    StrategyReplay,
};

namespace controls {

QString objectName(Control control);

// The window's two timers: the round loop's second and that of 자동커팅
// and 자동시작.
enum class Timer { Round, Auto };
QString timerName(Timer timer);

inline Control offset(Control first, int i) { return Control(int(first) + i); }
inline Control area(table::Area area) { return offset(Control::PlayerArea, int(area)); }
inline Control outcome(table::Area area) { return offset(Control::Outcome1, int(area)); }
inline Control outcomeStake(table::Area area) { return offset(Control::OutcomeStake1, int(area)); }
inline Control card(int position) { return offset(Control::Card1, position); }
inline Control cardBack(int position) { return offset(Control::CardBack1, position); }
inline Control grid(int i) { return offset(Control::BigRoad, i); }
inline Control prediction(int i) { return offset(Control::Prediction1, i); }
inline Control burnCard(int k) { return offset(Control::BurnCard1, k - 1); } // k = 1 … 11
// The chip buttons, smallest first, and their values.
inline constexpr int kChipValues[5] = { 1000, 10000, 100000, 1000000, 10000000 };
inline Control chip(int i) { return offset(Control::Chip1000, i); }

} // namespace controls

// Every control of the window by role, filled by the views as they build.
class ControlMap {
public:
    // Names the widget and keeps it under its role.
    void add(Control control, QWidget* widget);
    QWidget* find(Control control) const { return m_widgets.value(control); }

private:
    QHash<Control, QPointer<QWidget>> m_widgets;
};
