// The widget layout of the table, top to bottom: top bar, big road, table,
// bottom bar, lower band; the cut and burn dialogs float over it.
#include "art.h"
#include "tform1.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QPainter>

namespace {
// The table's shared colours. kGold marks captions and amounts, and the side colours repeat on bet
// titles, win banners and the lower strips, so a change here recolours those places together.
const QColor kGold(230, 200, 120);
const QColor kBarDark(24, 20, 18);
const QColor kPlayerBlue(25, 70, 200);
const QColor kBankerRed(200, 25, 35);
const QColor kTieGreen(20, 130, 50);

// Qt::NoFocus keeps a click on the button from taking the keyboard focus. Without a style the
// caller gets the shared look, and several callers build on that text through styleSheet(): some
// append a rule, and SpeedButton2 replaces its "font-size: 14px". Keep that literal and the rule
// order in mind when editing it.
QToolButton* button(const QString& caption, QWidget* parent, const QString& style = {})
{
    auto* b = new QToolButton(parent);
    b->setText(caption);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(style.isEmpty()
            ? QStringLiteral("QToolButton { background: #3a3a3a; color: white; border: 1px solid #b89b5e;"
                             " border-radius: 4px; padding: 2px 10px; font-size: 14px; font-weight: bold; }"
                             "QToolButton:hover { background: #505050; }"
                             "QToolButton:disabled { color: #888; border-color: #555; }")
            : style);
    return b;
}

// The centre takes the lightened colour (%1) and the rim the colour itself (%2). The ring of the
// chosen chip hangs on the dynamic property "chosen", which showChip() sets and then repolishes.
// The rule with both chosen and disabled is more specific than either alone, so a chosen chip
// keeps a dimmed ring when the plain disabled look would hide it.
QString chipStyle(const QColor& c)
{
    return QStringLiteral("QToolButton { background: qradialgradient(cx:0.5, cy:0.5, radius:0.6, fx:0.5, fy:0.4,"
                          " stop:0 %1, stop:1 %2); color: white; border: 3px dashed #f0f0f0; border-radius: 17px;"
                          " font-size: 12px; font-weight: bold; min-width: 56px; min-height: 28px; }"
                          "QToolButton:hover { border-color: #ffd75e; }"
                          "QToolButton:disabled { background: #444; color: #999; border-color: #777; }"
                          // The chosen chip: a solid gold ring, also while betting is closed.
                          "QToolButton[chosen=\"true\"] { border: 3px solid #ffd75e; color: #fff4c0; }"
                          "QToolButton[chosen=\"true\"]:disabled { border: 3px solid #b89b5e; color: #e0d4a8; }")
        .arg(c.lighter(130).name(), c.name());
}

// Uniform item sizes make the view take the height of one item for the whole list, so a line added
// with a different height or a line break would be laid out wrongly.
QListWidget* recordList(QWidget* parent)
{
    auto* l = new QListWidget(parent);
    l->setFocusPolicy(Qt::NoFocus);
    // One line of text each: the view need not measure every item, which
    // keeps records of many thousand coups fast.
    l->setUniformItemSizes(true);
    l->setStyleSheet(
        QStringLiteral("QListWidget { background: black; color: #f2f2f2; border: 1px solid #5a4a2a;"
                       " font-size: 13px; }"
                       "QListWidget::item:selected { background: #7a5b16; color: white; }"
                       "QScrollBar:vertical { background: #120e06; width: 12px; margin: 0; border: none; }"
                       "QScrollBar:horizontal { background: #120e06; height: 12px; margin: 0; border: none; }"
                       "QScrollBar::handle { background: #6b5321; border: 1px solid #b89b5e;"
                       " border-radius: 5px; }"
                       "QScrollBar::handle:vertical { min-height: 24px; }"
                       "QScrollBar::handle:horizontal { min-width: 24px; }"
                       "QScrollBar::handle:hover { background: #8a6c2b; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none;"
                       " background: none; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"));
    return l;
}
} // namespace

