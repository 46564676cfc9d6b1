// Showing the table: after every change of the model the window sets each
// widget to what the model holds, touching only what differs.
#include "art.h"
#include "betting/amount.h"
#include "cards/cardcode.h"
#include "tform1.h"

#include <QHash>

using betting::amountText;
using table::Table;

namespace {
// Writes the label only when its text differs. showTable runs through dozens of labels on each
// refresh, and this test spares the unchanged ones a new layout and repaint.
void setText(QLabel* l, const QString& text)
{
    if (l->text() != text)
        l->setText(text);
}

void setShown(QWidget* w, bool shown)
{
    // isHidden is the widget's own flag, whereas isVisible is also false while a parent is hidden.
    // Testing the own flag keeps this right before the window is on screen. Equal values mean a
    // mismatch: hidden true and shown true leads to setVisible(true).
    if (w->isHidden() == shown)
        w->setVisible(shown);
}

QColor colourOf(betting::BannerColour c)
{
    // There is no default label, so a compiler can warn when a new banner colour has no case.
    // Black leaves the switch and takes the return below it, as would a value outside the
    // enumeration.
    switch (c) {
    case betting::BannerColour::Green:
        return QColor(0, 128, 0);
    case betting::BannerColour::Red:
        return QColor(255, 0, 0);
    case betting::BannerColour::Blue:
        return QColor(0, 0, 255);
    case betting::BannerColour::Black:
        break;
    }
    return QColor(Qt::black);
}

// The road marks, drawn once.
const QImage& markImage(int picture)
{
    // The cache lives as long as the program and drops nothing, so art::mark runs once for each
    // picture number, at its first request.
    static QHash<int, QImage> marks;
    auto it = marks.find(picture);
    if (it == marks.end())
        it = marks.insert(picture, art::mark(picture));
    return *it;
}
} // namespace

