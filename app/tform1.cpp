#include "tform1.h"

#include "analysispanel.h"
#include "art.h"
#include "betting/amount.h"
#include "betting/bets.h"
#include "betting/settlement.h"
#include "cards/cardcode.h"
#include "cards/coup.h"
#include "store/tablefiles.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QPixmapCache>
#include <QScreen>
#include <QUrl>

#include <cstdio>
#include <unistd.h>

using betting::amountText;

namespace {
const QString kBettingText = QStringLiteral("배팅타임- 배팅하세요!");
}

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent)
    , m_rng(std::random_device {}())
{
    // Styled controls are drawn through pixmaps cached under a new key at
    // every repaint (the style sheet hands the style a fresh palette each
    // time), so the cache only ever fills with pictures never used again.
    // A small cache keeps that from growing the table's memory for hours.
    QPixmapCache::setCacheLimit(1024);
    setWindowTitle(QStringLiteral("Pellam - Baccarat (바카라트레이닝게임)"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(1479, 958);
    m_dir = QCoreApplication::applicationDirPath();

    Image30 = art::cardBack();
    for (int code : cards::templateDeck())
        ListBox1.append(QString::number(code));

    buildLayout();
    for (Picture* c : cardBacks())
        c->setPicture(Image30);
    for (Picture* img : cardPictures())
        img->hide();
    for (Picture* c : cardBacks())
        c->hide();
    Panel2->setEnabled(false);
    cash3->setText(amountText(minbet));
    cash4->setText(amountText(maxbet));
    cash6->setText(amountText(maxbet2));
    buildCues();
    // The analysis panel lies over the big road band while it is open.
    m_analysis = new AnalysisPanel(Panel3);
    m_analysis->hide();
    Panel3->installEventFilter(this);
    connect(analysisButton, &QToolButton::clicked, this, [this] { analysisButtonClick(analysisButton); });

    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(SpeedButton3); });
    // The captions fill most of the top bar and take its double clicks.
    connect(Panel41, &Panel::doubleClicked, this, [this] { Panel41DblClick(Panel41); });
    for (Panel* p : Panel41->findChildren<Panel*>())
        connect(p, &Panel::doubleClicked, this, [this] { Panel41DblClick(Panel41); });
    connect(autogame1, &QToolButton::clicked, this, [this] { autogame1Click(autogame1); });
    connect(autogame11, &QToolButton::clicked, this, [this] { autogame1Click(autogame11); });
    // Clicks that change the phase or the money wait for a busy stretch to end.
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { defer([this] { SpeedButton2Click(SpeedButton2); }); });
    connect(BitBtn2, &QToolButton::clicked, this, [this] { defer([this] { BitBtn2Click(BitBtn2); }); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(SpeedButton4); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(SpeedButton5); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(SpeedButton6); });
    connect(SpeedButton7, &QToolButton::clicked, this, [this] { SpeedButton7Click(SpeedButton7); });
    connect(SpeedButton8, &QToolButton::clicked, this, [this] { SpeedButton8Click(SpeedButton8); });
    connect(zero_betting, &QToolButton::clicked, this, [this] { defer([this] { zero_bettingClick(zero_betting); }); });
    connect(
        SpeedButton16, &QToolButton::clicked, this, [this] { defer([this] { SpeedButton16Click(SpeedButton16); }); });
    connect(SpeedButton17, &QToolButton::clicked, this, [this] { SpeedButton17Click(SpeedButton17); });
    auto bindArea = [this](Panel* area, QToolButton* inner, void (TForm1::*op)(QObject*)) {
        connect(area, &Panel::clicked, this, [this, area, op] { defer([this, area, op] { (this->*op)(area); }); });
        connect(inner, &QToolButton::clicked, this,
            [this, inner, op] { defer([this, inner, op] { (this->*op)(inner); }); });
    };
    bindArea(Panel30, SpeedButton10, &TForm1::Panel30Click);
    bindArea(Panel29, SpeedButton9, &TForm1::Panel29Click);
    bindArea(Panel34, SpeedButton12, &TForm1::Panel34Click);
    bindArea(Panel32, SpeedButton11, &TForm1::Panel32Click);
    bindArea(Panel38, SpeedButton14, &TForm1::Panel38Click);
    bindArea(Panel36, SpeedButton13, &TForm1::Panel36Click);
    connect(Panel56, &Panel::clicked, this, [this] { defer([this] { Panel56Click(Panel56); }); });
    connect(
        SpeedButton15, &QToolButton::clicked, this, [this] { defer([this] { SpeedButton15Click(SpeedButton15); }); });
    Picture* covers[6] = { cover1, cover2, cover3, cover4, cover5, cover6 };
    void (TForm1::*coverOps[6])(QObject*) = { &TForm1::cover1Click, &TForm1::cover2Click, &TForm1::cover3Click,
        &TForm1::cover4Click, &TForm1::cover5Click, &TForm1::cover6Click };
    for (int i = 0; i < 6; ++i)
        connect(covers[i], &Picture::clicked, this, [this, c = covers[i], op = coverOps[i]] { (this->*op)(c); });

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(Timer1); });
    Timer2 = new QTimer(this);
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(Timer2); });

    setDirectory(m_dir);
    initRoads();
}