// Builds the widgets from top to bottom; the order of the addWidget() calls is the order on
// screen. It has to run before buildCues(), which puts labels into cash5, the felts and the bet
// areas made here, and placeCards() needs both to have run.
void TForm1::buildLayout()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Form1Client"));
    // The #Form1Client selector limits the background to this one widget. A bare "background" rule
    // would be inherited by the child widgets as well. The other panels with an object name use
    // the same pattern.
    central->setStyleSheet(QStringLiteral("#Form1Client { background: #101010; }"));
    // Every tooltip of the table looks alike; no style of a panel reaches it.
    setStyleSheet(QStringLiteral("QToolTip { background: #2b2214; color: #ffe9b0; border: 1px solid #e6c878;"
                                 " padding: 3px 6px; font-size: 14px; font-weight: normal; }"));
    setCentralWidget(central);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // The top bar is 50 px high and the strip below it 30 px. A hidden widget takes no room in a
    // box layout, so when the strip stands in for the bar the table gains 20 px, and the felts'
    // resize brings placeCards() into play.
    Panel41 = new Panel(QString(), central);
    Panel41->setFixedHeight(50);
    Panel41->setColours(kBarDark, kGold);
    buildTopBar(Panel41);
    v->addWidget(Panel41);
    m_topStrip = new Panel(QString(), central);
    m_topStrip->setObjectName(QStringLiteral("topStrip"));
    m_topStrip->setFixedHeight(30);
    m_topStrip->setColours(kBarDark, QColor(220, 220, 220));
    m_topStrip->setToolTip(QStringLiteral("두 번 클릭하면 윗줄(종료, 배팅 한도)이 다시 보입니다 (F2)"));
    {
        // 종료 stays within reach, and 설정 and 스코어보드 come down here
        // while the top bar is away.
        auto* strip = new QHBoxLayout(m_topStrip);
        strip->setContentsMargins(6, 2, 10, 2);
        strip->setSpacing(6);
        quitButton = button(QStringLiteral("종료"), m_topStrip);
        quitButton->setObjectName(QStringLiteral("quitButton"));
        quitButton->setFixedSize(64, 26);
        strip->addWidget(quitButton);
        auto* hint = new QLabel(QStringLiteral("두 번 클릭하면 윗줄이 다시 보입니다 (F2)"), m_topStrip);
        hint->setStyleSheet(QStringLiteral("QLabel { color: #b8a57a; font-size: 12px; background: transparent; }"));
        // The mouse passes through the hint to the strip beneath it, so a double click on the
        // words counts as one on the strip, and the strip's tooltip appears there too.
        hint->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The stretch keeps the quit button at the left end and the hint at the right.
        strip->addStretch(1);
        strip->addWidget(hint);
    }
    m_topStrip->hide();
    v->addWidget(m_topStrip);

    Panel3 = new QWidget(central);
    Panel3->setFixedHeight(278);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setStyleSheet(QStringLiteral("#Panel3 { background: #1a1a1a; }"));
    auto* p3 = new QVBoxLayout(Panel3);
    p3->setContentsMargins(1, 3, 1, 3);
    DrawGrid1 = new RoadGrid(100, 9, 30, Panel3);
    // The grids ignore the mouse, so the pointer shape comes from the panel
    // under them: the no-entry sign over the whole big road.
    DrawGrid1->setCursor(Qt::ForbiddenCursor);
    Panel3->setCursor(Qt::ForbiddenCursor);
    p3->addWidget(DrawGrid1);
    v->addWidget(Panel3);

    Panel20 = new QWidget(central);
    buildTable(Panel20);
    // The one band with a stretch factor. The others have fixed heights, with the top bar shown 50
    // + 278 + 42 + 320 = 690 px, and the table takes whatever height the window has beyond that.
    v->addWidget(Panel20, 1);

    Panel49 = new QWidget(central);
    Panel49->setFixedHeight(42);
    Panel49->setObjectName(QStringLiteral("Panel49"));
    Panel49->setStyleSheet(QStringLiteral("#Panel49 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                          " stop:0 #3b2a1a, stop:1 #1e140b); border-top: 2px solid #b89b5e; }"));
    buildBottomBar(Panel49);
    v->addWidget(Panel49);

    Panel5 = new QWidget(central);
    Panel5->setFixedHeight(320);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setStyleSheet(QStringLiteral("#Panel5 { background: #1a1a1a; }"));
    buildLowerBand(Panel5);
    v->addWidget(Panel5);

    // The dialogs are children of the window and not of the central widget. Being made after it,
    // they lie above the table and take no part in its layout.
    buildDialogs();
}

// Fills the bar from left to right: quit, settings, the scoreboard button, the program name, then
// the three limits.
void TForm1::buildTopBar(QWidget* parent)
{
    auto* h = new QHBoxLayout(parent);
    h->setContentsMargins(6, 4, 10, 4);
    h->setSpacing(8);
    Panel47 = new Panel(QString(), parent);
    auto* p47 = new QHBoxLayout(Panel47);
    p47->setContentsMargins(0, 0, 0, 0);
    SpeedButton3 = button(QStringLiteral("종료"), Panel47);
    SpeedButton3->setFixedSize(80, 36);
    p47->addWidget(SpeedButton3);
    Panel47->setFixedWidth(84);
    h->addWidget(Panel47);
    settingsButton = button(QStringLiteral("설정"), parent);
    settingsButton->setObjectName(QStringLiteral("settingsButton"));
    settingsButton->setToolTip(QStringLiteral("배팅 대기시간, 딜링 속도, 자동커팅, 자동시작, 소리"));
    settingsButton->setFixedHeight(36);
    h->addWidget(settingsButton);
    // Only on a screen too small for the lower band.
    boardButton = button(QStringLiteral("스코어보드"), parent);
    boardButton->setObjectName(QStringLiteral("boardButton"));
    boardButton->setCheckable(true);
    boardButton->setToolTip(QStringLiteral("본매·6매·중국점과 배팅 대기시간을 큰 길 위에 보여 줍니다 (G)"));
    boardButton->setFixedHeight(36);
    // The appended :checked rule is as specific as the :hover rule before it, and between equals
    // the later one wins, so a checked button stays gold under the pointer.
    boardButton->setStyleSheet(boardButton->styleSheet()
        + QStringLiteral("QToolButton:checked { background: #7a5b16; border-color: #ffd75e; }"));
    boardButton->hide();
    h->addWidget(boardButton);

    proname = new Panel(QStringLiteral("프로그램이름"), parent);
    proname->setColours(Qt::transparent, kGold);
    proname->setFontPixels(22);
    proname->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // The name takes the spare width, which pushes the limits after it to the right end of the
    // bar.
    h->addWidget(proname, 1);

    // The members come in by reference to the pointer, so the lambda both creates the two panels
    // and stores them in the form. The value starts as "0" until a real limit is written into it.
    auto addLimit = [&](Panel*& title, Panel*& value, const QString& caption) {
        title = new Panel(caption, parent);
        title->setColours(Qt::transparent, QColor(220, 220, 220));
        title->setFontPixels(15);
        title->setWordWrap(false);
        value = new Panel(QStringLiteral("0"), parent);
        value->setColours(Qt::black, kGold);
        value->setFontPixels(17);
        value->setFixedSize(112, 32);
        value->setBorder(QStringLiteral("1px solid #b89b5e"));
        h->addWidget(title);
        h->addWidget(value);
        h->addSpacing(10);
    };
    addLimit(asdgasdgasg, cash3, QStringLiteral("최저 배팅액:"));
    addLimit(Panel43, cash4, QStringLiteral("최대 배팅액:"));
    addLimit(Panel53, cash6, QStringLiteral("최대배팅액(페어,타이,수퍼6,픽처):"));
    cash6->setToolTip(QStringLiteral("사이드배팅최대액임 "));
}

// Splits the width by stretch factors 22, 32, 22 and 24: player felt, bet areas, banker felt,
// records. These add up to 100, so they read as percentages as long as no minimum width gets in
// the way. The felts are made first and the cards last, because among siblings a widget created
// later lies on top.
void TForm1::buildTable(QWidget* parent)
{
    auto* h = new QHBoxLayout(parent);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);

    // The felt gets no layout: placeCards() sets the geometry of what lies on it. The 300 px
    // minimum leaves room for the row of three cards, 3 * 84 + 2 * 10 = 272 px, with 14 px at
    // either side.
    auto side = [&](QWidget*& panel, Picture*& feltPic, const QString& title, const QColor& accent) {
        panel = new QWidget(parent);
        panel->setMinimumWidth(300);
        feltPic = new Picture(panel);
        // The felt is drawn once at 440 x 400 and stretched to the panel, so a resize costs no new
        // drawing.
        feltPic->setScaledContents(true);
        feltPic->setPicture(art::felt(QSize(440, 400), title, accent));
        h->addWidget(panel, 22);
    };
    side(Panel23, Image39, QStringLiteral("PLAYER"), QColor(120, 160, 255));

    Panel51 = new QWidget(parent);
    Panel51->setObjectName(QStringLiteral("Panel51"));
    Panel51->setStyleSheet(QStringLiteral("#Panel51 { background: #0b0b0b; border-left: 2px solid #b89b5e;"
                                          " border-right: 2px solid #b89b5e; }"));
    auto* c = new QVBoxLayout(Panel51);
    c->setContentsMargins(8, 4, 8, 6);
    c->setSpacing(4);
    guide1 = new Panel(QString(), Panel51);
    guide1->setColours(QColor(30, 24, 12), Qt::white);
    guide1->setFixedHeight(46);
    guide1->setBorder(QStringLiteral("1px solid #b89b5e"));
    // Hidden while a shoe is prepared; the bet areas below keep their place.
    QSizePolicy keep = guide1->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    // sizePolicy() returns a copy, so the changed flag has no effect until the policy is set
    // again.
    guide1->setSizePolicy(keep);
    auto* g1 = new QVBoxLayout(guide1);
    g1->setContentsMargins(2, 0, 2, 0);
    guide2 = new QLabel(guide1);
    // With plain text a guide line that holds characters such as "<" is shown as it is and not
    // read as markup.
    guide2->setTextFormat(Qt::PlainText);
    guide2->setAlignment(Qt::AlignCenter);
    guide2->setStyleSheet(QStringLiteral("QLabel { color: #ffe08a; font-size: 16px; font-weight: bold;"
                                         " background: transparent; border: none; }"));
    g1->addWidget(guide2);
    c->addWidget(guide1);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(0);
    // One bet area as data. The row is that of the title; the area itself goes one row below. The
    // double pointers name the form's members that receive the new area and its small button.
    struct AreaDef {
        const char* title;
        QColor colour;
        Panel** area;
        QToolButton** inner;
        int row, column;
    };
    // Rows advance by two because a title and its area take one each. The position in this table
    // is also the index into betTitle, so reordering the entries moves the titles' indices with
    // them.
    const AreaDef defs[7] = {
        { "PLAYER 배팅", kPlayerBlue, &Panel30, &SpeedButton10, 0, 0 },
        { "BANKER 배팅 ", kBankerRed, &Panel29, &SpeedButton9, 0, 1 },
        { "타이 배팅", kTieGreen, &Panel34, &SpeedButton12, 2, 0 },
        { "수퍼6 배팅", kBankerRed, &Panel32, &SpeedButton11, 2, 1 },
        { "플레이어페어 배팅", kPlayerBlue, &Panel38, &SpeedButton14, 4, 0 },
        { "뱅커페어 배팅", kBankerRed, &Panel36, &SpeedButton13, 4, 1 },
        { "PICTURE 배팅(뱅커3카드)", QColor(150, 110, 20), &Panel56, &SpeedButton15, 6, 0 },
    };
    for (int i = 0; i < 7; ++i) {
        const AreaDef& d = defs[i];
        auto* title = new Panel(QString::fromUtf8(d.title), Panel51);
        title->setColours(d.colour, Qt::white);
        title->setFontPixels(14);
        title->setFixedHeight(22);
        betTitle[i] = title;
        auto* area = new Panel(QStringLiteral("0"), Panel51);
        area->setColours(Qt::black, QColor(255, 230, 150));
        area->setFontPixels(20);
        area->setMinimumHeight(44);
        area->setCursor(Qt::PointingHandCursor);
        area->setBorder(QStringLiteral("2px solid %1").arg(d.colour.name()));
        // The small button is a child of the area. buildCues() and refreshAnalysis() find it there
        // with findChildren<QToolButton*>(), so another tool button placed in an area would also
        // get the house edge tooltip and the right click that takes back a chip.
        auto* inner = new QToolButton(area);
        inner->setAutoRaise(true);
        inner->setFocusPolicy(Qt::NoFocus);
        inner->setFixedSize(26, 26);
        inner->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid #666; border-radius: 13px;"
                                            " background: #222; color: #ddd; font-size: 14px; }"));
        inner->setText(QStringLiteral("+"));
        *d.area = area;
        *d.inner = inner;
        // The seventh area has no partner in its row and spans both columns.
        const int span = (i == 6) ? 2 : 1;
        grid->addWidget(title, d.row, d.column, 1, span);
        grid->addWidget(area, d.row + 1, d.column, 1, span);
        // Stretch goes to the rows of the areas alone, here 1, 3, 5 and 7. Extra height is shared
        // equally among them while the titles keep their 22 px.
        grid->setRowStretch(d.row + 1, 1);
    }
    for (int r : { 1, 3, 5 })
        grid->setRowMinimumHeight(r, 44);
    // With the guide's retained 46 px, four titles of 22, four areas of at least 44, the spacing
    // of 4 and the margins of 10, this column needs 46 + 88 + 176 + 4 + 10 = 324 px of height.
    c->addLayout(grid, 1);
    h->addWidget(Panel51, 32);

    // Called after Panel51 has been added, since the call order puts the banker felt to the right
    // of the bet areas.
    side(Panel26, Image40, QStringLiteral("BANKER"), QColor(255, 120, 120));

    Panel39 = new QWidget(parent);
    Panel39->setObjectName(QStringLiteral("Panel39"));
    Panel39->setStyleSheet(QStringLiteral("#Panel39 { background: black; }"));
    auto* r = new QVBoxLayout(Panel39);
    r->setContentsMargins(4, 2, 4, 2);
    r->setSpacing(0);
    // Makes a title of fixed height with its list below. The three lists have the same stretch, so
    // they share the remaining height equally.
    auto record = [&](Panel*& title, QListWidget*& list, const QString& caption) {
        title = new Panel(caption, Panel39);
        title->setColours(QColor(50, 40, 20), kGold);
        title->setFontPixels(13);
        title->setFixedHeight(22);
        list = recordList(Panel39);
        r->addWidget(title);
        r->addWidget(list, 1);
    };
    record(Panel59, winListbox, QStringLiteral("승리기록 (상금+)"));
    record(Panel61, mycashListBox, QStringLiteral("금액기록 (수익/손실)"));
    record(Panel60, gameListBox, QStringLiteral("게임기록 (P/B/S/T)"));
    Image38 = new Picture(Panel39);
    Image38->setFixedHeight(30);
    Image38->setScaledContents(true);
    Image38->setPicture(art::chipStack(QSize(300, 30)));
    r->addWidget(Image38);
    h->addWidget(Panel39, 24);

    // Card positions, their backs and the banners lie on the felt.
    auto cardsOn = [&](QWidget* panel, Picture*& a, Picture*& b, Picture*& c3, Picture*& ca, Picture*& cb, Picture*& cc,
                       Panel*& banner, const QString& bannerText, const QColor& bannerColour) {
        // The three cards are created before their three covers, so a cover starts out above its
        // card. None of them is in a layout; placeCards() positions them.
        a = new Picture(panel);
        b = new Picture(panel);
        c3 = new Picture(panel);
        ca = new Picture(panel);
        cb = new Picture(panel);
        cc = new Picture(panel);
        // The same 84 x 112 that placeCards() sets and counts with. The two must change together,
        // as must the felt's minimum width.
        for (Picture* p : { a, b, c3, ca, cb, cc })
            p->resize(84, 112);
        banner = new Panel(bannerText, panel);
        banner->setColours(bannerColour, Qt::white);
        banner->setFontPixels(20);
        banner->hide();
    };
    // The sets must match those in placeCards(): Image31 to Image33 with cover1 to cover3 and Pwin
    // on Panel23, Image34 to Image36 with cover4 to cover6 and Bwin on Panel26. A card is a child
    // of its felt, so its coordinates count from that felt's corner.
    cardsOn(Panel23, Image31, Image32, Image33, cover1, cover2, cover3, Pwin,
        QStringLiteral("플레이어가 승리했습니다."), kPlayerBlue);
    cardsOn(Panel26, Image34, Image35, Image36, cover4, cover5, cover6, Bwin, QStringLiteral("뱅커가 승리했습니다."),
        kBankerRed);
}

