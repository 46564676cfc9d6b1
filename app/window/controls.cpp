/*
 * Turns each control role and timer into a fixed name and fills the registry that maps a role to
 * its widget. objectName() first tries a switch for the roles with a name of their own, then tests
 * the runs of consecutive enumerators, whose names come from a stem and a number, an array or the
 * chip values. ControlMap::add() calls it before storing a widget, so a widget is named by the
 * time it can be found there. The runs depend on the order of the enumerators in controls.h, which
 * must stay in step with the ranges and arrays here.
 */
#include "controls.h"

namespace controls {

// The name can't be worked out from the enumerator: Settings gives "settingsButton", Cancel gives
// "cancelStakes" and SettingsNoAudioOutput gives "noAudioOutput". A search by name needs the exact
// string, so a changed one has to be changed wherever it is spelled out.
QString objectName(Control control)
{
    switch (control) {
    case Control::TopBar:
        return QStringLiteral("topBar");
    case Control::TopStrip:
        return QStringLiteral("topStrip");
    case Control::Quit:
        return QStringLiteral("quit");
    case Control::QuitOnStrip:
        return QStringLiteral("quitOnStrip");
    case Control::Settings:
        return QStringLiteral("settingsButton");
    case Control::SoundButton:
        return QStringLiteral("soundButton");
    case Control::ScoreboardButton:
        return QStringLiteral("scoreboardButton");
    case Control::ProgramName:
        return QStringLiteral("programName");
    case Control::MinimumStake:
        return QStringLiteral("minimumStake");
    case Control::MainLimit:
        return QStringLiteral("mainLimit");
    case Control::SideLimit:
        return QStringLiteral("sideLimit");
    case Control::BigRoadBand:
        return QStringLiteral("bigRoadBand");
    case Control::PhaseNotice:
        return QStringLiteral("phaseNotice");
    case Control::ShoeEndNotice:
        return QStringLiteral("shoeEndNotice");
    case Control::LastCoupNotice:
        return QStringLiteral("lastCoupNotice");
    case Control::PlayerFelt:
        return QStringLiteral("playerFelt");
    case Control::BankerFelt:
        return QStringLiteral("bankerFelt");
    case Control::PlayerBanner:
        return QStringLiteral("playerBanner");
    case Control::BankerBanner:
        return QStringLiteral("bankerBanner");
    case Control::PlayerTotal:
        return QStringLiteral("playerTotal");
    case Control::BankerTotal:
        return QStringLiteral("bankerTotal");
    case Control::Status:
        return QStringLiteral("status");
    case Control::StakeTotal:
        return QStringLiteral("stakeTotal");
    case Control::WinsRecord:
        return QStringLiteral("winsRecord");
    case Control::BankrollsRecord:
        return QStringLiteral("bankrollsRecord");
    case Control::ResultsRecord:
        return QStringLiteral("resultsRecord");
    case Control::BottomBar:
        return QStringLiteral("bottomBar");
    case Control::Pause:
        return QStringLiteral("pause");
    case Control::Resume:
        return QStringLiteral("resume");
    case Control::Countdown:
        return QStringLiteral("countdown");
    case Control::Phase:
        return QStringLiteral("phase");
    case Control::BettingControls:
        return QStringLiteral("bettingControls");
    case Control::Bankroll:
        return QStringLiteral("bankroll");
    case Control::ChipValue:
        return QStringLiteral("chipValue");
    case Control::Cancel:
        return QStringLiteral("cancelStakes");
    case Control::Recharge:
        return QStringLiteral("recharge");
    case Control::Rebet:
        return QStringLiteral("rebet");
    case Control::CloseBetting:
        return QStringLiteral("closeBetting");
    case Control::Analysis:
        return QStringLiteral("analysisButton");
    // LowerBand writes this name into its own style sheet as #lowerBand; with another string here
    // that selector would match nothing and the band would lose its ground.
    case Control::LowerBand:
        return QStringLiteral("lowerBand");
    case Control::BettingTime:
        return QStringLiteral("bettingTime");
    case Control::DealPosition:
        return QStringLiteral("dealPosition");
    case Control::HomePage:
        return QStringLiteral("homePage");
    case Control::Contact:
        return QStringLiteral("contact");
    case Control::CutDialog:
        return QStringLiteral("cutDialog");
    case Control::CutPosition:
        return QStringLiteral("cutPosition");
    case Control::CutConfirm:
        return QStringLiteral("cutConfirm");
    case Control::AutoCut:
        return QStringLiteral("autoCutBox");
    case Control::AutoCutCountdown:
        return QStringLiteral("autoCutCountdown");
    case Control::AutoCutHint:
        return QStringLiteral("autoCutHint");
    case Control::BurnDialog:
        return QStringLiteral("burnDialog");
    case Control::StartGame:
        return QStringLiteral("startGame");
    case Control::AutoStart:
        return QStringLiteral("autoStartBox");
    case Control::Toast:
        return QStringLiteral("toast");
    case Control::Confirmation:
        return QStringLiteral("confirmation");
    case Control::HelpOverlay:
        return QStringLiteral("helpOverlay");
    case Control::SettingsDialog:
        return QStringLiteral("settingsDialog");
    case Control::SettingsBettingTime:
        return QStringLiteral("settingsBettingTime");
    case Control::SettingsDealSpeed:
        return QStringLiteral("settingsDealSpeed");
    case Control::SettingsPace:
        return QStringLiteral("settingsPace");
    case Control::SettingsRefusal:
        return QStringLiteral("settingsRefusal");
    case Control::SettingsAutoCut:
        return QStringLiteral("settingsAutoCut");
    case Control::SettingsAutoStart:
        return QStringLiteral("settingsAutoStart");
    case Control::SettingsSound:
        return QStringLiteral("settingsSound");
    case Control::SettingsNoAudioOutput:
        return QStringLiteral("noAudioOutput");
    case Control::SettingsClose:
        return QStringLiteral("settingsClose");
    case Control::AnalysisPanel:
        return QStringLiteral("analysisPanel");
    case Control::OddsPageButton:
        return QStringLiteral("analysisOddsPage");
    case Control::StrategyPageButton:
        return QStringLiteral("analysisStrategyPage");
    case Control::SessionNet:
        return QStringLiteral("analysisNet");
    case Control::StrategyPage:
        return QStringLiteral("strategyPage");
    case Control::StrategyFromTable:
        return QStringLiteral("strategyFromTable");
    case Control::StrategySystem:
        return QStringLiteral("strategySystem");
    case Control::StrategyArea:
        return QStringLiteral("strategyArea");
    case Control::StrategyUnit:
        return QStringLiteral("strategyUnit");
    case Control::StrategyBankroll:
        return QStringLiteral("strategyBankroll");
    case Control::StrategyCoups:
        return QStringLiteral("strategyCoups");
    case Control::StrategyTarget:
        return QStringLiteral("strategyTarget");
    case Control::StrategyStopLoss:
        return QStringLiteral("strategyStopLoss");
    case Control::StrategyMinimum:
        return QStringLiteral("strategyMin");
    case Control::StrategyMaximum:
        return QStringLiteral("strategyMax");
    case Control::StrategyMessage:
        return QStringLiteral("strategyMessage");
    case Control::StrategyProgress:
        return QStringLiteral("strategyProgress");
    case Control::StrategyReplay:
        return QStringLiteral("strategyReplay");
    // The members of a run pass through here to the range tests below. So does an enumerator added
    // without a case or a range, which then ends up with the empty name at the bottom.
    default:
        break;
    }
    // The numbered ones.
    const auto numbered = [control](Control first, const char* stem) {
        // Counts from 1 within the run: BurnCard11 lies 10 after BurnCard1, so 10 + 1 gives
        // "burnCard11". The first arg() fills %1 with the stem, the second fills %2 with the
        // number.
        return QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(int(control) - int(first) + 1);
    };
    // The run covers both sides, so the number is not the place on one felt: Card4, the banker's
    // first card, is 3 after Card1 and becomes "card4". The test holds only while nothing else
    // stands between the two ends in the enum.
    if (control >= Control::Card1 && control <= Control::Card6)
        return numbered(Control::Card1, "card");
    if (control >= Control::CardBack1 && control <= Control::CardBack6)
        return numbered(Control::CardBack1, "cardBack");
    if (control >= Control::Outcome1 && control <= Control::Outcome7)
        return numbered(Control::Outcome1, "outcome");
    if (control >= Control::OutcomeStake1 && control <= Control::OutcomeStake7)
        return numbered(Control::OutcomeStake1, "outcomeStake");
    if (control >= Control::Prediction1 && control <= Control::Prediction6)
        return numbered(Control::Prediction1, "prediction");
    if (control >= Control::BurnCard1 && control <= Control::BurnCard11)
        return numbered(Control::BurnCard1, "burnCard");
    // These names share no stem, so the distance from BigRoad picks one: DerivedRoad1 is 2 after
    // it and takes grids[2]. The array must keep the enum's order and grow with the range, or the
    // index runs past its end.
    if (control >= Control::BigRoad && control <= Control::DerivedRoad3) {
        static const char* const grids[5] = { "bigRoad", "beadPlate", "derivedRoad1", "derivedRoad2", "derivedRoad3" };
        return QLatin1String(grids[int(control) - int(Control::BigRoad)]);
    }
    // controls::area() adds the table::Area value to PlayerArea and this takes it off again, so
    // the names stand in that order: Super6Area is 3 after PlayerArea and takes areas[3].
    if (control >= Control::PlayerArea && control <= Control::PictureArea) {
        static const char* const areas[7] = { "playerArea", "bankerArea", "tieArea", "super6Area", "playerPairArea",
            "bankerPairArea", "pictureArea" };
        return QLatin1String(areas[int(control) - int(Control::PlayerArea)]);
    }
    // The name carries the chip's value instead of its place: Chip100000 is 2 after Chip1000,
    // kChipValues[2] is 100000, and the result is "chip100000". Changing a value in the header
    // therefore renames its button.
    if (control >= Control::Chip1000 && control <= Control::Chip10000000)
        return QStringLiteral("chip%1").arg(kChipValues[int(control) - int(Control::Chip1000)]);
    // The caller gets a null QString rather than an error, and add() would give the widget that as
    // its name.
    return {};
}

// Only Round is tested, so a further Timer value would also be named "autoTimer" until it gets a
// test of its own.
QString timerName(Timer timer)
{
    return timer == Timer::Round ? QStringLiteral("roundTimer") : QStringLiteral("autoTimer");
}

} // namespace controls

// The widget must not be null, as it is named before it is stored. A second widget under the same
// role replaces the first in the map, but the first keeps its object name. The map owns nothing:
// its QPointer turns null when the widget is deleted, and find() then gives null, as it does for a
// role never registered.
void ControlMap::add(Control control, QWidget* widget)
{
    widget->setObjectName(controls::objectName(control));
    m_widgets.insert(control, widget);
}