TForm1::~TForm1() { releaseHotkeys(); }

void TForm1::setDirectory(const QString& dir)
{
    m_dir = dir;
    // A save that a kill interrupted is finished or discarded before
    // anything in the folder is read.
    const store::Recovery r = store::recoverTransaction(m_dir, store::isTableFile);
    if (r.outcome == store::Recovery::Finished)
        std::fprintf(stderr, "baccarat: finished the save that was interrupted (%s)\n",
            qPrintable(r.names.join(QStringLiteral(", "))));
    else if (r.outcome == store::Recovery::Discarded)
        std::fprintf(stderr, "baccarat: discarded an unfinished save; the table is the one saved before it\n");
    // Each line starts with the name of what was moved aside.
    for (const QString& line : r.problems)
        reportProblem(line, movedAsideText(line.section(QLatin1Char(' '), 0, 0)));
    recoverHistory();
    m_site = store::SiteSettings::load(filePath(QStringLiteral("config.ini")));
    Edit4 = QString::fromUtf8(m_site.sealKey);
    Label15->setText(QStringLiteral("개발자이메일 ") + m_site.contact);
}

QString TForm1::filePath(const QString& name) const { return m_dir + QLatin1Char('/') + name; }

void TForm1::yield()
{
    ++m_yieldDepth;
    if (m_onYield)
        m_onYield();
    QCoreApplication::processEvents();
    --m_yieldDepth;
}

void TForm1::pause(int ms)
{
    ++m_yieldDepth;
    if (m_onYield)
        m_onYield();
    if (ms > 0) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QCoreApplication::processEvents();
    --m_yieldDepth;
}

QMessageBox::StandardButton TForm1::ask(const QString& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox::StandardButton answer;
    if (m_ask) {
        answer = m_ask(text, buttons);
    } else {
        QMessageBox box(QMessageBox::Question, windowTitle(), text, buttons, this);
        box.setTextFormat(Qt::PlainText);
        box.setDefaultButton(buttons & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::NoButton);
        answer = QMessageBox::StandardButton(box.exec());
    }
    // Without a window manager the main window does not become active again
    // by itself, and the round loop only runs while it is active.
    activateWindow();
    raise();
    return answer;
}

void TForm1::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    placeCards();
    if (!m_shown) {
        m_shown = true;
        if (m_formShowOnShow)
            QTimer::singleShot(0, this, [this] { FormShow(this); });
    }
}

void TForm1::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    placeCards();
}