// Lays out the mode button, the countdown, the money and chips grouped in Panel2, and the analysis
// button at the far right.
void TForm1::buildBottomBar(QWidget* parent)
{
    auto* h = new QHBoxLayout(parent);
    h->setContentsMargins(6, 3, 6, 3);
    h->setSpacing(6);
    autogame11 = button(QStringLiteral("수동"), parent);
    autogame11->setToolTip(QStringLiteral("수동게임진"));
    autogame1 = button(QStringLiteral("자동"), parent);
    autogame1->setToolTip(QStringLiteral("자동게임진행"));
    for (QToolButton* b : { autogame11, autogame1 }) {
        b->setFixedSize(64, 34);
        h->addWidget(b);
    }
    // Both mode buttons have the same size and stand side by side in the layout. With one hidden,
    // the other fills that place, and swapping them moves nothing else in the bar.
    autogame1->hide();
    cash5 = new Panel(QStringLiteral("15"), parent);
    cash5->setColours(Qt::black, QColor(255, 80, 80));
    cash5->setFontPixels(22);
    // Wide enough for the phase word beside the number; the chip bar after
    // it stays where it always was.
    cash5->setFixedSize(56 + 12, 34);
    // buildCues() later reserves 30 px at the left of this panel for the phase word and 2 px at
    // the right, which leaves 68 - 32 = 36 px for the number.
    h->addWidget(cash5);

    Panel2 = new QWidget(parent);
    auto* c = new QHBoxLayout(Panel2);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(6);
    // Right alignment in a fixed width keeps the last digit in place as the amount grows, and the
    // widgets after it do not shift.
    auto pair = [&](Panel*& title, Panel*& value, const QString& caption, int width) {
        title = new Panel(caption, Panel2);
        title->setColours(Qt::transparent, QColor(235, 235, 235));
        title->setFontPixels(15);
        title->setWordWrap(false);
        value = new Panel(QStringLiteral("0"), Panel2);
        value->setColours(Qt::black, kGold);
        value->setFontPixels(18);
        value->setFixedSize(width, 32);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        c->addWidget(title);
        c->addWidget(value);
    };
    pair(Panel21, cash1, QStringLiteral("보유금액:"), 140);
    c->addSpacing(4);
    pair(Panel22, cash2, QStringLiteral("배팅칩금액:"), 110);
    zero_betting = button(QStringLiteral("✖"), Panel2);
    // The caption is cleared at once; what the button shows is the cross painted below.
    zero_betting->setText(QString());
    zero_betting->setIcon(QIcon(QPixmap::fromImage([] {
        QImage img(22, 22, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it has to be filled before drawing or the area
        // around the cross would show garbage.
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 90, 90), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(5, 5, 17, 17);
        p.drawLine(17, 5, 5, 17);
        return img;
    }())));
    zero_betting->setToolTip(QStringLiteral("배팅금액 취소"));
    zero_betting->setFixedSize(40, 34);
    c->addWidget(zero_betting);
    c->addSpacing(4);
    // Colours, members and captions are three parallel arrays read with one index. A new chip
    // needs an entry in each, a higher loop bound and a place in the list that showChip() walks.
    const QColor chipColours[5]
        = { QColor(90, 90, 90), QColor(30, 80, 200), QColor(200, 30, 40), QColor(20, 140, 60), QColor(150, 90, 10) };
    QToolButton** chips[5] = { &SpeedButton4, &SpeedButton5, &SpeedButton6, &SpeedButton7, &SpeedButton8 };
    // The caption doubles as the chip's identity: showChip() compares it with
    // betting::amountText() of the chosen value. A caption written another way, say "10000" where
    // that text is "10,000", would never get the gold ring.
    const char* captions[5] = { "1,000", "10,000", "100,000", "1,000,000", "10,000,000" };
    for (int i = 0; i < 5; ++i) {
        *chips[i] = button(QString::fromLatin1(captions[i]), Panel2, chipStyle(chipColours[i]));
        c->addWidget(*chips[i]);
    }
    c->addSpacing(4);
    // The style added below reads the dynamic property "attention". Code that changes the property
    // must also polish the button anew, as repolish() does for the chips, or the old look stays.
    SpeedButton16 = button(QStringLiteral("재충전"), Panel2);
    SpeedButton16->setToolTip(QStringLiteral("보유금액을 재충전합니다."));
    SpeedButton16->setFixedHeight(34);
    // Pointed out while the bankroll cannot cover the smallest stake.
    SpeedButton16->setStyleSheet(SpeedButton16->styleSheet()
        + QStringLiteral("QToolButton[attention=\"true\"] { background: #c99a2e; color: black;"
                         " border: 2px solid #ffe9b0; }"));
    c->addWidget(SpeedButton16);
    rebetButton = button(QStringLiteral("재배팅"), Panel2);
    rebetButton->setObjectName(QStringLiteral("rebetButton"));
    rebetButton->setToolTip(QStringLiteral("지난 판의 배팅을 그대로 다시 겁니다 (Enter)"));
    rebetButton->setFixedHeight(34);
    c->addWidget(rebetButton);
    h->addWidget(Panel2);
    // Takes the spare width, so the analysis button stays at the right end however wide the window
    // is.
    h->addStretch(1);
    analysisButton = button(QStringLiteral("분석"), parent);
    // Qt toggles a checkable button by itself on a click. analysisButtonClick() then sets the
    // check mark from the panel's visibility, so the two agree even if the panel was shown or
    // hidden by other means.
    analysisButton->setCheckable(true);
    analysisButton->setToolTip(QStringLiteral("남은 카드의 승률, 현재 슈 통계, 세션 기록"));
    analysisButton->setFixedSize(64, 34);
    analysisButton->setStyleSheet(analysisButton->styleSheet()
        + QStringLiteral("QToolButton:checked { background: #7a5b16; border-color: #ffd75e; }"));
    h->addWidget(analysisButton);
}

