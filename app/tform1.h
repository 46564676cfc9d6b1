#pragma once
// The table window: a view of the table model (table::Table). Every widget
// keeps the name the table gives it; each handler passes its event to the
// model, and the window shows what the model holds after every change. No
// game state lives in a widget, and nothing is ever read back from one.
#include "table/table.h"
#include "widgets.h"

#include <QCheckBox>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <functional>
#include <optional>

class AnalysisPanel;
class GlobalHotkeys;
class HelpOverlay;
class SettingsDialog;
class SoundBoard;
class Toast;

class TForm1 : public QMainWindow, private table::Canvas {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // ---- set-up for tests and the program start --------------------------
    // Answers a question; the default shows a message box. Tests answer it.
    // The answer reaches the table as an event of its own.
    std::function<QMessageBox::StandardButton(const QString&, QMessageBox::StandardButtons)> m_ask;
    // Opens a link in the browser; tests record it instead.
    std::function<void(const QString&)> m_openUrl;
    // Ends the process; tests record the call instead.
    std::function<void(int)> m_exit;
    // Whether FormShow sizes the window to the screen and goes full screen.
    bool m_fullScreen = true;
    // Whether the window runs FormShow by itself when first shown.
    bool m_formShowOnShow = false;
    // Points the table at the folder of its files (the executable's folder
    // in play) and reads config.ini there. Nothing is read before.
    void setDirectory(const QString& dir);
    table::Table& table() { return m_table; }
    const table::Table& table() const { return m_table; }
    AnalysisPanel* analysisPanel();
    int hotkeyCount() const;

    // ---- session (start, close) ---------------------------------------------
    void FormCreate(QObject* Sender = nullptr);
    void FormShow(QObject* Sender = nullptr);
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void FormClose(QObject* Sender = nullptr);
    void FormDestroy(QObject* Sender = nullptr);
    void SpeedButton3Click(QObject* Sender = nullptr);
    void Panel41DblClick(QObject* Sender = nullptr);
    // A signal or the end of the desktop session: the close order without
    // its question and without the exit link, then exit status 0.
    void sessionEnd();

    // ---- round loop -----------------------------------------------------------
    void Timer1Timer(QObject* Sender = nullptr);
    void Timer2Timer(QObject* Sender = nullptr);
    void SpeedButton2Click(QObject* Sender = nullptr);
    void autogame1Click(QObject* Sender = nullptr);

    // ---- shoe, cut and burn -------------------------------------------------
    void SpeedButton1Click(QObject* Sender = nullptr);
    void BitBtn2Click(QObject* Sender = nullptr);
    void BitBtn1Click(QObject* Sender = nullptr);

    // ---- the coup -------------------------------------------------------------
    void Button1Click(QObject* Sender = nullptr);
    void Button2Click(QObject* Sender = nullptr);
    void Button22Click(QObject* Sender = nullptr);
    void Button3Click(QObject* Sender = nullptr);
    void Button17Click(QObject* Sender = nullptr);
    void Button19Click(QObject* Sender = nullptr);
    void cover1Click(QObject* Sender = nullptr);
    void cover2Click(QObject* Sender = nullptr);
    void cover3Click(QObject* Sender = nullptr);
    void cover4Click(QObject* Sender = nullptr);
    void cover5Click(QObject* Sender = nullptr);
    void cover6Click(QObject* Sender = nullptr);

    // ---- bets, bankroll, settlement ------------------------------------------
    void SpeedButton4Click(QObject* Sender = nullptr);
    void SpeedButton5Click(QObject* Sender = nullptr);
    void SpeedButton6Click(QObject* Sender = nullptr);
    void SpeedButton7Click(QObject* Sender = nullptr);
    void SpeedButton8Click(QObject* Sender = nullptr);
    void Panel29Click(QObject* Sender = nullptr);
    void Panel30Click(QObject* Sender = nullptr);
    void Panel32Click(QObject* Sender = nullptr);
    void Panel34Click(QObject* Sender = nullptr);
    void Panel36Click(QObject* Sender = nullptr);
    void Panel38Click(QObject* Sender = nullptr);
    void SpeedButton15Click(QObject* Sender = nullptr);
    void Panel56Click(QObject* Sender = nullptr);
    void zero_bettingClick(QObject* Sender = nullptr);
    void Button21Click(QObject* Sender = nullptr);
    void mycashChange(QObject* Sender = nullptr);
    void SpeedButton16Click(QObject* Sender = nullptr);
    void Button20Click(QObject* Sender = nullptr);
    void Button18Click(QObject* Sender = nullptr);