TForm1::Busy::Busy(TForm1& w)
    : m_w(w)
{
    ++m_w.m_busy;
}

TForm1::Busy::~Busy()
{
    if (--m_w.m_busy == 0)
        m_w.runDeferred();
}

void TForm1::defer(std::function<void()> action)
{
    if (m_busy == 0 && m_deferred.isEmpty())
        action();
    else
        m_deferred.append(std::move(action));
}

void TForm1::runDeferred()
{
    // One loop drains the queue; an action that ends a busy stretch of its
    // own leaves the next one to this loop rather than nesting deeper.
    if (m_draining)
        return;
    m_draining = true;
    while (m_busy == 0 && !m_deferred.isEmpty()) {
        const std::function<void()> action = m_deferred.takeFirst();
        action();
    }
    m_draining = false;
}

void TForm1::closeEvent(QCloseEvent* e)
{
    if (m_closing) {
        e->ignore();
        return;
    }
    if (!m_closeNow && (m_busy > 0 || !m_deferred.isEmpty())) {
        // Never in the middle of a settlement or a save: the close comes
        // right after it.
        e->ignore();
        m_deferred.append([this] {
            m_closeNow = true;
            close();
            m_closeNow = false;
        });
        return;
    }
    m_closing = true;
    bool canClose = true;
    FormCloseQuery(this, canClose);
    m_closing = false;
    if (!canClose) {
        e->ignore();
        return;
    }
    FormClose(this);
    e->accept();
}

// ---------------------------------------------------------------------------
// Session

void TForm1::FormCreate(QObject*)
{
    for (RoadGrid* g : grids())
        g->setAttribute(Qt::WA_TransparentForMouseEvents);
    registerHotkeys();
    get_webClick(this);
    yield();
    Timer1->start();
    Timer2->start();
}

void TForm1::FormShow(QObject* Sender)
{
    const QScreen* s = screen();
    const QRect geo = s ? s->geometry() : QRect(0, 0, 1920, 1080);
    if (geo.width() < 1920 || geo.height() < 1080) {
        Panel5->hide();
        yield();
    }
    if (m_fullScreen) {
        // Without a window manager showFullScreen alone does not fill the screen.
        setGeometry(geo);
        showFullScreen();
    }
    Button19Click(Sender);
    yield();
    const auto answer
        = ask(QStringLiteral("[게임방식 선택]\r\n\r\n1. 새게임출발시- \"Yes\" \r\n2. 이전게임연장시- \"No\"\r\n\r\n"
                             "둘중 하나를 선택하세요!"),
            QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes) {
        last_game->hide();
        {
            // Nothing may save the table between the reset and its restore.
            Busy busy(*this);
            reset_but_mycashClick(Sender);
            yield();
            openfClick(Sender);
            yield();
        }
        Button1Click(Sender);
        yield();
    } else {
        openfClick(Sender);
        yield();
        guide1->show();
        yield();
        guide2->setText(kBettingText);
        autogame1->show();
        autogame11->hide();
        Panel2->setEnabled(true);
    }
}

void TForm1::closeOrder(QObject* Sender)
{
    // One transaction for the whole close: the pictures, the settled coup
    // and the table reach the disk together.
    SaveScope scope(*this);
    SpeedButton3->hide();
    if (m_loaded)
        save_picClick(Sender);
    yield();
    if (Panel2->isEnabled()) {
        zero_bettingClick(Sender);
        yield();
        autogame1->hide();
        autogame11->show();
    } else if (!m_coupPending || stakes().total() <= 0) {
        // No coup lies dealt and unsettled (not dealt yet, or settled
        // already), or nothing is staked on it: the stakes go back.
        zero_bettingClick(Sender);
        yield();
        autogame1->hide();
        autogame11->show();
    } else {
        // A coup has been dealt and not yet settled: settle it now. This is
        // the loop's settlement: its step marker says so, and the loop does
        // not settle the coup again when the close is refused.
        cash5->setText(QStringLiteral("3"));
        timer_i_num = 4;
        yield();
        Button18Click(Sender);
        yield();
        autogame1->show();
        yield();
        autogame11->hide();
        yield();
    }
    if (m_loaded)
        savefClick(Sender);
    yield();
    autogame1->hide();
    autogame11->show();
}