// Data flows one way here, from the model's state to the widgets. Each step compares before it
// writes, so calling this again with an unchanged state is cheap.
void TForm1::showTable()
{
    const table::State& s = m_table.state();
    if (windowTitle() != s.site.windowTitle)
        setWindowTitle(s.site.windowTitle);
    setText(proname, s.site.programName);
    setText(cash3, amountText(s.money.limits().minimum));
    setText(cash4, amountText(s.money.limits().main));
    setText(cash6, amountText(s.money.limits().side));
    setText(Label15, QStringLiteral("개발자이메일 ") + s.site.contact);
    mycashChange(this);
    setText(cash2, amountText(s.money.chip()));
    // Stakes and labels are paired by index alone. byArea and betAreas must keep the same order,
    // and stakes needs at least as many entries as there are labels.
    const auto stakes = s.money.stakes().byArea();
    const auto areas = betAreas();
    for (std::size_t i = 0; i < areas.size(); ++i)
        setText(areas[i], amountText(stakes[i]));
    setText(cash5, QString::number(s.round.countdown));

    // These two widgets are opposites: one is shown exactly when the other is hidden.
    setShown(autogame1, s.round.running);
    setShown(autogame11, !s.round.running);
    // Disabling a Qt widget also disables its children, so this one switch governs whatever sits
    // inside Panel2.
    if (Panel2->isEnabled() != s.round.bettingOpen)
        Panel2->setEnabled(s.round.bettingOpen);
    setShown(guide1, s.round.statusShown);
    setText(guide2, s.round.status);
    setShown(SpeedButton3, !s.session.closing);
    setShown(SpeedButton17, !s.session.homeLinkUsed);

    // Position and stacking are set only on the change from hidden to shown. While the panel stays
    // open, later refreshes neither move it nor raise it again.
    if (s.shoe.cutOpen && Panel44->isHidden()) {
        // Centres the panel across the window and keeps its height: a window 1000 wide and a panel
        // 300 wide give 500 - 150 = 350.
        Panel44->move(width() / 2 - Panel44->width() / 2, Panel44->y());
        Panel44->show();
        Panel44->raise();
    } else if (!s.shoe.cutOpen) {
        setShown(Panel44, false);
    }
    if (s.shoe.burnOpen && Panel45->isHidden()) {
        // Its background is painted the first time it is wanted, not at start.
        if (!Image45->hasPicture())
            Image45->setPicture(art::burnBackground(Panel45->size()));
        Panel45->move(width() / 2 - Panel45->width() / 2, height() / 2 - Panel45->height() / 2);
        Panel45->show();
        Panel45->raise();
    } else if (!s.shoe.burnOpen) {
        setShown(Panel45, false);
    }
    setShown(SpeedButton2, s.shoe.startShown);
    setText(Panel57, QString::number(s.shoe.autoCutCount));
    // The countdown counts only with 자동커팅 ticked; otherwise it is dimmed.
    {
        const QColor countdownColour = s.shoe.autoCut ? QColor(255, 90, 90) : QColor(110, 110, 110);
        if (Panel57->textColour() != countdownColour)
            Panel57->setColours(Qt::black, countdownColour);
        const QString hint = s.shoe.autoCut ? QStringLiteral("자동커팅까지 남은 초")
                                            : QStringLiteral("자동커팅을 켜면 이 초가 지난 뒤 저절로 커팅합니다");
        if (Panel57->toolTip() != hint)
            Panel57->setToolTip(hint);
    }
    {
        // The model's values, without sending them back to it.
        const QSignalBlocker b2(CheckBox2), b3(CheckBox3), t1(TrackBar1), e6(SpinEdit6);
        // The blockers act until the closing brace, so these four setters have to stay inside this
        // scope.
        CheckBox2->setChecked(s.shoe.autoCut);
        CheckBox3->setChecked(s.shoe.autoStart);
        TrackBar1->setValue(s.shoe.cutPosition);
        SpinEdit6->setValue(s.round.bettingTime);
    }
    // TrackBar2 is outside the blocked scope, so a change in the number dealt still sends its
    // signals.
    if (TrackBar2->value() != s.shoe.dealt)
        TrackBar2->setValue(s.shoe.dealt);
    if (s.shoe.lastCoup && last_game->isHidden()) {
        last_game->show();
        last_game->raise();
    } else if (!s.shoe.lastCoup) {
        setShown(last_game, false);
    }

    // The pairs hold pointers into the state, so both banners get the same treatment without
    // copying the model's data.
    for (const auto& [banner, b] : { std::pair { Bwin, &s.coup.banker }, std::pair { Pwin, &s.coup.player } }) {
        setText(banner, b->text);
        const QColor back = colourOf(b->colour);
        if (banner->background() != back)
            banner->setColours(back, Qt::white);
        setShown(banner, b->shown);
    }
    showCards();
    showBurn();
    showPrediction();
    showRecords();
    if (gameListBox->toolTip() != s.records.resultsHint)
        gameListBox->setToolTip(s.records.resultsHint);

    showChip();
    showPhase();
    showHands();
    showOutcomes();
    showPlayAids();
}

void TForm1::showCards()
{
    const table::State& s = m_table.state();
    const auto pictures = cardPictures();
    const auto backs = cardBacks();
    for (std::size_t i = 0; i < 6; ++i) {
        const table::Position& p = s.coup.positions[i];
        // A picture read from a saved file is on the position already.
        const int want = p.stored ? -1 : p.face;
        // m_shownFace remembers what was last asked of each position. A stored picture counts as
        // -1, which matches neither branch and leaves the picture alone. Recording the -1 still
        // matters: if face 5 was shown, then a stored picture, then face 5 again, -1 differs from
        // 5 and the face is set anew.
        if (m_shownFace[i] != want) {
            if (want == 0)
                pictures[i]->clearPicture();
            else if (want > 0)
                pictures[i]->setPicture(art::face(want));
            m_shownFace[i] = want;
        }
        setShown(pictures[i], p.shown);
        // The back is raised as it appears so that it lies over the card picture; one already
        // showing is left where it is.
        if (p.covered && backs[i]->isHidden()) {
            backs[i]->show();
            backs[i]->raise();
        } else if (!p.covered) {
            setShown(backs[i], false);
        }
    }
}