    // ---- scoreboard -----------------------------------------------------------
    void Button4Click(QObject* Sender = nullptr);
    void Button5Click(QObject* Sender = nullptr);
    void Button8Click(QObject* Sender = nullptr);
    void Button9Click(QObject* Sender = nullptr);
    void Button6Click(QObject* Sender = nullptr);
    void Button7Click(QObject* Sender = nullptr);
    void Button10Click(QObject* Sender = nullptr);
    void Button11Click(QObject* Sender = nullptr);
    void Button12Click(QObject* Sender = nullptr);
    void Button13Click(QObject* Sender = nullptr);
    void Button14Click(QObject* Sender = nullptr);
    void Button15Click(QObject* Sender = nullptr);
    void Button16Click(QObject* Sender = nullptr);
    void Button24Click(QObject* Sender = nullptr);
    void Button25Click(QObject* Sender = nullptr);
    void draw_allClick(QObject* Sender = nullptr);
    void remove_screenClick(QObject* Sender = nullptr);

    // ---- persistence ----------------------------------------------------------
    void savefClick(QObject* Sender = nullptr);
    void openfClick(QObject* Sender = nullptr);
    void save_numsClick(QObject* Sender = nullptr);
    void open_numsClick(QObject* Sender = nullptr);
    void save_picClick(QObject* Sender = nullptr);
    void reset_but_mycashClick(QObject* Sender = nullptr);
    void en_pass_buttonClick(QObject* Sender = nullptr);
    void de_pass_buttonClick(QObject* Sender = nullptr);

    // ---- remote configuration and links ------------------------------------
    QString GetWebPage(const QString& Url);
    void get_webClick(QObject* Sender = nullptr);
    void SpeedButton17Click(QObject* Sender = nullptr);
    void Button26Click(QObject* Sender = nullptr);
    void Button27Click(QObject* Sender = nullptr);
    void Button28Click(QObject* Sender = nullptr);

    // ---- shoe analysis ----------------------------------------------------------
    // Opens and closes the analysis panel (its button at the right end of
    // the bottom bar).
    void analysisButtonClick(QObject* Sender = nullptr);

    // ---- global hotkeys ---------------------------------------------------------
    void HotKeyPressed(qint64 id);
    int MY_ID1 = 0, MY_ID2 = 0, MY_ID3 = 0, MY_ID4 = 0, MY_ID5 = 0, MY_ID6 = 0, MY_ID8 = 0;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // ---- the canvas: road grids and saved pictures ------------------------
    void paintMark(int grid, int column, int row, int picture) override;
    void clearGrid(int grid) override;
    bool showStored(Slot slot, const QByteArray& bitmap) override;
    QByteArray bitmap(Slot slot) override;
    quint64 version(Slot slot) override;
    std::optional<bool> showsBlueMark(const QByteArray& bitmap) override;
    Picture* slotPicture(Slot slot) const;

    // ---- showing the table ------------------------------------------------
    // Shows what the table holds now; only what differs is touched.
    void showTable();
    void showRecords();
    void showCards();
    void showBurn();
    void showPrediction();
    void showChip();
    void showPhase();
    void showHands();
    void showOutcomes();
    void placeOutcome(int area);
    int outcomePixels();
    void placeNotice();
    void placeCards();
    void placeAnalysis();
    void refreshAnalysis();
    void askPlayer(table::Question question, const QString& text);
    void tellPlayer(const QString& text);
    void openLink(const QString& url);
    void exitNow(int status);
    void registerHotkeys();
    void releaseHotkeys();
    void placeChip(table::Area area);