void TForm1::FormCloseQuery(QObject* Sender, bool& CanClose)
{
    m_closeInProgress = true;
    closeOrder(Sender);
    if (SpeedButton17->isHidden()) {
        CanClose = true;
        return;
    }
    const auto answer = ask(QStringLiteral("게임을 종료하시겠습니까?"), QMessageBox::Yes | QMessageBox::Cancel);
    if (answer != QMessageBox::Yes) {
        m_closeInProgress = false;
        CanClose = false;
        SpeedButton3->show();
        autogame1->show();
        autogame11->hide();
        return;
    }
    // The scoreboard can change while the question is open (the hotkeys
    // work then); what changed is saved too.
    if (m_loaded) {
        SaveScope scope(*this);
        save_picClick(Sender);
        savefClick(Sender);
    }
    CanClose = true;
}

void TForm1::sessionEnd()
{
    defer([this] { sessionEndNow(); });
}

void TForm1::sessionEndNow()
{
    {
        Busy busy(*this);
        if (m_closeInProgress) {
            // The close already settled or refunded and saved; save what
            // the hotkeys may have changed since.
            if (m_loaded) {
                SaveScope scope(*this);
                save_picClick(this);
                savefClick(this);
            }
        } else if (m_loaded) {
            m_closeInProgress = true;
            closeOrder(this);
        }
        releaseHotkeys();
        std::fflush(stderr);
    }
    if (m_exit)
        m_exit(0);
    else
        ::_exit(0);
}

void TForm1::FormClose(QObject*)
{
    if (myurl2.size() > 5)
        openLink(myurl2);
}

void TForm1::FormDestroy(QObject* Sender)
{
    if (!SpeedButton3->isHidden()) {
        zero_bettingClick(Sender);
        yield();
        // Before the saved table was restored there is nothing of this run
        // worth saving, and saving would overwrite the player's saved table.
        if (m_loaded) {
            savefClick(Sender);
            yield();
        }
        releaseHotkeys();
    }
}

void TForm1::SpeedButton3Click(QObject*) { close(); }

void TForm1::Panel41DblClick(QObject*) { Panel41->hide(); }

// ---------------------------------------------------------------------------
// Round loop

void TForm1::Timer1Timer(QObject* Sender)
{
    // A tick in the middle of a settlement or a save runs right after it.
    defer([this, Sender] { roundLoopTick(Sender); });
}