// A column of fixed width with three road grids on the left, and Panel12 on the right, which takes
// the remaining width for the fourth grid, the two picture strips and the controls.
void TForm1::buildLowerBand(QWidget* parent)
{
    auto* h = new QHBoxLayout(parent);
    h->setContentsMargins(2, 4, 2, 4);
    h->setSpacing(8);
    auto* left = new QWidget(parent);
    left->setFixedWidth(900);
    auto* l = new QVBoxLayout(left);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(7);
    DrawGrid3 = new RoadGrid(100, 6, 15, left);
    DrawGrid4 = new RoadGrid(100, 6, 15, left);
    DrawGrid5 = new RoadGrid(100, 6, 15, left);
    l->addWidget(DrawGrid3);
    l->addWidget(DrawGrid4);
    l->addWidget(DrawGrid5);
    // Collects spare height below the grids, so they stay together at the top.
    l->addStretch(1);
    h->addWidget(left);

    Panel12 = new QWidget(parent);
    auto* r = new QVBoxLayout(Panel12);
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(4);
    DrawGrid2 = new RoadGrid(100, 6, 20, Panel12);
    r->addWidget(DrawGrid2);

    // Builds one row of three pictures and a label. The references let it store the new widgets
    // straight into the form's members.
    auto strip = [&](Picture*& a, Picture*& b, Picture*& c, Panel*& label, const QString& text, const QColor& colour,
                     const QString& hint) {
        auto* s = new QWidget(Panel12);
        s->setFixedHeight(39);
        s->setObjectName(QStringLiteral("strip"));
        s->setStyleSheet(QStringLiteral("#strip { background: white; }"));
        auto* sh = new QHBoxLayout(s);
        sh->setContentsMargins(4, 3, 4, 3);
        sh->setSpacing(2);
        // The loop walks the addresses of the three references, so the assignment inside reaches
        // the members themselves and not copies of the pointers.
        for (Picture** p : { &a, &b, &c }) {
            *p = new Picture(s);
            (*p)->setFixedSize(50, 33);
            (*p)->setStyleSheet(QStringLiteral("Picture { background: white; }"));
            sh->addWidget(*p);
        }
        // An empty hint leaves the pictures without a tooltip, which is the case for the player's
        // strip.
        if (!hint.isEmpty())
            a->setToolTip(hint), b->setToolTip(hint), c->setToolTip(hint);
        label = new Panel(text, s);
        label->setColours(Qt::transparent, colour);
        label->setFontPixels(18);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        sh->addWidget(label, 1);
        r->addWidget(s);
    };
    // The image numbers alternate between the strips: the even ones, 24, 26 and 28, belong to the
    // banker and the odd ones, 25, 27 and 29, to the player.
    strip(Image24, Image26, Image28, bankerLabel, QStringLiteral("Banker"), kBankerRed, QStringLiteral("banker"));
    strip(Image25, Image27, Image29, playerLabel, QStringLiteral("Player"), kPlayerBlue, QString());

    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    auto* lt = new QLabel(QStringLiteral("배팅 대기시간:"), Panel12);
    lt->setStyleSheet(QStringLiteral("QLabel { color: #eee; font-size: 14px; }"));
    SpinEdit6 = new QSpinBox(Panel12);
    // Focused only when the player clicks it: a field that takes the focus
    // when the window opens blinks its cursor, and repaints, for the whole run.
    SpinEdit6->setFocusPolicy(Qt::ClickFocus);
    // The spin box clamps to this range, so setValue(10) would give 15. The range comes before the
    // value because a value is checked against the range in force. The countdown's first text,
    // "15", matches this start value.
    SpinEdit6->setRange(15, 60);
    SpinEdit6->setValue(15);
    SpinEdit6->setFixedWidth(70);
    SpinEdit6->setStyleSheet(QStringLiteral("QSpinBox { background: black; color: #ffe08a; font-size: 15px; }"));
    auto* ls = new QLabel(QStringLiteral("초 "), Panel12);
    ls->setStyleSheet(QStringLiteral("QLabel { color: #eee; font-size: 14px; }"));
    row->addWidget(lt);
    row->addWidget(SpinEdit6);
    row->addWidget(ls);
    row->addSpacing(16);
    // The bar beside the betting time is no setting: it shows how far the
    // shoe has been dealt.
    auto* shoeCaption = new QLabel(QStringLiteral("덱 위치"), Panel12);
    shoeCaption->setStyleSheet(QStringLiteral("QLabel { color: #bbb; font-size: 12px; }"));
    row->addWidget(shoeCaption);
    TrackBar2 = new QSlider(Qt::Horizontal, Panel12);
    // 416 is 8 * 52, the cards of the eight decks that the cutting dialog speaks of, so the slider
    // can stand for a number of cards directly.
    TrackBar2->setRange(0, 416);
    // Disabling the slider stops the player from dragging it, while setValue() from code still
    // moves it.
    TrackBar2->setEnabled(false);
    TrackBar2->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { height: 8px; background: #333; border: 1px solid #b89b5e; border-radius: 4px; }"
        "QSlider::sub-page:horizontal { background: #c99a2e; border-radius: 4px; }"
        "QSlider::handle:horizontal { width: 10px; margin: -5px 0; background: #f0d890; border-radius: 5px; }"));
    TrackBar2->setToolTip(QStringLiteral("덱 위치"));
    row->addWidget(TrackBar2, 1);
    r->addLayout(row);

    auto* row2 = new QHBoxLayout();
    SpeedButton17 = button(QStringLiteral("개발자홈페이지 방문하기"), Panel12);
    SpeedButton17->setFixedHeight(30);
    row2->addWidget(SpeedButton17);
    Label15 = new Panel(QStringLiteral("개발자이메일 "), Panel12);
    Label15->setColours(Qt::transparent, QColor(200, 200, 200));
    Label15->setFontPixels(13, false);
    Label15->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row2->addWidget(Label15, 1);
    r->addLayout(row2);
    r->addStretch(1);
    h->addWidget(Panel12, 1);

    Label13
        = new Panel(QStringLiteral("ctrl+F1-palyer\nctrl+F2-banker\nctrl+F3-super6\nctrl+F4-tie\n"
                                   "ctrl+F5-이전그림X뱅.프일때\nctrl+F6-이전그림X무승부일때\nctrl+F8-그림모두초기화"),
            parent);
    // The key list is in no layout and hidden, so it takes no room in the band.
    Label13->hide();
}