    // ---- answering the player -------------------------------------------
    void buildPlayAids();
    void bindKeys();
    // Why an action did nothing, in the player's words, where they acted.
    QString refusalText(const table::Refusal& why) const;
    void sayRefusal(std::optional<table::Refusal> why, const QWidget* anchor);
    void setTopBarShown(bool shown);
    void setBoardShown(bool shown);
    void placeBoard();
    void showPlayAids();
    bool takeBackOnRightClick(QObject* watched, QEvent* e);

    void buildLayout();
    void buildTopBar(QWidget* parent);
    void buildTable(QWidget* parent);
    void buildBottomBar(QWidget* parent);
    void buildLowerBand(QWidget* parent);
    void buildDialogs();
    void buildCues();
    void nameWidgets();

    table::TimerScheduler m_scheduler { this };
    table::Table m_table { *this, m_scheduler };

    // ---- widgets ------------------------------------------------------------------
    // Top bar.
    Panel *Panel41 = nullptr, *Panel47 = nullptr, *proname = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    Panel *asdgasdgasg = nullptr, *Panel43 = nullptr, *Panel53 = nullptr; // limit titles
    Panel *cash3 = nullptr, *cash4 = nullptr, *cash6 = nullptr;
    // Big road band.
    QWidget* Panel3 = nullptr;
    RoadGrid* DrawGrid1 = nullptr;
    Panel* last_game = nullptr;
    // Cut dialog.
    QFrame* Panel44 = nullptr;
    Picture* Image37 = nullptr;
    Panel* Label9 = nullptr;
    QSlider* TrackBar1 = nullptr;
    QToolButton* BitBtn2 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    Panel* Panel57 = nullptr;
    // Burn dialog.
    QFrame* Panel45 = nullptr;
    Picture* Image45 = nullptr;
    Picture* burn[12] = {}; // burn[1] … burn[11]
    Panel* Label10 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    // The table.
    QWidget *Panel20 = nullptr, *Panel23 = nullptr, *Panel26 = nullptr, *Panel51 = nullptr, *Panel39 = nullptr;
    Picture *Image39 = nullptr, *Image40 = nullptr, *Image38 = nullptr;
    Picture *Image31 = nullptr, *Image32 = nullptr, *Image33 = nullptr, *Image34 = nullptr, *Image35 = nullptr,
            *Image36 = nullptr;
    Picture *cover1 = nullptr, *cover2 = nullptr, *cover3 = nullptr, *cover4 = nullptr, *cover5 = nullptr,
            *cover6 = nullptr;
    Panel *Pwin = nullptr, *Bwin = nullptr;
    Panel* guide1 = nullptr; // status panel
    QLabel* guide2 = nullptr; // its text
    // Bet areas: title, area panel, inner button.
    Panel *Panel30 = nullptr, *Panel29 = nullptr, *Panel34 = nullptr, *Panel32 = nullptr, *Panel38 = nullptr,
          *Panel36 = nullptr, *Panel56 = nullptr;
    QToolButton *SpeedButton10 = nullptr, *SpeedButton9 = nullptr, *SpeedButton12 = nullptr, *SpeedButton11 = nullptr,
                *SpeedButton14 = nullptr, *SpeedButton13 = nullptr, *SpeedButton15 = nullptr;
    Panel* betTitle[7] = {};
    // Records.
    Panel *Panel59 = nullptr, *Panel61 = nullptr, *Panel60 = nullptr;
    QListWidget *winListbox = nullptr, *mycashListBox = nullptr, *gameListBox = nullptr;
    // Bottom bar.
    QWidget* Panel49 = nullptr;
    QToolButton *autogame1 = nullptr, *autogame11 = nullptr;
    Panel* cash5 = nullptr;
    QWidget* Panel2 = nullptr;
    Panel *Panel21 = nullptr, *cash1 = nullptr, *Panel22 = nullptr, *cash2 = nullptr;
    QToolButton* zero_betting = nullptr;
    QToolButton *SpeedButton4 = nullptr, *SpeedButton5 = nullptr, *SpeedButton6 = nullptr, *SpeedButton7 = nullptr,
                *SpeedButton8 = nullptr, *SpeedButton16 = nullptr;
    QToolButton* analysisButton = nullptr;
    QToolButton *rebetButton = nullptr, *settingsButton = nullptr, *boardButton = nullptr, *quitButton = nullptr;
    // What is left of the top bar while it is hidden.
    Panel* m_topStrip = nullptr;
    // Lower band.
    QWidget *Panel5 = nullptr, *Panel12 = nullptr;
    RoadGrid *DrawGrid2 = nullptr, *DrawGrid3 = nullptr, *DrawGrid4 = nullptr, *DrawGrid5 = nullptr;
    Picture *Image24 = nullptr, *Image25 = nullptr, *Image26 = nullptr, *Image27 = nullptr, *Image28 = nullptr,
            *Image29 = nullptr;
    Panel *bankerLabel = nullptr, *playerLabel = nullptr;
    QSpinBox* SpinEdit6 = nullptr;
    QSlider* TrackBar2 = nullptr;
    QToolButton* SpeedButton17 = nullptr;
    Panel* Label15 = nullptr;
    Panel* Label13 = nullptr; // hotkey legend (hidden)
    QTimer *Timer1 = nullptr, *Timer2 = nullptr;
    QImage Image30; // card back
    AnalysisPanel* m_analysis = nullptr;