void TForm1::roundLoopTick(QObject* Sender)
{
    if (!isShown(autogame1) || isShown(Panel44) || isShown(Panel45) || !isActiveWindow())
        return;
    const int i = cash5->text().toInt() - 1;
    cash5->setText(QString::number(i));
    const int s = SpinEdit6->value();
    if (Panel2->isEnabled()) {
        guide2->setText(kBettingText);
        if (i < 1 && timer_i_num != 111) {
            timer_i_num = 111;
            cash5->setText(QString::number(s));
            Panel2->setEnabled(false);
        } else if (i == s - 1 && timer_i_num != 222) {
            timer_i_num = 222;
            Button19Click(Sender);
        }
        return;
    }
    // Dealing: the first row whose condition holds and whose marker differs
    // from the last one runs. The marker is set before the row runs, so a tick
    // that arrives while the row still yields never runs it again.
    struct Row {
        bool condition;
        int marker;
    };
    const Row rows[9] = { { i < 1, 1 }, { i < 4, 4 }, { i == s - 1, 999 }, { i == 14, 14 }, { i == 11, 11 },
        { i == 10, 10 }, { i == 8, 8 }, { i == 6, 6 }, { i == 5, 5 } };
    for (const Row& row : rows) {
        if (!row.condition || row.marker == timer_i_num)
            continue;
        timer_i_num = row.marker;
        switch (row.marker) {
        case 1:
            cash5->setText(QString::number(s));
            Panel2->setEnabled(true);
            break;
        case 4:
            // Only a coup that was dealt is settled (after the scoreboard was
            // cleared in the middle of a deal there is none).
            if (m_coupPending)
                Button18Click(Sender);
            yield();
            break;
        case 999:
            cash5->setText(QStringLiteral("15"));
            guide2->clear();
            break;
        case 14:
            Button1Click(Sender);
            yield();
            break;
        case 11:
            cover1Click(Sender);
            cover2Click(Sender);
            cover4Click(Sender);
            cover5Click(Sender);
            break;
        case 10:
            Button3Click(Sender);
            yield();
            break;
        case 8:
            cover3Click(Sender);
            break;
        case 6:
            Button17Click(Sender);
            yield();
            break;
        case 5:
            cover6Click(Sender);
            break;
        }
        return;
    }
}

void TForm1::Timer2Timer(QObject* Sender)
{
    defer([this, Sender] { autoCutTick(Sender); });
}

void TForm1::autoCutTick(QObject* Sender)
{
    if (CheckBox2->isChecked() && isShown(Panel44)) {
        const int n = Panel57->text().toInt() - 1;
        Panel57->setText(QString::number(n));
        if (n < 1) {
            Panel57->setText(QStringLiteral("5"));
            BitBtn2Click(Sender);
        }
    }
    if (CheckBox3->isChecked() && isShown(Panel45) && isShown(SpeedButton2))
        SpeedButton2Click(Sender);
}

void TForm1::SpeedButton2Click(QObject*)
{
    Panel45->hide();
    guide1->show();
    yield();
    guide2->setText(kBettingText);
    autogame1->show();
    autogame11->hide();
    Panel2->setEnabled(true);
    // The shoe as it is dealt from: burnt and trimmed.
    refreshAnalysis();
}

void TForm1::autogame1Click(QObject*)
{
    if (isShown(autogame1)) {
        autogame1->hide();
        autogame11->show();
    } else {
        autogame1->show();
        autogame11->hide();
    }
}

// ---------------------------------------------------------------------------
// Shoe, cut and burn

void TForm1::SpeedButton1Click(QObject* Sender)
{
    for (RoadGrid* g : grids())
        g->clearMarks();
    guide1->hide();
    yield();
    guide2->setText(QStringLiteral("8덱준비과정입니다."));
    Button19Click(Sender);
    yield();
    const std::vector<int> shoe = cards::buildShoe(m_rng, [this] { yield(); });
    ListBox2.clear();
    ListBox3.clear();
    for (int code : shoe)
        ListBox3.append(QString::number(code));
    Label4 = cardall_count = QString::number(ListBox3.size());
    // Its first coup opens a new shoe in the session history.
    m_history.setNewShoe(true);
}

void TForm1::showCutDialog()
{
    Panel44->move(width() / 2 - Panel44->width() / 2, Panel44->y());
    Panel44->show();
    Panel44->raise();
}

void TForm1::BitBtn2Click(QObject* Sender)
{
    TrackBar2->setValue(0);
    yield();
    Panel44->hide();
    Panel45->move(width() / 2 - Panel45->width() / 2, height() / 2 - Panel45->height() / 2);
    Panel45->show();
    Panel45->raise();
    BitBtn1Click(Sender);
    yield();
}