// Creates the last-game notice, the cutting dialog and the burn dialog, each with a fixed size and
// hidden at the end of its part. Their places on the window are set by placeCards(), so they must
// exist before its first call.
void TForm1::buildDialogs()
{
    // The last-game notice floats over the big road.
    last_game = new Panel(QString(), this);
    last_game->setColours(QColor(0, 110, 40), Qt::white);
    last_game->setFixedSize(300, 190);
    last_game->setBorder(QStringLiteral("3px solid #e6c878"));
    {
        auto* v = new QVBoxLayout(last_game);
        v->setContentsMargins(10, 8, 10, 8);
        auto* title = new Panel(QStringLiteral("마지막 게임 안내 "), last_game);
        title->setColours(Qt::transparent, QColor(255, 230, 150));
        title->setFontPixels(19);
        auto* text = new Panel(
            QStringLiteral("힌색카드가 나왔습니다.\r\n현재 게임은 \r\n마지막 진행되는 게임입니다. "), last_game);
        text->setColours(Qt::transparent, Qt::white);
        text->setFontPixels(15);
        auto* cutCard = new Picture(last_game);
        QImage shape(120, 22, QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(180, 180, 180), 1));
        p.setBrush(Qt::white);
        // The shape is inset by 1 px on each side, 118 x 20 in an image of 120 x 22, so the
        // outline is not cut off at the edge.
        p.drawRoundedRect(QRectF(1, 1, 118, 20), 8, 8);
        // The painter would otherwise stay active on the image until the end of the block, past
        // the point where the picture is handed over.
        p.end();
        cutCard->setPicture(shape);
        v->addWidget(title);
        v->addWidget(text, 1);
        v->addWidget(cutCard, 0, Qt::AlignHCenter);
    }
    last_game->hide();

    Panel44 = new QFrame(this);
    Panel44->setObjectName(QStringLiteral("Panel44"));
    Panel44->setFixedSize(520, 250);
    Panel44->setStyleSheet(QStringLiteral("#Panel44 { background: #0c4624; border: 3px solid #e6c878;"
                                          " border-radius: 10px; }"));
    {
        auto* h = new QHBoxLayout(Panel44);
        h->setContentsMargins(12, 12, 12, 12);
        Image37 = new Picture(Panel44);
        Image37->setPicture(art::dealingShoe(QSize(170, 200)));
        h->addWidget(Image37);
        auto* v = new QVBoxLayout();
        Label9 = new Panel(QStringLiteral("8덱 카드 커팅지점을 드레그해서 선택해주세요!"), Panel44);
        Label9->setColours(Qt::transparent, Qt::white);
        Label9->setFontPixels(16);
        v->addWidget(Label9);
        TrackBar1 = new QSlider(Qt::Horizontal, Panel44);
        TrackBar1->setRange(0, 500);
        // Starts the cut in the middle of the slider's range of 0 to 500.
        TrackBar1->setValue(250);
        v->addWidget(TrackBar1);
        auto* row = new QHBoxLayout();
        BitBtn2 = button(QStringLiteral("확인"), Panel44);
        BitBtn2->setFixedSize(90, 34);
        CheckBox2 = new QCheckBox(QStringLiteral("자동커팅  "), Panel44);
        CheckBox2->setFocusPolicy(Qt::NoFocus);
        Panel57 = new Panel(QStringLiteral("5"), Panel44);
        Panel57->setColours(Qt::black, QColor(255, 90, 90));
        Panel57->setFixedSize(34, 30);
        Panel57->setFontPixels(18);
        row->addWidget(BitBtn2);
        row->addWidget(CheckBox2);
        row->addWidget(Panel57);
        v->addLayout(row);
        h->addLayout(v, 1);
    }
    Panel44->hide();

    Panel45 = new QFrame(this);
    Panel45->setObjectName(QStringLiteral("Panel45"));
    Panel45->setFixedSize(560, 520);
    Image45 = new Picture(Panel45);
    // The background picture covers the whole dialog and is created first, so the label, cards and
    // buttons made after it lie above it. This dialog has no layout: the positions below are
    // counted for its 560 x 520 px and need new numbers if that size changes.
    Image45->setGeometry(0, 0, 560, 520);
    Label10 = new Panel(QStringLiteral("첫카드를 뽑아서 버릴 카드를 쇼합니다!"), Panel45);
    Label10->setColours(Qt::transparent, QColor(255, 230, 150));
    Label10->setFontPixels(18);
    Label10->setGeometry(10, 8, 540, 30);
    // Indices run from 1 to 11 and burn[0] is not set here, so code that walks the array must
    // start at 1. Card 1 is centred at the top, x = (560 - 84) / 2 = 238, and the other ten form
    // two rows of five below it.
    for (int k = 1; k <= 11; ++k) {
        burn[k] = new Picture(Panel45);
        int x, y;
        if (k == 1) {
            x = (560 - 84) / 2;
            y = 42;
        } else {
            // The column within a row, 0 to 4. For k = 8 it is (8 - 2) % 5 = 1, so x = 28 + 100 =
            // 128.
            const int i = (k - 2) % 5;
            x = 28 + i * (84 + 16);
            // Cards 2 to 6 go to y = 42 + 123 = 165 and cards 7 to 11 to y = 42 + 246 = 288. The
            // last row ends at 288 + 112 = 400, which clears the start button at 430.
            y = k <= 6 ? 42 + 111 + 12 : 42 + 2 * (111 + 12);
        }
        burn[k]->setGeometry(x, y, 84, 112);
        burn[k]->hide();
    }
    SpeedButton2 = button(QStringLiteral("게임시작"), Panel45);
    SpeedButton2->setGeometry(180, 430, 200, 44);
    // Enlarges the caption by replacing text in the shared style. If button() writes its font size
    // differently, the replacement finds nothing and this button silently keeps the common size.
    SpeedButton2->setStyleSheet(
        SpeedButton2->styleSheet().replace(QStringLiteral("font-size: 14px"), QStringLiteral("font-size: 20px")));
    SpeedButton2->hide();
    CheckBox3 = new QCheckBox(QStringLiteral("자동시작   "), Panel45);
    CheckBox3->setFocusPolicy(Qt::NoFocus);
    CheckBox3->setGeometry(20, 484, 200, 26);
    // White captions through the palette: a style sheet colour would also
    // paint the tick white on the white box.
    for (QCheckBox* c : { CheckBox2, CheckBox3 }) {
        QPalette pal = c->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        c->setPalette(pal);
        QFont f = c->font();
        f.setPixelSize(14);
        c->setFont(f);
    }
    Panel45->hide();
}