    // ---- cues ---------------------------------------------------------------------
    // What the table shows besides its own widgets, so that a player reads it
    // at a glance: the chosen chip, the phase, the running hand totals and
    // each bet area's outcome.
    QLabel* m_phaseLabel = nullptr; // inside cash5
    Panel* m_notice = nullptr; // over the big road while the loop is paused or waits
    QLabel *m_playerTotal = nullptr, *m_bankerTotal = nullptr; // above each side's cards
    std::array<QLabel*, 7> m_outcome {}; // over the bet areas, in the order of betting::Stakes
    std::array<QLabel*, 7> m_outcomeStake {}; // the stake each outcome settled, over it
    int m_badgeRoom = -1, m_badgePixels = 18; // the badges' text size, for the room it was found for
    std::optional<table::Phase> m_shownPhase;
    Toast* m_toast = nullptr;
    HelpOverlay* m_help = nullptr;
    SettingsDialog* m_settings = nullptr;
    SoundBoard* m_sound = nullptr;
    QLabel* m_stakeTotal = nullptr; // in the status line while betting
    Panel* m_shoeEndNotice = nullptr;
    // What happened in the event under way, for its sounds.
    QSet<int> m_heard;
    // The screen is too small for the lower band: it comes over the big road.
    bool m_smallScreen = false;
    bool m_boardShown = false;

    // The bet areas in the order of betting::Stakes.
    std::array<Panel*, 7> betAreas() const { return { Panel30, Panel29, Panel34, Panel32, Panel38, Panel36, Panel56 }; }
    std::array<Picture*, 6> cardPictures() const { return { Image31, Image32, Image33, Image34, Image35, Image36 }; }
    std::array<Picture*, 6> cardBacks() const { return { cover1, cover2, cover3, cover4, cover5, cover6 }; }
    std::array<RoadGrid*, 5> grids() const { return { DrawGrid1, DrawGrid2, DrawGrid3, DrawGrid4, DrawGrid5 }; }
    std::array<Picture*, 6> predictionPictures() const
    {
        return { Image24, Image25, Image26, Image27, Image28, Image29 };
    }

    // What the pictures show, as the table last had them drawn: a card code,
    // 0 for nothing, -1 for a picture read from a saved file.
    std::array<int, 6> m_shownFace { 0, 0, 0, 0, 0, 0 };
    std::array<int, 12> m_shownBurn {};
    // The records as last shown, by the table's count of their changes.
    int m_shownRecords = -1;
    bool m_shown = false;
    QStringList m_toTell;
    GlobalHotkeys* m_hotkeys = nullptr;
};