void TForm1::BitBtn1Click(QObject*)
{
    guide2->setText(QStringLiteral("첫카드오픈& 버릴카드빼기"));
    restartBigRoad();
    SpeedButton2->hide();
    for (int k = 1; k <= 11; ++k)
        burn[k]->hide();

    const int first = ListBox3.isEmpty() ? 0 : ListBox3.first().toInt();
    yield();
    for (int k = 1; k <= 11; ++k)
        burn[k]->setPicture(Image30);
    for (int p = 0; p < 4; ++p)
        pause(m_pauseMs);
    showFace(burn[1], first);
    burn[1]->show();
    yield();

    const int n = cards::burnCount(first);
    for (int k = 1; k <= 10; ++k) {
        if (n >= k) {
            burn[k + 1]->setPicture(Image30);
            burn[k + 1]->show();
        }
        yield();
        pause(m_pauseMs);
    }
    for (int p = 0; p < 4; ++p)
        pause(m_pauseMs);

    if (!ListBox3.isEmpty())
        ListBox3.removeFirst();
    yield();
    for (int k = 1; k <= 10; ++k) {
        if (n >= k && !ListBox3.isEmpty()) {
            const int code = ListBox3.first().toInt();
            yield();
            if (!ListBox3.isEmpty())
                ListBox3.removeFirst();
            yield();
            showFace(burn[k + 1], code);
        }
        pause(m_pauseMs);
    }

    const int trim = cards::drawTrim(m_rng);
    for (int t = 0; t < trim && !ListBox3.isEmpty(); ++t) {
        ListBox3.removeLast();
        yield();
    }
    // Whatever happened above, the game can always start.
    SpeedButton2->show();
}

// ---------------------------------------------------------------------------
// The coup

void TForm1::showFace(Picture* position, int code)
{
    const QImage img = art::face(code);
    if (!img.isNull())
        position->setPicture(img);
}

void TForm1::Button1Click(QObject* Sender)
{
    const int left = int(ListBox3.size());
    if (left > 1) {
        TrackBar2->setRange(0, 416);
        yield();
        TrackBar2->setValue(416 - left);
        yield();
    }
    if (left < 7) {
        // End of the shoe: no coup; a new shoe is prepared.
        last_game->hide();
        autogame1->hide();
        autogame11->show();
        {
            // Nothing may save the table between the reset and its restore.
            Busy busy(*this);
            reset_but_mycashClick(Sender);
            yield();
            openfClick(Sender);
            yield();
        }
        SpeedButton1Click(Sender);
        yield();
        showCutDialog();
        yield();
        return;
    }
    if (left < 12)
        last_game->show();
    for (Picture* img : cardPictures()) {
        img->hide();
        yield();
    }
    Button19Click(Sender);
    yield();

    // The whole coup is decided and taken from the front of the shoe in one
    // step, so that whatever runs in the yields of the deal (a close that
    // settles it, a save) finds the slots, the totals and the shoe in
    // agreement and no card in two places.
    int front[6];
    for (int k = 0; k < 6; ++k)
        front[k] = ListBox3.value(k).toInt();
    const cards::Coup coup = cards::dealCoup(front, 6);
    card1 = coup.card[0];
    card2 = coup.card[1];
    card3 = coup.card[2];
    card4 = coup.card[3];
    card5 = coup.card[4];
    card6 = coup.card[5];
    Ptotal = coup.ptotal;
    Btotal = coup.btotal;
    ListBox3.remove(0, qMin<qsizetype>(coup.cardsUsed, ListBox3.size()));
    m_coupPending = true;
    // The cards still leave the shoe one by one on screen.
    for (int k = 0; k < coup.cardsUsed; ++k) {
        yield();
        yield();
    }
    Button2Click(Sender);
    yield();
    Button22Click(Sender);
    yield();
}

void TForm1::Button2Click(QObject*)
{
    for (Picture* img : cardPictures())
        img->clearPicture();
    showFace(Image31, card1);
    showFace(Image32, card2);
    showFace(Image34, card4);
    showFace(Image35, card5);
}