// Positions what lies on the felts and the floating dialogs. eventFilter() calls it when a felt
// changes size; it moves the felts' children but does not resize the felts, so it does not trigger
// itself. The total badges are used without a null check, so buildCues() must have made them
// first.
void TForm1::placeCards()
{
    // Cards sit in a row on each felt; every back lies exactly over its card.
    auto place = [](QWidget* panel, Picture* felt, Picture* const pics[3], Picture* const covers[3], Panel* banner,
                     QLabel* badge) {
        felt->setGeometry(panel->rect());
        const int gap = 10;
        const int total = 3 * 84 + 2 * gap;
        // Centres the row of 272 px. On a felt 440 px wide x0 is 84 and the cards start at 84, 178
        // and 272.
        const int x0 = (panel->width() - total) / 2;
        // Slightly above the middle, but not higher than 70, which keeps room for the badge. A
        // felt 400 px high gives (400 - 112) / 2 - 10 = 134, and the badge of 52 px goes to 134 -
        // 52 - 8 = 74. Below a height of 272 the limit of 70 applies, and the badge then sits at
        // 10.
        const int y0 = qMax(70, (panel->height() - 112) / 2 - 10);
        for (int i = 0; i < 3; ++i) {
            pics[i]->setGeometry(x0 + i * (84 + gap), y0, 84, 112);
            // The back copies the card's geometry, so the two cannot drift apart, and raising it
            // keeps a covered card out of sight.
            covers[i]->setGeometry(pics[i]->geometry());
            covers[i]->raise();
        }
        // The banner lies across the foot of the felt, 16 px in from both sides and 18 px above
        // the bottom edge.
        banner->setGeometry(16, panel->height() - 64, panel->width() - 32, 46);
        banner->raise();
        // The running total sits between the side's title and its cards.
        badge->move((panel->width() - badge->width()) / 2, qMax(4, y0 - badge->height() - 8));
        // The raise calls settle the stacking: felt at the bottom, then cards, backs, the banner
        // and, topmost, the badge. Their order matters more than the order of the geometry calls.
        badge->raise();
    };
    // Card and back are paired by index and listed from left to right, so both arrays of a side
    // must keep the same order.
    Picture* const p[3] = { Image31, Image32, Image33 };
    Picture* const pc[3] = { cover1, cover2, cover3 };
    Picture* const b[3] = { Image34, Image35, Image36 };
    Picture* const bc[3] = { cover4, cover5, cover6 };
    place(Panel23, Image39, p, pc, Pwin, m_playerTotal);
    place(Panel26, Image40, b, bc, Bwin, m_bankerTotal);

    // Measured from the big road and not from the window's top, so the notice and the cutting
    // dialog follow the road when the bar above it changes height.
    last_game->move(width() - last_game->width() - 30, Panel3->y() + 40);
    last_game->raise();
    Panel44->move(width() / 2 - Panel44->width() / 2, Panel3->y() + 14);
    Panel44->raise();
    // The burn dialog is centred on the whole window. As the last of the three to be raised, it
    // lies on top if they overlap.
    Panel45->move(width() / 2 - Panel45->width() / 2, height() / 2 - Panel45->height() / 2);
    Panel45->raise();
    placeNotice();
}