void TForm1::showBurn()
{
    const table::State& s = m_table.state();
    // Burn positions count from 1 to 11 in the widgets, the model and m_shownBurn alike; index 0
    // is not used here.
    for (std::size_t k = 1; k <= 11; ++k) {
        const int face = s.shoe.burn[k].face;
        // The hasPicture test covers a widget that has had no picture yet although the remembered
        // face already equals the model's, for example both 0. Without it, that widget would stay
        // blank.
        if (m_shownBurn[k] != face || !burn[k]->hasPicture()) {
            burn[k]->setPicture(face ? art::face(face) : Image30);
            m_shownBurn[k] = face;
        }
        setShown(burn[k], s.shoe.burn[k].shown);
    }
}

void TForm1::showPrediction()
{
    const table::State& s = m_table.state();
    const auto pictures = predictionPictures();
    // Each road owns two neighbouring pictures, banker at 2r and player at 2r + 1, so road 2 uses
    // 4 and 5.
    for (std::size_t r = 0; r < 3; ++r) {
        const roads::DerivedRoad& road = s.board.derived[r];
        // Pictures are replaced only when the road's swap state changed them.
        const QImage& banker = markImage(road.bankerRowPicture());
        const QImage& player = markImage(road.playerRowPicture());
        if (pictures[2 * r]->picture() != banker)
            pictures[2 * r]->setPicture(banker);
        if (pictures[2 * r + 1]->picture() != player)
            pictures[2 * r + 1]->setPicture(player);
        // The hint goes on the banker picture of the pair only.
        if (pictures[2 * r]->toolTip() != road.hint())
            pictures[2 * r]->setToolTip(road.hint());
    }
}

void TForm1::showRecords()
{
    const table::State& s = m_table.state();
    // The version stands for all three lists. A change to any of them shows up here only if the
    // version changes too.
    if (m_shownRecords != s.records.version) {
        m_shownRecords = s.records.version;
        for (const auto& [widget, list] : { std::pair { winListbox, &s.records.wins },
                 std::pair { mycashListBox, &s.records.bankrolls }, std::pair { gameListBox, &s.records.results } }) {
            // A settlement adds lines at the top: the lines shown stay.
            const qsizetype added = list->size() - widget->count();
            // Tests whether the lines shown are the end of the new list. With C, B, A shown and E,
            // D, C, B, A wanted, added is 2 and row i is compared with entry i + 2. A shorter list
            // makes added negative and fails at once; an empty widget passes.
            bool tail = added >= 0;
            for (int i = 0; tail && i < widget->count(); ++i)
                tail = widget->item(i)->text() == list->at(added + i);
            if (tail) {
                // Runs backwards because each line goes in at row 0: D first, then E above it,
                // giving E, D, C, B, A. With nothing added the loop does not run.
                for (qsizetype i = added - 1; i >= 0; --i)
                    widget->insertItem(0, list->at(i));
            } else {
                // The shown lines no longer match the list's end, so the widget is refilled from
                // scratch, which also drops its current row.
                widget->clear();
                widget->addItems(*list);
            }
            if (s.records.newestMarked && widget->count() > 0)
                widget->setCurrentRow(0);
        }
    }
}