void TForm1::Button22Click(QObject*)
{
    struct Step {
        const char* text;
        Picture *cover, *image;
    };
    const Step steps[4] = { { "Player 1카드딜링", cover1, Image31 }, { "Banker 1카드딜링", cover4, Image34 },
        { "Player 2카드딜링", cover2, Image32 }, { "Banker 2카드딜링", cover5, Image35 } };
    for (const Step& s : steps) {
        guide2->setText(QString::fromUtf8(s.text));
        s.cover->show();
        s.cover->raise();
        yield();
        s.image->show();
        s.cover->raise();
        pause(m_pauseMs);
    }
}

void TForm1::showThirdCard(int code, Picture* image, Picture* cover, const QString& text)
{
    showFace(image, code);
    image->show();
    if (cards::holdsCard(code)) {
        cover->show();
        cover->raise();
    }
    guide2->setText(text);
    pause(m_pauseMs);
}

void TForm1::Button3Click(QObject*) { showThirdCard(card3, Image33, cover3, QStringLiteral("Player 3카드체크")); }

void TForm1::Button17Click(QObject*) { showThirdCard(card6, Image36, cover6, QStringLiteral("Banker 3카드체크")); }

void TForm1::cover1Click(QObject*) { cover1->hide(); }
void TForm1::cover2Click(QObject*) { cover2->hide(); }
void TForm1::cover3Click(QObject*) { cover3->hide(); }
void TForm1::cover4Click(QObject*) { cover4->hide(); }
void TForm1::cover5Click(QObject*) { cover5->hide(); }
void TForm1::cover6Click(QObject*) { cover6->hide(); }

void TForm1::Button19Click(QObject*)
{
    Pwin->hide();
    Bwin->hide();
    for (Picture* img : cardPictures())
        img->clearPicture();
}

// ---------------------------------------------------------------------------
// Bets and bankroll

betting::Stakes TForm1::stakes() const
{
    return { .p1cash = p1cash,
        .b1cash = b1cash,
        .p2cash = p2cash,
        .b2cash = b2cash,
        .p3cash = p3cash,
        .b3cash = b3cash,
        .picture_cash = picture_cash };
}

void TForm1::setMycash(qint64 value)
{
    mycash = betting::saturate(value);
    mycashChange(this);
}

void TForm1::mycashChange(QObject*) { cash1->setText(amountText(mycash)); }

void TForm1::chooseChip(QToolButton* button, int value)
{
    cash2->setText(button->text());
    mybet = value;
    cash2->setText(amountText(mybet));
    showChip();
}

void TForm1::SpeedButton4Click(QObject*) { chooseChip(SpeedButton4, 1000); }
void TForm1::SpeedButton5Click(QObject*) { chooseChip(SpeedButton5, 10000); }
void TForm1::SpeedButton6Click(QObject*) { chooseChip(SpeedButton6, 100000); }
void TForm1::SpeedButton7Click(QObject*) { chooseChip(SpeedButton7, 1000000); }
void TForm1::SpeedButton8Click(QObject*) { chooseChip(SpeedButton8, 10000000); }

void TForm1::placeChip(int& stake, Panel* area, int limit)
{
    if (!betting::chipAccepted(Panel2->isEnabled(), mybet, mycash, stake, limit, minbet))
        return;
    setMycash(qint64(mycash) - mybet);
    stake += mybet;
    area->setText(amountText(stake));
}

void TForm1::Panel30Click(QObject*) { placeChip(p1cash, Panel30, maxbet); }
void TForm1::Panel29Click(QObject*) { placeChip(b1cash, Panel29, maxbet); }
void TForm1::Panel34Click(QObject*) { placeChip(p2cash, Panel34, maxbet2); }
void TForm1::Panel32Click(QObject*) { placeChip(b2cash, Panel32, maxbet2); }
void TForm1::Panel38Click(QObject*) { placeChip(p3cash, Panel38, maxbet2); }
void TForm1::Panel36Click(QObject*) { placeChip(b3cash, Panel36, maxbet2); }
void TForm1::SpeedButton15Click(QObject*) { placeChip(picture_cash, Panel56, maxbet2); }

