#pragma once
// The table window: a borderless, full-screen shell that owns the table, its
// scheduler and its two timers, hands the table to the views that show it,
// and places them. It answers the table's questions, opens its links and
// ends the process when the table asks. It decides nothing about the game.
#include "controls.h"
#include "tablecanvas.h"
#include "table/table.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QStringList>
#include <functional>

class AnalysisPanel;
class BetLayout;
class BigRoadBand;
class BottomBar;
class Felt;
class GlobalKeys;
class KeyMap;
class LowerBand;
class PlayerMessages;
class RecordsView;
class Refusals;
class SettingsDialog;
class ShoeDialogs;
class SoundCues;
class TopBar;
class QTimer;

class TableWindow : public QMainWindow {
    Q_OBJECT
public:
    // What the window does outside itself; tests put in their own.
    struct Hooks {
        // Asks a question and returns the answer at once; unset: a message
        // box whose answer comes back as an event of its own.
        std::function<QMessageBox::StandardButton(const QString&, QMessageBox::StandardButtons)> ask;
        // Opens a link; unset: the desktop's browser.
        std::function<void(const QString&)> openUrl;
        // Ends the process with a status; unset: _exit.
        std::function<void(int)> exit;
    };

    explicit TableWindow(QWidget* parent = nullptr);
    ~TableWindow() override;

    void setHooks(Hooks hooks);
    // Whether starting sizes the window to its screen, full screen (in play),
    // or leaves its size as it is (tests).
    void setFullScreen(bool on) { m_fullScreen = on; }
    // Points the table at the folder of its files and reads config.ini
    // there, or the one named in the configuration folders.
    void setDirectory(const QString& dir, const QString& outsideConfig = {});

    table::Table& table() { return m_table; }
    const table::Table& table() const { return m_table; }
    const ControlMap& controls() const { return m_controls; }
    GlobalKeys& globalKeys() { return *m_globalKeys; }
    SoundCues& sounds() { return *m_sounds; }
    AnalysisPanel* analysisPanel();

    // The program's start: grabs the global keys and fetches the table's
    // configuration; once it is applied, the timers run and the window shows
    // itself and asks how to start.
    void begin();
    // Fetches the configuration (the one built in without a server) and
    // applies it; configurationApplied() follows, at once without a server.
    void fetchConfiguration();
    // The window is on screen: on a small screen the lower band leaves the
    // layout, full screen is taken, and the table asks how to start.
    void startSession();
    // A signal or the end of the desktop session: the table is closed
    // without its question, then the process ends with status 0.
    void endSession();

Q_SIGNALS:
    void configurationApplied();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildViews();
    void wireViews();
    void applyConfiguration(const QString& text);
    void openLink(const QString& url);
    void exitNow(int status);
    void placeOverlays();
    void refreshAnalysis();
    void toggleAnalysis();
    void openSettings();
    void setLowerBandOverTable(bool shown);
    void placeLowerBand();

    table::TimerScheduler m_scheduler { this };
    TableCanvas m_canvas;
    table::Table m_table { m_canvas, m_scheduler };
    ControlMap m_controls;
    Hooks m_hooks;
    bool m_fullScreen = true;
    bool m_startOnShow = false;
    bool m_shown = false;

    TopBar* m_topBar = nullptr;
    BigRoadBand* m_bigRoad = nullptr;
    Felt* m_playerFelt = nullptr;
    Felt* m_bankerFelt = nullptr;
    BetLayout* m_bets = nullptr;
    RecordsView* m_records = nullptr;
    BottomBar* m_bottomBar = nullptr;
    LowerBand* m_lowerBand = nullptr;
    ShoeDialogs* m_shoeDialogs = nullptr;
    KeyMap* m_keys = nullptr;
    Refusals* m_refusals = nullptr;
    SoundCues* m_sounds = nullptr;
    GlobalKeys* m_globalKeys = nullptr;
    PlayerMessages* m_messages = nullptr;
    SettingsDialog* m_settings = nullptr;
    AnalysisPanel* m_analysis = nullptr;
    QTimer *m_roundTimer = nullptr, *m_autoTimer = nullptr;
    // The screen is too small for the lower band: it comes over the big road.
    bool m_smallScreen = false;
    bool m_lowerBandShown = false;
};