// Call this only once all the widgets, both timers and burn[1] to burn[11] exist, since each
// pointer is dereferenced.
void TForm1::nameWidgets()
{
    // Every widget goes by the name the table gives it.
    const std::pair<QObject*, const char*> named[] = { { Panel41, "Panel41" }, { Panel47, "Panel47" },
        { proname, "proname" }, { SpeedButton3, "SpeedButton3" }, { asdgasdgasg, "asdgasdgasg" },
        { Panel43, "Panel43" }, { Panel53, "Panel53" }, { cash3, "cash3" }, { cash4, "cash4" }, { cash6, "cash6" },
        { DrawGrid1, "DrawGrid1" }, { DrawGrid2, "DrawGrid2" }, { DrawGrid3, "DrawGrid3" }, { DrawGrid4, "DrawGrid4" },
        { DrawGrid5, "DrawGrid5" }, { last_game, "last_game" }, { Image37, "Image37" }, { Label9, "Label9" },
        { TrackBar1, "TrackBar1" }, { BitBtn2, "BitBtn2" }, { CheckBox2, "CheckBox2" }, { Panel57, "Panel57" },
        { Image45, "Image45" }, { Label10, "Label10" }, { SpeedButton2, "SpeedButton2" }, { CheckBox3, "CheckBox3" },
        { Panel20, "Panel20" }, { Panel23, "Panel23" }, { Panel26, "Panel26" }, { Image39, "Image39" },
        { Image40, "Image40" }, { Image38, "Image38" }, { Image31, "Image31" }, { Image32, "Image32" },
        { Image33, "Image33" }, { Image34, "Image34" }, { Image35, "Image35" }, { Image36, "Image36" },
        { cover1, "cover1" }, { cover2, "cover2" }, { cover3, "cover3" }, { cover4, "cover4" }, { cover5, "cover5" },
        { cover6, "cover6" }, { Pwin, "Pwin" }, { Bwin, "Bwin" }, { guide1, "guide1" }, { guide2, "guide2" },
        { Panel30, "Panel30" }, { Panel29, "Panel29" }, { Panel34, "Panel34" }, { Panel32, "Panel32" },
        { Panel38, "Panel38" }, { Panel36, "Panel36" }, { Panel56, "Panel56" }, { SpeedButton10, "SpeedButton10" },
        { SpeedButton9, "SpeedButton9" }, { SpeedButton12, "SpeedButton12" }, { SpeedButton11, "SpeedButton11" },
        { SpeedButton14, "SpeedButton14" }, { SpeedButton13, "SpeedButton13" }, { SpeedButton15, "SpeedButton15" },
        { Panel59, "Panel59" }, { Panel61, "Panel61" }, { Panel60, "Panel60" }, { winListbox, "winListbox" },
        { mycashListBox, "mycashListBox" }, { gameListBox, "gameListBox" }, { autogame1, "autogame1" },
        { autogame11, "autogame11" }, { cash5, "cash5" }, { Panel2, "Panel2" }, { Panel21, "Panel21" },
        { cash1, "cash1" }, { Panel22, "Panel22" }, { cash2, "cash2" }, { zero_betting, "zero_betting" },
        { SpeedButton4, "SpeedButton4" }, { SpeedButton5, "SpeedButton5" }, { SpeedButton6, "SpeedButton6" },
        { SpeedButton7, "SpeedButton7" }, { SpeedButton8, "SpeedButton8" }, { SpeedButton16, "SpeedButton16" },
        { analysisButton, "analysisButton" }, { Panel12, "Panel12" }, { Image24, "Image24" }, { Image25, "Image25" },
        { Image26, "Image26" }, { Image27, "Image27" }, { Image28, "Image28" }, { Image29, "Image29" },
        { SpinEdit6, "SpinEdit6" }, { TrackBar2, "TrackBar2" }, { SpeedButton17, "SpeedButton17" },
        { Label15, "Label15" }, { Label13, "Label13" }, { Timer1, "Timer1" }, { Timer2, "Timer2" } };
    // The table is typed as QObject because it also holds the timers, which are not widgets.
    for (const auto& [object, name] : named)
        object->setObjectName(QLatin1String(name));
    // The burn pictures are named by index, burn1 to burn11, matching their places in the array.
    for (int k = 1; k <= 11; ++k)
        burn[k]->setObjectName(QStringLiteral("burn%1").arg(k));
}