void TForm1::Panel56Click(QObject* Sender)
{
    SpeedButton15Click(Sender);
    repaint();
}

void TForm1::zero_bettingClick(QObject*)
{
    setMycash(qint64(mycash) + stakes().total());
    p1cash = p2cash = p3cash = b1cash = b2cash = b3cash = picture_cash = 0;
    for (Panel* p : { Panel29, Panel32, Panel36, Panel30, Panel34, Panel38, Panel56 })
        p->setText(QStringLiteral("0"));
}

void TForm1::Button21Click(QObject*)
{
    Panel41->setParent(this);
    Panel41->setGeometry(rect());
    Panel41->show();
    Panel41->raise();
}

void TForm1::Button20Click(QObject*) { setMycash(maxbet3); }

void TForm1::SpeedButton16Click(QObject* Sender)
{
    if (betting::rechargeDue(stakes(), mycash, maxbet3))
        Button20Click(Sender);
    repaint();
}

// ---------------------------------------------------------------------------
// Settlement

void TForm1::Button18Click(QObject* Sender)
{
    // Nothing lands in the middle of a settlement: the stakes are either
    // on the table and unpaid or paid and off it.
    Busy busy(*this);
    // A coup that was dealt goes into the session history; a settlement
    // called on its own, against whatever lies on the table, does not.
    const bool dealt = m_coupPending;
    m_coupPending = false;
    guide2->setText(QStringLiteral("승부결정- 상금지급"));
    const betting::CoupFacts facts { .card1 = card1,
        .card2 = card2,
        .card4 = card4,
        .card5 = card5,
        .card6 = card6,
        .ptotal = Ptotal,
        .btotal = Btotal };
    const betting::Settlement s = betting::settle(facts, stakes(), mycash);
    std::optional<analysis::HistoryRecord> coup;
    if (dealt)
        coup = historyRecord(s);

    auto colour = [](betting::BannerColour c) {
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
    };
    Bwin->setText(s.bwinText);
    Bwin->setColours(colour(s.bwinColour), Qt::white);
    Pwin->setText(s.pwinText);
    Pwin->setColours(colour(s.pwinColour), Qt::white);
    Bwin->show();
    Pwin->show();
    yield();

    bool first = true;
    for (const betting::Credit& c : s.credits) {
        setMycash(qint64(mycash) + c.amount);
        yield();
        if (first) {
            // The main result goes on the scoreboard before its record lines.
            first = false;
            switch (s.result) {
            case betting::Result::Tie:
                Button9Click(Sender);
                break;
            case betting::Result::Super6:
                Button8Click(Sender);
                break;
            case betting::Result::Banker:
                Button4Click(Sender);
                break;
            case betting::Result::Player:
                Button5Click(Sender);
                break;
            }
            gameListBox->insertItem(0, s.gameLetter);
        }
        if (!c.winLine.isEmpty())
            winListbox->insertItem(0, c.winLine);
        yield();
    }

    pwinm.clear();
    bwinm.clear();
    mycashListBox->insertItem(0, s.cashLine);
    guide2->setText(s.guide);
    for (QListWidget* l : { gameListBox, winListbox, mycashListBox })
        if (l->count() > 0)
            l->setCurrentRow(0);
    b1cash = b2cash = b3cash = p1cash = p2cash = p3cash = picture_cash = 0;
    zero_bettingClick(Sender);
    showOutcomes(s.outcomes);
    if (coup)
        m_history.add(*coup); // written once the save below is on disk
    {
        // The table and its scoreboard pictures are saved together.
        SaveScope scope(*this);
        savefClick(Sender);
        save_picClick(Sender);
    }
    gameListBox->setToolTip(QString::number(gameListBox->count()));
}
