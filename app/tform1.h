#pragma once
// The table window. Every widget the player sees is a member named as the
// table names it; hidden fields that nobody ever sees are plain members. The
// handlers (Button1Click, Timer1Timer …) read the widgets, call the game
// logic of the core library and show the result.
#include "analysis/historyrecord.h"
#include "analysis/odds.h"
#include "analysis/sessionhistory.h"
#include "betting/bets.h"
#include "betting/settlement.h"
#include "cards/shoe.h"
#include "roads/bigroad.h"
#include "roads/derivedroad.h"
#include "store/inifile.h"
#include "store/sitesettings.h"
#include "store/transaction.h"
#include "widgets.h"

#include <QCheckBox>
#include <QHash>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class AnalysisPanel;
class GlobalHotkeys;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // ---- set-up for tests and the program start --------------------------
    // Length of every "pause" of the animations (300 ms in play).
    int m_pauseMs = 300;
    // Asks a question; the default shows a message box. Tests answer it.
    std::function<QMessageBox::StandardButton(const QString&, QMessageBox::StandardButtons)> m_ask;
    // Opens a link in the browser; tests record it instead.
    std::function<void(const QString&)> m_openUrl;
    // Folder of the save files (the executable's folder in play).
    QString m_dir;
    store::SiteSettings m_site;
    cards::Rng m_rng;
    // Whether FormShow sizes the window to the screen and goes full screen.
    bool m_fullScreen = true;
    // Ends the process; tests record the call instead.
    std::function<void(int)> m_exit;
    // The time a settled coup is recorded with; tests fix it.
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    // Tests: runs inside every yield and pause, where events land.
    std::function<void()> m_onYield;

    void yield();
    void pause(int ms);
    QString filePath(const QString& name) const;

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
    QToolButton* analysisButton = nullptr;
    AnalysisPanel* m_analysis = nullptr;
    // Every settled coup, across shoes and restarts.
    const analysis::SessionHistory& history() const { return m_history; }
    std::optional<analysis::Odds> oddsOfCardsLeft() const;

    // ---- global hotkeys ---------------------------------------------------------
    void HotKeyPressed(qint64 id);
    int hotkeyCount() const;
    // Captions of the two developer buttons on a hidden panel.
    QString m_button26Caption = QStringLiteral("test"), m_button27Caption = QStringLiteral("php test");
    int MY_ID1 = 0, MY_ID2 = 0, MY_ID3 = 0, MY_ID4 = 0, MY_ID5 = 0, MY_ID6 = 0, MY_ID8 = 0;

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

    // ---- cues ---------------------------------------------------------------------
    // What the table shows besides its own widgets, so that a player reads it
    // at a glance: the chosen chip, the phase, the running hand totals and
    // each bet area's outcome. Cues only read the table and show it: they
    // never yield, save, or touch money, stakes, records, roads or the
    // round loop's markers.
    enum class Phase { Preparing, Paused, Waiting, Betting, Dealing };
    // Where the round loop stands, as the player should read it.
    Phase phase() const;
    QLabel* m_phaseLabel = nullptr; // inside cash5
    Panel* m_notice = nullptr; // over the big road while the loop is paused or waits
    QLabel *m_playerTotal = nullptr, *m_bankerTotal = nullptr; // above each side's cards
    std::array<QLabel*, 7> m_outcome {}; // over the bet areas, in the order of betting::Stakes
    void showChip();
    void showPhase();
    void showHands();

    // ---- hidden fields --------------------------------------------------------------
    QStringList ListBox1, ListBox2, ListBox3, ListBox4;
    QString Label4, cardall_count;
    int mycash = 0, mybet = 0;
    int minbet = 1000, maxbet = 1000000, maxbet2 = 1000000, maxbet3 = 0;
    int p1cash = 0, b1cash = 0, p2cash = 0, b2cash = 0, p3cash = 0, b3cash = 0, picture_cash = 0;
    int card1 = 0, card2 = 0, card3 = 0, card4 = 0, card5 = 0, card6 = 0;
    int Ptotal = 0, Btotal = 0;
    int timer_i_num = 0;
    QString pwinm, bwinm;
    QString myurl = QStringLiteral("myurl"), myurl2;
    QString Edit1, Edit2 = QStringLiteral("Edit2"), Edit3, Edit4;
    QImage Image30; // card back

    // Scoreboard state: cursors, flags and coordinate lists of the five roads.
    roads::BigRoad m_big;
    roads::BeadPlate m_bead;
    roads::DerivedRoad m_road1 { 5, 18, 19 }, m_road2 { 7, 20, 21 }, m_road3 { 9, 22, 23 };
    QImage markImage(int picture) const;

    // Whether the window runs FormShow by itself when first shown.
    bool m_formShowOnShow = false;
    // Points the window at a folder for its files and reads config.ini there.
    void setDirectory(const QString& dir);
    betting::Stakes stakes() const;
    // Sets the bankroll and runs its change event (which shows it).
    void setMycash(qint64 value);
    bool isShown(const QWidget* w) const { return w && !w->isHidden(); }
    int yieldDepth() const { return m_yieldDepth; }
    // A coup has been dealt and not yet settled.
    bool coupPending() const { return m_coupPending; }
    // A settlement, a save, a restore or a scoreboard command is under way.
    bool busy() const { return m_busy > 0; }
    // Saved files that exist but could not be read: never written over.
    const QSet<QString>& protectedFiles() const { return m_protected; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // A stretch in which the table goes from one consistent state to the
    // next (a settlement paying out, a save, a reset and its restore, a
    // scoreboard command). Closes, signals, hotkeys, round-loop ticks and
    // the player's money clicks that arrive in its yields wait until it
    // ends, then run in the order they came.
    class Busy {
    public:
        explicit Busy(TForm1& w);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        TForm1& m_w;
    };
    // The saves made while one lives go to disk together, all or nothing,
    // when the outermost one ends.
    class SaveScope {
    public:
        explicit SaveScope(TForm1& w);
        ~SaveScope();
        SaveScope(const SaveScope&) = delete;
        SaveScope& operator=(const SaveScope&) = delete;

    private:
        TForm1& m_w;
        Busy m_busy;
    };
    // Runs the action now, or after the busy stretch and what already waits.
    void defer(std::function<void()> action);
    void runDeferred();
    void roundLoopTick(QObject* Sender);
    void autoCutTick(QObject* Sender);
    void sessionEndNow();
    void stage(const QString& name, const QByteArray& bytes, bool changed = false);
    void stageRemoval(const QString& name);
    void commitSave();
    // The close order up to its question: pictures saved, the open coup
    // settled or its stakes refunded, the table saved.
    void closeOrder(QObject* Sender);

    // Reading a saved file: a file that exists but cannot be read is kept
    // as it is and never written over; one far larger than any table makes
    // is moved aside; either way the restore goes on without it.
    std::optional<QByteArray> readSaved(const QString& name, qint64 maxBytes);
    void moveAside(const QString& name, const QString& why);
    void keepCopy(const QString& name, const QByteArray& bytes, const QString& suffix, const QString& why);
    // One line on stderr; `tell`, in the player's words, also in a message.
    void reportProblem(const QString& log, const QString& tell = {});
    // Tells the player once a run, in one message with whatever else is to
    // be told, once the event under way is over.
    void tellPlayer(const QString& text);
    static QString movedAsideText(const QString& name);
    void loadHistory();
    // A restored table with an empty game record starts a new shoe in the history.
    void noteRestoredShoe();
    // The history line of the coup being settled (the stakes still on the table).
    analysis::HistoryRecord historyRecord(const betting::Settlement& s);
    // Adds to the history the coups of the last save that a crash kept out.
    void recoverHistory();
    // Says on stderr what the history reported; moved files also to the player.
    void report(const analysis::SessionHistory::Report& r);
    void refreshAnalysis();
    void placeAnalysis();
    analysis::SessionHistory m_history { QString() };
    void buildLayout();
    void buildTopBar(QWidget* parent);
    void buildTable(QWidget* parent);
    void buildBottomBar(QWidget* parent);
    void buildLowerBand(QWidget* parent);
    void buildDialogs();
    void placeCards();
    void buildCues();
    void placeOutcome(int area);
    void placeNotice();
    void showOutcomes(const std::array<betting::AreaOutcome, 7>& outcomes);
    void clearOutcomes();
    // The bet areas in the order of betting::Stakes.
    std::array<Panel*, 7> betAreas() const { return { Panel30, Panel29, Panel34, Panel32, Panel38, Panel36, Panel56 }; }
    void placeChip(int& stake, Panel* area, int limit);
    void chooseChip(QToolButton* button, int value);
    void showFace(Picture* position, int code);
    Picture* coverFor(int index) const;
    void showThirdCard(int code, Picture* image, Picture* cover, const QString& text);
    QMessageBox::StandardButton ask(const QString& text, QMessageBox::StandardButtons buttons);

    struct IntField {
        QString key;
        int* value;
        // What play can produce; a restored value outside it takes `design`.
        std::function<bool(int)> valid;
        int design = 0;
    };
    // The road cursors, counters, run counters and flags under their keys.
    QList<IntField> cursorFields();
    // The stakes, cards and points of the table file, in its key order.
    QList<IntField> tableInts();
    // Reads each field with its current value as the default; a value that
    // play cannot produce takes the field's design value.
    void readFields(
        const store::IniFile& ini, const QString& file, const QString& section, const QList<IntField>& fields);
    // The twelve table pictures and their files.
    QList<std::pair<QString, Picture*>> tablePictureFiles() const;
    std::array<Picture*, 6> cardPictures() const { return { Image31, Image32, Image33, Image34, Image35, Image36 }; }
    std::array<Picture*, 6> cardBacks() const { return { cover1, cover2, cover3, cover4, cover5, cover6 }; }
    std::array<RoadGrid*, 5> grids() const { return { DrawGrid1, DrawGrid2, DrawGrid3, DrawGrid4, DrawGrid5 }; }
    struct ListFile {
        QString name;
        // The list as the file's bytes, and back.
        struct Access {
            std::function<QByteArray()> get;
            std::function<void(const QByteArray&)> set;
        } access;
    };
    QList<ListFile> listFiles();
    // Stages a picture file unless it already holds this version of the
    // picture; `image` is only made when the file is written.
    void writePicture(const QString& name, const std::function<QImage()>& image, quint64 version);
    // What each picture file was last written from (image key or grid
    // generation), and what the save under way stages.
    QHash<QString, quint64> m_written, m_staging;
    void restoreBannerColours();
    void restoreSwapState();
    void initRoads();
    void restartBigRoad();
    void recordEntry(roads::Entry entry);
    void runEntry(roads::Entry entry);
    void derivedStep(roads::DerivedRoad& road, RoadGrid* grid, int side);
    void showPrediction();
    void beadStep(int picture);
    void showCutDialog();
    void openLink(const QString& url);
    void registerHotkeys();
    void releaseHotkeys();

    QHash<int, QImage> m_marks;
    std::optional<Phase> m_shownPhase;
    bool m_recording = false;
    QList<roads::Entry> m_pendingEntries;
    int m_yieldDepth = 0;
    bool m_shown = false;
    bool m_loaded = false;
    bool m_closing = false;
    bool m_closeInProgress = false;
    bool m_closeNow = false;
    bool m_coupPending = false;
    int m_busy = 0;
    bool m_draining = false;
    QList<std::function<void()>> m_deferred;
    std::unique_ptr<store::Transaction> m_txn;
    int m_saveDepth = 0;
    // The save under way holds the whole table (savefClick staged it).
    bool m_tableStaged = false;
    QSet<QString> m_protected;
    QStringList m_toldPlayer, m_toTell;
    GlobalHotkeys* m_hotkeys = nullptr;
};
